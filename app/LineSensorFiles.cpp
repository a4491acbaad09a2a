// The live window's files: its settings file, the quick save of the live frame, Save Chart while it is
// the active window, and the live chart as a chart document.
#include "app/UnitLineSensor.h"

#include "analysis/ChartDocument.h"
#include "analysis/ChartExport.h"
#include "app/CameraDefs.h"
#include "chart/Chart.h"
#include "chart/Series.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "ui/controls/KvxCombo.h"
#include "ui/controls/KvxDirectoryEdit.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxSpin.h"
#include "ui/drawing/KvxTaskDialog.h"

#include <algorithm>
#include <limits>

using namespace plat;
using chart::TChartAxis;

namespace {

// Quick-save extensions by format index; the export code is the index + 1.
constexpr const char* kQuickSaveExtensions[] = {".txt", ".xls", ".html", ".xml", ".bmp", ".emf", ".wmf"};
constexpr int kExportCodeCount = static_cast<int>(std::size(kQuickSaveExtensions));

constexpr int kDefaultPixelCount = 2048;
// An index into the list above, not an export code: 5 is ".emf", whose code is 6.
constexpr int kDefaultSaveFormat = 5;

// The quick-save name: a second save in the same second must not replace the first one's file.
std::string FreeQuickSaveName(const std::string& Stem, const std::string& Extension) {
    // Counts up from 2 until neither a file nor a folder has the name: with "a.emf" and "a_2.emf"
    // present the result is "a_3.emf".
    std::string name = Stem + Extension;
    for (int n = 2; FileExists(name) || DirectoryExists(name); ++n)
        name = Stem + "_" + std::to_string(n) + Extension;
    return name;
}

} // namespace

std::string TfmLineSensor::SettingsFileName() {
    return SettingsFilePath("lumcam.Ini");
}

// Reads the sensor values first, because the axis defaults and ApplyAxisScale use them. Axis
// titles, formats and flags go to the chart first and the controls are then filled from the chart,
// so they show what it holds and not the raw file text.
void TfmLineSensor::LoadSettings() {
    TIniFile ini(SettingsFileName());
    FSensorType = static_cast<uint16_t>(ini.ReadInteger("Sensor", "Type", 0));
    // A count out of range becomes the default, not the nearest limit: 0 gives 2048 pixels.
    const int pixels = ini.ReadInteger("Sensor", "PixelCount", kDefaultPixelCount);
    // Only what a frame buffer holds; anything else would be read past its end.
    FPixelCount = static_cast<uint16_t>(pixels >= 1 && pixels <= kMaxPixels ? pixels : kDefaultPixelCount);
    Mode16Bit = ini.ReadBool("Sensor", "Mode16Bit", true);
    IMGNUM = ini.ReadBool("Sensor", "IMGNUM", false);
    // The transfer size is divided by it when a device opens.
    PacketMultiplier =
        std::clamp<uint8_t>(static_cast<uint8_t>(ini.ReadInteger("USB", "PacketMultiplier", 1)), 1, 8);
    EPTimeOut = ini.ReadInteger("USB", "EPTimeOut", 100);

    const double xMin = ini.ReadFloat("XAxis", "XMin", 0);
    const double xMax = ini.ReadFloat("XAxis", "XMax", FPixelCount);
    // SaveSettings spells this key the same way; changing one of the two alone would lose the
    // stored exponent.
    FXMultiplier = std::clamp(ini.ReadInteger("XAxis", "Xmultipler", 0), kMinExponent, kMaxExponent);
    ed_multiplier->SetIntegerValue(FXMultiplier);
    ApplyAxisScale(FPixelCount, 0, FPixelCount - 1, xMin, xMax, FXMultiplier, Mode16Bit, true);

    TChartAxis* bottom = Chart1->BottomAxis();
    TChartAxis* left = Chart1->LeftAxis();
    bottom->SetAxisValuesFormat(ini.ReadString("XAxis", "Format", "0"));
    cb_xformat->SetTextProp(bottom->AxisValuesFormat());
    bottom->Title()->SetCaption(ini.ReadString("XAxis", "Title", "Pixel"));
    ed_xtitle->SetTextProp(bottom->Title()->Caption());
    bottom->SetInverted(ini.ReadBool("XAxis", "Inverted", false));
    cb_XAxisInverted->SetChecked(bottom->Inverted());
    left->Title()->SetCaption(ini.ReadString("YAxis", "Title", "Counts"));
    ed_ytitle->SetTextProp(left->Title()->Caption());
    left->SetAxisValuesFormat(ini.ReadString("YAxis", "Format", "0"));
    cb_yformat->SetTextProp(left->AxisValuesFormat());
    left->SetAutomaticMaximum(ini.ReadBool("YAxis", "AutoMax", false));
    cb_YAxisAutoMax->SetChecked(left->AutomaticMaximum());

    ed_bmpdirectory->SetTextProp(ini.ReadString("SaveAs", "Directory", ""));
    // A hand-edited index outside the formats would leave no format chosen and quick save with nothing.
    const int format = ini.ReadInteger("SaveAs", "Format", kDefaultSaveFormat);
    rg_saveasformat->SetItemIndex(format >= 0 && format < kExportCodeCount ? format : kDefaultSaveFormat);
    const std::string folder = ed_bmpdirectory->Text();
    if (!folder.empty() && DirectoryExists(folder)) {
        ShowBmpDirectory(folder);
    } else {
        // A folder that is gone is cleared from the field too, so quick save does nothing until
        // another is chosen, and the next SaveSettings stores an empty directory.
        ed_bmpdirectory->SetTextProp("");
        lb_bmpdirectory->SetCaption("");
    }
}

