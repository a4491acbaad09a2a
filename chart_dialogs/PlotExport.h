// Picture export formats: small objects that turn one chart into a picture of a given size, for the
// clipboard or a file. Format classes join a registry at program start (bitmap first, then metafile); the
// export dialog makes one of each for its list and its save filter, and the chart's markup asks the
// registry which picture class reads a file extension.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/PlotHtml.h"
#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TComponent;
class TEdit;
class TGraphic;
class TGroupBox;
class TLabel;
class TListBox;
class TMemoryStream;
class TOpenDialog;
class TPageControl;
class TPanel;
class TRadioGroup;
class TSaveDialog;
class TSplitter;
class TStream;
class TStringList;
class TStrings;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TComboFlat;
class TCustomPlotPanel;
class TPlotExportData;

class TPlotExportFormat : public plat::TObject, public IMarkupPictureFormat {
    PLAT_CLASS(TPlotExportFormat)
public:
    TPlotExportFormat() = default;
    ~TPlotExportFormat() override = default;

    // Empty once the panel was freed: the format then exports nothing.
    TCustomPlotPanel* Panel() const;
    void SetPanel(TCustomPlotPanel* Value);
    // 0 takes the panel's size at export time.
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }

    // The 1-based entry of the save dialog's filter that stands for this format.
    virtual int FilterIndex() { return FFirstFilterIndex; }
    // Takes the next entries of a filter being built; Counter is the last entry taken so far.
    virtual void CalcFilterIndex(int& Counter);
    // Whether the entry is this format's; a format of two entries switches to the one chosen.
    virtual bool WantsFilterIndex(int Index) { return Index == FilterIndex(); }
    virtual std::string Description() = 0;
    // Without the dot.
    std::string FileExtension() override = 0;
    virtual std::string FileFilter() = 0;
    // An empty picture of the format's kind, or null.
    std::unique_ptr<plat::TGraphic> NewGraphic() override { return nullptr; }
    // The format's options form; made first when Create is set and there is none.
    virtual plat::TCustomForm* Options(bool Create = true) {
        (void)Create;
        return nullptr;
    }

    void CopyToClipboard();
    // Writes the picture through a temporary file in the target's folder, renamed over the target.
    void SaveToFile(const std::string& FileName);
    // A zero width or height becomes the panel's; raises the "no panel" error without one.
    void CheckSize();

protected:
    virtual void DoCopyToClipboard() = 0;
    virtual void DoSaveToStream(plat::TStream& Stream) = 0;

private:
    // Raises when there is no panel, makes the options and fills the size.
    void PrepareExport();
    plat::TPersistentRef<TCustomPlotPanel> FPanel;
    int FFirstFilterIndex = 0;
    int FHeight = 0;
    int FWidth = 0;

protected:
    int FirstFilterIndex() const { return FFirstFilterIndex; }
};

// A format class: its class information, whose Create makes an instance (ignoring the owner).
using TPlotExportFormatClass = const plat::TClassInfo*;

// Appends the class; registering it again changes nothing.
void RegisterPlotExportFormat(TPlotExportFormatClass FormatClass);
void UnRegisterPlotExportFormat(TPlotExportFormatClass FormatClass);
// The registered classes in registration order; null before the first registration.
const std::vector<TPlotExportFormatClass>* PlotExportFormats();
std::unique_ptr<TPlotExportFormat> NewExportFormat(TPlotExportFormatClass FormatClass);

// A new, empty picture for a file extension with its dot (".BMP"), by the registered formats; null when
// no format writes that extension.
std::unique_ptr<plat::TGraphic> GraphicForExtension(const std::string& Extension);

// Builds the save dialog's picture filter from the registered formats, numbering their entries after
// those already in it, and, when List is given, adds one item per format (its description without "&")
// owning the format instance; without a list the instances are freed again.
void FillExportFormats(plat::TOpenDialog* Dialog, TCustomPlotPanel* Panel, plat::TStrings* List);

// Whether files can be mailed: the desktop's mail helper (xdg-email) is installed, or a launcher is in
// place. Asked once and kept.
bool IsMapiAvailable();
// Hands one file to the desktop's mail composer as an attachment with the subject. Raises the engine's
// mail error with the helper's exit code when it fails.
void MailFile(const std::string& FileName, const std::string& Subject);
// Runs the mail helper with its arguments and answers the exit code (-1: not started). The default runs
// xdg-email and waits for it; tests put their own in place so that no mail program opens. An empty
// function puts the default back; the previous one is returned.
using TMailLauncher = std::function<int(const std::string& Program, const std::vector<std::string>& Args)>;
TMailLauncher SetMailLauncher(TMailLauncher Launcher);

// The full path of a help file registered under HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Windows\Help"
// (the value named after the file holds its folder); empty when none is registered or the file is not
// there.
std::string GetHelpFilePath(const std::string& HelpFileName);

// The component as a binary component stream.
void WriteComponentToStream(plat::TComponent* Component, plat::TStream& Stream);
// The same into a file, replaced whole or not at all.
void SaveComponentToFile(plat::TComponent* Component, const std::string& FileName);

