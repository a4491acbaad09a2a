// The office tab set: an owner-drawn strip of office-style tabs along one edge of a control, without
// pages, that keeps one tab selected, scrolls tabs that do not fit, fades tabs in and out under the mouse
// and carries glow buttons for scrolling, a tab list and closing. Its colours come from a tab set styler.
// The MDI tab set turns the strip into the window tabs of an MDI frame: one tab per child window.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/PageControl.h"
#include "ui/drawing/GDIPicture.h"
#include "ui/drawing/KvxGDIP.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxHintInfo.h"
#include "ui/office/KvxTabAppearance.h"
#include "ui/office/KvxTabBand.h"
#include "ui/office/KvxTabFamily.h"
#include "ui/office/KvxTabPaint.h"
#include "ui/office/KvxTabStrip.h"

namespace plat {
class TCustomImageList;
class TMenuItem;
class TPopupMenu;
class TTimer;
} // namespace plat

namespace ui::tabset {

using namespace tabpaint::family;

class TKvxCustomOfficeTabSet;

// ---- Settings ------------------------------------------------------------------------------------------

struct TTabSetFamily {
    static constexpr bool RefuseLargeRounding = true;
    static constexpr plat::TColor HighLightColorSelected = 0xFFFABF;
    // The streamed default differs from the value a new object holds: 4 is written, and 60
    // is left out and reads back as 4. Layouts that mean 4 say so.
    static constexpr int StartMarginDefault = 60;
    static constexpr bool GradientEvent = true;
    static constexpr tabpaint::TTabAppearanceStreaming Colors = {.HighLightColor = false,
                                                                 .HighLightColorSelected = 0xFFFABF};
    static constexpr tabpaint::TTabStateRules StateRules = {.SelectedHighLight = true,
                                                            .HotOverDisabled = false,
                                                            .GlowFromShownBorder = false,
                                                            .BandFarMirror = true,
                                                            .HotGradientOverNormal = false};
};

using TTabSetTabSettings = tabpaint::TFamilyTabSettings<TTabSetFamily>;
using TTabSetTabScroller = tabpaint::TTabScroller;
// The strip's background.
using TGradientBackground = tabpaint::TFamilyBandGradient<TTabSetFamily>;
// The colours of a tab in each state. Unlike the pagers', it publishes no HighLightColor.
using TCustomTabAppearance = tabpaint::TFamilyTabColors<TTabSetFamily>;
using TTabAppearance = tabpaint::TFamilyTabAppearance<TTabSetFamily>;

// ---- Styler ----------------------------------------------------------------------------------------------

// What changed, as the styler tells its tab sets.
enum TStylerChange : int {
    scAppearance = tabpaint::kStylerTabAppearance,
    scPreset = 2,
    scGlowButtons = tabpaint::kStylerGlowButtons
};

class TCustomKvxOfficeTabSetStyler : public tabpaint::TFamilyStyler<TTabSetFamily> {
    PLAT_CLASS(TCustomKvxOfficeTabSetStyler)
public:
    explicit TCustomKvxOfficeTabSetStyler(plat::TComponent* AOwner);
    ~TCustomKvxOfficeTabSetStyler() override;

    plat::TColor ButtonBorderColor() const { return FButtonBorderColor; }
    void SetButtonBorderColor(plat::TColor Value);

    // Copies the tab appearance and button border colour; the glow button colours stay.
    void Assign(plat::TPersistent* Source) override;

private:
    plat::TColor FButtonBorderColor = plat::clNone;
};

// ---- Tabs ------------------------------------------------------------------------------------------------

class TOfficeTabCollection;

class TOfficeTabCollectionItem : public plat::TCollectionItem, public tabpaint::TTabLook {
    PLAT_CLASS(TOfficeTabCollectionItem)
public:
    explicit TOfficeTabCollectionItem(plat::TCollection* Collection);
    ~TOfficeTabCollectionItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void SetImageIndex(int Value);
    int Tag = 0;
    int TagProp() const { return Tag; }
    void SetTagProp(int Value) { Tag = Value; }
    void SetShowClose(bool Value);
    TTabAppearance* TabAppearance() const { return FTabAppearance.get(); }
    void SetTabAppearance(TTabAppearance* Value) { FTabAppearance->Assign(Value); }
    void SetUseTabAppearance(bool Value);

    void Assign(plat::TPersistent* Source) override;
    std::string DisplayName() const override;

    // The tab set this tab belongs to, null outside one.
    TKvxCustomOfficeTabSet* TabSet() const;

    // The MDI child the tab stands for and the child's handlers it replaced.
    plat::TCustomForm* ChildForm = nullptr;
    plat::TNotifyEvent SavedOnActivate;
    plat::TNotifyEvent SavedOnDestroy;

    // The tab's hover and selection fade, with its timer while it runs.
    tabpaint::TTabFade Glow;
    void GlowFadeStep(plat::TObject* Sender);

private:
    void ItemChanged(plat::TObject* Sender = nullptr);
    void Relayout();

