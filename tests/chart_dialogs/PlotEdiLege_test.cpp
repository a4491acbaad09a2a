/*
 * Checks the legend page and the symbol editor against a chart's legend in both directions:
 * opening one must show the legend's values without writing to it, and a later edit must reach the
 * legend. Tests set up the legend, open the page embedded in a host form, bring the needed tab to
 * the front and edit through helpers of the base fixture. The second fixture derives from the
 * first and opens the symbol editor alone on the same legend's symbol. Changes made to the legend
 * behind an open page appear only when the page reads it again, so the order of setting and
 * opening matters.
 */
#include "chart_dialogs/PlotEdiLege.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/ChartLegend.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotCustomShapeEditor.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "chart_dialogs/PlotSymbolEditor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/EditorPagesHost.h"

using namespace plat;
using namespace chart;

namespace {

class LegendPageTest : public EditorPageTest {
protected:
    TChartLegend* Legend() { return Chart->Legend(); }

    // Creates a new page on the chart's legend each time. Values a test wants to see in the
    // controls have to be set before this call.
    TFormPlotLegend* Open() {
        TFormPlotLegend* page = TFormPlotLegend::Create(Host.Form, Legend());
        Embed(page);
        return page;
    }

    // Brings a tab to the front and pumps, so that its controls are ready before a test clicks or
    // types in them.
    void ShowTab(TFormPlotLegend* Page, TTabSheet* Tab) {
        Page->PageControl1->SetActivePage(Tab);
        Driver.Pump();
    }

