// The point symbol editor on a line series' pointer and on a text box's callout: which controls are
// offered for which pointer and chart, what each control writes, and the "Pointer" dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

namespace {

// TColor keeps red in its lowest byte, so pure red is 0x0000FF.
constexpr TColor clRed = 0x0000FF;

// Gives each test a flat chart with one red line series, its symbols visible, and a shown host
// form for the editor. The chart takes the series, while Series stays as a plain pointer for the
// tests. TearDown frees the host first; the chart goes later with the fixture's members, so the
// edited pointer is still there while the editors are being destroyed.
class PointerEditor : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        Chart = std::make_unique<TChart>(nullptr);
        Chart->SetView3D(false);
        Series = new TLineSeries(nullptr);
        Series->SetSeriesColor(clRed);
        Chart->AddSeries(Series);
        // A line series starts with its symbols hidden and coloured by the series.
        Series->Pointer()->SetVisible(true);
        Host = NewForm<TForm>(Application);
        Host->SetBounds(100, 100, 340, 260);
        Host->Show();
    }
    void TearDown() override { Host->Free(); }

    // The editor as the series editor shows it: a page of another form, the object in its Tag.
    TSeriesPointerEditor* Embed(TObject* Object) {
        auto* editor = NewForm<TSeriesPointerEditor>(Host);
        EmbedForm(editor, Host, Object);
        Driver.Pump();
        return editor;
    }

    TTestDriver Driver;
    std::unique_ptr<TChart> Chart;
    TLineSeries* Series = nullptr;
    TForm* Host = nullptr;
};

TEST_F(PointerEditor, OffersEachControlOnlyWhereItMeansSomething) {
    struct TCase {
        const char* Name;
        bool Visible;
        bool View3D;
        TSeriesPointerStyle Style;
        bool Draw3D;
        // Needs a visible pointer, a 3D view and a style that can be drawn with depth, here the
        // rectangle and the two triangles. It does not depend on Draw3D: the box that switches
        // depth back on must stay usable when depth is off.
        bool Enabled3D;
        // Needs all that the 3D box needs and Draw3D as well, since a symbol drawn flat has no
        // sides to darken. That is why "3D square drawn flat" has true and then false.
        bool EnabledDark;
    };
    const TCase cases[] = {
        {"flat chart", true, false, psRectangle, true, false, false},
        {"3D square", true, true, psRectangle, true, true, true},
        {"3D square drawn flat", true, true, psRectangle, false, true, false},
        {"3D triangle", true, true, psTriangle, true, true, true},
        {"3D down triangle", true, true, psDownTriangle, true, true, true},
        {"3D circle on a flat canvas", true, true, psCircle, true, false, false},
        {"3D star", true, true, psStar, true, false, false},
        {"hidden pointer", false, true, psRectangle, true, false, false},
    };
    // Chart and pointer are shared by the rows, so each row sets all four inputs again and opens a
    // fresh editor; nothing may carry over from the row before.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Chart->SetView3D(c.View3D);
        TSeriesPointer* pointer = Series->Pointer();
        pointer->SetVisible(c.Visible);
        pointer->SetStyle(c.Style);
        pointer->SetDraw3D(c.Draw3D);
        TSeriesPointerEditor* editor = Embed(Series);
        EXPECT_EQ(editor->CB3dPoint->Enabled(), c.Enabled3D);
        EXPECT_EQ(editor->CBPoDark->Enabled(), c.EnabledDark);
        // These nine follow the pointer's visibility alone, whatever the view, style or depth.
        for (TControl* control : std::initializer_list<TControl*>{
                 editor->CBInflate, editor->SEPointHorizSize, editor->SEPointVertSize,
                 editor->UDPointHorizSize, editor->UDPointVertSize, editor->BPointFillColor, editor->CBStyle,
                 editor->BPoinPenCol, editor->CBDefBrushColor})
            EXPECT_EQ(control->Enabled(), c.Visible) << control->Name();
        // What a hidden pointer still has: its colours per point and its gradient.
        EXPECT_TRUE(editor->CBColorEach->Enabled());
        EXPECT_TRUE(editor->BGradient->Enabled());
        editor->Free();
    }
}

