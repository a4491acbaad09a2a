/*
 * Puts a push button or drop-down button inside the right end of an edit and keeps text area,
 * focus and enabled state in step with it. The edit owns a windowed holder, which owns the speed
 * button that paints itself from the edit's style, font and state. A left click passes from the
 * speed button to the holder, waits in the main thread's queue and then reaches the edit's virtual
 * ButtonClick; F4 calls that directly. Layout places the holder and resets the text rectangle; the
 * edit's SetBounds and SetFlat skip it while loading, and Loaded catches up.
 */
#include "ui/controls/KvxEdBtn.h"

#include <algorithm>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemServices.h"
#include "ui/controls/XPVisualStyles.h"

using namespace plat;

namespace ui {

// ---- The speed button -------------------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TKvxSpeedButton, TSpeedButton)
PLAT_PROPERTIES(TKvxSpeedButton) {
    props.Boolean("Etched", &TKvxSpeedButton::Etched, &TKvxSpeedButton::SetEtched, false);
    props.Boolean("Focused", &TKvxSpeedButton::Focused, &TKvxSpeedButton::SetFocused, false);
}

TKvxSpeedButton::TKvxSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {
    // Read once per button; Paint combines it with UseThemes, which it asks at each painting, so
    // switching themes at run time is noticed.
    FComCtl6 = CommonControlsMajorVersion() >= 6;
}

void TKvxSpeedButton::SetEtched(bool Value) {
    if (FEtched == Value)
        return;
    FEtched = Value;
    Invalidate();
}

void TKvxSpeedButton::SetFocused(bool Value) {
    if (FFocused == Value)
        return;
    FFocused = Value;
    Invalidate();
}

// The drop-down style is handled first, then the themed push button, the flat one and last the
// inherited painting. When a theme cannot be opened, control falls through to the unthemed look of
// the same style. Without an owning edit there is no style to follow and the inherited painting
// does it all.
void TKvxSpeedButton::Paint() {
    if (!Edit) {
        TSpeedButton::Paint();
        return;
    }
    TCanvas& c = *Canvas();
    bool disabled = Edit->ButtonDisabled();
    bool down = State() == bsDown || State() == bsExclusive;
    bool hot = Hot();
    const TThemeBinding& themes = AEBXPVS();
    bool themed = FComCtl6 && themes.UseThemes();
    // The order decides when several states hold: a disabled button never looks pressed, and a
    // pressed one under the mouse shows pressed, not hot.
    int stateId = disabled ? TS_DISABLED : down ? TS_PRESSED : hot ? TS_HOT : TS_NORMAL;
    TRect client = ClientRect();
    HWND owner = Parent() ? Parent()->Handle() : nullptr;

    if (Edit->ButtonStyle() == edbtn::bsDropDown) {
        if (themed) {
            if (HTHEME theme = themes.Api().OpenThemeData(owner, "combobox")) {
                // Leaves one pixel free at the left and overshoots the other three sides by one: a
                // client area of 17 by 20 gives (1, -1, 18, 21), so the outermost line there is
                // clipped away.
                TRect r(client.Left - 1 + 2, client.Top - 1, client.Right + 1, client.Bottom + 1);
                themes.Api().DrawThemeBackground(theme, c.Handle(), CP_DROPDOWNBUTTON, stateId, r, nullptr);
                themes.Api().CloseThemeData(theme);
                return;
            }
        }
        TSpeedButton::Paint();
        int W = Width(), H = Height();
        // For a button 17 wide and 20 high the arrow has its corners at (5, 9), (11, 9) and (8,
        // 12); while pressed, each moves one pixel right and down.
        if (!Glyph() || Glyph()->Empty()) {
            // Without a glyph of its own the button shows the drop-down arrow.
            TPoint tip[] = {{W / 2 - 3 + (down ? 1 : 0), H / 2 - 1 + (down ? 1 : 0)},
                            {W / 2 + 3 + (down ? 1 : 0), H / 2 - 1 + (down ? 1 : 0)},
                            {W / 2 + (down ? 1 : 0), H / 2 + 2 + (down ? 1 : 0)}};
            c.Pen()->SetColor(disabled ? clGray : clBlack);
            c.Brush()->SetColor(disabled ? clGray : clBlack);
            c.Polygon(tip);
        }
        // Two nested lines along the top and left edges, button-face colour outside and white
        // inside, go over what the inherited painting left there.
        c.Pen()->SetWidth(1);
        c.Pen()->SetColor(clBtnFace);
        c.MoveTo(W - 2, 0);
        c.LineTo(0, 0);
        c.LineTo(0, H - 1);
        c.Pen()->SetColor(clWhite);
        c.MoveTo(W - 3, 1);
        c.LineTo(1, 1);
        c.LineTo(1, H - 2);
        return;
    }
    // PaintGlyphAndText relies on this font. Assigning it at each painting also undoes the grey
    // that a disabled classic caption sets on the canvas.
    c.Font()->Assign(Edit->Font());
    if (themed) {
        if (HTHEME theme = themes.Api().OpenThemeData(owner, "button")) {
            // Themed buttons can have transparent corners, so the ground is filled before the
            // theme draws over it.
            c.FillRect(client);
            themes.Api().DrawThemeBackground(theme, c.Handle(), 1, stateId,
                                             TRect(0, 0, Width() + 1, Height() + 1), nullptr);
            themes.Api().CloseThemeData(theme);
            PaintGlyphAndText(c, down, disabled, false);
            return;
        }
    }
    if (Edit->Flat()) {
        c.FillRect(client);
        c.Brush()->SetColor(clBtnFace);
        c.FillRect(client);
        // One pixel larger than the button on the right and bottom, so the outermost edge line on
        // those sides is clipped.
        TRect r(0, 0, Width() + 1, Height() + 1);
        if (c.Handle())
            DrawEdge(*c.Handle(), r, static_cast<uint32_t>(FEtched ? EDGE_ETCHED : EDGE_RAISED),
                     static_cast<uint32_t>(BF_RECT) | (down ? static_cast<uint32_t>(BF_FLAT) : 0u));
        PaintGlyphAndText(c, down, disabled, true);
        return;
    }
    TSpeedButton::Paint();
}

// Classic pins the glyph three pixels in from the top left corner. Otherwise it is centred in the
// client area shrunk by two: a 12 by 11 glyph on an 18 by 20 button without a caption lands at x =
// 2 + (14 - 12) / 2 = 3 and y = 2 + (16 - 11) / 2 = 4. A glyph too large for that area stays at
// its top left corner.
void TKvxSpeedButton::PaintGlyphAndText(TCanvas& c, bool Down, bool Disabled, bool Classic) {
    TBitmap* glyph = Glyph();
    TRect client = ClientRect();
    std::string caption = Caption();
    bool hasGlyph = glyph && !glyph->Empty();
    int offset = Down ? 1 : 0;
    int glyphRight = 0;
    if (hasGlyph) {
        TRect r = client;
        int shrink = Classic ? 3 : 2;
        InflateRect(r, -shrink, -shrink);
        int x = r.Left, y = r.Top;
        if (!Classic) {
            if (!caption.empty())
                x += 2;
            else if (glyph->Width() < r.Width())
                x += (r.Width() - glyph->Width()) / 2;
            if (glyph->Height() < r.Height())
                y += (r.Height() - glyph->Height()) / 2;
        }
        glyph->SetTransparent(true);
        c.Draw(x + offset, y + offset, glyph);
        // The pressed offset is left out, so a caption beside a glyph keeps its place while the
        // glyph moves; a caption alone does move.
        glyphRight = x + glyph->Width();
    }
    if (caption.empty())
        return;
    // Text must not paint a box over the face already drawn; the solid style is put back at the
    // end for later fills.
    c.Brush()->SetStyle(bsClear);
    if (Disabled && Classic)
        c.Font()->SetColor(clGray);
    if (!hasGlyph) {
        TRect r(client.Left + 3 + offset, client.Top + 1 + offset, client.Right - 3 + offset,
                client.Bottom - 1 + offset);
        c.TextRect(r, caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        TRect r(glyphRight + 2, client.Top - 1, client.Right, client.Bottom - 1);
        c.TextRect(r, caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    c.Brush()->SetStyle(bsSolid);
}

// ---- The button holder --------------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TEditButton, TWinControl)
PLAT_PROPERTIES(TEditButton) {
    props.Object("Glyph", &TEditButton::Glyph, &TEditButton::SetGlyph);
    props.Integer("NumGlyphs", &TEditButton::NumGlyphs, &TEditButton::SetNumGlyphs, 1);
    props.String("ButtonCaption", &TEditButton::ButtonCaption, &TEditButton::SetButtonCaption);
    props.Component("FocusControl", &TEditButton::FocusControl, &TEditButton::SetFocusControl);
    props.Event("OnClick", &TEditButton::OnClick);
    // Matches the constructor, which turns TabStop off, so the stored default and the real initial
    // value agree.
    props.Default("TabStop", false);
}

TEditButton::TEditButton(TComponent* AOwner) : TWinControl(AOwner) {
    // The holder is not a container for other controls, and its caption must not follow its name.
    SetControlStyle((ControlStyle() & ~(csAcceptsControls | csSetCaption)) | csFramed | csOpaque);
    FButton = new TKvxSpeedButton(this);
    FButton->SetParent(this);
    FButton->SetVisible(true);
    FButton->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
        ButtonMouseUp(Button);
    };
    SetBounds(0, 0, 16, 25);
    SetTabStop(false);
}

void TEditButton::SetFocusControl(TWinControl* Value) {
    FFocusControl = Value;
    // Asks to be told when that control is freed, so that Notification can clear the pointer
    // before ReleaseClicked uses it.
    if (Value)
        Value->FreeNotification(this);
}

void TEditButton::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
    if (Operation == opRemove && AComponent == FButton)
        FButton = nullptr;
}

void TEditButton::SetButtonWidth(int Value) {
    // Stored before the resize, because SetBounds takes the width from this field and not from its
    // argument.
    FButtonWidth = Value;
    SetBounds(Left(), Top(), Value, Height());
}

void TEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Outside loading the button width wins over the caller's: with FButtonWidth 18, a request for
    // 40 still gives 18. The speed button is then stretched over the whole holder.
    if (!(ComponentState() & csLoading))
        AWidth = FButtonWidth;
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FButton && !(ComponentState() & csLoading))
        FButton->SetBounds(0, 0, FButtonWidth, AHeight);
}

