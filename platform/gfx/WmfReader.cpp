// Reads a Windows metafile (placeable or not) into a record list by replaying its records into a
// recording context whose mapping takes the file's window onto the frame. Every field is read through
// a bounds-checked reader; a file that lies about a size is refused.
#include <algorithm>
#include <cmath>

#include "platform/gfx/MetafileFormat.h"
#include "platform/gfx/MetafileRecorder.h"
#include "platform/gfx/PictureLimits.h"

namespace plat {

namespace {

using namespace metafile;

// What a saved state costs, counted in region rectangles, and how much the saved states may hold at once.
constexpr int64_t kSaveCost = 16;
// At 16 for a state without a clip region this allows 262144 states at once, and fewer when
// regions are complex.
constexpr int64_t kMaxSaveCost = int64_t(1) << 22;

// The first four bytes of a file that has the 22-byte placeable header in front of the metafile
// proper.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kMaxExtent = 65535;
constexpr size_t kMaxObjects = 65535;

// One slot of the file's object table. A used slot with all three handles empty stands for an
// object that is not drawn with, and selecting it changes nothing.
struct TObject {
    bool Used = false;
    HPEN Pen;
    HBRUSH Brush;
    HFONT Font;
};

// Replays one file, once: the window, object table and budgets build up during Read and are not
// reset. The data is borrowed and must outlive the reader.
class TWmfReader {
public:
    TWmfReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    TMetafileContent Read();

private:
    void Record(uint16_t function, const TRecordReader& r);
    void SaveDC();
    void ApplyMapping();
    void Create(TObject object);
    void Blit(uint16_t function, const TRecordReader& r);
    TMetaImage Bitmap(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize);
    // Parameters are 16-bit words, most of them stored last first.
    static int W(const TRecordReader& r, size_t index) { return r.I16(6 + index * 2); }