TEST_F(PointerEditor, VisibleAnd3DBoxesFollowTheUser) {
    Chart->SetView3D(true);
    TSeriesPointerEditor* editor = Embed(Series);
    TSeriesPointer* pointer = Series->Pointer();

    // The box starts checked because SetUp made the pointer visible, so the first click hides it
    // and the second brings it back. The dependent controls must change at once, without reopening
    // the editor.
    Driver.Click(editor->CBDrawPoint);
    EXPECT_FALSE(pointer->Visible());
    EXPECT_FALSE(editor->CBStyle->Enabled());
    EXPECT_FALSE(editor->CB3dPoint->Enabled());
    Driver.Click(editor->CBDrawPoint);
    EXPECT_TRUE(pointer->Visible());
    EXPECT_TRUE(editor->CBStyle->Enabled());
    EXPECT_TRUE(editor->CB3dPoint->Enabled());

    Driver.Click(editor->CB3dPoint);
    EXPECT_FALSE(pointer->Draw3D());
    EXPECT_FALSE(editor->CBPoDark->Enabled());
    // Depth has to be on again before the next step: with it off, the dark box is disabled and a
    // click on it would change nothing.
    Driver.Click(editor->CB3dPoint);
    EXPECT_TRUE(pointer->Draw3D());
    Driver.Click(editor->CBPoDark);
    EXPECT_FALSE(pointer->Dark3D());
    Driver.Click(editor->CBInflate);
    EXPECT_FALSE(pointer->InflateMargins());
}

TEST_F(PointerEditor, StyleFromTheListAndSizesFromTheEdits) {
    Chart->SetView3D(true);
    TSeriesPointerEditor* editor = Embed(Series);
    TSeriesPointer* pointer = Series->Pointer();
    // The list index is compared with the style's enum value directly, so the entries have to
    // stand in the order of the enum.
    EXPECT_EQ(editor->CBStyle->ItemIndex(), psRectangle);
    EXPECT_EQ(editor->SEPointHorizSize->Text(), "4");

    // End goes to the last entry and Return accepts it, so this also pins the right triangle as
    // the last style in the list.
    Driver.Click(editor->CBStyle);
    Driver.PressKey(VK_END);
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(pointer->Style(), psRightTriangle);
    EXPECT_FALSE(editor->CB3dPoint->Enabled()) << "the 3D box follows the new style";

    Driver.Click(editor->SEPointHorizSize);
    // The old "4" is cleared first, otherwise the typed digits would join it and the size would
    // not be 12.
    editor->SEPointHorizSize->SetTextProp("");
    Driver.Type("12");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(pointer->HorizSize(), 12);
    // One step up from the starting height of 4 gives 5, the value that the refused 0 below must
    // leave in place.
    Driver.Click(editor->UDPointVertSize, editor->UDPointVertSize->ButtonRect(btNext).CenterPoint());
    EXPECT_EQ(pointer->VertSize(), 5);
    editor->SEPointVertSize->SetTextProp("0");
    EXPECT_EQ(pointer->VertSize(), 5)
        << "a size below the smallest symbol is none: the pointer keeps its own";
}

TEST_F(PointerEditor, ShowingTheEditorChangesNothing) {
    Chart->SetView3D(true);
    TSeriesPointer* pointer = Series->Pointer();
    // The values set here differ from what a new pointer has, so a control that wrote its own
    // initial state back while being filled would be noticed. The two sizes differ from each other
    // too, which would expose a mix-up of width and height.
    pointer->SetStyle(psDiamond);
    pointer->SetHorizSize(7);
    pointer->SetVertSize(9);
    pointer->SetDark3D(false);
    pointer->SetInflateMargins(false);
    // An automatic border beside a red fill leaves the default box unchecked. If filling that box
    // ran its click handler, the border would turn black, and the check on the pen's colour would
    // catch it.
    pointer->Pen()->SetColor(AutoColor);
    pointer->SetColor(clRed);
    Series->SetColorEachPoint(true);
    TSeriesPointerEditor* editor = Embed(Series);
    EXPECT_EQ(pointer->Style(), psDiamond);
    EXPECT_EQ(pointer->HorizSize(), 7);
    EXPECT_EQ(pointer->VertSize(), 9);
    EXPECT_FALSE(pointer->Dark3D());
    EXPECT_FALSE(pointer->InflateMargins());
    EXPECT_EQ(pointer->Pen()->Color(), AutoColor);
    EXPECT_TRUE(Series->ColorEachPoint());
    EXPECT_EQ(editor->SEPointVertSize->Text(), "9");
    EXPECT_TRUE(editor->CBColorEach->Checked());
}

