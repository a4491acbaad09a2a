/*
 * Turns mouse movement and clicks into the hot, pressed, hinted and active tab of a row, and
 * advances the fades that go with them. HoverTab, LeaveTabs and PressTab change the shared indexes
 * and ask the control, through StartTabGlow, to start a fade. StepGlow then moves the fade's
 * levels on each tick, and can itself clear the hot tab once the mouse has gone.
 */
#include "ui/office/KvxTabRow.h"

#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/Input.h"
#include "platform/ui/Timer.h"

namespace ui::tabpaint {

using namespace plat;

namespace {

void CancelHint() {
    if (Application)
        Application->CancelHint();
}

} // namespace

int TTabRow::TabAtPos(int X, int Y) const {
    // Where rectangles overlap, the lower index wins.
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

void TTabFade::Start(int FadeStep, int FadeState, int Interval, TNotifyEvent Tick) {
    // A running timer is kept, with its old interval and Tick; only step and state change, so a
    // fade can turn round from its current level.
    if (!FTimer && Tick) {
        FTimer = new TTimer(nullptr);
        FTimer->SetInterval(static_cast<uint32_t>(Interval));
        FTimer->OnTimer = std::move(Tick);
        FTimer->SetEnabled(true);
    }
    Step = FadeStep;
    State = FadeState;
}

void TTabFade::Stop() {
    State = kIdle;
    // FTimer is cleared before the timer is freed, so Running is already false by then and a
    // second Stop does nothing.
    if (TTimer* t = std::exchange(FTimer, nullptr))
        t->Free();
}

// With a step of 20 a hover fade climbs from 0 to 100 in five ticks, and the sixth gives 120,
// which counts as fully lit. Fading out passes 0 and stops at -20.
void TTabRow::StepGlow(TTabFade& Fade, TTabRow* Row, int Index, int Repaint) {
    // A tab that left its row has nothing to light; its timer would otherwise tick for good.
    if (!Row) {
        Fade.Stop();
        return;
    }
    int& level = Fade.Level;
    int& click = Fade.ClickLevel;
    if (Fade.State == TTabFade::kHover) {
        level += Fade.Step;
        if (level > 100 && Fade.Step > 0) {
            // The mouse is read on every tick at full level, so the fade-out starts even if no
            // leave message reaches the row.
            if (!Row->MouseOnTab(Index)) {
                level = 120;
                Fade.Step = -kGlowStep;
                Row->SetHotTabIndex(-1);
                return;
            }
        } else if (level < 0 && Fade.Step < 0) {
            Fade.Stop();
            Row->InvalidateTab(Repaint);
        } else {
            Row->InvalidateTab(Repaint);
            return;
        }
        click = 0;
        // Without this clamp the level would grow by 20 on each tick while the mouse rests on the
        // tab.
        level = level > 100 ? 120 : level < 0 ? -20 : level;
    } else if (Fade.State == TTabFade::kSelection) {
        click += Fade.Step;
        if ((click > 100 && Fade.Step > 0) || (click < 0 && Fade.Step < 0)) {
            Fade.Stop();
            click = 0;
        } else {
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
    // The upper check matters because tabs may have been removed since the index was stored.
    if (FHotTabIndex >= 0 && FHotTabIndex < TabCount())
        StartTabGlow(FHotTabIndex, -kGlowStep, TTabFade::kHover);
    FHotTabIndex = -1;
    InvalidateTab(-1);
}

void TTabRow::HoverTab(int Index) {
    if (Index >= 0 && Index != FHotTabIndex) {
        ClearPress();
        if (FHotTabIndex >= 0)
            FadeOutHotTab();
        // A disabled tab never becomes hot, yet it still takes over the hint below.
        if (IsTabEnabled(Index)) {
            FHotTabIndex = Index;
            StartTabGlow(Index, kGlowStep, TTabFade::kHover);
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

int TTabRow::ClickTab(int Index, const std::function<void()>& Handler) {
    if (Handler) {
        // The identity is only compared and never dereferenced, so it may outlive its tab. If tab
        // 3 is clicked and the handler removes tab 0, the search finds it at 2.
        const void* clicked = TabIdentity(Index);
        Handler();
        Index = -1;
        for (int i = 0; i < TabCount() && Index < 0; ++i)
            if (TabIdentity(i) == clicked)
                Index = i;
        if (Index < 0)
            return -1;
    }
    PressTab(Index);
    return Index;
}

void TTabRow::PressTab(int Index) {
    if (Index != FActiveIndex && IsTabEnabled(Index)) {
        const int old = FActiveIndex;
        SelectTab(Index);
        // The count is read again after SelectTab, so no glow starts for an index past the end.
        if (!RowDesigning() && Index < TabCount())
            StartTabGlow(Index, kGlowStep, TTabFade::kSelection);
        TabClickSelected(old, Index);
    } else {
        FDownTabIndex = Index;
        InvalidateTab(-1);
    }
}

} // namespace ui::tabpaint
