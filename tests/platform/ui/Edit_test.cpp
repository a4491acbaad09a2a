/*
 * Drives single-line edits and a memo through simulated keys and mouse, then checks the text,
 * selection, clipboard, undo state and change count that result. The fixture shows a form with two
 * edits and gives the first one the focus, because keystrokes from the driver land in the focused
 * control. Each test builds on the text and caret left by its own earlier steps, so the order of
 * lines within a test matters. One derived edit intercepts messages before the base class sees
 * them, and the memo fixture reuses the edit setup and then moves the focus to a memo. Window
 * messages sent with Perform check the layout and selection directly, without going through input.
 */
#include "platform/ui/Edit.h"

#include <gtest/gtest.h>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "platform/ui/Memo.h"

using namespace plat;

namespace {

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 200, 21);
        // Counts notifications for this edit alone; typing in the other controls leaves the
        // counter unchanged. A test that wants the count of one step resets it to zero first.
        Edit->OnChange = [this](TObject*) { ++Changes; };
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(10, 40, 200, 21);
        Form->Show();
        // The form is shown and its messages are processed before the focus is set, and pumped
        // again after, so that the first key of a test already finds the edit focused.
        Driver.Pump();
        Edit->SetFocus();
        Driver.Pump();
    }
    // The client point in the middle of the line at character Pos's left edge.
    TPoint At(TCustomEdit* e, int pos) {
        // EM_POSFROMCHAR packs x into the low word and y into the high word of the result. The y
        // is the top of the line, so 6 pixels are added to aim inside the glyph row instead of at
        // its edge.
        LRESULT r = e->Perform(EM_POSFROMCHAR, pos, 0);
        return TPoint(GET_X_LPARAM(r), GET_Y_LPARAM(r) + 6);
    }
    void Keys(std::initializer_list<uint16_t> keys, uint32_t mods = 0) {
        for (uint16_t k : keys)
            Driver.PressKey(k, mods);
    }
    TTestDriver Driver;
    TForm* Form = nullptr;
    TEdit* Edit = nullptr;
    TEdit* Other = nullptr;
    int Changes = 0;
};

TEST_F(EditTest, TypingAndKeyboardSelectionEditTheText) {
    Driver.Type("hello world");
    EXPECT_EQ(Edit->Text(), "hello world");
    // Eleven characters typed give eleven notifications, one for each key and not one for the
    // whole run, although undo treats such a run as a single step.
    EXPECT_EQ(Changes, 11) << "every change is reported";
    EXPECT_TRUE(Edit->Modified());
    EXPECT_EQ(Edit->SelStart(), 11);

    Driver.PressKey(VK_LEFT, modShift | modControl); // select "world"
    EXPECT_EQ(Edit->SelText(), "world");
    Driver.Type("there");
    EXPECT_EQ(Edit->Text(), "hello there");

    Driver.PressKey(VK_HOME);
    Driver.PressKey(VK_RIGHT, modControl);
    EXPECT_EQ(Edit->SelStart(), 6) << "Ctrl+Right stops at the next word";
    Driver.PressKey(VK_END, modShift);
    EXPECT_EQ(Edit->SelStart(), 6);
    EXPECT_EQ(Edit->SelLength(), 5);
    Driver.PressKey(VK_LEFT);
    EXPECT_EQ(Edit->SelLength(), 0) << "an arrow collapses the selection to its start";
    EXPECT_EQ(Edit->SelStart(), 6);

    // The caret stands at 6, after the space. Backspace removes the space at index 5 and gives
    // "hellothere"; Delete then removes the "t" now to the right of the caret, which leaves
    // "hellohere".
    Driver.PressKey(VK_BACK);
    Driver.PressKey(VK_DELETE);
    EXPECT_EQ(Edit->Text(), "hellohere");
    Keys({VK_HOME});
    Driver.PressKey(VK_RIGHT, modShift);
    Driver.PressKey(VK_RIGHT, modShift);
    EXPECT_EQ(Edit->SelText(), "he");
    // The anchor is 0 and the moving end is at 2, so Shift+Left brings that end back to 1 and
    // shrinks the selection from "he" to "h" instead of extending it leftwards.
    Driver.PressKey(VK_LEFT, modShift);
    EXPECT_EQ(Edit->SelText(), "h") << "the anchor stays where the selection began";

    Changes = 0;
    // Setting the text from code still fires OnChange, once for the whole string, but clears the
    // modified flag and the undo step that the typing above had left.
    Edit->SetTextProp("set");
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Edit->Modified()) << "setting the text is no user change";
    EXPECT_FALSE(Edit->CanUndo());
}

