/*
 * Draws through a TDeviceContext onto small in-memory scenes and checks the resulting pixels
 * exactly. A TScene joins the context, Dc, with the Surface it draws on. A test selects pens,
 * brushes, modes, clip or mapping first, then draws, then reads back single pixels, a row as a
 * text mask, the bounding box of what was painted, or a snapshot of the picture. Expected results
 * are either worked out by hand or come from a second scene that reaches the same picture another
 * way. Selected state outlives clearing the pixels, so later steps of a test build on what earlier
 * steps selected.
 */
#include "platform/gfx/DeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/GfxTestUtil.h"

using namespace plat;
using gfxtest::TScene;

TEST(DeviceContextPixels, RectangleCoversLeftUpToRightExclusive) {
    TScene s(16, 16, clSilver);
    s.Dc.SelectPen(CreatePen(PS_SOLID, 1, clBlack));
    s.Dc.SelectBrush(CreateSolidBrush(clRed));
    s.Dc.Rectangle(2, 3, 8, 7);
    // The box from (2, 3) to (8, 7) covers columns 2 to 7 and rows 3 to 6. The top row is
    // therefore six border pixels, while row 5 has one border pixel on each side of four filled
    // ones.
    EXPECT_EQ(s.RowMask(3, 0, 10, clBlack), "..######..");
    EXPECT_EQ(s.RowMask(5, 0, 10, clRed), "...####...");
    EXPECT_EQ(s.At(7, 5), clBlack);
    EXPECT_EQ(s.At(8, 5), clSilver);
    EXPECT_EQ(s.RowMask(6, 0, 10, clBlack), "..######..");
    EXPECT_EQ(s.At(4, 7), clSilver);

    // Without a pen the fill is one pixel smaller on the right and bottom.
    s.Clear(clSilver);
    s.Dc.SelectPen(GetStockPen(NULL_PEN));
    s.Dc.Rectangle(2, 3, 8, 7);
    EXPECT_EQ(s.InkBox(clSilver), TRect(2, 3, 7, 6));
}

TEST(DeviceContextPixels, LineStopsBeforeItsEndPointAndPolylinesJoinWithoutGaps) {
    TScene s(16, 16);
    s.Dc.MoveToEx(1, 1);
    s.Dc.LineTo(6, 1);
    EXPECT_EQ(s.RowMask(1, 0, 8, clBlack), ".#####..");
    // The current position moves to the end point although that pixel is not painted, so a
    // following LineTo starts by painting it and a chain of lines has no gap.
    EXPECT_EQ(s.Dc.GetCurrentPosition(), TPoint(6, 1));

    s.Clear(clWhite);
    TPoint pts[] = {{2, 2}, {10, 2}, {10, 8}};
    s.Dc.Polyline(pts, 3);
    // The first segment stops before (10, 2) and the second begins with it. If both painted it, an
    // inverting raster operation would cancel the corner.
    EXPECT_EQ(s.RowMask(2, 0, 12, clBlack), "..#########."); // the corner pixel once
    EXPECT_EQ(s.At(10, 7), clBlack);
    EXPECT_EQ(s.At(10, 8), clWhite);
    // Width 0 and 1 are the same one-pixel pen.
    s.Clear(clWhite);
    s.Dc.SelectPen(CreatePen(PS_SOLID, 0, clBlack));
    s.Dc.MoveToEx(0, 5);
    s.Dc.LineTo(10, 5);
    EXPECT_EQ(s.InkBox(clWhite), TRect(0, 5, 10, 6));
}

TEST(DeviceContextPixels, PenStylesDrawTheirPatterns) {
    struct Case {
        const char* name;
        HPEN pen;
        const char* pattern;
    };
    TLogBrush black{BS_SOLID, clBlack, 0};
    // A dash of length 0 still marks one pixel, and the 3 is the distance from one mark to the
    // next, which gives marks at 0, 3, 6 and so on.
    int dotsTwoApart[] = {0, 3};
    // The line is 32 pixels long so that the 24-pixel patterns are seen to repeat. A dash is 18 on
    // and 6 off, then 8 pixels of the next dash; dash-dot is 9 on, 6 off, 3 on, 6 off, then the
    // first 8 of the next 9.
    Case cases[] = {
        {"solid", CreatePen(PS_SOLID, 1, clBlack), "################################"},
        {"dash", CreatePen(PS_DASH, 1, clBlack), "##################......########"},
        {"dot", CreatePen(PS_DOT, 1, clBlack), "###...###...###...###...###...##"},
        {"dashdot", CreatePen(PS_DASHDOT, 1, clBlack), "#########......###......########"},
        {"dashdotdot", CreatePen(PS_DASHDOTDOT, 1, clBlack), "#########...###...###...########"},
        {"alternate", ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, black), "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
        {"small dots 2", ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, black, dotsTwoApart),
         "#..#..#..#..#..#..#..#..#..#..#."},
        {"null", CreatePen(PS_NULL, 1, clBlack), "................................"},
    };
    for (auto& c : cases) {
        TScene s(40, 4);
        s.Dc.SetBkMode(TRANSPARENT);
        s.Dc.SelectPen(c.pen);
        s.Dc.MoveToEx(0, 1);
        s.Dc.LineTo(32, 1);
        EXPECT_EQ(s.RowMask(1, 0, 32, clBlack), c.pattern) << c.name;
    }
    // An opaque background fills the gaps of a dashed line with the background colour.
    TScene s(40, 4, clWhite);
    s.Dc.SetBkMode(OPAQUE);
    s.Dc.SetBkColor(clRed);
    s.Dc.SelectPen(CreatePen(PS_DOT, 1, clBlack));
    s.Dc.MoveToEx(0, 1);
    s.Dc.LineTo(12, 1);
    // The mask marks the background colour here, so it is the complement of the dotted pattern:
    // three pen pixels, then three red ones.
    EXPECT_EQ(s.RowMask(1, 0, 12, clRed), "...###...###");
}

