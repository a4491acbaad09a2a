// Rows of the links table for the components whose own destructors do work (unhook from their series
// or axis, give the chart its repaints back, free their lines, leave their chart's listeners): a plain
// delete tells their partners while they are whole and empties every link to them before that work
// starts, so that nothing finds them there half taken apart. Each row logs what a partner and the link
// saw, with the state the destructor's work changes, and then what that work left.
#include "tests/chart_dialogs/LinksFixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chart/PlotLisB.h"
#include "chart/PlotToolsDrawLine.h"
#include "chart/PlotToolsGridBand.h"
#include "chart/PlotToolsImage.h"
#include "chart/PlotToolsMarksTip.h"
#include "chart/PlotToolsRotate.h"
#include "chart_dialogs/PlotEdiGrad.h"

namespace links_destructor {

using namespace links_table;

// A component told of the watched one's going: it logs whether it found it whole (still of its class)
// and whether the link still held it then.
class TPartner : public plat::TComponent {
public:
    TPartner(std::vector<std::string>& Log, const plat::TFreeWatch& Link,
             std::function<bool(plat::TComponent*)> Whole)
        : TComponent(nullptr), FLog(Log), FLink(Link), FWhole(std::move(Whole)) {}
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override {
        if (Operation == plat::opRemove && AComponent == FLink.Target())
            FLog.push_back(std::string("partner told: ") + (FWhole(AComponent) ? "whole" : "partial"));
        TComponent::Notification(AComponent, Operation);
    }

private:
    std::vector<std::string>& FLog;
    const plat::TFreeWatch& FLink;
    std::function<bool(plat::TComponent*)> FWhole;
};

// Deletes Object plainly while a link and a partner watch it. The log gets "partner told: whole" (or
// "partial", when the class's own destructor ran before the partner heard), then "link emptied:
// <State()>" (or "link emptied" without State) when the link empties, with the state the class's own
// destructor changes.
template <class T>
void DeleteWatched(T* Object, const std::function<std::string()>& State, std::vector<std::string>& Log) {
    plat::TPersistentRef<plat::TComponent> link(Object);
    TPartner partner(Log, link, [](plat::TComponent* c) { return dynamic_cast<T*>(c) != nullptr; });
    Object->FreeNotification(&partner);
    link.OnFreed = [&] { Log.push_back(State ? "link emptied: " + State() : std::string("link emptied")); };
    delete Object;
    EXPECT_TRUE(link.Lost());
}

struct TQuietListener : chart::IChartEventListener {
    void HandleChartEvent(chart::TPlotEvent&) override {}
};

std::string YesNo(bool Value) {
    return Value ? "yes" : "no";
}

const TLinkCase kDestructorRows[] = {
    // The series tool's destructor takes its series' free notice back.
    {"Link", "TPlotCustomToolSeries", THow::FreedInCode,
     [](LinksTest& T) {
         auto* tool = new chart::TMarksTipTool(T.Form);
         tool->SetParentChart(T.Chart);
         tool->SetSeries(T.A);
         std::vector<std::string> log;
         DeleteWatched(tool, nullptr, log);
         EXPECT_EQ(log, (std::vector<std::string>{"partner told: whole", "link emptied"}));
         T.UseChart();
     }},
    // The line tool's destructor frees its lines: they go after the tool's links.
    {"Link", "TDrawLineTool", THow::FreedInCode,
     [](LinksTest& T) {
         auto* tool = new chart::TDrawLineTool(T.Form);
         tool->SetParentChart(T.Chart);
         tool->SetSeries(T.A);
         plat::TPersistentRef<chart::TDrawLine> line(tool->Lines()->Add());
         std::vector<std::string> log;
         const std::function<std::string()> state = [&] { return "line there " + YesNo(line); };
         DeleteWatched(tool, state, log);
         log.push_back("after: " + state());
         EXPECT_EQ(log, (std::vector<std::string>{"partner told: whole", "link emptied: line there yes",
                                                  "after: line there no"}));
         T.UseChart();
     }},
    // The grid band tool's destructor takes its painter off the axis; leaving its chart, as the chart hears
    // of its going, took it off already, while the tool was whole.
    {"Link", "TGridBandTool", THow::FreedInCode,
     [](LinksTest& T) {
         auto* tool = new chart::TGridBandTool(T.Form);
         tool->SetParentChart(T.Chart);
         chart::TChartAxis* axis = T.Chart->LeftAxis();
         tool->SetAxis(axis);
         std::vector<std::string> log;
         const std::function<std::string()> state = [&] {
             return "band painter on the axis " + YesNo(bool(axis->OnBeforeDrawGrid));
         };
         DeleteWatched(tool, state, log);
         log.push_back("after: " + state());
         EXPECT_EQ(log, (std::vector<std::string>{"partner told: whole",
                                                  "link emptied: band painter on the axis no",
                                                  "after: band painter on the axis no"}));
         T.UseChart();
     }},
    // The clip tool's destructor takes its clipping off its series.
    {"Link", "TClipSeriesTool", THow::FreedInCode,
     [](LinksTest& T) {
         auto* tool = new chart::TClipSeriesTool(T.Form);
         tool->SetParentChart(T.Chart);
         tool->SetSeries(T.A);
         std::vector<std::string> log;
         const std::function<std::string()> state = [&] {
             return "series clipped " + YesNo(bool(T.A->BeforeDrawValues));
         };
         DeleteWatched(tool, state, log);
         log.push_back("after: " + state());
         EXPECT_EQ(log, (std::vector<std::string>{"partner told: whole", "link emptied: series clipped yes",
                                                  "after: series clipped no"}));
         T.UseChart();
     }},
    // The rotate tool's destructor ends a drag and gives the chart its repaints back; leaving its chart, as
    // the chart hears of its going, did so already, while the tool was whole.
    {"Link", "TRotateTool", THow::FreedInCode,
     [](LinksTest& T) {
         auto* tool = new chart::TRotateTool(T.Form);
         tool->SetParentChart(T.Chart);
         tool->Pen()->SetVisible(true);
         T.Chart->SetRepaintEnabled(true);
         tool->ChartMouseEvent(chart::cmeDown, plat::mbLeft, {}, 100, 100);
         tool->ChartMouseEvent(chart::cmeMove, plat::mbLeft, {}, 130, 110);
         ASSERT_TRUE(tool->Dragging());
         std::vector<std::string> log;
         const std::function<std::string()> state = [&] {
             return "chart repaints " + YesNo(T.Chart->RepaintEnabled());
         };
         DeleteWatched(tool, state, log);
         log.push_back("after: " + state());
         EXPECT_EQ(log, (std::vector<std::string>{"partner told: whole", "link emptied: chart repaints yes",
                                                  "after: chart repaints yes"}));
         T.UseChart();
     }},
    // The plot panel's destructor stops its repaints and lets its listeners go: while the link empties
    // the panel is still whole, as it was.
    {"Link", "TCustomPlotPanel", THow::FreedInCode,
     [](LinksTest& T) {
         auto* panel = new chart::TPreviewGradient(T.Form);
         panel->SetParent(T.Form);
         panel->SetBounds(420, 0, 100, 100);
         TQuietListener listener;
         panel->AttachListener(&listener);
         panel->SetRepaintEnabled(true);
         std::vector<std::string> log;
         DeleteWatched(
             panel,
             [&] {
                 return "listening " + YesNo(panel->Listeners().IndexOf(&listener) >= 0) + ", repaints " +
                        YesNo(panel->RepaintEnabled());
             },
             log);
         EXPECT_EQ(log, (std::vector<std::string>{"partner told: whole",
                                                  "link emptied: listening yes, repaints yes"}));
         T.UseChart();
     }},
    // The series list box's destructor leaves its chart's listeners.
    {"Link", "TChartListBox", THow::FreedInCode,
     [](LinksTest& T) {
         auto* list = new chart::TChartListBox(T.Form);
         list->SetParent(T.Form);
         list->SetBounds(420, 0, 200, 200);
         list->SetChart(T.Chart);
         chart::IChartEventListener* asListener = list;
         ASSERT_GE(T.Chart->Listeners().IndexOf(asListener), 0);
         std::vector<std::string> log;
         const std::function<std::string()> state = [&] {
             return "listening " + YesNo(T.Chart->Listeners().IndexOf(asListener) >= 0);
         };
         DeleteWatched(list, state, log);
         log.push_back("after: " + state());
         EXPECT_EQ(log, (std::vector<std::string>{"partner told: whole", "link emptied: listening yes",
                                                  "after: listening no"}));
         T.UseChart();
     }},
};

INSTANTIATE_TEST_SUITE_P(Destructor, LinksTest, ::testing::ValuesIn(kDestructorRows), CaseName);

} // namespace links_destructor
