/*
 * Gives controls their place, look and input, both those with a window of their own and the
 * graphic ones drawn on their parent's window. A window message enters through ControlWindowProc
 * and MainWndProc, passes the replaceable WindowProc, then WndProc, which filters it, and
 * Dispatch, which picks the handler; what nobody takes ends in DefaultHandler. A parent finds the
 * graphic child under the mouse, sends it the message in its own coordinates and paints it after
 * itself. Changes of bounds lead back to the parent, which lays out aligned and anchored children,
 * while colour, font and hint changes travel down to children that follow their parent. Windows
 * are made on demand, parent first, and can be destroyed and made again while the control keeps
 * its state. Focus, captions and keys for the dialog are settled with the form at the top of the
 * parent chain.
 */
#include "platform/ui/Control.h"
#include "platform/ui/Cursor.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gfx/TextLayout.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/ParentBackground.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"

namespace plat {

namespace {

// The graphic control the mouse is held for. The system knows only the window of its parent as the
// holder, so this pointer tells which child is meant; it is null when a windowed control holds the
// mouse itself.
TControl* GCaptureControl = nullptr;
// A static inside the function is made at first use, so a handler can be set from another static's
// constructor whatever the order of initialisation.
TPopupMenuHandler& PopupHandler() {
    static TPopupMenuHandler handler;
    return handler;
}

const char* const kAlignNames[] = {"alNone",  "alTop",    "alBottom", "alLeft",
                                   "alRight", "alClient", "alCustom"};

// Names and enum values must match one to one, since a name is found by the value's position.
static_assert(std::size(kAlignNames) == alCustom + 1);
const char* const kAnchorNames[] = {"akLeft", "akTop", "akRight", "akBottom"};
// Anchors are bits, and the name at position n stands for bit n. Four names make the last one 1 <<
// 3, which has to be akBottom.
static_assert(TAnchors(1) << (std::size(kAnchorNames) - 1) == akBottom);
const char* const kDragModeNames[] = {"dmManual", "dmAutomatic"};
static_assert(std::size(kDragModeNames) == dmAutomatic + 1);

// Searched in both directions, from value to name and from name to value, and listed in this order
// by GetCursorValues.
const TCursorIdent kCursorIdents[] = {
    {crDefault, "crDefault"},
    {crArrow, "crArrow"},
    {crCross, "crCross"},
    {crIBeam, "crIBeam"},
    {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"},
    {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"},
    {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},
    {crNo, "crNo"},
    {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
    {crSize, "crSize"},
};
static_assert(std::size(kCursorIdents) == 22);
// Streams also name the invisible cursor, which the lists leave out.
constexpr TCursorIdent kNoneIdent{crNone, "crNone"};

} // namespace

std::span<const TCursorIdent> CursorIdents() {
    return kCursorIdents;
}

// Ident is left as it was when the cursor has no name, and crNone counts as such: the stream code
// below adds that name by itself.
bool CursorToIdent(TCursor Cursor, std::string& Ident) {
    for (const TCursorIdent& c : kCursorIdents)
        if (c.Value == Cursor) {
            Ident = c.Name;
            return true;
        }
    return false;
}

bool IdentToCursor(const std::string& Ident, TCursor& Cursor) {
    for (const TCursorIdent& c : kCursorIdents)
        if (SameText(Ident, c.Name)) {
            Cursor = c.Value;
            return true;
        }
    return false;
}

void GetCursorValues(const std::function<void(const std::string& Ident)>& Proc) {
    for (const TCursorIdent& c : kCursorIdents)
        Proc(c.Name);
}

// Code in BeginDrag and elsewhere reaches the mouse through this one object.
TMouse* Mouse = new TMouse;

// ---- Helpers ------------------------------------------------------------------------------------------

TShiftState KeysToShiftState(WPARAM keys) {
    // The mouse message carries Shift, Ctrl and the buttons in its word of flags, but not Alt,
    // which is therefore read from the key state.
    TShiftState s = 0;
    if (keys & MK_SHIFT)
        s |= ssShift;
    if (keys & MK_CONTROL)
        s |= ssCtrl;
    if (keys & MK_LBUTTON)
        s |= ssLeft;
    if (keys & MK_RBUTTON)
        s |= ssRight;
    if (keys & MK_MBUTTON)
        s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0)
        s |= ssAlt;
    return s;
}

// For key messages: Alt comes from the bit in the message's own data, so it is the state that
// belongs to this key, while Shift and Ctrl are asked from the key state. No mouse buttons are
// reported.
TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        s |= ssCtrl;
    if (keyData & KF_ALTDOWN_BIT)
        s |= ssAlt;
    return s;
}

// For callers that have no message at hand; all six states come from the key state, where a
// negative value means held down.
TShiftState KeyboardStateToShiftState() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        s |= ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0)
        s |= ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0)
        s |= ssRight;
    if (GetKeyState(VK_MBUTTON) < 0)
        s |= ssMiddle;
    return s;
}

bool IsAccel(char32_t VK, const std::string& Caption) {
    int offset = -1;
    // StripPrefix gives the caption as shown and the place of the marked letter. For "E&xit" that
    // is "Exit" and 1, so the key to compare is "x". No mark, or one with nothing after it,
    // matches no key.
    std::string shown = StripPrefix(Caption, offset);
    if (offset < 0 || offset >= static_cast<int>(shown.size()))
        return false;
    unsigned char c = static_cast<unsigned char>(shown[offset]);
    // A byte from 0x80 up is part of a longer UTF-8 character and not a letter by itself, so such
    // a mark is not matched.
    if (c >= 0x80)
        return false;
    char32_t a = static_cast<char32_t>(std::toupper(c));
    // toupper is defined only for the small range of character values, so a larger code is
    // compared as it is.
    char32_t b = VK < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(VK))) : VK;
    return a == b;
}

void SetPopupMenuHandler(TPopupMenuHandler Handler) {
    PopupHandler() = std::move(Handler);
}

// Climbs to the very top of the parent chain and looks only there. A form placed inside another
// form is passed by, and a control whose topmost parent is no form gives null.
TCustomForm* GetParentForm(TControl* Control) {
    while (Control && Control->Parent())
        Control = Control->Parent();
    if (Control && Control->Is<TCustomForm>())
        return static_cast<TCustomForm*>(Control);
    return nullptr;
}

// The same search for callers that cannot go on without a form: it throws instead of returning
// null, also for a null control.
TCustomForm* ValidParentForm(TControl* Control) {
    TCustomForm* form = GetParentForm(Control);
    if (!form)
        throw EInvalidOperation("Control '" + (Control ? Control->Name() : std::string()) +
                                "' has no parent window");
    return form;
}

TWinControl* FindControl(HWND Handle) {
    if (!Handle)
        return nullptr;
    TWndProc proc = GetWindowProc(Handle);
    (void)proc;
    // ControlWindowProc stores the control with its window, and the cast relies on that: an object
    // stored with a window has to be a TWinControl.
    return static_cast<TWinControl*>(GetWindowObject(Handle));
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
    HWND wnd = WindowFromPoint(Pos);
    TWinControl* control = FindControl(wnd);
    if (!control)
        return nullptr;
    // The window gives the windowed control, and its graphic children are looked through next, so
    // the answer is the innermost thing seen at that point. AllowDisabled lets disabled children
    // count.
    TControl* child = control->ControlAtPos(control->ScreenToClient(Pos), AllowDisabled);
    return child ? child : control;
}

TControl* FindControlAtPos(TPoint Pos) {
    // Unlike FindDragTarget this stops at the windowed control and does not look for a graphic
    // child in it.
    return FindControl(WindowFromPoint(Pos));
}

TControl* GetCaptureControl() {
    // The window that has the capture decides. The graphic control is returned only while its
    // parent is that window's control, so a pointer left over from an earlier capture is not taken
    // for the present one.
    TControl* result = FindControl(GetCapture());
    if (result && GCaptureControl && GCaptureControl->Parent() == result)
        result = GCaptureControl;
    return result;
}

void SetCaptureControl(TControl* Control) {
    // Any former capture ends first, and a null control asks for no more than that. For a graphic
    // control the parent's window takes the mouse and GCaptureControl remembers the child; without
    // a parent there is no window to take it, and nothing is captured.
    ReleaseCapture();
    GCaptureControl = nullptr;
    if (!Control)
        return;
    if (!Control->Is<TWinControl>()) {
        if (!Control->Parent())
            return;
        GCaptureControl = Control;
        Control = Control->Parent();
    }
    SetCapture(static_cast<TWinControl*>(Control)->Handle());
}

TPoint TMouse::CursorPos() const {
    TPoint p;
    GetCursorPos(p);
    return p;
}

void TMouse::SetCursorPos(TPoint Value) {
    // The qualified name reaches the platform function; the plain one would find this member and
    // call it without end.
    plat::SetCursorPos(Value.X, Value.Y);
}

HWND TMouse::Capture() const {
    return GetCapture();
}

void TMouse::SetCapture(HWND Value) {
    if (Value)
        plat::SetCapture(Value);
    else
        ReleaseCapture();
}

// ---- TSizeConstraints -------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TSizeConstraints, TPersistent)

PLAT_PROPERTIES(TSizeConstraints) {
    // Zero means no limit in all four.
    props.Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, 0);
    props.Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, 0);
    props.Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, 0);
    props.Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, 0);
}

void TSizeConstraints::SetMaxHeight(int Value) {
    if (Value == FMaxHeight)
        return;
    // Negative values become 0, no limit. The limit set last wins over its opposite: with a
    // minimum of 50, a maximum of 30 pulls the minimum down to 30, so the two never cross.
    FMaxHeight = std::max(0, Value);
    if (FMaxHeight > 0 && FMaxHeight < FMinHeight)
        FMinHeight = FMaxHeight;
    Change();
}

void TSizeConstraints::SetMaxWidth(int Value) {
    if (Value == FMaxWidth)
        return;
    FMaxWidth = std::max(0, Value);
    if (FMaxWidth > 0 && FMaxWidth < FMinWidth)
        FMinWidth = FMaxWidth;
    Change();
}

void TSizeConstraints::SetMinHeight(int Value) {
    if (Value == FMinHeight)
        return;
    // The mirror of SetMaxHeight: a minimum above an existing maximum pushes that maximum up. A
    // maximum of 0 is no limit and stays as it is.
    FMinHeight = std::max(0, Value);
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight)
        FMaxHeight = FMinHeight;
    Change();
}

void TSizeConstraints::SetMinWidth(int Value) {
    if (Value == FMinWidth)
        return;
    FMinWidth = std::max(0, Value);
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth)
        FMaxWidth = FMinWidth;
    Change();
}

void TSizeConstraints::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
        // The fields are copied directly and Change is called once, so the control fits its size
        // to the finished set and not to a half-copied one.
        FMinHeight = s->FMinHeight;
        FMaxHeight = s->FMaxHeight;
        FMinWidth = s->FMinWidth;
        FMaxWidth = s->FMaxWidth;
        Change();
        return;
    }
    TPersistent::Assign(Source);
}

TPersistent* TSizeConstraints::GetOwner() const {
    return FControl;
}

void TSizeConstraints::Change() {
    if (OnChange)
        OnChange(this);
}

PLAT_CLASS_INFO(TDragObject, TObject)

// ---- TControl -----------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TControl, TComponent)

