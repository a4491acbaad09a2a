/*
 * Draws and drives check boxes, radio buttons and a radio group whose captions are markup text
 * with links. The shared base paints glyph and caption, finds links under the mouse and tracks
 * press, hover and focus; the derived classes decide what a release, the space key or an
 * accelerator does. The group turns each string in Items into a child button at the same index,
 * and a button's click comes back through ButtonClick to set ItemIndex. Changes to Items pass
 * through UpdateButtons, and layout and settings reach the buttons in ArrangeButtons.
 */
#include "ui/controls/KvxOfficeButtons.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GfxResources.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/ParentBackground.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/markup/MarkupText.h"
#include "ui/markup/PictureContainer.h"

namespace ui {

using namespace plat;

PLAT_CLASS_INFO(TKvxOfficeButtonControl, plat::TCustomControl)
PLAT_CLASS_INFO(TCustomKvxOfficeCheckBox, TKvxOfficeButtonControl)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficeCheckBox, TCustomKvxOfficeCheckBox)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficeRadioButton, TKvxOfficeButtonControl)
PLAT_CLASS_INFO(TKvxGroupButton, TKvxOfficeRadioButton)
PLAT_CLASS_INFO(TCustomKvxOfficeRadioGroup, TKvxGroupBox)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficeRadioGroup, TCustomKvxOfficeRadioGroup)

namespace {
// TKvxGroupButton is left out, as the group makes its buttons itself from Items and they are not
// created by name.
struct TKvxOfficeButtonsRegistrar {
    TKvxOfficeButtonsRegistrar() {
        RegisterClass(TKvxOfficeCheckBox::StaticClass());
        RegisterClass(TKvxOfficeRadioButton::StaticClass());
        RegisterClass(TKvxOfficeRadioGroup::StaticClass());
    }
} kvxOfficeButtonsRegistrar;

// The caption of a pressed control is hit-tested from here, whatever side the glyph is on.
constexpr int kHitTestIndent = 17;
// Painting, hit-testing and a top-aligned glyph all use this offset, so that a link is found where
// a top-aligned caption shows it.
constexpr int kCaptionTop = 4;
// What a press, a release or the focus repaints of the glyph.
constexpr int kPressColumn = 16;

// Points Field at Value, watching for the freeing of the component it points at; false when unchanged.
template <class T> bool ExchangeReference(TComponent* Self, T*& Field, T* Value) {
    if (Field == Value)
        return false;
    if (Field)
        Field->RemoveFreeNotification(Self);
    Field = Value;
    if (Field)
        Field->FreeNotification(Self);
    return true;
}
} // namespace

PLAT_PROPERTIES(TKvxOfficeButtonControl) {
    using C = TKvxOfficeButtonControl;
    props.String("Version", &C::Version, &C::SetVersion).Stored(false);
    props.String("Caption", &C::Caption, &C::SetCaption);
    props.Enum("Alignment", &C::Alignment, &C::SetAlignment, kAlignmentNames, taLeftJustify);
    props.Enum("ButtonVertAlign", &C::ButtonVertAlign, &C::SetButtonVertAlign, kTextLayoutNames, tlTop);
    props.Boolean("Down", &C::Down, &C::SetDown, false);
    props.Boolean("Ellipsis", &C::Ellipsis, &C::SetEllipsis, false);
    props.Component("Images", &C::Images, &C::SetImages);
    props.Component("PictureContainer", &C::PictureContainer, &C::SetPictureContainer);
    props.Color("ShadowColor", &C::ShadowColor, &C::SetShadowColor, clGray);
    props.Integer("ShadowOffset", &C::ShadowOffset, &C::SetShadowOffset, 1);
    props.Color("URLColor", &C::URLColor, &C::SetURLColor, clBlue);
    props.Boolean("ReturnIsTab", &C::ReturnIsTab, &C::SetReturnIsTab, false);
    props.Event("OnAnchorClick", &C::OnAnchorClick);
    props.Event("OnAnchorEnter", &C::OnAnchorEnter);
    props.Event("OnAnchorExit", &C::OnAnchorExit);
}

PLAT_PROPERTIES(TCustomKvxOfficeCheckBox) {
    using C = TCustomKvxOfficeCheckBox;
    props.Enum("State", &C::State, &C::SetState, kCheckBoxStateNames, cbUnchecked);
    props.Boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
}

PLAT_PROPERTIES(TKvxOfficeCheckBox) {
    using C = TCustomKvxOfficeCheckBox;
    // Stored only when set, after State, so a layout that has both reads the same.
    props.Boolean("Checked", &C::Checked, &C::SetChecked, false);
}

