// The line series and its horizontal variant: what they set on the engine, their assignment, gallery
// sub-types and stream properties, and the horizontal line's order.
#include <gtest/gtest.h>

#include <cmath>

#include "SeriesTestUtil.h"
#include "chart/Chart.h"
#include "platform/rtl/FormText.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

using namespace seriestest;

namespace {

// The tests tell the series from axes, grid and text by this colour alone, so nothing else in the
// chart may be drawn in it.
const TColor kLineSeries = 0x2040C0;

// Expected pixels come from the series' own axis mapping instead of fixed numbers. The mapping
// follows the axis ranges, so the tests call this after Render.
TPoint LinePix(TChartSeries* s, double x, double y) {
    return TPoint(s->CalcXPosValue(x), s->CalcYPosValue(y));
}

// Joins the points of all strokes in the series' colour, in drawing order. A line drawn segment by
// segment would repeat its inner points: three points would give four vertices instead of three,
// so the comparison below also demands an unbroken line.
std::vector<TPoint> LineVertices(TSeriesChart& t) {
    std::vector<TPoint> v;
    for (const TStroke& s : t.Strokes(kLineSeries))
        v.insert(v.end(), s.Points.begin(), s.Points.end());
    return v;
}

// Another kind of the engine: an area with its pointer shown.
class TLineAreaTestSeries : public TCustomSeries {
public:
    // The flag is set directly, so that Assign meets a source that differs from a line series in
    // what it draws.
    explicit TLineAreaTestSeries(TComponent* AOwner) : TCustomSeries(AOwner) { FDrawArea = true; }
};

} // namespace

TEST(HorizLineSeries, DrawsUpInAscendingY) {
    TSeriesChart t;
    auto* s = t.Add<THorizLineSeries>();
    s->SetSeriesColor(kLineSeries);
    EXPECT_FALSE(s->YMandatory());
    EXPECT_EQ(s->XValues()->Order(), loNone);
    EXPECT_EQ(s->YValues()->Order(), loAscending);
    // Add with one value gives the X here, because Y is not mandatory; the Y is the point's
    // number. The three calls make (5, 0), (1, 1) and (3, 2).
    s->Add(5);
    s->Add(1);
    s->Add(3);
    EXPECT_EQ(s->YValues()->Value()[2], 2);
    t.Range(0, 10, 0, 2);
    t.Render();
    // The X values stay in the order 5, 1, 3. Had the points been sorted by X, the line would run
    // through 1, 3, 5.
    EXPECT_EQ(LineVertices(t), (std::vector<TPoint>{LinePix(s, 5, 0), LinePix(s, 1, 1), LinePix(s, 3, 2)}));
    // Every point counts as visible, whatever the range.
    t.Range(0, 10, 1.5, 2);
    t.Render();
    // Only the point at Y 2 lies within 1.5 to 2, but the segment rising to it from Y 1 enters the
    // range too. Cutting the visible points down to index 2 would lose that piece.
    EXPECT_EQ(s->FirstVisibleIndex(), 0);
    EXPECT_EQ(s->LastVisibleIndex(), 2);
}

