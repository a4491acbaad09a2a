/*
 * Runs the modal gallery in which a series type is picked, then builds a series from the pick or
 * puts one in an existing series' place. In the tabbed form the type tab decides which page tabs
 * exist, and the page tab decides what the one shared gallery panel shows; the handler of the
 * first calls that of the second. ChosenType reads the answer while the dialog still exists. The
 * dialog, the chart and the series are held in persistent references across the modal run, since
 * they can be destroyed while it lasts. The list box gets here through two global hooks, which
 * must be installed first.
 */
#include "chart_dialogs/PlotGally.h"

#include <algorithm>

#include "chart/PlotConst.h"
#include "chart/PlotEngineSeries.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesUtils.h"
#include "chart_dialogs/PlotGalleryAlternate.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotGallery, TForm)

PLAT_PROPERTIES(TPlotGallery) {
    using F = TPlotGallery;
    // The class never assigns these pointers itself. They start null and FormCreate uses TabTypes
    // unchecked, so they have to be filled in by name before it runs; a renamed member needs its
    // string kept in step with whatever refers to it.
    props.Field("TabTypes", &F::TabTypes);
    props.Field("TabPages", &F::TabPages);
    props.Field("ChartGalleryPanel1", &F::ChartGalleryPanel1);
    props.Field("P1", &F::P1);
    props.Field("BOk", &F::BOk);
    props.Field("BCancel", &F::BCancel);
    props.Field("CB3D", &F::CB3D);
    props.Field("CBSmooth", &F::CBSmooth);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("TabTypesChange", &F::TabTypesChange);
    props.Method("TabPagesChange", &F::TabPagesChange);
    props.Method("CB3DClick", &F::CB3DClick);
    props.Method("CBSmoothClick", &F::CBSmoothClick);
    props.Method("ChartGalleryPanel1SelectedChart", &F::ChartGalleryPanel1SelectedChart);
}

namespace {

constexpr const char* kGallerySmoothSetting = "SmoothGallery";
constexpr const char* kModeSetting = "GalleryMode";

// Tabs owns the new sheet, so callers may ignore the returned pointer. Sheets are appended, which
// makes the order of calls the tab order.
TTabSheet* AddTab(TPageControl* Tabs, const std::string& Caption) {
    auto* sheet = new TTabSheet(Tabs);
    sheet->SetPageControl(Tabs);
    sheet->SetCaption(Caption);
    return sheet;
}

// The tab controls are page controls whose sheets carry no controls of their own: what the selected tab
// shows moves onto its sheet.
void ShowOnActivePage(TPageControl* Tabs, TControl* Content) {
    // With no active page the content is parked on the tab control itself, so it always has a
    // parent.
    TTabSheet* page = Tabs->ActivePage();
    Content->SetParent(page ? static_cast<TWinControl*>(page) : Tabs);
    Content->SetAlign(alClient);
}

void CenterOnOwner(TCustomForm* Form, TComponent* Owner) {
    Form->SetPosition(Owner ? poOwnerFormCenter : poScreenCenter);
}

// The answer shared by both dialogs once the user pressed OK.
bool ChosenType(TChartGalleryPanel* Panel, bool Box3D, int& SubIndex, const TClassInfo*& FunctionClass,
                bool& View3D, const TClassInfo*& SeriesClass) {
    // A true result means a cell is selected, which is why SelectedChart can be used unchecked
    // below.
    if (!Panel->GetSeriesClass(SeriesClass, FunctionClass, SubIndex))
        return false;
    // Both must agree: with the box checked but a flat cell chosen, the result is false.
    View3D = Box3D && Panel->SelectedChart()->View3D();
    return true;
}

} // namespace

TPlotGallery::TPlotGallery(TComponent* AOwner) : TForm(AOwner) {}

// The order matters: FunctionsSelected takes index 1 to be the functions tab.
void TPlotGallery::FormCreate(TObject*) {
    AddTab(TabTypes, ChartTextSeries);
    AddTab(TabTypes, ChartTextFunctions);
}

// The tabs are filled on show rather than on creation because GetGallerySeriesClass sets the 3D
// box and the current series, and may drop the functions tab, between the two.
void TPlotGallery::FormShow(TObject*) {
    CBSmooth->SetChecked(ChartGalleryPanel1->Smooth());
    TabTypes->SetActivePageIndex(0);
    TabTypesChange(TabTypes);
    CallControlHook(this);
}

void TPlotGallery::HideFunctions() {
    // The count check makes a second call harmless. Once the tab is gone index 1 cannot be active,
    // so FunctionsSelected stays false.
    if (TabTypes->PageCount() > 1)
        delete TabTypes->Pages(1);
    ChartGalleryPanel1->SetFunctionsGallery(false);
}

bool TPlotGallery::FunctionsSelected() const {
    return TabTypes->ActivePageIndex() == 1;
}

