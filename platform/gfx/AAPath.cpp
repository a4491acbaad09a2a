// Paths and regions of the anti-aliased graphics layer: building figures, flattening, point tests,
// and the region trees with their rasterisation for clipping.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/AAInternal.h"
#include "platform/rtl/ScopeGuard.h"

namespace plat {

namespace {

// Control-point distance that makes a cubic Bézier follow a quarter circle.
constexpr double kKappa = 0.5522847498307936;

// The comparison is exact: a point that differs only in its last bit counts as another point, and
// Join then adds a short line to it.
bool Same(TAAPointF a, float x, float y) {
    return a.X == x && a.Y == y;
}

// Geometry is worked out in double and narrowed to float only when stored in a path.
TAAPointF Pt(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Callers run this before Mutable, so a NaN or infinite coordinate leaves the path's data
// untouched.
bool FinitePoints(const TAAPointF* pts, int count) {
    for (int i = 0; i < count; ++i)
        if (!Finite(pts[i].X) || !Finite(pts[i].Y))
            return false;
    return true;
}

} // namespace

// ---- Path data ----

void TAAPathData::Join(float x, float y) {
    // After a line from (0, 0) to (10, 0), joining at (10, 0) adds nothing, while joining at (20,
    // 0) adds a line to that point. After StartNew the same call begins a separate figure.
    if (StartNew || Points.empty()) {
        Points.push_back({x, y});
        Types.push_back(aaptStart);
        StartNew = false;
    } else if (!Same(Points.back(), x, y)) {
        LineTo(x, y);
    }
}

// Does not look at StartNew, so callers call Join first to open the figure. Points and Types grow
// together and must keep equal lengths.
void TAAPathData::LineTo(float x, float y) {
    Points.push_back({x, y});
    Types.push_back(aaptLine);
}

// The curve starts at the point already last in the path, so only three points are stored.
// FlattenPath and EmitPath consume them as a group of three.
void TAAPathData::BezierTo(TAAPointF c1, TAAPointF c2, TAAPointF p) {
    Points.insert(Points.end(), {c1, c2, p});
    Types.insert(Types.end(), {aaptBezier, aaptBezier, aaptBezier});
}

// Closing is a flag on the figure's last point, added beside its type, which is why readers mask
// with aaptTypeMask. With no open figure nothing is marked, so a second Close in a row changes
// nothing.
void TAAPathData::Close() {
    if (!StartNew && !Types.empty())
        Types.back() |= aaptCloseSubpath;
    StartNew = true;
}

// Angles are in degrees, and a positive sweep turns from the x axis towards the y axis. The arc is
// converted to a range of the ellipse's parameter and then cut into Bézier pieces of at most a
// quarter turn.
void TAAPathData::AddArc(double x, double y, double w, double h, double start, double sweep) {
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    sweep = std::clamp(sweep, -360.0, 360.0);
    // Angles name the direction of a ray from the centre; the ellipse's own parameter differs from it
    // unless the ellipse is a circle.
    auto param = [&](double deg) {
        double a = deg * std::numbers::pi / 180;
        // For an ellipse 200 wide and 100 high, 45 degrees becomes atan2(2, 1), about 63.4
        // degrees. That parameter gives the point (44.7, 44.7) from the centre, which does lie in
        // the 45 degree direction.
        return std::atan2(std::abs(rx) * std::sin(a), std::abs(ry) * std::cos(a));
    };
    double p0 = param(start), p1;
    // A full turn ends in the direction it began, so its end parameter would equal p0 and the arc
    // would vanish; the turn is therefore added explicitly.
    if (std::abs(sweep) >= 360) {
        p1 = p0 + (sweep > 0 ? 2 * std::numbers::pi : -2 * std::numbers::pi);
    } else {
        // atan2 answers within one turn around zero, so the end may fall on the wrong side of the
        // start. On a circle, start 90 and sweep 180 give p0 = pi/2 and p1 = -pi/2; adding 2 pi
        // makes p1 = 3 pi/2, half a turn further on.
        p1 = param(start + sweep);
        if (sweep > 0)
            while (p1 < p0)
                p1 += 2 * std::numbers::pi;
        else if (sweep < 0)
            while (p1 > p0)
                p1 -= 2 * std::numbers::pi;
        else
            p1 = p0;
    }
    auto at = [&](double a) { return Pt(cx + std::abs(rx) * std::cos(a), cy + std::abs(ry) * std::sin(a)); };
    // The derivative of at, that is, the tangent along which the control points are placed.
    auto dir = [&](double a) { return std::pair(-std::abs(rx) * std::sin(a), std::abs(ry) * std::cos(a)); };
    // A sweep of 270 degrees on a circle gives 3 pieces. The small subtraction keeps rounding from
    // splitting an exact quarter turn in two, and a zero sweep still gets one piece, so the
    // divisions by n hold.
    int n = std::max(1, static_cast<int>(std::ceil(std::abs(p1 - p0) / (std::numbers::pi / 2) - 1e-9)));
    // For a quarter turn k is 4/3 * tan(22.5 degrees), about 0.5523, the same value as kKappa. A
    // negative sweep makes d and k negative, which turns the control points round to match.
    double d = (p1 - p0) / n, k = 4.0 / 3.0 * std::tan(d / 4);
    TAAPointF s = at(p0);
    // An open figure is continued, with a line from its last point to the start of the arc.
    Join(s.X, s.Y);
    for (int i = 0; i < n; ++i) {
        double a = p0 + i * d, b = a + d;
        TAAPointF pa = at(a), pb = at(b);
        auto [dax, day] = dir(a);
        auto [dbx, dby] = dir(b);
        BezierTo(Pt(pa.X + k * dax, pa.Y + k * day), Pt(pb.X - k * dbx, pb.Y - k * dby), pb);
    }
}

void TAAPathData::AddEllipse(double x, double y, double w, double h) {
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kKappa, ky = ry * kKappa;
    // The ellipse gets a figure of its own; one still open is left there without being closed.
    StartNew = true;
    Join(static_cast<float>(cx + rx), static_cast<float>(cy));
    // Four quarter curves start at the right end and go first towards greater y. The last one
    // returns to the starting point before Close, so the path gains 13 points.
    BezierTo(Pt(cx + rx, cy + ky), Pt(cx + kx, cy + ry), Pt(cx, cy + ry));
    BezierTo(Pt(cx - kx, cy + ry), Pt(cx - rx, cy + ky), Pt(cx - rx, cy));
    BezierTo(Pt(cx - rx, cy - ky), Pt(cx - kx, cy - ry), Pt(cx, cy - ry));
    BezierTo(Pt(cx + kx, cy - ry), Pt(cx + rx, cy - ky), Pt(cx + rx, cy));
    Close();
}

void TAAPathData::AddCurveSegments(const TAAPointF* pts, int count, double tension, bool closed) {
    auto at = [&](int i) {
        // A closed curve wraps round: with 4 points, index -1 becomes 3. The extra addition is
        // needed because % keeps the sign of a negative index.
        if (closed)
            return pts[((i % count) + count) % count];
        // An open curve has no neighbour beyond its ends, so the end point stands in for it.
        return pts[std::clamp(i, 0, count - 1)];
    };
    // A closed curve has one segment more, from the last point back to the first.
    int segments = closed ? count : count - 1;
    // The tangent at a point is tension times the vector between its neighbours, and a Bézier
    // control point lies a third of the tangent away. Tension 0 gives straight segments.
    double t = tension / 3;
    for (int i = 0; i < segments; ++i) {
        TAAPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // With open points (0, 0), (30, 0), (30, 30) and tension 0.5, t is 1/6, and the first
        // segment gets control points (5, 0) and (25, -5).
        BezierTo(Pt(p1.X + t * (p2.X - p0.X), p1.Y + t * (p2.Y - p0.Y)),
                 Pt(p2.X - t * (p3.X - p1.X), p2.Y - t * (p3.Y - p1.Y)), p2);
    }
}

// ---- Flattening and point tests ----

namespace {

// Appends points to the figure Fig points at, which must be set before use. Tol2 is the squared
// tolerance, so distances can be compared without square roots.
struct TFlattener {
    double Tol2;
    TFlatFigure* Fig;

