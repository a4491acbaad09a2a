/*
 * Renders a chart panel into a bitmap of the requested size and colour depth, for the clipboard or
 * a stream. Both outputs go through Bitmap(), which reads the depth straight from the controls of
 * the options form, so that form is created on demand even when the user never opens it.
 */
#include "chart_dialogs/PlotBmpOptions.h"

#include "chart/PlotCanvas.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcsPanel.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Label.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TBMPOptions, TForm)

PLAT_PROPERTIES(TBMPOptions) {
    props.Field("CBMono", &TBMPOptions::CBMono);
    props.Field("Label1", &TBMPOptions::Label1);
    props.Field("CBColors", &TBMPOptions::CBColors);
    props.Method("FormCreate", &TBMPOptions::FormCreate);
    props.Method("FormShow", &TBMPOptions::FormShow);
    props.Method("CBMonoClick", &TBMPOptions::CBMonoClick);
}

const TClassInfo& TBMPExportFormat::StaticClass() {
    static const TClassInfo info{"TBMPExportFormat", &TPlotExportFormat::StaticClass(),
                                 [](TComponent*) -> TObject* { return new TBMPExportFormat(); }, nullptr};
    return info;
}

TBMPOptions::TBMPOptions(TComponent* AOwner) : TForm(AOwner) {}

void TBMPOptions::FormCreate(TObject*) {
    // Bitmap() may read the list without the form having been shown, so it needs a selection from
    // the start.
    CBColors->SetItemIndex(0);
}

void TBMPOptions::FormShow(TObject*) {
    // Each show returns the depth to the first item, while CBMono keeps its state.
    CBColors->SetItemIndex(0);
}

void TBMPOptions::CBMonoClick(TObject*) {
    CBColors->SetEnabled(!CBMono->Checked());
}

TBMPExportFormat::TBMPExportFormat() = default;

TBMPExportFormat::~TBMPExportFormat() {
    // The form is created without an owner, so nothing else frees it.
    if (FOptions)
        FOptions->Free();
}

std::string TBMPExportFormat::Description() {
    return ChartTextExportAsBitmap;
}

std::string TBMPExportFormat::FileExtension() {
    return "bmp";
}

std::string TBMPExportFormat::FileFilter() {
    return ChartTextFilterBitmaps;
}

std::unique_ptr<TGraphic> TBMPExportFormat::NewGraphic() {
    return std::make_unique<TBitmap>();
}

TCustomForm* TBMPExportFormat::Options(bool Create) {
    if (!FOptions && Create)
        FOptions = NewForm<TBMPOptions>(nullptr);
    return FOptions;
}

std::unique_ptr<TBitmap> TBMPExportFormat::Bitmap() {
    Options(true);
    CheckSize();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Width(), Height());
    // The colour items stand for the pixel formats in their order, the device's first.
    static constexpr TPixelFormat kDepths[] = {pfDevice, pf1bit,  pf4bit,  pf8bit,
                                               pf15bit,  pf16bit, pf24bit, pf32bit};
    if (FOptions->CBMono->Checked()) {
        bitmap->SetMonochrome(true);
    } else {
        const int item = FOptions->CBColors->ItemIndex();
        // Item 6, for example, gives pf24bit; with nothing selected the index is -1 and the bitmap
        // keeps its default format.
        if (item >= 0 && item < static_cast<int>(std::size(kDepths)))
            bitmap->SetPixelFormat(kDepths[item]);
    }
    TCustomPlotPanel* panel = Panel();
    // Comes after the user's choice and overrides it, monochrome included, when the panel draws
    // through a true 3D canvas.
    if (panel->Canvas() && panel->Canvas()->IsTrue3D())
        bitmap->SetPixelFormat(pf24bit);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(panel->Color());
    canvas->FillRect(TRect(0, 0, Width(), Height()));
    // The panel draws straight to the given canvas with its own buffering off; the guard puts the
    // earlier setting back even if drawing throws.
    const bool buffered = panel->GetOffscreenBuffering();
    panel->SetOffscreenBuffering(false);
    ScopeGuard restore([panel, buffered] { panel->SetOffscreenBuffering(buffered); });
    panel->DrawToCanvas(canvas, TRect(0, 0, Width(), Height()));
    return bitmap;
}

void TBMPExportFormat::DoCopyToClipboard() {
    // The temporary bitmap lives until the end of the statement, so the pointer stays valid
    // throughout Assign.
    Clipboard()->Assign(Bitmap().get());
}

void TBMPExportFormat::DoSaveToStream(TStream& Stream) {
    Bitmap()->SaveToStream(Stream);
}

} // namespace chart
