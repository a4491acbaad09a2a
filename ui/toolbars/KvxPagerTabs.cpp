// The pager's tab row: geometry, measuring, squeezing and growing the tabs to the strip, scrolling them,
// and the mouse on the row (hot tab glow, pressing, group labels).
#include "ui/toolbars/KvxToolBarPager.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxStyleIF.h"
#include "ui/office/KvxTabPaint.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxPageScrollButton.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarDraw.h"

namespace ui {

using namespace toolbar;

namespace {

// The floor applies to the whole PageTabWidth, not to the caption width that shrinkWidest lowers.
constexpr int kMinTabWidth = 24;
// Shared by the shrinking and growing of tabs, by the overhang allowed to grouped tabs and by the
// slide of a scrolling row, so a change here alters all of these.
constexpr int kFitStep = 5;
// Room the three MDI child buttons take at the end of the strip: three 16-pixel buttons 2 apart, plus 5.
constexpr int kMDIButtonsRoom = 59;
// Stands for a tab or caption that is not shown. It is empty, and ClippedTabRect and DrawTab
// recognise it by Left and Right both being negative.
constexpr plat::TRect kNoTabRect(-1, -1, -1, -1);

} // namespace

// ---- Geometry ---------------------------------------------------------------------------------------------

plat::TRect TKvxToolBarPager::CaptionRect() const {
    if (!FCaption->Visible())
        return kNoTabRect;
    const plat::TRect c = ClientRect();
    return plat::TRect(c.Left, c.Top, c.Right, c.Top + FCaption->Height());
}

// The strip and the pages take their vertical place from this row, so showing or hiding the
// caption moves them along with it.
plat::TRect TKvxToolBarPager::TabRowRect() const {
    const plat::TRect c = ClientRect();
    const int top = c.Top + (FCaption->Visible() ? FCaption->Height() : 0);
    return plat::TRect(c.Left, top, c.Right, top + FTabSettings->Height());
}

plat::TRect TKvxToolBarPager::TabStripRect() const {
    const plat::TRect c = ClientRect();
    const plat::TRect row = TabRowRect();
    int right = c.Right - FTabSettings->EndMargin() - FPageRightMargin - 4;
    // The room is taken whenever the option is on, not just while a child is maximized, so the
    // tabs keep their place as the buttons come and go. With an 800-pixel client and zero margins
    // the strip ends at 737 instead of 796.
    if (FAutoMDIButtons && !Designing())
        right -= kMDIButtonsRoom;
    // Top and bottom are both moved down by 4, so the strip is as high as the row but reaches 4
    // pixels below the top of PageRect.
    return plat::TRect(c.Left + FTabSettings->StartMargin() + FPageLeftMargin + 4, row.Top + 4, right,
                       row.Bottom + 4);
}

plat::TRect TKvxToolBarPager::PageRect() const {
    const plat::TRect c = ClientRect();
    // The 5 pixels kept free at the bottom leave DrawPageShadow room for its lines, which lie just
    // outside the page.
    int bottom = c.Bottom - 5;
    if (ShowQATBelow())
        bottom -= QATBelowHeight();
    return plat::TRect(c.Left + FPageLeftMargin + 4, TabRowRect().Bottom, c.Right - FPageRightMargin - 4,
                       bottom);
}

// The result is not cut to the strip: after scrolling or squeezing it may stick out or lie wholly
// outside. Use ClippedTabRect for the part that shows.
plat::TRect TKvxToolBarPager::TabRect(int Index) const {
    if (Index < 0 || Index >= FPages.Count() || !FPages[Index]->TabVisible())
        return kNoTabRect;
    const TKvxPage* page = FPages[Index];
    const plat::TRect strip = TabStripRect();
    return plat::TRect(page->PageTabLeft(), strip.Top, page->PageTabLeft() + page->PageTabWidth(),
                       strip.Bottom);
}

plat::TRect TKvxToolBarPager::ClippedTabRect(int Index) const {
    plat::TRect r = TabRect(Index);
    const plat::TRect strip = TabStripRect();
    // A tab that merely touches an edge of the strip counts as outside. For a strip of 4 to 200, a
    // tab at 180 to 240 is cut to 180 to 200, while one starting at 200 yields kNoTabRect.
    if ((r.Left < 0 && r.Right < 0) || r.Right <= strip.Left || r.Left >= strip.Right)
        return kNoTabRect;
    r.Left = std::max(r.Left, strip.Left);
    r.Right = std::min(r.Right, strip.Right);
    return r;
}

int TKvxToolBarPager::TabAt(plat::TPoint P) const {
    return TabAtPos(P.X, P.Y);
}

void TKvxToolBarPager::PlacePage(TKvxPage* Page) {
    const plat::TRect r = PageRect();
    Page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TKvxToolBarPager::PlaceAllPages() {
    for (int i = 0; i < FPages.Count(); ++i)
        PlacePage(FPages[i]);
}

void TKvxToolBarPager::TabSettingsChanged(plat::TObject*) {
    PlaceAllPages();
    // Remeasuring discards all squeezing and scrolls the row back to its first tab, so a settings
    // change starts from full-width tabs.
    RemeasureTabs();
    if (FQuickAccessToolBar) {
        FQuickAccessToolBar->UpdateQATBounds();
        FQuickAccessToolBar->Invalidate();
    }
    Invalidate();
    RepaintActivePage();
}

void TKvxToolBarPager::InvalidateTab(int Index) {
    if (!HandleAllocated())
        return;
    // An index out of range means the whole row, which ScrollTabsTo uses by passing -1. A hidden
    // tab yields an empty rectangle, so nothing is repainted for it.
    const plat::TRect r = Index < 0 || Index >= FPages.Count() ? TabRowRect() : TabRect(Index);
    plat::InvalidateRect(WindowHandle(), &r, false);
}

// ---- Measuring --------------------------------------------------------------------------------------------

TCustomTabAppearance* TKvxToolBarPager::TabAppearanceOf(int Index) const {
    // An ungrouped tab takes the styler's plain look, a tab in a group with default appearance
    // takes the styler's group look, and otherwise the group's own look applies. Measuring relies
    // on this too, since the fonts can differ.
    const int group = GroupOfTab(Index);
    if (group < 0)
        return FCurrentStyler->TabAppearance();
    const TTabGroupItem* item = FTabGroups->Items(group);
    return item->DefaultAppearance() ? FCurrentStyler->GroupAppearance()->TabAppearance()
                                     : item->GroupAppearance()->TabAppearance();
}

int TKvxToolBarPager::MeasureTab(int Index, int& ContentWidth) {
    const TKvxPage* page = FPages[Index];
    plat::TCanvas* canvas = Canvas();
    plat::TFont saved;
    // The canvas is shared with painting, so its font is saved here and put back once the text is
    // measured.
    saved.Assign(canvas->Font());
    canvas->SetFont(TabAppearanceOf(Index)->Font());
    const std::string& text = page->Caption().empty() ? page->WideCaption() : page->Caption();
    const int textWidth = text.empty() ? 0 : canvas->TextWidth(text);
    int extra = 2;
    // Smoothed text gets a pixel per character, at least 5, plus one for each point of font size
    // above 8. Twelve characters at size 10 get 12 + 2 = 14, three characters at size 8 get 5.
    if (FAntiAlias != aaNone)
        extra = std::max(5, static_cast<int>(plat::Utf8CharCount(text))) +
                std::max(0, canvas->Font()->Size() - 8);
    canvas->SetFont(&saved);
    int image = 0;
    // These choices must match the ones in DrawTab, or the caption would start at a place the
    // width does not allow for. An enabled page with only a disabled image list gets no image
    // room; a disabled page falls back to the normal list.
    if ((FImages || FDisabledImages) && page->ImageIndex() >= 0) {
        if (page->Enabled() && FImages)
            image = FImages->Width() + 2;
        else if (!page->Enabled())
            image = (FDisabledImages ? FDisabledImages : FImages)->Width() + 2;
    }
    ContentWidth = textWidth + extra + image;
    return ContentWidth + FTabSettings->LeftMargin() + FTabSettings->RightMargin();
}

void TKvxToolBarPager::RemeasureTabs() {
    // Spacing and margins return to their full values before the tabs are positioned again, since
    // FitTabs may have squeezed them.
    FCurrentSpacing = FTabSettings->Spacing();
    FPlainLeftMargin = FGroupedLeftMargin = FTabSettings->LeftMargin();
    FPlainRightMargin = FGroupedRightMargin = FTabSettings->RightMargin();
    for (int i = 0; i < FPages.Count(); ++i) {
        int content = 0;
        MeasureTab(i, content);
        // Equal caption widths mark a tab as not shrunk. FitTabs later lowers only the first of
        // the two, and the full width stays as the goal for growing back.
        FPages[i]->SetCaptionWidth(content);
        FPages[i]->SetFullCaptionWidth(content);
    }
    ResetTabScroll();
}

// Uses the current spacing and tab widths, not the configured ones, so the fitting loops can call
// it again after each change. Tabs of 50, 60 and 40 with a spacing of 2 give 154.
int TKvxToolBarPager::TotalTabsWidth() const {
    int total = 0;
    const int last = FPages.Count() - 1;
    for (int i = 0; i <= last; ++i) {
        if (!FPages[i]->TabVisible())
            continue;
        total += FPages[i]->PageTabWidth();
        if (i < last)
            total += FCurrentSpacing;
    }
    return total;
}

// Lays the row out from the strip's left edge, which drops any scroll offset. ChainTabPositions is
// the variant that keeps the offset.
void TKvxToolBarPager::ResetTabPositions() {
    int x = TabStripRect().Left;
    for (int i = 0; i < FPages.Count(); ++i) {
        TKvxPage* page = FPages[i];
        if (!page->TabVisible())
            continue;
        page->SetPageTabLeft(x);
        x += page->PageTabWidth() + FCurrentSpacing;
    }
}

// The first visible tab stays where it is and the others are lined up behind it, so a scrolled row
// stays scrolled while its spacing or margins change.
void TKvxToolBarPager::ChainTabPositions() {
    const TKvxPage* previous = nullptr;
    for (int i = 0; i < FPages.Count(); ++i) {
        TKvxPage* page = FPages[i];
        if (!page->TabVisible())
            continue;
        if (previous)
            page->SetPageTabLeft(previous->PageTabLeft() + previous->PageTabWidth() + FCurrentSpacing);
        previous = page;
    }
}

// ---- Fitting ----------------------------------------------------------------------------------------------

void TKvxToolBarPager::ShiftTabsAfter(int From, int Delta) {
    // Delta must equal the change in the width of tab From; the gaps then stay as they were and no
    // chaining is needed. Hidden pages keep their old position until a later layout.
    for (int i = From + 1; i < FPages.Count(); ++i)
        if (FPages[i]->TabVisible())
            FPages[i]->SetPageTabLeft(FPages[i]->PageTabLeft() + Delta);
}

void TKvxToolBarPager::FitTabs() {
    if (!FLoaded || FPages.Count() == 0)
        return;
    int available = TabStripRect().Width();
    const int total = TotalTabsWidth();
    // The sum of what the grouped tabs have lost so far, measured against their full caption
    // widths.
    int shrunkGrouped = 0;
    for (int i = 0; i < FPages.Count(); ++i) {
        const TKvxPage* page = FPages[i];
        if (page->TabVisible() && PageInGroup(i))
            shrunkGrouped += page->FullCaptionWidth() - page->CaptionWidth();
    }
    // An exactly full row would otherwise take neither branch below, and its shrunk grouped tabs
    // could not grow. With 400 available, a total of 400 and 12 pixels lost, the limit becomes 405
    // and FitTooNarrow runs with 5 pixels of room.
    if (total == available && shrunkGrouped > 0)
        available += std::min(kFitStep, shrunkGrouped);
    if (TotalTabsWidth() > available)
        FitTooWide(available);
    else if (TotalTabsWidth() < available)
        FitTooNarrow(available, shrunkGrouped);
}

void TKvxToolBarPager::FitTooWide(int Available) {
    // Measured afresh on each call, because every pixel taken from the spacing or a margin changes
    // the width of several tabs at once.
    auto excess = [&] { return TotalTabsWidth() - Available; };
    // Spacing goes first: with ten visible tabs a single step wins back 9 pixels without touching
    // a caption.
    while (excess() > 0 && FCurrentSpacing > FTabSettings->MinimumSpacing())
        --FCurrentSpacing;
    ChainTabPositions();
    // Margins give up a pixel at a time, left then right, each down to the minimum.
    auto squeeze = [&](int& Left, int& Right) {
        const int least = FTabSettings->MinimumMargin();
        while (excess() > 0 && (Left > least || Right > least)) {
            if (Left > least)
                --Left;
            if (excess() > 0 && Right > least)
                --Right;
        }
        ChainTabPositions();
    };
    // Plain tabs give up their margins before grouped ones do, and captions are cut only when both
    // are used up.
    if (excess() > 0)
        squeeze(FPlainLeftMargin, FPlainRightMargin);
    if (excess() > 0)
        squeeze(FGroupedLeftMargin, FGroupedRightMargin);
    // From here on the excess is counted down by hand, as each cut takes a known number of pixels
    // from one tab.
    int d = excess();
    if (d <= 0)
        return;
    // The widest tab of those allowed gives up to 5 pixels, never going below the minimum tab width.
    auto shrinkWidest = [&](bool Grouped) {
        int widest = -1;
        for (int i = 0; i < FPages.Count(); ++i) {
            const TKvxPage* page = FPages[i];
            if (page->TabVisible() && (Grouped || !PageInGroup(i)) &&
                (widest < 0 || page->PageTabWidth() > FPages[widest]->PageTabWidth()))
                widest = i;
        }
        // The grouped pass runs only when no ungrouped tab is above the minimum, so a widest tab
        // that is still wider than 24 belongs to a group. False tells the loop that nothing more
        // can be cut.
        if (widest < 0 || FPages[widest]->PageTabWidth() <= kMinTabWidth || (Grouped && !PageInGroup(widest)))
            return false;
        TKvxPage* page = FPages[widest];
        // A tab of 27 pixels with 9 left to save gives up only 3, because the minimum width is the
        // tightest of the three limits.
        const int r = std::min({page->PageTabWidth() - kMinTabWidth, kFitStep, d});
        page->SetCaptionWidth(page->CaptionWidth() - r);
        ShiftTabsAfter(widest, -r);
        d -= r;
        return true;
    };
    // While one ungrouped tab can still shrink, this call cuts ungrouped tabs alone and then
    // returns, even if some excess remains. Grouped tabs are left for a later call.
    bool ungroupedWide = false;
    for (int i = 0; i < FPages.Count(); ++i)
        ungroupedWide |=
            FPages[i]->TabVisible() && !PageInGroup(i) && FPages[i]->PageTabWidth() > kMinTabWidth;
    // Each successful cut takes at least one pixel, so the total width is a ceiling on the number
    // of steps.
    const int bound = TotalTabsWidth();
    if (ungroupedWide) {
        // The work happens in the condition: shrinkWidest cuts one tab and lowers d, so the body
        // stays empty.
        for (int step = 0; step < bound && d > 0 && shrinkWidest(false); ++step) {
        }
        return;
    }
    // Grouped tabs may stick out by 5 pixels before they give up width.
    d -= kFitStep;
    for (int step = 0; step < bound && d > 0 && shrinkWidest(true); ++step) {
    }
}

// Captions are restored first, then spacing, then margins, and a stage starts only if the one
// before left no shrunk caption. Shrunk is what the grouped tabs have lost, as summed up by
// FitTabs.
void TKvxToolBarPager::FitTooNarrow(int Available, int Shrunk) {
    int room = Available - TotalTabsWidth();
    const int bound = TotalTabsWidth();
    auto isShrunk = [&](int i) {
        const TKvxPage* page = FPages[i];
        return page->TabVisible() && page->CaptionWidth() < page->FullCaptionWidth();
    };
    bool anyShrunk = false;
    for (int i = 0; i < FPages.Count(); ++i)
        anyShrunk |= isShrunk(i);
    if (anyShrunk) {
        // Up to 5 pixels of overhang are granted when the room does not cover what the grouped
        // tabs lost. A room of 10 against a loss of 12 becomes 12, enough to restore them fully
        // with 2 pixels sticking out.
        if (room > 0 && room < Shrunk)
            room += std::min(kFitStep, Shrunk - room);
        for (int step = 0; step < bound && room > 0; ++step) {
            // The narrowest shrunk tab, grouped ones first; widths from 1500 on are never picked.
            int pick = -1;
            // Pass 0 looks at grouped tabs and pass 1 at the others, so an ungrouped caption grows
            // only when no grouped one qualifies.
            for (int pass = 0; pass < 2 && pick < 0; ++pass)
                for (int i = 0; i < FPages.Count(); ++i) {
                    if (!isShrunk(i) || PageInGroup(i) != (pass == 0) || FPages[i]->CaptionWidth() >= 1500)
                        continue;
                    if (pick < 0 || FPages[i]->CaptionWidth() < FPages[pick]->CaptionWidth())
                        pick = i;
                }
            if (pick < 0)
                break;
            TKvxPage* page = FPages[pick];
            // Feeding the narrowest tab in small steps evens the captions out. With captions of 30
            // and 45, both 60 when full, and a room of 12, the first goes to 35, 40 and then 42
            // while the second waits.
            const int r = std::min({page->FullCaptionWidth() - page->CaptionWidth(), kFitStep, room});
            page->SetCaptionWidth(page->CaptionWidth() + r);
            ShiftTabsAfter(pick, r);
            room -= r;
        }
        // One caption still cut short keeps spacing and margins squeezed, so that later room goes
        // to the captions first.
        for (int i = 0; i < FPages.Count(); ++i)
            if (isShrunk(i))
                return;
    }
    // Tested against the plain limit, without the overhang granted to captions above.
    auto fits = [&] { return TotalTabsWidth() <= Available; };
    while (FCurrentSpacing < FTabSettings->Spacing()) {
        ++FCurrentSpacing;
        // The step is tried and undone if it overflows, because one pixel of spacing costs one per
        // gap. With 5 gaps and 7 pixels to spare the spacing grows by 1, as a second step would
        // need 10.
        if (!fits()) {
            --FCurrentSpacing;
            break;
        }
    }
    ChainTabPositions();
    // Margins win back a pixel at a time, left then right; the step that overflows is taken back.
    auto grow = [&](int& Left, int& Right) {
        while (Left < FTabSettings->LeftMargin() || Right < FTabSettings->RightMargin()) {
            int& side = Left < FTabSettings->LeftMargin() ? Left : Right;
            ++side;
            if (!fits()) {
                --side;
                break;
            }
            // The right margin follows within the same round only if the left one has just grown.
            // Without the address test a round that already widened the right side would widen it
            // twice.
            if (&side == &Left && Right < FTabSettings->RightMargin()) {
                ++Right;
                if (!fits()) {
                    --Right;
                    break;
                }
            }
        }
        ChainTabPositions();
    };
    // Grouped tabs get their margins back first, the plain ones take what is left.
    grow(FGroupedLeftMargin, FGroupedRightMargin);
    grow(FPlainLeftMargin, FPlainRightMargin);
}

// ---- Scrolling --------------------------------------------------------------------------------------------

int TKvxToolBarPager::FittingTabCount(int Index, bool Forward, int& LastIndex) const {
    // Counts as if tab Index stood at the strip's left edge, wherever it is now, and adds up
    // widths to the right or, going backwards, to the left. LastIndex is written only when a tab
    // fits, so callers preset it to a usable value.
    const plat::TRect strip = TabStripRect();
    int x = strip.Left;
    int count = 0;
    for (int i = Index; i >= 0 && i < FPages.Count(); i += Forward ? 1 : -1) {
        const TKvxPage* page = FPages[i];
        if (!page->TabVisible())
            continue;
        // A tab reaching exactly to the right edge no longer counts. In a strip of 100 pixels,
        // tabs of 40 with a spacing of 2 end at 40, 82 and 124, so two fit.
        if (x + page->PageTabWidth() >= strip.Right)
            break;
        ++count;
        LastIndex = i;
        x += page->PageTabWidth() + FCurrentSpacing;
    }
    return count;
}

void TKvxToolBarPager::ResetTabScroll() {
    // The scroller is emptied before the tabs are placed, then UpdateTabScroll works out its new
    // range. While designing, loading or without pages that call returns early and the range stays
    // at zero.
    FScrollIndex = 0;
    FTabScroller->SetMin(0);
    FTabScroller->SetMax(0);
    FTabScroller->SetPosition(0);
    ResetTabPositions();
    UpdateTabScroll();
}

void TKvxToolBarPager::UpdateTabScroll() {
    if (Designing() || Loading() || FPages.Count() == 0)
        return;
    // Counts how often the row must move on until the last visible tab has been shown. Ten equal
    // tabs with four fitting are covered as 4, 8 and 10, which makes 2 steps.
    int steps = 0;
    if (TotalTabsWidth() > TabStripRect().Width()) {
        int visible = 0;
        for (int i = 0; i < FPages.Count(); ++i)
            visible += FPages[i]->TabVisible() ? 1 : 0;
        int shown = 0;
        int index = 0;
        while (index < FPages.Count()) {
            int last = index;
            // A tab wider than the strip still counts as one shown tab, so the walk always advances.
            shown += std::max(1, FittingTabCount(index, true, last));
            if (shown >= visible)
                break;
            ++steps;
            index = last + 1;
        }
    }
    FTabScroller->SetMax(steps);
    // The range may have shrunk, for example after the window grew, so the position is pulled back
    // before the buttons are judged by it.
    if (FTabScroller->Position() > FTabScroller->Max())
        FTabScroller->SetPosition(FTabScroller->Max());
    UpdateTabScrollButtons();
}

void TKvxToolBarPager::UpdateTabScrollButtons() {
    const plat::TRect strip = TabStripRect();
    // The button is passed by reference so that it can be created on first need. After that it is
    // hidden and shown again rather than recreated.
    auto place = [&](TKvxPageScrollButton*& Button, bool Needed, bool Right) {
        if (!Needed) {
            if (Button)
                Button->Hide();
            return;
        }
        if (!Button)
            Button =
                TKvxPageScrollButton::ForEnd(this, Right, [this, Right] { ScrollTabsBy(Right ? 1 : -1); });
        // The buttons lie on top of the strip's ends and cover 12 pixels of it, so the tabs are
        // not laid out around them. In a strip ending at 796 the right one starts at 784.
        const int width = 12;
        Button->SetBounds(Right ? strip.Right - width : strip.Left, strip.Top, width, strip.Height() - 5);
        // Copied on each update, so that a change of styler also reaches a button that already
        // exists.
        Button->Appearance()->Assign(FCurrentStyler->GlowButtonAppearance());
        Button->Show();
        Button->BringToFront();
    };
    place(FLeftScrollButton, FTabScroller->CanGoBack(), false);
    place(FRightScrollButton, FTabScroller->CanGoForward(), true);
}

// Returns the steps really taken, negative when going back and 0 when nothing moved. The scroller
// counts steps while FScrollIndex is a page index, so each step has to be translated into the tabs
// that fit.
int TKvxToolBarPager::ScrollTabsBy(int Steps) {
    int done = 0;
    if (Steps > 0) {
        done = std::min(Steps, FTabScroller->Max() - FTabScroller->Position());
        if (done <= 0 || !FTabScroller->CanGoForward())
            return 0;
        // Moved before ScrollTabsTo, which ends by setting the scroll buttons from this position.
        FTabScroller->SetPosition(FTabScroller->Position() + done);
        int index = FScrollIndex;
        for (int step = 0; step < done && index < FPages.Count() - 1; ++step) {
            // A first tab that fits nowhere on its own still moves the row on by itself.
            int last = index;
            FittingTabCount(index, true, last);
            // The next step starts behind the last tab that fitted: with tabs 0 to 3 showing, it
            // starts at 4. The limit keeps the index on an existing page.
            index = std::min(last + 1, FPages.Count() - 1);
        }
        ScrollTabsTo(index);
    } else if (Steps < 0) {
        done = -std::min(-Steps, FTabScroller->Position() - FTabScroller->Min());
        if (!FTabScroller->CanGoBack() || FScrollIndex == 0 || done == 0)
            return 0;
        FTabScroller->SetPosition(FTabScroller->Position() + done);
        int index = FScrollIndex - 1;
        for (int step = 0; step < -done; ++step) {
            int lowest = index;
            FittingTabCount(index, false, lowest);
            // Once the backward walk reaches tab 1 or 0 the row returns to its very start, which
            // also keeps the index from going negative.
            if (lowest - 1 <= 0) {
                index = 0;
                break;
            }
            index = lowest - 1;
        }
        ScrollTabsTo(index);
    } else {
        return 0;
    }
    // The active page is a window of its own, so invalidating the tab row does not reach it and
    // its top 3 pixel rows are marked separately.
    if (TKvxPage* page = ActivePage(); page && page->HandleAllocated()) {
        const plat::TRect top(0, 0, page->Width(), 3);
        plat::InvalidateRect(page->WindowHandle(), &top, false);
    }
    return done;
}

void TKvxToolBarPager::ScrollTabsTo(int Index) {
    const plat::TRect strip = TabStripRect();
    auto shiftAll = [&](int Delta) {
        for (int i = 0; i < FPages.Count(); ++i)
            FPages[i]->SetPageTabLeft(FPages[i]->PageTabLeft() + Delta);
        InvalidateTab(-1);
    };
    // Slides the row by Total pixels (negative: to the left) in steps of 5, the last one shortened.
    auto slide = [&](int Total) {
        const int sign = Total < 0 ? -1 : 1;
        // A total of -12 moves the tabs by 5, 5 and 2 pixels to the left, and each move marks the
        // row for repainting.
        for (int left = std::abs(Total); left > 0; left -= kFitStep)
            shiftAll(sign * std::min(kFitStep, left));
    };
    if (Index > FScrollIndex) {
        int ignored = 0;
        // Near the end of the row a later start shows fewer tabs, so the start is moved back while
        // that adds one. With ten equal tabs and four fitting, a target of 8 goes to 7 and then 6,
        // where tabs 6 to 9 fill the strip.
        while (Index > 0 && FittingTabCount(Index - 1, true, ignored) > FittingTabCount(Index, true, ignored))
            --Index;
        if (Index <= FScrollIndex || Index >= FPages.Count())
            return;
        int lastVisible = -1;
        for (int i = 0; i < FPages.Count(); ++i)
            if (FPages[i]->TabVisible())
                lastVisible = i;
        const int toStrip = FPages[Index]->PageTabLeft() - strip.Left;
        // The row moves by the shorter of two distances, so that no gap opens behind the last tab.
        // If the target is 300 pixels from the left edge but the last tab sticks out by only 120,
        // the row moves by 120.
        const int toEnd = lastVisible < 0 ? toStrip : TabRect(lastVisible).Right - strip.Right;
        slide(-std::max(0, std::min(toStrip, toEnd)));
    } else if (Index < FScrollIndex) {
        Index = std::max(0, Index);
        // Going back only moves the row to the right, and only as far as needed to bring the
        // target tab to the strip's left edge.
        slide(std::max(0, strip.Left - FPages[Index]->PageTabLeft()));
    }
    FScrollIndex = Index;
    UpdateTabScroll();
}

// ---- Mouse on the tab row ---------------------------------------------------------------------------------

bool TKvxToolBarPager::IsTabEnabled(int Index) const {
    // There is no range check here, so the caller must pass the index of an existing page.
    return FPages[Index]->TabEnabled();
}

void TKvxToolBarPager::StartTabGlow(int Index, int Step, int State) {
    TKvxPage* page = FPages[Index];
    // The timer callback keeps a bare page pointer, so the glow has to end before the page is
    // destroyed.
    page->Glow().Start(Step, State, FadeTimerInterval,
                       [page](plat::TObject* Sender) { page->PageTabGlowTick(Sender); });
}

void TKvxToolBarPager::TabHovered(int Index) {
    FLastHotTab = Index;
    Invalidate();
}

void TKvxToolBarPager::TabClickSelected(int, int) {
    Invalidate();
    // The release belonging to this click raises the count to 0, so the click that selects a tab
    // is not taken as the first half of a double click in MouseUp.
    FClickCount = -1;
}

void TKvxToolBarPager::MouseMove(plat::TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (Designing())
        return;
    // Pages may have gone since the index was stored, and it must not be used to reach beyond the
    // list.
    if (FHotTabIndex >= FPages.Count())
        FHotTabIndex = -1;
    const plat::TPoint p(X, Y);
    if (!TabRowRect().Contains(p))
        return;
    HoverTab(TabAt(p));
}

void TKvxToolBarPager::MouseLeave() {
    FHintTabIndex = -1;
    // A leave message while the cursor is still on the tabs keeps the hot tab as it is. The hint
    // index is reset in any case.
    if (Designing() || CursorOnTabs(TabStripRect(), plat::tpTop))
        return;
    LeaveTabs();
}

void TKvxToolBarPager::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CaptionMouseDown(Button, X, Y))
        return;
    // Cleared before the other checks, so that a press beside the tabs does not leave an earlier
    // tab looking pressed.
    FDownTabIndex = -1;
    if (FKeyTipMode)
        ExitKeyTips(true);
    const plat::TPoint p(X, Y);
    if (!TabRowRect().Contains(p))
        return;
    const int tab = TabAt(p);
    if (tab < 0)
        return;
    // Stays empty when there is no handler. The tab index is captured by value, as the callable is
    // handed on to ClickTab.
    std::function<void()> click;
    if (OnTabClick)
        click = [this, tab] { OnTabClick(this, tab); };
    if (ClickTab(tab, click) < 0)
        return;
    // With the pages folded away a click opens the popup or closes the one showing. From the
    // second counted release on the popup is left alone.
    if (!FExpanded) {
        if (!MinimizedPopupShowing())
            ShowMinimizedPopup();
        else if (FClickCount < 2)
            HideMinimizedPopup();
    }
}

