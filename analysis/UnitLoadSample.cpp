#include "analysis/UnitLoadSample.h"

#include "analysis/ChartDocument.h"
#include "analysis/ChartExport.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "ui/controls/HTMLChkList.h"
#include "ui/controls/KvxFileNameEdit.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxTaskDialog.h"
#include "ui/markup/MarkupText.h"
#include "ui/office/KvxAppStyler.h"

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TfmImportSample, TForm)

PLAT_PROPERTIES(TfmImportSample) {
    props.Field("ed_fname", &TfmImportSample::ed_fname);
    props.Field("lb_file", &TfmImportSample::lb_file);
    props.Field("SampleCheckList", &TfmImportSample::SampleCheckList);
    props.Field("btn_import", &TfmImportSample::btn_import);
    props.Field("btn_cancel", &TfmImportSample::btn_cancel);
    props.Field("KvxFormStyler1", &TfmImportSample::KvxFormStyler1);
    props.Field("KvxTaskDialog1", &TfmImportSample::KvxTaskDialog1);
    props.Method("FormCreate", &TfmImportSample::FormCreate);
    props.Method("FormShow", &TfmImportSample::FormShow);
    props.Method("ed_fnameChange", &TfmImportSample::ed_fnameChange);
}

void TfmImportSample::FormCreate(TObject*) {
    ed_fname->SetInitialDir(ProgramFolder());
    FRequiredPointCount = 0;
}

void TfmImportSample::FormShow(TObject*) {
    // The dialog would otherwise come back with the focus where the last import left it (a ticked
    // row, the Import button), and a name typed at once would go there.
    if (ed_fname->CanFocus())
        SetActiveControl(ed_fname);
}

std::string TfmImportSample::FileName() const {
    return ed_fname->FileName();
}

void TfmImportSample::Reset() {
    ed_fname->SetFileName("");
    SampleCheckList->Items()->Clear();
    FListed.clear();
}

void TfmImportSample::ed_fnameChange(TObject*) {
    SampleCheckList->Items()->Clear();
    FListed.clear();
    const std::string fileName = FileName();
    lb_file->SetCaption(ChangeFileExt(ExtractFileName(fileName), ""));
    // The name changes with every key typed into the edit: a name that is not (yet) a file lists nothing
    // rather than raising an error per keystroke.
    if (fileName.empty() || !FileExists(fileName))
        return;
    std::optional<TChartDocumentListMismatch> mismatch;
    {
        THourGlassCursor hourGlass;
        // A file that cannot be parsed raises here, to the application's handler, with the list empty.
        FListed = ListChartDocumentFrames(fileName, mismatch);
        for (const TChartDocumentFrameEntry& entry : FListed) {
            const int item = SampleCheckList->Items()->Add(ui::EscapeMarkup(entry.Title) + " ; " +
                                                           std::to_string(entry.PointCount) + " Pixel");
            SampleCheckList->SetItemEnabled(item, entry.Importable(FRequiredPointCount));
        }
    }
    // An empty list alone would not say whether the file holds no frames or frames that cannot be read.
    if (mismatch) {
        std::string note;
        NoteFramesMismatch(note, *mismatch);
        const TPersistentRef<ui::TKvxTaskDialog> message(KvxTaskDialog1);
        ModalRun(
            [&] {
                return ui::ExecuteMessage(*message, "Import Frame", "No frame can be imported",
                                          ui::CommonButtonBit(ui::cbOK), ui::tiWarning, note);
            },
            message);
    }
}

std::vector<int> TfmImportSample::CheckedFrames() const {
    std::vector<int> positions;
    for (int i = 0; i < SampleCheckList->Items()->Count(); ++i) {
        if (SampleCheckList->GetChecked(i) && SampleCheckList->GetItemEnabled(i))
            positions.push_back(i);
    }
    return positions;
}
