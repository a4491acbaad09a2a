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
// BM_DeleteOldestFrames deletes part of 100 000 frames of 4 points, the oldest half ("half") or every
// other frame ("every other"), in a window of a main window that holds a second window with the same
// frames; then the main window is freed, as File > Exit frees it. The time is the processor time of the
// delete, until the window has painted; the counters give its wall time (delete_s), the processor time
// of the exit (exit_cpu_s) and the resident memory after the delete. Goal: the oldest half costs no more
// than every other frame, whose memory comes back in a gap per frame: the rows of the frames that stay
// are not scattered through the memory of those that went, to be handed back a small piece at a time.
//
// Resident memory is the process's: run one size per process for figures that nothing before it
// inflated, e.g. --benchmark_filter='BM_FrameMemory/100000/'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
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

double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A chart window in Frame, freed on close as the main window makes its chart windows, holding the frames
// of the file read as Load Chart reads them.
TfmChart* LoadWindow(TChartWindowHost& Host, TForm* Frame, const std::string& File, int Frames,
                     benchmark::State& State) {
    auto* form = NewForm<TfmChart>(Frame);
    form->SetBounds(0, 0, 1200, 700);
    form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    form->Show();
    Host.Driver.Pump();
    TChartDocument document;
    if (!ReadChartDocument(File, document))
        State.SkipWithError("the document did not read");
    form->LoadChartDocument(std::move(document));
    Host.Driver.Pump();
    if (form->FrameCount() != Frames)
        State.SkipWithError("the window did not read every frame");
    return form;
}

// Deletes the selected frames, answering Yes, until the window has painted.
void DeleteSelectedFrames(TChartWindowHost& Host, TfmChart* Form) {
    Host.Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.SetModalResult(mrYes); });
    Form->btn_deleteClick(nullptr);
    Host.Driver.Pump();
}

void BM_FrameMemory(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    const std::string file = DocumentFile(frames, points);
    const std::string saved = file + ".saved.xml";
    TChartWindowHost host;
    const auto load = [&] { return LoadWindow(host, host.MdiFrame, file, frames, state); };
    for (auto _ : state) {
        state.counters["before_MB"] = ResidentMegabytes();
        const long long heapBefore = HeapInUse();
        TfmChart* form = load();
        state.counters["loaded_MB"] = ResidentMegabytes();
        state.counters["frame_B"] = static_cast<double>(HeapInUse() - heapBefore) / frames;

        form->SaveChartDocument(saved);
        state.counters["saved_MB"] = ResidentMegabytes();

        form->ChartListBox1->SelectAll();
        const auto start = clock_type::now();
        DeleteSelectedFrames(host, form);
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

enum TDeletedFrames { dfOldestHalf, dfEveryOther };

void BM_DeleteOldestFrames(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const auto deleted = static_cast<TDeletedFrames>(state.range(1));
    state.SetLabel(deleted == dfOldestHalf ? "half" : "every other");
    const std::string file = DocumentFile(frames, 4);
    TChartWindowHost host;
    for (auto _ : state) {
        auto* main = NewForm<TForm>(Application);
        main->SetFormStyle(fsMDIForm);
        main->SetBounds(0, 0, 1280, 800);
        main->Show();
        TfmChart* form = LoadWindow(host, main, file, frames, state);
        LoadWindow(host, main, file, frames, state);
        for (int i = 0; i < frames; ++i)
            if (deleted == dfOldestHalf ? i < frames / 2 : i % 2 == 0)
                form->ChartListBox1->SetSelected(i, true);

        const double cpu = ProcessorSeconds();
        const auto start = clock_type::now();
        DeleteSelectedFrames(host, form);
        state.SetIterationTime(ProcessorSeconds() - cpu);
        state.counters["delete_s"] = std::chrono::duration<double>(clock_type::now() - start).count();
        if (form->FrameCount() != frames - frames / 2)
            state.SkipWithError("the window did not delete the frames");
        state.counters["deleted_MB"] = ResidentMegabytes();

        const double exitCpu = ProcessorSeconds();
        main->Free();
        host.Driver.Pump();
        state.counters["exit_cpu_s"] = ProcessorSeconds() - exitCpu;
    }
}

BENCHMARK(BM_DeleteOldestFrames)
    ->Args({100000, dfOldestHalf})
    ->Args({100000, dfEveryOther})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
