// The icon container. BMP entries are a BMP without its file header, twice as high as the picture: the
// colour rows come first, then a one-bit mask (1 = transparent); both run bottom-up. The colour part is
// read by the BMP reader behind a made-up file header, so every depth it knows is checked the same way.
#include "platform/gfx/Icon.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/gfx/PngImage.h"

namespace plat {

PLAT_CLASS_INFO(TIcon, TGraphic)

namespace {

// The text before ": " is what ReadIco cuts off when it rewords an error, so the reason has to
// follow that separator.
[[noreturn]] void InvalidIcon(const std::string& why) {
    throw EInvalidGraphic("Icon image is not valid: " + why);
}

// Values are put together byte by byte in little-endian order, which works on any host and at
// unaligned addresses. The caller checks that the bytes exist.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
// Overwrites four bytes in place, unlike Put32, which appends.
void Set32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Decodes one BMP entry in three steps: check the header and work out where palette, colour rows
// and mask lie, let ReadBmp decode the colours, then combine them with alpha from the pixels or
// the mask. All offsets count from the start of the entry.
TIconEntry ReadBmpEntry(const uint8_t* data, size_t size) {
    if (size < 40)
        InvalidIcon("the file is truncated");
    uint32_t headerSize = U32(data);
    if (headerSize < 40 || headerSize > size)
        InvalidIcon("unknown header");
    int32_t width = static_cast<int32_t>(U32(data + 4));
    int32_t height = static_cast<int32_t>(U32(data + 8));
    int bitCount = U16(data + 14);
    uint32_t compression = U32(data + 16);
    uint32_t colorsUsed = U32(data + 32);
    // The stored height covers colour rows and mask rows, so it must be even: a 32-pixel picture
    // says 64. Negative heights, which mark top-down bitmaps, are refused because the mask lookup
    // below counts from the bottom.
    if (width <= 0 || height <= 0 || height % 2 != 0)
        InvalidIcon("bad dimensions");
    if (compression != 0)
        InvalidIcon("unsupported compression");
    int32_t imageHeight = height / 2;
    // With both sides at most 65536, the 64-bit products below cannot overflow, even for the
    // largest 16-bit depth value.
    if (width > (1 << 16) || imageHeight > (1 << 16))
        InvalidIcon("the picture is too large");
    if (bitCount <= 8 && colorsUsed > (1u << bitCount))
        InvalidIcon("too many palette entries");
    // A colour count of 0 stands for the full palette: at 4 bits that is 16 entries of 4 bytes, 64
    // in all. Deeper pictures are taken to have no palette.
    uint64_t paletteBytes = bitCount <= 8 ? uint64_t(colorsUsed ? colorsUsed : 1u << bitCount) * 4 : 0;
    uint64_t colorOffset = headerSize + paletteBytes;
    // Rows are padded to whole 32-bit words. A row 17 pixels wide at 4 bits has 68 bits and takes
    // 12 bytes; its mask row has 17 bits and takes 4.
    uint64_t colorBytes = uint64_t((int64_t(width) * bitCount + 31) / 32 * 4) * imageHeight;
    uint64_t maskRow = uint64_t(width + 31) / 32 * 4;
    uint64_t maskOffset = colorOffset + colorBytes;
    // Comparing with what is left after maskOffset avoids a sum that could wrap; the first test
    // keeps the subtraction from going below zero.
    bool hasMask = maskOffset <= size && maskRow * imageHeight <= size - maskOffset;
    if (colorOffset > size)
        InvalidIcon("the file is truncated");

    // The colour part as a BMP file of the picture's own height; the reader checks it against the buffer.
    std::vector<uint8_t> file;
    // The made-up file header is 14 bytes: the two letters, the file size, four reserved bytes and
    // the offset of the colour rows. That is why 14 is added to each offset within the entry.
    file.reserve(14 + size);
    file.push_back('B');
    file.push_back('M');
    Put32(file, static_cast<uint32_t>(14 + size));
    Put32(file, 0);
    Put32(file, static_cast<uint32_t>(14 + colorOffset));
    file.insert(file.end(), data, data + size);
    // The height field sits 8 bytes into the picture header. It is halved in the copy only, so
    // that the reader does not take the mask for more colour rows.
    Set32(file.data() + 14 + 8, static_cast<uint32_t>(imageHeight));
    TDib dib = ReadBmp(file.data(), file.size());
    // A 32-bit entry can do without the mask, as its pixels have room for alpha; other depths have
    // no other source of transparency.
    if (!hasMask && bitCount != 32)
        InvalidIcon("the transparency mask is missing");

    TIconEntry entry;
    entry.BitCount = bitCount;
    // The original bytes are kept beside the decoded picture, so saving writes this entry back
    // unchanged.
    entry.Data.assign(data, data + size);
    entry.Image = TPixelImage(dib.Width, dib.Height);
    // One non-zero alpha byte anywhere means that the alpha channel is in use. If all are zero the
    // channel counts as unused and the mask decides, since taking it literally would make the
    // whole picture invisible.
    bool alpha = false;
    if (bitCount == 32)
        for (int y = 0; y < dib.Height && !alpha; ++y)
            for (int x = 0; x < dib.Width && !alpha; ++x)
                alpha = dib.Row(y)[4 * x + 3] != 0;
    for (int y = 0; y < dib.Height; ++y) {
        uint32_t* out = entry.Image.Row(y);
        // The mask is stored bottom-up while y counts from the top: in a picture 32 high, y = 0
        // reads mask row 31.
        const uint8_t* mask =
            hasMask ? data + maskOffset + maskRow * static_cast<uint64_t>(dib.Height - 1 - y) : nullptr;
        for (int x = 0; x < dib.Width; ++x) {
            uint32_t a;
            if (alpha)
                a = dib.Row(y)[4 * x + 3];
            else if (mask)
                a = (mask[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            else
                a = 255;
            out[x] = a << 24 | dib.GetPixel(x, y);
        }
    }
    return entry;
}

// A 32-bit BMP entry: straight alpha in the colour rows, and the mask for programs that ignore alpha.
std::vector<uint8_t> WriteBmpEntry(const TPixelImage& image) {
    // One bit per pixel, padded to 4 bytes: a width of 16 gives 4 and a width of 33 gives 8.
    uint32_t maskRow = uint32_t(image.Width + 31) / 32 * 4;
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.Width));
    // The doubled height announces the mask after the colour rows; ReadBmpEntry halves it again.
    Put32(out, static_cast<uint32_t>(image.Height * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    // The size of both parts together: for 16 by 16 pixels, (64 + 4) * 16 = 1088 bytes.
    Put32(out, static_cast<uint32_t>((size_t(image.Width) * 4 + maskRow) * image.Height));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    // Bottom row first. Put32 writes the low byte first, so alpha, the top byte of a pixel, comes
    // last of the four.
    for (int y = image.Height - 1; y >= 0; --y)
        for (int x = 0; x < image.Width; ++x)
            Put32(out, image.At(x, y));
    // Only fully transparent pixels are masked out; partly transparent ones count as opaque for
    // programs that use the mask. The row starts zeroed, and x = 10 sets bit 0x20 of byte 1.
    for (int y = image.Height - 1; y >= 0; --y) {
        size_t start = out.size();
        out.resize(start + maskRow, 0);
        for (int x = 0; x < image.Width; ++x)
            if ((image.At(x, y) >> 24) == 0)
                out[start + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    return out;
}

} // namespace

// The size test comes first, so no field is read beyond a short buffer. A file that declares no
// pictures is not accepted as an icon.
bool IsIcoSignature(const uint8_t* data, size_t size) {
    return size >= 6 && U16(data) == 0 && U16(data + 2) == 1 && U16(data + 4) > 0;
}

// Walks the directory of 16-byte records behind the 6-byte header and decodes the bytes each one
// points to. The sizes in the directory are not used; width and height come from the decoded
// picture. One bad entry rejects the whole file.
std::vector<TIconEntry> ReadIco(const uint8_t* data, size_t size) {
    if (!IsIcoSignature(data, size))
        InvalidIcon("not an icon file");
    size_t count = U16(data + 4);
    if (6 + 16 * count > size)
        InvalidIcon("the file is truncated");
    std::vector<TIconEntry> entries;
    // Each entry keeps its bytes, so entries naming the same bytes over and over would make a file
    // cost its size times the count; they may not claim more bytes than the file holds. Pictures are
    // counted too, as a small PNG can still unpack to a large one.
    int64_t pixels = 0;
    uint64_t claimed = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* dir = data + 6 + 16 * i;
        uint32_t bytes = U32(dir + 8), offset = U32(dir + 12);
        // The offset is tested first so that size - offset cannot wrap; adding offset and length
        // in 32 bits could.
        if (offset > size || bytes > size - offset)
            InvalidIcon("the file is truncated");
        claimed += bytes;
        if (claimed > size)
            InvalidIcon("the pictures claim more bytes than the file holds");
        const uint8_t* entryData = data + offset;
        if (IsPngSignature(entryData, bytes)) {
            TIconEntry entry;
            entry.Image = ReadPng(entryData, bytes);
            entry.Png = true;
            entry.Data.assign(entryData, entryData + bytes);
            entries.push_back(std::move(entry));
        } else {
            // Only the BMP branch rewords errors; those of the PNG reader pass through as they
            // are.
            try {
                entries.push_back(ReadBmpEntry(entryData, bytes));
            } catch (const EInvalidGraphic& e) {
                // The BMP reader speaks of bitmaps; this is an icon.
                std::string message = e.Message();
                size_t colon = message.find(": ");
                // Drops the text up to the first ": " and lets InvalidIcon put its own in front,
                // so just the reason is kept. A message without the separator is used whole.
                InvalidIcon(colon == std::string::npos ? message : message.substr(colon + 2));
            }
        }
        pixels += int64_t(entries.back().Image.Width) * entries.back().Image.Height;
        // All the entries together are held at once, so together they must fit what one picture may be.
        if (pixels > kMaxPicturePixels)
            InvalidIcon("the pictures are too large together (" + std::to_string(pixels) +
                        " pixels, at most " + std::to_string(kMaxPicturePixels) + ")");
    }
    return entries;
}

// Writes the header, then the whole directory, then the data. The stored bytes of each entry are
// used, not its decoded picture, so nothing is encoded again here.
std::vector<uint8_t> WriteIco(const std::vector<TIconEntry>& entries) {
    if (entries.empty())
        throw EInvalidGraphicOperation("Cannot save an empty icon");
    if (entries.size() > 0xFFFF)
        throw EInvalidGraphicOperation("Too many pictures for one icon");
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(entries.size()));
    // The first picture follows the directory: with two entries it starts at 6 + 32 = 38, and the
    // second at 38 plus the first one's size.
    size_t offset = 6 + 16 * entries.size();
    for (const TIconEntry& e : entries) {
        // Sizes from 256 up are written as 0; readers take the real size from the entry itself.
        out.push_back(uint8_t(e.Image.Width >= 256 ? 0 : e.Image.Width));
        out.push_back(uint8_t(e.Image.Height >= 256 ? 0 : e.Image.Height));
        // The palette size for shallow depths, such as 16 for 4 bits. From 8 bits up it is 0, as
        // 256 does not fit the byte.
        out.push_back(uint8_t(e.BitCount < 8 ? 1 << e.BitCount : 0));
        out.push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(e.BitCount));
        Put32(out, static_cast<uint32_t>(e.Data.size()));
        Put32(out, static_cast<uint32_t>(offset));
        offset += e.Data.size();
    }
    // Must run in the same order as the loop above, which worked out the offsets.
    for (const TIconEntry& e : entries)
        out.insert(out.end(), e.Data.begin(), e.Data.end());
    return out;
}

// ---- TIcon ----

TIcon::TIcon() {
    FTransparent = true;
}

// Picks the entry for a wanted size: the smallest that covers it in both directions, else the
// largest there is. With 16, 48 and 64 pixel squares, asking for 32 gives 48 and asking for 128
// gives 64. Equal areas go to the higher BitCount, and a full tie keeps the earlier entry. Returns
// -1 when there are no entries.
int TIcon::BestEntry(int width, int height) const {
    int best = -1;
    auto better = [&](const TIconEntry& a, const TIconEntry& b) {
        bool aFits = a.Image.Width >= width && a.Image.Height >= height;
        bool bFits = b.Image.Width >= width && b.Image.Height >= height;
        if (aFits != bFits)
            return aFits;
        int64_t areaA = int64_t(a.Image.Width) * a.Image.Height,
                areaB = int64_t(b.Image.Width) * b.Image.Height;
        if (areaA != areaB)
            return aFits ? areaA < areaB : areaA > areaB;
        return a.BitCount > b.BitCount;
    };
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (best < 0 || better(FEntries[i], FEntries[static_cast<size_t>(best)]))
            best = static_cast<int>(i);
    return best;
}

// The pointer leads into FEntries, so it does not outlive a load, AddImage, Clear or Assign.
const TIconEntry* TIcon::Current() const {
    int i = BestEntry(FRequestedWidth, FRequestedHeight);
    return i < 0 ? nullptr : &FEntries[static_cast<size_t>(i)];
}

int TIcon::Width() const {
    const TIconEntry* e = Current();
    return e ? e->Image.Width : 0;
}

int TIcon::Height() const {
    const TIconEntry* e = Current();
    return e ? e->Image.Height : 0;
}

void TIcon::SetWidth(int value) {
    SetSize(value, FRequestedHeight);
}
void TIcon::SetHeight(int value) {
    SetSize(FRequestedWidth, value);
}

// Changes the wanted size only; no picture is scaled or dropped. Width() and Height() then report
// the entry chosen for it, which may differ from the values set here. Values below 1 become 1.
void TIcon::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == FRequestedWidth && height == FRequestedHeight)
        return;
    FRequestedWidth = width;
    FRequestedHeight = height;
    Changed();
}

