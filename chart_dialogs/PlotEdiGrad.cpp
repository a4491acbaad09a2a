/*
 * Edits a gradient live, either embedded in a page or as a modal dialog opened by
 * ShowGradientEditor or by a gradient button. SetGradient loads the controls under FLoading and
 * keeps a copy; from then on the handlers write into the gradient itself, set FChanged and refresh
 * the preview. BCancelClick uses that flag and the copy to undo the edits. The direction is shown
 * twice, in a combo box and in a gallery of small charts, and a change in one is carried to the
 * other. The modal callers hold persistent references, as owner and gradient may go while the
 * editor shows.
 */
#include "chart_dialogs/PlotEdiGrad.h"

#include <iterator>
#include <string>

#include "chart/Chart.h"
#include "chart/ChartWalls.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/TrackBar.h"

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPreviewGradient, TCustomPlotPanelExtended)
PLAT_CLASS_INFO_CREATABLE(TPlotGradientEditor, plat::TForm)
PLAT_CLASS_INFO_CREATABLE(TButtonGradient, TPlotButton)

PLAT_PROPERTIES(TPreviewGradient) {}
PLAT_PROPERTIES(TButtonGradient) {}

PLAT_PROPERTIES(TPlotGradientEditor) {
    using F = TPlotGradientEditor;
    props.Field("Panel2", &F::Panel2);
    props.Field("CBVisible", &F::CBVisible);
    props.Field("Label1", &F::Label1);
    props.Field("CBDirection", &F::CBDirection);
    props.Field("Panel1", &F::Panel1);
    props.Field("BOk", &F::BOk);
    props.Field("BCancel", &F::BCancel);
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabSheet3", &F::TabSheet3);
    props.Field("Gallery", &F::Gallery);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("BStart", &F::BStart);
    props.Field("BMid", &F::BMid);
    props.Field("BEnd", &F::BEnd);
    props.Field("BSwap", &F::BSwap);
    props.Field("CBMid", &F::CBMid);
    props.Field("TabSheet2", &F::TabSheet2);
    props.Field("Label4", &F::Label4);
    props.Field("SBBalance", &F::SBBalance);
    props.Field("LabelBalance", &F::LabelBalance);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("Label2", &F::Label2);
    props.Field("TrackBar1", &F::TrackBar1);
    props.Field("LRadialX", &F::LRadialX);
    props.Field("Label3", &F::Label3);
    props.Field("TrackBar2", &F::TrackBar2);
    props.Field("LRadialY", &F::LRadialY);
    props.Field("TabSheet4", &F::TabSheet4);
    props.Field("Directions", &F::Directions);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("CBVisibleClick", &F::CBVisibleClick);
    props.Method("CBDirectionChange", &F::CBDirectionChange);
    props.Method("DirectionsChangeChart", &F::DirectionsChangeChart);
    props.Method("BStartClick", &F::BStartClick);
    props.Method("BMidClick", &F::BMidClick);
    props.Method("BEndClick", &F::BEndClick);
    props.Method("CBMidClick", &F::CBMidClick);
    props.Method("BSwapClick", &F::BSwapClick);
    props.Method("SBBalanceChange", &F::SBBalanceChange);
    props.Method("TrackBar1Change", &F::TrackBar1Change);
    props.Method("TrackBar2Change", &F::TrackBar2Change);
    props.Method("GalleryClick", &F::GalleryClick);
    props.Method("BCancelClick", &F::BCancelClick);
}

