// The rotate tool: how far a drag turns the view (by style, inversion and the limits of the plain
// surface), the XOR wireframe that follows the mouse while repaints wait, and a drag on a window.
#include <gtest/gtest.h>

#include <cmath>

#include "ChartPeripheryOutput.h"
#include "PlotToolsWindowTestUtil.h"
#include "chart/PlotToolsRotate.h"
#include "chart/Series.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

struct RotateFixture : ::testing::Test {
    TToolChart Picture{400, 300};
    TRotateTool* Tool = new TRotateTool(nullptr);
    // Belongs to the chart. Picture must be declared first, because this initialiser already reads
    // its chart.
    TView3DOptions* View = Picture.Chart->View3DOptions();

    RotateFixture() {
        Picture.AddDots(11);
        Tool->SetParentChart(Picture.Chart.get());
        Picture.Render();
    }
    ~RotateFixture() override { delete Tool; }

    // A whole drag with a single move, so the full distance arrives in one step.
    void Drag(TPoint From, TPoint To, TMouseButton Button = mbLeft) {
        Picture.Mouse(cmeDown, From.X, From.Y, Button);
        Picture.Mouse(cmeMove, To.X, To.Y, Button);
        Picture.Mouse(cmeUp, To.X, To.Y, Button);
    }
};

TEST_F(RotateFixture, ADragTurnsByNinetyDegreesPerChartWidthOrHeightWithinThePlainSurfacesLimits) {
    // One row per drag: the tool's settings, the starting angles, the distance in pixels and the
    // angles expected after the release.
    struct TCase {
        TRotateToolStyles Style;
        bool Inverted;
        double Rotation, Elevation; // at the start
        int Dx, Dy;
        double ExpectedRotation, ExpectedElevation;
    };
    // The chart is 400 by 300 pixels: 100 pixels across are 22.5 degrees, 100 up are 30.
    const TCase cases[] = {
        {rsAll, false, 100, 300, 400, 0, 190, 300}, // a full width right
        {rsAll, true, 100, 300, 400, 0, 10, 300},   // the same, inverted
        {rsAll, false, 100, 300, 100, -100, 122.5, 330},
        {rsAll, true, 100, 300, 100, -100, 77.5, 270}, // inverted down stops at 270
        {rsRotation, false, 100, 300, 100, -100, 122.5, 300},
        {rsElevation, false, 100, 300, 100, -100, 100, 330},
        {rsAll, false, 100, 300, 0, -300, 100, 360}, // up stops at 360
        {rsAll, false, 100, 300, 0, 300, 100, 270},  // down stops at 270
        {rsAll, false, 100, 250, 0, -100, 100, 280}, // below 270 only upward moves count
        {rsAll, false, 345, 345, 200, 0, 30, 345},   // past 360 it starts again at 0
        {rsAll, false, 10, 345, -200, 0, 325, 345},  // below 0 it comes back from 360
    };
    // The view is put back to flat and orthogonal for every case, so the last two checks show that
    // the drag itself changes both.
    for (const TCase& c : cases) {
        Tool->SetStyle(c.Style);
        Tool->SetInverted(c.Inverted);
        View->SetRotationFloat(c.Rotation);
        View->SetElevationFloat(c.Elevation);
        View->SetOrthogonal(true);
        Picture.Chart->SetView3D(false);
        // A Dx of 400 ends at x = 550, outside the 400 pixel wide chart. The drag goes on counting
        // there, since a full width must give 90 degrees.
        Drag(TPoint(150, 150), TPoint(150 + c.Dx, 150 + c.Dy));
        EXPECT_DOUBLE_EQ(View->RotationFloat(), c.ExpectedRotation)
            << "style " << c.Style << " inverted " << c.Inverted << " by " << c.Dx << ", " << c.Dy;
        EXPECT_DOUBLE_EQ(View->ElevationFloat(), c.ExpectedElevation)
            << "style " << c.Style << " inverted " << c.Inverted << " by " << c.Dx << ", " << c.Dy;
        EXPECT_TRUE(Picture.Chart->View3D());
        EXPECT_FALSE(View->Orthogonal()) << "the drag shows the chart in a true rotation";
    }
}

// Each step is 90 / 400 = 0.225 degrees. An angle rounded to whole degrees after every move would
// never leave 100, so the tool has to keep the fraction.
TEST_F(RotateFixture, ASlowDragTurnsAsFarAsAQuickOne) {
    View->SetRotationFloat(100);
    Picture.Mouse(cmeDown, 0, 150);
    for (int x = 1; x <= 400; ++x)
        Picture.Mouse(cmeMove, x, 150);
    Picture.Mouse(cmeUp, 400, 150);
    // 400 small additions gather rounding errors, hence the tolerance in place of an exact
    // comparison.
    EXPECT_NEAR(View->RotationFloat(), 190, 1e-9) << "fractions of a degree per pixel add up";
    EXPECT_EQ(View->Rotation(), 190);
}