TEST_F(PointerEditor, DefaultBoxMeansBothColoursAutomatic) {
    struct TCase {
        TColor Fill;
        TColor Border;
        bool Checked;
    };
    // One automatic colour is not enough: red fill with automatic border and automatic fill with
    // black border both leave the box unchecked.
    const TCase cases[] = {
        {AutoColor, AutoColor, true},
        {clRed, AutoColor, false},
        {AutoColor, clBlack, false},
    };
    TSeriesPointer* pointer = Series->Pointer();
    for (const TCase& c : cases) {
        pointer->SetColor(c.Fill);
        pointer->Pen()->SetColor(c.Border);
        TSeriesPointerEditor* editor = Embed(Series);
        EXPECT_EQ(editor->CBDefBrushColor->Checked(), c.Checked) << std::hex << c.Fill << " " << c.Border;
        EXPECT_EQ(pointer->Color(), c.Fill) << "showing leaves the colours";
        EXPECT_EQ(pointer->Pen()->Color(), c.Border);
        editor->Free();
    }
}

TEST_F(PointerEditor, DefaultBoxSetsOrLeavesTheAutomaticColours) {
    TSeriesPointer* pointer = Series->Pointer();
    pointer->SetColor(clRed);
    pointer->Pen()->SetColor(clRed);
    TSeriesPointerEditor* editor = Embed(Series);
    // Both colours start red, so the box is unchecked and this click checks it, making both
    // automatic.
    Driver.Click(editor->CBDefBrushColor);
    EXPECT_EQ(pointer->Color(), AutoColor);
    EXPECT_EQ(pointer->Pen()->Color(), AutoColor);
    // Unchecking has to leave a state that reads as unchecked. The fill stays automatic, so it is
    // the border's change to black that tells the two states apart when the editor is next opened.
    Driver.Click(editor->CBDefBrushColor);
    EXPECT_EQ(pointer->Color(), AutoColor) << "the fill keeps the series' colour";
    EXPECT_EQ(pointer->Pen()->Color(), clBlack) << "an automatic border becomes black";
}

// After the border or the pattern was edited the box follows the colours; following must not run the
// box's own handler, which would turn an automatic border black behind the user's back.
TEST_F(PointerEditor, DefaultBoxFollowsAnEditWithoutChangingTheBorder) {
    TSeriesPointer* pointer = Series->Pointer();
    pointer->SetColor(AutoColor);
    pointer->Pen()->SetColor(AutoColor);
    TSeriesPointerEditor* editor = Embed(Series);
    ASSERT_TRUE(editor->CBDefBrushColor->Checked());
    pointer->SetColor(clRed); // as the pattern dialog would
    // The colour was changed behind the editor's back; running the border button's handler makes
    // the box compare both colours again. A red fill with an automatic border must uncheck it.
    editor->BPoinPenColClick(editor->BPoinPenCol);
    EXPECT_FALSE(editor->CBDefBrushColor->Checked());
    EXPECT_EQ(pointer->Pen()->Color(), AutoColor);
}

TEST_F(PointerEditor, ColorEachBelongsToTheSeriesOnly) {
    TSeriesPointerEditor* forSeries = Embed(Series);
    EXPECT_TRUE(forSeries->CBColorEach->Visible());
    EXPECT_FALSE(forSeries->CBColorEach->Checked());
    Driver.Click(forSeries->CBColorEach);
    EXPECT_TRUE(Series->ColorEachPoint());
    // The editor accepts either a series or a bare pointer as its object. Given the series it
    // finds the pointer itself, so both editors in this test end up on the same one.
    EXPECT_EQ(forSeries->Pointer(), Series->Pointer());
    forSeries->Free();

    TSeriesPointerEditor* forPointer = Embed(Series->Pointer());
    EXPECT_FALSE(forPointer->CBColorEach->Visible());
    EXPECT_EQ(forPointer->Pointer(), Series->Pointer());
}

