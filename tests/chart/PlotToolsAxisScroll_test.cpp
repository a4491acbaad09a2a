// The axis scroll tool: which axis the mouse grabs, the direction a drag scrolls in, the axes that follow
// the dragged one, and a drag through the mouse on a window.
#include <gtest/gtest.h>

#include "PlotToolsTestUtil.h"
#include "PlotToolsWindowTestUtil.h"
#include "chart/PlotToolsAxisScroll.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// Returns a point where a press grabs the axis. The result follows the axis's current pixel
// layout, so call it after the chart has been drawn or the axis pixels have been set, and again
// after either changes.
TPoint AxisMiddle(TChartAxis* Axis) {
    const TRect r = Axis->AxisRect();
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Keeps a chart of 11 dots and a scroll tool with no axis of its own, which may therefore grab
// whichever visible axis is under the mouse. The tests send presses and moves through Picture, and
// the tool turns the pixels moved into a shift of the axis limits.
struct AxisScrollFixture : ::testing::Test {
    TToolChart Picture;
    TAxisScrollTool* Tool = new TAxisScrollTool(nullptr);

    AxisScrollFixture() {
        Picture.AddDots(11);
        Tool->SetParentChart(Picture.Chart.get());
        Picture.Render();
    }
    // The tool is deleted before Picture takes its chart down.
    ~AxisScrollFixture() override { delete Tool; }
    void Drag(TPoint From, int DX, int DY) {
        Picture.Mouse(cmeDown, From);
        // Stops halfway first, so a drag consists of two moves whose shifts have to add up to the
        // full distance. A tool that measured each move from the press and added it again would
        // scroll too far. The release ends the grab, leaving nothing dragged for the next call.
        Picture.Mouse(cmeMove, From.X + DX / 2, From.Y + DY / 2);
        Picture.Mouse(cmeMove, From.X + DX, From.Y + DY);
        Picture.Mouse(cmeUp, From.X + DX, From.Y + DY);
    }
};

TEST_F(AxisScrollFixture, ADragOfFiftyPixelsMovesAFiveHundredPixelAxisByATenthOfItsRange) {
    TChartAxis* bottom = Picture.Bottom();
    bottom->SetAxisRange(0, 100);
    // From 20 to 520 is 500 pixels for a range of 100, so 50 pixels to the left shift both limits
    // by 10.
    bottom->SetPixels(20, 520);
    const TPoint at = AxisMiddle(bottom);
    Picture.Mouse(cmeDown, at);
    EXPECT_EQ(Tool->DraggedAxis(), bottom);
    // The press only grabs the axis; the mouse is not claimed until it moves.
    EXPECT_FALSE(Picture.Chart->CancelMouse());
    Picture.Mouse(cmeMove, at.X - 50, at.Y);
    EXPECT_TRUE(Picture.Chart->CancelMouse()) << "the chart does not zoom or pan meanwhile";
    EXPECT_DOUBLE_EQ(bottom->Minimum(), 10);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), 110);
    EXPECT_FALSE(bottom->Automatic());
    Picture.Mouse(cmeUp, at.X - 50, at.Y);
    EXPECT_EQ(Tool->DraggedAxis(), nullptr);
    // Another 50 pixels would bring the minimum to 20 if the axis were still held.
    Picture.Mouse(cmeMove, at.X - 100, at.Y);
    EXPECT_DOUBLE_EQ(bottom->Minimum(), 10) << "the drag ended with the button";
}

