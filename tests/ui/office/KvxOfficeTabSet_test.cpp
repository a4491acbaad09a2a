// LUMETRA_UNITY_ALONE: takes the tab set's names in with a using-directive; beside the status bar's in one
// unit they are ambiguous.
#include "ui/office/KvxOfficeTabSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "ui/drawing/KvxOfficeHint.h"
#include "ui/office/KvxOfficeTabSetStylers.h"

namespace {

using plat::TColor;
using plat::TPoint;
using plat::TRect;
using namespace ui::tabset;

// Tabs of a fixed length make the layout independent of the fonts installed.
constexpr int kTabSetTabWidth = 60;

class TabSetTest : public ::testing::Test {
protected:
    // The default form starts at (100, 100), which leaves screen points such as (5, 5) outside it
    // for tests that need the mouse away from the form.
    plat::TForm* MakeForm(TRect bounds = TRect(100, 100, 600, 400)) {
        auto* f = plat::NewForm<plat::TForm>(plat::Application);
        f->SetBoundsRect(bounds);
        return f;
    }
    // A tab set as a form's layout leaves it: streamed, then loaded.
    TKvxCustomOfficeTabSet* AddTabSet(plat::TWinControl* parent, TRect r, int tabs,
                                      int tabWidth = kTabSetTabWidth) {
        // The parent given here is also the owner, so freeing the form frees its tab sets as well.
        auto* ts = new TKvxCustomOfficeTabSet(parent);
        ts->SetParent(parent);
        ts->SetBoundsRect(r);
        // A width of 0 lets the length follow the caption. Tests that pass it must compare lengths
        // with each other, not with fixed numbers.
        ts->TabSettings()->SetWidth(tabWidth);
        for (int i = 0; i < tabs; ++i)
            ts->Tabs()->Add()->SetCaption("Tab " + std::to_string(i + 1));
        // Loaded comes last because it finishes the set from the tabs and settings present by
        // then, the order in which streaming leaves them.
        ts->Loaded();
        return ts;
    }
    plat::TTestDriver Driver;
};

// ---- Companion classes -----------------------------------------------------------------------------------

TEST(TabSetClasses, SettingsNotifyOnRealChangesAndRefuseRoundingAboveEight) {
    TTabSetTabSettings s;
    int changes = 0;
    s.OnChange = [&](plat::TObject*) { ++changes; };
    // 9 is above the limit, so the call is dropped as a whole: the rounding keeps its initial 1
    // and no notification goes out.
    s.SetRounding(9);
    EXPECT_EQ(s.Rounding(), 1);
    s.SetRounding(0);
    EXPECT_EQ(s.Rounding(), 0);
    // 26 is the height a new settings object already holds, so this counts as no change.
    s.SetHeight(26);
    EXPECT_EQ(changes, 1) << "only the accepted, different rounding notified";
    EXPECT_EQ(s.StartMargin(), 4);

    TTabSetTabSettings other;
    other.SetLeftMargin(9);
    other.SetEndMargin(3);
    // The count restarts so that only Assign is measured. The source still has rounding 1 while
    // the target was set to 0, which makes rounding the third difference.
    changes = 0;
    s.Assign(&other);
    EXPECT_EQ(s.EndMargin(), 3) << "the unpublished end margin is copied too";
    EXPECT_EQ(changes, 3) << "left margin, end margin and rounding differed";
    // A source of an unrelated class is refused with an exception and not ignored.
    TGradientBackground wrong;
    EXPECT_THROW(s.Assign(&wrong), plat::Exception);
}

TEST(TabSetClasses, ScrollerLimitsAndBackgroundAlwaysNotifies) {
    TTabSetTabScroller sc;
    sc.SetMax(3);
    // The range is 0 to 3 here. The limits are set one at a time, so each setter checks against
    // the other limit and keeps the old value when they would cross.
    sc.SetMin(5);
    EXPECT_EQ(sc.Min(), 0) << "a minimum above the maximum is refused";
    sc.SetMax(-1);
    EXPECT_EQ(sc.Max(), 3) << "a maximum below the minimum is refused";
    // 7 lies beyond the maximum of 3 and is still taken. Going forward is then impossible, while
    // going back stays possible because the position is above the minimum.
    sc.SetPosition(7);
    EXPECT_EQ(sc.Position(), 7) << "the position is not clamped";
    EXPECT_FALSE(sc.CanGoForward());
    EXPECT_TRUE(sc.CanGoBack());

    TGradientBackground b;
    int changes = 0;
    b.OnChange = [&](plat::TObject*) { ++changes; };
    // Unlike the tab settings, the background does not compare the new value with the old one, so
    // listeners must cope with notifications that change nothing.
    b.SetColor(b.Color());
    EXPECT_EQ(changes, 1) << "an equal value still notifies";
    TGradientBackground other;
    other.SetSteps(8);
    b.Assign(&other);
    EXPECT_EQ(b.Steps(), 8);
    EXPECT_EQ(changes, 1) << "a copy is silent";
}

TEST(TabSetClasses, AppearanceCopyNotifiesOnlyThroughTheTextColours) {
    TTabAppearance a, b;
    // These values differ from those of a new appearance, and the text colours are left alone,
    // which is what keeps the first copy silent.
    b.SetColor(0x123456);
    b.SetColorHot(0x654321);
    b.SetShadowColor(0x111111);
    b.BackGround()->SetColor(0x222222);
    int changes = 0;
    a.OnChange = [&](plat::TObject*) { ++changes; };
    a.Assign(&b);
    EXPECT_EQ(a.Color(), 0x123456);
    EXPECT_EQ(a.ShadowColor(), 0x111111);
    EXPECT_EQ(a.BackGround()->Color(), 0x222222);
    EXPECT_EQ(changes, 0) << "equal text colours: no notification although everything else changed";
    b.SetTextColor(0x00FF00);
    a.Assign(&b);
    EXPECT_EQ(changes, 1);
    // A listener does not hear of this change, so code that sets the hot border and needs a
    // repaint cannot rely on OnChange.
    a.SetBorderColorHot(0x010101);
    EXPECT_EQ(changes, 1) << "the hot border is a plain field";
    // The appearance listens to its own background and passes the change on, so a client needs
    // just the one handler.
    a.BackGround()->SetSteps(3);
    EXPECT_EQ(changes, 2) << "the background's change is the appearance's";
}

TEST(TabSetClasses, ClientListNamesAReadPastTheEnd) {
    TDbgList list;
    int x = 0;
    list.Add(&x);
    EXPECT_EQ(list.Items(0), &x);
    try {
        // With one entry the first bad index is 1, equal to the count. The try block is used
        // because the message text is checked as well as the exception type.
        list.Items(1);
        FAIL() << "no error";
    } catch (const plat::Exception& e) {
        EXPECT_STREQ(e.what(), "Index out of bounds in list read access");
    }
}

// ---- Tabs: selection, deletion, moving -------------------------------------------------------------------

TEST_F(TabSetTest, SelectionEventsDeletionAndMove) {
    auto* form = MakeForm();
    // It starts without tabs so that the handlers are in place before the first tab arrives;
    // otherwise the empty log would prove nothing.
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 0);
    std::vector<std::string> log;
    // The last parameter is the permission flag. Leaving it untouched lets the change go ahead.
    ts->OnChanging = [&](plat::TObject*, int from, int to, bool&) {
        log.push_back(std::to_string(from) + ">" + std::to_string(to));
    };
    ts->OnChange = [&](plat::TObject*) { log.push_back("change"); };
    ts->Tabs()->Add();
    EXPECT_EQ(ts->ActiveTabIndex(), 0) << "the first tab becomes active";
    EXPECT_TRUE(log.empty()) << "without events";
    EXPECT_EQ(ts->Tabs()->Items(0)->Caption(), "TabItem1");
    for (int i = 0; i < 4; ++i)
        ts->Tabs()->Add();

