// Range and tolerance of the integral; callers refill the range every time, the tolerance stays.
#pragma once

#include <span>

#include "analysis/UnitParamDialog.h"

namespace plat {
class TLabel;
} // namespace plat
namespace ui {
class TKvxEdit;
} // namespace ui

class TfmIntegralOptions : public TfmParamDialog {
    PLAT_CLASS(TfmIntegralOptions)
public:
    using TfmParamDialog::TfmParamDialog;
    plat::TLabel* lb_sampletitle = nullptr;
    plat::TLabel* lb_multiplier = nullptr;
    ui::TKvxEdit* ed_xstart = nullptr;
    ui::TKvxEdit* ed_xend = nullptr;
    ui::TKvxEdit* ed_stepsize = nullptr;

    // The x values of the frame the dialog is shown for, and the unit the x edits show them in (x / Unit):
    // Submit refuses an X(Start) or X(End) beyond the frame (by more than the edits' last decimal
    // rounds). A frame without points gives no range: any x is taken.
    void SetFrameRange(std::span<const double> X, double Unit);

protected:
    void DoCreate() override;
    std::string SubmitRefusal(plat::TWinControl*& Field) override;

private:
    bool FHasFrameRange = false;
    double FLow = 0, FHigh = 0;
};
