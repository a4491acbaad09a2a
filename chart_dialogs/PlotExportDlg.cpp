/*
 * Turns the export dialog's choices into output: the points of the series through one of the
 * TSeriesData exporters, or the chart itself through the chart store. The series combo is the
 * state the methods share: PrepareDataTab fills it with series as row objects, CreateDataExport
 * reads the object of the selected row, and Notification takes rows out again when a series is
 * freed. Row 0 holds null and stands for the whole chart.
 */
#include "chart_dialogs/PlotExportDlg.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineSeries.h"
#include "chart/PlotStore.h"
#include "chart/SeriesData.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Panel.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotExportForm, TPlotExportFormBase)

TPlotExportForm::TPlotExportForm(TComponent* AOwner) : TPlotExportFormBase(AOwner) {}

void TPlotExportForm::Notification(TComponent* AComponent, TOperation Operation) {
    // Compared before the base class handles the removal, so the answer does not depend on what
    // the base does to ExportPanel().
    const bool panelGoes = AComponent != nullptr && AComponent == ExportPanel();
    TPlotExportFormBase::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent == nullptr || !CBSeries || (ComponentState() & csDestroying))
        return;
    // The series of a chart that went are no longer offered, though they may live on.
    if (panelGoes) {
        PrepareDataTab();
        return;
    }
    TStrings* items = CBSeries->Items();
    // Read before the rows go, since deleting them shifts the indexes.
    const bool wasSelected =
        CBSeries->ItemIndex() >= 0 && items->Objects(CBSeries->ItemIndex()) == AComponent;
    // The search starts afresh after each deletion, so a series listed twice loses both rows.
    for (int i = items->IndexOfObject(AComponent); i >= 0; i = items->IndexOfObject(AComponent))
        items->Delete(i);
    if (wasSelected)
        CBSeries->SetItemIndex(0);
}

void TPlotExportForm::Dispatch(TMessage& Message) {
    TPlotExportFormBase::Dispatch(Message);
    // Embedded in another dialog's page, the page around it must follow when the dialog comes and goes.
    if (Message.Msg == CM_SHOWINGCHANGED && Parent())
        Parent()->UpdateControlState();
}

std::unique_ptr<TPlotExportData> TPlotExportForm::CreateDataExport() {
    auto* chart = dynamic_cast<TCustomAxisPanel*>(ExportPanel());
    const int selected = CBSeries->ItemIndex();
    auto* series = selected >= 0 ? static_cast<TChartSeries*>(CBSeries->Items()->Objects(selected)) : nullptr;
    std::unique_ptr<TSeriesData> data;
    // Any index other than 0, 1 or 2, also that of an empty selection, ends as a worksheet; a new
    // format needs its own case.
    switch (RGText->ItemIndex()) {
    case 0: {
        auto text = std::make_unique<TSeriesDataText>(chart, series);
        text->SetTextDelimiter(Delimiter());
        text->SetTextQuotes(EQuotes->Text());
        data = std::move(text);
        break;
    }
    case 1:
        data = std::make_unique<TSeriesDataXML>(chart, series);
        break;
    case 2:
        data = std::make_unique<TSeriesDataHTML>(chart, series);
        break;
    default:
        data = std::make_unique<TSeriesDataXLS>(chart, series);
        break;
    }
    // The four options are common to all the exporters, so they are set through the base class
    // after the switch.
    data->SetWithLabels(CBLabels->Checked());
    data->SetWithIndex(CBIndex->Checked());
    data->SetWithHeader(CBHeader->Checked());
    data->SetWithColors(CBColors->Checked());
    return data;
}

void TPlotExportForm::SaveNative(const std::string& FileName, bool IncludeData) {
    StoreChartToFile(dynamic_cast<TCustomAxisPanel*>(CheckedExportPanel()), FileName, IncludeData,
                     NativeAsText());
}

bool TPlotExportForm::CanCopyData() {
    auto* chart = dynamic_cast<TCustomAxisPanel*>(ExportPanel());
    return chart && chart->SeriesCount() > 0;
}

std::unique_ptr<TMemoryStream> TPlotExportForm::CreateNativeStream() {
    auto stream = std::make_unique<TMemoryStream>();
    StoreChartToStream(dynamic_cast<TCustomAxisPanel*>(CheckedExportPanel()), *stream,
                       CBNativeData->Checked(), NativeAsText());
    return stream;
}

void TPlotExportForm::PrepareDataTab() {
    TStrings* items = CBSeries->Items();
    items->Clear();
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(ExportPanel())) {
        FillSeriesItems(items, chart->SeriesList(), true);
        // The rows hold the series until they go.
        for (int i = 0; i < items->Count(); ++i)
            if (auto* series = dynamic_cast<TComponent*>(items->Objects(i)))
                series->FreeNotification(this);
    }
    // Inserted after the series, and without a chart too, so row 0 is there for Notification to
    // fall back on. Its null object reaches the exporter as a null series.
    items->InsertObject(0, "(all)", nullptr);
    CBSeries->SetItemIndex(0);
}

} // namespace chart