    ts->SetActiveTabIndex(0);
    EXPECT_TRUE(log.empty()) << "selecting the active tab fires nothing";
    ts->SetActiveTabIndex(3);
    // The question comes first, with the old and the new index, and the notification follows once
    // the selection is made.
    EXPECT_EQ(log, (std::vector<std::string>{"0>3", "change"}));
    ts->OnChanging = [](plat::TObject*, int, int, bool& allow) { allow = false; };
    ts->SetActiveTabIndex(1);
    EXPECT_EQ(ts->ActiveTabIndex(), 3) << "vetoed";
    ts->OnChanging = nullptr;

    // The item is held by pointer because its index is about to shift: with TabItem1 to TabItem5,
    // deleting index 1 moves TabItem4 from 3 to 2.
    TOfficeTabCollectionItem* active = ts->Tabs()->Items(3);
    ts->Tabs()->Delete(1);
    EXPECT_EQ(ts->Tabs()->Items(ts->ActiveTabIndex()), active) << "the same tab stays active, one lower";
    EXPECT_EQ(ts->ActiveTabIndex(), 2);
    // This deletes the active tab itself, leaving TabItem1, TabItem3 and TabItem5. TabItem5 slides
    // into index 2, so the number stays while the tab behind it changes.
    ts->Tabs()->Delete(2);
    EXPECT_EQ(ts->ActiveTabIndex(), 2) << "the right neighbour took over";
    EXPECT_EQ(ts->Tabs()->Count(), 3);

    ts->Tabs()->Move(0, 0);
    // Three tabs are left, so 7 is past the last index, 2, and the call is ignored without an
    // exception.
    ts->Tabs()->Move(0, 7);
    EXPECT_EQ(ts->Tabs()->Items(0)->Caption(), "TabItem1") << "equal or bad indexes change nothing";
    ts->Tabs()->Move(0, 2);
    EXPECT_EQ(ts->Tabs()->Items(2)->Caption(), "TabItem1");
}

TEST_F(TabSetTest, ItemCopyKeepsItsOwnPictures) {
    // The collection works without a tab set behind it, so items can be copied with no window at
    // all.
    TOfficeTabCollection tabs(nullptr);
    TOfficeTabCollectionItem* a = tabs.Add();
    TOfficeTabCollectionItem* b = tabs.Add();
    a->Picture()->LoadFromRCData("KVXTSCLOSE");
    a->SetCaption("A");
    a->Tag = 7;
    b->Assign(a);
    EXPECT_EQ(b->Caption(), "A");
    EXPECT_EQ(b->Tag, 7);
    // The source goes before the copy's picture is looked at, so a picture merely shared with it
    // could not pass the checks that follow.
    delete a;
    ASSERT_FALSE(b->Picture()->Empty());
    EXPECT_TRUE(b->Picture()->MeasureImage());
    EXPECT_EQ(b->Picture()->Width(), 9) << "the button pictures are 9 x 9";
}

// ---- Layout and scrolling --------------------------------------------------------------------------------

