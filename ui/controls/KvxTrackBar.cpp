// The slider's state, areas, value-pixel mappings and input.
#include "ui/controls/KvxTrackBar.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Timer.h"

namespace ui {

using namespace plat;
using namespace trackbar;

PLAT_CLASS_INFO(TCustomTrackBar, plat::TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TKvxTrackBar, TCustomTrackBar)
PLAT_CLASS_INFO(TWinCtrl, plat::TWinControl)

namespace {
struct TKvxTrackBarRegistrar {
    TKvxTrackBarRegistrar() { plat::RegisterClass(TKvxTrackBar::StaticClass()); }
} kvxTrackBarRegistrar;

// Stands for an area that is not there. Callers recognise it by its negative edges or by comparing
// with it, so a function that returns it must return exactly this value.
constexpr TRect kAbsent(-1, -1, -1, -1);

// Text size in a font, on the control's canvas when it has a window, else on a scratch bitmap; the
// canvas font is put back.
TSize MeasureText(TCustomControl& Control, TFont& Font, const std::string& Text) {
    auto measure = [&](TCanvas& canvas) {
        // A full copy is needed, because canvas.Font() gives access to the live font that the next
        // line overwrites.
        TFont saved;
        saved.Assign(canvas.Font());
        canvas.Font()->Assign(&Font);
        TSize size = canvas.TextExtent(Text);
        canvas.Font()->Assign(&saved);
        return size;
    };
    if (Control.HandleAllocated())
        return measure(*Control.Canvas());
    // One pixel is enough, since the extent of a text depends on the font and not on the size of
    // the bitmap.
    TBitmap scratch(1, 1);
    return measure(*scratch.Canvas());
}
} // namespace

PLAT_PROPERTIES(TKvxTrackBar) {
    props.Integer("Max", &TKvxTrackBar::Max, &TKvxTrackBar::SetMax, 10);
    props.Integer("Min", &TKvxTrackBar::Min, &TKvxTrackBar::SetMin, 0);
    props.Integer("PageSize", &TKvxTrackBar::PageSize, &TKvxTrackBar::SetPageSize, 1);
    props.Integer("Position", &TKvxTrackBar::Position, &TKvxTrackBar::SetPosition, 0);
    props.Enum("Orientation", &TKvxTrackBar::Orientation, &TKvxTrackBar::SetOrientation,
               kTrackBarOrientationNames, trHorizontal);
    props.Object("Thumb", &TKvxTrackBar::Thumb, &TKvxTrackBar::SetThumb);
    props.Object("Slider", &TKvxTrackBar::Slider, &TKvxTrackBar::SetSlider);
    props.Object("TickMark", &TKvxTrackBar::TickMark, &TKvxTrackBar::SetTickMark);
    props.Object("Buttons", &TKvxTrackBar::Buttons, &TKvxTrackBar::SetButtons);
    props.Object("TrackLabel", &TKvxTrackBar::TrackLabel, &TKvxTrackBar::SetTrackLabel);
    props.Component("TickImages", &TKvxTrackBar::TickImages, &TKvxTrackBar::SetTickImages);
    props.Object("BackGround", &TKvxTrackBar::BackGround, &TKvxTrackBar::SetBackGround);
    props.Object("BackGroundDisabled", &TKvxTrackBar::BackGroundDisabled,
                 &TKvxTrackBar::SetBackGroundDisabled);
    props.Boolean("BackGroundStretched", &TKvxTrackBar::BackGroundStretched,
                  &TKvxTrackBar::SetBackGroundStretched, false);
    props.Color("ColorTo", &TKvxTrackBar::ColorTo, &TKvxTrackBar::SetColorTo);
    props.Color("ColorDisabled", &TKvxTrackBar::ColorDisabled, &TKvxTrackBar::SetColorDisabled);
    props.Color("ColorDisabledTo", &TKvxTrackBar::ColorDisabledTo, &TKvxTrackBar::SetColorDisabledTo);
    props.Color("BorderColor", &TKvxTrackBar::BorderColor, &TKvxTrackBar::SetBorderColor);
    props.Color("BorderColorDisabled", &TKvxTrackBar::BorderColorDisabled,
                &TKvxTrackBar::SetBorderColorDisabled);
    props.Enum("Direction", &TKvxTrackBar::Direction, &TKvxTrackBar::SetDirection, kGradientDirectionNames);
    props.Boolean("Transparent", &TKvxTrackBar::Transparent, &TKvxTrackBar::SetTransparent, true);
    props.Object("RateActive", &TKvxTrackBar::RateActive, &TKvxTrackBar::SetRateActive);
    props.Object("RateInActive", &TKvxTrackBar::RateInActive, &TKvxTrackBar::SetRateInActive);
    props.Boolean("ShowFocus", &TKvxTrackBar::ShowFocus, &TKvxTrackBar::SetShowFocus, false);
    props.Boolean("TrackHint", &TKvxTrackBar::TrackHint, &TKvxTrackBar::SetTrackHint);
    props.Event("OnChange", &TKvxTrackBar::OnChange);
    props.Event("OnDrawTick", &TKvxTrackBar::OnDrawTick);
    props.Event("OnGetTrackHint", &TKvxTrackBar::OnGetTrackHint);
}

// ---- Creation ------------------------------------------------------------------------------------------

TCustomTrackBar::TCustomTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
    // The parts are made before SetBounds and UpdateTickTextExtent run below, as the measuring
    // needs the tick mark's font. Each handler captures this and is attached only after its part
    // has been constructed.
    FThumb = std::make_unique<TTrackBarThumb>(this);
    FThumb->OnChange = [this](TObject* s) { PartChanged(s); };
    CreateSlider();
    FTickMark = std::make_unique<TTrackBarTick>(this);
    FTickMark->OnChange = [this](TObject* s) { TickChanged(s); };
    FButtons = std::make_unique<TTrackBarButtons>(this);
    FButtons->OnChange = [this](TObject* s) { PartChanged(s); };
    FTrackLabel = std::make_unique<TTrackBarLabel>(this);
    FTrackLabel->OnChange = [this](TObject* s) { PartChanged(s); };
    for (auto* picture : {&FBackGround, &FBackGroundDisabled, &FRateActive, &FRateInActive}) {
        *picture = std::make_unique<TGDIPPicture>();
        (*picture)->OnChange = [this](TObject* s) { PartChanged(s); };
    }
    FColor = clNone;
    FTrackHint = ShowHint();
    // A horizontal shape to start with; SetOrientation swaps these two numbers when the control is
    // turned.
    SetBounds(Left(), Top(), 150, 26);
    SetTabStop(true);
    FControlStyle &= ~csDoubleClicks;
    SetBorderWidth(0);
    SetDoubleBuffered(true);
    // Created with this control as its component owner and kept as a plain pointer, like the
    // repeat timer further down.
    FHintWindow = new TTrackHintWindow(this);
    // There is no window yet, so this first measurement is made on the scratch bitmap.
    UpdateTickTextExtent();
}

