// The option editor of a function's period: over all points at once, every so many points, or every
// range of X values (a date-time step on date-time sources), and where each result lies in its group.
#pragma once

#include "chart_dialogs/PlotBaseFuncEdit.h"

namespace plat {
class TButton;
class TEdit;
class TLabel;
} // namespace plat

namespace chart {

class TComboFlat;

// The rows of CBStyle.
enum TPeriodStyleRow { prAllPoints, prNumPoints, prRange };

class TPlotFunctionEditor : public TBaseFunctionEditor {
    PLAT_CLASS(TPlotFunctionEditor)
public:
    explicit TPlotFunctionEditor(plat::TComponent* AOwner);

    plat::TLabel* LAlign = nullptr;
    TComboFlat* CBAlign = nullptr;
    plat::TLabel* LStyle = nullptr;
    TComboFlat* CBStyle = nullptr;
    plat::TLabel* LNum = nullptr;
    plat::TEdit* ENum = nullptr;
    plat::TButton* BChange = nullptr;

    void CBAlignChange(plat::TObject* Sender);
    void CBStyleChange(plat::TObject* Sender);
    void ENumChange(plat::TObject* Sender);
    // The period as a range of X values (a date-time step on date-time sources), in the increment dialog.
    void BChangeClick(plat::TObject* Sender);

protected:
    bool ReadableFields() override;
    void ApplyFunction() override;
    void ShowFunction() override;

private:
    void EnableControls();
};

} // namespace chart
