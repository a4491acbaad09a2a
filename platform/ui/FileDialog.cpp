/*
 * Implements the open and save dialogs as one form that lists folders itself through
 * std::filesystem. Execute builds the form from the dialog's properties, runs it modally and
 * copies the answers back only when it was confirmed. Inside the form, Navigate reads a folder
 * into FNames, and FillList filters and sorts those names into the list box. Accept decides
 * whether the typed text is a folder, a pattern or file names, and CheckName tests each file name
 * before Chosen is filled. Message boxes can outlive the form, so code that continues after one
 * tests a TPersistentRef first.
 */
#include "platform/ui/FileDialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/SpeedButton.h"

namespace plat {

PLAT_CLASS_INFO_CREATABLE(TOpenDialog, TCommonDialog)
PLAT_CLASS_INFO_CREATABLE(TSaveDialog, TOpenDialog)

namespace {

// The static object below runs this constructor during static initialization, so both classes are
// registered without an explicit call.
struct TFileDialogRegistrar {
    TFileDialogRegistrar() { RegisterClasses({&TOpenDialog::StaticClass(), &TSaveDialog::StaticClass()}); }
} fileDialogRegistrar;

// One entry of the filter. ParseFilter leaves Patterns with at least one element, which
// ExtensionToAdd relies on when it calls front().
struct TFileType {
    std::string Name;
    std::vector<std::string> Patterns;
};

// Reads name and pattern list in turn: "Text|*.txt;*.log|All|*" gives two types, the first with
// two patterns. A last name without a pattern part is dropped, and an empty filter gives no types.
std::vector<TFileType> ParseFilter(const std::string& Filter) {
    std::vector<TFileType> types;
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= so that an empty part after a closing bar still counts: "All|" yields "All"
    // and "", which is a complete pair.
    while (start <= Filter.size()) {
        size_t bar = Filter.find('|', start);
        if (bar == std::string::npos)
            bar = Filter.size();
        parts.push_back(Filter.substr(start, bar - start));
        start = bar + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFileType type;
        type.Name = parts[i];
        size_t s = 0;
        const std::string& list = parts[i + 1];
        while (s <= list.size()) {
            size_t semi = list.find(';', s);
            if (semi == std::string::npos)
                semi = list.size();
            std::string p = Trim(list.substr(s, semi - s));
            if (!p.empty())
                type.Patterns.push_back(p);
            s = semi + 1;
        }
        // A type with a blank pattern list shows every file instead of none.
        if (type.Patterns.empty())
            type.Patterns.push_back("*");
        types.push_back(std::move(type));
    }
    return types;
}

bool HasWildcards(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// "*.xml", ".xml" and "xml" all mean the extension "xml".
std::string BareExtension(const std::string& ext) {
    // All leading stars and dots go, but later dots stay: "*.tar.gz" becomes "tar.gz", and "*.*"
    // becomes empty.
    size_t i = 0;
    while (i < ext.size() && (ext[i] == '*' || ext[i] == '.'))
        ++i;
    return ext.substr(i);
}

// Falls back to the root when HOME is unset, empty or not an existing folder, so callers get a
// path in every case.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home && DirectoryExists(home))
        return ExcludeTrailingPathDelimiter(home);
    return "/";
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    return IncludeTrailingPathDelimiter(dir) + name;
}

// An empty result becomes "/", the value on which the upward walk in FillFolderCombo stops.
std::string FolderOf(const std::string& path) {
    std::string dir = ExtractFileDir(path);
    return dir.empty() ? std::string("/") : dir;
}

// The names between double quotes of "a.txt" "b.txt"; the whole text when it has none.
std::vector<std::string> SplitNames(const std::string& text, bool multi) {
    std::vector<std::string> names;
    if (multi && text.find('"') != std::string::npos) {
        size_t i = 0;
        while ((i = text.find('"', i)) != std::string::npos) {
            size_t end = text.find('"', i + 1);
            // A missing closing quote lets the name run to the end of the text, so a half-typed
            // last name still counts. Text outside the quotes is ignored.
            if (end == std::string::npos)
                end = text.size();
            std::string name = text.substr(i + 1, end - i - 1);
            if (!Trim(name).empty())
                names.push_back(name);
            i = end + 1;
            if (end >= text.size())
                break;
        }
        return names;
    }
    std::string name = Trim(text);
    // Quotes around a single name are not part of it.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    if (!name.empty())
        names.push_back(name);
    return names;
}

// Folders and files with their pictures.
class TFileListBox : public TCustomListBox {
public:
    explicit TFileListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
        SetStyle(lbOwnerDrawFixed);
        SetItemHeight(18);
    }
    // Runs parallel to Items: Folder[i] tells whether item i is a folder. FillList must change
    // both together, since the selection code indexes it without a bounds check.
    std::vector<bool> Folder;

protected:
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override {
        TCanvas* c = Canvas();
        TBrush saved;
        // Keeps the brush as it was handed in, to be put back once the row and its icon are drawn.
        saved.Assign(c->Brush());
        c->FillRect(Rect);
        // An index that has no flag is drawn as a file.
        bool folder = Index < static_cast<int>(Folder.size()) && Folder[Index];
        if (folder)
            DrawSmallFolderIcon(*c, Rect.Left + 2, Rect.Top + 1);
        else
            DrawSmallFileIcon(*c, Rect.Left + 2, Rect.Top + 1);
        c->Brush()->Assign(&saved);
        // The row is already filled, so the text goes over it with a clear brush. DT_NOPREFIX
        // keeps an ampersand in a file name from being taken as an underline mark.
        c->Brush()->SetStyle(bsClear);
        TRect t(Rect.Left + 22, Rect.Top, Rect.Right, Rect.Bottom);
        c->TextRect(t, Items()->Get(Index), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        c->Brush()->SetStyle(bsSolid);
    }
};

// A 16-pixel glyph on a background the speed button leaves out.
std::unique_ptr<TBitmap> NewGlyph() {
    auto bmp = std::make_unique<TBitmap>(16, 16);
    bmp->Canvas()->Brush()->SetColor(RGB(255, 0, 255));
    bmp->Canvas()->FillRect(TRect(0, 0, 16, 16));
    return bmp;
}

std::unique_ptr<TBitmap> UpGlyph() {
    auto bmp = NewGlyph();
    TCanvas& c = *bmp->Canvas();
    DrawSmallFolderIcon(c, 0, 2);
    // An arrow pointing up out of the folder.
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clBlack);
    const TPoint head[] = {{8, 1}, {12, 5}, {4, 5}};
    c.Polygon(head);
    c.FillRect(TRect(7, 5, 10, 11));
    return bmp;
}

std::unique_ptr<TBitmap> HomeGlyph() {
    auto bmp = NewGlyph();
    TCanvas& c = *bmp->Canvas();
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(RGB(192, 64, 64));
    const TPoint roof[] = {{8, 1}, {15, 8}, {1, 8}};
    c.Polygon(roof);
    c.Brush()->SetColor(RGB(255, 255, 224));
    c.Rectangle(3, 8, 14, 15);
    c.Brush()->SetColor(RGB(128, 80, 32));
    c.FillRect(TRect(7, 10, 10, 15));
    return bmp;
}

constexpr int kClientWidth = 560;
// The height without the read-only row; Build adds kReadOnlyRow when the check box is shown,
// giving 384 instead of 360.
constexpr int kClientHeight = 360;
constexpr int kReadOnlyRow = 24;

// The window behind both dialogs. It copies what it needs from the dialog component in Build and
// leaves its answers in Chosen, so it does not write to the component.
class TFileDialogForm : public TDialogForm {
    PLAT_CLASS(TFileDialogForm)
public:
    explicit TFileDialogForm(TComponent* AOwner) : TDialogForm(AOwner) {}
    // Drops the double click still waiting in the main thread queue; its lambda holds this form's
    // pointer and would otherwise run after the form is gone.
    ~TFileDialogForm() override { RemoveQueuedCalls(this); }

