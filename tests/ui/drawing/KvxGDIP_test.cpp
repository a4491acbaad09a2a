/*
 * Exercises thin wrappers over a GDI+-style drawing library: colour conversion, error status, font
 * fallback, image formats, filling, clipping and text. Most wrapper calls do not throw but record
 * a status, and a recorded failure sticks, so a test can run several calls and ask GetLastStatus
 * once at the end. Drawing is checked by reading pixels back from a bitmap, and text mostly by
 * comparing measured widths with each other, which keeps the checks independent of exact font
 * metrics.
 */
#include "ui/drawing/KvxGDIP.h"

#include <gtest/gtest.h>

#include "PictureBytes.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/PixelImage.h"
#include "platform/rtl/Stream.h"

using namespace ui;
using drawingtest::TBytes;
using plat::TAAStatus;

namespace {

TEST(KvxGDIPColor, MakeGdipColorIsOpaqueArgbOfTheResolvedColour) {
    // TColor keeps red in the low byte and the result keeps it in bits 16 to 23: 0x563412 has red
    // 0x12, green 0x34 and blue 0x56, which gives 0xFF123456.
    struct Case {
        plat::TColor color;
        TGPColor argb;
    } cases[] = {
        {plat::clRed, 0xFFFF0000}, {0x00FF00, 0xFF00FF00},      {0xFF0000, 0xFF0000FF},
        {0x563412, 0xFF123456},    {plat::clBlack, 0xFF000000}, {plat::clWhite, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeGdipColor(c.color), c.argb) << std::hex << c.color;

    // clBtnFace is a system colour whose value depends on the setup, so it is resolved first and
    // the expected swap of red and blue is worked out from that.
    const uint32_t face = static_cast<uint32_t>(plat::ColorToRGB(plat::clBtnFace));
    EXPECT_EQ(MakeGdipColor(plat::clBtnFace),
              0xFF000000u | ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF));
}

// Four lines' worth of outline: the brush has four points to colour.
std::unique_ptr<TGPGraphicsPath> Square() {
    auto path = std::make_unique<TGPGraphicsPath>(0);
    // The two lines give the corners (0,0), (10,0), (10,10) and (0,10). Closing the figure joins
    // the last to the first without adding a point, so the count stays 4.
    path->AddLine(0, 0, 10, 0);
    path->AddLine(10, 10, 0, 10);
    path->CloseFigure();
    return path;
}

TEST(KvxGDIPStatus, SurroundColoursAreLimitedToThePathsPoints) {
    auto path = Square();
    // One colour more than the path has points, so that the case with a count of 5 still stays
    // inside the array.
    const TGPColor colours[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF};
    {
        TGPPathGradientBrush brush(path.get());
        ASSERT_EQ(brush.GetPointCount(), 4);
        // Passed by reference, so it has to be a variable; the checks look at what the call leaves
        // in it.
        int count = 4;
        brush.SetSurroundColors(colours, count);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(brush.GetLastStatus(), TAAStatus::Ok);
    }
    {
        TGPPathGradientBrush brush(path.get());
        int count = 5;
        brush.SetSurroundColors(colours, count);
        // One colour too many for four points: the call is refused as a whole and the count comes
        // back unchanged, not cut to 4.
        EXPECT_EQ(count, 5);
        EXPECT_EQ(brush.GetLastStatus(), TAAStatus::InvalidParameter);
    }
    {
        TGPPathGradientBrush brush(path.get());
        int count = 1;
        brush.SetSurroundColors(nullptr, count);
        EXPECT_EQ(brush.GetLastStatus(), TAAStatus::InvalidParameter);
    }
    {
        // A brush that has failed once reports nothing back, even for a call that works.
        TGPPathGradientBrush brush(path.get());
        // The first call is refused for its count of 9. The second asks for 2, which would be fine
        // on a fresh brush.
        int bad = 9, count = 2;
        brush.SetSurroundColors(colours, bad);
        brush.SetSurroundColors(colours, count);
        EXPECT_EQ(count, 2);
        // The colour is valid, yet the call returns the brush's earlier failure, so on a failed
        // brush a return value says nothing about the call itself.
        EXPECT_EQ(brush.SetCenterColor(0xFFFFFFFF), TAAStatus::InvalidParameter);
    }
}

TEST(KvxGDIPStatus, AFailureStaysTheLastStatusThroughLaterSuccesses) {
    TGPStringFormat format;
    EXPECT_EQ(format.GetLastStatus(), TAAStatus::Ok);
    // 7 is not an alignment and sets the failure; the calls after it are valid and must not reset
    // it.
    format.SetAlign(7);
    format.SetAlign(1);
    format.SetLineAlign(1);
    format.SetTrimming(StringTrimmingEllipsisWord);
    EXPECT_EQ(format.GetLastStatus(), TAAStatus::InvalidParameter);
    // The later valid call still took effect: a failed status does not block the object.
    EXPECT_EQ(format.Handle()->Alignment(), 1);

    TGPGraphicsPath path;
    EXPECT_EQ(path.AddCurve(nullptr, 3, 0.5f), TAAStatus::InvalidParameter);
    const TGdipPoint pts[3] = {MakeGdipPoint(0, 0), MakeGdipPoint(5, 5), MakeGdipPoint(10, 0)};
    // AddCurve returns the result of this very call, while GetLastStatus below still gives the
    // failure of the first one. This differs from SetCenterColor on the brush, which returns the
    // kept status.
    EXPECT_EQ(path.AddCurve(pts, 3, 0.8f), TAAStatus::Ok);
    EXPECT_EQ(path.GetLastStatus(), TAAStatus::InvalidParameter);
}

TEST(KvxGDIPStatus, FailedCreationsLeaveSafeEmptyWrappers) {
    // Without a family no font is created, so the handle is null and the failure shows only in the
    // status.
    TGPFont noFamily(nullptr, 9, 0, 3);
    EXPECT_EQ(noFamily.Handle(), nullptr);
    EXPECT_EQ(noFamily.GetLastStatus(), TAAStatus::InvalidParameter);

    TGPPathGradientBrush noPath(nullptr);
    EXPECT_EQ(noPath.GetPointCount(), 0);
    // Used on purpose after the failed creation: the call must do nothing harmful when there is no
    // brush behind the wrapper.
    noPath.SetCenterPoint(MakeGdipPoint(1, 1));
    EXPECT_EQ(noPath.GetLastStatus(), TAAStatus::InvalidParameter);

    // The cast picks the constructor that takes a path, as a bare nullptr does not say which one
    // is meant. The surface below is cast for the same reason.
    TGPRegion noRegion(static_cast<const TGPGraphicsPath*>(nullptr));
    noRegion.UnionRegion(nullptr);
    EXPECT_EQ(noRegion.GetLastStatus(), TAAStatus::InvalidParameter);

    TGPGraphics noSurface(static_cast<plat::TDeviceContext*>(nullptr));
    TGPSolidBrush brush(0xFF000000);
    EXPECT_EQ(noSurface.FillRectangle(&brush, 0, 0, 4, 4), TAAStatus::InvalidParameter);
    noSurface.DrawImageRect(nullptr, 0, 0, 1, 1);
    EXPECT_EQ(noSurface.GetLastStatus(), TAAStatus::InvalidParameter);
}

TEST(KvxGDIPFont, UnknownFamilyIsStatus14AndFallsBackToArial) {
    TGPFontFamily unknown("No Such Family Here");
    EXPECT_EQ(unknown.GetLastStatus(), TAAStatus::FontFamilyNotFound);
    EXPECT_EQ(unknown.Handle(), nullptr);

    // The helper differs from the plain constructor above: for the same unknown name it returns a
    // usable family with status Ok, so a caller cannot tell from the status that the font was
    // replaced.
    auto family = CreateGdipFontFamily("No Such Family Here");
    ASSERT_NE(family->Handle(), nullptr);
    EXPECT_EQ(family->GetLastStatus(), TAAStatus::Ok);
    EXPECT_EQ(family->Handle()->Name(), "Arial");

    // A family that exists keeps its name, so the fallback is not applied to everything.
    auto tahoma = CreateGdipFontFamily("Tahoma");
    EXPECT_EQ(tahoma->Handle()->Name(), "Tahoma");
}

TEST(KvxGDIPImage, GetFormatNamesTheContainer) {
    auto bmp = drawingtest::MakeBitmap(4, 3, plat::clRed);
    plat::TPixelImage pixels(2, 2);
    plat::TIcon icon;
    icon.AddImage(pixels, false);
    // The smallest complete GIF: one pixel.
    const TBytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,  0,
                        0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0,    ';'};
    struct Case {
        const char* name;
        TBytes bytes;
        TGPRawFormat format;
        int width, height;
    } cases[] = {
        {"png", drawingtest::Encoded<plat::TPngImage>(*bmp), rfPNG, 4, 3},
        {"bmp", drawingtest::Saved(*bmp), rfBMP, 4, 3},
        {"jpeg", drawingtest::Encoded<plat::TJPEGImage>(*bmp), rfJPEG, 4, 3},
        {"gif", gif, rfGIF, 1, 1},
        {"icon", drawingtest::Saved(icon), rfIcon, 2, 2},
        {"garbage", TBytes{1, 2, 3, 4, 5, 6, 7, 8}, rfUndefined, 0, 0},
        {"nothing", TBytes{}, rfUndefined, 0, 0},
    };
    // The table mixes real containers with bytes that are none: those must give rfUndefined and
    // size 0 instead of an exception. The trace names the failing entry.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::TMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        TGPImage image(stream, false);
        EXPECT_EQ(image.GetFormat(), c.format);
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
    }

    // Made from a bitmap object instead of a stream, so there is no container to name and the
    // format is rfMemoryBMP, not rfBMP.
    TGPImage memory(*bmp);
    EXPECT_EQ(memory.GetFormat(), rfMemoryBMP);
    EXPECT_EQ(memory.GetWidth(), 4);
}