void TEditButton::SetEnabled(bool Value) {
    TWinControl::SetEnabled(Value);
    if (FButton)
        FButton->SetEnabled(Value);
}

void TEditButton::ButtonMouseUp(TMouseButton Button) {
    if (Button != mbLeft)
        return;
    // The click may run a dialog in which the edit, and this button with it, is freed, while the
    // platform's handling of the release still goes on with both: the click runs once that is done.
    QueueInMainThread([self = TPersistentRef<TEditButton>(this)] {
        if (TEditButton* button = self)
            button->ReleaseClicked();
    });
}

// The handler runs first and may free the holder, hence the test before any member is read. Focus
// then goes to the focus control if that is a tab stop, can take focus and lacks it; failing this,
// the holder takes it, but only when its own TabStop was turned on.
void TEditButton::ReleaseClicked() {
    TPersistentRef<TEditButton> self(this);
    if (OnClick)
        OnClick(this);
    if (!self)
        return;
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
    else if (TabStop() && CanFocus() && !Focused())
        SetFocus();
}

// ---- The edit with button -----------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TKvxEditBtn, TKvxEdit)

namespace {
// Layouts create the edits by name.
struct TKvxEdBtnRegistrar {
    TKvxEdBtnRegistrar() { RegisterClass(TKvxEditBtn::StaticClass()); }
} kvxEdBtnRegistrar;
} // namespace
PLAT_PROPERTIES(TKvxEditBtn) {
    props.Enum("ButtonStyle", &TKvxEditBtn::ButtonStyle, &TKvxEditBtn::SetButtonStyle,
               edbtn::kButtonStyleNames, edbtn::bsButton);
    props.Integer("ButtonWidth", &TKvxEditBtn::ButtonWidth, &TKvxEditBtn::SetButtonWidth, 17);
    props.String("ButtonHint", &TKvxEditBtn::ButtonHint, &TKvxEditBtn::SetButtonHint);
    props.String("ButtonCaption", &TKvxEditBtn::ButtonCaption, &TKvxEditBtn::SetButtonCaption);
    props.Object("Glyph", &TKvxEditBtn::Glyph, &TKvxEditBtn::SetGlyph);
    props.Boolean("EditorEnabled", &TKvxEditBtn::EditorEnabled, &TKvxEditBtn::SetEditorEnabled, true);
    props.Boolean("Flat", &TKvxEditBtn::Flat, &TKvxEditBtn::SetFlat, false);
    props.Boolean("Etched", &TKvxEditBtn::Etched, &TKvxEditBtn::SetEtched, false);
    props.Boolean("ReadOnly", &TKvxEditBtn::ReadOnly, &TKvxEditBtn::SetReadOnly, false);
    props.Event("OnClickBtn", &TKvxEditBtn::OnClickBtn);
}

