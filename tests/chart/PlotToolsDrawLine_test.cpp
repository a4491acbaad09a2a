// The draw-line tool: how near a press must come to hit a line or a handle, drawing, selecting and
// dragging lines with their XOR outline, the lines' own pens, and a line drawn, selected and reshaped
// on a window.
#include <gtest/gtest.h>

#include <cmath>

#include "PlotToolsTestUtil.h"
#include "PlotToolsWindowTestUtil.h"
#include "chart/PlotToolsDrawLine.h"
#include "platform/rtl/ComponentStream.h"
#include "platform/rtl/FormText.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// Presses, moves and releases are sent to a chart with a draw-line tool, and the tests compare the
// lines' values, the selection, the logged events and single pixels. Lines keep their ends in axis
// values, while StartHandle and EndHandle give pixels, so a test renders after adding lines or
// changing an axis before it aims or looks at pixels. A left press on a line selects it and
// prepares a drag, and one on free space starts a new line; the release completes either. The last
// test takes the same path through a real window.
struct DrawLineFixture : ::testing::Test {
    TToolChart Picture;
    TDrawLineTool* Tool = new TDrawLineTool(nullptr);
    std::vector<std::string> Log;

    DrawLineFixture() {
        Picture.AddDots(11);
        // Red marks what is drawn with the tool's pen, as opposed to a line that has a pen of its
        // own.
        Tool->Pen()->SetColor(clRed);
        Tool->SetParentChart(Picture.Chart.get());
        Tool->OnSelect = [this](TObject*) { Log.push_back("select"); };
        Tool->OnNewLine = [this](TObject*) { Log.push_back("new"); };
        Tool->OnDragLine = [this](TObject*) { Log.push_back("drag"); };
        Tool->OnDraggedLine = [this](TObject*) { Log.push_back("dragged"); };
        Picture.Render();
    }
    ~DrawLineFixture() override { delete Tool; }
    // The ends are axis values, not pixels. Adding a line this way neither selects it nor logs an
    // event.
    TDrawLine* AddLine(double X0, double Y0, double X1, double Y1, TDrawLineStyle Style = dlLine) {
        TDrawLine* line = Tool->Lines()->Add();
        line->SetX0(X0);
        line->SetY0(Y0);
        line->SetX1(X1);
        line->SetY1(Y1);
        line->SetStyle(Style);
        return line;
    }
    // Press, moves in steps of a few pixels, release.
    void Drag(TPoint From, TPoint To, TMouseButton Button = mbLeft) {
        Picture.Mouse(cmeDown, From.X, From.Y, Button);
        // The last step lands exactly on To: from x = 100 to 200 the moves go to 125, 150, 175 and
        // 200. A drag that draws or moves a line therefore logs four "drag" entries.
        for (int k = 1; k <= 4; ++k)
            Picture.Mouse(cmeMove, From.X + (To.X - From.X) * k / 4, From.Y + (To.Y - From.Y) * k / 4,
                          Button);
        Picture.Mouse(cmeUp, To.X, To.Y, Button);
    }
};

