// The area series and its horizontal variant: the chain engine filling down to an origin.
#include "chart/SeriesArea.h"

#include <algorithm>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

// Fills the region between a line of points and an origin by steering the TCustomSeries engine,
// which does the drawing. The stack mode is held once, in the base's FStacked, and MultiArea
// translates it both ways. A fixed origin acts in two places that must agree: OriginPosition gives
// its pixel, and the four range methods make the axis reach it. The horizontal variant keeps all
// this and changes the point order, the gradient and the placing of marks.
PLAT_CLASS_INFO_CREATABLE(TAreaSeries, TCustomSeries)
PLAT_CLASS_INFO_CREATABLE(THorizAreaSeries, TAreaSeries)
PLAT_CLASS_INFO(THorizAreaGradient, TPlotGradient)

namespace {

// Layouts name their series by class.
struct TSeriesAreaRegistrar {
    // Runs while static objects are initialised, through seriesAreaRegistrar below, so no other
    // code has to call it.
    TSeriesAreaRegistrar() {
        plat::RegisterClass(TAreaSeries::StaticClass());
        plat::RegisterClass(THorizAreaSeries::StaticClass());
    }
} seriesAreaRegistrar;

} // namespace

PLAT_PROPERTIES(TAreaSeries) {
    props.Enum("AreaBrush", &TAreaSeries::AreaBrush, &TAreaSeries::SetAreaBrush, plat::kBrushStyleNames,
               plat::bsSolid);
    props.Object("AreaChartBrush", &TAreaSeries::AreaChartBrush, &TAreaSeries::SetAreaChartBrush);
    props.Color("AreaColor", &TAreaSeries::AreaColor, &TAreaSeries::SetAreaColor, AutoColor);
    props.Object("AreaLinesPen", &TAreaSeries::AreaLinesPen, &TAreaSeries::SetAreaLinesPen);
    props.Boolean("ClickableLine", &TAreaSeries::ClickableLine, &TAreaSeries::SetClickableLine, true);
    props.Boolean("ColorEachLine", &TAreaSeries::ColorEachLine, &TAreaSeries::SetColorEachLine, true);
    props.Boolean("Dark3D", &TAreaSeries::Dark3D, &TAreaSeries::SetDark3D, true);
    props.Boolean("DrawArea", &TAreaSeries::DrawArea, &TAreaSeries::SetDrawArea, false);
    props.Object("Gradient", &TAreaSeries::Gradient, &TAreaSeries::SetGradient);
    props.Boolean("InvertedStairs", &TAreaSeries::InvertedStairs, &TAreaSeries::SetInvertedStairs, false);
    props.Object("LinePen", &TAreaSeries::LinePen, &TAreaSeries::SetLinePen);
    props.Enum("MultiArea", &TAreaSeries::MultiArea, &TAreaSeries::SetMultiArea, kMultiAreaNames, maNone);
    props.Object("Pointer", &TAreaSeries::Pointer, &TAreaSeries::SetPointer);
    props.Boolean("Stairs", &TAreaSeries::Stairs, &TAreaSeries::SetStairs, false);
    props.Integer("Transparency", &TAreaSeries::GetTransparency, &TAreaSeries::SetTransparency, 0);
    props.Boolean("UseYOrigin", &TAreaSeries::UseYOrigin, &TAreaSeries::SetUseYOrigin, false);
    props.Float("YOrigin", &TAreaSeries::YOrigin, &TAreaSeries::SetYOrigin, 0);
    props.Event("OnClickPointer", &TAreaSeries::OnClickPointer);
}

TAreaSeries::TAreaSeries(plat::TComponent* AOwner) : TCustomSeries(AOwner) {
    FDrawArea = true;
    FSingleFunctionPoint = false;
    FPointer->Hide();
}

