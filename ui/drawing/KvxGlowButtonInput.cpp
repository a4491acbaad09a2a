// The glow button's mouse and keyboard handling, groups, drop-down, repeat clicks, size states and key
// tips.
#include <algorithm>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "ui/drawing/KvxGlowButton.h"

namespace ui {

using plat::TPoint;
using plat::TRect;

namespace {

// Looked up at each press: the button may have moved to another form, and the first may be gone.
void AnswerForm(plat::TControl* Button, plat::TModalResult Result) {
    if (plat::TCustomForm* form = plat::GetParentForm(Button))
        form->SetModalResult(Result);
}

} // namespace

// ---- Messages --------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::Dispatch(plat::TMessage& Message) {
    // Cases that return have settled the message themselves. The caption and enabled cases pass it
    // to the base class first, so that the repaint or measuring that follows works with the new
    // state.
    switch (Message.Msg) {
    case plat::CM_MOUSEENTER:
        CMMouseEnter(Message);
        return;
    case plat::CM_MOUSELEAVE:
        CMMouseLeave(Message);
        return;
    case plat::WM_LBUTTONDOWN:
        WMLButtonDown(Message);
        return;
    case plat::WM_LBUTTONUP:
        WMLButtonUp(Message);
        return;
    case plat::CM_DIALOGKEY:
        CMDialogKey(Message);
        return;
    case plat::CM_DIALOGCHAR:
        CMDialogChar(Message);
        return;
    case plat::CM_FOCUSCHANGED:
        CMFocusChanged(Message);
        return;
    case plat::CM_BUTTONPRESSED:
        GroupButtonPressed(Message);
        return;
    case plat::CM_TEXTCHANGED:
        plat::TCustomControl::Dispatch(Message);
        if (AutoSize())
            UpdateSize();
        else
            Invalidate();
        return;
    case plat::CM_ENABLEDCHANGED:
        plat::TCustomControl::Dispatch(Message);
        Invalidate();
        return;
    case plat::WM_ERASEBKGND:
        // The face covers the whole client area.
        Message.Result = 1;
        return;
    case plat::WM_GETDLGCODE:
        // Arrow keys are claimed for the button only while an internal key handler is set; without
        // one the message breaks out to the base class, and the arrows keep their usual dialog
        // meaning.
        if (OnInternalKeyDown) {
            Message.Result = plat::DLGC_WANTARROWS;
            return;
        }
        break;
    }
    plat::TCustomControl::Dispatch(Message);
}

// ---- Mouse -----------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::CMMouseEnter(plat::TMessage& Message) {
    plat::TCustomControl::Dispatch(Message);
    if (OnMouseEnter)
        OnMouseEnter(this);
    // FHot makes repeated enter messages harmless: the fade starts once per visit, although
    // OnMouseEnter has already run by this point.
    if ((ComponentState() & plat::csDesigning) || FHot)
        return;
    FMouseOver = true;
    // The pointer comes back with the button still held: CMMouseLeave recorded that in
    // FLeavePressed, and the pressed look is taken up again.
    if (FLeavePressed)
        FDownFade = true;
    StartFadeTimer();
    // A pressed fade outranks the hot one, so entering with the button held, or while a pressed
    // fade is still the current kind, leaves step and kind alone.
    if (!FDownFade && FFadeKind != fkPressed) {
        FFadeStep = 20;
        FFadeKind = fkHot;
    }
    Invalidate();
    FMouseInside = true;
    FHot = true;
}

void TKvxCustomGlowButton::CMMouseLeave(plat::TMessage& Message) {
    plat::TCustomControl::Dispatch(Message);
    if (OnMouseLeave)
        OnMouseLeave(this);
    if ((ComponentState() & plat::csDesigning) || !FHot)
        return;
    FHot = false;
    FMouseInside = false;
    FMouseOver = false;
    FDropDownHot = false;
    // Leaving during a press gives up the pressed look but remembers it in FLeavePressed, so that
    // CMMouseEnter can restore it. WMLButtonUp clears the memory when the press ends elsewhere.
    if (FDownFade && FPressed) {
        FDownFade = false;
        FLeavePressed = true;
    } else {
        FDownFade = false;
        FHotPct = 100;
    }
    FFadeStep = -20;
    FFadeKind = fkHot;
    Invalidate();
    StartFadeTimer();
}

