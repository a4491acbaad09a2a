// Savitzky-Golay parameters and the name of the new frame.
#pragma once

#include <cstdint>

#include "analysis/UnitParamDialog.h"

namespace plat {
class TLabel;
} // namespace plat
namespace ui {
class TKvxEdit;
} // namespace ui

class TfmSGFilterParams : public TfmParamDialog {
    PLAT_CLASS(TfmSGFilterParams)
public:
    using TfmParamDialog::TfmParamDialog;
    plat::TLabel* lb_sampletitle = nullptr;
    ui::TKvxEdit* ed_nl = nullptr;
    ui::TKvxEdit* ed_nr = nullptr;
    ui::TKvxEdit* ed_ld = nullptr;
    ui::TKvxEdit* ed_m = nullptr;
    ui::TKvxEdit* ed_samplename = nullptr;

    // The points of the frame to filter: Submit refuses a window wider than it. Without a frame only
    // the filter's own limits count.
    void SetFramePoints(int64_t Points) { FFramePoints = Points; }

protected:
    std::string SubmitRefusal(plat::TWinControl*& Field) override;

private:
    int64_t FFramePoints = INT64_MAX;
};
