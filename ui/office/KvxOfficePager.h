// The office pager: a page control whose pages stack in one area while a band of office-style tabs runs
// along one edge, with hover and selection glow, scrolling of tabs that do not fit, glow buttons for
// scrolling, a page list and closing, and key tips that pick a page by typing. Its colours come from a
// pager styler; the pager has its own twins of the tab set's settings and appearance classes.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Control.h"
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
class TPopupMenu;
class TTimer;
} // namespace plat

namespace ui::pager {

using namespace tabpaint::family;

// Page and pager hold pointers to each other, so both names are needed before either class.
class TKvxOfficePager;
class TKvxOfficePage;

// ---- Settings ------------------------------------------------------------------------------------------

struct TPagerFamily {
    // Compile-time choices handed to the shared tab templates as a type. The aliases below use
    // them to get settings and appearance classes that belong to the pager alone, without
    // repeating the shared code.
    static constexpr bool RefuseLargeRounding = false;
    static constexpr plat::TColor HighLightColorSelected = plat::clNone;
    // The streamed default is the value a new object holds, so no stored margin is lost on reading.
    static constexpr int StartMarginDefault = 4;
    static constexpr bool GradientEvent = false;
    static constexpr tabpaint::TTabAppearanceStreaming Colors = {};
    static constexpr tabpaint::TTabStateRules StateRules = {};
};

using TPagerTabSettings = tabpaint::TFamilyTabSettings<TPagerFamily>;
using TPagerTabScroller = tabpaint::TTabScroller;
// The band's background.
using TGradientBackground = tabpaint::TFamilyBandGradient<TPagerFamily>;
// The colours of a tab in each state.
using TCustomTabAppearance = tabpaint::TFamilyTabColors<TPagerFamily>;
using TTabAppearance = tabpaint::TFamilyTabAppearance<TPagerFamily>;

// The colours of a page.
class TVistaBackground : public tabpaint::TTabRecord {
    PLAT_CLASS(TVistaBackground)
public:
    // Each of these lines supplies a field, a getter and a setter: Color stands for FColor,
    // Color() and SetColor(). The last argument is the starting value and has to match the default
    // in the property table of the .cpp file.
    KVX_RECORD_NOTIFYING(plat::TColor, BorderColor, 0x808080)
    KVX_RECORD_NOTIFYING(plat::TColor, Color, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorTo, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirror, 0xC0C0C0)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirrorTo, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(TGDIPGradient, Gradient, ggVertical)
    KVX_RECORD_NOTIFYING(TGDIPGradient, GradientMirror, ggVertical)
    KVX_RECORD_NOTIFYING(int, Steps, 64)

public:
    // Copies the colours silently, then the two gradients through their setters.
    void Assign(plat::TPersistent* Source) override;
};

// ---- Styler ----------------------------------------------------------------------------------------------

// What changed, as the styler tells its pagers.
enum TStylerChange : int {
    // The two codes taken from tabpaint are shared with the common styler code, so the pager's own
    // values must differ from them. StylerChanged refreshes the tab buttons for scPageAppearance
    // and scGlowButtons and simply repaints for the others.
    scTabAppearance = tabpaint::kStylerTabAppearance,
    scPageAppearance = 2,
    scPageCorners = 3,
    scGlowButtons = tabpaint::kStylerGlowButtons
};

class TCustomKvxOfficePagerStyler : public tabpaint::TFamilyStyler<TPagerFamily> {
    // Pagers using this styler hear of a change through NotifyStylerClients, which passes them one
    // of the codes above.
    PLAT_CLASS(TCustomKvxOfficePagerStyler)
public:
    explicit TCustomKvxOfficePagerStyler(plat::TComponent* AOwner);
    ~TCustomKvxOfficePagerStyler() override;

    TVistaBackground* PageAppearance() const { return FPageAppearance.get(); }
    // Copies the values into the object the styler already holds. The pointer from PageAppearance
    // stays the same, and the caller keeps its own object.
    void SetPageAppearance(TVistaBackground* Value) { FPageAppearance->Assign(Value); }
    bool RoundedPageCorners() const { return FRoundedPageCorners; }
    // Notifies even when unchanged.
    void SetRoundedPageCorners(bool Value);
    int PageEdgeBlendPercent() const { return FPageEdgeBlendPercent; }
    // Just stores the value; unlike SetRoundedPageCorners it sends no notification to the pagers.
    void SetPageEdgeBlendPercent(int Value) { FPageEdgeBlendPercent = Value; }

