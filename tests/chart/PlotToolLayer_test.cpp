// The picture a chart window keeps beneath its tools: a move that changes only what the tools draw (the
// nearest-point marker, a readout) draws no series, yet shows what a whole draw shows; every change of
// the rest, and every draw elsewhere, draws the whole chart again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlotToolsWindowTestUtil.h"
#include "chart/PlotTools.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/NumberFormat.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// A chart window of many line series with the nearest-point tool on the first and a readout box that
// follows it, as the chart window of the application sets them up. Counts the series and the points
// each draw paints.
struct ToolLayerWindow : ::testing::Test {
    static constexpr int kSeries = 24;
    static constexpr int kPoints = 300;

    TTestDriver Driver;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    std::vector<TLineSeries*> Lines;
    TNearestTool* Nearest = nullptr;
    TAnnotationTool* Readout = nullptr;
    int SeriesDrawn = 0;
    int PointsDrawn = 0;

    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Chart = new TChart(Form);
        PlaceChart(Form, Chart, 640, 420);
        for (int s = 0; s < kSeries; ++s) {
            auto* line = new TLineSeries(Form);
            for (int i = 0; i < kPoints; ++i)
                line->AddXY(i, 500 + 400 * std::sin(i * 0.03 + s * 0.25) * (1 - s * 0.02));
            line->AfterDrawValues = [this, line](TObject*) {
                ++SeriesDrawn;
                PointsDrawn += line->LastVisibleIndex() - line->FirstVisibleIndex() + 1;
            };
            Chart->AddSeries(line);
            Lines.push_back(line);
        }
        Nearest = new TNearestTool(Form);
        Nearest->SetSeries(Lines[0]);
        Nearest->Pen()->SetColor(clBlue);
        Nearest->LinePen()->SetColor(clBlue);
        Nearest->SetSize(10);
        Nearest->SetParentChart(Chart);
        Readout = new TAnnotationTool(Form);
        Readout->Shape()->Font()->SetColor(clBlue);
        Readout->Shape()->SetTransparent(true);
        Readout->Shape()->Frame()->SetVisible(false);
        Readout->SetParentChart(Chart);
        // The readout shows the marked point centred above the mouse.
        Nearest->OnChange = [this](TObject*) {
            const int p = Nearest->Point();
            Readout->SetText(p < 0 ? std::string()
                                   : FormatFloat("0", Lines[0]->YValues()->Items(p)) + " @ " +
                                         FormatFloat("0", Lines[0]->XValues()->Items(p)));
            const TRect box = Readout->Geometry().Rect;
            Readout->Shape()->SetLeft(Nearest->MousePoint().X - box.Width() / 2);
            Readout->Shape()->SetTop(Nearest->MousePoint().Y - box.Height());
        };
        Form->Show();
        Driver.Pump();
    }

    // The pointer moves to (X, Y) of the chart and the window paints.
    void MoveTo(int X, int Y) {
        Driver.MoveTo(TTestDriver::ScreenPoint(Chart, TPoint(X, Y)));
        Driver.Pump();
    }
    // The pointer over point Index of the first series, a few pixels off.
    void MoveNear(int Index) { MoveTo(Lines[0]->ScreenX(Index) + 2, Lines[0]->ScreenY(Index) - 3); }
    std::vector<uint32_t> Shown() { return Pixels(*Driver.Render(Chart)); }
    // What a whole draw of the chart as it is now shows.
    std::vector<uint32_t> WholeDraw() {
        Chart->Invalidate();
        return Shown();
    }
    static std::vector<uint32_t> Pixels(const TImageSurface& Image) {
        std::vector<uint32_t> p;
        for (int y = 0; y < Image.Height(); ++y)
            for (int x = 0; x < Image.Width(); ++x)
                p.push_back(Image.Row(y)[x] & 0xFFFFFF);
        return p;
    }
};

TEST_F(ToolLayerWindow, AMoveThatChangesOnlyTheReadoutDrawsNoSeries) {
    MoveNear(40);
    const int first = Nearest->Point();
    for (int index : {60, 90, 120, 150, 180, 210, 240}) {
        SeriesDrawn = PointsDrawn = 0;
        const std::string before = Readout->Text();
        MoveNear(index);
        EXPECT_NEAR(Nearest->Point(), index, 2);
        EXPECT_NE(Readout->Text(), before) << "the readout follows";
        EXPECT_EQ(SeriesDrawn, 0) << "series drawn on the move to point " << index;
        EXPECT_EQ(PointsDrawn, 0) << "points drawn on the move to point " << index;
    }
    EXPECT_NE(Nearest->Point(), first);
}

