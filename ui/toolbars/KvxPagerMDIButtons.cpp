// The minimize, restore and close buttons of a maximized MDI child, shown right of the pager's tabs while
// AutoMDIButtons is on. The pager watches its form's window through its own link in the form's filter
// chain, so other components hooking the same form can come and go in any order.
#include "ui/toolbars/KvxToolBarPager.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "ui/drawing/KvxGlowButton.h"

namespace ui {

namespace {

// Set by HookMDIForm only once its filter link is in place, and cleared by UnhookMDIForm only
// while it still names that pager, so one pager unhooking does not wipe the entry of another.
TKvxToolBarPager* GMDIHookedPager = nullptr;

} // namespace

TKvxToolBarPager* TKvxToolBarPager::MDIHookedPager() {
    return GMDIHookedPager;
}

// Both flags are needed, otherwise the all -1 rectangle stands for no area. With 16-pixel buttons
// spaced 2 apart the area runs from strip.Right + 2 to strip.Right + 56, inside the 59 pixels
// TabStripRect keeps free.
plat::TRect TKvxToolBarPager::MDIAreaRect() const {
    if (!FMDIMaximized || !FAutoMDIButtons)
        return plat::TRect(-1, -1, -1, -1);
    const plat::TRect strip = TabStripRect();
    return plat::TRect(strip.Right + 2, strip.Top, strip.Right + (FMDIButtonSize + FMDIButtonSpacing) * 3 + 2,
                       strip.Bottom);
}

void TKvxToolBarPager::SetAutoMDIButtons(bool Value) {
    if (Value == FAutoMDIButtons)
        return;
    FAutoMDIButtons = Value;
    if (Designing() || Loading())
        return;
    if (Value) {
        HookMDIForm();
        // Without a form there is no MDI child to serve.
        FAutoMDIButtons = FMDIFormFilter.Installed();
    } else {
        UnhookMDIForm();
        Invalidate();
    }
    // With the flag off this only hides the buttons. With it on they appear only if FMDIMaximized
    // is already set, otherwise the next CheckMDIState brings them up.
    UpdateMDIButtons(true);
}

void TKvxToolBarPager::HookMDIForm() {
    plat::TCustomForm* form = ParentForm();
    if (!form || FMDIFormFilter.Installed())
        return;
    FMDIChild = nullptr;
    // The callback holds a bare this pointer, so the link has to be removed before the pager is
    // destroyed.
    if (FMDIFormFilter.Install(
            form->Handle(), [this](plat::HWND Wnd, plat::UINT Msg, plat::WPARAM WParam, plat::LPARAM LParam) {
                return MDIFormWindowProc(Wnd, Msg, WParam, LParam);
            }))
        GMDIHookedPager = this;
}

void TKvxToolBarPager::UnhookMDIForm() {
    if (!FMDIFormFilter.Installed())
        return;
    // Read while the link is still installed, because the region of that window is reset after
    // Remove.
    const plat::HWND form = FMDIFormFilter.Window();
    FMDIFormFilter.Remove();
    if (GMDIHookedPager == this)
        GMDIHookedPager = nullptr;
    FMDIChild = nullptr;
    plat::SetWindowRgn(form, nullptr, true);
}

// The repaint is what makes a changed child noticed: Paint calls CheckMDIState. Each message is
// passed on, so the rest of the filter chain still sees it.
plat::LRESULT TKvxToolBarPager::MDIFormWindowProc(plat::HWND Wnd, plat::UINT Msg, plat::WPARAM WParam,
                                                  plat::LPARAM LParam) {
    if (Msg == plat::WM_WINDOWPOSCHANGED)
        Invalidate();
    return plat::DefSubclassProc(Wnd, Msg, WParam, LParam);
}

void TKvxToolBarPager::CheckMDIState() {
    plat::TCustomForm* form = ParentForm();
    FMDIChild = FAutoMDIButtons && form ? form->ActiveMDIChild() : nullptr;
    const bool maximized = FAutoMDIButtons && FMDIChild && FMDIChild->WindowState() == plat::wsMaximized;
    // This runs on each paint, so buttons and glyphs are rebuilt only when the maximized state
    // flips. FMDIChild has been refreshed by then either way.
    if (maximized == FMDIMaximized)
        return;
    FMDIMaximized = maximized;
    UpdateMDIButtons(true);
}

// Judges FMDIChild as it stands, so the click handlers fetch the active child first. Icon 0 asks
// about the state alone; otherwise the child must also have that border icon.
bool TKvxToolBarPager::MDIChildActionAllowed(plat::TBorderIcons Icon) const {
    return FAutoMDIButtons && FMDIMaximized && FMDIChild && FMDIChild->WindowState() == plat::wsMaximized &&
           (Icon == 0 || (FMDIChild->BorderIcons() & Icon) != 0);
}

void TKvxToolBarPager::MDICloseClick(plat::TObject*) {
    plat::TCustomForm* form = ParentForm();
    FMDIChild = form ? form->ActiveMDIChild() : nullptr;
    if (!MDIChildActionAllowed(0))
        return;
    FMDIChild->Close();
    UpdateMDIButtons(true);
}

void TKvxToolBarPager::MDIMinimizeClick(plat::TObject*) {
    plat::TCustomForm* form = ParentForm();
    FMDIChild = form ? form->ActiveMDIChild() : nullptr;
    if (MDIChildActionAllowed(plat::biMinimize))
        FMDIChild->SetWindowState(plat::wsMinimized);
}

void TKvxToolBarPager::MDIRestoreClick(plat::TObject*) {
    plat::TCustomForm* form = ParentForm();
    FMDIChild = form ? form->ActiveMDIChild() : nullptr;
    if (!MDIChildActionAllowed(plat::biMaximize))
        return;
    // The state changes first, so UpdateMDIButtons finds a child that is no longer maximized and
    // leaves the buttons hidden.
    FMDIChild->SetWindowState(plat::wsNormal);
    UpdateMDIButtons(true);
}

void TKvxToolBarPager::UpdateMDIButtons(bool RebuildGlyphs) {
    if (Designing())
        return;
    // Hiding comes first so that each early return below leaves no button showing.
    for (TKvxGlowButton* button : {FMDIMinButton, FMDIRestoreButton, FMDICloseButton})
        if (button)
            button->Hide();
    plat::TCustomForm* form = ParentForm();
    if (!FMDIMaximized || !FAutoMDIButtons || !form || form->BorderIcons() == 0)
        return;
    plat::TCustomForm* child = form->ActiveMDIChild();
    if (child && child->WindowState() != plat::wsMaximized)
        return;
    MakeSmallGlowButton(FMDICloseButton, &TKvxToolBarPager::MDICloseClick);
    MakeSmallGlowButton(FMDIMinButton, &TKvxToolBarPager::MDIMinimizeClick);
    MakeSmallGlowButton(FMDIRestoreButton, &TKvxToolBarPager::MDIRestoreClick);
    const plat::TRect area = MDIAreaRect();
    // The strip lies 4 pixels lower than the tab row at the same height, so taking 4 off centres
    // the buttons in the row. For a height of 26 and a size of 16 that is 5 pixels below the row's
    // top.
    const int top = area.Top + (area.Height() - FMDIButtonSize) / 2 - 4;
    FMDIMinButton->SetBounds(area.Left, top, FMDIButtonSize, FMDIButtonSize);
    FMDIRestoreButton->SetBounds(FMDIMinButton->Left() + FMDIMinButton->Width() + FMDIButtonSpacing, top,
                                 FMDIButtonSize, FMDIButtonSize);
    FMDICloseButton->SetBounds(FMDIRestoreButton->Left() + FMDIRestoreButton->Width() + FMDIButtonSpacing,
                               top, FMDIButtonSize, FMDIButtonSize);
    if (RebuildGlyphs) {
        MakeGlyphList(FMDIGlyphs, true, FMDICloseButton, FMDIRestoreButton, FMDIMinButton);
    }
    // Without an active child no icon bit is set, and all three buttons are shown disabled.
    const plat::TBorderIcons icons = child ? child->BorderIcons() : 0;
    FMDICloseButton->SetEnabled((icons & plat::biSystemMenu) != 0);
    FMDIMinButton->SetEnabled((icons & plat::biMinimize) != 0);
    FMDIRestoreButton->SetEnabled((icons & plat::biMaximize) != 0);
    for (TKvxGlowButton* button : {FMDICloseButton, FMDIMinButton, FMDIRestoreButton}) {
        button->Show();
        button->BringToFront();
    }
}

} // namespace ui