    // Copies the tab and page colours and the corner choice; the glow button colours stay.
    void Assign(plat::TPersistent* Source) override;

private:
    // Owned here, with a change handler that points back at the styler for as long as the styler
    // lives.
    std::unique_ptr<TVistaBackground> FPageAppearance;
    bool FRoundedPageCorners = true;
    int FPageEdgeBlendPercent = 50;
};

// ---- Buttons ---------------------------------------------------------------------------------------------

class TPageButtonSettings : public tabpaint::TTabButtonSettings {
    // Gives the shared list button its page-list names and adds a second pair of scroll pictures
    // for tabs on the left or right.
    PLAT_CLASS(TPageButtonSettings)
public:
    TPageButtonSettings();

    bool PageListButton() const { return ListButton(); }
    void SetPageListButton(bool Value) { SetListButton(Value); }
    TGDIPPicture* PageListButtonPicture() const { return ListPicture(); }
    void SetPageListButtonPicture(TGDIPPicture* Value) { ListPicture()->Assign(Value); }
    // Used for side tabs as long as the matching horizontal picture has not been replaced. Each
    // direction has its own flag, so replacing one picture leaves the other direction on its
    // vertical one.
    TGDIPPicture* VerticalNextPicture() const { return FVerticalNextPicture.get(); }
    TGDIPPicture* VerticalPrevPicture() const { return FVerticalPrevPicture.get(); }
    std::string PageListButtonHint = "Page List";
    // Set once the horizontal scroll pictures were replaced; side tabs then use them too.
    bool PrevPictureChanged = false;
    bool NextPictureChanged = false;
    bool GetPrevPictureChanged() const { return PrevPictureChanged; }
    // Written directly when a stored form is read, so that the stored flag replaces whatever
    // loading the picture did to it.
    void SetPrevPictureChanged(bool Value) { PrevPictureChanged = Value; }
    bool GetNextPictureChanged() const { return NextPictureChanged; }
    void SetNextPictureChanged(bool Value) { NextPictureChanged = Value; }

    // Copies the switches and the four published pictures; hints and vertical pictures stay.
    void Assign(plat::TPersistent* Source) override;

    bool IsNextPictureStored() const { return IsScrollButtonNextPictureStored(); }
    bool IsPrevPictureStored() const { return IsScrollButtonPrevPictureStored(); }
    bool IsListPictureStored() const { return IsListButtonPictureStored(); }
    bool IsClosePictureStored() const { return IsCloseButtonPictureStored(); }

private:
    std::unique_ptr<TGDIPPicture> FVerticalNextPicture, FVerticalPrevPicture;
};

// ---- The page --------------------------------------------------------------------------------------------

class TKvxOfficePage : public plat::TCustomControl, public tabpaint::TTabLook {
    // A page is both a container control and the source of what its tab shows. The pager's list
    // does not own it; the pager frees a page when FreeOnClose is set and the page is closed.
    PLAT_CLASS(TKvxOfficePage)
public:
    explicit TKvxOfficePage(plat::TComponent* AOwner);
    ~TKvxOfficePage() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    // The caption of code that sets text outside the narrow caption; shown while Caption is empty.
    const std::string& WideCaption() const { return FWideCaption; }
    void SetWideCaption(const std::string& Value);
    void SetImageIndex(int Value);
    std::string TabHint;
    // The property table takes a getter and a setter, so plain public fields such as this one get
    // a matching pair. Writing the field or calling the setter comes to the same thing.
    const std::string& GetTabHint() const { return TabHint; }
    void SetTabHint(const std::string& Value) { TabHint = Value; }
    // Tells whether the tab is offered in the band, which is separate from whether the page itself
    // is on show. A page closed without being freed loses both.
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    bool TabEnabled() const { return FTabEnabled; }
    // SelectNextPage passes over a page whose tab is disabled, while SelectPageIndex itself looks
    // neither at this nor at the tab's visibility.
    void SetTabEnabled(bool Value);
    // One of three conditions for a close button on the tab; the pager's close button must be
    // switched on and set to appear on tabs as well.
    void SetShowClose(bool Value);
    int PageIndex() const;
    void SetPageIndex(int Value);
    std::string ShortCutHint;
    const std::string& GetShortCutHint() const { return ShortCutHint; }
    void SetShortCutHint(const std::string& Value) { ShortCutHint = Value; }
    TShortCutHintPos ShortCutHintPos = shpTop;
    TShortCutHintPos GetShortCutHintPos() const { return ShortCutHintPos; }
    void SetShortCutHintPos(TShortCutHintPos Value) { ShortCutHintPos = Value; }
    TTabAppearance* TabAppearance() const { return FTabAppearance.get(); }
    void SetTabAppearance(TTabAppearance* Value) { FTabAppearance->Assign(Value); }
    // While this is off, the styler's colours overwrite the page's own tab colours at design time,
    // whenever the styler changes or the page joins a pager with an assigned styler.
    void SetUseTabAppearance(bool Value);
    TVistaBackground* PageAppearance() const { return FPageAppearance.get(); }
    void SetPageAppearance(TVistaBackground* Value) { FPageAppearance->Assign(Value); }
    bool UsePageAppearance() const { return FUsePageAppearance; }
    // Guards PageAppearance in the same way as the flag for the tab colours, and independently of
    // it.
    void SetUsePageAppearance(bool Value);
    plat::TNotifyEvent OnShow;
    plat::TNotifyEvent OnHide;

