/*
 * Turns keyboard, mouse, clipboard and selection messages into calls on the virtual methods of
 * TEditInput and keeps no text itself. DefaultHandler sorts the messages and hands keys,
 * characters and the mouse to KeyDown, Char and Mouse, which work out positions with the free
 * functions at the top and pass them to MoveCaret, Select, Delete or Replace. Clipboard and undo
 * shortcuts are performed as messages on the control, so they pass through its own message
 * handling before they act. What must outlast one message, the drag in progress, lives in the
 * caller's TEditMouseSelection.
 */
#include "platform/ui/EditInput.h"

#include <algorithm>
#include <cwctype>

#include "platform/rtl/StringUtils.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Control.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/WindowScroll.h"

namespace plat {

namespace {

bool IsLineBreak(char32_t c) {
    return c == '\r' || c == '\n';
}

// Signed, so that positions and lengths can be subtracted and go below zero without wrapping
// round.
int Size(const std::u32string& Text) {
    return static_cast<int>(Text.size());
}

} // namespace

// ---- Positions in the text -------------------------------------------------------------------------------

bool IsEditWordChar(char32_t C) {
    if (C < 0x80)
        return std::iswalnum(static_cast<wint_t>(C)) || C == '_';
    // Past ASCII the test is by range and independent of the locale: an em dash (U+2014) ends a
    // word, while é counts as part of one.
    return !(C == 0xA0 || (C >= 0x2000 && C <= 0x206F) || C == 0x3000);
}

int EditStepBack(const std::u32string& Text, int Pos) {
    Pos = std::clamp(Pos, 0, Size(Text));
    // In "a\r\nb" position 3 steps back to 1, so the caret does not stop between CR and LF.
    // Position 0 stays 0.
    if (Pos > 1 && Text[Pos - 1] == '\n' && Text[Pos - 2] == '\r')
        return Pos - 2;
    return std::max(0, Pos - 1);
}

int EditStepForward(const std::u32string& Text, int Pos) {
    int n = Size(Text);
    Pos = std::clamp(Pos, 0, n);
    // From 1 in "a\r\n" this gives 3, while a lone CR counts as an ordinary single step. At the
    // end of the text the position stays there.
    if (Pos + 1 < n && Text[Pos] == '\r' && Text[Pos + 1] == '\n')
        return Pos + 2;
    return std::min(n, Pos + 1);
}

// Pos is not clamped here or in EditWordEnd, so it must already lie within 0 and the text's size.
// In "one two", 6 gives 4.
int EditWordStart(const std::u32string& Text, int Pos) {
    while (Pos > 0 && IsEditWordChar(Text[Pos - 1]))
        --Pos;
    return Pos;
}

int EditWordEnd(const std::u32string& Text, int Pos) {
    int n = Size(Text);
    while (Pos < n && IsEditWordChar(Text[Pos]))
        ++Pos;
    return Pos;
}

// Blanks and punctuation are skipped first, then the word before them: in "one, two" 5 gives 0.
// Line breaks are skipped too, so going back they are not stops of their own as they are in
// EditNextWordStop.
int EditPrevWordStop(const std::u32string& Text, int Pos) {
    while (Pos > 0 && !IsEditWordChar(Text[Pos - 1]))
        --Pos;
    return EditWordStart(Text, Pos);
}

int EditNextWordStop(const std::u32string& Text, int Pos) {
    int n = Size(Text);
    // In "one \r\ntwo" the stops from 0 are 4, before the break, and then 6, after the whole pair.
    if (Pos < n && IsLineBreak(Text[Pos]))
        return EditStepForward(Text, Pos);
    Pos = EditWordEnd(Text, Pos);
    while (Pos < n && !IsEditWordChar(Text[Pos]) && !IsLineBreak(Text[Pos]))
        ++Pos;
    return Pos;
}

bool FitEditText(std::u32string& Text, int MaxLength, int Length, int Replaced) {
    if (MaxLength <= 0)
        return true;
    // With a limit of 10, 8 characters present and 3 of them replaced, the room is 10 - (8 - 3) =
    // 5. It is negative when the text that stays is already longer than the limit.
    int room = MaxLength - (Length - Replaced);
    if (room < Size(Text)) {
        // With a selection the work goes on even when nothing fits: Text is cut to nothing and the
        // selection can still be removed.
        if (room <= 0 && Replaced == 0)
            return false;
        // A negative room would become a huge size in resize.
        room = std::max(0, room);
        // Half a line break would be a stray CR in the text: the whole pair stays out.
        if (room > 0 && Text[room - 1] == '\r' && Text[room] == '\n')
            --room;
        // A lone "\r\n" with room for one character ends up empty here, which counts as refused
        // unless something is replaced.
        Text.resize(room);
        if (Text.empty() && Replaced == 0)
            return false;
    }
    return true;
}

// ---- Scroll bars -----------------------------------------------------------------------------------------

void SetEditScrollBar(HWND Wnd, int Bar, int Max, int Page, int Pos, bool KeepShown) {
    TScrollInfo info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (KeepShown ? SIF_DISABLENOSCROLL : 0);
    info.nMin = 0;
    info.nMax = Max;
    info.nPage = static_cast<uint32_t>(Page);
    info.nPos = Pos;
    SetScrollInfo(Wnd, Bar, info, true);
}

// ---- Window messages -------------------------------------------------------------------------------------

bool TEditInput::Dispatch(TMessage& Message, TEditMouseSelection& Selection) {
    switch (Message.Msg) {
    case WM_GETTEXT: {
        std::string text = FControl.Text();
        // Read before the move below, which leaves the string's size unspecified. It counts the
        // bytes of the string, not the code points that the selection messages use.
        Message.Result = static_cast<LRESULT>(text.size());
        if (Message.LParam)
            *reinterpret_cast<std::string*>(Message.LParam) = std::move(text);
        return true;
    }
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>(FControl.Text().size());
        return true;
    case WM_KILLFOCUS:
        // Otherwise a later mouse move with the button down would carry on a selection begun
        // before the focus was lost.
        Selection.Active = false;
        FControl.Invalidate();
        return false;
    case WM_SETFOCUS:
        FControl.Invalidate();
        return false;
    }
    return false;
}

LRESULT TEditInput::DialogCode() const {
    LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
    // Return is claimed by asking for every key, which brings Escape along; KeyDown therefore
    // passes Escape back to the form.
    if (!ReturnText().empty())
        code |= DLGC_WANTALLKEYS;
    if (TypesTabs())
        code |= DLGC_WANTTAB;
    return code;
}

bool TEditInput::DefaultHandler(TMessage& Message, TEditMouseSelection& Selection) {
    switch (Message.Msg) {
    case WM_KEYDOWN:
        return KeyDown(Message);
    case WM_CHAR:
        Char(Message);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        Mouse(Message, Selection);
        return false;
    case WM_COPY:
    case WM_CUT: {
        // The text is deleted only after CopySelection succeeds, so a cut that could not reach the
        // clipboard loses nothing.
        int anchor = Anchor(), caret = Caret();
        if (anchor != caret && CopySelection() && Message.Msg == WM_CUT)
            Delete(anchor, caret);
        return true;
    }
    case WM_PASTE:
        Paste();
        return true;
    case WM_CLEAR:
        Replace(U"", true, true);
        return true;
    case WM_UNDO:
    case EM_UNDO:
        // Taken before Undo runs, since undoing can change the answer.
        Message.Result = CanUndo() ? 1 : 0;
        Undo();
        return true;
    case EM_CANUNDO:
        Message.Result = CanUndo() ? 1 : 0;
        return true;
    case EM_GETSEL:
        Message.Result = MAKELRESULT(std::min(Anchor(), Caret()), std::max(Anchor(), Caret()));
        return true;
    case EM_SETSEL: {
        // WParam is unsigned, so the cast through a signed type is what brings -1 back as a
        // negative start. A start of 0 with an end of -1 selects the whole text.
        int start = static_cast<int>(static_cast<intptr_t>(Message.WParam));
        int end = static_cast<int>(Message.LParam);
        // The caret goes to the end given last, as with a selection made by hand.
        if (start < 0)
            Select(Caret(), Caret());
        else
            Select(start, end < 0 ? Size(Chars()) : end);
        return true;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        // ByUser is false, so read-only and the length limit do not apply to this message. A null
        // text counts as empty and removes the selection.
        Replace(Utf8Decode(text ? text : ""), false, Message.WParam != 0);
        return true;
    }
    case EM_GETMODIFY:
        Message.Result = Modified() ? 1 : 0;
        return true;
    case EM_SETMODIFY:
        SetModified(Message.WParam != 0);
        return true;
    case EM_SETREADONLY:
        SetReadOnly(Message.WParam != 0);
        Message.Result = 1;
        return true;
    case EM_POSFROMCHAR: {
        TPoint p = PosFromChar(static_cast<int>(Message.WParam));
        Message.Result = MAKELRESULT(p.X, p.Y);
        return true;
    }
    case EM_SCROLLCARET:
        ScrollCaretIntoView();
        return true;
    }
    return false;
}

// ---- Keys ------------------------------------------------------------------------------------------------

bool TEditInput::KeyDown(TMessage& Message) {
    TShiftState shift = KeyDataToShiftState(Message.LParam);
    bool ext = shift & ssShift, ctrl = shift & ssCtrl;
    const std::u32string& text = Chars();
    int anchor = Anchor(), caret = Caret();
    bool selected = anchor != caret;
    switch (Message.WParam) {
    case VK_LEFT:
        // A plain arrow first collapses the selection to its edge, even with Ctrl held: with 3 to
        // 7 selected, Left goes to 3 and Right to 7.
        if (!ext && selected)
            MoveCaret(std::min(anchor, caret), false);
        else
            MoveCaret(ctrl ? EditPrevWordStop(text, caret) : EditStepBack(text, caret), ext);
        break;
    case VK_RIGHT:
        if (!ext && selected)
            MoveCaret(std::max(anchor, caret), false);
        else
            MoveCaret(ctrl ? EditNextWordStop(text, caret) : EditStepForward(text, caret), ext);
        break;
    case VK_HOME:
        MoveCaret(ctrl ? 0 : LineStart(), ext);
        break;
    case VK_END:
        MoveCaret(ctrl ? Size(text) : LineEnd(), ext);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        MoveVertically(Message.WParam, ext);
        break;
    case VK_DELETE:
        if (ext) {
            FControl.Perform(WM_CUT, 0, 0);
        } else if (!ReadOnly()) {
            // With no selection the range starts at the caret and ends at the next stop, so an
            // undo brings the deleted characters back selected.
            if (selected)
                Delete(anchor, caret);
            else if (caret < Size(text))
                Delete(caret, ctrl ? EditNextWordStop(text, caret) : EditStepForward(text, caret));
        }
        break;
    case VK_INSERT:
        // Ctrl wins when Shift is held as well. Insert alone is consumed without effect.
        if (ctrl)
            FControl.Perform(WM_COPY, 0, 0);
        else if (ext)
            FControl.Perform(WM_PASTE, 0, 0);
        break;
    case VK_ESCAPE:
        // An edit that takes Enter takes every key, though it has no use for Escape: Escape goes to its
        // form as from any other field (its Cancel button, an editor that closes on Escape), as a
        // multi-line edit hands it to its dialog.
        if (ReturnText().empty())
            return false;
        if (TCustomForm* form = GetParentForm(&FControl))
            form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam);
        break;
    default:
        return false;
    }
    // Keys that reach this point count as handled even when they changed nothing, such as Delete
    // in a read-only edit.
    Message.Result = 0;
    return true;
}

