// The shape series: one figure between two corner points, with text lines inside.
#include "chart/SeriesShape.h"

#include <algorithm>
#include <cmath>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

// Draws one figure, with optional text lines, in the rectangle spanned by points 0 and 1 of the
// series. ShapeRect turns the two points into pixels according to the XY style and keeps their
// direction, while DrawingRect puts the sides in order for filling, text and area hit tests.
// Drawing starts from point 0 alone and goes from canvas setup to figure to text, each step
// relying on the brush the one before it left. Hit testing uses the same two rectangles, so a
// change in the geometry reaches both.
PLAT_CLASS_INFO_CREATABLE(TChartShape, TChartSeries)

namespace {

// Layouts name their series by class.
struct TSeriesShapeRegistrar {
    TSeriesShapeRegistrar() { plat::RegisterClass(TChartShape::StaticClass()); }
} seriesShapeRegistrar;

// Each name stands at the position of its enum value. The assert checks the count alone, so two
// swapped names would still compile.
const char* const kChartShapeStyleNames[] = {
    "chasRectangle",      "chasCircle", "chasVertLine", "chasHorizLine",    "chasTriangle",
    "chasInvertTriangle", "chasLine",   "chasDiamond",  "chasCube",         "chasCross",
    "chasDiagCross",      "chasStar",   "chasPyramid",  "chasInvertPyramid"};
static_assert(std::size(kChartShapeStyleNames) == chasInvertPyramid + 1);

const char* const kShapeXYStyleNames[] = {"xysPixels", "xysAxis", "xysAxisOrigin"};
static_assert(std::size(kShapeXYStyleNames) == xysAxisOrigin + 1);

const char* const kVertAlignNames[] = {"vaTop", "vaCenter", "vaBottom"};
static_assert(std::size(kVertAlignNames) == vaBottom + 1);

// The gallery sub-types after "Normal", in their order; Hollow is the last.
const TChartShapeStyle kGalleryStyles[] = {
    chasRectangle, chasVertLine, chasHorizLine, chasCircle, chasInvertTriangle, chasLine,         chasDiamond,
    chasCube,      chasCross,    chasDiagCross, chasStar,   chasPyramid,        chasInvertPyramid};
// One entry fewer than there are styles: chasTriangle is absent, being the figure
// PrepareForGallery gives to a series that is not the chart's second.
static_assert(std::size(kGalleryStyles) == chasInvertPyramid);

} // namespace

PLAT_PROPERTIES(TChartShape) {
    props.Enum("Alignment", &TChartShape::Alignment, &TChartShape::SetAlignment, plat::kAlignmentNames,
               plat::taCenter);
    props.Object("Font", &TChartShape::Font, &TChartShape::SetFont);
    props.Object("Gradient", &TChartShape::Gradient, &TChartShape::SetGradient);
    props.Object("Pen", &TChartShape::Pen, &TChartShape::SetPen);
    props.Boolean("RoundRectangle", &TChartShape::RoundRectangle, &TChartShape::SetRoundRectangle, false);
    props.Enum("Style", &TChartShape::Style, &TChartShape::SetStyle, kChartShapeStyleNames, chasCircle);
    props.Object("Text", &TChartShape::Text, &TChartShape::SetText);
    props.Boolean("Transparent", &TChartShape::Transparent, &TChartShape::SetTransparent, false);
    props.Enum("VertAlign", &TChartShape::VertAlign, &TChartShape::SetVertAlign, kVertAlignNames, vaCenter);
    props.Enum("XYStyle", &TChartShape::XYStyle, &TChartShape::SetXYStyle, kShapeXYStyleNames, xysAxis);
    // The corners live in the points; the stream always carries them.
    props.Float("X0", &TChartShape::X0, &TChartShape::SetX0).NoDefault();
    props.Float("X1", &TChartShape::X1, &TChartShape::SetX1).NoDefault();
    props.Float("Y0", &TChartShape::Y0, &TChartShape::SetY0).NoDefault();
    props.Float("Y1", &TChartShape::Y1, &TChartShape::SetY1).NoDefault();
}

