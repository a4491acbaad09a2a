// The Gantt, arrow and bubble series: their extra values, bars and connectors, arrows, bubble sizes,
// extents, hit tests, gallery set-up and sample values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "SeriesTestUtil.h"
#include "chart/Chart.h"
#include "chart/PlotConst.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBubble.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPoint.h"
#include "platform/rtl/FormText.h"
#include "platform/testing/TestOutput.h"

using namespace seriestest;

namespace {

// The connector and arrow tests look for this colour, so no other element they draw may use it.
const TColor kConnector = 0x2040C0;
// The fill colour that the bar, bubble and gradient tests give their series; the first two also
// probe pixels for it.
const TColor kBar = 0x40A040;

// Encodes the bitmap in memory and writes the bytes in binary mode, because text mode would change
// line-end bytes on some platforms and spoil the PNG.
void SavePeripheryPng(TBitmap& Bitmap, const std::string& Name) {
    std::vector<uint8_t> bytes = WritePng(PixelImageFromBitmap(Bitmap));
    std::ofstream out(std::filesystem::path(TestOutputDir("chart-periphery")) / Name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A chart with axes, title and legend, drawn into a bitmap of its own size.
struct TEvidenceChart {
    TBitmap Target;
    TChart Chart{nullptr};
    // Target is declared before Chart and so exists first; the chart takes its bounds from the
    // bitmap's size.
    TEvidenceChart(const std::string& Title, bool Is3D) : Target(640, 400) {
        Chart.SetBounds(0, 0, Target.Width(), Target.Height());
        Chart.SetView3D(Is3D);
        Chart.SetColor(clWhite);
        Chart.SetBevelOuter(bvNone);
        Chart.Title()->Text()->SetText(Title);
        Chart.DrawCanvas()->SetBuffered(false);
    }
    // Paints the whole bitmap white before the chart is drawn over it, so no pixel keeps earlier
    // content when Save is called again.
    void Save(const std::string& Name) {
        TCanvas* c = Target.Canvas();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clWhite);
        c->FillRect(TRect(0, 0, Target.Width(), Target.Height()));
        Chart.DrawToCanvas(c, TRect(0, 0, Target.Width(), Target.Height()));
        SavePeripheryPng(Target, Name);
    }
};

} // namespace

// --- Gantt ------------------------------------------------------------------------------------------

TEST(GanttSeries, ConnectorsRunFromTheEndToTheNextTask) {
    // Next is the raw value put into the first task's NextTask entry, and Connects tells whether a
    // connector must appear.
    struct Case {
        const char* Name;
        double Next;
        bool PenVisible;
        bool Connects;
    };
    // With two tasks, 1 is the only index that leads on from the first. 0.6 rounds to 1, -1 stands
    // for no next task, and 2 lies past the last index. In the final case the target is good but
    // the pen is hidden.
    const Case cases[] = {
        {"next task", 1, true, true},      {"next task rounded", 0.6, true, true},
        {"no next task", -1, true, false}, {"out of range", 2, true, false},
        {"pen hidden", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSeriesChart t;
        auto* g = t.Add<TGanttSeries>();
        g->ConnectingPen()->SetColor(kConnector);
        g->ConnectingPen()->SetVisible(c.PenVisible);
        g->AddGantt(0, 40, 1);
        g->AddGantt(60, 90, 3);
        // Set only after both tasks exist. Row 1 comes before row 3, so index 0 is the task from
        // 40 units back to 0 and index 1 the one that starts at 60.
        g->NextTask()->SetItems(0, c.Next);
        t.Range(0, 100, 0, 4);
        t.Render();
        const std::vector<TStroke> strokes = t.Strokes(kConnector);
        if (!c.Connects) {
            EXPECT_TRUE(strokes.empty());
            continue;
        }
        // Repeats the rounding for the cases that connect: both 1 and 0.6 give task 1.
        const int target = c.Next < 0.5 ? 0 : 1;
        const int b = g->CalcXPosValue(40), cy = g->CalcYPosValue(1);
        const int gx = g->CalcXPosValue(g->StartValues()->Items(target));
        const int k = g->CalcYPosValue(g->YValues()->Items(target));
        // The connector bends halfway between the end of one bar and the start of the next. With b
        // at 200 and gx at 300, it would run across to 250, change rows there and go on to 300.
        const int m = b + (gx - b) / 2;
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].Points,
                  (std::vector<TPoint>{TPoint(b, cy), TPoint(m, cy), TPoint(m, k), TPoint(gx, k)}));
    }
}

