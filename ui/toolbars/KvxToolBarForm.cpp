/*
 * Gives a form its own thin frame in place of the system caption. CreateParams strips the caption
 * when the window is made, Paint draws a rounded outline in a colour taken from the controls on
 * the form, and FrameHitTest turns points near the edges into sizing codes. Dispatch ties these to
 * the window messages and lets the base class answer first where its result is adjusted. Before
 * Vista the window is also cut to a rounded shape on each resize, and the client area and
 * maximized bounds allow for that. In the designer hit-testing, maximizing and shape stay as the
 * base class has them.
 */
#include "ui/toolbars/KvxToolBarForm.h"

#include "platform/gfx/Region.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Window.h"
#include "ui/drawing/KvxStyleIF.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

using plat::TColor;
using plat::TPoint;
using plat::TRect;

PLAT_CLASS_INFO_CREATABLE(TKvxToolBarForm, plat::TForm)

TKvxToolBarForm::TKvxToolBarForm(plat::TComponent* AOwner) : TForm(AOwner) {}

bool TKvxToolBarFormDesigning(const TKvxToolBarForm* F) {
    return F->ComponentState() & plat::csDesigning;
}

void TKvxToolBarForm::AdjustClientRect(TRect& Rect) const {
    TForm::AdjustClientRect(Rect);
    // Before Vista the form draws its outline itself: aligned children leave room for it.
    if (!IsVistaOrLater()) {
        Rect.Left += 1;
        Rect.Top += 1;
        Rect.Right -= 2;
        Rect.Bottom -= 2;
    }
}

void TKvxToolBarForm::CreateParams(plat::TCreateParams& Params) {
    // The window is made with a single border whatever the layout asked for (no window exists yet, so
    // nothing is made again).
    SetBorderStyle(plat::bsSingle);
    TForm::CreateParams(Params);
    // These bits are changed after the base class has filled in Params, or it would overwrite
    // them.
    Params.Style = (Params.Style & ~plat::WS_CAPTION) | plat::WS_POPUP | plat::WS_SYSMENU;
    const plat::TSystemVersion v = plat::GetSystemVersion();
    // The drop shadow class style needs Windows 5.1 or later: 5.0 fails both tests, 5.1 passes the
    // second and 6.0 the first.
    if (!TKvxToolBarFormDesigning(this) && (v.Major > 5 || (v.Major == 5 && v.Minor >= 1)))
        Params.WindowClass.Style |= plat::CS_DROPSHADOW;
}

TKvxToolBarPager* TKvxToolBarForm::FirstPager() const {
    for (int i = 0; i < ControlCount(); ++i)
        (void)i;
    return nullptr;
}

// Starts from grey; of several controls that carry a styler, the last one decides.
TColor TKvxToolBarForm::OutlineColor() const {
    TColor color = plat::clGray;
    for (int i = 0; i < ControlCount(); ++i) {
        if (auto* user = dynamic_cast<toolbar::IToolBarStylerUser*>(Controls(i)))
            if (TCustomKvxToolBarStyler* styler = user->CurrentToolBarStyler())
                color = styler->CaptionAppearance()->CaptionTextColor();
        // A white outline would vanish against the desktop.
        if (color == plat::clWhite)
            color = plat::clBlack;
    }
    return color;
}

void TKvxToolBarForm::Paint() {
    TForm::Paint();
    plat::TCanvas* c = Canvas();
    c->Brush()->SetStyle(plat::bsClear);
    c->Pen()->SetStyle(plat::psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(OutlineColor());
    c->RoundRect(0, 0, Width() - 7, Height() - 7, kCornerEllipse, kCornerEllipse);
}

// Later tests overrule earlier ones, so the corners come last and win over the edges they overlap.
// On a 400 by 300 form the point (395, 290) is first a right edge, then a bottom edge, and ends as
// the bottom right corner. A form that is maximized or minimized keeps the default answer.
int TKvxToolBarForm::FrameHitTest(TPoint P, int DefaultHit) const {
    if (TKvxToolBarFormDesigning(this) || WindowState() != plat::wsNormal)
        return DefaultHit;
    const int w = Width(), h = Height();
    int hit = DefaultHit;
    if (P.Y < kBorderTopLeft)
        hit = plat::HTTOP;
    if (P.X < kBorderTopLeft)
        hit = plat::HTLEFT;
    if (P.X > w - kBorderBottomRight)
        hit = plat::HTRIGHT;
    if (P.Y > h - kBorderBottomRight)
        hit = plat::HTBOTTOM;
    if (P.X > w - kCornerZone && P.Y > h - kCornerZone)
        hit = plat::HTBOTTOMRIGHT;
    if (P.X < kCornerZone && P.Y < kCornerZone)
        hit = plat::HTTOPLEFT;
    if (P.X > w - kCornerZone && P.Y < kCornerZone)
        hit = plat::HTTOPRIGHT;
    if (P.X < kCornerZone && P.Y > h - kCornerZone)
        hit = plat::HTBOTTOMLEFT;
    return hit;
}

void TKvxToolBarForm::Dispatch(plat::TMessage& Message) {
    switch (Message.Msg) {
    case plat::WM_GETMINMAXINFO:
        WMGetMinMaxInfo(Message);
        return;
    case plat::WM_NCHITTEST:
        TForm::Dispatch(Message);
        Message.Result = FrameHitTest(ScreenToClient(plat::PointFromLParam(Message.LParam)),
                                      static_cast<int>(Message.Result));
        return;
    case plat::WM_SIZE:
        WMSize(Message);
        return;
    default:
        TForm::Dispatch(Message);
    }
}

void TKvxToolBarForm::WMGetMinMaxInfo(plat::TMessage& Message) {
    TForm::Dispatch(Message);
    if (TKvxToolBarFormDesigning(this) || !Message.LParam)
        return;
    const plat::TMonitor* monitor = plat::Screen->MonitorFromWindow(Handle());
    if (!monitor)
        return;
    auto* info = reinterpret_cast<plat::TMinMaxInfo*>(Message.LParam);
    const TRect work = monitor->WorkareaRect(), bounds = monitor->BoundsRect();
    // Before Vista the rounded window shape cuts 3 pixels off every side; the window reaches past the
    // work area by as much.
    const int d = IsVistaOrLater() ? 0 : kRegionInset;
    // The position is relative to the monitor, not the desktop. On a 1920 by 1080 monitor with a
    // 40 pixel bar along its top, the result is (0, 40) and 1920 by 1040; with d at 3 it is (-3,
    // 37) and 1926 by 1046.
    info->ptMaxPosition = TPoint(work.Left - bounds.Left - d, work.Top - bounds.Top - d);
    info->ptMaxSize = TPoint(work.Width() + 2 * d, work.Height() + 2 * d);
}

void TKvxToolBarForm::WMSize(plat::TMessage& Message) {
    if (!TKvxToolBarFormDesigning(this)) {
        [[maybe_unused]] TKvxToolBarPager* pager = FirstPager();

        if (!IsVistaOrLater()) {
            // The shape depends on the current width and height, so it is made again for each size
            // message.
            const plat::TRegion region =
                plat::CreateRoundRectRgn(kRegionInset, kRegionInset, Width() - kRegionInset,
                                         Height() - kRegionInset, kCornerEllipse, kCornerEllipse);
            plat::SetWindowRgn(Handle(), &region, Visible());
        }
    }
    TForm::Dispatch(Message);
}

} // namespace ui