void TKvxToolBarPager::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    ClearPress();
    const plat::TPoint p(X, Y);
    if (TabRowRect().Contains(p)) {
        const int tab = TabAt(p);
        if (tab >= 0 && tab == FActiveIndex) {
            ++FClickCount;
            // Switching the timer off and on restarts its interval, so the pause is measured from
            // the latest release.
            FClickTimer->SetEnabled(false);
            FClickTimer->SetEnabled(true);
        }
    } else if (const int group = GroupAt(p); group >= 0) {
        const TTabGroupItem* item = FTabGroups->Items(group);
        // A click on a group's label goes to the first enabled, visible tab of the group. The
        // search ends there even if that tab is already active, and the bound on FPages guards
        // against a group range longer than the list.
        for (int i = item->TabIndexStart(); i <= item->TabIndexEnd() && i < FPages.Count(); ++i)
            if (FPages[i]->Enabled() && FPages[i]->TabVisible()) {
                if (i != FActiveIndex)
                    SelectTab(i);
                break;
            }
        if (OnTabGroupClick)
            OnTabGroupClick(this, group);
    }
    // Two quick releases on the active tab fold the pages away or bring them back.
    if (FClickCount > 1 && FHidePagesOnDblClick) {
        SetExpanded(!FExpanded);
        // Timer and count are reset together, so a third quick release starts a new count instead
        // of toggling again.
        FClickTimer->SetEnabled(false);
        FClickCount = 0;
    }
}

} // namespace ui

