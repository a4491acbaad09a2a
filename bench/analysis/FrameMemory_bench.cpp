// The memory a chart window holds for its frames and what it gives back when they go.
//
// 100 000 frames of 4 points and 4 000 frames of 4 096 points are loaded into a chart window on the
// headless display the way Load Chart of the main window loads them (the file read into a document, the
// document handed to the window); the window is saved as a chart document, then every frame is deleted
// (selected, Delete, Yes), the frames are loaded again and the window is closed (freed on close, as the
// main window makes its chart windows). The counters give the process's resident memory in megabytes
// before the load, after it, after the save, after the delete and after the close, and the heap bytes
// a frame holds once loaded (frame_B: the heap in use after the load less before it, per frame). The
// time is the delete's, until the window has painted.
// Goal: after the load and the save the program holds about what the frames need, after the delete and
// after the close about what it held before the load.
//
// Resident memory is the process's: run one size per process for figures that nothing before it
// inflated, e.g. --benchmark_filter='BM_FrameMemory/100000/'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "analysis/ChartDocument.h"
#include "analysis/UnitChart.h"
#include "bench/analysis/ChartWindowHost.h"
#include "bench/analysis/FrameDocument.h"
#include "bench/analysis/HeapInUse.h"
#include "bench/app/ProcStatus.h"
#include "chart/PlotLisB.h"
#include "platform/rtl/ProgramTempFolder.h"

namespace {

using namespace plat;
using clock_type = std::chrono::steady_clock;

double ResidentMegabytes() {
    return static_cast<double>(ProcStatusValue("/proc/self/status", "VmRSS:")) / 1024.0;
}

// The document of so many frames, written by a process of its own, so that building it leaves nothing
// in this one's heap.
std::string DocumentFile(int Frames, int Points) {
    const std::string file = NewProgramTempSubfolder() + "frames-" + std::to_string(Frames) + "x" +
                             std::to_string(Points) + ".xml";
    const pid_t writer = fork();
    if (writer == 0) {
        WriteChartDocument(lumetra::bench::FrameDocument(Frames, Points), file);
        _exit(0);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    return file;
}

void BM_FrameMemory(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    const std::string file = DocumentFile(frames, points);
    const std::string saved = file + ".saved.xml";
    TChartWindowHost host;
    const auto load = [&] {
        auto* form = NewForm<TfmChart>(host.MdiFrame);
        form->SetBounds(0, 0, 1200, 700);
        form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
        form->Show();
        host.Driver.Pump();
        TChartDocument document;
        if (!ReadChartDocument(file, document))
            state.SkipWithError("the document did not read");
        form->LoadChartDocument(std::move(document));
        host.Driver.Pump();
        if (form->FrameCount() != frames)
            state.SkipWithError("the window did not read every frame");
        return form;
    };
    for (auto _ : state) {
        state.counters["before_MB"] = ResidentMegabytes();
        const long long heapBefore = HeapInUse();
        TfmChart* form = load();
        state.counters["loaded_MB"] = ResidentMegabytes();
        state.counters["frame_B"] = static_cast<double>(HeapInUse() - heapBefore) / frames;

        form->SaveChartDocument(saved);
        state.counters["saved_MB"] = ResidentMegabytes();

        form->ChartListBox1->SelectAll();
        host.Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.SetModalResult(mrYes); });
        const auto start = clock_type::now();
        form->btn_deleteClick(nullptr);
        host.Driver.Pump();
        state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
        if (form->FrameCount() != 0)
            state.SkipWithError("the window kept frames after deleting them all");
        state.counters["deleted_MB"] = ResidentMegabytes();

        form->Close();
        host.Driver.Pump();
        form = load();
        form->Close();
        host.Driver.Pump();
        state.counters["closed_MB"] = ResidentMegabytes();
    }
}

BENCHMARK(BM_FrameMemory)
    ->Args({100000, 4})
    ->Args({4000, 4096})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