TCustomTrackBar::~TCustomTrackBar() = default;

void TCustomTrackBar::CreateSlider() {
    FSlider = std::make_unique<TTrackBarSlider>(this);
    FSlider->OnChange = [this](TObject* s) { PartChanged(s); };
}

void TCustomTrackBar::PartChanged(TObject*) {
    Invalidate();
}

// The tick font may have changed, so the cached text extent is renewed before the repaint that
// relies on it.
void TCustomTrackBar::TickChanged(TObject*) {
    UpdateTickTextExtent();
    Invalidate();
}

void TCustomTrackBar::UpdateTickTextExtent() {
    // The g reaches below the baseline and the h above it, so the pair gives the height for any
    // digits. A text height of 13 with a gap of 2 gives 13 + 4 = 17.
    FTickTextExtent = MeasureText(*this, *FTickMark->Font(), "gh").cy + 2 * FTickTextGap;
}

// Runs after the stored properties have been read, when the final tick font and the pictures are
// in place, so everything derived from them is worked out again here.
void TCustomTrackBar::Loaded() {
    TCustomControl::Loaded();
    UpdateTickTextExtent();
    FButtons->AdoptPictureSize();
    FThumb->AdoptPictureSize();
}

void TCustomTrackBar::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // The image list is owned elsewhere. Dropping the pointer when the list is removed keeps later
    // drawing from using a destroyed object; SetTickImages asks for this notice.
    if (Operation == opRemove && AComponent == FTickImages) {
        FTickImages = nullptr;
        Invalidate();
    }
}

void TCustomTrackBar::SetShowFocus(bool Value) {
    if (Value == FShowFocus)
        return;
    FShowFocus = Value;
    Invalidate();
}

// ---- Published setters ---------------------------------------------------------------------------------

TKvxTrackBar::TKvxTrackBar(TComponent* AOwner) : TCustomTrackBar(AOwner) {}

void TKvxTrackBar::SetMax(int Value) {
    if (Value == FMax)
        return;
    // The new limit is stored first because SetPosition clamps against it. With the position at 8,
    // lowering Max from 10 to 5 moves the position to 5 and, outside the designer, raises
    // OnChange.
    FMax = Value;
    if (FPosition > FMax)
        SetPosition(Value);
    Invalidate();
}

void TKvxTrackBar::SetMin(int Value) {
    if (Value == FMin)
        return;
    FMin = Value;
    if (FPosition < FMin)
        SetPosition(Value);
    Invalidate();
}

void TKvxTrackBar::SetOrientation(TTrackBarOrientation Value) {
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    // Turning the control swaps its sides, 150 by 26 becoming 26 by 150. While loading or updating
    // this is skipped, or bounds that already suit the orientation would be swapped as well.
    if (!(ComponentState() & csLoading) && !(ComponentState() & csUpdating))
        SetBounds(Left(), Top(), Height(), Width());
    if (HandleAllocated())
        RecreateWnd();
    Invalidate();
}

