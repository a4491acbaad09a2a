#include <gtest/gtest.h>

#include "platform/rtl/OpenLink.h"

using namespace plat;

namespace {

// Mailing waits for the desktop's helper and reports its exit code, so the code must come back as the
// program gave it, and a program that cannot start must not look like one that failed with a code.
TEST(SpawnAndWait, AnswersTheExitCodeOrMinusOneWhenNothingStarted) {
    EXPECT_EQ(SpawnAndWait("sh", {"-c", "exit 0"}), 0);
    EXPECT_EQ(SpawnAndWait("sh", {"-c", "exit 7"}), 7);
    EXPECT_EQ(SpawnAndWait("sh", {"-c", "test \"$1\" = 'a b;$(x)'", "sh", "a b;$(x)"}), 0)
        << "each argument arrives untouched, no shell in between";
    EXPECT_EQ(SpawnAndWait("sh", {"-c", "kill -9 $$"}), -1) << "killed, not exited";
    EXPECT_EQ(SpawnAndWait("lumetra-no-such-program", {}), -1);
    EXPECT_EQ(SpawnAndWait("", {}), -1);
}

TEST(ProgramOnPath, FindsPlainNamesInPathOnly) {
    EXPECT_TRUE(ProgramOnPath("sh"));
    EXPECT_FALSE(ProgramOnPath("lumetra-no-such-program"));
    EXPECT_FALSE(ProgramOnPath("/bin/sh")) << "a path is not a program name";
    EXPECT_FALSE(ProgramOnPath(""));
}

} // namespace
