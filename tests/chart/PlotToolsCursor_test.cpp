// The cursor tool: where its lines first appear, which part a press grabs, how the lines snap to a
// series, the XOR lines that move without traces, and a drag on a window until the lines snap.
#include <gtest/gtest.h>

#include <cmath>

#include "PlotToolsTestUtil.h"
#include "PlotToolsWindowTestUtil.h"
#include "chart/PlotToolsCursor.h"
#include "chart/PlotToolsDrawLine.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ComponentStream.h"
#include "platform/rtl/FormText.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// Records what the cursor tool reports, so that tests can compare a move of its lines with the
// events it raises. The fixture wires this log to a tool on a chart of five scattered points; its
// tests set values directly or send mouse events, then read the tool's values, its pixels and the
// picture. Two further tests follow the same path with a snapped drag on a window and with XOR
// lines in three dimensions, next to the line drawing tool. Where a test moves lines away and
// back, it expects the very same pixels again.
struct TChangeLog {
    int Count = 0;
    double XValue = 0, YValue = 0;
    // -2 stands for no event yet, since -1 is already the index reported when there is no point.
    int Index = -2;
    TChartSeries* Series = nullptr;
    // The handler writes through this, so the log must stay at its address and outlive the calls.
    TCursorToolChangeEvent Handler() {
        return [this](TCursorTool*, int, int, double X, double Y, TChartSeries* S, int I) {
            ++Count;
            XValue = X;
            YValue = Y;
            Series = S;
            Index = I;
        };
    }
};

struct CursorFixture : ::testing::Test {
    TToolChart Picture;
    TDotSeries* Dots = new TDotSeries(nullptr);
    TCursorTool* Tool = new TCursorTool(nullptr);
    TChangeLog Changes;

    // The handler is set before the tool joins the chart and before the first render, so the first
    // placing of the lines is in the log.
    CursorFixture() {
        // Points that are not in a line, so that every snap style finds another one.
        for (auto [x, y] : {std::pair{1.0, 8.0}, {3.0, 2.0}, {5.0, 5.0}, {7.0, 9.0}, {9.0, 1.0}})
            Dots->AddXY(x, y);
        Picture.Chart->AddSeries(Dots);
        Tool->Pen()->SetColor(clRed);
        Tool->OnChange = Changes.Handler();
        Tool->SetParentChart(Picture.Chart.get());
        Picture.Render();
    }
    ~CursorFixture() override { delete Tool; }
    int Mid() const { return (Picture.Rect().Top + Picture.Rect().Bottom) / 2; }
};

TEST_F(CursorFixture, TheFirstDrawPlacesTheLinesInTheMiddleOfTheAxesAndReportsItOnce) {
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_NEAR(Changes.XValue, 5, 0.05);
    EXPECT_NEAR(Changes.YValue, 5, 0.05);
    EXPECT_EQ(Changes.Index, -1);
    EXPECT_EQ(Tool->XPixel(), Picture.Bottom()->ValueToPixel(Tool->XValue()));
    const TRect r = Picture.Rect();
    EXPECT_EQ(Picture.At(Tool->XPixel(), r.Top + 10), clRed);
    EXPECT_EQ(Picture.At(r.Left + 10, Tool->YPixel()), clRed);
    Picture.Render();
    EXPECT_EQ(Changes.Count, 1) << "later draws only follow the values";

    // With Snap on and a series, the first place is the point nearest to the middle.
    TCursorTool snapping(nullptr);
    TChangeLog log;
    snapping.OnChange = log.Handler();
    snapping.SetSnap(true);
    snapping.SetSeries(Dots);
    snapping.SetParentChart(Picture.Chart.get());
    Picture.Render();
    EXPECT_EQ(log.Count, 1);
    // Point 2 is (5, 5), in the middle of both axes. Snapped values are the point's own, so they
    // are compared exactly, unlike the free placing above, which is rounded to a pixel.
    EXPECT_EQ(log.Index, 2);
    EXPECT_EQ(log.XValue, 5);
    EXPECT_EQ(log.YValue, 5);
    EXPECT_EQ(log.Series, Dots);
}

