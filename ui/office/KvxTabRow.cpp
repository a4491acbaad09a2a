#include "ui/office/KvxTabRow.h"

#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/Input.h"
#include "platform/ui/Timer.h"

namespace ui::tabpaint {

using namespace plat;

namespace {

void FreeTimer(TTabFade& Fade) {
    if (TTimer* t = std::exchange(Fade.Timer, nullptr))
        t->Free();
}

void CancelHint() {
    if (Application)
        Application->CancelHint();
}

} // namespace

int TTabRow::TabAtPos(int X, int Y) const {
    for (int i = 0; i < TabCount(); ++i) {
        if (GetTabRect(i).Contains(TPoint(X, Y)))
            return i;
    }
    return -1;
}

bool TTabRow::MouseOnTab(int Index) const {
    return GetTabRect(Index).Contains(FRowControl.ScreenToClient(Mouse->CursorPos()));
}

bool TTabRow::CursorOnTabs(TRect Tabs, TTabPosition Side) const {
    switch (Side) {
    case tpTop:
        Tabs.Bottom -= 4;
        break;
    case tpBottom:
        Tabs.Top += 4;
        break;
    case tpLeft:
        Tabs.Right -= 4;
        break;
    case tpRight:
        Tabs.Left += 4;
        break;
    }
    return Tabs.Contains(FRowControl.ScreenToClient(Mouse->CursorPos()));
}

bool TTabRow::RowDesigning() const {
    return (FRowControl.ComponentState() & csDesigning) != 0;
}

// ---- Fades -----------------------------------------------------------------------------------------------

void TTabRow::StartGlow(TTabFade Fade, int Step, int State, int Interval, TNotifyEvent Tick) {
    if (!Fade.Timer && Tick) {
        Fade.Timer = new TTimer(nullptr);
        Fade.Timer->SetInterval(static_cast<uint32_t>(Interval));
        Fade.Timer->SetOnTimer(std::move(Tick));
        Fade.Timer->SetEnabled(true);
    }
    Fade.Step = Step;
    Fade.State = State;
}

void TTabRow::StepGlow(TTabFade Fade, TTabRow* Row, int Index, int Repaint) {
    int& level = Fade.Level;
    int& click = Fade.ClickLevel;
    if (Fade.State == 0) {
        level += Fade.Step;
        if (level > 100 && Fade.Step > 0) {
            if (Row && !Row->MouseOnTab(Index)) {
                level = 120;
                Fade.Step = -kGlowStep;
                Row->SetHotTabIndex(-1);
                return;
            }
        } else if (level < 0 && Fade.Step < 0) {
            FreeTimer(Fade);
            Fade.State = 2;
            if (Row)
                Row->InvalidateTab(Repaint);
        } else {
            if (Row)
                Row->InvalidateTab(Repaint);
            return;
        }
        click = 0;
        level = level > 100 ? 120 : level < 0 ? -20 : level;
    } else if (Fade.State == 1) {
        click += Fade.Step;
        if ((click > 100 && Fade.Step > 0) || (click < 0 && Fade.Step < 0)) {
            FreeTimer(Fade);
            Fade.State = 2;
            click = 0;
        } else if (Row) {
            Row->InvalidateTab(Repaint);
        }
    }
}

// ---- Mouse -----------------------------------------------------------------------------------------------

void TTabRow::ClearPress() {
    if (FDownTabIndex >= 0) {
        FDownTabIndex = -1;
        InvalidateTab(-1);
    }
}

void TTabRow::FadeOutHotTab() {
    if (FHotTabIndex >= 0 && FHotTabIndex < TabCount())
        StartTabGlow(FHotTabIndex, -kGlowStep, 0);
    FHotTabIndex = -1;
    InvalidateTab(-1);
}

void TTabRow::HoverTab(int Index) {
    if (Index >= 0 && Index != FHotTabIndex) {
        ClearPress();
        if (FHotTabIndex >= 0)
            FadeOutHotTab();
        if (IsTabEnabled(Index)) {
            FHotTabIndex = Index;
            StartTabGlow(Index, kGlowStep, 0);
            TabHovered(Index);
        }
        if (Index != FHintTabIndex) {
            FHintTabIndex = Index;
            CancelHint();
        }
    } else if (Index < 0) {
        if (FHotTabIndex >= 0) {
            ClearPress();
            FadeOutHotTab();
        }
        if (FHintTabIndex != -1) {
            FHintTabIndex = -1;
            CancelHint();
        }
    }
}

void TTabRow::LeaveTabs() {
    if (FHotTabIndex < 0)
        return;
    // The active tab has no hover glow to fade; it only stops being hot.
    if (FHotTabIndex == FActiveIndex) {
        FHotTabIndex = -1;
        FRowControl.Invalidate();
    } else {
        FadeOutHotTab();
    }
}

void TTabRow::PressTab(int Index) {
    if (Index != FActiveIndex && IsTabEnabled(Index)) {
        const int old = FActiveIndex;
        SelectTab(Index);
        if (!RowDesigning() && Index < TabCount())
            StartTabGlow(Index, kGlowStep, 1);
        TabClickSelected(old, Index);
    } else {
        FDownTabIndex = Index;
        InvalidateTab(-1);
    }
}

} // namespace ui::tabpaint
