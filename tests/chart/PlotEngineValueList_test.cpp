/*
 * Checks the list that holds one coordinate of a chart series: where new values land, how storage
 * grows, when statistics go stale and what gets streamed. Tests of the list alone create it with a
 * null owner and compare its contents through Values(). Tests of the link to a series use
 * TFakeSeries, whose two lists register with it on construction and call back into it when they
 * change or sort. Reading a statistic clears the list's modified mark, so the order of reads and
 * checks matters in several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "chart/PlotEngine.h"
#include "chart/PlotProcs.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/PropertyInfo.h"

using namespace chart;

namespace {

// A series as far as its value lists see it: X and Y lists kept parallel, and a record of what the lists
// asked of it.
class TFakeSeries : public plat::TComponent, public IChartValueListOwner {
    PLAT_CLASS(TFakeSeries)
public:
    explicit TFakeSeries(plat::TComponent* Owner = nullptr) : TComponent(Owner) {
        // The lists register in FLists as they are created, so this order gives X index 0 and Y
        // index 1. FLists is a member and therefore already exists when this body runs.
        FXValues = new TChartValueList(this, "X");
        FXValues->SetOrder(loAscending);
        FYValues = new TChartValueList(this, "Y");
    }

    TChartValueList* XValues() const { return FXValues; }
    TChartValueList* YValues() const { return FYValues; }

    TChartValueLists& ValuesList() override { return FLists; }
    // Kind and index are kept in call order, so a test can compare the whole sequence of
    // notifications at once.
    void NotifyDependents(TValueEvent Kind, int ValueIndex) override {
        Events.emplace_back(Kind, ValueIndex);
    }
    // Sort() calls this instead of swapping its own values. Swapping the same two indexes in every
    // registered list keeps X and Y parallel; swapping in the sorted list alone would pair values
    // of different points.
    void ExchangePoints(int Index1, int Index2) override {
        ++PointExchanges;
        for (int i = 0; i < FLists.Count(); ++i)
            FLists.ValueListAt(i)->Exchange(Index1, Index2);
    }
    void InvalidateParentChart() override { ++Invalidations; }
    void ValuesChanged() override {}
    void RefreshFromSource() override { ++Refreshes; }

    std::vector<std::pair<TValueEvent, int>> Events;
    int PointExchanges = 0;
    int Invalidations = 0;
    int Refreshes = 0;

private:
    TChartValueLists FLists;
    TChartValueList* FXValues;
    TChartValueList* FYValues;
};

PLAT_CLASS_INFO_CREATABLE(TFakeSeries, plat::TComponent)

PLAT_PROPERTIES(TFakeSeries) {
    // Published as objects, the lists stream their own properties under dotted names such as
    // XValues.Order, which the streaming tests search for.
    props.Object("XValues", &TFakeSeries::XValues);
    props.Object("YValues", &TFakeSeries::YValues);
}

// Copies the first Count() elements only, because the array behind Value() need not end where the
// list does.
std::vector<double> Values(const TChartValueList& list) {
    return std::vector<double>(list.Value().begin(), list.Value().begin() + list.Count());
}

// An ordered list places a value behind those equal to it. Adding 3, 1, 2, 2 in ascending order
// returns 0, 0, 1, 2: the second 2 goes to index 2, after the first one and before the 3. With
// loNone the value is appended.
TEST(ValueList, OrderedInsertionKeepsEqualValuesInArrivalOrder) {
    const struct {
        TChartListOrder Order;
        std::vector<double> Added;
        std::vector<int> Indexes;
        std::vector<double> Result;
    } cases[] = {
        {loAscending, {3, 1, 2, 2}, {0, 0, 1, 2}, {1, 2, 2, 3}},
        {loAscending, {1, 2, 3, 3}, {0, 1, 2, 3}, {1, 2, 3, 3}},
        {loAscending, {5, 4, 3}, {0, 0, 0}, {3, 4, 5}},
        {loDescending, {5, 7, 5}, {0, 0, 2}, {7, 5, 5}},
        {loDescending, {1, 3, 2, 9}, {0, 0, 1, 0}, {9, 3, 2, 1}},
        {loNone, {3, 1, 2}, {0, 1, 2}, {3, 1, 2}},
    };
    for (const auto& c : cases) {
        TChartValueList list(nullptr, "V");
        list.SetOrder(c.Order);
        std::vector<int> indexes;
        for (double v : c.Added)
            indexes.push_back(list.AddValue(v));
        EXPECT_EQ(indexes, c.Indexes);
        EXPECT_EQ(Values(list), c.Result);
    }
}

// Storage grows by 1000 elements when it is full. The first 1000 values fit exactly, and the next
// one raises the capacity to 2000. Deleting a value keeps the storage; ClearValues() gives it
// back.
TEST(ValueList, CapacityGrowsInSteps) {
    TChartValueList list(nullptr, "V");
    EXPECT_EQ(list.Capacity(), 0);
    for (int i = 0; i < 1000; ++i)
        list.AddValue(i);
    EXPECT_EQ(list.Capacity(), 1000);
    list.AddValue(1000);
    EXPECT_EQ(list.Count(), 1001);
    EXPECT_EQ(list.Capacity(), 2000);
    list.DeleteValue(0);
    EXPECT_EQ(list.Capacity(), 2000);
    list.ClearValues();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(ValueList, StatisticsFollowEveryChange) {
    TChartValueList list(nullptr, "V");
    // An empty list reports 0 for its statistics instead of failing.
    EXPECT_EQ(list.MaxValue(), 0);
    EXPECT_EQ(list.MinValue(), 0);
    EXPECT_EQ(list.Total(), 0);
    EXPECT_EQ(list.TotalABS(), 0);
    EXPECT_EQ(list.Range(), 0);

    list.AddValue(-2);
    list.AddValue(3);
    EXPECT_EQ(list.Total(), 1);
    EXPECT_EQ(list.TotalABS(), 5);
    EXPECT_EQ(list.Range(), 5);
    // The reads above recalculated the statistics, which cleared the mark that the two AddValue
    // calls had set.
    EXPECT_FALSE(list.Modified());

    // The steps build on each other, so their order is part of the expected numbers. From {-2, 3}:
    // add gives {-2, 3, 10}, insert {-7, -2, 3, 10}, set {-7, 20, 3, 10}, delete {-7, 3, 10},
    // exchange {3, -7, 10}, indexes {0, 1, 2}, range {2}, and clear leaves nothing.
    const struct {
        const char* Change;
        void (*Apply)(TChartValueList&);
        double Max, Min, Total;
    } steps[] = {
        {"add", [](TChartValueList& l) { l.AddValue(10); }, 10, -2, 11},
        {"insert", [](TChartValueList& l) { l.InsertValue(0, -7); }, 10, -7, 4},
        {"set", [](TChartValueList& l) { l.SetItems(1, 20); }, 20, -7, 26},
        {"delete", [](TChartValueList& l) { l.DeleteValue(1); }, 10, -7, 6},
        {"exchange", [](TChartValueList& l) { l.Exchange(0, 1); }, 10, -7, 6},
        {"indexes", [](TChartValueList& l) { l.FillWithIndexes(); }, 2, 0, 3},
        {"range", [](TChartValueList& l) { l.DeleteRange(0, 2); }, 2, 2, 2},
        {"clear", [](TChartValueList& l) { l.ClearValues(); }, 0, 0, 0},
    };
    for (const auto& s : steps) {
        s.Apply(list);
        // Has to come before the statistics are read, since reading them clears the mark.
        EXPECT_TRUE(list.Modified()) << s.Change;
        EXPECT_EQ(list.MaxValue(), s.Max) << s.Change;
        EXPECT_EQ(list.MinValue(), s.Min) << s.Change;
        EXPECT_EQ(list.Total(), s.Total) << s.Change;
    }
}

TEST(ValueList, DirectWritersMarkTheListModified) {
    TChartValueList list(nullptr, "V");
    for (double v : {1.0, 2.0, 3.0})
        list.AddValue(v);
    EXPECT_EQ(list.MaxValue(), 3);
    // A write through Value() goes straight to the array and bypasses the marking that SetItems
    // does, so the writer must call SetModified(true) itself.
    list.Value()[2] = 30;
    EXPECT_EQ(list.MaxValue(), 3); // stale until marked
    list.SetModified(true);
    EXPECT_EQ(list.MaxValue(), 30);

    // A writer that shortened the array takes the count down with it.
    list.Value().resize(2);
    list.SetModified(true);
    // The recalculation sees only the two remaining elements, 1 + 2 = 3, and the 30 that was cut
    // off no longer counts.
    EXPECT_EQ(list.Total(), 3);
    EXPECT_EQ(list.Count(), 2);
}

// Scroll() moves the first value to the end. Sum, minimum and maximum don't depend on order, so
// the cached statistics stay valid and the list isn't marked.
TEST(ValueList, ScrollRotatesWithoutStalingTheStatistics) {
    TChartValueList list(nullptr, "V");
    for (double v : {1.0, 2.0, 3.0})
        list.AddValue(v);
    // This read clears the mark left by the adds; without it the Modified() check below would fail
    // whatever Scroll() did.
    EXPECT_EQ(list.Total(), 6);
    list.Scroll();
    EXPECT_EQ(Values(list), (std::vector<double>{2, 3, 1}));
    EXPECT_FALSE(list.Modified());
    TChartValueList empty(nullptr, "E");
    empty.Scroll();
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ValueList, Locate) {
    TChartValueList list(nullptr, "V");
    for (double v : {4.0, 7.0, 4.0, 9.0})
        list.AddValue(v);
    EXPECT_EQ(list.Locate(5), -1);
    EXPECT_EQ(list.Locate(4), 0);
    // Starting at index 1 skips the 4 at index 0 and finds the next one. The search below for 9
    // stops before index 3, where the value sits, and so returns -1.
    EXPECT_EQ(list.Locate(4, 1, 3), 2);
    EXPECT_EQ(list.Locate(9, 0, 2), -1);
    EXPECT_EQ(list.Locate(9, -5, 100), 3); // the range is clipped to the list
}

TEST(ValueList, InsertAndDeleteMoveTheOthers) {
    TChartValueList list(nullptr, "V");
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0})
        list.AddValue(v);
    list.InsertValue(2, 9);
    // Six values are in the list by now, so index 6 equals the count and appends.
    list.InsertValue(6, 8);
    EXPECT_EQ(Values(list), (std::vector<double>{1, 2, 9, 3, 4, 5, 8}));
    list.DeleteValue(2);
    list.DeleteValue(5);
    EXPECT_EQ(Values(list), (std::vector<double>{1, 2, 3, 4, 5}));
    // The arguments are a start index and a number of values: this removes the 2 and the 3.
    list.DeleteRange(1, 2);
    EXPECT_EQ(Values(list), (std::vector<double>{1, 4, 5}));
    // A range reaching past the end keeps what lies before it.
    list.DeleteRange(1, 10);
    EXPECT_EQ(Values(list), (std::vector<double>{1}));
    // A start past the end and a count of zero are both accepted and remove nothing.
    list.DeleteRange(5, 1);
    list.DeleteRange(0, 0);
    EXPECT_EQ(Values(list), (std::vector<double>{1}));

    // With one value left, inserting beyond the count, a negative index, and deleting or
    // exchanging at the count itself all throw, and the list keeps its contents. A negative start
    // is an error for DeleteRange, unlike a start past the end.
    EXPECT_THROW(list.InsertValue(3, 0), plat::EListError);
    EXPECT_THROW(list.InsertValue(-1, 0), plat::EListError);
    EXPECT_THROW(list.DeleteValue(1), plat::EListError);
    EXPECT_THROW(list.DeleteRange(-1, 1), plat::EListError);
    EXPECT_THROW(list.Exchange(0, 1), plat::EListError);
    EXPECT_EQ(Values(list), (std::vector<double>{1}));
}

TEST(ValueList, ListsJoinTheirSeriesInOrderAndLeaveWhenFreed) {
    TFakeSeries series;
    TChartValueLists& lists = series.ValuesList();
    ASSERT_EQ(lists.Count(), 2);
    EXPECT_EQ(lists.ValueListAt(0), series.XValues());
    EXPECT_EQ(lists.ValueListAt(1)->Name(), "Y");
    auto* extra = new TChartValueList(&series, "Radius");
    EXPECT_EQ(lists.ValueListAt(2), extra);
    EXPECT_EQ(extra->Owner(), &series);
    // Deleting a list takes it out of the series' collection, so no dangling entry stays behind.
    delete extra;
    EXPECT_EQ(lists.Count(), 2);
}

TEST(ValueList, SortExchangesWholePoints) {
    for (TChartListOrder order : {loAscending, loDescending}) {
        TFakeSeries series;
        TChartValueList& x = *series.XValues();
        TChartValueList& y = *series.YValues();
        const double xs[] = {5, 1, 4, 2, 3, 1};
        for (int i = 0; i < 6; ++i) {
            // InsertValue puts the value at the given index. AddValue would place it by order in
            // the ascending X list and break the match with Y before the sort begins.
            x.InsertValue(i, xs[i]);
            // The tens hold the x and the units the original index, so dividing by 10 and rounding
            // down gives the x back. The two points with x = 1 get y values 11 and 15.
            y.InsertValue(i, xs[i] * 10 + i);
        }
        x.SetOrder(order);
        x.Sort();
        const std::vector<double> sorted = Values(x);
        for (int i = 1; i < 6; ++i)
            EXPECT_TRUE(order == loAscending ? sorted[i - 1] <= sorted[i] : sorted[i - 1] >= sorted[i]);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::floor(y[i] / 10), x[i]) << "y moved with its x";
        EXPECT_GT(series.PointExchanges, 0);
        for (const auto& e : series.Events)
            EXPECT_EQ(e.first, veModify);
    }
}

TEST(ValueList, SortWithoutOrderDoesNothing) {
    TFakeSeries series;
    // The Y list was given no order in the constructor, so it starts as loNone.
    TChartValueList& y = *series.YValues();
    for (double v : {3.0, 1.0, 2.0})
        y.AddValue(v);
    y.Sort();
    EXPECT_EQ(Values(y), (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(series.PointExchanges, 0);
}

TEST(ValueList, ChangesReachTheOwner) {
    TFakeSeries series;
    TChartValueList& y = *series.YValues();
    for (double v : {3.0, 1.0, 2.0})
        y.AddValue(v);
    y.Exchange(2, 0);
    y.FillWithIndexes();
    // The three adds report nothing to the owner; the exchange and the fill together leave exactly
    // these two events.
    EXPECT_EQ(series.Events, (std::vector<std::pair<TValueEvent, int>>{{veModify, 2}, {veModify, 0}}));
    EXPECT_EQ(Values(y), (std::vector<double>{0, 1, 2}));

    y.SetDateTime(true);
    // Setting the same value again must not cause another repaint, and the same goes for a second
    // refresh from an unchanged value source below.
    y.SetDateTime(true);
    EXPECT_EQ(series.Invalidations, 1);
    y.SetDefaultDateTime(false);
    EXPECT_EQ(series.Invalidations, 1);
    y.SetValueSource("Field1");
    y.SetValueSource("Field1");
    EXPECT_EQ(series.Refreshes, 1);
}

TEST(ValueList, AssignCopiesSettingsNotValues) {
    TChartValueList source(nullptr, "Source");
    source.SetOrder(loDescending);
    source.SetDateTime(true);
    source.SetValueSource("Field2");
    source.AddValue(1);
    TChartValueList target(nullptr, "Target");
    target.AddValue(5);
    target.Assign(&source);
    EXPECT_EQ(target.Order(), loDescending);
    EXPECT_TRUE(target.DateTime());
    EXPECT_EQ(target.ValueSource(), "Field2");
    EXPECT_EQ(target.Name(), "Target");
    EXPECT_EQ(Values(target), (std::vector<double>{5}));

    TFakeSeries other;
    // A component that is not a value list can't be assigned and raises a conversion error.
    EXPECT_THROW(target.Assign(&other), plat::EConvertError);
}

TEST(ValueList, StreamedProperties) {
    TFakeSeries series;
    series.SetName("Series1");
    series.YValues()->SetDateTime(true);
    // X is given date-time as its default, so its DateTime is left out of the text, while Y
    // differs from its default and is written.
    series.XValues()->SetDefaultDateTime(true);
    const std::string text = plat::WriteComponentToText(&series);
    EXPECT_NE(text.find("XValues.Name = 'X'"), std::string::npos) << text;
    EXPECT_NE(text.find("XValues.Order = loAscending"), std::string::npos) << text;
    EXPECT_NE(text.find("YValues.Order = loNone"), std::string::npos) << text;
    EXPECT_NE(text.find("YValues.DateTime = True"), std::string::npos) << text;
    EXPECT_EQ(text.find("XValues.DateTime"), std::string::npos) << text;
    EXPECT_EQ(text.find("Multiplier"), std::string::npos) << text;

    TFakeSeries copy;
    plat::ReadComponentFromText(text, &copy);
    EXPECT_TRUE(copy.YValues()->DateTime());
    EXPECT_EQ(copy.XValues()->Order(), loAscending);
}

TEST(ValueList, ObsoleteMultiplierIsReadAndReported) {
    std::vector<std::string> shown;
    // The presenter is global and the lambda refers to a local vector, so the previous one is put
    // back before the test ends.
    auto previous = SetErrorMessagePresenter([&](const std::string& text) { shown.push_back(text); });
    TFakeSeries series;
    plat::ReadComponentFromText("object Series1: TFakeSeries\n"
                                "  XValues.Multiplier = 1.0\n"
                                "  YValues.Multiplier = 2.0\n"
                                "  YValues.Order = loAscending\n"
                                "end\n",
                                &series);
    SetErrorMessagePresenter(previous);
    // A multiplier of 1 passes silently and only the 2.0 is reported. Reading then goes on, as the
    // Order that follows it still takes effect.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, shown[0].find('\n')), "Error: Multiplier property is obsolete.");
    EXPECT_EQ(series.YValues()->Order(), loAscending);
}

} // namespace
