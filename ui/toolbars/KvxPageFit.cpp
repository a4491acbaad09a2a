// Fitting a page's row of toolbars into its width: groups of glow buttons step down in size, whole
// toolbars fold into their compact button, and when even that does not fit two scroll buttons shift the
// row; a wider page runs the same steps backwards.
#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxPageScrollButton.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

namespace {

constexpr int kMargin = 3;        // the first toolbar's Left and the gap between toolbars
constexpr int kRightReserve = 2;  // kept free at the page's right edge
constexpr int kExpandReserve = 4; // a compact toolbar expands only with this much to spare
constexpr int kScrollStep = 5;
constexpr int kScrollButtonWidth = 12;

bool IsDesigning(const plat::TComponent* C) {
    return (C->ComponentState() & plat::csDesigning) != 0;
}

} // namespace

// ---- The ordered row ----

void TKvxPage::CollectToolBarsByLeft(std::vector<TKvxToolBar*>& List) const {
    List.clear();
    const bool designing = IsDesigning(this);
    for (int i = 0; i < ControlCount(); ++i) {
        auto* bar = dynamic_cast<TKvxToolBar*>(Controls(i));
        if (!bar || (!bar->Visible() && !designing) || std::find(List.begin(), List.end(), bar) != List.end())
            continue;
        const auto at = std::find_if(List.begin(), List.end(),
                                     [&](const TKvxToolBar* o) { return o->Left() > bar->Left(); });
        List.insert(at, bar);
    }
}

int TKvxPage::VisiblePageToolBarCount() const {
    return static_cast<int>(
        std::count_if(FToolBars.begin(), FToolBars.end(), [](const TKvxToolBar* t) { return t->Visible(); }));
}

bool TKvxPage::AllPageToolBarsCompact() const {
    return std::all_of(FToolBars.begin(), FToolBars.end(),
                       [](const TKvxToolBar* t) { return !t->Visible() || t->IsCompacted(); });
}

int TKvxPage::FittingToolBarCount(int Start, bool Forward) const {
    std::vector<TKvxToolBar*> list;
    CollectToolBarsByLeft(list);
    const int n = static_cast<int>(list.size());
    if (Start < 0 || Start >= n)
        return 0;
    int x = kMargin, count = 0;
    for (int i = Start; Forward ? i < n : i >= 0; i += Forward ? 1 : -1) {
        if (!list[i]->Visible())
            continue;
        x += list[i]->Width();
        if (x >= Width())
            break;
        x += kMargin;
        ++count;
    }
    return count;
}

// ---- Shrinking, compacting and growing ----

