/*
 * Shows a chart's paging settings and writes the user's changes back to its pages, its legend and
 * its page-number tool. Create binds the chart, FormShow copies its state into the controls, and
 * the click and change handlers write back once CanWrite allows it. Filling a control may fire its
 * handler, so FLoading is held true meanwhile. Zero points per page stands for "no pages", so the
 * number field, the no-pages box and the page label have to be kept in step.
 */
#include "chart_dialogs/PlotEdiPage.h"

#include <memory>

#include "chart/Chart.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/ChartPageLinks.h"
#include "chart_dialogs/PlotEdiGene.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/UpDown.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TFormPlotPage, TForm)
PLAT_PROPERTIES(TFormPlotPage) {
    using F = TFormPlotPage;
    props.Field("L17", &F::L17);
    props.Field("SEPointsPerPage", &F::SEPointsPerPage);
    props.Field("UDPointsPerPage", &F::UDPointsPerPage);
    props.Field("LabelPages", &F::LabelPages);
    props.Field("CBScaleLast", &F::CBScaleLast);
    props.Field("CBPageLegend", &F::CBPageLegend);
    props.Field("ChartPageNavigator1", &F::ChartPageNavigator1);
    props.Field("CBPageNum", &F::CBPageNum);
    props.Field("CBAutoScale", &F::CBAutoScale);
    props.Field("CBNoPages", &F::CBNoPages);
    props.Method("FormShow", &F::FormShow);
    props.Method("SEPointsPerPageChange", &F::SEPointsPerPageChange);
    props.Method("SEPointsPerPageExit", &F::SEPointsPerPageExit);
    props.Method("CBNoPagesClick", &F::CBNoPagesClick);
    props.Method("CBScaleLastClick", &F::CBScaleLastClick);
    props.Method("CBPageLegendClick", &F::CBPageLegendClick);
    props.Method("CBAutoScaleClick", &F::CBAutoScaleClick);
    props.Method("CBPageNumClick", &F::CBPageNumClick);
    props.Method("ChartPageNavigator1ButtonClicked", &F::ChartPageNavigator1ButtonClicked);
}

TFormPlotPage::TFormPlotPage(TComponent* AOwner) : TForm(AOwner) {}

// The layout must be loaded before the navigator can be given its chart. The controls keep their
// layout values until FormShow runs.
TFormPlotPage* TFormPlotPage::Create(TComponent* AOwner, TCustomChart* Chart) {
    auto* form = NewForm<TFormPlotPage>(AOwner);
    form->FChart = Chart;
    GreyPageWhenGone(form, form->FChart);
    form->ChartPageNavigator1->SetChart(Chart);
    return form;
}

TCustomChart* TFormPlotPage::Chart() const {
    return FChart;
}

// Finds the first tool whose class is the registered one or derives from it. A null result covers
// no chart, no registered class and no such tool, so callers need a single test.
TComponent* TFormPlotPage::PageNumTool() const {
    TCustomChart* chart = Chart();
    if (!chart || !PageNumToolClass)
        return nullptr;
    for (int i = 0; i < chart->Tools()->Count(); ++i)
        if (chart->Tools()->Items(i)->ClassType().InheritsFrom(*PageNumToolClass))
            return chart->Tools()->Items(i);
    return nullptr;
}

void TFormPlotPage::FormShow(TObject*) {
    // The previous value comes back when the method ends, on every path out.
    TemporaryChange loading(FLoading, true);
    if (TCustomChart* chart = Chart()) {
        TChartPage* pages = chart->Pages();
        UDPointsPerPage->SetPosition(pages->MaxPointsPerPage());
        // A maximum of 0 ticks the no-pages box; 20, say, leaves it unticked and enabled.
        ShowNoPages(pages->MaxPointsPerPage() == 0);
        CBScaleLast->SetChecked(pages->ScaleLastPage());
        CBPageLegend->SetChecked(chart->Legend()->CurrentPage());
        CBAutoScale->SetChecked(pages->AutoScale());
        UpdatePageLabel();
    }
    // Without a registered tool class there is nothing to switch on, so the box is hidden rather
    // than left dead.
    CBPageNum->SetVisible(PageNumToolClass != nullptr);
    auto* tool = dynamic_cast<TPlotCustomTool*>(PageNumTool());
    CBPageNum->SetChecked(tool && tool->Active());
}

