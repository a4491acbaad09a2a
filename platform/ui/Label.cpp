/*
 * Measures and paints a text label, keeps its bounds fitted to the text and passes an accelerator
 * key on to a linked control; the functions at the end work out which caption names a field.
 * Sizing and painting share DoDrawText, which measures when DT_CALCRECT is set and draws
 * otherwise, so AdjustBounds and Paint must build the same wrapping and tab flags. Changes that
 * affect the extent of the text run AdjustBounds, while the others just repaint. AdjustBounds does
 * nothing during loading, and Loaded makes up for that with one call.
 */
#include "platform/ui/Label.h"

#include <memory>

#include "platform/gfx/TextLayout.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Panel.h"

namespace plat {

PLAT_CLASS_INFO(TCustomLabel, TGraphicControl)
PLAT_CLASS_INFO_CREATABLE(TLabel, TCustomLabel)

PLAT_PROPERTIES(TCustomLabel) {
    props.String("Caption", &TCustomLabel::Caption, &TCustomLabel::SetCaption);
    props.Enum("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, kAlignmentNames,
               taLeftJustify);
    props.Enum("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout, kTextLayoutNames, tlTop);
    props.Boolean("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false);
    props.Boolean("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, false);
    props.Boolean("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar, true);
    props.Component("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    // Agrees with the constructor, which turns auto sizing on.
    props.Default("AutoSize", true);
    props.Event("OnMouseEnter", &TCustomLabel::OnMouseEnter);
    props.Event("OnMouseLeave", &TCustomLabel::OnMouseLeave);
}

PLAT_PROPERTIES(TLabel) {}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Opaque goes with Paint filling the background. Transparent() reads this same flag, so there
    // is no separate field to keep in step.
    FControlStyle |= csOpaque | csReplicatable;
    SetBounds(0, 0, 65, 17);
    // The qualified call bypasses this class's override and so its AdjustBounds; the 65 by 17 set
    // above stands until something asks for a fit.
    TControl::SetAutoSize(true);
    SetParentColor(true);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
    // Alignment and layout move the text inside the bounds without changing its extent, so a
    // repaint is enough.
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    // Wrapping decides which dimension follows the text: with it the width stays and the height is
    // fitted, without it both are.
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
    if (Transparent() == Value)
        return;
    if (Value)
        FControlStyle &= ~csOpaque;
    else
        FControlStyle |= csOpaque;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
    if (FShowAccelChar == Value)
        return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
    // The old control is released before the new one is registered. Setting the same control again
    // removes and restores its registration, so it still reports its destruction to Notification.
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TCustomLabel::SetAutoSize(bool Value) {
    TControl::SetAutoSize(Value);
    AdjustBounds();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // The label does not own the control. Without this reset the accelerator code and NamingLabel
    // would use a pointer to a destroyed object.
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    // Comes after the inherited call because AdjustBounds refuses to work while csLoading is set.
    AdjustBounds();
}

void TCustomLabel::DoDrawText(TRect& Rect, uint32_t Flags) {
    const std::string label = GetLabelText();
    // An empty label keeps the height of a line. (Chosen, not assigned: gcc 12 warns about an overlap
    // that cannot happen when a string is assigned a literal here.)
    const bool blank = (Flags & DT_CALCRECT) && (label.empty() || (FShowAccelChar && label == "&"));
    // A lone "&" counts as empty when marks are interpreted, since it would show nothing. The
    // space stands in just for measuring; drawing uses the label as it is.
    const std::string text = blank ? std::string(" ") : label;
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    // When measuring, Rect is both input and result: its width limits wrapped text and it comes
    // back with the extent. Nothing is painted.
    if (Flags & DT_CALCRECT) {
        // A label sizes itself also without a parent and while a layout is read.
        TMeasuringCanvas measure(*Canvas(), Parent());
        measure->Font()->Assign(Font());
        DrawText(*measure->Handle(), text, Rect, Flags);
        return;
    }
    TCanvas& c = *Canvas();
    c.Font()->Assign(Font());
    TDeviceContext& dc = *c.Handle();
    dc.SetBkMode(TRANSPARENT);
    if (!Enabled()) {
        // The engraved look of disabled text.
        TRect r = Rect;
        // The light copy goes one pixel down and right and is drawn first, so the shadow-coloured
        // text lies over it. The offset is made on a copy because the second pass needs the
        // original Rect.
        OffsetRect(r, 1, 1);
        dc.SetTextColor(clBtnHighlight);
        DrawText(dc, text, r, Flags);
        dc.SetTextColor(clBtnShadow);
        DrawText(dc, text, Rect, Flags);
    } else {
        dc.SetTextColor(Font()->Color());
        DrawText(dc, text, Rect, Flags);
    }
}

void TCustomLabel::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    if (!Transparent()) {
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(Color());
        c.FillRect(r);
    }
    uint32_t flags = DT_EXPANDTABS | (FWordWrap ? uint32_t(DT_WORDBREAK) : 0u);
    flags |= FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
    // The text is measured on a copy and the drawing rectangle moved down by the spare height: in
    // a client height of 40, a text 16 high moves by 24 for tlBottom and by 12 when centred.
    if (FLayout != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        int h = calc.Height();
        OffsetRect(r, 0, FLayout == tlBottom ? r.Height() - h : (r.Height() - h) / 2);
    }
    DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
    if ((ComponentState() & (csLoading | csReading)) || !AutoSize())
        return;
    TRect r = ClientRect();
    uint32_t flags = DT_CALCRECT | DT_EXPANDTABS | (FWordWrap ? uint32_t(DT_WORDBREAK) : 0u);
    // Starts wide so that the label's present width does not limit the measurement.
    if (!FWordWrap)
        r.Right = r.Left + 10000;
    DoDrawText(r, flags);
    int x = Left();
    int w = FWordWrap ? Width() : r.Width();
    // Keeps the edge or centre that the alignment refers to in place. For Left 100 and Width 80
    // shrinking to 50, right alignment gives x 130, so the right edge stays at 180; centring gives
    // 115.
    if (FAlignment == taRightJustify)
        x += Width() - w;
    else if (FAlignment == taCenter)
        x += (Width() - w) / 2;
    SetBounds(x, Top(), w, r.Height());
}

void TCustomLabel::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        // Repainted as well as refitted, because a new text or font can produce the same bounds.
        Invalidate();
        AdjustBounds();
        break;
    case CM_DIALOGCHAR:
        // The key is taken only if the focus can really move. Result 1 and the early return mark
        // it as handled; otherwise the message goes on to the inherited code.
        if (FFocusControl && Enabled() && FShowAccelChar &&
            IsAccel(static_cast<char32_t>(Message.WParam), GetLabelText()) && FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            Message.Result = 1;
            return;
        }
        break;
    case CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave)
            OnMouseLeave(this);
        break;
    }
    TGraphicControl::Dispatch(Message);
}

namespace {

// A label that shows "&" literally keeps it, so "R&D" stays as it is; from other captions the
// accelerator mark is removed.
std::string CaptionAsShown(const TControl* Control) {
    const auto* label = dynamic_cast<const TCustomLabel*>(Control);
    const std::string caption = Control->Caption();
    return label != nullptr && !label->ShowAccelChar() ? caption : StripHotkey(caption);
}

// An explicit FocusControl link wins over position, and position is tried last. Returns null when
// nothing fits, also for a field without a parent that has no linked label of its own.
const TControl* NamingLabel(const TControl* Field) {
    // An attached label belongs to its field; a label of the layout lies beside it on the same parent.
    for (int i = 0; i < Field->ComponentCount(); ++i)
        if (auto* label = dynamic_cast<const TCustomLabel*>(Field->Components(i));
            label != nullptr && label->FocusControl() == Field)
            return label;
    const TWinControl* parent = Field->Parent();
    if (parent == nullptr)
        return nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* label = dynamic_cast<const TCustomLabel*>(parent->Controls(i));
            label != nullptr && label->FocusControl() == Field)
            return label;
    // The nearest caption that ends left of the field and shares its row, unless it names another field.
    const TControl* beside = nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* c = parent->Controls(i);
        const auto* label = dynamic_cast<const TCustomLabel*>(c);
        // A label with a FocusControl is passed over here: had it pointed to this field, the loop
        // above would have returned it.
        if (c == Field || !c->Visible() ||
            (label == nullptr && dynamic_cast<const TCustomCheckBox*>(c) == nullptr) ||
            (label != nullptr && label->FocusControl() != nullptr))
            continue;
        // The vertical spans must overlap by at least a pixel. For a field at 100 with height 21,
        // a label at 104 shares the row and one at 121 does not.
        const bool sameRow =
            c->Top() < Field->Top() + Field->Height() && Field->Top() < c->Top() + c->Height();
        // Nearest means the largest Left; on a tie the control that comes first in the parent's
        // order stays.
        if (sameRow && c->Left() + c->Width() <= Field->Left() &&
            (beside == nullptr || c->Left() > beside->Left()))
            beside = c;
    }
    return beside;
}

} // namespace

