/*
 * Edits the axes of one chart, one axis at a time: the list picks the axis held in TheAxis, and
 * the controls on the tabs write to that axis without an Apply step. PageAxisChange is the hub,
 * for showing the form, picking a row, adding, deleting and switching tabs all end there, and it
 * fills the visible tab from the axis. While Loading is set, the handlers take a control's change
 * as filling and write nothing, so code that touches the controls sets it first. Number fields
 * have two ways in: steps of an up-down pass through Takes, while typed text waits for
 * CommitTypedNumber. Axes can be freed from outside at a moment's notice, so they are held by
 * persistent references, and a lost one posts a message that rebuilds the list.
 */
#include "chart_dialogs/PlotEdiAxis.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/ChartPageLinks.h"
#include "chart_dialogs/PlotAxMaxMin.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotEdiFont.h"
#include "chart_dialogs/PlotFormatting.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFormPlotAxis, TForm)

PLAT_PROPERTIES(TFormPlotAxis) {
    using F = TFormPlotAxis;
    // The text and the member are two separate spellings of one name, so renaming a control means
    // changing both here and in whatever refers to it by text.
    props.Field("Panel1", &F::Panel1);
    props.Field("Panel4", &F::Panel4);
    props.Field("Label1", &F::Label1);
    props.Field("CBShow", &F::CBShow);
    props.Field("CBAxisBeh", &F::CBAxisBeh);
    props.Field("Panel2", &F::Panel2);
    props.Field("BAdd", &F::BAdd);
    props.Field("BDelete", &F::BDelete);
    props.Field("LBAxes", &F::LBAxes);
    props.Field("Splitter1", &F::Splitter1);
    props.Field("PageAxis", &F::PageAxis);
    props.Field("TabScales", &F::TabScales);
    props.Field("Panel3", &F::Panel3);
    props.Field("CBAutomatic", &F::CBAutomatic);
    props.Field("CBVisible", &F::CBVisible);
    props.Field("CBInverted", &F::CBInverted);
    props.Field("CBLogarithmic", &F::CBLogarithmic);
    props.Field("Label2", &F::Label2);
    props.Field("ELogBase", &F::ELogBase);
    props.Field("LogE", &F::LogE);
    props.Field("L6", &F::L6);
    props.Field("LAxisIncre", &F::LAxisIncre);
    props.Field("BIncre", &F::BIncre);
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("CBAutoMin", &F::CBAutoMin);
    props.Field("LAxisMin", &F::LAxisMin);
    props.Field("BAxisMin", &F::BAxisMin);
    props.Field("Label4", &F::Label4);
    props.Field("EMinOff", &F::EMinOff);
    props.Field("UDMinOff", &F::UDMinOff);
    props.Field("TabSheet2", &F::TabSheet2);
    props.Field("CBAutoMax", &F::CBAutoMax);
    props.Field("LAxisMax", &F::LAxisMax);
    props.Field("BAxisMax", &F::BAxisMax);
    props.Field("Label5", &F::Label5);
    props.Field("EMaxOff", &F::EMaxOff);
    props.Field("UDMaxOff", &F::UDMaxOff);
    props.Field("TabTitle", &F::TabTitle);
    props.Field("PageTitle", &F::PageTitle);
    props.Field("TabTitleStyle", &F::TabTitleStyle);
    props.Field("L14", &F::L14);
    props.Field("ETitle", &F::ETitle);
    props.Field("L3", &F::L3);
    props.Field("SETitleAngle", &F::SETitleAngle);
    props.Field("UDTitleAngle", &F::UDTitleAngle);
    props.Field("L9", &F::L9);
    props.Field("SETitleSize", &F::SETitleSize);
    props.Field("UDTitleSize", &F::UDTitleSize);
    props.Field("CBTitleVisible", &F::CBTitleVisible);
    props.Field("TabTitleFont", &F::TabTitleFont);
    props.Field("TabLabels", &F::TabLabels);
    props.Field("PageLabels", &F::PageLabels);
    props.Field("TabLabStyle", &F::TabLabStyle);
    props.Field("CBLabels", &F::CBLabels);
    props.Field("CBMultiline", &F::CBMultiline);
    props.Field("CBOnAxis", &F::CBOnAxis);
    props.Field("CBRoundFirst", &F::CBRoundFirst);
    props.Field("CBAlternate", &F::CBAlternate);
    props.Field("L26", &F::L26);
    props.Field("SELabelsSize", &F::SELabelsSize);
    props.Field("UDLabelsSize", &F::UDLabelsSize);
    props.Field("L23", &F::L23);
    props.Field("SELabelsAngle", &F::SELabelsAngle);
    props.Field("UDLabelsAngle", &F::UDLabelsAngle);
    props.Field("L20", &F::L20);
    props.Field("SESepar", &F::SESepar);
    props.Field("UDSepar", &F::UDSepar);
    props.Field("Label3", &F::Label3);
    props.Field("CBLabelStyle", &F::CBLabelStyle);
    props.Field("TabLabFormat", &F::TabLabFormat);
    props.Field("LabelAxisFormat", &F::LabelAxisFormat);
    props.Field("CBFormat", &F::CBFormat);
    props.Field("Button1", &F::Button1);
    props.Field("CBExpo", &F::CBExpo);
    props.Field("CBLabelAlign", &F::CBLabelAlign);
    props.Field("TabLabelsFont", &F::TabLabelsFont);
    props.Field("TabTicks", &F::TabTicks);
    props.Field("BAxisPen", &F::BAxisPen);
    props.Field("BTickPen", &F::BTickPen);
    props.Field("BTickInner", &F::BTickInner);
    props.Field("BTickMinor", &F::BTickMinor);
    props.Field("L11", &F::L11);
    props.Field("SEAxisTickLength", &F::SEAxisTickLength);
    props.Field("UDAxisTickLength", &F::UDAxisTickLength);
    props.Field("L12", &F::L12);
    props.Field("SEInnerTicksLength", &F::SEInnerTicksLength);
    props.Field("UDInnerTicksLength", &F::UDInnerTicksLength);
    props.Field("L13", &F::L13);
    props.Field("SEAxisMinorTickLen", &F::SEAxisMinorTickLen);
    props.Field("UDAxisMinorTickLen", &F::UDAxisMinorTickLen);
    props.Field("CBTickOnLabels", &F::CBTickOnLabels);
    props.Field("TabMinorTicks", &F::TabMinorTicks);
    props.Field("BAxisGrid", &F::BAxisGrid);
    props.Field("BMinorGrid", &F::BMinorGrid);
    props.Field("L31", &F::L31);
    props.Field("SEMinorCount", &F::SEMinorCount);
    props.Field("UDMinorCount", &F::UDMinorCount);
    props.Field("Label6", &F::Label6);
    props.Field("Edit2", &F::Edit2);
    props.Field("UDGridZ", &F::UDGridZ);
    props.Field("CBGridCentered", &F::CBGridCentered);
    props.Field("Label8", &F::Label8);
    props.Field("EMarksEvery", &F::EMarksEvery);
    props.Field("UDEvery", &F::UDEvery);
    props.Field("TabPositions", &F::TabPositions);
    props.Field("Label41", &F::Label41);
    props.Field("EPos", &F::EPos);
    props.Field("UDPos", &F::UDPos);
    props.Field("Label42", &F::Label42);
    props.Field("EStart", &F::EStart);
    props.Field("UDStart", &F::UDStart);
    props.Field("Label43", &F::Label43);
    props.Field("EEnd", &F::EEnd);
    props.Field("UDEnd", &F::UDEnd);
    props.Field("LabelZ", &F::LabelZ);
    props.Field("Edit1", &F::Edit1);
    props.Field("UDZ", &F::UDZ);
    props.Field("Label7", &F::Label7);
    props.Field("CBPosUnits", &F::CBPosUnits);
    props.Field("CBOtherSide", &F::CBOtherSide);
    props.Field("CBHorizAxis", &F::CBHorizAxis);

    // Handlers are registered by text as well. Some serve a control with another name:
    // CBAutoMaxClick also handles the automatic minimum box, and RGLabelStyleClick reads the
    // CBLabelStyle list.
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("LBAxesClick", &F::LBAxesClick);
    props.Method("BAddClick", &F::BAddClick);
    props.Method("BDeleteClick", &F::BDeleteClick);
    props.Method("CBShowClick", &F::CBShowClick);
    props.Method("CBAxisBehClick", &F::CBAxisBehClick);
    props.Method("PageAxisChange", &F::PageAxisChange);
    props.Method("PageAxisChanging", &F::PageAxisChanging);
    props.Method("CBVisibleClick", &F::CBVisibleClick);
    props.Method("CBAutomaticClick", &F::CBAutomaticClick);
    props.Method("CBAutoMaxClick", &F::CBAutoMaxClick);
    props.Method("BAxisMaxClick", &F::BAxisMaxClick);
    props.Method("BAxisMinClick", &F::BAxisMinClick);
    props.Method("BIncreClick", &F::BIncreClick);
    props.Method("CBInvertedClick", &F::CBInvertedClick);
    props.Method("CBLogarithmicClick", &F::CBLogarithmicClick);
    props.Method("ELogBaseChange", &F::ELogBaseChange);
    props.Method("LogEClick", &F::LogEClick);
    props.Method("EMinOffChange", &F::EMinOffChange);
    props.Method("EMaxOffChange", &F::EMaxOffChange);
    props.Method("ETitleChange", &F::ETitleChange);
    props.Method("SETitleAngleChange", &F::SETitleAngleChange);
    props.Method("SETitleSizeChange", &F::SETitleSizeChange);
    props.Method("CBTitleVisibleClick", &F::CBTitleVisibleClick);
    props.Method("CBLabelsClick", &F::CBLabelsClick);
    props.Method("CBMultilineClick", &F::CBMultilineClick);
    props.Method("CBOnAxisClick", &F::CBOnAxisClick);
    props.Method("CBRoundFirstClick", &F::CBRoundFirstClick);
    props.Method("CBAlternateClick", &F::CBAlternateClick);
    props.Method("CBExpoClick", &F::CBExpoClick);
    props.Method("SELabelsSizeChange", &F::SELabelsSizeChange);
    props.Method("SELabelsAngleChange", &F::SELabelsAngleChange);
    props.Method("SESeparChange", &F::SESeparChange);
    props.Method("RGLabelStyleClick", &F::RGLabelStyleClick);
    props.Method("CBFormatChange", &F::CBFormatChange);
    props.Method("Button1Click", &F::Button1Click);
    props.Method("CBLabelAlignClick", &F::CBLabelAlignClick);
    props.Method("SEAxisTickLengthChange", &F::SEAxisTickLengthChange);
    props.Method("SEInnerTicksLengthChange", &F::SEInnerTicksLengthChange);
    props.Method("SEAxisMinorTickLenChange", &F::SEAxisMinorTickLenChange);
    props.Method("CBTickOnLabelsClick", &F::CBTickOnLabelsClick);
    props.Method("SEMinorCountChange", &F::SEMinorCountChange);
    props.Method("Edit2Change", &F::Edit2Change);
    props.Method("EMarksEveryChange", &F::EMarksEveryChange);
    props.Method("CBGridCenteredClick", &F::CBGridCenteredClick);
    props.Method("EPosChange", &F::EPosChange);
    props.Method("EStartChange", &F::EStartChange);
    props.Method("EEndChange", &F::EEndChange);
    props.Method("Edit1Change", &F::Edit1Change);
    props.Method("CBPosUnitsChange", &F::CBPosUnitsChange);
    props.Method("CBOtherSideClick", &F::CBOtherSideClick);
    props.Method("CBHorizAxisClick", &F::CBHorizAxisClick);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

namespace {

// The rows of the six standard axes, in list order.
constexpr int kStandardRows = 6;

// Posted to the page once a custom axis went.
constexpr UINT kRefillAxisList = WM_USER + 0x0C41;

// Up-down positions are 16-bit, as the buttons keep them.
int PositionOf(TUpDown* UpDown) {
    // The narrowing keeps the sign: a position whose low 16 bits are 0xFFF6 (65526) comes out as
    // -10, so negative offsets and angles reach the axis as such.
    return static_cast<int16_t>(UpDown->Position());
}

// The page's number fields: each edit and the up-down that steps it.
struct TAxisNumberField {
    // Pointers to members rather than to controls, so one constant table serves every instance of
    // the page; a row is resolved with this->*f.Edit.
    TEdit* TFormPlotAxis::*Edit;
    TUpDown* TFormPlotAxis::*UpDown;
};
// ELogBase is absent because it has no up-down, and CommitTypedNumbers adds it by hand. EStart and
// EEnd are listed so that CommitTypedNumbers visits them, but CommitTypedNumber catches them
// before its search of the table, to check one against the other. A new number field needs a row
// here, or its typed text is not taken.
const TAxisNumberField kAxisNumberFields[] = {
    {&TFormPlotAxis::EMinOff, &TFormPlotAxis::UDMinOff},
    {&TFormPlotAxis::EMaxOff, &TFormPlotAxis::UDMaxOff},
    {&TFormPlotAxis::SETitleAngle, &TFormPlotAxis::UDTitleAngle},
    {&TFormPlotAxis::SETitleSize, &TFormPlotAxis::UDTitleSize},
    {&TFormPlotAxis::SELabelsSize, &TFormPlotAxis::UDLabelsSize},
    {&TFormPlotAxis::SELabelsAngle, &TFormPlotAxis::UDLabelsAngle},
    {&TFormPlotAxis::SESepar, &TFormPlotAxis::UDSepar},
    {&TFormPlotAxis::SEAxisTickLength, &TFormPlotAxis::UDAxisTickLength},
    {&TFormPlotAxis::SEInnerTicksLength, &TFormPlotAxis::UDInnerTicksLength},
    {&TFormPlotAxis::SEAxisMinorTickLen, &TFormPlotAxis::UDAxisMinorTickLen},
    {&TFormPlotAxis::SEMinorCount, &TFormPlotAxis::UDMinorCount},
    {&TFormPlotAxis::Edit2, &TFormPlotAxis::UDGridZ},
    {&TFormPlotAxis::EMarksEvery, &TFormPlotAxis::UDEvery},
    {&TFormPlotAxis::EPos, &TFormPlotAxis::UDPos},
    {&TFormPlotAxis::EStart, &TFormPlotAxis::UDStart},
    {&TFormPlotAxis::EEnd, &TFormPlotAxis::UDEnd},
    {&TFormPlotAxis::Edit1, &TFormPlotAxis::UDZ},
};

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. It is used to show fractional axis
// values in whole-number up-downs; the axis keeps its fraction until the user changes the field.
int Rounded(double Value) {
    return static_cast<int>(std::lround(Value));
}

// FloatToStr keeps 15 digits, so e shown in the base edit reads back a hair off e.
bool IsNaturalBase(double Value) {
    // With 15 digits e reads back as 2.71828182845905, about 5e-15 off and well inside the
    // tolerance. A hand-typed 2.71828 is about 2e-6 off and stays a base of its own.
    return std::fabs(Value - std::numbers::e) < 1e-13;
}

// The text of a minimum or maximum: date and time (time alone within the first day) on a date-time
// axis, else the number in the axis' format.
std::string AxisEndText(const TChartAxis* Axis, bool IsDateTime, double Value) {
    // Date-time values count days, with the time of day as the fraction: 0.25 shows as 6 o'clock
    // alone, 1.25 as a date with 6 o'clock. A negative value also takes the time-only branch.
    if (IsDateTime)
        return Value >= 1 ? DateTimeToStr(Value) : TimeToStr(Value);
    return FormatFloat(Axis->AxisValuesFormat(), Value);
}

} // namespace

// Leaves the set-up to FormCreate and the choice of axis to Create.
TFormPlotAxis::TFormPlotAxis(TComponent* AOwner) : TForm(AOwner) {}

// Axis may be null; the chart is then null too, and FormShow returns before filling anything.
// Greying follows the chart, not the axis: an axis that goes while its chart stays is handled by
// refilling the list.
TFormPlotAxis* TFormPlotAxis::Create(TComponent* AOwner, TChartAxis* Axis) {
    auto* form = NewForm<TFormPlotAxis>(AOwner);
    form->TheAxis = Axis;
    form->FChart = Axis ? Axis->ParentChart() : nullptr;
    GreyPageWhenGone(form, form->FChart);
    return form;
}

void TFormPlotAxis::FormCreate(TObject*) {
    // Stays set from here until PageAxisChange has filled a tab, so control events raised before
    // the first showing write nothing to the axis.
    Loading = true;
    TheAxis.OnFreed = [this] { PostAxisListRefill(); };
    // Both font editors are embedded once and later pointed at the shown axis' fonts with SetFont,
    // so they need no rebuilding when another axis is picked.
    LabelsFontEditor = EmbedFontEditor(TabLabelsFont);
    TitleFontEditor = EmbedFontEditor(TabTitleFont);
}

void TFormPlotAxis::FormDestroy(TObject*) {
    // The chart editor's tree may have taken the tabs away.
    if (PageAxis)
        PageAxis->SetParent(this);
}

// ---- The axis list --------------------------------------------------------------------------------------

void TFormPlotAxis::FillAxisList() {
    // Rebuilds the names and FCustomRows together, since row 6 + n of the list must stand for
    // FCustomRows[n]. Clearing the items loses the selection, so callers set Loading first and
    // select a row afterwards.
    TStrings* items = LBAxes->Items();
    items->BeginUpdate();
    // Ends the update on the early return without a chart and on an exception as well, so the list
    // is not left with its painting held back.
    ScopeGuard endUpdate([items] { items->EndUpdate(); });
    items->Clear();
    // This order is a contract with the switch in AxisOfRow and the array in RowOfAxis: left,
    // right, top, bottom, depth, depth top. Changing one place alone makes a row edit the wrong
    // axis.
    for (const std::string* text : {&ChartTextLeftAxis, &ChartTextRightAxis, &ChartTextTopAxis,
                                    &ChartTextBottomAxis, &ChartTextDepthRight, &ChartTextDepthTop})
        items->Add(*text);
    FCustomRows.clear();
    if (!FChart)
        return;
    TChartAxes* axes = FChart->Axes();
    // The chart's own axes take the first six indexes, so the custom ones start at 6 and are
    // numbered from 0: index 6 is shown with the number 0, index 8 with 2.
    for (int i = kStandardRows; i < axes->Count(); ++i) {
        items->Add(ChartTextCustom + std::to_string(i - kStandardRows));
        // A persistent reference turns null when its axis is freed, so a row can outlive its axis
        // without dangling. The callback is set on the element just added, which emplace_back
        // returns.
        FCustomRows.emplace_back(axes->AxisAt(i)).OnFreed = [this] { PostAxisListRefill(); };
    }
}

void TFormPlotAxis::PostAxisListRefill() {
    // Posted rather than done at once, because this runs while an axis is being freed and the list
    // would be rebuilt in the middle of that. Without a window handle nothing is posted; FormShow
    // fills the list anyway when the page is shown.
    if (HandleAllocated() && !(ComponentState() & csDestroying))
        PostMessage(Handle(), kRefillAxisList, 0, 0);
}

void TFormPlotAxis::Dispatch(TMessage& Message) {
    // Every other message must go on to the base class, or the form would lose its normal window
    // behaviour.
    if (Message.Msg == kRefillAxisList)
        RefillAxisList();
    else
        TForm::Dispatch(Message);
}

void TFormPlotAxis::RefillAxisList() {
    // A refill is due when the shown axis or a custom row's axis is gone. Several messages may be
    // queued for one event, and BDeleteClick refills by itself; the later ones find live rows and
    // stop at the test below.
    bool rowsLost = !TheAxis;
    for (const auto& row : FCustomRows)
        rowsLost = rowsLost || !row;
    if (!FChart || !rowsLost)
        return;
    // The axis shown went: the one above it in the list shows, as after Delete.
    const int row = LBAxes->ItemIndex();
    // Set before the list is touched; PageAxisChange clears it once it has an axis to show.
    Loading = true;
    FillAxisList();
    // The row is clamped to the shortened list. If row 7 of 8 rows went, min(6, 6) shows row 6; if
    // rows 6 to 9 all went with row 9 selected, min(8, 5) shows row 5, the last standard axis.
    // With nothing selected, -1 becomes row 0.
    if (!TheAxis)
        TheAxis = AxisOfRow(std::min(std::max(row - 1, 0), LBAxes->Items()->Count() - 1));
    // The row is looked up again because a surviving axis may have moved up when one above it
    // went.
    LBAxes->SetItemIndex(RowOfAxis(TheAxis));
    PageAxisChange(this);
}

TChartAxis* TFormPlotAxis::AxisOfRow(int Row) const {
    // The inverse of RowOfAxis. A list without a selection reports -1, which gives null here, so
    // callers must be ready for a null axis.
    TCustomAxisPanel* chart = FChart;
    if (!chart || Row < 0)
        return nullptr;
    switch (Row) {
    case 0:
        return chart->LeftAxis();
    case 1:
        return chart->RightAxis();
    case 2:
        return chart->TopAxis();
    case 3:
        return chart->BottomAxis();
    case 4:
        return chart->DepthAxis();
    case 5:
        return chart->DepthTopAxis();
    default:
        // A custom axis that went keeps its row until the list is refilled, showing nothing.
        return Row - kStandardRows < static_cast<int>(FCustomRows.size())
                   ? FCustomRows[Row - kStandardRows].Get()
                   : nullptr;
    }
}

int TFormPlotAxis::RowOfAxis(TChartAxis* Axis) const {
    TCustomAxisPanel* chart = FChart;
    if (!chart || !Axis)
        return -1;
    // Same order as the switch in AxisOfRow, because the index found is returned as the row.
    const TChartAxis* standard[] = {chart->LeftAxis(),   chart->RightAxis(), chart->TopAxis(),
                                    chart->BottomAxis(), chart->DepthAxis(), chart->DepthTopAxis()};
    for (int row = 0; row < kStandardRows; ++row)
        if (standard[row] == Axis)
            return row;
    // References to freed axes are null and cannot match, since a null Axis was turned away above.
    for (size_t i = 0; i < FCustomRows.size(); ++i)
        if (FCustomRows[i] == Axis)
            return kStandardRows + static_cast<int>(i);
    return -1;
}

bool TFormPlotAxis::IsCustomAxisRow() const {
    // Judges by the selected row, not by TheAxis, so the selection has to be set before
    // PageAxisChange asks this to enable BDelete and the custom-axis boxes.
    return LBAxes->ItemIndex() >= kStandardRows;
}

void TFormPlotAxis::FormShow(TObject*) {
    if (!TheAxis)
        return;
    // PageAxisChange ends the loading.
    Loading = true;
    // The list must be filled before RowOfAxis is asked, since custom axes are found through the
    // rows it creates.
    FillAxisList();
    LBAxes->SetItemIndex(RowOfAxis(TheAxis));
    if (FChart) {
        // These two boxes concern the chart's axes as a whole, not the one shown, so they are
        // filled here and not again when another axis is picked.
        CBShow->SetChecked(FChart->Axes()->GetVisible());
        CBAxisBeh->SetChecked(FChart->Axes()->GetBehind());
    }
    // Every showing starts on the first tabs. PageAxisChange is then called outright, so the
    // filling does not hang on a tab change being reported.
    PageAxis->SetActivePage(TabScales);
    PageLabels->SetActivePage(TabLabStyle);
    PageTitle->SetActivePage(TabTitleStyle);
    PageAxisChange(this);
}

void TFormPlotAxis::LBAxesClick(TObject*) {
    // The axis is switched before the refill because PageAxisChange reads everything from TheAxis.
    // With no row selected TheAxis becomes null and nothing is filled.
    TheAxis = AxisOfRow(LBAxes->ItemIndex());
    Loading = true;
    PageAxisChange(this);
}

void TFormPlotAxis::BAddClick(TObject*) {
    if (!FChart)
        return;
    // The new axis is created inside the chart's collection of custom axes, so the page does not
    // own it. The list is refilled next, as RowOfAxis cannot find the axis before it has a row.
    TheAxis = new TChartAxis(FChart->CustomAxes());
    Loading = true;
    FillAxisList();
    LBAxes->SetItemIndex(RowOfAxis(TheAxis));
    PageAxisChange(this);
}

void TFormPlotAxis::BDeleteClick(TObject*) {
    const int row = LBAxes->ItemIndex();
    // The six standard axes cannot be deleted. Past this test row is at least 6, so row - 1 is a
    // valid row, if need be the last standard one.
    if (!TheAxis || row < kStandardRows)
        return;
    // No button or font editor may keep drawing or editing the axis' pens and fonts once it is gone.
    TChartAxis* axis = TheAxis;
    // Has to come before the delete, while the pens and fonts the editors hold still exist.
    AttachAxisEditors(nullptr);
    // TheAxis moves to the row above before the delete, so freeing the axis does not leave the
    // page without one. Deleting the first custom axis, row 6, moves to row 5.
    TheAxis = AxisOfRow(row - 1);
    delete axis;
    // The custom axes below it move up a row and take their new numbers.
    Loading = true;
    FillAxisList();
    LBAxes->SetItemIndex(row - 1);
    LBAxesClick(this);
}

void TFormPlotAxis::AttachAxisEditors(TChartAxis* Axis) {
    // Null detaches the pen buttons and both font editors. With an axis only the pens are attached
    // here; the fonts follow in FillLabels and FillTitle, when their tabs are filled.
    BAxisGrid->AttachPen(Axis ? Axis->Grid() : nullptr);
    BTickMinor->AttachPen(Axis ? Axis->MinorTicks() : nullptr);
    BTickInner->AttachPen(Axis ? Axis->TicksInner() : nullptr);
    BTickPen->AttachPen(Axis ? Axis->Ticks() : nullptr);
    BAxisPen->AttachPen(Axis ? Axis->Axis() : nullptr);
    BMinorGrid->AttachPen(Axis ? Axis->MinorGrid() : nullptr);
    if (!Axis) {
        LabelsFontEditor->SetFont(nullptr);
        TitleFontEditor->SetFont(nullptr);
    }
}

void TFormPlotAxis::CBShowClick(TObject*) {
    if (!Loading && FChart)
        FChart->Axes()->SetVisible(CBShow->Checked());
}

void TFormPlotAxis::CBAxisBehClick(TObject*) {
    if (!Loading && FChart)
        FChart->Axes()->SetBehind(CBAxisBeh->Checked());
}

// ---- Tabs -----------------------------------------------------------------------------------------------

void TFormPlotAxis::PageAxisChanging(TObject*, bool&) {
    // Covers the gap between leaving one tab and filling the next, so control events in between
    // write nothing. The bool is left as it came: this handler does not stop the switch.
    Loading = true;
}

void TFormPlotAxis::PageAxisChange(TObject*) {
    if (!TheAxis)
        return;
    // Fills just the active tab; the other tabs keep old values until they are opened, when this
    // runs again. It must therefore run after every change of axis or tab.
    Loading = true;
    // Clears the flag even if filling throws, or the page would ignore the user from then on. The
    // Fill methods restore the flag to what they found, which is true here, so the loading ends
    // with this guard.
    ScopeGuard filled([this] { Loading = false; });
    AttachAxisEditors(TheAxis);
    TTabSheet* page = PageAxis->ActivePage();
    if (page == TabScales)
        FillScales();
    else if (page == TabTitle)
        FillTitle();
    else if (page == TabLabels)
        FillLabels();
    else if (page == TabTicks)
        FillTicks();
    else if (page == TabMinorTicks)
        FillGrid();
    else if (page == TabPositions)
        FillPositions();
    // Done for whichever tab is active, because these controls depend on the axis rather than on
    // the tab.
    BDelete->SetEnabled(IsCustomAxisRow());
    CBVisible->SetChecked(TheAxis->Visible());
    CBLabelAlign->SetChecked(TheAxis->LabelsAlign() == alDefault);
    // The side of the labels can be chosen for vertical axes that are not depth axes; for the
    // others the box shows the state but is disabled.
    CBLabelAlign->SetEnabled(!TheAxis->Horizontal() && !TheAxis->IsDepthAxis());
}

void TFormPlotAxis::FillScales() {
    // Needed although PageAxisChange sets the flag too: the automatic boxes and the dialogs for
    // the ends and the increment call this with Loading off.
    TemporaryChange loading(Loading, true);
    const bool isDateTime = TheAxis->HasDateTimeValues();
    LAxisIncre->SetCaption(FormatIncrementText(isDateTime, TheAxis->ExactDateTime(),
                                               TheAxis->AxisValuesFormat(), TheAxis->Increment()));
    LAxisMin->SetCaption(AxisEndText(TheAxis, isDateTime, TheAxis->Minimum()));
    LAxisMax->SetCaption(AxisEndText(TheAxis, isDateTime, TheAxis->Maximum()));
    {
        // The click handlers of the three automatic boxes test this flag besides Loading, so
        // showing the axis' state cannot turn automatic scaling on or off.
        TemporaryChange settingScales(SettingScales, true);
        CBAutomatic->SetChecked(TheAxis->Automatic());
        CBAutoMax->SetChecked(TheAxis->AutomaticMaximum());
        CBAutoMin->SetChecked(TheAxis->AutomaticMinimum());
        UDMaxOff->SetPosition(TheAxis->MaximumOffset());
        UDMinOff->SetPosition(TheAxis->MinimumOffset());
    }
    CBLogarithmic->SetChecked(TheAxis->Logarithmic());
    CBLogarithmic->SetEnabled(!TheAxis->IsDepthAxis());
    // From here the order matters: the base edit is enabled by the logarithmic box, and LogE by
    // the base edit and its own check. LogE is disabled while the base is e, as clicking it could
    // change nothing.
    LogE->SetChecked(IsNaturalBase(TheAxis->LogarithmicBase()));
    ELogBase->SetTextProp(FloatToStr(TheAxis->LogarithmicBase()));
    ELogBase->SetEnabled(CBLogarithmic->Checked() && CBLogarithmic->Enabled());
    LogE->SetEnabled(ELogBase->Enabled() && !LogE->Checked());
    CBInverted->SetChecked(TheAxis->Inverted());
    CBVisible->SetChecked(TheAxis->Visible());
}

void TFormPlotAxis::FillTitle() {
    TemporaryChange loading(Loading, true);
    TChartAxisTitle* title = TheAxis->Title();
    ETitle->SetTextProp(title->Caption());
    UDTitleAngle->SetPosition(title->Angle());
    UDTitleSize->SetPosition(TheAxis->TitleSize());
    CBTitleVisible->SetChecked(title->Visible());
    // The font is handed over here because AttachAxisEditors only takes fonts away.
    TitleFontEditor->SetFont(title->Font());
}

void TFormPlotAxis::FillLabels() {
    TemporaryChange loading(Loading, true);
    CBLabels->SetChecked(TheAxis->Labels());
    // The list index is the numeric value of the label style, and RGLabelStyleClick casts it back,
    // so the items must stay in the order of TAxisLabelStyle.
    CBLabelStyle->SetItemIndex(TheAxis->LabelStyle());
    CBOnAxis->SetChecked(TheAxis->LabelsOnAxis());
    CBRoundFirst->SetChecked(TheAxis->RoundFirstLabel());
    UDLabelsAngle->SetPosition(TheAxis->LabelsAngle());
    UDSepar->SetPosition(TheAxis->LabelsSeparation());
    UDLabelsSize->SetPosition(TheAxis->LabelsSize());
    CBMultiline->SetChecked(TheAxis->LabelsMultiLine());
    CBExpo->SetChecked(TheAxis->LabelsExponent());
    CBAlternate->SetChecked(TheAxis->LabelsAlternate());
    FillFormats();
    LabelsFontEditor->SetFont(TheAxis->LabelsFont());
}

void TFormPlotAxis::FillFormats() {
    // Relies on the Loading set by FillLabels. Otherwise showing a default format could store it
    // on the axis through CBFormatChange, and an axis with an empty format would lose its
    // automatic choice.
    TStrings* items = CBFormat->Items();
    items->BeginUpdate();
    ScopeGuard endUpdate([items] { items->EndUpdate(); });
    items->Clear();
    std::string format;
    if (TheAxis->HasDateTimeValues()) {
        const TFormatSettings& settings = FormatSettings();
        // The range is in days. An axis spanning 30 days is offered date patterns; one spanning
        // 0.5, twelve hours, gets time patterns, and so does exactly one day.
        const double range = TheAxis->Maximum() - TheAxis->Minimum();
        if (range > 1)
            for (const std::string& entry :
                 {settings.ShortDateFormat, settings.LongDateFormat, std::string("yyyy-mm-dd"),
                  std::string("mm-dd-yyyy"), std::string("dd-mm-yyyy"), std::string("ddd"),
                  std::string("dddd"), std::string("mmm"), std::string("mmmm")})
                items->Add(entry);
        else
            for (const std::string& entry :
                 {settings.ShortTimeFormat, settings.LongTimeFormat, std::string("hh:nn"),
                  std::string("hh:nn:ss"), std::string("hh:nn:ss.zzz")})
                items->Add(entry);
        LabelAxisFormat->SetCaption(ChartTextDateTimeFormat);
        // An empty format means the axis has none of its own, so the combo shows one chosen for
        // the range instead. The axis is not changed by this.
        format = TheAxis->DateTimeFormat();
        if (format.empty())
            format = ChooseDateTimeFormat(range);
    } else {
        // Number masks are turned into the locale's form for showing, and CBFormatChange turns
        // them back before storing. Date-time formats go through unchanged both ways.
        AddValueFormatPresets(items);
        LabelAxisFormat->SetCaption(ChartTextValuesFormat);
        format = TheAxis->AxisValuesFormat();
        if (format.empty())
            format = ChartTextValueFormat;
        format = FormatMaskToLocale(format);
    }
    // A format outside the presets is added, so the current one can be picked again after trying
    // others.
    if (items->IndexOf(format) < 0)
        items->Add(format);
    CBFormat->SetTextProp(format);
}

void TFormPlotAxis::FillTicks() {
    TemporaryChange loading(Loading, true);
    // The pens of this tab are not set here: AttachAxisEditors has already pointed their buttons
    // at the axis.
    UDAxisTickLength->SetPosition(TheAxis->TickLength());
    UDInnerTicksLength->SetPosition(TheAxis->TickInnerLength());
    CBTickOnLabels->SetChecked(TheAxis->TickOnLabelsOnly());
    UDAxisMinorTickLen->SetPosition(TheAxis->MinorTickLength());
}

void TFormPlotAxis::FillGrid() {
    TemporaryChange loading(Loading, true);
    TAxisGridPen* grid = TheAxis->Grid();
    CBGridCentered->SetChecked(grid->Centered());
    // Rounded for display: a grid at 33.6 shows 34 and stays at 33.6 until the user changes the
    // field.
    UDGridZ->SetPosition(Rounded(grid->ZPosition()));
    UDEvery->SetPosition(grid->DrawEvery());
    UDMinorCount->SetPosition(TheAxis->MinorTickCount());
}

void TFormPlotAxis::FillPositions() {
    TemporaryChange loading(Loading, true);
    UDPos->SetPosition(Rounded(TheAxis->PositionPercent()));
    UDStart->SetPosition(Rounded(TheAxis->StartPosition()));
    UDEnd->SetPosition(Rounded(TheAxis->EndPosition()));
    UDZ->SetPosition(Rounded(TheAxis->ZPosition()));
    // Index 1 is pixels and index 0 percent, the same pairing CBPosUnitsChange uses to write the
    // unit.
    CBPosUnits->SetItemIndex(TheAxis->PositionUnits() == muPixels ? 1 : 0);
    // Side and direction are open to change for custom axes; a standard axis shows its own with
    // the boxes disabled.
    const bool custom = IsCustomAxisRow();
    CBOtherSide->SetChecked(TheAxis->OtherSide());
    CBOtherSide->SetEnabled(custom);
    CBHorizAxis->SetChecked(TheAxis->Horizontal());
    CBHorizAxis->SetEnabled(custom);
}

// ---- Scales ---------------------------------------------------------------------------------------------

void TFormPlotAxis::CBVisibleClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetVisible(CBVisible->Checked());
}

