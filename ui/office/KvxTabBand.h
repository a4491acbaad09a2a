// The control under the office tab set and the office pager: a band of office-style tabs along one edge,
// laid out from a tab metrics record, scrolled when the tabs do not fit, with glow buttons for scrolling,
// a tab list and closing, hover and press state, and the mouse and keys that drive them. What a tab is
// (a collection item, a page), how it is measured, selected, painted and closed stays with each control.
#pragma once

#include <string>

#include "platform/gfx/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/GDIPicture.h"
#include "ui/drawing/KvxGDIP.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxHintInfo.h"
#include "ui/office/KvxTabStrip.h"

namespace plat {
class TCustomImageList;
class TPopupMenu;
} // namespace plat

namespace ui::tabpaint {

class TKvxTabBand : public plat::TCustomControl {
    PLAT_CLASS(TKvxTabBand)
public:
    ~TKvxTabBand() override;

    // ---- Properties ----
    TAntiAlias AntiAlias() const { return FAntiAlias; }
    void SetAntiAlias(TAntiAlias Value);
    bool CloseOnTab() const { return FCloseOnTab; }
    void SetCloseOnTab(bool Value);
    TCloseOnTabPos CloseOnTabPosition() const { return FCloseOnTabPosition; }
    void SetCloseOnTabPosition(TCloseOnTabPos Value);
    plat::TCustomImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(plat::TCustomImageList* Value);
    plat::TCustomImageList* Images() const { return FImages; }
    void SetImages(plat::TCustomImageList* Value);
    TKvxHintInfo* OfficeHint() const { return FOfficeHint.get(); }
    void SetOfficeHint(TKvxHintInfo* Value) { FOfficeHint->Assign(Value); }
    bool RotateTabLeftRight() const { return FRotateTabLeftRight; }
    void SetRotateTabLeftRight(bool Value);
    bool ShowNonSelectedTabs() const { return FShowNonSelectedTabs; }
    void SetShowNonSelectedTabs(bool Value);
    plat::TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(plat::TTabPosition Value);

    // ---- State ----
    int HotTabIndex() const { return FHotTabIndex; }
    void SetHotTabIndex(int Value) { FHotTabIndex = Value; }
    int DownTabIndex() const { return FDownTabIndex; }
    int HintTabIndex() const { return FHintTabIndex; }
    bool IsTabVisible(int Index) const;
    int VisibleTabCount() const;
    bool ActiveTabShowsClose() const;

    // ---- Geometry ----
    plat::TRect GetTabsBandRect() const;
    // The frame around the glow buttons at the far end of the band.
    virtual plat::TRect GetButtonsRect() const = 0;
    plat::TRect GetTabsRect() const;
    plat::TRect GetScrollButtonsRect() const;
    plat::TRect GetScrollPrevButtonRect() const;
    plat::TRect GetScrollNextButtonRect() const;
    plat::TRect GetCloseButtonRect() const;
    plat::TRect GetListButtonRect() const;
    int GetLeftRoundingSpace() const;
    int GetRightRoundingSpace() const;
    bool HasPlainTabShape() const;
    plat::TRect GetTabRect(int Index) const;
    int TabAtPos(int X, int Y) const;
    virtual void InvalidateTab(int Index) = 0;
    void UpdateTabScroller();
    void UpdateTabButtons();
    void ScrollTabsBack();
    void ScrollTabsForward();

    // The glow buttons, null while absent.
    TKvxGlowButton* CloseButton() const { return FCloseButton; }
    TKvxGlowButton* ScrollPrevButton() const { return FScrollPrevButton; }
    TKvxGlowButton* ScrollNextButton() const { return FScrollNextButton; }
    virtual void CloseButtonClick(plat::TObject* Sender = nullptr) = 0;

    // ---- Events ----
    plat::TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TTabClickEvent OnTabClick;
    TTabClickEvent OnTabRightClick;
    TTabClickEvent OnTabDblClick;
    TTabMovedEvent OnTabMoved;

protected:
    explicit TKvxTabBand(plat::TComponent* AOwner);

    // The records the band lays out from; both stay owned by the control, which detaches them before
    // they go.
    void AttachSettings(TTabStripSettings* Strip, TTabButtonSettings* Buttons);
    void DetachSettings();
    void SetListMenu(plat::TPopupMenu* Value);
    bool Designing() const;
    bool Horizontal() const;
    bool RotatedSide() const;
    bool UnrotatedSide() const;
    bool ButtonsShown() const;
    // The tab's index after its list entry or its key was picked: scrolls it into view and selects it.
    void ShowAndSelectTab(int Index);
    bool CalcTabRect(int FromIndex, int ToIndex, plat::TRect& R, bool UseScroll) const;
    // Whether the mouse, now outside the control, still lies on the tabs (on a glow button over them).
    bool MouseStillOnTabs() const;
    void FadeOutHotTab();
    // Fills the list menu with the visible tabs and pops it up under the list button, or hands the spot to
    // OnClick where one is set.
    void PopupTabList(plat::TPopupMenu* Menu, const TTabListClickEvent& OnClick);
    void DrawButtonsFrame(plat::TColor Border);

