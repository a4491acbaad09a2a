// The bubble series: point symbols sized per point by their radius.
#include "chart/SeriesBubble.h"

#include <algorithm>
#include <cmath>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotProcsServices.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

// Draws points as symbols sized by a third value list, the radii. AddBubble feeds in the radius
// and then the point. PreparePointer turns a radius into the pixel size of the one pointer the
// series has, and both drawing and hit testing call it first, since the pointer still holds the
// size of whichever point used it last. The limits for the axes are widened by the radii so that
// whole bubbles fit.
PLAT_CLASS_INFO_CREATABLE(TBubbleSeries, TPointSeries)

namespace {

// Layouts name their series by class.
struct TSeriesBubbleRegistrar {
    // Runs during static initialization, so no other code has to call it.
    TSeriesBubbleRegistrar() { plat::RegisterClass(TBubbleSeries::StaticClass()); }
} seriesBubbleRegistrar;

} // namespace

PLAT_PROPERTIES(TBubbleSeries) {
    props.Boolean("ColorEachPoint", &TBubbleSeries::ColorEachPoint, &TBubbleSeries::SetColorEachPoint, true);
    props.Object("RadiusValues", &TBubbleSeries::RadiusValues, &TBubbleSeries::SetRadiusValues);
    props.Boolean("Squared", &TBubbleSeries::Squared, &TBubbleSeries::SetSquared, true);
}

TBubbleSeries::TBubbleSeries(plat::TComponent* AOwner) : TPointSeries(AOwner) {
    FRadiusValues = new TChartValueList(this, ChartTextValuesRadius);
    FPointer->SetInflateMargins(false);
    FPointer->SetDefaultStyle(psCircle);
    // The size belongs to the radii: PreparePointer overwrites it for the point at hand.
    FPointer->SetAllowChangeSize(false);
    Marks()->Pen()->SetVisible(false);
    Marks()->SetTransparent(true);
    Marks()->SetDefaultTransparent(true);
    SetColorEachPoint(true);
}

void TBubbleSeries::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TBubbleSeries*>(Source))
        FSquared = source->FSquared;
    TPointSeries::Assign(Source);
}

int TBubbleSeries::AddBubble(double X, double Y, double Radius, const std::string& Label, TColor Color) {
    // The radius must wait in its list before AddPoint creates the point it belongs to.
    FRadiusValues->SetTempValue(Radius);
    return AddPoint(X, Y, Label, Color);
}

bool TBubbleSeries::IsValidSourceOf(TChartSeries* Value) {
    return dynamic_cast<TBubbleSeries*>(Value) && TPointSeries::IsValidSourceOf(Value);
}

// Sets the half extents in pixels. If a radius of 10 is 40 pixels on the vertical axis and 25 on
// the horizontal one, a squared bubble gets 40 by 40, any other 25 across and 40 down. Unless both
// axes exist, the pointer keeps its former size.
void TBubbleSeries::PreparePointer(int ValueIndex) {
    TChartAxis* vert = GetVertAxis();
    TChartAxis* horiz = GetHorizAxis();
    if (!vert || !horiz)
        return;
    const double radius = FRadiusValues->Items(ValueIndex);
    const int v = vert->ValueSizeToPixels(radius);
    FPointer->ChangeVertSize(v);
    FPointer->ChangeHorizSize(FSquared ? v : horiz->ValueSizeToPixels(radius));
}

void TBubbleSeries::DrawValue(int ValueIndex) {
    PreparePointer(ValueIndex);
    DrawPointer(ScreenX(ValueIndex), ScreenY(ValueIndex), ValueColor(ValueIndex), ValueIndex);
}