TEST_F(EditTest, MouseClickDragAndDoubleClickSelect) {
    Edit->SetTextProp("alpha beta gamma");
    Driver.Click(Edit, At(Edit, 3));
    EXPECT_EQ(Edit->SelStart(), 3);
    EXPECT_EQ(Edit->SelLength(), 0);

    // Positions are gaps between characters: "beta" fills indexes 6 to 9, so the drag ends at 10,
    // the left edge of the space after it.
    Driver.Drag(Edit, At(Edit, 6), At(Edit, 10));
    EXPECT_EQ(Edit->SelText(), "beta");

    // Position 13 is inside "gamma", which starts at 11. The double click selects the whole word
    // around the point, not just the part after it.
    Driver.DoubleClick(Edit, At(Edit, 13));
    EXPECT_EQ(Edit->SelText(), "gamma");

    Driver.Click(Edit, At(Edit, 2));
    Driver.Click(Edit, At(Edit, 5), tbLeft, modShift);
    EXPECT_EQ(Edit->SelText(), "pha") << "Shift+click extends from the caret";

    // A click in an edit without the focus takes the focus and places the caret (no auto-select).
    Other->SetTextProp("other");
    Driver.Click(Other, At(Other, 2));
    EXPECT_TRUE(Other->Focused());
    EXPECT_EQ(Other->SelStart(), 2);
    EXPECT_EQ(Other->SelLength(), 0);
}

TEST_F(EditTest, ClipboardKeysAndUndo) {
    Driver.Type("one two");
    // Selects back from the end to the start of "two". The End key later drops this selection, so
    // the paste appends to the text instead of replacing the copied word.
    Driver.PressKey(VK_LEFT, modShift | modControl);
    Driver.PressKey('C', modControl);
    EXPECT_EQ(Clipboard()->AsText(), "two");
    Driver.PressKey(VK_END);
    Driver.PressKey('V', modControl);
    EXPECT_EQ(Edit->Text(), "one twotwo");

    Driver.PressKey(VK_HOME);
    Driver.PressKey(VK_END, modShift);
    Driver.PressKey('X', modControl);
    EXPECT_EQ(Edit->Text(), "");
    EXPECT_EQ(Clipboard()->AsText(), "one twotwo");
    Driver.PressKey('Z', modControl);
    EXPECT_EQ(Edit->Text(), "one twotwo") << "undo brings the cut text back";
    Driver.PressKey('Z', modControl);
    EXPECT_EQ(Edit->Text(), "") << "undo twice redoes";
    // The third Ctrl+Z undoes the redo above, so the steps that follow start again from "one
    // twotwo".
    Driver.PressKey('Z', modControl);

    // The classic keys: Ctrl+Ins copies, Shift+Del cuts, Shift+Ins pastes.
    Driver.PressKey(VK_HOME);
    // Moving by word to the right stops at the start of the next word, index 4, so the selection
    // takes the trailing space along. That is why "one " with its space is copied, and why the
    // later paste ends in a space.
    Driver.PressKey(VK_RIGHT, modShift | modControl);
    Driver.PressKey(VK_INSERT, modControl);
    EXPECT_EQ(Clipboard()->AsText(), "one ");
    Driver.PressKey(VK_DELETE, modShift);
    EXPECT_EQ(Edit->Text(), "twotwo");
    Driver.PressKey(VK_END);
    Driver.PressKey(VK_INSERT, modShift);
    EXPECT_EQ(Edit->Text(), "twotwoone ");

    // A run of typing is one undo step.
    Edit->SetTextProp("");
    Driver.Type("abc");
    Driver.PressKey('Z', modControl);
    EXPECT_EQ(Edit->Text(), "");

    // Pasted line breaks end a single line.
    Clipboard()->SetAsText("first\r\nsecond");
    Driver.PressKey('V', modControl);
    EXPECT_EQ(Edit->Text(), "first");
}

