#include "analysis/UnitIntegralOptions.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Label.h"
#include "ui/controls/KvxEdit.h"

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TfmIntegralOptions, TfmParamDialog)

PLAT_PROPERTIES(TfmIntegralOptions) {
    props.Field("lb_sampletitle", &TfmIntegralOptions::lb_sampletitle);
    props.Field("lb_multiplier", &TfmIntegralOptions::lb_multiplier);
    props.Field("ed_xstart", &TfmIntegralOptions::ed_xstart);
    props.Field("ed_xend", &TfmIntegralOptions::ed_xend);
    props.Field("ed_stepsize", &TfmIntegralOptions::ed_stepsize);
}

// The decimal defaults are set here, not in the layout, so they show in the user's locale.

void TfmIntegralOptions::DoCreate() {
    ed_xstart->SetFloatValue(0);
    ed_xend->SetFloatValue(2047);
    ed_stepsize->SetFloatValue(1e-6);
    TfmParamDialog::DoCreate();
}

void TfmIntegralOptions::SetFrameRange(std::span<const double> X, double Unit) {
    // The dialog is shared: a range kept from an earlier frame is no range of this one.
    FHasFrameRange = !X.empty();
    if (!FHasFrameRange)
        return;
    FLow = std::min(X.front(), X.back()) / Unit;
    FHigh = std::max(X.front(), X.back()) / Unit;
}

std::string TfmIntegralOptions::SubmitRefusal(TWinControl*& Field) {
    std::string reason = TfmParamDialog::SubmitRefusal(Field);
    if (!reason.empty())
        return reason;
    if (FHasFrameRange) {
        // The frame's ends as the edits show them are inside, though rounded to the last decimal or,
        // for a large x, to the 15 digits written.
        const int decimals = std::max(ed_xstart->Precision(), 0);
        const double rounding =
            std::max(0.5 * std::pow(10.0, -decimals), 1e-14 * std::max(std::fabs(FLow), std::fabs(FHigh)));
        for (ui::TKvxEdit* edit : {ed_xstart, ed_xend}) {
            const double x = edit->FloatValue();
            if (x >= FLow - rounding && x <= FHigh + rounding)
                continue;
            Field = edit;
            return edit->LabelCaption() + " " + edit->Text() + " lies outside the frame, whose x runs from " +
                   Format("%.*f", {decimals, FLow}) + " to " + Format("%.*f", {decimals, FHigh});
        }
    }
    // The tolerance the integral is refined to: at 0 or below no refinement ever meets it.
    if (ed_stepsize->FloatValue() <= 0) {
        Field = ed_stepsize;
        return "The Step Size must be above 0";
    }
    return {};
}
