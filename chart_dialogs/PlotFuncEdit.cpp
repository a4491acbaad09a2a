/*
 * Edits where a series gets its points: the function that computes them and the series it works
 * on. FormShow fills the source lists and selects the current kind; CBSourcesChange then arranges
 * the tabs and builds the options editor of that kind. Choices about kind and sources stay in the
 * controls until BApplyClick writes the sources and then the function class. The list rows hold
 * plain series pointers, so Notification removes the rows of a freed series, while
 * HandleChartEvent refills the lists when the chart's series change.
 */
#include "chart_dialogs/PlotFuncEdit.h"

#include <memory>
#include <string>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngine.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesUtils.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotSelectList.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotFuncEditor, TBaseSourceEditor)

PLAT_PROPERTIES(TPlotFuncEditor) {
    using F = TPlotFuncEditor;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabSource", &F::TabSource);
    props.Field("TabOptions", &F::TabOptions);
    props.Field("PanSingle", &F::PanSingle);
    props.Field("LSingle", &F::LSingle);
    props.Field("CBSingle", &F::CBSingle);
    props.Field("LValues", &F::LValues);
    props.Field("CBValues", &F::CBValues);
    props.Field("BNone", &F::BNone);
    props.Field("Timer1", &F::Timer1);
    props.Field("Timer2", &F::Timer2);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("CBSourcesChange", &F::CBSourcesChange);
    props.Method("CBSingleChange", &F::CBSingleChange);
    props.Method("CBValuesChange", &F::CBValuesChange);
    props.Method("BNoneClick", &F::BNoneClick);
    props.Method("BApplyClick", &F::BApplyClick);
    props.Method("Timer1Timer", &F::Timer1Timer);
    props.Method("Timer2Timer", &F::Timer2Timer);
}

namespace {

// What a function class says of itself, asked of a temporary instance.
struct TFunctionTraits {
    std::string EditorClassName;
    bool NoSourceRequired = false;
    bool SingleSource = false;
    bool HideValueList = false;
};

// The instance has no owner and is freed on return, so its answers are copied into the result. The
// cast needs FunctionClass to be the class of a TPlotFunction.
TFunctionTraits TraitsOf(const TClassInfo& FunctionClass) {
    std::unique_ptr<TPlotFunction> function(static_cast<TPlotFunction*>(FunctionClass.Create(nullptr)));
    return {function->EditorClassName(), function->NoSourceRequired(), function->SingleSource(),
            function->HideValueList()};
}

void RemoveObjectRows(TStrings* Items, const TObject* Object) {
    // Goes backwards, so a deletion does not shift the rows still to be looked at.
    for (int i = Items->Count() - 1; i >= 0; --i)
        if (Items->Objects(i) == Object)
            Items->Delete(i);
}

} // namespace

TPlotFuncEditor::TPlotFuncEditor(TComponent* AOwner) : TBaseSourceEditor(AOwner) {}

// Covers a form destroyed without FormDestroy having run; after it, ListenTo finds no chart and
// returns at once.
TPlotFuncEditor::~TPlotFuncEditor() {
    ListenTo(nullptr);
}

void TPlotFuncEditor::FormCreate(TObject* Sender) {
    TBaseSourceEditor::FormCreate(Sender);
    FillFunctionKinds();
}

void TPlotFuncEditor::FillFunctionKinds() {
    TStrings* items = CBSources->Items();
    items->BeginUpdate();
    // Ends the update on any way out, also by an exception.
    ScopeGuard endUpdate([items] { items->EndUpdate(); });
    items->Clear();
    items->AddObject(ChartTextCopy, nullptr);
    const TPlotSeriesTypes& types = PlotSeriesTypes();
    for (int i = 0; i < types.Count(); ++i) {
        const TPlotSeriesType* type = types.SeriesTypeAt(i);
        // Kinds with a series class of their own are left out, and a function class registered
        // under several types gets one row, labelled by the first of them.
        if (!type->FunctionClass || type->SeriesClass ||
            items->IndexOfObject(ClassItemObject(type->FunctionClass)) >= 0)
            continue;
        // A row has one line, so line breaks in the description become blanks.
        items->AddObject(StringReplace(type->DescriptionText(), "\r", " "),
                         ClassItemObject(type->FunctionClass));
    }
}

