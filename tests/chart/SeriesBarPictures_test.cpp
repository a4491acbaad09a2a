// Bar charts as people see them, saved for review, and the 3D styles chart as a Windows metafile that
// LibreOffice opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <string>
#include <unistd.h>

#include "ChartTestUtil.h"
#include "ExternalTool.h"
#include "chart/ChartWalls.h"
#include "chart/PlotEngineMarks.h"
#include "chart/SeriesBar.h"
#include "platform/gfx/PngImage.h"
#include "platform/testing/TestOutput.h"

namespace {

using namespace charttest;

std::string PicturePath(const std::string& Name) {
    return (std::filesystem::path(TestOutputDir("chart-periphery")) / Name).string();
}

void SavePicture(TChartPicture& Picture, const std::string& Name) {
    std::vector<uint8_t> bytes = WritePng(PixelImageFromBitmap(Picture.Target));
    std::ofstream out(PicturePath(Name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class T> T* AddBars(TChart* Chart, const std::string& Title, std::initializer_list<double> Values) {
    auto* s = new T(nullptr);
    s->SetTitle(Title);
    for (double v : Values)
        s->Add(v);
    Chart->AddSeries(s);
    return s;
}

const TColor kStyleColors[] = {clRed,    clGreen, clOlive,  clBlue,   clTeal,   clPurple, clMaroon,
                               0x0080FF, clNavy,  0x808000, 0x00A000, 0xA000A0, 0x4080C0};

// The thirteen shapes side by side in one chart, each bar named by its style.
template <class TSeries> void BuildStylesChart(TChartPicture& Picture, bool View3D) {
    TChart* chart = Picture.Chart.get();
    chart->SetView3D(View3D);
    chart->SetChart3DPercent(25);
    chart->Title()->SetCaption("Bar styles");
    chart->Legend()->SetVisible(false);
    auto* s = new TSeries(nullptr);
    s->SetColorEachPoint(true);
    s->SetBarWidthPercent(60);
    s->SetBevelSize(3);
    for (int k = 0; k <= bsInvCone; ++k)
        s->Add(40 + 5 * (k % 4), std::string(kBarStyleNames[k] + 2), kStyleColors[k]);
    s->OnGetBarStyle = [](TCustomBarSeries*, int ValueIndex, TBarStyle& Style) {
        Style = static_cast<TBarStyle>(ValueIndex);
    };
    s->Marks()->SetVisible(false);
    chart->AddSeries(s);
    chart->BottomAxis()->SetLabelsAngle(90);
}
void BuildStylesChart(TChartPicture& Picture) {
    BuildStylesChart<TBarSeries>(Picture, true);
}

TEST(BarPictures, SideBySideStackedAndHorizontal) {
    {
        TChartPicture picture(640, 400);
        picture.Chart->Title()->SetCaption("Side by side");
        AddBars<TBarSeries>(picture.Chart.get(), "North", {120, 80, 95, 140, 60});
        AddBars<TBarSeries>(picture.Chart.get(), "South", {90, 110, 70, 100, 85});
        AddBars<TBarSeries>(picture.Chart.get(), "West", {40, 60, 130, 75, 110});
        picture.Render();
        SavePicture(picture, "bar-side.png");
        EXPECT_GT(picture.Ink(picture.Chart->ChartRect()), 20000);
    }
    {
        TChartPicture picture(640, 400);
        picture.Chart->Title()->SetCaption("Stacked to 100 %");
        auto* a = AddBars<TBarSeries>(picture.Chart.get(), "Cars", {30, 50, 20, 60, 45});
        AddBars<TBarSeries>(picture.Chart.get(), "Bikes", {50, 20, 40, 30, 25});
        AddBars<TBarSeries>(picture.Chart.get(), "Trains", {20, 30, 40, 10, 30});
        a->SetMultiBar(mbStacked100);
        for (int i = 0; i < 3; ++i)
            picture.Chart->SeriesAt(i)->Marks()->SetVisible(false);
        picture.Render();
        SavePicture(picture, "bar-stacked100.png");
        // Every column reaches the top of the chart.
        TChartAxis* vert = picture.Chart->LeftAxis();
        auto* top = static_cast<TBarSeries*>(picture.Chart->SeriesAt(2));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(top->CalcYPos(i), vert->VertValueToPixel(100)) << i;
    }
    {
        TChartPicture picture(640, 400);
        picture.Chart->Title()->SetCaption("Horizontal bars");
        auto* a = AddBars<THorizBarSeries>(picture.Chart.get(), "2025", {120, 80, 95, 140});
        auto* b = AddBars<THorizBarSeries>(picture.Chart.get(), "2026", {90, -40, 70, 100});
        picture.Render();
        SavePicture(picture, "horiz-bar.png");
        // The negative bar goes left of the origin, its mark beyond its end.
        const TRect r = b->CalcBarBounds(1);
        EXPECT_LT(std::min(r.Left, r.Right), picture.Chart->BottomAxis()->HorizValueToPixel(0) + 1);
        EXPECT_GT(a->BarSize(), 0);
        // Every mark stays inside the chart rectangle, off the axes and their labels: the one of the bar
        // that grows left as well as those of the longest bars.
        const TRect inside = picture.Chart->ChartRect();
        for (TCustomBarSeries* s : {static_cast<TCustomBarSeries*>(a), static_cast<TCustomBarSeries*>(b)})
            for (int i = 0; i < s->Count(); ++i) {
                const TSeriesMarkPosition* mark = s->Marks()->Positions().Position(i);
                ASSERT_NE(mark, nullptr);
                EXPECT_GE(mark->Bounds().Left, inside.Left) << s->Title() << " " << i;
                EXPECT_LE(mark->Bounds().Right, inside.Right) << s->Title() << " " << i;
            }
        const TRect left = b->Marks()->Positions().Position(1)->Bounds();
        EXPECT_LT(left.Left, std::min(r.Left, r.Right)) << "still on the bar's outer side";
    }
}

// The marks of stacked bars are drawn after every bar, so the bars stacked on top of a lower series do
// not hide its marks.
TEST(BarPictures, StackedBarsShowTheMarksOfEverySeries) {
    TChartPicture picture(640, 400);
    picture.Chart->Title()->SetCaption("Stacked bars with marks");
    auto* lower = AddBars<TBarSeries>(picture.Chart.get(), "Cars", {30, 50, 20, 60, 45});
    auto* upper = AddBars<TBarSeries>(picture.Chart.get(), "Bikes", {50, 20, 40, 30, 25});
    lower->SetSeriesColor(clRed);
    upper->SetSeriesColor(clBlue);
    lower->SetMultiBar(mbStacked);
    ASSERT_EQ(upper->MultiBar(), mbStacked);
    picture.Render();
    SavePicture(picture, "bar-stacked-marks.png");
    for (int i = 0; i < lower->Count(); ++i) {
        const TRect mark = lower->Marks()->Positions().Position(i)->Bounds();
        // The mark's frame runs along its top; the bar above would paint it over in its colour.
        const int y = mark.Top;
        int frame = 0;
        for (int x = mark.Left + 2; x < mark.Right - 2; ++x)
            frame += picture.At(x, y) != clBlue;
        EXPECT_EQ(frame, mark.Right - mark.Left - 4) << i;
    }
}

// Every shape shows a face in its own colour within its own slot, standing or lying, flat or in 3D.
TEST(BarPictures, ThirteenStyles) {
    const struct {
        bool Lying, View3D;
        const char* File;
    } cases[] = {{false, true, "bar-styles-3d.png"},
                 {false, false, "bar-styles-2d.png"},
                 {true, true, "bar-styles-lying-3d.png"},
                 {true, false, "bar-styles-lying-2d.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TChartPicture picture(c.Lying ? 640 : 900, c.Lying ? 640 : 480);
        if (c.Lying)
            BuildStylesChart<THorizBarSeries>(picture, c.View3D);
        else
            BuildStylesChart<TBarSeries>(picture, c.View3D);
        picture.Render();
        SavePicture(picture, c.File);
        auto* s = static_cast<TCustomBarSeries*>(picture.Chart->SeriesAt(0));
        const int slot = s->BarSize();
        for (int k = 0; k <= bsInvCone; ++k) {
            SCOPED_TRACE(kBarStyleNames[k]);
            const TRect b = s->CalcBarBounds(k);
            // The bar's slot across the category axis, with room for the 3D depth.
            const int from = (c.Lying ? b.Top - slot : b.Left - slot / 2);
            const int to = (c.Lying ? b.Bottom + slot / 2 : b.Right + slot);
            int found = 0;
            for (int y = 0; y < picture.Target.Height(); ++y)
                for (int x = 0; x < picture.Target.Width(); ++x) {
                    const int across = c.Lying ? y : x;
                    found += across >= from && across < to && picture.At(x, y) == kStyleColors[k];
                }
            // A gradient bar has its own colour only at its start.
            EXPECT_GT(found, k == bsRectGradient ? 20 : 100);
        }
    }
}

// The chart's Windows metafile opens in LibreOffice, where people paste charts into their documents:
// the picture keeps its proportions and shows the bars in their colours.
TEST(BarPictures, StylesMetafileOpensInLibreOffice) {
    TChartPicture picture(900, 480);
    BuildStylesChart(picture);
    std::unique_ptr<TMetafile> mf = picture.Chart->RenderToMetafile(false);
    const std::string wmf = PicturePath("bar-styles-3d.wmf");
    mf->SaveToFile(wmf);

    std::string soffice = testtool::FindProgram("soffice");
    if (soffice.empty())
        SKIP_WITHOUT_TOOL("LibreOffice is not installed");
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::canonical(soffice, ec).parent_path() / "libsdlo.so"))
        SKIP_WITHOUT_TOOL("LibreOffice Draw is not installed");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lumetra-bar-wmf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct TRemove {
        std::filesystem::path Folder;
        ~TRemove() {
            std::error_code ignored;
            std::filesystem::remove_all(Folder, ignored);
        }
    } remove{folder};
    std::filesystem::copy_file(wmf, folder / "bars.wmf");
    const std::string command = "cd '" + folder.string() + "' && soffice -env:UserInstallation=file://" +
                                folder.string() +
                                "/profile --headless --convert-to png bars.wmf >/dev/null 2>&1";
    (void)std::system(command.c_str());

    TPngImage png;
    ASSERT_NO_THROW(png.LoadFromFile((folder / "bars.png").string()));
    const TPixelImage& page = png.Image();
    TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < page.Height; ++y)
        for (int x = 0; x < page.Width; ++x)
            if ((page.At(x, y) & 0x00FFFFFF) != 0x00FFFFFF) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    ASSERT_NE(box.Left, INT32_MAX) << "an empty page";
    const double aspect = static_cast<double>(box.Right - box.Left) / (box.Bottom - box.Top);
    EXPECT_NEAR(aspect, 900.0 / 480.0, 0.1);
    // The front colours of the first bars appear, scaled or not.
    auto* s = static_cast<TBarSeries*>(picture.Chart->SeriesAt(0));
    for (int k : {0, 3, 4}) {
        const TColor want = ColorToRGB(s->ValueColor(k));
        int found = 0;
        for (int y = box.Top; y < box.Bottom; ++y)
            for (int x = box.Left; x < box.Right; ++x)
                found += PixelToColor(page.At(x, y) & 0x00FFFFFF) == want;
        EXPECT_GT(found, 50) << k;
    }
}

} // namespace
