// The tool classes as a set: their place in the tool registry, their names, and their published
// settings written as a layout (text and binary) and read back.
#include <gtest/gtest.h>

#include "PlotToolsTestUtil.h"
#include "chart/PlotSelectorTool.h"
#include "chart/PlotToolsAxisScroll.h"
#include "chart/PlotToolsCursor.h"
#include "chart/PlotToolsDrawLine.h"
#include "chart/PlotToolsGridBand.h"
#include "chart/PlotToolsImage.h"
#include "chart/PlotToolsMarksTip.h"
#include "chart/PlotToolsRectangle.h"
#include "chart/PlotToolsRotate.h"
#include "chart/PlotToolsSeriesAnimation.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ComponentStream.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/Stream.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// The tool gallery lists the tools in the registry's order; layouts name them by class.
TEST(PlotTools, RegisterInTheGalleryOrderUnderTheirNames) {
    // One row per tool: the class and the two strings an instance must report for it.
    struct TCase {
        const TClassInfo* Class;
        const char* Description;
        const char* Editor;
    };
    // The order of the rows is part of the test, so a new tool has to be inserted at its place in
    // the registry.
    const TCase cases[] = {
        {&TCursorTool::StaticClass(), "Cursor", "TCursorToolEditor"},
        {&TDragMarksTool::StaticClass(), "Drag Marks", "TDragMarksToolEditor"},
        {&TAxisArrowTool::StaticClass(), "Axis Arrows", "TAxisArrowToolEditor"},
        {&TDrawLineTool::StaticClass(), "Draw Line", "TDrawLineEdit"},
        {&TNearestTool::StaticClass(), "Nearest Point", "TNearestToolEdit"},
        {&TColorBandTool::StaticClass(), "Color Band", "TColorBandToolEditor"},
        {&TColorLineTool::StaticClass(), "Color Line", "TColorLineToolEditor"},
        {&TRotateTool::StaticClass(), "Rotate", "TRotateToolEditor"},
        {&TChartImageTool::StaticClass(), "Image", "TChartImageToolEditor"},
        {&TMarksTipTool::StaticClass(), "Mark Tips", "TMarksTipToolEdit"},
        {&TAnnotationTool::StaticClass(), "Annotation", "TAnnotationToolEdit"},
        {&TSeriesAnimationTool::StaticClass(), "Series Animation", "TSeriesAnimToolEditor"},
        {&TGridBandTool::StaticClass(), "Grid Band", "TGridBandToolEdit"},
        {&TAxisScrollTool::StaticClass(), "Axis Scroll", "TAxisToolEditor"},
        {&TRectangleTool::StaticClass(), "Rectangle", "TAnnotationToolEdit"},
        {&TClipSeriesTool::StaticClass(), "Clip Series", "TSeriesToolEditor"},
        {&TSelectorTool::StaticClass(), "Selector", "TSelectorToolEditor"},
    };
    // The loop below compares only relative positions; this line fixes the first one absolutely.
    EXPECT_EQ(PlotToolTypes().IndexOf(cases[0].Class), 0) << "the cursor comes first";
    int previous = -1;
    for (const TCase& c : cases) {
        const int index = PlotToolTypes().IndexOf(c.Class);
        // Indexes must rise strictly but need not be adjacent, so other tools may be registered
        // between two of these rows.
        EXPECT_GT(index, previous) << c.Class->Name;
        previous = index;
        EXPECT_EQ(GetClass(c.Class->Name), c.Class) << "layouts name tools by class";
        // Created without an owner, the tool belongs to the unique_ptr alone and is destroyed at
        // the end of each pass.
        std::unique_ptr<TObject> tool(c.Class->Create(nullptr));
        auto* t = static_cast<TPlotCustomTool*>(tool.get());
        EXPECT_EQ(t->Description(), c.Description);
        EXPECT_EQ(t->EditorClassName(), c.Editor);
    }
}

// Writes the tool, reads it into a fresh one of its class on the same chart, and writes that again.
void ExpectToolRoundTrip(TPlotCustomTool* Tool, TCustomAxisPanel* Chart,
                     const std::vector<std::string>& Written) {
    // This text is the reference for both ways back, the textual and the binary one.
    const std::string text = WriteComponentToText(Tool);
    // Comparing texts alone would miss a setting that is never written, since it would be absent
    // from both. The fragments prove that the chosen settings do reach the layout.
    for (const std::string& w : Written)
        EXPECT_NE(text.find(w), std::string::npos) << w << " in\n" << text;

    std::unique_ptr<TObject> fromText(Tool->ClassType().Create(nullptr));
    auto* back = static_cast<TPlotCustomTool*>(fromText.get());
    // The chart has to be set before reading: the layout names an axis only by its AxisID, which
    // needs a chart to be resolved against.
    back->SetParentChart(Chart);
    ReadComponentFromText(text, back);
    EXPECT_EQ(WriteComponentToText(back), text);

    // A second fresh tool is used, so nothing read from the text can hide a setting lost in the
    // binary form.
    std::unique_ptr<TObject> fromBinary(Tool->ClassType().Create(nullptr));
    auto* binary = static_cast<TPlotCustomTool*>(fromBinary.get());
    binary->SetParentChart(Chart);
    TMemoryStream stream;
    WriteComponent(stream, Tool);
    // Writing leaves the position at the end of the stream; without the rewind the reader would
    // find no data.
    stream.SetPosition(0);
    ReadComponentFromStream(stream, binary);
    // The binary result is compared as text too, so a mismatch shows up as a readable difference.
    EXPECT_EQ(WriteComponentToText(binary), text);
}