void TKvxCustomGlowButton::UpdateTracking() {
    if (!Enabled())
        return;
    TPoint p = plat::Mouse->CursorPos();
    const bool inside = plat::FindDragTarget(p, true) != this;
    if (inside == FMouseInside)
        return;
    FMouseInside = inside;
    Perform(inside ? plat::CM_MOUSELEAVE : plat::CM_MOUSEENTER, 0, 0);
}

// Tells whether a point lies in the strip along the right or the bottom edge. The comparison is
// strict: with a width of 60 and a zone of 13, X = 48 is inside and X = 47 is not.
bool TKvxCustomGlowButton::InDropDownZone(int X, int Y, int Zone) const {
    return FDropDownPosition == dpRight ? X > Width() - Zone : Y > Height() - Zone;
}

void TKvxCustomGlowButton::DoOnDropDown() {
    if (OnToolBarDropDown)
        OnToolBarDropDown(this);
    if (OnDropDown)
        OnDropDown(this);
}

// Starts the repeat timer and the pressed fade, then either opens the drop-down and returns or
// begins an ordinary press. WMLButtonUp finishes the latter, recognising it by FPressing.
void TKvxCustomGlowButton::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    plat::TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != plat::mbLeft)
        return;
    if (FRepeatClick) {
        // The timer is created at the first press that needs it, with this button as its owner,
        // and is reused afterwards. It stays disabled until the initial pause has been set as its
        // interval.
        if (!FRepeatTimer) {
            FRepeatTimer = new plat::TTimer(this);
            FRepeatTimer->SetEnabled(false);
            FRepeatTimer->OnTimer = [this](plat::TObject* s) { RepeatTimerTick(s); };
        }
        FRepeatTimer->SetInterval(static_cast<uint32_t>(FInitRepeatPause));
        FRepeatTimer->SetEnabled(true);
    }
    FDownFade = true;
    FPressed = true;
    if (TabStop() && CanFocus())
        SetFocus();
    FFadeStep = 20;
    FFadeKind = fkPressed;
    StartFadeTimer();

    const bool inZone = InDropDownZone(X, Y, 13);
    // The press opens the drop-down in three cases: there is a drop-down without a separate
    // drop-down button; the button is split and the press hit its strip; or it is not split and is
    // a plain button outside any group. A split button pressed at X = 10 of 60 with the strip on
    // the right therefore clicks.
    const bool opens = (!FDropDownButton && HasDropDown()) || (FDropDownButton && FDropDownSplit && inZone) ||
                       (FDropDownButton && !FDropDownSplit && FStyle == bsButton && FGroupIndex <= 0);
    if (opens) {
        // A press on the drop-down part is not also a click of the button when it is released.
        FLButtonWentDown = false;
        // Both marks have to go. If FLButtonWentDown stayed set, WMLButtonUp would turn it back
        // into csClicked and the release would click after all.
        SetControlState(ControlState() & ~plat::csClicked);
        FMouseInside = false;
        DoOnDropDown();
        if (FDropDownMenu) {
            FDownFade = false;
            FMouseOver = false;
            FDroppedDown = true;
            FHot = true;
            Repaint();
            // The menu runs a loop of its own, in which a chosen item may free this button.
            plat::TModalLoop menu;
            menu.Watch(this);
            {
                // The guard takes FDroppedDown back even when the menu raises an exception, and
                // touches the field only while the button still exists.
                plat::ScopeGuard closed([&] {
                    if (menu.Alive())
                        FDroppedDown = false;
                });
                PopupDropDownMenu();
            }
            if (!menu.Alive())
                return;
            // FHot was forced on for the time of the menu, and the pointer may have moved away
            // meanwhile. The hover state is therefore settled here from the actual cursor
            // position.
            if (!ClientRect().Contains(ScreenToClient(plat::Mouse->CursorPos()))) {
                FHot = false;
                FMouseInside = false;
                FMouseOver = false;
                FDropDownHot = false;
            }
            Repaint();
        }
        Invalidate();
        return;
    }
    // A check button toggles at the press, not at the release, unlike a grouped button, which
    // toggles in WMLButtonUp.
    if (FStyle == bsCheck)
        SetDown(!FDown);
    if (!FDown) {
        FPaintState = psPressed;
        Invalidate();
    }
    // SetDown has just set psNormal if the toggle raised the button; a check button is
    // nevertheless shown pressed while the mouse button is held.
    if (FStyle == bsCheck) {
        FPaintState = psPressed;
        Repaint();
    }
    // Set last, and not reached when the drop-down opened, so that MouseMove and WMLButtonUp treat
    // that press as already dealt with.
    FPressing = true;
}

