/*
 * Shows a pie series' settings in a form's controls and writes the user's changes straight back to
 * the series. FormShow takes the pie from the form's tag, fills the controls while FLoading is set
 * and then adds the circled settings as a page of their own. Handlers that touch the pie do
 * nothing while FPie is null, and those that write a control's value also wait until FLoading is
 * off again. Typed numbers take a second path: they are read when their edit is left, or through
 * CommitTypedNumbers.
 */
#include "chart_dialogs/PlotPieEdit.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesPie.h"
#include "chart_dialogs/PlotCircledEdit.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdiLege.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/rtl/NumberFormat.h"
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

PLAT_CLASS_INFO_CREATABLE(TPieSeriesEditor, TForm)

PLAT_PROPERTIES(TPieSeriesEditor) {
    using F = TPieSeriesEditor;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabOptions", &F::TabOptions);
    props.Field("CBDark3d", &F::CBDark3d);
    props.Field("Label4", &F::Label4);
    props.Field("SEExpBig", &F::SEExpBig);
    props.Field("UDExpBig", &F::UDExpBig);
    props.Field("CBPatterns", &F::CBPatterns);
    props.Field("BPen", &F::BPen);
    props.Field("Label2", &F::Label2);
    props.Field("Edit1", &F::Edit1);
    props.Field("UDAngleSize", &F::UDAngleSize);
    props.Field("BShadow", &F::BShadow);
    props.Field("CBMarksAutoPosition", &F::CBMarksAutoPosition);
    props.Field("BGradient", &F::BGradient);
    props.Field("Label1", &F::Label1);
    props.Field("Edit2", &F::Edit2);
    props.Field("UpDown1", &F::UpDown1);
    props.Field("Label3", &F::Label3);
    props.Field("CBMultiple", &F::CBMultiple);
    props.Field("TabGroup", &F::TabGroup);
    props.Field("Label5", &F::Label5);
    props.Field("CBOther", &F::CBOther);
    props.Field("Label6", &F::Label6);
    props.Field("EOtherValue", &F::EOtherValue);
    props.Field("Label7", &F::Label7);
    props.Field("EOtherLabel", &F::EOtherLabel);
    props.Field("Button2", &F::Button2);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("CBColorEach", &F::CBColorEach);
    props.Field("BColor", &F::BColor);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("CBDark3dClick", &F::CBDark3dClick);
    props.Method("SEExpBigChange", &F::SEExpBigChange);
    props.Method("CBPatternsClick", &F::CBPatternsClick);
    props.Method("Edit1Change", &F::Edit1Change);
    props.Method("BShadowClick", &F::BShadowClick);
    props.Method("CBMarksAutoPositionClick", &F::CBMarksAutoPositionClick);
    props.Method("Edit2Change", &F::Edit2Change);
    props.Method("CBMultipleChange", &F::CBMultipleChange);
    props.Method("CBOtherChange", &F::CBOtherChange);
    props.Method("EOtherValueExit", &F::EOtherValueExit);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("EOtherLabelChange", &F::EOtherLabelChange);
    props.Method("Button2Click", &F::Button2Click);
    props.Method("CBColorEachClick", &F::CBColorEachClick);
}

// The dialog border counts when the form is shown by itself; EmbedForm makes an embedded page
// borderless.
void TPieSeriesEditor::FormCreate(TObject*) {
    SetBorderStyle(bsDialog);
}

void TPieSeriesEditor::FormShow(TObject*) {
    FPie = TagSubject<TPieSeries>();
    if (!FPie)
        return;
    {
        // Filling a control can fire its change handler, which would write to the pie from a
        // half-filled form. The flag falls back at the end of this block, before the circled page
        // is added.
        TemporaryChange loading(FLoading, true);
        BColor->AttachTo(FPie, "SeriesColor");
        UDExpBig->SetPosition(FPie->ExplodeBiggest());
        CBDark3d->SetChecked(FPie->Dark3D());
        // Darkening the sides shows only in a 3D chart, so a pie in a 2D chart, or in no chart,
        // greys the box.
        CBDark3d->SetEnabled(FPie->ParentChart() && FPie->ParentChart()->View3D());
        CBPatterns->SetChecked(FPie->UsePatterns());
        CBMultiple->SetItemIndex(FPie->MultiPie() == mpAutomatic ? 0 : 1);
        CBColorEach->SetChecked(FPie->ColorEachPoint());
        // One colour for the whole series has no use while each slice has its own.
        BColor->SetEnabled(!FPie->ColorEachPoint());

        TPieOtherSlice* other = FPie->OtherSlice();
        EOtherLabel->SetTextProp(other->Text());
        EOtherValue->SetTextProp(FloatToStr(other->Value()));
        // The style's number is the item's index, and CBOtherChange casts it back, so the combo's
        // items must keep the order of TPieOtherStyle.
        CBOther->SetItemIndex(other->Style());
        // Reads CBOther's index, so it has to follow the line that sets it.
        EnableOtherControls();

        UDAngleSize->SetPosition(FPie->AngleSize());
        CBMarksAutoPosition->SetChecked(FPie->AutoMarkPosition());
        // The button opens the pen editor by itself, which is why BPen needs no click handler
        // here.
        BPen->AttachPen(FPie->PiePen());
        UpDown1->SetPosition(FPie->DarkPen());
        BGradient->AttachGradient(FPie->Gradient());
        // The slices' gradient ends in each slice's own colour.
        BGradient->SetNoEndColor(true);
    }
    // The form can be shown more than once; the page is added only when there is none yet or the
    // earlier one is gone.
    if (!FCircledForm)
        FCircledForm = AddSeriesEditorPage<TCircledSeriesEditor>(Parent(), FPie, ChartTextCircled, 1);
    // A pie paints no circle back: its slices fill the circle.
    SetControlsVisible(false, {FCircledForm->BBack, FCircledForm->CBTransp, FCircledForm->BGradient});
}

