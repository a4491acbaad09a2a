/*
 * Draws a frame with an optional caption over the parent's background and keeps one toolbar
 * pointer in step between the container and the toolbar controls directly inside it. The pointer
 * arrives through SetKvxToolBar, either called directly or from SetParent and Loaded when the
 * parent is a toolbar, and is copied on to children there and as they are inserted. Paint asks the
 * Effective methods for line colour and 3D look, so a change of toolbar can change the frame. The
 * setters store their value and invalidate.
 */
#include "ui/toolbars/KvxToolBarContainer.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/ParentBackground.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

using plat::TColor;
using plat::TRect;

PLAT_CLASS_INFO_CREATABLE(TKvxToolBarContainer, plat::TCustomControl)

TKvxToolBarContainer::TKvxToolBarContainer(plat::TComponent* AOwner)
    : TCustomControl(AOwner), FColor(std::make_unique<toolbar::TGradientBackground>()) {
    // Paint shows the parent through this control, so it must not claim to be opaque.
    SetControlStyle((ControlStyle() | plat::csAcceptsControls) & ~plat::csOpaque);
    SetDoubleBuffered(true);
    // FColor is owned here, so the captured pointer lives as long as the callback's holder. The
    // base SetColor is named in full because this class's own SetColor takes an object.
    FColor->OnChange = [this](plat::TObject*) {
        TCustomControl::SetColor(FColor->Color());
        Invalidate();
    };
}

TKvxToolBarContainer::~TKvxToolBarContainer() {
    if (FToolBar)
        FToolBar->RemoveFreeNotification(this);
}

void TKvxToolBarContainer::SetKvxToolBar(TKvxCustomToolBar* Value) {
    if (Value == FToolBar)
        return;
    // The toolbar need not be the parent (a layout names it), so it may go while the container stays.
    if (FToolBar)
        FToolBar->RemoveFreeNotification(this);
    FToolBar = Value;
    if (FToolBar)
        FToolBar->FreeNotification(this);
    // Runs for null as well, so children drop their pointer together with the container.
    PassToolBarToChildren();
    Invalidate();
}

void TKvxToolBarContainer::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // Going through the setter also clears the copies held by the children, which would otherwise
    // dangle.
    if (Operation == plat::opRemove && AComponent == FToolBar)
        SetKvxToolBar(nullptr);
}

void TKvxToolBarContainer::PassToolBarToChildren() {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* c = dynamic_cast<TKvxCustomToolBarControl*>(Controls(i)))
            c->FToolBar = FToolBar;
}

void TKvxToolBarContainer::SetParent(plat::TWinControl* AParent) {
    TCustomControl::SetParent(AParent);
    // A parent that is not a toolbar, or null, leaves the current toolbar in place.
    if (auto* bar = dynamic_cast<TKvxCustomToolBar*>(AParent))
        SetKvxToolBar(bar);
}

void TKvxToolBarContainer::Loaded() {
    TCustomControl::Loaded();
    if (auto* bar = dynamic_cast<TKvxCustomToolBar*>(Parent()))
        SetKvxToolBar(bar);
    // The setter returns early when the toolbar is unchanged, so the children are served here in
    // any case.
    PassToolBarToChildren();
}

void TKvxToolBarContainer::Dispatch(plat::TMessage& Message) {
    TCustomControl::Dispatch(Message);
    switch (Message.Msg) {
    case plat::CM_CONTROLCHANGE:
        // A toolbar control dropped in here paints with the toolbar's styler.
        if (Message.LParam)
            if (auto* c = dynamic_cast<TKvxCustomToolBarControl*>(
                    reinterpret_cast<plat::TControl*>(Message.WParam)))
                c->FToolBar = FToolBar;
        break;
    case plat::CM_MOUSEENTER:
        Invalidate();
        break;
    default:
        break;
    }
}

void TKvxToolBarContainer::SetParentStyler(bool Value) {
    FParentStyler = Value;
    Invalidate();
}

void TKvxToolBarContainer::SetLine3D(bool Value) {
    FLine3D = Value;
    Invalidate();
}

void TKvxToolBarContainer::SetFrameCaption(const std::string& Value) {
    FCaption = Value;
    Invalidate();
}