TEST(LineSeriesSettings, DefaultsAssignAndGallery) {
    TLineSeries line(nullptr);
    EXPECT_TRUE(line.DrawLine());
    EXPECT_FALSE(line.DrawArea());
    EXPECT_FALSE(line.Pointer()->Visible());
    EXPECT_FALSE(line.SingleFunctionPoint());
    EXPECT_TRUE(line.DrawBetweenPoints());
    EXPECT_TRUE(line.ClickableLine());
    EXPECT_TRUE(line.ColorEachLine());
    EXPECT_TRUE(line.Dark3D());
    EXPECT_FALSE(line.OutLine()->Visible());
    EXPECT_EQ(line.Stacked(), cssNone);
    EXPECT_EQ(line.EditorClassName(), "TCustomSeriesEditor");

    // From another kind: the pointer hides, and it always draws lines and never an area.
    TLineAreaTestSeries area(nullptr);
    area.Pointer()->Show();
    area.SetStairs(true);
    area.SetLineHeight(7);
    area.SetTransparency(130);
    // Values above 100 are clamped: 130 becomes 100.
    EXPECT_EQ(area.Transparency(), 100);
    line.Assign(&area);
    EXPECT_FALSE(line.Pointer()->Visible());
    // Settings that both kinds share do travel, while the source's area flag above is overruled.
    EXPECT_TRUE(line.Stairs());
    EXPECT_EQ(line.LineHeight(), 7);
    EXPECT_TRUE(line.DrawLine());
    EXPECT_FALSE(line.DrawArea());
    // From a line series the pointer keeps its visibility.
    TLineSeries other(nullptr);
    other.Pointer()->Show();
    line.Assign(&other);
    EXPECT_TRUE(line.Pointer()->Visible());

    // The position of a name in this list is the number that ApplyGallerySubType takes: "Height"
    // is 3, "Hollow" 4, "No Border" 7 and "Outline" 8. Inserting a name shifts the numbers after
    // it.
    std::vector<std::string> names;
    line.AddGallerySubTypes([&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Stairs", "Points", "Height", "Hollow", "Colors",
                                               "Marks", "No Border", "Outline"}));
    // The sub-types are applied one after another to the same series, so each check looks only at
    // the property its own sub-type changes.
    TLineSeries g(nullptr);
    g.ApplyGallerySubType(3);
    EXPECT_EQ(g.LineHeight(), 5);
    g.ApplyGallerySubType(4);
    EXPECT_EQ(g.LineBrush(), bsClear);
    g.ApplyGallerySubType(7);
    EXPECT_FALSE(g.LinePen()->Visible());
    g.ApplyGallerySubType(8);
    EXPECT_TRUE(g.OutLine()->Visible());
}

