// The editor of a point symbol: visibility, 3D drawing, style, size, fill, border, automatic colours and
// gradient, and for a series whether each point gets its own colour. It is a page of a series' editor,
// the modal "Pointer" dialog of a callout, and the base of editors of series drawn with symbols. Every
// change goes to the pointer at once.
#pragma once

#include <string>

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"
#include "platform/ui/OwnerDrawState.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TUpDown;
} // namespace plat
namespace chart {
class TButtonPen;
class TCallout;
class TComboFlat;
class TCustomSeries;
class TSeriesPointer;
} // namespace chart

class TSeriesPointerEditor : public chart::TTagSubjectForm<plat::TForm>, public chart::TTypedNumberFields {
    PLAT_CLASS(TSeriesPointerEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;

    // Hides the width and height with their labels, for pointers whose size the series sets.
    void HideSizeControls();
    // The pointer edited since the form was shown (from its Tag); null before.
    chart::TSeriesPointer* Pointer() const { return FPointer.Get(); }

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void CBDrawPointClick(plat::TObject* Sender);
    void CB3dPointClick(plat::TObject* Sender);
    void CBPoDarkClick(plat::TObject* Sender);
    void CBInflateClick(plat::TObject* Sender);
    void CBStyleChange(plat::TObject* Sender);
    void CBStyleDrawItem(plat::TWinControl* Control, int Index, plat::TRect Rect,
                         plat::TOwnerDrawState State);
    void SEPointHorizSizeChange(plat::TObject* Sender);
    void SEPointVertSizeChange(plat::TObject* Sender);
    void BPointFillColorClick(plat::TObject* Sender);
    void BPoinPenColClick(plat::TObject* Sender);
    void CBDefBrushColorClick(plat::TObject* Sender);
    void CBColorEachClick(plat::TObject* Sender);
    void BGradientClick(plat::TObject* Sender);
    void Button1Click(plat::TObject* Sender);
    // A typed size counts when its edit is left; other text is refused with a message.
    void TypedNumberExit(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

    plat::TGroupBox* GPPoint = nullptr;
    plat::TCheckBox* CBDrawPoint = nullptr;
    plat::TCheckBox* CB3dPoint = nullptr;
    plat::TCheckBox* CBPoDark = nullptr;
    plat::TCheckBox* CBInflate = nullptr;
    plat::TLabel* Label3 = nullptr;
    chart::TComboFlat* CBStyle = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* SEPointHorizSize = nullptr;
    plat::TUpDown* UDPointHorizSize = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* SEPointVertSize = nullptr;
    plat::TUpDown* UDPointVertSize = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TButton* BPointFillColor = nullptr;
    chart::TButtonPen* BPoinPenCol = nullptr;
    plat::TCheckBox* CBDefBrushColor = nullptr;
    plat::TCheckBox* CBColorEach = nullptr;
    plat::TButton* BGradient = nullptr;
    plat::TPanel* PanelBottom = nullptr;
    plat::TButton* Button1 = nullptr;

private:
    // The series handed, or null when a pointer was handed.
    chart::TCustomSeries* TagSeries() const;
    // The pointer's Visible, and every control that only means something for a visible pointer.
    void ApplyVisible(bool Value);
    // 3D is offered only for a visible pointer on a 3D chart, in the styles the chart's canvas can draw as
    // solids.
    void Update3DBoxes();
    // "Default" is checked exactly when fill and border both take the series' colour.
    void UpdateDefaultBox();

    plat::TPersistentRef<chart::TSeriesPointer> FPointer;
    // Set while the form fills its controls, whose click and change events must not write back.
    bool FLoading = false;
};

// The modal "Pointer" dialog for the pointer of a callout (of an annotation or of marks), centred on the
// owner form; a callout's margins and point colours mean nothing, so those boxes are hidden.
void ShowCalloutPointerEditor(plat::TComponent* Owner, chart::TCallout* Callout);

// An editor for a series' pointer (or any pointer): on the series page a tab of its own titled Caption
// right after "Format", shown there; elsewhere a form owned by Control, titled Caption, not yet shown.
TSeriesPointerEditor* AddPointerEditorPage(plat::TComponent* Control, plat::TObject* SeriesOrPointer,
                                           const std::string& Caption);
