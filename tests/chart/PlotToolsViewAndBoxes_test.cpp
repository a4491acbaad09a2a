// The rotate, image, marks tip, rectangle and clip-series tools as classes: their places in the tool
// registry among the others, their names, and their published settings through a layout.
#include <gtest/gtest.h>

#include "PlotToolsTestUtil.h"
#include "chart/PlotToolsImage.h"
#include "chart/PlotToolsMarksTip.h"
#include "chart/PlotToolsRectangle.h"
#include "chart/PlotToolsRotate.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FormText.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

TEST(ViewAndBoxTools, RegisterBetweenTheirNeighboursInTheGalleryOrder) {
    struct TCase {
        const TClassInfo* Class;
        const char* Description;
        const char* Editor;
    };
    const TCase cases[] = {
        {&TColorLineTool::StaticClass(), "Color Line", "TColorLineToolEditor"},
        {&TRotateTool::StaticClass(), "Rotate", "TRotateToolEditor"},
        {&TChartImageTool::StaticClass(), "Image", "TChartImageToolEditor"},
        {&TMarksTipTool::StaticClass(), "Mark Tips", "TMarksTipToolEdit"},
        {&TAnnotationTool::StaticClass(), "Annotation", "TAnnotationToolEdit"},
        {&TRectangleTool::StaticClass(), "Rectangle", "TAnnotationToolEdit"},
        {&TClipSeriesTool::StaticClass(), "Clip Series", "TSeriesToolEditor"},
    };
    int previous = -1;
    for (const TCase& c : cases) {
        const int index = PlotToolTypes().IndexOf(c.Class);
        EXPECT_GT(index, previous) << c.Class->Name;
        previous = index;
        EXPECT_EQ(GetClass(c.Class->Name), c.Class) << "layouts name tools by class";
        std::unique_ptr<TObject> tool(c.Class->Create(nullptr));
        auto* t = static_cast<TPlotCustomTool*>(tool.get());
        EXPECT_EQ(t->Description(), c.Description);
        EXPECT_EQ(t->EditorClassName(), c.Editor);
    }
}

// Writes the tool, reads the text into a fresh one of its class and expects the same text back.
void ExpectRoundTrip(TPlotCustomTool* Tool, TCustomAxisPanel* Chart, const std::vector<std::string>& Written,
                     const std::vector<std::string>& NotWritten = {}) {
    const std::string text = WriteComponentToText(Tool);
    for (const std::string& w : Written)
        EXPECT_NE(text.find(w), std::string::npos) << w << " in\n" << text;
    for (const std::string& w : NotWritten)
        EXPECT_EQ(text.find(w), std::string::npos) << w << " in\n" << text;
    std::unique_ptr<TObject> fresh(Tool->ClassType().Create(nullptr));
    auto* back = static_cast<TPlotCustomTool*>(fresh.get());
    back->SetParentChart(Chart);
    ReadComponentFromText(text, back);
    EXPECT_EQ(WriteComponentToText(back), text);
}

TEST(ViewAndBoxTools, PublishedSettingsSurviveALayoutRoundTrip) {
    TToolChart picture;
    TChart* chart = picture.Chart.get();

    TRotateTool rotate(nullptr);
    rotate.SetName("Rotate1");
    ExpectRoundTrip(&rotate, chart, {}, {"Pen.", "Button", "Style"});
    rotate.SetButton(mbRight);
    rotate.SetInverted(true);
    rotate.SetStyle(rsElevation);
    rotate.Pen()->SetVisible(true);
    ExpectRoundTrip(&rotate, chart,
                    {"Button = mbRight", "Inverted = True", "Style = rsElevation", "Pen.Visible = True"},
                    {"Pen.Mode", "Pen.Color"});

    TMarksTipTool tips(nullptr);
    tips.SetName("Tips1");
    tips.SetMouseAction(mtmClick);
    tips.SetStyle(smsXY);
    ExpectRoundTrip(&tips, chart, {"MouseAction = mtmClick", "Style = smsXY"}, {"HideDelay", "MouseDelay"});

    TChartImageTool image(nullptr);
    image.SetName("Image1");
    image.Picture()->Bitmap()->SetSize(3, 2);
    ExpectRoundTrip(&image, chart, {"Picture.Data"});

    TRectangleTool box(nullptr);
    box.SetName("Box1");
    box.SetText("note");
    ExpectRoundTrip(&box, chart, {"Width = 50", "Left = 10", "Text = 'note'"}, {"AutoSize", "Cursor"});

    TClipSeriesTool clip(nullptr);
    clip.SetName("Clip1");
    clip.SetActive(false);
    ExpectRoundTrip(&clip, chart, {"Active = False"});
}

} // namespace
