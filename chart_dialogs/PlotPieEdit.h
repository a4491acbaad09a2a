// The pie series' own editor on the series page's "Format" tab: 3D darkening, the exploded biggest
// slice, patterns, border, total angle, shadow, mark placement, 3D gradient, dark border, several pies in
// one chart, the grouping of small slices into the "Other" slice and the slice colours. The round-series
// settings go to a "Circled" tab of their own. Every change goes to the series at once.
#pragma once

#include "chart_dialogs/PlotCircledEdit.h"
#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TPageControl;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonGradient;
class TButtonPen;
class TComboFlat;
class TPieSeries;

class TPieSeriesEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TPieSeriesEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;
    bool CommitTypedNumbers() override;

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabOptions = nullptr;
    plat::TCheckBox* CBDark3d = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* SEExpBig = nullptr;
    plat::TUpDown* UDExpBig = nullptr;
    plat::TCheckBox* CBPatterns = nullptr;
    TButtonPen* BPen = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDAngleSize = nullptr;
    plat::TButton* BShadow = nullptr;
    plat::TCheckBox* CBMarksAutoPosition = nullptr;
    TButtonGradient* BGradient = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* Edit2 = nullptr;
    plat::TUpDown* UpDown1 = nullptr;
    plat::TLabel* Label3 = nullptr;
    TComboFlat* CBMultiple = nullptr;
    plat::TTabSheet* TabGroup = nullptr;
    plat::TLabel* Label5 = nullptr;
    TComboFlat* CBOther = nullptr;
    plat::TLabel* Label6 = nullptr;
    plat::TEdit* EOtherValue = nullptr;
    plat::TLabel* Label7 = nullptr;
    plat::TEdit* EOtherLabel = nullptr;
    plat::TButton* Button2 = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    plat::TCheckBox* CBColorEach = nullptr;
    TButtonColor* BColor = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void CBDark3dClick(plat::TObject* Sender);
    void SEExpBigChange(plat::TObject* Sender);
    void CBPatternsClick(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    void BShadowClick(plat::TObject* Sender);
    void CBMarksAutoPositionClick(plat::TObject* Sender);
    void Edit2Change(plat::TObject* Sender);
    void CBMultipleChange(plat::TObject* Sender);
    void CBOtherChange(plat::TObject* Sender);
    void EOtherValueExit(plat::TObject* Sender);
    // A typed explode, total angle or dark border counts when its edit is left; other text is refused
    // with a message.
    void TypedNumberExit(plat::TObject* Sender);
    bool TakeOtherValue();
    void EOtherLabelChange(plat::TObject* Sender);
    void Button2Click(plat::TObject* Sender);
    void CBColorEachClick(plat::TObject* Sender);

    TPieSeries* Pie() const;
    // The editor on the "Circled" tab, once the form was first shown.
    TCircledSeriesEditor* CircledEditor() const { return FCircledForm.Get(); }

private:
    // The value and label of the other slice mean something only while small slices are grouped.
    void EnableOtherControls();
    // The up-down handlers write only the user's changes: not while the form is filling.
    bool Writing() const;

    plat::TPersistentRef<TPieSeries> FPie;
    // The tab's form may go with the series page's tabs before this form: the reference forgets it then.
    plat::TPersistentRef<TCircledSeriesEditor> FCircledForm;
    bool FLoading = false;
};

} // namespace chart