TEST_F(EditTest, ReadOnlyMaxLengthPasswordAndCharCase) {
    Edit->SetTextProp("fixed");
    // Typing, Backspace and paste are each tried against the read-only edit, and the single check
    // afterwards proves that none of them got through.
    Edit->SetReadOnly(true);
    Driver.PressKey(VK_END);
    Driver.Type("x");
    Driver.PressKey(VK_BACK);
    Clipboard()->SetAsText("p");
    Driver.PressKey('V', modControl);
    EXPECT_EQ(Edit->Text(), "fixed");
    Driver.PressKey(VK_HOME, modShift);
    Driver.PressKey('C', modControl);
    EXPECT_EQ(Clipboard()->AsText(), "fixed") << "a read-only edit still copies";
    Edit->SetReadOnly(false);

    Edit->SetTextProp("");
    Edit->SetMaxLength(4);
    Driver.Type("abcdef");
    EXPECT_EQ(Edit->Text(), "abcd");
    Clipboard()->SetAsText("123456");
    // Selecting the "d" frees one place: three characters stay out of the limit of 4, so only the
    // "1" of "123456" fits.
    Driver.PressKey(VK_LEFT, modShift);
    Driver.PressKey('V', modControl);
    EXPECT_EQ(Edit->Text(), "abc1") << "a paste is cut to the room left";
    // Zero means no limit. The upper-case step at the end of this test types up to eight
    // characters and relies on it.
    Edit->SetMaxLength(0);

    Edit->SetTextProp("secret");
    Edit->SetPasswordChar('*');
    // The clipboard gets a known marker first, so that a copy or a cut which did write to it would
    // show up. The cut must also leave the text itself alone.
    Clipboard()->SetAsText("unchanged");
    Edit->SelectAll();
    Driver.PressKey('C', modControl);
    Driver.PressKey('X', modControl);
    EXPECT_EQ(Clipboard()->AsText(), "unchanged") << "a password never leaves the edit";
    EXPECT_EQ(Edit->Text(), "secret");
    Edit->SetPasswordChar(0);

    // Changing the case setting converts the text already present, and characters typed later are
    // converted as they arrive.
    Edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(Edit->Text(), "SECRET");
    Driver.PressKey(VK_END);
    Driver.Type("ab");
    EXPECT_EQ(Edit->Text(), "SECRETAB");
}

TEST_F(EditTest, AutoSelectOnTabEntry) {
    Other->SetTextProp("all of it");
    Driver.PressKey(VK_TAB);
    ASSERT_TRUE(Other->Focused());
    EXPECT_EQ(Other->SelLength(), 9);
    Other->SetAutoSelect(false);
    // Removes the selection made by the first Tab. Without this, the final check could not tell a
    // selection kept from that entry from one made anew.
    Other->SetSelStart(0);
    Driver.PressKey(VK_TAB, modShift);
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(Other->SelLength(), 0);
}

