/*
 * Does set arithmetic, hit tests and scan conversion on pixel regions held as rectangles sorted
 * into y-bands. Combine cuts two regions at the y values where either changes, sweeps each slice's
 * x-intervals into the result's and appends them as a band. Polygons and curved shapes are first
 * turned into one-row spans, which FromSpans sorts, joins and passes to the same AppendBand.
 * FBounds caches the extent of FRects and must be refreshed when the rectangles change, because
 * the hit tests check it first.
 */
#include "platform/gfx/Region.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// Half-open: X0 belongs to the interval, X1 does not, so [0, 5) and [5, 9) touch without sharing a
// pixel.
struct TInterval {
    int X0, X1;
    bool operator==(const TInterval&) const = default;
};

// The x-intervals of the band of a region that covers row band [y0, y1); rects are banded so one
// band lies wholly inside or outside any y-interval between two breakpoints.
void IntervalsAt(const std::vector<TRect>& rects, size_t& cursor, int y, std::vector<TInterval>& out) {
    out.clear();
    // The cursor is kept between calls and only moves forward, so a caller starts it at 0 and asks
    // for ascending y values. This makes a whole sweep linear in the number of rectangles.
    while (cursor < rects.size() && rects[cursor].Bottom <= y)
        ++cursor;
    for (size_t i = cursor; i < rects.size() && rects[i].Top <= y; ++i)
        if (rects[i].Bottom > y)
            out.push_back({rects[i].Left, rects[i].Right});
}

// Each edge flips membership in its own list, and an output interval runs from where the mode's
// condition becomes true to where it becomes false. XOR of [0, 10) and [5, 15) opens at 0, closes
// at 5, opens at 10 and closes at 15.
void CombineIntervals(const std::vector<TInterval>& a, const std::vector<TInterval>& b, int mode,
                      std::vector<TInterval>& out) {
    out.clear();
    // Sweep over the sorted edges of both lists, tracking membership in each.
    std::vector<std::pair<int, int>> edges; // x, which list (0 a, 1 b)
    edges.reserve((a.size() + b.size()) * 2);
    for (auto& i : a) {
        edges.push_back({i.X0, 0});
        edges.push_back({i.X1, 0});
    }
    for (auto& i : b) {
        edges.push_back({i.X0, 1});
        edges.push_back({i.X1, 1});
    }
    std::sort(edges.begin(), edges.end());
    bool inA = false, inB = false;
    bool inside = false;
    int start = 0;
    size_t k = 0;
    while (k < edges.size()) {
        int x = edges[k].first;
        // Edges at the same x are all applied before the result is judged. OR of [0, 5) and [5, 9)
        // therefore stays inside at 5 and gives one interval [0, 9), not two.
        while (k < edges.size() && edges[k].first == x) {
            if (edges[k].second == 0)
                inA = !inA;
            else
                inB = !inB;
            ++k;
        }
        bool now = false;
        switch (mode) {
        case RGN_AND:
            now = inA && inB;
            break;
        case RGN_OR:
            now = inA || inB;
            break;
        case RGN_XOR:
            now = inA != inB;
            break;
        case RGN_DIFF:
            now = inA && !inB;
            break;
        default:
            now = inA;
            break;
        }
        if (now && !inside) {
            start = x;
            inside = true;
        } else if (!now && inside) {
            if (x > start)
                out.push_back({start, x});
            inside = false;
        }
    }
}

// Appends one band, merging it into the previous band when that one ends where this begins with the
// same intervals.
void AppendBand(std::vector<TRect>& rects, size_t& lastBandStart, int y0, int y1,
                const std::vector<TInterval>& iv) {
    // A band without intervals leaves a gap in y. The next band then starts below the last Bottom,
    // so it cannot be merged across the gap.
    if (iv.empty())
        return;
    // Callers start lastBandStart at SIZE_MAX, which fails the first test while there is no band
    // yet. The size difference is the number of rectangles in the last band.
    if (lastBandStart < rects.size() && rects[lastBandStart].Bottom == y0 &&
        rects.size() - lastBandStart == iv.size()) {
        bool same = true;
        for (size_t i = 0; i < iv.size(); ++i) {
            const TRect& r = rects[lastBandStart + i];
            if (r.Left != iv[i].X0 || r.Right != iv[i].X1) {
                same = false;
                break;
            }
        }
        // Growing the old band keeps the list in its shortest form. Equality compares the
        // rectangle lists, so the same pixels split into different bands would compare unequal.
        if (same) {
            for (size_t i = lastBandStart; i < rects.size(); ++i)
                rects[i].Bottom = y1;
            return;
        }
    }
    lastBandStart = rects.size();
    for (auto& i : iv)
        rects.push_back(TRect(i.X0, y0, i.X1, y1));
}

