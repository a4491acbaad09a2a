// Full repaints of a 1920x1080 bar chart of 20 series x 500 bars against the least any drawing of the
// same bars must cost: clearing the same bitmap and filling the same rectangles with a plain span fill.
// Each repaint is timed next to one run of that bound; the counter "ratio" is chart time over bound
// time (goal: within 3), "bound_us" the bound itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart/PlotEngine.h"
#include "chart/SeriesBar.h"
#include "platform/gfx/Bitmap.h"

namespace {

using namespace chart;
using plat::TBitmap;
using plat::TRect;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSeries = 20;
constexpr int kBars = 500;

class TBenchChart : public TCustomAxisPanel {
public:
    using TCustomAxisPanel::TCustomAxisPanel;
    bool IsFaceHidden(int Depth) override { return View3D() && TCustomAxisPanel::IsFaceHidden(Depth); }
};

double BarValue(int i, int Seed) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(Seed) * 40503u;
    h ^= h >> 15;
    return 100 + 50 * std::sin(i * 0.02 + Seed) + (h % 100);
}

// The least work: every pixel cleared, then each rectangle filled span by span.
void DrawBound(TBitmap& Target, const std::vector<TRect>& Rects, const std::vector<uint32_t>& Colours) {
    uint32_t* pixels = Target.Surface().Pixels();
    const int stride = Target.Surface().StridePixels();
    const int w = Target.Width(), h = Target.Height();
    for (int y = 0; y < h; ++y)
        std::fill_n(pixels + static_cast<size_t>(y) * stride, w, 0xFFFFFFFFu);
    for (size_t k = 0; k < Rects.size(); ++k) {
        const TRect& r = Rects[k];
        const int left = std::max(0, r.Left), right = std::min(w, r.Right);
        for (int y = std::max(0, r.Top); y < std::min(h, r.Bottom); ++y)
            std::fill(pixels + static_cast<size_t>(y) * stride + left,
                      pixels + static_cast<size_t>(y) * stride + right, Colours[k]);
    }
}

void BM_RepaintBars20x500(benchmark::State& state) {
    const auto multi = static_cast<TMultiBar>(state.range(0));
    TBitmap target(kWidth, kHeight);
    auto chart = std::make_unique<TBenchChart>(nullptr);
    chart->SetBounds(0, 0, kWidth, kHeight);
    chart->SetView3D(false);
    chart->SetColor(plat::clWhite);
    chart->DrawCanvas()->SetBuffered(false);
    std::vector<TBarSeries*> series;
    for (int k = 0; k < kSeries; ++k) {
        auto* s = new TBarSeries(nullptr);
        chart->AddSeries(s);
        s->Marks()->SetVisible(false);
        s->SetMultiBar(multi);
        s->SuspendUpdates();
        for (int i = 0; i < kBars; ++i)
            s->AddXY(i, BarValue(i, k));
        s->ResumeUpdates();
        series.push_back(s);
    }
    auto repaint = [&] { chart->DrawToCanvas(target.Canvas(), TRect(0, 0, kWidth, kHeight)); };
    repaint();
    std::vector<TRect> rects;
    std::vector<uint32_t> colours;
    for (TBarSeries* s : series)
        for (int i = 0; i < s->Count(); ++i) {
            const TRect b = s->CalcBarBounds(i);
            rects.emplace_back(std::min(b.Left, b.Right), std::min(b.Top, b.Bottom),
                               std::max(b.Left, b.Right), std::max(b.Top, b.Bottom));
            colours.push_back(0xFF000000u | static_cast<uint32_t>(s->SeriesColor()));
        }
    using clock = std::chrono::steady_clock;
    double chartSeconds = 0, boundSeconds = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        repaint();
        const auto t1 = clock::now();
        DrawBound(target, rects, colours);
        const auto t2 = clock::now();
        const double spent = std::chrono::duration<double>(t1 - t0).count();
        chartSeconds += spent;
        boundSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(spent);
    }
    // The chart's own frame without bars (panel, axes, grid, legend), for telling the costs apart.
    for (TBarSeries* s : series)
        s->SetActive(false);
    const auto f0 = clock::now();
    constexpr int kFrames = 20;
    for (int k = 0; k < kFrames; ++k)
        repaint();
    state.counters["frame_us"] = std::chrono::duration<double>(clock::now() - f0).count() * 1e6 / kFrames;
    state.counters["bar_px"] = series.front()->BarSize();
    state.counters["bound_us"] = boundSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = boundSeconds > 0 ? chartSeconds / boundSeconds : 0;
}
// Side by side (the default) and stacked.
BENCHMARK(BM_RepaintBars20x500)->Arg(mbSide)->Arg(mbStacked)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