namespace {

// One row of the preset list, holding the settings that ApplyPreset writes. A Middle of clNone, as
// in "Hot", leaves the gradient without a middle colour. Visibility and the radial offsets are not
// part of a preset and keep their values.
struct TGradientPreset {
    const char* Name;
    TColor Start;
    TColor Middle;
    TColor End;
    TGradientDirection Direction;
    int Balance;
};

// In list order: an item's number is its place here.
constexpr TGradientPreset kPresets[] = {
    {"Caribe Sun", 0xDDDFD2, 0xF50A97, 0x0B80F4, gdTopBottom, 50},
    {"Business", 0xC0C0C0, 0xFFFFFF, 0x808080, gdTopBottom, 50},
    {"Hot", 0x0000FF, plat::clNone, 0x00FFFF, gdTopBottom, 50},
    {"Ace", 0x000000, 0xFF8080, 0x000000, gdBottomTop, 74},
    {"Farm", 0x006AD5, 0xFFFFFF, 0x0062C4, gdBottomTop, 4},
    {"Sea", 0xFFFF80, 0xFF8080, 0x800000, gdBottomTop, 55},
    {"Night", 0xFFFFFF, 0x800040, 0x000000, gdTopBottom, 40},
    {"Space", 0xA50320, 0x800040, 0xFFFFFF, gdFromTopLeft, 50},
    {"Golf", 0x159902, 0xC0C0C0, 0xD9F986, gdTopBottom, 50},
    {"Funky", 0xBD3881, 0x87607A, 0x52EB85, gdTopBottom, 50},
    {"Sunset", 0xB85A06, 0xA7D8AF, 0x001042, gdTopBottom, 50},
    {"Rainbow", 0xA11EE8, 0x0F8355, 0xDD011A, gdTopBottom, 50},
    {"Pastel", 0x247489, 0x9491F6, 0xFD8B9D, gdTopBottom, 50},
    {"Tropical", 0x9A414B, 0x732FF3, 0x20D761, gdTopBottom, 50},
    {"Sea 2", 0x4C031C, 0xBACBE1, 0x291EF9, gdTopBottom, 50},
    {"Desert", 0x265FB7, 0xCE7185, 0x604457, gdTopBottom, 50},
    {"Clear day", 0xFFF3EA, 0xE0E6E9, 0xCEDBFF, gdTopBottom, 50},
};

// Correct only while gdDiagonalDown is the last direction and the values run from 0 without gaps,
// because loop counters and list rows are cast straight to TGradientDirection.
constexpr int kDirectionCount = gdDiagonalDown + 1;

// The middle colour and the radial offset mean something only for some directions.
bool DirectionHasMiddle(TGradientDirection Direction) {
    // Lists the directions without a middle colour, so a new one counts as having it until it is
    // added here; gdDiagonalDown, for instance, gives true.
    return Direction != gdFromCenter && Direction != gdFromTopLeft && Direction != gdFromBottomLeft &&
           Direction != gdRadial;
}

} // namespace

// --- Preview ----------------------------------------------------------------------------------------

void TPreviewGradient::DrawChart(const TRect& Rect) {
    // Painting only the panel's back leaves the gradient alone in view, with nothing of a chart
    // drawn over it.
    DrawPanelBack(Rect);
}

// --- Editor -----------------------------------------------------------------------------------------

TPlotGradientEditor::~TPlotGradientEditor() {
    // OnDestroy frees the preview and the copy: it has to run while they are still there.
    BeforeDestruction();
}

// Only stores the gradient; FormShow finds it in FGradient and loads it. An embedded editor hides
// OK and Cancel, and its height shrinks by that of the OK button.
TPlotGradientEditor* TPlotGradientEditor::CreateEmbedded(plat::TComponent* AOwner,
                                                         TCustomPlotGradient* Gradient) {
    auto* editor = plat::NewForm<TPlotGradientEditor>(AOwner);
    editor->FGradient = Gradient;
    editor->SetSubject(Gradient);
    editor->Panel1->SetVisible(false);
    editor->BOk->SetVisible(false);
    editor->BCancel->SetVisible(false);
    editor->SetHeight(editor->Height() - editor->BOk->Height());
    return editor;
}

void TPlotGradientEditor::FormCreate(plat::TObject*) {
    SetAlign(plat::alClient);
    SetBorderStyle(plat::bsDialog);
    FPreview = new TPreviewGradient(this);
    FPreview->SetParent(TabSheet3);
    FPreview->SetAlign(plat::alClient);
    // The preset's number travels in the item's object slot as an integer cast to a pointer, never
    // to be dereferenced. GalleryClick casts it back, so it finds the right preset from the item
    // and not from the row's position.
    for (int i = 0; i < static_cast<int>(std::size(kPresets)); ++i)
        Gallery->Items()->AddObject(kPresets[i].Name,
                                    reinterpret_cast<plat::TObject*>(static_cast<intptr_t>(i)));
    BuildDirectionGallery();
    PageControl1->SetActivePage(TabSheet1);
}

