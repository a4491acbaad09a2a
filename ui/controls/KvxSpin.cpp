/*
 * Provides an edit field with two arrow buttons that step its content as a whole number, float,
 * date, time or hexadecimal value. The text on screen is the value: getters parse it and setters
 * write it anew, while FDateValue and FTimeValue keep the part the text cannot show. A press on an
 * arrow goes from TKvxTimerSpeedButton through the click handlers of TKvxSpinButton to Step in
 * TKvxSpinEdit, which changes the value and puts the caret back. While a form is loading, range
 * checks and several setters hold back, and Loaded then writes the text and applies limits and
 * layout. The button position and the text rectangle depend on size, border and font, so changes
 * to these end in LayoutButton or ApplyFormatRect.
 */
#include "ui/controls/KvxSpin.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/ParentBackground.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/SystemServices.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/XPVisualStyles.h"

namespace ui {

using namespace plat;

namespace {

// Posted to itself so that the Enter character still reaches the edit before the focus moves on.
constexpr UINT kSelectNextMessage = WM_USER + 0x0B01;

constexpr TColor kGlyphGround = 0x00008080; // olive: red 128, green 128, blue 0

// Constructing the one object below registers both classes as a side effect, during static
// initialisation, so no other code has to call a registration function.
struct TKvxSpinRegistrar {
    TKvxSpinRegistrar() { RegisterClasses({&TKvxSpinEdit::StaticClass(), &TKvxSpinButton::StaticClass()}); }
} kvxSpinRegistrar;

// Steps are added in 64 bits and narrowed here, so INT_MAX plus 1 stays INT_MAX instead of
// overflowing a signed int.
int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The 1-based position of the first Sep at or after the 1-based position From; 0 when none.
int FindSep(const std::u32string& s, char Sep, int From) {
    // Positions count from 1 so that 0 is free to mean "not found". Callers search for the next
    // separator by passing the last position plus 1, which after a miss is 1 and simply starts
    // over.
    for (int i = std::max(From, 1); i <= static_cast<int>(s.size()); ++i)
        if (s[i - 1] == static_cast<char32_t>(static_cast<unsigned char>(Sep)))
            return i;
    return 0;
}

// Which of the up to three separator-delimited parts the caret is in: a caret right before a separator
// belongs to the part on its left.
int PartAtCaret(const std::u32string& s, char Sep, int Caret) {
    // The caret is the number of characters before it, the separators are 1-based positions. In
    // "10:05:30" they are 3 and 6, so carets 0 to 2 give part 1, carets 3 to 5 part 2 and carets
    // from 6 on part 3. With no separator the answer is 3, and with a single one everything behind
    // it is 3 as well; StepTime has to allow for that.
    int p1 = FindSep(s, Sep, 1);
    int p2 = p1 ? FindSep(s, Sep, p1 + 1) : 0;
    if (Caret < p1)
        return 1;
    if (p2 && Caret < p2)
        return 2;
    return 3;
}

bool IsHexDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The character must have passed IsHexDigit. Whatever is neither a decimal digit nor a lower-case
// letter is taken for an upper-case one, so other input gives a meaningless number.
int HexDigitValue(char32_t c) {
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return static_cast<int>(c - 'A' + 10);
}

// A frame around a whole window, non-client area included.
void FrameWindow(TWinControl* Control, TColor Color) {
    if (!Control->HandleAllocated())
        return;
    HWND wnd = Control->Handle();
    // The window DC has its origin at the outer corner of the window, not of the client area,
    // which is why the frame below starts at 0, 0 and uses the full width and height.
    HDC dc = GetWindowDC(wnd);
    if (!dc)
        return;
    ScopeGuard release([&] { ReleaseDC(wnd, dc); });
    dc->FrameRect(TRect(0, 0, Control->Width(), Control->Height()), CreateSolidBrush(ColorToRGB(Color)));
}

} // namespace

// Draws into the bitmap it is given, replacing its size and content, so the same call serves for a
// new button and for resetting a glyph to the built-in arrow.
void LoadSpinGlyph(TBitmap& Bitmap, bool Up) {
    Bitmap.SetSize(9, 6);
    TCanvas& c = *Bitmap.Canvas();
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(kGlyphGround);
    c.FillRect(TRect(0, 0, 9, 6));
    // Rows 1..4 hold the triangle, 1, 3, 5 and 7 pixels wide, centred on column 4.
    for (int row = 0; row < 4; ++row) {
        // Row 0 is the tip. For an up arrow it lies at y 1 and the widest row, x 1 to 7, at y 4;
        // for a down arrow the order is reversed. The outermost pixels keep the ground colour in
        // both cases.
        int y = Up ? 1 + row : 4 - row;
        for (int x = 4 - row; x <= 4 + row; ++x)
            c.Handle()->SetPixel(x, y, clBlack);
    }
    Bitmap.SetTransparent(true);
}

// ---- TKvxTimerSpeedButton ---------------------------------------------------------------------------------

PLAT_CLASS_INFO(TKvxTimerSpeedButton, plat::TSpeedButton)

TKvxTimerSpeedButton::TKvxTimerSpeedButton(TComponent* AOwner)
    : TSpeedButton(AOwner), FStyledPlatform(IsWinXPOrLater()) {}

void TKvxTimerSpeedButton::SetArrow(TSpinArrow Value) {
    FArrow = Value;
    Invalidate();
}

void TKvxTimerSpeedButton::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

void TKvxTimerSpeedButton::InvalidateParent() {
    if (Parent())
        Parent()->Invalidate();
}

// The base class goes first so that the pressed state is set before any tick asks for it. The
// timer is made on the first press that may repeat, belongs to the button and is used again for
// later presses.
void TKvxTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (FRepeatAllowed) {
        if (!FRepeatTimer) {
            FRepeatTimer = new TTimer(this);
            FRepeatTimer->SetEnabled(false);
            FRepeatTimer->OnTimer = [this](TObject*) { TimerExpired(); };
        }
        // Each press starts again with the long delay, because TimerExpired has left the interval
        // at 100 ms. Holding the button thus gives a pause of 400 ms and then about ten clicks a
        // second.
        FRepeatTimer->SetInterval(400);
        FRepeatTimer->SetEnabled(true);
    }
    InvalidateParent();
}

// A tick clicks only while the button is down and has the mouse. Otherwise the timer runs on
// without effect, so the repeat resumes as soon as both conditions hold again; MouseUp is what
// ends it.
void TKvxTimerSpeedButton::TimerExpired() {
    FRepeatTimer->SetInterval(100);
    if (State() == bsDown && MouseCapture()) {
        // A failing click must not keep firing every 100 ms behind the error report.
        ScopeGuard stop([this] { FRepeatTimer->SetEnabled(false); });
        Click();
        // Reached only when Click returned normally. Without this the guard would stop the repeat
        // after the first tick.
        stop.Dismiss();
    }
}

// The timer is null until a press has been allowed to repeat, hence the test before it is stopped.
void TKvxTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    InvalidateParent();
}

// The hot flag matters to the themed drawing in Paint. Both messages still go on to the base class
// afterwards.
void TKvxTimerSpeedButton::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        FHot = true;
        Invalidate();
        break;
    case CM_MOUSELEAVE:
        FHot = false;
        Invalidate();
        break;
    }
    TSpeedButton::Dispatch(Message);
}

// Takes one of three routes: the themed spin part, the system scroll button for left and right
// arrows, or the button's own frame and glyph for up and down. The glyph, the flat look and the
// transparent setting have no influence on the themed route.
void TKvxTimerSpeedButton::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    TButtonState state = State();
    const TThemeBinding& themes = ASXPVS();
    // The theme is opened for the window of the owner, so a button whose owner is no window
    // control is drawn in the classic way.
    auto* owner = dynamic_cast<TWinControl*>(Owner());
    if (FStyledPlatform && owner && themes.UseThemes()) {
        HTHEME theme = themes.Api().OpenThemeData(owner->Handle(), "spin");
        // Without theme data for this class the code falls through to the classic drawing below.
        if (theme) {
            // Indexed by TSpinArrow, so the entries must stand in the order of that enum. The
            // assertion checks the number of entries but not their order. The horizontal pair
            // matches SetDirection, where the right arrow is the one that counts up.
            static constexpr int kParts[] = {SPNP_UP, SPNP_DOWN, SPNP_DOWNHORZ, SPNP_UPHORZ};
            static_assert(std::size(kParts) == saRight + 1);
            // The order of the tests sets the priority: disabled wins over pressed, and pressed
            // over hot.
            int stateId = !Enabled() ? TS_DISABLED : state == bsDown ? TS_PRESSED : FHot ? TS_HOT : TS_NORMAL;
            themes.Api().DrawThemeBackground(theme, c.Handle(), kParts[FArrow], stateId, r, nullptr);
            themes.Api().CloseThemeData(theme);
            return;
        }
    }
    if (FArrow == saLeft || FArrow == saRight) {
        uint32_t flags = FArrow == saLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
        if (!Enabled())
            flags |= DFCS_INACTIVE;
        if (state == bsDown)
            flags |= DFCS_PUSHED;
        if (Flat())
            flags |= DFCS_FLAT;
        DrawFrameControl(*c.Handle(), r, DFC_SCROLL, flags);
        return;
    }
    if (!FTransparent) {
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(Color());
        c.FillRect(r);
    }
    PaintFrame(c, r, state);
    PaintGlyphAndCaption(c, r, state);
}