void TFormPlotAxis::CBAutomaticClick(TObject*) {
    if (SettingScales || Loading || !TheAxis)
        return;
    TheAxis->SetAutomatic(CBAutomatic->Checked());
    // The axis is asked again rather than the box. Switching off also fixes both ends, since
    // either could otherwise still be automatic on its own. FillScales then shows what the axis
    // made of it.
    if (TheAxis->Automatic())
        TheAxis->UpdateRange();
    else {
        TheAxis->SetAutomaticMaximum(false);
        TheAxis->SetAutomaticMinimum(false);
    }
    FillScales();
}

void TFormPlotAxis::CBAutoMaxClick(TObject* Sender) {
    if (SettingScales || Loading || !TheAxis)
        return;
    // Shared by both boxes: any sender other than CBAutoMax is taken to be the minimum box, so a
    // call from code has to pass the right sender.
    if (Sender == CBAutoMax)
        TheAxis->SetAutomaticMaximum(CBAutoMax->Checked());
    else
        TheAxis->SetAutomaticMinimum(CBAutoMin->Checked());
    TheAxis->UpdateRange();
    FillScales();
}

void TFormPlotAxis::ChangeAxisEnd(bool Maximum) {
    if (!TheAxis)
        return;
    // The axis may go while the dialog shows (its chart freed), and this page with the dialog it owns.
    TPersistentRef<TFormPlotAxis> self(this);
    // The dialog edits this axis even if TheAxis changes meanwhile. The dialog is held by a
    // reference too, because the page owns it and may take it along when it goes.
    TPersistentRef<TChartAxis> axis(TheAxis);
    TPersistentRef<TAxisMaxMin> dialog(NewForm<TAxisMaxMin>(this));
    const auto freeDialog = FreeOnExit(dialog);
    std::string title;
    // Only a TCustomChart can name its axes; under another kind of parent the title stays empty.
    if (auto* chart = dynamic_cast<TCustomChart*>(TheAxis->ParentChart()))
        title = chart->GetAxisTitle(TheAxis);
    dialog->SetCaption((Maximum ? ChartTextMaximum : ChartTextMinimum) + " " + title);
    dialog->IsDateTime = TheAxis->HasDateTimeValues();
    dialog->Value = Maximum ? TheAxis->Maximum() : TheAxis->Minimum();
    // The axis refuses an end beyond the other one while the dialog still shows what was typed.
    dialog->Apply = [axis, Maximum](double Value) {
        // The dialog calls this while it is still open, and the axis may be gone by then; the
        // captured reference shows that as null.
        if (!axis)
            return;
        if (Maximum)
            axis->SetMaximum(Value);
        else
            axis->SetMinimum(Value);
    };
    CallControlHook(dialog);
    // The page may show another axis by then: its boxes are the shown axis' own.
    if (ModalRun(dialog, self, axis) != mrOk || TheAxis != axis)
        return;
    // An end set by hand is no longer automatic. Loading is off here, unlike in FillScales, so the
    // box's click handler may carry the change to the axis.
    if (Maximum)
        CBAutoMax->SetChecked(false);
    else
        CBAutoMin->SetChecked(false);
    FillScales();
}

