// The program's windows among the rest of a desktop: menus and drop-down lists close when another program
// takes the activation or their window moves under them, centred forms are centred again at every show,
// a window larger than the screen is made to fit it, a modal dialog has the keys again when its owner
// comes back from its icon, and the window it disabled takes no request to close. They run on the
// headless display and, with LUMETRA_TEST_X11=1, on a real X display with or without a window manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ExternalTool.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"

using namespace plat;

namespace {

class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetCaption("Desktop");
        Form->SetBounds(200, 150, 600, 400);
        Form->Show();
        Driver.Pump();
        Desktop.Focus(Form->Handle());
    }
    void TearDown() override { SetMenuLoopHook(nullptr); }

    // Opens a pop-up menu of one item and runs Inside in its loop with the item's window; answers whether
    // the menu showed. A menu Inside leaves open is closed, so that the test ends.
    bool RunMenu(const std::function<void(HWND Level)>& Inside) {
        auto* popup = new TPopupMenu(Form);
        auto* item = new TMenuItem(Form);
        item->SetCaption("Load Frame");
        popup->Items()->Add(item);
        bool shown = false;
        SetMenuLoopHook([&](TMenu*) {
            HWND level = MenuItemWindow(item);
            shown = level && IsWindowVisible(level);
            if (shown)
                Inside(level);
            if (level && IsWindowVisible(level))
                CloseMenus();
        });
        popup->Popup(Form->Left() + 40, Form->Top() + 60);
        SetMenuLoopHook(nullptr);
        EXPECT_FALSE(MenuTracking());
        return shown;
    }

    // Why a case that asks the window manager through the tool cannot run here ("" when it can). Under CI
    // a missing tool fails the case: a skip would report a check that never ran as passed.
    std::string Missing(const char* Tool) {
        if (!Driver.IsHeadless() && testtool::FindProgram(Tool).empty()) {
            if (testtool::Required())
                ADD_FAILURE() << Tool << " is not installed";
            return std::string("no ") + Tool + " installed";
        }
        return Desktop.Missing();
    }

    // A dialog of the form's, shown centred on it.
    TForm* Dialog(const std::string& Caption) {
        TForm* dialog = NewForm<TForm>(Form);
        dialog->SetCaption(Caption);
        dialog->SetBorderStyle(bsDialog);
        dialog->SetPosition(poOwnerFormCenter);
        dialog->SetBounds(0, 0, 320, 150);
        return dialog;
    }

    TTestDriver Driver;
    TDesktop Desktop{Driver};
    TForm* Form = nullptr;
};

// The window's rectangle with the frame the window manager puts around it.
TRect OuterRect(TCustomForm* F) {
    TRect r;
    GetWindowRect(F->Handle(), r);
    const TRect frame = WindowManagerFrame(F->Handle());
    return TRect(r.Left - frame.Left, r.Top - frame.Top, r.Right + frame.Right, r.Bottom + frame.Bottom);
}

TPoint Centre(const TRect& R) {
    return TPoint(R.Left + R.Width() / 2, R.Top + R.Height() / 2);
}

std::string Where(HWND Wnd) {
    TRect r;
    GetWindowRect(Wnd, r);
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}

bool Near(TPoint A, TPoint B) {
    return std::abs(A.X - B.X) <= 1 && std::abs(A.Y - B.Y) <= 1;
}

class PopupDesktop : public DesktopFixture {};

TEST_F(PopupDesktop, AMenuClosesWhenAnotherProgramTakesTheActivation) {
    bool closed = false;
    EXPECT_TRUE(RunMenu([&](HWND level) {
        Desktop.ActivateOtherProgram();
        closed = Desktop.WaitUntil([&] { return !IsWindowVisible(level); });
    }));
    EXPECT_TRUE(closed) << "the menu stayed over the other program";
}