// ---- TKvxSpinButton ---------------------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TKvxSpinButton, plat::TWinControl)

PLAT_PROPERTIES(TKvxSpinButton) {
    props.Enum("Direction", &TKvxSpinButton::Direction, &TKvxSpinButton::SetDirection, kSpinDirectionNames,
               spVertical);
    props.Object("UpGlyph", &TKvxSpinButton::UpGlyph, &TKvxSpinButton::SetUpGlyph);
    props.Object("DownGlyph", &TKvxSpinButton::DownGlyph, &TKvxSpinButton::SetDownGlyph);
    props.Integer("UpNumGlyphs", &TKvxSpinButton::UpNumGlyphs, &TKvxSpinButton::SetUpNumGlyphs, 1);
    props.Integer("DownNumGlyphs", &TKvxSpinButton::DownNumGlyphs, &TKvxSpinButton::SetDownNumGlyphs, 1);
    props.Component("FocusControl", &TKvxSpinButton::FocusControl, &TKvxSpinButton::SetFocusControl);
    props.Event("OnUpClick", &TKvxSpinButton::OnUpClick);
    props.Event("OnDownClick", &TKvxSpinButton::OnDownClick);
    props.Default("TabStop", false);
}

// Both buttons must exist before SetBounds, because AdjustButtonSize does nothing while either
// pointer is null and the arrows would be left without a size.
TKvxSpinButton::TKvxSpinButton(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = (FControlStyle & ~(csAcceptsControls | csSetCaption)) | csOpaque;
    FUpButton = CreateButton();
    FDownButton = CreateButton();
    LoadSpinGlyph(*FUpButton->Glyph(), true);
    LoadSpinGlyph(*FDownButton->Glyph(), false);
    FUpButton->SetNumGlyphs(1);
    FDownButton->SetNumGlyphs(1);
    FUpButton->SetArrow(saUp);
    FDownButton->SetArrow(saDown);
    SetBounds(0, 0, 15, 25);
    FFocusedButton = FUpButton;
}

TKvxSpinButton::~TKvxSpinButton() = default;

// The buttons are owned by this control, so the captured this stays valid for their handlers.
// Repeating is on, which turns a held arrow into a series of clicks.
TKvxTimerSpeedButton* TKvxSpinButton::CreateButton() {
    auto* b = new TKvxTimerSpeedButton(this);
    b->SetParent(this);
    b->SetVisible(true);
    b->SetEnabled(true);
    b->SetRepeatAllowed(true);
    b->OnClick = [this](TObject* s) { BtnClick(s); };
    b->OnMouseDown = [this](TObject* s, TMouseButton button, TShiftState, int, int) {
        BtnMouseDown(s, button);
    };
    return b;
}

// Any sender other than the up button counts as the down button. The handlers receive this control
// as sender, not the inner button.
void TKvxSpinButton::BtnClick(TObject* Sender) {
    if (Sender == FUpButton) {
        if (OnUpClick)
            OnUpClick(this);
    } else if (OnDownClick) {
        OnDownClick(this);
    }
}

// The remembered button is the one the Space key presses in KeyDown, so it follows the mouse only
// when this control can take the focus at all.
void TKvxSpinButton::SetFocusBtn(TKvxTimerSpeedButton* Btn) {
    if (TabStop() && CanFocus())
        FFocusedButton = Btn;
}

// The cast relies on CreateButton being the one place where this handler is attached. Focus goes
// first to FFocusControl, which for a TKvxSpinEdit is the edit itself, so that pressing an arrow
// puts the user into the field.
void TKvxSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button) {
    if (Button != mbLeft)
        return;
    SetFocusBtn(static_cast<TKvxTimerSpeedButton*>(Sender));
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
    else if (TabStop() && !Focused() && CanFocus())
        SetFocus();
}

// Keys go through Click of the inner buttons and so raise the same events as the mouse. Up and
// Down also move the remembered button, which a following Space then repeats.
void TKvxSpinButton::KeyDown(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_UP:
        FFocusedButton = FUpButton;
        FUpButton->Click();
        break;
    case VK_DOWN:
        FFocusedButton = FDownButton;
        FDownButton->Click();
        break;
    case VK_SPACE:
        if (FFocusedButton)
            FFocusedButton->Click();
        break;
    }
}

void TKvxSpinButton::Dispatch(TMessage& Message) {
    // Without this answer the dialog handling would use the arrow keys to move between controls,
    // and KeyDown would not see them.
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_WANTARROWS;
        return;
    }
    TWinControl::Dispatch(Message);
}

// A null bitmap does not clear the glyph but brings the built-in arrow back. The arrow is drawn
// into the existing bitmap, so the glyph count, perhaps changed for a custom picture, goes back to
// 1 and a repaint is asked for.
void TKvxSpinButton::SetUpGlyph(TBitmap* Value) {
    if (Value) {
        FUpButton->SetGlyph(Value);
        return;
    }
    LoadSpinGlyph(*FUpButton->Glyph(), true);
    FUpButton->SetNumGlyphs(1);
    FUpButton->Invalidate();
}

void TKvxSpinButton::SetDownGlyph(TBitmap* Value) {
    if (Value) {
        FDownButton->SetGlyph(Value);
        return;
    }
    LoadSpinGlyph(*FDownButton->Glyph(), false);
    FDownButton->SetNumGlyphs(1);
    FDownButton->Invalidate();
}

void TKvxSpinButton::SetDirection(TSpinDirection Value) {
    if (Value == FDirection)
        return;
    // The field has to change before SetWidth, because the resize runs AdjustButtonSize, which
    // reads it to choose between stacked and side-by-side buttons. The widths 15 and 20 are the
    // minimums enforced there.
    FDirection = Value;
    if (FDirection == spHorizontal) {
        FUpButton->SetArrow(saRight);
        FDownButton->SetArrow(saLeft);
        SetWidth(20);
    } else {
        FUpButton->SetArrow(saUp);
        FDownButton->SetArrow(saDown);
        SetWidth(15);
    }
    if (HandleAllocated())
        RecreateWnd();
}

// The free notification makes the other control report its destruction to Notification, which
// clears the pointer. The old control is signed off first, so setting the same control twice
// leaves it registered.
void TKvxSpinButton::SetFocusControl(TWinControl* Value) {
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

// Clears any pointer to a component that is going away. After that AdjustButtonSize returns early
// and Space does nothing, instead of using a freed button.
void TKvxSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FFocusControl)
        FFocusControl = nullptr;
    if (AComponent == FFocusedButton)
        FFocusedButton = nullptr;
    if (AComponent == FUpButton)
        FUpButton = nullptr;
    if (AComponent == FDownButton)
        FDownButton = nullptr;
}

// W is both input and output: it is raised to the minimum so that the caller sizes the control to
// match. During loading nothing is laid out, and Loaded catches up.
void TKvxSpinButton::AdjustButtonSize(int& W, int H) {
    if (!FUpButton || !FDownButton || (ComponentState() & csLoading))
        return;
    if (FDirection == spVertical) {
        W = std::max(W, 15);
        // Both halves get the rounded-down height: with 25 pixels each arrow is 12 high and the
        // last row stays free.
        FUpButton->SetBounds(0, 0, W, H / 2);
        FDownButton->SetBounds(0, FUpButton->Height(), W, H / 2);
    } else {
        W = std::max(W, 20);
        int w = W / 2;
        // The down arrow is on the left here. A width of 21 gives two buttons of 10 pixels with
        // column 10 free between them.
        FDownButton->SetBounds(0, 0, w, H);
        FUpButton->SetBounds(w + 1, 0, w, H);
    }
}

void TKvxSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    AdjustButtonSize(AWidth, AHeight);
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The layout skipped during loading is done here on a copy of the width. The control itself is
// resized only if the minimum has raised that copy.
void TKvxSpinButton::Loaded() {
    TWinControl::Loaded();
    int w = Width();
    AdjustButtonSize(w, Height());
    if (w != Width())
        SetBounds(Left(), Top(), w, Height());
}

// ---- TKvxSpinEdit -----------------------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TKvxSpinEdit, plat::TCustomEdit)

PLAT_PROPERTIES(TKvxSpinEdit) {
    using E = TKvxSpinEdit;
    props.String("Version", &E::Version, &E::SetVersion).Stored(false);
    props.Enum("SpinType", &E::SpinType, &E::SetSpinType, kKvxSpinTypeNames, sptNormal);
    props.Integer("Value", &E::Value, &E::SetValue);
    props.Float("FloatValue", &E::FloatValue, &E::SetFloatValue).NoDefault();
    props.Float("DateValue", &E::DateValue, &E::SetDateValue).NoDefault();
    props.Float("TimeValue", &E::TimeValue, &E::SetTimeValue).NoDefault();
    props.Integer("HexValue", &E::HexValue, &E::SetHexValue);
    props.Integer("MinValue", &E::MinValue, &E::SetMinValue, 0);
    props.Integer("MaxValue", &E::MaxValue, &E::SetMaxValue, 0);
    props.Float("MinFloatValue", &E::MinFloatValue, &E::SetMinFloatValue, 0.0);
    props.Float("MaxFloatValue", &E::MaxFloatValue, &E::SetMaxFloatValue, 0.0);
    props.Float("MinDateValue", &E::MinDateValue, &E::SetMinDateValue, 0.0);
    props.Float("MaxDateValue", &E::MaxDateValue, &E::SetMaxDateValue, 0.0);
    props.Integer("Increment", &E::Increment, &E::SetIncrement, 1);
    props.Integer("IncrementPage", &E::IncrementPage, &E::SetIncrementPage, 10);
    props.Float("IncrementFloat", &E::IncrementFloat, &E::SetIncrementFloat, 0.1);
    props.Float("IncrementFloatPage", &E::IncrementFloatPage, &E::SetIncrementFloatPage, 1.0);
    props.Boolean("IncrementSmart", &E::IncrementSmart, &E::SetIncrementSmart, false);
    props.Integer("IncrementHours", &E::IncrementHours, &E::SetIncrementHours, 1);
    props.Integer("IncrementMinutes", &E::IncrementMinutes, &E::SetIncrementMinutes, 1);
    props.Integer("Precision", &E::Precision, &E::SetPrecision, 0);
    props.Boolean("ShowSeconds", &E::ShowSeconds, &E::SetShowSeconds, true);
    props.Boolean("Signed", &E::Signed, &E::SetSigned, false);
    props.Boolean("EditorEnabled", &E::EditorEnabled, &E::SetEditorEnabled, true);
    props.Boolean("AllowNullValue", &E::AllowNullValue, &E::SetAllowNullValue, true);
    props.Boolean("ReturnIsTab", &E::ReturnIsTab, &E::SetReturnIsTab, false);
    props.Boolean("AutoFocus", &E::AutoFocus, &E::SetAutoFocus, false);
    props.Enum("Direction", &E::Direction, &E::SetDirection, kSpinDirectionNames, spVertical);
    props.Enum("EditAlign", &E::EditAlign, &E::SetEditAlign, spin::kEditAlignNames, spin::eaLeft);
    props.Boolean("Flat", &E::Flat, &E::SetFlat, false);
    props.Color("FlatLineColor", &E::FlatLineColor, &E::SetFlatLineColor, clBlack);
    props.Boolean("SpinFlat", &E::SpinFlat, &E::SetSpinFlat, false);
    props.Boolean("SpinTransparent", &E::SpinTransparent, &E::SetSpinTransparent, false);
    props.Boolean("Transparent", &E::Transparent, &E::SetTransparent, false);
    props.Color("FocusColor", &E::FocusColor, &E::SetFocusColor, clWindow);
    props.Color("FocusBorderColor", &E::FocusBorderColor, &E::SetFocusBorderColor, clNone);
    props.String("LabelCaption", &E::LabelCaption, &E::SetLabelCaption);
    props.Enum("LabelPosition", &E::LabelPosition, &E::SetLabelPosition, kLabelPositionNames, lpLeftTop);
    props.Integer("LabelMargin", &E::LabelMargin, &E::SetLabelMargin, 4);
    props.Boolean("LabelTransparent", &E::LabelTransparent, &E::SetLabelTransparent, false);
    props.Object("LabelFont", &E::LabelFont, &E::SetLabelFont);
    props.Boolean("LabelAlwaysEnabled", &E::LabelAlwaysEnabled, &E::SetLabelAlwaysEnabled, false);
    props.Event("OnUpClick", &E::OnUpClick);
    props.Event("OnDownClick", &E::OnDownClick);
    props.Default("AutoSize", true);
    // The value properties carry the text.
    props.Hide("Text");
}

// The spin button is a child window inside the edit, and its two events lead to UpClick and
// DownClick. Naming the edit as its focus control sends the focus into the text when an arrow is
// pressed.
TKvxSpinEdit::TKvxSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner), FLabelFont(std::make_unique<TFont>()) {
    FControlStyle &= ~csSetCaption;
    FLabelFont->OnChange = [this](TObject*) { LayoutLabel(); };
    FButton = new TKvxSpinButton(this);
    FButton->SetVisible(true);
    FButton->SetParent(this);
    FButton->SetFocusControl(this);
    FButton->OnUpClick = [this](TObject*) { UpClick(this); };
    FButton->OnDownClick = [this](TObject*) { DownClick(this); };
    SetTextProp("0");
    SetAutoSize(true);
    FNormalColor = Color();
}

// The font handler calls LayoutLabel on this object, so it is detached before the members it uses
// are destroyed.
TKvxSpinEdit::~TKvxSpinEdit() {
    FLabelFont->OnChange = nullptr;
}

uint32_t TKvxSpinEdit::PackedVersion() const {
    return 0x01040404;
}

std::string TKvxSpinEdit::Version() const {
    uint32_t v = PackedVersion();
    return IntToStr(v >> 24) + "." + IntToStr((v >> 16) & 0xFF) + "." + IntToStr((v >> 8) & 0xFF) + "." +
           IntToStr(v & 0xFF);
}

bool TKvxSpinEdit::Loading() const {
    return (ComponentState() & csLoading) != 0;
}

void TKvxSpinEdit::WriteText(const std::string& Value) {
    SetTextProp(Value);
}

// ---- Ranges and text forms --------------------------------------------------------------------------------

int TKvxSpinEdit::CheckValue(int Value) const {
    // A value may be set before its limits while a form loads, so nothing is clamped then; Loaded
    // sends the value through the setters again. The same holds for the float and date checks.
    if (Loading() || !IntegerRangeActive())
        return Value;
    if (Value < FMinValue)
        return FMinValue;
    if (Value > FMaxValue)
        return FMaxValue;
    return Value;
}

double TKvxSpinEdit::CheckFloatValue(double Value) const {
    // Equal limits mean that there is no range. The default of 0 and 0 therefore accepts
    // everything, and a range of a single value cannot be expressed.
    if (Loading() || FMinFloatValue == FMaxFloatValue)
        return Value;
    if (Value < FMinFloatValue)
        return FMinFloatValue;
    if (Value > FMaxFloatValue)
        return FMaxFloatValue;
    return Value;
}

TDateTime TKvxSpinEdit::CheckDateValue(TDateTime Value) const {
    if (Loading() || FMinDateValue == FMaxDateValue)
        return Value;
    if (Value < FMinDateValue)
        return FMinDateValue;
    if (Value > FMaxDateValue)
        return FMaxDateValue;
    return Value;
}

// The precision selects the format: negative gives general notation with 4 digits, 0 the plain
// conversion, and a positive number that many fixed decimals. With precision 2 the value 1.5 is
// written with two decimals, as 1.50.
std::string TKvxSpinEdit::FloatText(double Value) const {
    if (FPrecision < 0)
        return FloatToStrF(Value, ffGeneral, 4, 0);
    if (FPrecision == 0)
        return FloatToStr(Value);
    return FloatToStrF(Value, ffFixed, 15, FPrecision);
}

