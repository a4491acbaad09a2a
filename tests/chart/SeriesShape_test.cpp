// The shape series: its rectangle for each corner meaning, what each figure draws and where, the hit
// test of each figure, its text, settings, gallery and stream.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "SeriesTestUtil.h"
#include "chart/Chart.h"
#include "chart/PlotConst.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesShape.h"
#include "platform/rtl/FormText.h"
#include "platform/testing/TestOutput.h"

using namespace seriestest;

namespace {

// The two colours differ from each other and from white, so a pixel count tells outline, fill and
// background apart.
const TColor kPen = 0x2040C0;
const TColor kFill = 0x40C040;

// A chart with one shape, both axes fixed at 0 to 100 and one draw already done, so that tests can
// turn axis values into pixels at once. After changing a setting a test must call Render again
// before it looks at pixels.
struct TShapeChart : TSeriesChart {
    TChartShape* Shape;
    TShapeChart() : TSeriesChart(400, 300, 40) {
        Shape = Add<TChartShape>();
        Shape->Pen()->SetColor(kPen);
        Shape->SetSeriesColor(kFill);
        Range(0, 100, 0, 100);
        Render();
    }
    // Both helpers go through the shape's own axes. Pixel rows count downwards, so a larger V
    // gives a smaller Y: the corner with the higher value is the upper one.
    int X(double V) { return Shape->CalcXPosValue(V); }
    int Y(double V) { return Shape->CalcYPosValue(V); }
    // The box of everything not white inside the chart rectangle.
    TRect Ink() {
        // The box starts inside out, so the first inked pixel sets all four edges. If Left is
        // still INT32_MAX at the end nothing was found, and an empty rectangle is returned in
        // place of the extreme values.
        TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        const TRect r = ChartRect();
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (At(x, y) != clWhite) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    // Right and Bottom are exclusive: a single inked pixel at (10, 10) gives the
                    // box 10, 10, 11, 11 with width and height 1.
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
        return box.Left == INT32_MAX ? TRect() : box;
    }
};

} // namespace

TEST(ShapeSeries, CornersByXYStyle) {
    TShapeChart t;
    struct Case {
        TChartShapeXYStyle Style;
        double X0, Y0, X1, Y1;
    };
    // The axis style appears with its corners both ways round. In pixels the fractions are cut
    // off, not rounded: 50.7 becomes 50 and 10.9 becomes 10. With xysAxisOrigin the second pair is
    // a pixel offset from point 0, so 25 and -15 mean 25 to the right and 15 up. The zero offset
    // must stay last, because the checks after the loop use the state it leaves.
    const Case cases[] = {
        {xysAxis, 20, 30, 80, 90},        {xysAxis, 80, 90, 20, 30},     {xysPixels, 50.7, 60.2, 10.9, 20},
        {xysAxisOrigin, 20, 30, 25, -15}, {xysAxisOrigin, 20, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Style));
        t.Shape->SetXYStyle(c.Style);
        t.Shape->SetX0(c.X0);
        t.Shape->SetY0(c.Y0);
        t.Shape->SetX1(c.X1);
        t.Shape->SetY1(c.Y1);
        TRect expected;
        if (c.Style == xysAxis)
            expected = TRect(t.X(c.X0), t.Y(c.Y0), t.X(c.X1), t.Y(c.Y1));
        else if (c.Style == xysPixels)
            expected = TRect(50, 60, 10, 20);
        else
            expected = TRect(t.X(c.X0), t.Y(c.Y0), t.X(c.X0) + static_cast<int>(c.X1),
                             t.Y(c.Y0) + static_cast<int>(c.Y1));
        // ShapeRect keeps the corners in the order of the points, even when that leaves Left
        // greater than Right, as in the pixel case with 50 and 10.
        EXPECT_EQ(t.Shape->ShapeRect(), expected);
        // DrawingRect holds the same corners sorted: 50, 60, 10, 20 becomes 10, 20, 50, 60. When
        // both corners fall on one pixel, Right and Bottom are moved on by one so that the
        // rectangle is not empty.
        const TRect r = t.Shape->DrawingRect();
        EXPECT_EQ(r.Left, std::min(expected.Left, expected.Right));
        EXPECT_EQ(r.Top, std::min(expected.Top, expected.Bottom));
        // A figure without extent still covers a pixel.
        EXPECT_EQ(r.Right, std::max({expected.Left, expected.Right, r.Left + 1}));
        EXPECT_EQ(r.Bottom, std::max({expected.Top, expected.Bottom, r.Top + 1}));
    }
    // The zero-size origin figure is a dot at point 0 (a rectangle's outline reaches one pixel further).
    t.Shape->SetStyle(chasRectangle);
    // The shape still has the last case's values, point 0 at (20, 30) and an offset of zero; only
    // the style was changed.
    t.Render();
    const TRect ink = t.Ink();
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_EQ(ink.TopLeft(), TPoint(t.X(20), t.Y(30)));
    EXPECT_LE(ink.Width(), 2);
    EXPECT_LE(ink.Height(), 2);
}

