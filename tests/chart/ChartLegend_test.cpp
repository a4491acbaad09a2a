// The legend: its style, the rows it shows and where, the room it takes from the plotting area, its two
// text columns, symbols and check boxes, and which row a point hits.
#include "chart/ChartLegend.h"

#include <gtest/gtest.h>

#include "ChartTestUtil.h"
#include "chart/PlotConst.h"
#include "chart/Series.h"
#include "platform/rtl/FormText.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// Each test fills a chart with dot series, draws it into a bitmap and checks the legend's
// geometry, rows or pixels. The layout values read here (ShapeBounds, ItemTop, RowCount, Items)
// belong to the last draw, so a changed setting needs a P.Render() before they are read. Bare()
// supplies the plotting area without a legend, against which the room taken is measured. The
// fixture is built anew for each test, so no setting leaks into the next. The streaming test at
// the end stands outside it and sends a chart of its own through the text form and back.
class LegendTest : public ::testing::Test {
protected:
    TChartPicture P;
    // Chart and Legend only borrow from P, which owns the chart. P has to stay declared before
    // them, as members are initialised in the order of their declaration.
    TChart* Chart = P.Chart.get();
    TChartLegend* Legend = Chart->Legend();

    // With the axes hidden, their labels take no room, so a change of ChartRect comes from the
    // legend.
    void SetUp() override { Chart->SetAxisVisible(false); }
    // ChartRect of a draw without legend.
    TRect Bare() {
        // The legend is switched on again without a draw, so ChartRect still holds the result
        // without it. A test has to render once more before it reads the legend.
        Legend->SetVisible(false);
        P.Render();
        Legend->SetVisible(true);
        return Chart->ChartRect();
    }
    // Series i starts at y = i and climbs by 1, so with three points series 2 has the values 2, 3
    // and 4. The titles are S0, S1 and so on.
    void AddSeries(int n, int points = 3) {
        for (int i = 0; i < n; ++i)
            P.AddDots(points, i, 1, "S" + std::to_string(i));
    }
    // Row counts from the top as drawn, which is not the item index once the legend is inverted.
    // With rows 15 high, row 2 gives ItemTop + 30 + 1 + 7.
    TPoint RowCentre(int Row) {
        const int rh = Legend->RowHeight();
        const TRect& box = Legend->ShapeBounds();
        return TPoint((box.Left + box.Right) / 2, Legend->ItemTop() + Row * rh + 1 + rh / 2);
    }
};

TEST_F(LegendTest, WithoutActiveSeriesNothingIsDrawnOrTaken) {
    const TRect bare = Bare();
    EXPECT_FALSE(Legend->WillDraw());
    P.Render();
    EXPECT_EQ(Chart->ChartRect(), bare);

    TDotSeries* s = P.AddDots(3);
    s->SetActive(false);
    P.Render();
    EXPECT_EQ(Chart->ChartRect(), bare);
    // With check boxes the legend lists the inactive series so they can be switched on.
    Legend->SetCheckBoxes(true);
    // Asked before the next draw: the answer has to follow the new setting at once.
    EXPECT_TRUE(Legend->WillDraw());
    P.Render();
    EXPECT_EQ(Legend->ItemCount(), 1);
    EXPECT_LT(Chart->ChartRect().Right, bare.Right);
}

TEST_F(LegendTest, AutomaticStyleListsValuesOfOneSeriesAndSeriesOfMore) {
    P.AddDots(5);
    P.Render();
    // Nothing sets a style before this, so the legend chooses one from the number of series: five
    // values for the single series, then one row for each of the two.
    EXPECT_EQ(Legend->StyleInEffect(), lsValues);
    EXPECT_EQ(Legend->ItemCount(), 5);
    EXPECT_EQ(Legend->LastIndex(), 4);
    P.AddDots(2);
    P.Render();
    EXPECT_EQ(Legend->StyleInEffect(), lsSeries);
    EXPECT_EQ(Legend->ItemCount(), 2);
    // The last values come one to a series, so series of 5 and 2 points give two rows, not seven.
    Legend->SetLegendStyle(lsLastValues);
    P.Render();
    EXPECT_EQ(Legend->ItemCount(), 2);
}

TEST_F(LegendTest, VerticalLegendCutsRowsThatDoNotFit) {
    AddSeries(60, 1);
    const TRect bare = Bare();
    P.Render();
    const int rh = Legend->RowHeight();
    const int rows = Legend->RowCount();
    EXPECT_GT(rows, 5);
    EXPECT_LT(rows, 60);
    EXPECT_EQ(Legend->LastIndex(), rows - 1);
    // The height left for rows runs from the top of the first row to the bare bottom less two
    // frame widths. The integer division below drops a row that would fit only in part: 290 pixels
    // at 15 a row make 19 rows.
    const int room = bare.Bottom - 2 * Legend->Frame()->Width() - Legend->ItemTop();
    EXPECT_EQ(rows, room / rh);
}