PLAT_PROPERTIES(TKvxOfficeRadioButton) {
    using C = TKvxOfficeRadioButton;
    props.Boolean("Checked", &C::Checked, &C::SetChecked, false);
    props.Integer("GroupIndex", &C::GroupIndex, &C::SetGroupIndex, 0);
}

PLAT_PROPERTIES(TKvxGroupButton) {}

PLAT_PROPERTIES(TCustomKvxOfficeRadioGroup) {}

PLAT_PROPERTIES(TKvxOfficeRadioGroup) {
    using C = TCustomKvxOfficeRadioGroup;
    props.Object("Items", &C::Items, &C::SetItems);
    props.Integer("ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
    props.Integer("Columns", &C::Columns, &C::SetColumns, 1);
    props.Enum("Alignment", &C::Alignment, &C::SetAlignment, kAlignmentNames, taLeftJustify);
    props.Enum("ButtonVertAlign", &C::ButtonVertAlign, &C::SetButtonVertAlign, kTextLayoutNames, tlTop);
    props.Boolean("Ellipsis", &C::Ellipsis, &C::SetEllipsis, false);
    props.Component("PictureContainer", &C::PictureContainer, &C::SetPictureContainer);
    // Differs from the clGray a single button declares. ArrangeButtons copies the group's colour
    // over that of its buttons, so the group's setting wins.
    props.Color("ShadowColor", &C::ShadowColor, &C::SetShadowColor, clSilver);
    props.Integer("ShadowOffset", &C::ShadowOffset, &C::SetShadowOffset, 1);
    props.Event("OnIsEnabled", &C::OnIsEnabled);
}

// ---- Shared by the check box and the radio button ----------------------------------------------------

TKvxOfficeButtonControl::TKvxOfficeButtonControl(TComponent* AOwner)
    : TCustomControl(AOwner), FCache(std::make_unique<THTMLPictureCache>()) {
    // The controls fire their own clicks, and keep the caption they were given when named.
    FControlStyle &= ~(csClickEvents | csSetCaption | csOpaque);
    // The colour is set before ParentColor is turned on, so that the parent's colour has the last
    // word.
    SetColor(clWindow);
    SetParentColor(true);
}

TKvxOfficeButtonControl::~TKvxOfficeButtonControl() = default;

uint32_t TKvxOfficeButtonControl::PackedVersion() const {
    return PackVersion(1, 1, 1, 1);
}

std::string TKvxOfficeButtonControl::Version() const {
    return VersionText(PackedVersion());
}

void TKvxOfficeButtonControl::SetAlignment(TLeftRight Value) {
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TKvxOfficeButtonControl::SetButtonVertAlign(TTextLayout Value) {
    if (FButtonVertAlign == Value)
        return;
    FButtonVertAlign = Value;
    Invalidate();
}

void TKvxOfficeButtonControl::SetEllipsis(bool Value) {
    if (FEllipsis == Value)
        return;
    FEllipsis = Value;
    Invalidate();
}

void TKvxOfficeButtonControl::SetImages(TCustomImageList* Value) {
    if (ExchangeReference(this, FImages, Value))
        Invalidate();
}

void TKvxOfficeButtonControl::SetPictureContainer(TPictureContainer* Value) {
    if (ExchangeReference(this, FPictureContainer, Value))
        Invalidate();
}

void TKvxOfficeButtonControl::SetShadowColor(TColor Value) {
    if (FShadowColor == Value)
        return;
    FShadowColor = Value;
    Invalidate();
}

void TKvxOfficeButtonControl::SetShadowOffset(int Value) {
    if (FShadowOffset == Value)
        return;
    FShadowOffset = Value;
    Invalidate();
}

void TKvxOfficeButtonControl::SetURLColor(TColor Value) {
    if (FURLColor == Value)
        return;
    FURLColor = Value;
    Invalidate();
}

void TKvxOfficeButtonControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The positions of glyph and caption depend on the size, so the whole control is redrawn at
    // once; before there is a window there is nothing to redraw.
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (HandleAllocated())
        Repaint();
}

void TKvxOfficeButtonControl::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Going through the setters clears the pointer and also repaints, so the caption no longer
    // shows pictures from the component that is going away.
    if (AComponent == FImages)
        SetImages(nullptr);
    if (AComponent == FPictureContainer)
        SetPictureContainer(nullptr);
}

void TKvxOfficeButtonControl::Loaded() {
    TCustomControl::Loaded();
    // MouseMove replaces the cursor with a hand over a link and puts this one back afterwards, so
    // it has to be taken once the form's own cursor has been read.
    FRememberedCursor = Cursor();
}

bool TKvxOfficeButtonControl::Designing() const {
    return (ComponentState() & csDesigning) != 0;
}