// With no row selected the answer is null, which the callers treat as no function: CBSourcesChange
// hides the options and ApplyFunctionClass leaves the series without one.
const TClassInfo* TPlotFuncEditor::SelectedFunctionClass() const {
    const int row = CBSources->ItemIndex();
    return row < 0 ? nullptr : ItemObjectClass(CBSources->Items()->Objects(row));
}

// Keeps the editor attached to one chart at most. Asking for the same chart again changes nothing,
// so showing the form repeatedly does not attach it twice.
void TPlotFuncEditor::ListenTo(TCustomAxisPanel* Chart) {
    if (FListenedChart.Get() == Chart)
        return;
    if (TCustomAxisPanel* old = FListenedChart.Get())
        old->DetachListener(this);
    FListenedChart = Chart;
    if (Chart)
        Chart->AttachListener(this);
}

void TPlotFuncEditor::FormShow(TObject* Sender) {
    TBaseSourceEditor::FormShow(Sender);
    PageControl1->SetActivePage(TabSource);
    TChartSeries* series = EditedSeries();
    ListenTo(series ? series->ParentChart() : nullptr);

    // Made on the first show and kept for later ones, so the offsets below are added once. It has
    // to exist before FillSourceLists, which does nothing without it.
    if (!FSelectList) {
        FSelectList = NewForm<TSelectListForm>(this);
        FSelectList->FromList->SetTop(FSelectList->FromList->Top() + 5);
        FSelectList->ToList->SetTop(FSelectList->ToList->Top() + 5);
        FSelectList->SetTop(FSelectList->Top() + 8);
        FSelectList->SetAlign(alClient);
        // Moving sources is a change to apply; the function kind and its options stay as they are.
        FSelectList->OnChange = [this](TObject* Sender) { TBaseSourceEditor::CBSourcesChange(Sender); };
        EmbedFormInSheetFor(FSelectList, TabSource, series);
        CallControlHook(FSelectList);
    }

    if (series) {
        FillSourceLists();
        TPlotFunction* function = series->FunctionType();
        // The rows are sorted: "Copy" is the row without a class.
        TStrings* kinds = CBSources->Items();
        // A series without a function, or with one of a kind that is not listed, ends on the
        // "Copy" row.
        int row = function ? kinds->IndexOfObject(ClassItemObject(&function->ClassType())) : -1;
        CBSources->SetItemIndex(row >= 0 ? row : kinds->IndexOfObject(nullptr));
        CBSourcesChange(this);
        // Set after CBSourcesChange, so this has the last word. A series with neither function nor
        // source can be applied at once; otherwise the user has to change something first.
        BApply->SetEnabled(!function && !series->DataSource());
    }
    FSelectList->EnableButtons();
}

void TPlotFuncEditor::FormDestroy(TObject*) {
    ListenTo(nullptr);
}

// Puts a series in the single-source combo, and in the list of available ones unless the edited
// series already uses it. EditedSeries() and FSelectList must not be null here; FillSourceLists
// checks both.
void TPlotFuncEditor::AddCandidate(TChartSeries* Series, const std::string& Label) {
    CBSingle->Items()->AddObject(Label, Series);
    if (EditedSeries()->DataSources().IndexOf(Series) < 0)
        FSelectList->FromList->Items()->AddObject(Label, Series);
    // The lists hold the series until it goes.
    Series->FreeNotification(this);
}

