// The draw-line tool: free lines drawn over a chart with the mouse, kept in axis values so that they stay
// on the data when the chart is zoomed or scrolled. A line is selected by a press on it, shows square
// handles at its ends, and is dragged whole or by one end; the dragged outline is XOR-drawn and the chart
// repaints when the button is released.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "chart/PlotEngineTools.h"
#include "platform/rtl/Collection.h"

namespace chart {

enum TDrawLineStyle : uint8_t { dlLine, dlHorizParallel, dlVertParallel };
inline constexpr const char* kDrawLineStyleNames[] = {"dlLine", "dlHorizParallel", "dlVertParallel"};
static_assert(std::size(kDrawLineStyleNames) == dlVertParallel + 1);

class TDrawLineTool;

// One line, from its start (X0, Y0) to its end (X1, Y1) in axis values.
class TDrawLine : public plat::TCollectionItem {
    PLAT_CLASS(TDrawLine)
public:
    explicit TDrawLine(plat::TCollection* Collection);

    // Start, end and style; the source's own pen is copied into an own pen, or the own pen is dropped.
    void Assign(plat::TPersistent* Source) override;

    // The line's own pen, made on first use as a copy of the tool's pen.
    TChartPen* Pen() const;
    // Copies Value into the own pen; null drops the own pen, so the tool's pen draws the line again.
    void SetPen(TChartPen* Value);
    bool HasOwnPen() const { return FPen != nullptr; }
    TDrawLineStyle Style() const { return FStyle; }
    void SetStyle(TDrawLineStyle Value);
    double X0() const { return FX0; }
    void SetX0(double Value) { SetValue(FX0, Value); }
    double Y0() const { return FY0; }
    void SetY0(double Value) { SetValue(FY0, Value); }
    double X1() const { return FX1; }
    void SetX1(double Value) { SetValue(FX1, Value); }
    double Y1() const { return FY1; }
    void SetY1(double Value) { SetValue(FY1, Value); }

    // The tool that owns the line's collection, or null.
    TDrawLineTool* Parent() const;
    // The ends in pixels, through the tool's axes.
    TPoint StartHandle() const;
    TPoint EndHandle() const;

private:
    void SetValue(double& Field, double Value);
    void RepaintParent() const;
    mutable std::unique_ptr<TChartPen> FPen;
    TDrawLineStyle FStyle = dlLine;
    double FX1 = 0;
    double FY1 = 0;
    double FX0 = 0;
    double FY0 = 0;
};

// The lines of one tool.
class TDrawLines : public plat::TOwnedCollection {
    PLAT_CLASS(TDrawLines)
public:
    explicit TDrawLines(TDrawLineTool* Tool);

    TDrawLine* Add() { return static_cast<TDrawLine*>(TOwnedCollection::Add()); }
    TDrawLine* Line(int Index) const { return static_cast<TDrawLine*>(Items(Index)); }

protected:
    // A selected line that leaves the collection is no longer selected.
    void Notify(plat::TCollectionItem* Item, plat::TCollectionNotification Action) override;
    // A line added or deleted shows on the chart.
    void Update(plat::TCollectionItem* Item) override;
};

using TDrawLineSelecting = plat::TEvent<void(TDrawLineTool* Sender, TDrawLine* Line, bool& AllowSelect)>;

// The part of a line a press or a drag is about.
enum TDrawLinePart : uint8_t { dpLine, dpStart, dpEnd };

class TDrawLineTool : public TPlotCustomToolSeries {
    PLAT_CLASS(TDrawLineTool)
public:
    explicit TDrawLineTool(plat::TComponent* AOwner);
    ~TDrawLineTool() override;

    std::string Description() const override;
    std::string EditorClassName() const override { return "TDrawLineEdit"; }
    void ChartEvent(TChartToolEvent Kind) override;
    void ChartMouseEvent(TChartMouseEventKind Kind, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                         int Y) override;
    // Keeps the lines inside the series' axes (or the chart rectangle) when the chart allows clipping.
    virtual void ClipDrawingRegion();

    plat::TMouseButton Button() const { return FButton; }
    void SetButton(plat::TMouseButton Value) { FButton = Value; }
    int ClickTolerance() const { return FClickTolerance; }
    void SetClickTolerance(int Value) { FClickTolerance = Value; }
    bool EnableDraw() const { return FEnableDraw; }
    void SetEnableDraw(bool Value) { FEnableDraw = Value; }
    bool EnableSelect() const { return FEnableSelect; }
    // Switching it off drops the selection.
    void SetEnableSelect(bool Value);
    TDrawLines* Lines() const { return FLines.get(); }
    void SetLines(TDrawLines* Value) { FLines->Assign(Value); }
    bool SelectNewLines() const { return FSelectNewLines; }
    void SetSelectNewLines(bool Value) { FSelectNewLines = Value; }
    TDrawLine* Selected() const { return FSelected; }

    // Axis values to pixels and back through the tool's axes.
    TPoint AxisPoint(double X, double Y) const;
    void ScreenToValues(TPoint P, double& X, double& Y) const;
    // The first line hit at the point for a part, the selected line tried first; null when none.
    TDrawLine* Clicked(int X, int Y, TDrawLinePart Part) const;
    // Any part: the lines themselves first, then their start handles, then their end handles.
    TDrawLine* ClickedAnyPart(int X, int Y) const;
    // Whether the point hits the line's part, ClickTolerance pixels beside a segment allowed.
    bool LineHit(TDrawLine* Line, TDrawLinePart Part, TPoint P) const;
    // The part held by the current drag: 0 none, 1 the start, 2 the end, 3 the whole line.
    int DragPart() const { return FIDrag; }
    bool Drawing() const { return FDrawing; }

    plat::TNotifyEvent OnDraggedLine;
    plat::TNotifyEvent OnDragLine;
    plat::TNotifyEvent OnNewLine;
    plat::TNotifyEvent OnSelect;
    TDrawLineSelecting OnSelecting;

private:
    friend class TDrawLine;
    friend class TDrawLines;
    std::unique_ptr<TChartPen> CreateLinePen() { return CreateChartPen(); }
    // The segments of a line between two pixel points, by its style.
    void DrawLineSegments(TPoint S, TPoint E, TDrawLineStyle Style) const;
    void DrawHandles(TDrawLine* Line) const;
    void DrawOutline() const;
    plat::TMouseButton FButton = plat::mbLeft;
    int FClickTolerance = 0;
    bool FEnableDraw = true;
    bool FEnableSelect = true;
    std::unique_ptr<TDrawLines> FLines;
    bool FSelectNewLines = true;
    bool FDrawing = false;
    bool FMoved = false;
    // The press that started drawing took the selection away.
    bool FDroppedSelection = false;
    int FFromX = 0;
    int FFromY = 0;
    plat::TPersistentRef<TDrawLine> FSelected;
    int FIDrag = 0;
    TPoint FFromPoint;
    TPoint FToPoint;
};

} // namespace chart