TEST_F(CursorFixture, SnapsToTheNearestPointByTheSnapAndLineStyles) {
    Tool->SetSeries(Dots);
    Tool->SetSnap(true);
    struct TCase {
        TCursorToolStyle Style;
        TSnapStyle SnapStyle;
        double X, Y;
        int Index;
        double ExpectedX, ExpectedY;
    };
    // The points are 0 (1, 8), 1 (3, 2), 2 (5, 5), 3 (7, 9) and 4 (9, 1). From x 3.4 the first
    // three x distances are 2.4, 0.4 and 1.6, so point 1 wins. With ssHorizontal at y 1.4, point 4
    // is 0.4 away and point 1 is 0.6, although point 1 is far closer in x. In the tie at x 4.0,
    // points 1 and 2 are both 1 away and the lower index is kept.
    const TCase cases[] = {
        // The vertical line goes to the nearest x; y stays.
        {cssVertical, ssDefault, 3.4, 8.5, 1, 3, 8.5},
        // The horizontal line goes to the nearest y; x stays.
        {cssHorizontal, ssDefault, 3.4, 8.6, 3, 3.4, 9},
        // Both lines: the nearest point in the plane.
        {cssBoth, ssDefault, 6.5, 8.4, 3, 7, 9},
        {cssBoth, ssDefault, 2.0, 2.9, 1, 3, 2},
        // By the y distance alone, both lines still move onto the point.
        {cssBoth, chart::ssHorizontal, 1.2, 1.4, 4, 9, 1},
        {cssBoth, chart::ssVertical, 1.2, 1.4, 0, 1, 8},
        // Two points equally near: the first one.
        {cssVertical, ssDefault, 4.0, 0.0, 1, 3, 0},
        {cssHorizontal, ssDefault, 0.0, 3.5, 1, 0, 2},
    };
    for (const TCase& c : cases) {
        Tool->SetStyle(c.Style);
        Tool->SetSnapStyle(c.SnapStyle);
        Tool->SetXValue(c.X);
        Tool->SetYValue(c.Y);
        const int index = Tool->SnapToPoint();
        EXPECT_EQ(index, c.Index) << c.Style << " " << c.SnapStyle << " at " << c.X << ", " << c.Y;
        EXPECT_EQ(Tool->XValue(), c.ExpectedX) << c.Style << " " << c.SnapStyle;
        EXPECT_EQ(Tool->YValue(), c.ExpectedY) << c.Style << " " << c.SnapStyle;
    }

    // Only the visible points count: zoomed onto 4 .. 10 the first point is out of reach.
    Tool->SetStyle(cssBoth);
    Tool->SetSnapStyle(ssDefault);
    Picture.Bottom()->SetAxisRange(4, 10);
    Picture.Render();
    // The lines are put exactly on point 0, which would win if it counted. Of the points still
    // visible, (5, 5) is nearest in axis units: 4 across and 3 down, a distance of 5, against
    // about 6.1 for (7, 9).
    Tool->SetXValue(1);
    Tool->SetYValue(8);
    EXPECT_EQ(Tool->SnapToPoint(), 2);

    // Without Snap, without a series or without points nothing moves.
    Tool->SetXValue(1.5);
    Tool->SetSnap(false);
    EXPECT_EQ(Tool->SnapToPoint(), -1);
    Tool->SetSnap(true);
    Dots->Clear();
    EXPECT_EQ(Tool->SnapToPoint(), -1);
    EXPECT_EQ(Tool->XValue(), 1.5);
}

