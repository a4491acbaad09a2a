/*
 * Puts the spin edit and its pair of buttons on a real form, drives them with simulated mouse,
 * keys and time, and checks the texts, values, caret, focus, layout and painted pixels that
 * result. Almost every case runs on a shared fixture, which builds a form with one spin edit and a
 * plain edit to move the focus to, and counts the step events. A test sets state through
 * properties, lets the driver deliver the pending messages, and then compares. Fixed format
 * settings stay in force throughout, because the expected texts depend on the separators.
 */
#include "ui/controls/KvxSpin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Locale.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "platform/ui/SystemServices.h"
#include "ui/controls/XPVisualStyles.h"

using namespace plat;
using ui::TKvxSpinButton;
using ui::TKvxSpinEdit;

namespace {

// Day-first dates with points, a point as decimal separator: the texts below read the same on every
// machine.
TFormatSettings TestSettings() {
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.DateSeparator = '.';
    // The slashes stand for DateSeparator, so a date comes out as 31.01.2024 and not with slashes.
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.TimeSeparator = ':';
    return fs;
}

// GoogleTest builds a new fixture object for each test, so the counters start at 0 and property
// changes on the edit do not reach the next test. State on Application, the clipboard or the
// visual styles does carry over, and a test that changes it has to consider that.
class SpinTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Spin = new TKvxSpinEdit(Form);
        Spin->SetParent(Form);
        Spin->SetBounds(120, 20, 121, 21);
        // The handlers capture the fixture by pointer and only count; the step itself is made by
        // the control. A test that assigns its own OnUpClick replaces this one, and Ups then stays
        // still.
        Spin->OnUpClick = [this](TObject*) { ++Ups; };
        Spin->OnDownClick = [this](TObject*) { ++Downs; };
        // A second place for the focus. Setting the focus here makes the spin edit run its leave
        // handling, and Tab leads from one edit to the other, which the float typing test relies
        // on.
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(120, 200, 100, 21);
        Form->Show();
        Driver.Pump();
    }
    // Text and caret as the user would leave them.
    void Put(const std::string& Text, int Caret) {
        // The text goes first, because the caret position counts within the new text. The length
        // is set to 0 last, since a remaining selection would be replaced by the next typed key.
        Spin->SetTextProp(Text);
        Spin->SetSelStart(Caret);
        Spin->SetSelLength(0);
    }
    TPoint UpButtonPoint() { return TTestDriver::CenterOf(Spin->Button()->UpButton()); }

    // Declared before the driver, so it is constructed first and destroyed last: the separators
    // are in force before SetUp creates a control.
    TScopedFormatSettings Settings{TestSettings()};
    TTestDriver Driver;
    // The raw pointers own nothing. The form is created with Application as its owner, and both
    // edits with the form as theirs.
    TForm* Form = nullptr;
    TKvxSpinEdit* Spin = nullptr;
    TEdit* Other = nullptr;
    int Ups = 0, Downs = 0;
};

// ---- Spin buttons -----------------------------------------------------------------------------------------

TEST_F(SpinTest, SpinButtonLayoutKeepsItsMinimumWidthAndSplitsTheHeight) {
    // Rectangles are left, top, right, bottom. Vertically a width of 10 is raised to 15, and a
    // height of 25 gives two buttons of 25 / 2 = 12, leaving the bottom row unused. Horizontally a
    // width of 12 is raised to the height of 20; down takes 0 to 10, and up starts one pixel after
    // the half, at 11, and is 10 wide as well, so it ends at 21.
    struct Case {
        ui::TSpinDirection Direction;
        int Width, Height;
        int ExpectWidth;
        TRect Up, Down;
    };
    const Case cases[] = {
        {ui::spVertical, 10, 25, 15, {0, 0, 15, 12}, {0, 12, 15, 24}},
        {ui::spVertical, 30, 31, 30, {0, 0, 30, 15}, {0, 15, 30, 30}},
        {ui::spHorizontal, 12, 20, 20, {11, 0, 21, 20}, {0, 0, 10, 20}},
        {ui::spHorizontal, 41, 18, 41, {21, 0, 41, 18}, {0, 0, 20, 18}},
    };
    for (const Case& c : cases) {
        auto* b = new TKvxSpinButton(Form);
        b->SetParent(Form);
        b->SetDirection(c.Direction);
        b->SetBounds(5, 100, c.Width, c.Height);
        EXPECT_EQ(b->Width(), c.ExpectWidth) << c.Width;
        EXPECT_EQ(b->UpButton()->BoundsRect(), c.Up) << c.Width;
        EXPECT_EQ(b->DownButton()->BoundsRect(), c.Down) << c.Width;
        // Removed before the next case, which places its button at the same position.
        delete b;
    }
}

