/*
 * Pins the table that links cursor names to cursor values, and the lookups over it. The first test
 * holds CursorIdents() and GetCursorValues() to one expected list, then takes its entries through
 * IdentToCursor and CursorToIdent. The second gives both lookups input that the table does not
 * hold and checks that they answer false and leave the caller's variable as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Control.h"

using namespace plat;

namespace {

TEST(CursorIdents, TheTableInOrderAndBothWays) {
    // Order counts, since the vectors are compared element by element. The value crSizeAll is
    // listed under two names, "crSizeAll" and, at the end, "crSize", so the way back from value to
    // name has to choose.
    const std::vector<std::pair<std::string, TCursor>> expected = {{"crDefault", crDefault},
                                                                   {"crArrow", crArrow},
                                                                   {"crCross", crCross},
                                                                   {"crIBeam", crIBeam},
                                                                   {"crSizeNESW", crSizeNESW},
                                                                   {"crSizeNS", crSizeNS},
                                                                   {"crSizeNWSE", crSizeNWSE},
                                                                   {"crSizeWE", crSizeWE},
                                                                   {"crUpArrow", crUpArrow},
                                                                   {"crHourGlass", crHourGlass},
                                                                   {"crDrag", crDrag},
                                                                   {"crNoDrop", crNoDrop},
                                                                   {"crHSplit", crHSplit},
                                                                   {"crVSplit", crVSplit},
                                                                   {"crMultiDrag", crMultiDrag},
                                                                   {"crSQLWait", crSQLWait},
                                                                   {"crNo", crNo},
                                                                   {"crAppStart", crAppStart},
                                                                   {"crHelp", crHelp},
                                                                   {"crHandPoint", crHandPoint},
                                                                   {"crSizeAll", crSizeAll},
                                                                   {"crSize", crSizeAll}};
    std::vector<std::pair<std::string, TCursor>> table;
    for (const TCursorIdent& c : CursorIdents())
        table.emplace_back(c.Name, c.Value);
    EXPECT_EQ(table, expected);
    std::vector<std::string> enumerated;
    GetCursorValues([&](const std::string& Ident) { enumerated.push_back(Ident); });
    // Fatal on a mismatch, because the loop below indexes enumerated by the length of expected.
    ASSERT_EQ(enumerated.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(enumerated[i], expected[i].first);
        // A filler value, so that a lookup answering true without writing its result fails the
        // check after it.
        TCursor cursor = 12345;
        EXPECT_TRUE(IdentToCursor(expected[i].first, cursor));
        EXPECT_EQ(cursor, expected[i].second);
        std::string ident;
        EXPECT_TRUE(CursorToIdent(expected[i].second, ident));
        // The first name in table order wins: "crSize" leads to crSizeAll, but crSizeAll leads
        // back to "crSizeAll".
        EXPECT_EQ(ident, expected[i].second == crSizeAll ? "crSizeAll" : expected[i].first);
    }
}

TEST(CursorIdents, UnknownNamesAndValues) {
    TCursor cursor = crCross;
    EXPECT_TRUE(IdentToCursor("CRHELP", cursor)) << "names compare without case";
    EXPECT_EQ(cursor, crHelp);
    cursor = crCross;
    // The prefix is part of the name, so "Help" fails where "CRHELP" passed. One variable serves
    // all four lookups and is checked after the loop.
    for (const char* name : {"crNone", "Help", "", "crPlotHand"})
        EXPECT_FALSE(IdentToCursor(name, cursor)) << name;
    EXPECT_EQ(cursor, crCross) << "a failed lookup leaves the cursor alone";
    std::string ident = "kept";
    // crNone is a named constant too, yet the table has no entry for it.
    for (TCursor value : {crNone, TCursor(-5), TCursor(1), TCursor(2020)})
        EXPECT_FALSE(CursorToIdent(value, ident)) << value;
    EXPECT_EQ(ident, "kept");
}

} // namespace
