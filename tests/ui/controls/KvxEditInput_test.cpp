// The typed edit under the user's hands: typing per edit type, the clipboard, focus exit, Escape,
// Return and the length limit, driven through the headless display.
#include <gtest/gtest.h>

#include <functional>

#include "EditTestUtil.h"
#include "platform/ui/Clipboard.h"

using namespace plat;
using namespace ui;
using namespace edittest;

namespace {

class EditInputTest : public EditFixture {};

// One row of the typing table: how the edit is set up, the text and selection it starts with, what
// is typed, and the text and caret expected afterwards. Start is written raw, so it appears
// exactly as given, without the formatting its type might apply.
struct TypingCase {
    const char* Name;
    TKvxEditType Type;
    std::function<void(TKvxEdit&)> Setup;
    const char* Start;
    int SelStart, SelLength; // -1: the caret at the end
    const char* Typed;
    const char* Expected;
    int Caret; // -1: not checked
};

TEST_F(EditInputTest, EachTypeTakesOnlyItsCharacters) {
    auto signedNumber = [](TKvxEdit& e) { e.SetSigned(true); };
    auto precision2 = [](TKvxEdit& e) { e.SetPrecision(2); };
    auto none = [](TKvxEdit&) {};
    // The rows show that a key can do more than be taken or refused. With precision 2, typing 9 at
    // position 3 of "1.23" overwrites the last decimal and gives "1.29", while a 4 at the end is
    // dropped because both decimals are there. A second separator in "12.50" only moves the caret
    // behind the existing one, to 3. Typing 1234 as money gives "1,234" with the caret at 5,
    // because the inserted comma pushes it along.
    const TypingCase cases[] = {
        {"sign toggles on", etNumeric, signedNumber, "12", 2, 0, "-", "-12", 3},
        {"sign toggles off", etNumeric, signedNumber, "-12", 3, 0, "-", "12", 2},
        {"sign needs Signed", etNumeric, none, "12", 2, 0, "-", "12", 2},
        {"sign replaces a whole selection", etNumeric, signedNumber, "12", 0, 2, "-", "-", 1},
        {"digits only", etNumeric, none, "", 0, 0, "1a2.", "12", 2},
        {"decimals full at the end", etFloat, precision2, "1.23", 4, 0, "4", "1.23", 4},
        {"decimals overwritten", etFloat, precision2, "1.23", 3, 0, "9", "1.29", 4},
        {"separator jumps behind the existing one", etFloat, precision2, "12.50", 1, 0, ".", "12.50", 3},
        {"no separator without decimals", etFloat, none, "12", 2, 0, ".", "12", 2},
        {"separator in an empty edit", etFloat, precision2, "", 0, 0, ".", "0.", 2},
        {"one exponent mark", etFloat, precision2, "1", 1, 0, "Ee", "1E", 2},
        {"no exponent at the start", etFloat, precision2, "1", 0, 0, "E", "1", 0},
        {"exponent sign unsigned", etFloat, precision2, "1E", 2, 0, "-", "1E-", 3},
        {"no other letter", etFloat, precision2, "1", 1, 0, "xaD", "1", 1},
        {"float sign toggle", etFloat, [](TKvxEdit& e) { e.SetSigned(true); }, "1.5", 3, 0, "-", "-1.5", 4},
        {"money groups thousands", etMoney, none, "", 0, 0, "1234", "1,234", 5},
        {"money keeps typed decimals", etMoney, precision2, "", 0, 0, "1234.5", "1,234.5", 7},
        {"range separator after a separator", etRange, none, "1-5", 2, 0, ",", "1-5", 2},
        {"range separator at the start", etRange, none, "1-5", 0, 0, ",", "1-5", 0},
        {"range separator after a number", etRange, none, "1-5", 3, 0, ";7", "1-5;7", 5},
        {"hex digits and minus", etHex, none, "", 0, 0, "a-gF", "a-F", 3},
        {"upper case", etUppercase, none, "", 0, 0, "abc", "ABC", 3},
        {"lower case", etLowerCase, none, "", 0, 0, "AbC", "abc", 3},
        {"mixed case", etMixedCase, none, "", 0, 0, "mcdonald smith", "McDonald Smith", 14},
        {"letters and digits", etAlphaNumeric, none, "", 0, 0, "a-1_B", "a1B", 3},
        {"valid characters", etValidChars, [](TKvxEdit& e) { e.SetValidChars("01"); }, "", 0, 0, "0x12", "01",
         2},
        {"string takes all", etString, none, "", 0, 0, "a-1 .", "a-1 .", 5},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets a new edit, so a precision, sign or character set from one row can't
        // affect the next.
        auto* e = New(120, 60);
        // The type is set before the row's own settings, and the raw start text comes last, when
        // the edit is fully configured.
        e->SetEditType(c.Type);
        c.Setup(*e);
        e->SetWindowTextRaw(c.Start);
        TypeAt(e, c.SelStart, c.SelLength, c.Typed);
        EXPECT_EQ(e->Text(), c.Expected);
        if (c.Caret >= 0) {
            EXPECT_EQ(e->SelStart(), c.Caret);
        }
        e->Free();
        // Pumping after Free lets the old edit go completely before the next row puts one in the
        // same place.
        Driver.Pump();
    }
}

TEST_F(EditInputTest, SeparatorsFollowTheLocaleAtTheMomentOfTyping) {
    Edit->SetEditType(etFloat);
    Edit->SetPrecision(2);
    Edit->SetWindowTextRaw("");
    TypeAt(Edit, 0, 0, "1,5");
    // With the default settings the comma is accepted as a thousand separator and stays where it
    // was typed; the text isn't regrouped while typing.
    EXPECT_EQ(Edit->Text(), "1,5"); // ',' groups thousands here
    Edit->SetWindowTextRaw("");
    {
        // The scope object applies the German settings until the end of the block. The text typed
        // is the same as before, but now the comma is the decimal separator, which the value 1.5
        // proves. No property of the edit was changed, so it must look up the separators at each
        // keystroke.
        TScopedFormatSettings german(German());
        TypeAt(Edit, 0, 0, "1,5");
        EXPECT_EQ(Edit->Text(), "1,5");
        EXPECT_DOUBLE_EQ(Edit->FloatValue(), 1.5);
    }
    // Neither decimal nor thousand separator: refused.
    TFormatSettings spaced;
    // Only the thousand separator is replaced and the decimal one keeps its default, so the comma
    // has no meaning left. It is dropped and the digits around it join to "15".
    spaced.ThousandSeparator = ' ';
    TScopedFormatSettings spacedScope(spaced);
    Edit->SetWindowTextRaw("");
    TypeAt(Edit, 0, 0, "1,5");
    EXPECT_EQ(Edit->Text(), "15");
}

TEST_F(EditInputTest, TheKeypadDecimalKeyTypesTheLocaleSeparatorWhenAsked) {
    TScopedFormatSettings german(German());
    Edit->SetEditType(etFloat);
    Edit->SetPrecision(2);
    Edit->SetExcelStyleDecimalSeparator(true);
    Edit->SetWindowTextRaw("");
    TypeAt(Edit, 0, 0, "3");
    // Both keys deliver the text ".", so only the virtual key code tells the keypad from the main
    // keyboard. That is why the test sends the key and its text separately instead of using Type.
    Driver.KeyDown(VK_DECIMAL, 0, ".");
    Driver.KeyUp(VK_DECIMAL);
    Driver.Type("5");
    EXPECT_EQ(Edit->Text(), "3,5");
    // The main period key keeps its '.', the thousand separator here.
    Edit->SetWindowTextRaw("3");
    Edit->SetSelStart(1);
    Driver.KeyDown(VK_OEM_PERIOD, 0, ".");
    Driver.KeyUp(VK_OEM_PERIOD);
    EXPECT_EQ(Edit->Text(), "3.");
}

TEST_F(EditInputTest, LengthLimitGuardsTheIntegerPart) {
    Edit->SetEditType(etFloat);
    Edit->SetPrecision(2);
    // The limit counts the digits before the separator. "123" is full, so a fourth digit is
    // refused, but ".4" still fits. A 9 typed at position 1 would give "1923.4", with four integer
    // digits, and is refused too.
    Edit->SetLengthLimit(3);
    Edit->SetWindowTextRaw("123");
    TypeAt(Edit, 3, 0, "4");
    EXPECT_EQ(Edit->Text(), "123");
    Driver.Type(".4");
    EXPECT_EQ(Edit->Text(), "123.4");
    TypeAt(Edit, 1, 0, "9");
    EXPECT_EQ(Edit->Text(), "123.4");
    // Deleting the separator would join the decimals to the integer part.
    Edit->SetSelStart(3);
    Driver.PressKey(VK_DELETE);
    EXPECT_EQ(Edit->Text(), "123.4");
}

TEST_F(EditInputTest, TabOnFullLengthMovesTheFocusOn) {
    Edit->SetEditType(etNumeric);
    Edit->SetLengthLimit(3);
    Edit->SetTabOnFullLength(true);
    // The other edit is made next in the tab order so that the focus has somewhere to go.
    Other->SetTabOrder(1);
    Edit->SetWindowTextRaw("");
    TypeAt(Edit, 0, 0, "12");
    // Two of three characters are not enough; the move must come with the third one and not
    // before.
    EXPECT_TRUE(Edit->Focused());
    Driver.Type("3");
    Driver.Pump();
    EXPECT_EQ(Edit->Text(), "123");
    EXPECT_FALSE(Edit->Focused());
}

// A keystroke refused over the whole value changes nothing and tells nothing; the next real change is
// told.
TEST_F(EditInputTest, ARefusedKeystrokeDoesNotSwallowTheNextChange) {
    Edit->SetEditType(etNumeric);
    Edit->SetWindowTextRaw("12");
    int changes = 0;
    // The handler is attached after the raw text is set, so only changes caused by the keystrokes
    // are counted.
    Edit->OnChange = [&](TObject*) { ++changes; };
    // The whole value is selected, so a letter that got through would replace it. The refusal has
    // to leave the text alone and must not leave behind a state that suppresses the event for the
    // 3 typed next.
    TypeAt(Edit, 0, 2, "a");
    EXPECT_EQ(Edit->Text(), "12");
    EXPECT_EQ(changes, 0);
    Edit->SetSelStart(2);
    Driver.Type("3");
    EXPECT_EQ(Edit->Text(), "123");
    EXPECT_EQ(changes, 1);
}

TEST_F(EditInputTest, ReturnFiresKeyPressAndInsertsNothing) {
    std::vector<char32_t> pressed;
    // The key arrives by reference and is only recorded here. Return must reach the handler as
    // '\r' although it adds nothing to the text.
    Edit->OnKeyPress = [&](TObject*, char32_t& key) { pressed.push_back(key); };
    TypeAt(Edit, 0, 0, "ab");
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(Edit->Text(), "ab");
    EXPECT_EQ(pressed, (std::vector<char32_t>{'a', 'b', '\r'}));
}

TEST_F(EditInputTest, PasteIsCheckedAsAWholeNewValue) {
    // Start is the text before the paste and the caret stands at its end, so the value to be
    // judged is Start followed by Clip. "1" and "12a" make "112a", which is no number, and the
    // whole paste is dropped instead of being filtered down to its digits. Accepted text may still
    // be shaped by its type: "1.5" becomes "1.50" with two decimals, and "john doe" becomes "John
    // Doe".
    struct Case {
        TKvxEditType Type;
        bool Signed;
        const char* Start;
        const char* Clip;
        const char* Expected;
    } cases[] = {
        {etNumeric, false, "1", "12a", "1"},
        {etNumeric, false, "1", "-3", "1"},
        {etNumeric, true, "", "-3", "-3"},
        {etNumeric, false, "1", "23", "123"},
        {etAlphaNumeric, false, "", "abc123", "abc123"},
        {etAlphaNumeric, false, "", "a-b", ""},
        {etHex, false, "1", "2", "1"},
        {etRange, false, "1", "-2", "1"},
        {etUppercase, false, "A", "bc", "ABC"},
        {etMixedCase, false, "", "john doe", "John Doe"},
        {etFloat, false, "", "1.5", "1.50"},
        {etFloat, false, "", "1.2.3", ""},
        {etString, false, "x", "y\tz", "xy\tz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kKvxEditTypeNames[c.Type]) + " " + c.Clip);
        Edit->SetEditType(c.Type);
        Edit->SetSigned(c.Signed);
        // Only the float rows need decimals. The precision is set for every row because they share
        // one edit and would otherwise inherit the previous row's setting.
        Edit->SetPrecision(c.Type == etFloat ? 2 : 0);
        Edit->SetWindowTextRaw(c.Start);
        Edit->SetFocus();
        Edit->SetSelStart(Edit->CharCount());
        Clipboard()->SetAsText(c.Clip);
        Edit->PasteFromClipboard();
        EXPECT_EQ(Edit->Text(), c.Expected);
        // Returning to the string type means that the next row doesn't switch straight from one
        // number type to another with this row's text still in the edit.
        Edit->SetEditType(etString);
    }
    // The paste event sees the whole new value and may refuse it.
    std::string seen;
    Edit->OnClipboardPaste = [&](TObject*, const std::string& value, bool& allow) {
        seen = value;
        allow = false;
    };
    Edit->SetWindowTextRaw("ad");
    Edit->SetSelStart(1);
    Clipboard()->SetAsText("bc");
    Edit->PasteFromClipboard();
    // The clipboard text is already merged at the caret: "bc" between "a" and "d". The handler can
    // judge the result without knowing the selection.
    EXPECT_EQ(seen, "abcd");
    EXPECT_EQ(Edit->Text(), "ad");
}

TEST_F(EditInputTest, CopyAndCutEventsSeeTheSelectedPartOfTheValueAndMayRefuse) {
    Edit->SetPrefix("$");
    Edit->SetTextProp("12345");
    std::vector<std::string> copied, cut;
    // The handlers read this variable when they run, so the test can turn refusal into permission
    // later without attaching new ones.
    bool allow = false;
    Edit->OnClipboardCopy = [&](TObject*, const std::string& v, bool& a) {
        copied.push_back(v);
        a = allow;
    };
    Edit->OnClipboardCut = [&](TObject*, const std::string& v, bool& a) {
        cut.push_back(v);
        a = allow;
    };
    Clipboard()->SetAsText("before");
    // Positions count the prefix. In "$12345" position 2 is the digit 2, so three characters from
    // there are "234".
    Edit->SetSelStart(2);
    Edit->SetSelLength(3);
    Edit->CopyToClipboard();
    Edit->CutToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "before");
    EXPECT_EQ(Edit->Text(), "12345");
    allow = true;
    // Nothing is selected again, so this also shows that the refused copy and cut left the
    // selection in place. The cut event has now fired twice and the copy event once.
    Edit->CutToClipboard();
    EXPECT_EQ(copied, (std::vector<std::string>{"234"}));
    EXPECT_EQ(cut, (std::vector<std::string>{"234", "234"}));
    EXPECT_EQ(Clipboard()->AsText(), "234");
    EXPECT_EQ(Edit->Text(), "15");
}

// An empty number field, like text that is no number, stays as it is for a dialog to refuse: filled
// with 0 it would hand the Submit click that took the focus a value nobody typed.
TEST_F(EditInputTest, FocusExitTidiesNumbersAndValidatesWithoutHoldingTheFocus) {
    // Start is what stands in the field when the focus leaves, and After what should stand there
    // then. "3" is filled up to "3.00" and "1234" becomes "1,234.00" as money. AllowNull makes no
    // difference to the empty rows, so each is listed with both settings.
    struct Case {
        TKvxEditType Type;
        int Precision;
        bool AllowNull;
        const char* Start;
        const char* After;
    } cases[] = {{etNumeric, 0, false, "", ""},
                 {etNumeric, 0, true, "", ""},
                 {etFloat, 2, false, "3", "3.00"},
                 {etFloat, 2, false, "", ""},
                 {etFloat, 2, true, "", ""},
                 {etFloat, 2, false, "1,0", "1,0"},
                 {etMoney, 2, false, "1234", "1,234.00"},
                 {etString, 0, false, "", ""}};
    int validations = 0;
    Edit->OnValueValidate = [&](TObject*, const std::string&, bool& valid) {
        ++validations;
        // Each validation fails on purpose. The focus must still reach the other edit, which shows
        // that a bad value is noted but doesn't trap the user.
        valid = false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kKvxEditTypeNames[c.Type]) + " '" + c.Start + "'");
        Edit->SetEditType(c.Type);
        Edit->SetPrecision(c.Precision);
        Edit->SetAllowNumericNullValue(c.AllowNull);
        Edit->SetWindowTextRaw(c.Start);
        Edit->SetFocus();
        Driver.Pump();
        // Counting from here leaves out validations caused by setting up the row, so exactly one
        // must come from the exit itself.
        int before = validations;
        Other->SetFocus();
        Driver.Pump();
        EXPECT_EQ(Edit->Text(), c.After);
        EXPECT_EQ(validations, before + 1);
        EXPECT_TRUE(Other->Focused());
        // The type and precision are reset while the focus is elsewhere, so the next row starts
        // from a plain text edit.
        Edit->SetEditType(etString);
        Edit->SetPrecision(0);
    }
}

