/*
 * Edits a chart's zoom, panning, margins and cursor live, and shows a print preview whose
 * navigator steps through the chart's pages. FormShow copies the chart's settings into the
 * controls while FLoading is set; afterwards the change handlers write single settings back,
 * guarded by CanWrite. Typed numbers take a second path: an edit marked Modified is skipped by its
 * change handler and taken by CommitTypedNumber when it is left, or by CommitTypedNumbers for the
 * whole page. Chart and page are held through persistent references across modal loops, since
 * either may be freed there.
 */
#include "chart_dialogs/PlotEdiGene.h"

#include <iterator>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/ChartPageLinks.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/UpDown.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TChartPageNavigator, TCustomPlotNavigator)
PLAT_PROPERTIES(TChartPageNavigator) {
    // The property has no field behind it: getter and setter both go through the panel that the
    // base class holds.
    props.Component("Chart", &TChartPageNavigator::Chart, &TChartPageNavigator::SetChart);
}

PLAT_CLASS_INFO_CREATABLE(TFormPlotGeneral, TForm)
PLAT_PROPERTIES(TFormPlotGeneral) {
    using F = TFormPlotGeneral;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("CBAllowZoom", &F::CBAllowZoom);
    props.Field("CBAnimatedZoom", &F::CBAnimatedZoom);
    props.Field("LSteps", &F::LSteps);
    props.Field("SEAniZoomSteps", &F::SEAniZoomSteps);
    props.Field("UDAniZoomSteps", &F::UDAniZoomSteps);
    props.Field("BZoomPen", &F::BZoomPen);
    props.Field("BZoomColor", &F::BZoomColor);
    props.Field("Label1", &F::Label1);
    props.Field("EMinPix", &F::EMinPix);
    props.Field("UDMinPix", &F::UDMinPix);
    props.Field("Label2", &F::Label2);
    props.Field("CBDir", &F::CBDir);
    props.Field("Label3", &F::Label3);
    props.Field("CBZoomMouse", &F::CBZoomMouse);
    props.Field("CBUpLeft", &F::CBUpLeft);
    props.Field("TabSheet2", &F::TabSheet2);
    props.Field("RGPanning", &F::RGPanning);
    props.Field("Label4", &F::Label4);
    props.Field("CBScrollMouse", &F::CBScrollMouse);
    props.Field("Panel1", &F::Panel1);
    props.Field("Label6", &F::Label6);
    props.Field("CBCursor", &F::CBCursor);
    props.Field("BPrint", &F::BPrint);
    props.Field("GBMargins", &F::GBMargins);
    props.Field("SETopMa", &F::SETopMa);
    props.Field("SELeftMa", &F::SELeftMa);
    props.Field("SEBotMa", &F::SEBotMa);
    props.Field("SERightMa", &F::SERightMa);
    props.Field("UDTopMa", &F::UDTopMa);
    props.Field("UDLeftMa", &F::UDLeftMa);
    props.Field("UDBotMa", &F::UDBotMa);
    props.Field("UDRightMa", &F::UDRightMa);
    props.Field("Label5", &F::Label5);
    props.Field("CBMarUnits", &F::CBMarUnits);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("SETopMaChange", &F::SETopMaChange);
    props.Method("SELeftMaChange", &F::SELeftMaChange);
    props.Method("SEBotMaChange", &F::SEBotMaChange);
    props.Method("SERightMaChange", &F::SERightMaChange);
    props.Method("CBMarUnitsChange", &F::CBMarUnitsChange);
    props.Method("RGPanningClick", &F::RGPanningClick);
    props.Method("CBScrollMouseChange", &F::CBScrollMouseChange);
    props.Method("CBAllowZoomClick", &F::CBAllowZoomClick);
    props.Method("CBAnimatedZoomClick", &F::CBAnimatedZoomClick);
    props.Method("SEAniZoomStepsChange", &F::SEAniZoomStepsChange);
    props.Method("EMinPixChange", &F::EMinPixChange);
    props.Method("CBDirChange", &F::CBDirChange);
    props.Method("CBZoomMouseChange", &F::CBZoomMouseChange);
    props.Method("CBUpLeftClick", &F::CBUpLeftClick);
    props.Method("BZoomColorClick", &F::BZoomColorClick);
    props.Method("CBCursorChange", &F::CBCursorChange);
    props.Method("BPrintClick", &F::BPrintClick);
    // One exit handler can serve several edits, because it finds the edit in its Sender.
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

namespace {

// The entries of the mouse-button lists ("Left", "Right", "Middle"), of the zoom directions and of the
// margin units, in list order.
constexpr TMouseButton kMouseButtons[] = {mbLeft, mbRight, mbMiddle};
// Stops the build when the table's length and the enum's last value drift apart. It does not check
// the order, which has to match the rows of the list.
static_assert(std::size(kMouseButtons) == mbMiddle + 1);
constexpr TPlotZoomDirection kZoomDirections[] = {tzdHorizontal, tzdVertical, tzdBoth};
static_assert(std::size(kZoomDirections) == tzdBoth + 1);
constexpr TPlotUnits kMarginUnits[] = {muPercent, muPixels};
static_assert(std::size(kMarginUnits) == muPixels + 1);
constexpr TPanningMode kPanningModes[] = {pmNone, pmHorizontal, pmVertical, pmBoth};
static_assert(std::size(kPanningModes) == pmBoth + 1);

// Turns a chart setting into a list row by linear search: mbMiddle in kMouseButtons gives 2. A
// value that is not in the table gives -1, the index that EntryOf treats as no row.
template <class T, size_t N> int IndexIn(const T (&Table)[N], T Value) {
    for (size_t i = 0; i < N; ++i)
        if (Table[i] == Value)
            return static_cast<int>(i);
    return -1;
}

// The table entry of a list's chosen row; false while no row is chosen.
template <class T, size_t N> bool EntryOf(const T (&Table)[N], int Index, T& Value) {
    // Value is left untouched on failure, and callers pass an uninitialised variable, so they must
    // test the result before using it.
    if (Index < 0 || Index >= static_cast<int>(N))
        return false;
    Value = Table[Index];
    return true;
}

// These numbers are handed to the chart's GetMargin and SetMargin, so they must keep its
// numbering. kNoMargin lies outside that range and marks fields that have no opposite side.
constexpr int kMarginLeft = 0;
constexpr int kMarginTop = 1;
constexpr int kMarginRight = 2;
constexpr int kMarginBottom = 3;
constexpr int kNoMargin = -1;

// A number field of the page: its edit, the up-down that steps it, and for a margin the chart's margin
// across from it.
struct TGeneralNumberField {
    // Pointers to members, not to controls, so one constant table serves any instance of the form;
    // this->*f.Edit finds the actual edit.
    TEdit* TFormPlotGeneral::*Edit;
    TUpDown* TFormPlotGeneral::*UpDown;
    int Opposite;
};
// CommitTypedNumber looks an edit up here and CommitTypedNumbers visits the edits in this order.
// An edit without a row is reported as accepted although nothing is taken from it, so a new number
// field needs its own row.
const TGeneralNumberField kGeneralNumberFields[] = {
    {&TFormPlotGeneral::SETopMa, &TFormPlotGeneral::UDTopMa, kMarginBottom},
    {&TFormPlotGeneral::SELeftMa, &TFormPlotGeneral::UDLeftMa, kMarginRight},
    {&TFormPlotGeneral::SEBotMa, &TFormPlotGeneral::UDBotMa, kMarginTop},
    {&TFormPlotGeneral::SERightMa, &TFormPlotGeneral::UDRightMa, kMarginLeft},
    {&TFormPlotGeneral::SEAniZoomSteps, &TFormPlotGeneral::UDAniZoomSteps, kNoMargin},
    {&TFormPlotGeneral::EMinPix, &TFormPlotGeneral::UDMinPix, kNoMargin},
};

} // namespace

// ---- TChartPageNavigator ----

TChartPageNavigator::TChartPageNavigator(TComponent* AOwner) : TCustomPlotNavigator(AOwner) {}

// Null when nothing is bound, but also when the bound panel is a TCustomAxisPanel and not a
// TCustomChart, which SetPanel lets through. The paging methods below therefore cast Panel() to
// TCustomAxisPanel and do not call this.
TCustomChart* TChartPageNavigator::Chart() const {
    return dynamic_cast<TCustomChart*>(Panel());
}

void TChartPageNavigator::SetChart(TCustomChart* Value) {
    SetPanel(Value);
}

// The cast yields null for a panel of another kind, so such a panel unbinds the navigator.
// SetChart comes through here too, and a null Value passes the cast unchanged.
void TChartPageNavigator::SetPanel(TCustomPlotPanel* Value) {
    TCustomPlotNavigator::SetPanel(dynamic_cast<TCustomAxisPanel*>(Value));
}

int TChartPageNavigator::PageCount() {
    auto* chart = dynamic_cast<TCustomAxisPanel*>(Panel());
    return chart ? chart->Pages()->PageCount() : TCustomPlotNavigator::PageCount();
}

// The base runs first, so the states set here are the ones that last. On page 1 of 3, First and
// Prior are off and Next and Last on; on page 3 it is the reverse. Unbound counts as page 1 of 1,
// which turns off all four.
void TChartPageNavigator::EnableButtons() {
    TCustomPlotNavigator::EnableButtons();
    auto* chart = dynamic_cast<TCustomAxisPanel*>(Panel());
    // Unbound, the buttons have nothing to go through.
    const int current = chart ? chart->Pages()->Current() : 1;
    const int count = chart ? chart->Pages()->PageCount() : 1;
    Buttons(nbFirst)->SetEnabled(current > 1);
    Buttons(nbPrior)->SetEnabled(current > 1);
    Buttons(nbNext)->SetEnabled(current < count);
    Buttons(nbLast)->SetEnabled(current < count);
}

// The page moves first, so EnableButtons reads the new position and the base's click handling runs
// with the chart already on its new page. A button other than the four moves nothing but still
// reaches the base.
void TChartPageNavigator::BtnClick(TPlotNavigateBtn Index) {
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(Panel())) {
        TChartPage* pages = chart->Pages();
        switch (Index) {
        case nbFirst:
            pages->SetCurrent(1);
            break;
        case nbPrior:
            pages->PreviousPage();
            break;
        case nbNext:
            pages->NextPage();
            break;
        case nbLast:
            // Pages are numbered from 1, so the count is also the number of the last page.
            pages->SetCurrent(pages->PageCount());
            break;
        default:
            break;
        }
    }
    EnableButtons();
    TCustomPlotNavigator::BtnClick(Index);
}

