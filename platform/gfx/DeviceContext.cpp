/*
 * Draws lines, shapes and fills through a selected pen, brush, clip and mapping onto a surface.
 * Public calls take logical coordinates, map them to device pixels and mostly build a TShape for
 * DrawShape, which adds it to an open path, passes it to VectorShape when the surface has no pixel
 * memory, or paints pixels. Thin solid boxes and thin polylines take shorter ways to the pixels.
 * Before pixels are written the surface is told the area through Touch or TouchFill, and TouchFill
 * may narrow the work to the rectangles left in FFillParts. The scratch vectors and FFillParts are
 * shared between calls, so their contents count only until the next drawing step.
 */
#include "platform/gfx/DeviceContext.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "platform/gfx/PixelLine.h"

namespace plat {

namespace {

constexpr int kMaxDeviceCoord = 1000000000;

// Clamps before rounding so that the result fits an int. Halves round away from zero: 2.5 gives 3
// and -2.5 gives -3.
int RoundInt(double v) {
    return static_cast<int>(std::lround(std::clamp(v, double(-kMaxDeviceCoord), double(kMaxDeviceCoord))));
}

// The byte of the raster code that holds its truth table, the form ApplyRop3 and VectorShape take.
constexpr uint8_t kPatCopy = PATCOPY >> 16;

// Stores value in field when accepted and returns what the field held before, as every mode setter does.
template <class T> T Replace(T& field, T value, bool accepted = true) {
    T old = field;
    if (accepted)
        field = std::move(value);
    return old;
}

// A window or viewport extent: reported, and changed only in MM_ANISOTROPIC, where zero is refused.
bool SetExtent(TSize& extent, int mapMode, int cx, int cy, TSize* old) {
    // The old extent is reported even when the change is then ignored or refused.
    if (old)
        *old = extent;
    if (mapMode != MM_ANISOTROPIC)
        return true;
    // Zero is refused because ScaleX and ScaleY divide by the window extent, and DPtoLP divides by
    // their result.
    if (cx == 0 || cy == 0)
        return false;
    extent = TSize(cx, cy);
    return true;
}

// Rows of a device box as spans.
std::vector<TRegion::TSpan> BoxSpans(const TRect& box) {
    std::vector<TRegion::TSpan> spans;
    spans.reserve(static_cast<size_t>(std::max(0, box.Height())));
    for (int y = box.Top; y < box.Bottom; ++y)
        spans.push_back({y, box.Left, box.Right});
    return spans;
}

} // namespace

// Sets width, caps, joins and dashes on cr from the selected pen. Caps and joins of the style
// count only for a geometric pen; other pens are round in both. Dash lengths are multiples of the
// device width, so PS_DASH at width 4 gives 12 on and 4 off. A kind without a pattern leaves cr's
// dashes as they were, none on a new context.
void TDeviceContext::SetCairoPen(cairo_t* cr) const {
    const TGdiPen& pen = *FState.Pen;
    const int width = DevicePenWidth();
    cairo_set_line_width(cr, width);
    bool extPen = pen.Geometric();
    uint32_t cap = pen.Style & PS_ENDCAP_MASK, join = pen.Style & PS_JOIN_MASK;
    cairo_set_line_cap(cr, !extPen || cap == PS_ENDCAP_ROUND ? CAIRO_LINE_CAP_ROUND
                           : cap == PS_ENDCAP_SQUARE         ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, !extPen || join == PS_JOIN_ROUND ? CAIRO_LINE_JOIN_ROUND
                            : join == PS_JOIN_BEVEL          ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
    const double w = width;
    std::vector<double> dashes;
    switch (pen.Kind()) {
    case PS_DASH:
        dashes = {3.0 * w, 1.0 * w};
        break;
    case PS_DOT:
        dashes = {1.0 * w, 1.0 * w};
        break;
    case PS_DASHDOT:
        dashes = {3.0 * w, 1.0 * w, 1.0 * w, 1.0 * w};
        break;
    case PS_DASHDOTDOT:
        dashes = {3.0 * w, 1.0 * w, 1.0 * w, 1.0 * w, 1.0 * w, 1.0 * w};
        break;
    case PS_USERSTYLE:
        for (int v : pen.UserDashes)
            dashes.push_back(double(v) * w);
        break;
    default:
        break;
    }
    if (!dashes.empty())
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
}

// Reads the extents of cr's current path, so it has to run after the path is built and the pen is
// set, and before the stroke uses the path up. A dashed path wider or higher than 1048576 is
// stroked solid instead.
void TDeviceContext::LimitDashes(cairo_t* cr) {
    // Far beyond any surface we allocate, and a few million dashes at the most.
    constexpr double kMaxDashedExtent = 1 << 20;
    if (cairo_get_dash_count(cr) == 0)
        return;
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    if (x1 - x0 > kMaxDashedExtent || y1 - y0 > kMaxDashedExtent)
        cairo_set_dash(cr, nullptr, 0, 0);
}

// Per-pixel coverage of one shape over a box: 1 brush, 2 pen, 3 pen gap (background colour).
struct TDeviceContext::TCoverage {
    TRect Box;
    std::vector<uint8_t> Data;
    explicit TCoverage(const TRect& box) : Box(box) {
        if (!box.IsEmpty())
            Data.assign(static_cast<size_t>(box.Width()) * box.Height(), 0);
    }
    // Null outside the box, so callers can walk whole lines and skip what falls beyond it.
    uint8_t* At(int x, int y) {
        if (!Box.Contains(TPoint(x, y)))
            return nullptr;
        return &Data[static_cast<size_t>(y - Box.Top) * Box.Width() + (x - Box.Left)];
    }
};

TDeviceContext::TDeviceContext(TDrawSurface* surface) : FSurface(surface) {
    FState.Pen = GetStockPen(BLACK_PEN);
    FState.Brush = GetStockBrush(WHITE_BRUSH);
    FState.Font = GetStockFont(DEFAULT_GUI_FONT);
}

TDeviceContext::~TDeviceContext() = default;

// The clip is held in device pixels of the old surface and is dropped; pen, brush, mapping and the
// other modes stay.
void TDeviceContext::SetSurface(TDrawSurface* surface) {
    FSurface = surface;
    FState.Clip.reset();
}

// ---- Selected objects and modes ----

HPEN TDeviceContext::SelectPen(HPEN pen) {
    // Null is refused, which matters because DevicePenWidth and others dereference the pen without
    // a test.
    return Replace(FState.Pen, pen, pen != nullptr);
}

HBRUSH TDeviceContext::SelectBrush(HBRUSH brush) {
    return Replace(FState.Brush, brush, brush != nullptr);
}

HFONT TDeviceContext::SelectFont(HFONT font) {
    return Replace(FState.Font, font, font != nullptr);
}

TColor TDeviceContext::SetBkColor(TColor color) {
    return Replace(FState.BkColor, ColorToRGB(color));
}

int TDeviceContext::SetBkMode(int mode) {
    return Replace(FState.BkMode, mode, mode == TRANSPARENT || mode == OPAQUE);
}

TColor TDeviceContext::SetTextColor(TColor color) {
    return Replace(FState.TextColor, ColorToRGB(color));
}

uint32_t TDeviceContext::SetTextAlign(uint32_t align) {
    return Replace(FState.TextAlign, align);
}

int TDeviceContext::SetROP2(int rop2) {
    return Replace(FState.Rop2, rop2, rop2 >= R2_BLACK && rop2 <= R2_WHITE);
}

int TDeviceContext::SetPolyFillMode(int mode) {
    return Replace(FState.PolyFillMode, mode, mode == ALTERNATE || mode == WINDING);
}

int TDeviceContext::SetStretchBltMode(int mode) {
    return Replace(FState.StretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE);
}

int TDeviceContext::SetTextCharacterExtra(int extra) {
    return Replace(FState.CharExtra, extra);
}

TPoint TDeviceContext::SetBrushOrg(TPoint org) {
    return Replace(FState.BrushOrg, org);
}

int TDeviceContext::SetArcDirection(int direction) {
    // Unlike the other setters, an unknown direction answers 0 and not the current one.
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)
        return 0;
    int old = FState.ArcDirection;
    FState.ArcDirection = direction;
    return old;
}

bool TDeviceContext::MoveToEx(int x, int y, TPoint* old) {
    if (old)
        *old = FState.Pos;
    FState.Pos = TPoint(x, y);
    FPathNewFigure = true;
    return true;
}

// ---- Mapping ----

int TDeviceContext::SetMapMode(int mode) {
    int old = FState.MapMode;
    if (mode == MM_TEXT || mode == MM_ANISOTROPIC)
        FState.MapMode = mode;
    if (mode == MM_TEXT) {
        FState.WindowExt = TSize(1, 1);
        FState.ViewportExt = TSize(1, 1);
    }
    return old;
}

TPoint TDeviceContext::SetWindowOrgEx(int x, int y) {
    return Replace(FState.WindowOrg, TPoint(x, y));
}

TPoint TDeviceContext::SetViewportOrgEx(int x, int y) {
    return Replace(FState.ViewportOrg, TPoint(x, y));
}

bool TDeviceContext::SetWindowExtEx(int cx, int cy, TSize* old) {
    return SetExtent(FState.WindowExt, FState.MapMode, cx, cy, old);
}

bool TDeviceContext::SetViewportExtEx(int cx, int cy, TSize* old) {
    return SetExtent(FState.ViewportExt, FState.MapMode, cx, cy, old);
}

// Device pixels per logical unit: a viewport extent of 300 over a window extent of 100 gives 3.
// Extents of opposite sign give a negative scale, which mirrors the axis.
double TDeviceContext::ScaleX() const {
    return FState.MapMode == MM_ANISOTROPIC ? double(FState.ViewportExt.cx) / FState.WindowExt.cx : 1.0;
}

double TDeviceContext::ScaleY() const {
    return FState.MapMode == MM_ANISOTROPIC ? double(FState.ViewportExt.cy) / FState.WindowExt.cy : 1.0;
}

// Subtracts the window origin, scales, then adds the viewport origin. With window origin 10, scale
// 2 and viewport origin 5, x = 20 becomes (20 - 10) * 2 + 5 = 25. The result is not rounded, which
// ArcShape uses for its angles.
TPointF TDeviceContext::ToDeviceF(double x, double y) const {
    return {(x - FState.WindowOrg.X) * ScaleX() + FState.ViewportOrg.X,
            (y - FState.WindowOrg.Y) * ScaleY() + FState.ViewportOrg.Y};
}

TPoint TDeviceContext::LPtoDP(TPoint p) const {
    TPointF d = ToDeviceF(p.X, p.Y);
    return TPoint(RoundInt(d.X), RoundInt(d.Y));
}

// Maps two corners, so under a negative scale left and right or top and bottom come out swapped.
// Callers that need an ordered box normalize the result.
TRect TDeviceContext::LPtoDP(const TRect& r) const {
    return TRect(LPtoDP(r.TopLeft()), LPtoDP(r.BottomRight()));
}

void TDeviceContext::LPtoDP(TPoint* points, int count) const {
    if (ScaleX() != 1.0 || ScaleY() != 1.0) {
        for (int i = 0; i < count; ++i)
            points[i] = LPtoDP(points[i]);
        return;
    }
    // Unscaled, the mapping is a whole-pixel shift; only points that saturate need the general path.
    const int64_t dx = int64_t(FState.ViewportOrg.X) - FState.WindowOrg.X;
    const int64_t dy = int64_t(FState.ViewportOrg.Y) - FState.WindowOrg.Y;
    if (dx == 0 && dy == 0)
        return;
    for (int i = 0; i < count; ++i) {
        // Summed in 64 bits, so a point near the ends of the int range cannot overflow before it
        // is tested.
        const int64_t x = points[i].X + dx, y = points[i].Y + dy;
        if (std::abs(x) >= kMaxDeviceCoord || std::abs(y) >= kMaxDeviceCoord)
            points[i] = LPtoDP(points[i]);
        else
            points[i] = TPoint(static_cast<int>(x), static_cast<int>(y));
    }
}

// The inverse of ToDeviceF, with the steps in reverse order. Rounding means a point need not
// survive a round trip: at scale 3, device 10 becomes logical 3, which maps back to 9.
void TDeviceContext::DPtoLP(TPoint* points, int count) const {
    for (int i = 0; i < count; ++i) {
        double x = (points[i].X - FState.ViewportOrg.X) / ScaleX() + FState.WindowOrg.X;
        double y = (points[i].Y - FState.ViewportOrg.Y) / ScaleY() + FState.WindowOrg.Y;
        points[i] = TPoint(RoundInt(x), RoundInt(y));
    }
}

// ---- Clipping ----

TRect TDeviceContext::DeviceBounds() const {
    return FSurface ? TRect(0, 0, FSurface->Width(), FSurface->Height()) : TRect();
}

// Visible pixels lie inside this box, but with a complex clip not every pixel of the box is
// visible. Pixel loops then also consult ClipRegionForPixels or ForClipped. Without a surface the
// box is empty, which several callers use as their early way out.
TRect TDeviceContext::VisibleBox() const {
    TRect box = DeviceBounds();
    if (FState.Clip) {
        TRect out;
        IntersectRect(out, box, FState.Clip->Bounds());
        return out;
    }
    return box;
}

// A clip that is one rectangle is described in full by VisibleBox, so null here means that cutting
// to the box is enough.
const TRegion* TDeviceContext::ClipRegionForPixels() const {
    return FState.Clip && FState.Clip->Kind() == COMPLEXREGION ? &*FState.Clip : nullptr;
}

// Stores a copy of the region in device pixels. The returned kind is that of the part on the
// surface, while the stored clip itself is not cut to the surface.
int TDeviceContext::SelectClipRgn(const TRegion* region) {
    if (!region) {
        FState.Clip.reset();
        return SIMPLEREGION;
    }
    FState.Clip = *region;
    return FState.Clip->Intersected(DeviceBounds()).Kind();
}

int TDeviceContext::ExtSelectClipRgn(const TRegion* region, int mode) {
    if (mode == RGN_COPY)
        return SelectClipRgn(region);
    // A null region means "no clip" for RGN_COPY alone; the combining modes need an operand.
    if (!region)
        return RGN_ERROR;
    // Without a clip the whole surface stands in as the first operand, so excluding a box from an
    // unclipped context leaves the rest of the surface.
    TRegion current = FState.Clip ? *FState.Clip : TRegion(DeviceBounds());
    TRegion result;
    // Combined into a separate region, so a failure leaves the current clip untouched.
    if (result.Combine(current, *region, mode) == RGN_ERROR)
        return RGN_ERROR;
    FState.Clip = std::move(result);
    return FState.Clip->Intersected(DeviceBounds()).Kind();
}

int TDeviceContext::IntersectClipRect(int left, int top, int right, int bottom) {
    TRegion r(LPtoDP(TRect(left, top, right, bottom)).Normalized());
    return ExtSelectClipRgn(&r, RGN_AND);
}

int TDeviceContext::ExcludeClipRect(int left, int top, int right, int bottom) {
    TRegion r(LPtoDP(TRect(left, top, right, bottom)).Normalized());
    return ExtSelectClipRgn(&r, RGN_DIFF);
}

int TDeviceContext::OffsetClipRgn(int dx, int dy) {
    if (!FState.Clip)
        return SIMPLEREGION;
    // The offset is a distance, so it is scaled but not moved by the origins: 10 units at scale 2
    // shift the clip by 20 pixels.
    FState.Clip->Offset(RoundInt(dx * ScaleX()), RoundInt(dy * ScaleY()));
    return FState.Clip->Kind();
}

// The box comes back in logical units, ordered even when the mapping mirrors an axis. Its kind is
// worked out after cutting the clip to the surface, so a clip lying wholly off it answers
// NULLREGION.
int TDeviceContext::GetClipBox(TRect& box) const {
    TRect dev = VisibleBox();
    int kind = SIMPLEREGION;
    if (FState.Clip)
        kind = FState.Clip->Intersected(DeviceBounds()).Kind();
    else if (dev.IsEmpty())
        kind = NULLREGION;
    if (kind == NULLREGION)
        dev = TRect();
    TPoint pts[2] = {dev.TopLeft(), dev.BottomRight()};
    DPtoLP(pts, 2);
    box = TRect(pts[0], pts[1]).Normalized();
    return kind;
}

int TDeviceContext::GetClipRgn(TRegion& region) const {
    if (!FState.Clip)
        return 0;
    region = *FState.Clip;
    return 1;
}

bool TDeviceContext::PtVisible(int x, int y) const {
    TPoint d = LPtoDP(TPoint(x, y));
    // The box test comes first because it is cheap; the region is asked only for points that pass
    // it.
    if (!VisibleBox().Contains(d))
        return false;
    return !FState.Clip || FState.Clip->Contains(d);
}

bool TDeviceContext::RectVisible(const TRect& r) const {
    TRect d = LPtoDP(r).Normalized();
    TRect tmp;
    if (!IntersectRect(tmp, d, VisibleBox()))
        return false;
    return !FState.Clip || FState.Clip->IntersectsRect(d);
}

// ---- Saved states ----

int TDeviceContext::SaveDC() {
    FSaved.push_back(FState);
    return static_cast<int>(FSaved.size());
}

bool TDeviceContext::RestoreDC(int level) {
    int n = static_cast<int>(FSaved.size());
    // A negative level counts back from the newest. With three saved states, -1 means 3 and -3
    // means 1; 0 falls outside the range and fails.
    int target = level < 0 ? n + level + 1 : level;
    if (target < 1 || target > n)
        return false;
    FState = FSaved[target - 1];
    // The restored level goes too, along with those above it: restoring level 2 of 3 leaves one
    // saved state.
    FSaved.resize(target - 1);
    return true;
}

// ---- Pixel painting ----

uint32_t TDeviceContext::MapPixel(uint32_t p) const {
    if (!FSurface || !FSurface->Monochrome())
        return p & 0x00FFFFFF;
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return (r * 30 + g * 59 + b * 11) / 100 >= 128 ? 0x00FFFFFF : 0;
}

// Gives the brush's colour at one device pixel. When draw comes back false the returned 0 is no
// colour and the pixel has to be left alone, as in the gaps of a transparent hatch.
uint32_t TDeviceContext::BrushPixel(const TGdiBrush& brush, int x, int y, bool& draw) const {
    draw = true;
    switch (brush.Style) {
    case BS_SOLID:
        return MapPixel(ColorToPixel(brush.Color));
    case BS_HATCHED:
        if (HatchBit(brush.Hatch, x - FState.BrushOrg.X, y - FState.BrushOrg.Y))
            return MapPixel(ColorToPixel(brush.Color));
        if (FState.BkMode == OPAQUE)
            return MapPixel(ColorToPixel(FState.BkColor));
        draw = false;
        return 0;
    case BS_PATTERN: {
        const TBrushPattern& p = *brush.Pattern;
        // The second modulo keeps the index in range left of or above the brush origin, where %
        // gives negative values: an offset of -3 in a pattern 8 wide gives (-3 + 8) % 8 = 5.
        int px = ((x - FState.BrushOrg.X) % p.Width + p.Width) % p.Width;
        int py = ((y - FState.BrushOrg.Y) % p.Height + p.Height) % p.Height;
        uint32_t v = p.Pixels[static_cast<size_t>(py) * p.Width + px];
        // A monochrome pattern has no colours of its own: its black pixels take the text colour
        // and the others the background colour, whatever the background mode.
        if (p.Monochrome)
            return MapPixel(ColorToPixel((v & 0x00FFFFFF) == 0 ? FState.TextColor : FState.BkColor));
        return MapPixel(v);
    }
    default:
        draw = false;
        return 0;
    }
}

// Paints the spans with a brush, combining each pixel by rop2. A pixel that two spans share would
// be combined twice, which shows with operations such as R2_XORPEN, so callers pass spans that do
// not overlap.
void TDeviceContext::PaintSpans(const std::vector<TRegion::TSpan>& spans, const TGdiBrush* brush, int rop2) {
    uint32_t* pixels = FSurface ? FSurface->PixelMemory() : nullptr;
    if (!pixels || !brush || brush->Style == BS_NULL || rop2 == R2_NOP)
        return;
    const int stride = FSurface->StridePixels();
    bool solid = brush->Style == BS_SOLID;
    uint32_t solidPixel = solid ? MapPixel(ColorToPixel(brush->Color)) : 0;
    // True means that the surface knows this fill and FFillParts lists what is still to paint. On
    // false the area has been reported and the spans are painted in full.
    if (TouchSpans(spans, solid && rop2 == R2_COPYPEN, solidPixel)) {
        FillParts(solidPixel);
        return;
    }
    for (const auto& s : spans) {
        ForClipped(s.Y, s.X0, s.X1, [&](int a, int b) {
            uint32_t* row = pixels + static_cast<size_t>(s.Y) * stride;
            if (solid && rop2 == R2_COPYPEN) {
                FillKeepAlpha(row + a, static_cast<size_t>(b - a), solidPixel);
                return;
            }
            for (int x = a; x < b; ++x) {
                bool draw = true;
                uint32_t c = solid ? solidPixel : BrushPixel(*brush, x, s.Y, draw);
                // The result is mapped again because combining two colours can give one that a
                // monochrome surface does not have. The pixel's top byte is put back.
                if (draw)
                    row[x] = MapPixel(ApplyRop2(rop2, c, row[x])) | (row[x] & 0xFF000000);
            }
        });
    }
}

// Reports the area of the spans to the surface. A plain copy that forms one rectangle, uncut by
// any clip, is reported as a fill; anything else as a changed box.
bool TDeviceContext::TouchSpans(const std::vector<TRegion::TSpan>& spans, bool fill, uint32_t pixel) {
    if (spans.empty())
        return false;
    const TRegion::TSpan& first = spans.front();
    TRect bounds(first.X0, first.Y, first.X1, first.Y + 1);
    bool box = true; // the spans are the rows of one rectangle, top to bottom
    for (size_t i = 1; i < spans.size(); ++i) {
        const TRegion::TSpan& s = spans[i];
        // Each span has to match the first one's columns and start on the row where the box so far
        // ends. Rows 5, 6 and 7 from 10 to 20 make the box (10, 5, 20, 8); a missing row or an
        // indented one clears the flag for good.
        box = box && s.X0 == first.X0 && s.X1 == first.X1 && s.Y == bounds.Bottom;
        bounds = TRect(std::min(bounds.Left, s.X0), std::min(bounds.Top, s.Y), std::max(bounds.Right, s.X1),
                       std::max(bounds.Bottom, s.Y + 1));
    }
    TRect visible;
    if (!IntersectRect(visible, bounds, VisibleBox()))
        return false;
    // Spans cut by the visible box are not reported as a fill, because the rectangle painted is
    // then not the one described.
    if (fill && box && visible == bounds && !ClipRegionForPixels())
        return TouchBoxFill(visible, pixel);
    FSurface->Touch(visible);
    return false;
}

bool TDeviceContext::TouchBoxFill(const TRect& box, uint32_t pixel) {
    // Only a large fill is worth working out which parts of it a repeat still has to paint.
    const bool large = int64_t(box.Width()) * box.Height() >= kPartialFillPixels;
    // FFillParts is meaningful only when this returns true. A small box passes no list and returns
    // false, so the caller paints all of it.
    return FSurface->TouchFill(box, SolidFillKey(pixel), large ? &FFillParts : nullptr) && large;
}

// Each part serves as both area and limit, which a solid colour allows since it has no phase to
// keep.
void TDeviceContext::FillParts(uint32_t pixel) {
    for (const TRect& r : FFillParts)
        PaintFill(FSurface->PixelMemory(), FSurface->StridePixels(), r, SolidFillKey(pixel), r);
}

void TDeviceContext::FillSolidRect(const TRect& r, TColor color) {
    TRect d = LPtoDP(r).Normalized();
    auto brush = CreateSolidBrush(color);
    TRect box;
    if (!IntersectRect(box, d, VisibleBox()))
        return;
    if (FSurface && FSurface->PixelMemory()) {
        FillBox(box, MapPixel(ColorToPixel(brush->Color)));
        return;
    }
    // Reached with a surface that has no pixel memory; without a surface the visible box is empty
    // and the method has already returned. The uncut box is passed on.
    VectorShape(RectShape({d}), brush.get(), false, kPatCopy);
}

// ---- Shapes ----

int TDeviceContext::DevicePenWidth() const {
    const TGdiPen& pen = *FState.Pen;
    if (!pen.Geometric() && pen.Width <= 1)
        return 1;
    double s = (std::abs(ScaleX()) + std::abs(ScaleY())) / 2;
    return std::max(1, RoundInt(pen.Width * s));
}

// Dash and gap lengths in pixels for the one-pixel walk, dashes at even places. With caps that are
// not flat, user lengths 4, 2, 1 become 5, 1, 2.
std::vector<int> TDeviceContext::PixelDashes() const {
    const TGdiPen& pen = *FState.Pen;
    if (pen.Kind() != PS_USERSTYLE)
        return CosmeticDashes(pen.Kind());
    if (pen.UserDashes.size() < 2)
        return {};
    // Run lengths of a thin geometric pen: its caps (unless flat) add a pixel to every dash and
    // take one from every gap, so zero-length dashes are single dots.
    bool flat = (pen.Style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT;
    std::vector<int> out;
    for (size_t i = 0; i < pen.UserDashes.size(); ++i) {
        int v = pen.UserDashes[i];
        if (i % 2 == 0)
            out.push_back(std::max(1, flat ? v : v + 1));
        else
            out.push_back(std::max(1, flat ? v : v - 1));
    }
    // An odd list gets its last length again, so that dashes stay at even places when the pattern
    // repeats: 5, 1, 2 becomes 5, 1, 2, 2.
    if (out.size() % 2)
        out.push_back(out.back());
    return out;
}

// Walks one figure a pixel wide, either into a coverage map or straight to the surface. pts must
// not be FPathScratch, which is cleared and refilled here.
void TDeviceContext::StrokeOnePixel(const std::vector<TPoint>& pts, bool closed, TCoverage* coverage) {
    if (pts.empty())
        return;
    // A repeated point adds a segment that draws nothing; only the change tracking looks at the path's
    // shape. A live curve of thousands of points goes to the pixels as it is.
    const bool tracked = !coverage && FSurface->TracksChanges();
    // A figure that already ends on its first point needs no closing segment.
    const bool closing = closed && pts.size() > 1 && !(pts.back() == pts.front());
    // Kept from line to line: a chart draws hundreds of short ones a frame.
    std::vector<TPoint>& path = FPathScratch;
    path.clear();
    if (tracked) {
        path.reserve(pts.size() + 1);
        for (const TPoint& p : pts)
            if (path.empty() || !(path.back() == p))
                path.push_back(p);
        if (closing)
            path.push_back(path.front());
    } else if (closing) {
        path.assign(pts.begin(), pts.end());
        path.push_back(pts.front());
    }
    const std::vector<TPoint>& walked = tracked || closing ? path : pts;
    std::vector<int> dashes = PixelDashes();
    if (coverage) {
        // One dash state serves all segments, so the pattern runs on around corners.
        TDashState dash(&dashes);
        bool opaque = FState.BkMode == OPAQUE;
        for (size_t i = 0; i + 1 < walked.size(); ++i)
            WalkLine(walked[i].X, walked[i].Y, walked[i + 1].X, walked[i + 1].Y, [&](int x, int y) {
                bool on = dash.Next();
                if (uint8_t* c = coverage->At(x, y)) {
                    if (on)
                        *c = 2;
                    else if (opaque)
                        *c = 3;
                }
            });
        return;
    }
    if (tracked && TouchPolyline(path, dashes)) {
        // The parts limit the painting, while FLineArea stays the whole line, from whose end the
        // dashes are counted.
        for (const TRect& part : FFillParts)
            PaintFill(FSurface->PixelMemory(), FSurface->StridePixels(), FLineArea, FLineKey, part);
        return;
    }
    TPixelLine::TTarget target;
    target.Pixels = FSurface->PixelMemory();
    target.StridePixels = FSurface->StridePixels();
    target.Clip = VisibleBox();
    target.Region = ClipRegionForPixels();
    // Mapped through MapPixel first, so a monochrome surface gets black or white pens and gaps.
    TColor pen = PixelToColor(MapPixel(ColorToPixel(FState.Pen->Color)));
    TColor gap = PixelToColor(MapPixel(ColorToPixel(FState.BkColor)));
    TPixelLine line(target, pen, FState.Rop2, &dashes, gap, FState.BkMode == OPAQUE);
    line.Polyline(walked.data(), static_cast<int>(walked.size()));
}

// A straight segment copied wholly inside a rectangular clip paints the same pixels whatever lay beneath:
// the surface is told so (grid lines and ticks redrawn as they were then count as no change, and a line of
// its own is painted only where something may lie over it).
bool TDeviceContext::TouchPolyline(const std::vector<TPoint>& path, const std::vector<int>& dashes) {
    const TRect visible = VisibleBox();
    // A long path is a curve, new in every frame of a live picture: its straight steps are not worth keeping
    // as fills that might repeat (a rectangle's outline is).
    if (path.size() > 5) {
        TouchCurve(path, visible);
        return false;
    }
    const bool plain = FState.Rop2 == R2_COPYPEN && !ClipRegionForPixels();
    const uint32_t pen = MapPixel(ColorToPixel(FState.Pen->Color)),
                   gap = MapPixel(ColorToPixel(FState.BkColor));
    const bool opaque = FState.BkMode == OPAQUE;
    TDashState phase(&dashes);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const TPoint a = path[i], b = path[i + 1];
        // The box takes in the segment's end pixel although the walk stops before it. From (10,5)
        // to (20,5) it is (10, 5, 21, 6), and PaintFill then draws x from 10 to 19.
        const TRect segment(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1,
                            std::max(a.Y, b.Y) + 1);
        const int length = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
        TRect part;
        if (IntersectRect(part, segment, visible)) {
            // All bits set with a period of 1 describe a solid line; PeriodBits replaces both when
            // the pen is dashed.
            uint64_t bits = ~uint64_t(0);
            int period = 1;
            // A fill key describes a whole straight line, so a slanted segment, a clipped one, or
            // one whose dashes PeriodBits does not describe is reported as a plain change.
            if (plain && (a.X == b.X || a.Y == b.Y) && part == segment &&
                (phase.Solid() || phase.PeriodBits(bits, period))) {
                const bool forward = a.X != b.X ? b.X > a.X : b.Y > a.Y;
                // A line of its own (a grid line, a tick) may be there already, wholly or in part.
                std::vector<TRect>* parts = path.size() == 2 ? &FFillParts : nullptr;
                const TFillKey key = LineFillKey(pen, gap, opaque, forward, bits, period);
                if (FSurface->TouchFill(part, key, parts) && parts) {
                    FLineArea = part;
                    FLineKey = key;
                    return true;
                }
            } else {
                FSurface->Touch(part);
            }
        }
        // Also done for segments out of sight, since the dashes of the next one depend on the
        // pixels passed: a segment takes as many as its longer side.
        phase.Skip(length);
    }
    return false;
}

// A live curve has thousands of segments of a pixel or two: their boxes are joined here as the change map
// would join them, and reported once per run instead of once per segment.
void TDeviceContext::TouchCurve(const std::vector<TPoint>& path, const TRect& visible) {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool open = false;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const TPoint a = path[i], b = path[i + 1];
        // Each segment's box is cut to the visible box before joining, so parts out of sight
        // neither stretch a run nor end it.
        const int x0 = std::max(std::min(a.X, b.X), visible.Left),
                  x1 = std::min(std::max(a.X, b.X) + 1, visible.Right);
        const int y0 = std::max(std::min(a.Y, b.Y), visible.Top),
                  y1 = std::min(std::max(a.Y, b.Y) + 1, visible.Bottom);
        if (x0 >= x1 || y0 >= y1)
            continue;
        if (open) {
            const int l = std::min(left, x0), t = std::min(top, y0), r = std::max(right, x1),
                      d = std::max(bottom, y1);
            if (TChangeMap::JoinsAsOne(l, t, r, d)) {
                left = l, top = t, right = r, bottom = d;
                continue;
            }
            FSurface->Touch(TRect(left, top, right, bottom));
        }
        left = x0, top = y0, right = x1, bottom = y1;
        open = true;
    }
    // The last run is still unreported when the loop ends; open stays false if no segment was
    // visible.
    if (open)
        FSurface->Touch(TRect(left, top, right, bottom));
}