// Goes through all figures flat and with depth, checking that each leaves ink and that the fill
// colour shows exactly for the figures that have an area.
TEST(ShapeSeries, EveryStyleDrawsInItsRectangle) {
    for (bool is3D : {false, true}) {
        TShapeChart t;
        t.Chart->SetView3D(is3D);
        t.Chart->SetChart3DPercent(20);
        t.Shape->SetX0(30);
        t.Shape->SetY0(30);
        t.Shape->SetX1(70);
        t.Shape->SetY1(70);
        // Relies on the style values being consecutive from chasRectangle to chasInvertPyramid; a
        // new style outside that span would not be visited.
        for (int s = chasRectangle; s <= chasInvertPyramid; ++s) {
            SCOPED_TRACE(testing::Message() << (is3D ? "3D " : "2D ") << s);
            t.Shape->SetStyle(static_cast<TChartShapeStyle>(s));
            t.Render();
            const TRect r = t.Shape->DrawingRect();
            const TRect ink = t.Ink();
            ASSERT_FALSE(ink.IsEmpty());
            // Depth can carry a figure beyond its flat rectangle, so the bounds are checked in 2D
            // only.
            if (!is3D) {
                // Lines reach one pixel past the right and bottom edges, nothing further.
                EXPECT_GE(ink.Left, r.Left);
                EXPECT_GE(ink.Top, r.Top - 1);
                // The ink box is exclusive on this side: with r.Right at 200 the limit of 202
                // admits column 201 as the last one inked.
                EXPECT_LE(ink.Right, r.Right + 2);
                EXPECT_LE(ink.Bottom, r.Bottom + 2);
                // Every figure spans its rectangle one way or the other.
                EXPECT_TRUE(ink.Width() >= r.Width() - 1 || ink.Height() >= r.Height() - 1);
            }
            const bool filled = s == chasRectangle || s == chasCircle || s == chasTriangle ||
                                s == chasInvertTriangle || s == chasDiamond || s == chasCube ||
                                s == chasPyramid || s == chasInvertPyramid;
            // Compares two truth values, so it works both ways: a filled figure needs more than
            // 100 pixels of the fill colour, and a line, cross or star must not have that many.
            EXPECT_EQ(t.Count(kFill) > 100, filled);
        }
    }
}

