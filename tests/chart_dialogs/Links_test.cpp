// Runs each row of the links table (LinksFixture.h); the rows live beside the holders they work.
#include "tests/chart_dialogs/LinksFixture.h"

namespace links_table {

// Rows join from the files of their holders; a build that has none yet still runs.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LinksTest);

TEST_P(LinksTest, TheHolderLetsGoAndActsAsTheUserExpects) {
    GetParam().Run(*this);
}

} // namespace links_table
