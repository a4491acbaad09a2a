// The point series: symbols only, its settings, gallery sub-types and hit test.
#include <gtest/gtest.h>

#include "SeriesTestUtil.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/SeriesPoint.h"
#include "platform/rtl/FormText.h"

using namespace seriestest;

namespace {

// The drawing test looks for pixels of exactly this value, so nothing else in that picture may be
// painted with it.
const TColor kPoint = 0x2080E0;

// A kind whose symbol is not the pointer.
class TNoPointerSeries : public TPointSeries {
public:
    using TPointSeries::TPointSeries;
    // Answering false takes the pointer sub-types away: the gallery must then offer the six common
    // names only, and applying one of the indices 6 to 12 must leave the pointer as it was.
    bool ShowsPointer() const override { return false; }
};

// Gathers the names through the callback in the order the series reports them. The position in the
// result is the index ApplyGallerySubType takes: "Triangle" stands at 7, and case 7 below expects
// psTriangle.
std::vector<std::string> SubTypes(TChartSeries& s) {
    std::vector<std::string> names;
    s.AddGallerySubTypes([&](const std::string& n) { names.push_back(n); });
    return names;
}

} // namespace

TEST(PointSeries, SettingsAssignAndStream) {
    TPointSeries s(nullptr);
    EXPECT_TRUE(s.Pointer()->Visible());
    EXPECT_FALSE(s.DrawLine());
    EXPECT_FALSE(s.DrawArea());
    EXPECT_FALSE(s.ClickableLine());
    EXPECT_EQ(s.Marks()->Callout()->Length(), 0);
    EXPECT_EQ(s.Marks()->Callout()->DefaultLength(), 0);
    EXPECT_EQ(s.EditorClassName(), "TSeriesPointerEditor");

    // The transparency is the symbols'.
    s.SetTransparency(40);
    EXPECT_EQ(s.Pointer()->Transparency(), 40);
    // Now the value goes in through the pointer and is read from the series, so two separate
    // fields kept in step by one setter alone would not pass.
    s.Pointer()->SetTransparency(15);
    EXPECT_EQ(s.Transparency(), 15);

    s.Pointer()->SetColor(0x123456);
    // The fixed colour is set first, so AutoColor can only be the work of this call and not a
    // value left from construction.
    s.SetColorEachPoint(true);
    EXPECT_EQ(s.Pointer()->Color(), AutoColor);

    // From a line series it takes the settings, and stays a point series.
    TLineSeries line(nullptr);
    // Both settings are turned on in the source because they must part ways: Stairs comes over
    // with Assign, ClickableLine stays off.
    line.SetStairs(true);
    line.SetClickableLine(true);
    s.Assign(&line);
    EXPECT_TRUE(s.Stairs());
    EXPECT_TRUE(s.Pointer()->Visible());
    EXPECT_FALSE(s.DrawLine());
    EXPECT_FALSE(s.DrawArea());
    EXPECT_FALSE(s.ClickableLine());

    TPointSeries w(nullptr);
    w.SetName("Dots");
    w.SetTransparency(30);
    w.SetStacked(cssStack);
    const std::string text = WriteComponentToText(&w);
    // The text is searched as well as read back. A new point series already has ClickableLine off,
    // so the last check on the reader alone could not tell whether the value was written.
    for (const char* l : {"Transparency = 30", "Stacked = cssStack", "ClickableLine = False"})
        EXPECT_NE(text.find(l), std::string::npos) << l << "\n" << text;
    TPointSeries back(nullptr);
    ReadComponentFromText(text, &back);
    EXPECT_EQ(back.Transparency(), 30);
    EXPECT_EQ(back.Stacked(), cssStack);
    EXPECT_FALSE(back.ClickableLine());
}