    void Add(double x, double y, double src) {
        Fig->X.push_back(x);
        Fig->Y.push_back(y);
        Fig->Source.push_back(src);
    }
    // Adds only the end of each flat piece, so the curve's start must already be in the figure. s0
    // and s1 are the Source values at the two ends.
    void Bezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                double s0, double s1, int depth) {
        // Flat when both control points lie within the tolerance of the chord.
        double dx = x3 - x0, dy = y3 - y0, len2 = dx * dx + dy * dy;
        auto dist2 = [&](double px, double py) {
            // When the ends practically coincide there is no chord direction and len2 would divide
            // by almost zero, so the distance to the start point is used. This lets a loop that
            // returns to its start be subdivided.
            if (len2 < 1e-18)
                return (px - x0) * (px - x0) + (py - y0) * (py - y0);
            // The cross product is the distance from the chord times the chord's length. For a
            // chord from (0, 0) to (10, 0) and a control point (5, 2), c is -20 and 400 / 100
            // gives 4, the square of 2.
            double c = (px - x0) * dy - (py - y0) * dx;
            return c * c / len2;
        };
        // The depth limit bounds one curve to 65536 pieces and ends the recursion even where the
        // tolerance cannot be met, as with tolerance 0 on a bent curve.
        if (depth >= 16 || (dist2(x1, y1) <= Tol2 && dist2(x2, y2) <= Tol2)) {
            Add(x3, y3, s1);
            return;
        }
        // Splits the curve at its middle by repeated averaging. (mx, my) lies on the curve and
        // ends the first half and begins the second; doing the first half first keeps the points
        // in path order.
        double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2, bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
        double cx = (x2 + x3) / 2, cy = (y2 + y3) / 2, abx = (ax + bx) / 2, aby = (ay + by) / 2;
        double bcx = (bx + cx) / 2, bcy = (by + cy) / 2, mx = (abx + bcx) / 2, my = (aby + bcy) / 2;
        double sm = (s0 + s1) / 2;
        Bezier(x0, y0, ax, ay, abx, aby, mx, my, s0, sm, depth + 1);
        Bezier(mx, my, bcx, bcy, cx, cy, x3, y3, sm, s1, depth + 1);
    }
};

// A null map leaves the point as it is. The coefficients are in Cairo's order, and both results
// are computed before either is stored, because ny still needs the old x.
void MapPoint(const double* m, double& x, double& y) {
    if (!m)
        return;
    double nx = m[0] * x + m[2] * y + m[4];
    double ny = m[1] * x + m[3] * y + m[5];
    x = nx;
    y = ny;
}

} // namespace

std::vector<TFlatFigure> FlattenPath(const TAAPathData& data, double tolerance, const double* m) {
    std::vector<TFlatFigure> out;
    TFlattener fl{tolerance * tolerance, nullptr};
    size_t n = data.Points.size();
    for (size_t i = 0; i < n; ++i) {
        uint8_t kind = data.Types[i] & aaptTypeMask;
        double x = data.Points[i].X, y = data.Points[i].Y;
        MapPoint(m, x, y);
        // The first point opens a figure whatever its type, so the branches below have a figure
        // and a last point to work from.
        if (kind == aaptStart || out.empty()) {
            out.emplace_back();
            // Taken again after each emplace_back, since growing the vector can move the figures
            // and leave the old pointer dangling.
            fl.Fig = &out.back();
            fl.Add(x, y, static_cast<double>(i));
        } else if (kind == aaptBezier && i + 2 < n) {
            // Points are mapped before the curve is subdivided, which is what makes the tolerance
            // count in mapped units. A Bézier point without two more after it is treated as a
            // line.
            double x2 = data.Points[i + 1].X, y2 = data.Points[i + 1].Y;
            double x3 = data.Points[i + 2].X, y3 = data.Points[i + 2].Y;
            MapPoint(m, x2, y2);
            MapPoint(m, x3, y3);
            // The start is read from the figure, where it has already been mapped.
            double x0 = fl.Fig->X.back(), y0 = fl.Fig->Y.back();
            // Source runs from the curve's start point to its end point: control points at indices
            // 1 and 2 with the end at 3 give values from 0 to 3.
            fl.Bezier(x0, y0, x, y, x2, y2, x3, y3, static_cast<double>(i) - 1, static_cast<double>(i) + 2,
                      0);
            // Moves to the curve's end point, which is the one that carries the close flag tested
            // below.
            i += 2;
        } else {
            fl.Add(x, y, static_cast<double>(i));
        }
        if (data.Types[i] & aaptCloseSubpath)
            out.back().Closed = true;
    }
    return out;
}

// Counts the edges that a ray from the point towards greater x crosses. The last point is joined
// to the first in open figures too, so Closed has no influence here.
bool PointInFigures(const std::vector<TFlatFigure>& figures, double x, double y, int fillMode) {
    int winding = 0, crossings = 0;
    for (const TFlatFigure& f : figures) {
        size_t n = f.X.size();
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            double x0 = f.X[i], y0 = f.Y[i], x1 = f.X[j], y1 = f.Y[j];
            // An edge counts when exactly one end has y at or above the ray's value in this
            // one-sided test, so a corner shared by two edges is not counted twice. Horizontal
            // edges are skipped, which also keeps the division below from dividing by zero.
            if ((y0 <= y) == (y1 <= y))
                continue;
            double cx = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
            if (cx > x) {
                ++crossings;
                winding += y1 > y0 ? 1 : -1;
            }
        }
    }
    // Within two nested squares drawn in the same direction, both counts are 2: inside by winding,
    // outside by the alternate rule.
    return fillMode == aafmWinding ? winding != 0 : (crossings & 1) != 0;
}

