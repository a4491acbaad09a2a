// The grid band tool. The axis has one before-grid handler; the tool puts its painter there and takes
// it off again only while it is still its own, so a tool never clears what another put on the axis.
#include "chart/PlotToolsGridBand.h"

#include <algorithm>
#include <utility>

#include "chart/Chart.h"
#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotTools.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

// Paints stripes in two alternating brushes between the grid lines of one axis. Giving the tool an
// axis puts a painter on that axis's before-grid handler; when it fires, DrawBands walks the tick
// positions and hands the gaps to DrawStripe, which works out a rectangle and fills it with a
// gradient or a brush. Both brushes report their changes to the tool's repaint handler. The
// painter holds a bare pointer to the tool, so it has to come off an axis while Axis() still names
// that axis.
PLAT_CLASS_INFO(TGridBandBrush, TChartBrush)
PLAT_CLASS_INFO_CREATABLE(TGridBandTool, TPlotCustomToolAxis)

PLAT_PROPERTIES(TGridBandBrush) {
    props.Color("BackColor", &TGridBandBrush::BackColor, &TGridBandBrush::SetBackColor, clNone);
    props.Object("Gradient", &TGridBandBrush::Gradient, &TGridBandBrush::SetGradient);
    props.Integer("Transparency", &TGridBandBrush::Transparency, &TGridBandBrush::SetTransparency, 0);
}

TGridBandBrush::TGridBandBrush(TNotifyEvent ChangeHandler) : TChartBrush(std::move(ChangeHandler)) {
    // The handler is looked up when the gradient changes: an owner may set it after construction.
    FGradient = std::make_unique<TPlotGradient>([this](TObject*) {
        if (OnChange)
            OnChange(this);
    });
}

TGridBandBrush::~TGridBandBrush() = default;

// A source that is a plain chart brush has no gradient, back colour or transparency to give: those
// three keep their values and only the base part is copied.
void TGridBandBrush::Assign(TPersistent* Source) {
    if (auto* band = dynamic_cast<TGridBandBrush*>(Source)) {
        FGradient->Assign(band->FGradient.get());
        FBackColor = band->FBackColor;
        FTransparency = band->FTransparency;
    }
    TChartBrush::Assign(Source);
}

void TGridBandBrush::SetBackColor(TColor Value) {
    if (FBackColor != Value) {
        FBackColor = Value;
        Changed();
    }
}

void TGridBandBrush::SetTransparency(TPlotTransparency Value) {
    if (FTransparency != Value) {
        FTransparency = Value;
        Changed();
    }
}

// --- The tool ---------------------------------------------------------------------------------------

namespace {

// What the tool puts on its axis; comparable, so that the tool can tell its own handler from another's.
struct TBandPainter {
    TGridBandTool* Tool;
    // A function pointer because DrawBands is private: the lambda written inside SetAxis may call
    // it, this struct may not.
    void (*Paint)(TGridBandTool* Tool, TChartAxis* Axis);
    void operator()(TChartAxis* Axis) const { Paint(Tool, Axis); }
};

} // namespace

PLAT_PROPERTIES(TGridBandTool) {
    props.Boolean("Active", &TGridBandTool::Active, &TGridBandTool::SetActive, true);
    props.Object("Band1", &TGridBandTool::Band1, &TGridBandTool::SetBand1);
    props.Object("Band2", &TGridBandTool::Band2, &TGridBandTool::SetBand2);
}

TGridBandTool::TGridBandTool(TComponent* AOwner) : TPlotCustomToolAxis(AOwner) {
    LinkPlotToolRegistration();
    FBand1 = std::make_unique<TGridBandBrush>(RepaintHandler());
    FBand2 = std::make_unique<TGridBandBrush>(RepaintHandler());
}

TGridBandTool::~TGridBandTool() {
    // The axis can live longer than the tool and would otherwise call a painter whose Tool is
    // gone.
    Unhook();
}

std::string TGridBandTool::Description() const {
    return ChartTextToolGridBand;
}

void TGridBandTool::Unhook() {
    TChartAxis* axis = Axis();
    if (axis == nullptr)
        return;
    // The target is null when the handler is empty or holds another kind of callable. The Tool
    // test then covers a second band tool: if B took the axis over from A, A's Unhook leaves B's
    // painter in place.
    const auto* painter = axis->OnBeforeDrawGrid.target<TBandPainter>();
    if (painter != nullptr && painter->Tool == this)
        axis->OnBeforeDrawGrid = nullptr;
}

