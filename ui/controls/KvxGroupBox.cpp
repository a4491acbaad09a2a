/*
 * Draws a group box whose caption interrupts the border line, and keeps child controls clear of
 * both. CaptionBox measures the caption with its image, FrameRect derives the border's position
 * from that, and AdjustClientRect the children's area, so Paint and the alignment work from the
 * same numbers. Setters that change these measurements go through Relayout, while purely visual
 * ones just repaint. The image list belongs to someone else and is watched through free
 * notifications, so the pointer is dropped when the list goes.
 */
#include "ui/controls/KvxGroupBox.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/TextLayout.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/ParentBackground.h"
#include "ui/drawing/KvxVersion.h"

namespace ui {

using namespace plat;

PLAT_CLASS_INFO(TKvxCustomGroupBox, plat::TCustomGroupBox)
PLAT_CLASS_INFO_CREATABLE(TKvxGroupBox, TKvxCustomGroupBox)

namespace {
// Registers the class during static initialisation, so that it can be found by name before a form
// is read.
struct TKvxGroupBoxRegistrar {
    TKvxGroupBoxRegistrar() { RegisterClass(TKvxGroupBox::StaticClass()); }
} kvxGroupBoxRegistrar;

// The corner ellipse of round edges.
constexpr int kCornerSize = 6;
} // namespace

// Empty on purpose of the split: the properties are published one level down, in TKvxGroupBox, so
// another descendant of this class can choose its own set.
PLAT_PROPERTIES(TKvxCustomGroupBox) {}

PLAT_PROPERTIES(TKvxGroupBox) {
    using C = TKvxCustomGroupBox;
    props.String("Version", &C::Version, &C::SetVersion).Stored(false);
    // The defaults from here to Ctl3D equal the initial values of the fields in the header. Change
    // both together, or a new box would start with a value that differs from its declared default.
    props.Color("BorderColor", &C::BorderColor, &C::SetBorderColor, clSilver);
    props.Enum("BorderStyle", &C::BorderStyle, &C::SetBorderStyle, kGroupBorderStyleNames,
               TKvxBorderStyle::bsSingle);
    props.Enum("CaptionPosition", &C::CaptionPosition, &C::SetCaptionPosition, kCaptionPositionNames,
               cpTopLeft);
    props.Component("Images", &C::Images, &C::SetImages);
    props.Integer("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
    props.Boolean("Transparent", &C::Transparent, &C::SetTransparent, true);
    props.Boolean("RoundEdges", &C::RoundEdges, &C::SetRoundEdges, false);
    props.Boolean("Ctl3D", &C::Ctl3D, &C::SetCtl3D, false);
    props.Default("Color", clWindow);
}

TKvxCustomGroupBox::TKvxCustomGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {
    // The box may show its parent's background through itself, so it must not claim to cover its
    // whole area.
    FControlStyle &= ~csOpaque;
    SetParentColor(true);
}

// Version formats whatever this virtual returns, so a descendant overrides just this one to report
// its own number.
uint32_t TKvxCustomGroupBox::PackedVersion() const {
    return PackVersion(1, 0, 0, 0);
}

std::string TKvxCustomGroupBox::Version() const {
    return VersionText(PackedVersion());
}

// For changes that move the border or the caption band: Realign makes the children take up the
// area that AdjustClientRect now leaves them.
void TKvxCustomGroupBox::Relayout() {
    Invalidate();
    Realign();
}

void TKvxCustomGroupBox::SetBorderColor(TColor Value) {
    if (FBorderColor == Value)
        return;
    FBorderColor = Value;
    Invalidate();
}

void TKvxCustomGroupBox::SetBorderStyle(TKvxBorderStyle Value) {
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    Relayout();
}

void TKvxCustomGroupBox::SetCaptionPosition(TCaptionPosition Value) {
    if (FCaptionPosition == Value)
        return;
    FCaptionPosition = Value;
    Relayout();
}

void TKvxCustomGroupBox::SetImages(TCustomImageList* Value) {
    if (FImages == Value)
        return;
    // The old list is released before the new one is watched. Without a list the index is reset
    // directly, which saves a second relayout through SetImageIndex.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    else
        FImageIndex = -1;
    Relayout();
}

void TKvxCustomGroupBox::SetImageIndex(int Value) {
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    Relayout();
}

void TKvxCustomGroupBox::SetTransparent(bool Value) {
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    Invalidate();
}

void TKvxCustomGroupBox::SetRoundEdges(bool Value) {
    if (FRoundEdges == Value)
        return;
    FRoundEdges = Value;
    Invalidate();
}

void TKvxCustomGroupBox::SetCtl3D(bool Value) {
    if (FCtl3D == Value)
        return;
    FCtl3D = Value;
    // The border width follows the etched look, and with it the children's area.
    Relayout();
}

void TKvxCustomGroupBox::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomGroupBox::Notification(AComponent, Operation);
    // SetImages is virtual and starts a relayout, work that a box already being destroyed must not
    // do.
    if (Operation == opRemove && AComponent == FImages && !(ComponentState() & csDestroying))
        SetImages(nullptr);
}

// The space kept for the border on each side. A plain double border has its lines at offsets 0 and
// 2; the 2 returned here plus the extra pixel AdjustClientRect takes off puts the children at 3,
// just inside.
int TKvxCustomGroupBox::EdgeWidth() const {
    switch (FBorderStyle) {
    case TKvxBorderStyle::bsNone:
        return 1;
    case TKvxBorderStyle::bsSingle:
        return FCtl3D ? 2 : 1;
    case TKvxBorderStyle::bsDouble:
        return FCtl3D ? 4 : 2;
    }
    return 1;
}

// The caption's rectangle in client coordinates, image and text together. With a 16 by 16 image
// and text of 40 by 13, the width is 16 + 3 + 40 = 59 and the height 16 + 2 = 18; in a box 200
// wide, centred gives a left of 70 and right-aligned 133. With neither image nor text it is still
// 2 pixels high.
TRect TKvxCustomGroupBox::CaptionBox() const {
    TSize text{0, 0};
    const std::string caption = Caption();
    if (!caption.empty()) {
        // Measuring needs the canvas, which is not available from a const method, hence the cast;
        // the font is assigned first because the extent depends on it.
        TCanvas& c = *const_cast<TKvxCustomGroupBox*>(this)->Canvas();
        c.Font()->Assign(Font());
        text = c.TextExtent(caption);
    }
    TSize image{0, 0};
    if (FImages && FImageIndex >= 0)
        image = {FImages->Width(), FImages->Height()};
    const int gap = text.cx > 0 && image.cx > 0 ? 3 : 0;
    const int w = image.cx + gap + text.cx;
    const int h = std::max(image.cy, text.cy) + 2;
    int left = 8;
    switch (FCaptionPosition) {
    case cpTopRight:
    case cpBottomRight:
        left = Width() - 8 - w;
        break;
    case cpTopCenter:
    case cpBottomCenter:
        left = (Width() - w) / 2;
        break;
    default:
        break;
    }
    const int top = AtTop() ? 0 : Height() - h;
    return TRect(left, top, left + w, top + h);
}

bool TKvxCustomGroupBox::HasCaptionContent() const {
    return !Caption().empty() || (FImages && FImageIndex >= 0);
}

// Puts the border line through the middle of the caption: a caption 18 high at the top moves the
// frame down by 9. At the bottom the frame is raised only if there is something to show there.
TRect TKvxCustomGroupBox::FrameRect() const {
    const int ch = std::max(EdgeWidth(), CaptionBox().Height());
    TRect f = ClientRect();
    if (AtTop()) {
        f.Top += ch / 2;
    } else if (HasCaptionContent()) {
        f.Bottom -= ch / 2;
        if (FBorderStyle == TKvxBorderStyle::bsDouble)
            f.Bottom += 1;
    }
    return f;
}

void TKvxCustomGroupBox::AdjustClientRect(TRect& Rect) const {
    const int bw = EdgeWidth();
    // The children give up the caption's full height, not the half that FrameRect uses, since they
    // must clear the text as well as the line. With a caption 18 high at the top and a plain
    // single border, they start 19 below the top and 2 in from the sides.
    const int band = std::max(bw, CaptionBox().Height());
    if (AtTop()) {
        Rect.Top += band;
        Rect.Left += bw;
        Rect.Right -= bw;
        Rect.Bottom -= bw;
    } else {
        Rect.Bottom -= band;
        Rect.Left += bw;
        Rect.Top += bw;
        Rect.Right -= bw;
    }
    InflateRect(Rect, -1, -1);
}

void TKvxCustomGroupBox::Paint() {
    TCanvas& c = *Canvas();
    if (FTransparent) {
        DrawParentBackground(this, c.Handle());
    } else {
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(Color());
        c.FillRect(ClientRect());
    }

    const TRect box = CaptionBox();
    int textLeft = box.Left;
    if (FImages && FImageIndex >= 0) {
        FImages->Draw(&c, box.Left, box.Top, FImageIndex, Enabled());
        // The 3 must match the gap in CaptionBox, or the text would no longer fit the width
        // measured there.
        textLeft = box.Left + FImages->Width() + 3;
    }
    const std::string caption = Caption();
    if (!caption.empty()) {
        c.Brush()->SetStyle(bsClear);
        c.Font()->Assign(Font());
        TRect t(textLeft, box.Top, box.Right, box.Bottom);
        TDeviceContext& dc = *c.Handle();
        dc.SetBkMode(TRANSPARENT);
        DrawText(dc, caption, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }

    // The caption box is saved and put back over the border, so the line stops at the caption.
    const TRect saved(box.Left - 1, box.Top, box.Right + 1, box.Bottom);
    TBitmap keep(saved.Width(), saved.Height(), pf32bit);
    keep.Canvas()->CopyRect(TRect(0, 0, saved.Width(), saved.Height()), &c, saved);

    // From here on the border may run straight across the caption, because its pixels are already
    // in the bitmap.
    const TRect f = FrameRect();
    c.Brush()->SetStyle(bsClear);
    c.Pen()->SetStyle(psSolid);
    c.Pen()->SetWidth(1);
    auto frame = [&](const TRect& r, TColor colour) {
        c.Pen()->SetColor(colour);
        if (FRoundEdges)
            c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, kCornerSize, kCornerSize);
        else
            c.Rectangle(r);
    };
    auto border = [&](const TRect& r) {
        if (FCtl3D) {
            // White first, shifted one pixel down and right, then gray over it: where the two
            // outlines cross, gray wins, which gives the etched line.
            frame(TRect(r.Left + 1, r.Top + 1, r.Right, r.Bottom), clWhite);
            frame(TRect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), clGray);
        } else {
            frame(r, FBorderColor);
        }
    };
    switch (FBorderStyle) {
    case TKvxBorderStyle::bsSingle:
        border(f);
        break;
    case TKvxBorderStyle::bsDouble:
        border(f);
        border(TRect(f.Left + 2, f.Top + 2, f.Right - 2, f.Bottom - 2));
        break;
    case TKvxBorderStyle::bsNone:
        break;
    }

    // With neither caption nor image the saved area is still 2 by 2 pixels and lies on the top
    // line, so putting it back would cut a hole in the border.
    if (HasCaptionContent())
        c.CopyRect(saved, keep.Canvas(), TRect(0, 0, saved.Width(), saved.Height()));
}

} // namespace ui
