// The point symbol of a series and the callout arrows of marks and annotations.
#include <algorithm>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineMarks.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

namespace {

// Draws the symbol of a series point and the arrow that joins a text box to its point. Setters
// store a changed value and ask for a repaint; the drawing itself ends in DrawPointer, which
// paints the shape, lays the gradient over it and blends the result when transparency is set.
// DrawPointer uses whatever pen and brush the canvas holds, so PrepareCanvas has to run before it
// for each symbol. The callout draws its arrow first and then reuses DrawPointer for a flat symbol
// at the arrow's end. Marks shift their position by the callout's length beforehand. A null series
// is accepted throughout and gives no chart and depth 0.
TCustomPlotPanel* ChartOf(TChartSeries* Series) {
    return Series ? Series->ParentChart() : nullptr;
}

// Indexed by the enum's value, so the order must be that of TSeriesPointerStyle.
const char* const kPointerStyleNames[] = {"psRectangle", "psCircle",    "psTriangle",     "psDownTriangle",
                                          "psCross",     "psDiagCross", "psStar",         "psDiamond",
                                          "psSmallDot",  "psNothing",   "psLeftTriangle", "psRightTriangle"};

// Catches a style added without a name, but not two names in the wrong order.
static_assert(std::size(kPointerStyleNames) == psRightTriangle + 1);
const char* const kArrowHeadNames[] = {"ahNone", "ahLine", "ahSolid"};
static_assert(std::size(kArrowHeadNames) == ahSolid + 1);

} // namespace

// --- TSeriesPointer ---------------------------------------------------------------------------------

PLAT_CLASS_INFO(TSeriesPointer, TPlotCustomShapeBrushPen)

PLAT_PROPERTIES(TSeriesPointer) {
    props.Object("Brush", &TSeriesPointer::Brush, &TSeriesPointer::SetBrush);
    // The last argument repeats the field's initial value in the class, so the two have to change
    // together.
    props.Boolean("Dark3D", &TSeriesPointer::Dark3D, &TSeriesPointer::SetDark3D, true);
    props.Boolean("Draw3D", &TSeriesPointer::Draw3D, &TSeriesPointer::SetDraw3D, true);
    props.Object("Gradient", &TSeriesPointer::Gradient, &TSeriesPointer::SetGradient);
    props.Integer("HorizSize", &TSeriesPointer::HorizSize, &TSeriesPointer::SetHorizSize, 4);
    props.Boolean("InflateMargins", &TSeriesPointer::InflateMargins, &TSeriesPointer::SetInflateMargins,
                  true);
    props.Object("Pen", &TSeriesPointer::Pen, &TSeriesPointer::SetPen);
    // No fixed default here: series kinds may start in another style through SetDefaultStyle, so
    // IsStyleStored decides.
    props.Enum("Style", &TSeriesPointer::Style, &TSeriesPointer::SetStyle, kPointerStyleNames)
        .Stored(&TSeriesPointer::IsStyleStored);
    props.Integer("Transparency", &TSeriesPointer::Transparency, &TSeriesPointer::SetTransparency, 0);
    props.Integer("VertSize", &TSeriesPointer::VertSize, &TSeriesPointer::SetVertSize, 4);
    props.Boolean("Visible", &TSeriesPointer::Visible, &TSeriesPointer::SetVisible, true);
}

TSeriesPointer::TSeriesPointer(TChartSeries* Series)
    : TPlotCustomShapeBrushPen(ChartOf(Series)), FSeries(Series) {
    FGradient = std::make_unique<TPlotGradient>(plat::BindMethod<&TSeriesPointer::CanvasChanged>(this));
}

TSeriesPointer::~TSeriesPointer() = default;

// Copies the fields directly, past the setters' size check and repaint. FDefaultStyle, FSeries,
// FAllowChangeSize and FFullGradient are not taken over, so whether the style is stored is still
// judged by this pointer's own default. The base call runs for a source of another class too.
void TSeriesPointer::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TSeriesPointer*>(Source)) {
        FDark3D = source->FDark3D;
        FDraw3D = source->FDraw3D;
        FGradient->Assign(source->FGradient.get());
        FHorizSize = source->FHorizSize;
        FInflateMargins = source->FInflateMargins;
        FStyle = source->FStyle;
        FTransparency = source->FTransparency;
        FVertSize = source->FVertSize;
    }
    TPlotCustomShapeBrushPen::Assign(Source);
}

