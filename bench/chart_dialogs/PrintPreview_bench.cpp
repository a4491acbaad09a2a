// The print preview of a chart window holding three frames of 4096 points, opened as its Print Preview
// does (every option on: the chart drawn as a bitmap, dragged as an image). BM_OpenPreview times the
// opening up to the dialog's first paint against creating and painting an empty form of the same size, in
// the same iteration ("ratio" is ours over the empty form's; goal: within 10). BM_MarginDrag drags the
// chart's left margin across the sheet of a 1920 x 1080 preview, repainting the sheet at every move
// ("frames_per_s"; goal: at least 60).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "analysis/ChartDocument.h"
#include "analysis/UnitChart.h"
#include "chart/PlotTools.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/gfx/Printer.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/StandardClasses.h"
#include "ui/controls/ControlsClasses.h"
#include "ui/drawing/DrawingClasses.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/toolbars/ToolbarsClasses.h"

namespace {

using namespace plat;
using clock_type = std::chrono::steady_clock;

constexpr int kFrames = 3;
constexpr int kPoints = 4096;

double Milliseconds(clock_type::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// No print queue: the sheet takes the PDF file entry's page.
class TNoQueues : public TPrintSpooler {
public:
    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = -1;
        return {};
    }
    void Submit(const TPrintJob&) override {}
};

TChartDocument Document() {
    TChartDocument doc;
    doc.XAxis = {"Pixel", "0"};
    doc.YAxis = {"Counts", "0"};
    doc.ReferenceMax = TfmChart::NoReferenceMax;
    for (int f = 0; f < kFrames; ++f) {
        TChartDocumentFrame frame;
        frame.Title = "FRAME " + std::to_string(f + 1);
        frame.Color = 0x0000FF + f * 0x204060;
        for (int i = 0; i < kPoints; ++i) {
            const double v = 1200 + 900 * std::sin(i * 0.01 + f) + 40 * std::sin(i * 0.7 * (f + 1));
            frame.X.push_back(i);
            frame.Y.push_back(v);
            frame.MaxYValue = std::max(frame.MaxYValue, v);
        }
        doc.Frames.push_back(std::move(frame));
    }
    return doc;
}

// A chart window on the headless display, as the program makes it, holding the frames.
struct TWindowSetup {
    TTestDriver Driver;
    TForm* About = nullptr;
    TForm* MdiFrame = nullptr;
    TfmChart* Form = nullptr;
    std::unique_ptr<TPrinter> SavedPrinter;

    TWindowSetup() {
        RegisterStandardClasses();
        ui::RegisterControlsClasses();
        ui::RegisterDrawingClasses();
        ui::RegisterToolbarsClasses();
        chart::RegisterChartToolClasses();
        chart::RegisterChartDialogClasses();
        SavedPrinter = SetPrinter(std::make_unique<TPrinter>(std::make_unique<TNoQueues>()));
        About = NewForm<TForm>(Application);
        About->SetName("fmAbout");
        (new ui::TKvxAppStyler(About))->SetName("KvxAppStyler1");
        MdiFrame = NewForm<TForm>(Application);
        MdiFrame->SetFormStyle(fsMDIForm);
        MdiFrame->SetBounds(0, 0, 1280, 800);
        MdiFrame->Show();
        Form = NewForm<TfmChart>(MdiFrame);
        Form->SetBounds(0, 0, 1200, 700);
        Form->LoadChartDocument(Document());
        Driver.Pump();
        Driver.Render(Form);
    }
    ~TWindowSetup() {
        delete Form;
        delete MdiFrame;
        delete About;
        SetPrinter(std::move(SavedPrinter));
    }

    // Opens the window's Print Preview; Look runs once the dialog shows, then it closes.
    void InPreview(const std::function<void(chart::TChartPreview&)>& Look) {
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Look(static_cast<chart::TChartPreview&>(form));
            form.SetModalResult(mrOk);
        });
        Form->btn_printpreviewClick(nullptr);
        Driver.Pump();
    }
};

TWindowSetup& Setup() {
    static TWindowSetup setup;
    return setup;
}

void BM_OpenPreview(benchmark::State& state) {
    TWindowSetup& s = Setup();
    double ours = 0, empty = 0;
    int width = 0, height = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        s.InPreview([&](chart::TChartPreview& dialog) {
            benchmark::DoNotOptimize(s.Driver.Render(&dialog));
            ours += Milliseconds(clock_type::now() - start);
            width = dialog.Width();
            height = dialog.Height();
        });

        start = clock_type::now();
        {
            TForm* form = NewForm<TForm>(Application);
            form->SetBounds(0, 0, width, height);
            form->Show();
            benchmark::DoNotOptimize(s.Driver.Render(form));
            empty += Milliseconds(clock_type::now() - start);
            delete form;
        }
        s.Driver.Pump();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["preview_ms"] = ours / n;
    state.counters["empty_form_ms"] = empty / n;
    state.counters["ratio"] = ours / empty;
}

void BM_MarginDrag(benchmark::State& state) {
    TWindowSetup& s = Setup();
    double seconds = 0;
    int64_t frames = 0;
    s.InPreview([&](chart::TChartPreview& dialog) {
        dialog.SetBounds(0, 0, 1920, 1080);
        s.Driver.Pump();
        chart::TPlotPreviewPanel* sheet = dialog.PlotPreviewPanel1;
        s.Driver.Render(sheet);
        const TRect c = sheet->PreviewChartRect();
        const TRect p = sheet->PaperRect();
        const int y = (c.Top + c.Bottom) / 2;
        s.Driver.Press(TTestDriver::ScreenPoint(sheet, TPoint(c.Left, y)));
        int x = c.Left;
        int step = 3;
        for (auto _ : state) {
            // Back and forth between the sheet's left edge and the middle of the chart.
            if (x + step <= p.Left + 2 || x + step >= (c.Left + c.Right) / 2)
                step = -step;
            x += step;
            const auto start = clock_type::now();
            s.Driver.MoveTo(TTestDriver::ScreenPoint(sheet, TPoint(x, y)));
            benchmark::DoNotOptimize(s.Driver.Render(sheet));
            seconds += std::chrono::duration<double>(clock_type::now() - start).count();
            ++frames;
        }
        s.Driver.Release(TTestDriver::ScreenPoint(sheet, TPoint(x, y)));
        if (!sheet->DragImage())
            state.SkipWithError("the chart window's preview drags the chart as an image");
    });
    state.counters["frames_per_s"] = seconds > 0 ? frames / seconds : 0;
}

BENCHMARK(BM_OpenPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarginDrag)->Unit(benchmark::kMillisecond);

} // namespace