// Outside the series editor the page is a form of its own, owned by the control, titled by the caller.
TEST_F(PointerEditor, PageOutsideTheSeriesEditorIsAFormForTheObject) {
    TSeriesPointerEditor* page = AddPointerEditorPage(Host, Series, "Point");
    EXPECT_EQ(page->Owner(), Host);
    EXPECT_EQ(page->Caption(), "Point");
    EXPECT_FALSE(page->Visible());
    // The page comes back hidden, and the caller shows it. Its pointer and controls are looked at
    // after showing.
    page->Show();
    Driver.Pump();
    EXPECT_EQ(page->Pointer(), Series->Pointer());
    EXPECT_TRUE(page->CBColorEach->Visible());
}

TEST_F(PointerEditor, FixedSizePointersHideTheSizes) {
    // Has to be set before the editor opens. Labels, edits and up-down buttons then disappear
    // together, while the style can still be chosen.
    Series->Pointer()->SetAllowChangeSize(false);
    TSeriesPointerEditor* editor = Embed(Series);
    for (TControl* control :
         std::initializer_list<TControl*>{editor->Label1, editor->SEPointHorizSize, editor->UDPointHorizSize,
                                          editor->Label2, editor->SEPointVertSize, editor->UDPointVertSize})
        EXPECT_FALSE(control->Visible()) << control->Name();
    EXPECT_TRUE(editor->CBStyle->Visible());
}

// Cross, diagonal cross, star and dot are lines only: with the pointer's border hidden they are still
// drawn in the list, in the pointer's colour.
TEST_F(PointerEditor, LineSymbolsShowInTheListWithAHiddenBorder) {
    TSeriesPointer* pointer = Series->Pointer();
    pointer->SetColor(clRed);
    pointer->Pen()->SetVisible(false);
    TSeriesPointerEditor* editor = Embed(Series);
    for (TSeriesPointerStyle style : {psCross, psDiagCross, psStar}) {
        SCOPED_TRACE(static_cast<int>(style));
        // Choosing the style by index puts its symbol in the closed part of the combo, so
        // rendering the combo is enough and the list need not be dropped down.
        editor->CBStyle->SetItemIndex(style);
        auto image = Driver.Render(editor->CBStyle);
        int red = 0;
        // Counts exact red in the leftmost 20 columns, where the symbol is drawn. More than 4 such
        // pixels are asked for, so a few stray ones do not pass as a symbol.
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < 20; ++x)
                red += TTestDriver::PixelOf(*image, x, y) == clRed;
        EXPECT_GT(red, 4);
    }
}

// A series' pointer fills its gradient towards each point's colour, so the editor offers no end colour;
// a callout has one colour of its own and keeps the gradient's end.
TEST_F(PointerEditor, GradientEndsInThePointsColourOnlyForASeries) {
    auto* tool = new TAnnotationTool(Chart.get());
    Chart->Tools()->Add(tool);
    struct TCase {
        const char* Name;
        TObject* Edited;
        TSeriesPointer* Pointer;
        bool NoEndColor;
    };
    // The callout is both the edited object and the pointer, whereas the series is edited through
    // the pointer it holds.
    const TCase cases[] = {
        {"series", Series, Series->Pointer(), true},
        {"callout", tool->Callout(), tool->Callout(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSeriesPointerEditor* editor = Embed(c.Edited);
        bool answered = false;
        // Queued before the click, because the click opens a modal dialog and comes back only
        // after that dialog has closed. The checks inside run while it is open.
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            // A cast to a reference throws if some other form has opened, so the checks cannot run
            // against the wrong dialog.
            auto& gradient = dynamic_cast<TPlotGradientEditor&>(form);
            answered = true;
            EXPECT_EQ(gradient.Gradient(), c.Pointer->Gradient());
            EXPECT_EQ(gradient.NoEndColor(), c.NoEndColor);
            EXPECT_EQ(gradient.BEnd->Visible(), !c.NoEndColor);
            EXPECT_TRUE(gradient.CBVisible->Visible());
            form.SetModalResult(mrCancel);
        });
        Driver.Click(editor->BGradient);
        // Without this check the test would pass with no dialog at all, since the expectations
        // inside the callback would never run.
        EXPECT_TRUE(answered);
        editor->Free();
    }
}

