// The selector tool's editor as the chart editor's tools page would use it: found by its class name,
// embedded with the tool in its Tag, every control writing its setting at once.
#include <gtest/gtest.h>

#include <memory>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotSelectorTool.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotSelectorToolEditor.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

namespace {

class SelectorToolEditor : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        Chart = std::make_unique<TChart>(nullptr);
        Tool = new TSelectorTool(Chart.get());
        Chart->Tools()->Add(Tool);
        Host = NewForm<TForm>(Application);
        Host->SetBounds(100, 100, 300, 140);
        Host->Show();
    }
    void TearDown() override { Host->Free(); }

    // Made by class name, as the tools page finds a tool's editor.
    TSelectorToolEditor* Embed() {
        const TClassInfo* editorClass = GetClass(ElementEditorClassName(TSelectorTool::StaticClass()));
        EXPECT_NE(editorClass, nullptr) << "the editor registers its class";
        if (!editorClass)
            return nullptr;
        auto* editor = dynamic_cast<TSelectorToolEditor*>(editorClass->Create(Host));
        EXPECT_NE(editor, nullptr);
        if (editor) {
            editor->AfterConstruction();
            EmbedForm(editor, Host, Tool);
            Driver.Pump();
        }
        return editor;
    }

    TTestDriver Driver;
    std::unique_ptr<TChart> Chart;
    TSelectorTool* Tool = nullptr;
    TForm* Host = nullptr;
};

TEST_F(SelectorToolEditor, ShowsTheToolsSettings) {
    Tool->SetHandleSize(6);
    Tool->SetAllowDrag(false);
    Tool->SetAllowResizeChart(true);
    Tool->Brush()->SetColor(0x00FF00);
    TSelectorToolEditor* editor = Embed();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Tool(), Tool);
    EXPECT_EQ(editor->ESize->Text(), "6");
    EXPECT_FALSE(editor->CBAllowDrag->Checked());
    EXPECT_TRUE(editor->CBResizeChart->Checked());
    EXPECT_EQ(editor->BPen->Pen(), Tool->Pen());
    EXPECT_EQ(editor->BColor->SymbolColor(), 0x00FF00);
    EXPECT_EQ(Tool->HandleSize(), 6) << "showing writes nothing back";
    EXPECT_FALSE(Tool->AllowDrag());
    EXPECT_TRUE(Tool->AllowResizeChart());
    TTestDriver::SavePng(*Driver.Render(editor), TestOutputDir("chart-dialogs") + "/selector-editor.png");
}

TEST_F(SelectorToolEditor, EachControlWritesItsSetting) {
    TSelectorToolEditor* editor = Embed();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ESize->Text(), "3");

    Driver.Click(editor->ESize);
    editor->ESize->SetTextProp("");
    Driver.Type("8");
    EXPECT_EQ(Tool->HandleSize(), 8);
    Driver.Click(editor->UDSize, editor->UDSize->ButtonRect(btPrev).CenterPoint());
    EXPECT_EQ(Tool->HandleSize(), 7);

    Driver.Click(editor->CBAllowDrag);
    EXPECT_FALSE(Tool->AllowDrag());
    Driver.Click(editor->CBResizeChart);
    EXPECT_TRUE(Tool->AllowResizeChart());

    editor->BColor->SetSymbolColor(0x0000FF);
    EXPECT_EQ(Tool->Brush()->Color(), 0x0000FF) << "the colour button edits the handles' fill";
}

TEST_F(SelectorToolEditor, WithoutAToolItLeavesEverythingAlone) {
    auto* editor = NewForm<TSelectorToolEditor>(Host);
    EmbedForm(editor, Host, nullptr);
    Driver.Pump();
    EXPECT_EQ(editor->Tool(), nullptr);
    Driver.Click(editor->CBAllowDrag);
    editor->ESize->SetTextProp("9");
    EXPECT_TRUE(Tool->AllowDrag());
    EXPECT_EQ(Tool->HandleSize(), 3);
}

} // namespace
