#include "chart_dialogs/TypedNumbers.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "chart/PlotConst.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"
#include "ui/controls/KvxEdit.h"

using namespace plat;

namespace chart {

void ShowValueError(const std::string& Message) {
    ShowValueError(nullptr, Message);
}

void ShowValueError(const TControl* Field, const std::string& Message) {
    ShowValueErrorAbout(Field != nullptr ? FieldName(Field) : std::string(), Message);
}

void ShowValueErrorAbout(const std::string& Name, const std::string& Message) {
    ShowValueRefusal(Name, Message, ChartTextIncorrectValue);
}

bool RefuseField(TWinControl* Field, const std::string& Reason) {
    return RefuseFieldWithMessage(Field, Field != nullptr ? AboutField(Field, Reason) : Reason);
}

bool RefuseFieldWithMessage(TWinControl* Field, const std::string& Message) {
    // The field, with the editor it is on, may be freed while the message shows.
    const TPersistentRef<TWinControl> field(Field);
    ModalRun([&] { return MessageDlg(Message, mtError, {mbOK}, 0); }, field);
    if (field)
        ReturnToField(field);
    return false;
}

namespace {

// Kept by an edit whose typed text was refused, with that text and why: while the edit still shows it, a
// close check refuses it again.
class TRefusedText : public TComponent {
public:
    TRefusedText(TEdit* Edit, std::string AText, std::string AReason)
        : TComponent(Edit), Text(std::move(AText)), Reason(std::move(AReason)) {}
    std::string Text;
    std::string Reason;
};

// Kept by a form being left while it is left: what its fields would refuse is dropped without a word.
class TLeavingQuietly : public TComponent {
public:
    using TComponent::TComponent;
};

template <class T> T* Owned(const TComponent* Owner) {
    for (int i = 0; i < Owner->ComponentCount(); ++i)
        if (auto* found = dynamic_cast<T*>(Owner->Components(i)))
            return found;
    return nullptr;
}

TRefusedText* RefusalOf(const TEdit* Edit) {
    return Owned<TRefusedText>(Edit);
}

bool LeftQuietly(const TControl* Field) {
    for (const TControl* c = Field; c != nullptr; c = c->Parent())
        if (Owned<TLeavingQuietly>(c) != nullptr)
            return true;
    return false;
}

// Left for the dialog's Cancel button the field says nothing: the dialog is going and nothing typed will
// count. Left for its default button (OK), the refusal waits for that button's close check, which takes
// the user back into the field; a refusal told now would leave the focus on the button.
bool LeftForTheDialogsAnswer(TControl* Field) {
    const TCustomForm* form = GetParentForm(Field);
    const auto* button = form != nullptr ? dynamic_cast<const TButton*>(form->FocusTarget()) : nullptr;
    return button != nullptr && (button->Cancel() || button->Default());
}

bool ShowsRefusedText(const TEdit* Edit) {
    const TRefusedText* refusal = RefusalOf(Edit);
    return refusal != nullptr && !Edit->Modified() && refusal->Text == Edit->Text();
}

} // namespace

void TakeTyped(TEdit* Edit) {
    Edit->SetModified(false);
    if (TRefusedText* refusal = RefusalOf(Edit))
        refusal->Free();
}

bool RefuseTyped(TEdit* Edit, const std::string& Reason) {
    // Should the button's click not come, the text still counts as typed, for the next check.
    if (LeftForTheDialogsAnswer(Edit))
        return false;
    // The text no longer counts as typed before the message says why it was refused: the edit left for
    // the message box, or freed with its form, must not tell it again.
    Edit->SetModified(false);
    if (LeftQuietly(Edit)) {
        if (TRefusedText* refusal = RefusalOf(Edit))
            refusal->Free();
        return false;
    }
    // Kept with the edit before the message shows, since the edit, and with it what it keeps, may go while
    // it shows; what the user types after it is a new text.
    if (TRefusedText* refusal = RefusalOf(Edit)) {
        refusal->Text = Edit->Text();
        refusal->Reason = Reason;
    } else {
        new TRefusedText(Edit, Edit->Text(), Reason);
    }
    return RefuseFieldValue(Edit, Reason, ChartTextIncorrectValue);
}

namespace {

bool ReadTypedWhole(TEdit* Edit, int Low, int High, const std::string& Wanted, int& Value) {
    int value = 0;
    if (const std::string reason = WholeNumberReason(Edit->Text(), Low, High, Wanted, value); !reason.empty())
        return RefuseTyped(Edit, reason);
    Value = value;
    TakeTyped(Edit);
    return true;
}

} // namespace

bool ReadTypedInteger(TEdit* Edit, int Low, int High, int& Value) {
    return ReadTypedWhole(Edit, Low, High, WholeNumberFrom(Low, High), Value);
}

bool ReadTypedInteger(TEdit* Edit, int& Value) {
    return ReadTypedWhole(Edit, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                          "a whole number", Value);
}

bool ReadTypedFloat(TEdit* Edit, double& Value) {
    double value = 0;
    if (!TypedTextToFloat(Edit->Text(), value))
        return RefuseTyped(Edit, NoNumberReason(Edit->Text(), false, "a number"));
    Value = value;
    TakeTyped(Edit);
    return true;
}

bool ReadTypedPosition(TEdit* Edit, TUpDown* UpDown, int& Value) {
    return ReadTypedInteger(Edit, std::min(UpDown->Min(), UpDown->Max()),
                            std::max(UpDown->Min(), UpDown->Max()), Value);
}

bool TakeTypedPosition(TEdit* Edit, TUpDown* UpDown, const std::function<std::string(int)>& Refusal) {
    if (!Edit->Modified())
        return true;
    int value = 0;
    if (!ReadTypedPosition(Edit, UpDown, value))
        return false;
    if (Refusal)
        if (const std::string reason = Refusal(value); !reason.empty())
            return RefuseTyped(Edit, reason);
    // The edit shows the value as the up-down writes it ("-0" as 0); the same text fires no change.
    const std::string before = Edit->Text();
    UpDown->SetPosition(value);
    if (Edit->Text() == before && Edit->OnChange)
        Edit->OnChange(Edit);
    return true;
}

bool TakeTypedPosition(TEdit* Edit) {
    // The up-down moves itself beside its edit, among the edit's parent's controls.
    if (TWinControl* parent = Edit->Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* upDown = dynamic_cast<TUpDown*>(parent->Controls(i));
                upDown && upDown->Associate() == Edit)
                return TakeTypedPosition(Edit, upDown);
    throw std::logic_error("no up-down is bound to " + Edit->Name());
}

bool CommitEachEdit(const std::vector<TEdit*>& Edits, const std::function<bool(TEdit*)>& Commit) {
    // A commit may show a refusal, and the fields may go with their editor while it shows.
    const std::vector<TPersistentRef<TEdit>> edits(Edits.begin(), Edits.end());
    for (const TPersistentRef<TEdit>& edit : edits) {
        if (!edit)
            continue;
        // A text refused before is read again, to be refused again with its message; what reads no
        // edit leaves it as it was.
        const bool again = ShowsRefusedText(edit);
        if (again)
            edit->SetModified(true);
        const bool taken = ModalRun([&] { return Commit(edit); }, edit);
        if (!edit)
            return false;
        if (again)
            edit->SetModified(false);
        if (!taken) {
            if (!LeftQuietly(edit))
                ReturnToField(edit);
            return false;
        }
    }
    return true;
}

bool CommitTypedPositions(const std::vector<TEdit*>& Edits) {
    return CommitEachEdit(Edits, [](TEdit* Edit) { return TakeTypedPosition(Edit); });
}

TEdit* RefusedEditWithin(TWinControl* Parent) {
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        if (auto* edit = dynamic_cast<TEdit*>(Parent->Controls(i)); edit && ShowsRefusedText(edit))
            return edit;
        if (auto* child = dynamic_cast<TWinControl*>(Parent->Controls(i)))
            if (TEdit* edit = RefusedEditWithin(child))
                return edit;
    }
    return nullptr;
}

