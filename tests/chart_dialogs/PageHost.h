// What the tests of the embedded format editors share: a shown form whose page control has one page to
// embed an editor in, and typing into an edit as the user does.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/backend/InputCodes.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"

struct TPageHost {
    plat::TForm* Form = nullptr;
    plat::TPageControl* Pages = nullptr;
    plat::TTabSheet* Sheet = nullptr;

    explicit TPageHost(const std::string& PageCaption, int Width = 300, int Height = 200) {
        Form = plat::NewForm<plat::TForm>(plat::Application);
        Form->SetBounds(100, 100, Width, Height);
        Pages = new plat::TPageControl(Form);
        Pages->SetParent(Form);
        Pages->SetAlign(plat::alClient);
        Sheet = new plat::TTabSheet(Form);
        Sheet->SetCaption(PageCaption);
        Sheet->SetPageControl(Pages);
        Form->Show();
    }
    ~TPageHost() { Form->Free(); }
    TPageHost(const TPageHost&) = delete;
    TPageHost& operator=(const TPageHost&) = delete;
};

inline void TypeInto(plat::TTestDriver& Driver, plat::TEdit* Edit, const std::string& Text) {
    Edit->SetFocus();
    Edit->SelectAll();
    Driver.Type(Text);
    Driver.Pump();
}

// Types Text into a number field as the user does (Delete for no text), runs WhileTyped, and leaves the
// field with Tab. The message shown then (answered with Enter) when Refused, else "" and none may show. A
// refusal takes the user back to the field, the refused text selected for the correction.
inline std::string TypeAndLeave(plat::TTestDriver& Driver, plat::TEdit* Edit, const std::string& Text,
                                bool Refused, const std::function<void()>& WhileTyped) {
    std::string message;
    if (Refused)
        Driver.AnswerNextModal([&](plat::TCustomForm& box) {
            message = dynamic_cast<plat::TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(plat::VK_RETURN);
        });
    Edit->SetFocus();
    Edit->SelectAll();
    if (Text.empty())
        Driver.PressKey(plat::VK_DELETE);
    else
        Driver.Type(Text);
    WhileTyped();
    Driver.PressKey(plat::VK_TAB);
    Driver.Pump();
    EXPECT_EQ(Edit->Focused(), Refused) << "the user is back in a refused field only";
    if (Refused)
        EXPECT_EQ(Edit->SelText(), Edit->Text());
    EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "no message";
    return message;
}
