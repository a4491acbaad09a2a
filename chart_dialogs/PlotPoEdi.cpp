/*
 * Edits the point symbol of a series, or a pointer handed over directly such as a callout.
 * FormShow finds the pointer through the form's tag and fills the controls while FLoading is set;
 * after that the handlers write each change to the pointer at once. Visibility, style and the 3D
 * setting decide together which boxes are enabled, so changes to them go through ApplyVisible or
 * Update3DBoxes. The style combo draws its items with the pointer's own pen and brush and has to
 * be repainted when those change. The two functions at the end open the form as a modal dialog or
 * add it as an editor page.
 */
#include "chart_dialogs/PlotPoEdi.h"

#include "chart/PlotEngineMarks.h"
#include "chart/PlotProcsPanel.h"
#include "chart/PlotProcsServices.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

PLAT_CLASS_INFO_CREATABLE(TSeriesPointerEditor, TForm)

PLAT_PROPERTIES(TSeriesPointerEditor) {
    using F = TSeriesPointerEditor;
    props.Field("GPPoint", &F::GPPoint);
    props.Field("CBDrawPoint", &F::CBDrawPoint);
    props.Field("CB3dPoint", &F::CB3dPoint);
    props.Field("CBPoDark", &F::CBPoDark);
    props.Field("CBInflate", &F::CBInflate);
    props.Field("Label3", &F::Label3);
    props.Field("CBStyle", &F::CBStyle);
    props.Field("Label1", &F::Label1);
    props.Field("SEPointHorizSize", &F::SEPointHorizSize);
    props.Field("UDPointHorizSize", &F::UDPointHorizSize);
    props.Field("Label2", &F::Label2);
    props.Field("SEPointVertSize", &F::SEPointVertSize);
    props.Field("UDPointVertSize", &F::UDPointVertSize);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("BPointFillColor", &F::BPointFillColor);
    props.Field("BPoinPenCol", &F::BPoinPenCol);
    props.Field("CBDefBrushColor", &F::CBDefBrushColor);
    props.Field("CBColorEach", &F::CBColorEach);
    props.Field("BGradient", &F::BGradient);
    props.Field("PanelBottom", &F::PanelBottom);
    props.Field("Button1", &F::Button1);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("CBDrawPointClick", &F::CBDrawPointClick);
    props.Method("CB3dPointClick", &F::CB3dPointClick);
    props.Method("CBPoDarkClick", &F::CBPoDarkClick);
    props.Method("CBInflateClick", &F::CBInflateClick);
    props.Method("CBStyleChange", &F::CBStyleChange);
    props.Method("CBStyleDrawItem", &F::CBStyleDrawItem);
    props.Method("SEPointHorizSizeChange", &F::SEPointHorizSizeChange);
    props.Method("SEPointVertSizeChange", &F::SEPointVertSizeChange);
    props.Method("BPointFillColorClick", &F::BPointFillColorClick);
    props.Method("BPoinPenColClick", &F::BPoinPenColClick);
    props.Method("CBDefBrushColorClick", &F::CBDefBrushColorClick);
    props.Method("CBColorEachClick", &F::CBColorEachClick);
    props.Method("BGradientClick", &F::BGradientClick);
    props.Method("Button1Click", &F::Button1Click);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

TCustomSeries* TSeriesPointerEditor::TagSeries() const {
    // Null when the tag holds a bare pointer; FormShow and CBColorEachClick use that to tell the
    // two kinds of subject apart.
    return TagSubject<TCustomSeries>();
}

void TSeriesPointerEditor::HideSizeControls() {
    SetControlsVisible(
        false, {Label1, SEPointHorizSize, UDPointHorizSize, Label2, SEPointVertSize, UDPointVertSize});
}

void TSeriesPointerEditor::FormCreate(TObject*) {
    // Lets the form fill the page it is embedded in.
    SetAlign(alClient);
}

void TSeriesPointerEditor::FormShow(TObject*) {
    TObject* tagged = TagSubject<TObject>();
    if (!tagged)
        return;
    TemporaryChange loading(FLoading, true);
    if (TCustomSeries* series = TagSeries()) {
        // Colouring each point is a setting of the series, not of its pointer, so the box is
        // offered in this branch only.
        FPointer = series->Pointer();
        CBColorEach->SetVisible(true);
        CBColorEach->SetChecked(series->ColorEachPoint());
    } else {
        FPointer = dynamic_cast<TSeriesPointer*>(tagged);
        CBColorEach->SetEnabled(false);
        CBColorEach->SetVisible(false);
    }
    if (!FPointer)
        return;
    // Writes the pointer's own visibility back to it, which changes nothing there; the call is
    // made for the enabling of the controls.
    ApplyVisible(FPointer->Visible());
    CBDrawPoint->SetChecked(FPointer->Visible());
    CB3dPoint->SetChecked(FPointer->Draw3D());
    // ApplyVisible may have run this already, but before CB3dPoint had its check, and the state of
    // CBPoDark depends on that check.
    Update3DBoxes();
    UDPointHorizSize->SetPosition(FPointer->HorizSize());
    UDPointVertSize->SetPosition(FPointer->VertSize());
    // The style's number is the item's index; CBStyleChange and CBStyleDrawItem cast the index
    // back, so the items must keep the order of TSeriesPointerStyle.
    CBStyle->SetItemIndex(FPointer->Style());
    CBInflate->SetChecked(FPointer->InflateMargins());
    CBPoDark->SetChecked(FPointer->Dark3D());
    UpdateDefaultBox();
    BPoinPenCol->AttachPen(FPointer->Pen());
    if (!FPointer->AllowChangeSize())
        HideSizeControls();
}

void TSeriesPointerEditor::ApplyVisible(bool Value) {
    // Comes first because Update3DBoxes reads the visibility from the pointer, not from the check
    // box. FPointer must not be null here.
    FPointer->SetVisible(Value);
    if (Value) {
        Update3DBoxes();
    } else {
        CB3dPoint->SetEnabled(false);
        CBPoDark->SetEnabled(false);
    }
    // CBDrawPoint is not in this list: it must stay usable to bring a hidden pointer back.
    for (TControl* control : std::initializer_list<TControl*>{
             CBInflate, SEPointHorizSize, SEPointVertSize, UDPointHorizSize, UDPointVertSize, BPointFillColor,
             CBStyle, BPoinPenCol, CBDefBrushColor})
        control->SetEnabled(Value);
}

void TSeriesPointerEditor::Update3DBoxes() {
    bool possible = false;
    // A hidden pointer offers nothing to draw in 3D, also when the form opens on one.
    if (TCustomPlotPanel* chart = FPointer->ParentChart(); FPointer->Visible() && chart && chart->View3D()) {
        switch (FPointer->Style()) {
        case psRectangle:
        case psTriangle:
        case psDownTriangle:
            possible = true;
            break;
        // A circle gets depth only on a canvas that draws in true 3D; the shapes above need no
        // more than a chart in 3D view.
        case psCircle:
            possible = chart->Canvas()->IsTrue3D();
            break;
        default:
            break;
        }
    }
    CB3dPoint->SetEnabled(possible);
    // Darkening needs a shape that can be 3D and the 3D box checked. With psStar, for example,
    // both boxes are grey even if CB3dPoint is still checked.
    CBPoDark->SetEnabled(possible && CB3dPoint->Checked());
}

void TSeriesPointerEditor::UpdateDefaultBox() {
    // The old value comes back at the end, not simply false: called from FormShow the flag stays
    // true and the filling goes on guarded, called after a dialog it returns to false.
    TemporaryChange loading(FLoading, true);
    // Both colours must be automatic. An automatic fill with a black pen leaves the box unchecked.
    CBDefBrushColor->SetChecked(FPointer->Color() == AutoColor && FPointer->Pen()->Color() == AutoColor);
}

void TSeriesPointerEditor::CBDrawPointClick(TObject*) {
    if (!FLoading && FPointer)
        ApplyVisible(CBDrawPoint->Checked());
}

void TSeriesPointerEditor::CB3dPointClick(TObject*) {
    if (FLoading || !FPointer)
        return;
    FPointer->SetDraw3D(CB3dPoint->Checked());
    // The box can be clicked only while 3D is possible, so its check alone decides here.
    CBPoDark->SetEnabled(CB3dPoint->Checked());
}

void TSeriesPointerEditor::CBPoDarkClick(TObject*) {
    if (!FLoading && FPointer)
        FPointer->SetDark3D(CBPoDark->Checked());
}

void TSeriesPointerEditor::CBInflateClick(TObject*) {
    if (!FLoading && FPointer)
        FPointer->SetInflateMargins(CBInflate->Checked());
}

void TSeriesPointerEditor::CBStyleChange(TObject*) {
    if (FLoading || !FPointer || CBStyle->ItemIndex() < 0)
        return;
    FPointer->SetStyle(static_cast<TSeriesPointerStyle>(CBStyle->ItemIndex()));
    // The new style may gain or lose the 3D choice, as from psRectangle to psCross.
    Update3DBoxes();
}

void TSeriesPointerEditor::SEPointHorizSizeChange(TObject*) {
    // Takes the arrows' changes only; text being typed is marked Modified and waits until the edit
    // is left or the editor commits.
    if (!FLoading && FPointer && !SEPointHorizSize->Modified())
        FPointer->SetHorizSize(UDPointHorizSize->Position());
}

void TSeriesPointerEditor::SEPointVertSizeChange(TObject*) {
    if (!FLoading && FPointer && !SEPointVertSize->Modified())
        FPointer->SetVertSize(UDPointVertSize->Position());
}

void TSeriesPointerEditor::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && !FLoading && FPointer)
        TakeTypedPosition(edit);
}

