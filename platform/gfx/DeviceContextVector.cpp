// Drawing on surfaces without pixels (PDF pages): shapes, brushes and pictures through Cairo, sized for
// the surface's resolution, with raster operations shown as they would leave white paper.
#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/PixelLine.h"

namespace plat {

namespace {
// Takes a 0x00RRGGBB pixel and ignores the top byte, so 0x00FF8000 becomes 1.0, about 0.502 and 0.
// The source is opaque; gaps have to be left out by the caller.
void SetCairoColor(cairo_t* cr, uint32_t pixel) {
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                         (pixel & 0xFF) / 255.0);
}
} // namespace

// Each rectangle becomes its own figure, walked from the top left corner clockwise, with a count
// of 4 that tells where it ends in Points. An empty list gives an empty shape, which VectorShape
// ignores.
TDeviceContext::TShape TDeviceContext::RectShape(const std::vector<TRect>& rects) {
    TShape s;
    for (const TRect& r : rects) {
        s.Points.insert(s.Points.end(), {{double(r.Left), double(r.Top)},
                                         {double(r.Right), double(r.Top)},
                                         {double(r.Right), double(r.Bottom)},
                                         {double(r.Left), double(r.Bottom)}});
        s.Counts.push_back(4);
    }
    return s;
}

// Device units per screen pixel of 96 per inch: 6.25 on a surface of 600 per inch. Sizes that
// screen code gives in pixels are multiplied by this to keep their physical size.
double TDeviceContext::ScreenScale() const {
    return FSurface ? FSurface->PixelsPerInch() / 96.0 : 1.0;
}

// Runs the raster operation over a black and a white destination. If both come out unchanged there
// is nothing to draw, and the result is empty. Otherwise the colour over white wins: an AND with
// red gives red. An OR with red leaves white over white, so the colour over black, red again, is
// used. Copying white gives white both times and does draw white.
std::optional<uint32_t> TDeviceContext::PaperPixel(uint8_t rop3, uint32_t pattern, uint32_t source) const {
    const uint32_t overBlack = ApplyRop3(rop3, pattern, source, 0) & 0x00FFFFFF;
    const uint32_t overWhite = ApplyRop3(rop3, pattern, source, 0x00FFFFFF) & 0x00FFFFFF;
    if (overBlack == 0 && overWhite == 0x00FFFFFF)
        return std::nullopt;
    // What would vanish into white paper (a merge, say) is taken to fall on the black of a mask.
    return MapPixel(overWhite != 0x00FFFFFF ? overWhite : overBlack);
}