    // Creates the controls and opens the first folder, so it must come before the form is run.
    void Build(const TOpenDialog& Dialog, bool Save);

    // Answers, once confirmed.
    std::vector<std::string> Chosen;
    int TypeIndex() const { return FTypeCombo->ItemIndex(); }
    // False as well when the check box was never created.
    bool ReadOnlyChecked() const { return FReadOnly && FReadOnly->Checked(); }

private:
    // Shows a folder; false (with a message when Report) when it cannot be read.
    bool Navigate(const std::string& Dir, bool Report = true);
    void FillList();
    void FillFolderCombo();
    void UpdateNameFromSelection();
    void ListDblClick();
    // Tries the cases in a fixed order: folder box, folder in the list, wildcard pattern, folder
    // name, then file names. Only the last one closes the form; the others return with it still
    // open.
    void Accept();
    // Path receives the full name, with any added extension, and is filled in even when the answer
    // is false.
    bool CheckName(const std::string& Typed, std::string& Path);
    std::string Resolve(const std::string& Typed) const;
    std::string ExtensionToAdd() const;
    std::vector<std::string> Patterns() const;
    void Warn(const std::string& Text);
    // Whether the keyboard focus is on the container or on a control inside it.
    bool Within(TWinControl* Container) const;

    bool FSave = false;
    TOpenOptions FOptions = 0;
    std::string FDefaultExt;
    std::vector<TFileType> FTypes;
    // Changed only by a Navigate that succeeded, so it names the folder the list shows.
    std::string FDir;
    std::string FPatternOverride; // a wildcard name typed by the user
    // All names of FDir, unfiltered, so a new type or pattern can be applied without listing the
    // folder again.
    std::vector<std::string> FNames;

