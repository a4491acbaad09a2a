// The program's start on a real X display (run it under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24"),
// up to the main window painted with the live window open, next to a bare Xlib client that opens the
// display, maps one window and draws one rectangle. Timed two ways:
// - in this process, from the window system's start, start after start: the program's own start-up
//   code with its libraries loaded and its caches warm. Counters: "ratio" is start-up over the bare
//   client, "xlib_us" the bare client itself, "rss_mb" the resident memory with the live window
//   acquiring from the simulated camera (goal: at most 40).
// - as processes, each start a fresh process from its launch (loading its libraries, cold caches, fresh
//   memory): the program's start (startup_probe) against the bare client's (bare_xlib_probe). Counters:
//   "ratio", "program_ms", "xlib_ms"; beside them "floor_ms", the start of a client that draws its own
//   window picture and one line of text with the program's libraries (text_floor_probe), and
//   "ratio_to_floor", the program's start over that.
// The goal for the ratio is 3.
// - as processes against a program on a common toolkit: the program's start against a GTK 3 window with a
//   menu bar, a label and a drawing area that ends after its first draw (gtk_yardstick_probe, built only
//   where the GTK 3 development files are installed; skipped otherwise). Counters: "ratio" (goal: at
//   most 0.45), "program_ms", "gtk_ms".
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "ProcStatus.h"
#include "StartUpClock.h"
#include "StartUpSequence.h"
#include "app/CameraDefs.h"
#include "app/LumetraProgram.h"
#include "app/UnitLineSensor.h"
#include "app/UnitMain.h"
#include "platform/rtl/MainThread.h"
#include "platform/ui/Application.h"
#include "ui/toolbars/KvxToolBarControl.h"

// Xlib's names clash with ours; the bare client lives in a file of its own.
void BareXlibClient();
bool KeepDisplayOpen();

extern "C" char** environ;

namespace {

using namespace plat;
using clock_type = std::chrono::steady_clock;

double Seconds(clock_type::time_point a, clock_type::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void EndProgram() {
    DoneApplication();
    fmMain = nullptr;
    while (CheckSynchronize(0)) {
    }
}

void BM_StartUpToFirstPaintWithTheLiveWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !KeepDisplayOpen()) {
        state.SkipWithError("needs an X display (run it under xvfb-run)");
        return;
    }
    static TCameraLibrary library;
    if (!library.Loaded() && !library.LoadFrom(LUMCAM_LIBRARY_DIR)) {
        state.SkipWithError(library.ErrorMessage().c_str());
        return;
    }
    TfmLineSensor::SetDefaultCameraLibrary(&library);
    RegisterLumetraClasses();
    double program = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        StartWithLiveWindow();
        const auto t1 = clock_type::now();
        state.PauseTiming();
        EndProgram();
        const auto t2 = clock_type::now();
        BareXlibClient();
        const auto t3 = clock_type::now();
        state.ResumeTiming();
        program += Seconds(t0, t1);
        bare += Seconds(t2, t3);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["xlib_us"] = bare * 1e6 / n;
    state.counters["ratio"] = bare > 0 ? program / bare : 0;

    // Memory once the live window acquires: the first camera opened and started, two seconds of frames.
    StartWithLiveWindow();
    fmLineSensor->btn_enumClick(nullptr);
    fmLineSensor->btn_start->SetDown(true);
    fmLineSensor->btn_startClick(nullptr);
    const auto until = clock_type::now() + std::chrono::seconds(2);
    while (clock_type::now() < until) {
        Settle();
        CheckSynchronize(5);
    }
    state.counters["rss_mb"] = static_cast<double>(ProcStatusValue("/proc/self/status", "VmRSS:")) / 1024.0;
    EndProgram();
}
BENCHMARK(BM_StartUpToFirstPaintWithTheLiveWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// Starts the probe and returns the seconds from its launch to the time it reports (negative on failure).
double SecondsToReport(const char* probe) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    std::string fd = std::to_string(pipeEnds[1]);
    char* args[] = {const_cast<char*>(probe), fd.data(), nullptr};
    const int64_t launched = MonotonicNanoseconds();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, probe, nullptr, nullptr, args, environ) == 0;
    close(pipeEnds[1]);
    int64_t reported = 0;
    const bool read_whole = spawned && read(pipeEnds[0], &reported, sizeof reported) == sizeof reported;
    close(pipeEnds[0]);
    int status = 0;
    if (spawned)
        waitpid(pid, &status, 0);
    if (!read_whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(reported - launched) * 1e-9;
}

void BM_StartUpAsProcesses(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !KeepDisplayOpen()) {
        state.SkipWithError("needs an X display (run it under xvfb-run)");
        return;
    }
    double program = 0, bare = 0, floor = 0;
    for (auto _ : state) {
        const double p = SecondsToReport(STARTUP_PROBE);
        const double b = SecondsToReport(BARE_XLIB_PROBE);
        const double f = SecondsToReport(TEXT_FLOOR_PROBE);
        if (p < 0 || b < 0 || f < 0) {
            state.SkipWithError("a probe did not start or report");
            return;
        }
        program += p;
        bare += b;
        floor += f;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program * 1e3 / n;
    state.counters["xlib_ms"] = bare * 1e3 / n;
    state.counters["floor_ms"] = floor * 1e3 / n;
    state.counters["ratio"] = bare > 0 ? program / bare : 0;
    state.counters["ratio_to_floor"] = floor > 0 ? program / floor : 0;
}
BENCHMARK(BM_StartUpAsProcesses)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_StartUpAgainstGtk3(benchmark::State& state) {
#ifdef GTK_YARDSTICK_PROBE
    if (!std::getenv("DISPLAY") || !KeepDisplayOpen()) {
        state.SkipWithError("needs an X display (run it under xvfb-run)");
        return;
    }
    double program = 0, gtk = 0;
    for (auto _ : state) {
        const double p = SecondsToReport(STARTUP_PROBE);
        const double g = SecondsToReport(GTK_YARDSTICK_PROBE);
        if (p < 0 || g < 0) {
            state.SkipWithError("a probe did not start or report");
            return;
        }
        program += p;
        gtk += g;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program * 1e3 / n;
    state.counters["gtk_ms"] = gtk * 1e3 / n;
    state.counters["ratio"] = gtk > 0 ? program / gtk : 0;
#else
    state.SkipWithError("skipped: the GTK 3 yardstick was not built (no GTK 3 development files)");
#endif
}
BENCHMARK(BM_StartUpAgainstGtk3)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