std::string TKvxSpinEdit::TimeText(TDateTime Value) const {
    // In this format "nn" stands for the minutes. The hour has no leading zero, so the text grows
    // by a character between 9:59 and 10:00.
    return FormatDateTime(FShowSeconds ? "h:nn:ss" : "h:nn", Value);
}

// The cast to unsigned shows negative numbers in two's complement, so -1 becomes the prefix
// followed by eight F digits. HexValue relies on the prefix being two characters long.
std::string TKvxSpinEdit::HexText(int Value) const {
    return "0x" + HexDigits(static_cast<uint32_t>(Value), 1);
}

// ---- Values -----------------------------------------------------------------------------------------------

int TKvxSpinEdit::Value() const {
    // Empty text counts as 0, but text that is no number gives the minimum. The result alone does
    // not tell a typed number from a fallback; HoldsNumber does.
    const std::string s = Text();
    if (Trim(s).empty())
        return 0;
    // A thousand separator that groups no three digits makes no number: "1,0" is not 10.
    int v = 0;
    return TypedTextToInt(s, v) ? v : FMinValue;
}

// Date, time and hexadecimal fields are not examined and count as holding a number. The parsed
// values are dropped, as only the success matters.
bool TKvxSpinEdit::HoldsNumber() const {
    const std::string s = Text();
    int whole = 0;
    double value = 0;
    switch (FSpinType) {
    case sptNormal:
        return TypedTextToInt(s, whole);
    case sptFloat:
        return TypedTextToFloat(s, value);
    case sptDate:
    case sptTime:
    case sptHex:
        break;
    }
    return true;
}

// Supplies the wording shared by both reasons below, and mentions limits only when a range is set.
std::string TKvxSpinEdit::WantedNumber() const {
    if (FSpinType == sptFloat)
        return FMinFloatValue == FMaxFloatValue
                   ? "a number"
                   : "a number from " + FloatText(FMinFloatValue) + " to " + FloatText(FMaxFloatValue);
    return IntegerRangeActive() ? plat::WholeNumberFrom(FMinValue, FMaxValue) : "a whole number";
}

// An empty string means there is nothing to object to. Only a float field may hold a fraction,
// which the second argument passes on.
std::string TKvxSpinEdit::NoNumberReason() const {
    if (HoldsNumber())
        return {};
    return plat::NoNumberReason(Text(), FSpinType != sptFloat, WantedNumber());
}

// Text that is no number is left to NoNumberReason, so the two reasons never apply together. A
// value is inside its range when clamping does not change it: with limits 0 and 10 a typed 12
// would become 10 and is reported.
std::string TKvxSpinEdit::OutOfRangeReason() const {
    if (!HoldsNumber())
        return {};
    bool inside = true;
    if (FSpinType == sptNormal) {
        const int v = Value();
        inside = CheckValue(v) == v;
    } else if (FSpinType == sptFloat) {
        const double v = FloatValue();
        inside = CheckFloatValue(v) == v;
    }
    return inside ? std::string() : plat::OutOfRangeReason(Text(), WantedNumber());
}

std::string TKvxSpinEdit::RefusalReason() const {
    const std::string reason = NoNumberReason();
    return reason.empty() ? OutOfRangeReason() : reason;
}

// The value is clamped before it is written. Writing the text can lose the selection, so a field
// that takes no typing is selected as a whole again.
void TKvxSpinEdit::SetValue(int Value) {
    WriteText(IntToStr(CheckValue(Value)));
    if (!FEditorEnabled && AutoSelect())
        SelectAll();
}

double TKvxSpinEdit::FloatValue() const {
    // Empty text takes the fallback too, unlike in Value, where it counts as 0.
    const std::string s = Text();
    double v = 0;
    if (!Trim(s).empty() && TypedTextToFloat(s, v))
        return v;
    return FMinValue; // the integer minimum, as stored forms expect
}

void TKvxSpinEdit::SetFloatValue(double Value) {
    WriteText(FloatText(CheckFloatValue(Value)));
}

TDateTime TKvxSpinEdit::DateValue() const {
    std::string s = Text();
    // "0" is the text the constructor writes, so a date field that was never filled starts from
    // the current moment. An unreadable date gives the lower limit instead.
    if (s == "0" || s.empty())
        return Now();
    TDateTime d = 0;
    if (!TryStrToDate(s, d))
        return FMinDateValue;
    // The text shows the day alone; the time of day is added from FDateValue. If that holds
    // 45000.75 and the text reads as day 45001, the result is 45001.75.
    return d + std::fabs(FDateValue - std::trunc(FDateValue));
}

void TKvxSpinEdit::SetDateValue(TDateTime Value) {
    // The raw value is stored even during loading, for Loaded to write later. Afterwards it is
    // clamped, and the caret is put back because its position decides which part of the date the
    // next step changes.
    FDateValue = Value;
    if (Loading())
        return;
    FDateValue = CheckDateValue(Value);
    int caret = SelStart();
    WriteText(DateToStr(FDateValue));
    SetSelStart(caret);
}

TDateTime TKvxSpinEdit::TimeValue() const {
    std::string s = Text();
    // The parser is given seconds in any case: "9:05" is read as "9:05:00" when the field does not
    // show them.
    if (!FShowSeconds)
        s += std::string(1, FormatSettings().TimeSeparator) + "00";
    TDateTime t = 0;
    if (!TryStrToTime(s, t))
        return 0;
    // Whole days are not visible in the text and come from FTimeValue. Stepping 23:30 up by an
    // hour stores 1 day and 30 minutes, shows 0:30, and is still read as 1 day and 30 minutes, so
    // stepping down leads back to 23:30.
    return std::trunc(FTimeValue) + t;
}

// Date limits are not applied here. As with dates, loading keeps the raw value for Loaded, and the
// caret is restored because StepTime depends on it.
void TKvxSpinEdit::SetTimeValue(TDateTime Value) {
    FTimeValue = Value;
    if (Loading())
        return;
    int caret = SelStart();
    WriteText(TimeText(Value));
    SetSelStart(caret);
}

// Starts behind the two prefix characters and stops at the first pair that is not fully
// hexadecimal, returning what it has so far. For "0x1A3" the pair 1A gives 26 and the last digit
// makes 26 * 16 + 3 = 419. The unsigned arithmetic keeps the low 32 bits of longer input.
int TKvxSpinEdit::HexValue() const {
    const std::u32string& s = Chars();
    uint32_t v = 0;
    size_t i = 2;
    // Pairs of digits are bytes; a last odd digit is one more nibble.
    for (; i + 1 < s.size(); i += 2) {
        if (!IsHexDigit(s[i]) || !IsHexDigit(s[i + 1]))
            return static_cast<int32_t>(v);
        v = v * 256 + static_cast<uint32_t>(HexDigitValue(s[i]) * 16 + HexDigitValue(s[i + 1]));
    }
    if (i < s.size() && IsHexDigit(s[i]))
        v = v * 16 + static_cast<uint32_t>(HexDigitValue(s[i]));
    return static_cast<int32_t>(v);
}

// No limit is applied here, so stepping can run through the full 32-bit range. DoExit clamps when
// the control is left.
void TKvxSpinEdit::SetHexValue(int Value) {
    FHexValue = Value;
    if (!Loading())
        WriteText(HexText(Value));
}

// Reads the present text with the getter of the new type and writes it back through the matching
// setter, which normalises its form. A field still holding "0" that becomes a date field therefore
// shows the current date.
void TKvxSpinEdit::SetSpinType(TKvxSpinType Value) {
    FSpinType = Value;
    if (Loading())
        return;
    switch (FSpinType) {
    case sptNormal:
        SetValue(this->Value());
        break;
    case sptFloat:
        SetFloatValue(FloatValue());
        break;
    case sptDate:
        SetDateValue(DateValue());
        break;
    case sptTime:
        SetTimeValue(TimeValue());
        break;
    case sptHex:
        SetHexValue(HexValue());
        break;
    }
}

// The number is read back from the text, so digits already rounded away do not return: 1.239 at
// precision 2 becomes 1.24, and precision 3 then shows 1.240.
void TKvxSpinEdit::SetPrecision(int Value) {
    FPrecision = Value;
    if (FSpinType == sptFloat && !Loading())
        SetFloatValue(FloatValue());
}