void TSeriesPointer::SetDark3D(bool Value) {
    if (FDark3D != Value) {
        FDark3D = Value;
        Repaint();
    }
}

void TSeriesPointer::SetDraw3D(bool Value) {
    if (FDraw3D != Value) {
        FDraw3D = Value;
        Repaint();
    }
}

void TSeriesPointer::SetGradient(TPlotGradient* Value) {
    FGradient->Assign(Value);
}

void TSeriesPointer::SetHorizSize(int Value) {
    if (Value <= 0)
        throw ChartException(ChartTextPointerSize);
    if (FHorizSize != Value) {
        FHorizSize = Value;
        Repaint();
    }
}

// Refuses 0 or less before storing, so the old size stays, as with SetHorizSize.
void TSeriesPointer::SetVertSize(int Value) {
    if (Value <= 0)
        throw ChartException(ChartTextPointerSize);
    if (FVertSize != Value) {
        FVertSize = Value;
        Repaint();
    }
}

void TSeriesPointer::SetInflateMargins(bool Value) {
    if (FInflateMargins != Value) {
        FInflateMargins = Value;
        Repaint();
    }
}

void TSeriesPointer::SetStyle(TSeriesPointerStyle Value) {
    if (FStyle != Value) {
        FStyle = Value;
        Repaint();
    }
}

void TSeriesPointer::SetTransparency(int Value) {
    if (FTransparency != Value) {
        FTransparency = Value;
        Repaint();
    }
}

TColor TSeriesPointer::Color() const {
    return FBrush->Color();
}

void TSeriesPointer::SetColor(TColor Value) {
    FBrush->SetColor(Value);
}

// Margins only grow: with FHorizSize 4, margins of 2 and 7 become 5 and 7.
void TSeriesPointer::PointerHorizMargins(int& LeftMargin, int& RightMargin) const {
    if (Visible() && FInflateMargins) {
        LeftMargin = std::max(LeftMargin, FHorizSize + 1);
        RightMargin = std::max(RightMargin, FHorizSize + 1);
    }
}

void TSeriesPointer::PointerVertMargins(int& TopMargin, int& BottomMargin) const {
    if (Visible() && FInflateMargins) {
        TopMargin = std::max(TopMargin, FVertSize + 1);
        BottomMargin = std::max(BottomMargin, FVertSize + 1);
    }
}

int TSeriesPointer::StartZ() const {
    return FSeries ? FSeries->StartZ() : 0;
}

int TSeriesPointer::MiddleZ() const {
    return FSeries ? FSeries->MiddleZ() : 0;
}

int TSeriesPointer::EndZ() const {
    return FSeries ? FSeries->EndZ() : 0;
}

// Lets a pen or brush set to AutoColor follow the point's colour. An automatic brush does so only
// when solid; with a pattern it turns black.
void TSeriesPointer::PrepareCanvas(TCanvas3D& Canvas, TColor Color) {
    if (FPen->Visible()) {
        const TColor penColor = FPen->Color() == AutoColor ? Color : FPen->Color();
        Canvas.UseChartPenWithColor(FPen.get(), penColor);
    } else {
        // DrawPointer tests for this style later, to leave out the second outline when the pen is
        // hidden.
        Canvas.Pen()->SetStyle(plat::psClear);
    }
    TColor brushColor = FBrush->Color();
    if (brushColor == AutoColor)
        brushColor = FBrush->Style() == plat::bsSolid ? Color : plat::clBlack;
    Canvas.UseChartBrushWithColor(FBrush.get(), brushColor);
}

// Does not call PrepareCanvas. Color reaches only the gradient, so pen and brush must already be
// set for this point.
void TSeriesPointer::Draw(int X, int Y, TColor Color, TSeriesPointerStyle Style) {
    TCustomPlotPanel* chart = ParentChart();
    if (!chart)
        return;
    DrawPointer(*chart->Canvas(), chart->View3D(), X, Y, FHorizSize, FVertSize, Color, Style);
}

