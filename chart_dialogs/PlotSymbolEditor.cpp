/*
 * Copies a legend symbol's settings into the controls and sends later changes back to the symbol.
 * FormShow passes the Tag's symbol to SetSymbol, and FLoading keeps the change handlers quiet
 * while the controls are filled. The width has two routes: steps of the up-down go through
 * SEColWiChange, typed text through SEColWiExit or CommitTypedNumbers. The shadow is left to an
 * editor of its own, opened by Button1Click.
 */
#include "chart_dialogs/PlotSymbolEditor.h"

#include "chart/ChartLegend.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TSymbolEditor, TForm)

PLAT_PROPERTIES(TSymbolEditor) {
    using F = TSymbolEditor;
    props.Field("L11", &F::L11);
    props.Field("SEColWi", &F::SEColWi);
    props.Field("UDColWi", &F::UDColWi);
    props.Field("Label2", &F::Label2);
    props.Field("CBColWUnits", &F::CBColWUnits);
    props.Field("Label3", &F::Label3);
    props.Field("CBSymbolPos", &F::CBSymbolPos);
    props.Field("CBContinuous", &F::CBContinuous);
    props.Field("CBVisible", &F::CBVisible);
    props.Field("CBSymPen", &F::CBSymPen);
    props.Field("BSymPen", &F::BSymPen);
    props.Field("CBSquared", &F::CBSquared);
    props.Field("BSymGradient", &F::BSymGradient);
    props.Field("Button1", &F::Button1);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("SEColWiChange", &F::SEColWiChange);
    props.Method("SEColWiExit", &F::SEColWiExit);
    props.Method("CBColWUnitsChange", &F::CBColWUnitsChange);
    props.Method("CBSymbolPosChange", &F::CBSymbolPosChange);
    props.Method("CBContinuousClick", &F::CBContinuousClick);
    props.Method("CBSymPenClick", &F::CBSymPenClick);
    props.Method("CBSquaredClick", &F::CBSquaredClick);
    props.Method("CBVisibleClick", &F::CBVisibleClick);
    props.Method("Button1Click", &F::Button1Click);
}

void TSymbolEditor::FormCreate(TObject*) {
    FLoading = true;
}

void TSymbolEditor::FormShow(TObject*) {
    SetSymbol(TagSubject<TLegendSymbol>());
    // Has to follow SetSymbol, whose TemporaryChange restores the true left by FormCreate. A
    // symbol set before the first show is therefore displayed but not editable until this line
    // runs.
    FLoading = false;
    CallControlHook(this);
}

void TSymbolEditor::SetSymbol(TLegendSymbol* Symbol) {
    // The reference is replaced before the null test, so passing null lets go of the previous
    // symbol: the controls keep their contents but no longer write anywhere.
    FSymbol = Symbol;
    if (!FSymbol)
        return;
    TemporaryChange<bool> loading(FLoading, true);
    UDColWi->SetPosition(FSymbol->Width());
    // Row 0 is percent and row 1 pixels; CBColWUnitsChange maps the rows back the same way, so the
    // two must change together.
    CBColWUnits->SetItemIndex(FSymbol->WidthUnits() == lcsPercent ? 0 : 1);
    CBSymbolPos->SetItemIndex(FSymbol->Position() == spLeft ? 0 : 1);
    CBContinuous->SetChecked(FSymbol->Continuous());
    CBSquared->SetChecked(FSymbol->Squared());
    CBVisible->SetChecked(FSymbol->Visible());
    CBSymPen->SetChecked(FSymbol->DefaultPen());
    BSymPen->AttachPen(FSymbol->Pen());
    // The pen can be edited only while the symbol does not use its default pen; CBSymPenClick
    // keeps the same rule after a click.
    BSymPen->SetEnabled(!FSymbol->DefaultPen());
    // The symbol's gradient ends in the colour of each row's series.
    BSymGradient->SetNoEndColor(true);
    BSymGradient->AttachGradient(FSymbol->Gradient());
    EnableWidth();
}

void TSymbolEditor::EnableWidth() {
    // The width is open to editing only while the symbol is not squared. FSymbol is used without a
    // test, so callers check it first.
    const bool free = !FSymbol->Squared();
    SEColWi->SetEnabled(free);
    UDColWi->SetEnabled(free);
}

void TSymbolEditor::SEColWiChange(TObject*) {
    // A width being typed counts once its edit is left.
    if (!FLoading && FSymbol && !SEColWi->Modified())
        FSymbol->SetWidth(UDColWi->Position());
}

void TSymbolEditor::SEColWiExit(TObject*) {
    if (!FLoading && FSymbol)
        TakeTypedPosition(SEColWi, UDColWi);
}

bool TSymbolEditor::CommitTypedNumbers() {
    // While loading or without a symbol there is nothing to commit, and the answer is true so that
    // the caller is not held up. Otherwise the result is that of the width edit.
    return FLoading || !FSymbol || CommitTypedPositions({SEColWi});
}

void TSymbolEditor::CBColWUnitsChange(TObject*) {
    // Only row 1 gives pixels; any other index, including -1 for no selection, gives percent.
    if (!FLoading && FSymbol)
        FSymbol->SetWidthUnits(CBColWUnits->ItemIndex() == 1 ? lcsPixels : lcsPercent);
}

void TSymbolEditor::CBSymbolPosChange(TObject*) {
    // As with the units, only row 1 is tested: it gives the right side, and everything else the
    // left.
    if (!FLoading && FSymbol)
        FSymbol->SetPosition(CBSymbolPos->ItemIndex() == 1 ? spRight : spLeft);
}

void TSymbolEditor::CBContinuousClick(TObject*) {
    if (!FLoading && FSymbol)
        FSymbol->SetContinuous(CBContinuous->Checked());
}

void TSymbolEditor::CBSymPenClick(TObject*) {
    if (FLoading || !FSymbol)
        return;
    FSymbol->SetDefaultPen(CBSymPen->Checked());
    BSymPen->SetEnabled(!CBSymPen->Checked());
}

void TSymbolEditor::CBSquaredClick(TObject*) {
    if (FLoading || !FSymbol)
        return;
    FSymbol->SetSquared(CBSquared->Checked());
    // Squaring locks or frees the width controls, so they are brought in line as soon as the
    // symbol has changed.
    EnableWidth();
}

void TSymbolEditor::CBVisibleClick(TObject*) {
    if (!FLoading && FSymbol)
        FSymbol->SetVisible(CBVisible->Checked());
}

void TSymbolEditor::Button1Click(TObject*) {
    // FLoading is not tested because no control value is copied here; the shadow editor works on
    // the symbol's shadow directly.
    if (FSymbol)
        ShowShadowEditor(this, FSymbol->Shadow());
}

} // namespace chart
