/*
 * Asks for one axis value and closes with OK once the value could be read and Apply raised
 * nothing. FormShow picks the layout from IsDateTime and Value, so both must be set before the
 * dialog is shown. Despite their names, EMaximum holds the date or the plain number and EMinimum
 * the time of day.
 */
#include "chart_dialogs/PlotAxMaxMin.h"

#include "chart/PlotProcsServices.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TAxisMaxMin, TForm)

PLAT_PROPERTIES(TAxisMaxMin) {
    using F = TAxisMaxMin;
    props.Field("Label1", &F::Label1);
    props.Field("Label2", &F::Label2);
    props.Field("EMaximum", &F::EMaximum);
    props.Field("EMinimum", &F::EMinimum);
    props.Field("BitBtn1", &F::BitBtn1);
    props.Field("BitBtn2", &F::BitBtn2);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("BitBtn1Click", &F::BitBtn1Click);
}

TAxisMaxMin::TAxisMaxMin(TComponent* AOwner) : TForm(AOwner) {}

void TAxisMaxMin::FormCreate(TObject*) {
    SetBorderStyle(bsDialog);
}

void TAxisMaxMin::FormShow(TObject*) {
    if (IsDateTime) {
        // A date-time value counts days, with the time of day as its fraction. 1.25 fills both
        // fields, the time being six hours; 0.25 has no date to show, so just the time field
        // stays.
        if (Value >= 1)
            EMaximum->SetTextProp(DateToStr(Value));
        else {
            Label1->SetVisible(false);
            EMaximum->SetVisible(false);
            SetActiveControl(EMinimum);
        }
        EMinimum->SetTextProp(TimeToStr(Value));
    } else {
        EMaximum->SetHint("");
        EMinimum->SetHint("");
        Label1->SetCaption("Value:");
        EMaximum->SetTextProp(FloatToStr(Value));
        Label2->SetVisible(false);
        EMinimum->SetVisible(false);
    }
    CallControlHook(this);
}

void TAxisMaxMin::BitBtn1Click(TObject*) {
    // The dialog, and its field, may go while a refusal shows: the user is taken back only to what is left.
    const TPersistentRef<TAxisMaxMin> self(this);
    auto refuse = [&self](TEdit* Field, const std::string& Reason) {
        const TPersistentRef<TEdit> field(Field);
        if (ModalRun([&] { ShowValueError(Field, Reason); }, self, field))
            ReturnToField(field);
    };
    // An empty field is refused in the words of every number field, not as a number it cannot read.
    if (!IsDateTime && Trim(EMaximum->Text()).empty()) {
        refuse(EMaximum, NoNumberReason(EMaximum->Text(), false, "a number"));
        return;
    }
    // The visible fields decide how the text is read, so reading matches the layout FormShow
    // chose: date and time joined by a blank, or the time alone.
    try {
        if (!IsDateTime)
            Value = TypedStrToFloat(EMaximum->Text());
        else if (EMaximum->Visible())
            Value = StrToDateTime(EMaximum->Text() + " " + EMinimum->Text());
        else
            Value = StrToTime(EMinimum->Text());
        // Value is already replaced when Apply refuses it, so it counts as the answer only after
        // mrOk.
        if (Apply)
            Apply(Value);
    } catch (const Exception& E) {
        refuse(EMaximum->Visible() ? EMaximum : EMinimum, E.Message());
        return;
    }
    SetModalResult(mrOk);
}

} // namespace chart
