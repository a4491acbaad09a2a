// The chart window carries a chart editor bound to its chart, set up as the sample editor; the window
// never opens it.
#include <gtest/gtest.h>

#include "chart_dialogs/PlotEdit.h"
#include "tests/analysis/ChartWindowFixture.h"

using namespace chart;
using namespace chart_window_test;

TEST_F(ChartWindowTest, CarriesASampleChartEditorOnItsChart) {
    TChartEditor* editor = Form->ChartEditor1;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Chart(), Form->Chart1);
    EXPECT_EQ(editor->Options(), 0);
    EXPECT_EQ(editor->DefaultTab(), cetGeneral);
    EXPECT_EQ(editor->Title(), "Sample Editor");
    EXPECT_TRUE(editor->AutoRepaint());
    EXPECT_EQ(editor->HideTabs(), 0u);
}
