// The bitmap picture format and its options form (monochrome, colour depth).
#pragma once

#include <memory>

#include "chart_dialogs/PlotExport.h"
#include "platform/ui/Form.h"

namespace plat {
class TBitmap;
class TCheckBox;
class TLabel;
} // namespace plat

namespace chart {

class TComboFlat;

class TBMPOptions : public plat::TForm {
    PLAT_CLASS(TBMPOptions)
public:
    explicit TBMPOptions(plat::TComponent* AOwner);

    plat::TCheckBox* CBMono = nullptr;
    plat::TLabel* Label1 = nullptr;
    TComboFlat* CBColors = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void CBMonoClick(plat::TObject* Sender);
};

class TBMPExportFormat : public TPlotExportFormat {
    PLAT_CLASS(TBMPExportFormat)
public:
    TBMPExportFormat();
    ~TBMPExportFormat() override;

    std::string Description() override;
    std::string FileExtension() override;
    std::string FileFilter() override;
    std::unique_ptr<plat::TGraphic> NewGraphic() override;
    plat::TCustomForm* Options(bool Create = true) override;
    // The panel drawn into a bitmap of the format's size and depth.
    std::unique_ptr<plat::TBitmap> Bitmap();

protected:
    void DoCopyToClipboard() override;
    void DoSaveToStream(plat::TStream& Stream) override;

private:
    TBMPOptions* FOptions = nullptr;
};

} // namespace chart