TKvxEditBtn::TKvxEditBtn(TComponent* AOwner) : TKvxEdit(AOwner) {
    FButton = new TEditButton(this);
    // This link makes the speed button paint by the edit's settings; with it null it would paint
    // as a plain one.
    FButton->Button()->Edit = this;
    FButton->SetParent(this);
    FButton->SetBounds(0, 0, 17, 17);
    FButton->SetVisible(true);
    FButton->SetFocusControl(this);
    // Calls the virtual method and not OnClickBtn, so a descendant's dialog opens from the click
    // as well as from F4.
    FButton->OnClick = [this](TObject*) { ButtonClick(); };
    SetTextProp("");
    SetControlStyle(ControlStyle() & ~csSetCaption);
    FEditorEnabled = true;
    FRightReserve = 18;
    FLeftReserve = 0;
}

TKvxEditBtn::~TKvxEditBtn() {
    // The owner frees the button; nothing may reach it through this edit meanwhile.
    FButton = nullptr;
}

uint32_t TKvxEditBtn::PackedVersion() const {
    // One byte per part, highest first: 1, 3, 2, 3 packs to 0x01030203.
    return (1u << 24) | (3u << 16) | (2u << 8) | 3u;
}

void TKvxEditBtn::ButtonClick() {
    // Only this base version fires the event; an override that does not call it, such as the
    // folder edit's, leaves OnClickBtn silent.
    if (OnClickBtn)
        OnClickBtn(this);
}