void TEditInput::Char(TMessage& Message) {
    char32_t ch = static_cast<char32_t>(Message.WParam);
    switch (ch) {
    case 0x01: // Ctrl+A
        SelectAll();
        return;
    case 0x03: // Ctrl+C
        FControl.Perform(WM_COPY, 0, 0);
        return;
    case 0x16: // Ctrl+V
        FControl.Perform(WM_PASTE, 0, 0);
        return;
    case 0x18: // Ctrl+X
        FControl.Perform(WM_CUT, 0, 0);
        return;
    case 0x1A: // Ctrl+Z
        FControl.Perform(WM_UNDO, 0, 0);
        return;
    case '\b': {
        if (ReadOnly())
            return;
        // With no selection the step before the caret goes, a CR LF pair as one. The range runs
        // backwards, so an undo selects it again with the caret in front.
        int anchor = Anchor(), caret = Caret();
        if (anchor != caret)
            Delete(anchor, caret);
        else if (caret > 0)
            Delete(caret, EditStepBack(Chars(), caret));
        return;
    }
    case '\r':
    case '\n': {
        std::u32string lineBreak = ReturnText();
        if (!lineBreak.empty())
            Insert(lineBreak);
        return;
    }
    case '\t':
        if (TypesTabs())
            Insert(U"\t");
        return;
    }
    // Control codes without a case above are dropped, so they cannot end up in the text.
    if (ch < 0x20 || ch == 0x7F)
        return;
    // In a writable edit with a limit, a refused character is taken to mean that the limit is
    // reached. Return, Tab and pasted text send no such notice from here.
    if (!Insert(std::u32string(1, ch)) && MaxLength() > 0 && !ReadOnly())
        FControl.Perform(CN_COMMAND, MAKEWPARAM(0, EN_MAXTEXT), 0);
}