void TFormPlotPage::UpdatePageLabel() {
    if (TCustomChart* chart = Chart())
        LabelPages->SetCaption(
            Format(ChartTextPageOf, {chart->Pages()->Current(), chart->Pages()->PageCount()}));
}

// The box can be ticked by the user but not unticked: once ticked it is disabled, and a points
// number other than 0 is the way back. The guard nests: called from FormShow it restores FLoading
// to true, so the rest of the fill stays protected.
void TFormPlotPage::ShowNoPages(bool NoPages) {
    TemporaryChange loading(FLoading, true);
    CBNoPages->SetChecked(NoPages);
    CBNoPages->SetEnabled(!NoPages);
}

void TFormPlotPage::SEPointsPerPageChange(TObject*) {
    // A number being typed counts once its edit is left.
    if (!CanWrite() || SEPointsPerPage->Modified())
        return;
    // The up-down holds the accepted number; the edit's text may still be half typed. Going from 0
    // to 10 here unticks and enables the no-pages box, and the label then shows the new page
    // count.
    const int points = UDPointsPerPage->Position();
    Chart()->Pages()->SetMaxPointsPerPage(points);
    ShowNoPages(points == 0);
    UpdatePageLabel();
}

void TFormPlotPage::SEPointsPerPageExit(TObject*) {
    if (CanWrite())
        TakeTypedPosition(SEPointsPerPage, UDPointsPerPage);
}

// With no chart, or during a fill, there is nothing to commit, and that counts as success so the
// caller is not held back.
bool TFormPlotPage::CommitTypedNumbers() {
    return !CanWrite() || CommitTypedPositions({SEPointsPerPage});
}

void TFormPlotPage::CBNoPagesClick(TObject*) {
    if (!CanWrite())
        return;
    // The chart is not written here: SEPointsPerPageChange is the handler that takes the up-down's
    // position to the chart.
    if (CBNoPages->Checked())
        UDPointsPerPage->SetPosition(0);
    CBNoPages->SetEnabled(!CBNoPages->Checked());
}

void TFormPlotPage::CBScaleLastClick(TObject*) {
    if (CanWrite())
        Chart()->Pages()->SetScaleLastPage(CBScaleLast->Checked());
}

void TFormPlotPage::CBPageLegendClick(TObject*) {
    if (CanWrite())
        Chart()->Legend()->SetCurrentPage(CBPageLegend->Checked());
}

void TFormPlotPage::CBAutoScaleClick(TObject*) {
    if (CanWrite())
        Chart()->Pages()->SetAutoScale(CBAutoScale->Checked());
}

// The tool is made at the first click that finds none. Later clicks switch its Active flag and
// leave it in the chart's list.
void TFormPlotPage::CBPageNumClick(TObject*) {
    if (!CanWrite() || !PageNumToolClass || !PageNumToolClass->Create)
        return;
    TCustomChart* chart = Chart();
    auto* tool = dynamic_cast<TPlotCustomTool*>(PageNumTool());
    if (!tool) {
        // The tool gets the same owner as the chart, or the chart itself when that has none. The
        // unique name is sought within that owner.
        TComponent* owner = chart->Owner() ? chart->Owner() : chart;
        // Held here until it proves to be a chart tool; an object of another kind is freed on the
        // early return. After release() the pointer no longer frees it, and its owner does.
        std::unique_ptr<TObject> made(PageNumToolClass->Create(owner));
        tool = dynamic_cast<TPlotCustomTool*>(made.get());
        if (!tool)
            return;
        made.release();
        tool->SetName(MakeUniqueComponentName(owner, "ChartTool"));
        chart->Tools()->Add(tool);
    }
    tool->SetActive(CBPageNum->Checked());
}

void TFormPlotPage::ChartPageNavigator1ButtonClicked(TPlotNavigateBtn) {
    UpdatePageLabel();
}

} // namespace chart
