// The "Format" page of the series page for line series and the other series of the line family that
// have no editor of their own: line pen and colour, stairs, colour per point and per line, stacking,
// 3D ribbon, click test, pattern, outline and shadow. Its point symbols get a "Point" page beside it.
// Every control writes to the series at once.
#pragma once

#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonPen;
class TComboFlat;
class TCustomSeries;

class TCustomSeriesEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TCustomSeriesEditor)
public:
    explicit TCustomSeriesEditor(plat::TComponent* AOwner);
    ~TCustomSeriesEditor() override;

    // The series handed, taken when the form was shown; null before.
    TCustomSeries* Series() const { return FSeries.Get(); }
    // The editor of the series' point symbols, or null.
    TSeriesPointerEditor* PointForm() const { return FPointForm.Get(); }

    TButtonPen* BLineBorder = nullptr;
    TButtonColor* BLineColor = nullptr;
    plat::TGroupBox* GBStair = nullptr;
    plat::TCheckBox* CBStairs = nullptr;
    plat::TCheckBox* CBInvStairs = nullptr;
    plat::TCheckBox* CBColorEach = nullptr;
    plat::TCheckBox* CBDark3D = nullptr;
    plat::TLabel* Label1 = nullptr;
    TComboFlat* CBStack = nullptr;
    plat::TLabel* LHeight = nullptr;
    plat::TEdit* EHeight = nullptr;
    plat::TUpDown* UDHeight = nullptr;
    plat::TCheckBox* CBClick = nullptr;
    plat::TButton* BBrush = nullptr;
    TButtonPen* BOutline = nullptr;
    plat::TCheckBox* CheckBox1 = nullptr;
    plat::TButton* Button1 = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void BLineBorderClick(plat::TObject* Sender);
    void BLineColorClick(plat::TObject* Sender);
    void CBStairsClick(plat::TObject* Sender);
    void CBInvStairsClick(plat::TObject* Sender);
    void CBColorEachClick(plat::TObject* Sender);
    void CBDark3DClick(plat::TObject* Sender);
    void CBStackChange(plat::TObject* Sender);
    void EHeightChange(plat::TObject* Sender);
    void CBClickClick(plat::TObject* Sender);
    void BBrushClick(plat::TObject* Sender);
    void CheckBox1Click(plat::TObject* Sender);
    void Button1Click(plat::TObject* Sender);
    // A typed line height counts when its edit is left; other text is refused with a message.
    void TypedNumberExit(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

private:
    // The handlers act on the user's changes only: not before a series is shown, nor while the controls
    // are filled from it (a clamped up-down would write its clamped value back).
    bool CanWrite() const { return FSeries.Target() && !FLoading; }

    plat::TPersistentRef<TSeriesPointerEditor> FPointForm;
    plat::TPersistentRef<TCustomSeries> FSeries;
    bool FLoading = false;
};

} // namespace chart
