// One page of the ribbon pager: the toolbars of one tab side by side, the tab's own state (caption, key
// tip, glow, the layout values the pager computes for it), key-tip mode for its toolbars, and a companion
// page that borrows its toolbars while the minimized pager shows the page in a popup. Fitting the toolbars
// into the page's width lives in KvxPageFit.cpp. Also the pager's caption settings record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxHintInfo.h"
#include "ui/office/KvxTabRow.h"
#include "ui/toolbars/KvxToolBarRecords.h"

namespace plat {
class TTimer;
}

namespace ui {

class TKvxToolBarPager;
class TKvxToolBar;
class TKvxPageScrollButton;
class TMinimizedRibbonWindow;
class TShortCutHintWindow;
namespace toolbar {
class TCustomKvxToolBarStyler;
}

// The caption bar settings of the pager. Every published setter fires OnChange after a change.
class TKvxPageCaption : public plat::TPersistent {
    PLAT_CLASS(TKvxPageCaption)
public:
    TKvxPageCaption() = default;
    // From another caption record: Caption and Height silently, then Visible, Indent and MinWidth
    // through their setters.
    void Assign(plat::TPersistent* Source) override;

    plat::TNotifyEvent OnChange;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Store(FVisible, Value); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { Store(FHeight, Value); }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value) { Store(FCaption, Value); }
    int Indent() const { return FIndent; }
    void SetIndent(int Value) { Store(FIndent, Value); }
    // Kept by the pager: the room its caption buttons take at the right.
    int RightIndent() const { return FRightIndent; }
    void SetRightIndent(int Value) { FRightIndent = Value; }
    const std::string& WideCaption() const { return FWideCaption; }
    void SetWideCaption(const std::string& Value) { FWideCaption = Value; }
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value) { Store(FMinWidth, Value); }

private:
    template <class T> void Store(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        if (OnChange)
            OnChange(this);
    }
    bool FVisible = true;
    int FHeight = 27;
    std::string FCaption;
    int FIndent = 100;
    int FRightIndent = 0;
    std::string FWideCaption;
    int FMinWidth = 100;
};

class TKvxPage : public plat::TCustomControl {
    PLAT_CLASS(TKvxPage)
public:
    explicit TKvxPage(plat::TComponent* AOwner);
    ~TKvxPage() override;

    // ---- Published ----
    bool AutoPosition() const { return FAutoPosition; }
    void SetAutoPosition(bool Value);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    int ImageIndex() const { return FImageIndex; }
    // Stored even when equal: the pager measures the tabs again either way.
    void SetImageIndex(int Value);
    const std::string& TabHint() const { return FTabHint; }
    void SetTabHint(const std::string& Value) { FTabHint = Value; }
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    // Closes the open compact windows of the page's toolbars (the page goes out of sight).
    void HideCompactWindows();
    bool TabEnabled() const { return FTabEnabled; }
    void SetTabEnabled(bool Value);
    TKvxHintInfo* OfficeHint() const { return FOfficeHint.get(); }
    void SetOfficeHint(TKvxHintInfo* Value) { FOfficeHint->Assign(Value); }
    // The page's place in its pager, -1 without one; values outside the pager's pages are ignored.
    int PageIndex() const;
    void SetPageIndex(int Value);
    // The tab's key tip.
    const std::string& ShortCutHint() const { return FShortCutHint; }
    void SetShortCutHint(const std::string& Value) { FShortCutHint = Value; }
    TShortCutHintPos ShortCutHintPos() const { return FShortCutHintPos; }
    void SetShortCutHintPos(TShortCutHintPos Value) { FShortCutHintPos = Value; }

    // ---- The pager ----
    TKvxToolBarPager* Pager() const { return FPager; }
    // Leaves the old pager's pages and joins the new one's (none: belongs to no pager).
    void AssignPager(TKvxToolBarPager* Value);
    // Only stores the reference: for the pager's own list work (InsertPage, its destructor).
    void SetPagerReference(TKvxToolBarPager* Value) { FPager = Value; }
    const std::string& WideCaption() const { return FWideCaption; }
    void SetPageWideCaption(const std::string& Value);
    // The styler the page paints with: the pager's styler in force, none without a pager.
    toolbar::TCustomKvxToolBarStyler* PageStyler() const;

    // ---- Toolbars ----
    // Registers a toolbar child; answers its index, or -1 when nothing was registered.
    int AddPageToolBar(TKvxToolBar* ToolBar);
    void RemovePageToolBar(TKvxToolBar* ToolBar);
    // Lays the visible toolbars side by side from the left (only with AutoPosition).
    void ArrangePageToolBars();
    int ToolBarCount() const { return static_cast<int>(FToolBars.size()); }
    // None for an index outside the list.
    TKvxToolBar* GetPageToolBar(int Index) const;
    TKvxToolBar* FirstPageToolBar(bool VisibleOnly) const;
    const std::vector<TKvxToolBar*>& PageToolBars() const { return FToolBars; }
    void InvalidatePageToolBars();

    // ---- Tab layout values, written and read by the pager ----
    int PageTabLeft() const { return FTabLeft; }
    void SetPageTabLeft(int Value) { FTabLeft = Value; }
    int CaptionWidth() const { return FCaptionWidth; }
    void SetCaptionWidth(int Value) { FCaptionWidth = Value; }
    int FullCaptionWidth() const { return FFullCaptionWidth; }
    void SetFullCaptionWidth(int Value) { FFullCaptionWidth = Value; }
    // The current caption width plus the pager's two tab margins (the grouped ones inside a tab group).
    int PageTabWidth() const;
    bool PageInTabGroup() const;

