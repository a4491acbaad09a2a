#include "chart_dialogs/PlotNavigator.h"

#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TCustomPlotNavigator, TCustomPanelNoCaption)

TCustomPlotNavigator::TCustomPlotNavigator(TComponent* AOwner) : TCustomPanelNoCaption(AOwner) {
    SetBevelOuter(bvNone);
    SetWidth(241);
    SetHeight(25);
}

TCustomPlotNavigator::~TCustomPlotNavigator() {
    if (FPanel != nullptr)
        FPanel->RemoveFreeNotification(this);
}

void TCustomPlotNavigator::SetPanel(TCustomPlotPanel* Value) {
    if (Value == FPanel)
        return;
    if (FPanel != nullptr)
        FPanel->RemoveFreeNotification(this);
    FPanel = Value;
    if (FPanel != nullptr)
        FPanel->FreeNotification(this);
}

void TCustomPlotNavigator::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomPanelNoCaption::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPanel)
        SetPanel(nullptr);
}

PLAT_PROPERTIES(TCustomPlotNavigator) {}

} // namespace chart