// In the designer a click must not move the focus, so nothing happens there, nor when the control
// cannot take it.
void TKvxOfficeButtonControl::TakeFocus() {
    if (CanFocus() && !Designing())
        SetFocus();
}

// Marks a strip at one side for repainting instead of the whole control, which spares the markup
// caption. In a control 100 wide, a column of 20 at the right covers 80 to 100, at the left 0 to
// 20.
void TKvxOfficeButtonControl::InvalidateGlyphColumn(int ColumnWidth, bool AtRight) {
    if (!HandleAllocated())
        return;
    TRect r = ClientRect();
    if (AtRight)
        r.Left = r.Right - ColumnWidth;
    else
        r.Right = ColumnWidth;
    InvalidateRect(Handle(), &r, false);
}

// Loads the bitmap for the current state and draws it. The name ends in C or U for checked or not,
// then D or H: checked and pressed gives "CD", unchecked under the mouse "UH", and unchecked at
// rest just "U". A new kind of glyph therefore needs a bitmap resource for each of these
// combinations.
void TKvxOfficeButtonControl::DrawGlyph(TCanvas& Canvas) {
    // "KVXOF", the kind, checked or not, then pressed (which wins) or hot.
    std::string name = std::string("KVXOF") + GlyphKind() + (GlyphChecked() ? "C" : "U");
    if (FDown)
        name += "D";
    else if (FHot)
        name += "H";
    TBitmap glyph;
    LoadBitmapResource(glyph, name);
    glyph.SetTransparent(true);
    int y = kCaptionTop;
    switch (FButtonVertAlign) {
    case tlTop:
        break;
    case tlCenter:
        // Both heights are halved before subtracting: a client height of 20 and a glyph of 13 give
        // 10 - 6 = 4.
        y = ClientHeight() / 2 - glyph.Height() / 2;
        break;
    case tlBottom:
        y = ClientRect().Bottom - glyph.Height() - BottomGlyphMargin();
        break;
    }
    const int x = GlyphAtRight() ? ClientRect().Right - glyph.Width() - 1 : 0;
    Canvas.Draw(x, y, &glyph);
}

// Shared by Paint and LinkAt, because a link is found correctly only if the hit test lays the text
// out with the same pictures, shadow and wrapping as the painting. With Ellipsis on, the text does
// not wrap.
TMarkupOptions TKvxOfficeButtonControl::CaptionOptions() const {
    TMarkupOptions o;
    o.Images = FImages;
    o.PictureContainer = FPictureContainer;
    // The cache stays owned by the control and outlives a single paint; the options merely borrow
    // it.
    o.PictureCache = FCache.get();
    o.ShadowOffset = FShadowOffset;
    o.ShadowColor = FShadowColor;
    o.WordWrap = !FEllipsis;
    return o;
}

// Works in passes over the same markup: one without drawing for the size of the focus mark, a
// second measurement where the caption follows the glyph's vertical position, then the drawing
// itself. The disabled look takes two drawings.
void TKvxOfficeButtonControl::Paint() {
    TCanvas& c = *Canvas();
    c.Font()->Assign(Font());
    // A parent never paints beneath its child windows here, so every button, the radio group's too,
    // draws what its parent shows under it; otherwise the old caption and focus mark would stay.
    DrawParentBackground(this, c.Handle());
    DrawGlyph(c);

    TRect r = ClientRect();
    r.Top += kCaptionTop;
    if (GlyphAtRight()) {
        r.Left = 0;
        r.Right -= CaptionIndent();
    } else {
        r.Left += CaptionIndent();
    }

    TMarkupOptions o = CaptionOptions();
    o.NoDraw = true;
    const std::string caption = Caption();
    TMarkupResult layout;
    DrawMarkupText(c, caption, r, o, layout);
    const int textWidth = layout.MaxLineWidth;
    const int textHeight = layout.TotalHeight;

    // A top-aligned caption is already in place. Otherwise r.Top is moved: with r from 4 to 40 and
    // text 16 high, centred gives 4 - 3 + (36 - 16) / 2 = 11 and bottom gives 40 - 16 - 3 = 21.
    // The focus mark uses r afterwards, so it moves along.
    if (CentersCaptionWithGlyph() && FButtonVertAlign != tlTop) {
        TMarkupOptions measure = o;
        measure.NoDraw = false;
        measure.MeasureOnly = true;
        TMarkupResult full;
        DrawMarkupText(c, caption, r, measure, full);
        if (FButtonVertAlign == tlCenter)
            r.Top = r.Top - 3 + (r.Bottom - r.Top - full.TotalHeight) / 2;
        else
            r.Top = r.Bottom - full.TotalHeight - 3;
    }

    o.NoDraw = false;
    if (Enabled()) {
        o.URLColor = FURLColor;
        DrawMarkupText(c, caption, r, o);
    } else {
        // Embossed: a white copy one pixel down and right, the gray text on top.
        const bool follow = LinksFollowDisabledText();
        TRect shifted = r;
        OffsetRect(shifted, 1, 1);
        c.Font()->SetColor(clWhite);
        // Links that follow the text take the colour of the current pass, white below and gray on
        // top. For the others the pair is swapped, so they stay distinguishable in a disabled
        // caption. The font's gray does not last, since each paint assigns the control's font
        // again.
        o.URLColor = follow ? clWhite : clGray;
        DrawMarkupText(c, caption, shifted, o);
        c.Font()->SetColor(clGray);
        o.URLColor = follow ? clGray : clWhite;
        DrawMarkupText(c, caption, r, o);
    }

    if (FFocused) {
        c.Brush()->SetStyle(bsClear);
        c.Pen()->SetStyle(psAlternate);
        c.Pen()->SetWidth(1);
        c.Pen()->SetColor(clBlack);
        c.Rectangle(r.Left, r.Top, r.Left + textWidth + 3, r.Top + textHeight);
        // Put back to solid, as the pen belongs to the canvas and would otherwise carry the dotted
        // style into later drawing.
        c.Pen()->SetStyle(psSolid);
    }
}