void TFormPlotAxis::BAxisMaxClick(TObject*) {
    ChangeAxisEnd(true);
}

void TFormPlotAxis::BAxisMinClick(TObject*) {
    ChangeAxisEnd(false);
}

void TFormPlotAxis::BIncreClick(TObject*) {
    if (!TheAxis)
        return;
    // The axis may go while the dialog shows (its chart freed), and this page with the dialog it owns.
    TPersistentRef<TFormPlotAxis> self(this);
    // Guards the page, the axis and the dialog in the same way as ChangeAxisEnd does.
    TPersistentRef<TChartAxis> axis(TheAxis);
    TPersistentRef<TAxisIncrement> dialog(NewForm<TAxisIncrement>(this));
    const auto freeDialog = FreeOnExit(dialog);
    std::string title;
    if (auto* chart = dynamic_cast<TCustomChart*>(TheAxis->ParentChart()))
        title = chart->GetAxisTitle(TheAxis);
    dialog->SetCaption(Format(ChartTextDesiredIncrement, {title}));
    dialog->IsDateTime = TheAxis->HasDateTimeValues();
    dialog->ExactDateTime = TheAxis->ExactDateTime();
    dialog->Increment = TheAxis->Increment();
    // Starts the dialog on the date-time step that matches the present increment.
    dialog->StepIndex = DateTimeStepIndex(TheAxis->Increment());
    // The axis refuses a negative increment while the dialog still shows what was typed.
    dialog->Apply = [axis](double Value) {
        if (axis)
            axis->SetIncrement(Value);
    };
    CallControlHook(dialog);
    if (ModalRun(dialog, self, axis) != mrOk)
        return;
    // Written to the axis the dialog was opened for, even if the page has moved on to another. The
    // refill below is for the page, so it happens only if that axis is still shown.
    axis->SetExactDateTime(dialog->ExactDateTime);
    if (TheAxis == axis)
        FillScales();
}