bool TSeriesPointerEditor::CommitTypedNumbers() {
    // With nothing to commit the answer is true; it is false only when a typed size is refused.
    return FLoading || !FPointer || CommitTypedPositions({SEPointHorizSize, SEPointVertSize});
}

void TSeriesPointerEditor::BPointFillColorClick(TObject*) {
    if (!FPointer)
        return;
    // The pointer's series may be freed while the dialog shows, and this page with it.
    TPersistentRef<TSeriesPointerEditor> self(this);
    TPersistentRef<TSeriesPointer> pointer(FPointer);
    // Both references go along so that the outcome can depend on the form and the pointer
    // outliving the dialog. The lines after it use self, not the members directly.
    if (!ModalRun([&] { return ShowBrushDialog(this, pointer->Brush()); }, self, pointer))
        return;
    self->UpdateDefaultBox();
    self->CBStyle->Repaint();
}

void TSeriesPointerEditor::BPoinPenColClick(TObject*) {
    if (!FPointer)
        return;
    // The pen button has already edited the pen when its click arrives, so only what shows the
    // pen's colour is brought up to date.
    UpdateDefaultBox();
    CBStyle->Repaint();
}

void TSeriesPointerEditor::CBDefBrushColorClick(TObject*) {
    if (FLoading || !FPointer)
        return;
    if (CBDefBrushColor->Checked()) {
        FPointer->SetColor(AutoColor);
        FPointer->Pen()->SetColor(AutoColor);
    } else if (FPointer->Pen()->Color() == AutoColor) {
        FPointer->Pen()->SetColor(clBlack);
    }
    BPoinPenCol->Invalidate();
    CBStyle->Repaint();
}