namespace {
// Template shared by the plain setters below; an unchanged value returns early and causes no
// repaint.
template <class T> void StoreAndRepaint(TControl& Control, T& Field, T Value) {
    if (Field == Value)
        return;
    Field = Value;
    Control.Invalidate();
}
} // namespace

void TKvxTrackBar::SetBorderColor(TColor Value) {
    StoreAndRepaint(*this, FBorderColor, Value);
}
void TKvxTrackBar::SetColorTo(TColor Value) {
    StoreAndRepaint(*this, FColorTo, Value);
}
void TKvxTrackBar::SetDirection(TGradientDirection Value) {
    StoreAndRepaint(*this, FDirection, Value);
}
void TKvxTrackBar::SetTransparent(bool Value) {
    StoreAndRepaint(*this, FTransparent, Value);
}
void TKvxTrackBar::SetBackGroundStretched(bool Value) {
    StoreAndRepaint(*this, FBackGroundStretched, Value);
}

void TKvxTrackBar::SetTickImages(TCustomImageList* Value) {
    if (Value == FTickImages)
        return;
    // The old list is released before the pointer changes and the new one is subscribed after it,
    // so this control is registered with just the list it holds.
    if (FTickImages)
        FTickImages->RemoveFreeNotification(this);
    FTickImages = Value;
    if (FTickImages)
        FTickImages->FreeNotification(this);
    Invalidate();
}

// ---- Areas ---------------------------------------------------------------------------------------------

TRect TCustomTrackBar::ContentRect() const {
    TRect r = ClientRect();
    // Frame and margin come off on all four sides: 150 by 26 with a frame of 1 and a margin of 2
    // leaves 3, 3 to 147, 23.
    InflateRect(r, -(FFrameWidth + FMargin), -(FFrameWidth + FMargin));
    return r;
}

// The Min button sits at the left, or at the bottom of a vertical control, whose values grow
// upward. The area is worked out even when the buttons are hidden, so callers check Visible first.
TRect TCustomTrackBar::MinButtonRect() const {
    TRect r = ContentRect();
    if (Horizontal())
        r.Right = r.Left + FButtons->Size();
    else
        r.Top = r.Bottom - FButtons->Size();
    return r;
}

TRect TCustomTrackBar::MaxButtonRect() const {
    TRect r = ContentRect();
    if (Horizontal())
        r.Left = r.Right - FButtons->Size();
    else
        r.Bottom = r.Top + FButtons->Size();
    return r;
}

TRect TCustomTrackBar::TrackRect() {
    TRect r = ContentRect();
    // A reference into r, so the additions below move the rectangle's own top or left edge.
    int& start = Horizontal() ? r.Top : r.Left;
    start += FSlider->Offset();
    // The comparison relies on the top positions coming first in the enumeration. Only a top label
    // may be asked for here: for a bottom label LabelRect needs the tick and groove areas, which
    // call TrackRect again, and the two would never return.
    if (FTrackLabel->Visible() && FTrackLabel->Position() <= lpTopRight) {
        TRect l = LabelRect(false);
        start += (Horizontal() ? l.Height() : l.Width()) + 1;
    }
    if (FButtons->Visible()) {
        // The spacing lies between button and track, so the track and the buttons do not share
        // clicks.
        if (Horizontal()) {
            r.Left = MinButtonRect().Right + FButtons->Spacing();
            r.Right = MaxButtonRect().Left - FButtons->Spacing();
        } else {
            r.Bottom = MinButtonRect().Top - FButtons->Spacing();
            r.Top = MaxButtonRect().Bottom + FButtons->Spacing();
        }
    }
    return r;
}

namespace {
bool HasTopRow(const TTrackBarTick& Tick) {
    return Tick.Style() != tsNone && (Tick.Position() == tmTopLeft || Tick.Position() == tmBoth);
}
bool HasBottomRow(const TTrackBarTick& Tick) {
    return Tick.Style() != tsNone && (Tick.Position() == tmBottomRight || Tick.Position() == tmBoth);
}
} // namespace

TRect TCustomTrackBar::TopTickRect() {
    if (!HasTopRow(*FTickMark))
        return kAbsent;
    const TRect r = TrackRect();
    // The row is drawn in by half a thumb at each end, so the outer ticks line up with the thumb's
    // centre. On a track from 3 to 147 with a thumb 10 wide it runs from 8 to 142.
    const int halfW = FThumb->Width() > 0 ? FThumb->Width() / 2 : 0;
    const int depth = (FTickMark->ShowText() ? FTickTextExtent : 0) + FTickMark->Size();
    if (Horizontal())
        return TRect(r.Left + halfW, r.Top, r.Right - halfW, r.Top + depth);
    return TRect(r.Left, r.Top + halfW, r.Left + depth, r.Bottom - halfW);
}

