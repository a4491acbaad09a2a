// The bar series editor and its stack page, each embedded in a page as the series page embeds it, with
// the series in its Tag: they show the series without changing it, write each control's property at
// once, and offer the bevel, the gradient and the stack group only where the series draws them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineSeries.h"
#include "chart/SeriesBar.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotBarEdit.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotStackBarEdit.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/SeriesEditorFixture.h"

using namespace plat;
using namespace chart;

namespace {

// Fixture for the tests below. It adds only mouse and keyboard helpers, so a change made through
// them reaches the series by the same route as a user's change and not by a direct setter call.
// The series, the embedded editors and the driver come from outside this class.
class BarEditors : public SeriesEditorTest {
protected:
    BarEditors() : SeriesEditorTest(330, 260) {}

    // Picks a row of a combo as the user does: open it, go to the row, take it.
    void ChooseRow(TControl* Combo, int Row) {
        // Home comes first so that the count of Down presses does not depend on the row that was
        // current: row 3 is Home, three Downs and Return, and row 0 is Home and Return. This
        // relies on the combo's rows standing in the order of the enum whose value is passed as
        // Row.
        Driver.Click(Combo);
        Driver.PressKey(VK_HOME);
        for (int i = 0; i < Row; ++i)
            Driver.PressKey(VK_DOWN);
        Driver.PressKey(VK_RETURN);
    }