void TGridBandTool::SetAxis(TChartAxis* Value) {
    if (Value == Axis())
        return;
    Unhook();
    TPlotCustomToolAxis::SetAxis(Value);
    // Axis() is asked again instead of using Value, so the painter goes on the axis the base class
    // really kept.
    if (Axis() != nullptr)
        Axis()->OnBeforeDrawGrid =
            TBandPainter{this, [](TGridBandTool* Tool, TChartAxis* Axis) { Tool->DrawBands(Axis); }};
}

void TGridBandTool::SetParentChart(TCustomAxisPanel* Value) {
    // The base drops an axis of another chart; its handler has to go first, while the axis is there.
    if (Axis() != nullptr && Axis()->ParentChart() != Value)
        Unhook();
    TPlotCustomToolAxis::SetParentChart(Value);
}

// A and B are pixels along the axis, in either order; across the axis the stripe spans the chart
// rectangle. A clear band paints nothing, even when its gradient is visible.
void TGridBandTool::DrawStripe(TChartAxis* Axis, TGridBandBrush* Band, int A, int B) {
    if (Band->Style() == bsClear)
        return;
    if (A > B)
        std::swap(A, B);
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& c = *chart->DrawCanvas();
    const TRect& cr = chart->ChartRect();
    const TRect r =
        Axis->Horizontal() ? TRect(A, cr.Top + 1, B, cr.Bottom) : TRect(cr.Left + 1, A, cr.Right, B + 1);
    const bool is3D = chart->View3D();
    const int z = chart->Width3D();
    std::unique_ptr<TPlotBlend> blend;
    // The blend has to begin before the stripe is painted and cover the same area, so in 3D it
    // takes the projected rectangle. Transparency 0 skips it.
    if (Band->Transparency() != 0)
        blend = c.BeginBlend(is3D ? c.CalcRect3D(r, z) : r, Band->Transparency());
    if (Band->Gradient()->Visible()) {
        Band->Gradient()->FillRectangle(c, is3D ? c.CalcRect3D(r, z)
                                                : TRect(r.Left, r.Top, r.Right, r.Bottom - 1));
    } else {
        TColor back = Band->BackColor();
        if (back == clNone) {
            auto* full = dynamic_cast<TCustomChart*>(chart);
            back =
                full != nullptr && full->BackWall() != nullptr ? full->BackWall()->Color() : chart->Color();
        }
        // A band whose colour was never chosen shows the wall through it.
        const TColor color = Band->Color() == AutoColor ? back : Band->Color();
        c.UseChartBrushWithColor(Band, color, back);
        if (is3D)
            c.RectangleWithZ(r, z);
        else
            c.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom);
    }
    if (blend)
        c.EndBlend(std::move(blend));
}

void TGridBandTool::DrawBands(TChartAxis* Sender) {
    const std::vector<int>& ticks = Sender->TickPositions();
    const int n = static_cast<int>(ticks.size());
    if (!Active() || ParentChart() == nullptr || n < 2 ||
        (FBand1->Style() == bsClear && FBand2->Style() == bsClear))
        return;
    // Without this each stripe would get an outline from whatever pen was last in use.
    ParentChart()->DrawCanvas()->Pen()->SetStyle(psClear);
    TGridBandBrush* band = FBand1.get();
    auto toggle = [&] { band = band == FBand1.get() ? FBand2.get() : FBand1.get(); };
    const bool horizontal = Sender->Horizontal();
    const int start = Sender->StartPixel(), end = Sender->EndPixel();
    // The ticks are taken to run from the right end of a horizontal axis, or the top of a vertical
    // one. With start 50, end 250 and ticks 200, 150, 100, Band1 fills 249 to 200, Band2 200 to
    // 150, Band1 150 to 100 and Band2 the rest down to 50.
    if (horizontal ? ticks[0] < end : start < ticks[0])
        DrawStripe(Sender, band, horizontal ? end - 1 : start + 1, ticks[0]);
    // The turn passes on even when no edge stripe was drawn, so the loop below starts with Band2
    // either way.
    toggle();
    if (n < 3)
        return;
    for (int i = 1; i < n; ++i) {
        DrawStripe(Sender, band, ticks[i - 1], ticks[i]);
        toggle();
    }
    const int last = ticks[n - 1];
    // The rest beyond the last tick goes to the band whose turn it is; a tick right on the axis
    // end leaves nothing to fill.
    if (horizontal ? start < last : last < end)
        DrawStripe(Sender, band, last, horizontal ? start : end);
}

} // namespace chart
