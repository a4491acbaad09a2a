/*
 * Runs the main window: its menu handlers open live camera, chart and About windows, load and save
 * charts, keep the visual style in the settings file and log unhandled exceptions. Document
 * windows go through AddDocumentWindow, which lists them in the toolbar and tab set and swaps in a
 * close handler that later takes them off the toolbar's list and frees them. The style travels as
 * a menu tag held on Style1: LoadStyle reads it at creation, a menu click changes it, and
 * SaveStyle writes it when the form is asked to close. File dialogs run modally with references
 * held on the objects used afterwards, since those may go away meanwhile.
 */
#include "app/UnitMain.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#include <utility>

#include "analysis/ChartDocument.h"
#include "analysis/ChartExport.h"
#include "analysis/UnitChart.h"
#include "app/UnitAbout.h"
#include "app/UnitLineSensor.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "ui/drawing/KvxMenuStylers.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/KvxOfficeTabSet.h"
#include "ui/office/KvxOfficeTabSetStylers.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;

TfmMain* fmMain = nullptr;

PLAT_CLASS_INFO_CREATABLE(TfmMain, TForm)

PLAT_PROPERTIES(TfmMain) {
    // The string is the name a member is registered under, separate from the C++ identifier, so
    // renaming the member alone leaves its registered name unchanged.
    props.Field("KvxDockPanel1", &TfmMain::KvxDockPanel1);
    props.Field("KvxToolBar1", &TfmMain::KvxToolBar1);
    props.Field("KvxOfficeMDITabSet1", &TfmMain::KvxOfficeMDITabSet1);
    props.Field("MainMenu1", &TfmMain::MainMenu1);
    props.Field("File1", &TfmMain::File1);
    props.Field("LineSensor1", &TfmMain::LineSensor1);
    props.Field("NewChart1", &TfmMain::NewChart1);
    props.Field("LoadChart1", &TfmMain::LoadChart1);
    props.Field("SaveChart1", &TfmMain::SaveChart1);
    props.Field("Exit1", &TfmMain::Exit1);
    props.Field("Options1", &TfmMain::Options1);
    props.Field("Style1", &TfmMain::Style1);
    props.Field("Window1", &TfmMain::Window1);
    props.Field("About1", &TfmMain::About1);
    props.Field("Version1", &TfmMain::Version1);
    props.Field("OpenDialog1", &TfmMain::OpenDialog1);
    props.Field("SaveDialog1", &TfmMain::SaveDialog1);
    props.Field("ApplicationEvents1", &TfmMain::ApplicationEvents1);
    props.Field("ActionList1", &TfmMain::ActionList1);
    props.Field("pmTabList", &TfmMain::pmTabList);
    props.Field("KvxFormStyler1", &TfmMain::KvxFormStyler1);
    props.Field("KvxToolBarOfficeStyler1", &TfmMain::KvxToolBarOfficeStyler1);
    props.Field("KvxOfficeTabSetOfficeStyler1", &TfmMain::KvxOfficeTabSetOfficeStyler1);
    props.Field("KvxMenuOfficeStyler1", &TfmMain::KvxMenuOfficeStyler1);
    props.Method("FormCreate", &TfmMain::FormCreate);
    props.Method("FormCloseQuery", &TfmMain::FormCloseQuery);
    props.Method("LineSensor1Click", &TfmMain::LineSensor1Click);
    props.Method("NewChart1Click", &TfmMain::NewChart1Click);
    props.Method("LoadChart1Click", &TfmMain::LoadChart1Click);
    props.Method("SaveChart1Click", &TfmMain::SaveChart1Click);
    props.Method("Exit1Click", &TfmMain::Exit1Click);
    props.Method("Version1Click", &TfmMain::Version1Click);
    props.Method("Office2003Blue1Click", &TfmMain::Office2003Blue1Click);
    props.Method("ApplicationEvents1Exception", &TfmMain::ApplicationEvents1Exception);
}

