/*
 * Checks the functions that compute one chart series from others: how source points are grouped by
 * period, what the standard functions return, and how functions are registered, created and
 * replaced. TFunctionChart holds a chart with a source series; AddCalculated adds a series, gives
 * it a function and connects it to the source, which fills it at once. Tests then change the
 * function's settings and read the results through PointsOf(). A setter recalculates immediately
 * unless recalculation is suspended, so settings that belong together are changed between
 * SuspendRecalc and ResumeRecalc. The last test also draws the results and looks for their
 * colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ChartTestUtil.h"
#include "chart/PlotConst.h"
#include "chart/PlotFunctions.h"
#include "chart/PlotProcs.h"
#include "chart/Series.h"
#include "chart/SeriesUtils.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/DateTime.h"
#include "platform/testing/TestOutput.h"

namespace {

using namespace charttest;

using TPoints = std::vector<std::pair<double, double>>;

TPoints PointsOf(TChartSeries* Series) {
    TPoints points;
    for (int i = 0; i < Series->Count(); ++i)
        points.emplace_back(Series->XValues()->Items(i), Series->YValues()->Items(i));
    return points;
}

// The period settings, recalculated once.
void SetPeriodOf(TPlotFunction* Function, TFunctionPeriodStyle Style, TFunctionPeriodAlign Align,
                 double Period) {
    // Without the suspension a setter would recalculate from a half-changed mix, for example with
    // a length in days still taken as a number of points.
    Function->SuspendRecalc();
    Function->SetPeriodStyle(Style);
    Function->SetPeriodAlign(Align);
    Function->SetPeriod(Period);
    Function->ResumeRecalc();
}

// A sum over a sliding window, to watch the moving base's windows.
class TMovingSum : public TPlotMovingFunction {
    PLAT_CLASS(TMovingSum)
public:
    using TPlotMovingFunction::TPlotMovingFunction;
    // First and Last are both included. A window of 3 over the values 1 to 5 is called for 1..3,
    // 2..4 and 3..5 and gives 6, 9 and 12.
    double Calculate(TChartSeries* Source, int First, int Last) override {
        double sum = 0;
        for (int i = First; i <= Last; ++i)
            sum += ValueList(Source)->Items(i);
        return sum;
    }
};
// The class information lets AddCalculated create this function from its class alone, as it does
// the standard ones.
PLAT_CLASS_INFO_CREATABLE(TMovingSum, TPlotMovingFunction)

// A chart with one source series; calculated series are added to it.
struct TFunctionChart : TChartPicture {
    TChartSeries* Source = nullptr;

    explicit TFunctionChart(const std::vector<double>& X = {}, const std::vector<double>& Y = {},
                            int Width = 500, int Height = 350)
        : TChartPicture(Width, Height) {
        Source = AddSource(X, Y);
    }
    // Points without a given X take their index, so an empty X gives 0, 1, 2 and so on. The new
    // series is only returned: Source keeps pointing to the one made by the constructor.
    TChartSeries* AddSource(const std::vector<double>& X, const std::vector<double>& Y) {
        auto* s = new TLineSeries(nullptr);
        for (size_t i = 0; i < Y.size(); ++i)
            s->AddXY(i < X.size() ? X[i] : static_cast<double>(i), Y[i]);
        Chart->AddSeries(s);
        return s;
    }
    // A series of the class computed from Source by a new function of FunctionClass.
    template <class TSeries = TLineSeries>
    TChartSeries* AddCalculated(const plat::TClassInfo& FunctionClass) {
        // The function must be in place before the data source is set, because connecting the
        // source is what calculates the points. The series is filled when this returns.
        auto* s = new TSeries(nullptr);
        Chart->AddSeries(s);
        CreateSeriesFunction(s, FunctionClass);
        s->SetDataSource(Source);
        return s;
    }
};

TEST(PlotFunctionGrouping, PointsRangeAlignmentAndMovingWindows) {
    struct Case {
        const plat::TClassInfo* Function;
        bool LineParent;
        TFunctionPeriodStyle Style;
        double Period;
        TFunctionPeriodAlign Align;
        std::vector<double> X;
        TPoints Expected;
    };
    // In the table, 3 points of 7 sum to 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15, and the 7 is left over.
    // Alignment moves only the X of a result: for the first group 0, 1 or 2. A centred range group
    // of 10 sits 4.995 after its start, slightly less than half. Moving windows put the result at
    // their last point, so the first of 3 lands on X = 2, even with paCenter.
    const plat::TClassInfo* sum = &TAddPlotFunction::StaticClass();
    const plat::TClassInfo* moving = &TMovingSum::StaticClass();
    const std::vector<double> seven = {0, 1, 2, 3, 4, 5, 6};
    // The source's values are 1, 2, 3, ... at the X values of each case.
    const Case cases[] = {
        // No period: a flat pair across the X range for a line, one point at its middle otherwise.
        {sum, true, psNumPoints, 0, paCenter, {2, 4, 9}, {{2, 6}, {9, 6}}},
        {sum, false, psNumPoints, 0, paCenter, {2, 4, 9}, {{5.5, 6}}},
        // 3 points of 7, by each alignment: the last incomplete group adds nothing.
        {sum, true, psNumPoints, 3, paCenter, seven, {{1, 6}, {4, 15}}},
        {sum, true, psNumPoints, 3, paFirst, seven, {{0, 6}, {3, 15}}},
        {sum, true, psNumPoints, 3, paLast, seven, {{2, 6}, {5, 15}}},
        // A period below a half makes groups of one point; halves round to even.
        {sum, true, psNumPoints, 0.3, paFirst, {0, 1, 2}, {{0, 1}, {1, 2}, {2, 3}}},
        {sum, true, psNumPoints, 2.5, paFirst, {0, 1, 2, 3}, {{0, 3}, {2, 7}}},
        // Range 10 over 0, 5, 25: [10, 20) is empty and gives 0.
        {sum, true, psRange, 10, paFirst, {0, 5, 25}, {{0, 3}, {10, 0}, {20, 3}}},
        {sum, true, psRange, 10, paCenter, {0, 5, 25}, {{4.995, 3}, {14.995, 0}, {24.995, 3}}},
        // Moving windows of 3 over 5 points, of 0 (one point), wider than the source (nothing).
        {moving, true, psNumPoints, 3, paCenter, {0, 1, 2, 3, 4}, {{2, 6}, {3, 9}, {4, 12}}},
        {moving, true, psNumPoints, 0, paCenter, {0, 1, 2}, {{0, 1}, {1, 2}, {2, 3}}},
        {moving, true, psNumPoints, 9, paCenter, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        std::vector<double> y;
        for (size_t i = 0; i < c.X.size(); ++i)
            y.push_back(static_cast<double>(i + 1));
        TFunctionChart chart(c.X, y);
        // The class of the parent series matters when there is no period: a line needs two points
        // to be visible, while a dot series gets one.
        TChartSeries* calculated = c.LineParent ? chart.AddCalculated<TLineSeries>(*c.Function)
                                                : chart.AddCalculated<TDotSeries>(*c.Function);
        SetPeriodOf(calculated->FunctionType(), c.Style, c.Align, c.Period);
        const TPoints points = PointsOf(calculated);
        // Stops the test on a wrong count, since the loop below indexes both vectors.
        ASSERT_EQ(points.size(), c.Expected.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].first, c.Expected[i].first) << i;
            EXPECT_DOUBLE_EQ(points[i].second, c.Expected[i].second) << i;
        }
    }
}

TEST(PlotFunctionGrouping, SettingsRecalculateUnlessSuspendedAndBadPeriodsAreRefused) {
    TFunctionChart chart({0, 1, 2, 3}, {1, 2, 3, 4});
    TChartSeries* calculated = chart.AddCalculated(TAddPlotFunction::StaticClass());
    TPlotFunction* function = calculated->FunctionType();
    // The default period covers the whole source: 1 + 2 + 3 + 4 = 10 at both ends of the X range.
    EXPECT_EQ(PointsOf(calculated), (TPoints{{0, 10}, {3, 10}}));

    function->SuspendRecalc();
    function->SetPeriod(2);
    EXPECT_EQ(PointsOf(calculated), (TPoints{{0, 10}, {3, 10}})) << "suspended";
    function->ResumeRecalc();
    // Resuming applies the pending period: 1 + 2 = 3 centred at 0.5 and 3 + 4 = 7 centred at 2.5.
    EXPECT_EQ(PointsOf(calculated), (TPoints{{0.5, 3}, {2.5, 7}}));

    // Negative, not-a-number and infinite periods throw before anything is stored, so the period
    // stays 2.
    for (double bad : {-1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_THROW(function->SetPeriod(bad), ChartException) << bad;
        EXPECT_EQ(function->Period(), 2);
    }

    // The source's changes reach the calculated series.
    chart.Source->SuspendUpdates();
    chart.Source->AddXY(4, 5);
    chart.Source->AddXY(5, 6);
    chart.Source->ResumeUpdates();
    EXPECT_EQ(PointsOf(calculated), (TPoints{{0.5, 3}, {2.5, 7}, {4.5, 11}}));

    // Another function takes the settings.
    TAveragePlotFunction copy(nullptr);
    // The settings belong to the common base, so they can pass from a sum to an average.
    copy.Assign(function);
    EXPECT_EQ(copy.Period(), 2);
    EXPECT_EQ(copy.PeriodAlign(), paCenter);
    EXPECT_EQ(copy.PeriodStyle(), psNumPoints);
}

// Range groups far smaller than the X spread would be counted in billions; the period is refused and
// the series keeps its results.
TEST(PlotFunctionGrouping, RangePeriodsThatMakeTooManyGroupsAreRefused) {
    struct Case {
        const char* What;
        std::vector<double> X;
        double Period;
    };
    // Near 1e20 neighbouring doubles lie 16384 apart, so adding a period of 1 to a group's start
    // would give the same number again and the grouping would never move on.
    const Case cases[] = {
        {"a billion groups", {0, 1e9}, 1},
        {"a period below the precision of the X values", {1e20, 1e20 + 1e6}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TFunctionChart chart(c.X, {1, 2});
        TChartSeries* calculated = chart.AddCalculated(TAddPlotFunction::StaticClass());
        TPlotFunction* function = calculated->FunctionType();
        function->SetPeriodStyle(psRange);
        // A period equal to the spread makes two groups of one point, the second starting at the
        // last X. The difference is taken from the stored values because 1e20 + 1e6 is rounded,
        // and its distance from 1e20 isn't exactly 1e6.
        function->SetPeriod(c.X[1] - c.X[0]);
        const TPoints before = PointsOf(calculated);
        ASSERT_EQ(before.size(), 2u);
        EXPECT_THROW(function->SetPeriod(c.Period), ChartException);
        // The refused period leaves both the setting and the calculated points as they were.
        EXPECT_EQ(function->Period(), c.X[1] - c.X[0]);
        EXPECT_EQ(PointsOf(calculated), before);
    }
}

// Range groups over date-times follow the calendar when the period is one of its steps; every step
// moves on, so each grouping ends with every point counted once.
TEST(PlotFunctionGrouping, EveryCalendarStepGroupsByCalendarAndEnds) {
    struct Case {
        int Step;
        int Groups;
    };
    // The counts cover two years: 24 half months a year make 48 groups, and periods of four months
    // make 6.
    const Case cases[] = {{dtHalfMonth, 48}, {dtOneMonth, 24}, {dtTwoMonths, 12}, {dtThreeMonths, 8},
                          {dtFourMonths, 6}, {dtSixMonths, 4}, {dtOneYear, 2}};
    // Every day of 2020 and 2021.
    const double start = plat::EncodeDate(2020, 1, 1);
    const double end = plat::EncodeDate(2021, 12, 31);
    std::vector<double> x, y;
    // Whole numbers are days in a date-time, so this adds one point per day, the last day
    // included. With each Y being 1, a group's sum is its number of days.
    for (double d = start; d <= end; ++d) {
        x.push_back(d);
        y.push_back(1);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Step);
        TFunctionChart chart(x, y);
        // Marks the X values as dates, which calendar grouping depends on; it is set before the
        // function is attached.
        chart.Source->XValues()->SetDateTime(true);
        TChartSeries* calculated = chart.AddCalculated(TAddPlotFunction::StaticClass());
        // With paFirst a result takes the X of its group's first day, which is what the date
        // checks below look at.
        SetPeriodOf(calculated->FunctionType(), psRange, paFirst, DateTimeStep[c.Step]);
        const TPoints points = PointsOf(calculated);
        ASSERT_EQ(static_cast<int>(points.size()), c.Groups);
        double days = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            days += points[i].second;
            int year, month, day;
            plat::DecodeDate(points[i].first, year, month, day);
            // Groups must begin on the first of a month, and half months also on the 15th. Steps
            // of a fixed number of days would drift off these dates.
            EXPECT_TRUE(day == 1 || (c.Step == dtHalfMonth && day == 15)) << i << ": day " << day;
            if (c.Step == dtOneYear) {
                EXPECT_EQ(month, 1);
            }
        }
        // 2020 is a leap year, so the groups must add up to 366 + 365 = 731 days, with none lost
        // or counted twice.
        EXPECT_EQ(days, static_cast<double>(x.size()));
    }
}

// Three sources of 3, 4 and 5 points: each function over the longest one alone, and point by point over
// all three (a source without the point takes no part).
TEST(PlotFunctions, TheTenFunctionsOnOneSourceSet) {
    // The sources end at different points, so index 3 exists in two of them and index 4 only in
    // the third. At index 3 Subtract therefore starts from the second source: -5 - (-7) = 2.
    const std::vector<double> first = {10, 4, 1};
    const std::vector<double> second = {3, 0, 2, -5};
    const std::vector<double> third = {2, 0, 2, -7, 9};
    struct Case {
        const plat::TClassInfo* Function;
        double Alone;
        std::vector<double> Many;
    };
    // Alone is the result over the third source: the sum is 2 + 0 + 2 - 7 + 9 = 6, the average 6 /
    // 5 = 1.2 and the median of -7, 0, 2, 2, 9 is 2. Subtract and Divide give 0 for a single
    // source. At index 0 the three sources hold 10, 3 and 2, so Subtract gives 5 and Divide 10 / 3
    // / 2.
    const Case cases[] = {
        {&TAddPlotFunction::StaticClass(), 6, {15, 4, 5, -12, 9}},
        {&TSubtractPlotFunction::StaticClass(), 0, {5, 4, -3, 2, 9}},
        {&TMultiplyPlotFunction::StaticClass(), 0, {60, 0, 4, 35, 9}},
        // A divisor of 0 is passed over.
        {&TDividePlotFunction::StaticClass(), 0, {10.0 / 3 / 2, 4, 0.25, 5.0 / 7, 9}},
        // 0 competes when the first source has no point: high -5, -7 gives 0, low 9 gives 0.
        {&THighPlotFunction::StaticClass(), 9, {10, 4, 2, 0, 9}},
        {&TLowPlotFunction::StaticClass(), -7, {2, 0, 1, -7, 0}},
        {&TAveragePlotFunction::StaticClass(), 1.2, {5, 4.0 / 3, 5.0 / 3, -6, 9}},
        {&TMedianPlotFunction::StaticClass(), 2, {3, 0, 2, -6, 9}},
        // Of equally frequent values the smallest.
        {&TModePlotFunction::StaticClass(), 2, {2, 0, 2, -7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Function->Name);
        TFunctionChart chart({}, third);
        TChartSeries* alone = chart.AddCalculated<TDotSeries>(*c.Function);
        ASSERT_EQ(alone->Count(), 1);
        EXPECT_DOUBLE_EQ(alone->YValues()->Items(0), c.Alone);

        TChartSeries* s1 = chart.AddSource({}, first);
        TChartSeries* s2 = chart.AddSource({0, 1, 2, 3}, second);
        auto* many = new TLineSeries(nullptr);
        chart.Chart->AddSeries(many);
        CreateSeriesFunction(many, *c.Function);
        // The order of the sources counts for Subtract and Divide, which start from the first one.
        // The chart's own source, the longest, goes last.
        many->SetDataSource(s1);
        many->DataSources().AddDataSource(s2);
        many->DataSources().AddDataSource(chart.Source);
        // The result is as long as the longest source, although the first has only 3 points.
        ASSERT_EQ(many->Count(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(many->XValues()->Items(i), i);
            EXPECT_DOUBLE_EQ(many->YValues()->Items(i), c.Many[i]) << i;
        }
    }

    // The event function computes its points without a source; each call sees the previous y.
    TFunctionChart chart;
    auto* series = new TLineSeries(nullptr);
    chart.Chart->AddSeries(series);
    auto* function =
        static_cast<TCustomPlotFunction*>(CreateSeriesFunction(series, TCustomPlotFunction::StaticClass()));
    std::vector<double> seen;
    // Keeps the event from running until the handler, period and number of points are all set;
    // earlier calls would add entries to seen.
    function->SuspendRecalc();
    function->OnCalculate = [&](TCustomPlotFunction* Sender, double X, double& Y) {
        EXPECT_EQ(Sender, function);
        seen.push_back(Y);
        Y = X * 2 + 1;
    };
    // Here the period is the step in X: three points fall at 0, 0.5 and 1.
    function->SetPeriod(0.5);
    function->SetNumPoints(3);
    function->ResumeRecalc();
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 1}, {0.5, 2}, {1, 3}}));
    // Y starts at 0 and keeps the value the handler left, so the calls see 0, then 1, then 2.
    EXPECT_EQ(seen, (std::vector<double>{0, 1, 2}));
}

TEST(PlotFunctions, MedianModeAndNullPoints) {
    struct Case {
        const plat::TClassInfo* Function;
        std::vector<double> Values;
        double Expected;
    };
    const plat::TClassInfo* med = &TMedianPlotFunction::StaticClass();
    const plat::TClassInfo* mode = &TModePlotFunction::StaticClass();
    // An even number of values takes the mean of the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4
    // and gives 2.5. The mode of 1, 2, 2, 3, 3 is 2, the smaller of the two that occur twice.
    const Case cases[] = {
        {med, {1, 2, 3}, 2},        {med, {4, 1, 3, 2}, 2.5}, {med, {7}, 7},        {med, {3, 3, 1, 9}, 3},
        {mode, {1, 2, 2, 3, 3}, 2}, {mode, {5, 1}, 1},        {mode, {4, 9, 9}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Function->Name << " of " << c.Values.size() << " values");
        TFunctionChart chart({}, c.Values);
        TChartSeries* calculated = chart.AddCalculated<TDotSeries>(*c.Function);
        ASSERT_EQ(calculated->Count(), 1);
        EXPECT_DOUBLE_EQ(calculated->YValues()->Items(0), c.Expected);
    }

    // 2, null (stored as 0), 4: the null point counts only with IncludeNulls.
    TFunctionChart chart;
    chart.Source->AddXY(0, 2);
    chart.Source->AddNullXY(1, 0);
    chart.Source->AddXY(2, 4);
    auto* average = chart.AddCalculated<TDotSeries>(TAveragePlotFunction::StaticClass());
    auto* median = chart.AddCalculated<TDotSeries>(TMedianPlotFunction::StaticClass());
    // Nulls are included by default: (2 + 0 + 4) / 3 = 2, and the middle of 0, 2, 4 is 2 as well.
    EXPECT_DOUBLE_EQ(average->YValues()->Items(0), 2);
    EXPECT_DOUBLE_EQ(median->YValues()->Items(0), 2);
    // Changing the setting recalculates at once. Without the null, 2 and 4 remain, and both their
    // mean and their median are 3.
    static_cast<TAveragePlotFunction*>(average->FunctionType())->SetIncludeNulls(false);
    static_cast<TMedianPlotFunction*>(median->FunctionType())->SetIncludeNulls(false);
    EXPECT_DOUBLE_EQ(average->YValues()->Items(0), 3);
    EXPECT_DOUBLE_EQ(median->YValues()->Items(0), 3);
}

TEST(PlotFunctions, RegisteredInGalleryOrderWithTheirNames) {
    RegisterStandardFunctions();
    std::vector<std::pair<const plat::TClassInfo*, std::string>> functions;
    const TPlotSeriesTypes& types = PlotSeriesTypes();
    for (int i = 0; i < types.Count(); ++i) {
        const TPlotSeriesType* type = types.SeriesTypeAt(i);
        // The registry also lists series types, so only entries with a function and no series
        // class are collected, in registry order.
        if (!type->SeriesClass && type->FunctionClass &&
            type->FunctionClass->InheritsFrom(TPlotFunction::StaticClass()))
            functions.emplace_back(type->FunctionClass, type->DescriptionText());
    }
    const std::vector<std::pair<const plat::TClassInfo*, std::string>> expected = {
        {&TAddPlotFunction::StaticClass(), "Add"},
        {&TSubtractPlotFunction::StaticClass(), "Subtract"},
        {&TMultiplyPlotFunction::StaticClass(), "Multiply"},
        {&TDividePlotFunction::StaticClass(), "Divide"},
        {&THighPlotFunction::StaticClass(), "High"},
        {&TLowPlotFunction::StaticClass(), "Low"},
        {&TAveragePlotFunction::StaticClass(), "Average"},
        {&TCustomPlotFunction::StaticClass(), "y = f(x)"},
        {&TMedianPlotFunction::StaticClass(), "Median"},
        {&TModePlotFunction::StaticClass(), "Mode"},
    };
    // Comparing whole vectors checks the order and the absence of extra functions as well as the
    // names.
    EXPECT_EQ(functions, expected);
    for (const auto& [cls, name] : expected) {
        // The class must also be found by its name, and give the very same class object.
        EXPECT_EQ(plat::GetClass(cls->Name), cls);
        EXPECT_EQ(types.Find(nullptr, cls)->GalleryPageText(), "Standard");
    }
}

// The series utilities make a calculated series from a function class, and give an existing series
// another function in place of its own.
TEST(PlotFunctions, NewSeriesAndFunctionsFromTheirClasses) {
    TFunctionChart chart({0, 1, 2, 3}, {1, 5, 3, 7});
    chart.Source->SetName("Source");
    TChartSeries* series = CreateNewSeries(nullptr, chart.Chart.get(), TLineSeries::StaticClass(),
                                           &TAveragePlotFunction::StaticClass());
    TPlotFunction* average = series->FunctionType();
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(&average->ClassType(), &TAveragePlotFunction::StaticClass());
    EXPECT_EQ(average->ParentSeries(), series);
    EXPECT_EQ(average->Name(), "PlotFunction1");
    series->SetDataSource(chart.Source);
    // (1 + 5 + 3 + 7) / 4 = 4, drawn flat across the X range as no period is set.
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 4}, {3, 4}}));

    // This replaces the series' function, so the average pointer must not be used from here on.
    // The check below looks the old function up by name instead.
    TPlotFunction* high = CreateSeriesFunction(series, THighPlotFunction::StaticClass());
    EXPECT_EQ(series->FunctionType(), high);
    EXPECT_EQ(high->Name(), "PlotFunction2");
    EXPECT_EQ(chart.Chart->FindComponent("PlotFunction1"), nullptr) << "the average went";
    // The new function takes over the existing data source and is calculated without setting it
    // again.
    EXPECT_EQ(PointsOf(series), (TPoints{{0, 7}, {3, 7}}));
    high->SetPeriod(2);
    // The pairs are (1, 5) and (3, 7), whose highest values are 5 and 7.
    EXPECT_EQ(PointsOf(series), (TPoints{{0.5, 5}, {2.5, 7}}));
}

TEST(PlotFunctions, PictureOfASourceWithItsAverageHighLowAndMedian) {
    TFunctionChart chart({}, {}, 640, 400);
    chart.Chart->Legend()->SetVisible(true);
    chart.Source->SetTitle("Source");
    const double values[] = {12, 15, 11, 18, 22, 19, 25, 21, 17, 14, 16, 20, 27, 30, 26,
                             23, 28, 33, 29, 24, 21, 19, 24, 28, 31, 35, 32, 27, 25, 29};
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        chart.Source->AddXY(i, values[i]);
    struct Line {
        const plat::TClassInfo* Function;
        const char* Title;
        TColor Color;
    };
    const Line lines[] = {{&TAveragePlotFunction::StaticClass(), "Average", clBlue},
                          {&THighPlotFunction::StaticClass(), "High", clRed},
                          {&TLowPlotFunction::StaticClass(), "Low", clGreen},
                          {&TMedianPlotFunction::StaticClass(), "Median", clFuchsia}};
    // The source is grey so that it can't be mistaken for one of the calculated lines when pixels
    // are counted by colour.
    chart.Source->SetSeriesColor(clGray);
    std::vector<TChartSeries*> calculated;
    for (const Line& line : lines) {
        TChartSeries* s = chart.AddCalculated(*line.Function);
        s->FunctionType()->SetPeriod(5);
        s->SetTitle(line.Title);
        s->SetSeriesColor(line.Color);
        s->Pen()->SetWidth(2);
        calculated.push_back(s);
    }
    // 30 values in groups of 5 give 6 points. The first group is 12, 15, 11, 18, 22, so its
    // highest value is 22, its lowest 11 and its median 15. The indexes follow the order of the
    // lines table.
    ASSERT_EQ(calculated[0]->Count(), 6);
    EXPECT_DOUBLE_EQ(calculated[1]->YValues()->Items(0), 22);
    EXPECT_DOUBLE_EQ(calculated[2]->YValues()->Items(0), 11);
    EXPECT_DOUBLE_EQ(calculated[3]->YValues()->Items(0), 15);
    // The picture must be drawn before it is written out or its pixels are read.
    chart.Render();
    const std::vector<uint8_t> png = WritePng(PixelImageFromBitmap(chart.Target));
    std::ofstream(std::filesystem::path(plat::TestOutputDir("chart-periphery")) / "functions.png",
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Each line shows in its own colour.
    const TRect plot = chart.Chart->ChartRect();
    for (const Line& line : lines) {
        int ink = 0;
        for (int y = plot.Top; y < plot.Bottom; ++y)
            for (int x = plot.Left; x < plot.Right; ++x)
                ink += chart.At(x, y) == line.Color;
        EXPECT_GT(ink, 50) << line.Title;
    }
}

} // namespace
