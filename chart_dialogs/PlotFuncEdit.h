// The data-source page of a series computed from other series: the kind of calculation (a registered
// function, or "Copy"), its sources (one series with the value list to read, or several in order) and,
// on "Options", the function's own editor. Nothing reaches the series before "&Apply"; leaving with
// changes pending asks whether to apply them. The series page embeds it with the series in its Tag.
#pragma once

#include "chart/PlotProcsPanel.h"
#include "chart_dialogs/PlotSourceEdit.h"

namespace plat {
class TPageControl;
class TTabSheet;
class TTimer;
} // namespace plat

namespace chart {

class TCustomAxisPanel;
class TSelectListForm;

class TPlotFuncEditor : public TBaseSourceEditor, public IChartEventListener {
    PLAT_CLASS(TPlotFuncEditor)
public:
    explicit TPlotFuncEditor(plat::TComponent* AOwner);
    ~TPlotFuncEditor() override;

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabSource = nullptr;
    plat::TTabSheet* TabOptions = nullptr;
    plat::TPanel* PanSingle = nullptr;
    plat::TLabel* LSingle = nullptr;
    TComboFlat* CBSingle = nullptr;
    plat::TLabel* LValues = nullptr;
    TComboFlat* CBValues = nullptr;
    plat::TButton* BNone = nullptr;
    plat::TTimer* Timer1 = nullptr;
    plat::TTimer* Timer2 = nullptr;

    // The function's option editor on "Options", or null.
    plat::TCustomForm* OptionsEditor() const { return FOptionsEditor; }
    // The chooser of several sources on "Source Series", made when the page shows.
    TSelectListForm* SelectList() const { return FSelectList; }
    // The function class the user chose, null for "Copy" (or no row).
    const plat::TClassInfo* SelectedFunctionClass() const;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void CBSourcesChange(plat::TObject* Sender);
    void CBSingleChange(plat::TObject* Sender);
    void CBValuesChange(plat::TObject* Sender);
    void BNoneClick(plat::TObject* Sender);
    void BApplyClick(plat::TObject* Sender);
    void Timer1Timer(plat::TObject* Sender);
    void Timer2Timer(plat::TObject* Sender);

    void HandleChartEvent(TPlotEvent& Event) override;

protected:
    // A candidate source freed while listed leaves the lists.
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    void FillFunctionKinds();
    void FillSourceLists();
    void AddCandidate(TChartSeries* Series, const std::string& Label);
    void CreateOptionsEditor(const std::string& EditorClassName);
    void ApplySources();
    void ApplyFunctionClass();
    void ListenTo(TCustomAxisPanel* Chart);

    bool FFillingLists = false;
    plat::TCustomForm* FOptionsEditor = nullptr;
    TSelectListForm* FSelectList = nullptr;
    plat::TPersistentRef<TCustomAxisPanel> FListenedChart;
};

} // namespace chart