TEST(GanttSeries, TasksKeepRowOrderAndTheirConnectors) {
    TGanttSeries g(nullptr);
    g.AddGantt(10, 20, 3, "C");
    g.AddGantt(30, 40, 1, "A");
    // At this moment A has index 0 and C index 1. Adding B at row 2 moves C to 2, and adding Start
    // at row 0 moves A to 1 and C to 3. The stored target must follow these moves, from 1 to 2 to
    // 3.
    g.NextTask()->SetItems(0, 1); // A (row 1) leads to C (row 3)
    g.AddGantt(50, 60, 2, "B");
    g.AddGantt(0, 5, 0, "Start");
    // Rows ascend whatever order the tasks came in, and A still leads to C.
    const std::vector<double> rows(g.YValues()->Value().begin(), g.YValues()->Value().begin() + g.Count());
    EXPECT_EQ(rows, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(g.XLabel(1), "A");
    EXPECT_EQ(g.NextTask()->Items(1), 3);
    EXPECT_EQ(g.XLabel(3), "C");
    // The moves must not hand A's target to another task; the other three still have no connector.
    for (int i : {0, 2, 3})
        EXPECT_EQ(g.NextTask()->Items(i), -1) << i;

    // Read back from a stored chart and copied from another Gantt series, in the same order.
    g.SetManualData(true);
    g.SetName("Plan");
    TGanttSeries back(nullptr);
    ReadComponentFromText(WriteComponentToText(&g), &back);
    TGanttSeries copy(nullptr);
    copy.AssignValues(&g);
    // The copy read from text and the one made by AssignValues have to pass the same checks, so
    // both ways must carry the end values and the connectors.
    for (TGanttSeries* s : {&back, &copy}) {
        // Stops before the loop reads entries that a shorter copy would not have.
        ASSERT_EQ(s->Count(), 4);
        for (int i = 0; i < 4; ++i) {
            // The rows are 0 to 3 in ascending order, so each row equals its index.
            EXPECT_EQ(s->YValues()->Items(i), i);
            EXPECT_EQ(s->EndValues()->Items(i), g.EndValues()->Items(i));
            EXPECT_EQ(s->NextTask()->Items(i), g.NextTask()->Items(i)) << i;
        }
    }
}

TEST(GanttSeries, BarsSpanStartToEndAndHitTest) {
    TSeriesChart t;
    auto* g = t.Add<TGanttSeries>();
    // A Gantt series colours each point on its own by default; with that off, the bar takes the
    // series colour that the pixel checks look for.
    g->SetColorEachPoint(false);
    g->SetSeriesColor(kBar);
    // This is half the bar's height: the bar reaches 6 pixels up and down from its row, which the
    // checks at c + 5, c + 6 and c - 8 rely on.
    g->Pointer()->SetVertSize(6);
    g->AddGantt(20, 70, 2, "Design");
    t.Range(0, 100, 0, 4);
    t.Render();
    const int a = g->CalcXPosValue(20), b = g->CalcXPosValue(70), c = g->CalcYPosValue(2);
    // The bar covers the task's time on its row, and nothing outside it.
    EXPECT_EQ(t.At((a + b) / 2, c), kBar);
    // The probes lie two pixels inside and three pixels outside the ends, to leave room for the
    // outline.
    EXPECT_EQ(t.At(a + 2, c), kBar);
    EXPECT_EQ(t.At(b - 2, c), kBar);
    EXPECT_NE(t.At(a - 3, c), kBar);
    EXPECT_NE(t.At(b + 3, c), kBar);
    EXPECT_NE(t.At((a + b) / 2, c - 8), kBar);

    // Both ends belong to the hit area, so a and b hit while b + 1 misses. Downwards, c + 5 is the
    // last row that hits.
    EXPECT_EQ(g->PointAtPixel(a, c), 0);
    EXPECT_EQ(g->PointAtPixel(b, c + 5), 0);
    EXPECT_EQ(g->PointAtPixel(b + 1, c), -1);
    EXPECT_EQ(g->PointAtPixel((a + b) / 2, c + 6), -1);

    // The end values widen the horizontal extent.
    EXPECT_EQ(g->MaxX(), 70);
    // The minimum still comes from the start value, as the end values can only push the maximum
    // outwards here.
    EXPECT_EQ(g->MinX(), 20);

    // Without the pointer nothing is drawn.
    g->Pointer()->Hide();
    t.Render();
    // The bar disappears although the task is still in the series and on the visible axes.
    EXPECT_EQ(t.Count(kBar), 0);
}

TEST(GanttSeries, SettingsListsAndSamples) {
    TGanttSeries g(nullptr);
    EXPECT_FALSE(g.YMandatory());
    EXPECT_TRUE(g.ColorEachPoint());
    EXPECT_FALSE(g.ClickableLine());
    EXPECT_FALSE(g.CalcVisiblePoints());
    EXPECT_EQ(g.Pointer()->Style(), psRectangle);
    EXPECT_EQ(g.StartValues()->Name(), "Start");
    EXPECT_TRUE(g.StartValues()->DateTime());
    EXPECT_EQ(g.EndValues()->Name(), "End");
    EXPECT_TRUE(g.EndValues()->DateTime());
    EXPECT_EQ(g.NextTask()->Name(), "NextTask");
    // The two getters return the same object, so a change made through one is seen through the
    // other.
    EXPECT_EQ(g.ConnectingPen(), g.Pen());
    EXPECT_EQ(g.EditorClassName(), "TGanttSeriesEditor");
    // The list is called "End" but is found as "end", so the lookup ignores case.
    EXPECT_EQ(g.ValueListByName("end"), g.EndValues());

    g.AddGantt(10, 20, 0, "A");
    // AddGantt without a target stores -1, which the drawing and the sample check below read as no
    // next task.
    EXPECT_EQ(g.NextTask()->Items(0), -1);
    EXPECT_EQ(g.EndValues()->Items(0), 20);
    EXPECT_EQ(g.XLabel(0), "A");

    // Only a Gantt series feeds a Gantt series.
    TGanttSeries other(nullptr);
    TPointSeries points(nullptr);
    EXPECT_TRUE(g.IsValidSourceOf(&other));
    EXPECT_FALSE(g.IsValidSourceOf(&points));

    // Sample tasks: labelled rows, every task ends after it starts, connectors only forward in time.
    g.FillSampleValues(15);
    // Asking for 15 gives 10 to 15 tasks, so callers must use Count() and not the number they
    // asked for.
    ASSERT_GE(g.Count(), 10);
    ASSERT_LE(g.Count(), 15);
    for (int i = 0; i < g.Count(); ++i) {
        EXPECT_GT(g.EndValues()->Items(i), g.StartValues()->Items(i));
        EXPECT_FALSE(g.XLabel(i).empty());
        const double n = g.NextTask()->Items(i);
        // Negative entries mean no connector. The others must be a real index before they are used
        // to look up the next task's start.
        if (n >= 0) {
            ASSERT_LT(n, g.Count());
            // The next task must start strictly after this one ends, so no sample connector runs
            // backwards.
            EXPECT_LT(g.EndValues()->Items(i), g.StartValues()->Items(static_cast<int>(n)));
        }
    }

    std::vector<std::string> names;
    g.AddGallerySubTypes([&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names.front(), "Normal");
    EXPECT_EQ(names.size(), 13u);

    // Stream: the extra lists' values travel in the points.
    TChart chart(nullptr);
    auto* s = new TGanttSeries(&chart);
    s->SetName("Tasks");
    chart.AddSeries(s);
    s->AddGantt(1, 5, 0);
    s->AddGantt(6, 9, 1);
    s->NextTask()->SetItems(0, 1);
    s->SetManualData(true);
    const std::string text = WriteComponentToText(s, &chart);
    TGanttSeries back(nullptr);
    ReadComponentFromText(text, &back);
    ASSERT_EQ(back.Count(), 2) << text;
    // Looks at the end of the second task and the target of the first, the two values that would
    // be lost if only the starts and rows were written.
    EXPECT_EQ(back.EndValues()->Items(1), 9);
    EXPECT_EQ(back.NextTask()->Items(0), 1);
}

TEST(GanttSeries, EvidencePicture) {
    TEvidenceChart e("Project plan", false);
    auto* g = new TGanttSeries(nullptr);
    e.Chart.AddSeries(g);
    g->Marks()->SetVisible(true);
    g->Marks()->SetStyle(smsLabel);
    g->Pointer()->SetVertSize(10);
    g->ConnectingPen()->SetWidth(2);
    const double day0 = 46000;
    // Starts and ends are counted in days from day0. The rows ascend in the order of the table, so
    // a task's index equals its row, and the loop that sets the connectors depends on this.
    const struct {
        double Start, End, Row;
        const char* Label;
    } tasks[] = {{0, 10, 0, "Design"},   {11, 25, 1, "Prototyping"},   {26, 45, 2, "Development"},
                 {40, 55, 3, "Testing"}, {56, 62, 4, "Manufacturing"}, {50, 70, 5, "Marketing"}};
    for (const auto& task : tasks)
        g->AddGantt(day0 + task.Start, day0 + task.End, task.Row, task.Label);
    // Links tasks 0 to 3 each to the one after it; tasks 4 and 5 lead nowhere. Development ends on
    // day 45 but Testing starts on day 40, so the picture also has a connector that runs
    // backwards.
    for (int i = 0; i < 4; ++i)
        g->NextTask()->SetItems(i, i + 1);
    g->NextTask()->SetItems(2, 3);
    // Inverting the axis puts row 0 at the top, so the plan reads downwards.
    e.Chart.LeftAxis()->SetInverted(true);
    e.Chart.BottomAxis()->SetDateTimeFormat("dd/mm");
    e.Save("gantt.png");
}

// --- Arrow ------------------------------------------------------------------------------------------

TEST(ArrowSeries, ArrowsExtentAndHitTest) {
    TSeriesChart t;
    auto* a = t.Add<TArrowSeries>();
    a->SetSeriesColor(kConnector);
    // The first arrow points right and up and the second left and down, so the checks do not
    // depend on ends lying to the right of starts.
    a->AddArrow(10, 10, 60, 80);
    a->AddArrow(90, 50, 30, 20);
    // The ends take part in the extent.
    EXPECT_EQ(a->MinX(), 10);
    EXPECT_EQ(a->MaxX(), 90);
    EXPECT_EQ(a->MinY(), 10);
    // This is the value that proves the ends count: the starts go no higher than 50, and 80 is the
    // end of the first arrow.
    EXPECT_EQ(a->MaxY(), 80);
    t.Range(0, 100, 0, 100);
    t.Render();
    // A flat arrow is an outline in the point's colour, with the head at the end.
    const TPoint end(a->CalcXPosValue(60), a->CalcYPosValue(80));
    // Looks for ink in a box of 16 by 16 pixels round the end point, where the head sits.
    EXPECT_GT(t.Count(kConnector, TRect(end.X - 8, end.Y - 8, end.X + 8, end.Y + 8)), 5);
    // The middle of the first arrow: (10 + 60) / 2 = 35 and (10 + 80) / 2 = 45.
    const TPoint mid(a->CalcXPosValue(35), a->CalcYPosValue(45));
    EXPECT_EQ(a->PointAtPixel(mid.X, mid.Y), 0);
    EXPECT_EQ(a->PointAtPixel(end.X, end.Y), 0);
    // The middle of the second arrow: (90 + 30) / 2 = 60 and (50 + 20) / 2 = 35.
    const TPoint second(a->CalcXPosValue(60), a->CalcYPosValue(35));
    EXPECT_EQ(a->PointAtPixel(second.X, second.Y), 1);
    // The arrow rises to the right, so ten pixels right and ten down lead straight away from its
    // shaft.
    EXPECT_EQ(a->PointAtPixel(mid.X + 10, mid.Y + 10), -1);

    EXPECT_EQ(a->ArrowPercent(), 50);
    a->SetArrowWidth(12);
    // The arrow's width is kept as the pointer's horizontal size, not in a value of its own.
    EXPECT_EQ(a->Pointer()->HorizSize(), 12);
    EXPECT_FALSE(a->Pointer()->InflateMargins());
    EXPECT_TRUE(a->Marks()->Transparent());
    EXPECT_FALSE(a->Marks()->Pen()->Visible());
    EXPECT_EQ(a->EndXValues()->Name(), "EndX");
    EXPECT_EQ(a->EndYValues()->Name(), "EndY");
    EXPECT_EQ(a->EditorClassName(), "TArrowSeriesEditor");

    // No pointer sub-types: the point series' first five only.
    std::vector<std::string> names;
    a->AddGallerySubTypes([&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names,
              (std::vector<std::string>{"Normal", "Colors", "Marks", "Hollow", "No Border", "Gradient"}));
    a->PrepareForGallery(true);
    // The gallery set-up leaves three arrows where the test had two.
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(a->ArrowHeight(), 12);
    for (int i = 0; i < a->Count(); ++i) {
        // The ends have to stay within 0 and 100 as well, or the small gallery picture would be
        // stretched by a single arrow.
        EXPECT_GE(a->EndXValues()->Items(i), 0);
        EXPECT_LE(a->EndXValues()->Items(i), 100);
    }
}

// Each arrow takes its draws in one order, start x, start y, end x, end y, whichever compiler built it.
TEST(ArrowSeries, SampleValuesTakeTheirDrawsInOneOrder) {
    TArrowSeries a(nullptr);
    // A fixed seed makes the draws repeatable. C++ leaves open in which order function arguments
    // are evaluated, so four draws written inside one call could change places between compilers.
    SeedRandom(1);
    a.FillSampleValues(2);
    // Without a chart x lies in 0 .. 2 and y in 0 .. 1000, in thousandths of the range.
    const double expected[2][4] = {{1.208, 253, 0.404, 363}, {1.504, 85, 0.834, 959}};
    ASSERT_EQ(a.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // A draw of 604 thousandths over a range of 2 gives 1.208 for the first start x, and 202
        // thousandths gives 0.404 for its end x. Swapped draws would therefore show up as other
        // numbers.
        EXPECT_DOUBLE_EQ(a.StartXValues()->Items(i), expected[i][0]);
        EXPECT_DOUBLE_EQ(a.YValues()->Items(i), expected[i][1]);
        EXPECT_DOUBLE_EQ(a.EndXValues()->Items(i), expected[i][2]);
        EXPECT_DOUBLE_EQ(a.EndYValues()->Items(i), expected[i][3]);
    }
}

TEST(ArrowSeries, EvidencePicture) {
    // A flat star of arrows beside arrows drawn in 3D.
    TEvidenceChart e("Arrows", false);
    TEvidenceChart e3("Arrows 3D", true);
    auto* a = new TArrowSeries(nullptr);
    e.Chart.AddSeries(a);
    a->SetArrowWidth(14);
    a->SetArrowHeight(14);
    a->Pointer()->Pen()->SetWidth(2);
    // Eight arrows, 45 degrees apart and 40 units long, leave the centre (50, 50). At i = 2 the
    // angle is 90 degrees and the end is about (50, 90), so the star stays within 10 and 90.
    for (int i = 0; i < 8; ++i) {
        const double angle = i * 3.14159265 / 4;
        a->AddArrow(50, 50, 50 + 40 * std::cos(angle), 50 + 40 * std::sin(angle), "",
                    e.Chart.ColorOfPalette(i));
    }
    auto* a3 = new TArrowSeries(nullptr);
    e3.Chart.AddSeries(a3);
    a3->SetArrowWidth(16);
    a3->SetArrowHeight(16);
    // The arrows grow steeper from left to right: the first goes from (10, 10) to (20, 30), the
    // last from (70, 10) to (80, 90).
    for (int i = 0; i < 5; ++i)
        a3->AddArrow(10 + i * 15, 10, 20 + i * 15, 30 + i * 15, "", e3.Chart.ColorOfPalette(i));
    for (TEvidenceChart* c : {&e, &e3}) {
        c->Chart.Legend()->SetVisible(false);
        // Both charts get the same fixed horizontal axis, so the star and the 3D arrows can be
        // compared side by side.
        c->Chart.BottomAxis()->SetAxisRange(0, 100);
        c->Chart.BottomAxis()->SetAutomatic(false);
    }
    // Marks the horizontal values as plain numbers and not as dates.
    a->XValues()->SetDateTime(false);
    a3->XValues()->SetDateTime(false);
    // Save writes one chart per picture, so the two charts are drawn here by hand into a bitmap of
    // double width, the flat one on the left and the 3D one on the right.
    TBitmap both(e.Target.Width() * 2, e.Target.Height());
    TCanvas* canvas = both.Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, both.Width(), both.Height()));
    e.Chart.DrawToCanvas(canvas, TRect(0, 0, e.Target.Width(), e.Target.Height()));
    e3.Chart.DrawToCanvas(canvas, TRect(e.Target.Width(), 0, both.Width(), both.Height()));
    SavePeripheryPng(both, "arrow.png");
}

// --- Bubble -----------------------------------------------------------------------------------------

TEST(BubbleSeries, SizesExtentAndHitTest) {
    // A bitmap of 400 by 300 with a margin of 40 leaves 320 by 220 pixels for the chart. The
    // unequal sides give the two axes different scales.
    TSeriesChart t(400, 300, 40);
    auto* b = t.Add<TBubbleSeries>();
    b->SetColorEachPoint(false);
    b->SetSeriesColor(kBar);
    // Without an outline, the pixels up to the bubble's rim have the fill colour.
    b->Pointer()->Pen()->SetVisible(false);
    b->AddBubble(20, 20, 0);
    b->AddBubble(50, 50, 10);
    // The radius widens the vertical extent.
    EXPECT_EQ(b->MaxY(), 60);
    // The first bubble sets the minimum with 20 - 0 = 20, as the second reaches down only to 50 -
    // 10 = 40.
    EXPECT_EQ(b->MinY(), 20);
    EXPECT_EQ(b->MaxZ(), 10);
    EXPECT_EQ(b->MinZ(), -10);
    // Axes of 220 pixels for 100 values up and 320 pixels across.
    t.Range(0, 100, 0, 100);
    t.Render();
    // At 2.2 pixels a unit upwards and 3.2 across, a radius of 10 is about 22 pixels high and 32
    // wide.
    const int r = t.Chart->LeftAxis()->ValueSizeToPixels(10);
    const int rx = t.Chart->BottomAxis()->ValueSizeToPixels(10);
    // If both radii were equal, the checks could not tell a squared bubble from one that is not.
    ASSERT_NE(r, rx);
    const int x = b->CalcXPosValue(50), y = b->CalcYPosValue(50);
    // Round: as wide as it is high.
    EXPECT_EQ(t.At(x + r - 2, y), kBar);
    EXPECT_NE(t.At(x + r + 2, y), kBar);
    EXPECT_EQ(t.At(x, y - r + 2), kBar);
    EXPECT_EQ(b->PointAtPixel(x + r - 2, y), 1);
    // A corner of the surrounding square, about 20 pixels out both ways. That is some 28 pixels
    // from the centre and so beyond the radius of 22, which shows that the hit area is round.
    EXPECT_EQ(b->PointAtPixel(x + r - 2, y - r + 2), -1);
    // The zero radius bubble covers nothing to click.
    EXPECT_EQ(b->PointAtPixel(b->CalcXPosValue(20) + 1, b->CalcYPosValue(20)), -1);

    // Not squared: the width follows the horizontal axis.
    b->SetSquared(false);
    t.Render();
    EXPECT_EQ(t.At(x + rx - 2, y), kBar);
    EXPECT_NE(t.At(x + rx + 2, y), kBar);
    EXPECT_EQ(b->PointAtPixel(x + rx - 2, y), 1);

    // P is the pixel to test, and Hit tells whether the second bubble must be found there.
    struct Case {
        TSeriesPointerStyle Style;
        TPoint P;
        bool Hit;
    };
    // The points lie just inside the bounding box, by its corners or the middle of its sides,
    // where the shapes differ. A rectangle hits in a corner that a diamond or triangle misses,
    // each triangle is hit near its tip, and psNothing misses even beside the centre.
    const Case cases[] = {
        {psRectangle, TPoint(x + rx - 2, y - r + 2), true},
        {psNothing, TPoint(x + 3, y), false},
        {psTriangle, TPoint(x, y - r + 3), true},
        {psTriangle, TPoint(x - rx + 3, y - r + 3), false},
        {psDownTriangle, TPoint(x, y + r - 3), true},
        {psDownTriangle, TPoint(x, y - r + 3), true},
        {psDiamond, TPoint(x, y), true},
        {psDiamond, TPoint(x + rx - 3, y - r + 3), false},
        {psLeftTriangle, TPoint(x - rx + 3, y), true},
        {psLeftTriangle, TPoint(x - rx + 3, y - r + 3), false},
        {psRightTriangle, TPoint(x + rx - 3, y), true},
        {psRightTriangle, TPoint(x + rx - 3, y - r + 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Style));
        // The style takes effect in the hit test at once, with no Render in between.
        b->Pointer()->SetStyle(c.Style);
        EXPECT_EQ(b->PointAtPixel(c.P.X, c.P.Y), c.Hit ? 1 : -1);
    }
}

TEST(BubbleSeries, SettingsAndSamples) {
    TBubbleSeries b(nullptr);
    EXPECT_TRUE(b.Squared());
    EXPECT_TRUE(b.ColorEachPoint());
    EXPECT_EQ(b.Pointer()->Style(), psCircle);
    EXPECT_FALSE(b.Pointer()->AllowChangeSize());
    EXPECT_FALSE(b.Pointer()->InflateMargins());
    // The series hands out its pointer's gradient itself, not one of its own.
    EXPECT_EQ(b.GetGradient(), b.Pointer()->Gradient());
    EXPECT_EQ(b.RadiusValues()->Name(), "Radius");
    EXPECT_EQ(b.EditorClassName(), "TBubbleSeriesEditor");
    EXPECT_EQ(b.NumSampleValues(), 8);
    TBubbleSeries other(nullptr);
    other.SetSquared(false);
    b.Assign(&other);
    EXPECT_FALSE(b.Squared());
    // A series of the right type is still refused as its own source.
    EXPECT_FALSE(b.IsValidSourceOf(&b));
    EXPECT_TRUE(b.IsValidSourceOf(&other));

    b.FillSampleValues();
    // Called without a number, the fill uses NumSampleValues, which is 8.
    ASSERT_EQ(b.Count(), 8);
    // The samples must have real radii, because a bubble of radius zero covers nothing.
    for (int i = 0; i < 8; ++i)
        EXPECT_GT(b.RadiusValues()->Items(i), 0);
}

TEST(BubbleSeries, EvidencePicture) {
    TEvidenceChart e("Bubbles", false);
    auto* b = new TBubbleSeries(nullptr);
    e.Chart.AddSeries(b);
    b->Pointer()->Gradient()->SetVisible(true);
    const double data[][3] = {{10, 20, 6}, {25, 60, 12}, {40, 35, 8}, {55, 75, 5}, {70, 45, 14}, {85, 15, 9}};
    for (const auto& d : data)
        b->AddBubble(d[0], d[1], d[2]);
    b->Marks()->SetVisible(true);
    e.Save("bubble.png");
}

// --- Gradient symbols -------------------------------------------------------------------------------

// A symbol filled with a gradient keeps its whole outline: the gradient fills the inside only, so the
// pen shows on the right and at the bottom as on the left and at the top.
TEST(GradientSymbols, KeepTheirWholeOutline) {
    // Black pixels along a short run across one side of a symbol.
    auto outlined = [](TSeriesChart& t, TPoint From, TPoint Step) {
        // Tests four pixels outwards. From Left + 2 these are Left + 2, Left + 1, Left and Left -
        // 1, so the outline may be off by a pixel and is still found.
        for (int i = 0; i < 4; ++i)
            if (t.At(From.X + i * Step.X, From.Y + i * Step.Y) == clBlack)
                return true;
        return false;
    };
    // Expects the outline where a line through the centre meets each side of the box. This suits
    // shapes that touch their box in the middle of every side, as all those tested here do.
    auto check = [&](TSeriesChart& t, int Left, int Top, int Right, int Bottom) {
        const int x = (Left + Right) / 2, y = (Top + Bottom) / 2;
        // From inside the symbol outwards, on each side.
        EXPECT_TRUE(outlined(t, TPoint(Left + 2, y), TPoint(-1, 0))) << "left";
        EXPECT_TRUE(outlined(t, TPoint(x, Top + 2), TPoint(0, -1))) << "top";
        EXPECT_TRUE(outlined(t, TPoint(Right - 2, y), TPoint(1, 0))) << "right";
        EXPECT_TRUE(outlined(t, TPoint(x, Bottom - 2), TPoint(0, 1))) << "bottom";
    };
    for (TSeriesPointerStyle style : {psRectangle, psCircle, psDiamond}) {
        SCOPED_TRACE(static_cast<int>(style));
        TSeriesChart t;
        auto* p = t.Add<TPointSeries>();
        p->SetSeriesColor(kBar);
        p->Pointer()->SetStyle(style);
        // The sizes are measured from the centre, so the symbol's box runs from x - 12 to x + 12,
        // as passed to check below.
        p->Pointer()->SetHorizSize(12);
        p->Pointer()->SetVertSize(12);
        p->Pointer()->Pen()->SetColor(clBlack);
        p->Pointer()->Gradient()->SetVisible(true);
        p->AddXY(50, 50);
        t.Range(0, 100, 0, 100);
        t.Render();
        const int x = p->CalcXPosValue(50), y = p->CalcYPosValue(50);
        check(t, x - 12, y - 12, x + 12, y + 12);
    }
    {
        SCOPED_TRACE("bubble");
        TSeriesChart t(400, 300, 40);
        auto* b = t.Add<TBubbleSeries>();
        b->SetColorEachPoint(false);
        b->SetSeriesColor(kBar);
        b->Pointer()->Pen()->SetColor(clBlack);
        b->Pointer()->Gradient()->SetVisible(true);
        b->AddBubble(50, 50, 20);
        t.Range(0, 100, 0, 100);
        t.Render();
        const int x = b->CalcXPosValue(50), y = b->CalcYPosValue(50);
        // The bubble is squared by default, so the vertical axis gives its radius in pixels for
        // both directions.
        const int r = t.Chart->LeftAxis()->ValueSizeToPixels(20);
        check(t, x - r, y - r, x + r, y + r);
    }
    {
        SCOPED_TRACE("gantt");
        TSeriesChart t;
        auto* g = t.Add<TGanttSeries>();
        g->SetColorEachPoint(false);
        g->SetSeriesColor(kBar);
        g->Pointer()->SetVertSize(10);
        g->Pointer()->Pen()->SetColor(clBlack);
        g->Pointer()->Gradient()->SetVisible(true);
        g->AddGantt(20, 70, 2, "Design");
        t.Range(0, 100, 0, 4);
        t.Render();
        const int a = g->CalcXPosValue(20), b = g->CalcXPosValue(70), c = g->CalcYPosValue(2);
        // A bar's box runs from start to end across, but upwards it depends on the pointer's size
        // of 10 and not on the axis.
        check(t, a, c - 10, b, c + 10);
    }
}

TEST(GradientSymbols, EvidencePicture) {
    TEvidenceChart e("Gradient bubbles", false);
    auto* b = new TBubbleSeries(nullptr);
    e.Chart.AddSeries(b);
    const double data[][3] = {{10, 20, 6}, {25, 60, 12}, {40, 35, 8}, {55, 75, 5}, {70, 45, 14}, {85, 15, 9}};
    for (const auto& d : data)
        b->AddBubble(d[0], d[1], d[2]);
    // Here the gradient and the black outline are set after the bubbles were added; they belong to
    // the pointer and so apply to all six.
    b->Pointer()->Gradient()->SetVisible(true);
    b->Pointer()->Pen()->SetColor(clBlack);
    e.Save("bubble-gradient.png");
}