PLAT_PROPERTIES(TControl) {
    props.Integer("Left", &TControl::Left, &TControl::SetLeft);
    props.Integer("Top", &TControl::Top, &TControl::SetTop);
    props.Integer("Width", &TControl::Width, &TControl::SetWidth);
    props.Integer("Height", &TControl::Height, &TControl::SetHeight);
    props.Enum("Align", &TControl::Align, &TControl::SetAlign, kAlignNames, alNone);
    props.Set("Anchors", &TControl::Anchors, &TControl::SetAnchors, kAnchorNames, TAnchors(akLeft | akTop));
    props.Object("Constraints", &TControl::Constraints, &TControl::SetConstraints);
    props.Boolean("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize, false);
    props.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
    props.Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true);
    props.Color("Color", &TControl::Color, &TControl::SetColor, clWindow).Stored(&TControl::IsColorStored);
    props.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true);
    props.Object("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
    props.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
    props.String("Hint", &TControl::Hint, &TControl::SetHint);
    props.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
        .Stored(&TControl::IsShowHintStored);
    props.Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true);
    props.Integer("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext, 0);
    props.Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode, kDragModeNames, dmManual);
    props.Component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    props.Event("OnClick", &TControl::OnClick);
    props.Event("OnDblClick", &TControl::OnDblClick);
    props.Event("OnResize", &TControl::OnResize);
    props.Event("OnMouseDown", &TControl::OnMouseDown);
    props.Event("OnMouseUp", &TControl::OnMouseUp);
    props.Event("OnMouseMove", &TControl::OnMouseMove);
    props.Event("OnMouseWheel", &TControl::OnMouseWheel);
    props.Event("OnMouseWheelDown", &TControl::OnMouseWheelDown);
    props.Event("OnMouseWheelUp", &TControl::OnMouseWheelUp);
    props.Event("OnContextPopup", &TControl::OnContextPopup);
    props.Event("OnCanResize", &TControl::OnCanResize);
    props.Event("OnConstrainedResize", &TControl::OnConstrainedResize);
    props.Event("OnDragOver", &TControl::OnDragOver);
    props.Event("OnDragDrop", &TControl::OnDragDrop);
    props.Event("OnEndDrag", &TControl::OnEndDrag);
    props.Event("OnStartDrag", &TControl::OnStartDrag);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // Messages go through this function object, so other code can wrap it to see them first and
    // call the former one for the rest, as the combo box does with its edit.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    FFont = std::make_unique<TFont>();
    // Any change made to the font object comes back to FontChanged, which ends following the
    // parent's font.
    FFont->OnChange = [this](TObject* s) { FontChanged(s); };
    FConstraints = std::make_unique<TSizeConstraints>(this);
    FConstraints->OnChange = [this](TObject*) { ConstraintsChanged(); };
    FParentColor = true;
}

TControl::~TControl() {
    // Covers a control destroyed without the earlier call. When it has run already, the capture
    // pointer and the parent are cleared and the steps here find nothing left to do.
    TControl::BeforeDestruction();
}

void TControl::BeforeDestruction() {
    TComponent::BeforeDestruction();
    // A control deleted while at work leaves here, long before its destructor runs: a handler that
    // empties its own panel one control at a time sees each go.
    if (GCaptureControl == this)
        GCaptureControl = nullptr;
    // RemoveControl takes the control out of the parent's lists and clears FParent, so the parent
    // keeps no pointer to it.
    if (FParent)
        FParent->RemoveControl(this);
}

// Settles the size to be taken and says whether anything is left to change. The width and height
// are changed in place by OnCanResize and the constraints, so the caller must use what comes back
// and not its own values.
bool TControl::AcceptBounds(int ALeft, int ATop, int& AWidth, int& AHeight) {
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return false;
    // Only a change of size can be refused; a mere move is not asked about. A refusal also drops
    // the move that came with it.
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight))
        return false;
    ApplyConstraints(AWidth, AHeight);
    // Compared once more, because the constraints may have brought the size back to the present
    // one: at a maximum width of 100, a control already 100 wide and asked for 150 has nothing to
    // do.
    return ALeft != FLeft || ATop != FTop || AWidth != FWidth || AHeight != FHeight;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!AcceptBounds(ALeft, ATop, AWidth, AHeight))
        return;
    bool sized = AWidth != FWidth || AHeight != FHeight;
    // The old place is marked for painting before the fields change and the new one after, since
    // Invalidate works from the present bounds.
    const TRect before = BoundsRect();
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // The new bounds become the measure for later anchoring. AnchorTo, which also moves the
    // control through here, puts its own measure back afterwards.
    UpdateAnchorRules();
    Invalidate();
    InvalidateVacated(before);
    // Tells the parent, so that siblings aligned to the same sides move along. While the parent is
    // already aligning, its own check ends this call at once.
    RequestAlign();
    if (sized && !(ComponentState() & csLoading))
        Resize();
}

TRect TControl::ClientRect() const {
    return TRect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int Value) {
    SetClientSize(TSize(Value, ClientHeight()));
}

void TControl::SetClientHeight(int Value) {
    SetClientSize(TSize(ClientWidth(), Value));
}

void TControl::SetClientSize(TSize Value) {
    TRect c = ClientRect();
    // Keeps whatever the control has around its client area. A control 200 wide with a client
    // width of 196 that is asked for 300 gets 200 - 196 + 300 = 304.
    SetBounds(FLeft, FTop, FWidth - c.Width() + Value.cx, FHeight - c.Height() + Value.cy);
}

TPoint TControl::ClientOrigin() const {
    if (!FParent)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    // A graphic control has no window to ask, so its origin is that of the parent's client area
    // plus its own place in it.
    TPoint p = FParent->ClientOrigin();
    return TPoint(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const {
    TPoint o = ClientOrigin();
    return TPoint(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
    TPoint o = ClientOrigin();
    return TPoint(P.X - o.X, P.Y - o.Y);
}

TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) const {
    // Without a given ancestor the direct parent is meant.
    if (!AParent)
        AParent = FParent;
    if (!AParent)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    TPoint r = P;
    const TControl* c = this;
    // Adds up the offsets on the way. A point at 5 in a control at 10, in a panel at 20, is 15 in
    // the panel and 35 in the panel's parent.
    while (c && c != AParent) {
        if (const auto* w = dynamic_cast<const TWinControl*>(c)) {
            TRect cr = w->ClientRect();
            (void)cr;
        }
        r.X += c->FLeft;
        r.Y += c->FTop;
        c = c->FParent;
    }
    // The walk has passed the top without meeting the ancestor, so the two controls are not
    // related that way.
    if (!c)
        throw EInvalidOperation("'" + AParent->Name() + "' is not a parent of '" + Name() + "'");
    return r;
}

TPoint TControl::ParentToClient(TPoint P, TWinControl* AParent) const {
    // The offset between the two is found by mapping the corner, which also brings the same
    // exceptions for a wrong or missing parent.
    TPoint zero = ClientToParent(TPoint(0, 0), AParent);
    return TPoint(P.X - zero.X, P.Y - zero.Y);
}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value)
        return;
    TAlign old = FAlign;
    FAlign = Value;
    // Indexed by the alignment, in the order of the enum. Each entry holds the sides the control
    // keeps to, for example left, top and right for alTop; a value added to the enum needs its row
    // here.
    static const TAnchors anchorAlign[] = {akLeft | akTop,
                                           akLeft | akTop | akRight,
                                           akLeft | akRight | akBottom,
                                           akLeft | akTop | akBottom,
                                           akRight | akTop | akBottom,
                                           akLeft | akTop | akRight | akBottom,
                                           akLeft | akTop};
    FAnchors = anchorAlign[Value];
    if (!(ComponentState() & csLoading) && Value != alNone && Value != alCustom && old != alNone && FParent) {
        // Leaving one side for another: take the size the new side does not set from the old one.
    }
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
    if (FAnchors == Value)
        return;
    FAnchors = Value;
    // While loading, the parent may not have its final size yet, so Loaded records the measure at
    // the end.
    if (!(ComponentState() & csLoading))
        UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
    if (ComponentState() & csLoading)
        return;
    // Controls held to the left and top never move with the parent's size, and one without a
    // parent has nothing to measure against. For both the record is marked invalid, which AnchorTo
    // checks.
    if (FAnchors == (akLeft | akTop) || !FParent) {
        FAnchorsRecorded = false;
        return;
    }
    // The bounds and the parent's client size must be taken together: AnchorTo works from the
    // difference between this size and the later one.
    TRect pc = FParent->ClientRect();
    FAnchorParentSize = TSize(pc.Width(), pc.Height());
    FAnchorBounds = BoundsRect();
    FAnchorsRecorded = true;
}

void TControl::AnchorTo(TSize parentSize) {
    if (!FAnchorsRecorded || FAnchors == (akLeft | akTop))
        return;
    // A measure taken while the parent had no size in either direction would give meaningless
    // differences.
    if (FAnchorParentSize.cx <= 0 && FAnchorParentSize.cy <= 0)
        return;
    TRect o = FAnchorBounds;
    int l = FLeft, t = FTop, w = FWidth, h = FHeight;
    // With a recorded parent width of 200 and a new one of 260, dx is 60. Anchored left and right,
    // a width of 50 becomes 110; anchored right only, a left of 140 becomes 200. The sums start
    // from the recorded bounds, not the present ones.
    int dx = parentSize.cx - FAnchorParentSize.cx, dy = parentSize.cy - FAnchorParentSize.cy;
    if (FAnchors & akRight) {
        if (FAnchors & akLeft)
            w = o.Width() + dx;
        else
            l = o.Left + dx;
    } else if (!(FAnchors & akLeft) && FAnchorParentSize.cx > 0) {
        // Without left or right anchor the centre keeps its share of the width. A control at 80
        // and 40 wide in a parent of 200 has its centre at 100; at 260 that is 130, so it starts
        // at 110.
        l = (o.Left + o.Width() / 2) * parentSize.cx / FAnchorParentSize.cx - w / 2;
    }
    if (FAnchors & akBottom) {
        if (FAnchors & akTop)
            h = o.Height() + dy;
        else
            t = o.Top + dy;
    } else if (!(FAnchors & akTop) && FAnchorParentSize.cy > 0) {
        t = (o.Top + o.Height() / 2) * parentSize.cy / FAnchorParentSize.cy - h / 2;
    }
    // Moving by the anchors keeps the measure they were taken with.
    TSize keepSize = FAnchorParentSize;
    // SetBounds records a new measure through UpdateAnchorRules. Putting the old one back keeps
    // rounding, and sizes cut by constraints, from adding up over many steps, so that a parent
    // shrunk and grown again gets its children back where they were.
    TRect keepBounds = FAnchorBounds;
    SetBounds(l, t, w, h);
    FAnchorParentSize = keepSize;
    FAnchorBounds = keepBounds;
    FAnchorsRecorded = true;
}

void TControl::SetAutoSize(bool Value) {
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    if (Value)
        AdjustSize();
}

bool TControl::CanAutoSize(int& NewWidth, int& NewHeight) {
    // The base control knows no natural size. A descendant that does returns true with the size it
    // wants, and DoAutoSize then applies it.
    return false;
}

void TControl::AdjustSize() {
    // Setting the present bounds again looks idle, but it puts the size through OnCanResize and
    // the constraints once more.
    if (!(ComponentState() & csLoading))
        SetBounds(FLeft, FTop, FWidth, FHeight);
    DoAutoSize();
}

void TControl::DoAutoSize() {
    if (!FAutoSize || (ComponentState() & csLoading))
        return;
    int w = FWidth, h = FHeight;
    // Bounds are set only on a real difference. SetBounds can lead back to sizing, and this test
    // lets such a round come to rest.
    if (CanAutoSize(w, h) && (w != FWidth || h != FHeight))
        SetBounds(FLeft, FTop, w, h);
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
    // Without a handler each resize is allowed; a handler may refuse it or change the wanted size.
    bool resize = true;
    if (OnCanResize)
        OnCanResize(this, NewWidth, NewHeight, resize);
    return resize;
}

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
    if (OnConstrainedResize)
        OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::ApplyConstraints(int& W, int& H) {
    int minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
    int maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
    ConstrainedResize(minW, minH, maxW, maxH);
    // The maximum is applied before the minimum, so the minimum wins when OnConstrainedResize
    // hands back limits that cross: with a maximum of 100 and a minimum of 120 the width becomes
    // 120. Zero and negative limits are left out.
    if (maxW > 0 && W > maxW)
        W = maxW;
    if (minW > 0 && W < minW)
        W = minW;
    if (maxH > 0 && H > maxH)
        H = maxH;
    if (minH > 0 && H < minH)
        H = minH;
}

void TControl::ConstraintsChanged() {
    // Only a size that the new limits no longer allow is changed. During loading the streamed size
    // is left alone.
    if (!(ComponentState() & csLoading)) {
        int w = FWidth, h = FHeight;
        ApplyConstraints(w, h);
        if (w != FWidth || h != FHeight)
            SetBounds(FLeft, FTop, w, h);
    }
}

void TControl::RequestAlign() {
    if (FParent)
        FParent->AlignControl(this);
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value)
        return;
    // VisibleChanging runs while the old state still holds. The parent is asked to align last,
    // because it leaves hidden controls out and their space must go to the others, or be taken
    // back.
    VisibleChanging();
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    RequestAlign();
}

void TControl::Show() {
    // The parents are shown first, since a control shows only when all above it do. A form reached
    // this way is left out of the visible change here.
    if (FParent)
        FParent->Show();
    if (!Is<TCustomForm>())
        SetVisible(true);
}

void TControl::Hide() {
    SetVisible(false);
}

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    // FParent is not set here: RemoveControl clears it and InsertControl sets it, each together
    // with the parent's lists, so pointer and lists always change as one.
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