// A derived edit filters characters and refuses pastes through the message chain, and places its text
// with the formatting-rectangle messages.
class TDigitsEdit : public TEdit {
public:
    using TEdit::TEdit;
    int Pastes = 0;
    void Dispatch(TMessage& m) override {
        // Only characters from 0x20 upwards are filtered. Control characters such as Backspace
        // (0x08) also arrive as WM_CHAR and must still reach the base class, or editing keys would
        // stop working.
        if (m.Msg == WM_CHAR && m.WParam >= 0x20 && (m.WParam < '0' || m.WParam > '9'))
            return;
        // The paste is counted and not passed on, so the text stays as it is. The count shows that
        // Shift+Ins travels through Dispatch as WM_PASTE instead of changing the text directly.
        if (m.Msg == WM_PASTE) {
            ++Pastes;
            return;
        }
        TEdit::Dispatch(m);
    }
};

TEST_F(EditTest, DerivedEditsHookTheMessages) {
    auto* digits = new TDigitsEdit(Form);
    digits->SetParent(Form);
    digits->SetBounds(10, 70, 200, 21);
    digits->SetFocus();
    Driver.Type("a1b2");
    EXPECT_EQ(digits->Text(), "12");
    Clipboard()->SetAsText("99");
    Driver.PressKey(VK_INSERT, modShift);
    EXPECT_EQ(digits->Text(), "12");
    EXPECT_EQ(digits->Pastes, 1);

    // The formatting rectangle moves the text; inside the sunken border it keeps a pixel off the edge,
    // and the margins (one pixel each) narrow it as they narrow the default one.
    TRect r(30, 3, 150, 18);
    digits->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    TRect got;
    digits->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
    // The requested (30, 3, 150, 18) loses a pixel on each side, giving (31, 4, 149, 17), and the
    // one-pixel margins then take another from left and right: (32, 4, 148, 17).
    EXPECT_EQ(got, TRect(32, 4, 148, 17));
    LRESULT p = digits->Perform(EM_POSFROMCHAR, 0, 0);
    EXPECT_EQ(GET_X_LPARAM(p), 32);
    EXPECT_EQ(GET_Y_LPARAM(p), 4);
    // x = 200 lies far right of the two digits, so the nearest position is the end of the text,
    // index 2, which is returned in the low word.
    LRESULT c = digits->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(200, 8));
    EXPECT_EQ(LOWORD(c), 2);
    // A null rectangle brings back the default one. The left margin set next is then measured from
    // the client edge, so the rectangle starts at exactly 12.
    digits->Perform(EM_SETRECT, 0, 0);
    digits->Perform(EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(12, 0));
    digits->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.Left, 12);

    // Selection messages and the change notification.
    digits->Perform(EM_SETSEL, 1, 2);
    EXPECT_EQ(digits->SelText(), "2");
    int changes = 0;
    digits->OnChange = [&](TObject*) { ++changes; };
    std::string three = "3";
    // The first argument, 1, makes the replacement undoable, which the EM_CANUNDO check below
    // depends on. The string is passed as a raw pointer, so it has to stay alive during the call.
    digits->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(three.c_str()));
    EXPECT_EQ(digits->Text(), "13");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(digits->Perform(EM_CANUNDO, 0, 0));
}

class MemoTest : public EditTest {
protected:
    void SetUp() override {
        // The base setup must run first, since it creates the form that owns the memo. The memo
        // then takes the focus away from the first edit.
        EditTest::SetUp();
        Memo = new TMemo(Form);
        Memo->SetParent(Form);
        Memo->SetBounds(10, 100, 200, 80);
        Memo->SetFocus();
        Driver.Pump();
    }
    TMemo* Memo = nullptr;
};

