// The series gallery dialogs: the user picks a series type (or a calculated type) with its variant and the
// 3D switch, and the pick becomes a new series in a chart or replaces an existing one. The editor setting
// "GalleryMode" chooses the dialog: 0 the tabbed one, anything else the list with its variants.
#pragma once

#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TPageControl;
class TPanel;
} // namespace plat

namespace chart {

class TChartGalleryPanel;
class TChartSeries;
class TCustomAxisPanel;

class TPlotGallery : public plat::TForm {
    PLAT_CLASS(TPlotGallery)
public:
    explicit TPlotGallery(plat::TComponent* AOwner);

    plat::TPageControl* TabTypes = nullptr;
    plat::TPageControl* TabPages = nullptr;
    TChartGalleryPanel* ChartGalleryPanel1 = nullptr;
    plat::TPanel* P1 = nullptr;
    plat::TButton* BOk = nullptr;
    plat::TButton* BCancel = nullptr;
    plat::TCheckBox* CB3D = nullptr;
    plat::TCheckBox* CBSmooth = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void TabTypesChange(plat::TObject* Sender);
    void TabPagesChange(plat::TObject* Sender);
    void CB3DClick(plat::TObject* Sender);
    void CBSmoothClick(plat::TObject* Sender);
    void ChartGalleryPanel1SelectedChart(plat::TObject* Sender);

    // Drops the "Functions" tab; the gallery then offers plain series types only.
    void HideFunctions();

private:
    bool FunctionsSelected() const;
};

// Shows the dialog "GalleryMode" chooses. True when the user chose a type: SeriesClass, FunctionClass
// (null for a plain series), SubIndex (the variant) and View3D (the 3D box and the chosen cell) are set.
// False too when Owner went while the dialog showed.
bool GetGallerySeriesClass(plat::TComponent* Owner, TChartSeries* Current, bool AllowFunctions, int& SubIndex,
                           bool CheckSeries, const plat::TClassInfo*& FunctionClass, bool& View3D,
                           const plat::TClassInfo*& SeriesClass);
// A new series of the chosen type in Chart, which takes the chosen 3D setting; null when nothing was
// chosen, when changing a series to exactly its own type without a variant, or when Chart or Current
// went while the gallery showed (then nothing is created and Chart is left alone).
TChartSeries* CreateGallerySeries(plat::TComponent* Owner, TChartSeries* Current, TCustomAxisPanel* Chart,
                                  bool AllowFunctions, bool CheckSeries, int& SubIndex);
// Series is replaced by a series of the chosen type that keeps its settings; Series then refers to it.
// True when the user chose a type and Series has it (a choice of its own type replaces nothing). False
// when nothing was chosen, when Series is in no chart, or when Series or its chart went while the gallery
// showed: Series is then null if the series itself went, and nothing was created or replaced.
bool ChangeGallerySeries(plat::TComponent* Owner, TChartSeries*& Series);

// The series list box's Insert and type change go through the gallery once these are installed.
void InstallGalleryHooks();
void RemoveGalleryHooks();

} // namespace chart
