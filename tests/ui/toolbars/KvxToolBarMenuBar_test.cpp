/*
 * Drives a toolbar that stands in for the main window's menu with simulated keys, clicks and
 * window messages, and checks what it shows and where the menu items end up. A base fixture builds
 * an MDI frame, a three-item menu and a docked bar; a derived fixture adds a hook that runs inside
 * a dropped menu's own loop, because the click or message that drops a menu does not return until
 * the menu closes. Posted messages wait in the queue for such a loop, while sent ones act at once,
 * so the order of the two matters throughout. The layout and focus tests build their own forms
 * instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/InputCodes.h"
#include "platform/rtl/FormText.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowFilter.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/toolbars/KvxOptionWindow.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;

namespace {

// The main window: an MDI frame whose menu is a full-size toolbar on a dock panel.
class MenuBarTest : public ::testing::Test {
protected:
    // Builds the window from the outside in. The menu is filled before the bar receives it, and
    // the bar is full size before that, so the tests start from a finished menu bar. The last Pump
    // lets the messages caused by showing the form run before a test looks at anything.
    void SetUp() override {
        Frame = NewForm<TForm>(Application);
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetBounds(50, 50, 800, 500);
        Menu = new TMainMenu(Frame);
        // Each top-level item gets one sub-item, so each of the three menus has something to drop.
        // The sub-item's caption repeats the parent's, ampersand included: "&File" yields "&File
        // entry", and that text later tells which menu was dropped.
        for (const char* caption : {"&File", "&Options", "&Window"}) {
            auto* item = new TMenuItem(Frame);
            item->SetCaption(caption);
            auto* sub = new TMenuItem(Frame);
            sub->SetCaption(std::string(caption) + " entry");
            item->Add(sub);
            Menu->Items()->Add(item);
        }
        Frame->SetWindowMenu(Menu->Items()->Items(2));
        Panel = new TKvxDockPanel(Frame);
        Panel->SetParent(Frame);
        Bar = new TKvxToolBar(Frame);
        Bar->SetName("MenuBar");
        Bar->SetParent(Panel);
        Bar->SetFullSize(true);
        Bar->SetMenu(Menu);
        Application->SetMainForm(Frame);
        Frame->Show();
        Driver.Pump();
    }
    // The menu, its items, the panel and the bar were created with Frame as owner and go with it,
    // so the fixture's pointers must not be used after the delete. The Pump then works off
    // messages left by the destruction.
    void TearDown() override {
        delete Frame;
        Driver.Pump();
    }
    // Opens a document window owned by the frame, so a test may delete it or leave it to TearDown.
    // It is shown first and maximized afterwards, and the Pump lets the frame and the bar react
    // before the caller checks them.
    TForm* Child(const std::string& caption, bool maximized = true) {
        TForm* c = NewForm<TForm>(Frame);
        c->SetFormStyle(fsMDIChild);
        c->SetCaption(caption);
        c->SetBounds(10, 10, 300, 200);
        c->Show();
        if (maximized)
            c->SetWindowState(wsMaximized);
        Driver.Pump();
        return c;
    }
    // Picks the menu buttons out of the bar's controls, keeping the bar's own order, so index i
    // matches the i-th top-level item as long as no other menu is merged. The pointers are a
    // snapshot: fetch them again after a change that rebuilds the buttons.
    std::vector<TKvxToolBarMenuButton*> MenuButtons() const {
        std::vector<TKvxToolBarMenuButton*> result;
        for (TControl* c : Bar->OrderedControls())
            if (auto* b = dynamic_cast<TKvxToolBarMenuButton*>(c))
                result.push_back(b);
        return result;
    }
    // A bar of that size placed on the form (docked bars take their size from the dock row).
    void SizeBar(int width, int height) {
        // The bar leaves the dock, and full size, auto size and the four limits are switched off
        // before SetBounds, since any of them could change the requested size. The assertion
        // proves that the size held; if it fails, it leaves this helper but not the calling test.
        Bar->SetParent(Frame);
        Bar->SetFullSize(false);
        Bar->SetAutoSize(false);
        Bar->Constraints()->SetMaxWidth(0);
        Bar->Constraints()->SetMaxHeight(0);
        Bar->Constraints()->SetMinHeight(0);
        Bar->Constraints()->SetMinWidth(0);
        Bar->SetBounds(0, 0, width, height);
        ASSERT_EQ(Bar->BoundsRect(), TRect(0, 0, width, height));
        Driver.Pump();
    }

    TTestDriver Driver;
    TForm* Frame = nullptr;
    TMainMenu* Menu = nullptr;
    TKvxDockPanel* Panel = nullptr;
    TKvxToolBar* Bar = nullptr;
};

TEST_F(MenuBarTest, OneCaptionedButtonPerTopLevelItemRebuiltWithTheMenu) {
    auto buttons = MenuButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->Caption(), "&File");
    EXPECT_EQ(buttons[2]->MenuItem(), Menu->Items()->Items(2));
    EXPECT_TRUE(buttons[1]->ShowCaption());

    // The second menu has a single item, so a count of 1 shows both that its button was made and
    // that the three earlier ones were dropped.
    auto* other = new TMainMenu(Frame);
    auto* only = new TMenuItem(Frame);
    only->SetCaption("&Help");
    other->Items()->Add(only);
    Bar->SetMenu(other);
    buttons = MenuButtons();
    ASSERT_EQ(buttons.size(), 1u) << "the old menu's buttons go";
    EXPECT_EQ(buttons[0]->Caption(), "&Help");
    // Deleting the menu while the bar still shows it must clear the bar's reference and its
    // buttons; otherwise the bar would keep pointers to freed items.
    delete other;
    EXPECT_EQ(Bar->Menu(), nullptr);
    EXPECT_TRUE(MenuButtons().empty());
}

TEST_F(MenuBarTest, TheMenuBarsOptionWindowTakesTheMenuColours) {
    Bar->SetAutoOptionMenu(true);
    Bar->ShowOptionWindow();
    ASSERT_NE(Bar->OptionPanel(), nullptr);
    // The expected colours are read from the current styler rather than written as constants, so
    // the test checks where the option window gets its colours and stays valid when a styler's
    // palette changes.
    const TRootItem* root = Bar->CurrentStyler()->CurrentMenuStyler()->RootItem();
    EXPECT_EQ(Bar->OptionPanel()->HotColor(), root->HoverColor());
    EXPECT_EQ(Bar->OptionPanel()->DownColor(), root->SelectedColor());
    Bar->HideOptionWindow();

    // Without its menu the bar takes its buttons' colours.
    Bar->SetMenu(nullptr);
    Bar->ShowOptionWindow();
    EXPECT_EQ(Bar->OptionPanel()->HotColor(), Bar->CurrentStyler()->ButtonAppearance()->ColorHot());
}

// ---- Keyboard menu mode ----

TEST_F(MenuBarTest, ArrowsMoveTheHighlightAmongEligibleMenuButtonsAndWrap) {
    // A hidden menu button and an ordinary button between them never take the highlight.
    auto* plain = new TKvxToolBarButton(Frame);
    plain->SetKvxToolBar(Bar);
    auto buttons = MenuButtons();
    buttons[1]->SetVisible(false);
    Driver.Pump();

    // With no button passed in, the bar chooses the first eligible one itself. The steps below
    // start from that button.
    ASSERT_TRUE(Bar->EnterMenuMode(nullptr));
    EXPECT_TRUE(Bar->MenuMode());
    EXPECT_TRUE(Bar->BarNavigation());
    EXPECT_EQ(Bar->HotButton(), buttons[0]) << "Alt highlights the first menu button without opening it";
    EXPECT_FALSE(buttons[0]->MenuShowing());

    struct Step {
        uint16_t Key;
        TKvxToolBarMenuButton* Hot;
    };
    // With the middle button hidden, buttons 0 and 2 are eligible. Starting at 0 the highlight
    // goes 2, 0, 2, 0, which covers skipping the hidden button and wrapping in both directions.
    const Step steps[] = {
        {VK_RIGHT, buttons[2]}, // past the hidden one
        {VK_RIGHT, buttons[0]}, // wraps from the last to the first
        {VK_LEFT, buttons[2]},  // and back
        {VK_LEFT, buttons[0]},
    };
    for (const Step& s : steps) {
        SendMessage(Bar->Handle(), WM_KEYDOWN, s.Key, 0);
        EXPECT_EQ(Bar->HotButton(), s.Hot) << "key " << s.Key;
    }
    SendMessage(Bar->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(Bar->MenuMode());
    EXPECT_EQ(Bar->HotButton(), nullptr) << "Escape leaves no button highlighted";
    // The bar in menu mode is also recorded in a static of the class, shared by all toolbars. It
    // has to be cleared when the mode ends, or another bar would find a mode still running.
    EXPECT_EQ(TKvxCustomToolBar::MenuModeToolBar(), nullptr);
}

TEST_F(MenuBarTest, AltRunsTheMenuModeUntilTheKeysEndIt) {
    auto buttons = MenuButtons();
    // The keys wait in the queue; the mode's loop takes them from there, wherever the focus is.
    HWND focus = Frame->Handle();
    // These are posted before the command is sent, because the command's SendMessage does not
    // return until the mode's loop ends. Escape comes last: it is what ends the loop after the two
    // moves.
    PostMessage(focus, WM_KEYDOWN, VK_RIGHT, 0);
    PostMessage(focus, WM_KEYDOWN, VK_RIGHT, 0);
    PostMessage(focus, WM_KEYDOWN, VK_ESCAPE, 0);
    // A last parameter of 0 means Alt without a letter. The result 1 says that the bar took the
    // command; the loop below expects 0 for keys the bar leaves alone.
    EXPECT_EQ(SendMessage(Bar->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0), 1);
    EXPECT_FALSE(Bar->MenuMode());
    EXPECT_EQ(Bar->HotButton(), nullptr);

    // Alt with a letter no button carries leaves the key to the form; space and minus are the system's.
    for (int key : {'Z', ' ', '-'}) {
        EXPECT_EQ(SendMessage(Bar->Handle(), WM_SYSCOMMAND, SC_KEYMENU, key), 0) << key;
        EXPECT_FALSE(Bar->MenuMode());
    }
}

TEST_F(MenuBarTest, APressAwayFromTheBarEndsBarNavigation) {
    ASSERT_TRUE(Bar->EnterMenuMode(nullptr));
    const TPoint away = TTestDriver::ScreenPoint(Frame, TPoint(300, 300));
    Driver.Click(away);
    EXPECT_FALSE(Bar->MenuMode());
    EXPECT_EQ(Bar->HotButton(), nullptr);
}

TEST_F(MenuBarTest, DestroyingTheBarInMenuModeLeavesNoModeBehind) {
    ASSERT_TRUE(Bar->EnterMenuMode(nullptr));
    // The bar is destroyed in the middle of the mode, without an Escape first. The fixture's
    // pointer is cleared so that nothing reaches the freed bar, and the checks then look at the
    // two things that outlive it: the static mode pointer and the mouse capture.
    delete Bar;
    Bar = nullptr;
    EXPECT_EQ(TKvxCustomToolBar::MenuModeToolBar(), nullptr);
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

// ---- Window list ----

TEST_F(MenuBarTest, WindowListEntriesLeaveByTheirFormWhateverTheCaption) {
    // Two windows share a caption on purpose: a search by caption could not tell a from b, so the
    // removals below prove that entries are found by their form.
    TForm* a = Child("Chart", false);
    TForm* b = Child("Chart", false);
    TForm* c = Child("Camera", false);
    Bar->RegisterMDIChild(a);
    Bar->RegisterMDIChild(b);
    // The second argument replaces the form's caption in the list, so this entry reads differently
    // from its window, which is called "Camera".
    Bar->RegisterMDIChild(c, "Zevi Zezaru");
    ASSERT_EQ(Bar->WindowList().size(), 3u);
    EXPECT_EQ(Bar->WindowList()[2].Caption, "Zevi Zezaru");

    // The window was renamed since: its entry still goes, and only its entry.
    b->SetCaption("Chart 2");
    Bar->UnregisterMDIChild(b);
    ASSERT_EQ(Bar->WindowList().size(), 2u);
    EXPECT_EQ(Bar->WindowList()[0].Form, a);
    EXPECT_EQ(Bar->WindowList()[1].Form, c);

    // A window destroyed without unregistering leaves no dangling entry.
    delete c;
    ASSERT_EQ(Bar->WindowList().size(), 1u);
    EXPECT_EQ(Bar->WindowList()[0].Form, a);
}

TEST_F(MenuBarTest, WindowMenuShowsTheEntriesAsRadioItemsWhileDropped) {
    TForm* a = Child("Chart 1", false);
    TForm* b = Child("Chart 2", false);
    Bar->RegisterMDIChild(a);
    Bar->RegisterMDIChild(b);
    TMenuItem* window = Menu->Items()->Items(2);
    // The Window menu starts with its one fixed sub-item, so the two entries land at indices 1 and
    // 2. Counting from this value keeps the checks independent of how many fixed items there are.
    const int before = window->Count();
    Bar->AddWindowListItems(window);
    ASSERT_EQ(window->Count(), before + 2);
    TMenuItem* first = window->Items(before);
    TMenuItem* second = window->Items(before + 1);
    EXPECT_EQ(first->Caption(), "Chart 1");
    EXPECT_TRUE(first->RadioItem());
    // The check mark is compared with the frame's active child at this moment instead of assuming
    // which window is active after both were opened.
    EXPECT_EQ(second->Checked(), Frame->ActiveMDIChild() == b);
    EXPECT_EQ(first->Checked(), Frame->ActiveMDIChild() == a);
    first->Click();
    Driver.Pump();
    EXPECT_EQ(Frame->ActiveMDIChild(), a) << "choosing an entry activates its window";
    // Takes the added entries out again and leaves the menu's own item. Without this step, the
    // entries would stay in the main menu after it closed.
    Bar->RemoveWindowListItems();
    EXPECT_EQ(window->Count(), before);
}

// ---- MDI child buttons ----

TEST_F(MenuBarTest, MDIButtonRectanglesAtTheEndOfTheBar) {
    Child("Chart 1");
    // Close, restore and minimize step back from the bar's end by 19 pixels, centred across it.
    struct Case {
        const char* What;
        toolbar::TDockAlign Position;
        int Length, Thickness;
        bool OptionIndicator, RightHandle;
        int CloseStart, Across;
    };
    // On a bar 600 long the close button starts at 579 and is 18 long, so it ends at 597, 3 pixels
    // before the end. Restore then starts at 560 and minimize at 541. Across a thickness of 26 the
    // margin is (26 - 18) / 2 = 4; for 20 it would be 1, but the lower limit of 2 applies. The
    // option indicator moves all three by 14 with its handle and by 4 without.
    const Case cases[] = {
        {"600x26 menu bar", toolbar::daTop, 600, 26, false, true, 579, 4},
        {"option indicator with its handle", toolbar::daTop, 600, 26, true, true, 579 - 14, 4},
        {"option indicator without handle", toolbar::daTop, 600, 26, true, false, 579 - 4, 4},
        {"a low bar keeps the top at 2", toolbar::daTop, 600, 20, false, true, 579, 2},
        {"a bar docked at the left stacks them upwards", toolbar::daLeft, 600, 26, false, true, 579, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Bar->SetPosition(c.Position);
        const bool horizontal = c.Position == toolbar::daTop;
        // Length and thickness swap roles on a bar docked at the left: the length becomes the
        // height, and the start position is measured from the top instead of from the left.
        SizeBar(horizontal ? c.Length : c.Thickness, horizontal ? c.Thickness : c.Length);
        Bar->SetShowOptionIndicator(c.OptionIndicator);
        Bar->SetShowRightHandle(c.RightHandle);
        // Builds the expected 18 by 18 square from its start along the bar. A vertical bar uses
        // the same numbers with x and y exchanged, so one table serves both directions.
        auto rect = [&](int start) {
            return horizontal ? TRect(start, c.Across, start + 18, c.Across + 18)
                              : TRect(c.Across, start, c.Across + 18, start + 18);
        };
        EXPECT_EQ(Bar->GetMDICloseRect(), rect(c.CloseStart));
        EXPECT_EQ(Bar->GetMDIRestoreRect(), rect(c.CloseStart - 19));
        EXPECT_EQ(Bar->GetMDIMinimizeRect(), rect(c.CloseStart - 38));
    }
}

TEST_F(MenuBarTest, AutoMDIButtonsHoldsOnlyOnAFullSizeMenuBar) {
    // Switching the property on also installs the hook on the frame, and switching it off removes
    // it, so the two are checked together.
    Bar->SetAutoMDIButtons(true);
    EXPECT_TRUE(Bar->AutoMDIButtons());
    EXPECT_TRUE(Bar->MDIHookInstalled());
    Bar->SetAutoMDIButtons(false);
    EXPECT_FALSE(Bar->MDIHookInstalled());

    // The property is refused when its conditions are missing: it still reads false after being
    // set to true. The two conditions are tried one at a time, first without full size, then at
    // full size but without a menu.
    Bar->SetFullSize(false);
    Bar->SetAutoMDIButtons(true);
    EXPECT_FALSE(Bar->AutoMDIButtons());
    Bar->SetFullSize(true);
    Bar->SetMenu(nullptr);
    Bar->SetAutoMDIButtons(true);
    EXPECT_FALSE(Bar->AutoMDIButtons());
}

TEST_F(MenuBarTest, RestoreActsAfterADragOffCloseDoesNot) {
    // Set before the child is opened, so the hook is already in place when the child is maximized
    // and the bar learns of it.
    Bar->SetAutoMDIButtons(true);
    TForm* child = Child("Chart 1");
    ASSERT_TRUE(Bar->MDIButtonsShown()) << "maximizing the child shows the buttons";
    // Both rectangles are taken while the buttons are shown, since the last click below aims at
    // the close corner after the buttons have gone.
    const TRect close = Bar->GetMDICloseRect();
    const TRect restore = Bar->GetMDIRestoreRect();
    auto centre = [](const TRect& r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
    // Off the button, still over the bar (leaving the bar drops every pressed state).
    const TPoint off = TTestDriver::ScreenPoint(Bar, TPoint(restore.Left - 60, restore.Top + 9));

    Driver.Press(TTestDriver::ScreenPoint(Bar, centre(close)));
    Driver.MoveTo(off);
    Driver.Release(off);
    EXPECT_EQ(child->WindowState(), wsMaximized) << "close slid off does nothing";
    EXPECT_EQ(Frame->ActiveMDIChild(), child);

    // The same gesture as before but started on restore. The two buttons differ here: close needs
    // the release on the button itself, while restore acts as long as the press began on it.
    Driver.Press(TTestDriver::ScreenPoint(Bar, centre(restore)));
    Driver.MoveTo(off);
    Driver.Release(off);
    EXPECT_EQ(child->WindowState(), wsNormal) << "restore acts wherever it is released";
    Driver.Pump();
    EXPECT_FALSE(Bar->MDIButtonsShown());

    // A press and release on that corner with no maximized child changes nothing.
    Driver.Click(TTestDriver::ScreenPoint(Bar, centre(close)));
    EXPECT_EQ(Frame->ActiveMDIChild(), child);
    EXPECT_EQ(child->WindowState(), wsNormal);
}

// The buttons belong to the maximized document window: when it goes, they go, however it was closed.
TEST_F(MenuBarTest, TheButtonsLeaveWithTheMaximizedChild) {
    Bar->SetAutoMDIButtons(true);
    TForm* child = Child("Chart 1");
    ASSERT_TRUE(Bar->MDIButtonsShown());
    // The child is destroyed while still maximized, without being restored or closed through the
    // bar, so the bar must notice the destruction itself.
    delete child;
    Driver.Pump();
    EXPECT_FALSE(Bar->MDIButtonsShown());
    auto image = Driver.Render(Bar);
    ASSERT_TRUE(image);
    // Worked out by hand from the layout of a 26-pixel bar: 21 pixels before the end, 18 wide, 4
    // from the top. For a width of 600 that is 579 to 597. The rendered picture is thus checked
    // without relying on the bar's own rectangle.
    const TRect close = TRect(Bar->Width() - 21, 4, Bar->Width() - 3, 22);
    // The cross is drawn in black, so a single black pixel in this area means that the button was
    // still painted. The scan stops at the first one and reports its position.
    for (int y = close.Top; y < close.Bottom; ++y)
        for (int x = close.Left; x < close.Right; ++x)
            ASSERT_NE(TTestDriver::PixelOf(*image, x, y), clBlack) << "no close cross at " << x << "," << y;
}

TEST_F(MenuBarTest, AChildWithoutMaximizeBoxIgnoresRestore) {
    Bar->SetAutoMDIButtons(true);
    TForm* child = Child("Chart 1");
    // The maximize box is taken away while the child is already maximized. Restore keeps its place
    // on the bar, but a click on it must leave the window state alone.
    child->SetBorderIcons(biSystemMenu | biMinimize);
    Bar->Invalidate();
    Driver.Pump();
    const TRect restore = Bar->GetMDIRestoreRect();
    Driver.Click(TTestDriver::ScreenPoint(Bar, TPoint(restore.Left + 9, restore.Top + 9)));
    EXPECT_EQ(child->WindowState(), wsMaximized);
    // With no border icons the system menu is gone too, and the close rectangle becomes empty.
    child->SetBorderIcons(0);
    EXPECT_TRUE(Bar->GetMDICloseRect().IsEmpty()) << "no system menu, no buttons";
}

// Two bars and another component filter the same form: each leaves by itself, in any order, and the
// form's position changes still reach the bar that stays.
TEST_F(MenuBarTest, EachBarTearsDownOnlyItsOwnFormHook) {
    auto* second = new TKvxToolBar(Frame);
    second->SetParent(Panel);
    second->SetFullSize(true);
    second->SetMenu(Menu);
    Driver.Pump();
    int foreign = 0;
    int foreignOwner = 0;
    // The address of foreignOwner serves as the key of this filter, and the same address is needed
    // to remove it. The filter counts position changes and passes each message on with
    // DefSubclassProc; without that call the rest of the chain, including the bars' hooks, might
    // not see it.
    ASSERT_TRUE(SetWindowSubclass(Frame->Handle(), &foreignOwner, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_WINDOWPOSCHANGED)
            ++foreign;
        return DefSubclassProc(w, m, wp, lp);
    }));
    Bar->SetAutoMDIButtons(true);
    second->SetAutoMDIButtons(true);
    ASSERT_TRUE(Bar->MDIHookInstalled());
    ASSERT_TRUE(second->MDIHookInstalled());

    // Removes the first bar's hook while the second bar's and the foreign filter are still
    // installed. The second bar is then deleted with its hook active, so both ways of leaving the
    // chain are covered.
    Bar->SetAutoMDIButtons(false);
    EXPECT_TRUE(second->MDIHookInstalled()) << "the other bar keeps its hook";
    delete second;
    Driver.Pump();
    Bar->SetAutoMDIButtons(true);
    // Taken after the hook is back and just before the form moves, so any growth comes from the
    // repaint that the move causes.
    const int64_t painted = Bar->PaintedArea();
    Frame->SetBounds(60, 60, 780, 480);
    Driver.Pump();
    EXPECT_GT(foreign, 0) << "the foreign filter still runs";
    EXPECT_GT(Bar->PaintedArea(), painted) << "the form's move repaints the bar";
    // The filter captures local variables by reference, so it must be gone before the test
    // returns. The successful removal also shows that the bars did not take it away with their own
    // hooks.
    EXPECT_TRUE(RemoveWindowSubclass(Frame->Handle(), &foreignOwner));
}

TEST_F(MenuBarTest, PictureOfTheMenuBarWithMDIButtons) {
    Bar->SetAutoMDIButtons(true);
    TForm* child = Child("Chart 1");
    child->SetColor(clWhite);
    Bar->Invalidate();
    Driver.Pump();
    const TRect restore = Bar->GetMDIRestoreRect();
    // The pointer rests in the middle of the restore button, so it is drawn hot when the bar is
    // rendered. The frame colour checked at the end depends on this.
    Driver.MoveTo(TTestDriver::ScreenPoint(Bar, TPoint(restore.Left + 9, restore.Top + 9)));
    Driver.Pump();
    auto image = Driver.Render(Bar);
    ASSERT_TRUE(image);
    TTestDriver::SavePng(*image, TestOutputDir("toolbars") + "/menubar-mdi-buttons.png");
    const TRect close = Bar->GetMDICloseRect();
    // One black pixel inside the close rectangle is enough. The check asks whether a cross is
    // drawn, not for its exact shape, and the saved picture is there for a look by eye.
    bool glyph = false;
    for (int y = close.Top; y < close.Bottom; ++y)
        for (int x = close.Left; x < close.Right; ++x)
            glyph = glyph || TTestDriver::PixelOf(*image, x, y) == clBlack;
    EXPECT_TRUE(glyph) << "the close cross is drawn";
    // The leftmost column at half height lies on the button's border, so the colour there is the
    // hot border and not the fill.
    EXPECT_EQ(TTestDriver::PixelOf(*image, restore.Left, restore.Top + 9),
              Bar->CurrentStyler()->ButtonAppearance()->BorderHotColor())
        << "the hot restore button is framed";
}

} // namespace

namespace {

// ---- Dropped menus ----

// Records, in each menu loop, which item's sub-items the bar lent to its popup, then runs the next of
// the given actions in it.
class DroppedMenuTest : public MenuBarTest {
protected:
    // The hook captures this fixture, so it is removed before the frame is deleted and before the
    // fixture itself goes.
    void TearDown() override {
        SetMenuLoopHook(nullptr);
        MenuBarTest::TearDown();
    }
    // Replaces the actions and clears the record, so one test can call it several times. The
    // actions move into a member because the hook uses them long after this call has returned.
    // Menus beyond the given actions get an Escape, so an unexpected extra menu is recorded and
    // closed instead of waiting for input.
    void OnEachMenu(std::vector<std::function<void()>> actions) {
        Actions = std::move(actions);
        Dropped.clear();
        SetMenuLoopHook([this](TMenu* m) {
            // Read before the entry is added, so it is the index of the current menu: the first
            // menu sees 0 and runs the first action.
            const size_t n = Dropped.size();
            // A menu is identified by its first item's caption. A question mark stands for a menu
            // that is not the popup of the fixture's bar or that is empty.
            Dropped.push_back(m == Bar->TemporaryMenu() && m->Items()->Count() > 0
                                  ? m->Items()->Items(0)->Caption()
                                  : std::string("?"));
            if (n < Actions.size())
                Actions[n]();
            else
                Driver.PressKey(VK_ESCAPE);
        });
    }
    // Looks the button up at each call, because the buttons may have been rebuilt since the last
    // one.
    TPoint ButtonPoint(int i) { return TTestDriver::CenterOf(MenuButtons()[static_cast<size_t>(i)]); }

    std::vector<std::function<void()>> Actions;
    std::vector<std::string> Dropped;
};

TEST_F(DroppedMenuTest, AClickLendsTheSubItemsToAPopupAndGetsThemBack) {
    TMenuItem* file = Menu->Items()->Items(0);
    auto* second = new TMenuItem(Frame);
    second->SetCaption("&Close");
    file->Add(second);
    int clicks = 0;
    file->OnClick = [&](TObject*) { ++clicks; };
    // The start value -1 cannot be a real count, so a hook that did not run shows up as a failure
    // instead of passing as 0.
    int lentCount = -1, leftBehind = -1;
    OnEachMenu({[&] {
        lentCount = Bar->TemporaryMenu()->Items()->Count();
        leftBehind = file->Count();
        EXPECT_TRUE(Bar->MenuDropped());
        Driver.PressKey(VK_ESCAPE);
    }});
    // Returns once the menu has closed. The checks inside the action therefore see the lent state,
    // with both sub-items in the popup and none in the menu item, and those below see the state
    // after the return.
    Driver.Click(ButtonPoint(0));
    EXPECT_EQ(Dropped, (std::vector<std::string>{"&File entry"}));
    EXPECT_EQ(lentCount, 2);
    EXPECT_EQ(leftBehind, 0);
    EXPECT_EQ(clicks, 1) << "the item's own click runs as it drops";
    ASSERT_EQ(file->Count(), 2) << "the items are back, in their order";
    EXPECT_EQ(file->Items(0)->Caption(), "&File entry");
    // The item is compared by pointer: the very same object has to come back, not a copy with the
    // same caption.
    EXPECT_EQ(file->Items(1), second);
    EXPECT_EQ(Bar->TemporaryMenu(), nullptr);
    EXPECT_FALSE(Bar->MenuDropped());
}

TEST_F(DroppedMenuTest, ArrowsAndThePointerMoveOnToTheNeighbouringMenus) {
    // Right on an item without sub-items wraps from the last menu to the first; Left on a top-level
    // item wraps from the first to the last.
    OnEachMenu({
        [&] { Driver.PressKey(VK_DOWN), Driver.PressKey(VK_RIGHT); },
        [&] { Driver.PressKey(VK_DOWN), Driver.PressKey(VK_LEFT); },
        [&] { Driver.MoveTo(ButtonPoint(1)); },
    });
    // Starts at Window, index 2. Right goes on to File at 0, Left goes back to Window at 2, and
    // the pointer opens Options at 1. That fourth menu has no action left and is closed by the
    // default Escape.
    Driver.Click(ButtonPoint(2));
    EXPECT_EQ(Dropped,
              (std::vector<std::string>{"&Window entry", "&File entry", "&Window entry", "&Options entry"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Menu->Items()->Items(i)->Count(), 1) << "every menu got its items back";
}

// The pointer stays over the clicked button while the arrows move the menu away and back: the button is
// drawn as the one whose menu is dropped both times.
TEST_F(DroppedMenuTest, TheButtonAnArrowMovesBackToIsDrawnDroppedUnderThePointer) {
    auto buttons = MenuButtons();
    std::vector<TColor> looks;
    // Takes one pixel near the button's left edge, half way down, as a sample of how it is drawn.
    // A failed assertion here leaves just the lambda, so the size check after the click catches a
    // missing sample.
    auto look = [&] {
        const auto picture = Driver.Render(buttons[1]);
        ASSERT_TRUE(picture);
        looks.push_back(TTestDriver::PixelOf(*picture, 3, picture->Height() / 2));
    };
    OnEachMenu({
        [&] { look(), Driver.PressKey(VK_RIGHT); },
        [&] { Driver.PressKey(VK_LEFT); },
        [&] { look(), Driver.PressKey(VK_ESCAPE); },
    });
    // Options drops first, Right moves on to Window and Left comes back to Options. Samples are
    // taken in the first and third menu, both times with Options dropped, so the two colours must
    // match.
    Driver.Click(ButtonPoint(1));
    EXPECT_EQ(Dropped, (std::vector<std::string>{"&Options entry", "&Window entry", "&Options entry"}));
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[1], looks[0]);
}

TEST_F(DroppedMenuTest, ClickingTheOpenMenusButtonClosesItForGood) {
    // The click happens inside the open menu's loop and lands on the button that dropped it. If
    // the same click also dropped the menu again, the default Escape would close it, but a second
    // entry in Dropped would give it away.
    OnEachMenu({[&] { Driver.Click(ButtonPoint(1)); }});
    Driver.Click(ButtonPoint(1));
    EXPECT_EQ(Dropped, (std::vector<std::string>{"&Options entry"}));
    EXPECT_FALSE(Bar->MenuDropped());
    EXPECT_FALSE(MenuTracking());
    // The next click drops it again.
    OnEachMenu({});
    Driver.Click(ButtonPoint(1));
    EXPECT_EQ(Dropped, (std::vector<std::string>{"&Options entry"}));
}

TEST_F(DroppedMenuTest, RightOpensASubMenuAndLeftClosesOnlyIt) {
    TMenuItem* entry = Menu->Items()->Items(1)->Items(0);
    auto* deeper = new TMenuItem(Frame);
    deeper->SetCaption("Deeper");
    // The Options entry now has a sub-item, so Right opens its submenu instead of moving on to the
    // next top-level menu.
    entry->Add(deeper);
    bool subOpened = false, subClosed = false;
    OnEachMenu({[&] {
        Driver.PressKey(VK_DOWN);
        Driver.PressKey(VK_RIGHT);
        subOpened = MenuItemWindow(deeper) != nullptr;
        Driver.PressKey(VK_LEFT);
        // Both halves are needed: the submenu's window is gone, and the outer menu is still
        // running. If Left had closed everything, MenuTracking would be false.
        subClosed = MenuItemWindow(deeper) == nullptr && MenuTracking();
        Driver.PressKey(VK_ESCAPE);
    }});
    Driver.Click(ButtonPoint(1));
    EXPECT_TRUE(subOpened);
    EXPECT_TRUE(subClosed);
    EXPECT_EQ(Dropped.size(), 1u) << "no other menu dropped";
}

TEST_F(DroppedMenuTest, EscapeInMenuModeKeepsTheBarWithTheButtonHot) {
    auto buttons = MenuButtons();
    OnEachMenu({[&] { Driver.PressKey(VK_ESCAPE); }});
    ASSERT_TRUE(Bar->EnterMenuMode(nullptr));
    // Right moves the highlight from File to Options and Down drops it. The second call returns
    // after the action's Escape has closed the menu, so the following checks see the bar back in
    // menu mode.
    SendMessage(Bar->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessage(Bar->Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Dropped, (std::vector<std::string>{"&Options entry"}));
    EXPECT_TRUE(Bar->MenuMode());
    EXPECT_EQ(Bar->HotButton(), buttons[1]);
    SendMessage(Bar->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(Bar->MenuMode());
    EXPECT_EQ(Bar->HotButton(), nullptr);
}

// The platform turns Alt+letter into a key-menu command to the form; the bar drops the matching menu
// and, after Escape, keeps the keyboard until a second Escape.
TEST_F(DroppedMenuTest, AltAndALetterOnTheFormDropTheMatchingMenu) {
    // Two Escapes are needed. The first closes the dropped menu; the second is posted to the bar
    // and waits in the queue for the menu mode that follows, whose loop would otherwise keep
    // waiting for a key.
    OnEachMenu({[&] {
        Driver.PressKey(VK_ESCAPE);
        PostMessage(Bar->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    }});
    // The command goes to the form, not to the bar, so it reaches the bar through its hook on the
    // form. The lower-case letter matches the capital O marked in "&Options".
    EXPECT_EQ(SendMessage(Frame->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'o'), 1);
    EXPECT_EQ(Dropped, (std::vector<std::string>{"&Options entry"}));
    EXPECT_FALSE(Bar->MenuMode());
    EXPECT_EQ(Bar->HotButton(), nullptr);
}

// Reading a form sets its bar's menu long before the form is shown: the hook waits for the form's window
// instead of making it then.
TEST_F(DroppedMenuTest, ABarOnAFormWithoutAWindowHooksItsKeysWhenTheWindowIsMade) {
    TForm* form = NewForm<TForm>(Application);
    auto* menu = new TMainMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("&Tools");
    auto* sub = new TMenuItem(form);
    sub->SetCaption("&Tools entry");
    item->Add(sub);
    menu->Items()->Add(item);
    auto* bar = new TKvxToolBar(form);
    bar->SetParent(form);
    bar->SetMenu(menu);
    // Checked before Show, which is when the window may be made. Giving the bar its parent and its
    // menu must not create it early.
    EXPECT_FALSE(form->HandleAllocated()) << "the bar made the form's window";

    form->Show();
    Driver.Pump();
    OnEachMenu({[&] {
        Driver.PressKey(VK_ESCAPE);
        PostMessage(bar->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    }});
    EXPECT_EQ(SendMessage(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 't'), 1);
    // The hook compares with the popup of the fixture's own bar, so this other bar's menu is
    // recorded as a question mark. That is why the count is checked and not the caption.
    EXPECT_EQ(Dropped.size(), 1u);
    delete form;
    Driver.Pump();
}

TEST_F(DroppedMenuTest, ALetterInMenuModeDropsTheMenuItMarks) {
    OnEachMenu({[&] { Driver.PressKey(VK_ESCAPE); }});
    ASSERT_TRUE(Bar->EnterMenuMode(nullptr));
    // The letter arrives as a character message, and 1 means that a button took it. The menu
    // closes by the action's Escape, but the menu mode stays on, which is why a separate Escape
    // ends it below.
    EXPECT_EQ(SendMessage(Bar->Handle(), WM_CHAR, 'w', 0), 1);
    EXPECT_EQ(Dropped, (std::vector<std::string>{"&Window entry"}));
    EXPECT_EQ(SendMessage(Bar->Handle(), WM_CHAR, 'q', 0), 0) << "no button carries Q";
    SendMessage(Bar->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(Bar->MenuMode());
}

TEST_F(DroppedMenuTest, TheWindowMenuListsTheRegisteredWindowsWhileDropped) {
    Bar->SetAutoMDIButtons(true);
    TForm* a = Child("Chart 1", false);
    TForm* b = Child("Camera", true);
    Bar->RegisterMDIChild(a);
    Bar->RegisterMDIChild(b);
    std::vector<std::string> captions;
    std::vector<bool> checked;
    // The list is copied inside the menu loop, since the window entries exist only while the menu
    // is dropped and are gone when Click returns.
    OnEachMenu({[&] {
        TMenuItem* items = Bar->TemporaryMenu()->Items();
        for (int i = 0; i < items->Count(); ++i) {
            captions.push_back(items->Items(i)->Caption());
            checked.push_back(items->Items(i)->Checked());
        }
        // The frame sits at 50, 50 and is 800 wide, so this area covers its full width and its
        // upper 300 pixels, where the bar and the dropped menu are.
        auto shot = Driver.RenderScreen(TRect(50, 50, 850, 350));
        TTestDriver::SavePng(*shot, TestOutputDir("toolbars") + "/menubar-dropped-window-menu.png");
        Driver.PressKey(VK_ESCAPE);
    }});
    Driver.Click(ButtonPoint(2));
    // The menu's own item stays first, and the windows follow in the order they were registered.
    EXPECT_EQ(captions, (std::vector<std::string>{"&Window entry", "Chart 1", "Camera"}));
    EXPECT_EQ(checked,
              (std::vector<bool>{false, Frame->ActiveMDIChild() == a, Frame->ActiveMDIChild() == b}));
    EXPECT_EQ(Menu->Items()->Items(2)->Count(), 1) << "the entries are gone after the menu closed";
}

} // namespace

namespace {

// The main window's layout: the menu bar is made from the main menu and hooks the MDI frame once the
// layout is read.
const char* const kMainWindow = R"(object MainForm: TForm
  Left = 0
  Top = 0
  ClientWidth = 600
  ClientHeight = 400
  FormStyle = fsMDIForm
  object KvxDockPanel1: TKvxDockPanel
    Left = 0
    Top = 0
    Width = 600
    Height = 28
    object KvxToolBar1: TKvxToolBar
      Left = 3
      Top = 1
      Width = 594
      Height = 26
      Menu = KvxMainMenu1
      FullSize = True
      AutoMDIButtons = True
      AutoOptionMenu = True
      TextOptionMenu = 'More'
    end
  end
  object KvxMainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Exit1: TMenuItem
        Caption = 'E&xit'
      end
    end
    object Options1: TMenuItem
      Caption = '&Options'
    end
    object Window1: TMenuItem
      Caption = '&Window'
    end
  end
end
)";

TEST(MenuBarLayoutTest, ALoadedMenuBarHasItsButtonsAndItsFormHook) {
    TTestDriver driver;
    auto* form = NewForm<TForm>(Application);
    // In the text the bar names KvxMainMenu1 before that menu is defined, so the reference can be
    // filled in only once the menu has been read. AutoMDIButtons holds only on a bar with a menu,
    // so its value must also survive until then.
    ReadComponentFromText(kMainWindow, form);
    form->Show();
    driver.Pump();
    auto* bar = dynamic_cast<TKvxToolBar*>(form->FindComponent("KvxToolBar1"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Menu(), nullptr);
    // Three buttons are expected although Options and Window have no sub-items in this layout: a
    // button depends on the top-level item alone.
    int buttons = 0;
    for (TControl* c : bar->OrderedControls())
        buttons += dynamic_cast<TKvxToolBarMenuButton*>(c) ? 1 : 0;
    EXPECT_EQ(buttons, 3);
    EXPECT_TRUE(bar->AutoMDIButtons());
    EXPECT_TRUE(bar->MDIHookInstalled());
    EXPECT_TRUE(bar->AutoOptionMenu());
    EXPECT_EQ(bar->TextOptionMenu(), "More");

    // Written again, the layout keeps the references and leaves the made buttons out.
    const std::string written = WriteComponentToText(form);
    EXPECT_NE(written.find("Menu = KvxMainMenu1"), std::string::npos) << written;
    EXPECT_NE(written.find("AutoMDIButtons = True"), std::string::npos);
    // The buttons are made from the menu when the layout is read. Writing them out as well would
    // give a second set at the next reading.
    EXPECT_EQ(written.find("TKvxToolBarMenuButton"), std::string::npos);
    delete form;
    driver.Pump();
}

} // namespace

namespace {

// A chart window's menu carries the group indices of File and Window, and one item of its own.
TEST_F(MenuBarTest, AChildMenuReplacesItsGroupsAndUnmergingRestoresTheMainMenu) {
    // File gets group 1 and Window group 9, while Options keeps its default. The child menu has
    // groups 1, 5 and 9, so two of its items meet a counterpart and one does not.
    Menu->Items()->Items(0)->SetGroupIndex(1);
    Menu->Items()->Items(2)->SetGroupIndex(9);
    auto* child = new TMainMenu(Frame);
    for (auto [caption, group] :
         {std::pair{"&Chart file", 1}, std::pair{"&Series", 5}, std::pair{"&Windows", 9}}) {
        auto* item = new TMenuItem(Frame);
        item->SetCaption(caption);
        item->SetGroupIndex(group);
        child->Items()->Add(item);
    }
    auto captions = [&] {
        std::vector<std::string> result;
        for (TKvxToolBarMenuButton* b : MenuButtons())
            result.push_back(b->Caption());
        return result;
    };
    // Group 1 replaces File and group 9 replaces Window, each in its place, and Options stays.
    // Series has no counterpart and goes to the end, although its index 5 lies between the two.
    Bar->MergeMenu(child);
    EXPECT_EQ(captions(), (std::vector<std::string>{"&Chart file", "&Options", "&Windows", "&Series"}));
    Bar->MergeMenu(child);
    EXPECT_EQ(MenuButtons().size(), 4u) << "merging the same menu again changes nothing";

    // A null menu undoes the merge and brings back the main menu's own captions.
    Bar->MergeMenu(nullptr);
    EXPECT_EQ(captions(), (std::vector<std::string>{"&File", "&Options", "&Window"}));
    EXPECT_EQ(Bar->MergedMenu(), nullptr);

    // A merged menu destroyed with its window leaves the main menu's bar behind.
    Bar->MergeMenu(child);
    // The menu is deleted while merged, so the bar must drop its items and its reference by
    // itself, with the same result as an explicit unmerge.
    delete child;
    EXPECT_EQ(captions(), (std::vector<std::string>{"&File", "&Options", "&Window"}));
    EXPECT_EQ(Bar->MergedMenu(), nullptr);
}

} // namespace

namespace {

// Right from the last menu onto a menu without sub-items: nothing drops, its command does not run, and
// the bar keeps the keyboard with that button highlighted once the menu timer ticked.
TEST_F(DroppedMenuTest, AnArrowOntoAMenuWithoutItemsHighlightsItInMenuMode) {
    auto* help = new TMenuItem(Frame);
    help->SetCaption("&Help");
    int helpClicks = 0;
    help->OnClick = [&](TObject*) { ++helpClicks; };
    // Help has no sub-items, so there is nothing to drop for it. It becomes the fourth button, to
    // the right of Window.
    Menu->Items()->Add(help);
    Driver.Pump();
    auto buttons = MenuButtons();
    ASSERT_EQ(buttons.size(), 4u);
    for (bool byPointer : {false, true}) {
        SCOPED_TRACE(byPointer ? "menu dropped by the pointer" : "menu dropped in menu mode");
        helpClicks = 0;
        // Down selects the Window entry, which has no submenu, so Right moves on to Help. No
        // second menu opens, and this one action is enough for both passes.
        OnEachMenu({[&] { Driver.PressKey(VK_DOWN), Driver.PressKey(VK_RIGHT); }});
        if (byPointer)
            // The mode the timer starts runs its own loop; a key there ends it.
            Driver.Click(ButtonPoint(2));
        else {
            ASSERT_TRUE(Bar->EnterMenuMode(nullptr));
            // From File the first Left wraps to Help and the second reaches Window, which Down
            // then drops.
            SendMessage(Bar->Handle(), WM_KEYDOWN, VK_LEFT, 0);
            SendMessage(Bar->Handle(), WM_KEYDOWN, VK_LEFT, 0);
            SendMessage(Bar->Handle(), WM_KEYDOWN, VK_DOWN, 0);
        }
        EXPECT_EQ(Dropped, (std::vector<std::string>{"&Window entry"}));
        EXPECT_FALSE(MenuTracking());
        if (!byPointer) {
            // The switch to menu mode comes from a timer, so the driver's time has to move on
            // before the mode and the highlight can be checked.
            Driver.Advance(2);
            EXPECT_TRUE(Bar->MenuMode());
            EXPECT_EQ(Bar->HotButton(), buttons[3]);
            SendMessage(Bar->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        }
        EXPECT_EQ(helpClicks, 0) << "moving across a command does not run it";
        EXPECT_FALSE(Bar->MenuMode());
    }
}

} // namespace

namespace {

TEST_F(MenuBarTest, MenuButtonsFollowLaterChangesOfTheMenu) {
    // Writes each button's state as text, so one comparison covers order, caption, visibility and
    // enabling: a hidden Options button reads "&Options/hidden".
    auto captions = [&] {
        std::vector<std::string> result;
        for (TKvxToolBarMenuButton* b : MenuButtons())
            result.push_back(b->Caption() + (b->Visible() ? "" : "/hidden") + (b->Enabled() ? "" : "/off"));
        return result;
    };
    TMenuItem* root = Menu->Items();
    root->Items(0)->SetCaption("&Data");
    root->Items(1)->SetVisible(false);
    root->Items(2)->SetEnabled(false);
    // Compared without a Pump in between, so the buttons have to follow each change of an item at
    // once.
    EXPECT_EQ(captions(), (std::vector<std::string>{"&Data", "&Options/hidden", "&Window/off"}));
    root->Items(1)->SetVisible(true);
    root->Items(2)->SetEnabled(true);

    auto* help = new TMenuItem(Frame);
    help->SetCaption("&Help");
    root->Add(help);
    auto* view = new TMenuItem(Frame);
    view->SetCaption("&View");
    root->Insert(1, view);
    EXPECT_EQ(captions(), (std::vector<std::string>{"&Data", "&View", "&Options", "&Window", "&Help"}));
    // After the insertion index 2 is Options. One item leaves by being deleted, the other by
    // Remove, and the bar must follow both. Remove merely detaches Help, which is why it is
    // deleted separately below.
    delete root->Items(2);
    root->Remove(help);
    EXPECT_EQ(captions(), (std::vector<std::string>{"&Data", "&View", "&Window"}));
    delete help;
    for (TKvxToolBarMenuButton* b : MenuButtons())
        EXPECT_EQ(b->Parent(), Bar);
    EXPECT_GT(MenuButtons()[2]->Left(), MenuButtons()[1]->Left()) << "the bar arranged the new order";
}

// An item added while a menu is dropped gets its button once the menu closed; the dropped button
// lives until then.
TEST_F(DroppedMenuTest, AnItemAddedWhileAMenuIsDroppedGetsItsButtonAfterwards) {
    TMenuItem* root = Menu->Items();
    OnEachMenu({[&] {
        auto* help = new TMenuItem(Frame);
        help->SetCaption("&Help");
        // The bar is in the middle of showing a menu here. Rebuilding its buttons now would free
        // the one whose menu is dropped, so the count stays at 3 until the menu has closed.
        root->Add(help);
        EXPECT_EQ(MenuButtons().size(), 3u);
        Driver.PressKey(VK_ESCAPE);
    }});
    Driver.Click(ButtonPoint(1));
    EXPECT_EQ(Dropped, (std::vector<std::string>{"&Options entry"}));
    ASSERT_EQ(MenuButtons().size(), 4u);
    EXPECT_EQ(MenuButtons()[3]->Caption(), "&Help");
    EXPECT_EQ(root->Items(1)->Count(), 1) << "the dropped menu got its items back";
    EXPECT_FALSE(Bar->MenuDropped());
}

} // namespace

namespace {

// A bar near the bottom of the screen drops a long menu above its button, not over it.
TEST_F(DroppedMenuTest, AMenuThatWouldPassTheScreenBottomOpensAboveItsButton) {
    TMenuItem* file = Menu->Items()->Items(0);
    // Together with the fixture's own entry this makes nine items, a menu too tall for the space
    // left in the second pass.
    for (int i = 0; i < 8; ++i) {
        auto* more = new TMenuItem(Frame);
        more->SetCaption("More " + std::to_string(i));
        file->Add(more);
    }
    for (bool nearBottom : {false, true}) {
        SCOPED_TRACE(nearBottom ? "near the bottom" : "with room below");
        // Near the bottom the frame's top lies 120 pixels above the screen's lower edge; otherwise
        // it is at 50 with plenty of room. The button's rectangle is read after the move and the
        // Pump, because it is in screen coordinates.
        Frame->SetTop(nearBottom ? Screen->Height() - 120 : 50);
        Driver.Pump();
        const TRect button =
            TRect(TTestDriver::ScreenPoint(MenuButtons()[0], TPoint(0, 0)),
                  TTestDriver::ScreenPoint(MenuButtons()[0], MenuButtons()[0]->ClientRect().BottomRight()));
        TRect first, last;
        // Stays false if no menu dropped or if either item's rectangle could not be obtained, so
        // the position checks do not run on empty rectangles.
        bool shown = false;
        OnEachMenu({[&] {
            // While dropped, the items live in the popup and the File item is empty, so the first
            // and last one are taken from there.
            TMenuItem* lent = Bar->TemporaryMenu()->Items();
            shown = GetMenuItemRect(lent->Items(0), first) &&
                    GetMenuItemRect(lent->Items(lent->Count() - 1), last);
            Driver.PressKey(VK_ESCAPE);
        }});
        Driver.Click(ButtonPoint(0));
        ASSERT_TRUE(shown);
        // Above the button, the last item's bottom edge decides; below it, the first item's top
        // edge. Either way the menu may touch the button but not cover it.
        if (nearBottom)
            EXPECT_LE(last.Bottom, button.Top) << "the whole menu lies above the button";
        else
            EXPECT_GE(first.Top, button.Bottom) << "the menu lies below the button";
        EXPECT_LE(last.Bottom, Screen->Height());
    }
}

} // namespace

namespace {

// A toolbar that receives the focus hands it to its first control that can take it.
TEST(ToolBarFocusTest, TheFocusGoesOnToTheFirstControlThatCanTakeIt) {
    // Declared before the form, so it is destroyed after it and is still there while the form
    // goes.
    TTestDriver driver;
    std::unique_ptr<TForm> form(NewForm<TForm>(Application));
    form->SetBounds(40, 40, 500, 200);
    auto* bar = new TKvxToolBar(form.get());
    bar->SetParent(form.get());
    std::vector<TEdit*> edits;
    for (const char* name : {"Off", "First", "Last"}) {
        auto* e = new TEdit(form.get());
        e->SetName(name);
        e->SetParent(bar);
        edits.push_back(e);
    }
    edits[0]->SetEnabled(false);
    form->Show();
    driver.Pump();
    // The argument says whether a control must be able to take the focus right now: false also
    // accepts the disabled first edit, true passes over it to the second.
    EXPECT_EQ(bar->FirstFocusableControl(false), edits[0]);
    EXPECT_EQ(bar->FirstFocusableControl(true), edits[1]);
    EXPECT_EQ(bar->LastFocusableControl(true), edits[2]);
    bar->SetFocus();
    driver.Pump();
    EXPECT_EQ(TTestDriver::FocusedControl(), edits[1]);

    // With nothing to take it the toolbar keeps the focus.
    for (TEdit* e : edits)
        delete e;
    // Deleting the edits must also take them out of the bar's list; a stale pointer would be
    // returned here or receive the focus below.
    EXPECT_EQ(bar->FirstFocusableControl(false), nullptr);
    bar->SetFocus();
    driver.Pump();
    EXPECT_EQ(TTestDriver::FocusedControl(), bar);
}

} // namespace

namespace {

// On the main window's frame, too, a toolbar given the focus hands it to its first control, with and
// without a document window open.
TEST_F(MenuBarTest, OnTheFrameAToolBarHandsTheFocusToItsFirstControl) {
    // A plain toolbar without a menu, placed on the same panel as the menu bar.
    auto* tools = new TKvxToolBar(Frame);
    tools->SetParent(Panel);
    auto* edit = new TEdit(Frame);
    edit->SetParent(tools);
    Driver.Pump();
    // The pass without a document window comes first, because the child opened in the second pass
    // stays open until the frame is deleted.
    for (bool withChild : {false, true}) {
        SCOPED_TRACE(withChild ? "with a document window" : "without");
        if (withChild)
            Child("Chart 1", false);
        tools->SetFocus();
        Driver.Pump();
        EXPECT_EQ(TTestDriver::FocusedControl(), edit);
    }
}

} // namespace