TEST_F(SpinTest, HeldButtonRepeatsAfterDelayThenEveryTenthSecond) {
    // Pressed at 0: steps at 400, 500, ..., 1000 ms, then one more on release over the button.
    Driver.Press(UpButtonPoint());
    // One millisecond short of the first step at 400 ms, which pins the initial delay from below.
    Driver.Advance(399);
    EXPECT_EQ(Ups, 0);
    // 399 + 601 reaches 1000 ms, so the step due exactly at that moment is included.
    Driver.Advance(601);
    EXPECT_EQ(Ups, 7);
    Driver.Release(UpButtonPoint());
    EXPECT_EQ(Ups, 8);
    // Each of the eight events came with a step of 1, starting from 0.
    EXPECT_EQ(Spin->Value(), 8);
    Driver.Advance(1000);
    EXPECT_EQ(Ups, 8) << "released: the repetition stops";

    // Dragged off, the repetition pauses and the release there is no click.
    TPoint off = TTestDriver::ScreenPoint(Form, TPoint(10, 250));
    Driver.Press(UpButtonPoint());
    // The new press waits the full delay again: by 450 ms only the step at 400 has happened.
    Driver.Advance(450);
    EXPECT_EQ(Ups, 9);
    Driver.MoveTo(off);
    Driver.Advance(500);
    EXPECT_EQ(Ups, 9);
    Driver.MoveTo(UpButtonPoint());
    // Back over the button with the mouse still down, the repetition goes on at its short interval
    // without a new delay of 400 ms; 100 ms hold one step.
    Driver.Advance(100);
    EXPECT_EQ(Ups, 10);
    Driver.MoveTo(off);
    Driver.Release(off);
    EXPECT_EQ(Ups, 10);
    EXPECT_TRUE(Spin->Focused()) << "a press hands the focus to the edit";
}

TEST_F(SpinTest, FailingRepeatedClickStopsTheRepetition) {
    int calls = 0;
    // Replaces the fixture's counter. The steps at 400 and 500 ms are calls 1 and 2, and the
    // second one throws out of the repeat timer's handling.
    Spin->OnUpClick = [&](TObject*) {
        ++calls;
        if (calls == 2)
            throw EConvertError("step failed");
    };
    // Takes the exception that the repeated click lets through, so that the test can go on and
    // look at the timer.
    Application->OnException = [](TObject*, Exception&) {};
    Driver.Press(UpButtonPoint());
    // An undisturbed second would bring seven calls, so a count of 2 shows that nothing followed
    // the failure.
    Driver.Advance(1000);
    EXPECT_EQ(calls, 2);
    // The timer is still there after the failure, only disabled. The assertion keeps a null
    // pointer from being dereferenced in the check after it.
    auto* timer = Spin->Button()->UpButton()->RepeatTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->Enabled());
    // Comes after the checks, because a release over the button can count as a click of its own
    // and change the number of calls.
    Driver.Release(UpButtonPoint());
    // Application outlives the test, so the handler must not stay installed for the tests that
    // follow.
    Application->OnException = nullptr;
}

TEST_F(SpinTest, SpinButtonKeysAndGlyphs) {
    auto* b = new TKvxSpinButton(Form);
    b->SetParent(Form);
    b->SetBounds(5, 100, 15, 25);
    std::string log;
    // The sender has to be the button pair itself and not the inner up or down button; anything
    // else would put a question mark into the log.
    b->OnUpClick = [&](TObject* s) { log += s == b ? "up;" : "?;"; };
    b->OnDownClick = [&](TObject* s) { log += s == b ? "down;" : "?;"; };
    b->SetTabStop(true);
    b->SetFocus();
    Driver.Pump();
    // Space clicks the current button, at first up. An arrow key both selects its button and
    // clicks it, so Down and the Space after it log down twice, and Up logs up once more.
    Driver.PressKey(VK_SPACE);
    Driver.PressKey(VK_DOWN);
    Driver.PressKey(VK_SPACE);
    Driver.PressKey(VK_UP);
    EXPECT_EQ(log, "up;down;down;up;");

    // Without TabStop a press does not change which button Space clicks.
    b->SetTabStop(false);
    Driver.Click(TTestDriver::CenterOf(b->DownButton()));
    // The Up key above had left the up button current. The click on the down button leaves that as
    // it is while TabStop is off.
    EXPECT_EQ(b->FocusedButton(), b->UpButton());
    b->SetTabStop(true);
    b->SetFocus();
    Driver.Click(TTestDriver::CenterOf(b->DownButton()));
    EXPECT_EQ(b->FocusedButton(), b->DownButton());

    // The built-in glyph comes back whole after a strip of two was set.
    TBitmap strip;
    // Two pictures of 9 by 6 side by side, matching the glyph count of 2 set below.
    strip.SetSize(18, 6);
    b->SetDownGlyph(&strip);
    b->SetDownNumGlyphs(2);
    // A null glyph restores the built-in picture and also sets the count back to 1; with a count
    // of 2 the single 9 pixel wide arrow would be cut in half.
    b->SetDownGlyph(nullptr);
    EXPECT_EQ(b->DownNumGlyphs(), 1);
    EXPECT_EQ(b->DownGlyph()->Width(), 9);
    EXPECT_EQ(b->DownGlyph()->Height(), 6);
    // Olive ground, the black tip of the down arrow at the bottom centre.
    EXPECT_EQ(b->DownGlyph()->Canvas()->Pixels(0, 5), TColor(0x008080));
    EXPECT_EQ(b->DownGlyph()->Canvas()->Pixels(4, 4), clBlack);
    EXPECT_EQ(b->DownGlyph()->Canvas()->Pixels(1, 1), clBlack);
    // TColor holds blue, green, red from the high byte down, so 0x008080 is half red and half
    // green. Column 1 is black in row 1 and ground in row 2: the arrow narrows downwards to its
    // tip.
    EXPECT_EQ(b->DownGlyph()->Canvas()->Pixels(1, 2), TColor(0x008080));
}

// ---- Values and steps -------------------------------------------------------------------------------------

