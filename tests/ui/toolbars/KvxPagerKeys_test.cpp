// Minimizing, key tips and keys of the ribbon pager.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/rtl/FileUtils.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowFilter.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;

namespace {

class PagerKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(50, 50, 600, 400);
        Pager = new TKvxToolBarPager(Form);
        Pager->SetName("Ribbon");
        Pager->SetParent(Form);
        Pager->SetTabStop(true);
        const char* captions[] = {"Home", "Insert", "View"};
        const char* tips[] = {"FA", "FB", "N"};
        for (int i = 0; i < 3; ++i) {
            auto* page = new TKvxPage(Form);
            page->SetCaption(captions[i]);
            page->SetShortCutHint(tips[i]);
            page->AssignPager(Pager);
        }
        Pager->SetActiveIndex(0);
        Pager->Loaded();
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override {
        if (Form)
            Form->Free();
    }

    TPoint TabCentre(int Index) {
        const TRect r = Pager->TabRect(Index);
        return TTestDriver::ScreenPoint(Pager, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    int VisibleTabTips() {
        int n = 0;
        for (int i = 0; i < Pager->PageCount(); ++i)
            if (TShortCutHintWindow* w = Pager->Pages(i)->PageShortCutHintWindow(); w && w->Visible())
                ++n;
        return n;
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxToolBarPager* Pager = nullptr;
};

TEST_F(PagerKeysTest, CollapsingKeepsCaptionAndTabsAndExpandingRestores) {
    int collapses = 0, expands = 0;
    Pager->OnCollaps = [&](TObject*) { ++collapses; };
    Pager->OnExpand = [&](TObject*) { ++expands; };
    ASSERT_EQ(Pager->Height(), 149);
    Pager->Collapse();
    EXPECT_EQ(Pager->Height(), 53) << "27-pixel caption and 26-pixel tabs";
    Pager->Collapse();
    Pager->Expand();
    Pager->Expand();
    EXPECT_EQ(Pager->Height(), 149);
    EXPECT_EQ(collapses, 1);
    EXPECT_EQ(expands, 1);
}

// Two clicks on the active tab within the 600 ms of the click sequence toggle the pager; slower ones do
// not; a click that first selects another tab starts no sequence.
TEST_F(PagerKeysTest, TwoQuickClicksOnTheActiveTabToggle) {
    Driver.Click(TabCentre(0));
    Driver.Advance(300);
    Driver.Click(TabCentre(0));
    EXPECT_FALSE(Pager->Expanded());
    Driver.Advance(700);
    Driver.Click(TabCentre(0)); // opens the popup of the collapsed pager
    Driver.Advance(300);
    Driver.Click(TabCentre(0));
    EXPECT_TRUE(Pager->Expanded());

    Driver.Advance(700);
    Driver.Click(TabCentre(0));
    Driver.Advance(650);
    Driver.Click(TabCentre(0));
    EXPECT_TRUE(Pager->Expanded()) << "the sequence ran out after 600 ms";

    Driver.Advance(700);
    Driver.Click(TabCentre(1));
    Driver.Advance(100);
    Driver.Click(TabCentre(1));
    EXPECT_TRUE(Pager->Expanded()) << "the first click selected the tab";
    Driver.Advance(100);
    Driver.Click(TabCentre(1));
    EXPECT_FALSE(Pager->Expanded()) << "the third quick click completes the pair";
    EXPECT_EQ(Pager->ClickCount(), 0);
}

TEST_F(PagerKeysTest, TheCollapsedPagerShowsTheClickedPageInAPopup) {
    Pager->Collapse();
    Driver.Click(TabCentre(1));
    EXPECT_EQ(Pager->ActiveIndex(), 1);
    ASSERT_TRUE(Pager->MinimizedPopupShowing());
    TKvxPage* companion = Pager->Pages(1)->CompanionPage();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(Pager->MinimizedWindow()->Page(), companion);
    const TPoint below =
        Pager->ClientToScreen(TPoint(Pager->PageRect().Left - 2, Pager->TabRowRect().Bottom));
    EXPECT_EQ(Pager->MinimizedWindow()->BoundsRect().TopLeft(), below);
    Pager->SetActiveIndex(2);
    EXPECT_EQ(Pager->MinimizedWindow(), nullptr) << "another page closes the popup";
    EXPECT_EQ(Pager->Pages(1)->CompanionPage(), nullptr);
}

// A tap of Alt shows the key tips when it is released; a hold of 700 ms shows them while still held.
TEST_F(PagerKeysTest, AltShowsKeyTipsOnReleaseOrAfterAHold) {
    Form->SetFocus();
    Driver.KeyDown(VK_MENU);
    Driver.Advance(600);
    EXPECT_FALSE(Pager->KeyTipMode()) << "600 ms is not yet a hold";
    Driver.KeyUp(VK_MENU);
    Driver.Advance(60);
    EXPECT_TRUE(Pager->KeyTipMode());
    EXPECT_EQ(VisibleTabTips(), 3);

    Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(Pager->KeyTipMode());
    EXPECT_EQ(VisibleTabTips(), 0);

    Driver.KeyDown(VK_MENU);
    Driver.Advance(720);
    EXPECT_TRUE(Pager->KeyTipMode()) << "shown while Alt is still held";
    Driver.KeyUp(VK_MENU);
    Driver.Advance(200);
    for (const auto& t : TTestDriver::RunningTimers())
        EXPECT_NE(t.Interval, 50u) << "the Alt watch stops once it is done";
}

TEST_F(PagerKeysTest, WithoutTabStopAltShowsNoKeyTips) {
    Pager->SetTabStop(false);
    Form->SetFocus();
    Driver.KeyDown(VK_MENU);
    Driver.Advance(800);
    Driver.KeyUp(VK_MENU);
    Driver.Advance(60);
    EXPECT_FALSE(Pager->KeyTipMode());
}

// Typed letters narrow the tips: those that do not start with the input go, a full match selects its
// tab; input that no tip starts beeps, and with no tip left key-tip mode ends.
TEST_F(PagerKeysTest, TypingNarrowsTheKeyTipsAndBeepsWhenNothingStarts) {
    Pager->SetFocus();
    Pager->EnterKeyTips();
    ASSERT_EQ(VisibleTabTips(), 3);
    // Only the headless display counts the bell; a real display has no backend of the driver's.
    auto rung = [&] { return Driver.IsHeadless() ? Driver.Backend().Bells() : 0; };
    const int bells = rung();
    Driver.PressKey('F');
    EXPECT_TRUE(Pager->KeyTipMode());
    EXPECT_EQ(VisibleTabTips(), 2) << "\"N\" does not start with F";
    EXPECT_EQ(rung(), bells);
    Driver.PressKey('B');
    EXPECT_FALSE(Pager->KeyTipMode());
    EXPECT_EQ(Pager->ActiveIndex(), 1);
    EXPECT_EQ(VisibleTabTips(), 0);

    Pager->SetFocus();
    Pager->EnterKeyTips();
    Driver.PressKey('X');
    EXPECT_EQ(rung(), Driver.IsHeadless() ? bells + 1 : bells);
    EXPECT_FALSE(Pager->KeyTipMode()) << "no tip was left";
}

TEST_F(PagerKeysTest, ArrowsMoveBetweenTabsAndEscapeLeaves) {
    Pager->SetFocus();
    Pager->EnterKeyTips();
    Driver.PressKey(VK_LEFT);
    EXPECT_EQ(Pager->ActiveIndex(), 2) << "left of the first tab comes the last";
    EXPECT_FALSE(Pager->KeyTipMode());
    Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(Pager->ActiveIndex(), 0);
}

// The wheel steps through the enabled tabs and stops at either end; it does nothing while the pager is
// collapsed or the wheel is switched off.
TEST_F(PagerKeysTest, TheWheelStepsThroughTabsWithinTheEnds) {
    const TPoint inside(300, 80);
    Pager->Pages(1)->SetTabEnabled(false);
    Driver.Wheel(Pager, inside, -120);
    EXPECT_EQ(Pager->ActiveIndex(), 2) << "the disabled tab is passed over";
    Driver.Wheel(Pager, inside, -120);
    EXPECT_EQ(Pager->ActiveIndex(), 2) << "the last tab is the end";
    Driver.Wheel(Pager, inside, 120);
    EXPECT_EQ(Pager->ActiveIndex(), 0);
    Driver.Wheel(Pager, inside, 120);
    EXPECT_EQ(Pager->ActiveIndex(), 0);
    Pager->SetEnableWheel(false);
    Driver.Wheel(Pager, inside, -120);
    EXPECT_EQ(Pager->ActiveIndex(), 0);
    Pager->SetEnableWheel(true);
    Pager->Collapse();
    Driver.Wheel(Pager, TPoint(300, 40), -120);
    EXPECT_EQ(Pager->ActiveIndex(), 0);
}

TEST_F(PagerKeysTest, CtrlF1TogglesOnlyWithoutShiftOrAlt) {
    ASSERT_EQ(TKvxToolBarPager::KeyHookOwner(), Pager);
    Driver.PressKey(VK_F1, modControl | modShift);
    Driver.PressKey(VK_F1, modControl | modAlt);
    EXPECT_TRUE(Pager->Expanded());
    Driver.PressKey(VK_F1, modControl);
    EXPECT_FALSE(Pager->Expanded());
    Driver.PressKey(VK_F1, modControl);
    EXPECT_TRUE(Pager->Expanded());
    Form->Free();
    Form = nullptr;
    EXPECT_EQ(TKvxToolBarPager::KeyHookOwner(), nullptr) << "the hook goes with its pager";
}

// The pager's link in the form's filter chain is removed by identity: a filter that joined the chain
// after it keeps receiving the form's messages once the pager is gone (restoring a saved procedure would
// have cut it off, or called into the freed pager).
TEST_F(PagerKeysTest, TheFormFilterLeavesTheChainByIdentity) {
    int seen = 0;
    int owner = 0;
    SetWindowSubclass(Form->WindowHandle(), &owner, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_USER + 7)
            ++seen;
        return DefSubclassProc(w, m, wp, lp);
    });
    Pager->Free();
    Pager = nullptr;
    SendMessage(Form->WindowHandle(), WM_USER + 7, 0, 0);
    SendMessage(Form->WindowHandle(), WM_SIZE, 0, 0);
    EXPECT_EQ(seen, 1);
    RemoveWindowSubclass(Form->WindowHandle(), &owner);
}

TEST_F(PagerKeysTest, ThePagerLeavesKeyTipsWhenTheFormMovesOrSizes) {
    Pager->SetFocus();
    Pager->EnterKeyTips();
    Form->SetBounds(60, 60, 620, 400);
    Driver.Pump();
    EXPECT_FALSE(Pager->KeyTipMode());
}

// "Minimized" and "ShowQATBelow" go to the INI file the persistence record names when the pager goes,
// and come back when the next one loads; without a section nothing is read or written.
TEST(PagerPersistenceTest, MinimizedStateSurvivesThePager) {
    TTestDriver driver;
    const std::string ini = TestOutputDir("toolbars") + "/pager-persistence.ini";
    DeleteFile(ini);
    auto make = [&](const std::string& Section) {
        TForm* form = NewForm<TForm>(Application);
        auto* pager = new TKvxToolBarPager(form);
        pager->SetParent(form);
        auto* page = new TKvxPage(form);
        page->SetCaption("Home");
        page->AssignPager(pager);
        auto* strip = new TKvxQuickAccessToolBar(form);
        strip->SetParent(pager);
        pager->Persistence()->SetLocation(toolbar::plIniFile);
        pager->Persistence()->SetKey(ini);
        pager->Persistence()->SetSection(Section);
        pager->Persistence()->SetEnabled(true);
        pager->Loaded();
        return std::make_pair(form, pager);
    };
    auto [form, pager] = make("");
    pager->Collapse();
    form->Free();
    EXPECT_FALSE(FileExists(ini)) << "no section, nothing written";

    std::tie(form, pager) = make("Ribbon");
    pager->Collapse();
    pager->SetShowQATBelow(true);
    form->Free();
    std::ifstream in(ini);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Minimized=1"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("ShowQATBelow=1"), std::string::npos)
        << "written while the quick access toolbar still stands\n"
        << text.str();

    std::tie(form, pager) = make("Ribbon");
    EXPECT_FALSE(pager->Expanded());
    EXPECT_TRUE(pager->ShowQATBelow());
    form->Free();
}

} // namespace
