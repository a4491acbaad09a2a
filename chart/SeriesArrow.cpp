// The arrow series.
#include "chart/SeriesArrow.h"

#include <algorithm>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotProcsServices.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

// Draws each point as an arrow from a start to an end position. The start is the point's ordinary
// x and y, and the end lies in two further value lists at the same index. AddArrow fills all four
// values together, and DrawValue and PointAtPixel turn them into pixels through StartPixel and
// EndPixel. The range methods take in both ends, so the axes make room for the whole arrow.
PLAT_CLASS_INFO_CREATABLE(TArrowSeries, TPointSeries)

namespace {

// Layouts name their series by class.
struct TSeriesArrowRegistrar {
    TSeriesArrowRegistrar() { plat::RegisterClass(TArrowSeries::StaticClass()); }
} seriesArrowRegistrar;

} // namespace

PLAT_PROPERTIES(TArrowSeries) {
    props.Integer("ArrowHeight", &TArrowSeries::ArrowHeight, &TArrowSeries::SetArrowHeight, 4);
    props.Integer("ArrowWidth", &TArrowSeries::ArrowWidth, &TArrowSeries::SetArrowWidth, 4);
    props.Integer("ArrowPercent", &TArrowSeries::ArrowPercent, &TArrowSeries::SetArrowPercent, 50);
    props.Object("EndXValues", &TArrowSeries::EndXValues, &TArrowSeries::SetEndXValues);
    props.Object("EndYValues", &TArrowSeries::EndYValues, &TArrowSeries::SetEndYValues);
    props.Object("StartXValues", &TArrowSeries::StartXValues, &TArrowSeries::SetStartXValues);
    props.Object("StartYValues", &TArrowSeries::StartYValues, &TArrowSeries::SetStartYValues);
    props.Boolean("ColorEachPoint", &TArrowSeries::ColorEachPoint, &TArrowSeries::SetColorEachPoint, false);
}

TArrowSeries::TArrowSeries(plat::TComponent* AOwner) : TPointSeries(AOwner) {
    // An arrow that starts outside the view can still reach into it, so the start alone must not
    // decide what is drawn.
    SetCalcVisiblePoints(false);
    XValues()->SetDefaultDateTime(true);
    FEndXValues = new TChartValueList(this, ChartTextValuesEndX);
    FEndXValues->SetDefaultDateTime(true);
    FEndYValues = new TChartValueList(this, ChartTextValuesEndY);
    FPointer->SetInflateMargins(false);
    Marks()->Pen()->SetVisible(false);
    Marks()->SetTransparent(true);
    Marks()->SetDefaultTransparent(true);
}

int TArrowSeries::AddArrow(double X0, double Y0, double X1, double Y1, const std::string& Label,
                           TColor Color) {
    // AddPoint has no parameters for the end, so both end values must wait in their lists before
    // it is called. Afterwards would be too late for this point.
    FEndXValues->SetTempValue(X1);
    FEndYValues->SetTempValue(Y1);
    return AddPoint(X0, Y0, Label, Color);
}

bool TArrowSeries::IsValidSourceOf(TChartSeries* Value) {
    // The cast also turns down null, so the base is asked only about a real arrow series.
    return dynamic_cast<TArrowSeries*>(Value) && TPointSeries::IsValidSourceOf(Value);
}

void TArrowSeries::DrawValue(int ValueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TPlotCanvas3D& canvas = *chart->Canvas();
    const TColor color = ValueColor(ValueIndex);
    const bool is3D = chart->View3D();
    if (is3D) {
        FPointer->PrepareCanvas(canvas, color);
    } else {
        canvas.UseChartPenWithColor(FPointer->Pen(), color);
        canvas.Brush()->SetStyle(plat::bsClear);
    }
    canvas.Arrow3D(is3D, StartPixel(ValueIndex), EndPixel(ValueIndex), ArrowWidth(), ArrowHeight(), MiddleZ(),
                   FArrowPercent);
}

double TArrowSeries::MaxX() {
    const double inherited = TPointSeries::MaxX();
    // The end lists count only when there are points, so an empty series keeps the base's answer.
    // For one arrow from x 9 to x 2, MaxX is 9 from the start and MinX is 2 from the end.
    return Count() > 0 ? std::max(inherited, FEndXValues->MaxValue()) : inherited;
}

double TArrowSeries::MinX() {
    const double inherited = TPointSeries::MinX();
    return Count() > 0 ? std::min(inherited, FEndXValues->MinValue()) : inherited;
}

double TArrowSeries::MaxY() {
    const double inherited = TPointSeries::MaxY();
    return Count() > 0 ? std::max(inherited, FEndYValues->MaxValue()) : inherited;
}

double TArrowSeries::MinY() {
    const double inherited = TPointSeries::MinY();
    return Count() > 0 ? std::min(inherited, FEndYValues->MinValue()) : inherited;
}

int TArrowSeries::PointAtPixel(int X, int Y) {
    const TPoint mouse(X, Y);
    for (int i = 0; i < Count(); ++i) {
        const TPoint end = EndPixel(i);
        // The tip is compared on its own, then the shaft with the pen width as tolerance; the size
        // of the arrow head plays no part. Where arrows cross, the lowest index wins.
        if (end == mouse || PointInLine(mouse, StartPixel(i), end, Pen()->Width()))
            return i;
    }
    return -1;
}

void TArrowSeries::AddSampleValues(int NumValues, bool) {
    double xMin = 0, xMax = NumValues, yMin = 0, yMax = 1000;
    TCustomAxisPanel* chart = ParentChart();
    if (chart && GetHorizAxis() && GetVertAxis()) {
        xMin = chart->MinXValue(GetHorizAxis());
        xMax = chart->MaxXValue(GetHorizAxis());
        yMin = chart->MinYValue(GetVertAxis());
        yMax = chart->MaxYValue(GetVertAxis());
    }
    // An empty or reversed range would put all samples on one line or outside the axis. An axis
    // from 5 to 5 with 25 values becomes 5 to 30, and the floor of 1 keeps the range open for zero
    // values.
    if (xMax <= xMin)
        xMax = xMin + std::max(NumValues, 1);
    if (yMax <= yMin)
        yMax = yMin + 1000;
    const double xRange = xMax - xMin, yRange = yMax - yMin;
    // Picks one of 1001 evenly spaced positions, both ends included: a draw of 250 in 10 to 50
    // gives 10 + 250 * 40 / 1000 = 20.
    auto within = [](double Min, double Range) { return Min + RandomBelow(1001) * Range / 1000; };
    // One draw per statement: the order of a call's arguments differs between compilers, and with it
    // the sample values.
    for (int i = 0; i < NumValues; ++i) {
        const double x0 = within(xMin, xRange);
        const double y0 = within(yMin, yRange);
        const double x1 = within(xMin, xRange);
        const double y1 = within(yMin, yRange);
        AddArrow(x0, y0, x1, y1);
    }
}

void TArrowSeries::PrepareForGallery(bool Enabled) {
    TPointSeries::PrepareForGallery(Enabled);
    FillSampleValues(3);
    // Set after the base's preparation, so that these larger heads and the grey of a disabled
    // entry have the last word.
    SetArrowWidth(12);
    SetArrowHeight(12);
    if (!Enabled)
        SetSeriesColor(0xC0C0C0);
}

} // namespace chart
