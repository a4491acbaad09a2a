// The rectangle tool: which edge or corner a point grabs, how a drag moves or resizes the box (never
// below 3 pixels), the cursors over it, its events, and the box drawn half transparent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartPeripheryOutput.h"
#include "chart/PlotToolsRectangle.h"
#include "chart/Series.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

using TEdge = TRectangleTool::TEdge;

struct RectangleFixture : ::testing::Test {
    TToolChart Picture{400, 300};
    TRectangleTool* Tool = new TRectangleTool(nullptr);
    // The events in the order they fire, so a test can check their number and sequence as well as
    // their kind.
    std::vector<std::string> Log;

    RectangleFixture() {
        Tool->SetParentChart(Picture.Chart.get());
        Tool->OnDragging = [this](TObject*) { Log.push_back("dragging"); };
        Tool->OnDragged = [this](TObject*) { Log.push_back("dragged"); };
        Tool->OnResizing = [this](TObject*) { Log.push_back("resizing"); };
        Tool->OnResized = [this](TObject*) { Log.push_back("resized"); };
        Picture.Render();
    }
    ~RectangleFixture() override { delete Tool; }
    // A reference to the live bounds, so each call sees the box as the last mouse event left it.
    const TRect& Box() const { return Tool->Shape()->ShapeBounds(); }
};

TEST_F(RectangleFixture, StartsAsAHalfTransparentFiftyPixelBoxAtTenTen) {
    // The right and bottom edges count as part of the box: 59 - 10 + 1 gives the width of 50.
    EXPECT_EQ(Box(), TRect(10, 10, 59, 59));
    EXPECT_EQ(Tool->Width(), 50);
    EXPECT_EQ(Tool->Height(), 50);
    EXPECT_FALSE(Tool->AutoSize());
    EXPECT_TRUE(Tool->Shape()->CustomPosition());
    EXPECT_EQ(Tool->Shape()->Transparency(), 75);
    EXPECT_EQ(Tool->Shape()->Shadow()->MaxSize(), 0);
    EXPECT_EQ(Tool->Cursor(), crHandPoint);
    EXPECT_EQ(Tool->PositionUnits(), muPixels);
    EXPECT_EQ(Tool->Description(), "Rectangle");
}

TEST_F(RectangleFixture, EdgesAndCornersAreGrabbedWithinThreePixels) {
    // The box spans 10 .. 59 both ways.
    struct TCase {
        int X, Y;
        int Edge;
    };
    // Each edge is probed on both sides of its limits. The left edge answers at 10 and 13 but not
    // at 9 or 14, the right edge at 56 and 60 but not at 54 or 61. Where two edges are in reach
    // the corner wins: (12, 57) is near both the left and the bottom.
    const TCase cases[] = {
        {30, 30, TEdge::ReNone},        {57, 30, TEdge::ReRight},      {54, 30, TEdge::ReNone},
        {56, 30, TEdge::ReRight},       {60, 30, TEdge::ReRight},      {61, 30, TEdge::ReNone},
        {10, 30, TEdge::ReLeft},        {13, 30, TEdge::ReLeft},       {14, 30, TEdge::ReNone},
        {30, 10, TEdge::ReTop},         {30, 13, TEdge::ReTop},        {30, 14, TEdge::ReNone},
        {30, 59, TEdge::ReBottom},      {30, 56, TEdge::ReBottom},     {30, 55, TEdge::ReNone},
        {11, 11, TEdge::ReTopLeft},     {12, 57, TEdge::ReBottomLeft}, {57, 12, TEdge::ReTopRight},
        {58, 58, TEdge::ReBottomRight}, {30, 8, TEdge::ReNone},        {9, 30, TEdge::ReNone},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Tool->EdgeAt(c.X, c.Y), c.Edge) << c.X << ", " << c.Y;
}