// Moved by a script or the keyboard through the window manager, the window would leave its menu or list
// behind, over other controls or the desktop.
TEST_F(PopupDesktop, AMenuAndADropDownListCloseWhenTheirWindowMoves) {
    auto* combo = new TComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(20, 20, 160, 24);
    for (const char* text : {"Line", "Area", "Bars"})
        combo->Items()->Add(text);
    Driver.Pump();
    combo->SetDroppedDown(true);
    Driver.Pump();
    ASSERT_TRUE(combo->DroppedDown());
    // A new size where the window stands leaves the list where it belongs.
    ASSERT_TRUE(Desktop.ResizeWindow(Form->Handle(), TSize(640, 420)));
    EXPECT_TRUE(combo->DroppedDown()) << "the list closed though its window did not move";
    ASSERT_TRUE(Desktop.MoveWindow(Form->Handle(), TPoint(320, 240)));
    EXPECT_FALSE(combo->DroppedDown()) << "the list stayed where its window was";

    bool moved = false, closed = false;
    EXPECT_TRUE(RunMenu([&](HWND level) {
        moved = Desktop.MoveWindow(Form->Handle(), TPoint(260, 200));
        closed = Desktop.WaitUntil([&] { return !IsWindowVisible(level); });
    }));
    EXPECT_TRUE(moved);
    EXPECT_TRUE(closed) << "the menu stayed where its window was";
}

class ActivationDesktop : public DesktopFixture {};

// A window manager may leave the display's focus where it was when the program activates another of its
// windows (xfwm4 does when it is busy). When the user then turns to another program, the focus leaves
// the program all the same: none of its windows stays active, and what closes then (menus, pop-ups, the
// toolbars' compact windows) closes. Headless, the display plays such a window manager; on X11 the one
// running decides.
TEST_F(ActivationDesktop, TheFocusLeavingForAnotherProgramDeactivatesAWindowTheDisplayNeverFocused) {
    if (Driver.IsHeadless())
        Driver.Backend().SetGrantsActivation(false);
    ScopeGuard grants([&] {
        if (Driver.IsHeadless())
            Driver.Backend().SetGrantsActivation(true);
    });
    ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(Form->Handle()); }));
    TForm* tool = NewForm<TForm>(Application);
    tool->SetCaption("Tools");
    tool->SetBounds(860, 150, 240, 300);
    tool->Show();
    Driver.Pump();
    ASSERT_EQ(GetActiveWindow(), tool->Handle());
    Desktop.ActivateOtherProgram();
    EXPECT_TRUE(Desktop.WaitUntil([&] { return GetActiveWindow() == nullptr && !Application->Active(); }))
        << "still active: " << (GetActiveWindow() == tool->Handle() ? "the tool window" : "another window");
    tool->Free();
    Driver.Pump();
}

// A window manager may drop the program's request to focus a modal dialog it has not mapped yet, and map
// it without the focus (xfwm4 does when busy): the display's focus stays on the disabled owner, and no
// report of it comes again. Headless, the display refuses the request and then shows the dialog; on X11
// the window manager running decides.
TEST_F(ActivationDesktop, AModalDialogMappedWithoutTheFocusTakesItFromItsDisabledOwner) {
    ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(Form->Handle()); }));
    TForm* dialog = NewForm<TForm>(Form);
    dialog->SetCaption("Export");
    dialog->SetBorderStyle(bsDialog);
    dialog->SetBounds(300, 250, 320, 150);
    if (Driver.IsHeadless())
        Driver.Backend().SetGrantsActivation(false);
    ScopeGuard grants([&] {
        if (Driver.IsHeadless())
            Driver.Backend().SetGrantsActivation(true);
    });
    Driver.AnswerNextModal([&](TCustomForm& shown) {
        ScopeGuard close([&] { shown.SetModalResult(mrCancel); });
        if (Driver.IsHeadless()) {
            Driver.Backend().SetGrantsActivation(true);
            Desktop.LosePicture(dialog->Handle());
        }
        EXPECT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(dialog->Handle()); }))
            << "the display's focus is on "
            << (Desktop.HasFocus(Form->Handle()) ? "the disabled owner" : "another window");
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    dialog->Free();
    Driver.Pump();
}

class PlacementDesktop : public DesktopFixture {};

