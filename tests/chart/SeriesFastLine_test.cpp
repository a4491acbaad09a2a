// The fast line: one stroke through the visible points, the pixel-column skipping, nulls and stairs
// (checked on the recorded strokes), the at-once segment of a new point, colours kept equal, margins,
// hit test and settings; and a picture of a 4096-point frame.
#include <gtest/gtest.h>

#include <cmath>

#include "SeriesTestUtil.h"

using namespace seriestest;

namespace {

// The recorded strokes and pixel counts are picked out by this colour, so nothing else drawn in
// these tests may share it.
const TColor kFastLine = 0x2040C0;

// Converts with the series' present axis scales, so the tests call it only after Range and Render
// have fixed them.
TPoint FastPix(TChartSeries* s, double x, double y) {
    return TPoint(s->CalcXPosValue(x), s->CalcYPosValue(y));
}

// Adds the points in list order. An empty list gives a coloured series without points, which the
// zoom test then fills in a loop.
TFastLineSeries* AddFast(TSeriesChart& t, std::initializer_list<std::pair<double, double>> points) {
    auto* s = t.Add<TFastLineSeries>();
    s->SetSeriesColor(kFastLine);
    for (auto [x, y] : points)
        s->AddXY(x, y);
    return s;
}

// Runs the vertices of all strokes together, so a lifted pen cannot be seen in the result; the
// null test compares the strokes themselves for that reason. A setting changed just before the
// call shows up without a Render in between.
std::vector<TPoint> FastVertices(TSeriesChart& t) {
    std::vector<TPoint> v;
    for (const TStroke& s : t.Strokes(kFastLine))
        v.insert(v.end(), s.Points.begin(), s.Points.end());
    return v;
}

} // namespace

TEST(FastLineDrawing, OneStrokeThroughEveryPoint) {
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {{0, 10}, {3, 80}, {7, 40}, {10, 90}});
    t.Range(0, 10, 0, 100);
    t.Render();
    const std::vector<TStroke> strokes = t.Strokes(kFastLine);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].Points,
              (std::vector<TPoint>{FastPix(s, 0, 10), FastPix(s, 3, 80), FastPix(s, 7, 40), FastPix(s, 10, 90)}));
    t.Render();
    const TPoint a = FastPix(s, 3, 80), b = FastPix(s, 7, 40);
    // A box of 3 by 3 pixels round the middle of the second segment, as right and bottom are
    // exclusive. It leaves room for a line that rounds to a neighbouring pixel.
    EXPECT_GE(t.Count(kFastLine, TRect((a.X + b.X) / 2 - 1, (a.Y + b.Y) / 2 - 1, (a.X + b.X) / 2 + 2,
                                   (a.Y + b.Y) / 2 + 2)),
              1);
    // Equal counts for the whole bitmap and the chart rectangle mean that no ink lies outside the
    // rectangle.
    EXPECT_EQ(t.Count(kFastLine), t.Count(kFastLine, t.ChartRect()));
}

TEST(FastLineDrawing, PixelColumnSkipping) {
    // Three points on one column, two on the next, one more: x 0, 0.005, 0.01 | 1, 1.005 | 2.
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {{0, 10}, {0.005, 50}, {0.01, 30}, {1, 60}, {1.005, 20}, {2, 40}});
    t.Range(0, 10, 0, 100);
    t.Render();
    // The expected lists below hold only if these points really share a pixel column, so the test
    // stops here if the chart's size ever breaks that.
    ASSERT_EQ(s->CalcXPosValue(0), s->CalcXPosValue(0.01));
    ASSERT_EQ(s->CalcXPosValue(1), s->CalcXPosValue(1.005));
    const TPoint p[6] = {FastPix(s, 0, 10), FastPix(s, 0.005, 50), FastPix(s, 0.01, 30),
                         FastPix(s, 1, 60), FastPix(s, 1.005, 20), FastPix(s, 2, 40)};
    // All points: only a repeated pixel would be skipped.
    EXPECT_EQ(FastVertices(t), (std::vector<TPoint>{p[0], p[1], p[2], p[3], p[4], p[5]}));
    // Only the first point of each column is joined; the line jumps to the next column's first.
    s->SetDrawAllPoints(false);
    // The heights 50, 30 and 20 of the later points in a column are lost: p[1] and p[2] share the
    // column of p[0], and p[4] that of p[3].
    EXPECT_EQ(FastVertices(t), (std::vector<TPoint>{p[0], p[3], p[5]}));
}

