#include "analysis/UnitParamDialog.h"

#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/MessageDialog.h"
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

bool TfmParamDialog::CloseQuery() {
    if (ModalResult() == mrOk) {
        for (int i = 0; i < ComponentCount(); ++i) {
            TCustomEdit* field = nullptr;
            std::string reason;
            if (auto* edit = dynamic_cast<ui::TKvxEdit*>(Components(i))) {
                field = edit;
                reason = edit->NoNumberReason();
            } else if (auto* spin = dynamic_cast<ui::TKvxSpinEdit*>(Components(i))) {
                field = spin;
                reason = spin->NoNumberReason();
            }
            if (reason.empty() || !field->Visible())
                continue;
            MessageDlg(reason, mtError, {mbOK}, 0);
            if (field->CanFocus()) {
                field->SetFocus();
                field->SelectAll();
            }
            return false;
        }
    }
    return TForm::CloseQuery();
}
