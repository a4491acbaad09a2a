/*
 * Lets the user choose an axis increment from the standard date-time steps or type one, and turns
 * increments into text and back. FormCreate fills the step list, FormShow lays the dialog out from
 * the fields the caller has set, and the click handlers switch between list and edit. BOkClick
 * reads whichever is in force and hands the result to Apply. On a date-time axis increments count
 * days, so 0.5 is twelve hours.
 */
#include "chart_dialogs/PlotAxisIncr.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"
#include "ui/controls/KvxSpin.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TAxisIncrement, TForm)

PLAT_PROPERTIES(TAxisIncrement) {
    using F = TAxisIncrement;
    props.Field("Label1", &F::Label1);
    props.Field("RadioGroup1", &F::RadioGroup1);
    props.Field("CBSteps", &F::CBSteps);
    props.Field("ECustom", &F::ECustom);
    props.Field("BOk", &F::BOk);
    props.Field("BCancel", &F::BCancel);
    props.Field("CBExact", &F::CBExact);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("RadioGroup1Click", &F::RadioGroup1Click);
    props.Method("CBExactClick", &F::CBExactClick);
    props.Method("CBStepsChange", &F::CBStepsChange);
    props.Method("BOkClick", &F::BOkClick);
}

namespace {

// A name's position is its step number: list index, StepIndex and the index into DateTimeStep are
// used interchangeably, so the order must be that of the step enumeration.
const std::string kDateTimeStepNames[] = {
    "One Microsecond", "One Millisecond", "One Second", "Five Seconds", "Ten Seconds",
    "Fifteen Seconds", "Thirty Seconds",  "One Minute", "Five Minutes", "Ten Minutes",
    "Fifteen Minutes", "Thirty Minutes",  "One Hour",   "Two Hours",    "Six Hours",
    "Twelve Hours",    "One Day",         "Two Days",   "Three Days",   "One Week",
    "Half Month",      "One Month",       "Two Months", "Three Months", "Four Months",
    "Six Months",      "One Year"};
// Stops the build when a step is added without a name. It compares the counts, not the order.
static_assert(std::size(kDateTimeStepNames) == dtNone);

// Positions of the two choices in RadioGroup1; the items on the form must keep this order.
constexpr int kStandardItem = 0;
constexpr int kCustomItem = 1;

// Whole days, then the time of day when there is one ("1 12:00:00"); below a day only the time, and
// one second for an increment that is none.
std::string DaysAndTimeText(double Increment) {
    if (Increment <= 0)
        return TimeToStr(DateTimeStep[dtOneSecond]);
    if (Increment >= 1) {
        const double days = std::trunc(Increment);
        std::string text = FloatToStr(days);
        // 2.25 splits into 2 and 0.25 and gives "2 06:00:00", while 3 leaves no fraction and gives
        // "3". ReadCustomDateTime reads both forms back.
        const double fraction = Increment - days;
        if (fraction != 0)
            text.append(" ").append(TimeToStr(fraction));
        return text;
    }
    return TimeToStr(Increment);
}

} // namespace

const std::string& DateTimeStepName(int StepIndex) {
    // The index is not checked: it must be a real step, below dtNone.
    return kDateTimeStepNames[StepIndex];
}

std::string FormatIncrementText(bool IsDateTime, bool ExactDateTime, const std::string& ValueFormat,
                                double Increment) {
    if (IsDateTime) {
        // dtNone means no standard step matches. A six-hour increment reads "Six Hours" on an axis
        // with exact steps and as a time of day on another.
        const int step = DateTimeStepIndex(Increment);
        if (ExactDateTime && step != dtNone)
            return DateTimeStepName(step);
        return DaysAndTimeText(Increment);
    }
    // A format that hides digits must not show another increment than the axis has.
    return FormatFloatFaithfully(ValueFormat, Increment);
}

std::string MarginRefusal(int Value, int Opposite) {
    // Margins of 60 and 39 pass with a sum of 99; 60 and 40 reach 100 and are refused.
    if (Value + Opposite < 100)
        return {};
    return Format("%d %% with the opposite margin of %d %% leaves no room for the chart", {Value, Opposite});
}

// ---- TAxisIncrement ------------------------------------------------------------------------------------

TAxisIncrement::TAxisIncrement(TComponent* AOwner) : TForm(AOwner) {}

void TAxisIncrement::FormCreate(TObject*) {
    SetBorderStyle(bsDialog);
    CBSteps->Items()->BeginUpdate();
    for (const std::string& name : kDateTimeStepNames)
        CBSteps->Items()->Add(name);
    CBSteps->Items()->EndUpdate();
}

void TAxisIncrement::ShowCustomIncrement() {
    // Shows the Increment field, not the step chosen in the list, since a choice there changes
    // StepIndex alone until OK.
    ECustom->SetTextProp(DaysAndTimeText(Increment));
}

void TAxisIncrement::SetStandardMode(bool On) {
    // Setting the check box below may call CBExactClick, which would switch the dialog to the
    // custom choice when the box is cleared.
    TemporaryChange showing(FShowing, true);
    ECustom->SetEnabled(!On);
    CBExact->SetChecked(On);
    ExactDateTime = On;
    CBExact->SetEnabled(On);
    CBSteps->SetEnabled(On);
}