void TKvxSpinEdit::SetShowSeconds(bool Value) {
    // The setting is ignored for other types, so the type must be set to sptTime before this
    // property.
    if (FSpinType != sptTime)
        return;
    FShowSeconds = Value;
    // Uses the stored value, not TimeValue(), because the text still has the old form: with
    // seconds just switched off, TimeValue would append a second set of seconds to "9:05:07" and
    // fail to read it.
    if (!Loading())
        SetTimeValue(FTimeValue);
}

// ---- Stepping ---------------------------------------------------------------------------------------------

void TKvxSpinEdit::ComputeMonthFirst() {
    // Compares where the first M and the first D stand: "M/d/yyyy" is month first, "dd.MM.yyyy" is
    // not. Upper case makes the letters of the pattern comparable whatever their case.
    std::string f = UpperCase(FormatSettings().ShortDateFormat);
    size_t m = f.find('M'), d = f.find('D');
    FMonthFirst = m != std::string::npos && (d == std::string::npos || m < d);
}

// The step is the place value of the digit to the left of the caret. With the caret at the very
// start or right behind a leading minus there is no such digit, and the fixed increment is used.
double TKvxSpinEdit::SmartStep(bool IsFloat) const {
    const std::u32string& s = Chars();
    int c = SelStart();
    if (c == 0 || (c == 1 && !s.empty() && s[0] == U'-'))
        return IsFloat ? FIncrementFloat : FIncrement;
    int L = static_cast<int>(s.size());
    int sep = FindSep(s, FormatSettings().DecimalSeparator, 1);
    // F is the number of decimals, or -1 without a separator, and R the number of characters right
    // of the caret. In "12.34" F is 2: the caret at the end has R 0 and steps by 0.01, behind the
    // 3 by 0.1, behind the 2 by 1 and behind the 1 by 10. In "123" the caret behind the 1 has R 2,
    // and the loop below runs twice for a step of 100.
    int F = sep ? L - sep : -1;
    int R = L - c;
    if (IsFloat && R < F)
        return std::pow(10.0, -(F - R));
    double step = 1;
    for (int i = 0; i < R - F - 1; ++i)
        step *= 10;
    return step;
}

// The step grows with the length of the text, so it is capped at 1e12 before the cast to stay
// within 64 bits. That is already far beyond the int range, and the sum ends at a limit in
// ClampToInt.
void TKvxSpinEdit::StepSmart(int Sign) {
    if (FSpinType == sptFloat)
        SetFloatValue(FloatValue() + Sign * SmartStep(true));
    else
        SetValue(ClampToInt(static_cast<int64_t>(Value()) +
                            Sign * static_cast<int64_t>(std::min(SmartStep(false), 1e12))));
}

void TKvxSpinEdit::StepDate(int Sign, int Caret) {
    int part = PartAtCaret(Chars(), FormatSettings().DateSeparator, Caret);
    // The third part is taken as the year. For the first two, equality with FMonthFirst decides:
    // month first makes part 1 the month and part 2 the day, otherwise the two change places.
    enum { Day, Month, Year } unit = part == 3 ? Year : ((part == 1) == FMonthFirst ? Month : Day);
    TDateTime d = DateValue();
    // Encoding a date yields whole days, so the time of day is put aside here and added again at
    // the end.
    TDateTime timeOfDay = std::fabs(d - std::trunc(d));
    if (unit == Day) {
        // One day is exactly 1 in a TDateTime, so months and years carry over by themselves.
        SetDateValue(d + Sign);
        return;
    }
    int y, m, day;
    DecodeDate(d, y, m, day);
    if (unit == Month) {
        // Stepping past December or January carries into the neighbouring year.
        m += Sign;
        if (m > 12) {
            m = 1;
            ++y;
        } else if (m < 1) {
            m = 12;
            --y;
        }
    } else {
        y += Sign;
    }
    if (y < 1 || y > 9999)
        return; // beyond the calendar the value stays as it is
    // A day the new month or year lacks (31 January plus a month, 29 February plus a year) becomes its last.
    day = std::min(day, DaysInAMonth(y, m));
    TDateTime next = EncodeDate(y, m, day);
    // For dates before day 0 the fraction counts away from zero: six in the morning on day -2 is
    // -2.25. The time of day must therefore take the sign of the date.
    SetDateValue(next + (next >= 0 ? timeOfDay : -timeOfDay));
}

void TKvxSpinEdit::StepTime(int Sign, int Caret) {
    const std::u32string& s = Chars();
    char sep = FormatSettings().TimeSeparator;
    int part = PartAtCaret(s, sep, Caret);
    TDateTime step;
    // With an hour increment of 0 the minute increment is used in the hour part as well.
    // PartAtCaret also answers 3 for the minutes of "9:05", so seconds are stepped only if a
    // second separator is really there.
    if (part == 1)
        step = FIncrementHours != 0 ? EncodeTime(FIncrementHours, 0, 0, 0)
                                    : EncodeTime(0, FIncrementMinutes, 0, 0);
    else if (part == 3 && FShowSeconds && FindSep(s, sep, FindSep(s, sep, 1) + 1))
        step = EncodeTime(0, 0, 1, 0);
    else
        step = EncodeTime(0, FIncrementMinutes, 0, 0);
    TDateTime t = TimeValue();
    // Stepping down stops before the value would turn negative: 0:30 minus an hour is left
    // unchanged, unless a whole day is stored along with it.
    if (Sign > 0)
        SetTimeValue(t + step);
    else if (t >= step)
        SetTimeValue(t - step);
}

// Every setter called here rewrites the text, so caret, selection and old text are recorded first.
// The order of day and month is worked out on each step, so a changed locale takes effect at once.
void TKvxSpinEdit::Step(int Sign) {
    int caret = SelStart();
    int selLength = SelLength();
    std::string old = Text();
    ComputeMonthFirst();
    if (ReadOnly()) {
        MessageBeep(0);
    } else {
        switch (FSpinType) {
        case sptNormal:
            if (FIncrementSmart)
                StepSmart(Sign);
            else
                SetValue(ClampToInt(static_cast<int64_t>(Value()) + Sign * static_cast<int64_t>(FIncrement)));
            break;
        case sptFloat:
            if (FIncrementSmart)
                StepSmart(Sign);
            else
                SetFloatValue(FloatValue() + Sign * FIncrementFloat);
            break;
        case sptDate:
            StepDate(Sign, caret);
            break;
        case sptTime:
            StepTime(Sign, caret);
            break;
        case sptHex:
            // Wraps like the 32-bit value it shows; the range applies when the control is left.
            SetHexValue(static_cast<int32_t>(static_cast<uint32_t>(HexValue()) +
                                             static_cast<uint32_t>(Sign * FIncrement)));
            break;
        }
    }
    std::string now = Text();
    // A minus that appears or disappears shifts the digits by one place. Going from "0" to "-1"
    // moves the caret from 1 to 2, so it stays behind the same digit.
    bool hadMinus = old.find('-') != std::string::npos, hasMinus = now.find('-') != std::string::npos;
    if (hadMinus && !hasMinus)
        caret = std::max(0, caret - 1);
    else if (!hadMinus && hasMinus)
        ++caret;
    SetSelStart(caret);
    SetSelLength(selLength);
    // When stepping up changes the length, as from 9 to 10, the selection is extended from the
    // caret by the length of the text. Dates and times are left out; there the caret marks the
    // part being stepped and stays a plain caret.
    if (Sign > 0 && now.size() != old.size() && FSpinType != sptDate && FSpinType != sptTime)
        SetSelLength(CharCount());
    if (now != old)
        SetModified(true);
}

// The event comes after the step, so a handler reads the new value.
void TKvxSpinEdit::UpClick(TObject*) {
    Step(+1);
    if (OnUpClick)
        OnUpClick(this);
}

void TKvxSpinEdit::DownClick(TObject*) {
    Step(-1);
    if (OnDownClick)
        OnDownClick(this);
}

// ---- Keyboard ---------------------------------------------------------------------------------------------

void TKvxSpinEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomEdit::KeyDown(Key, Shift);
    // The base class sets the key to 0 when it has been dealt with.
    if (Key == 0)
        return;
    const int caret = SelStart(), selLength = SelLength();
    const std::string old = Text();
    // Stepping by digit needs a plain caret, because SmartStep reads the place value from its
    // position. With a selection the ordinary increments apply.
    const bool smart = FIncrementSmart && selLength == 0 && (FSpinType == sptNormal || FSpinType == sptFloat);
    bool restore = true;
    switch (Key) {
    case VK_RETURN:
        if (FReturnIsTab) {
            Key = VK_TAB;
            // The first parameter carries the direction to Dispatch: 1 goes to the next control, 0
            // with Shift to the previous one.
            PostMessage(Handle(), kSelectNextMessage, (Shift & ssShift) ? 0 : 1, 0);
            restore = false;
        } else if (Shift & ssCtrl) {
            // The same as the Up key.
            if (smart)
                StepSmart(+1);
            else
                UpClick(this);
        }
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        int sign = Key == VK_PRIOR ? 1 : -1;
        if (smart)
            StepSmart(sign);
        else if (FSpinType == sptNormal)
            SetValue(ClampToInt(static_cast<int64_t>(Value()) + sign * static_cast<int64_t>(FIncrementPage)));
        else if (FSpinType == sptFloat)
            SetFloatValue(FloatValue() + sign * FIncrementFloatPage);
        // The key is used up even for types without a page step, so the multi-line edit underneath
        // does not move the caret with it.
        Key = 0;
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        int sign = Key == VK_UP ? 1 : -1;
        if (smart)
            StepSmart(sign);
        else if (sign > 0)
            UpClick(this);
        else
            DownClick(this);
        Key = 0;
        break;
    }
    case VK_DELETE:
        // In a hexadecimal field, deleting at caret 0 or 1 would damage the prefix that HexValue
        // skips without looking.
        if (!FEditorEnabled || (FSpinType == sptHex && caret < 2)) {
            Key = 0;
            restore = false;
        }
        break;
    default:
        // Other keys, such as Left and Home, are meant to move the caret, so it must not be put
        // back.
        restore = false;
        break;
    }
    // Rewriting the text moves the caret. With it restored, a repeated key in smart mode works on
    // the same place again.
    if (restore) {
        SetSelStart(caret);
        SetSelLength(selLength);
    }
    if (Text() != old)
        SetModified(true);
}

// Signs are handled first, then Enter, and whatever remains must pass IsValidChar. Setting Key to
// 0 drops the character.
void TKvxSpinEdit::KeyPress(char32_t& Key) {
    const TFormatSettings& fs = FormatSettings();
    // The sign of a float's exponent is typed where it stands ("1E-6"), whether or not the field is Signed.
    const bool exponentSign = FSpinType == sptFloat && (Key == U'+' || Key == U'-') &&
                              ExponentKeyFits(Key, Chars(), SelStart(), SelLength());
    if (Key == U'+' && !exponentSign) {
        Key = 0;
        return;
    }
    // Minus does not insert a character but switches the sign of the whole text, wherever the
    // caret is: "5" becomes "-5" and then "5" again, and the caret moves along with the digits. A
    // date field that uses the minus as separator is exempt.
    if (Key == U'-' && !exponentSign && !(FSpinType == sptDate && fs.DateSeparator == '-')) {
        Key = 0;
        if (!FSigned)
            return;
        int caret = SelStart(), selLength = SelLength();
        std::string s = Text();
        if (!s.empty() && s[0] == '-') {
            s.erase(0, 1);
            caret = std::max(0, caret - 1);
        } else {
            s.insert(0, 1, '-');
            ++caret;
        }
        WriteText(s);
        SetSelStart(caret);
        SetSelLength(selLength);
        return;
    }
    // The edit is created with ES_MULTILINE, so an Enter passed on would insert a line break. The
    // base class may react to it before it is dropped.
    if (Key == U'\r') {
        TCustomEdit::KeyPress(Key);
        Key = 0;
        return;
    }
    if (!IsValidChar(Key)) {
        Key = 0;
        MessageBeep(0);
        return;
    }
    TCustomEdit::KeyPress(Key);
}

// Key is passed by reference because an accepted character may be replaced by another one. The
// test starts generously, and each block below then narrows it for one type.
bool TKvxSpinEdit::IsValidChar(char32_t& Key) {
    const TFormatSettings& fs = FormatSettings();
    auto is = [&](char c) { return Key == static_cast<char32_t>(static_cast<unsigned char>(c)); };
    const bool isSeparator =
        is(fs.DecimalSeparator) || is(fs.ThousandSeparator) || is(fs.TimeSeparator) || is(fs.DateSeparator);
    // Characters below 32, such as Backspace and the copy shortcut, edit or command rather than
    // insert text, so they start out as valid.
    const bool control = Key < 32 && Key != U'\r';
    bool valid = isSeparator || Key == U'+' || Key == U'-' || (Key >= U'0' && Key <= U'9') || control;
    if (FSpinType == sptNormal && isSeparator)
        valid = false;
    // A separator of another kind is refused, unless it doubles as a character the kind takes anyway.
    auto otherSeparator = [&](char sep) {
        return sep == fs.DecimalSeparator || sep == fs.ThousandSeparator || sep == '-' || sep == '+';
    };
    if (is(fs.TimeSeparator) && FSpinType != sptTime) {
        if (!otherSeparator(fs.TimeSeparator) || FSpinType == sptDate || FSpinType == sptHex)
            valid = false;
    }
    if (is(fs.DateSeparator) && FSpinType != sptDate) {
        if (!otherSeparator(fs.DateSeparator) || FSpinType == sptDate || FSpinType == sptHex)
            valid = false;
    }
    const std::u32string& text = Chars();
    const int caret = SelStart(), selLength = SelLength();
    const char32_t decimal = static_cast<unsigned char>(fs.DecimalSeparator);
    // Escape, Enter and Backspace insert nothing and skip the rules for numbers.
    if (FSpinType == sptFloat && Key != 27 && Key != U'\r' && Key != 8) {
        // A typed thousand separator is turned into the decimal one, so both keys start the
        // decimals.
        if (is(fs.ThousandSeparator))
            Key = decimal;
        // The field writes fractions and exponents ("0.1" a step above 0, "1E-6"), so it takes both typed
        // whatever its precision; the decimals end where the exponent begins.
        const int mantissa = MantissaLength(text);
        // Only the part before the exponent is searched. A second decimal separator is refused
        // unless the whole text is selected and would be replaced. With precision 2 and "1.25",
        // sep is 2 and the mantissa 4 long, so another digit at carets 2 to 4 is refused, while
        // caret 1 still takes one.
        const int sep = FindSep(text.substr(0, static_cast<size_t>(mantissa)), fs.DecimalSeparator, 1);
        if (ExponentKeyFits(Key, text, caret, selLength))
            valid = true;
        else if (Key == decimal && selLength != CharCount() && (sep != 0 || caret > mantissa))
            valid = false;
        else if (FPrecision > 0 && sep != 0 && caret >= sep && caret <= mantissa && selLength == 0 &&
                 mantissa >= sep + FPrecision)
            valid = false;
    }
    if (FSpinType == sptTime) {
        const char32_t timeSep = static_cast<unsigned char>(fs.TimeSeparator);
        // Comma and period stand in for the time separator, so a time can be typed on a numeric
        // keypad.
        if ((Key == U',' || Key == U'.') && Key != timeSep)
            Key = timeSep;
        if (Key == timeSep && text.find(timeSep) != std::u32string::npos)
            valid = false;
    }
    if (FSpinType == sptHex) {
        // Replaces every earlier decision for this type: hexadecimal digits and control characters
        // pass, and only behind the two prefix characters. Backspace at caret 2 is refused because
        // it would remove the second of them.
        valid = (IsHexDigit(Key) || control) && caret >= 2;
        if (valid && Key == 8 && caret == 2)
            valid = false;
    }
    // With typing switched off, printable characters and Backspace are refused, while control
    // characters such as copy still pass.
    if (!FEditorEnabled && valid && (Key >= 32 || Key == 8))
        valid = false;
    return valid;
}

// ---- Focus ------------------------------------------------------------------------------------------------

void TKvxSpinEdit::DoEnter() {
    // A negative key state means the left button is held, so the focus came from a click and the
    // clicked caret position is kept. A field that takes no typing is selected in any case.
    if (AutoSelect() && (GetKeyState(VK_LBUTTON) >= 0 || !FEditorEnabled))
        SelectAll();
    TCustomEdit::DoEnter();
}

