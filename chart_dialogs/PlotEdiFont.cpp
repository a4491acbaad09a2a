#include "chart_dialogs/PlotEdiFont.h"

#include "chart/PlotCanvas.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotBrushDlg.h"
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
#include "platform/ui/Shape.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotFontEditor, TForm)

PLAT_PROPERTIES(TPlotFontEditor) {
    props.Field("Button3", &TPlotFontEditor::Button3);
    props.Field("SHText", &TPlotFontEditor::SHText);
    props.Field("BOutline", &TPlotFontEditor::BOutline);
    props.Field("Label2", &TPlotFontEditor::Label2);
    props.Field("Edit2", &TPlotFontEditor::Edit2);
    props.Field("UDInter", &TPlotFontEditor::UDInter);
    props.Field("BGradient", &TPlotFontEditor::BGradient);
    props.Field("BShadow", &TPlotFontEditor::BShadow);
    props.Field("CBOutGrad", &TPlotFontEditor::CBOutGrad);
    props.Method("FormShow", &TPlotFontEditor::FormShow);
    props.Method("BFontClick", &TPlotFontEditor::BFontClick);
    props.Method("SHTextMouseUp", &TPlotFontEditor::SHTextMouseUp);
    props.Method("Edit2Change", &TPlotFontEditor::Edit2Change);
    props.Method("BShadowClick", &TPlotFontEditor::BShadowClick);
    props.Method("CBOutGradClick", &TPlotFontEditor::CBOutGradClick);
    props.Method("Edit2Exit", &TPlotFontEditor::Edit2Exit);
}

TPlotFontEditor::TPlotFontEditor(TComponent* AOwner) : TForm(AOwner) {}

void TPlotFontEditor::FormShow(TObject*) {
    if (FFont)
        SetFont(FFont);
    CallControlHook(this);
    FLoading = false;
}

void TPlotFontEditor::SetFont(TPlotFont* Font) {
    // The spacing's up-down clamps to its range: filling it must not write a clamped value back.
    TemporaryChange loading(FLoading, true);
    FFont = Font;
    if (!FFont) {
        // Its pens and gradients may go with it: no button keeps showing or editing them.
        BOutline->AttachPen(nullptr);
        BGradient->AttachGradient(nullptr);
        return;
    }
    SHText->Brush()->SetColor(FFont->Color());
    UDInter->SetPosition(FFont->InterCharSize());
    BOutline->AttachPen(FFont->OutLine());
    CBOutGrad->SetChecked(FFont->Gradient()->Outline());
    BGradient->AttachGradient(FFont->Gradient());
}

void TPlotFontEditor::BFontClick(TObject*) {
    const TPersistentRef<TPlotFont> font(FFont);
    if (!font)
        return;
    // The font's element may be freed while the dialog shows, and this editor with the page it is on.
    const TPersistentRef<TPlotFontEditor> self(this);
    if (ModalRun([&] { return RunFontDialog(this, font); }, self, font) && FFont == font)
        SHText->Brush()->SetColor(font->Color());
}

void TPlotFontEditor::SHTextMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (!FFont)
        return;
    TColor colour = FFont->Color();
    // As with the font dialog; the colour dialog is owned by no component, so nothing frees it inside
    // its own loop. The colour is for the font it was shown for.
    const TPersistentRef<TPlotFontEditor> self(this);
    const TPersistentRef<TPlotFont> font(FFont);
    if (!ModalRun([&] { return RunColorDialog(nullptr, colour); }, self, font))
        return;
    font->SetColor(colour);
    if (FFont == font)
        SHText->Brush()->SetColor(colour);
}

void TPlotFontEditor::Edit2Change(TObject*) {
    // A spacing being typed ("12abc" passes through 12) counts once the edit is left.
    if (!FLoading && FFont && !Edit2->Modified())
        FFont->SetInterCharSize(UDInter->Position());
}

void TPlotFontEditor::Edit2Exit(TObject*) {
    if (!FLoading && FFont)
        TakeTypedPosition(Edit2, UDInter);
}

bool TPlotFontEditor::CommitTypedNumbers() {
    if (FLoading || !FFont)
        return true;
    return CommitTypedPositions({Edit2});
}

void TPlotFontEditor::BShadowClick(TObject*) {
    const TPersistentRef<TPlotFont> font(FFont);
    if (!font)
        return;
    // Nothing is read after the editor: it watches the shadow itself.
    const TPersistentRef<TPlotFontEditor> self(this);
    ModalRun(
        [&] {
            ShowShadowEditor(Owner(), font->Shadow());
            return true;
        },
        self, font);
}

void TPlotFontEditor::CBOutGradClick(TObject*) {
    if (!FLoading && FFont)
        FFont->Gradient()->SetOutline(CBOutGrad->Checked());
}

TPlotFontEditor* EmbedFontEditor(TTabSheet* Sheet) {
    auto* editor = NewForm<TPlotFontEditor>(Sheet->Owner());
    EmbedFormInSheet(editor, Sheet);
    return editor;
}

} // namespace chart
