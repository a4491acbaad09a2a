/*
 * Runs the print preview form by filling its controls from the printer and from the chart shown in
 * PlotPreviewPanel1, and by writing each change straight back to them. FormShow hands the tagged
 * chart to the panel, and later handlers reach it through Chart(), which can be null. Margins
 * travel both ways: a step or typed number goes through MarginChanged into the chart, while a drag
 * or a proportional recalculation comes back through PlotPreviewPanel1ChangeMargins into the
 * up-downs. FMarginsUpdating and FProportionalUpdating keep these two directions from answering
 * each other.
 */
#include "chart_dialogs/PlotPrevi.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/UpDown.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TChartPreview, TForm)

namespace {

// The orientation each printer gets when the dialog shows (nothing turns it off).
constexpr bool kLandscapeAtShow = true;

// A margin's edit, the up-down that steps it, and the chart's margin across from the one it sets.
struct TMarginField {
    TEdit* TChartPreview::*Edit;
    TUpDown* TChartPreview::*UpDown;
    int TRect::*Opposite;
};
// The left edit is paired with TRect::Right because the two share the sheet's width, as top and
// bottom share its height; a typed margin is judged against its partner.
const TMarginField kMarginFields[] = {
    {&TChartPreview::SETopMa, &TChartPreview::UDTopMa, &TRect::Bottom},
    {&TChartPreview::SELeftMa, &TChartPreview::UDLeftMa, &TRect::Right},
    {&TChartPreview::SEBotMa, &TChartPreview::UDBotMa, &TRect::Top},
    {&TChartPreview::SERightMa, &TChartPreview::UDRightMa, &TRect::Left},
};

} // namespace

TChartPreview::TChartPreview(TComponent* AOwner) : TTagSubjectForm(AOwner) {}

TChartPreview::~TChartPreview() {
    // OnDestroy is a handler of this form: it has to run while the form is still whole.
    BeforeDestruction();
}

// Asked afresh on each use rather than kept, because the panel drops its chart when that chart
// goes.
TCustomPlotPanel* TChartPreview::Chart() const {
    return PlotPreviewPanel1->Panel();
}

void TChartPreview::HideCloseButton() {
    PanelClose->SetVisible(false);
}

void TChartPreview::FormCreate(TObject*) {
    // Stays set until the first PlotPreviewPanel1ChangeMargins clears it, so that a margin event
    // before the form is filled neither enables Reset nor unchecks the proportional box.
    FMarginsUpdating = true;
    FProportionalUpdating = false;
}

void TChartPreview::FormDestroy(TObject*) {
    // Null is fine here: without a NavigatorClass none was created. Clearing the pointer makes
    // PageNavigator() answer null from now on.
    delete FPageNavigator;
    FPageNavigator = nullptr;
}

// Run again after the setup dialog, which can leave another printer selected.
void TChartPreview::FillPrinters() {
    CBPrinters->Items()->Assign(Printer()->Printers());
    CBPrinters->SetItemIndex(Printer()->PrinterIndex());
}

// Item 1 is landscape and item 0 portrait; OrientationClick reads the same numbering back.
void TChartPreview::ShowPrinterOrientation() {
    Orientation->SetItemIndex(Printer()->Orientation() == poLandscape ? 1 : 0);
}

void TChartPreview::FormShow(TObject*) {
    if (NavigatorClass != nullptr && NavigatorClass->Create != nullptr) {
        FPageNavigator = dynamic_cast<TCustomPlotNavigator*>(NavigatorClass->Create(this));
        if (FPageNavigator != nullptr) {
            FPageNavigator->SetParent(Panel2);
            FPageNavigator->SetAlign(alBottom);
            FPageNavigator->SetHelpContext(1488);
            // A navigator button can change the page the chart shows, so the sheet has to be drawn
            // again.
            FPageNavigator->OnButtonClicked = [this](TPlotNavigateBtn) { PlotPreviewPanel1->Invalidate(); };
        }
    }
    Screen->SetCursor(crDefault);
    // Three cases: a chart in the tag is shown, a tagged chart that has since gone empties the
    // panel, and with no tag at all the panel keeps the chart it already has.
    if (TCustomPlotPanel* chart = TagSubject<TCustomPlotPanel>())
        PlotPreviewPanel1->SetPanel(chart);
    else if (TagSubjectWent())
        PlotPreviewPanel1->SetPanel(nullptr);
    // Without a print queue the sheet and the print go to the PDF file entry.
    EnsurePrinterChosen();
    FillPrinters();
    if (!PrinterInstalled()) {
        SetControlsEnabled(false, {BPrint, BSetupPrinter, Orientation});
    } else {
        // The orientation is settled before ProportionalUpdate below, which computes margins for
        // the page as it then lies.
        if (kLandscapeAtShow)
            Printer()->SetOrientation(poLandscape);
        ShowPrinterOrientation();
    }
    if (TCustomPlotPanel* chart = Chart()) {
        // Showing the form again with the same chart keeps the one notification already asked for;
        // a different chart first releases the old one.
        if (chart != FShownChart.Get()) {
            if (TCustomPlotPanel* old = FShownChart)
                old->RemoveFreeNotification(this);
            FShownChart = chart;
            chart->FreeNotification(this);
        }
        CBProp->SetChecked(chart->PrintProportional());
        // The track bar runs 100 above the chart's value: a resolution of 0 sits at position 100
        // and one of -100 at position 0. TrackBar1Change takes the 100 off again.
        Resolution->SetPosition(chart->PrintResolution() + 100);
        // Reset returns to the margins found at show, unless ProportionalUpdate on the next line
        // replaces them with proportional ones.
        FResetMargins = chart->PrintMargins();
        ProportionalUpdate();
        if (FPageNavigator != nullptr)
            FPageNavigator->SetPanel(chart);
    } else {
        SetControlsEnabled(false, {CBProp, Resolution, GBMargins, BPrint});
    }
    CheckBox1->SetChecked(PlotPreviewPanel1->AsBitmap());
    CallControlHook(this);
}

