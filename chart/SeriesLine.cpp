// The line series and its horizontal variant: thin classes over the chain-drawing engine.
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotProcs.h"
#include "chart/Series.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesBubble.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesPoint.h"
#include "chart/SeriesShape.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

// Puts the line series and its horizontal form on top of TCustomSeries, which does the drawing.
// TLineSeries pins the flags that make the base draw a line without an area, and adds the
// published properties, the legend pen and the gallery variants. THorizLineSeries then hands the
// ordering over to the Y values and shifts marks sideways before passing them to the base. Class
// names are registered while static objects are constructed, whereas the gallery list is built
// only when RegisterStandardSeries is called.
PLAT_CLASS_INFO_CREATABLE(TLineSeries, TCustomSeries)
PLAT_CLASS_INFO_CREATABLE(THorizLineSeries, TLineSeries)

namespace {

// Layouts name their series by class.
struct TSeriesLineRegistrar {
    TSeriesLineRegistrar() {
        plat::RegisterClass(TLineSeries::StaticClass());
        plat::RegisterClass(THorizLineSeries::StaticClass());
        plat::RegisterClass(TFastLineSeries::StaticClass());
    }
} seriesLineRegistrar;

} // namespace

void RegisterStandardSeries() {
    // Gallery order: the standard kinds, then bubble, arrow, Gantt and shape.
    RegisterPlotSeries(&TLineSeries::StaticClass(), &ChartTextGalleryLine, &ChartTextStandard, 2);
    RegisterPlotSeries(&TBarSeries::StaticClass(), &ChartTextGalleryBar, &ChartTextStandard, 2);
    RegisterPlotSeries(&THorizBarSeries::StaticClass(), &ChartTextGalleryHorizontalBar, &ChartTextStandard, 2);
    RegisterPlotSeries(&TAreaSeries::StaticClass(), &ChartTextGalleryArea, &ChartTextStandard, 2);
    RegisterPlotSeries(&TPointSeries::StaticClass(), &ChartTextPoint, &ChartTextStandard, 2);
    RegisterPlotSeries(&TPieSeries::StaticClass(), &ChartTextGalleryPie, &ChartTextStandard, 1);
    RegisterPlotSeries(&TFastLineSeries::StaticClass(), &ChartTextGalleryFastLine, &ChartTextStandard, 2);
    RegisterPlotSeries(&THorizLineSeries::StaticClass(), &ChartTextGalleryHorizontalLine, &ChartTextStandard,
                       1);
    RegisterPlotSeries(&THorizAreaSeries::StaticClass(), &ChartTextGalleryHorizontalArea, &ChartTextStandard,
                       1);
    RegisterPlotSeries(&TBubbleSeries::StaticClass(), &ChartTextBubble, &ChartTextStandard, 1);
    // The arrow is the one kind here listed under ChartTextExtended; the others share
    // ChartTextStandard.
    RegisterPlotSeries(&TArrowSeries::StaticClass(), &ChartTextArrow, &ChartTextExtended, 2);
    RegisterPlotSeries(&TGanttSeries::StaticClass(), &ChartTextGantt, &ChartTextStandard, 1);
    RegisterPlotSeries(&TChartShape::StaticClass(), &ChartTextShape, &ChartTextStandard, 2);
}

PLAT_PROPERTIES(TLineSeries) {
    props.Boolean("ClickableLine", &TLineSeries::ClickableLine, &TLineSeries::SetClickableLine, true);
    props.Boolean("ColorEachLine", &TLineSeries::ColorEachLine, &TLineSeries::SetColorEachLine, true);
    props.Boolean("Dark3D", &TLineSeries::Dark3D, &TLineSeries::SetDark3D, true);
    props.Boolean("InvertedStairs", &TLineSeries::InvertedStairs, &TLineSeries::SetInvertedStairs, false);
    props.Enum("LineBrush", &TLineSeries::LineBrush, &TLineSeries::SetLineBrush, plat::kBrushStyleNames,
               plat::bsSolid);
    props.Integer("LineHeight", &TLineSeries::LineHeight, &TLineSeries::SetLineHeight, 0);
    props.Object("LinePen", &TLineSeries::LinePen, &TLineSeries::SetLinePen);
    props.Object("OutLine", &TLineSeries::OutLine, &TLineSeries::SetOutLine);
    props.Object("Pointer", &TLineSeries::Pointer, &TLineSeries::SetPointer);
    props.Object("Shadow", &TLineSeries::Shadow, &TLineSeries::SetShadow);
    props.Enum("Stacked", &TLineSeries::Stacked, &TLineSeries::SetStacked, kCustomSeriesStackNames, cssNone);
    props.Boolean("Stairs", &TLineSeries::Stairs, &TLineSeries::SetStairs, false);
    props.Event("OnClickPointer", &TLineSeries::OnClickPointer);
}

