// The type editors of the line family on the series page's "Format" tab: the line editor, the fast-line
// editor and the area editor, each embedded in a page as the series page embeds it, with the series in
// its Tag. They show the series without changing it, write each control's property at once, and add
// their "Point" page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineSeries.h"
#include "chart/Series.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesPoint.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotAreaEdit.h"
#include "chart_dialogs/PlotCustEdit.h"
#include "chart_dialogs/PlotFLineEdi.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/EditorPagesHost.h"
#include "tests/chart_dialogs/SeriesEditorFixture.h"

using namespace plat;
using namespace chart;

namespace {

// Red sits in the lowest byte of a colour, so these are the plain numbers 255 and 128 that the
// tests hand to AnswerColor.
constexpr TColor clRed = 0x0000FF;
constexpr TColor clDarkRed = 0x000080;

// Puts a series into a chart, embeds the matching editor with that series in its Tag, works the
// controls through the test driver and compares them with the series. The tests of each editor
// follow the same path: showing must leave the series as it was, and each control must then write
// its own property. Adding series, embedding editors, answering the colour dialog and typing
// numbers come from the shared fixture, so the tests here hold only what is particular to the
// line, fast-line and area editors.
class LineEditors : public SeriesEditorTest {
protected:
    LineEditors() : SeriesEditorTest(400, 270) {}
};

TEST_F(LineEditors, EachSeriesClassFindsItsEditorByName) {
    struct TCase {
        const TClassInfo& Series;
        const char* Editor;
    };
    const TCase cases[] = {
        {TLineSeries::StaticClass(), "TCustomSeriesEditor"},
        {THorizLineSeries::StaticClass(), "TCustomSeriesEditor"},
        {TFastLineSeries::StaticClass(), "TFastLineSeriesEditor"},
        {TAreaSeries::StaticClass(), "TAreaSeriesEditor"},
        {THorizAreaSeries::StaticClass(), "TAreaSeriesEditor"},
        {TPointSeries::StaticClass(), "TSeriesPointerEditor"},
    };
    // Goes both steps by which an editor is found: the series class gives a name, and the registry
    // must give a class for that name. A name without a registered class would pass the first
    // check and fail the second. Several series classes share one editor, so a horizontal series
    // needs none of its own.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Series.Name);
        const std::string name = ElementEditorClassName(c.Series);
        EXPECT_EQ(name, c.Editor);
        const TClassInfo* editor = GetClass(name);
        ASSERT_NE(editor, nullptr) << "registered by name";
        EXPECT_STREQ(editor->Name, c.Editor);
    }
}

// ---- The line editor --------------------------------------------------------------------------------

TEST_F(LineEditors, LineEditorShowsTheSeriesWithoutChangingIt) {
    // The properties are set before the editor is embedded, since it fills its controls from the
    // series when it is shown.
    auto* series = AddSeries<TLineSeries>();
    series->SetStairs(true);
    series->SetInvertedStairs(true);
    series->SetDark3D(false);
    series->SetLineHeight(150); // beyond what the up-down offers
    series->SetColorEachPoint(true);
    series->SetStacked(cssStack100);
    series->SetClickableLine(false);
    series->SetColorEachLine(false);

    auto* editor = Embed<TCustomSeriesEditor>(series);
    EXPECT_EQ(editor->Series(), series);
    EXPECT_TRUE(editor->CBStairs->Checked());
    EXPECT_TRUE(editor->CBInvStairs->Checked());
    EXPECT_TRUE(editor->CBInvStairs->Enabled());
    EXPECT_FALSE(editor->CBDark3D->Checked());
    // The up-down ends at 100, so a height of 150 is shown as 100. The checks further down make
    // sure the series still has 150.
    EXPECT_EQ(editor->EHeight->Text(), "100");
    EXPECT_TRUE(editor->CBColorEach->Checked());
    // The entries of the combo stand in the order of the enumeration, so its index can be compared
    // with the value directly. A new stacking mode has to keep the two in step.
    EXPECT_EQ(editor->CBStack->ItemIndex(), cssStack100);
    EXPECT_FALSE(editor->CBClick->Checked());
    EXPECT_FALSE(editor->CheckBox1->Checked());
    // The same pen objects and not equal copies: the buttons edit the pens of the series in place.
    EXPECT_EQ(editor->BLineBorder->Pen(), series->LinePen());
    EXPECT_EQ(editor->BOutline->Pen(), series->OutLine());
    EXPECT_EQ(editor->BLineColor->SymbolColor(), clGreen);

    EXPECT_EQ(series->LineHeight(), 150) << "showing the clamped height must not write it";
    // The second half reads the series again, because filling a control can fire its change
    // handler, and a handler that does not tell this from a user's click would write to the
    // series.
    EXPECT_TRUE(series->Stairs());
    EXPECT_TRUE(series->InvertedStairs());
    EXPECT_FALSE(series->Dark3D());
    EXPECT_TRUE(series->ColorEachPoint());
    EXPECT_EQ(series->Stacked(), cssStack100);
    EXPECT_FALSE(series->ClickableLine());
    EXPECT_FALSE(series->ColorEachLine());
}

