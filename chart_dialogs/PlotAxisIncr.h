// The axis increment dialog: one of the engine's standard date-time steps, or a value of its own (a
// number, or days and a time of day on a date-time axis). Also how the axis page writes an increment,
// and what keeps two percent margins from leaving the chart no room.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TRadioGroup;
} // namespace plat

namespace chart {

class TComboFlat;

// The name of a date-time step of the engine's table (TDateTimeStep), as the step list shows it.
const std::string& DateTimeStepName(int StepIndex);

// The axis page's increment text: a date-time increment as its step's name when the axis keeps to
// exact steps, else as days and time of day; a number through the axis' value format, unless that
// format would show another number.
std::string FormatIncrementText(bool IsDateTime, bool ExactDateTime, const std::string& ValueFormat,
                                double Increment);

// Why a percent margin of Value cannot be taken beside the opposite one: two that reach 100 leave the
// chart no room. Empty when it can.
std::string MarginRefusal(int Value, int Opposite);

class TAxisIncrement : public plat::TForm {
    PLAT_CLASS(TAxisIncrement)
public:
    explicit TAxisIncrement(plat::TComponent* AOwner);

    // Set before showing; Increment and ExactDateTime hold the answer after OK.
    bool IsDateTime = false;
    bool ExactDateTime = false;
    double Increment = 0;
    // A TDateTimeStep; dtNone when the increment is no standard step.
    int StepIndex = 0;
    // Takes the increment read on OK; what it raises (a negative increment) is shown and keeps the
    // dialog open with the text typed.
    std::function<void(double)> Apply;

    plat::TLabel* Label1 = nullptr;
    plat::TRadioGroup* RadioGroup1 = nullptr;
    TComboFlat* CBSteps = nullptr;
    plat::TEdit* ECustom = nullptr;
    plat::TButton* BOk = nullptr;
    plat::TButton* BCancel = nullptr;
    plat::TCheckBox* CBExact = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void RadioGroup1Click(plat::TObject* Sender);
    void CBExactClick(plat::TObject* Sender);
    void CBStepsChange(plat::TObject* Sender);
    void BOkClick(plat::TObject* Sender);

private:
    void ShowCustomIncrement();
    void SetStandardMode(bool On);
    // The custom text of a date-time axis in days: "2 06:00:00", "3", "06:00:00". Raises the platform's
    // conversion error for a text that is none of these.
    static double ReadCustomDateTime(const std::string& Text);

    // While the dialog sets its own radio group and check box, their handlers stay out.
    bool FShowing = false;
};

} // namespace chart