void TKvxCustomGlowButton::MouseMove(plat::TShiftState Shift, int X, int Y) {
    plat::TCustomControl::MouseMove(Shift, X, Y);
    if (ComponentState() & plat::csDesigning)
        return;
    UpdateTracking();
    const bool dropHot = FDropDownButton && InDropDownZone(X, Y, 12);
    if (dropHot != FDropDownHot) {
        FDropDownHot = dropHot;
        Invalidate();
    }
    if (FPressing) {
        const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
        // A latched button keeps its latched look wherever the pointer goes. One that is up
        // follows the pointer, pressed inside and normal outside, which shows whether letting go
        // now would count.
        TPaintState state = FDown ? psLatched : inside ? psPressed : psNormal;
        if (FStyle == bsCheck && FDown)
            state = psPressed;
        if (state != FPaintState) {
            FPaintState = state;
            Invalidate();
        }
    } else if (!FMouseInside) {
        UpdateTracking();
    }
}

void TKvxCustomGlowButton::WMLButtonDown(plat::TMessage& Message) {
    // This must come before the base call, which leads to MouseDown: a press that opens the
    // drop-down clears the flag there, and setting it afterwards would bring the unwanted click
    // back.
    FLButtonWentDown = true;
    plat::TCustomControl::Dispatch(Message);
}

// Ends the press in two steps: first the look and the down state are settled, then the message
// goes to the base class with csClicked set if the press began here. The state is thus already up
// to date when the click runs.
void TKvxCustomGlowButton::WMLButtonUp(plat::TMessage& Message) {
    // The release clicks, and a click may run a dialog in which this button is freed.
    plat::TPersistentRef<TKvxCustomGlowButton> self(this);
    FFadeStep = -20;
    FFadeKind = fkPressed;
    StartFadeTimer();
    FPressed = false;
    FLeavePressed = false;
    bool releaseHandled = false;
    // A press that merely opened a drop-down never set FPressing and skips this whole part.
    if ((FDropDownButton || !HasDropDown()) && FPressing) {
        FPressing = false;
        const TPoint p = plat::PointFromLParam(Message.LParam);
        const bool inside = p.X >= 0 && p.X < ClientWidth() && p.Y >= 0 && p.Y <= ClientHeight();
        if (FGroupIndex == 0) {
            FPaintState = psNormal;
            FMouseInside = false;
            if (FStyle == bsCheck) {
                // With an action attached, the release is passed on here, ahead of the repaint
                // below. releaseHandled then keeps it from being passed on a second time, which
                // would click twice.
                if (Action()) {
                    if (std::exchange(FLButtonWentDown, false))
                        SetControlState(ControlState() | plat::csClicked);
                    plat::TCustomControl::Dispatch(Message);
                    if (!self)
                        return;
                    releaseHandled = true;
                }
                if (!inside && FDown)
                    SetDown(!FDown);
                Repaint();
            }
            if (inside && FPaintState != psPressed && FPaintState != psLatched)
                Invalidate();
        } else if (inside) {
            // A grouped button toggles when released inside, but SetDown has the last word: in a
            // group that does not allow all buttons up, a click on the button that is down leaves
            // it down.
            SetDown(!FDown);
            if (FDown)
                Repaint();
        } else {
            if (FDown)
                FPaintState = psLatched;
            Repaint();
        }
        UpdateTracking();
    }
    if (!releaseHandled) {
        // Reading and clearing the flag in one step means that one press yields at most one click,
        // and that a release whose press began elsewhere, or opened the drop-down, does not set
        // csClicked.
        if (std::exchange(FLButtonWentDown, false))
            SetControlState(ControlState() | plat::csClicked);
        plat::TCustomControl::Dispatch(Message);
        if (!self)
            return;
    }
    if (FStyle == bsCheck || FGroupIndex > 0)
        Repaint();
    Invalidate();
}