TEST_F(ToolLayerWindow, TheKeptPictureShowsWhatAWholeDrawShows) {
    for (bool view3D : {false, true}) {
        Chart->SetView3D(view3D);
        Driver.Pump();
        for (int index : {15, 77, 150, 283}) {
            MoveNear(index);
            SeriesDrawn = 0;
            MoveNear(index + 5);
            EXPECT_EQ(SeriesDrawn, 0) << view3D;
            const std::vector<uint32_t> moved = Shown();
            EXPECT_TRUE(moved == WholeDraw()) << "at point " << index << (view3D ? " in 3D" : "");
            EXPECT_EQ(SeriesDrawn, kSeries) << "the forced draw is whole";
        }
    }
    Chart->SetView3D(false);
    MoveNear(100);
    MoveNear(111);
    TToolWindow::SavePng(*Driver.Render(Chart), "nearest-readout-over-kept-picture.png");
}

TEST_F(ToolLayerWindow, EveryChangeBeneathTheToolsDrawsTheWholeChartAgain) {
    struct TCase {
        const char* Name;
        std::function<void()> Change;
    };
    const TCase cases[] = {
        {"data",
         [&] {
             Lines[3]->YValues()->SetItems(100, 2000);
             Lines[3]->Repaint();
         }},
        {"a point added", [&] { Lines[5]->AddXY(150.5, -300); }},
        {"zoom", [&] { Chart->BottomAxis()->SetAxisRange(50, 250); }},
        {"scroll", [&] { Chart->BottomAxis()->ScrollBy(20, false); }},
        {"size", [&] { Chart->SetBounds(10, 10, 600, 400); }},
        {"colour", [&] { Lines[7]->SetSeriesColor(clRed); }},
        {"pen", [&] { Lines[8]->Pen()->SetWidth(3); }},
        {"hidden", [&] { Lines[9]->SetActive(false); }},
        {"order", [&] { Chart->ExchangeSeries(1, 10); }},
        {"3D", [&] { Chart->SetView3D(true); }},
        {"back colour", [&] { Chart->SetColor(clCream); }},
        {"axis title", [&] { Chart->LeftAxis()->Title()->SetCaption("Counts"); }},
        {"a band behind the series",
         [&] {
             auto* band = new TColorBandTool(Form);
             band->SetColor(clYellow);
             band->SetStartValue(100);
             band->SetEndValue(140);
             band->SetDrawBehind(true);
             band->SetAxis(Chart->BottomAxis());
         }},
        {"changed while repaints were off",
         [&] {
             Chart->SetRepaintEnabled(false);
             Lines[11]->YValues()->SetItems(200, -900);
             Lines[11]->Repaint();
             Chart->SetRepaintEnabled(true);
         }},
    };
    int index = 20;
    for (const TCase& c : cases) {
        // The readout first keeps a picture, then the change comes, then the pointer moves.
        MoveNear(index);
        MoveNear(index + 4);
        const std::vector<uint32_t> before = Shown();
        c.Change();
        index = (index + 17) % 260 + 10;
        MoveNear(index);
        const std::vector<uint32_t> moved = Shown();
        EXPECT_FALSE(moved == before) << c.Name;
        EXPECT_TRUE(moved == WholeDraw()) << "a stale picture after: " << c.Name;
    }
}

TEST_F(ToolLayerWindow, ExportsAndOtherDrawsDrawEverythingAndLeaveNoStalePicture) {
    MoveNear(50);
    MoveNear(70);
    const std::vector<uint32_t> window = Shown();

    SeriesDrawn = 0;
    std::unique_ptr<TBitmap> bitmap = Chart->RenderToBitmap(clWhite, Chart->GetChartRect());
    EXPECT_EQ(SeriesDrawn, kSeries) << "a bitmap export";
    SeriesDrawn = 0;
    std::unique_ptr<TMetafile> metafile = Chart->RenderToMetafile(true);
    EXPECT_EQ(SeriesDrawn, kSeries) << "a metafile";
    SeriesDrawn = 0;
    // An export of another size lays the chart out anew: the window then draws everything again.
    std::unique_ptr<TBitmap> small = Chart->RenderToBitmap(clWhite, TRect(0, 0, 300, 200));
    EXPECT_EQ(SeriesDrawn, kSeries);
    SeriesDrawn = 0;
    EXPECT_TRUE(Shown() == window);
    EXPECT_EQ(SeriesDrawn, kSeries);
    MoveNear(90);
    EXPECT_TRUE(Shown() == WholeDraw());
}