// A dialog made once and shown many times is placed as its position says at every show: its owner (or
// the screen) may have moved since. A designed position is the program's, and the user's move stands.
TEST_F(PlacementDesktop, ACentredFormIsCentredAgainAtEveryShow) {
    Application->SetMainForm(Form);
    struct TCase {
        const char* Name;
        TPosition Position;
        bool OwnedByForm;
    };
    for (const TCase& c :
         {TCase{"owner", poOwnerFormCenter, true}, TCase{"main form", poMainFormCenter, false},
          TCase{"screen", poScreenCenter, true}, TCase{"designed", poDesigned, true}}) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Desktop.MoveWindow(Form->Handle(), TPoint(200, 150))) << Where(Form->Handle());
        TForm* dialog = NewForm<TForm>(c.OwnedByForm ? static_cast<TComponent*>(Form) : Application);
        dialog->SetCaption(std::string("Parameters - ") + c.Name);
        dialog->SetBorderStyle(bsDialog);
        dialog->SetPosition(c.Position);
        dialog->SetBounds(60, 80, 320, 220);
        dialog->Show();
        Driver.Pump();
        // The user puts it aside, closes it, moves the main window and opens it again.
        ASSERT_TRUE(Desktop.MoveWindow(dialog->Handle(), TPoint(30, 40))) << Where(dialog->Handle());
        dialog->Hide();
        Driver.Pump();
        ASSERT_TRUE(Desktop.MoveWindow(Form->Handle(), TPoint(900, 500))) << Where(Form->Handle());
        dialog->Show();
        TRect shown, owner;
        auto placed = [&] {
            GetWindowRect(dialog->Handle(), shown);
            GetWindowRect(Form->Handle(), owner);
            TRect work = Screen->WorkAreaRect();
            const TRect frame = WindowManagerFrame(dialog->Handle());
            work = TRect(work.Left + frame.Left, work.Top + frame.Top, work.Right - frame.Right,
                         work.Bottom - frame.Bottom);
            switch (c.Position) {
            case poDesigned:
                return shown.TopLeft() == TPoint(30, 40);
            case poScreenCenter:
                return Near(Centre(shown), Centre(work));
            default:
                return Near(Centre(shown), Centre(owner));
            }
        };
        EXPECT_TRUE(Desktop.WaitUntil(placed))
            << "at " << shown.Left << "," << shown.Top << ", its owner at " << owner.Left << "," << owner.Top;
        if (c.Position == poOwnerFormCenter && Driver.IsHeadless()) {
            const auto picture = Driver.RenderScreen(TRect(850, 450, 1550, 950));
            TTestDriver::SavePng(*picture, "desktop-recentred-dialog.png");
        }
        dialog->Free();
        Driver.Pump();
    }
}

// A window made for a larger screen fits the work area, frame and all, when it first shows: its title,
// its buttons and its right part stay within reach.
TEST_F(PlacementDesktop, AWindowLargerThanTheWorkAreaIsMadeToFitIt) {
    const TRect work = Screen->WorkAreaRect();
    struct TCase {
        const char* Name;
        TPosition Position;
        TFormBorderStyle Border;
    };
    for (const TCase& c :
         {TCase{"main window", poDesigned, bsSizeable}, TCase{"dialog", poScreenCenter, bsDialog},
          TCase{"centred window", poOwnerFormCenter, bsSizeable}}) {
        SCOPED_TRACE(c.Name);
        TForm* big = NewForm<TForm>(Form);
        big->SetCaption(c.Name);
        big->SetBorderStyle(c.Border);
        big->SetPosition(c.Position);
        big->SetBounds(work.Left + 30, work.Top + 20, work.Width() + 76, work.Height() + 48);
        big->Show();
        // A window manager may place the window inside the work area before it gives it its last size:
        // the case waits for both.
        TRect outer;
        EXPECT_TRUE(Desktop.WaitUntil([&] {
            outer = OuterRect(big);
            return outer.Left >= work.Left && outer.Top >= work.Top && outer.Right <= work.Right &&
                   outer.Bottom <= work.Bottom && outer.Width() >= work.Width() - 2;
        })) << "inside the work area and as large as it lets the window be: "
            << outer.Left << "," << outer.Top << " to " << outer.Right << "," << outer.Bottom;
        big->Free();
        Driver.Pump();
    }
}

