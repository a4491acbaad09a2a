/*
 * Edits one TPlotCustomShape through a format page of its own and three embedded editors for font,
 * gradient and shadow. FormCreate makes the embedded editors, and SetShape then loads the format
 * controls and hands each editor its part of the shape, so that order must hold. While loading,
 * FLoading keeps the format handlers from writing values back; afterwards each one writes its
 * property at once. Number fields write when stepped, and typed text is taken on exit or by
 * CommitTypedNumbers. The two functions at the end build the editor for a host, either as a form
 * inside a parent or as pages moved into the host's page control.
 */
#include "chart_dialogs/PlotCustomShapeEditor.h"

#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineShape.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiFont.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFormPlotShape, TForm)

PLAT_PROPERTIES(TFormPlotShape) {
    props.Field("PC1", &TFormPlotShape::PC1);
    props.Field("TabFormat", &TFormPlotShape::TabFormat);
    props.Field("TabText", &TFormPlotShape::TabText);
    props.Field("TabGradient", &TFormPlotShape::TabGradient);
    props.Field("TabShadow", &TFormPlotShape::TabShadow);
    props.Field("BBackColor", &TFormPlotShape::BBackColor);
    props.Field("Button4", &TFormPlotShape::Button4);
    props.Field("Button6", &TFormPlotShape::Button6);
    props.Field("Label2", &TFormPlotShape::Label2);
    props.Field("CBBevel", &TFormPlotShape::CBBevel);
    props.Field("Label3", &TFormPlotShape::Label3);
    props.Field("EBevWidth", &TFormPlotShape::EBevWidth);
    props.Field("UDBevW", &TFormPlotShape::UDBevW);
    props.Field("CBRound", &TFormPlotShape::CBRound);
    props.Field("CBTransparent", &TFormPlotShape::CBTransparent);
    props.Field("Label4", &TFormPlotShape::Label4);
    props.Field("EShadowTransp", &TFormPlotShape::EShadowTransp);
    props.Field("UDShadowTransp", &TFormPlotShape::UDShadowTransp);
    props.Method("FormCreate", &TFormPlotShape::FormCreate);
    props.Method("FormShow", &TFormPlotShape::FormShow);
    props.Method("CBRoundClick", &TFormPlotShape::CBRoundClick);
    props.Method("BBrushClick", &TFormPlotShape::BBrushClick);
    props.Method("CBTransparentClick", &TFormPlotShape::CBTransparentClick);
    props.Method("CBBevelChange", &TFormPlotShape::CBBevelChange);
    props.Method("EBevWidthChange", &TFormPlotShape::EBevWidthChange);
    props.Method("EShadowTranspChange", &TFormPlotShape::EShadowTranspChange);
    props.Method("CBVisibleChecked", &TFormPlotShape::CBVisibleChecked);
    props.Method("BColorClick", &TFormPlotShape::BColorClick);
    props.Method("TypedNumberExit", &TFormPlotShape::TypedNumberExit);
}

namespace {

// The format page's number fields: each edit and the up-down that steps it.
struct TShapeNumberField {
    // Pointers to members rather than to controls, so one constant table serves every instance of
    // the form.
    TEdit* TFormPlotShape::*Edit;
    TUpDown* TFormPlotShape::*UpDown;
};
// Both the exit of a single field and the commit of all fields go through this table, so a number
// field added to the page needs a row here for its typed text to count.
const TShapeNumberField kShapeNumberFields[] = {
    {&TFormPlotShape::EBevWidth, &TFormPlotShape::UDBevW},
    {&TFormPlotShape::EShadowTransp, &TFormPlotShape::UDShadowTransp},
};

} // namespace

TFormPlotShape::TFormPlotShape(TComponent* AOwner) : TForm(AOwner) {}

void TFormPlotShape::FormCreate(TObject*) {
    // Creating and embedding the editors may touch controls before any shape is there; the flag
    // stays set until SetShape clears it.
    FLoading = true;
    // Starts without a gradient; SetShape supplies it, as it does the font and the shadow.
    FGradientEditor = TPlotGradientEditor::CreateEmbedded(this, nullptr);
    EmbedFormInSheet(FGradientEditor, TabGradient);
    FFontEditor = EmbedFontEditor(TabText);
    FShadowEditor = EmbedShadowEditor(TabShadow);
}

void TFormPlotShape::FormShow(TObject*) {
    PC1->SetActivePage(TabFormat);
    // Loading the same shape again picks up what changed in it between SetShape and the moment the
    // form is shown.
    if (FShape)
        SetShape(FShape);
    CallControlHook(this);
}

void TFormPlotShape::SetShape(TPlotCustomShape* Shape) {
    FLoading = true;
    // The guard also covers the early return for a null shape. FLoading is then false with no
    // shape held, which is why the handlers test FShape as well.
    ScopeGuard loaded([this] { FLoading = false; });
    FShape = Shape;
    if (!FShape)
        return;
    // Any style but the rounded rectangle shows as unchecked, and the shape keeps that style until
    // the user clicks the box.
    CBRound->SetChecked(FShape->ShapeStyle() == fosRoundRectangle);
    CBTransparent->SetChecked(FShape->Transparent());
    // The row number is the TBevelCut value, and CBBevelChange casts it back, so the rows must
    // keep the order of the enum.
    CBBevel->SetItemIndex(FShape->Bevel());
    UDBevW->SetPosition(FShape->BevelWidth());
    UDShadowTransp->SetPosition(FShape->Transparency());
    FGradientEditor->SetGradient(FShape->Gradient());
    FFontEditor->SetFont(FShape->Font());
    FShadowEditor->SetShadow(FShape->Shadow());
    Button4->AttachPen(FShape->Frame());
    BBackColor->AttachTo(FShape, "Color");
    EnableBevelSize();
}

