// A grid of small live charts, one per registered series (or function) type of one gallery page, from
// which the user picks a type with the mouse or the keyboard; the selected cell opens a pop-up of the
// type's variants. The gallery dialogs and the gradient editor's direction gallery host it.
#pragma once

#include <memory>
#include <string>

#include "chart/Chart.h"
#include "platform/rtl/List.h"
#include "platform/rtl/Persistent.h"

namespace plat {
class TForm;
} // namespace plat

namespace chart {

struct TPlotSeriesType;
class TChartGalleryPanel;

// One cell of the gallery: a chart with sample data of its type.
class TGalleryChart : public TCustomChart {
    PLAT_CLASS(TGalleryChart)
public:
    explicit TGalleryChart(plat::TComponent* AOwner);

    // Drawn anti-aliased from a picture four times its size.
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    // True during the smooth pass.
    bool Drawing() const { return FDrawing; }
    // The cursor the cell shows: the hand point for a cell that can be chosen, "no" otherwise.
    plat::TCursor OriginalCursor() const { return FOriginalCursor; }
    void SetOriginalCursor(plat::TCursor Value) { FOriginalCursor = Value; }

    // The rectangle of the sub-gallery marker, in client pixels.
    TRect MarkerRect() const;

protected:
    void Dispatch(plat::TMessage& Message) override;

private:
    TChartGalleryPanel* GalleryPanel() const;
    TPoint MarkerAnchor() const;
    void ChartAfterDraw(plat::TObject* Sender);
    void SmoothPass();
    void DrawMarker();
    void DrawHoverFrame(bool Entering);

    bool FSmooth = false;
    bool FDrawing = false;
    plat::TCursor FOriginalCursor = plat::crDefault;
};

// The cells of a gallery in cell order; clearing the list frees them.
class TChartList : public plat::TList {
public:
    TChartList() = default;
    TChartList(const TChartList&) = delete;
    TChartList& operator=(const TChartList&) = delete;
    ~TChartList() override { Clear(); }
    TGalleryChart* Chart(int Index) const { return static_cast<TGalleryChart*>(Get(Index)); }
    void Clear();
};

class TChartGalleryPanel : public TCustomPanelNoCaption {
    PLAT_CLASS(TChartGalleryPanel)
public:
    explicit TChartGalleryPanel(plat::TComponent* AOwner);
    ~TChartGalleryPanel() override;
    void BeforeDestruction() override;

    bool DisplaySub() const { return FDisplaySub; }
    void SetDisplaySub(bool Value) { FDisplaySub = Value; }
    bool FocusRotation() const { return FFocusRotation; }
    void SetFocusRotation(bool Value) { FFocusRotation = Value; }
    int NumRows() const { return FNumRows; }
    void SetNumRows(int Value);
    int NumCols() const { return FNumCols; }
    void SetNumCols(int Value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    bool View3D() const { return FView3D; }
    void SetView3D(bool Value);
    bool IsSubGallery() const { return FIsSubGallery; }
    void SetIsSubGallery(bool Value) { FIsSubGallery = Value; }
    bool CheckSeries() const { return FCheckSeries; }
    void SetCheckSeries(bool Value) { FCheckSeries = Value; }
    bool FunctionsGallery() const { return FFunctionsGallery; }
    void SetFunctionsGallery(bool Value) { FFunctionsGallery = Value; }
    // The series the gallery is shown for: its type's cell starts selected, and with CheckSeries the
    // types that cannot take its place are greyed. It may go while the gallery shows.
    TChartSeries* CurrentSeries() const { return FCurrentSeries; }
    void SetCurrentSeries(TChartSeries* Value) { FCurrentSeries = Value; }

    TChartList& Charts() { return FCharts; }
    TGalleryChart* SelectedChart() const { return FSelectedChart; }
    int CellWidth() const { return FCellWidth; }
    int CellHeight() const { return FCellHeight; }
    // The pop-up of the sub-gallery while it shows, else null.
    plat::TForm* SubGalleryForm() const { return FSubGalleryForm.Get(); }

    // Fills the grid with every registered type of the page.
    void CreateGalleryPage(const std::string& Page);
    TGalleryChart* CreateChart(const TPlotSeriesType& Type);
    virtual void SelectChart(TGalleryChart* Chart);
    // Afterwards no cell is selected (selecting none would select the first cell); OnChangeChart does
    // not fire.
    void ClearSelection();
    // False when nothing is selected; otherwise the selected cell's first series class, its function
    // class (or null) and the cell's Tag as the sub-type index.
    bool GetSeriesClass(const plat::TClassInfo*& SeriesClass, const plat::TClassInfo*& FunctionClass,
                        int& SubIndex);
    // The cells become the sub-types of the class, the first one selected; no pop-up.
    void ShowSubTypes(const plat::TClassInfo& SeriesClass);
    // Adds one sub-type cell to the sub-gallery panel.
    TGalleryChart* AddSubChart(const std::string& Description);

    void ComputeSize();
    // Cell size, then every cell placed again.
    void Relayout();
    void PlaceChart(TGalleryChart* Chart);
    // Gives the selection the focused look and every other cell the plain one.
    void UpdateSelected();
    void ShowSubGallery();
    // The cell position of a chart: column and row.
    void ChartPosition(TGalleryChart* Chart, int& Col, int& Row) const;

    TNotifyEvent OnChangeChart;
    TNotifyEvent OnSelectedChart;
    TNotifyEvent OnSubSelected;

protected:
    void KeyDown(uint16_t& Key, plat::TShiftState Shift) override;
    void Resize() override;
    void Dispatch(plat::TMessage& Message) override;

private:
    friend class TGalleryChart;
    int BorderSize() const;
    void ApplyMargins(TGalleryChart* Chart) const;
    void ApplyAxisLabels(TGalleryChart* Chart) const;
    void FocusChart(TGalleryChart* Chart);
    void UnFocusChart(TGalleryChart* Chart);
    void SubGalleryChosen(plat::TObject* Sender);
    // Target's cells become one per sub-type of the class (each cell's Tag its index).
    void FillSubTypes(TChartGalleryPanel* Target, const plat::TClassInfo& SeriesClass);
    void ChartKeyDown(plat::TObject* Sender, uint16_t& Key, plat::TShiftState Shift);

    bool FDisplaySub = true;
    bool FFocusRotation = true;
    int FNumRows = 3;
    int FNumCols = 4;
    bool FSmooth = false;
    bool FView3D = true;

    TChartList FCharts;
    int FCellWidth = 0;
    int FCellHeight = 0;
    plat::TPersistentRef<plat::TForm> FSubGalleryForm;
    plat::TPersistentRef<TGalleryChart> FSubGalleryCell; // the cell the pop-up opened under
    bool FIsSubGallery = false;
    TGalleryChart* FSelectedChart = nullptr;
    bool FSmoothAtStart = false;
    TChartGalleryPanel* FSubGalleryPanel = nullptr;
    TChartSeries* FSampleSeries = nullptr;
    std::unique_ptr<TPlotSeriesType> FTempType;
    bool FCheckSeries = false;
    bool FFunctionsGallery = false;
    plat::TPersistentRef<TChartSeries> FCurrentSeries;
};

} // namespace chart
