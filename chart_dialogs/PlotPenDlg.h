// What every chart editor dialog shares: making a dialog for an owner control, embedding a form as the
// page of another, showing groups of controls, moving list items, cursor names, the preset value
// formats and the arrow glyphs of the move buttons; the pen button and the pen editor it opens. The
// colour dialog and the deletion question are the chart engine's (PlotCanvas.h), used as they are.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "chart/PlotCanvas.h"
#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/ui/Form.h"

namespace plat {
class TBitmap;
class TCheckBox;
class TCustomListBox;
class TEdit;
class TLabel;
class TStrings;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TPenDialog;

// ---- Dialog helpers ----------------------------------------------------------------------------------

// The form a control is placed on; anything else (a form, a non-visual component, null) is itself.
plat::TComponent* GetOwnerForm(plat::TComponent* Component);

// A form of a class found at run time, its layout read; EInvalidOperation for a class that is no form.
plat::TCustomForm* NewFormOfClass(const plat::TClassInfo& FormClass, plat::TComponent* Owner);

// A dialog of the form class owned by the owner's form, centred on that form (on the screen without an
// owner), with a dialog border; Escape leaves one without a Cancel button as its close button does.
plat::TCustomForm* CreateEditorDialog(const plat::TClassInfo& FormClass, plat::TComponent* Owner);
template <class T> T* CreateEditorDialog(plat::TComponent* Owner) {
    return static_cast<T*>(CreateEditorDialog(T::StaticClass(), Owner));
}

// A form of the class registered under that name (editors are looked up by the name their element
// gives), owned by Owner, its layout read; null when no form class has that name.
plat::TCustomForm* CreateRegisteredForm(const std::string& ClassName, plat::TComponent* Owner);

void SetControlsVisible(bool Visible, std::initializer_list<plat::TControl*> Controls);

// Makes the form a borderless page of the parent control, the object handed over in its Tag. The parent
// is made visible while the form shows, so a form put into a hidden tab sheet still runs its OnShow.
void EmbedForm(plat::TCustomForm* Form, plat::TWinControl* Parent, plat::TObject* Object);
void EmbedFormInSheet(plat::TCustomForm* Form, plat::TTabSheet* Sheet);
void EmbedFormInSheetFor(plat::TCustomForm* Form, plat::TTabSheet* Sheet, plat::TObject* Object);

// ---- Lists -------------------------------------------------------------------------------------------

// The preset value formats the format combos offer, after the engine's default format.
void AddValueFormatPresets(plat::TStrings* Strings);
// The glyphs of the buttons that move list items up and down.
void LoadArrowBitmaps(plat::TBitmap* Up, plat::TBitmap* Down);
// Moves the selected items (texts and objects) to the end of the destination, in list order.
void MoveSelectedItems(plat::TCustomListBox* Source, plat::TCustomListBox* Destination);
void MoveAllItems(plat::TStrings* Source, plat::TStrings* Destination);
// Lists that offer classes (function kinds, tool kinds) keep the class in the item's object slot.
inline plat::TObject* ClassItemObject(const plat::TClassInfo* Class) {
    return reinterpret_cast<plat::TObject*>(const_cast<plat::TClassInfo*>(Class));
}
inline const plat::TClassInfo* ItemObjectClass(plat::TObject* Object) {
    return reinterpret_cast<const plat::TClassInfo*>(Object);
}

// ---- Cursor names ------------------------------------------------------------------------------------

// "crPlotHand" is the engine's hand cursor; other identifiers come from the platform's table.
bool CursorFromIdent(const std::string& Ident, plat::TCursor& Cursor);
// The cursor a display name ("HandPoint", "PlotHand") stands for, or Current for an unknown name.
plat::TCursor CursorFromName(plat::TCursor Current, const std::string& Name);
bool IdentFromCursor(plat::TCursor Cursor, std::string& Ident);
// "crHelp" shows as "Help".
std::string CursorNameFromIdent(const std::string& Ident);
// Fills the combo with every cursor's display name and selects the cursor's (none when it has none).
void FillCursorCombo(TComboFlat* Combo, plat::TCursor Cursor);

// The callback through which FillCursorCombo collects the platform's cursor identifiers.
class TTempCursors {
public:
    explicit TTempCursors(TComboFlat* Combo) : FCombo(Combo) {}
    void AddCursorName(const std::string& Ident);

private:
    TComboFlat* FCombo;
};

// ---- The pen button ----------------------------------------------------------------------------------

// A button that shows a chart pen's line and edits the pen in the pen editor.
class TButtonPen : public TPlotButton {
    PLAT_CLASS(TButtonPen)
public:
    explicit TButtonPen(plat::TComponent* AOwner);

    void AttachPen(TChartPen* Pen);
    TChartPen* Pen() const;
    // The editor opens without its colour button.
    bool HideColor() const { return FHideColor; }
    void SetHideColor(bool Value) { FHideColor = Value; }

    // With a pen: the pen editor, modally; OnClick fires after OK, unless the button or its pen went
    // while the editor showed.
    void Click() override;

protected:
    void DrawSymbol(TPlotCanvas& Canvas) override;

private:
    bool FHideColor = false;
};

TPenDialog* CreatePenDialog(TButtonPen* Button, plat::TPen* Pen, bool HideColor);

// ---- The pen editor ----------------------------------------------------------------------------------

// Edits a chart pen (visibility, style with single-pixel dots, width, end style, colour) or a plain pen
// (style, width, colour) live; Cancel after a change puts the pen back as it was at show.
class TPenDialog : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TPenDialog)
public:
    explicit TPenDialog(plat::TComponent* AOwner);
    ~TPenDialog() override;

    plat::TPen* ThePen() const { return FPen.Get(); }
    // Set before the dialog shows.
    void SetThePen(plat::TPen* Value) { FPen = Value; }
    bool Modified() const { return FModified; }

    plat::TCheckBox* CBVisible = nullptr;
    plat::TLabel* Label1 = nullptr;
    TComboFlat* CBStyle = nullptr;
    TButtonColor* BColor = nullptr;
    plat::TLabel* LWidth = nullptr;
    plat::TEdit* SEWidth = nullptr;
    plat::TUpDown* UDWidth = nullptr;
    TComboFlat* CBEndStyle = nullptr;
    plat::TButton* BOk = nullptr;
    plat::TButton* BCancel = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void CBVisibleClick(plat::TObject* Sender);
    void CBStyleChange(plat::TObject* Sender);
    void CBStyleDrawItem(plat::TWinControl* Control, int Index, plat::TRect Rect,
                         plat::TOwnerDrawState State);
    void SEWidthChange(plat::TObject* Sender);
    void CBEndStyleChange(plat::TObject* Sender);
    void BColorClick(plat::TObject* Sender);
    void BCancelClick(plat::TObject* Sender);
    void SEWidthExit(plat::TObject* Sender);
    // OK takes a width still being typed first, and stays open when it is refused.
    bool CloseQuery() override;
    // Embedded in the series page (fast lines), a width still being typed counts when the editor closes.
    bool CommitTypedNumbers() override;

private:
    TChartPen* ChartPen() const;
    // The handlers act on the user's changes only: not while the controls are filled.
    bool Filling() const;
    void SetWidthEnabled(bool Value);
    int SmallDotsIndex() const;

    std::unique_ptr<TChartPen> FBackup;
    bool FModified = false;
    bool FLoading = false;
    plat::TPersistentRef<plat::TPen> FPen;
};

} // namespace chart
