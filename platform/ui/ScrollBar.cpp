/*
 * Draws a scroll bar on its own canvas and turns mouse, timer and key input into positions.
 * HitTest classifies a press, and FPressed keeps the result for RepeatStep, ThumbRect and Paint
 * until the left button is released. Arrow, track and key steps go through DoScroll, while a thumb
 * drag is worked out in MouseMove; both offer the new position to OnScroll by reference before
 * storing it with SetPosition. SetParams stores position and range together and raises OnChange
 * when the position moved. The part rectangles are computed from the client size at each call, so
 * a resize leaves no stale geometry.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Keys.h"

namespace plat {

namespace {
const char* const kScrollBarKindNames[] = {"sbHorizontal", "sbVertical"};
// Fails the build if the kinds and their names stop matching in number, since the names are looked
// up by enum value.
static_assert(std::size(kScrollBarKindNames) == sbVertical + 1);
// Auto-repeat: the first repeat after the initial delay, then steady.
constexpr uint32_t kRepeatDelay = 400;
constexpr uint32_t kRepeatInterval = 50;
// Least thumb length in pixels for a proportional thumb; a track shorter than this shows no thumb
// at all.
constexpr int kMinThumb = 8;
} // namespace

PLAT_CLASS_INFO_CREATABLE(TScrollBar, TCustomControl)

PLAT_PROPERTIES(TScrollBar) {
    props.Enum("Kind", &TScrollBar::Kind, &TScrollBar::SetKind, kScrollBarKindNames, sbHorizontal);
    // While csLoading is set, SetParams stores these values unclamped, so they can arrive one at a
    // time: a Min of 200 is kept although Max is still 100.
    props.Integer("Min", &TScrollBar::Min, &TScrollBar::SetMin, 0);
    props.Integer("Max", &TScrollBar::Max, &TScrollBar::SetMax, 100);
    props.Integer("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize, 0);
    props.Integer("Position", &TScrollBar::Position, &TScrollBar::SetPosition, 0);
    props.Integer("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange, 1);
    props.Integer("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange, 1);
    props.Event("OnChange", &TScrollBar::OnChange);
    props.Event("OnScroll", &TScrollBar::OnScroll);
    props.Default("TabStop", true);
}

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
    // Assigns the whole set and so drops whatever the base constructor put there. csOpaque holds
    // because the two arrows and the track together cover the client area without a gap.
    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    SetBounds(0, 0, 121, 16);
    SetTabStop(true);
    SetColor(clBtnFace);
    // The timer stays off until MouseDown lands on an arrow or on the track.
    FRepeat = new TTimer(this);
    FRepeat->SetEnabled(false);
    FRepeat->OnTimer = [this](TObject* s) { RepeatStep(s); };
}

TScrollBar::~TScrollBar() = default;

void TScrollBar::SetKind(TScrollBarKind Value) {
    if (FKind == Value)
        return;
    FKind = Value;
    // Turning the bar swaps its sides, so 121 by 16 becomes 16 by 121. During loading the bounds
    // are left as they are.
    if (!(ComponentState() & csLoading))
        SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TScrollBar::SetPageSize(int Value) {
    Value = std::max(0, Value);
    if (FPageSize == Value)
        return;
    FPageSize = Value;
    // The page must be stored first, because MaxPosition reads it: with Max 100, raising the page
    // from 0 to 11 pulls a position of 100 back to 90.
    SetParams(FPosition, FMin, FMax);
    // SetParams repaints only for a changed position or range, but the thumb length depends on the
    // page too.
    Invalidate();
}

// The last position that still shows a full page. For 0 to 100 and a page of 11 it is 100 - 10 =
// 90; pages of 0 and 1 both give 100, and a page larger than the range gives FMin.
int TScrollBar::MaxPosition() const {
    return std::max(FMin, FMax - std::max(FPageSize - 1, 0));
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    // Raises a maximum below the minimum to the minimum, which also gives the clamp further down a
    // valid pair of bounds.
    if (AMax < AMin && !(ComponentState() & csLoading))
        AMax = AMin;
    bool changed = AMin != FMin || AMax != FMax;
    // The range is stored before the position is clamped, as MaxPosition works from the fields.
    FMin = AMin;
    FMax = AMax;
    if (!(ComponentState() & csLoading))
        APosition = std::clamp(APosition, FMin, std::max(FMin, MaxPosition()));
    if (APosition != FPosition) {
        FPosition = APosition;
        changed = true;
        Invalidate();
        // Runs after all fields are stored, so a handler reads the new state. A handler that sets
        // the same position again ends here without another call. A change of range alone only
        // repaints.
        Change();
    } else if (changed) {
        Invalidate();
    }
}

void TScrollBar::Change() {
    if (OnChange)
        OnChange(this);
}

// ScrollPos is passed by reference, so a handler or an override can replace the proposed position
// before the caller stores it.
void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
    if (OnScroll)
        OnScroll(this, ScrollCode, ScrollPos);
}

// ---- Geometry -------------------------------------------------------------------------------------------

TRect TScrollBar::ArrowRect(bool Forward) const {
    TRect c = ClientRect();
    if (FKind == sbVertical) {
        // The arrows are square while there is room and share the length when there is not: a bar
        // 16 wide and 20 high gets two arrows of 10 and an empty track.
        int a = std::min(c.Width(), c.Height() / 2);
        return Forward ? TRect(0, c.Bottom - a, c.Right, c.Bottom) : TRect(0, 0, c.Right, a);
    }
    int a = std::min(c.Height(), c.Width() / 2);
    return Forward ? TRect(c.Right - a, 0, c.Right, c.Bottom) : TRect(0, 0, a, c.Bottom);
}

TRect TScrollBar::TrackRect() const {
    TRect back = ArrowRect(false), fwd = ArrowRect(true);
    if (FKind == sbVertical)
        return TRect(0, back.Bottom, ClientWidth(), fwd.Top);
    return TRect(back.Right, 0, fwd.Left, ClientHeight());
}

// An empty result means that there is nothing to drag, and HitTest and Paint rely on that.
// Example: a horizontal client area of 121 by 16 has a track of 89 from x = 16. With page 0 the
// thumb is 16 long, and position 50 in 0 to 100 starts it at 73 * 50 / 100 = 36, so it spans x =
// 52 to 68.
TRect TScrollBar::ThumbRect() const {
    TRect t = TrackRect();
    int len = FKind == sbVertical ? t.Height() : t.Width();
    int breadth = FKind == sbVertical ? t.Width() : t.Height();
    int range = FMax - FMin + 1;
    // With a page the thumb takes the page's share of the track: 89 * 25 / 101 = 22 for a page of
    // 25 in 0 to 100. The product is formed in 64 bits, as large ranges would overflow an int.
    int thumb = FPageSize > 0
                    ? std::max(kMinThumb, static_cast<int>(int64_t(len) * FPageSize / std::max(range, 1)))
                    : std::min(breadth, len);
    if (thumb >= len || FMax <= FMin || !Enabled() || len < kMinThumb)
        return TRect(); // nothing to scroll
    int start;
    // During a drag the thumb is placed by pixel from FDragPos, not by FPosition, so it does not
    // snap to the nearest position's place.
    if (FPressed == hpThumb) {
        start = std::clamp(FDragPos, 0, len - thumb);
    } else {
        int span = MaxPosition() - FMin;
        start = span > 0 ? static_cast<int>(int64_t(len - thumb) * (FPosition - FMin) / span) : 0;
    }
    if (FKind == sbVertical)
        return TRect(0, t.Top + start, t.Right, t.Top + start + thumb);
    return TRect(t.Left + start, 0, t.Left + start + thumb, t.Bottom);
}

TScrollBar::THitPart TScrollBar::HitTest(TPoint P) const {
    if (!PtInRect(ClientRect(), P))
        return hpNone;
    // The arrows are tested before the thumb, so they are hit even when there is no thumb. The
    // track counts as hpNone in that case.
    if (PtInRect(ArrowRect(false), P))
        return hpBackArrow;
    if (PtInRect(ArrowRect(true), P))
        return hpForwardArrow;
    TRect thumb = ThumbRect();
    if (thumb.IsEmpty())
        return hpNone;
    if (PtInRect(thumb, P))
        return hpThumb;
    return Along(P) < (FKind == sbVertical ? thumb.Top : thumb.Left) ? hpBackTrack : hpForwardTrack;
}

// ---- Scrolling ------------------------------------------------------------------------------------------

void TScrollBar::DoScroll(TScrollCode Code) {
    int pos = FPosition;
    switch (Code) {
    case scLineUp:
        pos -= FSmallChange;
        break;
    case scLineDown:
        pos += FSmallChange;
        break;
    case scPageUp:
        pos -= FLargeChange;
        break;
    case scPageDown:
        pos += FLargeChange;
        break;
    case scTop:
        pos = FMin;
        break;
    case scBottom:
        // The clamp below cuts this back by the page: with Max 100 and a page of 11 the result is
        // 90.
        pos = FMax;
        break;
    default:
        break;
    }
    // Clamped before the event so that OnScroll is offered a reachable position; SetPosition
    // clamps again what the handler leaves. OnScroll is raised even at the end of the range, where
    // OnChange stays silent.
    pos = std::clamp(pos, FMin, std::max(FMin, MaxPosition()));
    Scroll(Code, pos);
    SetPosition(pos);
}

void TScrollBar::RepeatStep(TObject*) {
    // MouseDown starts the timer with the long delay; the first tick switches it to the short
    // interval.
    FRepeat->SetInterval(kRepeatInterval);
    THitPart now = HitTest(FMousePos);
    switch (FPressed) {
    case hpBackArrow:
    case hpForwardArrow:
        // With the pointer off the arrow the tick does nothing, but the timer runs on, so stepping
        // resumes when the pointer returns.
        if (now == FPressed)
            DoScroll(FPressed == hpBackArrow ? scLineUp : scLineDown);
        break;
    case hpBackTrack:
    case hpForwardTrack:
        // The page steps stop once the thumb reaches the pointer.
        if (now == FPressed)
            DoScroll(FPressed == hpBackTrack ? scPageUp : scPageDown);
        break;
    default:
        FRepeat->SetEnabled(false);
        break;
    }
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    if (TabStop() && CanFocus() && !Focused())
        SetFocus();
    FMousePos = TPoint(X, Y);
    FPressed = HitTest(FMousePos);
    switch (FPressed) {
    case hpBackArrow:
    case hpForwardArrow:
        DoScroll(FPressed == hpBackArrow ? scLineUp : scLineDown);
        break;
    case hpBackTrack:
    case hpForwardTrack:
        DoScroll(FPressed == hpBackTrack ? scPageUp : scPageDown);
        break;
    case hpThumb: {
        TRect thumb = ThumbRect();
        TRect track = TrackRect();
        int thumbStart = FKind == sbVertical ? thumb.Top : thumb.Left;
        int trackStart = FKind == sbVertical ? track.Top : track.Left;
        FDragOffset = Along(FMousePos) - thumbStart;
        FDragPos = thumbStart - trackStart;
        break;
    }
    default:
        break;
    }
    // The first step was already made above; the timer only adds the repeats. A thumb drag is
    // driven by MouseMove instead.
    if (FPressed != hpNone && FPressed != hpThumb) {
        FRepeat->SetInterval(kRepeatDelay);
        FRepeat->SetEnabled(true);
    }
    Invalidate();
}

void TScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    // Recorded for moves without a drag as well, because RepeatStep and Paint test this point.
    FMousePos = TPoint(X, Y);
    if (FPressed != hpThumb)
        return;
    TRect track = TrackRect();
    TRect thumb = ThumbRect();
    int len = FKind == sbVertical ? track.Height() : track.Width();
    int thumbLen = FKind == sbVertical ? thumb.Height() : thumb.Width();
    int trackStart = FKind == sbVertical ? track.Top : track.Left;
    FDragPos = std::clamp(Along(FMousePos) - FDragOffset - trackStart, 0, std::max(0, len - thumbLen));
    int span = MaxPosition() - FMin;
    int free = len - thumbLen;
    // Maps the thumb's free travel onto the positions, rounded to the nearest. With a track of 89,
    // a thumb of 16 and 0 to 100, pixel 37 gives (3700 + 36) / 73 = 51, where plain division would
    // give 50. No free travel gives FMin.
    int pos = FMin + (free > 0 ? static_cast<int>((int64_t(FDragPos) * span + free / 2) / free) : 0);
    Scroll(scTrack, pos);
    SetPosition(pos);
    // The thumb can move by pixels while the position stays the same, and then SetPosition does
    // not repaint.
    Invalidate();
}

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || FPressed == hpNone)
        return;
    FRepeat->SetEnabled(false);
    if (FPressed == hpThumb) {
        int pos = FPosition;
        // Cleared before the event so that ThumbRect places the thumb by FPosition again.
        FPressed = hpNone;
        Scroll(scPosition, pos);
        SetPosition(pos);
    }
    FPressed = hpNone;
    int pos = FPosition;
    // Ends every kind of press, after scPosition in the case of a drag. The position is not stored
    // afterwards, so a handler's change to it has no effect here.
    Scroll(scEndScroll, pos);
    Invalidate();
}

void TScrollBar::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // Both pairs of arrow keys work whichever way the bar lies.
    switch (Key) {
    case VK_UP:
    case VK_LEFT:
        DoScroll(scLineUp);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        DoScroll(scLineDown);
        break;
    case VK_PRIOR:
        DoScroll(scPageUp);
        break;
    case VK_NEXT:
        DoScroll(scPageDown);
        break;
    case VK_HOME:
        DoScroll(scTop);
        break;
    case VK_END:
        DoScroll(scBottom);
        break;
    default:
        return;
    }
    // Marks the key as used; keys not listed above return earlier and keep their value.
    Key = 0;
}

void TScrollBar::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asks for the arrow keys, which dialog navigation would otherwise use to move the focus.
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // Without the capture the button release may go to another window, so the repeat is
        // stopped here.
        FRepeat->SetEnabled(false);
        break;
    case CM_ENABLEDCHANGED:
        // A disabled bar has no thumb and shows inactive arrows.
        Invalidate();
        break;
    }
    TCustomControl::Dispatch(Message);
}

// ---- Painting -------------------------------------------------------------------------------------------

void TScrollBar::PaintArrow(TCanvas& Canvas, const TRect& Rect, bool Forward, bool Pressed) {
    TRect r = Rect;
    uint32_t part = FKind == sbVertical ? (Forward ? DFCS_SCROLLDOWN : DFCS_SCROLLUP)
                                        : (Forward ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT);
    if (Pressed)
        part |= DFCS_PUSHED | DFCS_FLAT;
    if (!Enabled() || FMax <= FMin)
        part |= DFCS_INACTIVE;
    DrawFrameControl(*Canvas.Handle(), r, DFC_SCROLL, part);
}

void TScrollBar::PaintTrack(TCanvas& Canvas, const TRect& Rect, bool Pressed) {
    if (Rect.IsEmpty())
        return;
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(Pressed ? clBtnShadow : TColor(0xE0E0E0));
    Canvas.FillRect(Rect);
}

void TScrollBar::PaintThumb(TCanvas& Canvas, const TRect& Rect) {
    TRect r = Rect;
    // Sets only the colour; in Paint, PaintTrack has already made the brush solid.
    Canvas.Brush()->SetColor(clBtnFace);
    Canvas.FillRect(r);
    DrawEdge(*Canvas.Handle(), r, EDGE_RAISED, BF_RECT);
}

void TScrollBar::Paint() {
    TCanvas& c = *Canvas();
    // An arrow looks pushed only if the last recorded mouse point still lies on it.
    bool backDown = FPressed == hpBackArrow && HitTest(FMousePos) == hpBackArrow;
    bool fwdDown = FPressed == hpForwardArrow && HitTest(FMousePos) == hpForwardArrow;
    TRect track = TrackRect();
    TRect thumb = ThumbRect();
    PaintTrack(c, track, false);
    if (!thumb.IsEmpty() && (FPressed == hpBackTrack || FPressed == hpForwardTrack)) {
        // Darkens the pressed side of the track up to the thumb: with a track from 16 to 105 and a
        // thumb from 52 to 68, that is 16 to 52 or 68 to 105. The thumb is painted afterwards, on
        // top.
        TRect part = track;
        if (FPressed == hpBackTrack)
            (FKind == sbVertical ? part.Bottom : part.Right) = FKind == sbVertical ? thumb.Top : thumb.Left;
        else
            (FKind == sbVertical ? part.Top : part.Left) = FKind == sbVertical ? thumb.Bottom : thumb.Right;
        PaintTrack(c, part, true);
    }
    if (!thumb.IsEmpty())
        PaintThumb(c, thumb);
    PaintArrow(c, ArrowRect(false), false, backDown);
    PaintArrow(c, ArrowRect(true), true, fwdDown);
}

} // namespace plat