    // Clicks the middle of the button's own rectangle, because the up-down is one control with two
    // buttons and a click has to land on the right half.
    void StepUp(TUpDown* UpDown) { Driver.Click(UpDown, UpDown->ButtonRect(btNext).CenterPoint()); }
    void StepDown(TUpDown* UpDown) { Driver.Click(UpDown, UpDown->ButtonRect(btPrev).CenterPoint()); }
};

// The editor is reached in two steps: the series class gives a name, and the class registry turns
// that name into a class. Both are checked, since a right name that is not registered would still
// leave the series without an editor. Comparing addresses shows that the registry returns this
// very class and not another with the same name.
TEST_F(BarEditors, EachBarClassFindsItsEditorByName) {
    for (const TClassInfo* series : {&TBarSeries::StaticClass(), &THorizBarSeries::StaticClass()}) {
        SCOPED_TRACE(series->Name);
        EXPECT_EQ(ElementEditorClassName(*series), "TBarSeriesEditor");
        EXPECT_EQ(GetClass("TBarSeriesEditor"), &TBarSeriesEditor::StaticClass());
    }
    // The stack page does not depend on the series class, so it is looked up once, outside the
    // loop.
    EXPECT_EQ(GetClass("TStackBarSeriesEditor"), &TStackBarSeriesEditor::StaticClass());
}

// ---- The bar editor ---------------------------------------------------------------------------------

TEST_F(BarEditors, BarEditorShowsTheSeriesWithoutChangingIt) {
    // The flags below are set to the opposite of what a new series has, and the sizes lie outside
    // the ranges of their fields. A control that was not filled from the series would therefore
    // show up as a wrong value.
    auto* series = AddSeries<TBarSeries>();
    series->SetBarStyle(bsBevel);
    // Beyond what the up-downs offer.
    series->SetBarWidthPercent(150);
    // Each size is shown at the nearest end of its range while the series keeps its own: width 150
    // shows as 100, offset -130 as -100, depth 0 as 1 and bevel 120 as 100.
    series->SetOffsetPercent(-130);
    series->SetDepthPercent(0);
    series->SetBevelSize(120);
    series->SetColorEachPoint(true);
    series->SetAutoMarkPosition(false);
    series->SetDark3D(false);
    series->SetSideMargins(false);

    auto* editor = Embed<TBarSeriesEditor>(series);
    EXPECT_EQ(editor->Series(), series);
    EXPECT_EQ(editor->PageControl1->ActivePage(), editor->TabSheet1);
    EXPECT_EQ(editor->CBBarStyle->ItemIndex(), bsBevel);
    EXPECT_EQ(editor->SEBarwidth->Text(), "100");
    EXPECT_EQ(editor->SEBarOffset->Text(), "-100");
    EXPECT_EQ(editor->Edit1->Text(), "1");
    EXPECT_EQ(editor->EBevel->Text(), "100");
    EXPECT_TRUE(editor->CBColorEach->Checked());
    EXPECT_FALSE(editor->BBarColor->Enabled()) << "each point has its own colour";
    EXPECT_FALSE(editor->CBMarksAutoPosition->Checked());
    EXPECT_FALSE(editor->CBDarkBar->Checked());
    EXPECT_FALSE(editor->CBBarSideMargins->Checked());
    EXPECT_EQ(editor->BBarPen->Pen(), series->BarPen());
    EXPECT_EQ(editor->BTickLines->Pen(), series->TickLines());
    // The test sets no colour, so green is what the series has after AddSeries. The button shows
    // it even while it is disabled by the colour-each setting.
    EXPECT_EQ(editor->BBarColor->SymbolColor(), clGreen);

    // Filling an edit or moving an up-down can raise the same change events as typing does. If the
    // editor did not ignore them while it fills itself, the clamped 100 would be written over the
    // 150, so everything set above is read back.
    EXPECT_EQ(series->BarStyle(), bsBevel);
    EXPECT_EQ(series->BarWidthPercent(), 150) << "showing the clamped values must not write them";
    EXPECT_EQ(series->OffsetPercent(), -130);
    EXPECT_EQ(series->DepthPercent(), 0);
    EXPECT_EQ(series->BevelSize(), 120);
    EXPECT_TRUE(series->ColorEachPoint());
    EXPECT_FALSE(series->AutoMarkPosition());
    EXPECT_FALSE(series->Dark3D());
    EXPECT_FALSE(series->SideMargins());

    // A second show is filled from the series as it is then, and writes nothing either.
    series->SetBarWidthPercent(0);
    // This time the low ends are tried: width 0 shows as 1, and neither the 0 nor the bevel of -5
    // may be replaced by what the fields display.
    series->SetBevelSize(-5);
    editor->Hide();
    editor->Show();
    Driver.Pump();
    EXPECT_EQ(editor->SEBarwidth->Text(), "1");
    EXPECT_EQ(series->BarWidthPercent(), 0);
    EXPECT_EQ(series->BevelSize(), -5);
}

TEST_F(BarEditors, BevelAndGradientAreOfferedForTheStylesThatDrawThem) {
    auto* series = AddSeries<TBarSeries>();
    auto* editor = Embed<TBarSeriesEditor>(series);
    // Runs downwards because a new series starts as bsRectangle. The first pick is then a real
    // change, and so is each one after it, down to the return to bsRectangle; an upward run would
    // begin by choosing the row that is already current.
    for (int style = bsInvCone; style >= bsRectangle; --style) {
        SCOPED_TRACE(kBarStyleNames[style]);
        ChooseRow(editor->CBBarStyle, style);
        EXPECT_EQ(series->BarStyle(), style);
        // The plain rectangle counts too, although it draws no gradient, because pressing the
        // button switches the series to bsRectGradient before the gradient editor opens.
        const bool gradient = style == bsRectangle || style == bsRectGradient;
        const bool bevel = style == bsBevel;
        EXPECT_EQ(editor->BGradient->Enabled(), gradient);
        // Label, edit and up-down have to change together; an up-down left enabled would still
        // alter a bevel that the style does not draw. The list type is spelled out because the
        // three pointers have different types and a bare braced list could not deduce a common
        // one.
        for (TControl* control :
             std::initializer_list<TControl*>{editor->LBevel, editor->EBevel, editor->UDBevel})
            EXPECT_EQ(control->Enabled(), bevel) << control->Name();
    }
}

TEST_F(BarEditors, BarEditorWritesEachControlAtOnce) {
    auto* series = AddSeries<TBarSeries>();
    // Never edited itself; it is there to show at the end that a setting made through the first
    // series' editor reaches the chart's other bars.
    auto* other = AddSeries<TBarSeries>();
    auto* editor = Embed<TBarSeriesEditor>(series);
    SavePicture("bar");

    // Clicked twice, so that the colour button is seen both going off and coming back.
    Driver.Click(editor->CBColorEach);
    EXPECT_TRUE(series->ColorEachPoint());
    EXPECT_FALSE(editor->BBarColor->Enabled());
    Driver.Click(editor->CBColorEach);
    EXPECT_TRUE(editor->BBarColor->Enabled());
    Driver.Click(editor->CBDarkBar);
    EXPECT_FALSE(series->Dark3D());

    // The bevel edit is disabled for other styles, so the style has to be chosen before a number
    // can be typed.
    ChooseRow(editor->CBBarStyle, bsBevel);
    TypeInto(Driver, editor->EBevel, "7");
    Driver.PressKey(VK_TAB); // a typed number counts when its edit is left
    EXPECT_EQ(series->BevelSize(), 7);

    // The size and margin controls are on the second sheet, which has to be showing before the
    // driver can click and type in them.
    editor->PageControl1->SetActivePage(editor->TabSheet2);
    Driver.Pump();
    SavePicture("bar-size");
    TypeInto(Driver, editor->SEBarwidth, "45");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(series->BarWidthPercent(), 45);
    TypeInto(Driver, editor->SEBarOffset, "-20");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(series->OffsetPercent(), -20);
    TypeInto(Driver, editor->Edit1, "60");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(series->DepthPercent(), 60);
    Driver.Click(editor->CBMarksAutoPosition);
    EXPECT_FALSE(series->AutoMarkPosition());
    Driver.Click(editor->CBBarSideMargins);
    EXPECT_FALSE(series->SideMargins());
    EXPECT_FALSE(other->SideMargins()) << "the chart's bars keep one side margin setting";
}

TEST_F(BarEditors, SizesStepByFiveWithinTheirRanges) {
    // One row for each size field. Pointers to members let the table name the controls before an
    // editor exists; they are applied to the live editor and series inside the loop. Low and High
    // are the limits that both the up-down and the refusal message have to keep, and Label is the
    // text that opens that message.
    struct TCase {
        const char* Name;
        TEdit* TBarSeriesEditor::*Edit;
        TUpDown* TBarSeriesEditor::*UpDown;
        int (TCustomBarSeries::*Read)() const;
        int Low;
        int High;
        std::string Label;
    };
    const TCase cases[] = {
        {"width", &TBarSeriesEditor::SEBarwidth, &TBarSeriesEditor::UDBarWidth,
         &TCustomBarSeries::BarWidthPercent, 1, 100, "% Bar Width"},
        {"offset", &TBarSeriesEditor::SEBarOffset, &TBarSeriesEditor::UDBarOffset,
         &TCustomBarSeries::OffsetPercent, -100, 100, "% Bar Offset"},
        {"depth", &TBarSeriesEditor::Edit1, &TBarSeriesEditor::UDDepth, &TCustomBarSeries::DepthPercent, 1,
         100, "% Bar Depth"},
    };
    auto* series = AddSeries<TBarSeries>();
    auto* editor = Embed<TBarSeriesEditor>(series);
    editor->PageControl1->SetActivePage(editor->TabSheet2);
    Driver.Pump();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // No Tab is pressed between typing and stepping, so the step has to start from the typed
        // 50 and not from the series' earlier value: 50 + 5 = 55.
        TypeInto(Driver, editor->*c.Edit, "50");
        StepUp(editor->*c.UpDown);
        EXPECT_EQ((series->*c.Read)(), 55);
        // Two below the top, a full step would overshoot: 98 + 5 = 103 has to stop at 100. The
        // second step from there shows that the value stays at the limit and does not wrap round
        // to the low end.
        TypeInto(Driver, editor->*c.Edit, std::to_string(c.High - 2));
        StepUp(editor->*c.UpDown);
        EXPECT_EQ((series->*c.Read)(), c.High);
        StepUp(editor->*c.UpDown);
        EXPECT_EQ((series->*c.Read)(), c.High);
        // The same at the bottom: a width of 3 less 5 would be -2 and stops at 1, and an offset of
        // -98 less 5 would be -103 and stops at -100.
        TypeInto(Driver, editor->*c.Edit, std::to_string(c.Low + 2));
        StepDown(editor->*c.UpDown);
        EXPECT_EQ((series->*c.Read)(), c.Low);
        // Stepping clamps, but typing does not: 150 is refused with a message that names the
        // range, and the series keeps the Low left by the step before. The true argument announces
        // that a message is expected.
        const std::string outside = std::to_string(c.High + 50);
        EXPECT_EQ(TypeAndLeave(Driver, editor->*c.Edit, outside, true, [] {}),
                  c.Label + ": Incorrect value. Reason: '" + outside +
                      "' is out of range: enter a whole number from " + std::to_string(c.Low) + " to " +
                      std::to_string(c.High));
        EXPECT_EQ((series->*c.Read)(), c.Low) << "a typed number out of the range is refused";
    }
}