const TIconEntry& TIcon::Entry(int index) const {
    if (index < 0 || index >= EntryCount())
        throw EInvalidGraphicOperation("Icon entry index out of range (" + std::to_string(index) + ")");
    return FEntries[static_cast<size_t>(index)];
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
    // The choice follows the target rectangle, not the requested size, so a larger drawing can use
    // a larger entry. abs allows for rectangles with swapped edges.
    int i = BestEntry(std::abs(rect.Width()), std::abs(rect.Height()));
    if (i >= 0)
        DrawPixelImage(canvas, rect, FEntries[static_cast<size_t>(i)].Image, Transparent());
}

void TIcon::LoadFromStream(TStream& stream) {
    std::vector<uint8_t> data = ReadGraphicBytes(stream, "Icon");
    // ReadIco returns a complete list or raises, so a failed load keeps the previous entries.
    FEntries = ReadIco(data.data(), data.size());
    Changed();
}

void TIcon::SaveToStream(TStream& stream) {
    // The icon is built in memory first, so an empty one raises before the stream is touched.
    std::vector<uint8_t> bytes = WriteIco(FEntries);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TIcon::AddImage(const TPixelImage& image, bool asPng) {
    if (image.Empty())
        throw EInvalidGraphicOperation("Cannot add an empty picture to an icon");
    TIconEntry entry;
    entry.Image = image;
    entry.Png = asPng;
    // Encoded at once, because saving writes Data and never looks at Image.
    entry.Data = asPng ? WritePng(image) : WriteBmpEntry(image);
    FEntries.push_back(std::move(entry));
    Changed();
}

void TIcon::Clear() {
    if (FEntries.empty())
        return;
    FEntries.clear();
    Changed();
}

void TIcon::Assign(TPersistent* source) {
    if (auto* icon = dynamic_cast<TIcon*>(source)) {
        if (icon != this) {
            // The requested size is copied with the entries, so the copy selects the same current
            // entry as its source.
            FEntries = icon->FEntries;
            FRequestedWidth = icon->FRequestedWidth;
            FRequestedHeight = icon->FRequestedHeight;
            Changed();
        }
        return;
    }
    if (!source) {
        Clear();
        return;
    }
    TGraphic::Assign(source);
}

void TIcon::AssignTo(TPersistent* dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        const TIconEntry* e = Current();
        // An icon without entries hands over an empty picture instead of raising.
        PixelImageToBitmap(e ? e->Image : TPixelImage(), *bitmap);
        return;
    }
    TGraphic::AssignTo(dest);
}

} // namespace plat
