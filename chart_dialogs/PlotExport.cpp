/*
 * Runs the chart export dialog and the registry of picture formats behind it. FillExportFormats
 * makes an object per registered class, numbers its filter entries and hands it to the form, where
 * FFormats owns it and LBFormat refers to it. FormShow takes the panel and builds these lists; the
 * copy, save and send handlers then act on the active tab and give the picture format its size
 * before it renders. The panel may be freed while the dialog shows, so the form watches it and
 * drops it from itself and its formats.
 */
#include "chart_dialogs/PlotExport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcsPanel.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotBmpOptions.h"
#include "chart_dialogs/PlotEmfOptions.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/ComponentStream.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/ProgramTempFolder.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/UpDown.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TPlotExportFormat, TObject)

namespace {

// Null until the first format registers, which PlotExportFormats passes on to its callers as a
// null list.
std::unique_ptr<std::vector<TPlotExportFormatClass>>& Registry() {
    static std::unique_ptr<std::vector<TPlotExportFormatClass>> registry;
    return registry;
}

} // namespace

void TPlotExportFormat::CalcFilterIndex(int& Counter) {
    // Counting up before storing makes the numbers start at 1, as a file dialog's filter index
    // does. A format with more entries raises Counter further in its override.
    FFirstFilterIndex = ++Counter;
}

TCustomPlotPanel* TPlotExportFormat::Panel() const {
    return FPanel;
}

void TPlotExportFormat::SetPanel(TCustomPlotPanel* Value) {
    FPanel = Value;
}

// A size of 0 stands for "not set" and takes the panel's. Once filled in it stays, so a panel
// resized later does not change it.
void TPlotExportFormat::CheckSize() {
    if (!FPanel)
        throw Exception(ChartTextExportNoPanel);
    if (FWidth == 0)
        FWidth = FPanel->Width();
    if (FHeight == 0)
        FHeight = FPanel->Height();
}

void TPlotExportFormat::PrepareExport() {
    if (!FPanel)
        throw Exception(ChartTextExportNoPanel);
    // Builds the options form before the export, so a format used without the dialog has its
    // controls as well.
    Options(true);
    CheckSize();
}

void TPlotExportFormat::CopyToClipboard() {
    PrepareExport();
    DoCopyToClipboard();
}

void TPlotExportFormat::SaveToFile(const std::string& FileName) {
    // Preparing comes before the file is touched, so a missing panel throws while an existing file
    // is still as it was.
    PrepareExport();
    WriteFileAtomically(FileName, [this](TStream& stream) { DoSaveToStream(stream); });
}

void RegisterPlotExportFormat(TPlotExportFormatClass FormatClass) {
    auto& registry = Registry();
    if (!registry)
        registry = std::make_unique<std::vector<TPlotExportFormatClass>>();
    // A class registered twice would show up twice in the filter and in the format list, so a
    // repeat is ignored.
    if (std::find(registry->begin(), registry->end(), FormatClass) == registry->end())
        registry->push_back(FormatClass);
}

void UnRegisterPlotExportFormat(TPlotExportFormatClass FormatClass) {
    // The vector stays when its last class goes, so the list may be empty as well as null.
    if (auto& registry = Registry())
        registry->erase(std::remove(registry->begin(), registry->end(), FormatClass), registry->end());
}

const std::vector<TPlotExportFormatClass>* PlotExportFormats() {
    return Registry().get();
}

std::unique_ptr<TPlotExportFormat> NewExportFormat(TPlotExportFormatClass FormatClass) {
    // A class that cannot be created gives null, which FillExportFormats skips. The cast below
    // relies on the registry holding nothing but export format classes.
    if (!FormatClass || !FormatClass->Create)
        return nullptr;
    return std::unique_ptr<TPlotExportFormat>(static_cast<TPlotExportFormat*>(FormatClass->Create(nullptr)));
}

std::unique_ptr<TGraphic> GraphicForExtension(const std::string& Extension) {
    const std::vector<TPlotExportFormatClass>* registry = PlotExportFormats();
    if (!registry)
        return nullptr;
    std::vector<TMarkupPictureFormatClass> formats;
    // Wraps each class in a maker that captures the pointer by value, so a format object is built
    // when the maker is called and not here.
    for (TPlotExportFormatClass cls : *registry)
        formats.push_back([cls]() -> std::unique_ptr<IMarkupPictureFormat> { return NewExportFormat(cls); });
    return GraphicForFormatExtension(Extension, &formats);
}