// Maximized by the program, a window fills the work area frame and all: where the window manager does not
// maximize (twm), the program places it itself, inside the frame that window manager put around it, also
// when the window had no frame yet as it was maximized (never shown, or let go by a hide).
TEST_F(PlacementDesktop, AWindowTheProgramMaximizesKeepsItsFrameOnTheScreen) {
    if (!CurrentBackend().DrawsFrames())
        GTEST_SKIP() << "the program frames its windows itself on this display";
    enum TWhen { WhileShown, BeforeFirstShow, AfterAHide };
    struct TCase {
        const char* Name;
        TWhen When;
    };
    const TRect work = Screen->WorkAreaRect();
    const TRect place = Bounds(200, 150, 600, 400);
    for (const TCase& c : {TCase{"while shown", WhileShown}, TCase{"before its first show", BeforeFirstShow},
                           TCase{"shown maximized after a hide", AfterAHide}}) {
        SCOPED_TRACE(c.Name);
        TForm* form = NewForm<TForm>(Application);
        form->SetCaption(c.Name);
        form->SetBounds(place.Left, place.Top, place.Width(), place.Height());
        if (c.When != BeforeFirstShow) {
            form->Show();
            ASSERT_TRUE(Desktop.WaitUntilSettled([&] { return Desktop.Viewable(form->Handle()); }));
        }
        if (c.When == AfterAHide) {
            form->Hide();
            ASSERT_TRUE(Desktop.WaitUntilSettled([&] { return !Desktop.Viewable(form->Handle()); }));
        }
        form->SetWindowState(wsMaximized);
        form->Show();
        TRect outer;
        EXPECT_TRUE(Desktop.WaitUntilSettled([&] {
            outer = Desktop.FrameBounds(form->Handle());
            return IsZoomed(form->Handle()) && outer.Left >= work.Left && outer.Top >= work.Top &&
                   outer.Right <= work.Right && outer.Bottom <= work.Bottom &&
                   outer.Width() >= work.Width() - 2 && outer.Height() >= work.Height() - 2;
        })) << "the frame lies at "
            << outer.Left << "," << outer.Top << " to " << outer.Right << "," << outer.Bottom;
        form->SetWindowState(wsNormal);
        EXPECT_TRUE(Desktop.WaitUntilSettled([&] {
            return Desktop.ServerBounds(form->Handle()) == place && form->BoundsRect() == place;
        })) << "restored to "
            << Where(form->Handle());
        form->Free();
        Driver.Pump();
    }
}

class ModalKeysDesktop : public DesktopFixture {
protected:
    void SetUp() override {
        if (const std::string why = Missing("xdotool"); !why.empty())
            GTEST_SKIP() << why << " to minimize a window";
        DesktopFixture::SetUp();
    }
    // The user's keys: on X11 real ones, which the server gives to the window that has its focus.
    void UserTypes(const std::string& Text) { Desktop.Type(Text); }
    void UserPresses(uint16_t Key) {
        if (Driver.IsHeadless()) {
            Driver.PressKey(Key);
            return;
        }
        const char* name = Key == VK_TAB ? "Tab" : Key == VK_RETURN ? "Return" : "Escape";
        Run(std::string("xdotool key ") + name);
    }
    static void Run(const std::string& Command) {
        ASSERT_EQ(std::system((Command + " >/dev/null 2>&1").c_str()), 0) << Command;
    }
    static TEdit* Edit(TForm* Dialog, int Top) {
        auto* edit = new TEdit(Dialog);
        edit->SetParent(Dialog);
        edit->SetBounds(16, Top, 280, 24);
        return edit;
    }
};

