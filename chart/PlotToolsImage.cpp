// The chart image and clip-series tools.
#include "chart/PlotToolsImage.h"

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotTools.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"

namespace chart {

using namespace plat;

// Holds two tools that act around the drawing of series. The image tool stretches its picture over
// a value rectangle when the chart announces that the series are about to be drawn. The clip tool
// hooks the two events its series fires before and after drawing its values, setting a canvas clip
// in the first and removing it in the second; FClipped carries from one to the other whether a
// clip was really set.
PLAT_CLASS_INFO_CREATABLE(TChartImageTool, TPlotCustomToolSeries)
PLAT_CLASS_INFO_CREATABLE(TClipSeriesTool, TPlotCustomToolSeries)

PLAT_PROPERTIES(TChartImageTool) {
    props.Boolean("Active", &TChartImageTool::Active, &TChartImageTool::SetActive, true);
    props.Object("Picture", &TChartImageTool::Picture, &TChartImageTool::SetPicture);
}

PLAT_PROPERTIES(TClipSeriesTool) {
    props.Boolean("Active", &TClipSeriesTool::Active, &TClipSeriesTool::SetActive, true);
}

// --- Image ------------------------------------------------------------------------------------------

TChartImageTool::TChartImageTool(TComponent* AOwner) : TPlotCustomToolSeries(AOwner) {
    LinkPlotToolRegistration();
    FPicture = std::make_unique<TPicture>();
    // A change inside the picture, such as a newly loaded graphic, reaches the chart only through
    // this handler.
    FPicture->OnChange = [this](TObject*) { Repaint(); };
}

TChartImageTool::~TChartImageTool() = default;

std::string TChartImageTool::Description() const {
    return ChartTextToolImage;
}

void TChartImageTool::SetSeries(TChartSeries* Value) {
    TPlotCustomToolSeries::SetSeries(Value);
    Repaint();
}

// Pixel Y grows downwards, so the largest Y value gives the top edge. For a series with X from 0
// to 10 and Y from 5 to 20, the left top corner is the pixel of (0, 20) and the right bottom one
// that of (10, 5).
TRect TChartImageTool::PictureRect() const {
    if (TChartSeries* s = Series())
        return TRect(s->CalcXPosValue(s->MinX()), s->CalcYPosValue(s->MaxY()), s->CalcXPosValue(s->MaxX()),
                     s->CalcYPosValue(s->MinY()));
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    return TRect(h->ValueToPixel(h->Minimum()), v->ValueToPixel(v->Maximum()), h->ValueToPixel(h->Maximum()),
                 v->ValueToPixel(v->Minimum()));
}

void TChartImageTool::DrawPicture() {
    TCustomAxisPanel* chart = ParentChart();
    TGraphic* graphic = FPicture->Graphic();
    if (chart == nullptr || graphic == nullptr || graphic->Empty())
        return;
    const TRect r = PictureRect();
    TPlotCanvas3D& c = *chart->DrawCanvas();
    const int depth = chart->Width3D();
    // Read once, so that the guard below undoes exactly what was done here.
    const bool clip = chart->ClipPoints();
    if (clip)
        c.ClipCube(chart->ChartRect(), 0, depth);
    // The clip comes off on every way out, also when drawing the picture throws.
    ScopeGuard unclip([&c, clip] {
        if (clip)
            c.UnClip();
    });
    // A flat or orthogonal view keeps the picture an upright rectangle, so a plain stretch will
    // do; other 3D views need the canvas to project the picture itself.
    if (!chart->View3D() || chart->View3DOptions()->Orthogonal())
        c.StretchDraw(c.CalcRect3D(r, depth), graphic);
    else
        c.DrawPicture3D(r, graphic, depth);
}

void TChartImageTool::ChartEvent(TChartToolEvent Kind) {
    TPlotCustomToolSeries::ChartEvent(Kind);
    if (Kind == cteBeforeDrawSeries)
        DrawPicture();
}

// --- Clip series ------------------------------------------------------------------------------------

TClipSeriesTool::TClipSeriesTool(TComponent* AOwner) : TPlotCustomToolSeries(AOwner) {
    LinkPlotToolRegistration();
}

TClipSeriesTool::~TClipSeriesTool() {
    // Both handlers capture this tool, so they must not stay on a series that outlives it.
    ReleaseSeries();
}

std::string TClipSeriesTool::Description() const {
    return ChartTextToolClipSeries;
}

void TClipSeriesTool::ReleaseSeries() {
    if (TChartSeries* s = Series()) {
        s->BeforeDrawValues = nullptr;
        s->AfterDrawValues = nullptr;
    }
}

void TClipSeriesTool::SetSeries(TChartSeries* Value) {
    // Has to come before the base call, while Series() still gives the old series; afterwards its
    // handlers could no longer be reached from here.
    ReleaseSeries();
    TPlotCustomToolSeries::SetSeries(Value);
    if (Value != nullptr) {
        Value->BeforeDrawValues = [this](TObject*) { AddClip(); };
        Value->AfterDrawValues = [this](TObject*) { RemoveClip(); };
    }
}

void TClipSeriesTool::Notification(TComponent* AComponent, TOperation Operation) {
    // ReleaseSeries reads Series(), so it runs before the base class deals with the removal.
    if (Operation == opRemove && AComponent != nullptr && AComponent == Series())
        ReleaseSeries();
    TPlotCustomToolSeries::Notification(AComponent, Operation);
}

void TClipSeriesTool::AddClip() {
    TChartSeries* s = Series();
    TCustomAxisPanel* chart = ParentChart();
    if (s == nullptr || chart == nullptr || !chart->ClipPoints())
        return;
    TChartAxis* h = s->GetHorizAxis();
    TChartAxis* v = s->GetVertAxis();
    // With a horizontal axis from 50 to 250 and a vertical one from 20 to 120 the clip is (50, 20,
    // 250, 120), even if the chart rectangle is larger.
    chart->DrawCanvas()->ClipRectangle(TRect(h->StartPixel(), v->StartPixel(), h->EndPixel(), v->EndPixel()));
    FClipped = true;
}

void TClipSeriesTool::RemoveClip() {
    if (!FClipped)
        return;
    // A later draw without clipping must not take away a clip someone else set.
    FClipped = false;
    if (ParentChart() != nullptr)
        ParentChart()->DrawCanvas()->UnClip();
}

} // namespace chart
