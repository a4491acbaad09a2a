// Chart documents of many frames taken through the commands of a chart window, as the user gives them,
// on the headless display.
//
// BM_ManyFrames: 1 000, 10 000 and 100 000 frames of 4 points loaded as Load Chart does, then every
// frame selected, deleted, loaded again, and the window closed. "peak_MB" is how far the process's peak
// resident memory rose over the load, "kB_per_frame" that rise per frame, "kept_kB_per_frame" what the
// window still holds per frame once loaded, and "<phase>_growth" the time of this size over the time of
// the size ten times smaller. Goals: each growth at most 12; 100 000 frames load in at most 20 s; a frame
// costs at most 16 kB beyond its points.
//
// BM_Commands: the same documents (and 100 and 1 000 frames of 4 096 points) through the import
// dialog (listing the file, ticking every row, importing the ticked frames), Copy to new Chart, relative
// on and off, moving the pointer with the nearest-point readout on, and deleting the first half, every
// other row and all of the frames. BM_Reports: a report per frame into the result area, the frames each
// of a colour of its own. BM_FallingX: 100 and 1 000 frames of 4 096 points with X rising and with X
// falling, loaded and imported; goal: falling costs at most 1.5 times the CPU time of rising.
//
// Each phase prints a line: its wall and CPU time, how far the peak resident memory rose, the heap it
// kept, its growth (CPU time over that of ten times fewer frames: the machine's load moves wall clock
// more than CPU time), and its goals with the verdict. A phase that repeats a step per row stops once it
// has spent LUMETRA_SCALE_PHASE_BUDGET seconds (default 120) and prints the time the rest would take at
// its rate so far ("capped"): a lower bound where the step grows with the rows.
// LUMETRA_SCALE_MAX_FRAMES leaves out the sizes above it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "analysis/ChartDocument.h"
#include "analysis/UnitChart.h"
#include "analysis/UnitLoadSample.h"
#include "bench/analysis/ChartWindowHost.h"
#include "bench/analysis/FrameDocument.h"
#include "bench/analysis/HeapInUse.h"
#include "bench/app/ProcStatus.h"
#include "chart/Chart.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotLisB.h"
#include "chart/PlotTools.h"
#include "platform/ui/RichEdit.h"
#include "ui/controls/HTMLChkList.h"
#include "ui/controls/KvxFileNameEdit.h"
#include "ui/toolbars/KvxToolBarControl.h"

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

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(clock_type::duration d) {
    return std::chrono::duration<double>(d).count();
}

double PhaseBudget() {
    const char* budget = std::getenv("LUMETRA_SCALE_PHASE_BUDGET");
    return budget ? std::atof(budget) : 120;
}

bool LeftOut(benchmark::State& state, int Frames) {
    const char* max = std::getenv("LUMETRA_SCALE_MAX_FRAMES");
    if (!max || Frames <= std::atoi(max))
        return false;
    state.SkipWithError("left out by LUMETRA_SCALE_MAX_FRAMES");
    for (auto _ : state) {
    }
    return true;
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

    std::string WriteDocument(int Frames, int Points, bool FallingX = false) {
        const std::string file = Folder + "/frames-" + std::to_string(Frames) + "x" + std::to_string(Points) +
                                 (FallingX ? "-falling" : "") + ".xml";
        WriteChartDocument(lumetra::bench::FrameDocument(Frames, Points, FallingX), file);
        return file;
    }
    TfmChart* NewWindow() {
        TfmChart* form = NewForm<TfmChart>(MdiFrame);
        form->SetBounds(0, 0, 1200, 700);
        Driver.Pump();
        return form;
    }
};

TSetup& Setup() {
    static TSetup setup;
    return setup;
}

// ---- BM_ManyFrames ----

// The times of each phase per size, for the growth figures.
std::map<int, std::map<std::string, double>>& Times() {
    static std::map<int, std::map<std::string, double>> times;
    return times;
}