TEST_F(RectangleFixture, DraggingAnEdgeMovesThatEdgeOnly) {
    struct TCase {
        TPoint Grab;
        TRect Expected; // after a move by (+5, +7)
    };
    // An edge moves by the distance the mouse travels and does not jump to the mouse. Grabbed at x
    // = 58 and moved by 5, the right edge goes from 59 to 64, not to 63. A corner moves its two
    // edges together.
    const TCase cases[] = {
        {{10, 30}, {15, 10, 59, 59}}, {{30, 10}, {10, 17, 59, 59}}, {{58, 30}, {10, 10, 64, 59}},
        {{30, 58}, {10, 10, 59, 66}}, {{11, 11}, {15, 17, 59, 59}}, {{11, 58}, {15, 10, 59, 66}},
        {{58, 11}, {10, 17, 64, 59}}, {{58, 58}, {10, 10, 64, 66}},
    };
    for (const TCase& c : cases) {
        // Each case starts from the same box and an empty log, because the one before changed
        // both.
        Tool->Shape()->SetShapeBounds(TRect(10, 10, 59, 59));
        Log.clear();
        Picture.Mouse(cmeDown, c.Grab);
        EXPECT_NE(Tool->ResizingEdge(), TEdge::ReNone);
        // The press is taken by the tool, so the chart does not act on it too.
        EXPECT_TRUE(Picture.Chart->CancelMouse());
        Picture.Mouse(cmeMove, c.Grab.X + 5, c.Grab.Y + 7);
        Picture.Mouse(cmeUp, c.Grab.X + 5, c.Grab.Y + 7);
        EXPECT_EQ(Box(), c.Expected) << "grabbed at " << c.Grab.X << ", " << c.Grab.Y;
        EXPECT_EQ(Log, (std::vector<std::string>{"resizing", "resized"}));
        EXPECT_EQ(Tool->ResizingEdge(), TEdge::ReNone);
    }
}

TEST_F(RectangleFixture, AResizedBoxKeepsThreePixelsBetweenOppositeEdges) {
    Picture.Mouse(cmeDown, 10, 30);
    // The move of 190 pixels would carry the left edge to 200, past the right one. It stops at 59
    // - 3 = 56.
    Picture.Mouse(cmeMove, 200, 30);
    EXPECT_EQ(Box().Left, 56) << "the left edge stops 3 pixels before the right";
    Picture.Mouse(cmeUp, 200, 30);

    Tool->Shape()->SetShapeBounds(TRect(10, 10, 59, 59));
    Picture.Mouse(cmeDown, 30, 59);
    // The bottom edge is held in the same way against the top, at 10 + 3 = 13.
    Picture.Mouse(cmeMove, 30, -100);
    EXPECT_EQ(Box().Bottom, 13);
    Picture.Mouse(cmeUp, 30, -100);
}

TEST_F(RectangleFixture, DraggingTheInsideMovesTheWholeBox) {
    Tool->SetText("Drag me");
    Picture.Render();
    // The right edge's grip begins at 56, so 54 already counts as the inside.
    Picture.Mouse(cmeDown, 54, 30); // 5 pixels inside the right edge: a move
    EXPECT_TRUE(Tool->Dragging());
    EXPECT_TRUE(Picture.Chart->CancelMouse());
    Picture.Mouse(cmeMove, 154, 80);
    Picture.Mouse(cmeMove, 204, 100);
    Picture.Mouse(cmeUp, 204, 100);
    EXPECT_FALSE(Tool->Dragging());
    // The whole way from (54, 30) to (204, 100) is 150 by 70, which takes the corner from (10, 10)
    // to (160, 80). The stop in between adds nothing.
    EXPECT_EQ(Tool->Left(), 160);
    EXPECT_EQ(Tool->Top(), 80);
    EXPECT_EQ(Tool->Width(), 50);
    EXPECT_EQ(Tool->Height(), 50);
    // One event for each move and one for the release. No resize event may appear.
    EXPECT_EQ(Log, (std::vector<std::string>{"dragging", "dragging", "dragged"}));
}

TEST_F(RectangleFixture, ARightButtonPressNeitherMovesNorResizes) {
    // One place inside the box, one on an edge and one at a corner, so both moving and resizing
    // are tried.
    for (TPoint p : {TPoint(30, 30), TPoint(58, 30), TPoint(11, 11)}) {
        Picture.Mouse(cmeDown, p, mbRight);
        EXPECT_FALSE(Tool->Dragging());
        EXPECT_EQ(Tool->ResizingEdge(), TEdge::ReNone);
        Picture.Mouse(cmeMove, p.X + 20, p.Y + 20);
        Picture.Mouse(cmeUp, p.X + 20, p.Y + 20, mbRight);
    }
    EXPECT_EQ(Box(), TRect(10, 10, 59, 59));
    EXPECT_TRUE(Log.empty());
}

