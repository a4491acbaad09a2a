#include "platform/gfx/Surface.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/Exception.h"

#include <sys/mman.h>

namespace plat {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// A window's backing or a chart's buffer is painted whole soon after it is made. Faulting its memory in
// a small page at a time costs more than painting it (a third of a program's first paint went there),
// so pixels of a megabyte or more get a mapping of their own, aligned for huge pages and asking for
// them. Fresh anonymous memory is zero, as calloc's is. Gives null where no such mapping can be made.
uint32_t* MapLargePixels(size_t bytes, size_t& mapped) {
    const size_t size = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    // The slack before and after the aligned part goes back at once.
    char* begin = static_cast<char*>(raw);
    char* aligned =
        reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(begin) + kHugePage - 1) & ~(kHugePage - 1));
    if (aligned > begin)
        munmap(begin, static_cast<size_t>(aligned - begin));
    const size_t tail = static_cast<size_t>(begin + size + kHugePage - (aligned + size));
    if (tail > 0)
        munmap(aligned + size, tail);
    madvise(aligned, size, MADV_HUGEPAGE);
    mapped = size;
    return reinterpret_cast<uint32_t*>(aligned);
}

} // namespace

TImageSurface::TImageSurface(int width, int height) {
    SetSize(width, height);
}

TImageSurface::~TImageSurface() {
    Release();
}

void TImageSurface::Release() {
    if (FCairo)
        cairo_surface_destroy(FCairo);
    FCairo = nullptr;
    if (FMappedBytes)
        munmap(FPixels, FMappedBytes);
    else
        std::free(FPixels);
    FPixels = nullptr;
    FMappedBytes = 0;
}

void TImageSurface::SetSize(int width, int height) {
    Settle();
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    if (int64_t(width) * height > MaxPixels)
        throw EOutOfResources("Out of system resources");
    uint32_t* fresh = nullptr;
    size_t mapped = 0;
    if (width > 0 && height > 0) {
        const size_t bytes = static_cast<size_t>(width) * height * 4;
        if (bytes >= kHugePage / 2)
            fresh = MapLargePixels(bytes, mapped);
        if (!fresh)
            fresh = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * height, 4));
        if (!fresh)
            throw EOutOfResources("Out of system resources");
        // A surface of no area has a side but no rows to copy.
        const int w = std::min(width, FWidth), h = FPixels ? std::min(height, FHeight) : 0;
        for (int y = 0; y < h; ++y)
            std::memcpy(fresh + static_cast<size_t>(y) * width, Row(y), static_cast<size_t>(w) * 4);
    }
    Release();
    FPixels = fresh;
    FMappedBytes = mapped;
    // A surface of no area keeps the side it was given, so a bitmap sized one side at a time ends
    // with both.
    FWidth = width;
    FHeight = height;
    ++FGeneration;
    if (FTracking)
        SetTrackChanges(true);
}

cairo_surface_t* TImageSurface::CairoSurface() {
    if (!FCairo) {
        // A zero-sized surface still needs a valid Cairo target; one pixel of scratch memory will do.
        if (!FPixels)
            FCairo = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        else
            FCairo = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(FPixels),
                                                         CAIRO_FORMAT_RGB24, FWidth, FHeight, FWidth * 4);
    }
    return FCairo;
}

void TImageSurface::BeginCairo(const TRect* Area) {
    Touch(Area ? *Area : TRect(0, 0, FWidth, FHeight));
    if (FCairo)
        cairo_surface_mark_dirty(FCairo);
}

void TImageSurface::EndCairo() {
    if (FCairo)
        cairo_surface_flush(FCairo);
}

void TImageSurface::SetTrackChanges(bool On) {
    Settle();
    ForgetLeft();
    FTracking = On;
    // Nothing is known of what was shown before: all of it counts as changed, for this showing and the
    // one after it.
    FChanged.Reset(FWidth, FHeight, On);
    FChangedBefore.Reset(FWidth, FHeight, On);
    FFills.clear();
    FFillsBefore.clear();
    FRepeatedFills = FRepeatedFillsBefore = 0;
    FFillsRepeat = true;
}

void TImageSurface::ForgetLeft() {
    FLeftRows.clear();
    FLeftColumns.clear();
    FPaintedFills.clear();
    FLeftLast = 0;
}

void TImageSurface::TouchAll() {
    Settle();
    FChanged.AddAll();
}

