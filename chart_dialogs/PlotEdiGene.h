// The chart editor's "General" page: how the mouse zooms and scrolls the chart, its margins, its mouse
// cursor and a print preview that pages through a paged chart; and the navigator bar that goes through
// the pages of such a chart (first, previous, next, last) and prints a range of them.
#pragma once

#include "chart_dialogs/PlotNavigator.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TRadioGroup;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonPen;
class TComboFlat;
class TCustomChart;

// Goes through the pages of the chart it is bound to; any other panel binds it to nothing.
class TChartPageNavigator : public TCustomPlotNavigator {
    PLAT_CLASS(TChartPageNavigator)
public:
    explicit TChartPageNavigator(plat::TComponent* AOwner);

    TCustomChart* Chart() const;
    void SetChart(TCustomChart* Value);

    void HandleChartEvent(TPlotEvent& Event) override;
    void SetPanel(TCustomPlotPanel* Value) override;
    void EnableButtons() override;
    int PageCount() override;
    // A single page prints at once; more pages print the range the user picks in the print dialog.
    void Print() override;

protected:
    void BtnClick(TPlotNavigateBtn Index) override;
};

class TFormPlotGeneral : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlotGeneral)
public:
    explicit TFormPlotGeneral(plat::TComponent* AOwner);

    static TFormPlotGeneral* Create(plat::TComponent* AOwner, TCustomChart* Chart);

    // The chart the page edits; the page greys once it goes.
    plat::TPersistentRef<TCustomChart> TheChart;

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    plat::TCheckBox* CBAllowZoom = nullptr;
    plat::TCheckBox* CBAnimatedZoom = nullptr;
    plat::TLabel* LSteps = nullptr;
    plat::TEdit* SEAniZoomSteps = nullptr;
    plat::TUpDown* UDAniZoomSteps = nullptr;
    TButtonPen* BZoomPen = nullptr;
    plat::TButton* BZoomColor = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* EMinPix = nullptr;
    plat::TUpDown* UDMinPix = nullptr;
    plat::TLabel* Label2 = nullptr;
    TComboFlat* CBDir = nullptr;
    plat::TLabel* Label3 = nullptr;
    TComboFlat* CBZoomMouse = nullptr;
    plat::TCheckBox* CBUpLeft = nullptr;
    plat::TTabSheet* TabSheet2 = nullptr;
    plat::TRadioGroup* RGPanning = nullptr;
    plat::TLabel* Label4 = nullptr;
    TComboFlat* CBScrollMouse = nullptr;
    plat::TPanel* Panel1 = nullptr;
    plat::TLabel* Label6 = nullptr;
    TComboFlat* CBCursor = nullptr;
    plat::TButton* BPrint = nullptr;
    plat::TGroupBox* GBMargins = nullptr;
    plat::TEdit* SETopMa = nullptr;
    plat::TEdit* SELeftMa = nullptr;
    plat::TEdit* SEBotMa = nullptr;
    plat::TEdit* SERightMa = nullptr;
    plat::TUpDown* UDTopMa = nullptr;
    plat::TUpDown* UDLeftMa = nullptr;
    plat::TUpDown* UDBotMa = nullptr;
    plat::TUpDown* UDRightMa = nullptr;
    plat::TLabel* Label5 = nullptr;
    TComboFlat* CBMarUnits = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void SETopMaChange(plat::TObject* Sender);
    void SELeftMaChange(plat::TObject* Sender);
    void SEBotMaChange(plat::TObject* Sender);
    void SERightMaChange(plat::TObject* Sender);
    void CBMarUnitsChange(plat::TObject* Sender);
    void RGPanningClick(plat::TObject* Sender);
    void CBScrollMouseChange(plat::TObject* Sender);
    void CBAllowZoomClick(plat::TObject* Sender);
    void CBAnimatedZoomClick(plat::TObject* Sender);
    void SEAniZoomStepsChange(plat::TObject* Sender);
    void EMinPixChange(plat::TObject* Sender);
    void CBDirChange(plat::TObject* Sender);
    void CBZoomMouseChange(plat::TObject* Sender);
    void CBUpLeftClick(plat::TObject* Sender);
    void BZoomColorClick(plat::TObject* Sender);
    void CBCursorChange(plat::TObject* Sender);
    void BPrintClick(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);

    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;

private:
    // A change of a control reaches the chart only when the user made it, not while the page fills.
    bool CanWrite() const { return TheChart != nullptr && !FLoading; }
    void EnableZoom();
    void SetMarginRanges();
    void EnableScrollMouse();
    // Index is the chart's margin (left 0, top 1, right 2, bottom 3); Opposite the one across from it.
    void MarginChanged(plat::TEdit* Edit, plat::TUpDown* UpDown, int Index, int Opposite);
    // The number typed into Edit, taken when the edit is left; false when it was refused with a message.
    bool CommitTypedNumber(plat::TEdit* Edit);

    bool FLoading = false;
};

// The print preview of the chart, with page buttons when the chart shows its points in pages; the
// chart repaints afterwards.
void ShowPagedPrintPreview(plat::TComponent* AOwner, TCustomPlotPanel* Panel);

} // namespace chart