// Fills the gallery with one small chart per direction, each showing that direction on its back
// wall. The colours come later from RecolorDirections, once a gradient is loaded.
void TPlotGradientEditor::BuildDirectionGallery() {
    Directions->SetDisplaySub(false);
    Directions->SetNumRows(2);
    Directions->SetNumCols(5);
    // Charts are added in enum order, so a chart's index is its direction's number.
    // DirectionsChangeChart and the SelectChart calls convert between the two without a table and
    // depend on this order.
    for (int d = 0; d < kDirectionCount; ++d) {
        auto* chart = new TGalleryChart(Directions);
        chart->SetParent(Directions);
        Directions->Charts().Add(chart);
        // Capturing the raw chart pointer works because the handler is stored in that same chart
        // and cannot outlive it.
        chart->OnClick = [this, chart](plat::TObject*) { Directions->SelectChart(chart); };
        chart->OnEnter = [this, chart](plat::TObject*) { Directions->SelectChart(chart); };
        chart->OnDblClick = [this](plat::TObject*) {
            if (Directions->OnSelectedChart)
                Directions->OnSelectedChart(Directions);
        };
        chart->SetCursor(plat::crHandPoint);
        chart->SetOriginalCursor(plat::crHandPoint);
        // The hints are borrowed from the combo box, so its list needs an item for each direction,
        // in the same order, before this runs.
        chart->SetHint(CBDirection->Items()->Strings(d));
        chart->SetShowHint(true);
        // Title, 3D view and axes are removed so that the gradient on the wall is what the small
        // chart shows.
        chart->Title()->Text()->Clear();
        chart->SetView3D(false);
        chart->SetAxisVisible(false);
        TChartBackWall* wall = chart->BackWall();
        wall->Gradient()->SetVisible(true);
        wall->SetTransparent(false);
        chart->SetMarginLeft(16);
        chart->SetMarginTop(22);
        chart->SetMarginRight(16);
        chart->SetMarginBottom(22);
        wall->Gradient()->SetDirection(static_cast<TGradientDirection>(d));
    }
    Directions->Relayout();
    CallControlHook(Directions);
}

void TPlotGradientEditor::FormShow(plat::TObject*) {
    // Without a gradient there is nothing to load, and a number of the program's in Tag stays.
    if (TCustomPlotGradient* gradient = FGradient ? FGradient.Get() : TagSubject<TCustomPlotGradient>())
        SetGradient(gradient);
    // Loading is no edit of the user's: until a control is used, Cancel finds the flag clear and
    // leaves the gradient alone.
    FChanged = false;
    CallControlHook(this);
}

// Clearing both pointers lets a second run find nothing left to free, as delete on null does
// nothing.
void TPlotGradientEditor::FormDestroy(plat::TObject*) {
    delete FPreview;
    FPreview = nullptr;
    FBackup.reset();
}

void TPlotGradientEditor::SetGradient(TCustomPlotGradient* Gradient) {
    plat::TemporaryChange loading(FLoading, true);
    SetSubject(Gradient);
    FGradient = Gradient;
    if (!Gradient)
        return;
    // The copy is renewed with each gradient loaded, so Cancel returns to the state at loading. It
    // is taken before the controls are filled.
    FBackup = std::make_unique<TCustomPlotGradient>();
    FBackup->Assign(Gradient);
    // The colour buttons are bound to properties of the gradient by name and change them there, so
    // their click handlers have no colour to write. A renamed property needs its string changed
    // too.
    BStart->AttachTo(Gradient, "StartColor");
    BMid->AttachTo(Gradient, "MidColor");
    BEnd->AttachTo(Gradient, "EndColor");
    RefreshControls();
    EnableControls();
    EnableMiddleAndRadial();
    RefreshPreview();
    Directions->SelectChart(Directions->Charts().Chart(Gradient->Direction()));
}

// Callers must have set FLoading and hold a gradient: nothing is tested here, and the setters
// raise change events that would otherwise be written back as edits.
void TPlotGradientEditor::RefreshControls() {
    SBBalance->SetPosition(FGradient->Balance());
    CBVisible->SetChecked(FGradient->Visible());
    CBDirection->SetItemIndex(FGradient->Direction());
    // The box is ticked when there is no middle colour, the reverse of what its name suggests;
    // CBMidClick reads it the same way.
    CBMid->SetChecked(FGradient->GetMidColor() == plat::clNone);
    TrackBar1->SetPosition(FGradient->RadialX());
    LRadialX->SetCaption(std::to_string(FGradient->RadialX()));
    TrackBar2->SetPosition(FGradient->RadialY());
    LRadialY->SetCaption(std::to_string(FGradient->RadialY()));
    for (TButtonColor* button : {BStart, BMid, BEnd})
        button->Invalidate();
    RecolorDirections();
}