// A side legend that leaves the plotting area whole stands over it, laid out before the axes take their
// room: its rows stop where the bottom axis begins, box and shadow, so that the axis' labels and title
// show; as many rows as fit there show.
TEST_F(LegendTest, ASideLegendOverThePlottingAreaEndsAboveTheBottomAxis) {
    // SetUp hid the axes, but here the bottom axis is the limit being tested.
    Chart->SetAxisVisible(true);
    Chart->BottomAxis()->Title()->SetCaption("Pixel");
    AddSeries(60, 3);
    Legend->SetResizeChart(false);
    for (const TLegendAlignment alignment : {laLeft, laRight}) {
        SCOPED_TRACE(alignment == laLeft ? "left" : "right");
        Legend->SetAlignment(alignment);
        P.Render();
        const int axis = Chart->BottomAxis()->AxisPixel();
        // A shadow with a negative size does not reach below the box, so it must not shorten the
        // foot.
        const int foot = Legend->ShapeBounds().Bottom + std::max(0, Legend->Shadow()->VertSize());
        // Proves that rows were cut. If all 60 fitted, the two checks below would say nothing
        // about where the cut falls.
        EXPECT_LT(Legend->RowCount(), 60);
        EXPECT_LE(foot, axis);
        // Together with the check above this pins the row count: the foot is at or above the axis,
        // and one more row would pass it.
        EXPECT_GT(foot + Legend->RowHeight(), axis) << "another row would fit";
    }
}

TEST_F(LegendTest, HorizontalLegendWrapsIntoAtMostMaxNumRows) {
    AddSeries(200, 1);
    Legend->SetAlignment(laBottom);
    P.Render();
    EXPECT_GT(Legend->ColumnCount(), 1);
    EXPECT_EQ(Legend->RowCount(), 10);
    // Every column is full, so 4 columns of 10 rows would end at index 39. The series after that
    // are not shown.
    EXPECT_EQ(Legend->LastIndex(), Legend->ColumnCount() * 10 - 1);
    Legend->SetMaxNumRows(2);
    P.Render();
    EXPECT_EQ(Legend->RowCount(), 2);
}

