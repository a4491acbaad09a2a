// The rectangle tool. A press near an edge resizes, anywhere else inside the box moves it; a resized
// box never gets narrower or lower than 3 pixels.
#include "chart/PlotToolsRectangle.h"

#include <algorithm>
#include <cstdlib>

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

// Lets the user move or resize an annotation box with the left button. A press stores the grabbed
// edge in FEdge, or sets FDragging when it lands inside, and keeps the mouse's offset from the box
// in FGrabX and FGrabY. Moves apply that offset to the new mouse position, and the release fires
// the closing event and clears the mode. While neither mode is on, a move only picks the cursor.
PLAT_CLASS_INFO_CREATABLE(TRectangleTool, TAnnotationTool)

PLAT_PROPERTIES(TRectangleTool) {
    // These two defaults repeat what the constructor sets, so a change to one needs the same
    // change in the other.
    props.Default("AutoSize", false);
    props.Default("Cursor", static_cast<int>(crHandPoint));
    props.Event("OnDragged", &TRectangleTool::OnDragged);
    props.Event("OnDragging", &TRectangleTool::OnDragging);
    props.Event("OnResized", &TRectangleTool::OnResized);
    props.Event("OnResizing", &TRectangleTool::OnResizing);
}

TRectangleTool::TRectangleTool(TComponent* AOwner) : TAnnotationTool(AOwner) {
    SetAutoSize(false);
    TPlotShapePosition* shape = Shape();
    shape->SetCustomPosition(true);
    shape->Shadow()->SetBothSizes(0);
    shape->SetTransparency(75);
    shape->SetLeft(10);
    shape->SetTop(10);
    shape->SetBoundsWidth(50);
    shape->SetBoundsHeight(50);
    SetPositionUnits(muPixels);
    SetCursor(crHandPoint);
}

std::string TRectangleTool::Description() const {
    return ChartTextToolRectangle;
}

// Left is tested first, then top, then right, and each looks for its corners; in a box so small
// that opposite edges are both near, left and top win. With a box from 10 to 60 both ways, (12,
// 58) gives ReBottomLeft and (30, 58) gives ReBottom.
int TRectangleTool::EdgeAt(int X, int Y) {
    if (!Clicked(X, Y))
        return ReNone;
    const TRect& r = Shape()->ShapeBounds();
    const bool nearLeft = std::abs(X - r.Left) < 4;
    const bool nearTop = std::abs(Y - r.Top) <= 3;
    const bool nearBottom = std::abs(Y - r.Bottom) <= 3;
    const bool nearRight = std::abs(X - r.Right) <= 3;
    if (nearLeft)
        return nearTop ? ReTopLeft : nearBottom ? ReBottomLeft : ReLeft;
    if (nearTop)
        return nearRight ? ReTopRight : ReTop;
    if (nearRight)
        return nearBottom ? ReBottomRight : ReRight;
    return nearBottom ? ReBottom : ReNone;
}

namespace {

// A corner counts for both of its sides, so Resize can treat the two axes separately.
bool MovesLeft(int Edge) {
    return Edge == TRectangleTool::ReLeft || Edge == TRectangleTool::ReTopLeft ||
           Edge == TRectangleTool::ReBottomLeft;
}

bool MovesTop(int Edge) {
    return Edge == TRectangleTool::ReTop || Edge == TRectangleTool::ReTopLeft ||
           Edge == TRectangleTool::ReTopRight;
}

bool MovesRight(int Edge) {
    return Edge == TRectangleTool::ReRight || Edge == TRectangleTool::ReTopRight ||
           Edge == TRectangleTool::ReBottomRight;
}

bool MovesBottom(int Edge) {
    return Edge == TRectangleTool::ReBottom || Edge == TRectangleTool::ReBottomLeft ||
           Edge == TRectangleTool::ReBottomRight;
}

TCursor EdgeCursor(int Edge) {
    switch (Edge) {
    case TRectangleTool::ReTop:
    case TRectangleTool::ReBottom:
        return crSizeNS;
    case TRectangleTool::ReTopLeft:
    case TRectangleTool::ReBottomRight:
        return crSizeNWSE;
    case TRectangleTool::ReBottomLeft:
    case TRectangleTool::ReTopRight:
        return crSizeNESW;
    case TRectangleTool::ReLeft:
    case TRectangleTool::ReRight:
        return crSizeWE;
    default:
        return crDefault;
    }
}

} // namespace

// Only the grabbed sides move and the opposite ones stay as anchors. With Left 10 and Right 60,
// pulling the left edge to 80 stops at 57, so the box cannot turn inside out.
void TRectangleTool::Resize(int X, int Y) {
    TRect r = Shape()->ShapeBounds();
    if (MovesLeft(FEdge))
        r.Left = std::min(r.Right - 3, X - FGrabX);
    if (MovesTop(FEdge))
        r.Top = std::min(r.Bottom - 3, Y - FGrabY);
    if (MovesRight(FEdge))
        r.Right = std::max(r.Left + 3, X - FGrabX);
    if (MovesBottom(FEdge))
        r.Bottom = std::max(r.Top + 3, Y - FGrabY);
    Shape()->SetShapeBounds(r);
    Repaint();
    if (OnResizing)
        OnResizing(this);
}

void TRectangleTool::ChartMouseEvent(TChartMouseEventKind Kind, TMouseButton Button, TShiftState Shift, int X,
                                     int Y) {
    TAnnotationTool::ChartMouseEvent(Kind, Button, Shift, X, Y);
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr || !Active())
        return;
    switch (Kind) {
    case cmeDown: {
        if (Button != mbLeft)
            return;
        FEdge = EdgeAt(X, Y);
        const TRect& r = Shape()->ShapeBounds();
        if (FEdge != ReNone) {
            // The offset is taken from the side that will move, so the edge does not jump to the
            // mouse. With Right at 60, a press at 58 stores -2, and a move to 70 puts Right at 72.
            FGrabX = X - (MovesRight(FEdge) ? r.Right : r.Left);
            FGrabY = Y - (MovesBottom(FEdge) ? r.Bottom : r.Top);
            chart->SetCancelMouse(true);
        } else if (Clicked(X, Y)) {
            FGrabX = X - r.Left;
            FGrabY = Y - r.Top;
            FDragging = true;
            chart->SetCancelMouse(true);
        }
        return;
    }
    case cmeMove:
        if (FDragging) {
            // A press at X 30 on a box with Left 10 stored 20, so a move to 45 puts Left at 25.
            SetLeft(X - FGrabX);
            SetTop(Y - FGrabY);
            if (OnDragging)
                OnDragging(this);
        } else if (FEdge != ReNone) {
            Resize(X, Y);
        } else {
            const int edge = EdgeAt(X, Y);
            TCursor cursor = EdgeCursor(edge);
            // EdgeAt gives ReNone both inside and outside the box; Clicked tells the two apart, so
            // the tool's own cursor shows only inside.
            if (edge == ReNone && Cursor() != 0 && Clicked(X, Y))
                cursor = Cursor();
            if (cursor != crDefault)
                chart->SetCursor(cursor);
            chart->SetCancelMouse(cursor != crDefault);
        }
        return;
    case cmeUp:
        if (FDragging) {
            // The handler runs before the flag is cleared, so Dragging() is still true in it.
            if (OnDragged)
                OnDragged(this);
            FDragging = false;
        }
        if (FEdge != ReNone) {
            // ResizingEdge() still names the edge while this handler runs.
            if (OnResized)
                OnResized(this);
            FEdge = ReNone;
        }
        return;
    }
}

} // namespace chart