// New data matters as well as a page change, because the number of points can alter the page count
// and with it whether Next and Last lead anywhere.
void TChartPageNavigator::HandleChartEvent(TPlotEvent& Event) {
    auto* series = dynamic_cast<TPlotSeriesEvent*>(&Event);
    if (dynamic_cast<TChartChangePage*>(&Event) || (series && series->Event == seDataChanged))
        EnableButtons();
}

void TChartPageNavigator::Print() {
    // The dialogs' loops may see the chart go, and the navigator with the preview it sits on.
    const TPersistentRef<TCustomAxisPanel> chart(dynamic_cast<TCustomAxisPanel*>(Panel()));
    if (!chart)
        return;
    // When several pages exist, this count becomes both the upper limit and the preset end of the
    // dialog's range: with 5 pages it opens on 1 to 5, and accepting it unchanged prints them all.
    const int count = PageCount();
    if (count < 2) {
        // A job for the PDF file entry needs the file first; cancelling it prints nothing.
        if (ModalRun([] { return ChoosePrintOutput(); }, chart))
            chart->PrintPages(1, 1);
        return;
    }
    // A local object without an owner, so no component can free it during its own loop; it goes
    // when this method returns.
    TPrintDialog dialog(nullptr);
    dialog.SetOptions(poPageNums);
    dialog.SetPrintRange(prPageNums);
    dialog.SetFromPage(1);
    dialog.SetMinPage(1);
    dialog.SetToPage(count);
    dialog.SetMaxPage(count);
    if (ModalRun([&dialog] { return dialog.Execute(); }, chart))
        chart->PrintPages(dialog.FromPage(), dialog.ToPage());
}

