/*
 * Packs fills into comparable keys, paints them back from a key, and records which areas of a
 * picture changed. An area given to Add waits in FPending until one comes that cannot be joined to
 * it, or until the blocks are needed; Flush then hands it to Mark, which cuts it along block
 * edges, and AddBox fits each piece into its block. Merge, ForgetInside and AppendWithin flush
 * before they walk the blocks. Flush and Mark are const but write mutable members, so even reading
 * a const map changes it.
 */
#include "platform/gfx/ChangeMap.h"

#include <algorithm>

#include "platform/gfx/PixelLine.h"

namespace plat {

namespace {

int Area(int X0, int Y0, int X1, int Y1) {
    return (X1 - X0) * (Y1 - Y0);
}

} // namespace

TFillKey SolidFillKey(uint32_t Pixel) {
    return {Pixel & 0x00FFFFFFu, 0};
}

// Bit 63 tells a line from a solid fill, so the two kinds of key never compare equal. Below it lie
// the pen in bits 0 to 23, the gap in 24 to 47, Opaque in 48, Forward in 49 and the period in 50
// to 56. Period has to stay below 128, as higher bits are cut off.
TFillKey LineFillKey(uint32_t Pen, uint32_t Gap, bool Opaque, bool Forward, uint64_t Bits, int Period) {
    return {(uint64_t(1) << 63) | (Pen & 0x00FFFFFFu) | (uint64_t(Gap & 0x00FFFFFFu) << 24) |
                (uint64_t(Opaque) << 48) | (uint64_t(Forward) << 49) | (uint64_t(Period & 127) << 50),
            Bits};
}

void PaintFill(uint32_t* Pixels, int StridePixels, const TRect& Area, const TFillKey& Key, const TRect& Within) {
    TRect w;
    if (!IntersectRect(w, Area, Within))
        return;
    const size_t stride = static_cast<size_t>(StridePixels);
    if (!(Key.Colours >> 63)) {
        for (int y = w.Top; y < w.Bottom; ++y)
            FillKeepAlpha(Pixels + y * stride + w.Left, static_cast<size_t>(w.Width()),
                          static_cast<uint32_t>(Key.Colours));
        return;
    }
    const uint32_t pen = Key.Colours & 0x00FFFFFFu, gap = (Key.Colours >> 24) & 0x00FFFFFFu;
    const bool opaque = (Key.Colours >> 48) & 1, forward = (Key.Colours >> 49) & 1;
    const int period = std::max(1, static_cast<int>((Key.Colours >> 50) & 127));
    // An area one pixel high is walked along its row, any other down the column Area.Left. A 1x1
    // area paints nothing, since its one pixel is the far end.
    const bool horizontal = Area.Height() == 1;
    const int lo = horizontal ? Area.Left : Area.Top, hi = horizontal ? Area.Right : Area.Bottom;
    // Pixel i of the line lies i from its first end; the far end is not drawn. Only the pixels within are
    // walked (a line painted again in a few short parts).
    const int wLo = horizontal ? w.Left : w.Top, wHi = horizontal ? w.Right : w.Bottom;
    // Counting i from the line's own first end keeps the dashes in phase when a part is painted.
    // Walking backwards over columns 10 to 20 (lo 10, hi 21) within 12 to 14 gives first 21 - 15 =
    // 6 and last min(21 - 12, 10) = 9, so x runs 14, 13, 12.
    const int first = forward ? wLo - lo : hi - wHi, last = std::min(forward ? wHi - lo : hi - wLo, hi - lo - 1);
    for (int i = std::max(first, 0); i < last; ++i) {
        const int at = forward ? lo + i : hi - 1 - i;
        uint32_t* p = horizontal ? Pixels + static_cast<size_t>(Area.Top) * stride + at
                                 : Pixels + static_cast<size_t>(at) * stride + Area.Left;
        if ((Key.Pattern >> (i % period)) & 1)
            StoreKeepAlpha(p, pen);
        else if (opaque)
            StoreKeepAlpha(p, gap);
    }
}

void TChangeMap::Reset(int Width, int Height, bool All) {
    FWidth = std::max(0, Width);
    FHeight = std::max(0, Height);
    // Rounds up, so a partial block at the edge gets a place too: width 100 gives (100 + 63) / 64
    // = 2 columns, the second 36 pixels wide.
    FColumns = (FWidth + kBlockWidth - 1) / kBlockWidth;
    FRows = (FHeight + kBlockRows - 1) / kBlockRows;
    FBlocks.assign(static_cast<size_t>(FColumns) * FRows, TBlock());
    FPending = TRect();
    FAll = false;
    if (All)
        AddAll();
}

// A box joins a box it lies in, or else takes a free place, or else joins the box it enlarges least: two
// grid lines and a curve crossing a block stay three thin boxes instead of one that fills the block.
void TChangeMap::AddBox(TBlock& Block, TBox Box) {
    int best = -1, bestGrowth = 0;
    for (int i = 0; i < Block.Count; ++i) {
        const TBox& b = Block.Boxes[i];
        const int growth = Area(std::min(b.X0, Box.X0), std::min(b.Y0, Box.Y0), std::max(b.X1, Box.X1),
                                std::max(b.Y1, Box.Y1)) -
                           Area(b.X0, b.Y0, b.X1, b.Y1);
        if (best < 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    // No growth means the new box lies inside an old one and costs no place. Next to (0,0,10,1),
    // the box (10,0,20,1) would grow it by 20 - 10 = 10, so it takes a place of its own while
    // fewer than four are used.
    if (best < 0 || (bestGrowth > 0 && Block.Count < kBoxes)) {
        Block.Boxes[Block.Count++] = Box;
        return;
    }
    TBox& b = Block.Boxes[best];
    b = {std::min(b.X0, Box.X0), std::min(b.Y0, Box.Y0), std::max(b.X1, Box.X1), std::max(b.Y1, Box.Y1)};
}

void TChangeMap::Mark(const TRect& Area) const {
    TRect r;
    if (!IntersectRect(r, Area, TRect(0, 0, FWidth, FHeight)))
        return;
    // Right and Bottom are exclusive, hence the minus one: an area from 0 to 64 touches column 0
    // alone.
    const int c0 = r.Left / kBlockWidth, c1 = (r.Right - 1) / kBlockWidth;
    const int r0 = r.Top / kBlockRows, r1 = (r.Bottom - 1) / kBlockRows;
    for (int row = r0; row <= r1; ++row) {
        const int top = row * kBlockRows;
        const int y0 = std::max(r.Top - top, 0), y1 = std::min(r.Bottom - top, kBlockRows);
        for (int col = c0; col <= c1; ++col) {
            const int left = col * kBlockWidth;
            // Cut to the block, the values run from 0 to 64 and so fit the bytes of a TBox.
            const int x0 = std::max(r.Left - left, 0), x1 = std::min(r.Right - left, kBlockWidth);
            AddBox(FBlocks[static_cast<size_t>(row) * FColumns + col],
                   {uint8_t(x0), uint8_t(y0), uint8_t(x1), uint8_t(y1)});
        }
    }
}

void TChangeMap::Flush() const {
    if (!FPending.IsEmpty())
        Mark(FPending);
    FPending = TRect();
}

void TChangeMap::Add(const TRect& Area) {
    if (FAll || Area.IsEmpty())
        return;
    if (!FPending.IsEmpty()) {
        const TRect joined(std::min(FPending.Left, Area.Left), std::min(FPending.Top, Area.Top),
                           std::max(FPending.Right, Area.Right), std::max(FPending.Bottom, Area.Bottom));
        if (JoinsAsOne(joined.Left, joined.Top, joined.Right, joined.Bottom)) {
            FPending = joined;
            return;
        }
        Flush();
    }
    FPending = Area;
}

void TChangeMap::AddAll() {
    // The waiting area is dropped unmarked, as the whole picture now covers it.
    FPending = TRect();
    FAll = true;
    for (int row = 0; row < FRows; ++row)
        for (int col = 0; col < FColumns; ++col) {
            TBlock& b = FBlocks[static_cast<size_t>(row) * FColumns + col];
            b.Count = 1;
            b.Boxes[0] = {0, 0, uint8_t(std::min(kBlockWidth, FWidth - col * kBlockWidth)),
                          uint8_t(std::min(kBlockRows, FHeight - row * kBlockRows))};
        }
}

void TChangeMap::Merge(const TChangeMap& Other) {
    Other.Flush();
    Flush();
    // Blocks of maps of different sizes do not correspond, so everything then counts as changed.
    // If the other map is wholly changed, AddAll also raises FAll here.
    if (Other.FWidth != FWidth || Other.FHeight != FHeight || Other.FAll) {
        AddAll();
        return;
    }
    if (FAll)
        return;
    for (size_t i = 0; i < FBlocks.size(); ++i) {
        const TBlock& o = Other.FBlocks[i];
        for (int k = 0; k < o.Count; ++k)
            AddBox(FBlocks[i], o.Boxes[k]);
    }
}

void TChangeMap::ForgetInside(const TRect& Area) {
    Flush();
    // With FAll left set, Add would return early and later changes in the forgotten part would be
    // lost.
    FAll = false;
    for (int row = 0; row < FRows; ++row)
        for (int col = 0; col < FColumns; ++col) {
            TBlock& b = FBlocks[static_cast<size_t>(row) * FColumns + col];
            const int left = col * kBlockWidth, top = row * kBlockRows;
            int kept = 0;
            for (int k = 0; k < b.Count; ++k) {
                const TBox& x = b.Boxes[k];
                // The test is made for each box in picture pixels. A box that sticks out of Area
                // by one pixel is kept whole, not trimmed.
                const bool inside = left + x.X0 >= Area.Left && top + x.Y0 >= Area.Top &&
                                    left + x.X1 <= Area.Right && top + x.Y1 <= Area.Bottom;
                if (!inside)
                    b.Boxes[kept++] = x;
            }
            b.Count = static_cast<uint8_t>(kept);
        }
}

void TChangeMap::AppendWithin(const TRect& Area, std::vector<TRect>& Out) const {
    TRect area;
    if (!IntersectRect(area, Area, TRect(0, 0, FWidth, FHeight)))
        return;
    Flush();
    // Walked straight through the blocks: a line's blocks are asked for hundreds of times a frame, and
    // most of them hold nothing.
    const int c0 = area.Left / kBlockWidth, c1 = (area.Right - 1) / kBlockWidth;
    for (int row = area.Top / kBlockRows; row <= (area.Bottom - 1) / kBlockRows; ++row) {
        const TBlock* block = &FBlocks[static_cast<size_t>(row) * FColumns + c0];
        const int top = row * kBlockRows;
        for (int col = c0; col <= c1; ++col, ++block)
            for (int k = 0; k < block->Count; ++k) {
                const TBox& b = block->Boxes[k];
                const int left = col * kBlockWidth;
                TRect part;
                if (IntersectRect(part, TRect(left + b.X0, top + b.Y0, left + b.X1, top + b.Y1), area))
                    Out.push_back(part);
            }
    }
}

} // namespace plat
