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
#include "chart/PlotProcs.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesUtils.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/testing/Desktop.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowSystem.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// The nearest-point tool on Series and a readout box that names the point it marks, centred above the
// mouse, as the chart window of the application sets them up.
struct TReadout {
    TNearestTool* Nearest = nullptr;
    TAnnotationTool* Box = nullptr;

    TReadout(TForm* Form, TChart* Chart, TChartSeries* Series) {
        Nearest = new TNearestTool(Form);
        Nearest->SetSeries(Series);
        Nearest->Pen()->SetColor(clBlue);
        Nearest->LinePen()->SetColor(clBlue);
        Nearest->SetSize(10);
        Nearest->SetParentChart(Chart);
        Box = new TAnnotationTool(Form);
        Box->Shape()->Font()->SetColor(clBlue);
        Box->Shape()->SetTransparent(true);
        Box->Shape()->Frame()->SetVisible(false);
        Box->SetParentChart(Chart);
        Nearest->OnChange = [Nearest = Nearest, Box = Box, Series](TObject*) {
            const int p = Nearest->Point();
            Box->SetText(p < 0 ? std::string()
                               : FormatFloat("0", Series->YValues()->Items(p)) + " @ " +
                                     FormatFloat("0", Series->XValues()->Items(p)));
            const TRect box = Box->Geometry().Rect;
            Box->Shape()->SetLeft(Nearest->MousePoint().X - box.Width() / 2);
            Box->Shape()->SetTop(Nearest->MousePoint().Y - box.Height());
        };
    }
};

std::vector<uint32_t> PixelsOf(const TImageSurface& Image) {
    std::vector<uint32_t> p;
    for (int y = 0; y < Image.Height(); ++y)
        for (int x = 0; x < Image.Width(); ++x)
            p.push_back(Image.Row(y)[x] & 0xFFFFFF);
    return p;
}