TEST_F(EditInputTest, EscapeRestoresTheValueFromFocusEntry) {
    for (bool canUndo : {true, false}) {
        SCOPED_TRACE(canUndo);
        Edit->SetCanUndo(canUndo);
        Edit->SetTextProp("start");
        Edit->SetFocus();
        Driver.Pump();
        // The caret goes behind "start", so typing "ed" makes "started". Escape takes that back
        // and clears the modified state only when undo is allowed; otherwise both stay.
        Edit->SetSelStart(5);
        Driver.Type("ed");
        EXPECT_TRUE(Edit->ModifiedState());
        Driver.PressKey(VK_ESCAPE);
        EXPECT_EQ(Edit->Text(), canUndo ? "start" : "started");
        EXPECT_EQ(Edit->ModifiedState(), !canUndo);
        // The focus has to leave before the next round. The value to restore is the one from focus
        // entry, and without an exit the next SetFocus would be no new entry.
        Other->SetFocus();
        Driver.Pump();
    }
}

TEST_F(EditInputTest, CaretKeysStayOutOfTheAffixes) {
    Edit->SetPrefix("$");
    Edit->SetSuffix(" kg");
    Edit->SetTextProp("12");
    Edit->SetFocus();
    Driver.Pump();
    // The window holds "$12 kg", so the value lies between positions 1 and 3. The keys below try
    // to leave that range at both ends: End stops at 3 and not at 6, and Home at 1 and not at 0.
    Edit->SetSelStart(1);
    Driver.PressKey(VK_LEFT);
    EXPECT_EQ(Edit->SelStart(), 1);
    Driver.PressKey(VK_END);
    EXPECT_EQ(Edit->SelStart(), 3);
    Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(Edit->SelStart(), 3);
    // The caret is at 3, where Delete would take the first character of the suffix. Backspace at
    // position 1 would take the "$" in the same way.
    Driver.PressKey(VK_DELETE);
    EXPECT_EQ(Edit->WindowText(), "$12 kg");
    Driver.PressKey(VK_HOME);
    EXPECT_EQ(Edit->SelStart(), 1);
    Driver.PressKey(VK_BACK);
    EXPECT_EQ(Edit->WindowText(), "$12 kg");
    // Typing at the limit still works: the 7 goes directly behind the prefix, and Text() returns
    // the value without its affixes.
    Driver.Type("7");
    EXPECT_EQ(Edit->Text(), "712");
}