void TFormPlotShape::EnableBevelSize() {
    // Asks the shape and not the combo, so the new bevel has to be written before this is called.
    // With no bevel, or no shape, the width cannot be edited.
    const bool bevelled = FShape && FShape->Bevel() != bvNone;
    EBevWidth->SetEnabled(bevelled);
    UDBevW->SetEnabled(bevelled);
}

void TFormPlotShape::CBRoundClick(TObject*) {
    if (!FLoading && FShape)
        FShape->SetShapeStyle(CBRound->Checked() ? fosRoundRectangle : fosRectangle);
}

void TFormPlotShape::BBrushClick(TObject*) {
    if (!FShape)
        return;
    // The shape, and this editor with it, may go while the brush dialog shows; nothing is read after.
    const TPersistentRef<TFormPlotShape> self(this);
    const TPersistentRef<TPlotCustomShape> shape(FShape.Get());
    ModalRun([&] { return ShowBrushDialog(this, shape->Brush()); }, self, shape);
}

void TFormPlotShape::CBTransparentClick(TObject*) {
    if (!FLoading && FShape)
        FShape->SetTransparent(CBTransparent->Checked());
}

void TFormPlotShape::CBBevelChange(TObject*) {
    if (FLoading || !FShape)
        return;
    FShape->SetBevel(static_cast<TBevelCut>(CBBevel->ItemIndex()));
    EnableBevelSize();
}

void TFormPlotShape::EBevWidthChange(TObject*) {
    if (Takes(EBevWidth))
        FShape->SetBevelWidth(UDBevW->Position());
}

void TFormPlotShape::EShadowTranspChange(TObject*) {
    if (Takes(EShadowTransp))
        FShape->SetTransparency(UDShadowTransp->Position());
}

// Modified tells typing from stepping: a step leaves it false and the new position is written,
// while typed digits wait for CommitTypedNumber.
bool TFormPlotShape::Takes(TEdit* Edit) const {
    return !FLoading && FShape && !Edit->Modified();
}

bool TFormPlotShape::CommitTypedNumber(TEdit* Edit) {
    // With nothing to write to, the field counts as accepted, so leaving it or closing the host is
    // not held up.
    if (FLoading || !FShape)
        return true;
    for (const TShapeNumberField& f : kShapeNumberFields)
        if (this->*f.Edit == Edit)
            return TakeTypedPosition(Edit, this->*f.UpDown);
    // An edit that has no row in the table has nothing to take and so refuses nothing.
    return true;
}

void TFormPlotShape::TypedNumberExit(TObject* Sender) {
    // One handler serves both number fields, so the field being left is known from Sender alone.
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        CommitTypedNumber(edit);
}

bool TFormPlotShape::CommitTypedNumbers() {
    std::vector<TEdit*> edits;
    for (const auto& f : kShapeNumberFields)
        edits.push_back(this->*f.Edit);
    // Runs every field of the table through the same check as its exit does.
    return CommitEachEdit(edits, [this](TEdit* Edit) { return CommitTypedNumber(Edit); });
}

void TFormPlotShape::CBVisibleChecked(TObject* Sender) {
    // The box belongs to the host and has no field in this form, so it is reached through Sender.
    if (auto* box = dynamic_cast<TCheckBox*>(Sender); box && FShape)
        FShape->SetVisible(box->Checked());
}

void TFormPlotShape::BColorClick(TObject*) {
    // Changes the box alone; writing the shape's transparency is the work of CBTransparentClick.
    CBTransparent->SetChecked(false);
}

TFormPlotShape* CreateShapeEditor(TComponent* Owner, TPlotCustomShape* Shape, TWinControl* Parent) {
    auto* editor = NewForm<TFormPlotShape>(Owner);
    editor->SetShape(Shape);
    // Without a parent the form stays unshown and the caller decides where it goes, as
    // InsertShapeEditorTabs does.
    if (Parent) {
        editor->SetBorderStyle(bsNone);
        editor->SetParent(Parent);
        CallControlHook(editor);
        editor->SetAlign(alClient);
        editor->Show();
    }
    return editor;
}

TFormPlotShape* InsertShapeEditorTabs(TPageControl* PageControl, TPlotCustomShape* Shape) {
    // The editor gets the same owner as the page control. The null parent keeps it from being
    // shown, since just its pages are wanted.
    TFormPlotShape* editor = CreateShapeEditor(PageControl->Owner(), Shape, nullptr);
    editor->SetBorderStyle(bsNone);
    editor->SetParent(PageControl);
    editor->SetAlign(alClient);
    // The pages leave the hidden form one by one, in their order.
    while (editor->PC1->PageCount() > 0)
        editor->PC1->Pages(0)->SetPageControl(PageControl);
    // Page 0 is the host's own first page if it had any. With two pages there before, the four
    // moved ones take places 2 to 5 and the host's first page comes up; with none, "Format" does.
    if (PageControl->PageCount() > 0)
        PageControl->SetActivePage(PageControl->Pages(0));
    CallControlHook(editor);
    return editor;
}

TPlotShadowEditor* TFormPlotShape::ShadowEditor() const {
    return FShadowEditor.Get();
}

TPlotFontEditor* TFormPlotShape::FontEditor() const {
    return FFontEditor.Get();
}

} // namespace chart
