// The mouse on a row of tabs as every tab family handles it (the office tab set, the office pager and the
// ribbon pager): which tab is hot, which shows pressed and which names the hint, the fade a tab runs when
// it lights up, goes dark or is selected, and finding the tab under a point. Where the tabs lie, what
// selecting one means and what a fade looks like stay with each control.
#pragma once

#include "platform/gfx/GdiTypes.h"
#include "platform/ui/Control.h"
#include "platform/ui/PageControl.h"

namespace plat {
class TTimer;
}

namespace ui::tabpaint {

// A tab's fade, as the tab keeps it: a timer while it runs (owned by the tab), its signed step, which
// fade runs (0 hover, 1 selection, 2 none) and the hover and selection levels in percent.
struct TTabFade {
    plat::TTimer*& Timer;
    int& Step;
    int& State;
    int& Level;
    int& ClickLevel;
};

class TTabRow {
public:
    int HotTabIndex() const { return FHotTabIndex; }
    void SetHotTabIndex(int Value) { FHotTabIndex = Value; }
    int DownTabIndex() const { return FDownTabIndex; }
    int HintTabIndex() const { return FHintTabIndex; }

    // The first tab whose rectangle holds the point, -1 for none.
    int TabAtPos(int X, int Y) const;
    bool MouseOnTab(int Index) const;
    virtual plat::TRect GetTabRect(int Index) const = 0;
    // -1 (or an index out of range) repaints the whole row.
    virtual void InvalidateTab(int Index) = 0;

    // One tick of a tab's fade. Row is the row the tab lies on (null once it left), Index its tab there
    // and Repaint the tab to repaint (-1 the row). A tab fully lit stays so while the mouse is on it:
    // its timer keeps reading the mouse until it leaves, then fades out and stops.
    static void StepGlow(TTabFade Fade, TTabRow* Row, int Index, int Repaint);

    static constexpr int kGlowStep = 20;

protected:
    explicit TTabRow(plat::TControl& Control) : FRowControl(Control) {}
    virtual ~TTabRow() = default;
    TTabRow(const TTabRow&) = delete;
    TTabRow& operator=(const TTabRow&) = delete;

    // Starts a tab's fade by Step (State as in TTabFade): a timer of Interval ms calling Tick when none
    // runs and Tick is given (none: the control does not glow), else the running one turns.
    static void StartGlow(TTabFade Fade, int Step, int State, int Interval, plat::TNotifyEvent Tick);

    // The mouse moved onto tab Index of the row (-1 between tabs): the hot tab left behind fades out, an
    // enabled tab lights up, a pressed look goes and a tab of its own names the hint.
    void HoverTab(int Index);
    void FadeOutHotTab();
    // The mouse left the row: the active tab only stops being hot, any other hot tab fades out.
    void LeaveTabs();
    // A press on tab Index: another enabled tab is selected and fades in its selection, else the tab
    // shows pressed.
    void PressTab(int Index);
    void ClearPress();
    // Whether the mouse lies on the tabs rectangle Tabs less the 4 pixels the page beside them (on the
    // side Side names) covers.
    bool CursorOnTabs(plat::TRect Tabs, plat::TTabPosition Side) const;
    bool RowDesigning() const;

    // ---- What each control tells the row ----
    virtual int TabCount() const = 0;
    virtual bool IsTabEnabled(int Index) const = 0;
    virtual void SelectTab(int Index) = 0;
    virtual void StartTabGlow(int Index, int Step, int State) = 0;
    // A tab the mouse came onto.
    virtual void TabHovered(int Index) = 0;
    // After a click selected a tab, with the tab selected before.
    virtual void TabClickSelected(int OldIndex, int Index) = 0;

    int FActiveIndex = -1;
    int FHotTabIndex = -1;
    int FDownTabIndex = -1;
    int FHintTabIndex = -1;

private:
    plat::TControl& FRowControl;
};

} // namespace ui::tabpaint
