// The area series and its horizontal variant: settings, stacking, the fixed origin, legend, marks, hit
// test and gallery sub-types.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ExternalTool.h"
#include "SeriesTestUtil.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/SeriesArea.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/TempFolder.h"
#include "platform/testing/TestOutput.h"
#include <fstream>

using namespace seriestest;

namespace {

const TColor kArea = 0x30A050;
const TColor kOther = 0xC06020;

TAreaSeries* AddArea(TSeriesChart& t, std::initializer_list<std::pair<double, double>> Points,
                     TColor Color = kArea) {
    auto* s = t.Add<TAreaSeries>();
    s->SetSeriesColor(Color);
    s->LinePen()->SetVisible(false);
    s->AreaLinesPen()->SetVisible(false);
    for (const auto& [x, y] : Points)
        s->AddXY(x, y);
    return s;
}

} // namespace

TEST(AreaSeries, SettingsAssignAndStream) {
    TAreaSeries s(nullptr);
    EXPECT_TRUE(s.DrawArea());
    EXPECT_FALSE(s.DrawLine());
    EXPECT_FALSE(s.Pointer()->Visible());
    EXPECT_FALSE(s.SingleFunctionPoint());
    EXPECT_EQ(s.MultiArea(), maNone);
    EXPECT_EQ(s.EditorClassName(), "TAreaSeriesEditor");

    // Stack modes the area cannot name read as none.
    s.SetStacked(cssOverlap);
    EXPECT_EQ(s.MultiArea(), maNone);
    s.SetMultiArea(maStacked);
    EXPECT_EQ(s.Stacked(), cssStack);
    s.SetMultiArea(maStacked100);
    EXPECT_EQ(s.Stacked(), cssStack100);
    s.SetMultiArea(maNone);
    EXPECT_EQ(s.Stacked(), cssNone);

    // From another area: the origin too; and it now draws its line.
    TAreaSeries other(nullptr);
    other.SetUseYOrigin(true);
    other.SetYOrigin(7);
    other.Pointer()->Show();
    s.Assign(&other);
    EXPECT_TRUE(s.UseYOrigin());
    EXPECT_EQ(s.YOrigin(), 7);
    EXPECT_TRUE(s.DrawLine());
    EXPECT_TRUE(s.DrawArea());
    EXPECT_TRUE(s.Pointer()->Visible());
    THorizAreaSeries horiz(nullptr);
    horiz.Assign(&other);
    EXPECT_EQ(horiz.YOrigin(), 7);
    // From a line series: the origin stays, the pointer hides.
    TLineSeries line(nullptr);
    line.Pointer()->Show();
    s.SetYOrigin(3);
    s.Assign(&line);
    EXPECT_EQ(s.YOrigin(), 3);
    EXPECT_FALSE(s.Pointer()->Visible());
    EXPECT_TRUE(s.DrawArea());

    TAreaSeries w(nullptr);
    w.SetName("Filled");
    w.SetMultiArea(maStacked100);
    w.SetUseYOrigin(true);
    w.SetYOrigin(2.5);
    w.SetAreaBrush(bsCross);
    w.SetTransparency(40);
    const std::string text = WriteComponentToText(&w);
    for (const char* l : {"MultiArea = maStacked100", "UseYOrigin = True", "YOrigin = 2.5",
                          "AreaBrush = bsCross", "Transparency = 40", "DrawArea = True"})
        EXPECT_NE(text.find(l), std::string::npos) << l << "\n" << text;
    TAreaSeries back(nullptr);
    ReadComponentFromText(text, &back);
    EXPECT_EQ(back.MultiArea(), maStacked100);
    EXPECT_TRUE(back.UseYOrigin());
    EXPECT_EQ(back.YOrigin(), 2.5);
    EXPECT_EQ(back.AreaBrush(), bsCross);
    EXPECT_EQ(back.Transparency(), 40);
}