bool TControl::Showing() const {
    // Asks up the chain, so one hidden ancestor is enough for false. Without a parent the answer
    // is false too.
    return FVisible && FParent && FParent->Showing();
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

void TControl::SetParentComponent(TComponent* Value) {
    // A parent that is not a windowed control cannot hold controls and is ignored.
    if (auto* w = dynamic_cast<TWinControl*>(Value))
        SetParent(w);
}

void TControl::SetName(const std::string& NewName) {
    std::string old = Name();
    // The caption follows the name only as long as it is still equal to it: renaming "Button1" to
    // "OkButton" changes a caption of "Button1" but not one of "Save". It must be compared before
    // the name changes, and streamed controls keep the caption they were read with.
    bool changeText = (FControlStyle & csSetCaption) && !(ComponentState() & csLoading) && GetText() == old &&
                      (!Owner() || !(Owner()->ComponentState() & csLoading));
    TComponent::SetName(NewName);
    if (changeText)
        SetText(NewName);
}

void TControl::SetParentFont(bool Value) {
    if (FParentFont == Value)
        return;
    FParentFont = Value;
    // Turning this on fetches the parent's font at once through the message; turning it off keeps
    // the font as it is.
    if (FParent && Value)
        Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
    // A change made by the program ends following the parent. One that CMParentFontChanged makes
    // while copying the parent's font runs with the flag set and does not.
    if (!FUpdatingFont)
        FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
    // Choosing a colour ends taking the parent's, even when it is the colour the control has now (a
    // constructor setting its class's colour).
    FParentColor = false;
    // The parent flag is cleared above this test on purpose, so an equal colour still counts as
    // chosen; only the message and the repainting are spared.
    if (FColor == Value)
        return;
    FColor = Value;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    if (FParent && Value)
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    // As with the colour, a value set directly stops the control from taking the parent's.
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
    if (FParentShowHint == Value)
        return;
    FParentShowHint = Value;
    if (FParent && Value)
        Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
    if (FCursor == Value)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TComponent* Value) {
    FPopupMenu = Value;
    // Asks to be told when the menu is freed, so that Notification can clear the pointer before
    // anything uses it again.
    if (Value)
        FreeNotification(Value);
}

void TControl::SetText(const std::string& Value) {
    if (FText == Value)
        return;
    FText = Value;
    Perform(CM_TEXTCHANGED, 0, 0);
}

bool TControl::MouseCapture() const {
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value) {
    // Comparing first means that a control which does not hold the mouse cannot take it away from
    // another by passing false.
    if (MouseCapture() == Value)
        return;
    SetCaptureControl(Value ? this : nullptr);
}

bool TControl::ShowsOnParent() const {
    // At design time a control set to invisible still shows. The parent must have its window
    // already, as marking an area should not create one.
    return (FVisible || (ComponentState() & csDesigning)) && FParent && FParent->HandleAllocated();
}

void TControl::Invalidate() {
    if (ShowsOnParent()) {
        // A graphic control is part of its parent's window, so the area is given in the parent's
        // coordinates. The background is erased only when neither of the two covers it with its
        // own painting, which avoids flicker.
        TRect r = BoundsRect();
        InvalidateRect(FParent->Handle(), &r,
                       !((FControlStyle & csOpaque) || (FParent->ControlStyle() & csOpaque)));
    }
}

void TControl::InvalidateVacated(const TRect& Before) {
    // An opaque control keeps its parent from erasing under it, so the part of its old place that it
    // no longer covers would keep its pixels. A parent that is opaque itself paints all of it anyway.
    if (!ShowsOnParent() || (FParent->ControlStyle() & csOpaque))
        return;
    // Takes the old place without the new one. A control 50 wide moved right by 10 leaves a strip
    // 10 wide, and only that is erased and painted.
    TRegion vacated;
    if (vacated.Combine(TRegion(Before), TRegion(BoundsRect()), RGN_DIFF) != NULLREGION)
        InvalidateRgn(FParent->Handle(), &vacated, true);
}

void TControl::Repaint() {
    if (!FVisible || !FParent || !FParent->HandleAllocated())
        return;
    // An opaque control needs nothing beneath it drawn, so it is painted at once on the parent's
    // context, together with the graphic siblings above it, which PaintControls draws from this
    // one onward. The clip keeps them within its bounds.
    if (FControlStyle & csOpaque) {
        HDC dc = GetDC(FParent->Handle());
        dc->IntersectClipRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight);
        FParent->PaintControls(dc, this);
        ReleaseDC(FParent->Handle(), dc);
    } else {
        // A control that lets its background through has to wait for the parent to draw that
        // first.
        Invalidate();
        Update();
    }
}

void TControl::Update() {
    if (FParent)
        FParent->Update();
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Delivers the message by a direct call, without the queue, and returns when it has been
    // handled.
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    m.Result = 0;
    Deliver(m);
    return m.Result;
}

void TControl::Deliver(TMessage& Message) {
    // Marks the control as at work for the length of the call, so a handler that deletes it does
    // not pull the object away from under the code still running in it.
    const TComponentAtWork atWork(this);
    if (WindowProc)
        WindowProc(Message);
}

bool TControl::MoveInParentZOrder(bool TopMost) {
    if (!FParent)
        return false;
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return false;
    // The list runs from the bottom control to the top one: painting goes forward through it and
    // hit-testing backward, so the end of the list is the front.
    list.erase(it);
    if (TopMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    return true;
}

void TControl::SetZOrder(bool TopMost) {
    if (MoveInParentZOrder(TopMost))
        Invalidate();
}

// Takes over bounds that the window already has. No painting, no resize event and no alignment
// follow from here.
void TControl::UpdateBoundsRect(const TRect& R) {
    FLeft = R.Left;
    FTop = R.Top;
    FWidth = R.Width();
    FHeight = R.Height();
    UpdateAnchorRules();
}

void TControl::ReadState(TReader& Reader) {
    {
        // While the flag is set InsertControl leaves out the parent's colour, font and hint, and
        // the layout as well, since the properties that say whether to follow the parent are still
        // to be read.
        TemporaryFlags reading(FControlState, csReadingState);
        if (auto* p = dynamic_cast<TWinControl*>(Reader.Parent()))
            SetParent(p);
        TComponent::ReadState(Reader);
    }
    if (FParent) {
        // Now that these properties are known, the parent's values are fetched once. A control
        // that does not follow its parent ignores the messages.
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
        Perform(CM_PARENTFONTCHANGED, 0, 0);
        Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    }
}

void DefineCursorProperty(TFiler& Filer, const std::string& Name, TCursor Value,
                          const std::function<void(TCursor)>& Set) {
    // Cursors are written by name (crHandPoint) and, for the program's own ones, as numbers.
    Filer.DefineProperty(
        Name,
        [Set](TReader& r) {
            // A name must be one that is known, else reading fails; any number is taken as it is,
            // as its cursor may be added by the program itself.
            if (r.NextValue() == vaIdent) {
                std::string name = r.ReadIdent();
                TCursor c = crDefault;
                if (SameText(name, kNoneIdent.Name))
                    c = crNone;
                else if (!IdentToCursor(name, c))
                    throw EReadError("Invalid property value");
                Set(c);
            } else {
                Set(static_cast<TCursor>(r.ReadInteger()));
            }
        },
        [Value](TWriter& w) {
            // The invisible cursor gets its name here, since CursorToIdent does not know it. What
            // has neither kind of name is written as a number.
            std::string name = Value == crNone ? kNoneIdent.Name : std::string();
            if (!name.empty() || CursorToIdent(Value, name))
                w.WriteIdent(name);
            else
                w.WriteInteger(Value);
        },
        Value != crDefault);
}

void TControl::DefineProperties(TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    DefineCursorProperty(Filer, "Cursor", FCursor, [this](TCursor c) { SetCursor(c); });
}

void TControl::Loaded() {
    TComponent::Loaded();
    // The recording was skipped while loading; by now the bounds and the parent's size have been
    // read, so the measure is taken once from them.
    UpdateAnchorRules();
    if (FAutoSize)
        DoAutoSize();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        if (FPopupMenu == AComponent)
            FPopupMenu = nullptr;
    }
}

void TControl::SendCancelMode(TControl* Sender) {
    // Goes on past the first form, so with a form inside another each of them hears of the press
    // and can close what is open, such as a dropped list.
    for (TControl* c = this; c; c = c->FParent)
        if (auto* form = dynamic_cast<TCustomForm*>(c))
            form->SendCancelMode(Sender);
}

// ---- Mouse ---------------------------------------------------------------------------------------------

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    if (!handled) {
        // Small turns are gathered until they make a whole step, and the rest is kept with its
        // sign. With WHEEL_DELTA at 120, three messages of 40 give one step up, and one of -150
        // gives one step down and leaves -30.
        FWheelAccumulator += WheelDelta;
        while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
            bool down = FWheelAccumulator < 0;
            FWheelAccumulator += down ? WHEEL_DELTA : -WHEEL_DELTA;
            // The answer is that of the last step. A turn too small for a step counts as not
            // handled, so the message goes on to the parent.
            handled = down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
        }
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup)
        OnContextPopup(this, MousePos, Handled);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
    // Controls with csNoStdEvents take part in the default handling but raise no mouse events.
    if (FControlStyle & csNoStdEvents)
        return;
    TPoint p = PointFromLParam(Message.LParam);
    // The flags in the message cannot tell a double click, so the caller adds it as an extra shift
    // state.
    MouseDown(Button, KeysToShiftState(Message.WParam) | Shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
    if (FControlStyle & csNoStdEvents)
        return;
    TPoint p = PointFromLParam(Message.LParam);
    MouseUp(Button, KeysToShiftState(Message.WParam), p.X, p.Y);
}

void TControl::WMMouseMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        bool dbl = Message.Msg == WM_LBUTTONDBLCLK;
        // Sent before anything else, so open lists and the like close before this press takes
        // effect.
        SendCancelMode(this);
        DefaultHandler(Message);
        // Holding the mouse makes sure that the release comes back here even when it happens
        // outside the control.
        if (FControlStyle & csCaptureMouse)
            SetMouseCapture(true);
        if (FControlStyle & csClickEvents) {
            if (dbl) {
                // A double click may open a modal dialog, while which the control can go.
                TPersistentRef<TControl> self(this);
                DblClick();
                if (!self)
                    break;
            } else {
                // The press only makes a click possible; it is raised at the release. A double
                // click does not set the flag, so its second release brings no further click.
                FControlState |= csClicked;
            }
        }
        DoMouseDown(Message, mbLeft, dbl ? ssDouble : 0);
        break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        SendCancelMode(this);
        DefaultHandler(Message);
        DoMouseDown(Message, mbRight, Message.Msg == WM_RBUTTONDBLCLK ? ssDouble : 0);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        SendCancelMode(this);
        DefaultHandler(Message);
        DoMouseDown(Message, mbMiddle, Message.Msg == WM_MBUTTONDBLCLK ? ssDouble : 0);
        break;
    case WM_LBUTTONUP: {
        DefaultHandler(Message);
        if (FControlStyle & csCaptureMouse)
            SetMouseCapture(false);
        if (FControlState & csClicked) {
            // Cleared before Click runs, because the handler may start a message loop of its own,
            // in which a later release must not click again.
            FControlState &= ~csClicked;
            TPoint p = PointFromLParam(Message.LParam);
            // A release outside the control takes the click back. This is also what the release
            // sent by WM_CANCELMODE relies on.
            if (ClientRect().Contains(p)) {
                // A click may open a modal dialog, while which the control can go.
                TPersistentRef<TControl> self(this);
                Click();
                if (!self)
                    break;
            }
        }
        DoMouseUp(Message, mbLeft);
        break;
    }
    case WM_RBUTTONUP:
        // The handler runs before the default handling, in which the system's window procedure
        // turns a right release into WM_CONTEXTMENU; OnMouseUp therefore comes before a menu
        // opens.
        DoMouseUp(Message, mbRight);
        DefaultHandler(Message);
        break;
    case WM_MBUTTONUP:
        DefaultHandler(Message);
        DoMouseUp(Message, mbMiddle);
        break;
    case WM_MOUSEMOVE: {
        // Moves are reported with no button needed. A control holding the mouse also gets points
        // outside its area, which can be negative.
        DefaultHandler(Message);
        if (!(FControlStyle & csNoStdEvents)) {
            TPoint p = PointFromLParam(Message.LParam);
            MouseMove(KeysToShiftState(Message.WParam), p.X, p.Y);
        }
        break;
    }
    }
}

