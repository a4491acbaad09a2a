// The shape series' editor on the series page's "Format" tab: the figure, its colour, border, pattern,
// gradient, transparency and text with its alignment, the corners and what their values mean, and the
// text's font. Every change goes to the series at once; a corner typed counts when its edit is left or
// the series page closes.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TMemo;
class TPageControl;
class TRadioGroup;
class TTabSheet;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonGradient;
class TButtonPen;
class TChartShape;
class TComboFlat;
class TPlotFontEditor;

class TChartShapeEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TChartShapeEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    plat::TLabel* Label3 = nullptr;
    TComboFlat* CBStyle = nullptr;
    TButtonColor* BShapeColor = nullptr;
    TButtonPen* BShapePen = nullptr;
    plat::TCheckBox* CBTrans = nullptr;
    plat::TButton* BShapeBrush = nullptr;
    plat::TLabel* Label5 = nullptr;
    plat::TMemo* MemoText = nullptr;
    plat::TRadioGroup* RGAlign = nullptr;
    plat::TCheckBox* CBRound = nullptr;
    plat::TRadioGroup* RGVertAlign = nullptr;
    TButtonGradient* BGradient = nullptr;
    plat::TTabSheet* TabSheet2 = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* SEX0 = nullptr;
    plat::TLabel* LX1 = nullptr;
    plat::TEdit* SEX1 = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* SEY0 = nullptr;
    plat::TLabel* LY1 = nullptr;
    plat::TEdit* SEY1 = nullptr;
    plat::TLabel* Label4 = nullptr;
    TComboFlat* CBUnits = nullptr;
    plat::TTabSheet* TabFont = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void CBStyleChange(plat::TObject* Sender);
    void CBTransClick(plat::TObject* Sender);
    void BShapeBrushClick(plat::TObject* Sender);
    void MemoTextChange(plat::TObject* Sender);
    void RGAlignClick(plat::TObject* Sender);
    void CBRoundClick(plat::TObject* Sender);
    void RGVertAlignClick(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);
    void CBUnitsChange(plat::TObject* Sender);

    bool CommitTypedNumbers() override;

    TChartShape* Shape() const;
    TPlotFontEditor* FontEditor() const;

private:
    // The corner edits write only the user's numbers: not while the form is filling.
    bool Writing() const;
    // The number typed into a corner's edit becomes that corner; other text is refused with a message and
    // stays (false then).
    bool TakeCorner(plat::TEdit* Edit);

    // True from creation to the end of the first show, and while the controls are filled.
    bool FBusy = true;
    plat::TPersistentRef<TPlotFontEditor> FFontEditor;
    plat::TPersistentRef<TChartShape> FShape;
};

} // namespace chart