TEST_F(DrawLineFixture, HitsALineWithinTheToleranceAndAHandleWithinItsSquare) {
    TDrawLine* horizontal = AddLine(2, 5, 8, 5);
    TDrawLine* parallel = AddLine(2, 2, 8, 4, dlHorizParallel);
    Picture.Render();
    const TPoint on = Picture.Point(5, 5);
    const TPoint s = parallel->StartHandle(), e = parallel->EndHandle();
    // This x lies between the two ends, so it meets both level segments of the parallel pair and,
    // halfway down, the gap between them.
    const int midX = (s.X + e.X) / 2;
    struct TCase {
        const char* Name;
        TDrawLine* Line;
        TDrawLinePart Part;
        int Tolerance;
        TPoint P;
        bool Hit;
    };
    // The reach is the tolerance plus one pixel: 0 hits at 1 and misses at 2, while 3 hits at 4
    // and misses at 5. A handle reaches 3 pixels to each side of its end, corners included, so 4
    // pixels away is outside.
    const TCase cases[] = {
        {"on the line", horizontal, dpLine, 0, on, true},
        {"1 pixel beside", horizontal, dpLine, 0, TPoint(on.X, on.Y + 1), true},
        {"2 pixels beside", horizontal, dpLine, 0, TPoint(on.X, on.Y - 2), false},
        {"4 pixels beside, tolerance 3", horizontal, dpLine, 3, TPoint(on.X, on.Y + 4), true},
        {"5 pixels beside, tolerance 3", horizontal, dpLine, 3, TPoint(on.X, on.Y + 5), false},
        {"beyond the end", horizontal, dpLine, 0, TPoint(Picture.Point(8, 5).X + 3, on.Y), false},
        {"start handle, corner", horizontal, dpStart, 0, TPoint(Picture.Point(2, 5).X - 3, on.Y + 3), true},
        {"start handle, outside", horizontal, dpStart, 0, TPoint(Picture.Point(2, 5).X - 4, on.Y), false},
        {"end handle, corner", horizontal, dpEnd, 0, TPoint(Picture.Point(8, 5).X + 3, on.Y - 3), true},
        {"end handle is not the start", horizontal, dpStart, 0, Picture.Point(8, 5), false},
        {"parallel, first segment", parallel, dpLine, 0, TPoint(midX, s.Y), true},
        {"parallel, second segment", parallel, dpLine, 0, TPoint(midX, e.Y), true},
        {"parallel, between", parallel, dpLine, 0, TPoint(midX, (s.Y + e.Y) / 2), false},
    };
    for (const TCase& c : cases) {
        Tool->SetClickTolerance(c.Tolerance);
        EXPECT_EQ(Tool->LineHit(c.Line, c.Part, c.P), c.Hit) << c.Name;
    }

    // A vertical pair is hit on its two upright segments only.
    parallel->SetStyle(dlVertParallel);
    Tool->SetClickTolerance(0);
    // The handles read before the style change still serve, as the style alters how the two ends
    // are joined and not where they are.
    const int midY = (s.Y + e.Y) / 2;
    EXPECT_TRUE(Tool->LineHit(parallel, dpLine, TPoint(s.X, midY)));
    EXPECT_TRUE(Tool->LineHit(parallel, dpLine, TPoint(e.X, midY)));
    EXPECT_FALSE(Tool->LineHit(parallel, dpLine, TPoint(midX, midY)));

    // Where lines cross, the selected one is found first.
    TDrawLine* crossing = AddLine(5, 0, 5, 10);
    Picture.Render();
    // With nothing selected, the line added first wins at the crossing.
    EXPECT_EQ(Tool->Clicked(on.X, on.Y, dpLine), horizontal);
    // At (5, 8) only the upright line passes, so this click selects it without doubt. The same
    // crossing pixel then gives the other answer.
    Picture.Mouse(cmeDown, Picture.Point(5, 8));
    Picture.Mouse(cmeUp, Picture.Point(5, 8));
    ASSERT_EQ(Tool->Selected(), crossing);
    EXPECT_EQ(Tool->Clicked(on.X, on.Y, dpLine), crossing);
}