TEST_F(LegendTest, EachAlignmentTakesItsSideOfTheChart) {
    AddSeries(3);
    const TRect bare = Bare();
    const int fw = Legend->Frame()->Width();
    // Each case pairs an alignment with its own check, which gets the legend box and the plotting
    // area of the draw just made.
    struct Case {
        TLegendAlignment Alignment;
        std::function<void(const TRect& box, const TRect& cr)> Check;
    };
    const Case cases[] = {
        {laLeft,
         [&](const TRect& box, const TRect& cr) {
             EXPECT_EQ(box.Left, bare.Left + fw + 1);
             // The gap between legend and plotting area is 3 percent of the bare width.
             // Multiplying before dividing matters in integers: a width of 480 gives 1440 / 100 =
             // 14, while 480 / 100 * 3 would give 12.
             EXPECT_EQ(cr.Left, box.Right + 3 * (bare.Right - bare.Left) / 100);
         }},
        {laRight,
         [&](const TRect& box, const TRect& cr) {
             // On the right, the width of the legend's shadow is kept free as well, between the
             // box and the edge of the chart.
             EXPECT_EQ(box.Right, bare.Right - Legend->Shadow()->HorizSize() - fw - 1);
             EXPECT_EQ(cr.Right, box.Left - 3 * (bare.Right - bare.Left) / 100);
         }},
        {laTop,
         [&](const TRect& box, const TRect& cr) {
             EXPECT_EQ(box.Top, bare.Top + fw + 1);
             EXPECT_EQ(cr.Top, box.Bottom + Chart->Shadow()->VertSize() + 4 * (bare.Bottom - bare.Top) / 100);
         }},
        {laBottom,
         [&](const TRect& box, const TRect& cr) {
             EXPECT_EQ(box.Bottom, bare.Bottom - (Chart->Shadow()->VertSize() + fw + 1));
             EXPECT_EQ(cr.Bottom, box.Top - 4 * (bare.Bottom - bare.Top) / 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Alignment));
        Legend->SetAlignment(c.Alignment);
        P.Render();
        c.Check(Legend->ShapeBounds(), Chart->ChartRect());
        // The geometry could be right with nothing painted, so the box must also hold pixels that
        // are not white.
        EXPECT_GT(P.Ink(Legend->ShapeBounds()), 0);
    }
    // Without ResizeChart the plotting area keeps its room.
    Legend->SetResizeChart(false);
    // The alignment is still laBottom from the last case, so the legend is drawn while the area
    // keeps its full height.
    P.Render();
    EXPECT_EQ(Chart->ChartRect(), bare);
}

TEST_F(LegendTest, RowsShowSymbolsInSeriesColoursAndCheckBoxes) {
    AddSeries(2);
    Chart->SeriesAt(0)->SetSeriesColor(clRed);
    Chart->SeriesAt(1)->SetSeriesColor(clBlue);
    P.Render();
    for (int i = 0; i < 2; ++i) {
        // The centre of the symbol lies clear of its border, so the pixel there shows the plain
        // series colour.
        const TRect r = Legend->Items().Item(i)->SymbolRect;
        EXPECT_EQ(P.At((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), i == 0 ? clRed : clBlue);
    }
    // Taken before the boxes are switched on. The legend sits on the right, so the extra 15 pixels
    // push its left edge outwards.
    const int plainLeft = Legend->ShapeBounds().Left;
    Legend->SetCheckBoxes(true);
    P.Render();
    EXPECT_EQ(Legend->ShapeBounds().Left, plainLeft - 15) << "room for the boxes";
    // The box frame of the first row, left of its symbol.
    const TRect r = Legend->Items().Item(0)->SymbolRect;
    int boxInk = 0;
    // Scans one line at half the height of the row, from just inside the legend's left edge up to
    // the symbol. Each pixel that is not white adds 1, so the frame of a check box makes the sum
    // positive.
    for (int x = Legend->ShapeBounds().Left + 2; x < r.Left; ++x)
        boxInk += P.At(x, (r.Top + r.Bottom) / 2) != clWhite;
    EXPECT_GT(boxInk, 0);
    SavePng(P.Target, "chart-legend-checkboxes.png");
}

TEST_F(LegendTest, GradientSymbolFadesIntoTheSeriesColour) {
    AddSeries(2);
    Chart->SeriesAt(0)->SetSeriesColor(clBlue);
    TPlotGradient* g = Legend->Symbol()->Gradient();
    g->SetStartColor(clWhite);
    g->SetDirection(gdLeftRight);
    g->SetVisible(true);
    // In pixel units the 40 below is the symbol's width itself, not a share of the text width,
    // which leaves room for two samples well apart.
    Legend->Symbol()->SetWidthUnits(lcsPixels);
    Legend->Symbol()->SetWidth(40);
    P.Render();
    const TRect r = Legend->Items().Item(0)->SymbolRect;
    const int y = (r.Top + r.Bottom) / 2;
    // One end of the first row's symbol is white, the other the series' blue.
    const TColor a = P.At(r.Left + 2, y), b = P.At(r.Right - 3, y);
    // White has full red and blue has none, so the sample with more red is the white end. The test
    // thus does not depend on which way the gradient runs.
    const TColor white = GetRValue(a) > GetRValue(b) ? a : b, blue = white == a ? b : a;
    EXPECT_GT(GetRValue(white), 200);
    EXPECT_LT(GetRValue(blue), 40);
    EXPECT_GT(GetBValue(blue), 200);
    // The test never sets an end colour: drawing the rows puts each series' colour into the shared
    // gradient, and the last one stays there.
    EXPECT_EQ(g->EndColor(), Chart->SeriesAt(1)->SeriesColor()) << "the last row's colour";
}

TEST_F(LegendTest, RadioButtonsKeepOneSeriesActive) {
    AddSeries(3);
    Legend->SetCheckBoxes(true);
    // Choosing the radio style switches off all series but the first at once, before any draw.
    Legend->SetCheckBoxesStyle(cbsRadio);
    EXPECT_TRUE(Chart->SeriesAt(0)->Active());
    EXPECT_FALSE(Chart->SeriesAt(1)->Active());
    EXPECT_FALSE(Chart->SeriesAt(2)->Active());
    P.Render();
    EXPECT_EQ(Legend->ItemCount(), 3) << "check boxes list inactive series too";
    EXPECT_TRUE(Legend->CheckBoxClick(2));
    EXPECT_FALSE(Chart->SeriesAt(0)->Active());
    EXPECT_TRUE(Chart->SeriesAt(2)->Active());
    // An index of -1 stands for no row. The click is reported as not handled.
    EXPECT_FALSE(Legend->CheckBoxClick(-1));

    // With plain check boxes a click toggles its own series and leaves the others alone. From only
    // series 2 active, the first click on row 0 gives 0 and 2, the second gives 2 alone again.
    Legend->SetCheckBoxesStyle(cbsCheck);
    P.Render();
    EXPECT_TRUE(Legend->CheckBoxClick(0));
    EXPECT_TRUE(Chart->SeriesAt(0)->Active());
    EXPECT_TRUE(Chart->SeriesAt(2)->Active());
    EXPECT_TRUE(Legend->CheckBoxClick(0));
    EXPECT_FALSE(Chart->SeriesAt(0)->Active());
}

TEST_F(LegendTest, RowUnderAPointInAVerticalLegend) {
    AddSeries(4);
    Legend->Title()->SetCaption("Frames");
    P.Render();
    // Without a drawn title the point near the top of the box, tested below, would fall on the
    // first row.
    ASSERT_TRUE(Legend->DrawTitleFlag());
    for (int row = 0; row < 4; ++row) {
        const TPoint c = RowCentre(row);
        EXPECT_EQ(Legend->RowAtPoint(c.X, c.Y), row);
    }
    const TRect& box = Legend->ShapeBounds();
    EXPECT_EQ(Legend->RowAtPoint(box.Left + 5, box.Top + 3), -1) << "the title is no row";
    EXPECT_EQ(Legend->RowAtPoint(box.Right + 1, RowCentre(0).Y), -1);
    EXPECT_EQ(Legend->RowAtPoint(box.Right, RowCentre(0).Y), 0) << "edges included";

    Legend->SetInverted(true);
    P.Render();
    // RowAtPoint answers with the item, not the position: in an inverted legend of four, the top
    // row is item 4 - 1 - 0 = 3.
    EXPECT_EQ(Legend->RowAtPoint(RowCentre(0).X, RowCentre(0).Y), 3);
    EXPECT_GT(Legend->Items().Item(0)->Top, Legend->Items().Item(3)->Top)
        << "the first item is the lowest row";
}

TEST_F(LegendTest, RowUnderAPointInAHorizontalLegend) {
    AddSeries(3);
    Legend->SetAlignment(laTop);
    P.Render();
    // The column width below is the box divided by three, which holds only when the three series
    // really stand in one row.
    ASSERT_EQ(Legend->ColumnCount(), 3);
    ASSERT_EQ(Legend->RowCount(), 1);
    const TRect& box = Legend->ShapeBounds();
    const int colW = (box.Right - box.Left) / 3;
    const int y = RowCentre(0).Y;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Legend->RowAtPoint(box.Left + c * colW + colW / 2, y), c);
    EXPECT_EQ(Legend->RowAtPoint(box.Left + colW / 2, box.Bottom + 1), -1);
}

TEST_F(LegendTest, TextSplitsIntoColumnsAlignedByTextStyle) {
    P.AddDots(3);
    // The handler replaces the text of each row. What stands before the first \x06 becomes the
    // item's Text, so index 2 yields "200"; what follows goes to the next column.
    Chart->OnGetLegendText = [](TCustomAxisPanel*, TLegendStyle, int Index, std::string& Text) {
        Text = std::to_string(Index * 100) + "\x06label\x06dropped";
    };
    struct Case {
        TLegendTextStyle Style;
        uint32_t Align;
    };
    for (const Case& c : {Case{ltsLeftValue, TA_RIGHT}, Case{ltsRightValue, TA_LEFT},
                          Case{ltsXAndValue, TA_RIGHT}, Case{ltsPlain, TA_LEFT}}) {
        SCOPED_TRACE(int(c.Style));
        Legend->SetTextStyle(c.Style);
        P.Render();
        TLegendItem* item = Legend->Items().Item(2);
        EXPECT_EQ(item->Text, "200");
        EXPECT_EQ(item->Align, c.Align);
        EXPECT_GT(Legend->ColumnWidth(1), 0);
    }
    // A right-aligned first column ends at the same x in every row.
    Legend->SetTextStyle(ltsLeftValue);
    P.Render();
    // "0" and "200" differ in width, so equal Left values show that Left is the right-hand anchor
    // of the text here, not its left edge.
    EXPECT_EQ(Legend->Items().Item(0)->Left, Legend->Items().Item(2)->Left);
    // Series rows are left-aligned whatever the text style.
    P.AddDots(2);
    P.Render();
    EXPECT_EQ(Legend->Items().Item(0)->Align, uint32_t(TA_LEFT));
}

TEST_F(LegendTest, NegativeFirstValueIsRefused) {
    // A value other than the default shows at the end that the refused call left the old one in
    // place.
    Legend->SetFirstValue(2);
    try {
        Legend->SetFirstValue(-1);
        FAIL() << "no exception";
    } catch (const LegendException& e) {
        EXPECT_EQ(std::string(e.what()), ChartTextLegendFirstValue);
    }
    EXPECT_EQ(Legend->FirstValue(), 2);
}

TEST_F(LegendTest, FirstValueAndPagesChooseTheRows) {
    P.AddDots(10);
    Legend->SetFirstValue(4);
    P.Render();
    // Ten values starting at index 4 leave 4 to 9, six rows.
    EXPECT_EQ(Legend->ItemCount(), 6);
    EXPECT_EQ(Legend->Items().Item(0)->Text, "4") << Legend->Items().Item(0)->Text;
    Chart->Pages()->SetMaxPointsPerPage(3);
    Chart->Pages()->SetCurrent(2);
    P.Render();
    // Paging overrides the 4 set above: with 3 points a page, page 2 starts at index (2 - 1) * 3 =
    // 3 and lists 3, 4 and 5.
    EXPECT_EQ(Legend->FirstValue(), 3);
    EXPECT_EQ(Legend->ItemCount(), 3);
}

TEST_F(LegendTest, SymbolWidthByUnits) {
    AddSeries(2);
    P.Render();
    TLegendSymbol* symbol = Legend->Symbol();
    // By default the width is a percentage of the text width: 20 percent of 100 is 20, of 50 is
    // 10. In pixel units the same 20 no longer depends on the text.
    EXPECT_EQ(Legend->SymbolWidthFor(100), 20);
    EXPECT_EQ(Legend->SymbolWidthFor(50), 10);
    symbol->SetWidthUnits(lcsPixels);
    EXPECT_EQ(Legend->SymbolWidthFor(50), 20);
    symbol->SetSquared(true);
    // A squared symbol ignores its width and units and follows the row height. A hidden one takes
    // no room whatever else is set.
    EXPECT_EQ(Legend->SymbolWidthFor(50), Legend->RowHeight() - 5);
    symbol->SetVisible(false);
    EXPECT_EQ(Legend->SymbolWidthFor(50), 0);
}

TEST_F(LegendTest, EventsMoveTheBoxAndTheRows) {
    AddSeries(2);
    P.Render();
    // Copies, because the next draw moves the box and the symbols.
    const TRect before = Legend->ShapeBounds();
    const TRect symbolBefore = Legend->Items().Item(1)->SymbolRect;
    // Both edges shift by the same 50, so the box keeps its width and the rows have to follow it.
    Chart->OnGetLegendRect = [](TCustomChart*, TRect& R) {
        R.Left -= 50;
        R.Right -= 50;
    };
    std::vector<int> asked;
    // Only records the index and leaves the position alone. The draw asks once for each row, in
    // order.
    Chart->OnGetLegendPos = [&](TCustomChart*, int Index, int& X, int& Y, int& XColor) {
        asked.push_back(Index);
    };
    P.Render();
    EXPECT_EQ(Legend->ShapeBounds().Left, before.Left - 50);
    EXPECT_EQ(Legend->Items().Item(1)->SymbolRect.Left, symbolBefore.Left - 50);
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
}

// A legend placed by the layout keeps no place of its own in a stored chart: read back, it is laid out
// again rather than pinned where the last draw put it.
TEST(ChartLegendStreaming, OnlyACustomPlaceIsStored) {
    TChartPicture picture;
    auto* line = new TLineSeries(nullptr);
    line->SetTitle("Frame");
    for (int i = 0; i < 3; ++i)
        line->AddXY(i, i);
    picture.Chart->AddSeries(line);
    picture.Render();
    // The draw has given the legend a real position, so the missing Legend.Left below is not just
    // an unset zero.
    ASSERT_GT(picture.Chart->Legend()->Left(), 0);
    std::string text = WriteComponentToText(picture.Chart.get());
    EXPECT_EQ(text.find("Legend.Left"), std::string::npos) << text;
    TChart back(nullptr);
    ReadComponentFromText(text, &back);
    EXPECT_FALSE(back.Legend()->CustomPosition());

    // Setting Left by hand turns the legend's place into a custom one, which is then written and
    // survives reading back.
    picture.Chart->Legend()->SetLeft(30);
    text = WriteComponentToText(picture.Chart.get());
    EXPECT_NE(text.find("Legend.Left = 30"), std::string::npos) << text;
    TChart pinned(nullptr);
    ReadComponentFromText(text, &pinned);
    EXPECT_TRUE(pinned.Legend()->CustomPosition());
    EXPECT_EQ(pinned.Legend()->Left(), 30);
}

} // namespace