// The preview has a gradient of its own, so the settings are copied into it one by one, and the
// edited gradient never depends on the preview's lifetime. The direction gallery is recoloured
// along with it.
void TPlotGradientEditor::RefreshPreview() {
    if (!FGradient)
        return;
    TPlotGradient* shown = FPreview->Gradient();
    shown->SetVisible(FGradient->Visible());
    shown->SetDirection(FGradient->Direction());
    shown->SetStartColor(FGradient->StartColor());
    shown->SetMidColor(FGradient->GetMidColor());
    shown->SetEndColor(FGradient->EndColor());
    RecolorDirections();
}

// Only the colours are copied; each small chart keeps the direction it was built with, since that
// is what it stands for.
void TPlotGradientEditor::RecolorDirections() {
    if (!FGradient)
        return;
    for (int i = 0; i < Directions->Charts().Count(); ++i) {
        TPlotGradient* g = Directions->Charts().Chart(i)->BackWall()->Gradient();
        g->SetStartColor(FGradient->StartColor());
        g->SetMidColor(FGradient->GetMidColor());
        g->SetEndColor(FGradient->EndColor());
    }
}

// With FNoEndColor set the controls stay usable even while the gradient is invisible. CBVisible is
// not in the list, so a hidden gradient can be shown again.
void TPlotGradientEditor::EnableControls() {
    const bool enabled = FNoEndColor || (FGradient && FGradient->Visible());
    SetControlsEnabled(enabled, {CBDirection, BStart, CBMid, BMid, BEnd, BSwap, Gallery});
}

// Has to run after EnableControls, which switches the middle-colour controls by visibility alone.
// For a visible gdRadial gradient that call turns CBMid and BMid on; this one turns them off again
// and enables the two track bars.
void TPlotGradientEditor::EnableMiddleAndRadial() {
    if (!FGradient)
        return;
    const TGradientDirection direction = FGradient->Direction();
    const bool middle = FNoEndColor || (FGradient->Visible() && DirectionHasMiddle(direction));
    SetControlsEnabled(middle, {CBMid, BMid});
    SetControlsEnabled(direction == gdRadial, {Label2, Label3, TrackBar1, TrackBar2});
}

void TPlotGradientEditor::CBVisibleClick(plat::TObject*) {
    if (FLoading || !FGradient)
        return;
    FGradient->SetVisible(CBVisible->Checked());
    FChanged = true;
    EnableControls();
    EnableMiddleAndRadial();
    RefreshPreview();
}

// Callers have checked FGradient. The comparison below relies on the four straight directions
// coming first in the enum. Presets do not pass through here, so "Space" with gdFromTopLeft keeps
// its row selected.
void TPlotGradientEditor::ChangeDirection(TGradientDirection Direction) {
    FGradient->SetDirection(Direction);
    FChanged = true;
    EnableMiddleAndRadial();
    // The presets are made for the four straight directions.
    if (Direction > gdRightLeft)
        Gallery->SetItemIndex(-1);
    RefreshPreview();
}

void TPlotGradientEditor::CBDirectionChange(plat::TObject*) {
    if (FLoading || !FGradient || CBDirection->ItemIndex() < 0)
        return;
    const auto direction = static_cast<TGradientDirection>(CBDirection->ItemIndex());
    ChangeDirection(direction);
    // If this selection comes back through DirectionsChangeChart, the same direction is set once
    // more and it ends there, because that handler changes the combo box under FLoading.
    Directions->SelectChart(Directions->Charts().Chart(direction));
}

void TPlotGradientEditor::DirectionsChangeChart(plat::TObject*) {
    if (FLoading || !FGradient)
        return;
    // IndexOf gives a negative number when the selection is not among the charts; the upper bound
    // keeps the cast below within the enum.
    const int index = Directions->Charts().IndexOf(Directions->SelectedChart());
    if (index < 0 || index >= kDirectionCount)
        return;
    {
        // Stops the combo box from answering with CBDirectionChange, which would select the chart
        // again. The inner block ends the guard before ChangeDirection runs.
        plat::TemporaryChange loading(FLoading, true);
        CBDirection->SetItemIndex(index);
    }
    ChangeDirection(static_cast<TGradientDirection>(index));
}