TEST_F(DrawLineFixture, DrawsNewLinesInAxisValuesThatStayOnTheDataWhenZoomed) {
    Picture.Mouse(cmeDown, 100, 50);
    EXPECT_TRUE(Picture.Chart->CancelMouse()) << "drawing keeps zoom and panning off";
    Picture.Mouse(cmeUp, 100, 50);
    EXPECT_EQ(Tool->Lines()->Count(), 0) << "a click without a move draws nothing";
    EXPECT_TRUE(Log.empty());

    Drag(TPoint(100, 50), TPoint(200, 150));
    ASSERT_EQ(Tool->Lines()->Count(), 1);
    TDrawLine* line = Tool->Lines()->Line(0);
    EXPECT_EQ(Tool->Selected(), line) << "a new line is selected";
    // A drawn line ends with "new" alone: there is no "dragged", and no "select" although the line
    // is now selected.
    EXPECT_EQ(Log, (std::vector<std::string>{"drag", "drag", "drag", "drag", "new"}));
    // The ends are the unrounded values of the pressed and released pixels, hence the tiny margin.
    EXPECT_NEAR(line->X0(), Picture.Bottom()->PixelToValue(100), 1e-9);
    EXPECT_NEAR(line->Y0(), Picture.Left()->PixelToValue(50), 1e-9);
    EXPECT_NEAR(line->X1(), Picture.Bottom()->PixelToValue(200), 1e-9);
    EXPECT_NEAR(line->Y1(), Picture.Left()->PixelToValue(150), 1e-9);
    EXPECT_EQ(line->Style(), dlLine);
    EXPECT_FALSE(line->HasOwnPen());

    Picture.Render();
    // The middle of the line from (100, 50) to (200, 150), clear of the handles at its ends.
    EXPECT_EQ(Picture.At(150, 100), clRed);
    const double x0 = line->X0(), y1 = line->Y1();
    // Another range maps the same values to other pixels. The values must stay exactly equal,
    // while the start must leave pixel 100.
    Picture.Bottom()->SetAxisRange(0, 5);
    Picture.Render();
    EXPECT_EQ(line->X0(), x0);
    EXPECT_EQ(line->Y1(), y1);
    const TPoint s = line->StartHandle(), e = line->EndHandle();
    EXPECT_EQ(s.X, Picture.Bottom()->ValueToPixel(x0));
    EXPECT_NE(s.X, 100);
    EXPECT_EQ(Picture.At((s.X + e.X) / 2, (s.Y + e.Y) / 2), clRed) << "drawn at the new pixels";

    // Without SelectNewLines the new line is not selected; with EnableDraw off nothing is drawn.
    Tool->SetSelectNewLines(false);
    Drag(TPoint(60, 200), TPoint(90, 230));
    EXPECT_EQ(Tool->Lines()->Count(), 2);
    // The first line was selected until now, so this also shows that drawing elsewhere drops the
    // old selection.
    EXPECT_EQ(Tool->Selected(), nullptr);
    Tool->SetEnableDraw(false);
    Drag(TPoint(60, 100), TPoint(90, 130));
    EXPECT_EQ(Tool->Lines()->Count(), 2);
    // With drawing off, a press that hits no line is left to the chart.
    EXPECT_FALSE(Picture.Chart->CancelMouse());
}

