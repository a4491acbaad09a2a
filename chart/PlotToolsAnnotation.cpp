// The annotation: a framed text box placed in a corner or at a custom position, with an optional
// callout arrow to a pixel of the chart.
#include <cmath>

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotTools.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TAnnotationCallout, TCallout)
PLAT_CLASS_INFO(TPlotShapePosition, TPlotCustomShapePosition)
PLAT_CLASS_INFO_CREATABLE(TAnnotationTool, TPlotCustomTool)

PLAT_PROPERTIES(TAnnotationCallout) {
    props.Integer("XPosition", &TAnnotationCallout::XPosition, &TAnnotationCallout::SetXPosition, 0);
    props.Integer("YPosition", &TAnnotationCallout::YPosition, &TAnnotationCallout::SetYPosition, 0);
    props.Integer("ZPosition", &TAnnotationCallout::ZPosition, &TAnnotationCallout::SetZPosition, 0);
    // Has to agree with the constructor, which hides the callout: the stored value is judged
    // against this default.
    props.Default("Visible", false);
}

PLAT_PROPERTIES(TPlotShapePosition) {}

PLAT_PROPERTIES(TAnnotationTool) {
    props.Boolean("Active", &TAnnotationTool::Active, &TAnnotationTool::SetActive, true);
    props.Boolean("AutoSize", &TAnnotationTool::AutoSize, &TAnnotationTool::SetAutoSize, true);
    props.Object("Callout", &TAnnotationTool::Callout, &TAnnotationTool::SetCallout);
    props.Integer("Cursor", &TAnnotationTool::Cursor, &TAnnotationTool::SetCursor, 0);
    // Stands ahead of Left and Top because SetPosition clears the custom position; a corner read
    // after them would undo a stored place.
    props.Enum("Position", &TAnnotationTool::Position, &TAnnotationTool::SetPosition,
               kAnnotationPositionNames, ppLeftTop);
    props.Enum("PositionUnits", &TAnnotationTool::PositionUnits, &TAnnotationTool::SetPositionUnits,
               kPlotUnitsNames, muPixels);
    props.Object("Shape", &TAnnotationTool::Shape, &TAnnotationTool::SetShape);
    props.String("Text", &TAnnotationTool::Text, &TAnnotationTool::SetText);
    props.Enum("TextAlignment", &TAnnotationTool::TextAlignment, &TAnnotationTool::SetTextAlignment,
               kAlignmentNames, taLeftJustify);
    // Stored for a fixed size only. Reading goes through SetHeight, which can switch AutoSize off,
    // and a measured height is worked out again at each draw anyway.
    props.Integer("Height", &TAnnotationTool::Height, &TAnnotationTool::SetHeight)
        .Stored(&TAnnotationTool::IsSizeStored);
    // A corner box has no place of its own to keep; writing one would read back as a custom position.
    props.Integer("Left", &TAnnotationTool::Left, &TAnnotationTool::SetLeft)
        .Stored(&TAnnotationTool::IsPlaceStored);
    props.Integer("Top", &TAnnotationTool::Top, &TAnnotationTool::SetTop)
        .Stored(&TAnnotationTool::IsPlaceStored);
    props.Integer("Width", &TAnnotationTool::Width, &TAnnotationTool::SetWidth)
        .Stored(&TAnnotationTool::IsSizeStored);
    props.Event("OnClick", &TAnnotationTool::OnClick);
}

// --- Callout ----------------------------------------------------------------------------------------

TAnnotationCallout::TAnnotationCallout() : TCallout(nullptr) {
    // Both flags must be off, since DrawText draws the callout when either the callout or its
    // arrow is visible.
    Arrow()->SetVisible(false);
    FVisible = false;
}

// Shared by the three coordinate setters, which pass their own field by reference; an unchanged
// value asks for no repaint.
void TAnnotationCallout::SetPosition(int& Field, int Value) {
    if (Field != Value) {
        Field = Value;
        Repaint();
    }
}

void TAnnotationCallout::Assign(TPersistent* Source) {
    // A source of another class has no coordinates to give, so only the base class' part is
    // assigned.
    if (auto* source = dynamic_cast<TAnnotationCallout*>(Source)) {
        FX = source->FX;
        FY = source->FY;
        FZ = source->FZ;
    }
    TCallout::Assign(Source);
}

// --- Tool -------------------------------------------------------------------------------------------

TAnnotationTool::TAnnotationTool(TComponent* AOwner) : TPlotCustomTool(AOwner) {
    LinkPlotToolRegistration();
    // Both parts start without a chart; SetParentChart hands them theirs.
    FShape = std::make_unique<TPlotShapePosition>(nullptr);
    FCallout = std::make_unique<TAnnotationCallout>();
    FShape->SetDrawnOverChart(true);
    FCallout->SetDrawnOverChart(true);
}

TAnnotationTool::~TAnnotationTool() = default;

std::string TAnnotationTool::Description() const {
    return ChartTextToolAnnotation;
}

