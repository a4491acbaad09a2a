// A chart and its series list box with many series: the work of adding and removing one series does
// not grow with the series already there, and what the list shows and selects stays what a full
// rebuild of its rows gives.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotLisB.h"
#include "chart/Series.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "tests/WorkGrowth.h"

using namespace plat;
using namespace chart;

namespace {

// A series that counts the news its owner gives it, and, as the chart window's frames do, hears only its
// partners: a class that knows it watches nothing else may say so.
class TCountingSeries : public TLineSeries {
public:
    explicit TCountingSeries(TComponent* AOwner) : TLineSeries(AOwner) { SetHearsOnlyPartners(true); }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        ++Heard;
        TLineSeries::Notification(AComponent, Operation);
    }
    int Heard = 0;
};

// Strings that count the rows written into them.
class TCountingStrings : public TStringList {
public:
    void Changing() override {
        ++Writes;
        TStringList::Changing();
    }
    int Writes = 0;
};

class ManySeriesTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TChartListBox* List = nullptr;

    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(0, 0, 640, 480);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(300, 10, 320, 300);
        List = new TChartListBox(Form);
        List->SetParent(Form);
        List->SetBounds(10, 10, 284, 200);
        List->SetChart(Chart);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { delete Form; }

    // A series as a programmer makes one: it hears of every component of its owner.
    TLineSeries* Add(const std::string& Title) { return Join(new TLineSeries(Form), Title); }
    // A series as the chart window makes its frames, hearing only its partners: the tests of how work
    // grows with the frames count no news of every other frame coming and going.
    TLineSeries* AddFrame(const std::string& Title) { return Join(new TCountingSeries(Form), Title); }
    TLineSeries* Join(TLineSeries* Series, const std::string& Title) {
        Series->SetTitle(Title);
        Series->AddXY(0, 1);
        Chart->AddSeries(Series);
        return Series;
    }

    struct TListState {
        std::vector<std::string> Rows;
        std::vector<TObject*> Objects;
        std::vector<bool> Selected;
        int ItemIndex, TopIndex;
        bool operator==(const TListState&) const = default;
        friend void PrintTo(const TListState& State, std::ostream* Out) {
            for (size_t i = 0; i < State.Rows.size(); ++i)
                *Out << (State.Selected[i] ? "[" : "") << State.Rows[i] << (State.Selected[i] ? "]" : "")
                     << ", ";
            *Out << "current " << State.ItemIndex << ", top " << State.TopIndex;
        }
    };
    // The rows are those a refill keeping the current series gives.
    void ExpectRowsOfARefill(const TListState& Rows) {
        List->FillSeries(List->CurrentSeries());
        EXPECT_TRUE(Rows.Rows == State().Rows && Rows.Objects == State().Objects)
            << "the rows are not those of a refill";
    }
    void FreeAllFromTheBack() {
        while (Chart->SeriesCount() > 0)
            delete Chart->SeriesAt(Chart->SeriesCount() - 1);
    }
    TListState State() const {
        TListState s{{}, {}, {}, List->ItemIndex(), List->TopIndex()};
        for (int i = 0; i < List->Count(); ++i) {
            s.Rows.push_back(List->Items()->Strings(i));
            s.Objects.push_back(List->Items()->Objects(i));
            s.Selected.push_back(List->Selected(i));
        }
        return s;
    }
};

TEST_F(ManySeriesTest, SeriesThatHearOnlyPartnersDoNotHearOfEveryOtherSeries) {
    constexpr int kSeries = 300;
    std::vector<TCountingSeries*> series;
    for (int i = 0; i < kSeries; ++i) {
        series.push_back(new TCountingSeries(Form));
        Chart->AddSeries(series.back());
    }
    for (int i = 0; i < kSeries / 2; ++i)
        delete series[static_cast<size_t>(kSeries - 1 - i)];
    int heard = 0;
    for (int i = 0; i < kSeries / 2; ++i)
        heard += series[static_cast<size_t>(i)]->Heard;
    // Each series would otherwise hear of every one added after it and every one that went.
    EXPECT_LE(heard, kSeries) << "a series heard of the others coming and going";
}

