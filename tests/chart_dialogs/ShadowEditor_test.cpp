#include "chart_dialogs/PlotShadowEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chart/PlotCanvas.h"
#include "chart/PlotCanvasButtons.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

class ShadowEditorTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    TPlotShadow Shadow;

    void SetUp() override { RegisterStandardClasses(); }

    void Edit(std::function<void(TPlotShadowEditor&)> answer) {
        Driver.AnswerNextModal(
            [answer](TCustomForm& form) { answer(dynamic_cast<TPlotShadowEditor&>(form)); });
        ShowShadowEditor(nullptr, &Shadow);
    }
};

TEST_F(ShadowEditorTest, TypedValuesReachTheShadowWithinTheirRanges) {
    struct TCase {
        TEdit* TPlotShadowEditor::*Edit;
        const char* Typed;
        std::function<int(const TPlotShadow&)> Read;
        int Expected;
    };
    auto horiz = [](const TPlotShadow& s) { return s.HorizSize(); };
    auto vert = [](const TPlotShadow& s) { return s.VertSize(); };
    auto transparency = [](const TPlotShadow& s) { return static_cast<int>(s.Transparency()); };
    const TCase cases[] = {
        {&TPlotShadowEditor::Edit1, "25", horiz, 25},
        {&TPlotShadowEditor::Edit1, "-1000", horiz, -1000},
        {&TPlotShadowEditor::Edit1, "1500", horiz, 1000},
        {&TPlotShadowEditor::EVertSize, "-7", vert, -7},
        {&TPlotShadowEditor::EVertSize, "-2000", vert, -1000},
        {&TPlotShadowEditor::EShadowTransp, "40", transparency, 40},
        {&TPlotShadowEditor::EShadowTransp, "150", transparency, 100},
    };
    Edit([&](TPlotShadowEditor& editor) {
        EXPECT_TRUE(editor.BOK->Visible());
        for (const TCase& c : cases) {
            TypeInto(Driver, editor.*c.Edit, c.Typed);
            EXPECT_EQ(c.Read(Shadow), c.Expected) << c.Typed;
        }
        Driver.Click(editor.CBSmooth);
        EXPECT_FALSE(Shadow.Smooth());
        Driver.Click(editor.BOK);
    });
}

TEST_F(ShadowEditorTest, OpeningShowsTheShadowAndChangesNothing) {
    Shadow.SetHorizSize(12);
    Shadow.SetVertSize(-4);
    Shadow.SetTransparency(30);
    Shadow.SetSmooth(false);
    Shadow.SetColor(clRed);
    Edit([this](TPlotShadowEditor& editor) {
        EXPECT_EQ(editor.UDShadowSize->Position(), 12);
        EXPECT_EQ(editor.UDShaVert->Position(), -4);
        EXPECT_EQ(editor.UDShadowTransp->Position(), 30);
        EXPECT_FALSE(editor.CBSmooth->Checked());
        EXPECT_EQ(editor.BShadowColor->SymbolColor(), clRed);
        TTestDriver::SavePng(*Driver.Render(&editor), TestOutputDir("chart-dialogs") + "/shadow-editor.png");
        Driver.Click(editor.BOK);
    });
    EXPECT_EQ(Shadow.HorizSize(), 12);
    EXPECT_EQ(Shadow.VertSize(), -4);
    EXPECT_EQ(Shadow.Transparency(), 30);
    EXPECT_FALSE(Shadow.Smooth());
}

// Embedded as a page, the editor is reloaded for other shadows while it shows: a shadow beyond the
// up-downs' ranges keeps its sizes until the user changes them.
TEST_F(ShadowEditorTest, EmbeddedEditorLoadsWithoutWritingBack) {
    TPageHost host("Shadow");
    TPlotShadowEditor* editor = EmbedShadowEditor(host.Sheet);
    EXPECT_EQ(editor->Owner(), host.Form);
    EXPECT_FALSE(editor->BOK->Visible());

    Shadow.SetHorizSize(1500);
    Shadow.SetVertSize(-3000);
    editor->SetShadow(&Shadow);
    Driver.Pump();
    EXPECT_EQ(Shadow.HorizSize(), 1500);
    EXPECT_EQ(Shadow.VertSize(), -3000);

    TypeInto(Driver, editor->EVertSize, "9");
    EXPECT_EQ(Shadow.VertSize(), 9);
}

} // namespace
