/*
 * Gives chart tools a link to either a series or an axis and keeps that link valid while the
 * linked objects come and go. The series tool registers with its series for a notice of removal,
 * and works out suitable axes from the chart when it has no series. The axis tool takes its parent
 * chart from its axis, drops the axis when the chart changes, and stores the link as an index into
 * the chart's axes.
 */
#include "chart/PlotEngineTools.h"

#include "chart/PlotEngine.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TPlotCustomToolSeries, TPlotCustomTool)
PLAT_CLASS_INFO(TPlotCustomToolAxis, TPlotCustomTool)

bool ActiveSeriesUseAxis(TCustomAxisPanel* Chart, TChartAxis* Axis) {
    if (Chart == nullptr)
        return false;
    // Inactive series are passed over. The first active series that uses no axes ends the search
    // with false, even if a later one uses Axis.
    for (int i = 0; i < Chart->SeriesCount(); ++i) {
        TChartSeries* s = Chart->SeriesAt(i);
        if (!s->Active())
            continue;
        if (!s->UsesAxes())
            return false;
        if (s->UsesAxis(Axis))
            return true;
    }
    return false;
}

// --- Series tool ------------------------------------------------------------------------------------

TPlotCustomToolSeries::~TPlotCustomToolSeries() {
    // Without this the series would later notify a tool that no longer exists.
    if (FSeries != nullptr)
        FSeries->RemoveFreeNotification(this);
}

void TPlotCustomToolSeries::SetSeries(TChartSeries* Value) {
    if (FSeries == Value)
        return;
    // The old series is released before the new one is registered, so the tool is registered with
    // one series at most.
    if (FSeries != nullptr)
        FSeries->RemoveFreeNotification(this);
    FSeries = Value;
    if (FSeries != nullptr)
        FSeries->FreeNotification(this);
}

void TPlotCustomToolSeries::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent != nullptr && AComponent == FSeries.Target()) {
        // The series is going away: forget it without talking to it any more, and draw without it.
        FSeries = nullptr;
        Repaint();
    }
    TPlotCustomTool::Notification(AComponent, Operation);
}

TChartAxis* TPlotCustomToolSeries::GetHorizAxis() const {
    if (FSeries != nullptr)
        return FSeries->GetHorizAxis();
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return nullptr;
    // The top axis is chosen only when active series use it and none is found for the bottom one.
    // With both in use, or neither, the bottom axis wins.
    if (!ActiveSeriesUseAxis(chart, chart->BottomAxis()) && ActiveSeriesUseAxis(chart, chart->TopAxis()))
        return chart->TopAxis();
    return chart->BottomAxis();
}

TChartAxis* TPlotCustomToolSeries::GetVertAxis() const {
    if (FSeries != nullptr)
        return FSeries->GetVertAxis();
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return nullptr;
    // Same rule as for the horizontal axis: left is preferred, and right needs to be the only one
    // found in use.
    if (!ActiveSeriesUseAxis(chart, chart->LeftAxis()) && ActiveSeriesUseAxis(chart, chart->RightAxis()))
        return chart->RightAxis();
    return chart->LeftAxis();
}

PLAT_PROPERTIES(TPlotCustomToolSeries) {
    props.Component("Series", &TPlotCustomToolSeries::Series, &TPlotCustomToolSeries::SetSeries);
}

// --- Axis tool --------------------------------------------------------------------------------------

TPlotCustomToolAxis::TPlotCustomToolAxis(TComponent* AOwner) : TPlotCustomTool(AOwner) {
    FAxis.OnFreed = [this] { Repaint(); };
}

void TPlotCustomToolAxis::SetAxis(TChartAxis* Value) {
    if (FAxis == Value)
        return;
    // Set before SetParentChart, which keeps the axis because it belongs to the very chart being
    // passed. A null axis also detaches the tool from its chart.
    FAxis = Value;
    SetParentChart(Value != nullptr ? Value->ParentChart() : nullptr);
    Repaint();
}

void TPlotCustomToolAxis::SetParentChart(TCustomAxisPanel* Value) {
    // The chart owns its axes: an axis of another chart (or of a chart going away) must not be kept.
    if (FAxis != nullptr && FAxis->ParentChart() != Value)
        FAxis = nullptr;
    TPlotCustomTool::SetParentChart(Value);
}

void TPlotCustomToolAxis::DefineProperties(TFiler& Filer) {
    TPlotCustomTool::DefineProperties(Filer);
    TCustomAxisPanel* chart = ParentChart();
    // Stays -1 without an axis or a chart, and then AxisID is not written.
    int index = -1;
    if (FAxis != nullptr && chart != nullptr)
        index = chart->Axes()->IndexOf(FAxis);
    Filer.DefineProperty(
        "AxisID",
        [this](TReader& r) {
            const int id = r.ReadInteger();
            TCustomAxisPanel* c = ParentChart();
            // The chart is looked up when the value is read, so it must be set by then. With four
            // axes, 0 to 3 are accepted; other numbers leave the axis as it was.
            if (c != nullptr && id >= 0 && id < c->Axes()->Count())
                SetAxis(c->Axes()->AxisAt(id));
        },
        [index](TWriter& w) { w.WriteInteger(index); }, index >= 0);
}

} // namespace chart