namespace {

// LoadStyle and SaveStyle share this section and key; with either changed, a style stored earlier
// is no longer found and the default tag applies.
const char* const kOptionsSection = "Options";
const char* const kStyleKey = "Style";
// The fallback for a missing or out-of-range tag, and also an index into kStyleOfTag.
constexpr int kWhidbeyTag = 7;

// The Style menu's items by tag (their order in the menu).
constexpr ui::TKVXStyle kStyleOfTag[] = {
    ui::tsOffice2003Blue,   ui::tsOffice2003Classic, ui::tsOffice2003Olive,
    ui::tsOffice2003Silver, ui::tsOffice2007Luna,    ui::tsOffice2007Obsidian,
    ui::tsOffice2007Silver, ui::tsWhidbey,           ui::tsWindowsXP,
};
// Reordering the table without moving kWhidbeyTag stops the build here, rather than silently
// giving the fallback another style.
static_assert(kStyleOfTag[kWhidbeyTag] == ui::tsWhidbey);

// Appends all of Text or raises EInOutError naming the file.
void AppendToFile(const std::string& FileName, const std::string& Text) {
    // O_APPEND puts each write at the file's current end, so earlier records stay; O_CREAT makes
    // the file on first use.
    const int fd = ::open(FileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EInOutError("Cannot open \"" + FileName + "\". " + std::strerror(errno));
    // Set up only once the descriptor is valid; it closes the file on the throw below as well as
    // on normal return.
    ScopeGuard closeFile([fd] { ::close(fd); });
    size_t done = 0;
    // A write may take only part of the text: if 60 of 100 bytes go out, the next pass starts at
    // byte 60 with 40 left. Empty text skips the loop, leaving the file created or unchanged.
    while (done < Text.size()) {
        const ssize_t n = ::write(fd, Text.data() + done, Text.size() - done);
        // A signal that interrupts the call before anything was written is no failure; the same
        // range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EInOutError("Cannot write \"" + FileName + "\". " + std::strerror(errno));
        done += static_cast<size_t>(n);
    }
}

} // namespace

TfmMain::TfmMain(TComponent* AOwner) : TForm(AOwner) {}

// Maps an extension, in any letter case, to an export code: the path "run.html" becomes ".HTML"
// and gives 3. With IsPath false, Name must be the extension itself including its dot, since "BMP"
// matches nothing. An unknown or absent extension gives 1, the text format.
int TfmMain::FormatCodeOf(const std::string& Name, bool IsPath) {
    const std::string ext = UpperCase(IsPath ? ExtractFileExt(Name) : Name);
    static const struct {
        const char* Ext;
        int Code;
    } codes[] = {{".TXT", 1}, {".XLS", 2}, {".HTML", 3}, {".XML", 4}, {".BMP", 5}, {".EMF", 6}, {".WMF", 7}};
    for (const auto& c : codes)
        if (ext == c.Ext)
            return c.Code;
    return 1;
}

std::string TfmMain::SettingsFileName() {
    return SettingsFilePath("lumcam.Ini");
}

void TfmMain::FormCreate(TObject*) {
    FNextChartNumber = 1;
    FProgramFolder = ProgramFolder();
    // The dock panel's styler is not part of its layout.
    if (KvxDockPanel1 && KvxToolBarOfficeStyler1)
        KvxDockPanel1->SetToolBarStyler(KvxToolBarOfficeStyler1);
    LoadStyle();
}

void TfmMain::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = true;
    // A settings file that cannot be written must not keep the program from ending; the failure goes
    // to the exception log like any other.
    try {
        SaveStyle();
    } catch (...) {
        Application->HandleException(this);
    }
}

// Finds an item by its tag rather than its position; the result is null when no item carries the
// tag, so callers test it.
TMenuItem* TfmMain::StyleItem(int Tag) const {
    for (int i = 0; i < Style1->Count(); ++i)
        if (Style1->Items(i)->Tag() == Tag)
            return Style1->Items(i);
    return nullptr;
}

// Turns a tag into a style. Tags 0 to 8 index the table; any other, say 9, gives the Whidbey style
// and also moves the check mark and Style1's tag to 7, so that the menu and the next SaveStyle
// agree with what is shown.
void TfmMain::ApplyStyleTag(int Tag) {
    ui::TKVXStyle style = ui::tsWhidbey;
    if (Tag >= 0 && Tag < static_cast<int>(std::size(kStyleOfTag))) {
        style = kStyleOfTag[Tag];
    } else {
        if (TMenuItem* whidbey = StyleItem(kWhidbeyTag))
            whidbey->SetChecked(true);
        Style1->SetTag(kWhidbeyTag);
    }
    // The application styler belongs to the About box; this form's styler follows it.
    if (ui::TKvxAppStyler* app = KvxFormStyler1->AppStyle())
        app->SetStyle(style);
    else
        KvxFormStyler1->SetStyle(style);
}

