// A toolbar button's hover ends however the pointer leaves it, and nothing keeps a timer running
// afterwards: an idle program sleeps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/InputCodes.h"
#include "platform/gfx/Bitmap.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
using namespace ui;

namespace {

// A main window with a menu bar and a toolbar of one button, beside another window of the program.
class ToolBarHoverTest : public ::testing::Test {
protected:
    // Builds both windows, finds the menu bar's button and then records the resting state. The
    // order counts: the list of timers serves as the baseline only if it is taken after everything
    // is shown and quiet.
    void SetUp() override {
        Frame = NewForm<TForm>(Application);
        Frame->SetBounds(50, 50, 600, 300);
        Menu = new TMainMenu(Frame);
        auto* file = new TMenuItem(Frame);
        file->SetCaption("&File");
        auto* entry = new TMenuItem(Frame);
        entry->SetCaption("&Entry");
        file->Add(entry);
        Menu->Items()->Add(file);
        auto* panel = new TKvxDockPanel(Frame);
        panel->SetParent(Frame);
        MenuBar = new TKvxToolBar(Frame);
        MenuBar->SetName("MenuBar");
        MenuBar->SetParent(panel);
        MenuBar->SetFullSize(true);
        MenuBar->SetMenu(Menu);
        Tools = new TKvxToolBar(Frame);
        Tools->SetName("Tools");
        Tools->SetParent(panel);
        Button = new TKvxToolBarButton(Frame);
        auto glyph = std::make_unique<TBitmap>(24, 24);
        glyph->Canvas()->Brush()->SetColor(clRed);
        glyph->Canvas()->FillRect(TRect(0, 0, 24, 24));
        Button->SetGlyph(glyph.get());
        Button->SetKvxToolBar(Tools);
        Application->SetMainForm(Frame);
        Frame->Show();
        Other = NewForm<TForm>(Application);
        Other->SetBounds(900, 100, 300, 200);
        Other->Show();
        Driver.Pump();
        // The toolbar makes this button itself from the menu, so it has to be looked up by its
        // type once the messages are handled.
        for (TControl* c : MenuBar->OrderedControls())
            if (auto* b = dynamic_cast<TKvxToolBarMenuButton*>(c))
                FileButton = b;
        ASSERT_NE(FileButton, nullptr);
        // With the pointer away from all windows and some time gone by, a fade started while the
        // windows were built cannot get into the baseline.
        Driver.MoveTo(Far);
        Driver.Advance(200);
        Idle = TTestDriver::RunningTimers();
    }
    // The hook goes first, since one left by a failed test would refer to locals that no longer
    // exist. Deleting Frame also frees the menu, panel, toolbars and buttons it owns.
    void TearDown() override {
        SetMenuLoopHook(nullptr);
        delete Other;
        delete Frame;
        Driver.Pump();
    }

    // The pixels come row by row, so two faces are equal only if every pixel matches. If nothing
    // could be rendered the list is empty.
    std::vector<TColor> Face(TControl* c) {
        std::vector<TColor> pixels;
        const auto picture = Driver.Render(c);
        for (int y = 0; picture && y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x)
                pixels.push_back(TTestDriver::PixelOf(*picture, x, y));
        return pixels;
    }

    // The button is drawn as before the pointer came, and once any fade had its time, the timers that run
    // are those that ran before.
    void ExpectLeft(TKvxCustomToolBarButton* b, const std::vector<TColor>& restingFace) {
        // The flags must be down at once, before any time passes. Only the drawing and its timers
        // are given time to settle.
        EXPECT_FALSE(b->Hot());
        EXPECT_FALSE(b->MouseInside());
        Driver.Advance(200);
        // Timers that already ran at rest are allowed, so the lists are compared as a whole
        // instead of expecting none.
        EXPECT_EQ(TTestDriver::RunningTimers(), Idle) << "a timer keeps running";
        EXPECT_TRUE(Face(b) == restingFace) << "the button is still highlighted";
    }