    const uint8_t* FData;
    size_t FSize;
    // Created in Read once the frame size is known; the methods that replay records rely on it
    // being there.
    std::unique_ptr<TMetafileRecorder> FRec;
    int FWidth = 0, FHeight = 0;
    // Kept as fractions so that scaling does not lose precision from record to record: an extent
    // of 100 scaled by 1/3 and then by 3/1 comes back to 100, where whole numbers would give 99.
    double FOrgX = 0, FOrgY = 0, FExtX = 1, FExtY = 1;
    std::vector<std::pair<TPoint, TPoint>> FWindowStack; // origin and extent per saved state
    // The position in this vector is the object's number in the file, so slots are emptied and
    // reused but not moved or removed.
    std::vector<TObject> FObjects;
    int64_t FBitmapPixels = 0;       // of every bitmap decoded so far
    std::vector<int64_t> FSaveCosts; // per saved state
    int64_t FSaveCost = 0;           // of the states saved now
};

// Must follow every change of the window origin or extent, since the recorder knows just what was
// last handed to it.
void TWmfReader::ApplyMapping() {
    auto whole = [](double v) {
        // Clamped first, because repeated scaling can push an extent far beyond the range of an
        // int.
        long n = std::lround(std::clamp(v, -1e9, 1e9));
        return static_cast<int>(n);
    };
    // An extent that rounds to 0 becomes 1, since the mapping divides by it.
    auto extent = [&](double v) { return whole(v) != 0 ? whole(v) : 1; };
    // The window (origin and extent in the file's units) fills the frame.
    FRec->SetMapMode(MM_ANISOTROPIC);
    // With a window extent of 2000 over a frame 200 wide, a point 1000 units right of the origin
    // lands at 100. A negative extent mirrors the picture.
    FRec->SetWindowExtEx(extent(FExtX), extent(FExtY));
    FRec->SetViewportExtEx(FWidth, FHeight);
    FRec->SetWindowOrgEx(whole(FOrgX), whole(FOrgY));
    FRec->SetViewportOrgEx(0, 0);
}

// Takes the lowest free slot, the rule by which a metafile numbers its objects. Every creation
// record has to come through here, or later selections would pick the wrong object.
void TWmfReader::Create(TObject object) {
    object.Used = true;
    for (TObject& slot : FObjects)
        if (!slot.Used) {
            slot = std::move(object);
            return;
        }
    if (FObjects.size() >= kMaxObjects)
        Invalid("too many objects");
    FObjects.push_back(std::move(object));
}

TMetaImage TWmfReader::Bitmap(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize) {
    TMetaImage image = DibToImage(info, infoSize, bits, bitsSize);
    // A compressed bitmap of a few bytes may stand for a large picture, and records may repeat it:
    // all of them together get the budget of one picture.
    FBitmapPixels += int64_t(image.Width) * image.Height;
    // The sum counts repeats too: a bitmap of 1000 by 1000 used twice costs 2000000 pixels.
    if (FBitmapPixels > kMaxPicturePixels)
        Invalid("the bitmaps are too large");
    return image;
}

// The function's high byte tells the record's length without a bitmap: 0x0940 gives (9 + 3) * 2,
// so a record of exactly 24 bytes has none.
void TWmfReader::Blit(uint16_t function, const TRecordReader& r) {
    // Without a bitmap the record is a pattern operation with one reserved word more.
    const bool noBitmap = r.Size() == (size_t((function >> 8) + 3) * 2);
    // The raster operation takes parameter words 0 and 1, so the coordinates start at word 2 or
    // later.
    uint32_t rop = r.U32(6);
    int xd, yd, wd, hd, xs = 0, ys = 0, ws, hs;
    size_t dib;
    switch (function) {
    case 0x0940: // DIBBITBLT
        // Without a bitmap the reserved word sits at index 4 and moves the destination fields up
        // by one: the x position is word 8 instead of 7.
        ys = W(r, 2), xs = W(r, 3);
        hd = W(r, noBitmap ? 5 : 4), wd = W(r, noBitmap ? 6 : 5), yd = W(r, noBitmap ? 7 : 6),
        xd = W(r, noBitmap ? 8 : 7);
        ws = wd, hs = hd;
        // The bitmap follows eight parameter words, at byte 22.
        dib = 6 + 8 * 2;
        break;
    case 0x0B41: // DIBSTRETCHBLT
        hs = W(r, 2), ws = W(r, 3), ys = W(r, 4), xs = W(r, 5);
        hd = W(r, noBitmap ? 7 : 6), wd = W(r, noBitmap ? 8 : 7), yd = W(r, noBitmap ? 9 : 8),
        xd = W(r, noBitmap ? 10 : 9);
        dib = 6 + 10 * 2;
        break;
    case 0x0F43: // STRETCHDIB
        // Word 2 is not a coordinate here, so the fields start at word 3.
        hs = W(r, 3), ws = W(r, 4), ys = W(r, 5), xs = W(r, 6);
        hd = W(r, 7), wd = W(r, 8), yd = W(r, 9), xd = W(r, 10);
        dib = 6 + 11 * 2;
        break;
    default: // SETDIBTODEV
        // This record holds no raster operation; what was read above as one is other data and is
        // replaced by a plain copy.
        rop = SRCCOPY;
        hs = hd = W(r, 5), ws = wd = W(r, 6), ys = W(r, 3), xs = W(r, 4);
        yd = W(r, 7), xd = W(r, 8);
        dib = 6 + 9 * 2;
        break;
    }
    // The other two kinds have no form without a bitmap, so their length alone does not make them
    // pattern operations.
    if (noBitmap && function != 0x0F43 && function != 0x0D33) {
        FRec->PatBlt(xd, yd, wd, hd, rop);
        return;
    }
    // Must come before the subtraction below, which would wrap round for a record shorter than its
    // fixed part.
    r.Need(dib, 4);
    TRecordReader d(r.Data() + dib, r.Size() - dib);
    uint32_t headerSize = d.U32(0);
    size_t infoSize;
    // The old 12-byte header has its bit count at another offset and three bytes per colour: 8
    // bits give 12 + 256 * 3 = 780 bytes before the pixels.
    if (headerSize == 12) {
        uint16_t bits = d.U16(10);
        infoSize = 12 + (bits <= 8 ? (size_t(1) << bits) * 3 : 0);
    } else {
        uint16_t bits = d.U16(14);
        uint32_t compression = d.U32(16), used = d.U32(32);
        // A count of zero means the full table for up to 8 bits and no table above that. With a
        // 40-byte header, 8 bits and a zero count, the pixels start at 40 + 256 * 4 = 1064.
        size_t colors = used ? used : bits <= 8 ? (size_t(1) << bits) : 0;
        if (colors > 256)
            Invalid("a bitmap has too many colours");
        // Compression 3 puts three 4-byte colour masks behind a 40-byte header; longer headers
        // hold them inside, so nothing is added for those.
        infoSize = headerSize + colors * 4 + (compression == 3 && headerSize == 40 ? 12 : 0);
    }
    // Makes sure the size left for the pixels, computed next, cannot go below zero.
    d.Need(0, infoSize);
    TMetaImage img = Bitmap(d.Data(), infoSize, d.Data() + infoSize, d.Size() - infoSize);
    TImageSurface pixels(img.Width, img.Height);
    // The surface keeps its rows packed, so the whole image can be copied in one run.
    std::copy(img.Pixels.begin(), img.Pixels.end(), pixels.Pixels());
    TDeviceContext source(&pixels);
    FRec->StretchBlt(xd, yd, wd, hd, &source, xs, ys, ws, hs, rop);
}

// The cost list, the window stack and the recorder's own states grow together, one entry each;
// RESTOREDC depends on them staying level.
void TWmfReader::SaveDC() {
    // Each saved state holds a copy of the clip region: a complex region saved over and over without
    // being restored would grow memory by its size every time.
    TRegion clip;
    // A state without a clip region costs 16, one with a region of 100 rectangles 116.
    FSaveCosts.push_back(kSaveCost +
                         (FRec->GetClipRgn(clip) ? static_cast<int64_t>(clip.Rects().size()) : 0));
    FSaveCost += FSaveCosts.back();
    if (FSaveCost > kMaxSaveCost)
        Invalid("too many saved states");
    FWindowStack.push_back({TPoint(static_cast<int>(FOrgX), static_cast<int>(FOrgY)),
                            TPoint(static_cast<int>(FExtX), static_cast<int>(FExtY))});
    FRec->SaveDC();
}

// W(r, 0) is the word at byte 6, behind the 4-byte size and the 2-byte function. As parameters are
// stored last first, y usually comes before x and a rectangle reads bottom, right, top, left.
void TWmfReader::Record(uint16_t function, const TRecordReader& r) {
    switch (function) {
    case 0x0201:
        // The top byte is masked off so that just the three colour bytes reach the context.
        FRec->SetBkColor(static_cast<TColor>(r.U32(6) & 0x00FFFFFF));
        break;
    case 0x0102:
        FRec->SetBkMode(W(r, 0));
        break;
    case 0x0104:
        FRec->SetROP2(W(r, 0));
        break;
    case 0x0106:
        FRec->SetPolyFillMode(W(r, 0));
        break;
    case 0x0107:
        FRec->SetStretchBltMode(W(r, 0));
        break;
    case 0x0108:
        FRec->SetTextCharacterExtra(W(r, 0));
        break;
    case 0x0209:
        FRec->SetTextColor(static_cast<TColor>(r.U32(6) & 0x00FFFFFF));
        break;
    case 0x012E:
        FRec->SetTextAlign(r.U16(6));
        break;
    case 0x020B: // SETWINDOWORG
        FOrgY = W(r, 0), FOrgX = W(r, 1);
        ApplyMapping();
        break;
    case 0x020C: // SETWINDOWEXT
        // A zero extent could not be mapped, so the record is ignored and the former window stays.
        if (W(r, 0) != 0 && W(r, 1) != 0) {
            FExtY = W(r, 0), FExtX = W(r, 1);
            ApplyMapping();
        }
        break;
    case 0x020F: // OFFSETWINDOWORG
        FOrgY += W(r, 0), FOrgX += W(r, 1);
        ApplyMapping();
        break;
    case 0x0410: { // SCALEWINDOWEXT
        int yd = W(r, 0), yn = W(r, 1), xd = W(r, 2), xn = W(r, 3);
        // Any zero, in a divisor or a multiplier, leaves the extent alone. Otherwise an extent of
        // 1000 with yn 1 and yd 2 becomes 500.
        if (yd && yn && xd && xn) {
            FExtY = FExtY * yn / yd;
            FExtX = FExtX * xn / xd;
            ApplyMapping();
        }
        break;
    }
    case 0x0213:
        FRec->LineTo(W(r, 1), W(r, 0));
        break;
    case 0x0214:
        FRec->MoveToEx(W(r, 1), W(r, 0));
        break;
    case 0x0415:
        FRec->ExcludeClipRect(W(r, 3), W(r, 2), W(r, 1), W(r, 0));
        break;
    case 0x0416:
        FRec->IntersectClipRect(W(r, 3), W(r, 2), W(r, 1), W(r, 0));
        break;
    case 0x0220:
        FRec->OffsetClipRgn(W(r, 1), W(r, 0));
        break;
    case 0x0817:
        FRec->Arc(W(r, 7), W(r, 6), W(r, 5), W(r, 4), W(r, 3), W(r, 2), W(r, 1), W(r, 0));
        break;
    case 0x081A:
        FRec->Pie(W(r, 7), W(r, 6), W(r, 5), W(r, 4), W(r, 3), W(r, 2), W(r, 1), W(r, 0));
        break;
    case 0x0830:
        FRec->Chord(W(r, 7), W(r, 6), W(r, 5), W(r, 4), W(r, 3), W(r, 2), W(r, 1), W(r, 0));
        break;
    case 0x0418:
        FRec->Ellipse(W(r, 3), W(r, 2), W(r, 1), W(r, 0));
        break;
    case 0x041B:
        FRec->Rectangle(W(r, 3), W(r, 2), W(r, 1), W(r, 0));
        break;
    case 0x061C:
        FRec->RoundRect(W(r, 5), W(r, 4), W(r, 3), W(r, 2), W(r, 1), W(r, 0));
        break;
    case 0x061D:
        FRec->PatBlt(W(r, 5), W(r, 4), W(r, 3), W(r, 2), r.U32(6));
        break;
    case 0x041F:
        FRec->SetPixel(W(r, 3), W(r, 2), static_cast<TColor>(r.U32(6) & 0x00FFFFFF));
        break;
    case 0x001E: // SAVEDC
        SaveDC();
        break;
    case 0x0127: { // RESTOREDC
        int level = W(r, 0);
        int n = static_cast<int>(FWindowStack.size());
        // Negative levels count back from the newest state, positive ones from the oldest: with
        // three states saved, -1 means the third and 1 the first. Level 0 and levels out of range
        // are ignored.
        int target = level < 0 ? n + level + 1 : level;
        if (target < 1 || target > n)
            break;
        // Copied out before the stack shrinks, because the restored state itself is removed as
        // well: restoring 2 of 3 leaves one.
        auto [org, ext] = FWindowStack[target - 1];
        FWindowStack.resize(target - 1);
        // Gives the cost of the dropped states back to the budget, so a file may save and restore
        // any number of times.
        while (FSaveCosts.size() > FWindowStack.size()) {
            FSaveCost -= FSaveCosts.back();
            FSaveCosts.pop_back();
        }
        // Gets the level as the file states it; it means the same state there because each saved
        // state was also saved in the recorder.
        FRec->RestoreDC(level);
        FOrgX = org.X, FOrgY = org.Y, FExtX = ext.X, FExtY = ext.Y;
        ApplyMapping();
        break;
    }
    case 0x0324:   // POLYGON
    case 0x0325: { // POLYLINE
        // Count checks that this many 4-byte points lie within the record, before memory is
        // allocated for them.
        size_t n = r.Count(8, r.U16(6), 4);
        std::vector<TPoint> pts(n);
        for (size_t i = 0; i < n; ++i)
            pts[i] = TPoint(r.I16(8 + i * 4), r.I16(10 + i * 4));
        if (function == 0x0324)
            FRec->Polygon(pts.data(), static_cast<int>(n));
        else
            FRec->Polyline(pts.data(), static_cast<int>(n));
        break;
    }
    case 0x0538: { // POLYPOLYGON
        size_t polys = r.Count(8, r.U16(6), 2);
        std::vector<int> counts(polys);
        size_t total = 0;
        for (size_t i = 0; i < polys; ++i)
            total += counts[i] = r.U16(8 + i * 2);
        const size_t at = 8 + polys * 2;
        // The sum of all polygon sizes is checked before the points are allocated, as many small
        // counts can add up to a large one.
        r.Count(at, total, 4);
        std::vector<TPoint> pts(total);
        for (size_t i = 0; i < total; ++i)
            pts[i] = TPoint(r.I16(at + i * 4), r.I16(at + i * 4 + 2));
        FRec->PolyPolygon(pts.data(), counts.data(), static_cast<int>(polys));
        break;
    }
    case 0x0521: { // TEXTOUT
        size_t len = r.Count(8, r.U16(6), 1);
        // The string is padded to an even length and the position follows it, y first: with 5
        // characters y is at byte 14 and x at 16.
        size_t after = 8 + ((len + 1) & ~size_t(1));
        std::string text = AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(r.Data() + 8), len));
        FRec->TextOut(r.I16(after + 2), r.I16(after), text);
        break;
    }
    case 0x0A32: { // EXTTEXTOUT
        int y = W(r, 0), x = W(r, 1);
        uint16_t len = r.U16(10), options = r.U16(12);
        size_t at = 14;
        TRect rect;
        bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        // The rectangle is in the record just when one of these flags is set, and in plain order
        // from left to bottom. The text then starts at byte 22 instead of 14.
        if (hasRect) {
            rect = TRect(r.I16(14), r.I16(16), r.I16(18), r.I16(20));
            at += 8;
        }
        size_t n = r.Count(at, len, 1);
        std::string text = AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(r.Data() + at), n));
        FRec->ExtTextOut(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rect : nullptr, text);
        break;
    }
    case 0x012D: { // SELECTOBJECT
        uint16_t index = r.U16(6);
        // A number outside the table or of a deleted object leaves the current selection as it is.
        if (index >= FObjects.size() || !FObjects[index].Used)
            break;
        const TObject& o = FObjects[index];
        if (o.Pen)
            FRec->SelectPen(o.Pen);
        if (o.Brush)
            FRec->SelectBrush(o.Brush);
        if (o.Font)
            FRec->SelectFont(o.Font);
        break;
    }
    case 0x01F0: { // DELETEOBJECT
        uint16_t index = r.U16(6);
        // The slot stays in the table, so the numbers of the other objects hold, and it is free
        // for the next object created.
        if (index < FObjects.size())
            FObjects[index] = TObject();
        break;
    }
    case 0x02FA: { // CREATEPENINDIRECT
        uint16_t style = r.U16(6);
        int width = r.I16(8);
        TColor color = static_cast<TColor>(r.U32(12) & 0x00FFFFFF);
        TObject o;
        // Widths above 1 make a geometric pen; 0, 1 and negative widths go to CreatePen as they
        // are.
        o.Pen = width > 1 ? ExtCreatePen(PS_GEOMETRIC | style, width, TLogBrush{BS_SOLID, color, 0})
                          : CreatePen(style, width, color);
        Create(std::move(o));
        break;
    }
    case 0x02FC: { // CREATEBRUSHINDIRECT
        TLogBrush lb{r.U16(6), static_cast<TColor>(r.U32(8) & 0x00FFFFFF), r.U16(12)};
        // Null and hatched brushes keep their style, and every other one is drawn solid in its
        // colour.
        if (lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        TObject o;
        o.Brush = CreateBrushIndirect(lb);
        Create(std::move(o));
        break;
    }
    case 0x0142: { // DIBCREATEPATTERNBRUSH
        TObject o;
        uint16_t style = r.U16(6);
        if (style == BS_PATTERN) {
            o.Brush = CreateSolidBrush(clGray); // an old device bitmap: grey is the nearest we can do
        } else {
            // The minimum keeps the size at 0 for a record shorter than 10 bytes, where the
            // subtraction would wrap round; the next read then fails its bounds check.
            TRecordReader d(r.Data() + 10, r.Size() - std::min<size_t>(10, r.Size()));
            uint32_t headerSize = d.U32(0);
            uint16_t bits = d.U16(headerSize == 12 ? 10 : 14);
            size_t colors = bits <= 8 ? (size_t(1) << bits) : 0;
            // A count in the header replaces the one from the bit depth, limited to 256 here,
            // where Blit refuses larger ones.
            if (headerSize != 12 && d.U32(32))
                colors = std::min<size_t>(d.U32(32), 256);
            size_t infoSize = headerSize + colors * (headerSize == 12 ? 3 : 4);
            d.Need(0, infoSize);
            TMetaImage tile = Bitmap(d.Data(), infoSize, d.Data() + infoSize, d.Size() - infoSize);
            auto brush = std::make_shared<TGdiBrush>();
            brush->Style = BS_PATTERN;
            brush->Pattern = ImageToPattern(tile, false);
            o.Brush = brush;
        }
        Create(std::move(o));
        break;
    }
    case 0x02FB: { // CREATEFONTINDIRECT
        TLogFont lf;
        lf.Height = r.I16(6);
        lf.Width = r.I16(8);
        lf.Escapement = r.I16(10);
        lf.Orientation = r.I16(12);
        lf.Weight = r.I16(14);
        lf.Italic = r.U8(16) != 0;
        lf.Underline = r.U8(17) != 0;
        lf.StrikeOut = r.U8(18) != 0;
        lf.CharSet = r.U8(19);
        lf.OutPrecision = r.U8(20);
        lf.ClipPrecision = r.U8(21);
        lf.Quality = r.U8(22);
        lf.PitchAndFamily = r.U8(23);
        std::string face;
        // The name ends at a zero byte, after 32 bytes or at the end of the record, whichever
        // comes first, so a record cut short behind its name is accepted.
        for (size_t i = 24; i < 24 + 32 && r.Has(i, 1) && r.U8(i); ++i)
            face += static_cast<char>(r.U8(i));
        lf.FaceName = AnsiToUtf8(face);
        TObject o;
        auto font = std::make_shared<TGdiFont>();
        font->LogFont = lf;
        o.Font = font;
        Create(std::move(o));
        break;
    }
    case 0x00F7: // CREATEPALETTE
    case 0x01F9: // CREATEPATTERNBRUSH
    case 0x06FF: // CREATEREGION
        // Objects we do not draw with still take their place in the table.
        Create(TObject());
        break;
    case 0x0940:
    case 0x0B41:
    case 0x0F43:
    case 0x0D33:
        Blit(function, r);
        break;
    // Functions not listed are passed over, and the replay goes on with the next record.
    default:
        break;
    }
}

