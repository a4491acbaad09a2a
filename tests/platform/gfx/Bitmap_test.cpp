/*
 * Checks how TBitmap stores, converts, saves and loads pixels, and what it does with damaged
 * files. Paint fills a bitmap with known stripes, Bytes turns it into file bytes in memory, and
 * Load feeds bytes back, so most file tests are a trip through these helpers with some bytes
 * changed on the way. Changed or hand-built bytes rely on the fixed little-endian BMP header
 * offsets, written with Put32. The remaining tests cover shared access through ScanLine and
 * Canvas, transparency, assignment, disk files and resizing.
 */
#include "platform/gfx/Bitmap.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/GfxTestUtil.h"

using namespace plat;

namespace {

// A picture with every primary, black, white and greys, which every format keeps (4 bits and up: the
// classic palette has them all; 1 bit keeps black and white).
void Paint(TBitmap& b) {
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, b.Width(), b.Height()));
    TColor colors[] = {clBlack, clRed, clLime, clBlue, clYellow, clAqua, clFuchsia, clGray};
    // Stripe i covers columns 3i to 3i + 2, so black starts at 0, red at 3 and blue at 9. In a 25
    // by 7 bitmap, column 24 and rows 5 and 6 stay white; a smaller bitmap simply loses the
    // stripes beyond its edge.
    for (int i = 0; i < 8; ++i) {
        c->Brush()->SetColor(colors[i]);
        c->FillRect(TRect(i * 3, 0, i * 3 + 3, 5));
    }
}

std::vector<uint8_t> Bytes(TBitmap& b) {
    TMemoryStream m;
    b.SaveToStream(m);
    return m.Bytes();
}

void Load(TBitmap& b, const std::vector<uint8_t>& bytes) {
    TMemoryStream m;
    // An empty vector may have a null data pointer, so nothing is written and the load sees a
    // stream of length zero.
    if (!bytes.empty())
        m.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end; without the rewind the load would find nothing to
    // read.
    m.SetPosition(0);
    b.LoadFromStream(m);
}

// Overwrites four bytes in place, lowest byte first, so v must already hold at + 4 bytes. 300
// (0x12C) becomes 2C 01 00 00.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = uint8_t(x >> (8 * i));
}

} // namespace

TEST(Bitmap, BmpRoundTripsKeepPixelsInEveryFormat) {
    struct Case {
        TPixelFormat format;
        int bits;
        bool colours; // keeps the primaries
    } cases[] = {{pf1bit, 1, false},  {pf4bit, 4, true},   {pf8bit, 8, true},  {pf15bit, 16, true},
                 {pf16bit, 16, true}, {pf24bit, 24, true}, {pf32bit, 32, true}};
    for (auto& c : cases) {
        TBitmap b(25, 7);
        Paint(b);
        // Painting comes first so that the stripes go through the format conversion as well as the
        // file.
        b.SetPixelFormat(c.format);
        auto bytes = Bytes(b);
        // The file header takes 14 bytes and the info header 40; stopping here also keeps the
        // indexing below within the vector.
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        // The bit count is a 16-bit field at offset 28. Both pf15bit and pf16bit store 16 there,
        // so getting the exact format back needs more from the file than this field.
        EXPECT_EQ(bytes[28] | bytes[29] << 8, c.bits);
        TBitmap back;
        Load(back, bytes);
        EXPECT_EQ(back.PixelFormat(), c.format);
        ASSERT_EQ(back.Width(), 25);
        ASSERT_EQ(back.Height(), 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 25; ++x)
                ASSERT_EQ(back.Canvas()->Pixels(x, y), b.Canvas()->Pixels(x, y))
                    << c.bits << " at " << x << "," << y;
        EXPECT_EQ(back.Canvas()->Pixels(24, 6), clWhite);
        EXPECT_EQ(back.Canvas()->Pixels(0, 0), clBlack);
        if (c.colours) {
            EXPECT_EQ(back.Canvas()->Pixels(3, 0), clRed) << c.bits;
            EXPECT_EQ(back.Canvas()->Pixels(9, 0), clBlue) << c.bits;
        }
    }
}

