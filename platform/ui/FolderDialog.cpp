/*
 * Shows a modal folder browser and writes the confirmed folder back to the caller's string.
 * SelectDirectory builds the form, places it, runs it and copies Chosen out after an mrOk answer.
 * Inside the form, OpenFolder refills the list for one folder, a click copies a row's path into
 * the edit, and a double-click opens that row. Accept reads the edit alone, so the list affects
 * the answer only through the text it put there. Build sets FRoot before it calls OpenFolder,
 * because the root ends the walk up the tree.
 */
#include "platform/ui/FolderDialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Screen.h"

namespace plat {

namespace {

std::string ParentOf(const std::string& path) {
    std::string dir = ExtractFileDir(path);
    return dir.empty() ? std::string("/") : dir;
}

// Gives paths one spelling, absolute and without a trailing '/', because IsUnder and OpenFolder
// compare them as plain text. When stripping the delimiter leaves nothing, the path was the root.
std::string Normalized(const std::string& path) {
    std::string full = ExcludeTrailingPathDelimiter(ExpandFileName(path));
    return full.empty() ? std::string("/") : full;
}

// Expects normalized paths. The character after the prefix has to be '/', so with root "/data" the
// path "/data/x" passes while "/database" fails on its 'b'. The root "/" is answered first,
// because it ends in the separator itself and the last test would refuse "/data".
bool IsUnder(const std::string& path, const std::string& root) {
    if (root == "/" || path == root)
        return true;
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

struct TFolderEntry {
    std::string Path;
    int Level = 0;
};

constexpr int kIndent = 12;

// The folders from the root down to the one shown, then its subfolders, each indented by its depth.
class TFolderListBox : public TCustomListBox {
public:
    explicit TFolderListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
        SetStyle(lbOwnerDrawFixed);
        SetItemHeight(18);
    }
    // Runs parallel to Items: DrawItem looks up a row's depth here by the row's index, so the two
    // have to be filled together.
    std::vector<TFolderEntry> Entries;

protected:
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override {
        TCanvas* c = Canvas();
        TBrush saved;
        // Keeps the brush as it was handed in while the whole row is painted in the list's own
        // colour; it is put back below for the highlight behind the name.
        saved.Assign(c->Brush());
        c->Brush()->SetColor(Color());
        c->FillRect(Rect);
        int x = Rect.Left + 2 + Entries[Index].Level * kIndent;
        DrawSmallFolderIcon(*c, x, Rect.Top + 1);
        // Only the name is highlighted, as in a tree.
        const std::string text = Items()->Get(Index);
        TRect t(x + 19, Rect.Top + 1, x + 19 + c->TextWidth(text) + 4, Rect.Bottom - 1);
        c->Brush()->Assign(&saved);
        if (State & odSelected)
            c->FillRect(t);
        c->Brush()->SetStyle(bsClear);
        TRect tt(t.Left + 2, t.Top, t.Right, t.Bottom);
        c->TextRect(tt, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        c->Brush()->SetStyle(bsSolid);
    }
};

class TFolderForm : public TDialogForm {
    PLAT_CLASS(TFolderForm)
public:
    explicit TFolderForm(TComponent* AOwner) : TDialogForm(AOwner) {}
    // A double-click leaves a queued call that captures this form; dropping it here keeps it from
    // running on a destroyed form.
    ~TFolderForm() override { RemoveQueuedCalls(this); }

    void Build(const std::string& Caption, const std::string& Root, const std::string& Directory);
    std::string Chosen;

private:
    void OpenFolder(const std::string& Folder, const std::string& Selected);
    void Accept();
    void Warn(const std::string& Text) {
        MessageBox(WindowHandle(), Text, Caption(), MB_OK | MB_ICONWARNING);
    }

    std::string FRoot;
    std::string FCurrent;
    TFolderListBox* FList = nullptr;
    TEdit* FEdit = nullptr;
};

PLAT_CLASS_INFO(TFolderForm, TDialogForm)

void TFolderForm::Build(const std::string& Caption, const std::string& Root, const std::string& Directory) {
    SetCaption("Browse for Folder");
    FRoot = Root.empty() ? std::string("/") : Normalized(Root);
    if (!DirectoryExists(FRoot))
        FRoot = "/";
    const int w = 320, inner = w - 24;
    TSize text = MeasureText(Caption, inner, false);
    auto* label = Add<TLabel>("CaptionLabel", Bounds(12, 10, text.cx, text.cy));
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetShowAccelChar(false);
    label->SetCaption(Caption);
    label->SetBounds(12, 10, text.cx, text.cy);
    int listTop = 10 + (Caption.empty() ? 0 : text.cy + 8);
    FList = Add<TFolderListBox>("FolderList", Bounds(12, listTop, inner, 232));
    FList->SetTabStop(true);
    FList->OnClick = [this](TObject*) {
        int i = FList->ItemIndex();
        if (i >= 0 && i < static_cast<int>(FList->Entries.size()))
            FEdit->SetTextProp(FList->Entries[i].Path);
    };
    // After the click is done: opening refills the list under the mouse.
    FList->OnDblClick = [this](TObject*) {
        QueueInMainThread(
            [this] {
                int i = FList->ItemIndex();
                if (i >= 0 && i < static_cast<int>(FList->Entries.size()))
                    OpenFolder(FList->Entries[i].Path, FList->Entries[i].Path);
            },
            this);
    };
    int editTop = listTop + 232 + 10;
    FEdit = Add<TEdit>("FolderEdit", Bounds(60, editTop, inner - 48, 21));
    FEdit->SetTabStop(true);
    AddLabel("FolderLabel", "Fol&der:", 12, editTop + 4, FEdit);
    int buttonsTop = editTop + 21 + 12;
    // With mrNone the button does not close the form by itself; Accept sets mrOk once the path has
    // passed its checks.
    auto* ok = AddButton("OKButton", "OK", Bounds(w - 12 - 75 - 6 - 75, buttonsTop, 75, 25), mrNone);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { Accept(); };
    AddButton("CancelButton", "Cancel", Bounds(w - 12 - 75, buttonsTop, 75, 25), mrCancel)->SetCancel(true);
    SetClientWidth(w);
    SetClientHeight(buttonsTop + 25 + 12);

    std::string start = Directory.empty() ? std::string() : Normalized(Directory);
    if (start.empty() || !DirectoryExists(start) || !IsUnder(start, FRoot))
        start = FRoot;
    OpenFolder(start, start);
    SetActiveControl(FList);
}

void TFolderForm::OpenFolder(const std::string& Folder, const std::string& Selected) {
    namespace fs = std::filesystem;
    std::vector<TFolderEntry> entries;
    std::vector<std::string> chain;
    // Walks up from Folder and inserts each parent in front, so the chain reads from the top down.
    // With root "/home" and folder "/home/a/b" it holds "/home", "/home/a" and "/home/a/b" at
    // levels 0, 1 and 2, and the subfolders get level 3. Stopping at "/" as well ends the loop for
    // a folder that does not lie under FRoot.
    for (std::string d = Folder;; d = ParentOf(d)) {
        chain.insert(chain.begin(), d);
        if (d == FRoot || d == "/")
            break;
    }
    for (size_t i = 0; i < chain.size(); ++i)
        entries.push_back({chain[i], static_cast<int>(i)});
    std::vector<std::string> subs;
    std::error_code ec;
    // The error_code forms report an unreadable folder through ec instead of throwing; the loop
    // then ends with the names collected so far.
    for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && DirectoryExists(it->path().string()))
            subs.push_back(name);
    }
    // A single entry means that Folder is the top of the tree. If it has vanished, the list, the
    // edit and FCurrent stay as they are; a vanished folder further down is still shown below its
    // parents.
    if (ec && entries.size() == 1 && subs.empty() && !DirectoryExists(Folder))
        return;
    // Names that differ only in case, such as "Docs" and "docs", fall back to byte order, so their
    // order does not depend on how the directory was read.
    std::sort(subs.begin(), subs.end(), [](const std::string& a, const std::string& b) {
        int c = AnsiCompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    // For "/" the prefix is dropped, so that "usr" becomes "/usr" and not "//usr".
    for (const std::string& s : subs)
        entries.push_back(
            {(Folder == "/" ? std::string() : Folder) + "/" + s, static_cast<int>(chain.size())});

    FCurrent = Folder;
    FList->Entries = entries;
    TStrings* items = FList->Items();
    items->BeginUpdate();
    items->Clear();
    for (size_t i = 0; i < entries.size(); ++i)
        items->Add(i == 0 ? entries[i].Path : ExtractFileName(entries[i].Path));
    items->EndUpdate();
    int selected = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Path == Selected)
            selected = static_cast<int>(i);
    FList->SetItemIndex(selected);
    FList->MakeVisible(selected);
    FEdit->SetTextProp(entries[selected].Path);
}

void TFolderForm::Accept() {
    std::string typed = Trim(FEdit->Text());
    if (typed.empty())
        return;
    // Only "~" and "~/..." stand for the home folder: with HOME=/home/u, "~/src" becomes
    // "/home/u/src". A name such as "~old" is taken as it is, relative to the folder shown.
    if (typed == "~" || typed.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        typed = std::string(home ? home : "/") + typed.substr(1);
    }
    std::string path = Normalized(typed[0] == '/' ? typed : FCurrent + "/" + typed);
    if (!DirectoryExists(path)) {
        Warn(path + "\nPath does not exist.\nPlease verify the correct path was given.");
        return;
    }
    // The edit accepts any path, so the limit to the root has to be enforced here as well.
    if (!IsUnder(path, FRoot)) {
        Warn(path + "\nis not inside " + FRoot + ".");
        return;
    }
    Chosen = path;
    SetModalResult(mrOk);
}

} // namespace

bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory) {
    return SelectDirectory(Caption, Root, Directory, {});
}

bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory,
                     const TDialogPlacement& Place) {
    auto form = MakeDialogForm<TFolderForm>(nullptr);
    form->Build(Caption, Root, Directory);
    if (Place) {
        // Build has already set the client size, so Place is given the form's real width and
        // height.
        TPoint at = Place(TSize(form->Width(), form->Height()), Screen ? Screen->WorkAreaRect() : TRect());
        form->SetPosition(poDesigned);
        form->SetBounds(at.X, at.Y, form->Width(), form->Height());
    } else {
        TCustomForm* over = Screen ? Screen->ActiveCustomForm() : nullptr;
        form->CentreOver(over && over->Visible() ? over : nullptr);
    }
    // Whatever runs while it shows may free the form (a program's timer closing every window).
    TPersistentRef<TFolderForm> shown(form.get());
    if (ModalRun(shown) != mrOk || shown->Chosen.empty())
        return false;
    // Written only after a confirmed run; on Cancel the caller keeps the folder it passed in.
    Directory = shown->Chosen;
    return true;
}

} // namespace plat