// Adds the figures to cr's current path. Points of all figures lie in one array, so base moves on
// by each figure's count. A figure is closed when closeAll asks for it or when the shape says so.
void TDeviceContext::ShapeToCairo(cairo_t* cr, const TShape& shape, double offset, bool closeAll) {
    size_t base = 0;
    for (size_t f = 0; f < shape.Counts.size(); ++f) {
        const int count = shape.Counts[f];
        for (int i = 0; i < count; ++i) {
            const TPointF& p = shape.Points[base + i];
            if (i == 0)
                cairo_move_to(cr, p.X + offset, p.Y + offset);
            else
                cairo_line_to(cr, p.X + offset, p.Y + offset);
        }
        if (closeAll || shape.IsClosed(f))
            cairo_close_path(cr);
        base += static_cast<size_t>(count);
    }
}

// Renders the stroke into one byte per pixel of box, which must not be empty. The caller has to
// step rows by stride, not by the box's width, as cairo pads rows.
std::vector<uint8_t> TDeviceContext::StrokeMask(const TShape& shape, const TRect& box, int& stride) const {
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, box.Width());
    std::vector<uint8_t> mask(static_cast<size_t>(stride) * box.Height(), 0);
    // The surface draws into the vector's own memory, so the vector must outlive it and must not
    // be resized meanwhile.
    cairo_surface_t* surf =
        cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, box.Width(), box.Height(), stride);
    cairo_t* cr = cairo_create(surf);
    // Without antialiasing a pixel is either covered or not, which gives the hard edges that pixel
    // operations need.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Strokes run through pixel centres, as the pen draws them.
    cairo_translate(cr, -box.Left + 0.5, -box.Top + 0.5);
    ShapeToCairo(cr, shape, 0, false);
    SetCairoPen(cr);
    LimitDashes(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush makes the bytes final before they are read.
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    return mask;
}

