// LUMETRA_UNITY_ALONE: declares a TfmAbout of its own, which the chart window fixture also declares.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/UnitIntegralOptions.h"
#include "analysis/UnitMemo.h"
#include "analysis/UnitMovingAvSettings.h"
#include "analysis/UnitNewTitle.h"
#include "analysis/UnitPeakSettings.h"
#include "analysis/UnitSGFilterParams.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StandardClasses.h"
#include "ui/controls/ControlsClasses.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxSpin.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/OfficeClasses.h"

using namespace plat;

namespace {

// The application's styler lives in the About box, which the program makes first; a stand-in of it
// named the same lets the dialogs' layouts find it.
class TfmAbout : public TForm {
    PLAT_CLASS(TfmAbout)
public:
    using TForm::TForm;
    // The styler object in the layout text registered by SetUp fills this pointer when the form is
    // made. The tests dereference it right after NewForm without a null check.
    ui::TKvxAppStyler* KvxAppStyler1 = nullptr;
};

} // namespace

PLAT_CLASS_INFO_CREATABLE(TfmAbout, TForm)
PLAT_PROPERTIES(TfmAbout) {
    // The string has to match the name of the TKvxAppStyler object in the layout text, since that
    // name ties the loaded component to this field.
    props.Field("KvxAppStyler1", &TfmAbout::KvxAppStyler1);
}

namespace {

// Fixture that plays the user for modal dialogs. ShowModal returns only once the dialog has ended,
// so a test queues its answer with the driver first and the answer then runs while the dialog is
// up. Values it gathers go out through variables captured by reference.
class ParamDialogs : public ::testing::Test {
protected:
    // The order matters: the component classes and the layout text are registered before the About
    // form that uses them is made, and that form exists before a test makes its first dialog,
    // because the dialogs look for its styler on creation.
    void SetUp() override {
        RegisterStandardClasses();
        ui::RegisterControlsClasses();
        ui::RegisterOfficeClasses();
        RegisterFormResource("TfmAbout", R"(object fmAbout: TfmAbout
  object KvxAppStyler1: TKvxAppStyler
    AutoThemeAdapt = False
    Style = tsWhidbey
  end
end
)");
        about = NewForm<TfmAbout>(Application);
    }

    // Shows the dialog modally; `answer` runs while it is up and ends it (Submit or Cancel).
    int Run(TForm* dialog, const std::function<void(TForm&)>& answer) {
        // Queued before ShowModal below, which would otherwise wait with nobody to end it. The
        // pump lets messages still waiting from the opening be handled before the answer reads
        // focus or text, or clicks.
        driver.AnswerNextModal([&](TCustomForm& form) {
            driver.Pump();
            answer(static_cast<TForm&>(form));
        });
        // The modal result tells how the dialog ended: mrOk after an accepted Submit, mrCancel
        // after Cancel.
        return dialog->ShowModal();
    }

    // Saves a picture of the form for viewing; no test here compares it with anything, so a
    // changed look does not fail a test by itself.
    void SavePicture(TForm& form, const std::string& name) {
        TTestDriver::SavePng(*driver.Render(form.Handle()), TestOutputDir("app") + "/" + name);
    }

    TTestDriver driver;
    TfmAbout* about = nullptr;
};

// Puts text into an edit as a user would: click in, clear, type.
void TypeInto(TTestDriver& driver, TWinControl* edit, const std::string& text) {
    // The click comes first because Type names no control, so the keys go to whichever has the
    // focus. Old text is cleared in one step, and an empty text therefore just leaves the edit
    // blank.
    driver.Click(edit);
    edit->SetTextProp("");
    driver.Type(text);
}

} // namespace

