// What a programmer meets with many series, columns or rows, at 10 000, 30 000 and 100 000:
// - freeing the chart's series one at a time from the front, with a series list box showing the chart
//   (arg 1) and without one (arg 0), the yardstick the box's cost is held to;
// - freeing every other series in one FreeSeries, with and without the box;
// - End and Ctrl+End in a string grid of that many columns and rows, and SetCol and SetRow to the last;
// - a loop over the columns of the chart's data grid asking ColCount() at each step, reading only, and
//   writing one value of each column's series in place.
// Each step grows with its data: ten times the data should cost about ten times the time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotLisB.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "platform/backend/InputCodes.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"

namespace {

using namespace plat;
using namespace chart;
using TClock = std::chrono::steady_clock;

// A frame as the chart window makes one: titled, a few points, hearing only its partners.
class TFrame : public TLineSeries {
public:
    explicit TFrame(TComponent* AOwner) : TLineSeries(AOwner) { SetHearsOnlyPartners(true); }
};

void Sizes(benchmark::internal::Benchmark* B) {
    for (int n : {10000, 30000, 100000})
        B->Arg(n);
}

void SizesWithAndWithoutBox(benchmark::internal::Benchmark* B) {
    for (int n : {10000, 30000, 100000})
        for (int box : {0, 1})
            B->Args({n, box});
}

double Seconds(TClock::time_point Start) {
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

// Times Free on a chart of that many titled frames, under a series list box when arg 1 asks for one.
void TimeFreeing(benchmark::State& State, const std::function<void(TChart*)>& Free) {
    TTestDriver driver;
    const int count = static_cast<int>(State.range(0));
    for (auto _ : State) {
        TForm* form = NewForm<TForm>(Application);
        form->SetBounds(0, 0, 640, 480);
        auto* chart = new TChart(form);
        chart->SetParent(form);
        chart->SetBounds(300, 10, 320, 300);
        if (State.range(1)) {
            auto* list = new TChartListBox(form);
            list->SetParent(form);
            list->SetBounds(10, 10, 284, 200);
            list->SetChart(chart);
        }
        form->Show();
        driver.Pump();
        for (int i = 0; i < count; ++i) {
            auto* s = new TFrame(form);
            s->SetTitle("Frame " + std::to_string(i + 1));
            s->AddXY(0, 1);
            chart->AddSeries(s);
        }
        const auto start = TClock::now();
        Free(chart);
        State.SetIterationTime(Seconds(start));
        delete form;
        driver.Pump();
    }
}

void BM_FreeSeriesFromTheFront(benchmark::State& State) {
    TimeFreeing(State, [](TChart* Chart) {
        while (Chart->SeriesCount() > 0)
            delete Chart->SeriesAt(0);
    });
}

void BM_FreeSeriesEveryOther(benchmark::State& State) {
    TimeFreeing(State, [](TChart* Chart) {
        std::vector<TChartSeries*> doomed;
        for (int i = 0; i < Chart->SeriesCount(); i += 2)
            doomed.push_back(Chart->SeriesAt(i));
        Chart->FreeSeries(doomed);
    });
}

// A string grid of Cells columns and as many rows, shown at its first cell.
struct TBigGrid {
    TForm* Form;
    TStringGrid* Grid;
    explicit TBigGrid(TTestDriver& Driver, int Cells) {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(0, 0, 640, 480);
        Grid = new TStringGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(10, 10, 600, 400);
        Grid->SetColCount(Cells);
        Grid->SetRowCount(Cells);
        Form->Show();
        Grid->SetFocus();
        Driver.Pump();
    }
    ~TBigGrid() { delete Form; }
};

// Times Step from the first cell, which must end at the last one.
void TimeGoingToTheEnd(benchmark::State& State, const std::function<void(TTestDriver&, TStringGrid*)>& Step) {
    TTestDriver driver;
    TBigGrid big(driver, static_cast<int>(State.range(0)));
    TStringGrid* grid = big.Grid;
    for (auto _ : State) {
        grid->SetCol(1);
        grid->SetRow(1);
        const auto start = TClock::now();
        Step(driver, grid);
        State.SetIterationTime(Seconds(start));
        if (grid->Col() != grid->ColCount() - 1 || grid->Row() != grid->RowCount() - 1)
            State.SkipWithError("the step did not reach the last cell");
    }
}

void BM_GridEndAndCtrlEnd(benchmark::State& State) {
    TimeGoingToTheEnd(State, [](TTestDriver& Driver, TStringGrid*) {
        Driver.PressKey(VK_END);
        Driver.PressKey(VK_END, modControl);
    });
}

void BM_GridSetColAndSetRow(benchmark::State& State) {
    TimeGoingToTheEnd(State, [](TTestDriver&, TStringGrid* Grid) {
        Grid->SetCol(Grid->ColCount() - 1);
        Grid->SetRow(Grid->RowCount() - 1);
    });
}

// A chart of that many frames of two points, hidden, under its data grid; Loop runs over the grid.
void TimeChartGridLoop(benchmark::State& State, const std::function<int(TChartGrid*)>& Loop) {
    TTestDriver driver;
    const int count = static_cast<int>(State.range(0));
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(0, 0, 640, 480);
    auto* chart = new TChart(form);
    chart->SetVisible(false);
    chart->SetParent(form);
    auto* grid = new TChartGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 600, 400);
    grid->SetChart(chart);
    for (int i = 0; i < count; ++i) {
        auto* s = new TFrame(form);
        s->SetTitle("Frame " + std::to_string(i + 1));
        s->AddXY(0, i);
        s->AddXY(1, i);
        chart->AddSeries(s);
    }
    form->Show();
    driver.Pump();
    for (auto _ : State) {
        const auto start = TClock::now();
        const int found = Loop(grid);
        State.SetIterationTime(Seconds(start));
        benchmark::DoNotOptimize(found);
    }
    delete form;
    driver.Pump();
}

void BM_ChartGridColumnLoop(benchmark::State& State) {
    TimeChartGridLoop(State, [](TChartGrid* Grid) {
        int found = 0;
        for (int c = 0; c < Grid->ColCount(); ++c)
            found += Grid->ColumnSeries(c) != nullptr;
        for (int r = 0; r < Grid->RowCount(); ++r)
            found += r;
        return found;
    });
}

void BM_ChartGridWriteLoop(benchmark::State& State) {
    TimeChartGridLoop(State, [](TChartGrid* Grid) {
        int written = 0;
        for (int c = 0; c < Grid->ColCount(); ++c) {
            TChartValueList* list = nullptr;
            if (Grid->ColumnSeries(c, &list)) {
                list->Value()[0] = c;
                list->SetModified(true);
                ++written;
            }
        }
        return written;
    });
}

} // namespace

BENCHMARK(BM_FreeSeriesFromTheFront)
    ->Apply(SizesWithAndWithoutBox)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeSeriesEveryOther)
    ->Apply(SizesWithAndWithoutBox)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridEndAndCtrlEnd)->Apply(Sizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSetColAndSetRow)
    ->Apply(Sizes)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartGridColumnLoop)
    ->Apply(Sizes)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartGridWriteLoop)->Apply(Sizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
