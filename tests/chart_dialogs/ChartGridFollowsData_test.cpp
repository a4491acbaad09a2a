// The data grid of a whole chart follows the chart's points however they came, and many series coming
// and going cost it one layout, not one each.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "platform/backend/InputCodes.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"
#include "tests/WorkGrowth.h"

namespace chart_grid_follows {

using namespace plat;
using namespace chart;

class TFrameSeries : public TLineSeries {
public:
    explicit TFrameSeries(TComponent* AOwner) : TLineSeries(AOwner) { SetHearsOnlyPartners(true); }
};

class ChartGridFollowsTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    std::unique_ptr<TForm> Host;
    TChart* Chart = nullptr;
    TChartGrid* Grid = nullptr;

    void SetUp() override {
        RegisterStandardClasses();
        Host.reset(NewForm<TForm>(nullptr));
        Host->SetBounds(50, 50, 560, 420);
        Chart = new TChart(Host.get());
        Chart->SetVisible(false);
        Chart->SetParent(Host.get());
        Grid = new TChartGrid(Host.get());
        Grid->SetParent(Host.get());
        Grid->SetBounds(0, 0, 540, 400);
        Grid->SetChart(Chart);
        Host->Show();
        Driver.Pump();
    }
    void TearDown() override { Host->Hide(); }

    // A series joined to the chart as the chart window joins a frame, before its points come; as a
    // frame, it hears only its partners of the components of its owner.
    TLineSeries* Join(const std::string& Title) {
        auto* s = new TFrameSeries(Host.get());
        s->SetTitle(Title);
        s->SetParentChart(Chart);
        return s;
    }

    TLineSeries* Frame(const std::string& Title, int Points, double Y = 1) {
        TLineSeries* s = Join(Title);
        std::vector<double> x(static_cast<size_t>(Points)), y(x.size(), Y);
        std::iota(x.begin(), x.end(), 0.0);
        s->AppendXY(std::move(x), std::move(y));
        return s;
    }

    // The rows the grid shows, as its last paint laid them out: nobody asked it for its counts.
    int PaintedRows() const { return static_cast<const TCustomGrid*>(Grid)->RowCount(); }

    // The series titles over the value columns, in order.
    std::vector<std::string> ColumnTitles() {
        std::vector<std::string> titles;
        for (int c = 0; c < Grid->ColCount(); ++c)
            if (TChartSeries* s = Grid->ColumnSeries(c))
                titles.push_back(s->Title());
        return titles;
    }
};

// A frame joins the chart and then comes in one piece, which no series event tells of: the grid's
// next paint shows its every point; a frame appended to a series already shown is in the rows the grid
// gives as well.
TEST_F(ChartGridFollowsTest, AFrameInOnePieceShowsEveryPoint) {
    Frame("first", 2048, 7);
    Driver.Pump();
    EXPECT_EQ(PaintedRows(), Grid->HeaderRows() + 2048);
    EXPECT_EQ(Grid->CellText(2, Grid->HeaderRows() + 2047), "7");

    TLineSeries* shown = Frame("second", 3);
    Driver.Pump();
    std::vector<double> x(4000), y(4000, 5);
    std::iota(x.begin(), x.end(), 3.0);
    shown->AppendXY(std::move(x), std::move(y));
    EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + 4003);
    EXPECT_EQ(Grid->CellText(3, Grid->HeaderRows() + 4002), "5");
}

// Points a program adds, clears or deletes in code without a word to the chart are in the rows the
// grid gives.
TEST_F(ChartGridFollowsTest, RowsFollowPointsChangedInCode) {
    struct TCase {
        const char* What;
        std::function<void(TChartSeries*)> Change;
        int Points; // of the changed series, which had 5; the other keeps 2
    } const cases[] = {
        {"points added one by one",
         [](TChartSeries* s) {
             for (int i = 5; i < 9; ++i)
                 s->AddXY(i, 1);
         },
         9},
        {"points cleared", [](TChartSeries* s) { s->Clear(); }, 0},
        {"a point deleted", [](TChartSeries* s) { s->DeletePoint(4); }, 4},
        {"a range deleted", [](TChartSeries* s) { s->DeletePointRange(1, 3); }, 2},
    };
    Frame("other", 2);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TLineSeries* s = Frame("changed", 5);
        Driver.Pump();
        ASSERT_EQ(PaintedRows(), Grid->HeaderRows() + 5);
        c.Change(s);
        const int rows = Grid->HeaderRows() + std::max(2, c.Points);
        EXPECT_EQ(Grid->RowCount(), rows);
        EXPECT_EQ(Grid->CellText(0, rows - 1), std::to_string(rows - 1 - Grid->HeaderRows()));
        delete s;
    }
}

