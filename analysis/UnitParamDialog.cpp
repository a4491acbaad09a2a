/*
 * Gives the parameter dialogs their common way of opening and closing. DoShow selects the first
 * field before the form's own show handling. CloseQuery asks the virtual SubmitRefusal for a
 * reason when the result is mrOk, so a derived dialog extends the check by overriding that one
 * method.
 */
#include "analysis/UnitParamDialog.h"

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PageControl.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxSpin.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/office/KvxAppStyler.h"

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TfmParamDialog, TForm)

PLAT_PROPERTIES(TfmParamDialog) {
    props.Field("bt_submit", &TfmParamDialog::bt_submit);
    props.Field("bt_cancel", &TfmParamDialog::bt_cancel);
    props.Field("KvxFormStyler1", &TfmParamDialog::KvxFormStyler1);
}

std::string TfmParamDialog::SubmitRefusal(TWinControl*& Field) {
    for (int i = 0; i < ComponentCount(); ++i) {
        std::string reason;
        if (auto* edit = dynamic_cast<ui::TKvxEdit*>(Components(i))) {
            Field = edit;
            reason = edit->NoNumberReason();
        } else if (auto* spin = dynamic_cast<ui::TKvxSpinEdit*>(Components(i))) {
            Field = spin;
            reason = spin->RefusalReason();
        }
        // A hidden field does not block Submit, whatever text it holds. A reason can only come
        // from a branch that has just set Field, so the pointer is valid here.
        if (!reason.empty() && Field->Visible())
            return AboutField(Field, reason);
    }
    // The loop leaves the last edit it looked at in Field, even when nothing was refused.
    Field = nullptr;
    return {};
}

void TfmParamDialog::DoShow() {
    // Before the dialog's own OnShow, which may put the focus elsewhere.
    SelectFirst();
    TForm::DoShow();
}

bool TfmParamDialog::CloseQuery() {
    // Other results skip the field check, so Cancel is not held back by unusable text.
    if (ModalResult() == mrOk) {
        TWinControl* field = nullptr;
        const std::string reason = SubmitRefusal(field);
        if (!reason.empty())
            return chart::RefuseFieldWithMessage(field, reason);
    }
    return TForm::CloseQuery();
}
