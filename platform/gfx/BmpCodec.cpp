// The BMP container: reading every depth and layout the format allows (checked against the buffer so a
// truncated or lying file is refused, never read past), and writing bottom-up files.
#include <algorithm>
#include <cstring>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/PictureLimits.h"

namespace plat {

namespace {

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

[[noreturn]] void InvalidBmp(const char* why) {
    throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + why);
}

class TBmpReader {
public:
    TBmpReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    // Written as a subtraction because offset + count could wrap round; testing offset first keeps
    // FSize - offset from going below zero. With 100 bytes, offset 98 and count 4 fail, since 4 >
    // 2.
    void Need(size_t offset, size_t count) const {
        if (offset > FSize || count > FSize - offset)
            InvalidBmp("the file is truncated");
    }
    uint8_t U8(size_t o) const {
        Need(o, 1);
        return FData[o];
    }
    uint16_t U16(size_t o) const {
        Need(o, 2);
        return uint16_t(FData[o] | FData[o + 1] << 8);
    }
    uint32_t U32(size_t o) const {
        Need(o, 4);
        return uint32_t(FData[o]) | uint32_t(FData[o + 1]) << 8 | uint32_t(FData[o + 2]) << 16 |
               uint32_t(FData[o + 3]) << 24;
    }
    int32_t S32(size_t o) const { return static_cast<int32_t>(U32(o)); }
    // Does no check of its own: call Need for the range before reading through this pointer.
    const uint8_t* At(size_t o) const { return FData + o; }
    size_t Size() const { return FSize; }

private:
    const uint8_t* FData;
    size_t FSize;
};

// Position of the lowest set bit: 0xF800 gives 11. Testing mask itself ends the loop for a zero
// mask, which gives 0.
int MaskShift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}
// Length of the run of ones that starts at the lowest set bit: 0x07E0 gives 6.
int MaskBits(uint32_t mask) {
    mask >>= MaskShift(mask);
    int n = 0;
    while (mask & 1) {
        mask >>= 1;
        ++n;
    }
    return n;
}
// Brings one channel to 8 bits. Wider channels lose their low bits; narrower ones are repeated
// until at least 8 bits are filled, then cut. For 5 bits and c = 16, out becomes 16, then 16 << 5
// | 16 = 528 with 10 bits, and 528 >> 2 = 132, as Scale5 gives in Bitmap.cpp. A zero mask must
// return early, because with bits = 0 the loop would not end.
uint32_t Expand(uint32_t v, uint32_t mask) {
    if (!mask)
        return 0;
    int bits = MaskBits(mask);
    uint32_t c = (v & mask) >> MaskShift(mask);
    if (bits >= 8)
        return c >> (bits - 8);
    // Replicate the high bits into the low ones so full scale stays 255.
    uint32_t out = 0;
    int have = 0;
    while (have < 8) {
        out = (out << bits) | c;
        have += bits;
    }
    return out >> (have - 8);
}

void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Runs until the end-of-bitmap code; if the data stops earlier, the reader raises. Pixels skipped
// by line ends and jumps keep the zero index that the new TDib was filled with. A count above 0
// repeats value, while a count of 0 makes value a code or the length of a literal run.
void DecodeRle(const TBmpReader& in, size_t pos, TDib& dib, bool rle4) {
    int x = 0, y = 0; // y counts rows from the bottom of the picture
    auto put = [&](int index) {
        // Checked for each pixel, so a jump may leave x past the right edge as long as nothing is
        // drawn there.
        if (x >= dib.Width || y >= dib.Height)
            InvalidBmp("compressed data runs outside the picture");
        uint8_t* row = dib.Row(dib.Height - 1 - y);
        if (rle4) {
            uint8_t& b = row[x / 2];
            b = (x & 1) ? uint8_t((b & 0xF0) | (index & 0x0F)) : uint8_t((b & 0x0F) | (index << 4));
        } else {
            row[x] = uint8_t(index);
        }
        ++x;
    };
    while (true) {
        uint8_t count = in.U8(pos), value = in.U8(pos + 1);
        pos += 2;
        if (count > 0) {
            // A 4-bit run alternates the two halves of value by position in the run, not by x:
            // count 5 with 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return;
        } else if (value == 2) { // delta
            x += in.U8(pos);
            y += in.U8(pos + 1);
            pos += 2;
            if (y > dib.Height || (y == dib.Height && x > 0))
                InvalidBmp("compressed data runs outside the picture");
        } else { // absolute run
            int n = value;
            // Values from 3 to 255 are the number of literal pixels. Three pixels take 3 bytes at
            // 8 bits and are padded to 4; at 4 bits they take 2 and need no padding.
            size_t bytes = rle4 ? (n + 1) / 2 : n;
            in.Need(pos, bytes);
            for (int i = 0; i < n; ++i) {
                uint8_t b = in.U8(pos + (rle4 ? i / 2 : i));
                put(rle4 ? ((i & 1) ? b & 0x0F : b >> 4) : b);
            }
            pos += (bytes + 1) & ~size_t(1); // runs are padded to a word
        }
    }
}

} // namespace