TEST_F(ManySeriesTest, AddingASeriesWritesOneRow) {
    TCountingStrings other;
    List->SetOtherItems(&other);
    constexpr int kSeries = 400;
    for (int i = 0; i < kSeries; ++i)
        Add("Frame " + std::to_string(i + 1));
    ASSERT_EQ(other.Count(), kSeries);
    // Rebuilding every row for each new series writes about kSeries * kSeries / 2 rows.
    EXPECT_LE(other.Writes, 3 * kSeries) << "the rows were rebuilt for each new series";
    List->SetOtherItems(nullptr);
}

// After each series that joins, the rows, the selection, the current and the top row are what a full
// rebuild of the rows gives.
TEST_F(ManySeriesTest, AddedRowsAreThoseOfARefill) {
    struct TCase {
        const char* Name;
        std::function<void(TChart*, TChartListBox*)> Before; // what the user did before the next series came
        // Series without title or name: their rows read their places in the chart.
        bool Untitled = false;
    };
    auto deleteAMiddleSeries = [](TChart* Chart, TChartListBox*) { delete Chart->SeriesAt(20); };
    auto leaveAndComeBack = [](TChart* Chart, TChartListBox*) {
        TChartSeries* s = Chart->SeriesAt(10);
        s->SetParentChart(nullptr);
        s->SetParentChart(Chart);
    };
    auto deleteSelectedRows = [](TChart*, TChartListBox* List) {
        List->UnselectAll();
        for (int row : {2, 3, 17, 30})
            List->SetSelected(row, true);
        List->SetAskDelete(false);
        List->RemoveSelectedSeries();
    };
    const TCase cases[] = {
        {"nothing selected", [](TChart* Chart, TChartListBox* List) { List->UnselectAll(); }},
        {"the current row deep down",
         [](TChart* Chart, TChartListBox* List) {
             List->UnselectAll();
             List->FocusSeries(List->SeriesAtIndex(30));
         }},
        {"several rows selected",
         [](TChart* Chart, TChartListBox* List) {
             List->SetSelected(3, true);
             List->SetSelected(7, true);
             List->SetItemIndex(7);
         }},
        {"every row selected", [](TChart* Chart, TChartListBox* List) { List->SelectAll(); }},
        {"scrolled away", [](TChart* Chart, TChartListBox* List) { List->SetTopIndex(12); }},
        {"a series the editors do not show",
         [](TChart* Chart, TChartListBox* List) { Chart->SeriesAt(5)->SetShowInEditor(false); }},
        {"a middle series deleted", deleteAMiddleSeries},
        {"selected rows deleted", deleteSelectedRows},
        {"untitled, nothing selected", [](TChart*, TChartListBox* List) { List->UnselectAll(); }, true},
        {"untitled, a middle series deleted", deleteAMiddleSeries, true},
        {"untitled, a series left and came back", leaveAndComeBack, true},
        {"untitled, selected rows deleted", deleteSelectedRows, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        while (Chart->SeriesCount() > 0)
            delete Chart->SeriesAt(Chart->SeriesCount() - 1);
        for (int i = 0; i < 40; ++i)
            Add(c.Untitled ? "" : "Frame " + std::to_string(i + 1));
        c.Before(Chart, List);
        Add(c.Untitled ? "" : "Frame 41");
        const TListState added = State();
        List->FillSeries(List->CurrentSeries());
        EXPECT_EQ(added, State());
        EXPECT_EQ(List->SelCount(), 1);
    }
}

TEST_F(ManySeriesTest, RemovingSelectedRowsKeepsTheOthersInOrder) {
    std::vector<TLineSeries*> kept;
    std::vector<std::string> gone;
    for (int i = 0; i < 30; ++i) {
        TLineSeries* s = Add("Frame " + std::to_string(i + 1));
        if (i % 3 != 1)
            kept.push_back(s);
        else
            gone.push_back(s->Title());
    }
    List->UnselectAll();
    for (int i = 1; i < 30; i += 3)
        List->SetSelected(i, true);
    List->SetAskDelete(false);
    std::vector<std::string> removed;
    List->OnRemovedSeries = [&](TObject*, TCustomChartSeries* s) {
        removed.push_back(static_cast<TChartSeries*>(s)->Title());
    };
    ASSERT_TRUE(List->RemoveSelectedSeries());
    // In the order of the rows: series freed newest first would each hand their values back to the
    // system where they lie at the heap's end.
    EXPECT_EQ(removed, gone);
    ASSERT_EQ(List->Count(), static_cast<int>(kept.size()));
    ASSERT_EQ(Chart->SeriesCount(), static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(List->SeriesAtIndex(static_cast<int>(i)), kept[i]);
        EXPECT_EQ(Chart->SeriesAt(static_cast<int>(i)), kept[i]);
    }
    EXPECT_EQ(List->ItemIndex(), 0);
    EXPECT_TRUE(List->Selected(0));
    List->OnRemovedSeries = nullptr;
}

// Deleting any selection of the rows costs in proportion to the rows: no search of the rows or of the
// chart's series, and no closing of a gap in either, per series that goes.
TEST_F(ManySeriesTest, DeletingSelectedRowsGrowsWithTheRows) {
    struct TCase {
        const char* Name;
        std::function<bool(int Row, int Rows)> Selected;
    };
    const TCase cases[] = {
        {"the first half", [](int Row, int Rows) { return Row < Rows / 2; }},
        {"every other row", [](int Row, int) { return Row % 2 == 0; }},
        {"every row", [](int, int) { return true; }},
        {"the last half", [](int Row, int Rows) { return Row >= Rows / 2; }},
    };
    List->SetAskDelete(false);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint64_t> work;
        for (int rows : {300, 3000}) {
            std::vector<TChartSeries*> kept;
            for (int i = 0; i < rows; ++i) {
                TLineSeries* s = AddFrame("Frame " + std::to_string(i + 1));
                if (!c.Selected(i, rows))
                    kept.push_back(s);
            }
            List->UnselectAll();
            for (int i = 0; i < rows; ++i)
                if (c.Selected(i, rows))
                    List->SetSelected(i, true);
            work.push_back(WorkOf([&] { List->RemoveSelectedSeries(); }));
            ASSERT_EQ(Chart->SeriesCount(), static_cast<int>(kept.size()));
            ASSERT_EQ(List->Count(), static_cast<int>(kept.size()));
            for (size_t i = 0; i < kept.size(); ++i) {
                ASSERT_EQ(Chart->SeriesAt(static_cast<int>(i)), kept[i]) << i;
                ASSERT_EQ(List->SeriesAtIndex(static_cast<int>(i)), kept[i]) << i;
            }
            while (Chart->SeriesCount() > 0)
                delete Chart->SeriesAt(Chart->SeriesCount() - 1);
        }
        ExpectWorkInProportion(work[0], work[1], c.Name);
    }
}

