// The quick access toolbar of the ribbon pager: a small strip of buttons either in the pager's caption bar
// (a rounded band ending in a curve) or, in full-size mode, as a full-width row below the pages. Items
// that do not fit wait in an overflow list behind a chevron button; an optional customize button drops a
// menu. TKvxVistaButton is the strip's small glow-style button for both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace plat {
class TCustomImageList;
class TPopupMenu;
} // namespace plat

namespace ui {

class TKvxToolBarPager;
class TOptionSelectorWindow;
class TControlSelectorPanel;

// The customize and overflow button of the quick access toolbar.
class TKvxVistaButton : public plat::TGraphicControl {
    PLAT_CLASS(TKvxVistaButton)
public:
    // The pictures the button draws.
    enum : uint8_t { kGlyphLeftArrow = 0, kGlyphRightArrow = 2, kGlyphCustomize = 3 };
    // Variants of the right-arrow glyph.
    enum : uint8_t { kVariantArrow = 0, kVariantChevrons = 1 };

    explicit TKvxVistaButton(plat::TComponent* AOwner);
    ~TKvxVistaButton() override;

    TGlowButtonAppearance* Appearance() const { return FAppearance.get(); }
    // 0 all corners rounded, 1 left corners, 2 none, 3 right corners.
    uint8_t CornerShape() const { return FCornerShape; }
    void SetCornerShape(uint8_t Value);
    bool Hot() const { return FHot; }
    bool Down() const { return FDown; }
    uint8_t VistaGlyph() const { return FGlyph; }
    void SetVistaGlyph(uint8_t Value);
    uint8_t VistaGlyphVariant() const { return FGlyphVariant; }
    void SetVistaGlyphVariant(uint8_t Value);
    // Drawn pressed while the menu or window it opened shows.
    bool VistaHeldDown() const { return FHeldDown; }
    void SetVistaHeldDown(bool Value);

    plat::TNotifyEvent OnMouseEnter;
    plat::TNotifyEvent OnMouseLeave;

protected:
    void Dispatch(plat::TMessage& Message) override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void Paint() override;

private:
    void DrawGlyph(plat::TCanvas& C, plat::TColor Border);

    bool FHot = false;
    std::unique_ptr<TGlowButtonAppearance> FAppearance;
    uint8_t FCornerShape = 0;
    bool FDown = false;
    uint8_t FGlyph = 0;
    uint8_t FGlyphVariant = 0;
    bool FHeldDown = false;
};

class TKvxCustomQuickAccessToolBar : public plat::TCustomControl {
    PLAT_CLASS(TKvxCustomQuickAccessToolBar)
public:
    explicit TKvxCustomQuickAccessToolBar(plat::TComponent* AOwner);
    ~TKvxCustomQuickAccessToolBar() override;
    void BeforeDestruction() override;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Only none or a TKvxToolBarPager; anything else raises "Invalid Parent".
    void SetParent(plat::TWinControl* AParent) override;

    // ---- Properties ----
    const std::string& CustomizeHint() const { return FCustomizeHint; }
    void SetCustomizeHint(const std::string& Value);
    plat::TCustomImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(plat::TCustomImageList* Value);
    plat::TCustomImageList* Images() const { return FImages; }
    void SetImages(plat::TCustomImageList* Value);
    bool ShowCustomizeOption() const { return FShowCustomizeOption; }
    void SetShowCustomizeOption(bool Value);
    plat::TPopupMenu* DropDownPopupMenu() const { return FDropDownPopupMenu; }
    void SetDropDownPopupMenu(plat::TPopupMenu* Value);
    plat::TNotifyEvent OnCustomizeClick;