TEST_F(ParamDialogs, EachDialogOpensWithItsCaptionButtonsAndStylerAndEndsAsAnswered) {
    struct TCase {
        const char* Picture;
        // A factory and not a finished dialog, so that each dialog is made when its turn comes in
        // the loop and freed before the next one is made.
        std::function<TfmParamDialog*()> Make;
        const char* Caption;
    };
    const TCase cases[] = {
        {"dlg-movingaverage.png", [] { return NewForm<Tfmmovingavsettings>(Application); }, "Moving Average"},
        {"dlg-peaksettings.png", [] { return NewForm<TfmPeakSettings>(Application); }, "Peak Settings"},
        {"dlg-sgfilter.png", [] { return NewForm<TfmSGFilterParams>(Application); }, "SG-Filter"},
        {"dlg-newtitle.png", [] { return NewForm<TfmNewTitle>(Application); }, "Options"},
        {"dlg-integral.png", [] { return NewForm<TfmIntegralOptions>(Application); }, "Integral Options"},
        {"dlg-memo.png", [] { return NewForm<TfmMemo>(Application); }, "TextBox"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        TfmParamDialog* dialog = c.Make();
        EXPECT_EQ(dialog->Caption(), c.Caption);
        EXPECT_FALSE(dialog->Visible()) << "made hidden, shown by the commands";
        // Compares pointers: the dialog has to be linked to the very styler the About form holds,
        // not to another one with equal settings.
        EXPECT_EQ(dialog->KvxFormStyler1->AppStyle(), about->KvxAppStyler1);
        // The same instance is shown twice, first for Submit and then for Cancel. The second
        // showing would catch a dialog that cannot be reopened or that still carries mrOk from the
        // first.
        EXPECT_EQ(Run(dialog,
                      [&](TForm& form) {
                          SavePicture(form, c.Picture);
                          driver.ClickButton(&form, "Submit");
                      }),
                  mrOk);
        EXPECT_EQ(Run(dialog, [&](TForm& form) { driver.ClickButton(&form, "Cancel"); }), mrCancel);
        EXPECT_FALSE(dialog->Visible());
        dialog->Free();
    }
}

TEST_F(ParamDialogs, ApplicationStyleReachesEveryDialog) {
    auto* peaks = NewForm<TfmPeakSettings>(Application);
    auto* title = NewForm<TfmNewTitle>(Application);
    // Both dialogs already exist when the style changes, and neither is touched here. The layout
    // starts the styler with tsWhidbey, so finding tsOffice2007Luna in the dialogs shows that the
    // change travelled to them.
    about->KvxAppStyler1->SetStyle(ui::tsOffice2007Luna);
    EXPECT_EQ(peaks->KvxFormStyler1->Style(), ui::tsOffice2007Luna);
    EXPECT_EQ(title->KvxFormStyler1->Style(), ui::tsOffice2007Luna);
    peaks->Free();
    title->Free();
}

// The layouts' decimal defaults are numbers: whatever the user's separators, they read back as the
// same values and show with the user's decimal separator.
TEST_F(ParamDialogs, DecimalDefaultsAreNumbersInTheUsersLocale) {
    const TFormatSettings saved = FormatSettings();
    // The settings are global to the process, so they are put back however the test is left; later
    // tests would otherwise parse and show numbers with the last pair of separators. The copy is
    // declared before the guard and so outlives it.
    ScopeGuard restore([&] { FormatSettings() = saved; });
    // The second pair swaps the roles of '.' and ',': a default text such as 2000.00 read by the
    // user's rules would then have a thousands separator where its decimal point is. The expected
    // outcome is still the value 2000, shown as 2000,00.
    const struct { char Decimal, Thousand; } locales[] = {{'.', ','}, {',', '.'}, {',', ' '}};
    for (const auto& l : locales) {
        SCOPED_TRACE(std::string("decimal '") + l.Decimal + "' thousands '" + l.Thousand + "'");
        // Set before the dialogs are made, because making them is what loads the defaults and
        // turns them into text.
        FormatSettings().DecimalSeparator = l.Decimal;
        FormatSettings().ThousandSeparator = l.Thousand;
        auto* peaks = NewForm<TfmPeakSettings>(Application);
        auto* integral = NewForm<TfmIntegralOptions>(Application);
        auto* title = NewForm<TfmNewTitle>(Application);
        EXPECT_DOUBLE_EQ(peaks->ed_threshold->FloatValue(), 2000);
        EXPECT_EQ(peaks->ed_threshold->Text(), std::string("2000") + l.Decimal + "00");
        EXPECT_DOUBLE_EQ(peaks->ed_minpeak->FloatValue(), 1000);
        EXPECT_DOUBLE_EQ(peaks->ed_minpeakdistance->FloatValue(), 0);
        // The 11-decimal edits show their numbers in the shortest form, not padded to every decimal.
        EXPECT_EQ(peaks->ed_minpeakdistance->Text(), "0");
        // The exponent form has no decimal separator in it, so this text is the same for all three
        // pairs.
        EXPECT_EQ(integral->ed_stepsize->Text(), "1E-6");
        EXPECT_EQ(title->ed_constant->Text(), "0");
        EXPECT_EQ(peaks->ed_nopeaks->IntegerValue(), 0);
        EXPECT_FALSE(peaks->cb_highestpeaks->Checked());
        EXPECT_DOUBLE_EQ(integral->ed_xstart->FloatValue(), 0);
        EXPECT_DOUBLE_EQ(integral->ed_xend->FloatValue(), 2047);
        EXPECT_EQ(integral->ed_xend->Text(), std::string("2047") + l.Decimal + "00");
        EXPECT_DOUBLE_EQ(integral->ed_stepsize->FloatValue(), 1e-6);
        EXPECT_EQ(integral->lb_multiplier->Caption(), "x1E0");
        EXPECT_DOUBLE_EQ(title->ed_constant->FloatValue(), 0);
        // The casts give the list one element type; the three dialog classes differ, and a braced
        // list of mixed pointer types would not compile in this loop.
        for (TForm* f :
             {static_cast<TForm*>(peaks), static_cast<TForm*>(integral), static_cast<TForm*>(title)})
            f->Free();
    }
}

TEST_F(ParamDialogs, ParametersTypedInAreReadOutAndKeptForTheNextUse) {
    auto* peaks = NewForm<TfmPeakSettings>(Application);
    EXPECT_EQ(Run(peaks,
                  [&](TForm& form) {
                      TypeInto(driver, peaks->ed_threshold, "500");
                      TypeInto(driver, peaks->ed_nopeaks, "7");
                      // A click toggles the box. It starts unticked, so one click leaves it
                      // ticked.
                      driver.Click(peaks->cb_highestpeaks);
                      driver.ClickButton(&form, "Submit");
                  }),
              mrOk);
    EXPECT_DOUBLE_EQ(peaks->ed_threshold->FloatValue(), 500);
    EXPECT_EQ(peaks->ed_nopeaks->IntegerValue(), 7);
    EXPECT_TRUE(peaks->cb_highestpeaks->Checked());
    // Read while the dialog is up for the second time, before Cancel, so it is the value a user
    // would see offered and not just what the field holds afterwards.
    double offered = 0;
    Run(peaks, [&](TForm& form) {
        offered = peaks->ed_threshold->FloatValue();
        driver.ClickButton(&form, "Cancel");
    });
    EXPECT_DOUBLE_EQ(offered, 500) << "the next Find Peaks offers the last threshold";
    peaks->Free();

    auto* sg = NewForm<TfmSGFilterParams>(Application);
    const struct {
        ui::TKvxEdit* Edit;
        int Default;
    } sgDefaults[] = {{sg->ed_nl, 16}, {sg->ed_nr, 16}, {sg->ed_ld, 0}, {sg->ed_m, 4}};
    // The defaults are checked before anything is typed. Afterwards 8 and 2 go into fields that
    // held 16 and 4, so the values read after Submit cannot be leftovers.
    for (const auto& d : sgDefaults)
        EXPECT_EQ(d.Edit->IntegerValue(), d.Default) << d.Edit->Name();
    EXPECT_EQ(sg->ed_samplename->Text(), "Frame");
    EXPECT_EQ(Run(sg,
                  [&](TForm& form) {
                      TypeInto(driver, sg->ed_nl, "8");
                      TypeInto(driver, sg->ed_m, "2");
                      driver.ClickButton(&form, "Submit");
                  }),
              mrOk);
    EXPECT_EQ(sg->ed_nl->IntegerValue(), 8);
    EXPECT_EQ(sg->ed_m->IntegerValue(), 2);
    sg->Free();
}

// A number field holding text that is no number (a thousands separator that groups no three digits)
// keeps Submit from closing: the reason comes up, the text stays for a correction, and the caller gets
// Cancel instead of a value. Grouped by threes the number is taken.
TEST_F(ParamDialogs, SubmitIsRefusedWhileANumberFieldHoldsNoNumber) {
    const TFormatSettings saved = FormatSettings();
    ScopeGuard restore([&] { FormatSettings() = saved; });
    // Fixes the separators for the table below, which counts on '.' for decimals and ',' for
    // thousands: 1,000.5 is then 1000.5, while 1000,5 is no number.
    FormatSettings() = FormatSettingsFromLocale("C");
    auto* peaks = NewForm<TfmPeakSettings>(Application);
    auto* integral = NewForm<TfmIntegralOptions>(Application);
    // Three digits after the comma are not enough on their own: 0,005 is expected to be refused,
    // while 2,047 is taken as 2047. Value is read just for the rows that are taken and Name just
    // for those refused, so the other rows hold fillers there.
    const struct {
        TfmParamDialog* Dialog;
        ui::TKvxEdit* Edit;
        const char* Typed;
        double Value; // when taken
        bool Taken;
        std::string Name; // the caption the message leads with
    } cases[] = {
        {peaks, peaks->ed_threshold, "1000,5", 0, false, "Threshold"},
        {peaks, peaks->ed_minpeakdistance, "0,005", 0, false, "Min. Distance"},
        {integral, integral->ed_xend, "2047,5", 0, false, "X(End)"},
        {peaks, peaks->ed_threshold, "1,000.5", 1000.5, true, ""},
        {integral, integral->ed_xend, "2,047", 2047, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Edit->Name()) + " '" + c.Typed + "'");
        // Declared outside the callbacks, which fill them while ShowModal below is running; the
        // checks follow once it has returned.
        std::string typed, message, left;
        bool stayed = false;
        driver.AnswerNextModal([&](TCustomForm&) {
            driver.Pump();
            driver.Click(c.Edit);
            // Selecting everything makes the typed characters replace the old number. The text is
            // read back before Submit to show that the edit let all the characters in, the comma
            // included; a filtered key would make the refusal test something else.
            c.Edit->SelectAll();
            driver.Type(c.Typed);
            typed = c.Edit->Text();
            driver.ClickButton(c.Dialog, "Submit");
        });
        // A refused Submit brings up a message box, a second modal that takes the second queued
        // answer. For a taken value none is queued, so the count of pending answers has to be 0
        // afterwards in both cases.
        if (!c.Taken)
            driver.AnswerNextModal([&](TCustomForm& box) {
                auto* text = dynamic_cast<TLabel*>(box.FindComponent("Message"));
                // Another modal than the expected message is closed here with a recorded failure,
                // so the test goes on instead of waiting for an answer.
                if (!text) {
                    ADD_FAILURE() << "no message came up: " << box.Caption();
                    box.SetModalResult(mrCancel);
                    return;
                }
                message = text->Caption();
                driver.ClickButton(&box, "OK");
                // Both are read after the message box is answered and before the dialog is told to
                // close, the moment at which the user would be back in the dialog to correct the
                // text.
                stayed = c.Dialog->Visible();
                left = c.Edit->Text();
                // Posted and not sent: the callback returns first and the dialog's own loop
                // handles the close later. ShowModal then ends with mrCancel, which is checked
                // below.
                PostMessage(c.Dialog->Handle(), WM_CLOSE, 0, 0);
            });
        const int result = c.Dialog->ShowModal();
        EXPECT_EQ(typed, c.Typed);
        EXPECT_EQ(driver.PendingModalAnswers(), 0);
        if (c.Taken) {
            EXPECT_EQ(result, mrOk);
            EXPECT_DOUBLE_EQ(c.Edit->FloatValue(), c.Value);
        } else {
            EXPECT_EQ(result, mrCancel) << "the caller got a value";
            EXPECT_TRUE(stayed) << "Submit closed the dialog";
            EXPECT_EQ(left, c.Typed) << "the text stays for a correction";
            EXPECT_EQ(message, c.Name + ": '" + c.Typed + "' is not a valid floating point value");
        }
        // The dialogs are reused by later rows. If 1000,5 stayed in the threshold field, the next
        // row's message could name Threshold instead of Min. Distance.
        c.Edit->SetFloatValue(1); // for the next case to find only its own field wrong
    }
    peaks->Free();
    integral->Free();
}