void TEditInput::Paste() {
    // Read-only is tested first, so such an edit leaves the clipboard alone.
    if (!ReadOnly() && Clipboard()->HasFormat(CF_TEXT))
        Insert(Utf8Decode(Clipboard()->AsText()));
}

// ---- Mouse -----------------------------------------------------------------------------------------------

void TEditInput::Mouse(TMessage& Message, TEditMouseSelection& Selection) {
    TPoint p = PointFromLParam(Message.LParam);
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
        // Focus comes before the caret is placed, so the click decides the selection whatever the
        // control did to it on gaining focus.
        if (!FControl.Focused() && FControl.CanFocus())
            FControl.SetFocus();
        int pos = CharFromPos(p);
        Selection.Active = true;
        // Releasing the button clears only Active, so ByWords may still be set from an earlier
        // double click.
        Selection.ByWords = false;
        MoveCaret(pos, (Message.WParam & MK_SHIFT) != 0);
        break;
    }
    case WM_LBUTTONDBLCLK: {
        if (!FControl.Focused() && FControl.CanFocus())
            FControl.SetFocus();
        int pos = CharFromPos(p);
        const std::u32string& text = Chars();
        int n = Size(text);
        int start = pos, end = pos;
        // The word after the position is preferred, then the one ending at it: in "one two"
        // position 3 selects 0 to 3. Between two blanks a single blank is taken, and at a line
        // break with no word before it nothing is.
        if (pos < n && IsEditWordChar(text[pos])) {
            start = EditWordStart(text, pos);
            end = EditWordEnd(text, pos);
        } else if (pos > 0 && IsEditWordChar(text[pos - 1])) {
            start = EditWordStart(text, pos - 1);
            end = pos;
        } else if (pos < n && !IsLineBreak(text[pos])) {
            end = pos + 1;
        }
        Selection = {true, true, start, end};
        Select(start, end);
        break;
    }
    case WM_MOUSEMOVE:
        // The button state is checked too, so a release that never arrived does not leave the
        // selection following the mouse.
        if (Selection.Active && (Message.WParam & MK_LBUTTON)) {
            // The word clicked first stays selected whichever way the drag goes. In "one two six"
            // a double click on "two" stores 4 and 7; dragging to 1 selects from 7 back to 0, and
            // dragging to 9 selects from 4 to 11. The maximum keeps the stored end when the
            // pointer rests on a selected blank, where no word extends the position.
            int pos = CharFromPos(p);
            if (!Selection.ByWords)
                Select(Anchor(), pos);
            else if (pos < Selection.WordStart)
                Select(Selection.WordEnd, EditWordStart(Chars(), pos));
            else
                Select(Selection.WordStart, std::max(Selection.WordEnd, EditWordEnd(Chars(), pos)));
        }
        break;
    case WM_LBUTTONUP:
        Selection.Active = false;
        break;
    }
}

} // namespace plat