TEST_F(AxisScrollFixture, ScrollsWithTheMouseUnlessInverted) {
    struct TCase {
        bool Vertical, Inverted, ScrollInverted;
        double Sign; // of the offset for a drag towards the axis' start pixel
    };
    // Sign is 1 when the limits rise. Dragging a horizontal axis left brings in higher values,
    // while dragging a vertical one up brings in lower ones. Inverting the axis or the scroll each
    // turns the sign round, and doing both restores it.
    const TCase cases[] = {
        {false, false, false, 1}, {false, true, false, -1}, {false, false, true, -1}, {false, true, true, 1},
        {true, false, false, -1}, {true, true, false, 1},   {true, false, true, 1},   {true, true, true, -1},
    };
    for (const TCase& c : cases) {
        TChartAxis* axis = c.Vertical ? Picture.Left() : Picture.Bottom();
        axis->SetAxisRange(0, 10);
        axis->SetInverted(c.Inverted);
        Tool->SetScrollInverted(c.ScrollInverted);
        Picture.Render();
        // The range is 10, so 40 pixels on an axis of 400 would shift it by 1. The size is read
        // after Render, when the layout is current.
        const double step = 10.0 * 40 / axis->SizePixels();
        Drag(AxisMiddle(axis), c.Vertical ? 0 : -40, c.Vertical ? -40 : 0);
        EXPECT_NEAR(axis->Minimum(), c.Sign * step, 1e-9) << c.Vertical << c.Inverted << c.ScrollInverted;
        EXPECT_NEAR(axis->Maximum() - axis->Minimum(), 10, 1e-9);
        // The axes are shared between cases, so the inversion is undone for the next one.
        axis->SetInverted(false);
    }
}

TEST_F(AxisScrollFixture, AxesOfTheSameDirectionSharingASeriesFollow) {
    TChart* chart = Picture.Chart.get();
    auto* custom = static_cast<TChartAxis*>(chart->CustomAxes()->Add());
    custom->SetHorizontal(true);
    custom->SetOtherSide(true);
    // The dots on the bottom and left axes (or on every horizontal axis), a second series on the custom
    // and the right axis.
    TChartSeries* dots = chart->SeriesAt(0);
    TChartSeries* other = Picture.AddDots(3);
    other->SetHorizAxis(aCustomHorizAxis);
    other->SetCustomHorizAxis(custom);
    other->SetVertAxis(aRightAxis);
    TChartAxis* axes[] = {chart->BottomAxis(), chart->TopAxis(), custom, chart->LeftAxis(),
                          chart->RightAxis()};
    // The ranges differ so that a follower shows whether it moves by the same pixels or by the
    // same values. It has to be pixels: 30 on axes 300 long would shift a range of 100 by 10 and
    // one of 50 by 5.
    const double ranges[] = {100, 50, 10, 10, 1000};

    struct TCase {
        bool DotsOnAllHorizontal;
        int Dragged;
        bool Moves[5];
    };
    // The indices follow axes: bottom, top, custom, left, right. With the dots on the bottom axis
    // only, no two axes of one direction share a series, so the dragged one moves alone. With the
    // dots on every horizontal axis, dragging any of those three moves all three. Left and right
    // stay independent, since the dots use one and the second series the other.
    const TCase cases[] = {
        {false, 0, {true, false, false, false, false}}, {false, 2, {false, false, true, false, false}},
        {false, 3, {false, false, false, true, false}}, {false, 4, {false, false, false, false, true}},
        {true, 0, {true, true, true, false, false}},    {true, 1, {true, true, true, false, false}},
        {true, 2, {true, true, true, false, false}},    {true, 3, {false, false, false, true, false}},
    };
    for (const TCase& c : cases) {
        dots->SetHorizAxis(c.DotsOnAllHorizontal ? aBothHorizAxis : aBottomAxis);
        for (int i = 0; i < 5; ++i)
            axes[i]->SetAxisRange(0, ranges[i]);
        Picture.Render();
        TChartAxis* dragged = axes[c.Dragged];
        // Only the dragged axis is grabbed where axes overlap.
        Tool->SetAxis(dragged);
        const bool vertical = !dragged->Horizontal();
        // Left for a horizontal axis and down for a vertical one both raise the limits, so the
        // expected shift is positive in every case.
        Drag(AxisMiddle(dragged), vertical ? 0 : -30, vertical ? 30 : 0);
        for (int i = 0; i < 5; ++i) {
            const double shift = c.Moves[i] ? ranges[i] * 30 / axes[i]->SizePixels() : 0;
            EXPECT_NEAR(axes[i]->Minimum(), shift, 1e-9)
                << c.DotsOnAllHorizontal << ", dragged " << c.Dragged << ", axis " << i;
            EXPECT_NEAR(axes[i]->Maximum(), ranges[i] + shift, 1e-9)
                << c.DotsOnAllHorizontal << ", dragged " << c.Dragged << ", axis " << i;
        }
    }
}

