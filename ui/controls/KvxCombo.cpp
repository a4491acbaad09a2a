/*
 * Puts a flat or focus-coloured frame and its own drop-down button on a combo box, and keeps an
 * attached label in step with it. Property setters store a value and then lay the label out again
 * or ask for a redraw. Painting asks OwnFrame whether the platform draws the combo or this code
 * does; in the second case DrawFrame works on the whole window, border included. Mouse, focus and
 * enabling messages keep the hot and focused flags that the drawing reads, and swap the combo's
 * colour after saving the one to return to. Loaded settles colours and label once the streamed
 * values are in.
 */
#include "ui/controls/KvxCombo.h"

#include <algorithm>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/SystemServices.h"
#include "ui/controls/XPVisualStyles.h"

namespace ui {

using namespace plat;

PLAT_CLASS_INFO(TKvxCustomCombo, plat::TCustomComboBox)
PLAT_CLASS_INFO_CREATABLE(TKvxComboBox, TKvxCustomCombo)

namespace {
// Constructing the one static object below registers the class, so no start-up code has to call
// for it.
struct TKvxComboRegistrar {
    TKvxComboRegistrar() { RegisterClass(TKvxComboBox::StaticClass()); }
} kvxComboRegistrar;

// The frame of a disabled combo on a themed system that asked for no platform border.
constexpr TColor kDisabledFrame = 0xB99D7F;
} // namespace

PLAT_PROPERTIES(TKvxCustomCombo) {
    using C = TKvxCustomCombo;
    // The text is computed from PackedVersion, so it is shown but not written to the stream.
    props.String("Version", &C::Version, &C::SetVersion).Stored(false);
    props.Color("Color", &C::ColorProp, &C::SetColorProp);
    props.Boolean("Flat", &C::Flat, &C::SetFlat, false);
    props.Color("FlatLineColor", &C::FlatLineColor, &C::SetFlatLineColor, clBlack);
    props.Boolean("FlatParentColor", &C::FlatParentColor, &C::SetFlatParentColor, true);
    props.Boolean("Etched", &C::Etched, &C::SetEtched, false);
    props.Integer("ButtonWidth", &C::ButtonWidth, &C::SetButtonWidth, 19);
    props.Integer("DropWidth", &C::DropWidth, &C::SetDropWidth, 0);
    props.Boolean("DisabledBorder", &C::DisabledBorder, &C::SetDisabledBorder, true);
    props.Boolean("FocusBorder", &C::FocusBorder, &C::SetFocusBorder, false);
    props.Color("FocusBorderColor", &C::FocusBorderColor, &C::SetFocusBorderColor, clNone);
    props.Color("FocusColor", &C::FocusColor, &C::SetFocusColor, clNone);
    props.Boolean("AutoFocus", &C::AutoFocus, &C::SetAutoFocus, false);
    props.String("LabelCaption", &C::LabelCaption, &C::SetLabelCaption);
    props.Enum("LabelPosition", &C::LabelPosition, &C::SetLabelPosition, kLabelPositionNames, lpLeftTop);
    props.Integer("LabelMargin", &C::LabelMargin, &C::SetLabelMargin, 4);
    props.Boolean("LabelTransparent", &C::LabelTransparent, &C::SetLabelTransparent, false);
    props.Object("LabelFont", &C::LabelFont, &C::SetLabelFont);
    props.Boolean("LabelAlwaysEnabled", &C::LabelAlwaysEnabled, &C::SetLabelAlwaysEnabled, false);
    props.Event("OnDropUp", &C::OnDropUp);
    // DropWidth carries the dropped width.
    props.Hide("DropDownWidth");
}

PLAT_PROPERTIES(TKvxComboBox) {}

TKvxCustomCombo::TKvxCustomCombo(TComponent* AOwner)
    : TCustomComboBox(AOwner), FStyledPlatform(IsWinXPOrLater()),
      FThemesCapable(CommonControlsMajorVersion() >= 6), FLabelFont(std::make_unique<TFont>()) {
    // A scroll bar 17 pixels wide gives 17 + 2 = 19, the default declared for ButtonWidth.
    FButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 2;
    FLabelFont->OnChange = [this](TObject*) { LayoutLabel(); };
}

TKvxCustomCombo::~TKvxCustomCombo() {
    // The handler captures this, so it is unhooked before the members go; a late font change must
    // not reach LayoutLabel on a half-destroyed combo.
    FLabelFont->OnChange = nullptr;
}

uint32_t TKvxCustomCombo::PackedVersion() const {
    return 0x01020501;
}

std::string TKvxCustomCombo::Version() const {
    // One byte per part, highest first: 0x01020501 reads as 1.2.5.1.
    uint32_t v = PackedVersion();
    return IntToStr(v >> 24) + "." + IntToStr((v >> 16) & 0xFF) + "." + IntToStr((v >> 8) & 0xFF) + "." +
           IntToStr(v & 0xFF);
}

bool TKvxCustomCombo::Loading() const {
    return (ComponentState() & csLoading) != 0;
}

bool TKvxCustomCombo::Themed() const {
    // The library version is sampled once in the constructor, while the use of themes is asked on
    // each call, so a theme switched at run time is noticed.
    return FThemesCapable && ACXPVS().UseThemes();
}

bool TKvxCustomCombo::HoldsFocus() const {
    TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
    // The edit part is a control of its own, so focus inside it counts as the combo's focus.
    return active && (active == this || active == EditPart());
}

bool TKvxCustomCombo::Active() const {
    // In the designer neither hover nor focus means anything, so an enabled combo is shown in its
    // active look.
    if (ComponentState() & csDesigning)
        return Enabled();
    return FHot || HoldsFocus();
}

int TKvxCustomCombo::BorderOffset() const {
    // Half of what the client area lacks in width, taking both side borders as equal: a window of
    // 145 with a client of 141 gives 2. It converts between client and window x positions.
    return std::max(0, (Width() - ClientWidth()) / 2);
}

// True for a flat combo, a focused one with a focus border colour, or a disabled one on a themed
// system with DisabledBorder off. Paint, DrawFrame and WM_NCPAINT share this test so that they
// agree on who draws the frame.
bool TKvxCustomCombo::OwnFrame() const {
    return FFlat || (FFocusBorderColor != clNone && FFocused) || (!Enabled() && Themed() && !FDisabledBorder);
}

int TKvxCustomCombo::ButtonStripWidth() const {
    // The button is laid out on the whole window; the platform's border takes its share of it.
    return std::max(0, FButtonWidth - BorderOffset());
}

// ---- Properties -------------------------------------------------------------------------------------------

void TKvxCustomCombo::SetColorProp(TColor Value) {
    // The streamed colour is remembered as the design colour, which SetFlat and Loaded go back to.
    // A later assignment changes just the colour shown.
    if (Loading())
        FDesignColor = Value;
    SetColor(Value);
}

void TKvxCustomCombo::SetFlat(bool Value) {
    // Without this return, assigning the same value again would reset a colour set in the
    // meantime.
    if (Value == FFlat)
        return;
    FFlat = Value;
    // The parent's colour is taken when the combo turns flat, follows the parent and has one;
    // otherwise the design colour comes back.
    if (FFlatParentColor && FFlat && Parent())
        SetColor(Parent()->Brush()->Color());
    else
        SetColor(FDesignColor);
    Redraw();
}

void TKvxCustomCombo::SetFlatLineColor(TColor Value) {
    FFlatLineColor = Value;
    Redraw();
}

void TKvxCustomCombo::SetFlatParentColor(bool Value) {
    FFlatParentColor = Value;
    Redraw();
}

void TKvxCustomCombo::SetEtched(bool Value) {
    FEtched = Value;
    Redraw();
}

void TKvxCustomCombo::SetButtonWidth(int Value) {
    // A width outside 14 to 32 is ignored, not clamped: assigning 40 keeps the previous width.
    if (Value < 14 || Value > 32)
        return;
    FButtonWidth = Value;
    SetBounds(Left(), Top(), Width(), Height()); // the text part makes room
    Redraw();
}

void TKvxCustomCombo::SetDropWidth(int Value) {
    FDropWidth = std::max(0, Value);
    // 0 gives the list back its own width.
    SetDropDownWidth(FDropWidth);
}

void TKvxCustomCombo::SetDisabledBorder(bool Value) {
    FDisabledBorder = Value;
    Redraw();
}

void TKvxCustomCombo::SetFocusBorder(bool Value) {
    FFocusBorder = Value;
    Redraw();
}

void TKvxCustomCombo::SetFocusBorderColor(TColor Value) {
    FFocusBorderColor = Value;
    Redraw();
}

// ---- Label ------------------------------------------------------------------------------------------------

void TKvxCustomCombo::LayoutLabel() {
    TLabel* label = FLabel.Label();
    // Setters and font changes may call this before a caption has been given, when there is no
    // label to place.
    if (!label)
        return;
    // LabelFont counts while the combo has a font of its own. With ParentFont on, the label's font
    // is left alone here and CM_PARENTFONTCHANGED copies the combo's font to it.
    if (!ParentFont())
        label->Font()->Assign(FLabelFont.get());
    FLabel.Place(FLabelPosition, FLabelMargin, FLabelTransparent);
    label->SetVisible(Visible());
}

void TKvxCustomCombo::SetLabelCaption(const std::string& Value) {
    // Read before SetCaption, since afterwards a new label can't be told from an old one.
    // ParentFont is handed over just once, when the label is made.
    bool created = !FLabel.Label();
    FLabel.SetCaption(Value, ParentFont() ? Font() : FLabelFont.get());
    if (created)
        FLabel.Label()->SetParentFont(ParentFont());
    LayoutLabel();
}

void TKvxCustomCombo::SetLabelPosition(TLabelPosition Value) {
    FLabelPosition = Value;
    LayoutLabel();
}

void TKvxCustomCombo::SetLabelMargin(int Value) {
    FLabelMargin = Value;
    LayoutLabel();
}

void TKvxCustomCombo::SetLabelTransparent(bool Value) {
    FLabelTransparent = Value;
    LayoutLabel();
}

void TKvxCustomCombo::SetLabelAlwaysEnabled(bool Value) {
    FLabelAlwaysEnabled = Value;
    LayoutLabel();
}

void TKvxCustomCombo::SetEnabled(bool Value) {
    // Taken before the inherited call, after which the old value is lost.
    bool old = Enabled();
    TCustomComboBox::SetEnabled(Value);
    // While loading, the label is left to Loaded; in the designer it keeps its look.
    if (Loading() || (ComponentState() & csDesigning) || old == Value)
        return;
    if (FLabel.Label() && !FLabelAlwaysEnabled) {
        FLabel.Label()->SetEnabled(Value);
        LayoutLabel();
    }
}

void TKvxCustomCombo::SetParent(TWinControl* AParent) {
    TCustomComboBox::SetParent(AParent);
    // The label is a sibling inside the same parent, not a child of the combo, so it has to be
    // moved along.
    if (FLabel.Label()) {
        FLabel.Label()->SetParent(AParent);
        LayoutLabel();
    }
}

void TKvxCustomCombo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomComboBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The label follows the new bounds, except during destruction, when it may already be gone.
    if (!(ComponentState() & csDestroying))
        LayoutLabel();
}