TEST(Bitmap, ScanLinesAndCanvasSeeEachOther) {
    TBitmap b(4, 2, pf24bit);
    uint8_t* row = b.ScanLine(1);
    row[0] = 0x10; // blue
    row[1] = 0x20; // green
    row[2] = 0x30; // red
    EXPECT_EQ(b.Canvas()->Pixels(0, 1), RGB(0x30, 0x20, 0x10));
    b.Canvas()->SetPixels(3, 0, RGB(1, 2, 3));
    // Pixel 3 starts at byte 3 * 3 = 9 and is stored blue, green, red, so byte 9 holds the 3 and
    // byte 11 the 1.
    EXPECT_EQ(b.ScanLine(0)[9], 3);
    EXPECT_EQ(b.ScanLine(0)[11], 1);
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);

    // An 8-bit bitmap stores palette indices and draws with the nearest palette colour.
    TBitmap p(2, 1, pf8bit);
    p.ScanLine(0)[1] = 5; // cube entry: blue 5 * 51
    EXPECT_EQ(p.Canvas()->Pixels(1, 0), RGB(0, 0, 255));
    p.Canvas()->SetPixels(0, 0, RGB(250, 2, 3));
    EXPECT_EQ(p.Canvas()->Pixels(0, 0), RGB(250, 2, 3)); // the surface keeps the drawn colour
    // Dib().GetPixel has red in the high byte, the reverse of RGB(), so this is pure red: the
    // palette steps by 51, and 250, 2, 3 is nearest to 255, 0, 0.
    EXPECT_EQ(p.Dib().GetPixel(0, 0), 0xFF0000u);        // the rows hold the nearest entry

    TBitmap m(3, 1);
    m.SetMonochrome(true);
    EXPECT_EQ(m.PixelFormat(), pf1bit);
    m.Canvas()->Pen()->SetColor(clYellow);
    m.Canvas()->MoveTo(0, 0);
    m.Canvas()->LineTo(3, 0);
    // Unlike the 8-bit case above, a 1-bit canvas does not give back the drawn colour: yellow
    // reads as white.
    EXPECT_EQ(m.Canvas()->Pixels(1, 0), clWhite);
}

TEST(Bitmap, MalformedFilesAreRefusedCleanly) {
    TBitmap good(5, 3, pf24bit);
    Paint(good);
    auto bytes = Bytes(good);
    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
    bad.push_back({"empty", {}});
    // Sixty bytes are enough for both headers, so this case is not merely a short file.
    bad.push_back({"not bmp", std::vector<uint8_t>(60, 'x')});
    auto cut = bytes;
    // A 5-pixel row takes 15 bytes, padded to 16, so three rows need 48 bytes and only 43 are
    // left.
    cut.resize(bytes.size() - 5);
    bad.push_back({"truncated pixels", cut});
    auto header = bytes;
    header.resize(30);
    bad.push_back({"truncated header", header});
    auto offset = bytes;
    // Offset 10 holds where the pixels start. This value is so near the signed 32-bit limit that
    // adding a single 16-byte row would overflow an int.
    Put32(offset, 10, 0x7FFFFFF0);
    bad.push_back({"offset beyond the file", offset});
    auto early = bytes;
    Put32(early, 10, 20);
    bad.push_back({"offset inside the header", early});
    auto huge = bytes;
    // Width is at offset 18 and height at 22. At three bytes a pixel this asks for about 3 * 10^12
    // bytes, more than 32-bit arithmetic can hold.
    Put32(huge, 18, 1000000);
    Put32(huge, 22, 1000000);
    bad.push_back({"huge dimensions", huge});
    auto tall = bytes;
    // 300 rows of 16 bytes need 4800 bytes, while the file carries 48: a believable size that the
    // data does not back up.
    Put32(tall, 22, 300);
    bad.push_back({"lying height", tall});
    auto zero = bytes;
    Put32(zero, 18, 0);
    bad.push_back({"zero width", zero});
    auto depth = bytes;
    depth[28] = 7;
    bad.push_back({"bad depth", depth});
    auto hdr = bytes;
    Put32(hdr, 14, 0xFFFFFFFF);
    bad.push_back({"bad header size", hdr});

    TBitmap pal(4, 4, pf8bit);
    auto palBytes = Bytes(pal);
    // Offset 46 is the number of palette colours used; 8-bit indices can reach 256 at most.
    Put32(palBytes, 46, 100000);
    bad.push_back({"palette larger than the depth allows", palBytes});

    for (auto& [name, data] : bad) {
        // The target's size differs from the 5 by 3 and 4 by 4 sources, so a load that changed the
        // width before failing would show.
        TBitmap b(2, 2);
        EXPECT_THROW(Load(b, data), EInvalidGraphic) << name;
        EXPECT_EQ(b.Width(), 2) << name; // a failed load leaves the bitmap as it was
    }
}

