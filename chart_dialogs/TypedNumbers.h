// A number typed into a dialog's field, from the keys to the refusal and back: it counts when its edit is
// left (or the dialog closes), read in the user's locale; other text is refused with a message that names
// the field and says why, and stays in the field, remembered as refused while the field shows it; the
// user is taken back to the field, through every page that holds it, its text selected, whether the
// refusal came as the field was left or from a close check, which tells it again. Every dialog with number
// fields refuses through here; the words of each reason are the platform's (plat::NoNumberReason,
// plat::OutOfRangeReason).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {
class TControl;
class TCustomForm;
class TEdit;
class TUpDown;
class TWinControl;
} // namespace plat

namespace ui {
class TKvxEdit;
} // namespace ui

namespace chart {

// "Incorrect value. Reason: ..." in a message box (plat::ShowValueRefusal), led by the name of the field it
// refuses (see plat::FieldName); the first form is for a refusal that concerns no single field.
void ShowValueError(const std::string& Message);
void ShowValueError(const plat::TControl* Field, const std::string& Message);
// The same led by Name, what the user sees the refused value as where no control carries a name (a cell
// of a grid: "Y, row 3").
void ShowValueErrorAbout(const std::string& Name, const std::string& Message);

// Reason, led by the name of Field (plat::AboutField), in a message box, then the way back to Field: for a
// dialog that reads its fields on OK or Submit, with a reason as a field words it (a spin edit's
// RefusalReason, plat::NoNumberReason). Always false, the answer of a refusing check.
bool RefuseField(plat::TWinControl* Field, const std::string& Reason);

// The same with a Message that says itself what it refuses, naming the fields it concerns ("The window of
// Points Left + Points Right + 1 ..."), shown as it stands.
bool RefuseFieldWithMessage(plat::TWinControl* Field, const std::string& Message);

// Refuses what was typed into Edit with Reason (plat::RefuseFieldValue), the user taken back to Edit
// however it was left: the text stays, selected for the user to correct, and no longer counts as typed,
// so leaving the edit again tells no second time; it stays refused though, and a close check refuses it
// again while the edit shows it. Always false.
bool RefuseTyped(plat::TEdit* Edit, const std::string& Reason);

// The typed text counts as read; the refusal of an earlier text is over.
void TakeTyped(plat::TEdit* Edit);

// The whole number typed into Edit, when it lies within Low to High; other text is refused (RefuseTyped).
bool ReadTypedInteger(plat::TEdit* Edit, int Low, int High, int& Value);

// Any whole number typed into Edit; other text is refused (RefuseTyped).
bool ReadTypedInteger(plat::TEdit* Edit, int& Value);

// The number typed into Edit; other text is refused (RefuseTyped).
bool ReadTypedFloat(plat::TEdit* Edit, double& Value);

// The whole number typed into an up-down's edit, when it lies within the up-down's range; other text is
// refused (RefuseTyped).
bool ReadTypedPosition(plat::TEdit* Edit, plat::TUpDown* UpDown, int& Value);

// On leaving an up-down's edit: the whole number typed there, when in range and when Refusal (which says
// why a value cannot be taken, empty when it can) lets it, becomes the up-down's position, and the edit's
// change handler takes it as it takes a step of the arrows. False when refused (RefuseTyped). Text the user
// did not type is left alone.
bool TakeTypedPosition(plat::TEdit* Edit, plat::TUpDown* UpDown,
                       const std::function<std::string(int)>& Refusal = nullptr);

// TakeTypedPosition through the up-down bound to Edit (its Associate), which sits beside it; an edit with
// none is a fault of its form and raises std::logic_error.
bool TakeTypedPosition(plat::TEdit* Edit);

// Commit run on each edit in turn, as when the user leaves it, and on an edit still showing a text refused
// before as if it was typed again; the answer is false at the first one refused, which is brought into
// view through every page that holds it and takes the focus with its text selected.
bool CommitEachEdit(const std::vector<plat::TEdit*>& Edits, const std::function<bool(plat::TEdit*)>& Commit);

// CommitEachEdit taking each edit's position through the up-down bound to it.
bool CommitTypedPositions(const std::vector<plat::TEdit*>& Edits);

// The first edit within Parent, however deeply embedded, that still shows a text refused before; null when
// none does.
plat::TEdit* RefusedEditWithin(plat::TWinControl* Parent);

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

// The close check of a form with number fields, for the answer that keeps what the dialog shows (OK,
// Apply, Close): asks Parent and every control within it, however deeply embedded, that has number
// fields (see TTypedNumberFields) to take what was typed, then refuses again any field still showing a
// text refused before, whoever read it. False at the first refusal, the user back in its field.
bool CommitTypedNumbersWithin(plat::TWinControl* Parent);

// The close check for leaving an editor whose changes are live (Escape, the window's close button): what
// was typed and reads as a number counts as when its edit is left; what would be refused is dropped
// without a word, the editor keeping what it last took. Never holds the editor.
void LeaveTypedNumbersWithin(plat::TWinControl* Parent);

// The close check of an editor whose changes are live and that has no Cancel: OK (or a check asked by
// code) keeps what the editor shows, through CommitTypedNumbersWithin; Escape, a Close button and the
// window's close button (a modal result of mrCancel) leave it through LeaveTypedNumbersWithin.
bool LiveEditorMayClose(plat::TCustomForm* Editor);

// Why a whole-number edit holds no number from Min to Max, in the words of the spin edits; empty when it
// holds one: for a window that checks a typed edit against a range of its own.
std::string WholeNumberRefusal(const ui::TKvxEdit* Edit, int Min, int Max);

// The most points a typed count may ask a series for (sample values, computed points): a mistyped digit or
// two beyond it would only hold the editor while it fills the memory.
constexpr int kMostTypedPoints = 1000000;

} // namespace chart
