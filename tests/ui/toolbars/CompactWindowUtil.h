// Opening a toolbar's compact window the way a user does, for the tests that look at the open window.
#pragma once

#include <gtest/gtest.h>

#include "platform/testing/TestDriver.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxToolBarControl.h"

// Compacts Bar and clicks its compact button; answers the window that shows, or records a failure and
// answers null.
inline ui::TCompactWindow* OpenCompactWindow(plat::TTestDriver& Driver, ui::TKvxToolBar* Bar) {
    Bar->SetCompact(true);
    Driver.Pump();
    if (!Bar->IsCompacted()) {
        ADD_FAILURE() << "the toolbar did not compact";
        return nullptr;
    }
    Driver.Click(Bar->CompactButton());
    Driver.Pump();
    ui::TCompactWindow* window = Bar->CompactWindow();
    if (!window || !window->Visible()) {
        ADD_FAILURE() << "no compact window shows";
        return nullptr;
    }
    return window;
}
