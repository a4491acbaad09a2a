#include <gtest/gtest.h>

#include "platform/gfx/Region.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"
#include "tests/ui/toolbars/CompactWindowUtil.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;
using namespace ui;

namespace {

TEST(GlowMenuButtonTest, ANewOneIs32WideAndShowsItsDropDownPart) {
    TKvxGlowMenuButton button(nullptr);
    EXPECT_EQ(button.Width(), 32);
    EXPECT_TRUE(button.DropDownButton());
    EXPECT_TRUE(button.HasDropDown());
    button.SetDropDownButton(false);
    EXPECT_TRUE(button.HasDropDown()) << "the drop-down part stays whatever the property says";
    RegisterToolbarsClasses();
    EXPECT_NE(GetClass("TKvxGlowMenuButton"), nullptr);

    // A layout keeps a switched-off drop-down part.
    button.SetName("Menu");
    const std::string text = WriteComponentToText(&button);
    TKvxGlowMenuButton back(nullptr);
    ReadComponentFromText(text, &back);
    EXPECT_FALSE(back.DropDownButton()) << text;
    EXPECT_NE(GetClass("TKvxPage"), nullptr) << "layouts make pages by name";
}

// The clone inside the window: counts the hide messages the window posts it.
class TCloneProbe : public TKvxCustomToolBar {
public:
    using TKvxCustomToolBar::TKvxCustomToolBar;
    int Hides = 0;

protected:
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == CompactWinHideMessage)
            ++Hides;
        TKvxCustomToolBar::Dispatch(Message);
    }
};

class CompactWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 500, 300);
        Compacted = new TKvxToolBar(Form);
        Compacted->SetParent(Form);
        Compacted->SetBounds(10, 10, 45, 80);
        Button = new TKvxGlowButton(Compacted);
        Button->SetParent(Compacted);
        Window = new TCompactWindow(Compacted);
        Window->SetParent(Compacted);
        Clone = new TCloneProbe(Window);
        Clone->SetAutoSize(false);
        Clone->SetParent(Window);
        Clone->SetBounds(0, 0, 100, 80);
        static_cast<TControl*>(Clone)->SetCaption("Capture");
        Clone->SetShowCaption(true);
        Clone->SetCaptionPosition(toolbar::cpBottom);
        auto* start = new TKvxToolBarButton(Window);
        start->SetCaption("Start");
        start->SetShowCaption(true);
        start->SetKvxToolBar(Clone);
        Window->SetKvxToolBar(Clone);
        Window->SetDropDownButton(Button);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    // Shows the window as the compact button does and gives it the activation.
    void Open() {
        Button->SetDown(true);
        Window->UpdateCompactWindowSize();
        Window->SetBounds(200, 200, Window->Width(), Window->Height());
        Window->Show();
        Window->UpdateCompactWindowRegion();
        Driver.Click(Clone, TPoint(50, 40));
        Driver.Pump();
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxToolBar* Compacted = nullptr;
    TKvxGlowButton* Button = nullptr;
    TCompactWindow* Window = nullptr;
    TCloneProbe* Clone = nullptr;
};

TEST_F(CompactWindowTest, WrapsItsToolbarInAOnePixelFrameOfTheStylersColour) {
    Window->UpdateCompactWindowSize();
    EXPECT_EQ(Window->Width(), 102);
    EXPECT_EQ(Window->Height(), 82);
    EXPECT_EQ(Clone->Left(), 1);
    EXPECT_EQ(Clone->Top(), 1);
    EXPECT_EQ(Window->Color(), Clone->CurrentStyler()->Color()->Color());

    const LONG_PTR style = GetWindowLongPtr(Window->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP) << "a drop-down, though the toolbar is its parent";
    EXPECT_FALSE(style & WS_CHILD);

    Window->UpdateCompactWindowRegion();
    TRegion region;
    ASSERT_NE(GetWindowRgn(Window->Handle(), region), 0);
    EXPECT_FALSE(region.Contains(0, 0)) << "rounded corners";
    EXPECT_TRUE(region.Contains(2, 0));
    EXPECT_TRUE(region.Contains(101, 40));
}

