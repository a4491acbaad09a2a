/*
 * Fills the form's controls from one TChartShape and carries the user's changes back to it.
 * FormCreate embeds the font page; FormShow then takes the shape from the Tag, copies its state
 * into the controls and hands its pen, font, gradient and colour to their own editors. The
 * handlers that write a control's value do so only with FBusy clear and FShape set, so filling the
 * form changes nothing. Corner numbers take a slower path: TakeCorner reads them when an edit is
 * left or when CommitTypedNumbers is called.
 */
#include "chart_dialogs/PlotShapeEdi.h"

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/SeriesShape.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiFont.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TChartShapeEditor, TForm)

PLAT_PROPERTIES(TChartShapeEditor) {
    using F = TChartShapeEditor;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("Label3", &F::Label3);
    props.Field("CBStyle", &F::CBStyle);
    props.Field("BShapeColor", &F::BShapeColor);
    props.Field("BShapePen", &F::BShapePen);
    props.Field("CBTrans", &F::CBTrans);
    props.Field("BShapeBrush", &F::BShapeBrush);
    props.Field("Label5", &F::Label5);
    props.Field("MemoText", &F::MemoText);
    props.Field("RGAlign", &F::RGAlign);
    props.Field("CBRound", &F::CBRound);
    props.Field("RGVertAlign", &F::RGVertAlign);
    props.Field("BGradient", &F::BGradient);
    props.Field("TabSheet2", &F::TabSheet2);
    props.Field("Label1", &F::Label1);
    props.Field("SEX0", &F::SEX0);
    props.Field("LX1", &F::LX1);
    props.Field("SEX1", &F::SEX1);
    props.Field("Label2", &F::Label2);
    props.Field("SEY0", &F::SEY0);
    props.Field("LY1", &F::LY1);
    props.Field("SEY1", &F::SEY1);
    props.Field("Label4", &F::Label4);
    props.Field("CBUnits", &F::CBUnits);
    props.Field("TabFont", &F::TabFont);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("CBStyleChange", &F::CBStyleChange);
    props.Method("CBTransClick", &F::CBTransClick);
    props.Method("BShapeBrushClick", &F::BShapeBrushClick);
    props.Method("MemoTextChange", &F::MemoTextChange);
    props.Method("RGAlignClick", &F::RGAlignClick);
    props.Method("CBRoundClick", &F::CBRoundClick);
    props.Method("RGVertAlignClick", &F::RGVertAlignClick);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("CBUnitsChange", &F::CBUnitsChange);
}

namespace {

// The rows of the horizontal alignment, in the radio group's order (not the enumeration's).
constexpr TAlignment kAlignments[] = {taLeftJustify, taCenter, taRightJustify};
// FormShow turns a value into a row with this table and RGVertAlignClick turns the row back into a
// value, so its order has to match the captions of the radio group. Row 1, for example, stands for
// vaCenter both ways.
constexpr TPlotVertAlign kVertAligns[] = {vaTop, vaCenter, vaBottom};

// Linear search for the row that holds Value: taRightJustify in kAlignments gives 2. A value
// missing from the table gives -1, which as an ItemIndex means that no row is selected.
template <class T, size_t N> int RowOf(const T (&Rows)[N], T Value) {
    for (size_t i = 0; i < N; ++i)
        if (Rows[i] == Value)
            return static_cast<int>(i);
    return -1;
}

} // namespace

void TChartShapeEditor::FormCreate(TObject*) {
    FBusy = true;
    // Embedded once here, because FormShow uses FFontEditor without a null test and so relies on
    // FormCreate having run.
    FFontEditor = EmbedFontEditor(TabFont);
}

void TChartShapeEditor::FormShow(TObject*) {
    // The guard clears FBusy on every way out, including the early return without a shape and an
    // exception while filling. Without a shape the handlers are then held back by the empty FShape
    // alone.
    ScopeGuard shown([this] { FBusy = false; });
    FBusy = true;
    FShape = TagSubject<TChartShape>();
    if (!FShape)
        return;
    CBStyle->SetItemIndex(FShape->Style());
    CBTrans->SetChecked(FShape->Transparent());
    // The corner texts are filled only when the shape has exactly two points; with another count
    // the edits keep the text they had.
    if (FShape->Count() == 2) {
        SEX0->SetTextProp(FloatToStr(FShape->X0()));
        SEY0->SetTextProp(FloatToStr(FShape->Y0()));
        SEX1->SetTextProp(FloatToStr(FShape->X1()));
        SEY1->SetTextProp(FloatToStr(FShape->Y1()));
    }
    MemoText->Font()->Assign(FShape->Font());
    MemoText->Lines()->Assign(FShape->Text());
    RGAlign->SetItemIndex(RowOf(kAlignments, FShape->Alignment()));
    RGVertAlign->SetItemIndex(RowOf(kVertAligns, FShape->VertAlign()));
    CBRound->SetChecked(FShape->RoundRectangle());
    TCustomAxisPanel* chart = FShape->ParentChart();
    // Rounding is offered here only for a rectangle on a chart that is not in 3D view. A shape
    // without a parent chart disables it too, and the null test has to come before View3D is
    // asked.
    CBRound->SetEnabled(FShape->Style() == chasRectangle && chart && !chart->View3D());
    CBUnits->SetItemIndex(FShape->XYStyle());
    BShapePen->AttachPen(FShape->Pen());
    FFontEditor->SetFont(FShape->Font());
    BGradient->AttachGradient(FShape->Gradient());
    // The property is named by a string, which the compiler cannot check: renaming the property
    // means changing this text as well.
    BShapeColor->AttachTo(FShape, "SeriesColor");
}