// Runs when the window loses the focus and puts the lower limit into an empty field that must not
// stay empty. Without a range there is no such limit and the text stays empty. Time fields share
// the limits of date fields.
void TKvxSpinEdit::FillEmptyText() {
    if (FAllowNullValue || !Text().empty())
        return;
    switch (FSpinType) {
    case sptNormal:
        if (FMinValue != FMaxValue)
            SetValue(FMinValue);
        break;
    case sptFloat:
        if (FMinFloatValue != FMaxFloatValue)
            SetFloatValue(FMinFloatValue);
        break;
    case sptDate:
        if (FMinDateValue != FMaxDateValue)
            SetDateValue(FMinDateValue);
        break;
    case sptTime:
        if (FMinDateValue != FMaxDateValue)
            SetTimeValue(FMinDateValue);
        break;
    case sptHex:
        if (FMinValue != FMaxValue)
            SetHexValue(FMinValue);
        break;
    }
}

// The base class runs first, so its exit handling still sees the text as typed. What follows
// brings the text into shape, except where an empty field is allowed.
void TKvxSpinEdit::DoExit() {
    TCustomEdit::DoExit();
    if (FAllowNullValue && Text().empty())
        return;
    // A typed number outside the range, or text that is no number, stays as typed for a dialog to
    // refuse: set to the limit or the minimum it would become a value nobody typed, which the Submit
    // that follows would take.
    if ((FSpinType == sptNormal || FSpinType == sptFloat) && !(HoldsNumber() && OutOfRangeReason().empty()))
        return;
    switch (FSpinType) {
    // A whole number that got this far is inside its range and needs no rewriting.
    case sptNormal:
        break;
    case sptFloat:
        SetFloatValue(FloatValue()); // the written form of the value
        break;
    case sptDate: {
        TDateTime d = DateValue();
        // A date is rewritten only when it lies outside its limits; SetDateValue does the
        // clamping.
        if (CheckDateValue(d) != d)
            SetDateValue(d);
        break;
    }
    case sptTime: {
        TDateTime t = TimeValue();
        if (CheckDateValue(t) != t)
            WriteText(TimeText(t));
        break;
    }
    case sptHex:
        // Typing and stepping leave a hexadecimal value unlimited, so the range is applied here.
        SetHexValue(CheckValue(HexValue()));
        break;
    }
}

void TKvxSpinEdit::SetFocusBorderColor(TColor Value) {
    if (Value == FFocusBorderColor)
        return;
    FFocusBorderColor = Value;
    RedrawWithFrame();
}

// Asking for the frame as well produces the non-client paint message in which Dispatch draws the
// focus border.
void TKvxSpinEdit::RedrawWithFrame() {
    // The focus frame lies on the border too.
    if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// Undoes what WM_SETFOCUS has set. The colour clNone means that no separate focus colour is in
// use, and the field is then left as it is.
void TKvxSpinEdit::WindowFocusLost() {
    if (FFocusColor != clNone && FNormalColor != clNone)
        SetColor(FNormalColor);
    FillEmptyText();
    if (IsWinXPOrLater())
        NudgeWidth();
    RedrawWithFrame();
}

// ---- Look -------------------------------------------------------------------------------------------------

void TKvxSpinEdit::NudgeWidth() {
    // The width ends up as it was, but both changes pass through SetBounds and so place the button
    // and the text rectangle anew.
    SetWidth(Width() + 1);
    SetWidth(Width() - 1);
}

// Measures on a bitmap of one pixel, so it also works before the control has a window. The system
// font is measured first, then the control's own.
int TKvxSpinEdit::MinHeight() const {
    TBitmap measure;
    measure.SetSize(1, 1);
    TDeviceContext& dc = *measure.Canvas()->Handle();
    TTextMetric system, own;
    dc.SelectFont(GetStockFont(SYSTEM_FONT));
    dc.GetTextMetrics(system);
    measure.Canvas()->Font()->Assign(Font());
    measure.Canvas()->Handle();
    measure.Canvas()->TextWidth("0"); // realises the font
    measure.Canvas()->Handle()->GetTextMetrics(own);
    // The smaller of the two heights gives the extra space. With both at 16 and a border width of
    // 1 the result is 16 + 4 + 4 + 2 = 26 with a border and 16 + 4 + 2 = 22 without.
    int i = std::min(system.tmHeight, own.tmHeight);
    if (BorderStyle() == bsSingle)
        return own.tmHeight + 4 * GetSystemMetrics(SM_CYBORDER) + i / 4 + 2;
    return own.tmHeight + i / 4 + 2;
}

void TKvxSpinEdit::LayoutButton() {
    if (!FButton)
        return;
    int bw = FButton->Width();
    // Allows for the border, which the outer width and height include. At 100 by 26 with a border,
    // a button 15 wide is placed at x 80 and is 21 high.
    int e = BorderStyle() == bsSingle ? 5 : 1;
    FButton->SetBounds(Width() - bw - e, 0, bw, Height() - e);
}

// Keeps the text clear of the button, which lies inside the edit. It must run again whenever size,
// border, font or window change.
void TKvxSpinEdit::ApplyFormatRect() {
    if (!FButton)
        return;
    int bw = FButton->Width();
    TRect c = ClientRect();
    TRect r;
    if (FFlat) {
        r = TRect(2, 4, c.Right - bw - 4, c.Bottom - 4);
    } else {
        int a = BorderStyle() == bsSingle ? 0 : 2;
        r = TRect(a, a, c.Width() - bw - 2 - a, c.Height() + 1);
        // The line sits in the middle of the field, not at its top; inside a border the edit keeps
        // the text a pixel lower than the rectangle.
        const int inset = BorderStyle() == bsSingle ? 1 : 0;
        // With a border, a client height of 22 and a line height of 16, the top is (22 - 16) / 2 -
        // 1 = 2. The lower bound keeps a line taller than the field from starting above it.
        r.Top = std::max(a, (c.Height() - LineHeight()) / 2 - inset);
    }
    // An edit honours this message only if it is multi-line, which CreateParams takes care of.
    // This variant does not repaint.
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TKvxSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The base class may call this before the button exists, and stored sizes may arrive before
    // the font, so the minimum height waits for both. Loaded calls SetBounds again for that
    // reason.
    if (FButton && !Loading() && AHeight < MinHeight())
        AHeight = MinHeight();
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    LayoutButton();
    ApplyFormatRect();
    if (FLabel.Label() && !(ComponentState() & csDestroying))
        LayoutLabel();
}

void TKvxSpinEdit::CreateParams(TCreateParams& Params) {
    TCustomEdit::CreateParams(Params);
    // The multi-line style is what makes the text rectangle of ApplyFormatRect possible. Clipping
    // children keeps the edit from painting over the spin button.
    Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
    if (FEditAlign == spin::eaRight)
        Params.Style |= ES_RIGHT;
    else if (FEditAlign == spin::eaCenter)
        Params.Style |= ES_CENTER;
}

// The text rectangle belongs to the window and is lost when it is recreated, as in SetEditAlign,
// so it is set for each new window.
void TKvxSpinEdit::CreateWnd() {
    TCustomEdit::CreateWnd();
    LayoutButton();
    ApplyFormatRect();
}

void TKvxSpinEdit::SetDirection(TSpinDirection Value) {
    if (Value == FDirection)
        return;
    FDirection = Value;
    if (FButton)
        FButton->SetDirection(Value);
    // The button has changed its width between 15 and 20, so its position and the text rectangle
    // are recalculated.
    NudgeWidth();
}

void TKvxSpinEdit::SetEditAlign(spin::TEditAlign Value) {
    FEditAlign = Value;
    // Both alignment bits are cleared first, as right and centre exclude each other and left is
    // the absence of both.
    SetEditStyle((EditStyle() & ~(ES_RIGHT | ES_CENTER)) | (Value == spin::eaRight    ? ES_RIGHT
                                                            : Value == spin::eaCenter ? ES_CENTER
                                                                                      : 0));
    if (HandleAllocated())
        RecreateWnd();
}

void TKvxSpinEdit::SetFlat(bool Value) {
    FFlat = Value;
    // During loading only the flag is kept; Loaded calls this method again once the colour and the
    // border have their stored values.
    if (Loading())
        return;
    if (FFlat) {
        FNormalColor = Color();
        SetBorderStyle(bsNone);
    } else {
        if (FNormalColor != clNone)
            SetColor(FNormalColor);
        SetBorderStyle(bsSingle);
    }
    LayoutButton();
    ApplyFormatRect();
    Invalidate();
}

void TKvxSpinEdit::SetFlatLineColor(TColor Value) {
    FFlatLineColor = Value;
    Invalidate();
}

// Either arrow, or the whole button, may already have been cleared by Notification during
// destruction, so each pointer is tested.
template <class F> void TKvxSpinEdit::ForEachArrow(F Action) {
    if (!FButton)
        return;
    for (TKvxTimerSpeedButton* b : {FButton->UpButton(), FButton->DownButton()})
        if (b)
            Action(b);
}

void TKvxSpinEdit::SetSpinFlat(bool Value) {
    FSpinFlat = Value;
    ForEachArrow([&](TKvxTimerSpeedButton* b) { b->SetFlat(Value); });
}

void TKvxSpinEdit::SetSpinTransparent(bool Value) {
    FSpinTransparent = Value;
    ForEachArrow([&](TKvxTimerSpeedButton* b) { b->SetTransparent(Value); });
    NudgeWidth();
}

void TKvxSpinEdit::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Invalidate();
}

