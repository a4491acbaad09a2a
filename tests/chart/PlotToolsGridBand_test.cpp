// The grid band tool: which stripes between the grid lines get which band, clear and hatched bands,
// transparency and gradients, and the axis' grid handler that the tool puts on and takes off.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "PlotToolsTestUtil.h"
#include "chart/PlotToolsGridBand.h"
#include "chart/Series.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

struct GridBandFixture : ::testing::Test {
    TToolChart Picture;
    TGridBandTool* Tool = new TGridBandTool(nullptr);

    GridBandFixture() {
        Picture.AddDots(1, -5);
        Tool->Band1()->SetColor(clRed);
        Tool->Band2()->SetColor(clBlue);
        Tool->SetAxis(Picture.Left());
    }
    ~GridBandFixture() override { delete Tool; }
    // The colour at a value of the axis, across the chart between the other axis' grid lines.
    TColor AtValue(double Value, TChartAxis* Axis = nullptr) {
        TChartAxis* axis = Axis != nullptr ? Axis : Tool->Axis();
        const TRect& r = Picture.Rect();
        const int p = axis->ValueToPixel(Value);
        return axis->Horizontal() ? Picture.At(p, (r.Top + r.Bottom) / 2 + 7)
                                  : Picture.At((r.Left + r.Right) / 2 + 7, p);
    }
    // Shows the axis with that range and grid; the tool moves to it unless it has no axis.
    void Show(TChartAxis* Axis, double Min, double Max, double Increment) {
        if (Tool->Axis() != nullptr)
            Tool->SetAxis(Axis);
        Axis->SetAxisRange(Min, Max);
        Axis->SetIncrement(Increment);
        Picture.Render();
    }
};

TEST_F(GridBandFixture, AlternatesTheBandsBetweenTheGridLines) {
    struct TCase {
        bool Vertical;
        double Min, Max, Increment;
        TColor Band2Color; // clNone: Band2 is clear
        std::vector<std::pair<double, TColor>> Expected;
    };
    const TColor red = clRed, blue = clBlue, white = clWhite;
    const TCase cases[] = {
        // Stripes before the first and after the last grid line, with the bands running on.
        {true,
         -1,
         11,
         2,
         blue,
         {{10.5, red}, {9, blue}, {7, red}, {5, blue}, {3, red}, {1, blue}, {-0.5, red}}},
        {false,
         -1,
         11,
         2,
         blue,
         {{10.5, red}, {9, blue}, {7, red}, {5, blue}, {3, red}, {1, blue}, {-0.5, red}}},
        // An axis that starts on a grid line has no first stripe, but the bands switch all the same.
        {true, 0, 10, 2, blue, {{9, blue}, {7, red}, {5, blue}, {3, red}, {1, blue}}},
        // Two grid lines: only the first stripe.
        {true, -1, 11, 10, blue, {{10.5, red}, {5, white}, {-0.5, white}}},
        {false, -1, 11, 10, blue, {{10.5, red}, {5, white}, {-0.5, white}}},
        // A clear band leaves every second stripe as it was.
        {true, -1, 11, 2, clNone, {{10.5, red}, {9, white}, {7, red}, {5, white}, {3, red}, {1, white}}},
    };
    for (const TCase& c : cases) {
        Tool->Band2()->SetStyle(c.Band2Color == clNone ? bsClear : bsSolid);
        Show(c.Vertical ? Picture.Left() : Picture.Bottom(), c.Min, c.Max, c.Increment);
        for (const auto& [value, color] : c.Expected)
            EXPECT_EQ(AtValue(value), color)
                << c.Vertical << " " << c.Max << "/" << c.Increment << " at " << value;
    }
}

TEST_F(GridBandFixture, PaintsNothingInactiveOrWithBothBandsClear) {
    Show(Picture.Left(), -1, 11, 2);
    ASSERT_EQ(AtValue(10.5), clRed);
    Tool->SetActive(false);
    Picture.Render();
    EXPECT_EQ(AtValue(10.5), clWhite);
    EXPECT_EQ(AtValue(9), clWhite);
    Tool->SetActive(true);
    Tool->Band1()->SetStyle(bsClear);
    Tool->Band2()->SetStyle(bsClear);
    Picture.Render();
    EXPECT_EQ(AtValue(10.5), clWhite);
    EXPECT_EQ(AtValue(9), clWhite);
}

TEST_F(GridBandFixture, HatchesOverTheBackColourOrTheBackWall) {
    Picture.Chart->BackWall()->SetColor(clYellow);
    Tool->Band1()->SetStyle(bsDiagCross);
    struct TCase {
        TColor BackColor, Seen;
    };
    for (const TCase c : {TCase{clNone, clYellow}, TCase{clLime, clLime}}) {
        Tool->Band1()->SetBackColor(c.BackColor);
        Show(Picture.Left(), -1, 11, 2);
        const int top = Picture.Left()->ValueToPixel(7.8), bottom = Picture.Left()->ValueToPixel(6.2);
        std::set<TColor> colors;
        for (int y = top; y <= bottom; ++y)
            for (int x = Picture.Rect().Left + 10; x < Picture.Rect().Left + 40; ++x)
                colors.insert(Picture.At(x, y));
        EXPECT_EQ(colors, (std::set<TColor>{clRed, c.Seen})) << c.BackColor;
    }
}

