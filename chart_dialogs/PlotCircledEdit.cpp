/*
 * Edits one circled series in a form: its circled shape, rotation, radii, back colour and
 * gradient, plus the 3D view of its chart. FormShow picks the series and fills the controls while
 * FBusy is set; the handlers that write to the series test that flag, so filling stores nothing.
 * After that each change goes straight to the series. Numbers take two paths: a step of an up-down
 * is written by its change handler, while typed text waits until its edit is left or
 * CommitTypedNumbers runs.
 */
#include "chart_dialogs/PlotCircledEdit.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/SeriesPie.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TCircledSeriesEditor, TForm)

PLAT_PROPERTIES(TCircledSeriesEditor) {
    using F = TCircledSeriesEditor;
    props.Field("CBCircled", &F::CBCircled);
    props.Field("CB3D", &F::CB3D);
    props.Field("Label1", &F::Label1);
    props.Field("Edit1", &F::Edit1);
    props.Field("UDRot", &F::UDRot);
    props.Field("GroupBox2", &F::GroupBox2);
    props.Field("Label4", &F::Label4);
    props.Field("Edit2", &F::Edit2);
    props.Field("UDX", &F::UDX);
    props.Field("CBAutoXR", &F::CBAutoXR);
    props.Field("Label5", &F::Label5);
    props.Field("Edit3", &F::Edit3);
    props.Field("UDY", &F::UDY);
    props.Field("CBAutoYR", &F::CBAutoYR);
    props.Field("BBack", &F::BBack);
    props.Field("CBTransp", &F::CBTransp);
    props.Field("BGradient", &F::BGradient);
    props.Method("FormShow", &F::FormShow);
    props.Method("CBCircledClick", &F::CBCircledClick);
    props.Method("CB3DClick", &F::CB3DClick);
    props.Method("SERotationChange", &F::SERotationChange);
    props.Method("SEXRadiusChange", &F::SEXRadiusChange);
    props.Method("SEYRadiusChange", &F::SEYRadiusChange);
    props.Method("CBAutoXRClick", &F::CBAutoXRClick);
    props.Method("CBAutoYRClick", &F::CBAutoYRClick);
    props.Method("BBackClick", &F::BBackClick);
    props.Method("CBTranspClick", &F::CBTranspClick);
    props.Method("BGradientClick", &F::BGradientClick);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

void TCircledSeriesEditor::FormShow(TObject*) {
    // Writing back while filling is not harmless here: setting Circled again resets the custom radii of
    // the other series of the family.
    TemporaryChange busy(FBusy, true);
    FSeries = TagSubject<TCircledSeries>();
    // Without a series the controls keep what they show, and the handlers that write find FSeries
    // empty and do nothing.
    if (!FSeries)
        return;
    CBCircled->SetChecked(FSeries->Circled());
    if (TCustomAxisPanel* chart = FSeries->ParentChart())
        CB3D->SetChecked(chart->View3D());
    UDRot->SetPosition(FSeries->RotationAngle());
    UDX->SetPosition(FSeries->CustomXRadius());
    // A custom radius of 0 stands for automatic: 0 ticks the box, 40 leaves it clear.
    CBAutoXR->SetChecked(FSeries->CustomXRadius() == 0);
    UDY->SetPosition(FSeries->CustomYRadius());
    CBAutoYR->SetChecked(FSeries->CustomYRadius() == 0);
    SetTransparentBox(!FSeries->UsesCircleBackColor());
    BBack->AttachTo(FSeries, "CircleBackColor");
    BGradient->AttachGradient(FSeries->Gradient());
}

bool TCircledSeriesEditor::Writing() const {
    return !FBusy && FSeries;
}

// The box can be clicked only while it is clear. Once ticked it is disabled, and the way back is
// through the colour button or a visible gradient, whose handlers pass false here.
void TCircledSeriesEditor::SetTransparentBox(bool Checked) {
    CBTransp->SetChecked(Checked);
    CBTransp->SetEnabled(!Checked);
}

void TCircledSeriesEditor::CBCircledClick(TObject*) {
    if (!FBusy && FSeries)
        FSeries->SetCircled(CBCircled->Checked());
}

// The 3D view belongs to the chart, not the series, so this changes the whole chart.
void TCircledSeriesEditor::CB3DClick(TObject*) {
    if (FBusy || !FSeries)
        return;
    if (TCustomAxisPanel* chart = FSeries->ParentChart())
        chart->SetView3D(CB3D->Checked());
}

void TCircledSeriesEditor::SERotationChange(TObject*) {
    // Modified means the user is typing: on the way to 45 the position may pass through 4, which
    // must not turn the series.
    if (Writing() && !Edit1->Modified())
        FSeries->SetRotationAngle(UDRot->Position());
}

void TCircledSeriesEditor::SEXRadiusChange(TObject*) {
    if (!Writing() || Edit2->Modified())
        return;
    FSeries->SetCustomXRadius(UDX->Position());
    // Keeps the box in step with the number: stepping down to 0 ticks it, stepping up to 1 clears
    // it.
    CBAutoXR->SetChecked(UDX->Position() == 0);
}

void TCircledSeriesEditor::SEYRadiusChange(TObject*) {
    if (!Writing() || Edit3->Modified())
        return;
    FSeries->SetCustomYRadius(UDY->Position());
    CBAutoYR->SetChecked(UDY->Position() == 0);
}

void TCircledSeriesEditor::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && !FBusy && FSeries)
        TakeTypedPosition(edit);
}

// True also when there is nothing to commit, while filling or without a series.
bool TCircledSeriesEditor::CommitTypedNumbers() {
    return FBusy || !FSeries || CommitTypedPositions({Edit1, Edit2, Edit3});
}

void TCircledSeriesEditor::CBAutoXRClick(TObject*) {
    // The edit's change makes the radius automatic.
    if (!FBusy && CBAutoXR->Checked())
        UDX->SetPosition(0);
}

// Unticking stores nothing: the radius stays 0, so automatic, until another number is given.
void TCircledSeriesEditor::CBAutoYRClick(TObject*) {
    if (!FBusy && CBAutoYR->Checked())
        UDY->SetPosition(0);
}

void TCircledSeriesEditor::BBackClick(TObject*) {
    SetTransparentBox(false);
}

void TCircledSeriesEditor::CBTranspClick(TObject*) {
    if (FBusy || !FSeries)
        return;
    if (CBTransp->Checked()) {
        // Transparent takes both steps, since BGradientClick counts a visible gradient as a
        // background too. BBack is attached to the colour changed here, so it is redrawn.
        FSeries->SetCircleBackColor(AutoColor);
        FSeries->Gradient()->SetVisible(false);
        BBack->Invalidate();
    }
    CBTransp->SetEnabled(!CBTransp->Checked());
}

void TCircledSeriesEditor::BGradientClick(TObject*) {
    // Hiding the gradient leaves the box alone, as a back colour may still be set.
    if (FSeries && FSeries->Gradient()->Visible())
        SetTransparentBox(false);
}

TCircledSeries* TCircledSeriesEditor::Circled() const {
    return FSeries.Get();
}

} // namespace chart