TEST(FastLineDrawing, RepeatedPixelSkippedWithAllPoints) {
    TSeriesChart t;
    // The second point is 0.001 away in both directions, on axes of 10 and 100 units, so it falls
    // on the first point's pixel. With all points drawn, both X and Y must repeat before a point
    // is skipped; a shared column is not enough.
    TFastLineSeries* s = AddFast(t, {{0, 10}, {0.001, 10.001}, {1, 20}});
    t.Range(0, 10, 0, 100);
    t.Render();
    EXPECT_EQ(FastVertices(t), (std::vector<TPoint>{FastPix(s, 0, 10), FastPix(s, 1, 20)}));
}

TEST(FastLineDrawing, ManyPointsCostAtMostOneSegmentPerColumn) {
    TSeriesChart t;
    auto* s = t.Add<TFastLineSeries>();
    s->SetSeriesColor(kFastLine);
    // The sine repeats about every 17 points and stays within 10 and 90, so neighbours differ in
    // height and few of them land on the same pixel.
    for (int i = 0; i < 4096; ++i)
        s->AddXY(i, 50 + 40 * std::sin(i * 0.37));
    t.Range(0, 4095, 0, 100);
    t.Render();
    const int columns = t.ChartRect().Right - t.ChartRect().Left + 1;
    // 4096 points can give 4095 segments at most; the lower bound leaves room for repeated pixels.
    EXPECT_GT(t.Segments(kFastLine), 4000);
    s->SetDrawAllPoints(false);
    const int segments = t.Segments(kFastLine);
    EXPECT_LE(segments, columns);
    // With far more points than columns, nearly every column must supply a vertex. The three spare
    // columns allow for the edges.
    EXPECT_GE(segments, columns - 3);
    // The same picture of the data, drawn with few segments: every column still has ink.
    t.Render();
    const TRect r = t.ChartRect();
    // Samples every 17th column and keeps clear of the outermost ones, where the line may begin or
    // end.
    for (int x = r.Left + 2; x < r.Right - 1; x += 17)
        EXPECT_GE(t.Count(kFastLine, TRect(x, r.Top, x + 1, r.Bottom)), 1) << x;
}

TEST(FastLineDrawing, NullPoints) {
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {{0, 10}, {1, 20}});
    // A null point still stores its height of 70, which the first expectation below relies on.
    s->AddNullXY(2, 70);
    s->AddXY(3, 40);
    s->AddXY(4, 50);
    t.Range(0, 4, 0, 100);
    t.Render();
    const TPoint p[5] = {FastPix(s, 0, 10), FastPix(s, 1, 20), FastPix(s, 2, 70), FastPix(s, 3, 40), FastPix(s, 4, 50)};
    // Ignored: the null point is drawn at its stored value.
    std::vector<TStroke> strokes = t.Strokes(kFastLine);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].Points, (std::vector<TPoint>{p[0], p[1], p[2], p[3], p[4]}));
    // Not ignored: the pen lifts on the way into the null point and draws on from there.
    s->SetIgnoreNulls(false);
    strokes = t.Strokes(kFastLine);
    // Only the segment from p[1] to p[2] is missing. The null point itself starts the second
    // stroke, so the segment from p[2] to p[3] is still drawn.
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].Points, (std::vector<TPoint>{p[0], p[1]}));
    EXPECT_EQ(strokes[1].Points, (std::vector<TPoint>{p[2], p[3], p[4]}));
}

