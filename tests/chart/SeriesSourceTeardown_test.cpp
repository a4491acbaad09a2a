// Closing a window frees its series in any order: a series that is going too still forgets a source
// freed before it, so its own destruction never reaches the freed one.
#include <gtest/gtest.h>

#include "chart/PlotEngineSeries.h"
#include "platform/rtl/Component.h"

using namespace chart;

TEST(ChartSeriesTeardown, ADependentOnItsWayOutForgetsAFreedSource) {
    plat::TComponent owner(nullptr);
    auto* dependent = new TChartSeries(&owner);
    auto* source = new TChartSeries(&owner);
    source->Add(1);
    dependent->SetDataSource(source);
    ASSERT_EQ(dependent->DataSources().Count(), 1);

    // As when the owner closes: everything it owns is marked, then the last is freed first.
    owner.Destroying();
    source->Free();
    EXPECT_EQ(dependent->DataSources().Count(), 0);
    EXPECT_EQ(dependent->DataSource(), nullptr);
}
