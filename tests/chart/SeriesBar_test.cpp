/*
 * Checks the geometry of vertical and horizontal bar series: where a bar starts, how wide it is,
 * where it sits in a stack, and what is painted or hit there. A typical test adds series to a
 * small chart, fixes the axis ranges, renders, and compares the series' pixel answers with the
 * axis' own value-to-pixel conversion, so few absolute coordinates appear. Rendering comes before
 * the pixel questions because the layout is settled while drawing; questions about data ranges and
 * stack origins are also asked without it. The arrangement set on one series passes to the others
 * of its class in the chart, and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SeriesTestUtil.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/SeriesBar.h"

namespace {

using namespace seriestest;

// Flat bars over x = 0 .. 3 on fixed axes: the bottom axis spans 320 pixels, so with the half-bar side
// margins every point has 320 div 5 = 64 pixels.
struct TBars : TSeriesChart {
    // Values land at x = 0, 1, 2 and so on. Marks are hidden so that they neither cover pixels nor
    // react to clicks. As the arrangement passes to the bars already in the chart, the Multi of
    // the latest call holds for all of them, while Group stays with this series.
    TBarSeries* AddBars(std::vector<double> Values, TMultiBar Multi = mbSide, int Group = 0) {
        auto* s = Add<TBarSeries>();
        s->Marks()->SetVisible(false);
        s->SetMultiBar(Multi);
        s->SetStackGroup(Group);
        for (size_t i = 0; i < Values.size(); ++i)
            s->AddXY(static_cast<double>(i), Values[i]);
        return s;
    }
    // Five units across 320 pixels give 64 pixels per unit. The value axis starts at 0, so a test
    // with negative values, or one that needs to see the origin line, sets its own range and calls
    // Render itself.
    void Draw() {
        Range(-1, 4, 0, 100);
        Render();
    }
};

// One layout and its expected pixels. Offsets holds one entry per series, so its length must equal
// Series.
struct TWidthCase {
    const char* Name;
    int Series;
    TMultiBar Multi;
    int Percent;
    int OffsetPercent;
    int BarSize;
    std::vector<int> Offsets; // bar left of each series minus the x pixel of its point
};

// Side by side, the 45 pixels are divided among the series before being made even: 45 div 3 = 15
// becomes 16, and three such bars start 24 pixels left of the point, giving -24, -8 and 8.
// Overlapping series are not divided and keep the full 46. The offset is a percentage of the bar
// itself: 50 % of 22 moves -22 and 0 to -11 and 11.
TEST(BarSeries, WidthsAndOffsetsOfSideBySideSeries) {
    const TWidthCase cases[] = {
        // 70 % of 64 is 44.8 -> 45, made even.
        {"one series", 1, mbSide, 70, 0, 46, {-23}},
        // 45 div 2 = 22: the first left of the point, the second right of it.
        {"two side by side", 2, mbSide, 70, 0, 22, {-22, 0}},
        {"three side by side", 3, mbSide, 70, 0, 16, {-24, -8, 8}},
        {"overlapping", 3, mbNone, 70, 0, 46, {-23, -23, -23}},
        {"full width", 2, mbSide, 100, 0, 32, {-32, 0}},
        // Half a bar to the right.
        {"offset", 2, mbSide, 70, 50, 22, {-11, 11}},
    };
    for (const TWidthCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBars chart;
        std::vector<TBarSeries*> series;
        for (int k = 0; k < c.Series; ++k) {
            series.push_back(chart.AddBars({10, 20, 30, 40}, c.Multi));
            series.back()->SetBarWidthPercent(c.Percent);
            series.back()->SetOffsetPercent(c.OffsetPercent);
        }
        chart.Draw();
        TChartAxis* axis = chart.Chart->BottomAxis();
        // The expected pixels hold only for this axis length, so a different chart layout stops
        // the test here instead of failing at every bar.
        ASSERT_EQ(axis->SizePixels(), 320);
        for (int k = 0; k < c.Series; ++k) {
            EXPECT_EQ(series[k]->BarSize(), c.BarSize) << k;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(series[k]->CalcXPos(i) - axis->HorizValueToPixel(i), c.Offsets[k]) << k << "," << i;
        }
    }
}

// The second series continues after the last point of the first: two points take 0 and 1, so the
// three points of b take 2, 3 and 4. Its stored x values still start at 0; the shift shows in MaxX
// and in the pixels.
TEST(BarSeries, SideAllPlacesTheSeriesOneAfterAnother) {
    TBars chart;
    TBarSeries* a = chart.AddBars({10, 20}, mbSideAll);
    TBarSeries* b = chart.AddBars({30, 40, 50}, mbSideAll);
    chart.Range(-1, 5, 0, 100);
    chart.Render();
    EXPECT_EQ(a->MaxX(), 1);
    EXPECT_EQ(b->MaxX(), 4);
    TChartAxis* axis = chart.Chart->BottomAxis();
    // CalcXPos gives the left edge of a bar, so half the width is added to reach its centre.
    EXPECT_EQ(b->CalcXPos(0) + b->BarSize() / 2, axis->HorizValueToPixel(2));
    EXPECT_FALSE(b->SharesDepth());
}

// At 100 % the right edge is taken from the next bar's left edge plus one, not from the bar's own
// width, so rounding cannot open a gap between neighbours.
TEST(BarSeries, BarsAtFullWidthTouchTheirNeighbours) {
    TBars chart;
    TBarSeries* s = chart.AddBars({10, 20, 30, 40}, mbNone);
    s->SetBarWidthPercent(100);
    chart.Draw();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s->CalcBarBounds(i).Right, s->CalcXPos(i + 1) + 1) << i;
    // The last bar has no neighbour and takes the computed width.
    EXPECT_EQ(s->CalcBarBounds(3).Right, s->CalcXPos(3) + s->BarSize() + 1);
}

// One stack at a single x position. Every vector has one entry per series, in the order in which
// the series are added.
struct TStackCase {
    const char* Name;
    TMultiBar Multi;
    std::vector<std::vector<double>> Values; // per series, one point each
    std::vector<int> Groups;
    std::vector<double> Origins; // BarOrigin of each series at the point
    std::vector<double> Tops;    // value of each bar's far end
    std::vector<int> OrderPos;
};

// Origins are plain sums of the earlier values with the same sign and group, even at 100 %, while
// pixels use the share of the total. In the signs case 30 starts at 10 and ends at 40, and -5
// starts at -20 and ends at -25. In the groups case the third series skips the second and starts
// at 10. OrderPos counts columns from 1, so the series of one stack share a number.
TEST(BarSeries, StackingAndHundredPercent) {
    const TStackCase cases[] = {
        {"stacked", mbStacked, {{10}, {20}, {30}}, {0, 0, 0}, {0, 10, 30}, {10, 30, 60}, {1, 1, 1}},
        // Negative values stack downward from the origin, apart from the positive ones.
        {"stacked signs",
         mbStacked,
         {{10}, {-20}, {30}, {-5}},
         {0, 0, 0, 0},
         {0, 0, 10, -20},
         {10, -20, 40, -25},
         {1, 1, 1, 1}},
        {"hundred percent",
         mbStacked100,
         {{10}, {30}, {60}},
         {0, 0, 0},
         {0, 10, 40},
         {10, 40, 100},
         {1, 1, 1}},
        // Each group forms a stack of its own, side by side.
        {"groups", mbStacked, {{10}, {20}, {30}}, {0, 1, 0}, {0, 0, 10}, {10, 20, 40}, {1, 2, 1}},
    };
    for (const TStackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBars chart;
        std::vector<TBarSeries*> series;
        for (size_t k = 0; k < c.Values.size(); ++k)
            series.push_back(chart.AddBars(c.Values[k], c.Multi, c.Groups[k]));
        chart.Range(-1, 1, -100, 100);
        chart.Render();
        TChartAxis* vert = chart.Chart->LeftAxis();
        double all = 0;
        for (TBarSeries* s : series)
            if (s->YValues()->Items(0) > 0)
                all += s->YValues()->Items(0);
        for (size_t k = 0; k < series.size(); ++k) {
            EXPECT_DOUBLE_EQ(series[k]->BarOrigin(0, false), c.Origins[k]) << k;
            EXPECT_EQ(series[k]->CalcYPos(0), vert->VertValueToPixel(c.Tops[k])) << k;
            // BarEndPixel is the end where the bar starts, so it is compared with the origin,
            // turned into a percentage for the hundred percent case. Its values add up to 100, so
            // there 10 stays 10 and 40 stays 40.
            const double end = c.Multi == mbStacked100 ? c.Origins[k] * 100 / all : c.Origins[k];
            EXPECT_EQ(series[k]->BarEndPixel(0), vert->VertValueToPixel(end)) << k;
            EXPECT_EQ(series[k]->OrderPos(), c.OrderPos[k]) << k;
        }
        if (c.Multi == mbStacked100) {
            EXPECT_EQ(series[0]->MaxY(), 100);
            EXPECT_EQ(series[0]->MinY(), 0);
        }
    }
}

// A series reports the top of the stack up to and including itself: b reaches 10 + 40 = 50 and 50
// + 5 = 55, while a knows only its own 50. The axis therefore needs the range of all the series,
// not just the first.
TEST(BarSeries, StackedRangeCoversTheWholeStack) {
    TBars chart;
    TBarSeries* a = chart.AddBars({10, 50}, mbStacked);
    TBarSeries* b = chart.AddBars({40, 5}, mbStacked);
    EXPECT_EQ(a->MaxY(), 50);
    EXPECT_EQ(b->MaxY(), 55);
    EXPECT_EQ(b->MinY(), 0) << "the origin stays in range";
}

// With a total of zero there is no share to compute, so both ends of both bars fall on the end
// pixel of the axis.
TEST(BarSeries, HundredPercentOfNothingLiesOnTheAxis) {
    TBars chart;
    TBarSeries* a = chart.AddBars({0}, mbStacked100);
    TBarSeries* b = chart.AddBars({0}, mbStacked100);
    chart.Range(-1, 1, 0, 100);
    chart.Render();
    const int bottom = chart.Chart->LeftAxis()->EndPixel();
    for (TBarSeries* s : {a, b}) {
        EXPECT_EQ(s->CalcYPos(0), bottom);
        EXPECT_EQ(s->BarEndPixel(0), bottom);
    }
}

// Each series becomes one column, placed by its position in the chart, so the second one lies at x
// = 1 whatever its points' x values. Its points pile up as 10, 30 and 60; the point with index 1
// runs from 10 to 30.
TEST(BarSeries, SelfStackedSeriesStacksItsOwnPoints) {
    TBars chart;
    chart.AddBars({5, 5}, mbSelfStack);
    TBarSeries* t = chart.AddBars({10, 20, 30}, mbSelfStack);
    EXPECT_EQ(t->MinX(), 1);
    EXPECT_EQ(t->MaxX(), 1);
    EXPECT_EQ(t->MaxY(), 60);
    EXPECT_EQ(t->BarOrigin(2, false), 30);
    chart.Range(-1, 2, 0, 100);
    chart.Render();
    TChartAxis* vert = chart.Chart->LeftAxis();
    EXPECT_EQ(t->CalcYPos(1), vert->VertValueToPixel(30));
    EXPECT_EQ(t->BarEndPixel(1), vert->VertValueToPixel(10));
    // Every point of the series is drawn, one above the other in the series' column.
    EXPECT_EQ(t->FirstVisibleIndex(), 0);
    EXPECT_EQ(t->LastVisibleIndex(), 2);
    EXPECT_EQ(t->CalcXPos(2), t->CalcXPos(0));
}

// Both the arrangement and the side margins are shared, whichever series of the class they are set
// on.
TEST(BarSeries, ArrangementIsSharedByTheFamily) {
    TBars chart;
    TBarSeries* a = chart.AddBars({1});
    TBarSeries* b = chart.AddBars({2});
    auto* h = chart.Add<THorizBarSeries>();
    a->SetMultiBar(mbStacked);
    EXPECT_EQ(b->MultiBar(), mbStacked);
    EXPECT_EQ(h->MultiBar(), mbSide) << "another family keeps its own";
    b->SetSideMargins(false);
    EXPECT_FALSE(a->SideMargins());
    // A series joining the chart takes the arrangement of the first one.
    auto* c = new TBarSeries(nullptr);
    // Outside a chart the series still has its default; it takes over the shared settings only
    // when added.
    EXPECT_EQ(c->MultiBar(), mbSide);
    chart.Chart->AddSeries(c);
    EXPECT_EQ(c->MultiBar(), mbStacked);
    EXPECT_FALSE(c->SideMargins());
}

// The line is added between the two bar series to show that the shared depth does not depend on
// them being neighbours in the series list.
TEST(BarSeries, CooperatingBarsShareOneDepthSlot) {
    TBars chart;
    chart.Chart->SetView3D(true);
    TBarSeries* a = chart.AddBars({10, 20}, mbStacked);
    auto* line = chart.Add<TLineSeries>();
    line->AddXY(0, 5);
    TBarSeries* b = chart.AddBars({30, 40}, mbStacked);
    chart.Draw();
    EXPECT_EQ(a->GetZOrder(), b->GetZOrder());
    EXPECT_NE(line->GetZOrder(), a->GetZOrder());
    EXPECT_TRUE(a->SharesDepth());

    // Setting one series is enough to change both, but depth positions are assigned while drawing,
    // so the chart is drawn again before they are compared.
    a->SetMultiBar(mbNone);
    chart.Draw();
    EXPECT_NE(a->GetZOrder(), b->GetZOrder()) << "overlapping bars stand one behind the other";
}

TEST(BarSeries, DepthPercentNarrowsTheSlot) {
    TBars chart;
    chart.Chart->SetView3D(true);
    TBarSeries* a = chart.AddBars({10});
    a->SetDepthPercent(50);
    chart.Draw();
    const int full = chart.Chart->SeriesWidth3D();
    // Halving may round either way, hence the tolerance of one pixel.
    EXPECT_NEAR(a->EndZ() - a->StartZ(), full / 2, 1);
}

TEST(BarSeries, DrawsFilledBarsAndSkipsNullPoints) {
    TBars chart;
    TBarSeries* s = chart.AddBars({50, 70}, mbNone);
    s->SetSeriesColor(clRed);
    s->AddNullXY(2, 60);
    s->AddXY(3, 0);
    // The origin inside the chart: a line on its edge would be clipped away.
    chart.Range(-1, 4, -50, 100);
    chart.Render();
    const TRect bar = s->CalcBarBounds(0);
    EXPECT_EQ(chart.At((bar.Left + bar.Right) / 2, (bar.Top + bar.Bottom) / 2), clRed);
    const int nullX = chart.Chart->BottomAxis()->HorizValueToPixel(2);
    // Value 30 is half of the null point's 60, so this pixel would lie in the middle of its bar if
    // one were drawn.
    const int midY = chart.Chart->LeftAxis()->VertValueToPixel(30);
    EXPECT_EQ(chart.At(nullX, midY), clWhite) << "a null point leaves no bar";
    // A bar of no height shows as one line in its colour.
    const int zeroX = chart.Chart->BottomAxis()->HorizValueToPixel(3);
    const int base = chart.Chart->LeftAxis()->VertValueToPixel(0);
    // The window is 40 pixels wide and lies within the 46 pixel bar. It is two rows high, and one
    // row of the line is enough to pass 20.
    EXPECT_GT(chart.Count(clRed, TRect(zeroX - 20, base - 1, zeroX + 20, base + 1)), 20);
}

// PointAtPixel returns the index of the point, or -1 for a miss. The corner pixel lies just inside
// the bounding rectangle, so only the outline of the style decides: a pyramid and an ellipse leave
// that corner empty, an inverted pyramid is widest there.
TEST(BarSeries, HitTestFollowsTheBarShape) {
    TBars chart;
    TBarSeries* s = chart.AddBars({80, 80, 80, 80}, mbNone);
    chart.Draw();
    const TRect b = s->CalcBarBounds(1);
    const int mid = (b.Left + b.Right) / 2;
    const TPoint corner(b.Left + 1, b.Top + 2), centre(mid, (b.Top + b.Bottom) / 2);
    struct TCase {
        TBarStyle Style;
        bool CornerHit;
    } cases[] = {{bsRectangle, true}, {bsPyramid, false}, {bsEllipse, false}, {bsInvPyramid, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(kBarStyleNames[c.Style]);
        s->SetBarStyle(c.Style);
        EXPECT_EQ(s->PointAtPixel(centre.X, centre.Y), 1);
        EXPECT_EQ(s->PointAtPixel(corner.X, corner.Y), c.CornerHit ? 1 : -1);
    }
    EXPECT_EQ(s->PointAtPixel(mid, b.Top - 5), -1) << "above the bar";
}

// ApplyGallerySubType takes a position in this list, so reordering the names changes what the
// numbers below select: 2 is the pyramid, 7 the hundred percent stack and 10 the side-all
// arrangement.
TEST(BarSeries, GalleryOffersEveryArrangement) {
    TBars chart;
    TBarSeries* s = chart.AddBars({1, 2, 3});
    std::vector<std::string> names;
    s->AddGallerySubTypes([&](const std::string& Name) { names.push_back(Name); });
    const std::vector<std::string> expected = {ChartTextSubGalleryNormal,      ChartTextColors,
                                               ChartTextSubGalleryPyramid,     ChartTextSubGalleryEllipse,
                                               ChartTextSubGalleryInvPyramid,  ChartTextSubGalleryGradient,
                                               ChartTextSubGalleryStack,       ChartTextSubGalleryStack100,
                                               ChartTextSubGallerySelfStacked, ChartTextSubGallerySides,
                                               ChartTextSubGallerySideAll};
    EXPECT_EQ(names, expected);

    // An arrangement needs a second series: the gallery adds one that follows.
    s->ApplyGallerySubType(7);
    ASSERT_EQ(chart.Chart->SeriesCount(), 2);
    auto* second = dynamic_cast<TBarSeries*>(chart.Chart->SeriesAt(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(s->MultiBar(), mbStacked100);
    EXPECT_EQ(second->MultiBar(), mbStacked100);
    // The original three points are replaced as well, so that both series have two points to
    // stack.
    EXPECT_EQ(s->Count(), 2);
    EXPECT_EQ(second->Count(), 2);
    EXPECT_TRUE(second->Title().empty());
    EXPECT_FALSE(second->Marks()->Visible());

    s->ApplyGallerySubType(2);
    EXPECT_EQ(s->BarStyle(), bsPyramid);
    s->ApplyGallerySubType(10);
    EXPECT_EQ(s->MultiBar(), mbSideAll);
    EXPECT_EQ(chart.Chart->SeriesCount(), 2) << "only a lone series gets a partner";
}

// The roles of the axes are swapped: x is the length of the bar and y its row, so the bar runs
// from value 0 to 80 on the bottom axis and its thickness is centred on the row.
TEST(HorizBarSeries, LiesAlongTheVerticalAxis) {
    TSeriesChart chart;
    auto* s = chart.Add<THorizBarSeries>();
    s->Marks()->SetVisible(false);
    s->SetMultiBar(mbNone);
    s->AddXY(40, 0);
    s->AddXY(80, 1);
    chart.Range(0, 100, -1, 2);
    chart.Render();
    EXPECT_EQ(s->XValues()->Name(), ChartTextValuesBar);
    const TRect b = s->CalcBarBounds(1);
    EXPECT_EQ(b.Left, chart.Chart->BottomAxis()->HorizValueToPixel(0));
    EXPECT_EQ(b.Right, chart.Chart->BottomAxis()->HorizValueToPixel(80));
    const int y = chart.Chart->LeftAxis()->VertValueToPixel(1);
    EXPECT_EQ(b.Top, y - s->BarSize() / 2);
    EXPECT_EQ(s->PointAtPixel((b.Left + b.Right) / 2, y), 1);
    // The x value 60 lies within the bar's length, so the miss comes from the row alone.
    EXPECT_EQ(s->PointAtPixel(chart.Chart->BottomAxis()->HorizValueToPixel(60), y - 2 * s->BarSize()), -1);
}

// Points are sorted by y here, and each length moves with its row: adding rows 2, 0, 1 with 10,
// 20, 30 gives rows 0, 1, 2 with 20, 30, 10.
TEST(HorizBarSeries, InsertsPointsInTheOrderOfTheirRows) {
    TSeriesChart chart;
    auto* s = chart.Add<THorizBarSeries>();
    s->AddXY(10, 2);
    s->AddXY(20, 0);
    s->AddXY(30, 1);
    ASSERT_EQ(s->Count(), 3);
    const double rows[] = {0, 1, 2}, lengths[] = {20, 30, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->YValues()->Items(i), rows[i]) << i;
        EXPECT_EQ(s->XValues()->Items(i), lengths[i]) << i;
    }
}

TEST(BarSeries, MarkOfABarGoingDownHangsBelowIt) {
    TBars chart;
    TBarSeries* s = chart.AddBars({40, -40}, mbNone);
    // AddBars hides the marks; they must be visible before rendering, which gives them their
    // positions.
    s->Marks()->SetVisible(true);
    chart.Range(-1, 2, -100, 100);
    chart.Render();
    const TSeriesMarkPosition* up = s->Marks()->Positions().Position(0);
    const TSeriesMarkPosition* down = s->Marks()->Positions().Position(1);
    ASSERT_TRUE(up && down);
    const int origin = chart.Chart->LeftAxis()->VertValueToPixel(0);
    // Pixel rows grow downward: the lower edge of this mark must have a smaller y than the bar's
    // top, and the upper edge of the other mark a larger y than its bar's far end.
    EXPECT_LT(up->LeftTop.Y + up->Height, s->CalcYPos(0)) << "above the top of the bar";
    EXPECT_GT(down->LeftTop.Y, s->CalcYPos(1)) << "below the end of the bar";
    EXPECT_GT(down->LeftTop.Y, origin);
    // Both are centred on their bar.
    EXPECT_NEAR(up->LeftTop.X + up->Width / 2, s->CalcXPos(0) + s->BarSize() / 2, 1);
}

} // namespace