// A chart window of many line series with the readout on the first, whose owner keeps the picture
// beneath the tools, as the chart window of the application does. Counts the series and the points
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
        const TReadout readout(Form, Chart, Lines[0]);
        Nearest = readout.Nearest;
        Readout = readout.Box;
        Chart->SetKeepPictureBeneathTools(true);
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
    std::vector<uint32_t> Shown() { return PixelsOf(*Driver.Render(Chart)); }
    // What a whole draw of the chart as it is now shows.
    std::vector<uint32_t> WholeDraw() {
        Chart->Invalidate();
        return Shown();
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

// A title written as it stands changes nothing: the moves keep drawing only the tools.
TEST_F(ToolLayerWindow, ATitleWrittenAsItStandsKeepsThePicture) {
    Chart->OnAfterDraw = [&](TObject*) { Chart->Title()->Text()->SetText("Intensity"); };
    MoveNear(40);
    MoveNear(50);
    for (int index : {70, 110, 150}) {
        SeriesDrawn = 0;
        MoveNear(index);
        EXPECT_EQ(SeriesDrawn, 0) << "the title written as it stands: whole draws on the move to " << index;
    }
    EXPECT_TRUE(Shown() == WholeDraw());
}

// A window that keeps the picture beneath its tools, with a series of Kind and, after it, a line with the
// readout on it. Counts the whole draws.
struct TSeriesKindWindow {
    TTestDriver& Driver;
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
    TLineSeries* Line = nullptr;
    TChartSeries* Series = nullptr;
    int WholeDraws = 0;

    TSeriesKindWindow(TTestDriver& ADriver, const TClassInfo& Kind)
        : Driver(ADriver), Form(NewForm<TForm>(Application)) {
        Chart = new TChart(Form.get());
        PlaceChart(Form.get(), Chart, 520, 360);
        Series = CreateNewSeries(Form.get(), Chart, Kind);
        Series->FillSampleValues(8);
        // On axes of its own, so that it spans the chart whatever the range of the series beside it.
        Line = new TLineSeries(Form.get());
        Line->SetHorizAxis(aTopAxis);
        Line->SetVertAxis(aRightAxis);
        for (int i = 0; i < 80; ++i)
            Line->AddXY(i, 500 + 300 * std::sin(i * 0.08));
        Chart->AddSeries(Line);
        const TReadout readout(Form.get(), Chart, Line);
        Chart->SetKeepPictureBeneathTools(true);
        Chart->OnBeforeDrawChart = [this](TObject*) { ++WholeDraws; };
    }
    void Show() {
        Form->Show();
        Driver.Pump();
    }
    void MoveNear(int Index) {
        Driver.MoveTo(
            TTestDriver::ScreenPoint(Chart, TPoint(Line->ScreenX(Index) + 1, Line->ScreenY(Index) - 2)));
        Driver.Pump();
    }
    std::vector<uint32_t> Shown() { return PixelsOf(*Driver.Render(Chart)); }
    std::vector<uint32_t> WholeDraw() {
        Chart->Invalidate();
        return Shown();
    }
};

// The gradients that Object publishes, its own and its point symbols'.
std::vector<TCustomPlotGradient*> GradientsOf(TObject* Object) {
    std::vector<TCustomPlotGradient*> gradients;
    if (IsPublishedProp(Object, "Gradient"))
        gradients.push_back(static_cast<TCustomPlotGradient*>(GetObjectProp(Object, "Gradient")));
    if (IsPublishedProp(Object, "Pointer"))
        for (TCustomPlotGradient* g : GradientsOf(GetObjectProp(Object, "Pointer")))
            gradients.push_back(g);
    return gradients;
}

// What a draw could be tempted to set for a point of its own: the series' brush style and the end
// colours of its gradients.
std::vector<int> DrawnSettings(TChartSeries* Series) {
    std::vector<int> settings{Series->Brush()->Style()};
    for (TCustomPlotGradient* g : GradientsOf(Series))
        settings.push_back(static_cast<int>(g->EndColor()));
    return settings;
}

// What a draw sets for itself (a symbol or slice in its own colour, pattern or gradient) it sets on a
// copy: a series that changed its own settings while it drew would count as a change of the chart, which
// then draws twice at each paint, and the kept picture would never serve a move.
TEST(EverySeriesKindInEveryStyle, DrawsOncePerInvalidationAndNotAtAReadoutMove) {
    TTestDriver driver;
    RegisterStandardSeries();
    struct TStyle {
        const char* Name;
        std::function<void(TSeriesKindWindow&)> Apply;
    };
    const TStyle styles[] = {
        {"plain", [](TSeriesKindWindow&) {}},
        {"patterns",
         [](TSeriesKindWindow& w) {
             if (IsPublishedProp(w.Series, "UsePatterns"))
                 SetOrdProp(w.Series, "UsePatterns", 1);
             w.Series->Brush()->SetStyle(bsDiagCross);
         }},
        {"gradient",
         [](TSeriesKindWindow& w) {
             for (TCustomPlotGradient* g : GradientsOf(w.Series))
                 g->SetVisible(true);
         }},
        {"pen",
         [](TSeriesKindWindow& w) {
             w.Series->Pen()->SetColor(clMaroon);
             w.Series->Pen()->SetWidth(2);
         }},
        {"outlined",
         [](TSeriesKindWindow& w) {
             if (IsPublishedProp(w.Series, "OutLine"))
                 static_cast<TChartPen*>(GetObjectProp(w.Series, "OutLine"))->SetVisible(true);
         }},
        {"shadow",
         [](TSeriesKindWindow& w) {
             if (IsPublishedProp(w.Series, "Shadow"))
                 static_cast<TPlotShadow*>(GetObjectProp(w.Series, "Shadow"))->SetBothSizes(4);
             if (IsPublishedProp(w.Series, "Pointer"))
                 SetOrdProp(GetObjectProp(w.Series, "Pointer"), "Visible", 1);
         }},
        {"marks shown", [](TSeriesKindWindow& w) { w.Series->Marks()->SetVisible(true); }},
        {"3D", [](TSeriesKindWindow& w) { w.Chart->SetView3D(true); }},
    };
    int kinds = 0;
    for (int t = 0; t < PlotSeriesTypes().Count(); ++t) {
        const TPlotSeriesType& type = *PlotSeriesTypes().SeriesTypeAt(t);
        if (!type.SeriesClass || type.FunctionClass)
            continue;
        ++kinds;
        for (const TStyle& style : styles)
            for (const bool legend : {false, true}) {
                TSeriesKindWindow w(driver, *type.SeriesClass);
                style.Apply(w);
                w.Chart->Legend()->SetVisible(legend);
                const std::vector<int> settings = DrawnSettings(w.Series);
                w.Show();
                const std::string name = std::string(type.SeriesClass->Name) + ", " + style.Name +
                                         (legend ? ", legend shown" : ", legend hidden");
                w.WholeDraws = 0;
                for (int i = 0; i < 5; ++i) {
                    w.Chart->Invalidate();
                    driver.Pump();
                }
                EXPECT_EQ(w.WholeDraws, 5) << name << ": whole draws for 5 invalidations";
                w.MoveNear(20);
                w.MoveNear(30);
                w.WholeDraws = 0;
                for (int index : {40, 50, 60})
                    w.MoveNear(index);
                EXPECT_EQ(w.WholeDraws, 0) << name << ": whole draws for 3 readout moves";
                EXPECT_TRUE(w.Shown() == w.WholeDraw()) << name << ": the kept picture is stale";
                EXPECT_EQ(DrawnSettings(w.Series), settings)
                    << name << ": the draws changed the series' settings";
            }
    }
    EXPECT_GE(kinds, 13) << "the standard series kinds are registered";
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
    // there): in a chart whose owner keeps no picture each move draws the whole chart, as before.
    Chart->SetKeepPictureBeneathTools(false);
    int beforeSeries = 0;
    Chart->OnBeforeDrawSeries = [&](TObject*) { ++beforeSeries; };
    MoveNear(80);
    SeriesDrawn = beforeSeries = 0;
    MoveNear(100);
    EXPECT_EQ(beforeSeries, 1);
    EXPECT_EQ(SeriesDrawn, kSeries);
    EXPECT_TRUE(Shown() == WholeDraw());
}

// --- Handlers that run while the chart draws -------------------------------------------------------

// A small chart of three lines and a bar series with the readout on the first line, made as a
// programmer makes one or, with Keep, as the chart window keeps it. Counts the draws in which the
// handler under test was not called.
struct THandlerChart {
    TTestDriver& Driver;
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
    std::vector<TLineSeries*> Lines;
    TBarSeries* Bars = nullptr;
    TNearestTool* Nearest = nullptr;
    int Calls = 0;
    int CallsAtLastDraw = 0;
    int Draws = 0;
    int DrawsWithoutCall = 0;

    THandlerChart(TTestDriver& ADriver, bool Keep) : Driver(ADriver), Form(NewForm<TForm>(Application)) {
        Chart = new TChart(Form.get());
        PlaceChart(Form.get(), Chart, 520, 360);
        for (int s = 0; s < 3; ++s) {
            auto* line = new TLineSeries(Form.get());
            for (int i = 0; i < 80; ++i)
                line->AddXY(i, 500 + 300 * std::sin(i * 0.08 + s) + s * 40);
            Chart->AddSeries(line);
            Lines.push_back(line);
        }
        Bars = new TBarSeries(Form.get());
        for (int i = 0; i < 80; i += 8)
            Bars->AddXY(i, 150 + i);
        Chart->AddSeries(Bars);
        Nearest = TReadout(Form.get(), Chart, Lines[0]).Nearest;
        Chart->SetKeepPictureBeneathTools(Keep);
        Chart->OnAfterDraw = [this](TObject*) {
            ++Draws;
            DrawsWithoutCall += Calls == CallsAtLastDraw;
            CallsAtLastDraw = Calls;
        };
        Form->Show();
        Driver.Pump();
    }
    // The handler under test is in place: the chart draws with it, and counting starts.
    void Installed() {
        Chart->Invalidate();
        Driver.Pump();
        Draws = DrawsWithoutCall = 0;
        CallsAtLastDraw = Calls;
    }
    int Point() const { return Nearest->Point(); }
    // A red stamp over the marked point, for handlers that draw.
    void Stamp() {
        ++Calls;
        if (Point() < 0)
            return;
        TPlotCanvas3D& c = *Chart->Canvas();
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(clRed);
        const int x = Lines[0]->ScreenX(Point()), top = Chart->ChartRect().Top;
        c.FillRect(TRect(x - 3, top + 2, x + 3, top + 12));
    }
    // The pointer a pixel off point Index of the first line, then once more beside it, on the
    // same point: the second repaint changes only the tools.
    std::vector<uint32_t> MoveNear(int Index) {
        for (int dx : {1, 0}) {
            Driver.MoveTo(TTestDriver::ScreenPoint(
                Chart, TPoint(Lines[0]->ScreenX(Index) + dx, Lines[0]->ScreenY(Index) - 1)));
            Driver.Pump();
        }
        return PixelsOf(*Driver.Render(Chart));
    }
    std::vector<uint32_t> WholeDraw() {
        Chart->Invalidate();
        return PixelsOf(*Driver.Render(Chart));
    }
};

struct TChartCase {
    const char* Name;
    std::function<void(THandlerChart&)> Install;
};

// Moves the readout along the first line: each picture is the one a whole draw of that moment shows.
void ExpectEveryMoveShowsAWholeDraw(THandlerChart& W, const char* Name) {
    for (int index : {10, 25, 40, 55, 70}) {
        const std::vector<uint32_t> moved = W.MoveNear(index);
        EXPECT_EQ(W.Point(), index) << Name;
        EXPECT_TRUE(moved == W.WholeDraw()) << Name << ": a stale picture at point " << index;
    }
}

TEST(ProgrammersChartWithReadout, EveryHandlerRunsAtEveryDrawAndEveryMoveShowsAWholeDraw) {
    TTestDriver driver;
    const TChartCase cases[] = {
        {"OnGetMarkText",
         [](THandlerChart& w) {
             w.Lines[0]->Marks()->SetVisible(true);
             w.Lines[0]->OnGetMarkText = [&w](TChartSeries*, int Index, std::string& Text) {
                 ++w.Calls;
                 Text = Index == w.Point() ? "here" : "";
             };
         }},
        {"OnGetAxisLabel",
         [](THandlerChart& w) {
             w.Chart->OnGetAxisLabel = [&w](TChartAxis*, TChartSeries*, int, std::string& Text) {
                 ++w.Calls;
                 Text += std::string(w.Point() % 2 + 1, '\'');
             };
         }},
        {"OnDrawLabel",
         [](THandlerChart& w) {
             w.Chart->LeftAxis()->OnDrawLabel = [&w](TChartAxis*, int& X, int&, int&, std::string&, bool&) {
                 ++w.Calls;
                 X += w.Point() % 4;
             };
         }},
        {"OnGetLegendText",
         [](THandlerChart& w) {
             w.Chart->Legend()->SetVisible(true);
             w.Chart->OnGetLegendText = [&w](TCustomAxisPanel*, TLegendStyle, int Index, std::string& Text) {
                 ++w.Calls;
                 if (Index == 0)
                     Text = "near " + std::to_string(w.Point());
             };
         }},
        {"OnGetPointerStyle",
         [](THandlerChart& w) {
             w.Lines[0]->Pointer()->SetVisible(true);
             w.Lines[0]->OnGetPointerStyle = [&w](TChartSeries*, int Index) {
                 ++w.Calls;
                 return Index == w.Point() ? psDiamond : psNothing;
             };
         }},
        {"OnGetBarStyle",
         [](THandlerChart& w) {
             w.Bars->OnGetBarStyle = [&w](TCustomBarSeries*, int Index, TBarStyle& Style) {
                 ++w.Calls;
                 Style = Index == w.Point() / 8 ? bsPyramid : bsRectangle;
             };
         }},
        {"OnBeforeDrawGrid",
         [](THandlerChart& w) { w.Chart->LeftAxis()->OnBeforeDrawGrid = [&w](TChartAxis*) { w.Stamp(); }; }},
        {"BeforeDrawValues",
         [](THandlerChart& w) { w.Lines[1]->BeforeDrawValues = [&w](TObject*) { w.Stamp(); }; }},
        {"AfterDrawValues",
         [](THandlerChart& w) { w.Lines[1]->AfterDrawValues = [&w](TObject*) { w.Stamp(); }; }},
        {"OnBeforeDrawChart",
         [](THandlerChart& w) { w.Chart->OnBeforeDrawChart = [&w](TObject*) { w.Stamp(); }; }},
        {"OnBeforeDrawAxes",
         [](THandlerChart& w) { w.Chart->OnBeforeDrawAxes = [&w](TObject*) { w.Stamp(); }; }},
        {"OnBeforeDrawSeries",
         [](THandlerChart& w) { w.Chart->OnBeforeDrawSeries = [&w](TObject*) { w.Stamp(); }; }},
    };
    for (const TChartCase& c : cases) {
        THandlerChart w(driver, false);
        c.Install(w);
        w.Installed();
        ExpectEveryMoveShowsAWholeDraw(w, c.Name);
        EXPECT_GE(w.Draws, 10) << c.Name;
        EXPECT_EQ(w.DrawsWithoutCall, 0) << c.Name << " was not called at every draw";
    }
}

// What the display shows of the chart's form once the events have settled, and then after a whole draw.
struct TShownAndWhole {
    std::unique_ptr<TImageSurface> Shown, Whole;
};
TShownAndWhole ShownThenWhole(TTestDriver& Driver, TDesktop& Desktop, TChart* Chart) {
    TShownAndWhole pictures;
    Driver.Pump();
    const HWND form = GetParentForm(Chart)->Handle();
    pictures.Shown = Desktop.ShownPicture(form);
    Chart->Invalidate();
    Driver.Pump();
    pictures.Whole = Desktop.ShownPicture(form);
    return pictures;
}

TEST(ProgrammersChartWithReadout, AChangeMadeWhileTheChartDrawsReachesTheWindow) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const TChartCase cases[] = {
        {"a title changed in OnAfterDraw",
         [](THandlerChart& w) {
             w.Chart->OnAfterDraw = [&w](TObject*) {
                 w.Chart->Title()->Text()->SetText("near " + std::to_string(w.Point()));
             };
         }},
        {"a colour changed in OnAfterDraw",
         [](THandlerChart& w) {
             w.Chart->OnAfterDraw = [&w](TObject*) {
                 w.Lines[2]->SetSeriesColor(w.Point() % 2 ? clRed : clGreen);
             };
         }},
    };
    for (const TChartCase& c : cases)
        for (const bool keep : {false, true}) {
            THandlerChart w(driver, keep);
            c.Install(w);
            w.Installed();
            // One move onto each point: the draw it asks for makes the change, which asks for another.
            for (int index : {10, 25, 41, 56, 70}) {
                driver.MoveTo(TTestDriver::ScreenPoint(
                    w.Chart, TPoint(w.Lines[0]->ScreenX(index), w.Lines[0]->ScreenY(index) - 1)));
                const TShownAndWhole p = ShownThenWhole(driver, desktop, w.Chart);
                EXPECT_EQ(w.Point(), index) << c.Name;
                EXPECT_EQ(TTestDriver::PixelsApart(*p.Shown, *p.Whole), 0)
                    << c.Name << (keep ? ", picture kept" : "") << ": the window after the move to point "
                    << index << " is not what a whole draw shows";
                if (index == 70 && keep && &c == &cases[0])
                    TToolWindow::SavePng(*p.Shown, "title-changed-after-draw.png");
            }
        }
    // Without changes, the kept picture serves the moves.
    THandlerChart w(driver, true);
    int drawn = 0;
    w.Lines[1]->AfterDrawValues = [&](TObject*) { ++drawn; };
    w.MoveNear(20);
    drawn = 0;
    w.MoveNear(30);
    EXPECT_EQ(drawn, 0);
}

