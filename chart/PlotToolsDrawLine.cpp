// The draw-line tool. A drag remembers the held line's ends in pixels and moves only those; the XOR
// outline drawn at the first move also wipes the line's own picture off the screen, so during the drag
// the user sees the outline alone. The values are written back when the button is released.
#include "chart/PlotToolsDrawLine.h"

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/PlotTools.h"
#include "chart/PlotToolsCursor.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"

namespace chart {

using namespace plat;

// Keeps a collection of lines whose ends are axis values, draws them over the chart and lets the
// mouse select, drag and add them. During a mouse action the ends live in FFromPoint and FToPoint
// as pixels, and the release turns them back into values. FDrawing marks a new line being drawn;
// FIDrag marks a drag of the selected line: 1 for its start, 2 for its end, 3 for the whole line,
// 0 for none. TDrawLines tells the tool about changed or removed items, so that it repaints or
// drops its selection.
PLAT_CLASS_INFO(TDrawLine, TCollectionItem)
PLAT_CLASS_INFO(TDrawLines, TOwnedCollection)
PLAT_CLASS_INFO_CREATABLE(TDrawLineTool, TPlotCustomToolSeries)

PLAT_PROPERTIES(TDrawLine) {
    // Written out only for a line with a pen of its own, so the other lines go on using the tool's
    // pen after loading.
    props.Object("Pen", &TDrawLine::Pen, &TDrawLine::SetPen).Stored(&TDrawLine::HasOwnPen);
    props.Enum("Style", &TDrawLine::Style, &TDrawLine::SetStyle, kDrawLineStyleNames, dlLine);
    props.Float("X0", &TDrawLine::X0, &TDrawLine::SetX0);
    props.Float("Y0", &TDrawLine::Y0, &TDrawLine::SetY0);
    props.Float("X1", &TDrawLine::X1, &TDrawLine::SetX1);
    props.Float("Y1", &TDrawLine::Y1, &TDrawLine::SetY1);
}

PLAT_PROPERTIES(TDrawLineTool) {
    props.Boolean("Active", &TDrawLineTool::Active, &TDrawLineTool::SetActive, true);
    props.Enum("Button", &TDrawLineTool::Button, &TDrawLineTool::SetButton, kMouseButtonNames, mbLeft);
    props.Integer("ClickTolerance", &TDrawLineTool::ClickTolerance, &TDrawLineTool::SetClickTolerance, 0);
    props.Boolean("EnableDraw", &TDrawLineTool::EnableDraw, &TDrawLineTool::SetEnableDraw, true);
    props.Boolean("EnableSelect", &TDrawLineTool::EnableSelect, &TDrawLineTool::SetEnableSelect, true);
    props.Collection("Lines", &TDrawLineTool::Lines);
    props.Object("Pen", &TDrawLineTool::Pen, &TDrawLineTool::SetPen);
    props.Boolean("SelectNewLines", &TDrawLineTool::SelectNewLines, &TDrawLineTool::SetSelectNewLines, true);
    props.Event("OnDraggedLine", &TDrawLineTool::OnDraggedLine);
    props.Event("OnDragLine", &TDrawLineTool::OnDragLine);
    props.Event("OnNewLine", &TDrawLineTool::OnNewLine);
    props.Event("OnSelect", &TDrawLineTool::OnSelect);
    props.Event("OnSelecting", &TDrawLineTool::OnSelecting);
}

namespace {

// Half the side of the square handles at a selected line's ends.
constexpr int kHandleSize = 3;

TRect HandleRect(TPoint P) {
    return TRect(P.X - kHandleSize, P.Y - kHandleSize, P.X + kHandleSize, P.Y + kHandleSize);
}

} // namespace

// --- One line ---------------------------------------------------------------------------------------

TDrawLine::TDrawLine(TCollection* Collection) : TCollectionItem(Collection) {}

TDrawLineTool* TDrawLine::Parent() const {
    // Null for a line in no collection, or in one that another kind of object owns; the handles
    // then fall back to a default point and repaints are skipped.
    return Collection() != nullptr ? dynamic_cast<TDrawLineTool*>(Collection()->Owner()) : nullptr;
}

void TDrawLine::RepaintParent() const {
    if (TDrawLineTool* tool = Parent())
        tool->Repaint();
}

void TDrawLine::Assign(TPersistent* Source) {
    if (auto* source = dynamic_cast<TDrawLine*>(Source)) {
        FX0 = source->FX0;
        FY0 = source->FY0;
        FX1 = source->FX1;
        FY1 = source->FY1;
        FStyle = source->FStyle;
        // Tests the field itself, since calling Pen() on the source would create a pen there. A
        // source without one leaves this line on the tool's pen too.
        if (source->FPen != nullptr)
            Pen()->Assign(source->FPen.get());
        else
            FPen.reset();
        return;
    }
    TCollectionItem::Assign(Source);
}

TChartPen* TDrawLine::Pen() const {
    // Merely reading the pen creates it as a copy of the tool's, and later changes to the tool's
    // pen no longer reach this line. Code that only wants to draw must ask HasOwnPen first.
    if (FPen == nullptr) {
        TDrawLineTool* tool = Parent();
        FPen = tool != nullptr ? tool->CreateLinePen() : std::make_unique<TChartPen>();
        if (tool != nullptr)
            FPen->Assign(tool->Pen());
    }
    return FPen.get();
}

void TDrawLine::SetPen(TChartPen* Value) {
    // Null gives up the line's own pen, so it is drawn with the tool's pen again.
    if (Value == nullptr) {
        FPen.reset();
        RepaintParent();
    } else {
        Pen()->Assign(Value);
    }
}

void TDrawLine::SetStyle(TDrawLineStyle Value) {
    if (FStyle != Value) {
        FStyle = Value;
        RepaintParent();
    }
}

void TDrawLine::SetValue(double& Field, double Value) {
    if (Field != Value) {
        Field = Value;
        RepaintParent();
    }
}

TPoint TDrawLine::StartHandle() const {
    TDrawLineTool* tool = Parent();
    return tool != nullptr ? tool->AxisPoint(FX0, FY0) : TPoint();
}

TPoint TDrawLine::EndHandle() const {
    TDrawLineTool* tool = Parent();
    return tool != nullptr ? tool->AxisPoint(FX1, FY1) : TPoint();
}

TDrawLines::TDrawLines(TDrawLineTool* Tool) : TOwnedCollection(Tool, TCollectionItemClass::Of<TDrawLine>()) {}

void TDrawLines::Notify(TCollectionItem* Item, TCollectionNotification Action) {
    // Deleted or moved away, a selected line is selected no more (and a drag of it ends).
    auto* tool = dynamic_cast<TDrawLineTool*>(Owner());
    if (Action != cnAdded && tool != nullptr && tool->FSelected == Item) {
        tool->FSelected = nullptr;
        tool->FIDrag = 0;
    }
}

void TDrawLines::Update(TCollectionItem*) {
    if (auto* tool = dynamic_cast<TDrawLineTool*>(Owner()))
        tool->Repaint();
}

// --- The tool ---------------------------------------------------------------------------------------

TDrawLineTool::TDrawLineTool(TComponent* AOwner) : TPlotCustomToolSeries(AOwner) {
    LinkPlotToolRegistration();
    FLines = std::make_unique<TDrawLines>(this);
}

TDrawLineTool::~TDrawLineTool() {
    // The selection goes first so that nothing refers to a line being destroyed. The lines are
    // then released while the tool's other members still exist, because the collection calls back
    // into its owner.
    FSelected = nullptr;
    FLines.reset();
}

std::string TDrawLineTool::Description() const {
    return ChartTextToolDrawLine;
}

void TDrawLineTool::SetEnableSelect(bool Value) {
    if (FEnableSelect == Value)
        return;
    FEnableSelect = Value;
    if (!Value && FSelected != nullptr) {
        FSelected = nullptr;
        Repaint();
    }
}

TPoint TDrawLineTool::AxisPoint(double X, double Y) const {
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    // Without both axes there is no place for the point, and callers get a default one.
    if (h == nullptr || v == nullptr)
        return TPoint();
    return TPoint(h->ValueToPixel(X), v->ValueToPixel(Y));
}

void TDrawLineTool::ScreenToValues(TPoint P, double& X, double& Y) const {
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    // Without both axes X and Y keep what the caller put in them.
    if (h == nullptr || v == nullptr)
        return;
    X = h->PixelToValue(P.X);
    Y = v->PixelToValue(P.Y);
}

bool TDrawLineTool::LineHit(TDrawLine* Line, TDrawLinePart Part, TPoint P) const {
    const TPoint s = Line->StartHandle(), e = Line->EndHandle();
    switch (Part) {
    case dpStart:
        // The ends are tested against the square handle, not ClickTolerance: an end at (50, 20)
        // gives the square from (47, 17) to (53, 23).
        return RectContainsPoint(HandleRect(s), P);
    case dpEnd:
        return RectContainsPoint(HandleRect(e), P);
    case dpLine:
        break;
    }
    // The test follows the segments that DrawLineSegments draws. For dlHorizParallel with ends
    // (10, 20) and (60, 50), these are two lines from x 10 to 60, at y 20 and y 50; the diagonal
    // between the ends is no hit.
    switch (Line->Style()) {
    case dlLine:
        return PointInLine(P, s, e, FClickTolerance);
    case dlHorizParallel:
        return PointInLine(P, s.X, s.Y, e.X, s.Y, FClickTolerance) ||
               PointInLine(P, s.X, e.Y, e.X, e.Y, FClickTolerance);
    case dlVertParallel:
        return PointInLine(P, s.X, s.Y, s.X, e.Y, FClickTolerance) ||
               PointInLine(P, e.X, s.Y, e.X, e.Y, FClickTolerance);
    }
    return false;
}

TDrawLine* TDrawLineTool::Clicked(int X, int Y, TDrawLinePart Part) const {
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return nullptr;
    // Maps the mouse into the plane at depth 0, where the lines are drawn, so that both are
    // compared in the same coordinates in a 3D view.
    chart->DrawCanvas()->PlaneToPoint(X, Y, 0);
    const TPoint p(X, Y);
    // The selected line is asked first, so where lines overlap it keeps the mouse. Otherwise the
    // lowest index wins.
    if (FSelected != nullptr && LineHit(FSelected, Part, p))
        return FSelected;
    for (int i = 0; i < FLines->Count(); ++i)
        if (LineHit(FLines->Line(i), Part, p))
            return FLines->Line(i);
    return nullptr;
}

TDrawLine* TDrawLineTool::ClickedAnyPart(int X, int Y) const {
    // The order decides between lines, not just parts: a hit on the body of one line beats a hit
    // on the handle of another.
    for (TDrawLinePart part : {dpLine, dpStart, dpEnd})
        if (TDrawLine* line = Clicked(X, Y, part))
            return line;
    return nullptr;
}

// The chart must exist; callers check ParentChart beforehand.
void TDrawLineTool::DrawLineSegments(TPoint S, TPoint E, TDrawLineStyle Style) const {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& c = *chart->DrawCanvas();
    const bool view3D = chart->View3D();
    auto segment = [&](int X0, int Y0, int X1, int Y1) {
        if (view3D)
            c.LineWithZ(X0, Y0, X1, Y1, 0);
        else
            c.Line(X0, Y0, X1, Y1);
    };
    switch (Style) {
    case dlLine:
        segment(S.X, S.Y, E.X, E.Y);
        break;
    case dlHorizParallel:
        segment(S.X, S.Y, E.X, S.Y);
        segment(S.X, E.Y, E.X, E.Y);
        break;
    case dlVertParallel:
        segment(S.X, S.Y, S.X, E.Y);
        segment(E.X, S.Y, E.X, E.Y);
        break;
    }
}

void TDrawLineTool::DrawHandles(TDrawLine* Line) const {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& c = *chart->DrawCanvas();
    c.Pen()->SetStyle(psClear);
    c.Brush()->SetStyle(bsSolid);
    // The handles have no border, so the fill alone must stand out: silver on a black chart, black
    // on others.
    c.Brush()->SetColor(chart->Color() == clBlack ? clSilver : clBlack);
    c.RectangleWithZ(HandleRect(Line->StartHandle()), 0);
    c.RectangleWithZ(HandleRect(Line->EndHandle()), 0);
}

// Toggles the outline between FFromPoint and FToPoint. A second call removes it only if the
// points, pen and style are unchanged, so callers erase first and then change the points.
void TDrawLineTool::DrawOutline() const {
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return;
    TPlotCanvas3D& c = *chart->DrawCanvas();
    TChartPen* pen = FSelected != nullptr && FSelected->HasOwnPen() ? FSelected->Pen() : Pen();
    const TColor back = ColorToRGB(ChartXorBackColor(chart));
    // With pmNotXor this shows the pen colour on the background: for pen 0x0000FF on white the
    // mask is 0 and the result is 0x0000FF; drawing again gives white. Over pixels already in the
    // pen colour it leaves the background colour, which is how a line's own picture disappears.
    c.UseChartPenWithColor(pen, ColorToRGB(pen->Color()) ^ (0xFFFFFF - back));
    c.Pen()->SetMode(pmNotXor);
    ScopeGuard restore([&c] { c.Pen()->SetMode(pmCopy); });
    // A new line has no selected line behind it, so its outline is a plain dlLine.
    DrawLineSegments(FFromPoint, FToPoint, FSelected != nullptr ? FSelected->Style() : dlLine);
}

void TDrawLineTool::ClipDrawingRegion() {
    TCustomAxisPanel* chart = ParentChart();
    TRect r = chart->ChartRect();
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    // A tool with a series is clipped to the span of its axes, which may be only part of the chart
    // rectangle.
    if (Series() != nullptr && h != nullptr && v != nullptr)
        r = TRect(h->StartPixel(), v->StartPixel(), h->EndPixel(), v->EndPixel());
    if (chart->ClippingAllowed())
        chart->DrawCanvas()->ClipCube(r, 0, chart->Width3D());
}

void TDrawLineTool::ChartEvent(TChartToolEvent Kind) {
    TPlotCustomToolSeries::ChartEvent(Kind);
    TCustomAxisPanel* chart = ParentChart();
    if (Kind != cteAfterDraw || chart == nullptr || FLines->Count() == 0)
        return;
    TPlotCanvas3D& c = *chart->DrawCanvas();
    c.SetBackMode(TRANSPARENT);
    ClipDrawingRegion();
    // Undone under the same condition as the clipping in ClipDrawingRegion, so that UnClip matches
    // a ClipCube.
    ScopeGuard unclip([chart, &c] {
        if (chart->ClippingAllowed())
            c.UnClip();
    });
    for (int i = 0; i < FLines->Count(); ++i) {
        TDrawLine* line = FLines->Line(i);
        // HasOwnPen is asked before Pen(), or drawing would give each line a private copy of the
        // tool's pen.
        c.UseChartPen(line->HasOwnPen() ? line->Pen() : Pen());
        DrawLineSegments(line->StartHandle(), line->EndHandle(), line->Style());
    }
    // Drawn after all the lines, so no line covers the handles.
    if (FSelected != nullptr)
        DrawHandles(FSelected);
}

void TDrawLineTool::ChartMouseEvent(TChartMouseEventKind Kind, TMouseButton Button, TShiftState, int X,
                                    int Y) {
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return;
    switch (Kind) {
    case cmeDown: {
        if (Button != FButton)
            return;
        FMoved = false;
        // With selecting switched off a press never finds a line, so it goes on to draw a new one.
        TDrawLine* line = FEnableSelect ? ClickedAnyPart(X, Y) : nullptr;
        if (line != nullptr) {
            FFromPoint = line->StartHandle();
            FToPoint = line->EndHandle();
            FFromX = X;
            FFromY = Y;
            // The whole line moves unless the press hit an end of a line that was already
            // selected. A press on an unselected line therefore selects it and can move it, but
            // not stretch it.
            FIDrag = 3;
            if (line == FSelected) {
                if (Clicked(X, Y, dpStart) == line)
                    FIDrag = 1;
                else if (Clicked(X, Y, dpEnd) == line)
                    FIDrag = 2;
            } else {
                bool allow = true;
                if (OnSelecting)
                    OnSelecting(this, line, allow);
                // A refusal keeps the earlier selection and starts no drag, yet the press is still
                // claimed below, so no new line begins.
                if (!allow) {
                    FIDrag = 0;
                } else {
                    // Handles of an earlier selection can be removed only by a repaint, which
                    // draws the new ones too. With none to remove, the new handles are simply
                    // added to the screen.
                    const bool hadSelection = FSelected != nullptr;
                    FSelected = line;
                    if (hadSelection)
                        chart->Invalidate();
                    else
                        DrawHandles(line);
                    if (OnSelect)
                        OnSelect(this);
                }
            }
            chart->SetCancelMouse(true);
            return;
        }
        // A repaint now would spoil the XOR outline of the line about to be drawn: the handles of a line
        // no longer selected go with the repaint at the release.
        FDroppedSelection = FSelected != nullptr;
        FSelected = nullptr;
        if (FEnableDraw) {
            FDrawing = true;
            FFromPoint = FToPoint = TPoint(X, Y);
            // This first outline has no length, but the first move begins by erasing an outline,
            // so one must already be there to keep the draws in pairs.
            DrawOutline();
            chart->SetCancelMouse(true);
        } else if (FDroppedSelection) {
            // No line will be drawn, so the release would not repaint; the old handles must go
            // now.
            FDroppedSelection = false;
            chart->Invalidate();
        }
        return;
    }
    case cmeMove:
        if (FDrawing || FIDrag != 0) {
            // Comes before the points change: it takes back the outline of the last move or, for a
            // new line, the one from the press.
            DrawOutline();
            if (FDrawing) {
                FToPoint = TPoint(X, Y);
            } else if (FIDrag == 1) {
                FFromPoint = TPoint(X, Y);
            } else if (FIDrag == 2) {
                FToPoint = TPoint(X, Y);
            } else {
                // The step is counted from the last mouse point. After a press at (30, 30), a move
                // to (35, 28) takes a start at (10, 20) to (15, 18), and the end shifts by the
                // same 5 and -2.
                const int dx = X - FFromX, dy = Y - FFromY;
                FFromPoint = TPoint(FFromPoint.X + dx, FFromPoint.Y + dy);
                FToPoint = TPoint(FToPoint.X + dx, FToPoint.Y + dy);
                FFromX = X;
                FFromY = Y;
            }
            DrawOutline();
            chart->SetCancelMouse(true);
            FMoved = true;
            if (OnDragLine)
                OnDragLine(this);
        } else if (FEnableSelect) {
            // The cross appears only over the ends of the selected line, since those alone can be
            // dragged separately. Any other hit shows the hand.
            if (FSelected != nullptr &&
                (Clicked(X, Y, dpStart) == FSelected || Clicked(X, Y, dpEnd) == FSelected)) {
                chart->SetCursor(crCross);
                chart->SetCancelMouse(true);
            } else if (ClickedAnyPart(X, Y) != nullptr) {
                chart->SetCursor(crHandPoint);
                chart->SetCancelMouse(true);
            }
        }
        return;
    case cmeUp:
        // The release of another button leaves the drag or the drawing running.
        if (Button != FButton)
            return;
        if (FIDrag != 0) {
            // A press that did not move keeps the line's values as they are, not as rounded to pixels.
            if (FSelected != nullptr && FMoved) {
                double x = 0, y = 0;
                // Only the dragged end is written back, so the other one keeps its exact value and
                // is not rounded through pixels.
                if (FIDrag == 1 || FIDrag == 3) {
                    ScreenToValues(FFromPoint, x, y);
                    FSelected->SetX0(x);
                    FSelected->SetY0(y);
                }
                if (FIDrag == 2 || FIDrag == 3) {
                    ScreenToValues(FToPoint, x, y);
                    FSelected->SetX1(x);
                    FSelected->SetY1(y);
                }
            }
            // Cleared before OnDraggedLine is called, so the handler finds the drag over and the
            // new values in place.
            FIDrag = 0;
            chart->Invalidate();
            if (FMoved) {
                FMoved = false;
                if (OnDraggedLine)
                    OnDraggedLine(this);
            }
        } else if (FDrawing) {
            FDrawing = false;
            // A press and release on the same point adds no line.
            if (FFromPoint != FToPoint) {
                TDrawLine* line = FLines->Add();
                double x = 0, y = 0;
                ScreenToValues(FFromPoint, x, y);
                line->SetX0(x);
                line->SetY0(y);
                ScreenToValues(FToPoint, x, y);
                line->SetX1(x);
                line->SetY1(y);
                // Selected before OnNewLine, so the handler can already find the new line as the
                // selection.
                if (FSelectNewLines)
                    FSelected = line;
                chart->Invalidate();
                if (OnNewLine)
                    OnNewLine(this);
            } else if (FDroppedSelection) {
                // No line was added, but the handles of the line deselected at the press are still
                // on the screen and need this repaint.
                chart->Invalidate();
            }
            FDroppedSelection = false;
        }
        return;
    }
}

} // namespace chart
