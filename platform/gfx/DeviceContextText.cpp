// Text output and measuring of the device context.
#include <algorithm>
#include <cairo.h>
#include <climits>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <numbers>
#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/PixelLine.h"
#include "platform/rtl/ScopeGuard.h"

namespace plat {

namespace {
// Fonts up to this character height keep each glyph's coverage for the next text drawn.
constexpr double kMaxKeptGlyphEm = 512;

// The text colour laid over n pixels by their coverage (0..255): per channel colour * c + pixel * (255 - c),
// each product rounded to a byte, as the renderer that draws rotated text rounds it, so upright and rotated
// text look the same. Several pixels at a time, their channels side by side; pixels the glyphs do not
// touch are passed over.
#if defined(__SSE2__)
// Up to four pixels: Cover holds their coverages in its low bytes, one a pixel. Labels are a few pixels
// wide per glyph row, so each call is short and keeps everything in registers.
[[gnu::always_inline]] inline __m128i LayQuad(__m128i Pixels, uint32_t Cover, __m128i Colour) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), full = _mm_set1_epi16(255);
    __m128i c = _mm_cvtsi32_si128(static_cast<int>(Cover));
    c = _mm_unpacklo_epi8(c, c);
    c = _mm_unpacklo_epi16(c, c); // each coverage to its pixel's four channels
    auto mul = [&](__m128i a, __m128i b) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    auto lay = [&](__m128i dst, __m128i cover) {
        return _mm_add_epi16(mul(Colour, cover), mul(dst, _mm_sub_epi16(full, cover)));
    };
    const __m128i low = lay(_mm_unpacklo_epi8(Pixels, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = lay(_mm_unpackhi_epi8(Pixels, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(low, high); // saturates at 255
}

// A quad some glyph touches is laid whole: a pixel of coverage 0 comes back as it was (x * 255 rounds to x).
void LayCoverage(uint32_t* row, const uint8_t* coverage, int n, uint32_t colour) {
    const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        uint32_t cover;
        std::memcpy(&cover, coverage + x, 4);
        if (!cover)
            continue;
        auto* p = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(p, LayQuad(_mm_loadu_si128(p), cover, src));
    }
    if (x + 2 <= n) {
        uint16_t cover;
        std::memcpy(&cover, coverage + x, 2);
        if (cover) {
            auto* p = reinterpret_cast<__m128i*>(row + x);
            _mm_storel_epi64(p, LayQuad(_mm_loadl_epi64(p), cover, src));
        }
        x += 2;
    }
    if (x < n && coverage[x])
        row[x] = static_cast<uint32_t>(
            _mm_cvtsi128_si32(LayQuad(_mm_cvtsi32_si128(static_cast<int>(row[x])), coverage[x], src)));
}
#else
void LayCoverage(uint32_t* row, const uint8_t* coverage, int n, uint32_t colour) {
    typedef uint8_t TBytes __attribute__((vector_size(8)));
    typedef uint16_t TLanes __attribute__((vector_size(16)));
    TBytes colourBytes;
    std::memcpy(&colourBytes, &colour, 4);
    std::memcpy(reinterpret_cast<uint8_t*>(&colourBytes) + 4, &colour, 4);
    const TLanes src = __builtin_convertvector(colourBytes, TLanes);
    auto mul = [](TLanes a, TLanes b) {
        TLanes t = a * b + 0x80;
        return (t + (t >> 8)) >> 8;
    };
    auto lay = [&](uint32_t* p, uint8_t c0, uint8_t c1) {
        TBytes bytes;
        std::memcpy(&bytes, p, 8);
        const TLanes dst = __builtin_convertvector(bytes, TLanes);
        const TLanes cover = {c0, c0, c0, c0, c1, c1, c1, c1};
        TLanes sum = mul(src, cover) + mul(dst, 255 - cover);
        sum = sum > 255 ? 255 : sum;
        bytes = __builtin_convertvector(sum, TBytes);
        std::memcpy(p, &bytes, 8);
    };
    int x = 0;
    for (; x + 2 <= n; x += 2)
        if (coverage[x] | coverage[x + 1])
            lay(row + x, coverage[x], coverage[x + 1]);
    if (x < n && coverage[x]) {
        uint32_t pair[2] = {row[x], 0};
        lay(pair, coverage[x], 0);
        row[x] = pair[0];
    }
}
#endif

// The outlines of positioned glyphs as closed polygons (curves flattened to a twentieth of a pixel).
std::vector<std::vector<TPointF>> GlyphOutlines(const TFontInstance& font, double escapement,
                                                const std::vector<cairo_glyph_t>& glyphs) {
    std::vector<std::vector<TPointF>> figures;
    // An unbounded surface: Cairo leaves out glyphs that fall outside a bounded one.
    cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(scratch);
    font.ApplyTo(cr, escapement);
    cairo_set_tolerance(cr, 0.05);
    cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_path_t* path = cairo_copy_path_flat(cr);
    std::vector<TPointF> current;
    auto flush = [&] {
        if (current.size() >= 3)
            figures.push_back(std::move(current));
        current.clear();
    };
    if (path && path->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t* d = &path->data[i];
            switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                flush();
                current.push_back({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_LINE_TO:
                current.push_back({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_CLOSE_PATH:
                flush();
                break;
            default: // no curves in a flattened path
                break;
            }
        }
    }
    flush();
    if (path)
        cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return figures;
}
// The pixels a polygon of device points can reach.
TRect ShapeBounds(const std::vector<TPointF>& Points) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const TPointF& p : Points) {
        x0 = std::min(x0, p.X);
        y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X);
        y1 = std::max(y1, p.Y);
    }
    return TRect(static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                 static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1);
}

} // namespace

std::shared_ptr<const TFontInstance> TDeviceContext::RealizedFont() {
    double scale = std::abs(ScaleY());
    if (!FRealized || FRealizedFor != FState.Font || FRealizedScale != scale) {
        TLogFont lf = FState.Font ? FState.Font->LogFont : TLogFont();
        lf.Height = static_cast<int>(std::lround(lf.Height * scale));
        lf.Width = static_cast<int>(std::lround(lf.Width * std::abs(ScaleX())));
        // A printer page scales the default size like any other.
        if (lf.Height == 0 && FSurface && FSurface->PixelsPerInch() != 96)
            lf.Height = -static_cast<int>(std::lround(13.0 * FSurface->PixelsPerInch() / 96));
        FRealized = TFontManager::Instance().Realize(lf);
        FRealizedFor = FState.Font;
        FRealizedScale = scale;
    }
    return FRealized;
}

bool TDeviceContext::GetTextExtentPoint(std::string_view text, TSize& size) {
    auto font = RealizedFont();
    std::vector<TShapedGlyph> glyphs;
    int w = font->Shape(text, glyphs, FState.CharExtra);
    size.cx = static_cast<int>(std::lround(w / std::abs(ScaleX())));
    size.cy = TextHeight();
    return true;
}

int TDeviceContext::TextHeight() {
    return static_cast<int>(std::lround(RealizedFont()->Metrics.tmHeight / std::abs(ScaleY())));
}

bool TDeviceContext::GetTextMetrics(TTextMetric& metrics) {
    metrics = RealizedFont()->Metrics;
    double sy = std::abs(ScaleY()), sx = std::abs(ScaleX());
    if (sy != 1 || sx != 1) {
        auto y = [sy](int v) { return static_cast<int>(std::lround(v / sy)); };
        auto x = [sx](int v) { return static_cast<int>(std::lround(v / sx)); };
        metrics.tmHeight = y(metrics.tmHeight);
        metrics.tmAscent = y(metrics.tmAscent);
        metrics.tmDescent = metrics.tmHeight - metrics.tmAscent;
        metrics.tmInternalLeading = y(metrics.tmInternalLeading);
        metrics.tmExternalLeading = y(metrics.tmExternalLeading);
        metrics.tmAveCharWidth = x(metrics.tmAveCharWidth);
        metrics.tmMaxCharWidth = x(metrics.tmMaxCharWidth);
    }
    return true;
}

std::string TDeviceContext::GetTextFace() {
    return FState.Font ? FState.Font->LogFont.FaceName : std::string();
}

bool TDeviceContext::TextOut(int x, int y, std::string_view text) {
    return ExtTextOut(x, y, 0, nullptr, text);
}

bool TDeviceContext::ExtTextOut(int x, int y, uint32_t options, const TRect* rect, std::string_view text) {
    if (!FSurface && FPathState != TPathState::Open)
        return false;
    auto font = RealizedFont();
    const TTextMetric& tm = font->Metrics;
    bool updateCp = (FState.TextAlign & TA_UPDATECP) != 0;
    TPointF ref = updateCp ? ToDeviceF(FState.Pos.X, FState.Pos.Y) : ToDeviceF(x, y);
    ref = {std::round(ref.X), std::round(ref.Y)};

    // Inside a path bracket only the outlines of the glyphs and their lines are recorded.
    const bool toPath = FPathState == TPathState::Open;
    TRect clipRect;
    bool clipped = (options & ETO_CLIPPED) && rect && !toPath;
    if (rect)
        clipRect = LPtoDP(*rect);
    if ((options & ETO_OPAQUE) && rect && !toPath)
        FillSolidRect(*rect, FState.BkColor);

    std::vector<TShapedGlyph> glyphs;
    int width = font->Shape(text, glyphs, FState.CharExtra);
    double e = font->EscapementDeg * std::numbers::pi / 180.0;
    double ux = std::cos(e), uy = -std::sin(e); // along the baseline
    double vx = std::sin(e), vy = std::cos(e);  // down, across the baseline
    if (std::abs(font->EscapementDeg - std::round(font->EscapementDeg / 90) * 90) < 1e-9) {
        ux = std::round(ux), uy = std::round(uy), vx = std::round(vx), vy = std::round(vy);
    }
    double along = 0;
    switch (FState.TextAlign & TA_CENTER) {
    case TA_RIGHT:
        along = -width;
        break;
    case TA_CENTER:
        along = -(width / 2);
        break;
    default:
        break;
    }
    double down = 0;
    switch (FState.TextAlign & TA_BASELINE) {
    case TA_BASELINE:
        down = 0;
        break;
    case TA_BOTTOM:
        down = -tm.tmDescent;
        break;
    default:
        down = tm.tmAscent;
        break;
    }
    double bx = ref.X + along * ux + down * vx, by = ref.Y + along * uy + down * vy;

    auto quad = [&](double a0, double a1, double d0, double d1) {
        // Corners of the box from a0 to a1 along the baseline and d0 to d1 across it (down positive).
        std::vector<TPointF> pts = {{bx + a0 * ux + d0 * vx, by + a0 * uy + d0 * vy},
                                    {bx + a1 * ux + d0 * vx, by + a1 * uy + d0 * vy},
                                    {bx + a1 * ux + d1 * vx, by + a1 * uy + d1 * vy},
                                    {bx + a0 * ux + d1 * vx, by + a0 * uy + d1 * vy}};
        return pts;
    };
    auto fillQuad = [&](const std::vector<TPointF>& pts, TColor color) {
        if (toPath) {
            AddFigure(pts, true);
            FPathNewFigure = true;
            return;
        }
        TShape s;
        s.Points = pts;
        s.Counts = {4};
        HPEN pen = SelectPen(GetStockPen(NULL_PEN));
        HBRUSH brush = SelectBrush(CreateSolidBrush(color));
        {
            TemporaryChange rop(FState.Rop2, static_cast<int>(R2_COPYPEN));
            // The clip box narrows the selected clip only while the line is filled. Both are in surface
            // pixels here; the overridable clip calls are not used, as a derived context takes their
            // regions in its own device space (a window's DC counts from the window's origin) or records
            // them.
            auto narrowed = [&] {
                TRegion r;
                r.Combine(FState.Clip ? *FState.Clip : TRegion(DeviceBounds()),
                          TRegion(clipRect.Normalized()), RGN_AND);
                return r;
            };
            TemporaryChange clip(FState.Clip, clipped ? std::optional<TRegion>(narrowed()) : FState.Clip);
            if (FSurface->PixelMemory()) {
                // Fill exactly the quad's pixels (no one-pixel shrink: the shape has no outline).
                DrawShape(s);
            } else {
                VectorShape(s, FState.Brush.get(), false, PATCOPY >> 16);
            }
        }
        SelectBrush(brush);
        SelectPen(pen);
    };

    if (FState.BkMode == OPAQUE && width > 0 && !toPath)
        fillQuad(quad(0, width, -tm.tmAscent, tm.tmDescent), FState.BkColor);

    if (!glyphs.empty() && font->CairoFace) {
        auto cairoGlyphs = [&] {
            std::vector<cairo_glyph_t> cg(glyphs.size());
            for (size_t i = 0; i < glyphs.size(); ++i) {
                cg[i].index = glyphs[i].Index;
                cg[i].x = bx + glyphs[i].X * ux;
                cg[i].y = by + glyphs[i].X * uy;
            }
            return cg;
        };
        if (toPath) {
            for (auto& figure : GlyphOutlines(*font, e, cairoGlyphs()))
                AddFigure(std::move(figure), true);
            FPathNewFigure = true;
        } else if (e == 0 && FSurface->PixelMemory() && font->EmPixels <= kMaxKeptGlyphEm) {
            // Upright text, the labels and captions of every repaint: each glyph's coverage is kept by its
            // font and laid over the pixels here, instead of a renderer set up for every call. Glyphs
            // larger than any label are drawn by the renderer: their coverage would cost megabytes each.
            TRect box = VisibleBox();
            if (clipped)
                IntersectRect(box, box, clipRect.Normalized());
            LayUprightGlyphs(*font, glyphs, static_cast<int>(bx), static_cast<int>(by), box);
        } else {
            TRect devClip = clipRect.Normalized();
            // The surface learns of the advance box and of the glyphs' ink before they are drawn.
            const TRect advance = ShapeBounds(quad(0, width, -tm.tmAscent, tm.tmDescent));
            cairo_t* cr = CreateCairo(clipped ? &devClip : nullptr, &advance);
            font->ApplyTo(cr, e);
            uint32_t c = MapPixel(ColorToPixel(FState.TextColor));
            cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                 (c & 0xFF) / 255.0);
            const std::vector<cairo_glyph_t> cg = cairoGlyphs();
            cairo_text_extents_t ink;
            cairo_glyph_extents(cr, cg.data(), static_cast<int>(cg.size()), &ink);
            TRect inked(static_cast<int>(std::floor(ink.x_bearing)) - 1,
                        static_cast<int>(std::floor(ink.y_bearing)) - 1,
                        static_cast<int>(std::ceil(ink.x_bearing + ink.width)) + 1,
                        static_cast<int>(std::ceil(ink.y_bearing + ink.height)) + 1);
            if (IntersectRect(inked, inked, VisibleBox()))
                FSurface->Touch(inked);
            cairo_show_glyphs(cr, cg.data(), static_cast<int>(cg.size()));
            DestroyCairo(cr);
        }
    }
    if (font->Metrics.tmUnderlined && width > 0)
        fillQuad(quad(0, width, font->UnderlineOffset, font->UnderlineOffset + font->UnderlineThickness),
                 FState.TextColor);
    if (font->Metrics.tmStruckOut && width > 0)
        fillQuad(quad(0, width, -font->StrikeOffset, -font->StrikeOffset + font->StrikeThickness),
                 FState.TextColor);