TEST_F(CompactWindowTest, OnlyTheBottomRightCornerSizesTheWindow) {
    Window->UpdateCompactWindowSize();
    struct {
        TPoint At;
        LRESULT Code;
    } const cases[] = {
        {{93, 73}, HTBOTTOMRIGHT}, {{101, 81}, HTBOTTOMRIGHT}, {{92, 73}, HTNOWHERE},
        {{93, 72}, HTNOWHERE},     {{0, 0}, HTNOWHERE},        {{50, 40}, HTNOWHERE},
    };
    for (const auto& c : cases) {
        const TPoint s = Window->ClientToScreen(c.At);
        EXPECT_EQ(Window->Perform(WM_NCHITTEST, 0, MAKELPARAM(s.X, s.Y)), c.Code) << c.At.X << "," << c.At.Y;
    }
}

TEST_F(CompactWindowTest, HidesOneTickAfterLosingTheActivationAndTellsItsToolbar) {
    Open();
    ASSERT_TRUE(Window->Visible());
    if (Driver.IsHeadless()) {
        TRect r;
        GetWindowRect(Window->Handle(), r);
        InflateRect(r, 20, 20);
        TTestDriver::SavePng(*Driver.RenderScreen(r), TestOutputDir("ribbon") + "/page-compact-window.png");
    }
    Driver.Click(Form, TPoint(400, 250));
    EXPECT_TRUE(Window->Visible()) << "not before the timer's tick";
    Driver.Advance(2);
    Driver.Pump();
    EXPECT_FALSE(Window->Visible());
    EXPECT_FALSE(Button->Down()) << "the compact button is released";
    EXPECT_EQ(Clone->Hides, 1);
}

TEST_F(CompactWindowTest, StaysOpenWhileItsAutoHideFlagIsCleared) {
    Open();
    Window->SetHideOnDeactivate(false);
    Driver.Click(Form, TPoint(400, 250));
    Driver.Advance(5);
    Driver.Pump();
    EXPECT_TRUE(Window->Visible());
    EXPECT_EQ(Clone->Hides, 0);
}

TEST_F(CompactWindowTest, StaysOpenBehindADropDownMenuOfTheCompactedToolbarsClone) {
    auto* menu = new TPopupMenu(Form);
    auto* item = new TMenuItem(Form);
    item->SetCaption("Settings");
    menu->Items()->Add(item);
    auto* mode = new TKvxGlowButton(Form);
    mode->SetBounds(60, 2, 36, 40);
    mode->SetDropDownButton(true);
    mode->SetDropDownSplit(false);
    mode->SetDropDownMenu(menu);
    mode->SetVisible(false);
    mode->SetParent(Clone);
    // Hidden, the compacted toolbar no longer stands behind the window: it goes with the menu open.
    for (const bool compactedVisible : {true, false}) {
        Open();
        ASSERT_TRUE(Window->Visible());
        mode->SetVisible(true); // after Open's click, which would have dropped its menu
        Compacted->SetVisible(compactedVisible);
        ASSERT_TRUE(Window->Visible());
        bool openWhileDropped = false;
        SetMenuLoopHook([&](TMenu*) {
            Window->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
            Driver.Advance(5);
            Driver.Pump();
            openWhileDropped = Window->Visible();
            Driver.PressKey(VK_ESCAPE);
        });
        const ScopeGuard unhook([] { SetMenuLoopHook(nullptr); });
        Driver.Press(TTestDriver::ScreenPoint(mode, TPoint(18, 20)));
        Driver.Release(TTestDriver::ScreenPoint(mode, TPoint(18, 20)));
        Driver.Pump();
        EXPECT_EQ(openWhileDropped, compactedVisible) << compactedVisible;
        Window->Hide();
        mode->SetVisible(false);
        Compacted->SetVisible(true);
        Driver.Pump();
    }
}

} // namespace