TEST_F(LineEditors, LineEditorOffersTheLineControlsToLineSeriesOnly) {
    struct TCase {
        const char* Name;
        // Held by the family's base class, because the last case is a plain TCustomSeries. It gets
        // the same editor, but without the controls that mean something only for lines.
        TCustomSeries* Series;
        bool LineControls;
    };
    const TCase cases[] = {
        {"line", AddSeries<TLineSeries>(), true},
        {"horizontal line", AddSeries<THorizLineSeries>(), true},
        {"plain member of the family", AddSeries<TCustomSeries>(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Series->EditorClassName(), "TCustomSeriesEditor");
        auto* editor = Embed<TCustomSeriesEditor>(c.Series);
        // The first group follows the kind of series; the second group below must be visible for
        // all of them, so hiding too much fails as well as hiding too little.
        for (TControl* control : std::initializer_list<TControl*>{
                 editor->BBrush, editor->BOutline, editor->GBStair, editor->CBDark3D, editor->LHeight,
                 editor->EHeight, editor->UDHeight})
            EXPECT_EQ(control->Visible(), c.LineControls) << control->Name();
        for (TControl* control : std::initializer_list<TControl*>{
                 editor->BLineBorder, editor->BLineColor, editor->CBColorEach, editor->CBStack,
                 editor->CBClick, editor->CheckBox1, editor->Button1})
            EXPECT_TRUE(control->Visible()) << control->Name();
        editor->Free();
    }
}

TEST_F(LineEditors, LineEditorWritesEachControlAtOnce) {
    auto* series = AddSeries<TLineSeries>();
    // A second series in the same chart, there only to show that stacking is not a matter of the
    // edited series alone.
    auto* other = AddSeries<TLineSeries>();
    auto* editor = Embed<TCustomSeriesEditor>(series);
    SavePicture("line");

    EXPECT_FALSE(editor->CBInvStairs->Enabled()) << "inverted means something only for stairs";
    Driver.Click(editor->CBStairs);
    EXPECT_TRUE(series->Stairs());
    EXPECT_TRUE(editor->CBInvStairs->Enabled());
    Driver.Click(editor->CBInvStairs);
    EXPECT_TRUE(series->InvertedStairs());
    // Switching stairs off again must also disable the inverted box, so the dependency is tested
    // in both directions.
    Driver.Click(editor->CBStairs);
    EXPECT_FALSE(series->Stairs());
    EXPECT_FALSE(editor->CBInvStairs->Enabled());

    Driver.Click(editor->CBColorEach);
    EXPECT_TRUE(series->ColorEachPoint());
    Driver.Click(editor->CBDark3D);
    EXPECT_FALSE(series->Dark3D());
    Driver.Click(editor->CBClick);
    EXPECT_FALSE(series->ClickableLine());
    Driver.Click(editor->CheckBox1);
    EXPECT_FALSE(series->ColorEachLine());

    // The combo is worked by keyboard: End goes to the last entry, which is the 100 percent
    // stacking, and Return takes it.
    Driver.Click(editor->CBStack);
    Driver.PressKey(VK_END);
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(series->Stacked(), cssStack100);
    EXPECT_EQ(other->Stacked(), cssStack100) << "the chart's lines stack together";

    // The flag tells whether the edit is expected to refuse the text with a message. 12 lies
    // within 0 to 100 and is written; 250 does not, so the series keeps the 12 from the line
    // before.
    TypeAndLeave(Driver, editor->EHeight, "12", false, [] {});
    EXPECT_EQ(series->LineHeight(), 12);
    TypeAndLeave(Driver, editor->EHeight, "250", true, [] {});
    EXPECT_EQ(series->LineHeight(), 12) << "beyond the up-down's range";
}

TEST_F(LineEditors, LineBorderColourIsTheSeriesColourIn2DOnly) {
    for (const bool view3D : {false, true}) {
        SCOPED_TRACE(view3D ? "3D" : "2D");
        Chart->SetView3D(view3D);
        auto* series = AddSeries<TLineSeries>();
        auto* editor = Embed<TCustomSeriesEditor>(series);
        // Two dialogs open one inside the other. The answer for the pen dialog is queued here, and
        // the one for the colour is queued only within it, right before the button that asks for
        // the colour.
        Driver.AnswerNextModal([this](TCustomForm& form) {
            auto& pen = dynamic_cast<TPenDialog&>(form);
            AnswerColor(128);
            Driver.Click(pen.BColor);
            Driver.ClickButton(&pen, "OK");
        });
        Driver.Click(editor->BLineBorder);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(series->LinePen()->Color(), clDarkRed);
        // The pen takes the new colour in both views, but only in 2D is the line drawn with it the
        // series itself, so only there do the series colour and the button showing it follow. In
        // 3D both stay green.
        EXPECT_EQ(series->SeriesColor(), view3D ? clGreen : clDarkRed);
        EXPECT_EQ(editor->BLineColor->SymbolColor(), view3D ? clGreen : clDarkRed);
        // Frees the editor before the next round embeds another one for a new series in the other
        // view.
        editor->Free();
    }
}

TEST_F(LineEditors, LineColourButtonSetsTheSeriesColour) {
    auto* series = AddSeries<TLineSeries>();
    auto* editor = Embed<TCustomSeriesEditor>(series);
    AnswerColor(255);
    Driver.Click(editor->BLineColor);
    EXPECT_EQ(series->SeriesColor(), clRed);
    EXPECT_EQ(editor->BLineColor->SymbolColor(), clRed);
}

TEST_F(LineEditors, LineShadowOpensWithoutSmoothingAndTransparency) {
    auto* series = AddSeries<TLineSeries>();
    auto* editor = Embed<TCustomSeriesEditor>(series);
    Driver.AnswerNextModal([this, series](TCustomForm& form) {
        // The shadow dialog is shared with other owners, so it must be working on the shadow of
        // this series, and the controls for smoothing and transparency, which do not apply to a
        // line, must be hidden.
        auto& shadow = dynamic_cast<TPlotShadowEditor&>(form);
        EXPECT_EQ(shadow.Shadow(), series->Shadow());
        for (TControl* control : std::initializer_list<TControl*>{shadow.CBSmooth, shadow.UDShadowTransp,
                                                                  shadow.EShadowTransp, shadow.LTransp})
            EXPECT_FALSE(control->Visible()) << control->Name();
        TypeInto(Driver, shadow.Edit1, "5");
        Driver.Click(shadow.BOK);
    });
    Driver.Click(editor->Button1);
    // The checks above run only if the dialog really opened. No answer left over proves that it
    // did.
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(series->Shadow()->HorizSize(), 5);
}

TEST_F(LineEditors, LineEditorAddsOnePointPageAndFreesIt) {
    auto* series = AddSeries<TLineSeries>();
    auto* editor = Embed<TCustomSeriesEditor>(series);
    TSeriesPointerEditor* point = editor->PointForm();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->Caption(), ChartTextPoint);
    // A Tag is a plain integer that carries an address here, hence the cast back to an object
    // before comparing. The page edits the pointer of the series and not the series itself.
    EXPECT_EQ(reinterpret_cast<TObject*>(point->Tag()), series->Pointer());
    EXPECT_EQ(point->Owner(), Host->Sheet) << "without a series page the page's form belongs to the sheet";

    // Showing is when the editor adds its page, so it is hidden and shown again to prove that this
    // happens only once.
    editor->Hide();
    editor->Show();
    Driver.Pump();
    EXPECT_EQ(editor->PointForm(), point) << "a second show adds no second page";

    // The point form is owned by the sheet and not by the editor, so it would stay behind if the
    // editor did not free it itself. The count must drop by exactly that one form.
    const int before = Host->Sheet->ComponentCount();
    editor->Free();
    EXPECT_EQ(Host->Sheet->ComponentCount(), before - 1) << "the editor frees its page's form";
}