namespace {

// What a thick line's runs were worked out for: everything the renderer's stroke depends on, the points
// taken from the box's corner.
struct TThickLine {
    std::vector<TPointF> Points;
    std::vector<int> Counts;
    std::vector<uint8_t> Closed;
    int Width = 0, Height = 0, PenWidth = 0;
    uint32_t Style = 0;
    std::vector<int> UserDashes;
    bool operator==(const TThickLine&) const = default;
};

} // namespace

// The axis lines of a chart are the same few lines in every frame, and the renderer's stroke of each cost
// more than painting it: the last few are kept, as runs of the pixels they cover (the mask's half-covered
// pixels and up), row by row from the box's corner.
const std::vector<TDeviceContext::TSpan>& TDeviceContext::ThickRuns(const TShape& shape,
                                                                    const TRect& box) const {
    struct TEntry {
        TThickLine Line;
        std::vector<TSpan> Runs;
    };
    // Each thread has its own store, so no lock is needed, and contexts on one thread share it.
    thread_local std::vector<TEntry> kept;
    thread_local size_t next = 0;
    constexpr size_t kKept = 8;
    TThickLine line;
    line.Points.reserve(shape.Points.size());
    // Taken from the box's corner, the points match again when the same line is drawn elsewhere by
    // whole pixels. The box's size is part of the key too, as clipping changes which pixels are
    // found.
    for (const TPointF& p : shape.Points)
        line.Points.push_back({p.X - box.Left, p.Y - box.Top});
    line.Counts = shape.Counts;
    for (size_t f = 0; f < shape.Counts.size(); ++f)
        line.Closed.push_back(shape.IsClosed(f));
    line.Width = box.Width();
    line.Height = box.Height();
    line.PenWidth = DevicePenWidth();
    line.Style = FState.Pen->Style;
    if (FState.Pen->Kind() == PS_USERSTYLE)
        line.UserDashes = FState.Pen->UserDashes;
    // The vector never grows past this, so stored entries do not move. A returned reference is
    // good until its place is reused, so callers should not keep it across later calls.
    kept.reserve(kKept); // what was handed out stays where it is
    for (const TEntry& e : kept)
        if (e.Line == line)
            return e.Runs;
    TEntry entry;
    int maskStride = 0;
    const std::vector<uint8_t> mask = StrokeMask(shape, box, maskStride);
    for (int y = 0; y < box.Height(); ++y) {
        const uint8_t* m = mask.data() + static_cast<size_t>(y) * maskStride;
        // Columns are counted from the box's left edge and the end is exclusive: mask bytes 0,
        // 255, 255, 0 give the run from 1 to 3.
        for (int x = 0; x < box.Width();) {
            if (m[x] < 128) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < box.Width() && m[x] >= 128)
                ++x;
            entry.Runs.push_back({y, from, x});
        }
    }
    entry.Line = std::move(line);
    if (kept.size() < kKept) {
        kept.push_back(std::move(entry));
        return kept.back().Runs;
    }
    // Once all eight places are taken they are reused in turn, the oldest entry first, regardless
    // of how often it is used.
    TEntry& slot = kept[next];
    next = (next + 1) % kKept;
    slot = std::move(entry);
    return slot.Runs;
}

