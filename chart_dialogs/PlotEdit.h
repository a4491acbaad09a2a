// Components a form places to open a chart dialog with one call: the base holds the chart, the title and
// the show and close events; the previewer opens the print preview of its chart.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "chart/PlotProcsPanel.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace chart {

class TChartPreview;
class TChartListBox;
class TCustomChartSeries;
class TChartSeries;

class TCustomChartEditor : public plat::TComponent {
    PLAT_CLASS(TCustomChartEditor)
public:
    explicit TCustomChartEditor(plat::TComponent* AOwner);

    TCustomPlotPanel* Chart() const { return FChart; }
    virtual void SetChart(TCustomPlotPanel* Value);
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    // Opens the dialog; the base has none.
    virtual void Execute() {}

    // After the dialog closed, and just before it shows; Sender is the dialog form.
    TNotifyEvent OnClose;
    TNotifyEvent OnShow;

private:
    plat::TPersistentRef<TCustomPlotPanel> FChart;
    std::string FTitle;
};

// What the user may change in the print preview, bit by bit.
enum TChartPreviewOption : uint8_t {
    cpoChangePrinter,
    cpoSetupPrinter,
    cpoResizeChart,
    cpoMoveChart,
    cpoChangeDetail,
    cpoChangePaperOrientation,
    cpoChangeMargins,
    cpoProportional,
    cpoDragChart,
    cpoPrintPanel,
    cpoAsBitmap
};
inline constexpr const char* kChartPreviewOptionNames[] = {
    "cpoChangePrinter", "cpoSetupPrinter", "cpoResizeChart",
    "cpoMoveChart",     "cpoChangeDetail", "cpoChangePaperOrientation",
    "cpoChangeMargins", "cpoProportional", "cpoDragChart",
    "cpoPrintPanel",    "cpoAsBitmap"};
static_assert(std::size(kChartPreviewOptionNames) == cpoAsBitmap + 1);
using TChartPreviewOptions = uint16_t;
constexpr TChartPreviewOptions ChartPreviewOption(TChartPreviewOption Option) {
    return static_cast<TChartPreviewOptions>(1u << Option);
}
// The first eight options.
inline constexpr TChartPreviewOptions kDefaultChartPreviewOptions = 255;

class TChartPreviewer : public TCustomChartEditor {
    PLAT_CLASS(TChartPreviewer)
public:
    explicit TChartPreviewer(plat::TComponent* AOwner);

    TChartPreviewOptions Options() const { return FOptions; }
    void SetOptions(TChartPreviewOptions Value) { FOptions = Value; }
    TColor PaperColor() const { return FPaperColor; }
    void SetPaperColor(TColor Value) { FPaperColor = Value; }
    plat::TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(plat::TWindowState Value) { FWindowState = Value; }
    // The dialog while Execute shows it, else null.
    TChartPreview* PreviewForm() const { return FPreviewForm; }

    // Handed to the preview's sheet: fired after it drew the page, and after printing.
    TNotifyEvent OnAfterDraw;

    // Shows the print preview of Chart modally; nothing without a chart.
    void Execute() override;

private:
    void ShowPreview(TCustomPlotPanel* chart);

    TChartPreviewOptions FOptions = kDefaultChartPreviewOptions;
    TColor FPaperColor = plat::clWhite;
    plat::TWindowState FWindowState = plat::wsNormal;
    TChartPreview* FPreviewForm = nullptr;
};

// What the chart editor offers: the series commands and buttons, bit by bit.
enum TChartEditorOption : uint8_t {
    ceAdd,
    ceDelete,
    ceChange,
    ceClone,
    ceDataSource,
    ceTitle,
    ceHelp,
    ceGroups,
    ceGroupAll,
    ceOrderSeries
};
inline constexpr const char* kChartEditorOptionNames[] = {
    "ceAdd",   "ceDelete", "ceChange", "ceClone",    "ceDataSource",
    "ceTitle", "ceHelp",   "ceGroups", "ceGroupAll", "ceOrderSeries"};