    TComboBox* FFolderCombo = nullptr;
    TSpeedButton* FUpButton = nullptr;
    TSpeedButton* FHomeButton = nullptr;
    TFileListBox* FList = nullptr;
    TEdit* FNameEdit = nullptr;
    TComboBox* FTypeCombo = nullptr;
    TButton* FOkButton = nullptr;
    // Stays null unless Build makes an open dialog without ofHideReadOnly.
    TCheckBox* FReadOnly = nullptr;
};

PLAT_CLASS_INFO(TFileDialogForm, TDialogForm)

void TFileDialogForm::Build(const TOpenDialog& Dialog, bool Save) {
    FSave = Save;
    FOptions = Dialog.Options();
    FDefaultExt = BareExtension(Dialog.DefaultExt());
    FTypes = ParseFilter(Dialog.Filter());
    SetCaption(!Dialog.Title().empty() ? Dialog.Title() : Save ? "Save As" : "Open");

    // Saving never offers the check box, whatever the options say.
    const bool readOnlyBox = !Save && !(FOptions & ofHideReadOnly);
    const int w = kClientWidth, h = kClientHeight + (readOnlyBox ? kReadOnlyRow : 0);
    SetClientWidth(w);
    SetClientHeight(h);
    if (FOptions & ofEnableSizing) {
        SetBorderStyle(bsSizeable);
        Constraints()->SetMinWidth(440);
        Constraints()->SetMinHeight(280);
    }

    FFolderCombo = Add<TComboBox>("FolderCombo", TRect(80, 10, w - 72, 31));
    FFolderCombo->SetTabStop(true);
    FFolderCombo->SetDropDownCount(12);
    FFolderCombo->SetAnchors(akLeft | akTop | akRight);
    AddLabel("FolderLabel", "Look &in:", 10, 14, FFolderCombo)->SetAnchors(akLeft | akTop);
    FUpButton = Add<TSpeedButton>("UpButton", TRect(w - 64, 9, w - 38, 32));
    FUpButton->SetGlyph(UpGlyph().get());
    FUpButton->SetHint("Up One Level");
    FUpButton->SetShowHint(true);
    FUpButton->SetAnchors(akTop | akRight);
    FUpButton->OnClick = [this](TObject*) {
        if (FDir != "/")
            Navigate(FolderOf(FDir));
    };
    FHomeButton = Add<TSpeedButton>("HomeButton", TRect(w - 36, 9, w - 10, 32));
    FHomeButton->SetGlyph(HomeGlyph().get());
    FHomeButton->SetHint("Home");
    FHomeButton->SetShowHint(true);
    FHomeButton->SetAnchors(akTop | akRight);
    FHomeButton->OnClick = [this](TObject*) { Navigate(HomeFolder()); };

    // Both rows are measured from kClientHeight, not from h: the name row starts at 278 and the
    // type row at 308, which leaves the check box its place at 338 with the extra height below.
    const int nameTop = kClientHeight - 82, typeTop = kClientHeight - 52;
    FList = Add<TFileListBox>("FileList", TRect(10, 40, w - 10, nameTop - 10));
    FList->SetTabStop(true);
    FList->SetAnchors(akLeft | akTop | akRight | akBottom);
    // Several names can only be chosen for opening; Accept applies the same condition when it
    // splits the text.
    if (!Save && (FOptions & ofAllowMultiSelect)) {
        FList->SetMultiSelect(true);
        FList->SetExtendedSelect(true);
    }
    FList->OnClick = [this](TObject*) { UpdateNameFromSelection(); };
    // After the click is done: opening a folder refills the list under the mouse.
    FList->OnDblClick = [this](TObject*) { QueueInMainThread([this] { ListDblClick(); }, this); };
    FList->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        if (Key == VK_BACK) {
            // Marks the key as handled, also at the root, where there is nowhere to go.
            Key = 0;
            if (FDir != "/")
                Navigate(FolderOf(FDir));
        }
    };

