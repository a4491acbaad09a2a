#include "ui/toolbars/KvxCompactWindow.h"

#include "platform/gfx/Region.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

PLAT_CLASS_INFO(TCompactWindow, TKvxPopupForm)
PLAT_CLASS_INFO(TMinimizedRibbonWindow, TKvxPopupForm)
PLAT_CLASS_INFO_CREATABLE(TKvxGlowMenuButton, TKvxCustomGlowButton)

const plat::UINT CompactWinHideMessage = plat::RegisterWindowMessage("TBCompactWinHide");

namespace {

// Posted by the minimized window to itself once it hid: its pager then frees it, which must not happen
// inside the hide timer's own tick.
constexpr plat::UINT kCloseMinimizedPopup = plat::WM_USER + 0x2F1;
// Posted by the minimized window to itself when a key closes it: the key arrives through the controls of
// the page that hiding takes away.
constexpr plat::UINT kHideMinimizedPopup = plat::WM_USER + 0x2F2;
// Posted to the minimized window when a compact window opened from its page hid: the activation moves
// on only after the hide.
constexpr plat::UINT kLentActivationGone = plat::WM_USER + 0x2F3;

// Both pop-ups stay top-level windows though their users give them a parent control, and cast a shadow
// where the system draws one.
void PopupParams(plat::TCreateParams& Params) {
    Params.Style = (Params.Style | plat::WS_POPUP) & ~plat::WS_CHILD;
    const plat::TSystemVersion v = plat::GetSystemVersion();
    if (v.Major > 5 || (v.Major == 5 && v.Minor >= 1))
        Params.WindowClass.Style |= plat::CS_DROPSHADOW;
}

// The form's own painting, then its colour over the client area and a margin of 4 around it.
void PaintPopupFace(plat::TCustomForm* Form, plat::TCanvas* C) {
    plat::TRect R = Form->ClientRect();
    plat::InflateRect(R, 4, 4);
    C->Brush()->SetStyle(plat::bsSolid);
    C->Brush()->SetColor(Form->Color());
    C->Pen()->SetColor(Form->Color());
    C->Rectangle(R);
}

} // namespace

// ---- TCompactWindow ----

TCompactWindow::TCompactWindow(plat::TComponent* AOwner) : TKvxPopupForm(AOwner), FOwnerControl(AOwner) {}

TCompactWindow::~TCompactWindow() = default;

void TCompactWindow::CreateParams(plat::TCreateParams& Params) {
    TKvxPopupForm::CreateParams(Params);
    PopupParams(Params);
}

bool TCompactWindow::CanAutoHide() {
    return CloseQuery() && FHideOnDeactivate;
}

plat::HWND TCompactWindow::OwnerTopWindow() const {
    auto* owner = dynamic_cast<plat::TWinControl*>(FOwnerControl);
    if (!owner || !owner->HandleAllocated())
        return nullptr;
    return plat::GetAncestorRoot(owner->Handle());
}

void TCompactWindow::Activate() {
    // The window's own activation message decides (it has a parent control, so the form activation of
    // the platform does not reach it).
    plat::TForm::Activate();
}

void TCompactWindow::Deactivate() {
    plat::TForm::Deactivate();
}

void TCompactWindow::ActivationChanged(bool Active) {
    if (!Visible()) {
        auto* compacted = dynamic_cast<plat::TWinControl*>(FOwnerControl);
        if (Active && compacted && compacted->Visible() && compacted->CanFocus())
            compacted->SetFocus();
        return;
    }
    if (Active) {
        if (!FToolBar)
            return;
        if (FToolBar->Visible() && FToolBar->CanFocus())
            FToolBar->SetFocus();
        // The application's title bar stays active while its drop-down has the activation.
        if (plat::HWND top = OwnerTopWindow())
            plat::SendMessage(top, plat::WM_NCACTIVATE, 1, 0);
        return;
    }
    if (!CanAutoHide())
        return;
    // A drop-down menu of one of the clone's buttons takes the activation; the window stays behind it.
    auto* compacted = dynamic_cast<plat::TControl*>(FOwnerControl);
    if (FToolBar && FToolBar->HasOpenDropDown() && compacted && compacted->Visible())
        return;
    FHideTimer->SetEnabled(true);
}

void TCompactWindow::DoHide() {
    TKvxPopupForm::DoHide();
    if (FDropDownButton)
        FDropDownButton->SetDown(false);
    if (FToolBar && FToolBar->HandleAllocated())
        plat::PostMessage(FToolBar->Handle(), CompactWinHideMessage, 0, 0);
    // Whatever closed the window (its hide timer, Escape, its button, the program), the minimized
    // ribbon's page it was opened from lent it the activation and has to learn where it went.
    if (auto* bar = dynamic_cast<TKvxCustomToolBar*>(FOwnerControl))
        if (TMinimizedRibbonWindow* minimized = bar->MinimizedWindowHolding())
            minimized->LentActivationGone();
}

void TCompactWindow::Paint() {
    TKvxPopupForm::Paint();
    PaintPopupFace(this, Canvas());
}