TEST_F(ToolLayerWindow, AfterDrawRunsOnEveryMoveAndABeforeDrawHandlerSeesEveryDraw) {
    int afterDraws = 0;
    Chart->OnAfterDraw = [&](TObject*) { ++afterDraws; };
    MoveNear(30);
    MoveNear(35);
    afterDraws = SeriesDrawn = 0;
    MoveNear(60);
    EXPECT_EQ(afterDraws, 1);
    EXPECT_EQ(SeriesDrawn, 0);

    // A handler before the series may show what the tools know (the live window places its readout
    // there): each move then draws the whole chart, as before.
    int beforeSeries = 0;
    Chart->OnBeforeDrawSeries = [&](TObject*) { ++beforeSeries; };
    MoveNear(80);
    SeriesDrawn = beforeSeries = 0;
    MoveNear(100);
    EXPECT_EQ(beforeSeries, 1);
    EXPECT_EQ(SeriesDrawn, kSeries);
    EXPECT_TRUE(Shown() == WholeDraw());
}

// --- Finding the nearest point ------------------------------------------------------------------

// A line series that counts the pixel positions asked of it.
class TCountingLine : public TLineSeries {
public:
    using TLineSeries::TLineSeries;
    int Asked = 0;
    int ScreenX(int ValueIndex) override {
        ++Asked;
        return TLineSeries::ScreenX(ValueIndex);
    }
};

// What the tool promises, point by point: the first visible non-null point inside the chart with the
// smallest rounded distance.
int NearestByEveryPoint(TChartSeries* Series, int X, int Y) {
    const TRect& r = Series->ParentChart()->ChartRect();
    int result = -1, best = 10000;
    for (int i = std::max(0, Series->FirstVisibleIndex()); i <= Series->LastVisibleIndex(); ++i) {
        if (Series->PointIsNull(i))
            continue;
        const int px = Series->ScreenX(i), py = Series->ScreenY(i);
        if (!RectContainsXY(r, px, py))
            continue;
        const int d = RoundToInt(std::hypot(double(X - px), double(Y - py)));
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

TEST(NearestPointSearch, AsksForAFewPointsOfAnOrderedSeriesAndFindsWhatEveryPointWould) {
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    std::unique_ptr<TForm> owner(form);
    auto* chart = new TChart(form);
    PlaceChart(form, chart, 600, 420);
    auto* line = new TCountingLine(form);
    constexpr int count = 20000;
    for (int i = 0; i < count; ++i)
        line->AddXY(i * 0.05, 50 + 40 * std::sin(i * 0.002) + (i % 7 == 0 ? 3 : 0));
    line->SetPointColor(4003, clNone); // a null point
    chart->AddSeries(line);
    form->Show();
    driver.Pump();
    struct TView {
        const char* Name;
        std::function<void()> Set;
    };
    const TView views[] = {
        {"whole", [] {}},
        {"zoomed", [&] { chart->BottomAxis()->SetAxisRange(150, 300); }},
        {"inverted", [&] { chart->BottomAxis()->SetInverted(true); }},
    };
    for (const TView& view : views) {
        view.Set();
        driver.Pump();
        const TRect r = chart->ChartRect();
        for (int x = r.Left - 30; x <= r.Right + 30; x += 37)
            for (int y = r.Top - 20; y <= r.Bottom + 20; y += 41)
                EXPECT_EQ(TNearestTool::FindNearestPoint(line, x, y), NearestByEveryPoint(line, x, y))
                    << view.Name << " at " << x << ", " << y;
        // A mouse near the curve: the search for its column and the points of the few columns around.
        const int visible = line->LastVisibleIndex() - line->FirstVisibleIndex() + 1;
        for (int i = line->FirstVisibleIndex(); i <= line->LastVisibleIndex(); i += visible / 9) {
            const int x = line->ScreenX(i) + 1, y = line->ScreenY(i) - 2;
            line->Asked = 0;
            const int found = TNearestTool::FindNearestPoint(line, x, y);
            EXPECT_LT(line->Asked, 40 + visible / 50) << view.Name << " near point " << i;
            EXPECT_EQ(found, NearestByEveryPoint(line, x, y)) << view.Name;
        }
    }
    // On the null point the search steps over it.
    const int nx = line->ScreenX(4003), ny = line->ScreenY(4003);
    EXPECT_EQ(TNearestTool::FindNearestPoint(line, nx, ny), NearestByEveryPoint(line, nx, ny));
}

} // namespace