void TfmMain::LoadStyle() {
    TIniFile ini(SettingsFileName());
    // A settings file without the key yields the default tag.
    int tag = ini.ReadInteger(kOptionsSection, kStyleKey, kWhidbeyTag);
    if (tag < 0 || tag >= static_cast<int>(std::size(kStyleOfTag)))
        tag = kWhidbeyTag;
    // Kept on the menu even if the user never picks a style, because SaveStyle writes this tag
    // back.
    Style1->SetTag(tag);
    if (TMenuItem* item = StyleItem(tag))
        item->SetChecked(true);
    ApplyStyleTag(tag);
}

void TfmMain::SaveStyle() {
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kOptionsSection, kStyleKey, static_cast<int>(Style1->Tag()));
}

// Serves whichever menu item sent the event, told apart by its tag; a sender that is no menu item
// changes nothing.
void TfmMain::Office2003Blue1Click(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    item->SetChecked(true);
    // Stored before ApplyStyleTag runs, so that its fallback for an unknown tag has the last word.
    Style1->SetTag(item->Tag());
    ApplyStyleTag(static_cast<int>(item->Tag()));
}

// Form must already have its caption, which is copied into the tab's hint here. Close replaces the
// form's own close handler, and the previous one goes to SavedClose for Close to call.
void TfmMain::AddDocumentWindow(TForm* Form, TCloseEvent& SavedClose, TCloseEvent Close,
                                const std::string& Notes) {
    KvxToolBar1->RegisterMDIChild(Form, "");
    // Must come before the replacement: saved afterwards, the new handler would end up calling
    // itself.
    SavedClose = Form->OnClose;
    Form->OnClose = std::move(Close);
    Form->Show();
    KvxOfficeMDITabSet1->AddChildTab(Form);
    // The tab just added is taken to be the last one, hence count minus one.
    if (auto* tab = KvxOfficeMDITabSet1->GetTab(KvxOfficeMDITabSet1->GetTabCount() - 1)) {
        tab->OfficeHint()->SetTitle(Form->Caption());
        tab->OfficeHint()->Notes()->SetText(Notes);
    }
}

void TfmMain::RemoveFromWindowList(TObject* Sender) {
    if (auto* control = dynamic_cast<TControl*>(Sender))
        KvxToolBar1->UnregisterMDIChild(control, "");
}

// Only one live window is opened at a time: while fmLineSensor is set, the click does nothing.
void TfmMain::LineSensor1Click(TObject*) {
    if (fmLineSensor)
        return;
    fmLineSensor = NewForm<TfmLineSensor>(this);
    AddDocumentWindow(
        fmLineSensor, FSavedLineSensorClose,
        [this](TObject* Sender, TCloseAction& Action) { LineSensorClose(Sender, Action); }, "Sensor?");
}

void TfmMain::LineSensorClose(TObject* Sender, TCloseAction& Action) {
    if (FSavedLineSensorClose)
        FSavedLineSensorClose(Sender, Action);
    RemoveFromWindowList(Sender);
    // Set after the saved handler has run, so closing frees the window whatever action that
    // handler chose.
    Action = caFree;
}

void TfmMain::ChartClose(TObject* Sender, TCloseAction& Action) {
    if (FSavedChartClose)
        FSavedChartClose(Sender, Action);
    RemoveFromWindowList(Sender);
    Action = caFree;
}

TfmChart* TfmMain::NewChartWindow(const std::string& Caption) {
    auto* chart = NewForm<TfmChart>(this);
    chart->SetCaption(Caption);
    chart->FMainWindow = Handle();
    // Counts every chart window, including loaded and copied ones: after "Chart 1" and a loaded
    // file, the next new window is "Chart 3". Callers build the caption before this step.
    ++FNextChartNumber;
    AddDocumentWindow(
        chart, FSavedChartClose,
        [this](TObject* Sender, TCloseAction& Action) { ChartClose(Sender, Action); }, "");
    return chart;
}

void TfmMain::NewChart1Click(TObject*) {
    NewChartWindow("Chart " + std::to_string(FNextChartNumber));
}