void TBubbleSeries::DrawLegendSymbol(int ValueIndex, const TRect& Rect) {
    const int size = std::min(Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    // A cell of 30 by 16 gives 16. Nothing is put back afterwards, because PreparePointer sets the
    // size again before a point is drawn.
    FPointer->ChangeHorizSize(size);
    FPointer->ChangeVertSize(size);
    TPointSeries::DrawLegendSymbol(ValueIndex, Rect);
}

bool TBubbleSeries::IsPointAt(int ValueIndex, int PX, int PY, int X, int Y) {
    PreparePointer(ValueIndex);
    // Read after PreparePointer, or the box would have the size of another point. PX and PY are
    // the bubble's centre, X and Y the mouse.
    const int hs = FPointer->HorizSize(), vs = FPointer->VertSize();
    const TRect box(PX - hs, PY - vs, PX + hs, PY + vs);
    const TPoint mouse(X, Y);
    switch (GetPointerStyle(ValueIndex)) {
    case psCircle:
        return PointInEllipse(mouse, box);
    case psTriangle:
        return PointInTriangle(mouse, box.Left, box.Right, box.Top, box.Bottom);
    case psDownTriangle:
        return PointInTriangle(mouse, box.Left, box.Right, box.Bottom, box.Top);
    case psDiamond: {
        const TPoint d[4] = {TPoint(box.Left, PY), TPoint(PX, box.Top), TPoint(box.Right, PY),
                             TPoint(PX, box.Bottom)};
        return PointInPolygon(mouse, d, 3);
    }
    case psLeftTriangle:
        return PointInSideTriangle(mouse, box.Top, box.Bottom, box.Left, box.Right);
    case psRightTriangle:
        return PointInSideTriangle(mouse, box.Top, box.Bottom, box.Right, box.Left);
    case psNothing:
        return false;
    default:
        return std::abs(PX - X) < hs && std::abs(PY - Y) < vs;
    }
}

double TBubbleSeries::MaxY() {
    if (Count() == 0)
        return TPointSeries::MaxY();
    // The upper edge counts, not the centre: values 5 and 6 with radii 2 and 0.5 give 7. An empty
    // series has no item 0 to start from.
    double result = YValues()->Items(0) + FRadiusValues->Items(0);
    for (int i = 1; i < Count(); ++i)
        result = std::max(result, YValues()->Items(i) + FRadiusValues->Items(i));
    return result;
}

double TBubbleSeries::MinY() {
    if (Count() == 0)
        return TPointSeries::MinY();
    double result = YValues()->Items(0) - FRadiusValues->Items(0);
    for (int i = 1; i < Count(); ++i)
        result = std::min(result, YValues()->Items(i) - FRadiusValues->Items(i));
    return result;
}

double TBubbleSeries::MaxZ() {
    return FPointer->Draw3D() && Count() > 0 ? FRadiusValues->MaxValue() : TPointSeries::MaxZ();
}

double TBubbleSeries::MinZ() {
    return FPointer->Draw3D() && Count() > 0 ? -FRadiusValues->MaxValue() : TPointSeries::MinZ();
}

void TBubbleSeries::AddSampleValues(int NumValues, bool) {
    double xMin = 0, yMin = 0, yMax = 1000;
    TCustomAxisPanel* chart = ParentChart();
    if (chart && GetHorizAxis() && GetVertAxis()) {
        xMin = chart->MinXValue(GetHorizAxis());
        yMin = chart->MinYValue(GetVertAxis());
        yMax = chart->MaxYValue(GetVertAxis());
    }
    // A flat or reversed range would give radii of zero or less.
    if (yMax <= yMin)
        yMax = yMin + 1000;
    const double range = yMax - yMin;
    const double step = NumValues > 1 ? range / (NumValues - 1) : 0;
    for (int i = 0; i < NumValues; ++i) {
        // For a range of 1000 and divisors from 10 to 24 the radii lie between about 108 and 167.
        const double radius = range / (RandomBelow(15) + 10) + range / 15;
        AddBubble(xMin + RandomBelow(std::max(NumValues, 1) * 10) / 10.0, yMin + i * step, radius);
    }
}

void TBubbleSeries::PrepareForGallery(bool Enabled) {
    TPointSeries::PrepareForGallery(Enabled);
    FPointer->Gradient()->SetVisible(true);
}

} // namespace chart
