#include "ui/toolbars/KvxPageScrollButton.h"

#include "platform/ui/ParentBackground.h"
#include "ui/toolbars/KvxToolBarDraw.h"
#include "ui/toolbars/KvxToolBarFace.h"

namespace ui {

PLAT_CLASS_INFO(TKvxPageScrollButton, plat::TCustomControl)

using plat::TColor;
using plat::TRect;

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
    Invalidate();
    FDown = false;
    // Any mouse button released on the button scrolls, not only the left one.
    if (Enabled())
        Click();
}

void TKvxPageScrollButton::Paint() {
    const TGlowButtonAppearance& a = *FAppearance;
    TGlowLook look;
    if (!Enabled())
        look = a.Look(glDisabled);
    else if (FDown)
        look = a.Look(glDown);
    else if (FHot)
        look = a.Look(glHot);
    else
        look = a.Look(glNormal);
    // A pressed end button keeps its resting outline so it still joins the strip beside it.
    if (FCornerShape != csAllCorners && FDown)
        look.BorderColor = a.BorderColor();

    plat::TCanvas& canvas = *Canvas();
    toolbar::TButtonFaceParams face;
    face.R = ClientRect();
    face.Color = look.Color;
    face.ColorTo = look.ColorTo;
    face.ColorMirror = look.ColorMirror;
    face.ColorMirrorTo = look.ColorMirrorTo;
    face.BorderColor = look.BorderColor;
    face.Gradient = look.Gradient;
    face.GradientMirror = look.GradientMirror;
    face.Font = Font();
    face.Enabled = Enabled();
    face.SplitActive = FHot;
    face.Shape = static_cast<toolbar::TFaceShape>(FCornerShape);
    face.Rounded = true;
    face.ShowCaption = false;
    face.ShowGlyph = false;
    toolbar::DrawButtonFace(canvas, face);
    PaintArrow(canvas, look.BorderColor);
    if (Parent() && FCornerShape != csNoCorners)
        PaintParentCorners();
}

void TKvxPageScrollButton::PaintArrow(plat::TCanvas& Canvas, TColor BorderColor) {
    const int w = Width() / 2, h = Height() / 2;
    const TColor colour = toolbar::BlendColor(plat::clBlack, BorderColor, 50);
    Canvas.Pen()->SetColor(colour);
    auto column = [&](int X, int From, int To) {
        Canvas.MoveTo(X, From);
        Canvas.LineTo(X, To);
    };
    if (FArrow == arLeft) {
        Canvas.SetPixels(w - 1, h, colour);
        column(w, h - 1, h + 2);
        column(w + 1, h - 2, h + 3);
    } else if (FArrow == arRight) {
        column(w - 1, h - 2, h + 3);
        column(w, h - 1, h + 2);
        Canvas.SetPixels(w + 1, h, colour);
    }
}

void TKvxPageScrollButton::PaintParentCorners() {
    plat::DrawParentCorners(this, Canvas()->Handle(), FCornerShape != csRightCorners,
                            FCornerShape != csLeftCorners);
    Canvas()->Refresh();
}

} // namespace ui