// A chart on the first page of a page control whose handler titles it after each draw with a value of
// the program's, and counts the whole draws.
struct TTitledPageChart {
    TTestDriver& Driver;
    std::unique_ptr<TForm> Form;
    TPageControl* Pages = nullptr;
    std::vector<TTabSheet*> Sheets;
    TChart* Chart = nullptr;
    std::string Value = "A";
    int WholeDraws = 0;

    explicit TTitledPageChart(TTestDriver& ADriver) : Driver(ADriver), Form(NewForm<TForm>(Application)) {
        Form->SetBounds(0, 0, 560, 420);
        Pages = new TPageControl(Form.get());
        Pages->SetParent(Form.get());
        Pages->SetBounds(5, 5, 540, 380);
        for (const char* caption : {"Chart", "Other"}) {
            auto* sheet = new TTabSheet(Form.get());
            sheet->SetPageControl(Pages);
            sheet->SetCaption(caption);
            Sheets.push_back(sheet);
        }
        Chart = new TChart(Form.get());
        Chart->SetParent(Sheets[0]);
        Chart->SetAlign(alClient);
        Chart->SetView3D(false);
        auto* line = new TLineSeries(Form.get());
        for (int i = 0; i < 60; ++i)
            line->AddXY(i, 50 + 40 * std::sin(i * 0.1));
        Chart->AddSeries(line);
        Chart->OnBeforeDrawChart = [this](TObject*) { ++WholeDraws; };
        Chart->OnAfterDraw = [this](TObject*) { Chart->Title()->Text()->SetText("value " + Value); };
        Form->Show();
        Driver.Pump();
    }
    void ClickTab(int Index) {
        const TRect r = Pages->TabRect(Index);
        Driver.Click(Pages, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
};

TEST(ChartHiddenBeforeItsNextPaint, ShowsWhatItHoldsWhenShownAgain) {
    TTestDriver driver;
    TDesktop desktop(driver);
    struct THiding {
        const char* Name;
        std::function<void(TTitledPageChart&)> Hide, Show;
    };
    const THiding hidings[] = {
        {"the chart hidden", [](TTitledPageChart& w) { w.Chart->Hide(); },
         [](TTitledPageChart& w) { w.Chart->Show(); }},
        {"its form hidden", [](TTitledPageChart& w) { w.Form->Hide(); },
         [](TTitledPageChart& w) { w.Form->Show(); }},
        {"its page left by a click", [](TTitledPageChart& w) { w.ClickTab(1); },
         [](TTitledPageChart& w) { w.ClickTab(0); }},
    };
    for (const THiding& h : hidings)
        for (const bool changed : {true, false}) {
            TTitledPageChart w(driver);
            // The draw titles the chart anew after it drew the old title, and the chart is hidden before
            // it could show the new one.
            w.Value = "B";
            w.Chart->Invalidate();
            w.Chart->Update();
            h.Hide(w);
            driver.Pump();
            w.Value = "C";
            if (changed)
                w.Chart->LeftAxis()->SetAxisRange(0, 100);
            h.Show(w);
            const TShownAndWhole p = ShownThenWhole(driver, desktop, w.Chart);
            EXPECT_EQ(w.Chart->Title()->Caption(), "value C") << h.Name;
            EXPECT_EQ(TTestDriver::PixelsApart(*p.Shown, *p.Whole), 0)
                << h.Name << (changed ? " and the chart changed" : "")
                << ": the window shown again is not what a whole draw shows";
        }
}

TEST(ChartTitledAtEveryDraw, TheSameTitleCostsNoDrawAndANewOneKeepsTheProgramResponsive) {
    TTestDriver driver;
    TDesktop desktop(driver);
    TTitledPageChart w(driver);
    // The handler writes the title the chart has, each way a title is written: one whole draw per change.
    TStringList lines;
    lines.Add("value A");
    struct TWrite {
        const char* Name;
        std::function<void(TChartTitle*)> Write;
    };
    const TWrite writes[] = {
        {"its text", [](TChartTitle* t) { t->Text()->SetText("value A\r\n"); }},
        {"its first line", [](TChartTitle* t) { t->Text()->SetStrings(0, "value A"); }},
        {"its caption", [](TChartTitle* t) { t->SetCaption("value A"); }},
        {"a list of its lines", [&](TChartTitle* t) { t->SetText(&lines); }},
    };
    int axisMaximum = 100;
    for (const TWrite& write : writes) {
        w.Chart->OnAfterDraw = [&](TObject*) { write.Write(w.Chart->Title()); };
        w.WholeDraws = 0;
        for (int i = 0; i < 10; ++i) {
            w.Chart->LeftAxis()->SetAxisRange(0, ++axisMaximum);
            driver.Pump();
        }
        EXPECT_EQ(w.WholeDraws, 10) << write.Name;
    }

    // A title new at every draw keeps the window drawing, a round of paints at a time: a loop that lets
    // the waiting messages run gets its turn back, a timer runs, and once the handler stops titling the
    // window shows the last title and draws no more.
    bool titling = true;
    int stamp = 0;
    // Without an end of the loop's own, the first call below would follow the draws for ever.
    constexpr int kMostTitles = 1000;
    w.Chart->OnAfterDraw = [&](TObject*) {
        if (titling && stamp < kMostTitles)
            w.Chart->Title()->Text()->SetText("draw " + std::to_string(++stamp));
    };
    TTimer stop(nullptr);
    stop.SetInterval(50);
    stop.OnTimer = [&](TObject*) {
        titling = false;
        stop.SetEnabled(false);
    };
    w.Chart->LeftAxis()->SetAxisRange(0, 200);
    for (int call = 0; call < 5; ++call)
        Application->ProcessMessages();
    EXPECT_GE(stamp, 5) << "the chart stopped drawing what its handler changed";
    EXPECT_LT(stamp, 100) << "a call followed the chart's draws beyond a round of paints";
    driver.Clock().Advance(50);
    constexpr int kMostMessages = 200;
    for (int messages = 0; titling && messages < kMostMessages; ++messages)
        Application->HandleMessage();
    ASSERT_FALSE(titling) << "the timer did not run within " << kMostMessages << " messages";
    driver.Pump();
    EXPECT_EQ(w.Chart->Title()->Caption(), "draw " + std::to_string(stamp));
    EXPECT_EQ(desktop.PixelsApartFromWholeRedraw(w.Form->Handle()), 0)
        << "the window does not show the last title its handler wrote";
    const int settled = w.WholeDraws;
    driver.Advance(1000, 50);
    EXPECT_EQ(w.WholeDraws, settled) << "the chart keeps drawing with nothing changed";
}

// Two charts on a form whose handlers, after each draw, write a counted title into the other chart, as
// long as they are titling.
struct TChartsTitlingEachOther {
    std::unique_ptr<TForm> Form;
    TChart* Charts[2] = {};
    bool Titling = true;
    int Count = 0;
    std::string LastWritten[2];

    TChartsTitlingEachOther() : Form(NewForm<TForm>(Application)) {
        Form->SetBounds(0, 0, 620, 320);
        for (int i = 0; i < 2; ++i) {
            Charts[i] = new TChart(Form.get());
            Charts[i]->SetParent(Form.get());
            Charts[i]->SetBounds(10 + 300 * i, 10, 290, 260);
            Charts[i]->SetView3D(false);
        }
        for (int i = 0; i < 2; ++i)
            Charts[i]->OnAfterDraw = [this, other = 1 - i](TObject*) {
                if (!Titling)
                    return;
                LastWritten[other] = "title " + std::to_string(++Count);
                Charts[other]->Title()->Text()->SetText(LastWritten[other]);
            };
    }
};

TEST(ChartsThatTitleEachOtherAtEveryDraw, LeaveTimersRunningAndShowTheirLastTitles) {
    TTestDriver driver;
    TDesktop desktop(driver);
    TChartsTitlingEachOther charts;
    // The timer ends the titling: the loop must come round to it while the charts keep asking each other
    // for paints.
    TTimer timer(nullptr);
    bool fired = false;
    timer.SetInterval(50);
    timer.OnTimer = [&](TObject*) {
        fired = true;
        charts.Titling = false;
        timer.SetEnabled(false);
    };
    charts.Form->Show();
    driver.Clock().Advance(50);
    // The first round of paints, in which each chart draws once and titles the other, then the due
    // timer; paints without a bound never let it run.
    constexpr int kMostMessages = 200;
    int messages = 0;
    while (!fired && messages < kMostMessages) {
        Application->HandleMessage();
        ++messages;
    }
    ASSERT_TRUE(fired) << "the timer did not run within " << kMostMessages << " messages";
    EXPECT_GE(charts.Count, 2) << "the charts titled each other while the loop ran";
    EXPECT_NE(driver.Backend().Shown(GetNativeWindow(charts.Form->Handle())), nullptr)
        << "the form was not shown between the rounds of paints";

    driver.Pump();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(charts.Charts[i]->Title()->Text()->Strings(0), charts.LastWritten[i]) << "chart " << i;
    // What each chart shows is what a whole draw of it shows: its last title.
    EXPECT_EQ(desktop.PixelsApartFromWholeRedraw(charts.Form->Handle()), 0);
}

// A fast line that draws each new point at once, as the live window's does, with the readout on it in a
// chart that keeps the picture beneath its tools: the next move of the readout shows the new points as a
// whole draw does.
TEST(FastLineDrawnAtOnce, TheNextReadoutMoveShowsTheNewPointsAsAWholeDrawDoes) {
    TTestDriver driver;
    TDesktop desktop(driver);
    std::unique_ptr<TForm> form(NewForm<TForm>(Application));
    auto* chart = new TChart(form.get());
    PlaceChart(form.get(), chart, 520, 360);
    auto* line = new TFastLineSeries(form.get());
    line->SetAutoRepaint(false);
    chart->AddSeries(line);
    chart->BottomAxis()->SetAxisRange(0, 100);
    chart->LeftAxis()->SetAxisRange(-1, 1);
    for (int i = 0; i < 50; ++i)
        line->AddXY(i, std::sin(i * 0.2));
    TReadout readout(form.get(), chart, line);
    chart->SetKeepPictureBeneathTools(true);
    form->Show();
    driver.Pump();
    auto moveNear = [&](int Index) {
        driver.MoveTo(
            TTestDriver::ScreenPoint(chart, TPoint(line->ScreenX(Index), line->ScreenY(Index) - 2)));
        driver.Pump();
    };
    moveNear(20);
    moveNear(25);
    for (int i = 50; i < 100; ++i)
        line->AddXY(i, std::sin(i * 0.2));
    driver.Pump();
    moveNear(30);
    const TShownAndWhole p = ShownThenWhole(driver, desktop, chart);
    EXPECT_EQ(TTestDriver::PixelsApart(*p.Shown, *p.Whole), 0) << "the new points are not what shows";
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