// ---- TFormPlotGeneral ----

TFormPlotGeneral::TFormPlotGeneral(TComponent* AOwner) : TForm(AOwner) {}

// Only binds the chart; the controls are filled later by FormShow, which does nothing unless
// TheChart is set by then. GreyPageWhenGone is given the member reference, so the assignment has
// to come before it.
TFormPlotGeneral* TFormPlotGeneral::Create(TComponent* AOwner, TCustomChart* Chart) {
    auto* form = NewForm<TFormPlotGeneral>(AOwner);
    form->TheChart = Chart;
    GreyPageWhenGone(form, form->TheChart);
    return form;
}

void TFormPlotGeneral::FormCreate(TObject*) {
    SetAlign(alClient);
    PageControl1->SetActivePage(TabSheet1);
}

void TFormPlotGeneral::FormShow(TObject*) {
    if (!TheChart)
        return;
    // Stays set until the method returns, so the change events raised by the setters below fail
    // CanWrite and a half-filled page is not written back to the chart.
    TemporaryChange loading(FLoading, true);
    RGPanning->SetItemIndex(IndexIn(kPanningModes, TheChart->AllowPanning()));
    CBMarUnits->SetItemIndex(IndexIn(kMarginUnits, TheChart->MarginUnits()));
    // The ranges first: a pixel margin beyond the percent range would show clamped.
    SetMarginRanges();
    UDTopMa->SetPosition(TheChart->MarginTop());
    UDLeftMa->SetPosition(TheChart->MarginLeft());
    UDBotMa->SetPosition(TheChart->MarginBottom());
    UDRightMa->SetPosition(TheChart->MarginRight());
    TPlotZoom* zoom = TheChart->Zoom();
    CBAllowZoom->SetChecked(zoom->Allow());
    CBAnimatedZoom->SetChecked(zoom->Animated());
    UDAniZoomSteps->SetPosition(zoom->AnimatedSteps());
    EnableZoom();
    UDMinPix->SetPosition(zoom->MinimumPixels());
    CBDir->SetItemIndex(IndexIn(kZoomDirections, zoom->Direction()));
    CBZoomMouse->SetItemIndex(IndexIn(kMouseButtons, zoom->MouseButton()));
    CBUpLeft->SetChecked(zoom->UpLeftZooms());
    // The button edits the zoom's pen object itself, so this form has no handler that writes the
    // pen back.
    BZoomPen->AttachPen(zoom->Pen());
    CBScrollMouse->SetItemIndex(IndexIn(kMouseButtons, TheChart->ScrollMouseButton()));
    EnableScrollMouse();
    FillCursorCombo(CBCursor, TheChart->Cursor());
}