// The export dialog for any panel: the panel as a picture of a registered format or as its component
// stream, copied, saved or mailed. The panel comes by SetSubject or SetExportPanel.
class TPlotExportFormBase : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TPlotExportFormBase)
public:
    explicit TPlotExportFormBase(plat::TComponent* AOwner);
    ~TPlotExportFormBase() override;

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabPicture = nullptr;
    plat::TGroupBox* RGFormat = nullptr;
    plat::TListBox* LBFormat = nullptr;
    plat::TSplitter* SplitPic = nullptr;
    plat::TPageControl* PageOptions = nullptr;
    plat::TTabSheet* TabOptions = nullptr;
    plat::TTabSheet* TabSize = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* EWidth = nullptr;
    plat::TUpDown* UDWidth = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* EHeight = nullptr;
    plat::TUpDown* UDHeight = nullptr;
    plat::TCheckBox* CBAspect = nullptr;
    plat::TPanel* Panel2 = nullptr;
    plat::TTabSheet* TabNative = nullptr;
    plat::TCheckBox* CBNativeData = nullptr;
    plat::TCheckBox* CBFileSize = nullptr;
    plat::TLabel* LabelSize = nullptr;
    plat::TLabel* Label5 = nullptr;
    TComboFlat* CBNativeFormat = nullptr;
    plat::TTabSheet* TabData = nullptr;
    plat::TPanel* Panel5 = nullptr;
    plat::TLabel* Label3 = nullptr;
    TComboFlat* CBSeries = nullptr;
    plat::TRadioGroup* RGText = nullptr;
    plat::TPanel* Panel3 = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TCheckBox* CBIndex = nullptr;
    plat::TCheckBox* CBLabels = nullptr;
    plat::TCheckBox* CBHeader = nullptr;
    plat::TCheckBox* CBColors = nullptr;
    plat::TLabel* Label4 = nullptr;
    TComboFlat* CBDelim = nullptr;
    plat::TEdit* ECustom = nullptr;
    plat::TLabel* Label6 = nullptr;
    plat::TEdit* EQuotes = nullptr;
    plat::TPanel* Panel1 = nullptr;
    plat::TButton* BCopy = nullptr;
    plat::TButton* BSave = nullptr;
    plat::TButton* BSend = nullptr;
    plat::TButton* BClose = nullptr;
    plat::TSaveDialog* SaveDialogPicture = nullptr;
    plat::TSaveDialog* SaveDialogData = nullptr;
    plat::TSaveDialog* SaveDialogNative = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void RGFormatClick(plat::TObject* Sender);
    void EWidthChange(plat::TObject* Sender);
    void PageControl1Change(plat::TObject* Sender);
    void CBNativeDataClick(plat::TObject* Sender);
    void CBFileSizeClick(plat::TObject* Sender);
    void CBNativeFormatChange(plat::TObject* Sender);
    void Panel5Resize(plat::TObject* Sender);
    void RGTextClick(plat::TObject* Sender);
    void CBDelimChange(plat::TObject* Sender);
    void BCopyClick(plat::TObject* Sender);
    void BSaveClick(plat::TObject* Sender);
    void BSendClick(plat::TObject* Sender);
    // A typed picture size counts when its edit is left; other text is refused with a message.
    void TypedNumberExit(plat::TObject* Sender);
    // Also before a picture is copied, saved or sent: a size refused earlier and still shown is refused
    // again rather than read as some other number.
    bool CommitTypedNumbers() override;

    TCustomPlotPanel* ExportPanel() const;
    // The dialog lets the panel go when it is freed, and then exports nothing.
    void SetExportPanel(TCustomPlotPanel* Value);
    // The picture formats, one item each, owning their instance.
    plat::TStringList* Formats() const { return FFormats.get(); }
    double AspectRatio() const { return FAspectRatio; }
    const std::string& MailName() const { return FMailName; }
    const std::string& NativeFilter() const { return FNativeFilter; }
    const std::string& NativeExtension() const { return FNativeExtension; }
    const std::string& DataFilter() const { return FDataFilter; }

    // Copy and Save follow the tab and the chosen format; Send also needs the mail helper.
    void EnableButtons();
    // The format of the selected list item, or null.
    TPlotExportFormat* SelectedFormat() const;
    // The delimiter chosen for text data.
    std::string Delimiter() const;
    // The data save filter's entry (1 to 8) for the chosen data format and delimiter.
    int DataFilterIndex() const;
    bool NativeAsText() const;

    // Writers behind Save and Send.
    // FilterIndex: the save dialog's chosen entry; 0 when none was chosen.
    void SavePicture(const std::string& FileName, int FilterIndex = 0);
    void SaveNativeFile(const std::string& FileName);
    void SaveData(const std::string& FileName);

    virtual std::unique_ptr<TPlotExportData> CreateDataExport();
    virtual void SaveNative(const std::string& FileName, bool IncludeData);
    virtual bool CanCopyData();
    virtual std::unique_ptr<plat::TMemoryStream> CreateNativeStream();
    virtual void PrepareDataTab();

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    // The panel exported; raises the formats' "no panel" error when it is gone.
    TCustomPlotPanel* CheckedExportPanel() const;

private:
    void ClearFormats();
    // Runs Dialog (one of the form's own); false when the user cancelled, or when this form or the panel
    // went while it showed. The caller then reads nothing of this form.
    bool RunSaveDialog(plat::TSaveDialog* Dialog);
    // Runs the save dialog; false when the user cancelled.
    bool ChooseNativeFile(std::string& FileName);
    bool TakeTypedSize(plat::TEdit* Edit);
    plat::TUpDown* UpDownOf(plat::TEdit* Edit) const;
    bool FChanging = false;
    std::unique_ptr<plat::TStringList> FFormats;
    double FAspectRatio = 0;
    plat::TPersistentRef<TCustomPlotPanel> FExportPanel;
    std::string FMailName;
    std::string FNativeFilter;
    std::string FNativeExtension;
    std::string FDataFilter;
};

// Registers the bitmap and metafile formats, in that order, and gives the chart's markup the picture
// hook. Run once at program start.
void RegisterPictureExportFormats();

} // namespace chart