TEST_F(MemoTest, LinesReadAndWriteTheText) {
    Memo->Lines()->Add("first");
    Memo->Lines()->Add("second");
    // Add ends each line with a break, yet the count stays 2: a break at the very end closes the
    // last line and does not open an empty third one.
    EXPECT_EQ(Memo->Text(), "first\r\nsecond\r\n");
    EXPECT_EQ(Memo->Lines()->Count(), 2);
    Memo->Lines()->Insert(1, "middle");
    Memo->Lines()->Put(0, "1st");
    EXPECT_EQ(Memo->Lines()->Get(1), "middle");
    Memo->Lines()->Delete(2);
    EXPECT_EQ(Memo->Text(), "1st\r\nmiddle\r\n");
    Memo->SetTextProp("a\nb");
    EXPECT_EQ(Memo->Lines()->Count(), 2);
    // The text "a\nb" has no break at its end, so adding must first close "b". Otherwise "c" would
    // join that line and index 2 would not exist.
    Memo->Lines()->Add("c");
    EXPECT_EQ(Memo->Lines()->Get(2), "c");
    EXPECT_THROW(Memo->Lines()->Get(3), EStringListError);
    Memo->Lines()->Clear();
    EXPECT_EQ(Memo->Lines()->Count(), 0);
}

TEST_F(MemoTest, EnterUpDownAndCaretPos) {
    Driver.Type("abc");
    Driver.PressKey(VK_RETURN);
    Driver.Type("de");
    EXPECT_EQ(Memo->Text(), "abc\r\nde");
    // CaretPos holds the column in X and the line in Y, both from zero, so the caret after "de" on
    // the second line is (2, 1).
    EXPECT_EQ(Memo->CaretPos(), TPoint(2, 1));
    Driver.PressKey(VK_UP);
    EXPECT_EQ(Memo->CaretPos(), TPoint(2, 0));
    Driver.PressKey(VK_END);
    Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(Memo->CaretPos(), TPoint(0, 1)) << "the line break is one step";
    Driver.PressKey(VK_BACK);
    EXPECT_EQ(Memo->Text(), "abcde");
    Memo->SetCaretPos(TPoint(1, 0));
    EXPECT_EQ(Memo->SelStart(), 1);

    Memo->SetWantReturns(false);
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(Memo->Text(), "abcde");
}

TEST_F(MemoTest, WordWrapAndScrollBars) {
    Memo->SetScrollBars(ssVertical);
    std::string words;
    for (int i = 0; i < 80; ++i)
        words += "word ";
    Memo->SetTextProp(words);
    // EM_GETLINECOUNT counts the rows shown after wrapping, while Lines counts the text between
    // breaks. The 400 characters here contain no break, so one line fills many rows.
    int lines = static_cast<int>(Memo->Perform(EM_GETLINECOUNT, 0, 0));
    EXPECT_GT(lines, 10) << "long text wraps";
    EXPECT_EQ(Memo->Lines()->Count(), 1) << "wrapping does not split the lines";
    TScrollInfo bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Memo->Handle(), SB_VERT, bar));
    // The scroll range is numbered from row 0, so its maximum is the last row's index, not the row
    // count.
    EXPECT_EQ(bar.nMax, lines - 1);
    // The down arrow at the foot of the window's bar, right of the client area.
    TPoint origin = Memo->ClientOrigin();
    // The client area leaves out the scroll bar, so 8 pixels past its right edge is on the bar,
    // and 8 pixels above the bottom is on the arrow. The click uses screen coordinates because the
    // bar is no control of its own.
    Driver.Click(TPoint(origin.X + Memo->ClientWidth() + 8, origin.Y + Memo->ClientHeight() - 8));
    EXPECT_EQ(Memo->Perform(EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    Driver.PressKey(VK_END, modControl);
    // Jumping to the end scrolls the caret into view, and the bar's position must follow the first
    // visible row whether the scroll came from the bar or from the keyboard.
    EXPECT_EQ(GetScrollPos(Memo->Handle(), SB_VERT), Memo->Perform(EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(GetScrollPos(Memo->Handle(), SB_VERT), 1);

    Memo->SetWordWrap(false);
    EXPECT_EQ(Memo->Perform(EM_GETLINECOUNT, 0, 0), 1);
}

} // namespace
