/*
 * Turns mouse, space bar and accelerator input into one virtual Activate call, and paints the push
 * button, check box and radio button. The shared base tracks who holds the control and whether it
 * looks pressed, and each descendant decides what Activate means: a click, a step to the next
 * state, or becoming checked. The state setters of the check box and radio button raise Click
 * themselves, so a change made from code outside loading is reported like one made by the user.
 * Each Paint reads the current state, so the handlers that change the look only call Invalidate.
 */
#include "platform/ui/Button.h"

#include "platform/gfx/FrameControls.h"
#include "platform/gfx/TextLayout.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Keys.h"

namespace plat {

namespace {
// Side in pixels of the check and radio glyphs. Captions keep a gap of 4 pixels from it.
constexpr int kBoxSize = 13;
} // namespace

PLAT_CLASS_INFO(TButtonControl, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TButton, TButtonControl)
PLAT_CLASS_INFO(TCustomCheckBox, TButtonControl)
PLAT_CLASS_INFO_CREATABLE(TCheckBox, TCustomCheckBox)
PLAT_CLASS_INFO_CREATABLE(TRadioButton, TButtonControl)

PLAT_PROPERTIES(TButtonControl) {
    props.String("Caption", &TButtonControl::Caption, &TButtonControl::SetCaption);
    // These two defaults repeat what the constructor sets, so change both places together.
    props.Default("TabStop", true);
    props.Default("Color", clBtnFace);
}

PLAT_PROPERTIES(TButton) {
    props.Boolean("Default", &TButton::Default, &TButton::SetDefault, false);
    props.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel, false);
    props.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, 0);
}

PLAT_PROPERTIES(TCustomCheckBox) {
    props.Enum("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment, kAlignmentNames,
               taRightJustify);
    props.Boolean("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed, false);
    props.Enum("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState, kCheckBoxStateNames,
               cbUnchecked);
    props.Boolean("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked, false);
}

PLAT_PROPERTIES(TCheckBox) {}

PLAT_PROPERTIES(TRadioButton) {
    props.Enum("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment, kAlignmentNames,
               taRightJustify);
    props.Boolean("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked, false);
}

// ---- Shared --------------------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
    // A plain assignment, not an OR: flags set by the inherited constructors are dropped here.
    FControlStyle = csCaptureMouse | csSetCaption | csDoubleClicks;
    SetTabStop(true);
    SetColor(clBtnFace);
}

// FMouseHeld records that the press began on this control and lasts until the left button is
// released. FPressed is only the look and can change during the hold.
void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    if (CanFocus() && !Focused())
        SetFocus();
    FMouseHeld = true;
    FPressed = true;
    Invalidate();
}

void TButtonControl::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FMouseHeld)
        return;
    // Dragging off the control raises it and dragging back presses it again, because FMouseHeld
    // stays set. Repainting only on a change avoids a redraw for every mouse move.
    bool inside = PtInRect(ClientRect(), TPoint(X, Y));
    if (inside != FPressed) {
        FPressed = inside;
        Invalidate();
    }
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Decided before the flags are cleared below, since it depends on FMouseHeld. A release
    // outside the client area ends the hold without activating.
    bool act = FMouseHeld && Button == mbLeft && PtInRect(ClientRect(), TPoint(X, Y));
    if (Button == mbLeft) {
        FMouseHeld = false;
        FPressed = false;
        Invalidate();
    }
    if (act) {
        // What the click runs (a modal dialog) may free the button, with the page it is on.
        TPersistentRef<TButtonControl> self(this);
        // Once the button is gone the reference tests false, and the inherited MouseUp is skipped
        // because it would run on a freed object.
        Activate();
        if (!self)
            return;
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButtonControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // A held key repeats its key down message, and FSpaceHeld lets only the first one through. The
    // test follows the inherited call because Key is passed by reference and may have been changed
    // there.
    if (Key == VK_SPACE && !FSpaceHeld) {
        FSpaceHeld = true;
        FPressed = true;
        Invalidate();
    }
}

void TButtonControl::KeyUp(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyUp(Key, Shift);
    // A key up counts only if the key down was seen here, so a space pressed in another control
    // and released in this one does nothing. Activate stays last, so that no member is touched
    // after an action that may free the button.
    if (Key == VK_SPACE && FSpaceHeld) {
        FSpaceHeld = false;
        FPressed = false;
        Invalidate();
        Activate();
    }
}

void TButtonControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        // An accelerator acts at once, without a pressed phase. A result of 1 reports the
        // character as handled, and without a match the message goes on to the inherited Dispatch.
        if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
            SetFocus();
            Activate();
            Message.Result = 1;
            return;
        }
        break;
    case WM_KILLFOCUS:
        // Losing the focus cancels a space bar press, so the later key up no longer activates. The
        // pressed look survives only if the mouse is holding the control.
        FSpaceHeld = false;
        FPressed = FMouseHeld && FPressed;
        Invalidate();
        break;
    case WM_SETFOCUS:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    case WM_CHAR:
        if (Message.WParam == ' ')
            return; // the space bar acts on key up
        break;
    }
    TCustomControl::Dispatch(Message);
}