TDib ReadBmp(const uint8_t* data, size_t size) {
    TBmpReader in(data, size);
    // 18 bytes cover the 14-byte file header and the size field after it, so the two signature
    // bytes are read only when present.
    if (size < 18 || data[0] != 'B' || data[1] != 'M')
        InvalidBmp("not a BMP file");
    uint32_t offBits = in.U32(10);
    uint32_t headerSize = in.U32(14);
    if (headerSize != 12 && headerSize != 16 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 64 && headerSize != 108 && headerSize != 124)
        InvalidBmp("unknown header");
    in.Need(14, headerSize);
    int64_t width, height;
    int bitCount;
    uint32_t compression = BI_RGB, colorsUsed = 0;
    // The 12-byte header has unsigned 16-bit dimensions and three-byte palette entries, and no
    // fields for compression or a colour count.
    bool core = headerSize == 12;
    if (core) {
        width = in.U16(18);
        height = in.U16(20);
        bitCount = in.U16(24);
        if (in.U16(22) != 1)
            InvalidBmp("bad plane count");
    } else {
        width = in.S32(18);
        height = in.S32(22);
        if (in.U16(26) != 1)
            InvalidBmp("bad plane count");
        bitCount = in.U16(28);
        // Short headers end before these fields: compression at byte 30 needs 20 header bytes, and
        // the colour count at byte 46 needs 36. Reading them anyway would take palette or pixel
        // bytes for settings.
        compression = headerSize >= 20 ? in.U32(30) : BI_RGB;
        colorsUsed = headerSize >= 36 ? in.U32(46) : 0;
    }
    bool topDown = height < 0;
    // Both dimensions are held in 64 bits, so even a height of -2147483648 can be negated without
    // overflow.
    height = topDown ? -height : height;
    if (width <= 0 || height <= 0)
        InvalidBmp("bad dimensions");
    if (std::string why = OversizedPicture(width, height); !why.empty())
        InvalidBmp(why.c_str());
    // Keeps the later casts to int exact and width * height well within 64 bits.
    if (width > (1 << 20) || height > (1 << 20))
        InvalidBmp("the picture is too large");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        InvalidBmp("unsupported colour depth");
    bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    if ((compression == BI_RLE8 && bitCount != 8) || (compression == BI_RLE4 && bitCount != 4) ||
        ((compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) && bitCount != 16 &&
         bitCount != 32) ||
        (compression != BI_RGB && !rle && compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS))
        InvalidBmp("unsupported compression");
    if (rle && topDown)
        InvalidBmp("compressed pictures cannot be top-down");

    size_t pos = 14 + headerSize;
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
        // Headers of 52 bytes or more hold the masks at byte 54; after a shorter one they follow
        // the header. For a 40-byte header both come to 14 + 40 = 54.
        size_t maskAt = headerSize >= 52 ? 54 : pos;
        rMask = in.U32(maskAt);
        gMask = in.U32(maskAt + 4);
        bMask = in.U32(maskAt + 8);
        if (compression == BI_ALPHABITFIELDS || headerSize >= 56)
            aMask = in.U32(maskAt + 12);
        if (headerSize < 52)
            pos += compression == BI_ALPHABITFIELDS ? 16 : 12;
        if (!rMask || !gMask || !bMask)
            InvalidBmp("empty colour masks");
    } else if (bitCount == 16) {
        rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
    } else if (bitCount == 32) {
        rMask = 0x00FF0000, gMask = 0x0000FF00, bMask = 0x000000FF;
    }

    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        uint32_t maxColors = 1u << bitCount;
        // A count of 0 means a full palette. A smaller count is accepted and filled up with black
        // later; a larger one is refused.
        uint32_t n = colorsUsed ? colorsUsed : maxColors;
        if (n > maxColors)
            InvalidBmp("too many palette entries");
        size_t entry = core ? 3 : 4;
        in.Need(pos, n * entry);
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* p = in.At(pos + i * entry);
            palette.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        }
        pos += n * entry;
    }
    if (offBits < 14 + headerSize || offBits > size)
        InvalidBmp("the pixel data offset is wrong");

    TPixelFormat format;
    bool generic = false; // pixels through masks into 32 bits
    switch (bitCount) {
    case 1:
        format = pf1bit;
        break;
    case 4:
        format = pf4bit;
        break;
    case 8:
        format = pf8bit;
        break;
    case 16:
        // These two 16-bit layouts match a TDib format and can be copied row by row; other masks
        // go through Expand into 32 bits.
        if (rMask == 0x7C00 && gMask == 0x03E0 && bMask == 0x001F)
            format = pf15bit;
        else if (rMask == 0xF800 && gMask == 0x07E0 && bMask == 0x001F)
            format = pf16bit;
        else
            format = pf32bit, generic = true;
        break;
    case 24:
        format = pf24bit;
        break;
    default:
        format = pf32bit;
        generic = !(rMask == 0x00FF0000 && gMask == 0x0000FF00 && bMask == 0x000000FF);
        break;
    }
    // Computed from the depth in the file, not from format alone, which is pf32bit for a 16-bit
    // picture with other masks: 3 pixels then take 8 bytes a row in the file but 12 in dib.
    size_t rowBytes = TDib::RowBytes(static_cast<int>(width), bitCount == 16   ? pf16bit
                                                              : bitCount == 32 ? pf32bit
                                                                               : format);
    // The rows must be there before the picture is made: a few header bytes must not claim a gigabyte.
    if (!rle)
        in.Need(offBits, rowBytes * static_cast<size_t>(height));
    // Compressed rows are checked the same way by what their data can fill. Runs fill at most 255
    // pixels for two bytes; lines ended early and jumps leave pixels unfilled, which is allowed up to
    // twice what runs could fill.
    if (rle && width * height > int64_t(size - offBits) * 255)
        InvalidBmp("the picture is larger than its compressed data can fill");
    TDib dib(static_cast<int>(width), static_cast<int>(height), format);
    if (bitCount <= 8) {
        // Indices beyond a short palette show as black rather than reading past it.
        palette.resize(size_t(1) << bitCount, 0);
        dib.Palette = palette;
    }
    if (rle) {
        DecodeRle(in, offBits, dib, compression == BI_RLE4);
        return dib;
    }
    for (int y = 0; y < height; ++y) {
        // dib is top-down, so a bottom-up file is read from its last row: with 4 rows, y = 0 takes
        // row 3.
        const uint8_t* src = in.At(offBits + rowBytes * static_cast<size_t>(topDown ? y : height - 1 - y));
        uint8_t* dst = dib.Row(y);
        if (!generic) {
            std::memcpy(dst, src, std::min<size_t>(rowBytes, dib.Stride));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint32_t v = bitCount == 16 ? uint32_t(src[2 * x] | src[2 * x + 1] << 8)
                                        : uint32_t(src[4 * x]) | uint32_t(src[4 * x + 1]) << 8 |
                                              uint32_t(src[4 * x + 2]) << 16 | uint32_t(src[4 * x + 3]) << 24;
            uint8_t* p = dst + 4 * x;
            p[0] = uint8_t(Expand(v, bMask));
            p[1] = uint8_t(Expand(v, gMask));
            p[2] = uint8_t(Expand(v, rMask));
            p[3] = aMask ? uint8_t(Expand(v, aMask)) : 0xFF;
        }
    }
    return dib;
}