namespace {

// What the fitting routines know of the row at one moment.
struct TRow {
    std::vector<TKvxToolBar*> List;
    int Free = 0; // the width left at the right, less the reserve; 0 or less: the row overflows
};

bool StepEligible(const TKvxToolBar* T, bool Designing) {
    return (T->Visible() || Designing) && !T->IsCompacted() && T->PageLoaded();
}

bool ExpandEligible(const TKvxToolBar* T, bool Designing) {
    return (T->Visible() || Designing) && T->IsCompacted() && T->CanCompact();
}

// Whether a measured step (gain, state) beats the best so far when growing: glyph-only buttons get their
// labels before labelled ones grow large, and among equals the larger gain wins.
bool BetterGrow(int Gain, TButtonSizeState State, int BestGain, TButtonSizeState BestState, bool HaveBest) {
    return !HaveBest || (Gain > BestGain && State == BestState) || (State == bsLabel && BestState == bsLarge);
}

// The same for shrinking: large buttons get labels before labelled ones lose them; among equals the
// smaller gain wins, or with Need > 0 (fitting) a best that does not cover the need gives way.
bool BetterShrink(int Gain, TButtonSizeState State, int BestGain, TButtonSizeState BestState, bool HaveBest,
                  int Need) {
    if (!HaveBest)
        return true;
    if (State == BestState && (Gain < BestGain || (Need > 0 && BestGain < Need)))
        return true;
    return State == bsLabel && BestState == bsGlyph;
}

// Folds the right-most toolbar that can still step into its compact button; false when none changed.
bool CompactRightMost(const std::vector<TKvxToolBar*>& List, bool Designing, bool MarkShrunk) {
    for (auto it = List.rbegin(); it != List.rend(); ++it) {
        TKvxToolBar* t = *it;
        if (!StepEligible(t, Designing))
            continue;
        t->SetCompact(true);
        if (!t->IsCompacted())
            return false;
        if (MarkShrunk)
            t->SetCloneShrunk(true);
        return true;
    }
    return false;
}

// Expands the left-most compact toolbar when the free width takes it; Examined tells whether there was
// one (then no button group may grow in this run), the answer whether it expanded.
bool ExpandLeftMost(const TRow& Row, bool Designing, bool& Examined) {
    Examined = false;
    for (TKvxToolBar* t : Row.List) {
        if (!ExpandEligible(t, Designing))
            continue;
        Examined = true;
        if (Row.Free < t->UncompactedWidth() - t->CompactWidth() + kExpandReserve)
            return false;
        t->SetCompact(false);
        return !t->IsCompacted();
    }
    return false;
}

// A toolbar's measured step.
struct TCandidate {
    TKvxToolBar* ToolBar = nullptr;
    int Gain = 0;
    TButtonSizeState State = bsGlyph;
};

// Measures the grow or shrink step of every toolbar that can step, from the right or from the left, and
// keeps the one the preference picks. Growing counts only steps needing less than Limit (0: no limit);
// shrinking with Need > 0 lets a best that does not cover the need give way (fitting).
TCandidate ChooseStep(const std::vector<TKvxToolBar*>& List, bool Designing, bool Grow, bool FromRight,
                      int Limit, int Need) {
    TCandidate best;
    const int n = static_cast<int>(List.size());
    for (int k = 0; k < n; ++k) {
        TKvxToolBar* t = List[FromRight ? n - 1 - k : k];
        if (!StepEligible(t, Designing))
            continue;
        TButtonSizeState s = bsGlyph;
        const int g = Grow ? t->GrowStep(false, s) : t->ShrinkStep(false, s);
        if (g <= 0 || (Limit > 0 && g >= Limit))
            continue;
        const bool have = best.ToolBar != nullptr;
        if (Grow ? BetterGrow(g, s, best.Gain, best.State, have)
                 : BetterShrink(g, s, best.Gain, best.State, have, Need))
            best = {t, g, s};
    }
    return best;
}

// Applies the chosen step; answers the width it gained or took.
int ApplyStep(const TCandidate& Candidate, bool Grow) {
    TButtonSizeState s;
    return Grow ? Candidate.ToolBar->GrowStep(true, s) : Candidate.ToolBar->ShrinkStep(true, s);
}

// Collects the row and its free width; false when there is nothing to fit.
bool MeasureRow(const TKvxPage& Page, TRow& Row) {
    if (IsDesigning(&Page))
        return false;
    Page.CollectToolBarsByLeft(Row.List);
    if (Row.List.empty())
        return false;
    const TKvxToolBar* last = Row.List.back();
    Row.Free = Page.Width() - (last->Left() + last->Width()) - kRightReserve;
    return true;
}

} // namespace

void TKvxPage::GrowPageToolBars() {
    const bool designing = IsDesigning(this);
    TRow row;
    // Each pass changes one toolbar; it goes on only while something changed and width is left over.
    while (MeasureRow(*this, row) && row.Free > 0) {
        bool compactSeen = false;
        if (ExpandLeftMost(row, designing, compactSeen)) {
            ArrangePageToolBars();
            continue;
        }
        if (compactSeen)
            return;
        const TCandidate best = ChooseStep(row.List, designing, true, false, 0, 0);
        if (!best.ToolBar || best.Gain >= row.Free || ApplyStep(best, true) <= 0)
            return;
        ArrangePageToolBars();
    }
}