void TKvxSpinEdit::PaintBackground(TCanvas& Canvas, const TRect& Rect) {
    if (FTransparent && Parent()) {
        DrawParentBackground(this, Canvas.Handle(), &Rect);
        return;
    }
    TCustomEdit::PaintBackground(Canvas, Rect);
}

void TKvxSpinEdit::Paint() {
    TCustomEdit::Paint();
    // The line replaces the missing border at the bottom and spans the text rectangle, so it ends
    // before the button. The focus border is drawn last, on top of it.
    if (FFlat) {
        TRect r = FormatRect();
        TCanvas& c = *Canvas();
        c.Pen()->SetStyle(psSolid);
        c.Pen()->SetWidth(1);
        c.Pen()->SetColor(FFlatLineColor);
        c.MoveTo(r.Left, Height() - 1);
        c.LineTo(r.Right, Height() - 1);
    }
    DrawFocusBorder();
}

void TKvxSpinEdit::DrawFocusBorder() {
    if (FFocusBorderColor != clNone && Focused())
        FrameWindow(this, FFocusBorderColor);
}

void TKvxSpinEdit::Change() {
    // Loaded sets the flag, so writing the initial text does not reach the base class as a change
    // made by the user.
    if (FUpdating)
        return;
    // The parent's background shows through, so the whole field is redrawn to remove what is left
    // of the old text.
    if (FTransparent)
        Invalidate();
    TCustomEdit::Change();
}

// ---- Label ------------------------------------------------------------------------------------------------

void TKvxSpinEdit::LayoutLabel() {
    if (!FLabel.Label())
        return;
    // Run after every change of size, parent or label setting, since the label is placed relative
    // to the edit.
    FLabel.Place(FLabelPosition, FLabelMargin, FLabelTransparent);
    FLabel.Label()->Font()->Assign(FLabelFont.get());
}

void TKvxSpinEdit::SetLabelCaption(const std::string& Value) {
    FLabel.SetCaption(Value, Font());
    LayoutLabel();
}

void TKvxSpinEdit::SetLabelPosition(TLabelPosition Value) {
    FLabelPosition = Value;
    LayoutLabel();
}

void TKvxSpinEdit::SetLabelMargin(int Value) {
    FLabelMargin = Value;
    LayoutLabel();
}

void TKvxSpinEdit::SetLabelTransparent(bool Value) {
    FLabelTransparent = Value;
    LayoutLabel();
}

void TKvxSpinEdit::SetLabelAlwaysEnabled(bool Value) {
    FLabelAlwaysEnabled = Value;
    if (Value && FLabel.Label())
        FLabel.Label()->SetEnabled(true);
    Invalidate();
}

void TKvxSpinEdit::SetEnabled(bool Value) {
    // The old state is read before the base class changes it, so the label is touched only on a
    // real change. During loading this is left to Loaded.
    bool old = Enabled();
    TCustomEdit::SetEnabled(Value);
    if (!Loading() && !(ComponentState() & csDesigning) && old != Value && FLabel.Label() &&
        !FLabelAlwaysEnabled)
        FLabel.Label()->SetEnabled(Value);
}

void TKvxSpinEdit::SetParent(TWinControl* AParent) {
    TCustomEdit::SetParent(AParent);
    if (FLabel.Label()) {
        // The label lies beside the edit on the same parent, so it has to move along.
        FLabel.Label()->SetParent(AParent);
        LayoutLabel();
    }
}

void TKvxSpinEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomEdit::Notification(AComponent, Operation);
    FLabel.Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FButton)
        FButton = nullptr;
}

// The base call comes first because SetSpinType and SetFlat return early as long as Loading()
// holds.
void TKvxSpinEdit::Loaded() {
    TCustomEdit::Loaded();
    TemporaryChange updating(FUpdating, true);
    FNormalColor = Color();
    // Setters for date, time and hexadecimal values have only stored the raw value so far. Their
    // text must be written now, since SetSpinType reads the text to normalise and, where it
    // applies, clamp it. Whole numbers and floats already wrote theirs during loading.
    switch (FSpinType) {
    case sptDate:
        WriteText(DateToStr(FDateValue));
        break;
    case sptTime:
        WriteText(TimeText(FTimeValue));
        break;
    case sptHex:
        WriteText(HexText(FHexValue));
        break;
    default:
        break;
    }
    SetSpinType(FSpinType);
    SetFlat(FFlat);
    ComputeMonthFirst();
    if (FLabel.Label() && !Enabled() && !FLabelAlwaysEnabled)
        FLabel.Label()->SetEnabled(false);
    // Applies the minimum height and the layout that SetBounds may have left out while loading.
    SetBounds(Left(), Top(), Width(), Height());
}

// ---- Messages ---------------------------------------------------------------------------------------------

void TKvxSpinEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PASTE:
    case WM_CUT:
        // Pasting and cutting would get round the character tests in KeyPress, so a field without
        // typing drops them here.
        if (!FEditorEnabled || ReadOnly())
            return;
        break;
    case kSelectNextMessage:
        // Handles what KeyDown posted to itself; the first parameter holds the direction.
        if (TWinControl* parent = Parent())
            parent->SelectNext(this, Message.WParam != 0, true);
        return;
    case WM_SETFOCUS:
        TCustomEdit::Dispatch(Message);
        if (FFocusBorderColor != clNone)
            RedrawWithFrame();
        if (FFocusColor != clNone) {
            // What the edit shows now is what it returns to, also when its colour was set in code.
            if (Color() != FFocusColor)
                FNormalColor = Color();
            // The normal colour was saved just before, and not if the focus colour is already
            // showing, since WindowFocusLost would then have nothing else to return to.
            SetColor(FFocusColor);
            if (IsWinXPOrLater())
                NudgeWidth();
        }
        return;
    case WM_KILLFOCUS:
        TCustomEdit::Dispatch(Message);
        WindowFocusLost();
        return;
    case WM_NCPAINT:
        // The base class draws the border first; the focus frame goes over it.
        TCustomEdit::Dispatch(Message);
        DrawFocusBorder();
        return;
    case CM_ENABLEDCHANGED:
        TCustomEdit::Dispatch(Message);
        if (FButton)
            FButton->SetEnabled(Enabled());
        // The spin button and its two arrows keep separate enabled states, and the arrows draw
        // according to their own.
        ForEachArrow([&](TKvxTimerSpeedButton* b) { b->SetEnabled(Enabled()); });
        return;
    case CM_VISIBLECHANGED:
    case CM_SHOWINGCHANGED:
        TCustomEdit::Dispatch(Message);
        if (FLabel.Label())
            FLabel.Label()->SetVisible(Visible());
        return;
    case CM_FONTCHANGED:
        TCustomEdit::Dispatch(Message);
        // At run time the label keeps its font; only loading and the form designer let it follow
        // the edit.
        if (FLabel.Label() && (Loading() || (ComponentState() & csDesigning)))
            FLabel.Label()->Font()->Assign(Font());
        // A new font changes the line height, on which the vertical position of the text depends.
        ApplyFormatRect();
        return;
    case CM_MOUSEENTER:
        if (FAutoFocus && CanFocus() && !Focused())
            SetFocus();
        break;
    }
    TCustomEdit::Dispatch(Message);
}

} // namespace ui

namespace ui {

// Leaves out the two arrows that the constructor creates. If they were written to a form along
// with other children, loading it would produce them a second time.
void TKvxSpinButton::GetChildren(const plat::TGetChildProc& Proc, plat::TComponent* Root) {
    plat::TWinControl::GetChildren(
        [&](plat::TComponent* Child) {
            if (Child != FUpButton && Child != FDownButton)
                Proc(Child);
        },
        Root);
}

} // namespace ui