TEST_F(SpinTest, StepsByKindAndCaretPart) {
    struct Case {
        ui::TKvxSpinType Type;
        const char* Text;
        int Caret;
        int Sign;
        const char* Expect;
    };
    // Hex wraps within 32 bits, so 0 minus 1 is 0xFFFFFFFF, while a whole number stops at
    // 2147483647. In 31.01.2024 the carets 0 to 2 belong to the day, 3 to 5 to the month and the
    // rest to the year. One month after 31 January would be 31 February, which becomes the 29th in
    // 2024.
    const Case cases[] = {
        {ui::sptHex, "0xFF", 4, +1, "0x100"},
        {ui::sptHex, "0x0", 3, -1, "0xFFFFFFFF"},
        {ui::sptNormal, "9", 1, +1, "10"},
        {ui::sptNormal, "2147483647", 0, +1, "2147483647"},
        {ui::sptDate, "31.01.2024", 4, +1, "29.02.2024"}, // month part: the day is clamped
        {ui::sptDate, "31.01.2024", 2, +1, "01.02.2024"}, // a caret before a separator: the left part
        {ui::sptDate, "29.02.2024", 8, +1, "28.02.2025"}, // a year step from 29 February clamps too
        {ui::sptDate, "29.02.2024", 8, -1, "28.02.2023"},
        {ui::sptDate, "15.12.2024", 4, +1, "15.01.2025"},
        {ui::sptTime, "0:00:30", 3, -1, "0:00:30"}, // 30 seconds is below one minute
        {ui::sptTime, "0:00:30", 6, -1, "0:00:29"},
        {ui::sptTime, "1:59:30", 1, +1, "2:59:30"},
        {ui::sptTime, "23:59:30", 4, +1, "0:00:30"}, // the text shows the time of day
    };
    for (const Case& c : cases) {
        // The kind is set before the text, because switching it rewrites whatever text the field
        // holds.
        Spin->SetSpinType(c.Type);
        Put(c.Text, c.Caret);
        if (c.Sign > 0)
            Spin->UpClick(Spin);
        else
            Spin->DownClick(Spin);
        EXPECT_EQ(Spin->Text(), c.Expect) << c.Text << " caret " << c.Caret << " sign " << c.Sign;
        // The caret keeps its index even when the text changes length, as from 9 to 10, so
        // repeated steps stay on the same date or time part.
        EXPECT_EQ(Spin->SelStart(), c.Caret) << c.Text;
    }
}

TEST_F(SpinTest, SmartStepTakesThePlaceValueLeftOfTheCaret) {
    Spin->SetIncrementSmart(true);
    Spin->SetSpinType(ui::sptFloat);
    Spin->SetPrecision(2);
    struct Case {
        int Caret;
        const char* Expect;
    };
    // 123.45: after the 1 by 100, after the 3 by 1, right after the point by 1, after the 4 by 0.1; at 0
    // the plain increment.
    for (const Case& c : {Case{1, "223.45"}, Case{3, "124.45"}, Case{4, "124.45"}, Case{5, "123.55"},
                          Case{6, "123.46"}, Case{0, "123.55"}}) {
        // Caret 6 stands behind the last digit, the hundredths, so the step is 0.01 and gives
        // 123.46. Caret 0 has no digit on its left, and the plain increment of 0.1 gives 123.55.
        Put("123.45", c.Caret);
        Driver.PressKey(VK_UP);
        EXPECT_EQ(Spin->Text(), c.Expect) << "caret " << c.Caret;
    }
    Spin->SetSpinType(ui::sptNormal);
    // The sign takes up a caret position but no place value: caret 2 is behind the 2, the
    // hundreds, so one step down is -250 - 100 = -350.
    Put("-250", 2);
    Spin->SetFocus();
    Driver.PressKey(VK_DOWN);
    EXPECT_EQ(Spin->Text(), "-350");
}

// A value the program sets is limited; one the user typed stays as typed when the field is left, for a
// dialog to refuse with the range instead of taking the limit nobody typed.
TEST_F(SpinTest, RangesLimitOnSetAndTellAboutTypedValues) {
    Spin->SetMinValue(1);
    Spin->SetMaxValue(32);
    Spin->SetFocus();
    Driver.Pump();
    // Assigning the text stands for typing here: it skips the limits that SetValue applies.
    Spin->SetTextProp("40");
    EXPECT_EQ(Spin->Value(), 40) << "reading does not limit";
    Other->SetFocus();
    Driver.Pump();
    EXPECT_EQ(Spin->Text(), "40");
    EXPECT_EQ(Spin->OutOfRangeReason(), "'40' is out of range: enter a whole number from 1 to 32");
    Spin->SetTextProp("32");
    EXPECT_EQ(Spin->OutOfRangeReason(), "");
    Spin->SetValue(0);
    EXPECT_EQ(Spin->Text(), "1");

    // The minimum is tested first: with 5..0 everything from 5 up becomes 0.
    Spin->SetMinValue(5);
    Spin->SetMaxValue(0);
    Spin->SetValue(7);
    EXPECT_EQ(Spin->Text(), "0");
    // 3 is below the minimum and becomes 5. The maximum of 0 is not applied to that result,
    // otherwise the text would be 0.
    Spin->SetValue(3);
    EXPECT_EQ(Spin->Text(), "5");
    // A range of 0 to 0 means no limits, so even a large negative value passes unchanged.
    Spin->SetMinValue(0);
    Spin->SetMaxValue(0);
    Spin->SetValue(-70000);
    EXPECT_EQ(Spin->Text(), "-70000");
}