// Returns a new pattern that the caller must destroy, or null when the brush would leave the paper
// as it is. The source operand passed to PaperPixel is 0 throughout, as a brush operation has no
// source picture.
cairo_pattern_t* TDeviceContext::VectorBrush(const TGdiBrush& brush, uint8_t rop3) const {
    const double k = ScreenScale();
    switch (brush.Style) {
    case BS_SOLID: {
        auto c = PaperPixel(rop3, MapPixel(ColorToPixel(brush.Color)), 0);
        if (!c)
            return nullptr;
        return cairo_pattern_create_rgb(((*c >> 16) & 0xFF) / 255.0, ((*c >> 8) & 0xFF) / 255.0,
                                        (*c & 0xFF) / 255.0);
    }
    case BS_HATCHED: {
        auto fg = PaperPixel(rop3, MapPixel(ColorToPixel(brush.Color)), 0);
        std::optional<uint32_t> bg;
        // In transparent background mode bg stays empty, so the gaps between the hatch lines keep
        // alpha 0 and what lies below shows through.
        if (FState.BkMode == OPAQUE)
            bg = PaperPixel(rop3, MapPixel(ColorToPixel(FState.BkColor)), 0);
        if (!fg && !bg)
            return nullptr;
        // One 8 by 8 cell of screen pixels, drawn as lines through the pixels the hatch sets.
        const double cell = 8 * k;
        // The extents fix the period of the repeat: without them the recording would be bounded by
        // its ink, and the diagonals reach outside the cell. At 600 per inch the cell is 50 units
        // wide.
        cairo_rectangle_t extents{0, 0, cell, cell};
        cairo_surface_t* tile = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        cairo_t* cr = cairo_create(tile);
        if (bg) {
            SetCairoColor(cr, *bg);
            cairo_paint(cr);
        }
        if (fg) {
            const uint32_t h = brush.Hatch;
            SetCairoColor(cr, *fg);
            // The bars lie in the last row and the last column, from 7k to 8k. For a cross both
            // rectangles turn the same way, so the default winding rule also fills the corner they
            // share.
            if (h == HS_HORIZONTAL || h == HS_CROSS)
                cairo_rectangle(cr, 0, 7 * k, cell, k);
            if (h == HS_VERTICAL || h == HS_CROSS)
                cairo_rectangle(cr, 7 * k, 0, k, cell);
            // Filling also clears the path, so the bars are not stroked along with the diagonals
            // below.
            cairo_fill(cr);
            // Diagonals repeat into the neighbouring cells, so their ends are drawn there too. A line
            // of one pixel per row carries the ink of a stroke 1/sqrt(2) pixels wide.
            for (int n = -1; n <= 1; ++n) {
                // c takes the values -cell, 0 and cell. Each line runs from -cell to 2 * cell, so
                // its butt ends fall outside the cell and leave no notch at the seams.
                const double c = n * cell;
                if (h == HS_FDIAGONAL || h == HS_DIAGCROSS) { // y = x + c
                    cairo_move_to(cr, -cell, -cell + c);
                    cairo_line_to(cr, 2 * cell, 2 * cell + c);
                }
                if (h == HS_BDIAGONAL || h == HS_DIAGCROSS) { // x + y = cell + c
                    cairo_move_to(cr, -cell, 2 * cell + c);
                    cairo_line_to(cr, 2 * cell, -cell + c);
                }
            }
            cairo_set_line_width(cr, k * std::sqrt(0.5));
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
        // The pattern holds its own reference to the tile, so ours can go at once.
        cairo_surface_destroy(tile);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        // A pattern matrix maps from the drawing to the pattern, hence the negative origin: the
        // point BrushOrg reads the tile at 0, 0.
        cairo_matrix_init_translate(&m, -FState.BrushOrg.X, -FState.BrushOrg.Y);
        cairo_pattern_set_matrix(pattern, &m);
        return pattern;
    }
    case BS_PATTERN: {
        if (!brush.Pattern || brush.Pattern->Width <= 0 || brush.Pattern->Height <= 0)
            return nullptr;
        const TBrushPattern& tile = *brush.Pattern;
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tile.Width, tile.Height);
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(image);
            return nullptr;
        }
        cairo_surface_flush(image);
        auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
        // Cairo may pad its rows, so rows are addressed by this stride and not by the tile's
        // width.
        const int stride = cairo_image_surface_get_stride(image) / 4;
        bool any = false;
        for (int y = 0; y < tile.Height; ++y)
            for (int x = 0; x < tile.Width; ++x) {
                uint32_t v = tile.Pixels[static_cast<size_t>(y) * tile.Width + x];
                // A monochrome tile has no colours of its own: black takes the text colour and
                // anything else the background colour, as they are set when the brush is used.
                if (tile.Monochrome)
                    v = ColorToPixel((v & 0x00FFFFFF) == 0 ? FState.TextColor : FState.BkColor);
                auto c = PaperPixel(rop3, MapPixel(v), 0);
                // ARGB32 is premultiplied. With alpha either 0 or 255 the colour needs no scaling,
                // and a pixel left alone is plain 0.
                out[static_cast<size_t>(y) * stride + x] = c ? 0xFF000000 | *c : 0;
                any = any || c;
            }
        cairo_surface_mark_dirty(image);
        if (!any) {
            cairo_surface_destroy(image);
            return nullptr;
        }
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
        cairo_surface_destroy(image);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        // Tile pixels are enlarged by k; nearest sampling keeps them as sharp squares instead of
        // blurring them into each other.
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_matrix_t m;
        // The translation applies first, then the scale, so a point reads tile position (x -
        // BrushOrg.X) / k. With k = 6.25 and the origin at 0, x = 50 reads position 8.
        cairo_matrix_init_scale(&m, 1 / k, 1 / k);
        cairo_matrix_translate(&m, -FState.BrushOrg.X, -FState.BrushOrg.Y);
        cairo_pattern_set_matrix(pattern, &m);
        return pattern;
    }
    default:
        return nullptr;
    }
}

