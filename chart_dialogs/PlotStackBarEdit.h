// The "Stack" page of the bar series editor: how the chart's bar series share the category space (side by
// side, stacked, stacked to 100 %), the stack group of this series and the value its bars start from.
// Every control writes to the series at once.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TCheckBox;
class TEdit;
class TLabel;
class TRadioGroup;
class TUpDown;
} // namespace plat

namespace chart {

class TCustomBarSeries;

class TStackBarSeriesEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TStackBarSeriesEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;

    // The series handed, taken when the form was shown; null before.
    TCustomBarSeries* Series() const;

    plat::TCheckBox* CBYOrigin = nullptr;
    plat::TEdit* EYOrigin = nullptr;
    plat::TRadioGroup* RGMultiBar = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* EGroup = nullptr;
    plat::TUpDown* UDGroup = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void CBYOriginClick(plat::TObject* Sender);
    void RGMultiBarClick(plat::TObject* Sender);
    void EGroupChange(plat::TObject* Sender);
    // A typed origin or group counts when its edit is left; other text is refused with a message.
    void TypedNumberExit(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

private:
    // The handlers act on the user's changes only: not before a series is shown, nor while the controls
    // are filled from it (the origin's text is rounded to fifteen digits, the group clamped).
    bool CanWrite() const { return FSeries.Target() && !FBusy; }
    // Stack groups separate stacks only.
    void EnableGroup();
    bool TakeTypedNumber(plat::TEdit* Edit);

    plat::TPersistentRef<TCustomBarSeries> FSeries;
    bool FBusy = false;
};

} // namespace chart
