// A chart window of many 4-point frames on the headless display, with and without a data grid open on
// its chart (a grid on a form of its own, showing every frame; without it, the form stands empty).
//
// BM_Load: the frames read in by Load Chart, until the window (and the grid) have painted;
// BM_DeleteAll: every frame selected and deleted, answered Yes, until they have painted;
// BM_CloseWindow: the window closed as the main window closes it (freed on close), until it is gone.
// Only that step is timed. Goal: with the grid each step costs at most twice what it costs without,
// growing in proportion to the frames. The 100 000-frame rows take minutes and run only when
// LUMETRA_BENCH_LARGE is set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "analysis/UnitChart.h"
#include "bench/analysis/ChartWindowHost.h"
#include "bench/analysis/FrameDocument.h"
#include "chart/Chart.h"
#include "chart/PlotLisB.h"
#include "chart_dialogs/PlotChartGrid.h"

namespace {

using namespace plat;
using clock_type = std::chrono::steady_clock;

constexpr int kPoints = 4;

TChartWindowHost& Host() {
    static TChartWindowHost host;
    return host;
}

// One iteration's chart window, freed on close, with the grid's form beside it when asked.
struct TGridWindow {
    TfmChart* Window = nullptr;
    std::unique_ptr<TForm> GridForm;
    chart::TChartGrid* Grid = nullptr;

    explicit TGridWindow(bool WithGrid) {
        Window = NewForm<TfmChart>(Host().MdiFrame);
        Window->SetBounds(0, 0, 1000, 700);
        Window->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
        Window->Show();
        // The form comes without the grid too: the chart window is not the active form either way.
        GridForm.reset(NewForm<TForm>(nullptr));
        GridForm->SetBounds(900, 0, 400, 500);
        if (WithGrid) {
            Grid = new chart::TChartGrid(GridForm.get());
            Grid->SetParent(GridForm.get());
            Grid->SetAlign(alClient);
            Grid->SetChart(Window->Chart1);
        }
        GridForm->Show();
        Host().Driver.Pump();
    }

    void Load(benchmark::State& State, int Frames) {
        Window->LoadChartDocument(lumetra::bench::FrameDocument(Frames, kPoints));
        Host().Driver.Pump();
        if (Window->FrameCount() != Frames)
            State.SkipWithError("the window did not read every frame");
        if (Grid && Grid->RowCount() != Grid->HeaderRows() + kPoints)
            State.SkipWithError("the grid does not show the frames' points");
    }
};

// Times Step and the pumping after it as the iteration's time.
template <class F> void Time(benchmark::State& State, F Step) {
    const auto start = clock_type::now();
    Step();
    Host().Driver.Pump();
    State.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
}

void Label(benchmark::State& State) {
    State.SetLabel(State.range(1) ? "grid" : "no grid");
}

void BM_Load(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    Label(state);
    for (auto _ : state) {
        TGridWindow w(state.range(1) != 0);
        Time(state, [&] { w.Load(state, frames); });
        w.Window->Close();
        Host().Driver.Pump();
    }
}

void BM_DeleteAll(benchmark::State& state) {
    Label(state);
    for (auto _ : state) {
        TGridWindow w(state.range(1) != 0);
        w.Load(state, static_cast<int>(state.range(0)));
        w.Window->ChartListBox1->SelectAll();
        Host().Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.SetModalResult(mrYes); });
        Time(state, [&] { w.Window->btn_deleteClick(nullptr); });
        if (w.Window->FrameCount() != 0 || (w.Grid && w.Grid->ColCount() != 2))
            state.SkipWithError("frames or their columns stayed after deleting them all");
        w.Window->Close();
        Host().Driver.Pump();
    }
}

void BM_CloseWindow(benchmark::State& state) {
    Label(state);
    for (auto _ : state) {
        TGridWindow w(state.range(1) != 0);
        w.Load(state, static_cast<int>(state.range(0)));
        const int before = Host().MdiFrame->ComponentCount();
        Time(state, [&] { w.Window->Close(); });
        if (Host().MdiFrame->ComponentCount() != before - 1)
            state.SkipWithError("the window was not freed on close");
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int frames : {1000, 10000, 100000}) {
        if (frames > 10000 && !std::getenv("LUMETRA_BENCH_LARGE"))
            continue;
        for (int grid : {0, 1})
            b->Args({frames, grid});
    }
}

BENCHMARK(BM_Load)->Apply(Sizes)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAll)->Apply(Sizes)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseWindow)->Apply(Sizes)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