void TPlotGradientEditor::BStartClick(plat::TObject*) {
    FChanged = true;
    RefreshPreview();
}

void TPlotGradientEditor::BEndClick(plat::TObject*) {
    FChanged = true;
    RefreshPreview();
}

void TPlotGradientEditor::BMidClick(plat::TObject*) {
    if (!FGradient)
        return;
    FChanged = true;
    {
        // Brings the box into line with the colour just picked; without the guard, ticking it from
        // here would run CBMidClick and change the middle colour again.
        plat::TemporaryChange loading(FLoading, true);
        CBMid->SetChecked(FGradient->GetMidColor() == plat::clNone);
    }
    RefreshPreview();
}

void TPlotGradientEditor::CBMidClick(plat::TObject*) {
    if (FLoading || !FGradient)
        return;
    if (CBMid->Checked()) {
        FGradient->SetMidColor(plat::clNone);
    } else {
        // Unticking must end with a real colour. If the gradient still has clNone after
        // EnableMidColor, white is used, otherwise the next refresh would tick the box again.
        FGradient->EnableMidColor();
        if (FGradient->GetMidColor() == plat::clNone)
            FGradient->SetMidColor(plat::clWhite);
    }
    FChanged = true;
    BMid->Invalidate();
    RefreshPreview();
}

// Swaps the ends in the gradient itself, so the two colour buttons have to be told to repaint.
void TPlotGradientEditor::BSwapClick(plat::TObject*) {
    if (!FGradient)
        return;
    const TColor start = FGradient->StartColor();
    FGradient->SetStartColor(FGradient->EndColor());
    FGradient->SetEndColor(start);
    FChanged = true;
    BStart->Invalidate();
    BEnd->Invalidate();
    RefreshPreview();
}

void TPlotGradientEditor::SBBalanceChange(plat::TObject*) {
    if (!FLoading && FGradient) {
        FGradient->SetBalance(SBBalance->Position());
        FChanged = true;
    }
    // Outside the test on purpose of loading too: the label follows the bar whether the user or
    // SetGradient moved it. The two track bar handlers do the same.
    LabelBalance->SetCaption(plat::FormatFloat(ChartTextPercentFormat, SBBalance->Position()));
}

void TPlotGradientEditor::TrackBar1Change(plat::TObject*) {
    if (!FLoading && FGradient) {
        FGradient->SetRadialX(TrackBar1->Position());
        FChanged = true;
    }
    LRadialX->SetCaption(std::to_string(TrackBar1->Position()));
}

void TPlotGradientEditor::TrackBar2Change(plat::TObject*) {
    if (!FLoading && FGradient) {
        FGradient->SetRadialY(TrackBar2->Position());
        FChanged = true;
    }
    LRadialY->SetCaption(std::to_string(TrackBar2->Position()));
}

// Number must be a valid row of kPresets; it is not checked. "Ace" is number 3 and gives black at
// both ends, 0xFF8080 between them, gdBottomTop and a balance of 74.
void TPlotGradientEditor::ApplyPreset(int Number) {
    const TGradientPreset& preset = kPresets[Number];
    FGradient->SetStartColor(preset.Start);
    FGradient->SetMidColor(preset.Middle);
    FGradient->SetEndColor(preset.End);
    FGradient->SetDirection(preset.Direction);
    FGradient->SetBalance(preset.Balance);
}

void TPlotGradientEditor::GalleryClick(plat::TObject*) {
    const int item = Gallery->ItemIndex();
    if (item < 0 || !FGradient)
        return;
    ApplyPreset(static_cast<int>(reinterpret_cast<intptr_t>(Gallery->Items()->Objects(item))));
    FChanged = true;
    {
        // Without the guard, filling the controls would set each value a second time, and
        // selecting the direction chart would reach ChangeDirection, which can clear the preset
        // row just clicked.
        plat::TemporaryChange loading(FLoading, true);
        RefreshControls();
        Directions->SelectChart(Directions->Charts().Chart(FGradient->Direction()));
    }
    EnableMiddleAndRadial();
    RefreshPreview();
}