TEST_F(BarEditors, GradientButtonChoosesTheGradientStyleFirst) {
    // Both answers end in the same state: the style is set before the dialog opens, so Cancel
    // there does not bring the old style back. Each pass needs a new series, since the earlier one
    // has already left bsRectangle, and the ASSERT guards that starting point.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto* series = AddSeries<TBarSeries>();
        auto* editor = Embed<TBarSeriesEditor>(series);
        ASSERT_EQ(series->BarStyle(), bsRectangle);
        // The answer is queued before the click because the click does not return until the modal
        // dialog is closed. The cast to a reference throws if some other form opens, so the wrong
        // dialog cannot pass unnoticed.
        Driver.AnswerNextModal([&](TCustomForm& form) {
            auto& gradient = dynamic_cast<TPlotGradientEditor&>(form);
            EXPECT_EQ(series->BarStyle(), bsRectGradient) << "chosen before the editor opens";
            EXPECT_EQ(gradient.Gradient(), series->Gradient());
            EXPECT_FALSE(gradient.CBVisible->Visible());
            EXPECT_FALSE(gradient.BEnd->Visible()) << "the bar's colour ends the gradient";
            Driver.ClickButton(&gradient, ok ? "OK" : "Cancel");
        });
        Driver.Click(editor->BGradient);
        // Zero left shows that the dialog did open. Without this check, a button that did nothing
        // would also skip the expectations inside the answer.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(series->BarStyle(), bsRectGradient);
        // The style was set by the button and not through the combo, so the combo and the enabled
        // states have to be refreshed separately to follow it.
        EXPECT_EQ(editor->CBBarStyle->ItemIndex(), bsRectGradient);
        EXPECT_EQ(editor->CBBarStyle->Text(), "Rect. Gradient");
        EXPECT_TRUE(editor->BGradient->Enabled());
        EXPECT_FALSE(editor->EBevel->Enabled());
        editor->Free();
    }
}

