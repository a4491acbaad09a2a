// The point series: the chain engine with only the symbols drawn.
#include "chart/SeriesPoint.h"

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

// Reduces the chain series to its symbols by switching the pointer on and the line and area off,
// at construction and again after an assignment. Transparency is read from and written to the
// pointer, so no second value is kept here. The gallery part works by position: the order in which
// sub-type names are added gives the index by which one is later applied.
PLAT_CLASS_INFO_CREATABLE(TPointSeries, TCustomSeries)

namespace {

// Layouts name their series by class.
struct TSeriesPointRegistrar {
    TSeriesPointRegistrar() { plat::RegisterClass(TPointSeries::StaticClass()); }
} seriesPointRegistrar;

} // namespace

PLAT_PROPERTIES(TPointSeries) {
    props.Boolean("ClickableLine", &TPointSeries::ClickableLine, &TPointSeries::SetClickableLine, true);
    props.Object("Pointer", &TPointSeries::Pointer, &TPointSeries::SetPointer);
    props.Enum("Stacked", &TPointSeries::Stacked, &TPointSeries::SetStacked, kCustomSeriesStackNames,
               cssNone);
    props.Integer("Transparency", &TPointSeries::GetTransparency, &TPointSeries::SetTransparency, 0);
    props.Event("OnClickPointer", &TPointSeries::OnClickPointer);
}

TPointSeries::TPointSeries(plat::TComponent* AOwner) : TCustomSeries(AOwner) {
    SetPointSettings();
    TMarksCallout* callout = Marks()->Callout();
    callout->SetLength(0);
    callout->SetDefaultLength(0);
}

void TPointSeries::SetPointSettings() {
    // The flags are written straight to the fields, so no setter runs for them.
    FPointer->Show();
    FDrawArea = false;
    FDrawLine = false;
    FClickableLine = false;
}

void TPointSeries::Assign(plat::TPersistent* Source) {
    TCustomSeries::Assign(Source);
    // Must follow the base assignment, which may have copied a visible line or area from a source
    // of another kind.
    SetPointSettings();
}

int TPointSeries::GetTransparency() {
    return FPointer->Transparency();
}

void TPointSeries::SetTransparency(int Value) {
    FPointer->SetTransparency(Value);
}

void TPointSeries::SetColorEachPoint(bool Value) {
    TCustomSeries::SetColorEachPoint(Value);
    // Switching the option off does not bring back the pointer's earlier colour; it stays
    // automatic until set again.
    if (Value)
        FPointer->SetColor(AutoColor);
}

void TPointSeries::PrepareForGallery(bool FunctionVariant) {
    TCustomSeries::PrepareForGallery(FunctionVariant);
    TCustomAxisPanel* chart = ParentChart();
    // A chart 50 pixels wide gets size 6, one of 49 gets 4, and so does a series without a chart.
    const int size = chart && chart->Width() > 49 ? 6 : 4;
    FPointer->SetHorizSize(size);
    FPointer->SetVertSize(size);
    // Index 1 is the chart's second series; its triangle sets it apart from the first in the
    // preview.
    if (chart && chart->SeriesCount() > 1 && chart->SeriesAt(1) == this)
        FPointer->SetStyle(psTriangle);
}

void TPointSeries::AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) {
    TCustomSeries::AddGallerySubTypes(AddSubChart);
    if (!AddSubChart)
        return;
    // These five names answer to cases 1 to 5 of ApplyGallerySubType and the seven below to 6 to
    // 12, so a name moved here needs its case moved too.
    for (const std::string* name : {&ChartTextColors, &ChartTextSubGalleryMarks, &ChartTextSubGalleryHollow,
                                    &ChartTextSubGalleryNoBorder, &ChartTextSubGalleryGradient})
        AddSubChart(*name);
    if (!ShowsPointer())
        return;
    for (const std::string* name :
         {&ChartTextSubGalleryPoint2D, &ChartTextSubGalleryTriangle, &ChartTextSubGalleryStar,
          &ChartTextSubGalleryCircle, &ChartTextSubGalleryDownTri, &ChartTextSubGalleryCross,
          &ChartTextSubGalleryDiamond})
        AddSubChart(*name);
}

void TPointSeries::ApplyGallerySubType(int Index) {
    switch (Index) {
    case 1:
        SetColorEachPoint(true);
        return;
    case 2:
        Marks()->SetVisible(true);
        return;
    case 3:
        FPointer->Brush()->SetStyle(plat::bsClear);
        return;
    case 4:
        FPointer->Pen()->SetVisible(false);
        return;
    case 5:
        FPointer->Gradient()->SetVisible(true);
        return;
    default:
        break;
    }
    // The same test guards the names, so indexes from 6 on change nothing in a kind that did not
    // offer them.
    if (!ShowsPointer())
        return;
    switch (Index) {
    case 6:
        FPointer->SetDraw3D(false);
        break;
    case 7:
        FPointer->SetStyle(psTriangle);
        break;
    case 8:
        FPointer->SetStyle(psStar);
        break;
    case 9:
        FPointer->SetStyle(psCircle);
        FPointer->SetHorizSize(8);
        FPointer->SetVertSize(8);
        break;
    case 10:
        FPointer->SetStyle(psDownTriangle);
        break;
    case 11:
        FPointer->SetStyle(psCross);
        break;
    case 12:
        FPointer->SetStyle(psDiamond);
        break;
    default:
        break;
    }
}

} // namespace chart