TEST_F(RotateFixture, OnlyItsButtonStartsADragWhichKeepsTheMouseFromTheRest) {
    int rotated = 0;
    // Counts the rotations and checks that the tool passes itself as the sender.
    Tool->OnRotate = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Tool);
        ++rotated;
    };
    View->SetRotationFloat(100);
    // The tool starts with the left button, so a right press must neither begin a drag nor take
    // the mouse from the chart.
    Picture.Mouse(cmeDown, 100, 100, mbRight);
    EXPECT_FALSE(Tool->Dragging());
    EXPECT_FALSE(Picture.Chart->CancelMouse());
    Picture.Mouse(cmeMove, 200, 100);
    // Compared exactly, since nothing may have touched the angle.
    EXPECT_EQ(View->RotationFloat(), 100);
    EXPECT_EQ(rotated, 0);
    Picture.Mouse(cmeUp, 200, 100, mbRight);

    // With the button changed the roles swap: the left press is now ignored and the right one
    // starts the drag.
    Tool->SetButton(mbRight);
    Picture.Mouse(cmeDown, 100, 100, mbLeft);
    EXPECT_FALSE(Tool->Dragging());
    Picture.Mouse(cmeUp, 100, 100, mbLeft);
    Picture.Mouse(cmeDown, 100, 100, mbRight);
    EXPECT_TRUE(Tool->Dragging());
    EXPECT_TRUE(Picture.Chart->CancelMouse()) << "no zoom starts under a rotation";
    Picture.Mouse(cmeMove, 200, 100);
    EXPECT_TRUE(Picture.Chart->CancelMouse());
    Picture.Mouse(cmeMove, 300, 100);
    // Two moves, two events. The press and the release raise none.
    EXPECT_EQ(rotated, 2);
    Picture.Mouse(cmeUp, 300, 100, mbRight);
    EXPECT_FALSE(Tool->Dragging());
    // 200 of 400 pixels are 45 degrees, added to the starting 100.
    EXPECT_DOUBLE_EQ(View->RotationFloat(), 145);
}

TEST_F(RotateFixture, APressAndReleaseWithoutAMoveLeavesTheChartRepainting) {
    // With a visible pen the tool draws a wireframe and holds back the chart's repaints during a
    // drag, so every way of ending the drag must turn them on again.
    Tool->Pen()->SetVisible(true);
    ASSERT_TRUE(Picture.Chart->RepaintEnabled());
    Picture.Mouse(cmeDown, 200, 150);
    Picture.Mouse(cmeUp, 200, 150);
    EXPECT_TRUE(Picture.Chart->RepaintEnabled());

    // A drag cut short by switching the tool off gives the repaints back as well.
    Picture.Mouse(cmeDown, 200, 150);
    Picture.Mouse(cmeMove, 220, 150);
    // Without this the next check would prove nothing, as repaints might never have been stopped.
    ASSERT_FALSE(Picture.Chart->RepaintEnabled());
    Tool->SetActive(false);
    EXPECT_TRUE(Picture.Chart->RepaintEnabled());
    EXPECT_FALSE(Tool->Dragging());
}

// --- On a window -----------------------------------------------------------------------------------

struct RotateOnWindow : ::testing::Test {
    // The objects below are created with Form as owner, so the fixture has no deletes of its own.
    // The constructor shows the form and pumps its messages, so each test starts with a chart
    // already on the window.
    TTestDriver Driver;
    TForm* Form = NewForm<TForm>(Application);
    TDrawCountingChart* Chart = new TDrawCountingChart(Form);
    TRotateTool* Tool = new TRotateTool(Form);

    RotateOnWindow() {
        PlaceChart(Form, Chart, 520, 360, true);
        Chart->Title()->SetCaption("Rotated by dragging");
        // One row for each series, with its eight y values. The x values are the column numbers.
        const double values[3][8] = {
            {3, 5, 4, 7, 6, 8, 7, 9}, {2, 3, 5, 4, 5, 6, 5, 7}, {1, 2, 2, 3, 2, 4, 3, 4}};
        const TColor colours[3] = {clRed, clGreen, clBlue};
        for (int k = 0; k < 3; ++k) {
            auto* line = new TLineSeries(Form);
            for (int i = 0; i < 8; ++i)
                line->AddXY(i, values[k][i]);
            line->SetSeriesColor(colours[k]);
            Chart->AddSeries(line);
        }
        Tool->SetParentChart(Chart);
        Form->Show();
        Driver.Pump();
    }
};