// Rebuilds the lists from what the series has stored, so moves that were not applied are dropped.
// It runs on show and after chart events.
void TPlotFuncEditor::FillSourceLists() {
    TChartSeries* series = EditedSeries();
    if (!series || !FSelectList)
        return;
    // CBSingleChange reads this flag: filling the lists is no change by the user and must not
    // enable "Apply".
    TemporaryChange filling(FFillingLists, true);
    CBSingle->Items()->Clear();
    TStrings* from = FSelectList->FromList->Items();
    from->Clear();

    TCustomAxisPanel* chart = series->ParentChart();
    // The type is tested here, which is what makes the static casts to TChartSeries below valid. A
    // series without a chart has no candidates.
    const auto isCandidate = [series, chart](TComponent* Component) {
        return chart && dynamic_cast<TChartSeries*>(Component) && chart->IsValidDataSource(series, Component);
    };
    TForm* mainForm = Application ? Application->MainForm() : nullptr;
    if (mainForm && mainForm->FormStyle() == fsMDIForm) {
        // Any document window of the application may lend its series.
        for (int i = 0; i < mainForm->MDIChildCount(); ++i) {
            TCustomForm* child = mainForm->MDIChildren(i);
            for (int c = 0; c < child->ComponentCount(); ++c)
                if (isCandidate(child->Components(c))) {
                    auto* candidate = static_cast<TChartSeries*>(child->Components(c));
                    // Windows may hold series with equal titles, so the caption goes in front:
                    // "Sales" and "Total" give "Sales Total".
                    AddCandidate(candidate, child->Caption() + " " + GetSeriesTitle(candidate));
                }
        }
    } else if (TComponent* owner = series->Owner()) {
        // Outside an MDI application the candidates come from the components that share the
        // series' owner.
        for (int c = 0; c < owner->ComponentCount(); ++c)
            if (isCandidate(owner->Components(c))) {
                auto* candidate = static_cast<TChartSeries*>(owner->Components(c));
                AddCandidate(candidate, GetSeriesTitle(candidate));
            }
    }

    TStrings* to = FSelectList->ToList->Items();
    {
        to->BeginUpdate();
        ScopeGuard endUpdate([to] { to->EndUpdate(); });
        to->Clear();
        TDataSourcesList& sources = series->DataSources();
        // Sources that are not series have no row here.
        for (int i = 0; i < sources.Count(); ++i)
            if (auto* source = dynamic_cast<TChartSeries*>(sources.Items(i))) {
                to->AddObject(GetSeriesTitle(source), source);
                // A series is in one of the two lists, not in both.
                RemoveObjectRows(from, source);
                source->FreeNotification(this);
            }
    }

    auto* single = PanSingle->Visible() ? dynamic_cast<TChartSeries*>(series->DataSource()) : nullptr;
    if (single) {
        const int old = CBSingle->ItemIndex();
        CBSingle->SetItemIndex(CBSingle->Items()->IndexOfObject(single));
        // CBSingleChange fills CBValues, which has to hold the lists of this source before the
        // stored name is looked up in it.
        if (CBSingle->ItemIndex() != old)
            CBSingleChange(this);
        const std::string& valueSource = series->MandatoryList()->ValueSource();
        // An empty name stands for the first value list offered.
        CBValues->SetItemIndex(valueSource.empty() ? 0 : CBValues->Items()->IndexOf(valueSource));
    } else {
        CBSingle->SetItemIndex(-1);
    }
}

// Arranges the page for the chosen kind. A kind that needs sources shows either the single-source
// panel or the two lists; one that needs none loses the source tab and opens on its options.
// FormShow calls this directly to set up the page.
void TPlotFuncEditor::CBSourcesChange(TObject* Sender) {
    TBaseSourceEditor::CBSourcesChange(Sender);
    const TClassInfo* functionClass = SelectedFunctionClass();
    TabOptions->SetTabVisible(functionClass != nullptr);
    if (functionClass) {
        // The kind is written with "&Apply"; until then the options editor shows the series' function
        // only when it is of the chosen kind, and otherwise the settings a new one would take.
        const TFunctionTraits traits = TraitsOf(*functionClass);
        const bool needsSources = !traits.NoSourceRequired;
        PanSingle->SetVisible(needsSources && traits.SingleSource);
        if (PanSingle->Visible()) {
            LValues->SetVisible(!traits.HideValueList);
            CBValues->SetVisible(!traits.HideValueList);
        }
        // A kind without an options editor has nothing to show on that tab.
        if (!traits.EditorClassName.empty())
            CreateOptionsEditor(traits.EditorClassName);
        else
            TabOptions->SetTabVisible(false);
        if (!needsSources) {
            TabOptions->SetTabVisible(true);
            PageControl1->SetActivePage(TabOptions);
        }
        TabSource->SetTabVisible(needsSources);
        TChartSeries* series = EditedSeries();
        // The tab is switched by a timer, once this handler is done and the new editor is in
        // place.
        if ((!needsSources || (series && series->DataSource())) && FOptionsEditor)
            Timer1->SetEnabled(true);
    } else {
        TabSource->SetTabVisible(true);
        PanSingle->SetVisible(false);
    }
    if (FSelectList) {
        FSelectList->SetVisible(!PanSingle->Visible());
        // A function that needs no sources has no source tab: showing it again would hide the options
        // the page opened on behind lists the user cannot reach.
        if (FSelectList->Visible() && TabSource->TabVisible())
            Timer2->SetEnabled(true);
    }
}

