// The series animation, grid band and axis scroll tools as classes: their place in the tool registry
// after the annotation, their names, and their settings written as a layout and read back.
#include <gtest/gtest.h>

#include "PlotToolsTestUtil.h"
#include "chart/PlotToolsAxisScroll.h"
#include "chart/PlotToolsGridBand.h"
#include "chart/PlotToolsSeriesAnimation.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FormText.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// Gives each tool non-default settings, writes it to text and reads that text into a second object
// of the same class, which must then write identical text. The listed fragments catch a setting
// that is not written, and the comparison of whole texts catches one that is written but not read
// back.
TEST(AnimationBandScrollTools, SettingsSurviveALayoutRoundTrip) {
    TToolChart picture;
    TChart* chart = picture.Chart.get();
    TChartSeries* dots = picture.AddDots(3);
    dots->SetName("Dots");

    // The tools have no owner and live on the stack after the picture, so they are destroyed
    // before the chart they are attached to.
    TSeriesAnimationTool animation(nullptr);
    animation.SetDrawEvery(4);
    animation.SetLoop(salCircular);
    animation.SetStartAtMin(false);
    animation.SetStartValue(2.5);
    animation.SetSteps(20);
    TGridBandTool bands(nullptr);
    bands.SetAxis(chart->LeftAxis());
    bands.Band1()->SetColor(clYellow);
    bands.Band1()->SetBackColor(clNavy);
    bands.Band1()->SetStyle(bsDiagCross);
    bands.Band2()->SetTransparency(40);
    bands.Band2()->Gradient()->SetVisible(true);
    TAxisScrollTool scroll(nullptr);
    scroll.SetAxis(chart->RightAxis());
    scroll.SetScrollInverted(true);

    struct TCase {
        TPlotCustomTool* Tool;
        std::vector<std::string> Written;
    };
    const TCase cases[] = {
        {&animation,
         {"DrawEvery = 4", "Loop = salCircular", "StartAtMin = False", "StartValue = 2.5", "Steps = 20"}},
        {&bands,
         {"AxisID = 2", "Band1.BackColor = clNavy", "Band1.Style = bsDiagCross", "Band2.Transparency = 40",
          "Band2.Gradient.Visible = True"}},
        {&scroll, {"AxisID = 3", "ScrollInverted = True"}},
    };
    for (const TCase& c : cases) {
        c.Tool->SetParentChart(chart);
        const std::string text = WriteComponentToText(c.Tool);
        for (const std::string& w : c.Written)
            EXPECT_NE(text.find(w), std::string::npos) << w << " in\n" << text;
        // The class is taken from the tool at run time, which lets one loop serve all three tools.
        // The copy is owned by the unique_ptr; back is only a typed view of it.
        std::unique_ptr<TObject> copy(c.Tool->ClassType().Create(nullptr));
        auto* back = static_cast<TPlotCustomTool*>(copy.get());
        // The text names an axis only by number, such as AxisID = 2 for the left axis, so the copy
        // joins the same chart before it is read.
        back->SetParentChart(chart);
        ReadComponentFromText(text, back);
        EXPECT_EQ(WriteComponentToText(back), text);
    }
    // Defaults are not written.
    TSeriesAnimationTool fresh(nullptr);
    const std::string text = WriteComponentToText(&fresh);
    // The bare name is searched for, without a value, so a default written in any form fails.
    for (const char* name : {"DrawEvery", "Loop", "StartAtMin", "Steps"})
        EXPECT_EQ(text.find(name), std::string::npos) << name << " in\n" << text;
}

TEST(AnimationBandScrollTools, ABandBrushCopiesItsOwnSettings) {
    TGridBandBrush a, b;
    a.SetColor(clRed);
    a.SetBackColor(clLime);
    a.SetTransparency(30);
    a.Gradient()->SetVisible(true);
    a.Gradient()->SetEndColor(clBlue);
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.Assign(&a);
    EXPECT_EQ(b.Color(), clRed);
    EXPECT_EQ(b.BackColor(), clLime);
    EXPECT_EQ(b.Transparency(), 30);
    EXPECT_TRUE(b.Gradient()->Visible());
    EXPECT_EQ(b.Gradient()->EndColor(), clBlue);
    // Assign may already have raised the count, so it restarts here. Lime is the colour b just
    // received from a, so of the two setters below only the gradient's counts.
    changes = 0;
    b.Gradient()->SetStartColor(clGreen);
    b.SetBackColor(clLime);
    EXPECT_EQ(changes, 1) << "the gradient tells the brush's owner; an unchanged colour does not";
}

} // namespace
