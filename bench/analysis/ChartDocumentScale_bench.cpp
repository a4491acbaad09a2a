// Chart documents of many small frames (4 points each): 1 000, 10 000 and 100 000 frames loaded into a
// chart window as Load Chart does, then every frame selected, deleted, loaded again, and the window
// closed. Each phase is timed once per size; "peak_MB" is how far the process's peak resident memory
// rose over the load, "kB_per_frame" that rise per frame, "kept_kB_per_frame" what the window still holds
// per frame once loaded, and "<phase>_growth" the time of this size over
// the time of the size ten times smaller.
//
// Goals: every phase grows in proportion to the frames (each growth at most 12 for ten times the
// frames); 100 000 frames load in at most 20 s in the release build; a frame costs at most 16 kB beyond
// its points. LUMETRA_SCALE_MAX_FRAMES leaves out the sizes above it (to measure a build that has not
// got there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "analysis/ChartDocument.h"
#include "analysis/UnitChart.h"
#include "bench/analysis/ChartWindowHost.h"
#include "bench/app/ProcStatus.h"
#include "chart/PlotLisB.h"

namespace {

using namespace plat;
using clock_type = std::chrono::steady_clock;

constexpr int kPoints = 4;

// A figure of this process's status in kB ("VmHWM:", "VmRSS:").
long StatusKilobytes(const std::string& Key) {
    return ProcStatusValue("/proc/self/status", Key);
}

// Lets the peak resident memory start again from the present one.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

TChartDocument Document(int Frames) {
    TChartDocument doc;
    doc.XAxis = {"Pixel", "0"};
    doc.YAxis = {"Counts", "0"};
    doc.ReferenceMax = TfmChart::NoReferenceMax;
    for (int f = 0; f < Frames; ++f) {
        TChartDocumentFrame frame;
        frame.Title = "FRAME " + std::to_string(f + 1);
        frame.Color = 0x0000FF + f * 0x010203;
        for (int i = 0; i < kPoints; ++i) {
            frame.X.push_back(i);
            frame.Y.push_back(100 + (f * 7 + i * 13) % 50);
        }
        frame.MaxYValue = 149;
        doc.Frames.push_back(std::move(frame));
    }
    return doc;
}

struct TSetup : TChartWindowHost {
    std::string Folder;

    TSetup() {
        // Of this process: runs side by side (under a profiler and without) keep their files.
        Folder = (std::filesystem::temp_directory_path() /
                  ("lumetra-chart-document-scale-bench-" + std::to_string(getpid())))
                     .string();
        std::filesystem::create_directories(Folder);
    }
    ~TSetup() { std::filesystem::remove_all(Folder); }
};

TSetup& Setup() {
    static TSetup setup;
    return setup;
}

double Seconds(clock_type::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The times of each phase per size, for the growth figures.
std::map<int, std::map<std::string, double>>& Times() {
    static std::map<int, std::map<std::string, double>> times;
    return times;
}

void BM_ManyFrames(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    if (const char* max = std::getenv("LUMETRA_SCALE_MAX_FRAMES"); max && frames > std::atoi(max)) {
        state.SkipWithError("left out by LUMETRA_SCALE_MAX_FRAMES");
        for (auto _ : state) {
        }
        return;
    }
    TSetup& s = Setup();
    const std::string file = s.Folder + "/frames-" + std::to_string(frames) + ".xml";
    WriteChartDocument(Document(frames), file);
    std::map<std::string, double>& times = Times()[frames];
    for (auto _ : state) {
        TfmChart* form = NewForm<TfmChart>(s.MdiFrame);
        form->SetBounds(0, 0, 1200, 700);
        s.Driver.Pump();
        auto timed = [&](const std::string& Phase, auto&& Work) {
            const auto start = clock_type::now();
            Work();
            times[Phase] = Seconds(clock_type::now() - start);
        };

        const long rssBefore = StatusKilobytes("VmRSS:");
        ResetPeakMemory();
        timed("load", [&] {
            form->LoadChartDocument(file);
            s.Driver.Pump();
        });
        const long peak = StatusKilobytes("VmHWM:") - rssBefore;
        const long kept = StatusKilobytes("VmRSS:") - rssBefore;
        if (form->FrameCount() != frames)
            state.SkipWithError("the window did not load every frame");
        state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
        state.counters["kB_per_frame"] = static_cast<double>(peak) / frames;
        state.counters["kept_kB_per_frame"] = static_cast<double>(kept) / frames;

        // Selecting all is short: the fastest of a few, as a single run mostly measures the machine.
        double fastest = 1e9;
        for (int run = 0; run < 5; ++run) {
            form->ChartListBox1->UnselectAll();
            timed("select_all", [&] {
                form->ChartListBox1->SelectAll();
                benchmark::DoNotOptimize(form->SelectedFrames().size());
            });
            fastest = std::min(fastest, times["select_all"]);
        }
        times["select_all"] = fastest;
        timed("delete", [&] {
            form->ChartListBox1->SetAskDelete(false);
            form->ChartListBox1->RemoveSelectedSeries();
            s.Driver.Pump();
        });
        if (form->FrameCount() != 0)
            state.SkipWithError("the window kept frames after deleting them all");
        form->LoadChartDocument(file);
        timed("close", [&] {
            delete form;
            s.Driver.Pump();
        });
    }
    for (const auto& [phase, seconds] : times) {
        state.counters[phase + "_s"] = seconds;
        if (auto smaller = Times().find(frames / 10);
            smaller != Times().end() && smaller->second.count(phase))
            state.counters[phase + "_growth"] = seconds / smaller->second[phase];
    }
    std::filesystem::remove(file);
}

BENCHMARK(BM_ManyFrames)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
