// The chart editor opened on a chart of a line, a bar and a pie series with two tools, as its component
// opens it. BM_OpenEditor times the opening up to the editor's first paint against creating and painting
// an empty form of the same size, in the same iteration ("ratio"; goal: within 20, as pages are made only
// when first shown). BM_SwitchTabs opens the editor and clicks through every tab once, each painted,
// against the same empty form ("ratio" of the whole round over the empty form's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "chart/Chart.h"
#include "chart/PlotTools.h"
#include "chart/PlotToolsCursor.h"
#include "chart/Series.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesPie.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotEditCha.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"

namespace {

using namespace plat;
using clock_type = std::chrono::steady_clock;

double Milliseconds(clock_type::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct TEditorSetup {
    TTestDriver Driver;
    std::string Dir;
    TForm* Host = nullptr;
    chart::TChart* Chart = nullptr;
    chart::TChartEditor* Editor = nullptr;

    TEditorSetup() {
        // The editor's remembered size goes to a settings folder of its own.
        char tmpl[] = "/tmp/lumetra-editor-bench-XXXXXX";
        if (mkdtemp(tmpl) != nullptr) {
            Dir = tmpl;
            setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
        }
        RegisterStandardClasses();
        chart::RegisterChartToolClasses();
        chart::RegisterChartDialogClasses();
        Host = NewForm<TForm>(Application);
        Host->SetBounds(0, 0, 640, 480);
        Chart = new chart::TChart(Host);
        Chart->SetName("Chart1");
        Chart->SetParent(Host);
        Chart->SetAlign(alClient);
        AddSeries(new chart::TLineSeries(Host));
        AddSeries(new chart::TBarSeries(Host));
        AddSeries(new chart::TPieSeries(Host));
        Chart->Tools()->Add(new chart::TAnnotationTool(Host));
        Chart->Tools()->Add(new chart::TCursorTool(Host));
        Editor = new chart::TChartEditor(Host);
        Editor->SetChart(Chart);
        Host->Show();
        Driver.Pump();
        Driver.Render(Host);
    }
    ~TEditorSetup() {
        delete Host;
        if (!Dir.empty())
            std::filesystem::remove_all(Dir);
    }
    void AddSeries(chart::TChartSeries* Series) {
        for (int i = 0; i < 20; ++i)
            Series->Add(10 + (i * 7) % 13, "P" + std::to_string(i));
        Chart->AddSeries(Series);
    }

    // Opens the editor; Look runs once it shows, then it closes.
    void InEditor(const std::function<void(chart::TChartEditForm&)>& Look) {
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Look(static_cast<chart::TChartEditForm&>(form));
            form.SetModalResult(mrCancel);
        });
        Editor->Execute();
        Driver.Pump();
    }

    double EmptyForm(int Width, int Height) {
        const auto start = clock_type::now();
        TForm* form = NewForm<TForm>(Application);
        form->SetBounds(0, 0, Width, Height);
        form->Show();
        benchmark::DoNotOptimize(Driver.Render(form));
        const double ms = Milliseconds(clock_type::now() - start);
        delete form;
        Driver.Pump();
        return ms;
    }
};

TEditorSetup& Setup() {
    static TEditorSetup setup;
    return setup;
}

void ClickTab(TTestDriver& Driver, TPageControl* Pages, TTabSheet* Tab) {
    Driver.Click(Pages, Pages->TabRect(Tab->TabIndex()).CenterPoint());
    benchmark::DoNotOptimize(Driver.Render(Pages));
}

void BM_OpenEditor(benchmark::State& state) {
    TEditorSetup& s = Setup();
    double ours = 0, empty = 0;
    for (auto _ : state) {
        int width = 0, height = 0;
        const auto start = clock_type::now();
        s.InEditor([&](chart::TChartEditForm& editor) {
            benchmark::DoNotOptimize(s.Driver.Render(&editor));
            ours += Milliseconds(clock_type::now() - start);
            width = editor.Width();
            height = editor.Height();
        });
        empty += s.EmptyForm(width, height);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["editor_ms"] = ours / n;
    state.counters["empty_form_ms"] = empty / n;
    state.counters["ratio"] = ours / empty;
}

void BM_SwitchTabs(benchmark::State& state) {
    TEditorSetup& s = Setup();
    double ours = 0, empty = 0;
    int tabs = 0;
    for (auto _ : state) {
        int width = 0, height = 0;
        s.InEditor([&](chart::TChartEditForm& editor) {
            s.Driver.Render(&editor);
            tabs = 0;
            const auto start = clock_type::now();
            for (int i = 1; i < editor.SubPage->PageCount(); ++i, ++tabs)
                ClickTab(s.Driver, editor.SubPage, editor.SubPage->Pages(i));
            for (int i = 1; i < editor.MainPage->PageCount(); ++i, ++tabs)
                if (editor.MainPage->Pages(i)->TabVisible())
                    ClickTab(s.Driver, editor.MainPage, editor.MainPage->Pages(i));
            ours += Milliseconds(clock_type::now() - start);
            width = editor.Width();
            height = editor.Height();
        });
        empty += s.EmptyForm(width, height);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tabs"] = tabs;
    state.counters["all_tabs_ms"] = ours / n;
    state.counters["empty_form_ms"] = empty / n;
    state.counters["ratio"] = ours / empty;
}

BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchTabs)->Unit(benchmark::kMillisecond);

} // namespace