void TAnnotationTool::SetParentChart(TCustomAxisPanel* Value) {
    TPlotCustomTool::SetParentChart(Value);
    // While the tool is being destroyed, its shape and callout are left alone and no repaint is
    // asked for.
    if ((ComponentState() & csDestroying) != 0)
        return;
    FShape->SetParent(Value);
    FCallout->SetParent(Value);
    if (Value != nullptr)
        Value->Invalidate();
}

void TAnnotationTool::SetPosition(TAnnotationPosition Value) {
    if (FPosition != Value) {
        FPosition = Value;
        FShape->SetCustomPosition(false);
        Repaint();
    }
}

void TAnnotationTool::SetPositionUnits(TPlotUnits Value) {
    if (FPositionUnits != Value) {
        FPositionUnits = Value;
        Repaint();
    }
}

void TAnnotationTool::SetTextAlignment(TAlignment Value) {
    if (FTextAlignment != Value) {
        FTextAlignment = Value;
        Repaint();
    }
}

// A label placed again where it stands, as a handler does at every draw, asks for no paint: the chart
// would otherwise draw on for good.
void TAnnotationTool::SetLeft(int Value) {
    if (FShape->CustomPosition() && Left() == Value)
        return;
    // The width is read before the move and put back after it, so a new left edge moves the box
    // and does not stretch it.
    const int width = FShape->BoundsWidth();
    FShape->SetLeft(Value);
    FShape->SetBoundsWidth(width);
    Repaint();
}

void TAnnotationTool::SetTop(int Value) {
    if (FShape->CustomPosition() && Top() == Value)
        return;
    // As in SetLeft, the height is kept so that the box moves as a whole.
    const int height = FShape->BoundsHeight();
    FShape->SetTop(Value);
    FShape->SetBoundsHeight(height);
    Repaint();
}

void TAnnotationTool::SetWidth(int Value) {
    // With AutoSize on, Width() is what the last draw measured; setting that same value changes
    // nothing and leaves AutoSize on.
    if (Width() != Value) {
        FAutoSize = false;
        FShape->SetBoundsWidth(Value);
        Repaint();
    }
}

void TAnnotationTool::SetHeight(int Value) {
    if (Height() != Value) {
        FAutoSize = false;
        FShape->SetBoundsHeight(Value);
        Repaint();
    }
}

// Measures the text, finds where it starts, then lays the box around that point. Drawing and hit
// testing both use the result, so a click is tested against the box as it would be drawn now.
// Selecting the font on the chart's canvas is a side effect.
TAnnotationGeometry TAnnotationTool::Geometry() {
    TAnnotationGeometry g;
    TCustomAxisPanel* chart = ParentChart();
    std::string text = GetText();
    // A blank stands in for empty text, so that there is still a line to measure; DrawText does
    // the same.
    if (text.empty())
        text.push_back(' ');
    int tw = 0, th = 0;
    if (chart != nullptr) {
        TPlotCanvas3D& c = *chart->DrawCanvas();
        c.UseFont(FShape->Font());
        const int widest = chart->MultiLineTextWidth(text, g.NumLines);
        // The text size is needed for an automatic box and for the right and bottom corners. A
        // custom box of fixed size uses neither value, so they stay 0.
        if (!FShape->CustomPosition() || FAutoSize) {
            tw = widest;
            th = g.NumLines * c.FontHeight();
        }
    }
    // Corners and percentages go by the size the chart is drawn at, which a print or an export of
    // another size makes different from its window's.
    const TRect laidOut = chart != nullptr ? chart->LayoutRect() : TRect();
    const int w = laidOut.Width(), h = laidOut.Height();
    const bool custom = FShape->CustomPosition();
    if (custom && FPositionUnits == muPixels) {
        // The 4 and 2 added here are taken off again for the box, so its corner lands on Left and
        // Top: Left 50 gives text at 54 and a box edge at 50.
        g.X = Left() + 4;
        g.Y = Top() + 2;
    } else if (custom) {
        // Percentages place the text, not the box: Left 25 on a width of 400 starts the text at
        // 100 and the box at 96.
        g.X = RoundToInt(Left() * w * 0.01);
        g.Y = RoundToInt(Top() * h * 0.01);
    } else {
        const bool right = FPosition == ppRightTop || FPosition == ppRightBottom;
        const bool bottom = FPosition == ppLeftBottom || FPosition == ppRightBottom;
        // With a chart width of 400 and text 100 wide, the right corner starts the text at 292; an
        // automatic box then spans 288 to 394.
        g.X = right ? w - tw - 8 : 10;
        g.Y = bottom ? h - th - 8 : 10;
    }
    // Everything so far was counted from the layout's own corner, which need not be at 0, 0.
    g.X += laidOut.Left;
    g.Y += laidOut.Top;
    // The 6 is 4 pixels left of the text and 2 right of it; the 4 is 2 above and 2 below.
    const int width = FAutoSize ? tw + 6 : FShape->BoundsWidth();
    const int height = FAutoSize ? th + 4 : FShape->BoundsHeight();
    g.Rect.Left = g.X - 4;
    g.Rect.Top = g.Y - 2;
    g.Rect.Right = g.Rect.Left + width;
    g.Rect.Bottom = g.Rect.Top + height;
    return g;
}

