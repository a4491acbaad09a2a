// Pens and brushes of the anti-aliased graphics layer. Solid and linear gradient brushes become Cairo
// patterns; the path gradient (the glow) is rasterised here as a fan of Gouraud-shaded triangles from
// the centre point to the outline, because Cairo's mesh rasteriser only approximates its colours.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gfx/AAInternal.h"

namespace plat {

namespace {


// The test relies on the wrap constants running without a gap from tile to clamp; a mode placed
// outside that range would be refused by the gradient brushes that call it.
bool ValidWrap(int mode) {
    return mode >= aawmTile && mode <= aawmClamp;
}

// Interpolates two straight ARGB colours channel by channel; with gamma, red, green and blue mix as
// light does (in linear intensity).
TARGB Mix(TARGB a, TARGB b, double f, bool gamma) {
    // Alpha, at shift 24, is mixed linearly even with gamma on. Halfway from 0 to 255 a colour
    // channel becomes 0.5^(1/2.2) * 255, about 186, with gamma and 128 without.
    auto ch = [&](int shift) {
        double x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF, v;
        if (gamma && shift != 24) {
            double lx = std::pow(x / 255, 2.2), ly = std::pow(y / 255, 2.2);
            v = std::pow(lx + (ly - lx) * f, 1 / 2.2) * 255;
        } else {
            v = x + (y - x) * f;
        }
        // Clamping keeps a factor outside 0..1 or a rounding error from spilling into the
        // neighbouring channel when the four are joined with OR.
        return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

// Cairo takes straight, not premultiplied, components from 0 to 1 with alpha last, so the ARGB
// bytes only need dividing by 255.
void AddStop(cairo_pattern_t* p, double offset, TARGB c) {
    cairo_pattern_add_color_stop_rgba(p, std::clamp(offset, 0.0, 1.0), ((c >> 16) & 0xFF) / 255.0,
                                      ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

} // namespace

// ---- Pen ----

TAAPen::TAAPen(TARGB color, float width, int unit) : FColor(color), FWidth(width), FUnit(unit) {
    // Width 0 is accepted, since StrokeData raises it to one device pixel. The fields are already
    // stored when this check fails; the status alone marks the pen as unusable.
    bool ok = Finite(width) && width >= 0 && (unit == aauWorld || unit == aauPixel);
    Created(ok ? TAAStatus::Ok : TAAStatus::InvalidParameter);
}

TAAStatus TAAPen::SetColor(TARGB color) {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    FColor = color;
    return TAAStatus::Ok;
}

TAAStatus TAAPen::SetWidth(float width) {
    if (!Valid() || !Finite(width) || width < 0)
        return Keep(TAAStatus::InvalidParameter);
    FWidth = width;
    return TAAStatus::Ok;
}

TAAStatus TAAPen::SetDashStyle(int style) {
    // Custom is accepted even before a pattern was given; DashPattern then falls back to dashes
    // and gaps of equal length.
    if (!Valid() || style < aadsSolid || style > aadsCustom)
        return Keep(TAAStatus::InvalidParameter);
    FDashStyle = style;
    return TAAStatus::Ok;
}

TAAStatus TAAPen::SetDashPattern(const float* dashes, int count) {
    if (!Valid() || !dashes || count <= 0)
        return Keep(TAAStatus::InvalidParameter);
    // The whole array is checked before anything is stored, so a refused pattern leaves the
    // previous pattern and style in force. Lengths of zero are refused too.
    for (int i = 0; i < count; ++i)
        if (!Finite(dashes[i]) || dashes[i] <= 0)
            return Keep(TAAStatus::InvalidParameter);
    return Keep(Guarded([&] {
        // The copy allocates and may throw, so the style is switched only once it has succeeded.
        FCustomDashes.assign(dashes, dashes + count);
        FDashStyle = aadsCustom;
        return TAAStatus::Ok;
    }));
}

// Lengths alternate dash and gap and count in pen widths: {3, 1} on a pen 2 units wide is 6 on and
// 2 off after StrokeData scales it. An empty result means a solid line.
std::vector<float> TAAPen::DashPattern() const {
    switch (FDashStyle) {
    case aadsDash:
        return {3, 1};
    case aadsDot:
        return {1, 1};
    case aadsDashDot:
        return {3, 1, 1, 1};
    case aadsDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case aadsCustom:
        return FCustomDashes.empty() ? std::vector<float>{1, 1} : FCustomDashes;
    default:
        return {};
    }
}

TAAStatus TAAPen::SetDashOffset(float offset) {
    if (!Valid() || !Finite(offset))
        return Keep(TAAStatus::InvalidParameter);
    // Counted in pen widths like the dashes, and it may be negative.
    FDashOffset = offset;
    return TAAStatus::Ok;
}

TAAStatus TAAPen::SetAlignment(int alignment) {
    if (!Valid() || (alignment != aapaCenter && alignment != aapaInset))
        return Keep(TAAStatus::InvalidParameter);
    // Only stored here. StrokeData applies an inset when all figures of the path are closed and
    // the line is wider than one device pixel; otherwise the line stays centred.
    FAlignment = alignment;
    return TAAStatus::Ok;
}

// ---- Solid brush ----

TAASolidBrush::TAASolidBrush(TARGB color) : FColor(color) {
    Created(TAAStatus::Ok);
}

TAAStatus TAASolidBrush::SetColor(TARGB color) {
    // Needs no validity test: the constructor cannot fail and all ARGB values are acceptable.
    FColor = color;
    return TAAStatus::Ok;
}

TAAStatus TAASolidBrush::Apply(TAAPaint& paint) const {
    SetSourceARGB(paint.Cr, FColor);
    return TAAStatus::Ok;
}

// ---- Linear gradient brush ----

void TAALinearGradientBrush::Init(double a, double b, double c, const TAARectF& rect, TARGB color1,
                                  TARGB color2) {
    // The gradient is kept as t = a*x + b*y + c in world units, with t = 0 on the line of the
    // first colour and t = 1 on that of the second. All constructors reduce their geometry to
    // these three numbers.
    FA = a, FB = b, FC = c;
    FRect = rect;
    FColor1 = color1;
    FColor2 = color2;
    // With a and b both zero there is no direction, and Apply would divide by zero.
    Created(FiniteAll({a, b, c}) && (a != 0 || b != 0) ? TAAStatus::Ok : TAAStatus::InvalidParameter);
}

TAALinearGradientBrush::TAALinearGradientBrush(const TAARectF& r, TARGB color1, TARGB color2, int mode) {
    // A zero side is refused because its reciprocal is needed below. Negative sides pass and
    // simply run the gradient the other way.
    if (!FiniteAll({r.X, r.Y, r.Width, r.Height}) || r.Width == 0 || r.Height == 0 || mode < aalgHorizontal ||
        mode > aalgBackwardDiagonal) {
        FRect = r;
        Created(TAAStatus::InvalidParameter);
        return;
    }
    double u = 1.0 / r.Width, v = 1.0 / r.Height;
    switch (mode) {
    case aalgHorizontal:
        // For X = 10 and Width = 20 this gives t = 0.05x - 0.5, which is 0 at x = 10 and 1 at x =
        // 30.
        Init(u, 0, -r.X * u, r, color1, color2);
        break;
    case aalgVertical:
        Init(0, v, -r.Y * v, r, color1, color2);
        break;
    case aalgForwardDiagonal:
        // The mean of the relative x and y: 0 at the top left corner, 1 at the bottom right, 0.5
        // at the two others.
        Init(u / 2, v / 2, -(r.X * u + r.Y * v) / 2, r, color1, color2);
        break;
    default:
        // The same mean with x reversed, (1 - relative x + relative y) / 2: 0 at the top right
        // corner and 1 at the bottom left.
        Init(-u / 2, v / 2, (1 + r.X * u - r.Y * v) / 2, r, color1, color2);
        break;
    }
}

TAALinearGradientBrush::TAALinearGradientBrush(const TAARectF& r, TARGB color1, TARGB color2, float angle,
                                               bool angleIsScalable) {
    if (!FiniteAll({r.X, r.Y, r.Width, r.Height, angle}) || r.Width == 0 || r.Height == 0) {
        FRect = r;
        Created(TAAStatus::InvalidParameter);
        return;
    }
    double th = angle * std::numbers::pi / 180, dx = std::cos(th), dy = std::sin(th);
    // The start line passes through the corner first met along the direction, the end line through the
    // corner met last.
    auto range = [&](double w, double h, double& lo, double& hi) {
        // Projections of the four corners on the direction, measured from the rectangle's origin.
        // Taking the minimum and maximum covers all quadrants of the angle and negative sides
        // alike.
        double c[4] = {0, w * dx, h * dy, w * dx + h * dy};
        lo = *std::min_element(c, c + 4);
        hi = *std::max_element(c, c + 4);
    };
    double lo, hi;
    if (angleIsScalable) {
        // The angle is applied to a unit square that is then stretched to the rectangle. At 45
        // degrees lo = 0, hi = 1.414 and k = 0.707, so t is half the sum of the relative
        // coordinates, the same as the forward diagonal.
        range(1, 1, lo, hi);
        double k = 1 / (hi - lo);
        Init(dx * k / r.Width, dy * k / r.Height, -(r.X * dx / r.Width + r.Y * dy / r.Height + lo) * k, r,
             color1, color2);
    } else {
        // Here the angle holds in world units. For 100 by 50 at 45 degrees, hi is 106.07 and t =
        // (x + y) / 150 from the corner, so the top right corner gets 0.667 rather than 0.5.
        range(r.Width, r.Height, lo, hi);
        double k = 1 / (hi - lo);
        Init(dx * k, dy * k, -(r.X * dx + r.Y * dy + lo) * k, r, color1, color2);
    }
}

TAALinearGradientBrush::TAALinearGradientBrush(TAAPointF p1, TAAPointF p2, TARGB color1, TARGB color2) {
    // Projecting a point on p1-p2 and dividing by the squared length gives t. From (0, 0) to (10,
    // 0) the squared length is 100 and a = 0.1. Coinciding points have no direction and are
    // refused below.
    double dx = double(p2.X) - p1.X, dy = double(p2.Y) - p1.Y, len2 = dx * dx + dy * dy;
    TAARectF box{std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::abs(p2.X - p1.X), std::abs(p2.Y - p1.Y)};
    if (!FiniteAll({p1.X, p1.Y, p2.X, p2.Y}) || len2 == 0) {
        FRect = box;
        Created(TAAStatus::InvalidParameter);
        return;
    }
    Init(dx / len2, dy / len2, -(p1.X * dx + p1.Y * dy) / len2, box, color1, color2);
}

TAAStatus TAALinearGradientBrush::SetColors(TARGB color1, TARGB color2) {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    FColor1 = color1;
    FColor2 = color2;
    return TAAStatus::Ok;
}

TAAStatus TAALinearGradientBrush::SetWrapMode(int mode) {
    // Unlike the path gradient, this brush refuses clamp: Apply only ever repeats or reflects the
    // pattern.
    if (!Valid() || !ValidWrap(mode) || mode == aawmClamp)
        return Keep(TAAStatus::InvalidParameter);
    FWrapMode = mode;
    return TAAStatus::Ok;
}

TAAStatus TAALinearGradientBrush::SetBlend(const float* factors, const float* positions, int count) {
    if (!Valid() || !factors || !positions || count < 2)
        return Keep(TAAStatus::InvalidParameter);
    // The ends must be exactly 0 and 1, so that the blend covers the whole gradient. A NaN fails
    // this comparison as well.
    if (positions[0] != 0 || positions[count - 1] != 1)
        return Keep(TAAStatus::InvalidParameter);
    for (int i = 0; i < count; ++i) {
        if (!Finite(factors[i]) || factors[i] < 0 || factors[i] > 1 || !Finite(positions[i]))
            return Keep(TAAStatus::InvalidParameter);
        // Equal neighbours are allowed and make a hard step between two colours; only a step
        // backwards is refused.
        if (i > 0 && positions[i] < positions[i - 1])
            return Keep(TAAStatus::InvalidParameter);
    }
    return Keep(Guarded([&] {
        FBlendFactors.assign(factors, factors + count);
        FBlendPositions.assign(positions, positions + count);
        return TAAStatus::Ok;
    }));
}

TAAStatus TAALinearGradientBrush::GetBlend(float* factors, float* positions, int count) const {
    // The count is the room in the caller's arrays and must hold the whole blend. When it is too
    // small nothing is written.
    if (!Valid() || !factors || !positions || count < BlendCount())
        return TAAStatus::InvalidParameter;
    std::copy(FBlendFactors.begin(), FBlendFactors.end(), factors);
    std::copy(FBlendPositions.begin(), FBlendPositions.end(), positions);
    return TAAStatus::Ok;
}

TAAStatus TAALinearGradientBrush::SetGammaCorrection(bool value) {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    FGamma = value;
    return TAAStatus::Ok;
}

TAAStatus TAALinearGradientBrush::Apply(TAAPaint& paint) const {
    double g2 = FA * FA + FB * FB;
    // The point of the t = 0 line nearest the origin; a step of (a, b) / g2 from it raises t by
    // exactly 1. With a = 0.05, b = 0 and c = -0.5 the pattern runs from x = 10 to x = 30.
    double ax = -FC * FA / g2, ay = -FC * FB / g2;
    cairo_pattern_t* p = cairo_pattern_create_linear(ax, ay, ax + FA / g2, ay + FB / g2);
    size_t n = FBlendPositions.size();
    for (size_t i = 0; i < n; ++i) {
        AddStop(p, FBlendPositions[i], Mix(FColor1, FColor2, FBlendFactors[i], FGamma));
        if (FGamma && i + 1 < n) {
            // Gamma-correct mixing is not linear in position: sample the segment.
            for (int k = 1; k < 8; ++k) {
                // Cairo blends linearly between stops, so seven more at the eighths of each
                // segment approach the gamma curve. The segment's own ends come from the outer
                // loop.
                double f = k / 8.0;
                AddStop(p, FBlendPositions[i] + (FBlendPositions[i + 1] - FBlendPositions[i]) * f,
                        Mix(FColor1, FColor2,
                            FBlendFactors[i] + (FBlendFactors[i + 1] - FBlendFactors[i]) * f, true));
            }
        }
    }
    cairo_pattern_set_extend(p, FWrapMode == aawmTileFlipX || FWrapMode == aawmTileFlipXY
                                    ? CAIRO_EXTEND_REFLECT
                                    : CAIRO_EXTEND_REPEAT);
    cairo_set_source(paint.Cr, p);
    // The status is read while this function still holds its reference. The context has taken its
    // own, so dropping ours does not free the pattern it paints with.
    cairo_status_t st = cairo_pattern_status(p);
    cairo_pattern_destroy(p);
    return st == CAIRO_STATUS_NO_MEMORY ? TAAStatus::OutOfMemory : TAAStatus::Ok;
}

// ---- Path gradient brush ----

TAAPathGradientBrush::TAAPathGradientBrush(const TAAPath* path) {
    if (!path || !path->Valid()) {
        Created(TAAStatus::InvalidParameter);
        return;
    }
    // Clamp makes Apply clip to the outline, so a brush made from a path paints nothing outside
    // it.
    Init(path->FData, aawmClamp);
}

TAAPathGradientBrush::TAAPathGradientBrush(const TAAPointF* points, int count, int wrapMode) {
    if (!points || count < 2 || !ValidWrap(wrapMode)) {
        Created(TAAStatus::InvalidParameter);
        return;
    }
    TAAStatus st = Guarded([&] {
        auto d = std::make_shared<TAAPathData>();
        for (int i = 0; i < count; ++i) {
            if (!Finite(points[i].X) || !Finite(points[i].Y))
                return TAAStatus::InvalidParameter;
            if (i == 0)
                d->Join(points[i].X, points[i].Y);
            else
                d->LineTo(points[i].X, points[i].Y);
        }
        d->Close();
        Init(d, wrapMode);
        // Init has already called Created, so its outcome is handed on. A bad coordinate or an
        // exception gets here without that, and the call below records the failure.
        return LastStatus();
    });
    if (st != TAAStatus::Ok)
        Created(st);
}

TAAPathGradientBrush::~TAAPathGradientBrush() = default;

void TAAPathGradientBrush::Init(std::shared_ptr<const TAAPathData> data, int wrapMode) {
    FPath = std::move(data);
    FWrapMode = wrapMode;
    if (FPath->Points.size() < 2) {
        Created(TAAStatus::InvalidParameter);
        return;
    }
    // One colour for each path point, opaque white at first. The size must stay equal to
    // PointCount, since Apply indexes this array with the point positions that flattening reports.
    FSurround.assign(FPath->Points.size(), 0xFFFFFFFF);
    // The centre of the outline's area; the mean of its points when it encloses none.
    auto figs = FlattenPath(*FPath, 0.05);
    double area = 0, cx = 0, cy = 0, mx = 0, my = 0;
    size_t count = 0;
    for (const TFlatFigure& f : figs) {
        size_t n = f.X.size();
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            // Each cross product adds twice a signed triangle area, so the centroid is the sums
            // over 3 * area. For a unit square from (0, 0) the area sum is 2 and cx is 3, giving 3
            // / 6 = 0.5. The sign of the winding cancels out.
            double c = f.X[i] * f.Y[j] - f.X[j] * f.Y[i];
            area += c;
            cx += (f.X[i] + f.X[j]) * c;
            cy += (f.Y[i] + f.Y[j]) * c;
            mx += f.X[i];
            my += f.Y[i];
            ++count;
        }
    }
    // Points on one line enclose almost nothing, and dividing by that area would throw the centre
    // far away.
    if (std::abs(area) > 1e-9)
        FCenter = {static_cast<float>(cx / (3 * area)), static_cast<float>(cy / (3 * area))};
    else if (count)
        FCenter = {static_cast<float>(mx / count), static_cast<float>(my / count)};
    Created(TAAStatus::Ok);
}

int TAAPathGradientBrush::PointCount() const {
    // A brush refused before Init has no path and reports zero points.
    return FPath ? static_cast<int>(FPath->Points.size()) : 0;
}

TAAStatus TAAPathGradientBrush::SetCenterColor(TARGB color) {
    if (!Valid())
        return Keep(TAAStatus::InvalidParameter);
    FCenterColor = color;
    return TAAStatus::Ok;
}

TAAStatus TAAPathGradientBrush::SetCenterPoint(TAAPointF point) {
    if (!Valid() || !Finite(point.X) || !Finite(point.Y))
        return Keep(TAAStatus::InvalidParameter);
    FCenter = point;
    return TAAStatus::Ok;
}

TAAStatus TAAPathGradientBrush::SetSurroundColors(const TARGB* colors, int& count) {
    if (!Valid() || !colors || count < 1 || count > PointCount())
        return Keep(TAAStatus::InvalidParameter);
    // When fewer colours than points are given, the last one serves the rest: two colours on four
    // points become c0, c1, c1, c1.
    for (int i = 0; i < PointCount(); ++i)
        FSurround[i] = colors[std::min(i, count - 1)];
    return TAAStatus::Ok;
}

TAAStatus TAAPathGradientBrush::SetWrapMode(int mode) {
    if (!Valid() || !ValidWrap(mode))
        return Keep(TAAStatus::InvalidParameter);
    FWrapMode = mode;
    return TAAStatus::Ok;
}

namespace {

// Channels stay straight and in floating point until a pixel is written, so rounding and
// premultiplying happen once, after interpolation.
struct TFanVertex {
    double X, Y;
    double C[4]; // straight a, r, g, b
};

TFanVertex Vertex(double x, double y, TARGB c) {
    return {x, y, {double(c >> 24), double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)}};
}

// A premultiplied ARGB image whose pixels are sampled at their centres; Painted marks the pixels a
// triangle reached.
struct TFanImage {
    int W, H;
    std::vector<uint32_t> Px;
    std::vector<uint8_t> Painted;

    TFanImage(int w, int h) : W(w), H(h), Px(size_t(w) * h, 0), Painted(size_t(w) * h, 0) {}

    void Triangle(const TFanVertex& a, const TFanVertex& b, const TFanVertex& c) {
        // Twice the signed area. Its sign cancels in the weights below, so both windings work; a
        // triangle with almost no area is skipped before it can be divided by.
        double den = (b.Y - c.Y) * (a.X - c.X) + (c.X - b.X) * (a.Y - c.Y);
        if (std::abs(den) < 1e-12)
            return;
        double y0 = std::min({a.Y, b.Y, c.Y}), y1 = std::max({a.Y, b.Y, c.Y});
        // Only rows whose centre j + 0.5 lies within the triangle are visited: from 1.2 to 3.6
        // these are rows 1 to 3, with centres 1.5, 2.5 and 3.5.
        int j0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5))),
            j1 = std::min(H - 1, static_cast<int>(std::floor(y1 - 0.5)));
        const TFanVertex* v[3] = {&a, &b, &c};
        for (int j = j0; j <= j1; ++j) {
            double yc = j + 0.5, xl = 1e300, xr = -1e300;
            for (int e = 0; e < 3; ++e) {
                const TFanVertex &p = *v[e], &q = *v[(e + 1) % 3];
                if ((p.Y > yc && q.Y > yc) || (p.Y < yc && q.Y < yc))
                    continue;
                // An edge lying exactly on the row centre counts with both ends; the formula for
                // the crossing would divide by zero.
                if (p.Y == q.Y) {
                    xl = std::min({xl, p.X, q.X});
                    xr = std::max({xr, p.X, q.X});
                } else {
                    double x = p.X + (yc - p.Y) * (q.X - p.X) / (q.Y - p.Y);
                    xl = std::min(xl, x);
                    xr = std::max(xr, x);
                }
            }
            int i0 = std::max(0, static_cast<int>(std::ceil(xl - 0.5)));
            int i1 = std::min(W - 1, static_cast<int>(std::floor(xr - 0.5)));
            for (int i = i0; i <= i1; ++i) {
                double xc = i + 0.5;
                // Barycentric weights: wa is 1 at a and 0 on the edge b-c, wb likewise for b, and
                // wc takes what is left.
                double wa = ((b.Y - c.Y) * (xc - c.X) + (c.X - b.X) * (yc - c.Y)) / den;
                double wb = ((c.Y - a.Y) * (xc - c.X) + (a.X - c.X) * (yc - c.Y)) / den;
                // Rounding can push a weight slightly out of range at an edge. The clamps keep all
                // three non-negative with a sum of 1.
                wa = std::clamp(wa, 0.0, 1.0);
                wb = std::clamp(wb, 0.0, 1.0 - wa);
                double wc = 1 - wa - wb;
                uint32_t ch[4];
                for (int k = 0; k < 4; ++k)
                    ch[k] = static_cast<uint32_t>(
                        std::clamp(std::lround(a.C[k] * wa + b.C[k] * wb + c.C[k] * wc), 0L, 255L));
                size_t idx = size_t(j) * W + i;
                // The pixel is replaced, not blended, so a centre on an edge shared by two
                // triangles is not painted double; where triangles overlap, the later one wins.
                Px[idx] = Premultiply((ch[0] << 24) | (ch[1] << 16) | (ch[2] << 8) | ch[3]);
                Painted[idx] = 1;
            }
        }
    }