namespace {

class MinimizedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 600, 400);
        Pager = new TKvxToolBarPager(Form);
        Pager->SetParent(Form);
        for (int i = 0; i < 2; ++i) {
            auto* page = new TKvxPage(Form);
            page->AssignPager(Pager);
            page->SetCaption(i ? "View" : "Home");
        }
        Pager->SetActivePage(Pager->Pages(0));
        Bar = new TKvxToolBar(Form);
        Bar->SetAutoSize(false);
        Bar->SetBounds(0, 0, 120, 60);
        Bar->SetParent(Pager->Pages(0));
        Pager->Loaded();
        Form->Show();
        Driver.Pump();
        Pager->Collapse();
        Pager->ShowMinimizedPopup();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxToolBarPager* Pager = nullptr;
    TKvxToolBar* Bar = nullptr;
};

TEST_F(MinimizedWindowTest, ShowsTheCompanionPageAndClosesOneTickAfterLosingTheActivation) {
    TMinimizedRibbonWindow* window = Pager->MinimizedWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Visible());
    TKvxPage* companion = window->Page();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion, Pager->Pages(0)->CompanionPage());
    EXPECT_EQ(Bar->Parent(), companion);
    EXPECT_EQ(window->Width(), companion->Width() + 3);
    EXPECT_EQ(window->Height(), companion->Height() + 3);
    EXPECT_EQ(companion->BoundsRect().TopLeft(), TPoint(2, 0));
    EXPECT_EQ(TTestDriver::FocusedControl(), Bar) << "the activated window gives its first toolbar the focus";
    if (Driver.IsHeadless())
        TTestDriver::SavePng(*Driver.RenderScreen(TRect(90, 90, 710, 400)),
                             TestOutputDir("ribbon") + "/page-minimized-window.png");

    Driver.Click(Form, TPoint(300, 350));
    EXPECT_NE(Pager->MinimizedWindow(), nullptr) << "not before the timer's tick";
    Driver.Advance(2);
    Driver.Pump();
    EXPECT_EQ(Pager->MinimizedWindow(), nullptr) << "the pager closed it";
    EXPECT_EQ(Bar->Parent(), Pager->Pages(0)) << "the toolbar is back on its page";
}

// The user goes from one group's compact window on the page to another's: the window that lent the first
// one the activation keeps it through the second, and stays open.
TEST_F(MinimizedWindowTest, StaysOpenFromOneCompactWindowToAnother) {
    TKvxToolBar* groups[2] = {};
    for (TKvxToolBar*& group : groups) {
        group = new TKvxToolBar(Form);
        group->SetCompactCaption(&group == &groups[0] ? "Clipboard" : "Font");
        group->SetParent(Pager->MinimizedWindow()->Page());
        auto* button = new TKvxGlowButton(Form);
        button->SetCaption("Bold");
        button->SetParent(group);
        group->SetPageLoaded(true);
    }
    Driver.Pump();
    TCompactWindow* first = OpenCompactWindow(Driver, groups[0]);
    ASSERT_TRUE(first);
    TCompactWindow* second = OpenCompactWindow(Driver, groups[1]);
    ASSERT_TRUE(second);
    Driver.Advance(5);
    EXPECT_FALSE(first->Visible());
    EXPECT_TRUE(second->Visible());
    EXPECT_NE(Pager->MinimizedWindow(), nullptr) << "the window closed";
}