TEST(ShapeSeries, DrawsOnlyWithTwoPointsInsideTheChart) {
    TShapeChart t;
    t.Shape->SetStyle(chasRectangle);
    t.Render();
    EXPECT_GT(t.Count(kFill), 1000);

    // A third point, even one in the middle of the chart, stops the drawing: the figure needs
    // exactly two.
    t.Shape->AddXY(50, 50);
    t.Render();
    EXPECT_EQ(t.Count(kFill), 0);
    // Deleting from the end keeps the lower indices valid. The first call removes the added point,
    // the second leaves a single one, which is too few to draw.
    t.Shape->Delete(2);
    t.Shape->Delete(1);
    t.Render();
    EXPECT_EQ(t.Count(kFill), 0);

    // Outside the chart rectangle only the legend symbol is drawn.
    t.Shape->SetX1(100);
    t.Shape->SetY1(100);
    // Corners from 150 to 190 lie past the axis end of 100 in both directions, so the whole figure
    // falls outside the chart rectangle.
    t.Shape->SetX0(150);
    t.Shape->SetY0(150);
    t.Shape->SetX1(190);
    t.Shape->SetY1(190);
    t.Render();
    EXPECT_EQ(t.Count(kFill), 0);
    // Its legend symbol is the figure, drawn flat in the symbol's rectangle.
    t.Shape->DrawLegendSymbol(-1, TRect(5, 5, 25, 15));
    // The symbol's rectangle is 20 by 10. The outline takes columns 5 and 25 and rows 5 and 15,
    // which leaves columns 6 to 24 and rows 6 to 14 for the fill: 19 by 9.
    EXPECT_EQ(t.Count(kFill), 19 * 9);
    // The same count within the rectangle as in the whole picture shows that no fill was drawn
    // outside it.
    EXPECT_EQ(t.Count(kFill, TRect(5, 5, 25, 15)), 19 * 9);
}

TEST(ShapeSeries, HitTestFollowsTheFigure) {
    TShapeChart t;
    // Default corners: point 0 at the bottom left, point 1 at the top right of the chart.
    t.Shape->SetX0(20);
    t.Shape->SetY0(20);
    t.Shape->SetX1(80);
    t.Shape->SetY1(80);
    t.Render();
    // The probes below are measured from this sorted rectangle, so it has to be taken after the
    // corners are set.
    const TRect r = t.Shape->DrawingRect();
    const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    // The probes keep two or more pixels away from the edges so that rounding does not decide a
    // hit. offCentre is 3 pixels beside the vertical line and 20 above the horizontal one, and so
    // misses both. The diagonal runs from (20, 20) to (80, 80): it passes through (30, 30) but not
    // through (30, 40).
    const TPoint centre(mx, my), topLeft(r.Left + 2, r.Top + 2), topMiddle(mx, r.Top + 3),
        bottomMiddle(mx, r.Bottom - 3), offCentre(mx + 3, my - 20), outside(r.Right + 5, my),
        onDiagonal(t.X(30), t.Y(30)), offDiagonal(t.X(30), t.Y(40));
    struct Case {
        TChartShapeStyle Style;
        TPoint P;
        bool Hit;
    };
    // The star is hit anywhere in its rectangle, as its top left corner shows, while circle,
    // triangles and diamond follow their outline and leave the corners free. A line figure is hit
    // only close to the line itself.
    const Case cases[] = {
        {chasRectangle, topLeft, true},
        {chasRectangle, outside, false},
        {chasCube, topLeft, true},
        {chasStar, topLeft, true},
        {chasCircle, centre, true},
        {chasCircle, topLeft, false},
        {chasVertLine, TPoint(mx, r.Top + 5), true},
        {chasVertLine, offCentre, false},
        {chasHorizLine, TPoint(r.Left + 5, my), true},
        {chasHorizLine, offCentre, false},
        {chasLine, onDiagonal, true},
        {chasLine, offDiagonal, false},
        {chasLine, t.Shape->ShapeRect().TopLeft(), true},
        {chasTriangle, topMiddle, true},
        {chasTriangle, topLeft, false},
        {chasTriangle, bottomMiddle, true},
        {chasPyramid, topMiddle, true},
        {chasInvertTriangle, bottomMiddle, true},
        {chasInvertTriangle, topMiddle, true},
        {chasInvertTriangle, TPoint(r.Left + 2, r.Bottom - 2), false},
        {chasInvertPyramid, bottomMiddle, true},
        {chasDiamond, centre, true},
        {chasDiamond, topLeft, false},
        {chasDiamond, topMiddle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << static_cast<int>(c.Style) << " at " << c.P.X << "," << c.P.Y);
        t.Shape->SetStyle(c.Style);
        // A hit gives 0 wherever it falls, never 1: the two points are corners of one figure, not
        // items of their own.
        EXPECT_EQ(t.Shape->PointAtPixel(c.P.X, c.P.Y), c.Hit ? 0 : -1);
    }
}