void CollectBreaks(const std::vector<TRect>& rects, std::vector<int>& ys) {
    for (auto& r : rects) {
        ys.push_back(r.Top);
        ys.push_back(r.Bottom);
    }
}

} // namespace

// An empty rectangle gives an empty region rather than a stored rectangle without pixels. Corners
// are not put in order here; FromRect does that first.
TRegion::TRegion(const TRect& r) {
    if (!r.IsEmpty())
        FRects.push_back(r);
    UpdateBounds();
}

TRegion TRegion::FromRect(int left, int top, int right, int bottom) {
    // Like the classic call, the corners may come in any order.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return TRegion(TRect(left, top, right, bottom));
}

void TRegion::UpdateBounds() {
    if (FRects.empty()) {
        FBounds = TRect();
        return;
    }
    TRect b = FRects.front();
    for (auto& r : FRects) {
        b.Left = std::min(b.Left, r.Left);
        b.Right = std::max(b.Right, r.Right);
        b.Top = std::min(b.Top, r.Top);
        b.Bottom = std::max(b.Bottom, r.Bottom);
    }
    FBounds = b;
}

int TRegion::Kind() const {
    if (FRects.empty())
        return NULLREGION;
    return FRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool TRegion::Contains(int x, int y) const {
    // A cheap rejection before the search; it holds only while FBounds matches FRects.
    if (!FBounds.Contains(TPoint(x, y)))
        return false;
    // First rect whose band ends below y.
    auto it =
        std::partition_point(FRects.begin(), FRects.end(), [y](const TRect& r) { return r.Bottom <= y; });
    // Stops at the first rectangle that begins below y, so a y in a gap between bands finds
    // nothing.
    for (; it != FRects.end() && it->Top <= y; ++it)
        if (x >= it->Left && x < it->Right)
            return true;
    return false;
}

bool TRegion::IntersectsRect(const TRect& r) const {
    TRect tmp;
    if (!IntersectRect(tmp, r, FBounds))
        return false;
    // Meeting the bounds is not enough, since a region may have holes and gaps; some rectangle
    // must really meet r.
    for (auto& q : FRects)
        if (IntersectRect(tmp, q, r))
            return true;
    return false;
}

// One shift for all rectangles leaves their order and banding intact, so neither needs rebuilding.
void TRegion::Offset(int dx, int dy) {
    for (auto& r : FRects)
        OffsetRect(r, dx, dy);
    if (!FRects.empty())
        OffsetRect(FBounds, dx, dy);
}

// This region may itself be a or b: the result is built apart and stored only once both operands
// have been read.
int TRegion::Combine(const TRegion& a, const TRegion& b, int mode) {
    if (mode == RGN_COPY) {
        if (this != &a)
            *this = a;
        return Kind();
    }
    // An unknown mode leaves the region as it was. The range test relies on the four set
    // operations being numbered consecutively.
    if (mode < RGN_AND || mode > RGN_DIFF) {
        return RGN_ERROR;
    }
    // Painting clips every child control to its rectangle within a mostly rectangular window; two
    // rectangles meet in one rectangle, without the band sweep.
    if (mode == RGN_AND && a.FRects.size() <= 1 && b.FRects.size() <= 1) {
        TRect meet;
        // Computed before FRects is cleared, because the cleared list may belong to a or b.
        const bool any =
            !a.FRects.empty() && !b.FRects.empty() && IntersectRect(meet, a.FRects[0], b.FRects[0]);
        FRects.clear();
        if (any)
            FRects.push_back(meet);
        UpdateBounds();
        return Kind();
    }
    std::vector<int> ys;
    CollectBreaks(a.FRects, ys);
    CollectBreaks(b.FRects, ys);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<TRect> result;
    size_t lastBand = SIZE_MAX;
    size_t ca = 0, cb = 0;
    std::vector<TInterval> ia, ib, io;
    // Neither region changes between neighbouring breakpoints, so sampling at y0 speaks for the
    // whole slice. OR of (0,0,10,10) and (5,5,15,15) has breaks 0, 5, 10, 15 and gives the bands
    // [0, 10), [0, 15) and [5, 15).
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int y0 = ys[k], y1 = ys[k + 1];
        IntervalsAt(a.FRects, ca, y0, ia);
        IntervalsAt(b.FRects, cb, y0, ib);
        CombineIntervals(ia, ib, mode, io);
        AppendBand(result, lastBand, y0, y1, io);
    }
    FRects = std::move(result);
    UpdateBounds();
    return Kind();
}