    // The series gets five sample points, so the legend has real entries to list.
    TLineSeries* AddSeries(const std::string& Title) {
        auto* series = new TLineSeries(Host.Form);
        series->SetTitle(Title);
        series->SetParentChart(Chart);
        series->FillSampleValues(5);
        return series;
    }
};

TEST_F(LegendPageTest, ShowsTheLegendWithoutWritingItBack) {
    // Values the up-downs cannot show, and a custom legend that still resizes the chart: loading them
    // must change nothing.
    Legend()->SetTopPos(150);
    // A top legend makes the page show the vertical margin, and 2500 is beyond the 1000 its
    // up-down can hold. Were the clipped position written back, the margin would end up as 1000.
    Legend()->SetAlignment(laTop);
    Legend()->SetVertMargin(2500);
    Legend()->SetHorizMargin(7);
    Legend()->SetVertSpacing(300);
    Legend()->SetCustomPosition(true);
    // Clicking the custom position box turns resizing off, so this combination survives loading
    // only if filling the box does not act like a click.
    Legend()->SetResizeChart(true);
    Legend()->SetLeft(120);
    Legend()->SetTop(30);
    Legend()->SetInverted(true);
    Legend()->SetLegendStyle(lsLastValues);
    Legend()->SetTextStyle(ltsXAndPercent);
    Legend()->SetCheckBoxes(true);
    Legend()->SetCheckBoxesStyle(cbsRadio);
    Legend()->Title()->SetCaption("Channels");

    TFormPlotLegend* page = Open();
    EXPECT_EQ(Legend()->TopPos(), 150);
    EXPECT_EQ(Legend()->VertMargin(), 2500);
    EXPECT_EQ(Legend()->HorizMargin(), 7);
    EXPECT_EQ(Legend()->VertSpacing(), 300);
    EXPECT_TRUE(Legend()->ResizeChart());
    EXPECT_TRUE(Legend()->CustomPosition());
    EXPECT_EQ(Legend()->Left(), 120);
    EXPECT_EQ(Legend()->Title()->Text()->Strings(0), "Channels");

    EXPECT_TRUE(page->CBInverted->Checked());
    EXPECT_EQ(page->CBLegendStyle->ItemIndex(), 3);
    EXPECT_EQ(page->CBLegStyle->ItemIndex(), static_cast<int>(ltsXAndPercent));
    // Row 0 stands for no boxes, row 1 for check boxes and row 2 for radio buttons, so this one
    // index combines CheckBoxes and CheckBoxesStyle.
    EXPECT_EQ(page->CBCheckBoxes->ItemIndex(), 2);
    EXPECT_EQ(page->RGPosition->ItemIndex(), 2);
    EXPECT_EQ(page->UDMargin->Position(), 1000); // the vertical margin of a top legend, at most the box
    EXPECT_TRUE(page->CBCustPos->Checked());
    EXPECT_EQ(page->ECustLeft->Text(), "120");
    EXPECT_EQ(page->ECustTop->Text(), "30");
    // Compares pointers: the button and the embedded editors must work on the legend's own
    // objects, not on copies whose edits would be lost.
    EXPECT_EQ(page->BDivLines->Pen(), Legend()->DividingLines());
    EXPECT_EQ(page->LegendShapeEditor()->Shape(), Legend());
    EXPECT_EQ(page->TitleShapeEditor()->Shape(), Legend()->Title());
    EXPECT_EQ(page->SymbolEditor()->TheSymbol(), Legend()->Symbol());
}

TEST_F(LegendPageTest, EachControlWritesTheLegend) {
    TFormPlotLegend* page = Open();
    // The clicks in this test toggle from the legend's defaults: visible, not inverted, plain font
    // colour and resizing the chart. A changed default would reverse the expectation that follows
    // it.
    Driver.Click(page->CBShow);
    EXPECT_FALSE(Legend()->Visible());
    Driver.Click(page->CBInverted);
    EXPECT_TRUE(Legend()->Inverted());
    Choose(page->CBLegendStyle, 2);
    EXPECT_EQ(Legend()->LegendStyle(), lsValues);
    // The rows follow the values of the text style, so row 9 is ltsXAndPercent, the same match the
    // loading test makes by a cast.
    Choose(page->CBLegStyle, 9);
    EXPECT_EQ(Legend()->TextStyle(), ltsXAndPercent);
    Leave(page->EVertSpacing, "7");
    EXPECT_EQ(Legend()->VertSpacing(), 7);
    Driver.Click(page->CBFontColor);
    EXPECT_TRUE(Legend()->FontSeriesColor());

    ShowTab(page, page->TabSheet3);
    Leave(page->SETopPos, "35");
    EXPECT_EQ(Legend()->TopPos(), 35);
    Driver.Click(page->CBResizeChart);
    EXPECT_FALSE(Legend()->ResizeChart());
    Driver.Click(page->RGPosition->Buttons(3));
    EXPECT_EQ(Legend()->Alignment(), laBottom);
}

// One box serves two margins, chosen by the alignment. For laTop it shows 22, and typing 40 must
// change the vertical margin to 40 while the horizontal one stays 11; for laLeft it shows 11 and
// the roles are swapped.
TEST_F(LegendPageTest, TheMarginBoxEditsTheMarginAcrossTheLegend) {
    struct {
        TLegendAlignment Alignment;
        bool Horizontal; // the horizontal margin is the one shown and written
    } const cases[] = {{laLeft, true}, {laRight, true}, {laTop, false}, {laBottom, false}};
    for (const auto& c : cases) {
        // Alignment and both margins are set again for each row, since the edit of the row before
        // has changed one of them.
        Legend()->SetAlignment(c.Alignment);
        Legend()->SetHorizMargin(11);
        Legend()->SetVertMargin(22);
        TFormPlotLegend* page = Open();
        ShowTab(page, page->TabSheet3);
        EXPECT_EQ(page->SEMargin->Text(), c.Horizontal ? "11" : "22") << c.Alignment;
        Leave(page->SEMargin, "40");
        EXPECT_EQ(Legend()->HorizMargin(), c.Horizontal ? 40 : 11) << c.Alignment;
        EXPECT_EQ(Legend()->VertMargin(), c.Horizontal ? 22 : 40) << c.Alignment;
        // Frees the page so that the next row opens its own, which reads the new alignment and
        // margins.
        page->Free();
    }
    // Turning the legend to the other direction shows the other margin.
    Legend()->SetAlignment(laLeft);
    Legend()->SetHorizMargin(5);
    Legend()->SetVertMargin(40);
    TFormPlotLegend* page = Open();
    ShowTab(page, page->TabSheet3);
    EXPECT_EQ(page->SEMargin->Text(), "5");
    // Button 2 is the top position. The box must be refilled with the vertical 40 without that
    // refill being taken as an edit, which would overwrite a margin; the horizontal one therefore
    // has to stay 5.
    Driver.Click(page->RGPosition->Buttons(2));
    EXPECT_EQ(Legend()->Alignment(), laTop);
    EXPECT_EQ(page->SEMargin->Text(), "40");
    EXPECT_EQ(Legend()->HorizMargin(), 5);
}

TEST_F(LegendPageTest, CustomPositionTakesOverFromTheAutomaticPlacement) {
    // Set explicitly so that the switch to a custom position has something to turn off.
    Legend()->SetResizeChart(true);
    TFormPlotLegend* page = Open();
    ShowTab(page, page->TabSheet3);
    EXPECT_FALSE(page->ECustLeft->Enabled());
    EXPECT_FALSE(page->CBPosPercent->Enabled());
    EXPECT_TRUE(page->SEMargin->Enabled());

    Driver.Click(page->CBCustPos);
    EXPECT_TRUE(Legend()->CustomPosition());
    EXPECT_FALSE(Legend()->ResizeChart());
    EXPECT_FALSE(page->CBResizeChart->Checked());
    // The two groups are exclusive: fields for the automatic placement are disabled exactly when
    // those for the custom position are enabled.
    for (TControl* control : std::vector<TControl*>{page->CBResizeChart, page->SEMargin, page->UDMargin,
                                                    page->SETopPos, page->UDTopPos})
        EXPECT_FALSE(control->Enabled()) << control->Name();
    for (TControl* control : std::vector<TControl*>{page->ECustLeft, page->ECustTop, page->UDLeft,
                                                    page->UDTop, page->CBPosPercent})
        EXPECT_TRUE(control->Enabled()) << control->Name();

    // Pixels at first; in percent the boxes show and write the percentages.
    Leave(page->ECustLeft, "140");
    Leave(page->ECustTop, "25");
    EXPECT_EQ(Legend()->Left(), 140);
    EXPECT_EQ(Legend()->Top(), 25);
    // Set on the legend directly while the page still shows pixels. The box picks it up when the
    // units change and it is filled again.
    Legend()->SetLeftPercent(60);
    Driver.Click(page->CBPosPercent);
    EXPECT_EQ(Legend()->PositionUnits(), muPercent);
    EXPECT_EQ(page->ECustLeft->Text(), "60");
    EXPECT_EQ(Legend()->Left(), 140); // showing the percentage wrote nothing
    Leave(page->ECustTop, "45");
    EXPECT_EQ(Legend()->TopPercent(), 45);
    // Pixel and percent positions are stored separately, so typing 45 percent leaves the pixel
    // value of 25 to come back to.
    EXPECT_EQ(Legend()->Top(), 25);
    // Back to pixels: the pixel position shows again.
    Driver.Click(page->CBPosPercent);
    EXPECT_EQ(Legend()->PositionUnits(), muPixels);
    EXPECT_EQ(page->ECustLeft->Text(), "140");
    EXPECT_EQ(page->ECustTop->Text(), "25");

    Driver.Click(page->CBCustPos);
    EXPECT_FALSE(Legend()->CustomPosition());
    EXPECT_TRUE(page->SEMargin->Enabled());
    EXPECT_FALSE(page->ECustLeft->Enabled());
}

// A number typed into a field counts when the field is left, as the whole number shown: "1000,5" must not
// leave the spacing of 10 it passes through, nor "12abc" 12. Other text is refused with the reason.
TEST_F(LegendPageTest, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // Names the input field a row is about; the callback below receives it as a plain int and
    // opens the matching control.
    enum { Spacing, TopPos, Margin, Left, Top, SymbolWidth };
    // The spacing field runs through the shared set of inputs for its range of -10 to 100. The
    // other fields add a few rows each, mainly to pin down their own limits.
    std::vector<TTypedNumber> rows = EveryInput(Spacing, -10, 100);
    // A row holds the field, the typed text, the expected value and the expected message. An empty
    // value goes with a message and means that the text is refused, while "1,500" is accepted as
    // 1500 because the comma groups thousands.
    rows.insert(rows.end(), {{Spacing, "-11", {}, OutOfRange("-11", -10, 100)},
                             {TopPos, "-100", -100, ""},
                             {TopPos, "101", {}, OutOfRange("101", -100, 100)},
                             {Margin, "-1000", -1000, ""},
                             {Margin, "12abc", {}, NoInteger("12abc")},
                             {Left, "1,500", 1500, ""},
                             {Left, "9001", {}, OutOfRange("9001", -100, 9000)},
                             {Top, "", {}, EmptyField(-100, 9000)},
                             {SymbolWidth, "101", {}, OutOfRange("101", 0, 100)},
                             {SymbolWidth, "12abc", {}, NoInteger("12abc")},
                             {SymbolWidth, "55", 55, ""}});
    ExpectTypedNumbers(Driver, rows, [this](int Field) {
        // Puts the legend into a known state with values inside the allowed ranges before the page
        // is opened, so one row's edit cannot affect the next.
        Legend()->SetVertSpacing(5);
        Legend()->SetTopPos(10);
        Legend()->SetAlignment(laLeft);
        Legend()->SetHorizMargin(20);
        Legend()->SetLeft(30);
        Legend()->SetTop(40);
        // The page enables the left and top boxes only for a custom position, and the margin and
        // offset boxes only without one, so the field under test decides.
        Legend()->SetCustomPosition(Field == Left || Field == Top);
        Legend()->Symbol()->SetWidth(20);
        TFormPlotLegend* page = Open();
        // The getters below copy this pointer, because they are called after this callback and its
        // locals are gone.
        TChartLegend* legend = Legend();
        if (Field == SymbolWidth) {
            ShowTab(page, page->TabSymbol);
            return TNumberField{page, page->SymbolEditor()->SEColWi,
                                [legend] { return legend->Symbol()->Width(); }, "Width"};
        }
        if (Field != Spacing)
            ShowTab(page, page->TabSheet3);
        switch (Field) {
        case Spacing:
            return TNumberField{page, page->EVertSpacing, [legend] { return legend->VertSpacing(); },
                                "Vert. Spacing"};
        case TopPos:
            return TNumberField{page, page->SETopPos, [legend] { return legend->TopPos(); },
                                "Position Offset %"};
        case Margin:
            // Reads the horizontal margin because the legend was aligned to the left above, and
            // that is the margin the box edits then.
            return TNumberField{page, page->SEMargin, [legend] { return legend->HorizMargin(); }, "Margin"};
        case Left:
            return TNumberField{page, page->ECustLeft, [legend] { return legend->Left(); }, "Left"};
        default:
            return TNumberField{page, page->ECustTop, [legend] { return legend->Top(); }, "Top"};
        }
    });
}

TEST_F(LegendPageTest, CheckBoxRowsSetTheBoxesAndTheirStyle) {
    TLineSeries* first = AddSeries("First");
    TLineSeries* second = AddSeries("Second");
    // The order counts, as one page stays open and each row starts from the state the one before
    // left. Row 1 comes again before row 0 so that the last step starts from check boxes, not from
    // radio buttons.
    struct {
        int Row;
        bool CheckBoxes;
        TCheckBoxesStyle Style;
    } const rows[] = {{1, true, cbsCheck}, {2, true, cbsRadio}, {1, true, cbsCheck}, {0, false, cbsRadio}};
    TFormPlotLegend* page = Open();
    for (const auto& r : rows) {
        Choose(page->CBCheckBoxes, r.Row);
        EXPECT_EQ(Legend()->CheckBoxes(), r.CheckBoxes) << r.Row;
        EXPECT_EQ(Legend()->CheckBoxesStyle(), r.Style) << r.Row;
    }
    // From check boxes, "No check boxes" also takes the radio style: only the first series stays active.
    EXPECT_TRUE(first->Active());
    EXPECT_FALSE(second->Active());
}

TEST_F(LegendPageTest, TheTitleTextIsTheUsersOwn) {
    // The text has an ampersand, something like a tag and a line break. The memo must show the
    // first two as typed, not as a shortcut mark or formatting, and split only at the break.
    Legend()->Title()->SetCaption("&Sensors <b>\nline two");
    TFormPlotLegend* page = Open();
    ShowTab(page, page->TabTitle);
    EXPECT_EQ(page->MemoText->Lines()->Count(), 2);
    EXPECT_EQ(page->MemoText->Lines()->Strings(0), "&Sensors <b>");

    page->MemoText->SetFocus();
    // Selecting everything makes the typing replace the old title, so exactly two new lines are
    // expected.
    page->MemoText->SelectAll();
    Driver.Type("A&B");
    Driver.PressKey(VK_RETURN);
    Driver.Type("C");
    Driver.Pump();
    // Stops the test here if the count is wrong, since the next two checks index both lines.
    ASSERT_EQ(Legend()->Title()->Text()->Count(), 2);
    EXPECT_EQ(Legend()->Title()->Text()->Strings(0), "A&B");
    EXPECT_EQ(Legend()->Title()->Text()->Strings(1), "C");

    Choose(page->CBTextAlign, 2);
    EXPECT_EQ(Legend()->Title()->TextAlignment(), taRightJustify);
    Driver.Click(page->CBTitleVisible);
    // Compares with the box instead of a fixed value, so the check holds whichever state the title
    // started in.
    EXPECT_EQ(Legend()->Title()->Visible(), page->CBTitleVisible->Checked());
}

TEST_F(LegendPageTest, AnotherShowRereadsTheLegendIntoTheSameSymbolEditor) {
    TFormPlotLegend* page = Open();
    TSymbolEditor* symbols = page->SymbolEditor();
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->Parent(), page->TabSymbol);
    // Both changes bypass the open page, so the controls can learn of them only from the second
    // showing.
    Legend()->SetInverted(true);
    Legend()->Symbol()->SetWidth(45);
    ShowAgain(page);
    EXPECT_TRUE(page->CBInverted->Checked());
    // Showing the page again must refill the symbol editor it already has, not build another one
    // on the tab.
    EXPECT_EQ(page->SymbolEditor(), symbols);
    EXPECT_EQ(symbols->SEColWi->Text(), "45");
}

