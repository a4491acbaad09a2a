/*
 * Fills an editing form from a Gantt series and writes the user's changes back to that series.
 * FormShow picks up the series, copies its values into the controls under FLoading and adds the
 * tab for the pointer settings. After that the handlers write straight to the series, so there is
 * no apply step. Numbers typed into an edit wait until TypedNumberExit or CommitTypedNumbers takes
 * them.
 */
#include "chart_dialogs/PlotGanttEdi.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineMarks.h"
#include "chart/SeriesGantt.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TGanttSeriesEditor, TForm)

PLAT_PROPERTIES(TGanttSeriesEditor) {
    using F = TGanttSeriesEditor;
    props.Field("Label1", &F::Label1);
    props.Field("SEPointVertSize", &F::SEPointVertSize);
    props.Field("UDPointVertSize", &F::UDPointVertSize);
    props.Field("BConnLines", &F::BConnLines);
    props.Field("GPLine", &F::GPLine);
    props.Field("BColor", &F::BColor);
    props.Field("CBColorEach", &F::CBColorEach);
    props.Field("Label2", &F::Label2);
    props.Field("Edit1", &F::Edit1);
    props.Field("UpDown1", &F::UpDown1);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("SEPointVertSizeChange", &F::SEPointVertSizeChange);
    props.Method("CBColorEachClick", &F::CBColorEachClick);
    props.Method("Edit1Change", &F::Edit1Change);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

void TGanttSeriesEditor::FormCreate(TObject*) {
    SetBorderStyle(bsDialog);
}

void TGanttSeriesEditor::FormShow(TObject*) {
    // The subject is looked up again at each show. Without a series the controls stay unfilled and
    // the writing handlers do nothing.
    FSeries = TagSubject<TGanttSeries>();
    if (!FSeries)
        return;
    {
        // Filling the controls can raise their change handlers; the flag keeps them from writing
        // half-loaded values back.
        TemporaryChange loading(FLoading, true);
        UDPointVertSize->SetPosition(FSeries->Pointer()->VertSize());
        CBColorEach->SetChecked(FSeries->ColorEachPoint());
        UpDown1->SetPosition(FSeries->Transparency());
        BConnLines->AttachPen(FSeries->ConnectingPen());
        BColor->AttachTo(FSeries, "SeriesColor");
        BColor->SetEnabled(!FSeries->ColorEachPoint());
    }
    // A second show keeps the tab already made, while a reference emptied by the tab's destruction
    // lets a new one be built.
    if (!FPointerForm) {
        FPointerForm = AddPointerEditorPage(Parent(), FSeries->Pointer(), ChartTextGantt);
        // The bar height is this form's; the bars' length comes from the dates.
        FPointerForm->HideSizeControls();
    }
}

void TGanttSeriesEditor::FormDestroy(TObject*) {
    if (FPointerForm)
        FPointerForm->Free();
}

bool TGanttSeriesEditor::Writing() const {
    return !FLoading && FSeries;
}

void TGanttSeriesEditor::SEPointVertSizeChange(TObject*) {
    // Modified marks text still being typed, so steps of the up-down pass here and typed text
    // waits for the exit.
    if (Writing() && !SEPointVertSize->Modified())
        FSeries->Pointer()->SetVertSize(UDPointVertSize->Position());
}

void TGanttSeriesEditor::CBColorEachClick(TObject*) {
    if (FLoading || !FSeries)
        return;
    FSeries->SetColorEachPoint(CBColorEach->Checked());
    BColor->SetEnabled(!FSeries->ColorEachPoint());
}

void TGanttSeriesEditor::Edit1Change(TObject*) {
    if (Writing() && !Edit1->Modified())
        FSeries->SetTransparency(UpDown1->Position());
}

void TGanttSeriesEditor::TypedNumberExit(TObject* Sender) {
    // Both number edits can share this handler, since Sender tells which one was left.
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && !FLoading && FSeries)
        TakeTypedPosition(edit);
}

bool TGanttSeriesEditor::CommitTypedNumbers() {
    // With nothing to write to, the answer is true, so the caller is not held back.
    return FLoading || !FSeries || CommitTypedPositions({SEPointVertSize, Edit1});
}

TGanttSeries* TGanttSeriesEditor::Gantt() const {
    return FSeries.Get();
}

} // namespace chart