// The Integral dialog is shared by every frame: it refuses an x beyond the frame it is shown for, and a
// frame without points, shown after one with points, has no range to hold an x against.
TEST_F(ParamDialogs, IntegralHoldsAnXAgainstTheFrameItIsShownForOnly) {
    auto* integral = NewForm<TfmIntegralOptions>(Application);
    // The order of the rows carries the test. The first frame ends at x = 3, so 50 is refused. The
    // empty frame follows on the same dialog, where a range kept from the first would wrongly
    // refuse 50 again.
    const struct {
        std::vector<double> X;
        bool Taken;
    } frames[] = {{{0, 1, 2, 3}, false}, {{}, true}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.X.size());
        integral->SetFrameRange(f.X, 1);
        std::string message;
        driver.AnswerNextModal([&](TCustomForm& form) {
            driver.Pump();
            TypeInto(driver, integral->ed_xend, "50");
            driver.ClickButton(&form, "Submit");
        });
        // A refusal's message; when it comes, the dialog is closed from there.
        driver.AnswerNextModal([&](TCustomForm& box) {
            if (auto* text = dynamic_cast<TLabel*>(box.FindComponent("Message")))
                message = text->Caption();
            driver.ClickButton(&box, "OK");
            PostMessage(integral->Handle(), WM_CLOSE, 0, 0);
        });
        const int result = integral->ShowModal();
        EXPECT_EQ(result, f.Taken ? mrOk : mrCancel);
        EXPECT_EQ(message.empty(), f.Taken) << message;
        // A refusal uses both answers and leaves 0, while a taken value leaves the second one
        // waiting, hence 1. That works because the taken frame is the last row: a leftover answer
        // would be handed to the next modal of a following round.
        EXPECT_EQ(driver.PendingModalAnswers(), f.Taken ? 1 : 0);
    }
    integral->Free();
}