void BM_ManyFrames(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    if (LeftOut(state, frames))
        return;
    TSetup& s = Setup();
    const std::string file = s.WriteDocument(frames, kPoints);
    std::map<std::string, double>& times = Times()[frames];
    for (auto _ : state) {
        TfmChart* form = s.NewWindow();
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

// ---- Phases, their goals and their lines ----

struct TPhaseResult {
    double Wall = 0, Cpu = 0;
    double PeakMB = 0, HeapMB = 0;
    // Of a capped phase: the share done, and Wall and Cpu are then the times the whole would take.
    double Done = 1;
};

// What one size is: frames of so many points (BM_Commands) or so many reports (BM_Reports).
struct TSize {
    int Frames, Points;
    bool operator<(const TSize& o) const {
        return Points != o.Points ? Points < o.Points : Frames < o.Frames;
    }
};

std::map<TSize, std::map<std::string, TPhaseResult>>& Results() {
    static std::map<TSize, std::map<std::string, TPhaseResult>> results;
    return results;
}

// A phase's goal at one size: at most so many CPU seconds, and for copies so many kB a frame beyond
// its points (0: none).
struct TGoal {
    const char* Phase;
    TSize Size;
    double Seconds;
    double KilobytesPerFrame = 0;
};

constexpr TGoal kGoals[] = {
    {"import_list", {100000, 4}, 5},
    {"import_tick", {100000, 4}, 1},
    {"import", {100000, 4}, 10},
    {"delete_first_half", {100000, 4}, 5},
    {"delete_every_other", {100000, 4}, 5},
    {"delete_all", {100000, 4}, 5},
    {"copy", {100000, 4}, 8, 8},
    {"relative_on", {100000, 4}, 2},
    {"relative_off", {100000, 4}, 2},
    {"readout_move", {1000, 4096}, 0.050},
    {"reports", {10000, 4}, 15},
};
// Every phase whose work grows with the frames: ten times the frames, at most this many times the work.
constexpr double kMaxGrowth = 12;

void PrintHeader() {
    static bool printed = false;
    if (printed)
        return;
    printed = true;
    std::printf("\n%-19s %7s %5s %9s %9s %8s %8s %7s  %s\n", "phase", "frames", "pts", "wall_s", "cpu_s",
                "peak_MB", "heap_MB", "growth", "goals");
}

// Prints the phase's line and keeps its result for the sizes after it.
void Report(benchmark::State& state, TSize Size, const std::string& Phase, const TPhaseResult& r,
            const std::string& Extra = {}) {
    PrintHeader();
    Results()[Size][Phase] = r;
    std::string goals;
    auto verdict = [&](const std::string& What, bool Met) {
        goals += (goals.empty() ? "" : "; ") + What + (Met ? " ok" : " MISSED");
    };
    double growth = 0;
    if (auto smaller = Results().find({Size.Frames / 10, Size.Points}); smaller != Results().end()) {
        if (auto p = smaller->second.find(Phase); p != smaller->second.end() && p->second.Cpu > 0) {
            growth = r.Cpu / p->second.Cpu;
            char text[64];
            std::snprintf(text, sizeof text, "growth<=%.0f", kMaxGrowth);
            // A small phase's growth is mostly noise of the clock: judged only from 10 ms of CPU time.
            if (r.Cpu >= 0.010)
                verdict(text, growth <= kMaxGrowth);
        }
    }
    for (const TGoal& g : kGoals) {
        if (Phase != g.Phase || g.Size.Frames != Size.Frames || g.Size.Points != Size.Points)
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "cpu<=%gs", g.Seconds);
        verdict(text, r.Cpu <= g.Seconds);
    }
    std::printf("%-19s %7d %5d %9.3f %9.3f %8.1f %8.1f %7s  %s%s%s\n", Phase.c_str(), Size.Frames,
                Size.Points, r.Wall, r.Cpu, r.PeakMB, r.HeapMB,
                growth > 0 ? (std::to_string(growth).substr(0, 5) + (r.Done < 1 ? "+" : "")).c_str() : "-",
                goals.c_str(), Extra.empty() ? "" : "  ", Extra.c_str());
    std::fflush(stdout);
    state.counters[Phase + "_s"] = r.Cpu;
    if (growth > 0)
        state.counters[Phase + "_growth"] = growth;
}

// Measures a stretch of work: wall and CPU time, the rise of the peak resident memory, the heap kept.
class TMeter {
public:
    TMeter() { Start(); }
    void Start() {
        FRss = StatusKilobytes("VmRSS:");
        ResetPeakMemory();
        FHeap = HeapInUse();
        FCpu = CpuSeconds();
        FWall = clock_type::now();
    }
    TPhaseResult Stop(double Done = 1) const {
        TPhaseResult r;
        r.Wall = Seconds(clock_type::now() - FWall);
        r.Cpu = CpuSeconds() - FCpu;
        r.PeakMB = static_cast<double>(StatusKilobytes("VmHWM:") - FRss) / 1024;
        r.HeapMB = static_cast<double>(HeapInUse() - FHeap) / (1024 * 1024);
        if (Done > 0 && Done < 1) {
            r.Wall /= Done;
            r.Cpu /= Done;
            r.Done = Done;
        }
        return r;
    }

private:
    long FRss = 0;
    long long FHeap = 0;
    double FCpu = 0;
    clock_type::time_point FWall;
};

std::string CappedNote(int Done, int All) {
    return Done < All ? "capped: " + std::to_string(Done) + " of " + std::to_string(All) +
                            " done, times for all at the rate so far"
                      : std::string();
}

// Selects the rows for which Pick is true, the first of them current.
void SelectRows(TfmChart* Form, const std::function<bool(int)>& Pick) {
    chart::TChartListBox* list = Form->ChartListBox1;
    list->UnselectAll();
    int first = -1;
    for (int i = 0; i < list->Count(); ++i)
        if (Pick(i)) {
            list->SetSelected(i, true);
            if (first < 0)
                first = i;
        }
    list->SetItemIndex(first);
    if (first >= 0)
        list->SetSelected(first, true);
}

// Delete selected frames, answered Yes.
void DeleteSelected(TSetup& s, TfmChart* Form) {
    s.Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.SetModalResult(mrYes); });
    Form->btn_deleteClick(nullptr);
    s.Driver.Pump();
}