void TSeriesPointer::DrawPointer(TCanvas3D& Canvas, bool Is3D, int X, int Y, int HorizSize, int VertSize,
                                 TColor Color, TSeriesPointerStyle Style) {
    if (Style == psNothing)
        return;
    // The sizes are half sizes: X 100 with HorizSize 4 gives left 96 and right 104. Calls below
    // that add 1 pass 105, to take in the last column.
    const int left = X - HorizSize;
    const int right = X + HorizSize;
    const int top = Y - VertSize;
    const int bottom = Y + VertSize;
    const int z0 = StartZ();
    const int zm = MiddleZ();
    const int z1 = EndZ();

    std::unique_ptr<TPlotBlend> blend;
    // The blend has to begin before the first stroke and cover the whole symbol, as it works on
    // this area until EndBlend.
    if (FTransparency > 0) {
        TRect r(left, top, right + 1, bottom + 1);
        // In an orthogonal view the cube's depth shows to the side, so depths 0 to 10 widen the
        // area by 10 pixels.
        if (Is3D && Style == psRectangle && Canvas.IsOrthogonal())
            r.Right += z1 - z0;
        if (Is3D)
            r = Canvas.RectBounds3D(r, z0);
        blend = Canvas.BeginBlend(r, FTransparency);
    }

    // Polygon and PolygonWithZ get the index of the last point, not the number of points: 2 for a
    // triangle, 3 for a diamond.
    auto polygon = [&](std::initializer_list<TPoint> points) {
        std::vector<TPoint> p(points);
        if (Is3D)
            Canvas.PolygonWithZ(p.data(), static_cast<int>(p.size()) - 1, z0);
        else
            Canvas.Polygon(p.data(), static_cast<int>(p.size()) - 1);
    };
    auto line = [&](int X0, int Y0, int X1, int Y1) {
        if (Is3D)
            Canvas.LineWithZ(X0, Y0, X1, Y1, z0);
        else
            Canvas.Line(X0, Y0, X1, Y1);
    };
    auto cross = [&]() {
        line(X, top, X, bottom + 1);
        line(left, Y, right + 1, Y);
    };
    // Each line runs one pixel past its corner in its own direction, because a line leaves out its
    // end pixel. With left 96 and right 104 the first ends at 105 and the second at 95.
    auto diagCross = [&]() {
        line(left, top, right + 1, bottom + 1);
        line(right, top, left - 1, bottom + 1);
    };

    // Outline: the shape again with a hollow brush, the solids' front face only.
    auto drawShape = [&](bool Outline) {
        switch (Style) {
        case psRectangle:
            if (!Is3D)
                Canvas.Rectangle(left, top, right + 1, bottom + 1);
            else if (FDraw3D && !Outline)
                Canvas.Cube(left, right, top, bottom, z0, z1, FDark3D);
            else
                Canvas.RectangleWithZ(TRect(left, top, right + 1, bottom + 1), z0);
            break;
        case psCircle:
            // The sphere takes HorizSize as its radius, so VertSize has no effect on it. It is
            // centred on the middle depth, while the flat ellipse lies at the front one.
            if (Is3D && FDraw3D && Canvas.IsTrue3D()) {
                if (!Outline)
                    Canvas.SphereWithZ(X, Y, zm, HorizSize);
            } else if (Is3D) {
                Canvas.EllipseWithZ(left, top, right, bottom, z0);
            } else {
                Canvas.Ellipse(left, top, right, bottom);
            }
            break;
        case psTriangle:
        case psDownTriangle: {
            // The sign of a turns the triangle over. With Y 50 and VertSize 4, psTriangle has its
            // base at 54 and its tip at 46; psDownTriangle has a = -4, which puts the base at 46
            // and the tip at 54.
            const int a = Style == psTriangle ? VertSize : -VertSize;
            if (Is3D && FDraw3D) {
                if (!Outline)
                    Canvas.Pyramid(true, left, Y - a, right, Y + a, z0, z1, FDark3D);
            } else {
                polygon({TPoint(left, Y + a), TPoint(right, Y + a), TPoint(X, Y - a)});
            }
            break;
        }
        // Crosses and the star consist of pen lines alone and get no gradient, so the outline pass
        // has nothing to restore.
        case psCross:
            if (!Outline)
                cross();
            break;
        case psDiagCross:
            if (!Outline)
                diagCross();
            break;
        case psStar:
            if (!Outline) {
                cross();
                diagCross();
            }
            break;
        case psDiamond:
            polygon({TPoint(left, Y), TPoint(X, top), TPoint(right, Y), TPoint(X, bottom)});
            break;
        case psSmallDot:
            if (Outline)
                break;
            // The dot is painted in the canvas brush's colour, not the pen's.
            if (Is3D)
                Canvas.SetPixel3D(X, Y, zm, Canvas.Brush()->Color());
            else
                Canvas.SetPixel(X, Y, Canvas.Brush()->Color());
            break;
        case psLeftTriangle:
            polygon({TPoint(left, Y), TPoint(right, bottom), TPoint(right, top)});
            break;
        case psRightTriangle:
            polygon({TPoint(right, Y), TPoint(left, bottom), TPoint(left, top)});
            break;
        case psNothing:
            break;
        }
    };
    drawShape(false);

    if (FGradient->Visible()) {
        FillGradient(Canvas, Is3D, left, top, right, bottom, X, Y, Color, Style);
        // The gradient fills the shape's region, which takes in the outline's right and bottom side.
        if (Canvas.Pen()->Style() != plat::psClear) {
            // A hollow brush keeps the second pass from covering the gradient. The canvas brush
            // stays hollow afterwards, so the next symbol needs PrepareCanvas again.
            Canvas.Brush()->SetStyle(plat::bsClear);
            drawShape(true);
        }
    }
    // Ends only now, so that the gradient and the redrawn outline are blended along with the
    // shape.
    if (blend)
        Canvas.EndBlend(std::move(blend));
}

