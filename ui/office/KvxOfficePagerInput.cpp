/*
 * Handles the pager's input: dragging a tab to a new place, the keyboard, and the key tips shown
 * on the pages while the pager has the focus. WndProc shows the tips when the focus arrives and
 * passes key presses to ShortCutKey, which narrows the tips by the typed prefix until one matches
 * in full and its page is selected. Meanwhile the parent form's window procedure is replaced by
 * FormWindowProc, so that moving or resizing the form ends the tips. HideShortCutHints is the call
 * that undoes DisplayShortCutHints, putting the form's own procedure back as well.
 */
#include <algorithm>

#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Timer.h"
#include "ui/office/KvxOfficePager.h"

namespace ui::pager {

using namespace plat;

namespace {

// The key tips hold letters and digits only; any other key (F1 included, whose code is a letter's) adds
// nothing to the typed prefix.
char KeyTipChar(uint16_t Key) {
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so no
    // translation is needed. F1 is 0x70, a lower-case 'p', and numeric keypad 0 is 0x60; both fall
    // outside the two ranges and give 0.
    if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
        return static_cast<char>(Key);
    return 0;
}

} // namespace

// ---- Glow ------------------------------------------------------------------------------------------------

void TKvxOfficePager::StartTabGlow(int Index, int Step, int State) {
    StartGlow(Pages(Index), Step, State);
}

// A page that has no pager passes a null pager and index -1 to the glow step.
void TKvxOfficePage::GlowFadeStep(TObject*) {
    tabpaint::TTabRow::StepGlow(Glow, FPager, FPager ? FPager->IndexOfPage(this) : -1, -1);
}

// ---- Mouse -----------------------------------------------------------------------------------------------

void TKvxOfficePager::TabClickSelected(int, int) {
    Invalidate();
}

// Index must name an existing page: it is used here without a range check.
void TKvxOfficePager::TabPressed(TMouseButton Button, int Index) {
    if (Button == mbLeft && TabReorder && Pages(Index)->TabEnabled())
        BeginDrag(false, 4);
}

void TKvxOfficePager::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    TCustomControl::DragOver(Source, X, Y, State, Accept);
    const int t = TabAtPos(X, Y);
    // Set after the inherited call, so this test has the last word: a drag from another control,
    // or one over no tab, is refused whatever the base class answered.
    Accept = t >= 0 && t < PageCount() && Source == this;
}

void TKvxOfficePager::DragDrop(TObject* Source, int X, int Y) {
    TCustomControl::DragDrop(Source, X, Y);
    if (Source != this)
        return;
    // The page that moves is the active one, not one remembered from the press, so the pressed tab
    // has to be active by the time it is dropped. A drop on no tab, or on the active tab itself,
    // changes nothing.
    const int from = FActiveIndex, to = TabAtPos(X, Y);
    if (from < 0 || from >= PageCount() || to < 0 || to >= PageCount() || from == to)
        return;
    MovePage(from, to);
    Invalidate();
    RepaintContent();
}

// ---- Key tips --------------------------------------------------------------------------------------------

void TKvxOfficePager::DisplayShortCutHints() {
    if (!ShowShortCutHints)
        return;
    for (int i = 0; i < PageCount(); ++i)
        Pages(i)->ShowShortCutHint();
    FShortCutHintsShowing = true;
    FShortCutPrefix.clear();
    // The form must not be hooked twice. A second pass would save our own lambda as the form's
    // procedure, and FormWindowProc would then call itself without end. The prefix above is still
    // cleared, so showing the tips again restarts the typing.
    if (Designing() || FHookedForm)
        return;
    // The nearest form up the parent chain is taken; with none, the tips show without a hook.
    for (TWinControl* p = Parent(); p; p = p->Parent()) {
        if (dynamic_cast<TCustomForm*>(p)) {
            // Moving, sizing, clicking or resizing the form must take the key tips away: the pager sees
            // the form's messages first-hand while they show.
            FHookedForm = p;
            FSavedFormWindowProc = p->WindowProc;
            p->WindowProc = [this](TMessage& M) { FormWindowProc(M); };
            p->FreeNotification(this);
            break;
        }
    }
}

void TKvxOfficePager::HideShortCutHints() {
    for (int i = 0; i < PageCount(); ++i)
        Pages(i)->HideShortCutHint();
    FShortCutHintsShowing = false;
    if (!Designing())
        UnhookForm();
}