// ---- BM_Commands ----

void BM_Commands(benchmark::State& state) {
    const TSize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const int frames = size.Frames;
    if (LeftOut(state, frames))
        return;
    TSetup& s = Setup();
    const std::string file = s.WriteDocument(frames, size.Points);
    const double budget = PhaseBudget();
    auto check = [&](bool Holds, const char* What) {
        if (!Holds)
            state.SkipWithError(What);
        return Holds;
    };
    for (auto _ : state) {
        // The import dialog, into an empty window: the file listed as the last letter of its name is
        // typed, every row ticked, then Import.
        {
            TfmChart* form = s.NewWindow();
            TMeter importMeter;
            int ticked = 0;
            bool importClickMissed = false;
            s.Driver.AnswerNextModal([&](TCustomForm& dialog) {
                auto* sample = dynamic_cast<TfmImportSample*>(&dialog);
                if (!sample) {
                    dialog.SetModalResult(mrCancel);
                    return;
                }
                s.Driver.Pump();
                TMeter meter;
                sample->ed_fname->SetFileName(file);
                s.Driver.Pump();
                Report(state, size, "import_list", meter.Stop());
                ui::THTMLCheckList* list = sample->SampleCheckList;
                check(list->Items()->Count() == frames, "the dialog did not list every frame");
                meter.Start();
                const auto start = clock_type::now();
                for (; ticked < list->Items()->Count(); ++ticked) {
                    if (Seconds(clock_type::now() - start) > budget)
                        break;
                    list->SetState(ticked, ui::csChecked);
                }
                s.Driver.Pump();
                Report(state, size, "import_tick", meter.Stop(static_cast<double>(ticked) / frames),
                       CappedNote(ticked, frames));
                importMeter.Start();
                s.Driver.ClickButton(&dialog, "Import");
                // What the button gives, where its click did not reach it (told on the import's line).
                if (dialog.ModalResult() != mrOk) {
                    importClickMissed = true;
                    dialog.SetModalResult(mrOk);
                }
            });
            // Opened by a click on the window's button, as a user opens it: a call would leave the last
            // click the one on the previous opening's Import, and the click here, at the same place on the
            // same (shared) button and as soon on the driver's clock, would be its double click.
            s.Driver.Click(form->btn_loadfromfile);
            s.Driver.Pump();
            Report(state, size, "import", importMeter.Stop(),
                   std::string(ticked < frames ? "of the ticked rows" : "") +
                       (importClickMissed ? " (the click on Import did not reach the button)" : ""));
            check(form->FrameCount() == ticked, "the import did not bring every ticked frame");
            delete form;
            s.Driver.Pump();
        }

        TfmChart* form = s.NewWindow();
        TMeter meter;
        form->LoadChartDocument(file);
        s.Driver.Pump();
        Report(state, size, "load", meter.Stop());
        check(form->FrameCount() == frames, "the window did not load every frame");

        // Copy to new Chart of every frame; its bytes beyond the points are the window's own.
        form->ChartListBox1->UnselectAll();
        form->ChartListBox1->SelectAll();
        meter.Start();
        TfmChart* copy = s.NewWindow();
        copy->CopyFramesFrom(form);
        s.Driver.Pump();
        TPhaseResult copied = meter.Stop();
        const double pointsMB =
            static_cast<double>(frames) * size.Points * 2 * sizeof(double) / (1024 * 1024);
        char perFrame[96];
        std::snprintf(perFrame, sizeof perFrame, "heap %.2f kB a frame beyond its points",
                      (copied.HeapMB - pointsMB) * 1024 / frames);
        Report(state, size, "copy", copied, perFrame);
        state.counters["copy_kB_per_frame_beyond_points"] = (copied.HeapMB - pointsMB) * 1024 / frames;
        if (size.Frames == 100000 && size.Points == 4)
            std::printf("%-19s %s\n", "",
                        (copied.HeapMB - pointsMB) * 1024 / frames <= 8
                            ? "goal copy <=8 kB a frame beyond its points: ok"
                            : "goal copy <=8 kB a frame beyond its points: MISSED");
        check(copy->FrameCount() == frames, "the copy did not take every frame");
        delete copy;
        s.Driver.Pump();

        for (const bool on : {true, false}) {
            meter.Start();
            form->btn_relative->SetDown(on);
            form->btn_relativeClick(nullptr);
            s.Driver.Pump();
            Report(state, size, on ? "relative_on" : "relative_off", meter.Stop());
            check(form->RelativeMode() == on, "relative mode did not follow its button");
        }

        // The nearest-point readout on the first frame, the pointer moving along the plot.
        SelectRows(form, [](int i) { return i == 0; });
        form->mi_nearestselectClick(nullptr);
        s.Driver.Pump();
        chart::TChart* chart = form->Chart1;
        const int moves = 10;
        chart::TChartAxis* bottom = chart->BottomAxis();
        chart::TChartAxis* vertical = chart->LeftAxis();
        const int left = bottom->ValueToPixel(bottom->Minimum()),
                  right = bottom->ValueToPixel(bottom->Maximum());
        const int middle = vertical->ValueToPixel((vertical->Minimum() + vertical->Maximum()) / 2);
        meter.Start();
        for (int m = 0; m < moves; ++m)
            s.Driver.MoveTo(TTestDriver::ScreenPoint(
                chart, TPoint(left + (right - left) * (m + 1) / (moves + 2), middle + (m % 2) * 7)));
        s.Driver.Pump();
        TPhaseResult move = meter.Stop();
        move.Wall /= moves;
        move.Cpu /= moves;
        Report(state, size, "readout_move", move, "a move, the mean of " + std::to_string(moves));
        check(!form->ChartTool3->Text().empty(), "the readout showed nothing");
        form->mi_nearestnoneClick(nullptr);

        // Delete selected frames: the first half, every other row, all.
        const std::pair<const char*, std::function<bool(int)>> deletions[] = {
            {"delete_first_half", [&](int i) { return i < frames / 2; }},
            {"delete_every_other", [](int i) { return i % 2 == 0; }},
            {"delete_all", [](int) { return true; }},
        };
        bool first = true;
        for (const auto& [phase, pick] : deletions) {
            if (!first) {
                form->LoadChartDocument(file);
                s.Driver.Pump();
            }
            first = false;
            SelectRows(form, pick);
            const int going = static_cast<int>(form->SelectedFrames().size());
            meter.Start();
            DeleteSelected(s, form);
            Report(state, size, phase, meter.Stop());
            check(form->FrameCount() == frames - going, "Delete left selected frames");
        }

        meter.Start();
        delete form;
        s.Driver.Pump();
        Report(state, size, "close", meter.Stop());
    }
    std::filesystem::remove(file);
}