// Appends the registered formats to the dialog's filter and numbers them in the same pass, so the
// numbers match the entries' places. With an empty filter, a first format of one entry gets 1 and
// the next starts at 2.
void FillExportFormats(TOpenDialog* Dialog, TCustomPlotPanel* Panel, TStrings* List) {
    const std::vector<TPlotExportFormatClass>* registry = PlotExportFormats();
    if (!registry)
        return;
    std::string filter = Dialog->Filter();
    // A filter already in the dialog counts as one entry, whatever it holds.
    int counter = filter.empty() ? 0 : 1;
    for (TPlotExportFormatClass cls : *registry) {
        std::unique_ptr<TPlotExportFormat> format = NewExportFormat(cls);
        if (!format)
            continue;
        // The panel is set before the object is handed over, so a format taken from List is ready
        // to export.
        format->SetPanel(Panel);
        format->CalcFilterIndex(counter);
        if (!filter.empty())
            filter += "|";
        filter += format->FileFilter();
        if (List) {
            // The "&" marks an accelerator key in a menu caption and would show as a plain
            // character in the list.
            const std::string description = StringReplace(format->Description(), "&", "", rfReplaceAll);
            // List takes the object over and has to free it. Without a List the format ends with
            // this pass, having given its filter text and numbers.
            List->AddObject(description, format.release());
        }
    }
    Dialog->SetFilter(filter);
}

namespace {

const char* const kMailProgram = "xdg-email";

// Lock guards both fields. Available remembers the search for the mail program, so the path is
// searched once in a run, and a program installed later goes unnoticed until the next.
struct TMailState {
    std::mutex Lock;
    TMailLauncher Launcher;
    enum { Unknown, No, Yes } Available = Unknown;
};

TMailState& MailState() {
    static TMailState state;
    return state;
}

} // namespace

bool IsMapiAvailable() {
    TMailState& state = MailState();
    std::lock_guard<std::mutex> guard(state.Lock);
    // A launcher that was set stands in for the mail program, so the path does not matter then.
    if (state.Launcher)
        return true;
    if (state.Available == TMailState::Unknown)
        state.Available = ProgramOnPath(kMailProgram) ? TMailState::Yes : TMailState::No;
    return state.Available == TMailState::Yes;
}

// Gives back the launcher it replaces, so the caller can restore it later. An empty one brings
// back the default, SpawnAndWait.
TMailLauncher SetMailLauncher(TMailLauncher Launcher) {
    TMailState& state = MailState();
    std::lock_guard<std::mutex> guard(state.Lock);
    TMailLauncher previous = std::move(state.Launcher);
    state.Launcher = std::move(Launcher);
    return previous;
}

void MailFile(const std::string& FileName, const std::string& Subject) {
    // The launcher is copied under the lock and called outside it. It may wait for the mail
    // program, and holding the lock meanwhile would block IsMapiAvailable, which EnableButtons
    // calls.
    TMailLauncher launch;
    {
        TMailState& state = MailState();
        std::lock_guard<std::mutex> guard(state.Lock);
        launch = state.Launcher;
    }
    if (!launch)
        launch = SpawnAndWait;
    // "--" would not help here: xdg-email reads options anywhere, so the names go as option values only.
    const int code = launch(kMailProgram, {"--subject", Subject, "--attach", FileName});
    // An exit code other than 0 is the sole sign of failure here, and the message carries it.
    if (code != 0)
        throw Exception(Format(ChartTextMailError, {code}));
}

// Windows lists help files under this key with the file name as the value's name and its folder as
// the data. The result is empty when the key, the value, the folder or the file itself is missing.
std::string GetHelpFilePath(const std::string& HelpFileName) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // The tests run from left to right and stop at the first failure, so the value is looked for
    // only once the key is open.
    if (HelpFileName.empty() || !registry.OpenKeyReadOnly("SOFTWARE\\Microsoft\\Windows\\Help") ||
        !registry.ValueExists(HelpFileName))
        return std::string();
    const std::string folder = registry.ReadString(HelpFileName);
    if (folder.empty())
        return std::string();
    const std::string path = (std::filesystem::path(folder) / HelpFileName).string();
    return FileExists(path) ? path : std::string();
}

void WriteComponentToStream(TComponent* Component, TStream& Stream) {
    WriteComponent(Stream, Component);
}

void SaveComponentToFile(TComponent* Component, const std::string& FileName) {
    WriteFileAtomically(FileName,
                        [Component](TStream& stream) { WriteComponentToStream(Component, stream); });
}

// --- The export dialog ----------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TPlotExportFormBase, TForm)

