/*
 * Edits the start, step and point count of a TCustomPlotFunction in three text fields.
 * ShowFunction writes the function's values as text, ReadableFields parses the texts into FStartX,
 * FStep and FNumPoints, and ApplyFunction copies those members to the function. ApplyFunction
 * never looks at the texts, so it depends on ReadableFields having succeeded first.
 */
#include "chart_dialogs/PlotCustomFuncEditor.h"

#include "chart/PlotFunctions.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TCustomFunctionEditor, TBaseFunctionEditor)

PLAT_PROPERTIES(TCustomFunctionEditor) {
    using F = TCustomFunctionEditor;
    props.Field("LStart", &F::LStart);
    props.Field("EStart", &F::EStart);
    props.Field("LStep", &F::LStep);
    props.Field("EStep", &F::EStep);
    props.Field("LNum", &F::LNum);
    props.Field("ENum", &F::ENum);
    props.Method("EStartChange", &F::EStartChange);
}

TCustomFunctionEditor::TCustomFunctionEditor(TComponent* AOwner) : TBaseFunctionEditor(AOwner) {}

void TCustomFunctionEditor::ShowFunction() {
    // A function of another kind, or none, fails the cast and leaves the texts as they are.
    if (auto* function = dynamic_cast<TCustomPlotFunction*>(TheFunction())) {
        EStart->SetTextProp(FloatToStr(function->StartX()));
        EStep->SetTextProp(FloatToStr(function->Period()));
        ENum->SetTextProp(IntToStr(function->NumPoints()));
    }
}

// Typing changes no value of the function; it just marks the editor as changed.
void TCustomFunctionEditor::EStartChange(TObject*) {
    MarkChanged();
}

bool TCustomFunctionEditor::ReadableFields() {
    // Every field is read before anything is written: the first refused keeps the series and its function
    // as they are.
    return CommitEachEdit({EStart, EStep, ENum}, [this](TEdit* Edit) {
        if (Edit == EStart)
            return ReadTypedFloat(EStart, FStartX);
        if (Edit == EStep)
            return ReadTypedFloat(EStep, FStep);
        // The two branches above leave ENum as the last possibility. Zero is accepted as a count;
        // a negative one is refused.
        return ReadTypedInteger(ENum, 0, kMostTypedPoints, FNumPoints);
    });
}

void TCustomFunctionEditor::ApplyFunction() {
    if (auto* function = dynamic_cast<TCustomPlotFunction*>(TheFunction())) {
        function->SetStartX(FStartX);
        function->SetPeriod(FStep);
        function->SetNumPoints(FNumPoints);
    }
}

} // namespace chart