    // A tab's fade: a 50 ms timer while it runs (owned by the tab, which frees it), its step and which
    // glow runs (0 hover, 1 selection, 2 none).
    template <class Tab> void StartGlow(Tab* T, int Step, int State) {
        if (!T->GlowTimer && GlowEnabled()) {
            T->GlowTimer = new plat::TTimer(nullptr);
            T->GlowTimer->SetInterval(kGlowInterval);
            T->GlowTimer->SetOnTimer([T](plat::TObject* s) { T->GlowFadeStep(s); });
            T->GlowTimer->SetEnabled(true);
        }
        T->GlowStep = Step;
        T->GlowState = State;
    }
    static constexpr int kGlowInterval = 50;
    static constexpr int kGlowStep = 20;

    // ---- What each control tells the band ----
    virtual int TabCount() const = 0;
    virtual bool TabShown(int Index) const = 0;
    virtual bool TabEnabledAt(int Index) const = 0;
    virtual bool TabShowsCloseAt(int Index) const = 0;
    virtual const std::string& TabCaption(int Index) const = 0;
    // The image a list entry shows; none by default.
    virtual int TabListImageIndex(int) const { return -1; }
    // The tab's length along the band.
    virtual int TabExtent(int Index) const = 0;
    virtual void SelectTab(int Index) = 0;
    virtual void StartTabGlow(int Index, int Step, int State) = 0;
    virtual bool GlowEnabled() const = 0;
    virtual TGlowButtonAppearance* ButtonAppearance() const = 0;
    virtual const std::string& ListButtonHint() const = 0;
    virtual void ListButtonClick() = 0;
    virtual TGDIPPicture* ScrollButtonPicture(bool Next) const;
    // The area the band lies in, and the margin kept free at its start and end.
    virtual plat::TRect BandArea() const { return ClientRect(); }
    virtual int BandMargin() const { return 0; }
    // The room a last tab leaves before the end of the tabs area.
    virtual int TabEndSlack() const { return 1; }
    // After the band moved or resized; after anything that changes what the control shows besides the band.
    virtual void BandMoved() {}
    virtual void RepaintContent() {}
    virtual void TabsScrolled();
    // After a click selected a tab, with the tab selected before.
    virtual void TabClickSelected(int OldIndex, int Index) = 0;
    virtual void TabPressed(plat::TMouseButton Button, int Index) = 0;
    // A tab the mouse came onto.
    virtual void TabHovered(int Index) = 0;
    // The mouse left the band.
    virtual void BandLeft() {}

    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseMove(plat::TShiftState Shift, int X, int Y) override;
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void WndProc(plat::TMessage& Message) override;

    TAntiAlias FAntiAlias = aaClearType;
    bool FCloseOnTab = false;
    TCloseOnTabPos FCloseOnTabPosition = cpRight;
    plat::TCustomImageList* FDisabledImages = nullptr;
    plat::TCustomImageList* FImages = nullptr;
    std::unique_ptr<TKvxHintInfo> FOfficeHint;
    plat::TPopupMenu* FListMenu = nullptr;
    bool FRotateTabLeftRight = true;
    bool FShowNonSelectedTabs = false;
    plat::TTabPosition FTabPosition = plat::tpTop;
    TTabScroller FScroller;
    int FActiveIndex = -1;
    int FHotTabIndex = -1;
    int FDownTabIndex = -1;
    int FHintTabIndex = -1;
    int FTabOffset = 4;
    bool FScrollMode = false;
    bool FLoaded = false;
    TKvxGlowButton* FCloseButton = nullptr;
    TKvxGlowButton* FListButton = nullptr;
    TKvxGlowButton* FScrollPrevButton = nullptr;
    TKvxGlowButton* FScrollNextButton = nullptr;

private:
    void TabSettingsChanged();
    // Frees the reference when the component goes.
    void Follow(plat::TComponent* Value);
    void RepaintAll();
    void Relayout();
    int CalcScrollMax(bool& Fits);
    TKvxGlowButton* MakeButton(TKvxGlowButton*& Button, plat::TNotifyEvent Click);
    void ListItemClick(plat::TObject* Sender);

    TTabStripSettings* FStrip = nullptr;
    TTabButtonSettings* FButtons = nullptr;
};

} // namespace ui::tabpaint
