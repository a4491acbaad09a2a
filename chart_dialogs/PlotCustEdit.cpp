/*
 * Shows one line-family series in a page of controls and sends the user's changes straight back to
 * it. FormShow takes the series, fills the controls while FLoading is set, and hands the pen and
 * colour buttons the objects they edit themselves. The check box, combo and up-down handlers then
 * write one property each, after CanWrite has confirmed that a series is held and no fill is
 * running. The line height has a second path: stepping writes at once, while typed text waits for
 * TypedNumberExit or CommitTypedNumbers. The page for the point symbols is added once, on the
 * first show inside a parent, and is freed by FormDestroy.
 */
#include "chart_dialogs/PlotCustEdit.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotProcsServices.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TCustomSeriesEditor, TForm)

PLAT_PROPERTIES(TCustomSeriesEditor) {
    using F = TCustomSeriesEditor;
    props.Field("BLineBorder", &F::BLineBorder);
    props.Field("BLineColor", &F::BLineColor);
    props.Field("GBStair", &F::GBStair);
    props.Field("CBStairs", &F::CBStairs);
    props.Field("CBInvStairs", &F::CBInvStairs);
    props.Field("CBColorEach", &F::CBColorEach);
    props.Field("CBDark3D", &F::CBDark3D);
    props.Field("Label1", &F::Label1);
    props.Field("CBStack", &F::CBStack);
    props.Field("LHeight", &F::LHeight);
    props.Field("EHeight", &F::EHeight);
    props.Field("UDHeight", &F::UDHeight);
    props.Field("CBClick", &F::CBClick);
    props.Field("BBrush", &F::BBrush);
    props.Field("BOutline", &F::BOutline);
    props.Field("CheckBox1", &F::CheckBox1);
    props.Field("Button1", &F::Button1);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("BLineBorderClick", &F::BLineBorderClick);
    props.Method("BLineColorClick", &F::BLineColorClick);
    props.Method("CBStairsClick", &F::CBStairsClick);
    props.Method("CBInvStairsClick", &F::CBInvStairsClick);
    props.Method("CBColorEachClick", &F::CBColorEachClick);
    props.Method("CBDark3DClick", &F::CBDark3DClick);
    props.Method("CBStackChange", &F::CBStackChange);
    props.Method("EHeightChange", &F::EHeightChange);
    props.Method("CBClickClick", &F::CBClickClick);
    props.Method("BBrushClick", &F::BBrushClick);
    props.Method("CheckBox1Click", &F::CheckBox1Click);
    props.Method("Button1Click", &F::Button1Click);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

TCustomSeriesEditor::TCustomSeriesEditor(TComponent* AOwner) : TTagSubjectForm(AOwner) {}

// FormDestroy reads FPointForm, a member that is gone once this body ends, so the call cannot be
// left to the base destructors.
TCustomSeriesEditor::~TCustomSeriesEditor() {
    // FormDestroy frees the "Point" page while the editor is whole.
    BeforeDestruction();
}

void TCustomSeriesEditor::FormCreate(TObject*) {
    SetAlign(alClient);
}

void TCustomSeriesEditor::FormShow(TObject*) {
    FSeries = TagSubject<TCustomSeries>();
    // With no series handed, the controls keep what they show and CanWrite stays false, so the
    // handlers that test it do nothing.
    if (!FSeries)
        return;
    {
        // The inner block ends the fill: FLoading has its old value back before the point page is
        // added and the control hook runs.
        TemporaryChange loading(FLoading, true);
        CBColorEach->SetChecked(FSeries->ColorEachPoint());
        BLineBorder->AttachPen(FSeries->LinePen());
        CBStack->SetItemIndex(FSeries->Stacked());
        CBClick->SetChecked(FSeries->ClickableLine());
        CheckBox1->SetChecked(FSeries->ColorEachLine());
        // Stairs, the dark ribbon side, ribbon height and outline are loaded for a TLineSeries;
        // another series of the family has these controls hidden instead, along with the pattern
        // button.
        if (dynamic_cast<TLineSeries*>(FSeries.Get())) {
            CBStairs->SetChecked(FSeries->Stairs());
            CBInvStairs->SetChecked(FSeries->InvertedStairs());
            // Inverting has a meaning while stairs are on, so the box follows the series here and
            // the stairs box in CBStairsClick.
            CBInvStairs->SetEnabled(FSeries->Stairs());
            CBDark3D->SetChecked(FSeries->Dark3D());
            UDHeight->SetPosition(FSeries->LineHeight());
            BOutline->AttachPen(FSeries->OutLine());
        } else {
            SetControlsVisible(false, {BBrush, BOutline, GBStair, CBDark3D, LHeight, EHeight, UDHeight});
        }
        BLineColor->AttachTo(FSeries, "SeriesColor");
    }
    // The page goes beside this one, so a parent is needed; the FPointForm test keeps a second
    // show from adding another page.
    if (Parent() && !FPointForm)
        FPointForm = AddPointerEditorPage(Parent(), FSeries->Pointer(), ChartTextPoint);
    CallControlHook(this);
}

void TCustomSeriesEditor::FormDestroy(TObject*) {
    // Null when the form was never shown inside a parent, as no point page was made then.
    if (TSeriesPointerEditor* form = FPointForm.Get())
        form->Free();
}

void TCustomSeriesEditor::BLineBorderClick(TObject*) {
    if (!FSeries)
        return;
    // In 2D the line is the series: its colour is the series colour. In 3D the border only frames the
    // ribbon.
    TCustomAxisPanel* chart = FSeries->ParentChart();
    // A series outside a chart has no 2D or 3D view to go by, so its colour is left alone as well.
    if (!chart || chart->View3D())
        return;
    FSeries->SetSeriesColor(FSeries->LinePen()->Color());
    BLineColor->Repaint();
}

// The button is attached to SeriesColor and writes it by itself; what remains is to redraw the pen
// button, which may show the same colour.
void TCustomSeriesEditor::BLineColorClick(TObject*) {
    BLineBorder->Repaint();
}

void TCustomSeriesEditor::CBStairsClick(TObject*) {
    if (!CanWrite())
        return;
    FSeries->SetStairs(CBStairs->Checked());
    CBInvStairs->SetEnabled(CBStairs->Checked());
}

void TCustomSeriesEditor::CBInvStairsClick(TObject*) {
    if (CanWrite())
        FSeries->SetInvertedStairs(CBInvStairs->Checked());
}

void TCustomSeriesEditor::CBColorEachClick(TObject*) {
    if (CanWrite())
        FSeries->SetColorEachPoint(CBColorEach->Checked());
}

void TCustomSeriesEditor::CBDark3DClick(TObject*) {
    if (CanWrite())
        FSeries->SetDark3D(CBDark3D->Checked());
}

void TCustomSeriesEditor::CBStackChange(TObject*) {
    // An index of -1 means no row is chosen and must not be cast. The rows have to stand in the
    // order of TCustomSeriesStack, because FormShow uses the enum value as the row.
    if (CanWrite() && CBStack->ItemIndex() >= 0)
        FSeries->SetStacked(static_cast<TCustomSeriesStack>(CBStack->ItemIndex()));
}

void TCustomSeriesEditor::EHeightChange(TObject*) {
    // Modified is true while the user types, when the up-down may hold half a number: on the way
    // to 25 it would pass through 2. Stepping leaves it false and is written here.
    if (CanWrite() && !EHeight->Modified())
        FSeries->SetLineHeight(UDHeight->Position());
}

void TCustomSeriesEditor::TypedNumberExit(TObject*) {
    if (CanWrite())
        TakeTypedPosition(EHeight, UDHeight);
}

bool TCustomSeriesEditor::CommitTypedNumbers() {
    // Without a series, or during a fill, there is nothing to commit, and true lets the caller
    // carry on.
    return !CanWrite() || CommitTypedPositions({EHeight});
}

void TCustomSeriesEditor::CBClickClick(TObject*) {
    if (CanWrite())
        FSeries->SetClickableLine(CBClick->Checked());
}

void TCustomSeriesEditor::BBrushClick(TObject*) {
    if (FSeries)
        ShowBrushDialog(this, FSeries->Brush());
}

void TCustomSeriesEditor::CheckBox1Click(TObject*) {
    if (CanWrite())
        FSeries->SetColorEachLine(CheckBox1->Checked());
}

void TCustomSeriesEditor::Button1Click(TObject*) {
    if (!FSeries)
        return;
    // The editor belongs to the form this page is on, which may be freed while it shows.
    TPersistentRef<TPlotShadowEditor> editor(CreateEditorDialog<TPlotShadowEditor>(this));
    // Declared right after the editor is made, so the editor is freed on each way out, an
    // exception included.
    const auto freeEditor = FreeOnExit(editor);
    editor->SetShadow(FSeries->Shadow());
    // The series draws its shadow as a shifted copy of itself in the shadow's colour, neither smoothed
    // nor see-through.
    SetControlsVisible(false,
                       {editor->CBSmooth, editor->UDShadowTransp, editor->EShadowTransp, editor->LTransp});
    // The same editor can also sit embedded in a page; run as a dialog it needs its own button to
    // close it.
    editor->BOK->SetVisible(true);
    ModalRun(editor);
}

} // namespace chart
