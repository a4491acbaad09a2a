/*
 * Exercises a series on its own, with no chart behind it, along with its labels, groups, titles,
 * stored text and point marks. A point that is added gets its index from the order of the X list,
 * and its Y value, extra list values, label and colour must go in at that same index and move with
 * it later. Handlers and dependent series are told of each change unless updates are suspended, in
 * which case the last resume makes dependents copy everything once. MakeSeries and Values build a
 * series from pairs and read a list back for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/PlotEngine.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotEngineSeries.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/NumberFormat.h"

using namespace chart;

namespace {

std::vector<double> Values(const TChartValueList* List) {
    // Copies just the first Count() elements, so spare elements in the list's storage can't affect
    // a comparison.
    return std::vector<double>(List->Value().begin(), List->Value().begin() + List->Count());
}

// A series with points (x, y) added in the given order.
std::unique_ptr<TChartSeries> MakeSeries(const std::vector<std::pair<double, double>>& Points,
                                         TChartListOrder Order = loAscending) {
    auto series = std::make_unique<TChartSeries>(nullptr);
    // The order has to be set before the first point, because AddXY uses it to choose where each
    // point goes.
    series->XValues()->SetOrder(Order);
    for (auto [x, y] : Points)
        series->AddXY(x, y);
    return series;
}

} // namespace

// --- Adding -----------------------------------------------------------------------------------------

TEST(ChartSeriesAdd, PointsGoWhereTheXOrderPutsThem) {
    // X values 0, 2, 1, 2 go in with Y 10, 20, 30, 40. Ascending, 1 is put in front of the first
    // 2, and the second 2 goes behind its equal, giving Y 10, 30, 20, 40. Descending, the second 2
    // likewise lands behind the first, at index 1. With no order the points stay as they came.
    struct Case {
        TChartListOrder Order;
        // What the four AddXY calls return, in call order. These are positions at the time of
        // adding: in the ascending case the point with Y 20 gets index 1 and is later pushed to 2.
        std::vector<int> Indexes;
        std::vector<double> X;
        std::vector<double> Y;
    };
    const Case cases[] = {
        {loAscending, {0, 1, 1, 3}, {0, 1, 2, 2}, {10, 30, 20, 40}},
        {loDescending, {0, 0, 1, 1}, {2, 2, 1, 0}, {20, 40, 30, 10}},
        {loNone, {0, 1, 2, 3}, {0, 2, 1, 2}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        TChartSeries series(nullptr);
        series.XValues()->SetOrder(c.Order);
        std::vector<int> indexes;
        indexes.push_back(series.AddXY(0, 10));
        indexes.push_back(series.AddXY(2, 20));
        indexes.push_back(series.AddXY(1, 30));
        indexes.push_back(series.AddXY(2, 40));
        EXPECT_EQ(indexes, c.Indexes) << c.Order;
        EXPECT_EQ(Values(series.XValues()), c.X) << c.Order;
        EXPECT_EQ(Values(series.YValues()), c.Y) << c.Order;
    }
}

// Appending a run of points leaves what adding them one by one leaves, whether or not they can be
// copied in one step: out of order, after points already there, equal and not-a-number X, any order.
TEST(ChartSeriesAdd, AppendingARunEqualsAddingEachPoint) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TChartListOrder Order;
        std::vector<std::pair<double, double>> Before;
        std::vector<double> X, Y;
    };
    // The second case starts at 3, equal to the last X present, so it still fits at the end. The
    // third starts at 2 and has to go between 1 and 3. The last has three X but two Y values, and
    // just two points may result.
    const Case cases[] = {
        {loAscending, {}, {0, 1, 2, 2, 5}, {9, 8, 7, 6, 5}},
        {loAscending, {{1, 1}, {3, 3}}, {3, 4, 6}, {30, 40, 60}},
        {loAscending, {{1, 1}, {3, 3}}, {2, 4}, {20, 40}},
        {loAscending, {}, {4, 1, 3}, {40, 10, 30}},
        {loAscending, {}, {1, nan, 2}, {10, 20, 30}},
        {loNone, {{5, 5}}, {4, 1, 3}, {40, 10, 30}},
        {loDescending, {}, {1, 2, 3}, {10, 20, 30}},
        {loAscending, {}, {1, 2, 3}, {10, 20}},
    };
    for (bool suspended : {true, false}) {
        for (const Case& c : cases) {
            auto appended = MakeSeries(c.Before, c.Order);
            auto added = MakeSeries(c.Before, c.Order);
            // Runs each case with updates both suspended and live, since the result may not depend
            // on it. The series filled point by point is never suspended.
            if (suspended)
                appended->SuspendUpdates();
            appended->AppendXY(c.X, c.Y);
            // Stops at the shorter of the two lists, which is the rule AppendXY is held to.
            for (size_t i = 0; i < std::min(c.X.size(), c.Y.size()); ++i)
                added->AddXY(c.X[i], c.Y[i]);
            const std::vector<double> ax = Values(appended->XValues()), bx = Values(added->XValues());
            ASSERT_EQ(ax.size(), bx.size());
            for (size_t i = 0; i < ax.size(); ++i)
                EXPECT_TRUE(ax[i] == bx[i] || (std::isnan(ax[i]) && std::isnan(bx[i]))) << i;
            EXPECT_EQ(Values(appended->YValues()), Values(added->YValues()));
            // Checks the maximum as well as the values, because a run copied in one step must also
            // leave the list's extremes up to date.
            EXPECT_EQ(appended->YValues()->MaxValue(), added->YValues()->MaxValue());
        }
    }
}

TEST(ChartSeriesAdd, AddValueNumbersPointsByCount) {
    TChartSeries series(nullptr);
    EXPECT_EQ(series.Add(7), 0);
    EXPECT_EQ(series.XValues()->Items(0), 0);
    for (int i = 0; i < 4; ++i)
        series.Add(i);
    // Five points are present by now, so this one gets X = 5. The number comes from the count, not
    // from the value given.
    series.Add(99);
    EXPECT_EQ(series.XValues()->Items(5), 5);
    EXPECT_EQ(series.YValues()->Items(5), 99);
}

TEST(ChartSeriesAdd, HorizontalKindsNumberTheYList) {
    TChartSeries series(nullptr);
    // Exchanges the roles of the lists: the value handed to Add() now goes to X, and Y takes the
    // running number.
    series.SetHorizontal();
    // Turns off ordering on the X list, which now holds the values, so that they stay in the order
    // they were added.
    series.XValues()->SetOrder(loNone);
    series.Add(5);
    series.Add(6);
    EXPECT_EQ(Values(series.XValues()), (std::vector<double>{5, 6}));
    EXPECT_EQ(Values(series.YValues()), (std::vector<double>{0, 1}));
    // Reads from the list that holds the values, which is X for a horizontal series.
    EXPECT_EQ(series.MandatoryValue(1), 6);
}

TEST(ChartSeriesAdd, VetoedPointChangesNothing) {
    TChartSeries series(nullptr);
    int afterAdd = 0;
    // The handler decides before anything is stored. It agrees at counts 0 and 1 and refuses at 2.
    series.OnBeforeAdd = [](TChartSeries* Sender) { return Sender->Count() < 2; };
    series.OnAfterAdd = [&](TChartSeries*, int) { ++afterAdd; };
    series.Add(1, "a", plat::clRed);
    series.Add(2);
    EXPECT_EQ(series.Add(3, "c", plat::clBlue), -1);
    EXPECT_EQ(series.Count(), 2);
    EXPECT_EQ(afterAdd, 2);
    // A refused point must leave no label or colour behind at the index it would have had.
    // Otherwise the next point accepted there would pick them up.
    EXPECT_EQ(series.XLabel(2), "");
    EXPECT_EQ(series.PointColor(2), AutoColor);
}

TEST(ChartSeriesAdd, NullPointsAreNullAndZero) {
    TChartSeries series(nullptr);
    series.Add(4);
    // A null point without coordinates is stored with the value 0, while AddNullXY below keeps the
    // Y it is given. Being null is therefore separate from the value, and must be asked with
    // PointIsNull.
    series.AddNull("gap");
    series.AddNullXY(5, 3);
    EXPECT_FALSE(series.PointIsNull(0));
    EXPECT_TRUE(series.PointIsNull(1));
    EXPECT_EQ(series.YValues()->Items(1), 0);
    EXPECT_EQ(series.XLabel(1), "gap");
    EXPECT_TRUE(series.PointIsNull(2));
    EXPECT_EQ(series.YValues()->Items(2), 3);
}

TEST(ChartSeriesAdd, ExtraListsTakeTheirTempValue) {
    TChartSeries series(nullptr);
    // Naming the series in the constructor joins the list to it, which is why AddXY fills the list
    // from here on.
    auto* z = new TChartValueList(&series, "Z");
    z->SetTempValue(7);
    series.AddXY(2, 20);
    // Each add takes the temp value current at that moment. The point with X = 1 goes in front of
    // X = 2, and its 9 goes in front of the 7 with it.
    z->SetTempValue(9);
    series.AddXY(1, 10);
    EXPECT_EQ(Values(z), (std::vector<double>{9, 7}));
    // Names match without regard to case, and an unknown name falls back to the Y list instead of
    // null.
    EXPECT_EQ(series.ValueListByName("z"), z);
    EXPECT_EQ(series.ValueListByName("nothing"), series.YValues());
}

// --- Colours and labels -----------------------------------------------------------------------------

TEST(ChartSeriesColors, ColourListIsCreatedOnlyWhenAPointNeedsIt) {
    TChartSeries series(nullptr);
    series.SetSeriesColor(plat::clGreen);
    for (int i = 0; i < 3; ++i)
        series.Add(i);
    EXPECT_FALSE(series.HasColors());
    // Setting the automatic colour on a series without a colour list changes nothing, so it must
    // not create one.
    series.SetPointColor(1, AutoColor);
    EXPECT_FALSE(series.HasColors());
    series.Add(3, "", plat::clRed);
    ASSERT_TRUE(series.HasColors());
    // Points that were there before the list was created still show the series colour, not an
    // empty or black entry.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(series.ValueColor(i), plat::clGreen) << i;
    EXPECT_EQ(series.ValueColor(3), plat::clRed);
}

TEST(ChartSeriesColors, ColorEachPointTakesThePaletteByIndex) {
    TChartSeries series(nullptr);
    series.Add(1);
    series.Add(2, "", plat::clRed);
    // The palette colour applies to points whose own colour is automatic. The second point keeps
    // the red it was given.
    series.SetColorEachPoint(true);
    EXPECT_EQ(series.ValueColor(0), DefaultPaletteColor(0));
    EXPECT_EQ(series.ValueColor(1), plat::clRed);
}

// Labels and colours are kept apart from the value lists, so each insert, delete and sort has to
// shift them in step. The points arrive with X 10, 30, 20, 5 and are checked in sorted order.
TEST(ChartSeriesColors, ColoursAndLabelsFollowTheirPointsThroughSortedInsertsAndDeletes) {
    TChartSeries series(nullptr);
    series.AddXY(10, 1, "ten", plat::clRed);
    series.AddXY(30, 3, "thirty");
    series.AddXY(20, 2, "", plat::clBlue);
    series.AddXY(5, 0, "five", plat::clLime);
    // X 5, 10, 20, 30
    EXPECT_EQ(series.XLabel(0), "five");
    EXPECT_EQ(series.XLabel(1), "ten");
    EXPECT_EQ(series.XLabel(2), "");
    EXPECT_EQ(series.XLabel(3), "thirty");
    EXPECT_EQ(series.PointColor(0), plat::clLime);
    EXPECT_EQ(series.PointColor(1), plat::clRed);
    EXPECT_EQ(series.PointColor(2), plat::clBlue);
    EXPECT_EQ(series.PointColor(3), AutoColor);

    // Removes the point at X = 10, so "thirty" moves from index 3 to 2 and blue from 2 to 1.
    series.Delete(1);
    EXPECT_EQ(Values(series.XValues()), (std::vector<double>{5, 20, 30}));
    EXPECT_EQ(series.XLabel(0), "five");
    EXPECT_EQ(series.XLabel(2), "thirty");
    EXPECT_EQ(series.PointColor(1), plat::clBlue);

    // Sorting a descending X list exchanges whole points.
    series.XValues()->SetOrder(loDescending);
    series.XValues()->Sort();
    EXPECT_EQ(Values(series.XValues()), (std::vector<double>{30, 20, 5}));
    EXPECT_EQ(Values(series.YValues()), (std::vector<double>{3, 2, 0}));
    EXPECT_EQ(series.XLabel(0), "thirty");
    EXPECT_EQ(series.XLabel(2), "five");
    // X = 20 stays in the middle when three points are reversed, so its colour stays at index 1,
    // while lime goes from 0 to 2 with X = 5.
    EXPECT_EQ(series.PointColor(1), plat::clBlue);
    EXPECT_EQ(series.PointColor(2), plat::clLime);
}

TEST(LabelsList, IsSparse) {
    TChartSeries series(nullptr);
    TLabelsList& labels = series.Labels();
    // An empty label past the end is the same as no label, so the list doesn't grow for it.
    labels.SetLabel(9, "");
    EXPECT_EQ(labels.Count(), 0);
    // Grows the list to just six entries, with blanks for indexes 0 to 4. Reading beyond the end
    // gives an empty string too.
    labels.SetLabel(5, "five");
    EXPECT_EQ(labels.Count(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(labels.GetLabel(i), "");
    EXPECT_EQ(labels.GetLabel(9), "");
    // Blanking the last label keeps its entry; the list isn't cut back.
    labels.SetLabel(5, "");
    EXPECT_EQ(labels.Count(), 6);
    EXPECT_EQ(labels.GetLabel(5), "");

    TLabelsList empty(nullptr);
    empty.InsertLabel(3, "");
    EXPECT_EQ(empty.Count(), 0);
    // Inserting at 2 into an empty list first needs two blanks, giving a count of 3.
    empty.InsertLabel(2, "x");
    EXPECT_EQ(empty.Count(), 3);
    EXPECT_EQ(empty.GetLabel(2), "x");
    // An index past the end is ignored. Deleting index 0 then moves "x" from 2 down to 1.
    empty.DeleteLabel(7);
    empty.DeleteLabel(0);
    EXPECT_EQ(empty.GetLabel(1), "x");
}

// --- Deleting and clearing --------------------------------------------------------------------------

TEST(ChartSeriesDelete, OutOfRangeIndexesRaiseAndChangeNothing) {
    TChartSeries series(nullptr);
    try {
        series.DeletePoint(0);
        FAIL() << "no exception";
    } catch (const ChartException& e) {
        // The upper bound in the message is the count less one, so an empty series reports "0 to
        // -1".
        EXPECT_EQ(std::string(e.what()), "Series Delete: ValueIndex 0 out of bounds (0 to -1).");
    }
    series.Add(1);
    series.Add(2);
    // Covers the first index past the end as well as negative ones.
    for (int index : {2, -1, -5}) {
        try {
            series.DeletePoint(index);
            FAIL() << index;
        } catch (const ChartException& e) {
            EXPECT_EQ(std::string(e.what()),
                      plat::Format("Series Delete: ValueIndex %d out of bounds (0 to 1).", {index}));
        }
    }
    EXPECT_EQ(series.Count(), 2);
}

TEST(ChartSeriesDelete, RangeIsClampedToThePoints) {
    // The range is cut to the points that exist. Start -2 with quantity 3 covers -2, -1 and 0, so
    // just point 0 goes. Start 3 with 100 takes points 3 and 4. A start past the end or a quantity
    // of 0 removes nothing.
    struct Case {
        int Start, Quantity;
        std::vector<double> Y;
    };
    const Case cases[] = {
        {1, 2, {0, 3, 4}},     {3, 100, {0, 1, 2}},     {5, 1, {0, 1, 2, 3, 4}},
        {-2, 3, {1, 2, 3, 4}}, {0, 0, {0, 1, 2, 3, 4}}, {0, 5, {}},
    };
    for (const Case& c : cases) {
        TChartSeries series(nullptr);
        for (int i = 0; i < 5; ++i)
            series.Add(i, "p" + std::to_string(i), i == 4 ? plat::clRed : AutoColor);
        series.DeletePointRange(c.Start, c.Quantity);
        EXPECT_EQ(Values(series.YValues()), c.Y) << c.Start << "," << c.Quantity;
        for (int i = 0; i < series.Count(); ++i)
            EXPECT_EQ(series.XLabel(i), "p" + std::to_string(static_cast<int>(series.YValues()->Items(i))));
        // When value 4 survives it is the last point, and the red must have moved down with it.
        if (!c.Y.empty() && c.Y.back() == 4) {
            EXPECT_EQ(series.PointColor(series.Count() - 1), plat::clRed);
        }
    }
}

TEST(ChartSeriesDelete, RangeWithRenumberRefillsX) {
    auto series = MakeSeries({{0, 0}, {2, 1}, {4, 2}, {6, 3}});
    // Deleting index 1 leaves X 0, 4, 6. The third argument then rewrites them as 0, 1, 2, closing
    // the gap.
    series->DeletePointRange(1, 1, true);
    EXPECT_EQ(Values(series->XValues()), (std::vector<double>{0, 1, 2}));
}

TEST(ChartSeriesClear, ClearEmptiesEverythingAndTellsOnce) {
    int clears = 0; // outlives the series, whose destruction clears it once more
    auto series = MakeSeries({{0, 1}, {1, 2}});
    series->SetXLabel(0, "a");
    series->SetPointColor(1, plat::clRed);
    // Attached after the setup, so that just the explicit Clear() is counted at the check below.
    series->OnClearValues = [&](TChartSeries*) { ++clears; };
    series->Clear();
    EXPECT_EQ(series->Count(), 0);
    EXPECT_EQ(series->YValues()->Count(), 0);
    EXPECT_FALSE(series->HasColors());
    EXPECT_EQ(series->Labels().Count(), 0);
    EXPECT_EQ(series->FirstVisibleIndex(), -1);
    EXPECT_EQ(clears, 1);
}

// --- Update suspension ------------------------------------------------------------------------------

TEST(ChartSeriesUpdates, SuspendedAddsFireNothingUntilTheLastResume) {
    TChartSeries source(nullptr);
    TChartSeries dependent(nullptr);
    dependent.SetDataSource(&source);
    int afterAdd = 0;
    source.OnAfterAdd = [&](TChartSeries*, int) { ++afterAdd; };
    source.SuspendUpdates();
    // Suspensions nest: two calls need two resumes. After the first one the dependent is still
    // empty.
    source.SuspendUpdates();
    for (int i = 0; i < 1000; ++i)
        source.Add(i);
    source.ResumeUpdates();
    EXPECT_EQ(dependent.Count(), 0);
    source.ResumeUpdates();
    // The adds made while suspended aren't replayed to the handler afterwards, not even on the
    // last resume.
    EXPECT_EQ(afterAdd, 0);
    // The last resume copies the source once.
    EXPECT_EQ(dependent.Count(), 1000);
    // A resume without a matching suspend must not push the counter out of balance. The add that
    // follows is reported at once, as usual.
    source.ResumeUpdates();
    EXPECT_FALSE(source.UpdatesSuspended());
    source.Add(1000);
    EXPECT_EQ(afterAdd, 1);
    EXPECT_EQ(dependent.Count(), 1001);
}

// --- Dependents -------------------------------------------------------------------------------------

TEST(ChartSeriesDependents, FollowAddsDeletesAndClears) {
    TChartSeries a(nullptr);
    TChartSeries b(nullptr);
    b.SetDataSource(&a);
    EXPECT_EQ(b.DataSource(), &a);
    a.Add(1);
    a.Add(2, "two", plat::clRed);
    EXPECT_EQ(Values(b.YValues()), (std::vector<double>{1, 2}));
    EXPECT_EQ(b.XLabel(1), "two");
    EXPECT_EQ(b.PointColor(1), plat::clRed);

    a.Add(3);
    a.Add(4);
    EXPECT_EQ(Values(b.YValues()), (std::vector<double>{1, 2, 3, 4}));
    // Index 2 holds the value 3. The dependent must remove the same index for both to end with 1,
    // 2, 4.
    a.Delete(2);
    EXPECT_EQ(Values(b.YValues()), (std::vector<double>{1, 2, 4}));
    a.Clear();
    EXPECT_EQ(b.Count(), 0);
}

TEST(ChartSeriesDependents, UpdateSetGatesAllButRefresh) {
    TChartSeries a(nullptr);
    TChartSeries b(nullptr);
    b.SetDataSource(&a);
    a.Add(1);
    // Leaves adding out of the set of changes that b follows, so the next point of a doesn't reach
    // it.
    b.SetDependentUpdates(duDelete | duModify | duClear);
    a.Add(2);
    EXPECT_EQ(b.Count(), 1);
    a.SuspendUpdates();
    // Resuming makes dependents copy the source afresh, which the set doesn't hold back, so b now
    // has both points.
    a.ResumeUpdates();
    EXPECT_EQ(b.Count(), 2);
}

TEST(ChartSeriesDependents, RangeDeleteMakesDependentsCopyAgain) {
    TChartSeries a(nullptr);
    TChartSeries b(nullptr);
    b.SetDataSource(&a);
    for (int i = 0; i < 6; ++i)
        a.Add(i);
    // The quantity runs far past the end and is cut, leaving the value 0 alone.
    a.DeletePointRange(1, 100);
    EXPECT_EQ(Values(b.YValues()), (std::vector<double>{0}));
    a.Add(7);
    // After the add both series hold 0 and 7, and removing the first leaves 7. This checks that
    // single adds still arrive after a full copy.
    a.DeletePointRange(0, 1);
    EXPECT_EQ(Values(b.YValues()), (std::vector<double>{7}));
}

TEST(ChartSeriesDependents, CircularSourcesAreRefused) {
    TChartSeries a(nullptr), b(nullptr), c(nullptr);
    b.SetDataSource(&a);
    c.SetDataSource(&b);
    try {
        // c already depends on a through b, so this link would close a loop in which changes go
        // round without end. The check has to follow the whole chain, not just the direct source.
        a.SetDataSource(&c);
        FAIL();
    } catch (const ChartException& e) {
        EXPECT_EQ(std::string(e.what()), "Circular Series dependences are not allowed");
    }
    EXPECT_EQ(a.DataSource(), nullptr);
    try {
        // Naming itself as source fails on a different check, with a different message, because
        // the series has no chart.
        a.SetDataSource(&a);
        FAIL();
    } catch (const ChartException& e) {
        EXPECT_EQ(std::string(e.what()), "No ParentChart to validate DataSource");
    }
}

TEST(ChartSeriesDependents, FreeingEitherSideUnlinks) {
    auto a = std::make_unique<TChartSeries>(nullptr);
    auto b = std::make_unique<TChartSeries>(nullptr);
    b->SetDataSource(a.get());
    a->Add(1);
    EXPECT_EQ(b->Count(), 1);
    a.reset();
    // The dependent must drop its pointer to the freed source, and it loses the copied points too.
    EXPECT_EQ(b->DataSource(), nullptr);
    EXPECT_EQ(b->Count(), 0);

    auto c = std::make_unique<TChartSeries>(nullptr);
    auto d = std::make_unique<TChartSeries>(nullptr);
    d->SetDataSource(c.get());
    // The link is kept on both sides. When the dependent goes first, it has to take itself off its
    // source's list.
    EXPECT_EQ(c->Dependents().Count(), 1);
    d.reset();
    EXPECT_EQ(c->Dependents().Count(), 0);
    c->Add(1); // no freed dependent is told
}

// --- Copying ----------------------------------------------------------------------------------------

TEST(ChartSeriesAssign, CopiesSettingsAndPoints) {
    TChartSeries source(nullptr);
    source.SetTitle("Frame");
    source.SetSeriesColor(plat::clRed);
    source.SetValueFormat("0.0");
    source.XValues()->SetDateTime(true);
    source.Add(3, "x", plat::clBlue);
    source.Add(4);
    TChartSeries copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.Title(), "Frame");
    EXPECT_EQ(copy.SeriesColor(), plat::clRed);
    EXPECT_EQ(copy.ValueFormat(), "0.0");
    EXPECT_TRUE(copy.XValues()->DateTime());
    EXPECT_EQ(Values(copy.YValues()), (std::vector<double>{3, 4}));
    EXPECT_EQ(copy.XLabel(0), "x");
    EXPECT_EQ(copy.PointColor(0), plat::clBlue);
    // Assign() makes a one-time copy. The result isn't linked to the source and won't follow later
    // changes.
    EXPECT_EQ(copy.DataSource(), nullptr);
}

// Settings go by role and not by axis letter. The vertical series numbers its points on X, the
// horizontal one on Y, so the date-time flag and the ascending order of X arrive on Y, and X gets
// the unordered setting of the value list.
TEST(ChartSeriesAssign, ExchangesListSettingsBetweenHorizontalAndVertical) {
    TChartSeries vertical(nullptr);
    vertical.XValues()->SetDateTime(true);
    TChartSeries horizontal(nullptr);
    horizontal.SetHorizontal();
    horizontal.Assign(&vertical);
    EXPECT_TRUE(horizontal.YValues()->DateTime());
    EXPECT_FALSE(horizontal.XValues()->DateTime());
    EXPECT_EQ(horizontal.YValues()->Order(), loAscending);
    EXPECT_EQ(horizontal.XValues()->Order(), loNone);
}

// --- Sample values ----------------------------------------------------------------------------------

TEST(ChartSeriesSamples, FillSampleValuesWithoutChart) {
    TChartSeries series(nullptr);
    // Zero selects the default count, 25. With no argument the count set on the series is used, 7
    // further down.
    series.FillSampleValues(0);
    ASSERT_EQ(series.Count(), 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(series.XValues()->Items(i), i);
        EXPECT_GE(series.YValues()->Items(i), 0);
    }
    // Filling with samples must not mark the data as entered by hand.
    EXPECT_FALSE(series.ManualData());
    series.SetSampleCount(7);
    series.FillSampleValues();
    EXPECT_EQ(series.Count(), 7);
    // A negative count is refused before the existing points are cleared, so the seven are still
    // there.
    EXPECT_THROW(series.FillSampleValues(-1), ChartException);
    EXPECT_EQ(series.Count(), 7);
}

// --- Stored data flags ------------------------------------------------------------------------------

TEST(SeriesDataFlags, LookAtEveryPoint) {
    auto plain = MakeSeries({{0, 1}, {1, 1}, {2, 1}});
    EXPECT_EQ(SeriesDataFlags(plain.get()), 0);
    // The last X is 5 where numbering would give 2.
    auto moved = MakeSeries({{0, 1}, {1, 1}, {5, 1}});
    EXPECT_EQ(SeriesDataFlags(moved.get()), 1);

    // Changes far beyond the first hundred or ten thousand points still count.
    TChartSeries big(nullptr);
    big.SuspendUpdates();
    for (int i = 0; i < 20000; ++i)
        big.Add(i);
    big.ResumeUpdates();
    EXPECT_EQ(SeriesDataFlags(&big), 0);
    big.SetXLabel(15000, "late");
    EXPECT_EQ(SeriesDataFlags(&big), 4);
    big.SetPointColor(19000, plat::clRed);
    EXPECT_EQ(SeriesDataFlags(&big), 6);
    big.XValues()->SetItems(12000, 12000.5);
    EXPECT_EQ(SeriesDataFlags(&big), 7);

    TChartSeries colour(nullptr);
    colour.SetSeriesColor(plat::clRed);
    // The point's own colour equals the series colour, so it carries nothing extra and bit 2 stays
    // clear.
    colour.Add(1, "", plat::clRed);
    EXPECT_EQ(SeriesDataFlags(&colour) & 2, 0);
    // A default-made position at one index is enough to set bit 8.
    colour.Marks()->Positions().Put(0, TSeriesMarkPosition());
    EXPECT_EQ(SeriesDataFlags(&colour), 8);
}

// --- Titles and groups ------------------------------------------------------------------------------

TEST(SeriesTitle, TitleThenNameThenPosition) {
    TChartSeries series(nullptr);
    // The control character inside the title comes out as a space in the displayed text.
    series.SetTitle(std::string("left") + '\x06' + "right");
    EXPECT_EQ(GetSeriesTitle(&series), "left right");
    series.SetTitle("");
    series.SetName("Frame1");
    EXPECT_EQ(GetSeriesTitle(&series), "Frame1");
    series.SetName("");
    // With no title, no name and no chart to give a position, the result is empty.
    EXPECT_EQ(GetSeriesTitle(&series), "");
}

TEST(SeriesGroups, ActiveStateOfTheGroup) {
    TChartSeries a(nullptr), b(nullptr);
    TChartSeriesList list;
    list.Add(&a);
    list.Add(&b);
    TSeriesGroup* group = list.AddNamedGroup("peaks");
    // A group with no series counts as active, since nothing in it is inactive.
    EXPECT_EQ(group->GetActive(), gaYes);
    group->Series().Add(&a);
    group->Series().Add(&b);
    EXPECT_EQ(list.Groups().GroupOf(&b), 0);
    b.SetActive(false);
    EXPECT_EQ(group->GetActive(), gaSome);
    // Setting the mixed state is a request to leave things alone: a stays active and b stays
    // inactive.
    group->SetActive(gaSome);
    EXPECT_TRUE(a.Active());
    EXPECT_FALSE(b.Active());
    group->SetActive(gaNo);
    EXPECT_EQ(group->GetActive(), gaNo);
    EXPECT_FALSE(list.EverySeriesActive());
    group->SetActive(gaYes);
    EXPECT_TRUE(list.EverySeriesActive());
    TChartSeries c(nullptr);
    // A series in no group gives -1, where an index would name its group.
    EXPECT_EQ(list.Groups().GroupOf(&c), -1);
}

// --- Stream properties ------------------------------------------------------------------------------

TEST(ChartSeriesStream, IdentifierAndStyleFlags) {
    TChartSeries series(nullptr);
    series.SetName("Series1");
    std::string text = plat::WriteComponentToText(&series);
    // Values still at their defaults aren't written, so the text of an untouched series mentions
    // neither property.
    EXPECT_EQ(text.find("Identifier"), std::string::npos) << text;
    EXPECT_EQ(text.find("Style"), std::string::npos) << text;
    series.SetIdentifier("frame");
    series.SetStyle(0x25);
    text = plat::WriteComponentToText(&series);
    EXPECT_NE(text.find("Identifier = 'frame'"), std::string::npos) << text;
    // Numbers are written in decimal: 0x25 is 32 + 4 + 1 = 37.
    EXPECT_NE(text.find("Style = 37"), std::string::npos) << text;

    TChartSeries copy(nullptr);
    plat::ReadComponentFromText("object Series1: TChartSeries\n"
                                "  Identifier = 'x'\n"
                                "  Style = 1023\n"
                                "end\n",
                                &copy);
    EXPECT_EQ(copy.Identifier(), "x");
    // The stored 1023 comes back as 63, the highest value that fits in six bits, so higher style
    // bits from a file don't get into the series.
    EXPECT_EQ(copy.Style(), 63);
}

TEST(ChartSeriesStream, StoredSourceNamesAreResolvedWhenLoaded) {
    // Owns the three series and frees them at the end. It is also where the stored names are
    // looked up, so A and C must be named before the text is read.
    plat::TComponent owner(nullptr);
    auto* a = new TChartSeries(&owner);
    a->SetName("A");
    auto* c = new TChartSeries(&owner);
    c->SetName("C");
    auto* b = new TChartSeries(&owner);
    b->SetName("B");
    plat::ReadComponentFromText("object B: TChartSeries\n"
                                "  DataSources = (\n"
                                "    'A'\n"
                                "    'Missing'\n"
                                "    'C')\n"
                                "end\n",
                                b);
    // A name that matches nothing is skipped without an error, and the names that do match keep
    // their order.
    ASSERT_EQ(b->DataSources().Count(), 2);
    EXPECT_EQ(b->DataSources().Items(0), a);
    EXPECT_EQ(b->DataSources().Items(1), c);
    // Resolving a name links both sides, just as setting the source in code does.
    EXPECT_EQ(a->Dependents().Count(), 1);
    // The owner is passed so that the sources can be written by name.
    const std::string text = plat::WriteComponentToText(b, &owner);
    EXPECT_NE(text.find("DataSources"), std::string::npos) << text;
}

// --- Point marks ------------------------------------------------------------------------------------

// A mark on a point moves with it as points go in or out before it and through a sort, stays where it
// is for changes behind it, and holds no point once its point, or its series, went; a copy of a mark
// holds the same point and moves the same way.
TEST(ChartSeriesPointMark, FollowsItsPointOrHoldsNone) {
    // Points have X 0 to 4 and Y 10 to 14, with the mark on index 1. Each case makes one change
    // and gives the index where X = 1 must then be found.
    const struct {
        const char* What;
        std::function<void(TChartSeries&)> Change;
        int Index; // of point x = 1, y = 11 after the change; -1: gone
    } cases[] = {
        {"added in front", [](TChartSeries& s) { s.AddXY(-1, 9); }, 2},
        {"added behind", [](TChartSeries& s) { s.AddXY(10, 9); }, 1},
        {"deleted in front", [](TChartSeries& s) { s.Delete(0); }, 0},
        {"deleted behind", [](TChartSeries& s) { s.Delete(3); }, 1},
        {"range deleted behind", [](TChartSeries& s) { s.DeletePointRange(2, 2); }, 1},
        {"itself deleted", [](TChartSeries& s) { s.Delete(1); }, -1},
        {"range with it deleted", [](TChartSeries& s) { s.DeletePointRange(0, 2); }, -1},
        {"cleared", [](TChartSeries& s) { s.Clear(); }, -1},
        {"sorted by Y, descending",
         [](TChartSeries& s) {
             // Descending by Y the list becomes 14, 13, 12, 11, 10, so the marked point moves from
             // index 1 to 3.
             s.YValues()->SetOrder(loDescending);
             s.YValues()->Sort();
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto series = MakeSeries({{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}});
        const TPointMark mark(series.get(), 1);
        c.Change(*series);
        // Copied after the change, so the copy has to take over the point as now held, not the
        // index the mark began with.
        const TPointMark copy(mark);
        // A further delete shows that the copy is tracked as well as the mark it came from. The
        // guard skips it for the series that was cleared.
        if (series->Count() > 2)
            series->Delete(series->Count() - 1); // behind it
        for (const TPointMark* m : {&mark, &copy}) {
            const int expected = c.Index >= 0 && c.Index < series->Count() ? c.Index : -1;
            EXPECT_EQ(m->Index(), expected);
            if (m->Index() >= 0) {
                EXPECT_EQ(series->XValues()->Items(m->Index()), 1);
                EXPECT_EQ(series->YValues()->Items(m->Index()), 11);
            }
        }
    }
    auto series = MakeSeries({{0, 10}, {1, 11}});
    const TPointMark mark(series.get(), 1);
    // Index 2 is one past the last of the two points.
    const TPointMark outside(series.get(), 2);
    EXPECT_EQ(outside.Index(), -1) << "a mark holds only a point the series has";
    // The marks outlive their series here. It must release them as it goes, so that asking for
    // index or series gives -1 and null instead of reading freed memory.
    series.reset();
    EXPECT_EQ(mark.Index(), -1);
    EXPECT_EQ(mark.Series(), nullptr);
}