void TKvxCustomCombo::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomComboBox::Notification(AComponent, Operation);
    FLabel.Notification(AComponent, Operation);
}

// ---- Painting ---------------------------------------------------------------------------------------------

void TKvxCustomCombo::DrawButton(TDeviceContext& DC) {
    const int w = Width(), h = Height();
    // Window coordinates, not client ones. With a width of 145, a height of 21 and a button of 19
    // this is 126,0 to 145,21, and 127,1 to 144,20 after shrinking.
    TRect r(w - FButtonWidth, 0, w, h);
    InflateRect(r, -1, -1);
    if (Themed()) {
        const TThemeBinding& themes = ACXPVS();
        // When no theme data can be opened, control falls through to the classic button at the
        // end.
        if (HTHEME theme = themes.Api().OpenThemeData(Handle(), "combobox")) {
            const bool held = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0;
            // The first match wins. Pressed needs a mouse button down and the list open; hot needs
            // no mouse button down and the list closed. An open list with the mouse released
            // therefore shows the normal state.
            int state = !Enabled()                              ? TS_DISABLED
                        : held && DroppedDown()                 ? TS_PRESSED
                        : !held && FButtonHot && !DroppedDown() ? TS_HOT
                                                                : TS_NORMAL;
            themes.Api().DrawThemeBackground(theme, &DC, CP_DROPDOWNBUTTON, state, r, nullptr);
            themes.Api().CloseThemeData(theme);
            return;
        }
    }
    DrawFrameControl(DC, r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
}

void TKvxCustomCombo::DrawFrameInto(TDeviceContext& DC) {
    // An enabled combo that is neither flat nor given a focus border colour keeps the platform's
    // frame.
    if (Enabled() && !FFlat && FFocusBorderColor == clNone)
        return;
    const int w = Width(), h = Height();
    TRect r(0, 0, w, h);
    if (!Enabled() && Themed() && !FDisabledBorder) {
        DC.FrameRect(r, CreateSolidBrush(kDisabledFrame));
    } else if (FFocusBorderColor != clNone) {
        // Without focus this branch draws no frame, and the flat frame below is skipped as well.
        if (FFocused)
            DC.FrameRect(r, CreateSolidBrush(ColorToRGB(FFocusBorderColor)));
    } else {
        // Stricter than Active(): it also needs FocusBorder and doesn't hold in the designer.
        const bool active = !(ComponentState() & csDesigning) && (FHot || HoldsFocus()) && FFocusBorder;
        TColor outer = active ? ColorToRGB(clBtnFace)
                              : ColorToRGB(Parent() ? Parent()->Brush()->Color() : TColor(clBtnFace));
        TColor inner = ColorToRGB(Color());
        if (active) {
            // BF_ADJUST shrinks r by the one-pixel edge just drawn, as InflateRect does in the
            // other branch. Either way the next two frames land on the second and third pixel
            // rings.
            DrawEdge(DC, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        } else {
            DC.FrameRect(r, CreateSolidBrush(outer));
            InflateRect(r, -1, -1);
        }
        DC.FrameRect(r, CreateSolidBrush(outer));
        InflateRect(r, -1, -1);
        DC.FrameRect(r, CreateSolidBrush(inner));
        if (FFlat && FFlatLineColor != clNone) {
            // Drawn after the frames because it shares the bottom row with the outer one. At a
            // width of 145 it runs from 0 to 125, stopping before the button.
            DC.FillRect(TRect(0, h - 1, w - 20, h), CreateSolidBrush(ColorToRGB(FFlatLineColor)));
        }
    }
    // A simple combo has no button, and a themed button needs no rim around it.
    if (Style() == csSimple || (FStyledPlatform && Themed()))
        return;
    // The clip excluded below must not outlive this function, so the guard restores the DC on
    // leaving.
    int saved = DC.SaveDC();
    ScopeGuard restore([&] { DC.RestoreDC(saved); });
    // Only the button's rim changes: the arrow inside stays as drawn.
    DC.ExcludeClipRect(w - FButtonWidth + 4, 4, w - 4, h - 4);
    // With a width of 145, a height of 21 and a button of 19 the rim runs from 126,2 to 143,19
    // after shrinking, around an excluded inside of 130,4 to 141,17.
    TRect b(w - FButtonWidth - 2, 0, w, h);
    InflateRect(b, -2, -2);
    if (Active()) {
        DrawEdge(DC, b, FEtched ? EDGE_ETCHED : EDGE_RAISED,
                 BF_RECT | (DroppedDown() ? uint32_t(BF_FLAT) : 0u));
    } else {
        // An inactive combo has its rim painted over in the button face colour, so the edge
        // appears on hover or focus.
        TRect f(b.Left, b.Top + 1, b.Right - 1, b.Bottom - 1);
        DC.FillRect(f, CreateSolidBrush(ColorToRGB(clBtnFace)));
    }
}

void TKvxCustomCombo::DrawFrame() {
    // Asking for Handle() could create the window, so a combo without one is left alone.
    if (!HandleAllocated() || !Showing())
        return;
    HWND wnd = Handle();
    // The window DC has its origin at the window's corner and reaches the border, which a client
    // DC would clip off.
    HDC dc = GetWindowDC(wnd);
    if (!dc)
        return;
    ScopeGuard release([&] { ReleaseDC(wnd, dc); });
    // The button goes first, as DrawFrameInto then draws the rim over its edges.
    if (OwnFrame() && Style() != csSimple)
        DrawButton(*dc);
    DrawFrameInto(*dc);
}

void TKvxCustomCombo::Paint() {
    if (!OwnFrame()) {
        TCustomComboBox::Paint();
        return;
    }
    TCanvas& c = *Canvas();
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(Color());
    c.FillRect(ClientRect());
    if (Style() != csSimple) {
        // The platform's own button is left out; ours is drawn over the window below.
        const int off = BorderOffset();
        // Client coordinates: a client of 141, a button of 19 and an offset of 2 exclude x from
        // 120 to 143. The background is filled before this, so the strip has its colour too.
        c.Handle()->ExcludeClipRect(ClientWidth() - (FButtonWidth - off) - 4, 0, ClientWidth() + 2,
                                    ClientHeight());
    }
    PaintText(c, TextRect());
    // Uses a DC of its own, so the clip set on the canvas doesn't hold it back.
    DrawFrame();
}

void TKvxCustomCombo::Redraw() {
    // The frame lies partly outside the client area, so it is drawn again with the client.
    if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void TKvxCustomCombo::InvalidateButton() {
    if (!HandleAllocated())
        return;
    TRect r = ButtonRect();
    // Marks the button without erasing it first. It is called as the list opens and closes,
    // because the button's state depends on DroppedDown.
    InvalidateRect(Handle(), &r, false);
}

// ---- Mouse, focus and list --------------------------------------------------------------------------------

void TKvxCustomCombo::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomComboBox::MouseMove(Shift, X, Y);
    // The mouse comes in client coordinates and the button is laid out on the window. At a width
    // of 145 and a button of 19, x from 127 to 144 is over it; a redraw follows just when that
    // changes.
    const int x = X + BorderOffset();
    const bool over = x > Width() - FButtonWidth && x < Width();
    if (over != FButtonHot) {
        FButtonHot = over;
        Redraw();
    }
}

void TKvxCustomCombo::DoEnter() {
    if (!(ComponentState() & csDesigning)) {
        FFocused = true;
        if (FFocusColor != clNone) {
            // What the combo shows now is what it returns to, also when its colour was set in code.
            FNormalColor = Color();
            SetColor(FFocusColor);
        }
    }
    TCustomComboBox::DoEnter();
    Redraw();
}

void TKvxCustomCombo::DoExit() {
    FFocused = false;
    // With no normal colour stored there is nothing to return to, and the colour stays.
    if (FFocusColor != clNone && FNormalColor != clNone)
        SetColor(FNormalColor);
    TCustomComboBox::DoExit();
    Redraw();
}

void TKvxCustomCombo::DropDown() {
    InvalidateButton();
    TCustomComboBox::DropDown();
}

void TKvxCustomCombo::CloseUp() {
    InvalidateButton();
    // The inherited part runs before OnDropUp, so a handler is called after the base class has
    // done its closing work.
    TCustomComboBox::CloseUp();
    if (OnDropUp)
        OnDropUp(this);
}

void TKvxCustomCombo::ColorChanged() {
    // The edit part shows the combo's colour.
    if (EditPart())
        EditPart()->SetColor(Color());
}

void TKvxCustomCombo::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        TCustomComboBox::Dispatch(Message);
        if (!FHot && Enabled()) {
            FHot = true;
            // The focus test keeps a combo being typed in from taking the focus away from its own
            // edit part.
            if (FAutoFocus && CanFocus() && !HoldsFocus())
                SetFocus();
            Redraw();
        }
        return;
    case CM_MOUSELEAVE:
        TCustomComboBox::Dispatch(Message);
        if (FHot && Enabled()) {
            FHot = false;
            FButtonHot = false;
            Redraw();
        }
        return;
    case CM_COLORCHANGED:
        TCustomComboBox::Dispatch(Message);
        ColorChanged();
        return;
    case CM_ENABLEDCHANGED:
        // A flat combo blends into its parent while disabled. Loading is left out because the
        // colour to return to is not settled until Loaded.
        if (FFlat && !Loading()) {
            if (!Enabled()) {
                FSavedColor = Color();
                FSavedParentColor = ParentColor();
                if (Parent())
                    SetColor(Parent()->Brush()->Color());
            } else {
                // The parent-colour flag goes back last, so that setting the colour can't override
                // it.
                SetColor(FSavedColor);
                SetParentColor(FSavedParentColor);
            }
        }
        TCustomComboBox::Dispatch(Message);
        return;
    case CM_VISIBLECHANGED:
        TCustomComboBox::Dispatch(Message);
        if (FLabel.Label())
            FLabel.Label()->SetVisible(Visible());
        return;
    case CM_PARENTFONTCHANGED:
        TCustomComboBox::Dispatch(Message);
        if (ParentFont() && FLabel.Label())
            FLabel.Label()->Font()->Assign(Font());
        return;
    case WM_NCPAINT:
        // The platform paints its border first; ours then covers it.
        TCustomComboBox::Dispatch(Message);
        if (OwnFrame())
            DrawFrame();
        return;
    }
    TCustomComboBox::Dispatch(Message);
}

void TKvxCustomCombo::Loaded() {
    TCustomComboBox::Loaded();
    LayoutLabel();
    if (FDropWidth > 0)
        SetDropDownWidth(FDropWidth);
    // Gives a combo that was streamed in disabled a colour to return to when it is first enabled.
    FSavedColor = FDesignColor;
    if (!FFlatParentColor || FFlat)
        SetColor(FDesignColor);
    // Does for the label what SetEnabled skipped while loading.
    if (!FLabelAlwaysEnabled && FLabel.Label())
        FLabel.Label()->SetEnabled(Enabled());
    // Comes last, so it records the colour the steps above settled on.
    FNormalColor = Color();
}

} // namespace ui