void TControl::CMMouseWheel(TMessage& Message) {
    // wParam: shift state in the low word, delta in the high word; lParam: the screen point.
    TShiftState shift = static_cast<TShiftState>(Message.WParam & 0xFFFF);
    // The high word is signed: 0xFF88 read as 16 bits is -120, a turn down, where the plain number
    // would be 65416.
    int delta = static_cast<int16_t>(HIWORD(Message.WParam));
    TPoint pos = PointFromLParam(Message.LParam);
    Message.Result = 0;
    if (DoMouseWheel(shift, delta, pos))
        Message.Result = 1;
    else if (FParent)
        Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TControl::WMContextMenu(TMessage& Message) {
    // A result already set means that someone below has dealt with it, for instance the default
    // handling that ran first.
    if (Message.Result != 0)
        return;
    TPoint screen = PointFromLParam(Message.LParam);
    TPoint local = screen;
    // Handlers see the point (-1, -1) as the sign that the keyboard asked for the menu.
    if (Message.LParam == -1) // from the keyboard: no point
        local = TPoint(-1, -1);
    else
        local = ScreenToClient(screen);
    bool handled = false;
    DoContextPopup(local, handled);
    Message.Result = handled ? 1 : 0;
    if (handled)
        return;
    TComponent* menu = GetPopupMenu();
    if (menu && PopupHandler()) {
        // For the keyboard the menu opens at the control's top left corner. The result is set only
        // when the installed handler says it has shown a menu.
        if (Message.LParam == -1)
            screen = ClientToScreen(TPoint(0, 0));
        if (PopupHandler()(this, menu, screen))
            Message.Result = 1;
    }
}

void TControl::CMHitTest(TMessage& Message) {
    // Any result but zero makes ControlAtPos accept the point. A control with holes in its shape
    // can answer zero there, and the search goes on to the control beneath.
    Message.Result = HTCLIENT;
}

void TControl::CMParentFontChanged(TMessage& Message) {
    if (!FParentFont || !FParent)
        return;
    // Marks the copying, so that FontChanged does not take it for a choice of the program and end
    // following the parent.
    FUpdatingFont = true;
    // The sender may hand over the font itself in the message; otherwise the parent's present one
    // is taken.
    if (Message.WParam)
        FFont->Assign(reinterpret_cast<TFont*>(Message.LParam));
    else
        FFont->Assign(FParent->Font());
    FUpdatingFont = false;
    FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage& Message) {
    if (!FParentColor || !FParent)
        return;
    // A nonzero first parameter means that the colour comes with the message. An equal colour ends
    // here, which keeps an unchanged branch from being told and painted again.
    TColor c = Message.WParam ? static_cast<TColor>(Message.LParam) : FParent->Color();
    if (c != FColor) {
        FColor = c;
        Perform(CM_COLORCHANGED, 0, 0);
    }
    FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage& Message) {
    if (FParentShowHint && FParent) {
        FShowHint = FParent->ShowHint();
        FParentShowHint = true;
    }
}

// The filter before Dispatch: it may stop a message, change it or note a state, and what is left
// is handled in Dispatch. Windowed controls do their own filtering first and then come here.
void TControl::WndProc(TMessage& Message) {
    UINT msg = Message.Msg;
    if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
        // The form may claim keys before the control sees them.
        if (TCustomForm* form = GetParentForm(this); form && form->WantChildKey(this, Message))
            return;
    } else if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
        // A control that wants no double clicks gets a second press instead. The distance between
        // the double click and the press is 2 for each of the three buttons, so one subtraction
        // serves them all.
        if (!(FControlStyle & csDoubleClicks) &&
            (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK))
            Message.Msg = msg = msg - (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
        switch (msg) {
        case WM_MOUSEMOVE:
            if (Application)
                Application->HintMouseMessage(this, Message);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // An automatic drag runs its whole loop inside this call. The press does not reach
            // Dispatch, so no click and no OnMouseDown come from it.
            if (FDragMode == dmAutomatic) {
                BeginDrag(false);
                return;
            }
            // Remembered so that a cancelled mode knows whether a release is still owed.
            FControlState |= csLButtonDown;
            break;
        case WM_LBUTTONUP:
            FControlState &= ~csLButtonDown;
            break;
        }
    }
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
        WMMouseMessage(Message);
        break;
    case WM_MOUSEWHEEL: {
        // The platform's key flags are turned into a shift state, and the message goes on in the
        // form that climbs the parents. Only when none of them takes it does the default handling
        // follow.
        TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
        Message.Result = Perform(CM_MOUSEWHEEL, MAKEWPARAM(shift, HIWORD(Message.WParam)), Message.LParam);
        if (Message.Result == 0)
            DefaultHandler(Message);
        break;
    }
    case CM_MOUSEWHEEL:
        CMMouseWheel(Message);
        break;
    case WM_CONTEXTMENU:
        DefaultHandler(Message);
        WMContextMenu(Message);
        break;
    case WM_CANCELMODE:
        DefaultHandler(Message);
        if (MouseCapture()) {
            // The mouse is given up first. A button still held then gets a release of its own at
            // (-1, -1), which is outside the client area: the pressed state ends without a click.
            SetMouseCapture(false);
            if (FControlState & csLButtonDown)
                Perform(WM_LBUTTONUP, 0, static_cast<LPARAM>(0xFFFFFFFF));
        } else {
            FControlState &= ~csLButtonDown;
        }
        break;
    case CM_HITTEST:
        CMHitTest(Message);
        break;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
        Invalidate();
        break;
    case CM_VISIBLECHANGED:
        if (FParent && FParent->HandleAllocated()) {
            // Invalidate would do nothing for a control that has just been hidden, so the area is
            // marked directly, with erasing, for both showing and hiding.
            TRect r = BoundsRect();
            InvalidateRect(FParent->Handle(), &r, true);
        }
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(Message);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(Message);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(Message);
        break;
    default:
        DefaultHandler(Message);
        break;
    }
}

void TControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    // The text messages for a control without a window. The parameter is a std::string to be
    // filled, not a character buffer, and the result is the length in bytes, given also when no
    // string was passed.
    case WM_GETTEXT:
        if (Message.LParam)
            *reinterpret_cast<std::string*>(Message.LParam) = FText;
        Message.Result = static_cast<LRESULT>(FText.size());
        break;
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>(FText.size());
        break;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        FText = text ? text : "";
        Perform(CM_TEXTCHANGED, 0, 0);
        Message.Result = 1;
        break;
    }
    default:
        break;
    }
}

// ---- Dragging
// ----------------------------------------------------------------------------------------------

namespace {
// The state of the one drag that can run at a time. OwnObject tells that the drag object was made
// here because OnStartDrag gave none; the events then get the dragged control as their source and
// not the object.
struct TDragRun {
    TControl* Source = nullptr;
    TDragObject* Object = nullptr;
    bool OwnObject = false;
    bool Active = false;
};
TDragRun GDrag;
} // namespace

bool TControl::Dragging() const {
    return GDrag.Active && GDrag.Source == this;
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    // Without a handler nothing can be dropped here. With one, the drop is allowed unless the
    // handler says no.
    Accept = false;
    if (OnDragOver) {
        Accept = true;
        OnDragOver(this, Source, X, Y, State, Accept);
    }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
    if (OnStartDrag)
        OnStartDrag(this, DragObject);
}

void TControl::EndDrag(bool Drop) {
    // Only the control being dragged can end the drag. Called from a handler inside the drag loop,
    // this just leaves a note that BeginDrag acts on.
    if (!Dragging())
        return;
    // The drag loop looks at the flag after the handler that called this returns.
    GDrag.Active = false;
    GDrag.Object->Dropped = Drop;
}

// Runs the whole drag in a message loop of its own and returns when it is over. With Immediate it
// starts at once, otherwise only when the pointer has moved by the threshold, so that a press and
// release on the spot remain a click.
void TControl::BeginDrag(bool Immediate, int Threshold) {
    if (GDrag.Active || !FParent)
        return;
    if (Threshold < 0)
        Threshold = Mouse->DragThreshold();
    TPoint start;
    GetCursorPos(start);
    // A graphic source borrows its parent's window for the capture, and GCaptureControl names the
    // source meanwhile.
    HWND captureWnd = FParent->Handle();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        captureWnd = w->Handle();
    // Whatever ends the drag (the drop, Escape, a handler that raises or frees the source), the record
    // is cleared, the object we made is freed and the capture and cursor are given back.
    std::unique_ptr<TDragObject> ownObject;
    // Declared after ownObject and so destroyed before it: the record in GDrag is cleared while
    // the object it points to still exists.
    TModalLoop loop;
    loop.OnExit([] { GDrag = TDragRun(); });
    GCaptureControl = dynamic_cast<TWinControl*>(this) ? nullptr : this;
    loop.OnExit([] { GCaptureControl = nullptr; });
    loop.Capture(captureWnd);
    loop.Watch(this);
    bool started = Immediate;
    bool cancelled = false;
    TControl* target = nullptr;
    bool accepted = false;
    TPoint pos = start;
    // The real start, put off until the threshold is passed. An object supplied by OnStartDrag
    // stays the handler's; otherwise one is made here and freed on leaving.
    auto begin = [&] {
        TDragObject* obj = nullptr;
        DoStartDrag(obj);
        if (!obj)
            ownObject = std::make_unique<TDragObject>();
        GDrag.Source = this;
        GDrag.OwnObject = obj == nullptr;
        GDrag.Object = obj ? obj : ownObject.get();
        GDrag.Object->Control = this;
        GDrag.Active = true;
        started = true;
    };
    auto sourceObject = [&]() -> TObject* {
        return GDrag.OwnObject ? static_cast<TObject*>(this) : GDrag.Object;
    };
    // Asks a control about the pointer in its own coordinates. No control under the pointer means
    // no, which lets the calls below pass a null target.
    auto over = [&](TControl* t, TDragState state) -> bool {
        if (!t)
            return false;
        TPoint p = t->ScreenToClient(pos);
        bool accept = false;
        t->DragOver(sourceObject(), p.X, p.Y, state, accept);
        return accept;
    };
    if (started)
        begin();
    // Losing the mouse to another window also ends the drag.
    while (loop.HasCapture()) {
        TMsg msg;
        if (!GetMessage(msg, nullptr, 0, 0)) {
            // The quit message has been taken out of the queue, so it is posted again for the
            // outer loop, which would otherwise never end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            cancelled = true;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            pos = msg.pt;
            // Either direction is enough: with a threshold of 5 a move of (5, 0) starts the drag
            // and one of (4, 4) does not.
            if (!started &&
                (std::abs(pos.X - start.X) >= Threshold || std::abs(pos.Y - start.Y) >= Threshold))
                begin();
            if (!started)
                continue;
            TControl* now = FindDragTarget(pos, false);
            if (now != target) {
                // The old target hears of the leaving before the new one hears of the entering, so
                // a mark drawn on the first is gone by then.
                over(target, dsDragLeave);
                target = now;
                loop.Track(target);
                accepted = over(target, dsDragEnter);
            } else {
                accepted = over(target, dsDragMove);
            }
            // The handlers just called may have freed the source, after which no member of this
            // object may be touched.
            if (!loop.Alive())
                return;
            GDrag.Object->DragPos = pos;
            loop.SetCursor(LoadCursor(accepted ? IDC_DRAG : IDC_NODROP));
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            pos = msg.pt;
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            cancelled = true;
            break;
        }
        // Other keys and presses are swallowed, so nothing else starts while something is being
        // dragged.
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
            msg.message == WM_CHAR)
            continue;
        if (!loop.Dispatch(msg))
            return;                           // the source went away with its drag
        if (GDrag.Active == false && started) // EndDrag from a handler
            break;
    }
    // While the drag is still active the loop's own outcome counts, a drop unless it was
    // cancelled. Once EndDrag has cleared the flag, its argument kept in Dropped decides.
    bool dropped = GDrag.Active ? !cancelled : (GDrag.Object && GDrag.Object->Dropped);
    // The mouse is given back before the events that follow, whose handlers may open a dialog.
    loop.ReleaseCapture();
    GCaptureControl = nullptr;
    if (!started) {
        // Released before the threshold: an ordinary click.
        FControlState &= ~csLButtonDown;
        return;
    }
    TObject* dropTarget = nullptr;
    TPoint tp;
    if (dropped && target && accepted) {
        tp = target->ScreenToClient(pos);
        GDrag.Object->DragTarget = target;
        target->DragDrop(sourceObject(), tp.X, tp.Y);
        dropTarget = target;
    } else if (target) {
        // A target that was entered but gets no drop is told that the pointer has left, so it can
        // undo what it shows.
        over(target, dsDragLeave);
    }
    if (!loop.Alive())
        return;
    TPoint sp = dropTarget ? tp : TPoint(0, 0);
    // The record is cleared before OnEndDrag, so that the handler sees no drag running and may
    // begin another. The point it gets is in the target's coordinates, or (0, 0) without a drop.
    GDrag = TDragRun();
    DoEndDrag(dropTarget, sp.X, sp.Y);
}

