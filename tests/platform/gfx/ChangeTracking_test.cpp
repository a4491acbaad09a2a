// A window's picture keeps track of what changed since it was last shown, so that showing it compares
// and sends only those parts, and a fill that repeats the last frame's paints only where that frame drew
// over it. Both must be invisible: frames of varied drawing, shown through the comparison, must leave the
// display's copy equal to the picture, and the picture equal to one drawn without any of this.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/gfx/AAGraphics.h"
#include "platform/gfx/ChangeMap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/PixelDiff.h"
#include "platform/gfx/PixelLine.h"
#include "platform/gfx/Surface.h"

namespace plat {
namespace {

constexpr int kW = 420, kH = 300;

// What one frame draws: a chart-like repaint whose parts change from frame to frame as a live picture's do.
struct TFrame {
    bool Back = true;       // the whole picture filled first
    TColor BackColor = clWhite;
    int GridStep = 23;      // dotted grid lines
    int GridShift = 0;
    bool Labels = true;
    std::vector<TPoint> Curve;
    bool XorBox = false;    // a raster operation that depends on what lies beneath
    bool RegionClip = false;
    bool Rotated = false;   // text drawn through the vector renderer, over the grid before it is drawn
    bool SmallFill = true;  // a fill too small to be worked out in parts
    bool BackTwice = false; // the back filled again late in the frame, in parts of the picture
    bool Dot = false;       // a pixel set on its own
    bool Upwards = false;   // grid lines drawn the other way round
};

void Draw(TDeviceContext& dc, const TFrame& f) {
    dc.SelectClipRgn(nullptr);
    if (f.Back) {
        dc.SelectPen(GetStockPen(NULL_PEN));
        dc.SelectBrush(CreateSolidBrush(f.BackColor));
        dc.Rectangle(0, 0, kW + 1, kH + 1);
    }
    if (f.Rotated) {
        TLogFont lf;
        lf.Height = -14;
        lf.Escapement = 900;
        dc.SelectFont(CreateFontIndirect(lf));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(190, 200, "Counts");
        // Anti-aliased drawing goes through the renderer as well.
        TAAGraphics g(&dc);
        TAASolidBrush brush(0xFF20A040u);
        g.FillEllipse(&brush, 140.5f, 60.5f, 50, 30);
    }
    if (f.RegionClip) {
        TRegion clip(TRect(100, 50, 300, 250));
        clip.Combine(TRegion(clip), TRegion(TRect(150, 100, 250, 200)), RGN_DIFF);
        dc.SelectClipRgn(&clip);
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(CreatePen(PS_DOT, 1, RGB(128, 128, 128)));
    const auto line = [&](int x0, int y0, int x1, int y1) {
        dc.MoveToEx(f.Upwards ? x1 : x0, f.Upwards ? y1 : y0, nullptr);
        dc.LineTo(f.Upwards ? x0 : x1, f.Upwards ? y0 : y1);
    };
    // Ticks, some in the clip region's hole.
    for (int x = 110 + f.GridShift; x < 290; x += f.GridStep)
        line(x, 120, x, 131);
    for (int x = 30 + f.GridShift; x < kW; x += f.GridStep)
        line(x, 10, x, kH - 20);
    // The other direction in a colour of its own: what a crossing pixel holds depends on which came last.
    dc.SelectPen(CreatePen(PS_DOT, 1, RGB(60, 140, 200)));
    for (int y = 15 + f.GridShift; y < kH - 20; y += f.GridStep)
        line(30, y, kW - 5, y);
    // Text over a grid row, then a line on that row over the text (an underlined note): what an earlier
    // line left on a row says nothing of a later one's pixels there.
    if (f.Labels) {
        TLogFont lf;
        lf.Height = -14;
        dc.SelectFont(CreateFontIndirect(lf));
        dc.SetTextColor(RGB(200, 0, 0));
        dc.TextOut(100, 15 + f.GridShift - 7, "note");
    }
    dc.SelectPen(CreatePen(PS_SOLID, 1, clBlack));
    line(95, 15 + f.GridShift, 140, 15 + f.GridShift);
    // Thick axis lines along the grid's edges.
    dc.SelectPen(CreatePen(PS_SOLID, 2, clBlack));
    line(28, 10, 28, kH - 20);
    line(28, kH - 20, kW - 5, kH - 20);
    if (f.SmallFill) {
        HBRUSH b = CreateSolidBrush(RGB(200, 220, 255));
        dc.FillRect(TRect(5, 5, 60, 40), b);
        dc.FillRect(TRect(300, 30, 360, 70), b); // over grid lines, where no label is

    }
    if (f.Labels) {
        TLogFont lf;
        lf.Height = -12;
        dc.SelectFont(CreateFontIndirect(lf));
        dc.SetTextColor(clBlack);
        for (int i = 0; i < 5; ++i)
            dc.TextOut(2, 20 + i * 50, std::to_string(i * 1000 + f.GridShift));
    }
    if (!f.Curve.empty()) {
        dc.SelectPen(CreatePen(PS_SOLID, 1, clBlue));
        dc.Polyline(f.Curve.data(), static_cast<int>(f.Curve.size()));
    }

    dc.SelectClipRgn(nullptr);
    if (f.XorBox) {
        dc.SetROP2(R2_XORPEN);
        dc.SelectPen(CreatePen(PS_SOLID, 1, clWhite));
        dc.SelectBrush(CreateSolidBrush(RGB(40, 90, 10)));
        dc.Rectangle(200, 120, 260, 170);
        dc.SetROP2(R2_COPYPEN);
    }
    if (f.BackTwice) {
        dc.SelectPen(GetStockPen(NULL_PEN));
        dc.SelectBrush(CreateSolidBrush(f.BackColor));
        dc.Rectangle(0, 140, kW + 1, kH + 1);
    }
    if (f.Dot)
        dc.SetPixel(77, 77, clRed);
}

std::vector<TPoint> Curve(std::mt19937& rng, int n) {
    std::vector<TPoint> out;
    std::uniform_int_distribution<int> noise(-6, 6), spike(0, 40);
    for (int i = 0; i < n; ++i) {
        const int x = 30 + i * (kW - 40) / n;
        int y = 200 + noise(rng);
        if (spike(rng) == 0)
            y = 20 + noise(rng);
        out.push_back(TPoint(x, y));
    }
    return out;
}

bool Covered(const TChangeMap& m, TPoint p) {
    std::vector<TRect> parts;
    m.AppendWithin(TRect(p.X, p.Y, p.X + 1, p.Y + 1), parts);
    return !parts.empty();
}

// The first pixel of Area where the picture differs from Other (and, with Marked, that Marked leaves out),
// or (-1, -1).
template <class TOther>
TPoint FirstDifference(const TImageSurface& s, TOther&& Other, const TRect& Area, const TChangeMap* Marked = nullptr) {
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x)
            if (s.Row(y)[x] != Other(x, y) && (!Marked || !Covered(*Marked, TPoint(x, y))))
                return TPoint(x, y);
    return TPoint(-1, -1);
}

TEST(ChangeTracking, ShownPicturesStayExactThroughVariedFrames) {
    TImageSurface tracked(kW, kH), plain(kW, kH);
    tracked.SetTrackChanges(true);
    TDeviceContext trackedDc(&tracked), plainDc(&plain);
    std::vector<uint32_t> shown(static_cast<size_t>(kW) * kH, 0); // the display's copy

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 49);
    TFrame frame;
    int changedFrames = 0, smallShowings = 0;
    for (int n = 0; n < 600; ++n) {
        // Mostly the last frame with a new curve, now and then something else changes.
        frame.Curve = Curve(rng, 150);
        const int r = pick(rng);
        frame.Back = r != 0;
        frame.BackColor = r == 1 ? RGB(250, 250, 230) : r == 2 ? clWhite : frame.BackColor;
        frame.GridShift = r == 3 ? (frame.GridShift + 3) % 20 : frame.GridShift;
        frame.GridStep = r == 4 ? 17 + pick(rng) % 12 : frame.GridStep;
        frame.Labels = r == 5 ? !frame.Labels : frame.Labels;
        frame.XorBox = r == 6 ? !frame.XorBox : frame.XorBox;
        frame.RegionClip = r == 7 ? !frame.RegionClip : frame.RegionClip;
        frame.Rotated = r == 8 ? !frame.Rotated : frame.Rotated;
        frame.SmallFill = r == 9 ? !frame.SmallFill : frame.SmallFill;
        frame.BackTwice = r == 10 ? !frame.BackTwice : frame.BackTwice;
        frame.Dot = r == 11 ? !frame.Dot : frame.Dot;
        frame.Upwards = r == 14 ? !frame.Upwards : frame.Upwards;
        if (r == 12)
            frame.Curve.clear();
        // Now and then the grid moves as well, so what a frame leaves of the last one's is not drawn again.
        if (pick(rng) < 10)
            frame.GridShift = (frame.GridShift + 3) % 20;
        changedFrames += r <= 12 || r == 14;
        Draw(trackedDc, frame);
        Draw(plainDc, frame);
        if (r == 13) {
            // A write that reports nothing: all of the picture counts as changed.
            tracked.Pixels()[5 * kW + 300] ^= 0x00FFFFFF;
            plain.Pixels()[5 * kW + 300] ^= 0x00FFFFFF;
        }
        SCOPED_TRACE("frame " + std::to_string(n) + " change " + std::to_string(r));

        // Drawn as without the tracking, to the top byte.
        ASSERT_EQ(FirstDifference(tracked, [&](int x, int y) { return plain.Row(y)[x]; }, TRect(0, 0, kW, kH)),
                  TPoint(-1, -1));

        // Shown, now and then only in part as a window shows the part it repainted.
        const bool part = pick(rng) < 8;
        smallShowings += part;
        const TRect area = part ? TRect(60, 40, 300, 230) : TRect(0, 0, kW, kH);
        const TChangeMap& changed = tracked.TakeChanges(area);
        const auto shownAt = [&](int x, int y) { return shown[static_cast<size_t>(y) * kW + x]; };
        const TPoint unmarked = FirstDifference(tracked, shownAt, area, &changed);
        ASSERT_EQ(unmarked, TPoint(-1, -1)) << "a change outside the marked parts";
        CopyChangedBlocks(std::as_const(tracked).Row(0), kW, shown.data(), kW, area, &changed);
        ASSERT_EQ(FirstDifference(tracked, shownAt, area), TPoint(-1, -1)) << "the display's copy is behind";
    }
    EXPECT_GT(changedFrames, 40);
    EXPECT_GT(smallShowings, 20);
}

// Lines the last frame drew are left in place by a repeated back fill until drawn again, and a line drawn
// again is painted only where something may lie over it. After a few equal frames, one frame changes: the
// picture must be the one drawn without any of this.
TEST(ChangeTracking, WhatWasLeftInPlaceIsRightAfterAChange) {
    const std::pair<const char*, void (*)(TFrame&)> changes[] = {
        // The renderer (text on its side, anti-aliased shapes) draws over lines before they are drawn again,
        // and then they move and are not drawn again.
        {"renderer over moved lines", [](TFrame& f) { f.Rotated = true; f.GridShift = 4; }},
        // The fills the last frame drew over the lines are not drawn again: the lines show through.
        {"fills over lines gone", [](TFrame& f) { f.SmallFill = false; }},
        // Text between two lines on one row: the first line's pixels there say nothing of the second's.
        {"text over a row between its lines", [](TFrame& f) { f.Labels = true; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TImageSurface tracked(kW, kH), plain(kW, kH);
        tracked.SetTrackChanges(true);
        TDeviceContext trackedDc(&tracked), plainDc(&plain);
        TFrame f;
        f.Labels = false;
        for (int n = 0; n < 3; ++n) {
            for (TDeviceContext* dc : {&trackedDc, &plainDc})
                Draw(*dc, f);
            tracked.TakeChanges(TRect(0, 0, kW, kH));
        }
        change(f);
        for (TDeviceContext* dc : {&trackedDc, &plainDc})
            Draw(*dc, f);
        EXPECT_EQ(FirstDifference(tracked, [&](int x, int y) { return plain.Row(y)[x]; }, TRect(0, 0, kW, kH)),
                  TPoint(-1, -1));
    }
}

// The point of it: a frame that only redraws its curve marks little more than where the curve was and is.
TEST(ChangeTracking, ARepeatedFrameMarksOnlyWhatItsCurveReached) {
    TImageSurface s(kW, kH);
    s.SetTrackChanges(true);
    TDeviceContext dc(&s);
    std::mt19937 rng(3);
    TFrame f;
    f.Curve = Curve(rng, 150);
    for (int n = 0; n < 3; ++n) {
        Draw(dc, f);
        s.TakeChanges(TRect(0, 0, kW, kH));
    }
    // The curve moves to a flat line; only its band and the labels (blended text) are marked.
    f.Curve = {TPoint(30, 100), TPoint(kW - 10, 100)};
    Draw(dc, f);
    const TChangeMap& changed = s.TakeChanges(TRect(0, 0, kW, kH));
    int64_t marked = 0;
    std::vector<TRect> parts;
    changed.AppendWithin(TRect(0, 0, kW, kH), parts);
    for (const TRect& part : parts)
        marked += int64_t(part.Width()) * part.Height();
    EXPECT_LT(marked, int64_t(kW) * kH / 5);
    EXPECT_TRUE(Covered(changed, TPoint(200, 100)));
    EXPECT_TRUE(Covered(changed, TPoint(f.Curve.back().X - 1, 100)));
}

} // namespace
} // namespace plat
