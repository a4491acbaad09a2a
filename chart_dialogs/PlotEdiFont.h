// The chart font editor: the platform font through the font dialog, colour, spacing between characters,
// outline pen, outline gradient, gradient and shadow of a chart font. Changes are live.
#pragma once

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TShape;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonGradient;
class TButtonPen;
class TPlotFont;

class TPlotFontEditor : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TPlotFontEditor)
public:
    explicit TPlotFontEditor(plat::TComponent* AOwner);

    plat::TButton* Button3 = nullptr;
    plat::TShape* SHText = nullptr;
    TButtonPen* BOutline = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* Edit2 = nullptr;
    plat::TUpDown* UDInter = nullptr;
    TButtonGradient* BGradient = nullptr;
    plat::TButton* BShadow = nullptr;
    plat::TCheckBox* CBOutGrad = nullptr;

    void FormShow(plat::TObject* Sender);
    void BFontClick(plat::TObject* Sender);
    void SHTextMouseUp(plat::TObject* Sender, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                       int Y);
    void Edit2Change(plat::TObject* Sender);
    void BShadowClick(plat::TObject* Sender);
    void CBOutGradClick(plat::TObject* Sender);
    void Edit2Exit(plat::TObject* Sender);

    // A spacing typed and not yet taken counts now, as when its edit is left; false (the field focused)
    // when it was refused with a message. The page the editor is embedded in runs it when it closes.
    bool CommitTypedNumbers() override;

    // Shows the font in the controls; the controls then edit it. Null detaches the editor from the font.
    void SetFont(TPlotFont* Font);
    TPlotFont* EditedFont() const { return FFont.Get(); }

private:
    // Until the form has shown, and while SetFont fills the controls, their change events are not the
    // user's.
    bool FLoading = true;
    plat::TPersistentRef<TPlotFont> FFont;
};

// A font editor owned by the sheet's owner and embedded in the sheet.
TPlotFontEditor* EmbedFontEditor(plat::TTabSheet* Sheet);

} // namespace chart