TEST(AreaSeries, GallerySubTypesAndPreview) {
    TAreaSeries s(nullptr);
    std::vector<std::string> names;
    s.AddGallerySubTypes([&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Stairs", "Marks", "Colors", "Hollow", "No Lines",
                                               "Stack", "Stack 100%", "Points", "Gradient"}));
    const std::pair<int, std::function<bool(TAreaSeries&)>> cases[] = {
        {1, [](TAreaSeries& a) { return a.Stairs(); }},
        {2, [](TAreaSeries& a) { return a.Marks()->Visible(); }},
        {3, [](TAreaSeries& a) { return a.ColorEachPoint(); }},
        {4, [](TAreaSeries& a) { return a.AreaBrush() == bsClear; }},
        {5, [](TAreaSeries& a) { return !a.AreaLinesPen()->Visible(); }},
        {6, [](TAreaSeries& a) { return a.MultiArea() == maStacked; }},
        {7, [](TAreaSeries& a) { return a.MultiArea() == maStacked100; }},
        {8, [](TAreaSeries& a) { return a.Pointer()->Visible(); }},
        {9, [](TAreaSeries& a) { return a.Gradient()->Visible(); }},
    };
    for (const auto& [index, holds] : cases) {
        TAreaSeries a(nullptr);
        EXPECT_FALSE(holds(a)) << index;
        a.ApplyGallerySubType(index);
        EXPECT_TRUE(holds(a)) << index;
    }
    TSeriesChart t;
    auto* g = t.Add<TAreaSeries>();
    g->PrepareForGallery(false);
    EXPECT_TRUE(g->Gradient()->Visible());
    EXPECT_EQ(g->Gradient()->EndColor(), g->SeriesColor());

    THorizAreaSeries h(nullptr);
    h.FillSampleValues();
    EXPECT_EQ(h.Count(), 10);
    EXPECT_EQ(h.Gradient()->Direction(), gdRightLeft);
}

TEST(AreaSeries, StackedHundredSpreadsAndStacksBaseFirst) {
    TSeriesChart t;
    TAreaSeries* base = AddArea(t, {{0, 20}, {10, 20}});
    TAreaSeries* top = AddArea(t, {{0, 20}, {10, 20}}, kOther);
    auto* line = t.Add<TLineSeries>();
    top->SetMultiArea(maStacked100);
    EXPECT_EQ(base->Stacked(), cssStack100);
    EXPECT_EQ(line->Stacked(), cssNone);
    EXPECT_TRUE(base->DrawSeriesForward());
    t.Range(0, 10, 0, 100);
    t.Render();
    // Each fills its half of the chart: the base from the axis, the top from the base's top.
    const TPoint low = Pix(base, 5, 25), high = Pix(base, 5, 75);
    EXPECT_EQ(t.At(low.X, low.Y), kArea);
    EXPECT_EQ(t.At(high.X, high.Y), kOther);
    EXPECT_EQ(top->OriginPosition(0), top->CalcYPosValue(50));
    // Stacked on an inverted value axis they are drawn the other way round.
    t.Chart->LeftAxis()->SetInverted(true);
    EXPECT_FALSE(base->DrawSeriesForward());
}

TEST(AreaSeries, OriginAboveAllValuesHangsTheAreasDown) {
    TSeriesChart t;
    TAreaSeries* s = AddArea(t, {{0, 10}, {10, 20}});
    EXPECT_EQ(s->MaxY(), 20);
    s->SetUseYOrigin(true);
    s->SetYOrigin(50);
    EXPECT_EQ(s->MaxY(), 50);
    EXPECT_EQ(s->MinY(), 10);
    EXPECT_EQ(s->MaxX(), 10);
    t.Range(0, 10, 0, 60);
    t.Render();
    EXPECT_EQ(s->OriginPosition(0), s->CalcYPosValue(50));
    const TPoint between = Pix(s, 5, 30), below = Pix(s, 5, 5), above = Pix(s, 5, 55);
    EXPECT_EQ(t.At(between.X, between.Y), kArea);
    EXPECT_EQ(t.At(below.X, below.Y), clWhite);
    EXPECT_EQ(t.At(above.X, above.Y), clWhite);
    // Horizontal: the value axis is the bottom one.
    auto* h = t.Add<THorizAreaSeries>();
    h->AddXY(1, 0);
    h->SetUseYOrigin(true);
    h->SetYOrigin(-4);
    EXPECT_EQ(h->MinX(), -4);
    EXPECT_EQ(h->MaxX(), 1);
    EXPECT_EQ(h->MinY(), 0);
}