TEST_F(TabSetTest, SixTabsOfWhichFourFit) {
    auto* form = MakeForm();
    // With a margin of 4 and a step of 64, six tabs would end at 384. In 320 only four fit beside
    // the scroll buttons, which leaves a maximum position of 6 - 4 = 2.
    auto* ts = AddTabSet(form, TRect(0, 0, 320, 27), 6);
    form->Show();
    Driver.Pump();
    EXPECT_TRUE(ts->Scroller().Visible());
    EXPECT_EQ(ts->Scroller().Max(), 2);
    ASSERT_NE(ts->ScrollPrevButton(), nullptr);
    ASSERT_NE(ts->ScrollNextButton(), nullptr);
    // The start margin gives the left edge 4, and the tab is 60 long and 26 high.
    EXPECT_EQ(ts->GetTabRect(0), TRect(4, 4, 64, 30));
    EXPECT_EQ(ts->GetTabRect(3).Right, 4 + 4 * kTabSetTabWidth + 3 * 4);
    // A left edge of -1 marks a tab that has no place at present, so callers must test for it
    // before using the rectangle.
    EXPECT_EQ(ts->GetTabRect(4).Left, -1) << "the fifth does not fit";

    struct Step {
        int Position;
        bool BackEnabled, ForwardEnabled;
        int FirstShown;
    };
    // Each row gives the state after that many clicks: back is off at 0, forward is off at the
    // maximum, and the first shown tab equals the position because no tab is hidden.
    const Step steps[] = {{0, false, true, 0}, {1, true, true, 1}, {2, true, false, 2}};
    for (const Step& s : steps) {
        // Position 0 is the state before any click, so it is checked as it stands.
        if (s.Position > 0) {
            Driver.Advance(1000, 50); // apart enough not to make a double click
            Driver.Click(ts->ScrollNextButton());
        }
        EXPECT_EQ(ts->Scroller().Position(), s.Position);
        EXPECT_EQ(ts->ScrollPrevButton()->Enabled(), s.BackEnabled) << s.Position;
        EXPECT_EQ(ts->ScrollNextButton()->Enabled(), s.ForwardEnabled) << s.Position;
        // The point (10, 10) falls in the first place of the strip, which covers 4 to 64 across,
        // so the answer is whichever tab is scrolled there.
        EXPECT_EQ(ts->TabAtPos(10, 10), s.FirstShown) << s.Position;
    }
    Driver.Advance(1000, 50);
    Driver.Click(ts->ScrollNextButton());
    EXPECT_EQ(ts->Scroller().Position(), 2) << "no further than the maximum";

    // Tab 0 is still the active one, so the selection does not change here. Bringing the tab into
    // view must therefore not depend on a change of selection.
    ts->SetActiveTabIndex(0);
    EXPECT_EQ(ts->Scroller().Position(), 0) << "selecting a scrolled-out tab scrolls it into view";
    EXPECT_EQ(ts->ActiveTabIndex(), 0);

    ts->SetWidth(500);
    Driver.Pump();
    EXPECT_FALSE(ts->Scroller().Visible()) << "all six fit once the strip is wider";
    // The scroll buttons exist only while they are needed, so a pointer to one must not be kept
    // across a change of layout.
    EXPECT_EQ(ts->ScrollNextButton(), nullptr);
}

TEST_F(TabSetTest, HiddenTabsNeitherTakePlaceNorCountForTheScrollPosition) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 320, 27), 7);
    // Tabs 0, 2, 4, 5 and 6 stay visible. The item indexes do not close up, so an index and a
    // place in the strip differ from here on.
    ts->Tabs()->Items(1)->SetVisible(false);
    ts->Tabs()->Items(3)->SetVisible(false);
    form->Show();
    Driver.Pump();
    // Five visible tabs, four fit: one visible tab must scroll out, whatever the hidden ones.
    EXPECT_EQ(ts->Scroller().Max(), 1);
    // A hidden tab reports the same -1 as one that is scrolled out.
    EXPECT_EQ(ts->GetTabRect(1).Left, -1);
    EXPECT_EQ(ts->GetTabRect(2).Left, 4 + kTabSetTabWidth + 4) << "the hidden tab takes no place";
    // One step forward leaves tabs 2, 4, 5 and 6 in the four places, which is the end of the
    // range.
    Driver.Click(ts->ScrollNextButton());
    EXPECT_EQ(ts->Scroller().Position(), 1);
    EXPECT_EQ(ts->TabAtPos(10, 10), 2) << "Position 1 shows the second visible tab first";
    EXPECT_NE(ts->GetTabRect(6).Left, -1) << "and the last one fits";
    EXPECT_FALSE(ts->ScrollNextButton()->Enabled());

    ts->SetActiveTabIndex(0);
    EXPECT_EQ(ts->Scroller().Position(), 0);
    // Tab 6 has four visible tabs before it, but position 4 would scroll past the end, so the
    // position is held at the maximum of 1.
    ts->SetActiveTabIndex(6);
    EXPECT_EQ(ts->Scroller().Position(), 1) << "four visible tabs before it, at most the maximum";
}

TEST_F(TabSetTest, ButtonsWithoutTabsAndCloseOnTheTab) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 400, 27), 0);
    ts->ButtonSettings()->SetTabListButton(true);
    ts->ButtonSettings()->SetCloseButton(true);
    form->Show();
    Driver.Pump();
    // Nothing overflows without tabs, so there are no scroll buttons, while the two buttons asked
    // for in the settings exist even then.
    EXPECT_EQ(ts->ScrollPrevButton(), nullptr);
    ASSERT_NE(ts->TabListButton(), nullptr);
    ASSERT_NE(ts->CloseButton(), nullptr);
    // The buttons stay visible but disabled, as there is nothing to list or to close.
    EXPECT_FALSE(ts->TabListButton()->Enabled());
    EXPECT_FALSE(ts->CloseButton()->Enabled());

    ts->TabSettings()->SetWidth(0);
    ts->Tabs()->Add()->SetCaption("A");
    // The length depends on the installed font, so it is measured first and only the growth is
    // compared.
    const int plainLength = ts->GetTabRect(0).Width();
    ts->SetCloseOnTab(true);
    // The extra 22 are the 18 of the button and a margin of 4, which the button's rectangle below
    // confirms: from Right - 22 to Right - 4.
    EXPECT_EQ(ts->GetTabRect(0).Width(), plainLength + 22);
    // The button is placed now, since no messages are pumped between the change and the check.
    ts->UpdateTabButtons();
    const TRect t = ts->GetTabRect(0);
    EXPECT_EQ(ts->CloseButton()->BoundsRect(), TRect(t.Right - 22, t.Bottom - 23, t.Right - 4, t.Bottom - 5));
    ts->SetCloseOnTabPosition(cpLeft);
    // The setter moves the button on its own; no further UpdateTabButtons call is needed.
    EXPECT_EQ(ts->CloseButton()->BoundsRect().Left, t.Left + 4);
}

