// The rotate tool. A move turns the view by 90 degrees per chart width (or height) of mouse travel. The
// plain surface cannot look at a chart from below: there the elevation stays between 270 and 360.
#include "chart/PlotToolsRotate.h"

#include <algorithm>
#include <utility>

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotTools.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

// Turns the mouse travel between one move and the next into changes of the chart's rotation and
// elevation. A press of the chosen button starts a drag, Rotate handles its moves, and EndDrag
// closes it at the release, on switching off, on a change of chart or on destruction. FFirstMove
// is true until a wireframe drag has saved and switched off the chart's repaints, which tells
// EndDrag whether there is a setting to put back.
PLAT_CLASS_INFO(TRotateToolPen, TChartHiddenPen)
PLAT_CLASS_INFO_CREATABLE(TRotateTool, TPlotCustomTool)

PLAT_PROPERTIES(TRotateToolPen) {
    props.Default("Color", clWhite);
    props.Default("Mode", pmXor);
}

PLAT_PROPERTIES(TRotateTool) {
    props.Boolean("Active", &TRotateTool::Active, &TRotateTool::SetActive, true);
    props.Enum("Button", &TRotateTool::Button, &TRotateTool::SetButton, kMouseButtonNames, mbLeft);
    props.Boolean("Inverted", &TRotateTool::Inverted, &TRotateTool::SetInverted, false);
    props.Object("Pen", &TRotateTool::Pen, &TRotateTool::SetPen);
    props.Enum("Style", &TRotateTool::Style, &TRotateTool::SetStyle, kRotateToolStylesNames, rsAll);
    props.Event("OnRotate", &TRotateTool::OnRotate);
}

// The handler is attached last, so setting the initial color and mode does not call it.
TRotateToolPen::TRotateToolPen(TNotifyEvent ChangeHandler) : TChartHiddenPen(nullptr) {
    SetColor(clWhite);
    SetMode(pmXor);
    OnChange = std::move(ChangeHandler);
}

TRotateTool::TRotateTool(TComponent* AOwner) : TPlotCustomTool(AOwner) {
    LinkPlotToolRegistration();
    FPen = std::make_unique<TRotateToolPen>(RepaintHandler());
}

TRotateTool::~TRotateTool() {
    EndDrag();
}

std::string TRotateTool::Description() const {
    return ChartTextToolRotate;
}

// The drag must end before the base call, while ParentChart() still gives the chart whose repaints
// were switched off. Setting the same chart again leaves the drag running.
void TRotateTool::SetParentChart(TCustomAxisPanel* Value) {
    if (Value != ParentChart())
        EndDrag();
    TPlotCustomTool::SetParentChart(Value);
}

void TRotateTool::SetActive(bool Value) {
    if (!Value)
        EndDrag();
    TPlotCustomTool::SetActive(Value);
}

// Does nothing without a drag, so callers need not check first. The flag is cleared before the
// chart is touched, so a nested call returns at once.
void TRotateTool::EndDrag() {
    if (!FDragging)
        return;
    FDragging = false;
    // Repaints were switched off only once the wireframe was first drawn.
    TCustomAxisPanel* chart = ParentChart();
    // A chart that is being destroyed is left alone, and with FFirstMove still true FOldRepaint
    // holds nothing from this drag.
    if (chart != nullptr && !FFirstMove && (chart->ComponentState() & csDestroying) == 0) {
        chart->SetRepaintEnabled(FOldRepaint);
        chart->Invalidate();
    }
    FFirstMove = true;
}

// Draws the box's twelve edges: the front and back rectangles and four lines joining their
// corners. With the XOR pen a second call under the same projection erases the first. The pen goes
// back to pmCopy so that later drawing is not XORed.
void TRotateTool::DrawWireframe() {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& c = *chart->DrawCanvas();
    c.Brush()->SetStyle(bsClear);
    c.UseChartPen(Pen());
    const TRect& r = chart->ChartRect();
    const int depth = chart->Width3D();
    c.RectangleWithZ(r, 0);
    c.RectangleWithZ(r, depth);
    c.ZLine3D(r.Left, r.Top, 0, depth);
    c.ZLine3D(r.Right, r.Top, 0, depth);
    c.ZLine3D(r.Left, r.Bottom, 0, depth);
    c.ZLine3D(r.Right, r.Bottom, 0, depth);
    c.Pen()->SetMode(pmCopy);
}