// The owner of a modal dialog minimized by the window manager goes to its icon with the dialog, and both
// stay there: the program does not ask the display to activate the dialog as the owner goes, which a
// window manager answers by bringing the dialog back, and its owner with it (metacity does).
TEST_F(ModalKeysDesktop, AnOwnerMinimizedWithItsModalDialogStaysMinimized) {
    TForm* dialog = Dialog("Options");
    Edit(dialog, 16);
    Driver.AnswerNextModal([&](TCustomForm& shown) {
        ScopeGuard close([&] { shown.SetModalResult(mrCancel); });
        ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(dialog->Handle()); }));
        Desktop.Minimize(Form->Handle());
        EXPECT_TRUE(Desktop.WaitUntilSettled([&] {
            return IsIconic(Form->Handle()) && !Desktop.Viewable(dialog->Handle()) &&
                   !Desktop.HasFocus(dialog->Handle());
        })) << (IsIconic(Form->Handle()) ? "the owner stayed minimized" : "the owner came back")
            << ", the dialog " << (Desktop.HasFocus(dialog->Handle()) ? "has" : "has not") << " the focus";
        Desktop.Restore(Form->Handle());
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    dialog->Free();
    Driver.Pump();
}

// A modal dialog the program closes while its owner is minimized (a timer, the camera, code setting its
// result) stays closed when the owner comes back: neither the window manager, which minimized it with its
// owner, brings it back, nor a restore the display reported of it before it went.
TEST_F(ModalKeysDesktop, ADialogClosedWhileItsOwnerIsMinimizedStaysClosedWhenTheOwnerComesBack) {
    struct TCase {
        const char* Name;
        // Headless only: a report the display sent of the dialog before it went arrives after the close.
        std::optional<TBackendEventKind> LateReport;
    };
    for (const TCase& c :
         {TCase{"owner restored", std::nullopt}, TCase{"restore reported late", beStateChange},
          TCase{"focus reported late", beActivate}}) {
        if (c.LateReport && !Driver.IsHeadless())
            continue;
        SCOPED_TRACE(c.Name);
        TForm* dialog = Dialog("Acquisition");
        TEdit* edit = Edit(dialog, 16);
        Driver.AnswerNextModal([&](TCustomForm& shown) {
            ScopeGuard close([&] { shown.SetModalResult(mrOk); });
            ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(dialog->Handle()); }));
            Desktop.Minimize(Form->Handle());
            ASSERT_TRUE(Desktop.WaitUntilSettled([&] {
                return IsIconic(Form->Handle()) && IsIconic(dialog->Handle()) &&
                       !Desktop.Viewable(dialog->Handle());
            }));
        });
        EXPECT_EQ(dialog->ShowModal(), mrOk);
        ASSERT_FALSE(IsWindowVisible(dialog->Handle()));
        auto reportLate = [&] {
            TBackendEvent late;
            late.Kind = *c.LateReport;
            late.Window = GetNativeWindow(dialog->Handle());
            late.State = SIZE_RESTORED;
            late.Active = true;
            Driver.Backend().Inject(late);
        };
        // The restore comes before the owner is back; the focus, once the owner has taken it back.
        if (c.LateReport == beStateChange)
            reportLate();
        Desktop.Restore(Form->Handle());
        if (c.LateReport == beActivate) {
            Desktop.WaitUntilSettled([&] { return !IsIconic(Form->Handle()); });
            reportLate();
        }
        EXPECT_TRUE(Desktop.WaitUntilSettled([&] {
            return !IsIconic(Form->Handle()) && !IsWindowVisible(dialog->Handle()) &&
                   !Desktop.Viewable(dialog->Handle()) && GetActiveWindow() != dialog->Handle();
        })) << "the dialog is "
            << (IsWindowVisible(dialog->Handle()) ? "shown" : "hidden") << " in the program, "
            << (Desktop.Viewable(dialog->Handle()) ? "shown" : "hidden") << " on the display, "
            << (GetActiveWindow() == dialog->Handle() ? "active" : "inactive");
        UserTypes("x");
        // Nothing is to come: the time keys that went astray would take to arrive.
        Desktop.WaitUntilSettled([&] { return !edit->Text().empty(); }, TDesktop::kAWhile);
        EXPECT_EQ(edit->Text(), "") << "the closed dialog took the keys";
        dialog->Free();
        Driver.Pump();
    }
}

