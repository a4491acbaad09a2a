// A readout move over a chart of 1 000 fast lines of 4 096 points whose legend is shown, fast lines in
// it: one pointer move, from the mouse message to the painted window, with the nearest-point tool and a
// readout box on the first line. Arg 1 keeps the picture beneath the tools, so that a move draws only
// the tools; arg 0 draws the whole chart at each move. The pie case adds a pie of the frames, a slice for
// each frame's mean, to the same chart.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "ChartBenchUtil.h"
#include "chart/Chart.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "chart/SeriesPie.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace {

using namespace plat;
using namespace chart;

constexpr int kLines = 1000;

struct TLegendReadoutChart {
    TTestDriver& Driver;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TFastLineSeries* First = nullptr;

    TLegendReadoutChart(TTestDriver& ADriver, bool Keep, bool Pie = false) : Driver(ADriver) {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(0, 0, 1200, 700);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetAlign(alClient);
        Chart->SetView3D(false);
        Chart->Legend()->SetVisible(true);
        std::vector<double> means;
        for (int s = 0; s < kLines; ++s) {
            auto* line = new TFastLineSeries(Form);
            std::vector<double> x(chartbench::kPoints), y(chartbench::kPoints);
            double sum = 0;
            for (int i = 0; i < chartbench::kPoints; ++i) {
                x[i] = i;
                y[i] = chartbench::FrameValue(i, s % 50, 20);
                sum += y[i];
            }
            means.push_back(sum / chartbench::kPoints);
            line->AppendXY(std::move(x), std::move(y));
            Chart->AddSeries(line);
            if (s == 0)
                First = line;
        }
        if (Pie) {
            auto* pie = new TPieSeries(Form);
            // A thousand slices leave no room for their marks.
            pie->Marks()->SetVisible(false);
            for (double mean : means)
                pie->Add(mean);
            Chart->AddSeries(pie);
        }
        auto* nearest = new TNearestTool(Form);
        nearest->SetSeries(First);
        nearest->SetParentChart(Chart);
        auto* box = new TAnnotationTool(Form);
        box->Shape()->SetTransparent(true);
        box->SetParentChart(Chart);
        nearest->OnChange = [nearest, box, this](TObject*) {
            const int p = nearest->Point();
            box->SetText(p < 0 ? std::string()
                               : std::to_string(static_cast<int>(First->YValues()->Items(p))));
            box->Shape()->SetLeft(nearest->MousePoint().X);
            box->Shape()->SetTop(nearest->MousePoint().Y - 20);
        };
        Chart->SetKeepPictureBeneathTools(Keep);
        Form->Show();
        Driver.Pump();
    }
    ~TLegendReadoutChart() { Form->Free(); }
    TLegendReadoutChart(const TLegendReadoutChart&) = delete;
    TLegendReadoutChart& operator=(const TLegendReadoutChart&) = delete;

    // The pointer a few pixels beside point Index of the first line; the window paints.
    void MoveNear(int Index) {
        Driver.MoveTo(
            TTestDriver::ScreenPoint(Chart, TPoint(First->ScreenX(Index) + 2, First->ScreenY(Index) - 3)));
        Driver.Pump();
    }
};

TTestDriver& Driver() {
    static TTestDriver driver;
    return driver;
}

// Moves the readout along the first line at each iteration; counts the whole draws per move.
void MoveTheReadout(benchmark::State& State, TLegendReadoutChart& Chart) {
    int index = 100;
    Chart.MoveNear(index);
    int wholeDraws = 0;
    Chart.Chart->OnBeforeDrawChart = [&](TObject*) { ++wholeDraws; };
    for (auto _ : State) {
        index = (index + 37) % (chartbench::kPoints - 200) + 100;
        Chart.MoveNear(index);
    }
    State.counters["whole_draws_per_move"] =
        static_cast<double>(wholeDraws) / static_cast<double>(State.iterations());
}

void BM_ReadoutMoveWithFastLinesInTheLegend(benchmark::State& State) {
    TLegendReadoutChart chart(Driver(), State.range(0) != 0);
    MoveTheReadout(State, chart);
}

void BM_ReadoutMoveWithAPieOfTheFrames(benchmark::State& State) {
    TLegendReadoutChart chart(Driver(), State.range(0) != 0, true);
    MoveTheReadout(State, chart);
}

BENCHMARK(BM_ReadoutMoveWithFastLinesInTheLegend)
    ->ArgName("keep")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ReadoutMoveWithAPieOfTheFrames)
    ->ArgName("keep")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