void TSeriesPointerEditor::CBColorEachClick(TObject*) {
    // FPointer isn't tested because the change goes to the series; for a bare pointer TagSeries
    // gives null and nothing happens.
    if (FLoading)
        return;
    if (TCustomSeries* series = TagSeries())
        series->SetColorEachPoint(CBColorEach->Checked());
}

void TSeriesPointerEditor::BGradientClick(TObject*) {
    if (FPointer)
        ShowGradientEditor(this, FPointer->Gradient(), !FPointer->FullGradient(), false);
}

void TSeriesPointerEditor::Button1Click(TObject*) {
    Close();
}

void TSeriesPointerEditor::CBStyleDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState) {
    // The item may be drawn in the combo or in its dropped list.
    auto* owner = dynamic_cast<TCustomControl*>(Control);
    if (!owner)
        return;
    TCanvas* canvas = owner->Canvas();
    // Kept because drawing the symbol changes the brush, while the text below needs the item's own
    // colour.
    const TColor oldBrushColor = canvas->Brush()->Color();
    // Done before the index is tested, so a combo with nothing selected still gets its background.
    canvas->FillRect(Rect);
    if (Index < 0)
        return;
    if (FPointer) {
        TPlotCanvas3D sample;
        sample.SetTargetCanvas(canvas);
        // An automatic colour stands for the series' colour; a pointer without a series keeps
        // AutoColor.
        TColor color = FPointer->Color();
        if (color == AutoColor && FPointer->Series())
            color = FPointer->Series()->SeriesColor();
        FPointer->PrepareCanvas(sample, color);
        const auto style = static_cast<TSeriesPointerStyle>(Index);
        // Line-only symbols would vanish with the pointer's hidden border.
        const bool linesOnly =
            style == psCross || style == psDiagCross || style == psStar || style == psSmallDot;
        // Must follow PrepareCanvas, which sets the canvas up from the pointer and would undo this
        // pen.
        if (linesOnly && !FPointer->Pen()->Visible()) {
            canvas->Pen()->SetStyle(psSolid);
            canvas->Pen()->SetWidth(1);
            canvas->Pen()->SetColor(color);
        }
        // Uses the item's style instead of the pointer's, at a fixed size. In an item at (0, 0)
        // the symbol is placed at (6, 8) and the text starts at (14, 2), to its right.
        FPointer->DrawPointer(sample, false, Rect.Left + 6, Rect.Top + 8, 4, 4, color, style);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->Brush()->SetColor(oldBrushColor);
    canvas->TextOut(Rect.Left + 14, Rect.Top + 2, CBStyle->Items()->Strings(Index));
}

void ShowCalloutPointerEditor(TComponent* Owner, TCallout* Callout) {
    // The editor belongs to the owner's form, which may be freed while it shows.
    TPersistentRef<TSeriesPointerEditor> form(CreateEditorDialog<TSeriesPointerEditor>(Owner));
    const auto free = FreeOnExit(form);
    form->SetCaption("Pointer");
    // The subject has to be in place before the form shows, since FormShow reads it from the tag.
    HandSubject(form, Callout);
    form->CBInflate->SetVisible(false);
    form->CBColorEach->SetVisible(false);
    // The bottom panel is made visible only for the dialog; a page of the series editor does
    // without it.
    form->PanelBottom->SetVisible(true);
    CallControlHook(form);
    ModalRun(form);
}

TSeriesPointerEditor* AddPointerEditorPage(TComponent* Control, TObject* SeriesOrPointer,
                                           const std::string& Caption) {
    // On the series page the editor is a tab of its own, right after "Format".
    if (auto* control = dynamic_cast<TWinControl*>(Control))
        return AddSeriesEditorPage<TSeriesPointerEditor>(control, SeriesOrPointer, Caption, 1);
    // A control that is no window can't hold a page, so the caller gets a separate form, filled
    // when it is shown.
    auto* form = NewForm<TSeriesPointerEditor>(Control);
    form->SetCaption(Caption);
    HandSubject(form, SeriesOrPointer);
    return form;
}
