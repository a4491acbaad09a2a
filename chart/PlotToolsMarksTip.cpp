// The marks tip tool. The text is the series' own mark text in the tool's marks style: the series' marks
// take that style only for the moment of asking, with the chart's repaints off, so nothing redraws.
#include "chart/PlotToolsMarksTip.h"

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotTools.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"

namespace chart {

using namespace plat;

// Shows the mark text of the point under the mouse as a hint. A mouse move or press, depending on
// MouseAction, makes FindPoint look for a series point; ShowTip then gets its text, stores it as
// the chart's data hint and has the application show it, while a miss leads to CancelHint. The
// chart's current hint text serves as the shared state: it tells whether a tip is up and whether a
// new one would differ.
PLAT_CLASS_INFO_CREATABLE(TMarksTipTool, TPlotCustomToolSeries)

PLAT_PROPERTIES(TMarksTipTool) {
    props.Boolean("Active", &TMarksTipTool::Active, &TMarksTipTool::SetActive, true);
    props.Integer("HideDelay", &TMarksTipTool::HideDelay, &TMarksTipTool::SetHideDelay, 2500);
    props.Enum("MouseAction", &TMarksTipTool::MouseAction, &TMarksTipTool::SetMouseAction,
               kMarkToolMouseActionNames, mtmMove);
    props.Integer("MouseDelay", &TMarksTipTool::MouseDelay, &TMarksTipTool::SetMouseDelay, 500);
    props.Enum("Style", &TMarksTipTool::Style, &TMarksTipTool::SetStyle, kMarksStyleNames, smsLabel);
    props.Event("OnCancelHint", &TMarksTipTool::OnCancelHint);
    props.Event("OnGetText", &TMarksTipTool::OnGetText);
}

TMarksTipTool::TMarksTipTool(TComponent* AOwner) : TPlotCustomToolSeries(AOwner) {
    LinkPlotToolRegistration();
}

std::string TMarksTipTool::Description() const {
    return ChartTextToolMarkTips;
}

// The delay is kept by the application and not in the tool, so setting it on one tool changes it
// for all of them. Without an application the getter answers 2500 and the setter does nothing.
int TMarksTipTool::HideDelay() const {
    return Application != nullptr ? Application->HintHidePause() : 2500;
}

void TMarksTipTool::SetHideDelay(int Value) {
    if (Application != nullptr)
        Application->SetHintHidePause(Value);
}

int TMarksTipTool::MouseDelay() const {
    return Application != nullptr ? Application->HintPause() : 500;
}

// Application-wide like HideDelay, with 500 as the answer when there is no application.
void TMarksTipTool::SetMouseDelay(int Value) {
    if (Application != nullptr)
        Application->SetHintPause(Value);
}

void TMarksTipTool::SetMouseAction(TMarkToolMouseAction Value) {
    FMouseAction = Value;
    // A tip brought up under the old action would otherwise stay until the next matching mouse
    // event.
    CancelHint();
}

void TMarksTipTool::SetActive(bool Value) {
    TPlotCustomToolSeries::SetActive(Value);
    if (!Value)
        CancelHint();
}

// The series' own chart goes first; the tool's parent counts only when no series is set.
TCustomAxisPanel* TMarksTipTool::Chart() const {
    return Series() != nullptr ? Series()->ParentChart() : ParentChart();
}

// OnCancelHint fires on each call, even when no tip is up or there is no chart.
void TMarksTipTool::CancelHint() {
    if (OnCancelHint)
        OnCancelHint(this);
    TCustomAxisPanel* chart = Chart();
    if (chart == nullptr)
        return;
    // Taken before the text is cleared, as the application's hint is cancelled only if this chart
    // had one.
    const bool wasShown = !chart->Hint().empty();
    chart->SetDataHint(std::string());
    if (wasShown && Application != nullptr)
        Application->CancelHint();
}

// Without a series of its own the tool needs a chart, which the caller has checked. Index is -1
// after a miss.
bool TMarksTipTool::FindPoint(int X, int Y, TChartSeries*& Found, int& Index) const {
    if (Series() != nullptr) {
        Found = Series();
        Index = Found->PointAtPixel(X, Y);
        return Index != -1;
    }
    TCustomAxisPanel* chart = Chart();
    // Runs from the last series to the first: if series 0 and 2 both have a point here, series 2
    // gives the tip.
    for (int i = chart->SeriesCount() - 1; i >= 0; --i) {
        TChartSeries* s = chart->SeriesAt(i);
        if (!s->Active())
            continue;
        Index = s->PointAtPixel(X, Y);
        if (Index != -1) {
            Found = s;
            return true;
        }
    }
    return false;
}

void TMarksTipTool::ShowTip(TChartSeries* Series, int Index, int X, int Y) {
    TCustomAxisPanel* chart = Chart();
    std::string text;
    {
        TSeriesMarks* marks = Series->Marks();
        const TSeriesMarksStyle oldStyle = marks->Style();
        const bool oldRepaint = chart->RepaintEnabled();
        // Set up before anything is changed, so a throw from GetMarkText also restores both. The
        // style goes back first, while repaints are still off, and all is restored before
        // OnGetText runs.
        ScopeGuard restore([&] {
            marks->SetStyle(oldStyle);
            chart->SetRepaintEnabled(oldRepaint);
        });
        chart->SetRepaintEnabled(false);
        marks->SetStyle(FStyle);
        text = Series->GetMarkText(Index);
    }
    if (OnGetText)
        OnGetText(this, text);
    // Moving about within one point gives the same text again; returning here keeps the tip steady
    // instead of restarting it on each mouse move.
    if (text == chart->Hint())
        return;
    if (Application != nullptr)
        Application->CancelHint();
    chart->SetShowHint(true);
    chart->SetDataHint(text);
    if (Application != nullptr)
        Application->ActivateHint(chart->ClientToScreen(TPoint(X, Y)));
}

void TMarksTipTool::ChartMouseEvent(TChartMouseEventKind Kind, TMouseButton Button, TShiftState Shift, int X,
                                    int Y) {
    // Move pairs only with mtmMove and press only with mtmClick; other mouse events leave the tip
    // as it is.
    if (!((Kind == cmeMove && FMouseAction == mtmMove) || (Kind == cmeDown && FMouseAction == mtmClick)))
        return;
    TCustomAxisPanel* chart = Chart();
    if (chart == nullptr)
        return;
    TChartSeries* series = nullptr;
    int index = -1;
    if (FindPoint(X, Y, series, index)) {
        ShowTip(series, index, X, Y);
        return;
    }
    // Another marks tip tool on the chart may have just put up its own tip for this same event,
    // and a miss here must not wipe it. The hint is cancelled only when this is the sole tool of
    // its kind.
    TChartTools* tools = chart->Tools();
    for (int i = 0; i < tools->Count(); ++i)
        if (tools->Items(i) != this && dynamic_cast<TMarksTipTool*>(tools->Items(i)) != nullptr)
            return;
    CancelHint();
}

} // namespace chart
