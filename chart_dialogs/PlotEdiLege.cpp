/*
 * Connects one legend and its title to the controls of an editor page, with each accepted change
 * written to the legend at once. Creation takes the legend and inserts the shape editor tabs, and
 * showing the page copies the legend's state into the controls. From then on the change handlers
 * carry single values the other way. FLoading separates the two directions: while it is true the
 * handlers ignore events, so filling a control does not write back. The handlers also test
 * FLegend, and do nothing when there is no legend. Numbers still being typed are held back until
 * their edit is left or CommitTypedNumbers is called.
 */
#include "chart_dialogs/PlotEdiLege.h"

#include "chart/ChartLegend.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/ChartPageLinks.h"
#include "chart_dialogs/PlotCustomShapeEditor.h"
#include "chart_dialogs/PlotEdiTitl.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotSymbolEditor.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFormPlotLegend, TForm)

PLAT_PROPERTIES(TFormPlotLegend) {
    using F = TFormPlotLegend;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("CBShow", &F::CBShow);
    props.Field("CBInverted", &F::CBInverted);
    props.Field("L7", &F::L7);
    props.Field("CBLegendStyle", &F::CBLegendStyle);
    props.Field("L12", &F::L12);
    props.Field("CBLegStyle", &F::CBLegStyle);
    props.Field("BDivLines", &F::BDivLines);
    props.Field("Label1", &F::Label1);
    props.Field("EVertSpacing", &F::EVertSpacing);
    props.Field("UDVertSpacing", &F::UDVertSpacing);
    props.Field("CBFontColor", &F::CBFontColor);
    props.Field("CBCheckBoxes", &F::CBCheckBoxes);
    props.Field("TabSheet3", &F::TabSheet3);
    props.Field("L10", &F::L10);
    props.Field("SETopPos", &F::SETopPos);
    props.Field("UDTopPos", &F::UDTopPos);
    props.Field("L1", &F::L1);
    props.Field("SEMargin", &F::SEMargin);
    props.Field("UDMargin", &F::UDMargin);
    props.Field("CBResizeChart", &F::CBResizeChart);
    props.Field("RGPosition", &F::RGPosition);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("CBCustPos", &F::CBCustPos);
    props.Field("CBPosPercent", &F::CBPosPercent);
    props.Field("Label4", &F::Label4);
    props.Field("ECustLeft", &F::ECustLeft);
    props.Field("UDLeft", &F::UDLeft);
    props.Field("Label5", &F::Label5);
    props.Field("ECustTop", &F::ECustTop);
    props.Field("UDTop", &F::UDTop);
    props.Field("TabSymbol", &F::TabSymbol);
    props.Field("TabTitle", &F::TabTitle);
    props.Field("PageControl2", &F::PageControl2);
    props.Field("TabSheet4", &F::TabSheet4);
    props.Field("Label6", &F::Label6);
    props.Field("MemoText", &F::MemoText);
    props.Field("Label7", &F::Label7);
    props.Field("CBTextAlign", &F::CBTextAlign);
    props.Field("CBTitleVisible", &F::CBTitleVisible);
    // No code here assigns these handlers to controls; they are published by name, so a string and
    // its method have to be renamed together.
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("CBShowClick", &F::CBShowClick);
    props.Method("CBInvertedClick", &F::CBInvertedClick);
    props.Method("CBLegendStyleChange", &F::CBLegendStyleChange);
    props.Method("CBLegStyleChange", &F::CBLegStyleChange);
    props.Method("EVertSpacingChange", &F::EVertSpacingChange);
    props.Method("CBFontColorClick", &F::CBFontColorClick);
    props.Method("CBCheckBoxesChange", &F::CBCheckBoxesChange);
    props.Method("SETopPosChange", &F::SETopPosChange);
    props.Method("SEMarginChange", &F::SEMarginChange);
    props.Method("CBResizeChartClick", &F::CBResizeChartClick);
    props.Method("RGPositionClick", &F::RGPositionClick);
    props.Method("CBCustPosClick", &F::CBCustPosClick);
    props.Method("CBPosPercentClick", &F::CBPosPercentClick);
    props.Method("ECustLeftChange", &F::ECustLeftChange);
    props.Method("ECustTopChange", &F::ECustTopChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("MemoTextChange", &F::MemoTextChange);
    props.Method("CBTextAlignChange", &F::CBTextAlignChange);
    props.Method("CBTitleVisibleClick", &F::CBTitleVisibleClick);
}

namespace {

// The rows of "No check boxes", "Check boxes", "Radio buttons".
int CheckBoxesRow(const TChartLegend& Legend) {
    // The flag is tested before the style, because the style keeps a value even when the boxes are
    // off. Flag off with cbsRadio gives row 0, flag on with cbsRadio gives row 2.
    if (!Legend.CheckBoxes())
        return 0;
    return Legend.CheckBoxesStyle() == cbsCheck ? 1 : 2;
}

} // namespace

TFormPlotLegend* TFormPlotLegend::Create(TComponent* AOwner, TChartLegend* Legend) {
    // The form has to exist before SetLegend runs, since that call inserts tabs into the form's
    // page controls. A null legend is accepted here and leaves a page whose handlers do nothing.
    auto* page = NewForm<TFormPlotLegend>(AOwner);
    page->SetLegend(Legend);
    return page;
}

void TFormPlotLegend::FormCreate(TObject*) {
    // Stays true until the end of the first FormShow that finds a legend, so events fired while
    // the page is being set up change nothing.
    FLoading = true;
    GreyPageWhenGone(this, FLegend);
    PageControl1->SetActivePage(TabSheet1);
}

void TFormPlotLegend::SetLegend(TChartLegend* Legend) {
    FLegend = Legend;
    FLegendShapeEditor = InsertShapeEditorTabs(PageControl1, Legend);
    // The title is reached through the legend, so without a legend its shape editor gets null as
    // well.
    FTitleShapeEditor = InsertShapeEditorTabs(PageControl2, Legend ? Legend->Title() : nullptr);
    // Both shape editors made their first page active; the page opens on its own first tabs.
    PageControl1->SetActivePage(TabSheet1);
    PageControl2->SetActivePage(TabSheet4);
}

void TFormPlotLegend::FormShow(TObject*) {
    // Leaving here on a first show also leaves FLoading true, which keeps the handlers idle on the
    // unfilled page.
    if (!FLegend)
        return;
    {
        // Restores the earlier value at the end of the block: true on the first show, false on
        // later ones. The helpers called inside nest their own guard and so cannot end the loading
        // early.
        TemporaryChange<bool> loading(FLoading, true);
        UDTopPos->SetPosition(FLegend->TopPos());
        CBCustPos->SetChecked(FLegend->CustomPosition());
        CBPosPercent->SetChecked(FLegend->PositionUnits() == muPercent);
        FillCustomPosition();
        CBFontColor->SetChecked(FLegend->FontSeriesColor());
        CBResizeChart->SetChecked(FLegend->ResizeChart());
        // The enum value serves directly as the row, here and for the text style and alignment
        // below, so the rows must stand in the order of the enums. The change handlers cast the
        // row back in the same way.
        CBLegendStyle->SetItemIndex(FLegend->LegendStyle());
        CBLegStyle->SetItemIndex(FLegend->TextStyle());
        CBShow->SetChecked(FLegend->Visible());
        CBInverted->SetChecked(FLegend->Inverted());
        CBCheckBoxes->SetItemIndex(CheckBoxesRow(*FLegend));
        RGPosition->SetItemIndex(FLegend->Alignment());
        UDVertSpacing->SetPosition(FLegend->VertSpacing());
        BDivLines->AttachPen(FLegend->DividingLines());
        FillMargin();
        EnableCustomPosition();

        // One symbol editor serves every show; a later show refreshes it from the legend.
        if (!FSymbolEditor) {
            FSymbolEditor = NewForm<TSymbolEditor>(this);
            EmbedForm(FSymbolEditor, TabSymbol, FLegend->Symbol());
        } else {
            FSymbolEditor->SetSymbol(FLegend->Symbol());
        }

        TLegendTitle* title = FLegend->Title();
        MemoText->Lines()->Assign(*title->Text());
        CBTextAlign->SetItemIndex(TextAlignmentRow(title->TextAlignment()));
        CBTitleVisible->SetChecked(title->Visible());
        FLegendShapeEditor->SetShape(FLegend);
        FTitleShapeEditor->SetShape(title);
    }
    // The guard above has only put back the true set by FormCreate on a first show; this line is
    // what lets the handlers start working.
    FLoading = false;
    // The title lines are the user's text: the hook must not translate them.
    CallControlHookExcept(this, {MemoText});
}

// Shows the position in the legend's current unit, pixels or percent. Like FillMargin and
// EnableCustomPosition, it uses FLegend unchecked, so callers must have tested it first.
void TFormPlotLegend::FillCustomPosition() {
    // Writing the up-downs fires the edits' change events: they are not the user's.
    TemporaryChange<bool> loading(FLoading, true);
    const bool pixels = FLegend->PositionUnits() == muPixels;
    UDLeft->SetPosition(pixels ? FLegend->Left() : FLegend->LeftPercent());
    UDTop->SetPosition(pixels ? FLegend->Top() : FLegend->TopPercent());
}

void TFormPlotLegend::FillMargin() {
    TemporaryChange<bool> loading(FLoading, true);
    // One box serves two margins: the horizontal one for a vertical legend, the vertical one
    // otherwise. SEMarginChange has to choose by the same test, or it would write the shown number
    // to the wrong margin.
    UDMargin->SetPosition(FLegend->IsVertical() ? FLegend->HorizMargin() : FLegend->VertMargin());
}

void TFormPlotLegend::EnableCustomPosition() {
    TemporaryChange<bool> loading(FLoading, true);
    FillCustomPosition();
    const bool custom = FLegend->CustomPosition();
    // The two groups exclude each other: a custom position enables the left and top boxes and the
    // percent choice, an automatic one enables the resize, margin and top position controls.
    SetControlsEnabled(custom, {ECustLeft, ECustTop, UDLeft, UDTop, CBPosPercent});
    SetControlsEnabled(!custom, {CBResizeChart, UDMargin, SEMargin, SETopPos, UDTopPos});
}

void TFormPlotLegend::CBShowClick(TObject*) {
    if (!FLoading && FLegend)
        FLegend->SetVisible(CBShow->Checked());
}

void TFormPlotLegend::CBInvertedClick(TObject*) {
    if (!FLoading && FLegend)
        FLegend->SetInverted(CBInverted->Checked());
}

void TFormPlotLegend::CBLegendStyleChange(TObject*) {
    const int row = CBLegendStyle->ItemIndex();
    // A row outside the enum, such as a negative one for no selection, is dropped before the cast.
    if (!FLoading && FLegend && row >= lsAuto && row <= lsLastValues)
        FLegend->SetLegendStyle(static_cast<TLegendStyle>(row));
}

void TFormPlotLegend::CBLegStyleChange(TObject*) {
    const int row = CBLegStyle->ItemIndex();
    if (!FLoading && FLegend && row >= ltsPlain && row <= ltsXAndPercent)
        FLegend->SetTextStyle(static_cast<TLegendTextStyle>(row));
}

void TFormPlotLegend::EVertSpacingChange(TObject*) {
    // A number being typed counts once its edit is left.
    if (!FLoading && FLegend && !EVertSpacing->Modified())
        FLegend->SetVertSpacing(UDVertSpacing->Position());
}

void TFormPlotLegend::CBFontColorClick(TObject*) {
    if (!FLoading && FLegend)
        FLegend->SetFontSeriesColor(CBFontColor->Checked());
}

void TFormPlotLegend::CBCheckBoxesChange(TObject*) {
    const int row = CBCheckBoxes->ItemIndex();
    if (FLoading || !FLegend || row < 0)
        return;
    // Row 0 stores off and radio, row 1 on and check, row 2 on and radio. CheckBoxesRow turns each
    // pair back into the same row.
    FLegend->SetCheckBoxes(row > 0);
    // "No check boxes" takes the radio style too, as stored charts expect.
    FLegend->SetCheckBoxesStyle(row == 1 ? cbsCheck : cbsRadio);
}

void TFormPlotLegend::SETopPosChange(TObject*) {
    if (!FLoading && FLegend && !SETopPos->Modified())
        FLegend->SetTopPos(UDTopPos->Position());
}

void TFormPlotLegend::SEMarginChange(TObject*) {
    if (FLoading || !FLegend || SEMargin->Modified())
        return;
    if (FLegend->IsVertical())
        FLegend->SetHorizMargin(UDMargin->Position());
    else
        FLegend->SetVertMargin(UDMargin->Position());
}

void TFormPlotLegend::CBResizeChartClick(TObject*) {
    if (!FLoading && FLegend)
        FLegend->SetResizeChart(CBResizeChart->Checked());
}

void TFormPlotLegend::RGPositionClick(TObject*) {
    const int row = RGPosition->ItemIndex();
    if (FLoading || !FLegend || row < laLeft || row > laBottom)
        return;
    // The alignment is set first because FillMargin then asks the legend whether it is vertical.
    FLegend->SetAlignment(static_cast<TLegendAlignment>(row));
    // The margin box edits the other margin when the legend turns between vertical and horizontal.
    FillMargin();
}

void TFormPlotLegend::CBCustPosClick(TObject*) {
    if (FLoading || !FLegend)
        return;
    const bool custom = CBCustPos->Checked();
    FLegend->SetCustomPosition(custom);
    if (custom) {
        // A custom position switches resizing off in the legend and in its check box, with the
        // guard keeping the box's event out. Clearing the custom position later enables the box
        // again but does not tick it.
        FLegend->SetResizeChart(false);
        TemporaryChange<bool> loading(FLoading, true);
        CBResizeChart->SetChecked(false);
    }
    EnableCustomPosition();
}

void TFormPlotLegend::CBPosPercentClick(TObject*) {
    if (FLoading || !FLegend)
        return;
    // The unit changes before the refill. In the other order the boxes would keep numbers of the
    // old unit, and the next edit would store them as the new one.
    FLegend->SetPositionUnits(CBPosPercent->Checked() ? muPercent : muPixels);
    FillCustomPosition();
}

void TFormPlotLegend::ECustLeftChange(TObject*) {
    // Left and top are written only while the custom position is on, so a change in these boxes
    // cannot move an automatically placed legend.
    if (FLoading || !FLegend || !FLegend->CustomPosition() || ECustLeft->Modified())
        return;
    if (FLegend->PositionUnits() == muPixels)
        FLegend->SetLeft(UDLeft->Position());
    else
        FLegend->SetLeftPercent(UDLeft->Position());
}

void TFormPlotLegend::ECustTopChange(TObject*) {
    if (FLoading || !FLegend || !FLegend->CustomPosition() || ECustTop->Modified())
        return;
    if (FLegend->PositionUnits() == muPixels)
        FLegend->SetTop(UDTop->Position());
    else
        FLegend->SetTopPercent(UDTop->Position());
}

// Works from Sender, so one handler can serve several number edits; a sender that is not an edit
// is ignored.
void TFormPlotLegend::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && !FLoading && FLegend)
        TakeTypedPosition(edit);
}

bool TFormPlotLegend::CommitTypedNumbers() {
    // With no legend, or while loading, there is nothing to take over, which counts as success.
    // Otherwise the result is that of CommitTypedPositions for the five number edits.
    if (FLoading || !FLegend)
        return true;
    return CommitTypedPositions({EVertSpacing, SETopPos, SEMargin, ECustLeft, ECustTop});
}

void TFormPlotLegend::MemoTextChange(TObject*) {
    // The memo's lines are the title's lines: a line of a chart text ends at each line break.
    if (!FLoading && FLegend)
        FLegend->Title()->SetText(MemoText->Lines());
}

void TFormPlotLegend::CBTextAlignChange(TObject*) {
    const int row = CBTextAlign->ItemIndex();
    // Alignment rows go through TextAlignmentOfRow, the counterpart of TextAlignmentRow in
    // FormShow, instead of a cast. Only a negative row is refused here.
    if (!FLoading && FLegend && row >= 0)
        FLegend->Title()->SetTextAlignment(TextAlignmentOfRow(row));
}

void TFormPlotLegend::CBTitleVisibleClick(TObject*) {
    if (!FLoading && FLegend)
        FLegend->Title()->SetVisible(CBTitleVisible->Checked());
}

} // namespace chart