// The raster operations used here all amount to XOR with a value that does not depend on the
// pixel: ~(p ^ d) equals d ^ ~p, and ~d equals d ^ 0xFFFFFF. Drawing the same pixels a second time
// therefore undoes the first, even where shapes overlap. Anything left over means the two runs
// chose different pixels or colours.
TEST(DeviceContextPixels, XorAndNotXorDrawingTwiceRestoresEveryPixel) {
    TPoint star[] = {{5, 5}, {50, 40}, {5, 40}, {50, 5}, {28, 55}};
    auto draw = [&](TDeviceContext& dc) {
        // The start is set explicitly because LineTo moves the current position. Without it the
        // second run would begin its line where the first one ended, and the first line would not
        // be undone.
        dc.MoveToEx(0, 0);
        dc.LineTo(60, 33);
        dc.Rectangle(10, 10, 40, 30);
        dc.Polygon(star, 5);
        dc.Ellipse(3, 20, 58, 60);
        dc.Pie(0, 0, 40, 40, 40, 0, 0, 40);
        TPoint bez[] = {{0, 60}, {20, 0}, {40, 64}, {63, 10}};
        dc.PolyBezier(bez, 4);
        dc.RoundRect(15, 15, 55, 50, 12, 8);
    };
    struct Case {
        int rop;
        HPEN pen;
        HBRUSH brush;
    };
    Case cases[] = {
        {R2_XORPEN, CreatePen(PS_SOLID, 1, clRed), CreateSolidBrush(clBlue)},
        {R2_NOTXORPEN, CreatePen(PS_DOT, 1, clLime), CreateHatchBrush(HS_DIAGCROSS, clYellow)},
        {R2_XORPEN, CreatePen(PS_SOLID, 5, clAqua), CreateSolidBrush(clFuchsia)},
        {R2_NOT, CreatePen(PS_INSIDEFRAME, 3, clBlack), GetStockBrush(NULL_BRUSH)},
    };
    for (auto& c : cases) {
        TScene s(64, 64);
        s.Noise(7);
        auto before = s.Snapshot();
        s.Dc.SetROP2(c.rop);
        s.Dc.SelectPen(c.pen);
        s.Dc.SelectBrush(c.brush);
        draw(s.Dc);
        // Guards the check below, which a context that draws nothing would also pass.
        EXPECT_NE(s.Snapshot(), before) << "rop " << c.rop;
        draw(s.Dc);
        EXPECT_EQ(s.Snapshot(), before) << "rop " << c.rop;
    }
}

// Covers the sixteen two-operand raster operations, each with a single pixel of a one-pixel pen,
// and compares the result with the same formula written in C++.
TEST(DeviceContextPixels, Rop2CombinesPenWithPixel) {
    struct Case {
        int rop;
        uint32_t expect; // for pen 0x0F0F0F over pixel 0x3C3C3C
    };
    // In each byte the bit pairs of p and d take the four possible combinations: 0 and 0, 0 and 1,
    // 1 and 1, 1 and 0. Each operation thus yields a different byte, for example p & ~d = 0x0F &
    // 0xC3 = 0x03. The three bytes are equal, so the order of the colour channels plays no part.
    const uint32_t p = 0x0F0F0F, d = 0x3C3C3C;
    Case cases[] = {{R2_BLACK, 0},
                    {R2_WHITE, 0xFFFFFF},
                    {R2_COPYPEN, p},
                    {R2_NOTCOPYPEN, ~p},
                    {R2_XORPEN, p ^ d},
                    {R2_NOTXORPEN, ~(p ^ d)},
                    {R2_MASKPEN, p & d},
                    {R2_MERGEPEN, p | d},
                    {R2_NOT, ~d},
                    {R2_NOP, d},
                    {R2_MASKPENNOT, p & ~d},
                    {R2_MERGENOTPEN, ~p | d},
                    {R2_NOTMASKPEN, ~(p & d)},
                    {R2_NOTMERGEPEN, ~(p | d)},
                    {R2_MASKNOTPEN, ~p & d},
                    {R2_MERGEPENNOT, p | ~d}};
    for (auto& c : cases) {
        TScene s(4, 4, PixelToColor(d));
        s.Dc.SetROP2(c.rop);
        s.Dc.SelectPen(CreatePen(PS_SOLID, 1, PixelToColor(p)));
        s.Dc.MoveToEx(0, 1);
        s.Dc.LineTo(2, 1);
        // The complemented expectations also have their top byte set, so only the 24 colour bits
        // are compared.
        EXPECT_EQ(ColorToPixel(s.At(0, 1)), c.expect & 0xFFFFFF) << "rop " << c.rop;
    }
}

TEST(DeviceContextPixels, BrushesHatchOnTheBackgroundAndRespectTransparency) {
    TScene s(16, 16, clWhite);
    s.Dc.SelectPen(GetStockPen(NULL_PEN));
    s.Dc.SelectBrush(CreateHatchBrush(HS_VERTICAL, clBlue));
    s.Dc.SetBkColor(clYellow);
    s.Dc.SetBkMode(OPAQUE);
    // With no pen the fill ends one pixel early on the right and bottom, so 17 and 9 are needed to
    // cover columns 0 to 15 and rows 0 to 7.
    s.Dc.Rectangle(0, 0, 17, 9);
    // The hatch line is the last column of each 8-pixel cell, counted from column 0: columns 7 and
    // 15.
    EXPECT_EQ(s.RowMask(3, 0, 16, clBlue), ".......#.......#");
    EXPECT_EQ(s.At(0, 3), clYellow);
    // Only the pixels are reset. The hatch brush and both colours stay in effect, so the
    // background mode is the one thing that differs in the second drawing.
    s.Clear(clWhite);
    s.Dc.SetBkMode(TRANSPARENT);
    s.Dc.Rectangle(0, 0, 17, 9);
    EXPECT_EQ(s.At(0, 3), clWhite);
    EXPECT_EQ(s.At(7, 3), clBlue);
}