TEST_F(MinimizedWindowTest, StaysOpenWithoutAutoHideAndWhenThePagerTakesTheFocus) {
    TMinimizedRibbonWindow* window = Pager->MinimizedWindow();
    ASSERT_NE(window, nullptr);
    window->SetHideOnDeactivate(false);
    Driver.Click(Form, TPoint(300, 350));
    Driver.Advance(5);
    Driver.Pump();
    EXPECT_EQ(Pager->MinimizedWindow(), window);
    EXPECT_TRUE(window->Visible());

    window->SetHideOnDeactivate(true);
    Driver.Click(Bar, TPoint(10, 10));
    Pager->SetTabStop(true);
    Pager->SetFocus();
    Driver.Advance(5);
    Driver.Pump();
    EXPECT_EQ(Pager->MinimizedWindow(), window) << "focus on the pager is the pager's to handle";
}

} // namespace

namespace {

// The drop-downs of a ribbon among the rest of a desktop: whatever the user turns to, they close.
class PagerPopupDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetCaption("Ribbon");
        Form->SetBounds(100, 100, 600, 400);
        Pager = new TKvxToolBarPager(Form);
        Pager->SetParent(Form);
        for (const char* caption : {"Home", "View"}) {
            auto* page = new TKvxPage(Form);
            page->AssignPager(Pager);
            page->SetCaption(caption);
        }
        Pager->SetActivePage(Pager->Pages(0));
        Bar = new TKvxToolBar(Form);
        Bar->SetName("Clipboard");
        // The group's button on the minimized page says what it drops, as a user's ribbon would.
        Bar->SetCaption("Clipboard");
        Bar->SetCompactCaption("Clipboard");
        Bar->SetParent(Pager->Pages(0));
        for (const char* caption : {"Paste", "Copy"}) {
            auto* b = new TKvxGlowButton(Form);
            b->SetCaption(caption);
            b->SetParent(Bar);
        }
        Pager->Loaded();
        Other = NewForm<TForm>(Application);
        Other->SetCaption("Another window");
        Other->SetBounds(760, 100, 300, 200);
        Other->Show();
        Form->Show();
        Driver.Pump();
        Desktop.Focus(Form->Handle());
    }
    void TearDown() override {
        Form->Free();
        Other->Free();
    }

    TTestDriver Driver;
    TDesktop Desktop{Driver};
    TForm* Form = nullptr;
    TForm* Other = nullptr;
    TKvxToolBarPager* Pager = nullptr;
    TKvxToolBar* Bar = nullptr;
};