TRegion TRegion::Intersected(const TRect& r) const {
    TRegion out;
    out.Combine(*this, TRegion(r), RGN_AND);
    return out;
}

TRegion TRegion::FromSpans(std::vector<TSpan> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const TSpan& p, const TSpan& q) { return p.Y != q.Y ? p.Y < q.Y : p.X0 < q.X0; });
    TRegion out;
    size_t lastBand = SIZE_MAX;
    std::vector<TInterval> row;
    size_t i = 0;
    while (i < spans.size()) {
        int y = spans[i].Y;
        row.clear();
        for (; i < spans.size() && spans[i].Y == y; ++i) {
            if (spans[i].X1 <= spans[i].X0)
                continue;
            // Sorting by X0 means only the last interval can overlap or touch the new span. Spans
            // [0, 5) and [5, 9) become [0, 9).
            if (!row.empty() && spans[i].X0 <= row.back().X1)
                row.back().X1 = std::max(row.back().X1, spans[i].X1);
            else
                row.push_back({spans[i].X0, spans[i].X1});
        }
        AppendBand(out.FRects, lastBand, y, y + 1, row);
    }
    out.UpdateBounds();
    return out;
}

void ScanPolygon(std::span<const TPoint> points, std::span<const int> counts, int fillMode,
                 std::vector<TRegion::TSpan>& out) {
    // Whole-number vertices never lie on a row's centre line, which is at y + 0.5.
    std::vector<TPointF> pf(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        pf[i] = {double(points[i].X), double(points[i].Y)};
    ScanPolygon(std::span<const TPointF>(pf), counts, fillMode, out);
}

void ScanPolygon(std::span<const TPointF> points, std::span<const int> counts, int fillMode,
                 std::vector<TRegion::TSpan>& out, int rowFrom, int rowTo) {
    // Stored with Y0 above Y1 whatever way the outline ran; Dir keeps the original direction, 1
    // for down and -1 for up, for the winding count.
    struct TEdge {
        double X0, Y0, X1, Y1;
        int Dir;
    };
    std::vector<TEdge> edges;
    edges.reserve(points.size());
    size_t base = 0;
    double minY = 1e300, maxY = -1e300;
    for (int count : counts) {
        // A negative count or one that runs past the points ends the reading; polygons already
        // read are still filled.
        if (count < 0 || base + static_cast<size_t>(count) > points.size())
            break;
        for (int i = 0; i < count; ++i) {
            TPointF p = points[base + i];
            // The modulo joins the last point back to the first, closing the outline.
            TPointF q = points[base + (i + 1) % count];
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
            // A level edge has no single crossing with a row and would divide by zero in the
            // interpolation below.
            if (p.Y == q.Y)
                continue;
            if (p.Y < q.Y)
                edges.push_back({p.X, p.Y, q.X, q.Y, 1});
            else
                edges.push_back({q.X, q.Y, p.X, p.Y, -1});
        }
        base += static_cast<size_t>(count);
    }
    if (edges.empty())
        return;
    // Rows whose centre lies between the extremes; far-off coordinates are cut to a sane range.
    int yStart = static_cast<int>(std::max(std::ceil(minY - 0.5), double(rowFrom)));
    int yEnd = static_cast<int>(std::min(std::ceil(maxY - 0.5), double(rowTo)));
    // Each row looks only at the edges that cross it: a polygon of thousands of vertices (a whole chart
    // area) would otherwise cost every edge on every row.
    std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.Y0 < b.Y0; });
    size_t next = 0;
    std::vector<const TEdge*> active;
    std::vector<std::pair<double, int>> xs;
    for (int y = yStart; y < yEnd; ++y) {
        double yc = y + 0.5;
        // An edge covers Y0 <= yc < Y1, so where one edge ends and the next begins on a centre
        // line, the vertex counts once. On the first row this also takes in edges that start above
        // it.
        for (; next < edges.size() && edges[next].Y0 <= yc; ++next)
            active.push_back(&edges[next]);
        std::erase_if(active, [yc](const TEdge* e) { return yc >= e->Y1; });
        xs.clear();
        for (const TEdge* e : active) {
            double x = e->X0 + (e->X1 - e->X0) * (yc - e->Y0) / (e->Y1 - e->Y0);
            xs.push_back({x, e->Dir});
        }
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            // WINDING adds directions, ALTERNATE just counts crossings. Inside two nested squares
            // drawn the same way the sum is 2: filled by WINDING, a hole by ALTERNATE.
            wind += (fillMode == WINDING) ? xs[k].second : 1;
            bool inside = (fillMode == WINDING) ? wind != 0 : (wind & 1) != 0;
            if (!inside)
                continue;
            // Pixels whose centre x + 0.5 lies in [xa, xb).
            int x0 = static_cast<int>(std::clamp(std::ceil(xs[k].first - 0.5), -1e9, 1e9));
            int x1 = static_cast<int>(std::clamp(std::ceil(xs[k + 1].first - 0.5), -1e9, 1e9));
            if (x1 > x0)
                out.push_back({y, x0, x1});
        }
    }
}