// Moving average and Savitzky-Golay take the name as typed, an empty one too: the command decides.
TEST_F(ParamDialogs, MovingAverageTakesAnEmptyNameAndLimitsItsWidth) {
    auto* ma = NewForm<Tfmmovingavsettings>(Application);
    EXPECT_EQ(ma->ed_smoothpxlcnt->Value(), 1);
    EXPECT_EQ(ma->ed_samplename->Text(), "Frame");
    // Values outside 1 to 1000 are moved to the nearer limit and not rejected: 0 and -5 become 1,
    // 1001 and 100000 become 1000. The limits themselves and 500 pass unchanged.
    const struct {
        int Given, Kept;
    } widths[] = {{0, 1}, {-5, 1}, {1, 1}, {500, 500}, {1000, 1000}, {1001, 1000}, {100000, 1000}};
    for (const auto& w : widths) {
        ma->ed_smoothpxlcnt->SetValue(w.Given);
        EXPECT_EQ(ma->ed_smoothpxlcnt->Value(), w.Kept) << w.Given;
    }
    // A name is put in first so that the empty text found after Submit is known to come from the
    // user's clearing, and to have survived the closing.
    ma->ed_samplename->SetTextProp("FRAME 4");
    EXPECT_EQ(Run(ma,
                  [&](TForm& form) {
                      TypeInto(driver, ma->ed_samplename, "");
                      driver.ClickButton(&form, "Submit");
                  }),
              mrOk);
    EXPECT_EQ(ma->ed_samplename->Text(), "");
    ma->Free();
}

