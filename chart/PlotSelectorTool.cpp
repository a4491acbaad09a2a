// The selector tool. Annotations are tested before the chart's own parts, so a text box lying over the
// legend is picked rather than the legend. A picked box moves only after the mouse has left a 2-pixel
// dead zone; from then on every pixel counts.
#include "chart/PlotSelectorTool.h"

#include <algorithm>
#include <cstdlib>

#include "chart/ChartLegend.h"
#include "chart/ChartWalls.h"
#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TSelectorTool, TPlotCustomTool)

PLAT_PROPERTIES(TSelectorTool) {
    props.Boolean("Active", &TSelectorTool::Active, &TSelectorTool::SetActive, true);
    props.Boolean("AllowDrag", &TSelectorTool::AllowDrag, &TSelectorTool::SetAllowDrag, true);
    props.Boolean("AllowResizeChart", &TSelectorTool::AllowResizeChart, &TSelectorTool::SetAllowResizeChart,
                  false);
    props.Object("Brush", &TSelectorTool::Brush, &TSelectorTool::SetBrush);
    props.Integer("HandleSize", &TSelectorTool::HandleSize, &TSelectorTool::SetHandleSize, 3);
    props.Object("Pen", &TSelectorTool::Pen, &TSelectorTool::SetPen);
    props.Event("OnDragged", &TSelectorTool::OnDragged);
    props.Event("OnDragging", &TSelectorTool::OnDragging);
    props.Event("OnResized", &TSelectorTool::OnResized);
    props.Event("OnResizing", &TSelectorTool::OnResizing);
    props.Event("OnSelected", &TSelectorTool::OnSelected);
}

namespace {

// The constructor reaches the tool list through RegisterPlotTools, so that list is complete before
// this object is and is destroyed after it. The destructor can therefore still use it.
struct TSelectorRegistrar {
    TSelectorRegistrar() {
        RegisterChartToolClasses();
        RegisterPlotTools({&TSelectorTool::StaticClass()});
    }
    ~TSelectorRegistrar() { UnRegisterPlotTools({&TSelectorTool::StaticClass()}); }
} registrar;

} // namespace

TSelectorTool::TSelectorTool(TComponent* AOwner) : TPlotCustomTool(AOwner) {}

std::string TSelectorTool::Description() const {
    return ChartTextToolSelector;
}

// Call this when the selection fields are final, since an OnSelected handler may read them. A
// mouse press calls it even if the same part is picked again, while the Pick methods return early
// in that case.
void TSelectorTool::Changed() {
    Repaint();
    if (OnSelected)
        OnSelected(this);
}

void TSelectorTool::SetParentChart(TCustomAxisPanel* Value) {
    // The selection points at parts of the old chart, so it goes before the base class switches to
    // the new one.
    if (Value != ParentChart())
        ClearSelection();
    TPlotCustomTool::SetParentChart(Value);
}

// Watch covers the picked series and annotation but not an axis, so a removed axis has to be
// reported through this call. The selection is dropped without raising OnSelected.
void TSelectorTool::AxisRemoved(TChartAxis* Axis) {
    if (FPart.AAxis != Axis)
        return;
    ClearSelection();
    ResetDragState();
    Repaint();
}

// Asks the component to report its removal to Notification, because the selection would otherwise
// keep pointing at a deleted object.
void TSelectorTool::Watch(TComponent* Component) {
    if (Component != nullptr)
        Component->FreeNotification(this);
}

void TSelectorTool::Notification(TComponent* AComponent, TOperation Operation) {
    // The null test matters: with no series or annotation picked those pointers are null too, and
    // a null component would match them. The drag is stopped as well, since it works on FShape.
    if (Operation == opRemove && AComponent != nullptr &&
        (AComponent == FAnnotation.Target() || AComponent == FPart.ASeries)) {
        ClearSelection();
        ResetDragState();
        Repaint();
    }
    TPlotCustomTool::Notification(AComponent, Operation);
}

// Only empties the fields. It neither repaints nor raises OnSelected, so callers can fill in a new
// selection and report the change once.
void TSelectorTool::ClearSelection() {
    FPart = TChartClickedPart();
    FAnnotation = nullptr;
    FShape = nullptr;
    FBackWall = nullptr;
}

void TSelectorTool::PickAnnotation(TAnnotationTool* Annotation) {
    // FPart stays cpNone while an annotation is picked, so both fields are needed to recognise the
    // same selection. A null Annotation with something else picked ends up as no selection.
    if (FPart.Part == cpNone && FAnnotation == Annotation)
        return;
    ClearSelection();
    FAnnotation = Annotation;
    FShape = Annotation != nullptr ? Annotation->Shape() : nullptr;
    Watch(Annotation);
    Changed();
}

