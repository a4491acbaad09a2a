// The button properties dialog of the customize dialog: caption, hint, icon, caption shown, visible.
#pragma once

#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"
#include "ui/toolbars/KvxToolBarCustomizer.h"

namespace plat {
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
} // namespace plat

namespace ui {

class TCusBtnForm : public plat::TForm {
    PLAT_CLASS(TCusBtnForm)
public:
    explicit TCusBtnForm(plat::TComponent* AOwner);
    void SetCustomizer(TKvxToolBarCustomizer* Value) { FCustomizer = Value; }
    TKvxToolBarCustomizer* Customizer() const { return FCustomizer; }

    // Created in the constructor with this form as owner, and public because the customizer form's
    // EditClick fills them before the modal run and reads them afterwards.
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TLabel *LblCaption = nullptr, *LblHint = nullptr, *LblIcon = nullptr;
    plat::TEdit *EdtBtnCaption = nullptr, *EdtBtnHint = nullptr;
    plat::TComboBox* CmBxGlyph = nullptr;
    plat::TCheckBox *ChkBtnShowCap = nullptr, *ChkBtnVis = nullptr;
    plat::TButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    // May be null, and the drawing of CmBxGlyph tests for that; the images are looked up at each
    // draw instead of being kept here.
    plat::TPersistentRef<TKvxToolBarCustomizer> FCustomizer;
};

} // namespace ui
