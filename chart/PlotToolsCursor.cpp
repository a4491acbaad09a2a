// The cursor tool. Its lines keep axis values, so zooming or scrolling redraws them on the same data;
// the pixels are worked out anew at every draw of the chart. Between draws the lines live only as XOR
// images on the screen: drawing them once more removes them.
#include "chart/PlotToolsCursor.h"

#include <cmath>
#include <cstdlib>

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotProcs.h"
#include "chart/PlotTools.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"

namespace chart {

using namespace plat;

// Keeps one or two cursor lines over a chart and moves them with the mouse. The lasting position
// is FXValue and FYValue; FXPixel and FYPixel are derived from them through the axes, with -1
// meaning not placed yet. After a chart draw, ChartEvent refreshes the pixels and draws the lines
// once. A mouse move runs in a fixed order: erase at the old pixels, read values from the mouse,
// snap them, derive new pixels, draw again, then report. FDragging says which line a press has
// taken hold of and so which value a move may change.
PLAT_CLASS_INFO_CREATABLE(TCursorTool, TPlotCustomToolSeries)

PLAT_PROPERTIES(TCursorTool) {
    props.Boolean("Active", &TCursorTool::Active, &TCursorTool::SetActive, true);
    props.Integer("ClickTolerance", &TCursorTool::ClickTolerance, &TCursorTool::SetClickTolerance, 3);
    props.Boolean("FollowMouse", &TCursorTool::FollowMouse, &TCursorTool::SetFollowMouse, false);
    props.Object("Pen", &TCursorTool::Pen, &TCursorTool::SetPen);
    props.Boolean("Snap", &TCursorTool::Snap, &TCursorTool::SetSnap, false);
    props.Enum("SnapStyle", &TCursorTool::SnapStyle, &TCursorTool::SetSnapStyle, kSnapStyleNames, ssDefault);
    props.Enum("Style", &TCursorTool::Style, &TCursorTool::SetStyle, kCursorToolStyleNames, cssBoth);
    props.Boolean("UseSeriesZ", &TCursorTool::UseSeriesZ, &TCursorTool::SetUseSeriesZ, false);
    props.Event("OnChange", &TCursorTool::OnChange);
    props.Event("OnSnapChange", &TCursorTool::OnSnapChange);
}

TColor ChartXorBackColor(TCustomAxisPanel* Chart) {
    const TColor color = Chart->Color();
    return color == AutoColor ? clBtnFace : color;
}

TCursorTool::TCursorTool(TComponent* AOwner) : TPlotCustomToolSeries(AOwner) {
    LinkPlotToolRegistration();
}

void TCursorTool::Assign(TPersistent* Source) {
    // The pixels, the held part and the last snapped index are left alone, because they describe
    // this tool's own state on its own chart.
    if (auto* source = dynamic_cast<TCursorTool*>(Source)) {
        FUseChartRect = source->FUseChartRect;
        FXValue = source->FXValue;
        FYValue = source->FYValue;
        FClickTolerance = source->FClickTolerance;
        FFollowMouse = source->FFollowMouse;
        FSnap = source->FSnap;
        FSnapStyle = source->FSnapStyle;
        FStyle = source->FStyle;
        FUseSeriesZ = source->FUseSeriesZ;
    }
    TPlotCustomToolSeries::Assign(Source);
}

std::string TCursorTool::Description() const {
    return ChartTextToolCursor;
}

void TCursorTool::SetStyle(TCursorToolStyle Value) {
    if (FStyle == Value)
        return;
    FStyle = Value;
    // The style decides both how ssDefault measures distance and which values snapping may change,
    // so the lines are snapped again before the repaint.
    SnapToPoint();
    Repaint();
}

void TCursorTool::SetSeries(TChartSeries* Value) {
    TPlotCustomToolSeries::SetSeries(Value);
    // An index means nothing across series. If point 5 was the last one reported in the old series
    // and the next move snaps to point 5 of the new one, OnSnapChange must still fire.
    FOldSnap = -1;
    if (Value != nullptr && (ComponentState() & csLoading) == 0) {
        SnapToPoint();
        Repaint();
    }
}

void TCursorTool::Changed(int SnapIndex) {
    if (OnChange)
        OnChange(this, FXPixel, FYPixel, FXValue, FYValue, Series(), SnapIndex);
}

TRect TCursorTool::CursorRect() {
    TRect r;
    TCustomAxisPanel* chart = ParentChart();
    if (FUseChartRect) {
        if (chart != nullptr)
            r = chart->ChartRect();
    } else {
        TChartAxis* h = GetHorizAxis();
        TChartAxis* v = GetVertAxis();
        if (h != nullptr && v != nullptr)
            r = TRect(h->StartPixel(), v->StartPixel(), h->EndPixel(), v->EndPixel());
    }
    // The handler runs last and gets the rectangle by reference, so it can replace it, even where
    // a missing chart or axis left it at its default.
    if (OnCursorRect)
        OnCursorRect(this, r);
    return r;
}

int TCursorTool::SeriesZ() const {
    return FUseSeriesZ && Series() != nullptr ? Series()->StartZ() : 0;
}

TCursorToolPart TCursorTool::PartAt(int X, int Y) {
    if (!RectContainsXY(CursorRect(), X, Y))
        return cpNoLine;
    const int dx = std::abs(X - FXPixel), dy = std::abs(Y - FYPixel);
    // The crossing is tested first, or a point near both lines would count as the horizontal one.
    // With tolerance 3 and lines at (100, 50), the point (102, 48) gives cpCrossing, (120, 48)
    // gives cpHorizLine and (102, 60) gives cpVertLine.
    if (FStyle == cssBoth && dx <= FClickTolerance && dy <= FClickTolerance)
        return cpCrossing;
    if (FStyle != cssVertical && dy <= FClickTolerance)
        return cpHorizLine;
    if (FStyle != cssHorizontal && dx <= FClickTolerance)
        return cpVertLine;
    return cpNoLine;
}

// With the crossing held, or nothing held as when following the mouse, both values are taken. A
// missing axis leaves its value as it was.
void TCursorTool::PlaceFromPixels(int X, int Y) {
    // A held line keeps the other line's value.
    if (FDragging != cpVertLine)
        if (TChartAxis* v = GetVertAxis())
            FYValue = v->PixelToValue(Y);
    if (FDragging != cpHorizLine)
        if (TChartAxis* h = GetHorizAxis())
            FXValue = h->PixelToValue(X);
}

int TCursorTool::SnapToPoint() {
    TChartSeries* s = Series();
    if (!FSnap || s == nullptr)
        return -1;
    const int count = s->Count();
    int first = s->FirstVisibleIndex();
    int last = s->LastVisibleIndex();
    // A negative index from the series means no known limit here: with 10 points, -1 and -1 become
    // 0 and 9. An empty series or range returns -1 and leaves the values alone.
    if (first < 0)
        first = 0;
    if (last < 0 || last >= count)
        last = count - 1;
    if (count == 0 || first > last)
        return -1;
    const TChartValueList& xs = *s->XValues();
    const TChartValueList& ys = *s->YValues();
    // When neither flag is set, the distance is taken in axis units, not pixels. With the cross at
    // (2, 10) and points (1, 10) and (2, 13), the distances are 1 and 3 and the first point wins;
    // under ssVertical they are 1 and 0 and the second wins.
    const bool byY = FSnapStyle == ssHorizontal || (FSnapStyle == ssDefault && FStyle == cssHorizontal);
    const bool byX = FSnapStyle == ssVertical || (FSnapStyle == ssDefault && FStyle == cssVertical);
    int result = -1;
    double best = 0;
    for (int i = first; i <= last; ++i) {
        const double dx = std::abs(xs[i] - FXValue), dy = std::abs(ys[i] - FYValue);
        const double d = byY ? dy : byX ? dx : std::sqrt(dx * dx + dy * dy);
        // A later point must be strictly nearer.
        if (result < 0 || d < best) {
            best = d;
            result = i;
        }
    }
    // The range held at least one point, so result is a valid index here. A value whose line the
    // style does not show is left as it was.
    if (FStyle != cssVertical)
        FYValue = ys[result];
    if (FStyle != cssHorizontal)
        FXValue = xs[result];
    return result;
}

void TCursorTool::PixelsFromValues() {
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    if (h == nullptr || v == nullptr)
        return;
    FXPixel = h->ValueToPixel(FXValue);
    FYPixel = v->ValueToPixel(FYValue);
}

void TCursorTool::CalcPixels() {
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    if (h == nullptr || v == nullptr)
        return;
    if (FXPixel != -1 && FYPixel != -1) {
        PixelsFromValues();
        return;
    }
    // The first draw puts the lines in the middle of the axes.
    FXPixel = (h->StartPixel() + h->EndPixel()) / 2;
    FYPixel = (v->StartPixel() + v->EndPixel()) / 2;
    PlaceFromPixels(FXPixel, FYPixel);
    const int snap = SnapToPoint();
    // Snapping changes values only, so the pixels must be derived again or the lines would be
    // drawn at the unsnapped middle.
    PixelsFromValues();
    Changed(snap);
}

void TCursorTool::DrawCursorLines() {
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return;
    TPlotCanvas3D& c = *chart->DrawCanvas();
    const TColor back = ColorToRGB(ChartXorBackColor(chart));
    // XOR with the background gives back the pen colour: pen 0x0000FF on white 0xFFFFFF becomes
    // 0xFFFF00, which drawn on white shows 0x0000FF, and drawn again restores white.
    c.UseChartPenWithColor(Pen(), ColorToRGB(Pen()->Color()) ^ back);
    c.Brush()->SetStyle(bsClear);
    c.Pen()->SetMode(pmXor);
    ScopeGuard restore([&c] {
        c.Pen()->SetMode(pmCopy);
        // The off-screen picture no longer matches the screen.
        c.MarkDirty();
    });
    // This runs the OnCursorRect handler on each draw. An erase cancels the earlier image only if
    // the rectangle is the same both times.
    const TRect r = CursorRect();
    const int z = SeriesZ();
    const bool view3D = chart->View3D();
    if (FStyle != cssVertical) {
        if (view3D)
            c.HorizLine3D(r.Left, r.Right, FYPixel, z);
        else
            c.HorizLine(r.Left, r.Right, FYPixel);
    }
    if (FStyle != cssHorizontal) {
        if (view3D)
            c.VertLine3D(FXPixel, r.Top, r.Bottom, z);
        else
            c.VertLine(FXPixel, r.Top, r.Bottom);
    }
}

void TCursorTool::ChartEvent(TChartToolEvent Kind) {
    TPlotCustomToolSeries::ChartEvent(Kind);
    if (Kind != cteAfterDraw || ParentChart() == nullptr)
        return;
    // The chart has just been painted afresh, so there is no old image to erase and a single XOR
    // draw is enough.
    CalcPixels();
    DrawCursorLines();
}

void TCursorTool::ChartMouseEvent(TChartMouseEventKind Kind, TMouseButton, TShiftState, int X, int Y) {
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return;
    if (FUseSeriesZ)
        chart->DrawCanvas()->PlaneToPoint(X, Y, SeriesZ());
    switch (Kind) {
    case cmeDown:
        if (FFollowMouse)
            return;
        FDragging = PartAt(X, Y);
        if (FDragging != cpNoLine)
            chart->SetCancelMouse(true);
        return;
    case cmeMove:
        // Outside the rectangle a held line stays where it was but is still held, so it moves
        // again once the mouse returns.
        if ((FDragging != cpNoLine || FFollowMouse) && RectContainsXY(CursorRect(), X, Y)) {
            // This must come before the pixels change: it erases the image at the old position.
            DrawCursorLines();
            PlaceFromPixels(X, Y);
            const int snap = SnapToPoint();
            PixelsFromValues();
            DrawCursorLines();
            Changed(snap);
            // Changed reports each such move, this event only a different index: snapping to 4, 4,
            // 5 fires it for the first 4 and for 5.
            if (OnSnapChange && snap != FOldSnap)
                OnSnapChange(this, FXPixel, FYPixel, FXValue, FYValue, Series(), snap);
            FOldSnap = snap;
            return;
        }
        switch (PartAt(X, Y)) {
        case cpHorizLine:
            chart->SetCursor(crVSplit);
            break;
        case cpVertLine:
            chart->SetCursor(crHSplit);
            break;
        case cpCrossing:
            chart->SetCursor(crSizeAll);
            break;
        case cpNoLine:
            return;
        }
        chart->SetCancelMouse(true);
        return;
    case cmeUp:
        FDragging = cpNoLine;
        return;
    }
}

} // namespace chart
