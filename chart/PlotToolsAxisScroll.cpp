// The axis scroll tool. A drag scrolls by the pixels the mouse moved, converted into each axis' own units,
// so axes with different ranges that share a series keep showing the same part of it.
#include "chart/PlotToolsAxisScroll.h"

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotTools.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

// Lets the mouse drag an axis and shifts its range along with the pointer. A press stores the axis
// found by AxisAt and the mouse position; each move turns the pixels since the last position into
// a signed delta, applies it through ScrollAxisByPixels and stores the new position; the release
// drops the axis. The other axes of the same direction that ShareSeries links to the dragged one
// receive the same pixel delta.
PLAT_CLASS_INFO_CREATABLE(TAxisScrollTool, TPlotCustomToolAxis)

PLAT_PROPERTIES(TAxisScrollTool) {
    props.Boolean("Active", &TAxisScrollTool::Active, &TAxisScrollTool::SetActive, true);
    props.Boolean("ScrollInverted", &TAxisScrollTool::ScrollInverted, &TAxisScrollTool::SetScrollInverted,
                  false);
}

namespace {

// The pixel count becomes a share of the axis' current range: on 0 to 100 over 500 pixels, a delta
// of 10 shifts by 2. An axis of zero size is skipped, as it would divide by zero.
void ScrollAxisByPixels(TChartAxis* Axis, int Delta) {
    const int size = Axis->SizePixels();
    if (size != 0)
        Axis->ScrollBy((Axis->Maximum() - Axis->Minimum()) * Delta / size, false);
}

bool ShareSeries(TCustomAxisPanel* Chart, TChartAxis* A, TChartAxis* B) {
    for (int i = 0; i < Chart->SeriesCount(); ++i) {
        TChartSeries* s = Chart->SeriesAt(i);
        if (s->UsesAxis(A) && s->UsesAxis(B))
            return true;
    }
    return false;
}

} // namespace

TAxisScrollTool::TAxisScrollTool(TComponent* AOwner) : TPlotCustomToolAxis(AOwner) {
    LinkPlotToolRegistration();
}

std::string TAxisScrollTool::Description() const {
    return ChartTextToolAxisScroll;
}

void TAxisScrollTool::SetParentChart(TCustomAxisPanel* Value) {
    // The dragged axis belongs to the chart being left.
    if (Value != ParentChart())
        FDragged = nullptr;
    TPlotCustomToolAxis::SetParentChart(Value);
}

TChartAxis* TAxisScrollTool::AxisAt(int X, int Y) const {
    if (Axis() != nullptr)
        return Axis()->Visible() && Axis()->Clicked(X, Y) ? Axis() : nullptr;
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return nullptr;
    TChartAxes* axes = chart->Axes();
    for (int i = 0; i < axes->Count(); ++i) {
        TChartAxis* axis = axes->AxisAt(i);
        if (axis->Visible() && axis->Clicked(X, Y))
            return axis;
    }
    return nullptr;
}

void TAxisScrollTool::ChartMouseEvent(TChartMouseEventKind Kind, TMouseButton, TShiftState, int X, int Y) {
    TCustomAxisPanel* chart = ParentChart();
    if (!Active() || chart == nullptr)
        return;
    switch (Kind) {
    case cmeDown:
        // A press that hits no axis stores null, which also ends a drag still open.
        FDragged = AxisAt(X, Y);
        FOldX = X;
        FOldY = Y;
        break;
    case cmeMove:
        if (FDragged != nullptr) {
            const bool horizontal = FDragged->Horizontal();
            int delta = horizontal ? FOldX - X : FOldY - Y;
            if (FDragged->Inverted())
                delta = -delta;
            // Pixels grow downward while vertical values normally grow upward, so a vertical axis
            // flips the sign when ScrollInverted is off and a horizontal one when it is on.
            if (horizontal == FScrollInverted)
                delta = -delta;
            ScrollAxisByPixels(FDragged, delta);
            TChartAxes* axes = chart->Axes();
            for (int i = 0; i < axes->Count(); ++i) {
                TChartAxis* other = axes->AxisAt(i);
                if (other != FDragged && other->Horizontal() == horizontal &&
                    ShareSeries(chart, other, FDragged))
                    ScrollAxisByPixels(other, delta);
            }
            // Moving the reference point makes the next move count only its own pixels; otherwise
            // the earlier distance would be applied again.
            FOldX = X;
            FOldY = Y;
            chart->SetCancelMouse(true);
        } else if (AxisAt(X, Y) != nullptr) {
            chart->SetCursor(crHandPoint);
            chart->SetCancelMouse(true);
        }
        break;
    case cmeUp:
        FDragged = nullptr;
        break;
    }
}

} // namespace chart