// Reads the zoom object and not the check box, so callers must write the setting first.
// CBAllowZoom is left out of the list, otherwise zoom could not be switched on again from this
// page.
void TFormPlotGeneral::EnableZoom() {
    const bool allow = TheChart && TheChart->Zoom()->Allow();
    SetControlsEnabled(allow, {CBAnimatedZoom, UDAniZoomSteps, SEAniZoomSteps, EMinPix, UDMinPix, BZoomPen,
                               BZoomColor, CBDir, CBZoomMouse, CBUpLeft});
}

// The scroll button has a meaning only while some panning mode is on, so the list greys with
// pmNone and also when the chart is gone.
void TFormPlotGeneral::EnableScrollMouse() {
    CBScrollMouse->SetEnabled(TheChart && TheChart->AllowPanning() != pmNone);
}

// Percent margins run from 0 to 100, pixel margins from -2000 to 2000. FormShow calls this with
// FLoading already set, so the guard has to restore the value it found and not simply clear the
// flag, or the rest of the filling would count as the user's.
void TFormPlotGeneral::SetMarginRanges() {
    // Narrowing the ranges moves the up-downs' texts, which is no change of the user's.
    TemporaryChange loading(FLoading, true);
    const bool pixels = TheChart && TheChart->MarginUnits() == muPixels;
    for (TUpDown* upDown : {UDTopMa, UDLeftMa, UDBotMa, UDRightMa}) {
        upDown->SetMin(pixels ? -2000 : 0);
        upDown->SetMax(pixels ? 2000 : 100);
    }
}