std::string FieldName(const TControl* Field) {
    std::string name;
    if (const TControl* label = NamingLabel(Field)) {
        name = CaptionAsShown(label);
    } else if (!Field->Hint().empty()) {
        // Fields laid out as a picture (the four margins around a page) have no label; their hint says
        // which one the user is at.
        name = GetShortHint(Field->Hint());
    } else {
        // Climbs from the inside out and stops at the first group box, even if its caption is
        // empty.
        for (const TWinControl* p = Field->Parent(); p != nullptr; p = p->Parent())
            if (dynamic_cast<const TCustomGroupBox*>(p) != nullptr) {
                name = CaptionAsShown(p);
                break;
            }
    }
    // Trimming first brings the mark to the end: " Angle : " becomes "Angle :" and then "Angle".
    // One mark is removed, so "Size::" leaves "Size:".
    name = Trim(name);
    if (!name.empty() && (name.back() == ':' || name.back() == '='))
        name = TrimRight(name.substr(0, name.size() - 1));
    return name;
}

std::string AboutField(const TControl* Field, const std::string& Text) {
    return AboutNamed(FieldName(Field), Text);
}

std::string AboutNamed(const std::string& Name, const std::string& Text) {
    return Name.empty() ? Text : Name + ": " + Text;
}

} // namespace plat
