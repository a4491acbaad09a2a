// Reads an enhanced metafile into a record list by replaying its records into a recording context.
// The file's own mapping (map mode, window and viewport, the scale and offset of a world transform)
// is folded into one mapping of the recorder, so what comes out is in frame pixels like a recording.
// Every offset and count is checked against its record before it is used.
#include <uemf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/gfx/MetafileFormat.h"
#include "platform/gfx/MetafileRecorder.h"
#include "platform/gfx/PictureLimits.h"

namespace plat {

namespace {

using namespace metafile;

// What a saved state costs, counted in region rectangles, and how much the saved states may hold at once.
constexpr int64_t kSaveCost = 16;
// Room for 262,144 nested saves without a clip, fewer when the clip regions are complex.
constexpr int64_t kMaxSaveCost = int64_t(1) << 22;

// In frame pixels along one axis; it also bounds the rows a clip region can cover.
constexpr int kMaxExtent = 65535;     // frames larger than this are taken as lies
// A span is one row of one rectangle, so a rectangle 1000 rows high uses 1000 of them.
constexpr size_t kMaxSpans = 1 << 22; // bounds the work a hostile clip region may ask for
// All regions of a file together: a record of a few bytes can name a region over every row around the
// frame, and repeating the record must not repeat that work without end.
constexpr size_t kMaxFileSpans = 1 << 23;

// One slot of the file's handle table. The records that create objects set one member and leave
// the others null; a slot with all three null is unused or deleted.
struct TObject {
    HPEN Pen;
    HBRUSH Brush;
    HFONT Font;
};

// Serves for one file. Read checks the header, works out the frame size and the step from
// reference device to frame pixels, makes the recorder, and then hands each record to Record. The
// helpers draw through FRec, which is null until Read has made it, so nothing but Read may be the
// entry point.
class TEmfReader {
public:
    TEmfReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    TMetafileContent Read();

private:
    // The mapping as the file states it, in doubles so that repeated scaling does not round. It is
    // saved and restored as a whole, and reaches the recorder only through ApplyMapping.
    struct TMapping {
        int Mode = MM_TEXT;
        double WOrgX = 0, WOrgY = 0, WExtX = 1, WExtY = 1;
        double VOrgX = 0, VOrgY = 0, VExtX = 1, VExtY = 1;
        double M11 = 1, M22 = 1, Dx = 0, Dy = 0; // world transform, scale and offset only
    };

    // Offsets count from the start of the record, whose type and size take the first 8 bytes, so
    // the first parameter is at 8.
    void Record(uint32_t type, const TRecordReader& r);
    void SaveDC();
    void ApplyMapping();
    // Coordinates from the file are kept where an origin plus an extent still fits an int: a damaged
    // file's 0x4B4B4B4B would otherwise overflow the first sum that places a rectangle.
    static int Coord(int32_t v) { return std::clamp<int32_t>(v, -kCoordLimit, kCoordLimit); }
    TPoint Pt(const TRecordReader& r, size_t at) const {
        return TPoint(Coord(r.I32(at)), Coord(r.I32(at + 4)));
    }
    TRect Box(const TRecordReader& r, size_t at) const {
        return TRect(Coord(r.I32(at)), Coord(r.I32(at + 4)), Coord(r.I32(at + 8)), Coord(r.I32(at + 12)));
    }
    // About 268 million. The sum of two such values is at most 2^29, well inside an int.
    static constexpr int32_t kCoordLimit = 1 << 28;
    std::vector<TPoint> Points(const TRecordReader& r, size_t at, uint32_t count, bool small) const;
    TRegion Region(const TRecordReader& r, size_t at, size_t size);
    TMetaImage Bitmap(const TRecordReader& r, size_t offBmi, size_t cbBmi, size_t offBits, size_t cbBits);
    void Store(uint32_t index, TObject object);
    void Select(uint32_t index);
    void Delete(uint32_t index);
    void Poly(uint32_t type, const TRecordReader& r);
    void Blit(uint32_t type, const TRecordReader& r);
    void Text(uint32_t type, const TRecordReader& r);

