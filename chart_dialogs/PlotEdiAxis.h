// The chart editor's axis page: picks one axis of the chart (or adds and deletes custom axes) and edits
// its scale, title, labels and their format, ticks, grid and position. Every control writes its
// property at once; minimum, maximum and increment go through their own small dialogs.
#pragma once

#include <deque>
#include <functional>

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TListBox;
class TPageControl;
class TPanel;
class TSpeedButton;
class TSplitter;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonPen;
class TChartAxis;
class TCustomAxisPanel;
class TComboFlat;
class TPlotFontEditor;

class TFormPlotAxis : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlotAxis)
public:
    explicit TFormPlotAxis(plat::TComponent* AOwner);

    // The page for the axis, made with its layout; the chart editor embeds it.
    static TFormPlotAxis* Create(plat::TComponent* AOwner, TChartAxis* Axis);

    // The axis being edited. The chart editor's tree may set it, then select its row in LBAxes and run
    // PageAxisChange. Once it goes the page shows the axis above it in the list.
    plat::TPersistentRef<TChartAxis> TheAxis;
    // Called after "Horizontal" of a custom axis changed, so the series page can offer the axis on the
    // right side.
    plat::TEvent<void(plat::TObject* Sender, TChartAxis* Axis)> OnHorizAxisChange;

    TPlotFontEditor* LabelsFontEditor = nullptr;
    TPlotFontEditor* TitleFontEditor = nullptr;

    plat::TPanel* Panel1 = nullptr;
    plat::TPanel* Panel4 = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TCheckBox* CBShow = nullptr;
    plat::TCheckBox* CBAxisBeh = nullptr;
    plat::TPanel* Panel2 = nullptr;
    plat::TSpeedButton* BAdd = nullptr;
    plat::TSpeedButton* BDelete = nullptr;
    plat::TListBox* LBAxes = nullptr;
    plat::TSplitter* Splitter1 = nullptr;
    plat::TPageControl* PageAxis = nullptr;

    plat::TTabSheet* TabScales = nullptr;
    plat::TPanel* Panel3 = nullptr;
    plat::TCheckBox* CBAutomatic = nullptr;
    plat::TCheckBox* CBVisible = nullptr;
    plat::TCheckBox* CBInverted = nullptr;
    plat::TCheckBox* CBLogarithmic = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* ELogBase = nullptr;
    plat::TCheckBox* LogE = nullptr;
    plat::TLabel* L6 = nullptr;
    plat::TLabel* LAxisIncre = nullptr;
    plat::TButton* BIncre = nullptr;
    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    plat::TCheckBox* CBAutoMin = nullptr;
    plat::TLabel* LAxisMin = nullptr;
    plat::TButton* BAxisMin = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* EMinOff = nullptr;
    plat::TUpDown* UDMinOff = nullptr;
    plat::TTabSheet* TabSheet2 = nullptr;
    plat::TCheckBox* CBAutoMax = nullptr;
    plat::TLabel* LAxisMax = nullptr;
    plat::TButton* BAxisMax = nullptr;
    plat::TLabel* Label5 = nullptr;
    plat::TEdit* EMaxOff = nullptr;
    plat::TUpDown* UDMaxOff = nullptr;

    plat::TTabSheet* TabTitle = nullptr;
    plat::TPageControl* PageTitle = nullptr;
    plat::TTabSheet* TabTitleStyle = nullptr;
    plat::TLabel* L14 = nullptr;
    plat::TEdit* ETitle = nullptr;
    plat::TLabel* L3 = nullptr;
    plat::TEdit* SETitleAngle = nullptr;
    plat::TUpDown* UDTitleAngle = nullptr;
    plat::TLabel* L9 = nullptr;
    plat::TEdit* SETitleSize = nullptr;
    plat::TUpDown* UDTitleSize = nullptr;
    plat::TCheckBox* CBTitleVisible = nullptr;
    plat::TTabSheet* TabTitleFont = nullptr;

    plat::TTabSheet* TabLabels = nullptr;
    plat::TPageControl* PageLabels = nullptr;
    plat::TTabSheet* TabLabStyle = nullptr;
    plat::TCheckBox* CBLabels = nullptr;
    plat::TCheckBox* CBMultiline = nullptr;
    plat::TCheckBox* CBOnAxis = nullptr;
    plat::TCheckBox* CBRoundFirst = nullptr;
    plat::TCheckBox* CBAlternate = nullptr;
    plat::TLabel* L26 = nullptr;
    plat::TEdit* SELabelsSize = nullptr;
    plat::TUpDown* UDLabelsSize = nullptr;
    plat::TLabel* L23 = nullptr;
    plat::TEdit* SELabelsAngle = nullptr;
    plat::TUpDown* UDLabelsAngle = nullptr;
    plat::TLabel* L20 = nullptr;
    plat::TEdit* SESepar = nullptr;
    plat::TUpDown* UDSepar = nullptr;
    plat::TLabel* Label3 = nullptr;
    TComboFlat* CBLabelStyle = nullptr;
    plat::TTabSheet* TabLabFormat = nullptr;
    plat::TLabel* LabelAxisFormat = nullptr;
    TComboFlat* CBFormat = nullptr;
    plat::TButton* Button1 = nullptr;
    plat::TCheckBox* CBExpo = nullptr;
    plat::TCheckBox* CBLabelAlign = nullptr;
    plat::TTabSheet* TabLabelsFont = nullptr;

    plat::TTabSheet* TabTicks = nullptr;
    TButtonPen* BAxisPen = nullptr;
    TButtonPen* BTickPen = nullptr;
    TButtonPen* BTickInner = nullptr;
    TButtonPen* BTickMinor = nullptr;
    plat::TLabel* L11 = nullptr;
    plat::TEdit* SEAxisTickLength = nullptr;
    plat::TUpDown* UDAxisTickLength = nullptr;
    plat::TLabel* L12 = nullptr;
    plat::TEdit* SEInnerTicksLength = nullptr;
    plat::TUpDown* UDInnerTicksLength = nullptr;
    plat::TLabel* L13 = nullptr;
    plat::TEdit* SEAxisMinorTickLen = nullptr;
    plat::TUpDown* UDAxisMinorTickLen = nullptr;
    plat::TCheckBox* CBTickOnLabels = nullptr;

    plat::TTabSheet* TabMinorTicks = nullptr;
    TButtonPen* BAxisGrid = nullptr;
    TButtonPen* BMinorGrid = nullptr;
    plat::TLabel* L31 = nullptr;
    plat::TEdit* SEMinorCount = nullptr;
    plat::TUpDown* UDMinorCount = nullptr;
    plat::TLabel* Label6 = nullptr;
    plat::TEdit* Edit2 = nullptr;
    plat::TUpDown* UDGridZ = nullptr;
    plat::TCheckBox* CBGridCentered = nullptr;
    plat::TLabel* Label8 = nullptr;
    plat::TEdit* EMarksEvery = nullptr;
    plat::TUpDown* UDEvery = nullptr;

    plat::TTabSheet* TabPositions = nullptr;
    plat::TLabel* Label41 = nullptr;
    plat::TEdit* EPos = nullptr;
    plat::TUpDown* UDPos = nullptr;
    plat::TLabel* Label42 = nullptr;
    plat::TEdit* EStart = nullptr;
    plat::TUpDown* UDStart = nullptr;
    plat::TLabel* Label43 = nullptr;
    plat::TEdit* EEnd = nullptr;
    plat::TUpDown* UDEnd = nullptr;
    plat::TLabel* LabelZ = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDZ = nullptr;
    plat::TLabel* Label7 = nullptr;
    TComboFlat* CBPosUnits = nullptr;
    plat::TCheckBox* CBOtherSide = nullptr;
    plat::TCheckBox* CBHorizAxis = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void LBAxesClick(plat::TObject* Sender);
    void BAddClick(plat::TObject* Sender);
    void BDeleteClick(plat::TObject* Sender);
    void CBShowClick(plat::TObject* Sender);
    void CBAxisBehClick(plat::TObject* Sender);
    void PageAxisChange(plat::TObject* Sender);
    void PageAxisChanging(plat::TObject* Sender, bool& AllowChange);

    void CBVisibleClick(plat::TObject* Sender);
    void CBAutomaticClick(plat::TObject* Sender);
    void CBAutoMaxClick(plat::TObject* Sender);
    void BAxisMaxClick(plat::TObject* Sender);
    void BAxisMinClick(plat::TObject* Sender);
    void BIncreClick(plat::TObject* Sender);
    void CBInvertedClick(plat::TObject* Sender);
    void CBLogarithmicClick(plat::TObject* Sender);
    void ELogBaseChange(plat::TObject* Sender);
    void LogEClick(plat::TObject* Sender);
    void EMinOffChange(plat::TObject* Sender);
    void EMaxOffChange(plat::TObject* Sender);

    void ETitleChange(plat::TObject* Sender);
    void SETitleAngleChange(plat::TObject* Sender);
    void SETitleSizeChange(plat::TObject* Sender);
    void CBTitleVisibleClick(plat::TObject* Sender);

    void CBLabelsClick(plat::TObject* Sender);
    void CBMultilineClick(plat::TObject* Sender);
    void CBOnAxisClick(plat::TObject* Sender);
    void CBRoundFirstClick(plat::TObject* Sender);
    void CBAlternateClick(plat::TObject* Sender);
    void CBExpoClick(plat::TObject* Sender);
    void SELabelsSizeChange(plat::TObject* Sender);
    void SELabelsAngleChange(plat::TObject* Sender);
    void SESeparChange(plat::TObject* Sender);
    void RGLabelStyleClick(plat::TObject* Sender);
    void CBFormatChange(plat::TObject* Sender);
    void Button1Click(plat::TObject* Sender);
    void CBLabelAlignClick(plat::TObject* Sender);

    void SEAxisTickLengthChange(plat::TObject* Sender);
    void SEInnerTicksLengthChange(plat::TObject* Sender);
    void SEAxisMinorTickLenChange(plat::TObject* Sender);
    void CBTickOnLabelsClick(plat::TObject* Sender);

    void SEMinorCountChange(plat::TObject* Sender);
    void Edit2Change(plat::TObject* Sender);
    void EMarksEveryChange(plat::TObject* Sender);
    void CBGridCenteredClick(plat::TObject* Sender);

    void EPosChange(plat::TObject* Sender);
    void EStartChange(plat::TObject* Sender);
    void EEndChange(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    void CBPosUnitsChange(plat::TObject* Sender);
    void CBOtherSideClick(plat::TObject* Sender);
    void CBHorizAxisClick(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);

    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;

    // The axis list: the six standard axes, then "Custom 0", "Custom 1" ... for the custom axes.
    void FillAxisList();
    void Dispatch(plat::TMessage& Message) override;
    // The axis of a row of the axis list, and the row of an axis.
    TChartAxis* AxisOfRow(int Row) const;
    int RowOfAxis(TChartAxis* Axis) const;

private:
    void FillScales();
    void FillTitle();
    void FillLabels();
    void FillFormats();
    void FillTicks();
    void FillGrid();
    void FillPositions();
    // Pens and fonts of the axis in the buttons and font editors, or none for a null axis.
    void AttachAxisEditors(TChartAxis* Axis);
    // The minimum or maximum dialog; on OK the value is set and the Auto box of that end unchecked.
    void ChangeAxisEnd(bool Maximum);
    bool IsCustomAxisRow() const;
    // A number field's change reaches the axis when the user stepped it, not while the page fills nor
    // while a number is being typed (which counts when the edit is left).
    bool Takes(plat::TEdit* Edit) const;
    // The number typed into Edit, taken when the edit is left; false when it was refused with a message.
    bool CommitTypedNumber(plat::TEdit* Edit);
    // The base typed into ELogBase: a number above 0 other than 1, else refused with a message.
    bool CommitTypedLogBase();
    // The axis takes Base (e when it is e as far as a typed number can say) and LogE shows whether it is e.
    void SetLogBase(double Base);

    // A custom axis went, however it went: the list loses its row after the loss was told.
    void PostAxisListRefill();
    void RefillAxisList();

    // While the page fills its controls from the axis, their handlers do not write back.
    bool Loading = true;
    // The chart whose axes the page edits; the page greys once it goes.
    plat::TPersistentRef<TCustomAxisPanel> FChart;
    // The custom axes the list shows, each watched so that its row goes with it.
    std::deque<plat::TPersistentRef<TChartAxis>> FCustomRows;
    // While the scale check boxes are set from the axis, their handlers do not act.
    bool SettingScales = false;
};

} // namespace chart