TEST_F(AxisScrollFixture, GrabsOnlyVisibleAxesAndLeavesOtherPlacesToTheChart) {
    TChartAxis* bottom = Picture.Bottom();
    // The centre of the plot area, away from every axis. A drag from here must leave both the
    // mouse and the bottom axis alone.
    const TPoint inside((Picture.Rect().Left + Picture.Rect().Right) / 2,
                        (Picture.Rect().Top + Picture.Rect().Bottom) / 2);
    EXPECT_EQ(Tool->AxisAt(inside.X, inside.Y), nullptr);
    Picture.Mouse(cmeDown, inside);
    Picture.Mouse(cmeMove, inside.X - 30, inside.Y);
    EXPECT_FALSE(Picture.Chart->CancelMouse());
    EXPECT_DOUBLE_EQ(bottom->Minimum(), 0);
    Picture.Mouse(cmeUp, inside.X - 30, inside.Y);

    // Hovering over an axis shows the hand.
    const TPoint at = AxisMiddle(bottom);
    Picture.Mouse(cmeMove, at);
    EXPECT_EQ(Picture.Chart->Cursor(), crHandPoint);
    EXPECT_TRUE(Picture.Chart->CancelMouse());
    EXPECT_EQ(Tool->AxisAt(at.X, at.Y), bottom);

    // A hidden axis is not grabbed, nor another one when the tool has an axis of its own.
    bottom->SetVisible(false);
    EXPECT_EQ(Tool->AxisAt(at.X, at.Y), nullptr);
    bottom->SetVisible(true);
    // With an axis of its own the tool no longer answers for the bottom axis, although that one is
    // visible again.
    Tool->SetAxis(Picture.Left());
    EXPECT_EQ(Tool->AxisAt(at.X, at.Y), nullptr);
    EXPECT_EQ(Tool->AxisAt(AxisMiddle(Picture.Left()).X, AxisMiddle(Picture.Left()).Y), Picture.Left());
    Tool->SetActive(false);
    // The mouse is over the tool's own visible axis, so only the inactive state can explain that
    // the move is not claimed.
    Picture.Mouse(cmeMove, AxisMiddle(Picture.Left()));
    EXPECT_FALSE(Picture.Chart->CancelMouse());
}

TEST(AxisScrollOnWindow, DraggingTheBottomAxisScrollsItWithoutZooming) {
    TTestDriver driver;
    // The form is the owner of the chart, the series and the tool, so freeing it at the end
    // releases them as well.
    auto* form = NewForm<TForm>(Application);
    auto* chart = new TChart(form);
    PlaceChart(form, chart, 480, 340);
    chart->BottomAxis()->SetAxisRange(0, 100);
    chart->LeftAxis()->SetAxisRange(0, 10);
    auto* dots = new TDotSeries(form);
    for (int i = 0; i <= 10; ++i)
        dots->AddXY(i * 10, i);
    chart->AddSeries(dots);
    auto* tool = new TAxisScrollTool(form);
    tool->SetParentChart(chart);
    form->Show();
    // Lets the window show and paint, so that the axis has its pixel positions before AxisMiddle
    // and SizePixels are read.
    driver.Pump();

    const TPoint at = AxisMiddle(chart->BottomAxis());
    const int size = chart->BottomAxis()->SizePixels();
    driver.Drag(chart, at, TPoint(at.X - 60, at.Y), 6);
    driver.Pump();
    // Sixty pixels out of size, applied to a range of 100: an axis 400 pixels long would move by
    // 15. Both limits shift equally, whereas a zoom would change their distance, and the left axis
    // must stay as it was.
    EXPECT_NEAR(chart->BottomAxis()->Minimum(), 100.0 * 60 / size, 1e-9);
    EXPECT_NEAR(chart->BottomAxis()->Maximum(), 100 + 100.0 * 60 / size, 1e-9);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 10);
    EXPECT_EQ(tool->DraggedAxis(), nullptr);
    // The picture follows: the first dot moved left by the dragged pixels.
    EXPECT_EQ(chart->BottomAxis()->ValueToPixel(100.0 * 60 / size), chart->BottomAxis()->StartPixel());
    form->Free();
}

} // namespace