    FNameEdit = Add<TEdit>("FileNameEdit", TRect(100, nameTop, w - 112, nameTop + 21));
    FNameEdit->SetTabStop(true);
    FNameEdit->SetAnchors(akLeft | akRight | akBottom);
    AddLabel("FileNameLabel", "File &name:", 10, nameTop + 4, FNameEdit)->SetAnchors(akLeft | akBottom);
    // With mrNone the button does not close the form by itself. Accept sets mrOk after all names
    // have passed.
    FOkButton = AddButton("OKButton", Save ? "&Save" : "&Open",
                          TRect(w - 100, nameTop - 1, w - 10, nameTop + 24), mrNone);
    FOkButton->SetDefault(true);
    FOkButton->SetAnchors(akRight | akBottom);
    FOkButton->OnClick = [this](TObject*) { Accept(); };

    FTypeCombo = Add<TComboBox>("FileTypeCombo", TRect(100, typeTop, w - 112, typeTop + 21));
    FTypeCombo->SetStyle(csDropDownList);
    FTypeCombo->SetTabStop(true);
    FTypeCombo->SetAnchors(akLeft | akRight | akBottom);
    AddLabel("FileTypeLabel", Save ? "Save as &type:" : "Files of &type:", 10, typeTop + 4, FTypeCombo)
        ->SetAnchors(akLeft | akBottom);
    auto* cancel =
        AddButton("CancelButton", "Cancel", TRect(w - 100, typeTop - 1, w - 10, typeTop + 24), mrCancel);
    cancel->SetCancel(true);
    cancel->SetAnchors(akRight | akBottom);
    for (const TFileType& t : FTypes)
        FTypeCombo->Items()->Add(t.Name);
    // Without types the combo has nothing to choose, and Patterns falls back to "*".
    if (FTypes.empty()) {
        FTypeCombo->SetEnabled(false);
    } else {
        // FilterIndex counts from 1 and the combo from 0: 2 selects item 1. A value outside the
        // list, such as 0, selects the first type.
        int index = Dialog.FilterIndex();
        FTypeCombo->SetItemIndex(index >= 1 && index <= static_cast<int>(FTypes.size()) ? index - 1 : 0);
    }
    FTypeCombo->OnSelect = [this](TObject*) {
        // A typed pattern takes precedence over the type, so it must be cleared before the new
        // type can have an effect.
        FPatternOverride.clear();
        FillList();
    };
    if (readOnlyBox) {
        FReadOnly = Add<TCheckBox>("ReadOnlyCheck", TRect(100, kClientHeight - 22, 300, kClientHeight - 5));
        FReadOnly->SetCaption("Open as &read-only");
        FReadOnly->SetChecked((FOptions & ofReadOnly) != 0);
        FReadOnly->SetTabStop(true);
        FReadOnly->SetAnchors(akLeft | akBottom);
    }
    FFolderCombo->OnSelect = [this](TObject*) {
        int i = FFolderCombo->ItemIndex();
        if (i >= 0)
            Navigate(FFolderCombo->Items()->Get(i));
    };