void TAxisIncrement::FormShow(TObject*) {
    TemporaryChange showing(FShowing, true);
    CBExact->SetVisible(IsDateTime);
    CBExact->SetChecked(ExactDateTime);
    if (IsDateTime) {
        ECustom->SetHint(ChartTextEnterDaysTime);
        ShowCustomIncrement();
        // The list is used only if the axis keeps to exact steps and the increment is one;
        // otherwise the edit keeps the text just filled in.
        if (ExactDateTime && StepIndex != dtNone) {
            RadioGroup1->SetItemIndex(kStandardItem);
            CBSteps->SetItemIndex(StepIndex);
            ECustom->SetTextProp("");
            ECustom->SetEnabled(false);
            CBExact->SetEnabled(true);
            SetActiveControl(CBSteps);
        } else {
            RadioGroup1->SetItemIndex(kCustomItem);
            CBSteps->SetItemIndex(-1);
            CBExact->SetEnabled(false);
        }
    } else {
        CBSteps->SetVisible(false);
        RadioGroup1->SetVisible(false);
        // A plain number is always typed, so the hidden radio group is left on the custom choice.
        RadioGroup1->SetItemIndex(kCustomItem);
        ECustom->SetHint("");
        ECustom->SetTextProp(FloatToStr(Increment));
        // Moves the edit level with the OK button, into the space of the hidden controls. With the
        // edit at 80 and the button at 10, lift is 70; the label moves by the same 70 and keeps
        // its distance from the edit.
        const int lift = ECustom->Top() - BOk->Top();
        ECustom->SetTop(ECustom->Top() - lift);
        Label1->SetTop(Label1->Top() - lift);
        SetActiveControl(ECustom);
    }
    CallControlHook(this);
}

void TAxisIncrement::RadioGroup1Click(TObject*) {
    if (FShowing)
        return;
    if (RadioGroup1->ItemIndex() == kStandardItem) {
        // The mode is switched before the focus moves, because a disabled control cannot take it.
        SetStandardMode(true);
        // An increment that is no standard step starts the list at its first entry. BOkClick reads
        // the list itself, so the entry counts even if StepIndex still says dtNone.
        CBSteps->SetItemIndex(StepIndex == dtNone ? 0 : StepIndex);
        SetActiveControl(CBSteps);
    } else {
        SetStandardMode(false);
        ShowCustomIncrement();
        SetActiveControl(ECustom);
    }
}

void TAxisIncrement::CBExactClick(TObject*) {
    if (FShowing)
        return;
    ExactDateTime = CBExact->Checked();
    if (!ExactDateTime) {
        // Keeps RadioGroup1Click out while the radio group is moved to the custom choice; the
        // steps it would take are done here.
        TemporaryChange showing(FShowing, true);
        RadioGroup1->SetItemIndex(kCustomItem);
        ECustom->SetEnabled(true);
        CBSteps->SetEnabled(false);
        CBExact->SetEnabled(false);
        ShowCustomIncrement();
        SetActiveControl(ECustom);
    }
}

void TAxisIncrement::CBStepsChange(TObject*) {
    // An index of -1 means nothing is selected, and the last step is kept.
    if (CBSteps->ItemIndex() >= 0)
        StepIndex = CBSteps->ItemIndex();
}

double TAxisIncrement::ReadCustomDateTime(const std::string& Text) {
    // The first blank parts days from time: "2 06:00:00" is 2 + 0.25 = 2.25 days.
    const size_t blank = Text.find(' ');
    if (blank != std::string::npos)
        return TypedStrToFloat(Text.substr(0, blank)) + StrToTime(Text.substr(blank + 1, 255));
    double days = 0;
    int code = 0;
    // Without a blank, a plain number is tried before a time, so "3" means three days. Val sets
    // code to 0 when it could read the whole text; "06:00:00" fails there and is read as a time,
    // 0.25.
    Val(Text, days, code);
    if (code == 0)
        return days;
    TDateTime time = 0;
    if (TryStrToTime(Text, time))
        return time;
    return TypedStrToFloat(Text);
}

void TAxisIncrement::BOkClick(TObject*) {
    // The dialog, and its field, may go while a refusal shows: the user is taken back only to what is left.
    const TPersistentRef<TAxisIncrement> self(this);
    const TPersistentRef<TEdit> field(ECustom);
    auto refuse = [&](const std::string& Reason) {
        if (ModalRun([&] { ShowValueError(ECustom, Reason); }, self, field))
            ReturnToField(field);
    };
    // An empty field is refused in the words of every number field, not as a number it cannot read.
    const bool typed = !IsDateTime || RadioGroup1->ItemIndex() == kCustomItem;
    if (typed && Trim(ECustom->Text()).empty()) {
        refuse(NoNumberReason(ECustom->Text(), false, IsDateTime ? "days, a time or both" : "a number"));
        return;
    }
    try {
        // With the standard choice and nothing selected in the list, the increment becomes one
        // microsecond, so the table is not indexed with -1.
        if (!IsDateTime)
            Increment = TypedStrToFloat(ECustom->Text());
        else if (RadioGroup1->ItemIndex() == kCustomItem)
            Increment = ReadCustomDateTime(ECustom->Text());
        else
            Increment = DateTimeStep[CBSteps->ItemIndex() >= 0 ? CBSteps->ItemIndex() : dtOneMicroSecond];
        // Called inside the try, so that a refusal by Apply is shown like unreadable text and the
        // dialog stays open.
        if (Apply)
            Apply(Increment);
    } catch (const Exception& E) {
        refuse(E.Message());
        return;
    }
    SetModalResult(mrOk);
}

} // namespace chart
