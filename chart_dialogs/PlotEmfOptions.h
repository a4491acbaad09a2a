// The metafile picture format (enhanced or Windows metafile) and its options form.
#pragma once

#include <memory>

#include "chart_dialogs/PlotExport.h"
#include "platform/ui/Form.h"

namespace plat {
class TCheckBox;
class TMetafile;
} // namespace plat

namespace chart {

class TEMFOptions : public plat::TForm {
    PLAT_CLASS(TEMFOptions)
public:
    explicit TEMFOptions(plat::TComponent* AOwner);

    plat::TCheckBox* CBEnhanced = nullptr;
};

class TEMFExportFormat : public TPlotExportFormat {
    PLAT_CLASS(TEMFExportFormat)
public:
    TEMFExportFormat();
    ~TEMFExportFormat() override;

    // The options form's choice once it exists; before, the choice made through the filter entry or the
    // extension (enhanced at first).
    bool Enhanced() const;
    void SetEnhanced(bool Value);

    int FilterIndex() override;
    void CalcFilterIndex(int& Counter) override;
    bool WantsFilterIndex(int Index) override;
    bool WantsExtension(const std::string& Extension) override;
    std::string Description() override;
    std::string FileExtension() override;
    std::string FileFilter() override;
    std::unique_ptr<plat::TGraphic> NewGraphic() override;
    plat::TCustomForm* Options(bool Create = true) override;
    std::unique_ptr<plat::TMetafile> Metafile();

protected:
    void DoCopyToClipboard() override;
    void DoSaveToStream(plat::TStream& Stream) override;

private:
    TEMFOptions* FOptions = nullptr;
    bool FEnhanced = true;
};

} // namespace chart