// Values a program writes in code, in place as relative mode writes them or by adding points, show in
// the texts the grid gives at once, without a paint or a look at the counts first.
TEST_F(ChartGridFollowsTest, CellTextFollowsValuesChangedInCode) {
    struct TCase {
        const char* What;
        std::function<void(TChartSeries*)> Change;
        int Row; // of the data
        const char* Text;
    } const cases[] = {
        {"values scaled in place",
         [](TChartSeries* s) {
             std::vector<double>& y = s->YValues()->Value();
             for (int i = 0; i < s->Count(); ++i)
                 y[static_cast<size_t>(i)] = y[static_cast<size_t>(i)] * 100 / 4;
             s->YValues()->SetModified(true);
         },
         2, "100"},
        {"a value set", [](TChartSeries* s) { s->YValues()->SetItems(1, 42); }, 1, "42"},
        {"a point added", [](TChartSeries* s) { s->AddXY(3, 9); }, 3, "9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TLineSeries* s = Frame("changed", 3, 4);
        Driver.Pump();
        ASSERT_EQ(Grid->CellText(2, Grid->HeaderRows() + 1), "4");
        c.Change(s);
        EXPECT_EQ(Grid->CellText(2, Grid->HeaderRows() + c.Row), c.Text);
        delete s;
        Driver.Pump();
    }
}

// An open grid shows values written in place once the chart draws them, as relative mode draws the
// chart after writing its frames' values.
TEST_F(ChartGridFollowsTest, AnOpenGridShowsValuesWrittenInPlaceWhenTheChartDraws) {
    Host->SetBounds(50, 50, 560, 700);
    Chart->SetBounds(0, 410, 540, 250);
    Chart->SetVisible(true);
    TLineSeries* s = Frame("frame", 5, 4);
    Driver.Pump();
    std::vector<double>& y = s->YValues()->Value();
    for (int i = 0; i < s->Count(); ++i)
        y[static_cast<size_t>(i)] = 25 * (i + 1);
    s->YValues()->SetModified(true);
    Chart->Repaint();
    Driver.Pump();
    TDesktop desktop(Driver);
    EXPECT_EQ(desktop.PixelsApartFromWholeRedraw(Host->Handle()), 0) << "the grid shows the old values";
}

// A loop that changes one series at each column and asks the column count at each turn costs work in
// proportion to the series, and the grid shows what the loop left: values written in place, a point
// appended to each series (the rows grow at the first), the last point of each taken off (the rows
// shrink at the last).
TEST_F(ChartGridFollowsTest, ALoopChangingASeriesAtEachColumnGrowsWithTheColumns) {
    struct TCase {
        const char* Name;
        std::function<void(TChartSeries*, TChartValueList*)> Change;
        int PointsLeft;
        const char* FirstCell; // of the last series' column
    };
    const TCase cases[] = {
        {"a value written in place",
         [](TChartSeries*, TChartValueList* List) {
             List->Value()[0] = 7;
             List->SetModified(true);
         },
         2, "7"},
        {"a point appended", [](TChartSeries* S, TChartValueList*) { S->AddXY(2, 5); }, 3, "1"},
        {"the last point deleted", [](TChartSeries* S, TChartValueList*) { S->Delete(S->Count() - 1); }, 1,
         "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint64_t> work;
        for (int count : {300, 3000}) {
            for (int i = 0; i < count; ++i)
                Frame("s" + std::to_string(i), 2);
            Driver.Pump();
            int changed = 0;
            int lastCol = -1;
            work.push_back(WorkOf([&] {
                for (int col = 0; col < Grid->ColCount(); ++col) {
                    TChartValueList* list = nullptr;
                    TChartSeries* s = Grid->ColumnSeries(col, &list);
                    if (s && list == s->YValues()) {
                        c.Change(s, list);
                        ++changed;
                        lastCol = col;
                    }
                }
            }));
            EXPECT_EQ(changed, count);
            EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + c.PointsLeft);
            ASSERT_GT(lastCol, 0);
            EXPECT_EQ(Grid->CellText(lastCol, Grid->HeaderRows()), c.FirstCell);
            while (Chart->SeriesCount() > 0)
                delete Chart->SeriesAt(Chart->SeriesCount() - 1);
            Driver.Pump();
        }
        ExpectWorkInProportion(work[0], work[1], std::string("a loop with ") + c.Name);
    }
}

// A loop over the columns and rows asking the counts at each step walks the columns once, however many
// series show.
TEST_F(ChartGridFollowsTest, ALoopAskingTheCountsGrowsWithTheColumns) {
    std::vector<uint64_t> work;
    for (int count : {300, 3000}) {
        for (int i = 0; i < count; ++i)
            Frame("s" + std::to_string(i), 2, i);
        Driver.Pump();
        int shown = 0;
        std::string lastRow;
        work.push_back(WorkOf([&] {
            for (int c = 0; c < Grid->ColCount(); ++c)
                shown += Grid->ColumnSeries(c) != nullptr;
            for (int r = 0; r < Grid->RowCount(); ++r)
                lastRow = Grid->CellText(0, r);
        }));
        EXPECT_EQ(shown, count);
        EXPECT_EQ(lastRow, "1");
        while (Chart->SeriesCount() > 0)
            delete Chart->SeriesAt(Chart->SeriesCount() - 1);
        Driver.Pump();
    }
    ExpectWorkInProportion(work[0], work[1], "a loop asking the counts");
}

// Series freed from the front and the middle as one removal, and new ones added, while a cell of
// another is being typed into: the columns are those of the series left, in order, the edit stays on
// its own point and lands there, and the removal and layout cost work in proportion to the series.
TEST_F(ChartGridFollowsTest, ManySeriesGoingAndComingLayOutOnceAroundAnOpenEdit) {
    std::vector<uint64_t> work;
    for (int count : {300, 3000}) {
        SCOPED_TRACE(count);
        std::vector<TChartSeries*> all, doomed;
        std::vector<std::string> kept;
        for (int i = 0; i < count; ++i) {
            all.push_back(Frame("s" + std::to_string(i), 3));
            // Every other one of the first half goes, and one past the edited one.
            if ((i < count / 2 && i % 2 == 0) || i == count / 2 + 1)
                doomed.push_back(all.back());
            else
                kept.push_back(all.back()->Title());
        }
        TChartSeries* edited = all[count / 2];
        Driver.Pump();
        int col = -1;
        for (int c = 0; c < Grid->ColCount() && col < 0; ++c)
            if (Grid->ColumnSeries(c) == edited)
                col = c;
        ASSERT_GE(col, 0);
        Grid->SetCol(col);
        Grid->SetRow(Grid->HeaderRows() + 1);
        Grid->SetFocus();
        Driver.Type("777");
        Driver.Pump();
        ASSERT_TRUE(Grid->EditorMode());

        work.push_back(WorkOf([&] {
            Chart->FreeSeries(doomed);
            Driver.Pump();
        }));
        Frame("new", 4);
        kept.push_back("new");
        Driver.Pump();

        EXPECT_EQ(ColumnTitles(), kept);
        EXPECT_EQ(PaintedRows(), Grid->HeaderRows() + 4);
        ASSERT_TRUE(Grid->EditorMode()) << "the edited point is still there";
        EXPECT_EQ(Grid->ColumnSeries(Grid->Col()), edited);
        EXPECT_EQ(Grid->Row(), Grid->HeaderRows() + 1);
        EXPECT_EQ(Grid->InplaceEditor()->Text(), "777");
        Driver.PressKey(VK_RETURN);
        Driver.Pump();
        EXPECT_EQ(edited->YValues()->Value()[1], 777);
        while (Chart->SeriesCount() > 0)
            delete Chart->SeriesAt(Chart->SeriesCount() - 1);
        Driver.Pump();
    }
    ExpectWorkInProportion(work[0], work[1], "freeing series under the grid");
}

} // namespace chart_grid_follows