namespace {

// Corrects by a single turn: 365 becomes 5 and -10 becomes 350, while exactly 360 stays 360.
double Wrap(double Value) {
    if (Value > 360)
        return Value - 360;
    if (Value < 0)
        return Value + 360;
    return Value;
}

} // namespace

void TRotateTool::Rotate(int X, int Y) {
    TCustomAxisPanel* chart = ParentChart();
    // On a chart 400 pixels wide, 100 pixels to the right give 22.5 degrees. A chart without width
    // or height gives 0 instead of a division by zero.
    double dr = chart->Width() > 0 ? (X - FOldX) * 90.0 / chart->Width() : 0;
    // Screen Y grows downward, so the subtraction is reversed to make upward movement positive.
    double de = chart->Height() > 0 ? (FOldY - Y) * 90.0 / chart->Height() : 0;
    if (FInverted) {
        dr = -dr;
        de = -de;
    }
    const bool wireframe = Pen()->Visible();
    if (wireframe) {
        // This comes before the view changes: the old wireframe has to be drawn over exactly the
        // same pixels to vanish. On the first move there is none yet, and the repaint setting is
        // saved instead.
        if (FFirstMove) {
            FOldRepaint = chart->RepaintEnabled();
            chart->SetRepaintEnabled(false);
            FFirstMove = false;
        } else {
            DrawWireframe(); // the XOR pen takes the last one away
        }
    }
    chart->SetView3D(true);
    TView3DOptions* view = chart->View3DOptions();
    view->SetOrthogonal(false);
    const bool turn = FStyle == rsAll || FStyle == rsRotation;
    const bool tilt = FStyle == rsAll || FStyle == rsElevation;
    if (chart->DrawCanvas()->IsTrue3D()) {
        if (turn)
            view->SetRotationFloat(Wrap(view->RotationFloat() + dr));
        if (tilt)
            view->SetElevationFloat(Wrap(view->ElevationFloat() + de));
    } else {
        // Rotation goes round in the direction of the move: 350 plus 20 gives 10.
        if (turn && dr != 0) {
            double v = view->RotationFloat() + dr;
            if (dr > 0 && v > 360)
                v -= 360;
            else if (dr < 0 && v < 0)
                v += 360;
            view->SetRotationFloat(v);
        }
        // Elevation stops at its limits instead of going round: 355 plus 10 gives 360, and 275
        // minus 10 gives 270. Each limit is applied only when moving toward it.
        if (tilt && de > 0)
            view->SetElevationFloat(std::min(view->ElevationFloat() + de, 360.0));
        else if (tilt && de < 0)
            view->SetElevationFloat(std::max(view->ElevationFloat() + de, 270.0));
    }
    // The next move is measured from here, not from the press, so turning back at a limit takes
    // effect at once.
    FOldX = X;
    FOldY = Y;
    chart->SetCancelMouse(true);
    if (wireframe) {
        // The canvas projection has to follow the new angles before the new wireframe is drawn, as
        // the chart's repaints are off.
        chart->DrawCanvas()->ProjectRotated(chart->ChartRect());
        DrawWireframe();
    }
    if (OnRotate)
        OnRotate(this);
}

void TRotateTool::ChartMouseEvent(TChartMouseEventKind Kind, TMouseButton Button, TShiftState Shift, int X,
                                  int Y) {
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return;
    switch (Kind) {
    case cmeDown:
        if (Button != FButton)
            return;
        FDragging = true;
        FOldX = X;
        FOldY = Y;
        FFirstMove = true;
        chart->SetCancelMouse(true);
        return;
    case cmeMove:
        if (FDragging)
            Rotate(X, Y);
        return;
    case cmeUp:
        EndDrag();
        return;
    }
}

} // namespace chart