TRect TCustomTrackBar::SliderRect() {
    if (FSlider->Size() <= 0 || !FSlider->Visible())
        return kAbsent;
    TRect r = TrackRect();
    int start = Horizontal() ? r.Top : r.Left;
    // With a tick row above, the groove starts below that row plus the spacing; otherwise it
    // starts at the track's own edge.
    if (HasTopRow(*FTickMark)) {
        const TRect t = TopTickRect();
        start = (Horizontal() ? t.Bottom : t.Right) + FTickMark->Spacing();
    }
    if (Horizontal()) {
        r.Top = start;
        r.Bottom = start + FSlider->Size();
    } else {
        r.Left = start;
        r.Right = start + FSlider->Size();
    }
    return r;
}

TRect TCustomTrackBar::BottomTickRect() {
    if (!HasBottomRow(*FTickMark))
        return kAbsent;
    const TRect r = TrackRect();
    int a;
    // Three starting points: after the groove if there is one, at the track's edge if this is the
    // only row, or two spacings after the top row when there are two rows and no groove. A 3D
    // border lets the row begin one pixel sooner.
    if (FSlider->Visible() && FSlider->Size() > 0) {
        const TRect s = SliderRect();
        a = (Horizontal() ? s.Bottom : s.Right) - (FSlider->Border3D() ? 1 : 0) + FTickMark->Spacing();
    } else if (FTickMark->Position() == tmBottomRight) {
        a = Horizontal() ? r.Top : r.Left;
    } else {
        const TRect t = TopTickRect();
        a = (Horizontal() ? t.Bottom : t.Right) + 2 * FTickMark->Spacing();
    }
    const int halfW = FThumb->Width() > 0 ? FThumb->Width() / 2 : 0;
    const int depth = (FTickMark->ShowText() ? FTickTextExtent : 0) + FTickMark->Size();
    if (Horizontal())
        return TRect(r.Left + halfW, a, r.Right - halfW, a + depth);
    return TRect(a, r.Top + halfW, a + depth, r.Bottom - halfW);
}

// The product is taken in 64 bits: a range of millions over a few hundred pixels overflows 32. A range
// without extent (Max <= Min, met while a window sets its ends one at a time) keeps the thumb at the start.
int TCustomTrackBar::ThumbOffset(int Extent) const {
    const int64_t range = int64_t(FMax) - FMin;
    if (range <= 0)
        return 0;
    // The thumb's own width is taken off so that it ends flush with the track at Max. An extent of
    // 144, a thumb of 10 and position 5 in 0 to 10 give 134 * 5 / 10 = 67.
    return static_cast<int>((int64_t(Extent - FThumb->Width()) * (int64_t(FPosition) - FMin)) / range);
}

TRect TCustomTrackBar::ThumbRect() {
    const TRect r = TrackRect();
    // Width is the thumb's length along the track and Size its extent across it, in both
    // orientations.
    const int w = FThumb->Width();
    TRect t;
    if (Horizontal()) {
        t.Left = r.Left + ThumbOffset(r.Width());
        t.Right = t.Left + w;
    } else {
        // A vertical track counts from the bottom, so a larger offset puts the thumb higher.
        t.Bottom = r.Bottom - ThumbOffset(r.Height());
        t.Top = t.Bottom - w;
    }
    const int s = FThumb->Size();
    int start;
    if (FSlider->Visible() && FSlider->Size() > 0) {
        const TRect g = SliderRect();
        // Centres the thumb on the groove: a groove at 10 with height 4 and a thumb of 16 start
        // the thumb at 10 + 2 - 8 = 4, so it may stick out on both sides.
        start = Horizontal() ? g.Top + g.Height() / 2 - s / 2 : g.Left + g.Width() / 2 - s / 2;
    } else if (FTickMark->Style() == tsNone) {
        start = Horizontal() ? r.Top : r.Left;
    } else if (FTickMark->Position() == tmBottomRight) {
        const TRect b = BottomTickRect();
        start = Horizontal() ? b.Top : b.Left;
    } else {
        const TRect tt = TopTickRect();
        start = (Horizontal() ? tt.Top : tt.Left) + FTickMark->Spacing() - s / 2;
    }
    if (Horizontal()) {
        t.Top = start;
        t.Bottom = start + s;
    } else {
        t.Left = start;
        t.Right = start + s;
    }
    // A line thumb without a picture ignores the start found above and runs across the control
    // from the content edge to the frame.
    if (FThumb->Shape() == tsLine && FThumb->Picture()->Empty()) {
        if (Horizontal()) {
            t.Top = ContentRect().Top;
            t.Bottom = Height() - FFrameWidth;
        } else {
            t.Left = ContentRect().Left;
            t.Right = Width() - FFrameWidth;
        }
    }
    return t;
}

void TCustomTrackBar::LabelText(std::string& Text) {
    Text = FormatTrackLabel(FTrackLabel->Format(), FPosition);
}