void TSelectorTool::PickSeries(TChartSeries* Series) {
    if (FPart.Part == cpSeries && FPart.ASeries == Series)
        return;
    ClearSelection();
    // This must come before FPart is filled in, because SetParentChart clears the selection when
    // the chart changes.
    SetParentChart(Series != nullptr ? Series->ParentChart() : nullptr);
    FPart.Part = cpSeries;
    FPart.ASeries = Series;
    // -1 stands for the series as a whole rather than one of its points.
    FPart.PointIndex = -1;
    Watch(Series);
    Changed();
}

void TSelectorTool::DropSelection() {
    // With nothing selected there is no repaint and no OnSelected.
    if (FPart.Part == cpNone && FAnnotation == nullptr && FShape == nullptr && FBackWall == nullptr)
        return;
    ClearSelection();
    Changed();
}

void TSelectorTool::ResetDragState() {
    FDragging = false;
    FMoved = false;
    FResizing = false;
    FResized = false;
}

void TSelectorTool::DrawHandles() {
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    if (chart == nullptr)
        return;
    TPlotCanvas3D& c = *chart->DrawCanvas();
    c.UseChartPen(Pen());
    c.UseChartBrush(Brush());
    const int h = FHandleSize;
    // HandleSize is half the side of a handle: 3 draws from X - 3 to X + 3.
    auto handle = [&](int X, int Y, int Z) { c.RectangleWithZ(TRect(X - h, Y - h, X + h, Y + h), Z); };
    auto corners = [&](const TRect& R, int Z) {
        if (R.Right - R.Left <= 0)
            return;
        handle(R.Left, R.Top, Z);
        handle(R.Right, R.Top, Z);
        handle(R.Left, R.Bottom, Z);
        handle(R.Right, R.Bottom, Z);
    };
    // A picked annotation leaves FPart at cpNone, so without this return the handles would go
    // round the whole chart instead of the box.
    if (FShape != nullptr) {
        corners(FShape->ShapeBounds(), 0);
        return;
    }
    // The points a series or its marks get handles on: at most about twenty of the visible ones.
    auto eachPoint = [&](TChartSeries* s, const std::function<void(int)>& At) {
        if (s == nullptr || s->Count() == 0)
            return;
        // A negative first or last visible index is taken as not known, and the series' own first
        // or last point is used in its place.
        const int first = s->FirstVisibleIndex() < 0 ? 0 : s->FirstVisibleIndex();
        const int last = s->LastVisibleIndex() < 0 ? s->Count() - 1 : s->LastVisibleIndex();
        const int range = last - first;
        // For the visible points 0 to 199, range is 199 and step 9, which puts handles on 0, 9,
        // ... 198, 23 in all.
        int step = range <= 20 ? 1 : range / 20;
        if (first == last)
            step = s->Count();
        // The test against Count keeps At inside the series if the last visible index lies beyond
        // its end.
        for (int i = first; i <= last && i < s->Count(); i += std::max(1, step))
            At(i);
    };
    switch (FPart.Part) {
    case cpNone: {
        TRect r = chart->ClientRect();
        // Moved inwards by the handle size, so that the handles lie fully within the client area.
        corners(TRect(r.Left + h, r.Top + h, r.Right - h, r.Bottom - h), 0);
        break;
    }
    case cpLegend:
        if (chart->Legend()->Visible())
            corners(chart->Legend()->ShapeBounds(), 0);
        break;
    case cpAxis:
        if (FPart.AAxis != nullptr)
            corners(FPart.AAxis->AxisRect(), 0);
        break;
    case cpSeries: {
        TChartSeries* s = FPart.ASeries;
        eachPoint(s, [&](int i) { handle(s->ScreenX(i), s->ScreenY(i), s->StartZ()); });
        break;
    }
    case cpTitle:
        corners(chart->Title()->ShapeBounds(), 0);
        break;
    case cpFoot:
        corners(chart->Foot()->ShapeBounds(), 0);
        break;
    case cpSubTitle:
        corners(chart->SubTitle()->ShapeBounds(), 0);
        break;
    case cpSubFoot:
        corners(chart->SubFoot()->ShapeBounds(), 0);
        break;
    case cpChartRect: {
        const TRect& r = chart->ChartRect();
        const int w = chart->Width3D();
        for (const TPoint& p : {TPoint(r.Left, r.Top), TPoint(r.Right, r.Top), TPoint(r.Left, r.Bottom),
                                TPoint(r.Right, r.Bottom)}) {
            // The corners are projected at the depth of Width3D here, so handle gets the resulting
            // screen point with Z 0 and the depth is not applied a second time.
            const TPoint q = c.Calc3DPoint(p.X, p.Y, w);
            handle(q.X, q.Y, 0);
        }
        break;
    }
    case cpSeriesMarks: {
        TChartSeries* s = FPart.ASeries;
        eachPoint(s, [&](int i) {
            if (const TSeriesMarkPosition* p = s->Marks()->Positions().Position(i))
                corners(p->Bounds(), s->Marks()->ZPosition());
        });
        break;
    }
    }
}