// ---- Painting ---------------------------------------------------------------------------------------------

namespace ui {

namespace {

// The tab row's background: a banded gradient, a flat colour, or nothing.
void FillRowBackground(plat::TCanvas& Canvas, const TGradientBackground& B, const plat::TRect& R) {
    // With no colour set the canvas keeps what it holds, which lets the styler's background
    // picture show through behind the tabs.
    if (B.Color() == plat::clNone)
        return;
    if (B.ColorTo() == plat::clNone) {
        Canvas.Brush()->SetStyle(plat::bsSolid);
        Canvas.Brush()->SetColor(B.Color());
        Canvas.FillRect(R);
        return;
    }
    DrawBandGradient(Canvas, B.Color(), B.ColorTo(), B.Steps(), R, B.Direction() == toolbar::gdHorizontal);
}

} // namespace

bool TKvxToolBarPager::ReadCanvasPixel(plat::TCanvas& Source, int X, int Y, plat::TColor& Color) const {
    // The bounds are those of the pager, so Source must be at least as large; the bitmap in
    // DrawTab is made the pager's size. Out of bounds, Color keeps its value, and a caller can
    // preset a fallback.
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return false;
    Color = Source.Pixels(X, Y);
    return Color != plat::CLR_INVALID;
}

void TKvxToolBarPager::CopyCanvasPixel(plat::TCanvas& Source, plat::TCanvas& Target, int ToX, int ToY,
                                       int FromX, int FromY) const {
    plat::TColor color = 0;
    if (ReadCanvasPixel(Source, FromX, FromY, color))
        Target.SetPixels(ToX, ToY, color);
}

void TKvxToolBarPager::Paint() {
    TCustomControl::Paint();
    plat::TCanvas& canvas = *Canvas();
    if (plat::TBitmap* picture = FCurrentStyler->BackGround(); picture && !picture->Empty()) {
        switch (FCurrentStyler->BackGroundDisplay()) {
        case bdTile:
            // The step is at least 1, otherwise a picture reporting a zero width or height would
            // keep these loops from advancing.
            for (int x = 1; x < Width() - 2; x += std::max(1, picture->Width()))
                for (int y = 1; y < Height() - 2; y += std::max(1, picture->Height()))
                    canvas.Draw(x, y, picture);
            break;
        case bdCenter:
            canvas.Draw((Width() - picture->Width()) / 2, (Height() - picture->Height()) / 2, picture);
            break;
        case bdStretch:
            canvas.StretchDraw(plat::TRect(2, 2, Width() - 2, Height() - 2), picture);
            break;
        }
    }
    // Caption and tab row are painted over the picture, so the picture has to come first.
    DrawCaptionBar();
    DrawTabRow();
    // The state of the MDI child is polled here, on each paint, so anything that changes it needs
    // a repaint of the pager to take effect.
    CheckMDIState();
    if (FCaption->Visible() && FCaptionButtons != 0)
        if (const plat::TCustomForm* form = ParentForm(); form && form->WindowState() != FFormWindowState) {
            // Remembered before the buttons are updated, so a repaint caused by the update finds
            // no difference and does not repeat it.
            FFormWindowState = form->WindowState();
            UpdateCaptionButtons(true);
        }
    DrawPageShadow();
    if (Parent() && IsOfClassNamed(Parent(), "TKvxToolBarForm") && !IsVistaOrLater())
        DrawCornerMarks();
}

void TKvxToolBarPager::DrawPageShadow() {
    TKvxPage* page = ActivePage();
    if (!page)
        return;
    plat::TCanvas& canvas = *Canvas();
    const plat::TRect client = page->ClientRect();
    const plat::TRect r(page->Left(), page->Top(), page->Left() + client.Width(),
                        page->Top() + client.Height());
    // Only a fallback: the pixel just below the page's lower left corner replaces it when that
    // lies within the pager. It is sampled before the shadow lines are drawn.
    plat::TColor below = TabAppearanceOf(-1)->BackGround()->Color();
    ReadCanvasPixel(canvas, r.Left, r.Bottom + 1, below);
    const plat::TColor shadow = FCurrentStyler->PageAppearance()->ShadowColor();
    auto line = [&](plat::TColor Color, int X1, int Y1, int X2, int Y2) {
        canvas.Pen()->SetColor(Color);
        canvas.MoveTo(X1, Y1);
        canvas.LineTo(X2, Y2);
    };
    // DarkenColor with a negative percent lightens, each channel held to 0..255.
    line(toolbar::DarkenColor(shadow, -15), r.Left + 4, r.Bottom, r.Right, r.Bottom);
    // The lines start 4 or 5 pixels in from the far corner, which makes the shadow look offset to
    // the lower right. The outer pair uses weaker percentages than the inner pair for a soft edge.
    line(toolbar::DarkenColor(below, 10), r.Right, r.Bottom, r.Right, r.Top + 4);
    line(toolbar::DarkenColor(shadow, -20), r.Left + 5, r.Bottom + 1, r.Right + 1, r.Bottom + 1);
    line(toolbar::DarkenColor(below, 5), r.Right + 1, r.Bottom + 1, r.Right + 1, r.Top + 5);
}

void TKvxToolBarPager::DrawTabRow() {
    plat::TCanvas& canvas = *Canvas();
    const plat::TRect row = TabRowRect();
    const TGradientBackground* background = FCurrentStyler->TabAppearance()->BackGround();
    // The fill runs down to the client's bottom, not just the row's, so the borders around the
    // page get the same background.
    FillRowBackground(canvas, *background, plat::TRect(row.Left, row.Top, row.Right, ClientRect().Bottom));
    if (FCaption->Visible()) {
        canvas.Pen()->SetColor(BlendColor(plat::clWhite, background->Color(), 70));
        canvas.MoveTo(row.Left, row.Top + 1);
        canvas.LineTo(row.Right, row.Top + 1);
    }
    // Group labels come first because the tabs are drawn over them.
    DrawTabGroups();
    for (int i = 0; i < FPages.Count(); ++i)
        DrawTab(i);
}

void TKvxToolBarPager::DrawTab(int Index) {
    if (Index < 0 || Index >= FPages.Count() || FTabSettings->Height() <= 0)
        return;
    const plat::TRect r = TabRect(Index);
    const plat::TRect strip = TabStripRect();
    // Hidden pages arrive here too and are dropped by this test, the same one ClippedTabRect uses.
    if ((r.Left < 0 && r.Right < 0) || r.Right <= strip.Left || r.Left >= strip.Right)
        return;
    TKvxPage* page = FPages[Index];
    const TCustomTabAppearance* a = TabAppearanceOf(Index);
    const TGradientBackground* background = FCurrentStyler->TabAppearance()->BackGround();
    // A tab that sticks out of the strip is drawn aside and only its part within the strip copied over.
    const bool clipped = r.Left < strip.Left || r.Right > strip.Right;
    std::unique_ptr<plat::TBitmap> aside;
    if (clipped) {
        aside = std::make_unique<plat::TBitmap>();
        // The bitmap has the pager's size, so the same coordinates serve on both canvases. Only
        // the tab's own rectangle is filled, as nothing else is copied back.
        aside->SetSize(Width(), Height());
        FillRowBackground(*aside->Canvas(), *background, r);
    }
    plat::TCanvas& canvas = clipped ? *aside->Canvas() : *Canvas();
    plat::TColor highlight = a->HighLightColor();

    int firstVisible = -1;
    for (int i = 0; i < FPages.Count() && firstVisible < 0; ++i)
        if (FPages[i]->TabVisible())
            firstVisible = i;
    // A thin separator stands in for the gap once spacing is down to its minimum. The first
    // visible tab has no neighbour to be parted from, and for a clipped tab the line would fall
    // outside the part copied back.
    if (FCurrentSpacing <= FTabSettings->MinimumSpacing() && Index != firstVisible && !clipped)
        DrawBandGradient(canvas, BlendColor(background->Color(), a->BorderColorSelected(), 60),
                         a->BorderColorSelected(), 40,
                         plat::TRect(r.Left - 2, r.Top + 1, r.Left - 1, r.Bottom), false);

    using tabpaint::tfsDisabled, tabpaint::tfsHot, tabpaint::tfsNormal, tabpaint::tfsSelected;
    tabpaint::TFaceColors face;
    plat::TColor text = plat::clNone;
    bool fill = true;
    const int h = page->HoverGlow();
    const bool glowing = page->GlowTimer() != nullptr;
    const bool hoverGlow = glowing && page->GlowMode() == TKvxPage::kGlowHover;
    const bool selectionGlow = glowing && page->GlowMode() == TKvxPage::kGlowSelection;
    // A hover fading in or out without a face of its own blends into the band behind the tabs.
    const tabpaint::TFaceColors band =
        tabpaint::BandFace(background->Color(), background->FarColor(), background->FarColor());
    auto state = [&](tabpaint::TTabFaceState State) {
        face = a->FaceColors(State);
        text = a->TextColorOf(State);
    };
    const bool active = Index == FActiveIndex;
    const bool hot = Index == FHotTabIndex;
    // The first matching state wins: disabled, selected, hot, then normal. A disabled tab takes
    // its disabled face only while unselected tabs have faces at all.
    if (!page->TabEnabled() && FShowNonSelectedTabs) {
        state(tfsDisabled);
    } else if (active && (FExpanded || MinimizedPopupShowing())) {
        // With the pages folded and no popup showing, the active tab skips this branch and looks
        // like any other tab.
        state(tfsSelected);
        if (hot) {
            face.BorderColor = a->BorderColorSelectedHot();
            highlight = a->HighLightColorSelectedHot();
        }
        if (selectionGlow) {
            tabpaint::TFaceColors from = a->FaceColors(tfsSelected);
            // The blend starts from the border chosen above, so a selected tab under the mouse
            // keeps its hot border as the starting colour.
            from.BorderColor = face.BorderColor;
            tabpaint::BlendFaceColors(face, from, a->FaceColors(tfsHot), page->SelectionGlow());
        } else if (hoverGlow) {
            face.BorderColor = BlendColor(a->BorderColorSelectedHot(), a->BorderColorSelected(), h);
        }
        // Tested last in this branch, so a press overrides both the hot colours and the border of
        // a running glow.
        if (Index == FDownTabIndex && !Designing()) {
            face.BorderColor = a->BorderColorDown();
            highlight = a->HighLightColorDown();
        }
    } else if (hot) {
        state(tfsHot);
        highlight = a->HighLightColorHot();
        if (hoverGlow)
            tabpaint::BlendFaceColors(face, a->FaceColors(tfsHot),
                                      FShowNonSelectedTabs ? a->FaceColors(tfsNormal) : band, h);
    } else if (FShowNonSelectedTabs) {
        state(tfsNormal);
        if (hoverGlow)
            tabpaint::BlendFaceColors(face, a->FaceColors(tfsHot), a->FaceColors(tfsNormal), h);
    } else {
        // Without a hover glow an unselected tab here has no face, just its caption and image on
        // the row. The gradient is still set up for the glow to blend.
        fill = hoverGlow;
        face.Gradient = a->GradientHot();
        face.GradientMirror = a->GradientMirrorHot();
        text = page->TabEnabled() ? a->TextColor() : a->TextColorDisabled();
        if (hoverGlow)
            tabpaint::BlendFaceColors(face, a->FaceColors(tfsHot), band, h);
    }
    bool focused = false;
    // Keyboard focus comes after the whole chain, so it replaces whatever face the active tab was
    // given.
    if (Focused() && active) {
        state(tfsHot);
        face.BorderColor = a->BorderColorSelectedHot();
        highlight = a->HighLightColorSelected();
        focused = true;
    }

    if (fill) {
        tabpaint::PaintTabFace(canvas, r, face, "", nullptr, tabpaint::ipLeft, Enabled(), false, FAntiAlias,
                               true, plat::tpTop);
        // The rounded top corners show what lies around the tab, which only the pager's own canvas holds:
        // the bitmap a clipped tab is drawn on was never painted outside the tab.
        plat::TCanvas& around = *Canvas();
        // Three pixels in each top corner take a colour from just outside the tab, which cuts the
        // corner off. For a tab at the pager's left edge the source lies at -1 and the copy is
        // skipped.
        CopyCanvasPixel(around, canvas, r.Left, r.Top, r.Left - 1, r.Top - 1);
        CopyCanvasPixel(around, canvas, r.Left + 1, r.Top, r.Left + 1, r.Top - 1);
        CopyCanvasPixel(around, canvas, r.Left, r.Top + 1, r.Left - 1, r.Top);
        CopyCanvasPixel(around, canvas, r.Right - 1, r.Top, r.Right + 1, r.Top);
        CopyCanvasPixel(around, canvas, r.Right - 2, r.Top, r.Right + 1, r.Top);
        CopyCanvasPixel(around, canvas, r.Right - 1, r.Top + 1, r.Right + 1, r.Top);
        auto line = [&](plat::TColor Color, int X1, int Y1, int X2, int Y2) {
            canvas.Pen()->SetColor(Color);
            canvas.MoveTo(X1, Y1);
            canvas.LineTo(X2, Y2);
        };
        line(BlendColor(plat::clWhite, face.Color, focused || hoverGlow ? 20 : 50), r.Left + 3, r.Top + 3,
             r.Right - 3, r.Top + 3);
        const plat::TColor shadow = FCurrentStyler->TabAppearance()->ShadowColor();
        if (shadow != plat::clNone) {
            // The shadow lies to the right of the tab's rectangle, so a clipped tab loses it when
            // only the inside is copied back.
            line(shadow, r.Right, r.Top + 3, r.Right, r.Bottom - 4);
            line(BlendColor(shadow, background->Color(), 40), r.Right + 1, r.Top + 4, r.Right + 1,
                 r.Bottom - 4);
        }
        if (highlight != plat::clNone) {
            line(BlendColor(face.Color, face.BorderColor, 80), r.Left + 3, r.Top + 1, r.Right - 3, r.Top + 1);
            line(highlight, r.Left + 1, r.Top + 3, r.Left + 1, r.Bottom - 5);
            line(highlight, r.Right - 2, r.Top + 3, r.Right - 2, r.Bottom - 5);
        }
    }

    // The same pair of margins FitTabs squeezes, so the content moves left as the tab gets
    // narrower.
    const int leftMargin = PageInGroup(Index) ? FGroupedLeftMargin : FPlainLeftMargin;
    plat::TRect area(r.Left + leftMargin, r.Top, r.Right, r.Bottom);
    if ((FImages || FDisabledImages) && page->ImageIndex() >= 0) {
        plat::TCustomImageList* images = FImages;
        bool imageEnabled = true;
        if (!page->Enabled()) {
            if (FDisabledImages)
                images = FDisabledImages;
            else
                imageEnabled = false;
        }
        // Still null for an enabled page when only a disabled image list is set; MeasureTab
        // reserved no room in that case.
        if (images) {
            images->Draw(&canvas, area.Left, r.Top + (r.Height() - images->Height()) / 2, page->ImageIndex(),
                         imageEnabled);
            area.Left += images->Width() + 2;
        }
    }
    area.Right -= 2;
    if (area.Right > area.Left) {
        // The caption is drawn on one line at its measured width, on a copy of the face, and only the part
        // within the tab is copied back: a narrowed tab cuts its caption off at its edge.
        const int lineWidth =
            page->FullCaptionWidth() + FTabSettings->LeftMargin() + FTabSettings->RightMargin() - leftMargin;
        plat::TBitmap caption;
        // Wide enough for the full caption as well as for the tab. With a full caption width of
        // 80, margins of 6 and 6 and a squeezed left margin of 3 the line is 89 wide; if the tab
        // has room for 60, the other 29 are cut off.
        caption.SetSize(std::max(area.Width(), lineWidth), r.Height());
        const plat::TRect local(0, 0, area.Width(), r.Height());
        // The face is copied in first so that the text is drawn over its real background. Both
        // rectangles have the same size, so nothing is scaled here or on the way back.
        caption.Canvas()->CopyRect(local, &canvas, area);
        const plat::TRect line(0, 0, caption.Width(), r.Height());
        plat::TFont font;
        font.Assign(FCurrentStyler->TabAppearance()->Font());
        if (text != plat::clNone)
            font.SetColor(text);
        plat::TRect measured(0, 0, 0, 0);
        DrawGdipWideCaption(*caption.Canvas(), plat::taLeftJustify, line, page->Caption(),
                            page->WideCaption(), font, page->Enabled(), true, FAntiAlias, measured, true);
        canvas.CopyRect(area, caption.Canvas(), local);
    }
    if (clipped) {
        // Tabs beyond the strip must not paint over the area beside it, so the copy is limited to
        // the overlap. For a strip ending at 737, a tab at 700 to 760 contributes only the columns
        // from 700 to 737.
        const plat::TRect inside(std::max(r.Left, strip.Left), r.Top, std::min(r.Right, strip.Right),
                                 r.Bottom);
        Canvas()->CopyRect(inside, &canvas, inside);
    }
}

} // namespace ui