TEST_F(ParamDialogs, TitleDialogLayoutsPlaceTheControlsAndResetTheChoices) {
    auto* title = NewForm<TfmNewTitle>(Application);
    auto buttonsTop = [&] { return title->bt_submit->Top(); };
    EXPECT_EQ(buttonsTop(), 54) << "title only after creation";
    EXPECT_FALSE(title->ed_constant->Visible());
    EXPECT_FALSE(title->cb_positivevalues->Visible());
    // The client height follows the buttons: their top plus 35, here 89. The same sum is checked
    // for each layout below, for example 98 + 35 = 133 with both extra controls shown.
    EXPECT_EQ(title->ClientHeight(), 54 + 35);

    // The layouts run one after the other on a single form, so each has to undo the one before:
    // the third hides the check box the second showed, and moves the constant's buttons up from 98
    // to 78. A lone extra control sits at 48 in either case, but the buttons below it differ, 74
    // for the check box and 78 for the constant.
    const struct {
        const char* Name;
        void (TfmNewTitle::*Show)();
        int Buttons, Constant, CheckBox; // -1: hidden
    } layouts[] = {
        {"title and positive", &TfmNewTitle::ShowTitleAndPositive, 74, -1, 48},
        {"title, constant and positive", &TfmNewTitle::ShowTitleConstantAndPositive, 98, 48, 72},
        {"title and constant", &TfmNewTitle::ShowTitleAndConstant, 78, 48, -1},
        {"title only", &TfmNewTitle::ShowTitleOnly, 54, -1, -1},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.Name);
        // What the last command left behind.
        title->cb_positivevalues->SetChecked(true);
        title->ed_constant->SetFloatValue(12.5);
        (title->*l.Show)();
        EXPECT_EQ(title->bt_submit->Top(), l.Buttons);
        EXPECT_EQ(title->bt_cancel->Top(), l.Buttons);
        EXPECT_EQ(title->ClientHeight(), l.Buttons + 35);
        EXPECT_EQ(title->ed_constant->Visible(), l.Constant >= 0);
        EXPECT_EQ(title->cb_positivevalues->Visible(), l.CheckBox >= 0);
        // Position and value are checked just for a control that is shown. What a hidden one holds
        // is left open, so callers should not read it.
        if (l.Constant >= 0) {
            EXPECT_EQ(title->ed_constant->Top(), l.Constant);
            EXPECT_DOUBLE_EQ(title->ed_constant->FloatValue(), 0) << "the constant starts at 0 every time";
        }
        if (l.CheckBox >= 0) {
            EXPECT_EQ(title->cb_positivevalues->Top(), l.CheckBox);
            EXPECT_FALSE(title->cb_positivevalues->Checked()) << "unticked whatever was used before";
        }
        Run(title, [&](TForm& form) {
            // The top of the buttons differs in all four layouts, so it serves as a distinct file
            // name, such as dlg-newtitle-98.png.
            SavePicture(form, std::string("dlg-newtitle-") + std::to_string(l.Buttons) + ".png");
            driver.ClickButton(&form, "Cancel");
        });
    }

    // Called before the fields are filled, since it resets the constant to 0 and unticks the box.
    // The single click below therefore ticks it.
    title->ShowTitleConstantAndPositive();
    title->ed_samplename->SetTextProp("FRAME 3");
    EXPECT_EQ(Run(title,
                  [&](TForm& form) {
                      TypeInto(driver, title->ed_constant, "-2.5");
                      driver.Click(title->cb_positivevalues);
                      driver.ClickButton(&form, "Submit");
                  }),
              mrOk);
    EXPECT_EQ(title->ed_samplename->Text(), "FRAME 3");
    EXPECT_DOUBLE_EQ(title->ed_constant->FloatValue(), -2.5);
    EXPECT_TRUE(title->cb_positivevalues->Checked());
    title->Free();
}

