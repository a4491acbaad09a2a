// The chart editor's "Legend" page: what the legend lists and how its rows read, where it sits, its
// symbols (an embedded symbol editor) and its title, and the box of the legend and of its title through
// the shape editor's pages. Every change goes to the legend at once.
#pragma once

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TPageControl;
class TRadioGroup;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonPen;
class TChartLegend;
class TComboFlat;
class TFormPlotShape;
class TSymbolEditor;

class TFormPlotLegend : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlotLegend)
public:
    using TForm::TForm;

    // The page for the legend, its layout loaded and the shape editors' pages added.
    static TFormPlotLegend* Create(plat::TComponent* AOwner, TChartLegend* Legend);

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    plat::TCheckBox* CBShow = nullptr;
    plat::TCheckBox* CBInverted = nullptr;
    plat::TLabel* L7 = nullptr;
    TComboFlat* CBLegendStyle = nullptr;
    plat::TLabel* L12 = nullptr;
    TComboFlat* CBLegStyle = nullptr;
    TButtonPen* BDivLines = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* EVertSpacing = nullptr;
    plat::TUpDown* UDVertSpacing = nullptr;
    plat::TCheckBox* CBFontColor = nullptr;
    TComboFlat* CBCheckBoxes = nullptr;
    plat::TTabSheet* TabSheet3 = nullptr;
    plat::TLabel* L10 = nullptr;
    plat::TEdit* SETopPos = nullptr;
    plat::TUpDown* UDTopPos = nullptr;
    plat::TLabel* L1 = nullptr;
    plat::TEdit* SEMargin = nullptr;
    plat::TUpDown* UDMargin = nullptr;
    plat::TCheckBox* CBResizeChart = nullptr;
    plat::TRadioGroup* RGPosition = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TCheckBox* CBCustPos = nullptr;
    plat::TCheckBox* CBPosPercent = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* ECustLeft = nullptr;
    plat::TUpDown* UDLeft = nullptr;
    plat::TLabel* Label5 = nullptr;
    plat::TEdit* ECustTop = nullptr;
    plat::TUpDown* UDTop = nullptr;
    plat::TTabSheet* TabSymbol = nullptr;
    plat::TTabSheet* TabTitle = nullptr;
    plat::TPageControl* PageControl2 = nullptr;
    plat::TTabSheet* TabSheet4 = nullptr;
    plat::TLabel* Label6 = nullptr;
    plat::TMemo* MemoText = nullptr;
    plat::TLabel* Label7 = nullptr;
    TComboFlat* CBTextAlign = nullptr;
    plat::TCheckBox* CBTitleVisible = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void CBShowClick(plat::TObject* Sender);
    void CBInvertedClick(plat::TObject* Sender);
    void CBLegendStyleChange(plat::TObject* Sender);
    void CBLegStyleChange(plat::TObject* Sender);
    void EVertSpacingChange(plat::TObject* Sender);
    void CBFontColorClick(plat::TObject* Sender);
    void CBCheckBoxesChange(plat::TObject* Sender);
    void SETopPosChange(plat::TObject* Sender);
    void SEMarginChange(plat::TObject* Sender);
    void CBResizeChartClick(plat::TObject* Sender);
    void RGPositionClick(plat::TObject* Sender);
    void CBCustPosClick(plat::TObject* Sender);
    void CBPosPercentClick(plat::TObject* Sender);
    void ECustLeftChange(plat::TObject* Sender);
    void ECustTopChange(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);

    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;
    void MemoTextChange(plat::TObject* Sender);
    void CBTextAlignChange(plat::TObject* Sender);
    void CBTitleVisibleClick(plat::TObject* Sender);

    void SetLegend(TChartLegend* Legend);
    TChartLegend* TheLegend() const { return FLegend; }
    TFormPlotShape* LegendShapeEditor() const { return FLegendShapeEditor; }
    TFormPlotShape* TitleShapeEditor() const { return FTitleShapeEditor; }
    // The editor of the legend's symbols in the "Symbols" tab, made at the first show.
    TSymbolEditor* SymbolEditor() const { return FSymbolEditor; }

private:
    // The up-down that steps one of the number fields.
    void FillCustomPosition();
    void FillMargin();
    void EnableCustomPosition();

    // From creation until the show has filled the controls: their events are not the user's.
    bool FLoading = true;
    // The page greys once the legend goes with its chart.
    plat::TPersistentRef<TChartLegend> FLegend;
    TFormPlotShape* FLegendShapeEditor = nullptr;
    TFormPlotShape* FTitleShapeEditor = nullptr;
    TSymbolEditor* FSymbolEditor = nullptr;
};

} // namespace chart