// ---- Interaction -----------------------------------------------------------------------------------------

TEST_F(TabSetTest, PressingTabsClicksSelectsAndShowsThePressedTab) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 3);
    std::vector<std::string> log;
    ts->OnTabClick = [&](plat::TObject*, int i) { log.push_back("click" + std::to_string(i)); };
    ts->OnChanging = [&](plat::TObject*, int, int to, bool&) {
        log.push_back("changing" + std::to_string(to));
    };
    form->Show();
    Driver.Pump();
    // The second tab starts at 4 + 60 + 4 = 68, so x is 78, well inside it, and y lies within the
    // tab's 4 to 30.
    const TPoint second(4 + kTabSetTabWidth + 4 + 10, 12);
    Driver.Click(ts, second);
    // The click event comes before the selection is even asked about, so a click handler still
    // sees the old active tab.
    EXPECT_EQ(log, (std::vector<std::string>{"click1", "changing1"}));
    EXPECT_EQ(ts->ActiveTabIndex(), 1);
    log.clear();
    // Pressing and releasing are separate here because the pressed state exists only between the
    // two.
    Driver.Press(plat::TTestDriver::ScreenPoint(ts, second));
    EXPECT_EQ(ts->DownTabIndex(), 1) << "the active tab shows pressed";
    Driver.Release(plat::TTestDriver::ScreenPoint(ts, second));
    EXPECT_EQ(ts->DownTabIndex(), -1);
    // The tab was already active, so there is a click but no question about a change.
    EXPECT_EQ(log, (std::vector<std::string>{"click1"}));
    Driver.Click(ts, TPoint(10, 12), plat::tbMiddle);
    EXPECT_EQ(ts->ActiveTabIndex(), 0) << "the middle button selects without a click event";
    // The log was not cleared in between, so click1 is left from the press before and changing0 is
    // the only new entry.
    EXPECT_EQ(log, (std::vector<std::string>{"click1", "changing0"}));

    log.clear();
    ts->OnTabRightClick = [&](plat::TObject*, int i) { log.push_back("right" + std::to_string(i)); };
    ts->OnTabDblClick = [&](plat::TObject*, int i) { log.push_back("double" + std::to_string(i)); };
    Driver.Advance(1000, 50);
    // The x of 142 is on the third tab. The right button reports its own event first and then
    // selects the tab, as the first two log entries show.
    Driver.Click(ts, TPoint(4 + 2 * (kTabSetTabWidth + 4) + 10, 12), plat::tbRight);
    Driver.Advance(1000, 50);
    // A double click begins with an ordinary press, which adds entries of its own. Only the last
    // entry is checked, so the ones between are left open.
    Driver.DoubleClick(ts, TPoint(10, 12));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "right2");
    EXPECT_EQ(log[1], "changing2");
    EXPECT_EQ(log.back(), "double0");
}

TEST_F(TabSetTest, AClickHandlerMayTakeTheClickedTabAway) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 3);
    // The tab disappears in the middle of handling its own press, so the code after the event must
    // not go on using the old item or index.
    ts->OnTabClick = [&](plat::TObject*, int i) { ts->Tabs()->Delete(i); };
    std::string failure;
    // An exception thrown while the click is handled would go to the application and not to the
    // test, so its message is collected here.
    plat::Application->OnException = [&](plat::TObject*, plat::Exception& E) { failure = E.Message(); };
    // The handler refers to a local string and the application outlives this test, so it has to be
    // taken off however the test ends.
    const plat::ScopeGuard restore([] { plat::Application->OnException = nullptr; });
    form->Show();
    Driver.Pump();
    // The clicked tab is the last of three, so index 2 no longer exists after the handler. The
    // selection must stay on tab 0, which was active before.
    Driver.Click(ts, TPoint(4 + 2 * (kTabSetTabWidth + 4) + 10, 12));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ts->Tabs()->Count(), 2);
    EXPECT_EQ(ts->ActiveTabIndex(), 0);
    EXPECT_EQ(ts->DownTabIndex(), -1);
}

// A handler that takes away a tab before the clicked one moves the clicked tab forward: the press still
// selects it, not the tab that came after it, nor nothing at all.
TEST_F(TabSetTest, AClickHandlerMayTakeAnEarlierTabAway) {
    auto* form = MakeForm();
    form->Show();
    // Both ways of going wrong are covered. After deleting tab 1, the old index 2 would name the
    // tab that followed, and the old index 3 would be past the end of the three left.
    for (int clicked : {2, 3}) {
        SCOPED_TRACE(clicked);
        auto* ts = AddTabSet(form, TRect(0, 30 * clicked, 500, 30 * clicked + 27), 4);
        // The pointer is captured by value because the handler outlives this pass of the loop.
        ts->OnTabClick = [ts](plat::TObject*, int) { ts->Tabs()->Delete(1); };
        Driver.Pump();
        // The caption identifies the tab, as its index changes during the click.
        const std::string caption = ts->Tabs()->Items(clicked)->Caption();
        Driver.Click(ts, TPoint(4 + clicked * (kTabSetTabWidth + 4) + 10, 12));
        Driver.Advance(1000, 50);
        // An index of -1 would be passed to Items below, so the test stops here if nothing is
        // selected.
        ASSERT_GE(ts->ActiveTabIndex(), 0);
        EXPECT_EQ(ts->Tabs()->Items(ts->ActiveTabIndex())->Caption(), caption);
    }
}