TEST_F(SpinTest, UnreadableTextFallsBackWithoutRaising) {
    Spin->SetMinValue(3);
    Spin->SetMinFloatValue(1.5);
    Spin->SetTextProp("abc");
    EXPECT_EQ(Spin->Value(), 3);
    EXPECT_EQ(Spin->FloatValue(), 3.0) << "the integer minimum, not the float one";
    Spin->SetTextProp("");
    // An empty text reads as 0 although the minimum is 3; the fallback to the minimum is for text
    // that is present but unreadable.
    EXPECT_EQ(Spin->Value(), 0);
    Spin->SetTextProp("0x1F");
    EXPECT_EQ(Spin->Value(), 3) << "decimal only";
    Spin->SetTextProp("2,047");
    EXPECT_EQ(Spin->Value(), 2047) << "thousand separators are ignored";
    EXPECT_EQ(Spin->FloatValue(), 2047.0);
    // What falls back is no number, for a dialog to refuse; so is an empty text, which reads as 0.
    Spin->SetMinValue(1);
    Spin->SetMaxValue(1000);
    // Value alone cannot tell unreadable text from a typed minimum, as both give the same number;
    // HoldsNumber and NoNumberReason make the difference. A comma counts only where it groups
    // thousands: 2,047 is a number, 1,0 is not.
    const struct {
        const char* Typed;
        bool Holds;
        const char* Reason;
    } texts[] = {
        {"abc", false, "'abc' is not a valid integer value"},
        {"0x1F", false, "'0x1F' is not a valid integer value"},
        {"1,0", false, "'1,0' is not a valid integer value"},
        {"", false, "The field is empty: enter a whole number from 1 to 1000"},
        {" ", false, "The field is empty: enter a whole number from 1 to 1000"},
        {"2,047", true, ""},
    };
    for (const auto& t : texts) {
        Spin->SetTextProp(t.Typed);
        EXPECT_EQ(Spin->HoldsNumber(), t.Holds) << t.Typed;
        EXPECT_EQ(Spin->NoNumberReason(), t.Reason) << t.Typed;
        // The two reasons exclude each other: text that is no number gets no range message, so a
        // dialog has one message to show.
        EXPECT_EQ(Spin->OutOfRangeReason(),
                  t.Holds ? "'2,047' is out of range: enter a whole number from 1 to 1000" : "")
            << t.Typed;
    }
    Spin->SetMinDateValue(100);
    // Day 32 and month 13 do not exist, so the date falls back to its own minimum of 100, a plain
    // day count.
    Spin->SetTextProp("32.13.2024");
    EXPECT_EQ(Spin->DateValue(), 100);
    Spin->SetTextProp("25:99");
    // An unreadable time has no minimum to fall back to and reads as 0.
    EXPECT_EQ(Spin->TimeValue(), 0);
    // Switching the kind rewrites the text through the new kind.
    Spin->SetTextProp("12");
    Spin->SetMinFloatValue(0);
    Spin->SetSpinType(ui::sptFloat);
    EXPECT_EQ(Spin->Text(), "12");
}

// ---- Keyboard ---------------------------------------------------------------------------------------------

TEST_F(SpinTest, TypingIsFilteredPerKind) {
    struct Case {
        ui::TKvxSpinType Type;
        int Precision;
        const char* Text;
        int Caret, SelLength;
        const char* Typed;
        const char* Expect;
    };
    // Where Expect equals Text, the key was refused. The rules look at the text as it would be
    // after the key: at precision 2 a 7 at the end of 1.25 would be a third decimal, while at
    // caret 1 it joins the whole part and gives 17.25. With all of 1.2 selected the old point goes
    // away with the selection, so a new one is accepted.
    const Case cases[] = {
        {ui::sptFloat, 2, "1.25", 4, 0, "7", "1.25"},  // the fraction is full
        {ui::sptFloat, 2, "1.25", 1, 0, "7", "17.25"}, // before the separator it is not
        {ui::sptFloat, 2, "1.2", 3, 0, ",", "1.2"},    // a second separator, even as thousands key
        {ui::sptFloat, 2, "12", 2, 0, ",", "12."},     // the thousands key types the decimal separator
        {ui::sptFloat, 0, "12", 2, 0, ".", "12."},     // precision 0 writes "0.1" and takes it typed
        {ui::sptFloat, 0, "1.2", 0, 3, ".", "."},      // a separator replaces the whole text
        {ui::sptFloat, 0, "1E5", 3, 0, ".", "1E5"},    // none in the exponent
        {ui::sptFloat, 0, "1E5", 3, 0, "E", "1E5"},    // one exponent
        {ui::sptFloat, 0, "12", 0, 0, "E", "12"},      // behind a digit only
        {ui::sptFloat, 2, "1.25", 4, 0, "E", "1.25E"}, // a full fraction still takes its exponent
        {ui::sptFloat, 2, "1.25E", 5, 0, "3", "1.25E3"},
        {ui::sptNormal, 0, "12", 2, 0, ".", "12"},
        {ui::sptNormal, 0, "12", 2, 0, "a", "12"},
        {ui::sptNormal, 0, "12", 2, 0, "3", "123"},
        {ui::sptNormal, 0, "12", 2, 0, "+", "12"},
        {ui::sptNormal, 0, "12", 2, 0, "-", "12"}, // not Signed
        {ui::sptHex, 0, "0xFF", 4, 0, "a", "0xFFa"},
        {ui::sptHex, 0, "0xFF", 4, 0, "g", "0xFF"},
        {ui::sptHex, 0, "0xFF", 1, 0, "1", "0xFF"}, // inside "0x"
        {ui::sptTime, 0, "1", 1, 0, ".", "1:"},     // a point types the time separator
        {ui::sptTime, 0, "1:2", 3, 0, ":", "1:2"},  // only one may be typed
        {ui::sptDate, 0, "1", 1, 0, ".", "1."},
        {ui::sptDate, 0, "1", 1, 0, ":", "1"},
    };
    Spin->SetFocus();
    Driver.Pump();
    for (const Case& c : cases) {
        // Kind and precision come before the text, and caret and selection after it, because each
        // of these steps can disturb what a later one sets up.
        Spin->SetSpinType(c.Type);
        Spin->SetPrecision(c.Precision);
        Spin->SetTextProp(c.Text);
        Spin->SetSelStart(c.Caret);
        Spin->SetSelLength(c.SelLength);
        Driver.Type(c.Typed);
        EXPECT_EQ(Spin->Text(), c.Expect) << c.Text << " + " << c.Typed;
    }
}