// ---- The stack page ---------------------------------------------------------------------------------

TEST_F(BarEditors, StackPageShowsTheSeriesWithoutChangingIt) {
    auto* series = AddSeries<TBarSeries>();
    series->SetUseYOrigin(true);
    series->SetYOrigin(0.1 + 0.2); // shown to fifteen digits: "0.3"
    series->SetMultiBar(mbSideAll);
    series->SetStackGroup(150); // beyond what the up-down offers

    auto* editor = Embed<TStackBarSeriesEditor>(series);
    EXPECT_EQ(editor->Series(), series);
    EXPECT_TRUE(editor->CBYOrigin->Checked());
    EXPECT_EQ(editor->EYOrigin->Text(), "0.3");
    EXPECT_TRUE(editor->EYOrigin->Enabled());
    EXPECT_EQ(editor->RGMultiBar->ItemIndex(), mbSideAll);
    EXPECT_EQ(editor->EGroup->Text(), "100");
    // mbSideAll is not a stacked arrangement, so the group is displayed but cannot be edited.
    EXPECT_FALSE(editor->EGroup->Enabled());

    // The sum is stored as 0.30000000000000004, while the text "0.3" parses to a different double.
    // The exact comparison is intended: a tolerance would hide a write of the displayed text.
    EXPECT_EQ(series->YOrigin(), 0.1 + 0.2) << "showing the rounded origin must not write it";
    EXPECT_EQ(series->StackGroup(), 150);
    EXPECT_EQ(series->MultiBar(), mbSideAll);
    EXPECT_TRUE(series->UseYOrigin());

    // A second show is filled from the series as it is then, and writes nothing either.
    series->SetYOrigin(1.0 / 3);
    editor->Hide();
    editor->Show();
    Driver.Pump();
    // Fifteen threes are again not the stored double, so parsing the field back would change the
    // origin, and the exact comparison below would fail.
    EXPECT_EQ(editor->EYOrigin->Text(), "0.333333333333333");
    EXPECT_EQ(series->YOrigin(), 1.0 / 3);
}