// Unplaced, the result is the whole strip the label takes up, which TrackRect uses to make room;
// placed, it is the box around the text itself. The text is formatted from the current position,
// so the placed box can change whenever the value does.
TRect TCustomTrackBar::LabelRect(bool Placed) {
    if (!FTrackLabel->Visible())
        return kAbsent;
    std::string text;
    LabelText(text);
    const TSize size = MeasureText(*this, *FTrackLabel->Font(), text);
    const int h = size.cy, w = size.cx;
    const TLabelPosition pos = FTrackLabel->Position();
    const bool bottom = pos >= lpBottomCenter;
    TRect r = ContentRect();
    if (Horizontal()) {
        if (bottom) {
            // Without a tick row below, the label follows the groove (or the track itself).
            TRect below = BottomTickRect();
            // A negative edge means that the area is absent, so the search goes from the tick row
            // to the groove and then to the start of the track.
            if (below.Bottom < 0) {
                const TRect s = SliderRect();
                below.Bottom = s.Bottom >= 0 ? s.Bottom : TrackRect().Top;
            }
            r.Top = below.Bottom + 1;
        } else {
            r.Top = ContentRect().Top + FSlider->Offset();
        }
        r.Bottom = r.Top + h + FTrackLabel->Spacing();
    } else {
        if (bottom) {
            TRect right = BottomTickRect();
            if (right.Right < 0) {
                const TRect s = SliderRect();
                right.Right = s.Right >= 0 ? s.Right : TrackRect().Left;
            }
            r.Left = right.Right + 1;
        } else {
            r.Left = ContentRect().Left + FSlider->Offset();
        }
        // The text is turned on a vertical control, so its height becomes the width of the strip.
        r.Right = r.Left + h + FTrackLabel->Spacing();
    }
    if (!Placed)
        return r;
    const bool left = pos == lpTopLeft || pos == lpBottomLeft;
    const bool right = pos == lpTopRight || pos == lpBottomRight;
    if (Horizontal()) {
        if (left) {
            r.Right = r.Left + w + 5;
        } else if (right) {
            r.Left = r.Right - w - 5;
        } else {
            // In a strip from 3 to 147, a text 30 wide starts at 3 + (144 - 30) / 2 = 60 and its
            // box ends at 95, the 5 being spare room.
            r.Left = r.Left + (r.Right - r.Left - w) / 2;
            r.Right = r.Left + w + 5;
        }
    } else {
        // The text runs upward: Top is where it starts, below Bottom.
        if (left) {
            const int oldBottom = r.Bottom;
            r.Top = oldBottom;
            r.Bottom = oldBottom - w - 5;
        } else if (right) {
            const int oldTop = r.Top;
            r.Bottom = oldTop;
            r.Top = oldTop + w + 5;
        } else {
            // With the same numbers Bottom becomes 60 and Top 95. Code that needs an ordinary
            // rectangle has to put the edges in order first, as InvalidateLabel does.
            const int t = r.Top + (r.Bottom - r.Top - w) / 2;
            r.Bottom = t;
            r.Top = t + w + 5;
        }
    }
    return r;
}

TRect TCustomTrackBar::RatingItemRect(int Value) {
    // Min stands for no rating at all and has no item; the first item belongs to Min + 1.
    if (!RatingMode() || Value <= FMin || Value > FMax)
        return kAbsent;
    FRateActive->MeasureImage();
    FRateInActive->MeasureImage();
    // The cells take the larger of the two pictures in each direction, so items keep their places
    // when they change between active and inactive.
    const int cw = std::max(FRateActive->Width(), FRateInActive->Width());
    const int ch = std::max(FRateActive->Height(), FRateInActive->Height());
    if (cw <= 0 || ch <= 0)
        return kAbsent;
    const TRect r = TrackRect();
    // The counter is 64 bits wide so that Min + 1 cannot overflow and the loop still ends when
    // Value is the largest int.
    int x = r.Left, y = r.Top;
    // A row wraps when the next cell would end past the track's right edge.
    for (int64_t v = int64_t(FMin) + 1; v <= Value; ++v) {
        if (v > int64_t(FMin) + 1) {
            // On a track from 0 to 100 with cells 30 wide, cells start at 0, 30 and 60; a fourth
            // would end at 120, so it goes to the next row.
            if (r.Right < x + 2 * cw) {
                x = r.Left;
                y += ch;
            } else {
                x += cw;
            }
        }
        if (y > r.Bottom)
            return kAbsent;
    }
    return TRect(x, y, x + cw, y + ch);
}

int TCustomTrackBar::RatingItemAt(int X, int Y) {
    for (int64_t v = int64_t(FMin) + 1; v <= FMax; ++v) {
        const TRect r = RatingItemRect(static_cast<int>(v));
        // Once one item has no place the later ones have none either, so the search ends there
        // instead of running through a huge range.
        if (r.Left < 0 && r.Right < 0)
            break;
        if (r.Contains(TPoint(X, Y)))
            return static_cast<int>(v);
    }
    return -1;
}