TChartShape::TChartShape(plat::TComponent* AOwner) : TChartSeries(AOwner) {
    FFont = std::make_unique<TPlotFont>(RepaintHandler());
    FGradient = std::make_unique<TPlotGradient>(RepaintHandler());
    FText = std::make_unique<plat::TStringList>();
    // The list has no repaint handler of its own, so this callback captures the series; the
    // destructor has to detach it.
    FText->OnChange = [this](plat::TObject*) { Repaint(); };
    // Point 0 can lie outside the axis ranges while the figure still reaches into them, so
    // DrawValue tests the whole rectangle instead.
    SetCalcVisiblePoints(false);
    // Point 0 and point 1 are the corners by their place; sorting them by x would swap the corners of
    // a figure drawn from right to left and mix a position with a size in pixels.
    XValues()->SetOrder(loNone);
    Brush()->SetColor(plat::clWhite);
    SetSeriesColor(plat::clWhite);
    // Drawing and hit testing need exactly two points, so a new shape starts with both corners in
    // place.
    AddPoint(0, 0);
    AddPoint(100, 100);
}

TChartShape::~TChartShape() {
    // Detached before the members are destroyed, so that a late change of the text cannot call
    // Repaint on a series that is going away.
    FText->OnChange = nullptr;
}

void TChartShape::Assign(plat::TPersistent* Source) {
    // A source of another class skips this block and goes through the base assignment alone.
    if (auto* source = dynamic_cast<TChartShape*>(Source)) {
        FAlignment = source->FAlignment;
        FFont->Assign(source->FFont.get());
        FGradient->Assign(source->FGradient.get());
        FRoundRectangle = source->FRoundRectangle;
        FStyle = source->FStyle;
        FText->Assign(*source->FText);
        FTransparent = source->FTransparent;
        FVertAlign = source->FVertAlign;
        FXYStyle = source->FXYStyle;
    }
    TChartSeries::Assign(Source);
}

void TChartShape::SetAlignment(plat::TAlignment Value) {
    if (FAlignment != Value) {
        FAlignment = Value;
        Repaint();
    }
}

void TChartShape::SetStyle(TChartShapeStyle Value) {
    if (FStyle != Value) {
        FStyle = Value;
        Repaint();
    }
}

void TChartShape::SetText(plat::TStrings* Value) {
    // A null list clears the text.
    if (Value)
        FText->Assign(*Value);
    else
        FText->Clear();
}

void TChartShape::SetVertAlign(TPlotVertAlign Value) {
    if (FVertAlign != Value) {
        FVertAlign = Value;
        Repaint();
    }
}

void TChartShape::SetXYStyle(TChartShapeXYStyle Value) {
    if (FXYStyle != Value) {
        FXYStyle = Value;
        Repaint();
    }
}

double TChartShape::CornerValue(TChartValueList* List, int Index) {
    // A corner whose point does not exist reads as 0, so the corner properties can be read from an
    // empty series.
    return Index < List->Count() ? List->Items(Index) : 0;
}

void TChartShape::SetCornerValue(TChartValueList* List, int Index, double Value) {
    // Missing points are added as (0, 0) until Index exists: setting the second corner of an empty
    // series adds two points and then changes one coordinate of the last. This lets the corners be
    // set in any order.
    while (Count() <= Index)
        AddPoint(0, 0);
    List->SetItems(Index, Value);
    SetManualData(true);
    Repaint();
}

void TChartShape::SetSeriesColor(TColor Value) {
    TChartSeries::SetSeriesColor(Value);
    // A stored brush is read on its own; a colour set on it would make a clear brush solid again.
    if (!IsLoading())
        Brush()->SetColor(Value);
}

bool TChartShape::IsValidSourceOf(TChartSeries* Value) {
    // Another kind of series is refused even if the base would take it, since its points are not a
    // pair of corners.
    return dynamic_cast<TChartShape*>(Value) && TChartSeries::IsValidSourceOf(Value);
}

// --- Geometry ---------------------------------------------------------------------------------------

TRect TChartShape::ShapeRect() {
    // The result is not put in order: Left may exceed Right, and Top often exceeds Bottom on a
    // value axis, because pixels count downwards. Callers that need ordered sides use DrawingRect.
    switch (FXYStyle) {
    case xysPixels:
        // The point values are pixels already and lose their fraction towards zero: 10.9 becomes
        // 10 and -0.9 becomes 0.
        return TRect(static_cast<int>(std::trunc(X0())), static_cast<int>(std::trunc(Y0())),
                     static_cast<int>(std::trunc(X1())), static_cast<int>(std::trunc(Y1())));
    case xysAxisOrigin: {
        // Point 0 is a position on the axes and point 1 a size in pixels. With point 0 at pixel
        // 120 and an X1 of 50 the sides are 120 and 170; a negative size extends the figure to the
        // left or upwards.
        const int left = ScreenX(0);
        const int top = ScreenY(0);
        return TRect(left, top, left + static_cast<int>(std::trunc(X1())),
                     top + static_cast<int>(std::trunc(Y1())));
    }
    case xysAxis:
    default:
        return TRect(ScreenX(0), ScreenY(0), ScreenX(1), ScreenY(1));
    }
}

