/*
 * Checks the chart's message texts: the two tables that tie a key to a string variable, and the
 * values those variables hold. One test walks both tables for structure; the others compare chosen
 * variables with literal texts, including some containing the chart file extension and some filled
 * through plat::Format.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "chart/PlotConst.h"
#include "chart/PlotProCo.h"
#include "platform/rtl/NumberFormat.h"

using namespace chart;

namespace {

TEST(PlotConst, BothTablesHoldEveryEntryOnceAndFilled) {
    const auto first = ChartMessageTable();
    const auto second = ChartProMessageTable();
    // The sizes are pinned, so adding or removing a table entry means changing the count here too.
    EXPECT_EQ(first.size(), 277u);
    EXPECT_EQ(second.size(), 223u);
    EXPECT_STREQ(first[0].Key, "ChartTextAboutLine");

    // Both sets outlive the table loop, so a key or variable repeated across the two tables fails
    // just like one repeated within a table.
    std::set<std::string> keys;
    std::set<const std::string*> variables;
    for (const auto& table : {first, second}) {
        for (const TChartMessage& m : table) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(std::string(m.Key).rfind("ChartText", 0), 0u) << m.Key;
            EXPECT_TRUE(keys.insert(m.Key).second) << "duplicate key " << m.Key;
            // The set compares addresses: two entries may hold equal texts, but not point at the
            // same string.
            EXPECT_TRUE(variables.insert(m.Variable).second) << "shared variable " << m.Key;
            EXPECT_FALSE(m.Variable->empty()) << m.Key;
            // An entry with a null Text gets only the non-empty check above.
            if (m.Text) {
                EXPECT_EQ(*m.Variable, m.Text) << m.Key;
            }
        }
    }
}

TEST(PlotConst, TextsComposedFromTheChartFileExtension) {
    EXPECT_EQ(ChartFileExtension, "plv");
    EXPECT_EQ(ChartFileFilter(), "(*.plv)|*.plv");
    EXPECT_EQ(ChartTextInvalidChartFile, "Invalid Chart in *.plv file");
    EXPECT_EQ(ChartTextWrongChartFile, "Wrong *.plv file format");
    EXPECT_EQ(ChartTextEmptyChartFile, "Empty *.plv file");
    EXPECT_EQ(ChartTextChartFilesFilter, "Plotwise files (*.plv)|*.plv");
}

TEST(PlotConst, TextsThatEngineCodeReads) {
    struct Case {
        const std::string& Variable;
        const char* Text;
    };
    const Case cases[] = {
        {ChartTextAxisMinimum, "Axis Minimum Value must be <= Maximum"},
        {ChartTextValueFormat, "#,##0.###"},
        {ChartTextPercentFormat, "##0.## %"},
        {ChartTextPercentOfTwoLines, "%s\rof %s"},
        {ChartTextDefaultFontName, "Arial"},
        {ChartTextDefaultFontSize, "8"},
        {ChartTextGalleryHorizontalBar, "Horizontal\rBar"},
        {ChartTextSubGalleryStack100, "Stack 100%"},
        {ChartTextFunctionCustom, "y = f(x)"},
        {ChartTextDateTimeFormat, "DateTime For&mat:"},
        {ChartTextFilterEnhancedMetafiles, "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"},
        {ChartTextToolSelector, "Selector"},
        {ChartTextStandard, "Standard"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Variable, c.Text);
}

TEST(PlotConst, PlaceholdersTakeTheirArguments) {
    // The arguments fill the placeholders in order, 5 then 2; the 0 in the expected text belongs
    // to the message itself.
    EXPECT_EQ(plat::Format(ChartTextSeriesDelete, {5, 2}),
              "Series Delete: ValueIndex 5 out of bounds (0 to 2).");
    EXPECT_EQ(plat::Format(ChartTextChart3DPercent, {1, 100}), "3D effect percent must be between 1 and 100");
}

} // namespace