TEST_F(BarEditors, StackGroupIsEditableForStacksOnly) {
    auto* series = AddSeries<TBarSeries>();
    auto* other = AddSeries<TBarSeries>();
    auto* editor = Embed<TStackBarSeriesEditor>(series);
    for (int multiBar = mbNone; multiBar <= mbSelfStack; ++multiBar) {
        SCOPED_TRACE(kMultiBarNames[multiBar]);
        // The radio buttons stand in the order of the enum, so its value serves as the button
        // index.
        Driver.Click(editor->RGMultiBar->Buttons(multiBar));
        EXPECT_EQ(series->MultiBar(), multiBar);
        EXPECT_EQ(other->MultiBar(), multiBar) << "the chart's bars share one arrangement";
        // mbSelfStack is left out: despite its name, the group fields are disabled for it.
        const bool stacked = multiBar == mbStacked || multiBar == mbStacked100;
        EXPECT_EQ(editor->EGroup->Enabled(), stacked);
        EXPECT_EQ(editor->UDGroup->Enabled(), stacked);
    }
}

TEST_F(BarEditors, StackPageWritesEachControlAtOnce) {
    auto* series = AddSeries<TBarSeries>();
    // Starts switched off so that the first click turns the origin on and the second turns it off
    // again.
    series->SetUseYOrigin(false);
    auto* editor = Embed<TStackBarSeriesEditor>(series);

    EXPECT_FALSE(editor->EYOrigin->Enabled());
    Driver.Click(editor->CBYOrigin);
    EXPECT_TRUE(series->UseYOrigin());
    EXPECT_TRUE(editor->EYOrigin->Enabled());
    EXPECT_EQ(TTestDriver::FocusedControl(), editor->EYOrigin) << "ready for the origin";
    // The text is typed without clicking the edit, which relies on the focus having moved there
    // with the check box. Selecting everything first makes "2.5" replace the displayed origin and
    // not join it.
    editor->EYOrigin->SelectAll();
    Driver.Type("2.5");
    Driver.PressKey(VK_TAB); // a typed number counts when its edit is left
    EXPECT_EQ(series->YOrigin(), 2.5);
    Driver.Click(editor->CBYOrigin);
    EXPECT_FALSE(series->UseYOrigin());
    EXPECT_FALSE(editor->EYOrigin->Enabled());

    // The group edit is disabled until a stacked arrangement is chosen, so this click has to come
    // before the typing.
    Driver.Click(editor->RGMultiBar->Buttons(mbStacked));
    TypeInto(Driver, editor->EGroup, "3");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(series->StackGroup(), 3);
    SavePicture("stackbar");
}