// Without any points the box is set to zeros and the result is false, so the outputs are defined
// either way.
bool FlatBounds(const std::vector<TFlatFigure>& figures, double& x0, double& y0, double& x1, double& y1) {
    bool any = false;
    for (const TFlatFigure& f : figures)
        for (size_t i = 0; i < f.X.size(); ++i) {
            if (!any) {
                x0 = x1 = f.X[i];
                y0 = y1 = f.Y[i];
                any = true;
            }
            x0 = std::min(x0, f.X[i]);
            x1 = std::max(x1, f.X[i]);
            y0 = std::min(y0, f.Y[i]);
            y1 = std::max(y1, f.Y[i]);
        }
    if (!any)
        x0 = y0 = x1 = y1 = 0;
    return any;
}

void EmitPath(cairo_t* cr, const TAAPathData& data) {
    size_t n = data.Points.size();
    for (size_t i = 0; i < n; ++i) {
        uint8_t kind = data.Types[i] & aaptTypeMask;
        const TAAPointF& p = data.Points[i];
        if (kind == aaptStart) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, p.X, p.Y);
        } else if (kind == aaptBezier && i + 2 < n) {
            const TAAPointF &q = data.Points[i + 1], &r = data.Points[i + 2];
            cairo_curve_to(cr, p.X, p.Y, q.X, q.Y, r.X, r.Y);
            // Together with the loop's own step this passes the whole curve and leaves the end
            // point's flags for the test below.
            i += 2;
        } else {
            cairo_line_to(cr, p.X, p.Y);
        }
        if (data.Types[i] & aaptCloseSubpath)
            cairo_close_path(cr);
    }
}