// ---- TWinControl ------------------------------------------------------------------------------------------

namespace {

// The window procedure of every class registered in CreateWnd. It finds the control stored with
// the window and passes the message to it.
LRESULT ControlWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = static_cast<TWinControl*>(GetWindowObject(wnd));
    if (!control && msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<TCreateStruct*>(lParam);
        // The control comes as the creation parameter that CreateWindowHandle passes. It is tied
        // to the window at this early message, so the other messages sent during creation already
        // find it and its handle.
        control = static_cast<TWinControl*>(cs->lpCreateParams);
        if (control) {
            SetWindowObject(wnd, control);
            control->AttachHandle(wnd);
        }
    }
    // Messages that arrive before the tie is made have no control to go to and get the system's
    // handling.
    if (!control)
        return DefWindowProc(wnd, msg, wParam, lParam);
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    control->MainWndProc(m);
    return m.Result;
}

} // namespace

PLAT_CLASS_INFO(TWinControl, TControl)

PLAT_PROPERTIES(TWinControl) {
    props.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1);
    props.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false);
    props.Integer("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth, 0);
    props.Boolean("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered, false);
    props.Event("OnEnter", &TWinControl::OnEnter);
    props.Event("OnExit", &TWinControl::OnExit);
    props.Event("OnKeyDown", &TWinControl::OnKeyDown);
    props.Event("OnKeyUp", &TWinControl::OnKeyUp);
    props.Event("OnKeyPress", &TWinControl::OnKeyPress);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    FBrush = std::make_unique<TBrush>();
    FBrush->SetColor(FColor);
    // Replaced by the window class's own procedure in CreateWnd; until then the plain default
    // serves.
    FDefWndProc = DefWindowProc;
}

TWinControl::~TWinControl() {
    TWinControl::BeforeDestruction();
}

void TWinControl::BeforeDestruction() {
    // Marks the control and what it owns as going away before any step below, since many methods
    // test that flag to leave out layout and window work.
    if (!(ComponentState() & csDestroying)) {
        Destroying();
    }
    // The form must let go of the focus while the parent chain still leads to it.
    if (FParent) {
        if (TCustomForm* form = GetParentForm(this))
            form->DefocusControl(this, true);
    }
    // The window goes before the children are freed, and takes their windows with it, so the
    // screen does not show them vanish one by one.
    if (FHandle)
        DestroyWindowHandle();
    // Children go with their parent, whoever owns them.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        // Taken out of the list first, so the loop moves on whatever the child does while being
        // freed. Owned children go through Free and the others are deleted directly.
        RemoveControl(c);
        if (c->Owner())
            c->Free();
        else
            delete c;
    }
    TControl::BeforeDestruction();
}

void TWinControl::AttachHandle(HWND Wnd) {
    FHandle = Wnd;
}

// Asking for the handle makes the window if there is none yet. Code that must not cause this tests
// HandleAllocated first.
HWND TWinControl::Handle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    // A control on its way out has left the screen for good, also while the code of a handler that
    // deleted it is still running.
    if (FHandle || DestructionStarted())
        return;
    // The parent's window has to exist first, because a child window is created inside it.
    if (FParent)
        FParent->HandleNeeded();
    CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value) {
    // For controls placed directly in a foreign window; one with a parent control takes its window
    // from there.
    if (FParent || FParentWindow == Value)
        return;
    // Between two windows the existing one is moved over. If either is missing, the own window is
    // destroyed and made again when the new one allows it to show.
    if (FHandle && FParentWindow && Value) {
        ::plat::SetParent(FHandle, Value);
        FParentWindow = Value;
        return;
    }
    DestroyHandle();
    FParentWindow = Value;
    UpdateControlState();
}

void TWinControl::RecreateWnd() {
    // Does nothing without a window, since the next creation will use the new settings anyway.
    if (FHandle)
        Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CreateParams(TCreateParams& Params) {
    // Fills in what the window is created with, from the control's state. Descendants call this
    // first and then change what they need, so everything is reset here.
    Params = TCreateParams();
    Params.Caption = TControl::GetText();
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle & csAcceptsControls) {
        // A control that takes others leaves their area out when painting, and is marked so that
        // dialog navigation looks inside it.
        Params.Style |= WS_CLIPCHILDREN;
        Params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!FEnabled)
        Params.Style |= WS_DISABLED;
    if (FTabStop)
        Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    // Asking the parent for its handle creates its window when needed.
    if (FParent)
        Params.WndParent = FParent->Handle();
    else
        Params.WndParent = FParentWindow;
    Params.WindowClass.Style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WindowClass.WndProc = DefWindowProc;
    Params.WindowClass.Cursor = LoadCursor(IDC_ARROW);
    Params.WindowClass.Background = clNone;
    Params.WinClassName = ClassName();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
    HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X,
                            Params.Y, Params.Width, Params.Height, Params.WndParent, 0, this);
    // The handle is normally set already by AttachHandle during creation, and the result confirms
    // it.
    if (h)
        FHandle = h;
}

// Makes the window in steps: collect the parameters, register the class with the common procedure,
// create the window, then read back what it became. Failure at the parent or at the window itself
// throws.
void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    if (!params.WndParent && (params.Style & WS_CHILD))
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    // The class's own procedure is kept for DefaultHandler while the registered class gets
    // ControlWindowProc. A control built on a system class thus sees its messages first and still
    // ends in that class's behaviour.
    FDefWndProc = params.WindowClass.WndProc ? params.WindowClass.WndProc : DefWindowProc;
    TWndClass cls = params.WindowClass;
    cls.Name = params.WinClassName;
    cls.WndProc = ControlWindowProc;
    RegisterWindowClass(cls);
    {
        // The flag is set only for the time of the creation, also when that throws.
        TemporaryFlags creating(FControlState, csCreating);
        CreateWindowHandle(params);
    }
    if (!FHandle)
        throw EOutOfResources("Error creating window for control '" + Name() + "'");
    // A child window without an identifier gets its handle as one, which is unique among its
    // siblings.
    if ((GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongPtr(FHandle, GWL_ID) == 0)
        SetWindowLongPtr(FHandle, GWL_ID, reinterpret_cast<LONG_PTR>(FHandle));
    // The window may have been given other bounds than asked for, so the fields take what it has.
    // A minimised window is left out, since its present place is not its real size.
    TRect b = GetWindowBounds(FHandle);
    if (!IsIconic(FHandle))
        TControl::UpdateBoundsRect(b);
    if (AutoSize())
        DoAutoSize();
}

void TWinControl::CreateHandle() {
    if (FHandle)
        return;
    CreateWnd();
    if (FParent) {
        // New windows come to the front of their siblings, so this one is put behind the next
        // higher control, keeping the order of the parent's list.
        SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The client size now comes from the real window and can differ from the computed one, so the
    // children's anchors are measured anew before the layout.
    for (TControl* c : FControls)
        c->UpdateAnchorRules();
    Realign();
}

void TWinControl::DestroyWnd() {
    // The text lives in the window while there is one. It is saved here, before the window goes,
    // so that a new window can start with it.
    TControl::FText = GetWindowText(FHandle);
    // Canvases that hold a context of a window must give it back before that window is destroyed.
    TControlCanvas::FreeDeviceContexts();
    DestroyWindowHandle();
}

void TWinControl::DestroyHandle() {
    if (!FHandle)
        return;
    // The children's windows would go with this one, but going through each lets it save its text
    // first.
    for (TWinControl* w : WinControls())
        w->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWindowHandle() {
    FControlState |= csDestroyingHandle;
    // The handle is copied because WM_NCDESTROY clears the field while the window is being
    // destroyed.
    HWND h = FHandle;
    DestroyWindow(h);
    FControlState &= ~csDestroyingHandle;
    FHandle = nullptr;
    FShowing = false;
    // Windowed children lost their windows with ours.
    for (TWinControl* w : WinControls()) {
        // Only children whose window is really gone forget it; one whose window still exists keeps
        // its handle.
        if (w->FHandle && !IsWindow(w->FHandle)) {
            w->FHandle = nullptr;
            w->FShowing = false;
        }
    }
}

HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it == FControls.end())
        return HWND_TOP;
    // Looks upward from the control for the next one that has a window, which is the one to be
    // placed behind. With none above it the control belongs on top.
    for (++it; it != FControls.end(); ++it)
        if (auto* w = dynamic_cast<TWinControl*>(*it); w && w->FHandle)
            return w->FHandle;
    return HWND_TOP;
}

// Returns a new list, so a caller can go through it while handlers add or remove children.
std::vector<TWinControl*> TWinControl::WinControls() const {
    std::vector<TWinControl*> out;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            out.push_back(w);
    return out;
}

