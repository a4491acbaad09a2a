/*
 * Draws one small glow-style button with an arrow and turns mouse input into a click. Mouse
 * messages and the press and release handlers only set FHot and FDown and ask for a repaint. Paint
 * then picks a colour set from those flags, draws the face, then the arrow, and last lets the
 * parent's background show through the rounded corners. The click action handed to ForEnd runs
 * from MouseUp. The free drawing functions keep no state, so other small buttons can share them.
 */
#include "ui/toolbars/KvxPageScrollButton.h"

#include "platform/ui/ParentBackground.h"
#include "ui/toolbars/KvxToolBarDraw.h"
#include "ui/toolbars/KvxToolBarFace.h"

namespace ui {

using plat::TColor;
using plat::TRect;

namespace toolbar {

TGlowLook SmallButtonLook(const TGlowButtonAppearance& A, bool Enabled, bool Down, bool Hot,
                          uint8_t CornerShape) {
    // Disabled wins over pressed, and pressed over hot, so a button that is both down and hot gets
    // the pressed colours.
    TGlowLook look = A.Look(!Enabled ? glDisabled : Down ? glDown : Hot ? glHot : glNormal);
    if (CornerShape != 0 && Down)
        look.BorderColor = A.BorderColor();
    return look;
}

void DrawSmallButtonFace(plat::TCanvas& C, const TRect& R, const TGlowLook& Look, plat::TFont* Font,
                         bool Enabled, uint8_t CornerShape) {
    TButtonFaceParams face;
    face.R = R;
    face.Color = Look.Color;
    face.ColorTo = Look.ColorTo;
    face.ColorMirror = Look.ColorMirror;
    face.ColorMirrorTo = Look.ColorMirrorTo;
    face.BorderColor = Look.BorderColor;
    face.Gradient = Look.Gradient;
    face.GradientMirror = Look.GradientMirror;
    face.Font = Font;
    face.Enabled = Enabled;
    face.Shape = static_cast<TFaceShape>(CornerShape & 3);
    face.Rounded = true;
    face.ShowCaption = false;
    face.ShowGlyph = false;
    DrawButtonFace(C, face);
}

void DrawSmallButtonArrow(plat::TCanvas& C, int Width, int Height, uint8_t Arrow, TColor BorderColor) {
    // The arrow is three pixel columns of 1, 3 and 5 pixels around the centre, since LineTo leaves
    // out its end point. In a 12 x 22 button w is 6 and h is 11: the left arrow has its tip at (5,
    // 11), then rows 10 to 12 at x 6 and rows 9 to 13 at x 7.
    const int w = Width / 2, h = Height / 2;
    const TColor colour = BlendColor(plat::clBlack, BorderColor, 50);
    C.Pen()->SetColor(colour);
    auto column = [&](int X, int From, int To) {
        C.MoveTo(X, From);
        C.LineTo(X, To);
    };
    if (Arrow == 0) {
        C.SetPixels(w - 1, h, colour);
        column(w, h - 1, h + 2);
        column(w + 1, h - 2, h + 3);
    } else if (Arrow == 2) {
        column(w - 1, h - 2, h + 3);
        column(w, h - 1, h + 2);
        C.SetPixels(w + 1, h, colour);
    }
}

} // namespace toolbar

PLAT_CLASS_INFO(TKvxPageScrollButton, plat::TCustomControl)

TKvxPageScrollButton::TKvxPageScrollButton(plat::TComponent* AOwner)
    : plat::TCustomControl(AOwner), FAppearance(std::make_unique<TGlowButtonAppearance>()) {
    FAppearance->OnChange = [this](plat::TObject*) { Invalidate(); };
    SetBounds(0, 0, 23, 22);
    SetControlStyle(plat::csCaptureMouse | plat::csDoubleClicks);
    SetParentFont(true);
    Font()->SetName("Tahoma");
    SetShowHint(false);
}

TKvxPageScrollButton::~TKvxPageScrollButton() = default;

TKvxPageScrollButton* TKvxPageScrollButton::ForEnd(plat::TWinControl* Parent, bool Right,
                                                   std::function<void()> Click) {
    // Parent is both owner and parent, so it frees the button and the caller must not. Click must
    // hold a function, because the wrapper below calls it without a check.
    auto* button = new TKvxPageScrollButton(Parent);
    button->SetParent(Parent);
    button->SetCornerShape(Right ? csRightCorners : csLeftCorners);
    button->SetArrow(Right ? arRight : arLeft);
    button->OnClick = [Click = std::move(Click)](plat::TObject*) { Click(); };
    return button;
}

bool TKvxPageScrollButton::Designing() const {
    return (ComponentState() & plat::csDesigning) != 0;
}

void TKvxPageScrollButton::SetArrow(uint8_t Value) {
    FArrow = Value;
    Invalidate();
}

void TKvxPageScrollButton::Dispatch(plat::TMessage& Message) {
    switch (Message.Msg) {
    case plat::CM_MOUSEENTER:
        plat::TCustomControl::Dispatch(Message);
        MouseEntered();
        return;
    case plat::CM_MOUSELEAVE:
        plat::TCustomControl::Dispatch(Message);
        MouseLeft();
        return;
    case plat::WM_ERASEBKGND:
        Message.Result = 1;
        break;
    }
    plat::TCustomControl::Dispatch(Message);
}

void TKvxPageScrollButton::MouseEntered() {
    if (Designing() || FHot)
        return;
    // The hot flag and the event also follow the mouse over a disabled button; only the repaint is
    // skipped, since the disabled look ignores FHot.
    FHot = true;
    if (Enabled())
        Invalidate();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TKvxPageScrollButton::MouseLeft() {
    if (Designing() || !FHot)
        return;
    FHot = false;
    if (Enabled())
        Invalidate();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TKvxPageScrollButton::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    plat::TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == plat::mbLeft && Enabled() && !Designing()) {
        FDown = true;
        Invalidate();
    }
}

void TKvxPageScrollButton::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    plat::TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Designing())
        return;
    // Invalidate only queues a repaint, so the button still paints as released. FDown is cleared
    // before Click so that the handler already finds the button up.
    Invalidate();
    FDown = false;
    // Any mouse button released on the button scrolls, not only the left one.
    if (Enabled())
        Click();
}

void TKvxPageScrollButton::Paint() {
    const TGlowLook look = toolbar::SmallButtonLook(*FAppearance, Enabled(), FDown, FHot, FCornerShape);
    plat::TCanvas& canvas = *Canvas();
    toolbar::DrawSmallButtonFace(canvas, ClientRect(), look, Font(), Enabled(), FCornerShape);
    // The arrow blends with the border colour of the chosen look, so a pressed end button keeps
    // its resting arrow colour too.
    toolbar::DrawSmallButtonArrow(canvas, Width(), Height(), FArrow, look.BorderColor);
    if (Parent() && FCornerShape != csNoCorners)
        PaintParentCorners();
}

void TKvxPageScrollButton::PaintParentCorners() {
    // All corners gives true for both sides, left corners only the first. No corners would also
    // give true twice, which is why Paint leaves that shape out before calling.
    plat::DrawParentCorners(this, Canvas()->Handle(), FCornerShape != csRightCorners,
                            FCornerShape != csLeftCorners);
    // The corners were drawn through the raw handle, so the canvas has to select its own pen,
    // brush and font again.
    Canvas()->Refresh();
}

} // namespace ui