// Gives 0xBBGGRR, so values compare directly with colour constants and the low byte is red.
uint32_t GdipRgb(plat::TBitmap& bmp, int x, int y) {
    return static_cast<uint32_t>(plat::ColorToRGB(bmp.Canvas()->Pixels(x, y)));
}

TEST(KvxGDIPDrawing, FillsAndClipsOnACanvas) {
    auto bmp = drawingtest::MakeBitmap(20, 20, plat::clWhite);
    TGPGraphics g(*bmp->Canvas());
    ASSERT_EQ(g.GetLastStatus(), TAAStatus::Ok);
    TGPSolidBrush red(MakeGdipColor(plat::clRed));
    // Covers the left half, x from 0 to 9. The fill asks for all 20 columns, so red at x 5 and
    // white at x 15 show that the clip cut it.
    TGPRegion clip(MakeGdipRectF(0, 0, 10, 20));
    g.SetClipRegion(&clip, 0);
    g.FillRectF(&red, MakeGdipRectF(0, 0, 20, 20));
    EXPECT_EQ(GdipRgb(*bmp, 5, 5), static_cast<uint32_t>(plat::clRed));
    EXPECT_EQ(GdipRgb(*bmp, 15, 5), static_cast<uint32_t>(plat::clWhite));

    // Without this the ramp, which lies wholly at x 10 to 19, would fall outside the clip and draw
    // nothing.
    g.ResetClip();
    TGPLinearGradientBrush ramp(MakeGdipRectF(10, 0, 10, 20), MakeGdipColor(plat::clBlack),
                                MakeGdipColor(plat::clWhite), 0);
    g.FillRectangle(&ramp, 10, 0, 10, 20);
    // The ramp runs from black at x 10 to white at x 20, so x 11 is dark and x 18 light. In a grey
    // the channels are equal, so comparing the low byte is enough.
    EXPECT_LT(GdipRgb(*bmp, 11, 5) & 0xFF, GdipRgb(*bmp, 18, 5) & 0xFF);
    // Failures stick, so this one check covers all the drawing calls above.
    EXPECT_EQ(g.GetLastStatus(), TAAStatus::Ok);
}

