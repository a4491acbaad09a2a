/*
 * Drives a font editor through simulated mouse and keyboard input and checks what reaches the
 * chart font it edits. The fixture embeds the editor in a host form's page and points it at a font
 * the test owns, so a change is read straight from that font. Dialogs are modal: their answer is
 * queued before the click that opens them, and runs while that click is still being handled. The
 * tests cover the colour swatch, the spacing field, the font and shadow dialogs, refused numbers,
 * and loading a font without changing it.
 */
#include "chart_dialogs/PlotEdiFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/PlotCanvas.h"
#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/rtl/Locale.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Shape.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// A font editor embedded in a page of a host form, as the shape editor holds it.
class FontEditorTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    // Declared before Host, so it is destroyed after the form whose editor keeps a pointer to it.
    TPlotFont Font;
    std::unique_ptr<TPageHost> Host;
    TPlotFontEditor* Editor = nullptr;

    void SetUp() override {
        RegisterStandardClasses();
        Host = std::make_unique<TPageHost>("Text");
        Host->Form->SetCaption("Title font");
        Editor = EmbedFontEditor(Host->Sheet);
        Editor->SetFont(&Font);
        Driver.Pump();
    }

    // Answers the next colour dialog with a red of the given strength.
    void AnswerColor(int Red) {
        // Red is captured by value because the answer runs after this method has returned.
        Driver.AnswerNextModal([this, Red](TCustomForm& form) {
            for (auto [name, value] :
                 {std::pair{"RedEdit", Red}, std::pair{"GreenEdit", 0}, std::pair{"BlueEdit", 0}})
                dynamic_cast<TEdit*>(form.FindComponent(name))->SetTextProp(std::to_string(value));
            Driver.ClickButton(&form, "OK");
        });
    }
};

TEST_F(FontEditorTest, AnyMouseButtonOnTheSwatchPicksTheColour) {
    EXPECT_EQ(Editor->SHText->Brush()->Color(), clBlack);
    // The colour differs on each pass (100, 150, 200), so a button that did nothing would leave
    // the previous red and fail.
    int red = 100;
    for (TTestMouseButton button : {tbLeft, tbRight, tbMiddle}) {
        AnswerColor(red);
        Driver.Click(Editor->SHText, TPoint(10, 10), button);
        // Zero pending answers proves that the click really opened the dialog.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0) << button;
        EXPECT_EQ(Font.Color(), RGB(red, 0, 0)) << button;
        EXPECT_EQ(Editor->SHText->Brush()->Color(), RGB(red, 0, 0)) << button;
        red += 50;
    }
}

TEST_F(FontEditorTest, ControlsEditTheFontAtOnce) {
    TypeAndLeave(Driver, Editor->Edit2, "7", false, [] {});
    EXPECT_EQ(Font.InterCharSize(), 7);

    Driver.Click(Editor->CBOutGrad);
    EXPECT_TRUE(Font.Gradient()->Outline());

    // Runs after the spacing and outline were changed, so that the checks below can show they
    // survive the font dialog.
    Driver.AnswerNextModal([this](TCustomForm& form) {
        auto* size = dynamic_cast<TEdit*>(form.FindComponent("SizeEdit"));
        ASSERT_NE(size, nullptr);
        TypeInto(Driver, size, "17");
        Driver.ClickButton(&form, "OK");
    });
    Driver.Click(Editor->Button3);
    EXPECT_EQ(Font.Size(), 17);
    // The font dialog knows nothing of the chart font's own parts: they stay.
    EXPECT_EQ(Font.InterCharSize(), 7);
    EXPECT_TRUE(Font.Gradient()->Outline());

    Driver.AnswerNextModal([this](TCustomForm& form) {
        // The cast to a reference throws if another form opens, so the test cannot pass on the
        // wrong dialog.
        auto& shadow = dynamic_cast<TPlotShadowEditor&>(form);
        // The dialog must hold the font's own shadow object, which is why the 6 set here is read
        // from the font afterwards.
        EXPECT_EQ(shadow.Shadow(), Font.Shadow());
        EXPECT_EQ(form.Owner(), Host->Form);
        shadow.UDShadowSize->SetPosition(6);
        Driver.Click(shadow.BOK);
    });
    Driver.Click(Editor->BShadow);
    EXPECT_EQ(Font.Shadow()->HorizSize(), 6);

    TTestDriver::SavePng(*Driver.Render(Host->Form), TestOutputDir("chart-dialogs") + "/font-editor.png");
}

// The spacing the field shows is the font's once the edit is left: "1000,5" must not give the 10 it
// passes through, nor "12abc" 12. Other text is refused with the reason and stays, the font as it was.
TEST_F(FontEditorTest, ATypedSpacingCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Too long for any built-in integer type; the expected message is the one for invalid
    // integers, not the range one.
    const std::string digits400(400, '9');
    const struct {
        std::string Typed;
        std::optional<int> Taken; // none: refused
        // Left empty, it stands for the "not a valid integer value" message built in the loop.
        std::string Reason = "";
    } cases[] = {
        {"25", 25},
        {"1000.5", {}},
        {"1000,5", {}},
        {"1,000.5", {}},
        {"1.000,5", {}},
        {"50,00", {}},
        {"", {}, "The field is empty: enter a whole number from -100 to 100"},
        {"0", 0},
        {"-0", 0},
        {".", {}},
        {",", {}},
        {"12abc", {}},
        {"-100", -100},
        {"101", {}, "'101' is out of range: enter a whole number from -100 to 100"},
        {digits400, {}},
    };
    for (const auto& c : cases) {
        // Both locales expect the same result: "1000,5" is refused even where the comma is the
        // decimal separator.
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // No row is taken as 3, so a kept value cannot be mistaken for an accepted one.
            // Loading the font again also replaces the text a refused row left in the edit.
            Font.SetInterCharSize(3);
            Editor->SetFont(&Font);
            const std::string message = TypeAndLeave(Driver, Editor->Edit2, c.Typed, !c.Taken, [&] {
                EXPECT_EQ(Font.InterCharSize(), 3) << "nothing counts while the edit is typed in";
            });
            EXPECT_EQ(Font.InterCharSize(), c.Taken.value_or(3));
            // Accepted text is shown in normal form, so "-0" becomes "0", while refused text stays
            // as typed.
            EXPECT_EQ(Editor->Edit2->Text(), c.Taken ? std::to_string(*c.Taken) : c.Typed);
            const std::string reason =
                c.Reason.empty() ? "'" + c.Typed + "' is not a valid integer value" : c.Reason;
            EXPECT_EQ(message, c.Taken ? "" : "Inter-char spacing: Incorrect value. Reason: " + reason);
        }
    }
}

TEST_F(FontEditorTest, LoadingAFontWritesNothingBack) {
    TPlotFont wide;
    // 150 lies above the field's limit of 100, so a load that wrote the edit's value back could
    // not go unnoticed if it were limited to that range.
    wide.SetInterCharSize(150);
    Editor->SetFont(&wide);
    Driver.Pump();
    EXPECT_EQ(wide.InterCharSize(), 150);
    EXPECT_EQ(Editor->EditedFont(), &wide);
}

} // namespace