// Marks the stroke's pixels as pen in the coverage map. The mask is made for the same box, so rows
// and columns agree; only the row lengths differ.
void TDeviceContext::StrokeWide(const TShape& shape, TCoverage& coverage) {
    const TRect& box = coverage.Box;
    if (box.IsEmpty())
        return;
    int stride = 0;
    const std::vector<uint8_t> mask = StrokeMask(shape, box, stride);
    for (int y = 0; y < box.Height(); ++y) {
        const uint8_t* row = mask.data() + static_cast<size_t>(y) * stride;
        uint8_t* out = coverage.Data.data() + static_cast<size_t>(y) * box.Width();
        for (int x = 0; x < box.Width(); ++x)
            if (row[x] >= 128)
                out[x] = 2;
    }
}

// Chooses among four ways to paint a shape already in device pixels: thin pens and lone fills
// directly, a thick line alone from its runs, and the rest through a coverage map. An open path
// collects the shape instead, and that test comes first so that no pixel is touched.
void TDeviceContext::DrawShape(const TShape& shape) {
    if (FPathState == TPathState::Open) {
        AddToPath(shape);
        return;
    }
    if (!FSurface || shape.Points.empty())
        return;
    if (!FSurface->PixelMemory()) {
        VectorShape(shape, shape.Fill ? FState.Brush.get() : nullptr, shape.Stroke, Rop2ToRop3(FState.Rop2));
        return;
    }
    const int rop = FState.Rop2;
    if (rop == R2_NOP)
        return;
    const TGdiBrush* brush = FState.Brush.get();
    bool hasFill = shape.Fill && brush && brush->Style != BS_NULL;
    bool hasStroke =
        shape.Stroke && FState.Pen && FState.Pen->Kind() != PS_NULL && FState.Pen->Color != clNone;
    int w = hasStroke ? DevicePenWidth() : 1;
    TRect box = VisibleBox();
    if (box.IsEmpty())
        return;

    std::vector<TRegion::TSpan> spans;
    // Only rows of the visible box are scanned, so a shape far taller than the surface costs no
    // more than the surface's height. Columns are cut later.
    if (hasFill)
        ScanPolygon(std::span<const TPointF>(shape.Points), std::span<const int>(shape.Counts),
                    shape.FillMode, spans, box.Top, box.Bottom);

    auto rounded = [&](size_t base, int count) {
        std::vector<TPoint> pts(count);
        for (int i = 0; i < count; ++i)
            pts[i] = TPoint(RoundInt(shape.Points[base + i].X), RoundInt(shape.Points[base + i].Y));
        return pts;
    };

    bool wide = hasStroke && w > 1;
    // Painting the pen over the fill touches shared pixels twice. That is harmless when the pen
    // simply replaces them, but under R2_XORPEN, for example, the outline would be combined with
    // the fill's result, so that case goes on to the coverage map.
    if (!wide && (!hasFill || !hasStroke || rop == R2_COPYPEN)) {
        if (hasFill)
            PaintSpans(spans, brush, rop);
        if (hasStroke) {
            size_t base = 0;
            for (size_t f = 0; f < shape.Counts.size(); ++f) {
                StrokeOnePixel(rounded(base, shape.Counts[f]), shape.IsClosed(f), nullptr);
                base += shape.Counts[f];
            }
        }
        return;
    }

    // Fill and pen meet on the same pixels: gather the coverage first so each pixel is combined once.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const TPointF& p : shape.Points) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    int margin = w + 2;
    // Floor and ceiling widen the box to whole pixels, the margin makes room for the pen, and the
    // extra 1 is there because right and bottom are exclusive.
    TRect shapeBox(RoundInt(std::floor(minX)) - margin, RoundInt(std::floor(minY)) - margin,
                   RoundInt(std::ceil(maxX)) + margin + 1, RoundInt(std::ceil(maxY)) + margin + 1);
    TRect covBox;
    if (!IntersectRect(covBox, shapeBox, box))
        return;
    uint32_t* pixels = FSurface->PixelMemory();
    const int stride = FSurface->StridePixels();
    uint32_t pen = MapPixel(ColorToPixel(FState.Pen->Color));
    if (wide && !hasFill) {
        // A thick line alone (the axis lines of every chart), painted run by run.
        const std::vector<TSpan>& runs = ThickRuns(shape, covBox);
        if (rop == R2_COPYPEN && !ClipRegionForPixels()) {
            // The pen's colour whatever lay beneath: rows alike go to the surface as fills, so a line drawn
            // again as the last frame drew it counts as no change.
            for (size_t i = 0; i < runs.size();) {
                size_t j = i + 1;
                // Joins runs with the same columns on successive rows. A level line three pixels
                // thick gives three equal runs and so one rectangle of height 3.
                while (j < runs.size() && runs[j].X0 == runs[i].X0 && runs[j].X1 == runs[i].X1 &&
                       runs[j].Y == runs[j - 1].Y + 1)
                    ++j;
                const TRect r(covBox.Left + runs[i].X0, covBox.Top + runs[i].Y, covBox.Left + runs[i].X1,
                              covBox.Top + runs[j - 1].Y + 1);
                // No list of parts is asked for, so every row is painted whatever the surface
                // answers.
                FSurface->TouchFill(r, SolidFillKey(pen));
                for (int y = r.Top; y < r.Bottom; ++y)
                    FillKeepAlpha(pixels + static_cast<size_t>(y) * stride + r.Left,
                                  static_cast<size_t>(r.Width()), pen);
                i = j;
            }
            return;
        }
        // Here the result depends on the pixels beneath or on a complex clip, so the area is
        // reported as changed. Runs do not overlap, so each pixel is combined once.
        FSurface->Touch(covBox);
        for (const TSpan& run : runs) {
            const int y = covBox.Top + run.Y;
            uint32_t* row = pixels + static_cast<size_t>(y) * stride;
            ForClipped(y, covBox.Left + run.X0, covBox.Left + run.X1, [&](int a, int b) {
                for (int x = a; x < b; ++x)
                    row[x] = MapPixel(ApplyRop2(rop, pen, row[x])) | (row[x] & 0xFF000000);
            });
        }
        return;
    }
    // Pen pixels go into the map first and the brush then takes only those still at 0, which keeps
    // the pen on top.
    FSurface->Touch(covBox);
    TCoverage cov(covBox);
    if (hasStroke) {
        if (wide)
            StrokeWide(shape, cov);
        else {
            size_t base = 0;
            for (size_t f = 0; f < shape.Counts.size(); ++f) {
                StrokeOnePixel(rounded(base, shape.Counts[f]), shape.IsClosed(f), &cov);
                base += shape.Counts[f];
            }
        }
    }
    for (const auto& s : spans)
        for (int x = std::max(s.X0, covBox.Left); x < std::min(s.X1, covBox.Right); ++x)
            if (uint8_t* c = cov.At(x, s.Y); c && *c == 0)
                *c = 1;
    uint32_t gap = MapPixel(ColorToPixel(FState.BkColor));
    for (int y = covBox.Top; y < covBox.Bottom; ++y) {
        ForClipped(y, covBox.Left, covBox.Right, [&](int a, int b) {
            uint32_t* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = a; x < b; ++x) {
                uint8_t c = *cov.At(x, y);
                if (!c)
                    continue;
                bool draw = true;
                // Code 1 is set only from spans, and spans exist only with a brush, so brush is
                // not null where it is used.
                uint32_t src = c == 2 ? pen : c == 3 ? gap : BrushPixel(*brush, x, y, draw);
                if (draw)
                    row[x] = MapPixel(ApplyRop2(rop, src, row[x])) | (row[x] & 0xFF000000);
            }
        });
    }
}

