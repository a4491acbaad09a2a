/*
 * Edits a pen in a modal dialog, and holds helpers that other editors share for creating and
 * embedding forms, moving list items and naming cursors. TButtonPen draws a sample of its pen, and
 * its Click runs the dialog made by CreatePenDialog. The dialog works on the live pen: FormShow
 * takes a backup, the handlers write each change directly, and BCancelClick restores the backup.
 * The pen must therefore be set before the dialog shows. FLoading keeps most handlers quiet while
 * the controls are filled.
 */
#include "chart_dialogs/PlotPenDlg.h"

#include <cstdlib>
#include <utility>

#include "chart/PlotConst.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TButtonPen, TPlotButton)
PLAT_CLASS_INFO_CREATABLE(TPenDialog, TForm)

PLAT_PROPERTIES(TButtonPen) {}

PLAT_PROPERTIES(TPenDialog) {
    using F = TPenDialog;
    props.Field("CBVisible", &F::CBVisible);
    props.Field("Label1", &F::Label1);
    props.Field("CBStyle", &F::CBStyle);
    props.Field("BColor", &F::BColor);
    props.Field("LWidth", &F::LWidth);
    props.Field("SEWidth", &F::SEWidth);
    props.Field("UDWidth", &F::UDWidth);
    props.Field("CBEndStyle", &F::CBEndStyle);
    props.Field("BOk", &F::BOk);
    props.Field("BCancel", &F::BCancel);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("CBVisibleClick", &F::CBVisibleClick);
    props.Method("CBStyleChange", &F::CBStyleChange);
    props.Method("CBStyleDrawItem", &F::CBStyleDrawItem);
    props.Method("SEWidthChange", &F::SEWidthChange);
    props.Method("CBEndStyleChange", &F::CBEndStyleChange);
    props.Method("BColorClick", &F::BColorClick);
    props.Method("BCancelClick", &F::BCancelClick);
    props.Method("SEWidthExit", &F::SEWidthExit);
}

namespace {

// The engine's own cursor, which the platform's table does not know.
constexpr const char* kPlotHandIdent = "crPlotHand";

} // namespace

// ---- Dialog helpers ----------------------------------------------------------------------------------

TComponent* GetOwnerForm(TComponent* Component) {
    // A control without a parent form, or a component that is no control, comes back itself, and
    // null stays null.
    if (auto* control = dynamic_cast<TControl*>(Component))
        if (TCustomForm* form = GetParentForm(control))
            return form;
    return Component;
}

TCustomForm* NewFormOfClass(const TClassInfo& FormClass, TComponent* Owner) {
    TObject* made = FormClass.Create ? FormClass.Create(Owner) : nullptr;
    auto* form = dynamic_cast<TCustomForm*>(made);
    if (!form) {
        // The class made something that is no form, or nothing at all; deleting null is harmless,
        // so both cases end in the exception.
        delete made;
        throw EInvalidOperation(std::string("Cannot create an editor dialog of class ") + FormClass.Name);
    }
    // Until AfterConstruction has finished nobody else holds the form, so the guard frees it if
    // that call throws.
    ScopeGuard freeUnfinished([form] { form->Free(); });
    form->AfterConstruction();
    freeUnfinished.Dismiss();
    return form;
}

TCustomForm* CreateRegisteredForm(const std::string& ClassName, TComponent* Owner) {
    const TClassInfo* formClass = ClassName.empty() ? nullptr : GetClass(ClassName);
    // Empty, unknown and non-form names answer null, unlike NewFormOfClass, which throws, so a
    // caller can test whether an editor exists.
    if (!formClass || !formClass->InheritsFrom(TCustomForm::StaticClass()))
        return nullptr;
    return NewFormOfClass(*formClass, Owner);
}

namespace {

bool HasCancelButton(const TComponent* Form) {
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* button = dynamic_cast<const TButton*>(Form->Components(i)); button && button->Cancel())
            return true;
    return false;
}

} // namespace

