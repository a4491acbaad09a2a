#include <gtest/gtest.h>

#include "platform/rtl/ClassRegistry.h"
#include "platform/ui/MessageLoop.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;
using namespace ui;

namespace {

TEST(GlowMenuButtonTest, ANewOneIs32WideAndShowsItsDropDownPart) {
    TKvxGlowMenuButton button(nullptr);
    EXPECT_EQ(button.Width(), 32);
    EXPECT_TRUE(button.DropDownButton());
    EXPECT_TRUE(button.HasDropDown());
    button.SetDropDownButton(false);
    EXPECT_TRUE(button.HasDropDown()) << "the drop-down part stays whatever the property says";
    RegisterToolbarsClasses();
    EXPECT_NE(GetClass("TKvxGlowMenuButton"), nullptr);
}

TEST(CompactWindowTest, TheHideMessageIsTheOneRegisteredUnderItsName) {
    EXPECT_GE(CompactWinHideMessage, 0xC000u);
    EXPECT_EQ(CompactWinHideMessage, RegisterWindowMessage("TBCompactWinHide"));
}

} // namespace