// A float field takes typed what it writes itself, a fraction and an exponent, in the user's locale and
// whatever its precision: a step from 0 shows "0.1" and the default precision shows 1E-6 as "1E-6".
// Leaving it writes the number typed in the field's own form.
TEST_F(SpinTest, AFloatFieldTakesTheFractionAndExponentItShows) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    // Must come before the loop, which dereferences the optional.
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Keys are typed one by one and refused singly: in 1EE-6 the second E is dropped, and in E1E6.
    // both the first E and the final point, leaving 1E6. Value is what the field reads before it
    // is left, so 1.50E-2 still gives 0.015 there, while the text afterwards is rounded to two
    // decimals, 0.02.
    struct Case {
        int Precision;
        bool Signed;
        const char* Keys;
        const char *LeftC, *LeftDe; // the text once the field is left
        double Value;
    } const cases[] = {
        {0, false, "4.75", "4.75", "4,75", 4.75}, // the thousands key types the decimal separator
        {0, false, "4,75", "4.75", "4,75", 4.75},
        {0, false, "1E-6", "1E-6", "1E-6", 1e-6},
        {0, false, "1e-6", "1E-6", "1E-6", 1e-6},
        {0, true, "1E-6", "1E-6", "1E-6", 1e-6}, // the exponent's sign is not the field's
        {0, true, "-2.5E+3", "-2500", "-2500", -2500},
        {0, false, "1EE-6", "1E-6", "1E-6", 1e-6},
        {0, false, "E1E6.", "1000000", "1000000", 1e6}, // no mark first, no separator in the exponent
        {-1, false, "4.75", "4.75", "4,75", 4.75},
        {2, false, "4.759", "4.75", "4,75", 4.75}, // two decimals, as before
        {2, false, "1.50E-2", "0.02", "0,02", 0.015},
    };
    for (const Case& c : cases) {
        // Both pointers refer to objects that live outside the loops; the address also serves
        // below to choose the expected text.
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE(std::string(c.Keys) + ", precision " + std::to_string(c.Precision) + ", decimal '" +
                         fs->DecimalSeparator + "'");
            // Overrides the fixture's settings for one pass; its destructor puts them back before
            // the next locale is applied.
            TScopedFormatSettings locale(*fs);
            Spin->SetSpinType(ui::sptFloat);
            Spin->SetPrecision(c.Precision);
            Spin->SetSigned(c.Signed);
            // Writes a fresh 0 under the locale now in force, so no text formatted with the other
            // decimal separator remains in the field.
            Spin->SetFloatValue(0);
            Other->SetFocus();
            Driver.Pump();
            // Enters the field by keyboard on purpose: Tab selects the whole text, so the first
            // accepted key replaces the 0.
            Driver.PressKey(VK_TAB);
            ASSERT_TRUE(Spin->Focused());
            // Without the full selection the keys would be mixed with the old 0, and the later
            // checks would fail for a misleading reason.
            ASSERT_EQ(Spin->SelLength(), static_cast<int>(Spin->Text().size()))
                << "entered by Tab, all selected";
            Driver.Type(c.Keys);
            EXPECT_TRUE(Spin->HoldsNumber()) << Spin->Text();
            // Read before the field is left, as leaving rewrites the text and can round it.
            EXPECT_DOUBLE_EQ(Spin->FloatValue(), c.Value) << Spin->Text();
            Driver.PressKey(VK_TAB);
            ASSERT_TRUE(Other->Focused());
            EXPECT_EQ(Spin->Text(), fs == &neutral ? c.LeftC : c.LeftDe);
        }
    }
}

TEST_F(SpinTest, BackspaceAndDeleteKeepTheHexPrefix) {
    Spin->SetSpinType(ui::sptHex);
    Spin->SetFocus();
    Driver.Pump();
    // Caret 2 is right behind the prefix, where Backspace would take away the x.
    Put("0xAB", 2);
    Driver.PressKey(VK_BACK);
    EXPECT_EQ(Spin->Text(), "0xAB");
    // Caret 1 is inside the prefix, where Delete would take away the x.
    Put("0xAB", 1);
    Driver.PressKey(VK_DELETE);
    EXPECT_EQ(Spin->Text(), "0xAB");
    // Behind the first digit Backspace works as usual and removes the A.
    Put("0xAB", 3);
    Driver.PressKey(VK_BACK);
    EXPECT_EQ(Spin->Text(), "0xB");
}

