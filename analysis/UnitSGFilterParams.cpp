/*
 * Checks the four filter parameters together once each field is acceptable by itself.
 * SubmitRefusal runs the inherited check first, so the integers are read only from fields that
 * passed it, then turns the parameter that SavGolRefusal blames into the edit to correct.
 */
#include "analysis/UnitSGFilterParams.h"

#include <iterator>

#include "analysis/UnitSGFilter.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Label.h"
#include "ui/controls/KvxEdit.h"

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TfmSGFilterParams, TfmParamDialog)

PLAT_PROPERTIES(TfmSGFilterParams) {
    props.Field("lb_sampletitle", &TfmSGFilterParams::lb_sampletitle);
    props.Field("ed_nl", &TfmSGFilterParams::ed_nl);
    props.Field("ed_nr", &TfmSGFilterParams::ed_nr);
    props.Field("ed_ld", &TfmSGFilterParams::ed_ld);
    props.Field("ed_m", &TfmSGFilterParams::ed_m);
    props.Field("ed_samplename", &TfmSGFilterParams::ed_samplename);
}

std::string TfmSGFilterParams::SubmitRefusal(TWinControl*& Field) {
    std::string reason = TfmParamDialog::SubmitRefusal(Field);
    if (!reason.empty())
        return reason;
    analysis::TSavGolParameter wrong = analysis::sgPointsLeft;
    reason = analysis::SavGolRefusal(FFramePoints, ed_nl->IntegerValue(), ed_nr->IntegerValue(),
                                     ed_ld->IntegerValue(), ed_m->IntegerValue(), wrong);
    // Indexed by TSavGolParameter, so the order must match: sgDerivative is 2 and selects ed_ld.
    // The assertion notices a changed last value, not two entries swapped.
    ui::TKvxEdit* const fields[] = {ed_nl, ed_nr, ed_ld, ed_m};
    static_assert(std::size(fields) == analysis::sgDegree + 1);
    Field = reason.empty() ? nullptr : fields[wrong];
    return reason;
}