void TSeriesPointer::FillGradient(TCanvas3D& Canvas, bool Is3D, int Left, int Top, int Right, int Bottom,
                                  int X, int Y, TColor Color, TSeriesPointerStyle Style) {
    // The gradient ends in the point's colour, on a copy: the pointer keeps the gradient it was given.
    TPlotGradient pointGradient;
    // EndingIn is handed the local pointGradient, which must therefore outlive every use of the
    // returned pointer. With FFullGradient, as callouts set it, the gradient's own colours are
    // used and Color is ignored.
    TPlotGradient* gradient = FFullGradient ? FGradient.get() : FGradient->EndingIn(Color, pointGradient);
    const int z0 = StartZ();
    // Outside an orthogonal view the front face need not be an upright rectangle on screen, so it
    // is filled by its four corners without a clip region.
    if (Is3D && !Canvas.IsOrthogonal() && Style == psRectangle) {
        TPoint corners[4] = {TPoint(Left, Top), TPoint(Right, Top), TPoint(Right, Bottom),
                             TPoint(Left, Bottom)};
        gradient->FillPlane(Canvas, corners, z0);
        return;
    }
    // Starts inside the left and top border: Left 96 with a pen of width 1 gives 97, and with a
    // hidden pen 96.
    const int penWidth = FPen->Visible() ? FPen->Width() : 0;
    TRect r(Left + penWidth, Top + penWidth, Right, Bottom);
    if (Is3D)
        r = Canvas.CalcRect3D(r, z0);
    switch (Style) {
    case psRectangle:
        Canvas.ClipRectangle(r);
        break;
    case psCircle:
        Canvas.ClipEllipse(r);
        break;
    case psTriangle:
    case psDownTriangle:
    case psLeftTriangle:
    case psRightTriangle:
    case psDiamond: {
        // These were drawn as pyramids, not flat triangles, and keep their plain faces. Returning
        // before a clip is set leaves nothing to undo.
        if (Is3D && FDraw3D && (Style == psTriangle || Style == psDownTriangle))
            return;
        std::vector<TPoint> p;
        // Bottom - Y is the VertSize of DrawPointer. The corners below must stay the same as those
        // in drawShape, or the gradient would not match the shape.
        const int a = Style == psDownTriangle ? -(Bottom - Y) : Bottom - Y;
        if (Style == psTriangle || Style == psDownTriangle)
            p = {TPoint(Left, Y + a), TPoint(Right, Y + a), TPoint(X, Y - a)};
        else if (Style == psLeftTriangle)
            p = {TPoint(Left, Y), TPoint(Right, Bottom), TPoint(Right, Top)};
        else if (Style == psRightTriangle)
            p = {TPoint(Right, Y), TPoint(Left, Bottom), TPoint(Left, Top)};
        else
            p = {TPoint(Left, Y), TPoint(X, Top), TPoint(Right, Y), TPoint(X, Bottom)};
        // The rectangle r is already projected, so the corners are brought to the same screen
        // pixels before clipping.
        if (Is3D)
            for (TPoint& point : p)
                point = Canvas.Calc3DPoint(point.X, point.Y, z0);
        // Unlike Polygon, this takes the number of points.
        Canvas.ClipPolygon(p.data(), static_cast<int>(p.size()));
        break;
    }
    // Crosses, the star and the small dot have no area to fill.
    default:
        return;
    }
    gradient->FillRectangle(Canvas, r);
    // Each case that gets here has set exactly one clip region; a new case must do the same or
    // return earlier.
    Canvas.UnClip();
}

