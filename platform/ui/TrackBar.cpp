/*
 * Implements a slider that maps an integer range onto a channel of pixels, horizontally or
 * vertically. Mouse and keyboard input both end in SetPosition, which clamps the value, asks for a
 * repaint and raises OnChange. Painting and hit testing derive their geometry afresh from the
 * client size, the range and the tick settings, so no cached layout has to be kept up to date.
 * "Along" the channel is x for a horizontal bar and y for a vertical one; "across" is the other
 * axis.
 */
#include "platform/ui/TrackBar.h"

#include <algorithm>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Keys.h"

namespace plat {

PLAT_CLASS_INFO_CREATABLE(TTrackBar, TCustomControl)

namespace {
// The static object's constructor registers the class during static initialization, before main
// runs.
struct TTrackBarRegistrar {
    TTrackBarRegistrar() { RegisterClass(TTrackBar::StaticClass()); }
} trackBarRegistrar;
// Room at each end of the channel (half a thumb) and the thumb's thickness along the channel.
constexpr int kThumbWidth = 11;
// Across the channel: the room a row of ticks takes beside the thumb (a gap of 2 and the long tick of
// 4, and a pixel to spare), and the least room between the thumb and the control's edge.
constexpr int kTickRoom = 7;
constexpr int kEdgeRoom = 2;
} // namespace

PLAT_PROPERTIES(TTrackBar) {
    // Position is clamped to the range in force when it is set: 50 applied while Max is still 10
    // ends as 10. Min and Max therefore have to be set before it.
    props.Integer("Min", &TTrackBar::Min, &TTrackBar::SetMin, 0);
    props.Integer("Max", &TTrackBar::Max, &TTrackBar::SetMax, 10);
    props.Integer("Position", &TTrackBar::Position, &TTrackBar::SetPosition, 0);
    props.Integer("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency, 1);
    props.Integer("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize, 1);
    props.Integer("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize, 2);
    props.Enum("Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation, kTrackBarOrientationNames,
               trHorizontal);
    props.Enum("TickMarks", &TTrackBar::TickMarks, &TTrackBar::SetTickMarks, kTickMarkNames, tmBottomRight);
    props.Enum("TickStyle", &TTrackBar::TickStyle, &TTrackBar::SetTickStyle, kTickStyleNames, tsAuto);
    props.Integer("SelStart", &TTrackBar::SelStart, &TTrackBar::SetSelStart, 0);
    props.Integer("SelEnd", &TTrackBar::SelEnd, &TTrackBar::SetSelEnd, 0);
    props.Boolean("SliderVisible", &TTrackBar::SliderVisible, &TTrackBar::SetSliderVisible, true);
    props.Integer("ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength, 20);
    props.Boolean("TabStop", &TTrackBar::TabStop, &TTrackBar::SetTabStop, true);
    props.Event("OnChange", &TTrackBar::OnChange);
}

TTrackBar::TTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
    FColor = clBtnFace;
    // csOpaque holds because Paint fills the whole client area. csCaptureMouse keeps a drag going
    // when the pointer leaves the control.
    FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque;
}

void TTrackBar::SetMin(int Value) {
    if (Value == FMin)
        return;
    FMin = Value;
    // The other limit is moved along before the position is touched, since std::clamp needs its
    // lower bound not to exceed the upper. With a range of 0 to 10 and position 3, a Min of 20
    // makes Max and Position 20 too, and OnChange is raised for the moved position.
    if (FMax < FMin)
        FMax = FMin;
    if (FPosition < FMin)
        SetPosition(FMin);
    Invalidate();
}

void TTrackBar::SetMax(int Value) {
    if (Value == FMax)
        return;
    FMax = Value;
    // Mirrors SetMin: a Max below Min pulls Min down first, then the position.
    if (FMin > FMax)
        FMin = FMax;
    if (FPosition > FMax)
        SetPosition(FMax);
    Invalidate();
}

void TTrackBar::SetPosition(int Value) {
    Value = std::clamp(Value, FMin, FMax);
    // Compared after clamping, so pushing against an end of the range raises no OnChange. The new
    // value is stored before the event, and a handler that sets the same position again returns
    // here.
    if (Value == FPosition)
        return;
    FPosition = Value;
    Invalidate();
    Changed();
}

void TTrackBar::Changed() {
    if (OnChange)
        OnChange(this);
}

void TTrackBar::SetFrequency(int Value) {
    if (Value != FFrequency) {
        FFrequency = Value;
        Invalidate();
    }
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
    if (Value == FOrientation)
        return;
    // A bar of 150 by 45 becomes 45 by 150. While loading, the bounds are left as they are and
    // only the orientation changes.
    FOrientation = Value;
    // Turning the bar turns its bounds with it, as designers expect.
    if (!(ComponentState() & csLoading))
        SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
    FTickMarks = Value;
    Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
    FTickStyle = Value;
    Invalidate();
}

void TTrackBar::SetSelStart(int Value) {
    FSelStart = Value;
    Invalidate();
}

void TTrackBar::SetSelEnd(int Value) {
    FSelEnd = Value;
    Invalidate();
}

void TTrackBar::SetSliderVisible(bool Value) {
    FSliderVisible = Value;
    Invalidate();
}

void TTrackBar::SetThumbLength(int Value) {
    // ThumbAcross uses 4 as the lower bound of a clamp with this length as the upper, so it must
    // not fall below 4.
    FThumbLength = std::max(4, Value);
    Invalidate();
}

void TTrackBar::SetTick(int Value) {
    // Duplicates are dropped, but values outside the range are kept: PaintTicks skips them until
    // the range includes them. The list is drawn only with tsManual.
    if (std::find(FTicks.begin(), FTicks.end(), Value) == FTicks.end())
        FTicks.push_back(Value);
    Invalidate();
}

void TTrackBar::ClearTicks() {
    FTicks.clear();
    Invalidate();
}

int TTrackBar::ChannelStart() const {
    // Half a thumb beyond a margin of 8, here 8 + 5 = 13, so that the thumb centred on either end
    // value stays inside the control.
    return 8 + kThumbWidth / 2;
}

int TTrackBar::ChannelLength() const {
    int len = (Horizontal() ? ClientWidth() : ClientHeight()) - 2 * ChannelStart();
    // At least 1, because PixelToValue and PaintTicks divide by it. A client width of 150 gives
    // 150 - 26 = 124.
    return std::max(1, len);
}

// Ranges are taken in 64 bits: Min and Max may lie anywhere in the 32-bit range.
int TTrackBar::ValueToPixel(int Value) const {
    // An empty range puts every value at the channel's start instead of dividing by zero. For 0 to
    // 10 over 124 pixels, value 1 lies at 13 + 12 = 25.
    const int64_t range = int64_t(FMax) - FMin;
    const int64_t off = range > 0 ? (int64_t(Value) - FMin) * ChannelLength() / range : 0;
    return ChannelStart() + static_cast<int>(off);
}

int TTrackBar::PixelToValue(int Pixel) const {
    const int64_t range = int64_t(FMax) - FMin;
    const int len = ChannelLength();
    const int off = std::clamp(Pixel - ChannelStart(), 0, len);
    // Adding half the length rounds to the nearest value, which undoes the truncation in
    // ValueToPixel. Pixel 25 gives (12 * 10 + 62) / 124 = 1, where plain division would give 0.
    // Pixels beyond the channel count as its ends.
    return static_cast<int>(FMin + (int64_t(off) * range + len / 2) / len);
}

int TTrackBar::TickSides() const {
    return FTickStyle == tsNone ? 0 : FTickMarks == tmBoth ? 2 : 1;
}

int TTrackBar::ThumbAcross() const {
    // A bar too low for its thumb and ticks shortens the thumb, so that the ticks stay in sight.
    const int across = Horizontal() ? ClientHeight() : ClientWidth();
    // With ticks on one side and a ThumbLength of 20, a height of 45 leaves 34 and the thumb keeps
    // its 20; a height of 25 leaves only 14.
    return std::clamp(across - 2 * kEdgeRoom - TickSides() * kTickRoom, 4, FThumbLength);
}

int TTrackBar::ThumbTop() const {
    // Ticks take the room on their side; without ticks the thumb is centred.
    const int across = Horizontal() ? ClientHeight() : ClientWidth();
    const int thumb = ThumbAcross();
    // Ticks on both sides need equal room, so that case is centred as well.
    if (TickSides() != 1)
        return (across - thumb) / 2;
    if (FTickMarks == tmTopLeft)
        return std::max(kEdgeRoom + kTickRoom, across - thumb - 8);
    // The thumb sits 8 from the edge if there is room for the ticks beyond it: at height 45 it
    // starts at 8, at height 25 with a thumb of 14 it moves up to 2.
    return std::max(kEdgeRoom, std::min(8, across - thumb - kTickRoom - kEdgeRoom));
}

TRect TTrackBar::ChannelRect() const {
    // The channel lies across the thumb's middle.
    int mid = ThumbTop() + ThumbAcross() / 2;
    // Extends 2 pixels past the thumb's outermost positions at both ends: for a width of 150, from
    // 6 to 144.
    int s = ChannelStart() - kThumbWidth / 2 - 2, e = ChannelStart() + ChannelLength() + kThumbWidth / 2 + 2;
    return Horizontal() ? TRect(s, mid - 2, e, mid + 2) : TRect(mid - 2, s, mid + 2, e);
}

TRect TTrackBar::ThumbRect() const {
    int thumbTop = ThumbTop();
    int p = ValueToPixel(FPosition) - kThumbWidth / 2;
    const int thumb = ThumbAcross();
    return Horizontal() ? TRect(p, thumbTop, p + kThumbWidth, thumbTop + thumb)
                        : TRect(thumbTop, p, thumbTop + thumb, p + kThumbWidth);
}

void TTrackBar::PaintChannel(TCanvas& Canvas, const TRect& Channel) {
    TRect r = Channel;
    // BF_ADJUST shrinks r to the inside of the sunken edge, so the fills below leave the edge
    // visible.
    DrawEdge(*Canvas.Handle(), r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    Canvas.Brush()->SetColor(FSelEnd > FSelStart ? clWindow : clBtnFace);
    Canvas.FillRect(r);
    if (FSelEnd > FSelStart) {
        int a = ValueToPixel(FSelStart), b = ValueToPixel(FSelEnd);
        Canvas.Brush()->SetColor(clHighlight);
        Canvas.FillRect(Horizontal() ? TRect(a, r.Top, b, r.Bottom) : TRect(r.Left, a, r.Right, b));
    }
}

void TTrackBar::DrawTick(TCanvas& Canvas, int Value, bool Long) {
    // The thumb's rectangle is used only for its extent across the channel, which does not depend
    // on the position; the tick's place along it comes from Value.
    TRect t = ThumbRect();
    int p = ValueToPixel(Value);
    int len = Long ? 4 : 3;
    Canvas.Pen()->SetColor(clWindowText);
    auto line = [&](int across) {
        if (Horizontal()) {
            Canvas.MoveTo(p, across);
            Canvas.LineTo(p, across + len);
        } else {
            Canvas.MoveTo(across, p);
            Canvas.LineTo(across + len, p);
        }
    };
    int low = Horizontal() ? t.Top : t.Left, high = Horizontal() ? t.Bottom : t.Right;
    if (FTickMarks == tmBottomRight || FTickMarks == tmBoth)
        line(high + 2);
    // Subtracting len as well makes this tick end 2 short of the thumb, matching the gap on the
    // other side.
    if (FTickMarks == tmTopLeft || FTickMarks == tmBoth)
        line(low - 2 - len);
}

void TTrackBar::PaintTicks(TCanvas& Canvas) {
    if (FTickStyle == tsNone)
        return;
    DrawTick(Canvas, FMin, true);
    DrawTick(Canvas, FMax, true);
    // A Frequency of 0 or less leaves just the two end ticks; it could neither divide nor advance
    // the loop.
    if (FTickStyle == tsAuto && FFrequency > 0) {
        // With more ticks than pixels along the channel every pixel has its tick anyway; drawing one per
        // pixel keeps a huge range from taking millions of draws.
        const int64_t ticks = (int64_t(FMax) - FMin - 1) / FFrequency;
        // Over 124 pixels, 9 ticks give a stride of 1, while 999999 give 8064 and so about 125
        // draws. The loop counts in 64 bits so that stepping past a Max near the top of the int
        // range cannot wrap round.
        const int64_t stride = std::max<int64_t>(1, ticks / ChannelLength());
        for (int64_t v = int64_t(FMin) + FFrequency; v < FMax; v += stride * FFrequency)
            DrawTick(Canvas, static_cast<int>(v), false);
    } else if (FTickStyle == tsManual) {
        // The limits are excluded because their long ticks are already drawn.
        for (int v : FTicks)
            if (v > FMin && v < FMax)
                DrawTick(Canvas, v, false);
    }
}

void TTrackBar::PaintThumb(TCanvas& Canvas, const TRect& Thumb) {
    TRect r = Thumb;
    Canvas.Brush()->SetColor(clBtnFace);
    Canvas.FillRect(r);
    // The flat edge shows that the thumb is held, which is why starting and ending a drag both
    // invalidate.
    DrawEdge(*Canvas.Handle(), r, EDGE_RAISED, BF_RECT | (FDragging ? uint32_t{BF_FLAT} : 0));
}

void TTrackBar::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
    // The thumb comes after channel and ticks so that it covers the channel beneath it.
    PaintChannel(*c, ChannelRect());
    PaintTicks(*c);
    if (FSliderVisible)
        PaintThumb(*c, ThumbRect());
    if (Focused()) {
        c->Brush()->SetColor(Color());
        c->DrawFocusRect(ClientRect());
    }
}

void TTrackBar::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_GETDLGCODE) {
        // Claims the arrow keys, so that they reach KeyDown rather than moving the focus in a
        // dialog.
        Message.Result = DLGC_WANTARROWS;
        return;
    }
    if (Message.Msg == CM_ENABLEDCHANGED)
        Invalidate();
    TCustomControl::Dispatch(Message);
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (CanFocus() && !Focused())
        SetFocus();
    if (Button == mbLeft) {
        TRect t = ThumbRect();
        int along = Horizontal() ? X : Y;
        if (FSliderVisible && t.Contains(TPoint(X, Y))) {
            FDragging = true;
            // Remembers how far from the thumb's centre it was gripped, so it does not jump on the
            // first move. Gripped at 78 with its centre at 75, the offset is 3, and a move to 90
            // is read as 87.
            FGrab = along - ValueToPixel(FPosition);
            Invalidate();
        } else {
            // A click on the channel pages towards the click.
            int thumbAt = ValueToPixel(FPosition);
            // Any left click off the thumb pages, as does every left click while the slider is
            // hidden; SetPosition stops at the range's ends.
            SetPosition(FPosition + (along < thumbAt ? -FPageSize : FPageSize));
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
    if (FDragging)
        SetPosition(PixelToValue((Horizontal() ? X : Y) - FGrab));
    TCustomControl::MouseMove(Shift, X, Y);
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FDragging) {
        FDragging = false;
        Invalidate();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TTrackBar::KeyDown(uint16_t& Key, TShiftState Shift) {
    // The inherited handling runs first and gets Key by reference: if it sets Key to 0, the switch
    // falls to default and the bar does not move.
    TCustomControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        SetPosition(FPosition - FLineSize);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        SetPosition(FPosition + FLineSize);
        break;
    case VK_PRIOR:
        SetPosition(FPosition - FPageSize);
        break;
    case VK_NEXT:
        SetPosition(FPosition + FPageSize);
        break;
    case VK_HOME:
        SetPosition(FMin);
        break;
    case VK_END:
        SetPosition(FMax);
        break;
    default:
        return;
    }
    // Marks the key as used for the caller; keys the bar does not know return above with their
    // value intact.
    Key = 0;
}

void TTrackBar::DoEnter() {
    // The focus rectangle is drawn only while focused, so gaining or losing the focus needs a
    // repaint.
    Invalidate();
    TCustomControl::DoEnter();
}

void TTrackBar::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

} // namespace plat