void TFormPlotAxis::CBInvertedClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetInverted(CBInverted->Checked());
}

void TFormPlotAxis::CBLogarithmicClick(TObject*) {
    if (Loading || !TheAxis)
        return;
    // Runs on the normal way out and when the exception passes through, after the box has been put
    // back, so the base controls match the final state of the box.
    ScopeGuard enabling([this] {
        ELogBase->SetEnabled(CBLogarithmic->Checked() && CBLogarithmic->Enabled());
        LogE->SetEnabled(ELogBase->Enabled() && !LogE->Checked());
    });
    try {
        TheAxis->SetLogarithmic(CBLogarithmic->Checked());
    } catch (const AxisException&) {
        // The axis can refuse to become logarithmic by throwing. Axis and box both go back to off,
        // with Loading set so that the box does not call this handler again, and the exception
        // travels on to the caller.
        TheAxis->SetLogarithmic(false);
        TemporaryChange loading(Loading, true);
        CBLogarithmic->SetChecked(false);
        throw;
    }
}

void TFormPlotAxis::ELogBaseChange(TObject*) {
    // A base being typed ("25" passes through 2) counts when the edit is left.
    if (!Takes(ELogBase))
        return;
    // Text that is not a number falls back to the axis' present base, which leaves the axis as it
    // was.
    double base = TextToFloatOrDefault(ELogBase->Text(), TheAxis->LogarithmicBase());
    // Base 1 has a logarithm of zero and cannot scale anything. Written as a negated condition,
    // the test also turns away NaN, for which every comparison is false.
    if (!(base > 0 && base != 1))
        return;
    SetLogBase(base);
}