TEST_F(LegendPageTest, PicturesOfItsTabs) {
    UI_HEADLESS_ONLY(Driver);
    // Gives the legend an entry and a title, so the pictures have something to show.
    AddSeries("Sensor A");
    Legend()->Title()->SetCaption("Channels");
    TFormPlotLegend* page = Open();
    TPageControl* pages = page->PageControl1;
    // Every tab, the shape editor's included, can be seen and clicked.
    EXPECT_LE(pages->TabRect(pages->PageCount() - 1).Right, pages->ClientWidth());
    // The last tab comes from the shape editor, yet it can be activated like the others because it
    // sits in the page's own page control.
    const std::pair<TTabSheet*, const char*> shots[] = {
        {page->TabSheet1, "legend-style"},
        {page->TabSheet3, "legend-position"},
        {page->TabSymbol, "legend-symbols"},
        {page->TabTitle, "legend-title"},
        {page->LegendShapeEditor()->TabFormat, "legend-format"}};
    for (const auto& [tab, name] : shots) {
        ShowTab(page, tab);
        Picture(name);
    }
}

// ---- The symbol editor ----

class SymbolEditorTest : public LegendPageTest {
protected:
    TLegendSymbol* Symbol() { return Legend()->Symbol(); }

    // Hides the inherited Open: the symbol editor is embedded by itself, without the legend page
    // around it, and receives the symbol as the object to edit.
    TSymbolEditor* Open() {
        auto* editor = NewForm<TSymbolEditor>(Host.Form);
        EmbedForm(editor, Host.Sheet, Symbol());
        Driver.Pump();
        return editor;
    }
};