TEST(DeviceContextClip, DrawingOutsideTheClipLeavesPixelsUntouched) {
    TScene s(32, 32, clWhite);
    TRegion clip = TRegion::FromRect(4, 4, 12, 12);
    TRegion hole = TRegion::FromRect(6, 6, 8, 8);
    // Cutting the hole out leaves a ring that no single rectangle can describe, which is why
    // selecting it reports COMPLEXREGION.
    clip.Combine(clip, hole, RGN_DIFF);
    EXPECT_EQ(s.Dc.SelectClipRgn(&clip), COMPLEXREGION);
    s.Dc.FillRect(TRect(0, 0, 32, 32), CreateSolidBrush(clRed));
    s.Dc.SelectPen(CreatePen(PS_SOLID, 1, clBlue));
    s.Dc.MoveToEx(0, 10);
    s.Dc.LineTo(32, 10);
    // The fill asks for the whole surface and the line for the whole row, yet the painted area
    // ends exactly at the clip's outer edges, the right and bottom ones exclusive.
    EXPECT_EQ(s.InkBox(clWhite), TRect(4, 4, 12, 12));
    EXPECT_EQ(s.At(6, 6), clWhite);
    EXPECT_EQ(s.At(7, 7), clWhite);
    EXPECT_EQ(s.At(5, 5), clRed);
    EXPECT_EQ(s.At(11, 10), clBlue);
    EXPECT_EQ(s.At(12, 10), clWhite);

    TRect box;
    EXPECT_EQ(s.Dc.GetClipBox(box), COMPLEXREGION);
    EXPECT_EQ(box, TRect(4, 4, 12, 12));
    TRegion got;
    // The return value tells whether a clip is selected at all: 1 here, and 0 further down once
    // the clip has been removed.
    EXPECT_EQ(s.Dc.GetClipRgn(got), 1);
    EXPECT_TRUE(EqualRgn(got, clip));

    // Saved state brings the clip back; removing it opens the whole surface again.
    int level = s.Dc.SaveDC();
    // The intersection is the one pixel from (4, 4) to (5, 5). It does not reach the hole that
    // starts at (6, 6), so the complex clip becomes a simple one.
    EXPECT_EQ(s.Dc.IntersectClipRect(0, 0, 5, 5), SIMPLEREGION);
    s.Dc.GetClipBox(box);
    EXPECT_EQ(box, TRect(4, 4, 5, 5));
    EXPECT_TRUE(s.Dc.RestoreDC(level));
    s.Dc.GetClipBox(box);
    EXPECT_EQ(box, TRect(4, 4, 12, 12));
    s.Dc.SelectClipRgn(nullptr);
    EXPECT_EQ(s.Dc.GetClipRgn(got), 0);
    EXPECT_EQ(s.Dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, TRect(0, 0, 32, 32));
    // With no clip selected, excluding a rectangle starts from the whole surface, so removing the
    // upper half leaves rows 16 to 31.
    s.Dc.ExcludeClipRect(0, 0, 32, 16);
    s.Dc.GetClipBox(box);
    EXPECT_EQ(box, TRect(0, 16, 32, 32));
    // The only saved level has already been restored, so there is no level 5 to go back to, and
    // the call reports failure.
    EXPECT_FALSE(s.Dc.RestoreDC(5));
}

// A thick line on its own (no fill) paints the band its pen covers, only within the clip, and leaves every
// pixel's top byte as it was.
TEST(DeviceContextClip, ThickLineAlonePaintsItsBandWithinTheClip) {
    // One horizontal and one vertical stretch with a corner between them, both far enough from the
    // surface's edges to show the full thickness.
    const TPoint path[] = {{3, 20}, {36, 20}, {36, 3}};
    auto draw = [&](TScene& s) {
        s.Dc.SelectPen(CreatePen(PS_SOLID, 3, clBlack));
        s.Dc.Polyline(path, 3);
    };
    TScene open(40, 40), clipped(40, 40);
    draw(open);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            clipped.Surface.Row(y)[x] = 0x7F000000u | ColorToPixel(clWhite);
    // The clip is the whole surface less a 10 by 10 hole centred on row 20, so the hole cuts
    // straight through the horizontal part of the line.
    TRegion clip = TRegion::FromRect(0, 0, 40, 40);
    clip.Combine(clip, TRegion::FromRect(10, 15, 20, 25), RGN_DIFF);
    clipped.Dc.SelectClipRgn(&clip);
    draw(clipped);
    // A 3-pixel pen centred on row 20 covers rows 19, 20 and 21.
    for (int y = 19; y <= 21; ++y)
        EXPECT_EQ(open.At(25, y), clBlack) << "three pixels thick, row " << y;
    EXPECT_EQ(open.At(25, 17), clWhite);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(clipped.Surface.Row(y)[x] >> 24, 0x7Fu) << x << "," << y;
            // The unclipped drawing serves as the reference: the clip may hide pixels of the band
            // but must not alter the others, and inside the hole the white background has to
            // survive.
            ASSERT_EQ(clipped.At(x, y), clip.Contains(x, y) ? open.At(x, y) : clWhite) << x << "," << y;
        }
}

// Thick lines are worked out once and kept; one drawn again must get its own pixels, not those of another
// line of the same place drawn with another pen, and a raster operation still meets what lies beneath.
TEST(DeviceContextPixels, ThickLinesOfOnePlaceKeepTheirOwnPens) {
    const TLogBrush black{BS_SOLID, clBlack, 0};
    // Both patterns have two entries and add up to 5, so only the individual lengths tell them
    // apart. A kept line matched by width, entry count or period alone would come out wrong.
    const int dashes[] = {2, 3}, longer[] = {4, 1};
    // These are functions that make a pen, not pens, so each drawing selects a newly made one.
    // Repeating a result must therefore depend on the pen's properties and not on one particular
    // pen object.
    const std::pair<const char*, std::function<HPEN()>> pens[] = {
        {"round 3", [] { return CreatePen(PS_SOLID, 3, clBlack); }},
        {"flat 3", [&] { return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, black); }},
        {"square 3", [&] { return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 3, black); }},
        {"round 4", [] { return CreatePen(PS_SOLID, 4, clBlack); }},
        {"dashed 3", [] { return CreatePen(PS_DASH, 3, clBlack); }},
        {"user dashes", [&] { return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, black, dashes); }},
        {"other user dashes", [&] { return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, black, longer); }},
    };
    auto draw = [](const std::function<HPEN()>& pen, int rop) {
        TScene s(60, 40);
        // The background has to be the same for every call, because whole snapshots are compared
        // across drawings.
        s.Noise();
        s.Dc.SetROP2(rop);
        s.Dc.SelectPen(pen());
        s.Dc.MoveToEx(5, 20, nullptr);
        s.Dc.LineTo(50, 20);
        return s.Snapshot();
    };
    for (const int rop : {R2_COPYPEN, R2_NOT}) {
        std::vector<std::vector<uint32_t>> first;
        for (const auto& [name, pen] : pens)
            first.push_back(draw(pen, rop));
        // Neighbouring pens must look different in the first round; otherwise the repeat check
        // below could pass although two pens had been given the same pixels.
        for (size_t i = 1; i < first.size(); ++i)
            EXPECT_NE(first[i], first[i - 1]) << pens[i].first << " looks like " << pens[i - 1].first;
        // The second round runs backwards, so the lines are met again in another order than they
        // were first drawn. The index is tested before it is decremented, which ends the loop
        // after element 0 without an unsigned value wrapping round in the body.
        for (size_t i = first.size(); i-- > 0;)
            EXPECT_EQ(draw(pens[i].second, rop), first[i]) << pens[i].first << ", rop " << rop;
    }
}