void TfmLineSensor::SaveSettings() {
    // A zoomed chart would otherwise leave its zoomed range behind as the scale's ends.
    Chart1->UndoZoom();
    TIniFile ini(SettingsFileName());
    // Type 0 is also what LoadSettings assumes when the key is absent. In that state the type and
    // pixel count already in the file are left alone.
    if (FSensorType != 0) {
        ini.WriteInteger("Sensor", "Type", FSensorType);
        ini.WriteInteger("Sensor", "PixelCount", FPixelCount);
    }
    ini.WriteBool("Sensor", "Mode16Bit", Mode16Bit);
    ini.WriteBool("Sensor", "IMGNUM", IMGNUM);
    ini.WriteInteger("USB", "PacketMultiplier", PacketMultiplier);
    ini.WriteInteger("USB", "EPTimeOut", Library().ls_geteptimeout());
    const chart::TChartValueList* x = Series1->XValues();
    // An empty series has no ends, so the range already in the file stays. Otherwise the ends are
    // the first and last points in list order, not a computed minimum and maximum.
    if (x->Count() > 0) {
        ini.WriteFloat("XAxis", "XMin", x->First());
        ini.WriteFloat("XAxis", "XMax", x->Last());
    }
    ini.WriteInteger("XAxis", "Xmultipler", FXMultiplier);
    TChartAxis* bottom = Chart1->BottomAxis();
    TChartAxis* left = Chart1->LeftAxis();
    ini.WriteString("XAxis", "Format", bottom->AxisValuesFormat());
    ini.WriteString("XAxis", "Title", bottom->Title()->Caption());
    ini.WriteBool("XAxis", "Inverted", bottom->Inverted());
    ini.WriteString("YAxis", "Title", left->Title()->Caption());
    ini.WriteString("YAxis", "Format", left->AxisValuesFormat());
    ini.WriteBool("YAxis", "AutoMax", left->AutomaticMaximum());
    ini.WriteString("SaveAs", "Directory", ed_bmpdirectory->Text());
    ini.WriteInteger("SaveAs", "Format", rg_saveasformat->ItemIndex());
}

void TfmLineSensor::ShowBmpDirectory(const std::string& Folder) {
    // The folder's own name; a trailing separator does not leave the brackets empty.
    lb_bmpdirectory->SetCaption(
        std::string("[").append(ExtractFileName(ExcludeTrailingPathDelimiter(Folder))).append("]"));
}

