// Components a form places to open a chart dialog with one call: the base holds the chart, the title and
// the show and close events; the previewer opens the print preview of its chart.
#pragma once

#include <cstdint>
#include <string>

#include "chart/PlotProcsPanel.h"
#include "platform/ui/Form.h"

namespace chart {

class TChartPreview;

class TCustomChartEditor : public plat::TComponent {
    PLAT_CLASS(TCustomChartEditor)
public:
    explicit TCustomChartEditor(plat::TComponent* AOwner);
    ~TCustomChartEditor() override;

    TCustomPlotPanel* Chart() const { return FChart; }
    virtual void SetChart(TCustomPlotPanel* Value);
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    // Opens the dialog; the base has none.
    virtual void Execute() {}

    // After the dialog closed, and just before it shows; Sender is the dialog form.
    TNotifyEvent OnClose;
    TNotifyEvent OnShow;

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    TCustomPlotPanel* FChart = nullptr;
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

} // namespace chart