TEST(ShapeSeries, TextStaysReadableOnItsOwnColour) {
    TShapeChart t;
    t.Shape->SetStyle(chasRectangle);
    t.Shape->SetSeriesColor(clBlack);
    t.Shape->Font()->SetColor(clBlack);
    // Large, wide letters give enough strokes to pass the count of 20 below.
    t.Shape->Font()->SetSize(20);
    t.Shape->Text()->Add("WWW");
    t.Render();
    // The black text on the black figure is written in white.
    const TRect r = t.Shape->DrawingRect();
    // The area is drawn in by two pixels on each side so that the white chart background around
    // the figure cannot be counted as text.
    EXPECT_GT(t.Count(clWhite, TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2)), 20);

    // Left and right alignment move the text to that side.
    t.Shape->SetSeriesColor(clWhite);
    t.Shape->Font()->SetColor(kPen);
    // The zero counts below hold only while the text is narrower than half the figure; a longer
    // text or a bigger font would cross the middle.
    const TRect left(r.Left, r.Top, (r.Left + r.Right) / 2, r.Bottom);
    const TRect right((r.Left + r.Right) / 2, r.Top, r.Right, r.Bottom);
    // The outline has been kPen until now and runs through both halves. Left in that colour it
    // would be counted as text and break the checks for zero.
    t.Shape->Pen()->SetColor(clBlack);
    t.Shape->SetAlignment(taLeftJustify);
    t.Render();
    EXPECT_GT(t.Count(kPen, left), 0);
    EXPECT_EQ(t.Count(kPen, right), 0);
    t.Shape->SetAlignment(taRightJustify);
    t.Render();
    EXPECT_EQ(t.Count(kPen, left), 0);
    EXPECT_GT(t.Count(kPen, right), 0);
    // Top alignment puts the text in the upper half.
    t.Shape->SetAlignment(taCenter);
    t.Shape->SetVertAlign(vaTop);
    t.Render();
    // The text is centred sideways here, so the upper and lower halves are compared over the full
    // width.
    EXPECT_EQ(t.Count(kPen, TRect(r.Left, (r.Top + r.Bottom) / 2, r.Right, r.Bottom)), 0);
    EXPECT_GT(t.Count(kPen, TRect(r.Left, r.Top, r.Right, (r.Top + r.Bottom) / 2)), 0);
}