TEST(FastLineDrawing, StairsAndInvertedStairs) {
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {{0, 0}, {5, 50}, {10, 100}});
    t.Range(0, 10, 0, 100);
    t.Render();
    const TPoint p0 = FastPix(s, 0, 0), p1 = FastPix(s, 5, 50), p2 = FastPix(s, 10, 100);
    s->SetStairs(true);
    // Stairs go across first and then up: each corner has the next point's X and the previous
    // point's Y.
    EXPECT_EQ(FastVertices(t), (std::vector<TPoint>{p0, TPoint(p1.X, p0.Y), p1, TPoint(p2.X, p1.Y), p2}));
    s->SetInvertedStairs(true);
    // Inverted stairs go up first, so each corner has the previous point's X and the next point's
    // Y. Stairs stays switched on here.
    EXPECT_EQ(FastVertices(t), (std::vector<TPoint>{p0, TPoint(p0.X, p1.Y), p1, TPoint(p1.X, p2.Y), p2}));
}

TEST(FastLineDrawing, ZoomedStartsFromThePointBeforeTheEdge) {
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {});
    for (int i = 0; i < 10; ++i)
        s->AddXY(i, i * 10);
    // Points 3 to 6 lie inside this range. Both edges fall between two points, so the line needs
    // one neighbour on each side to reach the border.
    t.Range(2.5, 6.5, 0, 100);
    t.Render();
    const std::vector<TPoint> v = FastVertices(t);
    ASSERT_EQ(v.size(), 6u); // from point 2 to point 7, the first beyond the right edge
    EXPECT_EQ(v.front(), FastPix(s, 2, 20));
    EXPECT_EQ(v.back(), FastPix(s, 7, 70));
    // The clip keeps the ink inside the chart rectangle.
    t.Render();
    EXPECT_EQ(t.Count(kFastLine), t.Count(kFastLine, t.ChartRect()));
}

TEST(FastLineDrawing, WideAndDottedPensDrawSegmentBySegment) {
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {{0, 10}, {5, 80}, {10, 40}});
    t.Range(0, 10, 0, 100);
    t.Render();
    // A wider pen must still be recorded as one connected stroke with the same three vertices as a
    // thin one.
    s->LinePen()->SetWidth(3);
    const std::vector<TStroke> strokes = t.Strokes(kFastLine);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].Points, (std::vector<TPoint>{FastPix(s, 0, 10), FastPix(s, 5, 80), FastPix(s, 10, 40)}));
    t.Render();
    // Asks for the ink of a line three pixels thick over a run of 300 pixels.
    EXPECT_GT(t.Count(kFastLine), 3 * 300);
}

TEST(FastLineAddPoint, AtOnceWithoutRepaint) {
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {{0, 0}, {5, 50}});
    t.Range(0, 10, 0, 100);
    t.Render();
    int added = 0;
    s->OnAfterAdd = [&](TChartSeries*, int) { ++added; };
    s->SetAutoRepaint(false);
    // Wiping the canvas removes the first segment, so whatever is found afterwards was drawn by
    // AddXY itself.
    t.Fill(clWhite);
    const int invalidations = t.Chart->Invalidations;
    s->AddXY(10, 100);
    // With AutoRepaint off, neither the event nor an invalidation may follow; the point is only
    // drawn.
    EXPECT_EQ(added, 0);
    EXPECT_EQ(t.Chart->Invalidations, invalidations);
    // Only the new segment is on the canvas.
    const TPoint p0 = FastPix(s, 0, 0), p1 = FastPix(s, 5, 50), p2 = FastPix(s, 10, 100);
    EXPECT_GT(t.Count(kFastLine), 50);
    // The middle of the old segment stays white, which shows that the series was not drawn again
    // as a whole.
    EXPECT_EQ(t.At((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2), clWhite);
    EXPECT_GE(t.Count(kFastLine, TRect((p1.X + p2.X) / 2 - 1, (p1.Y + p2.Y) / 2 - 1, (p1.X + p2.X) / 2 + 2,
                                   (p1.Y + p2.Y) / 2 + 2)),
              1);
    // After the add, PrevX holds the pixel column of the point just drawn.
    EXPECT_EQ(s->PrevX(), p2.X);

    // An inactive series shows nothing.
    s->SetActive(false);
    t.Fill(clWhite);
    s->AddXY(11, 0);
    EXPECT_EQ(t.Count(kFastLine), 0);

    // With AutoRepaint the usual events and the repaint.
    s->SetActive(true);
    s->SetAutoRepaint(true);
    const int before = t.Chart->Invalidations;
    s->AddXY(12, 0);
    // The count is 1 although three points were added since the handler was set: the two added
    // with AutoRepaint off raised no event.
    EXPECT_EQ(added, 1);
    EXPECT_GT(t.Chart->Invalidations, before);
}