TEST(PointSeries, GallerySubTypes) {
    TPointSeries s(nullptr);
    // These names come first for both kinds, so the indices 0 to 5 mean the same whether or not
    // the symbol is the pointer.
    const std::vector<std::string> common{"Normal", "Colors", "Marks", "Hollow", "No Border", "Gradient"};
    std::vector<std::string> all = common;
    for (const char* n : {"Point 2D", "Triangle", "Star", "Circle", "Down Tri.", "Cross", "Diamond"})
        all.push_back(n);
    EXPECT_EQ(SubTypes(s), all);
    TNoPointerSeries plain(nullptr);
    EXPECT_EQ(SubTypes(plain), common);

    // Pairs a sub-type index with a condition that must be false on a new series and true once the
    // sub-type is applied. Index 0, "Normal", has no entry.
    struct TCase {
        int Index;
        std::function<bool(TPointSeries&)> Holds;
    };
    const TCase cases[] = {
        {1, [](TPointSeries& p) { return p.ColorEachPoint(); }},
        {2, [](TPointSeries& p) { return p.Marks()->Visible(); }},
        {3, [](TPointSeries& p) { return p.Pointer()->Brush()->Style() == bsClear; }},
        {4, [](TPointSeries& p) { return !p.Pointer()->Pen()->Visible(); }},
        {5, [](TPointSeries& p) { return p.Pointer()->Gradient()->Visible(); }},
        {6, [](TPointSeries& p) { return !p.Pointer()->Draw3D(); }},
        {7, [](TPointSeries& p) { return p.Pointer()->Style() == psTriangle; }},
        {8, [](TPointSeries& p) { return p.Pointer()->Style() == psStar; }},
        {9,
         [](TPointSeries& p) {
             // The circle also sets the size to 8 by 8, where a pointer starts with 4.
             return p.Pointer()->Style() == psCircle && p.Pointer()->HorizSize() == 8 &&
                    p.Pointer()->VertSize() == 8;
         }},
        {10, [](TPointSeries& p) { return p.Pointer()->Style() == psDownTriangle; }},
        {11, [](TPointSeries& p) { return p.Pointer()->Style() == psCross; }},
        {12, [](TPointSeries& p) { return p.Pointer()->Style() == psDiamond; }},
    };
    for (const TCase& c : cases) {
        // Each case gets its own series, because settings left by an earlier sub-type could
        // satisfy a later condition.
        TPointSeries p(nullptr);
        EXPECT_FALSE(c.Holds(p)) << c.Index;
        p.ApplyGallerySubType(c.Index);
        EXPECT_TRUE(c.Holds(p)) << c.Index;
        // The pointer sub-types do not apply where the symbol is not the pointer.
        if (c.Index >= 6) {
            TNoPointerSeries n(nullptr);
            n.ApplyGallerySubType(c.Index);
            // Three properties cover the seven pointer sub-types: the style changes for 7 to 12,
            // Draw3D for 6 and the size for 9. All must keep their starting values.
            EXPECT_EQ(n.Pointer()->Style(), psRectangle) << c.Index;
            EXPECT_TRUE(n.Pointer()->Draw3D()) << c.Index;
            EXPECT_EQ(n.Pointer()->HorizSize(), 4) << c.Index;
        }
    }
}

TEST(PointSeries, GalleryPreviewSizesAndSecondSeriesTriangle) {
    TSeriesChart t(200, 150);
    // The order of the two Add calls matters, since the triangle goes to the series added second.
    auto* first = t.Add<TPointSeries>();
    auto* second = t.Add<TPointSeries>();
    first->PrepareForGallery(false);
    second->PrepareForGallery(false);
    EXPECT_EQ(first->Pointer()->HorizSize(), 6);
    EXPECT_EQ(first->Pointer()->VertSize(), 6);
    EXPECT_EQ(first->Pointer()->Style(), psRectangle);
    EXPECT_EQ(second->Pointer()->Style(), psTriangle);
    // In a chart of 40 by 40 the preview symbol is expected at size 4 instead of the 6 above.
    TSeriesChart small(40, 40, 2);
    auto* tiny = small.Add<TPointSeries>();
    tiny->PrepareForGallery(false);
    EXPECT_EQ(tiny->Pointer()->HorizSize(), 4);
}

TEST(PointSeries, DrawsSymbolsOnlyAndHitsThem) {
    TSeriesChart t;
    auto* s = t.Add<TPointSeries>();
    s->SetSeriesColor(kPoint);
    // With the pen hidden the symbols are plain fill, so a stroke in kPoint found below would
    // betray a joining line.
    s->Pointer()->Pen()->SetVisible(false);
    s->AddXY(1, 1);
    s->AddXY(9, 9);
    t.Range(0, 10, 0, 10);
    t.Render();
    // The positions are taken after Render so that they match the axes as drawn; the pixels are
    // then read at the same places.
    const TPoint a(s->CalcXPosValue(1), s->CalcYPosValue(1));
    const TPoint b(s->CalcXPosValue(9), s->CalcYPosValue(9));
    EXPECT_EQ(t.At(a.X, a.Y), kPoint);
    EXPECT_EQ(t.At(b.X, b.Y), kPoint);
    // Nothing joins them.
    const TPoint mid((a.X + b.X) / 2, (a.Y + b.Y) / 2);
    // The box reaches 20 pixels each way from the place of (5, 5), far from the symbols at (1, 1)
    // and (9, 9), and a line between the points would have to cross it.
    EXPECT_EQ(t.Count(kPoint, TRect(mid.X - 20, mid.Y - 20, mid.X + 20, mid.Y + 20)), 0);
    EXPECT_EQ(t.Strokes(kPoint).size(), 0u);

    // Two pixels off the centre still lies within the symbol. Clicked answers with the index of
    // the point, and with -1 where no symbol lies.
    EXPECT_EQ(s->Clicked(a.X + 2, a.Y - 2), 0);
    EXPECT_EQ(s->Clicked(b.X, b.Y), 1);
    EXPECT_EQ(s->Clicked(mid.X, mid.Y), -1);
}
