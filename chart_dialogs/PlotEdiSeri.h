// The series page of the chart editor: a combo of the chart's series over the tabs "Format" (the editor
// form of the series' own type, found by class name), "General", "Marks" and "Data Source". Type
// editors add tabs of their own with AddSeriesEditorPage. Every control writes its property at once;
// only the data-source editors collect their changes until "&Apply".
#pragma once

#include <deque>
#include <string>

#include "chart/PlotProcsPanel.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TPageControl;
class TPaintBox;
class TPanel;
class TTabSheet;
class TTimer;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonPen;
class TChartGrid;
class TChartGridNavigator;
class TChartListBox;
class TChartSeries;
class TComboFlat;
class TCustomAxisPanel;
class TFormPlotShape;

class TFormPlotSeries : public plat::TForm, public TTypedNumberFields, public IChartEventListener {
    PLAT_CLASS(TFormPlotSeries)
public:
    explicit TFormPlotSeries(plat::TComponent* AOwner);
    ~TFormPlotSeries() override;

    plat::TPanel* Panel1 = nullptr;
    TComboFlat* CBSeries = nullptr;
    plat::TImage* ImageSeries = nullptr;
    plat::TLabel* LabelSeriesClass = nullptr;
    plat::TPaintBox* PaintBox1 = nullptr;
    plat::TPanel* Panel3 = nullptr;
    plat::TCheckBox* CBPersistent = nullptr;
    plat::TPageControl* PageSeries = nullptr;
    plat::TTabSheet* TheTabSheet = nullptr;
    plat::TTabSheet* TabGeneral = nullptr;
    plat::TTabSheet* TabMarks = nullptr;
    // General
    plat::TGroupBox* GB5 = nullptr;
    plat::TCheckBox* CBShowInLegend = nullptr;
    plat::TLabel* LCursor = nullptr;
    TComboFlat* CBCursor = nullptr;
    plat::TLabel* LDepth = nullptr;
    plat::TEdit* EDepth = nullptr;
    plat::TUpDown* UDDepth = nullptr;
    plat::TCheckBox* CBDepth = nullptr;
    plat::TGroupBox* GB2 = nullptr;
    TComboFlat* CBFormat = nullptr;
    plat::TButton* Button1 = nullptr;
    plat::TEdit* EPercentFormat = nullptr;
    plat::TButton* Button2 = nullptr;
    plat::TGroupBox* GBHorizAxis = nullptr;
    TComboFlat* CBHorizAxis = nullptr;
    plat::TCheckBox* CBXDateTime = nullptr;
    plat::TGroupBox* GBVertAxis = nullptr;
    TComboFlat* CBVertAxis = nullptr;
    plat::TCheckBox* CBYDateTime = nullptr;
    plat::TLabel* LSort = nullptr;
    TComboFlat* CBSort = nullptr;
    plat::TCheckBox* CBZDateTime = nullptr;
    plat::TCheckBox* CBShowInEditor = nullptr;
    // Marks
    plat::TPageControl* PageControlMarks = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    plat::TCheckBox* CBMarksVisible = nullptr;
    plat::TCheckBox* CBAllVisible = nullptr;
    TComboFlat* RGMarkStyle = nullptr;
    plat::TEdit* EMarksEvery = nullptr;
    plat::TUpDown* UDEvery = nullptr;
    plat::TCheckBox* CBMarkClip = nullptr;
    plat::TCheckBox* CBMultiLine = nullptr;
    plat::TEdit* SEMarksAngle = nullptr;
    plat::TUpDown* UDMarksAngle = nullptr;
    plat::TTabSheet* TabSheet2 = nullptr;
    TButtonPen* BMarkLinCol = nullptr;
    plat::TButton* BCalloutPointer = nullptr;
    plat::TEdit* SEArrowLength = nullptr;
    plat::TUpDown* UDArrowsLength = nullptr;
    plat::TEdit* EArrowDist = nullptr;
    plat::TUpDown* UDArrowDist = nullptr;
    TComboFlat* CBHead = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDHeadSize = nullptr;
    plat::TTabSheet* TabSymbol = nullptr;
    // Data Source
    plat::TTabSheet* TabDataSource = nullptr;
    plat::TPanel* PanTop = nullptr;
    TComboFlat* CBDataSourcestyle = nullptr;
    plat::TButton* NewDataButton = nullptr;
    plat::TButton* EditDataButton = nullptr;
    plat::TButton* DeleteDataButton = nullptr;
    plat::TPanel* Panel2 = nullptr;
    TChartGrid* ChartGrid1 = nullptr;
    TChartGridNavigator* ChartGridNavigator1 = nullptr;
    plat::TPanel* Panel4 = nullptr;
    plat::TEdit* ESamples = nullptr;
    plat::TCheckBox* CBSamplesDefault = nullptr;
    plat::TButton* BApplyRandom = nullptr;
    plat::TButton* Button3 = nullptr;
    plat::TTimer* Timer1 = nullptr;