// ---- Position ------------------------------------------------------------------------------------------

void TCustomTrackBar::InvalidateArea(const TRect& R) {
    if (HandleAllocated())
        plat::InvalidateRect(Handle(), &R, true);
}

void TCustomTrackBar::InvalidateLabel(TRect R) {
    // An absent label has nothing to repaint, and without this test its marker would be widened
    // into a real area.
    if (R.Left == -1 && R.Right == -1)
        return;
    if (Horizontal()) {
        InflateRect(R, 5, 0);
    } else {
        // Top is the larger value here, so adding to Top and taking from Bottom widens the area:
        // 95 and 60 become 105 and 50.
        R.Top += 10;
        R.Bottom -= 10;
    }
    // The vertical rectangle is stored upside down.
    InvalidateArea(TRect(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                         std::max(R.Top, R.Bottom)));
}

void TCustomTrackBar::SetPosition(int Value) {
    if (Value == FPosition)
        return;
    // A value outside the range that clamps to the present position still repaints and reports.
    if (Value < FMin)
        Value = FMin;
    else if (Value > FMax)
        Value = FMax;
    const int old = FPosition;
    // ThumbRect and LabelRect read FPosition, so the old areas must be taken before it is assigned
    // and the new ones after.
    TRect before = ThumbRect();
    // The label's text follows the value; a shorter text must clear all of the longer one it replaces.
    const TRect labelBefore = LabelRect(true);
    FPosition = Value;
    TRect after = ThumbRect();
    // At design time the control is repainted whole and OnChange is not raised.
    if (ComponentState() & csDesigning) {
        Invalidate();
        return;
    }
    // Only the items between the old and the new value can change their look, so those are drawn
    // directly: a step from 2 to 5 draws items 2 to 5.
    if (RatingMode()) {
        // Items past the last one that fits have no place; a jump across a huge range stops there.
        for (int64_t v = std::min(old, Value); v <= std::max(old, Value); ++v) {
            if (v > FMin && RatingItemRect(static_cast<int>(v)) == kAbsent)
                break;
            DrawRatingItem(static_cast<int>(v));
        }
    } else {
        InflateRect(before, 1, 1);
        InflateRect(after, 1, 1);
        TRect area;
        UnionRect(area, before, after);
        // The completed part of the groove ends at the thumb, so when it has a colour or picture
        // of its own the whole groove is repainted.
        if (FSlider->ColorCompleted() != clNone || !FSlider->PictureCompleted()->Empty()) {
            const TRect s = SliderRect();
            UnionRect(area, area, s);
        }
        // Tick images follow the thumb in this mode, so the full depth of the track is repainted
        // at both the old and the new place.
        if (FTickMark->ShowImageAtThumbOnly()) {
            const TRect t = TrackRect();
            for (const TRect& thumb : {before, after}) {
                const TRect band = Horizontal() ? TRect(thumb.Left, t.Top, thumb.Right, t.Bottom)
                                                : TRect(t.Left, thumb.Top, t.Right, thumb.Bottom);
                UnionRect(area, area, band);
            }
        }
        InvalidateArea(area);
        InvalidateLabel(labelBefore);
        InvalidateLabel(LabelRect(true));
    }
    // Raised last, when the position is stored and the repaint arranged, so a handler reads the
    // new value.
    Changed();
}

void TCustomTrackBar::Changed() {
    if (OnChange)
        OnChange(this);
}

void TCustomTrackBar::StepDown() {
    // The test matters because SetPosition(FMin - 1) would clamp back to Min and still raise
    // OnChange; a button held at the end of the range would report on every tick.
    if (FPosition > FMin)
        SetPosition(FPosition - 1);
}

void TCustomTrackBar::StepUp() {
    if (FPosition < FMax)
        SetPosition(FPosition + 1);
}

// ---- Mouse ---------------------------------------------------------------------------------------------

void TCustomTrackBar::StartRepeatTimer() {
    if (!FButtons->RepeatClick())
        return;
    if (!FRepeatTimer) {
        // Made on first use, then kept and switched on and off. It is disabled until its handler
        // and interval are set.
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->SetEnabled(false);
    }
    FRepeatTimer->OnTimer = [this](TObject* s) { RepeatTimerTick(s); };
    // The first wait uses the initial pause; the tick handler then changes to the shorter or
    // longer repeat pause. The lower limit of 1 keeps a negative pause from turning into a huge
    // unsigned interval.
    FRepeatTimer->SetInterval(static_cast<uint32_t>(std::max(1, FButtons->InitRepeatPause())));
    FRepeatTimer->SetEnabled(true);
}

void TCustomTrackBar::StopRepeatTimer() {
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
}