    // Spreads the outline's colours a few pixels outwards, so that anti-aliased edges of the clip
    // blend with the outline colour rather than with nothing.
    void Dilate(int steps) {
        for (int s = 0; s < steps; ++s) {
            // New marks go into a copy, so a pixel filled in this step cannot feed its neighbours
            // in the same step. Marking in place would smear a colour across the whole row.
            std::vector<uint8_t> next = Painted;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    size_t idx = size_t(y) * W + x;
                    if (Painted[idx])
                        continue;
                    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
                    for (int k = 0; k < 4; ++k) {
                        int nx = x + dx[k], ny = y + dy[k];
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H)
                            continue;
                        size_t n = size_t(ny) * W + nx;
                        if (Painted[n]) {
                            Px[idx] = Px[n];
                            next[idx] = 1;
                            break;
                        }
                    }
                }
            Painted.swap(next);
        }
    }
};

cairo_surface_t* ToSurface(const std::vector<uint32_t>& px, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        // The failed surface is released first, since nobody else holds it. FillData and
        // FillRegion call Apply inside Guarded, where the exception ends up.
        throw std::bad_alloc();
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(data + size_t(y) * stride, px.data() + size_t(y) * w, size_t(w) * 4);
    cairo_surface_mark_dirty(s);
    return s;
}

} // namespace