    // The chart of the last series shown; the page listens to it until it is destroyed.
    plat::TPersistentRef<TCustomAxisPanel> ListenedChart;
    // True from creation until first shown, and while a series change is processed.
    bool SeriesBusy = true;
    // True while a tab is filled from the series.
    bool PageFilling = false;
    TFormPlotShape* MarksShapeEditor = nullptr;
    TFormPlotShape* SymbolShapeEditor = nullptr;
    // The series the tabs were last built for.
    plat::TPersistentRef<TChartSeries> ShownSeries;
    // Set by the chart editor before SelectEditedSeries.
    plat::TPersistentRef<TChartSeries> EditedSeries;
    bool ShowPersistent = false;
    bool ShowDataSourceTab = true;
    bool ShowGeneralTab = true;
    bool ShowMarksTab = true;
    // The data-source editor embedded in the "Data Source" tab.
    plat::TCustomForm* SourceEditor = nullptr;
    // The chart editor's series list, kept in step with CBSeries.
    plat::TPersistentRef<TChartListBox> SeriesListBox;

    // What the chart editor calls.
    void SelectEditedSeries();
    void RefreshAxisLists();
    void FreeTypePages();
    void PageSeriesChange(plat::TObject* Sender);
    void PageSeriesChanging(plat::TObject* Sender, bool& AllowChange);
    void FormCloseQuery(plat::TObject* Sender, bool& CanClose);
    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;
    // True without a data-source editor; else its close query.
    bool SourceEditorCanClose();
    void FreeSourceEditor();
    // Rebuilds the data-source editor for the chosen style.
    void CBDataSourcestyleChange(plat::TObject* Sender);