TEST(LineSeriesSettings, StreamProperties) {
    TLineSeries s(nullptr);
    s.SetName("Frame1");
    s.SetStairs(true);
    s.SetLineHeight(5);
    s.SetStacked(cssStack);
    s.SetLineBrush(bsClear);
    // A property of a sub-object is written with a dotted name, here "LinePen.Width".
    s.LinePen()->SetWidth(3);
    const std::string text = WriteComponentToText(&s);
    for (const char* line : {"Stairs = True", "LineHeight = 5", "Stacked = cssStack", "LineBrush = bsClear",
                             "LinePen.Width = 3"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Defaults are not written.
    EXPECT_EQ(text.find("ClickableLine"), std::string::npos) << text;
    // Reading goes into a fresh series, so each value checked below can only have come from the
    // text.
    TLineSeries back(nullptr);
    ReadComponentFromText(text, &back);
    EXPECT_TRUE(back.Stairs());
    EXPECT_EQ(back.LineHeight(), 5);
    EXPECT_EQ(back.Stacked(), cssStack);
    EXPECT_EQ(back.LineBrush(), bsClear);
    EXPECT_EQ(back.LinePen()->Width(), 3);

    // Both flags are switched off because their default is True; a flag left alone, such as
    // IgnoreNulls, must not show up.
    TFastLineSeries fast(nullptr);
    fast.SetName("Live");
    fast.SetDrawAllPoints(false);
    fast.SetAutoRepaint(false);
    const std::string fastText = WriteComponentToText(&fast);
    EXPECT_NE(fastText.find("DrawAllPoints = False"), std::string::npos) << fastText;
    EXPECT_NE(fastText.find("AutoRepaint = False"), std::string::npos) << fastText;
    EXPECT_EQ(fastText.find("IgnoreNulls"), std::string::npos) << fastText;
}

// A chart written with its series and read back: what every series kind publishes.
TEST(LineSeriesSettings, SeriesTravelWithTheirChart) {
    TChart chart(nullptr);
    chart.SetName("Chart1");
    auto* line = new TLineSeries(&chart);
    line->SetName("Frame1");
    chart.AddSeries(line);
    line->SetTitle("Dark frame");
    // The text holds colours as decimal numbers: 0x123456 is written as 1193046.
    line->SetSeriesColor(TColor(0x123456));
    line->SetVertAxis(aRightAxis);
    line->SetHorizAxis(aTopAxis);
    line->SetValueFormat("0.00");
    line->SetShowInLegend(false);
    line->SetDepth(5);
    line->SetCursor(crHandPoint);
    line->SetColorEachPoint(true);
    line->Marks()->SetVisible(true);
    line->XValues()->SetDateTime(true);
    auto* live = new TFastLineSeries(&chart);
    // The name is also what the test searches for, as "object Live", to find where this series
    // begins in the text.
    live->SetName("Live");
    chart.AddSeries(live);

    const std::string text = WriteComponentToText(&chart);
    // The order of the X values is expected in the text although this test never sets it.
    for (const char* item : {"Title = 'Dark frame'", "SeriesColor = 1193046", "VertAxis = aRightAxis",
                             "HorizAxis = aTopAxis", "ValueFormat = '0.00'", "ShowInLegend = False", "Depth = 5",
                             "Cursor = crHandPoint", "ColorEachPoint = True", "Marks.Visible = True",
                             "XValues.DateTime = True", "XValues.Order = loAscending"})
        EXPECT_NE(text.find(item), std::string::npos) << item << "\n" << text;
    // The untouched series writes none of its defaults.
    const std::string liveText = text.substr(text.find("object Live"));
    // The part searched runs from Live to the end of the text. It covers this series alone because
    // Live was added last; a series added after it would be searched as well.
    for (const char* item : {"SeriesColor", "ValueFormat", "PercentFormat", "Cursor", "HorizAxis", "VertAxis",
                             "ShowInLegend", "Depth", "Active"})
        EXPECT_EQ(liveText.find(item), std::string::npos) << item << "\n" << liveText;
    // The fast line has one pen for everything: no point colours, no brush.
    live->SetColorEachPoint(true);
    // Point colours and brush now differ from their defaults, so their absence from the text shows
    // that the fast line does not publish them, not that a default was left out.
    live->Brush()->SetColor(clRed);
    const std::string fastText = WriteComponentToText(live);
    EXPECT_EQ(fastText.find("ColorEachPoint"), std::string::npos) << fastText;
    EXPECT_EQ(fastText.find("Brush"), std::string::npos) << fastText;
    live->SetColorEachPoint(false);

    TChart copy(nullptr);
    ReadComponentFromText(text, &copy);
    ASSERT_EQ(copy.SeriesCount(), 2);
    TChartSeries* back = copy.SeriesAt(0);
    EXPECT_EQ(back->Name(), "Frame1");
    EXPECT_EQ(back->Title(), "Dark frame");
    EXPECT_EQ(back->SeriesColor(), TColor(0x123456));
    EXPECT_EQ(back->VertAxis(), aRightAxis);
    EXPECT_EQ(back->HorizAxis(), aTopAxis);
    EXPECT_EQ(back->ValueFormat(), "0.00");
    EXPECT_FALSE(back->ShowInLegend());
    EXPECT_EQ(back->Depth(), 5);
    EXPECT_EQ(back->Cursor(), crHandPoint);
    EXPECT_TRUE(back->ColorEachPoint());
    EXPECT_TRUE(back->Marks()->Visible());
    EXPECT_TRUE(back->XValues()->DateTime());
    // The series must belong to the chart being read, not to the one that was written.
    EXPECT_EQ(back->ParentChart(), &copy);
    EXPECT_EQ(copy.SeriesAt(1)->Name(), "Live");
    // Writing the copy again must give the same text, which catches any written property that is
    // lost or altered on the way, even one without a check of its own.
    EXPECT_EQ(WriteComponentToText(&copy), text);
}

// Neither 0 nor -3 is usable as a step from mark to mark, so both must act like 1. Position
// returns null for a point without a mark.
TEST(LineSeriesMarks, DrawEveryBelowOneMarksEveryPoint) {
    for (int every : {0, -3, 1}) {
        TSeriesChart t;
        auto* s = t.Add<TLineSeries>();
        for (int i = 0; i < 5; ++i)
            s->AddXY(i, 10 + 10 * i);
        // One unit of room on either side of X 0 to 4 keeps the first and last point inside the
        // plot.
        t.Range(-1, 5, 0, 100);
        s->Marks()->SetVisible(true);
        s->Marks()->SetDrawEvery(every);
        t.Render();
        for (int i = 0; i < 5; ++i)
            EXPECT_NE(s->Marks()->Positions().Position(i), nullptr) << every << " " << i;
        // The mark sits above its point, lifted by the callout's length.
        const TSeriesMarkPosition* p = s->Marks()->Positions().Position(2);
        ASSERT_NE(p, nullptr);
        // Point 2 has the value 10 + 10 * 2 = 30. Pixel rows count downwards, so lifting the
        // arrow's end means subtracting the length.
        EXPECT_EQ(p->ArrowTo.Y, s->CalcYPosValue(30) - s->Marks()->Callout()->Length());
        EXPECT_LT(p->LeftTop.Y + p->Height, s->CalcYPosValue(30));
    }
}

// A chart window paints through its off-screen picture: the frames, their legend symbols and marks.
TEST(LineSeriesInAWindow, FramesLegendAndMarks) {
    // The driver is created before the form, and the form is deleted before the driver goes out of
    // scope.
    TTestDriver driver;
    auto* form = NewForm<TForm>(Application);
    form->SetBounds(0, 0, 640, 420);
    auto* chart = new TChart(form);
    chart->SetParent(form);
    chart->SetBounds(0, 0, 620, 400);
    chart->SetView3D(false);
    const TColor colours[] = {0x2040C0, 0x10A020, 0xC03010};
    std::vector<TChartSeries*> series;
    for (int k = 0; k < 3; ++k) {
        // The third series is a fast line. The casts give both branches of the conditional one
        // common type.
        TChartSeries* s = k < 2 ? static_cast<TChartSeries*>(new TLineSeries(form))
                                : static_cast<TChartSeries*>(new TFastLineSeries(form));
        s->SetSeriesColor(colours[k]);
        s->SetTitle("Frame " + std::to_string(k + 1));
        // The waves swing by 40 around 100, 160 and 220, so neighbours share only a narrow band of
        // 20 and no frame hides another.
        for (int i = 0; i < 200; ++i)
            s->AddXY(i, 100 + 60 * k + 40 * std::sin(i * 0.05 + k));
        chart->AddSeries(s);
        series.push_back(s);
    }
    series[0]->Marks()->SetVisible(true);
    series[0]->Marks()->SetDrawEvery(50);
    form->Show();
    driver.Pump();
    auto image = driver.Render(chart);
    ASSERT_TRUE(image);
    // Only exact matches count; a pixel blended with its background adds nothing.
    int ink[3] = {0, 0, 0};
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x)
            for (int k = 0; k < 3; ++k)
                ink[k] += TTestDriver::PixelOf(*image, x, y) == colours[k];
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(ink[k], 200) << k;
    // Each series shows in the legend as a line in its colour, right of the plotting area.
    const TRect r = chart->ChartRect();
    // The search starts just right of the plot, so the frames themselves cannot pass for legend
    // symbols.
    for (int k = 0; k < 3; ++k) {
        int legendInk = 0;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = r.Right + 1; x < image->Width(); ++x)
                legendInk += TTestDriver::PixelOf(*image, x, y) == colours[k];
        EXPECT_GE(legendInk, 5) << k;
    }
    // Marks of every 50th point of the first frame.
    const int mark = series[0]->Marks()->Positions().Count();
    // Count is the length of a list indexed by point, not the number of marks. Marks at 0, 50, 100
    // and 150 need at least 151 entries, with those in between left empty.
    EXPECT_GE(mark, 151);
    EXPECT_NE(series[0]->Marks()->Positions().Position(50), nullptr);
    delete form;
}