bool TFormPlotAxis::CommitTypedLogBase() {
    // True means that nothing stands in the way, including when nothing was typed; false means
    // that the typed text was refused.
    if (Loading || !TheAxis || !ELogBase->Modified())
        return true;
    double base = 0;
    if (!ReadTypedFloat(ELogBase, base))
        return false;
    // 0.5 and 10 pass; 0, -10 and 1 are refused with a message, unlike in ELogBaseChange, which
    // drops them silently.
    if (!(base > 0 && base != 1))
        return RefuseTyped(ELogBase, "a logarithmic base is above 0 and other than 1");
    SetLogBase(base);
    return true;
}

void TFormPlotAxis::SetLogBase(double Base) {
    // Snaps a base read from 15-digit text to the exact constant, which is what makes the plain ==
    // below reliable.
    if (IsNaturalBase(Base))
        Base = std::numbers::e;
    TheAxis->SetLogarithmicBase(Base);
    // Keeps LogEClick from answering the check set here and writing to the base edit again.
    TemporaryChange loading(Loading, true);
    LogE->SetChecked(Base == std::numbers::e);
    LogE->SetEnabled(ELogBase->Enabled() && !LogE->Checked());
}

void TFormPlotAxis::LogEClick(TObject*) {
    // Unchecking does nothing, since it names no other base to change to.
    if (Loading || !LogE->Checked())
        return;
    // The base travels through the edit: ELogBaseChange reads the shortened text and SetLogBase
    // restores the exact e. LogE stays disabled until another base is set.
    ELogBase->SetTextProp(FloatToStr(std::numbers::e));
    LogE->SetEnabled(false);
}