void TKvxEditBtn::Notification(TComponent* AComponent, TOperation Operation) {
    TKvxEdit::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FButton)
        FButton = nullptr;
}

void TKvxEditBtn::SetButtonStyle(edbtn::TButtonStyle Value) {
    if (FButtonStyle == Value)
        return;
    FButtonStyle = Value;
    // Both styles occupy the same space, and Paint reads the style each time, so repainting is
    // enough.
    if (FButton)
        FButton->Button()->Invalidate();
}

void TKvxEditBtn::SetButtonWidth(int Value) {
    if (!FButton)
        return;
    FButton->SetButtonWidth(Value);
    // The reserve is one pixel more than the button: width 18 reserves 19. Without a window the
    // layout waits for CreateWnd.
    FRightReserve = Value + 1;
    if (FButton->HandleAllocated())
        Layout();
}

void TKvxEditBtn::SetButtonHint(const std::string& Value) {
    if (FButtonHint == Value)
        return;
    FButtonHint = Value;
    if (FButton) {
        FButton->Button()->SetHint(Value);
        FButton->Button()->SetShowHint(!Value.empty());
    }
}

void TKvxEditBtn::SetButtonCaption(const std::string& Value) {
    if (FButton)
        FButton->SetButtonCaption(Value);
}

void TKvxEditBtn::SetGlyph(TBitmap* Value) {
    if (FButton)
        FButton->SetGlyph(Value);
}