// An editor can be created before it is given a series. Clicking must then be harmless in all
// three editors, and no point page may be added, as there is no pointer to edit.
TEST_F(LineEditors, EditorsWithoutASeriesInTagDoNothing) {
    auto* line = Embed<TCustomSeriesEditor>(nullptr);
    EXPECT_EQ(line->Series(), nullptr);
    EXPECT_EQ(line->PointForm(), nullptr);
    Driver.Click(line->CBStairs);
    // No modal answer is queued, so this button must not open the pen dialog without a pen to
    // show.
    Driver.Click(line->BLineBorder);
    auto* area = Embed<TAreaSeriesEditor>(nullptr);
    EXPECT_EQ(area->PointForm(), nullptr);
    Driver.Click(area->CBUseOrigin);
    auto* fast = Embed<TFastLineSeriesEditor>(nullptr);
    Driver.Click(fast->CBDrawAll);
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
}

// ---- The fast-line editor ---------------------------------------------------------------------------

TEST_F(LineEditors, FastLineEditorShowsTheSeriesWithoutChangingIt) {
    // Each value differs from what a fresh series has, so a control that was never filled cannot
    // pass by showing its default.
    auto* series = AddSeries<TFastLineSeries>();
    series->SetDrawAllPoints(false);
    series->SetStairs(true);
    series->SetInvertedStairs(true);
    series->SetIgnoreNulls(false);
    series->LinePen()->SetWidth(3);
    series->LinePen()->SetStyle(psDash);

    auto* editor = Embed<TFastLineSeriesEditor>(series);
    SavePicture("fastline");
    EXPECT_EQ(editor->ThePen(), series->LinePen());
    // The editor is a page here and not a dialog. Each change counts at once, so there is nothing
    // for OK or Cancel to do.
    EXPECT_FALSE(editor->BOk->Visible());
    EXPECT_FALSE(editor->BCancel->Visible());
    EXPECT_FALSE(editor->CBDrawAll->Checked());
    EXPECT_TRUE(editor->CBStairs->Checked());
    EXPECT_TRUE(editor->CBInvStairs->Checked());
    EXPECT_TRUE(editor->CBInvStairs->Enabled());
    EXPECT_FALSE(editor->CBNulls->Checked());
    EXPECT_EQ(editor->SEWidth->Text(), "3");
    EXPECT_EQ(editor->CBStyle->ItemIndex(), psDash);
    EXPECT_EQ(editor->BColor->SymbolColor(), clGreen);

    EXPECT_FALSE(series->DrawAllPoints());
    EXPECT_TRUE(series->Stairs());
    EXPECT_TRUE(series->InvertedStairs());
    EXPECT_FALSE(series->IgnoreNulls());
    EXPECT_EQ(series->LinePen()->Width(), 3);
    EXPECT_EQ(series->LinePen()->Style(), psDash);
}