TEST_F(CursorFixture, APressWithinTheToleranceGrabsALineOrTheCrossingAndSetsTheCursor) {
    // The table is built once from these pixels, so no row may move the lines. Press and release
    // fall on the same spot with no move between, and nothing is held during the move before the
    // press.
    const int x = Tool->XPixel(), y = Tool->YPixel();
    const TRect r = Picture.Rect();
    struct TCase {
        TCursorToolStyle Style;
        int Tolerance;
        int X, Y;
        TCursorToolPart Part;
        TCursor Cursor;
    };
    // With a tolerance of 3, x + 3 is hit and x - 4 is missed; with 6, x - 6 is hit. When both
    // lines are within reach, as at x + 2 and y - 3, the crossing is taken rather than one line.
    const TCase cases[] = {
        {cssBoth, 3, x + 3, r.Top + 20, cpVertLine, crHSplit},
        {cssBoth, 3, x - 4, r.Top + 20, cpNoLine, crDefault},
        {cssBoth, 3, r.Left + 20, y - 3, cpHorizLine, crVSplit},
        {cssBoth, 3, r.Left + 20, y + 4, cpNoLine, crDefault},
        {cssBoth, 3, x + 2, y - 3, cpCrossing, crSizeAll},
        {cssBoth, 6, x - 6, r.Top + 20, cpVertLine, crHSplit},
        // A line is not grabbed outside the rectangle it spans.
        {cssBoth, 3, x, r.Top - 5, cpNoLine, crDefault},
        // Only the lines the style shows are grabbed; at the crossing the one line is.
        {cssHorizontal, 3, x, r.Top + 20, cpNoLine, crDefault},
        {cssHorizontal, 3, x, y, cpHorizLine, crVSplit},
        {cssVertical, 3, r.Left + 20, y, cpNoLine, crDefault},
        {cssVertical, 3, x, y, cpVertLine, crHSplit},
    };
    for (const TCase& c : cases) {
        Tool->SetStyle(c.Style);
        Tool->SetClickTolerance(c.Tolerance);
        // Setting the cursor back first keeps the shape left by the row before from passing as
        // this row's result.
        Picture.Chart->SetCursor(crDefault);
        Picture.Mouse(cmeMove, c.X, c.Y);
        EXPECT_EQ(Picture.Chart->Cursor(), c.Cursor) << c.X - x << ", " << c.Y - y;
        EXPECT_EQ(Picture.Chart->CancelMouse(), c.Part != cpNoLine);
        Picture.Mouse(cmeDown, c.X, c.Y);
        EXPECT_EQ(Tool->DraggedPart(), c.Part) << c.X - x << ", " << c.Y - y;
        EXPECT_EQ(Picture.Chart->CancelMouse(), c.Part != cpNoLine) << "a grab keeps zoom and panning off";
        Picture.Mouse(cmeUp, c.X, c.Y);
        EXPECT_EQ(Tool->DraggedPart(), cpNoLine);
    }
}

TEST_F(CursorFixture, ADraggedLineChangesOnlyItsOwnValueAndTheCrossingBoth) {
    const double x0 = Tool->XValue(), y0 = Tool->YValue();
    const int x = Tool->XPixel(), y = Tool->YPixel();
    const TRect r = Picture.Rect();

    Picture.Mouse(cmeDown, r.Left + 20, y);
    Picture.Mouse(cmeMove, r.Left + 60, Picture.Point(0, 8).Y);
    Picture.Mouse(cmeUp, r.Left + 60, Picture.Point(0, 8).Y);
    EXPECT_NEAR(Tool->YValue(), 8, 0.05);
    EXPECT_EQ(Tool->XValue(), x0) << "the horizontal line carries only y";

    // The horizontal line now stands at about 8, and this press must stay clear of it by more than
    // the tolerance, or it would take the crossing.
    Picture.Mouse(cmeDown, x, r.Top + 20);
    Picture.Mouse(cmeMove, Picture.Point(2, 0).X, r.Top + 80);
    Picture.Mouse(cmeUp, 0, 0);
    EXPECT_NEAR(Tool->XValue(), 2, 0.05);
    EXPECT_NEAR(Tool->YValue(), 8, 0.05);

    const TPoint crossing(Tool->XPixel(), Tool->YPixel());
    Picture.Mouse(cmeDown, crossing);
    EXPECT_EQ(Tool->DraggedPart(), cpCrossing);
    Picture.Mouse(cmeMove, Picture.Point(6, 3));
    Picture.Mouse(cmeUp, Picture.Point(6, 3));
    EXPECT_NEAR(Tool->XValue(), 6, 0.05);
    EXPECT_NEAR(Tool->YValue(), 3, 0.05);
    EXPECT_NE(Tool->YValue(), y0);
}

