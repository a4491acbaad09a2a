// Which parts of a picture may have changed, kept per block of 64x16 pixels as a few boxes within the block
// around what writers reported. A window's picture is compared with what the display shows only there, so
// a live curve redrawn over a still chart costs a comparison of the curve's surroundings and of the grid's
// lines, not of the window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/Types.h"

namespace plat {

// What a fill paints that does not depend on what lay beneath: a solid colour over a rectangle, or a
// one-pixel straight line with its dash pattern. Pixels keep their top bytes.
struct TFillKey {
    uint64_t Colours = 0, Pattern = 0;
    bool operator==(const TFillKey&) const = default;
};
// Pixel: the colour bits.
TFillKey SolidFillKey(uint32_t Pixel);
// A line from its first pixel to the other end of Area, that end left out (as a line stops before its end
// point); Bits: pixel k is in a dash when bit k % Period is set; Opaque: the gaps get Gap.
TFillKey LineFillKey(uint32_t Pen, uint32_t Gap, bool Opaque, bool Forward, uint64_t Bits, int Period);
// Paints what Key paints over Area, within Within only.
void PaintFill(uint32_t* Pixels, int StridePixels, const TRect& Area, const TFillKey& Key, const TRect& Within);

class TChangeMap {
public:
    static constexpr int kBlockWidth = 64;
    static constexpr int kBlockRows = 16;

    // A map for a picture of this size, all changed or none.
    void Reset(int Width, int Height, bool All);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // Marks an area (cut to the picture) as possibly changed.
    void Add(const TRect& Area);
    void AddAll();
    void Merge(const TChangeMap& Other);
    // Forgets the blocks that lie wholly inside Area and keeps the rest.
    void ForgetInside(const TRect& Area);
    static constexpr int kBoxes = 4; // parts kept per block
    // Appends the parts of the blocks Area reaches (in picture pixels; they may overlap), cut to Area.
    void AppendWithin(const TRect& Area, std::vector<TRect>& Out) const;
    // Whether small areas joined into this one are still marked as one: within a block column and a few
    // block rows, where the boxes of the blocks stay close around a curve.
    static bool JoinsAsOne(int Left, int Top, int Right, int Bottom) {
        return Left / kBlockWidth == (Right - 1) / kBlockWidth && Bottom - Top <= 4 * kBlockRows;
    }

private:
    struct TBox {
        uint8_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0; // within the block
    };
    struct TBlock {
        uint8_t Count = 0;
        TBox Boxes[kBoxes];
    };
    void Flush() const;
    void Mark(const TRect& Area) const;
    static void AddBox(TBlock& Block, TBox Box);

    int FWidth = 0, FHeight = 0, FColumns = 0, FRows = 0;
    mutable std::vector<TBlock> FBlocks;
    // Small areas in one block column (a curve drawn a segment at a time) are joined before they are
    // marked: one mark for a run of segments instead of one per segment.
    mutable TRect FPending;
    // Every block is wholly changed: marking more changes nothing (a new window's picture while its
    // controls paint for the first time).
    bool FAll = false;
};

} // namespace plat
