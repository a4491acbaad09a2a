#include "chart_dialogs/PlotShadowEditor.h"

#include "chart/PlotCanvas.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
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
}

TPlotShadowEditor::TPlotShadowEditor(TComponent* AOwner) : TForm(AOwner) {}

void TPlotShadowEditor::FormCreate(TObject*) {
    FLoading = true;
}

void TPlotShadowEditor::FormShow(TObject*) {
    if (FShadow)
        SetShadow(FShadow);
    CallControlHook(this);
    FLoading = false;
}

void TPlotShadowEditor::SetShadow(TPlotShadow* Shadow) {
    // The up-downs clamp to their ranges: filling them must not write a clamped value back.
    TemporaryChange loading(FLoading, true);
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
    if (!FLoading && FShadow)
        FShadow->SetHorizSize(UDShadowSize->Position());
}

void TPlotShadowEditor::EVertSizeChange(TObject*) {
    if (!FLoading && FShadow)
        FShadow->SetVertSize(UDShaVert->Position());
}

void TPlotShadowEditor::EShadowTranspChange(TObject*) {
    if (!FLoading && FShadow)
        FShadow->SetTransparency(static_cast<TPlotTransparency>(UDShadowTransp->Position()));
}

void TPlotShadowEditor::CBSmoothClick(TObject*) {
    if (!FLoading && FShadow)
        FShadow->SetSmooth(CBSmooth->Checked());
}

void TPlotShadowEditor::BOKClick(TObject*) {
    Close();
}

void ShowShadowEditor(TComponent* Owner, TPlotShadow* Shadow) {
    auto* editor = CreateEditorDialog<TPlotShadowEditor>(Owner);
    ScopeGuard freeEditor([editor] { editor->Free(); });
    editor->SetShadow(Shadow);
    editor->BOK->SetVisible(true);
    editor->ShowModal();
}

TPlotShadowEditor* EmbedShadowEditor(TTabSheet* Sheet) {
    auto* editor = NewForm<TPlotShadowEditor>(Sheet->Owner());
    editor->BOK->SetVisible(false);
    EmbedFormInSheet(editor, Sheet);
    return editor;
}

} // namespace chart