TEST_F(DrawLineFixture, ASelectedLineIsDraggedWholeOrByOneEnd) {
    TDrawLine* line = AddLine(2, 2, 6, 6);
    TDrawLine* other = AddLine(7, 1, 9, 1);
    Picture.Render();

    // A press on an unselected line selects it and paints its handles at once; a move drags it whole.
    const TPoint onLine = Picture.Point(4, 4);
    const TPoint start = line->StartHandle();
    // The probe is inside the handle's square, 2 of its 3 pixels up and left, but off the line
    // itself, which runs up to the right.
    EXPECT_NE(Picture.At(start.X - 2, start.Y - 2), clBlack);
    Picture.Mouse(cmeDown, onLine);
    EXPECT_EQ(Tool->Selected(), line);
    // DragPart is 1 for the start, 2 for the end, 3 for the whole line and 0 when nothing is being
    // dragged.
    EXPECT_EQ(Tool->DragPart(), 3);
    EXPECT_EQ(Picture.At(start.X - 2, start.Y - 2), clBlack) << "handles painted at once";
    // One axis unit to the right and one down, in pixels. The line from (2, 2) to (6, 6) should
    // end up from (3, 1) to (7, 5), give or take the rounding to whole pixels.
    const TPoint by(Picture.Point(5, 0).X - Picture.Point(4, 0).X,
                    Picture.Point(0, 3).Y - Picture.Point(0, 4).Y);
    Picture.Mouse(cmeMove, onLine.X + by.X, onLine.Y + by.Y);
    Picture.Mouse(cmeUp, onLine.X + by.X, onLine.Y + by.Y);
    EXPECT_NEAR(line->X0(), 3, 0.05);
    EXPECT_NEAR(line->Y0(), 1, 0.05);
    EXPECT_NEAR(line->X1(), 7, 0.05);
    EXPECT_NEAR(line->Y1(), 5, 0.05);
    EXPECT_EQ(Log, (std::vector<std::string>{"select", "drag", "dragged"}));
    Picture.Render();

    // Its end handle moves only the end.
    const double x0 = line->X0(), y0 = line->Y0();
    // Handles answer only on a selected line, and this one is still selected from the drag before.
    Picture.Mouse(cmeDown, line->EndHandle());
    EXPECT_EQ(Tool->DragPart(), 2);
    Picture.Mouse(cmeMove, Picture.Point(9, 9));
    Picture.Mouse(cmeUp, Picture.Point(9, 9));
    // Compared exactly, because the end that is not dragged must not be worked out again from
    // pixels.
    EXPECT_EQ(line->X0(), x0);
    EXPECT_EQ(line->Y0(), y0);
    EXPECT_NEAR(line->X1(), 9, 0.05);
    EXPECT_NEAR(line->Y1(), 9, 0.05);
    Picture.Render();
    Picture.Mouse(cmeDown, line->StartHandle());
    EXPECT_EQ(Tool->DragPart(), 1);
    Picture.Mouse(cmeUp, line->StartHandle());

    // The cursor tells a handle of the selected line from a line.
    Picture.Mouse(cmeMove, line->EndHandle());
    EXPECT_EQ(Picture.Chart->Cursor(), crCross);
    // This line is not selected, and still the hand shows that it can be picked.
    Picture.Mouse(cmeMove, Picture.Point(8, 1));
    EXPECT_EQ(Picture.Chart->Cursor(), crHandPoint);
    EXPECT_TRUE(Picture.Chart->CancelMouse());
    Picture.Mouse(cmeMove, Picture.Point(1, 9));
    EXPECT_FALSE(Picture.Chart->CancelMouse());

    // Pressing the other line moves the selection; a press on free space drops it.
    Picture.Mouse(cmeDown, Picture.Point(8, 1));
    EXPECT_EQ(Tool->Selected(), other);
    Picture.Mouse(cmeUp, Picture.Point(8, 1));
    // Otherwise the press on free space would also begin a new line.
    Tool->SetEnableDraw(false);
    Picture.Mouse(cmeDown, Picture.Point(1, 9));
    EXPECT_EQ(Tool->Selected(), nullptr);
    Picture.Mouse(cmeUp, Picture.Point(1, 9));

    // Another button neither selects nor draws.
    Picture.Mouse(cmeDown, onLine.X, onLine.Y, mbRight);
    EXPECT_EQ(Tool->Selected(), nullptr);
}

TEST_F(DrawLineFixture, ARefusedLineKeepsThePreviousSelectionAndAMoveDoesNothing) {
    TDrawLine* first = AddLine(1, 1, 4, 1);
    TDrawLine* refused = AddLine(1, 8, 4, 8);
    Picture.Render();
    Picture.Mouse(cmeDown, Picture.Point(2, 1));
    Picture.Mouse(cmeUp, Picture.Point(2, 1));
    ASSERT_EQ(Tool->Selected(), first);
    // Set only after the first line is selected, so the refusal meets an existing selection that
    // has to survive.
    Tool->OnSelecting = [&](TDrawLineTool*, TDrawLine* Line, bool& Allow) { Allow = Line != refused; };
    Picture.Render();
    // Taken with the first line's handles on show, so the comparison below also notices if they
    // vanish.
    const std::vector<uint32_t> before = Picture.Pixels();
    // The click on the first line has logged "select", which would spoil the check for an empty
    // log.
    Log.clear();
    Picture.Mouse(cmeDown, Picture.Point(2, 8));
    // A refused press still belongs to the tool: the chart must not zoom or pan, and no new line
    // starts.
    EXPECT_TRUE(Picture.Chart->CancelMouse());
    EXPECT_EQ(Tool->Selected(), first);
    EXPECT_EQ(Tool->DragPart(), 0);
    Picture.Mouse(cmeMove, Picture.Point(5, 5));
    Picture.Mouse(cmeUp, Picture.Point(5, 5));
    EXPECT_TRUE(Picture.Pixels() == before) << "nothing drawn";
    EXPECT_EQ(refused->Y0(), 8);
    EXPECT_TRUE(Log.empty());
}