    // ---- Tab glow, run by the pager ----
    // The pager starts the fade on the page's Glow (a timer of FadeTimerInterval calling PageTabGlowTick);
    // the fade frees its timer when it ends, when the page leaves the pager and when the page goes.
    tabpaint::TTabFade& Glow() { return FGlow; }
    plat::TTimer* GlowTimer() const { return FGlow.Timer(); }
    // Percent per tick: +20 or -20.
    int GlowStep() const { return FGlow.Step; }
    int HoverGlow() const { return FGlow.Level; }
    int SelectionGlow() const { return FGlow.ClickLevel; }
    // 0 hover fade, 1 selection fade, 2 idle.
    static constexpr uint8_t kGlowHover = tabpaint::TTabFade::kHover,
                             kGlowSelection = tabpaint::TTabFade::kSelection,
                             kGlowIdle = tabpaint::TTabFade::kIdle;
    uint8_t GlowMode() const { return static_cast<uint8_t>(FGlow.State); }
    // One tick of the glow timer.
    void PageTabGlowTick(plat::TObject* Sender);

    // ---- Key tips ----
    void ShowPageShortCutHint();
    void HidePageShortCutHint();
    TShortCutHintWindow* PageShortCutHintWindow() const { return FKeyTipWindow; }
    void EnterPageKeyTips();
    void ExitPageKeyTips();
    // Offers the typed text to the toolbars' key tips; beeps and leaves key-tip mode (keeping the tips
    // shown) when no tip equals or starts with it.
    bool MatchPageKeyTip(const std::string& Typed);
    bool PageKeyTipMode() const { return FKeyTipMode; }
    // The letters typed so far in key-tip mode; the toolbars' key handler appends to it.
    const std::string& PageKeyTipInput() const { return FKeyTipInput; }
    void SetPageKeyTipInput(const std::string& Value) { FKeyTipInput = Value; }

    // ---- Companion page (the minimized pager's popup) ----
    TKvxPage* CreateCompanionPage(TMinimizedRibbonWindow* Window);
    void DestroyCompanionPage();
    TKvxPage* CompanionPage() const { return FCompanion; }

    // ---- Fitting and scrolling (KvxPageFit.cpp) ----
    // Fills List with the page's visible TKvxToolBar children (all at design time), ordered by Left.
    void CollectToolBarsByLeft(std::vector<TKvxToolBar*>& List) const;
    int FittingToolBarCount(int Start, bool Forward) const;
    int VisiblePageToolBarCount() const;
    bool AllPageToolBarsCompact() const;
    void GrowPageToolBars();
    void ShrinkPageToolBars();
    void FitPageToolBars();
    void ScrollPageTo(int Index);
    int ScrollPageBy(int Steps);
    void ScrollPageLeft();
    void ScrollPageRight();
    void ResetPageScroll();
    void UpdatePageScrollButtons();
    void InvalidatePageScrollButtons();
    toolbar::TKTBTabScroller& ToolBarScroller() { return FScroller; }
    int ToolBarScrollIndex() const { return FToolBarScrollIndex; }
    TKvxPageScrollButton* LeftScrollButton() const { return FLeftScrollButton; }
    TKvxPageScrollButton* RightScrollButton() const { return FRightScrollButton; }
    // Set while ArrangePageToolBars or ScrollPageTo runs; both do nothing while it is set.
    bool LayoutLocked() const { return FLayoutLock; }
    int PreviousWidth() const { return FPreviousWidth; }

    void SetParent(plat::TWinControl* AParent) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    std::string Version() const;
    void SetVersion(const std::string&) {}

protected:
    void Loaded() override;
    void ReadState(plat::TReader& Reader) override;
    void AlignControls(plat::TControl* AControl, plat::TRect& Rect) override;
    void Paint() override;
    void Resize() override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void Dispatch(plat::TMessage& Message) override;
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    bool Loading() const;
    bool Designing() const;
    void PagerTabsChanged(bool Remeasure, bool Fit);
    void PaintTabConnection(plat::TCanvas* C, plat::TColor Color);
    void CutCorners(plat::TCanvas* C);
    // Runs Action on the visible toolbar children in child order until it answers true; answers whether
    // one did.
    bool ForEachVisibleToolBar(const std::function<bool(TKvxToolBar*)>& Action) const;
    // Moves the toolbars back from the companion and forgets it; answers the companion, not yet freed.
    TKvxPage* TakeBackToolBars();

    std::vector<TKvxToolBar*> FToolBars;
    bool FTabVisible = true;
    TKvxToolBarPager* FPager = nullptr;
    std::string FCaption;
    std::string FWideCaption;
    bool FTabEnabled = true;
    int FImageIndex = -1;
    bool FAutoPosition = true;
    bool FLayoutLock = false;
    tabpaint::TTabFade FGlow;
    std::string FTabHint;
    std::unique_ptr<TKvxHintInfo> FOfficeHint;
    bool FParentLock = false;
    TShortCutHintWindow* FKeyTipWindow = nullptr; // the pager's
    TShortCutHintPos FShortCutHintPos = shpBottom;
    std::string FShortCutHint;
    bool FKeyTipMode = false;
    std::string FKeyTipInput;
    toolbar::TKTBTabScroller FScroller;
    int FToolBarScrollIndex = 0;
    TKvxPageScrollButton* FLeftScrollButton = nullptr;  // owned as a component
    TKvxPageScrollButton* FRightScrollButton = nullptr; // owned as a component
    int FTabLeft = 0;
    int FCaptionWidth = 0;
    int FFullCaptionWidth = 0;
    int FPreviousWidth = 0;
    TKvxPage* FCompanion = nullptr;
    bool FIsCompanion = false;
    bool FTransferLock = false;
    bool FSavedAutoPosition = true;
};

} // namespace ui