    TKvxOfficePager* Pager() const { return FPager; }
    // Leaves the old pager's list and joins the new one's.
    void SetPager(TKvxOfficePager* Value);

    // The glow of this page's tab, with its timer while it runs.
    tabpaint::TTabFade Glow;
    void GlowFadeStep(plat::TObject* Sender = nullptr);

    TShortCutHintWindow* ShortCutHintWindow() const { return FShortCutHintWindow; }
    void ShowShortCutHint();
    void HideShortCutHint();

    // AddPage goes past this override by calling the base version, because it has already put the
    // page in the list.
    void SetParent(plat::TWinControl* NewParent) override;
    void ReadState(plat::TReader& Reader) override;

protected:
    void Paint() override;
    void AdjustClientRect(plat::TRect& Rect) const override;
    void WndProc(plat::TMessage& Message) override;
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    // Lets the pager set the back link and the reparent guard, which have no public setters that
    // do just that.
    friend class TKvxOfficePager;
    void RepaintBoth();
    void PaintJoin(const TVistaBackground& A);
    void PaintCorners();

    // A back link without ownership. AddPage sets it, and RemovePage and the pager's teardown
    // clear it, so it is null while the page belongs to no pager.
    TKvxOfficePager* FPager = nullptr;
    std::string FCaption;
    std::string FWideCaption;
    bool FTabVisible = true, FTabEnabled = true;
    std::unique_ptr<TTabAppearance> FTabAppearance;
    std::unique_ptr<TVistaBackground> FPageAppearance;
    bool FUsePageAppearance = false;
    // True just while AddPage moves the page into the pager.
    bool FReparentGuard = false;
    bool FWasShowing = false;
    TShortCutHintWindow* FShortCutHintWindow = nullptr;
};

// ---- The pager -------------------------------------------------------------------------------------------

using tabpaint::TTabChangingEvent;
using tabpaint::TTabClickEvent;
using tabpaint::TTabMovedEvent;
using TOnClosePage = tabpaint::TTabCloseEvent;
using TOnClosedPage = plat::TEvent<void(plat::TObject* Sender, int PageIndex)>;
using TOnPageListClick = tabpaint::TTabListClickEvent;
using TDrawTabEvent = plat::TEvent<void(plat::TObject* Sender, int TabIndex, plat::TRect TabRect)>;

// The shared band class puts its questions through the protected overrides below: how many tabs
// there are, how long each is and what it shows. It hands a selection back through SelectTab,
// which ends in SelectPageIndex. Pages are kept in this class, while scrolling, the buttons and
// the current styler come from the base.
class TKvxOfficePager : public tabpaint::TFamilyBand<TCustomKvxOfficePagerStyler> {
    PLAT_CLASS(TKvxOfficePager)
public:
    explicit TKvxOfficePager(plat::TComponent* AOwner);
    ~TKvxOfficePager() override;