TEST_F(LineEditors, FastLineEditorWritesEachControlAtOnce) {
    auto* series = AddSeries<TFastLineSeries>();
    auto* editor = Embed<TFastLineSeriesEditor>(series);

    // A new series draws all points and ignores nulls, so one click on each box turns the property
    // off.
    Driver.Click(editor->CBDrawAll);
    EXPECT_FALSE(series->DrawAllPoints());
    Driver.Click(editor->CBNulls);
    EXPECT_FALSE(series->IgnoreNulls());
    EXPECT_FALSE(editor->CBInvStairs->Enabled());
    Driver.Click(editor->CBStairs);
    EXPECT_TRUE(series->Stairs());
    EXPECT_TRUE(editor->CBInvStairs->Enabled());
    Driver.Click(editor->CBInvStairs);
    EXPECT_TRUE(series->InvertedStairs());

    // The pen controls act on the series' line.
    TypeInto(Driver, editor->SEWidth, "4");
    Driver.PressKey(VK_TAB); // a typed width counts when its edit is left
    EXPECT_EQ(series->LinePen()->Width(), 4);
    // The pen starts visible, so one click hides the line through the pen; the series itself is
    // not switched off.
    Driver.Click(editor->CBVisible);
    EXPECT_FALSE(series->LinePen()->Visible());

    AnswerColor(255);
    Driver.Click(editor->BColor);
    EXPECT_EQ(series->LinePen()->Color(), clRed);
    EXPECT_EQ(series->SeriesColor(), clRed) << "the line's colour is the series colour";
}