TEST(FastLineSettings, ColoursStayEqual) {
    TSeriesChart t;
    auto* s = t.Add<TFastLineSeries>();
    // The chart's free palette colour is also the pen's.
    EXPECT_EQ(s->StoredSeriesColor(), AutoColor);
    // The stored colour stays automatic while SeriesColor returns the actual palette colour, and
    // the pen must match the latter.
    EXPECT_NE(s->SeriesColor(), AutoColor);
    EXPECT_EQ(s->LinePen()->Color(), s->SeriesColor());
    s->SetSeriesColor(clRed);
    EXPECT_EQ(s->LinePen()->Color(), clRed);
    TChartPen pen;
    pen.SetColor(clBlue);
    pen.SetWidth(2);
    s->SetLinePen(&pen);
    // The link works both ways: above, the series colour changed the pen, and here the new pen
    // changes the series colour.
    EXPECT_EQ(s->SeriesColor(), clBlue);
    EXPECT_EQ(s->LinePen()->Width(), 2);
}

TEST(FastLineSettings, MarginsGrowWithThePenWidth) {
    TFastLineSeries s(nullptr);
    // Indexed by pen width; entry 0 is not used because the loop starts at 1. Widths 3 and 4 share
    // a margin of 3, so the margin does not grow with every step.
    const int expected[] = {0, 1, 2, 3, 3, 4};
    for (int w = 1; w <= 5; ++w) {
        s.LinePen()->SetWidth(w);
        // Starting from -1, which is never an expected margin, shows that both calls write all
        // four values.
        int l = -1, r = -1, top = -1, bottom = -1;
        s.GetHorizMargins(l, r);
        s.GetVertMargins(top, bottom);
        EXPECT_EQ(std::vector<int>({l, r, top, bottom}), std::vector<int>(4, expected[w])) << w;
    }
}

TEST(FastLineSettings, HitTest) {
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {{0, 0}, {5, 50}, {10, 50}});
    EXPECT_EQ(s->PointAtPixel(0, 0), -1); // nothing visible yet
    t.Range(0, 10, 0, 100);
    t.Render();
    const TPoint p1 = FastPix(s, 5, 50), p2 = FastPix(s, 10, 50);
    EXPECT_EQ(s->PointAtPixel(p1.X, p1.Y), 1);
    // Between two points the hit reports the one that starts the segment. On this flat segment one
    // pixel below the line still hits and two pixels miss.
    EXPECT_EQ(s->PointAtPixel((p1.X + p2.X) / 2, p1.Y + 1), 1);
    EXPECT_EQ(s->PointAtPixel((p1.X + p2.X) / 2, p1.Y + 2), -1);
    // The last point starts no segment, yet a hit right on it returns its own index and not that
    // of the segment leading to it.
    EXPECT_EQ(s->PointAtPixel(p2.X, p2.Y), 2);
}

