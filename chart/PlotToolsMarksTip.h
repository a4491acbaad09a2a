// The marks tip tool: the mark text of the point under the mouse shows as the chart's hint, without
// marks drawn on the chart.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "chart/PlotEngineMarks.h"
#include "chart/PlotEngineTools.h"

namespace chart {

enum TMarkToolMouseAction : uint8_t { mtmMove, mtmClick };
inline constexpr const char* kMarkToolMouseActionNames[] = {"mtmMove", "mtmClick"};
static_assert(std::size(kMarkToolMouseActionNames) == mtmClick + 1);

class TMarksTipTool;
using TMarksTipGetText = plat::TEvent<void(TMarksTipTool* Sender, std::string& Text)>;

class TMarksTipTool : public TPlotCustomToolSeries {
    PLAT_CLASS(TMarksTipTool)
public:
    explicit TMarksTipTool(plat::TComponent* AOwner);

    std::string Description() const override;
    std::string EditorClassName() const override { return "TMarksTipToolEdit"; }
    void ChartMouseEvent(TChartMouseEventKind Kind, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                         int Y) override;
    // Switching the tool off takes its hint away.
    void SetActive(bool Value) override;

    // The application's hint pauses (process-wide), not the tool's own.
    int HideDelay() const;
    void SetHideDelay(int Value);
    int MouseDelay() const;
    void SetMouseDelay(int Value);
    TMarkToolMouseAction MouseAction() const { return FMouseAction; }
    void SetMouseAction(TMarkToolMouseAction Value);
    TSeriesMarksStyle Style() const { return FStyle; }
    void SetStyle(TSeriesMarksStyle Value) { FStyle = Value; }

    // The series' chart when Series is set, else the tool's own.
    TCustomAxisPanel* Chart() const;

    plat::TNotifyEvent OnCancelHint;
    TMarksTipGetText OnGetText;

private:
    // The series and point under the pixel; false when there is none.
    bool FindPoint(int X, int Y, TChartSeries*& Found, int& Index) const;
    void ShowTip(TChartSeries* Series, int Index, int X, int Y);
    void CancelHint();
    TMarkToolMouseAction FMouseAction = mtmMove;
    TSeriesMarksStyle FStyle = smsLabel;
};

} // namespace chart