TEST_F(DrawLineFixture, TheXorOutlineDrawnTwiceLeavesNoTrace) {
    const std::vector<uint32_t> empty = Picture.Pixels();
    Picture.Mouse(cmeDown, 80, 60);
    Picture.Mouse(cmeMove, 250, 200);
    // The middle of the outline from (80, 60) to (250, 200).
    EXPECT_EQ(Picture.At(165, 130), clRed) << "the outline shows in the pen's colour";
    // Each move draws the old outline a second time, which removes it, and then draws the new one.
    // Skipping or repeating one of these steps would leave stray pixels.
    Picture.Mouse(cmeMove, 300, 90);
    // Back at the press point the outline has no length, so the picture must equal the untouched
    // one even before the release.
    Picture.Mouse(cmeMove, 80, 60);
    EXPECT_TRUE(Picture.Pixels() == empty);
    Picture.Mouse(cmeUp, 80, 60);
    EXPECT_EQ(Tool->Lines()->Count(), 0) << "back at the start: no line";

    // Dragging a drawn line: its own picture goes with the first move, the outline follows the mouse.
    TDrawLine* line = AddLine(2, 5, 8, 5);
    // Blue tells this line's own pen from the tool's red one.
    line->Pen()->SetColor(clBlue);
    Picture.Render();
    const std::vector<uint32_t> drawn = Picture.Pixels();
    const TPoint on = Picture.Point(5, 5);
    Picture.Mouse(cmeDown, on);
    Picture.Render(); // the selected line's handles
    const std::vector<uint32_t> selected = Picture.Pixels();
    // Far enough below that the outline and the line's old place cannot be mistaken for each
    // other.
    Picture.Mouse(cmeMove, on.X, on.Y + 40);
    EXPECT_EQ(Picture.At(on.X, on.Y + 40), clBlue) << "the outline uses the line's own pen";
    EXPECT_NE(Picture.At(on.X, on.Y), clBlue);
    Picture.Mouse(cmeMove, on);
    // Returning to the press point brings back the line and its handles, although the first move
    // had taken them off.
    EXPECT_TRUE(Picture.Pixels() == selected);
    Picture.Mouse(cmeUp, on);
    // Proves that the selection changed the picture, so the comparison with the selected state
    // really covers the handles.
    EXPECT_FALSE(drawn == selected);
}

TEST_F(DrawLineFixture, AClickOnALineWithoutAMoveKeepsItsValues) {
    // Values that no pixel maps to exactly: a press and release without a move must not round them.
    TDrawLine* line = AddLine(2.123456, 3.3, 7.654321, 6.6);
    Picture.Render();
    // At x = 5 the line passes at about y = 5.02, close enough for this press to hit it.
    Picture.Mouse(cmeDown, Picture.Point(5, 5));
    ASSERT_EQ(Tool->Selected(), line);
    Picture.Mouse(cmeUp, Picture.Point(5, 5));
    EXPECT_EQ(line->X0(), 2.123456);
    EXPECT_EQ(line->Y0(), 3.3);
    EXPECT_EQ(line->X1(), 7.654321);
    EXPECT_EQ(line->Y1(), 6.6);
    // A press on a handle takes the path for a single end, which must keep the value just as
    // exactly.
    Picture.Mouse(cmeDown, line->EndHandle());
    Picture.Mouse(cmeUp, line->EndHandle());
    EXPECT_EQ(line->X1(), 7.654321);
}

