/*
 * Checks the pie series by adding values, preparing or rendering a chart, and reading back angles,
 * slice lists, legend rows, mark positions and pixels. Many tests share a fixture with one
 * unmarked pie in a flat 400 by 300 picture; the others build their own chart. Order matters
 * throughout: the visible range is worked out before the angles, and the other slice, the radii
 * and the pixels are read only after the pie has been prepared or rendered. Some tests also save
 * pictures for people to look at, and the last converts a metafile with LibreOffice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "ChartTestUtil.h"
#include "ExternalTool.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineMarks.h"
#include "chart/Series.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesPie.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/TempFolder.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/SystemMetrics.h"

namespace {

using namespace charttest;
constexpr double kPi = std::numbers::pi;

// The pictures of the point and area kinds go to the same folder, so file names must not clash
// between the tests.
std::filesystem::path EvidenceDir() {
    return plat::TestOutputDir("chart-periphery");
}

// Encodes the bitmap in memory and writes the bytes in binary mode. A picture of the same name
// from an earlier run is replaced.
void SaveEvidence(TBitmap& Bitmap, const std::string& Name) {
    std::vector<uint8_t> bytes = WritePng(PixelImageFromBitmap(Bitmap));
    std::ofstream out(EvidenceDir() / Name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A flat chart holding one pie without marks, drawn into a bitmap.
struct PieFixture : ::testing::Test {
    // Wider than high, so a pie that is not circled comes out as an ellipse with two different
    // radii.
    TChartPicture Picture{400, 300};
    TPieSeries* Pie = nullptr;

    // A visible legend would take room from the pie and repeat the slice colours outside it.
    void SetUp() override {
        Picture.Chart->Legend()->SetVisible(false);
        Pie = AddPie();
    }
    // Marks are switched off because they make the circle smaller. Tests about several pies call
    // this again for each further pie in the same chart.
    TPieSeries* AddPie() {
        auto* pie = new TPieSeries(nullptr);
        pie->Marks()->SetVisible(false);
        Picture.Chart->AddSeries(pie);
        return pie;
    }
    // Works out the angles without drawing. The visible range must come first, since only the
    // points in it share the circle.
    void Angles() {
        Pie->CalcVisibleRange();
        Pie->CalcAngles();
    }
    // The pixel at a fraction of the radii along an angle from the circle's centre.
    TPoint Along(TCircledSeries* S, double Degrees, double Fraction) {
        // Angles run counter-clockwise from three o'clock, and Y is subtracted because pixel rows
        // count downwards. With radii 100 and 80, 90 degrees at fraction 0.5 gives the point 40
        // pixels above the centre. Fractions above 1 lie outside the circle. The radii are known
        // only after a render.
        const double a = Degrees * kPi / 180;
        return TPoint(
            S->CircleXCenter() + static_cast<int>(std::lround(std::cos(a) * S->XRadius() * Fraction)),
            S->CircleYCenter() - static_cast<int>(std::lround(std::sin(a) * S->YRadius() * Fraction)));
    }
};

// --- Angles -----------------------------------------------------------------------------------------

struct AngleCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* Name;
    std::vector<double> Values;
    // The degrees that all slices share between them: 360 for a full pie, 180 for a half.
    int AngleSize;
    std::vector<std::pair<double, double>> Degrees; // start and end of each slice
};

// The fixture already derives from Test, so only the parameter interface is added here.
class PieAngles : public PieFixture, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(PieAngles, SlicesShareTheAngleByAbsoluteValue) {
    const AngleCase& c = GetParam();
    for (double v : c.Values)
        Pie->Add(v);
    Pie->SetAngleSize(c.AngleSize);
    Angles();
    // Stops the test on a wrong number of slices, before the loop indexes the angles.
    ASSERT_EQ(Pie->Angles().size(), c.Degrees.size());
    for (size_t i = 0; i < c.Degrees.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& a = Pie->Angles()[i];
        // The pie keeps radians while the table is written in degrees, hence the conversion.
        EXPECT_NEAR(a.StartAngle * 180 / kPi, c.Degrees[i].first, 1e-9);
        EXPECT_NEAR(a.EndAngle * 180 / kPi, c.Degrees[i].second, 1e-9);
        EXPECT_NEAR(a.MidAngle, (a.StartAngle + a.EndAngle) / 2, 1e-12);
    }
}

// A slice gets its absolute value's share of the angle. For 1, 1, 2 the total is 4, so the first
// takes 360 * 1 / 4 = 90 degrees; for -1 and 3 the total is again 4, and the negative value takes
// 90. A total of zero allows no share, so each slice then spans everything.
INSTANTIATE_TEST_SUITE_P(
    Table, PieAngles,
    ::testing::Values(
        AngleCase{"Quarters", {1, 1, 2}, 360, {{0, 90}, {90, 180}, {180, 360}}},
        AngleCase{"NegativeCountsByItsSize", {-1, 3}, 360, {{0, 90}, {90, 360}}},
        AngleCase{"SemiPie", {1, 1}, 180, {{0, 90}, {90, 180}}},
        AngleCase{"OnePointIsTheWholePie", {7}, 360, {{0, 360}}},
        AngleCase{"AllZeroEachSpansTheWholePie", {0, 0, 0}, 360, {{0, 360}, {0, 360}, {0, 360}}},
        AngleCase{"ThirdsEndExactlyOnTheFullAngle", {1, 1, 1}, 270, {{0, 90}, {90, 180}, {180, 270}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PieFixture, ThePageShowsOnlyItsPointsAndSharesTheWholeAngle) {
    for (double v : {1.0, 3.0, 5.0, 1.0})
        Pie->Add(v);
    // The first page holds only 1 and 3, so the first slice takes a quarter, 90 degrees. Measured
    // against all four values, whose total is 10, it would take only 36.
    Picture.Chart->Pages()->SetMaxPointsPerPage(2);
    Angles();
    EXPECT_EQ(Pie->FirstVisibleIndex(), 0);
    EXPECT_EQ(Pie->LastVisibleIndex(), 1);
    EXPECT_NEAR(Pie->Angles()[0].EndAngle, kPi / 2, 1e-9);
    EXPECT_NEAR(Pie->Angles()[1].EndAngle, 2 * kPi, 1e-9);
}

// --- The "Other" slice ------------------------------------------------------------------------------

struct OtherCase {
    const char* Name;
    TPieOtherStyle Style;
    // A percentage of the total for poBelowPercent, a plain value for poBelowValue.
    double Limit;
    // Listed in ascending order, because the first entry is compared with the first row of the
    // other slice's legend. A case with an OtherValue needs at least one entry here.
    std::vector<int> Grouped; // indexes of the points that go into the other slice
    double OtherValue;        // 0: no other slice
};

class PieOther : public PieFixture, public ::testing::WithParamInterface<OtherCase> {};

TEST_P(PieOther, SmallSlicesGoIntoOneOtherSlice) {
    const OtherCase& c = GetParam();
    // The absolute values add up to 100, so each value's size is also its percentage, and -3
    // counts as 3 percent.
    for (double v : {50.0, 30.0, 2.0, -3.0, 15.0})
        Pie->Add(v, "P");
    Pie->OtherSlice()->SetStyle(c.Style);
    Pie->OtherSlice()->SetValue(c.Limit);
    // Twice: the other slice of the last draw is replaced, not added again.
    Pie->PrepareForDraw();
    Pie->PrepareForDraw();

    const int other = Pie->OtherSliceIndex();
    if (c.OtherValue == 0) {
        EXPECT_EQ(other, -1);
        EXPECT_EQ(Pie->Count(), 5);
        return;
    }
    // The other slice is a real point appended behind the five, which makes its index 5. Both
    // numbers are asserted because the checks that follow index with them.
    ASSERT_EQ(Pie->Count(), 6);
    ASSERT_EQ(other, 5);
    // The slice sums absolute values: 2 and -3 give 5, not -1.
    EXPECT_EQ(Pie->YValues()->Items(other), c.OtherValue);
    EXPECT_EQ(Pie->XLabel(other), ChartTextOther);
    for (int i = 0; i < 5; ++i) {
        const bool grouped = std::find(c.Grouped.begin(), c.Grouped.end(), i) != c.Grouped.end();
        EXPECT_EQ(Pie->IsGrouped(i), grouped) << i;
    }
    // Percentages count the grouped values once.
    EXPECT_EQ(Pie->YValues()->TotalABS(), 100);
    // With a limit of 5 percent the list holds the five values and the other slice's 5. Counting
    // them all would make the total 105 and the first slice about 47.6 percent; with the grouped
    // values left out of one of the two it stays 50.
    Pie->Marks()->SetStyle(smsPercent);
    EXPECT_EQ(Pie->GetMarkText(0), "50 %");

    // The grouped points take no angle; the slices still close the circle.
    Angles();
    // A grouped point stays in the list as a slice of no width: its start and end are the same
    // angle.
    for (int i : c.Grouped)
        EXPECT_EQ(Pie->Angles()[i].StartAngle, Pie->Angles()[i].EndAngle) << i;
    // The other slice is the last point, so it is the one that has to end exactly on the full
    // circle.
    EXPECT_NEAR(Pie->Angles()[other].EndAngle, 2 * kPi, 1e-12);

    // The chart's legend lists the slices, the other slice's legend the grouped points.
    TCustomChartLegend* main = Picture.Chart->Legend();
    TCustomChartLegend* otherLegend = Pie->OtherSlice()->Legend();
    // With 2, -3 and 15 grouped, the chart's legend has 6 - 3 = 3 rows: the values 50 and 30 and
    // the other slice. The three grouped points fill the other legend.
    EXPECT_EQ(Pie->LegendItemCount(main), 6 - static_cast<int>(c.Grouped.size()));
    EXPECT_EQ(Pie->LegendItemCount(otherLegend), static_cast<int>(c.Grouped.size()));
    // A legend row number is not a point index; LegendSourceIndex translates between them. The
    // first row of the other legend is the first grouped point, and the last row of the main
    // legend is the other slice.
    EXPECT_EQ(Pie->LegendSourceIndex(otherLegend, 0), c.Grouped.front());
    EXPECT_EQ(Pie->LegendSourceIndex(main, Pie->LegendItemCount(main) - 1), other);
}

// The limit is exclusive and compared by size: under poBelowValue with 3, the value -3 counts as 3
// and stays out, so only 2 is grouped. At 20 percent, 2, 3 and 15 add up to 20. Where nothing is
// grouped, no other slice is made.
INSTANTIATE_TEST_SUITE_P(Table, PieOther,
                         ::testing::Values(OtherCase{"None", poNone, 5, {}, 0},
                                           OtherCase{"BelowFivePercent", poBelowPercent, 5, {2, 3}, 5},
                                           OtherCase{"BelowTwentyPercent", poBelowPercent, 20, {2, 3, 4}, 20},
                                           OtherCase{"BelowValue", poBelowValue, 3, {2}, 2},
                                           OtherCase{"NothingBelowTheLimit", poBelowValue, 1, {}, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PieFixture, TheOtherSliceKeepsTheMarkTheUserPlaced) {
    for (double v : {90.0, 5.0, 5.0})
        Pie->Add(v);
    Pie->OtherSlice()->SetStyle(poBelowPercent);
    // Each 5 is 5 percent of 100 and so below the limit; both are grouped, and the slice of 90
    // stays on its own.
    Pie->OtherSlice()->SetValue(10);
    Pie->PrepareForDraw();
    TSeriesMarkPosition placed;
    placed.LeftTop = TPoint(12, 34);
    placed.Width = 20;
    placed.Height = 10;
    // The next PrepareForDraw replaces the other slice, so a position stored under its index would
    // be lost if it were not carried over to the new point.
    Pie->Marks()->Positions().Put(Pie->OtherSliceIndex(), placed);
    Pie->PrepareForDraw();
    TSeriesMarkPosition* kept = Pie->Marks()->Positions().Position(Pie->OtherSliceIndex());
    ASSERT_NE(kept, nullptr);
    // The test never sets this flag itself, yet the position must come back as one placed by hand.
    EXPECT_TRUE(kept->Custom);
    EXPECT_EQ(kept->LeftTop, TPoint(12, 34));
}

// --- Points and their slice lists -------------------------------------------------------------------

TEST_F(PieFixture, SliceListsFollowDeleteSwapAndClear) {
    for (double v : {1.0, 2.0, 3.0})
        Pie->Add(v);
    // The lists are filled by point index and may have gaps: after these calls the exploded values
    // read 10, 0, 30 and the heights 0, 50, 0.
    Pie->ExplodedSlice().SetValue(0, 10);
    Pie->ExplodedSlice().SetValue(2, 30);
    Pie->SliceHeights().SetValue(1, 50);
    EXPECT_EQ(Pie->ExplodedSlice().Value(7), 0); // beyond the list
    // Both values move with their points: 10, 0, 30 becomes 30, 0, 10.
    Pie->SwapValueIndex(0, 2);
    EXPECT_EQ(Pie->ExplodedSlice().Value(0), 30);
    EXPECT_EQ(Pie->ExplodedSlice().Value(2), 10);
    // The entry at index 1 goes and the later ones move up. The exploded list becomes 30, 10, and
    // the height of 50 disappears with its point. Otherwise the settings would stick to the wrong
    // slices.
    Pie->DeletePoint(1);
    EXPECT_EQ(Pie->SliceHeights().Value(1), 0);
    EXPECT_EQ(Pie->ExplodedSlice().Value(1), 10);
    // The lists and the angles are emptied with the points, so new data does not inherit old
    // settings.
    Pie->ClearPoints();
    EXPECT_EQ(Pie->ExplodedSlice().Count(), 0);
    EXPECT_EQ(Pie->SliceHeights().Count(), 0);
    EXPECT_TRUE(Pie->Angles().empty());
}

TEST_F(PieFixture, ExplodeBiggestExplodesTheFirstLargestSlice) {
    for (double v : {3.0, 9.0, 9.0, 1.0})
        Pie->Add(v);
    // Points 1 and 2 tie at 9. The first of them wins, and only that one moves out.
    Pie->SetExplodeBiggest(25);
    EXPECT_EQ(Pie->ExplodedSlice().Value(1), 25);
    EXPECT_EQ(Pie->ExplodedSlice().Value(2), 0);
}

// --- Drawing and hit test ---------------------------------------------------------------------------

TEST_F(PieFixture, SlicesDrawCounterClockwiseFromThreeOClockAndAreHit) {
    // Four equal values take 90 degrees each, so the middles of the slices lie at 45, 135, 225 and
    // 315.
    const TColor colours[] = {clRed, clLime, clBlue, clYellow};
    for (TColor c : colours)
        Pie->Add(1, "", c);
    Picture.Render();
    const double mids[] = {45, 135, 225, 315};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // At 0.6 of the radius the probe is well inside its slice, away from the centre and from
        // the borders. The pixel and the hit test must agree on the slice.
        const TPoint p = Along(Pie, mids[i], 0.6);
        EXPECT_EQ(Picture.At(p.X, p.Y), colours[i]);
        EXPECT_EQ(Pie->PointAtPixel(p.X, p.Y), i);
    }
    // Beyond the circle no slice is hit, which PointAtPixel reports as -1.
    const TPoint outside = Along(Pie, 45, 1.3);
    EXPECT_EQ(Pie->PointAtPixel(outside.X, outside.Y), -1);

    // Rotated by 90 degrees, the first slice lies in the upper left.
    Pie->SetRotationAngle(450);
    // The angle wraps at a full turn: 450 - 360 = 90.
    EXPECT_EQ(Pie->RotationAngle(), 90);
    Picture.Render();
    // The first slice now spans 90 to 180 degrees, so its middle is at 135.
    const TPoint p = Along(Pie, 135, 0.6);
    EXPECT_EQ(Picture.At(p.X, p.Y), clRed);
    EXPECT_EQ(Pie->PointAtPixel(p.X, p.Y), 0);
}

TEST_F(PieFixture, AnExplodedSliceMovesOutAndIsHitThere) {
    // Red is 1 of 4 and spans 0 to 90 degrees. Its middle at 45 points up and to the right, so
    // both offsets must be positive.
    Pie->Add(1, "", clRed);
    Pie->Add(3, "", clLime);
    Pie->ExplodedSlice().SetValue(0, 40);
    Picture.Render();
    ASSERT_TRUE(Pie->AnyExploded());
    int dx = 0, dy = 0;
    Pie->CalcExplodedOffset(0, dx, dy);
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    // Near the centre along the slice's middle lies the gap it left; further out, the slice.
    const TPoint gap = Along(Pie, 45, 0.15);
    EXPECT_EQ(Picture.At(gap.X, gap.Y), clWhite);
    // A positive dy means upwards, while pixel rows count downwards, so it is subtracted from Y.
    const TPoint moved(Along(Pie, 45, 0.6).X + dx, Along(Pie, 45, 0.6).Y - dy);
    EXPECT_EQ(Picture.At(moved.X, moved.Y), clRed);
    EXPECT_EQ(Pie->PointAtPixel(moved.X, moved.Y), 0);
    // The circle made room for the moved slice.
    EXPECT_LE(Pie->CircleRect().Right + dx, Picture.Target.Width());
    EXPECT_LE(Pie->CircleRect().Right, Picture.Chart->ChartRect().Right - dx / 2);
}

// However far a slice moves out, the circle gives it room: the moved slice stays inside the chart.
TEST_F(PieFixture, AnExplodedSliceStaysInsideTheChart) {
    Pie->Add(1, "", clRed);
    Pie->Add(3, "", clLime);
    for (int percent : {20, 40, 80}) {
        SCOPED_TRACE(percent);
        Pie->ExplodedSlice().SetValue(0, percent);
        Picture.Render();
        const TRect chart = Picture.Chart->ChartRect();
        // Starts inside out, with the left edge at the far right and the right edge at -1, so the
        // first red pixel sets all four sides. If no red is found the rectangle stays inverted,
        // which the assertion after the loops catches.
        TRect red(Picture.Target.Width(), Picture.Target.Height(), -1, -1);
        for (int y = 0; y < Picture.Target.Height(); ++y)
            for (int x = 0; x < Picture.Target.Width(); ++x)
                if (Picture.At(x, y) == clRed) {
                    red.Left = std::min(red.Left, x);
                    red.Top = std::min(red.Top, y);
                    // The right and bottom edges are exclusive, hence the one added.
                    red.Right = std::max(red.Right, x + 1);
                    red.Bottom = std::max(red.Bottom, y + 1);
                }
        ASSERT_GT(red.Right, red.Left);
        EXPECT_GE(red.Top, chart.Top);
        EXPECT_LE(red.Right, chart.Right);
        EXPECT_GE(red.Left, chart.Left);
        EXPECT_LE(red.Bottom, chart.Bottom);
    }
}

// A single slice starts and ends on the same border, so the fill is probed in twelve directions,
// from 15 to 345 degrees, to show that it goes all the way round.
TEST_F(PieFixture, OnePointDrawsAFullEllipse) {
    Pie->Add(5, "", clBlue);
    Picture.Render();
    for (int deg = 15; deg < 360; deg += 30) { // off the border from the centre to 3 o'clock
        const TPoint p = Along(Pie, deg, 0.8);
        EXPECT_EQ(Picture.At(p.X, p.Y), clBlue) << deg;
    }
}

TEST_F(PieFixture, ACircleUnderFivePixelsDrawsNoSlices) {
    Pie->Add(5, "", clBlue);
    // A radius of 2 gives a width of 4, just under the limit of five pixels. The ink is counted in
    // a square of 20 pixels around the centre, much larger than the circle would be.
    Pie->SetCustomXRadius(2);
    Picture.Render();
    EXPECT_EQ(Pie->CircleWidth(), 4);
    EXPECT_EQ(Picture.Ink(TRect(Pie->CircleXCenter() - 10, Pie->CircleYCenter() - 10,
                                Pie->CircleXCenter() + 10, Pie->CircleYCenter() + 10)),
              0);
}

TEST(PieCircled, CircledMakesTheEllipseRoundOnTheScreen) {
    // The driver is created before the first render, because a round pie depends on the screen's
    // size.
    TTestDriver driver; // the screen's size
    TChartPicture picture(400, 300);
    auto* pie = new TPieSeries(nullptr);
    picture.Chart->AddSeries(pie);
    pie->Add(5);
    picture.Render();
    EXPECT_NE(pie->XRadius(), pie->YRadius()); // the chart is wider than high
    pie->SetCircled(true);
    picture.Render();
    EXPECT_EQ(pie->XRadius(), pie->YRadius());
    // The screen's pixels are square: its area measures as its pixels do.
    const double screen = static_cast<double>(GetSystemMetrics(SM_CXSCREEN)) / GetSystemMetrics(SM_CYSCREEN);
    // The ratio is width over height: a screen of 1920 by 1080 gives about 1.78 on both sides.
    EXPECT_DOUBLE_EQ(TCustomPlotPanel::DeviceAspectRatio(picture.Target.Canvas()), screen);
}

TEST_F(PieFixture, CircledAndRadiiGoToTheWholeFamily) {
    TPieSeries* second = AddPie();
    // This radius is there to be undone: making the first pie round must put the second one's 40
    // back to 0.
    second->SetCustomXRadius(40);
    Pie->SetCircled(true);
    EXPECT_TRUE(second->Circled());
    EXPECT_EQ(second->CustomXRadius(), 0);
    Pie->SetCustomYRadius(30);
    EXPECT_EQ(second->CustomYRadius(), 30);
}

TEST_F(PieFixture, SeveralPiesShareTheChartInAGrid) {
    TPieSeries* pies[3] = {Pie, AddPie(), AddPie()};
    for (TPieSeries* p : pies)
        for (double v : {1.0, 2.0, 3.0})
            p->Add(v);
    Picture.Render();
    const TRect chart = Picture.Chart->ChartRect();
    // Two columns and two rows: the third pie sits under the first.
    EXPECT_LT(pies[0]->CircleXCenter(), pies[1]->CircleXCenter());
    // Pies in the same row share their centre's Y, and pies in the same column share its X.
    EXPECT_EQ(pies[0]->CircleYCenter(), pies[1]->CircleYCenter());
    EXPECT_EQ(pies[0]->CircleXCenter(), pies[2]->CircleXCenter());
    EXPECT_LT(pies[0]->CircleYCenter(), pies[2]->CircleYCenter());
    // The bottom edge is exclusive, so the two circles may touch but not overlap.
    EXPECT_LT(pies[0]->CircleRect().Bottom, pies[2]->CircleRect().Top + 1);
    // The chart rectangle comes back after each pie.
    EXPECT_EQ(Picture.Chart->ChartRect(), chart);
    // Once none of the three takes part in the grid, each uses the whole plot and their centres
    // coincide.
    pies[1]->SetMultiPie(mpDisabled);
    pies[0]->SetMultiPie(mpDisabled);
    pies[2]->SetMultiPie(mpDisabled);
    Picture.Render();
    EXPECT_EQ(pies[0]->CircleXCenter(), pies[1]->CircleXCenter());
}

TEST_F(PieFixture, MarksSitOutsideTheCircleAndShrinkIt) {
    // Two equal values halve the circle: the first slice spans 0 to 180 degrees and its middle
    // points straight up, so its mark belongs above the circle.
    Pie->Add(1, "North");
    Pie->Add(1, "South");
    Picture.Render();
    // Kept for comparison, since the next render changes the radius.
    const int withoutMarks = Pie->XRadius();
    Pie->Marks()->SetVisible(true);
    Pie->Marks()->SetStyle(smsLabel);
    Picture.Render();
    EXPECT_LT(Pie->XRadius(), withoutMarks);
    // The first slice's mark stands above the circle's middle line, beyond the radius.
    const TSeriesMarkPosition* p = Pie->Marks()->Positions().Position(0);
    ASSERT_NE(p, nullptr);
    EXPECT_LT(p->ArrowTo.Y, Pie->CircleYCenter() - Pie->YRadius());
}

// --- The chart's 3D view ----------------------------------------------------------------------------

TEST(PieView3D, APieSetsTheChartsViewAndGivesItBackWhenItGoes) {
    TChartPicture picture;
    TView3DOptions* view = picture.Chart->View3DOptions();
    // These values differ from the ones a pie sets, so each check can tell which view is in force.
    view->SetOrthogonal(true);
    view->SetElevation(345);
    view->SetRotation(345);
    view->SetPerspective(15);
    auto expectOriginal = [&] {
        EXPECT_TRUE(view->Orthogonal());
        EXPECT_EQ(view->Elevation(), 345);
        EXPECT_EQ(view->Rotation(), 345);
        EXPECT_EQ(view->Perspective(), 15);
    };
    auto expectPie = [&] {
        EXPECT_FALSE(view->Orthogonal());
        EXPECT_EQ(view->Elevation(), 315);
        EXPECT_EQ(view->Rotation(), 360);
        EXPECT_EQ(view->Perspective(), 0);
        EXPECT_EQ(view->Tilt(), 0);
    };

    auto* pie = new TPieSeries(nullptr);
    // Adding an active pie is enough to change the view; nothing is drawn in this test.
    picture.Chart->AddSeries(pie);
    {
        SCOPED_TRACE("step 2");
        expectPie();
    }
    // The pie remains in the chart, but while it is inactive the chart must have its own view
    // back.
    pie->SetActive(false);
    {
        SCOPED_TRACE("step 4");
        expectOriginal();
    }
    pie->SetActive(true);
    {
        SCOPED_TRACE("step 6");
        expectPie();
    }
    // Removing does not delete the pie, which the test goes on using.
    picture.Chart->RemoveSeries(pie);
    {
        SCOPED_TRACE("step 8");
        expectOriginal();
    }
    // Once the view has been given back the pie holds no saved copy, so the next chart it joins is
    // saved afresh.
    EXPECT_EQ(pie->SavedView3D(), nullptr);

    // Joining through the parent property must have the same effect as AddSeries.
    pie->SetParentChart(picture.Chart.get());
    {
        SCOPED_TRACE("step 12");
        expectPie();
    }
    // Deleted while still in the chart: the pie has to restore the view on its way out.
    delete pie;
    expectOriginal();
}

// --- Among other series -----------------------------------------------------------------------------

// A pie in a chart beside other series is drawn whole, in its own colours, and leaves the others drawn.
TEST(PieAmongSeries, EverySliceAndEveryOtherSeriesIsDrawn) {
    struct TCase {
        const char* Name;
        bool View3D;
        bool AxisSeries; // a line, a bar and a fast line before the pies
        int Pies;
    };
    const TCase cases[] = {
        {"3D, a pie after a line, a bar and a fast line", true, true, 1},
        {"flat, a pie after a line, a bar and a fast line", false, true, 1},
        {"3D, two pies alone", true, false, 2},
    };
    // Each slice of each pie has a colour of its own, so counting one colour measures exactly one
    // slice.
    const TColor slices[2][3] = {{0x2020E0, 0x20B020, 0xE05020}, {0x00C0F0, 0xB000B0, 0x808000}};
    const TColor line = 0x4060A0, bar = 0xA0A000, fastLine = 0x6000C0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChartPicture picture(640, 420);
        picture.Chart->SetView3D(c.View3D);
        picture.Chart->Legend()->SetVisible(false);
        if (c.AxisSeries) {
            // Values apart, so that none hides another.
            auto add = [&](TChartSeries* S, TColor Color, double Y0, double DY) {
                S->SetSeriesColor(Color);
                for (int i = 0; i < 8; ++i)
                    S->AddXY(i, Y0 + DY * (i % 3));
                picture.Chart->AddSeries(S);
            };
            add(new TLineSeries(nullptr), line, 45, -10);
            add(new TBarSeries(nullptr), bar, 20, 10);
            add(new TFastLineSeries(nullptr), fastLine, 10, 5);
        }
        for (int k = 0; k < c.Pies; ++k) {
            auto* pie = new TPieSeries(nullptr);
            pie->Marks()->SetVisible(false);
            // Small enough to leave the other series in sight.
            pie->SetCustomXRadius(90);
            pie->SetCustomYRadius(70);
            // The values 30, 40 and 50 add up to 120, so the slices take 90, 120 and 150 degrees.
            for (int i = 0; i < 3; ++i)
                pie->Add(30.0 + 10 * i, "", slices[k][i]);
            picture.Chart->AddSeries(pie);
        }
        picture.Render();
        // The name is built from the view and the company the pie keeps, which gives the three
        // cases three different files.
        SaveEvidence(picture.Target, std::string("pie-among-") + (c.View3D ? "3d" : "flat") +
                                         (c.AxisSeries ? "-axis-series" : "-pies") + ".png");
        for (int k = 0; k < c.Pies; ++k)
            for (TColor slice : slices[k])
                EXPECT_GT(picture.Count(slice), 400) << "pie " << k << ", slice colour " << std::hex << slice;
        if (c.AxisSeries) {
            // A line covers far fewer pixels than a slice and may be partly hidden by the pie, so
            // a much lower count is enough.
            for (TColor other : {line, bar, fastLine})
                EXPECT_GT(picture.Count(other), 20) << "series colour " << std::hex << other;
        }
    }
}

// --- Gallery ----------------------------------------------------------------------------------------

TEST_F(PieFixture, GallerySubTypesAreCompleteAndApply) {
    // As with the line series, the position in the list is the number given to
    // ApplyGallerySubType, so the order is checked as strictly as the names.
    std::vector<std::string> names;
    Pie->AddGallerySubTypes([&](const std::string& Name) { names.push_back(Name); });
    EXPECT_EQ(names, (std::vector<std::string>{ChartTextSubGalleryNormal, ChartTextSubGalleryPatterns,
                                               ChartTextSubGalleryExploded, ChartTextSubGalleryShadow,
                                               ChartTextSubGalleryMarks, ChartTextSubGallerySemiPie,
                                               ChartTextSubGalleryNoBorder, ChartTextSubGalleryDarkBorder}));
    // The sub-types below pile up on this one pie, so each check reads only what the latest one
    // changed.
    Pie->FillSampleValues(6);
    Pie->ApplyGallerySubType(1);
    EXPECT_TRUE(Pie->UsePatterns());
    Pie->ApplyGallerySubType(2);
    EXPECT_EQ(Pie->ExplodeBiggest(), 30);
    Pie->ApplyGallerySubType(3);
    EXPECT_EQ(Pie->Shadow()->HorizSize(), 10);
    EXPECT_EQ(Pie->Shadow()->VertSize(), 10);
    Pie->ApplyGallerySubType(4);
    EXPECT_TRUE(Pie->Marks()->Visible());
    // The marks sub-type also replaces the data: the six sample points are gone and two labelled
    // ones take their place.
    ASSERT_EQ(Pie->Count(), 2);
    EXPECT_EQ(Pie->XLabel(0), "A");
    EXPECT_EQ(Pie->YValues()->Items(1), 70);
    Pie->ApplyGallerySubType(5);
    EXPECT_EQ(Pie->AngleSize(), 180);
    Pie->ApplyGallerySubType(6);
    EXPECT_FALSE(Pie->PiePen()->Visible());
    Pie->ApplyGallerySubType(7);
    EXPECT_EQ(Pie->DarkPen(), 32);
}

TEST_F(PieFixture, SampleValuesAreEightLabelledPositiveValues) {
    Pie->FillSampleValues();
    ASSERT_EQ(Pie->Count(), 8);
    EXPECT_EQ(Pie->XLabel(0), ChartTextPieSampleCars);
    EXPECT_EQ(Pie->XLabel(7), ChartTextPieSampleChairs);
    for (int i = 0; i < 8; ++i) {
        EXPECT_GE(Pie->YValues()->Items(i), 1);
        EXPECT_LE(Pie->YValues()->Items(i), 1000);
    }
}

TEST_F(PieFixture, GallerySwitchTurnsTheViewAndCirclesFlatPies) {
    // Switching to flat also makes the pie round, and switching back undoes that along with the
    // view.
    Pie->GallerySwitch3D(false);
    EXPECT_FALSE(Picture.Chart->View3D());
    EXPECT_TRUE(Pie->Circled());
    Pie->GallerySwitch3D(true);
    EXPECT_TRUE(Picture.Chart->View3D());
    EXPECT_FALSE(Pie->Circled());
    // The gallery uses its own angles here, 305 and 0, not the 315 and 360 that a pie sets when it
    // joins a chart.
    EXPECT_EQ(Picture.Chart->View3DOptions()->Elevation(), 305);
    EXPECT_EQ(Picture.Chart->View3DOptions()->Rotation(), 0);
}

TEST(PieCopy, AssignCopiesThePieSettings) {
    TPieSeries a(nullptr), b(nullptr);
    a.SetAngleSize(200);
    a.SetDarkPen(40);
    a.SetCircled(true);
    a.SetRotationAngle(30);
    a.ExplodedSlice().SetValue(1, 20);
    a.OtherSlice()->SetStyle(poBelowValue);
    a.OtherSlice()->SetText("Rest");
    a.Shadow()->SetHorizSize(4);
    // Switched off in the source to show that Assign leaves the pie's colouring by point on.
    a.SetColorEachPoint(false);
    b.Assign(&a);
    EXPECT_EQ(b.AngleSize(), 200);
    EXPECT_EQ(b.DarkPen(), 40);
    EXPECT_TRUE(b.Circled());
    EXPECT_EQ(b.RotationAngle(), 30);
    EXPECT_EQ(b.ExplodedSlice().Value(1), 20);
    EXPECT_EQ(b.OtherSlice()->Style(), poBelowValue);
    EXPECT_EQ(b.OtherSlice()->Text(), "Rest");
    EXPECT_EQ(b.Shadow()->HorizSize(), 4);
    EXPECT_TRUE(b.ColorEachPoint());
    EXPECT_EQ(TPieSeries(nullptr).OtherSlice()->Text(), ChartTextOther);
    EXPECT_EQ(TPieSeries(nullptr).Shadow()->Color(), static_cast<TColor>(0xA0A0A0));
}

// --- Evidence ---------------------------------------------------------------------------------------

void FillSales(TPieSeries* Pie, double Scale = 1) {
    // The values add up to 1008, so at a scale of 1 the last four products are each below 3
    // percent: Bikes, the largest of them, is about 2.5. Lamps, at about 8.9, is well above. The
    // expectations on the other slice depend on this split.
    const std::pair<const char*, double> sales[] = {{"Cars", 420},  {"Phones", 260}, {"Tables", 180},
                                                    {"Lamps", 90},  {"Bikes", 25},   {"Chairs", 15},
                                                    {"Clocks", 10}, {"Pens", 8}};
    for (const auto& [label, value] : sales)
        Pie->Add(value * Scale, label);
}

TEST(PieEvidence, FlatPieExplodedWithOtherSlice) {
    TChartPicture picture(640, 420);
    picture.Chart->Title()->Text()->SetText("Sales by product");
    auto* pie = new TPieSeries(nullptr);
    picture.Chart->AddSeries(pie);
    FillSales(pie);
    pie->SetExplodeBiggest(20);
    pie->OtherSlice()->SetStyle(poBelowPercent);
    pie->OtherSlice()->SetValue(3);
    pie->Marks()->SetStyle(smsLabelPercent);
    pie->Shadow()->SetBothSizes(6);
    TChartLegend* otherLegend = pie->OtherSlice()->Legend();
    otherLegend->SetVisible(true);
    otherLegend->SetAlignment(laLeft);
    picture.Render();
    SaveEvidence(picture.Target, "pie-2d.png");
    // The other slice's own legend lists the four grouped products.
    EXPECT_EQ(otherLegend->ItemCount(), 4);
    // Bikes, at index 4, is the first product under the limit.
    EXPECT_EQ(pie->LegendSourceIndex(otherLegend, 0), 4);
    // The grouped products are gone from the pie; their sum is one slice labelled "Other".
    const int other = pie->OtherSliceIndex();
    ASSERT_NE(other, -1);
    EXPECT_EQ(pie->YValues()->Items(other), 25 + 15 + 10 + 8);
    // A point on the slice's middle at 0.7 of the radii. No offset is needed, because only the
    // biggest slice is moved out.
    const TPoint mid = [&] {
        const auto& a = pie->Angles()[other];
        const double r = 0.7;
        return TPoint(pie->CircleXCenter() + static_cast<int>(std::cos(a.MidAngle) * pie->XRadius() * r),
                      pie->CircleYCenter() - static_cast<int>(std::sin(a.MidAngle) * pie->YRadius() * r));
    }();
    EXPECT_EQ(pie->PointAtPixel(mid.X, mid.Y), other);
    // The four products that kept their slices, plus the other slice.
    EXPECT_EQ(picture.Chart->Legend()->ItemCount(), 5);
}

// The gallery's "Exploded" pie: the biggest slice moved out by 30 % of the radius.
TEST(PieEvidence, ExplodedPie) {
    TChartPicture picture(640, 420);
    picture.Chart->Title()->Text()->SetText("Exploded pie");
    auto* pie = new TPieSeries(nullptr);
    picture.Chart->AddSeries(pie);
    FillSales(pie);
    pie->SetExplodeBiggest(30);
    pie->Marks()->SetStyle(smsLabelPercent);
    picture.Render();
    SaveEvidence(picture.Target, "pie-exploded.png");
    ASSERT_TRUE(pie->AnyExploded());
}

TEST(PieEvidence, ThreeDimensionalPieAndItsEnhancedMetafile) {
    TChartPicture picture(640, 420);
    picture.Chart->SetView3D(true);
    picture.Chart->Title()->Text()->SetText("Sales by product (3D)");
    auto* pie = new TPieSeries(nullptr);
    picture.Chart->AddSeries(pie);
    FillSales(pie);
    pie->ExplodedSlice().SetValue(0, 15);
    pie->Marks()->SetStyle(smsLabel);
    picture.Render();
    SaveEvidence(picture.Target, "pie-3d.png");
    // Slices are drawn: the first one's colour shows inside the circle.
    EXPECT_GT(picture.Ink(pie->CircleRect()), pie->CircleWidth() * pie->CircleHeight() / 3);
    picture.Chart->SaveAsEMF((EvidenceDir() / "pie-3d.emf").string());
    // The size shows that the file holds drawing records and not just a header.
    EXPECT_TRUE(std::filesystem::file_size(EvidenceDir() / "pie-3d.emf") > 1000);
}

TEST(PieEvidence, SeveralPiesInOneChart) {
    TTestDriver driver; // the screen's size for round pies
    TChartPicture picture(640, 480);
    picture.Chart->Title()->Text()->SetText("Three years of sales");
    picture.Chart->Legend()->SetVisible(false);
    for (int k = 0; k < 3; ++k) {
        auto* pie = new TPieSeries(nullptr);
        pie->SetTitle("Year " + std::to_string(2024 + k));
        picture.Chart->AddSeries(pie);
        // The third value stays at 180 while the others move with the year: the first falls from
        // 420 to 300 and the last rises from 90 to 190.
        const double values[] = {420.0 - 60 * k, 260.0 + 40 * k, 180, 90.0 + 50 * k};
        const char* labels[] = {"Cars", "Phones", "Tables", "Lamps"};
        for (int i = 0; i < 4; ++i)
            pie->Add(values[i], labels[i]);
        pie->SetRotationAngle(30 * k);
        pie->SetCircled(true);
        // Only the middle pie goes without marks, which the comparison of radii at the end relies
        // on.
        pie->Marks()->SetVisible(k != 1);
    }
    picture.Render();
    SaveEvidence(picture.Target, "multi-pie.png");
    auto* first = static_cast<TPieSeries*>(picture.Chart->SeriesAt(0));
    auto* second = static_cast<TPieSeries*>(picture.Chart->SeriesAt(1));
    // The pie without marks leaves the same room as its neighbour with marks.
    EXPECT_EQ(first->XRadius(), second->XRadius());
}

using PieMetafile = TempFolderTest;

// The 3D pie's enhanced metafile opens in LibreOffice and shows the pie: its slice colours inside.
TEST_F(PieMetafile, OpensInLibreOffice) {
    // Where the tool is not installed the test is skipped instead of failing, and the reason is
    // reported.
    if (const std::string missing = testtool::LibreOfficeDrawMissing(); !missing.empty())
        SKIP_WITHOUT_TOOL(missing);

    TChartPicture picture(400, 300);
    picture.Chart->SetView3D(true);
    picture.Chart->Legend()->SetVisible(false);
    auto* pie = new TPieSeries(nullptr);
    picture.Chart->AddSeries(pie);
    pie->Marks()->SetVisible(false);
    pie->Add(1, "", clRed);
    pie->Add(1, "", clBlue);
    picture.Chart->SaveAsEMF(Path("pie.emf"));
    // The result lands beside the metafile under the same base name, as pie.png.
    testtool::ConvertWithLibreOffice(FFolder, "png", "pie.emf");

    TPngImage png;
    ASSERT_NO_THROW(png.LoadFromFile(Path("pie.png")));
    const TPixelImage& page = png.Image();
    int red = 0, blue = 0;
    for (int y = 0; y < page.Height; ++y)
        for (int x = 0; x < page.Width; ++x) {
            const uint32_t c = page.At(x, y) & 0x00FFFFFF; // 0xRRGGBB
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            // Loose limits take the place of exact colours, because the converter scales the
            // picture and may blend edges.
            red += r > 150 && g < 80 && b < 80;
            blue += b > 150 && r < 80 && g < 80;
        }
    EXPECT_GT(red, 500);
    EXPECT_GT(blue, 500);
}

} // namespace