// Fills first and strokes second, so the outline lies over the fill. A null brush leaves out the
// fill, and stroke = false the outline. Both colours are worked out before a context is made, so a
// shape that draws nothing costs none.
void TDeviceContext::VectorShape(const TShape& shape, const TGdiBrush* brush, bool stroke, uint8_t rop3) {
    if (!FSurface || shape.Points.empty())
        return;
    const TGdiPen* pen = stroke ? FState.Pen.get() : nullptr;
    if (pen && (pen->Kind() == PS_NULL || pen->Color == clNone))
        pen = nullptr;
    cairo_pattern_t* fill = brush ? VectorBrush(*brush, rop3) : nullptr;
    std::optional<uint32_t> ink =
        pen ? PaperPixel(rop3, MapPixel(ColorToPixel(pen->Color)), 0) : std::nullopt;
    if (!fill && !ink)
        return;
    cairo_t* cr = CreateCairo();
    if (fill) {
        ShapeToCairo(cr, shape, 0, true);
        cairo_set_fill_rule(cr,
                            shape.FillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        // The context took its own reference in cairo_set_source; this drops the one VectorBrush
        // handed over.
        cairo_pattern_destroy(fill);
    }
    if (ink) {
        // Strokes run through pixel centres, as on the screen.
        ShapeToCairo(cr, shape, 0.5, false);
        if (DevicePenWidth() > 1) {
            SetCairoPen(cr);
        } else {
            cairo_set_line_width(cr, 1);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            // One-pixel styles keep the length their dashes have on the screen.
            std::vector<int> runs = PixelDashes();
            if (!runs.empty()) {
                // With an opaque background the gaps are painted too: a solid line in the
                // background colour first, then the dashes over it. The path must be preserved for
                // the second stroke, and the dashes set only after the first.
                if (FState.BkMode == OPAQUE) {
                    if (auto gap = PaperPixel(rop3, MapPixel(ColorToPixel(FState.BkColor)), 0)) {
                        SetCairoColor(cr, *gap);
                        cairo_stroke_preserve(cr);
                    }
                }
                std::vector<double> dashes;
                for (int r : runs)
                    dashes.push_back(r * ScreenScale());
                cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
            }
        }
        SetCairoColor(cr, *ink);
        LimitDashes(cr);
        cairo_stroke(cr);
    }
    DestroyCairo(cr);
}

// A vector surface gets the source rectangle as a picture, scaled (and mirrored) onto the destination.
// Pixels that the raster operation or the transparent colour leave out are transparent in it.
bool TDeviceContext::VectorBlit(TPointF d0, TPointF d1, TPointF s0, TPointF s1, TDeviceContext* source,
                                uint8_t rop3, int mode, TColor transparent, TBlendFunction blend) {
    TDrawSurface* srcSurface = source->FSurface;
    // The source corners may come in either order when the picture is mirrored. Here they are
    // sorted; the direction survives in the sign of the scale below.
    TRect wanted(static_cast<int>(std::min(s0.X, s1.X)), static_cast<int>(std::min(s0.Y, s1.Y)),
                 static_cast<int>(std::max(s0.X, s1.X)), static_cast<int>(std::max(s0.Y, s1.Y)));
    TRect c;
    // A source rectangle that misses the surface draws nothing and still counts as success. False
    // is returned only when the image cannot be made.
    if (!IntersectRect(c, wanted, TRect(0, 0, srcSurface->Width(), srcSurface->Height())))
        return true;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.Width(), c.Height());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    cairo_surface_flush(image);
    auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
    const int outStride = cairo_image_surface_get_stride(image) / 4;
    srcSurface->Settle();
    const uint32_t* in = srcSurface->PixelMemory();
    const int inStride = srcSurface->StridePixels();
    const bool srcMono = srcSurface->Monochrome(), dstMono = FSurface->Monochrome();
    const uint32_t monoFg = ColorToPixel(FState.TextColor), monoBg = ColorToPixel(FState.BkColor);
    const uint32_t srcBk = ColorToPixel(source->FState.BkColor);
    const uint32_t key = ColorToPixel(transparent);
    // Operations that take the brush see its colour (hatches and patterns included).
    const TGdiBrush* brush = FState.Brush.get();
    // Without a brush, or with a null one, the pattern operand is 0.
    const uint32_t pattern = brush && brush->Style != BS_NULL ? MapPixel(ColorToPixel(brush->Color)) : 0;
    for (int y = 0; y < c.Height(); ++y) {
        const uint32_t* srow = in + static_cast<size_t>(c.Top + y) * inStride + c.Left;
        uint32_t* drow = out + static_cast<size_t>(y) * outStride;
        for (int x = 0; x < c.Width(); ++x) {
            uint32_t s = srow[x];
            if (srcMono && !dstMono)
                s = (s & 0x00FFFFFF) == 0 ? monoFg : monoBg;
            else if (!srcMono && dstMono)
                s = (s & 0x00FFFFFF) == srcBk ? 0x00FFFFFF : 0;
            uint32_t o;
            if (mode == kTransparent) {
                // The key is compared before MapPixel changes the colour, but after a monochrome
                // source has taken its two colours.
                o = (s & 0x00FFFFFF) == key ? 0 : 0xFF000000 | MapPixel(s);
            } else if (mode == kAlpha) {
                if (blend.AlphaFormat & AC_SRC_ALPHA) {
                    // Premultiplied already; a colour above its alpha would not be.
                    uint32_t a = s >> 24;
                    o = a << 24;
                    for (int k = 0; k < 24; k += 8)
                        o |= std::min((s >> k) & 0xFF, a) << k;
                } else {
                    o = 0xFF000000 | (s & 0x00FFFFFF);
                }
            } else {
                auto v = PaperPixel(rop3, pattern, MapPixel(s));
                o = v ? 0xFF000000 | *v : 0;
            }
            drow[x] = o;
        }
    }
    cairo_surface_mark_dirty(image);

    cairo_t* cr = CreateCairo();
    cairo_translate(cr, d0.X, d0.Y);
    // Source point s0 lands on d0 and s1 on d1. With s from 0 to 10 and d from 100 to 150 the
    // scale is 5, and x = 4 lands on 120. A reversed pair makes the scale negative and mirrors the
    // picture.
    cairo_scale(cr, (d1.X - d0.X) / (s1.X - s0.X), (d1.Y - d0.Y) / (s1.Y - s0.Y));
    cairo_translate(cr, -s0.X, -s0.Y);
    // The padding set below repeats the edge pixels without end, so that filtering does not fade
    // them into transparency. This clip keeps the padding off the rest of the page.
    cairo_rectangle(cr, c.Left, c.Top, c.Width(), c.Height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, image, c.Left, c.Top);
    cairo_pattern_t* picture = cairo_get_source(cr);
    cairo_pattern_set_extend(picture, CAIRO_EXTEND_PAD);
    // Sizes are compared without sign, so a picture that is only mirrored keeps its exact pixels.
    const bool stretched =
        std::abs(d1.X - d0.X) != std::abs(s1.X - s0.X) || std::abs(d1.Y - d0.Y) != std::abs(s1.Y - s0.Y);
    cairo_pattern_set_filter(picture, FState.StretchMode == HALFTONE && stretched ? CAIRO_FILTER_GOOD
                                                                                  : CAIRO_FILTER_NEAREST);
    if (mode == kAlpha && blend.SourceConstantAlpha != 255)
        cairo_paint_with_alpha(cr, blend.SourceConstantAlpha / 255.0);
    else
        cairo_paint(cr);
    DestroyCairo(cr);
    cairo_surface_destroy(image);
    return true;
}

} // namespace plat