TEST_F(CursorFixture, FollowingTheMouseNeverGrabsAndStopsAtTheRectangle) {
    Tool->SetFollowMouse(true);
    Picture.Mouse(cmeDown, Tool->XPixel(), Tool->YPixel());
    EXPECT_EQ(Tool->DraggedPart(), cpNoLine);
    EXPECT_FALSE(Picture.Chart->CancelMouse());
    Picture.Mouse(cmeMove, Picture.Point(2, 7));
    EXPECT_NEAR(Tool->XValue(), 2, 0.05);
    EXPECT_NEAR(Tool->YValue(), 7, 0.05);
    const double x = Tool->XValue(), y = Tool->YValue();
    // Just x is outside here; the height of 4 is valid. Since YValue stays too, the move is
    // dropped as a whole and not limited to the edge.
    Picture.Mouse(cmeMove, Picture.Rect().Right + 30, Picture.Point(0, 4).Y);
    EXPECT_EQ(Tool->XValue(), x) << "a move outside the rectangle leaves the lines";
    EXPECT_EQ(Tool->YValue(), y);
}

TEST_F(CursorFixture, OnChangeFollowsEveryMoveAndOnSnapChangeOnlyANewPoint) {
    Tool->SetSeries(Dots);
    Tool->SetSnap(true);
    Tool->SetStyle(cssVertical);
    Picture.Render();
    std::vector<int> snaps;
    Tool->OnSnapChange = [&](TCursorTool*, int, int, double, double, TChartSeries*, int I) {
        snaps.push_back(I);
    };
    Changes.Count = 0;
    const int y = Mid();
    Picture.Mouse(cmeDown, Tool->XPixel(), y);
    ASSERT_EQ(Tool->DraggedPart(), cpVertLine);
    // 4.6 and 5.4 snap to the point at 5; 6.2 to the one at 7; 6.8 stays there.
    for (double v : {4.6, 5.4, 6.2, 6.8})
        Picture.Mouse(cmeMove, Picture.Point(v, 0).X, y);
    Picture.Mouse(cmeUp, 0, 0);
    // Each of the four moves is a change. Of the snaps, 4.6 gives point 2, 5.4 the same again, 6.2
    // gives point 3 and 6.8 the same again, so just two are new.
    EXPECT_EQ(Changes.Count, 4);
    EXPECT_EQ(Changes.Index, 3);
    EXPECT_EQ(Tool->XValue(), 7);
    EXPECT_EQ(snaps, (std::vector<int>{2, 3}));
}

TEST_F(CursorFixture, TheXorLinesMoveWithoutTracesAndStayOnTheirValuesWhenZoomed) {
    // The snapshot has the lines as the render drew them, so after visits to two other places the
    // XOR strokes must cancel out completely.
    const std::vector<uint32_t> placed = Picture.Pixels();
    const TPoint start(Tool->XPixel(), Tool->YPixel());
    Picture.Mouse(cmeDown, start);
    Picture.Mouse(cmeMove, Picture.Point(2, 8));
    EXPECT_NE(Picture.At(start.X, Picture.Rect().Top + 10), clRed) << "the old lines are gone";
    EXPECT_EQ(Picture.At(Tool->XPixel(), Picture.Rect().Top + 10), clRed);
    Picture.Mouse(cmeMove, Picture.Point(8, 1));
    Picture.Mouse(cmeMove, start);
    EXPECT_TRUE(Picture.Pixels() == placed) << "back at the start, every pixel is as it was";
    Picture.Mouse(cmeMove, Picture.Point(2, 8));
    Picture.Mouse(cmeUp, Picture.Point(2, 8));

    const double x = Tool->XValue(), y = Tool->YValue();
    const int oldPixel = Tool->XPixel();
    // A new range moves the pixels under the lines. The tool holds on to its values, and the
    // pixels are worked out again from them at the render.
    Picture.Bottom()->SetAxisRange(0, 5);
    Picture.Render();
    EXPECT_EQ(Tool->XValue(), x);
    EXPECT_EQ(Tool->YValue(), y);
    EXPECT_EQ(Tool->XPixel(), Picture.Bottom()->ValueToPixel(x));
    EXPECT_NE(Tool->XPixel(), oldPixel);
    EXPECT_EQ(Picture.At(Tool->XPixel(), Picture.Rect().Top + 10), clRed);
}