    // ---- Properties ----
    TCustomKvxOfficePagerStyler* KvxOfficePagerStyler() const { return AssignedStyler(); }
    void SetKvxOfficePagerStyler(TCustomKvxOfficePagerStyler* Value) { UseStyler(Value); }
    // Null when nothing is selected, so callers have to test the result.
    TKvxOfficePage* ActivePage() const;
    void SetActivePage(TKvxOfficePage* Value);
    TPageButtonSettings* ButtonSettings() const { return FButtonSettings.get(); }
    void SetButtonSettings(TPageButtonSettings* Value);
    // When set, closing deletes the page object, and pointers to it held elsewhere become invalid.
    // Otherwise the page stays in the list with its tab hidden.
    bool FreeOnClose = false;
    bool GetFreeOnClose() const { return FreeOnClose; }
    void SetFreeOnClose(bool Value) { FreeOnClose = Value; }
    bool Glow = true;
    bool GetGlow() const { return Glow; }
    void SetGlow(bool Value) { Glow = Value; }
    int PageMargin() const { return FPageMargin; }
    // Besides the gap round the page, this margin is handed to the band as its own margin and as
    // the slack at the end of the tabs.
    void SetPageMargin(int Value);
    plat::TPopupMenu* PageListMenu() const { return FListMenu; }
    void SetPageListMenu(plat::TPopupMenu* Value) { SetListMenu(Value); }
    bool ShowTabHint = false;
    bool GetShowTabHint() const { return ShowTabHint; }
    void SetShowTabHint(bool Value) { ShowTabHint = Value; }
    bool ShowShortCutHints = false;
    bool GetShowShortCutHints() const { return ShowShortCutHints; }
    void SetShowShortCutHints(bool Value) { ShowShortCutHints = Value; }
    bool TabReorder = false;
    bool GetTabReorder() const { return TabReorder; }
    void SetTabReorder(bool Value) { TabReorder = Value; }
    TPagerTabSettings* TabSettings() const { return FTabSettings.get(); }
    void SetTabSettings(TPagerTabSettings* Value) { FTabSettings->Assign(Value); }
    uint32_t GetVersionNr() const override;
    // The two flags of ButtonSettings, streamed after the pictures whose loading sets them.
    bool NextPictureChanged() const { return FButtonSettings->NextPictureChanged; }
    void SetNextPictureChanged(bool Value) { FButtonSettings->NextPictureChanged = Value; }
    bool PrevPictureChanged() const { return FButtonSettings->PrevPictureChanged; }
    void SetPrevPictureChanged(bool Value) { FButtonSettings->PrevPictureChanged = Value; }

    // ---- Pages ----
    int PageCount() const { return FPages.Count(); }
    // Raises for an index past the end.
    TKvxOfficePage* Pages(int Index) const { return static_cast<TKvxOfficePage*>(FPages.Items(Index)); }
    // Gives -1 for a page that is not in the list, which the pager's methods use as their
    // membership test.
    int IndexOfPage(TKvxOfficePage* Page) const { return FPages.IndexOf(Page); }
    // Returns the page's index, or -1 for null. The selection does not change.
    int AddPage(TKvxOfficePage* Page);
    // Takes the page off the list and moves the selection on if it was active. The page is neither
    // freed nor given another parent here. A page that is not listed is ignored.
    void RemovePage(TKvxOfficePage* Page);
    // Both indexes must name existing positions, otherwise nothing happens and OnTabMoved stays
    // silent. Equal indexes still raise the event.
    void MovePage(int FromIndex, int ToIndex);

    // ---- Selection ----
    int ActivePageIndex() const { return FActiveIndex; }
    // Scrolls the tab into view, selects its page and repaints the band.
    void SetActivePageIndex(int Index) { ShowAndSelectTab(Index); }
    // The step beneath SetActivePageIndex, which does the swap and raises the events but does not
    // scroll the tab into view. An index outside the list is ignored.
    void SelectPageIndex(int Index);
    void SelectNextPage(bool GoForward);

    void StylerChanged(int Code) override;

    // ---- Geometry ----
    plat::TRect GetPageRect() const;
    plat::TRect GetButtonsRect() const override;
    plat::TRect GetPageListButtonRect() const { return GetListButtonRect(); }
    plat::TRect GetPageTabRect(TKvxOfficePage* Page) const { return GetTabRect(IndexOfPage(Page)); }
    void InvalidateTab(int Index) override;
    void UpdatePageBounds();
    void SetPageBounds(TKvxOfficePage* Page);
    const TPagerTabScroller& TabScroller() const { return FScroller; }
    bool ScrollMode() const { return FScrollMode; }

