// The page control: a row of tabs over a stack of tab sheets, one shown at a time. Sheets move between
// page controls by setting their PageControl; OnChanging can refuse a change the user asks for. The tab
// control is the same row of tabs over one area whose controls the owner refills for the selected tab.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/ui/Control.h"

namespace plat {

class TPageControl;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TCustomControl {
    PLAT_CLASS(TTabSheet)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    void BeforeDestruction() override;

    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    int PageIndex() const;
    void SetPageIndex(int Value);
    // The index among the visible tabs, -1 when the tab is hidden.
    int TabIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // The tab is drawn in the selection colours (a host that marks the tab being edited).
    bool Highlighted() const { return FHighlighted; }
    void SetHighlighted(bool Value);

    void SetParent(TWinControl* AParent) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    bool FHighlighted = false;
    int FImageIndex = -1;
    bool FSettingParent = false;
};

class TPageControl : public TCustomControl {
    PLAT_CLASS(TPageControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int Index) const { return FPages.at(Index); }
    TTabSheet* ActivePage() const { return FActivePage; }
    // Shows the page without asking OnChanging or firing OnChange (as code does).
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Value);
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Value);
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value) { FHotTrack = Value; }
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int Value);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    // Tabs that do not fit take further lines instead of scrolling behind arrows.
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    // The visible tab the user sees selected (-1: none).
    int TabIndex() const;

    // The next (previous) page after Current, wrapping; only visible tabs when CheckTabVisible.
    TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const;
    // Moves to the next page as Ctrl+Tab does (asks OnChanging, fires OnChange).
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
    // The visible tab at a client point (-1: none) and a visible tab's rectangle (also of a tab scrolled
    // out of sight).
    int IndexOfTabAt(int X, int Y) const;
    TRect TabRect(int TabIndex) const;
    // The pair of arrows at the end of a row of tabs that does not fit, the left one scrolling back and
    // the right one forward; empty while every tab fits.
    TRect ScrollArrowsRect() const;
    // The area the sheets fill.
    TRect DisplayRect() const;
    // The sheet of a visible tab.
    TTabSheet* PageOfTab(int TabIndex) const;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    void AdjustClientRect(TRect& Rect) const override;

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Resize() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual bool CanChange();
    virtual void Change();
    // Painting steps.
    virtual void DrawTab(TCanvas& Canvas, int TabIndex, TRect Rect, bool Active, bool Hot);
    virtual void DrawFrame(TCanvas& Canvas, const TRect& Display);
    int TabStripSize() const;
    // Asks and changes as the user does; answers whether the page changed.
    bool ChangeActivePage(TTabSheet* Page);
    // Whether the active sheet is shown; a tab control keeps its sheets, which only carry the tabs, hidden.
    virtual bool ShowsSheets() const { return true; }

private:
    friend class TTabSheet;
    // Where the visible tabs lie. A row along the top or bottom that does not fit scrolls: the tabs
    // before First lie left of the control, and the arrows cover the row's right end; with MultiLine
    // it breaks into lines instead.
    struct TTabRow {
        std::vector<TRect> Tabs;
        TRect Arrows;
        int First = 0;
        int LastFirst = 0; // the highest First that still fills the row
    };
    TTabRow TabRow() const;
    void DrawScrollArrows(TCanvas& Canvas, const TTabRow& Row);
    void ScrollTabs(int Delta);
    // Scrolls the row so that the whole tab shows, as far as it fits at all.
    void ScrollTabIntoView(int TabIndex);
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void LayoutPages();
    std::vector<TTabSheet*> VisibleTabs() const;
    int CaptionWidth(const TTabSheet* Page) const;
    int TabLineHeight() const;
    // The widths of the visible tabs, and the line each takes when tabs break into lines.
    std::vector<int> TabWidths() const;
    std::vector<int> TabLines(const std::vector<int>& Widths) const;
    // The strip's size for tabs of these widths on these lines (empty: one line).
    int TabStripSize(const std::vector<int>& Widths, const std::vector<int>& Lines) const;

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TTabPosition FTabPosition = tpTop;
    bool FHotTrack = false;
    bool FMultiLine = false;
    int FTabHeight = 0, FTabWidth = 0;
    int FHotTab = -1;
    int FFirstTab = 0;
    // The arrow held down: 0 back, 1 forward, -1 none.
    int FPressedArrow = -1;
};

// Tabs without sheets: one strip of Tabs over the display area, where the control's own children sit.
// TabIndex is the selected tab (-1: none); the user's change asks OnChanging and fires OnChange.
class TTabControl : public TPageControl {
    PLAT_CLASS(TTabControl)
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;

    TStrings* Tabs() const { return FTabs.get(); }
    void SetTabs(TStrings* Value);
    // Selects the tab without asking OnChanging or firing OnChange (as code does).
    void SetTabIndex(int Value);

protected:
    bool ShowsSheets() const override { return false; }

private:
    void TabsChanged();
    std::unique_ptr<TStringList> FTabs;
};

// Brings every tab sheet that holds Control to the front of its page control, the outermost first (a
// sheet whose tab was hidden shows its tab again), and gives Control the focus when it can take it;
// answers whether it has the focus. The sheets change as
// code changes them (no OnChanging, no OnChange): a page that refills its fields when it shows would
// overwrite what the user typed there.
bool FocusOnItsPages(TWinControl* Control);

// The way back to a refused field: FocusOnItsPages, and an edit's text selected, so that the correction
// typed next replaces it. False when it cannot take the focus.
bool ReturnToField(TWinControl* Field);

} // namespace plat
