// The main menu's list of document windows shows each window's caption as it stands: an "&" in a file
// name is no accelerator of the entry.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "ui/drawing/KvxMenus.h"

using namespace plat;
using namespace ui;

namespace {

// Opens an MDI child titled with an ampersand under a frame whose Window item is set as its window
// menu, then has the client window refresh that menu. It looks for the child's numbered entry
// among the item's children and checks that D is not its accelerator.
TEST(KvxMenusWindowNames, TheWindowListShowsACaptionWithAnAmpersandAsItStands) {
    TTestDriver driver;
    TForm* frame = NewForm<TForm>(Application);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(50, 50, 800, 600);
    auto* main = new TKvxMainMenu(frame);
    auto* window = new TMenuItem(frame);
    window->SetCaption("&Window");
    main->Items()->Add(window);
    frame->SetMenu(main);
    frame->SetWindowMenu(window);
    frame->Show();
    driver.Pump();
    TForm* child = NewForm<TForm>(frame);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption("R&D test");
    child->Show();
    driver.Pump();

    SendMessage(frame->ClientHandle(), WM_MDIREFRESHMENU, 0, 0);
    int entries = 0;
    for (int i = 0; i < window->Count(); ++i) {
        const std::string caption = window->Items(i)->Caption();
        // StripHotkey removes accelerator marks, so a bare ampersand would leave "1 RD test" here
        // and match nothing. The count after the loop then catches it.
        if (StripHotkey(caption) == "1 R&D test") {
            ++entries;
            EXPECT_FALSE(IsAccel('D', caption)) << caption;
        }
    }
    EXPECT_EQ(entries, 1);
    delete frame;
    driver.Pump();
}

} // namespace
