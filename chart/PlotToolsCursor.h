// The cursor tool: a cross-hair of a horizontal and a vertical line at two axis values that the mouse
// drags (or that follows the mouse) and that may snap to the nearest point of a series. The lines are
// XOR-drawn, so moving them touches only their own pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "chart/PlotEngineTools.h"

namespace chart {

enum TCursorToolStyle : uint8_t { cssHorizontal, cssVertical, cssBoth };
inline constexpr const char* kCursorToolStyleNames[] = {"cssHorizontal", "cssVertical", "cssBoth"};
static_assert(std::size(kCursorToolStyleNames) == cssBoth + 1);

// How the snap distance is measured: by the style's lines, by the y distance only, or by the x distance.
enum TSnapStyle : uint8_t { ssDefault, ssHorizontal, ssVertical };
inline constexpr const char* kSnapStyleNames[] = {"ssDefault", "ssHorizontal", "ssVertical"};
static_assert(std::size(kSnapStyleNames) == ssVertical + 1);

class TCursorTool;

// Pixels, axis values, the tool's series and the snapped point (-1 when none).
using TCursorToolChangeEvent = plat::TEvent<void(TCursorTool* Sender, int X, int Y, double XValue,
                                                  double YValue, TChartSeries* Series, int ValueIndex)>;
using TCursorToolGetRect = plat::TEvent<void(TCursorTool* Sender, TRect& Rect)>;

// The part of the cross-hair under the mouse or held by it.
enum TCursorToolPart : uint8_t { cpNoLine, cpHorizLine, cpVertLine, cpCrossing };

class TCursorTool : public TPlotCustomToolSeries {
    PLAT_CLASS(TCursorTool)
public:
    explicit TCursorTool(plat::TComponent* AOwner);

    void Assign(plat::TPersistent* Source) override;
    std::string Description() const override;
    std::string EditorClassName() const override { return "TCursorToolEditor"; }
    void ChartEvent(TChartToolEvent Kind) override;
    void ChartMouseEvent(TChartMouseEventKind Kind, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                         int Y) override;
    // A new series takes the lines onto its nearest point at once (unless the tool is being read).
    void SetSeries(TChartSeries* Value) override;
    // Tells OnChange where the lines are now.
    virtual void Changed(int SnapIndex);

    int ClickTolerance() const { return FClickTolerance; }
    void SetClickTolerance(int Value) { FClickTolerance = Value; }
    bool FollowMouse() const { return FFollowMouse; }
    void SetFollowMouse(bool Value) { FFollowMouse = Value; }
    bool Snap() const { return FSnap; }
    void SetSnap(bool Value) { FSnap = Value; }
    TSnapStyle SnapStyle() const { return FSnapStyle; }
    void SetSnapStyle(TSnapStyle Value) { FSnapStyle = Value; }
    TCursorToolStyle Style() const { return FStyle; }
    void SetStyle(TCursorToolStyle Value);
    bool UseChartRect() const { return FUseChartRect; }
    void SetUseChartRect(bool Value) { FUseChartRect = Value; }
    bool UseSeriesZ() const { return FUseSeriesZ; }
    void SetUseSeriesZ(bool Value) { SetBooleanProperty(FUseSeriesZ, Value); }
    double XValue() const { return FXValue; }
    void SetXValue(double Value) { SetDoubleProperty(FXValue, Value); }
    double YValue() const { return FYValue; }
    void SetYValue(double Value) { SetDoubleProperty(FYValue, Value); }

    // Where the lines are in pixels; -1 until the first draw of the chart has placed them.
    int XPixel() const { return FXPixel; }
    int YPixel() const { return FYPixel; }
    TCursorToolPart DraggedPart() const { return FDragging; }
    // The rectangle the lines span.
    TRect CursorRect();
    // The part of the cross-hair within ClickTolerance of the point; none outside the rectangle.
    TCursorToolPart PartAt(int X, int Y);
    // Moves the lines onto the nearest point of the series by the snap style; the point's index, or -1.
    int SnapToPoint();

    TCursorToolChangeEvent OnChange;
    TCursorToolChangeEvent OnSnapChange;
    TCursorToolGetRect OnCursorRect;

private:
    int SeriesZ() const;
    void PlaceFromPixels(int X, int Y);
    void PixelsFromValues();
    // Places the lines at the first draw, then keeps their pixels on their values.
    void CalcPixels();
    void DrawCursorLines();
    int FClickTolerance = 3;
    bool FFollowMouse = false;
    bool FSnap = false;
    TSnapStyle FSnapStyle = ssDefault;
    TCursorToolStyle FStyle = cssBoth;
    bool FUseChartRect = false;
    bool FUseSeriesZ = false;
    TCursorToolPart FDragging = cpNoLine;
    int FOldSnap = -1;
    double FXValue = 0;
    double FYValue = 0;
    int FXPixel = -1;
    int FYPixel = -1;
};

// The colour that XOR feedback is drawn against: the chart's colour, or the button face for a chart of
// automatic colour.
TColor ChartXorBackColor(TCustomAxisPanel* Chart);

} // namespace chart
