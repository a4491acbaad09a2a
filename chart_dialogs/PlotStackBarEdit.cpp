/*
 * Shows a bar series' origin, stacking mode and stack group and writes the user's changes back.
 * FormShow fills the controls with FBusy set, and the writing handlers ask CanWrite first, so
 * filling does not write to the series. Steps of the group's up-down arrive through EGroupChange,
 * while typed numbers wait for TakeTypedNumber, called on exit or by CommitTypedNumbers.
 */
#include "chart_dialogs/PlotStackBarEdit.h"

#include "chart/PlotProcsServices.h"
#include "chart/SeriesBar.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TStackBarSeriesEditor, TForm)

PLAT_PROPERTIES(TStackBarSeriesEditor) {
    using F = TStackBarSeriesEditor;
    props.Field("CBYOrigin", &F::CBYOrigin);
    props.Field("EYOrigin", &F::EYOrigin);
    props.Field("RGMultiBar", &F::RGMultiBar);
    props.Field("Label1", &F::Label1);
    props.Field("EGroup", &F::EGroup);
    props.Field("UDGroup", &F::UDGroup);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("CBYOriginClick", &F::CBYOriginClick);
    props.Method("RGMultiBarClick", &F::RGMultiBarClick);
    props.Method("EGroupChange", &F::EGroupChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

void TStackBarSeriesEditor::FormCreate(TObject*) {
    FBusy = true;
    SetAlign(alClient);
}

void TStackBarSeriesEditor::FormShow(TObject*) {
    FSeries = TagSubject<TCustomBarSeries>();
    if (FSeries) {
        TemporaryChange busy(FBusy, true);
        CBYOrigin->SetChecked(FSeries->UseYOrigin());
        EYOrigin->SetTextProp(FloatToStr(FSeries->YOrigin()));
        EYOrigin->SetEnabled(FSeries->UseYOrigin());
        RGMultiBar->SetItemIndex(FSeries->MultiBar());
        UDGroup->SetPosition(FSeries->StackGroup());
        EnableGroup();
    }
    // TemporaryChange puts back the value it found, which on the first show is the true set by
    // FormCreate. Without this line CanWrite would stay false and the page would edit nothing.
    FBusy = false;
    CallControlHook(this);
}

void TStackBarSeriesEditor::EnableGroup() {
    // FSeries is used without a test, so callers must have made sure that there is a series.
    const TMultiBar multiBar = FSeries->MultiBar();
    SetControlsEnabled(multiBar == mbStacked || multiBar == mbStacked100, {UDGroup, EGroup});
}

void TStackBarSeriesEditor::CBYOriginClick(TObject*) {
    if (!CanWrite())
        return;
    FSeries->SetUseYOrigin(CBYOrigin->Checked());
    // The state is read back from the series, not from the check box, so the edit follows what the
    // series holds.
    EYOrigin->SetEnabled(FSeries->UseYOrigin());
    if (EYOrigin->Enabled() && EYOrigin->CanFocus())
        EYOrigin->SetFocus();
}

void TStackBarSeriesEditor::RGMultiBarClick(TObject*) {
    // The row is cast straight to TMultiBar, so the radio group must keep that order and a missing
    // selection is turned away first.
    if (!CanWrite() || RGMultiBar->ItemIndex() < 0)
        return;
    FSeries->SetMultiBar(static_cast<TMultiBar>(RGMultiBar->ItemIndex()));
    EnableGroup();
}

void TStackBarSeriesEditor::EGroupChange(TObject*) {
    // A modified edit means that typing is under way: on the way to 12 the series would otherwise
    // be put in group 1 first.
    if (CanWrite() && !EGroup->Modified())
        FSeries->SetStackGroup(UDGroup->Position());
}

bool TStackBarSeriesEditor::TakeTypedNumber(TEdit* Edit) {
    if (!CanWrite())
        return true;
    // The group goes through its up-down; any other edit handed in is treated as the origin. True
    // also means that there was nothing to take, false only that the text was refused.
    if (Edit == EGroup)
        return TakeTypedPosition(EGroup, UDGroup);
    double origin = 0;
    if (!EYOrigin->Modified())
        return true;
    if (!ReadTypedFloat(EYOrigin, origin))
        return false;
    FSeries->SetYOrigin(origin);
    return true;
}

void TStackBarSeriesEditor::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        TakeTypedNumber(edit);
}

bool TStackBarSeriesEditor::CommitTypedNumbers() {
    return CommitEachEdit({EYOrigin, EGroup}, [this](TEdit* Edit) { return TakeTypedNumber(Edit); });
}

TCustomBarSeries* TStackBarSeriesEditor::Series() const {
    return FSeries.Get();
}

} // namespace chart
