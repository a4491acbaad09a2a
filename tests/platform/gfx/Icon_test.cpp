/*
 * Checks reading, writing, choosing and drawing of icons that hold several pictures. The helpers
 * assemble icon files by hand: a bitmap is turned into an icon entry with a transparency mask, and
 * entries are packed behind a directory, so the reader is tested against bytes the icon class did
 * not write. Other tests add images to an icon, save it through a memory stream and load it back.
 * The final test alters single header fields, offsets and sizes in otherwise valid files and
 * expects the matching message.
 */
#include "platform/gfx/Icon.h"

#include <gtest/gtest.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/CodecTestUtil.h"
#include "platform/gfx/PixelLine.h"

using namespace plat;
using namespace codectest;

namespace {

// Icon files are little-endian, so the low byte goes first; bits above the lowest 16 are dropped.
void Put16(TBytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(TBytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// The mask pattern shared by the entry builder and the expectations: (0, 0) is transparent, (1, 0)
// and (2, 0) are not.
bool Masked(int x, int y) {
    return (x + y) % 3 == 0;
}

// A classic icon entry: the BMP without its file header, doubled height, then the mask.
TBytes BmpEntry(const TDib& dib, bool withMask = true) {
    TBytes bmp = WriteBmp(dib);
    // The first 14 bytes are the bitmap file header, which icon entries do not have. Offsets below
    // count from the 40-byte header that follows it.
    TBytes entry(bmp.begin() + 14, bmp.end());
    // A bitmap file's 32-bit pixels are written opaque; an icon entry whose fourth bytes are all zero
    // takes its transparency from the mask instead, which is what these entries are to show.
    if (BitsPerPixel(dib.Format) == 32)
        for (size_t i = 40 + 3; i < entry.size(); i += 4)
            entry[i] = 0;
    // The height field at offset 8 counts picture and mask together, so 5 rows are stored as 10.
    // It is doubled even without a mask, which is how the missing mask case is made.
    uint32_t doubled = uint32_t(dib.Height * 2);
    for (int i = 0; i < 4; ++i)
        entry[8 + i] = uint8_t(doubled >> (8 * i));
    if (withMask) {
        // One bit per pixel, padded to four bytes: a width of 9 gives (9 + 31) / 32 * 4 = 4 bytes
        // a row.
        size_t maskRow = size_t(dib.Width + 31) / 32 * 4;
        // Rows run bottom to top and the leftmost pixel is the highest bit, so x = 8 lands in the
        // second byte as 0x80.
        for (int y = dib.Height - 1; y >= 0; --y) {
            size_t start = entry.size();
            entry.resize(start + maskRow, 0);
            for (int x = 0; x < dib.Width; ++x)
                if (Masked(x, y))
                    entry[start + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return entry;
}

TBytes IcoFile(const std::vector<TBytes>& entries) {
    TBytes file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, uint32_t(entries.size()));
    // Picture data starts after the 6-byte header and 16 bytes of directory per entry; with two
    // entries the first begins at 38.
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const TBytes& e : entries) {
        // Each directory row claims 16 x 16 and 32 bits whatever the entry holds. The depth test
        // passes only if the reader goes by the entry's own header.
        file.insert(file.end(), {16, 16, 0, 0});
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, uint32_t(e.size()));
        Put32(file, offset);
        offset += uint32_t(e.size());
    }
    for (const TBytes& e : entries)
        file.insert(file.end(), e.begin(), e.end());
    return file;
}

TDib Sample(TPixelFormat format, int w = 9, int h = 5) {
    TDib dib(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Formats with a palette take colours from it, so that every pixel can be stored
            // exactly. Otherwise red grows with x and green with y, both reaching 200 at the
            // default size.
            uint32_t rgb = dib.Palette.empty() ? uint32_t(x * 25) << 16 | uint32_t(y * 50) << 8 | 0x33
                                               : dib.Palette[size_t(x + y * 3) % dib.Palette.size()];
            dib.SetPixel(x, y, rgb);
        }
    return dib;
}

TPixelImage Solid(int w, int h, uint32_t argb) {
    TPixelImage image(w, h);
    std::fill(image.Pixels.begin(), image.Pixels.end(), argb);
    return image;
}

TBytes Save(TIcon& icon) {
    TMemoryStream stream;
    icon.SaveToStream(stream);
    return stream.Bytes();
}

void Load(TIcon& icon, const TBytes& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    icon.LoadFromStream(stream);
}

} // namespace

TEST(IconRead, ReadsBmpEntriesOfEveryDepthWithTheirMasks) {
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
        SCOPED_TRACE("bits " + std::to_string(BitsPerPixel(format)));
        TDib dib = Sample(format);
        TBytes file = IcoFile({BmpEntry(dib)});
        std::vector<TIconEntry> entries = ReadIco(file.data(), file.size());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_FALSE(entries[0].Png);
        EXPECT_EQ(entries[0].BitCount, BitsPerPixel(format));
        const TPixelImage& image = entries[0].Image;
        ASSERT_EQ(image.Width, 9);
        ASSERT_EQ(image.Height, 5);
        // The mask decides only the alpha; a masked pixel still keeps its colour, so (0, 0) is
        // expected with alpha 0 and its red, green and blue intact.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(image.At(x, y), (Masked(x, y) ? 0u : 0xFF000000u) | dib.GetPixel(x, y))
                    << x << "," << y;
    }
}

TEST(Icon, RoundTripsPngAndBmpEntriesAndKeepsLoadedEntriesAsTheyWere) {
    TIcon icon;
    icon.AddImage(Gradient(48, 48, true), true);
    icon.AddImage(Gradient(16, 16, true), false);
    TBytes file = Save(icon);

    TIcon back;
    Load(back, file);
    ASSERT_EQ(back.EntryCount(), 2);
    EXPECT_TRUE(back.Entry(0).Png);
    EXPECT_FALSE(back.Entry(1).Png);
    EXPECT_EQ(back.Entry(1).BitCount, 32);
    EXPECT_EQ(back.Entry(0).Image.Pixels, Gradient(48, 48, true).Pixels);
    EXPECT_EQ(back.Entry(1).Image.Pixels, Gradient(16, 16, true).Pixels);
    // Saving a loaded icon must give back the same bytes, not just the same pixels.
    EXPECT_EQ(Save(back), file);

    // Programs that ignore alpha see the mask: set exactly where a pixel is fully transparent.
    TBytes bmpOnly = IcoFile({back.Entry(1).Data});
    TBytes& entry = bmpOnly;
    // The mask follows the 6-byte header, 16 bytes of directory, the 40-byte bitmap header and
    // 1024 bytes of pixels, so it starts at 1086.
    size_t maskStart = 6 + 16 + 40 + 16 * 16 * 4;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Each row takes 4 bytes, two of them padding, and the bottom row comes first: the top
            // left pixel is the highest bit of the byte 60 past the mask's start.
            bool bit = (entry[maskStart + size_t(15 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(bit, (Gradient(16, 16, true).At(x, y) >> 24) == 0) << x << "," << y;
        }
}

TEST(Icon, ShowsTheEntryThatSuitsTheSize) {
    // The sizes are added out of order, so the expected indices 0, 2 and 1 can only come from
    // comparing sizes, not positions.
    TIcon icon;
    icon.AddImage(Solid(16, 16, 0xFFFF0000), false);
    icon.AddImage(Solid(48, 48, 0xFF0000FF), true);
    icon.AddImage(Solid(32, 32, 0xFF00FF00), false);
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.BestEntry(16, 16), 0);
    EXPECT_EQ(icon.BestEntry(20, 20), 2); // the smallest that is large enough
    EXPECT_EQ(icon.BestEntry(64, 64), 1); // else the largest
    icon.SetSize(16, 16);
    EXPECT_EQ(icon.Height(), 16);

    // Drawn into 16 x 16 the 16 x 16 entry shows, masked pixels let the background through.
    TIcon masked;
    TDib dib = Sample(pf24bit, 16, 16);
    Load(masked, IcoFile({BmpEntry(dib)}));
    TBitmap bitmap(16, 16);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect(0, 0, 16, 16));
    canvas->StretchDraw(TRect(0, 0, 16, 16), &masked);
    EXPECT_EQ(canvas->Pixels(0, 0), clFuchsia);
    EXPECT_EQ(uint32_t(ColorToRGB(canvas->Pixels(1, 0))), uint32_t(PixelToColor(dib.GetPixel(1, 0))));

    TIcon empty;
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.BestEntry(32, 32), -1);
    TMemoryStream out;
    EXPECT_THROW(empty.SaveToStream(out), EInvalidGraphicOperation);
}

