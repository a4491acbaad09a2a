// The chart image tool (where its picture lands, flat and in 3D) and the clip-series tool (the series
// stays inside its axes, and the tool owns the series' drawing events).
#include <gtest/gtest.h>

#include <cmath>

#include "ChartPeripheryOutput.h"
#include "chart/PlotToolsImage.h"
#include "chart/Series.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// A picture whose left half is red and right half blue, so that a flipped stretch shows.
void PaintHalves(TPicture* Picture, int Width = 8, int Height = 4) {
    // The picture's own bitmap is painted in place. FillRect leaves out the right and bottom
    // edges, so with the default width of 8 red covers columns 0 to 3 and blue 4 to 7, with no gap
    // or overlap.
    TBitmap* b = Picture->Bitmap();
    b->SetSize(Width, Height);
    TCanvas* c = b->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clRed);
    c->FillRect(TRect(0, 0, Width / 2, Height));
    c->Brush()->SetColor(clBlue);
    c->FillRect(TRect(Width / 2, 0, Width, Height));
    Picture->SetGraphic(b); // tells the picture it changed
}

// The tool has no owner, so the fixture frees it. The destructor body runs before the members are
// destroyed, so the tool goes while its chart still exists.
struct ImageFixture : ::testing::Test {
    TToolChart Picture{400, 300};
    TChartImageTool* Tool = new TChartImageTool(nullptr);

    ImageFixture() {
        Picture.Chart->LeftAxis()->SetAxisRange(0, 100);
        Tool->SetParentChart(Picture.Chart.get());
        PaintHalves(Tool->Picture());
    }
    ~ImageFixture() override { delete Tool; }
};

TEST_F(ImageFixture, WithoutASeriesThePictureFillsTheRangeOfTheAxes) {
    Picture.Render();
    const TRect r = Picture.Rect();
    const int midY = (r.Top + r.Bottom) / 2;
    // Both left corners must be red and both right corners blue, which fails for a mirrored
    // picture and for one that does not reach the full height. The 3 pixel inset keeps the samples
    // off the border.
    EXPECT_EQ(Picture.At(r.Left + 3, r.Top + 3), clRed);
    EXPECT_EQ(Picture.At(r.Left + 3, r.Bottom - 3), clRed);
    EXPECT_EQ(Picture.At(r.Right - 3, r.Top + 3), clBlue);
    EXPECT_EQ(Picture.At(r.Right - 3, r.Bottom - 3), clBlue);
    // The colour change has to fall at the middle of the rectangle. An 8 pixel wide picture that
    // was repeated would change colour every 4 pixels instead.
    EXPECT_EQ(Picture.At((r.Left + r.Right) / 2 - 3, midY), clRed) << "stretched, not tiled";
    EXPECT_EQ(Picture.At((r.Left + r.Right) / 2 + 3, midY), clBlue);
    EXPECT_EQ(Picture.Ink(TRect(0, 0, r.Left - 2, r.Top - 2)), 0) << "nothing outside the chart rectangle";
    for (TColor outside : {Picture.At(r.Left - 4, midY), Picture.At(r.Right + 4, midY)})
        EXPECT_TRUE(outside != clRed && outside != clBlue);
}