    TKvxGlowButton* PageListButton() const { return FListButton; }
    // Closes the active page, whatever the sender is. OnClosePage can refuse, and OnClosedPage
    // follows once the page is gone or hidden.
    void CloseButtonClick(plat::TObject* Sender = nullptr) override;
    void PageListButtonClick(plat::TObject* Sender = nullptr);

    // ---- Key tips ----
    bool ShortCutHintsShowing() const { return FShortCutHintsShowing; }
    const std::string& ShortCutPrefix() const { return FShortCutPrefix; }
    void DisplayShortCutHints();
    void HideShortCutHints();
    // Whether the pager holds the window procedure of its parent form.
    bool HooksForm() const { return FHookedForm != nullptr; }

    // ---- Events ----
    TOnClosePage OnClosePage;
    // Receives the index the page had before it was closed; by the time of the event another page
    // may stand there.
    TOnClosedPage OnClosedPage;
    TOnPageListClick OnPageListClick;
    TDrawTabEvent OnDrawTab;

    void Loaded() override;
    void BeforeDestruction() override;
    void SetParent(plat::TWinControl* NewParent) override;
    void GetChildren(const plat::TGetChildProc& Proc, plat::TComponent* Root) override;

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void Paint() override;
    void AlignControls(plat::TControl* AControl, plat::TRect& Rect) override;
    void DragOver(plat::TObject* Source, int X, int Y, plat::TDragState State, bool& Accept) override;
    void DragDrop(plat::TObject* Source, int X, int Y) override;
    void WndProc(plat::TMessage& Message) override;

    int TabCount() const override { return PageCount(); }
    // The page's address stays the same when tabs are moved or removed, while its index does not.
    const void* TabIdentity(int Index) const override { return Pages(Index); }
    TTabFacts TabFacts(int Index) const override;
    int TabExtent(int Index) const override;
    void SelectTab(int Index) override { SelectPageIndex(Index); }
    void StartTabGlow(int Index, int Step, int State) override;
    bool GlowEnabled() const override { return Glow; }
    const std::string& ListButtonHint() const override { return FButtonSettings->PageListButtonHint; }
    void ListButtonClick() override { PageListButtonClick(); }
    TGDIPPicture* ScrollButtonPicture(bool Next) const override;
    // The pager's whole surface, as the tabs are drawn on the same control that carries the pages.
    plat::TRect BandArea() const override { return plat::TRect(0, 0, Width(), Height()); }
    int BandMargin() const override { return FPageMargin; }
    int TabEndSlack() const override { return FPageMargin; }
    // The page rectangle depends on where the band lies and how high it is, so pages are laid out
    // again when it moves.
    void BandMoved() override { UpdatePageBounds(); }
    void RepaintContent() override;
    void StylerSwitched() override;
    void TabClickSelected(int OldIndex, int Index) override;
    void TabPressed(plat::TMouseButton Button, int Index) override;
    // The index is not used; the whole pager is repainted, which covers the tab being left as well
    // as the one entered.
    void TabHovered(int) override { Invalidate(); }

private:
    friend class TKvxOfficePage;

    void DrawTabs();
    void DrawTab(int Index);
    void ShortCutKey(uint16_t Key);
    void FormWindowProc(plat::TMessage& Message);
    void UnhookForm();

    // The order here is the tab order. Entries are untyped and Pages casts them back without a
    // check, so nothing but pages may be added. The list does not free what it holds.
    TDbgList FPages;
    std::unique_ptr<TPageButtonSettings> FButtonSettings;
    int FPageMargin = 1;
    std::unique_ptr<TPagerTabSettings> FTabSettings;
    std::unique_ptr<plat::TBitmap> FButtonsBackground;
    // True from the start of a close until the method returns, so that a close begun by a handler
    // is turned away.
    bool FClosingPage = false;
    // Plain pointers; Notification removes a window from here when it is freed elsewhere.
    std::vector<TShortCutHintWindow*> FShortCutHintWindows;
    bool FShortCutHintsShowing = false;
    std::string FShortCutPrefix;
    // Goes together with the saved window procedure below: when the form is freed first,
    // Notification clears both in one step.
    plat::TWinControl* FHookedForm = nullptr;
    plat::TWndMethod FSavedFormWindowProc;
};

} // namespace ui::pager

// Placed after the namespace and after TPagerFamily is complete; its counterpart
// KVX_TAB_FAMILY_DEFINE stands in the .cpp file.
KVX_TAB_FAMILY_DECLARE(ui::pager::TPagerFamily)