void TPlotGallery::TabTypesChange(TObject*) {
    // The gallery must not go down with the page tabs it sits on.
    ChartGalleryPanel1->SetParent(TabPages);
    // Deleting from the end keeps the remaining indices valid; the loop ends because a deleted
    // sheet leaves the control.
    while (TabPages->PageCount() > 0)
        delete TabPages->Pages(TabPages->PageCount() - 1);
    ShowOnActivePage(TabTypes, TabPages);
    const bool functions = FunctionsSelected();
    std::vector<std::string> pages;
    const TPlotSeriesTypes& types = PlotSeriesTypes();
    for (int i = 0; i < types.Count(); ++i) {
        const TPlotSeriesType& type = *types.SeriesTypeAt(i);
        const std::string page = type.GalleryPageText();
        // A page gets a tab at the first type that has gallery cells and matches the chosen tab,
        // series or functions. Three matching types on pages A, A and B give two tabs, A and B, in
        // order of registration.
        if (type.NumGallerySeries <= 0 || (type.FunctionClass != nullptr) != functions ||
            std::find(pages.begin(), pages.end(), page) != pages.end())
            continue;
        pages.push_back(page);
        AddTab(TabPages, page);
    }
    const auto standard = std::find(pages.begin(), pages.end(), ChartTextStandard);
    // The standard page trades places with the first one. With A, B, Standard, C the position is
    // 2: moving Standard to 0 gives Standard, A, B, C, and moving A to 2 gives Standard, B, A, C.
    // The first sheet must be fetched before the moves, as index 0 means another sheet afterwards.
    if (standard != pages.end() && standard != pages.begin()) {
        const int at = static_cast<int>(standard - pages.begin());
        TTabSheet* first = TabPages->Pages(0);
        TabPages->Pages(at)->SetPageIndex(0);
        first->SetPageIndex(at);
    }
    // An index of -1 stands for no page. The handler is then called directly, so the panel is
    // refreshed without relying on a change event.
    TabPages->SetActivePageIndex(TabPages->PageCount() > 0 ? 0 : -1);
    TabPagesChange(TabPages);
}

void TPlotGallery::TabPagesChange(TObject*) {
    ChartGalleryPanel1->SetFunctionsGallery(FunctionsSelected());
    ChartGalleryPanel1->SetView3D(CB3D->Checked());
    ShowOnActivePage(TabPages, ChartGalleryPanel1);
    // The caption doubles as the lookup key for the page, so it has to stay exactly the text that
    // GalleryPageText returned.
    if (TTabSheet* page = TabPages->ActivePage())
        ChartGalleryPanel1->CreateGalleryPage(page->Caption());
    else {
        ChartGalleryPanel1->SelectChart(nullptr);
        ChartGalleryPanel1->Charts().Clear();
    }
}

void TPlotGallery::CB3DClick(TObject*) {
    ChartGalleryPanel1->SetView3D(CB3D->Checked());
}

void TPlotGallery::CBSmoothClick(TObject*) {
    ChartGalleryPanel1->SetSmooth(CBSmooth->Checked());
    WriteEditorBoolSetting(kGallerySmoothSetting, CBSmooth->Checked());
}

// Choosing a cell in the panel ends the dialog with the same result RunGallery expects from OK.
void TPlotGallery::ChartGalleryPanel1SelectedChart(TObject*) {
    SetModalResult(mrOk);
}

// --- Procedures -------------------------------------------------------------------------------------

namespace {

// Runs a gallery dialog made for Owner and frees it. Owner may go while the dialog shows and take the
// dialog with it: then nothing was chosen.
template <class TDialog>
bool RunGallery(TDialog* Dialog, int& SubIndex, const TClassInfo*& FunctionClass, bool& View3D,
                const TClassInfo*& SeriesClass) {
    TPersistentRef<TDialog> dialog(Dialog);
    const auto freeDialog = FreeOnExit(dialog);
    // The order of the operands matters: the dialog is touched only after mrOk, and the answer is
    // copied out before the guard frees the dialog on return.
    return ModalRun(dialog) == mrOk && ChosenType(dialog->ChartGalleryPanel1, dialog->CB3D->Checked(),
                                                  SubIndex, FunctionClass, View3D, SeriesClass);
}

TChartSeries* NewGallerySeries(TComponent* Owner, TCustomAxisPanel* Chart, const TClassInfo& SeriesClass,
                               const TClassInfo* FunctionClass, int SubIndex) {
    TChartSeries* series = CreateNewSeries(Owner, Chart, SeriesClass, FunctionClass);
    // A SubIndex of -1 means no variant was chosen, and the series keeps the defaults of its
    // class.
    if (SubIndex != -1)
        series->ApplyGallerySubType(SubIndex);
    return series;
}

} // namespace