TEST_F(RotateOnWindow, DraggingTurnsTheChartAndRepaintsItAsItTurns) {
    TView3DOptions* view = Chart->View3DOptions();
    ASSERT_TRUE(view->Orthogonal());
    const int draws = Chart->Draws;
    // A quarter of the width to the right and an eighth of the height down, in six steps.
    const TPoint from(200, 150);
    // Integer division may drop part of a pixel, so the expected angles below are worked out from
    // the distance really travelled and not from a fixed 22.5 degrees.
    const TPoint to(from.X + Chart->Width() / 4, from.Y + Chart->Height() / 8);
    Driver.Drag(Chart, from, to, 6);
    Driver.Pump();
    // Both angles start at 345. For a width of 520 the drag covers 130 pixels or 22.5 degrees, and
    // 367.5 becomes 7.5 after the full turn is taken off.
    EXPECT_NEAR(view->RotationFloat(), 345 + (to.X - from.X) * 90.0 / Chart->Width() - 360, 1e-9)
        << "past 360 it starts again at 0";
    EXPECT_LT(view->RotationFloat(), 15);
    // Dragging down lowers the elevation, the opposite sign to dragging right.
    EXPECT_NEAR(view->ElevationFloat(), 345 - (to.Y - from.Y) * 90.0 / Chart->Height(), 1e-9);
    EXPECT_FALSE(view->Orthogonal());
    EXPECT_GT(Chart->Draws, draws) << "without a visible pen the chart follows every step";
    auto image = Driver.Render(Chart);
    SavePeripheryPng(*image, "rotated-3d.png");
}

TEST_F(RotateOnWindow, WithTheWireframeTheChartIsDrawnOnceAtTheReleaseAndTheFrameLeavesNoTrace) {
    Tool->Pen()->SetVisible(true);
    // A drag leaves the orthogonal view in any case. Doing it beforehand, and pumping so the chart
    // repaints, keeps that change out of the draw count and out of the picture used for
    // comparison.
    Chart->View3DOptions()->SetOrthogonal(false);
    Driver.Pump();
    const int draws = Chart->Draws;
    auto before = Driver.Render(Chart);
    // The number of pixels in which two images of the chart differ.
    auto differing = [&](const TImageSurface& A, const TImageSurface& B) {
        int n = 0;
        for (int y = 0; y < Chart->Height(); ++y)
            for (int x = 0; x < Chart->Width(); ++x)
                n += TTestDriver::PixelOf(A, x, y) != TTestDriver::PixelOf(B, x, y);
        return n;
    };
    auto at = [&](int X, int Y) { return TTestDriver::ScreenPoint(Chart, TPoint(X, Y)); };
    Driver.Press(at(200, 150));
    Driver.MoveTo(at(240, 150));
    Driver.Pump();
    auto atA = Driver.Render(Chart);
    EXPECT_GT(differing(*before, *atA), 400) << "the box's twelve edges show";
    EXPECT_FALSE(Chart->RepaintEnabled()) << "the chart waits for the release";

    // There and back: the frame drawn at the second place is taken away again, pixel for pixel.
    Driver.MoveTo(at(300, 120));
    Driver.Pump();
    auto atB = Driver.Render(Chart);
    EXPECT_GT(differing(*atA, *atB), 400);
    Driver.MoveTo(at(240, 150));
    Driver.Pump();
    // Drawing an XOR frame a second time restores the pixels beneath it. Back at the first place,
    // the image must therefore equal the earlier one exactly, and any leftover of the second frame
    // would show as a difference.
    auto back = Driver.Render(Chart);
    EXPECT_EQ(differing(*atA, *back), 0);
    EXPECT_EQ(Chart->Draws, draws) << "only the wireframe moves";

    Driver.Release(at(240, 150));
    Driver.Pump();
    // Exactly one draw for the whole drag, made once the release allows repaints again.
    EXPECT_EQ(Chart->Draws, draws + 1);
    EXPECT_TRUE(Chart->RepaintEnabled());
    // Only the net way from 200 to 240 counts, not the detour through 300. The angle stays below
    // 360, so no full turn is taken off here.
    EXPECT_NEAR(Chart->View3DOptions()->RotationFloat(), 345 + 40 * 90.0 / Chart->Width(), 1e-9);
}

} // namespace
