// Maximized chart windows of 100 000 frames each in an MDI frame with the program's window tabs, on the
// headless display.
//
// BM_TabSwitch: a click on the tab of the other of two such windows, until the frame has painted.
// BM_NewChartOver: a new chart window made over one such window as New Chart makes it (shown, then given
// a tab), until the frame has painted; closing it again is not timed.
//
// "covered_draws" counts the whole draws per iteration of the window that goes out of sight, "shown_draws"
// those of the window that comes to the front. Goal: no draw of a window nothing of which shows
// (covered_draws 0), so a switch costs about one whole draw.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/UnitChart.h"
#include "bench/analysis/ChartWindowHost.h"
#include "bench/analysis/FrameDocument.h"
#include "chart/Chart.h"
#include "chart/Series.h"
#include "ui/office/KvxOfficeTabSet.h"

namespace {

using namespace plat;

constexpr int kFrames = 100000;
constexpr int kPoints = 4;

struct TSwitchSetup : TChartWindowHost {
    ui::tabset::TKvxOfficeMDITabSet* Tabs = nullptr;
    std::vector<TfmChart*> Windows;
    // Whole draws of each window, counted on its first frame.
    std::vector<int> Draws;

    TSwitchSetup() {
        Tabs = new ui::tabset::TKvxOfficeMDITabSet(MdiFrame);
        Tabs->SetParent(MdiFrame);
        Tabs->SetAlign(alTop);
        Tabs->SetHeight(27);
        Tabs->Loaded();
        Driver.Pump();
        Windows = {NewWindow("Chart 1"), NewWindow("Chart 2")};
        Draws.assign(Windows.size(), 0);
        for (size_t w = 0; w < Windows.size(); ++w) {
            Windows[w]->SetWindowState(wsMaximized);
            Driver.Pump();
            Windows[w]->LoadChartDocument(lumetra::bench::FrameDocument(kFrames, kPoints));
            Windows[w]->Frame(0)->AfterDrawValues = [this, w](TObject*) { ++Draws[w]; };
            Driver.Pump();
        }
    }

    // A chart window made and shown as the main window's New Chart makes it.
    TfmChart* NewWindow(const std::string& Caption) {
        auto* form = NewForm<TfmChart>(MdiFrame);
        form->SetCaption(Caption);
        form->Show();
        Tabs->AddChildTab(form);
        Driver.Pump();
        return form;
    }

    void ClickTab(int Index) {
        Driver.Click(Tabs, Tabs->GetTabRect(Index).CenterPoint());
        Driver.Pump();
    }
};

TSwitchSetup& Setup() {
    static TSwitchSetup setup;
    return setup;
}

void BM_TabSwitch(benchmark::State& State) {
    TSwitchSetup& s = Setup();
    s.ClickTab(1);
    int front = 1, covered = 0, shown = 0;
    for (auto _ : State) {
        const int back = front;
        front = 1 - front;
        const std::vector<int> before = s.Draws;
        s.ClickTab(front);
        covered += s.Draws[back] - before[back];
        shown += s.Draws[front] - before[front];
    }
    if (s.MdiFrame->ActiveMDIChild() != s.Windows[front] || s.Windows[front]->WindowState() != wsMaximized)
        State.SkipWithError("the tab click did not bring its window to the front maximized");
    State.counters["covered_draws"] = benchmark::Counter(covered, benchmark::Counter::kAvgIterations);
    State.counters["shown_draws"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
}

void BM_NewChartOver(benchmark::State& State) {
    TSwitchSetup& s = Setup();
    s.ClickTab(0);
    int covered = 0;
    for (auto _ : State) {
        const int before = s.Draws[0];
        TfmChart* added = s.NewWindow("Chart 3");
        covered += s.Draws[0] - before;
        State.PauseTiming();
        if (s.MdiFrame->ActiveMDIChild() != added || added->WindowState() != wsMaximized)
            State.SkipWithError("the new window is not the maximized active one");
        // The window below comes to the front again and draws.
        added->Free();
        s.Driver.Pump();
        State.ResumeTiming();
    }
    State.counters["covered_draws"] = benchmark::Counter(covered, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_NewChartOver)->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace
