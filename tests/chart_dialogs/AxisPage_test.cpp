/*
 * Drives an axis page of a chart editor, and the dialogs it opens, with simulated mouse and
 * keyboard input, then checks that the axis and the controls agree. One fixture embeds the page in
 * a host form beside a chart with known data; a smaller one runs the increment dialog alone and
 * hands back its modal result. A modal dialog is answered by a callback queued before the action
 * that opens it, because that action returns after the dialog has closed. Many tests loop over a
 * table of inputs on one page, so they reset the axis first and set the locale for the pass.
 * Expected numbers often come from the fixture's data, whose values run from 10 to 26.
 */
#include "chart_dialogs/PlotEdiAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotProcs.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotAxMaxMin.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotEdiFont.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/FormatEditorAnswer.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// The axis page embedded in a tab as the chart editor embeds it, on a chart with one line series.
class AxisPageTest : public ::testing::Test {
protected:
    // Declared before Host, so it is destroyed after it: members go in reverse order, and the
    // driver is still there while the form is torn down.
    TTestDriver Driver;
    std::unique_ptr<TPageHost> Host;
    // These three are plain pointers to objects created with Host->Form passed as their owner, and
    // no test deletes them. Page stays null until OpenPage has run, so the helpers that use it
    // must come after that call.
    TChart* Chart = nullptr;
    TLineSeries* Series = nullptr;
    TFormPlotAxis* Page = nullptr;

    // Runs before each test of the fixture. The classes are registered first, ahead of any form.
    // The chart stays invisible on the host form; tests that need its picture render it to a
    // bitmap instead.
    void SetUp() override {
        RegisterStandardClasses();
        Host = std::make_unique<TPageHost>("Axis", 420, 290);
        Chart = new TChart(Host->Form);
        Chart->SetName("Chart1");
        Chart->SetVisible(false);
        Chart->SetParent(Host->Form);
        Series = new TLineSeries(Host->Form);
        // Gives the points (0, 10), (1, 11), (2, 14), (3, 19) and (4, 26). The left axis therefore
        // has an automatic range of 10 to 26, which later tests expect as literal numbers;
        // changing this formula breaks them.
        for (int i = 0; i < 5; ++i)
            Series->AddXY(i, 10 + i * i);
        Series->SetParentChart(Chart);
        // The chart is not drawn here, so the automatic limits are worked out explicitly. Without
        // this the page could open on limits that do not yet reflect the points.
        Chart->LeftAxis()->UpdateRange();
        Chart->BottomAxis()->UpdateRange();
    }

    // Call it once the axis is in the state the page should open on. A test that changes the axis
    // afterwards brings the page up to date by choosing a row or a tab again.
    void OpenPage(TChartAxis* Axis) {
        Page = TFormPlotAxis::Create(Host->Form, Axis);
        EmbedFormInSheet(Page, Host->Sheet);
        Page->SetAlign(alClient);
        Driver.Pump();
    }

    // Clicks the middle of the tab as a user would, so the page's own tab change handling runs.
    // The ASSERT in this helper returns from the helper alone: the calling test is marked as
    // failed but goes on with its next statement.
    void ShowTab(TTabSheet* Tab) {
        Driver.Click(Page->PageAxis, Page->PageAxis->TabRect(Tab->TabIndex()).CenterPoint());
        Driver.Pump();
        ASSERT_EQ(Page->PageAxis->ActivePage(), Tab);
    }

    // Sets the row and then calls the page's click handler directly, so the controls are loaded
    // again from the axis even when the row is already the current one. Table tests rely on this
    // to wipe a refused text left by the previous case.
    void ClickRow(int Row) {
        Page->LBAxes->SetItemIndex(Row);
        Page->LBAxesClick(Page->LBAxes);
        Driver.Pump();
    }

    // Copies the combo's rows in order, so that a comparison with an expected vector catches a
    // missing, extra or misplaced entry at once.
    std::vector<std::string> FormatEntries() const {
        std::vector<std::string> entries;
        for (int i = 0; i < Page->CBFormat->Items()->Count(); ++i)
            entries.push_back(Page->CBFormat->Items()->Strings(i));
        return entries;
    }
};

TEST_F(AxisPageTest, FormatListFollowsTheAxisKindAndRange) {
    // Taken by reference: the date and time presets below are compared with the settings in force,
    // so the expectations hold in whichever locale the tests run.
    const TFormatSettings& locale = FormatSettings();
    const std::vector<std::string> numberPresets = {
        "#,##0.###",       "0",         "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)", "00e-0",
        "#.0 \"x10\" E+0", "#.# x10E-#"};
    // Span is the width of an axis range starting at 40000. Entries is the complete expected list
    // in order, Caption the label beside the combo and Shown the combo's text, which differs from
    // AxisFormat when the axis has no format of its own.
    struct Case {
        const char* Name;
        bool DateTime;
        double Span;
        const char* AxisFormat;
        std::vector<std::string> Entries;
        const char* Caption;
        std::string Shown;
    };
    // A format that is not among the presets is expected as one more row at the end: nine presets
    // plus "0.000" make ten.
    std::vector<std::string> withOwn = numberPresets;
    withOwn.push_back("0.000");
    // The kind of axis picks numbers or dates, and for dates the span picks the list. A span of
    // 0.5 day offers time formats, while a span of 2 days offers dates, weekday names and months.
    // With no format on the axis, the numeric case shows the first preset and the date cases show
    // what ChooseDateTimeFormat gives for the same span.
    const std::vector<Case> cases = {
        {"numbers, no format", false, 10, "", numberPresets, "Values For&mat:", "#,##0.###"},
        {"numbers, own format", false, 10, "0.000", withOwn, "Values For&mat:", "0.000"},
        {"half a day",
         true,
         0.5,
         "",
         {locale.ShortTimeFormat, locale.LongTimeFormat, "hh:nn", "hh:nn:ss", "hh:nn:ss.zzz"},
         "DateTime For&mat:",
         ChooseDateTimeFormat(0.5)},
        {"two days",
         true,
         2,
         "",
         {locale.ShortDateFormat, locale.LongDateFormat, "yyyy-mm-dd", "mm-dd-yyyy", "dd-mm-yyyy", "ddd",
          "dddd", "mmm", "mmmm"},
         "DateTime For&mat:",
         ChooseDateTimeFormat(2)},
    };
    TChartAxis* axis = Chart->BottomAxis();
    OpenPage(axis);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Series->XValues()->SetDateTime(c.DateTime);
        axis->SetAxisRange(40000, 40000 + c.Span);
        axis->SetAxisValuesFormat(c.AxisFormat);
        // Leaves the labels tab and comes back. From the second case on the page already stands on
        // the labels, and a click on the current tab would be no change, so the list would still
        // be that of the previous case.
        ShowTab(Page->TabScales);
        ShowTab(Page->TabLabels);
        EXPECT_EQ(FormatEntries(), c.Entries);
        EXPECT_EQ(Page->LabelAxisFormat->Caption(), c.Caption);
        EXPECT_EQ(Page->CBFormat->Text(), c.Shown);
        // Filling the list writes nothing back to the axis.
        EXPECT_EQ(axis->AxisValuesFormat(), c.AxisFormat);
        EXPECT_EQ(axis->DateTimeFormat(), "");
    }
}

// The combo shows a number format with the locale's separators; the format editor opened beside it works
// on the format the axis draws with. OK on the editor as it opened leaves the labels alone, and what is set
// in it shows on the axis with the locale's separators.
TEST_F(AxisPageTest, FormatEditorKeepsTheAxisFormatInEveryLocale) {
    // Everything below dereferences this optional, so the test has to end in the branch that
    // follows when the German settings cannot be had.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const std::vector<std::string> whole = {"0", "1", "2", "3", "4", "5"};
    // Shown is the combo's text with the locale's separators, Format what the axis stores, with
    // the comma for groups and the point for decimals in every case. Under German settings
    // "#.##0,00" on screen stands for "#,##0.00" on the axis. Name also becomes part of the
    // picture file names.
    struct Case {
        const char* Name;
        const TFormatSettings* Settings;
        bool TwoFixedDecimals;
        const char* Shown;
        const char* Format;
        std::vector<std::string> Labels;
    };
    // The unchanged cases start from an empty axis format and still expect "#,##0.###" afterwards:
    // OK writes the default out in full, yet the labels stay 0 to 5. With two fixed decimals the
    // value 1 reads "1.00" in the neutral settings and "1,00" in the German ones.
    const std::vector<Case> cases = {
        {"c-unchanged", &neutral, false, "#,##0.###", "#,##0.###", whole},
        {"c-two-fixed-decimals",
         &neutral,
         true,
         "#,##0.00",
         "#,##0.00",
         {"0.00", "1.00", "2.00", "3.00", "4.00", "5.00"}},
        {"de-unchanged", &*german, false, "#.##0,###", "#,##0.###", whole},
        {"de-two-fixed-decimals",
         &*german,
         true,
         "#.##0,00",
         "#,##0.00",
         {"0,00", "1,00", "2,00", "3,00", "4,00", "5,00"}},
    };
    // Values inside the fixed range below, so that the pictures show the line beside its labels.
    Series->Clear();
    for (int i = 0; i < 5; ++i)
        Series->AddXY(i, 0.5 + i);
    TChartAxis* axis = Chart->LeftAxis();
    Chart->SetBounds(0, 0, 300, 220);
    OpenPage(axis);
    const std::string dir = TestOutputDir("chart-dialogs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Lasts for one pass of the loop and puts the former settings back at its end. It stands
        // before the tab changes because the combo has to be filled under the locale being tested.
        TScopedFormatSettings locale(*c.Settings);
        // The previous case left its format on the axis, so each pass begins again without one.
        // The range of 0 to 5 in steps of 1 matches the six labels expected in the table.
        axis->SetAxisValuesFormat("");
        axis->SetAxisRange(0, 5);
        axis->SetIncrement(1);
        ShowTab(Page->TabScales);
        ShowTab(Page->TabLabels);
        Driver.Click(Page->PageLabels,
                     Page->PageLabels->TabRect(Page->TabLabFormat->TabIndex()).CenterPoint());
        Driver.Pump();
        ASSERT_EQ(Page->PageLabels->ActivePage(), Page->TabLabFormat);
        // Queues the answer before Button1 is clicked. The click opens the format editor modally
        // and comes back when the editor has closed, so an answer prepared later would come too
        // late.
        AnswerFormatEditorWithOk(Driver, c.TwoFixedDecimals);
        Driver.Click(Page->Button1);
        // A count of zero shows that the editor really opened and took its answer. Without this
        // check a button that did nothing could pass the unchanged cases on the strength of the
        // combo's text alone.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(Page->CBFormat->Text(), c.Shown);
        EXPECT_EQ(axis->AxisValuesFormat(), c.Format);
        std::vector<std::string> labels;
        // Asks the axis for the text of each value directly, inside the scoped locale, so the
        // check does not depend on which labels a drawing would have room for.
        for (int value = 0; value <= 5; ++value)
            labels.push_back(axis->LabelText(value));
        EXPECT_EQ(labels, c.Labels);
        TTestDriver::SavePng(*Driver.Render(Host->Form), dir + "/axis-format-" + c.Name + "-page.png");
        TTestDriver::SavePng(Chart->RenderToBitmap(clWhite, TRect(0, 0, 300, 220))->Surface(),
                             dir + "/axis-format-" + c.Name + "-chart.png");
    }
}

TEST(AxisIncrementText, ShowsStepsDaysTimesAndExactNumbers) {
    // DateTime and Exact are the first two arguments of the function under test. Exact lets an
    // increment equal to a standard step be shown by its name instead of as days and time.
    struct Case {
        bool DateTime;
        bool Exact;
        const char* Format;
        double Increment;
        std::string Text;
    };
    // A date increment of 0 is shown as one second, 1.0 / 86400 of a day. 1.5 splits into "1 " and
    // the time for half a day, while a whole 1 has no time part. With Exact, 1 becomes "One Day",
    // but 0.3 matches no named step and falls back to its time. For numbers the axis format does
    // not round the step: 0.25 under "0.0" still reads "0.25".
    const std::vector<Case> cases = {
        {true, false, "", 0, TimeToStr(1.0 / 86400)},
        {true, true, "", 0, TimeToStr(1.0 / 86400)},
        {true, false, "", 1.5, "1 " + TimeToStr(0.5)},
        {true, false, "", 1, "1"},
        {true, true, "", 1, "One Day"},
        {true, false, "", 1.0 / 24, TimeToStr(1.0 / 24)},
        {true, true, "", 1.0 / 24, "One Hour"},
        {true, true, "", 365, "One Year"},
        {true, true, "", 0.3, TimeToStr(0.3)},
        {false, false, "0", 0.5, "0.5"},
        {false, false, "0", 2, "2"},
        {false, false, "0.0", 2.5, "2.5"},
        {false, false, "0.0", 0.25, "0.25"},
        {false, false, "", 0.25, "0.25"},
    };
    for (const Case& c : cases) {
        // The cases have no names, so a failure is traced by the four inputs themselves.
        SCOPED_TRACE(testing::Message()
                     << c.DateTime << " " << c.Exact << " " << c.Format << " " << c.Increment);
        EXPECT_EQ(FormatIncrementText(c.DateTime, c.Exact, c.Format, c.Increment), c.Text);
    }
}

// The increment dialog as the axis page opens it, answered by typing into its custom edit.
class AxisIncrementDialogTest : public ::testing::Test {
protected:
    TTestDriver Driver;

    void SetUp() override { RegisterStandardClasses(); }

    // The modal result; Increment and the error message shown, if any.
    int Run(bool DateTime, double Increment, bool Exact, const std::function<void(TAxisIncrement&)>& Answer,
            double& Result, std::string* Error = nullptr) {
        // Created without an owner, so this method has to free it, once the result has been read.
        auto* dialog = NewForm<TAxisIncrement>(nullptr);
        // The fields are filled before ShowModal because the dialog presents them when it opens.
        // StepIndex is worked out from the increment so that the two agree: 1.0 / 24 leads to the
        // step shown as "One Hour".
        dialog->IsDateTime = DateTime;
        dialog->Increment = Increment;
        dialog->ExactDateTime = Exact;
        dialog->StepIndex = DateTimeStepIndex(Increment);
        // Runs while the dialog is open. If Answer leaves it without a modal result, because OK
        // was refused or not clicked, it is closed here; otherwise ShowModal would not return. The
        // tests see such a close as mrCancel.
        Driver.AnswerNextModal([&](TCustomForm&) {
            Answer(*dialog);
            if (dialog->ModalResult() == mrNone)
                dialog->Close();
        });
        // Answers are used up in the order they are queued: the first belongs to the dialog, this
        // second one to the message box that opens on top of it when OK is refused. Pass Error
        // just when a refusal is expected, or the second answer stays in the queue.
        if (Error)
            Driver.AnswerNextModal([&](TCustomForm& box) {
                *Error = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                Driver.ClickButton(&box, "OK");
            });
        const int result = dialog->ShowModal();
        // Read before Free, since the dialog is gone afterwards. It is handed back after a cancel
        // too, which lets a test check that a refused text changed nothing.
        Result = dialog->Increment;
        dialog->Free();
        return result;
    }
    void TypeAndConfirm(TAxisIncrement& Dialog, const std::string& Text) {
        TypeInto(Driver, Dialog.ECustom, Text);
        // An empty string has no characters to replace the old text with, so the field is emptied
        // with the Delete key.
        if (Text.empty())
            Driver.PressKey(VK_DELETE);
        Driver.Click(Dialog.BOk);
        Driver.Pump();
    }
};

// Each run opens on one hour, not exact, a value none of the cases expects, so a matching result
// must have come from the typed text.
TEST_F(AxisIncrementDialogTest, ReadsDaysAndTimesOrPlainNumbers) {
    struct Case {
        bool DateTime;
        std::string Text;
        double Increment;
    };
    // A date-time field takes days, a time, or days and a time separated by a space: "2 " followed
    // by the time for 0.25 gives 2.25. A bare "0.5" is read as half a day. The -1 passes because
    // the dialog by itself just reads the number; when the axis page opens it, the axis refuses a
    // negative increment.
    const std::vector<Case> cases = {
        {true, "2 " + TimeToStr(0.25), 2.25},
        {true, "3", 3},
        {true, TimeToStr(0.25), 0.25},
        {true, "0.5", 0.5},
        {false, "2.5", 2.5},
        {false, "-1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        double increment = 0;
        EXPECT_EQ(Run(
                      c.DateTime, 1.0 / 24, false, [&](TAxisIncrement& d) { TypeAndConfirm(d, c.Text); },
                      increment),
                  mrOk);
        // Compared with a tolerance of a few units in the last place, since a value that went
        // through a time text need not come back bit for bit.
        EXPECT_DOUBLE_EQ(increment, c.Increment);
    }
}

TEST_F(AxisIncrementDialogTest, UnreadableTextKeepsTheDialogOpenWithTheReason) {
    // Text that is no number gets the same reason for both kinds of axis. An empty field gets a
    // reason naming what can be entered, which for dates is days, a time or both.
    const struct {
        bool DateTime;
        std::string Typed;
        std::string Reason;
    } cases[] = {
        {false, "abc", "'abc' is not a valid floating point value"},
        {true, "abc", "'abc' is not a valid floating point value"},
        {false, "", "The field is empty: enter a number"},
        {true, "", "The field is empty: enter days, a time or both"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.DateTime) + " '" + c.Typed + "'");
        double increment = 0;
        std::string error;
        // The refused OK leaves the dialog without a modal result, so Run closes it and mrCancel
        // comes back. That result together with the unchanged increment of 2 shows that the text
        // had no effect.
        EXPECT_EQ(Run(
                      c.DateTime, 2, false, [&](TAxisIncrement& d) { TypeAndConfirm(d, c.Typed); }, increment,
                      &error),
                  mrCancel);
        EXPECT_EQ(error, "Increment: Incorrect value. Reason: " + c.Reason);
        EXPECT_EQ(increment, 2);
    }
}

// OK clicked with the mouse takes the focus; a refusal gives it back to the field, its text selected for
// the correction, in both the increment dialog and the minimum and maximum dialog.
TEST_F(AxisPageTest, ARefusalOnOKTakesTheUserBackIntoTheField) {
    TChartAxis* axis = Chart->LeftAxis();
    OpenPage(axis);
    // One body covers both dialogs; the flag picks the button on the page, the form type, the edit
    // and the OK button. For a numeric limit the dialog's one visible field is EMaximum, even when
    // the minimum is being edited.
    for (const bool increment : {false, true}) {
        SCOPED_TRACE(increment ? "increment" : "minimum");
        axis->SetAutomatic(false);
        std::string message;
        bool back = false;
        std::string selected;
        Driver.AnswerNextModal([&](TCustomForm& form) {
            TEdit* edit = increment ? dynamic_cast<TAxisIncrement&>(form).ECustom
                                    : dynamic_cast<TAxisMaxMin&>(form).EMaximum;
            TButton* ok = increment ? dynamic_cast<TAxisIncrement&>(form).BOk
                                    : dynamic_cast<TAxisMaxMin&>(form).BitBtn1;
            TypeInto(Driver, edit, "abc");
            // Queued from within the running answer, right before OK is clicked, because the
            // message box opens inside that click. Return then closes the box and control goes
            // back to the dialog.
            Driver.AnswerNextModal([&](TCustomForm& box) {
                message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                Driver.PressKey(VK_RETURN);
            });
            Driver.Click(ok);
            Driver.Pump();
            // Focus and selection are read while the dialog is still open. After Close the focus
            // would be somewhere else and the check would say nothing about the refusal.
            back = TTestDriver::FocusedControl() == edit;
            selected = edit->SelText();
            form.Close();
        });
        Driver.Click(increment ? Page->BIncre : Page->BAxisMin);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        // Looks for the reason as a part of the message, because the text before it names the
        // field and so differs between the two dialogs.
        EXPECT_NE(message.find("'abc' is not a valid floating point value"), std::string::npos) << message;
        EXPECT_TRUE(back) << "the focus is back in the refused field";
        EXPECT_EQ(selected, "abc");
    }
}

// Three runs of the dialog: an exact step replaced by another, the switch from exact to custom,
// and a plain number. The last two do not press OK, so they end as mrCancel and look just at the
// state of the controls.
TEST_F(AxisIncrementDialogTest, StandardStepsAndTheExactSwitch) {
    double increment = 0;
    // An exact hourly axis opens on its step; another step is taken as it stands.
    EXPECT_EQ(Run(
                  true, 1.0 / 24, true,
                  [&](TAxisIncrement& d) {
                      // Radio item 0 stands for the standard steps and item 1 for the custom
                      // value, which is why the custom edit is disabled here and enabled in the
                      // next run.
                      EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
                      EXPECT_EQ(d.CBSteps->Text(), "One Hour");
                      EXPECT_FALSE(d.ECustom->Enabled());
                      EXPECT_TRUE(d.CBExact->Checked());
                      // dtOneDay serves as the row number, so the list must keep the order of the
                      // step constants. The change handler is called by hand right after the row
                      // is set, so that the dialog takes the new step over.
                      d.CBSteps->SetItemIndex(dtOneDay);
                      d.CBStepsChange(d.CBSteps);
                      Driver.Click(d.BOk);
                  },
                  increment),
              mrOk);
    EXPECT_DOUBLE_EQ(increment, 1);

    // Unchecking "Exact" turns to the custom value, shown as days and time.
    bool exact = true;
    EXPECT_EQ(Run(
                  true, 2, true,
                  [&](TAxisIncrement& d) {
                      EXPECT_EQ(d.CBSteps->Text(), "Two Days");
                      Driver.Click(d.CBExact);
                      EXPECT_EQ(d.RadioGroup1->ItemIndex(), 1);
                      EXPECT_TRUE(d.ECustom->Enabled());
                      EXPECT_EQ(d.ECustom->Text(), "2");
                      // Copied out while the dialog exists, since Run frees it before returning.
                      // The variable starts as true, so a false afterwards proves that this
                      // callback ran and that the click cleared the flag.
                      exact = d.ExactDateTime;
                  },
                  increment),
              mrCancel);
    EXPECT_FALSE(exact);

    // A numeric axis shows the number alone, without steps.
    EXPECT_EQ(Run(
                  false, 0.25, false,
                  [&](TAxisIncrement& d) {
                      EXPECT_FALSE(d.RadioGroup1->Visible());
                      EXPECT_FALSE(d.CBSteps->Visible());
                      EXPECT_FALSE(d.CBExact->Visible());
                      EXPECT_EQ(d.ECustom->Text(), "0.25");
                      // With the steps and the switch hidden, the lone field is expected level
                      // with the OK button.
                      EXPECT_EQ(d.ECustom->Top(), d.BOk->Top());
                  },
                  increment),
              mrCancel);
}

// The base the field shows is the axis' once the edit is left: "25" must not give the base of 2 it
// passes through, nor "12abc" 12. Text that is no base is refused with the reason and stays.
TEST_F(AxisPageTest, LogarithmicBaseTakesOnlyValidBases) {
    // The table below needs a locale with a decimal comma beside the neutral one, to show that the
    // same text can be a number in one and refused in the other.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    OpenPage(Chart->LeftAxis());
    // Switches the scale on through the page. The base field is enabled by this, and the typing
    // below needs it enabled.
    Driver.Click(Page->CBLogarithmic);
    ASSERT_TRUE(Chart->LeftAxis()->Logarithmic());
    ASSERT_TRUE(Page->ELogBase->Enabled());
    const std::string noBase = "a logarithmic base is above 0 and other than 1";
    // 400 nines lie far above the largest double, about 1.8e308, so the text looks like a number
    // yet is expected to be refused as invalid.
    const std::string digits400(400, '9');
    using TBase = std::optional<double>; // none: refused
    // An empty optional means the text is refused under that locale. "1.000,5" is 1000.5 with a
    // decimal comma and no number with a decimal point; "50,00" is 50 in German but badly grouped
    // under C. Reason is filled where the text is a readable number that cannot be a base, such as
    // 1 or -3; otherwise the loop derives it from the text.
    const struct {
        std::string Typed;
        TBase WithPoint; // under C
        TBase WithComma; // under de_DE
        std::string Reason = "";
    } cases[] = {
        {"25", 25, 25},          {"1000.5", 1000.5, {}}, {"1000,5", {}, 1000.5}, {"1,000.5", 1000.5, {}},
        {"1.000,5", {}, 1000.5}, {"50,00", {}, 50},      {"", {}, {}},           {"0", {}, {}, noBase},
        {"-0", {}, {}, noBase},  {".", {}, {}},          {",", {}, {}},          {"12abc", {}, {}},
        {"1", {}, {}, noBase},   {"-3", {}, {}, noBase}, {digits400, {}, {}},
    };
    TChartAxis* axis = Chart->LeftAxis();
    for (const auto& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // 16 is none of the bases the table accepts, so a base that was taken and one that was
            // refused cannot be confused. Choosing row 0 again then loads the field from the axis
            // and drops the text of the previous pass.
            axis->SetLogarithmicBase(16);
            ClickRow(0);
            const TBase base = fs == &neutral ? c.WithPoint : c.WithComma;
            // The fourth argument says whether a message box is expected, and the callback runs
            // while the text is in the edit but the edit has not been left. The call returns the
            // message, which is empty when the text was taken.
            const std::string message = TypeAndLeave(Driver, Page->ELogBase, c.Typed, !base, [&] {
                EXPECT_EQ(axis->LogarithmicBase(), 16) << "nothing counts while the edit is typed in";
            });
            EXPECT_EQ(axis->LogarithmicBase(), base ? *base : 16);
            // The field keeps the text as typed whether it was taken or refused: "1,000.5" is not
            // rewritten as "1000.5".
            EXPECT_EQ(Page->ELogBase->Text(), c.Typed);
            // The order of the conditions matters: no reason for an accepted base, then the reason
            // given in the table, then the one for an empty field, and last the one for unreadable
            // text.
            const std::string reason = base                ? ""
                                       : !c.Reason.empty() ? c.Reason
                                       : c.Typed.empty()
                                           ? "The field is empty: enter a number"
                                           : "'" + c.Typed + "' is not a valid floating point value";
            EXPECT_EQ(message, base ? "" : "Log Base: Incorrect value. Reason: " + reason);
            EXPECT_FALSE(Page->LogE->Checked());
        }
    }

    // These sixteen digits convert to exactly the double std::numbers::e, so the base can be
    // compared with EXPECT_EQ. They are typed with a point, after the scoped locales of the loop
    // have ended.
    TypeAndLeave(Driver, Page->ELogBase, "2.718281828459045", false, [] {});
    EXPECT_EQ(axis->LogarithmicBase(), std::numbers::e);
    EXPECT_TRUE(Page->LogE->Checked());
    // While the base is e the box is checked and disabled, so a click cannot clear it. Typing
    // another base, 10 below, clears it and makes it clickable again.
    EXPECT_FALSE(Page->LogE->Enabled());

    TypeAndLeave(Driver, Page->ELogBase, "10", false, [] {});
    EXPECT_FALSE(Page->LogE->Checked());
    Driver.Click(Page->LogE);
    EXPECT_EQ(axis->LogarithmicBase(), std::numbers::e);
    EXPECT_FALSE(Page->LogE->Enabled());
}

TEST_F(AxisPageTest, RefusedLogarithmicScaleIsRolledBack) {
    // Adds a negative value so that the automatic minimum falls below zero, where a logarithmic
    // scale is refused. The range is updated before the page opens for the new point to count.
    Series->Add(-5);
    Chart->LeftAxis()->UpdateRange();
    OpenPage(Chart->LeftAxis());
    std::string reported;
    // The click handler's exception ends up in the application's handler instead of in this test,
    // so it is caught there. The lambda refers to a local string, hence the handler is taken away
    // again right after the click, before that string goes out of scope.
    Application->OnException = [&](TObject*, const std::exception& e) { reported = e.what(); };
    Driver.Click(Page->CBLogarithmic);
    Application->OnException = nullptr;
    EXPECT_EQ(reported, "Logarithmic Axis Min and Max values should be >= 0");
    // The message alone is not enough: axis, check box and base field all have to be back at the
    // linear scale, or the page would show a setting the axis does not have.
    EXPECT_FALSE(Chart->LeftAxis()->Logarithmic());
    EXPECT_FALSE(Page->CBLogarithmic->Checked());
    EXPECT_FALSE(Page->ELogBase->Enabled());
}

// Follows one accepted change of the minimum and one cancelled change of the maximum, and checks
// that the automatic flags follow the limit that was really set.
TEST_F(AxisPageTest, MinimumSetThroughItsDialogUnchecksAuto) {
    TChartAxis* axis = Chart->LeftAxis();
    OpenPage(axis);
    ASSERT_TRUE(Page->CBAutoMin->Checked());
    Driver.AnswerNextModal([&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TAxisMaxMin&>(form);
        EXPECT_EQ(dialog.Caption(), "Minimum " + Chart->GetAxisTitle(axis));
        EXPECT_EQ(dialog.Label1->Caption(), "Value:");
        // For a number the dialog uses a single field, EMaximum, for either limit and hides
        // EMinimum. It opens on 10, the smallest value of the series.
        EXPECT_FALSE(dialog.EMinimum->Visible());
        EXPECT_EQ(dialog.EMaximum->Text(), "10");
        TypeInto(Driver, dialog.EMaximum, "-5");
        Driver.Click(dialog.BitBtn1);
    });
    Driver.Click(Page->BAxisMin);
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(axis->Minimum(), -5);
    EXPECT_FALSE(axis->AutomaticMinimum());
    // Fixing the minimum leaves the maximum automatic. The overall Automatic box is unchecked all
    // the same, as it needs both limits to be automatic.
    EXPECT_TRUE(axis->AutomaticMaximum());
    EXPECT_FALSE(Page->CBAutoMin->Checked());
    EXPECT_FALSE(Page->CBAutomatic->Checked());
    EXPECT_EQ(Page->LAxisMin->Caption(), "-5");

    // Cancel leaves the axis alone. The Maximum button lies where the Minimum one does, on the other
    // sheet: a user shows that sheet first.
    TPageControl* limits = Page->TabSheet2->PageControl();
    Driver.Click(limits, limits->TabRect(Page->TabSheet2->TabIndex()).CenterPoint());
    Driver.Pump();
    Driver.AnswerNextModal([&](TCustomForm& form) {
        EXPECT_EQ(form.Caption(), "Maximum " + Chart->GetAxisTitle(axis));
        TypeInto(Driver, dynamic_cast<TAxisMaxMin&>(form).EMaximum, "100");
        form.Close();
    });
    Driver.Click(Page->BAxisMax);
    // Still 26, the largest value of the series, although 100 had been typed: closing the form
    // without OK discards the text.
    EXPECT_EQ(axis->Maximum(), 26);
    EXPECT_TRUE(Page->CBAutoMax->Checked());
}

// A minimum typed with the other locale's decimal separator is no number: OK answers with the reason and
// the axis keeps its minimum. Grouped by threes it is the number it shows.
TEST_F(AxisPageTest, MinimumThatIsNoNumberIsRefusedWithTheReason) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const TFormatSettings saved = FormatSettings();
    // The loop assigns the global settings directly, so they are put back when the test is left by
    // whatever path. Otherwise later tests would run with the last locale of the table.
    ScopeGuard restore([&] { FormatSettings() = saved; });
    TChartAxis* axis = Chart->LeftAxis();
    OpenPage(axis);
    // No value in Minimum means a refusal. "-1,00.5" has a group of two digits and is refused
    // under C, while "-1,000.5" is read as -1000.5. "-1000.5" is refused in German, where the
    // point separates groups and the digits do not fall into threes.
    const struct {
        const TFormatSettings* Locale;
        const char* Typed;
        std::optional<double> Minimum;
    } cases[] = {
        {&neutral, "-1000,5", std::nullopt}, {&neutral, "-1,00.5", std::nullopt},
        {&neutral, "-1,000.5", -1000.5},     {&*german, "-1000.5", std::nullopt},
        {&*german, "-2.000,5", -2000.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " with decimal '" + c.Locale->DecimalSeparator + "'");
        FormatSettings() = *c.Locale;
        // The axis is not reset between the cases, so a refusal is measured against the current
        // minimum. The fourth case, for instance, has to keep the -1000.5 set by the third.
        const double before = axis->Minimum();
        std::string message;
        bool stayed = false;
        Driver.AnswerNextModal([&](TCustomForm& form) {
            auto& dialog = dynamic_cast<TAxisMaxMin&>(form);
            TypeInto(Driver, dialog.EMaximum, c.Typed);
            // The second answer is queued just for texts that should be refused. For an accepted
            // one no box opens, and the answer would still be pending when it is counted below.
            if (!c.Minimum)
                Driver.AnswerNextModal([&](TCustomForm& box) {
                    message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                    Driver.ClickButton(&box, "OK");
                });
            Driver.Click(dialog.BitBtn1);
            // An accepted OK sets a modal result, so mrNone means the dialog has stayed open. It
            // then has to be closed here for the click on the page to return.
            stayed = dialog.ModalResult() == mrNone;
            if (stayed)
                form.Close();
        });
        Driver.Click(Page->BAxisMin);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(axis->Minimum(), c.Minimum.value_or(before));
        if (!c.Minimum) {
            EXPECT_TRUE(stayed) << "OK closed the dialog";
            EXPECT_EQ(message, std::string("Value: Incorrect value. Reason: '") + c.Typed +
                                   "' is not a valid floating point value");
        }
    }
}

// The minimum and increment dialogs take the number their edit shows, read in the user's locale, or
// answer OK with the reason (the axis' own for a minimum above its maximum or a negative increment),
// keep the text and the dialog, and leave the axis as it was.
TEST_F(AxisPageTest, AxisDialogsTakeTheNumberShownOrRefuseWithTheReason) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const std::string digits400(400, '9');
    using TNumber = std::optional<double>; // none: no number
    // Tells which dialog gets a readable number that the axis itself turns down. 2001 is above the
    // maximum of 2000 but fine as an increment; -1 is a negative increment but fine as a minimum.
    enum TRefusedBy { rbNone, rbMinimum, rbIncrement };
    // Every text goes through both locales and both dialogs, four passes a row. An empty optional
    // means no number can be read under that locale; "1e309" and the 400 nines belong there
    // because they exceed the range of a double.
    const struct {
        std::string Typed;
        TNumber WithPoint; // under C
        TNumber WithComma; // under de_DE
        TRefusedBy RefusedBy = rbNone;
    } cases[] = {
        {"1000.5", 1000.5, {}},
        {"1000,5", {}, 1000.5},
        {"1,000.5", 1000.5, {}},
        {"1.000,5", {}, 1000.5},
        {"50,00", {}, 50},
        {"", {}, {}},
        {"0", 0, 0},
        {"-0", 0, 0},
        {".", {}, {}},
        {",", {}, {}},
        {"12abc", {}, {}},
        {"2001", 2001, 2001, rbMinimum}, // above the maximum of 2000
        {"-1", -1, -1, rbIncrement},
        {"1e309", {}, {}},
        {digits400, {}, {}},
    };
    TChartAxis* axis = Chart->LeftAxis();
    OpenPage(axis);
    for (const auto& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            for (bool increment : {false, true}) {
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator +
                             "' into " + (increment ? "the increment" : "the minimum"));
                TScopedFormatSettings locale(*fs);
                const TNumber number = fs == &neutral ? c.WithPoint : c.WithComma;
                // The refusal by the axis depends on the dialog as well as on the text: for "-1"
                // this is true for the increment and false for the minimum.
                const bool axisRefuses = c.RefusedBy == (increment ? rbIncrement : rbMinimum);
                const bool taken = number && !axisRefuses;
                // Puts the axis back to fixed limits of -5 and 2000 and a step of 2, since an
                // accepted pass has changed one of them. None of the table's numbers is -5 or 2,
                // so a refused pass that wrote anyway would show.
                axis->SetAutomatic(false);
                axis->SetMaximum(2000);
                axis->SetMinimum(-5);
                axis->SetIncrement(2);
                std::string message, kept;
                Driver.AnswerNextModal([&](TCustomForm& form) {
                    TEdit* edit = increment ? dynamic_cast<TAxisIncrement&>(form).ECustom
                                            : dynamic_cast<TAxisMaxMin&>(form).EMaximum;
                    // Selecting the whole text first makes the typing replace it; for the empty
                    // case Delete removes the selection.
                    edit->SetFocus();
                    edit->SelectAll();
                    if (c.Typed.empty())
                        Driver.PressKey(VK_DELETE);
                    else
                        Driver.Type(c.Typed);
                    if (!taken)
                        Driver.AnswerNextModal([&](TCustomForm& box) {
                            message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                            Driver.PressKey(VK_RETURN);
                        });
                    // OK is given with the Return key here, not with a click. The focus therefore
                    // stays in the edit when the text is judged, a different path from the tests
                    // that click the button.
                    Driver.PressKey(VK_RETURN);
                    Driver.Pump();
                    // The text and the modal result are read before the form is closed, while the
                    // dialog is in the state the user would find.
                    kept = edit->Text();
                    EXPECT_EQ(form.ModalResult(), taken ? mrOk : mrNone);
                    if (form.ModalResult() == mrNone)
                        form.Close();
                });
                Driver.Click(increment ? Page->BIncre : Page->BAxisMin);
                EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                // The other property is checked too: a taken minimum must leave the increment at
                // 2, and a taken increment must leave the minimum at -5. For "-0" the comparison
                // with 0 holds whatever the sign of the zero.
                EXPECT_EQ(axis->Minimum(), taken && !increment ? *number : -5);
                EXPECT_EQ(axis->Increment(), taken && increment ? *number : 2);
                EXPECT_EQ(axis->Maximum(), 2000);
                EXPECT_EQ(kept, c.Typed);
                // An unreadable text is judged before the axis is asked, so the reasons for empty
                // and malformed text come first and those of the axis apply to readable numbers.
                // An accepted number ends with an empty reason and no message.
                const std::string reason = !number && c.Typed.empty() ? "The field is empty: enter a number"
                                           : !number ? "'" + c.Typed + "' is not a valid floating point value"
                                           : axisRefuses && increment ? "Axis increment must be >= 0"
                                           : axisRefuses ? "Axis Minimum Value must be <= Maximum"
                                                         : "";
                EXPECT_EQ(message, reason.empty() ? ""
                                                  : (increment ? "Increment" : "Value") +
                                                        std::string(": Incorrect value. Reason: ") + reason);
            }
        }
    }
}

// Below one day a date-time limit has no date worth showing: the dialog hides EMaximum and offers
// the time in EMinimum. 0.5 is shown as noon, and typing the time for 0.25 sets the minimum to six
// in the morning.
TEST_F(AxisPageTest, DateTimeMinimumWithinTheFirstDayIsATime) {
    Series->XValues()->SetDateTime(true);
    TChartAxis* axis = Chart->BottomAxis();
    axis->SetAxisRange(0, 4);
    OpenPage(axis);
    // Set after the page was opened, so the dialog has to take its value from the axis at the
    // moment the button is clicked.
    axis->SetMinimum(0.5);
    Driver.AnswerNextModal([&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TAxisMaxMin&>(form);
        EXPECT_FALSE(dialog.EMaximum->Visible());
        EXPECT_EQ(dialog.EMinimum->Text(), TimeToStr(0.5));
        TypeInto(Driver, dialog.EMinimum, TimeToStr(0.25));
        Driver.Click(dialog.BitBtn1);
    });
    Driver.Click(Page->BAxisMin);
    EXPECT_DOUBLE_EQ(axis->Minimum(), 0.25);
    EXPECT_EQ(Page->LAxisMin->Caption(), TimeToStr(0.25));
}

// Adds two custom axes, deletes them one by one and checks that the page lets go of what belonged
// to the deleted axis, its font and grid pen included.
TEST_F(AxisPageTest, CustomAxesAreAddedAndDeleted) {
    OpenPage(Chart->LeftAxis());
    // Rows 0 to 5 are the chart's own axes, which cannot be deleted; custom axes follow from row
    // 6.
    for (int row = 0; row < 6; ++row) {
        ClickRow(row);
        EXPECT_FALSE(Page->BDelete->Enabled()) << row;
    }
    Driver.Click(Page->BAdd);
    Driver.Click(Page->BAdd);
    ASSERT_EQ(Chart->CustomAxes()->Count(), 2);
    EXPECT_EQ(Page->LBAxes->Items()->Count(), 8);
    // Custom axes are numbered from 0, so the second one is "Custom 1" and stands in row 6 + 1 =
    // 7. Adding also selects the new axis.
    EXPECT_EQ(Page->LBAxes->Items()->Strings(7), "Custom 1");
    EXPECT_EQ(Page->LBAxes->ItemIndex(), 7);
    TChartAxis* custom0 = Chart->CustomAxes()->AxisAt(0);
    TChartAxis* custom1 = Chart->CustomAxes()->AxisAt(1);
    EXPECT_EQ(Page->TheAxis, custom1);
    EXPECT_TRUE(Page->BDelete->Enabled());

    // The labels' font editor and the pen buttons edit the custom axis; then back on the scales.
    ShowTab(Page->TabLabels);
    // A precondition for the checks after the deletion: unless the font editor really holds the
    // custom axis' font now, finding another font in it later would prove nothing.
    ASSERT_EQ(Page->LabelsFontEditor->EditedFont(), custom1->LabelsFont());
    ShowTab(Page->TabScales);
    // The addresses are kept as integers, taken while the objects exist. After the deletion the
    // pointers to them would be invalid, and even comparing those is not something the language
    // defines.
    const auto freedFont = reinterpret_cast<std::uintptr_t>(custom1->LabelsFont());
    const auto freedGrid = reinterpret_cast<std::uintptr_t>(custom1->Grid());
    Driver.Click(Page->BDelete);

    EXPECT_EQ(Chart->CustomAxes()->Count(), 1);
    EXPECT_EQ(Page->LBAxes->Items()->Count(), 7);
    // Deleting row 7 moves the selection to row 6, the remaining custom axis, and the page and its
    // pen button have to point at that one.
    EXPECT_EQ(Page->LBAxes->ItemIndex(), 6);
    EXPECT_EQ(Page->TheAxis, custom0);
    EXPECT_EQ(Page->BAxisGrid->Pen(), custom0->Grid());
    // The labels tab is not showing at this moment, so the font editor has had no occasion to load
    // the next axis. It must have dropped the deleted font nonetheless.
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(Page->LabelsFontEditor->EditedFont()), freedFont);
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(Page->BAxisGrid->Pen()), freedGrid);
    // Coming back to the labels shows the remaining axis' font.
    ShowTab(Page->TabLabels);
    Page->PageLabels->SetActivePage(Page->TabLabelsFont);
    Driver.Pump();
    EXPECT_EQ(Page->LabelsFontEditor->EditedFont(), custom0->LabelsFont());

    Driver.Click(Page->BDelete);
    EXPECT_EQ(Chart->CustomAxes()->Count(), 0);
    // With no custom axis left, the selection falls back to one of the chart's own axes, and
    // deleting is disabled again.
    EXPECT_EQ(Page->TheAxis, Chart->DepthTopAxis());
    EXPECT_FALSE(Page->BDelete->Enabled());
}

// The check box works for custom axes alone, and turning it on must be reported to the listener
// with the axis concerned.
TEST_F(AxisPageTest, HorizontalCustomAxisTellsTheEditor) {
    OpenPage(Chart->LeftAxis());
    std::vector<TChartAxis*> told;
    Page->OnHorizAxisChange = [&](TObject*, TChartAxis* Axis) { told.push_back(Axis); };
    ShowTab(Page->TabPositions);
    EXPECT_FALSE(Page->CBHorizAxis->Enabled());
    Driver.Click(Page->BAdd);
    TChartAxis* custom = Chart->CustomAxes()->AxisAt(0);
    EXPECT_TRUE(Page->CBHorizAxis->Enabled());
    Driver.Click(Page->CBHorizAxis);
    EXPECT_TRUE(custom->Horizontal());
    // Comparing the whole list shows that the event came exactly once and named the custom axis;
    // adding the axis raised none.
    EXPECT_EQ(told, std::vector<TChartAxis*>{custom});
}

// What the page's number fields show is what the axis gets, once the edit is left: "1000,5" must not
// give the offset of 10 it passes through, nor "12abc" 12. Other text is refused with the reason and
// stays, the axis as it was.
TEST_F(AxisPageTest, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Builds the reason for text that cannot be read as a whole number. The fields under test take
    // whole numbers, so "1000.5" is refused under both locales.
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    const std::string digits400(400, '9');
    using TRead = double (*)(TChartAxis&);
    // Readers for the property behind each field, brought to one type so that a single loop can
    // compare them. They capture nothing and so convert to plain function pointers.
    const TRead offset = [](TChartAxis& a) { return double(a.MinimumOffset()); };
    const TRead separation = [](TChartAxis& a) { return double(a.LabelsSeparation()); };
    const TRead start = [](TChartAxis& a) { return a.StartPosition(); };
    const TRead end = [](TChartAxis& a) { return a.EndPosition(); };
    // Tab and Edit are pointers to members, since the table is built before OpenPage has made the
    // page they are looked up in. Taken holds the whole number the axis should get, or nothing
    // when the text is refused with Reason.
    struct Case {
        TTabSheet* TFormPlotAxis::*Tab;
        TEdit* TFormPlotAxis::*Edit;
        TRead Value;
        std::string Typed;
        std::optional<int> Taken; // none: refused
        std::string Reason;
    } const cases[] = {
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "30", 30, ""},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "1000.5", {}, noInteger("1000.5")},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "1000,5", {}, noInteger("1000,5")},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "1,000.5", {}, noInteger("1,000.5")},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "1.000,5", {}, noInteger("1.000,5")},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "50,00", {}, noInteger("50,00")},
        {&TFormPlotAxis::TabScales,
         &TFormPlotAxis::EMinOff,
         offset,
         "",
         {},
         "The field is empty: enter a whole number from -10000 to 10000"},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "0", 0, ""},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "-0", 0, ""},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, ".", {}, noInteger(".")},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, ",", {}, noInteger(",")},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "12abc", {}, noInteger("12abc")},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, "-10000", -10000, ""},
        {&TFormPlotAxis::TabScales,
         &TFormPlotAxis::EMinOff,
         offset,
         "10001",
         {},
         "'10001' is out of range: enter a whole number from -10000 to 10000"},
        {&TFormPlotAxis::TabScales, &TFormPlotAxis::EMinOff, offset, digits400, {}, noInteger(digits400)},
        {&TFormPlotAxis::TabLabels,
         &TFormPlotAxis::SESepar,
         separation,
         "101",
         {},
         "'101' is out of range: enter a whole number from 0 to 100"},
        {&TFormPlotAxis::TabLabels, &TFormPlotAxis::SESepar, separation, "12abc", {}, noInteger("12abc")},
        {&TFormPlotAxis::TabPositions, &TFormPlotAxis::EStart, start, "40", 40, ""},
        {&TFormPlotAxis::TabPositions,
         &TFormPlotAxis::EStart,
         start,
         "60",
         {},
         "a start of 60 % is not below the end of 60 %"},
        {&TFormPlotAxis::TabPositions,
         &TFormPlotAxis::EEnd,
         end,
         "20",
         {},
         "an end of 20 % is not above the start of 20 %"},
        {&TFormPlotAxis::TabPositions, &TFormPlotAxis::EEnd, end, "1000,5", {}, noInteger("1000,5")},
    };
    TChartAxis* axis = Chart->LeftAxis();
    OpenPage(axis);
    for (const Case& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // Known starting values for each pass. The reasons in the table depend on them: a
            // start of 60 collides with the end of 60, and an end of 20 with the start of 20.
            axis->SetMinimumOffset(7);
            axis->SetLabelsSeparation(10);
            axis->SetStartPosition(20);
            axis->SetEndPosition(60);
            ShowTab(Page->*c.Tab);
            ClickRow(0); // the page shows the axis' values again
            TEdit* edit = Page->*c.Edit;
            const double before = c.Value(*axis);
            const std::string message = TypeAndLeave(Driver, edit, c.Typed, !c.Taken, [&] {
                EXPECT_EQ(c.Value(*axis), before) << "nothing counts while the edit is typed in";
            });
            EXPECT_EQ(c.Value(*axis), c.Taken ? double(*c.Taken) : before);
            // An accepted number is written again with the locale's group separator: "-10000"
            // becomes "-10,000" under C and "-10.000" under German settings, and "-0" becomes "0".
            // A refused text stays exactly as typed.
            EXPECT_EQ(edit->Text(), c.Taken ? FormatFloat("#,##0", *c.Taken) : c.Typed);
            // The message begins with the field's name, which is found here by comparing the
            // member pointers. A new field in the table needs a branch of its own, or it is taken
            // for "End %".
            const std::string name = c.Edit == &TFormPlotAxis::EMinOff   ? "Offset"
                                     : c.Edit == &TFormPlotAxis::SESepar ? "Min. Separation %"
                                     : c.Edit == &TFormPlotAxis::EStart  ? "Start %"
                                                                         : "End %";
            EXPECT_EQ(message, c.Taken ? "" : name + ": Incorrect value. Reason: " + c.Reason);
        }
    }
}

// The start has to stay below the end, and equal values are refused as well. Both directions are
// tried from a start of 30 and an end of 60.
TEST_F(AxisPageTest, StartAndEndNeverCross) {
    TChartAxis* axis = Chart->LeftAxis();
    OpenPage(axis);
    ShowTab(Page->TabPositions);
    TypeAndLeave(Driver, Page->EStart, "30", false, [] {});
    TypeAndLeave(Driver, Page->EEnd, "60", false, [] {});
    EXPECT_EQ(axis->StartPosition(), 30);
    EXPECT_EQ(axis->EndPosition(), 60);
    // A start typed at the end, or an end at the start, is refused with the reason; the text stays to be
    // corrected and the page's close check refuses it again.
    const struct {
        TEdit* Edit;
        const char* Typed;
        const char* Reason;
    } refusals[] = {
        {Page->EStart, "60",
         "Start %: Incorrect value. Reason: a start of 60 % is not below the end of 60 %"},
        {Page->EEnd, "30", "End %: Incorrect value. Reason: an end of 30 % is not above the start of 30 %"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.Typed);
        EXPECT_EQ(TypeAndLeave(Driver, r.Edit, r.Typed, true, [] {}), r.Reason);
        EXPECT_EQ(r.Edit->Text(), r.Typed);
        EXPECT_EQ(axis->StartPosition(), 30);
        EXPECT_EQ(axis->EndPosition(), 60);
        // The refused text is still in the field, so the close check refuses it a second time and
        // opens another message box, which needs its own answer.
        Driver.AnswerNextModal([&](TCustomForm&) { Driver.PressKey(VK_RETURN); });
        EXPECT_FALSE(Page->CommitTypedNumbers());
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        // Types the value the axis already has, which is accepted. Otherwise the refused text
        // would remain in this field and disturb the next case.
        TypeAndLeave(Driver, r.Edit, r.Edit == Page->EStart ? "30" : "60", false, [] {});
    }
}

// Every control of the page that writes to the axis, worked as a user works it (a click, typing, a key
// in a list, an answer in the dialog it opens), and the property read back from the axis.
TEST_F(AxisPageTest, EveryControlWritesItsPropertyOfTheAxis) {
    TChartAxis* axis = Chart->LeftAxis();
    OpenPage(axis);
    TChartAxes* axes = Chart->Axes();
    using TAct = std::function<void()>;
    using THolds = std::function<bool()>;
    // These helpers return the action without running it, so the table can be put together first.
    // The inner lambdas copy their arguments, as the parameters of the outer ones are gone by the
    // time the action runs.
    auto click = [this](TControl* Control) -> TAct { return [this, Control] { Driver.Click(Control); }; };
    // Typed, then the edit left: a typed number counts then.
    auto type = [this](TEdit* Edit, std::string Text) -> TAct {
        return [this, Edit, Text] {
            TypeInto(Driver, Edit, Text);
            Driver.PressKey(VK_TAB);
        };
    };
    // The row below the current one of a list the user steps through with the arrow key.
    auto stepDown = [this](TComboBox* Combo) -> TAct {
        // The key works on the list's current row, so the row below is chosen relative to what the
        // axis had. The expected values in the table assume the axis' starting settings.
        return [this, Combo] {
            Combo->SetFocus();
            Driver.PressKey(VK_DOWN);
            Driver.Pump();
        };
    };
    // A pen button opens the pen dialog on the axis' pen; the width typed there is the pen's.
    auto penWidth = [this](TButtonPen* Button) -> TAct {
        return [this, Button] {
            // Queued when the action runs, not when the table is built. Otherwise the answers for
            // several dialogs would pile up before the first button was clicked.
            Driver.AnswerNextModal([this](TCustomForm& form) {
                TypeInto(Driver, dynamic_cast<TPenDialog&>(form).SEWidth, "3");
                Driver.ClickButton(&form, "OK");
            });
            Driver.Click(Button);
            EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        };
    };
    auto endDialog = [this](TButton* Button, std::string Text) -> TAct {
        return [this, Button, Text] {
            Driver.AnswerNextModal([this, Text](TCustomForm& form) {
                auto& dialog = dynamic_cast<TAxisMaxMin&>(form);
                TypeInto(Driver, dialog.EMaximum, Text);
                Driver.Click(dialog.BitBtn1);
            });
            Driver.Click(Button);
            EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        };
    };
    // InnerTab is null when the control needs no nested sheet to be shown first. Holds is
    // evaluated after Act and reads the property from the axis, not from the control.
    struct TCase {
        const char* Control;
        TTabSheet* Tab;
        TTabSheet* InnerTab;
        TAct Act;
        THolds Holds;
    };
    // The rows share one axis and depend on their order. The logarithmic scale is switched on
    // before its base is typed and off again before the minimum of -7, which it would not allow.
    // The overall automatic switch goes off before the one for a single limit goes on. Rows that
    // compare with Checked() ask for agreement between box and axis after the click, whatever the
    // box started as.
    TCase cases[] = {
        // Beside the tabs.
        {"CBShow", Page->TabScales, nullptr, click(Page->CBShow), [&] { return !axes->GetVisible(); }},
        {"CBAxisBeh", Page->TabScales, nullptr, click(Page->CBAxisBeh),
         [&] { return axes->GetBehind() == Page->CBAxisBeh->Checked(); }},
        // Scales.
        {"CBVisible", Page->TabScales, nullptr, click(Page->CBVisible), [&] { return !axis->Visible(); }},
        {"CBInverted", Page->TabScales, nullptr, click(Page->CBInverted), [&] { return axis->Inverted(); }},
        {"CBLogarithmic", Page->TabScales, nullptr, click(Page->CBLogarithmic),
         [&] { return axis->Logarithmic(); }},
        {"ELogBase", Page->TabScales, nullptr, type(Page->ELogBase, "4"),
         [&] { return axis->LogarithmicBase() == 4; }},
        {"LogE", Page->TabScales, nullptr, click(Page->LogE),
         [&] { return std::fabs(axis->LogarithmicBase() - std::numbers::e) < 1e-13; }},
        {"CBLogarithmic off", Page->TabScales, nullptr, click(Page->CBLogarithmic),
         [&] { return !axis->Logarithmic(); }},
        {"CBAutomatic", Page->TabScales, nullptr, click(Page->CBAutomatic),
         [&] { return !axis->Automatic() && !axis->AutomaticMinimum() && !axis->AutomaticMaximum(); }},
        {"CBAutoMin", Page->TabScales, Page->TabSheet1, click(Page->CBAutoMin),
         [&] { return axis->AutomaticMinimum(); }},
        {"BAxisMin", Page->TabScales, Page->TabSheet1, endDialog(Page->BAxisMin, "-7"),
         [&] { return axis->Minimum() == -7 && !axis->AutomaticMinimum(); }},
        {"EMinOff", Page->TabScales, Page->TabSheet1, type(Page->EMinOff, "12"),
         [&] { return axis->MinimumOffset() == 12; }},
        {"CBAutoMax", Page->TabScales, Page->TabSheet2, click(Page->CBAutoMax),
         [&] { return axis->AutomaticMaximum(); }},
        {"BAxisMax", Page->TabScales, Page->TabSheet2, endDialog(Page->BAxisMax, "70"),
         [&] { return axis->Maximum() == 70 && !axis->AutomaticMaximum(); }},
        {"EMaxOff", Page->TabScales, Page->TabSheet2, type(Page->EMaxOff, "-9"),
         [&] { return axis->MaximumOffset() == -9; }},
        {"BIncre", Page->TabScales, nullptr,
         [&] {
             // Written out here because this dialog has a form type, an edit and an OK button of
             // its own, unlike the ones for the two limits.
             Driver.AnswerNextModal([&](TCustomForm& form) {
                 auto& dialog = dynamic_cast<TAxisIncrement&>(form);
                 TypeInto(Driver, dialog.ECustom, "2.5");
                 Driver.Click(dialog.BOk);
             });
             Driver.Click(Page->BIncre);
         },
         [&] { return axis->Increment() == 2.5; }},
        // Title.
        {"ETitle", Page->TabTitle, nullptr, type(Page->ETitle, "Counts"),
         [&] { return axis->Title()->Caption() == "Counts"; }},
        {"SETitleAngle", Page->TabTitle, nullptr, type(Page->SETitleAngle, "180"),
         [&] { return axis->Title()->Angle() == 180; }},
        {"SETitleSize", Page->TabTitle, nullptr, type(Page->SETitleSize, "33"),
         [&] { return axis->TitleSize() == 33; }},
        {"CBTitleVisible", Page->TabTitle, nullptr, click(Page->CBTitleVisible),
         [&] { return !axis->Title()->Visible(); }},
        // Labels.
        {"CBLabels", Page->TabLabels, Page->TabLabStyle, click(Page->CBLabels),
         [&] { return !axis->Labels(); }},
        {"CBMultiline", Page->TabLabels, Page->TabLabStyle, click(Page->CBMultiline),
         [&] { return axis->LabelsMultiLine(); }},
        {"CBOnAxis", Page->TabLabels, Page->TabLabStyle, click(Page->CBOnAxis),
         [&] { return !axis->LabelsOnAxis(); }},
        {"CBRoundFirst", Page->TabLabels, Page->TabLabStyle, click(Page->CBRoundFirst),
         [&] { return axis->RoundFirstLabel() == Page->CBRoundFirst->Checked(); }},
        {"CBAlternate", Page->TabLabels, Page->TabLabStyle, click(Page->CBAlternate),
         [&] { return axis->LabelsAlternate(); }},
        {"SELabelsSize", Page->TabLabels, Page->TabLabStyle, type(Page->SELabelsSize, "44"),
         [&] { return axis->LabelsSize() == 44; }},
        {"SELabelsAngle", Page->TabLabels, Page->TabLabStyle, type(Page->SELabelsAngle, "90"),
         [&] { return axis->LabelsAngle() == 90; }},
        {"SESepar", Page->TabLabels, Page->TabLabStyle, type(Page->SESepar, "40"),
         [&] { return axis->LabelsSeparation() == 40; }},
        {"CBLabelStyle", Page->TabLabels, Page->TabLabStyle, stepDown(Page->CBLabelStyle),
         [&] { return axis->LabelStyle() == talNone; }},
        {"CBFormat", Page->TabLabels, Page->TabLabFormat,
         [&] {
             // The edit is not left with Tab as the number fields are: the format reaches the axis
             // while it is being typed.
             Page->CBFormat->SetFocus();
             Page->CBFormat->SelectAll();
             Driver.Type("0.00");
             Driver.Pump();
         },
         [&] { return axis->AxisValuesFormat() == "0.00"; }},
        {"CBExpo", Page->TabLabels, Page->TabLabFormat, click(Page->CBExpo),
         [&] { return axis->LabelsExponent(); }},
        {"CBLabelAlign", Page->TabLabels, Page->TabLabFormat, click(Page->CBLabelAlign),
         [&] { return axis->LabelsAlign() == alOpposite; }},
        // Ticks.
        {"BAxisPen", Page->TabTicks, nullptr, penWidth(Page->BAxisPen),
         [&] { return axis->Axis()->Width() == 3; }},
        {"BTickPen", Page->TabTicks, nullptr, penWidth(Page->BTickPen),
         [&] { return axis->Ticks()->Width() == 3; }},
        {"BTickInner", Page->TabTicks, nullptr, penWidth(Page->BTickInner),
         [&] { return axis->TicksInner()->Width() == 3; }},
        {"BTickMinor", Page->TabTicks, nullptr, penWidth(Page->BTickMinor),
         [&] { return axis->MinorTicks()->Width() == 3; }},
        {"SEAxisTickLength", Page->TabTicks, nullptr, type(Page->SEAxisTickLength, "11"),
         [&] { return axis->TickLength() == 11; }},
        {"SEInnerTicksLength", Page->TabTicks, nullptr, type(Page->SEInnerTicksLength, "7"),
         [&] { return axis->TickInnerLength() == 7; }},
        {"SEAxisMinorTickLen", Page->TabTicks, nullptr, type(Page->SEAxisMinorTickLen, "5"),
         [&] { return axis->MinorTickLength() == 5; }},
        {"CBTickOnLabels", Page->TabTicks, nullptr, click(Page->CBTickOnLabels),
         [&] { return axis->TickOnLabelsOnly() == Page->CBTickOnLabels->Checked(); }},
        // Grid.
        {"BAxisGrid", Page->TabMinorTicks, nullptr, penWidth(Page->BAxisGrid),
         [&] { return axis->Grid()->Width() == 3; }},
        {"BMinorGrid", Page->TabMinorTicks, nullptr, penWidth(Page->BMinorGrid),
         [&] { return axis->MinorGrid()->Width() == 3; }},
        {"SEMinorCount", Page->TabMinorTicks, nullptr, type(Page->SEMinorCount, "6"),
         [&] { return axis->MinorTickCount() == 6; }},
        {"Edit2", Page->TabMinorTicks, nullptr, type(Page->Edit2, "40"),
         [&] { return axis->Grid()->ZPosition() == 40; }},
        {"EMarksEvery", Page->TabMinorTicks, nullptr, type(Page->EMarksEvery, "3"),
         [&] { return axis->Grid()->DrawEvery() == 3; }},
        {"CBGridCentered", Page->TabMinorTicks, nullptr, click(Page->CBGridCentered),
         [&] { return axis->Grid()->Centered() == Page->CBGridCentered->Checked(); }},
        // Position.
        {"EPos", Page->TabPositions, nullptr, type(Page->EPos, "25"),
         [&] { return axis->PositionPercent() == 25; }},
        {"EStart", Page->TabPositions, nullptr, type(Page->EStart, "10"),
         [&] { return axis->StartPosition() == 10; }},
        {"EEnd", Page->TabPositions, nullptr, type(Page->EEnd, "80"),
         [&] { return axis->EndPosition() == 80; }},
        {"Edit1", Page->TabPositions, nullptr, type(Page->Edit1, "30"),
         [&] { return axis->ZPosition() == 30; }},
        {"CBPosUnits", Page->TabPositions, nullptr, stepDown(Page->CBPosUnits),
         [&] { return axis->PositionUnits() == muPixels; }},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.Control);
        ShowTab(c.Tab);
        if (c.InnerTab) {
            TPageControl* inner = c.InnerTab->PageControl();
            Driver.Click(inner, inner->TabRect(c.InnerTab->TabIndex()).CenterPoint());
            Driver.Pump();
            ASSERT_EQ(inner->ActivePage(), c.InnerTab);
        }
        // A failed check is reported under the control's name and the loop goes on, so one run
        // lists all controls that do not write. A tab that does not open ends the test, since the
        // action could not reach its control.
        c.Act();
        EXPECT_TRUE(c.Holds());
    }

    // The two switches of custom axes.
    Driver.Click(Page->BAdd);
    // Adding the axis has also made it the page's current one, so the two boxes below act on it.
    // They come after the table because the left axis cannot use them.
    TChartAxis* custom = Chart->CustomAxes()->AxisAt(0);
    ShowTab(Page->TabPositions);
    Driver.Click(Page->CBOtherSide);
    EXPECT_TRUE(custom->OtherSide());
    Driver.Click(Page->CBHorizAxis);
    EXPECT_TRUE(custom->Horizontal());
}

// Saves a picture of each tab and of two dialogs for people to look at; the pictures are not
// compared with anything here. The checks cover the title text and that both dialogs opened.
TEST_F(AxisPageTest, PicturesOfEveryTab) {
    Chart->LeftAxis()->Title()->SetCaption("Counts");
    OpenPage(Chart->LeftAxis());
    const std::string dir = TestOutputDir("chart-editor/pages");
    const std::pair<TTabSheet*, const char*> tabs[] = {
        {Page->TabScales, "scales"}, {Page->TabTitle, "title"},     {Page->TabLabels, "labels"},
        {Page->TabTicks, "ticks"},   {Page->TabMinorTicks, "grid"}, {Page->TabPositions, "position"}};
    for (auto [tab, name] : tabs) {
        ShowTab(tab);
        TTestDriver::SavePng(*Driver.Render(Host->Form), dir + "/axis-" + name + ".png");
    }
    ShowTab(Page->TabTitle);
    EXPECT_EQ(Page->ETitle->Text(), "Counts");

    // The dialogs of the scales tab, on a date-time axis.
    Series->XValues()->SetDateTime(true);
    // The range starts at a quarter past a whole day and the step is one hour, so both a date with
    // a time and a named step come up in the dialogs.
    Chart->BottomAxis()->SetAxisRange(40000.25, 40002);
    Chart->BottomAxis()->SetIncrement(1.0 / 24);
    // Moves the page from the left axis to the bottom one that has just been set up, and loads its
    // values.
    ClickRow(3);
    ShowTab(Page->TabScales);
    for (auto [button, name] : {std::pair{Page->BAxisMin, "minimum"}, std::pair{Page->BIncre, "increment"}}) {
        // The copy under the same name gives the lambda an ordinary variable, as capturing a
        // structured binding is not accepted by every compiler.
        Driver.AnswerNextModal([&, name = name](TCustomForm& dialog) {
            // Lets pending messages run before the dialog is drawn, so the picture shows its
            // finished state. Closing it afterwards leaves the axis unchanged.
            Driver.Pump();
            TTestDriver::SavePng(*Driver.Render(&dialog), dir + "/axis-" + name + ".png");
            dialog.Close();
        });
        Driver.Click(button);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0) << name;
    }
}

} // namespace