    // ---- Operations of the pager and the toolbar buttons ----
    // Sizes and places the strip in the pager's quick-access area.
    void UpdateQATBounds();
    void ArrangeQATItems(bool UpdateSize);
    // Moves items between the strip and the overflow list.
    void UpdateQATOverflow();
    void RebuildQATItems();
    // The width that shows every item.
    int QATNeededWidth() const;
    bool QATFullSize() const { return FFullSize; }
    void SetQATFullSize(bool Value);
    void QATStylerChanged(int Kind);
    // Gives the items the styler's glow-button appearance and style.
    void ApplyQATStyle();
    void ShowQATOverflowWindow(int X = 0, int Y = 0, bool UseGivenPlace = false);
    void HideQATOverflowWindow();
    // Key tips of the glow-button items, for the pager's key-tip mode.
    void ShowQATKeyTips();
    void HideQATKeyTips();
    // A full match presses the item and answers true; a key tip that does not start with Text hides,
    // one that does counts in Counter.
    bool MatchQATKeyTip(const std::string& Text, int& Counter);
    // The pager's styler in force while the strip sits on a pager, else none.
    TCustomKvxToolBarStyler* QATStyler() const;
    TKvxToolBarPager* Pager() const;

    // ---- Geometry ----
    int QATLeftMargin() const;
    int QATRightMargin() const;
    plat::TRect QATBackgroundRect() const;
    plat::TRect QATContentRect() const;
    plat::TRect QATButtonRect() const;
    // The height of the strip's buttons, as a toolbar button on it measures itself.
    int QATButtonHeight() const;
    static constexpr int QATMinWidth = 60;
    static constexpr int kButtonWidth = 14;
    static constexpr int kButtonGap = 2;

    // ---- State for the pager and tests ----
    const std::vector<plat::TControl*>& QATItems() const { return FItems; }
    const std::vector<plat::TControl*>& QATOverflow() const { return FOverflow; }
    TKvxVistaButton* CustomizeButton() const { return FCustomizeButton; }
    TKvxVistaButton* OverflowButton() const { return FOverflowButton; }
    TOptionSelectorWindow* OverflowWindow() const { return FOverflowWindow; }
    TControlSelectorPanel* OverflowPanel() const { return FOverflowPanel; }

protected:
    void Loaded() override;
    void AlignControls(plat::TControl* AControl, plat::TRect& Rect) override;
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void Dispatch(plat::TMessage& Message) override;
    void Paint() override;

private:
    void Relayout();
    // A control that joins the strip in code stands after the items before it; a glow button takes the
    // strip's button size.
    void ItemJoined(plat::TControl* Control);
    void FitQATGlowButton(plat::TControl* Control) const;
    void SetQATOverflowButtonVisible(bool Value);
    void QATOverflowButtonMouseDown(plat::TObject* Sender, plat::TMouseButton Button, plat::TShiftState Shift,
                                    int X, int Y);
    void QATOverflowWindowHidden(plat::TObject* Sender);
    void BuildQATOverflowWindow();
    void CustomizeButtonClick(plat::TObject* Sender);
    bool IsOwnPart(const plat::TControl* Control) const;
    bool InOverflow(const plat::TControl* Control) const;
    bool Loading() const;
    bool Designing() const;
    void PaintFullSize(plat::TCanvas& C);
    void PaintCaptionBar(plat::TCanvas& C);

    bool FFullSize = false;
    bool FShowCustomizeOption = false;
    std::vector<plat::TControl*> FItems;
    std::vector<plat::TControl*> FOverflow;
    bool FArrangeLock = false;
    bool FSizeLock = false;
    TKvxVistaButton* FCustomizeButton = nullptr;      // owned as a component
    TKvxVistaButton* FOverflowButton = nullptr;       // owned as a component
    TOptionSelectorWindow* FOverflowWindow = nullptr; // owned as a component
    TControlSelectorPanel* FOverflowPanel = nullptr;  // owned by the window
    plat::TCustomImageList* FDisabledImages = nullptr;
    plat::TCustomImageList* FImages = nullptr;
    plat::TPopupMenu* FDropDownPopupMenu = nullptr;
    std::string FCustomizeHint;
};

class TKvxQuickAccessToolBar : public TKvxCustomQuickAccessToolBar {
    PLAT_CLASS(TKvxQuickAccessToolBar)
public:
    using TKvxCustomQuickAccessToolBar::TKvxCustomQuickAccessToolBar;
};

} // namespace ui