TEST(ShapeSeries, SettingsAssignStreamAndSources) {
    TChartShape s(nullptr);
    // A new shape already holds its two corner points, without data being added.
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.X1(), 100);
    EXPECT_EQ(s.Y1(), 100);
    EXPECT_EQ(s.Style(), chasCircle);
    EXPECT_EQ(s.XYStyle(), xysAxis);
    EXPECT_EQ(s.Brush()->Color(), clWhite);
    EXPECT_EQ(s.SeriesColor(), clWhite);
    EXPECT_FALSE(s.CalcVisiblePoints());
    EXPECT_FALSE(s.SharesDepth());
    EXPECT_EQ(s.EditorClassName(), "TChartShapeEditor");
    EXPECT_TRUE(s.UsesAxes());
    // Corners given in pixels need no axis, so UsesAxes follows the style and must turn true again
    // when the style goes back.
    s.SetXYStyle(xysPixels);
    EXPECT_FALSE(s.UsesAxes());
    s.SetXYStyle(xysAxis);
    s.SetSeriesColor(kFill);
    // The series colour and the brush colour are one setting: white in both at first, and changed
    // together.
    EXPECT_EQ(s.Brush()->Color(), kFill);
    s.SetX0(5);
    // A corner is stored as a data point, so setting X0 counts as entering data by hand.
    EXPECT_TRUE(s.ManualData());

    s.SetName("Shape1");
    s.SetStyle(chasStar);
    s.SetXYStyle(xysAxisOrigin);
    s.SetVertAlign(vaBottom);
    s.SetAlignment(taRightJustify);
    s.SetRoundRectangle(true);
    s.SetTransparent(true);
    s.Text()->Add("first");
    s.Text()->Add("second");
    // Zero is a telling value here, because a new shape has X1 at 100: a zero left out of the text
    // would come back as 100.
    s.SetX1(0);
    // A negative value with a fraction shows that neither the sign nor the decimals are lost in
    // the text.
    s.SetY1(-7.5);
    const std::string text = WriteComponentToText(&s);
    TChartShape back(nullptr);
    ReadComponentFromText(text, &back);
    EXPECT_EQ(back.Style(), chasStar);
    EXPECT_EQ(back.XYStyle(), xysAxisOrigin);
    EXPECT_EQ(back.VertAlign(), vaBottom);
    EXPECT_EQ(back.Alignment(), taRightJustify);
    EXPECT_TRUE(back.RoundRectangle());
    EXPECT_TRUE(back.Transparent());
    EXPECT_EQ(back.Text()->Count(), 2);
    // The reader starts with the two points of its constructor; the streamed points must replace
    // them, since adding them would give four.
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.X0(), 5);
    EXPECT_EQ(back.X1(), 0) << text;
    EXPECT_EQ(back.Y1(), -7.5);

    TChartShape copy(nullptr);
    copy.Assign(&s);
    EXPECT_EQ(copy.Style(), chasStar);
    EXPECT_EQ(copy.Text()->Strings(1), "second");
    EXPECT_TRUE(copy.Transparent());

    // Only another shape feeds a shape.
    TLineSeries line(nullptr);
    EXPECT_FALSE(copy.IsValidSourceOf(&line));
    EXPECT_TRUE(copy.IsValidSourceOf(&back));
}

TEST(ShapeSeries, PixelShapeTakesNoDepthSlot) {
    TShapeChart t;
    t.Chart->SetView3D(true);
    auto* other = t.Add<TLineSeries>();
    // The depth order is settled during a draw, so the values are read after Render, here and
    // again after the style changes.
    t.Render();
    EXPECT_NE(t.Shape->GetZOrder(), other->GetZOrder());
    // Taken while the shape still follows the axes and holds a slot apart from the line's; giving
    // up that slot must lower the maximum.
    const int slots = t.Chart->MaxZOrder();
    t.Shape->SetXYStyle(xysPixels);
    t.Render();
    EXPECT_LT(t.Chart->MaxZOrder(), slots);
}

// In 3D beside series that take depth slots, a shape in pixels stands at the front and the chart draws
// the same picture at every draw.
TEST(ShapeSeries, APixelShapeAmongDepthSeriesDrawsTheSameEveryTime) {
    TShapeChart t;
    t.Chart->SetView3D(true);
    t.Shape->SetXYStyle(xysPixels);
    // In pixel style these numbers are places on the canvas and do not depend on the axis range.
    t.Shape->SetX0(60);
    t.Shape->SetY0(60);
    t.Shape->SetX1(180);
    t.Shape->SetY1(150);
    const TColor colours[] = {0x4060A0, 0xA0A000, 0x6000C0};
    // Several kinds are mixed so that the shape stands among a number of series that do take depth
    // slots.
    TChartSeries* series[] = {t.Add<TLineSeries>(), t.Add<TBarSeries>(), t.Add<TFastLineSeries>()};
    for (int k = 0; k < 3; ++k) {
        series[k]->SetSeriesColor(colours[k]);
        // The values stay within the axes' 0 to 100: x runs from 10 to 90, and y is highest at 20
        // + 20 + 16 = 56, for k = 2 and i % 3 = 2. The three series lie close together, so a
        // change in drawing order would show in the pixels.
        for (int i = 0; i < 6; ++i)
            series[k]->AddXY(10 + 16 * i, 20 + 10 * k + 8 * (i % 3));
    }
    // Draws the chart anew and returns a copy of every pixel of the target, row by row, so that a
    // later draw cannot alter a picture already taken.
    auto picture = [&t] {
        t.Render();
        std::vector<uint32_t> pixels;
        // The mask drops the top byte of each pixel, so only the three colour bytes are compared.
        for (int y = 0; y < t.Target.Height(); ++y)
            for (int x = 0; x < t.Target.Width(); ++x)
                pixels.push_back(t.Target.Surface().Row(y)[x] & 0xFFFFFF);
        return pixels;
    };
    const std::vector<uint32_t> first = picture();
    // Repeats the draw three times more, because a state carried over from one draw to the next
    // may not show in the second picture.
    for (int draw = 2; draw <= 4; ++draw) {
        const std::vector<uint32_t> again = picture();
        // The differing pixels are added up and checked once, which reports one number per draw
        // instead of a failure for each pixel.
        int apart = 0;
        for (size_t i = 0; i < first.size(); ++i)
            apart += again[i] != first[i];
        EXPECT_EQ(apart, 0) << "pixels apart from the first draw at draw " << draw;
        // The order is checked apart from the picture: it must be 0 after every draw and not move
        // among the slots of the other series.
        EXPECT_EQ(t.Shape->GetZOrder(), 0) << "draw " << draw;
    }
}

