// libFuzzer target for the chart text markup: shape, annotation, legend and mark texts come from chart
// documents, so any bytes are measured and drawn. Only the markup's own errors may be raised; measuring
// and drawing must agree on the size. Pictures come from memory: "a.png" and "a.bmp" load a small
// picture, any other name shows the placeholder, so the run reads no files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chart/PlotCanvas.h"
#include "chart/PlotHtml.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/StringUtils.h"

using namespace plat;
using namespace chart;

namespace {

[[noreturn]] void Die(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", what, text.c_str());
    std::abort();
}

void InstallPictures() {
    static const std::vector<uint8_t> png = [] {
        TPixelImage image(6, 4);
        for (uint32_t& p : image.Pixels)
            p = 0xFF2080C0u;
        return WritePng(image);
    }();
    static const std::vector<uint8_t> bmp = [] {
        TBitmap b(5, 3);
        TMemoryStream s;
        b.SaveToStream(s);
        return std::vector<uint8_t>(static_cast<const uint8_t*>(s.Memory()),
                                    static_cast<const uint8_t*>(s.Memory()) + s.Size());
    }();
    MarkupGraphicForExtension = [](const std::string& extension) -> std::unique_ptr<TGraphic> {
        if (extension == ".PNG")
            return std::make_unique<TPngImage>();
        if (extension == ".BMP")
            return std::make_unique<TBitmap>();
        return nullptr;
    };
    MarkupLoadPictureData = [](const std::string& path, TStream& stream) {
        const std::vector<uint8_t>* bytes = SameText(path, "a.png")   ? &png
                                            : SameText(path, "a.bmp") ? &bmp
                                                                      : nullptr;
        if (!bytes)
            return true;
        stream.WriteBuffer(bytes->data(), static_cast<int64_t>(bytes->size()));
        return false;
    };
}

struct TSurface {
    TBitmap Target{160, 80};
    TPlotCanvas3D Canvas;
    TSurface() {
        Canvas.SetBuffered(false);
        Canvas.InitWindow(Target.Canvas(), nullptr, clWhite, false, TRect(0, 0, 160, 80));
    }
    void Reset() {
        Canvas.ResetToDefaults();
        Canvas.Font()->SetName("Arial");
        Canvas.Font()->SetSize(8);
        Canvas.Font()->SetStyle(0);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSurface* surface = [] {
        InstallPictures();
        return new TSurface;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TSize measured, drawn;
    try {
        surface->Reset();
        measured = MeasureChartMarkup(surface->Canvas, text);
    } catch (const Exception&) {
        // Bad markup raises its own messages (a missing '>', an unknown FONT field, a bad number).
        return 0;
    }
    try {
        surface->Reset();
        drawn = LayoutChartMarkup(surface->Canvas, 0, 0, true, text);
    } catch (const Exception& e) {
        Die("text that measures does not draw", e.what());
    }
    if (measured.cx != drawn.cx || measured.cy != drawn.cy)
        Die("measured and drawn sizes differ", text);
    return 0;
}
