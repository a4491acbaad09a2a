// What every round series shares, on the series page's "Circled" tab: round drawing, the chart's 3D
// switch, rotation, fixed radii, and the circle's back colour or gradient. Every change goes to the
// series at once.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonGradient;
class TCircledSeries;

class TCircledSeriesEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TCircledSeriesEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;

    plat::TCheckBox* CBCircled = nullptr;
    plat::TCheckBox* CB3D = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDRot = nullptr;
    plat::TGroupBox* GroupBox2 = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* Edit2 = nullptr;
    plat::TUpDown* UDX = nullptr;
    plat::TCheckBox* CBAutoXR = nullptr;
    plat::TLabel* Label5 = nullptr;
    plat::TEdit* Edit3 = nullptr;
    plat::TUpDown* UDY = nullptr;
    plat::TCheckBox* CBAutoYR = nullptr;
    TButtonColor* BBack = nullptr;
    plat::TCheckBox* CBTransp = nullptr;
    TButtonGradient* BGradient = nullptr;

    void FormShow(plat::TObject* Sender);
    void CBCircledClick(plat::TObject* Sender);
    void CB3DClick(plat::TObject* Sender);
    void SERotationChange(plat::TObject* Sender);
    void SEXRadiusChange(plat::TObject* Sender);
    void SEYRadiusChange(plat::TObject* Sender);
    void CBAutoXRClick(plat::TObject* Sender);
    void CBAutoYRClick(plat::TObject* Sender);
    void BBackClick(plat::TObject* Sender);
    void CBTranspClick(plat::TObject* Sender);
    void BGradientClick(plat::TObject* Sender);
    // A typed rotation or radius counts when its edit is left; other text is refused with a message.
    void TypedNumberExit(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

    TCircledSeries* Circled() const;

private:
    // The up-down handlers write only the user's changes: not while the form is filling.
    bool Writing() const;
    // "Transparent" can be switched on with its box; off only by a back colour or a visible gradient.
    void SetTransparentBox(bool Checked);

    // True while FormShow fills the controls.
    bool FBusy = false;
    plat::TPersistentRef<TCircledSeries> FSeries;
};

} // namespace chart
