// The small modal dialogs through which the chart window's commands get their parameters. Each is made
// once and shared: callers fill some controls before showing it and read them afterwards, so every other
// control keeps what the user last gave it.
#pragma once

#include <string>

#include "platform/ui/Form.h"

namespace ui {
class TKvxGlowButton;
class TKvxFormStyler;
} // namespace ui

// What every parameter dialog has: Submit (OK) and Cancel, and a form styler that follows the
// application's styler. Decimal defaults are never written in a layout: its text would be read with
// the user's separators, and "2000,00" under a '.' locale would turn into 200000; each dialog sets them
// once it is made.
class TfmParamDialog : public plat::TForm {
    PLAT_CLASS(TfmParamDialog)
public:
    using TForm::TForm;
    ui::TKvxGlowButton* bt_submit = nullptr;
    ui::TKvxGlowButton* bt_cancel = nullptr;
    ui::TKvxFormStyler* KvxFormStyler1 = nullptr;

    // Submit is refused while a field holds what the command cannot take (text that is no number, an
    // empty field, a number outside the field's range, parameters that do not fit the frame): the user
    // is told why, the text stays for a correction or Cancel, and the command gets no value.
    bool CloseQuery() override;

protected:
    // Shared by the commands of every chart window, the dialog opens as a new one would: with the focus
    // on its first field, not where the last command left it, so that a title typed at once goes into the
    // title and not into a constant.
    void DoShow() override;

    // Why Submit cannot hand over the fields, with the field to correct; empty when it can. This one
    // checks every shown number field on its own and names the field it refuses; a dialog adds what its
    // fields must fulfil together.
    virtual std::string SubmitRefusal(plat::TWinControl*& Field);
};