TRect TChartShape::DrawingRect() {
    // Swaps reversed sides, then widens a rectangle without width or height by one pixel. Corners
    // (200, 150) and (100, 150) give Left 100, Right 200, Top 150, Bottom 151. Without the
    // widening a level or upright figure would have an empty rectangle, which overlaps nothing in
    // DrawValue's visibility test.
    TRect r = ShapeRect();
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    if (r.Left == r.Right)
        ++r.Right;
    if (r.Top == r.Bottom)
        ++r.Bottom;
    return r;
}

// --- Drawing ----------------------------------------------------------------------------------------

void TChartShape::PrepareCanvas(TCanvas3D& Canvas) {
    Canvas.UseChartPen(Pen());
    if (FTransparent)
        Canvas.Brush()->SetStyle(plat::bsClear);
    else
        Canvas.UseChartBrushWithColor(Brush(), SeriesColor());
    // Comes after the brush is chosen, since it reads that brush's colour. With no colour, the
    // gaps of a hatch or a dashed pen are left unpainted.
    Canvas.SetBackMode(Canvas.Brush()->Color() == plat::clNone ? plat::TRANSPARENT : plat::OPAQUE);
}

// R has its sides in order and serves every style but chasLine, which needs Corners for its
// direction.
void TChartShape::DrawShape(TCanvas3D& Canvas, bool Is3D, const TRect& R, const TRect& Corners) {
    const int mx = (R.Left + R.Right) / 2;
    const int my = (R.Top + R.Bottom) / 2;
    const int z = MiddleZ();
    // A transparent figure gets no gradient, even when the gradient is visible.
    const bool gradient = FGradient->Visible() && !FTransparent;

    // The gradient fills the figure and the brush then only outlines it.
    auto fillGradient = [&](bool Ellipse) {
        if (!gradient)
            return;
        if (Is3D) {
            if (Ellipse) {
                // The gradient paints a whole rectangle, so it is clipped to the ellipse first.
                // The clip has to be lifted again, or the outline and text that follow would be
                // cut as well.
                Canvas.ClipEllipse(Canvas.CalcRect3D(R, z));
                FGradient->FillRectangle(Canvas, Canvas.CalcRect3D(R, z));
                Canvas.UnClip();
            } else {
                TPoint corners[4] = {TPoint(R.Left, R.Top), TPoint(R.Right, R.Top), TPoint(R.Right, R.Bottom),
                                     TPoint(R.Left, R.Bottom)};
                FGradient->FillPlane(Canvas, corners, z);
            }
        } else if (Ellipse) {
            Canvas.ClipEllipse(R);
            FGradient->FillRectangle(Canvas, R);
            Canvas.UnClip();
        } else {
            FGradient->FillRectangle(Canvas, R);
        }
        // Has to happen after the fill and before the figure is drawn; with a solid brush the
        // figure would cover the gradient just painted.
        Canvas.Brush()->SetStyle(plat::bsClear);
    };
    auto cross = [&] {
        if (Is3D) {
            Canvas.VertLine3D(mx, R.Top, R.Bottom + 1, z);
            Canvas.HorizLine3D(R.Left, R.Right + 1, my, z);
        } else {
            Canvas.VertLine(mx, R.Top, R.Bottom + 1);
            Canvas.HorizLine(R.Left, R.Right + 1, my);
        }
    };
    auto diagCross = [&] {
        if (Is3D) {
            // Both diagonals run one pixel past the corner in their own direction: for a rectangle
            // from (0, 0) to (10, 10) they end at (11, 11) and (11, -1).
            Canvas.LineWithZ(R.Left, R.Top, R.Right + 1, R.Bottom + 1, z);
            Canvas.LineWithZ(R.Left, R.Bottom, R.Right + 1, R.Top - 1, z);
        } else {
            Canvas.Line(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
            Canvas.Line(R.Left, R.Bottom, R.Right + 1, R.Top - 1);
        }
    };
    auto triangle = [&](bool Up) {
        // Pixels count downwards, so an upright triangle has its base at R.Bottom and its tip at
        // R.Top.
        const int baseY = Up ? R.Bottom : R.Top;
        const int apexY = Up ? R.Top : R.Bottom;
        const TPoint p0(R.Left, baseY), p1(mx, apexY), p2(R.Right, baseY);
        if (Is3D) {
            Canvas.TriangleWithZ(p0, p1, p2, z);
        } else {
            const TPoint p[3] = {p0, p1, p2};
            // The number passed is the index of the last point, not the count: 2 for three points,
            // 3 for the diamond's four.
            Canvas.Polygon(p, 2);
        }
    };

    switch (FStyle) {
    case chasRectangle:
        if (Is3D) {
            fillGradient(false);
            Canvas.RectangleWithZ(R, z);
        } else if (FRoundRectangle) {
            // Rounded corners belong to the flat view, and this branch keeps the brush fill
            // without a gradient.
            Canvas.RoundRect(R.Left, R.Top, R.Right, R.Bottom, 12, 12);
        } else {
            fillGradient(false);
            Canvas.Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
        }
        break;
    case chasCircle:
        fillGradient(true);
        if (Is3D)
            Canvas.EllipseWithZ(R.Left, R.Top, R.Right, R.Bottom, z);
        else
            Canvas.DrawEllipse(R);
        break;
    case chasVertLine:
        if (Is3D)
            Canvas.VertLine3D(mx, R.Top, R.Bottom, z);
        else
            Canvas.VertLine(mx, R.Top, R.Bottom);
        break;
    case chasHorizLine:
        if (Is3D)
            Canvas.HorizLine3D(R.Left, R.Right + 1, my, z);
        else
            Canvas.HorizLine(R.Left, R.Right + 1, my);
        break;
    case chasTriangle:
    case chasPyramid:
        // A pyramid needs depth; in the flat view it falls back to the triangle of the same
        // direction.
        if (Is3D && FStyle == chasPyramid)
            Canvas.Pyramid(true, R.Left, R.Top, R.Right, R.Bottom, StartZ(), EndZ(), !FTransparent);
        else
            triangle(true);
        break;
    case chasInvertTriangle:
    case chasInvertPyramid:
        // Top and bottom are passed in reverse, which puts the base at the top and the tip at the
        // bottom.
        if (Is3D && FStyle == chasInvertPyramid)
            Canvas.Pyramid(true, R.Left, R.Bottom, R.Right, R.Top, StartZ(), EndZ(), !FTransparent);
        else
            triangle(false);
        break;
    case chasLine:
        // Uses the corners as given. A line from (0, 100) to (100, 0) has the ordered rectangle 0,
        // 0, 100, 100, and drawn from that it would become the other diagonal.
        if (Is3D)
            Canvas.LineWithZ(Corners.Left, Corners.Top, Corners.Right, Corners.Bottom, z);
        else
            Canvas.Line(Corners.Left, Corners.Top, Corners.Right, Corners.Bottom);
        break;
    case chasDiamond: {
        const TPoint p[4] = {TPoint(R.Left, my), TPoint(mx, R.Top), TPoint(R.Right, my),
                             TPoint(mx, R.Bottom)};
        if (Is3D)
            Canvas.PolygonWithZ(p, 3, z);
        else
            Canvas.Polygon(p, 3);
        break;
    }
    case chasCube:
        // The cube fills the series' depth from StartZ to EndZ; seen flat it is a plain rectangle.
        if (Is3D)
            Canvas.Cube(R.Left, R.Right, R.Top, R.Bottom, StartZ(), EndZ(), !FTransparent);
        else
            Canvas.DrawRectangle(R);
        break;
    case chasCross:
        cross();
        break;
    case chasDiagCross:
        diagCross();
        break;
    case chasStar:
        cross();
        diagCross();
        break;
    }
}

void TChartShape::DrawText(TCanvas3D& Canvas, const TRect& R) {
    const int lines = FText->Count();
    if (lines == 0)
        return;
    Canvas.UseFont(FFont.get());
    // Text in the brush's own colour would vanish into the figure.
    if (Canvas.Brush()->Color() == Canvas.Font()->Color())
        Canvas.Font()->SetColor(Canvas.Font()->Color() == plat::clBlack ? plat::clWhite : plat::clBlack);
    const int h = Canvas.FontHeight();
    const int mx = (R.Left + R.Right) / 2;
    const int my = (R.Top + R.Bottom) / 2;
    // Gives the top of the first line, treating all lines as one block. Four lines of height 15
    // centred on 100 start at 100 - 30 = 70. A block taller than the figure is not cut; it runs
    // over the edge.
    int y = FVertAlign == vaTop      ? R.Top
            : FVertAlign == vaCenter ? my - RoundToInt(lines * h / 2.0)
                                     : R.Bottom - lines * h;
    // An opaque background would paint a box behind each line over the figure.
    Canvas.SetBackMode(plat::TRANSPARENT);
    Canvas.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    const int penWidth = Pen()->Width();
    for (int i = 0; i < lines; ++i) {
        const std::string& line = FText->Strings(i);
        const int w = Canvas.TextWidth(line);
        // Side-aligned text keeps clear of the outline by the pen width plus 4 pixels. In a figure
        // from 100 to 200 with a pen of 1 and a text 40 wide, x is 105 on the left, 130 centred
        // and 155 on the right.
        const int x = FAlignment == plat::taLeftJustify ? R.Left + penWidth + 4
                      : FAlignment == plat::taCenter    ? mx - w / 2
                                                        : R.Right - penWidth - w - 4;
        // Text follows the figure: flat for one placed in pixels, otherwise on the series' front
        // plane at StartZ.
        if (FXYStyle != xysPixels)
            Canvas.TextOut3D(x, y, StartZ(), line);
        else
            Canvas.TextOut(x, y, line);
        y += h;
    }
}

void TChartShape::DrawValue(int ValueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    // The call for point 0 draws the whole figure and the one for point 1 does nothing. With any
    // other number of points there is no figure.
    if (ValueIndex != 0 || Count() != 2 || !chart)
        return;
    const TRect corners = ShapeRect();
    const TRect r = DrawingRect();
    TRect visible;
    // Skips a figure wholly outside the chart rectangle; one that overlaps it in part is drawn in
    // full, as nothing is clipped here.
    if (!plat::IntersectRect(visible, r, chart->ChartRect()))
        return;
    TCanvas3D& canvas = *chart->Canvas();
    PrepareCanvas(canvas);
    // A figure placed in pixels stays flat even in a 3D chart, and PointAtPixel relies on that.
    // The text comes last so that it lies on top of the fill.
    DrawShape(canvas, FXYStyle != xysPixels && chart->View3D(), r, corners);
    DrawText(canvas, r);
}

void TChartShape::DrawLegendSymbol(int ValueIndex, const TRect& Rect) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D& canvas = *chart->Canvas();
    PrepareCanvas(canvas);
    // The symbol's rectangle serves as the corners too, so a line runs from upper left to lower
    // right whatever its direction in the chart. The symbol is flat and has no text.
    DrawShape(canvas, false, Rect, Rect);
}

