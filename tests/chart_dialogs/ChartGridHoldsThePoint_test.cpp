// The data grid holds the point the user picked while a colour dialog shows or a typed cell is open:
// points a program adds or deletes before or behind it move it to another row, and the colour or the
// text goes with it there; when the point itself went, or its whole series, nothing is stored and the
// user is told which went.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "platform/backend/InputCodes.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"

namespace chart_grid_holds {

using namespace plat;
using namespace chart;

struct TPoint3 {
    double X, Y;
    std::string Label;
    TColor Color;
    bool operator==(const TPoint3&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TPoint3& P) {
    return Out << "(" << P.X << ", " << P.Y << ", '" << P.Label << "', " << P.Color << ")";
}

// What a program's timer does to the series while the user is busy with point x = 2 (index 2 of
// x = 0 .. 4).
struct TChange {
    const char* What;
    std::function<void(TChartSeries*)> Change;
    const char* Went; // what the message says went, null while the point stays
};

const TChange kChanges[] = {
    {"a point deleted in front", [](TChartSeries* s) { s->Delete(0); }, nullptr},
    {"a point added in front", [](TChartSeries* s) { s->AddXY(-1, 9); }, nullptr},
    {"two points deleted in front", [](TChartSeries* s) { s->DeletePointRange(0, 2); }, nullptr},
    {"a point deleted behind", [](TChartSeries* s) { s->Delete(4); }, nullptr},
    {"a point added behind", [](TChartSeries* s) { s->AddXY(10, 9); }, nullptr},
    {"one deleted in front, one added behind",
     [](TChartSeries* s) {
         s->Delete(0);
         s->AddXY(10, 9);
     },
     nullptr},
    {"the point deleted", [](TChartSeries* s) { s->Delete(2); }, "the point"},
    {"the points cleared", [](TChartSeries* s) { s->Clear(); }, "the point"},
    {"the series freed", [](TChartSeries* s) { s->Free(); }, "the series"},
};

class ChartGridHoldsThePoint : public ::testing::Test {
protected:
    TTestDriver Driver;
    std::unique_ptr<TForm> Host;
    TChartGrid* Grid = nullptr;
    TPersistentRef<TLineSeries> Series;

    void SetUp() override {
        RegisterStandardClasses();
        Host.reset(NewForm<TForm>(nullptr));
        Host->SetBounds(50, 50, 560, 420);
        Grid = new TChartGrid(Host.get());
        Grid->SetParent(Host.get());
        Grid->SetBounds(0, 0, 540, 400);
        Grid->SetShowColors(true);
        Grid->SetShowXValues(cgsYes);
        Host->Show();
        Driver.Pump();
    }
    void TearDown() override { Host->Hide(); }

    // Points x = 0 .. 4 with y = 10 .. 14 and labels "p0" .. "p4", shown in the grid, whose current
    // cell is then point x = 2 in column Col.
    void ShowSeriesAt(int Col) {
        Grid->SetSeries(nullptr);
        delete Series.Get();
        Series = new TLineSeries(Host.get());
        for (int i = 0; i < 5; ++i)
            Series->AddXY(i, 10 + i, "p" + std::to_string(i));
        Grid->SetSeries(Series);
        Driver.Pump();
        Grid->SetCol(Col);
        Grid->SetRow(Grid->HeaderRows() + 2);
        Grid->SetFocus();
        Driver.Pump();
    }

    // None once the series went.
    std::vector<TPoint3> Points() const {
        std::vector<TPoint3> out;
        for (int i = 0; Series && i < Series->Count(); ++i)
            out.push_back({Series->XValues()->Value()[i], Series->YValues()->Value()[i],
                           Series->Labels().GetLabel(i), Series->PointColor(i)});
        return out;
    }

    // The points as they are now, with the picked one (x = 2, y = 12) changed by Edit when it is there.
    std::vector<TPoint3> PickedChanged(const std::function<void(TPoint3&)>& Edit) const {
        std::vector<TPoint3> out = Points();
        for (TPoint3& p : out)
            if (p.X == 2 && p.Y == 12)
                Edit(p);
        return out;
    }

    // Answers the next message box with its button, keeping its text.
    void AnswerMessage(std::string& Message) {
        Driver.AnswerNextModal([this, &Message](TCustomForm& box) {
            Message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.ClickButton(&box, "OK");
        });
    }
};

TEST_F(ChartGridHoldsThePoint, TheColourChosenLandsOnThePointPickedOrNowhere) {
    for (const TChange& c : kChanges) {
        SCOPED_TRACE(c.What);
        ShowSeriesAt(1);
        ASSERT_TRUE(Grid->IsColorsColumn(1));
        std::vector<TPoint3> expected;
        int changes = 0;
        Grid->OnChangeColor = [&changes](TObject*) { ++changes; };
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            c.Change(Series);
            Driver.Pump();
            expected = PickedChanged([](TPoint3& p) { p.Color = RGB(200, 0, 0); });
            for (auto [name, value] :
                 {std::pair{"RedEdit", 200}, std::pair{"GreenEdit", 0}, std::pair{"BlueEdit", 0}})
                dynamic_cast<TEdit*>(form.FindComponent(name))->SetTextProp(std::to_string(value));
            Driver.ClickButton(&form, "OK");
        });
        std::string message;
        if (c.Went)
            AnswerMessage(message);
        Driver.PressKey(VK_F2);
        Driver.Pump();
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(Points(), expected);
        EXPECT_EQ(changes, c.Went ? 0 : 1);
        if (c.Went) {
            EXPECT_EQ(message, std::string("Colors, row 2: ") + c.Went +
                                   " was deleted while it was being edited; the colour was not applied.");
        }
    }
}