    const TPoint Far{1800, 1000}; // on no window of the program
    TTestDriver Driver;
    TForm* Frame = nullptr;
    TForm* Other = nullptr;
    TMainMenu* Menu = nullptr;
    TKvxToolBar* MenuBar = nullptr;
    TKvxToolBar* Tools = nullptr;
    TKvxToolBarButton* Button = nullptr;
    TKvxToolBarMenuButton* FileButton = nullptr;
    std::vector<TTestDriver::TRunningTimer> Idle;
};

TEST_F(ToolBarHoverTest, TheHoverEndsHoweverThePointerLeaves) {
    // The steps are stored as functions and run later in the loop, so each window's centre is
    // worked out when the pointer really goes there.
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"in one move to no window of the program", [&] { Driver.MoveTo(Far); }},
        {"in one move onto another window of the program",
         [&] { Driver.MoveTo(TTestDriver::CenterOf(Other)); }},
        {"out of the program, reported as a leave", [&] { Driver.LeaveProgram(Far); }},
        // Another program's window lies over the button: the point is ours, the window is not.
        {"onto another program's window over the button",
         [&] { Driver.LeaveProgram(TTestDriver::CenterOf(Button)); }},
    };
    const std::vector<TColor> resting = Face(Button);
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        Driver.MoveTo(TTestDriver::CenterOf(Button));
        ASSERT_TRUE(Button->Hot());
        // Without a visible hover, the later comparison with the resting face would prove nothing.
        ASSERT_FALSE(Face(Button) == resting) << "the hover shows";
        w.leave();
        ExpectLeft(Button, resting);
        // The last way leaves the pointer's position over the button. Moving far off makes the
        // next approach a real entry in each round.
        Driver.MoveTo(Far);
    }
}

// The button's click shows a modal dialog; the pointer goes to the dialog, which closes, and then on.
TEST_F(ToolBarHoverTest, TheHoverEndsWhenTheClickOpenedAModalDialog) {
    const std::vector<TColor> resting = Face(Button);
    int shown = 0;
    Button->OnClick = [&](TObject*) {
        std::unique_ptr<TForm> dialog(NewForm<TForm>(Application));
        dialog->SetBounds(200, 500, 200, 100);
        // The answer has to be arranged before ShowModal, which returns only when the dialog is
        // closed.
        Driver.AnswerNextModal([&](TCustomForm& form) {
            ++shown;
            // The dialog's centre is (300, 550), well below the main window, which ends at y 350.
            // The pointer thus leaves the button while its click is still being handled.
            Driver.MoveTo(TTestDriver::CenterOf(&form));
            form.SetModalResult(mrOk);
        });
        dialog->ShowModal();
    };
    Driver.Click(TTestDriver::CenterOf(Button));
    ASSERT_EQ(shown, 1);
    ExpectLeft(Button, resting);
    // A leave reported when the hover is already over must not bring the highlight or a timer
    // back.
    Driver.LeaveProgram(Far);
    ExpectLeft(Button, resting);
}

TEST_F(ToolBarHoverTest, TheMenuBarButtonLetsGoOnceItsMenuClosed) {
    const std::vector<TColor> resting = Face(FileButton);
    // The inMenu step runs while the menu is open, the after step once it has closed. The last two
    // ways leave the pointer on the button during the menu, so only the later movement can end the
    // hover.
    const struct {
        const char* way;
        std::function<void()> inMenu;
        std::function<void()> after;
    } ways[] = {
        {"the pointer leaves while the menu is open", [&] { Driver.MoveTo(Far); }, [] {}},
        {"the pointer rests on the button as the menu closes, then leaves the program", [] {},
         [&] { Driver.LeaveProgram(Far); }},
        {"the pointer rests on the button as the menu closes, then moves on", [] {},
         [&] { Driver.MoveTo(TTestDriver::CenterOf(Other)); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        int menus = 0;
        // The click does not return while the menu is open, so the pointer's movement and the
        // closing Escape must come from inside the menu's loop.
        SetMenuLoopHook([&](TMenu*) {
            ++menus;
            w.inMenu();
            Driver.PressKey(VK_ESCAPE);
        });
        Driver.Click(TTestDriver::CenterOf(FileButton));
        SetMenuLoopHook(nullptr);
        // Exactly one menu: the click opened it, and closing it with the pointer still on the
        // button did not open it again.
        ASSERT_EQ(menus, 1);
        w.after();
        ExpectLeft(FileButton, resting);
    }
}

TEST_F(ToolBarHoverTest, ADroppedDownMenuEndsTheHoverOfItsButton) {
    auto* popup = new TKvxPopupMenu(Frame);
    auto* item = new TMenuItem(Frame);
    item->SetCaption("Item");
    popup->Items()->Add(item);
    Button->SetDropDownButton(true);
    Button->SetDropDownMenu(popup);
    Driver.Pump();
    // Taken only now, because the drop-down part changes how the button looks at rest.
    const std::vector<TColor> resting = Face(Button);
    int menus = 0;
    SetMenuLoopHook([&](TMenu*) {
        ++menus;
        Driver.MoveTo(Far);
        Driver.PressKey(VK_ESCAPE);
    });
    // Four pixels from the right edge is the drop-down part, so the click opens the menu. The hook
    // moves the pointer away before Escape, so the button must notice a departure that happened
    // during the menu.
    Driver.Click(TTestDriver::ScreenPoint(Button, TPoint(Button->Width() - 4, Button->Height() / 2)));
    ASSERT_EQ(menus, 1);
    ExpectLeft(Button, resting);
}

} // namespace