// Opened by its button, the compact window has the activation without a click in it, so it loses it to
// whatever the user turns to: the document, another tab, another window, another program.
TEST_F(PagerPopupDesktop, TheCompactWindowClosesWhenTheUserTurnsElsewhere) {
    struct TCase {
        const char* Name;
        std::function<void()> Turn;
    };
    const TCase cases[] = {
        {"the document area", [&] { Driver.Click(Form, TPoint(300, 330)); }},
        {"another tab",
         [&] {
             const TRect tab = Pager->TabRect(1);
             Driver.Click(Pager, TPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
         }},
        {"another window", [&] { Driver.Click(Other, TPoint(100, 100)); }},
        {"another program", [&] { Desktop.ActivateOtherProgram(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Pager->SetActivePage(Pager->Pages(0));
        Desktop.Focus(Form->Handle());
        TCompactWindow* window = OpenCompactWindow(Driver, Bar);
        ASSERT_TRUE(window);
        c.Turn();
        Driver.Advance(2);
        EXPECT_TRUE(Desktop.WaitUntil([&] {
            Driver.Advance(2);
            return !window->Visible();
        })) << "the window stayed open";
        EXPECT_FALSE(Bar->CompactButton()->Down());
        window->Hide();
        Bar->SetCompact(false);
        Driver.Pump();
    }
}

// A compact window opened from the minimized ribbon's popup takes the activation from that popup; when
// the user turns elsewhere both close, and a click back in the popup closes only the compact window.
TEST_F(PagerPopupDesktop, TheMinimizedRibbonsPopupClosesWithTheCompactWindowItOpened) {
    struct TCase {
        const char* Name;
        std::function<void(TMinimizedRibbonWindow*)> Turn;
        bool PopupStays;
    };
    const TCase cases[] = {
        {"the document area", [&](TMinimizedRibbonWindow*) { Driver.Click(Form, TPoint(300, 330)); }, false},
        {"another window", [&](TMinimizedRibbonWindow*) { Driver.Click(Other, TPoint(100, 100)); }, false},
        {"another program", [&](TMinimizedRibbonWindow*) { Desktop.ActivateOtherProgram(); }, false},
        {"the popup itself",
         [&](TMinimizedRibbonWindow* popup) { Driver.Click(popup, TPoint(popup->ClientWidth() - 8, 8)); },
         true},
        // The program keeps the compact window open as the user turns away, and closes it later itself.
        {"the document area, the compact window closed by the program after",
         [&](TMinimizedRibbonWindow*) {
             bool mayClose = false;
             Bar->OnCompactCloseQuery = [&mayClose](TObject*, bool& CanClose) { CanClose = mayClose; };
             const ScopeGuard unhook([&] { Bar->OnCompactCloseQuery = nullptr; });
             Driver.Click(Form, TPoint(300, 330));
             Driver.Advance(5);
             ASSERT_TRUE(Bar->CompactWindow() && Bar->CompactWindow()->Visible())
                 << "the compact window closed though the program refused; the popup "
                 << (Pager->MinimizedWindow() ? "stayed open" : "closed") << ", the toolbar "
                 << (Bar->CompactButton() ? "is compact" : "is whole again");
             mayClose = true;
             Bar->HideCompactWindow();
         },
         false},
    };
    Pager->Collapse();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Desktop.Focus(Form->Handle());
        Pager->ShowMinimizedPopup();
        Driver.Pump();
        TMinimizedRibbonWindow* popup = Pager->MinimizedWindow();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(Bar->MinimizedWindowHolding(), popup);
        ASSERT_TRUE(OpenCompactWindow(Driver, Bar));
        // The user's next move comes after the window manager has done what the program asked as the
        // window opened: given it the display's focus.
        ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(Bar->CompactWindow()->Handle()); }));
        // The toolbar going home from the closed popup may take its compact window with it.
        auto compactOpen = [&] { return Bar->CompactWindow() && Bar->CompactWindow()->Visible(); };
        c.Turn(popup);
        EXPECT_TRUE(Desktop.WaitUntil([&] {
            Driver.Advance(2);
            return !compactOpen() && (c.PopupStays || Pager->MinimizedWindow() == nullptr);
        })) << "the compact window "
            << (compactOpen() ? "stayed open" : "closed") << ", the popup "
            << (Pager->MinimizedWindow() ? "stayed open" : "closed");
        if (c.PopupStays) {
            Driver.Advance(4);
            EXPECT_EQ(Pager->MinimizedWindow(), popup) << "the popup the user turned back to closed";
            popup->Hide();
            Driver.Advance(2);
        }
        Bar->SetCompact(false);
        Driver.Pump();
    }
}

// The minimized ribbon's popup leaves the focus with its form's window, as every pop-up does: it closes
// all the same when another program takes the focus from that window.
TEST_F(PagerPopupDesktop, TheMinimizedRibbonsPopupClosesWhenAnotherProgramTakesTheActivation) {
    Pager->Collapse();
    Pager->ShowMinimizedPopup();
    Driver.Pump();
    ASSERT_NE(Pager->MinimizedWindow(), nullptr);
    Desktop.ActivateOtherProgram();
    EXPECT_TRUE(Desktop.WaitUntil([&] {
        Driver.Advance(2);
        return Pager->MinimizedWindow() == nullptr;
    }));
}

} // namespace