// The origin the field shows is the series' once the edit is left or the editor closes: "1000,5" under C
// must not keep the 1000 it passes through. Other text is refused with the reason and stays.
TEST_F(BarEditors, ATypedOriginOrGroupCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // The German settings depend on a locale that may not be available on the machine. The test is
    // then skipped, because half of its expectations need the decimal comma.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const auto noFloat = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid floating point value";
    };
    // A number of 400 digits is far above the largest double, about 1.8e308, so it has to be
    // refused and not turned into infinity.
    const std::string digits400(400, '9');
    // Each row gives one typed text and what it means under either decimal separator. "1,000.5" is
    // 1000.5 under C, where the comma groups thousands, and is refused under German settings;
    // "1.000,5" is the reverse. Reason is used just for the runs that refuse the text. "-0" may be
    // stored as negative zero, which still compares equal to 0.
    struct Case {
        bool Group; // else the origin
        std::string Typed;
        std::optional<double> TakenC, TakenDe; // none: refused
        std::string Reason;
    } const cases[] = {
        {false, "1000.5", 1000.5, {}, noFloat("1000.5")},
        {false, "1000,5", {}, 1000.5, noFloat("1000,5")},
        {false, "1,000.5", 1000.5, {}, noFloat("1,000.5")},
        {false, "1.000,5", {}, 1000.5, noFloat("1.000,5")},
        {false, "50,00", {}, 50, noFloat("50,00")},
        {false, "", {}, {}, "The field is empty: enter a number"},
        {false, "0", 0, 0, ""},
        {false, "-0", 0, 0, ""},
        {false, ".", {}, {}, noFloat(".")},
        {false, ",", {}, {}, noFloat(",")},
        {false, "12abc", {}, {}, noFloat("12abc")},
        {false, digits400, {}, {}, noFloat(digits400)},
        {true, "12abc", {}, {}, "'12abc' is not a valid integer value"},
        {true, "4", 4, 4, ""},
    };
    // Fourteen rows, two separators and two ways to finish give 56 runs, each with its own series
    // and editor.
    for (const Case& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            for (bool close : {false, true}) {
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "', " +
                             (close ? "then the editor closed" : "then the field left"));
                // In force before the editor is built, so that the field is filled and read with
                // the same separators. The earlier settings return when the pass ends.
                TScopedFormatSettings locale(*fs);
                // The loop holds pointers to the two local settings, so comparing addresses is
                // enough to tell which column applies.
                const std::optional<double> taken = fs == &neutral ? c.TakenC : c.TakenDe;
                auto* series = AddSeries<TBarSeries>();
                // The origin edit needs UseYOrigin and the group edit needs a stacked arrangement,
                // or they could not be typed in. The starting values 7 and 2 differ from each
                // accepted number in the table, so a value that was taken cannot be mistaken for
                // one left alone.
                series->SetUseYOrigin(true);
                series->SetYOrigin(7);
                series->SetMultiBar(mbStacked);
                series->SetStackGroup(2);
                auto* editor = Embed<TStackBarSeriesEditor>(series);
                TEdit* edit = c.Group ? editor->EGroup : editor->EYOrigin;
                // One reader serves both fields; the group number is widened to double so that it
                // can be compared in the same way as the origin.
                const auto value = [&] { return c.Group ? series->StackGroup() : series->YOrigin(); };
                const double before = value();
                std::string message;
                if (close) {
                    // An answer is queued just for texts that should be refused. If no message
                    // appears, it stays pending and the count below fails.
                    if (!taken)
                        Driver.AnswerNextModal([&](TCustomForm& box) {
                            message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                            Driver.PressKey(VK_RETURN);
                        });
                    TypeInto(Driver, edit, c.Typed);
                    // Typing an empty string presses no key and would leave the old text in place,
                    // so Delete is what empties the field.
                    if (c.Typed.empty())
                        Driver.PressKey(VK_DELETE);
                    EXPECT_EQ(value(), before) << "nothing counts while the edit is typed in";
                    // The result tells the caller whether closing may go on: false means that a
                    // text was refused and its message has been shown.
                    EXPECT_EQ(editor->CommitTypedNumbers(), taken.has_value());
                    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                } else {
                    // Here it is the loss of focus that commits. The callback runs between typing
                    // and leaving, the one moment when the old value must still hold, and the
                    // returned text is the message, empty if there was none.
                    message = TypeAndLeave(Driver, edit, c.Typed, !taken, [&] {
                        EXPECT_EQ(value(), before) << "nothing counts while the edit is typed in";
                    });
                }
                EXPECT_EQ(value(), taken.value_or(before));
                // A refused text has to stay as typed so that the user can correct it.
                if (!taken) {
                    EXPECT_EQ(edit->Text(), c.Typed);
                }
                EXPECT_EQ(message, taken ? ""
                                         : (c.Group ? "Stack Group" : "Use Origin") +
                                               std::string(": Incorrect value. Reason: ") + c.Reason);
                // The order matters: the editor refers to the series and goes first, then the
                // chart lets go of the series, and only then is it deleted. RemoveSeries does not
                // delete it. Leaving old series behind would also let them share the arrangement
                // of the next pass.
                editor->Free();
                Chart->RemoveSeries(series);
                delete series;
            }
        }
    }
}