// Typed into the X, the Y or the labels column, the text goes to the point picked when Enter commits it,
// whether the grid painted the change before (the editor moves with its point) or not.
TEST_F(ChartGridHoldsThePoint, TheTextTypedLandsOnThePointPickedOrNowhere) {
    const struct {
        int Col;
        const char* Cell;
        std::function<void(TPoint3&)> Store;
    } columns[] = {
        {2, "Text, row 2", [](TPoint3& p) { p.Label = "77"; }},
        {3, "X, row 2", [](TPoint3& p) { p.X = 77; }},
        {4, "Y, row 2", [](TPoint3& p) { p.Y = 77; }},
    };
    for (const auto& column : columns) {
        for (const bool paintFirst : {false, true}) {
            for (const TChange& c : kChanges) {
                SCOPED_TRACE(std::string(column.Cell) + (paintFirst ? ", painted" : ", unpainted") + ": " +
                             c.What);
                ShowSeriesAt(column.Col);
                Driver.Type("77");
                ASSERT_TRUE(Grid->EditorMode());
                c.Change(Series);
                const std::vector<TPoint3> expected = PickedChanged(column.Store);
                std::string message;
                if (c.Went)
                    AnswerMessage(message);
                if (paintFirst) {
                    Grid->Invalidate();
                    Driver.Pump();
                    // The editor follows its point to its row, or is gone with it.
                    EXPECT_EQ(Grid->EditorMode(), !c.Went);
                }
                if (Grid->EditorMode()) {
                    EXPECT_EQ(Grid->InplaceEditor()->Text(), "77");
                    Driver.PressKey(VK_RETURN);
                }
                Driver.Pump();
                EXPECT_FALSE(Grid->EditorMode());
                EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                EXPECT_EQ(Points(), expected);
                if (c.Went) {
                    EXPECT_EQ(message, std::string(column.Cell) + ": " + c.Went +
                                           " was deleted while it was being edited; \"77\" was not stored.");
                }
            }
        }
    }
}

// In a grid of the whole chart, a value typed for a point of one series goes with that series when it is
// freed, whether the point was there (row 1) or not yet (row 4, which the longer series shows), and the
// user is told so, whether the grid painted the change before Enter or not; the other series keeps its
// values.
TEST_F(ChartGridHoldsThePoint, TheTextTypedInAChartsGridGoesWithItsSeriesAndTheUserIsTold) {
    auto* chart = new TChart(Host.get());
    chart->SetVisible(false);
    chart->SetParent(Host.get());
    for (const int row : {1, 4}) {
        for (const bool paintFirst : {false, true}) {
            SCOPED_TRACE("row " + std::to_string(row) + (paintFirst ? ", painted" : ", unpainted"));
            TPersistentRef<TLineSeries> shorter(new TLineSeries(Host.get()));
            auto* longer = new TLineSeries(Host.get());
            for (auto [series, title, points] :
                 {std::tuple{shorter.Get(), "a", 2}, std::tuple{longer, "b", 6}}) {
                series->SetTitle(title);
                for (int i = 0; i < points; ++i)
                    series->AddXY(i, 10 + i);
                series->SetParentChart(chart);
            }
            Grid->SetChart(chart);
            Driver.Pump();
            int col = -1;
            for (int c = 0; c < Grid->ColCount() && col < 0; ++c) {
                TChartValueList* list = nullptr;
                if (Grid->ColumnSeries(c, &list) == shorter.Get() && list == shorter->YValues())
                    col = c;
            }
            ASSERT_GE(col, 0);
            Grid->SetCol(col);
            Grid->SetRow(Grid->HeaderRows() + row);
            Grid->SetFocus();
            Driver.Type("77");
            ASSERT_TRUE(Grid->EditorMode());
            std::string message;
            AnswerMessage(message);
            shorter->Free();
            if (paintFirst) {
                Grid->Invalidate();
                Driver.Pump();
                EXPECT_FALSE(Grid->EditorMode());
            }
            if (Grid->EditorMode())
                Driver.PressKey(VK_RETURN);
            Driver.Pump();
            EXPECT_EQ(Driver.WithdrawModalAnswers(), 0) << "no message came";
            EXPECT_EQ(message,
                      "Y of a, row " + std::to_string(row) +
                          ": the series was deleted while it was being edited; \"77\" was not stored.");
            std::vector<double> ys;
            for (int i = 0; i < longer->Count(); ++i)
                ys.push_back(longer->YValues()->Items(i));
            EXPECT_EQ(ys, (std::vector<double>{10, 11, 12, 13, 14, 15}))
                << "the value landed in the other series";
            Grid->SetChart(nullptr);
            delete longer;
        }
    }
}

} // namespace chart_grid_holds
