/*
 * Checks a pager's tab row: its geometry, how tabs are squeezed and scrolled, and how they answer
 * the mouse, fade, group and paint. The layout tests force known tab widths through BuildTabs and
 * then call the fitting or scrolling methods, so the expected numbers can be worked out by hand.
 * The mouse tests move and click through the driver, then advance its time and pump messages so
 * that fades can run to their end. Tabs are named by page index throughout, hidden pages included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PagerFixture.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Timer.h"
#include "ui/toolbars/KvxPageScrollButton.h"
#include "ui/toolbars/KvxToolBarDraw.h"

using namespace plat;
using namespace ui;
using pagertest::PagerTest;

namespace {

class PagerTabsTest : public PagerTest {
protected:
    // N pages whose tabs are all Width wide (margins included) in a strip StripWidth wide, laid out from
    // the strip's left; fitting has run on the short captions the pages were made with.
    void BuildTabs(int N, int Width, int StripWidth) {
        std::vector<std::string> captions;
        for (int i = 0; i < N; ++i)
            captions.push_back("T" + std::to_string(i));
        Build(captions);
        // Strip = width - start margin (60) - 4 - end margin (0) - 4.
        Form->SetClientWidth(StripWidth + Pager->TabSettings()->StartMargin() + 8);
        // A strip of 250 needs a client width of 250 + 60 + 8 = 318. A failed assert here leaves
        // only this helper; the calling test goes on.
        ASSERT_EQ(Pager->TabStripRect().Width(), StripWidth);
        // A resize fits the tabs again, so the forced widths go in after it.
        SetTabWidths(Width);
        Pager->ResetTabScroll();
    }
    void SetTabWidths(int Width) {
        const int margins = Pager->PlainLeftMargin() + Pager->PlainRightMargin();
        for (int i = 0; i < Pager->PageCount(); ++i) {
            // A tab is its caption plus both margins: with margins of 4 and 4, a width of 60
            // leaves 52 for the caption. The full width is set to the same value, so the tab
            // counts as not squeezed and has nothing to grow back to.
            Page(i)->SetCaptionWidth(Width - margins);
            Page(i)->SetFullCaptionWidth(Width - margins);
        }
    }
};

TEST_F(PagerTabsTest, TheGeometryFollowsCaptionTabSettingsAndMargins) {
    Build({"One"});
    EXPECT_EQ(Pager->CaptionRect(), TRect(0, 0, 600, 27));
    EXPECT_EQ(Pager->TabRowRect(), TRect(0, 27, 600, 53));
    // Left is the start margin of 60 plus 4, right is 600 - 4. The strip lies 4 lower than the
    // row, at the top and at the bottom.
    EXPECT_EQ(Pager->TabStripRect(), TRect(64, 31, 596, 57));
    EXPECT_EQ(Pager->PageRect(), TRect(4, 53, 596, 144));
    EXPECT_EQ(Page(0)->BoundsRect(), Pager->PageRect());
    Pager->Caption()->SetVisible(false);
    // A rectangle of -1 on all sides stands for something not shown; a hidden tab answers the same
    // way.
    EXPECT_EQ(Pager->CaptionRect(), TRect(-1, -1, -1, -1));
    EXPECT_EQ(Pager->TabRowRect().Top, 0);
    // The row moves up by the caption's 27, so the page top goes from 53 to 26.
    EXPECT_EQ(Page(0)->Top(), 26) << "the pages follow the caption bar";
    Pager->SetPageLeftMargin(10);
    // The margin of 10 shifts the strip and the page alike: 64 to 74, and 4 to 14.
    EXPECT_EQ(Pager->TabStripRect().Left, 74);
    EXPECT_EQ(Page(0)->Left(), 14);
}

TEST_F(PagerTabsTest, FourTabsOfSixtyLoseOnePixelOfSpacingInTwoHundredFifty) {
    BuildTabs(4, 60, 250);
    // 4 * 60 + 3 * 4 = 252, which is 2 too many for 250. Spacing of 3 gives 240 + 9 = 249, so
    // squeezing can stop at its first stage.
    EXPECT_EQ(Pager->TotalTabsWidth(), 252);
    Pager->FitTabs();
    EXPECT_EQ(Pager->CurrentSpacing(), 3);
    EXPECT_EQ(Pager->TotalTabsWidth(), 249);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Page(i)->PageTabWidth(), 60) << "nothing else changes";
        EXPECT_EQ(Pager->TabRect(i).Left, 64 + i * 63);
    }
    EXPECT_EQ(Pager->PlainLeftMargin(), 4);

    // Room comes back: the spacing grows again.
    Form->SetClientWidth(Form->ClientWidth() + 20);
    // The strip is now 270 wide and 252 fits again. No FitTabs call is needed: the resize does the
    // fitting.
    EXPECT_EQ(Pager->CurrentSpacing(), 4);
}

TEST_F(PagerTabsTest, SqueezingTakesSpacingThenMarginsThenWidthButNeverBelowTwentyFour) {
    BuildTabs(6, 80, 200);
    // The tabs ask for 6 * 80 + 5 * 4 = 500. Spacing of 3 brings that to 495 and margins of 3 to 6
    // * 78 + 15 = 483, still far above 200, so the captions have to give up width as well.
    Pager->FitTabs();
    EXPECT_EQ(Pager->CurrentSpacing(), 3);
    EXPECT_EQ(Pager->PlainLeftMargin(), 3);
    EXPECT_EQ(Pager->PlainRightMargin(), 3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(Page(i)->PageTabWidth(), 24) << i;
        // A caption narrower than its full width marks a squeezed tab. The full width is kept,
        // because widening has to know how far the caption may grow back.
        EXPECT_LT(Page(i)->CaptionWidth(), Page(i)->FullCaptionWidth()) << i;
        if (i > 0) {
            EXPECT_EQ(Pager->TabRect(i).Left, Pager->TabRect(i - 1).Right + 3) << "tabs stay chained";
        }
    }
    // Six tabs of at least 24 with spacing 3 still need 159: more than fits in 100 would be wrong.
    SetTabWidths(80);
    // 68 is the start margin of 60 plus the 8 that BuildTabs adds, which makes the strip 100 wide.
    Form->SetClientWidth(100 + 68);
    Pager->ResetTabScroll();
    Pager->FitTabs();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Page(i)->PageTabWidth(), 24) << i;

    // Widening gives caption widths back before spacing.
    Form->SetClientWidth(2000);
    Pager->FitTabs();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Page(i)->CaptionWidth(), Page(i)->FullCaptionWidth()) << i;
    EXPECT_EQ(Pager->CurrentSpacing(), 4);
    EXPECT_EQ(Pager->PlainLeftMargin(), 4);
}

TEST_F(PagerTabsTest, HiddenTabsTakeNoRoom) {
    BuildTabs(3, 50, 400);
    Page(1)->SetTabVisible(false);
    Pager->ResetTabScroll();
    EXPECT_EQ(Pager->TabRect(1), TRect(-1, -1, -1, -1));
    // One spacing of 4, not two: the hidden tab drops out together with its gap.
    EXPECT_EQ(Pager->TabRect(2).Left, Pager->TabRect(0).Right + 4);
    // The answer is the page index, not the position among the visible tabs. A point 10 past tab 0
    // crosses the gap of 4 and lies 6 inside tab 2.
    EXPECT_EQ(Pager->TabAt(TPoint(Pager->TabRect(0).Right + 10, 40)), 2);
}

TEST_F(PagerTabsTest, MDIButtonsShortenTheStripBy59) {
    Build({"One"});
    const int right = Pager->TabStripRect().Right;
    Form->SetFormStyle(fsMDIForm);
    Pager->SetAutoMDIButtons(true);
    ASSERT_TRUE(Pager->AutoMDIButtons());
    // The room goes as soon as the option is on, although no child window is open and nothing has
    // been painted since.
    EXPECT_EQ(Pager->TabStripRect().Right, right - 59);
}

TEST_F(PagerTabsTest, AnAntiAliasOfNoneAddsTwoPixels) {
    Build({"Caption"});
    Pager->SetAntiAlias(aaNone);
    int content = 0;
    Pager->MeasureTab(0, content);
    // The canvas must carry the tab font before TextWidth is asked, or the two widths would be
    // measured in different fonts.
    Pager->Canvas()->SetFont(Pager->CurrentToolBarStyler()->TabAppearance()->Font());
    EXPECT_EQ(content, Pager->Canvas()->TextWidth("Caption") + 2);
}

// ---- Scrolling ----

TEST_F(PagerTabsTest, OneStepBackLandsOneTabEarlier) {
    // 10 tabs of 60 in a strip of 200: three fit per screen (3 * 60 + 2 * 4 = 188 < 200).
    BuildTabs(10, 60, 200);
    int last = -1;
    // Counts from tab 0 forward; the out parameter receives the index of the last tab that fits.
    EXPECT_EQ(Pager->FittingTabCount(0, true, last), 3);
    EXPECT_EQ(last, 2);
    // The scroller counts steps, not tabs. Steps of three begin at tabs 0, 3, 6 and 9, so there
    // are three moves after the start.
    EXPECT_EQ(Pager->TabScroller().Max(), 3);
    ASSERT_NE(Pager->RightScrollButton(), nullptr);
    EXPECT_TRUE(Pager->RightScrollButton()->Visible());
    // The left button may not have been made yet, or may exist hidden; both count as not shown.
    EXPECT_TRUE(Pager->LeftScrollButton() == nullptr || !Pager->LeftScrollButton()->Visible());

    EXPECT_EQ(Pager->ScrollTabsBy(-1), 0) << "at the start nothing moves";
    EXPECT_EQ(Pager->TabRect(0).Left, 64);

    // The result is the number of steps really taken. Two steps of three tabs lead from 0 over 3
    // to 6.
    EXPECT_EQ(Pager->ScrollTabsBy(2), 2);
    EXPECT_EQ(Pager->ScrollIndex(), 6);
    EXPECT_EQ(Pager->TabRect(6).Left, 64);
    ASSERT_NE(Pager->LeftScrollButton(), nullptr);
    EXPECT_TRUE(Pager->LeftScrollButton()->Visible());

    EXPECT_EQ(Pager->ScrollTabsBy(-1), -1);
    // Going back from 6, tabs 5, 4 and 3 fit. The lowest is 3 and the view starts one before it,
    // at 2, so a step back is not the mirror of a step forward, which would give 3.
    EXPECT_EQ(Pager->ScrollIndex(), 2) << "the tab before the lowest one that fits backward from 5";
    EXPECT_EQ(Pager->TabRect(2).Left, 64);
}

TEST_F(PagerTabsTest, TabsWiderThanTheStripStillScrollOneByOne) {
    BuildTabs(3, 300, 200);
    int last = -1;
    // No tab fits whole, so the count is 0. Scrolling has to move by one tab all the same, or the
    // view would stay at 0 for good.
    EXPECT_EQ(Pager->FittingTabCount(0, true, last), 0);
    EXPECT_EQ(Pager->TabScroller().Max(), 2);
    EXPECT_EQ(Pager->ScrollTabsBy(1), 1);
    EXPECT_EQ(Pager->ScrollIndex(), 1);
    EXPECT_EQ(Pager->TabRect(1).Left, 64);
    EXPECT_EQ(Pager->ScrollTabsBy(1), 1);
    EXPECT_EQ(Pager->ScrollIndex(), 2);
    EXPECT_EQ(Pager->ScrollTabsBy(1), 0);
    // One step back lands one tab earlier than the screen before, as ever: here at the start.
    EXPECT_EQ(Pager->ScrollTabsBy(-1), -1);
    // From 2, the screen before holds just tab 1, and one tab earlier is 0.
    EXPECT_EQ(Pager->ScrollIndex(), 0);
    EXPECT_EQ(Pager->TabRect(0).Left, 64);
}

TEST_F(PagerTabsTest, TheRightScrollButtonScrolls) {
    BuildTabs(10, 60, 200);
    Driver.Pump();
    Driver.Click(Pager->RightScrollButton());
    Driver.Pump();
    // One click is one step, a screen of three tabs, and not a single tab.
    EXPECT_EQ(Pager->ScrollIndex(), 3);
}

// ---- Mouse ----

TEST_F(PagerTabsTest, HoverMakesAnEnabledTabHotAndStartsItsGlow) {
    Build({"One", "Two", "Three"});
    Page(2)->SetTabEnabled(false);
    Driver.MoveTo(TabCenter(1));
    EXPECT_EQ(Pager->HotTab(), 1);
    EXPECT_EQ(Pager->HintTab(), 1);
    ASSERT_NE(Page(1)->GlowTimer(), nullptr);
    // The sign of the step is the direction of the fade: positive lights the tab up, negative lets
    // it go dark.
    EXPECT_EQ(Page(1)->GlowStep(), 20);
    // Mode 0 is the fade of a hover; a newly selected tab runs in mode 1.
    EXPECT_EQ(Page(1)->GlowMode(), 0);

    Driver.MoveTo(TabCenter(2));
    EXPECT_EQ(Pager->HotTab(), -1) << "a disabled tab does not get hot";
    EXPECT_EQ(Pager->HintTab(), 2) << "but it still names the hint";
    EXPECT_EQ(Page(1)->GlowStep(), -20) << "the tab left behind fades out";

    Driver.MoveTo(At(300, 100));
    Driver.Advance(1000);
    Driver.Pump();
    EXPECT_EQ(Page(1)->GlowTimer(), nullptr) << "the fade ends and its timer goes";
}

// Every fade ends and takes its timer along: once the mouse has gone, nothing of the tab row keeps ticking,
// whether the tab was left for the page below, for another control, or pressed on the way.
TEST_F(PagerTabsTest, OnceTheMouseHasGoneNoTabTimerRuns) {
    Build({"One", "Two", "Three"});
    // Later counts are compared with this one instead of zero, so timers that have nothing to do
    // with the tabs do not matter.
    const auto idle = TTestDriver::RunningTimers();
    auto allIdle = [&] {
        // Both checks are needed: the loop finds a page that still holds a timer or a fade mode,
        // the total finds a timer that no page points to any more.
        for (int i = 0; i < Pager->PageCount(); ++i)
            if (Page(i)->GlowTimer() || Page(i)->GlowMode() != TKvxPage::kGlowIdle)
                return false;
        return TTestDriver::RunningTimers() == idle;
    };
    const TPoint onPage = At(300, 100), belowPager = TTestDriver::ScreenPoint(Form, TPoint(300, 220));
    struct TCase {
        const char* Name;
        bool Press;
        TPoint Away;
    };
    // The cases share one pager, so each starts from what the one before left, and a timer that
    // survives one case would show up in the next.
    for (const TCase& c : {TCase{"onto the page", false, onPage}, TCase{"off the pager", false, belowPager},
                           TCase{"pressed, then off the pager", true, belowPager}}) {
        SCOPED_TRACE(c.Name);
        Driver.MoveTo(TabCenter(1));
        Driver.Advance(300);
        Driver.Pump();
        // Without a running timer at this point, the idle check at the end would prove nothing.
        ASSERT_NE(Page(1)->GlowTimer(), nullptr) << "a lit tab watches the mouse";
        if (c.Press) {
            Driver.Click(TabCenter(2));
            Driver.Advance(300);
            Driver.Pump();
        }
        Driver.MoveTo(c.Away);
        Driver.Advance(1000);
        Driver.Pump();
        EXPECT_EQ(Pager->HotTab(), -1);
        EXPECT_TRUE(allIdle()) << "a tab's fade timer keeps running";
    }
}

TEST_F(PagerTabsTest, PressingTabs) {
    Build({"One", "Two", "Three"});
    Page(2)->SetTabEnabled(false);
    std::vector<std::string> log;
    Pager->OnTabClick = [&](TObject*, int Tab) { log.push_back("click " + std::to_string(Tab)); };
    // The handler leaves its bool& as it came, so the changes go ahead.
    Pager->OnChanging = [&](TObject*, int, int To, bool&) {
        log.push_back("changing " + std::to_string(To));
    };

    Driver.Press(TabCenter(2));
    // The whole log is compared, so an extra event fails as well: a disabled tab reports its click
    // but does not get as far as asking for a change.
    EXPECT_EQ(log, (std::vector<std::string>{"click 2"}));
    EXPECT_EQ(Pager->ActiveIndex(), 0) << "a disabled tab is not selected";
    EXPECT_EQ(Pager->PressedTab(), 2) << "but shows pressed";
    Driver.Release(TabCenter(2));
    EXPECT_EQ(Pager->PressedTab(), -1);

    log.clear();
    Driver.Click(TabCenter(0));
    EXPECT_EQ(log, (std::vector<std::string>{"click 0"})) << "the active tab asks for no change";

    log.clear();
    Driver.Click(TabCenter(1));
    // The click is reported before the change is asked for. A click handler therefore runs while
    // the old tab is still active.
    EXPECT_EQ(log, (std::vector<std::string>{"click 1", "changing 1"}));
    EXPECT_EQ(Pager->ActiveIndex(), 1);
    ASSERT_NE(Page(1)->GlowTimer(), nullptr);
    EXPECT_EQ(Page(1)->GlowMode(), 1) << "the new tab fades in its selection";
}

// A program's click handler may take pages away, the clicked one among them: the press that follows
// goes to the clicked tab where it now lies, or to none once it is gone, never past the end of the list
// nor to the neighbour that moved into its place.
TEST_F(PagerTabsTest, AClickHandlerMayTakePagesAway) {
    std::string failure;
    Application->OnException = [&](TObject*, Exception& E) { failure = E.Message(); };
    // A guard does the reset because a failed assert returns early, and the handler refers to a
    // local string. Being declared after that string, the guard runs before the string is
    // destroyed.
    const ScopeGuard restore([] { Application->OnException = nullptr; });
    struct TCase {
        const char* Name;
        int Clicked;
        int Removed;
        const char* Active;
    };
    Build({});
    // The last case is the shifting one: tab 2 is clicked and page 1 deleted, so "Three" slides to
    // index 1 and must still be selected. In the middle case "Three" slides into the clicked index
    // 1, and "One" has to stay active.
    for (const TCase& c :
         {TCase{"the active tab", 0, 0, "Two"}, TCase{"a tab in the middle", 1, 1, "One"},
          TCase{"the last tab", 2, 2, "One"}, TCase{"a tab before the clicked one", 2, 1, "Three"}}) {
        SCOPED_TRACE(c.Name);
        // Deleting a page takes it out of the pager's list, so page 0 is a new one on each pass
        // until the list is empty.
        while (Pager->PageCount() > 0)
            delete Page(0);
        for (const char* caption : {"One", "Two", "Three"})
            AddPage(caption);
        Pager->SelectTab(0);
        Driver.Pump();
        failure.clear();
        Pager->OnTabClick = [&](TObject*, int) { delete Page(c.Removed); };
        Driver.Click(TabCenter(c.Clicked));
        Driver.Pump();
        EXPECT_EQ(failure, "");
        EXPECT_EQ(Pager->PageCount(), 2);
        ASSERT_NE(Pager->ActivePage(), nullptr);
        EXPECT_EQ(Pager->ActivePage()->Caption(), c.Active);
        EXPECT_EQ(Pager->PressedTab(), -1);
    }
    // The handler refers to the loop's current case and must not outlive it.
    Pager->OnTabClick = nullptr;
}

// A page that leaves the pager while its tab is lit takes its fade along: no timer of it keeps ticking.
TEST_F(PagerTabsTest, APageThatLeavesWhileLitLeavesNoTimerRunning) {
    Build({"One", "Two", "Three"});
    // Moves the mouse onto the page first, so that no tab is lit while the count of idle timers is
    // taken.
    Driver.MoveTo(At(300, 100));
    Driver.Pump();
    const auto idle = TTestDriver::RunningTimers();
    Driver.MoveTo(TabCenter(1));
    Driver.Advance(300);
    Driver.Pump();
    // The pointer is kept because index 1 belongs to another page once this one has left. Leaving
    // does not delete the page, so it can still be asked afterwards.
    TKvxPage* lit = Page(1);
    ASSERT_NE(lit->GlowTimer(), nullptr) << "a lit tab watches the mouse";
    lit->AssignPager(nullptr);
    Driver.Advance(1000);
    Driver.Pump();
    EXPECT_EQ(lit->GlowTimer(), nullptr);
    EXPECT_EQ(TTestDriver::RunningTimers(), idle) << "the removed page's fade timer keeps running";
}

TEST_F(PagerTabsTest, AGroupLabelSelectsItsFirstVisibleEnabledTab) {
    Build({"A", "B", "C", "D"});
    toolbar::TTabGroupItem* group = Pager->TabGroups()->Add();
    group->SetCaption("Group");
    group->SetTabIndexStart(1);
    group->SetTabIndexEnd(3);
    // Tab 1 is ruled out by being hidden and tab 2 by its page being disabled, which leaves 3 as
    // the first of the range 1 to 3 that can be selected.
    Page(1)->SetTabVisible(false);
    Page(2)->SetEnabled(false);
    Pager->ResetTabScroll();
    bool left = false, right = false;
    const TRect label = Pager->GroupRect(0, left, right);
    ASSERT_GT(label.Right, label.Left);
    // Membership follows the index range alone: tab 2 belongs to the group although it is
    // disabled. A tab outside every group gives -1.
    EXPECT_EQ(Pager->GroupOfTab(2), 0);
    EXPECT_EQ(Pager->GroupOfTab(0), -1);
    int clicked = -1;
    Pager->OnTabGroupClick = [&](TObject*, int Group) { clicked = Group; };
    Driver.Click(At((label.Left + label.Right) / 2, label.Top + 12));
    EXPECT_EQ(Pager->ActiveIndex(), 3);
    EXPECT_EQ(clicked, 0);
}

// ---- Painting ----

TEST_F(PagerTabsTest, ScaledShadowColoursStayWithinTheirChannel) {
    // The page shadow lightens its colours by a negative percent; no channel may spill into the next.
    struct TCase {
        TColor In;
        int Percent;
        TColor Out;
    };
    // A channel is scaled by (100 - percent) / 100, loses its fraction and stops at 255. With -15,
    // F0 is 240 * 1.15 = 276, held at FF. With -20, 10 is 16 * 1.2 = 19.2, so 13. With 10, 80 is
    // 128 * 0.9 = 115.2, so 73.
    const TCase cases[] = {
        {0x00F0F0F0, -15, 0x00FFFFFF},
        {0x0010F0FA, -20, 0x0013FFFF},
        {0x00808080, 10, 0x00737373},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(toolbar::DarkenColor(c.In, c.Percent), c.Out)
            << std::hex << c.In << " " << std::dec << c.Percent;
}

TEST_F(PagerTabsTest, PixelsOutsideThePagerAreNotRead) {
    Build({"One"});
    TColor color = clRed;
    // Valid positions end at width - 1 and height - 1, so the width and the height themselves are
    // the first ones outside.
    for (TPoint p : {TPoint(-1, 5), TPoint(5, -1), TPoint(Pager->Width(), 5), TPoint(5, Pager->Height())})
        EXPECT_FALSE(Pager->ReadCanvasPixel(*Pager->Canvas(), p.X, p.Y, color)) << p.X << "," << p.Y;
    // A refused read leaves the caller's colour as it was.
    EXPECT_EQ(color, clRed);
}

TEST_F(PagerTabsTest, HotFadingAndSelectedTabsPaint) {
    Build({"Home", "Insert", "View", "Disabled"});
    Page(3)->SetTabEnabled(false);
    Pager->SetShowNonSelectedTabs(true);
    Driver.MoveTo(TabCenter(1));
    Driver.Advance(200);
    Driver.Pump();
    Driver.MoveTo(TabCenter(2));
    // A short wait after the move, so that the picture catches tab 1 fading out and tab 2 fading
    // in.
    Driver.Advance(60);
    auto shot = Driver.Render(Pager);
    TTestDriver::SavePng(*shot, OutputPath("tabs"));
    const auto* look = Pager->CurrentToolBarStyler()->TabAppearance();
    const TRect row = Pager->TabRowRect();
    const TRect active = Pager->TabRect(0);
    // The second sample is taken at x = 30, left of the strip's start at 64, where the row has no
    // tabs.
    EXPECT_NE(TTestDriver::PixelOf(*shot, (active.Left + active.Right) / 2, active.Top + 6),
              TTestDriver::PixelOf(*shot, 30, row.Top + 10))
        << "the active tab has a face on the row's background";
    EXPECT_EQ(Pager->HotTab(), 2);
    EXPECT_NE(look->ColorHot(), clNone);
}

} // namespace