int TChartShape::PointAtPixel(int X, int Y) {
    TCustomAxisPanel* chart = ParentChart();
    // The same point count as in DrawValue, so a figure that is not drawn cannot be hit.
    if (!chart || Count() != 2)
        return -1;
    TPoint p(X, Y);
    // A figure placed in pixels is drawn flat; any other lies on the series' front plane.
    if (FXYStyle != xysPixels)
        chart->Canvas()->PlaneToPoint(p.X, p.Y, StartZ());
    const TRect corners = ShapeRect();
    // The areas are tested on the rectangle they are drawn in, so a figure whose corners run from
    // bottom to top (the usual case on a value axis) is hit where it is seen.
    const TRect r = DrawingRect();
    const int mx = (corners.Left + corners.Right) / 2;
    const int my = (corners.Top + corners.Bottom) / 2;
    bool hit = false;
    switch (FStyle) {
    case chasCircle:
        hit = PointInEllipse(p, r);
        break;
    case chasVertLine:
        // The line styles are tested along the line itself, so a click beside it but inside the
        // rectangle misses.
        hit = PointInLine(p, mx, corners.Top, mx, corners.Bottom);
        break;
    case chasHorizLine:
        hit = PointInLine(p, corners.Left, my, corners.Right, my);
        break;
    case chasLine:
        hit = PointInLine(p, corners.Left, corners.Top, corners.Right, corners.Bottom);
        break;
    case chasTriangle:
    case chasPyramid:
        hit = PointInTriangle(p, r.Left, r.Right, r.Top, r.Bottom);
        break;
    case chasInvertTriangle:
    case chasInvertPyramid:
        // Bottom and top change places so that the tested triangle points down like the drawn one.
        hit = PointInTriangle(p, r.Left, r.Right, r.Bottom, r.Top);
        break;
    case chasDiamond: {
        const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        const TPoint d[4] = {TPoint(r.Left, cy), TPoint(cx, r.Top), TPoint(r.Right, cy),
                             TPoint(cx, r.Bottom)};
        hit = PointInPolygon(p, d, 3);
        break;
    }
    default:
        // Rectangles, cubes, crosses and stars count as hit anywhere in the rectangle, edges
        // included, so a click between the arms of a cross selects it.
        hit = p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
        break;
    }
    // The figure is reported as point 0, the one that draws it.
    return hit ? 0 : -1;
}

