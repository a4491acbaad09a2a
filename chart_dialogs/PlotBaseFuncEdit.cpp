/*
 * Loads a calculation function's settings into an option editor's controls and writes them back
 * when the form is asked to close. FormShow takes the function from the Tag, or fills the controls
 * from a throwaway one of the class chosen on the owning page. FormCloseQuery then creates the
 * real one if needed, with derived editors supplying the reading and writing through virtual
 * methods.
 */
#include "chart_dialogs/PlotBaseFuncEdit.h"

#include <memory>

#include "chart/PlotEngine.h"
#include "chart/SeriesUtils.h"
#include "chart_dialogs/PlotFuncEdit.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TBaseFunctionEditor, TForm)

PLAT_PROPERTIES(TBaseFunctionEditor) {
    using F = TBaseFunctionEditor;
    props.Method("FormShow", &F::FormShow);
    props.Method("FormCloseQuery", &F::FormCloseQuery);
}

TBaseFunctionEditor::TBaseFunctionEditor(TComponent* AOwner) : TTagSubjectForm(AOwner) {
    // Filling the function page's "Options" tab.
    SetAlign(alClient);
}

TPlotFuncEditor* TBaseFunctionEditor::FunctionPage() const {
    return dynamic_cast<TPlotFuncEditor*>(Owner());
}

void TBaseFunctionEditor::FormShow(TObject*) {
    // Stays set through both ShowFunction calls and the early returns, so MarkChanged ignores the
    // change events that loading sets off.
    TemporaryChange showing(FShowingFunction, true);
    FFunction = TagSubject<TPlotFunction>();
    if (FFunction) {
        ShowFunction();
        return;
    }
    // Until "&Apply" makes the function, the controls show what a new one of the chosen kind starts with.
    TPlotFuncEditor* page = FunctionPage();
    const TClassInfo* functionClass = page ? page->SelectedFunctionClass() : nullptr;
    if (!functionClass)
        return;
    std::unique_ptr<TPlotFunction> fresh(static_cast<TPlotFunction*>(functionClass->Create(nullptr)));
    FFunction = fresh.get();
    // Declared after fresh, so it runs first on leaving: FFunction is null before the temporary is
    // deleted, and the close query sees that no function exists yet.
    ScopeGuard forget([this] { FFunction = nullptr; });
    ShowFunction();
}

void TBaseFunctionEditor::MarkChanged() {
    // Loading the controls is no change of the user's.
    if (FShowingFunction)
        return;
    if (TPlotFuncEditor* page = FunctionPage())
        page->BApply->SetEnabled(true);
}

void TBaseFunctionEditor::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = ReadableFields();
    if (!CanClose)
        return;
    TPlotFuncEditor* page = FunctionPage();
    TChartSeries* series = page ? page->EditedSeries() : nullptr;
    if (!FFunction && series)
        if (const TClassInfo* functionClass = page->SelectedFunctionClass())
            FFunction = CreateSeriesFunction(series, *functionClass);
    if (TPlotFunction* function = FFunction.Get()) {
        // Holds recalculation while the settings are written one by one; the guard resumes it even
        // if ApplyFunction throws, and before the function is given to the series.
        function->SuspendRecalc();
        {
            ScopeGuard resume([function] { function->ResumeRecalc(); });
            ApplyFunction();
        }
        if (series && !series->FunctionType())
            series->SetFunction(function);
    }
    CanClose = true;
}

} // namespace chart
