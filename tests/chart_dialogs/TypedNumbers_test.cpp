#include "chart_dialogs/TypedNumbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/backend/InputCodes.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"
#include "ui/controls/KvxSpin.h"

using namespace plat;

namespace {

// A dialog of a programmer's own that checks its spin edit on OK: the refusal names the field the user
// sees, as every refusal does, and takes the user back to it; a message that names what it refuses
// itself stands as it is.
TEST(TypedNumbersRefuseField, NamesTheFieldOfTheReasonItIsGiven) {
    RegisterStandardClasses();
    TTestDriver Driver;
    auto* form = new TForm(nullptr);
    const struct Freed {
        TForm* Form;
        ~Freed() { delete Form; }
    } freed{form};
    form->SetBounds(40, 40, 240, 100);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(8, 12, 60, 17);
    label->SetCaption("&Frames:");
    auto* spin = new ui::TKvxSpinEdit(form);
    spin->SetParent(form);
    spin->SetBounds(80, 8, 60, 21);
    spin->SetMinValue(1);
    spin->SetMaxValue(32);
    label->SetFocusControl(spin);
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(80, 40, 60, 21);
    form->Show();
    Driver.Pump();

    const struct {
        const char* Call;
        std::function<bool()> Refuse;
        std::string Message;
    } cases[] = {
        {"RefuseField", [spin] { return chart::RefuseField(spin, spin->RefusalReason()); },
         "Frames: '40' is out of range: enter a whole number from 1 to 32"},
        {"RefuseFieldWithMessage",
         [spin] { return chart::RefuseFieldWithMessage(spin, "40 Frames are more than the camera holds"); },
         "40 Frames are more than the camera holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Call);
        other->SetFocus();
        spin->SetTextProp("40");
        std::string shown;
        Driver.AnswerNextModal([&](TCustomForm& box) {
            shown = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(VK_RETURN);
        });
        EXPECT_FALSE(c.Refuse());
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(shown, c.Message);
        EXPECT_EQ(TTestDriver::FocusedControl(), spin) << "the user is back in the field";
        EXPECT_EQ(spin->SelText(), "40");
    }
}

} // namespace