// ---- The area editor --------------------------------------------------------------------------------

TEST_F(LineEditors, AreaEditorShowsTheSeriesWithoutChangingIt) {
    struct TCase {
        double Origin;
        const char* Shown;
    };
    // The origin edit offers whole numbers from -30000 to 30000.
    const TCase cases[] = {{12.6, "13"}, {-0.4, "0"}, {-45000.5, "-30000"}, {1e6, "30000"}};
    // 12.6 is rounded to 13 and -0.4 to 0, while -45000.5 and 1e6 lie outside the range and show
    // its nearest end. The shown text thus differs from the real origin in each row, which is what
    // makes an unwanted write visible.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Origin);
        auto* series = AddSeries<TAreaSeries>();
        series->SetMultiArea(maStacked);
        series->SetStairs(true);
        series->SetUseYOrigin(true);
        series->SetYOrigin(c.Origin);
        series->SetTransparency(40);
        auto* editor = Embed<TAreaSeriesEditor>(series);
        EXPECT_EQ(editor->EOrigin->Text(), c.Shown);
        EXPECT_EQ(editor->RGMultiArea->ItemIndex(), maStacked);
        EXPECT_TRUE(editor->CBStairs->Checked());
        EXPECT_TRUE(editor->CBInvStairs->Enabled());
        EXPECT_TRUE(editor->CBUseOrigin->Checked());
        EXPECT_TRUE(editor->EOrigin->Enabled());
        EXPECT_EQ(editor->ETransp->Text(), "40");
        EXPECT_EQ(editor->BAreaLinesPen->Pen(), series->AreaLinesPen());
        EXPECT_EQ(editor->BAreaLinePen->Pen(), series->LinePen());

        // An exact comparison of doubles is right here: the value must be the very one that was
        // set, not one that went through the edit and back.
        EXPECT_EQ(series->YOrigin(), c.Origin) << "showing the rounded origin must not write it";
        EXPECT_EQ(series->MultiArea(), maStacked);
        EXPECT_EQ(series->Transparency(), 40);
        // The editor goes before the series it refers to, and the chart is emptied so that the
        // next row starts with a single area again.
        editor->Free();
        Chart->FreeAllSeries();
    }
}