// The pattern dialog edits the pointer's brush; afterwards the default box follows the colours without
// touching the automatic border.
TEST_F(PointerEditor, PatternEditsTheBrushAndTheDefaultBoxFollows) {
    TSeriesPointer* pointer = Series->Pointer();
    pointer->SetColor(AutoColor);
    pointer->Pen()->SetColor(AutoColor);
    TSeriesPointerEditor* editor = Embed(Series);
    ASSERT_TRUE(editor->CBDefBrushColor->Checked());
    bool answered = false;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.Pump();
        auto& brush = dynamic_cast<TBrushDialog&>(form);
        answered = true;
        EXPECT_EQ(brush.TheBrush, pointer->Brush());
        // Writing to the brush is writing the pointer's fill: the checks after the dialog find the
        // same red in the pointer's Color.
        brush.TheBrush->SetColor(clRed);
        form.SetModalResult(mrOk);
    });
    Driver.Click(editor->BPointFillColor);
    EXPECT_TRUE(answered);
    EXPECT_EQ(pointer->Color(), clRed);
    // Red fill and automatic border no longer match the box's meaning, so it unchecks. The border
    // staying automatic shows that this happened without the box's own handler, which would have
    // made it black.
    EXPECT_FALSE(editor->CBDefBrushColor->Checked());
    EXPECT_EQ(pointer->Pen()->Color(), AutoColor);
}

TEST_F(PointerEditor, CalloutDialogIsTitledPointerAndClosesWithCloseOrEscape) {
    auto* tool = new TAnnotationTool(Chart.get());
    Chart->Tools()->Add(tool);
    TCallout* callout = tool->Callout();
    callout->SetVisible(true);
    bool answered = false;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.Pump();
        auto& editor = dynamic_cast<TSeriesPointerEditor&>(form);
        answered = true;
        EXPECT_EQ(editor.Caption(), "Pointer");
        EXPECT_EQ(editor.Pointer(), callout);
        // Margins and colours per point belong to a series, so a callout is offered neither, while
        // the 3D box remains.
        EXPECT_FALSE(editor.CBInflate->Visible());
        EXPECT_FALSE(editor.CBColorEach->Visible());
        EXPECT_TRUE(editor.PanelBottom->Visible());
        EXPECT_TRUE(editor.CB3dPoint->Visible());
        const std::string folder = TestOutputDir("chart-dialogs");
        // The pictures are saved for looking at; nothing in the test compares them.
        TTestDriver::SavePng(*Driver.Render(form.Handle()), folder + "/pointer-editor.png");
        editor.CBStyle->SetDroppedDown(true);
        Driver.Pump();
        // The dropped list hangs below the form, so the picture is taken from the screen with 120
        // extra pixels at the bottom; rendering the form alone would miss it.
        const TRect area(form.Left(), form.Top(), form.Left() + form.Width(),
                         form.Top() + form.Height() + 120);
        TTestDriver::SavePng(*Driver.RenderScreen(area), folder + "/pointer-editor-styles.png");
        // The list is closed again first, so that the click on Close meets the dialog in its
        // normal state.
        editor.CBStyle->SetDroppedDown(false);
        Driver.ClickButton(&form, "Close");
    });
    ShowCalloutPointerEditor(Host, callout);
    EXPECT_TRUE(answered);
    // The queued answer has been used up, so the next one belongs to the second dialog.
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    // It has no Cancel button: Escape leaves it as Close does.
    bool escaped = false;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.Pump();
        Driver.PressKey(VK_ESCAPE);
        // The result is read straight after the key and before the next line overwrites it. That
        // line ends the dialog even if Escape did nothing, so a failure shows up as a failed check
        // and not as a test that hangs.
        escaped = form.ModalResult() == mrCancel;
        form.SetModalResult(mrCancel);
    });
    ShowCalloutPointerEditor(Host, callout);
    EXPECT_TRUE(escaped);
}

} // namespace