// The corners take their draws in one order, x before y, whichever compiler built the shape.
TEST(ShapeSeries, SampleCornersTakeTheirDrawsInOneOrder) {
    TShapeChart t;
    auto* line = t.Add<TLineSeries>();
    // The line gives the chart the ranges the sample corners are taken from: 0 to 200 across and 0
    // to 1000 upwards.
    line->AddXY(0, 0);
    line->AddXY(200, 1000);
    // A fixed seed makes the draws repeatable; the exact values below hold for this seed and these
    // ranges only.
    SeedRandom(1);
    t.Shape->FillSampleValues();
    // Each corner lies up to 39 % of the ranges inwards from its end.
    EXPECT_DOUBLE_EQ(t.Shape->X0(), 48);
    EXPECT_DOUBLE_EQ(t.Shape->Y0(), 100);
    EXPECT_DOUBLE_EQ(t.Shape->X1(), 184);
    EXPECT_DOUBLE_EQ(t.Shape->Y1(), 860);
}

TEST(ShapeSeries, GallerySubTypes) {
    TChartShape s(nullptr);
    std::vector<std::string> names;
    s.AddGallerySubTypes([&](const std::string& n) { names.push_back(n); });
    // The position of a name is the index to apply: 0 is "Normal", 1 to 13 choose a figure and 14
    // is "Hollow".
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Rectangle", "Vert.Line", "Horiz.Line", "Ellipse",
                                               "Down Tri.", "Line", "Diamond", "Cube", "Cross", "Diag.Cross",
                                               "Star", "Pyramid", "Inv. Pyramid", "Hollow"}));
    // The gallery does not follow the order of the style values and has no entry for chasTriangle,
    // so the styles are listed one by one. "Normal" has no style here, hence the i - 1 below.
    const TChartShapeStyle styles[] = {chasRectangle,      chasVertLine,  chasHorizLine, chasCircle,
                                       chasInvertTriangle, chasLine,      chasDiamond,   chasCube,
                                       chasCross,          chasDiagCross, chasStar,      chasPyramid,
                                       chasInvertPyramid};
    for (int i = 1; i <= 13; ++i) {
        s.ApplyGallerySubType(i);
        EXPECT_EQ(s.Style(), styles[i - 1]) << i;
    }
    // "Hollow" works as a switch: the first call makes the shape transparent and the second makes
    // it solid again.
    s.ApplyGallerySubType(14);
    EXPECT_TRUE(s.Transparent());
    s.ApplyGallerySubType(14);
    EXPECT_FALSE(s.Transparent());

    // The preview: the second series is a circle with "abc", the others triangles.
    TSeriesChart t;
    // The preview depends on the place in the chart, so both shapes are added before either is
    // prepared.
    auto* first = t.Add<TChartShape>();
    auto* second = t.Add<TChartShape>();
    first->PrepareForGallery(true);
    second->PrepareForGallery(false);
    EXPECT_EQ(first->Style(), chasTriangle);
    EXPECT_EQ(first->Text()->Strings(0), ChartTextShapeSampleNumber);
    EXPECT_EQ(first->Font()->Color(), static_cast<TColor>(0x00FFFF));
    EXPECT_EQ(second->Style(), chasCircle);
    EXPECT_EQ(second->Text()->Strings(0), "abc");
    EXPECT_EQ(second->Font()->Color(), static_cast<TColor>(0x808080));
    EXPECT_EQ(second->Font()->Size(), 12);
    // The preview must leave the shape its two points, since with any other number it would not be
    // drawn.
    EXPECT_EQ(first->Count(), 2);
}