// Lays the caption out without drawing and asks which link lies under the point. An empty result
// means no link, and the callers rely on that. The font is assigned first because the line breaks
// and positions depend on it.
std::string TKvxOfficeButtonControl::LinkAt(int X, int Y) {
    TCanvas& c = *Canvas();
    c.Font()->Assign(Font());
    TRect r = ClientRect();
    r.Left += kHitTestIndent;
    r.Top += kCaptionTop;
    TMarkupOptions o = CaptionOptions();
    o.NoDraw = true;
    o.X = X;
    o.Y = Y;
    TMarkupResult found;
    if (!DrawMarkupText(c, Caption(), r, o, found))
        return {};
    return found.LinkTarget;
}

// Splits links in two: a target containing "://" or "mailto:" goes to the link service and does
// not raise OnAnchorClick, while something like "details" is handed to OnAnchorClick for the
// program to interpret.
void TKvxOfficeButtonControl::OpenOrReport(const std::string& Link) {
    if (Link.find("://") != std::string::npos || Link.find("mailto:") != std::string::npos) {
        // What the link service refuses (other schemes, local files) stays unopened.
        OpenLink(Link);
        return;
    }
    if (OnAnchorClick)
        OnAnchorClick(this, Link);
}

// The first press on a control without focus just takes the focus and starts an ordinary press;
// links react once the focus is there. A press on a link opens it and takes neither the mouse
// capture nor the pressed state, and the inherited handler is skipped.
void TKvxOfficeButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FPressedHere = true;
    bool onLink = false;
    if (FFocused) {
        const std::string link = LinkAt(X, Y);
        if (!link.empty()) {
            onLink = true;
            OpenOrReport(link);
        }
    } else {
        TakeFocus();
        // Also set when TakeFocus did nothing, as in the designer.
        FFocused = true;
    }
    if (!onLink) {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        SetMouseCapture(true);
        FDown = true;
    }
    InvalidateGlyphColumn(kPressColumn, false);
}