void TKvxCustomGlowButton::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    plat::TCustomControl::MouseUp(Button, Shift, X, Y);
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
}

void TKvxCustomGlowButton::RepeatTimerTick(plat::TObject*) {
    // The first tick came after FInitRepeatPause; from now on the shorter or longer FRepeatPause
    // applies. With 400 and 100, for instance, ticks fall 400, 500 and 600 milliseconds after the
    // press.
    FRepeatTimer->SetInterval(static_cast<uint32_t>(FRepeatPause));
    // CMMouseLeave clears FDownFade but leaves the timer running, so the clicks pause while the
    // pointer is outside and go on when it returns with the button held.
    if (FDownFade && MouseCapture()) {
        // A click that raises stops the repeating; the exception goes on to the caller.
        plat::ScopeGuard stop([this] { FRepeatTimer->SetEnabled(false); });
        Click();
        stop.Dismiss();
    }
}

// ---- Keyboard --------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::KeyDown(uint16_t& Key, plat::TShiftState Shift) {
    plat::TCustomControl::KeyDown(Key, Shift);
    if (Key == plat::VK_RETURN || Key == plat::VK_SPACE) {
        FDownFade = true;
        FPaintState = psPressed;
        Repaint();
    }
    // F4 opens the menu from the keyboard, whatever the style or the split setting.
    if (Key == plat::VK_F4)
        DoDropDown();
    // The internal handler runs last and receives Key by reference, after the button's own keys
    // have been handled.
    if (OnInternalKeyDown)
        OnInternalKeyDown(this, Key, Shift);
}

void TKvxCustomGlowButton::KeyPress(char32_t& Key) {
    plat::TCustomControl::KeyPress(Key);
    if (Key == U' ' || Key == U'\r') {
        AnswerForm(this, FModalResult);
        if (OnClick)
            OnClick(this);
    }
}

void TKvxCustomGlowButton::KeyUp(uint16_t& Key, plat::TShiftState Shift) {
    plat::TCustomControl::KeyUp(Key, Shift);
    FDownFade = false;
    FPaintState = psNormal;
    Repaint();
}

// Enter belongs to the button whose FActive is set, Escape to the one whose FCancel is set, and
// both only without Shift, Ctrl or Alt. A result of 1 marks the key as used; otherwise the base
// class gets the message.
void TKvxCustomGlowButton::CMDialogKey(plat::TMessage& Message) {
    const bool plain =
        (plat::KeyDataToShiftState(Message.LParam) & (plat::ssShift | plat::ssCtrl | plat::ssAlt)) == 0;
    if (((Message.WParam == plat::VK_RETURN && FActive) || (Message.WParam == plat::VK_ESCAPE && FCancel)) &&
        plain && CanFocus()) {
        ClickFromKeyboard();
        Message.Result = 1;
        return;
    }
    plat::TCustomControl::Dispatch(Message);
}

void TKvxCustomGlowButton::CMDialogChar(plat::TMessage& Message) {
    if (plat::IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
        // For a button with a drop-down, the caption's access key opens it instead of clicking.
        if (HasDropDown() || FDropDownMenu)
            DoDropDown();
        else
            Click();
        Message.Result = 1;
        return;
    }
    plat::TCustomControl::Dispatch(Message);
}

void TKvxCustomGlowButton::CMFocusChanged(plat::TMessage& Message) {
    // A focused glow button takes Enter over from the default one. With focus on a second button,
    // the default button's FActive becomes false; when focus moves to an edit, or LParam is null,
    // the cast gives null and FActive falls back to FDefault.
    auto* focused = reinterpret_cast<plat::TWinControl*>(Message.LParam);
    if (dynamic_cast<TKvxCustomGlowButton*>(focused))
        FActive = focused == this;
    else
        FActive = FDefault;
    plat::TCustomControl::Dispatch(Message);
}

