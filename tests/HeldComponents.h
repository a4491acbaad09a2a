// A component that holds another (an image list, a styler, a linked control) lets go of it when it is
// freed, and goes on painting and taking input without it. Each area's table builds a holder and its
// target, frees the target, and then paints the holder, clicks it and presses keys in it; the sanitizer
// build shows any read of the freed target.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"

namespace heldtest {

struct THeld {
    THeld(plat::TControl* AHolder, plat::TComponent* ATarget, std::function<bool()> ADropped,
          std::function<void()> AUse = {}, bool AClick = true)
        : Holder(AHolder), Target(ATarget), Dropped(std::move(ADropped)), Use(std::move(AUse)),
          Click(AClick) {}
    // What the user sees and works with; shown on the form.
    plat::TControl* Holder;
    // What the holder points at; freed by the test.
    plat::TComponent* Target;
    // Whether the holder has dropped the target (reads no freed memory: compares or asks getters).
    std::function<bool()> Dropped;
    // Work with the holder beyond painting, clicking and keys (a drop-down, a command), if any.
    std::function<void()> Use;
    // Clicks open a menu or a dialog on some holders: those are used through Use alone.
    bool Click;
    // Runs once the form shows, before the target goes: a drag begun, say.
    std::function<void()> Ready;
    // The target is deleted outright, as a program may: its own destructor runs before the news goes out.
    bool Delete = false;
};

struct THeldCase {
    const char* Name;
    std::function<THeld(plat::TForm* Form)> Build;
};

inline std::string CaseName(const ::testing::TestParamInfo<THeldCase>& Info) {
    return Info.param.Name;
}

// An image list of two 16-pixel squares, owned by nobody: freed only by the test.
inline plat::TImageList* LoneImageList() {
    auto* list = new plat::TImageList(nullptr);
    list->SetWidth(16);
    list->SetHeight(16);
    for (plat::TColor c : {plat::TColor(0x2060D0), plat::TColor(0x30A040)}) {
        plat::TBitmap b;
        b.SetSize(16, 16);
        b.Canvas()->Brush()->SetColor(c);
        b.Canvas()->FillRect(plat::TRect(0, 0, 16, 16));
        list->Add(&b, nullptr);
    }
    return list;
}

// An edit owned by nobody, on the form: freed only by the test.
inline plat::TEdit* LoneEdit(plat::TForm* Form) {
    auto* edit = new plat::TEdit(nullptr);
    edit->SetParent(Form);
    edit->SetBounds(20, 200, 120, 24);
    return edit;
}

// Menus of one item (the main menu's with an item below it), owned by nobody.
inline plat::TPopupMenu* LonePopupMenu() {
    auto* menu = new plat::TPopupMenu(nullptr);
    auto* item = new plat::TMenuItem(menu);
    item->SetCaption("Item");
    item->SetImageIndex(0);
    menu->Items()->Add(item);
    return menu;
}

inline plat::TMainMenu* LoneMainMenu() {
    auto* menu = new plat::TMainMenu(nullptr);
    for (const char* caption : {"&File", "&Window"}) {
        auto* item = new plat::TMenuItem(menu);
        item->SetCaption(caption);
        auto* sub = new plat::TMenuItem(menu);
        sub->SetCaption("Item");
        item->Add(sub);
        menu->Items()->Add(item);
    }
    return menu;
}

// Frees the target and works the holder; the form is the holder's form, shown.
inline void FreeTargetAndUseHolder(plat::TTestDriver& Driver, plat::TForm* Form, const THeld& Held) {
    ASSERT_NE(Held.Holder, nullptr);
    ASSERT_NE(Held.Target, nullptr);
    Form->Show();
    Driver.Pump();
    Driver.Render(Held.Holder);
    if (Held.Ready)
        Held.Ready();

    if (Held.Delete)
        delete Held.Target;
    else
        Held.Target->Free();
    Driver.Pump();
    EXPECT_TRUE(Held.Dropped());
    // What the holder shows now is what it draws from scratch: it redrew without the target.
    const auto shown = Driver.Render(Held.Holder);
    Held.Holder->Invalidate();
    EXPECT_EQ(plat::TTestDriver::PixelsApart(*shown, *Driver.Render(Held.Holder)), 0)
        << "the holder still shows what it lost";
    if (Held.Click) {
        Driver.MoveTo(plat::TTestDriver::CenterOf(Held.Holder));
        Driver.Click(Held.Holder);
        for (uint16_t key : {plat::VK_DOWN, plat::VK_UP, plat::VK_SPACE, plat::VK_RETURN, plat::VK_ESCAPE})
            Driver.PressKey(key);
    }
    if (Held.Use)
        Held.Use();
    Driver.Pump();
    Held.Holder->Invalidate();
    EXPECT_NE(Driver.Render(Held.Holder), nullptr);
}

// Builds the case on a form of its own, frees the target, works the holder and frees the form.
inline void RunHeldCase(const THeldCase& Case) {
    plat::TTestDriver driver;
    auto* form = plat::NewForm<plat::TForm>(plat::Application);
    form->SetBounds(100, 100, 640, 360);
    const THeld held = Case.Build(form);
    FreeTargetAndUseHolder(driver, form, held);
    form->Free();
}

} // namespace heldtest