TEST_F(EditInputTest, AClickKeepsTheCaretInsideTheAffixes) {
    // A prefix of three characters is wide enough to be clicked. It puts the value "12" at
    // positions 3 to 5.
    Edit->SetPrefix("$$$");
    Edit->SetSuffix(" kg");
    Edit->SetTextProp("12");
    Edit->SetFocus();
    Driver.Pump();
    Driver.Click(Edit, TPoint(3, 8)); // on the prefix: the value is selected
    EXPECT_EQ(Edit->SelStart(), 3);
    EXPECT_EQ(Edit->SelLength(), 2);
    // Time is moved on so that the second click isn't taken as the second half of a double click.
    Driver.Advance(1000);
    Driver.Click(Edit, TPoint(Edit->ClientWidth() - 30, 8)); // behind the suffix
    EXPECT_EQ(Edit->SelStart(), 5);
    EXPECT_EQ(Edit->SelLength(), 0);
}

TEST_F(EditInputTest, FocusAlignmentReturnIsTabAndTheModifiedLook) {
    Edit->SetFocusAlign(eaRight);
    Edit->SetReturnIsTab(true);
    Edit->SetShowModified(true);
    Other->SetTabOrder(1);
    Edit->SetFocus();
    Driver.Pump();
    // The right alignment holds only while the edit has the focus; after Return has moved it on,
    // the edit is left-aligned again.
    EXPECT_EQ(Edit->EditAlign(), eaRight);
    Driver.Type("x");
    // One typed character is enough to switch to the modified colour. Setting the text from code
    // at the end counts as a fresh value and brings the normal colour back.
    EXPECT_EQ(Edit->Font()->Color(), Edit->ModifiedColor());
    Driver.PressKey(VK_RETURN);
    Driver.Pump();
    EXPECT_FALSE(Edit->Focused());
    EXPECT_EQ(Edit->EditAlign(), eaLeft);
    EXPECT_EQ(Edit->Text(), "x");
    Edit->SetTextProp("y");
    EXPECT_EQ(Edit->Font()->Color(), clWindowText);
}

TEST_F(EditInputTest, ShowErrorRecoloursAFailingValue) {
    Edit->SetShowError(true);
    Edit->OnValueValidate = [](TObject*, const std::string& value, bool& valid) { valid = value != "bad"; };
    // The edit under test is left without the focus, so its colours can't be mixed up with those
    // of the focused state.
    Other->SetFocus();
    Driver.Pump();
    Edit->SetTextProp("bad");
    // Setting the text from code runs the validation at once, with no focus change needed. A good
    // value has to undo the error state and the background colour again.
    EXPECT_TRUE(Edit->ErrorState());
    EXPECT_EQ(Edit->Color(), Edit->ErrorColor());
    EXPECT_EQ(Edit->Font()->Color(), Edit->ErrorFontColor());
    Edit->SetTextProp("good");
    EXPECT_FALSE(Edit->ErrorState());
    EXPECT_EQ(Edit->Color(), clWindow);
}

} // namespace