void TPlotGradientEditor::BCancelClick(plat::TObject*) {
    if (!FChanged || !FGradient || !FBackup)
        return;
    // Assigning the copy undoes all edits since loading at once. OnChange is then called by hand,
    // if set, so that whoever listens to the gradient learns of the return.
    FGradient->Assign(FBackup.get());
    if (FGradient->OnChange)
        FGradient->OnChange(FGradient);
}

// --- Gradient button --------------------------------------------------------------------------------

void TButtonGradient::AttachGradient(TPlotGradient* Gradient) {
    AttachTo(Gradient, std::string());
    Invalidate();
}

TPlotGradient* TButtonGradient::AttachedGradient() const {
    // Null when nothing is attached and also when the attached object is no TPlotGradient;
    // DrawSymbol and Click both test for it.
    return dynamic_cast<TPlotGradient*>(Instance());
}

void TButtonGradient::DrawSymbol(TPlotCanvas& Canvas) {
    TPlotGradient* gradient = AttachedGradient();
    if (!Enabled() || !gradient)
        return;
    const TRect r = SymbolRect();
    gradient->FillRectangle(Canvas, r, 0);
    Canvas.Pen()->SetStyle(plat::psSolid);
    Canvas.Pen()->SetWidth(1);
    // The symbol is filled even when the gradient is invisible, so the frame tells the two apart:
    // black for visible, grey for not.
    Canvas.Pen()->SetColor(gradient->Visible() ? plat::clBlack : plat::TColor(0x808080));
    // A clear brush makes the rectangle an outline only; a solid one would cover the gradient just
    // painted.
    Canvas.Brush()->SetStyle(plat::bsClear);
    Canvas.DrawRectangle(r);
}

// The inherited click, and with it the button's own click event, comes only after the editor
// closed with mrOk, so a cancelled edit is not reported as a click. Without a gradient it is a
// plain button.
void TButtonGradient::Click() {
    TPlotGradient* gradient = AttachedGradient();
    if (!gradient) {
        TPlotButton::Click();
        return;
    }
    // While the editor shows, the gradient's element may be freed, and this button with the page it is
    // on.
    plat::TPersistentRef<TButtonGradient> self(this);
    plat::TPersistentRef<TPlotGradientEditor> editor(
        CreateGradientEditor(this, gradient, FNoEndColor, false));
    FEditor = editor;
    // Frees the editor on either way out of this method, including the early return below.
    const auto freeEditor = plat::FreeOnExit(editor);
    plat::TPersistentRef<TPlotGradient> attached(gradient);
    if (plat::ModalRun(editor, self, attached) != plat::mrOk)
        return;
    self->Invalidate();
    self->TPlotButton::Click();
}

// --- Dialog -----------------------------------------------------------------------------------------

TPlotGradientEditor* CreateGradientEditor(plat::TComponent* AOwner, TCustomPlotGradient* Gradient,
                                          bool NoEndColor, bool HideVisible) {
    auto* editor = CreateEditorDialog<TPlotGradientEditor>(AOwner);
    // The editor's FGradient is not set here; FormShow picks the subject up through TagSubject and
    // loads it when the dialog opens.
    editor->SetSubject(Gradient);
    editor->SetNoEndColor(NoEndColor);
    // Without an end colour there is nothing to swap, so both buttons go.
    if (NoEndColor) {
        editor->BEnd->SetVisible(false);
        editor->BSwap->SetVisible(false);
    }
    editor->CBVisible->SetVisible(!HideVisible);
    return editor;
}

bool ShowGradientEditor(plat::TComponent* AOwner, TCustomPlotGradient* Gradient, bool NoEndColor,
                        bool HideVisible) {
    // The editor belongs to the owner's form, which may be freed while it shows, and the gradient with
    // its element.
    plat::TPersistentRef<TCustomPlotGradient> gradient(Gradient);
    plat::TPersistentRef<TPlotGradientEditor> editor(
        CreateGradientEditor(AOwner, Gradient, NoEndColor, HideVisible));
    const auto freeEditor = plat::FreeOnExit(editor);
    // The gradient has been changed live by now, so the result only tells whether the user kept
    // the edits: true for mrOk, false for any other way of closing.
    return plat::ModalRun(editor, gradient) == plat::mrOk;
}

} // namespace chart