void TKvxOfficePager::UnhookForm() {
    // Clearing the pointer first makes a second call do nothing, so hiding the tips and WM_DESTROY
    // can both end up here.
    TWinControl* form = std::exchange(FHookedForm, nullptr);
    if (!form)
        return;
    form->WindowProc = std::move(FSavedFormWindowProc);
    // A moved-from function object has no guaranteed state; FormWindowProc tests this field, so it
    // is emptied explicitly.
    FSavedFormWindowProc = nullptr;
}

void TKvxOfficePager::FormWindowProc(TMessage& Message) {
    // The saved procedure may be taken back while it runs (a hint hidden by its own handling): keep a copy.
    TWndMethod saved = FSavedFormWindowProc;
    // The form handles the message first; the tips are hidden only afterwards.
    if (saved)
        saved(Message);
    switch (Message.Msg) {
    case WM_MOVING:
    case WM_LBUTTONDOWN:
    case WM_SIZE:
        HideShortCutHints();
        break;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the WM_SYSCOMMAND parameter internally, so they are
        // masked off before comparing.
        if ((Message.WParam & 0xFFF0) == SC_MAXIMIZE || (Message.WParam & 0xFFF0) == SC_MINIMIZE)
            HideShortCutHints();
        break;
    default:
        break;
    }
}

void TKvxOfficePager::ShortCutKey(uint16_t Key) {
    const char c = KeyTipChar(Key);
    if (!c) {
        // Nothing a tip could hold: the tips stay as they are.
        MessageBeep(0);
        return;
    }
    FShortCutPrefix += c;
    bool found = false;
    int visible = 0;
    // With tips H1, H2 and N, typing H hides N and keeps the other two; typing 2 then makes the
    // prefix H2, hides H1 and selects the second page. A full match ends the loop at once, so a
    // tip H would win over a longer H1.
    for (int i = 0; i < PageCount(); ++i) {
        TKvxOfficePage* page = Pages(i);
        if (SameText(page->ShortCutHint, FShortCutPrefix)) {
            HideShortCutHints();
            SetActivePageIndex(i);
            found = true;
            break;
        }
        if (!page->ShortCutHint.empty()) {
            if (!c || !SameText(page->ShortCutHint.substr(0, FShortCutPrefix.size()), FShortCutPrefix))
                page->HideShortCutHint();
            else
                found = true;
        }
        if (page->ShortCutHintWindow() && page->ShortCutHintWindow()->Visible())
            ++visible;
    }
    // With no tip left on screen, WndProc stops sending key presses here.
    if (visible == 0)
        FShortCutHintsShowing = false;
    if (!found)
        MessageBeep(0);
}

// ---- Messages --------------------------------------------------------------------------------------------

void TKvxOfficePager::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_DESTROY:
        // The form may outlive this window, and its procedure would go on calling into the pager.
        if (!Designing())
            UnhookForm();
        break;
    case CM_HINTSHOW: {
        auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
        if (info) {
            if (!ShowTabHint)
                info->HintStr.clear();
            else if (FHintTabIndex >= 0 && FHintTabIndex < PageCount())
                info->HintStr = Pages(FHintTabIndex)->TabHint;
        }
        return;
    }
    case WM_GETDLGCODE:
        // Without these flags, dialog navigation would keep the arrows and characters and
        // WM_KEYDOWN would not see them.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_KEYDOWN: {
        const auto key = static_cast<uint16_t>(Message.WParam);
        switch (key) {
        case VK_TAB:
            if (TWinControl* parent = Parent())
                if (TWinControl* next = parent->FindNextControl(this, true, true, false))
                    if (next->Parent() == parent && next->CanFocus())
                        next->SetFocus();
            break;
        case VK_ESCAPE:
            HideShortCutHints();
            break;
        case VK_LEFT:
        case VK_UP:
            HideShortCutHints();
            SelectNextPage(false);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            HideShortCutHints();
            SelectNextPage(true);
            break;
        default:
            if (FShortCutHintsShowing)
                ShortCutKey(key);
            break;
        }
        break;
    }
    case CM_FOCUSCHANGED: {
        TKvxTabBand::WndProc(Message);
        auto* to = reinterpret_cast<TWinControl*>(Message.LParam);
        if (to != this && FShortCutHintsShowing)
            HideShortCutHints();
        // Gaining the focus while loading or designing shows no tips.
        if (to == this && !(ComponentState() & (csLoading | csDesigning)))
            DisplayShortCutHints();
        // DrawTab colours the active tab differently when the pager has the focus.
        InvalidateTab(-1);
        return;
    }
    case WM_KILLFOCUS:
        if (FShortCutHintsShowing)
            HideShortCutHints();
        break;
    default:
        break;
    }
    TKvxTabBand::WndProc(Message);
}

} // namespace ui::pager