void TImageSurface::PaintLeft(const TRect* Over) {
    const TFillKey back = FFills[FBackIndex].Key;
    const size_t reached = FFills.size();
    auto paint = [&](const TRect& part) {
        PaintFill(FPixels, FWidth, part, back, part);
        for (size_t l = FBackIndex + 1; l < FFills.size(); ++l)
            PaintFill(FPixels, FWidth, FFills[l].Area, FFills[l].Key, part);
    };
    if (!Over) {
        for (const auto* pieces : {&FLeftRows, &FLeftColumns})
            for (const TLeft& piece : *pieces)
                if (piece.Index >= reached)
                    paint(piece.Area);
        FLeftRows.clear();
        FLeftColumns.clear();
        return;
    }
    // Only the part a drawing is about to reach is painted; the rest of a piece stays left.
    for (const bool rows : {true, false}) {
        std::vector<TLeft>& pieces = rows ? FLeftRows : FLeftColumns;
        const int from = rows ? Over->Top : Over->Left, to = rows ? Over->Bottom : Over->Right;
        auto k = std::lower_bound(pieces.begin(), pieces.end(), from, [rows](const TLeft& p, int v) {
            return (rows ? p.Area.Top : p.Area.Left) < v;
        });
        for (; k != pieces.end() && (rows ? k->Area.Top : k->Area.Left) < to; ++k) {
            TRect hit;
            if (k->Index < reached || !IntersectRect(hit, k->Area, *Over))
                continue;
            paint(hit);
            const TRect a = k->Area;
            const TRect after = rows ? TRect(hit.Right, a.Top, a.Right, a.Bottom)
                                     : TRect(a.Left, hit.Bottom, a.Right, a.Bottom);
            k->Area =
                rows ? TRect(a.Left, a.Top, hit.Left, a.Bottom) : TRect(a.Left, a.Top, a.Right, hit.Top);
            if (!after.IsEmpty())
                k = pieces.insert(k + 1, {k->Index, after});
        }
    }
}

// A frame that starts as the last one did (a chart's back filled with its colour) changes nothing by those
// fills where neither frame drew anything else: the fills are taken in order, and as long as each repeats
// the last frame's fill of the same place it marks nothing.
bool TImageSurface::TouchFill(const TRect& Area, const TFillKey& Key, std::vector<TRect>* Parts) {
    if (!FTracking)
        return false;
    const TFill fill{Area, Key};
    const size_t index = FFills.size();
    // What is left is painted from this frame's list; it must hold every fill since the back.
    if (index >= kMaxFills)
        Settle();
    if (!FFillsRepeat || index >= FFillsBefore.size() || !(FFillsBefore[index] == fill)) {
        // From here on nothing repeats: what was left in place is painted over now, before this fill.
        FFillsRepeat = false;
        Settle();
        if (index < kMaxFills)
            FFills.push_back(fill);
        FChanged.Add(Area);
        return false;
    }
    if (Parts && (Key.Colours >> 63))
        LineParts(index, Area, *Parts);
    FFills.push_back(fill); // (index < kMaxFills: the last frame's list is no longer)
    ++FRepeatedFills;
    if (!Parts || (Key.Colours >> 63))
        return true;
    Settle();
    // The last frame left this fill's colour bits in Area except where it drew something over them (what
    // it changed, and the fills after this one) and where something was drawn since (what this frame
    // changed so far, and its fills before this one). The last frame's fills after this one that this
    // frame is likely to paint again (they repeated then) are left in place.
    Parts->clear();
    // Both frames' changes as one map: where they overlap (the curve's band, the labels) the back is
    // painted once.
    FChangedBoth = FChanged;
    FChangedBoth.Merge(FChangedBefore);
    FChangedBoth.AppendWithin(Area, *Parts);
    FBackIndex = index;
    ForgetLeft();
    for (size_t j = 0; j < index; ++j) {
        TRect part;
        if (IntersectRect(part, FFills[j].Area, Area)) {
            Parts->push_back(part);
            FPaintedFills.push_back(part);
        }
    }
    // (The last frame's fills that did not repeat are among what it changed.)
    const size_t repeatedBefore = std::min(FRepeatedFillsBefore, FFillsBefore.size());
    for (size_t j = index + 1; j < repeatedBefore; ++j) {
        const TFill& f = FFillsBefore[j];
        const TRect& a = f.Area;
        TRect part;
        const bool line = (f.Key.Colours >> 63) != 0;
        if (line && a.Left >= Area.Left && a.Top >= Area.Top && a.Right <= Area.Right &&
            a.Bottom <= Area.Bottom)
            LeaveLine(j, a);
        else if (IntersectRect(part, a, Area)) {
            Parts->push_back(part);
            FPaintedFills.push_back(part);
        }
    }
    std::stable_sort(FLeftRows.begin(), FLeftRows.end(),
                     [](const TLeft& a, const TLeft& b) { return a.Area.Top < b.Area.Top; });
    std::stable_sort(FLeftColumns.begin(), FLeftColumns.end(),
                     [](const TLeft& a, const TLeft& b) { return a.Area.Left < b.Area.Left; });
    return true;
}

