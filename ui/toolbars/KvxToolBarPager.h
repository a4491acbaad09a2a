// The ribbon-style pager: a top-aligned control with a caption bar (title, quick access toolbar, caption
// buttons, tab group labels), a row of tabs and below them the active page, which hosts toolbars. The
// pager lays its tabs out, squeezes and scrolls them when the row is narrow, paints them in its styler's
// colours with a hover and selection glow, and answers the mouse (through the hover, press and fade
// handling every tab row shares), the keyboard (key tips) and the form's MDI state. Its pages (TKvxPage) live
// in their own unit; the pager only keeps them in tab order.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/rtl/Component.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/WindowFilter.h"
#include "ui/drawing/KvxGDIP.h"
#include "ui/office/KvxTabRow.h"
#include "ui/toolbars/KvxToolBarRecords.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace plat {
class TCustomImageList;
class TImageList;
class TTimer;
} // namespace plat

namespace ui {

class TGDIPPicture;
class TKvxGlowButton;
class TKvxHintInfo;
class TShortCutHintWindow;
class TKvxPage;
class TKvxPageCaption;
class TKvxPageScrollButton;
class TKvxQuickAccessToolBar;
class TMinimizedRibbonWindow;

namespace toolbar {

enum TCaptionButton : uint8_t { cbClose, cbMinimize, cbMaximize };
inline constexpr const char* kCaptionButtonNames[] = {"cbClose", "cbMinimize", "cbMaximize"};
static_assert(std::size(kCaptionButtonNames) == cbMaximize + 1);
// A set of TCaptionButton: bit n stands for the button of ordinal n.
using TCaptionButtons = uint8_t;
inline constexpr TCaptionButtons CaptionButtonBit(TCaptionButton Button) {
    return static_cast<TCaptionButtons>(1u << Button);
}

using TTabChangingEvent =
    plat::TEvent<void(plat::TObject* Sender, int FromPage, int ToPage, bool& AllowChange)>;
using TTabClickEvent = plat::TEvent<void(plat::TObject* Sender, int Page)>;
using TTabGroupClickEvent = plat::TEvent<void(plat::TObject* Sender, int TabGroup)>;

} // namespace toolbar

class TKvxToolBarPager : public plat::TCustomControl,
                         public tabpaint::TTabRow,
                         public toolbar::IToolBarStylerClient,
                         public toolbar::IToolBarStylerUser {
    PLAT_CLASS(TKvxToolBarPager)
public:
    explicit TKvxToolBarPager(plat::TComponent* AOwner);
    ~TKvxToolBarPager() override;

    // ---- Published properties ----
    TKvxPage* ActivePage() const;
    // A page that is not in the page list is ignored.
    void SetActivePage(TKvxPage* Value);
    TAntiAlias AntiAlias() const { return FAntiAlias; }
    void SetAntiAlias(TAntiAlias Value);
    bool AutoMDIButtons() const { return FAutoMDIButtons; }
    void SetAutoMDIButtons(bool Value);
    bool CanMove() const { return FCanMove; }
    void SetCanMove(bool Value) { FCanMove = Value; }
    // Hides the control's text: the pager's caption is its caption bar record.
    TKvxPageCaption* Caption() const { return FCaption.get(); }
    void SetCaption(TKvxPageCaption* Value);
    toolbar::TCaptionButtons CaptionButtons() const { return FCaptionButtons; }
    void SetCaptionButtons(toolbar::TCaptionButtons Value);
    plat::TCustomImageList* Images() const { return FImages; }
    void SetImages(plat::TCustomImageList* Value);
    plat::TCustomImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(plat::TCustomImageList* Value);
    bool HidePagesOnDblClick() const { return FHidePagesOnDblClick; }
    void SetHidePagesOnDblClick(bool Value) { FHidePagesOnDblClick = Value; }
    bool EnableWheel() const { return FEnableWheel; }
    void SetEnableWheel(bool Value) { FEnableWheel = Value; }
    toolbar::TTabGroups* TabGroups() const { return FTabGroups.get(); }
    void SetTabGroups(toolbar::TTabGroups* Value) { FTabGroups->Assign(Value); }
    toolbar::TKTBTabSettings* TabSettings() const { return FTabSettings.get(); }
    void SetTabSettings(toolbar::TKTBTabSettings* Value) { FTabSettings->Assign(Value); }
    toolbar::TPersistence* Persistence() const { return FPersistence.get(); }
    void SetPersistence(toolbar::TPersistence* Value) { FPersistence->Assign(Value); }
    // Hides the control's setter: a TKvxPopupMenu also takes the menu styler of the styler in force.
    void SetPopupMenu(plat::TComponent* Value);
    TCustomKvxToolBarStyler* ToolBarStyler() const { return FToolBarStyler; }
    void SetToolBarStyler(TCustomKvxToolBarStyler* Value);
    bool ShowNonSelectedTabs() const { return FShowNonSelectedTabs; }
    void SetShowNonSelectedTabs(bool Value);
    bool ShowTabHint() const { return FShowTabHint; }
    void SetShowTabHint(bool Value) { FShowTabHint = Value; }
    TKvxHintInfo* OfficeHint() const { return FOfficeHint.get(); }
    void SetOfficeHint(TKvxHintInfo* Value);
    std::string Version() const;
    void SetVersion(const std::string&) {}
    int PageLeftMargin() const { return FPageLeftMargin; }
    void SetPageLeftMargin(int Value);
    int PageRightMargin() const { return FPageRightMargin; }
    void SetPageRightMargin(int Value);
    TGDIPPicture* OptionPicture() const { return FOptionPicture.get(); }
    void SetOptionPicture(TGDIPPicture* Value);
    TGDIPPicture* OptionDisabledPicture() const { return FOptionDisabledPicture.get(); }
    void SetOptionDisabledPicture(TGDIPPicture* Value);

    plat::TNotifyEvent OnCloseButtonClick;
    plat::TNotifyEvent OnMinButtonClick;
    plat::TNotifyEvent OnMaxButtonClick;
    plat::TNotifyEvent OnChange;
    toolbar::TTabChangingEvent OnChanging;
    toolbar::TTabClickEvent OnTabClick;
    toolbar::TTabClickEvent OnTabDblClick;
    toolbar::TTabGroupClickEvent OnTabGroupClick;
    plat::TNotifyEvent OnExpand;
    plat::TNotifyEvent OnCollaps;

    // ---- Stylers ----
    // The styler all painting reads: the assigned one, else an internal one. Never null.
    TCustomKvxToolBarStyler* CurrentToolBarStyler() const override { return FCurrentStyler; }
    TCustomKvxToolBarStyler* InternalStyler() const { return FInternalStyler; }
    void StylerChanged(int Code) override;
    void StylerDestroyed(TCustomKvxToolBarStyler* Styler) override;

    // ---- Pages ----
    int InsertPage(TKvxPage* Page);
    void RemovePage(TKvxPage* Page);
    void MovePage(int FromIndex, int ToIndex);
    int IndexOfPage(const TKvxPage* Page) const { return FPages.IndexOf(Page); }
    int PageCount() const { return FPages.Count(); }
    // Raises the list's error for an index outside the list.
    TKvxPage* Pages(int Index) const { return FPages[Index]; }
    int ActiveIndex() const { return FActiveIndex; }
    void SetActiveIndex(int Index);
    void SelectTab(int Index) override;
    void SelectNextTab(bool Forward);
    void SelectPreviousEnabledTab();
    void SelectNextEnabledTab();
    int GroupOfTab(int TabIndex) const;
    // Tabs are always on top.
    int TabPosition() const { return 1; }
    int HotTab() const { return FHotTabIndex; }
    // The page's glow clears it once the cursor has left the tab.
    void SetHotTab(int Value) { FHotTabIndex = Value; }
    int PressedTab() const { return FDownTabIndex; }
    int LastHotTab() const { return FLastHotTab; }
    int HintTab() const { return FHintTabIndex; }
    bool IsLoaded() const { return FLoaded; }

    // ---- Tab geometry, layout and scrolling ----
    plat::TRect CaptionRect() const;
    plat::TRect TabRowRect() const;
    plat::TRect TabStripRect() const;
    plat::TRect PageRect() const;
    plat::TRect TabRect(int Index) const;
    plat::TRect GetTabRect(int Index) const override { return TabRect(Index); }
    plat::TRect ClippedTabRect(int Index) const;
    int TabAt(plat::TPoint P) const;
    void PlacePage(TKvxPage* Page);
    void PlaceAllPages();
    // The tab margins and spacing as tab fitting left them; a page's tab width adds the pair that
    // applies to it (grouped or plain) to its caption width.
    int CurrentSpacing() const { return FCurrentSpacing; }
    int PlainLeftMargin() const { return FPlainLeftMargin; }
    int PlainRightMargin() const { return FPlainRightMargin; }
    int GroupedLeftMargin() const { return FGroupedLeftMargin; }
    int GroupedRightMargin() const { return FGroupedRightMargin; }
    int MeasureTab(int Index, int& ContentWidth);
    void RemeasureTabs();
    int TotalTabsWidth() const;
    void ResetTabPositions();
    void ChainTabPositions();
    void FitTabs();
    int FittingTabCount(int Index, bool Forward, int& LastIndex) const;
    void ResetTabScroll();
    void UpdateTabScroll();
    void ScrollTabsTo(int Index);
    int ScrollTabsBy(int Steps);
    int ScrollIndex() const { return FScrollIndex; }
    const toolbar::TKTBTabScroller& TabScroller() const { return *FTabScroller; }
    TKvxPageScrollButton* LeftScrollButton() const { return FLeftScrollButton; }
    TKvxPageScrollButton* RightScrollButton() const { return FRightScrollButton; }
    void InvalidateTab(int Index) override;
    // A pixel of Source, which paints the pager (its canvas or the off-screen picture of its paint), read
    // only inside the pager's bounds; false leaves Color alone.
    bool ReadCanvasPixel(plat::TCanvas& Source, int X, int Y, plat::TColor& Color) const;

    // ---- Caption bar, tab groups, quick access toolbar ----
    plat::TRect CaptionButtonsRect() const;
    plat::TRect GroupRect(int GroupIndex, bool& LeftEdge, bool& RightEdge) const;
    int GroupAt(plat::TPoint P) const;
    void UpdateCaptionButtons(bool RebuildGlyphs);
    void CloseButtonClick(plat::TObject* Sender);
    void MaxButtonClick(plat::TObject* Sender);
    void MinButtonClick(plat::TObject* Sender);
    TKvxGlowButton* CloseButton() const { return FCloseButton; }
    TKvxGlowButton* MinButton() const { return FMinButton; }
    TKvxGlowButton* MaxButton() const { return FMaxButton; }
    TKvxQuickAccessToolBar* QuickAccessToolBar() const { return FQuickAccessToolBar; }
    plat::TRect QATArea() const;
    int QATBelowHeight() const;
    bool ShowQATBelow() const;
    void SetShowQATBelow(bool Value);
    bool Folded() const { return FFolded; }
    void SetFolded(bool Value);
    void CaptionChanged(plat::TObject* Sender);
    void InvalidateShapeButtons();

    // ---- MDI child buttons ----
    plat::TRect MDIAreaRect() const;
    void CheckMDIState();
    void UpdateMDIButtons(bool RebuildGlyphs);
    bool MDIMaximized() const { return FMDIMaximized; }
    TKvxGlowButton* MDICloseButton() const { return FMDICloseButton; }
    TKvxGlowButton* MDIMinButton() const { return FMDIMinButton; }
    TKvxGlowButton* MDIRestoreButton() const { return FMDIRestoreButton; }
    // The pager whose parent form it watches for MDI child changes; at most one per program.
    static TKvxToolBarPager* MDIHookedPager();

    // ---- Minimizing, key tips and keyboard (KvxPagerKeys.cpp) ----
    bool Expanded() const { return FExpanded; }
    int ExpandedHeight() const { return FExpandedHeight; }
    void SetExpanded(bool Value);
    void Collapse() { SetExpanded(false); }
    void Expand() { SetExpanded(true); }
    void ShowMinimizedPopup();
    void CloseMinimizedPopup();
    void HideMinimizedPopup();
    bool MinimizedPopupShowing() const;
    TMinimizedRibbonWindow* MinimizedWindow() const { return FMinimizedWindow; }
    // Asked for while the minimized popup is active (the user moving from its page to the tabs), the focus
    // leaves the popup open.
    void SetFocus() override;
    int ClickCount() const { return FClickCount; }
    void ClickTimerTick(plat::TObject* Sender);
    // The first pager loaded at run time owns the Ctrl+F1 hook of the thread.
    void InstallKeyHook();
    static void ToggleOnCtrlF1();
    static TKvxToolBarPager* KeyHookOwner();
    void SavePersistence();
    void LoadPersistence();
    bool KeyTipMode() const { return FKeyTipMode; }
    const std::string& KeyTipInput() const { return FKeyTipInput; }
    void EnterKeyTips();
    void ExitKeyTips(bool Pages);
    void AltTimerTick(plat::TObject* Sender);
    TShortCutHintWindow* CreateKeyTipWindow(TKvxPage* Page);
    void FreeKeyTipWindow(TShortCutHintWindow* Window);

    // ---- Platform ----
    void Loaded() override;
    // Lets go of the form, the stylers and the pages while the components it owns still exist.
    void BeforeDestruction() override;
    void SetParent(plat::TWinControl* AParent) override;
    void GetChildren(const plat::TGetChildProc& Proc, plat::TComponent* Root) override;

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void AlignControls(plat::TControl* AControl, plat::TRect& Rect) override;
    void CreateWnd() override;
    void WndProc(plat::TMessage& Message) override;
    void Paint() override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseMove(plat::TShiftState Shift, int X, int Y) override;
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void KeyUp(uint16_t& Key, plat::TShiftState Shift) override;
    // ---- The tab row's side of the hover, press and fade handling ----
    int TabCount() const override { return FPages.Count(); }
    const void* TabIdentity(int Index) const override { return FPages[Index]; }
    bool IsTabEnabled(int Index) const override;
    void StartTabGlow(int Index, int Step, int State) override;
    void TabHovered(int Index) override;
    void TabClickSelected(int OldIndex, int Index) override;

private:
    void TearDown();
    bool Designing() const;
    bool Loading() const;
    plat::TCustomForm* ParentForm() const;
    void TabSettingsChanged(plat::TObject* Sender);
    void OptionPictureChanged(plat::TObject* Sender);
    void RepaintActivePage();
    // Tab appearance of the tab: its group's when it is in a group.
    toolbar::TCustomTabAppearance* TabAppearanceOf(int Index) const;
    bool PageInGroup(int Index) const { return GroupOfTab(Index) >= 0; }
    // Moves the tab left of every visible tab after From by Delta.
    void ShiftTabsAfter(int From, int Delta);
    void FitTooWide(int Available);
    void FitTooNarrow(int Available, int Shrunk);
    void UpdateTabScrollButtons();
    void HintShow(plat::TMessage& Message);
    void MouseLeave();
    // ---- Painting ----
    void DrawCaptionBar();
    void DrawTabRow();
    void DrawTabGroups();
    void DrawTab(int Index);
    void DrawPageShadow();
    void DrawCornerMarks();
    void CopyCanvasPixel(plat::TCanvas& Source, plat::TCanvas& Target, int ToX, int ToY, int FromX,
                         int FromY) const;
    // ---- Caption bar input ----
    bool CaptionMouseDown(plat::TMouseButton Button, int X, int Y);
    void DblClickAt(int X, int Y);
    void ToggleFormMaximized();
    void MakeSmallGlowButton(TKvxGlowButton*& Button, void (TKvxToolBarPager::*Click)(plat::TObject*));
    void MakeGlyphList(std::unique_ptr<plat::TImageList>& List, bool Restore, TKvxGlowButton* Close,
                       TKvxGlowButton* Max, TKvxGlowButton* Min);
    // ---- MDI child buttons ----
    void HookMDIForm();
    void UnhookMDIForm();
    plat::LRESULT MDIFormWindowProc(plat::HWND Wnd, plat::UINT Msg, plat::WPARAM WParam, plat::LPARAM LParam);
    bool MDIChildActionAllowed(plat::TBorderIcons Icon) const;
    void MDICloseClick(plat::TObject* Sender);
    void MDIMinimizeClick(plat::TObject* Sender);
    void MDIRestoreClick(plat::TObject* Sender);
    // ---- Keys (KvxPagerKeys.cpp) ----
    void HookParentForm();
    void UnhookParentForm();
    plat::LRESULT FormWindowProc(plat::HWND Wnd, plat::UINT Msg, plat::WPARAM WParam, plat::LPARAM LParam);
    void CMDialogKey(plat::TMessage& Message);
    void CMDialogChar(plat::TMessage& Message);
    void WMKeyDown(plat::TMessage& Message);
    void CMFocusChanged(plat::TMessage& Message);
    void WMGetDlgCode(plat::TMessage& Message);
    void KeyTipKey(uint16_t Key);

    // Internal state, in the order of the control's data model.
    TCustomKvxToolBarStyler* FInternalStyler = nullptr; // owned as a component
    TCustomKvxToolBarStyler* FToolBarStyler = nullptr;
    TCustomKvxToolBarStyler* FCurrentStyler = nullptr;
    TKvxToolBarOfficeStyler* FInternalOfficeStyler = nullptr; // owned as a component
    toolbar::TDbgList<TKvxPage> FPages;
    bool FLoaded = false;
    bool FShowNonSelectedTabs = false;
    std::unique_ptr<toolbar::TKTBTabSettings> FTabSettings;
    std::unique_ptr<TKvxPageCaption> FCaption;
    std::unique_ptr<toolbar::TKTBTabScroller> FTabScroller;
    int FLastHotTab = -1;
    plat::TCustomImageList* FImages = nullptr;
    plat::TCustomImageList* FDisabledImages = nullptr;
    bool FShowTabHint = false;
    std::unique_ptr<toolbar::TTabGroups> FTabGroups;
    bool FCanMove = false;
    toolbar::TCaptionButtons FCaptionButtons = 0;
    TKvxGlowButton* FCloseButton = nullptr; // owned as components
    TKvxGlowButton* FMinButton = nullptr;
    TKvxGlowButton* FMaxButton = nullptr;
    std::unique_ptr<plat::TImageList> FCaptionGlyphs;
    int FSavedRightIndent = 0;
    std::unique_ptr<TKvxHintInfo> FOfficeHint;
    TAntiAlias FAntiAlias = aaClearType;
    int FPageRightMargin = 0;
    int FPageLeftMargin = 0;
    // Owned: the pages' key-tip windows, entries cleared when freed.
    toolbar::TDbgList<TShortCutHintWindow> FKeyTipWindows;
    // The pager's link in its parent form's filter chain (key tips, wheel).
    plat::TWindowSubclass FFormFilter;
    bool FKeyTipMode = false;
    std::string FKeyTipInput;
    std::unique_ptr<TGDIPPicture> FOptionPicture;
    std::unique_ptr<TGDIPPicture> FOptionDisabledPicture;
    bool FAutoMDIButtons = false;
    bool FMDIMaximized = false;
    const int FMDIButtonSize = 16;
    const int FMDIButtonSpacing = 2;
    TKvxGlowButton* FMDIMinButton = nullptr; // owned as components
    TKvxGlowButton* FMDIRestoreButton = nullptr;
    TKvxGlowButton* FMDICloseButton = nullptr;
    plat::TCustomForm* FMDIChild = nullptr;
    std::unique_ptr<plat::TImageList> FMDIGlyphs;
    // The pager's link in its parent form's filter chain (MDI child changes).
    plat::TWindowSubclass FMDIFormFilter;
    bool FExpanded = true;
    int FExpandedHeight = 0;
    plat::TTimer* FAltTimer = nullptr; // owned as a component
    bool FAltAtKeyUp = false;
    plat::TWindowState FFormWindowState = plat::wsNormal;
    int FCurrentSpacing = 0;
    int FPlainLeftMargin = 0;
    int FPlainRightMargin = 0;
    int FGroupedLeftMargin = 0;
    int FGroupedRightMargin = 0;
    TKvxPageScrollButton* FLeftScrollButton = nullptr; // owned as components
    TKvxPageScrollButton* FRightScrollButton = nullptr;
    int FScrollIndex = 0;
    bool FAltWatch = false;
    int FAltHoldTime = 0;
    TKvxQuickAccessToolBar* FQuickAccessToolBar = nullptr;
    bool FEnableWheel = true;
    std::unique_ptr<toolbar::TPersistence> FPersistence;
    bool FFolded = false;
    int FFoldedHeight = 0;
    bool FSavedQATVisible = false;
    bool FSavedShapeButtonVisible = false;
    plat::TTimer* FClickTimer = nullptr; // owned as a component
    int FClickCount = 0;
    TMinimizedRibbonWindow* FMinimizedWindow = nullptr;
    bool FHidePagesOnDblClick = true;
    bool FDestroying = false;
};

} // namespace ui