TEST_F(LineEditors, AreaEditorWritesEachControlAtOnce) {
    auto* series = AddSeries<TAreaSeries>();
    auto* other = AddSeries<TAreaSeries>();
    auto* editor = Embed<TAreaSeriesEditor>(series);
    SavePicture("area");

    // The third button of the group stands for the third mode, so the order of the buttons must
    // follow the enumeration.
    Driver.Click(editor->RGMultiArea->Buttons(2));
    EXPECT_EQ(series->MultiArea(), maStacked100);
    EXPECT_EQ(other->MultiArea(), maStacked100) << "the chart's areas stack together";

    // The origin can be typed only while it is in use. The edit and its up-down are enabled
    // together and disabled again with the box.
    EXPECT_FALSE(editor->EOrigin->Enabled());
    Driver.Click(editor->CBUseOrigin);
    EXPECT_TRUE(series->UseYOrigin());
    EXPECT_TRUE(editor->EOrigin->Enabled());
    EXPECT_TRUE(editor->UDOrigin->Enabled());
    TypeAndLeave(Driver, editor->EOrigin, "-25", false, [] {});
    EXPECT_EQ(series->YOrigin(), -25);
    // 40000 is above the limit of 30000, so the text is refused and the origin stays at the -25
    // accepted just before.
    TypeAndLeave(Driver, editor->EOrigin, "40000", true, [] {});
    EXPECT_EQ(series->YOrigin(), -25) << "beyond the up-down's range";
    Driver.Click(editor->CBUseOrigin);
    EXPECT_FALSE(series->UseYOrigin());
    EXPECT_FALSE(editor->EOrigin->Enabled());

    Driver.Click(editor->CBStairs);
    EXPECT_TRUE(series->Stairs());
    Driver.Click(editor->CBInvStairs);
    EXPECT_TRUE(series->InvertedStairs());

    TypeAndLeave(Driver, editor->ETransp, "35", false, [] {});
    EXPECT_EQ(series->Transparency(), 35);

    Driver.Click(editor->CBColorEach);
    EXPECT_TRUE(series->ColorEachPoint());
    EXPECT_FALSE(editor->BAreaColor->Enabled()) << "each point has its own colour";
    Driver.Click(editor->CBColorEach);
    EXPECT_TRUE(editor->BAreaColor->Enabled());
}

// The line height, the area's origin and its transparency are the series' once the edit is left or the
// editor closes: "1000,5" must not leave the 100 it passes through, nor "12abc" 12. Other text is refused
// with the reason and stays.
TEST_F(LineEditors, ATypedNumberCountsWhenCommittedOrIsRefusedWithAMessage) {
    // Tells the rows which edit they are meant for; open below turns the number into a page and
    // its edit.
    enum { LineHeight, AreaOrigin, AreaTransparency };
    // The height and the origin get the full set of inputs, each with its own limits. The
    // transparency has only the few rows added by hand.
    std::vector<TTypedNumber> rows = EveryInput(LineHeight, 0, 100);
    const std::vector<TTypedNumber> origin = EveryInput(AreaOrigin, -30000, 30000);
    rows.insert(rows.end(), origin.begin(), origin.end());
    // A row gives the field, the typed text, the value the series must then have, and the message.
    // An empty value goes with a message and means that the series keeps what it had. The rows
    // test the limits from both sides: -30000 is taken and -30001 refused.
    rows.insert(rows.end(), {{LineHeight, "100", 100, ""},
                             {LineHeight, "-1", {}, OutOfRange("-1", 0, 100)},
                             {AreaOrigin, "-30000", -30000, ""},
                             {AreaOrigin, "-30001", {}, OutOfRange("-30001", -30000, 30000)},
                             {AreaTransparency, "55", 55, ""},
                             {AreaTransparency, "101", {}, OutOfRange("101", 0, 100)},
                             {AreaTransparency, "12abc", {}, NoInteger("12abc")}});
    // These rows are committed by closing the editor while the edit still has the focus. That is a
    // path of its own, on which a text such as 1000,5 must not slip through as the 100 or 1000 it
    // begins with.
    std::vector<TTypedNumber> closing;
    for (int field : {LineHeight, AreaOrigin, AreaTransparency})
        closing.insert(closing.end(), {{field, "12abc", {}, NoInteger("12abc")},
                                       {field, "1000,5", {}, NoInteger("1000,5")}});
    closing.insert(closing.end(), {{LineHeight, "101", {}, OutOfRange("101", 0, 100)},
                                   {LineHeight, "40", 40, ""},
                                   {AreaOrigin, "-25", -25, ""},
                                   {AreaTransparency, "35", 35, ""}});
    // Builds a new series and page for a field and returns the edit together with a function that
    // reads the property back. The starting values 7, 3 and 20 differ from the numbers accepted in
    // the rows written out above, so a refused text can be told from a written one.
    const auto open = [this](int Field) -> TNumberField {
        if (Field == LineHeight) {
            auto* series = AddSeries<TLineSeries>();
            series->SetLineHeight(7);
            auto* page = Embed<TCustomSeriesEditor>(series);
            return {page, page->EHeight, [series] { return series->LineHeight(); }, "Height 3D"};
        }
        auto* series = AddSeries<TAreaSeries>();
        series->SetUseYOrigin(true);
        series->SetYOrigin(3);
        series->SetTransparency(20);
        auto* page = Embed<TAreaSeriesEditor>(series);
        if (Field == AreaOrigin)
            return {page, page->EOrigin, [series] { return static_cast<int>(series->YOrigin()); }, "Origin"};
        return {page, page->ETransp, [series] { return series->Transparency(); }, "Transparency"};
    };
    // Both lists use the same way of opening; only the manner of committing differs. The first run
    // leaves the edit, the second closes the editor.
    ExpectTypedNumbers(Driver, rows, open);
    ExpectTypedNumbers(Driver, closing, open, TCommitBy::Closing);
}

