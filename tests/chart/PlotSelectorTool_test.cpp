// The selector: which part a press picks (annotations before the chart's own parts), the dead zone of a
// drag, resizing the chart by its corner, its handles, and picking and dragging a text box that lies
// over the legend on a window.
#include "chart/PlotSelectorTool.h"

#include <gtest/gtest.h>

#include "PlotToolsTestUtil.h"
#include "chart/ChartLegend.h"
#include "chart/ChartWalls.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// A drawn chart with two series, a title, a legend, a text box over the legend and the selector,
// with counters for the selector's events. Note and Tool are made without an owner, so the fixture
// deletes them itself.
struct SelectorFixture : ::testing::Test {
    TToolChart Picture{480, 320};
    TDotSeries* Dots = nullptr;
    TAnnotationTool* Note = new TAnnotationTool(nullptr);
    TSelectorTool* Tool = new TSelectorTool(nullptr);
    int Selected = 0, Dragged = 0;

    SelectorFixture() {
        Dots = Picture.AddDots(11, 0, 1, "Frame 1");
        Picture.AddDots(11, 1, 0.5, "Frame 2");
        Picture.Chart->Legend()->SetVisible(true);
        Picture.Chart->Title()->Text()->SetText("Spectrum");
        Picture.Chart->Title()->SetVisible(true);
        // The legend gets its bounds from a draw, and the text box is placed by them.
        Picture.Render();
        // A text box over the upper half of the legend.
        const TRect legend = Picture.Chart->Legend()->ShapeBounds();
        Note->SetText("Note");
        Note->SetLeft(legend.Left + 4);
        Note->SetTop(legend.Top + 2);
        Note->SetParentChart(Picture.Chart.get());
        Tool->SetParentChart(Picture.Chart.get());
        Tool->OnSelected = [this](TObject*) { ++Selected; };
        Tool->OnDragged = [this](TObject*) { ++Dragged; };
        // This second draw gives the text box its own bounds, which the tests read and press on.
        Picture.Render();
    }
    // Runs before the members are destroyed, so both tools go while the chart still exists. A test
    // that deletes Note itself must set it to null, which makes the delete here harmless.
    ~SelectorFixture() override {
        delete Tool;
        delete Note;
    }
    // Read from the last draw's bounds, so the result is out of date once the title moves.
    TPoint TitleCentre() const {
        const TRect t = Picture.Chart->Title()->ShapeBounds();
        return TPoint((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    }
    // The tests press on row 1, which the text box over the upper half leaves free.
    TRect LegendRow(int Row) const { return Picture.Chart->Legend()->Items().Item(Row)->SymbolRect; }
};

TEST_F(SelectorFixture, PicksAnnotationsBeforeTheChartsOwnParts) {
    const TRect note = Note->Shape()->ShapeBounds();
    const TRect row = LegendRow(1);
    // Without this overlap the first case would pass even if annotations had no precedence.
    ASSERT_TRUE(RectContainsXY(Picture.Chart->Legend()->ShapeBounds(), note.Left + 2, note.Top + 2))
        << "the note lies over the legend";
    // A picked annotation leaves Part at cpNone, so the two kinds of pick exclude each other.
    // Shape is what a drag would move: it is null for a series and for the empty plotting area,
    // which can be picked but not dragged.
    struct TCase {
        const char* Name;
        TPoint At;
        TChartClickedPartStyle Part;
        bool Annotation;
        TPlotCustomShapePosition* Shape;
    };
    const TPoint point = Picture.Point(5, 5);
    const TRect r = Picture.Rect();
    const TCase cases[] = {
        {"note over the legend", TPoint(note.Left + 2, note.Top + 2), cpNone, true, Note->Shape()},
        {"legend row", TPoint((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2), cpLegend, false,
         Picture.Chart->Legend()},
        {"series point", point, cpSeries, false, nullptr},
        {"empty plotting area", TPoint(r.Left + 5, r.Bottom - 40), cpChartRect, false, nullptr},
        {"title", TitleCentre(), cpTitle, false, Picture.Chart->Title()},
    };
    for (const TCase& c : cases) {
        const int before = Selected;
        Picture.Mouse(cmeDown, c.At);
        EXPECT_EQ(Tool->PickedPart().Part, c.Part) << c.Name;
        EXPECT_EQ(Tool->PickedAnnotation() != nullptr, c.Annotation) << c.Name;
        EXPECT_EQ(Tool->DraggedShape(), c.Shape) << c.Name;
        EXPECT_EQ(Selected, before + 1) << c.Name;
        // The release ends any drag the press began, so the next case starts afresh.
        Picture.Mouse(cmeUp, c.At);
    }
    // The last case picked the title, and that pick has replaced the series picked before it.
    EXPECT_EQ(Tool->PickedSeries(), nullptr);
    Picture.Mouse(cmeDown, point);
    EXPECT_EQ(Tool->PickedSeries(), Dots);
    Picture.Mouse(cmeUp, point);

    // A right press changes nothing.
    const int before = Selected;
    Picture.Mouse(cmeDown, TPoint(note.Left + 2, note.Top + 2), mbRight);
    // Still the series from the left press just above, although the right press fell on the text
    // box.
    EXPECT_EQ(Tool->PickedPart().Part, cpSeries);
    EXPECT_EQ(Selected, before);
}

// A box switched off is not drawn; a press where it last stood reaches what lies under it.
TEST_F(SelectorFixture, AnAnnotationSwitchedOffTakesNoClick) {
    // Taken while the box is still drawn, as the press has to hit the place where it last stood.
    const TRect note = Note->Shape()->ShapeBounds();
    const TPoint at(note.Left + 2, note.Top + 2);
    Note->SetActive(false);
    Picture.Render();
    Picture.Mouse(cmeDown, at);
    EXPECT_EQ(Tool->PickedAnnotation(), nullptr);
    EXPECT_EQ(Tool->PickedPart().Part, cpLegend);
    Picture.Mouse(cmeUp, at);
}

TEST_F(SelectorFixture, ABoxMovesOnlyOnceTheMouseLeavesATwoPixelDeadZone) {
    TChartTitle* title = Picture.Chart->Title();
    const TPoint grab = TitleCentre();
    struct TCase {
        int Dx, Dy;
        bool Moves;
    };
    // The zone is measured on each axis by itself: (-2, 2) stays although it is about 2.8 pixels
    // away, while three pixels on either axis set the box moving.
    const TCase cases[] = {{2, 0, false}, {-2, 2, false}, {3, 0, true}, {0, -3, true}, {2, 3, true}};
    for (const TCase& c : cases) {
        // Lays the title out again after the last case, so that grab, which is computed once, lies
        // on it each time.
        Picture.Render();
        Picture.Mouse(cmeDown, grab);
        ASSERT_EQ(Tool->DraggedShape(), title);
        const int left = title->Left(), top = title->Top();
        Picture.Mouse(cmeMove, grab.X + c.Dx, grab.Y + c.Dy);
        EXPECT_EQ(title->Left() != left || title->Top() != top, c.Moves) << c.Dx << "," << c.Dy;
        if (c.Moves) {
            // From then on every pixel counts, on both axes.
            Picture.Mouse(cmeMove, grab.X + c.Dx + 1, grab.Y + c.Dy + 1);
            // The box follows the whole distance from the grab, with the dead zone included: after
            // a first move of (3, 0) the second goes to (4, 1) and puts the title 4 right and 1
            // down of where it began.
            EXPECT_EQ(title->Left(), left + c.Dx + 1);
            EXPECT_EQ(title->Top(), top + c.Dy + 1);
        }
        const int dragged = Dragged;
        Picture.Mouse(cmeUp, grab);
        // A press and release inside the dead zone is a click and reports no drag.
        EXPECT_EQ(Dragged, dragged + (c.Moves ? 1 : 0));
        // Gives up the position set by the drag, so the next draw centres the title as before.
        title->SetCustomPosition(false);
    }

    // Without AllowDrag the legend is picked but stays.
    Tool->SetAllowDrag(false);
    Picture.Render();
    const TRect row = LegendRow(1);
    const TPoint onLegend((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
    const int left = Picture.Chart->Legend()->Left();
    Picture.Mouse(cmeDown, onLegend);
    EXPECT_EQ(Tool->PickedPart().Part, cpLegend);
    // Thirty pixels is far beyond the dead zone, so only AllowDrag can be what holds the legend.
    Picture.Mouse(cmeMove, onLegend.X + 30, onLegend.Y);
    Picture.Mouse(cmeUp, onLegend.X + 30, onLegend.Y);
    EXPECT_EQ(Picture.Chart->Legend()->Left(), left);
}

TEST_F(SelectorFixture, ResizesTheChartByItsCornerButNeverBelowOnePixel) {
    Tool->SetAllowResizeChart(true);
    int resized = 0;
    Tool->OnResized = [&](TObject*) { ++resized; };
    const int w = Picture.Chart->Width(), h = Picture.Chart->Height();
    // The corner reaches 8 pixels in from the right and bottom edges: at a width of 480 it begins
    // at x = 472, and 471 misses it.
    Picture.Mouse(cmeDown, w - 9, h - 9);
    EXPECT_FALSE(Tool->Resizing()) << "9 pixels away is outside the corner";
    Picture.Mouse(cmeUp, w - 9, h - 9);
    Picture.Mouse(cmeDown, w - 8, h - 8);
    EXPECT_TRUE(Tool->Resizing());
    struct TCase {
        int X, Y, Width, Height;
    };
    // While resizing, the mouse position becomes the new size. Each axis is held at 1 or more by
    // itself, so (-40, 120) gives 1 by 120.
    for (const TCase& c :
         {TCase{300, 200, 300, 200}, TCase{-40, 120, 1, 120}, TCase{0, -5, 1, 1}, TCase{250, 0, 250, 1}}) {
        Picture.Mouse(cmeMove, c.X, c.Y);
        EXPECT_EQ(Picture.Chart->Width(), c.Width) << c.X << "," << c.Y;
        EXPECT_EQ(Picture.Chart->Height(), c.Height) << c.X << "," << c.Y;
    }
    Picture.Mouse(cmeUp, 250, 0);
    // The whole gesture reports one resize, not one for each of the four moves.
    EXPECT_EQ(resized, 1);
    EXPECT_FALSE(Tool->Resizing());
}

TEST_F(SelectorFixture, HandlesMarkTheClientAreaOrThePick) {
    // With nothing picked the handles go round the client area.
    Tool->DropSelection();
    Picture.Render();
    // A handle of half size 3 centred 3 pixels in from the edge starts at 0 on the left and top,
    // and at w - 6 or h - 6 on the far sides; those starting pixels are the ones read.
    const int w = Picture.Chart->Width(), h = Picture.Chart->Height();
    // Handles of half size 3 around the corners of the client area shrunk by 3.
    for (const TPoint& p : {TPoint(0, 0), TPoint(w - 6, 0), TPoint(0, h - 6), TPoint(w - 6, h - 6)})
        EXPECT_EQ(Picture.At(p.X, p.Y), clBlack) << p.X << "," << p.Y;

    const TRect row = LegendRow(1);
    Picture.Mouse(cmeDown, (row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
    Picture.Mouse(cmeUp, 0, 0);
    Picture.Render();
    const TRect legend = Picture.Chart->Legend()->ShapeBounds();
    // The handles of a picked shape are centred on its corners, so they reach 3 pixels outside it.
    EXPECT_EQ(Picture.At(legend.Left - 3, legend.Top - 3), clBlack);
    EXPECT_NE(Picture.At(0, 0), clBlack) << "the client-area handles are gone";
    SaveToolPng(Picture.Target, "selector-legend.png");

    // Picks from code, with no mouse event.
    Tool->PickSeries(Dots);
    Picture.Render();
    const TPoint p = Picture.Point(4, 4);
    EXPECT_EQ(Picture.At(p.X - 3, p.Y - 3), clBlack) << "a handle on each point";
    SaveToolPng(Picture.Target, "selector-series.png");
}

TEST_F(SelectorFixture, APickThatGoesAwayIsDroppedBeforeTheNextDraw) {
    const TRect note = Note->Shape()->ShapeBounds();
    // No release follows yet, so the box is deleted in the middle of a drag.
    Picture.Mouse(cmeDown, note.Left + 2, note.Top + 2);
    ASSERT_EQ(Tool->PickedAnnotation(), Note);
    delete Note;
    // Keeps the fixture's destructor from deleting the box a second time.
    Note = nullptr;
    EXPECT_EQ(Tool->PickedAnnotation(), nullptr);
    EXPECT_EQ(Tool->DraggedShape(), nullptr);
    // The rest of the drag arrives after its box is gone and must not reach for it.
    Picture.Mouse(cmeMove, note.Left + 40, note.Top + 40);
    Picture.Mouse(cmeUp, note.Left + 40, note.Top + 40);
    Picture.Render();

    auto* extra = new TDotSeries(nullptr);
    extra->AddXY(2, 8);
    Picture.Chart->AddSeries(extra);
    Tool->PickSeries(extra);
    EXPECT_EQ(Tool->PickedSeries(), extra);
    delete extra;
    EXPECT_EQ(Tool->PickedSeries(), nullptr);
    Picture.Render();

    // Another chart's parts are not this one's.
    Tool->PickSeries(Dots);
    TToolChart other;
    // Moving the selector to another chart drops the pick, which belonged to the first.
    Tool->SetParentChart(other.Chart.get());
    EXPECT_EQ(Tool->PickedPart().Part, cpNone);
    // The second chart is a local and dies before the fixture's selector, so the selector lets go
    // of it first.
    Tool->SetParentChart(nullptr);
}

TEST(SelectorOnWindow, PicksAndDragsATextBoxLyingOverTheLegend) {
    TTestDriver driver;
    auto* form = NewForm<TForm>(Application);
    form->SetBounds(0, 0, 640, 440);
    auto* chart = new TChart(form);
    chart->SetParent(form);
    chart->SetBounds(10, 10, 600, 380);
    chart->SetView3D(false);
    for (int k = 0; k < 2; ++k) {
        auto* s = new TDotSeries(form);
        for (int i = 0; i < 11; ++i)
            s->AddXY(i, i * (k + 1));
        s->SetTitle("Frame " + std::to_string(k + 1));
        chart->AddSeries(s);
    }
    form->Show();
    // Handles the paint, after which the legend has the bounds that place the text box.
    driver.Pump();
    const TRect legend = chart->Legend()->ShapeBounds();
    auto* note = new TAnnotationTool(form);
    note->SetText("Text box");
    note->SetLeft(legend.Left + 2);
    note->SetTop(legend.Top + 2);
    note->SetParentChart(chart);
    auto* selector = new TSelectorTool(form);
    selector->SetParentChart(chart);
    int dragged = 0;
    selector->OnDragged = [&](TObject*) { ++dragged; };
    driver.Pump();

    // The box starts 2 pixels inside the legend, so this point lies 4 by 3 pixels into the box and
    // over the legend too.
    const TPoint from(legend.Left + 6, legend.Top + 5);
    driver.Drag(chart, from, TPoint(from.X - 150, from.Y + 100), 6);
    driver.Pump();
    EXPECT_EQ(selector->PickedAnnotation(), note);
    // The full 150 and 100 pixels arrive: the dead zone delays the start of the move but takes
    // nothing off it.
    EXPECT_EQ(note->Left(), legend.Left + 2 - 150);
    EXPECT_EQ(note->Top(), legend.Top + 2 + 100);
    EXPECT_EQ(dragged, 1);
    EXPECT_EQ(chart->Legend()->ShapeBounds().Left, legend.Left) << "the legend under it stays";
    EXPECT_FALSE(chart->Zoomed()) << "the drag is the selector's, not a zoom";
}

} // namespace