TEST_F(SpinTest, SignedMinusTogglesTheSign) {
    Spin->SetSigned(true);
    Spin->SetFocus();
    Driver.Pump();
    Put("12", 2);
    Driver.Type("-");
    EXPECT_EQ(Spin->Text(), "-12");
    // The caret moves with the digits: behind the 2 it is at 2 without the sign and at 3 with it,
    // although the minus was typed at the end.
    EXPECT_EQ(Spin->SelStart(), 3);
    Driver.Type("-");
    EXPECT_EQ(Spin->Text(), "12");
    EXPECT_EQ(Spin->SelStart(), 2);
}

TEST_F(SpinTest, EditorDisabledLeavesOnlyStepping) {
    Spin->SetEditorEnabled(false);
    Spin->SetValue(5);
    Spin->SetFocus();
    Driver.Pump();
    EXPECT_EQ(Spin->SelLength(), 1) << "a value assignment selects the text";
    // Gives the paste something to insert, so that a Ctrl+V getting through would show in the
    // text.
    Clipboard()->SetAsText("77");
    Spin->SetSelStart(1);
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
    // a type of its own, and the braced list has no common element type to loop over.
    for (auto act : {+[](TTestDriver& d) { d.Type("3"); }, +[](TTestDriver& d) { d.PressKey(VK_BACK); },
                     +[](TTestDriver& d) { d.PressKey(VK_DELETE); },
                     +[](TTestDriver& d) { d.PressKey('V', modControl); },
                     +[](TTestDriver& d) { d.PressKey('X', modControl); }})
        act(Driver);
    EXPECT_EQ(Spin->Text(), "5");
    Driver.PressKey(VK_UP);
    Driver.PressKey(VK_UP);
    Driver.PressKey(VK_DOWN);
    EXPECT_EQ(Spin->Text(), "6");
    // Page Up makes ten steps at once, from 6 to 16, and like the arrow keys it works with the
    // editor disabled.
    Driver.PressKey(VK_PRIOR);
    EXPECT_EQ(Spin->Text(), "16");
}

TEST_F(SpinTest, EnterKeys) {
    std::u32string pressed;
    // Records each character before the control acts on it; the reference would also let a handler
    // change the key.
    Spin->OnKeyPress = [&](TObject*, char32_t& k) { pressed += k; };
    Spin->SetFocus();
    Driver.Pump();
    Put("4", 1);
    Driver.PressKey(VK_RETURN, modControl);
    EXPECT_EQ(Spin->Text(), "5") << "Ctrl+Enter steps up once";
    // From here a plain Enter moves the focus on and makes no step, which the unchanged 5 at the
    // end confirms.
    Spin->SetReturnIsTab(true);
    Driver.PressKey(VK_RETURN);
    Driver.Pump();
    EXPECT_TRUE(Other->Focused()) << "Enter moves on";
    EXPECT_NE(pressed.find(U'\r'), std::u32string::npos) << "and OnKeyPress saw the Enter";
    EXPECT_EQ(Spin->Text(), "5");
}

TEST_F(SpinTest, AutoFocusTakesTheFocusWhenTheMouseEnters) {
    Other->SetFocus();
    Driver.Pump();
    Driver.MoveTo(TTestDriver::CenterOf(Spin));
    EXPECT_FALSE(Spin->Focused());
    // The mouse has to leave first, since the focus is taken on entering and the pointer already
    // rests on the edit.
    Driver.MoveTo(TTestDriver::ScreenPoint(Form, TPoint(5, 5)));
    Spin->SetAutoFocus(true);
    Driver.MoveTo(TTestDriver::CenterOf(Spin));
    EXPECT_TRUE(Spin->Focused());
    EXPECT_EQ(Spin->SelLength(), 1) << "entered without a click: the text is selected";
}

TEST_F(SpinTest, ReadOnlyStepKeepsTheValueButFiresTheEvent) {
    Spin->SetReadOnly(true);
    // ReadOnly holds back the user's steps but not an assignment by the program, so the 4 arrives.
    Spin->SetValue(4);
    Spin->UpClick(Spin);
    EXPECT_EQ(Spin->Text(), "4");
    EXPECT_EQ(Ups, 1);
}

TEST_F(SpinTest, EmptyTextIsFilledOnLeavingWhenNullIsRefused) {
    struct Case {
        ui::TKvxSpinType Type;
        const char* Expect;
    };
    Spin->SetAllowNullValue(false);
    Spin->SetMinValue(3);
    Spin->SetMaxValue(9);
    Spin->SetMinFloatValue(0.5);
    Spin->SetMaxFloatValue(2);
    Spin->SetMinDateValue(EncodeDate(2024, 3, 1));
    Spin->SetMaxDateValue(EncodeDate(2024, 4, 1));
    // Each kind fills in its own minimum. Hex shares the whole-number minimum, so 3 is written as
    // 0x3; time has none and becomes midnight.
    for (const Case& c :
         {Case{ui::sptNormal, "3"}, Case{ui::sptFloat, "0.5"}, Case{ui::sptDate, "01.03.2024"},
          Case{ui::sptTime, "0:00:00"}, Case{ui::sptHex, "0x3"}}) {
        Spin->SetSpinType(c.Type);
        Spin->SetFocus();
        Driver.Pump();
        // Emptied while the field has the focus, because it is the leaving that fills it.
        Spin->SetTextProp("");
        Other->SetFocus();
        Driver.Pump();
        EXPECT_EQ(Spin->Text(), c.Expect) << ui::kKvxSpinTypeNames[c.Type];
    }
}

// ---- Look and label ---------------------------------------------------------------------------------------