void TKvxPage::ShrinkPageToolBars() {
    const bool designing = IsDesigning(this);
    TRow row;
    while (MeasureRow(*this, row) && row.Free <= 0) {
        const TCandidate best = ChooseStep(row.List, designing, false, true, 0, 0);
        const int gained = best.ToolBar ? ApplyStep(best, false) : 0;
        if (gained >= -row.Free) {
            ArrangePageToolBars();
            return;
        }
        // Nothing left to shrink: a toolbar folds. When nothing changed either way the scroll buttons
        // take over instead of the row being measured again and again.
        if (gained <= 0 && !CompactRightMost(row.List, designing, true))
            return;
        ArrangePageToolBars();
    }
}

void TKvxPage::FitPageToolBars() {
    const bool designing = IsDesigning(this);
    TRow row;
    while (MeasureRow(*this, row)) {
        if (row.Free > 0) {
            bool compactSeen = false;
            if (ExpandLeftMost(row, designing, compactSeen)) {
                ArrangePageToolBars();
                continue;
            }
            const TCandidate best = ChooseStep(row.List, designing, true, true, row.Free, 0);
            if (!best.ToolBar || ApplyStep(best, true) <= 0)
                return;
            ArrangePageToolBars();
            continue;
        }
        const int need = -row.Free;
        const TCandidate best = ChooseStep(row.List, designing, false, true, 0, need);
        if (best.ToolBar && ApplyStep(best, false) > 0) {
            ArrangePageToolBars();
            continue; // the next run may grow other toolbars into a surplus
        }
        if (need <= 0 || !CompactRightMost(row.List, designing, false))
            return;
        ArrangePageToolBars();
    }
}

// ---- Scrolling ----

void TKvxPage::ScrollPageTo(int Index) {
    if (Index < 0 || Index >= VisiblePageToolBarCount() || FLayoutLock)
        return;
    const plat::TemporaryChange<bool> lock(FLayoutLock, true);
    std::vector<TKvxToolBar*> list;
    CollectToolBarsByLeft(list);
    if (list.empty() || Index >= static_cast<int>(list.size()))
        return;
    auto shiftAll = [&](int By) {
        for (TKvxToolBar* t : list)
            t->SetLeft(t->Left() + By);
    };
    int n = Index;
    if (n > FToolBarScrollIndex) {
        // The last screen of toolbars is filled: start earlier while that shows more of them.
        for (int i = 0; i < static_cast<int>(list.size()) && n > 0 &&
                        FittingToolBarCount(n - 1, true) > FittingToolBarCount(n, true);
             ++i)
            --n;
        if (n > FToolBarScrollIndex) {
            const TKvxToolBar* last = list.back();
            for (bool done = false; !done;) {
                int s = kScrollStep;
                const int rowEnd = last->Left() + last->Width();
                if (rowEnd + kMargin - s <= Width() - kMargin) {
                    s = rowEnd - (Width() - kMargin);
                    done = true;
                }
                if (list[n]->Left() - kScrollStep <= kMargin) {
                    s = done ? std::min(s, list[n]->Left() - kMargin) : list[n]->Left() - kMargin;
                    done = true;
                }
                shiftAll(-s);
            }
        }
    } else if (n < FToolBarScrollIndex) {
        for (bool done = false; !done;) {
            int s = kScrollStep;
            if (list[0]->Left() + s >= 0) {
                s = kMargin - list[0]->Left();
                done = true;
            }
            if (list[n]->Left() + kScrollStep >= 0) {
                s = done ? std::min(s, kMargin - list[n]->Left()) : kMargin - list[n]->Left();
                done = true;
            }
            shiftAll(s);
        }
    }
    FToolBarScrollIndex = n;
    UpdatePageScrollButtons();
}