TCustomForm* CreateEditorDialog(const TClassInfo& FormClass, TComponent* Owner) {
    TComponent* owner = GetOwnerForm(Owner);
    TCustomForm* form = NewFormOfClass(FormClass, owner);
    form->SetAlign(alNone);
    // GetOwnerForm may answer null; with no form to centre on, the dialog goes to the middle of
    // the screen.
    form->SetPosition(owner ? poOwnerFormCenter : poScreenCenter);
    form->SetBorderStyle(bsDialog);
    // A form with a cancel button leaves Escape to that button, so that whatever its click undoes
    // is undone. Other forms close on Escape themselves.
    form->SetEscapeCloses(!HasCancelButton(form));
    return form;
}

// Null entries are skipped, so a caller may list controls that were not created.
void SetControlsVisible(bool Visible, std::initializer_list<TControl*> Controls) {
    for (TControl* control : Controls)
        if (control)
            control->SetVisible(Visible);
}

void EmbedForm(TCustomForm* Form, TWinControl* Parent, TObject* Object) {
    Form->SetParentColor(true);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBorderIcons(0);
    // The subject is handed over before Show because a form may read it in its show handler, as
    // TGanttSeriesEditor::FormShow does.
    HandSubject(Form, Object);
    Form->SetParent(Parent);
    // The parent is made visible while the form is placed and shown. The guard gives it back its
    // former state, even after an exception.
    const bool wasVisible = Parent->Visible();
    ScopeGuard restoreVisible([Parent, wasVisible] { Parent->SetVisible(wasVisible); });
    Parent->SetVisible(true);
    Form->SetLeft(4);
    // Half the height difference, but at most 4 pixels: a parent of 300 and a form of 296 give 2,
    // while a form of 200 gives 4 instead of 50. The absolute value keeps the top from going
    // negative when the form is the taller one.
    Form->SetTop(std::min(4, std::abs(Parent->ClientHeight() - Form->ClientHeight()) / 2));
    Form->Show();
}

void EmbedFormInSheet(TCustomForm* Form, TTabSheet* Sheet) {
    EmbedForm(Form, Sheet, nullptr);
}

void EmbedFormInSheetFor(TCustomForm* Form, TTabSheet* Sheet, TObject* Object) {
    EmbedForm(Form, Sheet, Object);
}

// ---- Lists -------------------------------------------------------------------------------------------

void AddValueFormatPresets(TStrings* Strings) {
    Strings->Add(ChartTextValueFormat);
    for (const char* format :
         {"0", "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)", "00e-0", "#.0 \"x10\" E+0", "#.# x10E-#"})
        Strings->Add(format);
}

void LoadArrowBitmaps(TBitmap* Up, TBitmap* Down) {
    LoadBitmapResource(Up, "PlotArrowUp", "");
    LoadBitmapResource(Down, "PlotArrowDown", "");
}

void MoveSelectedItems(TCustomListBox* Source, TCustomListBox* Destination) {
    TStrings* from = Source->Items();
    TStrings* to = Destination->Items();
    // All selected items are copied before any is deleted, since deleting inside the loop would
    // shift the indexes still to be visited. Attached objects travel with their strings.
    for (int i = 0; i < from->Count(); ++i)
        if (Source->Selected(i))
            to->AddObject(from->Strings(i), from->Objects(i));
    Source->DeleteSelected();
}

void MoveAllItems(TStrings* Source, TStrings* Destination) {
    // The lists must be two different ones: Count is read on each pass, so adding to the source
    // itself would keep the loop from ending.
    for (int i = 0; i < Source->Count(); ++i)
        Destination->AddObject(Source->Strings(i), Source->Objects(i));
    Source->Clear();
}

// ---- Cursor names ------------------------------------------------------------------------------------

bool CursorFromIdent(const std::string& Ident, TCursor& Cursor) {
    if (Ident == kPlotHandIdent) {
        Cursor = crPlotHand;
        return true;
    }
    return IdentToCursor(Ident, Cursor);
}