TRegion TRegion::FromPolygon(std::span<const TPoint> points, int fillMode) {
    int count = static_cast<int>(points.size());
    return FromPolyPolygon(points, std::span<const int>(&count, 1), fillMode);
}

TRegion TRegion::FromPolyPolygon(std::span<const TPoint> points, std::span<const int> counts, int fillMode) {
    std::vector<TSpan> spans;
    ScanPolygon(points, counts, fillMode, spans);
    return FromSpans(std::move(spans));
}

TRegion TRegion::FromEllipse(const TRect& box) {
    // Corners as large as the box leave no straight sides, which makes the outline an ellipse.
    return FromRoundRect(box, box.Width(), box.Height());
}

TRegion TRegion::FromRoundRect(const TRect& boxIn, int cornerWidth, int cornerHeight) {
    TRect box = boxIn;
    if (box.Right < box.Left)
        std::swap(box.Left, box.Right);
    if (box.Bottom < box.Top)
        std::swap(box.Top, box.Bottom);
    if (box.IsEmpty())
        return TRegion();
    // The corner sizes are full ellipse diameters, hence the halving. Their sign is ignored, and
    // the cap keeps opposite corners from overlapping.
    double rx = std::min(std::abs(cornerWidth), box.Width()) / 2.0;
    double ry = std::min(std::abs(cornerHeight), box.Height()) / 2.0;
    if (rx <= 0 || ry <= 0)
        return TRegion(box);
    std::vector<TSpan> spans;
    double top = box.Top + ry, bottom = box.Bottom - ry;
    for (int y = box.Top; y < box.Bottom; ++y) {
        double yc = y + 0.5;
        // The row centre's distance into a corner as a fraction of ry; it stays 0 between the
        // corners, where the inset is 0 and the row is full width.
        double dy = 0;
        if (yc < top)
            dy = (top - yc) / ry;
        else if (yc > bottom)
            dy = (yc - bottom) / ry;
        if (dy >= 1)
            continue;
        // From the ellipse equation. For a 10 by 10 circle at the origin, row 0 has dy = 0.9 and
        // an inset of about 2.82, so x0 = 3 and x1 = 7.
        double inset = rx - rx * std::sqrt(1 - dy * dy);
        double xa = box.Left + inset, xb = box.Right - inset;
        int x0 = static_cast<int>(std::ceil(xa - 0.5));
        int x1 = static_cast<int>(std::ceil(xb - 0.5));
        if (x1 > x0)
            spans.push_back({y, x0, x1});
    }
    // Neighbouring rows with equal spans merge here, so the straight middle becomes a single
    // rectangle.
    return FromSpans(std::move(spans));
}

} // namespace plat