TEST_F(RectangleFixture, TheCursorFollowsTheEdgeUnderTheMouse) {
    struct TCase {
        TPoint P;
        TCursor Cursor;
        bool Cancels;
    };
    // No button is down here: the tool sets the cursor on a plain move. Opposite corners share a
    // cursor, and the inside shows the tool's own. Outside the box the tool leaves both the cursor
    // and the mouse event to the chart.
    const TCase cases[] = {
        {{30, 10}, crSizeNS, true},     {{30, 59}, crSizeNS, true},   {{10, 10}, crSizeNWSE, true},
        {{59, 59}, crSizeNWSE, true},   {{10, 59}, crSizeNESW, true}, {{59, 10}, crSizeNESW, true},
        {{10, 30}, crSizeWE, true},     {{59, 30}, crSizeWE, true},   {{30, 30}, crHandPoint, true},
        {{200, 200}, crDefault, false},
    };
    for (const TCase& c : cases) {
        // Reset for each case, or the shape from the case before could pass for the right one.
        Picture.Chart->SetCursor(crDefault);
        Picture.Mouse(cmeMove, c.P);
        EXPECT_EQ(Picture.Chart->Cursor(), c.Cursor) << c.P.X << ", " << c.P.Y;
        EXPECT_EQ(Picture.Chart->CancelMouse(), c.Cancels) << c.P.X << ", " << c.P.Y;
    }
}

TEST(RectangleTool, HalfTransparentBoxesOverAChart) {
    TToolChart picture(480, 320);
    TChart* chart = picture.Chart.get();
    chart->Title()->SetCaption("Rectangle tools");
    auto* line = new TLineSeries(nullptr);
    // (i * 7) % 5 runs through 0, 2, 4, 1, 3 and repeats, so the line zigzags between 5 and 9.
    for (int i = 0; i <= 10; ++i)
        line->AddXY(i, 5 + 4 * ((i * 7) % 5) / 4.0);
    line->SetSeriesColor(clRed);
    chart->AddSeries(line);
    // The box that is dragged comes first in the tool list, so it takes the press where both lie.
    TRectangleTool moved(nullptr), plain(nullptr);
    // Both boxes start at the same default place, so the press at (30, 30) below lies in both.
    moved.SetParentChart(chart);
    plain.SetParentChart(chart);
    moved.SetText("Moved and"
                  "\r"
                  "resized");
    moved.Shape()->SetColor(clYellow);
    picture.Render();
    // Drag the second box to the middle of the chart, then widen it from its bottom-right corner.
    picture.Mouse(cmeDown, 30, 30);
    // A move of 170 by 110 takes the corner from (10, 10) to (180, 120).
    picture.Mouse(cmeMove, 200, 140);
    picture.Mouse(cmeUp, 200, 140);
    // The next press depends on this position, so the test stops here if it is wrong.
    ASSERT_EQ(moved.Left(), 180);
    picture.Mouse(cmeDown, moved.Shape()->ShapeBounds().Right, moved.Shape()->ShapeBounds().Bottom);
    // The corner was grabbed at (229, 169). The move of 101 by 51 brings it to (330, 220), while
    // the top left corner stays.
    picture.Mouse(cmeMove, 330, 220);
    picture.Mouse(cmeUp, 330, 220);
    EXPECT_EQ(moved.Shape()->ShapeBounds(), TRect(180, 120, 330, 220));
    picture.Render();
    SavePeripheryPng(picture.Target, "rectangle-tool.png");
    // The series shows through the half-transparent box: its pixels there are neither white nor yellow.
    int seen = 0;
    // The loops start one pixel inside the box and stop before its right and bottom edges, so the
    // border does not count.
    for (int y = 121; y < 220; ++y)
        for (int x = 181; x < 330; ++x) {
            const TColor c = picture.At(x, y);
            seen += c != clYellow && c != clWhite && c != clBlack;
        }
    EXPECT_GT(seen, 0);
}

} // namespace