TEST_F(TabSetTest, HoverGlowRisesParksAndFadesOut) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 60), 3);
    ts->Tabs()->Items(2)->SetEnabled(false);
    form->Show();
    Driver.Pump();
    TOfficeTabCollectionItem* tab = ts->Tabs()->Items(1);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, TPoint(4 + kTabSetTabWidth + 4 + 10, 12)));
    EXPECT_EQ(ts->HotTabIndex(), 1);
    // Each Advance is one timer step of 50 ms and raises the level by 20.
    for (int pos : {20, 40, 60, 80, 100}) {
        Driver.Advance(50, 50);
        EXPECT_EQ(tab->Glow.Level, pos);
    }
    // The level takes one step beyond the full 100 and waits at 120. The timer stays alive there,
    // ready for the fade.
    Driver.Advance(50, 50);
    EXPECT_EQ(tab->Glow.Level, 120) << "parked while the mouse stays";
    ASSERT_NE(tab->Glow.Timer(), nullptr);

    Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, TPoint(4 + 2 * (kTabSetTabWidth + 4) + 10, 12)));
    EXPECT_EQ(ts->HotTabIndex(), -1) << "a disabled tab never becomes hot";
    EXPECT_EQ(ts->HintTabIndex(), 2) << "but its hint is asked for";
    // From 120 to -20 in steps of 20 takes exactly seven ticks, after which the timer is gone.
    for (int i = 0; i < 7; ++i)
        Driver.Advance(50, 50);
    EXPECT_EQ(tab->Glow.Timer(), nullptr) << "the fade out ended at -20";
    EXPECT_EQ(tab->Glow.State, 2);
}

// With flat colours the face of a tab that lights up shows exactly how far the glow has come: from the
// band's colour to the hot colour in 20 % steps.
TEST_F(TabSetTest, TheHoverGlowBlendsTheFaceOutOfTheBand) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 40), 3);
    // This is a reference into the styler in use, so the colours set below take effect on the tab
    // set directly.
    TTabAppearance& a = *ts->CurrentStyler()->TabAppearance();
    // The two colours differ in every channel, so an error in mixing any one of them shows.
    const TColor band = 0x804020, hot = 0x20C0E0;
    a.BackGround()->SetColor(band);
    // Equal start and end colours make the gradient flat, so the probe does not depend on where in
    // the band it is taken.
    a.BackGround()->SetColorTo(band);
    // All four stops of the hot face get one colour, including the mirrored part, or the expected
    // mix would vary with the height of the probe.
    for (auto set : {&TTabAppearance::SetColorHot, &TTabAppearance::SetColorHotTo,
                     &TTabAppearance::SetColorMirrorHot, &TTabAppearance::SetColorMirrorHotTo})
        (a.*set)(hot);
    a.SetGradientHot(ui::ggVertical);
    a.SetGradientMirrorHot(ui::ggVertical);
    form->Show();
    Driver.Pump();
    const TRect t = ts->GetTabRect(1);
    const plat::TPoint probe((t.Left + t.Right) / 2, t.Top + 16);
    // A tab that is neither selected nor hot shows the band unchanged at this point, which is the
    // 0 % end of the blend.
    EXPECT_EQ(Driver.Pixel(ts, probe.X, probe.Y), band);
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, TPoint(t.Left + 5, t.Top + 5)));
    for (int pct : {20, 40, 60, 80, 100}) {
        Driver.Advance(50, 50);
        // The percentage is the share of the hot colour. In the lowest channel, 0x20 moves towards
        // 0xE0, so 20 % gives about 70 and 100 % the full 224.
        EXPECT_EQ(Driver.Pixel(ts, probe.X, probe.Y), ui::tabpaint::MixColors(hot, band, pct)) << pct << " %";
    }
}

TEST_F(TabSetTest, LeavingTheBandOrTheControlEndsTheHotTab) {
    struct Case {
        bool Glow;
        bool HotAfterLeavingTheBand;
    };
    // With the glow on, the tab stays hot below the band until the mouse leaves the control;
    // without it, leaving the band is enough.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.Glow);
        auto* form = MakeForm();
        // The tabs end at 30, so a height of 80 leaves room at y = 60 that is inside the control
        // but outside the band.
        auto* ts = AddTabSet(form, TRect(0, 0, 500, 80), 3);
        ts->SetGlow(c.Glow);
        form->Show();
        Driver.Pump();
        const TPoint second(4 + kTabSetTabWidth + 4 + 10, 12);
        Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, second));
        EXPECT_EQ(ts->HotTabIndex(), 1);
        Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, TPoint(second.X, 60)));
        EXPECT_EQ(ts->HotTabIndex() == 1, c.HotAfterLeavingTheBand) << "below the band, still in the control";
        Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, TPoint(second.X, 200)));
        EXPECT_EQ(ts->HotTabIndex(), -1) << "outside the control";
        // Each pass frees its form, so the mouse of the next pass meets only its own tab set.
        form->Free();
    }
}

// With the close button on the active tab, moving onto it leaves the control for the button but not the
// tab: the tab stays hot.
TEST_F(TabSetTest, TheCloseButtonOnTheTabKeepsItHot) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 40), 3, 0);
    ts->ButtonSettings()->SetCloseButton(true);
    ts->SetCloseOnTab(true);
    // The button sits on the active tab, so the tab under test has to be the selected one.
    ts->SetActiveTabIndex(1);
    form->Show();
    Driver.Pump();
    ASSERT_NE(ts->CloseButton(), nullptr);
    const TRect t = ts->GetTabRect(1);
    // The first point is at the left edge of the tab, clear of the button, which stands at the
    // right by default.
    Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, TPoint(t.Left + 3, t.Top + 10)));
    EXPECT_EQ(ts->HotTabIndex(), 1);
    Driver.MoveTo(plat::TTestDriver::CenterOf(ts->CloseButton()));
    EXPECT_EQ(ts->HotTabIndex(), 1);
}

