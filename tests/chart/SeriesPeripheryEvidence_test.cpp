// Pictures of the point and area kinds in a whole chart, flat beside 3D, for people to look at; each
// also checks that both halves hold the series' colours.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ChartTestUtil.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesPoint.h"
#include "platform/testing/TestOutput.h"

using namespace charttest;

namespace {

constexpr int kHalf = 520, kHeight = 380;

// The same chart drawn flat on the left and in 3D on the right.
struct TSideBySide {
    // Twice as wide as the chart: columns 0 to 519 take the flat picture, 520 to 1039 the 3D one.
    TBitmap Target{2 * kHalf, kHeight};
    std::unique_ptr<TChart> Chart;

    explicit TSideBySide(const std::string& Title) {
        Chart = std::make_unique<TChart>(nullptr);
        Chart->SetBounds(0, 0, kHalf, kHeight);
        Chart->SetColor(clWhite);
        Chart->SetBevelOuter(bvNone);
        Chart->DrawCanvas()->SetBuffered(false);
        Chart->Title()->Text()->SetText(Title);
    }
    // The series joins the chart while still empty; the tests fill and style it through the
    // returned pointer before Render.
    template <class T> T* Add(const std::string& Title, TColor Color) {
        auto* s = new T(nullptr);
        s->SetTitle(Title);
        s->SetSeriesColor(Color);
        Chart->AddSeries(s);
        return s;
    }
    // Clears the whole bitmap, then draws the one chart twice, switching its view in between. The
    // flat picture must go left and the 3D one right, since Count and ExpectShown rely on these
    // places. The chart stays in 3D afterwards.
    void Render() {
        TCanvas* c = Target.Canvas();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clWhite);
        c->FillRect(TRect(0, 0, Target.Width(), Target.Height()));
        Chart->SetView3D(false);
        Chart->DrawToCanvas(c, TRect(0, 0, kHalf, kHeight));
        Chart->SetView3D(true);
        Chart->DrawToCanvas(c, TRect(kHalf, 0, 2 * kHalf, kHeight));
    }
    // Counts exact matches in the half that begins at column Left, so Left is 0 or kHalf. The mask
    // drops the top byte of the stored pixel before it is turned into a TColor.
    int Count(TColor Color, int Left) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = Left; x < Left + kHalf; ++x)
                n += PixelToColor(Target.Surface().Row(y)[x] & 0xFFFFFF) == Color;
        return n;
    }
    // Binary mode matters: on Windows, text mode would expand line feed bytes and spoil the PNG.
    void Save(const std::string& Name) {
        std::vector<uint8_t> bytes = WritePng(PixelImageFromBitmap(Target));
        std::ofstream out(std::filesystem::path(TestOutputDir("chart-periphery")) / Name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Both halves show the colour.
    void ExpectShown(TColor Color) {
        // More than 50 pixels are asked for, so a few stray ones do not pass for a drawn series.
        EXPECT_GT(Count(Color, 0), 50) << std::hex << Color;
        EXPECT_GT(Count(Color, kHalf), 50) << std::hex << Color;
    }
};

const TColor kColors[] = {0x3050D0, 0x30A050, 0xD08020};

} // namespace

TEST(PeripheryEvidence, PointSeries) {
    TSideBySide p("Point");
    const TSeriesPointerStyle styles[] = {psRectangle, psTriangle, psCircle};
    for (int k = 0; k < 3; ++k) {
        auto* s = p.Add<TPointSeries>("Sensor " + std::to_string(k + 1), kColors[k]);
        s->Pointer()->SetStyle(styles[k]);
        for (int i = 0; i < 25; ++i)
            s->AddXY(i, 40 + 25 * std::sin(i * 0.4 + k * 2) + k * 12);
    }
    // Render has to come before the checks and Save, which both read the bitmap.
    p.Render();
    for (TColor c : kColors)
        p.ExpectShown(c);
    p.Save("point.png");
}

TEST(PeripheryEvidence, StackedAreas) {
    TSideBySide p("Stacked area");
    for (int k = 0; k < 3; ++k) {
        auto* s = p.Add<TAreaSeries>("Channel " + std::to_string(k + 1), kColors[k]);
        // The values stay between 10 and 30, plus 5 per channel, so each stacked band is at least
        // 10 high and none vanishes.
        for (int i = 0; i < 20; ++i)
            s->AddXY(i, 20 + 10 * std::sin(i * 0.5 + k) + 5 * k);
        s->SetMultiArea(maStacked);
    }
    p.Render();
    for (TColor c : kColors)
        p.ExpectShown(c);
    p.Save("area-stacked.png");
}

TEST(PeripheryEvidence, HorizontalArea) {
    TSideBySide p("Horizontal area");
    for (int k = 0; k < 2; ++k) {
        auto* s = p.Add<THorizAreaSeries>("Profile " + std::to_string(k + 1), kColors[k]);
        // Given top down: the series still runs up the chart in order of Y.
        for (int i = 15; i >= 0; --i)
            s->AddXY(30 + 15 * std::cos(i * 0.45 + k) - 12 * k, i);
        // Marks appear on the second profile only, so the picture shows the area both with and
        // without them.
        s->Marks()->SetVisible(k == 1);
    }
    p.Render();
    // Two series were added, so the third colour must not be asked for.
    for (int k = 0; k < 2; ++k)
        p.ExpectShown(kColors[k]);
    p.Save("horiz-area.png");
}
