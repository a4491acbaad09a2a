// Where an axis sits in the chart and how its line, ticks, grid and title are drawn.
#include <algorithm>
#include <cmath>

#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"

namespace chart {

using namespace plat;

// ---- Placement ----

int TChartAxis::MeasureTicksSpace() {
    // The axis line takes its width plus one pixel, and the outer ticks come on top of that. With
    // a line width of 2 and ticks of 4 the space is 3 + 4 = 7.
    int result = FAxis->Visible() ? FAxis->Width() + 1 : 0;
    if (FTicks->Visible())
        result += FTickLength;
    // Minor ticks start at the axis like the major ones, so they share the space instead of adding
    // to it; they count only when longer than everything measured so far.
    if (FMinorTicks->Visible())
        result = std::max(result, FMinorTickLength);
    return result;
}

// Moves a position away from the chart area. Pixel rows grow downwards, so a bottom axis at 300
// shifted by 7 gives 307, while a left axis at 50 gives 43. A top axis subtracts and a right axis
// adds.
int TChartAxis::ShiftAxisPosition(int Position, int Amount) const {
    bool towardsLower = FHorizontal ? FOtherSide : !FOtherSide;
    return towardsLower ? Position - Amount : Position + Amount;
}

void TChartAxis::ShrinkChartRectForAxis(TRect& Rect, int Amount) const {
    if (FHorizontal) {
        if (FOtherSide)
            Rect.Top += Amount;
        else
            Rect.Bottom -= Amount;
    } else {
        if (FOtherSide)
            Rect.Right -= Amount;
        else
            Rect.Left += Amount;
    }
}

int TChartAxis::AxisEdge(const TRect& Rect) const {
    if (FOtherSide)
        return FHorizontal ? Rect.Top : Rect.Right;
    return FHorizontal ? Rect.Bottom : Rect.Left;
}

// Moves a position into the chart for a positive FPositionPercent, whichever side the axis is on.
// The percentage is of the rectangle's extent across the axis: 25 on a bottom axis at 300 with a
// height of 200 gives 300 - 50 = 250. With muPixels the value is the offset itself.
int TChartAxis::ApplyPositionPercent(int Position, const TRect& Rect) const {
    if (FPositionPercent == 0)
        return Position;
    int offset;
    if (FPositionUnits == muPixels)
        offset = RoundToInt(FPositionPercent);
    else
        offset = RoundToInt(FPositionPercent * 0.01 *
                            (FHorizontal ? Rect.Bottom - Rect.Top : Rect.Right - Rect.Left));
    if (FOtherSide)
        offset = -offset;
    return FHorizontal ? Position - offset : Position + offset;
}

void TChartAxis::ComputeAxisRect(TRect& Rect, bool Shrink) {
    // Must be known before anything is measured, because label texts and increments depend on it.
    FIsDateTime = HasDateTimeValues();
    if (!Shrink) {
        // Without Shrink the rectangle stays as it is and positions are chained outwards from the
        // axis. A left axis at 50 with 7 for ticks and 30 for labels puts the labels at 43 and the
        // title at 13.
        FAxisPixel = ApplyPositionPercent(AxisEdge(Rect), Rect);
        FLabelsPixel = ShiftAxisPosition(FAxisPixel, MeasureTicksSpace());
        FTitlePixel = ShiftAxisPosition(FLabelsPixel, MeasureLabelsSpace());
        return;
    }
    // The title of a depth axis reserves no room; it is only placed at the side of the rectangle.
    if (FIsDepthAxis) {
        FTitlePixel = FOtherSide ? Rect.Right : Rect.Left;
    } else if (TitleTakesRoom()) {
        // Room is taken from the outside inwards: title, then labels, then ticks. Each pixel is
        // read after its own cut, so it marks the inner border of that strip. A bottom edge of 300
        // with a title of 15 and labels of 12 gives a title pixel of 285 and a labels pixel of
        // 273.
        ShrinkChartRectForAxis(Rect, TitleRoom());
        FTitlePixel = AxisEdge(Rect);
    }
    if (Labels()) {
        ShrinkChartRectForAxis(Rect, LabelsRoom());
        FLabelsPixel = AxisEdge(Rect);
    }
    if (const int ticks = TicksRoom(); ticks > 0)
        ShrinkChartRectForAxis(Rect, ticks);
    // The offset comes last so that percentages refer to the rectangle after all the cuts.
    // FAxisPixel is not set on this path; DrawAxisLabels can derive it from the chart rectangle.
    FTitlePixel = ApplyPositionPercent(FTitlePixel, Rect);
    FLabelsPixel = ApplyPositionPercent(FLabelsPixel, Rect);
}

// Adds up the same rooms that ComputeAxisRect cuts away when shrinking, under the same title and
// label conditions. Change the two together.
int TChartAxis::RoomInChartRect() {
    return (TitleTakesRoom() ? TitleRoom() : 0) + (Labels() ? LabelsRoom() : 0) + TicksRoom();
}

bool TChartAxis::TitleTakesRoom() const {
    return !FIsDepthAxis && FTitle->Visible() && !FTitle->Caption().empty();
}

int TChartAxis::TitleRoom() {
    // The caption is passed along so that a title running across the axis is measured by its own
    // text and not by the widest label.
    const std::string& caption = FTitle->Caption();
    return LabelSizeFor(FTitle->Font(), FTitle->Angle(), FTitleSize, &caption);
}

int TChartAxis::LabelsRoom() {
    const int size = MeasureLabelsSpace();
    // The hook has the last word on the room reserved when shrinking. The placement without Shrink
    // uses MeasureLabelsSpace directly and does not ask it.
    if (TChartAxes* axes = FParentChart ? FParentChart->Axes() : nullptr; axes && axes->LabelSizeHook())
        return axes->LabelSizeHook()(this, size);
    return size;
}

int TChartAxis::TicksRoom() {
    return (FParentChart ? FParentChart->WallSizeOf(this) : 0) + MeasureTicksSpace();
}

// The band between the axis line and the labels, widened by 3 pixels on the chart side so that a
// thin line can still be hit. A left axis at 50 with labels at 43 covers 43 to 53.
TRect TChartAxis::AxisRect() const {
    int a0 = std::min(FStartPixel, FEndPixel);
    int a1 = std::max(FStartPixel, FEndPixel);
    int c0, c1;
    if (FLabelsPixel < FAxisPixel) {
        c0 = FLabelsPixel;
        c1 = FAxisPixel + 3;
    } else {
        c0 = FAxisPixel - 3;
        c1 = FLabelsPixel;
    }
    return FHorizontal ? TRect(a0, c0, a1, c1) : TRect(c0, a0, c1, a1);
}

// Tests against the positions of the latest layout, so a hidden axis is never hit. The right and
// bottom borders do not belong to the area.
bool TChartAxis::Clicked(int X, int Y) {
    if (!FIsShown)
        return false;
    TRect r = AxisRect();
    if (FParentChart && FParentChart->View3D()) {
        // In 3D the band is projected to screen coordinates first, at the full chart depth for an
        // axis on the other side and at depth 0 otherwise.
        if (TPlotCanvas3D* canvas = FParentChart->DrawCanvas())
            r = canvas->CalcRect3D(r, FOtherSide ? FParentChart->Width3D() : 0);
    }
    return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

// ---- Title ----

void TChartAxis::DrawTitle(int X, int Y) {
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return;
    canvas->UseFont(FTitle->Font());
    canvas->SetBackMode(TRANSPARENT);
    if (FIsDepthAxis) {
        canvas->SetTextAlign(FOtherSide ? TA_LEFT : TA_RIGHT);
        // X and Y are screen positions here, and the title is centred along the axis by taking
        // half the chart depth as Z.
        canvas->TextOut3D(X, Y, FParentChart->Width3D() / 2, FTitle->Caption());
        canvas->SetTextAlign(TA_LEFT);
        return;
    }
    // The title takes the label layout but never the raised exponent.
    const bool exponent = FLabelsExponent;
    FLabelsExponent = false;
    // The destructor puts the setting back even when a label event throws from inside
    // DrawAxisLabel.
    struct TRestore {
        bool& Field;
        bool Value;
        ~TRestore() { Field = Value; }
    } restore{FLabelsExponent, exponent};
    DrawAxisLabel(X, Y, nullptr, FTitle->Caption(), FTitle->Angle());
}

// ---- Line, ticks and grids ----

int TChartAxis::DepthAxisLineRow(int WallOfBottom) const {
    const TRect& r = FParentChart->ChartRect();
    return FOtherSide ? WallOfBottom + r.Bottom - FZPixel : r.Top - FZPixel;
}

void TChartAxis::DrawAxisLine(int WallSize) {
    TPlotCanvas3D* canvas = FParentChart->DrawCanvas();
    TChartAxes* axes = FParentChart->Axes();
    // Answers 0 when the chart has no axes list or a shorter one, so the fixed indexes below
    // cannot run past its end.
    auto wallOf = [&](int Index) {
        return axes && axes->Count() > Index ? FParentChart->WallSizeOf(axes->AxisAt(Index)) : 0;
    };
    const int w = FAxis->Width();
    const TPenLineMode mode = FAxis->LineMode();
    if (FIsDepthAxis) {
        int y = DepthAxisLineRow(wallOf(0));
        canvas->MoveTo3D(FAxisPixel, y, FStartPixel);
        canvas->LineTo3D(FAxisPixel, y, FEndPixel);
        return;
    }
    if (FHorizontal) {
        int x0 = FStartPixel;
        int x1 = FEndPixel;
        int y = FAxisPixel;
        // The line is lowered by its own wall and lengthened at both ends by the walls of the axes
        // at indexes 2 and 3, so that it meets them. With walls of 3, a line from 50 to 250 at row
        // 200 runs from 47 to 253 at row 203.
        if (!FOtherSide) {
            x0 -= wallOf(2);
            x1 += wallOf(3);
            y += WallSize;
        }
        // A plain line relies on the pen the caller selected. The solid shapes extend w to either
        // side of the line, so a width of 2 gives a body 4 pixels thick.
        if (mode == lmLine)
            canvas->HorizLine3D(x0, x1, y, FZPixel);
        else if (mode == lmCylinder)
            canvas->Cylinder(false, x0, y - w, x1, y + w, FZPixel - w, FZPixel + w, true);
        else
            canvas->Cube(x0, x1, y - w, y + w, FZPixel - w, FZPixel + w, true);
        return;
    }
    int x = FOtherSide ? FAxisPixel + WallSize : FAxisPixel - WallSize;
    int y1 = FEndPixel + wallOf(0);
    if (mode == lmLine)
        canvas->VertLine3D(x, FStartPixel, y1, FZPixel);
    else if (mode == lmCylinder)
        canvas->Cylinder(true, x - w, FStartPixel, x + w, y1, FZPixel - w, FZPixel + w, true);
    else
        canvas->Cube(x - w, x + w, FStartPixel, y1, FZPixel - w, FZPixel + w, true);
}

// Pixel is the position along the axis, which for a depth axis is a Z value. Offset and Length
// count away from the chart, and negative ones point into it: on a bottom axis at 200 without a
// wall, 1 and 4 draw 201 to 205, while -1 and -4 draw 199 to 195.
void TChartAxis::DrawTick(int Pixel, int Offset, int Length, int WallSize) {
    TPlotCanvas3D* canvas = FParentChart->DrawCanvas();
    const int p = Pixel;
    const int ap = FAxisPixel;
    if (FIsDepthAxis) {
        TChartAxes* axes = FParentChart->Axes();
        int wall = axes && axes->Count() > 0 ? FParentChart->WallSizeOf(axes->AxisAt(0)) : 0;
        int y = DepthAxisLineRow(wall);
        if (FOtherSide)
            canvas->HorizLine3D(ap + Offset, ap + Offset + Length, y, p);
        else
            canvas->HorizLine3D(ap - Offset, ap - Offset - Length, y, p);
        return;
    }
    // A top axis leaves WallSize out and a right axis adds it, matching where DrawAxisLine puts
    // the line.
    if (FOtherSide) {
        if (FHorizontal)
            canvas->VertLine3D(p, ap - Offset, ap - Offset - Length, FZPixel);
        else
            canvas->HorizLine3D(ap + WallSize + Offset, ap + WallSize + Offset + Length, p, FZPixel);
        return;
    }
    const int c = Offset + WallSize;
    const bool in3D = FParentChart->View3D();
    if (FHorizontal) {
        if (in3D)
            canvas->VertLine3D(p, ap + c, ap + c + Length, FZPixel);
        else
            canvas->VertLine(p, ap + c, ap + c + Length);
    } else {
        if (in3D)
            canvas->HorizLine3D(ap - c, ap - c - Length, p, FZPixel);
        else
            canvas->HorizLine(ap - c, ap - c - Length, p);
    }
}

void TChartAxis::DrawTicks(TChartPen* Pen, int Offset, int Length, int WallSize) {
    TPlotCanvas3D* canvas = FParentChart->DrawCanvas();
    canvas->UseChartPen(Pen);
    for (int p : FTickPositions)
        DrawTick(p, Offset, Length, WallSize);
}

void TChartAxis::DrawGridLine(int Pixel) {
    // Lines exactly on either end of the axis are left out too.
    if (!(FStartPixel < Pixel && Pixel < FEndPixel))
        return;
    // Grid lines run across the chart: an axis without one has nowhere to draw them.
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return;
    const TRect r = FParentChart->ChartRect();
    const int p = Pixel;
    // A depth axis draws two joined lines at depth p, one down the left side and one along the
    // bottom.
    if (FIsDepthAxis) {
        canvas->VertLine3D(r.Left, r.Top, r.Bottom, p);
        canvas->HorizLine3D(r.Left, r.Right, r.Bottom, p);
        return;
    }
    if (FParentChart->View3D()) {
        const int depth = FParentChart->Width3D();
        const bool behind = FParentChart->AxisBehind();
        const int z = behind ? depth : 0;
        // FHideBackGrid counts only when the axes are drawn behind; lines at the front are not
        // affected by it.
        if (!behind || !FHideBackGrid) {
            if (FHorizontal)
                canvas->VertLine3D(p, r.Top, r.Bottom, z);
            else
                canvas->HorizLine3D(r.Left, r.Right, p, z);
        }
        if (behind && !FHideSideGrid) {
            // The side part runs from the back towards the front, up to ZPosition percent of the
            // depth: a depth of 40 and 25 percent draw from 40 to 10. At 100 percent the line
            // would have no length and is skipped.
            int c = RoundToInt(depth * FGrid->ZPosition() * 0.01);
            if (c != depth) {
                if (FHorizontal)
                    canvas->ZLine3D(p, FAxisPixel, depth, c);
                else
                    canvas->ZLine3D(FAxisPixel, p, depth, c);
            }
        }
        return;
    }
    if (FHorizontal)
        canvas->VertLine(p, r.Top + 1, r.Bottom);
    else
        canvas->HorizLine(r.Left + 1, r.Right, p);
}

void TChartAxis::DrawMinorMark(bool AsGrid, int Pixel, int WallSize) {
    // The marks DrawMinorMarks extends beyond the outermost ticks may fall off the axis; they are
    // dropped here.
    if (!(FStartPixel < Pixel && Pixel < FEndPixel))
        return;
    if (AsGrid)
        DrawGridLine(Pixel);
    else
        DrawTick(Pixel, 1, FMinorTickLength, WallSize);
}

void TChartAxis::DrawMinorMarks(bool AsGrid, int WallSize) {
    const std::vector<int>& t = FTickPositions;
    const int n = static_cast<int>(t.size());
    const int k = FMinorTickCount;
    if (n == 0 || k < 1)
        return;
    // k marks split a gap into k + 1 parts, so 3 marks in a gap of 40 pixels stand 10 apart.
    const double f = 1.0 / (k + 1);
    if (!FLogarithmic) {
        if (n >= 2) {
            // Beyond the outermost ticks there is no neighbour to measure, so the gap of the first
            // two is repeated outwards. The signed step serves ticks in either direction: with 200
            // and 160 and 3 marks it is -10, and the first outer mark is at 210.
            double s = (t[1] - t[0]) * f;
            for (int c = 1; c <= k; ++c) {
                DrawMinorMark(AsGrid, t[0] - RoundToInt(c * s), WallSize);
                DrawMinorMark(AsGrid, t[n - 1] + RoundToInt(c * s), WallSize);
            }
        }
        for (int i = 1; i < n; ++i) {
            double s = (t[i] - t[i - 1]) * f;
            for (int j = 1; j <= k; ++j)
                DrawMinorMark(AsGrid, t[i] - RoundToInt(s * j), WallSize);
        }
        return;
    }
    const double base = FLogarithmicBase;
    const double last = PixelToValue(t[n - 1]);
    std::vector<double> starts;
    starts.reserve(n + 2);
    // One power below and one above the last tick are added, so that stretches of the axis without
    // a tick of their own get minor marks as well.
    starts.push_back(last / base);
    for (int p : t)
        starts.push_back(PixelToValue(p));
    starts.push_back(last * base);
    std::vector<double> done;
    for (double v : starts) {
        // The added starts may repeat a tick value; an exact repeat is passed over.
        if (std::find(done.begin(), done.end(), v) != done.end())
            continue;
        done.push_back(v);
        // The marks are evenly spaced in value, not in pixels: from 10 with base 10 and 8 marks
        // the step is 90 / 9 = 10, giving 20, 30 and so on to 90.
        double step = (v * base - v) * f;
        for (int j = 1; j <= k; ++j) {
            double value = v + j * step;
            if (value >= FRangeMin && value <= FRangeMax)
                DrawMinorMark(AsGrid, ValueToPixel(value), WallSize);
        }
    }
}

// Needs the tick positions gathered while the labels were drawn, so it has to run after them.
void TChartAxis::DrawAxisLinesAndGrid() {
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return;
    const int wall = FParentChart->WallSizeOf(this);
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetBackMode(TRANSPARENT);

    if (FAxis->Visible()) {
        if (FAxis->LineMode() == lmLine) {
            canvas->UseChartPen(FAxis.get());
        } else {
            // The solid shapes are filled with the axis colour and have no outline; the brush is
            // cleared again afterwards so that later shapes are not filled.
            canvas->Pen()->SetStyle(psClear);
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(FAxis->Color());
        }
        DrawAxisLine(wall);
        canvas->Brush()->SetStyle(bsClear);
    }
    if (FTicks->Visible())
        DrawTicks(FTicks.get(), 1, FTickLength, wall);

    if (OnBeforeDrawGrid)
        OnBeforeDrawGrid(this);
    if (FGrid->Visible() && !FTickPositions.empty()) {
        // The event handler may have drawn with its own settings, so brush and background mode are
        // set again.
        canvas->Brush()->SetStyle(bsClear);
        canvas->SetBackMode(TRANSPARENT);
        canvas->UseChartPenWithColor(FGrid.get(),
                                     FGrid->Color() == AutoColor ? TColor(0x808080) : FGrid->Color());
        // A count below 1 would divide by zero; it means every tick.
        const int every = std::max(1, FGrid->DrawEvery());
        const std::vector<int>& t = FTickPositions;
        const int n = static_cast<int>(t.size());
        // Centred lines stand halfway between neighbouring ticks, one fewer than there are ticks.
        // Skipping counts from the first tick gathered, which for ValueWalk is the highest value.
        if (FGrid->Centered()) {
            for (int i = 1; i < n; ++i)
                if (i % every == 0)
                    DrawGridLine(RoundToInt((t[i] + t[i - 1]) * 0.5));
        } else {
            for (int i = 0; i < n; ++i)
                if (i % every == 0)
                    DrawGridLine(t[i]);
        }
    }

    // The negative offset and length turn the ticks into the chart.
    if (FTicksInner->Visible())
        DrawTicks(FTicksInner.get(), -1, -FTickInnerLength, wall);
    if (FMinorTicks->Visible() && !FTickPositions.empty()) {
        canvas->UseChartPen(FMinorTicks.get());
        DrawMinorMarks(false, wall);
    }
    if (FMinorGrid->Visible() && !FTickPositions.empty()) {
        canvas->UseChartPen(FMinorGrid.get());
        DrawMinorMarks(true, wall);
    }
    canvas->SetBackMode(OPAQUE);
}

} // namespace chart