void TKvxCustomGlowButton::ClickFromKeyboard() {
    // The same choice as in MouseDown, less the split case: a key has no position that could hit
    // the strip, so a split button clicks here. A button that should open but has no menu assigned
    // clicks too.
    if ((!FDropDownButton && HasDropDown()) ||
        (FDropDownButton && FStyle == bsButton && FGroupIndex <= 0 && !FDropDownSplit)) {
        if (FDropDownMenu)
            DoDropDown();
        else
            Click();
        return;
    }
    // The toggle comes before Click, so that handlers see the new state.
    if (FStyle == bsCheck)
        SetDown(!FDown);
    // A push button shows itself pressed while it clicks and comes back up afterwards: no key-up reaches
    // it when the key went to the form (Enter on an edit), and it must not stay drawn pressed.
    plat::TPersistentRef<TKvxCustomGlowButton> self(this);
    // The guard is declared after self and therefore runs while self is still valid, also when
    // Click raises. It resets the look only if it is still psPressed, so a state that a handler
    // chose in the meantime survives.
    plat::ScopeGuard release([this, &self, wasDown = FDown] {
        if (self && FStyle == bsButton && !wasDown && FPaintState == psPressed &&
            !(ComponentState() & plat::csDestroying)) {
            FPaintState = psNormal;
            Invalidate();
        }
    });
    if (!FDown) {
        FPaintState = psPressed;
        Invalidate();
    }
    if (FStyle == bsCheck) {
        FPaintState = psPressed;
        Repaint();
    }
    Click();
}

void TKvxCustomGlowButton::PopupDropDownMenu() {
    // The menu hangs from the button's lower left corner, or from its upper right corner for the
    // other direction. A button 24 high with its origin at (100, 50) on the screen opens downwards
    // at (100, 74).
    const TPoint at = ClientToScreen(FDropDownDirection == ddDown ? TPoint(0, Height()) : TPoint(Width(), 0));
    FDropDownMenu->Popup(at.X, at.Y);
}

void TKvxCustomGlowButton::DoDropDown() {
    if (!HasDropDown() && !FDropDownMenu)
        return;
    if (FDropDownMenu) {
        FPaintState = psPressed;
        DoOnDropDown();
        Invalidate();
        // An item chosen in the menu may free this button, so its fields are not touched after the
        // popup until the loop confirms that it is still alive.
        plat::TModalLoop menu;
        menu.Watch(this);
        PopupDropDownMenu();
        if (!menu.Alive())
            return;
        FPaintState = psNormal;
        Repaint();
    }
    Invalidate();
}

void TKvxCustomGlowButton::DoEnter() {
    plat::TCustomControl::DoEnter();
    Invalidate();
}

void TKvxCustomGlowButton::DoExit() {
    plat::TCustomControl::DoExit();
    // When focus leaves while a key is held, the key-up goes to another control, and KeyUp cannot
    // undo the pressed look; it is undone here.
    FDownFade = false;
    FPaintState = psNormal;
    Invalidate();
}

void TKvxCustomGlowButton::Click() {
    // The form gets its result before the handlers run, so a handler that sets a different one has
    // the last word.
    AnswerForm(this, FModalResult);
    if (OnInternalClick)
        OnInternalClick(this);
    // An OnClick handler takes precedence: the action is executed only when none is assigned.
    if (OnClick)
        OnClick(this);
    else if (plat::TBasicAction* action = Action())
        action->Execute();
}

// ---- Down and groups -------------------------------------------------------------------------------------