// --- TCallout ---------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TCallout, TSeriesPointer)

PLAT_PROPERTIES(TCallout) {
    props.Object("Arrow", &TCallout::Arrow, &TCallout::SetArrow);
    props.Enum("ArrowHead", &TCallout::ArrowHead, &TCallout::SetArrowHead, kArrowHeadNames, ahNone);
    props.Integer("ArrowHeadSize", &TCallout::ArrowHeadSize, &TCallout::SetArrowHeadSize, 8);
    props.Integer("Distance", &TCallout::Distance, &TCallout::SetDistance, 0);
    // Replaces the pointer's default of true, in step with the constructor, which sets FDraw3D to
    // false.
    props.Default("Draw3D", false);
    props.Default("Visible", true);
}

// Overrides the pointer's starting values after the base has set them, writing the fields directly
// so that no repaint is asked for. FFullGradient makes the symbol use its gradient unchanged
// instead of ending it in the point's colour.
TCallout::TCallout(TChartSeries* Series) : TSeriesPointer(Series) {
    FArrow = std::make_unique<TWhitePen>(plat::BindMethod<&TCallout::CanvasChanged>(this));
    FInflateMargins = true;
    FFullGradient = true;
    FStyle = psRectangle;
    FVisible = true;
    FDraw3D = false;
    FArrowHeadSize = 8;
    FBrush->SetColor(plat::clBlack);
    // Black is made the default as well as the current colour, so that the two agree at the start.
    FBrush->SetDefaultColor(plat::clBlack);
}

// A plain TSeriesPointer as source fails the cast, yet its symbol settings are still copied by the
// base call; the arrow then stays as it was.
void TCallout::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TCallout*>(Source)) {
        FDistance = source->FDistance;
        FArrow->Assign(source->FArrow.get());
        FArrowHead = source->FArrowHead;
        FArrowHeadSize = source->FArrowHeadSize;
    }
    TSeriesPointer::Assign(Source);
}

void TCallout::SetArrow(TChartPen* Value) {
    FArrow->Assign(Value);
}

void TCallout::SetArrowHead(TArrowHeadStyle Value) {
    if (FArrowHead != Value) {
        FArrowHead = Value;
        Repaint();
    }
}

void TCallout::SetArrowHeadSize(int Value) {
    if (FArrowHeadSize != Value) {
        FArrowHeadSize = Value;
        Repaint();
    }
}

void TCallout::SetDistance(int Value) {
    if (FDistance != Value) {
        FDistance = Value;
        Repaint();
    }
}

