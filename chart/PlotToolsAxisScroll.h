// The axis scroll tool: dragging an axis with the mouse shifts its range; axes of the same direction
// that show a series with it follow.
#pragma once

#include <string>

#include "chart/PlotEngineTools.h"

namespace chart {

// Scrolls its axis (or, without one, whichever visible axis the mouse grabs) by dragging.
class TAxisScrollTool : public TPlotCustomToolAxis {
    PLAT_CLASS(TAxisScrollTool)
public:
    explicit TAxisScrollTool(plat::TComponent* AOwner);

    std::string Description() const override;
    void ChartMouseEvent(TChartMouseEventKind Kind, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                         int Y) override;
    void SetParentChart(TCustomAxisPanel* Value) override;

    bool ScrollInverted() const { return FScrollInverted; }
    void SetScrollInverted(bool Value) { FScrollInverted = Value; }

    // The axis under the point: Axis when it is visible there, else (without Axis) the first visible
    // axis of the chart's list that is there; null when none.
    TChartAxis* AxisAt(int X, int Y) const;
    // The axis being dragged, null while none is.
    TChartAxis* DraggedAxis() const { return FDragged; }

private:
    bool FScrollInverted = false;
    int FOldX = 0;
    int FOldY = 0;
    // An axis that goes mid-drag ends the drag.
    plat::TPersistentRef<TChartAxis> FDragged;
};

} // namespace chart
