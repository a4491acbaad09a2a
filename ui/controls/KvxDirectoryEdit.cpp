/*
 * Turns the button edit into a folder picker: a value is valid when it names an existing folder,
 * and the button runs a modal browser. ButtonClick is the main path: it starts from the text or
 * the current directory, lets OnShowDirectoryDialog change that, runs the browser, reports to
 * OnDialogClose and only then stores the choice. Handlers and the modal loop can free the edit, so
 * it holds a persistent reference to itself across them.
 */
#include "ui/controls/KvxDirectoryEdit.h"

#include <exception>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/FolderDialog.h"
#include "platform/ui/ModalRun.h"

using namespace plat;

namespace ui {

namespace {

// The browse glyph: a yellow folder on a transparent ground, 12 by 11.
std::unique_ptr<TBitmap> FolderGlyph() {
    // The ground is filled with fuchsia and that colour is declared transparent at the end, so
    // only the folder shapes show.
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(12, 11);
    TCanvas& c = *bmp->Canvas();
    c.Brush()->SetColor(clFuchsia);
    c.FillRect(TRect(0, 0, 12, 11));
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(0x00FFFF);
    c.Rectangle(0, 2, 12, 11);
    c.Rectangle(0, 1, 5, 3);
    c.Pen()->SetColor(clWhite);
    c.MoveTo(1, 4);
    c.LineTo(11, 4);
    bmp->SetTransparentColor(clFuchsia);
    return bmp;
}

} // namespace

PLAT_CLASS_INFO_CREATABLE(TKvxDirectoryEdit, TKvxEditBtn)

namespace {
// Layouts create the edits by name.
struct TKvxDirectoryEditRegistrar {
    TKvxDirectoryEditRegistrar() { RegisterClass(TKvxDirectoryEdit::StaticClass()); }
} kvxDirectoryEditRegistrar;
} // namespace
PLAT_PROPERTIES(TKvxDirectoryEdit) {
    props.Boolean("AllowNewFolder", &TKvxDirectoryEdit::AllowNewFolder, &TKvxDirectoryEdit::SetAllowNewFolder,
                  true);
    props.String("BrowseDialogText", &TKvxDirectoryEdit::BrowseDialogText,
                 &TKvxDirectoryEdit::SetBrowseDialogText);
    props.Event("OnShowDirectoryDialog", &TKvxDirectoryEdit::OnShowDirectoryDialog);
    props.Event("OnDialogClose", &TKvxDirectoryEdit::OnDialogClose);
    // A plain text edit: the number settings are neither streamed nor settable.
    for (const char* name :
         {"AutoThousandSeparator", "EditAlign", "EditType", "ExcelStyleDecimalSeparator", "PasswordChar",
          "Precision", "Signed", "ShowURL", "URLColor", "OnClickBtn", "OnValueValidate"})
        props.Hide(name);
}

TKvxDirectoryEdit::TKvxDirectoryEdit(TComponent* AOwner) : TKvxEditBtn(AOwner) {
    SetGlyph(FolderGlyph().get());
    SetButtonWidth(18);
    FBrowseDialogText = "Select Directory";
    FAllowNewFolder = true;
}

// Goes through the virtual CanAcceptFolder, so a descendant can change the rule there.
void TKvxDirectoryEdit::DoValueValidate(const std::string& Value, bool& IsValid) {
    CanAcceptFolder(this, Value, IsValid);
}

void TKvxDirectoryEdit::CanAcceptFolder(TObject*, const std::string& Value, bool& IsValid) {
    IsValid = !Value.empty() && DirectoryExists(Value);
}

void TKvxDirectoryEdit::ButtonClick() {
    // The handlers and the browser's loop may free this edit: it then takes nothing and tells nobody.
    TPersistentRef<TKvxDirectoryEdit> self(this);
    std::string start = Text().empty() ? GetCurrentDir() : Text();
    if (OnShowDirectoryDialog)
        OnShowDirectoryDialog(this, start);
    if (!self)
        return;
    // Stripped after the handler has run, so a path it supplies with a trailing delimiter is
    // normalised too.
    start = ExcludeTrailingPathDelimiter(start);
    // The browser opens under the edit, kept on the work area.
    TPoint corner = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top() + Height()))
                             : ClientToScreen(TPoint(0, ClientHeight()));
    // Moves left by the full width but up only as far as needed: a browser 400 wide and 300 high
    // at (900, 700), on a work area ending at 1200 by 900, goes to (500, 600).
    auto place = [corner](const TSize& size, const TRect& work) {
        TPoint p = corner;
        if (p.X + size.cx > work.Right)
            p.X -= size.cx;
        if (p.Y + size.cy >= work.Bottom)
            p.Y = work.Bottom - size.cy;
        return p;
    };
    FSkipNextSpecialKey = true;
    std::string chosen = start;
    const bool ok = ModalRun(
        [&] {
            try {
                return SelectDirectory(FBrowseDialogText, "", chosen, place);
            } catch (const std::exception&) {
                return false; // a failing browser counts as cancelled
            }
        },
        self);
    if (!ok)
        return;
    // An empty result still reaches OnDialogClose, with OK false. OK is passed by value, so the
    // handler cannot veto the change.
    bool fetched = !chosen.empty();
    if (OnDialogClose)
        OnDialogClose(this, chosen, fetched);
    // The handler may have freed the edit, so self is tested before Text() is read. Choosing the
    // folder already shown leaves the modified state alone.
    if (self && fetched && chosen != Text()) {
        SetTextProp(chosen);
        SetModifiedState(true);
    }
}

} // namespace ui
