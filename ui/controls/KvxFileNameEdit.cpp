/*
 * Gives the typed edit a button that opens a file dialog and puts the chosen name into the text. A
 * click fills a fresh dialog from the edit's stored settings, lets the click handler run, shows
 * the dialog modally and, on acceptance, writes back the name and the filter index. Validation and
 * the link look work from the text alone, by asking whether such a file exists. Registration and
 * the property table let the platform create the control and reach its settings by name.
 */
#include "ui/controls/KvxFileNameEdit.h"

#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/ModalRun.h"

using namespace plat;

namespace ui {

namespace {

// The browse glyph: a sheet with a folded corner on a transparent ground, 12 by 11.
std::unique_ptr<TBitmap> FileGlyph() {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(12, 11);
    TCanvas& c = *bmp->Canvas();
    // The ground colour must equal the one given to SetTransparentColor below, or the fill would
    // show around the sheet.
    c.Brush()->SetColor(clFuchsia);
    c.FillRect(TRect(0, 0, 12, 11));
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clWhite);
    // The edge from (7, 0) to (10, 3) cuts the corner; the two lines after it meet at (7, 3) and
    // close the fold.
    c.Polygon(std::initializer_list<TPoint>{{2, 0}, {7, 0}, {10, 3}, {10, 10}, {2, 10}});
    c.MoveTo(7, 0);
    c.LineTo(7, 3);
    c.LineTo(10, 3);
    c.Pen()->SetColor(clNavy);
    for (int y : {5, 7})
        c.MoveTo(4, y), c.LineTo(9, y);
    bmp->SetTransparentColor(clFuchsia);
    return bmp;
}

// Constructing the one global instance registers the class during static initialization, so no
// caller has to.
struct TKvxFileNameEditRegistrar {
    TKvxFileNameEditRegistrar() { RegisterClass(TKvxFileNameEdit::StaticClass()); }
} kvxFileNameEditRegistrar;

} // namespace

PLAT_CLASS_INFO_CREATABLE(TKvxFileNameEdit, TKvxEditBtn)

PLAT_PROPERTIES(TKvxFileNameEdit) {
    props.String("FileName", &TKvxFileNameEdit::FileName, &TKvxFileNameEdit::SetFileName);
    props.Enum("DialogKind", &TKvxFileNameEdit::DialogKind, &TKvxFileNameEdit::SetDialogKind,
               kFileDialogKindNames);
    props.String("DefaultExt", &TKvxFileNameEdit::DefaultExt, &TKvxFileNameEdit::SetDefaultExt);
    props.String("Filter", &TKvxFileNameEdit::Filter, &TKvxFileNameEdit::SetFilter);
    props.Integer("FilterIndex", &TKvxFileNameEdit::FilterIndex, &TKvxFileNameEdit::SetFilterIndex, 1);
    props.String("InitialDir", &TKvxFileNameEdit::InitialDir, &TKvxFileNameEdit::SetInitialDir);
    props.Set("DialogOptions", &TKvxFileNameEdit::DialogOptions, &TKvxFileNameEdit::SetDialogOptions,
              kOpenOptionNames, TOpenOptions(ofHideReadOnly | ofEnableSizing));
    props.String("DialogTitle", &TKvxFileNameEdit::DialogTitle, &TKvxFileNameEdit::SetDialogTitle);
    props.Event("OnDialogExit", &TKvxFileNameEdit::OnDialogExit);
    // The value is a plain text: the number settings stay readable but are neither streamed nor settable.
    props.Boolean("AutoThousandSeparator", &TKvxEdit::AutoThousandSeparator, nullptr);
    props.Enum("EditAlign", &TKvxEdit::EditAlign, nullptr, kEditAlignNames);
    props.Enum("EditType", &TKvxEdit::EditType, nullptr, kKvxEditTypeNames);
    props.Boolean("ExcelStyleDecimalSeparator", &TKvxEdit::ExcelStyleDecimalSeparator, nullptr);
    props.Integer("PasswordChar", &TCustomEdit::PasswordChar, nullptr);
    props.Integer("Precision", &TKvxEdit::Precision, nullptr);
    props.Boolean("Signed", &TKvxEdit::Signed, nullptr);
}

TKvxFileNameEdit::TKvxFileNameEdit(TComponent* AOwner) : TKvxEditBtn(AOwner) {
    // The temporary bitmap is freed when this statement ends, so its pointer must not be used
    // later.
    SetGlyph(FileGlyph().get());
    SetButtonWidth(18);
}

void TKvxFileNameEdit::DoValueValidate(const std::string& Value, bool& IsValid) {
    // The file test overwrites whatever the caller passed in; the inherited method then receives
    // the result by reference and can still change it.
    IsValid = !Value.empty() && FileExists(Value);
    TKvxEditBtn::DoValueValidate(Value, IsValid);
}

bool TKvxFileNameEdit::IsURL() const {
    std::string v = Text();
    return ShowURL() && !v.empty() && FileExists(v);
}

void TKvxFileNameEdit::ButtonClick() {
    std::unique_ptr<TOpenDialog> dialog;
    if (FDialogKind == fdSave || FDialogKind == fdSavePicture)
        dialog = std::make_unique<TSaveDialog>(nullptr);
    else
        dialog = std::make_unique<TOpenDialog>(nullptr);
    dialog->SetFileName(FileName());
    dialog->SetDefaultExt(FDefaultExt);
    std::string filter = FFilter;
    if (FDialogKind == fdOpenPicture || FDialogKind == fdSavePicture) {
        // The picture kinds offer the picture types after the caller's own.
        std::string pictures = TPicture::FileFilter();
        // The caller's entries stay in front, so a filter index into them keeps its meaning. An
        // empty filter gets no "|", which would otherwise lead the string.
        filter = filter.empty() ? pictures : filter + "|" + pictures;
    }
    dialog->SetFilter(filter);
    dialog->SetFilterIndex(FFilterIndex);
    dialog->SetInitialDir(FInitialDir);
    dialog->SetOptions(FDialogOptions);
    dialog->SetTitle(FDialogTitle);
    // The handler and the dialog's loop may free this edit (a timer, the form closing): it then takes
    // nothing and tells nobody.
    TPersistentRef<TKvxFileNameEdit> self(this);
    if (OnClickBtn)
        OnClickBtn(this);
    if (!self)
        return;
    // The dialog belongs to this function and not to the edit, so it outlives an edit freed during
    // the loop.
    const bool chosen = plat::ModalRun([&dialog] { return dialog->Execute(); }, self);
    if (!self)
        return;
    if (chosen) {
        // The edit's change handlers run the caller's code, which may free the edit too.
        FFilterIndex = dialog->FilterIndex();
        // The filter index is stored before this call, while the edit is known to exist.
        SetTextProp(dialog->FileName());
        if (self && OnDialogExit)
            OnDialogExit(this, true);
        // SetTextProp clears the modified state, so the mark has to follow it. Coming after
        // OnDialogExit, it also holds when that handler writes the text again.
        if (self)
            SetModifiedState(true);
    } else if (OnDialogExit) {
        // On cancel the text, filter index and modified state stay as they were.
        OnDialogExit(this, false);
    }
}

} // namespace ui