void TPieSeriesEditor::FormDestroy(TObject*) {
    if (FCircledForm)
        FCircledForm->Free();
}

bool TPieSeriesEditor::Writing() const {
    return !FLoading && FPie;
}

void TPieSeriesEditor::EnableOtherControls() {
    // Index 0 is the style without grouping and -1 means nothing is selected; both grey the two
    // edits.
    SetControlsEnabled(CBOther->ItemIndex() > 0, {EOtherLabel, EOtherValue});
}

void TPieSeriesEditor::CBDark3dClick(TObject*) {
    if (Writing())
        FPie->SetDark3D(CBDark3d->Checked());
}

void TPieSeriesEditor::SEExpBigChange(TObject*) {
    // The edit changes through the arrows as well as through typing. Modified marks typed text,
    // which waits for TypedNumberExit so that a half-typed number never reaches the pie.
    if (Writing() && !SEExpBig->Modified())
        FPie->SetExplodeBiggest(UDExpBig->Position());
}

void TPieSeriesEditor::CBPatternsClick(TObject*) {
    if (!FLoading && FPie)
        FPie->SetUsePatterns(CBPatterns->Checked());
}

void TPieSeriesEditor::Edit1Change(TObject*) {
    if (Writing() && !Edit1->Modified())
        FPie->SetAngleSize(UDAngleSize->Position());
}

void TPieSeriesEditor::BShadowClick(TObject*) {
    if (FPie)
        ShowShadowEditor(this, FPie->Shadow());
}

void TPieSeriesEditor::CBMarksAutoPositionClick(TObject*) {
    if (!FLoading && FPie)
        FPie->SetAutoMarkPosition(CBMarksAutoPosition->Checked());
}

void TPieSeriesEditor::Edit2Change(TObject*) {
    if (Writing() && !Edit2->Modified())
        FPie->SetDarkPen(UpDown1->Position());
}

void TPieSeriesEditor::CBMultipleChange(TObject*) {
    if (!FLoading && FPie)
        FPie->SetMultiPie(CBMultiple->ItemIndex() == 0 ? mpAutomatic : mpDisabled);
}

void TPieSeriesEditor::CBOtherChange(TObject*) {
    // Without a selection the index is -1, which is no style.
    if (FLoading || !FPie || CBOther->ItemIndex() < 0)
        return;
    FPie->OtherSlice()->SetStyle(static_cast<TPieOtherStyle>(CBOther->ItemIndex()));
    EnableOtherControls();
}

// Each key would set the value on the way to what is typed ("1000" of "1000,5"), and a text that is no
// number yet would raise in the middle of typing: the value typed counts when the edit is left.
bool TPieSeriesEditor::TakeOtherValue() {
    // Text the user hasn't touched counts as taken, so CommitTypedNumbers isn't held up by it and
    // the pie's value isn't replaced by its own rounded text.
    if (FLoading || !FPie || !EOtherValue->Modified())
        return true;
    double value = 0;
    // Refused text leaves the slice's value as it was; the false result tells CommitTypedNumbers.
    if (!ReadTypedFloat(EOtherValue, value))
        return false;
    FPie->OtherSlice()->SetValue(value);
    return true;
}

void TPieSeriesEditor::EOtherValueExit(TObject*) {
    TakeOtherValue();
}

void TPieSeriesEditor::TypedNumberExit(TObject* Sender) {
    // Several edits share this handler, so the sender tells which one was left.
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && !FLoading && FPie)
        TakeTypedPosition(edit);
}

bool TPieSeriesEditor::CommitTypedNumbers() {
    // With no pie there is nothing to commit, which counts as success.
    if (FLoading || !FPie)
        return true;
    return CommitEachEdit({SEExpBig, Edit1, Edit2, EOtherValue}, [this](TEdit* Edit) {
        // EOtherValue holds a float and has no up-down, so it can't be read as a position like the
        // other edits.
        return Edit == EOtherValue ? TakeOtherValue() : TakeTypedPosition(Edit);
    });
}

void TPieSeriesEditor::EOtherLabelChange(TObject*) {
    if (!FLoading && FPie)
        FPie->OtherSlice()->SetText(EOtherLabel->Text());
}

void TPieSeriesEditor::Button2Click(TObject*) {
    if (!FPie)
        return;
    // This page owns the editor, and may be freed with the pie while it shows.
    TPersistentRef<TFormPlotLegend> editor(TFormPlotLegend::Create(this, FPie->OtherSlice()->Legend()));
    // Locals go in reverse order, so this guard runs while the reference above still exists.
    const auto freeEditor = FreeOnExit(editor);
    // The editor isn't made by CreateEditorDialog, which would have seen to Escape.
    editor->SetEscapeCloses(true);
    ModalRun(editor);
}

void TPieSeriesEditor::CBColorEachClick(TObject*) {
    if (FLoading || !FPie)
        return;
    FPie->SetColorEachPoint(CBColorEach->Checked());
    BColor->SetEnabled(!FPie->ColorEachPoint());
}

TPieSeries* TPieSeriesEditor::Pie() const {
    return FPie.Get();
}

} // namespace chart
