// Shared by the chart repaint benchmarks: a 1920x1080 chart without a window, camera-like frame data,
// and the timing of each repaint next to one run of its lower bound, so that both see the same load on
// the machine. The counter "ratio" is chart time over bound time (goal: within 3), "bound_us" the bound.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "chart/PlotEngine.h"

namespace chartbench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPoints = 4096;

class TBenchChart : public chart::TCustomAxisPanel {
public:
    using chart::TCustomAxisPanel::TCustomAxisPanel;
    bool IsFaceHidden(int Depth) override { return View3D() && chart::TCustomAxisPanel::IsFaceHidden(Depth); }
};

// A camera frame: a slow baseline, noise and two peaks; Seed shifts it for the other series, each
// Spread higher than the one before.
inline double FrameValue(int i, int Seed, double Spread = 150) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(Seed) * 40503u;
    h ^= h >> 15;
    const double noise = (h % 1000) / 1000.0 - 0.5;
    const double a = (i - 1300.0 - Seed * 40) / 70.0, b = (i - 2900.0 + Seed * 25) / 30.0;
    return 500 + Seed * Spread + 200 * std::sin(i * 0.004 + Seed) + 60 * noise + 2500 * std::exp(-a * a) +
           1500 * std::exp(-b * b);
}

// Times Repaint() and Bound() alternately; the iteration time is the repaint's.
template <class R, class B> void RunAgainstBound(benchmark::State& state, R Repaint, B Bound) {
    using clock = std::chrono::steady_clock;
    double chartSeconds = 0, boundSeconds = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        Repaint();
        const auto t1 = clock::now();
        Bound();
        const auto t2 = clock::now();
        const double chart = std::chrono::duration<double>(t1 - t0).count();
        chartSeconds += chart;
        boundSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(chart);
    }
    state.counters["bound_us"] = boundSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = boundSeconds > 0 ? chartSeconds / boundSeconds : 0;
}

} // namespace chartbench
