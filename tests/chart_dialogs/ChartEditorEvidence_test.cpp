// Pictures of the chart editor opened on a chart of a line, a bar and a pie series with two tools: every
// tab the user reaches, one after the other, and the editor in tree mode.
#include <string>
#include <vector>

#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotPrevi.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/TreeView.h"
#include "tests/chart_dialogs/ChartEditorFixture.h"

using namespace plat;
using namespace chart;

namespace {

// The main tab and, inside "Chart", the chart tab to show, with the picture's name.
struct TShot {
    const char* File;
    int MainTab;
    int ChartTab; // -1: the main tab is not "Chart"
};

const TShot kShots[] = {
    {"series-list.png", 0, cetMain},
    {"data.png", 2, -1},
    {"export.png", 4, -1},
    {"print.png", 5, -1},
};

// Clicks a tab as the user does.
void ClickTab(TTestDriver& Driver, TPageControl* Pages, TTabSheet* Tab) {
    Driver.Click(Pages, Pages->TabRect(Tab->TabIndex()).CenterPoint());
    Driver.Pump();
}

} // namespace

TEST_F(ChartEditorTest, EvidencePicturesOfEveryTab) {
    const std::string dir = TestOutputDir("chart-editor");
    TChartEditor component(Host);
    component.SetChart(Chart);
    std::vector<std::string> written;
    ExecuteEditor(component, [&](TChartEditForm& e) {
        e.SetBounds(60, 40, 560, 420);
        Driver.Pump();
        for (const TShot& shot : kShots) {
            SCOPED_TRACE(shot.File);
            TTabSheet* main = e.MainPage->Pages(shot.MainTab);
            ClickTab(Driver, e.MainPage, main);
            ASSERT_EQ(e.MainPage->ActivePage(), main);
            if (shot.ChartTab >= 0) {
                TTabSheet* tab = e.SubPage->Pages(shot.ChartTab);
                ClickTab(Driver, e.SubPage, tab);
                ASSERT_EQ(e.SubPage->ActivePage(), tab);
            }
            written.push_back(TTestDriver::SavePng(*Driver.Render(&e), dir + "/" + shot.File));
        }
        // What the tabs show: the grid has the chart's points, the print tab its preview.
        EXPECT_EQ(e.ChartGrid1->Chart(), Chart);
        EXPECT_NE(e.PreviewForm, nullptr);
    });
    EXPECT_EQ(written.size(), std::size(kShots));
}

TEST_F(ChartEditorTest, EvidencePictureOfTreeMode) {
    TChartEditor component(Host);
    component.SetChart(Chart);
    component.SetTreeView(true);
    ExecuteEditor(component, [&](TChartEditForm& e) {
        e.SetBounds(60, 40, 640, 420);
        Driver.Pump();
        // The series root shows the series list beside the tree.
        ASSERT_NE(e.SeriesNode(), nullptr);
        EXPECT_EQ(e.TabSeriesList->Parent(), e.TreePagePanel())
            << e.TabSeriesList->Parent()->Name() << " sel "
            << (e.Tree->Selected() ? e.Tree->Selected()->Text() : "none");
        e.Tree->SetSelected(e.SeriesNode()->Item(0));
        e.Tree->SetSelected(e.SeriesNode());
        Driver.Pump();
        TTestDriver::SavePng(*Driver.Render(&e), TestOutputDir("chart-editor") + "/tree.png");
    });
}
