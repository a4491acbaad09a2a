// The two drop-downs of the ribbon pager: the compact window that shows a compacted toolbar in full below
// its compact button, and the minimized ribbon window that shows a page below the tabs of a minimized
// pager. Both hide themselves one tick after they lose the activation. Also the glow menu button and the
// message a hiding compact window sends its toolbar.
#pragma once

#include "platform/ui/Messages.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxOptionWindow.h"

namespace ui {

class TKvxCustomToolBar;
class TKvxToolBarPager;
class TKvxPage;

// Posted to the hosted toolbar when a compact window hid ("TBCompactWinHide").
extern const plat::UINT CompactWinHideMessage;

// The hosted toolbar is the compact clone (KvxToolBar); the owner is the compacted toolbar.
class TCompactWindow : public TKvxPopupForm {
    PLAT_CLASS(TCompactWindow)
public:
    explicit TCompactWindow(plat::TComponent* AOwner);
    ~TCompactWindow() override;

    // The compact button that opened the window; released when the window hides.
    TKvxGlowButton* DropDownButton() const { return FDropDownButton; }
    void SetDropDownButton(TKvxGlowButton* Value) { FDropDownButton = Value; }
    plat::TComponent* OwnerControl() const { return FOwnerControl; }

    // One pixel of frame around the hosted toolbar, in the colour of its styler's background.
    void UpdateCompactWindowSize();
    // Rounded corners.
    void UpdateCompactWindowRegion();
    // The close query allows it and the auto-hide flag is on.
    bool CanAutoHide();
    // The outermost window that holds the owner control's window.
    plat::HWND OwnerTopWindow() const;

protected:
    void CreateParams(plat::TCreateParams& Params) override;
    void Activate() override;
    void Deactivate() override;
    void DoHide() override;
    void Paint() override;
    void Dispatch(plat::TMessage& Message) override;
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    void ActivationChanged(bool Active);
    plat::TComponent* FOwnerControl = nullptr;
    TKvxGlowButton* FDropDownButton = nullptr;
};

// Shows the companion of the pager's active page while the pager is minimized.
class TMinimizedRibbonWindow : public TKvxPopupForm {
    PLAT_CLASS(TMinimizedRibbonWindow)
public:
    explicit TMinimizedRibbonWindow(plat::TComponent* AOwner);
    ~TMinimizedRibbonWindow() override;

    TKvxToolBarPager* Pager() const { return FPager; }
    void SetPager(TKvxToolBarPager* Value) { FPager = Value; }
    // The companion page it shows.
    TKvxPage* Page() const { return FPage; }
    void SetPage(TKvxPage* Value) { FPage = Value; }
    plat::TComponent* OwnerControl() const { return FOwnerControl; }

    // Wraps the window around its page: the page at (2, 0), three pixels more each way.
    void UpdateMinimizedWindowSize();
    bool CanAutoHide();
    // The page it shows gives the toolbars back to the page it stands for and goes.
    void ReturnPage();
    // A key at its page leaves the page for the tab (Escape, Up): the popup closes and the pager takes the
    // focus, once the key is done.
    void CloseToTab();
    // A compact window opened from its page took the activation from it and has now hidden: once the
    // activation has settled, unless it came back here (or to another compact window of the page), it
    // went elsewhere, and the popup closes as if it had lost it itself.
    void LentActivationGone();
    // The pager is taking the focus from the popup's page: losing the activation to it keeps the popup
    // open, until the popup is activated again.
    void PagerTakesFocus() { FFocusGoesToPager = true; }
    // The popup is the active window, or a compact window opened from its page is.
    bool HoldsActivation() const;

protected:
    void CreateParams(plat::TCreateParams& Params) override;
    void Activate() override;
    void Deactivate() override;
    void DeactivateHide() override;
    void DoHide() override;
    void Paint() override;
    void Dispatch(plat::TMessage& Message) override;
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    void ActivationChanged(bool Active);
    bool PagerFocused() const;
    bool KeyTipsActive() const;
    plat::TComponent* FOwnerControl = nullptr;
    TKvxToolBarPager* FPager = nullptr;
    TKvxPage* FPage = nullptr;
    bool FFocusGoesToPager = false;
};

// A glow button that always has a drop-down part.
class TKvxGlowMenuButton : public TKvxCustomGlowButton {
    PLAT_CLASS(TKvxGlowMenuButton)
public:
    explicit TKvxGlowMenuButton(plat::TComponent* AOwner);
    bool HasDropDown() const override { return true; }
};

} // namespace ui
