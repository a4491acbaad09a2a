// The axis increment dialog: one of the engine's standard date-time steps, or a value of its own (a
// number, or days and a time of day on a date-time axis). Also how the axis page writes an increment,
// and the message for a value that cannot be read, which the minimum and maximum dialog and the number
// fields of the chart dialogs share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TControl;
class TEdit;
class TLabel;
class TRadioGroup;
class TUpDown;
class TWinControl;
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

// "Incorrect value. Reason: ..." in a message box, led by the name of the field it refuses (see
// plat::FieldName); the first form is for a refusal that concerns no single field.
void ShowValueError(const std::string& Message);
void ShowValueError(const plat::TControl* Field, const std::string& Message);

// The whole number typed into Edit, when it lies within Low to High; for other text a message says why and
// the text stays for the user to correct. The text no longer counts as typed afterwards, so leaving the
// edit again tells no second time; a refused text stays refused though, and CommitEachEdit refuses it
// again while the edit shows it.
bool ReadTypedInteger(plat::TEdit* Edit, int Low, int High, int& Value);

// The number typed into Edit; for other text a message says why and the text stays, refused as above.
bool ReadTypedFloat(plat::TEdit* Edit, double& Value);

// A form whose number fields take what was typed when their edit is left; a close check asks it for a
// number still being typed. Forms embedded in it answer for themselves.
class TTypedNumberFields {
public:
    // What was typed into one of the form's own number fields and not yet taken counts now, as when its
    // edit is left, whether or not the form is showing; false (the field focused) when it was refused
    // with a message.
    virtual bool CommitTypedNumbers() = 0;

protected:
    ~TTypedNumberFields() = default;
};

// Asks Parent and every control within it, however deeply embedded, that has number fields (see
// TTypedNumberFields) to take what was typed; false at the first refusal.
bool CommitTypedNumbersWithin(plat::TWinControl* Parent);

// The whole number typed into an up-down's edit, when it lies within the up-down's range; for other text
// a message says why and the text stays, refused as ReadTypedInteger's.
bool ReadTypedPosition(plat::TEdit* Edit, plat::TUpDown* UpDown, int& Value);

// On leaving an up-down's edit: the whole number typed there, when in range and Acceptable (which says
// why when not), becomes the up-down's position, and the edit's change handler takes it as it takes a
// step of the arrows. False after a message otherwise, the text refused as ReadTypedInteger's. Text the
// user did not type is left alone.
bool TakeTypedPosition(plat::TEdit* Edit, plat::TUpDown* UpDown,
                       const std::function<bool(int)>& Acceptable = nullptr);

// TakeTypedPosition through the up-down bound to Edit (its Associate), which sits beside it; an edit with
// none is a fault of its form and raises std::logic_error.
bool TakeTypedPosition(plat::TEdit* Edit);

// Commit run on each edit in turn, as when the user leaves it, and on an edit still showing a text refused
// before as if it was typed again; the answer is false at the first one refused, which is brought into
// view through every page that holds it and takes the focus with its text selected.
bool CommitEachEdit(const std::vector<plat::TEdit*>& Edits, const std::function<bool(plat::TEdit*)>& Commit);

// The first edit within Parent, however deeply embedded, that still shows a text refused before; null when
// none does.
plat::TEdit* RefusedEditWithin(plat::TWinControl* Parent);

// CommitEachEdit taking each edit's position through the up-down bound to it.
bool CommitTypedPositions(const std::vector<plat::TEdit*>& Edits);

// The most points a typed count may ask a series for (sample values, computed points): a mistyped digit or
// two beyond it would only hold the editor while it fills the memory.
constexpr int kMostTypedPoints = 1000000;

// Two opposite percent margins that reach 100 leave the chart no room: false, with a message about the
// Margin field, then.
bool MarginLeavesRoom(const plat::TControl* Margin, int Value, int Opposite);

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