TEST(IconRead, RefusesTruncatedCorruptAndLyingFiles) {
    TDecode decode = [](const uint8_t* d, size_t n) { ReadIco(d, n); };
    TIcon icon;
    icon.AddImage(Gradient(5, 4, true), true);
    // One PNG and one BMP entry, so cuts and altered bytes reach both kinds of decoding.
    TBytes file = IcoFile({icon.Entry(0).Data, BmpEntry(Sample(pf4bit, 5, 3))});
    ExpectEveryTruncationRejected(file, decode);
    EXPECT_GT(ExpectCorruptionHandled(file, decode), 0);
    ExpectNoiseRejected({0, 0, 1, 0, 1, 0}, decode);

    auto message = [](const TBytes& bytes) {
        try {
            ReadIco(bytes.data(), bytes.size());
        } catch (const EInvalidGraphic& e) {
            return e.Message();
        }
        return std::string("accepted");
    };
    TBytes entry = BmpEntry(Sample(pf8bit, 4, 4));
    // A false value for one 32-bit field of the bitmap header: its own size at 0, width at 4,
    // doubled height at 8, palette count at 32. A height of 7 is odd and cannot be twice a
    // picture's, and 1000 colours exceed the 256 that 8 bits can index.
    struct TLie {
        size_t Offset; // within the entry
        uint32_t Value;
        const char* Message;
    };
    for (TLie lie : {TLie{4, 100000, "the picture is too large"}, TLie{8, 7, "bad dimensions"},
                     TLie{32, 1000, "too many palette entries"}, TLie{0, 41, "unknown header"}}) {
        TBytes bad = entry;
        for (int i = 0; i < 4; ++i)
            bad[lie.Offset + i] = uint8_t(lie.Value >> (8 * i));
        EXPECT_EQ(message(IcoFile({bad})), std::string("Icon image is not valid: ") + lie.Message);
    }
    EXPECT_EQ(message(IcoFile({BmpEntry(Sample(pf8bit, 4, 4), false)})),
              "Icon image is not valid: the transparency mask is missing");
    TBytes farOffset = IcoFile({entry});
    // The low byte of the offset changes from 22 to 240 while the size stays, so the entry's range
    // now ends 218 bytes beyond the file.
    farOffset[6 + 12] = 0xF0; // the entry's offset points past the end
    EXPECT_EQ(message(farOffset), "Icon image is not valid: the file is truncated");

    // Every directory entry naming the same bytes: each would keep its own copy of them.
    TBytes shared = IcoFile({entry, entry, entry});
    for (int i = 1; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            shared[6 + 16 * i + 12 + b] = shared[6 + 12 + b];
    // Cuts the file down to a single copy of the entry, while the directory still claims three
    // times that many bytes.
    shared.resize(6 + 16 * 3 + entry.size());
    EXPECT_EQ(message(shared), "Icon image is not valid: the pictures claim more bytes than the file holds");
}