TEST_F(ParamDialogs, TextBoxDialogStartsEmptyWithTheFocusInTheMemo) {
    auto* memo = NewForm<TfmMemo>(Application);
    memo->Memo->SetTextProp("left from last time");
    // Starts as a text the memo never holds, so the empty string expected below can only come from
    // the callback having read the memo.
    std::string shown = "?";
    TControl* focused = nullptr;
    EXPECT_EQ(Run(memo,
                  [&](TForm& form) {
                      shown = memo->Memo->Text();
                      focused = TTestDriver::FocusedControl();
                      // Typed without clicking first: the text reaches the memo only if the dialog
                      // put the focus there on opening.
                      driver.Type("Peak A");
                      driver.ClickButton(&form, "Submit");
                  }),
              mrOk);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(focused, memo->Memo);
    EXPECT_EQ(memo->Memo->Text(), "Peak A");
    memo->Free();
}

// Each dialog serves every chart window's commands, one after the other: left with the focus in a later
// field, it opens again with the focus on its first field, as a new dialog does.
TEST_F(ParamDialogs, EachSharedDialogOpensAgainWithTheFocusOnItsFirstField) {
    auto* title = NewForm<TfmNewTitle>(Application);
    // The constant edit is hidden in the layout a new title dialog starts with, and it has to be
    // visible here to be clicked as the later field.
    title->ShowTitleConstantAndPositive();
    auto* average = NewForm<Tfmmovingavsettings>(Application);
    auto* sg = NewForm<TfmSGFilterParams>(Application);
    auto* peaks = NewForm<TfmPeakSettings>(Application);
    auto* integral = NewForm<TfmIntegralOptions>(Application);
    const struct {
        TfmParamDialog* Dialog;
        TWinControl* First;
        TWinControl* Later;
    } dialogs[] = {
        {title, title->ed_samplename, title->ed_constant},
        {average, average->ed_smoothpxlcnt, average->ed_samplename},
        {sg, sg->ed_nl, sg->ed_samplename},
        {peaks, peaks->ed_threshold, peaks->ed_minpeakdistance},
        {integral, integral->ed_xstart, integral->ed_stepsize},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.Dialog->Caption());
        // The first showing moves the focus off the first field and leaves by Cancel. The second
        // one reads the focus before anything is clicked, so it sees where the dialog itself put
        // it.
        Run(d.Dialog, [&](TForm& form) {
            driver.Click(d.Later);
            EXPECT_EQ(TTestDriver::FocusedControl(), d.Later);
            driver.ClickButton(&form, "Cancel");
        });
        TControl* focused = nullptr;
        Run(d.Dialog, [&](TForm& form) {
            focused = TTestDriver::FocusedControl();
            form.SetModalResult(mrCancel);
        });
        EXPECT_EQ(focused, d.First);
        d.Dialog->Free();
    }
}

