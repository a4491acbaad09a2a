// The print preview dialog: the printer and its setup, paper orientation, print margins typed or dragged
// on the sheet, detail and display options, and printing. Every change acts on the chart's print settings
// and the program's printer at once and stays after the dialog closes.
#pragma once

#include <memory>

#include "chart_dialogs/PlotNavigator.h"
#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TRadioGroup;
class TTrackBar;
class TUpDown;
} // namespace plat

namespace chart {

class TComboFlat;
class TPlotPreviewPanel;

class TChartPreview : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TChartPreview)
public:
    explicit TChartPreview(plat::TComponent* AOwner);
    ~TChartPreview() override;

    // The class of the page navigator FormShow creates, or none.
    TCustomPlotNavigatorClass NavigatorClass = nullptr;
    TCustomPlotNavigator* PageNavigator() const { return FPageNavigator; }
    // For a host that shows the dialog as a page of its own.
    void HideCloseButton();

    plat::TPanel* Panel1 = nullptr;
    plat::TLabel* Label1 = nullptr;
    TComboFlat* CBPrinters = nullptr;
    plat::TPanel* Panel3 = nullptr;
    plat::TButton* BSetupPrinter = nullptr;
    plat::TButton* BPrint = nullptr;
    plat::TPanel* PanelClose = nullptr;
    plat::TButton* BClose = nullptr;
    plat::TPanel* Panel2 = nullptr;
    plat::TRadioGroup* Orientation = nullptr;
    plat::TGroupBox* GBMargins = nullptr;
    plat::TEdit* SETopMa = nullptr;
    plat::TEdit* SELeftMa = nullptr;
    plat::TEdit* SEBotMa = nullptr;
    plat::TEdit* SERightMa = nullptr;
    plat::TUpDown* UDTopMa = nullptr;
    plat::TUpDown* UDLeftMa = nullptr;
    plat::TUpDown* UDBotMa = nullptr;
    plat::TUpDown* UDRightMa = nullptr;
    plat::TPanel* PanelMargins = nullptr;
    plat::TButton* BReset = nullptr;
    plat::TCheckBox* ShowMargins = nullptr;
    plat::TGroupBox* ChangeDetailGroup = nullptr;
    plat::TTrackBar* Resolution = nullptr;
    plat::TPanel* Panel4 = nullptr;
    plat::TCheckBox* CBProp = nullptr;
    plat::TCheckBox* CheckBox1 = nullptr;
    TPlotPreviewPanel* PlotPreviewPanel1 = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void Panel1Resize(plat::TObject* Sender);
    void CBPrintersChange(plat::TObject* Sender);
    void BSetupPrinterClick(plat::TObject* Sender);
    void BPrintClick(plat::TObject* Sender);
    void BCloseClick(plat::TObject* Sender);
    void OrientationClick(plat::TObject* Sender);
    void SETopMaChange(plat::TObject* Sender);
    void SELeftMaChange(plat::TObject* Sender);
    void SEBotMaChange(plat::TObject* Sender);
    void SERightMaChange(plat::TObject* Sender);
    void MarginExit(plat::TObject* Sender);
    void BResetClick(plat::TObject* Sender);
    void ShowMarginsClick(plat::TObject* Sender);
    void TrackBar1Change(plat::TObject* Sender);
    void CBPropClick(plat::TObject* Sender);
    void CheckBox1Click(plat::TObject* Sender);
    void PlotPreviewPanel1ChangeMargins(plat::TObject* Sender, bool DisableProportional,
                                        const TRect& NewMargins);
    bool CloseQuery() override;
    // What was typed into a margin and not yet taken counts now, as when its edit is left; false (the
    // field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;

protected:
    // The chart shown going greys what acts on it; the printer's controls stay.
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    TCustomPlotPanel* Chart() const;
    void FillPrinters();
    void ShowPrinterOrientation();
    void ProportionalUpdate();
    // A margin stepped or set: Side is the chart's margin the up-down sets, Opposite the other side's.
    void MarginChanged(plat::TEdit* Edit, plat::TUpDown* UpDown, int TRect::*Side, int TRect::*Opposite);
    // A margin typed into Edit, taken when the edit is left; false when it was refused with a message.
    bool CommitTypedMargin(plat::TEdit* Edit);

    bool FMarginsUpdating = false;
    bool FProportionalUpdating = false;
    TRect FResetMargins;
    plat::TPersistentRef<TCustomPlotPanel> FShownChart; // told of its going, to grey what acts on it
    TCustomPlotNavigator* FPageNavigator = nullptr;
};

} // namespace chart
