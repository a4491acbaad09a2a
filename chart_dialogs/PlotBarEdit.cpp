/*
 * Fills the bar series' controls and writes the user's changes straight to the series. FormCreate
 * raises FBusy and FormShow lowers it once the controls are filled; code that sets a control later
 * raises it again for that moment. The handlers ask CanWrite before they write, and use FSeries
 * without a further test, so it must be false while there is no series. FormShow also adds the
 * "Stack" page, which FormDestroy frees.
 */
#include "chart_dialogs/PlotBarEdit.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesBar.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotStackBarEdit.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TBarSeriesEditor, TForm)

PLAT_PROPERTIES(TBarSeriesEditor) {
    using F = TBarSeriesEditor;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("LStyle", &F::LStyle);
    props.Field("CBBarStyle", &F::CBBarStyle);
    props.Field("BBarPen", &F::BBarPen);
    props.Field("BBarBrush", &F::BBarBrush);
    props.Field("GroupBox2", &F::GroupBox2);
    props.Field("CBColorEach", &F::CBColorEach);
    props.Field("BBarColor", &F::BBarColor);
    props.Field("BGradient", &F::BGradient);
    props.Field("BTickLines", &F::BTickLines);
    props.Field("LBevel", &F::LBevel);
    props.Field("EBevel", &F::EBevel);
    props.Field("UDBevel", &F::UDBevel);
    props.Field("CBDarkBar", &F::CBDarkBar);
    props.Field("TabSheet2", &F::TabSheet2);
    props.Field("Label1", &F::Label1);
    props.Field("SEBarwidth", &F::SEBarwidth);
    props.Field("UDBarWidth", &F::UDBarWidth);
    props.Field("Label3", &F::Label3);
    props.Field("SEBarOffset", &F::SEBarOffset);
    props.Field("UDBarOffset", &F::UDBarOffset);
    props.Field("Label2", &F::Label2);
    props.Field("Edit1", &F::Edit1);
    props.Field("UDDepth", &F::UDDepth);
    props.Field("CBBarSideMargins", &F::CBBarSideMargins);
    props.Field("CBMarksAutoPosition", &F::CBMarksAutoPosition);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("CBBarStyleChange", &F::CBBarStyleChange);
    props.Method("BBarBrushClick", &F::BBarBrushClick);
    props.Method("CBColorEachClick", &F::CBColorEachClick);
    props.Method("CBDarkBarClick", &F::CBDarkBarClick);
    props.Method("BGradientClick", &F::BGradientClick);
    props.Method("EBevelChange", &F::EBevelChange);
    props.Method("SEBarwidthChange", &F::SEBarwidthChange);
    props.Method("SEBarOffsetChange", &F::SEBarOffsetChange);
    props.Method("Edit1Change", &F::Edit1Change);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("CBBarSideMarginsClick", &F::CBBarSideMarginsClick);
    props.Method("CBMarksAutoPositionClick", &F::CBMarksAutoPositionClick);
}

TBarSeriesEditor::TBarSeriesEditor(TComponent* AOwner) : TTagSubjectForm(AOwner) {}

TBarSeriesEditor::~TBarSeriesEditor() {
    // FormDestroy frees the "Stack" page while the editor is whole.
    BeforeDestruction();
}

void TBarSeriesEditor::FormCreate(TObject*) {
    // Stays up when this method returns: the controls hold nothing from a series until FormShow
    // has run.
    FBusy = true;
    PageControl1->SetActivePage(TabSheet1);
    SetAlign(alClient);
}

void TBarSeriesEditor::FormShow(TObject*) {
    FSeries = TagSubject<TCustomBarSeries>();
    if (FSeries) {
        // Restores the value found here, which on the first showing is still true from FormCreate.
        // The assignment after this block is what lowers it.
        TemporaryChange busy(FBusy, true);
        // The style's number serves as the list index, here and back again in CBBarStyleChange, so
        // the items must stand in the order of TBarStyle.
        CBBarStyle->SetItemIndex(FSeries->BarStyle());
        UDBarWidth->SetPosition(FSeries->BarWidthPercent());
        UDBarOffset->SetPosition(FSeries->OffsetPercent());
        UDDepth->SetPosition(FSeries->DepthPercent());
        CBColorEach->SetChecked(FSeries->ColorEachPoint());
        CBMarksAutoPosition->SetChecked(FSeries->AutoMarkPosition());
        CBDarkBar->SetChecked(FSeries->Dark3D());
        CBBarSideMargins->SetChecked(FSeries->SideMargins());
        BBarPen->AttachPen(FSeries->BarPen());
        BTickLines->AttachPen(FSeries->TickLines());
        UDBevel->SetPosition(FSeries->BevelSize());
        // Has to be called here, as it reads the style from the series and the change handler is
        // not relied on while filling.
        EnableStyleControls();
        BBarColor->AttachTo(FSeries, "SeriesColor");
        EnableColor();
        // The form may be shown more than once; the flag keeps a later showing from adding a
        // second "Stack" page.
        if (!FStackAdded) {
            FStackAdded = true;
            FStackForm =
                AddSeriesEditorPage<TStackBarSeriesEditor>(Parent(), FSeries, ChartTextSubGalleryStack, 1);
        }
    }
    // Also reached without a series, so FBusy does not stay up after a showing that found none.
    FBusy = false;
    CallControlHook(this);
}

