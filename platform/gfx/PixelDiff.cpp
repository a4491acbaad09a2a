#include "platform/gfx/PixelDiff.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/ChangeMap.h"

namespace plat {

namespace {

// A block is a few cache lines wide and a few rows high: small enough that a thin curve marks little,
// large enough that the rectangles stay few and each comparison runs over whole lines.
constexpr int kBlockWidth = TChangeMap::kBlockWidth;
constexpr int kBlockRows = TChangeMap::kBlockRows;

// Runs are nearly always equal, so both are read whole and judged once: no call and no early exit per word,
// which for runs this short cost more than the reading.
bool SameRun(const uint32_t* A, const uint32_t* B, int Count) {
    typedef uint32_t TQuad __attribute__((vector_size(16)));
    TQuad diff = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= Count; i += 4) {
        TQuad a, b;
        std::memcpy(&a, A + i, sizeof a);
        std::memcpy(&b, B + i, sizeof b);
        diff |= a ^ b;
    }
    uint32_t rest = diff[0] | diff[1] | diff[2] | diff[3];
    for (; i < Count; ++i)
        rest |= A[i] ^ B[i];
    return rest == 0;
}

} // namespace

std::vector<TRect> CopyChangedBlocks(const uint32_t* Source, int SourceStride, uint32_t* Mirror,
                                     int MirrorStride, const TRect& Area, const TChangeMap* Candidates) {
    std::vector<TRect> out;
    if (Area.IsEmpty() || Area.Left < 0 || Area.Top < 0)
        return out;
    // The parts to compare, block by block, band after band (blocks lie on a grid from the picture's
    // corner, the one the candidates are kept in). Kept from frame to frame: a live window asks 2 000
    // blocks a frame, most of them empty.
    thread_local std::vector<TRect> parts;
    parts.clear();
    if (Candidates) {
        Candidates->AppendWithin(Area, parts);
    } else {
        for (int top = Area.Top - Area.Top % kBlockRows; top < Area.Bottom; top += kBlockRows)
            for (int left = Area.Left - Area.Left % kBlockWidth; left < Area.Right; left += kBlockWidth)
                parts.push_back(TRect(std::max(left, Area.Left), std::max(top, Area.Top),
                                      std::min(left + kBlockWidth, Area.Right),
                                      std::min(top + kBlockRows, Area.Bottom)));
    }
    const int firstColumn = Area.Left / kBlockWidth, lastColumn = (Area.Right - 1) / kBlockWidth;
    const int columns = lastColumn - firstColumn + 1;
    std::vector<uint8_t> changed(static_cast<size_t>(columns));
    for (size_t i = 0; i < parts.size();) {
        const int band = parts[i].Top / kBlockRows;
        std::fill(changed.begin(), changed.end(), 0);
        bool any = false;
        for (; i < parts.size() && parts[i].Top / kBlockRows == band; ++i) {
            const TRect& part = parts[i];
            // A part's rows are compared until one differs, and from there on copied; the rows above it
            // are equal already. So every pixel is read once and only changes are written.
            const int width = part.Width();
            bool differs = false;
            for (int y = part.Top; y < part.Bottom; ++y) {
                const uint32_t* s = Source + static_cast<size_t>(y) * SourceStride + part.Left;
                uint32_t* m = Mirror + static_cast<size_t>(y) * MirrorStride + part.Left;
                if (differs || !SameRun(s, m, width)) {
                    differs = true;
                    std::memcpy(m, s, static_cast<size_t>(width) * 4);
                }
            }
            if (differs) {
                changed[static_cast<size_t>(part.Left / kBlockWidth - firstColumn)] = 1;
                any = true;
            }
        }
        if (!any)
            continue;
        const int top = std::max(band * kBlockRows, Area.Top);
        const int bottom = std::min((band + 1) * kBlockRows, Area.Bottom);
        const size_t thisBand = out.size(); // rectangles before it end at most at this band's top
        for (int c = 0; c < columns;) {
            if (!changed[c]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < columns && changed[e])
                ++e;
            const int x0 = std::max((firstColumn + c) * kBlockWidth, Area.Left),
                      x1 = std::min((firstColumn + e) * kBlockWidth, Area.Right);
            const auto bandStart = out.begin() + static_cast<std::ptrdiff_t>(thisBand);
            auto above = std::find_if(out.begin(), bandStart, [&](const TRect& r) {
                return r.Left == x0 && r.Right == x1 && r.Bottom == top;
            });
            if (above != bandStart)
                above->Bottom = bottom;
            else
                out.push_back(TRect(x0, top, x1, bottom));
            c = e;
        }
    }
    return out;
}

} // namespace plat
