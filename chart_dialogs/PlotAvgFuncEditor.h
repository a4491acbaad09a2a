// The option editor of the average function: its period, and whether null points take part.
#pragma once

#include "chart_dialogs/PlotEdiPeri.h"

namespace plat {
class TCheckBox;
} // namespace plat

namespace chart {

class TAverageFuncEditor : public TPlotFunctionEditor {
    PLAT_CLASS(TAverageFuncEditor)
public:
    explicit TAverageFuncEditor(plat::TComponent* AOwner);

    plat::TCheckBox* CBNulls = nullptr;

    void CBNullsClick(plat::TObject* Sender);

protected:
    void ApplyFunction() override;
    void ShowFunction() override;
};

} // namespace chart
