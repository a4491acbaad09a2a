/*
 * Edits a chart's panel: colour, back image, borders and bevels directly, gradient and shadow
 * through embedded editors. Create loads the layout and binds the chart, FormShow copies the
 * panel's state into the controls, and each handler writes one setting back. FLoading starts true
 * and is cleared at the end of the first FormShow, so events before that are ignored;
 * FSettingDefault does the same job for the default-colour box alone. EnableBackImage and
 * RefreshDefaultColor bring dependent controls back in step after a change.
 */
#include "chart_dialogs/PlotEdiPane.h"

#include <iterator>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/ChartPageLinks.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFormPlotPanel, TForm)

PLAT_PROPERTIES(TFormPlotPanel) {
    using F = TFormPlotPanel;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabBack", &F::TabBack);
    props.Field("BPanelColor", &F::BPanelColor);
    props.Field("CBColorDef", &F::CBColorDef);
    props.Field("GB6", &F::GB6);
    props.Field("RGBitmap", &F::RGBitmap);
    props.Field("BBrowseImage", &F::BBrowseImage);
    props.Field("CBImageInside", &F::CBImageInside);
    props.Field("CBTransp", &F::CBTransp);
    props.Field("Label4", &F::Label4);
    props.Field("ELeft", &F::ELeft);
    props.Field("UDLeft", &F::UDLeft);
    props.Field("Label5", &F::Label5);
    props.Field("ETop", &F::ETop);
    props.Field("UDTop", &F::UDTop);
    props.Field("TabBorders", &F::TabBorders);
    props.Field("L19", &F::L19);
    props.Field("SEPanelBor", &F::SEPanelBor);
    props.Field("UDPanelBor", &F::UDPanelBor);
    props.Field("L2", &F::L2);
    props.Field("SEPanelWi", &F::SEPanelWi);
    props.Field("UDPanelWi", &F::UDPanelWi);
    props.Field("Label1", &F::Label1);
    props.Field("ERound", &F::ERound);
    props.Field("UDRound", &F::UDRound);
    props.Field("Label2", &F::Label2);
    props.Field("CBInner", &F::CBInner);
    props.Field("Label3", &F::Label3);
    props.Field("CBOuter", &F::CBOuter);
    props.Field("BBorder", &F::BBorder);
    props.Field("TabGradient", &F::TabGradient);
    props.Field("TabShadow", &F::TabShadow);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("BPanelColorClick", &F::BPanelColorClick);
    props.Method("CBColorDefClick", &F::CBColorDefClick);
    props.Method("RGBitmapClick", &F::RGBitmapClick);
    props.Method("BBrowseImageClick", &F::BBrowseImageClick);
    props.Method("CBImageInsideClick", &F::CBImageInsideClick);
    props.Method("CBTranspClick", &F::CBTranspClick);
    props.Method("ELeftChange", &F::ELeftChange);
    props.Method("ETopChange", &F::ETopChange);
    props.Method("SEPanelWiChange", &F::SEPanelWiChange);
    props.Method("SEPanelBorChange", &F::SEPanelBorChange);
    props.Method("ERoundChange", &F::ERoundChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("CBInnerChange", &F::CBInnerChange);
    props.Method("CBOuterChange", &F::CBOuterChange);
}

namespace {

// The bevel combos' rows "None", "Lowered", "Raised".
constexpr TBevelCut kBevelOfRow[] = {bvNone, bvLowered, bvRaised};

// Inverse of kBevelOfRow: bvRaised gives 2. A bevel that is not in the table gives -1, which the
// combo handlers ignore as no choice.
int BevelRow(TBevelCut Bevel) {
    for (int row = 0; row < static_cast<int>(std::size(kBevelOfRow)); ++row)
        if (kBevelOfRow[row] == Bevel)
            return row;
    return -1;
}

} // namespace

// The tabs that host the embedded editors exist once NewForm has loaded the layout, so embedding
// comes after it. A null chart still yields a page: the editors get null, and FormShow and the
// handlers do nothing.
TFormPlotPanel* TFormPlotPanel::Create(TComponent* AOwner, TCustomChart* Chart) {
    auto* page = NewForm<TFormPlotPanel>(AOwner);
    page->FPanel = Chart;
    page->FSettingDefault = false;
    TPlotGradient* gradient = Chart ? Chart->Gradient() : nullptr;
    page->FGradientEditor = TPlotGradientEditor::CreateEmbedded(page, gradient);
    EmbedForm(page->FGradientEditor, page->TabGradient, gradient);
    page->FShadowEditor = EmbedShadowEditor(page->TabShadow);
    page->FShadowEditor->SetShadow(Chart ? Chart->Shadow() : nullptr);
    page->PageControl1->SetActivePage(page->TabBack);
    return page;
}

void TFormPlotPanel::FormCreate(TObject*) {
    FLoading = true;
    GreyPageWhenGone(this, FPanel);
    SetAlign(alClient);
}

// Also guards the dereferences of FPanel in the number handlers, which test nothing else for null.
bool TFormPlotPanel::Editing() const {
    return FPanel && !FLoading;
}

void TFormPlotPanel::FormShow(TObject*) {
    if (!FPanel)
        return;
    {
        // Setting the controls below may fire their change handlers; with FLoading true these do
        // not write the values back to the panel.
        TemporaryChange<bool> loading(FLoading, true);
        CBInner->SetItemIndex(BevelRow(FPanel->BevelInner()));
        CBOuter->SetItemIndex(BevelRow(FPanel->BevelOuter()));
        BBorder->AttachPen(FPanel->Border());
        UDRound->SetPosition(FPanel->BorderRound());
        UDPanelWi->SetPosition(FPanel->BevelWidth());
        UDPanelBor->SetPosition(FPanel->BorderWidth());
        TBackImage* image = FPanel->BackImage();
        // The radio rows follow the order of the mode enum, so the mode serves as the row index.
        // RGBitmapClick relies on the same order.
        RGBitmap->SetItemIndex(image->Mode());
        CBImageInside->SetChecked(image->Inside());
        UDLeft->SetPosition(image->Left());
        UDTop->SetPosition(image->Top());
        EnableBackImage();
        const bool hasPicture = image->Graphic() != nullptr;
        // EnableBackImage skips this box while it is hidden, so it is filled here in either case.
        CBTransp->SetEnabled(hasPicture);
        CBTransp->SetChecked(hasPicture && FPanel->BackImageTransp());
        RefreshDefaultColor();
        // Ties the button to the panel's Color property by name, which is why BPanelColorClick
        // sets no colour itself.
        BPanelColor->AttachTo(FPanel, "Color");
        FGradientEditor->SetVisible(true);
    }
    PageControl1->SetActivePage(TabBack);
    // The guard above restores the value it found, which at the first show is true. Without this
    // line the page would go on ignoring the user.
    FLoading = false;
}

// Sets which image controls are usable, from two facts: whether there is a picture, and whether
// the mode is pbmCustom. It runs after the picture or the mode changes, and within FormShow, where
// its own guard restores FLoading to true.
void TFormPlotPanel::EnableBackImage() {
    if (!FPanel)
        return;
    TemporaryChange<bool> loading(FLoading, true);
    TBackImage* image = FPanel->BackImage();
    const bool hasPicture = image->Graphic() != nullptr;
    RGBitmap->SetEnabled(hasPicture);
    CBImageInside->SetEnabled(hasPicture);
    // The one button has two roles: with a picture it clears, without one it browses.
    BBrowseImage->SetCaption(hasPicture ? ChartTextClear : ChartTextBrowse);
    if (CBTransp->Visible()) {
        CBTransp->SetEnabled(hasPicture);
        // The test for a picture comes first, as Graphic() is null without one.
        CBTransp->SetChecked(hasPicture && image->Graphic()->Transparent());
    }
    // Left and top can be edited in custom mode alone; in the other modes the four controls are
    // greyed.
    const bool custom = image->Mode() == pbmCustom;
    SetControlsEnabled(custom, {ELeft, ETop, UDLeft, UDTop});
}

void TFormPlotPanel::RefreshDefaultColor() {
    if (!FPanel)
        return;
    {
        // Ticking the box from code may fire CBColorDefClick, which would set the colour and call
        // this method again. The flag stops that, and the inner block ends it before the box is
        // enabled or disabled.
        TemporaryChange<bool> setting(FSettingDefault, true);
        CBColorDef->SetChecked(FPanel->Color() == clBtnFace);
    }
    // Unchecking it would not say which colour to take: a colour is chosen with the colour button.
    CBColorDef->SetEnabled(!CBColorDef->Checked());
}

// Runs after the colour button is used. The default box must be looked at again, since the chosen
// colour may be clBtnFace or may have just stopped being it.
void TFormPlotPanel::BPanelColorClick(TObject*) {
    if (!FPanel)
        return;
    FPanel->Invalidate();
    RefreshDefaultColor();
}

void TFormPlotPanel::CBColorDefClick(TObject*) {
    // A click that leaves the box unticked has no colour to offer, so it is ignored.
    if (FSettingDefault || !FPanel || !CBColorDef->Checked())
        return;
    FPanel->SetColor(clBtnFace);
    RefreshDefaultColor();
    // The colour changed without the button taking part, so it is told to repaint.
    BPanelColor->Invalidate();
}

void TFormPlotPanel::RGBitmapClick(TObject*) {
    const int row = RGBitmap->ItemIndex();
    // Keeps the cast below within the enum; a group with no row chosen falls outside the range
    // too.
    if (FLoading || !FPanel || row < pbmStretch || row > pbmCustom)
        return;
    FPanel->BackImage()->SetMode(static_cast<TPlotBackImageMode>(row));
    // Switching to or from pbmCustom changes whether the left and top fields can be used.
    EnableBackImage();
}

void TFormPlotPanel::BBrowseImageClick(TObject*) {
    if (!FPanel)
        return;
    // The file dialog's loop may see the page or its chart go.
    const TPersistentRef<TFormPlotPanel> self(this);
    // The page's members are touched again only if ModalRun returns true; self is what lets it
    // tell that the page has gone. The picture may have been set or cleared, so the controls are
    // refreshed.
    if (ModalRun([&] { ToggleBackImage(this, FPanel->BackImage()); }, self))
        EnableBackImage();
}

void TFormPlotPanel::CBImageInsideClick(TObject*) {
    if (!FLoading && FPanel)
        FPanel->BackImage()->SetInside(CBImageInside->Checked());
}

void TFormPlotPanel::CBTranspClick(TObject*) {
    if (!FLoading && FPanel && CBTransp->Enabled())
        FPanel->SetBackImageTransp(CBTransp->Checked());
}

void TFormPlotPanel::ELeftChange(TObject*) {
    // A number being typed counts once its edit is left.
    if (Editing() && !ELeft->Modified())
        FPanel->BackImage()->SetLeft(UDLeft->Position());
}

void TFormPlotPanel::ETopChange(TObject*) {
    if (Editing() && !ETop->Modified())
        FPanel->BackImage()->SetTop(UDTop->Position());
}

// Position and panel are compared first, so a width that is already 2 is not set to 2 again.
void TFormPlotPanel::SEPanelWiChange(TObject*) {
    if (Editing() && !SEPanelWi->Modified() && UDPanelWi->Position() != FPanel->BevelWidth())
        FPanel->SetBevelWidth(UDPanelWi->Position());
}

void TFormPlotPanel::SEPanelBorChange(TObject*) {
    if (Editing() && !SEPanelBor->Modified() && UDPanelBor->Position() != FPanel->BorderWidth())
        FPanel->SetBorderWidth(UDPanelBor->Position());
}

void TFormPlotPanel::ERoundChange(TObject*) {
    if (Editing() && !ERound->Modified())
        FPanel->SetBorderRound(UDRound->Position());
}

// Shared by the number fields; Sender says which one was left. A sender that is not an edit is
// ignored.
void TFormPlotPanel::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && Editing())
        TakeTypedPosition(edit);
}

// Fields are named one by one here, so a new number field must join the list to be committed.
// While the page is not editing, the answer is true because nothing is pending.
bool TFormPlotPanel::CommitTypedNumbers() {
    return !Editing() || CommitTypedPositions({ELeft, ETop, SEPanelBor, SEPanelWi, ERound});
}

// The row indexes kBevelOfRow directly, so row 1 gives bvLowered; the combo's rows and the table
// must keep the same order and length. No row chosen (-1) and an unchanged bevel write nothing.
void TFormPlotPanel::CBInnerChange(TObject*) {
    const int row = CBInner->ItemIndex();
    if (!FLoading && FPanel && row >= 0 && kBevelOfRow[row] != FPanel->BevelInner())
        FPanel->SetBevelInner(kBevelOfRow[row]);
}

void TFormPlotPanel::CBOuterChange(TObject*) {
    const int row = CBOuter->ItemIndex();
    if (!FLoading && FPanel && row >= 0 && kBevelOfRow[row] != FPanel->BevelOuter())
        FPanel->SetBevelOuter(kBevelOfRow[row]);
}

} // namespace chart