    // Borrowed, not copied: the buffer must outlive the reader.
    const uint8_t* FData;
    size_t FSize;
    std::unique_ptr<TMetafileRecorder> FRec;
    int FWidth = 0, FHeight = 0;
    double FDevPerMmX = 96 / 25.4, FDevPerMmY = 96 / 25.4; // reference device pixels per millimetre
    // A reference position v becomes frame pixel (v - FDevOrg) * FK. Read sets these once, before
    // the first ApplyMapping.
    double FDevOrgX = 0, FDevOrgY = 0, FKx = 1, FKy = 1;   // reference device to frame pixels
    TMapping FMap;
    // Keeps the same height as FSaveCosts and moves together with the recorder's own saved states.
    std::vector<TMapping> FMapStack;
    // Indexed by the file's handle numbers. Store never fills slot 0.
    std::vector<TObject> FObjects;
    int64_t FBitmapPixels = 0;       // of every bitmap decoded so far
    std::vector<int64_t> FSaveCosts; // per saved state
    int64_t FSaveCost = 0;           // of the states saved now
    size_t FSpans = 0;               // of every region read so far
};

// Rebuilds the recorder's mapping from FMap, and has to follow each change to it. Restoring a
// state is the exception, as the recorder then brings back the mapping it saved itself.
void TEmfReader::ApplyMapping() {
    const TMapping& m = FMap;
    double sx = 1, sy = 1;
    switch (m.Mode) {
    case 2:
        // In the metric modes y grows upwards, hence the negative sy. At 96 per inch a tenth of a
        // millimetre is about 0.378 pixels, so y = 100 lands 37.8 pixels above the origin.
        sx = FDevPerMmX * 0.1, sy = -FDevPerMmY * 0.1;
        break; // tenths of a millimetre
    case 3:
        sx = FDevPerMmX * 0.01, sy = -FDevPerMmY * 0.01;
        break; // hundredths of a millimetre
    case 4:
        sx = FDevPerMmX * 0.254, sy = -FDevPerMmY * 0.254;
        break; // hundredths of an inch
    case 5:
        sx = FDevPerMmX * 0.0254, sy = -FDevPerMmY * 0.0254;
        break; // thousandths of an inch
    case 6:
        sx = FDevPerMmX * 25.4 / 1440, sy = -FDevPerMmY * 25.4 / 1440;
        break; // twips
    case 7:
    case 8:
        // Signs are kept, so a negative extent flips its axis. Records that set a zero extent are
        // ignored before they get here, as the window extents are divisors.
        sx = m.VExtX / m.WExtX;
        sy = m.VExtY / m.WExtY;
        if (m.Mode == 7) {
            // Isotropic: the smaller scale serves both axes.
            double s = std::min(std::abs(sx), std::abs(sy));
            // Only the size is shared; each axis keeps its direction. Scales of 2 and -3 become 2
            // and -2.
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    default:
        break;
    }
    // frame = ((x * M11 + Dx - WOrg) * s + VOrg - DevOrg) * k
    const double ax = m.M11 * sx * FKx, ay = m.M22 * sy * FKy;
    // The formula above with x = 0: the part of the mapping that does not depend on the
    // coordinate.
    const double bx = ((m.Dx - m.WOrgX) * sx + m.VOrgX - FDevOrgX) * FKx;
    const double by = ((m.Dy - m.WOrgY) * sy + m.VOrgY - FDevOrgY) * FKy;
    auto ext = [](double a) {
        // Logical extent chosen so the integer viewport extent keeps the scale's precision.
        double w = 65536;
        // A small scale gets a larger window extent: 0.01 * 65536 is only 655, so w becomes 409600
        // and v 4096.
        if (std::abs(a) > 0 && std::abs(a) * w < 4096)
            w = std::min(1073741824.0, std::round(4096 / std::abs(a)));
        // A large scale gets a smaller one so that v fits an int: for 100000, w becomes 10737 and
        // v 1073700000.
        if (std::abs(a) * w > 1073741824.0)
            w = std::max(1.0, std::round(1073741824.0 / std::abs(a)));
        long v = std::lround(a * w);
        // A viewport extent of 0 would flatten everything onto one line; one unit keeps the axis
        // and its direction.
        if (v == 0)
            v = a < 0 ? -1 : 1;
        return std::pair<int, int>(static_cast<int>(w), static_cast<int>(v));
    };
    auto [wx, vx] = ext(ax);
    auto [wy, vy] = ext(ay);
    // The mode comes first because, as in GDI, extents count only in the scalable modes. The
    // window origin stays at 0 and the whole offset goes into the viewport origin, rounded to a
    // frame pixel.
    FRec->SetMapMode(MM_ANISOTROPIC);
    FRec->SetWindowOrgEx(0, 0);
    FRec->SetWindowExtEx(wx, wy);
    FRec->SetViewportExtEx(vx, vy);
    // The clamp keeps the rounded value inside an int, whatever origins and offsets the file
    // gives.
    FRec->SetViewportOrgEx(static_cast<int>(std::lround(std::clamp(bx, -1e9, 1e9))),
                           static_cast<int>(std::lround(std::clamp(by, -1e9, 1e9))));
}

// Reads points of two 16-bit or two 32-bit numbers. Count checks them against the record before
// the vector is sized, so a huge count in a short record allocates nothing. The 16-bit values need
// no Coord, as they cannot come near its limit.
std::vector<TPoint> TEmfReader::Points(const TRecordReader& r, size_t at, uint32_t count, bool small) const {
    const size_t item = small ? 4 : 8;
    size_t n = r.Count(at, count, item);
    std::vector<TPoint> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = small ? TPoint(r.I16(at + i * 4), r.I16(at + i * 4 + 2))
                       : TPoint(Coord(r.I32(at + i * 8)), Coord(r.I32(at + i * 8 + 4)));
    return out;
}

// Region data in reference-device pixels, as frame pixels, cut to a margin around the frame.
TRegion TEmfReader::Region(const TRecordReader& r, size_t at, size_t size) {
    // The sub-reader sees no more than the region's own bytes, and no more than the record still
    // holds after at. Offsets below are relative to the region header.
    TRecordReader rd(r.Data() + at, std::min(size, r.Size() - std::min(at, r.Size())));
    const uint32_t headerSize = rd.U32(0);
    const uint32_t n = rd.U32(8);
    // The rectangles follow the header. A stated size below 32, the size of the fixed header, is
    // raised to it, so that header fields are not read as rectangles.
    const size_t first = std::max<size_t>(headerSize, 32);
    // Called only for its check that n rectangles of 16 bytes fit; the loop relies on it.
    rd.Count(first, n, 16);
    // One frame size of margin on each side: for a frame of 800 by 600 this runs from -800, -600
    // to 1600, 1200. However large the file's rectangle is, its rows are limited to three frame
    // heights.
    const TRect limit(-FWidth, -FHeight, 2 * FWidth, 2 * FHeight);
    std::vector<TRegion::TSpan> spans;
    for (uint32_t i = 0; i < n; ++i) {
        size_t o = first + size_t(i) * 16;
        auto fx = [&](int32_t v) { return static_cast<int>(std::lround((v - FDevOrgX) * FKx)); };
        auto fy = [&](int32_t v) { return static_cast<int>(std::lround((v - FDevOrgY) * FKy)); };
        TRect q(fx(rd.I32(o)), fy(rd.I32(o + 4)), fx(rd.I32(o + 8)), fy(rd.I32(o + 12)));
        TRect c;
        // A rectangle outside the margin adds no spans and counts towards neither limit.
        if (!IntersectRect(c, q, limit))
            continue;
        // Checked before the rows are added. With the largest frame, a rectangle over the full
        // margin has 196,605 rows, so 21 of them fit in one region and the next is refused.
        if (spans.size() + c.Height() > kMaxSpans)
            Invalid("a clip region is too complex");
        // Only ever grows: dropping or replacing a region gives nothing back to the file's budget.
        FSpans += static_cast<size_t>(c.Height());
        if (FSpans > kMaxFileSpans)
            Invalid("the regions are too complex");
        for (int y = c.Top; y < c.Bottom; ++y)
            spans.push_back({y, c.Left, c.Right});
    }
    return TRegion::FromSpans(std::move(spans));
}

// Both byte ranges are checked against the record before DibToImage gets raw pointers into it. The
// pictures of blits and of pattern brushes both come through here, so they draw on one pixel
// budget.
TMetaImage TEmfReader::Bitmap(const TRecordReader& r, size_t offBmi, size_t cbBmi, size_t offBits,
                              size_t cbBits) {
    r.Need(offBmi, cbBmi);
    r.Need(offBits, cbBits);
    // 12 bytes is the size of BITMAPCOREHEADER, the smallest header a DIB can have.
    if (cbBmi < 12)
        Invalid("a bitmap has no header");
    TMetaImage image = DibToImage(r.Data() + offBmi, cbBmi, r.Data() + offBits, cbBits);
    // A compressed bitmap of a few bytes may stand for a large picture, and records may repeat it:
    // all of them together get the budget of one picture.
    FBitmapPixels += int64_t(image.Width) * image.Height;
    if (FBitmapPixels > kMaxPicturePixels)
        Invalid("the bitmaps are too large");
    return image;
}

// Index 0 stands for the metafile itself and cannot hold an object. An index past the count given
// in the header grows the table, up to 65,536 slots. Storing into a used slot replaces its object.
void TEmfReader::Store(uint32_t index, TObject object) {
    if (index == 0 || index >= 0x10000)
        Invalid("an object index is out of range");
    if (index >= FObjects.size())
        FObjects.resize(index + 1);
    FObjects[index] = std::move(object);
}

void TEmfReader::Select(uint32_t index) {
    // The high bit marks a stock object, whose number is in the low bits; other values index the
    // table.
    if (index & 0x80000000u) {
        switch (index & 0x7FFFFFFF) {
        case 0:
            FRec->SelectBrush(GetStockBrush(WHITE_BRUSH));
            break;
        case 1:
            FRec->SelectBrush(GetStockBrush(LTGRAY_BRUSH));
            break;
        case 2:
            FRec->SelectBrush(GetStockBrush(GRAY_BRUSH));
            break;
        case 3:
            FRec->SelectBrush(GetStockBrush(DKGRAY_BRUSH));
            break;
        case 4:
            FRec->SelectBrush(GetStockBrush(BLACK_BRUSH));
            break;
        case 5:
            FRec->SelectBrush(GetStockBrush(NULL_BRUSH));
            break;
        case 6:
            FRec->SelectPen(GetStockPen(WHITE_PEN));
            break;
        case 7:
            FRec->SelectPen(GetStockPen(BLACK_PEN));
            break;
        case 8:
            FRec->SelectPen(GetStockPen(NULL_PEN));
            break;
        // The various stock system fonts all come out as the one system font.
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
            FRec->SelectFont(GetStockFont(SYSTEM_FONT));
            break;
        case 17:
            FRec->SelectFont(GetStockFont(DEFAULT_GUI_FONT));
            break;
        // Other stock numbers, such as the default palette, leave the selection as it is.
        default:
            break;
        }
        return;
    }
    if (index >= FObjects.size())
        return; // a missing object selects nothing, as players do
    const TObject& o = FObjects[index];
    // Only the kind of object that the slot holds is changed. A deleted slot holds none, so
    // selecting it changes nothing.
    if (o.Pen)
        FRec->SelectPen(o.Pen);
    if (o.Brush)
        FRec->SelectBrush(o.Brush);
    if (o.Font)
        FRec->SelectFont(o.Font);
}

// The slot is emptied but the table keeps its length, as the other handles are positions in it. An
// unknown index is ignored.
void TEmfReader::Delete(uint32_t index) {
    if (index < FObjects.size())
        FObjects[index] = TObject();
}

// Handles fourteen record types as seven. The 16-bit types come in the same order as the 32-bit
// ones, so shifting by the distance between the two lists finds the base type: POLYGON16 is 86,
// and 86 - 85 + 2 = 3, POLYGON. Only the size of the points differs.
void TEmfReader::Poly(uint32_t type, const TRecordReader& r) {
    const bool small = type >= U_EMR_POLYBEZIER16;
    const uint32_t base = small ? type - U_EMR_POLYBEZIER16 + U_EMR_POLYBEZIER : type;
    std::vector<TPoint> pts;
    std::vector<int> counts;
    if (base == U_EMR_POLYPOLYLINE || base == U_EMR_POLYPOLYGON) {
        const uint32_t polys = r.U32(offsetof(U_EMRPOLYPOLYLINE, nPolys));
        const uint32_t total = r.U32(offsetof(U_EMRPOLYPOLYLINE, cptl));
        const size_t at = offsetof(U_EMRPOLYPOLYLINE, aPolyCounts);
        // Checked before the loop, so that a false polygon count cannot fill the vector.
        r.Count(at, polys, 4);
        uint64_t sum = 0;
        for (uint32_t i = 0; i < polys; ++i) {
            // The cap keeps the cast to int from going negative, and the 64-bit sum cannot
            // overflow with at most 2^32 such counts.
            counts.push_back(static_cast<int>(std::min<uint32_t>(r.U32(at + i * 4), 0x7FFFFFFF)));
            sum += counts.back();
        }
        // The recorder splits the points by these counts, so a sum above the number of points
        // would lead it past the end of the array.
        if (sum != total)
            Invalid("a poly-polygon's counts do not add up");
        // The points start right after the counts: with 3 polygons, 12 bytes further on.
        pts = Points(r, at + size_t(polys) * 4, total, small);
    } else {
        pts = Points(r, offsetof(U_EMRPOLYLINE, aptl), r.U32(offsetof(U_EMRPOLYLINE, cptl)), small);
    }
    const int n = static_cast<int>(pts.size());
    switch (base) {
    case U_EMR_POLYBEZIER:
        FRec->PolyBezier(pts.data(), n);
        break;
    case U_EMR_POLYGON:
        FRec->Polygon(pts.data(), n);
        break;
    case U_EMR_POLYLINE:
        FRec->Polyline(pts.data(), n);
        break;
    case U_EMR_POLYBEZIERTO:
        FRec->PolyBezierTo(pts.data(), n);
        break;
    case U_EMR_POLYLINETO:
        FRec->PolylineTo(pts.data(), n);
        break;
    case U_EMR_POLYPOLYLINE:
        FRec->PolyPolyline(pts.data(), counts.data(), static_cast<int>(counts.size()));
        break;
    case U_EMR_POLYPOLYGON:
        FRec->PolyPolygon(pts.data(), counts.data(), static_cast<int>(counts.size()));
        break;
    default:
        break;
    }
}

// Each case reads its own record layout into the same locals; after the switch the bitmap is
// decoded once and the record type picks the drawing call.
void TEmfReader::Blit(uint32_t type, const TRecordReader& r) {
    TPoint dest, cdest, src, csrc;
    // rop keeps SRCCOPY for SETDIBITSTODEVICE, whose record has no raster operation.
    uint32_t rop = SRCCOPY, offBmi, cbBmi, offBits, cbBits;
    switch (type) {
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
        dest = Pt(r, offsetof(U_EMRSTRETCHBLT, Dest));
        cdest = Pt(r, offsetof(U_EMRSTRETCHBLT, cDest));
        rop = r.U32(offsetof(U_EMRSTRETCHBLT, dwRop));
        src = Pt(r, offsetof(U_EMRSTRETCHBLT, Src));
        offBmi = r.U32(offsetof(U_EMRSTRETCHBLT, offBmiSrc));
        cbBmi = r.U32(offsetof(U_EMRSTRETCHBLT, cbBmiSrc));
        offBits = r.U32(offsetof(U_EMRSTRETCHBLT, offBitsSrc));
        cbBits = r.U32(offsetof(U_EMRSTRETCHBLT, cbBitsSrc));
        // A BITBLT record has the same fields up to here but no source size. It does not scale, so
        // the destination size serves, and nothing is read past the shorter record.
        csrc = type == U_EMR_STRETCHBLT ? Pt(r, offsetof(U_EMRSTRETCHBLT, cSrc)) : cdest;
        break;
    case U_EMR_STRETCHDIBITS:
        dest = Pt(r, offsetof(U_EMRSTRETCHDIBITS, Dest));
        src = Pt(r, offsetof(U_EMRSTRETCHDIBITS, Src));
        csrc = Pt(r, offsetof(U_EMRSTRETCHDIBITS, cSrc));
        offBmi = r.U32(offsetof(U_EMRSTRETCHDIBITS, offBmiSrc));
        cbBmi = r.U32(offsetof(U_EMRSTRETCHDIBITS, cbBmiSrc));
        offBits = r.U32(offsetof(U_EMRSTRETCHDIBITS, offBitsSrc));
        cbBits = r.U32(offsetof(U_EMRSTRETCHDIBITS, cbBitsSrc));
        rop = r.U32(offsetof(U_EMRSTRETCHDIBITS, dwRop));
        cdest = Pt(r, offsetof(U_EMRSTRETCHDIBITS, cDest));
        break;
    case U_EMR_SETDIBITSTODEVICE:
        dest = Pt(r, offsetof(U_EMRSETDIBITSTODEVICE, Dest));
        src = Pt(r, offsetof(U_EMRSETDIBITSTODEVICE, Src));
        // One size serves for both sides, as this record copies without scaling.
        csrc = cdest = Pt(r, offsetof(U_EMRSETDIBITSTODEVICE, cSrc));
        offBmi = r.U32(offsetof(U_EMRSETDIBITSTODEVICE, offBmiSrc));
        cbBmi = r.U32(offsetof(U_EMRSETDIBITSTODEVICE, cbBmiSrc));
        offBits = r.U32(offsetof(U_EMRSETDIBITSTODEVICE, offBitsSrc));
        cbBits = r.U32(offsetof(U_EMRSETDIBITSTODEVICE, cbBitsSrc));
        break;
    default: // U_EMR_ALPHABLEND, U_EMR_TRANSPARENTBLT share one layout
        dest = Pt(r, offsetof(U_EMRALPHABLEND, Dest));
        cdest = Pt(r, offsetof(U_EMRALPHABLEND, cDest));
        // Here rop does not hold a raster operation: it is the packed blend function of ALPHABLEND
        // or the colour key of TRANSPARENTBLT, and is taken apart below.
        rop = r.U32(offsetof(U_EMRALPHABLEND, Blend));
        src = Pt(r, offsetof(U_EMRALPHABLEND, Src));
        offBmi = r.U32(offsetof(U_EMRALPHABLEND, offBmiSrc));
        cbBmi = r.U32(offsetof(U_EMRALPHABLEND, cbBmiSrc));
        offBits = r.U32(offsetof(U_EMRALPHABLEND, offBitsSrc));
        cbBits = r.U32(offsetof(U_EMRALPHABLEND, cbBitsSrc));
        csrc = Pt(r, offsetof(U_EMRALPHABLEND, cSrc));
        break;
    }
    if (cbBmi == 0) {
        // No bitmap: a pattern operation.
        FRec->PatBlt(dest.X, dest.Y, cdest.X, cdest.Y, rop);
        return;
    }
    TMetaImage img = Bitmap(r, offBmi, cbBmi, offBits, cbBits);
    TImageSurface pixels(img.Width, img.Height);
    std::copy(img.Pixels.begin(), img.Pixels.end(), pixels.Pixels());
    // The surface and the context over it live only until this function returns, so the recorder
    // has to take the pixels during the call. The surface is declared first and so outlives the
    // context that points to it.
    TDeviceContext source(&pixels);
    if (type == U_EMR_ALPHABLEND) {
        TBlendFunction blend;
        // The four fields are packed from the low byte up: 0x01800000 means operation 0, flags 0,
        // constant alpha 128 and alpha format 1, alpha per pixel.
        blend.BlendOp = static_cast<uint8_t>(rop);
        blend.BlendFlags = static_cast<uint8_t>(rop >> 8);
        blend.SourceConstantAlpha = static_cast<uint8_t>(rop >> 16);
        blend.AlphaFormat = static_cast<uint8_t>(rop >> 24);
        FRec->AlphaBlend(dest.X, dest.Y, cdest.X, cdest.Y, &source, src.X, src.Y, csrc.X, csrc.Y, blend);
    } else if (type == U_EMR_TRANSPARENTBLT) {
        FRec->TransparentBlt(dest.X, dest.Y, cdest.X, cdest.Y, &source, src.X, src.Y, csrc.X, csrc.Y,
                             static_cast<TColor>(rop & 0x00FFFFFF));
    } else {
        FRec->StretchBlt(dest.X, dest.Y, cdest.X, cdest.Y, &source, src.X, src.Y, csrc.X, csrc.Y, rop);
    }
}

void TEmfReader::Text(uint32_t type, const TRecordReader& r) {
    // The ANSI and the wide record share this layout, so one set of offsets serves both. Only the
    // width of the characters differs.
    const size_t t = offsetof(U_EMREXTTEXTOUTW, emrtext);
    const TPoint ref = Pt(r, t + offsetof(U_EMRTEXT, ptlReference));
    const uint32_t chars = r.U32(t + offsetof(U_EMRTEXT, nChars));
    // Counted from the start of the record, not from the text structure, so it is used without
    // adding t.
    const uint32_t offString = r.U32(t + offsetof(U_EMRTEXT, offString));
    const uint32_t options = r.U32(t + offsetof(U_EMRTEXT, fOptions));
    std::string text;
    if (type == U_EMR_EXTTEXTOUTW) {
        // nChars counts characters, so this needs two bytes for each. Reading them one by one
        // through U16 builds an aligned array of units for the conversion.
        size_t n = r.Count(offString, chars, 2);
        std::vector<uint16_t> units(n);
        for (size_t i = 0; i < n; ++i)
            units[i] = r.U16(offString + i * 2);
        text = Utf16ToUtf8(units.data(), n);
    } else {
        size_t n = r.Count(offString, chars, 1);
        text = AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(r.Data() + offString), n));
    }
    TRect rect;
    // The rectangle is read only if a flag makes use of it; otherwise null is passed.
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0 && !(options & 0x100); // not ETO_NO_RECT
    if (hasRect)
        rect = Box(r, t + sizeof(U_EMRTEXT));
    // Options other than these two are dropped. The record's table of character distances is not
    // read either, so the spacing is left to the recorder.
    FRec->ExtTextOut(ref.X, ref.Y, options & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rect : nullptr, text);
}

void TEmfReader::SaveDC() {
    // Each saved state holds a copy of the clip region: a complex region saved over and over without
    // being restored would grow memory by its size every time.
    TRegion clip;
    // The cost is the fixed part plus one for each rectangle of the current clip: a clip of 100
    // rectangles costs 116, and no clip 16.
    FSaveCosts.push_back(kSaveCost +
                         (FRec->GetClipRgn(clip) ? static_cast<int64_t>(clip.Rects().size()) : 0));
    FSaveCost += FSaveCosts.back();
    if (FSaveCost > kMaxSaveCost)
        Invalid("too many saved states");
    // The cost, the mapping and the recorder's state are pushed together. RESTOREDC relies on the
    // three stacks having the same height.
    FMapStack.push_back(FMap);
    FRec->SaveDC();
}

// Carries out one record. r covers just this record, so a read through it cannot reach the next
// one. State changes go into FMap, the object table or the recorder. Values that make no sense are
// mostly skipped, while damaged sizes and counts end the reading through Invalid.
void TEmfReader::Record(uint32_t type, const TRecordReader& r) {
    switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16:
        Poly(type, r);
        break;
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETVIEWPORTEXTEX: {
        int32_t cx = r.I32(8), cy = r.I32(12);
        // A zero extent is ignored and the old one stays, since ApplyMapping divides by the window
        // extents.
        if (cx == 0 || cy == 0)
            break;
        (type == U_EMR_SETWINDOWEXTEX ? FMap.WExtX : FMap.VExtX) = cx;
        (type == U_EMR_SETWINDOWEXTEX ? FMap.WExtY : FMap.VExtY) = cy;
        ApplyMapping();
        break;
    }
    case U_EMR_SETWINDOWORGEX:
    case U_EMR_SETVIEWPORTORGEX:
        (type == U_EMR_SETWINDOWORGEX ? FMap.WOrgX : FMap.VOrgX) = r.I32(8);
        (type == U_EMR_SETWINDOWORGEX ? FMap.WOrgY : FMap.VOrgY) = r.I32(12);
        ApplyMapping();
        break;
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX: {
        int32_t xn = r.I32(8), xd = r.I32(12), yn = r.I32(16), yd = r.I32(20);
        // A zero denominator cannot be divided by, and a zero numerator would leave a zero extent
        // behind.
        if (xn == 0 || xd == 0 || yn == 0 || yd == 0)
            break;
        double& ex = type == U_EMR_SCALEWINDOWEXTEX ? FMap.WExtX : FMap.VExtX;
        double& ey = type == U_EMR_SCALEWINDOWEXTEX ? FMap.WExtY : FMap.VExtY;
        // Kept as a double: scaling an extent of 100 by 1/3 and then by 3/1 comes back to about
        // 100, where integers would give 99.
        ex = ex * xn / xd;
        ey = ey * yn / yd;
        ApplyMapping();
        break;
    }
    case U_EMR_SETMAPMODE: {
        uint32_t mode = r.U32(8);
        // A mode outside 1 to 8 leaves the current one in force.
        if (mode >= 1 && mode <= 8) {
            FMap.Mode = static_cast<int>(mode);
            ApplyMapping();
        }
        break;
    }
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM: {
        // Only the scale and the offset are kept; rotation and shear are dropped.
        double m11 = r.F32(8), m22 = r.F32(20), dx = r.F32(24), dy = r.F32(28);
        // An infinity or a NaN would stay in the mapping and spoil what is drawn after it.
        if (!std::isfinite(m11) || !std::isfinite(m22) || !std::isfinite(dx) || !std::isfinite(dy))
            break;
        // SETWORLDTRANSFORM has no mode field; it acts like mode 4, which replaces the transform.
        uint32_t mode = type == U_EMR_SETWORLDTRANSFORM ? 4 : r.U32(32);
        if (mode == 1) {
            FMap.M11 = FMap.M22 = 1;
            FMap.Dx = FMap.Dy = 0;
        } else if (mode == 2) { // the new transform applies first
            // The offset must be updated while M11 still holds the old scale. Old scale 2 and
            // offset 10 with new scale 3 and offset 5 give (3x + 5) * 2 + 10 = 6x + 20.
            FMap.Dx += dx * FMap.M11;
            FMap.Dy += dy * FMap.M22;
            FMap.M11 *= m11;
            FMap.M22 *= m22;
        } else if (mode == 3) { // the new transform applies last
            // With the same numbers as above the order is reversed: (2x + 10) * 3 + 5 = 6x + 35.
            FMap.Dx = FMap.Dx * m11 + dx;
            FMap.Dy = FMap.Dy * m22 + dy;
            FMap.M11 *= m11;
            FMap.M22 *= m22;
        } else if (mode == 4) {
            FMap.M11 = m11;
            FMap.M22 = m22;
            FMap.Dx = dx;
            FMap.Dy = dy;
        }
        // A quarter turn has all its weight in the shear terms, so both scales arrive as 0.
        // Falling back to 1 keeps the drawing visible; the offset is kept.
        if (FMap.M11 == 0 || FMap.M22 == 0) {
            FMap.M11 = FMap.M22 = 1;
        }
        ApplyMapping();
        break;
    }
    case U_EMR_SETBRUSHORGEX:
        FRec->SetBrushOrg(Pt(r, 8));
        break;
    case U_EMR_SETPIXELV: {
        TPoint p = Pt(r, 8);
        FRec->SetPixel(p.X, p.Y, static_cast<TColor>(r.U32(16) & 0x00FFFFFF));
        break;
    }
    case U_EMR_SETBKMODE:
        FRec->SetBkMode(static_cast<int>(r.U32(8)));
        break;
    case U_EMR_SETPOLYFILLMODE:
        FRec->SetPolyFillMode(static_cast<int>(r.U32(8)));
        break;
    case U_EMR_SETROP2:
        FRec->SetROP2(static_cast<int>(r.U32(8)));
        break;
    case U_EMR_SETSTRETCHBLTMODE:
        FRec->SetStretchBltMode(static_cast<int>(r.U32(8)));
        break;
    case U_EMR_SETTEXTALIGN:
        FRec->SetTextAlign(r.U32(8));
        break;
    case U_EMR_SETTEXTCOLOR:
        // The top byte of a COLORREF is not part of the colour, so it is masked off, here and for
        // the other colours read from records.
        FRec->SetTextColor(static_cast<TColor>(r.U32(8) & 0x00FFFFFF));
        break;
    case U_EMR_SETBKCOLOR:
        FRec->SetBkColor(static_cast<TColor>(r.U32(8) & 0x00FFFFFF));
        break;
    case U_EMR_OFFSETCLIPRGN: {
        TPoint p = Pt(r, 8);
        FRec->OffsetClipRgn(p.X, p.Y);
        break;
    }
    case U_EMR_MOVETOEX: {
        TPoint p = Pt(r, 8);
        FRec->MoveToEx(p.X, p.Y);
        break;
    }
    case U_EMR_LINETO: {
        TPoint p = Pt(r, 8);
        FRec->LineTo(p.X, p.Y);
        break;
    }
    case U_EMR_EXCLUDECLIPRECT:
    case U_EMR_INTERSECTCLIPRECT: {
        TRect b = Box(r, 8);
        if (type == U_EMR_EXCLUDECLIPRECT)
            FRec->ExcludeClipRect(b.Left, b.Top, b.Right, b.Bottom);
        else
            FRec->IntersectClipRect(b.Left, b.Top, b.Right, b.Bottom);
        break;
    }
    case U_EMR_SAVEDC:
        SaveDC();
        break;
    case U_EMR_RESTOREDC: {
        int32_t level = r.I32(8);
        int n = static_cast<int>(FMapStack.size());
        // A negative level counts back from the latest save, a positive one from the first. With 3
        // saved states, -1 gives 3 and -3 gives 1. Level 0 gives 0 and is ignored, like a level
        // that was never saved.
        int target = level < 0 ? n + level + 1 : level;
        if (target < 1 || target > n)
            break;
        FMap = FMapStack[target - 1];
        // Removes the restored state along with those saved after it.
        FMapStack.resize(target - 1);
        // Gives the cost of the dropped states back, so pairs of save and restore can go on
        // without reaching the limit.
        while (FSaveCosts.size() > FMapStack.size()) {
            FSaveCost -= FSaveCosts.back();
            FSaveCosts.pop_back();
        }
        // The recorder's stack is as high as ours, so the same level names the same state. Its own
        // mapping returns with it, and ApplyMapping is not needed.
        FRec->RestoreDC(level);
        break;
    }
    case U_EMR_SELECTOBJECT:
        Select(r.U32(8));
        break;
    case U_EMR_DELETEOBJECT:
        Delete(r.U32(8));
        break;
    case U_EMR_CREATEPEN: {
        uint32_t style = r.U32(12);
        int width = r.I32(16);
        TColor color = static_cast<TColor>(r.U32(24) & 0x00FFFFFF);
        // A pen wider than 1 is made geometric even if the record does not say so; thin ones stay
        // cosmetic. The y part of the width, at offset 20, is not used.
        Store(r.U32(8), {(style & PS_TYPE_MASK) == PS_GEOMETRIC || width > 1
                             ? ExtCreatePen(style | PS_GEOMETRIC, width, TLogBrush{BS_SOLID, color, 0})
                             : CreatePen(style, width, color),
                         nullptr, nullptr});
        break;
    }
    case U_EMR_EXTCREATEPEN: {
        const size_t e = offsetof(U_EMREXTCREATEPEN, elp);
        uint32_t style = r.U32(e + offsetof(U_EXTLOGPEN, elpPenStyle));
        // Capped while still unsigned, so that a huge value does not turn into a negative width.
        int width = static_cast<int>(std::min<uint32_t>(r.U32(e + offsetof(U_EXTLOGPEN, elpWidth)), 32767));
        TLogBrush lb{r.U32(e + offsetof(U_EXTLOGPEN, elpBrushStyle)),
                     static_cast<TColor>(r.U32(e + offsetof(U_EXTLOGPEN, elpColor)) & 0x00FFFFFF), 0};
        // A hatched or patterned pen is drawn solid in its colour; only the null style keeps its
        // meaning.
        if (lb.lbStyle != BS_NULL)
            lb.lbStyle = BS_SOLID;
        uint32_t count = r.U32(e + offsetof(U_EXTLOGPEN, elpNumEntries));
        const size_t at = e + offsetof(U_EXTLOGPEN, elpStyleEntry);
        std::vector<int> dashes;
        if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
            size_t n = r.Count(at, count, 4);
            // Count has checked the whole list, but only the first 16 entries are used.
            for (size_t i = 0; i < n && i < 16; ++i)
                dashes.push_back(static_cast<int>(std::min<uint32_t>(r.U32(at + i * 4), 32767)));
        }
        Store(r.U32(8), {ExtCreatePen(style, width, lb, dashes), nullptr, nullptr});
        break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
        TLogBrush lb{r.U32(12), static_cast<TColor>(r.U32(16) & 0x00FFFFFF), r.U32(20)};
        // Styles this record cannot describe fully, such as a pattern without its bitmap, become a
        // solid brush in the given colour.
        if (lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        Store(r.U32(8), {nullptr, CreateBrushIndirect(lb), nullptr});
        break;
    }
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_CREATEMONOBRUSH: {
        // Both record types have the same layout, so one structure gives the offsets for either.
        TMetaImage tile = Bitmap(r, r.U32(offsetof(U_EMRCREATEDIBPATTERNBRUSHPT, offBmi)),
                                 r.U32(offsetof(U_EMRCREATEDIBPATTERNBRUSHPT, cbBmi)),
                                 r.U32(offsetof(U_EMRCREATEDIBPATTERNBRUSHPT, offBits)),
                                 r.U32(offsetof(U_EMRCREATEDIBPATTERNBRUSHPT, cbBits)));
        auto brush = std::make_shared<TGdiBrush>();
        brush->Style = BS_PATTERN;
        brush->Pattern = ImageToPattern(tile, type == U_EMR_CREATEMONOBRUSH);
        Store(r.U32(8), {nullptr, brush, nullptr});
        break;
    }
    case U_EMR_EXTCREATEFONTINDIRECTW: {
        // Only the LOGFONT at the front of the structure is read; the longer names and the other
        // data after it have no use here.
        const size_t f = offsetof(U_EMREXTCREATEFONTINDIRECTW, elfw);
        TLogFont lf;
        lf.Height = r.I32(f + offsetof(U_LOGFONT, lfHeight));
        lf.Width = r.I32(f + offsetof(U_LOGFONT, lfWidth));
        lf.Escapement = r.I32(f + offsetof(U_LOGFONT, lfEscapement));
        lf.Orientation = r.I32(f + offsetof(U_LOGFONT, lfOrientation));
        lf.Weight = r.I32(f + offsetof(U_LOGFONT, lfWeight));
        lf.Italic = r.U8(f + offsetof(U_LOGFONT, lfItalic)) != 0;
        lf.Underline = r.U8(f + offsetof(U_LOGFONT, lfUnderline)) != 0;
        lf.StrikeOut = r.U8(f + offsetof(U_LOGFONT, lfStrikeOut)) != 0;
        lf.CharSet = r.U8(f + offsetof(U_LOGFONT, lfCharSet));
        lf.OutPrecision = r.U8(f + offsetof(U_LOGFONT, lfOutPrecision));
        lf.ClipPrecision = r.U8(f + offsetof(U_LOGFONT, lfClipPrecision));
        lf.Quality = r.U8(f + offsetof(U_LOGFONT, lfQuality));
        lf.PitchAndFamily = r.U8(f + offsetof(U_LOGFONT, lfPitchAndFamily));
        const size_t face = f + offsetof(U_LOGFONT, lfFaceName);
        std::vector<uint16_t> name;
        // The name ends at a zero, after 32 units, or where the record ends. Has is asked first,
        // so a shortened record gives a shorter name instead of an error.
        for (size_t i = 0; i < U_LF_FACESIZE && r.Has(face + i * 2, 2); ++i) {
            uint16_t c = r.U16(face + i * 2);
            if (!c)
                break;
            name.push_back(c);
        }
        lf.FaceName = Utf16ToUtf8(name.data(), name.size());
        auto font = std::make_shared<TGdiFont>();
        font->LogFont = lf;
        Store(r.U32(8), {nullptr, nullptr, font});
        break;
    }
    case U_EMR_ELLIPSE:
    case U_EMR_RECTANGLE: {
        TRect b = Box(r, 8);
        if (type == U_EMR_RECTANGLE)
            FRec->Rectangle(b.Left, b.Top, b.Right, b.Bottom);
        else
            FRec->Ellipse(b.Left, b.Top, b.Right, b.Bottom);
        break;
    }
    case U_EMR_ROUNDRECT: {
        TRect b = Box(r, 8);
        FRec->RoundRect(b.Left, b.Top, b.Right, b.Bottom, r.I32(24), r.I32(28));
        break;
    }
    case U_EMR_ARC:
    case U_EMR_ARCTO:
    case U_EMR_CHORD:
    case U_EMR_PIE: {
        TRect b = Box(r, 8);
        // The points need not lie on the curve: as in GDI, the lines from the centre of the box
        // through them mark where the arc starts and ends.
        TPoint s = Pt(r, 24), e = Pt(r, 32);
        if (type == U_EMR_ARC)
            FRec->Arc(b.Left, b.Top, b.Right, b.Bottom, s.X, s.Y, e.X, e.Y);
        else if (type == U_EMR_ARCTO)
            FRec->ArcTo(b.Left, b.Top, b.Right, b.Bottom, s.X, s.Y, e.X, e.Y);
        else if (type == U_EMR_CHORD)
            FRec->Chord(b.Left, b.Top, b.Right, b.Bottom, s.X, s.Y, e.X, e.Y);
        else
            FRec->Pie(b.Left, b.Top, b.Right, b.Bottom, s.X, s.Y, e.X, e.Y);
        break;
    }
    case U_EMR_SETARCDIRECTION:
        FRec->SetArcDirection(static_cast<int>(r.U32(8)));
        break;
    case U_EMR_BEGINPATH:
        FRec->BeginPath();
        break;
    case U_EMR_ENDPATH:
        FRec->EndPath();
        break;
    case U_EMR_CLOSEFIGURE:
        FRec->CloseFigure();
        break;
    case U_EMR_ABORTPATH:
        FRec->AbortPath();
        break;
    case U_EMR_FILLPATH:
        FRec->FillPath();
        break;
    case U_EMR_STROKEANDFILLPATH:
        FRec->StrokeAndFillPath();
        break;
    case U_EMR_STROKEPATH:
        FRec->StrokePath();
        break;
    case U_EMR_WIDENPATH:
        FRec->WidenPath();
        break;
    case U_EMR_FLATTENPATH:
        FRec->FlattenPath();
        break;
    case U_EMR_SELECTCLIPPATH:
        FRec->SelectClipPath(static_cast<int>(r.U32(8)));
        break;
    case U_EMR_EXTSELECTCLIPRGN: {
        uint32_t size = r.U32(8), mode = r.U32(12);
        // The accepted modes are the five from RGN_AND (1) to RGN_COPY (5).
        if (mode < RGN_AND || mode > RGN_COPY)
            break;
        // A copy without region data removes the clip altogether. The other modes have nothing to
        // combine with and are ignored.
        if (size == 0) {
            if (mode == RGN_COPY)
                FRec->SelectClipRgn(nullptr);
            break;
        }
        r.Need(16, size);
        // The result is already in frame pixels, the unit a clip region is kept in, so the current
        // mapping plays no part.
        TRegion rgn = Region(r, 16, size);
        FRec->ExtSelectClipRgn(&rgn, static_cast<int>(mode));
        break;
    }
    case U_EMR_FILLRGN:
    case U_EMR_PAINTRGN:
    case U_EMR_INVERTRGN: {
        // Regions are in device pixels: fill them through a mapping-free rectangle per band.
        const size_t at = type == U_EMR_FILLRGN ? 32 : 28;
        // The size is at 24 in all three records. FILLRGN has a brush index at 28, which moves its
        // region data from 28 to 32.
        uint32_t size = r.U32(24);
        r.Need(at, size);
        TRegion rgn = Region(r, at, size);
        HBRUSH brush = FRec->CurrentBrush();
        if (type == U_EMR_FILLRGN) {
            uint32_t index = r.U32(28);
            // If the index names no brush, the currently selected one is used instead.
            if (index < FObjects.size() && FObjects[index].Brush)
                brush = FObjects[index].Brush;
        }
        // Calls the recorder directly instead of this class's SaveDC: the pair is closed a few
        // lines below, so FMapStack and the save costs need not know about it. The restore brings
        // back the mapping replaced here.
        FRec->SaveDC();
        // MM_TEXT with both origins at 0 makes one unit one frame pixel, matching the rectangles
        // from Region.
        FRec->SetMapMode(MM_TEXT);
        FRec->SetWindowOrgEx(0, 0);
        FRec->SetViewportOrgEx(0, 0);
        for (const TRect& q : rgn.Rects()) {
            if (type == U_EMR_INVERTRGN)
                FRec->InvertRect(q);
            else
                FRec->FillRect(q, brush);
        }
        FRec->RestoreDC(-1);
        break;
    }
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
    case U_EMR_STRETCHDIBITS:
    case U_EMR_SETDIBITSTODEVICE:
    case U_EMR_ALPHABLEND:
    case U_EMR_TRANSPARENTBLT:
        Blit(type, r);
        break;
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
        Text(type, r);
        break;
    case U_EMR_GRADIENTFILL: {
        uint32_t nv = r.U32(offsetof(U_EMRGRADIENTFILL, nTriVert));
        uint32_t ng = r.U32(offsetof(U_EMRGRADIENTFILL, nGradObj));
        uint32_t mode = r.U32(offsetof(U_EMRGRADIENTFILL, ulMode));
        if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)
            break; // triangles are not drawn
        const size_t at = sizeof(U_EMRGRADIENTFILL);
        // Both arrays are checked before the vectors are sized. A vertex takes 16 bytes, two
        // 32-bit coordinates and four 16-bit colour channels; a rectangle takes 8, two vertex
        // numbers. With 2 vertices the rectangles start 32 bytes after the fixed part.
        r.Count(at, nv, 16);
        r.Count(at + size_t(nv) * 16, ng, 8);
        std::vector<TTriVertex> v(nv);
        for (uint32_t i = 0; i < nv; ++i) {
            size_t o = at + size_t(i) * 16;
            v[i] =
                TTriVertex{r.I32(o), r.I32(o + 4), r.U16(o + 8), r.U16(o + 10), r.U16(o + 12), r.U16(o + 14)};
        }
        std::vector<TGradientRect> g(ng);
        for (uint32_t i = 0; i < ng; ++i) {
            size_t o = at + size_t(nv) * 16 + size_t(i) * 8;
            g[i] = TGradientRect{r.U32(o), r.U32(o + 4)};
        }
        FRec->GradientFill(v.data(), static_cast<int>(nv), g.data(), static_cast<int>(ng),
                           static_cast<int>(mode));
        break;
    }
    default:
        break; // palettes, colour spaces, comments and the rest change nothing we draw
    }
}