// An untitled series reads its place in the chart, found without a search of the series.
TEST_F(ManySeriesTest, AppendingUntitledSeriesGrowsWithTheSeries) {
    std::vector<uint64_t> work;
    for (int series : {300, 3000}) {
        work.push_back(WorkOf([&] {
            for (int i = 0; i < series; ++i)
                AddFrame("");
        }));
        ASSERT_EQ(List->Items()->Strings(series - 1), "Series" + std::to_string(series));
        while (Chart->SeriesCount() > 0)
            delete Chart->SeriesAt(Chart->SeriesCount() - 1);
    }
    ExpectWorkInProportion(work[0], work[1], "appending untitled series");
}

// A programmer's series that watches another component of its form is told when that one goes, as
// any component is.
TEST_F(ManySeriesTest, ASeriesHearsOfTheOtherComponentsOfItsOwner) {
    class TWatchingSeries : public TLineSeries {
    public:
        using TLineSeries::TLineSeries;
        void Notification(TComponent* AComponent, TOperation Operation) override {
            if (Operation == opRemove && AComponent == Sibling)
                Sibling = nullptr;
            TLineSeries::Notification(AComponent, Operation);
        }
        TComponent* Sibling = nullptr;
    };
    auto* watching = new TWatchingSeries(Form);
    Chart->AddSeries(watching);
    auto* sibling = new TComponent(Form);
    watching->Sibling = sibling;
    Add("another");
    delete sibling;
    EXPECT_EQ(watching->Sibling, nullptr);
}