void TButtonControl::DrawCaption(TCanvas& Canvas, TRect Rect, uint32_t Flags) {
    Canvas.Font()->Assign(Font());
    TDeviceContext& dc = *Canvas.Handle();
    dc.SetBkMode(TRANSPARENT);
    std::string text = Caption();
    if (!Enabled()) {
        // The engraved look is the same text twice: a highlight copy one pixel right and down,
        // then the shadow coloured text over it at the real position. The order matters, as the
        // second must cover the first.
        TRect r = Rect;
        OffsetRect(r, 1, 1);
        dc.SetTextColor(clBtnHighlight);
        DrawText(dc, text, r, Flags);
        dc.SetTextColor(clBtnShadow);
    } else {
        dc.SetTextColor(Font()->Color());
    }
    DrawText(dc, text, Rect, Flags);
}

// ---- Push button ----------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool Value) {
    FDefault = Value;
    Invalidate();
}

// The form's result is set first, so an OnClick handler runs with it in place and can still
// replace it, for instance to keep a dialog open.
void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this); form && FModalResult != mrNone)
        form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

bool TButton::IsActive() const {
    if (Focused())
        return true;
    if (!FDefault)
        return false;
    // The default button gives way only to another focused TButton. With the focus in a check box,
    // which is not a TButton, it stays active and Enter still presses it.
    TCustomForm* form = GetParentForm(const_cast<TButton*>(this));
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    return !(active && active != this && dynamic_cast<TButton*>(active));
}

void TButton::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Tells the dialog code whether this is currently the default push button, using the same
        // test that Paint uses for the black frame.
        Message.Result = DLGC_BUTTON | (IsActive() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        return;
    case CM_DIALOGKEY:
        // Enter goes to the active button and Escape to one with Cancel set, in both cases only
        // without Shift, Ctrl or Alt and when the button can take the focus. Click is called
        // directly, so no pressed look appears.
        if (((Message.WParam == VK_RETURN && IsActive()) || (Message.WParam == VK_ESCAPE && FCancel)) &&
            (KeyDataToShiftState(Message.LParam) & (ssShift | ssCtrl | ssAlt)) == 0 && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        break;
    case CM_FOCUSCHANGED:
        Invalidate(); // the default frame moves with the focus
        break;
    }
    TButtonControl::Dispatch(Message);
}

void TButton::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(Color());
    c.FillRect(r);
    bool active = IsActive() && Enabled();
    if (active) {
        // The default button wears a black frame.
        c.Brush()->SetColor(clWindowFrame);
        c.FrameRect(r);
        // Shrinks the area so that the face drawn next does not cover the frame.
        InflateRect(r, -1, -1);
    }
    TRect face = r;
    // A pressed button gets a flat shadow outline over the background fill instead of the raised
    // system face, and its caption moves one pixel right and down.
    if (Pressed()) {
        c.Brush()->SetColor(clBtnShadow);
        c.FrameRect(face);
    } else {
        DrawFrameControl(*c.Handle(), face, DFC_BUTTON,
                         DFCS_BUTTONPUSH | (Enabled() ? 0u : uint32_t(DFCS_INACTIVE)));
    }
    TRect text = r;
    if (Pressed())
        OffsetRect(text, 1, 1);
    DrawCaption(c, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Focused()) {
        TRect f = r;
        // Measured from r, which is already smaller when the black frame is drawn. A 75 by 25
        // active button has r = (1, 1, 74, 24), so the focus rectangle is (4, 4, 71, 21).
        InflateRect(f, -3, -3);
        c.Brush()->SetColor(Color());
        c.Font()->SetColor(clBtnText);
        DrawFocusRect(*c.Handle(), f);
    }
}

// ---- Check box ------------------------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
    // Setting the current state again raises no Click, which also ends the recursion if an OnClick
    // handler sets the same state.
    if (FState == Value)
        return;
    FState = Value;
    Invalidate();
    // Loading a stored state must not look like a user's click, so Click is held back until
    // csLoading is gone.
    if (!(ComponentState() & csLoading))
        Click();
}

void TCustomCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked:
        SetState(cbChecked);
        break;
    case cbChecked:
        // Without AllowGrayed the cycle is just unchecked and checked. A grayed state set from
        // code still leaves on the next toggle, to unchecked.
        SetState(FAllowGrayed ? cbGrayed : cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbUnchecked);
        break;
    }
}

TRect TCustomCheckBox::BoxRect() const {
    TRect c = ClientRect();
    // Centres the box vertically. At the default size of 97 by 17, top is (17 - 13) / 2 = 2 and
    // the box is (0, 2, 13, 15), or (84, 2, 97, 15) with taLeftJustify.
    int top = (c.Height() - kBoxSize) / 2;
    int left = FAlignment == taLeftJustify ? c.Right - kBoxSize : 0;
    return TRect(left, top, left + kBoxSize, top + kBoxSize);
}