// The dialogs follow the About box's styler, so the program makes the About box first. Out of that
// order a dialog is refused with an error naming what it missed, and no half-made form stays behind.
TEST_F(ParamDialogs, DialogMadeBeforeTheAboutBoxIsRefusedCleanly) {
    about->Free();
    about = nullptr;
    // Counted after the About form is gone, so the number is what should remain if the refused
    // dialog leaves nothing behind.
    const int forms = Screen->FormCount();
    try {
        NewForm<TfmPeakSettings>(Application);
        ADD_FAILURE() << "made without the application's styler";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("fmAbout.KvxAppStyler1"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Screen->FormCount(), forms);
    // With the About form back, the same dialog class can be made again and links to the new
    // styler, so the refusal leaves no lasting effect on later creations.
    about = NewForm<TfmAbout>(Application);
    auto* peaks = NewForm<TfmPeakSettings>(Application);
    EXPECT_EQ(peaks->KvxFormStyler1->AppStyle(), about->KvxAppStyler1);
    peaks->Free();
}

// The four questions: what the dialog offers (the proposal, an unticked box and 0 whatever the last
// command left) and what comes back for Submit, Submit with an emptied title, and Cancel.
TEST_F(ParamDialogs, TitleQuestionsOfferFreshChoicesAndAcceptOnlyASubmittedTitle) {
    auto* title = NewForm<TfmNewTitle>(Application);
    enum TAnswer { Submit, SubmitEmpty, Cancel };
    struct TOutcome {
        bool Accepted;
        std::string Title;
        bool OnlyPositive;
        double Constant;
    };
    using TAsk = std::function<bool(std::string&, bool&, double&)>;
    // One signature for all four questions lets a single loop ask them. A question without a check
    // box or constant ignores that argument, so the caller's variable keeps its starting value,
    // which is checked below.
    const struct {
        const char* Name;
        TAsk Ask;
        bool HasCheckBox, HasConstant;
    } questions[] = {
        {"title", [&](std::string& t, bool&, double&) { return title->AskTitle(t); }, false, false},
        {"title and positive",
         [&](std::string& t, bool& p, double&) { return title->AskTitleAndPositive(t, p); }, true, false},
        {"title and constant",
         [&](std::string& t, bool&, double& c) { return title->AskTitleAndConstant(t, c); }, false, true},
        {"title, constant and positive",
         [&](std::string& t, bool& p, double& c) { return title->AskTitleConstantAndPositive(t, p, c); },
         true, true},
    };
    for (const auto& q : questions) {
        for (TAnswer answer : {Submit, SubmitEmpty, Cancel}) {
            SCOPED_TRACE(std::string(q.Name) + " / answer " + std::to_string(answer));
            // Left behind by the command before.
            title->cb_positivevalues->SetChecked(true);
            title->ed_constant->SetFloatValue(7);
            std::string offeredTitle;
            // Starting values opposite to what is expected, true against an unticked box and -1
            // against 0, so a callback that never ran cannot pass for a fresh offer.
            bool offeredBox = true, boxShown = false, constantShown = false;
            double offeredConstant = -1;
            driver.AnswerNextModal([&](TCustomForm& form) {
                driver.Pump();
                offeredTitle = title->ed_samplename->Text();
                offeredBox = title->cb_positivevalues->Checked();
                offeredConstant = title->ed_constant->FloatValue();
                boxShown = title->cb_positivevalues->Visible();
                constantShown = title->ed_constant->Visible();
                if (answer == Cancel) {
                    driver.ClickButton(&form, "Cancel");
                    return;
                }
                TypeInto(driver, title->ed_samplename, answer == Submit ? "SUM" : "");
                // Controls the question does not show are left alone, as they cannot be clicked.
                // The box is offered unticked, so one click means true.
                if (q.HasCheckBox)
                    driver.Click(title->cb_positivevalues);
                if (q.HasConstant)
                    TypeInto(driver, title->ed_constant, "3");
                driver.ClickButton(&form, "Submit");
            });
            // 42 differs from the 0 offered, the 3 typed and the 7 left in the edit, so an
            // untouched constant can be told from each of them. FRAME 5 is both the proposal going
            // in and what has to remain after Cancel.
            TOutcome out{false, "FRAME 5", false, 42};
            out.Accepted = q.Ask(out.Title, out.OnlyPositive, out.Constant);

            EXPECT_EQ(offeredTitle, "FRAME 5");
            EXPECT_EQ(boxShown, q.HasCheckBox);
            EXPECT_EQ(constantShown, q.HasConstant);
            if (q.HasCheckBox) {
                EXPECT_FALSE(offeredBox);
            }
            if (q.HasConstant) {
                EXPECT_DOUBLE_EQ(offeredConstant, 0);
            }

            // Submitting an empty title returns false like Cancel, yet the outputs are still
            // written: the title comes back empty and a shown constant comes back as 3. Callers
            // have to go by the returned value, not by whether the variables changed.
            EXPECT_EQ(out.Accepted, answer == Submit);
            EXPECT_EQ(out.Title, answer == Submit ? "SUM" : answer == SubmitEmpty ? "" : "FRAME 5");
            const bool submitted = answer != Cancel;
            EXPECT_EQ(out.OnlyPositive, submitted && q.HasCheckBox);
            // Reads as (submitted and has a constant) ? 3 : 42, because && binds tighter than the
            // conditional. The title-only question thus keeps 42 even after Submit.
            EXPECT_DOUBLE_EQ(out.Constant, submitted && q.HasConstant ? 3 : 42);
        }
    }
    title->Free();
}
