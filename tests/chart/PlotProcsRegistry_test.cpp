/*
 * Checks the program-wide lists of series, function and tool classes that the chart gallery and
 * component streams draw on. Made-up classes are registered, and the entries are then looked up by
 * position, by class and by name. Since other tests share the lists, positions are counted from
 * the length found at the start, and each test returns the list to its former contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/PlotConst.h"
#include "chart/PlotProcs.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"

using namespace chart;

namespace {

// The made-up classes have no behaviour. They serve as distinct class references, which is what
// the lists store and compare.
class TRegLineSeries : public plat::TObject {
    PLAT_CLASS(TRegLineSeries)
};
class TRegBarSeries : public plat::TObject {
    PLAT_CLASS(TRegBarSeries)
};
class TRegUnlistedSeries : public plat::TObject {
    PLAT_CLASS(TRegUnlistedSeries)
};
class TRegAddFunction : public plat::TObject {
    PLAT_CLASS(TRegAddFunction)
};
class TRegCursorTool : public plat::TObject {
    PLAT_CLASS(TRegCursorTool)
};
class TRegMarksTool : public plat::TObject {
    PLAT_CLASS(TRegMarksTool)
};

PLAT_CLASS_INFO(TRegLineSeries, plat::TObject)
PLAT_CLASS_INFO(TRegBarSeries, plat::TObject)
PLAT_CLASS_INFO(TRegUnlistedSeries, plat::TObject)
PLAT_CLASS_INFO(TRegAddFunction, plat::TObject)
PLAT_CLASS_INFO(TRegCursorTool, plat::TObject)
PLAT_CLASS_INFO(TRegMarksTool, plat::TObject)

TEST(PlotSeriesRegistry, OneEntryPerSeriesAndFunctionClass) {
    TPlotSeriesTypes& types = PlotSeriesTypes();
    // Other kinds may be registered already, so the new entries are found at before, before + 1
    // and so on.
    const int before = types.Count();
    std::string lineName = "Line";
    std::string page = "My page";
    // The list is the program's own: the made-up kinds, which no one can create and whose texts live on
    // this stack, must not reach the tests that run after this one.
    std::vector<TPlotSeriesType> kept;
    for (int i = 0; i < before; ++i)
        kept.push_back(*types.SeriesTypeAt(i));
    // Runs on every way out, including a failed ASSERT. It is declared after the copies and the
    // two strings, so it is destroyed first and these are still alive while it works.
    plat::ScopeGuard restore([&] {
        types.Clear();
        for (const TPlotSeriesType& t : kept)
            types.Add(t);
    });

    RegisterPlotSeries(&TRegLineSeries::StaticClass(), &lineName, &page, 3);
    // A repeat of the same series without a function is ignored. The five calls therefore add four
    // entries.
    RegisterPlotSeries(&TRegLineSeries::StaticClass(), &lineName, &page, 3);
    // The same series together with a function is a kind of its own, so it gets a second entry
    // beside the plain one.
    RegisterPlotSeriesFunction(&TRegLineSeries::StaticClass(), &TRegAddFunction::StaticClass(),
                               &ChartTextFunctionAdd, &ChartTextFunctions, 1);
    RegisterPlotFunction(&TRegAddFunction::StaticClass(), &ChartTextFunctionAdd);
    RegisterPlotSeries(&TRegBarSeries::StaticClass(), &ChartTextGalleryBar);
    ASSERT_EQ(types.Count(), before + 4);

    const TPlotSeriesType* line = types.SeriesTypeAt(before);
    // Two entries now carry this series class, and the search gives the plain one, which was added
    // first.
    EXPECT_EQ(types.FindSeriesClass(&TRegLineSeries::StaticClass()), line);
    EXPECT_EQ(line->FunctionClass, nullptr);
    EXPECT_EQ(line->NumGallerySeries, 3);
    // The texts are read when shown.
    lineName = "Lines";
    EXPECT_EQ(line->DescriptionText(), "Lines");
    EXPECT_EQ(line->GalleryPageText(), "My page");

    const TPlotSeriesType* calculated = types.SeriesTypeAt(before + 1);
    EXPECT_EQ(calculated->SeriesClass, &TRegLineSeries::StaticClass());
    EXPECT_EQ(calculated->FunctionClass, &TRegAddFunction::StaticClass());

    const TPlotSeriesType* function = types.SeriesTypeAt(before + 2);
    // An entry for a function alone has no series class. Page and number were left out of its
    // call, so they come out as "Standard" and 2.
    EXPECT_EQ(function->SeriesClass, nullptr);
    EXPECT_EQ(function->GalleryPageText(), "Standard");
    EXPECT_EQ(function->NumGallerySeries, 2);

    const TPlotSeriesType* bar = types.SeriesTypeAt(before + 3);
    EXPECT_EQ(bar->DescriptionText(), "Bar");
    EXPECT_EQ(bar->GalleryPageText(), "Standard");

    // Registered classes can be created by name from component streams.
    EXPECT_EQ(plat::GetClass("TRegLineSeries"), &TRegLineSeries::StaticClass());
    EXPECT_EQ(plat::GetClass("TRegAddFunction"), &TRegAddFunction::StaticClass());

    TRegBarSeries bars;
    TRegUnlistedSeries unlisted;
    EXPECT_EQ(GetGallerySeriesName(&bars), "Bar");
    // A class that is not in the list falls back to its class name.
    EXPECT_EQ(GetGallerySeriesName(&unlisted), "TRegUnlistedSeries");
    EXPECT_EQ(types.FindSeriesClass(&TRegUnlistedSeries::StaticClass()), nullptr);
    // Valid positions end at Count() - 1, so Count() itself already raises.
    EXPECT_THROW(types.SeriesTypeAt(types.Count()), plat::EListError);
}

TEST(PlotToolRegistry, RegisterOnceAndUnregister) {
    TPlotToolTypes& tools = PlotToolTypes();
    const int before = tools.Count();
    // The cursor tool is given twice in one call and listed once, so two entries are added.
    RegisterPlotTools(
        {&TRegCursorTool::StaticClass(), &TRegMarksTool::StaticClass(), &TRegCursorTool::StaticClass()});
    ASSERT_EQ(tools.Count(), before + 2);
    EXPECT_EQ(tools.ToolClassAt(before), &TRegCursorTool::StaticClass());
    EXPECT_EQ(tools.ToolClassAt(before + 1), &TRegMarksTool::StaticClass());
    EXPECT_EQ(plat::GetClass("TRegMarksTool"), &TRegMarksTool::StaticClass());

    UnRegisterPlotTools({&TRegCursorTool::StaticClass()});
    ASSERT_EQ(tools.Count(), before + 1);
    // Removing an entry closes the gap: the marks tool moves up into the freed position.
    EXPECT_EQ(tools.ToolClassAt(before), &TRegMarksTool::StaticClass());
    EXPECT_THROW(tools.ToolClassAt(before + 1), plat::EListError);
    // The cursor tool is already gone, and removing it again is ignored.
    UnRegisterPlotTools({&TRegMarksTool::StaticClass(), &TRegCursorTool::StaticClass()});
    EXPECT_EQ(tools.Count(), before);
}

} // namespace
