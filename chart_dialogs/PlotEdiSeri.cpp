/*
 * Edits one chart series on a tabbed page: general settings, marks, type-specific options and data
 * source. A choice in CBSeries sets EditedSeries, then ShowSeries rebuilds the type pages and
 * PageSeriesChange fills the active tab from the series. Control handlers write their change
 * straight to the series, and SeriesBusy and PageFilling hold back those that ask CanWrite while
 * controls are being loaded. Numbers typed into edits wait until the edit is left or the page
 * closes. The page also listens to the series' chart, so that it lets go of a series being
 * removed, and it rechecks itself after modal loops that may have destroyed it.
 */
#include "chart_dialogs/PlotEdiSeri.h"

#include <memory>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotEngineSeries.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesUtils.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotCustomShapeEditor.h"
#include "chart_dialogs/PlotFormatting.h"
#include "chart_dialogs/PlotFuncEdit.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UpDown.h"

namespace chart {

using namespace plat;

// Makes the page creatable from its class info and publishes the names of its controls and
// handlers. The names are strings, so a renamed member keeps its old published name until the
// string is changed too.
PLAT_CLASS_INFO_CREATABLE(TFormPlotSeries, TForm)

PLAT_PROPERTIES(TFormPlotSeries) {
    using F = TFormPlotSeries;
    props.Field("Panel1", &F::Panel1);
    props.Field("CBSeries", &F::CBSeries);
    props.Field("ImageSeries", &F::ImageSeries);
    props.Field("LabelSeriesClass", &F::LabelSeriesClass);
    props.Field("PaintBox1", &F::PaintBox1);
    props.Field("Panel3", &F::Panel3);
    props.Field("CBPersistent", &F::CBPersistent);
    props.Field("PageSeries", &F::PageSeries);
    props.Field("TheTabSheet", &F::TheTabSheet);
    props.Field("TabGeneral", &F::TabGeneral);
    props.Field("TabMarks", &F::TabMarks);
    props.Field("GB5", &F::GB5);
    props.Field("CBShowInLegend", &F::CBShowInLegend);
    props.Field("LCursor", &F::LCursor);
    props.Field("CBCursor", &F::CBCursor);
    props.Field("LDepth", &F::LDepth);
    props.Field("EDepth", &F::EDepth);
    props.Field("UDDepth", &F::UDDepth);
    props.Field("CBDepth", &F::CBDepth);
    props.Field("GB2", &F::GB2);
    props.Field("CBFormat", &F::CBFormat);
    props.Field("Button1", &F::Button1);
    props.Field("EPercentFormat", &F::EPercentFormat);
    props.Field("Button2", &F::Button2);
    props.Field("GBHorizAxis", &F::GBHorizAxis);
    props.Field("CBHorizAxis", &F::CBHorizAxis);
    props.Field("CBXDateTime", &F::CBXDateTime);
    props.Field("GBVertAxis", &F::GBVertAxis);
    props.Field("CBVertAxis", &F::CBVertAxis);
    props.Field("CBYDateTime", &F::CBYDateTime);
    props.Field("LSort", &F::LSort);
    props.Field("CBSort", &F::CBSort);
    props.Field("CBZDateTime", &F::CBZDateTime);
    props.Field("CBShowInEditor", &F::CBShowInEditor);
    props.Field("PageControlMarks", &F::PageControlMarks);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("CBMarksVisible", &F::CBMarksVisible);
    props.Field("CBAllVisible", &F::CBAllVisible);
    props.Field("RGMarkStyle", &F::RGMarkStyle);
    props.Field("EMarksEvery", &F::EMarksEvery);
    props.Field("UDEvery", &F::UDEvery);
    props.Field("CBMarkClip", &F::CBMarkClip);
    props.Field("CBMultiLine", &F::CBMultiLine);
    props.Field("SEMarksAngle", &F::SEMarksAngle);
    props.Field("UDMarksAngle", &F::UDMarksAngle);
    props.Field("TabSheet2", &F::TabSheet2);
    props.Field("BMarkLinCol", &F::BMarkLinCol);
    props.Field("BCalloutPointer", &F::BCalloutPointer);
    props.Field("SEArrowLength", &F::SEArrowLength);
    props.Field("UDArrowsLength", &F::UDArrowsLength);
    props.Field("EArrowDist", &F::EArrowDist);
    props.Field("UDArrowDist", &F::UDArrowDist);
    props.Field("CBHead", &F::CBHead);
    props.Field("Edit1", &F::Edit1);
    props.Field("UDHeadSize", &F::UDHeadSize);
    props.Field("TabSymbol", &F::TabSymbol);
    props.Field("TabDataSource", &F::TabDataSource);
    props.Field("PanTop", &F::PanTop);
    props.Field("CBDataSourcestyle", &F::CBDataSourcestyle);
    props.Field("NewDataButton", &F::NewDataButton);
    props.Field("EditDataButton", &F::EditDataButton);
    props.Field("DeleteDataButton", &F::DeleteDataButton);
    props.Field("Panel2", &F::Panel2);
    props.Field("ChartGrid1", &F::ChartGrid1);
    props.Field("ChartGridNavigator1", &F::ChartGridNavigator1);
    props.Field("Panel4", &F::Panel4);
    props.Field("ESamples", &F::ESamples);
    props.Field("CBSamplesDefault", &F::CBSamplesDefault);
    props.Field("BApplyRandom", &F::BApplyRandom);
    props.Field("Button3", &F::Button3);
    props.Field("Timer1", &F::Timer1);
    // Handlers are published by name as well, since the code here connects just one control,
    // FSymbolVisible, to an event itself.
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("FormCloseQuery", &F::FormCloseQuery);
    props.Method("CBSeriesChange", &F::CBSeriesChange);
    props.Method("PaintBox1Paint", &F::PaintBox1Paint);
    props.Method("PaintBox1Click", &F::PaintBox1Click);
    props.Method("CBPersistentClick", &F::CBPersistentClick);
    props.Method("PageSeriesChange", &F::PageSeriesChange);
    props.Method("PageSeriesChanging", &F::PageSeriesChanging);
    props.Method("CBShowInLegendClick", &F::CBShowInLegendClick);
    props.Method("CBCursorChange", &F::CBCursorChange);
    props.Method("EDepthChange", &F::EDepthChange);
    props.Method("CBDepthClick", &F::CBDepthClick);
    props.Method("CBFormatChange", &F::CBFormatChange);
    props.Method("Button1Click", &F::Button1Click);
    props.Method("EPercentFormatChange", &F::EPercentFormatChange);
    props.Method("Button2Click", &F::Button2Click);
    props.Method("CBHorizAxisChange", &F::CBHorizAxisChange);
    props.Method("CBVertAxisChange", &F::CBVertAxisChange);
    props.Method("CBXDateTimeClick", &F::CBXDateTimeClick);
    props.Method("CBYDateTimeClick", &F::CBYDateTimeClick);
    props.Method("CBZDateTimeClick", &F::CBZDateTimeClick);
    props.Method("CBSortChange", &F::CBSortChange);
    props.Method("CBShowInEditorClick", &F::CBShowInEditorClick);
    props.Method("RGMarkStyleChange", &F::RGMarkStyleChange);
    props.Method("CBMarksVisibleClick", &F::CBMarksVisibleClick);
    props.Method("CBAllVisibleClick", &F::CBAllVisibleClick);
    props.Method("CBMarkClipClick", &F::CBMarkClipClick);
    props.Method("CBMultiLineClick", &F::CBMultiLineClick);
    props.Method("EMarksEveryChange", &F::EMarksEveryChange);
    props.Method("SEMarksAngleChange", &F::SEMarksAngleChange);
    props.Method("SEArrowLengthChange", &F::SEArrowLengthChange);
    props.Method("EArrowDistChange", &F::EArrowDistChange);
    props.Method("CBHeadChange", &F::CBHeadChange);
    props.Method("Edit1Change", &F::Edit1Change);
    props.Method("BCalloutPointerClick", &F::BCalloutPointerClick);
    props.Method("CBDataSourcestyleChange", &F::CBDataSourcestyleChange);
    props.Method("ESamplesChange", &F::ESamplesChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("CBSamplesDefaultClick", &F::CBSamplesDefaultClick);
    props.Method("BApplyRandomClick", &F::BApplyRandomClick);
    props.Method("Button3Click", &F::Button3Click);
    props.Method("ChartGrid1SetEditText", &F::ChartGrid1SetEditText);
    props.Method("Timer1Timer", &F::Timer1Timer);
}

namespace {

// The six standard axes come first in the chart's axis list; custom axes follow.
constexpr int kFirstCustomAxis = 6;
// CBHorizAxis and CBVertAxis: three fixed rows, then one per custom axis of the orientation.
constexpr int kFixedAxisRows = 3;
// Posted to the page once a custom axis of its axis rows went.
constexpr UINT kRefillAxisRows = WM_USER + 0x0C42;

// Rows of CBDataSourcestyle: three fixed ones, then one per registered data-source class.
enum { kStyleManual, kStyleRandom, kStyleFunction, kFixedStyleRows };

// Rows of CBSort.
enum { kSortAscending, kSortDescending, kSortNone };

// Series style flags.
constexpr TChartSeriesStyle kStyleTemplate = 1;
// The style flags are single bits, combined with | and tested with &: a style of 17 is template
// (1) plus persistent (16).
constexpr TChartSeriesStyle kStylePersistent = 16;
constexpr TChartSeriesStyle kStyleNoDataSource = 32;

// Takes a row of RGMarkStyle, which has the same number as the mark style, so the rows must stay
// in the order of the enumeration.
bool IsMultiLineStyle(int Style) {
    switch (Style) {
    case smsLabelPercent:
    case smsLabelValue:
    case smsPercentTotal:
    case smsLabelPercentTotal:
    case smsXY:
        return true;
    default:
        return false;
    }
}

// The list rows of data-source styles carry classes.
TObject* ClassRow(const TClassInfo* Class) {
    // The pointer is only a tag that the list carries. It does not point to a TObject, so it must
    // not be freed or called through; RowClass turns it back before use.
    return reinterpret_cast<TObject*>(const_cast<TClassInfo*>(Class));
}

// Valid for the function row, which FormCreate tags, and for the rows FillSourceStyles adds. The
// manual and random rows are given no class here.
const TClassInfo* RowClass(TObject* Row) {
    return reinterpret_cast<const TClassInfo*>(Row);
}

// A data-source class answers its class questions through a passing instance.
std::unique_ptr<TPlotSeriesSource> SourceInstance(const TClassInfo* Class) {
    // The instance is made without an owner, so the unique_ptr is what frees it. A null class or
    // one without a creator ends in a null result, which callers must test.
    TObject* made = Class && Class->Create ? Class->Create(nullptr) : nullptr;
    if (auto* source = dynamic_cast<TPlotSeriesSource*>(made))
        return std::unique_ptr<TPlotSeriesSource>(source);
    // An object of another kind is dropped here, since it cannot answer the questions; deleting
    // null does nothing.
    delete made;
    return nullptr;
}

// Frees the last child first and reads the count again after each one, because freeing a control
// takes it out of its parent and may take others along.
void FreeControlsOf(TWinControl* Parent) {
    while (Parent->ControlCount() > 0)
        Parent->Controls(Parent->ControlCount() - 1)->Free();
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------------------

TFormPlotSeries::TFormPlotSeries(TComponent* AOwner) : TForm(AOwner) {}

// FormDestroy normally detaches first and clears ListenedChart, which leaves nothing to do here.
// The chart must not keep a listener that is gone.
TFormPlotSeries::~TFormPlotSeries() {
    if (ListenedChart)
        ListenedChart->DetachListener(this);
}

bool TFormPlotSeries::Destroying() const {
    return (ComponentState() & csDestroying) != 0;
}

void TFormPlotSeries::FormCreate(TObject*) {
    // SeriesBusy keeps CanWrite false until FormShow or the end of the first CBSeriesChange, so
    // that controls settling into their first values do not write to a series.
    PageFilling = false;
    SeriesBusy = true;
    ShowDataSourceTab = true;
    ShowGeneralTab = true;
    ShowMarksTab = true;
    ShowPersistent = false;
    CBDataSourcestyle->SetDropDownCount(12);
    // The fixed function row carries its editor class directly, while the rows added later carry a
    // data-source class that names its editor. RebuildSourceEditor relies on this difference.
    CBDataSourcestyle->Items()->SetObjects(kStyleFunction, ClassRow(&TPlotFuncEditor::StaticClass()));
}

void TFormPlotSeries::FormShow(TObject*) {
    SeriesBusy = false;
    if (EditedSeries) {
        // The choice is offered for design-time series alone; for others the box is hidden but
        // still holds the series' value.
        CBShowInEditor->SetVisible(EditedSeries->IsDesignTime());
        CBShowInEditor->SetChecked(EditedSeries->ShowInEditor());
    }
}

// Frees the embedded editors while the page's controls still exist, then clears ListenedChart so
// that the destructor does not detach a second time.
void TFormPlotSeries::FormDestroy(TObject*) {
    FreeTypePages();
    if (ListenedChart) {
        ListenedChart->DetachListener(this);
        ListenedChart = nullptr;
    }
}

void TFormPlotSeries::FormCloseQuery(TObject*, bool& CanClose) {
    // Escape closes the editor without leaving the field typed in. A refusal's message may see the page
    // go.
    const TPersistentRef<TFormPlotSeries> self(this);
    // Typed numbers are taken before the source editor is asked. A refusal there ends the check,
    // so the user sees one complaint at a time.
    CanClose = ModalRun([this] { return CommitTypedNumbersWithin(this); }, self) &&
               ModalRun([this] { return SourceEditorCanClose(); }, self);
}

// Returns false only when the text is refused. With nothing to take it returns true, so that an
// untouched edit never holds up closing the page.
bool TFormPlotSeries::TakeTypedNumber(TEdit* Edit) {
    if (!CanWrite())
        return true;
    // ESamples is the one number edit without an up-down, so it is read and checked here; the
    // others go through the position of their up-down.
    if (Edit != ESamples)
        return TakeTypedPosition(Edit, UpDownOf(Edit));
    // Unmodified text was written by the page and is already what the series holds.
    if (!ESamples->Modified())
        return true;
    // 0 asks for the series' default count.
    int count = 0;
    // Accepts 0 up to kMostTypedPoints and leaves the series as it was when the text is refused.
    if (!ReadTypedInteger(ESamples, 0, kMostTypedPoints, count))
        return false;
    // The field shows the count as the page writes it ("-0" as 0); its change handler takes it.
    const std::string shown = std::to_string(count);
    // A typed "007" becomes "7", and that change of text hands the count on. A typed "50" already
    // reads as it should, so no change would follow and the count is taken directly.
    if (ESamples->Text() != shown)
        ESamples->SetTextProp(shown);
    else
        TakeSampleCount(count);
    return true;
}

void TFormPlotSeries::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        TakeTypedNumber(edit);
}

// Lists the seven edits that take typed numbers. A new one must be added here to be taken on
// closing, and in UpDownOf if it has an up-down.
bool TFormPlotSeries::CommitTypedNumbers() {
    return CommitEachEdit({EDepth, EMarksEvery, SEMarksAngle, SEArrowLength, EArrowDist, Edit1, ESamples},
                          [this](TEdit* Edit) { return TakeTypedNumber(Edit); });
}

TUpDown* TFormPlotSeries::UpDownOf(TEdit* Edit) const {
    if (Edit == EDepth)
        return UDDepth;
    if (Edit == EMarksEvery)
        return UDEvery;
    if (Edit == SEMarksAngle)
        return UDMarksAngle;
    if (Edit == SEArrowLength)
        return UDArrowsLength;
    if (Edit == EArrowDist)
        return UDArrowDist;
    // Edit1 ends here, and so would an edit not named above, so a new edit needs its own test
    // before this line or it would move the arrow-head size.
    return UDHeadSize;
}

// With no embedded editor there is nothing to ask, and the tab or page may go.
bool TFormPlotSeries::SourceEditorCanClose() {
    return !SourceEditor || SourceEditor->CloseQuery();
}

// Frees the embedded data-source editor if its close check agrees. On a refusal SourceEditor stays
// set, which is how RebuildSourceEditor knows that it must stop.
void TFormPlotSeries::FreeSourceEditor() {
    // The editor's close check may tell a refusal, whose loop may see this page or the editor go.
    const TPersistentRef<TFormPlotSeries> self(this);
    const TPersistentRef<TCustomForm> editor(SourceEditor);
    if (!editor)
        return;
    // The run is tied to both the page and the editor, because either may be destroyed before the
    // answer comes back.
    const bool mayClose = ModalRun([&] { return editor->CloseQuery(); }, self, editor);
    if (!self)
        return;
    if (mayClose)
        editor->Free();
    // The reference is empty once the editor is gone, whether it was freed just above or inside
    // the loop. Only then is the member cleared.
    if (!editor)
        SourceEditor = nullptr;
}

// The gate for handlers that must tell a user's change from one made while the page loads its
// controls. It also proves that EditedSeries is not null.
bool TFormPlotSeries::CanWrite() const {
    return !SeriesBusy && !PageFilling && EditedSeries;
}

// ---- Choosing a series -------------------------------------------------------------------------------

void TFormPlotSeries::SelectEditedSeries() {
    // A series that is not listed gives row -1, and CBSeriesChange then clears the display.
    if (EditedSeries) {
        CBSeries->SetItemIndex(CBSeries->Items()->IndexOfObject(EditedSeries));
        // Called directly rather than relying on the combo to report a row set by code.
        CBSeriesChange(this);
    } else {
        PageSeries->SetVisible(false);
    }
}

// Hides what belongs to a series but leaves EditedSeries alone, so callers that also need it null
// must set it themselves.
void TFormPlotSeries::ClearSeriesDisplay() {
    ImageSeries->SetVisible(false);
    LabelSeriesClass->SetCaption(std::string());
    PageSeries->SetVisible(false);
    // Choosing the same series again must rebuild the hidden tabs.
    ShownSeries = nullptr;
}

void TFormPlotSeries::CBSeriesChange(TObject*) {
    SeriesBusy = true;
    // Clears the flag on each way out, the early returns included. It sets false instead of the
    // former value, which also ends the busy state left by FormCreate.
    ScopeGuard notBusy([this] { SeriesBusy = false; });
    // Remembered before the tabs are rebuilt, so that moving from series to series can stay on the
    // tab with the same caption.
    const std::string caption = PageSeries->ActivePage() ? PageSeries->ActivePage()->Caption() : "";
    const int row = CBSeries->ItemIndex();
    if (row < 0) {
        ClearSeriesDisplay();
        return;
    }
    // A row without a series object gives null and is handled like an empty choice.
    EditedSeries = dynamic_cast<TChartSeries*>(CBSeries->Items()->Objects(row));
    // The row of a series being removed may still be listed while its removal is announced.
    if (EditedSeries && EditedSeries == FRemovingSeries)
        EditedSeries = nullptr;
    if (!EditedSeries) {
        ClearSeriesDisplay();
        return;
    }
    // When a list box is attached, its selection is made to follow the combo, so both show the
    // same single series.
    if (SeriesListBox) {
        SeriesListBox->UnselectAll();
        SeriesListBox->FocusSeries(EditedSeries);
    }
    // Choosing the shown series again skips the rebuild and keeps the tabs and embedded editors as
    // they are.
    if (EditedSeries != ShownSeries) {
        ShowSeries(caption);
        ShownSeries = EditedSeries;
    }
}

void TFormPlotSeries::ShowSeries(const std::string& TabCaption) {
    TChartSeries* series = EditedSeries;
    TCustomAxisPanel* chart = series->ParentChart();
    // Follows the series to its chart: the old chart is left before the new one is joined, so
    // events of a chart no longer shown do not reach the page.
    if (chart != ListenedChart) {
        if (ListenedChart)
            ListenedChart->DetachListener(this);
        ListenedChart = chart;
    }
    // Tested apart from the change of chart, so the page is attached once: no duplicate entry, and
    // a lost one is made good.
    if (chart && chart->Listeners().IndexOf(this) < 0)
        chart->AttachListener(this);

    // Must come before the data-source tab is filled, because SelectDataSourceStyle looks its row
    // up among these.
    FillSourceStyles();

    if (!LoadSeriesClassBitmap(series, ImageSeries->Picture()->Bitmap()))
        ImageSeries->Picture()->Assign(nullptr);
    // The swatch shows the series colour, so it is hidden for series that do not use one.
    PaintBox1->SetVisible(series->UseSeriesColor());

    // A label takes a single & as a hotkey mark. Doubling it shows it as text: "Bar &Pie" is
    // written as "Bar &&Pie". Only the first one in the name is doubled.
    std::string name = GetGallerySeriesName(series);
    if (const auto amp = name.find('&'); amp != std::string::npos)
        name.insert(amp + 1, 1, '&');
    LabelSeriesClass->SetCaption(name + ": " + EscapeHotkeys(GetSeriesTitle(series)));

    ImageSeries->SetVisible(true);
    PageSeries->SetVisible(true);
    TabGeneral->SetTabVisible(ShowGeneralTab);
    TabMarks->SetTabVisible(ShowMarksTab);
    // The two flags make the mask 33. A style of 16 shares no bit with it and keeps the tab; a
    // style of 32 or 1 hides it.
    TabDataSource->SetTabVisible(ShowDataSourceTab &&
                                 !(series->Style() & (kStyleTemplate | kStyleNoDataSource)));

    std::string caption = TabCaption;
    // With no earlier tab, or when the earlier one was the data-source tab and this series has
    // none, the choice falls to the type tab.
    if (caption.empty() || (caption == TabDataSource->Caption() && !TabDataSource->TabVisible()))
        caption = TheTabSheet->Caption();

    // Series without axes, such as a pie, have nothing to choose in these two groups.
    const bool usesAxes = series->UsesAxes();
    GBHorizAxis->SetVisible(usesAxes);
    GBVertAxis->SetVisible(usesAxes);

    CBPersistent->SetVisible(ShowPersistent && !(series->Style() & kStyleTemplate));
    if (CBPersistent->Visible())
        CBPersistent->SetChecked((series->Style() & kStylePersistent) != 0);

    // The old pages go before the new editor arrives; otherwise the type tab would hold two
    // editors and the added pages of the former type would remain.
    FreeTypePages();
    CreateTypeEditor();

    // Searched after the type editor is made, because that editor may add pages of its own and the
    // remembered caption may be one of them. The first match wins.
    TTabSheet* active = TheTabSheet;
    for (int i = 0; i < PageSeries->PageCount(); ++i)
        if (PageSeries->Pages(i)->Caption() == caption) {
            active = PageSeries->Pages(i);
            break;
        }
    // The type tab is hidden when the series has no editor, and a hidden tab cannot be the active
    // one.
    if (!active->TabVisible())
        active = TabGeneral;
    PageSeries->SetActivePage(active);

    // The data-source editor is rebuilt whenever the tab shows next.
    CBDataSourcestyle->SetItemIndex(-1);
    // Fills the active tab by a direct call, since setting a page from code is not relied on to do
    // it.
    PageSeriesChange(this);
    PaintBox1->Invalidate();
}

// ---- Type editors ------------------------------------------------------------------------------------

void TFormPlotSeries::CreateTypeEditor() {
    const TClassInfo* editorClass = GetClass(EditedSeries->EditorClassName());
    // An unknown name or a class that is not a form leaves the series without a type tab, and
    // ShowSeries then opens TabGeneral.
    if (editorClass && editorClass->InheritsFrom(TCustomForm::StaticClass())) {
        TheTabSheet->SetTabVisible(true);
        EmbedTypeEditor(NewFormOfClass(*editorClass, this), TheTabSheet, EditedSeries);
    } else {
        FreeTypePages();
        TheTabSheet->SetTabVisible(false);
    }
}

// Empties the type tab, removes the pages that type editors added and lets the data-source editor
// go. The four fixed sheets and the first page stay.
void TFormPlotSeries::FreeTypePages() {
    FreeControlsOf(TheTabSheet);
    if (PageSeries && !(PageSeries->ComponentState() & csDestroying)) {
        int i = 0;
        // The index moves on only past a page that is kept. When page 4 is freed, the former page
        // 5 takes its place and is looked at next.
        while (i < PageSeries->PageCount()) {
            TTabSheet* sheet = PageSeries->Pages(i);
            const bool fixed =
                sheet == TheTabSheet || sheet == TabGeneral || sheet == TabMarks || sheet == TabDataSource;
            // A sheet already being destroyed is passed over; freeing it again would destroy it
            // twice.
            if (fixed || i == 0 || (sheet->ComponentState() & csDestroying)) {
                ++i;
                continue;
            }
            // The embedded forms go while their sheet still exists, then the sheet itself.
            FreeControlsOf(sheet);
            sheet->Free();
        }
    }
    // This may ask the user about unsaved changes, and a refusal leaves the editor in place.
    FreeSourceEditor();
}

// Shared by the type tab and by the pages type editors add, so both kinds of form are prepared and
// embedded alike.
void EmbedTypeEditor(TCustomForm* Form, TTabSheet* Sheet, TObject* Object) {
    Form->SetAlign(alClient);
    CallControlHook(Form);
    EmbedForm(Form, Sheet, Object);
}

// Lets a type editor add a further page. If Control belongs to a series page, the form becomes a
// tab there; otherwise it is returned as a form of its own, with the caption on the form and the
// subject handed over.
TCustomForm* AddSeriesEditorPage(TWinControl* Control, const TClassInfo& FormClass, TObject* Object,
                                 const std::string& Caption, int PageIndex) {
    if (auto* page = Control ? dynamic_cast<TFormPlotSeries*>(Control->Owner()) : nullptr) {
        // Owned by the page, and freed by FreeTypePages when another series is shown.
        auto* sheet = new TTabSheet(page);
        sheet->SetCaption(Caption);
        sheet->SetPageControl(page->PageSeries);
        // The index counts within the page control, so the sheet must have joined it first.
        sheet->SetPageIndex(PageIndex);
        TCustomForm* form = NewFormOfClass(FormClass, page);
        EmbedTypeEditor(form, sheet, Object);
        return form;
    }
    TCustomForm* form = NewFormOfClass(FormClass, Control);
    form->SetCaption(Caption);
    HandSubject(form, Object);
    return form;
}

// ---- Tabs --------------------------------------------------------------------------------------------

void TFormPlotSeries::PageSeriesChanging(TObject* Sender, bool& AllowChange) {
    // The source editor's check may tell a refusal, whose loop may see this page go.
    const TPersistentRef<TFormPlotSeries> self(this);
    AllowChange = ModalRun([this] { return SourceEditorCanClose(); }, self);
    // An allowed change keeps writes blocked from here until PageSeriesChange has filled the new
    // tab and cleared the flag; a refused one leaves them open. When the owner is the sender, the
    // flag stays as it was.
    if (self && Sender != Owner())
        PageFilling = AllowChange;
}

void TFormPlotSeries::PageSeriesChange(TObject*) {
    // Filling moves up-down positions, whose change handlers must not write them back.
    PageFilling = true;
    // Sets false rather than the former value, because this is also where the block set by
    // PageSeriesChanging ends.
    ScopeGuard filled([this] { PageFilling = false; });
    // Only these three tabs are filled here. The type tab and added pages hold editors that were
    // given the series when embedded.
    TTabSheet* active = PageSeries->ActivePage();
    if (active == TabGeneral)
        FillGeneralTab();
    else if (active == TabMarks)
        FillMarksTab();
    else if (active == TabDataSource)
        SelectDataSourceStyle();
}

// ---- General -----------------------------------------------------------------------------------------

TObject* TFormPlotSeries::DepthValueList() const {
    // Finds the values shown along the depth axis, or else along the top depth axis. Null means no
    // series, no chart or no such values. Callers cast the result back to TChartValueList.
    TCustomAxisPanel* chart = EditedSeries ? EditedSeries->ParentChart() : nullptr;
    if (!chart)
        return nullptr;
    if (TChartValueList* list = EditedSeries->AxisValueList(chart->DepthAxis()))
        return list;
    return EditedSeries->AxisValueList(chart->DepthTopAxis());
}

// Standard axes have their row number as value: 1 selects row 1. From 3 on the axis is custom and
// is looked up by object; one that is not listed selects nothing.
void TFormPlotSeries::SelectAxisRow(TComboFlat* Combo, int StandardRow, TObject* CustomAxis) {
    Combo->SetItemIndex(StandardRow < kFixedAxisRows ? StandardRow
                                                     : Combo->Items()->IndexOfObject(CustomAxis));
}

void TFormPlotSeries::FillGeneralTab() {
    TChartSeries* series = EditedSeries;
    if (series) {
        CBShowInLegend->SetChecked(series->ShowInLegend());
        // A depth of -1 is what the check box stands for. The up-down then shows 0, as it has no
        // depth to show; a depth of 20 clears the box and shows 20.
        CBDepth->SetChecked(series->Depth() == -1);
        UDDepth->SetPosition(series->Depth() == -1 ? 0 : series->Depth());

        // Presets are loaded anew each time, which drops a format added for the last series. The
        // series' own format is added if it is not a preset, so the text matches a row.
        CBFormat->Items()->Clear();
        AddValueFormatPresets(CBFormat->Items());
        const std::string format = FormatMaskToLocale(series->ValueFormat());
        if (CBFormat->Items()->IndexOf(format) < 0)
            CBFormat->Items()->Add(format);
        CBFormat->SetTextProp(format);
        EPercentFormat->SetTextProp(FormatMaskToLocale(series->PercentFormat()));

        // The axis rows must exist before a row is selected, because custom axes are found by
        // their object.
        RefreshAxisLists();
        SelectAxisRow(CBHorizAxis, series->HorizAxis(), series->CustomHorizAxis());
        SelectAxisRow(CBVertAxis, series->VertAxis(), series->CustomVertAxis());

        CBXDateTime->SetChecked(series->XValues()->DateTime());
        CBYDateTime->SetChecked(series->YValues()->DateTime());
        auto* depthList = static_cast<TChartValueList*>(DepthValueList());
        // The box makes sense only with values along a depth axis, so its visibility follows
        // whether a list was found.
        CBZDateTime->SetVisible(depthList != nullptr);
        if (depthList)
            CBZDateTime->SetChecked(depthList->DateTime());

        // The mandatory list is the one that sets the order of the points, so its order decides
        // the row.
        switch (series->MandatoryList()->Order()) {
        case loNone:
            CBSort->SetItemIndex(kSortNone);
            break;
        case loAscending:
            CBSort->SetItemIndex(kSortAscending);
            break;
        case loDescending:
            CBSort->SetItemIndex(kSortDescending);
            break;
        }
        // Series with more than two value lists, such as those with X, Y and Z, get neither the
        // sort nor the depth controls.
        SetControlsVisible(series->ValuesList().Count() <= 2,
                           {LSort, CBSort, LDepth, EDepth, UDDepth, CBDepth});
    }
    // Outside the test for a series, so the combo is filled with the default cursor even when
    // there is none.
    FillCursorCombo(CBCursor, series ? series->Cursor() : crDefault);
}

void TFormPlotSeries::RefreshAxisLists() {
    TStrings* horiz = CBHorizAxis->Items();
    TStrings* vert = CBVertAxis->Items();
    // Rows 0 to 2 are the fixed ones and stay; custom rows are removed from the end, so the others
    // do not shift.
    while (horiz->Count() > kFixedAxisRows)
        horiz->Delete(horiz->Count() - 1);
    while (vert->Count() > kFixedAxisRows)
        vert->Delete(vert->Count() - 1);
    // These lists run in step with the custom rows of the combos: entry 0 belongs to row 3.
    // ChooseAxis depends on it, so both must be emptied and filled together.
    FHorizAxisRows.clear();
    FVertAxisRows.clear();
    // Without a series the chart being listened to still supplies the axes.
    TCustomAxisPanel* chart = EditedSeries ? EditedSeries->ParentChart() : ListenedChart.Get();
    if (!chart)
        return;
    TChartAxes* axes = chart->Axes();
    for (int i = kFirstCustomAxis; i < axes->Count(); ++i) {
        TChartAxis* axis = axes->AxisAt(i);
        // The number counts custom axes of both orientations. If axes 6 and 8 are horizontal and 7
        // is vertical, one combo shows 0 and 2 and the other shows 1.
        const std::string text = ChartTextCustom + " " + std::to_string(i - kFirstCustomAxis);
        (axis->Horizontal() ? horiz : vert)->AddObject(text, axis);
        (axis->Horizontal() ? FHorizAxisRows : FVertAxisRows).emplace_back(axis).OnFreed = [this] {
            PostAxisRowsRefill();
        };
    }
}

// The refill is posted, not done at once: it clears the list holding the very reference whose
// callback is running, and the axis is still being destroyed.
void TFormPlotSeries::PostAxisRowsRefill() {
    // Without a window handle nothing can be posted. A lost row is then caught by ChooseAxis when
    // it is picked.
    if (HandleAllocated() && !Destroying())
        PostMessage(Handle(), kRefillAxisRows, 0, 0);
}

void TFormPlotSeries::Dispatch(TMessage& Message) {
    if (Message.Msg == kRefillAxisRows)
        RefillAxisRows();
    else
        TForm::Dispatch(Message);
}

void TFormPlotSeries::RefillAxisRows() {
    // Looks for a row whose axis is gone. Several axes freed together post several messages; the
    // first refill removes the rows, and the later messages find nothing lost.
    bool lost = false;
    for (const auto* rows : {&FHorizAxisRows, &FVertAxisRows})
        for (const auto& row : *rows)
            lost = lost || !row;
    if (!lost || Destroying())
        return;
    // Blocks writes during the refill and puts the former value back, since a fill may already be
    // under way.
    TemporaryChange filling(PageFilling, true);
    RefreshAxisLists();
    // The rows may have moved up, so the series' axes are selected again by object rather than by
    // the old row.
    if (TChartSeries* series = EditedSeries) {
        SelectAxisRow(CBHorizAxis, series->HorizAxis(), series->CustomHorizAxis());
        SelectAxisRow(CBVertAxis, series->VertAxis(), series->CustomVertAxis());
    }
}

// Needs no CanWrite: during a fill it could only write back the value just read from the series.
// The same holds for the other check boxes here that test just the series.
void TFormPlotSeries::CBShowInLegendClick(TObject*) {
    if (EditedSeries)
        EditedSeries->SetShowInLegend(CBShowInLegend->Checked());
}

void TFormPlotSeries::CBCursorChange(TObject*) {
    if (EditedSeries)
        EditedSeries->SetCursor(CursorFromName(EditedSeries->Cursor(), CBCursor->Text()));
}

void TFormPlotSeries::EDepthChange(TObject*) {
    // A number being typed counts once its edit is left; the arrows' steps count at once.
    if (!CanWrite() || EDepth->Modified())
        return;
    EditedSeries->SetDepth(UDDepth->Position());
    // A depth of its own ends the automatic one. If the box's click handler runs because of this,
    // it writes the same position again.
    CBDepth->SetChecked(false);
}

void TFormPlotSeries::CBDepthClick(TObject*) {
    // Clearing the box goes back to the position in the up-down, which is 0 if the series came
    // with an automatic depth.
    if (CanWrite())
        EditedSeries->SetDepth(CBDepth->Checked() ? -1 : UDDepth->Position());
}

void TFormPlotSeries::CBFormatChange(TObject*) {
    // The combo shows the mask with the locale's separators, and the series stores it in the
    // neutral form, so each crossing converts it.
    if (EditedSeries)
        EditedSeries->SetValueFormat(FormatMaskFromLocale(CBFormat->Text()));
}

void TFormPlotSeries::EPercentFormatChange(TObject*) {
    if (EditedSeries)
        EditedSeries->SetPercentFormat(FormatMaskFromLocale(EPercentFormat->Text()));
}

// Runs the format editor for a text control and passes the result on through Change, so both
// formats share the checks made after the loop.
void TFormPlotSeries::EditFormat(TWinControl* Edit, TNotifyEvent Change) {
    // The editor's loop may see the page go, and the edit with it, or the series the format was for.
    const TPersistentRef<TFormPlotSeries> self(this);
    const TPersistentRef<TWinControl> edit(Edit);
    const TPersistentRef<TChartSeries> series(EditedSeries);
    // Kept to compare with the result: an unchanged format writes nothing.
    const std::string shown = Edit->Text();
    std::string result;
    if (!ModalRun(
            [&] {
                result = ShowFormatEditorInLocale(this, shown, true);
                return true;
            },
            self, edit, series) ||
        result == shown || EditedSeries != series)
        return;
    edit->SetTextProp(result);
    // Called directly, as setting the text from code is not relied on to reach the series.
    if (Change)
        Change(edit);
}

void TFormPlotSeries::Button1Click(TObject*) {
    EditFormat(CBFormat, [this](TObject* Sender) { CBFormatChange(Sender); });
}

void TFormPlotSeries::Button2Click(TObject*) {
    EditFormat(EPercentFormat, [this](TObject* Sender) { EPercentFormatChange(Sender); });
}

void TFormPlotSeries::ChooseAxis(TComboFlat* Combo, bool Horizontal) {
    if (!EditedSeries || Combo->ItemIndex() < 0)
        return;
    // Rows 0 to 2 are cast to the axis enumeration as they are, so they must keep its order. Later
    // rows index the watched axes: row 4 is entry 1.
    const int row = Combo->ItemIndex();
    TChartAxis* custom = nullptr;
    if (row >= kFixedAxisRows) {
        const auto& rows = Horizontal ? FHorizAxisRows : FVertAxisRows;
        // The size test covers a combo with more rows than watched axes, and the reference gives
        // null for an axis that was freed.
        custom =
            row - kFixedAxisRows < static_cast<int>(rows.size()) ? rows[row - kFixedAxisRows].Get() : nullptr;
        // The row of an axis that went binds nothing; the rows are refilled without it.
        if (!custom) {
            RefillAxisRows();
            return;
        }
    }
    if (Horizontal) {
        // A custom choice takes two steps: the kind of axis first, then the axis itself.
        EditedSeries->SetHorizAxis(custom ? aCustomHorizAxis : static_cast<THorizAxis>(row));
        if (custom)
            EditedSeries->SetCustomHorizAxis(custom);
    } else {
        EditedSeries->SetVertAxis(custom ? aCustomVertAxis : static_cast<TVertAxis>(row));
        if (custom)
            EditedSeries->SetCustomVertAxis(custom);
    }
}

void TFormPlotSeries::CBHorizAxisChange(TObject*) {
    ChooseAxis(CBHorizAxis, true);
}

void TFormPlotSeries::CBVertAxisChange(TObject*) {
    ChooseAxis(CBVertAxis, false);
}

void TFormPlotSeries::CBXDateTimeClick(TObject*) {
    if (EditedSeries)
        EditedSeries->XValues()->SetDateTime(CBXDateTime->Checked());
}

void TFormPlotSeries::CBYDateTimeClick(TObject*) {
    if (EditedSeries)
        EditedSeries->YValues()->SetDateTime(CBYDateTime->Checked());
}

void TFormPlotSeries::CBZDateTimeClick(TObject*) {
    // Looked up anew on each click, because the series may have lost its depth axis since the tab
    // was filled; the box then hides itself.
    if (auto* list = static_cast<TChartValueList*>(DepthValueList()))
        list->SetDateTime(CBZDateTime->Checked());
    else
        CBZDateTime->SetVisible(false);
}

void TFormPlotSeries::CBSortChange(TObject*) {
    if (!EditedSeries)
        return;
    // Points can follow one order at a time, so the other list gives up its own before the
    // mandatory list takes one.
    EditedSeries->NotMandatoryList()->SetOrder(loNone);
    switch (CBSort->ItemIndex()) {
    case kSortAscending:
    case kSortDescending:
        EditedSeries->MandatoryList()->SetOrder(CBSort->ItemIndex() == kSortAscending ? loAscending
                                                                                      : loDescending);
        // Setting the order does not move the points already there, so they are sorted now and the
        // chart is redrawn.
        EditedSeries->DoSortValues();
        EditedSeries->Repaint();
        break;
    case kSortNone:
        // Ends the ordering; nothing here puts points that were already sorted back where they
        // were.
        EditedSeries->MandatoryList()->SetOrder(loNone);
        break;
    default:
        break;
    }
}

void TFormPlotSeries::CBPersistentClick(TObject*) {
    if (!EditedSeries)
        return;
    // Changes one bit and keeps the others: clearing the box turns a style of 48 into 32.
    TChartSeriesStyle style = EditedSeries->Style();
    if (CBPersistent->Checked())
        style |= kStylePersistent;
    else
        style &= static_cast<TChartSeriesStyle>(~kStylePersistent);
    EditedSeries->SetStyle(style);
}

void TFormPlotSeries::CBShowInEditorClick(TObject*) {
    if (EditedSeries)
        EditedSeries->SetShowInEditor(CBShowInEditor->Checked());
}

// ---- Marks -------------------------------------------------------------------------------------------

bool TFormPlotSeries::AllMarksVisible() const {
    TCustomAxisPanel* chart = EditedSeries ? EditedSeries->ParentChart() : nullptr;
    // Without a chart there are no other series to ask, so the series' own marks decide.
    if (!chart)
        return EditedSeries && EditedSeries->Marks()->Visible();
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (!chart->SeriesAt(i)->Marks()->Visible())
            return false;
    return true;
}

void TFormPlotSeries::EnableMultiLine() {
    // Reads the row shown, not the series, so it must be called after the row has been set.
    CBMultiLine->SetEnabled(IsMultiLineStyle(RGMarkStyle->ItemIndex()));
}

void TFormPlotSeries::FillMarksTab() {
    if (!EditedSeries)
        return;
    TSeriesMarks* marks = EditedSeries->Marks();
    // The shape editors are made once, when the marks tab is first filled, and are pointed at the
    // marks of each later series further down.
    if (!MarksShapeEditor) {
        MarksShapeEditor = InsertShapeEditorTabs(PageControlMarks, marks);
        SymbolShapeEditor = CreateShapeEditor(this, marks->Symbol(), TabSymbol);
        // The symbol has no use for the background button or the text tab. The button's place is
        // taken by the check box made below, which copies its position and width.
        SymbolShapeEditor->BBackColor->SetVisible(false);
        SymbolShapeEditor->TabText->SetTabVisible(false);
        // Owned by the symbol editor, so it goes when that editor goes.
        FSymbolVisible = new TCheckBox(SymbolShapeEditor);
        FSymbolVisible->SetCaption("&Visible");
        FSymbolVisible->SetBounds(SymbolShapeEditor->BBackColor->Left(), SymbolShapeEditor->BBackColor->Top(),
                                  SymbolShapeEditor->BBackColor->Width(), FSymbolVisible->Height());
        FSymbolVisible->SetParent(SymbolShapeEditor->TabFormat);
        FSymbolVisible->OnClick = [this](TObject* Sender) { SymbolShapeEditor->CBVisibleChecked(Sender); };
    }
    TMarksCallout* callout = marks->Callout();
    RGMarkStyle->SetItemIndex(marks->Style());
    UDArrowsLength->SetPosition(callout->Length());
    UDArrowDist->SetPosition(callout->Distance());
    UDMarksAngle->SetPosition(marks->Angle());
    CBMarkClip->SetChecked(marks->Clip());
    UDEvery->SetPosition(marks->DrawEvery());
    CBMultiLine->SetChecked(marks->MultiLine());
    CBMarksVisible->SetChecked(marks->Visible());
    // Attached again for each series, as the button would otherwise go on editing the arrow pen of
    // the series shown before.
    BMarkLinCol->AttachPen(callout->Arrow());
    CBHead->SetItemIndex(callout->ArrowHead());
    UDHeadSize->SetPosition(callout->ArrowHeadSize());
    CBAllVisible->SetChecked(AllMarksVisible());
    // Comes after the style row is set, which it reads.
    EnableMultiLine();
    MarksShapeEditor->SetShape(marks);
    SymbolShapeEditor->SetShape(marks->Symbol());
    FSymbolVisible->SetChecked(marks->Symbol()->Visible());
}

void TFormPlotSeries::RGMarkStyleChange(TObject*) {
    // With no row selected the index is -1, which is not a style and is not written.
    if (EditedSeries && RGMarkStyle->ItemIndex() >= 0)
        EditedSeries->Marks()->SetStyle(static_cast<TSeriesMarksStyle>(RGMarkStyle->ItemIndex()));
    EnableMultiLine();
}

void TFormPlotSeries::CBMarksVisibleClick(TObject*) {
    if (!EditedSeries)
        return;
    EditedSeries->Marks()->SetVisible(CBMarksVisible->Checked());
    // Changing CBAllVisible may run its click handler, which writes to the whole chart. Without
    // this block, hiding the marks of one series would clear that box and so hide the marks of the
    // others too.
    const bool wasFilling = PageFilling;
    PageFilling = true;
    ScopeGuard restore([this, wasFilling] { PageFilling = wasFilling; });
    CBAllVisible->SetChecked(AllMarksVisible());
}

void TFormPlotSeries::CBAllVisibleClick(TObject*) {
    if (!CanWrite())
        return;
    const bool visible = CBAllVisible->Checked();
    if (TCustomAxisPanel* chart = EditedSeries->ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->SeriesAt(i)->Marks()->SetVisible(visible);
    // Brings the box of the edited series in line with the one just clicked.
    CBMarksVisible->SetChecked(visible);
}

void TFormPlotSeries::CBMarkClipClick(TObject*) {
    if (EditedSeries)
        EditedSeries->Marks()->SetClip(CBMarkClip->Checked());
}

void TFormPlotSeries::CBMultiLineClick(TObject*) {
    if (EditedSeries)
        EditedSeries->Marks()->SetMultiLine(CBMultiLine->Checked());
}

// Typed digits must wait: for 25 the edit would otherwise report 2 first. TakeTypedNumber takes
// the number when the edit is left. The four up-down handlers below follow the same rule.
void TFormPlotSeries::EMarksEveryChange(TObject*) {
    if (CanWrite() && !EMarksEvery->Modified())
        EditedSeries->Marks()->SetDrawEvery(UDEvery->Position());
}

void TFormPlotSeries::SEMarksAngleChange(TObject*) {
    if (CanWrite() && !SEMarksAngle->Modified())
        EditedSeries->Marks()->SetAngle(UDMarksAngle->Position());
}

void TFormPlotSeries::SEArrowLengthChange(TObject*) {
    if (CanWrite() && !SEArrowLength->Modified())
        EditedSeries->Marks()->Callout()->SetLength(UDArrowsLength->Position());
}

void TFormPlotSeries::EArrowDistChange(TObject*) {
    if (CanWrite() && !EArrowDist->Modified())
        EditedSeries->Marks()->Callout()->SetDistance(UDArrowDist->Position());
}

void TFormPlotSeries::CBHeadChange(TObject*) {
    if (CanWrite() && CBHead->ItemIndex() >= 0)
        EditedSeries->Marks()->Callout()->SetArrowHead(static_cast<TArrowHeadStyle>(CBHead->ItemIndex()));
}

void TFormPlotSeries::Edit1Change(TObject*) {
    if (CanWrite() && !Edit1->Modified())
        EditedSeries->Marks()->Callout()->SetArrowHeadSize(UDHeadSize->Position());
}

void TFormPlotSeries::BCalloutPointerClick(TObject*) {
    // The callout belongs to the series, so the run is tied to the series as well as to the page.
    const TPersistentRef<TChartSeries> series(EditedSeries);
    if (!series)
        return;
    // Nothing is read after the editor: it watches the callout itself.
    const TPersistentRef<TFormPlotSeries> self(this);
    ModalRun(
        [&] {
            ShowCalloutPointerEditor(this, series->Marks()->Callout());
            return true;
        },
        self, series);
}

// ---- Data source -------------------------------------------------------------------------------------

void TFormPlotSeries::FillSourceStyles() {
    TStrings* rows = CBDataSourcestyle->Items();
    // Removes the rows of registered classes and keeps the three fixed ones, so kStyleManual,
    // kStyleRandom and kStyleFunction remain valid row numbers.
    while (rows->Count() > kFixedStyleRows)
        rows->Delete(rows->Count() - 1);
    for (const TClassInfo* cls : GetSeriesSourceClasses()) {
        // Skips a class that already has a row, so one registered twice is listed once.
        if (rows->IndexOfObject(ClassRow(cls)) >= 0)
            continue;
        // The instance lives only for these questions. The row keeps its description and the
        // class, from which a new instance is made when needed.
        if (auto source = SourceInstance(cls); source && source->HasSeries())
            rows->AddObject(source->Description(), ClassRow(cls));
    }
}

void TFormPlotSeries::SelectDataSourceStyle() {
    if (!EditedSeries)
        return;
    TComponent* source = EditedSeries->DataSource();
    int row = kStyleManual;
    // A function and a source that is itself a series are both edited on the function row, so this
    // is tested before the registered classes.
    if (EditedSeries->FunctionType() || dynamic_cast<TChartSeries*>(source)) {
        row = kStyleFunction;
    } else if (!source) {
        // Without a source, points that were not entered by hand count as random. An empty series
        // is shown as manual.
        row = EditedSeries->Count() > 0 && !EditedSeries->ManualData() ? kStyleRandom : kStyleManual;
    } else {
        // The first class that recognises the series' source gives the row. A source that none
        // recognises is shown as manual.
        for (const TClassInfo* cls : GetSeriesSourceClasses())
            if (auto instance = SourceInstance(cls); instance && instance->IsSourceOf(EditedSeries)) {
                row = CBDataSourcestyle->Items()->IndexOfObject(ClassRow(cls));
                break;
            }
    }
    // An unchanged row keeps its editor and whatever was entered in it. ShowSeries sets the row to
    // -1 beforehand, so a new series gets a new editor.
    if (row != CBDataSourcestyle->ItemIndex()) {
        CBDataSourcestyle->SetItemIndex(row);
        RebuildSourceEditor();
    }
}

void TFormPlotSeries::CBDataSourcestyleChange(TObject*) {
    if (!EditedSeries)
        return;
    // The user chose another style: the editor being left does not ask to apply its changes.
    if (auto* editor = dynamic_cast<TBaseSourceEditor*>(SourceEditor))
        editor->BApply->SetEnabled(false);
    // Manual and random drop the present source at once. The function row and the registered
    // classes leave the series' data alone here and go on to their editor.
    switch (CBDataSourcestyle->ItemIndex()) {
    case kStyleManual:
        // Points copied from a source series stay as the series' own.
        EditedSeries->SetManualData(true);
        // The manual flag is set before this, so that the points left in the series are not taken
        // for random ones when the tab is next filled.
        ClearDataSource();
        break;
    case kStyleRandom:
        ClearDataSource();
        break;
    default:
        break;
    }
    RebuildSourceEditor();
}

void TFormPlotSeries::ClearDataSource() {
    TChartSeries* series = EditedSeries;
    // Only a source owned by the series is freed here; one owned elsewhere may serve other series.
    if (auto* source = dynamic_cast<TPlotSeriesSource*>(series->DataSource());
        source && source->Owner() == series) {
        // Both links are cut before the source is freed, so that neither side is left pointing at
        // the other. The points came from that source and are cleared last.
        source->SetSeries(nullptr);
        series->SetDataSource(nullptr);
        source->Free();
        series->Clear();
    } else if (series->DataSources().Count() > 0) {
        // A series that keeps its source series would be refilled from them over the points the user
        // now types or generates.
        series->DataSources().Clear();
    }
    // Done in each case, because a function would calculate the points anew over typed or random
    // ones.
    series->SetFunction(nullptr);
}

void TFormPlotSeries::RebuildSourceEditor() {
    const TPersistentRef<TFormPlotSeries> self(this);
    FreeSourceEditor();
    // A refusal to close leaves the old editor set, so the rebuild stops and nothing is drawn over
    // it.
    if (!self || SourceEditor)
        return;
    // Starts from an empty tab; the branches below show again just what the chosen row needs.
    SetControlsVisible(false,
                       {NewDataButton, EditDataButton, DeleteDataButton, ChartGrid1, ChartGridNavigator1});
    const int row = CBDataSourcestyle->ItemIndex();
    if (row == kStyleManual && EditedSeries) {
        // The grid takes a TCustomChart, so a parent of another kind is passed as null.
        ChartGrid1->SetChart(dynamic_cast<TCustomChart*>(EditedSeries->ParentChart()));
        ChartGrid1->SetSeries(EditedSeries);
        SetControlsVisible(true, {ChartGrid1, ChartGridNavigator1});
    }
    Panel4->SetVisible(false);
    if (row == kStyleRandom && EditedSeries) {
        Panel4->SetVisible(true);
        UpdateSamplesDefault();
        // A sample count of 0 means the series' default, and the field shows that default as a
        // number: 0 with a default of 25 reads 25.
        const int count = EditedSeries->SampleCount();
        ESamples->SetTextProp(std::to_string(count == 0 ? EditedSeries->NumSampleValues() : count));
    }
    // Ends here for manual, random and no selection (-1), which have no embedded editor.
    if (row < kStyleFunction || !EditedSeries)
        return;
    const TClassInfo* editorClass = RowClass(CBDataSourcestyle->Items()->Objects(row));
    // On the function row the class is the editor itself. On later rows it is a data source, which
    // is asked for the name of its editor.
    if (row > kStyleFunction) {
        auto source = SourceInstance(RowClass(CBDataSourcestyle->Items()->Objects(row)));
        if (!source)
            return;
        // The buttons show only if the source is available for this chart, and then only those
        // that have been given a handler.
        if (source->Available(EditedSeries->ParentChart()))
            for (TButton* button : {NewDataButton, EditDataButton, DeleteDataButton})
                button->SetVisible(button->OnClick != nullptr);
        editorClass = GetClass(source->EditorClassName());
    }
    // An editor name that is not registered leaves the panel empty.
    if (!editorClass)
        return;
    SourceEditor = NewFormOfClass(*editorClass, this);
    SourceEditor->SetAlign(alClient);
    EmbedForm(SourceEditor, Panel2, EditedSeries);
    CallControlHook(SourceEditor);
    // The layout is finished by the timer, once this call has returned and the controls have their
    // sizes.
    Timer1->SetEnabled(true);
}

void TFormPlotSeries::Timer1Timer(TObject*) {
    // Stopped first, so the timer fires once for each editor embedded.
    Timer1->SetEnabled(false);
    // Showing the tab again lays the embedded editor out in its final size.
    PageSeries->SetActivePage(nullptr);
    PageSeries->SetActivePage(TabDataSource);
}

void TFormPlotSeries::UpdateSamplesDefault() {
    if (!EditedSeries)
        return;
    const int count = EditedSeries->SampleCount();
    // Both 0 and the default's own number count as default: with a default of 25, the counts 0 and
    // 25 check the box and 40 clears it.
    const bool isDefault = count == 0 || count == EditedSeries->NumSampleValues();
    CBSamplesDefault->SetChecked(isDefault);
    // A checked box is disabled, since clearing it would not say which count to use; typing
    // another count clears it instead.
    CBSamplesDefault->SetEnabled(!isDefault);
}

void TFormPlotSeries::ESamplesChange(TObject*) {
    // The page shows only counts; a count being typed counts once its edit is left.
    if (EditedSeries && !ESamples->Modified())
        TakeSampleCount(StrToInt(ESamples->Text()));
}

// Needs EditedSeries to be set, which both callers test first. The new count waits for
// BApplyRandom, which is enabled here.
void TFormPlotSeries::TakeSampleCount(int Count) {
    EditedSeries->SetSampleCount(Count);
    UpdateSamplesDefault();
    BApplyRandom->SetEnabled(true);
}

void TFormPlotSeries::CBSamplesDefaultClick(TObject*) {
    // Only checking the box acts; it is also cleared from code when a count other than the default
    // is taken.
    if (!EditedSeries || !CBSamplesDefault->Checked())
        return;
    // Writing the text lets ESamplesChange hand the count to the series.
    ESamples->SetTextProp(std::to_string(EditedSeries->NumSampleValues()));
    CBSamplesDefault->SetEnabled(false);
}

void TFormPlotSeries::BApplyRandomClick(TObject*) {
    // A count still being typed is taken first, and if it is refused the points are left as they
    // are.
    if (EditedSeries && TakeTypedNumber(ESamples))
        EditedSeries->FillSampleValues(EditedSeries->SampleCount());
}

void TFormPlotSeries::Button3Click(TObject*) {
    if (!EditedSeries)
        return;
    // Empties the series, then follows the same path as a user who chooses the manual row, so the
    // source and function go too and the grid appears.
    EditedSeries->Clear();
    CBDataSourcestyle->SetItemIndex(kStyleManual);
    CBDataSourcestyleChange(CBDataSourcestyle);
}

void TFormPlotSeries::ChartGrid1SetEditText(TObject*, int, int, const std::string&) {
    // Asks the grid for its series, as the edit belongs to the series the grid was given.
    if (TChartSeries* series = ChartGrid1->Series())
        series->NotifyDataChanged();
}

// ---- Colour swatch -----------------------------------------------------------------------------------

void TFormPlotSeries::PaintBox1Paint(TObject*) {
    if (!EditedSeries)
        return;
    TCanvas* canvas = PaintBox1->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(PaintBox1->Color());
    // The symbol leaves 4 pixels free above and below: a box 24 high gets a symbol 16 high.
    TRect rect = PaintBox1->ClientRect();
    rect.Top += 4;
    rect.Bottom -= 4;
    canvas->FillRect(rect);
    DrawSeriesSymbol(EditedSeries, canvas, rect);
}

void TFormPlotSeries::PaintBox1Click(TObject*) {
    if (!EditedSeries)
        return;
    TColor color = EditedSeries->SeriesColor();
    // The dialog's loop may see the page or the series go; the colour is for the series it was shown
    // for.
    const TPersistentRef<TFormPlotSeries> self(this);
    const TPersistentRef<TChartSeries> series(EditedSeries);
    // A cancelled dialog or the same colour writes nothing, so the chart is not changed for no
    // reason.
    if (!ModalRun([&] { return RunColorDialog(this, color); }, self, series) ||
        color == series->SeriesColor())
        return;
    series->SetSeriesColor(color);
    // Another series may have been chosen during the dialog. The colour still goes to the first
    // one, but its swatch is no longer on show.
    if (EditedSeries == series)
        PaintBox1->Invalidate();
}

// ---- Chart events ------------------------------------------------------------------------------------

void TFormPlotSeries::HandleChartEvent(TPlotEvent& Event) {
    if (Destroying())
        return;
    auto* seriesEvent = dynamic_cast<TPlotSeriesEvent*>(&Event);
    if (!seriesEvent)
        return;
    if (seriesEvent->Event == seChangeColor) {
        // Repaints for a colour change of whichever series, as the drawing reads the edited
        // series' colour again.
        PaintBox1->Invalidate();
    } else if (seriesEvent->Event == seRemove && EditedSeries && seriesEvent->Series == EditedSeries) {
        // Remembered until this handler ends, so that CBSeriesChange does not pick the series
        // again from a row still listed.
        FRemovingSeries = EditedSeries;
        ScopeGuard removed([this] { FRemovingSeries = nullptr; });
        // The editors go while the series they edit still exists; only then are the references to
        // it cleared.
        FreeTypePages();
        EditedSeries = nullptr;
        ShownSeries = nullptr;
        // Moves on to the series in the row now selected, or clears the display if there is none.
        CBSeriesChange(this);
    }
}

} // namespace chart