TLineSeries::TLineSeries(plat::TComponent* AOwner) : TCustomSeries(AOwner) {
    FDrawLine = true;
    FSingleFunctionPoint = false;
    FPointer->Hide();
}

void TLineSeries::Assign(plat::TPersistent* Source) {
    TCustomSeries::Assign(Source);
    // ClassType() is the class of this object, not TLineSeries as such. A horizontal line that
    // takes over a plain line therefore hides its pointer, while a plain line that takes over a
    // horizontal one keeps what the base copied.
    if (Source && !Source->InheritsFrom(ClassType()))
        FPointer->Hide();
    // Set after the base copy, so that a source drawn as an area or without a line still ends up
    // here as a line.
    FDrawArea = false;
    FDrawLine = true;
}

// Only the pen needs a chart: without a parent the brush style is still reported, and BackColor
// stays as the caller set it.
void TLineSeries::PrepareLegendCanvas(int ValueIndex, TColor& BackColor, plat::TBrushStyle& BrushStyle) {
    if (TCustomAxisPanel* chart = ParentChart())
        chart->Canvas()->UseChartPen(LinePen());
    BrushStyle = LineBrush();
}

void TLineSeries::AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) {
    TCustomSeries::AddGallerySubTypes(AddSubChart);
    if (!AddSubChart)
        return;
    // The names stand in the order of cases 1 to 8 in ApplyGallerySubType: stairs is 1, points 2,
    // and so on to outline at 8. A name added or moved here needs the same change there.
    for (const std::string* name :
         {&ChartTextSubGalleryStairs, &ChartTextSubGalleryPoints, &ChartTextSubGalleryHeight,
          &ChartTextSubGalleryHollow, &ChartTextColors, &ChartTextSubGalleryMarks,
          &ChartTextSubGalleryNoBorder, &ChartTextSubGalleryOutline})
        AddSubChart(*name);
}

void TLineSeries::ApplyGallerySubType(int Index) {
    switch (Index) {
    case 1:
        SetStairs(true);
        break;
    case 2:
        Pointer()->Show();
        break;
    case 3:
        SetLineHeight(5);
        break;
    case 4:
        SetLineBrush(plat::bsClear);
        break;
    case 5:
        SetColorEachPoint(true);
        break;
    case 6:
        Marks()->SetVisible(true);
        break;
    case 7:
        LinePen()->SetVisible(false);
        break;
    case 8:
        OutLine()->SetVisible(true);
        break;
    default:
        break;
    }
}

// --- THorizLineSeries -------------------------------------------------------------------------------

THorizLineSeries::THorizLineSeries(plat::TComponent* AOwner) : TLineSeries(AOwner) {
    SetHorizontal();
    SetCalcVisiblePoints(false);
    // The points run along the vertical axis, so they are kept in ascending Y order and X is left
    // unsorted.
    XValues()->SetOrder(loNone);
    YValues()->SetOrder(loAscending);
}

// Marks sit beside their points, so the room they need is the widest mark and not a text height.
int THorizLineSeries::MarkDistance() {
    return Marks()->MaxMarkWidth();
}

void THorizLineSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) {
    if (Position) {
        TMarksCallout* callout = Marks()->Callout();
        const int distance = callout->Distance();
        int length = callout->Length() + distance;
        const bool leftOfOrigin = OriginPosition(ValueIndex) > Position->ArrowFrom.X;
        // On the left side the shift also covers the mark's own width. With Length 8, Distance 2
        // and Width 40 it is 10 to the right but -50 to the left, and LeftTop.X then moves by 30
        // or by -30.
        if (leftOfOrigin)
            length = -length - Position->Width;
        Position->LeftTop.X += length + Position->Width / 2;
        Position->LeftTop.Y += Position->Height / 2;
        Position->ArrowTo.X += length;
        Position->ArrowFrom.X += leftOfOrigin ? -distance : distance;
    }
    // The shifted position is handed on in place; a null position reaches the base untouched.
    TCustomSeries::DrawMark(ValueIndex, Text, Position);
}

} // namespace chart
