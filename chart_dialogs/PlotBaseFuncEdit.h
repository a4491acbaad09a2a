// The base of the option editors of calculation functions: the function page makes one with itself as
// owner and the series' function (or none yet) in the Tag, and runs the close query on "&Apply", which
// writes the controls into the function, making one of the chosen kind first when the series has none.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace chart {

class TPlotFuncEditor;
class TPlotFunction;

class TBaseFunctionEditor : public TTagSubjectForm<plat::TForm> {
    PLAT_CLASS(TBaseFunctionEditor)
public:
    explicit TBaseFunctionEditor(plat::TComponent* AOwner);

    // The function edited: from the Tag at show, or made by the close query; null when it is freed.
    TPlotFunction* TheFunction() const { return FFunction.Get(); }

    void FormShow(plat::TObject* Sender);
    void FormCloseQuery(plat::TObject* Sender, bool& CanClose);
    // After every change by the user: the function page's "&Apply" becomes enabled.
    void MarkChanged();

protected:
    // Whether the controls hold settings the function can take; false after a message saying why, and
    // then nothing is made or written.
    virtual bool ReadableFields() { return true; }
    // Writes the controls into the function.
    virtual void ApplyFunction() {}
    // Loads the controls from the function.
    virtual void ShowFunction() {}
    // The function page that owns the editor, or null for an editor on its own.
    TPlotFuncEditor* FunctionPage() const;

private:
    bool FShowingFunction = false;
    plat::TPersistentRef<TPlotFunction> FFunction;
};

} // namespace chart
