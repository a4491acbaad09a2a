// The chart editor's "Panel" page: the chart panel's colour, back image, border, bevels and rounded
// corners, and its background gradient and shadow through embedded editors. Every change goes to the
// chart at once.
#pragma once

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPageControl;
class TRadioGroup;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonPen;
class TComboFlat;
class TCustomChart;
class TCustomPlotPanelExtended;
class TPlotGradientEditor;
class TPlotShadowEditor;

class TFormPlotPanel : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlotPanel)
public:
    using TForm::TForm;

    // The page for the chart, its layout loaded and the gradient and shadow editors embedded.
    static TFormPlotPanel* Create(plat::TComponent* AOwner, TCustomChart* Chart);

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabBack = nullptr;
    TButtonColor* BPanelColor = nullptr;
    plat::TCheckBox* CBColorDef = nullptr;
    plat::TGroupBox* GB6 = nullptr;
    plat::TRadioGroup* RGBitmap = nullptr;
    plat::TButton* BBrowseImage = nullptr;
    plat::TCheckBox* CBImageInside = nullptr;
    plat::TCheckBox* CBTransp = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* ELeft = nullptr;
    plat::TUpDown* UDLeft = nullptr;
    plat::TLabel* Label5 = nullptr;
    plat::TEdit* ETop = nullptr;
    plat::TUpDown* UDTop = nullptr;
    plat::TTabSheet* TabBorders = nullptr;
    plat::TLabel* L19 = nullptr;
    plat::TEdit* SEPanelBor = nullptr;
    plat::TUpDown* UDPanelBor = nullptr;
    plat::TLabel* L2 = nullptr;
    plat::TEdit* SEPanelWi = nullptr;
    plat::TUpDown* UDPanelWi = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* ERound = nullptr;
    plat::TUpDown* UDRound = nullptr;
    plat::TLabel* Label2 = nullptr;
    TComboFlat* CBInner = nullptr;
    plat::TLabel* Label3 = nullptr;
    TComboFlat* CBOuter = nullptr;
    TButtonPen* BBorder = nullptr;
    plat::TTabSheet* TabGradient = nullptr;
    plat::TTabSheet* TabShadow = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void BPanelColorClick(plat::TObject* Sender);
    void CBColorDefClick(plat::TObject* Sender);
    void RGBitmapClick(plat::TObject* Sender);
    void BBrowseImageClick(plat::TObject* Sender);
    void CBImageInsideClick(plat::TObject* Sender);
    void CBTranspClick(plat::TObject* Sender);
    void ELeftChange(plat::TObject* Sender);
    void ETopChange(plat::TObject* Sender);
    void SEPanelWiChange(plat::TObject* Sender);
    void SEPanelBorChange(plat::TObject* Sender);
    void ERoundChange(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);

    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;
    void CBInnerChange(plat::TObject* Sender);
    void CBOuterChange(plat::TObject* Sender);

    TCustomPlotPanelExtended* ThePanel() const { return FPanel; }
    TPlotGradientEditor* GradientEditor() const { return FGradientEditor; }
    TPlotShadowEditor* ShadowEditor() const { return FShadowEditor; }

private:
    // The up-down that steps one of the number fields.
    void EnableBackImage();
    void RefreshDefaultColor();
    // The handlers act on the user's changes: the page shows and is not filling its controls.
    bool Editing() const;

    bool FLoading = true;
    // While "&Default" is set from the chart's colour: its click is not the user's.
    bool FSettingDefault = false;
    // The chart the page edits; the page greys once it goes.
    plat::TPersistentRef<TCustomPlotPanelExtended> FPanel;
    TPlotGradientEditor* FGradientEditor = nullptr;
    TPlotShadowEditor* FShadowEditor = nullptr;
};

} // namespace chart