TCursor CursorFromName(TCursor Current, const std::string& Name) {
    TCursor cursor = Current;
    // The name comes without its prefix, so "PlotHand" is looked up as "crPlotHand". An unknown
    // name leaves the current cursor, and a found one is narrowed to 16 bits.
    return CursorFromIdent("cr" + Name, cursor) ? static_cast<int16_t>(cursor) : Current;
}

bool IdentFromCursor(TCursor Cursor, std::string& Ident) {
    if (Cursor == crPlotHand) {
        Ident = kPlotHandIdent;
        return true;
    }
    return CursorToIdent(Cursor, Ident);
}

std::string CursorNameFromIdent(const std::string& Ident) {
    // Undoes the prefixing in CursorFromName; an identifier without the prefix passes unchanged.
    return Ident.starts_with("cr") ? Ident.substr(2) : Ident;
}

void TTempCursors::AddCursorName(const std::string& Ident) {
    FCombo->Items()->Add(CursorNameFromIdent(Ident));
}

void FillCursorCombo(TComboFlat* Combo, TCursor Cursor) {
    TStrings* items = Combo->Items();
    {
        items->BeginUpdate();
        // EndUpdate must match BeginUpdate even if filling throws, or the list would stay locked
        // against updates.
        ScopeGuard endUpdate([items] { items->EndUpdate(); });
        Combo->Clear();
        TTempCursors names(Combo);
        GetCursorValues([&names](const std::string& Ident) { names.AddCursorName(Ident); });
        // The platform's enumeration does not supply the engine's own cursor, so it is added by
        // hand.
        items->Add(CursorNameFromIdent(kPlotHandIdent));
    }
    std::string ident;
    // The entry is found by its text, not by a position counted while filling. A cursor without a
    // name leaves nothing selected.
    Combo->SetItemIndex(IdentFromCursor(Cursor, ident) ? items->IndexOf(CursorNameFromIdent(ident)) : -1);
}

// ---- TButtonPen --------------------------------------------------------------------------------------

TButtonPen::TButtonPen(TComponent* AOwner) : TPlotButton(AOwner) {}

void TButtonPen::AttachPen(TChartPen* Pen) {
    AttachTo(Pen, "");
    Invalidate();
}

TChartPen* TButtonPen::Pen() const {
    // Null when nothing is attached or the attached object is no chart pen; DrawSymbol and Click
    // both test for it.
    return dynamic_cast<TChartPen*>(Instance());
}

void TButtonPen::DrawSymbol(TPlotCanvas& Canvas) {
    TChartPen* pen = Pen();
    if (!Enabled() || !pen)
        return;
    Canvas.Brush()->SetStyle(bsClear);
    {
        // A wide pen is sampled 6 pixels wide; the pen itself keeps its width, and its owner hears
        // nothing of the loan.
        TemporaryChange<TNotifyEvent> quiet(pen->OnChange, nullptr);
        const int width = pen->Width();
        // Declared after the silenced OnChange, this guard runs first on the way out, so the width
        // is put back while the pen is still quiet.
        ScopeGuard restoreWidth([pen, width] { pen->SetWidth(width); });
        if (width > 6)
            pen->SetWidth(6);
        // This stays inside the block so that the canvas gets the pen with its reduced width.
        Canvas.UseChartPen(pen);
    }
    const int y = Height() / 2;
    Canvas.Line(Width() - 17, y, Width() - 6, y);
}

void TButtonPen::Click() {
    TChartPen* pen = Pen();
    if (!pen) {
        // Without a pen there is nothing to edit, but the button still acts as an ordinary one.
        TPlotButton::Click();
        return;
    }
    // While the editor shows, the pen's element may be freed, and this button with the page it is on;
    // the editor belongs to the form and may go with it.
    const TPersistentRef<TButtonPen> self(this);
    const TPersistentRef<TChartPen> edited(pen);
    TPersistentRef<TPenDialog> dialog(CreatePenDialog(this, pen, FHideColor));
    const auto freeDialog = FreeOnExit(dialog);
    // The result is tested before any member is touched, because the button may be gone by now. On
    // Cancel the dialog has already put the pen back, so there is nothing to repaint.
    if (ModalRun(dialog, self, edited) != mrOk)
        return;
    Repaint();
    // The inherited click comes after an accepted edit, so the owner's click handler finds the pen
    // already changed.
    TPlotButton::Click();
}

