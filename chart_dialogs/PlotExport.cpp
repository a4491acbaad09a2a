#include "chart_dialogs/PlotExport.h"

#include <algorithm>

#include "chart/PlotConst.h"
#include "chart/PlotProcsPanel.h"
#include "chart_dialogs/PlotBmpOptions.h"
#include "chart_dialogs/PlotEmfOptions.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringUtils.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TPlotExportFormat, TObject)

namespace {

std::unique_ptr<std::vector<TPlotExportFormatClass>>& Registry() {
    static std::unique_ptr<std::vector<TPlotExportFormatClass>> registry;
    return registry;
}

} // namespace

void TPlotExportFormat::CalcFilterIndex(int& Counter) {
    FFirstFilterIndex = ++Counter;
}

void TPlotExportFormat::CheckSize() {
    if (FWidth == 0)
        FWidth = FPanel->Width();
    if (FHeight == 0)
        FHeight = FPanel->Height();
}

void TPlotExportFormat::PrepareExport() {
    if (!FPanel)
        throw Exception(ChartTextExportNoPanel);
    Options(true);
    CheckSize();
}

void TPlotExportFormat::CopyToClipboard() {
    PrepareExport();
    DoCopyToClipboard();
}

void TPlotExportFormat::SaveToFile(const std::string& FileName) {
    PrepareExport();
    WriteFileAtomically(FileName, [this](TStream& stream) { DoSaveToStream(stream); });
}

void RegisterPlotExportFormat(TPlotExportFormatClass FormatClass) {
    auto& registry = Registry();
    if (!registry)
        registry = std::make_unique<std::vector<TPlotExportFormatClass>>();
    if (std::find(registry->begin(), registry->end(), FormatClass) == registry->end())
        registry->push_back(FormatClass);
}

void UnRegisterPlotExportFormat(TPlotExportFormatClass FormatClass) {
    if (auto& registry = Registry())
        registry->erase(std::remove(registry->begin(), registry->end(), FormatClass), registry->end());
}

const std::vector<TPlotExportFormatClass>* PlotExportFormats() {
    return Registry().get();
}

std::unique_ptr<TPlotExportFormat> NewExportFormat(TPlotExportFormatClass FormatClass) {
    if (!FormatClass || !FormatClass->Create)
        return nullptr;
    return std::unique_ptr<TPlotExportFormat>(static_cast<TPlotExportFormat*>(FormatClass->Create(nullptr)));
}

std::unique_ptr<TGraphic> GraphicForExtension(const std::string& Extension) {
    const std::vector<TPlotExportFormatClass>* registry = PlotExportFormats();
    if (!registry)
        return nullptr;
    std::vector<TMarkupPictureFormatClass> formats;
    for (TPlotExportFormatClass cls : *registry)
        formats.push_back([cls]() -> std::unique_ptr<IMarkupPictureFormat> { return NewExportFormat(cls); });
    return GraphicForFormatExtension(Extension, &formats);
}

void RegisterPictureExportFormats() {
    RegisterPlotExportFormat(&TBMPExportFormat::StaticClass());
    RegisterPlotExportFormat(&TEMFExportFormat::StaticClass());
    MarkupGraphicForExtension = GraphicForExtension;
}

} // namespace chart