// ---- TAAPath ----

TAAPath::TAAPath(int fillMode) : FData(std::make_shared<TAAPathData>()) {
    if (fillMode != aafmAlternate && fillMode != aafmWinding) {
        Created(TAAStatus::InvalidParameter);
        return;
    }
    FData->FillMode = fillMode;
    Created(TAAStatus::Ok);
}

TAAPath::~TAAPath() = default;

// Copy on write: regions built from this path hold the same FData, and changing it in place would
// change them too. The copy can throw, so the editing methods call this inside Guarded.
TAAPathData& TAAPath::Mutable() {
    if (FData.use_count() > 1)
        FData = std::make_shared<TAAPathData>(*FData);
    return *FData;
}

int TAAPath::FillMode() const {
    return FData->FillMode;
}

TAAStatus TAAPath::SetFillMode(int mode) {
    if (!Valid() || (mode != aafmAlternate && mode != aafmWinding))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        Mutable().FillMode = mode;
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::Reset() {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        // New data replaces the old instead of being cleared, so a region sharing the old data
        // keeps its shape. The fill mode is carried over.
        int mode = FData->FillMode;
        FData = std::make_shared<TAAPathData>();
        FData->FillMode = mode;
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::StartFigure() {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        // The current figure is not closed; the next point added simply begins another one.
        Mutable().StartNew = true;
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::CloseFigure() {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        Mutable().Close();
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddLine(float x1, float y1, float x2, float y2) {
    if (!Valid() || !FiniteAll({x1, y1, x2, y2}))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        TAAPathData& d = Mutable();
        d.Join(x1, y1);
        // The end point is added even when it equals the start, unlike the start point, which Join
        // may drop.
        d.LineTo(x2, y2);
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddLines(const TAAPointF* points, int count) {
    // A single point is accepted; it only opens or continues a figure through Join.
    if (!Valid() || !points || count < 1 || !FinitePoints(points, count))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        TAAPathData& d = Mutable();
        d.Join(points[0].X, points[0].Y);
        for (int i = 1; i < count; ++i)
            d.LineTo(points[i].X, points[i].Y);
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
    if (!Valid() || !FiniteAll({x, y, width, height, startAngle, sweepAngle}))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        Mutable().AddArc(x, y, width, height, startAngle, sweepAngle);
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    TAAPointF pts[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return AddBeziers(pts, 4);
}

TAAStatus TAAPath::AddBeziers(const TAAPointF* points, int count) {
    // One start point plus three for each curve, so counts of 4, 7 and 10 are accepted and 5 or 6
    // are not.
    if (!Valid() || !points || count < 4 || (count - 1) % 3 != 0 || !FinitePoints(points, count))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        TAAPathData& d = Mutable();
        d.Join(points[0].X, points[0].Y);
        for (int i = 1; i + 2 < count; i += 3)
            d.BezierTo(points[i], points[i + 1], points[i + 2]);
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddCurve(const TAAPointF* points, int count, float tension) {
    if (!Valid() || !points || count < 2 || !Finite(tension) || tension < 0 || !FinitePoints(points, count))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        TAAPathData& d = Mutable();
        // Continues the open figure, whereas AddClosedCurve begins and closes one of its own.
        d.Join(points[0].X, points[0].Y);
        d.AddCurveSegments(points, count, tension, false);
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddClosedCurve(const TAAPointF* points, int count, float tension) {
    if (!Valid() || !points || count < 3 || !Finite(tension) || tension < 0 || !FinitePoints(points, count))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        TAAPathData& d = Mutable();
        d.StartNew = true;
        d.Join(points[0].X, points[0].Y);
        // The wrapped last segment already returns to points[0], so the Close that follows adds no
        // visible edge.
        d.AddCurveSegments(points, count, tension, true);
        d.Close();
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddRectangle(const TAARectF& r) {
    if (!Valid() || !FiniteAll({r.X, r.Y, r.Width, r.Height}))
        return Keep(TAAStatus::InvalidParameter);
    // A rectangle with no area succeeds without adding points, and a figure that was open stays
    // open. Negative sizes pass; one negative side reverses the direction of the outline, which
    // matters to the winding rule.
    if (r.Width == 0 || r.Height == 0)
        return TAAStatus::Ok;
    return Keep(Guarded([&] {
        TAAPathData& d = Mutable();
        d.StartNew = true;
        d.Join(r.X, r.Y);
        d.LineTo(r.X + r.Width, r.Y);
        d.LineTo(r.X + r.Width, r.Y + r.Height);
        d.LineTo(r.X, r.Y + r.Height);
        d.Close();
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddEllipse(float x, float y, float width, float height) {
    if (!Valid() || !FiniteAll({x, y, width, height}))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        Mutable().AddEllipse(x, y, width, height);
        return TAAStatus::Ok;
    }));
}

TAAStatus TAAPath::AddPolygon(const TAAPointF* points, int count) {
    if (!Valid() || !points || count < 3 || !FinitePoints(points, count))
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        TAAPathData& d = Mutable();
        d.StartNew = true;
        d.Join(points[0].X, points[0].Y);
        for (int i = 1; i < count; ++i)
            d.LineTo(points[i].X, points[i].Y);
        d.Close();
        return TAAStatus::Ok;
    }));
}

// Bézier control points are counted too. FData is created before the constructor checks its
// argument, so this works on an invalid path as well.
int TAAPath::PointCount() const {
    return static_cast<int>(FData->Points.size());
}
std::vector<TAAPointF> TAAPath::Points() const {
    return FData->Points;
}
std::vector<uint8_t> TAAPath::Types() const {
    return FData->Types;
}

TAAStatus TAAPath::GetBounds(TAARectF& bounds) const {
    bounds = {};
    if (!Valid())
        return TAAStatus::InvalidParameter;
    return Guarded([&] {
        double x0, y0, x1, y1;
        // Measuring the flattened path keeps control points outside the curve from widening the
        // box, though the box may fall slightly inside the true curve. A path without points gives
        // an all-zero rectangle and Ok.
        FlatBounds(FlattenPath(*FData, 0.05), x0, y0, x1, y1);
        bounds = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                  static_cast<float>(y1 - y0)};
        return TAAStatus::Ok;
    });
}

bool TAAPath::IsVisible(float x, float y) const {
    if (!Valid())
        return false;
    try {
        // The path is flattened again on each call. Since the result is a bool with no room for a
        // status, an exception counts as not visible.
        return PointInFigures(FlattenPath(*FData, 0.05), x, y, FData->FillMode);
    } catch (...) {
        return false;
    }
}

// ---- Region trees ----

TRegionPtr MakeRegionKind(TAARegionNode::TKind kind) {
    auto n = std::make_shared<TAARegionNode>();
    n->Kind = kind;
    return n;
}

TRegionPtr MakeRegionRect(double x, double y, double w, double h) {
    // Written as a negated comparison so that NaN sizes, as well as zero and negative ones, give
    // an empty region.
    if (!(w > 0) || !(h > 0))
        return MakeRegionKind(TAARegionNode::Empty);
    auto n = std::make_shared<TAARegionNode>();
    n->Kind = TAARegionNode::Rect;
    n->X = x, n->Y = y, n->W = w, n->H = h;
    return n;
}

TRegionPtr MakeRegionPath(std::shared_ptr<const TAAPathData> data) {
    auto n = std::make_shared<TAARegionNode>();
    n->Kind = TAARegionNode::Path;
    // The path data is shared, not copied; TAAPath::Mutable makes a private copy before a later
    // edit.
    n->PathData = std::move(data);
    return n;
}

// Simplifies where one operand is empty or infinite, returning an existing node instead of a new
// one. This keeps trees small and lets more of them be applied directly as clips.
TRegionPtr CombineRegions(TRegionPtr a, TRegionPtr b, int mode) {
    using K = TAARegionNode;
    if (mode == aacmReplace)
        return b;
    bool aInf = a->Kind == K::Infinite, bInf = b->Kind == K::Infinite;
    bool aEmpty = a->Kind == K::Empty, bEmpty = b->Kind == K::Empty;
    switch (mode) {
    case aacmIntersect:
        if (aEmpty || bInf)
            return a;
        if (bEmpty || aInf)
            return b;
        break;
    case aacmUnion:
        if (aInf || bEmpty)
            return a;
        if (bInf || aEmpty)
            return b;
        break;
    // An infinite operand is not simplified here: the result is the inverse of the other region,
    // which no single leaf can express.
    case aacmXor:
        if (bEmpty)
            return a;
        if (aEmpty)
            return b;
        break;
    // Removes b from a. An infinite a with some other b stays a Combine node, meaning everything
    // except b.
    case aacmExclude:
        if (aEmpty || bEmpty)
            return a;
        if (bInf)
            return MakeRegionKind(K::Empty);
        break;
    // The mirror of exclude: what remains is b without a.
    case aacmComplement:
        if (bEmpty || aEmpty)
            return b;
        if (aInf)
            return MakeRegionKind(K::Empty);
        break;
    default:
        break;
    }
    auto n = std::make_shared<TAARegionNode>();
    n->Kind = K::Combine;
    n->Mode = mode;
    n->A = std::move(a);
    n->B = std::move(b);
    return n;
}

// Builds new nodes rather than changing the given ones, which other regions may share.
TRegionPtr TransformRegion(const TRegionPtr& node, const double m[6]) {
    using K = TAARegionNode;
    switch (node->Kind) {
    case K::Empty:
    case K::Infinite:
        return node;
    case K::Rect:
        // Without rotation or shear the result is still a rectangle and keeps the simpler tests
        // and clipping. A negative scale swaps the edges: with x scale -1 and offset 100, X 10 and
        // W 20 map to 90 and 70, giving X 70 and W 20.
        if (m[1] == 0 && m[2] == 0) {
            double x0 = m[0] * node->X + m[4], x1 = m[0] * (node->X + node->W) + m[4];
            double y0 = m[3] * node->Y + m[5], y1 = m[3] * (node->Y + node->H) + m[5];
            return MakeRegionRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
        } else {
            // A rotated or sheared rectangle no longer fits a Rect node, so its four corners are
            // mapped into a closed path.
            auto d = std::make_shared<TAAPathData>();
            double xs[4] = {node->X, node->X + node->W, node->X + node->W, node->X};
            double ys[4] = {node->Y, node->Y, node->Y + node->H, node->Y + node->H};
            for (int i = 0; i < 4; ++i) {
                double x = xs[i], y = ys[i];
                MapPoint(m, x, y);
                if (i == 0)
                    d->Join(static_cast<float>(x), static_cast<float>(y));
                else
                    d->LineTo(static_cast<float>(x), static_cast<float>(y));
            }
            d->Close();
            return MakeRegionPath(d);
        }
    case K::Path: {
        // A copy, because the points are mapped in place. Types and fill mode come along
        // unchanged, and mapping the control points of a Bézier maps the curve itself.
        auto d = std::make_shared<TAAPathData>(*node->PathData);
        for (TAAPointF& p : d->Points) {
            double x = p.X, y = p.Y;
            MapPoint(m, x, y);
            p = Pt(x, y);
        }
        return MakeRegionPath(d);
    }
    case K::Combine:
        break;
    }
    // Copying the node keeps its mode; both children are then replaced by their mapped versions.
    auto n = std::make_shared<TAARegionNode>(*node);
    n->A = TransformRegion(node->A, m);
    n->B = TransformRegion(node->B, m);
    return n;
}

bool RegionContains(const TRegionPtr& node, double x, double y) {
    using K = TAARegionNode;
    switch (node->Kind) {
    case K::Empty:
        return false;
    case K::Infinite:
        return true;
    case K::Rect:
        // The left and top edges belong to the rectangle, the right and bottom ones do not, so a
        // point on the border between two adjoining rectangles lies in just one of them.
        return x >= node->X && x < node->X + node->W && y >= node->Y && y < node->Y + node->H;
    case K::Path:
        return PointInFigures(FlattenPath(*node->PathData, 0.05), x, y, node->PathData->FillMode);
    case K::Combine:
        break;
    }
    bool a = RegionContains(node->A, x, y), b = RegionContains(node->B, x, y);
    switch (node->Mode) {
    case aacmIntersect:
        return a && b;
    case aacmUnion:
        return a || b;
    case aacmXor:
        return a != b;
    case aacmExclude:
        return a && !b;
    case aacmComplement:
        return b && !a;
    default:
        return b;
    }
}

// The box is found by combining the boxes of the children, so it can be larger than the region.
// For an infinite leaf the outputs are not written; look at the result before using them.
int RegionBounds(const TRegionPtr& node, double& x0, double& y0, double& x1, double& y1) {
    using K = TAARegionNode;
    switch (node->Kind) {
    case K::Empty:
        x0 = y0 = x1 = y1 = 0;
        return 0;
    case K::Infinite:
        return 2;
    case K::Rect:
        x0 = node->X, y0 = node->Y, x1 = node->X + node->W, y1 = node->Y + node->H;
        return 1;
    case K::Path:
        return FlatBounds(FlattenPath(*node->PathData, 0.05), x0, y0, x1, y1) ? 1 : 0;
    case K::Combine:
        break;
    }
    double a0, a1, a2, a3, b0, b1, b2, b3;
    int ka = RegionBounds(node->A, a0, a1, a2, a3), kb = RegionBounds(node->B, b0, b1, b2, b3);
    auto take = [&](int k, double p0, double p1, double p2, double p3) {
        x0 = p0, y0 = p1, x1 = p2, y1 = p3;
        return k;
    };
    switch (node->Mode) {
    case aacmIntersect:
        if (ka == 0 || kb == 0)
            return take(0, 0, 0, 0, 0);
        if (ka == 2)
            return take(kb, b0, b1, b2, b3);
        if (kb == 2)
            return take(ka, a0, a1, a2, a3);
        // Boxes that merely touch count as empty: 0 to 10 and 10 to 20 overlap from 10 to 10.
        x0 = std::max(a0, b0), y0 = std::max(a1, b1), x1 = std::min(a2, b2), y1 = std::min(a3, b3);
        if (x0 >= x1 || y0 >= y1)
            return take(0, 0, 0, 0, 0);
        return 1;
    case aacmUnion:
    // Xor uses the union's box although it may cover less; two equal rectangles give their common
    // box even though nothing remains.
    case aacmXor:
        if (ka == 2 || kb == 2)
            return 2;
        if (ka == 0)
            return take(kb, b0, b1, b2, b3);
        if (kb == 0)
            return take(ka, a0, a1, a2, a3);
        x0 = std::min(a0, b0), y0 = std::min(a1, b1), x1 = std::max(a2, b2), y1 = std::max(a3, b3);
        return 1;
    // Removing b can only shrink a, so a's box still holds the result, even when b covers a
    // completely.
    case aacmExclude:
        return take(ka, a0, a1, a2, a3);
    default:
        return take(kb, b0, b1, b2, b3);
    }
}

namespace {

// Sets the path and the fill rule but neither fills nor clips; the caller does that. Anything
// other than Rect is read as a path, so Empty, Infinite and Combine nodes must not be passed.
void FillLeaf(cairo_t* cr, const TAARegionNode& n) {
    if (n.Kind == TAARegionNode::Rect) {
        cairo_rectangle(cr, n.X, n.Y, n.W, n.H);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    } else {
        EmitPath(cr, *n.PathData);
        cairo_set_fill_rule(cr, n.PathData->FillMode == aafmWinding ? CAIRO_FILL_RULE_WINDING
                                                                    : CAIRO_FILL_RULE_EVEN_ODD);
    }
}

// Returns a surface the caller owns. A combined node is built by rasterising both children over
// the same box and merging the second mask into the first.
cairo_surface_t* Rasterize(const TAARegionNode& n, int x, int y, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        throw std::bad_alloc();
    cairo_t* cr = cairo_create(s);
    // Without smoothing a mask pixel is either fully in or fully out, so the operators below act
    // as plain set operations.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Shifts the region so that device pixel (x, y) lands on the mask's pixel (0, 0).
    cairo_translate(cr, -x, -y);
    switch (n.Kind) {
    case TAARegionNode::Empty:
        // A new image surface starts out transparent, which already is the empty mask.
        break;
    case TAARegionNode::Infinite:
        cairo_paint(cr);
        break;
    case TAARegionNode::Rect:
    case TAARegionNode::Path:
        FillLeaf(cr, n);
        cairo_fill(cr);
        break;
    case TAARegionNode::Combine: {
        // The surface made above is not needed here, because A's mask becomes the destination.
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        s = Rasterize(*n.A, x, y, w, h);
        // If rasterising B throws, this releases A's mask. Once B exists the guard is dismissed,
        // since s is then the result to return.
        ScopeGuard dropA([s] { cairo_surface_destroy(s); });
        cairo_surface_t* b = Rasterize(*n.B, x, y, w, h);
        dropA.Dismiss();
        cr = cairo_create(s);
        // A is the destination and B the source. DEST_IN keeps A where B is set, DEST_OUT keeps A
        // where B is clear, and OUT keeps B where A is clear. SOURCE, left for other modes, gives
        // B alone, as RegionContains does.
        cairo_operator_t op = CAIRO_OPERATOR_SOURCE;
        switch (n.Mode) {
        case aacmIntersect:
            op = CAIRO_OPERATOR_DEST_IN;
            break;
        case aacmUnion:
            op = CAIRO_OPERATOR_OVER;
            break;
        case aacmXor:
            op = CAIRO_OPERATOR_XOR;
            break;
        case aacmExclude:
            op = CAIRO_OPERATOR_DEST_OUT;
            break;
        case aacmComplement:
            op = CAIRO_OPERATOR_OUT;
            break;
        default:
            break;
        }
        cairo_set_operator(cr, op);
        // No offset is needed: both masks cover the same box, and the new context has no
        // translation.
        cairo_set_source_surface(cr, b, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(b);
        break;
    }
    }
    cairo_destroy(cr);
    // Finishes pending drawing so that the mask's pixels can be read directly.
    cairo_surface_flush(s);
    return s;
}

// Successive Cairo clips intersect, so a tree can be applied directly only if each combined node
// in it is an intersection.
bool DirectOnly(const TAARegionNode& n) {
    if (n.Kind != TAARegionNode::Combine)
        return true;
    return n.Mode == aacmIntersect && DirectOnly(*n.A) && DirectOnly(*n.B);
}

// Each leaf narrows the clip already in force. cairo_clip also clears the current path, so one
// leaf does not leak into the next, but the context must have no path of its own on entry.
void ApplyDirect(cairo_t* cr, const TAARegionNode& n) {
    switch (n.Kind) {
    case TAARegionNode::Infinite:
        return;
    case TAARegionNode::Empty:
        // Clipping to a rectangle without area shuts out all later drawing, as an empty region
        // requires.
        cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_clip(cr);
        return;
    // With X 0.6 and a right edge of 3.4, the rounded edges are 1 and 3. Pixels 1 and 2 are kept,
    // whose centres are 1.5 and 2.5, while 0.5 and 3.5 lie outside.
    case TAARegionNode::Rect:
        // Whole pixels whose centres lie inside, so that a rectangle clip matches a rasterised one.
        cairo_rectangle(cr, std::ceil(n.X - 0.5), std::ceil(n.Y - 0.5),
                        std::ceil(n.X + n.W - 0.5) - std::ceil(n.X - 0.5),
                        std::ceil(n.Y + n.H - 0.5) - std::ceil(n.Y - 0.5));
        cairo_clip(cr);
        return;
    case TAARegionNode::Path:
        FillLeaf(cr, n);
        cairo_clip(cr);
        return;
    case TAARegionNode::Combine:
        ApplyDirect(cr, *n.A);
        ApplyDirect(cr, *n.B);
        return;
    }
}

} // namespace

cairo_surface_t* RasterizeRegion(const TRegionPtr& node, int x, int y, int w, int h) {
    // A box with no width or height is raised to one pixel, so there is always a surface to draw
    // on. The caller must destroy the surface returned.
    return Rasterize(*node, x, y, std::max(w, 1), std::max(h, 1));
}

bool ClipToRegionDirect(cairo_t* cr, const TRegionPtr& node) {
    // Decided before cr is touched, so after false the context is unchanged and the caller can use
    // a mask from RasterizeRegion instead.
    if (!DirectOnly(*node))
        return false;
    // Saved and put back because only the clip is meant to be unsmoothed, not the drawing that
    // follows.
    cairo_antialias_t aa = cairo_get_antialias(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    ApplyDirect(cr, *node);
    cairo_set_antialias(cr, aa);
    return true;
}

// ---- TAARegion ----

TAARegion::TAARegion() : FRoot(MakeRegionKind(TAARegionNode::Infinite)) {
    Created(TAAStatus::Ok);
}

TAARegion::TAARegion(const TAARectF& r) {
    if (!FiniteAll({r.X, r.Y, r.Width, r.Height})) {
        // Even an invalid region gets a root, since IsInfinite reads FRoot without checking Valid.
        FRoot = MakeRegionKind(TAARegionNode::Empty);
        Created(TAAStatus::InvalidParameter);
        return;
    }
    FRoot = MakeRegionRect(r.X, r.Y, r.Width, r.Height);
    Created(TAAStatus::Ok);
}

TAARegion::TAARegion(const TAAPath* path) {
    if (!path || !path->Valid()) {
        FRoot = MakeRegionKind(TAARegionNode::Empty);
        Created(TAAStatus::InvalidParameter);
        return;
    }
    // Shares the path's data; the region keeps this shape when the path is edited or destroyed
    // later.
    FRoot = MakeRegionPath(path->FData);
    Created(TAAStatus::Ok);
}

TAARegion::~TAARegion() = default;

std::unique_ptr<TAARegion> TAARegion::Clone() const {
    auto copy = std::make_unique<TAARegion>();
    // Sharing the root is enough for a copy: nodes do not change once built, and each modifying
    // method gives its own region a different root.
    copy->FRoot = FRoot;
    if (!Valid())
        copy->Created(TAAStatus::InvalidParameter);
    return copy;
}

TAAStatus TAARegion::MakeInfinite() {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    FRoot = MakeRegionKind(TAARegionNode::Infinite);
    return TAAStatus::Ok;
}

TAAStatus TAARegion::MakeEmpty() {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    FRoot = MakeRegionKind(TAARegionNode::Empty);
    return TAAStatus::Ok;
}

// The current region is the first operand and the node the second, so exclude removes the node
// from the region and complement keeps the part of the node outside it. If the combination throws,
// FRoot still holds the old tree.
TAAStatus TAARegion::CombineNode(std::shared_ptr<const TAARegionNode> node, int mode) {
    if (!Valid() || mode < aacmReplace || mode > aacmComplement)
        return Keep(TAAStatus::InvalidParameter);
    FRoot = CombineRegions(FRoot, std::move(node), mode);
    return TAAStatus::Ok;
}

TAAStatus TAARegion::Combine(const TAARectF& r, int mode) {
    if (!FiniteAll({r.X, r.Y, r.Width, r.Height}))
        return Keep(TAAStatus::InvalidParameter);
    // A rectangle without positive width and height acts as an empty region, so intersecting with
    // it empties this one and a union leaves it alone.
    return Keep(Guarded([&] { return CombineNode(MakeRegionRect(r.X, r.Y, r.Width, r.Height), mode); }));
}

TAAStatus TAARegion::Combine(const TAAPath* path, int mode) {
    if (!path || !path->Valid())
        return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] { return CombineNode(MakeRegionPath(path->FData), mode); }));
}

TAAStatus TAARegion::Combine(const TAARegion* region, int mode) {
    if (!region || !region->Valid())
        return Keep(TAAStatus::InvalidParameter);
    // Passing this same region works too, since both operands can share one root.
    return Keep(Guarded([&] { return CombineNode(region->FRoot, mode); }));
}

TAAStatus TAARegion::GetBounds(TAARectF& bounds) const {
    bounds = {};
    if (!Valid())
        return TAAStatus::InvalidParameter;
    return Guarded([&] {
        double x0, y0, x1, y1;
        int kind = RegionBounds(FRoot, x0, y0, x1, y1);
        // An empty region matches neither branch and keeps the zero rectangle set at the start,
        // with status Ok.
        if (kind == 2) {
            // The conventional extent of an infinite region.
            bounds = {-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f};
        } else if (kind == 1) {
            bounds = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                      static_cast<float>(y1 - y0)};
        }
        return TAAStatus::Ok;
    });
}

bool TAARegion::IsVisible(float x, float y) const {
    if (!Valid())
        return false;
    try {
        // Evaluates the tree for one point, flattening the path leaves it meets, which can throw;
        // that counts as not visible.
        return RegionContains(FRoot, x, y);
    } catch (...) {
        return false;
    }
}

bool TAARegion::IsInfinite() const {
    // Looks at the root alone. A union with an infinite region is reduced to an infinite leaf and
    // answers true, while an infinite region with a rectangle excluded is a Combine node and
    // answers false.
    return FRoot->Kind == TAARegionNode::Infinite;
}

} // namespace plat
