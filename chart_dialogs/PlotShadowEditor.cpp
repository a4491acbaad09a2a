/*
 * Edits a chart shadow in place: SetShadow loads its values into the controls, and the change
 * handlers write them back one by one. FLoading and a null FShadow both block those writes.
 * Numbers stepped by an up-down are applied at once through Takes, while typed ones wait for
 * CommitTypedNumber, run when an edit is left or for all edits together by CommitTypedNumbers. The
 * form runs either as a modal dialog with an OK button or embedded in a tab sheet without it.
 */
#include "chart_dialogs/PlotShadowEditor.h"

#include <vector>

#include "chart/PlotCanvas.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotShadowEditor, TForm)

PLAT_PROPERTIES(TPlotShadowEditor) {
    props.Field("BShadowColor", &TPlotShadowEditor::BShadowColor);
    props.Field("Label1", &TPlotShadowEditor::Label1);
    props.Field("Edit1", &TPlotShadowEditor::Edit1);
    props.Field("UDShadowSize", &TPlotShadowEditor::UDShadowSize);
    props.Field("Label5", &TPlotShadowEditor::Label5);
    props.Field("EVertSize", &TPlotShadowEditor::EVertSize);
    props.Field("UDShaVert", &TPlotShadowEditor::UDShaVert);
    props.Field("LTransp", &TPlotShadowEditor::LTransp);
    props.Field("EShadowTransp", &TPlotShadowEditor::EShadowTransp);
    props.Field("UDShadowTransp", &TPlotShadowEditor::UDShadowTransp);
    props.Field("CBSmooth", &TPlotShadowEditor::CBSmooth);
    props.Field("BOK", &TPlotShadowEditor::BOK);
    props.Method("FormCreate", &TPlotShadowEditor::FormCreate);
    props.Method("FormShow", &TPlotShadowEditor::FormShow);
    props.Method("Edit1Change", &TPlotShadowEditor::Edit1Change);
    props.Method("EVertSizeChange", &TPlotShadowEditor::EVertSizeChange);
    props.Method("EShadowTranspChange", &TPlotShadowEditor::EShadowTranspChange);
    props.Method("CBSmoothClick", &TPlotShadowEditor::CBSmoothClick);
    props.Method("BOKClick", &TPlotShadowEditor::BOKClick);
    props.Method("TypedNumberExit", &TPlotShadowEditor::TypedNumberExit);
}

namespace {

// The editor's number fields: each edit and the up-down that steps it.
struct TShadowNumberField {
    // Pointers to members, not to controls: one constant table serves every instance of the form,
    // and the controls are looked up through this only when a field is needed.
    TEdit* TPlotShadowEditor::*Edit;
    TUpDown* TPlotShadowEditor::*UpDown;
};
// A number edit missing from this table would never have its typed text taken, because
// CommitTypedNumber reports success for an edit it does not find.
const TShadowNumberField kShadowNumberFields[] = {
    {&TPlotShadowEditor::Edit1, &TPlotShadowEditor::UDShadowSize},
    {&TPlotShadowEditor::EVertSize, &TPlotShadowEditor::UDShaVert},
    {&TPlotShadowEditor::EShadowTransp, &TPlotShadowEditor::UDShadowTransp},
};

} // namespace

TPlotShadowEditor::TPlotShadowEditor(TComponent* AOwner) : TForm(AOwner) {
    // OK is its only button: without a Cancel for Escape to click, Escape closes the dialog itself, however
    // it was made and shown.
    SetEscapeCloses(true);
}

void TPlotShadowEditor::FormCreate(TObject*) {
    // Writes stay blocked from creation until the end of FormShow, so change events raised while
    // the form is being set up do not reach a shadow.
    FLoading = true;
}

void TPlotShadowEditor::FormShow(TObject*) {
    // A shadow given before the form was shown is loaded again here, so the controls start from
    // its present values.
    if (FShadow)
        SetShadow(FShadow);
    CallControlHook(this);
    // Cleared last, so that changes made to the controls by the hook above are not written to the
    // shadow either.
    FLoading = false;
}