// A line that repeats holds its pixels already where the last frame's line was left in place and nothing
// reached it since: every fill that came over it then was either left in place as well (a crossing line,
// which leaves the pixel as this frame will leave it, and is brought back first should anything draw
// there before) or was painted again by the back (those are cut here); any other drawing took the place
// from the pieces. Only the rest of the line is painted again.
void TImageSurface::LineParts(size_t Index, const TRect& Line, std::vector<TRect>& Parts) {
    Parts.assign(1, Line);
    if (!Leaves())
        return;
    const bool horizontal = Line.Height() == 1;
    const std::vector<TLeft>& pieces = horizontal ? FLeftRows : FLeftColumns;
    const int at = horizontal ? Line.Top : Line.Left;
    auto k = std::lower_bound(pieces.begin(), pieces.end(), at, [horizontal](const TLeft& p, int v) {
        return (horizontal ? p.Area.Top : p.Area.Left) < v;
    });
    using TSpan = std::pair<int, int>; // along the line
    std::vector<TSpan>& skip = FCutScratch;
    skip.clear();
    for (; k != pieces.end() && (horizontal ? k->Area.Top : k->Area.Left) == at; ++k)
        if (k->Index == Index)
            skip.push_back(horizontal ? TSpan(k->Area.Left, k->Area.Right)
                                      : TSpan(k->Area.Top, k->Area.Bottom));
    if (skip.empty())
        return;
    for (const TRect& painted : FPaintedFills) {
        TRect hit;
        if (!IntersectRect(hit, painted, Line))
            continue;
        const TSpan c = horizontal ? TSpan(hit.Left, hit.Right) : TSpan(hit.Top, hit.Bottom);
        std::vector<TSpan>& rest = FRestScratch;
        rest.clear();
        for (const TSpan& s : skip) {
            if (c.first > s.first)
                rest.emplace_back(s.first, std::min(s.second, c.first));
            if (c.second < s.second)
                rest.emplace_back(std::max(s.first, c.second), s.second);
        }
        skip.swap(rest);
    }
    std::sort(skip.begin(), skip.end());
    Parts.clear();
    int from = horizontal ? Line.Left : Line.Top;
    const int end = horizontal ? Line.Right : Line.Bottom;
    auto paint = [&](int a, int b) {
        if (a < b)
            Parts.push_back(horizontal ? TRect(a, Line.Top, b, Line.Bottom)
                                       : TRect(Line.Left, a, Line.Right, b));
    };
    for (const TSpan& s : skip) {
        paint(from, s.first);
        from = std::max(from, s.second);
    }
    paint(from, end);
}

// A line is left where neither what this frame drew so far nor what the last frame changed reaches it: those
// places are painted with the back's colour now (they are among Parts already), and drawings there again in
// this frame find the line's pixels as they should.
void TImageSurface::LeaveLine(size_t Index, const TRect& Line) {
    const bool horizontal = Line.Height() == 1;
    std::vector<TRect>& hits = FHitsScratch;
    hits.clear();
    FChangedBoth.AppendWithin(Line, hits);
    std::vector<std::pair<int, int>>& cut = FCutScratch; // along the line
    cut.clear();
    for (const TRect& hit : hits)
        cut.push_back(horizontal ? std::make_pair(hit.Left, hit.Right) : std::make_pair(hit.Top, hit.Bottom));
    std::sort(cut.begin(), cut.end());
    int at = horizontal ? Line.Left : Line.Top;
    const int end = horizontal ? Line.Right : Line.Bottom;
    auto leave = [&](int from, int to) {
        if (from >= to)
            return;
        if (horizontal)
            FLeftRows.push_back({Index, TRect(from, Line.Top, to, Line.Bottom)});
        else
            FLeftColumns.push_back({Index, TRect(Line.Left, from, Line.Right, to)});
        FLeftLast = std::max(FLeftLast, Index);
    };
    for (const auto& [from, to] : cut) {
        leave(at, std::min(from, end));
        at = std::max(at, to);
    }
    leave(at, end);
}

const TChangeMap& TImageSurface::TakeChanges(const TRect& Area) {
    Settle();
    ForgetLeft();
    if (!FTracking) {
        FShown.Reset(FWidth, FHeight, true);
        return FShown;
    }
    // Fills the last frame repeated and this one did not: what they left may be something else now.
    for (size_t i = FRepeatedFills; i < FRepeatedFillsBefore && i < FFillsBefore.size(); ++i)
        FChanged.Add(FFillsBefore[i].Area);
    FShown = FChanged;
    FShown.Merge(FChangedBefore);
    FChangedBefore = FChanged;
    // What lies outside the area is not shown now and stays a change for the next showing.
    FChanged = FShown;
    FChanged.ForgetInside(Area);
    FFillsBefore.swap(FFills);
    FFills.clear();
    FRepeatedFillsBefore = FRepeatedFills;
    FRepeatedFills = 0;
    FFillsRepeat = true;
    return FShown;
}

} // namespace plat
