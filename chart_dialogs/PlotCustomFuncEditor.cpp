#include "chart_dialogs/PlotCustomFuncEditor.h"

#include "chart/PlotFunctions.h"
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
    props.Method("FormCloseQuery", &F::FormCloseQuery);
}

TCustomFunctionEditor::TCustomFunctionEditor(TComponent* AOwner) : TBaseFunctionEditor(AOwner) {}

void TCustomFunctionEditor::ShowFunction() {
    if (auto* function = dynamic_cast<TCustomPlotFunction*>(TheFunction())) {
        EStart->SetTextProp(FloatToStr(function->StartX()));
        EStep->SetTextProp(FloatToStr(function->Period()));
        ENum->SetTextProp(IntToStr(function->NumPoints()));
    }
}

void TCustomFunctionEditor::EStartChange(TObject*) {
    MarkChanged();
}

void TCustomFunctionEditor::FormCloseQuery(TObject* Sender, bool& CanClose) {
    // Strict conversions: a text that is no number raises here, and neither the series nor its function
    // changes.
    FStartX = TypedStrToFloat(EStart->Text());
    FStep = TypedStrToFloat(EStep->Text());
    FNumPoints = StrToInt(ENum->Text());
    TBaseFunctionEditor::FormCloseQuery(Sender, CanClose);
}

void TCustomFunctionEditor::ApplyFunction() {
    if (auto* function = dynamic_cast<TCustomPlotFunction*>(TheFunction())) {
        function->SetStartX(FStartX);
        function->SetPeriod(FStep);
        function->SetNumPoints(FNumPoints);
    }
}

} // namespace chart