TEST_F(CursorFixture, CopiesAndStreamsItsSettings) {
    Tool->SetName("Cursor1");
    Tool->SetClickTolerance(5);
    Tool->SetFollowMouse(true);
    Tool->SetSnap(true);
    Tool->SetSnapStyle(chart::ssVertical);
    Tool->SetStyle(cssHorizontal);
    Tool->SetUseSeriesZ(true);
    Tool->SetUseChartRect(true);
    Tool->SetXValue(2.5);
    const std::string text = WriteComponentToText(Tool);
    for (const char* w : {"ClickTolerance = 5", "FollowMouse = True", "Snap = True", "SnapStyle = ssVertical",
                          "Style = cssHorizontal", "UseSeriesZ = True"})
        EXPECT_NE(text.find(w), std::string::npos) << w << " in\n" << text;
    TCursorTool back(nullptr);
    ReadComponentFromText(text, &back);
    // Comparing the two texts covers every written setting at once, including those not in the
    // word list above.
    EXPECT_EQ(WriteComponentToText(&back), text);

    TCursorTool copy(nullptr);
    copy.Assign(Tool);
    EXPECT_TRUE(copy.UseChartRect());
    EXPECT_EQ(copy.XValue(), 2.5);
    EXPECT_EQ(copy.ClickTolerance(), 5);
    EXPECT_EQ(copy.SnapStyle(), chart::ssVertical);
    EXPECT_EQ(copy.Pen()->Color(), clRed);
}

// --- On a window -----------------------------------------------------------------------------------

TEST(CursorOnWindow, ADraggedCursorSnapsToThePointsOfItsSeries) {
    // The order of the set-up matters: axis ranges, series and snapping are in place before the
    // form is shown, because the first draw places the lines. The middle of 0..20 is 10, which is
    // also the x of a point in the series.
    TTestDriver driver;
    TToolWindow window("Cursor", 20, [](int i) { return 50 + 40 * std::sin(i * 0.4); });
    TChart* chart = window.Chart;
    TLineSeries* line = window.Line;
    chart->BottomAxis()->SetAxisRange(0, 20);
    chart->LeftAxis()->SetAxisRange(0, 100);
    auto* cursor = new TCursorTool(window.Form);
    cursor->Pen()->SetColor(clRed);
    cursor->SetSeries(line);
    cursor->SetSnap(true);
    // Both lines go onto the point nearest in x: the cross sits on the curve.
    cursor->SetSnapStyle(chart::ssVertical);
    cursor->SetParentChart(chart);
    std::vector<int> snaps;
    cursor->OnSnapChange = [&](TCursorTool*, int, int, double, double, TChartSeries*, int I) {
        snaps.push_back(I);
    };
    window.Form->Show();
    driver.Pump();
    ASSERT_EQ(cursor->XValue(), 10) << "placed on the point nearest the middle";
    ASSERT_EQ(cursor->YValue(), (*line->YValues())[10]);

    // Grab the vertical line away from the crossing and drag it to the right, pixel by pixel.
    const int grabY = chart->ChartRect().Top + 15;
    const int from = cursor->XPixel();
    // 13.8 is 0.2 from point 14 and 0.8 from point 13, so the lines end on 14 with the mouse still
    // to the left of it.
    const int to = chart->BottomAxis()->ValueToPixel(13.8);
    driver.Press(TTestDriver::ScreenPoint(chart, TPoint(from, grabY)));
    // The steps must be finer than the gap between two points; otherwise a point could be skipped
    // and would be absent from the list of snaps.
    for (int x = from + 2; x <= to; x += 2)
        driver.MoveTo(TTestDriver::ScreenPoint(chart, TPoint(x, grabY)));
    driver.Pump();
    EXPECT_EQ(cursor->XValue(), 14) << "the lines sit on a point of the series, not at the mouse";
    EXPECT_NEAR(cursor->YValue(), (*line->YValues())[14], 1e-9);
    EXPECT_EQ(snaps, (std::vector<int>{10, 11, 12, 13, 14})) << "each new point is told once";
    auto image = driver.Render(chart);
    auto redInColumn = [&](int x) {
        int n = 0;
        for (int y = chart->ChartRect().Top + 1; y < chart->ChartRect().Bottom; ++y)
            n += TTestDriver::PixelOf(*image, x, y) == clRed;
        return n;
    };
    // Over the grid the XOR line shows in other colours.
    EXPECT_GT(redInColumn(cursor->XPixel()), chart->ChartRect().Height() / 3);
    EXPECT_EQ(redInColumn(from), 0) << "the line left its old place";
    TToolWindow::SavePng(*image, "cursor-tool.png");
    driver.Release(TTestDriver::ScreenPoint(chart, TPoint(to, grabY)));
    driver.Pump();
    EXPECT_EQ(cursor->DraggedPart(), cpNoLine);
}

} // namespace

