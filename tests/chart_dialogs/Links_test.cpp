// Runs each row of the links table (LinksFixture.h); the rows live beside the holders they work.
#include "tests/chart_dialogs/LinksFixture.h"

namespace links_table {

TEST_P(LinksTest, TheHolderLetsGoAndActsAsTheUserExpects) {
    GetParam().Run(*this);
}

} // namespace links_table