// Takes a step of the up-down for one margin. In percent with 60 on the opposite side, 39 is
// stored because the sum is 99, while 40 makes 100 and the up-down goes back to the margin the
// chart still has. Pixel margins skip the sum.
void TFormPlotGeneral::MarginChanged(TEdit* Edit, TUpDown* UpDown, int Index, int Opposite) {
    // Text being typed is no margin yet ("1000,5" passes through "10"): it counts once the edit is left.
    if (!CanWrite() || Edit->Modified())
        return;
    const int value = UpDown->Position();
    // Two opposite percent margins that reach 100 would leave the chart no room.
    if (TheChart->MarginUnits() == muPixels || value + TheChart->GetMargin(Opposite) < 100)
        TheChart->SetMargin(Index, value);
    else
        UpDown->SetPosition(TheChart->GetMargin(Index));
}

// The four margin handlers differ only in the pair they pass on; here it is margin 1 with margin 3
// across from it.
void TFormPlotGeneral::SETopMaChange(TObject*) {
    MarginChanged(SETopMa, UDTopMa, kMarginTop, kMarginBottom);
}

void TFormPlotGeneral::SELeftMaChange(TObject*) {
    MarginChanged(SELeftMa, UDLeftMa, kMarginLeft, kMarginRight);
}

void TFormPlotGeneral::SEBotMaChange(TObject*) {
    MarginChanged(SEBotMa, UDBotMa, kMarginBottom, kMarginTop);
}

void TFormPlotGeneral::SERightMaChange(TObject*) {
    MarginChanged(SERightMa, UDRightMa, kMarginRight, kMarginLeft);
}

// True means that nothing stands in the way: the number was taken, the page cannot write at
// present, or the edit has no row in the table.
bool TFormPlotGeneral::CommitTypedNumber(TEdit* Edit) {
    if (!CanWrite())
        return true;
    for (const TGeneralNumberField& f : kGeneralNumberFields) {
        if (this->*f.Edit != Edit)
            continue;
        if (f.Opposite == kNoMargin)
            return TakeTypedPosition(Edit, this->*f.UpDown);
        // The check reads the opposite margin from the chart and not from its edit, so text still
        // waiting in that edit does not count yet. Capturing f by reference is fine because it
        // refers to the constant table, which outlives the call.
        return TakeTypedPosition(Edit, this->*f.UpDown, [this, &f](int Value) {
            return TheChart->MarginUnits() == muPixels
                       ? std::string()
                       : MarginRefusal(Value, TheChart->GetMargin(f.Opposite));
        });
    }
    return true;
}

void TFormPlotGeneral::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        CommitTypedNumber(edit);
}

// Visits the edits in table order and hands each to the same routine that runs when an edit is
// left, so both ways apply the same margin check.
bool TFormPlotGeneral::CommitTypedNumbers() {
    std::vector<TEdit*> edits;
    for (const auto& f : kGeneralNumberFields)
        edits.push_back(this->*f.Edit);
    return CommitEachEdit(edits, [this](TEdit* Edit) { return CommitTypedNumber(Edit); });
}

void TFormPlotGeneral::CBMarUnitsChange(TObject*) {
    TPlotUnits units;
    if (!CanWrite() || !EntryOf(kMarginUnits, CBMarUnits->ItemIndex(), units))
        return;
    // The units go to the chart first, because SetMarginRanges reads them back from there to
    // choose the limits.
    TheChart->SetMarginUnits(units);
    SetMarginRanges();
}

void TFormPlotGeneral::RGPanningClick(TObject*) {
    TPanningMode mode;
    if (!CanWrite() || !EntryOf(kPanningModes, RGPanning->ItemIndex(), mode))
        return;
    // Has to precede EnableScrollMouse, which asks the chart for the mode and does not look at the
    // radio group.
    TheChart->SetAllowPanning(mode);
    EnableScrollMouse();
}

void TFormPlotGeneral::CBScrollMouseChange(TObject*) {
    TMouseButton button;
    if (CanWrite() && EntryOf(kMouseButtons, CBScrollMouse->ItemIndex(), button))
        TheChart->SetScrollMouseButton(button);
}