void TKvxCustomGlowButton::SetDown(bool Value) {
    // The wish is recorded before the rules below can reject it: while loading, FGroupIndex may
    // still be 0, and a plain button would turn true into false.
    if (ComponentState() & plat::csLoading)
        FLoadedDown = Value;
    if (FGroupIndex == 0 && FStyle == bsButton)
        Value = false;
    if (FStyle == bsCheck) {
        FDown = Value;
        FPaintState = Value ? psPressed : psNormal;
        Repaint();
        return;
    }
    if (!Value && !FDown && FPaintState == psPressed) {
        // Owners raise a button they showed pressed (a pager's caption button) this way.
        FPaintState = psNormal;
        Repaint();
        return;
    }
    // A button that is down cannot be raised through here unless FAllowAllUp is set. Its group
    // still can raise it, because GroupButtonPressed writes FDown directly.
    if (Value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = Value;
    if (Value) {
        if (FPaintState == psNormal)
            Invalidate();
        FPaintState = psLatched;
        // FDown has to be set before this call, since the receivers look at the sender's FDown to
        // decide whether to come up.
        UpdateExclusive();
    } else {
        FPaintState = psNormal;
        Repaint();
    }
}

void TKvxCustomGlowButton::UpdateExclusive() {
    // Group 0 means no group, and without a parent there are no siblings to tell.
    if (FGroupIndex == 0 || !Parent())
        return;
    plat::TMessage m;
    m.Msg = plat::CM_BUTTONPRESSED;
    m.WParam = static_cast<plat::WPARAM>(FGroupIndex);
    // Receivers read the sender back as the object it is.
    m.LParam = reinterpret_cast<plat::LPARAM>(static_cast<plat::TObject*>(this));
    Parent()->Broadcast(m);
}

// Raises this button when another of its group has gone down. If A and B share group 3 and B is
// pressed, B broadcasts 3 to the parent's children; A matches and comes up, B skips its own
// message, and buttons of other groups ignore it.
void TKvxCustomGlowButton::GroupButtonPressed(plat::TMessage& Message) {
    auto* sender = dynamic_cast<TKvxCustomGlowButton*>(reinterpret_cast<plat::TObject*>(Message.LParam));
    if (static_cast<int>(Message.WParam) != FGroupIndex || !sender || sender == this)
        return;
    if (sender->FDown && FDown) {
        FDown = false;
        FPaintState = psNormal;
        Invalidate();
    }
}

// ---- Sizing ----------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::UpdateSize() {
    if (!AutoSize()) {
        Invalidate();
        return;
    }
    // The flag holds just for the paint that follows, so that paint must happen at once: with
    // Invalidate it would come after the guard had cleared the flag.
    FForceMeasure = true;
    plat::ScopeGuard done([this] { FForceMeasure = false; });
    Repaint();
}

void TKvxCustomGlowButton::SetButtonSizeState(TButtonSizeState Value) {
    if (Value == FSizeState)
        return;
    // The large state's layout and drop-down position are saved on the way out, before the smaller
    // states overwrite them with glyph left and drop-down right. Going from large to glyph and
    // back thus restores, say, a drop-down at the bottom.
    if (FSizeState == bsLarge) {
        FSavedLayout = FLayout;
        FSavedDropDownPosition = FDropDownPosition;
    }
    FSizeState = Value;
    if (AutoSize()) {
        if (Value == bsLarge) {
            SetLayout(FSavedLayout);
            SetDropDownPosition(FSavedDropDownPosition);
        } else {
            SetLayout(blGlyphLeft);
            SetDropDownPosition(dpRight);
        }
    }
    FSizeDirty = true;
    Repaint();
}

void TKvxCustomGlowButton::SetMaxButtonSizeState(TButtonSizeState Value) {
    if (FMaxButtonSizeState == Value)
        return;
    FMaxButtonSizeState = Value;
    SetButtonSizeState(Value);
}

void TKvxCustomGlowButton::SetMinButtonSizeState(TButtonSizeState Value) {
    if (FMinButtonSizeState == Value)
        return;
    FMinButtonSizeState = Value;
    // Raising the minimum enlarges a button that is now too small and leaves a larger one alone.
    // The comparison relies on the size states being declared from small to large.
    if (Value > FSizeState)
        SetButtonSizeState(Value);
}

