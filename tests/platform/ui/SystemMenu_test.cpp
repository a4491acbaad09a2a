/*
 * Opens a form's system menu and checks which items it offers and which command it answers. A hook
 * installed around the menu loop looks at the items and presses a key from inside, because the
 * call that tracks the menu returns only after the menu has closed. The tests compare the answered
 * command and the enabled captions for a normal window, a maximized one and no window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestControls.h"

using namespace plat;
using namespace uitest;

namespace {

class SystemMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestControls();
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Form->Show();
        Driver.Pump();
    }
    // The hook is global and may refer to a test's local variables, so it is taken off before the
    // form goes.
    void TearDown() override {
        SetMenuLoopHook(nullptr);
        delete Form;
    }

    // Opens the form's system menu, notes which items are enabled and presses Key inside.
    UINT Track(uint16_t Key, std::vector<std::string>* Enabled = nullptr) {
        // Captures by reference, which holds because the hook is removed again before this method
        // returns.
        SetMenuLoopHook([&](TMenu* Menu) {
            if (Enabled)
                for (int i = 0; i < Menu->Items()->Count(); ++i)
                    if (TMenuItem* item = Menu->Items()->Items(i); item->Enabled() && item->Caption() != "-")
                        Enabled->push_back(item->Caption());
            // The key comes after the items are noted, since it ends the menu.
            Driver.PressKey(Key);
        });
        const UINT command = TrackSystemMenu(Form->Handle(), TPoint(150, 150));
        SetMenuLoopHook(nullptr);
        return command;
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
};

TEST_F(SystemMenuTest, TheChosenCommandIsAnsweredNotSent) {
    std::vector<std::string> enabled;
    // X is the marked letter in "Ma&ximize".
    EXPECT_EQ(Track('X', &enabled), SC_MAXIMIZE);
    // Restore is missing because a window in its normal state has nothing to restore.
    EXPECT_EQ(enabled, (std::vector<std::string>{"&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close"}));
    Driver.Pump();
    EXPECT_EQ(Form->WindowState(), wsNormal) << "the caller sends the command, not the menu";
    EXPECT_EQ(Track(VK_ESCAPE), 0u) << "closing without a choice answers no command";
}

TEST_F(SystemMenuTest, AMaximizedWindowOffersRestoreButNotMoveOrMaximize) {
    Form->SetWindowState(wsMaximized);
    Driver.Pump();
    std::vector<std::string> enabled;
    EXPECT_EQ(Track('R', &enabled), SC_RESTORE);
    EXPECT_EQ(enabled, (std::vector<std::string>{"&Restore", "Mi&nimize", "&Close"}));
}

TEST_F(SystemMenuTest, NoWindowNoMenu) {
    bool looped = false;
    SetMenuLoopHook([&](TMenu*) { looped = true; });
    EXPECT_EQ(TrackSystemMenu(nullptr, TPoint(10, 10)), 0u);
    EXPECT_FALSE(looped);
}

} // namespace
