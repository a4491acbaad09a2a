/*
 * Checks the numeric routines for data frames: statistics over an index range, a moving average,
 * arithmetic between frames, lookup of the index nearest an x value, and a peak finder with its
 * filters. Small inputs worked out by hand pin the results and the edge cases, such as empty,
 * null, one-point and NaN input. The moving average and the peak filters must also agree exactly
 * with plain reference loops kept here, run on random data from fixed seeds. Several routines are
 * called both on plain vectors and on chart series built by MakeFrame. The cost of the filters is
 * checked by counting work, not by timing.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/FrameFixture.h"
#include "analysis/UnitMath.h"
#include "platform/rtl/Exception.h"

using namespace analysis;
using analysis_test::MakeFrame;
using analysis_test::Ramp;
using analysis_test::XsOf;
using analysis_test::YsOf;

namespace {

// NaN compares unequal even to itself, so results that should be NaN are tested with std::isnan
// rather than EXPECT_EQ.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Collects the four output arguments of SeriesStatistics, in the order in which that function
// takes them.
struct TStats {
    double Deviation, Mean, Maximum, Minimum;
};

// Start and End are both inclusive point indices: 0 to 7 covers eight values. The result starts
// zeroed, so no field is read uninitialised.
TStats Stats(const std::vector<double>& Y, int Start, int End) {
    TStats s{};
    SeriesStatistics(Y, Start, End, s.Deviation, s.Mean, s.Maximum, s.Minimum);
    return s;
}

// --- Statistics ---

TEST(Statistics, KnownData) {
    // The sum is 40 over 8 points, so the mean is 5. The squared distances from it are 9, 1, 1, 1,
    // 0, 0, 4 and 16, which add up to the 32 used for the deviation.
    const std::vector<double> y = {2, 4, 4, 4, 5, 5, 7, 9};
    const TStats s = Stats(y, 0, 7);
    EXPECT_DOUBLE_EQ(s.Mean, 5);
    EXPECT_DOUBLE_EQ(s.Maximum, 9);
    EXPECT_DOUBLE_EQ(s.Minimum, 2);
    EXPECT_DOUBLE_EQ(s.Deviation, std::sqrt(32.0 / 7)); // sample deviation: n - 1
    EXPECT_DOUBLE_EQ(SeriesMean(y, 0, 7), 5);
    // The squares add up to 232, and 232 / 8 = 29. Unlike the deviation, the root mean square
    // divides by n.
    EXPECT_DOUBLE_EQ(SeriesRms(y, 0, 7), std::sqrt(29.0));
    // A part of the frame.
    EXPECT_DOUBLE_EQ(SeriesMean(y, 1, 3), 4);
    // Points 6 and 7 hold 7 and 9: (49 + 81) / 2 = 65.
    EXPECT_DOUBLE_EQ(SeriesRms(y, 6, 7), std::sqrt(65.0));
}

TEST(Statistics, TwoValues) {
    const TStats s = Stats({1, 3}, 0, 1);
    EXPECT_EQ(s.Mean, 2);
    EXPECT_EQ(s.Maximum, 3);
    EXPECT_EQ(s.Minimum, 1);
    // Both values lie 1 from the mean, so the variance is (1 + 1) / (2 - 1) = 2.
    EXPECT_DOUBLE_EQ(s.Deviation, std::sqrt(2.0));
}

TEST(Statistics, OnePointRange) {
    const std::vector<double> y = {1, -3, 5};
    EXPECT_EQ(SeriesMean(y, 1, 1), -3);
    // With one point the root mean square is the absolute value, so the sign of -3 is lost.
    EXPECT_EQ(SeriesRms(y, 1, 1), 3);
    // No overflow through the square for one point.
    EXPECT_EQ(SeriesRms(std::vector<double>{-1e200}, 0, 0), 1e200);
    const TStats s = Stats(y, 1, 1);
    EXPECT_EQ(s.Mean, -3);
    EXPECT_EQ(s.Maximum, -3);
    EXPECT_EQ(s.Minimum, -3);
    // The sample deviation would divide by n - 1 = 0 here; one point must give 0 and not NaN.
    EXPECT_EQ(s.Deviation, 0);
}

TEST(Statistics, RangeIsOrderedAndClipped) {
    const std::vector<double> y = {7, 1, 8, 2, 9, 3, 4};
    // Swapped bounds select the same points 2 to 5. The results are compared exactly, so both
    // calls have to add in the same order.
    const TStats forward = Stats(y, 2, 5), backward = Stats(y, 5, 2);
    EXPECT_EQ(forward.Mean, backward.Mean);
    EXPECT_EQ(forward.Deviation, backward.Deviation);
    EXPECT_EQ(forward.Maximum, backward.Maximum);
    // An end past the frame is cut to the last index, 6, leaving (9 + 3 + 4) / 3.
    EXPECT_EQ(SeriesMean(y, 4, 100), SeriesMean(y, 4, 6));
    EXPECT_EQ(SeriesRms(y, -5, 1), SeriesRms(y, 0, 1));
    // Ranges lying wholly outside the frame read only points that exist.
    EXPECT_EQ(SeriesMean(y, 10, 20), 4);
    // The bounds are put in order as -5 to 0 and then cut to the frame, which leaves point 0 with
    // its value 7.
    EXPECT_EQ(SeriesMean(y, 0, -5), 7);
    // Both bounds are cut to the last index, so the maximum is the last value, 4, and not the
    // frame's largest, 9.
    EXPECT_EQ(Stats(y, 50, 60).Maximum, 4);
}

// A maximum search that started from 0 would report 0 for this frame.
TEST(Statistics, AllNegativeFrame) {
    const TStats s = Stats({-5, -2, -9, -3}, 0, 3);
    EXPECT_EQ(s.Maximum, -2);
    EXPECT_EQ(s.Minimum, -9);
}

TEST(Statistics, EmptyFrame) {
    const std::vector<double> none;
    EXPECT_EQ(SeriesMean(none, 0, 10), 0);
    EXPECT_EQ(SeriesRms(none, 0, 10), 0);
    // Without points the mean and deviation are 0, but the extremes are not: they come back as two
    // fixed values with the maximum below the minimum. Code that uses the extremes has to rule out
    // an empty frame first.
    const TStats s = Stats(none, 0, 10);
    EXPECT_EQ(s.Deviation, 0);
    EXPECT_EQ(s.Mean, 0);
    // Comparing the bits pins the exact value, where EXPECT_DOUBLE_EQ would also accept its close
    // neighbours.
    EXPECT_EQ(std::bit_cast<uint64_t>(s.Maximum), 0x0000000000000001u);
    EXPECT_EQ(std::bit_cast<uint64_t>(s.Minimum), 0x7FEE42D130773B76u);
    // The typed variable selects the overload for series; a null frame gives the same mean of 0 as
    // an empty one.
    chart::TChartSeries* noFrame = nullptr;
    EXPECT_EQ(SeriesMean(noFrame, 0, 1), 0);
}

TEST(Statistics, ThroughSeries) {
    // A single list passed to MakeFrame supplies the Y values; with two lists the first one is the
    // x values.
    auto f = MakeFrame({1, 3});
    TStats s{};
    SeriesStatistics(f.get(), 0, 1, s.Deviation, s.Mean, s.Maximum, s.Minimum);
    EXPECT_EQ(s.Mean, 2);
    EXPECT_DOUBLE_EQ(s.Deviation, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(SeriesRms(f.get(), 0, 1), std::sqrt(5.0));
    EXPECT_EQ(SeriesMean(f.get(), 1, 1), 3);
}

// --- Moving average ---

// The window shrinks symmetrically at both ends, summed in index order.
std::vector<double> NaiveMovingAverage(const std::vector<double>& y, int w) {
    // An even width acts like the odd one below it: w = 4 gives h = 1, just as w = 3 does. The
    // lower bound of 0 turns widths below 1 into a plain copy.
    const int n = static_cast<int>(y.size()), h = std::max((w - 1) / 2, 0);
    std::vector<double> out(y.size());
    for (int i = 0; i < n; ++i) {
        // The reach is cut to the nearer end on both sides at once, so the window stays centred on
        // i. With 10 points and h = 2, point 8 has one neighbour to its right and therefore uses
        // one on each side.
        const int r = std::min({h, i, n - 1 - i});
        double s = 0;
        // The order of the additions is part of the contract: the comparison with MovingAverage is
        // exact, and floating-point sums change with their order.
        for (int k = i - r; k <= i + r; ++k)
            s += y[k];
        out[i] = s / (2 * r + 1);
    }
    return out;
}

std::vector<double> Average(const std::vector<double>& y, int w) {
    // The output has to have the input's size before the call. Filling it with -1 makes a point
    // that MovingAverage skipped stand out.
    std::vector<double> out(y.size(), -1);
    MovingAverage(y, w, out);
    return out;
}

TEST(MovingAverage, ShrinksAtTheEnds) {
    const std::vector<double> y = {3, 9, 4, 1, 7, 2, 8, 6, 5, 10};
    // Width 5 reaches two points to each side, which shrinks to one at indices 1 and 8 and to none
    // at the two ends.
    const std::vector<double> out = Average(y, 5);
    EXPECT_EQ(out[0], y[0]);
    EXPECT_EQ(out[1], (3 + 9 + 4) / 3.0);
    EXPECT_EQ(out[2], (3 + 9 + 4 + 1 + 7) / 5.0);
    EXPECT_EQ(out[7], (2 + 8 + 6 + 5 + 10) / 5.0);
    EXPECT_EQ(out[8], (6 + 5 + 10) / 3.0);
    EXPECT_EQ(out[9], y[9]);
}

TEST(MovingAverage, WindowWiderThanFrame) {
    const std::vector<double> y = {1, 2, 4, 8, 16};
    // The half width of 10 exceeds the frame, so the position alone sets the reach: index 1
    // averages 1, 2 and 4, index 2 all five values, and index 3 averages 4, 8 and 16.
    const std::vector<double> out = Average(y, 21);
    EXPECT_EQ(out, (std::vector<double>{1, 7 / 3.0, 31 / 5.0, 28 / 3.0, 16}));
}

TEST(MovingAverage, SmallWidthsCopy) {
    // Width 2 copies because (2 - 1) / 2 is 0 in integer division. The smallest int is included
    // because subtracting 1 from it overflows, so the width must be checked before that step.
    const std::vector<double> y = {1, 5, 2, 8};
    for (int w : {1, 2, 0, -1, -7, std::numeric_limits<int>::min()})
        EXPECT_EQ(Average(y, w), y) << "width " << w;
}

// The vectorised interior must add exactly like the plain loop, for every size around its block edges.
TEST(MovingAverage, MatchesPlainSumsExactly) {
    // The fixed seed repeats the same values on each run, so a mismatch can be reproduced from the
    // printed n and w.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-1000, 1000);
    // Past about 80 points the interior is summed in one pass through the data (windows up to 64
    // points), the rest by blocks that may overlap it.
    for (int n : {0, 1, 2, 3, 15, 16, 17, 31, 33, 63, 64, 65, 79, 80, 100, 129, 143, 144, 200, 1000, 4096}) {
        std::vector<double> y(static_cast<size_t>(n));
        for (double& v : y)
            v = dist(gen);
        for (int w : {3, 5, 21, 31, 33, 57, 63, 65, 201, 2001})
            EXPECT_EQ(Average(y, w), NaiveMovingAverage(y, w)) << "n " << n << " w " << w;
    }
}

TEST(MovingAverage, NaNStaysInItsWindows) {
    std::vector<double> y(100, 1.0);
    // Width 5 places point 50 in the windows of points 48 to 52. A running sum that adds the
    // entering value and subtracts the leaving one would carry the NaN on to the points after 52.
    y[50] = NaN;
    const std::vector<double> out = Average(y, 5);
    for (int i = 0; i < 100; ++i) {
        if (i >= 48 && i <= 52)
            EXPECT_TRUE(std::isnan(out[i])) << i;
        else
            EXPECT_EQ(out[i], 1.0) << i;
    }
}

TEST(MovingAverage, ThroughSeries) {
    auto source = MakeFrame({10, 20, 30, 40}, {3, 9, 4, 1});
    // The target starts with a point of its own to show that the call replaces the old content
    // instead of appending to it.
    auto target = MakeFrame({99}, {99});
    MovingAverage(source.get(), target.get(), 3);
    EXPECT_EQ(XsOf(*target), (std::vector<double>{10, 20, 30, 40}));
    // With width 3 the inner points are (3 + 9 + 4) / 3 and (9 + 4 + 1) / 3, while the end points
    // are copied.
    EXPECT_EQ(YsOf(*target), (std::vector<double>{3, 16 / 3.0, 14 / 3.0, 1}));

    // A missing frame changes nothing; an empty source leaves the target cleared.
    MovingAverage(nullptr, target.get(), 3);
    EXPECT_EQ(target->Count(), 4);
    auto empty = MakeFrame({});
    MovingAverage(empty.get(), target.get(), 3);
    EXPECT_EQ(target->Count(), 0);
}

// --- Frame arithmetic ---

TEST(FrameArithmetic, FramesOfDifferentLengths) {
    auto a = MakeFrame({0, 1, 2}, {6, 8, 10});
    auto b = MakeFrame({5, 6}, {1, 2});
    // The shorter frame stands first on purpose, so the x values cannot simply be taken from the
    // first frame. The list holds plain pointers; a and b own the frames and must outlive the
    // calls.
    std::vector<chart::TChartSeries*> frames = {b.get(), a.get()};
    auto target = MakeFrame({});

    AverageFrames(frames, target.get());
    // The longest frame gives the x values; the third point is its Y[2] over the number of frames.
    EXPECT_EQ(XsOf(*target), (std::vector<double>{0, 1, 2}));
    // The points are (1 + 6) / 2, (2 + 8) / 2 and 10 / 2: the missing point counts as 0 and the
    // divisor stays the number of frames.
    EXPECT_EQ(YsOf(*target), (std::vector<double>{3.5, 5, 5}));

    AddFrames(frames, target.get());
    EXPECT_EQ(YsOf(*target), (std::vector<double>{7, 10, 10}));

    // The first frame has no third point: the result starts from 0 there.
    SubtractFrames(frames, target.get(), false);
    // The second frame is taken away from the first: 1 - 6, 2 - 8 and 0 - 10.
    EXPECT_EQ(YsOf(*target), (std::vector<double>{-5, -6, -10}));
    // With the flag set, negative differences become 0; the points themselves are kept.
    SubtractFrames(frames, target.get(), true);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{0, 0, 0}));
}

TEST(FrameArithmetic, SubtractOnlyPositive) {
    auto a = MakeFrame({5, 9});
    auto b = MakeFrame({7, 4});
    std::vector<chart::TChartSeries*> frames = {a.get(), b.get()};
    auto target = MakeFrame({});
    // The raw differences are 5 - 7 = -2 and 9 - 4 = 5; the second call below raises just the -2
    // to 0.
    SubtractFrames(frames, target.get(), false);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{-2, 5}));
    SubtractFrames(frames, target.get(), true);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{0, 5}));
}

TEST(FrameArithmetic, FewerThanTwoFramesLeaveTheTarget) {
    auto a = MakeFrame({5, 9});
    auto target = MakeFrame({1, 2, 3});
    // One frame or none is not enough for any of the three operations, and the target must keep
    // its old points rather than be cleared.
    std::vector<chart::TChartSeries*> one = {a.get()};
    AddFrames(one, target.get());
    SubtractFrames(one, target.get(), true);
    AverageFrames({}, target.get());
    EXPECT_EQ(YsOf(*target), (std::vector<double>{1, 2, 3}));
    // A missing frame in the list counts as a frame without points.
    std::vector<chart::TChartSeries*> withNull = {a.get(), nullptr};
    AverageFrames(withNull, target.get());
    // The null entry still counts in the divisor: 5 / 2 and 9 / 2.
    EXPECT_EQ(YsOf(*target), (std::vector<double>{2.5, 4.5}));
}

TEST(FrameArithmetic, Constants) {
    auto source = MakeFrame({1, 2, 3}, {4, -1, 0.5});
    auto target = MakeFrame({});
    AddConstant(source.get(), target.get(), 2);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{6, 1, 2.5}));
    EXPECT_EQ(XsOf(*target), (std::vector<double>{1, 2, 3}));
    SubtractConstant(source.get(), target.get(), false, 1);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{3, -2, -0.5}));
    // The flag acts on the result and not on the source: 0.5 is positive, but 0.5 - 1 is below 0
    // and becomes 0.
    SubtractConstant(source.get(), target.get(), true, 1);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{3, 0, 0}));
    MultiplyConstant(source.get(), target.get(), -2);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{-8, 2, -1}));
    // The divisor is a power of two and the quotients are exact in binary, so they can be compared
    // without a tolerance.
    DivideConstant(source.get(), target.get(), 4);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{1, -0.25, 0.125}));
    // A source that is also the target still reads its own old points.
    MultiplyConstant(target.get(), target.get(), 8);
    EXPECT_EQ(YsOf(*target), (std::vector<double>{8, -2, 1}));
}

TEST(FrameArithmetic, DivideByZeroRaisesAndLeavesTheTargetEmpty) {
    auto target = MakeFrame({1, 2});
    // The first point decides which error is raised: 4 / 0 is a division by zero, while 0 / 0 in
    // the second half of the test is an invalid operation.
    auto source = MakeFrame({4, 0});
    try {
        DivideConstant(source.get(), target.get(), 0);
        // Reached when nothing was thrown; without it the test would pass silently in that case.
        FAIL() << "no error";
    } catch (const plat::EZeroDivide& e) {
        EXPECT_EQ(e.Message(), "Floating point division by zero");
    }
    // The two points the target held before the call are gone as well, so a failed division does
    // not leave the old result in place.
    EXPECT_EQ(target->Count(), 0);

    auto zeroFirst = MakeFrame({0, 4});
    try {
        DivideConstant(zeroFirst.get(), target.get(), 0);
        FAIL() << "no error";
    } catch (const plat::EMathError& e) {
        EXPECT_EQ(e.Message(), "Invalid floating point operation");
    }

    // Nothing to divide: no error.
    auto empty = MakeFrame({});
    EXPECT_NO_THROW(DivideConstant(empty.get(), target.get(), 0));
}

// --- Band edges ---

TEST(NearestStepIndex, EvenlySpacedFrame) {
    // Ramp(2048) gives x values 0, 1, 2 and so on, so each x equals its own index.
    const std::vector<double> x = Ramp(2048);
    EXPECT_EQ(NearestStepIndex(x, 400), 400);
    EXPECT_EQ(NearestStepIndex(x, 500), 500);
    EXPECT_EQ(NearestStepIndex(x, 2.5), 2); // halves go to the even neighbour
    EXPECT_EQ(NearestStepIndex(x, 3.5), 4);
    EXPECT_EQ(NearestStepIndex(x, -40), 0);
    // The position must be limited to the frame while it is still a double, because converting
    // 1e300 to int is undefined.
    EXPECT_EQ(NearestStepIndex(x, 1e300), 2047);
    // The x values run 100, 90, ... 0. The position is (45 - 100) / -10 = 5.5, and the half goes
    // to the even index 6.
    EXPECT_EQ(NearestStepIndex(Ramp(11, 100, -10), 45), 6); // descending x
}

TEST(NearestStepIndex, DegenerateFramesNeverDivideByZero) {
    // An index of -1 stands for no points, so the result cannot be used as a subscript unchecked.
    EXPECT_EQ(NearestStepIndex(std::vector<double>{}, 5), -1);
    EXPECT_EQ(NearestStepIndex(std::vector<double>{3}, 5), 0);
    // Equal x values make the step 0, and dividing by it has to be avoided; the first point is the
    // answer.
    EXPECT_EQ(NearestStepIndex(std::vector<double>{3, 3, 3}, 5), 0);
    // NaN fails ordinary range comparisons and cannot be converted to int, so it needs its own way
    // to index 0.
    EXPECT_EQ(NearestStepIndex(Ramp(5), NaN), 0);
}

TEST(BandIndices, EdgesBecomePointIndicesOrTheWholeFrame) {
    struct TCase {
        const char* Name;
        std::vector<double> X;
        double From, To;
        // Both indices are inclusive. The empty frame expects 0 and -1, so a loop from Start to
        // End does nothing.
        int Start, End;
    };
    // Each edge is rounded as in NearestStepIndex: 2.4 gives 2 and 6.6 gives 7. Reversed edges are
    // put in order first. When the first and last x are equal no step exists, and the whole frame
    // is returned instead of point 0.
    const TCase cases[] = {
        {"inside", Ramp(10), 2.4, 6.6, 2, 7},     {"halves go to even", Ramp(10), 2.5, 5.5, 2, 6},
        {"reversed edges", Ramp(10), 7, 3, 3, 7}, {"beyond both ends", Ramp(10), -40, 400, 0, 9},
        {"one point", {5}, 0, 9, 0, 0},           {"equal first and last x", {3, 3, 3, 3}, 0, 1, 0, 3},
        {"no points", {}, 0, 1, 0, -1},
    };
    for (const TCase& c : cases) {
        // The start value of -7 is not an expected result in the table, so an output left
        // unwritten fails the test.
        int start = -7, end = -7;
        BandIndices(c.X, c.From, c.To, start, end);
        EXPECT_EQ(start, c.Start) << c.Name;
        EXPECT_EQ(end, c.End) << c.Name;
    }
}

// --- Peak finder ---

struct TPeakCase {
    const char* Name;
    std::vector<double> Y;
    PeakSettings Settings;
    // Both lists hold point indices into Y, not heights.
    std::vector<int> Peaks, Valleys;
};

// Copies the peaks into a vector, so one comparison covers count, order and values and a failure
// prints the list.
std::vector<int> PeakList(const TPeaksObject& p) {
    std::vector<int> v;
    for (int i = 0; i < p.PeakCount(); ++i)
        v.push_back(p.PeakAt(i));
    return v;
}

std::vector<int> ValleyList(const TPeaksObject& p) {
    std::vector<int> v;
    for (int i = 0; i < p.ValleyCount(); ++i)
        v.push_back(p.ValleyAt(i));
    return v;
}

// The default MinPeak lies so low that ordinary data is not filtered by height. Settings not
// assigned here keep the defaults of PeakSettings.
PeakSettings Delta(double Threshold, double MinPeak = -1e300) {
    PeakSettings s;
    s.Threshold = Threshold;
    s.MinPeak = MinPeak;
    return s;
}

TEST(FindPeaks, Cases) {
    PeakSettings keepHighest = Delta(1), keepFirst = Delta(1);
    keepHighest.WantedCount = keepFirst.WantedCount = 2;
    keepHighest.Highest = true;
    PeakSettings keepAll = Delta(1);
    // A wanted count of 0 means no limit.
    keepAll.WantedCount = 0;

    // A peak is accepted once the values fall by more than the threshold: 5 to 3 is a fall of
    // exactly 2 and does not count for Delta(2). A valley likewise needs a rise after it, so the
    // last peak may have none. When the lowest peak is removed, the valley at the same list
    // position goes too; keeping the first two peaks instead keeps the first two valleys,
    // including the one after the last kept peak.
    const std::vector<TPeakCase> cases = {
        {"two peaks, no trailing valley", {0, 5, 0, 5, 0}, Delta(2, 1), {1, 3}, {2}},
        {"minimum peak too high", {0, 5, 0, 5, 0}, Delta(2, 6), {}, {}},
        {"plateau keeps its first point", {0, 5, 5, 0}, Delta(2), {1}, {}},
        {"ramp without a fall", {0, 1, 2, 3, 4, 5}, Delta(2), {}, {}},
        {"fall not beyond the threshold", {0, 5, 3, 5, 3}, Delta(2), {}, {}},
        {"peak at the first point", {9, 1, 5, 0}, Delta(2), {0, 2}, {1}},
        {"all negative", {-10, -5, -10, -6, -10}, Delta(2, -20), {1, 3}, {2}},
        {"highest kept", {0, 3, 0, 9, 0, 5, 0}, keepHighest, {3, 5}, {4}},
        {"first kept", {0, 3, 0, 9, 0, 5, 0}, keepFirst, {1, 3}, {2, 4}},
        {"no limit", {0, 3, 0, 9, 0, 5, 0}, keepAll, {1, 3, 5}, {2, 4}},
        {"NaN points passed over", {0, NaN, 5, NaN, 0, 5, 0}, Delta(2), {2, 5}, {4}},
        {"negative threshold acts as 0", {0, 5, 4, 6, 1}, Delta(-3), {1, 3}, {2}},
        {"zero threshold", {0, 5, 4, 6, 1}, Delta(0), {1, 3}, {2}},
    };
    for (const TPeakCase& c : cases) {
        TPeaksObject peaks;
        // A leftover entry shows that FindPeaks clears the list before it adds its own peaks.
        peaks.AddPeak(99);
        const int found = FindPeaks(Ramp(static_cast<int>(c.Y.size())), c.Y, c.Settings, peaks);
        EXPECT_EQ(found, static_cast<int>(c.Peaks.size())) << c.Name;
        EXPECT_EQ(PeakList(peaks), c.Peaks) << c.Name;
        EXPECT_EQ(ValleyList(peaks), c.Valleys) << c.Name;
    }
}

TEST(FindPeaks, MinimumDistanceKeepsTheHighestOfCloseNeighbours) {
    // Two equal peaks 2 apart: the left one goes, with the valley at its list position.
    PeakSettings s = Delta(2);
    // The distance is measured in x units, not in points: the peaks at x 10 and 12 are 2 apart,
    // below the limit of 5.
    s.MinDistance = 5;
    TPeaksObject peaks;
    const std::vector<double> x = {0, 10, 11, 12, 20};
    EXPECT_EQ(FindPeaks(x, std::vector<double>{0, 8, 0, 8, 0}, s, peaks), 1);
    EXPECT_EQ(PeakList(peaks), std::vector<int>{3});
    EXPECT_EQ(ValleyList(peaks), std::vector<int>{});

    // A run of close peaks collapses into its highest member; a far one stays.
    const std::vector<double> xs = {0, 1, 2, 3, 4, 5, 6, 7, 30, 31};
    const std::vector<double> ys = {0, 4, 0, 9, 0, 6, 0, 7, 0, 0};
    // The survivor of each merge is compared with the next peak. Point 3 (height 9) removes points
    // 1 and 5; point 7 is then 4 away from it, not below 3, and stays although point 5 was only 2
    // from it.
    s.MinDistance = 3;
    EXPECT_EQ(FindPeaks(xs, ys, s, peaks), 2);
    EXPECT_EQ(PeakList(peaks), (std::vector<int>{3, 7}));
}

TEST(FindPeaks, ThroughSeries) {
    auto frame = MakeFrame({0, 5, 0, 5, 0});
    TPeaksObject peaks;
    EXPECT_EQ(FindPeaks(frame.get(), Delta(2, 1), &peaks), 2);
    EXPECT_EQ(PeakList(peaks), (std::vector<int>{1, 3}));
    // Without a frame the list stays as it was; an empty frame clears it.
    EXPECT_EQ(FindPeaks(nullptr, Delta(2), &peaks), 0);
    EXPECT_EQ(peaks.PeakCount(), 2);
    // A missing result list gives 0 as well.
    EXPECT_EQ(FindPeaks(frame.get(), Delta(2), nullptr), 0);
    auto empty = MakeFrame({});
    EXPECT_EQ(FindPeaks(empty.get(), Delta(2), &peaks), 0);
    EXPECT_EQ(peaks.PeakCount(), 0);
}

// A noisy frame of many peaks: each peak really is the largest value since the valley before it, and
// peaks and valleys alternate in increasing point order.
TEST(FindPeaks, AlternatesOnNoisyData) {
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> y(4096);
    // One period of the sine is about 126 points, so 4096 points hold some 32 waves. The threshold
    // of 10 is far above the noise but well below the swing of about 100 within a wave.
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = 50 * std::sin(i * 0.05) + noise(gen);
    TPeaksObject peaks;
    const int found = FindPeaks(Ramp(4096), y, Delta(10), peaks);
    ASSERT_GT(found, 20);
    // The last valley exists only if the data rises far enough after the last peak. The loop below
    // relies on these sizes, hence an assertion that stops the test.
    ASSERT_TRUE(peaks.ValleyCount() == found || peaks.ValleyCount() == found - 1);
    for (int k = 0; k < found; ++k) {
        if (k < peaks.ValleyCount()) {
            EXPECT_LT(peaks.PeakAt(k), peaks.ValleyAt(k));
            // A peak is accepted only after a fall of more than the threshold, so it stands more
            // than 10 above the valley that follows it.
            EXPECT_GT(y[peaks.PeakAt(k)], y[peaks.ValleyAt(k)] + 10);
        }
        if (k + 1 < found) {
            EXPECT_LT(peaks.ValleyAt(k), peaks.PeakAt(k + 1));
        }
    }
}

// The filters as they were: the lowest peak or the left of two close ones deleted from the list one at
// a time. Kept as the reference the one-pass filters must agree with.
void ReferenceFilters(TValues X, TValues Y, const PeakSettings& Settings, TPeaksObject& Peaks) {
    if (Settings.MinDistance > 0) {
        int k = 0;
        while (k <= Peaks.PeakCount() - 2) {
            const int a = Peaks.PeakAt(k), b = Peaks.PeakAt(k + 1);
            if (std::fabs(X[a] - X[b]) < Settings.MinDistance) {
                // Only a strictly lower right peak is dropped; on a tie the left one goes. k stays
                // where it is, so the survivor meets its next neighbour in the following round.
                const int drop = Y[b] < Y[a] ? k + 1 : k;
                Peaks.DeletePeak(drop);
                // The valley list can be one shorter than the peak list, so this position may lie
                // just past its end.
                Peaks.DeleteValley(drop);
            } else {
                ++k;
            }
        }
    }
    if (Settings.WantedCount > 0 && Peaks.PeakCount() > 0) {
        if (Settings.Highest) {
            while (Peaks.PeakCount() > Settings.WantedCount) {
                int lowest = 0;
                for (int k = 1; k < Peaks.PeakCount(); ++k)
                    if (Y[Peaks.PeakAt(k)] < Y[Peaks.PeakAt(lowest)])
                        lowest = k;
                Peaks.DeletePeak(lowest);
                Peaks.DeleteValley(lowest);
            }
        } else {
            // Both lists are cut to the same length, which keeps the valley following the last
            // wanted peak.
            Peaks.TruncatePeaks(Settings.WantedCount);
            Peaks.TruncateValleys(Settings.WantedCount);
        }
    }
}

// The filtered lists are those the one-at-a-time deletions give: same peaks, same valleys, same order,
// on data full of ties, plateaus, close runs at either end and irregular x.
TEST(FindPeaks, FiltersAgreeWithDeletingOneAtATime) {
    struct TFilterCase {
        const char* Name;
        std::vector<double> X, Y;
    };
    std::vector<TFilterCase> cases = {
        {"equal close peaks", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 5, 0, 5, 0, 5, 0, 5, 0}},
        {"close run at the start", {0, 1, 2, 3, 4, 20, 21, 40, 41}, {9, 0, 4, 0, 9, 0, 7, 0, 3}},
        {"close run at the end, no last valley", {0, 20, 21, 22, 23, 24, 25}, {0, 6, 0, 6, 1, 8, 0}},
        {"plateaus", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 4, 4, 0, 4, 4, 4, 0, 4, 0}},
        {"falling heights", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 9, 0, 8, 0, 7, 0, 6, 0}},
        {"rising heights", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 6, 0, 7, 0, 8, 0, 9, 0}},
        {"x not increasing", {8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 3, 0, 2, 0, 3, 0, 1, 0}},
    };
    std::mt19937 gen(11);
    // Five height levels make ties and plateaus frequent, and a stride of 0 repeats an x value, so
    // neighbouring points can have distance 0.
    std::uniform_int_distribution<int> level(0, 4), stride(0, 3);
    for (int r = 0; r < 40; ++r) {
        TFilterCase c{"random small integers", {}, {}};
        double x = 0;
        for (int i = 0; i < 60; ++i) {
            x += stride(gen);
            c.X.push_back(x);
            c.Y.push_back(level(gen));
        }
        cases.push_back(c);
    }
    for (const TFilterCase& c : cases)
        for (double distance : {0.0, 1.0, 2.5, 6.0})
            for (int wanted : {0, 1, 2, 3, 7})
                for (bool highest : {false, true}) {
                    // The heights in this table are whole numbers, so a threshold of 0.5 lets even
                    // a step of 1 count as a rise or a fall.
                    PeakSettings s = Delta(0.5);
                    s.MinDistance = distance;
                    s.WantedCount = wanted;
                    s.Highest = highest;
                    TPeaksObject expected;
                    // The reference starts from a run with just the threshold set and then filters
                    // that list itself. The defaults of PeakSettings must therefore let these
                    // lists through unfiltered.
                    FindPeaks(c.X, c.Y, Delta(0.5), expected);
                    ReferenceFilters(c.X, c.Y, s, expected);
                    TPeaksObject found;
                    EXPECT_EQ(FindPeaks(c.X, c.Y, s, found), expected.PeakCount());
                    const std::string what = std::string(c.Name) + ", distance " + std::to_string(distance) +
                                             ", wanted " + std::to_string(wanted) +
                                             (highest ? ", highest" : "");
                    EXPECT_EQ(PeakList(found), PeakList(expected)) << what;
                    EXPECT_EQ(ValleyList(found), ValleyList(expected)) << what;
                }
}

// A peak entry that counts how often it is moved or copied and how often a filter reads it.
struct TCountedPeak {
    // The counters are shared by all entries, so they must be reset before each measured run.
    static inline int64_t Moves = 0, Reads = 0;
    int32_t Point = 0;
    TCountedPeak(int32_t P) : Point(P) {}
    // Declaring the copy operations suppresses the implicit moves, so shifting entries inside a
    // vector goes through these two functions and is counted.
    TCountedPeak(const TCountedPeak& o) : Point(o.Point) { ++Moves; }
    TCountedPeak& operator=(const TCountedPeak& o) {
        Point = o.Point;
        ++Moves;
        return *this;
    }
    static int64_t Work() { return Moves + Reads; }
};

// Filtering a list of peaks costs in proportion to the peaks: 10 times the peaks, at most 12 times the
// moves and reads. Deleting one peak at a time from the list's middle grows with the square.
TEST(FindPeaks, FiltersGrowLinearlyWithThePeaks) {
    struct TFilter {
        const char* Name;
        std::function<void(std::vector<TCountedPeak>&, std::vector<TCountedPeak>&)> Run;
    };
    // Heights that rise and fall in runs, so the merges drop the left and the right one by turns.
    const auto height = [](const TCountedPeak& p) {
        ++TCountedPeak::Reads;
        // Entry i has Point 2i, so its height is 14i % 13 = i % 13: it climbs from 0 to 12 and
        // drops back to 0.
        return static_cast<double>((p.Point * 7) % 13);
    };
    const std::vector<TFilter> filters = {
        {"merge of close peaks",
         [&](auto& Peaks, auto& Valleys) {
             MergeClosePeaks(
                 Peaks, Valleys,
                 [](const TCountedPeak& a, const TCountedPeak& b) {
                     TCountedPeak::Reads += 2;
                     // Original neighbours are 2 apart and merge. While the heights climb, the
                     // left peak is dropped each time; at point 24 (height 12) the right one, 26,
                     // is dropped, and 28 is then 4 away and starts a new group.
                     return b.Point - a.Point < 3;
                 },
                 height);
         }},
        {"highest half kept",
         [&](auto& Peaks, auto& Valleys) { KeepHighestPeaks(Peaks, Valleys, Peaks.size() / 2, height); }},
    };
    for (const TFilter& f : filters) {
        int64_t work[2] = {};
        for (int run = 0; run < 2; ++run) {
            const int n = run == 0 ? 2000 : 20000;
            std::vector<TCountedPeak> peaks, valleys;
            peaks.reserve(n);
            valleys.reserve(n);
            for (int i = 0; i < n; ++i) {
                peaks.emplace_back(2 * i);
                valleys.emplace_back(2 * i + 1);
            }
            // Reset after the lists are filled, so building them is not charged to the filter.
            TCountedPeak::Moves = TCountedPeak::Reads = 0;
            f.Run(peaks, valleys);
            work[run] = TCountedPeak::Work();
            // Makes sure the filter removed something; one that did nothing would pass the cost
            // check trivially.
            EXPECT_LT(peaks.size(), static_cast<size_t>(n)) << f.Name;
        }
        // Linear work grows about 10 times here and quadratic work about 100 times, so a limit of
        // 12 separates them clearly. Counting instead of timing keeps the result independent of
        // the machine's load.
        EXPECT_LE(work[1], 12 * work[0]) << f.Name << ": " << work[0] << " then " << work[1];
    }
}

} // namespace