// A capture lost without a release (another window took it) stops the repeat: ticks without the
// capture would only keep the timer alive for nothing.
void TCustomTrackBar::RepeatTimerTick(TObject*) {
    FRepeatTimer->SetInterval(static_cast<uint32_t>(std::max(1, FButtons->RepeatPause())));
    if (!MouseCapture()) {
        StopRepeatTimer();
        return;
    }
    // MouseMove clears the pressed flag when the pointer leaves the button, so the next tick finds
    // neither flag set and stops the timer.
    if (FMinButtonDown)
        StepDown();
    else if (FMaxButtonDown)
        StepUp();
    else
        StopRepeatTimer();
}

void TCustomTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (!Focused() && CanFocus())
        SetFocus();
    // Ratings are set when the button is released, so a press does no more than take the focus in
    // that mode.
    if (Button != mbLeft || RatingMode())
        return;
    const TPoint p(X, Y);
    const TRect track = TrackRect();
    // The thumb lies within the track and is tested first; pressing it while dragging is not
    // allowed therefore does not page.
    if (ThumbRect().Contains(p)) {
        if (CanDragThumb()) {
            FDragging = true;
            FThumbDown = true;
            DrawThumb();
        }
    } else if (track.Contains(p) && CanPageClick()) {
        const int64_t range = int64_t(FMax) - FMin;
        const int extent = Horizontal() ? track.Width() : track.Height();
        // Finds where the thumb starts along the track, with the same proportion as ThumbOffset,
        // so a click can be told to lie before or after it.
        const int off = range > 0
                            ? static_cast<int>(std::trunc((int64_t(FPosition) - FMin) *
                                                          (double(extent - FThumb->Width()) / double(range))))
                            : 0;
        // Going past an end is harmless, as SetPosition clamps: position 8 with a page of 5 and
        // Max 10 ends at 10.
        if (Horizontal())
            SetPosition(X < track.Left + off ? FPosition - FPageSize : FPosition + FPageSize);
        else
            SetPosition(Y < track.Bottom - off ? FPosition + FPageSize : FPosition - FPageSize);
    } else if (FButtons->Visible()) {
        if (MinButtonRect().Contains(p) && !FMinButtonDown) {
            // A press marks the button and starts the timer but does not step. The steps come from
            // the timer's ticks and from the release in MouseUp.
            FMinButtonDown = true;
            DrawMinButton();
            StartRepeatTimer();
        }
        if (MaxButtonRect().Contains(p) && !FMaxButtonDown) {
            FMaxButtonDown = true;
            DrawMaxButton();
            StartRepeatTimer();
        }
    }
}

void TCustomTrackBar::ShowTrackHint(int Value) {
    // Remembered so that MouseMove does not show the hint again for the same value.
    FLastHintValue = Value;
    std::string text = std::to_string(Value);
    if (OnGetTrackHint)
        OnGetTrackHint(this, Value, text);
    FHintWindow->SetCaption(text);
    TRect r = FHintWindow->CalcHintRect(100, text, nullptr);
    FHintWindow->SetColor(clInfoBk);
    TPoint cursor;
    GetCursorPos(cursor);
    OffsetRect(r, cursor.X + 10, cursor.Y);
    FHintWindow->ActivateHint(r, text);
    FHintVisible = true;
}

void TCustomTrackBar::HideTrackHint() {
    if (!FHintVisible)
        return;
    // Only the window goes; the hint object stays and is used again by the next drag.
    FHintWindow->ReleaseHandle();
    FHintVisible = false;
}

void TCustomTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (RatingMode())
        return;
    if (FDragging) {
        const TRect r = TrackRect();
        // Half the thumb is taken off so that the pointer stands for the thumb's middle. With the
        // track at 3, a width of 144, a thumb of 10 and a range of 0 to 10, X = 78 gives 70 / 139
        // * 10, about 5.04, which rounds to 5.
        const int h = FThumb->Width() / 2;
        const double range = double(int64_t(FMax) - FMin);
        const double span = Horizontal() ? double(r.Width() - h) : double(r.Height() - h);
        const double along = Horizontal() ? double(X - r.Left - h) : double(r.Bottom - h - Y);
        // Without extent or range every pointer position means Min.
        double v = span > 0 && range > 0 ? std::nearbyint(along / span * range + FMin) : double(FMin);
        // The pointer can be far outside the track during a drag, so the value is limited while
        // still a double; converting one that does not fit an int is undefined.
        v = std::min(v, double(FMax));
        v = std::max(v, double(FMin));
        int value = static_cast<int>(v);
        // A refused value falls back to the current position, and SetPosition then returns at
        // once.
        if (!IsValidPosition(value))
            value = FPosition;
        // Must come before SetPosition, since it compares with the position still held.
        if (value != FPosition && FTrackHint && value != FLastHintValue)
            ShowTrackHint(value);
        SetPosition(value);
        return;
    }
    const TPoint p(X, Y);
    if (FButtons->Visible()) {
        const bool inMin = MinButtonRect().Contains(p);
        // The button is redrawn only when the pointer crosses its edge. Leaving also drops the
        // pressed state, so a release elsewhere does not step.
        if (inMin != FMinButtonHot) {
            FMinButtonHot = inMin;
            if (!inMin)
                FMinButtonDown = false;
            DrawMinButton();
        }
        const bool inMax = MaxButtonRect().Contains(p);
        if (inMax != FMaxButtonHot) {
            FMaxButtonHot = inMax;
            if (!inMax)
                FMaxButtonDown = false;
            DrawMaxButton();
        }
    }
    if (CanDragThumb()) {
        const bool inThumb = ThumbRect().Contains(p);
        if (inThumb != FThumbHot) {
            FThumbHot = inThumb;
            if (!inThumb)
                FThumbDown = false;
            DrawThumb();
        }
    }
}

void TCustomTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Done first and for every mouse button, so that no tick can step once the release is being
    // handled.
    StopRepeatTimer();
    const TPoint p(X, Y);
    if (RatingMode()) {
        if (Button == mbLeft) {
            const int item = RatingItemAt(X, Y);
            if (item != -1) {
                SetPosition(item);
            } else {
                const TRect first = RatingItemRect(FMin + 1);
                // A strip of 4 pixels before the first item clears the rating: with the first item
                // at 10, X from 6 to 9 sets Min.
                if (X >= first.Left - 4 && X <= first.Left - 1 && Y >= first.Top && Y <= first.Bottom)
                    SetPosition(FMin);
            }
        }
    } else if (Button == mbLeft) {
        HideTrackHint();
        FDragging = false;
        if (FThumbDown) {
            FThumbDown = false;
            // MouseMove does not update the hot state during a drag, so it is settled here from
            // the place of the release.
            if (!ThumbRect().Contains(p))
                FThumbHot = false;
            DrawThumb();
        }
        if (FButtons->Visible()) {
            // A step needs the press and the release on the same button. The flag is cleared and
            // the button redrawn before StepDown, so an OnChange handler runs with the button
            // already up.
            if (MinButtonRect().Contains(p) && FMinButtonDown) {
                FMinButtonDown = false;
                DrawMinButton();
                StepDown();
            }
            if (MaxButtonRect().Contains(p) && FMaxButtonDown) {
                FMaxButtonDown = false;
                DrawMaxButton();
                StepUp();
            }
        }
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomTrackBar::MouseLeft() {
    if (RatingMode())
        return;
    if (FButtons->Visible()) {
        if (FMinButtonHot || FMinButtonDown) {
            FMinButtonHot = FMinButtonDown = false;
            DrawMinButton();
        }
        if (FMaxButtonHot || FMaxButtonDown) {
            FMaxButtonHot = FMaxButtonDown = false;
            DrawMaxButton();
        }
    }
    // During a drag the thumb keeps its pressed look even with the pointer outside the control;
    // MouseUp ends that state.
    if (!FDragging && (FThumbHot || FThumbDown)) {
        FThumbHot = FThumbDown = false;
        DrawThumb();
    }
}

bool TCustomTrackBar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
    // Turning the wheel away from the user (delta >= 0) moves a horizontal slider left and a vertical
    // one up; one step per message, whatever the delta.
    if ((WheelDelta < 0) == Horizontal())
        StepUp();
    else
        StepDown();
    return true;
}

// ---- Keys and focus ------------------------------------------------------------------------------------

void TCustomTrackBar::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // Keys pressed together with Shift have already gone to the inherited handler and move nothing
    // here.
    if (Shift & ssShift)
        return;
    switch (Key) {
    case VK_PRIOR:
        // Page Up raises the value in either orientation, and SetPosition stops it at the ends.
        SetPosition(FPosition + FPageSize);
        break;
    case VK_NEXT:
        SetPosition(FPosition - FPageSize);
        break;
    case VK_END:
        // Home and End follow the picture: on a vertical control Max is at the top, so Home goes
        // to Max and End to Min.
        SetPosition(Horizontal() ? GetMax() : GetMin());
        break;
    case VK_HOME:
        SetPosition(Horizontal() ? GetMin() : GetMax());
        break;
    case VK_LEFT:
    case VK_DOWN:
        StepDown();
        break;
    case VK_RIGHT:
    case VK_UP:
        StepUp();
        break;
    default:
        break;
    }
}

void TCustomTrackBar::DoEnter() {
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomTrackBar::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

void TCustomTrackBar::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        TCustomControl::Dispatch(Message);
        // Added to the base class's answer. Without this flag a dialog uses the arrow keys to move
        // the focus, and KeyDown would not get them.
        Message.Result |= DLGC_WANTARROWS;
        return;
    case CM_MOUSELEAVE:
        MouseLeft();
        break;
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    case WM_ERASEBKGND:
        if (FTransparent) {
            TCustomControl::Dispatch(Message);
            // Set after the inherited call so that the call cannot overwrite it; a nonzero result
            // tells Windows that the background has been dealt with.
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    // Cases that break reach the base class here, while those that return have already called it,
    // so each message is passed on just once.
    TCustomControl::Dispatch(Message);
}

} // namespace ui
