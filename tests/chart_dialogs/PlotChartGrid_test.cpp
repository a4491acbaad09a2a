#include "chart_dialogs/PlotChartGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "ExternalTool.h"

#include "chart/Chart.h"
#include "chart/PlotEngineSeries.h"
#include "chart/Series.h"
#include "platform/backend/InputCodes.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

class ChartGridTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    std::unique_ptr<TForm> Host;
    TChart* Chart = nullptr;
    TChartGrid* Grid = nullptr;
    TChartGridNavigator* Bar = nullptr;

    void SetUp() override {
        RegisterStandardClasses();
        Host.reset(NewForm<TForm>(nullptr));
        Host->SetBounds(50, 50, 560, 420);
        Chart = new TChart(Host.get());
        Chart->SetVisible(false);
        Chart->SetParent(Host.get());
        Grid = new TChartGrid(Host.get());
        Grid->SetParent(Host.get());
        Grid->SetBounds(0, 0, 540, 330);
        Bar = new TChartGridNavigator(Host.get());
        Bar->SetParent(Host.get());
        Bar->SetBounds(0, 340, 241, 25);
        for (TPlotNavigateBtn b : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel})
            Bar->Buttons(b)->SetVisible(true);
        Bar->SetBounds(0, 340, 360, 25);
        Bar->SetGrid(Grid);
        Host->Show();
        Driver.Pump();
    }
    void TearDown() override {
        if (Host)
            Host->Hide();
    }

    TLineSeries* AddSeries(const std::string& title, std::vector<double> ys, std::vector<double> xs = {}) {
        auto* s = new TLineSeries(Host.get());
        s->SetTitle(title);
        for (size_t i = 0; i < ys.size(); ++i)
            s->AddXY(xs.empty() ? double(i) : xs[i], ys[i]);
        s->SetParentChart(Chart);
        return s;
    }

    // Types into the current cell and leaves it with Enter.
    void TypeAt(int col, int row, const std::string& text) {
        Grid->SetCol(col);
        Grid->SetRow(row);
        Grid->SetFocus();
        Driver.Type(text);
        Driver.PressKey(VK_RETURN);
        Driver.Pump();
    }

    // Answers the next message box with Enter, keeping its text.
    void AnswerMessage(std::string& Message) {
        Driver.AnswerNextModal([this, &Message](TCustomForm& box) {
            Message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(VK_RETURN);
        });
    }

    // The middle of a cell, for a click.
    TPoint CellMiddle(int col, int row) const {
        const TRect cell = Grid->CellRect(col, row);
        return TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    }

    std::string Enabled() const {
        std::string out;
        for (int i = 0; i < kPlotNavigateButtons; ++i)
            out += Bar->Buttons(static_cast<TPlotNavigateBtn>(i))->Enabled() ? '1' : '0';
        return out;
    }
};