// The order matters: the frame size and the device factors must be known before the recorder is
// made, and the first ApplyMapping must come before any record. Damage found on the way ends the
// reading through Invalid, so a partly read picture is not returned.
TMetafileContent TEmfReader::Read() {
    if (!LooksLikeEmf(FData, FSize))
        Invalid("not an enhanced metafile");
    TRecordReader h(FData, FSize);
    const uint32_t headerSize = h.U32(4);
    // 88 bytes is the header in its shortest form, which holds all the fields read below. Records
    // start at multiples of 4.
    if (headerSize < 88 || headerSize % 4 || headerSize > FSize)
        Invalid("the header is damaged");
    const uint32_t total = h.U32(48);
    if (total > FSize)
        Invalid("the file is shorter than its header says");
    // A total smaller than the header itself says nothing useful, so the size of the data is used
    // instead.
    const size_t end = total >= headerSize ? total : FSize;

    const TRect bounds(h.I32(8), h.I32(12), h.I32(16), h.I32(20));
    const TRect frame(h.I32(24), h.I32(28), h.I32(32), h.I32(36));
    const int32_t devW = h.I32(72), devH = h.I32(76), mmW = h.I32(80), mmH = h.I32(84);
    // Pixels and millimetres of the reference device: 1920 pixels over 508 mm give about 3.78 per
    // millimetre. If any of the four is not positive, the default of 96 per inch stays.
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
        FDevPerMmX = double(devW) / mmW;
        FDevPerMmY = double(devH) / mmH;
    }
    // The frame is in hundredths of a millimetre, 2540 to the inch, so a width of 25400 gives 960
    // pixels. Converting to double before subtracting avoids an integer overflow.
    const double frameW = (double(frame.Right) - frame.Left) * 96 / 2540;
    const double frameH = (double(frame.Bottom) - frame.Top) * 96 / 2540;
    double devFrameW, devFrameH;
    // Half a pixel is the least that still rounds to 1, so an accepted frame is never 0 wide or
    // high.
    if (frameW >= 0.5 && frameH >= 0.5 && frameW <= kMaxExtent && frameH <= kMaxExtent) {
        FWidth = static_cast<int>(std::lround(frameW));
        FHeight = static_cast<int>(std::lround(frameH));
        // The same frame corner in reference-device pixels; the factor 100 turns hundredths of a
        // millimetre into millimetres.
        FDevOrgX = frame.Left / 100.0 * FDevPerMmX;
        FDevOrgY = frame.Top / 100.0 * FDevPerMmY;
        devFrameW = (double(frame.Right) - frame.Left) / 100.0 * FDevPerMmX;
        devFrameH = (double(frame.Bottom) - frame.Top) / 100.0 * FDevPerMmY;
    } else {
        // No usable frame: the bounds, in reference-device pixels, give the picture.
        double bw = double(bounds.Right) - bounds.Left + 1, bh = double(bounds.Bottom) - bounds.Top + 1;
        // The bounds include their last pixel, so 0 to 99 is a width of 100. Empty or reversed
        // bounds come out below 1 and are refused.
        if (bw < 1 || bh < 1 || bw > kMaxExtent || bh > kMaxExtent)
            Invalid("the picture has no usable size");
        FWidth = static_cast<int>(bw);
        FHeight = static_cast<int>(bh);
        FDevOrgX = bounds.Left;
        FDevOrgY = bounds.Top;
        devFrameW = bw;
        devFrameH = bh;
    }
    // Frame pixels per reference pixel. A reference device of 192 per inch gives about 0.5, as the
    // frame is always sized for 96.
    FKx = FWidth / devFrameW;
    FKy = FHeight / devFrameH;
    // A frame written at 96 per inch maps one to one; keep rounding from moving every pixel.
    if (std::abs(FKx - 1) < 2e-3 && std::abs(FDevOrgX - std::round(FDevOrgX)) < 1e-6)
        FKx = 1;
    // The factor is off by a little because the frame size was rounded: 800.4 reference pixels on
    // 800 frame pixels give 0.9995. It is set to 1 only if the origin falls on a whole pixel.
    if (std::abs(FKy - 1) < 2e-3 && std::abs(FDevOrgY - std::round(FDevOrgY)) < 1e-6)
        FKy = 1;

    FRec = std::make_unique<TMetafileRecorder>(FWidth, FHeight);
    // Sized from the header's handle count, plus one so that the count itself is also a valid
    // index. Store extends the table if the count was too low.
    FObjects.resize(std::min<size_t>(h.U16(56), 0xFFFF) + 1);
    // A file need not set any mapping itself; without this call its drawing would miss the device
    // origin and scale.
    ApplyMapping();

    size_t at = headerSize;
    while (at < end) {
        // Each record starts with its type and size, 4 bytes each.
        if (end - at < 8)
            Invalid("a record is cut off at the end");
        TRecordReader head(FData + at, end - at);
        const uint32_t type = head.U32(0), size = head.U32(4);
        // The minimum of 8 also guarantees that the loop moves forward; a size of 0 would repeat
        // the same record for ever.
        if (size < 8 || size % 4 || size > end - at)
            Invalid("a record runs past the end of the file");
        // What follows the end record is ignored. A file that simply stops at a record boundary
        // without one is accepted too.
        if (type == U_EMR_EOF)
            break;
        if (type == U_EMR_HEADER)
            Invalid("a second header");
        // Records of unknown type pass through without effect, and their size leads to the next
        // one.
        Record(type, TRecordReader(FData + at, size));
        at += size;
    }

    TMetafileContent content;
    content.Width = FWidth;
    content.Height = FHeight;
    // Moves the result out of the recorder, which is of no further use after this.
    content.Records = FRec->TakeRecords();
    return content;
}

} // namespace

// A quick test that looks at the first record type and the signature " EMF" at offset 40; hence
// the 44 bytes. memcpy is used because the data may not be aligned. Passing it does not mean the
// rest of the header is valid.
bool LooksLikeEmf(const uint8_t* data, size_t size) {
    if (!data || size < 44)
        return false;
    uint32_t type, signature;
    std::memcpy(&type, data, 4);
    std::memcpy(&signature, data + 40, 4);
    return type == U_EMR_HEADER && signature == 0x464D4520;
}

// The reader exists only for this call, so each file starts with fresh budgets and an empty object
// table.
TMetafileContent ReadEmf(const uint8_t* data, size_t size) {
    return TEmfReader(data, size).Read();
}

} // namespace plat