// Opens a cairo context on the surface; each call needs a DestroyCairo. The area passed to
// BeginCairo is narrowed by both arguments, but bounds sets no clip in cairo.
cairo_t* TDeviceContext::CreateCairo(const TRect* extraClip, const TRect* bounds) {
    TRect area = VisibleBox();
    if (extraClip)
        IntersectRect(area, area, *extraClip);
    if (bounds)
        IntersectRect(area, area, *bounds);
    FSurface->BeginCairo(&area);
    cairo_t* cr = cairo_create(FSurface->CairoSurface());
    if (FState.Clip) {
        // The rectangles become one clip path. An empty clip adds none, and clipping to an empty
        // path hides everything, as it should.
        for (const TRect& r : FState.Clip->Rects())
            cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_clip(cr);
    }
    if (extraClip) {
        // A second cairo clip intersects the first, so both limits hold.
        cairo_rectangle(cr, extraClip->Left, extraClip->Top, extraClip->Width(), extraClip->Height());
        cairo_clip(cr);
    }
    return cr;
}

void TDeviceContext::DestroyCairo(cairo_t* cr) {
    // The context goes before EndCairo, so that cairo is done with the surface when it ends.
    cairo_destroy(cr);
    FSurface->EndCairo();
}

// ---- Shape builders ----