void TAreaSeries::Assign(plat::TPersistent* Source) {
    TCustomSeries::Assign(Source);
    // Forced on after the base has copied the source's settings; a line series as source would
    // otherwise switch the area off.
    FDrawArea = true;
    FDrawLine = true;
    auto* source = dynamic_cast<TAreaSeries*>(Source);
    // One class must descend from the other, in either direction: an upright and a horizontal area
    // exchange their origin, while two sibling kinds under TAreaSeries do not and have the pointer
    // hidden below.
    if (source && (source->InheritsFrom(ClassType()) || InheritsFrom(source->ClassType()))) {
        FUseYOrigin = source->FUseYOrigin;
        FYOrigin = source->FYOrigin;
    } else if (dynamic_cast<TChartSeries*>(Source)) {
        FPointer->Hide();
    }
}

TMultiArea TAreaSeries::MultiArea() const {
    switch (FStacked) {
    case cssStack:
        return maStacked;
    case cssStack100:
        return maStacked100;
    default:
        return maNone;
    }
}

void TAreaSeries::SetMultiArea(TMultiArea Value) {
    if (Value == MultiArea())
        return;
    // Indexed by TMultiArea, which has no entry for cssOverlap: maStacked is 1 but cssStack is 2,
    // so a plain cast would pick the wrong mode.
    static constexpr TCustomSeriesStack kStack[] = {cssNone, cssStack, cssStack100};
    static_assert(std::size(kStack) == maStacked100 + 1);
    SetStacked(kStack[Value]);
}

void TAreaSeries::SetYOrigin(double Value) {
    if (FYOrigin == Value)
        return;
    FYOrigin = Value;
    InvalidateParentChart();
}

void TAreaSeries::PrepareLegendCanvas(int ValueIndex, TColor& BackColor, plat::TBrushStyle& BrushStyle) {
    if (TCustomAxisPanel* chart = ParentChart()) {
        TPlotCanvas3D& canvas = *chart->Canvas();
        // The canvas brush still holds the item's colour here; it is used when AreaColor is
        // automatic or the points are coloured one by one.
        BackColor = AreaColorFor(canvas.Brush()->Color());
        canvas.UseChartPen(FAreaLinesPen.get());
    }
    BrushStyle = FAreaChartBrush->Style();
}

void TAreaSeries::DrawLegendSymbol(int ValueIndex, const TRect& Rect) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    if (FGradient->Visible()) {
        FGradient->FillRectangle(*chart->Canvas(), Rect);
        return;
    }
    if (FAreaChartBrush->HasImage()) {
        const TColor pointColor = ValueIndex == -1 ? SeriesColor() : LegendItemColor(ValueIndex);
        const TColor brushColor =
            FAreaChartBrush->Color() == AutoColor ? pointColor : FAreaChartBrush->Color();
        // Pattern and background in one colour would hide the pattern, so a red brush on a red
        // area is drawn on white instead.
        TColor back = AreaColorFor(pointColor);
        if (back == brushColor)
            back = plat::clWhite;
        chart->SetCanvasBrush(brushColor, FAreaChartBrush.get(), back);
    }
    TCustomSeries::DrawLegendSymbol(ValueIndex, Rect);
}

// Unstacked areas keep the base's order. For stacked ones an inverted mandatory axis turns the
// order round, and a missing axis counts as not inverted.
bool TAreaSeries::DrawSeriesForward() {
    if (MultiArea() == maNone)
        return TCustomSeries::DrawSeriesForward();
    TChartAxis* axis = MandatoryAxis();
    return !(axis && axis->Inverted());
}

int TAreaSeries::OriginPosition(int ValueIndex) {
    if (FUseYOrigin)
        return CalcPosValue(FYOrigin);
    return TCustomSeries::OriginPosition(ValueIndex);
}

// The origin is a value on the mandatory axis, so only that axis is widened, here X when Y is not
// mandatory. If the base gives 20 to 50 for Y and Y is mandatory, an origin of 0 makes the range 0
// to 50, and an origin of 80 makes it 20 to 80.
double TAreaSeries::MaxX() {
    const double result = TCustomSeries::MaxX();
    return FUseYOrigin && !FYMandatory ? std::max(result, FYOrigin) : result;
}

double TAreaSeries::MaxY() {
    const double result = TCustomSeries::MaxY();
    return FUseYOrigin && FYMandatory ? std::max(result, FYOrigin) : result;
}