// Every mode setter hands back the mode it replaces; a value outside its range leaves the mode as it was.
TEST(DeviceContextState, ModeSettersReturnThePreviousModeAndIgnoreUnknownOnes) {
    struct Case {
        const char* name;
        int (TDeviceContext::*set)(int);
        int (TDeviceContext::*get)() const;
        int initial, accepted;
        std::vector<int> refused;
    };
    // The refused values lie just past the ends of each range: the rop2 codes run from 1 to 16, so
    // 0 and 17 are tried, and -1 as well. Character spacing has no refused values, since a
    // negative one is valid and moves letters closer together.
    const Case cases[] = {
        {"bk mode", &TDeviceContext::SetBkMode, &TDeviceContext::GetBkMode, OPAQUE, TRANSPARENT, {0, 3}},
        {"rop2", &TDeviceContext::SetROP2, &TDeviceContext::GetROP2, R2_COPYPEN, R2_XORPEN, {0, 17, -1}},
        {"poly fill",
         &TDeviceContext::SetPolyFillMode,
         &TDeviceContext::GetPolyFillMode,
         ALTERNATE,
         WINDING,
         {0, 3}},
        {"stretch",
         &TDeviceContext::SetStretchBltMode,
         &TDeviceContext::GetStretchBltMode,
         BLACKONWHITE,
         HALFTONE,
         {0, 5}},
        {"char extra",
         &TDeviceContext::SetTextCharacterExtra,
         &TDeviceContext::GetTextCharacterExtra,
         0,
         -3,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScene s(4, 4);
        EXPECT_EQ((s.Dc.*c.get)(), c.initial);
        EXPECT_EQ((s.Dc.*c.set)(c.accepted), c.initial);
        EXPECT_EQ((s.Dc.*c.get)(), c.accepted);
        for (int bad : c.refused) {
            // A refused value still returns the mode in force, not an error code, so the return
            // value alone does not reveal that the call changed nothing.
            EXPECT_EQ((s.Dc.*c.set)(bad), c.accepted);
            EXPECT_EQ((s.Dc.*c.get)(), c.accepted);
        }
    }

    // The arc direction answers 0 to a value it does not know.
    TScene s(4, 4);
    EXPECT_EQ(s.Dc.SetArcDirection(AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
    EXPECT_EQ(s.Dc.SetArcDirection(7), 0);
    EXPECT_EQ(s.Dc.GetArcDirection(), AD_CLOCKWISE);

    // Colours, alignment, origins and objects: the old value comes back, and no object leaves the
    // selected one in place.
    EXPECT_EQ(s.Dc.SetTextColor(clRed), clBlack);
    EXPECT_EQ(s.Dc.SetBkColor(clBlue), clWhite);
    EXPECT_EQ(s.Dc.SetTextAlign(TA_RIGHT), uint32_t(TA_LEFT | TA_TOP));
    EXPECT_EQ(s.Dc.SetBrushOrg(TPoint(3, 4)), TPoint());
    EXPECT_EQ(s.Dc.SetWindowOrgEx(5, 6), TPoint());
    EXPECT_EQ(s.Dc.SetViewportOrgEx(7, 8), TPoint());
    // The window origin comes back as set two calls earlier, which shows that setting the viewport
    // origin in between did not disturb it.
    EXPECT_EQ(s.Dc.SetWindowOrgEx(0, 0), TPoint(5, 6));
    HPEN pen = CreatePen(PS_DASH, 1, clRed);
    HPEN first = s.Dc.SelectPen(pen);
    EXPECT_EQ(s.Dc.SelectPen(nullptr), pen);
    EXPECT_EQ(s.Dc.CurrentPen(), pen);
    EXPECT_EQ(s.Dc.SelectPen(first), pen);
    HBRUSH brush = CreateSolidBrush(clGreen);
    s.Dc.SelectBrush(brush);
    EXPECT_EQ(s.Dc.SelectBrush(nullptr), brush);
    EXPECT_EQ(s.Dc.CurrentBrush(), brush);
    HFONT font = s.Dc.CurrentFont();
    EXPECT_EQ(s.Dc.SelectFont(nullptr), font);
    EXPECT_EQ(s.Dc.CurrentFont(), font);
}

// Extents are reported in every mode but change only in MM_ANISOTROPIC, which refuses a zero extent.
TEST(DeviceContextMapping, ExtentsChangeOnlyWhenAnisotropic) {
    using TSetExtent = bool (TDeviceContext::*)(int, int, TSize*);
    using TGetExtent = TSize (TDeviceContext::*)() const;
    // The window and viewport extents follow the same rules, so pointers to their setters and
    // getters let one loop check both.
    const std::pair<TSetExtent, TGetExtent> extents[] = {
        {&TDeviceContext::SetWindowExtEx, &TDeviceContext::GetWindowExt},
        {&TDeviceContext::SetViewportExtEx, &TDeviceContext::GetViewportExt},
    };
    for (auto [set, get] : extents) {
        TScene s(4, 4);
        // Starts with a value no extent has here, so a call that fails to write the old extent is
        // noticed.
        TSize old(-1, -1);
        // In the initial mapping mode the call succeeds and reports the old extent, but the new
        // one is dropped. A caller cannot tell this from the return value.
        EXPECT_TRUE((s.Dc.*set)(30, 40, &old));
        EXPECT_EQ(old, TSize(1, 1));
        EXPECT_EQ((s.Dc.*get)(), TSize(1, 1));
        s.Dc.SetMapMode(MM_ANISOTROPIC);
        EXPECT_TRUE((s.Dc.*set)(30, 40, nullptr));
        EXPECT_EQ((s.Dc.*get)(), TSize(30, 40));
        for (TSize zero : {TSize(0, 5), TSize(5, 0)}) {
            old = TSize(-1, -1);
            // A zero on either axis is refused because mapping one way or the other divides by the
            // extents. The old extent is still reported, and neither axis is changed, not even the
            // one whose value was acceptable.
            EXPECT_FALSE((s.Dc.*set)(zero.cx, zero.cy, &old));
            EXPECT_EQ(old, TSize(30, 40));
            EXPECT_EQ((s.Dc.*get)(), TSize(30, 40));
        }
        // Back in MM_TEXT the extents are one to one again.
        s.Dc.SetMapMode(MM_TEXT);
        EXPECT_EQ((s.Dc.*get)(), TSize(1, 1));
    }
}

// A wide inside-frame pen keeps every box shape within its box, touching its edges; a centred one
// straddles the outline.
TEST(DeviceContextPixels, InsideFramePenKeepsBoxShapesInsideTheirBox) {
    struct Case {
        const char* name;
        std::function<void(TDeviceContext&, int, int, int, int)> draw;
    };
    const Case cases[] = {
        {"rectangle", [](TDeviceContext& dc, int l, int t, int r, int b) { dc.Rectangle(l, t, r, b); }},
        {"ellipse", [](TDeviceContext& dc, int l, int t, int r, int b) { dc.Ellipse(l, t, r, b); }},
        {"round rectangle",
         [](TDeviceContext& dc, int l, int t, int r, int b) { dc.RoundRect(l, t, r, b, 12, 10); }},
        // Equal start and end angles: the whole ellipse.
        {"chord", [](TDeviceContext& dc, int l, int t, int r,
                     int b) { dc.Chord(l, t, r, b, r, (t + b) / 2, r, (t + b) / 2); }},
    };
    const TRect box(12, 10, 50, 41);
    for (const Case& c : cases) {
        // Width 1 is the case where both pen kinds agree. Widths 5 and 6 cover odd and even, since
        // an even width cannot lie symmetrically around a pixel's centre.
        for (int width : {1, 5, 6}) {
            SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
            TScene inside(64, 64), centred(64, 64);
            inside.Dc.SelectPen(CreatePen(PS_INSIDEFRAME, width, clBlack));
            inside.Dc.SelectBrush(GetStockBrush(NULL_BRUSH));
            c.draw(inside.Dc, box.Left, box.Top, box.Right, box.Bottom);
            EXPECT_EQ(inside.InkBox(clWhite), box);
            centred.Dc.SelectPen(CreatePen(PS_SOLID, width, clBlack));
            centred.Dc.SelectBrush(GetStockBrush(NULL_BRUSH));
            c.draw(centred.Dc, box.Left, box.Top, box.Right, box.Bottom);
            if (width > 1) {
                TRect out;
                // The union with the box differs from the box only if some ink lies outside it.
                // With width 5, for example, the rectangle's left edge at column 12 is painted
                // from column 10 to 14.
                UnionRect(out, centred.InkBox(clWhite), box);
                EXPECT_NE(out, box);
            } else {
                EXPECT_EQ(centred.InkBox(clWhite), box);
            }
        }
    }
}

// Curved shapes over a box billions of pixels wide (as a metafile may ask for) still fill what they
// cover; the step count of their outline once overflowed an int.
TEST(DeviceContextPixels, CurvedShapesOverAHugeBoxFillTheSurface) {
    struct Case {
        const char* name;
        std::function<void(TDeviceContext&, int, int, int, int)> draw;
    };
    const Case cases[] = {
        {"ellipse", [](TDeviceContext& dc, int l, int t, int r, int b) { dc.Ellipse(l, t, r, b); }},
        {"round rectangle",
         [](TDeviceContext& dc, int l, int t, int r, int b) { dc.RoundRect(l, t, r, b, r, b); }},
        {"chord", [](TDeviceContext& dc, int l, int t, int r,
                     int b) { dc.Chord(l, t, r, b, r, (t + b) / 2, r, (t + b) / 2); }},
        {"pie", [](TDeviceContext& dc, int l, int t, int r,
                   int b) { dc.Pie(l, t, r, b, r, (t + b) / 2, r, (t + b) / 2); }},
    };
    // Each coordinate fits an int, but the box's width, 4000000000, does not. The middle, (t + b)
    // / 2, can still be worked out because the two values cancel to 0.
    const int huge = 2000000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScene s(64, 64);
        s.Dc.SelectPen(GetStockPen(NULL_PEN));
        s.Dc.SelectBrush(CreateSolidBrush(clRed));
        c.draw(s.Dc, -huge, -huge, huge, huge);
        // The surface lies close to the centre of a shape that is far larger, so each of its
        // pixels should be inside, away from the outline.
        EXPECT_EQ(s.At(32, 32), clRed);
        EXPECT_EQ(s.At(0, 63), clRed);
    }
}

TEST(DeviceContextMapping, OriginsAndAnisotropicExtentsMapToDevicePixels) {
    TScene s(64, 64, clWhite);
    s.Dc.SetViewportOrgEx(10, 20);
    s.Dc.FillRect(TRect(0, 0, 4, 4), CreateSolidBrush(clRed));
    EXPECT_EQ(s.InkBox(clWhite), TRect(10, 20, 14, 24));
    s.Clear(clWhite);
    // The viewport origin is added in the anisotropic mode too, so it has to go back to 0 before
    // the scaled result can be checked on its own.
    s.Dc.SetViewportOrgEx(0, 0);
    // The mode must be set before the extents, which are ignored in the initial mode.
    s.Dc.SetMapMode(MM_ANISOTROPIC);
    s.Dc.SetWindowExtEx(100, 100);
    s.Dc.SetViewportExtEx(50, 25);
    s.Dc.FillRect(TRect(20, 40, 60, 80), CreateSolidBrush(clRed));
    // Horizontally 100 logical units become 50 pixels and vertically 25, so x is halved and y
    // quartered: (20, 40) goes to (10, 10) and (60, 80) to (30, 20).
    EXPECT_EQ(s.InkBox(clWhite), TRect(10, 10, 30, 20));
    TPoint p(60, 80);
    s.Dc.LPtoDP(&p, 1);
    EXPECT_EQ(p, TPoint(30, 20));
    s.Dc.DPtoLP(&p, 1);
    EXPECT_EQ(p, TPoint(60, 80));
    EXPECT_FALSE(s.Dc.SetWindowExtEx(0, 5));
}

TEST(DeviceContextMapping, ShiftedOriginsMoveLinesByWholePixelsWithTheDashPhaseIntact) {
    const TPoint path[] = {{0, 0}, {30, 0}, {30, 20}, {5, 35}, {5, 10}};
    TScene shifted(64, 64), plain(64, 64);
    shifted.Noise();
    plain.Noise();
    // The device position is the logical one minus the window origin plus the viewport origin: x +
    // 3 + 7 and y - 5 + 2. The plain scene below draws the same path moved by hand by 10 and -3.
    shifted.Dc.SetWindowOrgEx(-3, 5);
    shifted.Dc.SetViewportOrgEx(7, 2);
    shifted.Dc.SelectPen(CreatePen(PS_DOT, 1, clBlack));
    shifted.Dc.SetROP2(R2_XORPEN);
    shifted.Dc.Polyline(path, 5);
    shifted.Dc.MoveToEx(0, 3);
    shifted.Dc.LineTo(30, 3);
    TPoint moved[5];
    for (int i = 0; i < 5; ++i)
        moved[i] = TPoint(path[i].X + 10, path[i].Y - 3);
    plain.Dc.SelectPen(CreatePen(PS_DOT, 1, clBlack));
    plain.Dc.SetROP2(R2_XORPEN);
    plain.Dc.Polyline(moved, 5);
    plain.Dc.MoveToEx(10, 0);
    plain.Dc.LineTo(40, 0);
    // The path's first stretch lies at row -3, above the surface. The dots that follow it must
    // still continue from its hidden length, as they do in the plain scene.
    EXPECT_EQ(shifted.Snapshot(), plain.Snapshot());

    // Far points saturate as under any other mapping instead of wrapping round.
    TPoint far(INT32_MAX - 2, -5);
    shifted.Dc.LPtoDP(&far, 1);
    // 2147483645 + 10 does not fit an int, so x stops at the mapping's limit of 1000000000, while
    // y is in range and simply becomes -5 - 3 = -8.
    EXPECT_EQ(far, TPoint(1000000000, -8));
}

TEST(DeviceContextBlt, TernaryRasterOperationsCombineSourcePatternAndDestination) {
    const uint32_t sv = 0x00F0CC, dv = 0x55AA33, pv = 0x0FF00F;
    struct Case {
        uint32_t rop;
        uint32_t expect;
    };
    // Each expected value is the operation's formula on source, destination and brush. SRCERASE,
    // for example, is 0x00F0CC & ~0x55AA33 = 0x0050CC.
    Case cases[] = {
        {SRCCOPY, sv},          {SRCPAINT, sv | dv}, {SRCAND, sv & dv},         {SRCINVERT, sv ^ dv},
        {SRCERASE, sv & ~dv},   {NOTSRCCOPY, ~sv},   {NOTSRCERASE, ~(sv | dv)}, {MERGECOPY, sv & pv},
        {MERGEPAINT, ~sv | dv}, {PATCOPY, pv},       {PATPAINT, pv | ~sv | dv}, {PATINVERT, pv ^ dv},
        {DSTINVERT, ~dv},       {BLACKNESS, 0},      {WHITENESS, 0xFFFFFF},
    };
    TScene src(4, 4, PixelToColor(sv));
    for (auto& c : cases) {
        TScene dst(4, 4, PixelToColor(dv));
        // The selected brush supplies the pattern operand, so it has to be chosen before the copy
        // even for operations that also read a source.
        dst.Dc.SelectBrush(CreateSolidBrush(PixelToColor(pv)));
        EXPECT_TRUE(dst.Dc.BitBlt(1, 1, 2, 2, &src.Dc, 0, 0, c.rop));
        EXPECT_EQ(ColorToPixel(dst.At(1, 1)), c.expect & 0xFFFFFF) << std::hex << c.rop;
        EXPECT_EQ(ColorToPixel(dst.At(2, 2)), c.expect & 0xFFFFFF) << std::hex << c.rop;
        // The 2 by 2 block at (1, 1) ends before column and row 3, so these two corner pixels must
        // keep the old colour.
        EXPECT_EQ(ColorToPixel(dst.At(0, 0)), dv) << std::hex << c.rop;
        EXPECT_EQ(ColorToPixel(dst.At(3, 3)), dv) << std::hex << c.rop;
    }
}

TEST(DeviceContextBlt, OverlappingCopyWithinOneSurfaceKeepsTheSource) {
    TScene s(8, 1);
    for (int x = 0; x < 8; ++x)
        s.Surface.Row(0)[x] = x;
    // Six pixels move two to the right, so source and destination share columns 2 to 5. Copying
    // left to right in place would read column 2 after it had been overwritten and repeat 0, 1
    // across the row; the right result is 0, 1, 0, 1, 2, 3, 4, 5.
    s.Dc.BitBlt(2, 0, 6, 1, &s.Dc, 0, 0, SRCCOPY);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(s.Surface.Row(0)[x] & 0xFFFFFF, uint32_t(x < 2 ? x : x - 2));
}

TEST(DeviceContextBlt, KeyedCopySkipsTheKeyWhateverItsAlphaAndKeepsTheDestinationAlpha) {
    // A noisy image with every other pixel of its middle row set to the key, once with alpha bytes.
    TScene src(6, 3);
    src.Noise(7);
    const uint32_t key = ColorToPixel(clFuchsia);
    for (int x = 0; x < 6; x += 2)
        src.Surface.Row(1)[x] = x == 2 ? (key | 0xFF000000) : key;
    src.Surface.Row(0)[5] |= 0x7F000000;

    TScene dst(10, 5);
    dst.Noise(3);
    // Gives the destination's top bytes values that vary with the position. The largest added
    // value, 9 * 16 + 4 = 148, still fits a byte.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            dst.Surface.Row(y)[x] |= uint32_t(x * 16 + y) << 24;
    std::vector<uint32_t> before;
    for (int y = 0; y < 5; ++y)
        before.insert(before.end(), dst.Surface.Row(y), dst.Surface.Row(y) + 10);
    dst.Dc.ExcludeClipRect(4, 0, 5, 5); // a clipped column through the middle of the image
    dst.Dc.TransparentBlt(2, 1, 6, 3, &src.Dc, 0, 0, 6, 3, clFuchsia);

    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint32_t old = before[size_t(y) * 10 + x];
            uint32_t want = old;
            // The 6 by 3 image placed at (2, 1) covers columns 2 to 7 and rows 1 to 3, less the
            // excluded column 4. Elsewhere the old pixel must be unchanged.
            const bool inside = x >= 2 && x < 8 && y >= 1 && y < 4 && x != 4;
            if (inside) {
                const uint32_t s = src.Surface.Row(y - 1)[x - 2] & 0x00FFFFFF;
                if (s != key)
                    want = s | (old & 0xFF000000);
            }
            EXPECT_EQ(dst.Surface.Row(y)[x], want) << x << "," << y;
        }
}

TEST(DeviceContextBlt, StretchTransparentAndAlpha) {
    TScene src(2, 2);
    src.Surface.Row(0)[0] = ColorToPixel(clRed);
    src.Surface.Row(0)[1] = ColorToPixel(clLime);
    src.Surface.Row(1)[0] = ColorToPixel(clBlue);
    src.Surface.Row(1)[1] = ColorToPixel(clWhite);

    TScene dst(8, 8, clBlack);
    dst.Dc.StretchBlt(0, 0, 8, 8, &src.Dc, 0, 0, 2, 2, SRCCOPY);
    // Each source pixel grows to a 4 by 4 block, so the colours must change exactly between
    // columns 3 and 4 and between rows 3 and 4.
    EXPECT_EQ(dst.At(3, 3), clRed);
    EXPECT_EQ(dst.At(4, 3), clLime);
    EXPECT_EQ(dst.At(3, 4), clBlue);
    EXPECT_EQ(dst.At(7, 7), clWhite);
    // Negative width mirrors.
    dst.Dc.StretchBlt(7, 0, -8, 8, &src.Dc, 0, 0, 2, 2, SRCCOPY);
    // Starting at column 7 with width -8 covers columns 7 down to 0, so the source's right column
    // ends up on the left.
    EXPECT_EQ(dst.At(0, 0), clLime);
    // Halftone shrinking averages.
    TScene one(1, 1, clBlack);
    one.Dc.SetStretchBltMode(HALFTONE);
    one.Dc.StretchBlt(0, 0, 1, 1, &src.Dc, 0, 0, 2, 2, SRCCOPY);
    // In each channel two of the four source pixels have 255, so the average is 510 / 4 = 127.5,
    // rounded up to 128.
    EXPECT_EQ(one.At(0, 0), RGB(128, 128, 128));

    dst.Clear(clBlack);
    dst.Dc.TransparentBlt(0, 0, 2, 2, &src.Dc, 0, 0, 2, 2, clWhite);
    EXPECT_EQ(dst.At(0, 0), clRed);
    EXPECT_EQ(dst.At(1, 1), clBlack);

    // Constant alpha: 128/255 of the source over the destination.
    TScene a(1, 1, RGB(200, 100, 0));
    TScene b(1, 1, RGB(0, 100, 255));
    EXPECT_TRUE(a.Dc.AlphaBlend(0, 0, 1, 1, &b.Dc, 0, 0, 1, 1, TBlendFunction{AC_SRC_OVER, 0, 128, 0}));
    // Red is 200 * 127 / 255, about 100; green is 100 in both pictures and stays so; blue is 255 *
    // 128 / 255 = 128.
    EXPECT_EQ(a.At(0, 0), RGB(100, 100, 128));
    // Per-pixel (premultiplied) alpha: a half-covered red pixel over white.
    TScene w(1, 1, clWhite);
    b.Surface.Row(0)[0] = 0x80800000; // alpha 128, red 128 premultiplied
    EXPECT_TRUE(
        w.Dc.AlphaBlend(0, 0, 1, 1, &b.Dc, 0, 0, 1, 1, TBlendFunction{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
    // Premultiplied colour is added as it is, without another multiplication by alpha. The white
    // below contributes 255 - 128 = 127 to each channel, so red becomes 128 + 127 = 255 and the
    // others 127.
    EXPECT_EQ(w.At(0, 0), RGB(255, 127, 127));
    // A source rectangle outside the source is refused.
    EXPECT_FALSE(w.Dc.AlphaBlend(0, 0, 1, 1, &b.Dc, 0, 0, 2, 2, TBlendFunction{}));
}

TEST(DeviceContextFill, GradientEndsCarryTheEndColours) {
    TScene s(20, 10, clBlack);
    TTriVertex v[2];
    // A vertex holds its position and then 16-bit colour channels, so full red is 0xFF00, with the
    // 8-bit value in the high byte.
    v[0] = {2, 1, 0xFF00, 0, 0, 0};
    v[1] = {18, 9, 0, 0, 0xFF00, 0};
    // The rectangle names its two opposite corners by index into the vertex array. This is why
    // index 5, used below with two vertices, has to be refused.
    TGradientRect r{0, 1};
    EXPECT_TRUE(s.Dc.GradientFill(v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(s.At(2, 5), clRed);
    // The right edge is exclusive, so the end colour must be reached in full at column 17, the
    // last one painted, and not only at 18.
    EXPECT_EQ(s.At(17, 5), clBlue);
    EXPECT_EQ(s.At(18, 5), clBlack);
    EXPECT_EQ(s.At(1, 5), clBlack);
    EXPECT_EQ(s.InkBox(clBlack), TRect(2, 1, 18, 9));
    EXPECT_TRUE(s.Dc.GradientFill(v, 2, &r, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(s.At(10, 1), clRed);
    EXPECT_EQ(s.At(10, 8), clBlue);
    TGradientRect bad{0, 5};
    EXPECT_FALSE(s.Dc.GradientFill(v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

// Window and menu backs are filled in system colours; a box takes the colour one stands for.
TEST(DeviceContextFill, SolidBoxesPaintTheColourASystemColourStandsFor) {
    TScene s(8, 8, clWhite);
    s.Dc.FillSolidRect(TRect(1, 1, 4, 4), clHighlight);
    s.Dc.FillRect(TRect(4, 4, 7, 7), CreateSolidBrush(clBtnShadow));
    // Reading a pixel gives a plain RGB colour, so the system colour has to be resolved before the
    // two can be compared.
    EXPECT_EQ(s.At(2, 2), ColorToRGB(clHighlight));
    EXPECT_EQ(s.At(5, 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(s.InkBox(clWhite), TRect(1, 1, 7, 7));
}

TEST(DeviceContextFill, PixelsFocusAndInvert) {
    TScene s(8, 8, clWhite);
    EXPECT_EQ(s.Dc.SetPixel(3, 4, clGreen), clGreen);
    EXPECT_EQ(s.Dc.GetPixel(3, 4), clGreen);
    // Column 8 is one past the last of an 8-pixel row; reading there gives an invalid colour
    // instead of the nearest pixel.
    EXPECT_EQ(s.Dc.GetPixel(8, 0), CLR_INVALID);
    auto before = s.Snapshot();
    s.Dc.InvertRect(TRect(1, 1, 5, 5));
    EXPECT_EQ(s.At(1, 1), clBlack);
    s.Dc.InvertRect(TRect(1, 1, 5, 5));
    EXPECT_EQ(s.Snapshot(), before);
}

// Rectangles painted row by row must match the general shape painter given the same four corners,
// alpha bytes included, whatever the pen, brush, raster operation, clip and mapping.
TEST(DeviceContextPixels, RectangleMatchesThePolygonOfItsCorners) {
    struct Case {
        const char* name;
        std::function<void(TDeviceContext&)> setup;
        TRect box;
    };
    TRegion holed = TRegion::FromRect(3, 3, 20, 14);
    holed.Combine(holed, TRegion::FromRect(8, 6, 11, 9), RGN_DIFF);
    auto pen = [](int style, int width) {
        // Captures by value because the returned function is stored in the table and called after
        // style and width have gone out of scope.
        return [=](TDeviceContext& dc) { dc.SelectPen(CreatePen(style, width, clBlue)); };
    };
    const Case cases[] = {
        {"solid pen and brush", pen(PS_SOLID, 1), TRect(2, 3, 17, 12)},
        {"null pen", [](TDeviceContext& dc) { dc.SelectPen(GetStockPen(NULL_PEN)); }, TRect(2, 3, 17, 12)},
        {"null brush", [](TDeviceContext& dc) { dc.SelectBrush(GetStockBrush(NULL_BRUSH)); },
         TRect(2, 3, 17, 12)},
        {"inside frame", pen(PS_INSIDEFRAME, 1), TRect(2, 3, 17, 12)},
        {"dashed pen", pen(PS_DOT, 1), TRect(2, 3, 17, 12)},
        {"wide pen", pen(PS_SOLID, 3), TRect(2, 3, 17, 12)},
        {"hatched brush", [](TDeviceContext& dc) { dc.SelectBrush(CreateHatchBrush(HS_CROSS, clRed)); },
         TRect(2, 3, 17, 12)},
        {"xor", [](TDeviceContext& dc) { dc.SetROP2(R2_XORPEN); }, TRect(2, 3, 17, 12)},
        {"one pixel wide", {}, TRect(5, 2, 6, 12)},
        {"one pixel high", {}, TRect(2, 5, 17, 6)},
        {"two by two", {}, TRect(4, 4, 6, 6)},
        {"empty", {}, TRect(4, 4, 4, 9)},
        {"flipped", {}, TRect(17, 12, 2, 3)},
        {"past the edges", {}, TRect(-5, -4, 40, 30)},
        {"holed clip", [&](TDeviceContext& dc) { dc.SelectClipRgn(&holed); }, TRect(1, 1, 22, 16)},
        {"scaled",
         [](TDeviceContext& dc) {
             dc.SetMapMode(MM_ANISOTROPIC);
             dc.SetWindowExtEx(10, 10);
             dc.SetViewportExtEx(15, 7);
             dc.SetViewportOrgEx(2, 1);
         },
         TRect(1, 2, 12, 15)},
    };
    for (const Case& c : cases) {
        TScene rect(24, 18), poly(24, 18);
        for (TScene* s : {&rect, &poly}) {
            // The seed restarts for each scene, so both begin with identical noise and a
            // difference can only come from the drawing.
            unsigned seed = 7;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 24; ++x)
                    s->Surface.Row(y)[x] = (seed = seed * 1103515245u + 12345u);
            // These defaults come before the case's own setup, so a case replaces just what it is
            // about.
            s->Dc.SelectPen(CreatePen(PS_SOLID, 1, clBlack));
            s->Dc.SelectBrush(CreateSolidBrush(clYellow));
            // Cases that need nothing beyond the defaults leave the function empty, and calling an
            // empty std::function throws.
            if (c.setup)
                c.setup(s->Dc);
        }
        rect.Dc.Rectangle(c.box.Left, c.box.Top, c.box.Right, c.box.Bottom);
        // The same corners in device pixels, the right and bottom ones a pixel in.
        TRect d = rect.Dc.LPtoDP(c.box);
        // A flipped box keeps its corners swapped when mapped. They must be in order before the
        // right and bottom ones are moved in by a pixel: (17, 12, 2, 3) becomes (2, 3, 17, 12),
        // whose last column is 16.
        if (d.Right < d.Left)
            std::swap(d.Left, d.Right);
        if (d.Bottom < d.Top)
            std::swap(d.Top, d.Bottom);
        // An empty rectangle must paint nothing, so the other scene keeps its plain noise. A
        // polygon through the same corners could still leave an outline.
        if (!d.IsEmpty()) {
            // The corners are already in device pixels; under the case's own mapping they would be
            // shifted and scaled a second time. The clip, pen, brush and raster operation stay as
            // the case set them.
            poly.Dc.SetMapMode(MM_TEXT);
            poly.Dc.SetViewportOrgEx(0, 0);
            const TPoint corners[] = {
                {d.Left, d.Top}, {d.Right - 1, d.Top}, {d.Right - 1, d.Bottom - 1}, {d.Left, d.Bottom - 1}};
            poly.Dc.Polygon(corners, 4);
        }
        bool same = true;
        // Stops at the first row that differs, so a mismatch is reported once with the case's name
        // instead of once for each pixel.
        for (int y = 0; y < 18 && same; ++y)
            same = std::equal(rect.Surface.Row(y), rect.Surface.Row(y) + 24, poly.Surface.Row(y));
        EXPECT_TRUE(same) << c.name;
    }
}