void TFormPlotAxis::EMinOffChange(TObject*) {
    // Pattern of the number handlers: Takes decides whether the change counts and vouches for
    // TheAxis, and the value comes from the up-down, not from the edit's text.
    if (Takes(EMinOff))
        TheAxis->SetMinimumOffset(PositionOf(UDMinOff));
}

void TFormPlotAxis::EMaxOffChange(TObject*) {
    if (Takes(EMaxOff))
        TheAxis->SetMaximumOffset(PositionOf(UDMaxOff));
}

// ---- Title ----------------------------------------------------------------------------------------------

void TFormPlotAxis::ETitleChange(TObject*) {
    // Plain text has no half-typed state to wait for, so the title follows every change of the
    // edit instead of going through Takes.
    if (!Loading && TheAxis)
        TheAxis->Title()->SetCaption(ETitle->Text());
}

void TFormPlotAxis::SETitleAngleChange(TObject*) {
    if (Takes(SETitleAngle))
        TheAxis->Title()->SetAngle(PositionOf(UDTitleAngle));
}

void TFormPlotAxis::SETitleSizeChange(TObject*) {
    if (Takes(SETitleSize))
        TheAxis->SetTitleSize(PositionOf(UDTitleSize));
}

void TFormPlotAxis::CBTitleVisibleClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->Title()->SetVisible(CBTitleVisible->Checked());
}

