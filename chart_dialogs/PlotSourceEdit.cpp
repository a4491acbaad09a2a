/*
 * Runs the apply-or-discard cycle of a source page, with the enabled state of BApply as its record
 * of pending changes. FormShow takes the series and disables the button, CBSourcesChange enables
 * it, and FormCloseQuery asks only while it is enabled. Answering Yes clicks the button, so the
 * click handler has to disable it before the page can close.
 */
#include "chart_dialogs/PlotSourceEdit.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngine.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TBaseSourceEditor, TForm)

PLAT_PROPERTIES(TBaseSourceEditor) {
    using F = TBaseSourceEditor;
    props.Field("Pan", &F::Pan);
    props.Field("LLabel", &F::LLabel);
    props.Field("CBSources", &F::CBSources);
    props.Field("BApply", &F::BApply);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormCloseQuery", &F::FormCloseQuery);
    props.Method("CBSourcesChange", &F::CBSourcesChange);
}

TBaseSourceEditor::TBaseSourceEditor(TComponent* AOwner) : TTagSubjectForm(AOwner) {}

void TBaseSourceEditor::FormCreate(TObject*) {
    SetAlign(alClient);
}

void TBaseSourceEditor::FormShow(TObject*) {
    FEditedSeries = TagSubject<TChartSeries>();
    BApply->SetEnabled(false);
}

void TBaseSourceEditor::CBSourcesChange(TObject*) {
    BApply->SetEnabled(true);
}

void TBaseSourceEditor::FormCloseQuery(TObject*, bool& CanClose) {
    if (!BApply->Enabled())
        return;
    // The page may go with the series page while the question shows; then there is nothing to apply.
    TPersistentRef<TBaseSourceEditor> self(this);
    switch (
        ModalRun([] { return MessageDlg(ChartTextApplyChanges, mtConfirmation, mbYesNoCancel, 0); }, self)) {
    case mrYes:
        // A failed apply keeps the page, and the user hears why from the application's handler.
        try {
            self->BApply->Click();
        } catch (...) {
            Application->HandleException(self);
        }
        // The button tells whether the apply went through: if it is still enabled, the changes are
        // still pending and the page stays.
        CanClose = !self->BApply->Enabled();
        break;
    case mrNo:
        // Discarding clears the pending state as well, so a second close query does not ask again.
        self->BApply->SetEnabled(false);
        CanClose = true;
        break;
    // Cancel, or any result other than Yes and No, keeps the page open with its changes pending.
    default:
        CanClose = false;
        break;
    }
}

} // namespace chart