TEST_F(TabSetTest, DraggingTheActiveTabRearranges) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 4);
    ts->SetTabRearrange(true);
    int from = -1, to = -1;
    ts->OnTabMoved = [&](plat::TObject*, int f, int t) { from = f, to = t; };
    form->Show();
    Driver.Pump();
    // The item is held by pointer, since the drag is expected to change its index.
    TOfficeTabCollectionItem* first = ts->Tabs()->Items(0);
    // The drag goes in eight steps from the first tab to the third, so the mouse crosses the
    // second on its way. The event still reports the whole move from 0 to 2 in its last call.
    Driver.Drag(ts, TPoint(10, 12), TPoint(4 + 2 * (kTabSetTabWidth + 4) + 10, 12), 8);
    Driver.Pump();
    EXPECT_EQ(first->Index(), 2);
    EXPECT_EQ(ts->ActiveTabIndex(), 2) << "the moved tab stays selected";
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);

    ts->SetTabRearrange(false);
    // Another tab is in the first place by now. Moving it past the old first tab would change that
    // tab's index, so an unchanged 2 shows that nothing moved.
    Driver.Drag(ts, TPoint(10, 12), TPoint(4 + 3 * (kTabSetTabWidth + 4) + 10, 12), 8);
    Driver.Pump();
    EXPECT_EQ(first->Index(), 2) << "without rearranging a drag moves nothing";
}

TEST_F(TabSetTest, AltAndTheMarkedLetterSelectsTheTab) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 3);
    // The ampersand marks the letter that works together with Alt.
    ts->Tabs()->Items(2)->SetCaption("&Data");
    ts->Tabs()->Items(1)->SetCaption("&Hidden");
    ts->Tabs()->Items(1)->SetVisible(false);
    form->Show();
    Driver.Pump();
    Driver.PressKey('D', plat::modAlt);
    EXPECT_EQ(ts->ActiveTabIndex(), 2);
    // The hidden tab's letter matches too, so this shows that visibility is tested and not just
    // the caption.
    Driver.PressKey('H', plat::modAlt);
    EXPECT_EQ(ts->ActiveTabIndex(), 2) << "a hidden tab is not selected";
}

TEST_F(TabSetTest, TabListShowsTheVisibleTabsWithTheirIndexes) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 4);
    auto* menu = new plat::TPopupMenu(form);
    ts->SetTabListMenu(menu);
    ts->ButtonSettings()->SetTabListButton(true);
    ts->Tabs()->Items(1)->SetVisible(false);
    ts->SetActiveTabIndex(2);
    // The starting point (-1, -1) shows whether the event came at all.
    TPoint at(-1, -1);
    ts->OnTabListClick = [&](plat::TObject*, int x, int y) { at = TPoint(x, y); };
    form->Show();
    Driver.Pump();
    ASSERT_NE(ts->TabListButton(), nullptr);
    Driver.Click(ts->TabListButton());
    // The menu was empty when it was assigned; the click on the button fills it, leaving out the
    // hidden tab.
    ASSERT_EQ(menu->Items()->Count(), 3);
    std::vector<intptr_t> tags;
    for (int i = 0; i < 3; ++i)
        tags.push_back(menu->Items()->Items(i)->Tag());
    // The tag carries the tab's own index, because the place in the menu differs from it once a
    // tab is hidden: entry 1 stands for tab 2.
    EXPECT_EQ(tags, (std::vector<intptr_t>{0, 2, 3}));
    EXPECT_TRUE(menu->Items()->Items(1)->Checked());
    const TRect r = ts->GetTabListButtonRect();
    // The event gives screen coordinates of the button's lower left corner, so a menu opened there
    // hangs directly below it.
    EXPECT_EQ(at, ts->ClientToScreen(TPoint(r.Left, r.Bottom)));
    // The third entry has tag 3, so tab 3 is selected and not tab 2.
    menu->Items()->Items(2)->Click();
    EXPECT_EQ(ts->ActiveTabIndex(), 3);
}

// Each tab's own office hint shows, through the tab set's carrier; without tab hints the tab set shows
// none at all.
TEST_F(TabSetTest, TheHintOfTheTabUnderTheMouse) {
    UI_HEADLESS_ONLY(Driver);
    auto* form = MakeForm();
    ui::TKvxOfficeHint officeHint(form);
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 3);
    // Two switches are involved: this one lets the control show hints at all, the next one makes
    // them those of the tabs.
    ts->SetShowHint(true);
    ts->SetShowTabHint(true);
    ts->SetHint("The strip");
    ts->Tabs()->Items(1)->OfficeHint()->SetTitle("Chart 1");
    ts->Tabs()->Items(2)->OfficeHint()->SetTitle("Chart 2");
    form->Show();
    Driver.Pump();
    // It gives the title of the office hint on show, or "(none)" when there is no window of that
    // class or it is not showing.
    auto hover = [&](int tab) -> std::string {
        // This screen point is outside the form, and the second spent there lets an earlier hint
        // go before the next tab is entered.
        Driver.MoveTo(TPoint(5, 5));
        Driver.Advance(1000, 50);
        // Entering a tab cancels the hint of the one before; the next move starts the pause again.
        const TPoint at = ts->GetTabRect(tab).CenterPoint();
        Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, at));
        Driver.MoveTo(plat::TTestDriver::ScreenPoint(ts, TPoint(at.X + 1, at.Y)));
        Driver.Advance(plat::Application->HintPause(), 50);
        auto* window = dynamic_cast<ui::TKvxOfficeHintWindow*>(plat::Application->HintWindow());
        if (!window || !window->IsHintShowing())
            return "(none)";
        return window->Content().Title();
    };
    EXPECT_EQ(hover(1), "Chart 1");
    EXPECT_EQ(ts->HintTabIndex(), 1);
    EXPECT_EQ(hover(2), "Chart 2");
    ts->SetShowTabHint(false);
    EXPECT_EQ(hover(1), "(none)");
}

