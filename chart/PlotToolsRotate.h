// The rotate tool: dragging turns a chart in 3D, sideways movement its rotation, upward and downward
// movement its elevation. With its pen visible the chart is not redrawn during the drag: an XOR
// wireframe of the chart's box follows the mouse and the chart repaints once at the release.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "chart/PlotEngineTools.h"

namespace chart {

enum TRotateToolStyles : uint8_t { rsAll, rsRotation, rsElevation };
inline constexpr const char* kRotateToolStylesNames[] = {"rsAll", "rsRotation", "rsElevation"};
static_assert(std::size(kRotateToolStylesNames) == rsElevation + 1);

// The wireframe's pen: hidden, white, XOR, streamed against those defaults.
class TRotateToolPen : public TChartHiddenPen {
    PLAT_CLASS(TRotateToolPen)
public:
    explicit TRotateToolPen(TNotifyEvent ChangeHandler);
};

class TRotateTool : public TPlotCustomTool {
    PLAT_CLASS(TRotateTool)
public:
    explicit TRotateTool(plat::TComponent* AOwner);
    ~TRotateTool() override;

    std::string Description() const override;
    std::string EditorClassName() const override { return "TRotateToolEditor"; }
    void ChartMouseEvent(TChartMouseEventKind Kind, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                         int Y) override;
    // A drag cut short (the tool leaves its chart or is switched off) gives the chart its repaints back.
    void SetParentChart(TCustomAxisPanel* Value) override;
    void SetActive(bool Value) override;

    plat::TMouseButton Button() const { return FButton; }
    void SetButton(plat::TMouseButton Value) { FButton = Value; }
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value) { FInverted = Value; }
    TRotateToolStyles Style() const { return FStyle; }
    void SetStyle(TRotateToolStyles Value) { FStyle = Value; }
    bool Dragging() const { return FDragging; }

    plat::TNotifyEvent OnRotate;

private:
    void Rotate(int X, int Y);
    void DrawWireframe();
    void EndDrag();
    plat::TMouseButton FButton = plat::mbLeft;
    bool FInverted = false;
    TRotateToolStyles FStyle = rsAll;
    int FOldX = 0;
    int FOldY = 0;
    bool FDragging = false;
    bool FFirstMove = true;
    bool FOldRepaint = false;
};

} // namespace chart
