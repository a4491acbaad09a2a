/*
 * Checks that RegisterWindowMessage gives a name the same number every time, gives different names
 * different numbers, and keeps to the range from 0xC000 to 0xFFFF.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/MessageLoop.h"

using namespace plat;

TEST(RegisteredMessageTest, OneNameOneNumberAboveTheSystemsMessages) {
    const UINT hide = RegisterWindowMessage("TBCompactWinHide");
    EXPECT_GE(hide, 0xC000u);
    EXPECT_LE(hide, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage("TBCompactWinHide"), hide);
    EXPECT_EQ(RegisterWindowMessage("tbcompactwinhide"), hide) << "names compare without case";
    EXPECT_EQ(RegisterWindowMessage(""), 0u);

    // Holds the first number from the start, so a later name that got the same one would fail too.
    std::set<UINT> numbers{hide};
    for (int i = 0; i < 20; ++i) {
        const UINT n = RegisterWindowMessage("RegisteredMessageTest." + std::to_string(i));
        EXPECT_GE(n, 0xC000u);
        EXPECT_TRUE(numbers.insert(n).second) << "another name, another number";
    }
}