void TWinControl::InsertControl(TControl* AControl) {
    if (!AControl || AControl->FParent == this)
        return;
    // Sent before the lists change, and its counterpart CM_CONTROLLISTCHANGE after, so a
    // descendant can react to either moment.
    Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(AControl), 1);
    // Added at the end, which makes the newcomer the topmost control and the last in the tab
    // order.
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (auto* w = dynamic_cast<TWinControl*>(AControl))
        FTabList.push_back(w);
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
    // A control being read from a stream does all this later, in ReadState and Loaded. Others take
    // over the parent's colour, font and hint first, so the window made next already has them.
    if (!(AControl->FControlState & csReadingState)) {
        AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        if (auto* w = dynamic_cast<TWinControl*>(AControl))
            w->UpdateControlState();
        else if (FHandle)
            AControl->Invalidate();
        AlignControl(AControl);
    }
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end())
        return;
    // Sent while the control is still in place, so that a listener can ask for its position and
    // parent.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        // The form gives up its focus on the control or something inside it, before the window
        // holding the focus is destroyed.
        if (TCustomForm* form = GetParentForm(this))
            form->DefocusControl(w, true);
        if (w->FHandle && !(ComponentState() & csDestroying))
            w->DestroyHandle();
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    } else if (FHandle) {
        // Must come before the parent is cleared, because the area to be painted again is on the
        // parent's window.
        AControl->Invalidate();
    }
    if (GCaptureControl == AControl)
        GCaptureControl = nullptr;
    // The messages and the destruction above may have run code that changed the list, so the first
    // position can no longer be used and the control is looked up again.
    it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it != FControls.end())
        FControls.erase(it);
    AControl->FParent = nullptr;
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (!(ComponentState() & csDestroying))
        Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
    // A control counts as containing itself. A null argument gives false.
    while (Control && Control != this)
        Control = Control->FParent;
    return Control != nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
    // Goes from the end of the list to the start, so of several overlapping controls the one in
    // front is found.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!AllowWinControls && dynamic_cast<TWinControl*>(c))
            continue;
        if (!c->FVisible || !(c->FEnabled || AllowDisabled))
            continue;
        if (!c->BoundsRect().Contains(Pos))
            continue;
        // The control itself has the last word, asked in its own coordinates: at (35, 12) a child
        // placed at (30, 10) is asked about (5, 2).
        if (c->Perform(CM_HITTEST, 0, PointToLParam(TPoint(Pos.X - c->FLeft, Pos.Y - c->FTop))) != 0)
            return c;
    }
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
    // Works on a copy, as a child's handler may change the list. Each entry is looked up in the
    // real list first, so one removed meanwhile is not called. The first child that sets a result
    // ends the round.
    std::vector<TControl*> list = FControls;
    for (TControl* c : list) {
        if (std::find(FControls.begin(), FControls.end(), c) == FControls.end())
            continue;
        c->Deliver(Message);
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(UINT Msg) {
    // Like Broadcast, but for news and not for questions: each child gets a message of its own,
    // and a result does not stop the round.
    TMessage m;
    m.Msg = Msg;
    std::vector<TControl*> list = FControls;
    for (TControl* c : list)
        if (std::find(FControls.begin(), FControls.end(), c) != FControls.end())
            c->Perform(Msg, 0, 0);
}

// ---- Layout ---------------------------------------------------------------------------------------------

void TWinControl::DisableAlign() {
    // Calls nest: each one needs its EnableAlign, and the layout waits for the last.
    ++FAlignLevel;
}

void TWinControl::EnableAlign() {
    // Aligns only when something asked for it in the meantime, so many changes cost one layout.
    if (--FAlignLevel == 0 && (FControlState & csAlignmentNeeded))
        Realign();
}

void TWinControl::Realign() {
    AlignControl(nullptr);
}

void TWinControl::AlignControl(TControl* AControl) {
    // The bounds set during a layout come back here through RequestAlign; FInAlign ends those
    // calls at once, which keeps the layout from starting itself again.
    if ((ComponentState() & csDestroying) || FInAlign)
        return;
    if (FAlignLevel != 0 || (ComponentState() & csLoading)) {
        // Not now, but remembered: EnableAlign or Loaded catches up on it.
        FControlState |= csAlignmentNeeded;
        return;
    }
    DisableAlign();
    // Restores the state also when a resize handler throws; otherwise this parent would never
    // align again. The level is lowered directly, since EnableAlign could start another round.
    ScopeGuard aligned([this] {
        FInAlign = false;
        FControlState &= ~csAlignmentNeeded;
        --FAlignLevel;
    });
    FInAlign = true;
    DoAlignControls(AControl);
}

void TWinControl::DoAlignControls(TControl* AControl) {
    TRect rect = ClientRect();
    AlignControls(AControl, rect);
}

// For descendants that keep part of the client area free of aligned controls; the base leaves the
// area whole.
void TWinControl::AdjustClientRect(TRect& Rect) const {}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    // Most layouts hold only plain controls at the left and top, which need no work, and leave
    // before anything is computed.
    bool work = false;
    for (TControl* c : FControls)
        if (c->FAlign != alNone || c->FAnchors != (akLeft | akTop))
            work = true;
    if (!work)
        return;
    AdjustClientRect(Rect);
    // Says which of two controls on the same side lies nearer the edge. For the top and left the
    // smaller start comes first, for the bottom and right the greater end, so controls keep the
    // order in which they are seen.
    auto insertBefore = [](TControl* c1, TControl* c2, TAlign a) {
        switch (a) {
        case alTop:
            return c1->FTop < c2->FTop;
        case alBottom:
            return c1->FTop + c1->FHeight >= c2->FTop + c2->FHeight;
        case alLeft:
            return c1->FLeft < c2->FLeft;
        case alRight:
            return c1->FLeft + c1->FWidth >= c2->FLeft + c2->FWidth;
        default:
            return false;
        }
    };
    TRect full = ClientRect();
    TSize parentSize(full.Width(), full.Height());
    auto doAlign = [&](TAlign a) {
        std::vector<TControl*> list;
        // The control that caused the layout goes in first. On equal positions at the top or left
        // the others are then placed behind it, so one just moved there gets the outer place.
        if (AControl && AControl->FAlign == a && (a == alNone || AControl->FVisible) &&
            std::find(FControls.begin(), FControls.end(), AControl) != FControls.end())
            list.push_back(AControl);
        for (TControl* c : FControls) {
            if (c == AControl || c->FAlign != a || (a != alNone && !c->FVisible))
                continue;
            size_t j = 0;
            while (j < list.size() && !insertBefore(c, list[j], a))
                ++j;
            list.insert(list.begin() + j, c);
        }
        for (TControl* c : list) {
            if (a == alNone) {
                // Unaligned controls follow their anchors. They need the full client size, not
                // what the aligned ones have left.
                c->AnchorTo(parentSize);
                continue;
            }
            // Each control takes its strip from what remains. In a client of 300 by 200 a top
            // control 30 high leaves 30 to 200, a bottom one 20 high leaves 30 to 180, and a left
            // one 50 wide becomes 150 high and leaves 50 to 300.
            int w = Rect.Width(), h = Rect.Height();
            if (w < 0 || a == alLeft || a == alRight || a == alCustom)
                w = c->FWidth;
            if (h < 0 || a == alTop || a == alBottom || a == alCustom)
                h = c->FHeight;
            int l = Rect.Left, t = Rect.Top;
            switch (a) {
            case alTop:
                Rect.Top += h;
                break;
            case alBottom:
                Rect.Bottom -= h;
                t = Rect.Bottom;
                break;
            case alLeft:
                Rect.Left += w;
                break;
            case alRight:
                Rect.Right -= w;
                l = Rect.Right;
                break;
            case alCustom:
                l = c->FLeft;
                t = c->FTop;
                CustomAlignPosition(c, l, t, w, h, Rect);
                break;
            default:
                break;
            }
            c->SetBounds(l, t, w, h);
            // A control that kept another size (constraints) takes what it took.
            if (c->FWidth != w || c->FHeight != h) {
                switch (a) {
                case alTop:
                    Rect.Top -= h - c->FHeight;
                    break;
                case alBottom:
                    Rect.Bottom += h - c->FHeight;
                    break;
                case alLeft:
                    Rect.Left -= w - c->FWidth;
                    break;
                case alRight:
                    Rect.Right += w - c->FWidth;
                    break;
                default:
                    break;
                }
            }
        }
    };
    // The order decides who gets the corners: top and bottom span the whole width, left and right
    // fill the height between them, and the client takes the remainder.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone})
        doAlign(a);
}

TRect TWinControl::ClientRect() const {
    if (FHandle) {
        TRect r;
        GetClientRect(FHandle, r);
        return r;
    }
    // Without a window the client area is estimated as the bounds less the border on both sides,
    // never below zero. The real one can be smaller when the window has a frame.
    return TRect(0, 0, std::max(0, FWidth - 2 * FBorderWidth), std::max(0, FHeight - 2 * FBorderWidth));
}

TPoint TWinControl::ClientOrigin() const {
    if (FHandle) {
        // The window knows its true place. Without one the origin is added up along the parents,
        // as in TControl but with the border included.
        TPoint p(0, 0);
        ::plat::ClientToScreen(FHandle, p);
        return p;
    }
    if (!FParent)
        return TPoint(FLeft + FBorderWidth, FTop + FBorderWidth);
    TPoint p = FParent->ClientOrigin();
    return TPoint(p.X + FLeft + FBorderWidth, p.Y + FTop + FBorderWidth);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!AcceptBounds(ALeft, ATop, AWidth, AHeight))
        return;
    if (FHandle && !IsIconic(FHandle)) {
        // The fields are not set here: the size and position messages that the window sends bring
        // the new bounds into them and start the layout and the resize event.
        SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // With no window to answer, the fields are set directly. A minimised window gets the
        // bounds as those it will have when restored.
        bool sized = AWidth != FWidth || AHeight != FHeight;
        FLeft = ALeft;
        FTop = ATop;
        FWidth = AWidth;
        FHeight = AHeight;
        if (FHandle)
            SetRestoredBounds(FHandle, BoundsRect());
        if (sized)
            Realign();
    }
    UpdateAnchorRules();
    RequestAlign();
}

void TWinControl::UpdateBoundsRect(const TRect& R) {
    TControl::UpdateBoundsRect(R);
}

void TWinControl::SetBorderWidth(int Value) {
    // The window is asked to compute its frame again, which leads to the handling of WM_NCCALCSIZE
    // in Dispatch, where the border is taken off the client area.
    Value = std::max(0, Value);
    if (FBorderWidth == Value)
        return;
    FBorderWidth = Value;
    if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Realign();
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
    // The platform moves the picture and the child windows. Graphic children have no window and
    // get their new place in the loop below, after which the bounds of the windowed ones are read
    // back from their windows.
    if (FHandle && IsWindowVisible(FHandle))
        ScrollWindow(FHandle, DeltaX, DeltaY, nullptr, nullptr);
    for (TControl* c : FControls) {
        if (dynamic_cast<TWinControl*>(c) && FHandle)
            continue; // moved with the window scroll
        c->FLeft += DeltaX;
        c->FTop += DeltaY;
    }
    for (TWinControl* w : WinControls())
        if (w->FHandle)
            w->UpdateBoundsRect(GetWindowBounds(w->FHandle));
    Realign();
}

// ---- Focus ------------------------------------------------------------------------------------------------

bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(const_cast<TWinControl*>(this));
    if (!form)
        return false;
    // Each control from this one up to the form has to be visible and enabled. The form itself is
    // not tested, so focus can be prepared in a form that is not shown yet.
    for (const TControl* c = this; c && c != form; c = c->FParent)
        if (!c->FVisible || !c->FEnabled)
            return false;
    return true;
}

bool TWinControl::Focused() const {
    return FHandle && GetFocus() == FHandle;
}

void TWinControl::SetFocus() {
    // The form keeps track of the focused control, so the request goes through it. Without a form
    // the window is focused directly, if it lives in a foreign one.
    if (TCustomForm* form = GetParentForm(this)) {
        form->FocusControl(this);
    } else if (FParentWindow) {
        ::plat::SetFocus(Handle());
    } else {
        // Called for its exception: at this point there is neither a form nor a parent window.
        ValidParentForm(this);
    }
}

int TWinControl::TabOrder() const {
    if (!FParent)
        return -1;
    auto& list = FParent->FTabList;
    // The order is the position in the parent's tab list and is not stored in the control, so
    // moving one control renumbers the others by itself.
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (!FParent)
        return;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // Counted after the control is taken out. With four controls the places are then 0 to 3; a
    // negative or larger value puts the control last.
    int count = static_cast<int>(list.size());
    if (Value < 0 || Value > count)
        Value = count;
    list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
    if (FTabStop == Value)
        return;
    FTabStop = Value;
    if (FHandle) {
        // The style bit is changed in the existing window, so it need not be made anew for this.
        LONG_PTR style = GetWindowLongPtr(FHandle, GWL_STYLE);
        SetWindowLongPtr(FHandle, GWL_STYLE,
                         Value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
    }
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    // Each control is followed directly by those inside it, which gives the order in which Tab
    // walks through nested panels.
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    int count = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), CurControl);
    // Starting from an unknown or null control, the place is chosen so that the first step lands
    // right: forward from the last entry to the first, backward from the first to the last.
    int start = it == list.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    do {
        if (GoForward) {
            if (++i == count)
                i = 0;
        } else {
            if (i == 0)
                i = count;
            --i;
        }
        TWinControl* c = list[i];
        // The loop tests each entry once and the starting one last, so a sole control that fits
        // finds itself. The nested controls are in the list too; CheckParent leaves out those not
        // directly in this parent.
        if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectFirst() {
    TCustomForm* form = GetParentForm(this);
    if (!form)
        return;
    // Controls with a tab stop are preferred, and any that can take the focus serves when there is
    // none.
    TWinControl* c = FindNextControl(nullptr, true, true, false);
    if (!c)
        c = FindNextControl(nullptr, true, false, false);
    if (c)
        form->SetActiveControl(c);
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // Walking by tab stops goes through nested controls, while walking without them, as arrow keys
    // do, stays among the direct children.
    TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
    if (c)
        c->SetFocus();
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

void TWinControl::CMEnter(TMessage&) {
    // The form-side message becomes the virtual method here, so descendants override DoEnter and
    // not the message handling.
    DoEnter();
}

void TWinControl::CMExit(TMessage&) {
    DoExit();
}

void TWinControl::CMFocusChanged(TMessage& Message) {
    // Passed on to all below until one sets a result, so that a control deep inside can follow
    // where the focus went.
    Broadcast(Message);
}

// ---- Keyboard
// ------------------------------------------------------------------------------------------------

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key) {
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDownUp(TMessage& Message, bool Down) {
    TCustomForm* form = GetParentForm(this);
    // A form with KeyPreview sees the key before the control, and when it uses the key up the
    // control does not see it at all.
    if (form && form != this && form->KeyPreview() && form->DoKeyDownUp(Message, Down))
        return true;
    if (!(FControlStyle & csNoStdEvents)) {
        uint16_t key = static_cast<uint16_t>(Message.WParam);
        TShiftState shift = KeyDataToShiftState(Message.LParam);
        if (Down)
            KeyDown(key, shift);
        else
            KeyUp(key, shift);
        // The handler may exchange the key for another, which goes back into the message for the
        // default handling. Zero means used up.
        Message.WParam = key;
        if (key == 0)
            return true;
    }
    return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
    // The same path for characters: the form's preview, then the own handler, which may change the
    // character or set it to zero.
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message))
        return true;
    if (!(FControlStyle & csNoStdEvents)) {
        char32_t ch = static_cast<char32_t>(Message.WParam);
        KeyPress(ch);
        Message.WParam = ch;
        if (ch == 0)
            return true;
    }
    return false;
}

void TWinControl::WMKeyMessage(TMessage& Message) {
    bool handled = false;
    // A key may click a button whose click opens a modal dialog, while which the control can go.
    TPersistentRef<TWinControl> self(this);
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        handled = DoKeyDownUp(Message, true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        handled = DoKeyDownUp(Message, false);
        break;
    case WM_CHAR:
        handled = DoKeyPress(Message);
        break;
    case WM_SYSCHAR: {
        // Alt with a letter: an accelerator of the form when one matches.
        TCustomForm* form = GetParentForm(this);
        if (form && Message.WParam != VK_SPACE &&
            form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) {
            handled = true;
        }
        break;
    }
    }
    // The default handling is left out for a used key, and also when the control has gone
    // meanwhile, since its window would be needed for it.
    if (!handled && self)
        DefaultHandler(Message);
}

