// Freeing many full-line frames read from a file, in a chart window on the headless display.
//
// 1 000, 2 000 and 4 000 frames of 4 096 points are read from a chart document, by Load Chart
// ("load") or by the import of every frame ("import"), and then
// BM_DeleteAll: every frame selected and deleted, answered Yes, until the window has painted;
// BM_CloseWindow: the window closed as the main window closes it (freed on close), until it is gone;
// BM_ExitWithWindow: a main window holding it freed as the application frees its forms on exit.
// Only that step is timed. Goal: the step costs about what the frames' own work costs, growing in
// proportion to the frames, not a return of memory to the system for each frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/ChartDocument.h"
#include "analysis/UnitChart.h"
#include "bench/analysis/ChartWindowHost.h"
#include "bench/analysis/FrameDocument.h"
#include "chart/PlotLisB.h"
#include "platform/rtl/ProgramTempFolder.h"

namespace {

using namespace plat;
using clock_type = std::chrono::steady_clock;

constexpr int kPoints = 4096;

enum TFrameRoad { frLoad, frImport };

struct TReleaseSetup : TChartWindowHost {
    std::string Folder = NewProgramTempSubfolder();

    // The document of so many frames, written once.
    std::string File(int Frames) {
        const std::string file = Folder + "frames-" + std::to_string(Frames) + ".xml";
        if (!std::filesystem::exists(file))
            WriteChartDocument(lumetra::bench::FrameDocument(Frames, kPoints), file);
        return file;
    }
};

TReleaseSetup& Setup() {
    static TReleaseSetup setup;
    return setup;
}

// One benchmark's window: its frames read from the file by the benchmark's road, inside Frame (the
// host's MDI frame when null). Freed on close, as the main window makes its chart windows.
struct TLoadedWindow {
    TReleaseSetup& Host;
    benchmark::State& State;
    int Frames;
    TFrameRoad Road;
    std::string File;

    explicit TLoadedWindow(benchmark::State& AState)
        : Host(Setup()), State(AState), Frames(static_cast<int>(AState.range(0))),
          Road(static_cast<TFrameRoad>(AState.range(1))), File(Host.File(Frames)) {
        State.SetLabel(Road == frLoad ? "load" : "import");
    }

    TfmChart* Make(TForm* Frame = nullptr) {
        auto* form = NewForm<TfmChart>(Frame ? Frame : Host.MdiFrame);
        form->SetBounds(0, 0, 1200, 700);
        form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
        form->Show();
        Host.Driver.Pump();
        if (Road == frLoad) {
            form->LoadChartDocument(File);
        } else {
            std::vector<int> positions(static_cast<size_t>(Frames));
            std::iota(positions.begin(), positions.end(), 0);
            form->ImportFrames(TChartDocumentFrameReader(File), positions);
        }
        Host.Driver.Pump();
        if (form->FrameCount() != Frames)
            State.SkipWithError("the window did not read every frame");
        return form;
    }

    // Times Step and the pumping after it as the iteration's time.
    template <class F> void Time(F Step) {
        const auto start = clock_type::now();
        Step();
        Host.Driver.Pump();
        State.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
    }
};

void BM_DeleteAll(benchmark::State& state) {
    TLoadedWindow w(state);
    for (auto _ : state) {
        TfmChart* form = w.Make();
        form->ChartListBox1->SelectAll();
        w.Host.Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.SetModalResult(mrYes); });
        w.Time([&] { form->btn_deleteClick(nullptr); });
        if (form->FrameCount() != 0)
            state.SkipWithError("the window kept frames after deleting them all");
        delete form;
        w.Host.Driver.Pump();
    }
}

void BM_CloseWindow(benchmark::State& state) {
    TLoadedWindow w(state);
    for (auto _ : state) {
        TfmChart* form = w.Make();
        const int before = w.Host.MdiFrame->ComponentCount();
        w.Time([&] { form->Close(); });
        if (w.Host.MdiFrame->ComponentCount() != before - 1)
            state.SkipWithError("the window was not freed on close");
    }
}

void BM_ExitWithWindow(benchmark::State& state) {
    TLoadedWindow w(state);
    for (auto _ : state) {
        auto* main = NewForm<TForm>(Application);
        main->SetFormStyle(fsMDIForm);
        main->SetBounds(0, 0, 1280, 800);
        main->Show();
        w.Make(main);
        w.Time([&] { main->Free(); });
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int road : {frLoad, frImport})
        for (int frames : {1000, 2000, 4000})
            b->Args({frames, road});
}

BENCHMARK(BM_DeleteAll)->Apply(Sizes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseWindow)->Apply(Sizes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExitWithWindow)->Apply(Sizes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