bool TAnnotationTool::Clicked(int X, int Y) {
    // Without a chart nothing is hit, and the test stops before any measuring.
    return ParentChart() != nullptr && RectContainsXY(Geometry().Rect, X, Y);
}

// Needs a chart, which ChartEvent checks before calling. The shape is lent the measured box for
// the drawing and gets its own place back at the end.
void TAnnotationTool::DrawText() {
    TCustomAxisPanel* chart = ParentChart();
    // Geometry reads Left and Top from the shape, possibly as percentages. Were the drawn pixels
    // left there, the next draw would take them for the place that was set.
    const TRect remembered = FShape->ShapeBounds();
    const TAnnotationGeometry g = Geometry();
    FShape->SetShapeBounds(g.Rect);
    // Hiding the shape hides only the frame; the text and callout are still drawn.
    if (FShape->Visible())
        FShape->Draw();

    TPlotCanvas3D& c = *chart->DrawCanvas();
    c.UseFont(FShape->Font());
    c.SetBackMode(TRANSPARENT);
    int x = g.X;
    switch (FTextAlignment) {
    case taLeftJustify:
        c.SetTextAlign(TA_LEFT);
        break;
    case taCenter:
        c.SetTextAlign(TA_CENTER);
        // With centred alignment x is the middle of each line; the 2 makes up for the wider left
        // margin. A box from 100 to 206 gives 155.
        x = (g.Rect.Left + g.Rect.Right) / 2 + 2;
        break;
    case taRightJustify:
        c.SetTextAlign(TA_RIGHT);
        // Here x is where each line ends, 2 pixels inside the box: 204 for a right edge of 206.
        x = g.Rect.Right - 2;
        break;
    }
    const int lineHeight = c.FontHeight();
    std::string text = GetText();
    if (text.empty())
        text.push_back(' ');
    size_t start = 0;
    // Lines are split at carriage returns. The test allows start to equal the size, so text ending
    // in a return still gets its last, empty line.
    for (int i = 0; start <= text.size(); ++i) {
        const size_t end = text.find('\r', start);
        c.TextOut(x, g.Y + i * lineHeight, text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The canvas is shared with other drawing, so the alignment goes back to left.
    c.SetTextAlign(TA_LEFT);

    if (FCallout->Visible() || FCallout->Arrow()->Visible()) {
        TPoint to(FCallout->XPosition(), FCallout->YPosition());
        const TRect& r = g.Rect;
        // The arrow starts at the side or corner facing its target. For a box 100 to 200 across
        // and 50 to 70 down, a target at (300, 60) starts it at (200, 60), one at (300, 100) at
        // the corner (200, 70). A target inside the box leaves the start at the centre.
        TPoint from((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        if (to.X > r.Right)
            from.X = r.Right;
        else if (to.X < r.Left)
            from.X = r.Left;
        if (to.Y > r.Bottom)
            from.Y = r.Bottom;
        else if (to.Y < r.Top)
            from.Y = r.Top;
        // Pulls the tip back towards the box by Distance pixels: from (200, 60) to (300, 60) with
        // a distance of 10, the tip ends at 290. A zero length has no direction and would divide
        // by zero.
        if (const int distance = FCallout->Distance(); distance != 0) {
            const double dx = from.X - to.X, dy = from.Y - to.Y;
            const double length = std::hypot(dx, dy);
            if (length > 0) {
                to.X += RoundToInt(dx * distance / length);
                to.Y += RoundToInt(dy * distance / length);
            }
        }
        FCallout->DrawCallout(clNone, to, FCallout->ZPosition(), from);
    }

    if (FAutoSize) {
        // The box keeps its measured size at the place it was given.
        FShape->SetShapeBounds(TRect(remembered.Left, remembered.Top, remembered.Left, remembered.Top));
        FShape->SetBoundsWidth(g.Rect.Right - g.Rect.Left);
        FShape->SetBoundsHeight(g.Rect.Bottom - g.Rect.Top);
    } else {
        // A fixed-size box gets back both the place and the size it had before the draw.
        FShape->SetShapeBounds(remembered);
    }
}

void TAnnotationTool::ChartEvent(TChartToolEvent Kind) {
    TPlotCustomTool::ChartEvent(Kind);
    // Drawn once the chart is finished, so the annotation lies on top of it.
    if (Kind == cteAfterDraw && ParentChart() != nullptr)
        DrawText();
}

void TAnnotationTool::ChartMouseEvent(TChartMouseEventKind Kind, TMouseButton Button, TShiftState Shift,
                                      int X, int Y) {
    TCustomAxisPanel* chart = ParentChart();
    if (chart == nullptr)
        return;
    if (Kind == cmeDown) {
        // The handler is tested first, so that without one no text is measured.
        if (OnClick && Clicked(X, Y))
            OnClick(this, Button, Shift, X, Y);
    } else if (Kind == cmeMove) {
        // A cursor of 0 means none is set: the chart's cursor stays, and mouse moves cost no
        // measuring.
        if (FCursor != 0 && Clicked(X, Y)) {
            chart->SetCursor(FCursor);
            chart->SetCancelMouse(true);
        }
    }
}

} // namespace chart
