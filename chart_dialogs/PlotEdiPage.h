// The chart editor's "Paging" page: how many points a page of the chart shows, how the last page and the
// value axis are scaled, whether the legend lists the current page only, a page-number tool when one is
// registered, and the page buttons with the "Page 1 of 3" line.
#pragma once

#include "chart_dialogs/PlotNavigator.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TCheckBox;
class TEdit;
class TLabel;
class TUpDown;
} // namespace plat

namespace chart {

class TChartPageNavigator;
class TCustomChart;

class TFormPlotPage : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlotPage)
public:
    explicit TFormPlotPage(plat::TComponent* AOwner);

    static TFormPlotPage* Create(plat::TComponent* AOwner, TCustomChart* Chart);
    // The chart the page edits and its navigator goes through.
    TCustomChart* Chart() const;

    plat::TLabel* L17 = nullptr;
    plat::TEdit* SEPointsPerPage = nullptr;
    plat::TUpDown* UDPointsPerPage = nullptr;
    plat::TLabel* LabelPages = nullptr;
    plat::TCheckBox* CBScaleLast = nullptr;
    plat::TCheckBox* CBPageLegend = nullptr;
    TChartPageNavigator* ChartPageNavigator1 = nullptr;
    plat::TCheckBox* CBPageNum = nullptr;
    plat::TCheckBox* CBAutoScale = nullptr;
    plat::TCheckBox* CBNoPages = nullptr;

    void FormShow(plat::TObject* Sender);
    void SEPointsPerPageChange(plat::TObject* Sender);
    void SEPointsPerPageExit(plat::TObject* Sender);

    // What was typed into the points per page and not yet taken counts now, as when its edit is left;
    // false (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;
    void CBNoPagesClick(plat::TObject* Sender);
    void CBScaleLastClick(plat::TObject* Sender);
    void CBPageLegendClick(plat::TObject* Sender);
    void CBAutoScaleClick(plat::TObject* Sender);
    void CBPageNumClick(plat::TObject* Sender);
    void ChartPageNavigator1ButtonClicked(TPlotNavigateBtn Index);

    void UpdatePageLabel();

private:
    // A change of a control reaches the chart only when the user made it, not while the page fills.
    bool CanWrite() const { return Chart() != nullptr && !FLoading; }
    void ShowNoPages(bool NoPages);
    // The chart's tool of the registered page-number class, or null.
    plat::TComponent* PageNumTool() const;

    bool FLoading = false;
    // The page greys once the chart goes.
    plat::TPersistentRef<TCustomChart> FChart;
};

} // namespace chart