void TCustomCheckBox::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(Color());
    c.FillRect(r);
    TRect box = BoxRect();
    uint32_t state = DFCS_BUTTONCHECK;
    if (FState == cbChecked)
        state |= DFCS_CHECKED;
    else if (FState == cbGrayed)
        state = DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (Pressed())
        state |= DFCS_PUSHED;
    if (!Enabled())
        state |= DFCS_INACTIVE;
    DrawFrameControl(*c.Handle(), box, DFC_BUTTON, state);
    // At a width of 97 the caption ends at 84 - 4 = 80 when the box is on the right, and otherwise
    // starts at 13 + 4 = 17.
    TRect text = FAlignment == taLeftJustify ? TRect(0, 0, BoxRect().Left - 4, r.Bottom)
                                             : TRect(kBoxSize + 4, 0, r.Right, r.Bottom);
    // DT_CALCRECT draws nothing and shrinks the rectangle to the text, so it works on a copy. The
    // font is assigned first, or the size would be that of whatever font the canvas held.
    TRect measure = text;
    c.Font()->Assign(Font());
    DrawText(*c.Handle(), Caption(), measure, DT_CALCRECT | DT_SINGLELINE);
    DrawCaption(c, text, DT_SINGLELINE | DT_VCENTER | (FAlignment == taLeftJustify ? DT_RIGHT : DT_LEFT));
    if (Focused() && !Caption().empty()) {
        int w = measure.Width();
        int h = measure.Height();
        int top = (r.Height() - h) / 2;
        // The focus rectangle hugs the caption with one pixel to spare on each side. A caption 40
        // wide starting at 17 gives 16 to 58.
        TRect f = FAlignment == taLeftJustify ? TRect(text.Right - w - 1, top, text.Right + 1, top + h)
                                              : TRect(text.Left - 1, top, text.Left + w + 1, top + h);
        c.Font()->SetColor(clBtnText);
        DrawFocusRect(*c.Handle(), f);
    }
}

// ---- Radio button ---------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TRadioButton::SetChecked(bool Value) {
    if (FChecked == Value)
        return;
    // Stored before the siblings are visited and before Click, so a handler that reads Checked
    // sees the new value.
    FChecked = Value;
    // Tab then stops at the checked button of a group and passes over those that were unchecked.
    SetTabStop(Value);
    Invalidate();
    if (Value) {
        if (TWinControl* parent = Parent()) {
            // The group is the direct children of one parent, so two independent groups need two
            // parents. Each sibling is called with false, which skips this branch, so the calls
            // neither loop back nor raise Click for the buttons being unchecked.
            for (int i = 0; i < parent->ControlCount(); ++i)
                if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
                    other->SetChecked(false);
        }
        if (!(ComponentState() & csLoading))
            Click();
    }
}

void TRadioButton::Activate() {
    // Activating a button that is already checked does nothing, not even Click, because SetChecked
    // returns early.
    SetChecked(true);
}

void TRadioButton::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_GETDLGCODE) {
        // Reports a radio button to the dialog code in place of the inherited answer.
        Message.Result = DLGC_RADIOBUTTON | DLGC_BUTTON;
        return;
    }
    TButtonControl::Dispatch(Message);
}

void TRadioButton::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(Color());
    c.FillRect(r);
    int top = (r.Height() - kBoxSize) / 2;
    int left = FAlignment == taLeftJustify ? r.Right - kBoxSize : 0;
    TRect box(left, top, left + kBoxSize, top + kBoxSize);
    uint32_t state = DFCS_BUTTONRADIO | (FChecked ? uint32_t(DFCS_CHECKED) : 0u) |
                     (Pressed() ? uint32_t(DFCS_PUSHED) : 0u) | (Enabled() ? 0u : uint32_t(DFCS_INACTIVE));
    DrawFrameControl(*c.Handle(), box, DFC_BUTTON, state);
    TRect text = FAlignment == taLeftJustify ? TRect(0, 0, left - 4, r.Bottom)
                                             : TRect(kBoxSize + 4, 0, r.Right, r.Bottom);
    DrawCaption(c, text, DT_SINGLELINE | DT_VCENTER | (FAlignment == taLeftJustify ? DT_RIGHT : DT_LEFT));
    if (Focused() && !Caption().empty()) {
        TRect measure = text;
        // Measured after DrawCaption, which has already put the control's font on the canvas.
        DrawText(*c.Handle(), Caption(), measure, DT_CALCRECT | DT_SINGLELINE);
        int h = measure.Height(), w = measure.Width();
        int t = (r.Height() - h) / 2;
        TRect f = FAlignment == taLeftJustify ? TRect(text.Right - w - 1, t, text.Right + 1, t + h)
                                              : TRect(text.Left - 1, t, text.Left + w + 1, t + h);
        c.Font()->SetColor(clBtnText);
        DrawFocusRect(*c.Handle(), f);
    }
}

} // namespace plat
