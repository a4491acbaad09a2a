// Full repaints of a 1920x1080 area chart of 20 series x 4096 points against the least any drawing of
// the same areas must cost: clearing the same bitmap and filling the same polygons (one per segment,
// from the top line down to the origin) with a plain scanline span fill. Each repaint is timed next to
// one run of that bound, so both see the same load; the counter "ratio" is chart time over bound time
// (goal: within 3), "bound_us" the bound itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ChartBenchUtil.h"
#include "chart/PlotEngine.h"
#include "chart/SeriesArea.h"
#include "platform/gfx/Bitmap.h"

namespace {

using namespace chart;
using plat::TBitmap;
using plat::TPoint;

using namespace chartbench;

constexpr int kSeries = 20;

using TQuad = std::array<TPoint, 4>;

// The least work: every pixel cleared, then each polygon filled span by span.
class TBound {
public:
    explicit TBound(TBitmap& Target) : FTarget(Target) {}

    void Draw(const std::vector<std::vector<TQuad>>& Areas, const std::vector<uint32_t>& Colours) {
        uint32_t* pixels = FTarget.Surface().Pixels();
        const int stride = FTarget.Surface().StridePixels();
        const int w = FTarget.Width(), h = FTarget.Height();
        for (int y = 0; y < h; ++y)
            std::fill_n(pixels + static_cast<size_t>(y) * stride, w, 0xFFFFFFFF);
        for (size_t s = 0; s < Areas.size(); ++s)
            for (const TQuad& q : Areas[s])
                Fill(pixels, stride, w, h, q, Colours[s]);
    }

private:
    static void Fill(uint32_t* Pixels, int Stride, int W, int H, const TQuad& Q, uint32_t Colour) {
        int top = Q[0].Y, bottom = Q[0].Y;
        for (const TPoint& p : Q) {
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, H);
        for (int y = top; y < bottom; ++y) {
            int left = W, right = -1;
            for (int e = 0; e < 4; ++e) {
                const TPoint& a = Q[e];
                const TPoint& b = Q[(e + 1) % 4];
                if ((y < a.Y) == (y < b.Y))
                    continue;
                const int x = a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
            left = std::max(left, 0);
            right = std::min(right + 1, W);
            if (left < right)
                std::fill(Pixels + static_cast<size_t>(y) * Stride + left,
                          Pixels + static_cast<size_t>(y) * Stride + right, Colour);
        }
    }

    TBitmap& FTarget;
};

struct TBenchSetup {
    TBitmap Target{kWidth, kHeight};
    std::unique_ptr<TBenchChart> Chart;
    std::vector<TAreaSeries*> Series;

    explicit TBenchSetup(TCustomSeriesStack Stacked) {
        Chart = std::make_unique<TBenchChart>(nullptr);
        Chart->SetBounds(0, 0, kWidth, kHeight);
        Chart->SetView3D(false);
        Chart->SetColor(plat::clWhite);
        Chart->DrawCanvas()->SetBuffered(false);
        for (int k = 0; k < kSeries; ++k) {
            auto* s = new TAreaSeries(nullptr);
            Chart->AddSeries(s);
            // Only the fill, as the bound draws it: segment outlines 0.5 pixel apart would hide it.
            s->AreaLinesPen()->SetVisible(false);
            s->LinePen()->SetVisible(false);
            s->SuspendUpdates();
            for (int i = 0; i < kPoints; ++i)
                s->AddXY(i, FrameValue(i, k, 20));
            s->ResumeUpdates();
            Series.push_back(s);
        }
        Series.front()->SetStacked(Stacked);
    }
    void Repaint() { Chart->DrawToCanvas(Target.Canvas(), plat::TRect(0, 0, kWidth, kHeight)); }
    // The polygons of every series as the last draw placed them.
    std::vector<std::vector<TQuad>> Areas() const {
        std::vector<std::vector<TQuad>> areas;
        for (TAreaSeries* s : Series) {
            std::vector<TQuad> quads;
            for (int i = 1; i < s->Count(); ++i) {
                const TPoint a(s->ScreenX(i - 1), s->ScreenY(i - 1)), b(s->ScreenX(i), s->ScreenY(i));
                quads.push_back(
                    {TPoint(a.X, s->OriginPosition(i - 1)), a, b, TPoint(b.X, s->OriginPosition(i))});
            }
            areas.push_back(std::move(quads));
        }
        return areas;
    }
};

void RunAgainstBound(benchmark::State& state, TBenchSetup& setup) {
    setup.Repaint();
    const auto areas = setup.Areas();
    std::vector<uint32_t> colours;
    for (TAreaSeries* s : setup.Series)
        colours.push_back(0xFF000000u | static_cast<uint32_t>(s->SeriesColor()));
    TBound bound(setup.Target);
    chartbench::RunAgainstBound(
        state, [&] { setup.Repaint(); }, [&] { bound.Draw(areas, colours); });
}

// Twenty overlapping areas, each filled down to the axis.
void BM_RepaintArea20x4096(benchmark::State& state) {
    TBenchSetup setup(cssNone);
    RunAgainstBound(state, setup);
}
BENCHMARK(BM_RepaintArea20x4096)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same twenty stacked, each on the one below.
void BM_RepaintStackedArea20x4096(benchmark::State& state) {
    TBenchSetup setup(cssStack);
    RunAgainstBound(state, setup);
}
BENCHMARK(BM_RepaintStackedArea20x4096)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