bool TDeviceContext::LineTo(int x, int y) {
    const TPoint line[2] = {FState.Pos, TPoint(x, y)};
    // The position is moved afterwards, as the line starts from the old one.
    PolylineShape(line, 2, true);
    FState.Pos = TPoint(x, y);
    return true;
}

namespace {
void AppendDevicePoints(const TDeviceContext& dc, const TPoint* points, int count,
                        std::vector<TPointF>& out) {
    for (int i = 0; i < count; ++i) {
        // Rounded to whole pixels here, so later steps see the same vertices for thin and thick
        // pens.
        TPoint d = dc.LPtoDP(points[i]);
        out.push_back({double(d.X), double(d.Y)});
    }
}
} // namespace

// Returns false for bad arguments only; a line that is invisible or has no pen still answers true.
// continues is passed on in the shape, so it matters only on the way through DrawShape.
bool TDeviceContext::PolylineShape(const TPoint* points, int count, bool continues) {
    if (!points || count < 2)
        return false;
    // Thin pens on pixel memory, the common case of every chart line, go straight to the pixel walk
    // without a shape of floating-point vertices. The outcome is that of DrawShape.
    if (FPathState != TPathState::Open && FSurface && FSurface->PixelMemory()) {
        const bool stroke = FState.Pen && FState.Pen->Kind() != PS_NULL && FState.Pen->Color != clNone;
        if (!stroke || FState.Rop2 == R2_NOP || VisibleBox().IsEmpty())
            return true;
        if (DevicePenWidth() == 1) {
            std::vector<TPoint>& device = FDeviceScratch;
            // Reuses one buffer from call to call. It is a different one from FPathScratch, which
            // StrokeOnePixel overwrites while it reads these points.
            device.assign(points, points + count);
            LPtoDP(device.data(), count);
            StrokeOnePixel(device, false, nullptr);
            return true;
        }
    }
    TShape s;
    AppendDevicePoints(*this, points, count, s.Points);
    s.Counts = {count};
    s.Closed = false;
    s.Fill = false;
    s.Continues = continues;
    DrawShape(s);
    return true;
}

bool TDeviceContext::Polyline(const TPoint* points, int count) {
    return PolylineShape(points, count, false);
}

bool TDeviceContext::PolylineTo(const TPoint* points, int count) {
    if (!points || count < 1)
        return false;
    std::vector<TPoint> all;
    // The current position becomes the first point, so a single given point is enough for a line.
    all.push_back(FState.Pos);
    all.insert(all.end(), points, points + count);
    PolylineShape(all.data(), static_cast<int>(all.size()), true);
    FState.Pos = points[count - 1];
    return true;
}

bool TDeviceContext::PolyPolyline(const TPoint* points, const int* counts, int polylines) {
    if (!points || !counts || polylines < 1)
        return false;
    TShape s;
    for (int i = 0; i < polylines; ++i) {
        // One figure that is too short fails the whole call, and nothing is drawn since DrawShape
        // comes after the loop.
        if (counts[i] < 2)
            return false;
        AppendDevicePoints(*this, points, counts[i], s.Points);
        s.Counts.push_back(counts[i]);
        points += counts[i];
    }
    s.Closed = false;
    s.Fill = false;
    DrawShape(s);
    return true;
}

bool TDeviceContext::Polygon(const TPoint* points, int count) {
    if (!points || count < 2)
        return false;
    return PolyPolygon(points, &count, 1);
}

bool TDeviceContext::PolyPolygon(const TPoint* points, const int* counts, int polygons) {
    if (!points || !counts || polygons < 1)
        return false;
    TShape s;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2)
            return false;
        AppendDevicePoints(*this, points, counts[i], s.Points);
        s.Counts.push_back(counts[i]);
        points += counts[i];
    }
    // All polygons go into one shape, so the fill mode decides how overlapping ones combine, for
    // instance whether an inner one becomes a hole.
    s.FillMode = FState.PolyFillMode;
    DrawShape(s);
    return true;
}

namespace {
// The centre line of a box shape in device pixels: the pixel centres of its outer ring, pulled in for
// an inside-frame pen so the whole stroke stays inside the box.
struct TBoxLine {
    double L, T, R, B;
    double CentreX() const { return (L + R) / 2; }
    double CentreY() const { return (T + B) / 2; }
    double RadiusX() const { return (R - L) / 2; }
    double RadiusY() const { return (B - T) / 2; }
};

// The box (0,0,10,10) gives a line from 0 to 9. An inside-frame pen 3 wide is pulled in by (3 - 1)
// / 2 = 1, to 1 and 8. An empty box, or a pen too thick for it, gives R below L or B below T,
// which callers test before drawing.
TBoxLine BoxLine(const TRect& device, int penWidth, int penKind) {
    const TRect d = device.Normalized();
    const double inset = penKind == PS_INSIDEFRAME && penWidth > 1 ? (penWidth - 1) / 2.0 : 0;
    return {d.Left + inset, d.Top + inset, d.Right - 1 - inset, d.Bottom - 1 - inset};
}
} // namespace

// Fills a device box with one colour, already mapped by MapPixel. The caller must have checked
// that the surface has pixel memory.
void TDeviceContext::FillBox(const TRect& box, uint32_t pixel) {
    TRect visible;
    if (!IntersectRect(visible, box, VisibleBox()))
        return;
    uint32_t* pixels = FSurface->PixelMemory();
    const size_t stride = static_cast<size_t>(FSurface->StridePixels());
    auto fill = [&](const TRect& r) {
        for (int y = r.Top; y < r.Bottom; ++y)
            FillKeepAlpha(pixels + y * stride + r.Left, static_cast<size_t>(r.Width()), pixel);
    };
    const TRegion* rgn = ClipRegionForPixels();
    if (!rgn) {
        if (TouchBoxFill(visible, pixel))
            FillParts(pixel);
        else
            fill(visible);
        return;
    }
    FSurface->Touch(visible);
    // Gradient bands are often one pixel across: the clip's rectangles are met once per box, not
    // looked up again for every row.
    const auto& rects = rgn->Rects();
    // A binary search for the first rectangle that ends below the top of the box; the loop then
    // stops at the first one starting at or below its bottom. Both rely on the region's rectangles
    // being ordered from top to bottom.
    auto it = std::partition_point(rects.begin(), rects.end(),
                                   [&](const TRect& r) { return r.Bottom <= visible.Top; });
    for (TRect part; it != rects.end() && it->Top < visible.Bottom; ++it)
        if (IntersectRect(part, *it, visible))
            fill(part);
}