TAAStatus TAAPathGradientBrush::Apply(TAAPaint& paint) const {
    double s = std::clamp(paint.DeviceScale, 1e-3, 1e3);
    // The tolerance shrinks as the scale grows, so curves stay smooth when magnified: 0.2 at scale
    // 1 and 0.1 at scale 2.
    auto world = FlattenPath(*FPath, 0.2 / s);
    double bx0, by0, bx1, by1;
    if (!FlatBounds(world, bx0, by0, bx1, by1))
        return TAAStatus::Ok;
    bool clamp = FWrapMode == aawmClamp;

    // The pattern space: world to image pixels, m = {sx, 0, 0, sy, tx, ty}.
    constexpr int kMaxSide = 4096, kMaxTile = 1024;
    double sx, sy, tx, ty;
    int w, h;
    if (clamp) {
        // Only what the surface shows is rasterised.
        double margin = 4 / s;
        bx0 = std::max(bx0, paint.VisibleX0 - margin), by0 = std::max(by0, paint.VisibleY0 - margin);
        bx1 = std::min(bx1, paint.VisibleX1 + margin), by1 = std::min(by1, paint.VisibleY1 + margin);
        if (bx0 >= bx1 || by0 >= by1) {
            // An empty clip makes the caller's fill paint nothing. Returning without it would
            // leave the context's default source to be painted.
            cairo_rectangle(paint.Cr, 0, 0, 0, 0);
            cairo_clip(paint.Cr);
            return TAAStatus::Ok;
        }
        // Aligned so that image pixel centres fall on device pixel centres when nothing is scaled.
        double ox = std::floor(bx0) - 2, oy = std::floor(by0) - 2;
        // Lowers the resolution when the longer side would pass the limit: a span of 8188 at scale
        // 1 gives 4096 / 8192 = 0.5. The spare pixels added below are cut back by the later clamp.
        double k = std::min(s, kMaxSide / std::max(1.0, std::max(bx1 - ox, by1 - oy) + 4));
        sx = sy = k;
        // The half pixel matches world coordinates naming pixel centres: with ox = 5 and k = 1,
        // world 7 lands at 2.5, the centre of image pixel 2.
        tx = 0.5 - ox * k, ty = 0.5 - oy * k;
        w = static_cast<int>(std::ceil((bx1 - ox) * k + 0.5)) + 3;
        h = static_cast<int>(std::ceil((by1 - oy) * k + 0.5)) + 3;
    } else {
        double bw = std::max(bx1 - bx0, 1e-6), bh = std::max(by1 - by0, 1e-6);
        w = std::clamp(static_cast<int>(std::ceil(bw * s)), 1, kMaxTile);
        h = std::clamp(static_cast<int>(std::ceil(bh * s)), 1, kMaxTile);
        // The scale is taken from the rounded size, so that one tile fills whole pixels and
        // repeats without a gap: a width of 10.3 at scale 1 becomes 11 pixels and sx = 1.068.
        sx = w / bw, sy = h / bh;
        tx = -bx0 * sx, ty = -by0 * sy;
    }
    w = std::clamp(w, 1, kMaxSide);
    h = std::clamp(h, 1, kMaxSide);

    TFanImage img(w, h);
    size_t points = FSurround.size();
    auto colorAt = [&](double src) {
        // A flattened point carries its position between the path's points: 2.25 mixes three
        // quarters of colour 2 with one quarter of colour 3. Past the last point its colour is
        // held.
        double fl = std::floor(src);
        size_t i = static_cast<size_t>(std::clamp(fl, 0.0, double(points - 1)));
        size_t j = std::min(i + 1, points - 1);
        return Mix(FSurround[i], FSurround[j], src - fl, false);
    };
    TFanVertex centre = Vertex(FCenter.X * sx + tx, FCenter.Y * sy + ty, FCenterColor);
    for (const TFlatFigure& f : world) {
        size_t n = f.X.size();
        if (n < 2)
            continue;
        for (size_t i = 0; i < n; ++i) {
            // Wrapping to index 0 adds the triangle of the closing edge, so an open figure is
            // filled like a closed one.
            size_t j = (i + 1) % n;
            img.Triangle(centre, Vertex(f.X[i] * sx + tx, f.Y[i] * sy + ty, colorAt(f.Source[i])),
                         Vertex(f.X[j] * sx + tx, f.Y[j] * sy + ty, colorAt(f.Source[j])));
        }
    }

    std::vector<uint32_t> px;
    int tw = w, th = h;
    if (clamp) {
        // Must come before the pixels are moved out. Tiles are not dilated.
        img.Dilate(2);
        px = std::move(img.Px);
    } else {
        // Mirrored copies of the tile make the flipping modes repeat with plain tiling.
        bool fx = FWrapMode == aawmTileFlipX || FWrapMode == aawmTileFlipXY;
        bool fy = FWrapMode == aawmTileFlipY || FWrapMode == aawmTileFlipXY;
        tw = fx ? 2 * w : w;
        th = fy ? 2 * h : h;
        px.assign(size_t(tw) * th, 0);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                // With w = 4, columns 4 to 7 read 3, 2, 1, 0, so the edge columns of the two
                // halves meet and no seam shows.
                int ix = x < w ? x : 2 * w - 1 - x, iy = y < h ? y : 2 * h - 1 - y;
                px[size_t(y) * tw + x] = img.Px[size_t(iy) * w + ix];
            }
    }

    cairo_t* cr = paint.Cr;
    if (clamp) {
        EmitPath(cr, *FPath);
        cairo_set_fill_rule(cr, FPath->FillMode == aafmWinding ? CAIRO_FILL_RULE_WINDING
                                                               : CAIRO_FILL_RULE_EVEN_ODD);
        // Clipping uses up the current path, which is why callers must emit their own path after
        // Apply and not before it.
        cairo_clip(cr);
    }
    cairo_surface_t* surface = ToSurface(px, tw, th);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_matrix_t m;
    // Cairo's pattern matrix leads from user space to the pattern, so the world-to-image mapping
    // goes in without being inverted.
    cairo_matrix_init(&m, sx, 0, 0, sy, tx, ty);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_extend(p, clamp ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    return TAAStatus::Ok;
}

} // namespace plat