// ---- Labels ---------------------------------------------------------------------------------------------

void TFormPlotAxis::CBLabelsClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetLabels(CBLabels->Checked());
}

void TFormPlotAxis::CBMultilineClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetLabelsMultiLine(CBMultiline->Checked());
}

void TFormPlotAxis::CBOnAxisClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetLabelsOnAxis(CBOnAxis->Checked());
}

void TFormPlotAxis::CBRoundFirstClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetRoundFirstLabel(CBRoundFirst->Checked());
}

void TFormPlotAxis::CBAlternateClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetLabelsAlternate(CBAlternate->Checked());
}

void TFormPlotAxis::CBExpoClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetLabelsExponent(CBExpo->Checked());
}

void TFormPlotAxis::SELabelsSizeChange(TObject*) {
    if (Takes(SELabelsSize))
        TheAxis->SetLabelsSize(PositionOf(UDLabelsSize));
}

void TFormPlotAxis::SELabelsAngleChange(TObject*) {
    if (Takes(SELabelsAngle))
        TheAxis->SetLabelsAngle(PositionOf(UDLabelsAngle));
}

void TFormPlotAxis::SESeparChange(TObject*) {
    if (Takes(SESepar))
        TheAxis->SetLabelsSeparation(PositionOf(UDSepar));
}

void TFormPlotAxis::RGLabelStyleClick(TObject*) {
    // An index of -1, nothing selected, is no label style and must not reach the cast.
    if (!Loading && TheAxis && CBLabelStyle->ItemIndex() >= 0)
        TheAxis->SetLabelStyle(static_cast<TAxisLabelStyle>(CBLabelStyle->ItemIndex()));
}

void TFormPlotAxis::CBFormatChange(TObject*) {
    if (Loading || !TheAxis)
        return;
    // Mirrors FillFormats: the branch must be the same there and here, or a number mask would be
    // stored with the locale's separators.
    if (TheAxis->HasDateTimeValues())
        TheAxis->SetDateTimeFormat(CBFormat->Text());
    else
        TheAxis->SetAxisValuesFormat(FormatMaskFromLocale(CBFormat->Text()));
}

void TFormPlotAxis::Button1Click(TObject*) {
    if (!TheAxis)
        return;
    // A number format shows with the locale's separators, a date-time format as it is. The editor's loop
    // may see the page or the axis go, and the format is for the axis it was shown for.
    std::string format;
    const TPersistentRef<TFormPlotAxis> self(this);
    const TPersistentRef<TChartAxis> axis(TheAxis);
    // Read before the editor opens, so the editor matches the format shown even if the axis'
    // values change meanwhile.
    const bool dateTime = axis->HasDateTimeValues();
    const std::string shown = CBFormat->Text();
    // If the page or the axis went, ModalRun's result ends the condition before TheAxis, a member
    // of this page, is read.
    if (!ModalRun(
            [&] {
                if (dateTime)
                    ShowFormatEditor(this, shown, format, true);
                else
                    format = ShowFormatEditorInLocale(this, shown, false);
                return true;
            },
            self, axis) ||
        TheAxis != axis)
        return;
    // The handler is called by hand so that the format reaches the axis whether or not setting the
    // text reports a change; storing it twice does no harm.
    CBFormat->SetTextProp(format);
    CBFormatChange(this);
}