    std::string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    std::unique_ptr<TTabAppearance> FTabAppearance;
};

class TOfficeTabCollection : public plat::TCollection {
    PLAT_CLASS(TOfficeTabCollection)
public:
    explicit TOfficeTabCollection(TKvxCustomOfficeTabSet* Owner);
    TOfficeTabCollectionItem* Add() {
        return static_cast<TOfficeTabCollectionItem*>(plat::TCollection::Add());
    }
    TOfficeTabCollectionItem* Items(int Index) const {
        return static_cast<TOfficeTabCollectionItem*>(plat::TCollection::Items(Index));
    }
    // Keeps the selection on the same tab (or its neighbour when it is the one deleted).
    void Delete(int Index);
    // The active index is not adjusted.
    void Move(int FromIndex, int ToIndex);
    TKvxCustomOfficeTabSet* TabSet() const { return FOwner; }

protected:
    plat::TPersistent* GetOwner() const override;

private:
    TKvxCustomOfficeTabSet* FOwner;
};

// ---- Buttons ---------------------------------------------------------------------------------------------

class TTabSetButtonSettings : public tabpaint::TTabButtonSettings {
    PLAT_CLASS(TTabSetButtonSettings)
public:
    TTabSetButtonSettings();

    bool TabListButton() const { return ListButton(); }
    void SetTabListButton(bool Value) { SetListButton(Value); }
    TGDIPPicture* TabListButtonPicture() const { return ListPicture(); }
    void SetTabListButtonPicture(TGDIPPicture* Value) { ListPicture()->Assign(Value); }
    std::string TabListButtonHint = "TabList";

    // Copies the switches and pictures; the hint texts stay.
    void Assign(plat::TPersistent* Source) override;
    bool IsTabListButtonPictureStored() const { return IsListButtonPictureStored(); }
};

// Never shown: handed to the hint machinery so the office hint shows the hint of the tab under the mouse.
class TDummyHintControl : public plat::TControl {
    PLAT_CLASS(TDummyHintControl)
public:
    explicit TDummyHintControl(plat::TComponent* AOwner);
    ~TDummyHintControl() override;
    TKvxHintInfo* OfficeHint() const { return FOfficeHint.get(); }
    void SetOfficeHint(TKvxHintInfo* Value) { FOfficeHint->Assign(Value); }

private:
    std::unique_ptr<TKvxHintInfo> FOfficeHint;
};

// ---- The control -----------------------------------------------------------------------------------------

using tabpaint::TTabChangingEvent;
using tabpaint::TTabClickEvent;
using tabpaint::TTabMovedEvent;
using TOnTabClose = tabpaint::TTabCloseEvent;
using TOnTabListClick = tabpaint::TTabListClickEvent;
using TDrawTabEvent =
    plat::TEvent<void(plat::TObject* Sender, plat::TCanvas* Canvas, int TabIndex, plat::TRect TabRect)>;

class TKvxCustomOfficeTabSet : public tabpaint::TFamilyBand<TCustomKvxOfficeTabSetStyler> {
    PLAT_CLASS(TKvxCustomOfficeTabSet)
public:
    explicit TKvxCustomOfficeTabSet(plat::TComponent* AOwner);
    ~TKvxCustomOfficeTabSet() override;

    // ---- Properties ----
    TCustomKvxOfficeTabSetStyler* KvxOfficeTabSetStyler() const { return AssignedStyler(); }
    void SetKvxOfficeTabSetStyler(TCustomKvxOfficeTabSetStyler* Value) { UseStyler(Value); }
    TTabSetButtonSettings* ButtonSettings() const { return FButtonSettings.get(); }
    void SetButtonSettings(TTabSetButtonSettings* Value);
    bool Glow() const { return FGlow; }
    void SetGlow(bool Value) { FGlow = Value; }
    plat::TPopupMenu* TabListMenu() const { return FListMenu; }
    void SetTabListMenu(plat::TPopupMenu* Value) { SetListMenu(Value); }
    bool ShowTabHint() const { return FShowTabHint; }
    void SetShowTabHint(bool Value) { FShowTabHint = Value; }
    bool TabRearrange() const { return FTabRearrange; }
    void SetTabRearrange(bool Value) { FTabRearrange = Value; }
    TTabSetTabSettings* TabSettings() const { return FTabSettings.get(); }
    void SetTabSettings(TTabSetTabSettings* Value) { FTabSettings->Assign(Value); }
    uint32_t GetVersionNr() const override;

    TOfficeTabCollection* Tabs() const { return FTabs.get(); }
    const TTabSetTabScroller& Scroller() const { return FScroller; }
    TDummyHintControl* DummyHintControl() const { return FDummyHintControl; }
    bool MDIMode() const { return FMDIMode; }

