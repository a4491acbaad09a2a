// Picks an item of a control's pop-up menu the way a user does: a right click, then the keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/backend/InputCodes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Control.h"
#include "platform/ui/Menu.h"

namespace popuptest {

// Right-clicks Control at Client and picks by keys the item at SubRow of the sub-menu at Row of its
// pop-up menu (rows count the items shown). Open runs first, while the menu is up.
inline void PopupPick(plat::TTestDriver& Driver, plat::TControl* Control, plat::TPoint Client, int Row,
                      int SubRow, const std::function<void()>& Open = {}) {
    int loops = 0;
    plat::SetMenuLoopHook([&](plat::TMenu*) {
        if (loops++ > 0)
            return;
        if (Open)
            Open();
        for (int i = 0; i <= Row; ++i)
            Driver.PressKey(plat::VK_DOWN);
        Driver.PressKey(plat::VK_RIGHT);
        for (int i = 0; i < SubRow; ++i)
            Driver.PressKey(plat::VK_DOWN);
        Driver.PressKey(plat::VK_RETURN);
    });
    const plat::ScopeGuard unhook([] { plat::SetMenuLoopHook(nullptr); });
    Driver.Click(Control, Client, plat::tbRight);
    Driver.Pump();
    EXPECT_GT(loops, 0) << "no pop-up menu came";
}

} // namespace popuptest