TEST_F(DrawLineFixture, DeletingOrDisablingSelectionClearsIt) {
    AddLine(1, 1, 4, 4);
    TDrawLine* second = AddLine(5, 5, 9, 9);
    Picture.Render();
    Picture.Mouse(cmeDown, Picture.Point(7, 7));
    Picture.Mouse(cmeUp, Picture.Point(7, 7));
    ASSERT_EQ(Tool->Selected(), second);
    // The tool has to let go of the deleted line by itself, as no mouse event follows to refresh
    // the selection.
    Tool->Lines()->Delete(1);
    EXPECT_EQ(Tool->Selected(), nullptr);
    EXPECT_EQ(Tool->Lines()->Count(), 1);

    Picture.Mouse(cmeDown, Picture.Point(2, 2));
    Picture.Mouse(cmeUp, Picture.Point(2, 2));
    ASSERT_NE(Tool->Selected(), nullptr);
    // The selection goes at once, not at the next press.
    Tool->SetEnableSelect(false);
    EXPECT_EQ(Tool->Selected(), nullptr);
    Picture.Mouse(cmeDown, Picture.Point(2, 2));
    EXPECT_EQ(Tool->Selected(), nullptr) << "lines cannot be selected any more";
    // Drawing() is read between press and release, since the release without a move ends the
    // attempt without a line.
    EXPECT_TRUE(Tool->Drawing()) << "a press on a line starts a new one";
    Picture.Mouse(cmeUp, Picture.Point(2, 2));
}

TEST_F(DrawLineFixture, LinesCopyTheirOwnPensAndStreamWithTheTool) {
    TDrawLine* plain = AddLine(1, 2, 3, 4);
    TDrawLine* own = AddLine(5, 6, 7, 8.5, dlVertParallel);
    own->Pen()->SetColor(clGreen);
    own->Pen()->SetWidth(3);
    // Nothing has asked for this line's pen yet, so it is drawn with the tool's.
    EXPECT_FALSE(plain->HasOwnPen());
    ASSERT_TRUE(own->HasOwnPen());

    TDrawLine copy(nullptr);
    copy.Assign(own);
    ASSERT_TRUE(copy.HasOwnPen());
    EXPECT_EQ(copy.Pen()->Color(), clGreen);
    EXPECT_EQ(copy.Pen()->Width(), 3);
    // Changing the copy shows whether the two lines share one pen object.
    copy.Pen()->SetColor(clYellow);
    EXPECT_EQ(own->Pen()->Color(), clGreen) << "the source's pen is untouched";
    EXPECT_EQ(copy.X1(), 7);
    EXPECT_EQ(copy.Style(), dlVertParallel);
    copy.Assign(plain);
    EXPECT_FALSE(copy.HasOwnPen()) << "a source without its own pen drops the copy's";

    // A pen the line reads first is the tool's pen; a nil pen gives the line back to the tool's.
    TDrawLine* fresh = AddLine(0, 0, 1, 1);
    EXPECT_EQ(fresh->Pen()->Color(), clRed);
    fresh->SetPen(nullptr);
    EXPECT_FALSE(fresh->HasOwnPen());
    // Removes the extra line at index 2, so that the text holds just the plain line and the one
    // with its own pen.
    Tool->Lines()->Delete(2);

    Tool->SetName("DrawLine1");
    Tool->SetButton(mbRight);
    Tool->SetClickTolerance(2);
    Tool->SetEnableDraw(false);
    Tool->SetSelectNewLines(false);
    const std::string text = WriteComponentToText(Tool);
    for (const char* w : {"Button = mbRight", "ClickTolerance = 2", "EnableDraw = False", "Lines = <",
                          "Style = dlVertParallel", "Pen.Color = clGreen", "Y1 = 8.5"})
        EXPECT_NE(text.find(w), std::string::npos) << w << " in\n" << text;
    // The tool's own red pen may well be in the text. The search therefore includes the indented
    // X0 that follows, which ties the match to a line's entry.
    EXPECT_EQ(text.find("Pen.Color = clRed\n      X0"), std::string::npos) << "a line without its own pen";

    TDrawLineTool back(nullptr);
    ReadComponentFromText(text, &back);
    // Writing the loaded tool again must give the same text, which compares every streamed
    // property without naming it.
    EXPECT_EQ(WriteComponentToText(&back), text);
    ASSERT_EQ(back.Lines()->Count(), 2);
    // Loading must not create a pen for a line whose text has none, or the line would stop
    // following the tool's pen.
    EXPECT_FALSE(back.Lines()->Line(0)->HasOwnPen());
    EXPECT_TRUE(back.Lines()->Line(1)->HasOwnPen());

    TDrawLineTool assigned(nullptr);
    assigned.SetLines(Tool->Lines());
    EXPECT_EQ(assigned.Lines()->Count(), 2);
    // Green can only have come along with the copied line, as this tool's pen was never set.
    EXPECT_EQ(assigned.Lines()->Line(1)->Pen()->Color(), clGreen);
}