// Paints a rectangle as a few boxes if pen, brush and mode allow it. False means that nothing was
// painted and the caller has to take the general way; true also covers an empty box, where there
// is nothing to do.
bool TDeviceContext::PlainRectangle(const TRect& device) {
    if (FPathState == TPathState::Open || !FSurface || !FSurface->PixelMemory() || FState.Rop2 != R2_COPYPEN)
        return false;
    const TGdiBrush* brush = FState.Brush.get();
    const bool fill = brush && brush->Style != BS_NULL;
    if (fill && brush->Style != BS_SOLID)
        return false;
    const TGdiPen& pen = *FState.Pen;
    const bool stroke = pen.Kind() != PS_NULL && pen.Color != clNone;
    // Any dash pattern, or a pen wider than a pixel, needs the pixel walk or the coverage mask.
    if (stroke && ((pen.Kind() != PS_SOLID && pen.Kind() != PS_INSIDEFRAME) || DevicePenWidth() != 1))
        return false;
    const TRect d = device.Normalized();
    if (d.IsEmpty())
        return true;
    // The fill leaves the last column and row to the pen, as the shape painter's does; the pen's ring
    // then covers the box's outermost pixels.
    if (fill)
        FillBox(TRect(d.Left, d.Top, d.Right - 1, d.Bottom - 1), MapPixel(ColorToPixel(brush->Color)));
    if (stroke) {
        const uint32_t p = MapPixel(ColorToPixel(pen.Color));
        FillBox(TRect(d.Left, d.Top, d.Right, d.Top + 1), p);
        FillBox(TRect(d.Left, d.Bottom - 1, d.Right, d.Bottom), p);
        // The sides leave out the first and last rows, which hold the corners already.
        FillBox(TRect(d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1), p);
        FillBox(TRect(d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1), p);
    }
    return true;
}

bool TDeviceContext::Rectangle(int left, int top, int right, int bottom) {
    if (PlainRectangle(LPtoDP(TRect(left, top, right, bottom))))
        return true;
    const TBoxLine b = BoxLine(LPtoDP(TRect(left, top, right, bottom)), DevicePenWidth(), FState.Pen->Kind());
    if (b.R < b.L || b.B < b.T)
        return true;
    TShape s;
    s.Points = {{b.L, b.T}, {b.R, b.T}, {b.R, b.B}, {b.L, b.B}};
    s.Counts = {4};
    DrawShape(s);
    return true;
}

// Appends points along an ellipse from angle a0 to a1, with y pointing up. full ignores a1 and
// goes once round.
void TDeviceContext::BuildEllipse(double cx, double cy, double rx, double ry, double a0, double a1,
                                  std::vector<TPointF>& out, bool full) const {
    double sweep = full ? 2 * std::numbers::pi : a1 - a0; // negative runs clockwise
    double r = std::max({rx, ry, 0.5});
    // Clamped before the conversion: a box billions of pixels wide asks for more steps than an int holds.
    const int n =
        static_cast<int>(std::clamp(std::ceil(std::abs(sweep) * r / 1.5), full ? 8.0 : 2.0, 4096.0));
    // A full ellipse leaves out the point that would repeat the first, as closing the figure draws
    // that edge. An arc needs its end point.
    int last = full ? n - 1 : n;
    for (int i = 0; i <= last; ++i) {
        double a = a0 + sweep * i / n;
        out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
}

bool TDeviceContext::Ellipse(int left, int top, int right, int bottom) {
    const TBoxLine b = BoxLine(LPtoDP(TRect(left, top, right, bottom)), DevicePenWidth(), FState.Pen->Kind());
    if (b.R < b.L || b.B < b.T)
        return true;
    TShape s;
    BuildEllipse(b.CentreX(), b.CentreY(), b.RadiusX(), b.RadiusY(), 0, 0, s.Points, true);
    s.Counts = {static_cast<int>(s.Points.size())};
    DrawShape(s);
    return true;
}

bool TDeviceContext::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    const TBoxLine box =
        BoxLine(LPtoDP(TRect(left, top, right, bottom)), DevicePenWidth(), FState.Pen->Kind());
    const double l = box.L, t = box.T, r = box.R, b = box.B;
    if (r < l || b < t)
        return true;
    // The corner sizes are diameters, so they are halved after scaling, and limited so that
    // opposite corners meet at most in the middle.
    double rx = std::min(std::abs(cornerWidth * ScaleX()) / 2.0, (r - l) / 2.0);
    double ry = std::min(std::abs(cornerHeight * ScaleY()) / 2.0, (b - t) / 2.0);
    // Corners under half a pixel are square. Rectangle gets the original logical values, because
    // it maps them itself.
    if (rx < 0.5 || ry < 0.5)
        return Rectangle(left, top, right, bottom);
    TShape s;
    // The quarter arcs run counter-clockwise on the screen: top left, bottom left, bottom right,
    // top right. The edges joining one arc's end to the next one's start are the straight sides.
    BuildEllipse(l + rx, t + ry, rx, ry, std::numbers::pi / 2, std::numbers::pi, s.Points, false);
    BuildEllipse(l + rx, b - ry, rx, ry, std::numbers::pi, 3 * std::numbers::pi / 2, s.Points, false);
    BuildEllipse(r - rx, b - ry, rx, ry, 3 * std::numbers::pi / 2, 2 * std::numbers::pi, s.Points, false);
    BuildEllipse(r - rx, t + ry, rx, ry, 0, std::numbers::pi / 2, s.Points, false);
    s.Counts = {static_cast<int>(s.Points.size())};
    DrawShape(s);
    return true;
}

// kind is 0 for an open arc, 1 for a pie, 2 for a chord and 3 for an arc that starts with a line
// from the current position and then moves it.
bool TDeviceContext::ArcShape(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye,
                              int kind) {
    const TBoxLine b = BoxLine(LPtoDP(TRect(left, top, right, bottom)), DevicePenWidth(), FState.Pen->Kind());
    if (b.R < b.L || b.B < b.T)
        return true;
    const double rx = b.RadiusX(), ry = b.RadiusY(), cx = b.CentreX(), cy = b.CentreY();
    TPointF ps = ToDeviceF(xs, ys), pe = ToDeviceF(xe, ye);
    // Angles are measured with y pointing up, so counter-clockwise on the screen is increasing.
    double a0 = std::atan2(-(ps.Y - cy) * (rx > 0 ? rx : 1), (ps.X - cx) * (ry > 0 ? ry : 1));
    double a1 = std::atan2(-(pe.Y - cy) * (rx > 0 ? rx : 1), (pe.X - cx) * (ry > 0 ? ry : 1));
    // Equal angles make a whole ellipse in either direction.
    if (FState.ArcDirection == AD_CLOCKWISE) {
        if (a1 >= a0)
            a1 -= 2 * std::numbers::pi;
    } else if (a1 <= a0) {
        a1 += 2 * std::numbers::pi;
    }
    TShape s;
    if (kind == 3) {
        TPoint cp = LPtoDP(FState.Pos);
        s.Points.push_back({double(cp.X), double(cp.Y)});
    }
    BuildEllipse(cx, cy, rx, ry, a0, a1, s.Points, false);
    if (kind == 0 || kind == 3) {
        s.Closed = false;
        s.Fill = false;
        s.Continues = kind == 3;
    } else if (kind == 1) {
        // The centre as last point makes the closing edge the second radius. A chord adds no point
        // and is closed straight from end to start.
        s.Points.push_back({cx, cy});
    }
    s.Counts = {static_cast<int>(s.Points.size())};
    DrawShape(s);
    if (kind == 3) {
        // The position is kept in logical units, so the arc's last device point is mapped back.
        TPoint end(RoundInt(s.Points.back().X), RoundInt(s.Points.back().Y));
        DPtoLP(&end, 1);
        FState.Pos = end;
    }
    return true;
}

bool TDeviceContext::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(l, t, r, b, xs, ys, xe, ye, 0);
}
bool TDeviceContext::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(l, t, r, b, xs, ys, xe, ye, 1);
}
bool TDeviceContext::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(l, t, r, b, xs, ys, xe, ye, 2);
}
bool TDeviceContext::ArcTo(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(l, t, r, b, xs, ys, xe, ye, 3);
}

bool TDeviceContext::PolyBezier(const TPoint* points, int count) {
    return BezierShape(points, count, false);
}

bool TDeviceContext::BezierShape(const TPoint* points, int count, bool continues) {
    // Each curve after the first shares its start with the end of the one before, so the count has
    // to be 3k + 1: 4, 7, 10 and so on.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return false;
    TShape s;
    std::vector<TPointF> ctrl;
    AppendDevicePoints(*this, points, count, ctrl);
    s.Points.push_back(ctrl[0]);
    for (int i = 0; i + 3 < count; i += 3) {
        const TPointF &p0 = ctrl[i], &p1 = ctrl[i + 1], &p2 = ctrl[i + 2], &p3 = ctrl[i + 3];
        double len = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                     std::hypot(p3.X - p2.X, p3.Y - p2.Y);
        int n = std::clamp(static_cast<int>(len / 3), 2, 512);
        // k starts at 1 because the curve's first point is already there, as the start or as the
        // end of the curve before.
        for (int k = 1; k <= n; ++k) {
            double t = double(k) / n, u = 1 - t;
            // The four weights add up to 1; halfway along they are 1/8, 3/8, 3/8 and 1/8. The
            // points are rounded to whole pixels like the vertices of other lines.
            double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
            s.Points.push_back({std::round(a * p0.X + b * p1.X + c * p2.X + e * p3.X),
                                std::round(a * p0.Y + b * p1.Y + c * p2.Y + e * p3.Y)});
        }
    }
    s.Counts = {static_cast<int>(s.Points.size())};
    s.Closed = false;
    s.Fill = false;
    s.Continues = continues;
    DrawShape(s);
    return true;
}