TEST(Bitmap, ReadsRunLengthEncodedAndTopDownFiles) {
    // Builds a BMP four pixels wide from its parts. Compression 0 is plain rows, 1 is RLE8 and 2
    // is RLE4; a negative height is stored in two's complement and means top-down rows.
    auto file = [](int bits, int compression, int height, std::vector<uint8_t> palette,
                   std::vector<uint8_t> pixels) {
        std::vector<uint8_t> f(54, 0);
        f[0] = 'B';
        f[1] = 'M';
        // Pixels follow the palette directly: three colours of four bytes put them at 54 + 12 =
        // 66.
        Put32(f, 10, static_cast<uint32_t>(54 + palette.size()));
        Put32(f, 14, 40);
        Put32(f, 18, 4);
        Put32(f, 22, static_cast<uint32_t>(height));
        f[26] = 1;
        f[28] = uint8_t(bits);
        Put32(f, 30, static_cast<uint32_t>(compression));
        Put32(f, 46, static_cast<uint32_t>(palette.size() / 4));
        f.insert(f.end(), palette.begin(), palette.end());
        f.insert(f.end(), pixels.begin(), pixels.end());
        // The total size is known only once palette and pixels have been appended.
        Put32(f, 2, static_cast<uint32_t>(f.size()));
        return f;
    };
    std::vector<uint8_t> pal = {0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}; // black, red, blue
    // RLE8, bottom row first: row 1 (bottom) = 1 1 2 2 via runs; row 0 (top) = 2 0 1 0 absolute.
    TBitmap b;
    // 2 1 and 2 2 are runs, 0 0 ends the row, 0 4 announces the four literal indices 2 0 1 0, and
    // 0 1 ends the bitmap.
    Load(b, file(8, 1, 2, pal, {2, 1, 2, 2, 0, 0, 0, 4, 2, 0, 1, 0, 0, 1}));
    EXPECT_EQ(b.Canvas()->Pixels(0, 1), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(3, 1), clBlue);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(b.Canvas()->Pixels(2, 0), clRed);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    // RLE4: a run of four alternating nibbles 1,2 then end of bitmap.
    Load(b, file(4, 2, 1, pal, {4, 0x12, 0, 1}));
    // The high nibble comes first, so 0x12 repeated over four pixels gives 1, 2, 1, 2: red, blue,
    // red, blue.
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(1, 0), clBlue);
    EXPECT_EQ(b.Canvas()->Pixels(3, 0), clBlue);
    // A run past the picture, or data that stops mid-stream, is refused.
    EXPECT_THROW(Load(b, file(8, 1, 1, pal, {9, 1, 0, 1})), EInvalidGraphic);
    // 0 4 promises four literal indices, but only one byte follows.
    EXPECT_THROW(Load(b, file(8, 1, 1, pal, {0, 4, 1})), EInvalidGraphic);
    // Top-down rows (negative height).
    Load(b, file(8, 0, -2, pal, {1, 1, 1, 1, 2, 2, 2, 2}));
    // The first four bytes are row 0 here; with a positive height they would be the bottom row.
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(0, 1), clBlue);
}

