/*
 * Shows a selector tool's settings and writes each change straight back to it. FormShow takes the
 * tool from the Tag and fills the controls; the handlers then do nothing while that filling runs
 * or when there is no tool. The handle size has two ways in: ESizeChange applies steps of the
 * up-down, while typed text waits for ESizeExit or for CommitTypedNumbers.
 */
#include "chart_dialogs/PlotSelectorToolEditor.h"

#include "chart/PlotProcsServices.h"
#include "chart/PlotSelectorTool.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

PLAT_CLASS_INFO_CREATABLE(TSelectorToolEditor, TForm)

PLAT_PROPERTIES(TSelectorToolEditor) {
    using F = TSelectorToolEditor;
    props.Field("BPen", &F::BPen);
    props.Field("BColor", &F::BColor);
    props.Field("Label1", &F::Label1);
    props.Field("ESize", &F::ESize);
    props.Field("UDSize", &F::UDSize);
    props.Field("CBAllowDrag", &F::CBAllowDrag);
    props.Field("CBResizeChart", &F::CBResizeChart);
    props.Method("FormShow", &F::FormShow);
    props.Method("ESizeChange", &F::ESizeChange);
    props.Method("ESizeExit", &F::ESizeExit);
    props.Method("CBAllowDragClick", &F::CBAllowDragClick);
    props.Method("CBResizeChartClick", &F::CBResizeChartClick);
}

void TSelectorToolEditor::FormShow(TObject*) {
    FTool = TagSubject<TSelectorTool>();
    if (!FTool)
        return;
    {
        // The inner block ends this guard before CallControlHook runs, so a control changed from
        // there on does reach the tool.
        TemporaryChange loading(FLoading, true);
        BPen->AttachPen(FTool->Pen());
        BColor->AttachTo(FTool->Brush(), "Color");
        UDSize->SetPosition(FTool->HandleSize());
        CBAllowDrag->SetChecked(FTool->AllowDrag());
        CBResizeChart->SetChecked(FTool->AllowResizeChart());
    }
    CallControlHook(this);
}

void TSelectorToolEditor::ESizeChange(TObject*) {
    // A size being typed ("1000,5" passes through 10) counts once the edit is left.
    if (!FLoading && FTool && !ESize->Modified())
        FTool->SetHandleSize(UDSize->Position());
}

void TSelectorToolEditor::ESizeExit(TObject*) {
    // A refusal is not passed on from here; only CommitTypedNumbers reports it to its caller.
    if (!FLoading && FTool)
        TakeTypedPosition(ESize, UDSize);
}

bool TSelectorToolEditor::CommitTypedNumbers() {
    // While loading or without a tool there is nothing to take, and the answer is true so that
    // closing is not held up.
    return FLoading || !FTool || CommitTypedPositions({ESize});
}

bool TSelectorToolEditor::CloseQuery() {
    // The typed size is dealt with first; if that keeps the editor open, the form's own CloseQuery
    // is not asked.
    return LiveEditorMayClose(this) && TForm::CloseQuery();
}

void TSelectorToolEditor::CBAllowDragClick(TObject*) {
    if (!FLoading && FTool)
        FTool->SetAllowDrag(CBAllowDrag->Checked());
}

void TSelectorToolEditor::CBResizeChartClick(TObject*) {
    if (!FLoading && FTool)
        FTool->SetAllowResizeChart(CBResizeChart->Checked());
}

chart::TSelectorTool* TSelectorToolEditor::Tool() const {
    return FTool.Get();
}