// A modal dialog closed hands the activation back to its owner: the program stays active, and the next
// dialog it opens is its owner's, minimized and brought back with it. On X11 the program follows the
// display's focus, which a window manager may pass through a window of its own on the way (openbox).
TEST_F(ModalKeysDesktop, TheProgramStaysActiveAsAModalDialogClosesAndTheNextOneIsOwned) {
    int deactivations = 0;
    Application->OnDeactivate = [&](TObject*) { ++deactivations; };
    ScopeGuard forget([] { Application->OnDeactivate = nullptr; });
    for (const char* caption : {"Acquisition", "Export", "Print"}) {
        SCOPED_TRACE(caption);
        TForm* dialog = Dialog(caption);
        Driver.AnswerNextModal([&](TCustomForm& shown) {
            ScopeGuard close([&] { shown.SetModalResult(mrOk); });
            EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), Form->Handle()) << "a dialog of no window's";
            EXPECT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(dialog->Handle()); }));
        });
        EXPECT_EQ(dialog->ShowModal(), mrOk);
        dialog->Free();
        EXPECT_TRUE(Desktop.WaitUntilSettled([&] { return Desktop.HasFocus(Form->Handle()); }));
    }
    if (Driver.IsHeadless()) {
        EXPECT_EQ(deactivations, 0) << "the program lost its activation as a dialog closed";
    }
}

// The owner of a modal dialog minimized and brought back by the window manager, once or more: the dialog
// comes back with it, and the control that had the keys has them again.
TEST_F(ModalKeysDesktop, AModalDialogTakesKeysAfterItsOwnerWasMinimizedAndRestored) {
    struct TCase {
        int Cycles;
        uint16_t Closing;
        TModalResult Result;
    };
    for (const TCase& c : {TCase{1, VK_ESCAPE, mrCancel}, TCase{2, VK_ESCAPE, mrCancel},
                           TCase{2, VK_RETURN, mrOk}, TCase{3, VK_RETURN, mrOk}}) {
        SCOPED_TRACE(std::to_string(c.Cycles) + " cycles, closed by " +
                     (c.Closing == VK_ESCAPE ? "Escape" : "Return"));
        TForm* dialog = Dialog("Axis Title");
        TEdit* title = Edit(dialog, 16);
        TEdit* units = Edit(dialog, 48);
        auto* ok = new TButton(dialog);
        ok->SetParent(dialog);
        ok->SetCaption("OK");
        ok->SetBounds(136, 90, 75, 25);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = new TButton(dialog);
        cancel->SetParent(dialog);
        cancel->SetCaption("Cancel");
        cancel->SetBounds(221, 90, 75, 25);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);

        Driver.AnswerNextModal([&](TCustomForm& shown) {
            // Whatever goes wrong, the dialog closes, so that the test ends.
            ScopeGuard close([&] {
                if (shown.ModalResult() == mrNone)
                    shown.SetModalResult(mrAbort);
            });
            ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(dialog->Handle()); }));
            UserTypes("a");
            ASSERT_TRUE(Desktop.WaitUntil([&] { return title->Text() == "a"; })) << title->Text();
            for (int cycle = 1; cycle <= c.Cycles; ++cycle) {
                Desktop.Minimize(Form->Handle());
                ASSERT_TRUE(IsIconic(Form->Handle())) << "cycle " << cycle;
                Desktop.Restore(Form->Handle());
                ASSERT_FALSE(IsIconic(Form->Handle())) << "cycle " << cycle;
                // The window manager may focus the disabled owner as it brings it back (xfwm4 does, and
                // so does the headless display): the dialog takes the display's focus from it.
                EXPECT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(dialog->Handle()); }))
                    << "cycle " << cycle << ": the display's focus is on "
                    << (Desktop.HasFocus(Form->Handle()) ? "the disabled owner" : "another window");
            }
            // The keys go on where they were: the text typed before stays, the caret after it.
            UserTypes("b");
            EXPECT_TRUE(Desktop.WaitUntil([&] { return title->Text() == "ab"; }))
                << "typed into " << title->Text() << ", the focus on "
                << (TTestDriver::FocusedControl() ? TTestDriver::FocusedControl()->Name() : "nothing");
            UserPresses(VK_TAB);
            EXPECT_TRUE(Desktop.WaitUntil([&] { return units->Focused(); })) << "Tab did not move on";
            if (c.Cycles == 2 && c.Closing == VK_ESCAPE)
                TTestDriver::SavePng(*Driver.Render(dialog->Handle()),
                                     Driver.IsHeadless() ? "modal-dialog-keys-after-two-cycles.png"
                                                         : "modal-dialog-keys-after-two-cycles-x11.png");
            UserPresses(c.Closing);
            Desktop.WaitUntil([&] { return shown.ModalResult() != mrNone; });
        });
        EXPECT_EQ(dialog->ShowModal(), c.Result);
        dialog->Free();
        Driver.Pump();
    }
}