TEST(PlotTools, PublishedSettingsSurviveALayoutRoundTrip) {
    // Declared before the tools, the picture is destroyed after them, so the chart outlives the
    // tools that refer to its axes.
    TToolChart picture;
    TChart* chart = picture.Chart.get();

    TColorLineTool line(nullptr);
    line.SetName("Cursor1");
    // The left axis is expected as AxisID 2 in the text, while the bottom axis used further down
    // is 0.
    line.SetAxis(chart->LeftAxis());
    line.SetValue(3.25);
    line.SetStyle(clCenter);
    line.SetAllowDrag(false);
    line.SetDragRepaint(true);
    line.SetDraw3D(false);
    line.SetDrawBehind(true);
    line.SetNoLimitDrag(true);
    line.Pen()->SetColor(clRed);
    // The fragments cover only some of the settings. DragRepaint, Draw3D, DrawBehind and the pen
    // color are checked only by the equality of the texts after reading back.
    ExpectToolRoundTrip(
        &line, chart,
        {"AxisID = 2", "Value = 3.25", "Style = clCenter", "AllowDrag = False", "NoLimitDrag = True"});

    TNearestTool nearest(nullptr);
    nearest.SetName("Nearest1");
    nearest.SetDrawLine(false);
    nearest.SetFullRepaint(false);
    nearest.SetSize(7);
    nearest.SetStyle(hsDiamond);
    ExpectToolRoundTrip(&nearest, chart,
                    {"Style = hsDiamond", "Size = 7", "FullRepaint = False", "DrawLine = False"});

    TAnnotationTool note(nullptr);
    note.SetName("Note1");
    // The carriage return and the ampersand test the quoting of the text: both have to come back
    // unchanged.
    note.SetText("two\rlines & more");
    note.SetLeft(40);
    note.SetTop(30);
    note.SetWidth(120);
    note.SetHeight(44);
    note.SetTextAlignment(taCenter);
    note.SetPositionUnits(muPercent);
    note.SetCursor(crHandPoint);
    // The callout and the shape are objects inside the tool, so their settings test that nested
    // properties are written and read as well.
    note.Callout()->SetXPosition(200);
    note.Callout()->SetYPosition(150);
    note.Shape()->SetColor(clYellow);
    ExpectToolRoundTrip(&note, chart,
                    {"Width = 120", "Left = 40", "XPosition = 200", "TextAlignment = taCenter"});

    // A second annotation covers placement by a named corner, which the first one, placed by Left
    // and Top, does not use.
    TAnnotationTool corner(nullptr);
    corner.SetName("Corner1");
    corner.SetText("corner");
    corner.SetLeft(40);
    corner.SetPosition(ppRightBottom);
    ExpectToolRoundTrip(&corner, chart, {"Position = ppRightBottom"});

    TAxisArrowTool arrows(nullptr);
    arrows.SetName("Arrows1");
    arrows.SetAxis(chart->BottomAxis());
    arrows.SetHeadWidth(5);
    arrows.SetLength(22);
    arrows.SetPosition(aaEnd);
    arrows.SetScrollInverted(true);
    // A zero has to be written out like any other value; if it were dropped, the fresh tool would
    // keep its own default and the expected fragment would be missing.
    arrows.SetScrollPercent(0);
    arrows.SetSizePercent(70);
    ExpectToolRoundTrip(&arrows, chart, {"AxisID = 0", "Position = aaEnd", "ScrollPercent = 0", "Length = 22"});

    TColorBandTool band(nullptr);
    band.SetName("Band1");
    band.SetAxis(chart->BottomAxis());
    band.SetStartValue(2.5);
    band.SetEndValue(6);
    band.SetColor(clAqua);
    band.SetTransparency(40);
    band.SetDrawBehind(false);
    band.SetResizeStart(true);
    // The pen of the start line and the gradient are reached through the band, so this also covers
    // settings of its inner objects.
    band.StartLinePen()->SetColor(clRed);
    band.Gradient()->SetVisible(true);
    ExpectToolRoundTrip(&band, chart, {"StartValue = 2.5", "ResizeStart = True", "Transparency = 40"});

    TSelectorTool selector(nullptr);
    selector.SetName("Selector1");
    selector.SetAllowDrag(false);
    selector.SetAllowResizeChart(true);
    selector.SetHandleSize(5);
    ExpectToolRoundTrip(&selector, chart, {"HandleSize = 5", "AllowResizeChart = True"});

    TDragMarksTool marks(nullptr);
    marks.SetName("Marks1");
    // Switching the tool off is the only setting changed here besides the name.
    marks.SetActive(false);
    ExpectToolRoundTrip(&marks, chart, {"Active = False"});
}

TEST(PlotTools, ABandReadFromALayoutPutsItsEdgesAtItsValues) {
    TToolChart picture;
    TColorBandTool band(nullptr);
    // Set before the read so that AxisID = 0 can be resolved to the bottom axis of this chart.
    band.SetParentChart(picture.Chart.get());
    ReadComponentFromText(
        "object Band1: TColorBandTool\n  AxisID = 0\n  StartValue = 2\n  EndValue = 7\nend\n", &band);
    EXPECT_EQ(band.Axis(), picture.Bottom());
    EXPECT_EQ(band.StartLine()->Value(), 2);
    EXPECT_EQ(band.EndLine()->Value(), 7);
    EXPECT_EQ(band.StartLine()->Axis(), picture.Bottom());
    // The band is the chart's one tool: its two edge lines are tools inside it and must not be
    // listed with the chart's own.
    EXPECT_EQ(picture.Chart->Tools()->Count(), 1);
}

} // namespace
