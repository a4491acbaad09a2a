/*
 * Drives the modal number-format editor with simulated clicks and keys and checks the format
 * string it hands back. The shared helper queues the steps first and then opens the editor,
 * because opening blocks in a modal loop and the queued answer is what runs inside it. A scoped
 * override of the format settings surrounds the calls, so the same masks are tried under different
 * separators. Refused input is followed from the message box through the close query to the value
 * finally taken, and one test carries edited formats on to the labels of a chart axis.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "EditorPagesHost.h"
#include "ExternalTool.h"
#include "PageHost.h"

#include "chart/Chart.h"
#include "chart/PlotEngineAxis.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotFormatting.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;
using ::testing::HasSubstr;

namespace {

// The separators, currency and date patterns are fixed in code, so tests built on them need no
// locale installed on the machine, unlike the one that loads de_DE.UTF-8 and may be skipped.
TFormatSettings Locale(char Decimal, char Thousands, const std::string& Currency) {
    TFormatSettings fs;
    fs.DecimalSeparator = Decimal;
    fs.ThousandSeparator = Thousands;
    fs.CurrencyString = Currency;
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.ShortTimeFormat = "hh:nn";
    return fs;
}

// The two settings swap the decimal and thousands characters, so code that mixes up the mask's
// characters with the locale's gives a different string under one of them.
const TFormatSettings English = Locale('.', ',', "$");
const TFormatSettings German = Locale(',', '.', "EUR");

enum TShows { Number, Date, Geographic, Custom };

class FormatEditorTest : public ::testing::Test {
protected:
    // The classes are registered before the first form is created. Host gets Application as its
    // owner, so the fixture keeps a plain pointer and has no teardown of its own.
    void SetUp() override {
        RegisterStandardClasses();
        Host = NewForm<TForm>(Application);
        Host->SetBounds(50, 50, 300, 200);
        Host->Show();
        Driver.Pump();
    }
    // Opens the editor on Format, lets Steps look and work, closes it with the button; the result.
    std::string Run(const std::string& Format, const std::function<void(TFormatEditor&)>& Steps,
                    const std::string& Close = "OK", bool AllowDateTime = true) {
        // Queued before the editor opens, because ShowFormatEditor returns only after the modal
        // form is closed. A fatal assertion inside Steps leaves just that lambda, so the button is
        // still clicked and the editor does not hang open.
        Driver.AnswerNextModal([&](TCustomForm& form) {
            auto& editor = dynamic_cast<TFormatEditor&>(form);
            Steps(editor);
            Driver.ClickButton(&editor, Close);
        });
        // No format under test reads "unset", so an editor that closes without writing its result
        // fails the caller's comparison.
        std::string result = "unset";
        ShowFormatEditor(Host, Format, result, AllowDateTime);
        // An answer still queued means that an expected form never opened, and it would otherwise
        // be given to the next modal form.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        return result;
    }
    // The custom kind is told by its enabled combo box, the date and geographic kinds by their
    // radio buttons.
    static TShows Shows(TFormatEditor& E) {
        if (E.CBCustom->Enabled())
            return Custom;
        if (E.RBDate->Checked())
            return Date;
        if (E.RBGeo->Checked())
            return Geographic;
        // Number is what remains when nothing else matched, so this check turns an editor with no
        // kind selected into a failure.
        EXPECT_TRUE(E.RBInteger->Checked());
        return Number;
    }

    TTestDriver Driver;
    TForm* Host = nullptr;
};

TEST_F(FormatEditorTest, FormatsOpenInTheirControlsAndComeBackUnchanged) {
    // The defaults let date, geographic and custom rows stop after the kind.
    struct Case {
        const TFormatSettings* Settings;
        std::string Format;
        TShows Kind;
        // For numbers: decimals, decimals fixed, fixed digits, thousands, percent, currency.
        int Decimals = 0;
        // Tells "0.00", two decimals that are always written, from "#.##", up to two that are
        // written when needed.
        bool FixedDecimals = false;
        // Counts the zeros before the decimal point: 0 for "#,###", 1 for "#,##0" and 5 for
        // "00,000".
        int Fixed = 0;
        bool Thousands = false;
        bool Percent = false;
        bool Currency = false;
    } cases[] = {
        {&English, "#,##0.00", Number, 2, true, 1, true},
        {&English, "0.0%", Number, 1, true, 1, false, true},
        {&English, "#,###", Number, 0, false, 0, true},
        {&German, "#,###", Number, 0, false, 0, true},
        {&German, "#,##0.00", Number, 2, true, 1, true},
        {&English, "00,000", Number, 0, false, 5, true},
        {&English, "00", Number, 0, false, 2},
        {&English, "#.##", Number, 2, false, 0},
        {&English, "$#,##0", Number, 0, false, 1, true, false, true},
        {&German, "EUR0.0", Number, 1, true, 1, false, false, true},
        {&English, "dd-mm-yyyy", Date},
        {&English, "ddd mm ss", Geographic},
        {&English, "#.# x10E-#", Custom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Format);
        // Lives until the end of the loop turn, so the same separators hold while the editor reads
        // the format and while it writes it back.
        TScopedFormatSettings locale(*c.Settings);
        const std::string result = Run(c.Format, [&](TFormatEditor& e) {
            EXPECT_EQ(Shows(e), c.Kind);
            if (c.Kind != Number)
                return;
            EXPECT_EQ(e.UpDown1->Position(), c.Decimals);
            EXPECT_EQ(e.CBFixedDecimals->Checked(), c.FixedDecimals);
            EXPECT_EQ(e.UpDown2->Position(), c.Fixed);
            EXPECT_EQ(e.CBThousands->Checked(), c.Thousands);
            EXPECT_EQ(e.CBPercent->Checked(), c.Percent);
            EXPECT_EQ(e.CBCurrency->Checked(), c.Currency);
            // Percent excludes the other two options: for "0.0%" both boxes are disabled, for the
            // other number rows they can be used.
            EXPECT_EQ(e.CBThousands->Enabled(), !c.Percent);
            EXPECT_EQ(e.CBCurrency->Enabled(), !c.Percent);
        });
        // OK without a change must not tidy the mask, for example turn "#,###" into "#,##0".
        EXPECT_EQ(result, c.Format);
    }
}

// The formatter reads "." and "," of a format as the decimal point and the thousands flag in every locale.
TEST_F(FormatEditorTest, FormatsHoldTheMaskSeparatorsInEveryLocale) {
    struct Case {
        const TFormatSettings* Settings;
        // Zeros replace the optional digits from the right while the mask keeps at least four
        // places, so that the comma has somewhere to stand: 0 gives "#,###", 1 gives "#,##0", 3
        // gives "#,000" and 5 gives "00,000".
        int Fixed;
        int Decimals;
        std::string Result;
    } cases[] = {
        {&German, 0, 0, "#,###"}, {&English, 0, 0, "#,###"}, {&German, 0, 2, "#,###.##"},
        {&German, 1, 0, "#,##0"}, {&German, 5, 0, "00,000"}, {&English, 3, 1, "#,000.#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Result);
        TScopedFormatSettings locale(*c.Settings);
        const std::string result = Run("0", [&](TFormatEditor& e) {
            e.UpDown2->SetPosition(c.Fixed);
            e.UpDown1->SetPosition(c.Decimals);
            // "0" opens with the thousands box clear, so a single click turns it on.
            Driver.Click(e.CBThousands);
        });
        EXPECT_EQ(result, c.Result);
        // What the editor writes, it reads back as written.
        Run(result, [&](TFormatEditor& e) {
            EXPECT_TRUE(e.CBThousands->Checked());
            EXPECT_EQ(e.UpDown1->Position(), c.Decimals);
            EXPECT_EQ(e.UpDown2->Position(), c.Fixed);
        });
    }
}

// What a user sets in the editor shows on the axis with the separators of the user's locale.
TEST_F(FormatEditorTest, AxisLabelsOfAnEditedFormatShowTheLocaleSeparators) {
    // Both values that get rounded are exact halves in binary, so the labels also pin the
    // rounding: 1234.5 without decimals becomes 1235 and 2.25 with one becomes 2.3, where rounding
    // half to even would give 1234 and 2.2.
    struct Setting {
        int Decimals;
        bool Thousands;
        double Value;
    } const settings[] = {{2, true, 1234.5}, {0, true, 1234.5}, {1, false, 2.25}};
    struct Case {
        const char* Name;
        const TFormatSettings* Settings;
        const char* Labels[3];
    } const cases[] = {{"comma", &German, {"1.234,50", "1.235", "2,3"}},
                       {"point", &English, {"1,234.50", "1,235", "2.3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TScopedFormatSettings locale(*c.Settings);
        // Without an owner the form belongs to the unique_ptr alone. The charts and series created
        // below name the form as their owner and go with it.
        std::unique_ptr<TForm> host(NewForm<TForm>(nullptr));
        // Room for three charts of 180 pixels side by side, one for each setting.
        host->SetClientWidth(540);
        host->SetClientHeight(220);
        for (int i = 0; i < 3; ++i) {
            const Setting& s = settings[i];
            // Fixed decimals and one fixed digit, as a user sets them from an empty format.
            const std::string format = Run("0", [&](TFormatEditor& e) {
                e.UpDown1->SetPosition(s.Decimals);
                // The fixed-decimals box matters only when there are decimals. The three settings
                // produce "#,##0.00", "#,##0" and "0.0".
                if (s.Decimals > 0)
                    Driver.Click(e.CBFixedDecimals);
                if (s.Thousands)
                    Driver.Click(e.CBThousands);
            });
            auto* chart = new TChart(host.get());
            chart->SetParent(host.get());
            chart->SetBounds(i * 180, 0, 180, 220);
            chart->SetView3D(false);
            chart->Legend()->SetVisible(false);
            auto* series = new TLineSeries(host.get());
            series->AddXY(0, s.Value);
            series->AddXY(1, s.Value + 2);
            series->SetParentChart(chart);
            TChartAxis* axis = chart->LeftAxis();
            axis->SetAxisValuesFormat(format);
            // With first-label rounding off and the range starting at the value itself, the drawn
            // axis begins at 1234.5 or 2.25, the same number whose text is checked below.
            axis->SetRoundFirstLabel(false);
            axis->SetAxisRange(s.Value, s.Value + 2);
            axis->SetIncrement(1);
            EXPECT_EQ(axis->LabelText(s.Value), c.Labels[i]) << format;
        }
        // The labels were checked without a visible window; showing the form serves the picture,
        // of which there is one for each locale.
        host->Show();
        Driver.Pump();
        TTestDriver::SavePng(*Driver.Render(host.get()),
                             TestOutputDir("chart-dialogs") + "/format-editor-labels-" + c.Name + ".png");
    }
}

TEST_F(FormatEditorTest, CancelGivesTheFormatBack) {
    TScopedFormatSettings locale(English);
    EXPECT_EQ(Run(
                  "#,##0.00",
                  [&](TFormatEditor& e) {
                      // Percent also clears the thousands box, so there is a real change for
                      // Cancel to throw away.
                      Driver.Click(e.CBPercent);
                      EXPECT_FALSE(e.CBThousands->Checked());
                  },
                  "Cancel"),
              "#,##0.00");
}

TEST_F(FormatEditorTest, DateFormatsAreRecognisedWhereTheyAreNotOffered) {
    TScopedFormatSettings locale(English);
    EXPECT_EQ(Run(
                  "dd-mm-yyyy",
                  [&](TFormatEditor& e) {
                      // Not offering dates only hides the controls. The hidden button is still
                      // checked, which is how OK knows to return the date format instead of making
                      // a number format out of it.
                      EXPECT_FALSE(e.RBDate->Visible());
                      EXPECT_FALSE(e.CBDate->Visible());
                      EXPECT_TRUE(e.RBDate->Checked());
                  },
                  "OK", false),
              "dd-mm-yyyy");
}

TEST_F(FormatEditorTest, ACustomFormatJoinsTheCustomListOnce) {
    TScopedFormatSettings locale(English);
    Run("#.# x10E-#", [&](TFormatEditor& e) {
        // Each comparison adds 0 or 1, so the sum shows both a missing entry and one added twice.
        int found = 0;
        for (int i = 0; i < e.CBCustom->Items()->Count(); ++i)
            found += e.CBCustom->Items()->Strings(i) == "#.# x10E-#";
        EXPECT_EQ(found, 1);
        EXPECT_EQ(e.CBCustom->Text(), "#.# x10E-#");
        EXPECT_FALSE(e.RBInteger->Checked());
    });
}

TEST_F(FormatEditorTest, TheRadioButtonsSwitchTheKindOfFormat) {
    TScopedFormatSettings locale(English);
    EXPECT_EQ(Run("0.00",
                  [&](TFormatEditor& e) {
                      Driver.Click(e.RBGeo);
                      EXPECT_FALSE(e.RBInteger->Checked());
                      EXPECT_TRUE(e.CBGeo->Enabled());
                      // The two escaped bytes are the degree sign in UTF-8.
                      EXPECT_EQ(e.CBGeo->Text(), "ddd\xC2\xB0 mm' ss\".zzz");
                      Driver.Click(e.RBCustom);
                      EXPECT_FALSE(e.CBGeo->Enabled());
                      EXPECT_EQ(e.CBCustom->Text(), "0.00")
                          << "an empty custom format starts from the number";
                      EXPECT_FALSE(e.CBPercent->Enabled());
                      Driver.Click(e.RBInteger);
                      EXPECT_FALSE(e.CBCustom->Enabled());
                      EXPECT_FALSE(e.RBCustom->Checked());
                      // The number settings survive the detour through the other kinds: the two
                      // fixed decimals of "0.00" are still there, and the currency sign goes in
                      // front of them.
                      Driver.Click(e.CBCurrency);
                      TTestDriver::SavePng(*Driver.Render(&e),
                                           TestOutputDir("chart-dialogs") + "/format-editor.png");
                  }),
              "$0.00");
}

// OK makes the format of the decimals and fixed digits the fields show, whether the field was left first or
// not: "25" must not give the 20 it would be limited to, nor "12abc" the 2 the editor opened with. Other text
// is refused with its reason and stays, and OK keeps the editor open until the field holds a number.
TEST_F(FormatEditorTest, TypedDecimalsAndDigitsAreTakenAsShownOrRefusedWithTheReason) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    enum { Decimals, Fixed };
    std::vector<TTypedNumber> rows;
    // Both fields take 0 to 20, so they share the same rows and differ only in which edit is typed
    // into.
    for (int field : {Decimals, Fixed}) {
        const std::vector<TTypedNumber> every = EveryInput(field, 0, 20);
        rows.insert(rows.end(), every.begin(), every.end());
        rows.insert(rows.end(), {{field, "7", 7, ""},
                                 {field, "20", 20, ""},
                                 {field, "25", {}, OutOfRange("25", 0, 20)},
                                 {field, "-3", {}, OutOfRange("-3", 0, 20)},
                                 {field, "1,5", {}, NoInteger("1,5")}});
    }
    // The editor opens on "0.00": two fixed decimals and one fixed digit.
    const auto format = [](int DecimalCount, int FixedCount) {
        // Builds the expected mask: format(7, 1) is "0.0000000", format(0, 1) is "0", and with no
        // fixed digits format(2, 0) is "#.00".
        return (FixedCount == 0 ? "#" : std::string(FixedCount, '0')) +
               (DecimalCount == 0 ? "" : "." + std::string(DecimalCount, '0'));
    };
    // Message is captured by reference and filled when the box appears, so the string has to
    // outlive the modal call. The label is read before Enter closes the box.
    const auto answerMessage = [this](std::string& Message) {
        Driver.AnswerNextModal([this, &Message](TCustomForm& box) {
            Message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(VK_RETURN);
        });
    };
    for (const TTypedNumber& row : rows) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            for (bool leave : {true, false}) {
                SCOPED_TRACE((row.Field == Decimals ? "decimals '" : "fixed '") + row.Typed.substr(0, 12) +
                             "' with decimal '" + fs->DecimalSeparator + "', " +
                             (leave ? "the field left, then OK" : "then OK"));
                TScopedFormatSettings locale(*fs);
                // A row without a taken value is one the editor must refuse.
                const bool refused = !row.Taken;
                std::string message;
                const std::string result = Run("0.00", [&](TFormatEditor& e) {
                    TEdit* edit = row.Field == Decimals ? e.Edit1 : e.Edit2;
                    if (leave) {
                        message = TypeAndLeave(Driver, edit, row.Typed, refused, [] {});
                    } else {
                        if (refused)
                            answerMessage(message);
                        TypeInto(Driver, edit, row.Typed);
                        // Typing an empty string sends no key, so Delete is needed to empty the
                        // field.
                        if (row.Typed.empty())
                            Driver.PressKey(VK_DELETE);
                        Driver.PressKey(VK_RETURN); // the default button, OK
                        // Enter only sets the result here. The modal loop cannot go on while these
                        // steps run, so the test puts the close query itself and resets the result
                        // when it is refused.
                        ASSERT_EQ(e.ModalResult(), mrOk);
                        // What the modal loop asks before the editor goes.
                        if (!e.CloseQuery())
                            e.SetModalResult(mrNone);
                    }
                    EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "one message";
                    // An accepted row needs no more steps; the OK that Run clicks closes the
                    // editor.
                    if (!refused)
                        return;
                    EXPECT_EQ(e.ModalResult(), mrNone) << "the editor stays open";
                    EXPECT_EQ(edit->Text(), row.Typed);
                    // The text stays refused: OK tells why again until the field holds a number.
                    std::string again;
                    answerMessage(again);
                    // Setting the result directly stands for a second OK without moving the focus,
                    // so the message comes from the close query and not from leaving the field.
                    e.SetModalResult(mrOk);
                    EXPECT_FALSE(e.CloseQuery());
                    // Takes the simulated OK back before the text is corrected, leaving the real
                    // one to Run.
                    e.SetModalResult(mrNone);
                    EXPECT_EQ(again, message);
                    TypeInto(Driver, edit, "3");
                });
                // Refused rows end with the 3 typed as the correction, so 3 is what their format
                // must show.
                const int taken = row.Taken.value_or(3);
                // The other field keeps the count it opened with: 7 typed as decimals gives
                // "0.0000000", 7 typed as fixed digits gives "0000000.00".
                EXPECT_EQ(result, row.Field == Decimals ? format(taken, 1) : format(2, taken));
                if (refused)
                    EXPECT_THAT(message, HasSubstr(row.Reason));
                else
                    EXPECT_EQ(message, "");
            }
        }
    }
}

// OK clicked with the mouse after a number the editor refuses: the refusal is told once, and the focus is
// back in the field with its text selected, not left on OK.
TEST_F(FormatEditorTest, ARefusalOnAClickOfOKTakesTheUserBackIntoTheField) {
    TScopedFormatSettings locale(English);
    std::string message;
    const std::string result = Run("0.00", [&](TFormatEditor& e) {
        TypeInto(Driver, e.Edit1, "12abc");
        Driver.AnswerNextModal([&](TCustomForm& box) {
            message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(VK_RETURN);
        });
        Driver.ClickButton(&e, "OK");
        // The click moves the focus to OK, yet the refusal waits for the close query, so the box
        // is not shown twice.
        EXPECT_EQ(message, "") << "leaving the field for OK tells nothing yet";
        ASSERT_EQ(e.ModalResult(), mrOk);
        // What the editor's modal loop asks before it goes.
        EXPECT_FALSE(e.CloseQuery());
        e.SetModalResult(mrNone);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "one message";
        EXPECT_EQ(TTestDriver::FocusedControl(), e.Edit1) << "the focus is back in the field";
        EXPECT_EQ(e.Edit1->SelText(), "12abc");
        // The refused text is selected, so this key replaces it. Were it not, the field would read
        // something like "12abc3" and the OK of Run would be refused.
        Driver.Type("3");
    });
    EXPECT_THAT(message, HasSubstr("'12abc' is not a valid integer value"));
    EXPECT_EQ(result, "0.000");
}

// After a refused number the arrows step from the count the field last took, not from the refused number
// limited to the range.
TEST_F(FormatEditorTest, ArrowsStepFromTheLastCountTakenAfterARefusal) {
    TScopedFormatSettings locale(English);
    // The editor opens on two decimals, so the arrows must lead to 3 or 1. Stepping from a limited
    // number would show otherwise: 25 limited to 20 steps down to 19, and -3 limited to 0 cannot
    // step down at all.
    const struct {
        std::string Typed;
        TUDBtnType Arrow;
        std::string Shown;
        std::string Result;
    } cases[] = {
        {"25", btNext, "3", "0.000"},
        {"25", btPrev, "1", "0.0"},
        {"-3", btPrev, "1", "0.0"},
        {"12abc", btNext, "3", "0.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        std::string message;
        const std::string result = Run("0.00", [&](TFormatEditor& e) {
            message = TypeAndLeave(Driver, e.Edit1, c.Typed, true, [] {});
            Driver.Click(e.UpDown1, e.UpDown1->ButtonRect(c.Arrow).CenterPoint());
            EXPECT_EQ(e.Edit1->Text(), c.Shown);
        });
        // Makes sure the typed text really was refused, as otherwise the arrow would not have been
        // tested after a refusal.
        EXPECT_THAT(message, HasSubstr(c.Typed)) << "refused first";
        EXPECT_EQ(result, c.Result);
    }
}

// Escape gives the format back without a word, whatever the field holds.
TEST_F(FormatEditorTest, EscapeAfterATypedNumberSaysNothing) {
    TScopedFormatSettings locale(English);
    // "5" is a valid count, which shows that Escape drops acceptable input as well as text that
    // would be refused.
    for (const char* typed : {"25", "12abc", "5"}) {
        for (TEdit* TFormatEditor::*field : {&TFormatEditor::Edit1, &TFormatEditor::Edit2}) {
            SCOPED_TRACE(typed);
            std::string result = "unset";
            // Run is not used here because it ends by clicking a button, while in this test Escape
            // itself has to close the form.
            Driver.AnswerNextModal([&](TCustomForm& form) {
                auto& e = dynamic_cast<TFormatEditor&>(form);
                TypeInto(Driver, e.*field, typed);
                Driver.PressKey(VK_ESCAPE);
            });
            // Answers a message, should one show.
            std::string unexpected;
            // Queued behind the editor's answer and meant to stay unused, so exactly one pending
            // answer afterwards proves that no message appeared.
            Driver.AnswerNextModal([&](TCustomForm& box) {
                unexpected = box.Caption();
                box.SetModalResult(mrCancel);
            });
            ShowFormatEditor(Host, "0.00", result, true);
            EXPECT_EQ(result, "0.00");
            EXPECT_EQ(Driver.PendingModalAnswers(), 1) << "a message showed: " << unexpected;
            // The unused answer would be given to the editor of the next loop turn, so a spare
            // form is shown just to use it up; the answer closes that form with mrCancel.
            if (Driver.PendingModalAnswers() == 1) {
                std::unique_ptr<TForm> spare(NewForm<TForm>(nullptr));
                spare->ShowModal(); // takes the answer left
            }
        }
    }
}

} // namespace