void TKvxEditBtn::SetFlat(bool Value) {
    if (ComponentState() & csLoading) {
        TKvxEdit::SetFlat(Value);
        return;
    }
    if (FButton)
        FButton->Button()->SetFlat(Value);
    // The inherited setter must come before Layout, which reads Flat() to place the button.
    TKvxEdit::SetFlat(Value);
    Layout();
}

void TKvxEditBtn::SetEtched(bool Value) {
    FEtched = Value;
    if (FButton)
        FButton->Button()->SetEtched(Value);
}

void TKvxEditBtn::SetReadOnly(bool Value) {
    TKvxEdit::SetReadOnly(Value);
    // SetEnabled applies the same rule from its side, so the button is enabled only when the edit
    // is enabled and not read-only, whichever of the two changes last.
    if (FButton)
        FButton->SetEnabled(Enabled() && !Value);
}

void TKvxEditBtn::SetEnabled(bool Value) {
    TKvxEdit::SetEnabled(Value);
    if (FButton)
        FButton->SetEnabled(Value && !ReadOnly());
}

void TKvxEditBtn::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TKvxEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!(ComponentState() & csLoading))
        Layout();
}

void TKvxEditBtn::CreateWnd() {
    // The text rectangle is set by a window message, so UpdateEditRect does nothing until the
    // handle exists; this is the first point where it can work.
    TKvxEdit::CreateWnd();
    Layout();
}

void TKvxEditBtn::Loaded() {
    TKvxEdit::Loaded();
    Layout();
}

// Measures on a one-pixel bitmap, so no window is needed. The margin is a quarter of the smaller
// height: a font 24 high against a system font of 13 gives 24 + 13 / 4 = 27.
int TKvxEditBtn::MinHeight() const {
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas& c = *measure.Canvas();
    c.Font()->Assign(Font());
    int fontHeight = c.TextHeight("Wg");
    TFont systemFont;
    c.Font()->Assign(&systemFont);
    int systemHeight = c.TextHeight("Wg");
    return fontHeight + std::min(fontHeight, systemHeight) / 4;
}

void TKvxEditBtn::Layout() {
    if (!FButton)
        return;
    if (int least = MinHeight(); Height() < least) {
        SetHeight(least); // lays out again from the resize
        return;
    }
    // The button fills the right end of the client area; the text keeps clear of it.
    int bw = FButton->ButtonWidth();
    // The flat look keeps two pixels free above the button and one below: in a client height of 20
    // it covers 2 to 19. A client lower than 3 gives height 0, not a negative one.
    int top = Flat() ? 2 : 0;
    int height = ClientHeight() - (Flat() ? 3 : 0);
    FButton->SetBounds(ClientWidth() - bw, top, bw, std::max(0, height));
    UpdateEditRect(Flat());
    Invalidate();
}