void TfmMain::LoadChart1Click(TObject*) {
    const TPersistentRef<TfmMain> self(this);
    const TPersistentRef<TOpenDialog> dialog(OpenDialog1);
    // A false result covers a cancelled dialog and also an object that went away while it was
    // open; neither this form nor the dialog may be touched then.
    if (!ModalRun([&] { return dialog->Execute(); }, self, dialog))
        return;
    const std::string fileName = dialog->FileName();
    // The file is read once, before any window is made: a window captioned after a foreign file would
    // stand there empty, as if the file were one.
    TChartDocument document;
    const bool read = [&] {
        // Lives only inside the lambda, so the busy cursor is gone before the error message waits
        // for the user.
        THourGlassCursor busy;
        return ReadChartDocument(fileName, document);
    }();
    if (!read) {
        ModalRun([&] {
            return MessageDlg("\"" + ExtractFileName(fileName) + "\" is not a chart document.", mtError, mbOK,
                              0);
        });
        return;
    }
    // The caption is the bare file name: "data/run1.xml" gives "run1".
    TfmChart* chart = NewChartWindow(ChangeFileExt(ExtractFileName(fileName), ""));
    THourGlassCursor busy;
    // Handed over whole: the window frees the document and gives its memory back once the load is over.
    chart->LoadChartDocument(std::move(document));
}

void TfmMain::SaveChart1Click(TObject*) {
    // The window to save is held across the file dialog: a program's timer may close it meanwhile, and
    // then nothing is saved.
    const TPersistentRef<TCustomForm> active(ActiveMDIChild());
    if (!active)
        return;
    const TPersistentRef<TfmMain> self(this);
    const TPersistentRef<TSaveDialog> dialog(SaveDialog1);
    if (!ModalRun([&] { return dialog->Execute(); }, self, dialog, active))
        return;
    const std::string fileName = dialog->FileName();
    // The format follows the extension of the chosen name, so a name without a known one is
    // exported as text.
    const int code = FormatCodeOf(fileName, true);
    // The two window types have separate exporters; an active window of another type is not saved.
    if (auto* chart = dynamic_cast<TfmChart*>(active.Get()))
        ExportChart(chart, fileName, code);
    else if (auto* live = dynamic_cast<TfmLineSensor*>(active.Get()))
        ExportLineSensorChart(live, fileName, code);
}

void TfmMain::Exit1Click(TObject*) {
    Close();
}

void TfmMain::Version1Click(TObject*) {
    ModalRun(TPersistentRef<TfmAbout>(fmAbout));
}

void TfmMain::OnCopySeries(TMessage&) {
    // Taken before the new window is made, because showing that one can change which child is
    // active.
    auto* source = dynamic_cast<TfmChart*>(ActiveMDIChild());
    if (!source)
        return;
    TfmChart* chart = NewChartWindow("Chart " + std::to_string(FNextChartNumber));
    chart->CopyFramesFrom(source);
}

void TfmMain::Dispatch(TMessage& Message) {
    // Handled here completely; the base class does not see this message.
    if (Message.Msg == WM_COPYSERIES) {
        OnCopySeries(Message);
        return;
    }
    TForm::Dispatch(Message);
}

// Builds one log entry with CRLF line ends and a blank line after it to separate entries. The
// sender appears by name if it is a component, by class name if it is another object, and as
// "(none)" if null.
std::string TfmMain::ExceptionLogRecord(TDateTime When, TObject* Sender, Exception& E) {
    std::string sender = "(none)";
    if (auto* component = dynamic_cast<TComponent*>(Sender))
        sender = component->Name();
    else if (Sender)
        sender = Sender->ClassName();
    return DateTimeToStr(When) + " - Exception: " + E.ClassName() + "\r\n" + "Message: " + E.Message() +
           "\r\n" + "Sender: " + sender + "\r\n" + "\r\n";
}

void TfmMain::ApplicationEvents1Exception(TObject* Sender, Exception& E) {
    std::string shown = E.Message();
    try {
        AppendToFile(ErrorLogFilePath(), ExceptionLogRecord(Now(), Sender, E));
    } catch (const Exception& logError) {
        // A failed log write is added to the text shown, so the original error still reaches the
        // user instead of being replaced by a second exception.
        shown += "\n\nThe error log could not be written: " + logError.Message();
    }
    ModalRun([&] { return MessageDlg(shown, mtError, mbOK, 0); });
}
