// The editor form a series or tool class names, asked of the class before any element of it exists.
#include <gtest/gtest.h>

#include "chart/Chart.h"
#include "chart/PlotSelectorTool.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"

using namespace chart;

namespace {

TEST(ElementEditorClassName, EachClassAnswersItsOwnEditorAndOtherClassesNone) {
    struct TCase {
        const plat::TClassInfo* Class;
        const char* Editor;
    };
    const TCase cases[] = {
        {&TLineSeries::StaticClass(), "TCustomSeriesEditor"},
        {&TFastLineSeries::StaticClass(), "TFastLineSeriesEditor"},
        {&TAnnotationTool::StaticClass(), "TAnnotationToolEdit"},
        {&TSelectorTool::StaticClass(), "TSelectorToolEditor"},
        {&TCustomChartElement::StaticClass(), ""}, // abstract: nothing to ask
        {&TChart::StaticClass(), ""},              // a component, but no chart element
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ElementEditorClassName(*c.Class), c.Editor) << c.Class->Name;
}

} // namespace