// --- On a window -----------------------------------------------------------------------------------

TEST(DrawLineOnWindow, ALineIsDrawnSelectedAndReshapedByOneEnd) {
    TTestDriver driver;
    TToolWindow window("Draw lines", 40, [](int i) { return 50 + 30 * std::sin(i * 0.3) + i; });
    TChart* chart = window.Chart;
    // Fixed ranges keep the scale independent of the data, so the values aimed at below stay
    // inside the chart.
    chart->BottomAxis()->SetAxisRange(0, 40);
    chart->LeftAxis()->SetAxisRange(0, 120);
    // The form owns this tool, so the test does not delete it.
    auto* tool = new TDrawLineTool(window.Form);
    tool->Pen()->SetColor(clRed);
    tool->Pen()->SetWidth(2);
    tool->SetParentChart(chart);
    // A trend channel of two levels, drawn by code.
    TDrawLine* channel = tool->Lines()->Add();
    channel->SetStyle(dlHorizParallel);
    channel->SetX0(2);
    channel->SetY0(20);
    channel->SetX1(38);
    channel->SetY1(110);
    channel->Pen()->SetColor(clGreen);
    window.Form->Show();
    // Lets the window handle its waiting messages, so that it is laid out and painted before the
    // mouse aims at it.
    driver.Pump();
    auto at = [&](double X, double Y) { return window.Screen(X, Y); };

    // Draw a line with the mouse.
    driver.Drag(at(5, 40), at(30, 100), 8);
    driver.Pump();
    ASSERT_EQ(tool->Lines()->Count(), 2);
    TDrawLine* line = tool->Lines()->Line(1);
    EXPECT_EQ(tool->Selected(), line);
    // Screen positions are whole pixels, so the values come back rounded. The upright axis spans
    // 120 against 40, hence the margin three times as wide for Y.
    EXPECT_NEAR(line->X0(), 5, 0.1);
    EXPECT_NEAR(line->Y1(), 100, 0.3);

    // Click elsewhere (dropping the selection), then select the line again by a press on it.
    driver.Click(at(35, 10));
    driver.Pump();
    EXPECT_EQ(tool->Selected(), nullptr);
    auto unselected = driver.Render(chart);
    const TPoint end = line->EndHandle();
    EXPECT_NE(TTestDriver::PixelOf(*unselected, end.X - 2, end.Y - 2), clBlack) << "no handles left behind";
    // Halfway between (5, 40) and (30, 100), so on the line and far from both ends.
    driver.Click(at(17.5, 70));
    driver.Pump();
    ASSERT_EQ(tool->Selected(), line);

    // Drag its end handle: only the end moves.
    driver.Drag(TTestDriver::ScreenPoint(chart, end), at(35, 60), 6);
    driver.Pump();
    EXPECT_NEAR(line->X0(), 5, 0.1);
    EXPECT_NEAR(line->Y0(), 40, 0.3);
    EXPECT_NEAR(line->X1(), 35, 0.1);
    EXPECT_NEAR(line->Y1(), 60, 0.3);
    EXPECT_EQ(tool->Selected(), line);

    auto image = driver.Render(chart);
    const TPoint s = line->StartHandle(), e = line->EndHandle();
    for (TPoint h : {s, e})
        EXPECT_EQ(TTestDriver::PixelOf(*image, h.X - 2, h.Y - 2), clBlack) << "a handle at each end";
    const TPoint c0 = channel->StartHandle();
    // A point on the channel's first level, halfway between its ends, shows that the channel keeps
    // its own green pen beside the tool's red one.
    EXPECT_EQ(TTestDriver::PixelOf(*image, (c0.X + channel->EndHandle().X) / 2, c0.Y), clGreen);
    TToolWindow::SavePng(*image, "draw-lines.png");
}

} // namespace