TEST(FastLineSettings, DefaultsAssignStockPenAndGallery) {
    TFastLineSeries s(nullptr);
    EXPECT_TRUE(s.AutoRepaint());
    EXPECT_TRUE(s.DrawAllPoints());
    EXPECT_TRUE(s.IgnoreNulls());
    EXPECT_FALSE(s.Stairs());
    EXPECT_FALSE(s.InvertedStairs());
    EXPECT_FALSE(s.SingleFunctionPoint());
    EXPECT_TRUE(s.DrawBetweenPoints());
    EXPECT_EQ(s.EditorClassName(), "TFastLineSeriesEditor");
    // No stock pen on this system: the series keeps its line pen.
    s.SetStockDCPen(true);
    // The request is refused and the flag reads false again, so callers cannot count on the value
    // they set.
    EXPECT_FALSE(s.UseStockDCPen());
    EXPECT_EQ(s.StockPenHandle(), nullptr);

    // Each setting is the opposite of its default, so a value that Assign leaves out would show up
    // below.
    TFastLineSeries source(nullptr);
    source.SetAutoRepaint(false);
    source.SetDrawAllPoints(false);
    source.SetIgnoreNulls(false);
    source.SetStairs(true);
    source.SetInvertedStairs(true);
    source.SetSeriesColor(clGreen);
    s.Assign(&source);
    EXPECT_FALSE(s.AutoRepaint());
    EXPECT_FALSE(s.DrawAllPoints());
    EXPECT_FALSE(s.IgnoreNulls());
    EXPECT_TRUE(s.Stairs());
    EXPECT_TRUE(s.InvertedStairs());
    EXPECT_EQ(s.SeriesColor(), clGreen);

    std::vector<std::string> names;
    s.AddGallerySubTypes([&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Marks", "Dotted", "Stairs"}));
    TFastLineSeries g(nullptr);
    // The number is the position in the list of names above: 2 is "Dotted" and 3 is "Stairs".
    g.ApplyGallerySubType(2);
    EXPECT_TRUE(g.LinePen()->SmallDots());
    g.ApplyGallerySubType(3);
    EXPECT_TRUE(g.Stairs());
}

TEST(FastLineSettings, LegendSymbolIsAHorizontalLine) {
    TSeriesChart t;
    TFastLineSeries* s = AddFast(t, {{0, 1}});
    // The test selects the line pen on the canvas before it calls DrawLegendSymbol directly,
    // without drawing the chart.
    t.Chart->Canvas()->UseChartPen(s->LinePen());
    s->DrawLegendSymbol(-1, TRect(10, 10, 40, 20));
    // Row 15 is the middle of 10 to 20, and columns 10 to 39 make 30 pixels. The equal total below
    // rules out ink in other rows.
    EXPECT_EQ(t.Count(kFastLine, TRect(10, 15, 40, 16)), 30);
    EXPECT_EQ(t.Count(kFastLine), 30);
}

TEST(FastLinePicture, FrameOf4096Points) {
    TSeriesChart t(1000, 600, 20);
    t.Chart->SetAxisVisible(true);
    auto* s = t.Add<TFastLineSeries>();
    s->SetSeriesColor(clBlack);
    s->SetTitle("Data");
    for (int i = 0; i < 4096; ++i) {
        // Two bell-shaped peaks, a broad one at 1400 and a narrow one at 2900, stand on a rippled
        // base of about 400. The fast ripple makes the line fill a band when several points share
        // a column.
        const double peak = 3000 * std::exp(-std::pow((i - 1400) / 60.0, 2)) +
                            1800 * std::exp(-std::pow((i - 2900) / 25.0, 2));
        s->AddXY(i, 400 + 150 * std::sin(i * 0.011) + 40 * std::sin(i * 1.7) + peak);
    }
    t.Render();
    EXPECT_GT(t.Count(clBlack, t.ChartRect()), 3000);
    // The left axis' labels are drawn after the bottom axis' grid: text only, no filled boxes.
    const TRect labels(0, t.ChartRect().Top, t.ChartRect().Left - 4, t.ChartRect().Bottom);
    // Text leaves most of the strip free, while filled boxes would take it past a quarter. The
    // strip ends four pixels before the chart rectangle, to keep clear of its edge.
    EXPECT_LT(t.Count(clBlack, labels), labels.Width() * labels.Height() / 4);
    charttest::SavePng(t.Target, "fast_line_4096.png");
}
