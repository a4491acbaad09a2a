/*
 * Drives an MDI form with one child window and checks when the pager shows minimize, restore and
 * close buttons for that child, and where they stand. Setup makes the form MDI, builds the pages,
 * switches the option on and then opens the child. A test changes a window state, repaints, and
 * only then looks at the buttons. A second subclass on the form's window shows that the pager's
 * hook and a foreign one can come and go independently.
 */
#include <gtest/gtest.h>

#include "PagerFixture.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowFilter.h"
#include "ui/drawing/KvxGlowButton.h"

using namespace plat;
using namespace ui;
using pagertest::PagerTest;

namespace {

class PagerMDITest : public PagerTest {
protected:
    void SetUp() override {
        PagerTest::SetUp();
        Form->SetFormStyle(fsMDIForm);
        Build({"Home", "View"});
        Pager->SetAutoMDIButtons(true);
        Child = NewForm<TForm>(Form);
        Child->SetFormStyle(fsMDIChild);
        Child->SetBounds(10, 10, 200, 120);
        Child->Show();
        Driver.Pump();
    }
    // Buttons are decided at paint time.
    void Paint() {
        Pager->Invalidate();
        Driver.Pump();
    }
    // The close button stands for all three. A null pointer counts as not shown, so this can be
    // asked before any button exists.
    bool ButtonsShown() const { return Pager->MDICloseButton() && Pager->MDICloseButton()->Visible(); }

    TForm* Child = nullptr;
};

TEST_F(PagerMDITest, AMaximizedChildGetsItsButtonsRightOfTheTabs) {
    Paint();
    EXPECT_FALSE(ButtonsShown());
    Child->SetWindowState(wsMaximized);
    Paint();
    ASSERT_TRUE(ButtonsShown());
    const TRect strip = Pager->TabStripRect();
    // The three buttons stand 18 apart, starting 2 past the strip's right edge: 2, 20, 38.
    EXPECT_EQ(Pager->MDIMinButton()->Left(), strip.Right + 2);
    EXPECT_EQ(Pager->MDIRestoreButton()->Left(), strip.Right + 20);
    EXPECT_EQ(Pager->MDICloseButton()->Left(), strip.Right + 38);
    // Centres a height of 16 in the strip and lifts it by 4: a strip 26 high gives (26 - 16) / 2 -
    // 4 = 1 below its top.
    EXPECT_EQ(Pager->MDICloseButton()->Top(), strip.Top + (strip.Height() - 16) / 2 - 4);
    EXPECT_TRUE(Pager->MDIMinButton()->Enabled());
    auto shot = Driver.Render(Pager);
    TTestDriver::SavePng(*shot, OutputPath("mdi-buttons"));

    Driver.Click(Pager->MDIRestoreButton());
    Paint();
    EXPECT_EQ(Child->WindowState(), wsNormal);
    EXPECT_FALSE(ButtonsShown());
}

TEST_F(PagerMDITest, AChildWithoutMinimizeShowsADisabledMinimizeButton) {
    Child->SetBorderIcons(biSystemMenu | biMaximize);
    Child->SetWindowState(wsMaximized);
    Paint();
    ASSERT_TRUE(ButtonsShown());
    EXPECT_FALSE(Pager->MDIMinButton()->Enabled());
    Driver.Click(Pager->MDIMinButton());
    EXPECT_EQ(Child->WindowState(), wsMaximized);
}

TEST_F(PagerMDITest, TheFormsFilterIsThePagersOwnLink) {
    const HWND frame = Form->Handle();
    EXPECT_EQ(TKvxToolBarPager::MDIHookedPager(), Pager);
    // Another component hooks the same form after the pager; both see every message, and either can
    // leave first without cutting the other off or calling itself again.
    int seen = 0;
    TWindowSubclass other;
    other.Install(frame, [&](HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
        if (Msg == WM_WINDOWPOSCHANGED)
            ++seen;
        // Passing the message on keeps the chain going; without this call the links installed
        // before this one, the pager's among them, would get nothing.
        return DefSubclassProc(Wnd, Msg, WParam, LParam);
    });
    Child->SetWindowState(wsMaximized);
    Form->SetBounds(120, 120, 640, 300);
    Paint();
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(ButtonsShown());

    Pager->SetAutoMDIButtons(false);
    EXPECT_EQ(TKvxToolBarPager::MDIHookedPager(), nullptr);
    EXPECT_FALSE(ButtonsShown());
    EXPECT_EQ(Pager->TabStripRect().Right, Pager->Width() - 4) << "the strip takes its room back";
    const int before = seen;
    Form->SetBounds(130, 130, 640, 300);
    Driver.Pump();
    EXPECT_GT(seen, before) << "the other link stays";

    // Now the other order: the pager hooks again while the foreign link is in place, and the
    // foreign link leaves first.
    Pager->SetAutoMDIButtons(true);
    other.Remove();
    Form->SetBounds(140, 140, 640, 300);
    Paint();
    EXPECT_TRUE(ButtonsShown());
}

TEST_F(PagerMDITest, WithoutAFormThereAreNoMDIButtons) {
    auto* loose = new TKvxToolBarPager(nullptr);
    loose->SetAutoMDIButtons(true);
    // With no form to hook, the setter leaves the option off instead of failing.
    EXPECT_FALSE(loose->AutoMDIButtons());
    delete loose;
}

} // namespace
