/*
 * Exports a chart as an enhanced or a Windows metafile through one format object that fills two
 * neighbouring filter entries. The enhanced choice sets the extension, the filter index and the
 * rendering. It is kept in FEnhanced until the options form is built, and from then on it is read
 * from the form's check box.
 */
#include "chart_dialogs/PlotEmfOptions.h"

#include "chart/PlotConst.h"
#include "chart/PlotProcsPanel.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TEMFOptions, TForm)

PLAT_PROPERTIES(TEMFOptions) {
    props.Field("CBEnhanced", &TEMFOptions::CBEnhanced);
}

const TClassInfo& TEMFExportFormat::StaticClass() {
    // The owner argument is ignored because the format is no component, so whoever calls Create
    // has to free the result.
    static const TClassInfo info{"TEMFExportFormat", &TPlotExportFormat::StaticClass(),
                                 [](TComponent*) -> TObject* { return new TEMFExportFormat(); }, nullptr};
    return info;
}

TEMFOptions::TEMFOptions(TComponent* AOwner) : TForm(AOwner) {}

TEMFExportFormat::TEMFExportFormat() = default;

TEMFExportFormat::~TEMFExportFormat() {
    // Options makes the form without an owner, so the format has to free it.
    if (FOptions)
        FOptions->Free();
}

bool TEMFExportFormat::Enhanced() const {
    return FOptions ? FOptions->CBEnhanced->Checked() : FEnhanced;
}

void TEMFExportFormat::SetEnhanced(bool Value) {
    // Both places are written: a form built later starts from FEnhanced, while one already built
    // is what Enhanced reads.
    FEnhanced = Value;
    if (FOptions)
        FOptions->CBEnhanced->SetChecked(Value);
}

int TEMFExportFormat::FilterIndex() {
    return Enhanced() ? FirstFilterIndex() : FirstFilterIndex() + 1;
}

// With Counter at 1 on entry, the enhanced entry becomes 2 and the Windows one 3, and the next
// format starts at 4.
void TEMFExportFormat::CalcFilterIndex(int& Counter) {
    TPlotExportFormat::CalcFilterIndex(Counter);
    ++Counter; // the Windows metafile entry follows the enhanced one
}

bool TEMFExportFormat::WantsFilterIndex(int Index) {
    if (Index == FirstFilterIndex())
        return true;
    if (Index == FirstFilterIndex() + 1) {
        SetEnhanced(false);
        return true;
    }
    return false;
}

bool TEMFExportFormat::WantsExtension(const std::string& Extension) {
    // The extension comes without its dot and in either case. A match also switches the kind, so
    // "wmf" turns Enhanced off.
    const std::string ext = UpperCase(Extension);
    if (ext != "EMF" && ext != "WMF")
        return false;
    SetEnhanced(ext == "EMF");
    return true;
}

std::string TEMFExportFormat::Description() {
    return ChartTextExportAsMetafile;
}

std::string TEMFExportFormat::FileExtension() {
    return Enhanced() ? "emf" : "wmf";
}

std::string TEMFExportFormat::FileFilter() {
    return ChartTextFilterEnhancedMetafiles;
}

std::unique_ptr<TGraphic> TEMFExportFormat::NewGraphic() {
    return std::make_unique<TMetafile>();
}

TCustomForm* TEMFExportFormat::Options(bool Create) {
    if (!FOptions && Create) {
        FOptions = NewForm<TEMFOptions>(nullptr);
        FOptions->CBEnhanced->SetChecked(FEnhanced);
    }
    return FOptions;
}

std::unique_ptr<TMetafile> TEMFExportFormat::Metafile() {
    CheckSize();
    return Panel()->RenderToMetafile(Enhanced(), TRect(0, 0, Width(), Height()));
}

void TEMFExportFormat::DoCopyToClipboard() {
    Clipboard()->Assign(Metafile().get());
}

void TEMFExportFormat::DoSaveToStream(TStream& Stream) {
    Metafile()->SaveToStream(Stream);
}

} // namespace chart