void TFormPlotGeneral::CBAllowZoomClick(TObject*) {
    if (!CanWrite())
        return;
    TheChart->Zoom()->SetAllow(CBAllowZoom->Checked());
    EnableZoom();
}

void TFormPlotGeneral::CBAnimatedZoomClick(TObject*) {
    if (CanWrite())
        TheChart->Zoom()->SetAnimated(CBAnimatedZoom->Checked());
}

// Writes the position at once unless the edit is marked Modified; a number still being typed waits
// for TypedNumberExit. EMinPixChange works the same way.
void TFormPlotGeneral::SEAniZoomStepsChange(TObject*) {
    if (CanWrite() && !SEAniZoomSteps->Modified())
        TheChart->Zoom()->SetAnimatedSteps(UDAniZoomSteps->Position());
}

void TFormPlotGeneral::EMinPixChange(TObject*) {
    if (CanWrite() && !EMinPix->Modified())
        TheChart->Zoom()->SetMinimumPixels(UDMinPix->Position());
}

void TFormPlotGeneral::CBDirChange(TObject*) {
    TPlotZoomDirection direction;
    if (CanWrite() && EntryOf(kZoomDirections, CBDir->ItemIndex(), direction))
        TheChart->Zoom()->SetDirection(direction);
}

void TFormPlotGeneral::CBZoomMouseChange(TObject*) {
    TMouseButton button;
    if (CanWrite() && EntryOf(kMouseButtons, CBZoomMouse->ItemIndex(), button))
        TheChart->Zoom()->SetMouseButton(button);
}

void TFormPlotGeneral::CBUpLeftClick(TObject*) {
    if (CanWrite())
        TheChart->Zoom()->SetUpLeftZooms(CBUpLeft->Checked());
}

void TFormPlotGeneral::BZoomColorClick(TObject*) {
    // A local reference, because the lambda and ModalRun still need the chart if this page, and
    // TheChart with it, is freed in the dialog's loop.
    const TPersistentRef<TCustomChart> chart(TheChart);
    if (!chart)
        return;
    // Nothing is read after the dialog: it watches the brush itself.
    const TPersistentRef<TFormPlotGeneral> self(this);
    ModalRun([&] { return ShowBrushDialog(this, chart->Zoom()->Brush()); }, self, chart);
}

void TFormPlotGeneral::CBCursorChange(TObject*) {
    // Without a chosen row the index is -1, which would not name a string in the list.
    if (!CanWrite() || CBCursor->ItemIndex() < 0)
        return;
    const TCursor cursor =
        CursorFromName(TheChart->Cursor(), CBCursor->Items()->Strings(CBCursor->ItemIndex()));
    TheChart->SetCursor(cursor);
    // The chart puts this cursor back after the ones it shows for a while (zoom, pan, hover).
    TheChart->SetSavedCursor(cursor);
}

void TFormPlotGeneral::BPrintClick(TObject*) {
    const TPersistentRef<TCustomChart> chart(TheChart);
    if (!chart)
        return;
    // Nothing is read after the preview, which is owned by no component and watches the chart itself.
    const TPersistentRef<TFormPlotGeneral> self(this);
    ModalRun(
        [&] {
            ShowPagedPrintPreview(nullptr, chart);
            return true;
        },
        self, chart);
}

// ---- The paged print preview ----

void ShowPagedPrintPreview(TComponent* AOwner, TCustomPlotPanel* Panel) {
    // The chart may go while the preview shows.
    ScopeGuard repaint([chart = TPersistentRef<TCustomPlotPanel>(Panel)] {
        // The guard is declared first and so runs last: the preview is freed before the chart
        // repaints. It also runs when an exception leaves the function.
        if (chart)
            chart->Invalidate();
    });
    // Its owner may take it down while it shows.
    TPersistentRef<TChartPreview> preview(NewForm<TChartPreview>(AOwner));
    const auto freePreview = FreeOnExit(preview);
    // A class reference, not an object: no navigator is made here, and the preview only learns
    // which kind to use. It is set before the preview runs.
    preview->NavigatorClass = &TChartPageNavigator::StaticClass();
    preview->PlotPreviewPanel1->SetPanel(Panel);
    ModalRun(preview);
}

} // namespace chart