// The points span x 2 to 4 and y 10 to 20, so the picture has to fill exactly that rectangle,
// although the left axis shows 0 to 100.
TEST_F(ImageFixture, WithASeriesThePictureCoversTheValueRectangleOfItsPoints) {
    auto* s = new TDotSeries(nullptr);
    s->AddXY(2, 10);
    s->AddXY(3, 20);
    s->AddXY(4, 15);
    s->SetSeriesColor(clGreen);
    Picture.Chart->AddSeries(s);
    Tool->SetSeries(s);
    Picture.Render();
    // Pixel rows grow downwards, so the top left corner pairs the smallest x with the largest y.
    // No point lies at either of these two corners, so a dot cannot hide the picture there.
    const TPoint topLeft = Picture.Point(2, 20), bottomRight = Picture.Point(4, 10);
    const int midY = (topLeft.Y + bottomRight.Y) / 2;
    EXPECT_EQ(Picture.At(topLeft.X + 3, topLeft.Y + 3), clRed);
    EXPECT_EQ(Picture.At(bottomRight.X - 3, bottomRight.Y - 3), clBlue);
    // The same 3 pixel distance, now just outside each of the four sides, shows that the picture
    // ends at the extreme values.
    EXPECT_NE(Picture.At(topLeft.X - 3, midY), clRed);
    EXPECT_NE(Picture.At(bottomRight.X + 3, midY), clBlue);
    EXPECT_NE(Picture.At((topLeft.X + bottomRight.X) / 2, topLeft.Y - 3), clRed);
    EXPECT_NE(Picture.At((topLeft.X + bottomRight.X) / 2, bottomRight.Y + 3), clBlue);
    EXPECT_EQ(Picture.At(Picture.Point(3, 20).X, Picture.Point(3, 20).Y), clGreen)
        << "the series is drawn over its picture";

    // Without a picture nothing is drawn behind the series.
    Tool->Picture()->SetGraphic(nullptr);
    // The points and the left axis range are unchanged, so the corner found earlier still marks
    // the place where red was.
    Picture.Render();
    EXPECT_NE(Picture.At(topLeft.X + 3, topLeft.Y + 3), clRed);
}

TEST_F(ImageFixture, InARotatedViewThePictureLiesOnTheBackPlane) {
    Picture.Chart->SetView3D(true);
    Picture.Chart->View3DOptions()->SetOrthogonal(false);
    Picture.Chart->View3DOptions()->SetRotation(20);
    Picture.Chart->View3DOptions()->SetElevation(340);
    Picture.Render();
    // Under rotation the corners are no longer simple to predict, so the test counts pixels over
    // the whole 400 by 300 image. Each colour must exceed 2000 of the 120000.
    int red = 0, blue = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            red += Picture.At(x, y) == clRed;
            blue += Picture.At(x, y) == clBlue;
        }
    EXPECT_GT(red, 2000);
    EXPECT_GT(blue, 2000);
}

TEST(ChartImageTool, PictureBehindASeriesIn3D) {
    TChartPicture picture(520, 360);
    TChart* chart = picture.Chart.get();
    chart->SetView3D(true);
    chart->Title()->SetCaption("Image behind a series");
    chart->Legend()->SetVisible(false);
    auto* line = new TLineSeries(nullptr);
    for (int i = 0; i <= 20; ++i)
        line->AddXY(i, 50 + 40 * std::sin(i * 0.35));
    line->SetSeriesColor(clNavy);
    chart->AddSeries(line);
    // Declared after the chart's holder, the tool is destroyed first and never outlives its chart.
    TChartImageTool tool(nullptr);
    tool.SetParentChart(chart);
    tool.SetSeries(line);
    // A sky-like picture: a vertical gradient from light blue to white with a sun.
    TBitmap* b = tool.Picture()->Bitmap();
    b->SetSize(64, 48);
    for (int y = 0; y < 48; ++y) {
        // Row 0 is RGB(120, 170, 255) and row 47 RGB(214, 217, 255), so no row is pure white,
        // which the last check needs.
        b->Canvas()->Brush()->SetColor(RGB(120 + y * 2, 170 + y * 1, 255));
        b->Canvas()->FillRect(TRect(0, y, 64, y + 1));
    }
    b->Canvas()->Brush()->SetColor(RGB(255, 210, 40));
    b->Canvas()->Pen()->SetStyle(psClear);
    b->Canvas()->Ellipse(44, 6, 58, 20);
    tool.Picture()->SetGraphic(b);
    picture.Render();
    SavePeripheryPng(picture.Target, "chart-image.png");
    // The probe sits at x = 1, two pixels below the height of the largest value. The line itself
    // is at about 63.7 there, well under its maximum of about 89.4, so it does not cross the
    // probe.
    const TPoint sky(line->CalcXPosValue(1), line->CalcYPosValue(line->MaxY()) + 2);
    EXPECT_NE(picture.At(sky.X, sky.Y), clWhite) << "the picture lies behind the series' range";
}