// Answers how large the button would be in a given state without switching to it: the changes go
// into a local copy of the face parameters, and the face is then drawn in measuring mode.
TPoint TKvxCustomGlowButton::CalcSizeForState(TButtonSizeState State) {
    TGlowFaceParams P;
    PrepareFace(P, true);
    plat::TBitmap overlay;
    // A width of 1 serves as the mark for no overlay. If PaintOverlay leaves it so, the picture is
    // drawn into the overlay below and measured in that form, and P.Picture is cleared so that it
    // does not count twice.
    overlay.SetSize(1, 1);
    PaintOverlay(&overlay);
    P.Overlay = &overlay;
    TDropDownPosition dropPos = FDropDownPosition;
    if (AutoSize()) {
        if (State != bsLarge)
            P.GlyphSize = TPoint(16, 16);
        if (overlay.Width() == 1 && P.Picture && !P.Picture->Empty()) {
            P.Picture->MeasureImage();
            overlay.SetSize(std::max(1, P.Picture->Width()), std::max(1, P.Picture->Height()));
            overlay.Canvas()->Draw(0, 0, P.Picture);
            P.Picture = nullptr;
        }
        if (P.Images && P.ImageIndex >= 0)
            P.Picture = nullptr;
        // Both captions must be emptied, or the text would still add to the width of a glyph-only
        // button.
        if (State == bsGlyph) {
            P.Caption.clear();
            P.WideCaption.clear();
        }
        if (State == bsLarge) {
            // The layout saved on leaving the large state; while still large, the one in use.
            P.Layout = FSizeState == bsLarge ? FLayout : FSavedLayout;
            dropPos = FSizeState == bsLarge ? FDropDownPosition : FSavedDropDownPosition;
        } else {
            P.Layout = blGlyphLeft;
            dropPos = dpRight;
        }
    }
    P.DropDownPosition = dropPos;
    plat::TFont font;
    // The font is a copy, so that changing its name for the measurement leaves the control's own
    // font as it is.
    font.Assign(Font());
    if (!ParentFont() && FAppearance->SystemFont())
        font.SetName(IsVistaOrLater() ? "Segoe UI" : "Tahoma");
    P.Font = &font;
    P.Look = FAppearance->Look(glNormal);
    P.SplitLook = false;
    P.R = ClientRect();
    P.MeasureOnly = true;
    // The measuring pass paints the face's background: on the button's own canvas it would wipe the
    // caption and glyph off the screen for a mere size query, so it runs on a scratch bitmap.
    plat::TBitmap scratch;
    scratch.SetSize(std::max(1, P.R.Width()), std::max(1, P.R.Height()));
    scratch.Canvas()->Font()->Assign(Canvas()->Font());
    TPoint size = DrawGlowButtonFace(scratch.Canvas(), P);
    // Spacing and margins are added to the bare face. With FSpacing 2 and both margins 2, the
    // width grows by 6 + 4 + 2 = 12 and the height by 4 + 4 = 8; a drop-down on the right makes
    // the width 13 more, 25 in all.
    size.X += 3 * FSpacing + 2 * FMarginHorz + 2;
    size.Y += 2 * FSpacing + 2 * FMarginVert;
    if (FDropDownButton) {
        if (dropPos == dpBottom)
            size.Y += 13;
        else
            size.X += 13;
    }
    return size;
}