void TPlotFuncEditor::CreateOptionsEditor(const std::string& EditorClassName) {
    // The field is cleared before the editor is freed, so nothing that runs during the destruction
    // finds the dying form through it.
    if (FOptionsEditor) {
        TCustomForm* old = FOptionsEditor;
        FOptionsEditor = nullptr;
        old->Free();
    }
    TCustomForm* editor = CreateRegisteredForm(EditorClassName, this);
    if (!editor) {
        TabOptions->SetTabVisible(false);
        return;
    }
    CallControlHook(editor);
    TChartSeries* series = EditedSeries();
    TPlotFunction* function = series ? series->FunctionType() : nullptr;
    // Class infos are compared by address: a function of a descendant class counts as another
    // kind. ApplyFunctionClass makes the same test.
    if (function && &function->ClassType() != SelectedFunctionClass())
        function = nullptr;
    FOptionsEditor = editor;
    EmbedFormInSheetFor(editor, TabOptions, function);
}

// Fires once for each time it is enabled. Clearing the page first makes the next call a real
// change even when the tab was active already; Timer2Timer does the same for the source tab.
void TPlotFuncEditor::Timer1Timer(TObject*) {
    Timer1->SetEnabled(false);
    PageControl1->SetActivePage(nullptr);
    PageControl1->SetActivePage(TabOptions);
}

void TPlotFuncEditor::Timer2Timer(TObject*) {
    Timer2->SetEnabled(false);
    PageControl1->SetActivePage(nullptr);
    PageControl1->SetActivePage(TabSource);
}

// Offers the value lists of the chosen source and selects the first. BNoneClick, FillSourceLists
// and Notification call it by hand after setting the row in code.
void TPlotFuncEditor::CBSingleChange(TObject*) {
    BApply->SetEnabled(!FFillingLists);
    TStrings* values = CBValues->Items();
    values->Clear();
    const int row = CBSingle->ItemIndex();
    CBValues->SetEnabled(row >= 0);
    BNone->SetEnabled(row >= 0);
    if (row < 0)
        return;
    // AddCandidate fills this combo, so a row's object is a series.
    auto* source = static_cast<TChartSeries*>(CBSingle->Items()->Objects(row));
    TChartValueLists& lists = source->ValuesList();
    // List 0 is not offered: a source with three lists shows those at 1 and 2. A row in CBValues
    // is therefore one less than the index of its list.
    for (int i = 1; i < lists.Count(); ++i)
        values->Add(lists.ValueListAt(i)->Name());
    CBValues->SetItemIndex(0);
}

void TPlotFuncEditor::BNoneClick(TObject*) {
    CBSingle->SetItemIndex(-1);
    // Without a row this empties and disables CBValues, disables the button itself and enables
    // "Apply".
    CBSingleChange(this);
}

void TPlotFuncEditor::CBValuesChange(TObject*) {
    BApply->SetEnabled(true);
}

// Writes the choices to the series: the options editor is asked first, then sources and function
// are set with updates suspended, and the points are computed once at the end.
void TPlotFuncEditor::BApplyClick(TObject*) {
    TChartSeries* series = EditedSeries();
    if (!series)
        return;
    // The options editor may refuse through its close query; the sources and the function kind
    // then stay as they were.
    if (FOptionsEditor && FOptionsEditor->OnCloseQuery) {
        bool canClose = true;
        FOptionsEditor->OnCloseQuery(FOptionsEditor, canClose);
        if (!canClose)
            return;
    }
    {
        series->SuspendUpdates();
        // Updates resume even if ApplySources ends by an exception. The refresh is then skipped
        // and "Apply" keeps its state, so the user can correct the choice.
        ScopeGuard resume([series] { series->ResumeUpdates(); });
        ApplySources();
    }
    series->RefreshFromSource();
    BApply->SetEnabled(false);
}