void TChartPreview::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    // While the form itself is being destroyed its controls may already be gone, so nothing is
    // greyed then.
    if (Operation != opRemove || AComponent == nullptr || AComponent != FShownChart.Get() ||
        (ComponentState() & csDestroying))
        return;
    FShownChart = nullptr;
    SetControlsEnabled(false, {CBProp, Resolution, GBMargins, BReset, BPrint});
    PlotPreviewPanel1->Invalidate();
}

void TChartPreview::ProportionalUpdate() {
    TCustomPlotPanel* chart = Chart();
    if (chart == nullptr)
        return;
    if (chart->PrintProportional() && PrinterInstalled()) {
        // The computed margins also become the target of Reset, so Reset does not bring back
        // margins that no longer fit the page.
        FResetMargins = chart->ProportionalPrintMargins();
        chart->SetPrintMargins(FResetMargins);
    }
    PlotPreviewPanel1ChangeMargins(PlotPreviewPanel1, false, chart->PrintMargins());
    PlotPreviewPanel1->Invalidate();
}

// Serves both as the panel's drag event and as the way this form refills its up-downs. Callers
// have already stored NewMargins in the chart, so change events raised by the filling write back
// what is there.
void TChartPreview::PlotPreviewPanel1ChangeMargins(TObject*, bool DisableProportional,
                                                   const TRect& NewMargins) {
    FMarginsUpdating = true;
    // Clears the flag on every way out. It does not restore the earlier value, which is how the
    // initial true from FormCreate ends.
    ScopeGuard updated([this] { FMarginsUpdating = false; });
    UDLeftMa->SetPosition(NewMargins.Left);
    UDRightMa->SetPosition(NewMargins.Right);
    UDTopMa->SetPosition(NewMargins.Top);
    UDBotMa->SetPosition(NewMargins.Bottom);
    if (DisableProportional) {
        if (TCustomPlotPanel* chart = Chart())
            chart->SetPrintProportional(false);
        // Without this flag the click raised by unchecking the box would run CBPropClick, and
        // through ProportionalUpdate come back into this method.
        TemporaryChange<bool> updating(FProportionalUpdating, true);
        CBProp->SetChecked(false);
    }
}

// Moves one up-down position into the chart. Changes made by the form's own filling stop halfway,
// before the redraw and the Reset and proportional boxes are touched.
void TChartPreview::MarginChanged(TEdit* Edit, TUpDown* UpDown, int TRect::*Side, int TRect::*Opposite) {
    TCustomPlotPanel* chart = Chart();
    // Positions set before the form is on screen are not the user's and must not overwrite the
    // chart's margins.
    if (!Showing() || chart == nullptr)
        return;
    // Text being typed is no margin yet ("1000,5" passes through "10"): it counts once the edit is left.
    if (Edit->Modified())
        return;
    TRect margins = chart->PrintMargins();
    const int position = static_cast<int16_t>(UpDown->Position());
    // Opposite margins must leave some paper between them. With 30 percent on the right, 69 is
    // accepted on the left, but 70 makes 100 and puts the up-down back to the stored margin.
    if (margins.*Opposite + position >= 100) {
        UpDown->SetPosition(margins.*Side);
        return;
    }
    margins.*Side = position;
    chart->SetPrintMargins(margins);
    if (FMarginsUpdating)
        return;
    PlotPreviewPanel1->Invalidate();
    // Compares what the chart now holds, so stepping back to the starting margins by hand disables
    // Reset again.
    BReset->SetEnabled(chart->PrintMargins() != FResetMargins);
    // A margin set by hand ends proportional printing. FProportionalUpdating is clear here, so
    // CBPropClick is free to pass the change on to the chart.
    CBProp->SetChecked(false);
}