TEST_F(SpinTest, LabelFollowsPositionEnabledAndVisible) {
    Spin->SetLabelCaption("Frames");
    auto* label = Spin->EditLabel();
    ASSERT_NE(label, nullptr);
    // The label is a sibling of the edit on the form and not its child, so both use the same
    // coordinates and can be compared directly.
    EXPECT_EQ(label->Parent(), Form);
    Spin->SetLabelPosition(ui::lpLeftCenter);
    EXPECT_EQ(label->Top(), Spin->Top() + (Spin->Height() - label->Height()) / 2);
    EXPECT_EQ(label->Left() + label->Width(), Spin->Left() - 4);
    Spin->SetEnabled(false);
    EXPECT_FALSE(label->Enabled());
    // Takes effect at once, while the edit is still disabled, and not only at the next change of
    // Enabled.
    Spin->SetLabelAlwaysEnabled(true);
    EXPECT_TRUE(label->Enabled());
    Spin->SetEnabled(true);
    Spin->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    Spin->SetVisible(true);
    EXPECT_TRUE(label->Visible());
    Spin->SetBounds(150, 60, 121, 21);
    EXPECT_EQ(label->Left() + label->Width(), 150 - 4) << "the label moves with the edit";
    delete Spin;
    // Cleared so that nothing in the fixture reaches the deleted edit; the pump then delivers
    // whatever messages were still waiting for the edit or its label.
    Spin = nullptr;
    Driver.Pump(); // the label went with its edit
}

