// The mouse on a row of tabs as every tab family handles it (the office tab set, the office pager and the
// ribbon pager): which tab is hot, which shows pressed and which names the hint, the fade a tab runs when
// it lights up, goes dark or is selected, and finding the tab under a point. Where the tabs lie, what
// selecting one means and what a fade looks like stay with each control.
#pragma once

#include <functional>

#include "platform/gfx/GdiTypes.h"
#include "platform/ui/Control.h"
#include "platform/ui/PageControl.h"

namespace plat {
class TTimer;
}

namespace ui::tabpaint {

// A tab's fade, kept by the tab: which fade runs, its signed step, the hover and selection levels in
// percent, and the timer that drives it while it runs. The fade owns its timer and Stop is the one place
// that frees it, so a tab that goes, or leaves its row while lit, leaves no timer ticking behind.
class TTabFade {
public:
    enum : int { kHover = 0, kSelection = 1, kIdle = 2 };

    TTabFade() = default;
    ~TTabFade() { Stop(); }
    TTabFade(const TTabFade&) = delete;
    TTabFade& operator=(const TTabFade&) = delete;

    bool Running() const { return FTimer != nullptr; }
    plat::TTimer* Timer() const { return FTimer; }
    // Runs the fade by Step: a timer of Interval ms calling Tick when none runs and Tick is given (none: the
    // control does not glow), else the running one turns.
    void Start(int Step, int FadeState, int Interval, plat::TNotifyEvent Tick);
    // Ends the fade: the timer goes and no fade runs; the levels stay where they got to.
    void Stop();

    int Step = 0;
    int State = kIdle;
    int Level = 0;
    int ClickLevel = 0;

private:
    plat::TTimer* FTimer = nullptr; // owned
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

    // One tick of a tab's fade. Row is the row the tab lies on (null once it left: the fade stops), Index
    // its tab there and Repaint the tab to repaint (-1 the row). A tab fully lit stays so while the mouse
    // is on it: its timer keeps reading the mouse until it leaves, then fades out and stops.
    static void StepGlow(TTabFade& Fade, TTabRow* Row, int Index, int Repaint);

    static constexpr int kGlowStep = 20;

protected:
    explicit TTabRow(plat::TControl& Control) : FRowControl(Control) {}
    virtual ~TTabRow() = default;
    TTabRow(const TTabRow&) = delete;
    TTabRow& operator=(const TTabRow&) = delete;

    // The mouse moved onto tab Index of the row (-1 between tabs): the hot tab left behind fades out, an
    // enabled tab lights up, a pressed look goes and a tab of its own names the hint.
    void HoverTab(int Index);
    void FadeOutHotTab();
    // The mouse left the row: the active tab only stops being hot, any other hot tab fades out.
    void LeaveTabs();
    // A press on tab Index: another enabled tab is selected and fades in its selection, else the tab
    // shows pressed.
    void PressTab(int Index);
    // A click on tab Index: the program's Handler (its OnTabClick and the like; none for a control without
    // one) runs first and may take tabs away, the clicked one among them; the press then goes to the tab
    // where the handler left it, or to none once it is gone. Answers the tab's index after the handler,
    // -1 when it went.
    int ClickTab(int Index, const std::function<void()>& Handler);
    void ClearPress();
    // Whether the mouse lies on the tabs rectangle Tabs less the 4 pixels the page beside them (on the
    // side Side names) covers.
    bool CursorOnTabs(plat::TRect Tabs, plat::TTabPosition Side) const;
    bool RowDesigning() const;

    // ---- What each control tells the row ----
    virtual int TabCount() const = 0;
    // What stands behind tab Index (its page or collection item), to find the tab again after a
    // program's handler moved the tabs.
    virtual const void* TabIdentity(int Index) const = 0;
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