// --- Samples and gallery ----------------------------------------------------------------------------

void TChartShape::AddSampleValues(int, bool) {
    // The requested number of values is ignored, as a shape has two points whatever is asked for.
    TCustomAxisPanel* chart = ParentChart();
    TChartAxis* horiz = GetHorizAxis();
    TChartAxis* vert = GetVertAxis();
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    if (chart && horiz && vert) {
        xMin = chart->MinXValue(horiz);
        xMax = chart->MaxXValue(horiz);
        yMin = chart->MinYValue(vert);
        yMax = chart->MaxYValue(vert);
    }
    // Also catches a missing chart or axis, where all four limits are still 0.
    if (yMax - yMin == 0) {
        AddPoint(0, 0);
        AddPoint(100, 100);
        return;
    }
    // The first corner in the lower left part of the ranges, the second in the upper right.
    const double xRange = xMax - xMin, yRange = yMax - yMin;
    // A fraction from 0 to 0.39, so the two corners cannot pass each other: over a range from 0 to
    // 200, x0 is at most 78 and x1 at least 122.
    auto part = [] { return RandomBelow(40) * 0.01; };
    // One draw per statement, so that every compiler draws them in the same order.
    const double x0 = xMin + part() * xRange;
    const double y0 = yMin + part() * yRange;
    AddPoint(x0, y0);
    const double x1 = xMax - part() * xRange;
    const double y1 = yMax - part() * yRange;
    AddPoint(x1, y1);
}

