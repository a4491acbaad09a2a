// The legend symbol editor: width and its units, side, continuity, squareness, visibility, border,
// gradient and shadow of the colour symbols of a legend's rows. The legend page embeds it; every change
// goes to the symbol at once.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonGradient;
class TButtonPen;
class TComboFlat;
class TLegendSymbol;

class TSymbolEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TSymbolEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;

    plat::TLabel* L11 = nullptr;
    plat::TEdit* SEColWi = nullptr;
    plat::TUpDown* UDColWi = nullptr;
    plat::TLabel* Label2 = nullptr;
    TComboFlat* CBColWUnits = nullptr;
    plat::TLabel* Label3 = nullptr;
    TComboFlat* CBSymbolPos = nullptr;
    plat::TCheckBox* CBContinuous = nullptr;
    plat::TCheckBox* CBVisible = nullptr;
    plat::TCheckBox* CBSymPen = nullptr;
    TButtonPen* BSymPen = nullptr;
    plat::TCheckBox* CBSquared = nullptr;
    TButtonGradient* BSymGradient = nullptr;
    plat::TButton* Button1 = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void SEColWiChange(plat::TObject* Sender);
    void SEColWiExit(plat::TObject* Sender);

    // A width typed and not yet taken counts now, as when its edit is left; false (the field focused) when
    // it was refused with a message.
    bool CommitTypedNumbers() override;
    void CBColWUnitsChange(plat::TObject* Sender);
    void CBSymbolPosChange(plat::TObject* Sender);
    void CBContinuousClick(plat::TObject* Sender);
    void CBSymPenClick(plat::TObject* Sender);
    void CBSquaredClick(plat::TObject* Sender);
    void CBVisibleClick(plat::TObject* Sender);
    void Button1Click(plat::TObject* Sender);

    // Shows the symbol in the controls; the controls then edit it. Null leaves the controls as they are.
    void SetSymbol(TLegendSymbol* Symbol);
    TLegendSymbol* TheSymbol() const { return FSymbol.Get(); }

private:
    void EnableWidth();
    // From creation until the first show, and while SetSymbol fills the controls: their events are not
    // the user's.
    bool FLoading = true;
    plat::TPersistentRef<TLegendSymbol> FSymbol;
};

} // namespace chart
