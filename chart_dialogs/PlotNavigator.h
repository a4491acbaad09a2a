// The base of the bars that page or step through what a chart shows (a chart's pages, a data grid's
// rows). The print preview creates one of a class its opener names and asks it only what is here.
#pragma once

#include <cstdint>
#include <functional>

#include "chart/PlotProcsPanel.h"

namespace chart {

enum TPlotNavigateBtn : uint8_t {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel
};

using TNotifyButtonClickedEvent = std::function<void(TPlotNavigateBtn Index)>;

class TCustomPlotNavigator : public TCustomPanelNoCaption {
    PLAT_CLASS(TCustomPlotNavigator)
public:
    explicit TCustomPlotNavigator(plat::TComponent* AOwner);
    ~TCustomPlotNavigator() override;

    TCustomPlotPanel* Panel() const { return FPanel; }
    // Binds the bar to a chart (or to none).
    virtual void SetPanel(TCustomPlotPanel* Value);
    // The number of pages the bar goes through; a bar without pages has one.
    virtual int PageCount() { return 1; }
    // Prints what the bar goes through; a bar without pages leaves printing to its owner.
    virtual void Print() {}

    // Fired after a button of the bar did its work.
    TNotifyButtonClickedEvent OnButtonClicked;

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    TCustomPlotPanel* FPanel = nullptr;
};

// A navigator class the print preview creates (owner) by.
using TCustomPlotNavigatorClass = const plat::TClassInfo*;

} // namespace chart