bool TWinControl::IsMenuKey(TMessage& Message) {
    // Each control up to the top may claim the key as a shortcut, the nearest first, and the
    // application is asked last.
    for (TControl* c = this; c; c = c->FParent)
        if (c->Perform(CM_ISSHORTCUT, Message.WParam, Message.LParam) != 0)
            return true;
    if (Application && Application->AppKeyDown(Message.WParam, Message.LParam))
        return true;
    return false;
}

void TWinControl::CNKeyDown(TMessage& Message) {
    // Asked before the key goes to the window, with a result of 1 to say that it is used up. The
    // order is shortcuts, then the parents, then the form's dialog keys; only what is left comes
    // back as 0 and is delivered as usual.
    Message.Result = 1;
    if (IsMenuKey(Message))
        return;
    // Travels up the chain, as each windowed control passes this message on to its parent unless
    // it handles it.
    if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0)
        return;
    // Names what the control would have to ask for to keep the key to itself. For keys other than
    // these the mask stays 0 and the form is not asked.
    int mask = 0;
    switch (Message.WParam) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
    }
    // The key goes to the form only when the control wants it in neither way. For example, the
    // combo box asks for arrows, so Up stays with it, while Tab moves the focus.
    if (mask && Perform(CM_WANTSPECIALKEY, Message.WParam, 0) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
        if (TCustomForm* form = GetParentForm(this);
            form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam))
            return;
    }
    Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message) {
    Message.Result = 1;
    // A control that takes no characters lets a plain letter work as an accelerator on the form.
    // One that does, such as an edit field, gets the letter itself.
    if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
        if (TCustomForm* form = GetParentForm(this);
            form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam))
            return;
    }
    Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message) {
    Message.Result = 1;
    if (IsMenuKey(Message))
        return;
    // Alt and F10 pressed alone are offered to the form as dialog keys: a control that shows key tips
    // starts watching the key there.
    if (Message.WParam == VK_MENU || Message.WParam == VK_F10)
        if (TCustomForm* form = GetParentForm(this);
            form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam))
            return;
    Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
    Message.Result = 0;
    // Alt with the space bar is left to the system, which opens the window menu with it.
    if (Message.WParam != VK_SPACE) {
        if (TCustomForm* form = GetParentForm(this))
            Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
    }
}

void TWinControl::CMDialogKey(TMessage& Message) {
    // Goes down through the whole tree, since each windowed child does the same, until a control
    // such as a default button sets a result.
    Broadcast(Message);
}

void TWinControl::CMDialogChar(TMessage& Message) {
    Broadcast(Message);
}

// ---- Showing --------------------------------------------------------------------------------------------

void TWinControl::UpdateShowing() {
    // A control still being read does not show yet; ReadState clears that flag when done.
    bool show = FVisible && !(FControlState & csReadingState);
    if (show) {
        if (!FHandle)
            CreateHandle();
        // A child's show handler may show a control below it (a page embedding its editor), whose own
        // walk up would otherwise stop here, at a control not yet showing, and leave it hidden for good.
        TemporaryFlags children(FControlState, csShowingChildren);
        // The children are readied before this window is shown, so the whole appears at once.
        for (TWinControl* w : WinControls())
            w->UpdateShowing();
    }
    if (FHandle && FShowing != show) {
        FShowing = show;
        // If the handler throws, the flag goes back, so FShowing does not claim a state the window
        // never reached and the next call tries again.
        ScopeGuard undo([this, show] { FShowing = !show; });
        Perform(CM_SHOWINGCHANGED, 0, 0);
        undo.Dismiss();
    }
}

void TWinControl::UpdateControlState() {
    TWinControl* c = this;
    while (c->FParent) {
        c = c->FParent;
        // A parent that is not showing ends the walk, because showing it later brings its children
        // along. One that is at this moment showing its children does not count as hidden.
        if (!c->Showing() && !(c->FControlState & csShowingChildren))
            return;
    }
    // The top must be a form or sit in a foreign window, otherwise there is nothing to show the
    // control in.
    if (dynamic_cast<TCustomForm*>(c) || c->FParentWindow)
        UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
    // Shows or hides the window only; place, size, order and activation stay as they are.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent)
        return;
    if (FHandle && AParent && AParent->HandleAllocated() && !(ComponentState() & csDestroying)) {
        // The window moves with the control, so a capture it holds survives.
        ::plat::SetParent(FHandle, AParent->Handle());
        TControl::SetParent(AParent);
        SetWindowPos(FHandle, AParent->PrecedingWindow(this), FLeft, FTop, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    if (FHandle && !AParent && !(ComponentState() & csDestroying))
        DestroyHandle();
    TControl::SetParent(AParent);
}

void TWinControl::SetEnabled(bool Value) {
    TControl::SetEnabled(Value);
}

void TWinControl::SetText(const std::string& Value) {
    if (TControl::GetText() == Value)
        return;
    if (FHandle) {
        SetWindowText(FHandle, Value); // WM_SETTEXT keeps the control's copy
    } else {
        TControl::SetText(Value);
    }
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Alignment asked for during loading was only noted, and it is carried out here with all
    // children read.
    Realign();
}

// ---- Painting ----------------------------------------------------------------------------------------

void TWinControl::Invalidate() {
    if (FHandle)
        InvalidateRect(FHandle, nullptr, !(FControlStyle & csOpaque));
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::Update() {
    if (FHandle)
        UpdateWindow(FHandle);
}

void TWinControl::SetZOrder(bool TopMost) {
    // A top-level window has no parent list; it only moves among the other windows.
    if (FParent && !MoveInParentZOrder(TopMost))
        return;
    if (FHandle)
        SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::PaintWindow(HDC DC) {
    // The window class's own procedure draws here, on the context given in the message. Controls
    // with a canvas replace this by their Paint.
    TMessage m;
    m.Msg = WM_PAINT;
    m.WParam = reinterpret_cast<WPARAM>(DC);
    DefaultHandler(m);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
    size_t i = 0;
    // Starting from a given child, those above it in the list are drawn as well, which keeps what
    // overlaps it in front.
    if (First) {
        const auto first = std::find(FControls.begin(), FControls.end(), First);
        if (first != FControls.end())
            i = static_cast<size_t>(first - FControls.begin());
    }
    while (i < FControls.size()) {
        TControl* c = FControls[i];
        if (dynamic_cast<TWinControl*>(c) || !c->FVisible || !DC->RectVisible(c->BoundsRect())) {
            ++i;
            continue;
        }
        // Each child draws as if its corner were (0, 0): for a child at 30 the origin is moved by
        // -30, and the clip keeps it inside its bounds. The saved state undoes both for the next
        // one.
        int saved = DC->SaveDC();
        TPoint org = DC->GetWindowOrg();
        DC->SetWindowOrgEx(org.X - c->FLeft, org.Y - c->FTop);
        DC->IntersectClipRect(0, 0, c->FWidth, c->FHeight);
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        DC->RestoreDC(saved);
        // A paint handler may have freed the control: the next is then where it stood.
        const auto at = std::find(FControls.begin(), FControls.end(), c);
        // Looked up again because the list may have changed. When the child is gone, the index
        // stays and now points at the one after it.
        if (at != FControls.end())
            i = static_cast<size_t>(at - FControls.begin()) + 1;
    }
}

void TWinControl::PaintHandler(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    TPaintStruct ps;
    // A context handed in by the caller is used and left to it; only one begun here is also ended
    // here.
    bool own = dc == nullptr;
    if (own)
        dc = BeginPaint(FHandle, ps);
    if (!dc)
        return;
    // A paint that raises must still give its device context back.
    struct TEndPaint {
        HWND Wnd;
        TPaintStruct* Ps;
        ~TEndPaint() {
            if (Ps)
                EndPaint(Wnd, *Ps);
        }
    } endPaint{FHandle, own ? &ps : nullptr};
    // Windowed children paint themselves, so only graphic ones make the longer way necessary.
    bool hasGraphic = std::any_of(FControls.begin(), FControls.end(),
                                  [](TControl* c) { return !dynamic_cast<TWinControl*>(c); });
    if (!hasGraphic) {
        PaintWindow(dc);
    } else {
        int saved = dc->SaveDC();
        for (TControl* c : FControls) {
            if (dynamic_cast<TWinControl*>(c) || !c->FVisible || !(c->FControlStyle & csOpaque))
                continue;
            TRect r = c->BoundsRect();
            // The area of opaque graphic children is cut out while the control paints itself, so
            // it is drawn once and does not flicker. The clip is restored before the children are
            // painted.
            dc->ExcludeClipRect(r.Left, r.Top, r.Right, r.Bottom);
        }
        TRect box;
        // When the children cover all that needs painting, the control's own drawing is left out.
        if (dc->GetClipBox(box) != NULLREGION)
            PaintWindow(dc);
        dc->RestoreDC(saved);
        PaintControls(dc, nullptr);
    }
}

void TWinControl::WMPaint(TMessage& Message) {
    bool hasGraphic = std::any_of(FControls.begin(), FControls.end(),
                                  [](TControl* c) { return !dynamic_cast<TWinControl*>(c); });
    // The window class paints alone only if nothing is to be added: no Paint of a custom control,
    // no graphic children and no context from outside.
    if (!(FControlState & csCustomPaint) && !hasGraphic && Message.WParam == 0)
        DefaultHandler(Message);
    else
        PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    if (!dc)
        return;
    if (ParentBackground() && FParent) {
        // A control that shows its parent's background lets the parent draw into it; the others
        // fill with their own brush. The result 1 says that erasing is done.
        DrawParentBackground(this, dc, nullptr);
        Message.Result = 1;
        return;
    }
    TRect r = ClientRect();
    dc->FillRect(r, FBrush->Handle());
    Message.Result = 1;
}

void TWinControl::WMSetCursor(TMessage& Message) {
    if (reinterpret_cast<HWND>(Message.WParam) == FHandle &&
        static_cast<int16_t>(LOWORD(Message.LParam)) == HTCLIENT) {
        // The first cursor that is not the default wins: the one set for the whole screen, then
        // that of the graphic control under the pointer, then this control's own. With none of
        // these the window class decides.
        TCursor cursor = Screen ? Screen->Cursor() : crDefault;
        if (cursor == crDefault) {
            TPoint p;
            GetCursorPos(p);
            if (TControl* c = ControlAtPos(ScreenToClient(p), false))
                cursor = c->Cursor();
            if (cursor == crDefault)
                cursor = Cursor();
        }
        if (cursor != crDefault && Screen) {
            ::plat::SetCursor(Screen->Cursors(cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMSize(TMessage& Message) {
    if (FHandle) {
        TRect b = IsIconic(FHandle) ? TRect() : GetWindowBounds(FHandle);
        // The fields follow the window before the layout below uses them. The size of a minimised
        // window is not taken over.
        if (!IsIconic(FHandle))
            UpdateBoundsRect(b);
    }
    DefaultHandler(Message);
    // Every size message realigns, even one that leaves the client as it was: children added or
    // re-anchored since the last alignment are placed by it.
    Realign();
    if (!(ComponentState() & csLoading))
        Resize();
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
    if (FHandle && !IsIconic(FHandle))
        UpdateBoundsRect(GetWindowBounds(FHandle));
    DefaultHandler(Message);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
    TControl* control = nullptr;
    // While this window holds the mouse, the message goes to the graphic child it is held for,
    // even outside that child's area; without one it is for this control. Otherwise the child
    // under the pointer gets it.
    if (GetCapture() == FHandle) {
        if (GCaptureControl && GCaptureControl->FParent == this)
            control = GCaptureControl;
    } else {
        control = ControlAtPos(PointFromLParam(Message.LParam), false);
    }
    if (!control)
        return false;
    // The point is moved into the child's coordinates before it is passed on.
    TPoint p = PointFromLParam(Message.LParam);
    p.X -= control->FLeft;
    p.Y -= control->FTop;
    Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(p));
    return true;
}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        TCustomForm* form = GetParentForm(this);
        // The form may refuse the focus, and the message then ends here.
        if (form && !form->SetFocusedControl(this))
            return;
        break;
    }
    case WM_KILLFOCUS:
        // While the form itself is moving the focus the loss is not reported, as this is no
        // leaving by the user.
        if (FControlState & csFocusing)
            return;
        break;
    case WM_NCHITTEST: {
        TControl::WndProc(Message);
        // The window says that the point is not its own, but a graphic child lies there, so the
        // point is claimed for it; otherwise the child would get no mouse messages.
        if (Message.Result == HTTRANSPARENT && FHandle) {
            TPoint p = PointFromLParam(Message.LParam);
            ::plat::ScreenToClient(FHandle, p);
            if (ControlAtPos(p, false))
                Message.Result = HTCLIENT;
        }
        return;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        break;
    default:
        if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
            // A graphic child's click may run a modal dialog, while which this control can go.
            const TPersistentRef<TWinControl> self(this);
            if (IsControlMouseMsg(Message)) {
                // The window's own default still follows for a message the child left without a
                // result, provided that this control and its window are still there.
                if (self && Message.Result == 0 && FHandle)
                    DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
                return;
            }
        } else if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
            // During a drag the keys belong to the drag loop.
            if (GDrag.Active)
                return;
        } else if (Message.Msg == WM_CANCELMODE) {
            // The cancelling has to reach the graphic child for which the mouse is held, since the
            // system knows only this window.
            if (GetCapture() == FHandle && GCaptureControl && GCaptureControl->FParent == this)
                GCaptureControl->Perform(WM_CANCELMODE, 0, 0);
        }
        break;
    }
    if (Message.Msg == WM_MOUSEWHEEL && FHandle) {
        // The wheel reaches the graphic control under the pointer first.
        TPoint p = PointFromLParam(Message.LParam);
        ::plat::ScreenToClient(FHandle, p);
        if (TControl* c = ControlAtPos(p, false)) {
            TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
            Message.Result =
                c->Perform(CM_MOUSEWHEEL, MAKEWPARAM(shift, HIWORD(Message.WParam)), Message.LParam);
            if (Message.Result)
                return;
        }
    }
    TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT:
        WMPaint(Message);
        break;
    case WM_ERASEBKGND:
        WMEraseBkgnd(Message);
        break;
    case WM_PRINTCLIENT:
        // Only the control itself: its graphic children may be the ones asking (parent backgrounds).
        if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) {
            // The parameter's flags tell which parts are wanted. The erasing goes through the
            // normal message, so a parent background is respected here too.
            if (Message.LParam & PRF_ERASEBKGND)
                Perform(WM_ERASEBKGND, Message.WParam, 0);
            if (Message.LParam & PRF_CLIENT)
                PaintWindow(dc);
        }
        break;
    case WM_NCCALCSIZE:
        DefaultHandler(Message);
        // Takes the border off the client area on all sides: a border of 5 makes a client of 100
        // by 60 into one of 90 by 50.
        if (FBorderWidth > 0) {
            auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam);
            InflateRect(params->rgrc[0], -FBorderWidth, -FBorderWidth);
        }
        break;
    case WM_NCPAINT:
        DefaultHandler(Message);
        if (FBorderWidth > 0 && FHandle) {
            HDC dc = GetWindowDC(FHandle);
            TRect inner = GetClientInWindow(FHandle);
            TRect outer = inner;
            // The border lies just outside the client area. The inner part is excluded from the
            // clip, so the fill leaves only the ring and does not touch the client's picture.
            InflateRect(outer, FBorderWidth, FBorderWidth);
            dc->SaveDC();
            dc->ExcludeClipRect(inner.Left, inner.Top, inner.Right, inner.Bottom);
            dc->FillRect(outer, FBrush->Handle());
            dc->RestoreDC(-1);
            ReleaseDC(FHandle, dc);
        }
        break;
    case WM_SETCURSOR:
        WMSetCursor(Message);
        break;
    case WM_SIZE:
        WMSize(Message);
        break;
    case WM_WINDOWPOSCHANGED:
        WMWindowPosChanged(Message);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        WMKeyMessage(Message);
        break;
    case CN_KEYDOWN:
        CNKeyDown(Message);
        break;
    case CN_CHAR:
        CNChar(Message);
        break;
    case CN_SYSKEYDOWN:
        CNSysKeyDown(Message);
        break;
    case CN_SYSCHAR:
        CNSysChar(Message);
        break;
    case CM_DIALOGKEY:
        CMDialogKey(Message);
        break;
    case CM_DIALOGCHAR:
        CMDialogChar(Message);
        break;
    case CM_FOCUSCHANGED:
        CMFocusChanged(Message);
        break;
    case CM_SHOWINGCHANGED:
        CMShowingChanged(Message);
        break;
    case CM_ENTER:
        CMEnter(Message);
        break;
    case CM_EXIT:
        CMExit(Message);
        break;
    case CM_CHILDKEY:
        if (FParent)
            FParent->Deliver(Message);
        break;
    case CM_VISIBLECHANGED:
        // A hidden control cannot keep the focus, so the form lets go of it before the window
        // disappears.
        if (!FVisible && FParent) {
            if (TCustomForm* form = GetParentForm(this))
                form->DefocusControl(this, false);
        }
        UpdateControlState();
        break;
    case CM_ENABLEDCHANGED: {
        // The form is looked up only when the control is being disabled. Whether the focus was in
        // it or below it must be found out first, because DefocusControl and the disabling of the
        // window can take it away.
        TCustomForm* form = !FEnabled && FParent ? GetParentForm(this) : nullptr;
        const HWND focus = ::plat::GetFocus();
        const bool heldFocus = form && FHandle && focus && (focus == FHandle || IsChild(FHandle, focus));
        if (form)
            form->DefocusControl(this, false);
        if (FHandle)
            EnableWindow(FHandle, FEnabled);
        // A window left without a focused control hears no keys but Alt's, not even Escape: the focus
        // moves on to the next control that takes it, else to the form.
        if (heldFocus && !(form->ComponentState() & csDestroying)) {
            if (TWinControl* next = form->FindNextControl(this, true, true, false))
                next->SetFocus();
            else if (!::plat::GetFocus() && form->HandleAllocated())
                ::plat::SetFocus(form->Handle());
        }
        TControl::Dispatch(Message);
        break;
    }
    case CM_COLORCHANGED:
        // The brush erases the background and must have the new colour before the repaint asked
        // for below. Children that follow the parent take the colour over in between.
        FBrush->SetColor(FColor);
        NotifyControls(CM_PARENTCOLORCHANGED);
        TControl::Dispatch(Message);
        break;
    case CM_FONTCHANGED:
        NotifyControls(CM_PARENTFONTCHANGED);
        TControl::Dispatch(Message);
        break;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    case CM_PARENTSHOWHINTCHANGED: {
        bool before = ShowHint();
        TControl::Dispatch(Message);
        // Children are told only when the value really changed, so an unchanged branch is not
        // walked.
        if (ShowHint() != before)
            NotifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    }
    case CM_SYSCOLORCHANGE:
    case CM_SYSFONTCHANGED:
        NotifyControls(Message.Msg);
        break;
    case WM_SYSCOLORCHANGE:
        NotifyControls(CM_SYSCOLORCHANGE);
        DefaultHandler(Message);
        break;
    case CM_RECREATEWND:
        if (FHandle) {
            // The focus is noted before the window goes and is given to the new one, if one was
            // made. Text and bounds survive in the control's own fields.
            bool focused = Focused();
            DestroyHandle();
            UpdateControlState();
            if (focused && FHandle)
                ::plat::SetFocus(FHandle);
        }
        break;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        // Keeps the control's copy of the text in step with the window, and then tells the control
        // about it.
        TControl::FText = text ? text : "";
        DefaultHandler(Message);
        Perform(CM_TEXTCHANGED, 0, 0);
        break;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        // With a window the text is asked from it, as the user may have changed it there; without
        // one the stored copy answers.
        if (FHandle)
            DefaultHandler(Message);
        else
            TControl::DefaultHandler(Message);
        break;
    case WM_NCDESTROY:
        DefaultHandler(Message);
        // The last message of a window, however it was destroyed. The handle is cleared only after
        // the default handling, which still needs it.
        FHandle = nullptr;
        FShowing = false;
        break;
    default:
        TControl::Dispatch(Message);
        break;
    }
}

void TWinControl::DefaultHandler(TMessage& Message) {
    if (FHandle) {
        // Calls the procedure of the underlying window class, saved in CreateWnd, and not the
        // control's own, which would lead straight back here.
        Message.Result = CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TControl::DefaultHandler(Message);
}

void TWinControl::MainWndProc(TMessage& Message) {
    // At work as Deliver puts it, and whole also for the handler of an error that leaves the message.
    const TComponentAtWork atWork(this);
    try {
        if (WindowProc)
            WindowProc(Message);
        else
            WndProc(Message);
    } catch (...) {
        // An exception must not leave through the platform's window procedure, so the application
        // shows or handles it. Without an application object it goes on to the caller.
        if (Application)
            Application->HandleException(this);
        else
            throw;
    }
}

// ---- TGraphicControl and TCustomControl ------------------------------------------------------------------

PLAT_CLASS_INFO(TGraphicControl, TControl)

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
    FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() {
    FCanvas.reset();
}

TCanvas* TGraphicControl::Canvas() const {
    return FCanvas.get();
}

void TGraphicControl::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
        // A graphic control paints only when its parent hands it a context, already moved and
        // clipped to it by PaintControls. The scope lends that context to the canvas for the time
        // of Paint.
        if (Message.WParam && !(ComponentState() & csDestroying)) {
            TCanvasPaintScope scope(*FCanvas, reinterpret_cast<HDC>(Message.WParam));
            Paint();
        }
        return;
    }
    TControl::Dispatch(Message);
}

