// Picture export formats: small objects that turn one chart into a picture of a given size, for the
// clipboard or a file. Format classes join a registry at program start (bitmap first, then metafile); the
// export dialog makes one of each for its list and its save filter, and the chart's markup asks the
// registry which picture class reads a file extension.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chart/PlotHtml.h"
#include "platform/rtl/Object.h"

namespace plat {
class TCustomForm;
class TGraphic;
class TStream;
} // namespace plat

namespace chart {

class TCustomPlotPanel;

class TPlotExportFormat : public plat::TObject, public IMarkupPictureFormat {
    PLAT_CLASS(TPlotExportFormat)
public:
    TPlotExportFormat() = default;
    ~TPlotExportFormat() override = default;

    TCustomPlotPanel* Panel() const { return FPanel; }
    void SetPanel(TCustomPlotPanel* Value) { FPanel = Value; }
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
    // A zero width or height becomes the panel's.
    void CheckSize();

protected:
    virtual void DoCopyToClipboard() = 0;
    virtual void DoSaveToStream(plat::TStream& Stream) = 0;

private:
    // Raises when there is no panel, makes the options and fills the size.
    void PrepareExport();
    TCustomPlotPanel* FPanel = nullptr;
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

// Registers the bitmap and metafile formats, in that order, and gives the chart's markup the picture
// hook. Run once at program start.
void RegisterPictureExportFormats();

} // namespace chart
