#include "analysis/UnitParamDialog.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/MessageDialog.h"
#include "ui/controls/KvxEdit.h"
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
            auto* edit = dynamic_cast<ui::TKvxEdit*>(Components(i));
            if (!edit || !edit->Visible() || edit->HoldsNumber())
                continue;
            try {
                TypedStrToFloat(edit->Text());
            } catch (const EConvertError& e) {
                MessageDlg(e.Message(), mtError, {mbOK}, 0);
            }
            if (edit->CanFocus()) {
                edit->SetFocus();
                edit->SelectAll();
            }
            return false;
        }
    }
    return TForm::CloseQuery();
}