std::vector<uint8_t> WriteBmp(const TDib& dib) {
    int bits = BitsPerPixel(dib.Format);
    if (bits == 15)
        bits = 16;
    // 15-bit rows need no masks, because an uncompressed 16-bit file means 5-5-5, which is also
    // what ReadBmp assumes. Only 5-6-5 has to write its three masks.
    bool fields = dib.Format == pf16bit;
    size_t paletteCount = bits <= 8 ? (size_t(1) << bits) : 0;
    size_t rowBytes = TDib::RowBytes(dib.Width, dib.Format);
    // Also the offset of the pixels: 54 for 24 bits, 54 + 12 = 66 for 5-6-5, and 54 + 256 * 4 =
    // 1078 for 8 bits.
    size_t header = 14 + 40 + (fields ? 12 : 0) + paletteCount * 4;
    size_t imageSize = rowBytes * dib.Height;
    std::vector<uint8_t> out;
    out.reserve(header + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(header + imageSize));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(header));
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(dib.Width));
    // A positive height announces bottom-up rows, so the row loop below has to run from the last
    // row to the first.
    Put32(out, static_cast<uint32_t>(dib.Height));
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(bits));
    Put32(out, fields ? BI_BITFIELDS : BI_RGB);
    Put32(out, static_cast<uint32_t>(imageSize));
    Put32(out, 3780); // 96 DPI in pixels per metre
    Put32(out, 3780);
    Put32(out, static_cast<uint32_t>(paletteCount));
    Put32(out, 0);
    if (fields) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    // The header promises paletteCount entries and the pixel offset includes them, so a short
    // palette is padded with black.
    for (size_t i = 0; i < paletteCount; ++i)
        Put32(out, i < dib.Palette.size() ? dib.Palette[i] & 0x00FFFFFF : 0);
    for (int y = dib.Height - 1; y >= 0; --y) {
        const uint8_t* row = dib.Row(y);
        const size_t start = out.size();
        // Copies the row with its padding, so Stride must be at least rowBytes, as it is when the
        // TDib constructor set it.
        out.insert(out.end(), row, row + rowBytes);
        // The fourth byte of a drawn pixel holds what the drawing left there (text marks its pixels);
        // viewers read it as alpha, so every pixel is written opaque.
        if (bits == 32)
            for (size_t x = 0; x < static_cast<size_t>(dib.Width); ++x)
                out[start + 4 * x + 3] = 0xFF;
    }
    return out;
}

} // namespace plat