// --- Clip series ------------------------------------------------------------------------------------

struct ClipFixture : ::testing::Test {
    TToolChart Picture{400, 300};
    TDotSeries* Dots = Picture.AddDots(11, -5); // y -5 .. 5
    TClipSeriesTool* Tool = new TClipSeriesTool(nullptr);

    ClipFixture() {
        Dots->SetSeriesColor(clRed);
        // The vertical axis shows 0 .. 5 over the upper half of the chart only.
        Picture.Left()->SetAxisRange(0, 5);
        Picture.Left()->SetEndPosition(50);
        Tool->SetParentChart(Picture.Chart.get());
    }
    // The handler test may leave the pointer null, and deleting null does nothing.
    ~ClipFixture() override { delete Tool; }

    // Counts red pixels from 3 rows below the axis to the bottom of the image. The points with y
    // from -5 to -1 fall there when nothing clips them.
    int RedBelowTheAxis() {
        const TChartAxis* axis = Picture.Left();
        // The larger pixel value is the lower end, whichever way round the axis reports its ends.
        const int bottom = std::max(axis->StartPixel(), axis->EndPixel());
        int n = 0;
        for (int y = bottom + 3; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                n += Picture.At(x, y) == clRed;
        return n;
    }
};

TEST_F(ClipFixture, TheSeriesDrawsNothingOutsideThePixelsOfItsAxes) {
    Picture.Render();
    EXPECT_GT(RedBelowTheAxis(), 0) << "without the tool points beyond the range show below the axis";
    Tool->SetSeries(Dots);
    Picture.Render();
    EXPECT_EQ(RedBelowTheAxis(), 0);
    EXPECT_EQ(Picture.At(Picture.Point(8, 3).X, Picture.Point(8, 3).Y), clRed) << "points inside still show";

    // A chart that does not clip its points leaves them all.
    Picture.Chart->SetClipPoints(false);
    Picture.Render();
    EXPECT_GT(RedBelowTheAxis(), 0);
}

TEST_F(ClipFixture, TheToolTakesOverTheSeriesDrawingEventsAndGivesThemUpAgain) {
    int userCalls = 0;
    // These handlers are set before the tool gets the series, so the count shows whether the tool
    // replaces them or calls them as well.
    Dots->BeforeDrawValues = [&](TObject*) { ++userCalls; };
    Dots->AfterDrawValues = [&](TObject*) { ++userCalls; };
    Tool->SetSeries(Dots);
    Picture.Render();
    EXPECT_EQ(userCalls, 0) << "the series' own handlers are replaced";
    EXPECT_TRUE(static_cast<bool>(Dots->BeforeDrawValues));

    // Another series: the first one is released.
    auto* other = Picture.AddDots(3);
    Tool->SetSeries(other);
    // Both events end up empty: the handlers that were there before the tool are not put back.
    EXPECT_FALSE(static_cast<bool>(Dots->BeforeDrawValues));
    EXPECT_FALSE(static_cast<bool>(Dots->AfterDrawValues));
    EXPECT_TRUE(static_cast<bool>(other->AfterDrawValues));

    // A freed tool leaves no handler behind that would call it.
    delete Tool;
    // Cleared so that the fixture's destructor does not free the tool a second time if the test
    // ends early.
    Tool = nullptr;
    EXPECT_FALSE(static_cast<bool>(other->BeforeDrawValues));
    EXPECT_FALSE(static_cast<bool>(other->AfterDrawValues));
    // Drawing the released series would run into any handler still pointing at the freed tool.
    Picture.Render();

    // A freed series leaves the tool without one.
    Tool = new TClipSeriesTool(nullptr);
    Tool->SetParentChart(Picture.Chart.get());
    Tool->SetSeries(other);
    delete other;
    EXPECT_EQ(Tool->Series(), nullptr);
    // The chart must still draw with a tool whose series is gone.
    Picture.Render();
}

} // namespace