namespace {

// Dropped down by a click on its tab, the minimized ribbon's page closes as a menu does, every time the user
// opens it again: on a click in the form's document area, on Escape at the toolbar or at one of its buttons,
// on Up at one of its buttons, and still on a click on its tab or in another window. The keys go back to
// the tab. The pager takes key tips, so it is a tab stop: the form hands it the focus back whenever a click
// activates the form, which is not the user turning to it.
TEST_F(PagerPopupDesktop, TheMinimizedRibbonsPageClosesOnAClickInItsFormAndOnEscape) {
    struct TCase {
        const char* Name;
        std::function<void()> Turn;
        TForm* ActiveAfter;
        bool BackToTheTab;
    };
    auto clickTab = [&] {
        const TRect tab = Pager->TabRect(0);
        Driver.Click(Pager, TPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    };
    auto keyAtCopy = [&](uint16_t Key) {
        auto* button = dynamic_cast<TWinControl*>(TTestDriver::FindByCaption(Bar, "Copy"));
        ASSERT_TRUE(button && button->CanFocus());
        button->SetFocus();
        Driver.PressKey(Key);
    };
    const TCase cases[] = {
        {"a click in the document area", [&] { Driver.Click(Form, TPoint(300, 330)); }, Form, false},
        {"Escape at the toolbar", [&] { Driver.PressKey(VK_ESCAPE); }, Form, true},
        {"Escape at a button", [&] { keyAtCopy(VK_ESCAPE); }, Form, true},
        {"Up at a button", [&] { keyAtCopy(VK_UP); }, Form, true},
        {"a click on its tab",
         [&] {
             Driver.Advance(700);
             clickTab();
         },
         Form, false},
        {"a click in another window", [&] { Driver.Click(Other, TPoint(100, 100)); }, Other, false},
    };
    // Which of the test's windows answers Is, for a failure's message.
    auto whose = [&](const std::function<bool(TForm*)>& Is) {
        return Is(Form) ? "the form" : Is(Other) ? "the other window" : "another window";
    };
    Pager->SetTabStop(true);
    Pager->Collapse();
    Driver.Pump();
    for (const TCase& c : cases)
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE(std::string(c.Name) + ", attempt " + std::to_string(attempt));
            Desktop.Focus(Form->Handle());
            // Apart enough that the tab's clicks are not taken for a double click that expands the pager.
            Driver.Advance(700);
            clickTab();
            ASSERT_TRUE(Desktop.WaitUntil([&] { return Pager->MinimizedPopupShowing(); }));
            TMinimizedRibbonWindow* popup = Pager->MinimizedWindow();
            ASSERT_TRUE(Desktop.WaitUntil([&] { return GetActiveWindow() == popup->Handle(); }));
            c.Turn();
            EXPECT_TRUE(Desktop.WaitUntil([&] {
                Driver.Advance(2);
                return Pager->MinimizedWindow() == nullptr;
            })) << "the page stayed open";
            EXPECT_FALSE(Pager->Expanded());
            EXPECT_EQ(Bar->Parent(), Pager->Pages(0)) << "the toolbar is back on its page";
            EXPECT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(c.ActiveAfter->Handle()); }))
                << "the display's focus is on "
                << whose([&](TForm* F) { return Desktop.HasFocus(F->Handle()); })
                << ", the program's activation on "
                << whose([](TForm* F) { return GetActiveWindow() == F->Handle(); });
            if (c.BackToTheTab) {
                EXPECT_TRUE(Desktop.WaitUntil([&] { return Pager->Focused(); })) << "the keys left the tab";
            }
        }
}

} // namespace

