// The dialog that takes an axis' minimum or maximum: a number, or on a date-time axis a date and a time
// of day (the time alone for values within the first day).
#pragma once

#include <functional>

#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TEdit;
class TLabel;
} // namespace plat

namespace chart {

class TAxisMaxMin : public plat::TForm {
    PLAT_CLASS(TAxisMaxMin)
public:
    explicit TAxisMaxMin(plat::TComponent* AOwner);

    // Set before showing; Value holds the answer after OK.
    bool IsDateTime = false;
    double Value = 0;
    // Takes the value read on OK; what it raises (a minimum above the axis' maximum) is shown and keeps
    // the dialog open with the text typed.
    std::function<void(double)> Apply;

    plat::TLabel* Label1 = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* EMaximum = nullptr;
    plat::TEdit* EMinimum = nullptr;
    plat::TButton* BitBtn1 = nullptr;
    plat::TButton* BitBtn2 = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void BitBtn1Click(plat::TObject* Sender);
};

} // namespace chart
