// A page fits its row of toolbars into its width: it shrinks button groups in a fixed order of
// preference, folds toolbars into compact buttons when no group can shrink any more, grows them back
// when it gets wider, and shows scroll buttons only when even the compact row does not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TestOutput.h"
#include "tests/ui/toolbars/PageGroupFixture.h"
#include "ui/toolbars/KvxPageScrollButton.h"

using namespace plat;
using namespace ui;

namespace {

class PageFitTest : public PageGroupFixture {
protected:
    // The page's width at which the row ends exactly at the right reserve, plus Extra.
    int ExactWidth(int Extra = 0) {
        std::vector<TKvxToolBar*> row;
        Page->CollectToolBarsByLeft(row);
        return row.back()->Left() + row.back()->Width() + 2 + Extra;
    }
    // The page shrinks (narrower) or grows (wider) its row on its own when its width changes.
    void SetPageWidth(int Width) {
        Page->SetBounds(Page->Left(), Page->Top(), Width, Page->Height());
        Driver.Pump();
    }
};

TEST_F(PageFitTest, ToolbarsEndingAtTheReserveStillShrinkOnceAndNoMore) {
    TKvxToolBar* left = Group({"Cut", "Copy", "Paste"});
    TKvxToolBar* right = Group({"Bold", "Italic", "Under"});
    ASSERT_EQ(CountIn(left, bsLarge) + CountIn(right, bsLarge), 6);
    SetPageWidth(ExactWidth());
    EXPECT_EQ(CountIn(left, bsLabel) + CountIn(right, bsLabel), 3) << "one step of three buttons";
    EXPECT_EQ(CountIn(left, bsLarge) + CountIn(right, bsLarge), 3);
    EXPECT_FALSE(left->IsCompacted() || right->IsCompacted());
}

TEST_F(PageFitTest, LargeButtonsGetLabelsBeforeLabelledOnesLoseThem) {
    TKvxToolBar* large = Group({"Cut", "Copy", "Paste"});
    TKvxToolBar* labelled = Group({"Bold", "Italic", "Under"});
    for (TKvxGlowButton* b : Buttons(labelled))
        b->SetButtonSizeState(bsLabel);
    Driver.Pump();
    labelled->ArrangeControls(true);
    Page->ArrangePageToolBars();
    Driver.Pump();
    SetPageWidth(ExactWidth(-1));
    EXPECT_EQ(CountIn(large, bsLabel), 3) << "the left group's large buttons went first";
    EXPECT_EQ(CountIn(labelled, bsLabel), 3) << "the right-most group kept its labels";
}

TEST_F(PageFitTest, AmongEqualStepsTheSmallestGainWins) {
    TKvxToolBar* small = Group({"A", "B", "C"});
    TKvxToolBar* wide = Group({"Paste Special", "Format Painter", "Clear Formatting"});
    TButtonSizeState s;
    ASSERT_LT(small->ShrinkStep(false, s), wide->ShrinkStep(false, s));
    SetPageWidth(ExactWidth(-1));
    EXPECT_EQ(CountIn(small, bsLabel), 3);
    EXPECT_EQ(CountIn(wide, bsLarge), 3) << "the right-most toolbar is not taken for being right-most";
}

TEST_F(PageFitTest, WhenNothingShrinksTheRightMostToolbarFoldsAndTheNextRunGoesOn) {
    TKvxToolBar* first = Group({"One", "Two", "Three"}, bsLarge);
    TKvxToolBar* second = Group({"Four", "Five", "Six"}, bsLarge);
    const int full = ExactWidth();
    // Room for the first group and the compact button of the second, not for both groups.
    SetPageWidth(full - second->Width() + 45 + 3);
    EXPECT_FALSE(first->IsCompacted());
    EXPECT_TRUE(second->IsCompacted());
    EXPECT_EQ(second->Width(), 45);
    EXPECT_TRUE(second->CloneShrunk());

    // Growing restores it only with its full width minus the compact width plus 4 to spare.
    const int needed = second->UncompactedWidth() - second->CompactWidth() + 4;
    SetPageWidth(ExactWidth(needed - 1));
    EXPECT_TRUE(second->IsCompacted());
    SetPageWidth(ExactWidth(needed));
    EXPECT_FALSE(second->IsCompacted());
    EXPECT_EQ(CountIn(second, bsLarge), 3);
}

// Hiding a toolbar frees its room: the page lays the row out again and the folded toolbar unfolds.
TEST_F(PageFitTest, HidingAToolbarLetsTheOthersGrowIntoItsRoom) {
    TKvxToolBar* first = Group({"One", "Two", "Three"}, bsLarge);
    TKvxToolBar* second = Group({"Four", "Five", "Six"}, bsLarge);
    SetPageWidth(ExactWidth() - second->Width() + 45 + 3);
    ASSERT_TRUE(second->IsCompacted());
    first->SetVisible(false);
    Driver.Pump();
    EXPECT_EQ(second->Left(), 3);
    EXPECT_FALSE(second->IsCompacted());
    first->SetVisible(true);
    Driver.Pump();
    EXPECT_EQ(second->Left(), 3 + first->Width() + 3);
    EXPECT_TRUE(second->IsCompacted()) << "showing it again makes the row shrink";
}

// A toolbar that must not fold and cannot shrink leaves the row overflowing; the fitting stops instead
// of measuring the row over and over.
TEST_F(PageFitTest, AnUnfoldableOverflowingRowEndsTheRun) {
    Group({"One", "Two"}, bsLarge);
    TKvxToolBar* locked = Group({"Three", "Four"}, bsLarge);
    locked->SetCompactLocked(true);
    SetPageWidth(ExactWidth(-20));
    EXPECT_FALSE(locked->IsCompacted());
    Page->FitPageToolBars();
    EXPECT_FALSE(locked->IsCompacted());
    EXPECT_FALSE(Page->RightScrollButton() && Page->RightScrollButton()->Visible())
        << "scroll buttons wait until every toolbar is compact";
}

TEST_F(PageFitTest, ScrollButtonsAppearOnlyForACompactRowThatStillOverflows) {
    std::vector<TKvxToolBar*> bars;
    for (int i = 0; i < 6; ++i)
        bars.push_back(Group({"Alpha", "Beta"}, bsLarge));
    SetPageWidth(3 + 2 * (45 + 3) + 20);
    for (TKvxToolBar* b : bars)
        EXPECT_TRUE(b->IsCompacted()) << b->Name();
    Page->ResetPageScroll();
    ASSERT_TRUE(Page->RightScrollButton());
    EXPECT_TRUE(Page->RightScrollButton()->Visible());
    EXPECT_FALSE(Page->LeftScrollButton() && Page->LeftScrollButton()->Visible());

    // The scroller stops at its ends: asking for more steps than there are takes what is left.
    const int max = Page->ToolBarScroller().Max();
    ASSERT_GT(max, 0);
    EXPECT_EQ(Page->ScrollPageBy(max + 5), max);
    EXPECT_EQ(Page->ScrollPageBy(1), 0);
    EXPECT_GT(Page->ToolBarScrollIndex(), 0);
    EXPECT_TRUE(Page->LeftScrollButton()->Visible());
    EXPECT_FALSE(Page->RightScrollButton()->Visible());
    std::vector<TKvxToolBar*> row;
    Page->CollectToolBarsByLeft(row);
    EXPECT_LE(row.back()->Left() + row.back()->Width(), Page->Width() - 3) << "the row's end shows";

    // A right click on the left button scrolls back too; the row starts at 3 again.
    Driver.Click(Page->LeftScrollButton(), TPoint(5, 10), tbRight);
    Driver.Pump();
    const int position = Page->ToolBarScroller().Position();
    EXPECT_EQ(Page->ScrollPageBy(-(max + 5)), -position);
    EXPECT_EQ(Page->ToolBarScrollIndex(), 0);
    Page->CollectToolBarsByLeft(row);
    EXPECT_EQ(row.front()->Left(), 3);
    const auto picture = Driver.Render(Page);
    ASSERT_TRUE(picture);
    TTestDriver::SavePng(*picture, TestOutputDir("ribbon") + "/fit-scrolling-row.png");
}

// Two steps back from the far end reach further than the first toolbar: the row lands on the first one
// (and the left button goes) instead of staying where it was with the scroller at its start.
TEST_F(PageFitTest, ScrollingBackPastTheStartLandsOnTheFirstToolbar) {
    std::vector<TKvxToolBar*> bars;
    for (int i = 0; i < 8; ++i)
        bars.push_back(Group({"Alpha", "Beta"}, bsLarge));
    SetPageWidth(3 + 3 * (45 + 3) + 3); // three compact toolbars fit
    for (TKvxToolBar* b : bars)
        ASSERT_TRUE(b->IsCompacted()) << b->Name();
    Page->ResetPageScroll();
    ASSERT_EQ(Page->FittingToolBarCount(0, true), 3);
    ASSERT_EQ(Page->ToolBarScroller().Max(), 2);
    EXPECT_EQ(Page->ScrollPageBy(2), 2);
    EXPECT_EQ(Page->ToolBarScrollIndex(), 5) << "the last screen is filled";

    EXPECT_EQ(Page->ScrollPageBy(-2), -2);
    EXPECT_EQ(Page->ToolBarScrollIndex(), 0);
    std::vector<TKvxToolBar*> row;
    Page->CollectToolBarsByLeft(row);
    EXPECT_EQ(row.front()->Left(), 3);
    EXPECT_FALSE(Page->LeftScrollButton()->Visible());
    EXPECT_TRUE(Page->RightScrollButton()->Visible());
}

// The same at the other end: two steps on from the start reach past the last toolbar; the row ends with
// the last toolbars shown instead of not moving while the scroller says it is at its end.
TEST_F(PageFitTest, ScrollingOnPastTheEndShowsTheLastToolbars) {
    for (int i = 0; i < 5; ++i)
        Group({"Alpha", "Beta"}, bsLarge);
    SetPageWidth(3 + 3 * (45 + 3) + 3);
    Page->ResetPageScroll();
    ASSERT_EQ(Page->ToolBarScroller().Max(), 2);
    EXPECT_EQ(Page->ScrollPageBy(2), 2);
    EXPECT_EQ(Page->ToolBarScrollIndex(), 2);
    std::vector<TKvxToolBar*> row;
    Page->CollectToolBarsByLeft(row);
    EXPECT_EQ(row.back()->Left() + row.back()->Width(), Page->Width() - 3);
    EXPECT_FALSE(Page->RightScrollButton()->Visible());
}

} // namespace