TEST_F(LineEditors, AreaColourButtonShowsTheAreaColourAndEditsTheSeriesColour) {
    // Automatic area colour: the button shows and edits the series colour.
    auto* series = AddSeries<TAreaSeries>();
    // The new series has no area colour of its own, so the green on the button is that of the
    // series. After the click the area colour must still be automatic, or later changes of the
    // series colour would no longer reach the area.
    auto* editor = Embed<TAreaSeriesEditor>(series);
    EXPECT_EQ(editor->BAreaColor->SymbolColor(), clGreen);
    AnswerColor(255);
    Driver.Click(editor->BAreaColor);
    EXPECT_EQ(series->SeriesColor(), clRed);
    EXPECT_EQ(series->AreaColor(), AutoColor);
    editor->Free();

    // An area colour of its own: the button shows it, and still edits the series colour.
    series->SetAreaColor(clGreen);
    editor = Embed<TAreaSeriesEditor>(series);
    EXPECT_EQ(editor->BAreaColor->SymbolColor(), clGreen);
    AnswerColor(128);
    // The button shows one colour and changes another here: the area keeps its own green while the
    // series turns dark red.
    Driver.Click(editor->BAreaColor);
    EXPECT_EQ(series->SeriesColor(), clDarkRed);
    EXPECT_EQ(series->AreaColor(), clGreen);

    // Colour per point: no colour for the whole area.
    series->SetColorEachPoint(true);
    // The editor is freed and embedded again because it reads the series when it is shown, and the
    // property was changed behind its back.
    editor->Free();
    editor = Embed<TAreaSeriesEditor>(series);
    EXPECT_FALSE(editor->BAreaColor->Enabled());
}

// The area editor adds its point page with code of its own, so the rules of the line editor are
// tested again: one page with the pointer of the series in its Tag, no second one after hiding and
// showing, and the page's form freed with the editor.
TEST_F(LineEditors, AreaEditorAddsOnePointPageAndFreesIt) {
    auto* series = AddSeries<TAreaSeries>();
    auto* editor = Embed<TAreaSeriesEditor>(series);
    TSeriesPointerEditor* point = editor->PointForm();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->Caption(), ChartTextPoint);
    EXPECT_EQ(reinterpret_cast<TObject*>(point->Tag()), series->Pointer());
    editor->Hide();
    editor->Show();
    Driver.Pump();
    EXPECT_EQ(editor->PointForm(), point);
    const int before = Host->Sheet->ComponentCount();
    editor->Free();
    EXPECT_EQ(Host->Sheet->ComponentCount(), before - 1);
}

} // namespace
