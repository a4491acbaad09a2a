/*
 * Checks the fast line painter pixel for pixel against a plain walk. Canvas makes two identical
 * surfaces, Reference draws a path on one, TPixelLine draws it on the other, and whole 32-bit
 * pixels are compared, top byte included. The first test varies raster operation, dash style, clip
 * and region over one fixed path, and the second sends a long pseudo-random curve through a solid
 * pen. Two smaller tests cover skipping along a dash pattern and filling a run without touching
 * the top byte.
 */
#include "platform/gfx/PixelLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gfx/Region.h"

namespace plat {
namespace {

constexpr int kLineW = 40, kLineH = 30;

// Every pixel gets its own top byte so a write that loses it shows.
std::vector<uint32_t> Canvas() {
    std::vector<uint32_t> px(kLineW * kLineH);
    // The top byte steps by 37 modulo the prime 251, so it repeats only after 251 pixels, more
    // than six rows. Pixel 7 gets 259 % 251 = 8. The remainder below 0xFFFFFF cannot spill into
    // that byte.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] =
            (static_cast<uint32_t>(i * 37 % 251) << 24) | static_cast<uint32_t>(i * 2654435761u % 0xFFFFFF);
    return px;
}

// Clip excludes its right and bottom edges. OpaqueGaps paints the gaps between dashes in a second
// colour instead of leaving the surface as it was.
struct TLineCase {
    const char* Name;
    int Rop;
    uint32_t Style;
    bool OpaqueGaps;
    TRect Clip;
    bool UseRegion;
};

// The plain pixel-by-pixel walk every faster path must match exactly.
void Reference(std::vector<uint32_t>& px, const TLineCase& c, const TRegion& region,
               const std::vector<TPoint>& pts, const std::vector<int>& dashes) {
    // One dash state serves the whole path, so the pattern runs on across corners instead of
    // starting again at each point.
    TDashState dash(&dashes);
    const uint32_t pen = ColorToPixel(0x123456), gap = ColorToPixel(0xA0B0C0);
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        WalkLine(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, [&](int x, int y) {
            // The phase moves before the tests on gap, clip and region, so pixels that are not
            // painted still use up their part of the pattern. Stepping later would shift the
            // dashes after a clipped stretch.
            bool on = dash.Next();
            if (!on && !c.OpaqueGaps)
                return;
            if (x < c.Clip.Left || x >= c.Clip.Right || y < c.Clip.Top || y >= c.Clip.Bottom)
                return;
            if (c.UseRegion && !region.Contains(x, y))
                return;
            uint32_t& p = px[static_cast<size_t>(y) * kLineW + x];
            uint32_t col = on ? pen : gap;
            // A copy pen replaces the low three bytes and keeps the top one. The other operations
            // combine the whole pixel.
            p = c.Rop == R2_COPYPEN ? (col | (p & 0xFF000000)) : ApplyRop2(c.Rop, col, p);
        });
}

TEST(PixelLineTest, MatchesPixelWalkForStraightDiagonalAndClippedLines) {
    const TLineCase cases[] = {
        {"solid copy", R2_COPYPEN, PS_SOLID, false, TRect(0, 0, kLineW, kLineH), false},
        {"solid copy clipped", R2_COPYPEN, PS_SOLID, false, TRect(7, 3, 20, 25), false},
        {"dot copy", R2_COPYPEN, PS_DOT, false, TRect(0, 0, kLineW, kLineH), false},
        // Patterns shorter, longer and not a multiple of the lanes a dotted row is painted with.
        {"alternate copy", R2_COPYPEN, PS_ALTERNATE, false, TRect(0, 0, kLineW, kLineH), false},
        {"dash copy", R2_COPYPEN, PS_DASH, false, TRect(0, 0, kLineW, kLineH), false},
        {"dashdot copy clipped", R2_COPYPEN, PS_DASHDOT, false, TRect(7, 3, 20, 25), false},
        {"dashdotdot opaque", R2_COPYPEN, PS_DASHDOTDOT, true, TRect(0, 0, kLineW, kLineH), false},
        {"dash xor", R2_XORPEN, PS_DASH, false, TRect(0, 0, kLineW, kLineH), false},
        {"alternate notxor opaque", R2_NOTXORPEN, PS_ALTERNATE, true, TRect(0, 0, kLineW, kLineH), false},
        {"dot clipped", R2_COPYPEN, PS_DOT, false, TRect(5, 4, 31, 22), false},
        {"dashdot clipped xor", R2_XORPEN, PS_DASHDOT, true, TRect(7, 3, 20, 25), false},
        {"dot region", R2_COPYPEN, PS_DOT, true, TRect(0, 0, kLineW, kLineH), true},
        {"solid region xor", R2_XORPEN, PS_SOLID, false, TRect(0, 0, kLineW, kLineH), true},
    };
    // Horizontal and vertical runs both ways, diagonals, a lone point, lines wholly off the surface
    // (whose length still moves the dash phase) and lines crossing its edges.
    const std::vector<TPoint> path = {{2, 2},   {35, 2},  {35, 27},  {3, 27},   {3, 5},   {3, 5},   {30, 20},
                                      {30, 6},  {-50, 6}, {-50, 80}, {-60, 80}, {12, 1},  {12, 29}, {39, 29},
                                      {39, -5}, {0, 14},  {60, 14},  {25, 16},  {25, 16}, {26, 40}};
    TRegion region = TRegion::FromEllipse(TRect(4, 3, 36, 27));
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> dashes = CosmeticDashes(c.Style);
        std::vector<uint32_t> expected = Canvas(), actual = Canvas();
        Reference(expected, c, region, path, dashes);
        TPixelLine::TTarget target;
        target.Pixels = actual.data();
        target.StridePixels = kLineW;
        target.Clip = c.Clip;
        target.Region = c.UseRegion ? &region : nullptr;
        TPixelLine line(target, 0x123456, c.Rop, &dashes, 0xA0B0C0, c.OpaqueGaps);
        line.Polyline(path.data(), static_cast<int>(path.size()));
        for (int y = 0; y < kLineH; ++y)
            for (int x = 0; x < kLineW; ++x)
                ASSERT_EQ(actual[y * kLineW + x], expected[y * kLineW + x]) << "at " << x << "," << y;
    }
}

// A live curve: thousands of steps of a few pixels in every direction, some crossing the clip's edges.
TEST(PixelLineTest, CurveOfShortStepsMatchesPixelWalk) {
    std::vector<TPoint> path;
    uint32_t h = 12345;
    int x = 20, y = 15;
    for (int i = 0; i < 2000; ++i) {
        // The fixed seed and wrapping 32-bit arithmetic give the same curve on every run, so a
        // failure can be repeated.
        h = h * 1103515245u + 12345u;
        // A step is -4 to 4 across and -6 to 6 down. The clamps keep x within -3 to 42 and y
        // within -3 to 32, at most three pixels off the surface.
        x = std::clamp(x + static_cast<int>((h >> 8) % 9) - 4, -3, kLineW + 2);
        y = std::clamp(y + static_cast<int>((h >> 16) % 13) - 6, -3, kLineH + 2);
        path.emplace_back(x, y);
    }
    const TRegion none;
    for (const TRect& clip : {TRect(0, 0, kLineW, kLineH), TRect(6, 4, 33, 21)}) {
        const TLineCase c{"solid copy", R2_COPYPEN, PS_SOLID, false, clip, false};
        const std::vector<int> solid;
        std::vector<uint32_t> expected = Canvas(), actual = Canvas();
        Reference(expected, c, none, path, solid);
        TPixelLine::TTarget target;
        target.Pixels = actual.data();
        target.StridePixels = kLineW;
        target.Clip = clip;
        TPixelLine line(target, 0x123456, R2_COPYPEN, &solid, 0xA0B0C0, false);
        line.Polyline(path.data(), static_cast<int>(path.size()));
        ASSERT_EQ(actual, expected) << "clip " << clip.Left << "," << clip.Top;
    }
}

TEST(PixelLineTest, DashSkipMatchesSteppingIncludingZeroRunsAndLongDistances) {
    const std::vector<std::vector<int>> patterns = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {0, 2, 5}, {1, 1}};
    for (const auto& pattern : patterns) {
        for (int64_t n : {0, 1, 2, 5, 17, 24, 25, 1000, 1000003}) {
            TDashState stepped(&pattern), skipped(&pattern);
            // With {18, 6} and n = 25 both states have moved 26 steps, which is one period of 24
            // and two pixels into the first run.
            stepped.Next(); // start mid-run
            skipped.Skip(1);
            for (int64_t i = 0; i < n; ++i)
                stepped.Next();
            skipped.Skip(n);
            // The longest period here is 24, so 40 further steps compare more than a full cycle.
            for (int i = 0; i < 40; ++i)
                ASSERT_EQ(stepped.Next(), skipped.Next()) << "pattern size " << pattern.size() << " n " << n;
        }
    }
}

TEST(PixelLineTest, FillKeepAlphaSetsColourAndKeepsTopByteAtEveryLength) {
    for (size_t n = 0; n <= 11; ++n) {
        std::vector<uint32_t> px = Canvas();
        const std::vector<uint32_t> before = px;
        // Starting at pixel 1 leaves pixel 0 as a guard in front. The longest fill ends at pixel
        // 11, so 12 and 13 still guard the far end.
        FillKeepAlpha(px.data() + 1, n, 0x00ABCDEF);
        for (size_t i = 0; i < 14; ++i) {
            uint32_t want = i >= 1 && i < 1 + n ? (0x00ABCDEF | (before[i] & 0xFF000000)) : before[i];
            ASSERT_EQ(px[i], want) << "n " << n << " i " << i;
        }
    }
}

} // namespace
} // namespace plat