TEST_F(TabSetTest, ClosingOnAPlainTabSetHides) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 2);
    ts->ButtonSettings()->SetCloseButton(true);
    // The handler reads this variable at each call, so one handler can refuse the first close and
    // allow the later ones.
    bool allow = false;
    ts->OnTabClose = [&](plat::TObject*, int, bool& a) { a = allow; };
    ts->CloseButtonClick();
    EXPECT_TRUE(ts->Tabs()->Items(0)->Visible()) << "refused";
    allow = true;
    ts->CloseButtonClick();
    // Closing hides the tab and leaves it in the collection, which is why the count is still 2 at
    // the end. The selection moves on to the remaining visible tab.
    EXPECT_FALSE(ts->Tabs()->Items(0)->Visible());
    EXPECT_EQ(ts->ActiveTabIndex(), 1);
    ts->CloseButtonClick();
    EXPECT_FALSE(ts->Tabs()->Items(1)->Visible());
    EXPECT_EQ(ts->ActiveTabIndex(), 1) << "no other candidate: it stays selected";
    EXPECT_EQ(ts->Tabs()->Count(), 2);
}

TEST_F(TabSetTest, AFreedStylerHandsBackTheInternalOne) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 2);
    auto* styler = new TKvxOfficeTabSetOfficeStyler(form);
    styler->SetStyle(tsOffice2007Obsidian);
    ts->SetKvxOfficeTabSetStyler(styler);
    EXPECT_EQ(ts->CurrentStyler(), styler);
    EXPECT_EQ(styler->ClientCount(), 1);
    // The form owns the styler but is still alive, so this checks the styler's own parting from
    // its tab set: a reference left behind would dangle at the next paint.
    delete styler;
    EXPECT_EQ(ts->KvxOfficeTabSetStyler(), nullptr);
    EXPECT_EQ(ts->CurrentStyler(), ts->InternalStyler());
    EXPECT_EQ(ts->InternalStyler()->Name(), "InternalStyler");
    // The internal styler starts with the Luna set, whereas a separately created styler starts
    // with the blue one, so the band shows which of them is in use.
    EXPECT_EQ(ts->CurrentStyler()->TabAppearance()->BackGround()->Color(), 0xFFDBBF) << "the Luna colours";
}

TEST_F(TabSetTest, VersionAndButtonSettingsCopy) {
    auto* form = MakeForm();
    auto* ts = AddTabSet(form, TRect(0, 0, 500, 27), 0);
    // The setter accepts any text and ignores it, so the version always reads as the one built in.
    ts->SetVersion("9.9");
    EXPECT_EQ(ts->Version(), "1.3.2.2");
    // Each of the four parts takes one byte, the first in the highest: 1, 3, 2 and 2 give
    // 0x01030202.
    EXPECT_EQ(ts->GetVersionNr(), 0x01030202u);
    TTabSetButtonSettings other;
    other.SetCloseButton(true);
    other.CloseButtonHint = "Shut";
    // Assigning null empties the picture, which then has to arrive as an empty one in the tab set
    // in place of the built-in picture.
    other.CloseButtonPicture()->Assign(nullptr);
    ts->SetButtonSettings(&other);
    EXPECT_TRUE(ts->ButtonSettings()->CloseButton());
    EXPECT_TRUE(ts->ButtonSettings()->CloseButtonPicture()->Empty());
    EXPECT_EQ(ts->ButtonSettings()->CloseButtonHint, "Close") << "hint texts stay";
}