void TFormPlotAxis::CBLabelAlignClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetLabelsAlign(CBLabelAlign->Checked() ? alDefault : alOpposite);
}

// ---- Ticks ----------------------------------------------------------------------------------------------

void TFormPlotAxis::SEAxisTickLengthChange(TObject*) {
    if (Takes(SEAxisTickLength))
        TheAxis->SetTickLength(PositionOf(UDAxisTickLength));
}

void TFormPlotAxis::SEInnerTicksLengthChange(TObject*) {
    if (Takes(SEInnerTicksLength))
        TheAxis->SetTickInnerLength(PositionOf(UDInnerTicksLength));
}

void TFormPlotAxis::SEAxisMinorTickLenChange(TObject*) {
    if (Takes(SEAxisMinorTickLen))
        TheAxis->SetMinorTickLength(PositionOf(UDAxisMinorTickLen));
}

void TFormPlotAxis::CBTickOnLabelsClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetTickOnLabelsOnly(CBTickOnLabels->Checked());
}

// ---- Grid -----------------------------------------------------------------------------------------------

void TFormPlotAxis::SEMinorCountChange(TObject*) {
    // The minor tick count belongs to the axis and not to its grid pen, though it is shown on the
    // grid's tab.
    if (Takes(SEMinorCount))
        TheAxis->SetMinorTickCount(PositionOf(UDMinorCount));
}

void TFormPlotAxis::Edit2Change(TObject*) {
    if (Takes(Edit2))
        TheAxis->Grid()->SetZPosition(PositionOf(UDGridZ));
}

void TFormPlotAxis::EMarksEveryChange(TObject*) {
    if (Takes(EMarksEvery))
        TheAxis->Grid()->SetDrawEvery(PositionOf(UDEvery));
}

void TFormPlotAxis::CBGridCenteredClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->Grid()->SetCentered(CBGridCentered->Checked());
}

// ---- Position -------------------------------------------------------------------------------------------

void TFormPlotAxis::EPosChange(TObject*) {
    // The number goes in as it stands, in whichever unit CBPosUnits shows; neither this nor a
    // change of unit converts between percent and pixels.
    if (Takes(EPos))
        TheAxis->SetPositionPercent(PositionOf(UDPos));
}

void TFormPlotAxis::EStartChange(TObject*) {
    if (!Takes(EStart))
        return;
    const int value = PositionOf(UDStart);
    // A step that would meet or pass the end is undone by showing the axis' start again. With the
    // end at 60, a start of 59 is taken and 60 is put back.
    if (value >= TheAxis->EndPosition())
        UDStart->SetPosition(Rounded(TheAxis->StartPosition()));
    else
        TheAxis->SetStartPosition(value);
}

void TFormPlotAxis::EEndChange(TObject*) {
    if (!Takes(EEnd))
        return;
    const int value = PositionOf(UDEnd);
    // Compared with the unrounded start: if that is 20.4, an end of 20 is put back and 21 is
    // taken.
    if (value > TheAxis->StartPosition())
        TheAxis->SetEndPosition(value);
    else
        UDEnd->SetPosition(Rounded(TheAxis->EndPosition()));
}

void TFormPlotAxis::Edit1Change(TObject*) {
    if (Takes(Edit1))
        TheAxis->SetZPosition(PositionOf(UDZ));
}

void TFormPlotAxis::CBPosUnitsChange(TObject*) {
    // An index other than 1, including -1 for no selection, means percent.
    if (!Loading && TheAxis)
        TheAxis->SetPositionUnits(CBPosUnits->ItemIndex() == 1 ? muPixels : muPercent);
}

void TFormPlotAxis::CBOtherSideClick(TObject*) {
    if (!Loading && TheAxis)
        TheAxis->SetOtherSide(CBOtherSide->Checked());
}

bool TFormPlotAxis::Takes(TEdit* Edit) const {
    // Modified marks text the user typed and has not yet committed; it waits for
    // CommitTypedNumber, so typing 25 does not set 2 on the way. A true result also guarantees an
    // axis, and the number handlers use TheAxis without a check of their own because of it.
    return !Loading && TheAxis && !Edit->Modified();
}

bool TFormPlotAxis::CommitTypedNumber(TEdit* Edit) {
    // While the page fills or has no axis there is nothing to commit, and that counts as success.
    if (Loading || !TheAxis)
        return true;
    // The start stays below the end; a typed one that does not is told, as a step is put back.
    if (Edit == EStart)
        return TakeTypedPosition(Edit, UDStart, [this](int Value) {
            // An empty string accepts the value; other text is the reason for refusing it. With
            // the end at 80, a typed 79 passes and 80 is refused.
            if (Value < TheAxis->EndPosition())
                return std::string();
            return Format("a start of %d %% is not below the end of %d %%",
                          {Value, Rounded(TheAxis->EndPosition())});
        });
    if (Edit == EEnd)
        return TakeTypedPosition(Edit, UDEnd, [this](int Value) {
            // The mirror of the start's check: with the start at 20, a typed 21 passes and 20 is
            // refused.
            if (Value > TheAxis->StartPosition())
                return std::string();
            return Format("an end of %d %% is not above the start of %d %%",
                          {Value, Rounded(TheAxis->StartPosition())});
        });
    if (Edit == ELogBase)
        return CommitTypedLogBase();
    // The remaining fields pass no check of their own. Start and end have returned above, so their
    // rows in the table do not bypass the comparison.
    for (const TAxisNumberField& f : kAxisNumberFields)
        if (this->*f.Edit == Edit)
            return TakeTypedPosition(Edit, this->*f.UpDown);
    // An edit that is not a number field, such as the title's, has nothing to commit.
    return true;
}

void TFormPlotAxis::TypedNumberExit(TObject* Sender) {
    // The result is dropped, as leaving a field has no caller to tell; CommitTypedNumbers is the
    // one that passes a refusal on.
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        CommitTypedNumber(edit);
}

bool TFormPlotAxis::CommitTypedNumbers() {
    // The logarithmic base is put in first because the table of up-down fields does not hold it.
    std::vector<TEdit*> edits = {ELogBase};
    for (const auto& f : kAxisNumberFields)
        edits.push_back(this->*f.Edit);
    // Each edit goes through the same method as when it is left, so a value is judged by the same
    // rules whichever way it is committed.
    return CommitEachEdit(edits, [this](TEdit* Edit) { return CommitTypedNumber(Edit); });
}

void TFormPlotAxis::CBHorizAxisClick(TObject*) {
    if (Loading || !TheAxis || !FChart)
        return;
    // Asks the chart for the index instead of using the selected row, so a standard axis keeps its
    // direction whatever the list shows.
    if (FChart->Axes()->IndexOf(TheAxis) < kStandardRows)
        return;
    TheAxis->SetHorizontal(CBHorizAxis->Checked());
    // Optional, and called after the axis has turned, so that a listener sees the new direction.
    if (OnHorizAxisChange)
        OnHorizAxisChange(this, TheAxis);
}

} // namespace chart