TEST_F(SymbolEditorTest, ShowsTheSymbolAndEditsIt) {
    Symbol()->SetWidth(30);
    Symbol()->SetWidthUnits(lcsPixels);
    Symbol()->SetPosition(spRight);
    // The symbol's own pen can be edited only when the default pen is off, so this is what makes
    // the pen button enabled below.
    Symbol()->SetDefaultPen(false);
    TSymbolEditor* editor = Open();
    EXPECT_EQ(editor->SEColWi->Text(), "30");
    EXPECT_EQ(editor->CBColWUnits->ItemIndex(), 1);
    EXPECT_EQ(editor->CBSymbolPos->ItemIndex(), 1);
    EXPECT_FALSE(editor->CBSymPen->Checked());
    EXPECT_TRUE(editor->BSymPen->Enabled());
    EXPECT_EQ(editor->BSymPen->Pen(), Symbol()->Pen());
    EXPECT_EQ(editor->BSymGradient->AttachedGradient(), Symbol()->Gradient());
    EXPECT_TRUE(editor->BSymGradient->NoEndColor());

    Leave(editor->SEColWi, "55");
    EXPECT_EQ(Symbol()->Width(), 55);
    // Row 0 is percent and row 1 pixels, so this moves the units away from the value loaded above.
    Choose(editor->CBColWUnits, 0);
    EXPECT_EQ(Symbol()->WidthUnits(), lcsPercent);
    Choose(editor->CBSymbolPos, 0);
    EXPECT_EQ(Symbol()->Position(), spLeft);
    Driver.Click(editor->CBContinuous);
    EXPECT_TRUE(Symbol()->Continuous());
    Driver.Click(editor->CBVisible);
    EXPECT_FALSE(Symbol()->Visible());
    Driver.Click(editor->CBSymPen);
    EXPECT_TRUE(Symbol()->DefaultPen());
    EXPECT_FALSE(editor->BSymPen->Enabled());

    // The shadow button edits the symbol's shadow.
    Driver.AnswerNextModal([this](TCustomForm& form) {
        // Runs while the shadow dialog is open, so it is queued before the click. Setting a modal
        // result is what closes the dialog.
        auto& shadow = dynamic_cast<TPlotShadowEditor&>(form);
        EXPECT_EQ(shadow.Shadow(), Symbol()->Shadow());
        form.SetModalResult(mrOk);
    });
    Driver.Click(editor->Button1);
    // Shows that the dialog really opened; otherwise the check of its shadow would have been
    // skipped unnoticed.
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
}

