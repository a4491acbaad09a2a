// Every series kind enters the gallery registry once, in the gallery's order, under its gallery name;
// the data exports then name series by those names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/PlotConst.h"
#include "chart/PlotProcs.h"
#include "chart/Series.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesBubble.h"
#include "chart/SeriesData.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesPoint.h"
#include "chart/SeriesShape.h"
#include "tests/chart/SeriesTestUtil.h"

using namespace chart;

namespace {

// Copies the registry's entries for the thirteen kinds in registry order, then compares them with
// the table row by row. A kind that is missing, doubled or out of place fails.
TEST(SeriesRegistration, ThirteenKindsInGalleryOrderWithTheirPagesAndPreviewCounts) {
    RegisterStandardSeries();
    RegisterStandardSeries(); // a second time changes nothing
    struct TEntry {
        const plat::TClassInfo* Class;
        std::string Name, Page;
        int Count;
    };
    // The rows stand in the order of registration, so a new kind must be entered at its own place.
    // The \r in some names is part of the compared text; a space there would not match.
    const std::vector<TEntry> expected = {
        {&TLineSeries::StaticClass(), "Line", "Standard", 2},
        {&TBarSeries::StaticClass(), "Bar", "Standard", 2},
        {&THorizBarSeries::StaticClass(), "Horizontal\rBar", "Standard", 2},
        {&TAreaSeries::StaticClass(), "Area", "Standard", 2},
        {&TPointSeries::StaticClass(), "Point", "Standard", 2},
        {&TPieSeries::StaticClass(), "Pie", "Standard", 1},
        {&TFastLineSeries::StaticClass(), "Fast Line", "Standard", 2},
        {&THorizLineSeries::StaticClass(), "Horizontal\rLine", "Standard", 1},
        {&THorizAreaSeries::StaticClass(), "Horizontal\rArea", "Standard", 1},
        {&TBubbleSeries::StaticClass(), "Bubble", "Standard", 1},
        {&TArrowSeries::StaticClass(), "Arrow", "Extended", 2},
        {&TGanttSeries::StaticClass(), "Gantt", "Standard", 1},
        {&TChartShape::StaticClass(), "Shape", "Standard", 2},
    };
    std::vector<TEntry> registered;
    // Only the entries of these kinds: tests elsewhere in the program register kinds of their own.
    auto known = [&](const plat::TClassInfo* cls) {
        // Classes are told apart by the address of their class info, not by name.
        for (const TEntry& e : expected)
            if (e.Class == cls)
                return true;
        return false;
    };
    for (int i = 0; i < PlotSeriesTypes().Count(); ++i) {
        const TPlotSeriesType* t = PlotSeriesTypes().SeriesTypeAt(i);
        // An entry that carries a function class is passed over even when its series class is one
        // of the thirteen; otherwise that class would be counted twice.
        if (!t->FunctionClass && known(t->SeriesClass))
            registered.push_back(
                {t->SeriesClass, t->DescriptionText(), t->GalleryPageText(), t->NumGallerySeries});
    }
    // This has to stop the test, since the loop below indexes registered up to the size of
    // expected and would read past the end of a shorter list.
    ASSERT_EQ(registered.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(registered[i].Class, expected[i].Class) << i;
        EXPECT_EQ(registered[i].Name, expected[i].Name) << i;
        EXPECT_EQ(registered[i].Page, expected[i].Page) << i;
        EXPECT_EQ(registered[i].Count, expected[i].Count) << i;
    }
}

TEST(SeriesRegistration, TheXmlExportNamesSeriesByTheirGalleryNames) {
    // Registering here keeps the test independent of the one above having run; a repeated call
    // adds nothing.
    RegisterStandardSeries();
    seriestest::TSeriesChart c;
    auto* bar = c.Add<TBarSeries>();
    bar->AddXY(0, 1);
    auto* bubble = c.Add<TBubbleSeries>();
    bubble->AddXY(0, 1);
    // No single series is named in the second argument, and the text must hold both series of the
    // chart.
    TSeriesDataXML data(c.Chart.get(), nullptr);
    const std::string xml = data.AsString();
    EXPECT_NE(xml.find("type=\"Bar\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("type=\"Bubble\""), std::string::npos) << xml;
    // Searching for the opening quote and a T catches names such as TBarSeries. It works because
    // neither gallery name in this chart begins with T.
    EXPECT_EQ(xml.find("type=\"T"), std::string::npos) << "no class names once the kinds are registered";
}

} // namespace
