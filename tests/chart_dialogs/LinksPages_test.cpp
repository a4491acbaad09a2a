// Rows of the links table for the chart editor's chart pages and the series page: the chart or a custom
// axis goes while a page shows it, and the user goes on clicking and typing there.
#include "tests/chart_dialogs/LinksFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcsPanel.h"
#include "chart_dialogs/PlotEdi3D.h"
#include "chart_dialogs/PlotEdiAxis.h"
#include "chart_dialogs/PlotEdiGene.h"
#include "chart_dialogs/PlotEdiLege.h"
#include "chart_dialogs/PlotEdiPage.h"
#include "chart_dialogs/PlotEdiPane.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotEdiTitl.h"
#include "chart_dialogs/PlotEdiWall.h"
#include "platform/backend/InputCodes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"

namespace links_pages {

using namespace plat;
using namespace chart;
using links_table::LinksTest;
using links_table::THow;
using links_table::TLinkCase;

void ShowTab(LinksTest& t, TPageControl* Pages, TTabSheet* Tab) {
    t.Driver.Click(Pages, Pages->TabRect(Tab->TabIndex()).CenterPoint());
    t.Driver.Pump();
}

// The editor opened on one of its chart pages by its tabs; the page embedded there.
template <class TPage> TPage* OpenChartPage(LinksTest& t, TTabSheet* TChartEditForm::*Tab) {
    TChartEditForm* editor = t.OpenEditor();
    ShowTab(t, editor->MainPage, editor->TabChart);
    ShowTab(t, editor->SubPage, editor->*Tab);
    TTabSheet* sheet = editor->*Tab;
    return sheet->ControlCount() > 0 ? dynamic_cast<TPage*>(sheet->Controls(0)) : nullptr;
}

// The chart goes while its page shows; then the user clicks the page's first check box, types into its
// first field and leaves it. The page greys and takes none of it.
template <class TPage>
TLinkCase ChartFreedUnderPage(const char* Holder, TTabSheet* TChartEditForm::*Tab,
                              std::function<TCheckBox*(TPage&)> Box,
                              std::function<TWinControl*(TPage&)> Field,
                              std::function<void(LinksTest&)> Prepare = {}) {
    return {Holder, "Chart", THow::FreedInCode, [=](LinksTest& t) {
                if (Prepare)
                    Prepare(t);
                TPage* page = OpenChartPage<TPage>(t, Tab);
                ASSERT_NE(page, nullptr);
                TCheckBox* box = Box(*page);
                TWinControl* field = Field(*page);
                ASSERT_TRUE(box->Showing() && box->Enabled());
                ASSERT_TRUE(field->Showing() && field->Enabled());
                const bool checked = box->Checked();
                const std::string text = field->Text();

                t.FreeChart();
                t.Driver.Pump();
                t.Driver.Click(box);
                t.Driver.Click(field);
                t.Driver.Type("7");
                t.Driver.PressKey(VK_TAB);
                t.KeepPicture(t.Editor.get());

                EXPECT_FALSE(page->Enabled()) << "the page of a chart that went greys";
                EXPECT_EQ(box->Checked(), checked);
                EXPECT_EQ(field->Text(), text);
            }};
}

// The series page on B's General tab, opened from the series list as the user does.
TFormPlotSeries* OpenSeriesGeneral(LinksTest& t, TChartSeries* Series) {
    TChartEditForm* editor = t.Editor.get();
    ShowTab(t, editor->MainPage, editor->TabChart);
    ShowTab(t, editor->SubPage, editor->TabSeriesList);
    editor->LBSeries->FocusSeries(Series);
    const TRect row = editor->LBSeries->ItemRect(editor->LBSeries->ItemIndex());
    t.Driver.DoubleClick(editor->LBSeries,
                         TPoint(editor->LBSeries->SectionLeft(lbsTitle) + 8, row.CenterPoint().Y));
    t.Driver.Pump();
    TFormPlotSeries* page = editor->SeriesPage;
    if (page && page->EditedSeries == Series)
        ShowTab(t, page->PageSeries, page->TabGeneral);
    return page;
}

// The axis page with the axis of a row of its list clicked.
TFormPlotAxis* OpenAxisRow(LinksTest& t, int Row) {
    TChartEditForm* editor = t.Editor.get();
    ShowTab(t, editor->MainPage, editor->TabChart);
    ShowTab(t, editor->SubPage, editor->TabAxis);
    TFormPlotAxis* page = editor->AxisPage();
    if (page && Row < page->LBAxes->Items()->Count())
        t.Driver.Click(page->LBAxes, page->LBAxes->ItemRect(Row).CenterPoint());
    t.Driver.Pump();
    return page;
}

// The last row of the series' vertical axis combo picked, as the user picks it.
void PickLastVertAxisRow(LinksTest& t, TFormPlotSeries* Page) {
    TComboFlat* combo = Page->CBVertAxis;
    combo->SetItemIndex(combo->Items()->Count() - 1);
    Page->CBVertAxisChange(combo);
    t.Driver.Pump();
}

const TLinkCase kPagesRows[] = {
    ChartFreedUnderPage<TFormPlotGeneral>(
        "GeneralPage", &TChartEditForm::TabGeneral, [](TFormPlotGeneral& p) { return p.CBAllowZoom; },
        [](TFormPlotGeneral& p) { return p.SETopMa; }),
    ChartFreedUnderPage<TFormPlotAxis>(
        "AxisPage", &TChartEditForm::TabAxis, [](TFormPlotAxis& p) { return p.CBShow; },
        [](TFormPlotAxis& p) { return p.EMinOff; }),
    ChartFreedUnderPage<TFormPlotTitle>(
        "TitlesPage", &TChartEditForm::TabTitle, [](TFormPlotTitle& p) { return p.CBVisible; },
        [](TFormPlotTitle& p) { return p.MText; }),
    ChartFreedUnderPage<TFormPlotLegend>(
        "LegendPage", &TChartEditForm::TabLegend, [](TFormPlotLegend& p) { return p.CBShow; },
        [](TFormPlotLegend& p) { return p.EVertSpacing; }),
    ChartFreedUnderPage<TFormPlotWall>(
        "WallsPage", &TChartEditForm::TabWalls, [](TFormPlotWall& p) { return p.CBView3dWalls; },
        [](TFormPlotWall& p) { return p.EAllSize; }),
    ChartFreedUnderPage<TFormPlot3D>(
        "Page3D", &TChartEditForm::Tab3D, [](TFormPlot3D& p) { return p.CBView3d; },
        [](TFormPlot3D& p) { return p.SE3d; }),
    // A chart of its own colour and a back image placed by hand: the default box and the image's place
    // take clicks and typing.
    ChartFreedUnderPage<TFormPlotPanel>(
        "PanelPage", &TChartEditForm::TabPanel, [](TFormPlotPanel& p) { return p.CBColorDef; },
        [](TFormPlotPanel& p) { return p.ELeft; },
        [](LinksTest& t) {
            t.Chart->SetColor(clWhite);
            t.Chart->BackImage()->SetMode(pbmCustom);
        }),
    ChartFreedUnderPage<TFormPlotPage>(
        "PagingPage", &TChartEditForm::TabPaging, [](TFormPlotPage& p) { return p.CBScaleLast; },
        [](TFormPlotPage& p) { return p.SEPointsPerPage; }),

    {"SeriesVertAxisCombo", "CustomAxis", THow::DeletedByEditor,
     [](LinksTest& t) {
         t.AddCustomAxis();
         t.OpenEditor();
         TFormPlotSeries* series = OpenSeriesGeneral(t, t.B);
         ASSERT_NE(series, nullptr);
         ASSERT_EQ(series->CBVertAxis->Items()->Count(), 4) << "left, right, both and the custom axis";

         TFormPlotAxis* axisPage = OpenAxisRow(t, 6);
         ASSERT_NE(axisPage, nullptr);
         ASSERT_TRUE(axisPage->BDelete->Enabled());
         t.Driver.Click(axisPage->BDelete);
         t.Driver.Pump();
         ASSERT_EQ(t.Chart->CustomAxes()->Count(), 0);
         ShowTab(t, t.Editor->MainPage, t.Editor->TabSeries);

         EXPECT_EQ(series->CBVertAxis->Items()->Count(), 3) << "the deleted axis' row went";
         PickLastVertAxisRow(t, series);
         t.UseChart();
         EXPECT_EQ(t.B->VertAxis(), aBothVertAxis);
         EXPECT_EQ(t.A->VertAxis(), aLeftAxis);
     }},
    {"SeriesVertAxisCombo", "CustomAxis", THow::FreedInCode,
     [](LinksTest& t) {
         TChartAxis* axis = t.AddCustomAxis();
         t.OpenEditor();
         TFormPlotSeries* series = OpenSeriesGeneral(t, t.B);
         ASSERT_NE(series, nullptr);
         ASSERT_EQ(series->CBVertAxis->Items()->Count(), 4);

         delete axis;
         t.Driver.Pump();
         EXPECT_EQ(series->CBVertAxis->Items()->Count(), 3) << "the freed axis' row went";
         PickLastVertAxisRow(t, series);
         t.UseChart();
         t.Driver.Render(t.Editor.get());
         EXPECT_EQ(t.B->VertAxis(), aBothVertAxis);
     }},
    // Two custom axes, the second one shown: the first is deleted from the chart's collection, then the
    // shown one frees itself. Each time its row goes and the page shows the axis above the one shown.
    {"AxisPageList", "CustomAxis", THow::FreedInCode,
     [](LinksTest& t) {
         t.AddCustomAxis();
         auto* second = static_cast<TChartAxis*>(t.Chart->CustomAxes()->Add());
         t.OpenEditor();
         TFormPlotAxis* page = OpenAxisRow(t, 7);
         ASSERT_NE(page, nullptr);
         ASSERT_EQ(page->TheAxis, second);

         t.Chart->CustomAxes()->Delete(0);
         t.Driver.Pump();
         ASSERT_EQ(page->LBAxes->Items()->Count(), 7);
         EXPECT_EQ(page->LBAxes->Items()->Strings(6), "Custom 0");
         EXPECT_EQ(page->TheAxis, second);
         EXPECT_EQ(page->LBAxes->ItemIndex(), 6);

         delete second;
         t.Driver.Pump();
         t.Driver.Click(page->CBVisible);
         t.Driver.Click(page->LBAxes,
                        page->LBAxes->ItemRect(page->LBAxes->Items()->Count() - 1).CenterPoint());
         t.Driver.Render(t.Editor.get());
         t.UseChart();
         EXPECT_EQ(page->LBAxes->Items()->Count(), 6);
         EXPECT_EQ(page->TheAxis, t.Chart->DepthTopAxis());
         EXPECT_FALSE(page->BDelete->Enabled());
     }},
};

INSTANTIATE_TEST_SUITE_P(Pages, LinksTest, ::testing::ValuesIn(kPagesRows), links_table::CaseName);

} // namespace links_pages
