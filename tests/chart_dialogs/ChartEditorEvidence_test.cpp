// Pictures of the chart editor opened on a chart of a line, a bar and a pie series with two tools: every
// tab the user reaches, one after the other, each series' format page, and the editor in tree mode.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotFunctions.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBubble.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesShape.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotEdiAxis.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotEdiTitl.h"
#include "chart_dialogs/PlotEditTools.h"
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
    {"general.png", 0, cetGeneral},
    {"titles.png", 0, cetTitles},
    {"legend.png", 0, cetLegend},
    {"paging.png", 0, cetPaging},
    {"panel.png", 0, cetPanel},
    {"walls.png", 0, cetWalls},
    {"3d.png", 0, cet3D},
    {"data.png", 2, -1},
    {"tools.png", 3, -1},
    {"export.png", 4, -1},
    {"print.png", 5, -1},
};

// Clicks a tab as the user does.
void ClickTab(TTestDriver& Driver, TPageControl* Pages, TTabSheet* Tab) {
    Driver.Click(Pages, Pages->TabRect(Tab->TabIndex()).CenterPoint());
    Driver.Pump();
}

// "Min&or" -> "minor", "Tick Marks" -> "tick-marks".
std::string FileWord(const std::string& Caption) {
    std::string word;
    for (char c : Caption)
        if (c == ' ')
            word += '-';
        else if (c != '&')
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

} // namespace

TEST_F(ChartEditorTest, EvidencePicturesOfEveryTab) {
    const std::string dir = TestOutputDir("chart-editor");
    TChartEditor component(Host);
    component.SetChart(Chart);
    std::vector<std::string> written;
    auto save = [&](TChartEditForm& e, const std::string& File) {
        Driver.Pump();
        written.push_back(TTestDriver::SavePng(*Driver.Render(&e), dir + "/" + File));
    };
    ExecuteEditor(component, [&](TChartEditForm& e) {
        e.SetBounds(60, 40, 600, 460);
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
                // Every chart tab but the list holds its page once shown.
                if (shot.ChartTab != cetMain) {
                    EXPECT_EQ(tab->ControlCount(), 1);
                }
            }
            save(e, shot.File);
        }
        // The axis page, tab by tab.
        ClickTab(Driver, e.MainPage, e.TabChart);
        ClickTab(Driver, e.SubPage, e.TabAxis);
        ASSERT_EQ(e.TabAxis->ControlCount(), 1);
        auto* axis = dynamic_cast<TFormPlotAxis*>(e.TabAxis->Controls(0));
        ASSERT_NE(axis, nullptr);
        for (int i = 0; i < axis->PageAxis->PageCount(); ++i) {
            TTabSheet* tab = axis->PageAxis->Pages(i);
            if (!tab->TabVisible())
                continue;
            ClickTab(Driver, axis->PageAxis, tab);
            save(e, "axis-" + FileWord(tab->Caption()) + ".png");
        }
        // Each series on its format page, then the marks of the last.
        for (auto [series, word] :
             {std::pair<TChartSeries*, const char*>{Line, "line"}, {Bar, "bar"}, {Pie, "pie"}}) {
            EditSeries(e, series);
            ASSERT_TRUE(e.SeriesPage->TheTabSheet->TabVisible()) << word;
            ClickTab(Driver, e.SeriesPage->PageSeries, e.SeriesPage->TheTabSheet);
            save(e, std::string("series-") + word + ".png");
        }
        ClickTab(Driver, e.SeriesPage->PageSeries, e.SeriesPage->TabMarks);
        save(e, "series-marks.png");
        ClickTab(Driver, e.SeriesPage->PageSeries, e.SeriesPage->TabDataSource);
        save(e, "series-datasource.png");
        // The other type editors, each on a series of its kind added while the editor is open.
        auto addKind = [&](TChartSeries* series, const char* title) {
            series->SetTitle(title);
            series->FillSampleValues(6);
            Chart->AddSeries(series);
            Driver.Pump();
            return series;
        };
        const std::pair<TChartSeries*, const char*> kinds[] = {
            {addKind(new TFastLineSeries(Host), "Fast line"), "fastline"},
            {addKind(new TAreaSeries(Host), "Area"), "area"},
            {addKind(new TChartShape(Host), "Shape"), "shape"},
            {addKind(new TGanttSeries(Host), "Gantt"), "gantt"},
            {addKind(new TArrowSeries(Host), "Arrow"), "arrow"},
            {addKind(new TBubbleSeries(Host), "Bubble"), "bubble"},
        };
        for (auto [series, word] : kinds) {
            SCOPED_TRACE(word);
            EditSeries(e, series);
            // A kind whose editor is not linked in has no "Format" tab.
            if (!e.SeriesPage->TheTabSheet->TabVisible())
                continue;
            ClickTab(Driver, e.SeriesPage->PageSeries, e.SeriesPage->TheTabSheet);
            save(e, std::string("series-") + word + ".png");
        }
        // A calculated series: the average of the line and the bar, on its data-source tab.
        auto* average = new TLineSeries(Host);
        auto* function = new TAveragePlotFunction(Host);
        average->SetTitle("Average");
        average->SetFunction(function);
        average->DataSources().AddDataSource(Line);
        average->DataSources().AddDataSource(Bar);
        Chart->AddSeries(average);
        Driver.Pump();
        EditSeries(e, average);
        ClickTab(Driver, e.SeriesPage->PageSeries, e.SeriesPage->TabDataSource);
        EXPECT_EQ(e.SeriesPage->CBDataSourcestyle->ItemIndex(), 2);
        save(e, "function.png");
        // What the tabs show: the grid has the chart's points, the print tab its preview.
        EXPECT_EQ(e.ChartGrid1->Chart(), Chart);
        EXPECT_NE(e.PreviewForm, nullptr);
    });
    EXPECT_GE(written.size(), std::size(kShots) + 3);
}

TEST_F(ChartEditorTest, EvidencePictureOfTreeMode) {
    TChartEditor component(Host);
    component.SetChart(Chart);
    component.SetTreeView(true);
    ExecuteEditor(component, [&](TChartEditForm& e) {
        e.SetBounds(60, 40, 720, 460);
        Driver.Pump();
        // The series root shows the series list beside the tree.
        ASSERT_NE(e.SeriesNode(), nullptr);
        EXPECT_EQ(e.TabSeriesList->Parent(), e.TreePagePanel());
        // The "Footer" node edits the chart's foot title on the titles page.
        TTreeNode* titles = e.SeriesNode()->GetNextSibling()->Item(2);
        e.Tree->SetSelected(titles->Item(2));
        Driver.Pump();
        EXPECT_EQ(e.TitlePage()->TheTitle(), Chart->Foot());
        EXPECT_EQ(e.TitlePage()->CBTitles->Text(), "Foot");
        e.Tree->SetSelected(e.SeriesNode());
        Driver.Pump();
        TTestDriver::SavePng(*Driver.Render(&e), TestOutputDir("chart-editor") + "/tree.png");
    });
}