TPenDialog* CreatePenDialog(TButtonPen* Button, TPen* Pen, bool HideColor) {
    auto* dialog = CreateEditorDialog<TPenDialog>(Button);
    // FormShow reads the pen to fill the controls and take the backup, so it must be set before
    // the dialog runs.
    dialog->SetThePen(Pen);
    if (HideColor)
        dialog->BColor->Hide();
    return dialog;
}

// ---- TPenDialog --------------------------------------------------------------------------------------

TPenDialog::TPenDialog(TComponent* AOwner) : TForm(AOwner) {}

TPenDialog::~TPenDialog() {
    // OnDestroy (FormDestroy, or a pen button's watcher) sees the dialog whole.
    BeforeDestruction();
}

TChartPen* TPenDialog::ChartPen() const {
    // Null for a plain TPen, which has no visibility, small dots or end style to edit.
    return dynamic_cast<TChartPen*>(ThePen());
}

bool TPenDialog::Filling() const {
    // A missing pen counts as filling, so a handler that gets past this test may use ThePen()
    // without checking it again.
    return FLoading || !ThePen();
}

int TPenDialog::SmallDotsIndex() const {
    // List positions equal the TPenStyle values, and small dots, which is no TPenStyle, takes the
    // place after the last of them.
    return psDashDotDot + 1;
}

void TPenDialog::SetWidthEnabled(bool Value) {
    SetControlsEnabled(Value, {UDWidth, SEWidth});
}

void TPenDialog::FormCreate(TObject*) {
    SetBorderStyle(bsDialog);
}

void TPenDialog::FormShow(TObject*) {
    TemporaryChange<bool> loading(FLoading, true);
    // Each show takes a fresh backup, so Cancel goes back to the pen as it was when the dialog
    // opened.
    FBackup = std::make_unique<TChartPen>();
    TPen* pen = ThePen();
    if (pen)
        FBackup->Assign(pen);
    if (TChartPen* chartPen = ChartPen()) {
        CBVisible->SetChecked(chartPen->Visible());
        // Visibility is copied separately, and BCancelClick returns it the same way.
        FBackup->SetVisible(chartPen->Visible());
        // Once the entry is there, Count exceeds SmallDotsIndex(), so showing the dialog again
        // adds no second one.
        if (CBStyle->Items()->Count() <= SmallDotsIndex())
            CBStyle->Items()->Add(ChartTextSmallDots);
        if (chartPen->SmallDots()) {
            CBStyle->SetItemIndex(SmallDotsIndex());
            SetWidthEnabled(false);
        } else {
            CBStyle->SetItemIndex(chartPen->Style());
        }
        CBEndStyle->SetItemIndex(chartPen->EndStyle());
    } else {
        // The end-style list stays: the platform always offers extended pens.
        CBVisible->Hide();
        if (pen)
            CBStyle->SetItemIndex(pen->Style());
    }
    if (pen) {
        UDWidth->SetPosition(pen->Width());
        BColor->AttachTo(pen, "Color");
    }
    CallControlHook(this);
    // Cleared last, because BColorClick sets the flag without asking Filling().
    FModified = false;
}

void TPenDialog::FormDestroy(TObject*) {
    FBackup.reset();
}

void TPenDialog::CBVisibleClick(TObject*) {
    TChartPen* pen = ChartPen();
    if (Filling() || !pen)
        return;
    pen->SetVisible(CBVisible->Checked());
    FModified = true;
}

void TPenDialog::CBStyleChange(TObject*) {
    if (Filling())
        return;
    TChartPen* chartPen = ChartPen();
    // This position must be handled apart, since casting it to TPenStyle would give a value
    // outside the styles. The width is locked while small dots are chosen.
    if (chartPen && CBStyle->ItemIndex() == SmallDotsIndex()) {
        chartPen->SetSmallDots(true);
        SetWidthEnabled(false);
    } else if (CBStyle->ItemIndex() >= 0) {
        ThePen()->SetStyle(static_cast<TPenStyle>(CBStyle->ItemIndex()));
        // Choosing an ordinary style also turns small dots off; otherwise FormShow would select
        // the small dots entry next time.
        if (chartPen)
            chartPen->SetSmallDots(false);
        SetWidthEnabled(true);
    }
    FModified = true;
}

