/*
 * Edits an area series through a form that writes each change straight to the series. FormShow
 * takes the series from the form's Tag, fills the controls under FLoading and, on the first show
 * only, adds the point and gradient pages beside the form. The click and change handlers ask
 * CanWrite before they touch the series, while the two brush buttons need only a series. Typed
 * numbers wait until their edit is left or CommitTypedNumbers is called. FormDestroy frees the
 * point page.
 */
#include "chart_dialogs/PlotAreaEdit.h"

#include <cmath>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesArea.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TAreaSeriesEditor, TForm)

PLAT_PROPERTIES(TAreaSeriesEditor) {
    using F = TAreaSeriesEditor;
    props.Field("RGMultiArea", &F::RGMultiArea);
    props.Field("GroupBox2", &F::GroupBox2);
    props.Field("CBStairs", &F::CBStairs);
    props.Field("CBInvStairs", &F::CBInvStairs);
    props.Field("BAreaLinesPen", &F::BAreaLinesPen);
    props.Field("BAreaLinePen", &F::BAreaLinePen);
    props.Field("BPattern", &F::BPattern);
    props.Field("Button1", &F::Button1);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("CBColorEach", &F::CBColorEach);
    props.Field("BAreaColor", &F::BAreaColor);
    props.Field("GroupBox3", &F::GroupBox3);
    props.Field("CBUseOrigin", &F::CBUseOrigin);
    props.Field("Label1", &F::Label1);
    props.Field("EOrigin", &F::EOrigin);
    props.Field("UDOrigin", &F::UDOrigin);
    props.Field("LHeight", &F::LHeight);
    props.Field("ETransp", &F::ETransp);
    props.Field("UDTransp", &F::UDTransp);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("RGMultiAreaClick", &F::RGMultiAreaClick);
    props.Method("CBColorEachClick", &F::CBColorEachClick);
    props.Method("CBStairsClick", &F::CBStairsClick);
    props.Method("CBInvStairsClick", &F::CBInvStairsClick);
    props.Method("CBUseOriginClick", &F::CBUseOriginClick);
    props.Method("EOriginChange", &F::EOriginChange);
    props.Method("BPatternClick", &F::BPatternClick);
    props.Method("Button1Click", &F::Button1Click);
    props.Method("ETranspChange", &F::ETranspChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

TAreaSeriesEditor::TAreaSeriesEditor(TComponent* AOwner) : TTagSubjectForm(AOwner) {}

TAreaSeriesEditor::~TAreaSeriesEditor() {
    // FormDestroy frees the "Point" page while the editor is whole.
    BeforeDestruction();
}

void TAreaSeriesEditor::FormCreate(TObject*) {
    SetAlign(alClient);
    SetBorderStyle(bsDialog);
}

void TAreaSeriesEditor::FormShow(TObject*) {
    FSeries = TagSubject<TAreaSeries>();
    // Without a series the controls stay as they were and no pages are added.
    if (!FSeries)
        return;
    {
        // Covers the fill alone: the former value is back at the end of this block, also after an
        // exception, before the pages are added.
        TemporaryChange loading(FLoading, true);
        // The item's index is the value of the enumeration, and RGMultiAreaClick casts it back, so
        // the group's items must keep that order.
        RGMultiArea->SetItemIndex(FSeries->MultiArea());
        CBColorEach->SetChecked(FSeries->ColorEachPoint());
        CBStairs->SetChecked(FSeries->Stairs());
        CBInvStairs->SetChecked(FSeries->InvertedStairs());
        // Inverting means something only for stairs, so the box follows the stairs setting here
        // and again in CBStairsClick.
        CBInvStairs->SetEnabled(FSeries->Stairs());
        CBUseOrigin->SetChecked(FSeries->UseYOrigin());
        // The origin may have a fraction but the up-down steps whole numbers. Halves round away
        // from zero, so 2.5 shows as 3 and -2.5 as -3.
        UDOrigin->SetPosition(static_cast<int>(std::lround(FSeries->YOrigin())));
        BAreaLinesPen->AttachPen(FSeries->AreaLinesPen());
        BAreaLinePen->AttachPen(FSeries->LinePen());
        UDTransp->SetPosition(FSeries->Transparency());
        // The button edits SeriesColor but must show what the area is painted with. An area colour
        // of AutoColor stands for the series colour, so that is returned; any other area colour is
        // returned itself. The query is in place before AttachTo ties the button to the series.
        BAreaColor->OnQueryColor = [series = FSeries] {
            return series->AreaColor() == AutoColor ? series->SeriesColor() : series->AreaColor();
        };
        BAreaColor->AttachTo(FSeries, "SeriesColor");
        BAreaColor->SetEnabled(!FSeries->ColorEachPoint());
        // Reads the origin box, so it has to come after that box was set above.
        EnableOrigin();
    }
    if (!FPagesAdded) {
        // Set before the pages are made, so a later show adds no second set, even if making them
        // fails part way.
        FPagesAdded = true;
        // Kept so that FormDestroy can free it. The call is made with or without a parent, whereas
        // the gradient page below is made only when there is one to hold it.
        FPointForm = AddPointerEditorPage(Parent(), FSeries->Pointer(), ChartTextPoint);
        if (Parent()) {
            auto* gradient = AddSeriesEditorPage<TPlotGradientEditor>(Parent(), FSeries->Gradient(),
                                                                      ChartTextSubGalleryGradient, 2);
            // A page: every change is final, and there is nothing to close.
            SetControlsVisible(false, {gradient->BOk, gradient->BCancel, gradient->Panel1});
            FGradientForm = gradient;
        }
    }
    CallControlHook(this);
}

void TAreaSeriesEditor::FormDestroy(TObject*) {
    // The reference is null when no page was made or the page has already gone, and then there is
    // nothing to free.
    if (TSeriesPointerEditor* form = FPointForm.Get())
        form->Free();
}

void TAreaSeriesEditor::EnableOrigin() {
    // Follows the box, not the series, so callers set or read the box first.
    SetControlsEnabled(CBUseOrigin->Checked(), {EOrigin, UDOrigin});
}

void TAreaSeriesEditor::RGMultiAreaClick(TObject*) {
    // No selection gives -1, which must not be cast to the enumeration.
    if (CanWrite() && RGMultiArea->ItemIndex() >= 0)
        FSeries->SetMultiArea(static_cast<TMultiArea>(RGMultiArea->ItemIndex()));
}

void TAreaSeriesEditor::CBColorEachClick(TObject*) {
    if (!CanWrite())
        return;
    FSeries->SetColorEachPoint(CBColorEach->Checked());
    // Asks the series, not the box, so the button follows what the series accepted. With a colour
    // for each point the single colour is closed to editing.
    BAreaColor->SetEnabled(!FSeries->ColorEachPoint());
}

void TAreaSeriesEditor::CBStairsClick(TObject*) {
    if (!CanWrite())
        return;
    FSeries->SetStairs(CBStairs->Checked());
    CBInvStairs->SetEnabled(FSeries->Stairs());
}

void TAreaSeriesEditor::CBInvStairsClick(TObject*) {
    if (CanWrite())
        FSeries->SetInvertedStairs(CBInvStairs->Checked());
}

void TAreaSeriesEditor::CBUseOriginClick(TObject*) {
    if (!CanWrite())
        return;
    FSeries->SetUseYOrigin(CBUseOrigin->Checked());
    EnableOrigin();
}

void TAreaSeriesEditor::EOriginChange(TObject*) {
    // Typed text is left until the edit is exited. The value is the up-down's whole number, so a
    // series origin of 2.5 is replaced by a whole one as soon as it is stepped here.
    if (CanWrite() && !EOrigin->Modified())
        FSeries->SetYOrigin(UDOrigin->Position());
}

void TAreaSeriesEditor::BPatternClick(TObject*) {
    // This button edits the brush of the area itself; Button1 opens the same dialog for the
    // series' general brush.
    if (FSeries)
        ShowBrushDialog(this, FSeries->AreaChartBrush());
}

void TAreaSeriesEditor::Button1Click(TObject*) {
    if (FSeries)
        ShowBrushDialog(this, FSeries->Brush());
}

void TAreaSeriesEditor::ETranspChange(TObject*) {
    if (CanWrite() && !ETransp->Modified())
        FSeries->SetTransparency(UDTransp->Position());
}

void TAreaSeriesEditor::TypedNumberExit(TObject* Sender) {
    // The edit is cast first, so a sender of another kind is ignored; a number is taken only while
    // the series may be written.
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && CanWrite())
        TakeTypedPosition(edit);
}

bool TAreaSeriesEditor::CommitTypedNumbers() {
    // With nothing to write to, the answer is true, so that a caller waiting for the numbers is
    // not held up.
    return !CanWrite() || CommitTypedPositions({EOrigin, ETransp});
}

} // namespace chart