void TKvxEditBtn::UpdateEditRect(bool AFlat) {
    if (!HandleAllocated())
        return;
    if (!FButton) {
        TKvxEdit::UpdateEditRect(AFlat);
        return;
    }
    TRect r;
    Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    bool border = BorderStyle() == bsSingle;
    // All four sides are replaced. With a client 150 wide and a button of 18 the text ends at 150
    // - 18 - 4 = 128. EM_SETRECTNP does not redraw, which is why Layout invalidates afterwards.
    r.Bottom = ClientHeight() + 1;
    r.Right = ClientWidth() - FButton->ButtonWidth() - 4;
    r.Left = border ? 1 : 2;
    r.Top = border ? 1 : 4;
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TKvxEditBtn::UpdateButtonLook() {
    if (!Flat() || !FButton)
        return;
    // At run time the look follows the mouse or the active control. In the designer neither
    // applies, so an enabled edit shows the focused look.
    bool focused =
        (ComponentState() & csDesigning) ? Enabled() : FHover || (Screen && Screen->ActiveControl() == this);
    FButton->Button()->SetFocused(focused);
}

void TKvxEditBtn::WndProc(TMessage& Message) {
    // In the designer the edit handles no keys of its own, so F4 opens no dialog there.
    if (ComponentState() & csDesigning) {
        TKvxEdit::WndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_CHAR:
        // Dropping the message keeps typed text out while the edit can still take focus and F4
        // still works.
        if (!FEditorEnabled)
            return;
        break;
    case WM_PASTE:
    case WM_CUT:
        if (!FEditorEnabled || ReadOnly())
            return;
        break;
    case WM_KEYDOWN: {
        // Key and modifiers are taken before the inherited handling, which can run handlers and
        // change the message.
        uint16_t key = static_cast<uint16_t>(Message.WParam);
        bool ctrl = GetKeyState(VK_CONTROL) < 0;
        bool alt = GetKeyState(VK_MENU) < 0;
        TKvxEdit::WndProc(Message);
        // ButtonClick may free the edit. The test after it looks at the local key first, which
        // cannot be VK_RETURN here, so no member is read any more.
        if (key == VK_F4 && !ctrl && !alt)
            ButtonClick();
        // Ctrl+Enter acts as the Up key; it is posted, so it arrives after this key press has been
        // handled.
        if (key == VK_RETURN && ctrl && HandleAllocated())
            PostMessage(WindowHandle(), WM_KEYDOWN, VK_UP, 0);
        return;
    }
    case WM_SETFOCUS:
        // Selects the value only while the left mouse button is up, so focus gained by a click
        // keeps the caret where the user clicked.
        if (AutoSelect() && GetKeyState(VK_LBUTTON) >= 0)
            SelectValue();
        TKvxEdit::WndProc(Message);
        UpdateButtonLook();
        if (FButton)
            UpdateEditRect(Flat());
        return;
    case WM_KILLFOCUS:
        TKvxEdit::WndProc(Message);
        UpdateButtonLook();
        return;
    case CM_MOUSEENTER:
        // The flag is set before UpdateButtonLook reads it; a disabled edit does not react to the
        // mouse.
        if (Enabled())
            FHover = true;
        TKvxEdit::WndProc(Message);
        UpdateButtonLook();
        return;
    case CM_MOUSELEAVE:
        if (Enabled())
            FHover = false;
        TKvxEdit::WndProc(Message);
        UpdateButtonLook();
        return;
    case WM_SIZE:
        // The inherited handling comes first, so Layout has the last word on the button's place
        // and the text rectangle.
        TKvxEdit::WndProc(Message);
        Layout();
        return;
    }
    TKvxEdit::WndProc(Message);
}

} // namespace ui

namespace ui {

void TKvxEditBtn::GetChildren(const plat::TGetChildProc& Proc, plat::TComponent* Root) {
    TKvxEdit::GetChildren(
        [&](plat::TComponent* Child) {
            // If the button were written, loading would create a second one beside the one the
            // constructor makes. Other children pass through unchanged.
            if (Child != FButton)
                Proc(Child);
        },
        Root);
}

} // namespace ui