BENCHMARK(BM_Commands)
    ->Args({1000, 4})
    ->Args({10000, 4})
    ->Args({100000, 4})
    ->Args({100, 4096})
    ->Args({1000, 4096})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// ---- BM_FallingX ----

// The same frames with X rising and with X falling, loaded as Load Chart does and imported as the import
// command does: each frame's points go into the frame in the order of X either way. Two rounds, the
// second in the other order of directions, and each phase's faster one counts: the first phase of a run
// pays for the memory the process grows into, whichever direction it has.
void BM_FallingX(benchmark::State& state) {
    const TSize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    if (LeftOut(state, size.Frames))
        return;
    TSetup& s = Setup();
    const std::string files[2] = {s.WriteDocument(size.Frames, size.Points, false),
                                  s.WriteDocument(size.Frames, size.Points, true)};
    std::map<std::string, TPhaseResult> best;
    auto keep = [&](const std::string& Phase, const TPhaseResult& r) {
        if (!best.count(Phase) || r.Cpu < best[Phase].Cpu)
            best[Phase] = r;
    };
    for (auto _ : state) {
        for (const bool firstFalling : {false, true}) {
            for (const bool falling : {firstFalling, !firstFalling}) {
                const std::string& file = files[falling ? 1 : 0];
                const std::string direction = falling ? "_falling" : "_rising";
                TfmChart* form = s.NewWindow();
                TMeter meter;
                form->LoadChartDocument(file);
                s.Driver.Pump();
                keep("load" + direction, meter.Stop());
                if (form->FrameCount() != size.Frames || form->Frame(0)->XValues()->First() != 0)
                    state.SkipWithError("the window did not load every frame in the order of X");
                delete form;
                s.Driver.Pump();

                form = s.NewWindow();
                std::vector<int> positions(static_cast<size_t>(size.Frames));
                for (int i = 0; i < size.Frames; ++i)
                    positions[static_cast<size_t>(i)] = i;
                const TChartDocumentFrameReader reader(file);
                meter.Start();
                form->ImportFrames(reader, positions);
                s.Driver.Pump();
                keep("import" + direction, meter.Stop());
                if (form->FrameCount() != size.Frames)
                    state.SkipWithError("the import did not bring every frame");
                delete form;
                s.Driver.Pump();
            }
        }
    }
    for (const char* phase : {"load", "import"}) {
        const std::string rising = std::string(phase) + "_rising", falling = std::string(phase) + "_falling";
        const double ratio = best[falling].Cpu / best[rising].Cpu;
        char text[96];
        std::snprintf(text, sizeof text, "falling/rising %.2f; goal <=1.5: %s", ratio,
                      ratio <= 1.5 ? "ok" : "MISSED");
        Report(state, size, rising, best[rising]);
        Report(state, size, falling, best[falling], text);
        state.counters[std::string(phase) + "_falling_over_rising"] = ratio;
    }
    for (const std::string& file : files)
        std::filesystem::remove(file);
}