// Writes the sources from whichever control is in use, the panel or the lists, and the function
// kind last, so that a new function is created with its sources in place.
void TPlotFuncEditor::ApplySources() {
    TChartSeries* series = EditedSeries();
    if (PanSingle->Visible()) {
        const int row = CBSingle->ItemIndex();
        // No source also clears the value list name, which belonged to the former source.
        if (row < 0) {
            series->SetDataSource(nullptr);
            series->MandatoryList()->SetValueSource("");
        } else {
            series->SetDataSource(static_cast<TChartSeries*>(CBSingle->Items()->Objects(row)));
            const int valueRow = CBValues->ItemIndex();
            series->MandatoryList()->SetValueSource(valueRow < 0 ? "" : CBValues->Items()->Strings(valueRow));
        }
    } else {
        TStrings* chosen = FSelectList->ToList->Items();
        if (chosen->Count() > 0) {
            // Every source is checked before the old ones are dropped, so a refused one changes nothing.
            for (int i = 0; i < chosen->Count(); ++i)
                series->CheckSourceNotCircular(static_cast<TComponent*>(chosen->Objects(i)));
            series->DataSources().Clear();
            for (int i = 0; i < chosen->Count(); ++i)
                series->DataSources().AddDataSource(static_cast<TComponent*>(chosen->Objects(i)));
        } else {
            // An empty list means no source at all.
            series->SetDataSource(nullptr);
        }
    }
    ApplyFunctionClass();
}

// A function of the chosen kind is kept along with its settings. Otherwise the old one is dropped
// first, and for "Copy" no new one follows.
void TPlotFuncEditor::ApplyFunctionClass() {
    TChartSeries* series = EditedSeries();
    const TClassInfo* functionClass = SelectedFunctionClass();
    TPlotFunction* function = series->FunctionType();
    if (function && &function->ClassType() == functionClass)
        return;
    series->SetFunction(nullptr);
    if (functionClass)
        CreateSeriesFunction(series, *functionClass);
}

void TPlotFuncEditor::HandleChartEvent(TPlotEvent& Event) {
    if (ComponentState() & csDestroying)
        return;
    auto* seriesEvent = dynamic_cast<TPlotSeriesEvent*>(&Event);
    if (!seriesEvent)
        return;
    // Adding, removing and swapping series change what the lists should show; other series events
    // are ignored.
    if (seriesEvent->Event != seAdd && seriesEvent->Event != seRemove && seriesEvent->Event != seSwap)
        return;
    // An event about the edited series itself disables "Apply" and leaves the lists alone; one
    // about another series, or about none in particular, refills them.
    if (seriesEvent->Series && seriesEvent->Series == EditedSeries())
        BApply->SetEnabled(false);
    else
        FillSourceLists();
}

void TPlotFuncEditor::Notification(TComponent* AComponent, TOperation Operation) {
    TBaseSourceEditor::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Both forms can be freed from outside this editor, so the fields must not keep pointing to
    // them.
    if (AComponent == FOptionsEditor)
        FOptionsEditor = nullptr;
    else if (AComponent == FSelectList)
        FSelectList = nullptr;
    if (!dynamic_cast<TChartSeries*>(AComponent) || !CBSingle || (ComponentState() & csDestroying))
        return;
    const int single = CBSingle->ItemIndex();
    // Read before the rows go, since afterwards the index no longer tells which series was
    // selected.
    const bool wasSingle = single >= 0 && CBSingle->Items()->Objects(single) == AComponent;
    RemoveObjectRows(CBSingle->Items(), AComponent);
    if (FSelectList) {
        RemoveObjectRows(FSelectList->FromList->Items(), AComponent);
        RemoveObjectRows(FSelectList->ToList->Items(), AComponent);
        FSelectList->EnableButtons();
    }
    // The value lists shown belonged to the freed series, so they go with it.
    if (wasSingle) {
        CBSingle->SetItemIndex(-1);
        CBSingleChange(this);
    }
}

} // namespace chart