void TKvxOfficeButtonControl::MouseMove(TShiftState Shift, int X, int Y) {
    // While the mouse is captured, dragging off the control lifts the pressed state and dragging
    // back restores it, so the user can call off a press.
    if (MouseCapture())
        FDown = InsideControl(X, Y);
    if (FFocused) {
        const std::string link = LinkAt(X, Y);
        if (!link.empty()) {
            // Keeps OnAnchorEnter from firing again on each move within one link. Going straight
            // from one link to another fires it for the second, with no OnAnchorExit in between;
            // the exit event comes when the mouse is over no link, and its text is empty.
            if (Cursor() == crDefault || link != FLastAnchor) {
                FLastAnchor = link;
                SetCursor(crHandPoint);
                if (OnAnchorEnter)
                    OnAnchorEnter(this, link);
            }
        } else if (Cursor() == crHandPoint) {
            SetCursor(FRememberedCursor);
            if (OnAnchorExit)
                OnAnchorExit(this, std::string());
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TKvxOfficeButtonControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    // Only the press is noted here; the derived KeyUp acts on the release. The repeated key-downs
    // of a held space bar thus change the state once, not many times.
    if (Key == VK_SPACE)
        FDown = true;
    TCustomControl::KeyDown(Key, Shift);
}

void TKvxOfficeButtonControl::KeyPress(char32_t& Key) {
    if (Key == U'\r' && FReturnIsTab) {
        // Enter is passed on as a tab, and the Tab key message that moves the focus is posted, not
        // sent, so it is handled after this key press has finished.
        Key = U'\t';
        PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    TCustomControl::KeyPress(Key);
}

void TKvxOfficeButtonControl::DoEnter() {
    FFocused = true;
    // The whole control, not only the glyph: the focus mark around the caption must show now, as
    // leaving takes it away at once.
    Invalidate();
    TCustomControl::DoEnter();
}

void TKvxOfficeButtonControl::DoExit() {
    FFocused = false;
    Repaint();
    TCustomControl::DoExit();
}

void TKvxOfficeButtonControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // The paint covers the background itself.
        Message.Result = 1;
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // Hovering redraws just the glyph, directly on the canvas, because nothing else in the
        // control depends on it. The message still goes to the inherited handler below.
        FHot = Message.Msg == CM_MOUSEENTER;
        if (HandleAllocated() && Showing())
            DrawGlyph(*Canvas());
        break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        // The inherited handler comes first, so that the repaint is asked for after it has dealt
        // with the new state, text or font.
        TCustomControl::Dispatch(Message);
        Invalidate();
        return;
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
            // Must come before the TabStop test: an unchecked radio button is no tab stop, but the
            // accelerator checks it and so makes it one, and then it can take the focus. The
            // result of 1 tells the sender that the character was used.
            AcceleratorPressed();
            if (TabStop())
                TakeFocus();
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

// ---- Check box ----------------------------------------------------------------------------------------

TCustomKvxOfficeCheckBox::TCustomKvxOfficeCheckBox(TComponent* AOwner) : TKvxOfficeButtonControl(AOwner) {
    SetBounds(Left(), Top(), 120, 20);
    SetCaption("TKvxOfficeCheckBox");
}

// The path for the user's mouse and keys, and the one place where ReadOnly is tested: code that
// sets State or Checked still changes a read-only box.
void TCustomKvxOfficeCheckBox::Toggle() {
    if (!FReadOnly)
        SetChecked(!GetChecked());
}

void TCustomKvxOfficeCheckBox::SetState(TCheckBoxState Value) {
    if (FState == Value)
        return;
    FState = Value;
    // Just the column with the glyph is repainted, on the side Alignment puts it; the caption
    // looks the same in each state.
    if (HandleAllocated() && Parent())
        InvalidateGlyphColumn(20, Alignment() == taRightJustify);
}

// Knows two of the states only: true gives cbChecked and false cbUnchecked, so a grayed box is set
// through State.
void TCustomKvxOfficeCheckBox::SetChecked(bool Value) {
    SetState(Value ? cbChecked : cbUnchecked);
    Invalidate();
}

void TCustomKvxOfficeCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    SetMouseCapture(false);
    SetDown(false);
    // The release counts only if the press began on this control and the mouse is still over it.
    // The state changes before Click, so a handler reads the new value.
    if (InsideControl(X, Y) && HasFocusMark() && PressedHere()) {
        Toggle();
        Click();
    }
    TKvxOfficeButtonControl::MouseUp(Button, Shift, X, Y);
    InvalidateGlyphColumn(kPressColumn, false);
    SetPressedHere(false);
}

void TCustomKvxOfficeCheckBox::KeyUp(uint16_t& Key, TShiftState Shift) {
    if (Key == VK_SPACE) {
        SetDown(false);
        // Same order as for the mouse: new state first, then the click.
        Toggle();
        Click();
    }
    TKvxOfficeButtonControl::KeyUp(Key, Shift);
}

void TCustomKvxOfficeCheckBox::AcceleratorPressed() {
    Toggle();
    Click();
}

// ---- Radio button -------------------------------------------------------------------------------------

TKvxOfficeRadioButton::TKvxOfficeRadioButton(TComponent* AOwner) : TKvxOfficeButtonControl(AOwner) {
    SetBounds(Left(), Top(), 135, 20);
    SetCaption("TKvxOfficeRadioButton");
}

// Raises the event directly. In a radio group, OnClick leads to the group's ButtonClick, so this
// is how a button reports its choice.
void TKvxOfficeRadioButton::DoClick() {
    if (OnClick)
        OnClick(this);
}

// Checks one button and clears its siblings: those with the same parent and the same GroupIndex.
// With three buttons in groups 0, 0 and 1, checking the first clears the second and leaves the
// third. Clearing never searches for siblings, so the calls do not recurse further, and it fires
// no click. Setting false directly can leave the group with none checked.
void TKvxOfficeRadioButton::SetChecked(bool Value) {
    if (FChecked == Value)
        return;
    // The tab stop follows the check, so Tab enters a group of buttons at the chosen one instead
    // of visiting them all.
    SetTabStop(Value);
    FChecked = Value;
    if (Value) {
        if (TWinControl* parent = Parent()) {
            for (int i = 0; i < parent->ControlCount(); ++i) {
                auto* sibling = dynamic_cast<TKvxOfficeRadioButton*>(parent->Controls(i));
                if (sibling && sibling != this && sibling->GroupIndex() == FGroupIndex)
                    sibling->SetChecked(false);
            }
        }
        // The siblings are already cleared by now, so a click handler sees exactly one checked
        // button in the group.
        if (!FSuppressClick)
            DoClick();
    }
    if (HandleAllocated() && Parent())
        InvalidateGlyphColumn(16, false);
}

void TKvxOfficeRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // Taking the focus checks the button; the release reports the click.
        TemporaryChange<bool> quiet(FSuppressClick, true);
        // The focus arrives through DoEnter, which calls SetChecked; the flag holds back that
        // click. The scope ends before the inherited MouseDown, so the flag does not silence what
        // happens there.
        TakeFocus();
    }
    TKvxOfficeButtonControl::MouseDown(Button, Shift, X, Y);
}

void TKvxOfficeRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    SetMouseCapture(false);
    SetDown(false);
    if (InsideControl(X, Y) && !FChecked && PressedHere())
        SetChecked(true);
    TKvxOfficeButtonControl::MouseUp(Button, Shift, X, Y);
    SetPressedHere(false);
    InvalidateGlyphColumn(kPressColumn, false);
    DoClick();
}

void TKvxOfficeRadioButton::KeyUp(uint16_t& Key, TShiftState Shift) {
    if (Key == VK_SPACE) {
        SetDown(false);
        // Space can check a radio button but not clear it; that takes another button of the group,
        // or code.
        if (!FChecked)
            SetChecked(true);
    }
    TKvxOfficeButtonControl::KeyUp(Key, Shift);
}

void TKvxOfficeRadioButton::DoEnter() {
    // The inherited part sets the focus mark first, so it is already in place when SetChecked
    // fires the click.
    TKvxOfficeButtonControl::DoEnter();
    SetChecked(true);
}

void TKvxOfficeRadioButton::AcceleratorPressed() {
    SetChecked(true);
}

// ---- Group button -------------------------------------------------------------------------------------

TKvxGroupButton::TKvxGroupButton(TCustomKvxOfficeRadioGroup* Group)
    : TKvxOfficeRadioButton(Group), FGroup(Group) {
    // Hidden before it gets a parent, so that it does not show up at a meaningless position;
    // ArrangeButtons shows it once it has bounds.
    SetVisible(false);
    SetParent(Group);
    // The button enters itself at the end of the list, so its position equals the index of its
    // string in Items. The destructor takes it out again.
    FGroup->FButtons.push_back(this);
    SetEnabled(Group->Enabled());
    SetParentShowHint(false);
    // Capturing the group is sound because the group owns the button and so outlives it.
    OnClick = [Group](TObject* Sender) { Group->ButtonClick(Sender); };
}

TKvxGroupButton::~TKvxGroupButton() {
    // A button dropped from the group waits in the queue to be freed; the group may free it first.
    RemoveQueuedCalls(this);
    auto& list = FGroup->FButtons;
    // For a button that UpdateButtons has already taken out, this finds nothing and changes
    // nothing.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TKvxGroupButton::KeyPress(char32_t& Key) {
    TKvxOfficeRadioButton::KeyPress(Key);
    // The group's own key handler gets the key after the button, and may change it. Backspace and
    // space are then swallowed if the group does not allow changes.
    FGroup->GroupKeyPress(Key);
    if ((Key == U'\b' || Key == U' ') && !FGroup->CanModify())
        Key = 0;
}

void TKvxGroupButton::KeyDown(uint16_t& Key, TShiftState Shift) {
    TKvxOfficeRadioButton::KeyDown(Key, Shift);
    FGroup->GroupKeyDown(Key, Shift);
}

// ---- Radio group --------------------------------------------------------------------------------------

TCustomKvxOfficeRadioGroup::TCustomKvxOfficeRadioGroup(TComponent* AOwner)
    : TKvxGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
    // Any edit to the strings, even from outside through Items, thus brings the buttons up to
    // date.
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomKvxOfficeRadioGroup::~TCustomKvxOfficeRadioGroup() {
    // Unhooked first, so that nothing done to the strings during destruction can build buttons
    // again.
    FItems->OnChange = nullptr;
    // The loop ends because each button's destructor removes it from FButtons.
    while (!FButtons.empty())
        FButtons.back()->Free();
    // Buttons dropped from the list and still waiting to be freed go now, while the list they would
    // leave exists.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* dropped = dynamic_cast<TKvxGroupButton*>(Components(i)))
            dropped->Free();
}