    // The folder of the given file name first, then the initial folder, then the current one.
    std::string start;
    const std::string fileDir = ExtractFileDir(Dialog.FileName());
    if (!fileDir.empty() && DirectoryExists(ExpandFileName(fileDir)))
        start = ExpandFileName(fileDir);
    else if (!Dialog.InitialDir().empty() && DirectoryExists(ExpandFileName(Dialog.InitialDir())))
        start = ExpandFileName(Dialog.InitialDir());
    else
        start = GetCurrentDir();
    // The last way warns when even the root cannot be read; the dialog component, with its owner, may
    // go while the warning shows.
    const std::string name = ExtractFileName(Dialog.FileName());
    const TPersistentRef<TFileDialogForm> self(this);
    // Stops at the first folder that opens. The first two attempts pass false for Report and fail
    // silently.
    ModalRun([&] { return Navigate(start, false) || Navigate(HomeFolder(), false) || Navigate("/"); }, self);
    if (!self)
        return;
    // The name was copied out of Dialog before the modal run, because Dialog may no longer exist
    // here.
    self->FNameEdit->SetTextProp(name);
    self->SetActiveControl(self->FNameEdit);
}

std::vector<std::string> TFileDialogForm::Patterns() const {
    // A typed pattern wins over the chosen type. It also stays in force while the user moves
    // between folders, until a type is selected.
    if (!FPatternOverride.empty())
        return {FPatternOverride};
    int i = FTypeCombo->ItemIndex();
    if (i >= 0 && i < static_cast<int>(FTypes.size()))
        return FTypes[i].Patterns;
    return {"*"};
}

// Opens the folder before changing any state, so a failure leaves the old folder, names and list
// as they were. After a warning it returns at once without touching a member, since the form may
// be gone by then.
bool TFileDialogForm::Navigate(const std::string& Dir, bool Report) {
    namespace fs = std::filesystem;
    std::string dir = ExcludeTrailingPathDelimiter(ExpandFileName(Dir));
    // Nothing left after the trailing delimiter is removed means the path was the root.
    if (dir.empty())
        dir = "/";
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        if (!Report)
            return false;
        if (!DirectoryExists(dir))
            Warn(dir + "\nPath does not exist.\nPlease verify the correct path was given.");
        else
            Warn(dir + "\nThe folder cannot be opened: " + ec.message() + ".");
        return false;
    }
    FNames.clear();
    // increment with an error code reports a failed read through ec instead of throwing. The names
    // read up to then are still shown.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        FNames.push_back(it->path().filename().string());
    }
    FDir = dir;
    // Both fill methods read FDir or FNames, so they run after those are set.
    FillFolderCombo();
    FillList();
    FUpButton->SetEnabled(FDir != "/");
    return true;
}

// Lists the way from the root to the current folder: "/usr/share/doc" gives "/", "/usr",
// "/usr/share" and "/usr/share/doc". The home folder is added at the end unless it is already on
// that way.
void TFileDialogForm::FillFolderCombo() {
    std::vector<std::string> chain;
    for (std::string d = FDir;; d = FolderOf(d)) {
        // The walk goes upward, so inserting at the front puts the root first.
        chain.insert(chain.begin(), d);
        if (d == "/")
            break;
    }
    const std::string home = HomeFolder();
    if (std::find(chain.begin(), chain.end(), home) == chain.end())
        chain.push_back(home);
    TStrings* items = FFolderCombo->Items();
    items->BeginUpdate();
    items->Clear();
    for (const std::string& d : chain)
        items->Add(d);
    items->EndUpdate();
    FFolderCombo->SetItemIndex(items->IndexOf(FDir));
    // Sets the text too, replacing whatever the user had typed in the box.
    FFolderCombo->SetTextProp(FDir);
}