namespace {

bool CommitOwnFieldsWithin(TWinControl* Parent) {
    if (auto* fields = dynamic_cast<TTypedNumberFields*>(Parent); fields && !fields->CommitTypedNumbers())
        return false;
    // The count is read on each step: a commit may change what a page holds.
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(Parent->Controls(i));
            child && !CommitOwnFieldsWithin(child))
            return false;
    return true;
}

int EditsWithin(const TWinControl* Parent) {
    int count = 0;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        count += dynamic_cast<TEdit*>(Parent->Controls(i)) != nullptr ? 1 : 0;
        if (auto* child = dynamic_cast<TWinControl*>(Parent->Controls(i)))
            count += EditsWithin(child);
    }
    return count;
}

} // namespace

bool CommitTypedNumbersWithin(TWinControl* Parent) {
    if (!CommitOwnFieldsWithin(Parent))
        return false;
    // A form whose own check took only what is being typed leaves a text refused before standing.
    if (TEdit* refused = RefusedEditWithin(Parent))
        return RefuseFieldValue(refused, RefusalOf(refused)->Reason, ChartTextIncorrectValue);
    return true;
}

void LeaveTypedNumbersWithin(TWinControl* Parent) {
    auto* quietly = new TLeavingQuietly(Parent);
    ScopeGuard done([quietly] { quietly->Free(); });
    // Each quiet refusal drops one field's text from what counts, so the walk goes on past it; a walk
    // that refuses nothing ends it.
    for (int walk = 0, most = EditsWithin(Parent) + 1; walk < most && !CommitOwnFieldsWithin(Parent);
         ++walk) {
    }
    while (TEdit* edit = RefusedEditWithin(Parent))
        RefusalOf(edit)->Free();
}

bool LiveEditorMayClose(TCustomForm* Editor) {
    if (Editor->ModalResult() != mrCancel)
        return CommitTypedNumbersWithin(Editor);
    LeaveTypedNumbersWithin(Editor);
    return true;
}

std::string WholeNumberRefusal(const ui::TKvxEdit* Edit, int Min, int Max) {
    std::string reason = Edit->NoNumberReason();
    if (reason.empty() && (Edit->FloatValue() < Min || Edit->FloatValue() > Max))
        reason = OutOfRangeReason(Edit->Text(), WholeNumberFrom(Min, Max));
    return reason;
}

} // namespace chart