// ---- Key tips --------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::ShowShortCutHint() {
    // The window is created at the first showing and kept for later ones; HideShortCutHint
    // releases just its handle.
    if (!FShortCutHintWindow) {
        FShortCutHintWindow = new TShortCutHintWindow(this);
        FShortCutHintWindow->SetVisible(false);
        RefreshHintColors();
    }
    const std::string text = FShortCutHint;
    const TPoint p = ClientOrigin();
    TShortCutHintPos pos = FShortCutHintPos;
    // The handler may replace the position through the reference. It runs before shpAuto is
    // resolved, so it can also return shpAuto and get the top position.
    if (OnInternalShortCutHintPos)
        OnInternalShortCutHintPos(this, FSizeState, pos);
    if (pos == shpAuto)
        pos = shpTop;
    TRect r = FShortCutHintWindow->CalcHintRect(200, text, nullptr);
    const int minWidth = FShortCutHintWindow->Canvas()->TextWidth("O") + 8;
    const int w = std::max(r.Width(), minWidth), h = r.Height();
    const int bw = Width(), bh = Height();
    // For a button at (100, 50) sized 60 by 22 and a tip of 20 by 18, centreX is 120, leftX 106
    // and rightX 141; middleY is 52, topY 41, aboveY 32, bottomY 63 and belowY 72. Top and bottom
    // straddle the button's edge, above and below lie wholly outside it.
    const int centreX = p.X + (bw - w) / 2, leftX = p.X + 6, rightX = p.X + bw - w + 1;
    const int middleY = p.Y + (bh - h) / 2, topY = p.Y - h / 2, aboveY = p.Y - h, bottomY = p.Y + bh - h / 2,
              belowY = p.Y + bh;
    TPoint at;
    switch (pos) {
    case shpLeft:
        at = TPoint(leftX, middleY);
        break;
    case shpAuto:
    case shpTop:
        at = TPoint(centreX, topY);
        break;
    case shpRight:
        at = TPoint(p.X + bw - w / 2, middleY);
        break;
    case shpBottom:
        at = TPoint(centreX, bottomY);
        break;
    case shpCenter:
        at = TPoint(centreX, middleY);
        break;
    case shpTopLeft:
        at = TPoint(leftX, topY);
        break;
    case shpTopRight:
        at = TPoint(rightX, topY);
        break;
    case shpAboveTop:
        at = TPoint(centreX, aboveY);
        break;
    case shpAboveTopLeft:
        at = TPoint(leftX, aboveY);
        break;
    case shpAboveTopRight:
        at = TPoint(rightX, aboveY);
        break;
    case shpBottomLeft:
        at = TPoint(leftX, bottomY);
        break;
    case shpBottomRight:
        at = TPoint(rightX, bottomY);
        break;
    case shpBelowBottom:
        at = TPoint(centreX, belowY);
        break;
    case shpBelowBottomLeft:
        at = TPoint(leftX, belowY);
        break;
    case shpBelowBottomRight:
        at = TPoint(rightX, belowY);
        break;
    }
    // A key tip of a button at the screen's edge (a quick access button on a form at the top) stays whole.
    const TRect screen = plat::Screen->DesktopRect();
    // On a desktop from 0 to 1920, a tip 20 wide at 1915 moves to 1900, and one at -9 moves to 0.
    // The outer max lets the left and top edges win if the tip is larger than the desktop.
    at.X = std::max(screen.Left, std::min(at.X, screen.Right - w));
    at.Y = std::max(screen.Top, std::min(at.Y, screen.Bottom - h));
    FShortCutHintWindow->ActivateHint(plat::Bounds(at.X, at.Y, w, h), text);
}

void TKvxCustomGlowButton::HideShortCutHint() {
    if (FShortCutHintWindow)
        FShortCutHintWindow->ReleaseHandle();
}

// ---- Key-tip window --------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TShortCutHintWindow, plat::THintWindow)

TShortCutHintWindow::TShortCutHintWindow(plat::TComponent* AOwner) : plat::THintWindow(AOwner) {}

void TShortCutHintWindow::SetColor(plat::TColor Value) {
    FColor = Value;
    Invalidate();
}

void TShortCutHintWindow::SetColorTo(plat::TColor Value) {
    FColorTo = Value;
    Invalidate();
}

void TShortCutHintWindow::CreateParams(plat::TCreateParams& Params) {
    plat::THintWindow::CreateParams(Params);
    // The system border and shadow are removed after the base class has filled in the style,
    // because Paint draws an outline of its own.
    Params.Style &= ~plat::WS_BORDER;
    Params.WindowClass.Style &= ~plat::CS_DROPSHADOW;
}

void TShortCutHintWindow::Paint() {
    plat::TCanvas* c = Canvas();
    const TRect r = ClientRect();
    FillBandGradient(c, FColor, FColorTo, 16, r, false);
    // The clear brush keeps the text and the rounded outline from filling over the gradient drawn
    // just before.
    c->Brush()->SetStyle(plat::bsClear);
    c->Font()->Assign(Font());
    TRect text = r;
    c->TextRect(text, Caption(), plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_VCENTER);
    c->Pen()->SetColor(0x808080);
    c->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 3, 3);
}

void TShortCutHintWindow::Resize() {
    plat::THintWindow::Resize();
    const int minWidth = Canvas()->TextWidth("O") + 8;
    // A one-letter tip would otherwise be too narrow. Should SetWidth lead back here, the width
    // already equals the minimum and the test ends the recursion.
    if (Width() < minWidth)
        SetWidth(minWidth);
}

void TShortCutHintWindow::Dispatch(plat::TMessage& Message) {
    // Erasing is reported as done, since Paint fills the whole client rectangle; a separate erase
    // would only flicker.
    if (Message.Msg == plat::WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    plat::THintWindow::Dispatch(Message);
}

} // namespace ui