void TChartPreview::SETopMaChange(TObject*) {
    MarginChanged(SETopMa, UDTopMa, &TRect::Top, &TRect::Bottom);
}

void TChartPreview::SELeftMaChange(TObject*) {
    MarginChanged(SELeftMa, UDLeftMa, &TRect::Left, &TRect::Right);
}

void TChartPreview::SEBotMaChange(TObject*) {
    MarginChanged(SEBotMa, UDBotMa, &TRect::Bottom, &TRect::Top);
}

void TChartPreview::SERightMaChange(TObject*) {
    MarginChanged(SERightMa, UDRightMa, &TRect::Right, &TRect::Left);
}

// Finds the edit's row in kMarginFields and takes its text if MarginRefusal has no objection. The
// opposite margin is read at the moment of the check. With no chart, or for an edit outside the
// table, it answers true so that nothing is held up.
bool TChartPreview::CommitTypedMargin(TEdit* Edit) {
    TCustomPlotPanel* chart = Chart();
    for (const TMarginField& f : kMarginFields)
        if (chart != nullptr && Edit == this->*f.Edit)
            return TakeTypedPosition(Edit, this->*f.UpDown, [chart, &f](int Value) {
                return MarginRefusal(Value, chart->PrintMargins().*f.Opposite);
            });
    return true;
}

void TChartPreview::MarginExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        CommitTypedMargin(edit);
}

// The list is built from kMarginFields, so each margin in the table is committed by the same rule
// as on leaving its edit.
bool TChartPreview::CommitTypedNumbers() {
    std::vector<TEdit*> edits;
    for (const TMarginField& f : kMarginFields)
        edits.push_back(this->*f.Edit);
    return CommitEachEdit(edits, [this](TEdit* Edit) { return CommitTypedMargin(Edit); });
}

bool TChartPreview::CloseQuery() {
    // The margins are live and Close is the dialog's only answer: however it closes (Close, Enter or
    // Escape from within an edit, the window's close button), a number still being typed counts, and a
    // text the dialog refused is dropped without a word rather than holding the user in the dialog.
    return LiveEditorMayClose(this) && TForm::CloseQuery();
}

void TChartPreview::CBPropClick(TObject*) {
    if (FProportionalUpdating)
        return;
    if (TCustomPlotPanel* chart = Chart()) {
        chart->SetPrintProportional(CBProp->Checked());
        // Switching on recomputes the margins; switching off leaves them as they stand and only
        // refills the up-downs.
        ProportionalUpdate();
    }
}

void TChartPreview::BResetClick(TObject*) {
    if (TCustomPlotPanel* chart = Chart()) {
        chart->SetPrintMargins(FResetMargins);
        // Passing false leaves the proportional box and the chart's setting alone, as Reset
        // concerns the margins only.
        PlotPreviewPanel1ChangeMargins(PlotPreviewPanel1, false, FResetMargins);
    }
    PlotPreviewPanel1->Invalidate();
    BReset->SetEnabled(false);
}

void TChartPreview::OrientationClick(TObject*) {
    if (Orientation->ItemIndex() < 0 || !PrinterInstalled())
        return;
    Printer()->SetOrientation(Orientation->ItemIndex() == 1 ? poLandscape : poPortrait);
    ProportionalUpdate();
    // ProportionalUpdate returns early without a chart, yet the empty sheet still has to be drawn
    // in its new shape.
    PlotPreviewPanel1->Invalidate();
}

void TChartPreview::CBPrintersChange(TObject*) {
    if (CBPrinters->ItemIndex() < 0)
        return;
    Printer()->SetPrinterIndex(CBPrinters->ItemIndex());
    // The new printer's own orientation is shown first. Otherwise OrientationClick, called next to
    // refresh margins and sheet, would force the previous printer's orientation on it.
    ShowPrinterOrientation();
    OrientationClick(Orientation);
}

void TChartPreview::BSetupPrinterClick(TObject*) {
    // The preview may go with its owner while the printer's setup shows; the setup dialog is no part of
    // it, so that it does not go while its Execute still runs.
    TPrinterSetupDialog setup(nullptr);
    // Becomes null if the form is destroyed during the modal run; after that run members are
    // reached only through it.
    TPersistentRef<TChartPreview> self(this);
    ModalRun([&setup] { return setup.Execute(); }, self);
    if (!self)
        return;
    self->FillPrinters();
    self->ShowPrinterOrientation();
    self->PlotPreviewPanel1->Invalidate();
}