TEST_F(TabSetTest, LayoutRoundTripOfTheSettings) {
    // 60 is the stream default while a new tab set holds 4: a stored 4 is written, 60 is not and comes
    // back as 4.
    struct Case {
        int Margin, ReadBack;
    };
    for (const Case c : {Case{4, 4}, Case{60, 4}, Case{0, 0}}) {
        const int margin = c.Margin;
        SCOPED_TRACE(margin);
        auto* form = new plat::TForm(plat::Application);
        // The names are needed for the way back: the tab set is looked up by its name in the form
        // that is read.
        form->SetName("fmTabs");
        auto* ts = new TKvxCustomOfficeTabSet(form);
        ts->SetParent(form);
        ts->SetName("KvxOfficeTabSet1");
        ts->TabSettings()->SetStartMargin(margin);
        ts->TabSettings()->SetShape(tsLeftRamp);
        ts->ButtonSettings()->SetCloseButton(true);
        ts->SetTabPosition(plat::tpLeft);
        ts->Loaded();
        const std::string text = plat::WriteComponentToText(form);
        EXPECT_EQ(text.find("StartMargin") != std::string::npos, margin != 60) << text;
        EXPECT_NE(text.find("TabSettings.Shape = tsLeftRamp"), std::string::npos) << text;
        EXPECT_NE(text.find("ButtonSettings.CloseButton = True"), std::string::npos) << text;
        EXPECT_EQ(text.find("Picture"), std::string::npos) << "the built-in pictures are not stored";
        EXPECT_EQ(text.find("InternalStyler"), std::string::npos) << text;
        // The first form is gone before the text is read, so the second can get its values from
        // nowhere else.
        form->Free();
        auto* back = new plat::TForm(plat::Application);
        plat::ReadComponentFromText(text, back);
        auto* read = dynamic_cast<TKvxCustomOfficeTabSet*>(back->FindComponent("KvxOfficeTabSet1"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->TabSettings()->StartMargin(), c.ReadBack);
        EXPECT_EQ(read->TabSettings()->Shape(), tsLeftRamp);
        EXPECT_EQ(read->TabPosition(), plat::tpLeft);
        EXPECT_NE(read->CloseButton(), nullptr) << "loading finished the buttons";
        // With 60 the second text cannot equal the first, since the value comes back as 4 and a 4
        // is written out.
        if (c.ReadBack == margin) {
            EXPECT_EQ(plat::WriteComponentToText(back), text);
        }
        back->Free();
    }
}

// ---- Pictures --------------------------------------------------------------------------------------------

// Every tab position and shape with a selected, a hot and a plain tab, and one disabled tab; the second
// and fourth columns show the faces of tabs that are not selected.
TEST_F(TabSetTest, SheetOfPositionsShapesAndStates) {
    auto* form = MakeForm(TRect(0, 0, 1300, 900));
    auto* styler = new TKvxOfficeTabSetOfficeStyler(form);
    styler->SetStyle(tsOffice2007Luna);
    const plat::TTabPosition positions[] = {plat::tpTop, plat::tpBottom, plat::tpLeft, plat::tpRight};
    const TKvxTabShape shapes[] = {tsRectangle, tsLeftRamp, tsRightRamp, tsLeftRightRamp};
    std::vector<TKvxCustomOfficeTabSet*> sets;
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s < 4; ++s) {
            // On the left and right sides the tabs run down the strip, so those strips are tall
            // and narrow and are laid out separately.
            const bool side = positions[p] == plat::tpLeft || positions[p] == plat::tpRight;
            // The strips at the left side start at x = 20, 170, 320 and 470, those at the right
            // side 640 further on, all from y = 420. The top and bottom strips fill the rows at y
            // = 20 and 200 above them.
            const TRect r =
                side ? TRect(20 + s * 150 + (p - 2) * 640, 420, 20 + s * 150 + (p - 2) * 640 + 60, 850)
                     : TRect(20 + s * 320, 20 + p * 180, 20 + s * 320 + 300, 20 + p * 180 + 60);
            // Four tabs of 70 end at 4 + 280 + 12 = 296, within the 300 of a strip, so no scroll
            // buttons spoil the picture. Four of 90 end at 376 of 430.
            auto* ts = AddTabSet(form, r, 4, side ? 90 : 70);
            ts->SetKvxOfficeTabSetStyler(styler);
            ts->SetTabPosition(positions[p]);
            ts->TabSettings()->SetShape(shapes[s]);
            ts->TabSettings()->SetRounding(s == 0 ? 1 : 3);
            ts->SetShowNonSelectedTabs(s % 2 == 1);
            // The third column writes its captions without anti-aliasing.
            ts->SetAntiAlias(s == 2 ? ui::aaNone : ui::aaClearType);
            ts->Tabs()->Items(3)->SetEnabled(false);
            // With tab 1 selected, tab 2 hot and tab 3 disabled, tab 0 is left as the plain one.
            ts->SetActiveTabIndex(1);
            ts->SetHotTabIndex(2);
            sets.push_back(ts);
        }
    form->Show();
    Driver.Pump();
    auto image = Driver.Render(form);
    ASSERT_NE(image, nullptr);
    plat::TTestDriver::SavePng(*image, plat::TestOutputDir("office") + "/tabset-sheet.png");
    // The selected top tab of the plain form carries the Luna selected gradient near its top.
    const TRect sel = sets[0]->GetTabRect(1);
    const TColor c = Driver.Pixel(sets[0], (sel.Left + sel.Right) / 2, sel.Top + 7);
    // Each channel is compared alone, as the packed numbers have no useful order. For the lowest
    // one the colour must lie from 0xE9 to 0xF0, that is 233 to 240.
    for (int shift : {0, 8, 16}) {
        const int got = (c >> shift) & 0xFF;
        EXPECT_LE(got, (0xFEF6F0 >> shift) & 0xFF) << shift;
        EXPECT_GE(got, (0xFAF1E9 >> shift) & 0xFF) << shift;
    }
}

// A strip lower than its tabs: the bottom tab's upper corners lie above the control, so the samples
// taken there have no colour and nothing is written back for them; the visible part is still painted.
TEST_F(TabSetTest, CornerSamplesOutsideTheCanvasAreSkipped) {
    auto* form = MakeForm();
    // A tab is 26 high, so one standing on the lower edge of a strip of 20 has to reach above the
    // top of the control.
    auto* ts = AddTabSet(form, TRect(0, 0, 300, 20), 2);
    ts->SetTabPosition(plat::tpBottom);
    form->Show();
    Driver.Pump();
    const TRect t = ts->GetTabRect(0);
    // This guards the setup: if the tab did fit, the samples would be inside the canvas and the
    // test would pass without testing anything.
    ASSERT_LT(t.Top, 0);
    // The control is rendered by itself, so positions in the image are the control's own
    // coordinates.
    auto image = Driver.Render(ts);
    ASSERT_NE(image, nullptr);
    const TColor band = ts->CurrentStyler()->TabAppearance()->BackGround()->Color();
    // Tab 0 is the selected one, so its face is painted over the band at this point.
    EXPECT_NE(plat::TTestDriver::PixelOf(*image, t.Left + 20, 8), band) << "the selected face shows";
    // The two tabs end at 128, so x = 200 lies on bare band.
    EXPECT_EQ(plat::TTestDriver::PixelOf(*image, 200, 8), band) << "the band beside the tabs";
}

} // namespace