TEST_F(SymbolEditorTest, SquaredSymbolsHaveNoWidth) {
    TSymbolEditor* editor = Open();
    EXPECT_TRUE(editor->SEColWi->Enabled());
    Driver.Click(editor->CBSquared);
    EXPECT_TRUE(Symbol()->Squared());
    EXPECT_FALSE(editor->SEColWi->Enabled());
    EXPECT_FALSE(editor->UDColWi->Enabled());
    // The second click checks the way back: the width box and its up-down must be enabled again,
    // not stay disabled after the first change.
    Driver.Click(editor->CBSquared);
    EXPECT_FALSE(Symbol()->Squared());
    EXPECT_TRUE(editor->SEColWi->Enabled());
    EXPECT_TRUE(editor->UDColWi->Enabled());
}

TEST_F(SymbolEditorTest, LoadingWritesNothingBack) {
    Symbol()->SetWidth(400); // beyond the up-down's 100
    // Squared as well, so that loading has to disable the width box while leaving the width of 400
    // in the symbol untouched.
    Symbol()->SetSquared(true);
    TSymbolEditor* editor = Open();
    EXPECT_EQ(Symbol()->Width(), 400);
    EXPECT_FALSE(editor->SEColWi->Enabled());
    Picture("symbol-editor");
}

} // namespace
