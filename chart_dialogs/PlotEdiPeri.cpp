/*
 * Edits a chart function's period: its style, its number and its alignment. ShowFunction turns the
 * function's state into a style row and lets CBStyleChange fill the number; ApplyFunction does the
 * reverse. Edits in between stay in the controls and are reported through MarkChanged. There are
 * three rows but two stored styles: "all points" is kept as psNumPoints with a period of 0.
 */
#include "chart_dialogs/PlotEdiPeri.h"

#include <algorithm>
#include <cmath>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngine.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotFuncEdit.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotFunctionEditor, TBaseFunctionEditor)

PLAT_PROPERTIES(TPlotFunctionEditor) {
    using F = TPlotFunctionEditor;
    props.Field("LAlign", &F::LAlign);
    props.Field("CBAlign", &F::CBAlign);
    props.Field("LStyle", &F::LStyle);
    props.Field("CBStyle", &F::CBStyle);
    props.Field("LNum", &F::LNum);
    props.Field("ENum", &F::ENum);
    props.Field("BChange", &F::BChange);
    props.Method("CBAlignChange", &F::CBAlignChange);
    props.Method("CBStyleChange", &F::CBStyleChange);
    props.Method("ENumChange", &F::ENumChange);
    props.Method("BChangeClick", &F::BChangeClick);
}

namespace {

// A period as a number of points: halves go to the even neighbour.
double RoundedPoints(double Period) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. A period of 0.5 gives 0, which
    // ShowFunction shows as all points.
    return std::nearbyint(Period);
}

} // namespace

TPlotFunctionEditor::TPlotFunctionEditor(TComponent* AOwner) : TBaseFunctionEditor(AOwner) {}

// Needs a function, as it is used without a null test. A moving function is never shown as a
// range, even if its style is psRange; its rounded period picks one of the other two rows.
void TPlotFunctionEditor::ShowFunction() {
    TPlotFunction* function = TheFunction();
    if (function->PeriodStyle() == psRange && !function->InheritsFrom(TPlotMovingFunction::StaticClass()))
        CBStyle->SetItemIndex(prRange);
    else
        CBStyle->SetItemIndex(RoundedPoints(function->Period()) != 0 ? prNumPoints : prAllPoints);
    CBAlign->SetItemIndex(function->PeriodAlign());
    EnableControls();
    // Called directly so that the number is filled even if setting the row fires no event.
    CBStyleChange(this);
}

void TPlotFunctionEditor::EnableControls() {
    const int row = CBStyle->ItemIndex();
    ENum->SetEnabled(row != prAllPoints);
    BChange->SetEnabled(row == prRange);
}

// Refills the number from the function's stored period, so text typed but not applied is replaced.
// A period of 2.5 reads 2 as a number of points and 2.5 as a range; a negative one reads 0 as a
// number of points.
void TPlotFunctionEditor::CBStyleChange(TObject*) {
    EnableControls();
    const double period = TheFunction() ? TheFunction()->Period() : 0;
    switch (CBStyle->ItemIndex()) {
    case prNumPoints:
        ENum->SetTextProp(FloatToStr(RoundedPoints(std::max(period, 0.0))));
        break;
    case prRange:
        ENum->SetTextProp(FloatToStr(period));
        break;
    default:
        ENum->SetTextProp("");
        break;
    }
    if (ENum->Enabled() && ENum->CanFocus())
        ENum->SetFocus();
    MarkChanged();
}

void TPlotFunctionEditor::CBAlignChange(TObject*) {
    MarkChanged();
}

void TPlotFunctionEditor::ENumChange(TObject*) {
    MarkChanged();
}

void TPlotFunctionEditor::BChangeClick(TObject*) {
    TPlotFunction* function = TheFunction();
    TChartSeries* series = function ? function->ParentSeries() : nullptr;
    // A function without a parent series falls back on the series being edited in the surrounding
    // page.
    if (!series)
        if (TPlotFuncEditor* page = FunctionPage())
            series = page->EditedSeries();
    auto* source = series ? dynamic_cast<TChartSeries*>(series->DataSource()) : nullptr;
    // The stored period goes first; the typed text counts when there is no function yet, and
    // unreadable text then gives 0.
    const double period = function ? function->Period() : TextToFloatOrDefault(ENum->Text(), 0);
    // The editor, and the dialog it owns, may go while the dialog shows.
    const TPersistentRef<TPlotFunctionEditor> self(this);
    TPersistentRef<TAxisIncrement> dialog(NewForm<TAxisIncrement>(this));
    const auto freeDialog = FreeOnExit(dialog);
    // The source series decides whether the step is a date-time one. If the data source is not a
    // series, it is a plain number.
    dialog->IsDateTime = source && source->XValues()->DateTime();
    dialog->ExactDateTime = true;
    dialog->Increment = period;
    dialog->StepIndex = DateTimeStepIndex(period);
    dialog->SetCaption(ChartTextPeriodRange);
    CallControlHook(dialog);
    // The result goes into the field and not into the function, which gets it in ApplyFunction.
    if (ModalRun(dialog, self) == mrOk)
        ENum->SetTextProp(FloatToStr(dialog->Increment));
}

bool TPlotFunctionEditor::ReadableFields() {
    // With all points the field is off and empty: the period is 0.
    if (!ENum->Enabled())
        return true;
    double period = 0;
    if (ReadTypedFloat(ENum, period))
        return true;
    ReturnToField(ENum);
    return false;
}

void TPlotFunctionEditor::ApplyFunction() {
    TPlotFunction* function = TheFunction();
    // With no row chosen the index is -1, which max turns into 0, the first alignment.
    function->SetPeriodAlign(static_cast<TFunctionPeriodAlign>(std::max(CBAlign->ItemIndex(), 0)));
    // "All points" is saved as psNumPoints, and the disabled field makes the period 0.
    // ShowFunction reads that pair back as "all points".
    function->SetPeriodStyle(CBStyle->ItemIndex() == prRange ? psRange : psNumPoints);
    function->SetPeriod(ENum->Enabled() ? TypedStrToFloat(ENum->Text()) : 0);
}

} // namespace chart