namespace {

// Escape at a button of a compact window opened from the minimized ribbon's page takes the user one step
// up, to the group's button on the page: the page stays open for the keys that follow.
TEST_F(PagerPopupDesktop, EscapeInACompactWindowOfTheMinimizedRibbonsPageLeavesThePageOpen) {
    Pager->Collapse();
    Pager->ShowMinimizedPopup();
    Driver.Pump();
    TMinimizedRibbonWindow* popup = Pager->MinimizedWindow();
    ASSERT_NE(popup, nullptr);
    TCompactWindow* compact = OpenCompactWindow(Driver, Bar);
    ASSERT_TRUE(compact);
    auto* button = dynamic_cast<TWinControl*>(TTestDriver::FindByCaption(compact, "Copy"));
    ASSERT_TRUE(button && button->CanFocus());
    button->SetFocus();
    Driver.PressKey(VK_ESCAPE);
    EXPECT_TRUE(Desktop.WaitUntil([&] {
        Driver.Advance(2);
        return !compact->Visible();
    }));
    Driver.Advance(5);
    EXPECT_EQ(Pager->MinimizedWindow(), popup);
    EXPECT_TRUE(popup->Visible());
    // Where the focus goes once the compact window is gone is the window manager's to say on a desktop.
    if (Driver.IsHeadless()) {
        EXPECT_TRUE(Bar->CompactButton()->Focused()) << "the keys go to the group's button";
    }
    popup->Hide();
    Bar->SetCompact(false);
    Driver.Pump();
}

} // namespace