void TCompactWindow::Dispatch(plat::TMessage& Message) {
    if (Message.Msg == plat::WM_ACTIVATE) {
        TKvxPopupForm::Dispatch(Message);
        ActivationChanged(plat::LOWORD(Message.WParam) != plat::WA_INACTIVE);
        return;
    }
    if (Message.Msg == plat::CM_SHOWINGCHANGED) {
        TKvxPopupForm::Dispatch(Message);
        // Shown for a parent control, the form does not take the activation by itself; without it, it
        // would never lose it and stay open over whatever the user turns to.
        if (Showing() && HandleAllocated() && plat::IsWindowEnabled(Handle()))
            plat::SetActiveWindow(Handle());
        return;
    }
    if (Message.Msg == plat::WM_NCHITTEST) {
        const plat::TPoint P = ScreenToClient(
            plat::TPoint(plat::GET_X_LPARAM(Message.LParam), plat::GET_Y_LPARAM(Message.LParam)));
        Message.Result = P.X > Width() - 10 && P.Y > Height() - 10 ? plat::HTBOTTOMRIGHT : plat::HTNOWHERE;
        return;
    }
    TKvxPopupForm::Dispatch(Message);
}

void TCompactWindow::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TKvxPopupForm::Notification(AComponent, Operation);
    if (Operation != plat::opRemove)
        return;
    if (AComponent == FToolBar)
        FToolBar = nullptr;
    if (AComponent == FDropDownButton)
        FDropDownButton = nullptr;
}

void TCompactWindow::UpdateCompactWindowSize() {
    if (!FToolBar)
        return;
    SetBounds(Left(), Top(), FToolBar->Width() + 2, FToolBar->Height() + 2);
    FToolBar->SetBounds(1, 1, FToolBar->Width(), FToolBar->Height());
    if (TCustomKvxToolBarStyler* styler = FToolBar->CurrentStyler())
        SetColor(styler->Color()->Color());
}

void TCompactWindow::UpdateCompactWindowRegion() {
    const plat::TRect R = ClientRect();
    const plat::TRegion region = plat::CreateRoundRectRgn(0, 0, R.Right, R.Bottom, 4, 4);
    if (HandleAllocated())
        plat::SetWindowRgn(Handle(), &region, true);
}

// ---- TMinimizedRibbonWindow ----

TMinimizedRibbonWindow::TMinimizedRibbonWindow(plat::TComponent* AOwner)
    : TKvxPopupForm(AOwner), FOwnerControl(AOwner) {
    SetBounds(Left(), Top(), 0, 0);
}

TMinimizedRibbonWindow::~TMinimizedRibbonWindow() = default;

void TMinimizedRibbonWindow::CreateParams(plat::TCreateParams& Params) {
    TKvxPopupForm::CreateParams(Params);
    PopupParams(Params);
    // It stands for the ribbon of the pager's window: that window owns it, and the display's focus there
    // is the popup's own while it is active.
    if (auto* owner = dynamic_cast<plat::TWinControl*>(FOwnerControl); owner && owner->HandleAllocated())
        Params.WndParent = plat::GetAncestorRoot(owner->Handle());
}

bool TMinimizedRibbonWindow::CanAutoHide() {
    return CloseQuery() && FHideOnDeactivate;
}

bool TMinimizedRibbonWindow::PagerFocused() const {
    // The pager having the focus proves nothing by itself: the form hands it back to the pager as its
    // remembered control whenever a click anywhere in the form activates it.
    return FFocusGoesToPager && FPager && FPager->HandleAllocated() && plat::GetFocus() == FPager->Handle();
}

bool TMinimizedRibbonWindow::HoldsActivation() const {
    const plat::HWND active = plat::GetActiveWindow();
    if (!active || !HandleAllocated())
        return false;
    if (active == WindowHandle())
        return true;
    auto* compact = dynamic_cast<TCompactWindow*>(plat::FindControl(active));
    auto* bar = compact ? dynamic_cast<TKvxCustomToolBar*>(compact->OwnerControl()) : nullptr;
    return bar && bar->MinimizedWindowHolding() == this;
}

bool TMinimizedRibbonWindow::KeyTipsActive() const {
    return (FPager && FPager->KeyTipMode()) || (FPage && FPage->PageKeyTipMode());
}

void TMinimizedRibbonWindow::Activate() {
    // As the compact window: the activation message decides, not the pop-up's own rule.
    plat::TForm::Activate();
}

void TMinimizedRibbonWindow::Deactivate() {
    plat::TForm::Deactivate();
}

void TMinimizedRibbonWindow::ActivationChanged(bool Active) {
    if (!Visible())
        return;
    if (Active) {
        // The activation came back before the hide's tick (a compact window opened from the page may
        // pass it back and forth as the focus settles): the popup stays.
        FHideTimer->SetEnabled(false);
        FFocusGoesToPager = false;
        if (TKvxToolBar* first = FPage ? FPage->FirstPageToolBar(true) : nullptr)
            if (first->CanFocus())
                first->SetFocus();
        return;
    }
    if (!CanAutoHide())
        return;
    // Focus moving to the pager itself (a click on its tabs) is the pager's to handle.
    if (PagerFocused())
        return;
    FHideTimer->SetEnabled(true);
}

