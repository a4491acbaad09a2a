// The data grid drawn over the frames a lab user computes: every cell readable, none drawn over another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace plot_chart_grid_cells {

constexpr int kPoints = 24;

// A frame of a line camera against its wavelengths, and what the chart window computes from it: the
// difference to the mean of three dark frames, a moving average of five points, a five-point quadratic
// Savitzky-Golay smoothing and the derivative. Their values carry the float residues of that arithmetic
// (837.7333333333333, 0.33333333333331439, -2.2737367544323206E-13).
struct TComputedFrames {
    std::vector<double> X, Difference, Average, Smoothed, Derivative;
};

TComputedFrames ComputeFrames() {
    TComputedFrames f;
    for (int i = 0; i < kPoints; ++i) {
        f.X.push_back(400 + 0.3 * i);
        const double counts = 100 + std::round(900 * std::exp(-std::pow((i - 9) / 3.0, 2))) + i % 3;
        const double dark = (98 + 101 + 100 + i % 4) / 3.0;
        f.Difference.push_back(counts - dark);
    }
    const std::vector<double>& d = f.Difference;
    for (int i = 0; i < kPoints; ++i) {
        // The window shrinks near the ends so that it stays centred.
        const int half = std::min({2, i, kPoints - 1 - i});
        double sum = 0;
        for (int k = i - half; k <= i + half; ++k)
            sum += d[k];
        f.Average.push_back(sum / (2 * half + 1));
        const bool inner = i >= 2 && i < kPoints - 2;
        f.Smoothed.push_back(
            inner ? (-3 * d[i - 2] + 12 * d[i - 1] + 17 * d[i] + 12 * d[i + 1] - 3 * d[i + 2]) / 35 : d[i]);
        const int before = std::max(i - 1, 0), after = std::min(i + 1, kPoints - 1);
        f.Derivative.push_back((d[after] - d[before]) / (f.X[after] - f.X[before]));
    }
    return f;
}

class ChartGridCellsTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    std::unique_ptr<TForm> Host;
    TChart* Chart = nullptr;
    TChartGrid* Grid = nullptr;

    void SetUp() override {
        RegisterStandardClasses();
        Host.reset(NewForm<TForm>(nullptr));
        Host->SetBounds(40, 40, 700, 640);
        Chart = new TChart(Host.get());
        Chart->SetParent(Host.get());
        Chart->SetBounds(0, 0, 680, 200);
        const TComputedFrames frames = ComputeFrames();
        AddFrame("Dark difference", frames.X, frames.Difference);
        AddFrame("Moving average", frames.X, frames.Average);
        AddFrame("Savitzky-Golay", frames.X, frames.Smoothed);
        AddFrame("Derivative", frames.X, frames.Derivative);
        Grid = new TChartGrid(Host.get());
        Grid->SetParent(Host.get());
        Grid->SetBounds(0, 205, 680, 395);
        Grid->SetChart(Chart);
        Host->Show();
        Driver.Pump();
    }
    void TearDown() override { Host->Hide(); }

    void AddFrame(const std::string& Title, const std::vector<double>& X, const std::vector<double>& Y) {
        auto* s = new TLineSeries(Host.get());
        s->SetTitle(Title);
        for (int i = 0; i < kPoints; ++i)
            s->AddXY(X[i], Y[i]);
        s->SetParentChart(Chart);
    }

    // The first and last data rows on screen.
    int FirstRow() const { return Grid->TopRow(); }
    int LastRow() const { return std::min(Grid->TopRow() + Grid->VisibleRowCount(), Grid->RowCount()) - 1; }

    // A pixel of the grid's client area in a picture of the whole grid, its border included.
    static TColor ClientPixel(const TImageSurface& Picture, const TControl& Shown, int X, int Y) {
        const TPoint corner = Shown.Parent()->ClientToScreen(TPoint(Shown.Left(), Shown.Top()));
        const TPoint origin = Shown.ClientOrigin();
        return TTestDriver::PixelOf(Picture, X + origin.X - corner.X, Y + origin.Y - corner.Y);
    }

    // A value cell as its text alone would draw it in a picture of its own: from its left edge when the
    // text is too long for it, cut off at its edges.
    std::unique_ptr<TBitmap> CellAlone(int ACol, int ARow) {
        const TRect cell = Grid->CellRect(ACol, ARow);
        auto alone = std::make_unique<TBitmap>(cell.Width(), cell.Height());
        TCanvas& c = *alone->Canvas();
        c.Brush()->SetColor(Grid->Color());
        c.FillRect(TRect(0, 0, cell.Width(), cell.Height()));
        c.Font()->Assign(Grid->Font());
        c.Brush()->SetStyle(bsClear);
        const std::string text = Grid->CellText(ACol, ARow);
        c.TextOut(std::max(2, cell.Width() - 2 - c.TextWidth(text)), 2, text);
        return alone;
    }
};