double TAreaSeries::MinX() {
    const double result = TCustomSeries::MinX();
    return FUseYOrigin && !FYMandatory ? std::min(result, FYOrigin) : result;
}

double TAreaSeries::MinY() {
    const double result = TCustomSeries::MinY();
    return FUseYOrigin && FYMandatory ? std::min(result, FYOrigin) : result;
}

void TAreaSeries::PrepareForGallery(bool FunctionVariant) {
    TCustomSeries::PrepareForGallery(FunctionVariant);
    FGradient->SetVisible(true);
    FGradient->SetEndColor(SeriesColor());
}

void TAreaSeries::AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) {
    TCustomSeries::AddGallerySubTypes(AddSubChart);
    if (!AddSubChart)
        return;
    // ApplyGallerySubType knows a variant only by its number, and these nine names answer to its
    // cases 1 to 9 in this order. A name put in between shifts all the later ones.
    for (const std::string* name :
         {&ChartTextSubGalleryStairs, &ChartTextSubGalleryMarks, &ChartTextColors, &ChartTextSubGalleryHollow,
          &ChartTextSubGalleryNoLines, &ChartTextSubGalleryStack, &ChartTextSubGalleryStack100,
          &ChartTextSubGalleryPoints, &ChartTextSubGalleryGradient})
        AddSubChart(*name);
}

void TAreaSeries::ApplyGallerySubType(int Index) {
    switch (Index) {
    case 1:
        SetStairs(true);
        break;
    case 2:
        Marks()->SetVisible(true);
        break;
    case 3:
        SetColorEachPoint(true);
        break;
    case 4:
        SetAreaBrush(plat::bsClear);
        break;
    case 5:
        FAreaLinesPen->SetVisible(false);
        break;
    case 6:
        SetMultiArea(maStacked);
        break;
    case 7:
        SetMultiArea(maStacked100);
        break;
    case 8:
        FPointer->Show();
        break;
    case 9:
        FGradient->SetVisible(true);
        break;
    default:
        break;
    }
}

// --- THorizAreaSeries -------------------------------------------------------------------------------

// Its own default, so that a stored vertical gradient is not read back as the horizontal one.
PLAT_PROPERTIES(THorizAreaGradient) {
    props.Default("Direction", gdRightLeft);
}

THorizAreaGradient::THorizAreaGradient(TNotifyEvent ChangeHandler) : TPlotGradient(std::move(ChangeHandler)) {
    // Set in the field directly, so the change handler is not called during construction. It has
    // to stay equal to the default declared above for Direction.
    FDirection = gdRightLeft;
}

THorizAreaSeries::THorizAreaSeries(plat::TComponent* AOwner) : TAreaSeries(AOwner) {
    SetHorizontal();
    XValues()->SetOrder(loNone);
    YValues()->SetOrder(loAscending);
    // Frees the gradient the base made, so a pointer taken from Gradient() earlier in construction
    // must not be kept.
    FGradient = std::make_unique<THorizAreaGradient>(RepaintHandler());
}

void THorizAreaSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) {
    // Turns a mark placed above the point into one to its right. With ArrowTo at (100, 50), a mark
    // 40 wide and 20 high whose left edge is at 80, length 8 and distance 4, reach is 12: the mark
    // moves to (112, 40), ArrowTo to (112, 50), and ArrowFrom, if it started at x 100, to (104,
    // 50). Without a position the call just passes on.
    if (Position) {
        TMarksCallout* callout = Marks()->Callout();
        const int distance = callout->Distance();
        const int reach = callout->Length() + distance;
        Position->LeftTop.Y = Position->ArrowTo.Y - Position->Height / 2;
        Position->LeftTop.X += reach + Position->Width / 2;
        Position->ArrowTo.X += reach;
        Position->ArrowFrom.Y = Position->ArrowTo.Y;
        Position->ArrowFrom.X += distance;
    }
    TAreaSeries::DrawMark(ValueIndex, Text, Position);
}

} // namespace chart