BENCHMARK(BM_FallingX)->Args({100, 4096})->Args({1000, 4096})->Iterations(1)->Unit(benchmark::kSecond);

// ---- BM_Reports ----

// A report per frame (Standard Deviation, the frame current), into the result area; each frame has a
// colour of its own, which the report's title takes.
void BM_Reports(benchmark::State& state) {
    const int reports = static_cast<int>(state.range(0));
    if (LeftOut(state, reports))
        return;
    TSetup& s = Setup();
    const std::string file = s.WriteDocument(reports, kPoints);
    for (auto _ : state) {
        TfmChart* form = s.NewWindow();
        form->LoadChartDocument(file);
        s.Driver.Pump();
        chart::TChartListBox* list = form->ChartListBox1;
        TMeter meter;
        const auto start = clock_type::now();
        int done = 0;
        for (; done < reports && Seconds(clock_type::now() - start) <= PhaseBudget(); ++done) {
            list->UnselectAll();
            list->SetItemIndex(done);
            list->SetSelected(done, true);
            form->btn_stddeviationClick(nullptr);
        }
        s.Driver.Pump();
        Report(state, {reports, kPoints}, "reports", meter.Stop(static_cast<double>(done) / reports),
               CappedNote(done, reports) + (done < reports ? "; " : "") +
                   std::to_string(form->re_result->Lines()->Count()) + " lines");
        if (form->re_result->Lines()->Count() < reports)
            state.SkipWithError("not every report reached the result area");
        delete form;
        s.Driver.Pump();
    }
    std::filesystem::remove(file);
}

BENCHMARK(BM_Reports)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
