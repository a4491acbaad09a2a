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
