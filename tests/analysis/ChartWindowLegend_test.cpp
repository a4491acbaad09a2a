// The chart window's legend, which the user switches on over the plotting area, with more frames than
// it has room for.
#include <cmath>
#include <memory>
#include <string>

#include "ChartWindowFixture.h"
#include "chart/ChartLegend.h"
#include "chart/PlotEngineAxis.h"
#include "platform/gfx/Surface.h"
#include "platform/testing/Desktop.h"
#include "platform/ui/Menu.h"

namespace chart_window_test {
namespace {

using namespace plat;

class ChartWindowLegend : public ChartWindowTest {
protected:
    // What the display shows of the main window holding the chart window, and a pixel of it in the
    // chart's coordinates.
    struct TShownChart {
        std::unique_ptr<TImageSurface> Window;
        TPoint ChartOrigin;
        TColor At(int X, int Y) const {
            return TTestDriver::PixelOf(*Window, ChartOrigin.X + X, ChartOrigin.Y + Y);
        }
    };
    TShownChart ShownChart(TDesktop& Desktop) {
        Driver.Pump();
        TRect frame;
        GetWindowRect(MdiFrame->Handle(), frame);
        const TPoint origin = TTestDriver::ScreenPoint(Form->Chart1, TPoint(0, 0));
        return {Desktop.ShownPicture(MdiFrame->Handle()),
                TPoint(origin.X - frame.Left, origin.Y - frame.Top)};
    }
};

// A thousand frames give the legend more rows than the chart's height holds: it shows the rows that
// fit above the x axis, box and shadow, and the axis' labels and title show as without the legend.
TEST_F(ChartWindowLegend, ALegendOfMoreFramesThanFitEndsAboveTheAxisLabels) {
    TDesktop desktop(Driver);
    for (int f = 0; f < 1000; ++f) {
        chart::TLineSeries* frame = Form->NewFrame("FRAME " + std::to_string(f + 1));
        for (int i = 0; i < 50; ++i)
            frame->AddXY(i, 1000 + 700 * std::sin(i * 0.1) + f);
    }
    const TShownChart without = ShownChart(desktop);
    Form->mi_legendvisible->Click();
    const TShownChart with = ShownChart(desktop);
    TTestDriver::SavePng(*Driver.Render(Form->Handle()),
                         TestOutputDir("analysis") + "/chart-window-legend-of-1000-frames.png");

    chart::TChartLegend* legend = Form->Chart1->Legend();
    ASSERT_TRUE(legend->Visible());
    chart::TChartAxis* bottom = Form->Chart1->BottomAxis();
    const TRect box = legend->ShapeBounds();
    const int shadow = std::max(0, legend->Shadow()->VertSize());
    EXPECT_GT(legend->RowCount(), 10);
    EXPECT_EQ(legend->LastIndex(), legend->RowCount() - 1);
    EXPECT_LE(box.Bottom + shadow, bottom->AxisPixel()) << "the box ends above the x axis";
    EXPECT_GT(box.Bottom + shadow + legend->RowHeight(), bottom->AxisPixel()) << "another row would fit";

    // Below the axis' line, across the legend's width and its shadow.
    int apart = 0;
    for (int y = bottom->AxisPixel() + 1; y < Form->Chart1->Height(); ++y)
        for (int x = box.Left; x < box.Right + std::abs(legend->Shadow()->HorizSize()) + 1; ++x)
            apart += with.At(x, y) != without.At(x, y);
    EXPECT_EQ(apart, 0) << "pixels of the axis' labels and title the legend covers";
}

} // namespace
} // namespace chart_window_test