void TKvxToolBarContainer::SetLineColor(TColor Value) {
    FLineColor = Value;
    Invalidate();
}

void TKvxToolBarContainer::SetColor(plat::TPersistent* Value) {
    FColor->Assign(Value);
    Invalidate();
}

TColor TKvxToolBarContainer::EffectiveLineColor() const {
    // Without a current styler the container's own colour applies, even with ParentStyler on.
    if (FToolBar && FParentStyler && FToolBar->CurrentStyler())
        return FToolBar->CurrentStyler()->ContainerAppearance()->LineColor();
    return FLineColor;
}

bool TKvxToolBarContainer::EffectiveLine3D() const {
    if (FToolBar && FParentStyler && FToolBar->CurrentStyler())
        return FToolBar->CurrentStyler()->ContainerAppearance()->Line3D();
    return FLine3D;
}

void TKvxToolBarContainer::Paint() {
    TCustomControl::Paint();
    plat::TCanvas* C = Canvas();
    plat::DrawParentBackground(this, C->Handle());
    const TColor line = EffectiveLineColor();
    // With clNone neither frame nor caption is drawn, only the background.
    if (line == plat::clNone)
        return;
    const TRect R = ClientRect();
    const int m = FFrameInset;
    const int y = R.Top + m + 2;
    auto stroke = [&](TColor color, int x1, int y1, int x2, int y2) {
        C->Pen()->SetColor(color);
        C->MoveTo(x1, y1);
        C->LineTo(x2, y2);
    };
    // The top line, broken under the caption.
    auto top = [&](TColor color, int at) {
        if (FCaption.empty()) {
            stroke(color, R.Left, at, R.Right - m, at);
            return;
        }
        // With R.Left 0 and a caption 40 wide, end is 50: the line runs from 0 to 9 and resumes at
        // 51, leaving the text clear.
        const int end = R.Left + 10 + C->TextWidth(FCaption);
        stroke(color, R.Left, at, R.Left + 9, at);
        stroke(color, end + 1, at, R.Right - m, at);
    };
    if (!FCaption.empty()) {
        // A clear brush keeps the text from filling a box over the parent's background.
        C->Brush()->SetStyle(plat::bsClear);
        C->Font()->SetColor(plat::clBlack);
        TRect text(R.Left + 10, R.Top, R.Right, R.Top + C->TextHeight(FCaption));
        plat::DrawText(*C->Handle(), FCaption, text, plat::DT_SINGLELINE | plat::DT_LEFT);
        C->Brush()->SetStyle(plat::bsSolid);
    }
    top(line, y);
    // Only the left, bottom and right sides are joined here, since top has already drawn its side
    // with the gap.
    C->Pen()->SetColor(line);
    C->MoveTo(R.Left, y);
    C->LineTo(R.Left, R.Bottom - m);
    C->LineTo(R.Right - m, R.Bottom - m);
    C->LineTo(R.Right - m, y);
    if (!EffectiveLine3D())
        return;
    // The white copy sits one pixel right and down for the etched look. At width 100 and inset 2
    // the dark right side is at 98 and the white at 99, the last column, so a smaller inset would
    // push it out of view.
    top(plat::clWhite, y + 1);
    stroke(plat::clWhite, R.Left + 1, y + 1, R.Left + 1, R.Bottom - m);
    stroke(plat::clWhite, R.Left + 1, R.Bottom - m + 1, R.Right - m + 1, R.Bottom - m + 1);
    stroke(plat::clWhite, R.Right - m + 1, R.Bottom - m + 1, R.Right - m + 1, y);
}

PLAT_PROPERTIES(TKvxToolBarContainer) {
    using C = TKvxToolBarContainer;
    props.Boolean("ParentStyler", &C::ParentStyler, &C::SetParentStyler, true);
    props.Boolean("Line3D", &C::Line3D, &C::SetLine3D);
    props.String("Caption", &C::FrameCaption, &C::SetFrameCaption);
    props.Color("LineColor", &C::LineColor, &C::SetLineColor);
    props.Object("Color", &C::Color, &C::SetColor);
}

} // namespace ui
