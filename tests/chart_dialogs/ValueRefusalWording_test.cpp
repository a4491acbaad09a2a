// The chart dialogs tell a refused value in the words of the chart's message table, which a program may
// change; the platform's own dialogs keep the platform's words.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/PlotConst.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/backend/InputCodes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageDialog.h"

using namespace plat;

namespace {

TEST(ValueRefusalWording, TheChartDialogsTakeTheChartsMessage) {
    TTestDriver driver;
    auto shown = [&driver](const std::function<void()>& Refuse) {
        std::string message;
        driver.AnswerNextModal([&](TCustomForm& box) {
            message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            driver.PressKey(VK_RETURN);
        });
        Refuse();
        EXPECT_EQ(driver.PendingModalAnswers(), 0);
        return message;
    };
    EXPECT_EQ(chart::ChartTextIncorrectValue, "Incorrect value. Reason: %s");
    EXPECT_EQ(
        shown([] { chart::ShowValueErrorAbout("Y, row 3", "'4x' is not a valid floating point value"); }),
        "Y, row 3: Incorrect value. Reason: '4x' is not a valid floating point value");

    const TemporaryChange<std::string> translated(chart::ChartTextIncorrectValue, "Falscher Wert: %s");
    EXPECT_EQ(shown([] { chart::ShowValueErrorAbout("Y, row 3", "100%"); }), "Y, row 3: Falscher Wert: 100%");
    // A field refused as it is left, the refusal that takes the user back to it, speaks the same words.
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(40, 40, 240, 100);
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetBounds(8, 12, 60, 17);
    label->SetCaption("&Angle:");
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(80, 8, 60, 21);
    label->SetFocusControl(edit);
    form->Show();
    EXPECT_EQ(shown([edit] { chart::RefuseTyped(edit, "'12abc'"); }), "Angle: Falscher Wert: '12abc'");
    EXPECT_EQ(shown([] { ShowValueRefusal("Red", "'9x'"); }), "Red: Incorrect value. Reason: '9x'")
        << "the platform's words";
}

} // namespace