PLAT_CLASS_INFO(TCustomControl, TWinControl)

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
    FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
    // The canvas gives its context back while the window still exists, then the window and the
    // children go, and the canvas object comes last, as painting could still ask for it until
    // then.
    if (FCanvas)
        FCanvas->FreeHandle();
    TCustomControl::BeforeDestruction();
    FCanvas.reset();
}

TCanvas* TCustomControl::Canvas() const {
    return FCanvas.get();
}

void TCustomControl::Paint() {}

void TCustomControl::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
        // The flag makes WMPaint take the way through PaintHandler, which ends in PaintWindow and
        // so in Paint, instead of leaving the drawing to the window class.
        TemporaryFlags painting(FControlState, csCustomPaint);
        TWinControl::Dispatch(Message);
        return;
    }
    TWinControl::Dispatch(Message);
}

void TCustomControl::PaintWindow(HDC DC) {
    // The canvas draws on the given context within this scope only, so a Paint that throws does
    // not leave it with a context that is no longer valid.
    TCanvasPaintScope scope(*FCanvas, DC);
    Paint();
}

// ---- TControlCanvas ---------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TControlCanvas, TCanvas)

namespace {
// The canvases that hold a context outside painting. FreeDeviceContexts goes through them before a
// window is destroyed.
std::vector<TControlCanvas*>& CanvasList() {
    static std::vector<TControlCanvas*> list;
    return list;
}
} // namespace

TControlCanvas::~TControlCanvas() {
    FreeHandle();
}

void TControlCanvas::SetControl(TControl* Value) {
    if (FControl == Value)
        return;
    // The context belongs to the former control's window, so it is given back before the change.
    FreeHandle();
    FControl = Value;
}

void TControlCanvas::CreateHandle() {
    if (!FControl)
        return;
    if (FDeviceContext) {
        // Kept from before a paint that lent the canvas its own context and took it back.
        SetHandle(FDeviceContext);
        return;
    }
    // A control on its way out has no window, nor one of its parent's, to draw on: the canvas stays
    // without a context and out of the list of those that hold one.
    TWinControl* window = dynamic_cast<TWinControl*>(FControl);
    // A graphic control draws on its parent's window.
    if (!window)
        window = FControl->Parent();
    if (!window)
        return;
    const HWND handle = window->Handle();
    HDC context = handle ? GetDC(handle) : nullptr;
    if (!context)
        return;
    FWindowHandle = handle;
    FDeviceContext = context;
    if (window != FControl) {
        // Moves the origin and limits the drawing, so that a graphic control sees its own corner
        // as (0, 0) and cannot draw beyond its bounds, as PaintControls does for painting.
        FDeviceContext->SetWindowOrgEx(-FControl->Left(), -FControl->Top());
        FDeviceContext->IntersectClipRect(0, 0, FControl->Width(), FControl->Height());
    }
    CanvasList().push_back(this);
    SetHandle(FDeviceContext);
}

void TControlCanvas::FreeHandle() {
    if (!FDeviceContext)
        return;
    // During a paint the canvas may be using a lent context. Then only the kept one is released,
    // and the canvas goes on with what it has.
    if (FHandle == FDeviceContext)
        SetHandle(nullptr);
    ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
    auto& list = CanvasList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TControlCanvas::FreeDeviceContexts() {
    // A copy is needed because FreeHandle takes each canvas out of the real list. A canvas that
    // cannot be locked is in use and keeps its context.
    std::vector<TControlCanvas*> list = CanvasList();
    for (TControlCanvas* c : list)
        if (c->TryLock()) {
            c->FreeHandle();
            c->Unlock();
        }
}

} // namespace plat
