// The events a chart raises from the user's input, for itself, its series and its tools, each with a
// handler that frees its sender or the sender's form (tests/FreedSender.h).
#include <gtest/gtest.h>

#include "ChartTestUtil.h"
#include "chart/Chart.h"
#include "chart/PlotToolsCursor.h"
#include "tests/FreedSender.h"

using namespace plat;
using namespace chart;
using namespace freedsender;

namespace chartfreedsender {

using charttest::TDotSeries;

// A chart of dots y = 10 x for x = 0 .. 10 on the form.
TChart* DotChart(TForm* Form, TDotSeries** Dots = nullptr) {
    auto* chart = new TChart(Form);
    chart->SetParent(Form);
    chart->SetBounds(10, 10, 440, 300);
    chart->SetView3D(false);
    chart->Legend()->SetVisible(false);
    auto* dots = new TDotSeries(Form);
    for (int i = 0; i < 11; ++i)
        dots->AddXY(i, 10.0 * i);
    chart->AddSeries(dots);
    if (Dots)
        *Dots = dots;
    return chart;
}

// Takes y from the rule y = 10 x, so X alone names the dot. The rows call it inside their actions,
// not while the chart is being built, because the pixel depends on the layout at that moment.
TPoint Dot(TChart* Chart, double X) {
    return TPoint(Chart->BottomAxis()->ValueToPixel(X), Chart->LeftAxis()->ValueToPixel(10 * X));
}

TPoint Middle(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// Each row builds its chart and returns the sender, the event to hook and an action that sets the
// event off. The action works out its pixels first and ends with the driver call, as the chart or
// the tool may be gone once the handler has run.
const auto kRows = Rows({
    {"ChartOnClickSeries",
     [](TTestDriver& d, TForm* f) {
         TChart* chart = DotChart(f);
         return TSender{chart, HandlerOf(chart->OnClickSeries),
                        [&d, chart] { d.Click(chart, Dot(chart, 3)); }};
     }},
    {"SeriesOnClick",
     [](TTestDriver& d, TForm* f) {
         TDotSeries* dots = nullptr;
         TChart* chart = DotChart(f, &dots);
         // The sender is the series here, while the click goes to the chart, so the chart has to
         // get through a click whose series vanishes midway.
         return TSender{dots, HandlerOf(dots->OnClick), [&d, chart] { d.Click(chart, Dot(chart, 3)); }};
     }},
    {"SeriesOnDblClick",
     [](TTestDriver& d, TForm* f) {
         TDotSeries* dots = nullptr;
         TChart* chart = DotChart(f, &dots);
         return TSender{dots, HandlerOf(dots->OnDblClick),
                        [&d, chart] { d.DoubleClick(chart, Dot(chart, 3)); }};
     }},
    {"ChartOnClickBackground",
     [](TTestDriver& d, TForm* f) {
         TChart* chart = DotChart(f);
         return TSender{chart, HandlerOf(chart->OnClickBackground), [&d, chart] {
                            // The dots rise to the right, so 60 pixels below dot 8 there is empty
                            // plot area and the click reaches the background.
                            const TPoint below = Dot(chart, 8);
                            d.Click(chart, TPoint(below.X, below.Y + 60));
                        }};
     }},
    {"ChartOnClickAxis",
     [](TTestDriver& d, TForm* f) {
         TChart* chart = DotChart(f);
         return TSender{chart, HandlerOf(chart->OnClickAxis), [&d, chart] {
                            const TRect r = chart->ChartRect();
                            d.Click(chart, TPoint(r.Left - 3, (r.Top + r.Bottom) / 2));
                        }};
     }},
    {"ChartOnClickTitle",
     [](TTestDriver& d, TForm* f) {
         TChart* chart = DotChart(f);
         chart->Title()->SetCaption("Title");
         return TSender{chart, HandlerOf(chart->OnClickTitle),
                        [&d, chart] { d.Click(chart, Middle(chart->Title()->ShapeBounds())); }};
     }},
    {"ChartOnClickLegend",
     [](TTestDriver& d, TForm* f) {
         TChart* chart = DotChart(f);
         // DotChart hides the legend, and this row needs one to click on.
         chart->Legend()->SetVisible(true);
         return TSender{chart, HandlerOf(chart->OnClickLegend),
                        [&d, chart] { d.Click(chart, Middle(chart->Legend()->ShapeBounds())); }};
     }},
    {"ChartOnAfterDraw",
     [](TTestDriver& d, TForm* f) {
         TChart* chart = DotChart(f);
         // No mouse is involved: the event comes from painting, so the handler frees the chart
         // while it is being drawn.
         return TSender{chart, HandlerOf(chart->OnAfterDraw), Repaint(d, chart)};
     }},
    {"CursorToolOnChange",
     [](TTestDriver& d, TForm* f) {
         TChart* chart = DotChart(f);
         auto* tool = new TCursorTool(f);
         tool->SetStyle(cssVertical);
         tool->SetParentChart(chart);
         // The drag begins on the cursor's own line, at half the height of the plot area, and goes
         // 40 pixels to the right. Both points are computed before the drag starts, so the tool is
         // not read again after its handler has run.
         return TSender{tool, HandlerOf(tool->OnChange), [&d, chart, tool] {
                            const int y = (chart->ChartRect().Top + chart->ChartRect().Bottom) / 2;
                            d.Drag(chart, TPoint(tool->XPixel(), y), TPoint(tool->XPixel() + 40, y));
                        }};
     }},
});

class FreedSender : public ::testing::TestWithParam<TFreedRow> {};

} // namespace chartfreedsender

using namespace chartfreedsender;

TEST_P(FreedSender, GoesOnceItsMessageIsDone) {
    RunFreedRow(GetParam());
}

// Makes one test of each row. GoogleTest wants such names unique and built from letters, digits
// and underscores, which a new row's name has to respect.
INSTANTIATE_TEST_SUITE_P(Chart, FreedSender, ::testing::ValuesIn(kRows), RowName);