bool GetGallerySeriesClass(TComponent* Owner, TChartSeries* Current, bool AllowFunctions, int& SubIndex,
                           bool CheckSeries, const TClassInfo*& FunctionClass, bool& View3D,
                           const TClassInfo*& SeriesClass) {
    if (ReadEditorIntSetting(kModeSetting, 0) == 0) {
        auto* form = NewForm<TPlotGallery>(Owner);
        CenterOnOwner(form, Owner);
        form->CB3D->SetChecked(View3D);
        form->ChartGalleryPanel1->SetCurrentSeries(Current);
        if (!AllowFunctions)
            form->HideFunctions();
        form->ChartGalleryPanel1->SetCheckSeries(CheckSeries);
        return RunGallery(form, SubIndex, FunctionClass, View3D, SeriesClass);
    }
    auto* form = NewForm<TPlotGalleryForm>(Owner);
    CenterOnOwner(form, Owner);
    form->CB3D->SetChecked(View3D);
    // The tabbed form makes this call in its own FormShow; here it is made before the dialog runs.
    CallControlHook(form);
    return RunGallery(form, SubIndex, FunctionClass, View3D, SeriesClass);
}

TChartSeries* CreateGallerySeries(TComponent* Owner, TChartSeries* Current, TCustomAxisPanel* Chart,
                                  bool AllowFunctions, bool CheckSeries, int& SubIndex) {
    const TPersistentRef<TCustomAxisPanel> chart(Chart);
    const TPersistentRef<TChartSeries> current(Current);
    const TClassInfo* seriesClass = nullptr;
    const TClassInfo* functionClass = nullptr;
    // Goes in as the chart's present setting, which presets the 3D box, and comes back as the
    // user's choice. Chart must not be null.
    bool view3D = Chart->View3D();
    if (!ModalRun(
            [&] {
                return GetGallerySeriesClass(Owner, Current, AllowFunctions, SubIndex, CheckSeries,
                                             functionClass, view3D, seriesClass);
            },
            chart, current))
        return nullptr;
    // Applied before the test for an unchanged type, so picking the same type again can still
    // switch the chart between 2D and 3D.
    chart->SetView3D(view3D);
    if (current && !AllowFunctions && seriesClass == &current->ClassType() && SubIndex == -1)
        return nullptr;
    // The new series gets the owner of the current one, or the chart's owner when there was no
    // current series.
    return NewGallerySeries(current ? current->Owner() : chart->Owner(), chart, *seriesClass, functionClass,
                            SubIndex);
}

bool ChangeGallerySeries(TComponent* Owner, TChartSeries*& Series) {
    if (!Series || !Series->ParentChart())
        return false;
    const TPersistentRef<TChartSeries> series(Series);
    int subIndex = -1;
    const TClassInfo* seriesClass = nullptr;
    const TClassInfo* functionClass = nullptr;
    bool view3D = Series->ParentChart()->View3D();
    const bool picked = ModalRun(
        [&] {
            return GetGallerySeriesClass(Owner, Series, false, subIndex, true, functionClass, view3D,
                                         seriesClass);
        },
        series);
    // This test comes before any other use of the series. Clearing the caller's pointer keeps it
    // from referring to a destroyed object.
    if (series.Lost()) {
        Series = nullptr;
        return false;
    }
    // The series may have moved to another chart, or out of any, while the gallery showed: its
    // replacement goes where the series is now.
    TCustomAxisPanel* chart = series->ParentChart();
    if (!picked || !chart)
        return false;
    chart->SetView3D(view3D);
    // Counts as success, because the series already has the chosen type; the 3D setting above has
    // been applied by then.
    if (seriesClass == &series->ClassType() && subIndex == -1)
        return true;
    TChartSeries* old = series;
    // Taking over the old owner ties the replacement's lifetime to the same component as before.
    TChartSeries* created = NewGallerySeries(old->Owner(), chart, *seriesClass, functionClass, subIndex);
    ReplaceSeries(old, created);
    Series = created;
    // The replacement copied the old series' settings over the variant.
    if (subIndex != -1)
        created->ApplyGallerySubType(subIndex);
    return true;
}

void InstallGalleryHooks() {
    ChartListBoxGalleryHook = [](TComponent* Owner, TCustomAxisPanel* Chart,
                                 TChartSeries* Current) -> TChartSeries* {
        if (!Chart)
            return nullptr;
        int subIndex = -1;
        // Functions are allowed here, which turns off the rule in CreateGallerySeries that returns
        // null for an unchanged type: inserting a second series of the current type works.
        return CreateGallerySeries(Owner, Current, Chart, true, false, subIndex);
    };
    ChartListBoxTypeHook = [](TComponent* Owner, TChartSeries*& Series) -> const TClassInfo* {
        // Series is the caller's own pointer, so after a failure it may have become null, and
        // after a success it may refer to a new object.
        if (!ChangeGallerySeries(Owner, Series))
            return nullptr;
        return &Series->ClassType();
    };
}

// Both hooks end up empty; whatever was set before InstallGalleryHooks is not restored.
void RemoveGalleryHooks() {
    ChartListBoxGalleryHook = nullptr;
    ChartListBoxTypeHook = nullptr;
}

} // namespace chart