    void HandleChartEvent(TPlotEvent& Event) override;
    void Dispatch(plat::TMessage& Message) override;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void CBSeriesChange(plat::TObject* Sender);
    void PaintBox1Paint(plat::TObject* Sender);
    void PaintBox1Click(plat::TObject* Sender);
    void CBPersistentClick(plat::TObject* Sender);
    void CBShowInLegendClick(plat::TObject* Sender);
    void CBCursorChange(plat::TObject* Sender);
    void EDepthChange(plat::TObject* Sender);
    void CBDepthClick(plat::TObject* Sender);
    void CBFormatChange(plat::TObject* Sender);
    void Button1Click(plat::TObject* Sender);
    void EPercentFormatChange(plat::TObject* Sender);
    void Button2Click(plat::TObject* Sender);
    void CBHorizAxisChange(plat::TObject* Sender);
    void CBVertAxisChange(plat::TObject* Sender);
    void CBXDateTimeClick(plat::TObject* Sender);
    void CBYDateTimeClick(plat::TObject* Sender);
    void CBZDateTimeClick(plat::TObject* Sender);
    void CBSortChange(plat::TObject* Sender);
    void CBShowInEditorClick(plat::TObject* Sender);
    void RGMarkStyleChange(plat::TObject* Sender);
    void CBMarksVisibleClick(plat::TObject* Sender);
    void CBAllVisibleClick(plat::TObject* Sender);
    void CBMarkClipClick(plat::TObject* Sender);
    void CBMultiLineClick(plat::TObject* Sender);
    void EMarksEveryChange(plat::TObject* Sender);
    void SEMarksAngleChange(plat::TObject* Sender);
    void SEArrowLengthChange(plat::TObject* Sender);
    void EArrowDistChange(plat::TObject* Sender);
    void CBHeadChange(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    void BCalloutPointerClick(plat::TObject* Sender);
    void ESamplesChange(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);
    void CBSamplesDefaultClick(plat::TObject* Sender);
    void BApplyRandomClick(plat::TObject* Sender);
    void Button3Click(plat::TObject* Sender);
    void ChartGrid1SetEditText(plat::TObject* Sender, int ACol, int ARow, const std::string& Value);
    void Timer1Timer(plat::TObject* Sender);

private:
    // On leaving a number field: what was typed there, when it is acceptable, goes to the series; else
    // a message says why. True when nothing was refused.
    bool TakeTypedNumber(plat::TEdit* Edit);
    // The up-down that steps one of the number fields other than the sample count.
    plat::TUpDown* UpDownOf(plat::TEdit* Edit) const;
    void TakeSampleCount(int Count);
    // Handlers of edits with up-down controls write only the user's changes.
    bool CanWrite() const;
    void ClearSeriesDisplay();
    void ShowSeries(const std::string& TabCaption);
    void CreateTypeEditor();
    void FillGeneralTab();
    void FillMarksTab();
    void EnableMultiLine();
    // Whether the series has a value list for the chart's depth axis.
    plat::TObject* DepthValueList() const;
    void EditFormat(plat::TWinControl* Edit, plat::TNotifyEvent Change);
    void SelectAxisRow(TComboFlat* Combo, int StandardRow, plat::TObject* CustomAxis);
    // A custom axis listed in CBHorizAxis or CBVertAxis went: its row goes after the loss was told.
    void PostAxisRowsRefill();
    void RefillAxisRows();
    void ChooseAxis(TComboFlat* Combo, bool Horizontal);
    bool AllMarksVisible() const;
    void FillSourceStyles();
    void SelectDataSourceStyle();
    void ClearDataSource();
    void RebuildSourceEditor();
    void UpdateSamplesDefault();
    bool Destroying() const;

    // The series whose removal the chart is announcing: its combo row no longer counts.
    plat::TPersistentRef<TChartSeries> FRemovingSeries;
    // The custom axes of the rows of CBHorizAxis and CBVertAxis after the fixed ones, each watched so
    // that no pick binds the series to an axis that went.
    std::deque<plat::TPersistentRef<TChartAxis>> FHorizAxisRows;
    std::deque<plat::TPersistentRef<TChartAxis>> FVertAxisRows;
    // The "Visible" box put on the marks symbol editor's "Format" tab.
    plat::TCheckBox* FSymbolVisible = nullptr;
};

// The type editor form embedded on a series page sheet: client-aligned, the control hook run on it, then
// shown borderless in the sheet with the object as its Tag.
void EmbedTypeEditor(plat::TCustomForm* Form, plat::TTabSheet* Sheet, plat::TObject* Object);

// For type editors: a tab of their own on the series page that holds Control (PageIndex 1 puts it right
// after "Format"), a form of the class embedded on it with the object. Without a series page above
// Control the form is made with Control as owner, the caption as its title and the object as its Tag,
// and is returned hidden.
plat::TCustomForm* AddSeriesEditorPage(plat::TWinControl* Control, const plat::TClassInfo& FormClass,
                                       plat::TObject* Object, const std::string& Caption, int PageIndex);
template <class T>
T* AddSeriesEditorPage(plat::TWinControl* Control, plat::TObject* Object, const std::string& Caption,
                       int PageIndex) {
    return static_cast<T*>(AddSeriesEditorPage(Control, T::StaticClass(), Object, Caption, PageIndex));
}

} // namespace chart