// Arrow and symbol are switched separately: the arrow by its pen's visibility, the symbol by the
// callout's own. A hidden arrow can still leave a symbol at To, but any arrow head setting other
// than ahNone suppresses the symbol.
void TCallout::DrawCallout(TColor Color, TPoint To, int Z, TPoint From) {
    TCustomPlotPanel* chart = ParentChart();
    if (!chart)
        return;
    TPlotCanvas3D& canvas = *chart->Canvas();
    const bool is3D = chart->View3D();
    if (FArrow->Visible()) {
        canvas.Brush()->SetStyle(plat::bsClear);
        PrepareCanvas(canvas, Color);
        // Has to follow PrepareCanvas, which sets the symbol's pen; the brush colour it chose
        // remains for a solid head.
        canvas.UseChartPen(FArrow.get());
        // PrepareCanvas has applied the symbol's brush, so the style is cleared again here and
        // made solid only for ahSolid.
        canvas.Brush()->SetStyle(plat::bsClear);
        if (FArrowHead == ahLine || FArrowHead == ahSolid) {
            if (FArrowHead == ahSolid)
                canvas.Brush()->SetStyle(plat::bsSolid);
            canvas.Arrow(FArrowHead == ahSolid, From, To, FArrowHeadSize, FArrowHeadSize, Z);
        } else if (is3D) {
            canvas.LineWithZ(From.X, From.Y, To.X, To.Y, Z);
        } else {
            canvas.Line(From.X, From.Y, To.X, To.Y);
        }
    }
    if (FArrowHead == ahNone && Visible()) {
        // The point is projected here and the symbol then drawn as flat, so the depth Z is applied
        // once and the series' own depths play no part.
        const TPoint p = is3D ? canvas.Calc3DPoint(To.X, To.Y, Z) : To;
        PrepareCanvas(canvas, Color);
        DrawPointer(canvas, false, p.X, p.Y, FHorizSize, FVertSize, Color, FStyle);
    }
}

// --- TMarksCallout ----------------------------------------------------------------------------------

PLAT_CLASS_INFO(TMarksCallout, TCallout)

PLAT_PROPERTIES(TMarksCallout) {
    // Compared with FDefaultLength, not a constant, since SetDefaultLength can change what counts
    // as the default.
    props.Integer("Length", &TMarksCallout::Length, &TMarksCallout::SetLength)
        .Stored(&TMarksCallout::IsLengthStored);
    props.Default("Visible", false);
}

// FVisible hides only the symbol at the point. DrawCallout asks the arrow's pen for its own
// visibility, so the arrow can still be drawn.
TMarksCallout::TMarksCallout(TChartSeries* Series) : TCallout(Series) {
    FVisible = false;
    FArrow->SetColor(plat::clWhite);
}

// FDefaultLength is not copied, so IsLengthStored goes on comparing with this callout's own
// default.
void TMarksCallout::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TMarksCallout*>(Source))
        FLength = source->FLength;
    TCallout::Assign(Source);
}

// The series is handed the field itself to set. Without a series the value is just stored, with no
// repaint from here.
void TMarksCallout::SetLength(int Value) {
    if (FSeries)
        FSeries->SetIntegerProperty(FLength, Value);
    else
        FLength = Value;
}

// With FLength 8 and FDistance 2, t is 10: a mark top at 80 moves to 70, ArrowTo.Y goes from 100
// to 90 and ArrowFrom.Y from 100 to 98, which leaves an arrow of 8 pixels. The shift is relative,
// so a second call on the same position would move it again.
void TMarksCallout::ApplyLength(TSeriesMarkPosition& Position) const {
    const int t = FLength + FDistance;
    Position.LeftTop.Y -= t;
    Position.ArrowTo.Y -= t;
    Position.ArrowFrom.Y -= FDistance;
}

// --- TSeriesMarksSymbol -----------------------------------------------------------------------------

PLAT_CLASS_INFO(TSeriesMarksSymbol, TPlotCustomShape)

PLAT_PROPERTIES(TSeriesMarksSymbol) {
    props.Object("Pen", &TSeriesMarksSymbol::Pen, &TSeriesMarksSymbol::SetPen);
    props.Hide("Color");
    props.Hide("Font");
    props.Hide("TextFormat");
    props.Hide("Transparent");
    props.Default("Visible", false);
}

// Clears Transparent so that Visible alone decides ShouldDraw at first. InitShadow is called here
// because a virtual call made during the base constructor would not reach this class's override.
TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomPlotPanel* Parent) : TPlotCustomShape(Parent) {
    FVisible = false;
    SetTransparent(false);
    InitShadow(Shadow());
}

void TSeriesMarksSymbol::InitShadow(TPlotShadow* Shadow) {
    if (!Shadow)
        return;
    // Size and default size are set alike, so a new symbol's shadow starts at its default.
    Shadow->SetBothSizes(1);
    Shadow->SetDefaultSize(1);
}

} // namespace chart