namespace {

// However a compact window opened from the minimized ribbon's page closes, the page is the drop-down it
// was: on top of its form, closed by Escape or by a click in the form, and the next click on a tab opens a
// page again.
TEST_F(PagerPopupDesktop, AfterItsCompactWindowClosesTheMinimizedRibbonsPageIsAPopupAgain) {
    struct TClose {
        const char* Name;
        // The pictures' name for this way of closing ("" for the first).
        const char* Picture;
        std::function<void(TCompactWindow*, TMinimizedRibbonWindow*)> Close;
    };
    const TClose closes[] = {
        {"Escape at one of its buttons", "",
         [&](TCompactWindow* compact, TMinimizedRibbonWindow*) {
             auto* button = dynamic_cast<TWinControl*>(TTestDriver::FindByCaption(compact, "Copy"));
             ASSERT_TRUE(button && button->CanFocus());
             button->SetFocus();
             Driver.PressKey(VK_ESCAPE);
         }},
        {"a second click on the group's button", "-by-its-button",
         [&](TCompactWindow*, TMinimizedRibbonWindow*) { Driver.Click(Bar->CompactButton()); }},
        {"a click on the page beside it", "-by-a-click-beside",
         [&](TCompactWindow*, TMinimizedRibbonWindow* popup) {
             Driver.Click(popup, TPoint(popup->ClientWidth() - 8, 8));
         }},
        {"one of its buttons whose action closes it", "-by-a-button-in-it",
         [&](TCompactWindow* compact, TMinimizedRibbonWindow*) {
             TControl* paste = TTestDriver::FindByCaption(compact, "Paste");
             ASSERT_TRUE(paste);
             paste->OnClick = [&](TObject*) { Bar->HideCompactWindow(); };
             const ScopeGuard unhook([paste] { paste->OnClick = nullptr; });
             Driver.Click(paste);
         }},
        {"the program", "-by-the-program",
         [&](TCompactWindow*, TMinimizedRibbonWindow*) { Bar->HideCompactWindow(); }},
    };
    struct TTurn {
        const char* Name;
        std::function<void()> Turn;
        bool Picture;
    };
    const TTurn turns[] = {
        {"Escape", [&] { Driver.PressKey(VK_ESCAPE); }, true},
        {"a click in the document area", [&] { Driver.Click(Form, TPoint(300, 330)); }, false},
    };
    auto clickTab = [&] {
        // Apart enough that the tab's clicks are not taken for a double click that expands the pager.
        Driver.Advance(700);
        const TRect tab = Pager->TabRect(0);
        Driver.Click(Pager, TPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    };
    // What the screen shows where the page lies is the page's own picture.
    auto shownOnTop = [&](TMinimizedRibbonWindow* popup) {
        const std::unique_ptr<TImageSurface> own = Driver.Render(popup);
        const TPoint origin = popup->ClientToScreen(TPoint(0, 0));
        const TPoint spots[] = {TPoint(8, 8), TPoint(popup->ClientWidth() / 2, popup->ClientHeight() / 2),
                                TPoint(popup->ClientWidth() - 8, popup->ClientHeight() - 8)};
        if (Driver.IsHeadless()) {
            const std::unique_ptr<TImageSurface> screen = Driver.RenderScreen(
                TRect(origin.X, origin.Y, origin.X + popup->ClientWidth(), origin.Y + popup->ClientHeight()));
            for (const TPoint& s : spots)
                if (TTestDriver::PixelOf(*screen, s.X, s.Y) != TTestDriver::PixelOf(*own, s.X, s.Y))
                    return false;
            return true;
        }
        return Desktop.WaitUntil([&] {
            for (const TPoint& s : spots) {
                const TColor c = TTestDriver::PixelOf(*own, s.X, s.Y);
                const unsigned long rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
                if (Desktop.ServerPixel(popup->Handle(), s) != rgb)
                    return false;
            }
            return true;
        });
    };
    Pager->SetTabStop(true);
    Pager->Collapse();
    Driver.Pump();
    for (const TClose& close : closes)
        for (const TTurn& turn : turns) {
            SCOPED_TRACE(std::string("closed by ") + close.Name + ", then " + turn.Name);
            Desktop.Focus(Form->Handle());
            clickTab();
            ASSERT_TRUE(Desktop.WaitUntil([&] { return Pager->MinimizedPopupShowing(); }));
            TMinimizedRibbonWindow* popup = Pager->MinimizedWindow();
            ASSERT_TRUE(Desktop.WaitUntil([&] { return GetActiveWindow() == popup->Handle(); }));
            TCompactWindow* compact = OpenCompactWindow(Driver, Bar);
            ASSERT_TRUE(compact);
            ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(compact->Handle()); }));
            close.Close(compact, popup);
            ASSERT_TRUE(Desktop.WaitUntil([&] {
                Driver.Advance(2);
                return !compact->Visible();
            })) << "the compact window stayed open";
            Driver.Advance(5);
            ASSERT_EQ(Pager->MinimizedWindow(), popup) << "the page closed with its compact window";
            EXPECT_TRUE(shownOnTop(popup)) << "the page lies under its form";
            const std::string name = std::string(close.Picture) + ".png";
            if (turn.Picture && Driver.IsHeadless())
                TTestDriver::SavePng(*Driver.RenderScreen(Form->BoundsRect()),
                                     TestOutputDir("ribbon") + "/page-after-its-compact-window-closed" +
                                         name);
            turn.Turn();
            EXPECT_TRUE(Desktop.WaitUntil([&] {
                Driver.Advance(2);
                return Pager->MinimizedWindow() == nullptr;
            })) << "the page stayed open";
            EXPECT_EQ(Bar->Parent(), Pager->Pages(0)) << "the toolbar is back on its page";
            if (turn.Picture && Driver.IsHeadless()) {
                TTestDriver::SavePng(*Driver.RenderScreen(Form->BoundsRect()),
                                     TestOutputDir("ribbon") + "/page-closed-after-its-compact-window" +
                                         name);
            } else if (turn.Picture) {
                const std::string wm = Desktop.WindowManagerName();
                Desktop.SaveScreen("ribbon-page-closed-after-its-compact-window" +
                                   std::string(close.Picture) + "-" + (wm.empty() ? "no-wm" : wm) + ".png");
            }
            Bar->SetCompact(false);
            Driver.Pump();
            Desktop.Focus(Form->Handle());
            clickTab();
            EXPECT_TRUE(Desktop.WaitUntil([&] { return Pager->MinimizedPopupShowing(); }))
                << "a click on the tab opened no page";
            if (TMinimizedRibbonWindow* again = Pager->MinimizedWindow())
                again->Hide();
            Driver.Advance(4);
        }
}

} // namespace