bool TChartShapeEditor::Writing() const {
    return !FBusy && FShape;
}

void TChartShapeEditor::CBStyleChange(TObject*) {
    // The row is cast straight to TChartShapeStyle, so the list must keep the enumeration's order,
    // and a negative index (nothing selected) has to be turned away before the cast.
    if (FBusy || !FShape || CBStyle->ItemIndex() < 0)
        return;
    FShape->SetStyle(static_cast<TChartShapeStyle>(CBStyle->ItemIndex()));
    // Choosing the rectangle offers rounding whatever the chart's view.
    CBRound->SetEnabled(FShape->Style() == chasRectangle);
}

void TChartShapeEditor::CBTransClick(TObject*) {
    if (!FBusy && FShape)
        FShape->SetTransparent(CBTrans->Checked());
}

void TChartShapeEditor::BShapeBrushClick(TObject*) {
    if (!FShape)
        return;
    // The shape may be freed while the dialog shows, and this page with it.
    TPersistentRef<TChartShapeEditor> self(this);
    // FShape is a member and goes with the form, so the dialog works through this local reference,
    // and the repaint goes through self instead of this.
    TPersistentRef<TChartShape> shape(FShape);
    if (ModalRun([&] { return ShowBrushDialog(this, shape->Brush()); }, self, shape))
        self->BShapeColor->Repaint();
}

void TChartShapeEditor::MemoTextChange(TObject*) {
    if (!FBusy && FShape)
        FShape->SetText(MemoText->Lines());
}

void TChartShapeEditor::RGAlignClick(TObject*) {
    const int row = RGAlign->ItemIndex();
    // The range test covers both no selection (-1) and a row beyond the table; row 2 passes and
    // gives taRightJustify.
    if (!FBusy && FShape && row >= 0 && row < static_cast<int>(std::size(kAlignments)))
        FShape->SetAlignment(kAlignments[row]);
}

void TChartShapeEditor::CBRoundClick(TObject*) {
    if (!FBusy && FShape)
        FShape->SetRoundRectangle(CBRound->Checked());
}

void TChartShapeEditor::RGVertAlignClick(TObject*) {
    const int row = RGVertAlign->ItemIndex();
    if (!FBusy && FShape && row >= 0 && row < static_cast<int>(std::size(kVertAligns)))
        FShape->SetVertAlign(kVertAligns[row]);
}

// Each key would set the corner on the way to what is typed ("4" of "4,75"): the number counts when the
// edit is left.
bool TChartShapeEditor::TakeCorner(TEdit* Edit) {
    // Nothing to take counts as success, so an unset shape or an untouched edit never holds up a
    // commit. An untouched edit is not read back because its text comes from FloatToStr and may
    // carry fewer digits than the shape's own value.
    if (!Writing() || !Edit->Modified())
        return true;
    double value = 0;
    if (!ReadTypedFloat(Edit, value))
        return false;
    // The edit itself selects the corner value. The last branch takes whatever is not one of the
    // first three, so another edit routed through here would need its own branch or it would
    // overwrite Y1.
    if (Edit == SEX0)
        FShape->SetX0(value);
    else if (Edit == SEX1)
        FShape->SetX1(value);
    else if (Edit == SEY0)
        FShape->SetY0(value);
    else
        FShape->SetY1(value);
    return true;
}

void TChartShapeEditor::TypedNumberExit(TObject* Sender) {
    // The result is dropped here; a refusal is reported to a caller only through
    // CommitTypedNumbers.
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        TakeCorner(edit);
}

bool TChartShapeEditor::CommitTypedNumbers() {
    // Uses the same TakeCorner as leaving an edit, so a number whose edit still has the focus is
    // taken under the same rules.
    return CommitEachEdit({SEX0, SEX1, SEY0, SEY1}, [this](TEdit* Edit) { return TakeCorner(Edit); });
}

void TChartShapeEditor::CBUnitsChange(TObject*) {
    // The row is the TChartShapeXYStyle value itself, as in FormShow, so the list's rows have to
    // follow that enumeration.
    if (!FBusy && FShape && CBUnits->ItemIndex() >= 0)
        FShape->SetXYStyle(static_cast<TChartShapeXYStyle>(CBUnits->ItemIndex()));
}

// Null before the first show, when the Tag held no shape, and once the shape is freed.
TChartShape* TChartShapeEditor::Shape() const {
    return FShape.Get();
}

TPlotFontEditor* TChartShapeEditor::FontEditor() const {
    return FFontEditor.Get();
}

} // namespace chart
