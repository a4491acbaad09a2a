// The editor of a value format: composes the format string of axis labels and values from counters and
// check boxes (decimals, fixed digits, thousands, percent, currency), or takes a date-time, geographic or
// custom format, and reads an existing format back into its controls when it opens. Formats hold the mask
// language's "." and ","; the labels show the user's locale's separators. The currency sign is the
// locale's.
#pragma once

#include <string>

#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TRadioButton;
class TUpDown;
} // namespace plat

namespace chart {

class TFormatEditor : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormatEditor)
public:
    using TForm::TForm;

    // The format being edited: set before showing, changed by the three combo boxes.
    const std::string& Format() const { return FFormat; }
    void SetFormat(const std::string& Value) { FFormat = Value; }
    // The format the controls make up (the result on OK).
    std::string BuiltFormat() const;

    plat::TPanel* Panel2 = nullptr;
    plat::TRadioButton* RBInteger = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UpDown1 = nullptr;
    plat::TCheckBox* CBFixedDecimals = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* Edit2 = nullptr;
    plat::TUpDown* UpDown2 = nullptr;
    plat::TCheckBox* CBThousands = nullptr;
    plat::TCheckBox* CBPercent = nullptr;
    plat::TCheckBox* CBCurrency = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TRadioButton* RBDate = nullptr;
    TComboFlat* CBDate = nullptr;
    plat::TRadioButton* RBGeo = nullptr;
    TComboFlat* CBGeo = nullptr;
    plat::TRadioButton* RBCustom = nullptr;
    TComboFlat* CBCustom = nullptr;
    plat::TPanel* PanelOK = nullptr;
    plat::TButton* Button1 = nullptr;
    plat::TButton* Button2 = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void RadioGroup1Click(plat::TObject* Sender);
    void RBIntegerClick(plat::TObject* Sender);
    void CBPercentClick(plat::TObject* Sender);
    void CBThousandsClick(plat::TObject* Sender);
    void CBDateChange(plat::TObject* Sender);
    void CBGeoChange(plat::TObject* Sender);
    void CBCustomChange(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);

    // The decimals and fixed digits typed count when their edit is left, or on OK.
    bool CommitTypedNumbers() override;
    bool CloseQuery() override;

private:
    // The number format of the number controls alone.
    std::string NumberFormat() const;
    // Shows Format in one of the combo boxes, its radio button checked.
    void ShowInCombo(TComboFlat* Combo, plat::TRadioButton* Radio);
    // Takes Format apart into the number controls; false when it is no number format.
    bool ReadNumberFormat();

    bool FUpdating = false;
    std::string FFormat;
    bool FIsDate = false;
    bool FIsGeo = false;
};

// Shows the editor for Format; Result is the edited format on OK, else Format unchanged.
void ShowFormatEditor(plat::TComponent* AOwner, const std::string& Format, std::string& Result,
                      bool AllowDateTime);

// Shows the editor for a number format that the user sees with the locale's separators
// (FormatMaskToLocale); answers the text to show afterwards, Shown itself when the format came back
// unchanged.
std::string ShowFormatEditorInLocale(plat::TComponent* AOwner, const std::string& Shown, bool AllowDateTime);

} // namespace chart