// Series that hear only their partners go back to hearing everything when they take a series as their
// source; each does so without the owner rebuilding its list of those that hear.
TEST_F(ManySeriesTest, SeriesTakingSeriesAsSourcesGrowWithTheirNumber) {
    std::vector<uint64_t> work;
    for (int pairs : {200, 2000}) {
        std::vector<TChartSeries*> sources, dependents;
        for (int i = 0; i < pairs; ++i) {
            sources.push_back(Add("source"));
            dependents.push_back(new TCountingSeries(Form));
        }
        work.push_back(WorkOf([&] {
            // Last first: each goes back to a place in the owner's order before those that hear already.
            for (int i = pairs - 1; i >= 0; --i)
                dependents[static_cast<size_t>(i)]->SetDataSource(sources[static_cast<size_t>(i)]);
        }));
        ASSERT_FALSE(dependents.back()->HearsOnlyPartners());
        // A source that leaves the owner is no source any more.
        Form->RemoveComponent(sources[0]);
        EXPECT_EQ(dependents[0]->DataSource(), nullptr);
        Form->InsertComponent(sources[0]);
        while (Chart->SeriesCount() > 0)
            delete Chart->SeriesAt(Chart->SeriesCount() - 1);
        for (TChartSeries* d : dependents)
            delete d;
    }
    ExpectWorkInProportion(work[0], work[1], "taking series as sources");
}

// The colour checks count the series' colours; what they answer is what a walk over the series gives,
// through colours set, given by the chart, copied and taken away.
TEST_F(ManySeriesTest, ColourChecksAnswerAsAWalkOverTheSeries) {
    auto walk = [this](TColor Color, TChartSeries* Except) {
        for (int i = 0; i < Chart->SeriesCount(); ++i)
            if (Chart->SeriesAt(i) != Except && Chart->SeriesAt(i)->SeriesColor() == Color)
                return false;
        return true;
    };
    auto check = [&](const char* Step) {
        SCOPED_TRACE(Step);
        std::vector<TChartSeries*> excepts{nullptr};
        for (int i = 0; i < Chart->SeriesCount(); ++i)
            excepts.push_back(Chart->SeriesAt(i));
        for (int p = 0; p < 20; ++p)
            for (TChartSeries* except : excepts)
                EXPECT_EQ(Chart->IsFreeSeriesColor(Chart->ColorOfPalette(p), false, except),
                          walk(Chart->ColorOfPalette(p), except))
                    << "colour " << p;
    };
    std::vector<TLineSeries*> s;
    for (int i = 0; i < 6; ++i)
        s.push_back(Add("S" + std::to_string(i)));
    check("automatic colours");
    s[1]->SetSeriesColor(Chart->ColorOfPalette(0));
    s[2]->SetSeriesColor(Chart->ColorOfPalette(9));
    check("colours set");
    s[3]->Assign(s[2]);
    check("a series copied");
    delete s[0];
    check("a series gone");
    s[4]->SetParentChart(nullptr);
    check("a series out of the chart");
    s[4]->SetParentChart(Chart);
    s[5]->SetSeriesColor(AutoColor);
    check("back in the chart, and back to the automatic colour");
}

// The heap in use, in bytes: what a step keeps is told by the allocator, not by a clock.
size_t HeapInUse() {
    return mallinfo2().uordblks;
}

TEST_F(ManySeriesTest, APaintKeepsNoListOfEverySeriesPerSeries) {
    for (int i = 0; i < 300; ++i)
        Add("Frame " + std::to_string(i + 1));
    Driver.Render(Chart);
    for (int i = 300; i < 600; ++i)
        Add("Frame " + std::to_string(i + 1));
    const size_t before = HeapInUse();
    Driver.Render(Chart);
    const size_t after = HeapInUse();
    // Series that are not stacked would otherwise each keep the list of the other series of their kind.
    EXPECT_LT(after > before ? after - before : 0, 300u * 1024) << "bytes kept by a paint of 600 series";
}

