// The shadow editor: colour, horizontal and vertical offset, transparency and smoothing of a chart
// shadow, as a dialog or as the "Shadow" page of another editor. Changes are live; there is no Cancel, and
// Escape leaves the dialog as its close button does.
#pragma once

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonColor;
class TPlotShadow;

class TPlotShadowEditor : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TPlotShadowEditor)
public:
    explicit TPlotShadowEditor(plat::TComponent* AOwner);

    TButtonColor* BShadowColor = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDShadowSize = nullptr;
    plat::TLabel* Label5 = nullptr;
    plat::TEdit* EVertSize = nullptr;
    plat::TUpDown* UDShaVert = nullptr;
    plat::TLabel* LTransp = nullptr;
    plat::TEdit* EShadowTransp = nullptr;
    plat::TUpDown* UDShadowTransp = nullptr;
    plat::TCheckBox* CBSmooth = nullptr;
    plat::TButton* BOK = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    void EVertSizeChange(plat::TObject* Sender);
    void EShadowTranspChange(plat::TObject* Sender);
    void CBSmoothClick(plat::TObject* Sender);
    void BOKClick(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);
    bool CloseQuery() override;

    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;

    // Shows the shadow in the controls; the controls then edit it, and nothing once its element went.
    void SetShadow(TPlotShadow* Shadow);
    TPlotShadow* Shadow() const { return FShadow.Get(); }

private:
    // A number field's change reaches the shadow when the user stepped it, not while the editor fills
    // nor while a number is being typed (which counts when the edit is left).
    bool Takes(plat::TEdit* Edit) const;
    bool CommitTypedNumber(plat::TEdit* Edit);

    // The controls are being filled: their change events are not the user's.
    bool FLoading = true;
    plat::TPersistentRef<TPlotShadow> FShadow;
};

// Edits the shadow in a modal shadow editor.
void ShowShadowEditor(plat::TComponent* Owner, TPlotShadow* Shadow);

// A shadow editor without its OK button, owned by the sheet's owner and embedded in the sheet.
TPlotShadowEditor* EmbedShadowEditor(plat::TTabSheet* Sheet);

} // namespace chart
