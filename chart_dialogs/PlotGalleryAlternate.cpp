/*
 * Lets the user pick a series type from a sorted list and see its variants beside it. FListChart
 * holds one series per listed type, and the list box shows those series by title. FormCreate has
 * to run first, since it makes that chart and the page names; FormShow then fills the list the
 * same way a change of page does. Control runs from page to list to current series, whose class
 * goes to the gallery panel.
 */
#include "chart_dialogs/PlotGalleryAlternate.h"

#include <algorithm>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesUtils.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Splitter.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotGalleryForm, TForm)

PLAT_PROPERTIES(TPlotGalleryForm) {
    using F = TPlotGalleryForm;
    props.Field("Panel1", &F::Panel1);
    props.Field("Label1", &F::Label1);
    props.Field("CBPage", &F::CBPage);
    props.Field("CB3D", &F::CB3D);
    props.Field("CBSmooth", &F::CBSmooth);
    props.Field("ChartListBox1", &F::ChartListBox1);
    props.Field("Splitter1", &F::Splitter1);
    props.Field("ChartGalleryPanel1", &F::ChartGalleryPanel1);
    props.Field("PanelBottom", &F::PanelBottom);
    props.Field("Panel3", &F::Panel3);
    props.Field("BOK", &F::BOK);
    props.Field("BCancel", &F::BCancel);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormKeyDown", &F::FormKeyDown);
    props.Method("CBPageChange", &F::CBPageChange);
    props.Method("ChartListBox1Click", &F::ChartListBox1Click);
    props.Method("CB3DClick", &F::CB3DClick);
    props.Method("CBSmoothClick", &F::CBSmoothClick);
    props.Method("ChartGalleryPanel1SelectedChart", &F::ChartGalleryPanel1SelectedChart);
}

namespace {

// Function entries and entries without a series class stay out of both the page names and the
// list, so CBPageChange can dereference SeriesClass.
bool IsPlainSeries(const TPlotSeriesType& Type) {
    return Type.FunctionClass == nullptr && Type.SeriesClass != nullptr;
}

} // namespace

TPlotGalleryForm::TPlotGalleryForm(TComponent* AOwner) : TForm(AOwner) {}

TPlotGalleryForm::~TPlotGalleryForm() {
    // OnDestroy frees the list's chart: it has to run while this form is still whole.
    BeforeDestruction();
}

void TPlotGalleryForm::FormCreate(TObject*) {
    FListChart = new TChart(this);
    ChartListBox1->SetSorted(true);
    ChartListBox1->SetChart(FListChart);
    // Several types can share a page; the local list keeps its name from being added twice.
    std::vector<std::string> pages;
    const TPlotSeriesTypes& types = PlotSeriesTypes();
    for (int i = 0; i < types.Count(); ++i) {
        const TPlotSeriesType& type = *types.SeriesTypeAt(i);
        const std::string page = type.GalleryPageText();
        if (IsPlainSeries(type) && std::find(pages.begin(), pages.end(), page) == pages.end()) {
            pages.push_back(page);
            CBPage->Items()->Add(page);
        }
    }
    // The pages stay sorted; the entry for every page goes first.
    CBPage->SetSorted(false);
    CBPage->Items()->Insert(0, ChartTextAll);
    // Row 0 now stands for all pages, which CBPageChange relies on. Without a standard page
    // IndexOf gives -1, and that counts as all pages too.
    CBPage->SetItemIndex(CBPage->Items()->IndexOf(ChartTextStandard));
    // The panel's constructor reads the same setting, so the box and the cells start out alike.
    CBSmooth->SetChecked(ReadEditorBoolSetting("SmoothGallery", false));
}

void TPlotGalleryForm::FormDestroy(TObject*) {
    // The list box has to let go of the chart before the chart is deleted, or it would be left
    // with a dangling pointer.
    ChartListBox1->SetChart(nullptr);
    delete FListChart;
    FListChart = nullptr;
}

void TPlotGalleryForm::FormShow(TObject*) {
    CBPageChange(CBPage);
}

void TPlotGalleryForm::CBPageChange(TObject*) {
    const bool all = CBPage->ItemIndex() <= 0;
    const std::string page = all ? std::string() : CBPage->Items()->Strings(CBPage->ItemIndex());
    {
        ChartListBox1->Items()->BeginUpdate();
        // Ends the update even if creating a series throws.
        ScopeGuard endUpdate([this] { ChartListBox1->Items()->EndUpdate(); });
        FListChart->FreeAllSeries();
        const TPlotSeriesTypes& types = PlotSeriesTypes();
        for (int i = 0; i < types.Count(); ++i) {
            const TPlotSeriesType& type = *types.SeriesTypeAt(i);
            if (!IsPlainSeries(type) || (!all && type.GalleryPageText() != page))
                continue;
            TChartSeries* series = CreateNewSeries(FListChart, FListChart, *type.SeriesClass);
            // The title comes from the entry the registry finds for the class, with this entry's
            // own text as the fallback. A carriage return in it becomes a space to suit a list
            // row.
            const TPlotSeriesType* registered = types.FindSeriesClass(type.SeriesClass);
            series->SetTitle(SubstituteChar(
                registered ? registered->DescriptionText() : type.DescriptionText(), '\r', ' '));
        }
    }
    ChartListBox1->FillSeries(nullptr);
    ChartListBox1Click(ChartListBox1);
}

void TPlotGalleryForm::ChartListBox1Click(TObject*) {
    TChartSeries* current = ChartListBox1->CurrentSeries();
    // The cells are not rebuilt when the class stays the same, be it through a second click or a
    // change of page. With no current series the panel keeps what it shows.
    if (!current || &current->ClassType() == FLastClass)
        return;
    ChartGalleryPanel1->ShowSubTypes(current->ClassType());
    FLastClass = &current->ClassType();
}

void TPlotGalleryForm::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
    // A focused cell hands its keys to the panel already.
    TWinControl* focused = ActiveControl();
    if (focused == ChartGalleryPanel1 || (focused && focused->Parent() == ChartGalleryPanel1))
        return;
    // Lets the arrows and Enter drive the gallery while another control, such as the list, has the
    // focus.
    ChartGalleryPanel1->Perform(WM_KEYDOWN, Key, 0);
}

void TPlotGalleryForm::CB3DClick(TObject*) {
    ChartGalleryPanel1->SetView3D(CB3D->Checked());
}

void TPlotGalleryForm::CBSmoothClick(TObject*) {
    ChartGalleryPanel1->SetSmooth(CBSmooth->Checked());
}

// Raised by a double-click on a cell or by Enter; the chosen cell stays selected in the panel.
void TPlotGalleryForm::ChartGalleryPanel1SelectedChart(TObject*) {
    SetModalResult(mrOk);
}

} // namespace chart
