// Small files that claim large pictures: each reader refuses them before it allocates what they claim,
// with a message that says why. How long they take and how much memory is measured by the picture fuzz
// target, which has them among its seeds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GifImage.h"
#include "platform/gfx/PictureFormats.h"
#include "platform/gfx/PictureLimits.h"

using namespace plat;

namespace {

std::vector<uint8_t> Hostile(const std::string& name) {
    std::ifstream in(std::string(LUMETRA_TEST_DATA) + "/hostile/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(HostilePictures, SmallFilesClaimingLargePicturesAreRefusedWithTheReason) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"gif-large-screen.gif",
         "GIF image is not valid: the picture is too large (15275 x 15275 pixels, at most 100000000)"},
        {"gif-empty-screen.gif",
         "GIF image is not valid: the screen is larger than the file's data can fill"},
        {"gif-large-frame.gif", "GIF image is not valid: a frame is larger than the file's data can fill"},
        {"bmp-rle-large.bmp",
         "Bitmap image is not valid: the picture is too large (16384 x 16384 pixels, at most 100000000)"},
        {"bmp-rle-unfillable.bmp",
         "Bitmap image is not valid: the picture is larger than its compressed data "
         "can fill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = Hostile(c.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_LT(bytes.size(), 2000u);
        try {
            LoadGraphicFromBytes(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), c.reason);
        }
    }
}

// One limit for every reader, at the sizes either side of it.
TEST(HostilePictures, EveryReaderSharesOnePixelLimit) {
    EXPECT_EQ(OversizedPicture(10000, 10000), "");
    EXPECT_EQ(OversizedPicture(1, kMaxPicturePixels), "");
    EXPECT_EQ(OversizedPicture(10001, 10000),
              "the picture is too large (10001 x 10000 pixels, at most 100000000)");
    // Sides whose product overflows 64 bits are still refused.
    EXPECT_NE(OversizedPicture(int64_t(1) << 40, int64_t(1) << 40), "");
}

// Pictures within the limits still load: an RLE picture whose lines end early, and a GIF whose screen
// is larger than its one frame.
TEST(HostilePictures, PicturesTheirDataCanFillStillLoad) {
    std::vector<uint8_t> rle = Hostile("bmp-rle-large.bmp");
    ASSERT_GE(rle.size(), 26u);
    // 255 x 4: one run of 255 pixels, and the four bytes of runs could fill that much.
    rle[18] = 255, rle[19] = 0, rle[22] = 4, rle[23] = 0;
    TDib dib = ReadBmp(rle.data(), rle.size());
    EXPECT_EQ(dib.Width, 255);
    EXPECT_EQ(dib.Height, 4);

    std::vector<uint8_t> gif = Hostile("gif-empty-screen.gif");
    // A 100 x 100 screen around the one pixel.
    gif[6] = 100, gif[7] = 0, gif[8] = 100, gif[9] = 0;
    TGifFrames frames = ReadGif(gif.data(), gif.size());
    EXPECT_EQ(frames.Width, 100);
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(frames.Frames[0].At(0, 0), 0xFF000000u);
}
