// Writes a record list as an enhanced metafile. libuemf builds the records; this file decides which
// records a call becomes and keeps the object table (one pen, brush and font object at a time). Text
// inside a path is written as its glyph outlines.
#include <uemf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/gfx/MetafileFormat.h"

namespace plat {

namespace {

using namespace metafile;

// The reference device: 1920 by 1440 pixels on 508 by 381 millimetres, which is exactly 96 per inch.
constexpr int kDeviceW = 1920, kDeviceH = 1440, kDeviceMmW = 508, kDeviceMmH = 381;

// The colour goes through ColorToRGB first, so the three bytes are taken from a resolved RGB value
// and not from a symbolic colour.
U_COLORREF Ref(TColor c) {
    c = ColorToRGB(c);
    return colorref3_set(static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
                         static_cast<uint8_t>(GetBValue(c)));
}

// A TRect ends one past its last pixel, while bounds in a metafile include it: 10 to 20 becomes 10
// to 19. An empty rectangle gives 0, 0, -1, -1, whose right lies left of its left.
U_RECTL InclusiveBounds(TRect r) {
    if (r.IsEmpty())
        return U_RECTL{0, 0, -1, -1};
    return U_RECTL{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
}

// One coordinate outside the signed 16-bit range is enough to answer no, as 32768 does. An empty
// list fits.
bool Fits16(const std::vector<TPoint>& pts) {
    return std::all_of(pts.begin(), pts.end(), [](const TPoint& p) {
        return p.X >= -32768 && p.X <= 32767 && p.Y >= -32768 && p.Y <= 32767;
    });
}

// One object writes one metafile. It keeps two kinds of state apart: what the records ask for
// (FCurrentPen, FCurrentBrush, FClip) and what the output already holds (FPen, FBrush,
// FWrittenClip). Helpers may change the output for a moment, as Gradient and FillPieces do, and
// then restore it from the first kind.
class TEmfWriter {
public:
    std::vector<uint8_t> Write(const TMetafileContent& content);

private:
    void Put(char* record);
    uint32_t NewSlot();
    void Select(uint32_t& current, uint32_t created, uint32_t stock);
    void Pen(const TGdiPen& pen);
    void Brush(const TGdiBrush& brush);
    void Font(const TLogFont& font);
    void Clip(const TRegion* region);
    void Points(TMetaOp op, const TMetaRecord& r);
    void Text(const TMetaRecord& r);
    void TextOutline(const TMetaRecord& r);
    void Image(const TMetaRecord& r);
    void Gradient(const TMetaRecord& r);
    void BlockFill(const TRect& b, uint32_t rop);
    // Fills the pieces of one block fill with the brush in force.
    void FillPieces(const std::vector<TRect>& pieces);
    void UseClip(const TRegion* region);

    std::vector<uint8_t> FOut;
    // Raised by Put alone, so it also counts the header and the end record, as the header's record
    // count must.
    uint32_t FRecords = 0;
    // The index is the handle number and true means taken. The list never shrinks, so its final
    // size is the number of handles the header has to announce.
    std::vector<bool> FSlots{true}; // slot 0 stands for the metafile itself
    // Handles of the created objects now selected. 0 means that a stock object is selected, or
    // nothing yet, so there is nothing to delete.
    uint32_t FPen = 0, FBrush = 0, FFont = 0;
    // Text measures its advances and its bounds with this, so it has to change together with the
    // font record.
    TLogFont FCurrentFont;
    // Gradient selects this again after its bands, and PatBlt looks at its style to choose how to
    // fill.
    TGdiBrush FCurrentBrush;
    std::optional<TGdiPen> FCurrentPen; // unset: the default pen
    // The clip region the records ask for, the one last written, and whether a path clips instead.
    std::shared_ptr<const TRegion> FClip;
    // Compared by address only, never followed. Null stands for the whole device, and an equal
    // region at another address is written again.
    const TRegion* FWrittenClip = nullptr;
    // False makes the next UseClip write its region whatever FWrittenClip says. It starts true
    // with a null region, because a new metafile plays without a clip.
    bool FWrittenClipKnown = true;
    bool FPathClips = false;
    int FCharExtra = 0;
    U_RECTL FFrameBounds{0, 0, 0, 0}; // what a path may cover at most
    bool FInPath = false;
    // Follows the state to build the outlines of text in paths.
    std::unique_ptr<TFrameSurface> FFrame;
    // Declared after FFrame, so that it is destroyed before the surface it was made on.
    std::unique_ptr<TDeviceContext> FShadow;
    TPlayTarget FShadowTarget;
};

// Takes ownership of a record the builders allocated with malloc: it is copied to the output and
// freed here, so a caller must not touch it afterwards. Builders report failure with null, which
// becomes an exception here, and therefore their results can be passed in unchecked.
void TEmfWriter::Put(char* record) {
    if (!record)
        throw EOutOfResources("Out of memory while writing a metafile");
    // Each record starts with its type and its full size in bytes, so the length is read from the
    // record itself.
    uint32_t size = reinterpret_cast<U_EMR*>(record)->nSize;
    FOut.insert(FOut.end(), record, record + size);
    std::free(record);
    ++FRecords;
}

// Takes the lowest free number from 1 up and grows the table only when none is free. A first pen
// gets 1 and a brush 2. A second pen gets 3, since 1 is still selected at that moment. Select then
// frees 1, and a third pen gets it.
uint32_t TEmfWriter::NewSlot() {
    for (uint32_t i = 1; i < FSlots.size(); ++i)
        if (!FSlots[i]) {
            FSlots[i] = true;
            return i;
        }
    FSlots.push_back(true);
    return static_cast<uint32_t>(FSlots.size() - 1);
}

// Selects a new object (or a stock one when created is 0) and deletes the one it replaces.
void TEmfWriter::Select(uint32_t& current, uint32_t created, uint32_t stock) {
    // The new object is selected before the old one is deleted, because an object must not be
    // deleted while it is selected. The stock number is used only when nothing was created.
    Put(U_EMRSELECTOBJECT_set(created ? created : stock));
    // A stock object has no slot and is never deleted, so there is something to clean up only
    // after a created one.
    if (current) {
        Put(U_EMRDELETEOBJECT_set(current));
        FSlots[current] = false;
    }
    current = created;
}

void TEmfWriter::Pen(const TGdiPen& pen) {
    const uint32_t kind = pen.Kind();
    // A pen that draws nothing needs no create record. Selecting the stock null pen also frees the
    // slot of the pen before it.
    if (kind == PS_NULL || pen.Color == clNone) {
        Select(FPen, 0, U_NULL_PEN);
        return;
    }
    uint32_t slot = NewSlot();
    // The simple record holds just style, width and colour. Geometric pens, user dashes and
    // alternate dots need the extended record.
    if (!pen.Geometric() && kind != PS_USERSTYLE && kind != PS_ALTERNATE) {
        Put(U_EMRCREATEPEN_set(slot, logpen_set(pen.Style, point32_set(pen.Width, 0), Ref(pen.Color))));
    } else {
        std::vector<U_STYLEENTRY> dashes(pen.UserDashes.begin(), pen.UserDashes.end());
        // Gives the builder a valid address when there are no dashes; the count passed with it is
        // then 0.
        U_STYLEENTRY none = 0;
        PU_EXTLOGPEN elp =
            extlogpen_set(pen.Style, static_cast<uint32_t>(pen.Width), U_BS_SOLID, Ref(pen.Color), 0,
                          static_cast<uint32_t>(dashes.size()), dashes.empty() ? &none : dashes.data());
        Put(U_EMREXTCREATEPEN_set(slot, nullptr, 0, nullptr, elp));
        // The extended pen is an allocation of its own beside the record, and Put frees only the
        // record.
        std::free(elp);
    }
    Select(FPen, slot, 0);
}

void TEmfWriter::Brush(const TGdiBrush& brush) {
    if (brush.Style == BS_NULL) {
        Select(FBrush, 0, U_NULL_BRUSH);
        return;
    }
    uint32_t slot = NewSlot();
    // A pattern's pixels travel inside the record. A monochrome one is written as a mask, which
    // takes its two colours from the text and background colours at playback. A pattern style
    // without a pattern goes to the other branch and comes out solid.
    if (brush.Style == BS_PATTERN && brush.Pattern) {
        TMetaImage tile = PatternToImage(*brush.Pattern);
        TDibData dib = brush.Pattern->Monochrome ? MaskToDib(tile) : ImageToDib(tile, false);
        auto* bmi = reinterpret_cast<PU_BITMAPINFO>(dib.Info.data());
        auto* px = reinterpret_cast<const char*>(dib.Bits.data());
        auto cb = static_cast<uint32_t>(dib.Bits.size());
        Put(brush.Pattern->Monochrome
                ? U_EMRCREATEMONOBRUSH_set(slot, U_DIB_RGB_COLORS, bmi, cb, px)
                : U_EMRCREATEDIBPATTERNBRUSHPT_set(slot, U_DIB_RGB_COLORS, bmi, cb, px));
    } else {
        uint32_t style = brush.Style == BS_HATCHED ? U_BS_HATCHED : U_BS_SOLID;
        Put(U_EMRCREATEBRUSHINDIRECT_set(
            slot, logbrush_set(style, Ref(brush.Color), static_cast<int32_t>(brush.Hatch))));
    }
    Select(FBrush, slot, 0);
}

void TEmfWriter::Font(const TLogFont& f) {
    uint16_t face[U_LF_FACESIZE] = {};
    std::vector<uint16_t> name = Utf8ToUtf16(f.FaceName);
    // At most U_LF_FACESIZE - 1 units are copied into the zeroed array, so a long name is cut and
    // still ends in a zero.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), U_LF_FACESIZE - 1), face);
    U_LOGFONT lf = logfont_set(f.Height, f.Width, f.Escapement, f.Orientation, f.Weight, f.Italic,
                               f.Underline, f.StrikeOut, f.CharSet, f.OutPrecision, f.ClipPrecision,
                               f.Quality, f.PitchAndFamily, face);
    uint16_t full[U_LF_FULLFACESIZE] = {};
    uint16_t style[U_LF_FACESIZE] = {};
    U_LOGFONT_PANOSE elfw = logfont_panose_set(lf, full, style, 0, panose_set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    uint32_t slot = NewSlot();
    Put(U_EMREXTCREATEFONTINDIRECTW_set(slot, nullptr, reinterpret_cast<const char*>(&elfw)));
    Select(FFont, slot, 0);
    FCurrentFont = f;
}

// A region is written as a return to the whole device followed by its intersection with that: readers
// (LibreOffice among them) skip the region data of a record that copies it, and take that record for the
// return to the whole device.
void TEmfWriter::Clip(const TRegion* region) {
    // RGN_COPY without region data goes back to the whole device.
    char* rec = static_cast<char*>(std::calloc(1, 16));
    if (!rec)
        throw EOutOfResources("Out of memory while writing a metafile");
    // The record is laid out by hand: type at 0, size at 4, length of the region data at 8 and
    // mode at 12. The length stays zero from calloc, which is what marks a copy without data.
    U_EMR* emr = reinterpret_cast<U_EMR*>(rec);
    emr->iType = U_EMR_EXTSELECTCLIPRGN;
    emr->nSize = 16;
    uint32_t mode = U_RGN_COPY;
    std::memcpy(rec + 12, &mode, 4);
    Put(rec);
    // For no region the return to the whole device is already the complete answer.
    if (!region)
        return;
    std::vector<U_RECTL> rects;
    // Region rectangles keep their exclusive right and bottom edges; they must not go through
    // InclusiveBounds.
    for (const TRect& r : region->Rects())
        rects.push_back(U_RECTL{r.Left, r.Top, r.Right, r.Bottom});
    // An empty region has to hide everything. One rectangle without area keeps the data well
    // formed, and the intersection with it is empty.
    if (rects.empty())
        rects.push_back(U_RECTL{0, 0, 0, 0});
    TRect b = region->Bounds();
    PU_RGNDATA rd = rgndata_set(
        rgndataheader_set(static_cast<uint32_t>(rects.size()), U_RECTL{b.Left, b.Top, b.Right, b.Bottom}),
        rects.data());
    Put(U_EMREXTSELECTCLIPRGN_set(U_RGN_AND, rd));
    std::free(rd);
}

// Writes the point list in the 16-bit form of the record when all coordinates fit, at half the
// size per point, and otherwise in the 32-bit form. The op comes as a parameter, and ops without a
// point list write nothing.
void TEmfWriter::Points(TMetaOp op, const TMetaRecord& r) {
    const U_RECTL bounds = InclusiveBounds(RecordBounds(r));
    const auto n = static_cast<uint32_t>(r.Points.size());
    // Points per figure, used only by the two ops with several figures. Figures of 4 and 3 points
    // give counts 4 and 3 with n = 7.
    std::vector<uint32_t> counts(r.Counts.begin(), r.Counts.end());
    if (Fits16(r.Points)) {
        std::vector<U_POINT16> p;
        for (const TPoint& q : r.Points)
            p.push_back(point16_set(static_cast<int16_t>(q.X), static_cast<int16_t>(q.Y)));
        switch (op) {
        case TMetaOp::Polyline:
            Put(U_EMRPOLYLINE16_set(bounds, n, p.data()));
            break;
        case TMetaOp::PolylineTo:
            Put(U_EMRPOLYLINETO16_set(bounds, n, p.data()));
            break;
        case TMetaOp::Polygon:
            Put(U_EMRPOLYGON16_set(bounds, n, p.data()));
            break;
        case TMetaOp::PolyBezier:
            Put(U_EMRPOLYBEZIER16_set(bounds, n, p.data()));
            break;
        case TMetaOp::PolyBezierTo:
            Put(U_EMRPOLYBEZIERTO16_set(bounds, n, p.data()));
            break;
        case TMetaOp::PolyPolyline:
            Put(U_EMRPOLYPOLYLINE16_set(bounds, static_cast<uint32_t>(counts.size()), counts.data(), n,
                                        p.data()));
            break;
        case TMetaOp::PolyPolygon:
            Put(U_EMRPOLYPOLYGON16_set(bounds, static_cast<uint32_t>(counts.size()), counts.data(), n,
                                       p.data()));
            break;
        default:
            break;
        }
        return;
    }
    // The record has a single point format, so one large coordinate moves all its points to 32
    // bits.
    std::vector<U_POINTL> p;
    for (const TPoint& q : r.Points)
        p.push_back(point32_set(q.X, q.Y));
    switch (op) {
    case TMetaOp::Polyline:
        Put(U_EMRPOLYLINE_set(bounds, n, p.data()));
        break;
    case TMetaOp::PolylineTo:
        Put(U_EMRPOLYLINETO_set(bounds, n, p.data()));
        break;
    case TMetaOp::Polygon:
        Put(U_EMRPOLYGON_set(bounds, n, p.data()));
        break;
    case TMetaOp::PolyBezier:
        Put(U_EMRPOLYBEZIER_set(bounds, n, p.data()));
        break;
    case TMetaOp::PolyBezierTo:
        Put(U_EMRPOLYBEZIERTO_set(bounds, n, p.data()));
        break;
    case TMetaOp::PolyPolyline:
        Put(U_EMRPOLYPOLYLINE_set(bounds, static_cast<uint32_t>(counts.size()), counts.data(), n, p.data()));
        break;
    case TMetaOp::PolyPolygon:
        Put(U_EMRPOLYPOLYGON_set(bounds, static_cast<uint32_t>(counts.size()), counts.data(), n, p.data()));
        break;
    default:
        break;
    }
}

void TEmfWriter::Text(const TMetaRecord& r) {
    std::vector<uint16_t> text = Utf8ToUtf16(r.Text);
    // Character advances go with the text, so that other programs place the characters as we do.
    std::vector<int> perChar = CharAdvances(FCurrentFont, r.Text, FCharExtra);
    std::vector<uint32_t> dx;
    size_t k = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Advances are per character, but the record wants one per UTF-16 unit. The first half of
        // a surrogate pair carries the advance, and the second gets 0 without moving k. An A, a
        // character outside the basic plane and a B with advances 10, 20 and 10 give 10, 20, 0,
        // 10.
        bool low = text[i] >= 0xDC00 && text[i] < 0xE000;
        dx.push_back(low || k >= perChar.size() ? 0 : static_cast<uint32_t>(perChar[k]));
        if (!low)
            ++k;
    }
    // Keeps one element in the list, so that dx.data() points at something even for empty text.
    if (dx.empty())
        dx.push_back(0);
    int width = 0;
    for (uint32_t d : dx)
        width += static_cast<int>(d);
    const TPoint p = r.Points.empty() ? TPoint() : r.Points[0];
    U_RECTL rcl =
        r.HasRect ? U_RECTL{r.Rect.Left, r.Rect.Top, r.Rect.Right, r.Rect.Bottom} : U_RECTL{0, 0, -1, -1};
    // The options describe what to do with the rectangle, so without one they are dropped.
    uint32_t options = r.HasRect ? static_cast<uint32_t>(r.Value) : 0;
    char* emrtext =
        emrtext_set(point32_set(p.X, p.Y), static_cast<uint32_t>(text.size()), 2,
                    text.empty() ? static_cast<void*>(dx.data()) : static_cast<void*>(text.data()), options,
                    rcl, dx.data());
    if (!emrtext)
        throw EOutOfResources("Out of memory while writing a metafile");
    // Height can be negative, so its size is taken. The bounds are a generous estimate, one height
    // to each side and above and two below: height -16 at (100, 50) with width 80 gives 84, 34 to
    // 196, 82.
    int h = std::abs(FCurrentFont.Height);
    U_RECTL bounds{p.X - h, p.Y - h, p.X + width + h, p.Y + 2 * h};
    const float scale = 2540.0f / 96.0f; // page pixels to hundredths of a millimetre
    Put(U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, scale, scale, reinterpret_cast<PU_EMRTEXT>(emrtext)));
    std::free(emrtext);
}

// Text in a path goes in as the outlines of its glyphs, which every reader can put in a path. They keep
// a sixteenth of a pixel through a mapping that is undone at once.
void TEmfWriter::TextOutline(const TMetaRecord& r) {
    // Write has already played the state records into the shadow context, so playing the text
    // there inside a path yields outlines that follow that state.
    FShadow->BeginPath();
    PlayRecord(r, FShadowTarget);
    FShadow->EndPath();
    std::vector<TPointF> points;
    std::vector<uint8_t> types;
    FShadow->GetPathDevice(points, types);
    // The points have been copied out, so the path is dropped and the next text starts with none.
    FShadow->AbortPath();
    constexpr int kSteps = 16;
    std::vector<U_POINTL> p;
    std::vector<uint32_t> counts;
    // Starts inside out, so that the first point sets all four edges.
    TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (size_t i = 0; i < points.size(); ++i) {
        // The close flag is masked off before the type is compared. Each move starts a new figure,
        // and the test for an empty list gives the first point a figure even if it is no move.
        if ((types[i] & ~PT_CLOSEFIGURE) == PT_MOVETO || counts.empty())
            counts.push_back(0);
        ++counts.back();
        auto fine = [](double v) {
            // The clamp keeps the product within 32 bits, as 1e8 * 16 is 1.6e9. A coordinate of
            // 10.3 becomes 164.8 and is stored as 165, which is 10.3125 pixels.
            return static_cast<int32_t>(std::lround(std::clamp(v, -1e8, 1e8) * kSteps));
        };
        p.push_back(point32_set(fine(points[i].X), fine(points[i].Y)));
        // The box stays in whole pixels, unlike the points. The 1 added on the right and bottom
        // makes those edges exclusive, as InclusiveBounds expects.
        box.Left = std::min<int>(box.Left, static_cast<int>(std::floor(points[i].X)));
        box.Top = std::min<int>(box.Top, static_cast<int>(std::floor(points[i].Y)));
        box.Right = std::max<int>(box.Right, static_cast<int>(std::ceil(points[i].X)) + 1);
        box.Bottom = std::max<int>(box.Bottom, static_cast<int>(std::ceil(points[i].Y)) + 1);
    }
    // Text without outlines, such as a space, writes nothing. The box would still be inside out
    // here.
    if (counts.empty())
        return;
    // The mode has to come first, because extents are ignored in text mode. A window of 16 on a
    // viewport of 1 then makes 16 units one pixel, and the return to text mode below lets later
    // records count in pixels again.
    Put(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    Put(U_EMRSETWINDOWEXTEX_set(sizel_set(kSteps, kSteps)));
    Put(U_EMRSETVIEWPORTEXTEX_set(sizel_set(1, 1)));
    Put(U_EMRPOLYPOLYGON_set(InclusiveBounds(box), static_cast<uint32_t>(counts.size()), counts.data(),
                             static_cast<uint32_t>(p.size()), p.data()));
    Put(U_EMRSETMAPMODE_set(U_MM_TEXT));
}

void TEmfWriter::Image(const TMetaRecord& r) {
    // An absent or empty image leaves no record at all.
    if (!r.Image || r.Image->Width <= 0 || r.Image->Height <= 0)
        return;
    const TMetaImage& img = *r.Image;
    TDibData dib = ImageToDib(img, r.Op == TMetaOp::AlphaImage);
    auto* bmi = reinterpret_cast<PU_BITMAPINFO>(dib.Info.data());
    auto* px = reinterpret_cast<char*>(dib.Bits.data());
    auto cb = static_cast<uint32_t>(dib.Bits.size());
    const U_RECTL bounds = InclusiveBounds(RecordBounds(r));
    // The destination is a corner and a size, not two corners. The source is always the whole
    // image, so any scaling comes from the two sizes differing.
    const U_POINTL dest = point32_set(r.Rect.Left, r.Rect.Top),
                   cdest = point32_set(r.Rect.Width(), r.Rect.Height());
    const U_POINTL src = point32_set(0, 0), csrc = point32_set(img.Width, img.Height);
    const U_XFORM identity = xform_set(1, 0, 0, 1, 0, 0);
    // Value changes its meaning with the op: a raster operation for StretchImage, the colour left
    // out for TransparentImage. AlphaImage uses Blend instead.
    switch (r.Op) {
    case TMetaOp::StretchImage:
        Put(U_EMRSTRETCHDIBITS_set(bounds, dest, cdest, src, csrc, U_DIB_RGB_COLORS,
                                   static_cast<uint32_t>(r.Value), bmi, cb, px));
        break;
    case TMetaOp::TransparentImage:
        Put(U_EMRTRANSPARENTBLT_set(bounds, dest, cdest, src, csrc, identity, colorref3_set(255, 255, 255),
                                    U_DIB_RGB_COLORS, static_cast<uint32_t>(ColorToRGB(r.Value)), bmi, cb,
                                    px));
        break;
    case TMetaOp::AlphaImage: {
        U_BLEND blend{r.Blend.BlendOp, r.Blend.BlendFlags, r.Blend.SourceConstantAlpha, r.Blend.AlphaFormat};
        Put(U_EMRALPHABLEND_set(bounds, dest, cdest, src, csrc, identity, colorref3_set(255, 255, 255),
                                U_DIB_RGB_COLORS, blend, bmi, cb, px));
        break;
    }
    default:
        break;
    }
}

// Gradients are written as the solid bands they are drawn with: common readers skip the gradient
// record.
void TEmfWriter::Gradient(const TMetaRecord& r) {
    // This test must match the one Write passes to UseClip. Where it holds, no region is in force
    // in the output and the bands are cut to the clip here; where it fails, the written clip does
    // the cutting.
    const TRegion* clip = FillsInPieces(r.Op, FClip.get()) ? FClip.get() : nullptr;
    for (const TGradientRect& g : r.Gradients) {
        // A rectangle that names a vertex outside the list is skipped, and the others are still
        // drawn.
        if (g.UpperLeft >= r.Vertices.size() || g.LowerRight >= r.Vertices.size())
            continue;
        for (const TBand& band : GradientBands(r.Vertices[g.UpperLeft], r.Vertices[g.LowerRight],
                                               r.Value == GRADIENT_FILL_RECT_H)) {
            TGdiBrush solid;
            solid.Color = band.Color;
            // Goes past FCurrentBrush on purpose, which keeps the brush the records chose. Each
            // band's brush replaces the one before, so the object table does not grow with the
            // number of bands.
            Brush(solid);
            FillPieces(Pieces(band.Rect, clip));
        }
    }
    // Later records expect the brush they selected, not the colour of the last band.
    Brush(FCurrentBrush);
}

// A block transfer with no bitmap attached: the raster operation works with the brush and the
// pixels already there.
void TEmfWriter::BlockFill(const TRect& b, uint32_t rop) {
    Put(U_EMRBITBLT_set(InclusiveBounds(b), point32_set(b.Left, b.Top), point32_set(b.Width(), b.Height()),
                        point32_set(0, 0), xform_set(1, 0, 0, 1, 0, 0), colorref3_set(0, 0, 0), 0, rop,
                        nullptr, 0, nullptr));
}

// One piece is a block fill; more are one polygon fill without a pen, so that no edge two pieces share
// shows in a reader that smooths edges.
void TEmfWriter::FillPieces(const std::vector<TRect>& pieces) {
    if (pieces.size() == 1)
        BlockFill(pieces.front(), PATCOPY);
    // Nothing is left to do for one piece, and an empty list, a fill clipped away entirely, writes
    // nothing.
    if (pieces.size() <= 1)
        return;
    TMetaRecord polygons;
    polygons.Op = TMetaOp::PolyPolygon;
    PiecesAsPolygons(pieces, polygons.Points, polygons.Counts);
    // This deletes the created pen, so it cannot simply be selected again below: Pen builds it
    // anew from FCurrentPen. If no record has chosen a pen, the stock black one is the default to
    // return to.
    Select(FPen, 0, U_NULL_PEN);
    Points(TMetaOp::PolyPolygon, polygons);
    if (FCurrentPen)
        Pen(*FCurrentPen);
    else
        Select(FPen, 0, U_BLACK_PEN);
}

// Writes the clip that the next record is drawn with, when another one is in force.
void TEmfWriter::UseClip(const TRegion* region) {
    // Consecutive drawings under the same clip cost no further clip records.
    if (FWrittenClipKnown && FWrittenClip == region)
        return;
    Clip(region);
    FWrittenClip = region;
    FWrittenClipKnown = true;
}

// Runs in a fixed order: the header, then the records one by one, then the end record, and last
// the totals in the header, which are unknown until then. It hands its buffer away, so it can be
// called only once per object.
std::vector<uint8_t> TEmfWriter::Write(const TMetafileContent& content) {
    // At least one pixel each way, so that neither the bounds nor the frame surface is empty.
    const int w = std::max(content.Width, 1), h = std::max(content.Height, 1);
    const U_RECTL bounds{0, 0, w - 1, h - 1};
    FFrameBounds = bounds;
    FFrame = std::make_unique<TFrameSurface>(w, h);
    FShadow = std::make_unique<TDeviceContext>(FFrame.get());
    FShadowTarget = TPlayTarget{FShadow.get(), TRect(0, 0, w, h), w, h, nullptr};
    // The frame is in hundredths of a millimetre at 96 pixels per inch: 960 pixels are 10 inches,
    // or 25400.
    const U_RECTL frame{0, 0, static_cast<int32_t>(std::lround(w * 2540.0 / 96)),
                        static_cast<int32_t>(std::lround(h * 2540.0 / 96))};
    Put(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(kDeviceW, kDeviceH),
                        sizel_set(kDeviceMmW, kDeviceMmH), 0));

    for (const TMetaRecord& r : content.Records) {
        const TRect& b = r.Rect;
        // Points that a record lacks read as (0, 0), so the cases below need no size checks.
        const TPoint p0 = r.Points.empty() ? TPoint() : r.Points[0];
        const TPoint p1 = r.Points.size() > 1 ? r.Points[1] : TPoint();
        const U_RECTL box{b.Left, b.Top, b.Right, b.Bottom};
        // State goes to the shadow context as well, for the outlines of later text. Other records
        // get their clip written first, or the whole device if the op cuts its fill into pieces
        // itself.
        if (IsStateOp(r.Op))
            PlayRecord(r, FShadowTarget);
        else
            UseClip(FillsInPieces(r.Op, FClip.get()) ? nullptr : FClip.get());
        switch (r.Op) {
        case TMetaOp::SelectPen:
            // Remembered so that FillPieces can bring the pen back after filling without one.
            FCurrentPen = *r.Pen;
            Pen(*r.Pen);
            break;
        case TMetaOp::SelectBrush:
            FCurrentBrush = *r.Brush;
            Brush(FCurrentBrush);
            break;
        case TMetaOp::SelectFont:
            Font(r.Font->LogFont);
            break;
        case TMetaOp::SetBkColor:
            Put(U_EMRSETBKCOLOR_set(Ref(r.Value)));
            break;
        case TMetaOp::SetBkMode:
            Put(U_EMRSETBKMODE_set(static_cast<uint32_t>(r.Value)));
            break;
        case TMetaOp::SetTextColor:
            Put(U_EMRSETTEXTCOLOR_set(Ref(r.Value)));
            break;
        case TMetaOp::SetTextAlign:
            Put(U_EMRSETTEXTALIGN_set(static_cast<uint32_t>(r.Value)));
            break;
        case TMetaOp::SetROP2:
            Put(U_EMRSETROP2_set(static_cast<uint32_t>(r.Value)));
            break;
        case TMetaOp::SetPolyFillMode:
            Put(U_EMRSETPOLYFILLMODE_set(static_cast<uint32_t>(r.Value)));
            break;
        case TMetaOp::SetStretchBltMode:
            Put(U_EMRSETSTRETCHBLTMODE_set(static_cast<uint32_t>(r.Value)));
            break;
        case TMetaOp::SetCharExtra:
            FCharExtra = r.Value;
            break; // carried by the text's advances
        case TMetaOp::SetBrushOrg:
            Put(U_EMRSETBRUSHORGEX_set(point32_set(p0.X, p0.Y)));
            break;
        case TMetaOp::SelectClip:
            // Only noted here. UseClip writes it before the next record that needs it, so a clip
            // replaced before anything is drawn never reaches the output.
            FClip = r.Clip;
            // A region replaces a path that clips: it is written even where it matches the last region.
            if (FPathClips)
                FWrittenClipKnown = FPathClips = false;
            break;
        case TMetaOp::MoveTo:
            Put(U_EMRMOVETOEX_set(point32_set(p0.X, p0.Y)));
            break;
        case TMetaOp::LineTo:
            Put(U_EMRLINETO_set(point32_set(p0.X, p0.Y)));
            break;
        case TMetaOp::Polyline:
        case TMetaOp::PolylineTo:
        case TMetaOp::PolyPolyline:
        case TMetaOp::Polygon:
        case TMetaOp::PolyPolygon:
        case TMetaOp::PolyBezier:
        case TMetaOp::PolyBezierTo:
            Points(r.Op, r);
            break;
        case TMetaOp::Rectangle:
            Put(U_EMRRECTANGLE_set(box));
            break;
        case TMetaOp::RoundRect:
            Put(U_EMRROUNDRECT_set(box, sizel_set(p0.X, p0.Y)));
            break;
        case TMetaOp::Ellipse:
            Put(U_EMRELLIPSE_set(box));
            break;
        case TMetaOp::Arc:
            Put(U_EMRARC_set(box, point32_set(p0.X, p0.Y), point32_set(p1.X, p1.Y)));
            break;
        case TMetaOp::Pie:
            Put(U_EMRPIE_set(box, point32_set(p0.X, p0.Y), point32_set(p1.X, p1.Y)));
            break;
        case TMetaOp::Chord:
            Put(U_EMRCHORD_set(box, point32_set(p0.X, p0.Y), point32_set(p1.X, p1.Y)));
            break;
        case TMetaOp::SetPixel:
            Put(U_EMRSETPIXELV_set(point32_set(p0.X, p0.Y), Ref(r.Value)));
            break;
        case TMetaOp::PatBlt:
            // A block transfer without a bitmap: the brush combined with the pixels.
            {
                const std::vector<TRect> pieces =
                    Pieces(b, FillsInPieces(r.Op, FClip.get()) ? FClip.get() : nullptr);
                // Only a plain copy of a solid colour looks the same as a filled polygon. Other
                // raster operations and brushes stay block transfers, one for each piece.
                if (r.Value == PATCOPY && FCurrentBrush.Style == BS_SOLID) {
                    FillPieces(pieces);
                } else {
                    for (const TRect& piece : pieces)
                        BlockFill(piece, static_cast<uint32_t>(r.Value));
                }
                break;
            }
        case TMetaOp::Text:
            if (FInPath)
                TextOutline(r);
            else
                Text(r);
            break;
        case TMetaOp::StretchImage:
        case TMetaOp::TransparentImage:
        case TMetaOp::AlphaImage:
            Image(r);
            break;
        case TMetaOp::GradientFill:
            Gradient(r);
            break;
        case TMetaOp::SetArcDirection:
            Put(U_EMRSETARCDIRECTION_set(static_cast<uint32_t>(r.Value)));
            break;
        case TMetaOp::ArcTo:
            Put(U_EMRARCTO_set(box, point32_set(p0.X, p0.Y), point32_set(p1.X, p1.Y)));
            break;
        case TMetaOp::BeginPath:
            Put(U_EMRBEGINPATH_set());
            FInPath = true;
            break;
        case TMetaOp::EndPath:
            Put(U_EMRENDPATH_set());
            FInPath = false;
            break;
        case TMetaOp::AbortPath:
            Put(U_EMRABORTPATH_set());
            FInPath = false;
            break;
        case TMetaOp::CloseFigure:
            Put(U_EMRCLOSEFIGURE_set());
            break;
        case TMetaOp::StrokePath:
            // The extent of the path is not tracked, so the whole frame serves as its bounds.
            Put(U_EMRSTROKEPATH_set(FFrameBounds));
            break;
        case TMetaOp::FillPath:
            Put(U_EMRFILLPATH_set(FFrameBounds));
            break;
        case TMetaOp::StrokeAndFillPath:
            Put(U_EMRSTROKEANDFILLPATH_set(FFrameBounds));
            break;
        case TMetaOp::WidenPath:
            Put(U_EMRWIDENPATH_set());
            break;
        case TMetaOp::FlattenPath:
            Put(U_EMRFLATTENPATH_set());
            break;
        case TMetaOp::SelectClipPath:
            Put(U_EMRSELECTCLIPPATH_set(static_cast<uint32_t>(r.Value)));
            // The path is the clip now, until a region record replaces it.
            FClip.reset();
            // A null FWrittenClip marked as known matches the null FClip, so UseClip writes
            // nothing and the path stays in force. A region record written here would undo it.
            FWrittenClip = nullptr;
            FWrittenClipKnown = FPathClips = true;
            break;
        }
    }
    EMFTRACK track{};
    Put(U_EMREOF_set(0, nullptr, &track));

    // The header counts what follows it.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(FOut.data() + at, &v, 4); };
    // The header was the first record put, so its field offsets are also offsets into the output.
    // This has to follow the end record, which counts in both totals.
    put32(offsetof(U_EMRHEADER, nBytes), static_cast<uint32_t>(FOut.size()));
    put32(offsetof(U_EMRHEADER, nRecords), FRecords);
    // Includes slot 0: a metafile that used slots 1 and 2 announces 3. The field has 16 bits,
    // hence the cap.
    uint16_t handles = static_cast<uint16_t>(std::min<size_t>(FSlots.size(), 0xFFFF));
    std::memcpy(FOut.data() + offsetof(U_EMRHEADER, nHandles), &handles, 2);
    // FOut is a member, so without the move the whole output would be copied.
    return std::move(FOut);
}

} // namespace

// Makes a new writer for each call, so that object slots, clip and totals start from their
// defaults.
std::vector<uint8_t> WriteEmf(const TMetafileContent& content) {
    return TEmfWriter().Write(content);
}

} // namespace plat