// A program that frees the chart's series one at a time from the front, reading the list by position
// as it goes, costs work in proportion to the series; the list keeps its order through such frees and
// through removals, additions and exchanges after them.
TEST_F(ManySeriesTest, FreeingFromTheFrontOneAtATimeGrowsWithTheSeries) {
    List->SetChart(nullptr);
    std::vector<uint64_t> work;
    for (int count : {300, 3000}) {
        std::vector<TChartSeries*> series;
        for (int i = 0; i < count; ++i)
            series.push_back(AddFrame("Frame " + std::to_string(i + 1)));
        // The first half goes from the front, each read where the program finds it.
        work.push_back(WorkOf([&] {
            for (int i = 0; i < count / 2; ++i) {
                ASSERT_EQ(Chart->SeriesAt(0), series[i]) << i;
                ASSERT_EQ(Chart->IndexOfSeries(series[i + 1]), 1) << i;
                delete Chart->SeriesAt(0);
                ASSERT_EQ(Chart->SeriesCount(), count - i - 1) << i;
            }
        }));
        std::vector<TChartSeries*> left(series.begin() + count / 2, series.end());
        // Then the list changes as it always could.
        Chart->RemoveSeries(2);
        delete left[2];
        left.erase(left.begin() + 2);
        delete left[1];
        left.erase(left.begin() + 1);
        left.push_back(AddFrame("Late"));
        Chart->ExchangeSeries(0, 1);
        std::swap(left[0], left[1]);
        ASSERT_EQ(Chart->SeriesCount(), static_cast<int>(left.size()));
        for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(Chart->SeriesAt(static_cast<int>(i)), left[i]) << i;
            ASSERT_EQ(Chart->IndexOfSeries(left[i]), static_cast<int>(i)) << i;
        }
        TChartSeriesList* list = Chart->SeriesList();
        ASSERT_EQ(list->Count(), static_cast<int>(left.size()));
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_EQ(list->Series(static_cast<int>(i)), left[i]) << i;
        while (Chart->SeriesCount() > 0)
            delete Chart->SeriesAt(Chart->SeriesCount() - 1);
    }
    ExpectWorkInProportion(work[0], work[1], "freeing series from the front");
}

// The same frees with the list box showing the chart, from the front and from the back: the box's rows
// follow at a cost in proportion to the series, at most twice that of the frees without the box, and
// are those a refill gives.
TEST_F(ManySeriesTest, FreeingOneAtATimeUnderTheListBoxGrowsWithTheSeries) {
    struct TCase {
        const char* Name;
        bool FromTheFront;
        // Untitled series are titled by their position, which changes for every later one.
        bool Titled;
    };
    for (const TCase& c :
         {TCase{"titled, from the front", true, true}, TCase{"titled, from the back", false, true},
          TCase{"untitled, from the front", true, false}, TCase{"untitled, from the back", false, false}}) {
        SCOPED_TRACE(c.Name);
        std::vector<uint64_t> withBox, withoutBox;
        for (int count : {300, 3000}) {
            for (bool box : {false, true}) {
                List->SetChart(box ? Chart : nullptr);
                for (int i = 0; i < count; ++i)
                    AddFrame(c.Titled ? "Frame " + std::to_string(i + 1) : std::string());
                (box ? withBox : withoutBox).push_back(WorkOf([&] {
                    for (int i = 0; i < count / 2; ++i)
                        delete Chart->SeriesAt(c.FromTheFront ? 0 : Chart->SeriesCount() - 1);
                    // Reading the rows once is part of the run.
                    if (List->Count() > 0)
                        (void)List->Items()->Strings(0);
                }));
                if (box) {
                    ASSERT_EQ(List->Count(), count - count / 2);
                    const TListState left = State();
                    ExpectRowsOfARefill(left);
                }
                FreeAllFromTheBack();
            }
            EXPECT_LE(withBox.back(), 2 * withoutBox.back()) << count << " series";
        }
        ExpectWorkInProportion(withBox[0], withBox[1], std::string("freeing under the box ") + c.Name);
    }
}

