// What the tests of the embedded format editors share: a shown form whose page control has one page to
// embed an editor in, and typing into an edit as the user does.
#pragma once

#include <string>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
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