// Only the label changes here; quick save reads the folder from the edit field when it runs. A
// cancelled dialog or a folder that does not exist leaves the label as it was.
void TfmLineSensor::ed_bmpdirectoryDialogClose(TObject*, const std::string& Folder, bool Confirmed) {
    if (Confirmed && DirectoryExists(Folder))
        ShowBmpDirectory(Folder);
}

// Serves both the button and the Acn_saveas action. The folder is tested at each save, since it
// may have vanished after it was chosen; without one, nothing is written and no message appears.
void TfmLineSensor::btn_saveasClick(TObject*) {
    const std::string name = FormatDateTime("yymmdd_hhmmss", Now());
    const std::string folder = ed_bmpdirectory->Text();
    if (folder.empty() || !DirectoryExists(folder))
        return;
    const int index = rg_saveasformat->ItemIndex();
    // The index picks from seven extensions below, so anything outside 0 to 6 must stop here.
    if (index < 0 || index >= kExportCodeCount) {
        const TPersistentRef<ui::TKvxTaskDialog> dialog(KvxTaskDialog1);
        ModalRun(
            [&] {
                return ui::ExecuteMessage(*dialog, "Save", "Nothing was saved", ui::CommonButtonBit(ui::cbOK),
                                          ui::tiWarning, "Choose a format on the Export page.");
            },
            dialog);
        return;
    }
    // For folder "/data" and index 5 the file name is "/data/", the time stamp and ".emf",
    // exported with code 6.
    ExportLineSensorChart(
        this, FreeQuickSaveName(IncludeTrailingPathDelimiter(folder) + name, kQuickSaveExtensions[index]),
        index + 1);
}

// The callback lets ExportChartAs save a chart document; it holds the bare Form pointer, so the
// window must outlive the call. True means the arguments were usable and the export returned, not
// how the export ended.
bool ExportLineSensorChart(TfmLineSensor* Form, const std::string& FileName, int ExportCode) {
    if (!Form || FileName.empty())
        return false;
    ExportChartAs(Form->Chart1, Form->Series1, FileName, ExportCode,
                  [Form](const std::string& Name) { SaveLiveChartDocument(Form, Name); });
    return true;
}

// Copies the chart into a separate document and writes that. Form must not be null here;
// ExportLineSensorChart checks it beforehand. A chart with no series gives false and leaves the
// file untouched.
bool SaveLiveChartDocument(TfmLineSensor* Form, const std::string& FileName) {
    chart::TChart* chart = Form->Chart1;
    const int count = chart->SeriesCount();
    if (count == 0)
        return false;
    THourGlassCursor hourGlass;

    TChartDocument doc;
    TChartAxis* bottom = chart->BottomAxis();
    TChartAxis* left = chart->LeftAxis();
    doc.XAxis.Title = bottom->Title()->Caption();
    doc.XAxis.Format = bottom->AxisValuesFormat();
    doc.XMultiplier = Form->FXMultiplier;
    doc.XInverted = bottom->Inverted();
    doc.YAxis.Title = left->Title()->Caption();
    doc.YAxis.Format = left->AxisValuesFormat();
    // The live window has no relative mode: its reference maximum is the smallest positive double.
    doc.ReferenceMax = std::numeric_limits<double>::denorm_min();
    doc.Relative = false;
    // Each series of the chart becomes one frame, in chart order, with no test of whether it is
    // shown.
    for (int i = 0; i < count; ++i) {
        chart::TChartSeries* series = chart->Series(i);
        TChartDocumentFrame frame;
        frame.Title = series->Title();
        frame.Color = static_cast<int32_t>(series->SeriesColor());
        const int points = series->Count();
        // An empty series has no value to take a maximum from, so it gets 0.
        frame.MaxYValue = points > 0 ? series->YValues()->MaxValue() : 0.0;
        // Both lists are cut at Count(), so the frame's X and Y have equal length even where the
        // underlying storage holds more values.
        frame.X.assign(series->XValues()->Value().begin(), series->XValues()->Value().begin() + points);
        frame.Y.assign(series->YValues()->Value().begin(), series->YValues()->Value().begin() + points);
        doc.Frames.push_back(std::move(frame));
    }
    // The old file stays until the new one is complete.
    WriteChartDocument(doc, FileName);
    return true;
}
