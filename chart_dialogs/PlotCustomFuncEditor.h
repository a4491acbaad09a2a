// The option editor of the function whose points the program computes: the first X, the step between
// points and their number. The texts must be numbers, the count one of at most kMostTypedPoints: "&Apply"
// refuses any other with a message that says why, before anything is written, and the text stays.
#pragma once

#include "chart_dialogs/PlotBaseFuncEdit.h"

namespace plat {
class TEdit;
class TLabel;
} // namespace plat

namespace chart {

class TCustomFunctionEditor : public TBaseFunctionEditor {
    PLAT_CLASS(TCustomFunctionEditor)
public:
    explicit TCustomFunctionEditor(plat::TComponent* AOwner);

    plat::TLabel* LStart = nullptr;
    plat::TEdit* EStart = nullptr;
    plat::TLabel* LStep = nullptr;
    plat::TEdit* EStep = nullptr;
    plat::TLabel* LNum = nullptr;
    plat::TEdit* ENum = nullptr;

    void EStartChange(plat::TObject* Sender);

protected:
    bool ReadableFields() override;
    void ApplyFunction() override;
    void ShowFunction() override;

private:
    double FStartX = 0;
    double FStep = 1;
    int FNumPoints = 100;
};

} // namespace chart
