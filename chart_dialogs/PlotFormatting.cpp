/*
 * Edits a value format by taking it apart into controls and putting it together again. FormShow
 * sorts FFormat into a date-time, geographic, number or custom format, in that order, and loads
 * the matching controls; BuiltFormat reads them back for the caller on OK. FUpdating is set while
 * code checks buttons, so that RadioGroup1Click ignores those changes. ShowFormatEditor runs the
 * form once, and ShowFormatEditorInLocale wraps it for texts that use the locale's separators.
 */
#include "chart_dialogs/PlotFormatting.h"

#include <algorithm>

#include "chart/PlotProcsServices.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFormatEditor, plat::TForm)

PLAT_PROPERTIES(TFormatEditor) {
    using F = TFormatEditor;
    props.Field("Panel2", &F::Panel2);
    props.Field("RBInteger", &F::RBInteger);
    props.Field("Label1", &F::Label1);
    props.Field("Edit1", &F::Edit1);
    props.Field("UpDown1", &F::UpDown1);
    props.Field("CBFixedDecimals", &F::CBFixedDecimals);
    props.Field("Label2", &F::Label2);
    props.Field("Edit2", &F::Edit2);
    props.Field("UpDown2", &F::UpDown2);
    props.Field("CBThousands", &F::CBThousands);
    props.Field("CBPercent", &F::CBPercent);
    props.Field("CBCurrency", &F::CBCurrency);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("RBDate", &F::RBDate);
    props.Field("CBDate", &F::CBDate);
    props.Field("RBGeo", &F::RBGeo);
    props.Field("CBGeo", &F::CBGeo);
    props.Field("RBCustom", &F::RBCustom);
    props.Field("CBCustom", &F::CBCustom);
    props.Field("PanelOK", &F::PanelOK);
    props.Field("Button1", &F::Button1);
    props.Field("Button2", &F::Button2);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("RadioGroup1Click", &F::RadioGroup1Click);
    props.Method("RBIntegerClick", &F::RBIntegerClick);
    props.Method("CBPercentClick", &F::CBPercentClick);
    props.Method("CBThousandsClick", &F::CBThousandsClick);
    props.Method("CBDateChange", &F::CBDateChange);
    props.Method("CBGeoChange", &F::CBGeoChange);
    props.Method("CBCustomChange", &F::CBCustomChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

namespace {

// "\xC2\xB0" is the degree sign.
const char* const kGeographicFormats[] = {
    "ddd\xC2\xB0 mm' ss\".zzz",
    "ddd mm' ss\".zzz",
    "ddd deg mm' ss\".zzz",
    "ddd mm ss.zzz",
    "ddd mm ss",
    "ddd mm",
    "ddd\xC2\xB0",
    "ddd",
};

// The mask language's own separators: the formatter shows them as the user's locale's, so a format
// written with the locale's characters would be read as something else.
constexpr char kMaskDecimal = '.';
constexpr char kMaskThousands = ',';

void AddAbsent(plat::TStrings* Items, const std::string& Text) {
    if (Items->IndexOf(Text) < 0)
        Items->Add(Text);
}

// Removes the first occurrence of Part; false when there is none.
bool RemoveFirst(std::string& Text, const std::string& Part) {
    // An empty Part would be found at 0 and count as present; a locale without a currency sign
    // would then show the currency box checked.
    const size_t at = Part.empty() ? std::string::npos : Text.find(Part);
    if (at == std::string::npos)
        return false;
    Text.erase(at, Part.size());
    return true;
}

} // namespace

// The locale's own formats join the list before FormShow looks the format up in it, so they are
// recognised as date-time formats.
void TFormatEditor::FormCreate(plat::TObject*) {
    const plat::TFormatSettings& fs = plat::FormatSettings();
    AddAbsent(CBDate->Items(), fs.ShortDateFormat);
    AddAbsent(CBDate->Items(), fs.ShortTimeFormat);
}

// A format missing from the list is added, so the combo can show any text. The radio button is
// checked with FUpdating set, since RadioGroup1Click would otherwise work out the enabled states
// again in the middle of loading.
void TFormatEditor::ShowInCombo(TComboFlat* Combo, plat::TRadioButton* Radio) {
    Combo->SetEnabled(true);
    AddAbsent(Combo->Items(), FFormat);
    Combo->SetTextProp(FFormat);
    if (Combo->CanFocus())
        Combo->SetFocus();
    plat::TemporaryChange updating(FUpdating, true);
    Radio->SetChecked(true);
}

// Strips the known parts from a copy of the format and accepts it when nothing but "#" and "0" is
// left. With "$" as the currency sign, "$#,##0.00" loses "$" and ",", leaving "###0.00"; the point
// and its digits give 2 fixed decimals, and the "###0" that remains gives 1 fixed digit. On false
// some controls have already been changed.
bool TFormatEditor::ReadNumberFormat() {
    const plat::TFormatSettings& fs = plat::FormatSettings();
    std::string rest = FFormat;
    {
        plat::TemporaryChange updating(FUpdating, true);
        CBPercent->SetChecked(rest.find('%') != std::string::npos);
        // Called by hand, so the enabled states are right even if setting the box raised no click.
        // It has to run before currency and thousands are read, because for a percent format it
        // unchecks both.
        CBPercentClick(CBPercent);
        // One occurrence of each part is taken out; a second "%" or "," stays in the rest and
        // makes the format a custom one.
        RemoveFirst(rest, "%");
        CBCurrency->SetChecked(RemoveFirst(rest, fs.CurrencyString));
        CBThousands->SetChecked(RemoveFirst(rest, std::string(1, kMaskThousands)));
    }
    const size_t decimal = rest.find(kMaskDecimal);
    if (decimal != std::string::npos) {
        {
            plat::TemporaryChange updating(FUpdating, true);
            RBInteger->SetChecked(true);
        }
        // Counts the digits after the point and stops at the first other character: in "0.00" the
        // point is at 1 and end stops at 4, so n is 2.
        size_t end = decimal + 1;
        while (end < rest.size() && (rest[end] == '#' || rest[end] == '0'))
            ++end;
        const int n = static_cast<int>(end - decimal - 1);
        UpDown1->SetPosition(n);
        // A point with no digits after it gives n = 0 and leaves the box unchecked.
        CBFixedDecimals->SetChecked(n >= 1 && rest[decimal + 1] == '0');
        rest.erase(decimal, end - decimal);
    }
    // An empty rest passes as well, so an empty format is read as a number format with no fixed
    // digits.
    if (rest.find_first_not_of("#0") != std::string::npos)
        return false;
    plat::TemporaryChange updating(FUpdating, true);
    RBInteger->SetChecked(true);
    UpDown2->SetPosition(static_cast<int>(std::count(rest.begin(), rest.end(), '0')));
    return true;
}

void TFormatEditor::FormShow(plat::TObject*) {
    CBCustom->Items()->Clear();
    CBCustom->Items()->Add("#.#");
    CBCustom->Items()->Add("0.0%");
    CBGeo->Items()->Clear();
    for (const char* format : kGeographicFormats)
        CBGeo->Items()->Add(format);

    // The flags come first: once the user has chosen the date or geographic button, showing the
    // form again keeps that kind even for a text that is not in the list.
    if (FIsDate || CBDate->Items()->IndexOf(FFormat) >= 0) {
        ShowInCombo(CBDate, RBDate);
    } else if (FIsGeo || CBGeo->Items()->IndexOf(FFormat) >= 0) {
        ShowInCombo(CBGeo, RBGeo);
    } else if (!ReadNumberFormat()) {
        // A custom format is no number format: the number button lets go of it.
        {
            // ReadNumberFormat may have checked the button on finding a decimal point, before it
            // gave up on the rest.
            plat::TemporaryChange updating(FUpdating, true);
            RBInteger->SetChecked(false);
        }
        ShowInCombo(CBCustom, RBCustom);
    }
    CallControlHook(this);
}

// Builds the format from left to right: currency sign, digits, decimals, percent sign. With
// thousands, up to 3 fixed digits fill the last group from the right, so 2 give "#,#00"; more than
// 3 spill over in front of the comma, so 5 give "00,000". No fixed digits give "#,###", or "#"
// without thousands. Two decimals add ".00" when fixed and ".##" when not.
std::string TFormatEditor::NumberFormat() const {
    const std::string thousands(1, kMaskThousands);
    std::string result;
    if (CBCurrency->Checked())
        result += plat::FormatSettings().CurrencyString;
    const int fixed = UpDown2->Position();
    if (fixed == 0)
        result += CBThousands->Checked() ? "#" + thousands + "###" : "#";
    else if (!CBThousands->Checked())
        result += std::string(fixed, '0');
    else if (fixed <= 3)
        result += "#" + thousands + std::string(3 - fixed, '#') + std::string(fixed, '0');
    else
        result += std::string(fixed - 3, '0') + thousands + "000";
    if (const int decimals = UpDown1->Position(); decimals > 0)
        result += kMaskDecimal + std::string(decimals, CBFixedDecimals->Checked() ? '0' : '#');
    if (CBPercent->Checked())
        result += "%";
    return result;
}

// The custom choice is told by its combo being enabled, which ShowInCombo and RadioGroup1Click
// keep up to date; it goes before the radio buttons. With no button checked the result is empty.
std::string TFormatEditor::BuiltFormat() const {
    if (CBCustom->Enabled())
        return CBCustom->Text();
    if (RBInteger->Checked())
        return NumberFormat();
    if (RBDate->Checked())
        return CBDate->Text();
    if (RBGeo->Checked())
        return CBGeo->Text();
    return std::string();
}

// Brings flags, buttons and combos in line with the radio button now checked. RBIntegerClick and
// CBThousandsClick end here too.
void TFormatEditor::RadioGroup1Click(plat::TObject*) {
    if (FUpdating)
        return;
    FIsDate = RBDate->Checked();
    FIsGeo = RBGeo->Checked();
    // The number button is cleared by code when one of the other three is checked, and
    // RBIntegerClick does the reverse. FUpdating stops the two from calling each other in turn.
    if (RBDate->Checked() || RBGeo->Checked() || RBCustom->Checked()) {
        plat::TemporaryChange updating(FUpdating, true);
        RBInteger->SetChecked(false);
    }
    CBDate->SetEnabled(FIsDate);
    CBGeo->SetEnabled(RBGeo->Checked());
    CBCustom->SetEnabled(RBCustom->Checked());
    auto focus = [](TComboFlat* Combo) {
        if (Combo->CanFocus())
            Combo->SetFocus();
    };
    if (RBDate->Checked()) {
        // An empty combo gets a usable format at once, so that OK straight after the click does
        // not return an empty one.
        if (CBDate->Text().empty())
            CBDate->SetTextProp(plat::FormatSettings().ShortDateFormat);
        focus(CBDate);
    } else if (RBGeo->Checked()) {
        if (CBGeo->Text().empty())
            CBGeo->SetTextProp(CBGeo->Items()->Strings(0));
        focus(CBGeo);
    } else {
        CBPercent->SetEnabled(!CBCustom->Enabled());
        if (CBCustom->Enabled()) {
            // A new custom format starts from what the number controls make up, for example "0.00"
            // for 1 fixed digit and 2 fixed decimals.
            if (CBCustom->Text().empty())
                CBCustom->SetTextProp(NumberFormat());
            focus(CBCustom);
        }
    }
}

void TFormatEditor::RBIntegerClick(plat::TObject* Sender) {
    // The click may also come when the button is unchecked; the others are then left alone.
    if (RBInteger->Checked()) {
        plat::TemporaryChange updating(FUpdating, true);
        RBDate->SetChecked(false);
        RBGeo->SetChecked(false);
        RBCustom->SetChecked(false);
    }
    RadioGroup1Click(Sender);
}

// Percent rules out thousands and currency, so both are unchecked and disabled. The guard keeps
// CBThousandsClick from reaching the body of RadioGroup1Click meanwhile.
void TFormatEditor::CBPercentClick(plat::TObject*) {
    const bool percent = CBPercent->Checked();
    CBThousands->SetEnabled(!percent);
    CBCurrency->SetEnabled(!percent);
    if (percent) {
        plat::TemporaryChange updating(FUpdating, true);
        CBThousands->SetChecked(false);
        CBCurrency->SetChecked(false);
    }
}

void TFormatEditor::CBThousandsClick(plat::TObject* Sender) {
    RadioGroup1Click(Sender);
}

// The combos keep FFormat up to date, but the result on OK is read through BuiltFormat, since the
// number controls do not write FFormat.
void TFormatEditor::CBDateChange(plat::TObject*) {
    FFormat = CBDate->Text();
}

void TFormatEditor::CBGeoChange(plat::TObject*) {
    FFormat = CBGeo->Text();
}

void TFormatEditor::CBCustomChange(plat::TObject*) {
    FFormat = CBCustom->Text();
}

void TFormatEditor::TypedNumberExit(plat::TObject* Sender) {
    if (auto* edit = dynamic_cast<plat::TEdit*>(Sender))
        TakeTypedPosition(edit);
}

bool TFormatEditor::CommitTypedNumbers() {
    return CommitTypedPositions({Edit1, Edit2});
}

bool TFormatEditor::CloseQuery() {
    // Cancel gives the format back whatever was typed.
    if (ModalResult() == plat::mrOk && !CommitTypedNumbers())
        return false;
    return TForm::CloseQuery();
}

void ShowFormatEditor(plat::TComponent* AOwner, const std::string& Format, std::string& Result,
                      bool AllowDateTime) {
    // The owner may be freed while the editor shows, and the editor with it: that ends as Cancel does.
    plat::TPersistentRef<TFormatEditor> editor(plat::NewForm<TFormatEditor>(AOwner));
    const auto freeEditor = plat::FreeOnExit(editor);
    // Has to come before the form runs, because FormShow loads the controls from it.
    editor->SetFormat(Format);
    // Hiding takes the choice away from the user; FormShow still recognises a date-time format
    // that was handed in.
    editor->RBDate->SetVisible(AllowDateTime);
    editor->CBDate->SetVisible(AllowDateTime);
    Result = plat::ModalRun(editor) == plat::mrOk ? editor->BuiltFormat() : Format;
}

std::string ShowFormatEditorInLocale(plat::TComponent* AOwner, const std::string& Shown, bool AllowDateTime) {
    // The editor reads and writes the mask language; converting only what changed keeps a text the
    // conversions would not give back as it was (a blank that is the locale's thousands separator).
    const std::string format = FormatMaskFromLocale(Shown);
    std::string result;
    ShowFormatEditor(AOwner, format, result, AllowDateTime);
    // Cancel gives the format back as well, so it also returns Shown.
    return result == format ? Shown : FormatMaskToLocale(result);
}

} // namespace chart