uint32_t TCustomKvxOfficeRadioGroup::PackedVersion() const {
    return PackVersion(1, 1, 1, 1);
}

void TCustomKvxOfficeRadioGroup::SetItemIndex(int Value) {
    // While a form is read, the buttons may not exist yet, so the number is kept unchecked and
    // UpdateButtons applies it after reading.
    if (FReading) {
        FItemIndex = Value;
        return;
    }
    // With three buttons, 7 becomes 2 and -5 becomes -1, which means no choice; without buttons -1
    // is all that remains.
    Value = std::clamp(Value, -1, ButtonCount() - 1);
    if (Value == FItemIndex)
        return;
    if (FItemIndex >= 0 && FItemIndex < ButtonCount())
        FButtons[FItemIndex]->SetChecked(false);
    // Set before the new button is checked, since that fires its click, which reaches the group's
    // Click by way of ButtonClick. Setting the index from code therefore raises a click too,
    // unless the result is -1.
    FItemIndex = Value;
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(true);
}

void TCustomKvxOfficeRadioGroup::SetColumns(int Value) {
    // The lower limit matters beyond looks: ArrangeButtons divides by the number of columns.
    Value = std::clamp(Value, 1, 16);
    if (FColumns == Value)
        return;
    FColumns = Value;
    ArrangeButtons();
    Invalidate();
}

// The buttons hold copies of the group's settings, and ArrangeButtons is what renews them. Before
// the window exists it returns early; CreateWnd and Loaded then make up for it.
void TCustomKvxOfficeRadioGroup::SettingChanged() {
    ArrangeButtons();
}

void TCustomKvxOfficeRadioGroup::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    SettingChanged();
}

void TCustomKvxOfficeRadioGroup::SetButtonVertAlign(TTextLayout Value) {
    FButtonVertAlign = Value;
    SettingChanged();
}

void TCustomKvxOfficeRadioGroup::SetEllipsis(bool Value) {
    FEllipsis = Value;
    SettingChanged();
}

void TCustomKvxOfficeRadioGroup::SetImages(TCustomImageList* Value) {
    // The inherited setter handles the free notification; what is added here is passing the list
    // on to the buttons.
    TKvxGroupBox::SetImages(Value);
    SettingChanged();
}

void TCustomKvxOfficeRadioGroup::SetPictureContainer(TPictureContainer* Value) {
    ExchangeReference(this, FPictureContainer, Value);
    SettingChanged();
}

void TCustomKvxOfficeRadioGroup::SetShadowColor(TColor Value) {
    FShadowColor = Value;
    SettingChanged();
}

void TCustomKvxOfficeRadioGroup::SetShadowOffset(int Value) {
    FShadowOffset = Value;
    SettingChanged();
}

void TCustomKvxOfficeRadioGroup::Notification(TComponent* AComponent, TOperation Operation) {
    // The image list is dealt with by the inherited method, which calls the virtual SetImages and
    // so reaches the buttons as well.
    TKvxGroupBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPictureContainer)
        SetPictureContainer(nullptr);
}

void TCustomKvxOfficeRadioGroup::SetEnabled(bool Value) {
    TKvxGroupBox::SetEnabled(Value);
    // Sets all buttons alike, including those that OnIsEnabled had turned off; that event is asked
    // again at the next ArrangeButtons.
    for (TKvxGroupButton* b : FButtons)
        b->SetEnabled(Value);
}

void TCustomKvxOfficeRadioGroup::Resize() {
    TKvxGroupBox::Resize();
    ArrangeButtons();
}

void TCustomKvxOfficeRadioGroup::CreateWnd() {
    TKvxGroupBox::CreateWnd();
    // The first moment with a window, which ArrangeButtons needs to measure the font.
    ArrangeButtons();
}

void TCustomKvxOfficeRadioGroup::Dispatch(TMessage& Message) {
    TKvxGroupBox::Dispatch(Message);
    if (Message.Msg == CM_FONTCHANGED)
        ArrangeButtons();
}

void TCustomKvxOfficeRadioGroup::ReadState(TReader& Reader) {
    {
        // Holds back the rebuild for each string and the check of ItemIndex while both are still
        // arriving. The scope must close before UpdateButtons, because the arranging it ends with
        // does nothing while the flag is set.
        TemporaryChange<bool> reading(FReading, true);
        TKvxGroupBox::ReadState(Reader);
    }
    UpdateButtons();
}

void TCustomKvxOfficeRadioGroup::Loaded() {
    TKvxGroupBox::Loaded();
    // Arranging is also held back while the form is loading, so it is caught up here.
    ArrangeButtons();
}