TEST(Bitmap, TransparencyAssignAndFiles) {
    TBitmap src(4, 4, pf24bit);
    src.Canvas()->Brush()->SetColor(clFuchsia);
    src.Canvas()->FillRect(TRect(0, 0, 4, 4));
    src.Canvas()->SetPixels(1, 1, clBlue);
    EXPECT_EQ(src.TransparentColor(), clFuchsia); // bottom-left pixel
    src.SetTransparent(true);

    TBitmap dst(4, 4);
    dst.Canvas()->Brush()->SetColor(clWhite);
    dst.Canvas()->FillRect(TRect(0, 0, 4, 4));
    dst.Canvas()->Draw(0, 0, &src);
    // The fuchsia pixels are skipped, so the white beneath stays; only the blue pixel is copied.
    EXPECT_EQ(dst.Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(dst.Canvas()->Pixels(1, 1), clBlue);

    TBitmap copy;
    int changes = 0;
    copy.OnChange = [&](TObject*) { ++changes; };
    copy.Assign(&src);
    // Taking over pixels, format and transparency together counts as one change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy.PixelFormat(), pf24bit);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.Canvas()->Pixels(1, 1), clBlue);

    std::string dir = gfxtest::OutputDir();
    std::string path = dir + "/roundtrip-test.bmp";
    src.SaveToFile(path);
    // Saving must leave no temporary file beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp~"));
    TPicture pic;
    pic.LoadFromFile(path);
    ASSERT_NE(pic.Graphic(), nullptr);
    EXPECT_TRUE(pic.Graphic()->Is<TBitmap>());
    EXPECT_EQ(pic.Width(), 4);
    EXPECT_EQ(pic.Bitmap()->Canvas()->Pixels(1, 1), clBlue);
    std::remove(path.c_str());
    // An unknown extension is reported as a graphic error, although no such file was written here
    // either.
    EXPECT_THROW(pic.LoadFromFile(dir + "/picture.xyz"), EInvalidGraphic);
    EXPECT_THROW(src.SaveToFile(dir + "/no-such-folder/x.bmp"), EStreamError);
    EXPECT_NE(TPicture::FileFilter().find("*.bmp"), std::string::npos);
}

// A new bitmap sized one side at a time, in either order, ends with both sides and usable pixels.
TEST(Bitmap, SizedOneSideAtATimeKeepsBothSides) {
    for (bool widthFirst : {true, false}) {
        SCOPED_TRACE(widthFirst ? "width first" : "height first");
        TBitmap bitmap;
        if (widthFirst) {
            bitmap.SetWidth(30);
            // One side alone gives no area, so the bitmap still counts as empty while it remembers
            // that side.
            EXPECT_TRUE(bitmap.Empty());
            bitmap.SetHeight(20);
        } else {
            bitmap.SetHeight(20);
            EXPECT_TRUE(bitmap.Empty());
            bitmap.SetWidth(30);
        }
        ASSERT_EQ(bitmap.Width(), 30);
        ASSERT_EQ(bitmap.Height(), 20);
        bitmap.Canvas()->Brush()->SetColor(clRed);
        bitmap.Canvas()->FillRect(TRect(0, 0, 30, 20));
        // The far corner shows that the pixels cover the full 30 by 20.
        EXPECT_EQ(bitmap.Canvas()->Pixels(29, 19), clRed);
        // Back to no area and up again: the kept side comes back with the other.
        bitmap.SetHeight(0);
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_EQ(bitmap.Width(), 30);
        bitmap.SetHeight(5);
        EXPECT_EQ(bitmap.Width(), 30);
        EXPECT_EQ(bitmap.Height(), 5);
    }
}