void TBarSeriesEditor::FormDestroy(TObject*) {
    // Null when the page was never added, for instance because no series was handed; then there is
    // nothing to free.
    if (TCustomForm* form = FStackForm.Get())
        form->Free();
}

void TBarSeriesEditor::EnableStyleControls() {
    // Needs a series; the callers have tested for one. The gradient button is open for bsRectangle
    // too, since BGradientClick turns that style into bsRectGradient. The bevel size is open for
    // bsBevel alone.
    const TBarStyle style = FSeries->BarStyle();
    SetControlsEnabled(style == bsRectangle || style == bsRectGradient, {BGradient});
    SetControlsEnabled(style == bsBevel, {LBevel, EBevel, UDBevel});
}

void TBarSeriesEditor::EnableColor() {
    // The series' single colour can be edited only while the points do not each have their own.
    BBarColor->SetEnabled(!FSeries->ColorEachPoint());
    if (BBarColor->Enabled())
        BBarColor->Repaint();
}

void TBarSeriesEditor::CBBarStyleChange(TObject*) {
    // With nothing selected the index is -1, which is no bar style and must not reach the cast.
    if (!CanWrite() || CBBarStyle->ItemIndex() < 0)
        return;
    FSeries->SetBarStyle(static_cast<TBarStyle>(CBBarStyle->ItemIndex()));
    EnableStyleControls();
}

void TBarSeriesEditor::BBarBrushClick(TObject*) {
    if (FSeries)
        ShowBrushDialog(this, FSeries->BarBrush());
}

void TBarSeriesEditor::CBColorEachClick(TObject*) {
    if (!CanWrite())
        return;
    // Written before EnableColor, which asks the series and not the check box.
    FSeries->SetColorEachPoint(CBColorEach->Checked());
    EnableColor();
}

void TBarSeriesEditor::CBDarkBarClick(TObject*) {
    if (CanWrite())
        FSeries->SetDark3D(CBDarkBar->Checked());
}

void TBarSeriesEditor::BGradientClick(TObject*) {
    if (!FSeries)
        return;
    // Only this style draws the gradient, so editing one chooses it.
    FSeries->SetBarStyle(bsRectGradient);
    {
        // The series already has the style, so the list is set under FBusy to keep
        // CBBarStyleChange from writing it again. That handler's other task, EnableStyleControls,
        // is therefore called by hand below. Nothing here puts the earlier style back after the
        // gradient editor.
        TemporaryChange busy(FBusy, true);
        CBBarStyle->SetItemIndex(bsRectGradient);
    }
    EnableStyleControls();
    // The bars' own colour is the gradient's end, and the style alone makes it visible.
    ShowGradientEditor(this, FSeries->Gradient(), true, true);
}

void TBarSeriesEditor::EBevelChange(TObject*) {
    // An edit marked as modified holds typed text, which waits for TypedNumberExit; other changes,
    // such as a step of the up-down, are written at once. The width, offset and depth handlers
    // follow the same rule.
    if (CanWrite() && !EBevel->Modified())
        FSeries->SetBevelSize(UDBevel->Position());
}

void TBarSeriesEditor::SEBarwidthChange(TObject*) {
    if (CanWrite() && !SEBarwidth->Modified())
        FSeries->SetBarWidthPercent(UDBarWidth->Position());
}

void TBarSeriesEditor::SEBarOffsetChange(TObject*) {
    if (CanWrite() && !SEBarOffset->Modified())
        FSeries->SetOffsetPercent(UDBarOffset->Position());
}

void TBarSeriesEditor::Edit1Change(TObject*) {
    // Edit1 and UDDepth together hold the depth in percent.
    if (CanWrite() && !Edit1->Modified())
        FSeries->SetDepthPercent(UDDepth->Position());
}

void TBarSeriesEditor::CBBarSideMarginsClick(TObject*) {
    if (CanWrite())
        FSeries->SetSideMargins(CBBarSideMargins->Checked());
}

void TBarSeriesEditor::CBMarksAutoPositionClick(TObject*) {
    if (CanWrite())
        FSeries->SetAutoMarkPosition(CBMarksAutoPosition->Checked());
}

void TBarSeriesEditor::TypedNumberExit(TObject* Sender) {
    // Serves several edits, so the one being left is taken from Sender; a sender that is no edit
    // is ignored.
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && CanWrite())
        TakeTypedPosition(edit);
}

bool TBarSeriesEditor::CommitTypedNumbers() {
    // True when nothing can be written, so an editor without a series does not hold its caller up.
    // A new number edit must join this list, or its typed text is not committed here.
    return !CanWrite() || CommitTypedPositions({EBevel, SEBarwidth, SEBarOffset, Edit1});
}

TCustomBarSeries* TBarSeriesEditor::Series() const {
    // Null until FormShow has taken a series.
    return FSeries.Get();
}

} // namespace chart