void TChartPreview::BPrintClick(TObject*) {
    Screen->SetCursor(crHourGlass);
    // Restores the cursor on each return below, and touches no member, so it works even when the
    // form has gone.
    ScopeGuard cursor([] { Screen->SetCursor(crDefault); });
    // A chart of several pages is printed by its navigator; a single page, or a form without a
    // navigator, goes through the panel.
    if (FPageNavigator != nullptr && FPageNavigator->PageCount() > 1) {
        FPageNavigator->Print();
        return;
    }
    // A job for the PDF file entry needs the file first; cancelling it prints nothing, and so does the
    // preview or its chart going while the file is asked.
    TPersistentRef<TChartPreview> self(this);
    TPersistentRef<TCustomPlotPanel> chart(Chart());
    if (ModalRun([] { return ChoosePrintOutput(); }, self, chart))
        self->PlotPreviewPanel1->Print();
}

void TChartPreview::TrackBar1Change(TObject*) {
    if (TCustomPlotPanel* chart = Chart())
        chart->SetPrintResolution(Resolution->Position() - 100);
    PlotPreviewPanel1->Invalidate();
}

void TChartPreview::CheckBox1Click(TObject*) {
    PlotPreviewPanel1->SetAsBitmap(CheckBox1->Checked());
}

void TChartPreview::ShowMarginsClick(TObject*) {
    PlotPreviewPanel1->Margins()->SetVisible(ShowMargins->Checked());
}

void TChartPreview::Panel1Resize(TObject*) {
    // Stretches the list up to Panel3: with Panel3 at 400 and the list starting at 80, it becomes
    // 320 wide.
    CBPrinters->SetWidth(Panel3->Left() - CBPrinters->Left());
}

void TChartPreview::BCloseClick(TObject*) {
    Close();
}

// Registers controls and handlers under the names of their members, so renaming a member means
// looking at whatever refers to it by that name too.
PLAT_PROPERTIES(TChartPreview) {
    using F = TChartPreview;
    props.Field("Panel1", &F::Panel1);
    props.Field("Label1", &F::Label1);
    props.Field("CBPrinters", &F::CBPrinters);
    props.Field("Panel3", &F::Panel3);
    props.Field("BSetupPrinter", &F::BSetupPrinter);
    props.Field("BPrint", &F::BPrint);
    props.Field("PanelClose", &F::PanelClose);
    props.Field("BClose", &F::BClose);
    props.Field("Panel2", &F::Panel2);
    props.Field("Orientation", &F::Orientation);
    props.Field("GBMargins", &F::GBMargins);
    props.Field("SETopMa", &F::SETopMa);
    props.Field("SELeftMa", &F::SELeftMa);
    props.Field("SEBotMa", &F::SEBotMa);
    props.Field("SERightMa", &F::SERightMa);
    props.Field("UDTopMa", &F::UDTopMa);
    props.Field("UDLeftMa", &F::UDLeftMa);
    props.Field("UDBotMa", &F::UDBotMa);
    props.Field("UDRightMa", &F::UDRightMa);
    props.Field("PanelMargins", &F::PanelMargins);
    props.Field("BReset", &F::BReset);
    props.Field("ShowMargins", &F::ShowMargins);
    props.Field("ChangeDetailGroup", &F::ChangeDetailGroup);
    props.Field("Resolution", &F::Resolution);
    props.Field("Panel4", &F::Panel4);
    props.Field("CBProp", &F::CBProp);
    props.Field("CheckBox1", &F::CheckBox1);
    props.Field("PlotPreviewPanel1", &F::PlotPreviewPanel1);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("Panel1Resize", &F::Panel1Resize);
    props.Method("CBPrintersChange", &F::CBPrintersChange);
    props.Method("BSetupPrinterClick", &F::BSetupPrinterClick);
    props.Method("BPrintClick", &F::BPrintClick);
    props.Method("BCloseClick", &F::BCloseClick);
    props.Method("OrientationClick", &F::OrientationClick);
    props.Method("SETopMaChange", &F::SETopMaChange);
    props.Method("SELeftMaChange", &F::SELeftMaChange);
    props.Method("SEBotMaChange", &F::SEBotMaChange);
    props.Method("SERightMaChange", &F::SERightMaChange);
    props.Method("MarginExit", &F::MarginExit);
    props.Method("BResetClick", &F::BResetClick);
    props.Method("ShowMarginsClick", &F::ShowMarginsClick);
    props.Method("TrackBar1Change", &F::TrackBar1Change);
    props.Method("CBPropClick", &F::CBPropClick);
    props.Method("CheckBox1Click", &F::CheckBox1Click);
    props.Method("PlotPreviewPanel1ChangeMargins", &F::PlotPreviewPanel1ChangeMargins);
}

} // namespace chart