void TPlotShadowEditor::SetShadow(TPlotShadow* Shadow) {
    // The up-downs clamp to their ranges: filling them must not write a clamped value back.
    TemporaryChange loading(FLoading, true);
    // The guard above restores the previous FLoading and does not simply clear it: called before
    // the form is shown, this leaves FLoading true for FormShow to clear. A null shadow is
    // accepted; the number edits and the check box then keep what they show, and their handlers
    // write nothing.
    FShadow = Shadow;
    if (!FShadow)
        return;
    UDShadowSize->SetPosition(FShadow->HorizSize());
    UDShaVert->SetPosition(FShadow->VertSize());
    UDShadowTransp->SetPosition(FShadow->Transparency());
    CBSmooth->SetChecked(FShadow->Smooth());
    BShadowColor->AttachTo(FShadow, "Color");
}

void TPlotShadowEditor::Edit1Change(TObject*) {
    if (Takes(Edit1))
        FShadow->SetHorizSize(UDShadowSize->Position());
}

void TPlotShadowEditor::EVertSizeChange(TObject*) {
    if (Takes(EVertSize))
        FShadow->SetVertSize(UDShaVert->Position());
}

void TPlotShadowEditor::EShadowTranspChange(TObject*) {
    if (Takes(EShadowTransp))
        FShadow->SetTransparency(static_cast<TPlotTransparency>(UDShadowTransp->Position()));
}

void TPlotShadowEditor::CBSmoothClick(TObject*) {
    if (!FLoading && FShadow)
        FShadow->SetSmooth(CBSmooth->Checked());
}

void TPlotShadowEditor::BOKClick(TObject*) {
    SetModalResult(mrOk);
}

// Modified tells typed text from a value put there by the up-down. Typing 25 passes through 2, and
// without this test the shadow would briefly take the 2.
bool TPlotShadowEditor::Takes(TEdit* Edit) const {
    return !FLoading && FShadow && !Edit->Modified();
}

// False means only that TakeTypedPosition refused the text. While loading, without a shadow, or
// for an edit outside the table, there is nothing to take and the result is true.
bool TPlotShadowEditor::CommitTypedNumber(TEdit* Edit) {
    if (FLoading || !FShadow)
        return true;
    for (const TShadowNumberField& f : kShadowNumberFields)
        if (this->*f.Edit == Edit)
            return TakeTypedPosition(Edit, this->*f.UpDown);
    return true;
}

// One exit handler serves the number edits and finds the field by its sender; a sender that is not
// an edit is ignored. The result is dropped, so a refusal is reported upwards only through
// CommitTypedNumbers.
void TPlotShadowEditor::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        CommitTypedNumber(edit);
}

bool TPlotShadowEditor::CommitTypedNumbers() {
    std::vector<TEdit*> edits;
    for (const auto& f : kShadowNumberFields)
        edits.push_back(this->*f.Edit);
    // Going through CommitTypedNumber keeps its loading and null-shadow checks in force here too:
    // without a shadow every edit counts as committed.
    return CommitEachEdit(edits, [this](TEdit* Edit) { return CommitTypedNumber(Edit); });
}

bool TPlotShadowEditor::CloseQuery() {
    return LiveEditorMayClose(this) && TForm::CloseQuery();
}

void ShowShadowEditor(TComponent* Owner, TPlotShadow* Shadow) {
    // The editor belongs to the owner's form, which may be freed while it shows.
    TPersistentRef<TPlotShadowEditor> editor(CreateEditorDialog<TPlotShadowEditor>(Owner));
    // Set up before anything else touches the editor, so the form is freed however the function is
    // left, by an exception as well.
    const auto freeEditor = FreeOnExit(editor);
    // The shadow must be in place before the modal run, because showing the form loads the
    // controls from it.
    editor->SetShadow(Shadow);
    editor->BOK->SetVisible(true);
    ModalRun(editor);
}

// Creates the editor with the sheet's owner as its owner and hides OK, as there is no modal run
// for it to end. No shadow is set here: until the caller passes one to SetShadow on the returned
// editor, its handlers change nothing.
TPlotShadowEditor* EmbedShadowEditor(TTabSheet* Sheet) {
    auto* editor = NewForm<TPlotShadowEditor>(Sheet->Owner());
    editor->BOK->SetVisible(false);
    EmbedFormInSheet(editor, Sheet);
    return editor;
}

} // namespace chart