void TFileDialogForm::FillList() {
    std::vector<std::string> folders, files;
    const std::vector<std::string> patterns = Patterns();
    for (const std::string& name : FNames) {
        if (name.empty() || name[0] == '.')
            continue; // hidden, as file browsers here do
        // Folders skip the patterns, so the user can still move on when "*.txt" is in force.
        if (DirectoryExists(JoinPath(FDir, name))) {
            folders.push_back(name);
            continue;
        }
        for (const std::string& p : patterns)
            if (MatchesMask(name, p)) {
                files.push_back(name);
                // One match is enough; without the break a file that fits two patterns would be
                // listed twice.
                break;
            }
    }
    auto byName = [](const std::string& a, const std::string& b) {
        // Names that differ only in case compare as equal here, so the plain comparison decides
        // and their order does not depend on how the folder was read.
        int c = AnsiCompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    TStrings* items = FList->Items();
    items->BeginUpdate();
    items->Clear();
    // Emptied together with the items and refilled in the same order, folders first, to keep the
    // two in step.
    FList->Folder.clear();
    for (const std::string& f : folders) {
        items->Add(f);
        FList->Folder.push_back(true);
    }
    for (const std::string& f : files) {
        items->Add(f);
        FList->Folder.push_back(false);
    }
    items->EndUpdate();
    FList->SetTopIndex(0);
    FList->Invalidate();
}

void TFileDialogForm::UpdateNameFromSelection() {
    std::vector<std::string> files;
    for (int i = 0; i < FList->Count(); ++i)
        if (FList->Selected(i) && !FList->Folder[i])
            files.push_back(FList->Items()->Get(i));
    // With only folders selected, the name already in the edit is kept.
    if (files.empty())
        return;
    // A single name goes in without quotes. Several are written as "a.txt" "b.txt", the form
    // SplitNames reads back in Accept.
    if (files.size() == 1) {
        FNameEdit->SetTextProp(files[0]);
        return;
    }
    std::string text;
    for (const std::string& f : files)
        text += (text.empty() ? "\"" : " \"") + f + "\"";
    FNameEdit->SetTextProp(text);
}

void TFileDialogForm::ListDblClick() {
    // Runs from the queue some time after the click, so the index is checked against the list as
    // it is now.
    int i = FList->ItemIndex();
    if (i < 0 || i >= FList->Count())
        return;
    const std::string name = FList->Items()->Get(i);
    if (FList->Folder[i]) {
        Navigate(JoinPath(FDir, name));
        return;
    }
    // Accept works from the edit, so the name must be there first. The focus may still be in the
    // list, but the item is a file, so the folder case in Accept passes it by.
    FNameEdit->SetTextProp(name);
    Accept();
}

bool TFileDialogForm::Within(TWinControl* Container) const {
    // Walks up the parents from the focused control, so focus on a child of the combo box counts
    // as well.
    for (TControl* c = FindControl(GetFocus()); c; c = c->Parent())
        if (c == Container)
            return true;
    return false;
}

std::string TFileDialogForm::Resolve(const std::string& Typed) const {
    std::string t = Typed;
    // Only "~" alone or before a slash means the home folder; "~notes" remains an ordinary name.
    if (t == "~" || t.rfind("~/", 0) == 0)
        t = HomeFolder() + t.substr(1);
    // Relative names start from the folder on show, not from the process's current folder. Empty
    // text therefore resolves to the folder on show.
    if (t.empty() || t[0] != '/')
        t = JoinPath(FDir, t);
    std::string full = ExpandFileName(t);
    return full.empty() ? std::string("/") : full;
}

std::string TFileDialogForm::ExtensionToAdd() const {
    // Without a default extension none is added, even if the chosen type has one.
    if (FDefaultExt.empty())
        return {};
    // A type that names exactly one extension gives its own.
    int i = FTypeCombo->ItemIndex();
    if (FPatternOverride.empty() && i >= 0 && i < static_cast<int>(FTypes.size())) {
        const std::string& p = FTypes[i].Patterns.front();
        // Only the first pattern counts: "*.jpg;*.png" gives "jpg". Patterns such as "*" or
        // "*.htm?" do not name a fixed extension, so the default is used.
        if (p.rfind("*.", 0) == 0 && p.size() > 2 && !HasWildcards(p.substr(2)))
            return p.substr(2);
    }
    return FDefaultExt;
}

void TFileDialogForm::Warn(const std::string& Text) {
    MessageBox(WindowHandle(), Text, Caption(), MB_OK | MB_ICONWARNING);
}

// Each failed test shows its message and returns at once. No member is used after a box has been
// shown, because the form may have gone meanwhile.
bool TFileDialogForm::CheckName(const std::string& Typed, std::string& Path) {
    Path = Resolve(Typed);
    // A trailing slash asks for a folder, which cannot be an answer. For a single name, Accept has
    // already opened the folder if it exists.
    if (!Typed.empty() && Typed.back() == '/') {
        Warn(Path + "\nPath does not exist.\nPlease verify the correct path was given.");
        return false;
    }
    std::string ext = ExtensionToAdd();
    // Done before the tests below so that they look at the final name. When opening, an existing
    // file "Makefile" is taken as it stands; when saving with "txt", "notes" becomes "notes.txt"
    // even if "notes" exists.
    if (ExtractFileExt(Path).empty() && !ext.empty() && !(!FSave && FileExists(Path)))
        Path += "." + ext;
    const std::string folder = FolderOf(Path);
    if (!DirectoryExists(folder)) {
        Warn(folder + "\nPath does not exist.\nPlease verify the correct path was given.");
        return false;
    }
    if (!FSave && (FOptions & ofFileMustExist) && !FileExists(Path)) {
        Warn(Path + "\nFile not found.\nPlease verify the correct file name was given.");
        return false;
    }
    if (FSave && DirectoryExists(Path)) {
        Warn(Path + "\nis a folder. Please give the name of a file.");
        return false;
    }
    // MB_DEFBUTTON2 makes No the default, so a second press of Enter does not replace the file.
    if (FSave && (FOptions & ofOverwritePrompt) && FileExists(Path)) {
        int answer =
            MessageBox(WindowHandle(), ExtractFileName(Path) + " already exists.\nDo you want to replace it?",
                       "Confirm Save As", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        if (answer != IDYES)
            return false;
    }
    return true;
}

void TFileDialogForm::Accept() {
    // A warning box may show on the way, and the form may go while it does.
    TPersistentRef<TFileDialogForm> self(this);
    // Enter in the folder box opens the folder typed there.
    if (Within(FFolderCombo)) {
        const std::string typed = Resolve(Trim(FFolderCombo->Text()));
        // typed is a local copy, and self is tested before the next use of a member.
        const bool opened = ModalRun([&] { return Navigate(typed); }, self);
        if (!self)
            return;
        if (opened)
            FList->SetFocus();
        else
            FFolderCombo->SetTextProp(FDir);
        return;
    }
    // Enter on a folder of the list (the only item chosen) opens it.
    if (Within(FList)) {
        int i = FList->ItemIndex();
        // With multiple selection the current item need not be selected, nor be the only one, so
        // both are checked before Enter opens it.
        bool alone = !FList->MultiSelect() || FList->SelCount() == 1;
        if (i >= 0 && i < FList->Count() && FList->Folder[i] && FList->Selected(i) && alone) {
            Navigate(JoinPath(FDir, FList->Items()->Get(i)));
            return;
        }
    }
    const std::string text = Trim(FNameEdit->Text());
    if (text.empty())
        return;
    const bool multi = !FSave && (FOptions & ofAllowMultiSelect);
    std::vector<std::string> names = SplitNames(text, multi);
    if (names.empty())
        return;
    // A typed pattern filters the list (in its folder, when it names one).
    if (names.size() == 1 && HasWildcards(names[0])) {
        std::string pattern = names[0];
        size_t slash = pattern.rfind('/');
        if (slash != std::string::npos) {
            const std::string folder = Resolve(pattern.substr(0, slash + 1));
            // Navigate warns only on its way to returning false, so after true no box has been
            // shown and the members can still be used.
            if (!ModalRun([&] { return Navigate(folder); }, self))
                return;
            pattern = pattern.substr(slash + 1);
            FNameEdit->SetTextProp(pattern);
        }
        // Navigate filled the list with the previous patterns, so it is filled again once the new
        // one is set.
        FPatternOverride = pattern;
        FillList();
        return;
    }
    // A folder name opens that folder.
    if (names.size() == 1) {
        std::string path = Resolve(names[0]);
        if (DirectoryExists(path)) {
            // The name has served its purpose when the folder opens; if it does not, the text
            // stays for the user to correct.
            if (ModalRun([&] { return Navigate(path); }, self))
                FNameEdit->SetTextProp("");
            return;
        }
    }
    // Collected locally, so one rejected name leaves Chosen untouched and the form open.
    std::vector<std::string> chosen;
    for (const std::string& name : names) {
        std::string path;
        const bool named = ModalRun([&] { return CheckName(name, path); }, self);
        if (!self)
            return;
        if (!named) {
            FNameEdit->SetFocus();
            return;
        }
        chosen.push_back(path);
    }
    // Set before the modal result, because Execute reads Chosen as soon as the form ends with
    // mrOk.
    Chosen = std::move(chosen);
    SetModalResult(mrOk);
}

} // namespace

PLAT_PROPERTIES(TOpenDialog) {
    props.String("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    props.String("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    props.String("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    props.Integer("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex, 1);
    props.String("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    props.Set("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions, kOpenOptionNames,
              TOpenOptions(ofHideReadOnly | ofEnableSizing));
    props.String("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    auto form = MakeDialogForm<TFileDialogForm>(nullptr);
    form->Build(*this, IsSaveDialog());
    // Cancelling returns here, before any property of the dialog has been changed.
    if (RunModal(*form) != mrOk || form->Chosen.empty())
        return false;
    FFiles->Clear();
    for (const std::string& f : form->Chosen)
        FFiles->Add(f);
    // FileName takes the first of several names; the full set is in FFiles.
    FFileName = form->Chosen.front();
    // Back to counting from 1. Without types there is no selected item, and FilterIndex keeps its
    // value.
    if (form->TypeIndex() >= 0)
        FFilterIndex = form->TypeIndex() + 1;
    // The flag follows the check box only when the box was shown; otherwise the caller's setting
    // is kept.
    if (!IsSaveDialog() && !(FOptions & ofHideReadOnly)) {
        if (form->ReadOnlyChecked())
            FOptions |= ofReadOnly;
        else
            FOptions &= ~ofReadOnly;
    }
    const std::string ext = BareExtension(FDefaultExt);
    // Compared without leading dots and without regard to case, so ".TXT" matches a default of
    // "txt". Only the first file is looked at, and the flag is cleared on a match so that no
    // earlier result lingers.
    if (!ext.empty() && !SameText(BareExtension(ExtractFileExt(FFileName)), ext))
        FOptions |= ofExtensionDifferent;
    else
        FOptions &= ~ofExtensionDifferent;
    // Moves the whole process to the folder of the first file, which changes how later relative
    // paths resolve. The error code keeps a failure from throwing, and Execute still answers true.
    if (!(FOptions & ofNoChangeDir)) {
        std::error_code ec;
        std::filesystem::current_path(FolderOf(FFileName), ec);
    }
    return true;
}

} // namespace plat
