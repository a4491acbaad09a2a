/*
 * Adds the null-point option to the function editor it derives from: ShowFunction fills the check
 * box, a click just marks the editor as changed, and the function itself is written when
 * ApplyFunction runs.
 */
#include "chart_dialogs/PlotAvgFuncEditor.h"

#include "chart/PlotFunctions.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Button.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TAverageFuncEditor, TPlotFunctionEditor)

PLAT_PROPERTIES(TAverageFuncEditor) {
    using F = TAverageFuncEditor;
    props.Field("CBNulls", &F::CBNulls);
    props.Method("CBNullsClick", &F::CBNullsClick);
}

TAverageFuncEditor::TAverageFuncEditor(TComponent* AOwner) : TPlotFunctionEditor(AOwner) {}

void TAverageFuncEditor::ShowFunction() {
    TPlotFunctionEditor::ShowFunction();
    // For a function of another type the cast gives null and the check box stays as it was.
    if (auto* average = dynamic_cast<TAveragePlotFunction*>(TheFunction()))
        CBNulls->SetChecked(average->IncludeNulls());
}

void TAverageFuncEditor::ApplyFunction() {
    TPlotFunctionEditor::ApplyFunction();
    if (auto* average = dynamic_cast<TAveragePlotFunction*>(TheFunction()))
        average->SetIncludeNulls(CBNulls->Checked());
}

void TAverageFuncEditor::CBNullsClick(TObject*) {
    MarkChanged();
}

} // namespace chart