void TChartShape::PrepareForGallery(bool Enabled) {
    TChartSeries::PrepareForGallery(Enabled);
    FFont->SetColor(Enabled ? static_cast<TColor>(0x00FFFF) : static_cast<TColor>(0x808080));
    FFont->SetStyle(static_cast<plat::TFontStyles>(FFont->Style() | plat::fsBold));
    FFont->SetSize(12);
    // Clearing first keeps the sample text at one line when the gallery prepares the same series
    // again.
    FText->Clear();
    TCustomAxisPanel* chart = ParentChart();
    // IndexOf gives -1 for a series not in the list, hence the lower bound of 0 where the palette
    // colour is picked.
    const int index = chart ? chart->SeriesList()->IndexOf(this) : 0;
    if (index == 1) {
        SetStyle(chasCircle);
        FText->Add(ChartTextShapeSampleText);
    } else {
        SetStyle(chasTriangle);
        FText->Add(ChartTextShapeSampleNumber);
    }
    if (chart && Enabled)
        SetSeriesColor(chart->ColorOfPalette(std::max(index, 0)));
}

void TChartShape::AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) {
    TChartSeries::AddGallerySubTypes(AddSubChart);
    if (!AddSubChart)
        return;
    // The first thirteen names follow the order of kGalleryStyles, because ApplyGallerySubType
    // looks the style up by position; a change in one list needs the same change in the other.
    for (const std::string* name :
         {&ChartTextSubGalleryRectangle, &ChartTextSubGalleryVertLine, &ChartTextSubGalleryHorizLine,
          &ChartTextSubGalleryEllipse, &ChartTextSubGalleryDownTri, &ChartTextSubGalleryLine,
          &ChartTextSubGalleryDiamond, &ChartTextSubGalleryCube, &ChartTextSubGalleryCross,
          &ChartTextSubGalleryDiagCross, &ChartTextSubGalleryStar, &ChartTextSubGalleryPyramid,
          &ChartTextSubGalleryInvPyramid, &ChartTextSubGalleryHollow})
        AddSubChart(*name);
}

void TChartShape::ApplyGallerySubType(int Index) {
    // Index 0 is the normal form and has no entry, so the table is read at Index - 1: index 5
    // takes entry 4, the inverted triangle. Index 0 and those past the last name change nothing.
    if (Index >= 1 && Index <= static_cast<int>(std::size(kGalleryStyles)))
        SetStyle(kGalleryStyles[Index - 1]);
    else if (Index == static_cast<int>(std::size(kGalleryStyles)) + 1)
        SetTransparent(!FTransparent);
}

} // namespace chart
