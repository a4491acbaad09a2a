// The chart's export dialog: the base dialog's pictures, plus the chart file (binary or text, with or
// without the points) and the series' points as text, XML, an HTML table or a worksheet.
#pragma once

#include "chart_dialogs/PlotExport.h"

namespace chart {

class TPlotExportForm : public TPlotExportFormBase {
    PLAT_CLASS(TPlotExportForm)
public:
    explicit TPlotExportForm(plat::TComponent* AOwner);

    std::unique_ptr<TPlotExportData> CreateDataExport() override;
    void SaveNative(const std::string& FileName, bool IncludeData) override;
    bool CanCopyData() override;
    std::unique_ptr<plat::TMemoryStream> CreateNativeStream() override;
    void PrepareDataTab() override;

protected:
    void Dispatch(plat::TMessage& Message) override;
    // A series of the data tab's list goes from it when it is freed.
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
};

} // namespace chart