TEST(AreaSeries, NewAreaHasPlainLegendAndNoLineMargins) {
    TSeriesChart t;
    TAreaSeries* s = AddArea(t, {{0, 10}, {10, 20}});
    s->SetStairs(true);
    s->LinePen()->SetVisible(true);
    s->LinePen()->SetWidth(6);
    s->OutLine()->SetVisible(true);
    int l = -1, r = -1, top = -1, bottom = -1;
    s->GetHorizMargins(l, r);
    s->GetVertMargins(top, bottom);
    EXPECT_EQ(std::vector<int>({l, r, top, bottom}), std::vector<int>({0, 0, 0, 0}));

    const TRect box(10, 10, 40, 22);
    s->DrawLegendItem(-1, box);
    EXPECT_EQ(t.Count(kArea, TRect(12, 12, 38, 20)), 26 * 8);
    // A hatched area shows the hatch over the area colour.
    t.Fill(clWhite);
    s->SetAreaBrush(bsDiagCross);
    s->SetAreaColor(kOther);
    s->DrawLegendItem(-1, box);
    EXPECT_GT(t.Count(kOther, box), 20);
    // With a gradient only the gradient: from its start colour to its end colour.
    t.Fill(clWhite);
    s->SetAreaBrush(bsSolid);
    s->Gradient()->SetVisible(true);
    s->Gradient()->SetStartColor(clRed);
    s->Gradient()->SetEndColor(clBlue);
    s->DrawLegendItem(-1, box);
    EXPECT_EQ(t.Count(kArea, box), 0);
    EXPECT_GT(t.Count(clRed, box) + t.Count(clBlue, box), 0);
}

TEST(HorizAreaSeries, FillsFromTheLeftAxisHitAndMarks) {
    TSeriesChart t;
    auto* s = t.Add<THorizAreaSeries>();
    s->SetSeriesColor(kArea);
    s->LinePen()->SetVisible(false);
    s->AreaLinesPen()->SetVisible(false);
    s->AddXY(40, 0);
    s->AddXY(40, 10);
    t.Range(0, 100, 0, 10);
    t.Render();
    const TPoint inside = Pix(s, 20, 5), outside = Pix(s, 60, 5);
    EXPECT_EQ(t.At(inside.X, inside.Y), kArea);
    EXPECT_EQ(t.At(outside.X, outside.Y), clWhite);
    // Inside the area the click finds the segment; beyond its value nothing.
    EXPECT_EQ(s->Clicked(inside.X, inside.Y), 0);
    EXPECT_EQ(s->Clicked(outside.X, outside.Y), -1);

    s->Marks()->SetVisible(true);
    t.Render();
    const TSeriesMarkPosition* m = s->Marks()->Positions().Position(1);
    ASSERT_NE(m, nullptr);
    const TPoint p = Pix(s, 40, 10);
    const int reach = s->Marks()->Callout()->Length() + s->Marks()->Callout()->Distance();
    EXPECT_EQ(m->LeftTop.X, p.X + reach);
    EXPECT_EQ(m->LeftTop.Y, p.Y - m->Height / 2);
    EXPECT_EQ(m->ArrowTo, TPoint(p.X + reach, p.Y));
    EXPECT_EQ(m->ArrowFrom.Y, p.Y);
}

// An area of one plain colour is filled in one call, over the same pixels as segment by segment.
TEST(AreaSeries, PlainAreaFillsInOneCallLikeSegmentBySegment) {
    auto fill = [](bool PerPoint, int& Polygons) {
        TSeriesChart t;
        TAreaSeries* s = AddArea(t, {});
        for (int i = 0; i <= 60; ++i)
            s->AddXY(i, 50 + 30 * std::sin(i * 0.3));
        // A colour given to a point (the same one) sends the area down the segment-by-segment way.
        if (PerPoint)
            s->SetPointColor(0, kArea);
        t.Range(0, 60, 0, 100);
        t.Render();
        std::unique_ptr<TMetafile> mf = t.Chart->RenderToMetafile(true);
        Polygons = 0;
        for (const TMetaRecord& r : mf->Content()->Records)
            Polygons += r.Op == TMetaOp::Polygon || r.Op == TMetaOp::PolyPolygon;
        t.Render();
        std::vector<bool> ink;
        for (int y = 0; y < t.Target.Height(); ++y)
            for (int x = 0; x < t.Target.Width(); ++x)
                ink.push_back(t.At(x, y) == kArea);
        return ink;
    };
    int chained = 0, segments = 0;
    const std::vector<bool> one = fill(false, chained), many = fill(true, segments);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(segments, 60);
    int differ = 0, inked = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        differ += one[i] != many[i];
        inked += one[i];
    }
    EXPECT_GT(inked, 10000);
    // Segment seams may differ by a pixel column at most.
    EXPECT_LE(differ, 300) << inked;
}