TEST(KvxGDIPText, LengthCountsBytesWithoutSplittingACharacter) {
    auto bmp = drawingtest::MakeBitmap(200, 40, plat::clWhite);
    TGPGraphics g(*bmp->Canvas());
    auto family = CreateGdipFontFamily("Tahoma");
    TGPFont font(family.get(), 10, 0, 3);
    TGPStringFormat format(0x1000);
    auto width = [&](std::string_view text, int length) {
        TGdipRectF box;
        EXPECT_EQ(g.MeasureString(text, length, &font, MakeGdipRectF(0, 0, 0, 0), &format, box),
                  TAAStatus::Ok);
        return box.Width;
    };
    // The explicit length keeps the zero byte and what follows it. Measured with -1, the text must
    // end at that zero and be as wide as the 5 bytes of Hello.
    const std::string withZero("Hello\0World", 11);
    EXPECT_FLOAT_EQ(width(withZero, -1), width("Hello", 5));
    EXPECT_FLOAT_EQ(width("Hello World", -1), width("Hello World", 11));
    // "€" takes three bytes; a length that ends inside it stops before it.
    EXPECT_FLOAT_EQ(width("Ab\u20AC", 3), width("Ab", 2));
    // The text is 5 bytes: A, b and three for the sign. Lengths 3 and 4 end inside the sign and
    // measure as 2; only 5 takes it in.
    EXPECT_FLOAT_EQ(width("Ab\u20AC", 4), width("Ab", 2));
    EXPECT_GT(width("Ab\u20AC", 5), width("Ab", 2));
    // A length beyond the end is cut to the 2 bytes there are.
    EXPECT_FLOAT_EQ(width("Ab", 50), width("Ab", 2));

    TGPSolidBrush black(0xFF000000);
    EXPECT_EQ(g.DrawString("Ab\u20AC", -1, &font, MakeGdipRectF(2, 2, 0, 0), &format, &black), TAAStatus::Ok);
    // Counts pixels that are not white. The low threshold only asks that something was drawn,
    // whatever the font's smoothing.
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            dark += GdipRgb(*bmp, x, y) != static_cast<uint32_t>(plat::clWhite);
    EXPECT_GT(dark, 10);
}

TEST(KvxGDIPText, AntiAliasSettingPicksTheRenderingHint) {
    auto bmp = drawingtest::MakeBitmap(4, 4, plat::clWhite);
    struct Case {
        TAntiAlias setting;
        int hint;
    } cases[] = {{aaNone, plat::aathSystemDefault}, {aaClearType, 5}, {aaAntiAlias, 4}};
    for (const Case& c : cases) {
        // A new surface for each setting, so a hint left by the previous case cannot make this one
        // pass.
        TGPGraphics g(*bmp->Canvas());
        ApplyAntiAlias(g, c.setting);
        EXPECT_EQ(g.Handle()->TextRenderingHint(), c.hint) << kAntiAliasNames[c.setting];
    }
}

} // namespace