namespace {

// Two XOR tools share one chart, and one snapshot taken with both in place serves for both drags.
// The tools are locals declared after picture, so they are destroyed before it.
TEST(CursorAndDrawLineTools, InThreeDimensionsTheirXorFeedbackLeavesNoTrace) {
    TToolChart picture;
    picture.Chart->SetView3D(true);
    auto* dots = picture.AddDots(11);
    TCursorTool cursor(nullptr);
    cursor.Pen()->SetColor(clRed);
    cursor.SetSeries(dots);
    cursor.SetUseSeriesZ(true);
    cursor.SetParentChart(picture.Chart.get());
    TDrawLineTool lines(nullptr);
    lines.Pen()->SetColor(clBlue);
    lines.SetParentChart(picture.Chart.get());
    picture.Render();
    ASSERT_GT(picture.Chart->Width3D(), 0);
    const std::vector<uint32_t> before = picture.Pixels();

    // The crossing is on the series' plane: grabbing its projection holds both lines.
    const TPoint crossing =
        picture.Chart->DrawCanvas()->Calc3DPoint(cursor.XPixel(), cursor.YPixel(), dots->StartZ());
    picture.Mouse(cmeDown, crossing);
    ASSERT_EQ(cursor.DraggedPart(), cpCrossing);
    picture.Mouse(cmeMove, crossing.X + 40, crossing.Y - 30);
    EXPECT_FALSE(picture.Pixels() == before);
    picture.Mouse(cmeMove, crossing);
    EXPECT_TRUE(picture.Pixels() == before);
    picture.Mouse(cmeUp, crossing);

    // A line drawn and taken back again.
    const TPoint from(crossing.X - 100, crossing.Y + 60);
    // The press is 100 pixels to the left of the crossing and 60 below it, so it misses both
    // cursor lines and goes to the drawing tool instead.
    picture.Mouse(cmeDown, from);
    picture.Mouse(cmeMove, from.X + 150, from.Y - 100);
    EXPECT_FALSE(picture.Pixels() == before);
    picture.Mouse(cmeMove, from);
    EXPECT_TRUE(picture.Pixels() == before);
    picture.Mouse(cmeUp, from);
    // The line ended where it began, so it has no length and is not kept. The zero also shows that
    // the cursor's drag above did not start a line.
    EXPECT_EQ(lines.Lines()->Count(), 0);
}

} // namespace