class ModalCloseDesktop : public DesktopFixture {
protected:
    void SetUp() override {
        if (const std::string why = Missing("wmctrl"); !why.empty())
            GTEST_SKIP() << why << " to close a window";
        DesktopFixture::SetUp();
    }
};

// The window manager keeps the close button on a window a modal dialog has disabled, and a script asks
// any window to close (`wmctrl -c`). Obeyed, the request would end the program under the dialog, with what
// the user has not saved. The window takes none while the dialog shows: the dialog, or the message box
// over it, comes forward instead, as it does for a click; the user finishes there, and then the window
// closes as before.
TEST_F(ModalCloseDesktop, AWindowAModalDialogDisabledTakesNoCloseRequest) {
    int closeQueries = 0;
    Form->OnCloseQuery = [&](TObject*, bool&) { ++closeQueries; };
    for (const bool boxOverIt : {false, true}) {
        SCOPED_TRACE(boxOverIt ? "a message box over a dialog" : "a dialog");
        closeQueries = 0;
        TForm* dialog = Dialog("Save Chart");
        TForm* box = boxOverIt ? Dialog("Confirm Save As") : nullptr;
        if (box)
            box->SetBounds(0, 0, 280, 110);
        TForm* front = box ? box : dialog;
        // Asked while the program is away at another one, the window brings the front one back.
        const auto askToClose = [&](TCustomForm& shown) {
            ScopeGuard close([&] {
                if (shown.ModalResult() == mrNone)
                    shown.SetModalResult(mrAbort);
            });
            ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(front->Handle()); }));
            Desktop.ActivateOtherProgram();
            ASSERT_TRUE(Desktop.WaitUntil([&] { return GetActiveWindow() == nullptr; }));
            Desktop.Close(Form->Handle());
            EXPECT_TRUE(Desktop.WaitUntil([&] {
                return closeQueries > 0 ||
                       (GetActiveWindow() == front->Handle() && Desktop.HasFocus(front->Handle()));
            })) << "the window the user must finish in stayed behind";
            // It arrives after the window's request, which has been taken once it does.
            Desktop.Close(front->Handle());
            Desktop.WaitUntil([&] { return shown.ModalResult() != mrNone; });
        };
        if (box)
            Driver.AnswerNextModal([&](TCustomForm& shown) {
                ScopeGuard close([&] { shown.SetModalResult(mrCancel); });
                ASSERT_TRUE(Desktop.WaitUntil([&] { return Desktop.HasFocus(dialog->Handle()); }));
                Driver.AnswerNextModal(askToClose);
                EXPECT_EQ(box->ShowModal(), mrCancel) << "the message box did not close by its own button";
            });
        else
            Driver.AnswerNextModal(askToClose);
        EXPECT_EQ(dialog->ShowModal(), mrCancel);
        EXPECT_EQ(closeQueries, 0) << "the window took a close request behind the dialog";
        EXPECT_TRUE(IsWindowVisible(Form->Handle()));
        if (box)
            box->Free();
        dialog->Free();

        Desktop.Close(Form->Handle());
        EXPECT_TRUE(Desktop.WaitUntil([&] { return closeQueries == 1 && !Desktop.Viewable(Form->Handle()); }))
            << "the window did not close once the dialog had gone";
        Form->Show();
        Driver.Pump();
        Desktop.Focus(Form->Handle());
    }
}

} // namespace
