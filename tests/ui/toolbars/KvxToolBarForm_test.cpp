#include "ui/toolbars/KvxToolBarForm.h"

#include <gtest/gtest.h>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Window.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;
using namespace ui;

namespace {

// Runs the body with the platform reporting another system version.
class SystemVersionScope {
public:
    explicit SystemVersionScope(int Major, int Minor) : FSaved(GetSystemVersion()) {
        SetSystemVersion({Major, Minor, 0});
    }
    ~SystemVersionScope() { SetSystemVersion(FSaved); }

private:
    TSystemVersion FSaved;
};

class ToolBarFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TKvxToolBarForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    int HitAt(int X, int Y) {
        const TPoint screen = Form->ClientToScreen(TPoint(X, Y));
        return static_cast<int>(SendMessage(Form->Handle(), WM_NCHITTEST, 0, PointToLParam(screen)));
    }

    TTestDriver Driver;
    TKvxToolBarForm* Form = nullptr;
};

TEST_F(ToolBarFormTest, LayoutsCreateTheFormByName) {
    RegisterToolbarsClasses();
    EXPECT_NE(GetClass("TKvxToolBarForm"), nullptr);
}

TEST_F(ToolBarFormTest, TheWindowHasNoSystemCaptionButKeepsItsSystemMenu) {
    const uint32_t style = static_cast<uint32_t>(GetWindowLongPtr(Form->Handle(), GWL_STYLE));
    EXPECT_EQ(style & WS_CAPTION, 0u);
    EXPECT_NE(style & WS_POPUP, 0u);
    EXPECT_NE(style & WS_SYSMENU, 0u);
}

// The sizing border is 3 pixels at the top and left, 12 at the right and bottom, with 20-pixel corners;
// later rules win where they overlap.
TEST_F(ToolBarFormTest, EdgesAndCornersAnswerSizingCodes) {
    const int W = Form->Width(), H = Form->Height();
    struct Case {
        int X, Y, Hit;
    } cases[] = {
        {200, 1, HTTOP},
        {1, 150, HTLEFT},
        {W - 11, 150, HTRIGHT},
        {200, H - 11, HTBOTTOM},
        {W - 19, H - 19, HTBOTTOMRIGHT},
        {19, 19, HTTOPLEFT},
        {W - 19, 1, HTTOPRIGHT},
        {1, H - 19, HTBOTTOMLEFT},
        {W - 12, 150, -99},
        {3, 150, -99},
        {200, 3, -99},
    };
    for (const Case& c : cases) {
        const int expected = c.Hit == -99 ? HTCLIENT : c.Hit;
        EXPECT_EQ(Form->FrameHitTest(TPoint(c.X, c.Y), HTCLIENT), expected) << c.X << "," << c.Y;
    }
    EXPECT_EQ(HitAt(1, 150), HTLEFT) << "the window's own hit test answers the same";
    EXPECT_EQ(HitAt(200, 150), HTCLIENT);
}

TEST_F(ToolBarFormTest, AMaximizedFormOffersNoSizingBorder) {
    Form->SetWindowState(wsMaximized);
    Driver.Pump();
    EXPECT_EQ(Form->FrameHitTest(TPoint(1, 1), HTCLIENT), HTCLIENT);
    EXPECT_EQ(HitAt(1, 150), HTCLIENT);
}

// Before Vista the rounded window shape cuts 3 pixels off every side, so the maximized window reaches
// 3 pixels past the work area; from Vista on it fills the work area exactly.
TEST_F(ToolBarFormTest, AMaximizedFormKeepsToTheWorkArea) {
    const TRect work = Screen->WorkAreaRect();
    {
        SystemVersionScope vista(6, 0);
        Form->SetWindowState(wsMaximized);
        Driver.Pump();
        EXPECT_EQ(Form->BoundsRect(), work);
        Form->SetWindowState(wsNormal);
        Driver.Pump();
    }
    SystemVersionScope xp(5, 1);
    Form->SetWindowState(wsMaximized);
    Driver.Pump();
    EXPECT_EQ(Form->BoundsRect(), TRect(work.Left - 3, work.Top - 3, work.Right + 3, work.Bottom + 3));
}

TEST_F(ToolBarFormTest, WithoutAPagerTheOutlineIsGrey) {
    EXPECT_EQ(Form->OutlineColor(), clGray);
    auto shot = Driver.Render(Form);
    // The rounded rectangle from (0,0) to (Width-7, Height-7): its straight top edge.
    EXPECT_EQ(TTestDriver::PixelOf(*shot, 200, 0), clGray);
    EXPECT_EQ(TTestDriver::PixelOf(*shot, 0, 150), clGray);
    EXPECT_EQ(TTestDriver::PixelOf(*shot, 200, Form->Height() - 8), clGray);
}

} // namespace