// The bar sizes the fields show are the series' once the edit is left or the editor closes: "1000,5" must
// not give the width of 100 it passes through. Other text is refused with the reason and stays.
TEST_F(BarEditors, ATypedSizeCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    const std::string digits400(400, '9');
    using TRead = int (*)(TBarSeries&);
    // Lambdas without captures convert to plain function pointers, so a table row can carry its
    // own reader.
    const TRead width = [](TBarSeries& s) { return s.BarWidthPercent(); };
    const TRead offset = [](TBarSeries& s) { return s.OffsetPercent(); };
    const TRead depth = [](TBarSeries& s) { return s.DepthPercent(); };
    // One Taken serves both locales, because a whole number has no decimal part and texts with
    // separators are refused either way. The reasons differ by stage: "12abc" and the 400 digits
    // fail as integers, while "101" and "-0" are read as numbers and then fail the range. "-0" is
    // 0, below the lowest width of 1, and the message quotes it as typed.
    struct Case {
        TEdit* TBarSeriesEditor::*Edit;
        TRead Value;
        std::string Typed;
        std::optional<int> Taken; // none: refused
        std::string Reason;
    } const cases[] = {
        {&TBarSeriesEditor::SEBarwidth, width, "45", 45, ""},
        {&TBarSeriesEditor::SEBarwidth, width, "1000.5", {}, noInteger("1000.5")},
        {&TBarSeriesEditor::SEBarwidth, width, "1000,5", {}, noInteger("1000,5")},
        {&TBarSeriesEditor::SEBarwidth, width, "1,000.5", {}, noInteger("1,000.5")},
        {&TBarSeriesEditor::SEBarwidth, width, "1.000,5", {}, noInteger("1.000,5")},
        {&TBarSeriesEditor::SEBarwidth, width, "50,00", {}, noInteger("50,00")},
        {&TBarSeriesEditor::SEBarwidth,
         width,
         "",
         {},
         "The field is empty: enter a whole number from 1 to 100"},
        {&TBarSeriesEditor::SEBarwidth,
         width,
         "0",
         {},
         "'0' is out of range: enter a whole number from 1 to 100"},
        {&TBarSeriesEditor::SEBarwidth,
         width,
         "-0",
         {},
         "'-0' is out of range: enter a whole number from 1 to 100"},
        {&TBarSeriesEditor::SEBarwidth, width, ".", {}, noInteger(".")},
        {&TBarSeriesEditor::SEBarwidth, width, ",", {}, noInteger(",")},
        {&TBarSeriesEditor::SEBarwidth, width, "12abc", {}, noInteger("12abc")},
        {&TBarSeriesEditor::SEBarwidth,
         width,
         "101",
         {},
         "'101' is out of range: enter a whole number from 1 to 100"},
        {&TBarSeriesEditor::SEBarwidth, width, digits400, {}, noInteger(digits400)},
        {&TBarSeriesEditor::SEBarOffset,
         offset,
         "-101",
         {},
         "'-101' is out of range: enter a whole number from -100 to 100"},
        {&TBarSeriesEditor::Edit1, depth, "12abc", {}, noInteger("12abc")},
    };
    // Sixteen rows, two separators and two ways to finish give 64 runs.
    for (const Case& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            for (bool close : {false, true}) {
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "', " +
                             (close ? "then the editor closed" : "then the field left"));
                TScopedFormatSettings locale(*fs);
                auto* series = AddSeries<TBarSeries>();
                // Three different values inside their ranges, none of them the accepted 45, so a
                // number written to the wrong property or a value altered by mistake can be told
                // from the old one.
                series->SetBarWidthPercent(70);
                series->SetOffsetPercent(5);
                series->SetDepthPercent(80);
                auto* editor = Embed<TBarSeriesEditor>(series);
                editor->PageControl1->SetActivePage(editor->TabSheet2);
                Driver.Pump();
                TEdit* edit = editor->*c.Edit;
                const int before = c.Value(*series);
                std::string message;
                if (close) {
                    // As with the origin, the answer is queued before the commit, since the
                    // message box blocks until it is closed.
                    if (!c.Taken)
                        Driver.AnswerNextModal([&](TCustomForm& box) {
                            message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                            Driver.PressKey(VK_RETURN);
                        });
                    TypeInto(Driver, edit, c.Typed);
                    if (c.Typed.empty())
                        Driver.PressKey(VK_DELETE);
                    EXPECT_EQ(c.Value(*series), before) << "nothing counts while the edit is typed in";
                    EXPECT_EQ(editor->CommitTypedNumbers(), c.Taken.has_value());
                    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                } else {
                    message = TypeAndLeave(Driver, edit, c.Typed, !c.Taken, [&] {
                        EXPECT_EQ(c.Value(*series), before) << "nothing counts while the edit is typed in";
                    });
                }
                EXPECT_EQ(c.Value(*series), c.Taken.value_or(before));
                // An accepted number is shown in its plain form, a refused text exactly as it was
                // typed.
                EXPECT_EQ(edit->Text(), c.Taken ? std::to_string(*c.Taken) : c.Typed);
                // The message begins with the caption of the field that was refused. The member
                // pointer identifies the field, and the last branch stands for Edit1, the depth.
                const std::string name = c.Edit == &TBarSeriesEditor::SEBarwidth    ? "% Bar Width"
                                         : c.Edit == &TBarSeriesEditor::SEBarOffset ? "% Bar Offset"
                                                                                    : "% Bar Depth";
                EXPECT_EQ(message, c.Taken ? "" : name + ": Incorrect value. Reason: " + c.Reason);
                // Editor first, then the chart's reference, then the series itself, so that
                // nothing is left pointing at a deleted series.
                editor->Free();
                Chart->RemoveSeries(series);
                delete series;
            }
        }
    }
}

} // namespace