// At the default column width and at narrow ones, no text or symbol of a cell reaches another cell: the
// lines and gaps between cells, and the grid's ground right of its last column, keep their colours. At the
// default width every value shows whole; in a narrow column a value shows from its sign on, cut at the
// cell's right edge.
TEST_F(ChartGridCellsTest, ComputedFramesReadInsideTheirCellsAtAnyColumnWidth) {
    TScopedFormatSettings locale(FormatSettingsFromLocale("C"));
    Driver.Pump();
    ASSERT_EQ(Grid->ColCount(), 2 + 4 * 2) << "index, labels, then X and Y of every frame";
    const TColor ground = ColorToRGB(Grid->Color()), line = ColorToRGB(clBtnFace);
    for (const int width : {Grid->DefaultColWidth(), 36, 12}) {
        SCOPED_TRACE(width);
        for (int col = 1; col < Grid->ColCount(); ++col)
            Grid->SetColWidths(col, width);
        Driver.Pump();
        const auto picture = Driver.Render(Grid);
        ASSERT_TRUE(picture);
        TTestDriver::SavePng(*Driver.Render(Host.get()), TestOutputDir("chart-grid") + "/computed-frames-" +
                                                             std::to_string(width) + ".png");
        int wrong = 0;
        auto expect = [&](int x, int y, TColor colour, const char* where, int col, int row) {
            if (ClientPixel(*picture, *Grid, x, y) != colour && ++wrong <= 5)
                ADD_FAILURE() << where << " of cell " << col << ", " << row << " drawn over at " << x << ", "
                              << y;
        };
        for (int row = 0; row <= LastRow(); ++row) {
            if (row >= Grid->FixedRows() && row < FirstRow())
                continue;
            for (int col = 0; col < Grid->ColCount(); ++col) {
                const TRect cell = Grid->CellRect(col, row);
                if (cell.IsEmpty())
                    continue;
                // Fixed cells have no lines: the ground shows between them.
                const bool fixed = col < Grid->FixedCols() || row < Grid->FixedRows();
                for (int y = cell.Top; y < cell.Bottom; ++y)
                    expect(cell.Right, y, fixed ? ground : line, "right line", col, row);
                for (int x = cell.Left; x < cell.Right; ++x)
                    expect(x, cell.Bottom, fixed ? ground : line, "bottom line", col, row);
            }
        }
        const TRect last = Grid->CellRect(Grid->ColCount() - 1, 0);
        for (int y = 0; y < Grid->ClientHeight(); ++y)
            for (int x = last.Right + Grid->GridLineWidth(); x < Grid->ClientWidth(); ++x)
                expect(x, y, ground, "ground right", Grid->ColCount() - 1, 0);
        EXPECT_EQ(wrong, 0);

        // The value cells read as their texts alone; the current cell is drawn selected and left out.
        Grid->Canvas()->Font()->Assign(Grid->Font());
        for (int row = FirstRow(); row <= LastRow(); ++row) {
            for (int col = 2; col < Grid->ColCount(); ++col) {
                if (col == Grid->Col() && row == Grid->Row())
                    continue;
                const std::string text = Grid->CellText(col, row);
                SCOPED_TRACE(text);
                if (width == Grid->DefaultColWidth())
                    EXPECT_LE(Grid->Canvas()->TextWidth(text), width - 4)
                        << "shows whole at the default width";
                const TRect cell = Grid->CellRect(col, row);
                const auto alone = CellAlone(col, row);
                int apart = 0;
                for (int y = 0; y < cell.Height(); ++y)
                    for (int x = 0; x < cell.Width(); ++x)
                        apart += ClientPixel(*picture, *Grid, cell.Left + x, cell.Top + y) !=
                                 TTestDriver::PixelOf(alone->Surface(), x, y);
                EXPECT_EQ(apart, 0) << "pixels of cell " << col << ", " << row << " unlike its text alone";
            }
        }
    }
}

} // namespace plot_chart_grid_cells