PLAT_PROPERTIES(TPlotExportFormBase) {
    using F = TPlotExportFormBase;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabPicture", &F::TabPicture);
    props.Field("RGFormat", &F::RGFormat);
    props.Field("LBFormat", &F::LBFormat);
    props.Field("SplitPic", &F::SplitPic);
    props.Field("PageOptions", &F::PageOptions);
    props.Field("TabOptions", &F::TabOptions);
    props.Field("TabSize", &F::TabSize);
    props.Field("Label1", &F::Label1);
    props.Field("EWidth", &F::EWidth);
    props.Field("UDWidth", &F::UDWidth);
    props.Field("Label2", &F::Label2);
    props.Field("EHeight", &F::EHeight);
    props.Field("UDHeight", &F::UDHeight);
    props.Field("CBAspect", &F::CBAspect);
    props.Field("Panel2", &F::Panel2);
    props.Field("TabNative", &F::TabNative);
    props.Field("CBNativeData", &F::CBNativeData);
    props.Field("CBFileSize", &F::CBFileSize);
    props.Field("LabelSize", &F::LabelSize);
    props.Field("Label5", &F::Label5);
    props.Field("CBNativeFormat", &F::CBNativeFormat);
    props.Field("TabData", &F::TabData);
    props.Field("Panel5", &F::Panel5);
    props.Field("Label3", &F::Label3);
    props.Field("CBSeries", &F::CBSeries);
    props.Field("RGText", &F::RGText);
    props.Field("Panel3", &F::Panel3);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("CBIndex", &F::CBIndex);
    props.Field("CBLabels", &F::CBLabels);
    props.Field("CBHeader", &F::CBHeader);
    props.Field("CBColors", &F::CBColors);
    props.Field("Label4", &F::Label4);
    props.Field("CBDelim", &F::CBDelim);
    props.Field("ECustom", &F::ECustom);
    props.Field("Label6", &F::Label6);
    props.Field("EQuotes", &F::EQuotes);
    props.Field("Panel1", &F::Panel1);
    props.Field("BCopy", &F::BCopy);
    props.Field("BSave", &F::BSave);
    props.Field("BSend", &F::BSend);
    props.Field("BClose", &F::BClose);
    props.Field("SaveDialogPicture", &F::SaveDialogPicture);
    props.Field("SaveDialogData", &F::SaveDialogData);
    props.Field("SaveDialogNative", &F::SaveDialogNative);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("RGFormatClick", &F::RGFormatClick);
    props.Method("EWidthChange", &F::EWidthChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("PageControl1Change", &F::PageControl1Change);
    props.Method("CBNativeDataClick", &F::CBNativeDataClick);
    props.Method("CBFileSizeClick", &F::CBFileSizeClick);
    props.Method("CBNativeFormatChange", &F::CBNativeFormatChange);
    props.Method("Panel5Resize", &F::Panel5Resize);
    props.Method("RGTextClick", &F::RGTextClick);
    props.Method("CBDelimChange", &F::CBDelimChange);
    props.Method("BCopyClick", &F::BCopyClick);
    props.Method("BSaveClick", &F::BSaveClick);
    props.Method("BSendClick", &F::BSendClick);
}

namespace {

// The data formats of RGText, in item order.
enum TDataFormat { dfText, dfXML, dfHTML, dfExcel };
// The delimiters of CBDelim, in item order; Custom reads ECustom.
const char* const kDelimiters[] = {" ", "\t", ",", ";"};
// The item just past the fixed delimiters. The assertion below fails the build when a delimiter is
// added without moving it.
constexpr int kCustomDelimiter = 4;
static_assert(std::size(kDelimiters) == kCustomDelimiter);
// Four fixed delimiters and the custom one fill entries 1 to 5 of the data filter; XML, HTML and
// Excel follow as 6 to 8.
constexpr int kTextFilterEntries = 5;

// Shows the hourglass until the scope ends, however it ends.
struct THourGlass {
    THourGlass() { Screen->SetCursor(crHourGlass); }
    // Puts back the default cursor, not the one shown before, so an inner scope would end the
    // hourglass of an outer one.
    ~THourGlass() { Screen->SetCursor(crDefault); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};

// The extension (without dot) of a filter's entry: what follows the first "." of its pattern.
std::string FilterEntryExtension(const std::string& Filter, int Index) {
    // Splits the filter at its bars into text and pattern pairs. In "A|*.txt|B|*.xml", Index 2
    // gives part 2 * (2 - 1) + 1 = 3, which is "*.xml", and so "xml".
    auto parts = std::make_unique<TStringList>();
    size_t start = 0;
    while (true) {
        const size_t bar = Filter.find('|', start);
        parts->Add(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    const int pattern = 2 * (Index - 1) + 1;
    // An index below 1 or past the last pair gives an empty extension, as does a pattern without a
    // dot.
    if (Index < 1 || pattern >= parts->Count())
        return std::string();
    const std::string text = parts->Get(pattern);
    const size_t dot = text.find('.');
    return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

} // namespace

TPlotExportFormBase::TPlotExportFormBase(TComponent* AOwner) : TTagSubjectForm(AOwner) {}

TPlotExportFormBase::~TPlotExportFormBase() {
    // OnDestroy frees the formats while the form is still whole.
    BeforeDestruction();
}

void TPlotExportFormBase::FormCreate(TObject*) {
    // This list owns its objects, so clearing it frees the formats.
    FFormats = std::make_unique<TStringList>(true);
    SetBorderStyle(bsDialog);
    FChanging = false;
    FNativeExtension = ChartFileExtension;
    FNativeFilter = ChartTextChartFilesFilter;
    // The order is a rule: DataFilterIndex and BSaveClick turn entry numbers into RGText and
    // CBDelim items and back, so an entry moved here must move there too.
    FDataFilter = ChartTextFilterSpaceDelimitedTextFiles + "|" + ChartTextFilterTabDelimitedTextFiles + "|" +
                  ChartTextFilterCommaDelimitedTextFiles + "|" + ChartTextFilterColonDelimitedTextFiles +
                  "|" + ChartTextFilterCustomDelimitedTextFiles + "|" + ChartTextFilterXMLFiles + "|" +
                  ChartTextFilterHTMLFiles + "|" + ChartTextFilterMicrosoftExcelFiles;
    // Serves as both the attachment's file name and the subject of the mail.
    FMailName = "Plotwise";
    PageControl1->SetActivePage(TabPicture);
    CBNativeFormat->SetItemIndex(0);
    for (TSaveDialog* dialog : {SaveDialogPicture, SaveDialogData, SaveDialogNative})
        dialog->SetOptions(ofOverwritePrompt | ofHideReadOnly);
}

void TPlotExportFormBase::ClearFormats() {
    // The list box goes first, because its rows point at formats that clearing FFormats frees. The
    // null tests let this run when either is absent.
    if (LBFormat)
        LBFormat->Items()->Clear();
    if (FFormats)
        FFormats->Clear();
}

void TPlotExportFormBase::FormShow(TObject*) {
    RGText->SetItemIndex(dfText);
    for (TSaveDialog* dialog : {SaveDialogPicture, SaveDialogData, SaveDialogNative})
        dialog->SetOptions(dialog->Options() | ofEnableSizing);
    // A subject handed over replaces the panel, and one that has gone clears it. With neither, a
    // panel given through SetExportPanel stays.
    if (TCustomPlotPanel* panel = TagSubject<TCustomPlotPanel>())
        SetExportPanel(panel);
    else if (TagSubjectWent())
        SetExportPanel(nullptr);
    if (FExportPanel) {
        // Setting the width would otherwise make EWidthChange work out a height from a ratio not
        // yet updated for this panel.
        FChanging = true;
        ScopeGuard done([this] { FChanging = false; });
        UDWidth->SetPosition(FExportPanel->Width());
        UDHeight->SetPosition(FExportPanel->Height());
        // A panel without height has no ratio; 0 leaves the sizes uncoupled.
        FAspectRatio =
            FExportPanel->Height() > 0 ? double(FExportPanel->Width()) / FExportPanel->Height() : 0;
        PrepareDataTab();
        ClearFormats();
        // Built afresh each time, so the entries' numbers are their positions.
        SaveDialogPicture->SetFilter(std::string());
        // This fills FFormats, which must have been cleared above, or the formats of an earlier
        // showing would be listed again under old numbers.
        FillExportFormats(SaveDialogPicture, FExportPanel, FFormats.get());
        // The rows share the objects of FFormats and do not own them, which is what lets
        // SelectedFormat read a format from a row.
        LBFormat->Items()->Assign(FFormats.get());
        CBDelim->SetItemIndex(1);
        LBFormat->SetItemIndex(0);
        // Called directly so that the options tab matches the row just selected.
        RGFormatClick(LBFormat);
    } else {
        // Without a panel (none handed, or it went) there is nothing to offer, copy, save or send.
        ClearFormats();
        // With no rows there is no selected format, so this hides the options tab and shows the
        // size tab.
        RGFormatClick(LBFormat);
    }
    EnableButtons();
    CallControlHook(this);
}

TCustomPlotPanel* TPlotExportFormBase::ExportPanel() const {
    return FExportPanel;
}

void TPlotExportFormBase::SetExportPanel(TCustomPlotPanel* Value) {
    // Setting the same panel again would only drop and renew its notification.
    if (Value == FExportPanel.Get())
        return;
    // The old panel must stop notifying this form before the reference to it is replaced.
    if (FExportPanel)
        FExportPanel->RemoveFreeNotification(this);
    FExportPanel = Value;
    if (FExportPanel)
        FExportPanel->FreeNotification(this);
}

void TPlotExportFormBase::Notification(TComponent* AComponent, TOperation Operation) {
    TTagSubjectForm::Notification(AComponent, Operation);
    // The null test matters: without it, a null component would match a form that has no panel.
    if (Operation != opRemove || AComponent == nullptr || AComponent != FExportPanel.Get())
        return;
    FExportPanel = nullptr;
    // The formats hold the panel too. Once cleared, an export through them throws the "no panel"
    // error and does not reach a freed panel.
    if (FFormats)
        for (int i = 0; i < FFormats->Count(); ++i)
            static_cast<TPlotExportFormat*>(FFormats->Objects(i))->SetPanel(nullptr);
    // A form being destroyed may have lost its buttons already.
    if (!(ComponentState() & csDestroying))
        EnableButtons();
}

// For steps that cannot go on without a panel: it throws, so the caller need not test the result.
TCustomPlotPanel* TPlotExportFormBase::CheckedExportPanel() const {
    if (!FExportPanel)
        throw Exception(ChartTextExportNoPanel);
    return FExportPanel;
}

void TPlotExportFormBase::FormDestroy(TObject*) {
    ClearFormats();
    FFormats.reset();
}

TPlotExportFormat* TPlotExportFormBase::SelectedFormat() const {
    // Gives null for no selection, which is also the state after ClearFormats.
    const int index = LBFormat->ItemIndex();
    if (index < 0 || index >= LBFormat->Items()->Count())
        return nullptr;
    return static_cast<TPlotExportFormat*>(LBFormat->Items()->Objects(index));
}

void TPlotExportFormBase::RGFormatClick(TObject*) {
    // The options forms of formats picked earlier stay on this sheet, so they are hidden before
    // the current one is shown.
    for (int i = 0; i < TabOptions->ControlCount(); ++i)
        TabOptions->Controls(i)->SetVisible(false);
    TPlotExportFormat* format = SelectedFormat();
    // Builds the form on the first visit. Later visits get the same one back with its settings
    // kept, as long as the format keeps its form.
    TCustomForm* options = format ? format->Options(true) : nullptr;
    // A form without controls has nothing to set, so its tab is hidden and the size tab comes
    // forward.
    const bool visible = options && options->ControlCount() > 0;
    TabOptions->SetTabVisible(visible);
    if (visible) {
        PageOptions->SetActivePage(TabOptions);
        EmbedFormInSheet(options, TabOptions);
        CallControlHook(options);
    } else
        PageOptions->SetActivePage(TabSize);
}

// Keeps width and height in the panel's ratio while CBAspect is ticked. For a panel of 800 by 400
// the ratio is 2: a width of 501 gives 250.5, rounded to 250, and 503 gives 251.5, rounded to 252.
void TPlotExportFormBase::EWidthChange(TObject* Sender) {
    if (!Showing() || FChanging || !CBAspect->Checked() || FAspectRatio == 0)
        return;
    // The other size follows a size taken, not each key on the way to it.
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && edit->Modified())
        return;
    // Moving the other size raises its own change event, which would write back here: a width of
    // 401 gives a height of 200, and that would turn the width into 400.
    FChanging = true;
    ScopeGuard done([this] { FChanging = false; });
    // nearbyint rounds halves to even, as the sizes always have.
    if (Sender == EWidth)
        UDHeight->SetPosition(static_cast<int>(std::nearbyint(UDWidth->Position() / FAspectRatio)));
    else
        UDWidth->SetPosition(static_cast<int>(std::nearbyint(UDHeight->Position() * FAspectRatio)));
}

void TPlotExportFormBase::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        TakeTypedPosition(edit, UpDownOf(edit));
}

// An edited text is taken over as the new position. An untouched one is only checked for being
// readable, and the number read is dropped.
bool TPlotExportFormBase::TakeTypedSize(TEdit* Edit) {
    if (Edit->Modified())
        return TakeTypedPosition(Edit, UpDownOf(Edit));
    int shown = 0;
    return ReadTypedPosition(Edit, UpDownOf(Edit), shown);
}

// Handlers that use the picture size call this first, because a number still being typed has not
// reached the up-down control. On false they stop, and nothing is exported.
bool TPlotExportFormBase::CommitTypedNumbers() {
    return CommitEachEdit({EWidth, EHeight}, [this](TEdit* Edit) { return TakeTypedSize(Edit); });
}

// Whatever is not EWidth counts as the height, so pass one of the two size edits.
TUpDown* TPlotExportFormBase::UpDownOf(TEdit* Edit) const {
    return Edit == EWidth ? UDWidth : UDHeight;
}

bool TPlotExportFormBase::NativeAsText() const {
    return CBNativeFormat->ItemIndex() == 1;
}

// Sets the three buttons from the active tab and the panel; it has to run again whenever the tab,
// the panel, the text kind or the native format changes.
void TPlotExportFormBase::EnableButtons() {
    TTabSheet* active = PageControl1->ActivePage();
    // A picture can be copied, data only when CanCopyData agrees, and the native form only as
    // text, since it goes to the clipboard as a string.
    bool copy = FExportPanel && (active == TabPicture || (active == TabData && CanCopyData()) ||
                                 (active == TabNative && NativeAsText()));
    const bool save = copy || (FExportPanel && active == TabNative);
    // Excel data can be saved but not copied. This has to follow the line that derives save from
    // copy, or saving would be switched off too.
    if (active == TabData && RGText->ItemIndex() == dfExcel)
        copy = false;
    BCopy->SetEnabled(copy);
    BSave->SetEnabled(save);
    // The search for a mail program is reached only when there is something to send.
    BSend->SetEnabled(save && IsMapiAvailable());
}

void TPlotExportFormBase::PageControl1Change(TObject*) {
    EnableButtons();
}

void TPlotExportFormBase::CBNativeDataClick(TObject* Sender) {
    CBFileSizeClick(Sender);
}

void TPlotExportFormBase::CBFileSizeClick(TObject*) {
    // A panel that went has no size to tell.
    if (CBFileSize->Checked() && FExportPanel) {
        // The size is found by writing the whole panel to memory, so a large chart makes this
        // costly; it happens only while the box is ticked.
        std::unique_ptr<TMemoryStream> stream = CreateNativeStream();
        LabelSize->SetCaption(Format(ChartTextBytes, {static_cast<int>(stream->Size())}));
    } else
        LabelSize->SetCaption("?");
}

void TPlotExportFormBase::CBNativeFormatChange(TObject* Sender) {
    // The format decides whether the native form can be copied, so the buttons are refreshed along
    // with the size.
    CBFileSizeClick(Sender);
    EnableButtons();
}

void TPlotExportFormBase::Panel5Resize(TObject*) {
    CBSeries->SetWidth(Panel5->Width() - 14);
}

void TPlotExportFormBase::RGTextClick(TObject*) {
    CBDelim->SetEnabled(RGText->ItemIndex() == dfText);
    // Reads the state set on the line above, so the custom edit is enabled only for text with the
    // custom delimiter.
    ECustom->SetEnabled(CBDelim->Enabled() && CBDelim->ItemIndex() == kCustomDelimiter);
    EnableButtons();
}

void TPlotExportFormBase::CBDelimChange(TObject*) {
    ECustom->SetEnabled(CBDelim->ItemIndex() == kCustomDelimiter);
    if (ECustom->Enabled() && ECustom->CanFocus())
        ECustom->SetFocus();
}

// The custom delimiter is one character: "||" gives "|", and an empty edit gives a space. No
// selected item is treated like the custom one.
std::string TPlotExportFormBase::Delimiter() const {
    const int index = CBDelim->ItemIndex();
    if (index >= 0 && index < kCustomDelimiter)
        return kDelimiters[index];
    const std::string custom = ECustom->Text();
    return custom.empty() ? std::string(" ") : custom.substr(0, 1);
}

// Gives the entry's place in FDataFilter, counted from 1. Text with the tab delimiter, item 1 of
// CBDelim, gives 2.
int TPlotExportFormBase::DataFilterIndex() const {
    switch (RGText->ItemIndex()) {
    case dfText:
        return CBDelim->ItemIndex() + 1;
    case dfXML:
        return 6;
    case dfHTML:
        return 7;
    default:
        return 8;
    }
}

void TPlotExportFormBase::BCopyClick(TObject*) {
    TTabSheet* active = PageControl1->ActivePage();
    if (active == TabPicture) {
        // A number that cannot be taken ends the copy before the format sees a size.
        if (!CommitTypedNumbers())
            return;
        if (TPlotExportFormat* format = SelectedFormat()) {
            format->SetWidth(UDWidth->Position());
            format->SetHeight(UDHeight->Position());
            format->CopyToClipboard();
        }
    } else if (active == TabData) {
        THourGlass hourGlass;
        // Null means there is no data exporter, and the clipboard is left alone.
        if (std::unique_ptr<TPlotExportData> data = CreateDataExport())
            data->CopyToClipboard();
    } else if (active == TabNative && NativeAsText()) {
        std::unique_ptr<TMemoryStream> stream = CreateNativeStream();
        // Writing left the position at the end, so reading from there would find nothing.
        stream->SetPosition(0);
        std::string text(static_cast<size_t>(stream->Size()), '\0');
        if (!text.empty())
            stream->ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
        Clipboard()->SetAsText(text);
    }
}

bool TPlotExportFormBase::RunSaveDialog(TSaveDialog* Dialog) {
    // This form may go with its owner while the save dialog shows, and its save dialogs with it while
    // their Execute still runs: a copy that nothing frees asks, and the answer goes back to the form's
    // dialog only when the form and the panel are still there.
    TSaveDialog ask(nullptr);
    ask.SetTitle(Dialog->Title());
    ask.SetInitialDir(Dialog->InitialDir());
    ask.SetFilter(Dialog->Filter());
    ask.SetFilterIndex(Dialog->FilterIndex());
    ask.SetDefaultExt(Dialog->DefaultExt());
    ask.SetFileName(Dialog->FileName());
    ask.SetOptions(Dialog->Options());
    // Both are watched through the dialog's loop. If either goes, the run counts as refused, and
    // Dialog, which may have gone with the form, must not be touched.
    TPersistentRef<TPlotExportFormBase> self(this);
    TPersistentRef<TCustomPlotPanel> panel(FExportPanel);
    if (!ModalRun([&ask] { return ask.Execute(); }, self, panel))
        return false;
    Dialog->SetFileName(ask.FileName());
    Dialog->SetFilterIndex(ask.FilterIndex());
    return true;
}

// Asks until the name has the native extension and its overwriting, if needed, was confirmed.
// FileName may have changed even when the result is false, so use it only on true.
bool TPlotExportFormBase::ChooseNativeFile(std::string& FileName) {
    SaveDialogNative->SetFileName(std::string());
    SaveDialogNative->SetDefaultExt(FNativeExtension);
    SaveDialogNative->SetFilter(FNativeFilter);
    while (RunSaveDialog(SaveDialogNative)) {
        const std::string chosen = SaveDialogNative->FileName();
        FileName = ChangeFileExt(chosen, "." + FNativeExtension);
        // A typed extension is replaced; a file of the new name was never confirmed, so the dialog asks.
        if (FileName == chosen || !FileExists(FileName))
            return true;
        // Offers the corrected name. Accepting it makes chosen equal to FileName, so the next pass
        // ends the loop after the dialog's own overwrite prompt.
        SaveDialogNative->SetFileName(FileName);
    }
    return false;
}

void TPlotExportFormBase::BSaveClick(TObject*) {
    TTabSheet* active = PageControl1->ActivePage();
    if (active == TabPicture) {
        TPlotExportFormat* format = SelectedFormat();
        // Sizes are settled before the save dialog opens, so a bad number is reported before a
        // name is asked for.
        if (!format || !CommitTypedNumbers())
            return;
        SaveDialogPicture->SetDefaultExt(format->FileExtension());
        SaveDialogPicture->SetFilterIndex(format->FilterIndex());
        SaveDialogPicture->SetFileName(std::string());
        if (RunSaveDialog(SaveDialogPicture))
            SavePicture(SaveDialogPicture->FileName(), SaveDialogPicture->FilterIndex());
    } else if (active == TabNative) {
        std::string fileName;
        if (ChooseNativeFile(fileName))
            SaveNativeFile(fileName);
    } else if (active == TabData) {
        SaveDialogData->SetFileName(std::string());
        SaveDialogData->SetFilter(FDataFilter);
        SaveDialogData->SetFilterIndex(DataFilterIndex());
        if (RunSaveDialog(SaveDialogData)) {
            const int index = SaveDialogData->FilterIndex();
            // Brings RGText in line with the entry picked: 7 gives 7 - 5 = 2, which is HTML, while
            // 1 to 5 give text. This comes before SaveData, so saving runs with the new choice.
            RGText->SetItemIndex(index > kTextFilterEntries ? index - kTextFilterEntries : dfText);
            SaveData(SaveDialogData->FileName());
        }
    }
}

// Finds the format in three steps, each overriding the one before: the selected row, the filter
// entry, then the file's extension. Matching can also change a format's own settings, as with the
// two kinds of metafile.
void TPlotExportFormBase::SavePicture(const std::string& FileName, int FilterIndex) {
    THourGlass hourGlass;
    TPlotExportFormat* format = SelectedFormat();
    const int count = FFormats->Count();
    auto at = [this](int i) { return static_cast<TPlotExportFormat*>(FFormats->Objects(i)); };
    for (int i = 0; i < count; ++i)
        if (at(i)->WantsFilterIndex(FilterIndex)) {
            format = at(i);
            break;
        }
    // The name has the last word: a ".wmf" typed under the bitmap entry is still a metafile.
    std::string extension = ExtractFileExt(FileName);
    // Drops the leading dot, as WantsExtension compares the bare extension: ".wmf" becomes "wmf".
    if (!extension.empty())
        extension.erase(0, 1);
    // An unknown or missing extension leaves the format found so far in place.
    for (int i = 0; i < count; ++i)
        if (at(i)->WantsExtension(extension)) {
            format = at(i);
            break;
        }
    if (!format)
        return;
    // The size goes to the format finally chosen, which need not be the selected one.
    format->SetWidth(UDWidth->Position());
    format->SetHeight(UDHeight->Position());
    format->SaveToFile(FileName);
}

void TPlotExportFormBase::SaveNativeFile(const std::string& FileName) {
    THourGlass hourGlass;
    SaveNative(ChangeFileExt(FileName, "." + FNativeExtension), CBNativeData->Checked());
}

void TPlotExportFormBase::SaveData(const std::string& FileName) {
    THourGlass hourGlass;
    // With no data exporter, no file is written.
    if (std::unique_ptr<TPlotExportData> data = CreateDataExport())
        data->SaveToFile(FileName);
}

void TPlotExportFormBase::BSendClick(TObject*) {
    namespace fs = std::filesystem;
    // Writes the active tab's export to a temporary file and mails it. The size check comes first,
    // so a refused number leaves no folder behind.
    TTabSheet* active = PageControl1->ActivePage();
    if (active == TabPicture && !CommitTypedNumbers())
        return;
    // The mail program may take the attachment over long after it was handed the request, so the file
    // stays, in a folder only we can read, until the program ends.
    const std::string folder = NewProgramTempSubfolder();
    if (folder.empty())
        throw Exception(ChartTextNoTempFolder);
    fs::path file = fs::path(folder) / FMailName;
    if (active == TabPicture) {
        TPlotExportFormat* format = SelectedFormat();
        if (!format)
            return;
        // The extension comes from the selected format, so the search by extension in SavePicture
        // can settle on that kind.
        file.replace_extension("." + format->FileExtension());
        SavePicture(file.string());
    } else if (active == TabNative) {
        file.replace_extension("." + FNativeExtension);
        SaveNativeFile(file.string());
    } else if (active == TabData) {
        // The save dialog's filter is empty until data was first saved through it, so the form's
        // own filter stands in before that.
        file.replace_extension("." + FilterEntryExtension(SaveDialogData->Filter().empty()
                                                              ? FDataFilter
                                                              : SaveDialogData->Filter(),
                                                          DataFilterIndex()));
        SaveData(file.string());
    } else
        return;
    MailFile(file.string(), FMailName);
}

// This class has no data to export. Callers test for null, and PrepareDataTab hides the tab that
// would lead here.
std::unique_ptr<TPlotExportData> TPlotExportFormBase::CreateDataExport() {
    return nullptr;
}

void TPlotExportFormBase::SaveNative(const std::string& FileName, bool) {
    TCustomPlotPanel* panel = CheckedExportPanel();
    // The panel is written as visible even if it is hidden now, so loading the file does not bring
    // back a hidden chart. The guard restores the state even when writing throws.
    const bool visible = panel->Visible();
    panel->SetVisible(true);
    ScopeGuard restore([panel, visible] { panel->SetVisible(visible); });
    SaveComponentToFile(panel, FileName);
}

bool TPlotExportFormBase::CanCopyData() {
    return false;
}

// Throws without a panel. The stream comes back positioned at its end, so rewind it before
// reading.
std::unique_ptr<TMemoryStream> TPlotExportFormBase::CreateNativeStream() {
    auto stream = std::make_unique<TMemoryStream>();
    WriteComponentToStream(CheckedExportPanel(), *stream);
    return stream;
}

void TPlotExportFormBase::PrepareDataTab() {
    // Goes with CreateDataExport and CanCopyData above: without data, neither the tab nor the
    // choice to include data has a use.
    TabData->SetTabVisible(false);
    CBNativeData->SetVisible(false);
}

// The order here is the order in the filter and the format list, so the bitmap row is the one
// FormShow selects when nothing registered earlier. Calling this again adds nothing.
void RegisterPictureExportFormats() {
    RegisterPlotExportFormat(&TBMPExportFormat::StaticClass());
    RegisterPlotExportFormat(&TEMFExportFormat::StaticClass());
    // Lets markup text find a picture class by file extension through the same registry.
    MarkupGraphicForExtension = GraphicForExtension;
}

} // namespace chart
