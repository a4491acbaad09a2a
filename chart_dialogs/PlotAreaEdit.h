// The "Format" page of the series page for area series: stacking, stairs, the area's lines, border,
// patterns and colour, the origin it is filled to and its transparency. Its point symbols get a "Point"
// page and its gradient a "Gradient" page beside it. Every control writes to the series at once.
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
class TRadioGroup;
class TUpDown;
} // namespace plat

namespace chart {

class TAreaSeries;
class TButtonColor;
class TButtonPen;

class TAreaSeriesEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TAreaSeriesEditor)
public:
    explicit TAreaSeriesEditor(plat::TComponent* AOwner);
    ~TAreaSeriesEditor() override;

    // The series handed, taken when the form was shown; null before.
    TAreaSeries* Series() const { return FSeries.Get(); }
    // The editors of the "Point" and "Gradient" pages, or null.
    TSeriesPointerEditor* PointForm() const { return FPointForm.Get(); }
    plat::TCustomForm* GradientForm() const { return FGradientForm.Get(); }

    plat::TRadioGroup* RGMultiArea = nullptr;
    plat::TGroupBox* GroupBox2 = nullptr;
    plat::TCheckBox* CBStairs = nullptr;
    plat::TCheckBox* CBInvStairs = nullptr;
    TButtonPen* BAreaLinesPen = nullptr;
    TButtonPen* BAreaLinePen = nullptr;
    plat::TButton* BPattern = nullptr;
    plat::TButton* Button1 = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TCheckBox* CBColorEach = nullptr;
    TButtonColor* BAreaColor = nullptr;
    plat::TGroupBox* GroupBox3 = nullptr;
    plat::TCheckBox* CBUseOrigin = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* EOrigin = nullptr;
    plat::TUpDown* UDOrigin = nullptr;
    plat::TLabel* LHeight = nullptr;
    plat::TEdit* ETransp = nullptr;
    plat::TUpDown* UDTransp = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void RGMultiAreaClick(plat::TObject* Sender);
    void CBColorEachClick(plat::TObject* Sender);
    void CBStairsClick(plat::TObject* Sender);
    void CBInvStairsClick(plat::TObject* Sender);
    void CBUseOriginClick(plat::TObject* Sender);
    void EOriginChange(plat::TObject* Sender);
    void BPatternClick(plat::TObject* Sender);
    void Button1Click(plat::TObject* Sender);
    void ETranspChange(plat::TObject* Sender);
    // A typed origin or transparency counts when its edit is left; other text is refused with a message.
    void TypedNumberExit(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

private:
    // The handlers act on the user's changes only: not before a series is shown, nor while the controls
    // are filled from it (the origin shows rounded and clamped, and must not be written back so).
    bool CanWrite() const { return FSeries.Target() && !FLoading; }
    void EnableOrigin();

    plat::TPersistentRef<TSeriesPointerEditor> FPointForm;
    plat::TPersistentRef<plat::TCustomForm> FGradientForm;
    plat::TPersistentRef<TAreaSeries> FSeries;
    bool FLoading = false;
    bool FPagesAdded = false;
};

} // namespace chart