void TPenDialog::SEWidthChange(TObject*) {
    // A width being typed ("12abc" passes through 12) counts once the edit is left.
    if (Filling() || SEWidth->Modified())
        return;
    ThePen()->SetWidth(static_cast<int16_t>(UDWidth->Position()));
    FModified = true;
}

void TPenDialog::CBEndStyleChange(TObject*) {
    TChartPen* pen = ChartPen();
    // An index of -1 means no selection and must not be cast to an end style.
    if (Filling() || !pen || CBEndStyle->ItemIndex() < 0)
        return;
    pen->SetEndStyle(static_cast<TPenEndStyle>(CBEndStyle->ItemIndex()));
    FModified = true;
}

void TPenDialog::BColorClick(TObject*) {
    // The colour itself is written by BColor, which is attached to the pen's "Color" property. The
    // style list is repainted because its samples are drawn in that colour.
    CBStyle->Invalidate();
    FModified = true;
}

void TPenDialog::SEWidthExit(TObject*) {
    TakeTypedPosition(SEWidth, UDWidth);
}

bool TPenDialog::CommitTypedNumbers() {
    return CommitTypedPositions({SEWidth});
}

bool TPenDialog::CloseQuery() {
    // Cancel puts the pen back whatever was typed.
    if (ModalResult() == mrOk && !CommitTypedNumbers())
        return false;
    return TForm::CloseQuery();
}

void TPenDialog::BCancelClick(TObject*) {
    TPen* pen = ThePen();
    // An untouched pen is left alone, so its owner hears of no change; a pen that is gone is
    // skipped and the dialog just closes.
    if (FModified && pen && FBackup) {
        pen->Assign(FBackup.get());
        if (TChartPen* chartPen = ChartPen()) {
            chartPen->SetVisible(FBackup->Visible());
            // The owner is told explicitly, with the dialog as sender, after both the pen and its
            // visibility are back.
            if (chartPen->OnChange)
                chartPen->OnChange(this);
        }
    }
    SetModalResult(mrCancel);
}

void TPenDialog::CBStyleDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
    auto* drawn = dynamic_cast<TCustomControl*>(Control);
    if (!drawn)
        return;
    TCanvas& canvas = *drawn->Canvas();
    // The background is painted first; a negative index, as for an empty selection, then leaves
    // just that.
    canvas.FillRect(Rect);
    if (Index < 0)
        return;
    // A width of 1 keeps the sample thin, whatever the width of the edited pen.
    canvas.Pen()->SetWidth(1);
    if (Index != SmallDotsIndex())
        canvas.Pen()->SetStyle(static_cast<TPenStyle>(Index));
    // The sample must show on its background: a pen of the background's colour is drawn in black or
    // white instead.
    TColor color = ThePen() ? ThePen()->Color() : clBlack;
    const TColor background = (State & odSelected) ? clHighlight : CBStyle->Color();
    // System colours such as clHighlight must be resolved before comparing, since two different
    // constants can show as the same colour. A white pen on a white list turns black; any other
    // clash turns white.
    if (ColorToRGB(color) == ColorToRGB(background))
        color = color == clWhite ? clBlack : clWhite;
    canvas.Pen()->SetColor(color);
    // The dotted handle is built from the colour, so this comes after the colour has been settled.
    if (Index == SmallDotsIndex())
        canvas.Pen()->SetHandle(NewDottedPenHandle(color, 0));
    canvas.MoveTo(Rect.Left + 2, Rect.Top + 8);
    canvas.LineTo(Rect.Left + 30, Rect.Top + 8);
    // With a clear brush the text does not paint a box over the row's background.
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(Rect.Left + 34, Rect.Top + 2, CBStyle->Items()->Strings(Index));
}

} // namespace chart