TEST_F(ChartGridTest, ColumnsAndRowsFollowTheSeriesAndSwitches) {
    EXPECT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(Grid->ColCount(), 1) << "neither chart nor series";
    Grid->SetChart(Chart);
    struct TCase {
        bool Colors, Labels;
        int Columns;
    } const empty[] = {{false, false, 1}, {true, false, 2}, {true, true, 3}, {false, true, 2}};
    for (const TCase& c : empty) {
        Grid->SetShowColors(c.Colors);
        Grid->SetShowLabels(c.Labels);
        EXPECT_EQ(Grid->ColCount(), c.Columns) << c.Colors << c.Labels;
        EXPECT_EQ(Grid->RowCount(), 3);
    }
    // Labels on, colours off: index, "Text", then the value lists.
    AddSeries("plain", {1, 2, 3, 4, 5});
    AddSeries("stepped", {1, 2, 3, 4, 5, 6, 7, 8}, {0, 2, 4, 6, 8, 10, 12, 14});
    EXPECT_EQ(Grid->RowCount(), 10);
    ASSERT_EQ(Grid->ColCount(), 5) << "the plain series shows no X column";
    const char* headers[] = {"#", "Text", "Y", "X", "Y"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(Grid->CellText(c, 1), headers[c]) << c;
    EXPECT_EQ(Grid->CellText(2, 0), "plain");
    EXPECT_EQ(Grid->CellText(3, 0), "stepped");
    EXPECT_EQ(Grid->CellText(3, 9), "14");
    EXPECT_EQ(Grid->CellText(2, 9), "") << "beyond the shorter series";
    EXPECT_EQ(Grid->CellText(0, 9), "7");

    Grid->SetShowXValues(cgsYes);
    EXPECT_EQ(Grid->ColCount(), 6);
    Grid->SetShowXValues(cgsNo);
    EXPECT_EQ(Grid->ColCount(), 4);

    auto* horizontal = new THorizLineSeries(Host.get());
    horizontal->AddXY(5, 0);
    horizontal->AddXY(6, 1);
    Grid->SetSeries(horizontal);
    ASSERT_EQ(Grid->ColCount(), 3) << "a horizontal series leaves out its last list";
    EXPECT_EQ(Grid->CellText(2, 1), "X");
    EXPECT_EQ(Grid->Chart(), nullptr);
}

// The index column numbers the rows of the series shown. A grid that shows none, given none or left
// without them when they went (with their chart, or freed alone), numbers no row, on the screen either;
// a series without points still offers row 0 for its first point.
TEST_F(ChartGridTest, AGridThatShowsNoSeriesNumbersNoRow) {
    const auto pointsIn = [this](TChart* InChart) {
        TLineSeries* s = AddSeries("a", {1, 2, 3});
        s->SetParentChart(InChart);
        return s;
    };
    const auto newChart = [this] {
        auto* chart = new TChart(Host.get());
        chart->SetVisible(false);
        chart->SetParent(Host.get());
        return chart;
    };
    struct TCase {
        const char* What;
        std::function<void()> Make;
        const char* Index; // of the first data row
    } const cases[] = {
        {"neither chart nor series", [] {}, ""},
        {"a chart without series", [this] { Grid->SetChart(Chart); }, ""},
        {"a chart that was freed",
         [&] {
             TChart* chart = newChart();
             pointsIn(chart);
             Grid->SetChart(chart);
             Driver.Pump();
             ASSERT_EQ(Grid->CellText(0, 2), "0");
             delete chart;
         },
         ""},
        {"a series shown alone that was freed",
         [&] {
             TLineSeries* s = pointsIn(Chart);
             Grid->SetSeries(s);
             Driver.Pump();
             ASSERT_EQ(Grid->CellText(0, 2), "0");
             delete s;
         },
         ""},
        {"a series without points", [this] { Grid->SetSeries(AddSeries("empty", {})); }, "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Grid->SetChart(nullptr);
        c.Make();
        Grid->Invalidate();
        Driver.Pump();
        EXPECT_EQ(Grid->RowCount(), 3);
        EXPECT_EQ(Grid->CellText(0, 2), c.Index);
        // Drawn: the row's index cell holds one colour, or more where a number stands in it.
        const auto picture = Driver.Render(Grid);
        const TPoint corner = Host->ClientToScreen(TPoint(Grid->Left(), Grid->Top()));
        const TPoint origin = Grid->ClientOrigin();
        const auto pixel = [&](int X, int Y) {
            return TTestDriver::PixelOf(*picture, X + origin.X - corner.X, Y + origin.Y - corner.Y);
        };
        TRect cell = Grid->CellRect(0, 2);
        InflateRect(cell, -2, -2);
        const TColor ground = pixel(cell.Left, cell.Top);
        int marked = 0;
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                marked += pixel(x, y) != ground;
        EXPECT_EQ(marked > 0, *c.Index != 0) << marked << " pixels of another colour in the cell";
    }
    TTestDriver::SavePng(*Driver.Render(Host.get()), TestOutputDir("chart-grid") + "/no-series.png");
}

TEST_F(ChartGridTest, TypedValuesPadWithNullsAndEmptiedCellsBecomeNull) {
    TLineSeries* a = AddSeries("a", {1, 2, 3, 4, 5});
    AddSeries("b", {1, 2, 3, 4, 5, 6, 7, 8});
    Grid->SetChart(Chart);
    TypeAt(2, 9, "42.5");
    ASSERT_EQ(a->Count(), 8);
    EXPECT_TRUE(a->PointIsNull(5));
    EXPECT_TRUE(a->PointIsNull(6));
    EXPECT_FALSE(a->PointIsNull(7));
    EXPECT_EQ(a->YValues()->Value()[7], 42.5);
    EXPECT_TRUE(a->ManualData());

    Driver.AnswerNextModal([this](TCustomForm&) { Driver.PressKey(VK_RETURN); });
    TypeAt(2, 3, "abc");
    EXPECT_EQ(a->YValues()->Value()[1], 2) << "text that is no number changes nothing";
    EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "and is refused with a message";
    ASSERT_TRUE(Grid->EditorMode()) << "the editor keeps it for the user to correct";
    Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(Grid->EditorMode());

    // Delete opens the editor; the emptied text, stored as the editor closes, makes the point null.
    Grid->SetCol(2);
    Grid->SetRow(4);
    Driver.PressKey(VK_DELETE);
    Driver.PressKey(VK_END);
    Driver.PressKey(VK_BACK);
    Driver.PressKey(VK_RETURN);
    Driver.Pump();
    EXPECT_TRUE(a->PointIsNull(2));
    EXPECT_EQ(Grid->CellText(2, 4), "");
    TypeAt(2, 4, "7");
    EXPECT_FALSE(a->PointIsNull(2));
    EXPECT_EQ(a->PointColor(2), AutoColor);
}

// A cell takes the text typed into it when the edit is committed, read in the user's locale: a text that
// is no number there is refused with a message naming the cell, and the series keeps every value it had.
TEST_F(ChartGridTest, ACommittedCellIsTheNumberTypedOrRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const std::optional<double> refused;
    const double null = std::numeric_limits<double>::quiet_NaN(); // the point becomes null
    const std::string digits400(400, '9');
    struct Case {
        std::string Typed;
        std::optional<double> C, German;
    } const cases[] = {
        {"4.75", 4.75, refused},
        {"1000.5", 1000.5, refused},
        {"1000,5", refused, 1000.5},
        {"1,000.5", 1000.5, refused},
        {"1.000,5", refused, 1000.5},
        {"50,00", refused, 50},
        {"", null, null},
        {"0", 0, 0},
        {"-0", 0, 0},
        {".", refused, refused},
        {",", refused, refused},
        {"12abc", refused, refused},
        {"1.8e308", refused, refused}, // just past the largest number a value holds
        {"1,8e308", refused, refused},
        {digits400, refused, refused},
    };
    for (const Case& c : cases) {
        for (const auto& [fs, expected] : {std::pair{&neutral, c.C}, std::pair{&*german, c.German}}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            auto series = std::make_unique<TLineSeries>(Host.get());
            for (int i = 0; i < 3; ++i)
                series->AddXY(i, i + 1.0);
            Grid->SetSeries(series.get());
            std::string message;
            if (!expected)
                AnswerMessage(message);
            Grid->SetCol(2);
            Grid->SetRow(3);
            Grid->SetFocus();
            Driver.PressKey(VK_F2); // the editor opens with the cell's text selected
            if (c.Typed.empty())
                Driver.PressKey(VK_DELETE);
            else
                Driver.Type(c.Typed);
            Driver.PressKey(VK_RETURN);
            Driver.Pump();
            EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "no message";
            if (!expected) {
                EXPECT_EQ(message, "Y, row 1: Incorrect value. Reason: '" + c.Typed +
                                       "' is not a valid floating point value");
                ASSERT_TRUE(Grid->EditorMode()) << "the refused text stays in the editor";
                EXPECT_EQ(Grid->InplaceEditor()->Text(), c.Typed);
                Driver.PressKey(VK_ESCAPE);
                EXPECT_EQ(Grid->CellText(2, 3), "2") << "Escape shows the value again";
            }
            EXPECT_FALSE(Grid->EditorMode());
            ASSERT_EQ(series->Count(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(series->XValues()->Value()[i], i);
                if (i == 1 && expected && std::isnan(*expected)) {
                    EXPECT_TRUE(series->PointIsNull(i));
                    continue;
                }
                EXPECT_FALSE(series->PointIsNull(i)) << i;
                EXPECT_EQ(series->YValues()->Value()[i], i == 1 && expected ? *expected : i + 1.0) << i;
            }
            Grid->SetSeries(nullptr);
        }
    }
}

TEST_F(ChartGridTest, EscapeRestoresAnExistingValueAndLeavesANewOneNull) {
    TLineSeries* a = AddSeries("a", {1, 2, 3});
    Grid->SetSeries(a);
    Grid->SetCol(2);
    Grid->SetRow(3);
    Grid->SetFocus();
    Grid->StartEdit();
    Driver.Type("99");
    Driver.PressKey(VK_ESCAPE);
    Driver.Pump();
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(a->YValues()->Value()[1], 2);
    EXPECT_FALSE(a->PointIsNull(1));

    // Down on the last row appends a null row; typed and cancelled, it stays null.
    Grid->SetRow(4);
    Driver.PressKey(VK_DOWN);
    ASSERT_EQ(a->Count(), 4);
    EXPECT_EQ(Grid->Row(), 5);
    Grid->StartEdit();
    Driver.Type("5");
    Driver.PressKey(VK_ESCAPE);
    EXPECT_TRUE(a->PointIsNull(3));
    // Up on that empty appended row takes it away again.
    Driver.PressKey(VK_UP);
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(Grid->RowCount(), 5);
    // On a last row with a label, Up only moves.
    a->SetXLabel(2, "kept");
    Grid->SetRow(4);
    Driver.PressKey(VK_UP);
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(Grid->Row(), 3);
}

TEST_F(ChartGridTest, TheNavigatorFollowsTheRowAndTheEditor) {
    TLineSeries* a = AddSeries("a", {1, 2, 3, 4});
    Grid->SetChart(Chart);
    Driver.Pump();
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(Enabled(), "001111100") << "first data row: no First, no Prior";
    Driver.Click(Bar->Buttons(nbLast));
    EXPECT_EQ(Grid->Row(), 5);
    EXPECT_EQ(Enabled(), "110011100");
    Driver.Click(Bar->Buttons(nbPrior));
    EXPECT_EQ(Grid->Row(), 4);
    Grid->SetCol(2);
    Driver.Click(Bar->Buttons(nbEdit));
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Enabled().substr(7), "11") << "Post and Cancel while editing";
    Driver.Type("8");
    Driver.Click(Bar->Buttons(nbPost));
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(a->YValues()->Value()[2], 8);
    Driver.Click(Bar->Buttons(nbDelete));
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(a->XValues()->Value()[2], 2) << "X renumbered";
    EXPECT_EQ(Grid->RowCount(), 5);
    EXPECT_EQ(Grid->ColCount(), 3) << "still no X column";
    Driver.Click(Bar->Buttons(nbInsert));
    EXPECT_EQ(a->Count(), 4);
    EXPECT_EQ(Grid->RowCount(), 6);
    EXPECT_EQ(Grid->Row(), 5);
    EXPECT_TRUE(a->PointIsNull(3));
    Grid->SetShowColors(true);
    Grid->SetRow(3);
    TTestDriver::SavePng(*Driver.Render(Host.get()), TestOutputDir("chart-export") + "/grid.png");
}

TEST_F(ChartGridTest, ASeriesComputedFromAnotherOpensNoEditor) {
    TLineSeries* source = AddSeries("source", {1, 2, 3});
    TLineSeries* computed = AddSeries("computed", {});
    computed->SetDataSource(source);
    Grid->SetSeries(computed);
    Grid->SetCol(1);
    Grid->SetFocus();
    for (int col : {1, 2}) {
        Grid->SetCol(col);
        Driver.Click(Bar->Buttons(nbEdit));
        EXPECT_FALSE(Grid->EditorMode()) << col;
        Driver.Type("5");
        EXPECT_FALSE(Grid->EditorMode()) << col;
    }
}

// Whether the X column shows in automatic mode follows every change of the X values as reading them
// all again would: rows appended, X values typed away from their index and back, and changes the grid
// hears of from the chart.
TEST_F(ChartGridTest, TheXColumnFollowsTheXValuesThroughRowsAddedAndTyped) {
    TLineSeries* s = AddSeries("s", {1, 2, 3});
    Grid->SetSeries(s);
    const auto expectColumns = [&](const char* Step) {
        const bool custom = HasCustomXValues(s);
        EXPECT_EQ(Grid->ColCount(), custom ? 4 : 3) << Step;
        EXPECT_EQ(Grid->CellText(2, 1), custom ? "X" : "Y") << Step;
        EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + s->Count()) << Step;
    };
    Grid->SetCol(2);
    for (int i = 0; i < 20; ++i) {
        Grid->AppendRow();
        expectColumns("appended");
    }
    Grid->InsertRow();
    expectColumns("inserted");
    s->XValues()->Value()[5] = 50;
    s->XValues()->SetModified(true);
    s->NotifyDataChanged();
    ASSERT_TRUE(HasCustomXValues(s));
    expectColumns("moved by the program");
    TypeAt(2, Grid->HeaderRows() + 5, "5");
    ASSERT_FALSE(HasCustomXValues(s));
    expectColumns("typed back to its index");
    Grid->SetShowXValues(cgsYes);
    TypeAt(2, Grid->HeaderRows() + 8, "-3");
    Grid->SetShowXValues(cgsAuto);
    ASSERT_TRUE(HasCustomXValues(s));
    expectColumns("typed away from its index");
    Grid->AppendRow();
    expectColumns("appended after a custom value");
    Grid->SetShowXValues(cgsYes);
    TypeAt(2, Grid->HeaderRows() + 8, "8");
    Grid->SetShowXValues(cgsAuto);
    expectColumns("typed back again");
    // Typing a value in a row past the end pads with nulls at their indexes.
    TypeAt(2, Grid->RowCount() - 1, "9");
    expectColumns("typed in the last row");
}

// Leaving the cell commits the edit as Enter does: a click on another cell stores the value, and the
// focus leaving the grid refuses a text that is no number with a message, the grid taking the focus back
// into the cell's editor.
TEST_F(ChartGridTest, LeavingTheCellOrTheGridCommitsTheEdit) {
    TLineSeries* a = AddSeries("a", {1, 2, 3});
    Grid->SetSeries(a);
    auto* other = new TButton(Host.get());
    other->SetParent(Host.get());
    other->SetBounds(400, 340, 80, 25);
    std::string message;
    AnswerMessage(message);
    Grid->SetCol(2);
    Grid->SetRow(3);
    Grid->SetFocus();
    Driver.Type("4x");
    ASSERT_TRUE(Grid->EditorMode());
    Driver.Click(other);
    EXPECT_EQ(message, "Y, row 1: Incorrect value. Reason: '4x' is not a valid floating point value");
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(a->YValues()->Value()[1], 2);
    EXPECT_EQ(TTestDriver::FocusedControl(), Grid->InplaceEditor());

    Driver.Type("7");
    Driver.Click(Grid, CellMiddle(2, 4));
    EXPECT_EQ(a->YValues()->Value()[1], 7);
    EXPECT_EQ(Grid->Row(), 4);
}

// However the user ends an edit of a text that is no number, the message names the cell as the grid shows
// it (the column's title, its series' when several show, and the row's number), and the text stays in
// the cell's editor, selected, for the user to correct; the series keeps its values until then.
TEST_F(ChartGridTest, ARefusedCellKeepsTheTypedTextInItsEditorAndNamesTheCell) {
    auto* other = new TButton(Host.get());
    other->SetParent(Host.get());
    other->SetBounds(400, 340, 80, 25);
    struct Way {
        const char* Name;
        std::function<void()> Commit;
    } const ways[] = {
        {"Enter", [&] { Driver.PressKey(VK_RETURN); }},
        {"Shift+Tab", [&] { Driver.PressKey(VK_TAB, modShift); }},
        {"Down", [&] { Driver.PressKey(VK_DOWN); }},
        {"Up", [&] { Driver.PressKey(VK_UP); }},
        {"a click on another cell", [&] { Driver.Click(Grid, CellMiddle(2, 2)); }},
        {"the focus leaving the grid", [&] { Driver.Click(other); }},
        {"the navigator's Post", [&] { Driver.Click(Bar->Buttons(nbPost)); }},
    };
    for (const Way& way : ways) {
        for (const bool wholeChart : {false, true}) {
            SCOPED_TRACE(std::string(way.Name) + (wholeChart ? " in a chart's grid" : " in a series' grid"));
            TLineSeries* a = AddSeries("a", {1, 2, 3});
            TLineSeries* b = AddSeries("b", {4, 5, 6});
            TLineSeries* edited = wholeChart ? b : a;
            if (wholeChart)
                Grid->SetChart(Chart);
            else
                Grid->SetSeries(a);
            const int col = wholeChart ? 3 : 2, row = 4; // point 2, the last: Down appends no row
            Grid->SetCol(col);
            Grid->SetRow(row);
            Grid->SetFocus();
            Driver.Type("4x");
            std::string message;
            AnswerMessage(message);
            way.Commit();
            Driver.Pump();
            EXPECT_EQ(Driver.PendingModalAnswers(), 0);
            EXPECT_EQ(message,
                      std::string(wholeChart ? "Y of b" : "Y") +
                          ", row 2: Incorrect value. Reason: '4x' is not a valid floating point value");
            ASSERT_TRUE(Grid->EditorMode());
            EXPECT_EQ(Grid->Col(), col);
            EXPECT_EQ(Grid->Row(), row);
            EXPECT_EQ(Grid->InplaceEditor()->Text(), "4x");
            EXPECT_EQ(Grid->InplaceEditor()->SelText(), "4x");
            EXPECT_EQ(TTestDriver::FocusedControl(), Grid->InplaceEditor());
            EXPECT_EQ(Bar->Buttons(nbFirst)->Enabled(), true) << "the navigator shows the cell's row";
            EXPECT_EQ(Bar->Buttons(nbLast)->Enabled(), false);
            ASSERT_EQ(edited->Count(), 3);
            EXPECT_EQ(edited->YValues()->Value()[2], wholeChart ? 6 : 3);
            if (std::string(way.Name) == "the focus leaving the grid" && wholeChart)
                TTestDriver::SavePng(*Driver.Render(Host.get()),
                                     TestOutputDir("chart-export") + "/grid-refused-cell.png");

            // Typed over, the corrected text counts.
            Driver.Type("4.5");
            Driver.PressKey(VK_RETURN);
            Driver.Pump();
            EXPECT_FALSE(Grid->EditorMode());
            EXPECT_EQ(edited->YValues()->Value()[2], 4.5);
            Grid->SetSeries(nullptr);
            delete a;
            delete b;
        }
    }
}

// A sizing, a selection or a program closes the editor and stores its text; a text refused there is told
// with a message, in whose loop the grid goes (its form freed, as a program's timer would): nothing touches
// the grid after it. Each way is a test of its own.
class ChartGridFreedWhileRefusing;

struct TClosingWay {
    const char* Name;
    std::function<void(ChartGridFreedWhileRefusing&)> Close;
};

std::ostream& operator<<(std::ostream& Out, const TClosingWay& Way) {
    return Out << Way.Name;
}

class ChartGridFreedWhileRefusing : public ChartGridTest, public ::testing::WithParamInterface<TClosingWay> {
public:
    using ChartGridTest::CellMiddle;
    using ChartGridTest::Driver;
    using ChartGridTest::Grid;
};

TEST_P(ChartGridFreedWhileRefusing, NothingTouchesTheGridAfterTheMessage) {
    Grid->SetSeries(AddSeries("a", {1, 2, 3}));
    Grid->SetCol(2);
    Grid->SetRow(3);
    Grid->SetFocus();
    Driver.Type("4x");
    ASSERT_TRUE(Grid->EditorMode());
    std::string message;
    Driver.AnswerNextModal([this, &message](TCustomForm& box) {
        message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
        Driver.Pump();
        Host.reset();
        Driver.Pump();
        Driver.PressKey(VK_RETURN);
    });
    GetParam().Close(*this);
    Driver.Pump();
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(message, "Y, row 1: Incorrect value. Reason: '4x' is not a valid floating point value");
    EXPECT_EQ(Host, nullptr);
}

const TClosingWay kClosingWays[] = {
    {"SizingClick",
     [](ChartGridFreedWhileRefusing& T) { T.Driver.Click(T.Grid, TPoint(T.Grid->ColWidths(0) + 1, 3)); }},
    {"ColumnTitleClick", [](ChartGridFreedWhileRefusing& T) { T.Driver.Click(T.Grid, T.CellMiddle(2, 0)); }},
    {"ProgramSelection",
     [](ChartGridFreedWhileRefusing& T) {
         T.Grid->SetSelection({1, 1, 1, 1});
     }},
    {"ProgramOptions",
     [](ChartGridFreedWhileRefusing& T) { T.Grid->SetOptions(T.Grid->Options() & ~goEditing); }},
    {"ProgramColumns", [](ChartGridFreedWhileRefusing& T) { T.Grid->SetColCount(T.Grid->ColCount() + 1); }},
    {"ProgramRows", [](ChartGridFreedWhileRefusing& T) { T.Grid->SetRowCount(T.Grid->RowCount() + 1); }},
};

INSTANTIATE_TEST_SUITE_P(ClosingWays, ChartGridFreedWhileRefusing, ::testing::ValuesIn(kClosingWays),
                         [](const ::testing::TestParamInfo<TClosingWay>& Info) { return Info.param.Name; });

// A cell shows its value in the series' format, and the value in a short form where that format would show
// it as zero or in more digits than a double holds; the editor opens on the value held, so that committing
// it unchanged keeps the value.
TEST_F(ChartGridTest, ACellShowsItsValueInTheSeriesFormatAndItsEditorTheValueHeld) {
    TScopedFormatSettings locale(FormatSettingsFromLocale("C"));
    const std::string plain = "#,##0.###", twoDecimals = "0.00", unit = "0.0 'nm'", exponent = "0.###E+00",
                      brackets = "#,##0.###;(#,##0.###)";
    struct Case {
        const std::string& Format;
        double Value;
        const char* Cell;
        const char* Editor;
    } const cases[] = {
        // Computed frames: a dark-frame difference, an average, a derivative.
        {plain, 837.733333333333, "837.733", "837.733333333333"},
        {plain, 2.29999999999995, "2.3", "2.29999999999995"},
        {plain, -1.20000000000018, "-1.2", "-1.20000000000018"},
        {plain, 1E-6, "1E-6", "1E-6"},
        {plain, -1E-6, "-1E-6", "-1E-6"},
        {plain, 1E-12, "1E-12", "1E-12"},
        {plain, 1.23456789E-7, "1.235E-7", "1.23456789E-7"},
        {plain, 0.0004, "0.0004", "0.0004"},
        {plain, -0.00012345, "-0.0001235", "-0.00012345"},
        {plain, 0.5, "0.5", "0.5"},
        {plain, -0.001, "-0.001", "-0.001"},
        {plain, 1234.5678, "1,234.568", "1234.5678"},
        {plain, 1234.5, "1,234.5", "1,234.5"},
        {plain, 123456789.5, "123,456,789.5", "123,456,789.5"},
        {plain, -65535, "-65,535", "-65,535"},
        {plain, 0, "0", "0"},
        {plain, 999999999999999, "999,999,999,999,999", "999,999,999,999,999"},
        {plain, 1E20, "1E20", "1E20"},
        {plain, 1.2345678901234E17, "1.235E17", "1.2345678901234E17"},
        {plain, -1E300, "-1E300", "-1E300"},
        {twoDecimals, 2.29999999999995, "2.30", "2.29999999999995"},
        {twoDecimals, 0.001, "0.001", "0.001"},
        {twoDecimals, -0.004, "-0.004", "-0.004"},
        {unit, 5.25, "5.3 nm", "5.25"},
        {unit, 1E-6, "1E-6", "1E-6"},
        {exponent, 837.733333333333, "8.377E+02", "837.733333333333"},
        {exponent, 1E-6, "1E-06", "1E-06"},
        {brackets, -1.20000000000018, "(1.2)", "-1.20000000000018"},
        {brackets, -1E-6, "-1E-6", "-1E-6"},
        {brackets, -1234.5, "(1,234.5)", "-1234.5"},
    };
    std::vector<double> values;
    for (const Case& c : cases)
        values.push_back(c.Value);
    TLineSeries* s = AddSeries("small and large", values);
    ASSERT_EQ(s->ValueFormat(), plain);
    Grid->SetSeries(s);
    Grid->SetColWidths(2, 150);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int row = Grid->HeaderRows() + static_cast<int>(i);
        SCOPED_TRACE(c.Cell);
        s->SetValueFormat(c.Format);
        EXPECT_EQ(Grid->CellText(2, row), c.Cell);
        Grid->SetCol(2);
        Grid->SetRow(row);
        Grid->SetFocus();
        Driver.PressKey(VK_F2);
        ASSERT_TRUE(Grid->EditorMode());
        EXPECT_EQ(Grid->InplaceEditor()->Text(), c.Editor);
        Driver.PressKey(VK_RETURN);
        EXPECT_FALSE(Grid->EditorMode());
        EXPECT_EQ(s->YValues()->Value()[i], c.Value) << "committed unchanged, the value stays";
    }
    TTestDriver::SavePng(*Driver.Render(Grid), TestOutputDir("chart-export") + "/grid-small-and-large.png");
}

} // namespace
