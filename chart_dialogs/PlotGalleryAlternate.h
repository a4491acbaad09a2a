// The list form of the series gallery: every series type on the left, the variants of the chosen type on
// the right.
#pragma once

#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TLabel;
class TPanel;
class TSplitter;
} // namespace plat

namespace chart {

class TChart;
class TChartGalleryPanel;
class TChartListBox;
class TComboFlat;

class TPlotGalleryForm : public plat::TForm {
    PLAT_CLASS(TPlotGalleryForm)
public:
    explicit TPlotGalleryForm(plat::TComponent* AOwner);
    ~TPlotGalleryForm() override;

    plat::TPanel* Panel1 = nullptr;
    plat::TLabel* Label1 = nullptr;
    TComboFlat* CBPage = nullptr;
    plat::TCheckBox* CB3D = nullptr;
    plat::TCheckBox* CBSmooth = nullptr;
    TChartListBox* ChartListBox1 = nullptr;
    plat::TSplitter* Splitter1 = nullptr;
    TChartGalleryPanel* ChartGalleryPanel1 = nullptr;
    plat::TPanel* PanelBottom = nullptr;
    plat::TPanel* Panel3 = nullptr;
    plat::TButton* BOK = nullptr;
    plat::TButton* BCancel = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormKeyDown(plat::TObject* Sender, uint16_t& Key, plat::TShiftState Shift);
    void CBPageChange(plat::TObject* Sender);
    void ChartListBox1Click(plat::TObject* Sender);
    void CB3DClick(plat::TObject* Sender);
    void CBSmoothClick(plat::TObject* Sender);
    void ChartGalleryPanel1SelectedChart(plat::TObject* Sender);

    // One series per listed type.
    TChart* ListChart() const { return FListChart; }

private:
    TChart* FListChart = nullptr;
    const plat::TClassInfo* FLastClass = nullptr;
};

} // namespace chart