// Gives the buttons a way into the group's own key handling, so that a key typed on a button also
// reaches the group's handlers.
void TCustomKvxOfficeRadioGroup::GroupKeyPress(char32_t& Key) {
    TKvxGroupBox::KeyPress(Key);
}

void TCustomKvxOfficeRadioGroup::GroupKeyDown(uint16_t& Key, TShiftState Shift) {
    TKvxGroupBox::KeyDown(Key, Shift);
}

void TCustomKvxOfficeRadioGroup::ItemsChanged() {
    if (FReading)
        return;
    // Keeps the choice within the list: with index 4 and the list cut to two strings it becomes 1,
    // and with an empty list -1.
    if (FItemIndex >= FItems->Count())
        FItemIndex = FItems->Count() - 1;
    UpdateButtons();
}

// Makes the number of buttons equal the number of strings and renews the captions. Existing
// buttons are reused from the front, so surplus ones go from the end.
void TCustomKvxOfficeRadioGroup::UpdateButtons() {
    const int count = FItems->Count();
    // The result of new is not lost: the button enters itself in FButtons and is owned by the
    // group.
    while (ButtonCount() < count)
        new TKvxGroupButton(this);
    while (ButtonCount() > count) {
        // Dropped from the group at once but freed later: the button may be the one whose click made
        // its owner change the items, and it is still inside its own mouse or key handling.
        TKvxGroupButton* gone = FButtons.back();
        FButtons.pop_back();
        gone->OnClick = nullptr;
        gone->Hide();
        // The second argument ties the queued call to the button, so that its destructor can
        // withdraw the call if the button is freed earlier.
        QueueInMainThread([gone] { gone->Free(); }, gone);
    }
    for (int i = 0; i < count; ++i)
        FButtons[i]->SetCaption(FItems->Strings(i));
    // The index is tested here because one read from a form was stored without a check.
    if (FItemIndex >= 0 && FItemIndex < count) {
        // This only brings the button in line with the index, so ButtonClick must not take it for
        // a choice by the user.
        TemporaryChange<bool> checking(FChecking, true);
        FButtons[FItemIndex]->SetChecked(true);
    }
    ArrangeButtons();
    Invalidate();
}

// Copies the group's settings to the buttons and places them column by column. Five buttons in two
// columns need three rows; in a group 210 wide and 105 high with text 15 high, a column is 100
// wide, 85 pixels are usable, a row is 28 high and the first starts at 16. Button 4 then lies in
// column 1, row 1, at left 108 and top 44.
void TCustomKvxOfficeRadioGroup::ArrangeButtons() {
    if ((ComponentState() & csLoading) || !HandleAllocated() || FButtons.empty() || FReading)
        return;
    const int n = ButtonCount();
    TCanvas& c = *Canvas();
    c.Font()->Assign(Font());
    const int t = c.TextHeight("0");
    // Rounded up, so a partly filled last column gets its place. With at least one button and one
    // column it is never 0, and the divisions below rely on that.
    const int rows = (n + FColumns - 1) / FColumns;
    const int cw = (Width() - 10) / FColumns;
    const int usable = Height() - t - 5;
    const int rh = usable / rows;
    // Half of the pixels left over by the division go above the first row, so the block sits about
    // evenly.
    const int top = (usable % rows) / 2 + t + 1;
    for (int i = 0; i < n; ++i) {
        TKvxGroupButton* b = FButtons[i];
        // A button knows left and right only, so centred is treated as left.
        b->SetAlignment(FAlignment == taRightJustify ? taRightJustify : taLeftJustify);
        b->SetButtonVertAlign(FButtonVertAlign);
        b->SetImages(Images());
        b->SetPictureContainer(FPictureContainer);
        b->SetEllipsis(FEllipsis);
        b->SetShadowOffset(FShadowOffset);
        b->SetShadowColor(FShadowColor);
        // A button that was disabled before stays so unless OnIsEnabled decides otherwise; the
        // handler gets this value as its starting point and has the last word.
        bool enabled = Enabled() && b->Enabled();
        if (OnIsEnabled)
            OnIsEnabled(this, i, enabled);
        b->SetEnabled(enabled);
        const int column = i / rows, row = i % rows;
        b->SetBounds(column * cw + 8, row * rh + top, cw, rh);
        b->Show();
    }
}

// Turns a button's click into the group's choice. The index comes from the button's place in the
// list, so a sender no longer in it is ignored. ItemIndex is set before Click, so handlers read
// the new choice.
void TCustomKvxOfficeRadioGroup::ButtonClick(TObject* Sender) {
    if (FChecking)
        return;
    auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
    if (it == FButtons.end())
        return;
    FItemIndex = static_cast<int>(it - FButtons.begin());
    Click();
}

} // namespace ui
