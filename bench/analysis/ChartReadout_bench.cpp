// The chart window's nearest-point readout over many frames of 4 096 points: one pointer move over the
// chart, from the mouse message to the painted window, with the readout on the first frame. "Move" is
// what the user gets; "WholeDraw" paints the same window from nothing after each move, the cost every
// move had when it redrew every frame. Goal: a move costs at most 50 ms at 1 000 frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/UnitChart.h"
#include "bench/analysis/ChartWindowHost.h"
#include "chart/Chart.h"
#include "chart/PlotLisB.h"
#include "chart/Series.h"

namespace {

using namespace plat;

constexpr int kPoints = 4096;

struct TReadoutWindow {
    TChartWindowHost& Host;
    TfmChart* Form = nullptr;
    chart::TChartSeries* Frame = nullptr;

    TReadoutWindow(TChartWindowHost& AHost, int Frames) : Host(AHost) {
        Form = NewForm<TfmChart>(Host.MdiFrame);
        Form->SetBounds(0, 0, 1200, 700);
        for (int f = 0; f < Frames; ++f) {
            std::vector<double> x(kPoints), y(kPoints);
            for (int i = 0; i < kPoints; ++i) {
                x[i] = i;
                y[i] = 2000 + 1500 * std::sin(i * 0.004 + f * 0.01) + (i * 7 + f * 13) % 100;
            }
            Form->NewFrame("FRAME " + std::to_string(f + 1))->AppendXY(std::move(x), std::move(y));
        }
        Host.Driver.Pump();
        Form->ChartListBox1->SetItemIndex(0);
        Form->ChartListBox1->SetSelected(0, true);
        Form->mi_nearestselectClick(nullptr);
        Frame = Form->ChartTool2->Series();
        Host.Driver.Pump();
    }
    ~TReadoutWindow() { Form->Free(); }
    TReadoutWindow(const TReadoutWindow&) = delete;
    TReadoutWindow& operator=(const TReadoutWindow&) = delete;

    // The pointer a few pixels beside point Index of the selected frame; the window paints.
    void MoveNear(int Index) {
        Host.Driver.MoveTo(TTestDriver::ScreenPoint(
            Form->Chart1, TPoint(Frame->ScreenX(Index) + 2, Frame->ScreenY(Index) - 3)));
        Host.Driver.Pump();
    }
};

TChartWindowHost& Host() {
    static TChartWindowHost host;
    return host;
}

void Moves(benchmark::State& State, bool WholeDraw) {
    TReadoutWindow window(Host(), static_cast<int>(State.range(0)));
    int index = 100;
    window.MoveNear(index);
    for (auto _ : State) {
        index = (index + 37) % (kPoints - 200) + 100;
        if (WholeDraw)
            window.Form->Chart1->Invalidate();
        window.MoveNear(index);
    }
    State.counters["frames"] = static_cast<double>(State.range(0));
}

void BM_ReadoutMove(benchmark::State& State) {
    Moves(State, false);
}

void BM_ReadoutMoveWholeDraw(benchmark::State& State) {
    Moves(State, true);
}

BENCHMARK(BM_ReadoutMove)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadoutMoveWholeDraw)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
