/*
 * Fills the arrow editor's controls from the series and writes the user's changes back to it.
 * FormShow takes the series first; until then the handlers find no series and leave. FLoading is
 * up while the controls are filled, so the change events this causes are not written back. A size
 * reaches the series through its change handler when the edit is not marked as modified, and
 * through TypedNumberExit or CommitTypedNumbers when it was typed.
 */
#include "chart_dialogs/PlotArrowEdi.h"

#include <string>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineMarks.h"
#include "chart/SeriesArrow.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TArrowSeriesEditor, TForm)

PLAT_PROPERTIES(TArrowSeriesEditor) {
    using F = TArrowSeriesEditor;
    props.Field("BPen", &F::BPen);
    props.Field("BBrush", &F::BBrush);
    props.Field("Label1", &F::Label1);
    props.Field("SEArrowWidth", &F::SEArrowWidth);
    props.Field("UDArrowWidth", &F::UDArrowWidth);
    props.Field("Label2", &F::Label2);
    props.Field("SEArrowHeight", &F::SEArrowHeight);
    props.Field("UDArrowHeight", &F::UDArrowHeight);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("CBColorEach", &F::CBColorEach);
    props.Field("BArrowColor", &F::BArrowColor);
    props.Field("Label3", &F::Label3);
    props.Field("SBPercent", &F::SBPercent);
    props.Field("LPercent", &F::LPercent);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("CBColorEachClick", &F::CBColorEachClick);
    props.Method("BBrushClick", &F::BBrushClick);
    props.Method("SEArrowWidthChange", &F::SEArrowWidthChange);
    props.Method("SEArrowHeightChange", &F::SEArrowHeightChange);
    props.Method("SBPercentChange", &F::SBPercentChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

void TArrowSeriesEditor::FormCreate(TObject*) {
    SetBorderStyle(bsDialog);
}

void TArrowSeriesEditor::FormShow(TObject*) {
    FSeries = TagSubject<TArrowSeries>();
    if (!FSeries)
        return;
    TemporaryChange loading(FLoading, true);
    CBColorEach->SetChecked(FSeries->ColorEachPoint());
    UDArrowWidth->SetPosition(FSeries->ArrowWidth());
    UDArrowHeight->SetPosition(FSeries->ArrowHeight());
    SBPercent->SetPosition(FSeries->ArrowPercent());
    // The label needs its own call: SBPercentChange stays out while FLoading is up.
    ShowPercent();
    BPen->AttachPen(FSeries->Pointer()->Pen());
    BArrowColor->AttachTo(FSeries, "SeriesColor");
    BArrowColor->SetEnabled(!FSeries->ColorEachPoint());
}

bool TArrowSeriesEditor::Writing() const {
    return !FLoading && FSeries;
}

void TArrowSeriesEditor::ShowPercent() {
    // Reads the series, not the scroll bar, so the label shows what the series holds: 50 gives
    // "50%". Callers make sure there is a series.
    LPercent->SetCaption(std::to_string(FSeries->ArrowPercent()) + "%");
}

void TArrowSeriesEditor::CBColorEachClick(TObject*) {
    if (FLoading || !FSeries)
        return;
    FSeries->SetColorEachPoint(CBColorEach->Checked());
    BArrowColor->SetEnabled(!FSeries->ColorEachPoint());
    // With a colour for each point, the pointer goes back to AutoColor. Clearing the box does not
    // bring an earlier pointer colour back.
    if (FSeries->ColorEachPoint())
        FSeries->Pointer()->SetColor(AutoColor);
}

void TArrowSeriesEditor::BBrushClick(TObject*) {
    if (FSeries)
        ShowBrushDialog(this, FSeries->Pointer()->Brush());
}

void TArrowSeriesEditor::SEArrowWidthChange(TObject*) {
    // Text still being typed marks the edit as modified and waits for TypedNumberExit, so a
    // half-typed number is not taken.
    if (Writing() && !SEArrowWidth->Modified())
        FSeries->SetArrowWidth(UDArrowWidth->Position());
}

void TArrowSeriesEditor::SEArrowHeightChange(TObject*) {
    if (Writing() && !SEArrowHeight->Modified())
        FSeries->SetArrowHeight(UDArrowHeight->Position());
}

void TArrowSeriesEditor::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && !FLoading && FSeries)
        TakeTypedPosition(edit);
}

bool TArrowSeriesEditor::CommitTypedNumbers() {
    // With no series, or while filling, there is nothing to commit and the answer is true without
    // a look at the edits.
    return FLoading || !FSeries || CommitTypedPositions({SEArrowWidth, SEArrowHeight});
}

void TArrowSeriesEditor::SBPercentChange(TObject*) {
    if (!Writing())
        return;
    // The series is written first because ShowPercent reads the value back from it.
    FSeries->SetArrowPercent(SBPercent->Position());
    ShowPercent();
}

} // namespace chart
