/*
 * Queries GetDeviceCaps through contexts on a bitmap, a PDF page and a metafile canvas, then with
 * no surface or no context. The expected sizes tie together: pixels divided by dots per inch,
 * times 25.4, give millimetres.
 */
#include <gtest/gtest.h>

#include "platform/gfx/DeviceCaps.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/PdfSurface.h"
#include "platform/rtl/Stream.h"

using namespace plat;

namespace {

TEST(DeviceCaps, AScreenBitmapHasSquareScreenPixels) {
    TImageSurface surface(960, 480);
    TDeviceContext dc(&surface);
    EXPECT_EQ(GetDeviceCaps(&dc, HORZRES), 960);
    EXPECT_EQ(GetDeviceCaps(&dc, VERTRES), 480);
    EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSY), 96);
    // 960 / 96 = 10 inches = 254 mm, and 480 / 96 = 5 inches = 127 mm.
    EXPECT_EQ(GetDeviceCaps(&dc, HORZSIZE), 254);
    EXPECT_EQ(GetDeviceCaps(&dc, VERTSIZE), 127);
}

TEST(DeviceCaps, APrinterPageHasThePrintersResolutionAndThePapersSize) {
    // Declared outside the block so that it outlives the page built on it.
    TMemoryStream stream;
    {
        TPdfSurface page(stream, 595.0, 842.0, 600); // A4 in points
        TDeviceContext dc(&page);
        EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSX), 600);
        EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSY), 600);
        // 595 / 72 * 25.4 is about 209.9 mm; the tolerance of 1 allows for either rounding.
        EXPECT_NEAR(GetDeviceCaps(&dc, HORZSIZE), 210, 1);
        EXPECT_NEAR(GetDeviceCaps(&dc, VERTSIZE), 297, 1);
        // 595 / 72 * 600 is about 4958.3 pixels.
        EXPECT_NEAR(GetDeviceCaps(&dc, HORZRES), 4958, 1);
    }
}

TEST(DeviceCaps, AMetafileRecordsAgainstTheScreen) {
    TMetafile metafile;
    metafile.SetWidth(200);
    metafile.SetHeight(100);
    // No reference device is passed, yet the canvas must still answer with 96.
    TMetafileCanvas canvas(&metafile, nullptr);
    EXPECT_EQ(GetDeviceCaps(canvas.Handle(), LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.Handle(), LOGPIXELSY), 96);
}

TEST(DeviceCaps, NoSurfaceOrAnUnknownIndexAnswersZero) {
    TDeviceContext none;
    EXPECT_EQ(GetDeviceCaps(&none, LOGPIXELSX), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZSIZE), 0);
    TImageSurface surface(10, 10);
    TDeviceContext dc(&surface);
    EXPECT_EQ(GetDeviceCaps(&dc, 12345), 0);
}

} // namespace