TEST(AttachedLabel, OriginPerPosition) {
    // An edit at (100, 50) 80 by 21, a label 40 by 13 whose text is 38 wide, margin 4.
    const TRect edit(100, 50, 180, 71);
    struct Case {
        ui::TLabelPosition Position;
        TPoint Expect;
    };
    // Left positions end the text, not the label, 4 before the edit: 100 - 4 - 38 = 58. Centring
    // uses the label's full width: 100 + (80 - 40) / 2 = 120. Above is 50 - 4 - 13 = 33, below is
    // 71 + 4 = 75, and centred beside the edit is 50 + (21 - 13) / 2 = 54. The three positions
    // ending in Left subtract the margin alone, 100 - 4 = 96.
    const Case cases[] = {
        {ui::lpLeftTop, {58, 50}},        {ui::lpLeftCenter, {58, 54}},     {ui::lpLeftBottom, {58, 58}},
        {ui::lpTopLeft, {100, 33}},       {ui::lpBottomLeft, {100, 75}},    {ui::lpLeftTopLeft, {96, 50}},
        {ui::lpLeftCenterLeft, {96, 54}}, {ui::lpLeftBottomLeft, {96, 58}}, {ui::lpTopCenter, {120, 33}},
        {ui::lpBottomCenter, {120, 75}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::AttachedLabelOrigin(c.Position, edit, {40, 13}, 38, 4), c.Expect)
            << ui::kLabelPositionNames[c.Position];
    // Larger than the edit: centred the same way, overhanging both edges.
    EXPECT_EQ(ui::AttachedLabelOrigin(ui::lpLeftCenter, edit, {40, 30}, 38, 4).Y, 46);
    // The halves are cut towards zero: (80 - 121) / 2 is -20, giving 80, and the case above has
    // (21 - 30) / 2 = -4, giving 46. Rounding down would move both by one pixel.
    EXPECT_EQ(ui::AttachedLabelOrigin(ui::lpTopCenter, edit, {121, 13}, 38, 4).X, 80);
}

TEST_F(SpinTest, HeightNeverBelowWhatTheFontNeeds) {
    Spin->SetHeight(5);
    EXPECT_EQ(Spin->Height(), Spin->MinHeight());
    // A negative font height is the character height in pixels, so its absolute value is a lower
    // bound for the control; otherwise 8 serves as the bound.
    EXPECT_GT(Spin->MinHeight(), Spin->Font()->Height() < 0 ? -Spin->Font()->Height() : 8);
    // The text stays clear of the buttons.
    TRect r;
    // EM_GETRECT returns the rectangle the edit formats its text in, relative to the edit, just as
    // the button's Left is.
    Spin->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_LE(r.Right, Spin->Button()->Left());
}

TEST_F(SpinTest, FocusColourAndFlatLine) {
    Spin->SetFocusColor(clYellow);
    Spin->SetFlat(true);
    Spin->SetValue(42);
    Spin->SetLabelCaption("Scans");
    Spin->SetLabelPosition(ui::lpLeftCenter);
    Spin->SetLabelTransparent(true);
    Other->SetFocus();
    Driver.Pump();
    // Kept so that the colour can be compared after the focus has come and gone.
    const TColor before = Spin->Color();
    auto idle = Driver.Render(Spin);
    auto idleForm = Driver.Render(Form);
    Spin->SetFocus();
    Driver.Pump();
    EXPECT_EQ(Spin->Color(), clYellow);
    auto focused = Driver.Render(Spin);
    auto focusedForm = Driver.Render(Form);
    Other->SetFocus();
    Driver.Pump();
    EXPECT_EQ(Spin->Color(), before);
    // The flat line runs under the text area, not under the buttons.
    const int y = Spin->Height() - 1;
    EXPECT_EQ(TTestDriver::PixelOf(*idle, 10, y), clBlack);
    EXPECT_NE(TTestDriver::PixelOf(*idle, Spin->Button()->Left() + 5, y), clBlack);
    EXPECT_EQ(TTestDriver::PixelOf(*focused, 10, 3), clYellow);
    // Color may hold a system colour rather than an RGB value, while a pixel is RGB, so it has to
    // be converted first.
    EXPECT_EQ(TTestDriver::PixelOf(*idle, 10, 3), ColorToRGB(before));
    // The pictures are for looking at; no check reads them back.
    TTestDriver::SavePng(*idleForm, TestOutputDir("controls") + "/spin_flat_label.png");
    TTestDriver::SavePng(*focusedForm, TestOutputDir("controls") + "/spin_focused.png");
}

TEST_F(SpinTest, FocusFrameAroundTheWholeControlWhileFocused) {
    Spin->SetFocusBorderColor(clRed);
    Spin->SetFocus();
    Driver.Pump();
    auto focused = Driver.Render(Spin);
    EXPECT_EQ(TTestDriver::PixelOf(*focused, 10, 0), clRed);
    EXPECT_EQ(TTestDriver::PixelOf(*focused, 0, 10), clRed);
    // The bottom right corner lies beyond the buttons, so a frame around the text area alone would
    // fail here.
    EXPECT_EQ(TTestDriver::PixelOf(*focused, Spin->Width() - 1, Spin->Height() - 1), clRed);
    Other->SetFocus();
    Driver.Pump();
    auto left = Driver.Render(Spin);
    EXPECT_NE(TTestDriver::PixelOf(*left, 10, 0), clRed);
}

// The arrows follow the visual style at each paint, and without a bound service they stay classic.
TEST_F(SpinTest, ArrowsThemedOnlyThroughABoundActiveService) {
    // The style switch and the theme service are shared by the whole process. The constructor
    // notes the switch, and the destructor restores it and binds the service again, however the
    // test ends.
    struct Restore {
        bool Styles = VisualStylesEnabled();
        ~Restore() {
            SetVisualStylesEnabled(Styles);
            ui::ASXPVS().LoadThemeApi();
        }
    } restore;
    TControl* up = Spin->Button()->UpButton();
    // Repaints the button before sampling it, so a change of style shows up in the pixel that is
    // read.
    auto face = [&] {
        up->Invalidate();
        return Driver.Pixel(up, 2, 2);
    };
    const TColor classic = face();
    SetVisualStylesEnabled(true);
    const TColor themed = face();
    EXPECT_NE(themed, classic);
    Driver.MoveTo(TTestDriver::CenterOf(up));
    EXPECT_TRUE(Spin->Button()->UpButton()->Hot());
    EXPECT_NE(face(), themed) << "hot";
    ui::ASXPVS().FreeThemeApi();
    // The mouse still rests on the button, so this also shows that the hot state does not alter
    // this pixel in the classic look.
    EXPECT_EQ(face(), classic) << "no service: classic, and nothing called through an empty entry";
    ui::ASXPVS().LoadThemeApi();
    // Now the service is bound but the styles are off, the other half of the condition: themed
    // arrows need both.
    SetVisualStylesEnabled(false);
    EXPECT_EQ(face(), classic);
}

TEST_F(SpinTest, PicturesOfLabelsAndLooks) {
    // A form colour unlike the usual control colours, so that transparent labels and text areas
    // stand out.
    Form->SetColor(TColor(0xD8E8D0));
    Spin->SetLabelCaption("Frames");
    Spin->SetLabelPosition(ui::lpLeftCenter);
    Spin->SetLabelTransparent(true);
    const struct {
        ui::TLabelPosition Position;
        int X, Y;
    } placed[] = {{ui::lpTopLeft, 120, 80}, {ui::lpBottomCenter, 260, 80}, {ui::lpLeftBottom, 120, 140}};
    for (const auto& p : placed) {
        auto* s = new TKvxSpinEdit(Form);
        s->SetParent(Form);
        s->SetBounds(p.X, p.Y, 100, 21);
        s->SetLabelCaption(ui::kLabelPositionNames[p.Position]);
        s->SetLabelPosition(p.Position);
        s->SetLabelTransparent(true);
    }
    // Shows the side-by-side buttons together with a time, 13:45:30, as the longer text beside
    // them.
    auto* horizontal = new TKvxSpinEdit(Form);
    horizontal->SetParent(Form);
    horizontal->SetBounds(260, 140, 100, 21);
    horizontal->SetDirection(ui::spHorizontal);
    horizontal->SetSpinType(ui::sptTime);
    horizontal->SetTimeValue(EncodeTime(13, 45, 30, 0));
    auto* transparent = new TKvxSpinEdit(Form);
    transparent->SetParent(Form);
    transparent->SetBounds(120, 235, 100, 21);
    transparent->SetTransparent(true);
    transparent->SetFlat(true);
    transparent->SetSpinFlat(true);
    transparent->SetValue(250);
    auto* disabled = new TKvxSpinEdit(Form);
    disabled->SetParent(Form);
    disabled->SetBounds(260, 235, 100, 21);
    disabled->SetLabelCaption("Off");
    disabled->SetEnabled(false);
    Spin->SetFocus();
    Driver.Pump();
    auto image = Driver.Render(Form);
    TTestDriver::SavePng(*image, TestOutputDir("controls") + "/spin_labels.png");
    // The form shows through the transparent edit's text area.
    EXPECT_EQ(Driver.Pixel(transparent, 40, 8), ColorToRGB(Form->Color()));
    // Disabling the edit reaches its label and the inner buttons as well, without their being set
    // one by one.
    EXPECT_FALSE(disabled->EditLabel()->Enabled());
    EXPECT_FALSE(disabled->Button()->UpButton()->Enabled());
}

} // namespace