// Every other series freed at once, with the list box showing the chart: the box's work grows in
// proportion to the series, at most twice that of the frees without the box, and what it shows and
// selects is what the same frees one at a time leave: the rows of a refill, the selected rows that stay
// still selected, the current row on its series.
TEST_F(ManySeriesTest, FreeingEveryOtherSeriesAtOnceUnderTheListBoxGrowsWithTheSeries) {
    for (bool titled : {true, false}) {
        SCOPED_TRACE(titled ? "titled" : "titled by position");
        std::vector<uint64_t> withBox, withoutBox;
        for (int count : {300, 3000}) {
            for (bool box : {false, true}) {
                List->SetChart(box ? Chart : nullptr);
                for (int i = 0; i < count; ++i)
                    AddFrame(titled ? "Frame " + std::to_string(i + 1) : std::string());
                std::vector<TChartSeries*> doomed;
                for (int i = 0; i < count; i += 2)
                    doomed.push_back(Chart->SeriesAt(i));
                // Selected: a row that goes and two that stay; current: one that stays, past the middle.
                const int current = count / 2 + 1;
                TChartSeries* currentSeries = Chart->SeriesAt(current);
                if (box) {
                    List->ClearSelection();
                    for (int row : {2, 3, current})
                        List->SetSelected(row, true);
                    List->SetItemIndex(current);
                }
                (box ? withBox : withoutBox).push_back(WorkOf([&] {
                    Chart->FreeSeries(doomed);
                    Driver.Pump();
                }));
                ASSERT_EQ(Chart->SeriesCount(), count / 2);
                if (box) {
                    const TListState left = State();
                    EXPECT_EQ(left.ItemIndex, current / 2);
                    EXPECT_EQ(List->CurrentSeries(), currentSeries);
                    EXPECT_EQ(List->SelCount(), 2);
                    EXPECT_TRUE(left.Selected[1] && left.Selected[current / 2]);
                    ExpectRowsOfARefill(left);
                }
                FreeAllFromTheBack();
            }
            EXPECT_LE(withBox.back(), 2 * withoutBox.back()) << count << " series";
        }
        ExpectWorkInProportion(withBox[0], withBox[1], "freeing every other series under the box");
    }
}

// A handler that hears each series of a run go sees the box as the frees one at a time leave it, in its
// rows, count, current row and selection.
TEST_F(ManySeriesTest, AHandlerInARunOfFreesSeesTheRowsAtOnce) {
    for (int i = 0; i < 6; ++i)
        AddFrame(i % 3 == 2 ? "Frame " + std::to_string(i + 1) : std::string());
    List->ClearSelection();
    List->SetSelected(2, true);
    List->SetSelected(5, true);
    List->SetItemIndex(5);
    std::vector<std::string> seen;
    List->OnRemovedSeries = [&](TObject*, TCustomChartSeries*) {
        std::string rows;
        for (int i = 0; i < List->Count(); ++i)
            rows +=
                (List->Selected(i) ? "[" : "") + List->Items()->Strings(i) + (List->Selected(i) ? "] " : " ");
        seen.push_back(rows + "current " + std::to_string(List->ItemIndex()) + ", selected " +
                       std::to_string(List->SelCount()));
    };
    std::vector<TChartSeries*> doomed{Chart->SeriesAt(0), Chart->SeriesAt(2), Chart->SeriesAt(4)};
    Chart->FreeSeries(doomed);
    // The series heard going is still in the chart's list: the later rows titled by position show the
    // positions they have once it left.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Series1 [Frame 3] Series3 Series4 [Frame 6] current 4, selected 2",
                                        "Series1 Series2 Series3 [Frame 6] current 3, selected 1",
                                        "Series1 Series2 [Frame 6] current 2, selected 1"}));
}

TEST_F(ManySeriesTest, RowsTitledByPositionShowTheirNewPositionAfterEachFree) {
    for (int i = 0; i < 6; ++i)
        AddFrame("");
    Add("Titled");
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        delete Chart->SeriesAt(0);
        std::vector<std::string> expected;
        for (int i = 0; i < 6 - step; ++i)
            expected.push_back("Series" + std::to_string(i + 1));
        expected.push_back("Titled");
        EXPECT_EQ(State().Rows, expected);
    }
}

TEST(ManySeriesValues, AShortFrameHoldsNoStepOfEntries) {
    TLineSeries frame(nullptr);
    frame.AppendXY(std::vector<double>{0, 1, 2, 3}, std::vector<double>{5, 6, 7, 8});
    EXPECT_EQ(frame.XValues()->Capacity(), 4);
    EXPECT_EQ(frame.YValues()->Capacity(), 4);
    // Points added one by one still make room in steps.
    frame.AddXY(4, 9);
    EXPECT_EQ(frame.XValues()->Capacity(), 4 + TChartValueList::GrowthStep);
    EXPECT_EQ(frame.YValues()->Count(), 5);
    EXPECT_EQ(frame.YValues()->Items(4), 9);
}

} // namespace