    // ---- Selection ----
    int ActiveTabIndex() const { return FActiveIndex; }
    // Scrolls the tab into view, selects it and repaints the band.
    void SetActiveTabIndex(int Index) { ShowAndSelectTab(Index); }
    void SelectAdjacentTab();

    void StylerChanged(int Code) override;

    // ---- Geometry ----
    plat::TRect GetButtonsRect() const override;
    plat::TRect GetTabListButtonRect() const { return GetListButtonRect(); }
    // The tab's length along the strip.
    int TabLength(int Index) const;
    void InvalidateTab(int Index) override;

    TKvxGlowButton* TabListButton() const { return FListButton; }

    // The close button's click.
    void CloseButtonClick(plat::TObject* Sender = nullptr) override;
    void TabListButtonClick(plat::TObject* Sender = nullptr);

    // ---- Events ----
    TOnTabClose OnTabClose;
    TOnTabListClick OnTabListClick;
    TDrawTabEvent OnDrawTab;

    void Loaded() override;
    void BeforeDestruction() override;

protected:
    virtual void SelectTabIndex(int Index);
    virtual void ApplyCloseAction(TOfficeTabCollectionItem* Tab, plat::TCloseAction& Action);
    virtual bool AskTabClose(int TabIndex, plat::TCloseAction& Action);
    virtual void DoChanging(int FromTab, int ToTab, bool& AllowChange);
    virtual void DoChange();

    void CreateWnd() override;
    void Paint() override;
    void DragOver(plat::TObject* Source, int X, int Y, plat::TDragState State, bool& Accept) override;
    void DragDrop(plat::TObject* Source, int X, int Y) override;
    void WndProc(plat::TMessage& Message) override;

    int TabCount() const override;
    const void* TabIdentity(int Index) const override;
    TTabFacts TabFacts(int Index) const override;
    int TabExtent(int Index) const override { return TabLength(Index); }
    void SelectTab(int Index) override { SelectTabIndex(Index); }
    void StartTabGlow(int Index, int Step, int State) override;
    bool GlowEnabled() const override { return FGlow; }
    const std::string& ListButtonHint() const override { return FButtonSettings->TabListButtonHint; }
    void ListButtonClick() override { TabListButtonClick(); }
    void TabsScrolled() override;
    void TabClickSelected(int OldIndex, int Index) override;
    void TabPressed(plat::TMouseButton Button, int Index) override;
    void TabHovered(int Index) override { InvalidateTab(Index); }
    void BandLeft() override;
    bool DesignHitNeedsButton() const override { return true; }

    void SetMDIMode(bool Value) { FMDIMode = Value; }
    void SetActiveTabIndexField(int Value) { FActiveIndex = Value; }

private:
    friend class TOfficeTabCollectionItem;
    friend class TOfficeTabCollection;

    void FinishLoading();
    void InvalidateTabsArea();
    void DrawTabs();
    void DrawTab(int Index);
    TCustomTabAppearance* AppearanceFor(int Index) const;

    std::unique_ptr<TTabSetButtonSettings> FButtonSettings;
    bool FGlow = true;
    bool FShowTabHint = false;
    bool FTabRearrange = false;
    std::unique_ptr<TTabSetTabSettings> FTabSettings;
    std::unique_ptr<TOfficeTabCollection> FTabs;
    bool FMDIMode = false;
    bool FAddDesignTabs = false;
    bool FLetGo = false;
    TDummyHintControl* FDummyHintControl = nullptr;
};

// ---- MDI -------------------------------------------------------------------------------------------------

// The window tabs of an MDI frame: one per child added with AddChildTab.
class TKvxOfficeMDITabSet : public TKvxCustomOfficeTabSet {
    PLAT_CLASS(TKvxOfficeMDITabSet)
public:
    // The owner must be an MDI frame form without another MDI tab set; otherwise raises Exception.
    explicit TKvxOfficeMDITabSet(plat::TComponent* AOwner);
    ~TKvxOfficeMDITabSet() override;
    // Gives the children back the handlers they had before AddChildTab.
    void BeforeDestruction() override;

    // Null for a null form or one that already has a tab.
    TOfficeTabCollectionItem* AddChildTab(plat::TCustomForm* Form);
    int GetTabCount() const;
    TOfficeTabCollectionItem* GetTab(int Index) const;
    void ActivateTabForm();

    void ChildActivate(plat::TObject* Sender);
    void ChildDestroy(plat::TObject* Sender);

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void SelectTabIndex(int Index) override;
    bool AskTabClose(int TabIndex, plat::TCloseAction& Action) override;
    void ApplyCloseAction(TOfficeTabCollectionItem* Tab, plat::TCloseAction& Action) override;

private:
    static plat::TComponent* CheckedOwner(plat::TComponent* AOwner);
    bool FDestroying = false;
};

} // namespace ui::tabset

KVX_TAB_FAMILY_DECLARE(ui::tabset::TTabSetFamily)