namespace {

// A colour of the red-to-blue gradient: little green, and red or blue strong.
bool GradientColour(uint32_t Pixel) {
    const int r = (Pixel >> 16) & 0xFF, g = (Pixel >> 8) & 0xFF, b = Pixel & 0xFF;
    return g < 90 && std::max(r, b) > 120;
}

// The box of the pixels that are not white.
TRect NonWhiteBox(const TPixelImage& Image) {
    TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < Image.Height; ++y)
        for (int x = 0; x < Image.Width; ++x)
            if ((Image.At(x, y) & 0x00FFFFFF) != 0x00FFFFFF) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

using AreaMetafile = TempFolderTest;

// A page pixel as it shows over white.
uint32_t OverWhite(uint32_t Pixel) {
    const uint32_t a = Pixel >> 24;
    uint32_t out = 0xFF000000;
    for (int k = 0; k < 24; k += 8)
        out |= ((((Pixel >> k) & 0xFF) * a + 255 * (255 - a)) / 255) << k;
    return out;
}

// The largest channel difference of two pixels.
int ColourDistance(uint32_t A, uint32_t B) {
    int d = 0;
    for (int k = 0; k < 24; k += 8)
        d = std::max(d, std::abs(static_cast<int>((A >> k) & 0xFF) - static_cast<int>((B >> k) & 0xFF)));
    return d;
}

// The area's gradient is drawn clipped to the area and the chart. Another program that opens the metafiles
// (LibreOffice) must honour that clip: its rendering shows gradient colours only where the bitmap of the
// same chart does, also where the values fall below the axis (the parts there are clipped to a sliver or
// to nothing). And inside the area it shows the bitmap's colours: the bands of the gradient, and the
// pieces a band is cut into, must not let the background through along the edges they share.
TEST_F(AreaMetafile, LibreOfficeShowsTheGradientAsTheBitmapDoes) {
    if (const std::string missing = testtool::LibreOfficeDrawMissing(); !missing.empty())
        SKIP_WITHOUT_TOOL(missing);
    struct TCase {
        const char* Name;
        int Width, Height;
        bool View3D;
        double AxisMin;
        std::initializer_list<std::pair<double, double>> Points;
    } const cases[] = {
        {"area", 400, 300, false, 0, {{0, 2}, {1, 9}, {2, 3}, {3, 7}, {4, 1}}},
        {"area-low-axis", 400, 300, false, 3, {{0, 2}, {1, 9}, {2, 3}, {3, 7}, {4, 1}}},
        {"area-3d-low-axis",
         600,
         400,
         true,
         3,
         {{0, 2}, {1, 9}, {2, 3}, {3, 7}, {4, 1}, {5, 0.5}, {6, 2.5}, {7, 8}}},
    };
    std::string files;
    std::vector<std::unique_ptr<TSeriesChart>> charts;
    for (const TCase& c : cases) {
        auto& t = charts.emplace_back(std::make_unique<TSeriesChart>(c.Width, c.Height, 40));
        t->Chart->SetView3D(c.View3D);
        t->Chart->SetAxisVisible(c.View3D);
        auto* s = AddArea(*t, c.Points);
        s->Gradient()->SetVisible(true);
        s->Gradient()->SetStartColor(clRed);
        s->Gradient()->SetEndColor(clBlue);
        t->Range(c.Points.begin()->first, (c.Points.end() - 1)->first, c.AxisMin, 10);
        t->Render();
        t->Chart->SaveAsEMF(Path(std::string(c.Name) + "-emf.emf"));
        t->Chart->SaveAsWMF(Path(std::string(c.Name) + "-wmf.wmf"));
        files += std::string(" ") + c.Name + "-emf.emf " + c.Name + "-wmf.wmf";
    }
    testtool::ConvertWithLibreOffice(FFolder, "png", files);

    const std::string out = TestOutputDir("chart");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        const TPixelImage bitmap = PixelImageFromBitmap(charts[i]->Target);
        const TRect bitmapInk = NonWhiteBox(bitmap);
        // Bitmap, WMF and EMF side by side, as LibreOffice shows them.
        TPixelImage sheet(bitmap.Width * 3, bitmap.Height);
        for (int y = 0; y < bitmap.Height; ++y)
            for (int x = 0; x < bitmap.Width; ++x)
                sheet.Row(y)[x] = bitmap.At(x, y);
        int column = 1;
        for (const char* kind : {"wmf", "emf"}) {
            SCOPED_TRACE(kind);
            const std::string name = std::string(c.Name) + "-" + kind;
            TPngImage png;
            ASSERT_NO_THROW(png.LoadFromFile(Path(name + ".png")));
            TPixelImage page = png.Image();
            for (uint32_t& p : page.Pixels)
                p = OverWhite(p);
            const TRect ink = NonWhiteBox(page);
            ASSERT_NE(ink.Left, INT32_MAX) << "an empty page";
            // The page holds the picture at its size somewhere: the ink of both lines up.
            EXPECT_NEAR(ink.Width(), bitmapInk.Width(), 2);
            const int dx = ink.Left - bitmapInk.Left, dy = ink.Top - bitmapInk.Top;
            auto onPage = [&](int x, int y) {
                const int px = x + dx, py = y + dy;
                return px < 0 || py < 0 || px >= page.Width || py >= page.Height ? 0xFFFFFFFFu
                                                                                 : page.At(px, py);
            };
            for (int y = 0; y < bitmap.Height; ++y)
                for (int x = 0; x < bitmap.Width; ++x)
                    sheet.Row(y)[column * bitmap.Width + x] = onPage(x, y);
            ++column;
            // Gradient colour away from the bitmap's (an edge pixel may be smoothed by one program and
            // not the other), and pixels well inside the area whose colour none of the bitmap's pixels
            // around them has.
            int spilt = 0, inside = 0, faded = 0, interior = 0;
            for (int y = 0; y < bitmap.Height; ++y)
                for (int x = 0; x < bitmap.Width; ++x) {
                    bool near = false, within = true;
                    int closest = 255;
                    for (int ny = y - 2; ny <= y + 2; ++ny)
                        for (int nx = x - 2; nx <= x + 2; ++nx) {
                            const bool in = nx >= 0 && ny >= 0 && nx < bitmap.Width && ny < bitmap.Height &&
                                            GradientColour(bitmap.At(nx, ny));
                            within &= in;
                            if (in && std::abs(nx - x) <= 1 && std::abs(ny - y) <= 1) {
                                near = true;
                                closest = std::min(closest, ColourDistance(bitmap.At(nx, ny), onPage(x, y)));
                            }
                        }
                    if (GradientColour(onPage(x, y)))
                        (near ? inside : spilt) += 1;
                    interior += within;
                    faded += within && closest > 24;
                }
            EXPECT_GT(inside, 10000) << "the gradient shows";
            EXPECT_EQ(spilt, 0) << "gradient colour outside the area";
            // Where two segments of the area meet, the pixels of the seam may mix both sides' colours.
            EXPECT_LT(faded, interior / 100) << "colours inside the area that the bitmap does not have";
        }
        const std::vector<uint8_t> bytes = WritePng(sheet);
        std::ofstream(out + "/" + c.Name + "-bitmap-wmf-emf-libreoffice.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

// Our own reader takes the files as the bitmap shows the chart.
TEST_F(AreaMetafile, OurReaderShowsTheGradientInsideTheArea) {
    for (double axisMin : {0.0, 3.0}) {
        SCOPED_TRACE(axisMin);
        TSeriesChart t(400, 300, 40);
        auto* s = AddArea(t, {{0, 2}, {1, 9}, {2, 3}, {3, 7}, {4, 1}});
        s->Gradient()->SetVisible(true);
        s->Gradient()->SetStartColor(clRed);
        s->Gradient()->SetEndColor(clBlue);
        t.Range(0, 4, axisMin, 10);
        t.Render();
        const TPixelImage bitmap = PixelImageFromBitmap(t.Target);
        t.Chart->SaveAsEMF(Path("area.emf"));
        t.Chart->SaveAsWMF(Path("area.wmf"));
        for (const char* name : {"area.emf", "area.wmf"}) {
            SCOPED_TRACE(name);
            TMetafile file;
            file.LoadFromFile(Path(name));
            TBitmap played(400, 300);
            played.Canvas()->Brush()->SetColor(clWhite);
            played.Canvas()->FillRect(TRect(0, 0, 400, 300));
            played.Canvas()->StretchDraw(TRect(0, 0, 400, 300), &file);
            const TPixelImage image = PixelImageFromBitmap(played);
            int differ = 0;
            for (size_t i = 0; i < image.Pixels.size(); ++i)
                differ += (image.Pixels[i] & 0xFFFFFF) != (bitmap.Pixels[i] & 0xFFFFFF);
            EXPECT_EQ(differ, 0) << "the same pixels as the bitmap";
        }
    }
}

} // namespace