void TMinimizedRibbonWindow::LentActivationGone() {
    if (HandleAllocated())
        plat::PostMessage(WindowHandle(), kLentActivationGone, 0, 0);
}

void TMinimizedRibbonWindow::CloseToTab() {
    if (HandleAllocated())
        plat::PostMessage(WindowHandle(), kHideMinimizedPopup, 0, 0);
}

void TMinimizedRibbonWindow::DeactivateHide() {
    // The activation leaves before the focus moves: only now is it known whether the pager took it.
    if (PagerFocused())
        return;
    TKvxPopupForm::DeactivateHide();
}

void TMinimizedRibbonWindow::DoHide() {
    TKvxPopupForm::DoHide();
    // However it comes to hide, a hidden popup holds no toolbars: they go home at once, and the pager frees
    // the window once the hide is over.
    ReturnPage();
    if (FPager && HandleAllocated())
        plat::PostMessage(Handle(), kCloseMinimizedPopup, 0, 0);
}

void TMinimizedRibbonWindow::ReturnPage() {
    if (FPage)
        if (TKvxPage* home = FPage->CompanionPage())
            home->DestroyCompanionPage();
}

void TMinimizedRibbonWindow::Paint() {
    TKvxPopupForm::Paint();
    PaintPopupFace(this, Canvas());
}

void TMinimizedRibbonWindow::Dispatch(plat::TMessage& Message) {
    if (Message.Msg == plat::WM_ACTIVATE) {
        TKvxPopupForm::Dispatch(Message);
        ActivationChanged(plat::LOWORD(Message.WParam) != plat::WA_INACTIVE);
        return;
    }
    // Escape closes the page as it closes a menu, unless it steps back through the key tips. A compact
    // window opened from the page passes its keys up here too, and answers Escape itself.
    if (Message.Msg == plat::CM_CHILDKEY && Message.WParam == plat::VK_ESCAPE && Visible() &&
        HandleAllocated() && plat::GetActiveWindow() == WindowHandle() && !KeyTipsActive()) {
        Message.Result = 1;
        CloseToTab();
        return;
    }
    if (Message.Msg == kHideMinimizedPopup) {
        if (Visible())
            Hide();
        if (FPager && FPager->CanFocus())
            FPager->SetFocus();
        return;
    }
    if (Message.Msg == kLentActivationGone) {
        // Back here, or with another compact window opened from the page, the activation is still the
        // popup's; anywhere else it is lost.
        if (Visible() && !HoldsActivation())
            ActivationChanged(false);
        return;
    }
    if (Message.Msg == kCloseMinimizedPopup) {
        // Frees this window, unless it was shown again since it hid.
        if (FPager && !Visible() && FPager->MinimizedWindow() == this)
            FPager->CloseMinimizedPopup();
        return;
    }
    TKvxPopupForm::Dispatch(Message);
}

void TMinimizedRibbonWindow::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TKvxPopupForm::Notification(AComponent, Operation);
    if (Operation != plat::opRemove)
        return;
    if (AComponent == FPager)
        FPager = nullptr;
    if (AComponent == FPage)
        FPage = nullptr;
}

void TMinimizedRibbonWindow::UpdateMinimizedWindowSize() {
    if (!FPager || !FPage)
        return;
    SetBounds(Left(), Top(), FPage->Width() + 3, FPage->Height() + 3);
    FPage->SetBounds(2, 0, FPage->Width(), FPage->Height());
}

// ---- TKvxGlowMenuButton ----

TKvxGlowMenuButton::TKvxGlowMenuButton(plat::TComponent* AOwner) : TKvxCustomGlowButton(AOwner) {
    SetDropDownButton(true);
    SetBounds(Left(), Top(), 32, Height());
}

PLAT_PROPERTIES(TCompactWindow) {
    using W = TCompactWindow;
    props.Component("KvxToolBar", &W::KvxToolBar, &W::SetKvxToolBar);
    props.Component("DropDownButton", &W::DropDownButton, &W::SetDropDownButton);
}

PLAT_PROPERTIES(TMinimizedRibbonWindow) {}

PLAT_PROPERTIES(TKvxGlowMenuButton) {
    using B = TKvxGlowMenuButton;
    props.Object("Appearance", &B::Appearance, &B::SetAppearance);
    props.Enum("Layout", &B::Layout, &B::SetLayout, kButtonLayoutNames, blGlyphLeft);
    // Stored against True, the value every new button has: against False a button switched to False would
    // be left out of the layout and come back True.
    props.Boolean("DropDownButton", &B::DropDownButton, &B::SetDropDownButton, true);
    props.Enum("DropDownPosition", &B::DropDownPosition, &B::SetDropDownPosition, kDropDownPositionNames,
               dpRight);
    props.Boolean("DropDownSplit", &B::DropDownSplit, &B::SetDropDownSplit, true);
    props.Component("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
    props.Event("OnDropDown", &B::OnDropDown);
}

} // namespace ui
