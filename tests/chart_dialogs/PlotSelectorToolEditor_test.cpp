// The selector tool's editor as the chart editor's tools page would use it: found by its class name,
// embedded with the tool in its Tag, every control writing its setting at once.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotSelectorTool.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotSelectorToolEditor.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Locale.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// Gives each test a chart holding one selector tool at its default settings, and a shown form to
// take the editor. The tool belongs to the chart and the editor to Host, so the tests free neither
// themselves.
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
    // Runs before the members are destroyed, so Host takes the editor down while Chart and its
    // tool are still alive.
    void TearDown() override { Host->Free(); }

    // Made by class name, as the tools page finds a tool's editor.
    TSelectorToolEditor* Embed() {
        const TClassInfo* editorClass = GetClass(ElementEditorClassName(TSelectorTool::StaticClass()));
        // ASSERT_NE needs a void function, so a failure is only recorded here and Embed returns
        // null, on which its callers stop.
        EXPECT_NE(editorClass, nullptr) << "the editor registers its class";
        if (!editorClass)
            return nullptr;
        auto* editor = dynamic_cast<TSelectorToolEditor*>(editorClass->Create(Host));
        EXPECT_NE(editor, nullptr);
        if (editor) {
            // An object made through its class record gets its AfterConstruction call here, before
            // it is embedded; the test that uses NewForm makes no such call.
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
    // 6, false and true all differ from the defaults 3, true and false that the other tests start
    // from, so a control that was not loaded from the tool shows up. They are set before Embed,
    // since the editor has to load them as it is embedded.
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

    TypeAndLeave(Driver, editor->ESize, "8", false, [] {});
    EXPECT_EQ(Tool->HandleSize(), 8);
    // The down arrow must step from the typed 8 to 7; stepping from the position held before the
    // typing, 3, would give 2.
    Driver.Click(editor->UDSize, editor->UDSize->ButtonRect(btPrev).CenterPoint());
    EXPECT_EQ(Tool->HandleSize(), 7);

    Driver.Click(editor->CBAllowDrag);
    EXPECT_FALSE(Tool->AllowDrag());
    Driver.Click(editor->CBResizeChart);
    EXPECT_TRUE(Tool->AllowResizeChart());

    editor->BColor->SetSymbolColor(0x0000FF);
    EXPECT_EQ(Tool->Brush()->Color(), 0x0000FF) << "the colour button edits the handles' fill";
}

// The handle size the field shows is the tool's once the edit is left: "1000,5" must not give the 100
// it passes through, nor "12abc" 12. Other text is refused with the reason and stays, the tool as it was.
TEST_F(SelectorToolEditor, ATypedSizeCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Too long for any built-in integer type, and expected to be called invalid rather than out of
    // range, unlike 101.
    const std::string digits400(400, '9');
    const std::string outside = "'0' is out of range: enter a whole number from 1 to 100";
    // Taken is the size the tool must end up with. An empty Reason stands for the invalid-integer
    // wording put together in the loop, so the rows for the empty field and for 0, -0 and 101
    // spell theirs out.
    const struct {
        std::string Typed;
        std::optional<int> Taken; // none: refused
        std::string Reason = "";
    } cases[] = {
        {"25", 25},
        {"1000.5", {}},
        {"1000,5", {}},
        {"1,000.5", {}},
        {"1.000,5", {}},
        {"50,00", {}},
        {"", {}, "The field is empty: enter a whole number from 1 to 100"},
        {"0", {}, outside},
        {"-0", {}, "'-0' is out of range: enter a whole number from 1 to 100"},
        {".", {}},
        {",", {}},
        {"12abc", {}},
        {"100", 100},
        {"101", {}, "'101' is out of range: enter a whole number from 1 to 100"},
        {digits400, {}},
    };
    TSelectorToolEditor* editor = Embed();
    ASSERT_NE(editor, nullptr);
    for (const auto& c : cases) {
        // Both decimal separators must give the same outcome: "1000,5" is a fraction in German and
        // "1000.5" in the neutral locale, and neither is taken under either.
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // An earlier case leaves its value in the tool or its refused text in the edit, so
            // both sides start again from 3.
            Tool->SetHandleSize(3);
            editor->UDSize->SetPosition(3);
            const std::string message = TypeAndLeave(Driver, editor->ESize, c.Typed, !c.Taken, [&] {
                EXPECT_EQ(Tool->HandleSize(), 3) << "nothing counts while the edit is typed in";
            });
            EXPECT_EQ(Tool->HandleSize(), c.Taken.value_or(3));
            EXPECT_EQ(editor->ESize->Text(), c.Taken ? std::to_string(*c.Taken) : c.Typed);
            const std::string reason =
                c.Reason.empty() ? "'" + c.Typed + "' is not a valid integer value" : c.Reason;
            EXPECT_EQ(message, c.Taken ? "" : "Size: Incorrect value. Reason: " + reason);
        }
    }
}

// With a null tool the controls can still be clicked and typed in. The fixture's tool stays on the
// chart, and its defaults of true and 3 must survive; CloseQuery shows that the typed 9 does not
// block closing.
TEST_F(SelectorToolEditor, WithoutAToolItLeavesEverythingAlone) {
    auto* editor = NewForm<TSelectorToolEditor>(Host);
    EmbedForm(editor, Host, nullptr);
    Driver.Pump();
    EXPECT_EQ(editor->Tool(), nullptr);
    Driver.Click(editor->CBAllowDrag);
    TypeAndLeave(Driver, editor->ESize, "9", false, [] {});
    EXPECT_TRUE(editor->CloseQuery());
    EXPECT_TRUE(Tool->AllowDrag());
    EXPECT_EQ(Tool->HandleSize(), 3);
}

} // namespace