void TSelectorTool::ChartEvent(TChartToolEvent Kind) {
    TPlotCustomTool::ChartEvent(Kind);
    // Drawing after the chart puts the handles on top of it. They are left out of printed output.
    if (Kind == cteAfterDraw && FShowHandles && ParentChart() != nullptr && !ParentChart()->Printing())
        DrawHandles();
}

void TSelectorTool::ChartMouseEvent(TChartMouseEventKind Kind, TMouseButton Button, TShiftState Shift, int X,
                                    int Y) {
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    if (chart == nullptr || (Shift & ssDouble) != 0)
        return;
    switch (Kind) {
    case cmeDown: {
        if (Button != mbLeft)
            return;
        // The grip is the area within 8 pixels of the bottom right corner: for a 400 by 300 chart,
        // X from 392 to 408 and Y from 292 to 308. Returning here keeps the current selection.
        if (FAllowResizeChart && std::abs(X - chart->Width()) <= 8 && std::abs(Y - chart->Height()) <= 8) {
            FResizing = true;
            FResized = false;
            return;
        }
        FResizing = false;
        ClearSelection();
        TChartTools* tools = chart->Tools();
        // The loop stops at the first hit, so of two overlapping annotations the one earlier in
        // the tool list is picked.
        for (int i = 0; i < tools->Count() && FAnnotation == nullptr; ++i) {
            auto* annotation = dynamic_cast<TAnnotationTool*>(tools->Items(i));
            // A switched-off annotation is not drawn: its rectangle is only where it last stood.
            if (annotation != nullptr && annotation->Active() &&
                RectContainsXY(annotation->Shape()->ShapeBounds(), X, Y)) {
                FAnnotation = annotation;
                FShape = annotation->Shape();
                Watch(annotation);
            }
        }
        if (FAnnotation == nullptr) {
            FPart = chart->ClickedPartAt(X, Y);
            Watch(FPart.ASeries);
            // FShape decides what can be dragged. The legend and the four titles set it; an axis,
            // a series or the chart rectangle can be selected but does not move.
            switch (FPart.Part) {
            case cpLegend:
                FShape = chart->Legend();
                break;
            case cpTitle:
                FShape = chart->Title();
                break;
            case cpFoot:
                FShape = chart->Foot();
                break;
            case cpSubTitle:
                FShape = chart->SubTitle();
                break;
            case cpSubFoot:
                FShape = chart->SubFoot();
                break;
            case cpChartRect:
                FBackWall = chart->BackWall();
                break;
            default:
                break;
            }
        }
        Changed();
        // Worked out after Changed, so an OnSelected handler that turns AllowDrag off or drops the
        // selection also prevents this drag.
        FDragging = FAllowDrag && FShape != nullptr;
        if (FDragging) {
            // The offset from the mouse to the box's corner keeps the box from jumping to the
            // pointer. A box at Left 100 pressed at X 110 gives FDx -10, and moving to X 115 puts
            // it at 105.
            FDx = FShape->Left() - X;
            FDy = FShape->Top() - Y;
            FMoved = false;
        }
        return;
    }
    case cmeMove:
        if (FDragging) {
            // Until the box has moved, a step of 2 pixels or less is taken for a shaky click.
            const int left = FDx + X, top = FDy + Y;
            if (left != FShape->Left() && (FMoved || std::abs(left - FShape->Left()) > 2)) {
                if (FAnnotation != nullptr)
                    FAnnotation->SetLeft(left); // keeps the box's width
                else
                    FShape->SetLeft(left);
                FMoved = true;
            }
            // FMoved is shared by both directions: once the box has moved sideways, even within
            // this same event, a vertical step of 1 pixel is followed too.
            if (top != FShape->Top() && (FMoved || std::abs(top - FShape->Top()) > 2)) {
                if (FAnnotation != nullptr)
                    FAnnotation->SetTop(top);
                else
                    FShape->SetTop(top);
                FMoved = true;
            }
            if (OnDragging)
                OnDragging(this);
        }
        if (FResizing) {
            // An aligned chart takes its size from its parent, which would work against the sizes
            // set here.
            if (chart->Align() != alNone)
                chart->SetAlign(alNone);
            // A chart of no pixels could not be grabbed again, nor drawn.
            const int width = std::max(1, X), height = std::max(1, Y);
            if (chart->Width() != width)
                chart->SetWidth(width);
            if (chart->Height() != height)
                chart->SetHeight(height);
            FResized = true;
            if (OnResizing)
                OnResizing(this);
        }
        return;
    case cmeUp:
        // A press and release inside the dead zone leaves FMoved false, so a plain click does not
        // raise OnDragged. The flags are cleared after both events have been raised.
        if (FMoved && OnDragged)
            OnDragged(this);
        if (FResized && OnResized)
            OnResized(this);
        ResetDragState();
        return;
    }
}

} // namespace chart