TMetafileContent TWmfReader::Read() {
    TRecordReader file(FData, FSize);
    size_t at = 0;
    bool placeable = FSize >= 22 && file.U32(0) == kPlaceableKey;
    double left = 0, top = 0, right = 0, bottom = 0;
    if (placeable) {
        left = file.I16(6), top = file.I16(8), right = file.I16(10), bottom = file.I16(12);
        int inch = file.U16(14);
        if (inch == 0)
            Invalid("the placeable header has no resolution");
        // Converts from the file's units to pixels at 96 per inch: 2880 units at 1440 per inch
        // make 192. The absolute value allows for mirrored rectangles.
        double w = std::abs(right - left) * 96 / inch, h = std::abs(bottom - top) * 96 / inch;
        // Anything below half a pixel would round to an empty frame.
        if (w < 0.5 || h < 0.5 || w > kMaxExtent || h > kMaxExtent)
            Invalid("the placeable header has no usable size");
        FWidth = std::max(1, static_cast<int>(std::lround(w)));
        FHeight = std::max(1, static_cast<int>(std::lround(h)));
        at = 22;
    }
    if (FSize - at < 18)
        Invalid("not a Windows metafile");
    TRecordReader head(FData + at, FSize - at);
    uint16_t type = head.U16(0), headerWords = head.U16(2), version = head.U16(4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        Invalid("not a Windows metafile");
    // Counted in 16-bit words; 64 bits keep the doubling from overflowing.
    uint64_t words = head.U32(6);
    if (words * 2 > FSize - at)
        Invalid("the file is shorter than its header says");
    // A count smaller than the 9-word header itself, such as 0, is taken as not filled in, and the
    // records then run to the end of the data.
    const size_t end = at + (words >= 9 ? static_cast<size_t>(words * 2) : FSize - at);
    // Starts with as many free slots as the header announces; Create adds more if the file needs
    // them.
    FObjects.resize(std::min<size_t>(head.U16(10), kMaxObjects));

    if (!placeable) {
        // Without the placeable header the window extent is the size, in pixels.
        for (size_t p = at + 18; p + 10 <= end;) {
            TRecordReader rr(FData + p, end - p);
            uint64_t size = uint64_t(rr.U32(0)) * 2;
            // A bad record just ends this search. The replay below is what refuses it.
            if (size < 6 || size > end - p)
                break;
            if (rr.U16(4) == 0x020C && size >= 10) {
                // Only the size is taken here; the record is replayed later with its signs, which
                // decide the direction of the axes.
                FHeight = std::abs(rr.I16(6));
                FWidth = std::abs(rr.I16(8));
                break;
            }
            p += size;
        }
        if (FWidth <= 0 || FHeight <= 0)
            Invalid("the picture has no size");
        right = FWidth, bottom = FHeight;
    }
    FOrgX = left, FOrgY = top;
    // The sign is kept, so a rectangle whose right lies left of its left edge is shown mirrored,
    // though the frame size is positive.
    FExtX = right - left, FExtY = bottom - top;
    FRec = std::make_unique<TMetafileRecorder>(FWidth, FHeight);
    ApplyMapping();

    at += 18;
    while (at < end) {
        if (end - at < 6)
            Invalid("a record is cut off at the end");
        TRecordReader rr(FData + at, end - at);
        uint64_t size = uint64_t(rr.U32(0)) * 2;
        // The lower bound also keeps the loop moving, since a size of 0 would read the same record
        // forever.
        if (size < 6 || size > end - at)
            Invalid("a record runs past the end of the file");
        // Function 0 marks the end, and what follows it is ignored. A file without this record
        // ends where its data does.
        uint16_t function = rr.U16(4);
        if (function == 0)
            break;
        // The reader covers this record alone, so a field that is missing fails the bounds check
        // instead of being read from the next record.
        Record(function, TRecordReader(FData + at, static_cast<size_t>(size)));
        at += static_cast<size_t>(size);
    }

    TMetafileContent content;
    content.Width = FWidth;
    content.Height = FHeight;
    content.Records = FRec->TakeRecords();
    return content;
}

} // namespace

TMetafileContent ReadWmf(const uint8_t* data, size_t size) {
    if (!data || size < 18)
        Invalid("not a Windows metafile");
    return TWmfReader(data, size).Read();
}

} // namespace plat