TEST_F(GridBandFixture, BlendsTransparentBandsAndFillsGradients) {
    Tool->Band1()->SetTransparency(50);
    Show(Picture.Left(), -1, 11, 2);
    const TColor mixed = AtValue(7);
    EXPECT_EQ(GetRValue(mixed), 255);
    EXPECT_GT(GetGValue(mixed), 0) << "the white beneath shows through";
    EXPECT_LT(GetGValue(mixed), 255);
    EXPECT_EQ(GetGValue(mixed), GetBValue(mixed));
    EXPECT_EQ(AtValue(5), clBlue);

    Tool->Band1()->SetTransparency(0);
    TPlotGradient* g = Tool->Band1()->Gradient();
    g->SetStartColor(clRed);
    g->SetEndColor(clYellow);
    g->SetVisible(true);
    Picture.Render();
    const TColor top = AtValue(7.9), bottom = AtValue(6.1);
    EXPECT_NE(top, bottom);
    for (TColor c : {top, bottom}) {
        EXPECT_EQ(GetRValue(c), 255);
        EXPECT_EQ(GetBValue(c), 0);
    }
}

TEST_F(GridBandFixture, TakesOnlyItsOwnHandlerOffTheAxis) {
    TChartAxis* left = Picture.Left();
    ASSERT_TRUE(left->OnBeforeDrawGrid);
    Tool->SetAxis(Picture.Bottom());
    EXPECT_FALSE(left->OnBeforeDrawGrid);
    EXPECT_TRUE(Picture.Bottom()->OnBeforeDrawGrid);

    // A second tool on the same axis takes the handler over; the first one leaving does not clear it.
    auto* second = new TGridBandTool(nullptr);
    second->Band1()->SetColor(clGreen);
    second->SetAxis(Picture.Bottom());
    Tool->SetAxis(nullptr);
    ASSERT_TRUE(Picture.Bottom()->OnBeforeDrawGrid);
    Show(Picture.Bottom(), -1, 11, 2);
    EXPECT_EQ(AtValue(10.5, Picture.Bottom()), clGreen);
    delete second;
    EXPECT_FALSE(Picture.Bottom()->OnBeforeDrawGrid);

    // Leaving the chart, or the chart going away, takes the handler off while the axis is there.
    Tool->SetAxis(left);
    Tool->SetParentChart(nullptr);
    EXPECT_FALSE(left->OnBeforeDrawGrid);
    Tool->SetAxis(left);
    Picture.Chart.reset();
    EXPECT_EQ(Tool->Axis(), nullptr);
}

TEST(GridBandPicture, StripedRowsAndColumnsBehindALine) {
    TChartPicture picture(640, 420);
    TChart* chart = picture.Chart.get();
    chart->Legend()->SetVisible(false);
    chart->Title()->Text()->SetText("Grid bands");
    auto* line = new TLineSeries(nullptr);
    for (int i = 0; i <= 40; ++i)
        line->AddXY(i, 50 + 35 * std::sin(i * 0.3) + i * 0.5);
    line->SetSeriesColor(TColor(0x80300F));
    line->Pen()->SetWidth(2);
    chart->AddSeries(line);
    chart->LeftAxis()->SetAxisRange(0, 110);
    chart->LeftAxis()->SetIncrement(10);
    chart->BottomAxis()->SetAxisRange(0, 40);
    chart->BottomAxis()->SetIncrement(5);

    TGridBandTool rows(nullptr);
    rows.SetAxis(chart->LeftAxis());
    rows.Band1()->SetColor(TColor(0xFAEBDC));
    rows.Band1()->SetTransparency(30);
    rows.Band2()->SetStyle(bsClear);
    TGridBandTool columns(nullptr);
    columns.SetAxis(chart->BottomAxis());
    columns.Band1()->SetColor(TColor(0x40C0FF));
    columns.Band1()->SetTransparency(80);
    columns.Band2()->SetStyle(bsClear);
    picture.Render();

    // Rows and columns cross: the rows are drawn over the columns and let them show through.
    const int y = chart->LeftAxis()->ValueToPixel(95);
    const TColor row = picture.At(chart->BottomAxis()->ValueToPixel(27.5), y);
    const TColor crossing = picture.At(chart->BottomAxis()->ValueToPixel(32.5), y);
    const TColor column =
        picture.At(chart->BottomAxis()->ValueToPixel(32.5), chart->LeftAxis()->ValueToPixel(105));
    EXPECT_NE(row, crossing);
    EXPECT_NE(column, crossing);
    EXPECT_NE(column, clWhite);
    std::vector<uint8_t> bytes = WritePng(PixelImageFromBitmap(picture.Target));
    std::ofstream out(std::filesystem::path(TestOutputDir("chart-periphery")) / "grid-bands.png",
                      std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(GridBandFixture, InThreeDimensionsPaintsOnTheBackWall) {
    Picture.Chart->SetView3D(true);
    Show(Picture.Left(), -1, 11, 2);
    ASSERT_GT(Picture.Chart->Width3D(), 0);
    TPlotCanvas3D& c = *Picture.Chart->DrawCanvas();
    const TRect& r = Picture.Rect();
    const int x = (r.Left + r.Right) / 2 + 7;
    for (const auto& [value, color] : {std::pair{9.0, clBlue}, std::pair{7.0, clRed}}) {
        const TPoint back = c.Calc3DPoint(x, Picture.Left()->ValueToPixel(value), Picture.Chart->Width3D());
        EXPECT_EQ(Picture.At(back.X, back.Y), color) << value;
    }
}

} // namespace