    if (updateCp)
        FState.Pos.X += static_cast<int>(std::lround(width * ux / ScaleX()));
    return true;
}

void TDeviceContext::LayUprightGlyphs(const TFontInstance& Font, const std::vector<TShapedGlyph>& Glyphs,
                                      int BaseX, int BaseY, const TRect& Box) {
    thread_local std::vector<const TGlyphMask*> masks;
    masks.clear();
    // Where glyphs reach into each other the renderer adds their coverages up and lays the colour over
    // once; otherwise it lays one glyph after the other. Which it does is decided on its ink boxes, and the
    // two differ in rounding where the pixels of two glyphs meet.
    bool overlap = false;
    // In 1/256 pixel: wide enough for text placed far outside the picture (an indent of millions).
    int64_t runLeft = INT64_MAX, runTop = INT64_MAX, runRight = INT64_MIN, runBottom = INT64_MIN;
    TRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const TShapedGlyph& g : Glyphs) {
        const TGlyphMask& mask = Font.GlyphMask(g.Index);
        masks.push_back(&mask);
        const int64_t x = (int64_t(BaseX) + g.X) * 256, y = int64_t(BaseY) * 256;
        const int64_t l = x + mask.InkLeft, t = y + mask.InkTop, r = x + mask.InkRight,
                      b = y + mask.InkBottom;
        if (!overlap && l != r && t != b)
            overlap = r > runLeft && l < runRight && b > runTop && t < runBottom;
        runLeft = std::min(runLeft, l), runTop = std::min(runTop, t);
        runRight = std::max(runRight, r), runBottom = std::max(runBottom, b);
        if (mask.Coverage.empty())
            continue;
        const int left = BaseX + g.X + mask.Left, top = BaseY + mask.Top;
        ink = TRect(std::min(ink.Left, left), std::min(ink.Top, top), std::max(ink.Right, left + mask.Width),
                    std::max(ink.Bottom, top + mask.Height));
    }
    // Added up, the coverage is cut at the run's ink box in whole pixels, as the renderer's mask is.
    auto floorPixel = [](int64_t v) { return static_cast<int>(v >= 0 ? v / 256 : -((-v + 255) / 256)); };
    if (overlap)
        IntersectRect(
            ink, ink,
            TRect(floorPixel(runLeft), floorPixel(runTop), -floorPixel(-runRight), -floorPixel(-runBottom)));
    TRect area;
    if (ink.Left >= ink.Right || !IntersectRect(area, ink, Box))
        return;
    FSurface->Touch(area);
    uint32_t* pixels = FSurface->PixelMemory();
    const size_t stride = static_cast<size_t>(FSurface->StridePixels());
    const uint32_t colour = 0xFF000000u | MapPixel(ColorToPixel(FState.TextColor));
    // A row of coverage laid over; the area lies within the clip box, so only a clip of many rectangles is
    // asked row by row.
    const bool regionClip = ClipRegionForPixels() != nullptr;
    auto lay = [&](int y, int left, const uint8_t* coverage, int from, int to) {
        uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        auto run = [&](int a, int b) { LayCoverage(row + a, coverage + (a - left), b - a, colour); };
        if (regionClip)
            ForClipped(y, from, to, run);
        else
            run(from, to);
    };
    thread_local std::vector<uint8_t> sum;
    const int w = area.Width();
    if (overlap)
        sum.assign(static_cast<size_t>(w) * area.Height(), 0);
    for (size_t i = 0; i < Glyphs.size(); ++i) {
        const TGlyphMask& mask = *masks[i];
        const int left = BaseX + Glyphs[i].X + mask.Left, top = BaseY + mask.Top;
        const int y0 = std::max(top, area.Top), y1 = std::min(top + mask.Height, area.Bottom);
        const int x0 = std::max(left, area.Left), x1 = std::min(left + mask.Width, area.Right);
        for (int y = y0; y < y1 && x0 < x1; ++y) {
            const uint8_t* from = mask.Coverage.data() + static_cast<size_t>(y - top) * mask.Width;
            if (!overlap) {
                lay(y, left, from, x0, x1);
                continue;
            }
            uint8_t* to = sum.data() + static_cast<size_t>(y - area.Top) * w;
            for (int x = x0; x < x1; ++x)
                to[x - area.Left] = static_cast<uint8_t>(std::min(255, to[x - area.Left] + from[x - left]));
        }
    }
    if (overlap)
        for (int y = area.Top; y < area.Bottom; ++y)
            lay(y, area.Left, sum.data() + static_cast<size_t>(y - area.Top) * w, area.Left, area.Right);
}

} // namespace plat