static_assert(std::size(kChartEditorOptionNames) == ceOrderSeries + 1);
using TChartEditorOptions = uint16_t;
constexpr TChartEditorOptions ChartEditorOption(TChartEditorOption Option) {
    return static_cast<TChartEditorOptions>(1u << Option);
}
constexpr bool HasEditorOption(TChartEditorOptions Options, TChartEditorOption Option) {
    return (Options & ChartEditorOption(Option)) != 0;
}
// Every option but the series groups.
inline constexpr TChartEditorOptions kDefaultChartEditorOptions = 895;

// The editor's pages: the chart tabs 0 to 8 in their tab order, then the series page's tabs, the main
// tabs and the export dialog's native tab.
enum TChartEditorTab : uint8_t {
    cetMain,
    cetGeneral,
    cetAxis,
    cetTitles,
    cetLegend,
    cetPanel,
    cetPaging,
    cetWalls,
    cet3D,
    cetSeriesGeneral,
    cetSeriesMarks,
    cetAllSeries,
    cetSeriesData,
    cetExport,
    cetExportNative,
    cetTools,
    cetPrintPreview
};
inline constexpr const char* kChartEditorTabNames[] = {
    "cetMain",       "cetGeneral", "cetAxis",         "cetTitles",        "cetLegend",      "cetPanel",
    "cetPaging",     "cetWalls",   "cet3D",           "cetSeriesGeneral", "cetSeriesMarks", "cetAllSeries",
    "cetSeriesData", "cetExport",  "cetExportNative", "cetTools",         "cetPrintPreview"};
static_assert(std::size(kChartEditorTabNames) == cetPrintPreview + 1);
using TChartEditorHiddenTabs = uint32_t;
constexpr TChartEditorHiddenTabs ChartEditorTab(TChartEditorTab Tab) {
    return static_cast<TChartEditorHiddenTabs>(1u << Tab);
}

// Fired when the user swaps two series in the editor's series list.
using TChangeOrderEvent =
    plat::TEvent<void(TChartListBox* Sender, TCustomChartSeries* Series1, TCustomChartSeries* Series2)>;

// Opens the full chart editor on its chart with one call.
class TChartEditor : public TCustomChartEditor {
    PLAT_CLASS(TChartEditor)
public:
    explicit TChartEditor(plat::TComponent* AOwner);

    // A series of another chart is let go.
    void SetChart(TCustomPlotPanel* Value) override;
    TChartSeries* Series() const;
    // Moves Chart to the series' chart.
    void SetSeries(TChartSeries* Value);

    bool AutoRepaint() const { return FAutoRepaint; }
    void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
    TChartEditorTab DefaultTab() const { return FDefaultTab; }
    void SetDefaultTab(TChartEditorTab Value) { FDefaultTab = Value; }
    TChartEditorHiddenTabs HideTabs() const { return FHideTabs; }
    void SetHideTabs(TChartEditorHiddenTabs Value) { FHideTabs = Value; }
    bool HighLightTabs() const { return FHighLightTabs; }
    void SetHighLightTabs(bool Value) { FHighLightTabs = Value; }
    TChartEditorOptions Options() const { return FOptions; }
    void SetOptions(TChartEditorOptions Value) { FOptions = Value; }
    bool RememberPosition() const { return FRememberPosition; }
    void SetRememberPosition(bool Value) { FRememberPosition = Value; }
    bool TreeView() const { return FTreeView; }
    void SetTreeView(bool Value) { FTreeView = Value; }

    TChangeOrderEvent OnChangeSeriesOrder;

    // Shows the editor modally; nothing without a chart.
    void Execute() override;

private:
    bool FAutoRepaint = true;
    TChartEditorTab FDefaultTab = cetMain;
    TChartEditorHiddenTabs FHideTabs = 0;
    bool FHighLightTabs = false;
    TChartEditorOptions FOptions = kDefaultChartEditorOptions;
    bool FRememberPosition = false;
    plat::TPersistentRef<TChartSeries> FSeries;
    bool FTreeView = false;
};

} // namespace chart
