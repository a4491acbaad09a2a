// The shape editor: the box of a title, legend, mark or annotation on four pages, "Format" (colour,
// frame, pattern, bevel, rounding, transparency), "Text" (a font editor), "Gradient" (a gradient editor)
// and "Shadow" (a shadow editor). Hosts usually move the four pages into their own page control.
// Changes act on the shape at once; there is no Cancel.
#pragma once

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
class TWinControl;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonPen;
class TComboFlat;
class TPlotCustomShape;
class TPlotFontEditor;
class TPlotGradientEditor;
class TPlotShadowEditor;

class TFormPlotShape : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlotShape)
public:
    explicit TFormPlotShape(plat::TComponent* AOwner);

    plat::TPageControl* PC1 = nullptr;
    plat::TTabSheet* TabFormat = nullptr;
    plat::TTabSheet* TabText = nullptr;
    plat::TTabSheet* TabGradient = nullptr;
    plat::TTabSheet* TabShadow = nullptr;
    TButtonColor* BBackColor = nullptr;
    TButtonPen* Button4 = nullptr;
    plat::TButton* Button6 = nullptr;
    plat::TLabel* Label2 = nullptr;
    TComboFlat* CBBevel = nullptr;
    plat::TLabel* Label3 = nullptr;
    plat::TEdit* EBevWidth = nullptr;
    plat::TUpDown* UDBevW = nullptr;
    plat::TCheckBox* CBRound = nullptr;
    plat::TCheckBox* CBTransparent = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* EShadowTransp = nullptr;
    plat::TUpDown* UDShadowTransp = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void CBRoundClick(plat::TObject* Sender);
    void BBrushClick(plat::TObject* Sender);
    void CBTransparentClick(plat::TObject* Sender);
    void CBBevelChange(plat::TObject* Sender);
    void EBevWidthChange(plat::TObject* Sender);
    void EShadowTranspChange(plat::TObject* Sender);
    // For hosts that add a "visible" box of their own to the "Format" page.
    void CBVisibleChecked(plat::TObject* Sender);
    // For hosts: a colour chosen for the box makes it opaque.
    void BColorClick(plat::TObject* Sender);

    // Loads a shape into the four pages; the pages then edit it.
    void SetShape(TPlotCustomShape* Shape);
    void TypedNumberExit(plat::TObject* Sender);
    // What was typed into a number field of the format page and not yet taken counts now, as when its
    // edit is left; false (the field focused) when it was refused with a message. The text and shadow
    // pages' editors answer for themselves to the host's close check.
    bool CommitTypedNumbers() override;
    TPlotCustomShape* Shape() const { return FShape.Get(); }

    TPlotFontEditor* FontEditor() const;
    TPlotGradientEditor* GradientEditor() const { return FGradientEditor.Get(); }
    TPlotShadowEditor* ShadowEditor() const;

private:
    void EnableBevelSize();
    // A number field's change reaches the shape when the user stepped it, not while the editor fills
    // nor while a number is being typed (which counts when the edit is left).
    bool Takes(plat::TEdit* Edit) const;
    bool CommitTypedNumber(plat::TEdit* Edit);
    // Set from construction, before the layout is read, until a shape is loaded.
    bool FLoading = true;
    plat::TPersistentRef<TPlotFontEditor> FFontEditor;
    plat::TPersistentRef<TPlotGradientEditor> FGradientEditor;
    plat::TPersistentRef<TPlotShadowEditor> FShadowEditor;
    plat::TPersistentRef<TPlotCustomShape> FShape;
};

// A shape editor owned by Owner for the shape; with a parent it is shown borderless inside it.
TFormPlotShape* CreateShapeEditor(plat::TComponent* Owner, TPlotCustomShape* Shape,
                                  plat::TWinControl* Parent);

// Moves the shape editor's four pages to the end of the page control and makes its first page active;
// the editor form itself stays hidden. Answers the editor, which the host loads with SetShape.
TFormPlotShape* InsertShapeEditorTabs(plat::TPageControl* PageControl, TPlotCustomShape* Shape);

} // namespace chart