// Paints every figure into one picture, first flat and then in 3D, and saves it as a PNG file to
// be looked at. It compares nothing.
TEST(ShapeSeries, EvidencePicture) {
    const int cellW = 170, cellH = 140, columns = 7;
    // Seven columns and four rows give 28 cells, just enough for 14 styles in two passes; another
    // style needs a larger grid.
    TBitmap picture(cellW * columns, cellH * 4);
    TCanvas* canvas = picture.Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, picture.Width(), picture.Height()));
    // The titles are looked up by style value, so they must stand in the order of the styles.
    const char* names[] = {"Rectangle",    "Circle", "Vert.Line", "Horiz.Line", "Triangle",
                           "Inv.Triangle", "Line",   "Diamond",   "Cube",       "Cross",
                           "Diag.Cross",   "Star",   "Pyramid",   "Inv.Pyramid"};
    for (int pass = 0; pass < 2; ++pass)
        for (int s = chasRectangle; s <= chasInvertPyramid; ++s) {
            TChart chart(nullptr);
            chart.SetBounds(0, 0, cellW, cellH);
            chart.SetView3D(pass == 1);
            chart.SetChart3DPercent(35);
            chart.SetColor(clWhite);
            chart.SetBevelOuter(bvNone);
            chart.Legend()->SetVisible(false);
            chart.Title()->Text()->SetText(std::string(names[s]) + (pass == 1 ? " 3D" : ""));
            chart.DrawCanvas()->SetBuffered(false);
            chart.BottomAxis()->SetAxisRange(0, 100);
            chart.LeftAxis()->SetAxisRange(0, 100);
            auto* shape = new TChartShape(nullptr);
            chart.AddSeries(shape);
            shape->SetStyle(static_cast<TChartShapeStyle>(s));
            // Corners at 15 and 85 on axes of 0 to 100 leave a margin around the figure on every
            // side.
            shape->SetX0(15);
            shape->SetY0(15);
            shape->SetX1(85);
            shape->SetY1(85);
            shape->SetSeriesColor(chart.ColorOfPalette(s));
            if (s == chasRectangle || s == chasCircle) {
                shape->Gradient()->SetVisible(true);
                shape->Gradient()->SetEndColor(chart.ColorOfPalette(s));
            }
            if (s == chasRectangle || s == chasCircle || s == chasDiamond)
                shape->Text()->Add("abc");
            // The second pass starts at cell 14, the third row. Style 3 in 3D has index 17, which
            // is column 3 and row 2, and so goes to x = 510, y = 280.
            const int index = pass * 14 + s;
            const int x = (index % columns) * cellW, y = (index / columns) * cellH;
            chart.DrawToCanvas(canvas, TRect(x, y, x + cellW, y + cellH));
        }
    std::vector<uint8_t> bytes = WritePng(PixelImageFromBitmap(picture));
    // Binary mode is needed because a text stream may translate line-end bytes on some platforms,
    // which would spoil the PNG data.
    std::ofstream out(std::filesystem::path(TestOutputDir("chart-periphery")) / "shapes.png",
                      std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