bool TDeviceContext::PolyBezierTo(const TPoint* points, int count) {
    // With the current position put in front, a multiple of three gives the 3k + 1 points that
    // BezierShape asks for.
    if (!points || count < 3 || count % 3 != 0)
        return false;
    std::vector<TPoint> all;
    all.push_back(FState.Pos);
    all.insert(all.end(), points, points + count);
    BezierShape(all.data(), static_cast<int>(all.size()), true);
    FState.Pos = points[count - 1];
    return true;
}

// ---- Areas ----

bool TDeviceContext::FillRect(const TRect& r, const HBRUSH& brush) {
    if (!FSurface || !brush)
        return false;
    TRect d = LPtoDP(r);
    if (d.IsEmpty())
        return true;
    if (!FSurface->PixelMemory()) {
        VectorShape(RectShape({d}), brush.get(), false, kPatCopy);
        return true;
    }
    TRect box;
    if (!IntersectRect(box, d, VisibleBox()))
        return true;
    // Window backs are solid boxes: their rows are filled straight, without a span list to walk.
    if (brush->Style == BS_SOLID)
        FillBox(box, MapPixel(ColorToPixel(brush->Color)));
    else
        PaintSpans(BoxSpans(box), brush.get(), R2_COPYPEN);
    return true;
}

bool TDeviceContext::FrameRect(const TRect& r, const HBRUSH& brush) {
    TRect d = LPtoDP(r);
    if (d.IsEmpty() || !FSurface || !brush)
        return false;
    if (!FSurface->PixelMemory()) {
        TRect n = d.Normalized();
        // The sides are built without overlap, and a box one row high or one column wide gets no
        // second side on the same pixels.
        std::vector<TRect> sides = {TRect(n.Left, n.Top, n.Right, n.Top + 1)};
        if (n.Height() > 1)
            sides.push_back(TRect(n.Left, n.Bottom - 1, n.Right, n.Bottom));
        if (n.Height() > 2) {
            sides.push_back(TRect(n.Left, n.Top + 1, n.Left + 1, n.Bottom - 1));
            if (n.Width() > 1)
                sides.push_back(TRect(n.Right - 1, n.Top + 1, n.Right, n.Bottom - 1));
        }
        VectorShape(RectShape(sides), brush.get(), false, kPatCopy);
        return true;
    }
    std::vector<TRegion::TSpan> spans;
    spans.push_back({d.Top, d.Left, d.Right});
    // Top and bottom rows are whole and the sides lie between them, so no pixel appears in two
    // spans.
    if (d.Bottom - 1 > d.Top)
        spans.push_back({d.Bottom - 1, d.Left, d.Right});
    for (int y = d.Top + 1; y < d.Bottom - 1; ++y) {
        spans.push_back({y, d.Left, d.Left + 1});
        if (d.Right - 1 > d.Left)
            spans.push_back({y, d.Right - 1, d.Right});
    }
    PaintSpans(spans, brush.get(), R2_COPYPEN);
    return true;
}

bool TDeviceContext::InvertRect(const TRect& r) {
    TRect d = LPtoDP(r);
    if (d.IsEmpty() || !FSurface)
        return false;
    TRect box;
    if (!IntersectRect(box, d, VisibleBox()) || !FSurface->PixelMemory())
        return true;
    TGdiBrush white;
    white.Color = clWhite;
    // White flips every colour bit: 0x123456 becomes 0xEDCBA9, and doing it again restores the
    // colour.
    PaintSpans(BoxSpans(box), &white, R2_XORPEN);
    return true;
}

bool TDeviceContext::FillRgn(const TRegion& region, const HBRUSH& brush) {
    if (!FSurface || !brush)
        return false;
    TRegion rgn = region;
    TPoint o = LPtoDP(TPoint(0, 0));
    rgn.Offset(o.X, o.Y);
    if (!FSurface->PixelMemory()) {
        VectorShape(RectShape(rgn.Rects()), brush.get(), false, kPatCopy);
        return true;
    }
    std::vector<TRegion::TSpan> spans;
    TRect box = VisibleBox();
    for (const TRect& r : rgn.Rects())
        for (int y = std::max(r.Top, box.Top); y < std::min(r.Bottom, box.Bottom); ++y)
            spans.push_back({y, r.Left, r.Right});
    PaintSpans(spans, brush.get(), R2_COPYPEN);
    return true;
}

uint8_t Rop2ToRop3(int rop2) {
    // The mode less one is a truth table of four bits. R2_COPYPEN is 13, so the table is 1100 in
    // binary, set where the pen bit is 1. Spread over the eight cases of a three-operand code,
    // where the source plays no part, this gives bits 4 to 7, or 0xF0.
    const uint32_t table = static_cast<uint32_t>(rop2 - 1) & 15; // bit (pen * 2 + dest)
    uint8_t code = 0;
    for (int i = 0; i < 8; ++i) {
        int pattern = (i >> 2) & 1, dest = i & 1;
        if ((table >> (pattern * 2 + dest)) & 1)
            code |= static_cast<uint8_t>(1 << i);
    }
    return code;
}

// Combines pattern, source and destination bit by bit. The cases are shortcuts for common codes
// and have to agree with the general loop below. The top byte of the result means nothing to pixel
// callers, which replace it.
uint32_t ApplyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0xAA:
        return d;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFFFF;
    case 0x66:
        return s ^ d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x55:
        return ~d;
    case 0x5A:
        return p ^ d;
    default:
        break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        // Bit i of the code is the result where the pattern bit equals bit 2 of i, the source bit
        // 1 and the destination bit 0. Code 0xC0 has bits 6 and 7 set, and the two terms together
        // give p & s.
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// Combines the selected brush with the pixels of a box. There is no source picture, so a code that
// uses one sees zeros. A negative width or height is accepted, as the mapped box is normalized.
bool TDeviceContext::PatBlt(int x, int y, int width, int height, uint32_t rop) {
    if (!FSurface)
        return false;
    TRect d = LPtoDP(TRect(x, y, x + width, y + height)).Normalized();
    uint32_t* pixels = FSurface->PixelMemory();
    TRect box;
    if (!IntersectRect(box, d, VisibleBox()))
        return true;
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    if (!pixels) {
        if (FState.Brush)
            VectorShape(RectShape({d}), FState.Brush.get(), false, code);
        return true;
    }
    const int stride = FSurface->StridePixels();
    const TGdiBrush* brush = FState.Brush.get();
    FSurface->Touch(box);
    for (int row = box.Top; row < box.Bottom; ++row) {
        ForClipped(row, box.Left, box.Right, [&](int a, int b) {
            uint32_t* line = pixels + static_cast<size_t>(row) * stride;
            for (int px = a; px < b; ++px) {
                bool draw = true;
                uint32_t p = brush ? BrushPixel(*brush, px, row, draw) : 0;
                if (!draw)
                    p = line[px] & 0x00FFFFFF; // a transparent hatch gap leaves the pattern as the pixel
                uint32_t v = ApplyRop3(code, p, 0, line[px]);
                line[px] = MapPixel(v) | (line[px] & 0xFF000000);
            }
        });
    }
    return true;
}

TColor TDeviceContext::SetPixel(int x, int y, TColor color) {
    if (!FSurface)
        return CLR_INVALID;
    TPoint d = LPtoDP(TPoint(x, y));
    // PtVisible maps the point itself and so gets the logical values, not d. Once it passes, d
    // lies on the surface and the index below is in range.
    if (!PtVisible(x, y))
        return CLR_INVALID;
    uint32_t c = MapPixel(ColorToPixel(ColorToRGB(color)));
    if (uint32_t* pixels = FSurface->PixelMemory()) {
        FSurface->Touch(TRect(d.X, d.Y, d.X + 1, d.Y + 1));
        uint32_t& p = pixels[static_cast<size_t>(d.Y) * FSurface->StridePixels() + d.X];
        p = c | (p & 0xFF000000);
    } else {
        // d is a device pixel already: FillSolidRect would map it a second time.
        auto brush = CreateSolidBrush(PixelToColor(c));
        VectorShape(RectShape({TRect(d.X, d.Y, d.X + 1, d.Y + 1)}), brush.get(), false, kPatCopy);
    }
    // Returns the colour as stored, which on a monochrome surface is black or white and may differ
    // from the one asked for.
    return PixelToColor(c);
}

TColor TDeviceContext::GetPixel(int x, int y) const {
    // Surfaces without pixel memory have nothing to read back, so they answer CLR_INVALID like a
    // point outside the clip.
    if (!FSurface || !FSurface->PixelMemory() || !PtVisible(x, y))
        return CLR_INVALID;
    FSurface->Settle();
    TPoint d = LPtoDP(TPoint(x, y));
    return PixelToColor(FSurface->PixelMemory()[static_cast<size_t>(d.Y) * FSurface->StridePixels() + d.X]);
}

} // namespace plat
