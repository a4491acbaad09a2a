// The rectangle tool: an annotation box the user moves by dragging its inside and resizes by dragging
// its edges or corners.
#pragma once

#include "chart/PlotTools.h"

namespace chart {

class TRectangleTool : public TAnnotationTool {
    PLAT_CLASS(TRectangleTool)
public:
    // Edges and corners that can be grabbed; ReNone when the point misses the box or lies inside it.
    enum TEdge {
        ReNone = -1,
        ReLeft,
        ReTop,
        ReRight,
        ReBottom,
        ReTopLeft,
        ReBottomLeft,
        ReTopRight,
        ReBottomRight
    };

    explicit TRectangleTool(plat::TComponent* AOwner);

    std::string Description() const override;
    void ChartMouseEvent(TChartMouseEventKind Kind, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                         int Y) override;

    // The edge or corner of the box within 3 pixels of the point, corners before edges; ReNone off
    // the box.
    int EdgeAt(int X, int Y);
    bool Dragging() const { return FDragging; }
    // The edge being dragged, ReNone while none is.
    int ResizingEdge() const { return FEdge; }

    plat::TNotifyEvent OnDragged;
    plat::TNotifyEvent OnDragging;
    plat::TNotifyEvent OnResized;
    plat::TNotifyEvent OnResizing;

private:
    void Resize(int X, int Y);
    int FGrabX = 0;
    int FGrabY = 0;
    bool FDragging = false;
    int FEdge = ReNone;
};

} // namespace chart