int TKvxPage::ScrollPageBy(int Steps) {
    if (Steps == 0)
        return 0;
    toolbar::TKTBTabScroller& sc = FScroller;
    const int visible = VisiblePageToolBarCount();
    if (Steps < 0) {
        const int r = -std::min(-Steps, sc.Position() - sc.Min());
        if (sc.CanGoBack() && r < 0 && FToolBarScrollIndex > 0) {
            sc.SetPosition(sc.Position() + r);
            int b = FToolBarScrollIndex;
            for (int i = 0; i < -r && b > 0; ++i)
                b -= FittingToolBarCount(FToolBarScrollIndex - 1, false);
            // A step back past the first toolbar lands on the first toolbar.
            ScrollPageTo(std::max(b, 0));
            InvalidatePageScrollButtons();
        }
        return r;
    }
    const int r = std::min(Steps, sc.Max() - sc.Position());
    if (sc.CanGoForward() && r > 0) {
        sc.SetPosition(sc.Position() + r);
        int b = FToolBarScrollIndex;
        for (int i = 0; i < r && b < visible; ++i)
            b += FittingToolBarCount(FToolBarScrollIndex, true);
        // A step past the last toolbar lands on the last one (and the row is then filled from the end).
        ScrollPageTo(std::min(b, visible - 1));
        InvalidatePageScrollButtons();
    }
    return r;
}

void TKvxPage::ScrollPageLeft() {
    ScrollPageBy(-1);
}

void TKvxPage::ScrollPageRight() {
    ScrollPageBy(1);
}

void TKvxPage::ResetPageScroll() {
    FToolBarScrollIndex = 0;
    FScroller.SetMin(0);
    FScroller.SetMax(0);
    FScroller.SetPosition(0);
    UpdatePageScrollButtons();
}

namespace {

// Shows the scroll button at one end of the page, made on first need.
void ShowPageScrollButton(TKvxPage* Page, TKvxPageScrollButton*& Button, bool Right) {
    if (!Button) {
        Button = TKvxPageScrollButton::ForEnd(Page, Right, [Page, Right] {
            if (Right)
                Page->ScrollPageRight();
            else
                Page->ScrollPageLeft();
        });
        Button->SetWidth(kScrollButtonWidth);
        Button->SetAlign(Right ? plat::alRight : plat::alLeft);
    }
    if (TCustomKvxToolBarStyler* styler = Page->PageStyler())
        Button->Appearance()->Assign(styler->CompactGlowButtonAppearance());
    Button->SetVisible(true);
    Button->BringToFront();
}

} // namespace

void TKvxPage::UpdatePageScrollButtons() {
    if (IsDesigning(this))
        return;
    const int a = std::max(1, FittingToolBarCount(0, true));
    const int b = VisiblePageToolBarCount();
    int c = 0;
    if (a < b && AllPageToolBarsCompact()) {
        int start = 0, sum = 0;
        for (int i = 0; i < ToolBarCount(); ++i) {
            const int f = std::max(1, FittingToolBarCount(start, true));
            sum += f;
            if (sum >= b)
                break;
            // Kept as it stands: the next screen counts from the previous count plus one, not from the
            // running total.
            start = f + 1;
            ++c;
        }
    }
    FScroller.SetMax(c);
    FScroller.SetPosition(std::min(FScroller.Position(), FScroller.Max()));
    if (FScroller.CanGoBack())
        ShowPageScrollButton(this, FLeftScrollButton, false);
    else if (FLeftScrollButton)
        FLeftScrollButton->SetVisible(false);
    if (FScroller.CanGoForward())
        ShowPageScrollButton(this, FRightScrollButton, true);
    else if (FRightScrollButton)
        FRightScrollButton->SetVisible(false);
}

void TKvxPage::InvalidatePageScrollButtons() {
    for (TKvxPageScrollButton* b : {FLeftScrollButton, FRightScrollButton})
        if (b && b->Visible())
            b->Invalidate();
}

} // namespace ui
