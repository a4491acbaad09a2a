// The program's windows on a desktop, where a window manager minimizes, restores, animates, maps and
// stacks them when it likes. Each case runs on the headless display, where the test reports what a window
// manager would, and with LUMETRA_TEST_X11=1 on a real display, where the window manager running there
// (tests/desktop/run-under-wm.sh starts openbox, metacity or xfwm4) does it itself and the test only asks it,
// as a task bar or a pager does. On a display without a window manager the cases that need one skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "ExternalTool.h"
#include "platform/backend/Backend.h"
#include "platform/gfx/Surface.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"

#include <sys/wait.h>

using namespace plat;

namespace {

std::string Text(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}

#define DESKTOP_NEEDED(desktop)                                                                              \
    if (std::string why = (desktop).Missing(); !why.empty())                                                 \
    GTEST_SKIP() << why

TForm* PlainForm(const TRect& bounds, TColor color) {
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    form->SetColor(color);
    return form;
}

// A panel filling the form that counts the presses it takes.
TPanel* PressCounter(TForm* form, int& presses) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetAlign(alClient);
    panel->OnMouseDown = [&presses](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    return panel;
}

} // namespace

// Minimized and brought back by the window manager, twice, a window is where the user left it: the
// geometry a window manager passes while it animates the window to and from its icon is not a move of
// the user's. Nor does the program ask back for the state it was told: the request would arrive after the
// user's next step and undo it (a window restored at once minimized again).
TEST(MinimizeRestoreDesktop, AWindowComesBackWhereTheUserLeftIt) {
    TTestDriver driver;
    TDesktop desktop(driver);
    DESKTOP_NEEDED(desktop);
    const TRect place = Bounds(100, 80, 640, 420);
    TForm* form = PlainForm(place, clTeal);
    form->Show();
    ASSERT_TRUE(desktop.WaitUntil([&] {
        return desktop.Viewable(form->Handle()) && desktop.ServerBounds(form->Handle()) == place;
    })) << "shown at "
        << Text(desktop.ServerBounds(form->Handle()));
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        desktop.Minimize(form->Handle());
        ASSERT_TRUE(desktop.WaitUntil([&] { return IsIconic(form->Handle()); }));
        EXPECT_EQ(form->WindowState(), wsMinimized);
        desktop.Restore(form->Handle());
        const bool back = desktop.WaitUntilSettled([&] {
            return !IsIconic(form->Handle()) && desktop.Viewable(form->Handle()) &&
                   desktop.ServerBounds(form->Handle()) == place && form->BoundsRect() == place;
        });
        EXPECT_TRUE(back) << "the server has it at " << Text(desktop.ServerBounds(form->Handle()))
                          << ", the form at " << Text(form->BoundsRect());
        if (!back)
            break;
    }
    EXPECT_EQ(desktop.StateRequests(), 0) << "the program asked the window manager for the state it gave";
    if (!desktop.Headless())
        desktop.SaveScreen("desktop-after-restore.png");
}

// A window manager may tell of a move after it told of the minimize (xfwm4 does, of a move the user made just
// before): the window comes back from its icon where the move left it, not where it was when minimized.
TEST(MinimizeRestoreDesktop, AWindowMovedAsAnIconComesBackWhereItWasMoved) {
    TTestDriver driver;
    TDesktop desktop(driver);
    DESKTOP_NEEDED(desktop);
    const TRect place = Bounds(100, 80, 640, 420), moved = Bounds(300, 200, 640, 420);
    TForm* form = PlainForm(place, clTeal);
    form->Show();
    ASSERT_TRUE(desktop.WaitUntil(
        [&] { return desktop.Viewable(form->Handle()) && desktop.ServerBounds(form->Handle()) == place; }));
    desktop.Minimize(form->Handle());
    ASSERT_TRUE(
        desktop.WaitUntil([&] { return IsIconic(form->Handle()) && !desktop.Viewable(form->Handle()); }));
    desktop.MoveWindow(form->Handle(), moved.TopLeft());
    // The form itself takes its place again once it is back; its window has it at once.
    auto windowPlace = [&] {
        TRect r;
        GetWindowRect(form->Handle(), r);
        return r;
    };
    ASSERT_TRUE(desktop.WaitUntil([&] { return windowPlace() == moved; }))
        << "the program did not hear of the move; the window is at " << Text(windowPlace());
    desktop.Restore(form->Handle());
    EXPECT_TRUE(desktop.WaitUntilSettled([&] {
        return !IsIconic(form->Handle()) && desktop.Viewable(form->Handle()) &&
               desktop.ServerBounds(form->Handle()) == moved && form->BoundsRect() == moved;
    })) << "the server has it at "
        << Text(desktop.ServerBounds(form->Handle())) << ", the form at " << Text(form->BoundsRect());
}

// A window the program hides and shows again comes back where it was. When the program hides it, the
// window manager lets it go and may leave it elsewhere on the root (metacity puts it where its frame
// stood, a title bar higher); the program does not take that as the user's move.
TEST(HiddenWindowDesktop, AWindowShownAgainStandsWhereItWasHidden) {
    TTestDriver driver;
    TDesktop desktop(driver);
    if (desktop.Headless())
        GTEST_SKIP() << "only a real display lets a hidden window go";
    const TRect place = Bounds(120, 90, 400, 300);
    TForm* form = PlainForm(place, clOlive);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        form->Show();
        ASSERT_TRUE(desktop.WaitUntil([&] {
            return desktop.Viewable(form->Handle()) && desktop.ServerBounds(form->Handle()) == place;
        })) << "shown at "
            << Text(desktop.ServerBounds(form->Handle()));
        form->Hide();
        ASSERT_TRUE(desktop.WaitUntil([&] { return !desktop.Viewable(form->Handle()); }));
        // Where a window manager leaves the window it let go.
        desktop.PlaceHiddenWindow(form->Handle(), TPoint(place.Left, place.Top - 37));
        ASSERT_TRUE(
            desktop.WaitUntil([&] { return desktop.ServerBounds(form->Handle()).Top == place.Top - 37; }));
        driver.Pump();
        EXPECT_EQ(form->BoundsRect(), place) << "the hidden form took the window manager's place";
    }
    form->Show();
    EXPECT_TRUE(desktop.WaitUntilSettled([&] {
        return desktop.Viewable(form->Handle()) && desktop.ServerBounds(form->Handle()) == place &&
               form->BoundsRect() == place;
    })) << "the server has it at "
        << Text(desktop.ServerBounds(form->Handle())) << ", the form at " << Text(form->BoundsRect());
}

namespace {

// Whether the window is shown where the program has it: viewable at that place on the server and, under a
// window manager that names itself, in a frame of its.
bool ShownFramedAt(TDesktop& desktop, HWND h, const TRect& place) {
    TRect held;
    GetWindowRect(h, held);
    const TRect server = desktop.ServerBounds(h);
    const bool framed = desktop.Headless() || !desktop.Missing().empty() || desktop.FrameBounds(h) != server;
    return IsWindowVisible(h) && desktop.Viewable(h) && held == place && server == place && framed;
}

std::string Shown(TDesktop& desktop, HWND h) {
    TRect held;
    GetWindowRect(h, held);
    return std::string(IsWindowVisible(h) ? "shown" : "hidden") + " in the program at " + Text(held) + ", " +
           (desktop.Viewable(h) ? "shown" : "hidden") + " on the display at " +
           Text(desktop.ServerBounds(h)) + " in a frame at " + Text(desktop.FrameBounds(h));
}

} // namespace

// A window hidden and shown again before the window manager has taken the hide in stays shown, framed,
// where it was: the window manager lets go of a withdrawn window in its own time, and a new map that
// reached it first would be let go with it (unmapped, or put back unframed at the top of the screen).
TEST(HiddenWindowDesktop, AWindowHiddenAndShownAgainAtOnceStaysShownInItsPlace) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const TRect place = Bounds(300, 200, 500, 300);
    TForm* form = PlainForm(place, clNavy);
    const HWND h = form->Handle();
    auto shown = [&] { return ShownFramedAt(desktop, h, place); };
    form->Show();
    ASSERT_TRUE(desktop.WaitUntilSettled(shown)) << Shown(desktop, h);
    for (bool pumped : {false, true}) {
        SCOPED_TRACE(pumped ? "five times, the program's events taken in between" : "twice at once");
        for (int cycle = 0; cycle < (pumped ? 5 : 2); ++cycle) {
            form->Hide();
            if (pumped)
                driver.Pump();
            form->Show();
            if (pumped)
                driver.Pump();
        }
        EXPECT_TRUE(desktop.WaitUntilSettled(shown)) << Shown(desktop, h);
    }
    form->Free();
    driver.Pump();
}

// A modal dialog the program closes as soon as it shows it, again and again, is shown the next time
// centred on its owner and framed.
TEST(HiddenWindowDesktop, AModalDialogClosedAtOnceIsShownAgainInItsPlace) {
    TTestDriver driver;
    TDesktop desktop(driver);
    TForm* owner = PlainForm(Bounds(200, 150, 700, 500), clTeal);
    owner->Show();
    ASSERT_TRUE(desktop.WaitUntilSettled([&] {
        return ShownFramedAt(desktop, owner->Handle(), owner->BoundsRect());
    })) << Shown(desktop, owner->Handle());
    TForm* dialog = NewForm<TForm>(owner);
    dialog->SetCaption("Parameters");
    dialog->SetBorderStyle(bsDialog);
    dialog->SetPosition(poOwnerFormCenter);
    dialog->SetBounds(0, 0, 320, 200);
    const HWND h = dialog->Handle();
    const TRect at = owner->BoundsRect();
    const TRect centred =
        Bounds(at.Left + (at.Width() - 320) / 2, at.Top + (at.Height() - 200) / 2, 320, 200);
    for (int show = 1; show <= 4; ++show) {
        SCOPED_TRACE("show " + std::to_string(show));
        driver.AnswerNextModal([&](TCustomForm& shown) {
            ScopeGuard close([&] { shown.SetModalResult(mrCancel); });
            if (show == 4) {
                EXPECT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramedAt(desktop, h, centred); }))
                    << Shown(desktop, h);
            }
        });
        EXPECT_EQ(dialog->ShowModal(), mrCancel);
    }
    EXPECT_TRUE(desktop.WaitUntilSettled([&] { return !desktop.Viewable(h); })) << Shown(desktop, h);
    owner->Free();
    driver.Pump();
}

// The window manager may pass a window through places on its way (openbox, taking a window in, sends
// the place its new frame first stands at before the one it keeps), and the program hears them one after
// the other, later. Each is only a report: the program follows it and asks for none of them back, or the
// window would go back to places the window manager had already left.
TEST(ReportedPlaceDesktop, PlacesTheWindowManagerPassedAreNotAskedBack) {
    TTestDriver driver;
    TDesktop desktop(driver);
    DESKTOP_NEEDED(desktop);
    TForm* form = PlainForm(Bounds(120, 90, 400, 300), clPurple);
    form->Show();
    ASSERT_TRUE(desktop.WaitUntil([&] {
        return desktop.Viewable(form->Handle()) && desktop.ServerBounds(form->Handle()) == form->BoundsRect();
    }));
    const TNativeWindow native = GetNativeWindow(form->Handle());
    const int movesBefore = desktop.Headless() ? driver.Backend().MoveRequests(native) : 0;
    const TRect last = Bounds(300, 200, 400, 300);
    ASSERT_TRUE(desktop.PassThrough(
        form->Handle(), {Bounds(1, 20, 400, 300), Bounds(0, 0, 400, 300), Bounds(200, 150, 500, 300), last}));
    EXPECT_TRUE(desktop.WaitUntilSettled([&] {
        return desktop.ServerBounds(form->Handle()) == last && form->BoundsRect() == last;
    })) << "the server has it at "
        << Text(desktop.ServerBounds(form->Handle())) << ", the form at " << Text(form->BoundsRect());
    if (desktop.Headless()) {
        EXPECT_EQ(driver.Backend().MoveRequests(native), movesBefore)
            << "the program asked for places the window manager reported";
    }
}

// Two forms, one partly over the other, each with a panel that counts the presses it takes, and the
// user's clicks, which on X11 are real ones (xdotool) that the server gives to the window it shows.
class ClicksAfterMinimizeDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        DESKTOP_NEEDED(desktop);
        if (!desktop.Headless() && testtool::FindProgram("xdotool").empty()) {
            if (testtool::Required())
                FAIL() << "xdotool is not installed";
            GTEST_SKIP() << "xdotool is not installed";
        }
    }
    // Shows the forms and answers whether the server has them where the program put them.
    bool ShowBoth() {
        back = PlainForm(Bounds(100, 100, 700, 500), clWhite);
        PressCounter(back, backPresses);
        front = PlainForm(Bounds(250, 200, 300, 200), clYellow);
        PressCounter(front, frontPresses);
        back->Show();
        front->Show();
        return desktop.WaitUntil([&] {
            return desktop.Viewable(back->Handle()) && desktop.Viewable(front->Handle()) &&
                   desktop.ServerBounds(back->Handle()) == back->BoundsRect() &&
                   desktop.ServerBounds(front->Handle()) == front->BoundsRect();
        });
    }

    TTestDriver driver;
    TDesktop desktop{driver};
    TForm* back = nullptr;
    TForm* front = nullptr;
    int backPresses = 0, frontPresses = 0;
};

// A click goes to the window the user sees at its place: not to one the window manager minimized or put
// on another desktop, whose old rectangle lies there still.
TEST_F(ClicksAfterMinimizeDesktop, AClickGoesToTheWindowTheUserSees) {
    ASSERT_TRUE(ShowBoth());
    const TPoint inOldPlace(400, 300);

    desktop.Minimize(front->Handle());
    ASSERT_TRUE(
        desktop.WaitUntil([&] { return IsIconic(front->Handle()) && !desktop.Viewable(front->Handle()); }));
    desktop.Click(inOldPlace);
    EXPECT_TRUE(desktop.WaitUntil([&] { return backPresses == 1; })) << "the form below took no click";
    EXPECT_EQ(frontPresses, 0) << "the minimized form took the click";
    if (desktop.Headless())
        return;

    // A form on another desktop is still where it was as far as the program knows.
    desktop.Restore(front->Handle());
    ASSERT_TRUE(
        desktop.WaitUntil([&] { return !IsIconic(front->Handle()) && desktop.Viewable(front->Handle()); }));
    desktop.ToOtherDesktop(front->Handle());
    ASSERT_TRUE(desktop.WaitUntil([&] { return !desktop.Viewable(front->Handle()); }));
    // A window manager settling after the change may keep a click for itself (openbox does, now and then,
    // under load): the user clicks again. Whatever click reaches the program goes to the form below, a
    // click kept only for a while as well as the next one.
    bool taken = false;
    for (int click = 0; click < 3 && !taken; ++click) {
        desktop.Click(inOldPlace);
        taken = desktop.WaitUntil([&] { return backPresses >= 2; }, 2000);
    }
    EXPECT_TRUE(taken) << "the form below took no click";
    EXPECT_EQ(frontPresses, 0) << "the form on the other desktop took the click";
}

// The server may ask for a window's picture at any moment, a new window's first of all: the window
// manager maps it when it is ready, after the program has drawn it. The program shows the picture again
// and only then sleeps; a program that read that request while it made sure there was nothing left to do
// left the window blank (the grey of what lay below) until the pointer moved.
TEST(PaintingDesktop, AnExposedWindowIsPaintedWithNoFurtherInput) {
    TTestDriver driver;
    TDesktop desktop(driver);
    TForm* form = PlainForm(Bounds(300, 200, 320, 240), clFuchsia);
    form->SetBorderStyle(bsNone);
    form->Show();
    ASSERT_TRUE(desktop.WaitUntil([&] { return desktop.Viewable(form->Handle()); }));
    const TPoint spot(160, 120);
    constexpr unsigned long fuchsia = 0xFF00FF;
    if (!desktop.Headless()) {
        ASSERT_TRUE(desktop.WaitUntil([&] { return desktop.ServerPixel(form->Handle(), spot) == fuchsia; }));
    }
    // The picture is lost on the server, which asks for it again, as when the window is mapped.
    desktop.LosePicture(form->Handle());
    const int presents = desktop.Headless() ? driver.Backend().Presents() : 0;

    // The program goes idle as it does between inputs; only a watchdog would wake it.
    std::mutex lock;
    std::condition_variable idleDone;
    bool done = false, woken = false;
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        if (!idleDone.wait_for(guard, std::chrono::seconds(3), [&] { return done; })) {
            woken = true;
            CurrentBackend().Wake();
        }
    });
    WaitMessage();
    {
        std::lock_guard guard(lock);
        done = true;
    }
    idleDone.notify_all();
    watchdog.join();
    EXPECT_FALSE(woken) << "the program slept with the window's picture not shown";
    Application->ProcessMessages();
    Application->Idle();
    if (desktop.Headless())
        EXPECT_GT(driver.Backend().Presents(), presents);
    else
        EXPECT_EQ(desktop.ServerPixel(form->Handle(), spot), fuchsia);
}

// A window that appears under a pointer already resting there takes the user's first click: the pointer
// did not move, so nothing but the click tells the program where it is.
TEST_F(ClicksAfterMinimizeDesktop, AWindowShownUnderTheRestingPointerTakesTheFirstClick) {
    const TPoint spot(400, 300);
    desktop.RestPointer(spot);
    ASSERT_TRUE(ShowBoth());
    desktop.ClickWhereThePointerIs(spot);
    EXPECT_TRUE(desktop.WaitUntil([&] { return frontPresses == 1; })) << "the first click was lost";
    EXPECT_EQ(backPresses, 0);
}

// Maximized and restored, by the window manager or by the program, a window keeps its frame and title bar
// (no full-screen state) and comes back to the place and size it had before the maximize, in whatever
// order the window manager's notices come. The window manager gives the geometry: a program that sized
// its window to the whole screen itself was taken for a full-screen window by metacity, and one that
// moved back to a place kept after xfwm4's geometry had arrived stayed maximized in size.
TEST(MaximizeRestoreDesktop, AWindowKeepsItsFrameAndComesBackWhereItWas) {
    enum TWho { ByWindowManager, ByProgram, ShownMaximized };
    struct TCase {
        const char* Name;
        TWho Who;
        TDesktop::TNoticeOrder Order; // as the headless display reports it
    } const cases[] = {
        {"window-manager", ByWindowManager, TDesktop::noStateFirst},
        {"window-manager-geometry-first", ByWindowManager, TDesktop::noGeometryFirst},
        {"program", ByProgram, TDesktop::noStateFirst},
        {"saved-state", ShownMaximized, TDesktop::noStateFirst},
    };
    TTestDriver driver;
    TDesktop desktop(driver);
    DESKTOP_NEEDED(desktop);
    std::string wm = desktop.WindowManagerName();
    for (char& c : wm)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const TRect place = Bounds(100, 80, 1100, 720);
    const TRect work = CurrentBackend().WorkArea();
    for (const TCase& c : cases) {
        if (!desktop.Headless() && c.Order == TDesktop::noGeometryFirst)
            continue; // a real window manager keeps its own order
        SCOPED_TRACE(c.Name);
        TForm* form = PlainForm(place, clTeal);
        const HWND h = form->Handle();
        auto fullScreen = [&] {
            const auto state = desktop.NetWmState(h);
            return std::find(state.begin(), state.end(), "FULLSCREEN") != state.end();
        };
        if (c.Who == ShownMaximized)
            form->SetWindowState(wsMaximized);
        form->Show();
        TRect frame;
        if (c.Who != ShownMaximized) {
            ASSERT_TRUE(desktop.WaitUntilSettled([&] {
                return desktop.Viewable(h) && desktop.ServerBounds(h) == place;
            })) << "shown at "
                << Text(desktop.ServerBounds(h));
            frame = desktop.FrameExtents(h);
            if (c.Who == ByWindowManager)
                desktop.Maximize(h, c.Order);
            else
                form->SetWindowState(wsMaximized);
        }
        const bool maximized = desktop.WaitUntilSettled([&] {
            const TRect r = desktop.ServerBounds(h);
            return desktop.Viewable(h) && IsZoomed(h) && r == form->BoundsRect() &&
                   r.Width() > place.Width() && r.Height() > place.Height();
        });
        EXPECT_TRUE(maximized) << "the server has it at " << Text(desktop.ServerBounds(h)) << ", the form at "
                               << Text(form->BoundsRect());
        EXPECT_EQ(form->WindowState(), wsMaximized);
        EXPECT_FALSE(fullScreen()) << "maximized to a full-screen window";
        if (!desktop.Headless()) {
            const TRect extents = desktop.FrameExtents(h), r = desktop.ServerBounds(h);
            EXPECT_GT(extents.Top, 0) << "maximized without a title bar";
            const TRect outer(r.Left - extents.Left, r.Top - extents.Top, r.Right + extents.Right,
                              r.Bottom + extents.Bottom);
            EXPECT_TRUE(outer.Left >= work.Left && outer.Top >= work.Top && outer.Right <= work.Right &&
                        outer.Bottom <= work.Bottom)
                << "the frame lies at " << Text(outer) << ", beyond the work area " << Text(work);
            desktop.SaveScreen("desktop-maximized-" + wm + "-" + c.Name + ".png");
        }
        if (c.Order == TDesktop::noStateFirst) {
            TRect kept;
            GetRestoredBounds(h, kept);
            EXPECT_EQ(kept, place) << "kept for restore: " << Text(kept);
        }

        if (c.Who == ByWindowManager)
            desktop.Unmaximize(h, c.Order);
        else
            form->SetWindowState(wsNormal);
        const bool back = desktop.WaitUntilSettled([&] {
            return desktop.Viewable(h) && !IsZoomed(h) && desktop.ServerBounds(h) == place &&
                   form->BoundsRect() == place;
        });
        EXPECT_TRUE(back) << "the server has it at " << Text(desktop.ServerBounds(h)) << ", the form at "
                          << Text(form->BoundsRect());
        EXPECT_EQ(form->WindowState(), wsNormal);
        EXPECT_FALSE(fullScreen()) << "restored to a full-screen window";
        if (!desktop.Headless()) {
            const TRect extents = desktop.FrameExtents(h);
            if (c.Who != ShownMaximized) {
                EXPECT_EQ(extents, frame) << "the frame changed";
            }
            EXPECT_GT(extents.Top, 0) << "restored without a title bar";
            desktop.SaveScreen("desktop-restored-" + wm + "-" + c.Name + ".png");
        }
        form->Free();
        driver.Pump();
    }
}

// A window hidden while maximized (a form closed and opened again) comes back maximized: the window manager
// that let it go took its states away, and maps it again in the state the window's property names then.
TEST(MaximizeRestoreDesktop, AWindowHiddenMaximizedIsShownMaximized) {
    TTestDriver driver;
    TDesktop desktop(driver);
    DESKTOP_NEEDED(desktop);
    const TRect place = Bounds(100, 80, 900, 600);
    TForm* form = PlainForm(place, clTeal);
    const HWND h = form->Handle();
    auto maximized = [&] {
        const TRect r = desktop.ServerBounds(h);
        return desktop.Viewable(h) && IsZoomed(h) && r == form->BoundsRect() && r.Width() > place.Width() &&
               r.Height() > place.Height();
    };
    form->Show();
    form->SetWindowState(wsMaximized);
    ASSERT_TRUE(desktop.WaitUntilSettled(maximized))
        << "the server has it at " << Text(desktop.ServerBounds(h));
    form->Hide();
    ASSERT_TRUE(desktop.WaitUntilSettled([&] { return !desktop.Viewable(h); }));
    form->Show();
    EXPECT_TRUE(desktop.WaitUntilSettled(maximized))
        << "the server has it at " << Text(desktop.ServerBounds(h)) << ", the form at "
        << Text(form->BoundsRect());
    EXPECT_EQ(form->WindowState(), wsMaximized);
    if (!desktop.Headless()) {
        const auto state = desktop.NetWmState(h);
        for (const char* held : {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"})
            EXPECT_NE(std::find(state.begin(), state.end(), held), state.end()) << held << " is missing";
    }
    form->Free();
    driver.Pump();
}

namespace {

// The display gives a form its focus, as the window manager does when the user clicks its title or a task
// bar activates it (headless: the display says the focus moved there from where it was).
void DisplayActivates(TTestDriver& driver, TDesktop& desktop, TCustomForm* form) {
    if (!driver.IsHeadless()) {
        desktop.Focus(form->Handle());
        return;
    }
    TBackendEvent e;
    e.Kind = beActivate;
    if (const TNativeWindow focused = driver.Backend().ActiveNative()) {
        e.Window = focused;
        e.Active = false;
        driver.Backend().Inject(e);
    }
    e.Window = GetNativeWindow(form->Handle());
    e.Active = true;
    driver.Backend().Inject(e);
}

} // namespace

// While the program takes in what the display reported of one window, what it asks for another goes out:
// only the echo of the report, for that same window, is held back. A main window and another form of the
// program's beside it.
class RequestsWhileReportedDesktop : public ::testing::Test {
protected:
    void SetUp() override { DESKTOP_NEEDED(desktop); }
    void TearDown() override {
        // The handlers the test gave the main window see the test's own variables.
        if (main) {
            main->WindowProc = inherited;
            main->OnActivate = nullptr;
        }
    }
    void MakeBoth(const TRect& otherPlace) {
        main = PlainForm(Bounds(100, 80, 640, 420), clTeal);
        other = PlainForm(otherPlace, clYellow);
        inherited = main->WindowProc;
    }
    // Shows both; answers whether the server shows them.
    bool ShowBoth() {
        main->Show();
        other->Show();
        return desktop.WaitUntil(
            [&] { return desktop.Viewable(main->Handle()) && desktop.Viewable(other->Handle()); });
    }

    TTestDriver driver;
    TDesktop desktop{driver};
    TForm* main = nullptr;
    TForm* other = nullptr;
    TWndMethod inherited;
};

// Many programs keep a palette with their main window, minimizing it when the main window is minimized.
TEST_F(RequestsWhileReportedDesktop, AMinimizeHandlerMinimizesAnotherWindowOnTheDisplayToo) {
    MakeBoth(Bounds(800, 80, 200, 300));
    other->SetBorderStyle(bsToolWindow);
    main->WindowProc = [this](TMessage& message) {
        inherited(message);
        if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED)
            other->SetWindowState(wsMinimized);
    };
    ASSERT_TRUE(ShowBoth());

    desktop.Minimize(main->Handle());
    ASSERT_TRUE(desktop.WaitUntil([&] { return IsIconic(main->Handle()); }));
    EXPECT_TRUE(IsIconic(other->Handle()));
    if (desktop.Headless())
        EXPECT_EQ(driver.Backend().RequestedState(GetNativeWindow(other->Handle())), SIZE_MINIMIZED)
            << "the display was not asked to minimize the palette";
    else
        EXPECT_TRUE(desktop.WaitUntil([&] { return !desktop.Viewable(other->Handle()); }))
            << "the palette stayed on the screen";
}

// A handler that, while the program takes in what the display reports of its window, asks for
// something else and then for what was reported: the display is asked for both, and ends where the
// program has the window.
TEST_F(RequestsWhileReportedDesktop, AHandlerThatAsksAwayAndBackLeavesTheWindowWhereItAsked) {
    MakeBoth(Bounds(800, 80, 200, 300));
    ASSERT_TRUE(ShowBoth());
    bool asked = false;
    const TRect reported = Bounds(160, 120, 600, 400);
    main->WindowProc = [&](TMessage& message) {
        inherited(message);
        if (message.Msg == WM_SIZE && message.WParam == SIZE_RESTORED && !std::exchange(asked, true)) {
            main->SetBounds(reported.Left + 90, reported.Top + 60, reported.Width(), reported.Height());
            main->SetBounds(reported.Left, reported.Top, reported.Width(), reported.Height());
        }
    };
    ASSERT_TRUE(desktop.PassThrough(main->Handle(), {reported}));
    ASSERT_TRUE(asked);
    EXPECT_TRUE(desktop.WaitUntilSettled([&] {
        return desktop.ServerBounds(main->Handle()) == reported && main->BoundsRect() == reported;
    })) << "the server has it at "
        << Text(desktop.ServerBounds(main->Handle())) << ", the form at " << Text(main->BoundsRect());
}

// The same for the state: a minimize handler that brings the window back and minimizes it again.
TEST_F(RequestsWhileReportedDesktop, AMinimizeHandlerThatRestoresAndMinimizesAgainLeavesTheWindowMinimized) {
    MakeBoth(Bounds(800, 80, 200, 300));
    bool asked = false;
    main->WindowProc = [&](TMessage& message) {
        inherited(message);
        if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED && !std::exchange(asked, true)) {
            main->SetWindowState(wsNormal);
            main->SetWindowState(wsMinimized);
        }
    };
    ASSERT_TRUE(ShowBoth());
    desktop.Minimize(main->Handle());
    ASSERT_TRUE(desktop.WaitUntil([&] { return asked; }));
    EXPECT_TRUE(desktop.WaitUntilSettled([&] { return IsIconic(main->Handle()); }));
    if (desktop.Headless())
        EXPECT_EQ(driver.Backend().RequestedState(GetNativeWindow(main->Handle())), SIZE_MINIMIZED)
            << "the display was left with the window restored";
    else
        EXPECT_TRUE(desktop.WaitUntilSettled([&] { return !desktop.Viewable(main->Handle()); }))
            << "the window stayed on the screen";
}

// A minimize handler that waits while the window manager brings the window back (a dialog it shows, a
// pump of messages), and then minimizes it again: the report it waited through was newer than the
// minimize, and the window ends minimized on the display as in the program.
TEST_F(RequestsWhileReportedDesktop, AMinimizeHandlerThatWaitsThroughARestoreMinimizesAgain) {
    MakeBoth(Bounds(800, 80, 200, 300));
    bool asked = false;
    main->WindowProc = [&](TMessage& message) {
        inherited(message);
        if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED && !std::exchange(asked, true)) {
            desktop.Restore(main->Handle());
            main->SetWindowState(wsMinimized);
        }
    };
    ASSERT_TRUE(ShowBoth());
    desktop.Minimize(main->Handle());
    ASSERT_TRUE(desktop.WaitUntil([&] { return asked; }));
    EXPECT_TRUE(desktop.WaitUntilSettled([&] {
        return IsIconic(main->Handle()) && !desktop.Viewable(main->Handle());
    })) << "the program has it "
        << (IsIconic(main->Handle()) ? "minimized" : "restored") << ", the display "
        << (desktop.Viewable(main->Handle()) ? "shows it" : "does not show it");
}

// A minimize handler that brings its window back and to the front: the display is asked to put it in
// front of the window that was over it.
TEST_F(RequestsWhileReportedDesktop, AMinimizeHandlerThatRestoresItsWindowBringsItToTheFront) {
    MakeBoth(Bounds(300, 200, 300, 200));
    bool asked = false;
    main->WindowProc = [&](TMessage& message) {
        inherited(message);
        if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED && !std::exchange(asked, true)) {
            main->SetWindowState(wsNormal);
            main->BringToFront();
        }
    };
    ASSERT_TRUE(ShowBoth());
    if (!desktop.Headless()) {
        ASSERT_TRUE(
            desktop.WaitUntilSettled([&] { return desktop.StackedAbove(other->Handle(), main->Handle()); }));
    }
    const TNativeWindow native = GetNativeWindow(main->Handle());
    const int raises = desktop.Headless() ? driver.Backend().RaiseRequests(native) : 0;
    desktop.Minimize(main->Handle());
    ASSERT_TRUE(desktop.WaitUntil([&] { return asked; }));
    if (desktop.Headless())
        EXPECT_GT(driver.Backend().RaiseRequests(native), raises)
            << "the display was not asked to bring the window forward";
    else
        EXPECT_TRUE(desktop.WaitUntilSettled([&] {
            return !IsIconic(main->Handle()) && desktop.Viewable(main->Handle()) &&
                   desktop.StackedAbove(main->Handle(), other->Handle());
        })) << "the window stayed behind the other one";
}

// A form whose activation handler brings another form to the front, activated by the display.
TEST_F(RequestsWhileReportedDesktop, AnActivationHandlerBringsAnotherWindowToTheFront) {
    MakeBoth(Bounds(300, 200, 300, 200));
    ASSERT_TRUE(ShowBoth());
    TForm* tools = other;
    // The window manager may still be handing out the focus of the windows it just mapped.
    DisplayActivates(driver, desktop, tools);
    ASSERT_TRUE(desktop.WaitUntilSettled([&] { return GetActiveWindow() == tools->Handle(); }));

    bool activated = false;
    main->OnActivate = [&](TObject*) {
        activated = true;
        tools->BringToFront();
    };
    const TNativeWindow toolsNative = GetNativeWindow(tools->Handle());
    const int raises = desktop.Headless() ? driver.Backend().RaiseRequests(toolsNative) : 0;
    DisplayActivates(driver, desktop, main);
    // What the window manager does with the focus then is its own affair (xfwm4 gives it to the window
    // that came forward).
    ASSERT_TRUE(desktop.WaitUntil([&] { return activated; }));
    if (desktop.Headless())
        EXPECT_GT(driver.Backend().RaiseRequests(toolsNative), raises)
            << "the display was not asked to bring the tool window forward";
    else
        EXPECT_TRUE(desktop.WaitUntilSettled([&] {
            return desktop.StackedAbove(tools->Handle(), main->Handle());
        })) << "the tool window stayed behind the main window";
}

// A window manager that stops answering and then goes (it crashes, or another one takes its place) never
// answers what the program asked of it meanwhile. A window hidden then is hidden and a window shown for the
// first time then is shown, once it has gone and under the next one, and the display follows the program
// from there as before. The suite is not named …Desktop: it leaves the display under a window manager
// of its own, which a case after it would meet instead of the one the desktop started (a metacity that
// replaced another refuses some activations the first one grants), so tests/desktop/run-under-wm.sh runs
// it on its own, last.
TEST(WindowManagerGoes, WhatWasAskedOfAHungWindowManagerIsDoneOnceItGoes) {
    TTestDriver driver;
    TDesktop desktop(driver);
    if (desktop.Headless())
        GTEST_SKIP() << "a window manager that goes is a real display's";
    DESKTOP_NEEDED(desktop);
    std::string kind = desktop.WindowManagerName();
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
    if (kind != "openbox" && kind != "metacity" && kind != "xfwm4")
        GTEST_SKIP() << "the test ends and starts openbox, metacity or xfwm4; " << kind << " runs here";
    const TRect placeA = Bounds(200, 150, 400, 250), placeB = Bounds(800, 150, 400, 250);
    TForm* a = PlainForm(placeA, clNavy);
    TForm* b = PlainForm(placeB, clMaroon);
    const ScopeGuard freed([&] {
        a->Free();
        b->Free();
        driver.Pump();
    });
    // The test stops and kills window managers of its own. The first takes the screen from the running
    // one; the second comes to a screen with none, and the display must follow it as well.
    int hung = desktop.StartWindowManager(kind);
    a->Show();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "A hidden, B shown for the first time" : "B hidden, A shown again");
        TForm* hidden = round == 0 ? a : b;
        TForm* shown = round == 0 ? b : a;
        const TRect shownPlace = round == 0 ? placeB : placeA;
        const HWND h = hidden->Handle(), s = shown->Handle();
        ASSERT_TRUE(desktop.WaitUntilSettled([&] {
            return ShownFramedAt(desktop, h, round == 0 ? placeA : placeB);
        })) << Shown(desktop, h);
        const auto paused = desktop.PauseWindowManager(hung);
        hidden->Hide();
        driver.Pump();
        shown->Show();
        driver.Pump();
        desktop.EndWindowManager(hung);
        EXPECT_TRUE(desktop.WaitUntilSettled([&] { return !desktop.Viewable(h) && desktop.Viewable(s); }))
            << "with no window manager: the one hidden " << Shown(desktop, h) << "; the one shown "
            << Shown(desktop, s);
        hung = desktop.StartWindowManager(kind);
        EXPECT_TRUE(desktop.WaitUntilSettled([&] {
            return !desktop.Viewable(h) && ShownFramedAt(desktop, s, shownPlace);
        })) << "under the next window manager: the one hidden "
            << Shown(desktop, h) << "; the one shown " << Shown(desktop, s);
    }
    // The last one started stays, and the display follows it as before.
    a->Hide();
    b->Show();
    EXPECT_TRUE(desktop.WaitUntilSettled([&] {
        return !desktop.Viewable(a->Handle()) && ShownFramedAt(desktop, b->Handle(), placeB);
    })) << "turned about: B "
        << Shown(desktop, b->Handle()) << "; A " << Shown(desktop, a->Handle());
}

namespace {

// The state letter /proc gives the process ('T' stopped), or 0.
char ProcessState(int Process) {
    std::ifstream stat("/proc/" + std::to_string(Process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : 0;
}

} // namespace

// A test pauses a window manager to see what the program does while it hangs. One paused while it holds the
// whole server would hold the display, the program and the test for good: the desktop pauses a client only
// between its grabs, and the client goes on once the test leaves it, whichever way.
TEST(PausedClient, IsPausedOnlyBetweenItsGrabsAndGoesOnAfterTheTest) {
    TTestDriver driver;
    TDesktop desktop(driver);
    if (desktop.Headless())
        GTEST_SKIP() << "a client that holds the server is a real display's";
    const int grabber = desktop.StartGrabbingClient();
    const ScopeGuard ended([&] {
        kill(grabber, SIGKILL);
        waitpid(grabber, nullptr, 0);
    });
    for (int pause = 1; pause <= 3; ++pause) {
        SCOPED_TRACE("pause " + std::to_string(pause));
        // Asked to pause while it holds the server: the test's requests wait. (Not through the desktop's
        // waits, which go on once the server answers again, in the turns it lets go.)
        bool held = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!held && std::chrono::steady_clock::now() < deadline)
            held = !desktop.ServerAnswers(50);
        ASSERT_TRUE(held) << "the client does not hold the server";
        {
            const auto paused = desktop.PauseWindowManager(grabber);
            ASSERT_EQ(ProcessState(grabber), 'T');
            ASSERT_TRUE(desktop.ServerAnswers(5000)) << "paused while it holds the server";
        }
        ASSERT_TRUE(desktop.WaitUntil([&] { return ProcessState(grabber) != 'T'; }))
            << "still paused after the test left it";
    }
}

namespace {

// The window manager running here, in small letters, for the cases that end and start one of their own
// kind: openbox, metacity, xfwm4, or twm, which names itself nowhere and is known by LUMETRA_WM; "" for
// another or none.
std::string ReplaceableWindowManager(TDesktop& desktop) {
    std::string kind = desktop.WindowManagerName();
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
    const char* named = std::getenv("LUMETRA_WM");
    if (kind.empty() && named && std::string(named) == "twm")
        kind = named;
    return kind == "openbox" || kind == "metacity" || kind == "xfwm4" || kind == "twm" ? kind : "";
}

// Skips a case that ends and starts window managers of the kind running where it cannot.
#define REPLACEABLE_WINDOW_MANAGER_NEEDED(desktop, kind)                                                     \
    if ((desktop).Headless())                                                                                \
        GTEST_SKIP() << "a window manager that goes is a real display's";                                    \
    if ((kind).empty())                                                                                      \
    GTEST_SKIP() << "the test ends and starts openbox, metacity, xfwm4 or twm"

// Another window manager to take the screen from one of the kind: openbox's place metacity takes, the others'
// openbox.
std::string AnotherWindowManager(const std::string& Kind) {
    return Kind == "openbox" ? "metacity" : "openbox";
}

// Skips a case that types and clicks through xdotool where it is missing (fails where the tools are
// required).
#define XDOTOOL_NEEDED()                                                                                     \
    do {                                                                                                     \
        if (testtool::FindProgram("xdotool").empty()) {                                                      \
            if (testtool::Required())                                                                        \
                FAIL() << "xdotool is not installed";                                                        \
            GTEST_SKIP() << "xdotool is not installed";                                                      \
        }                                                                                                    \
    } while (false)

// Whether a window manager has the window in a frame of its own, shown.
bool ShownFramed(TDesktop& desktop, HWND h) {
    return desktop.Viewable(h) && desktop.FrameBounds(h) != desktop.ServerBounds(h);
}

} // namespace

// The program asks a window manager that hangs to focus a form, and it is killed before it answers. The
// request ends with it: under the next one, once the user has clicked another form's title, the focus
// leaving for another program leaves the program too (its forms deactivate, its drop-downs close).
TEST(WindowManagerGoes, AFocusAskedOfAHungWindowManagerEndsWithIt) {
    TTestDriver driver;
    TDesktop desktop(driver);
    if (desktop.Headless())
        GTEST_SKIP() << "a window manager that goes is a real display's";
    const std::string kind = ReplaceableWindowManager(desktop);
    // twm takes no focus requests: the program sets the focus itself, and nothing waits on it.
    if (kind.empty() || kind == "twm")
        GTEST_SKIP() << "the test ends and starts openbox, metacity or xfwm4";
    TForm* a = PlainForm(Bounds(200, 150, 400, 250), clNavy);
    TForm* b = PlainForm(Bounds(800, 150, 400, 250), clMaroon);
    const ScopeGuard freed([&] {
        a->Free();
        b->Free();
        driver.Pump();
    });
    a->Show();
    b->Show();
    int wm = desktop.StartWindowManager(kind);
    ASSERT_TRUE(desktop.WaitUntilSettled(
        [&] { return ShownFramed(desktop, a->Handle()) && ShownFramed(desktop, b->Handle()); }));
    desktop.Focus(a->Handle());
    ASSERT_TRUE(desktop.WaitUntil([&] { return GetActiveWindow() == a->Handle(); }));
    // Away from the forms: the focus a killed window manager leaves may follow the pointer, and would give
    // B the focus the program asked for.
    desktop.RestPointer(TPoint(1800, 1000));
    const auto paused = desktop.PauseWindowManager(wm);
    SetActiveWindow(b->Handle());
    driver.Pump();
    desktop.EndWindowManager(wm);
    wm = desktop.StartWindowManager(kind);
    ASSERT_TRUE(desktop.WaitUntilSettled(
        [&] { return ShownFramed(desktop, a->Handle()) && ShownFramed(desktop, b->Handle()); }));
    const TRect frame = desktop.FrameBounds(a->Handle());
    desktop.Click(
        TPoint((frame.Left + frame.Right) / 2, frame.Top + desktop.FrameExtents(a->Handle()).Top / 2));
    ASSERT_TRUE(desktop.WaitUntil([&] {
        return GetActiveWindow() == a->Handle() && desktop.HasFocus(a->Handle());
    })) << "the click on the title did not activate the form";
    desktop.ActivateOtherProgram();
    EXPECT_TRUE(desktop.WaitUntil([&] { return GetActiveWindow() == nullptr; }))
        << "the program stays active with another program's window focused";
}

// The program asks a window manager that is busy to focus a form, and hides or frees the form before it
// answers; the focus stays on the main window, which the program turns back to. The user then turns to
// another program: the focus that may have been on its way never comes, and the program lets go of its
// activation shortly after (its forms deactivate, its drop-downs close). twm takes no focus requests.
TEST(WindowManagerGoes, AFocusAskedForAFormHiddenBeforeTheAnswerLetsTheProgramGo) {
    TTestDriver driver;
    TDesktop desktop(driver);
    if (desktop.Headless())
        GTEST_SKIP() << "a window manager that goes is a real display's";
    const std::string kind = ReplaceableWindowManager(desktop);
    if (kind.empty() || kind == "twm")
        GTEST_SKIP() << "the test ends and starts openbox, metacity or xfwm4";
    TForm* main = PlainForm(Bounds(200, 150, 400, 250), clNavy);
    const ScopeGuard freed([&] {
        main->Free();
        driver.Pump();
    });
    const HWND m = main->Handle();
    main->Show();
    ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, m); }));
    const int wm = desktop.StartWindowManager(kind);
    desktop.RestPointer(TPoint(1800, 1000));
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "the form hidden" : "the form freed");
        TForm* other = PlainForm(Bounds(800, 150, 400, 250), clMaroon);
        const TPersistentRef<TForm> otherLink(other);
        const ScopeGuard otherFreed([&] {
            if (otherLink)
                otherLink->Free();
            driver.Pump();
        });
        other->Show();
        ASSERT_TRUE(desktop.WaitUntilSettled(
            [&] { return ShownFramed(desktop, m) && ShownFramed(desktop, other->Handle()); }));
        desktop.Focus(m);
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return GetActiveWindow() == m && desktop.HasFocus(m); }));
        const auto paused = desktop.PauseWindowManager(wm);
        SetActiveWindow(other->Handle());
        driver.Pump();
        if (hidden)
            other->Hide();
        else
            other->Free();
        driver.Pump();
        ASSERT_EQ(GetActiveWindow(), m);
        desktop.ResumeWindowManager(wm);
        desktop.ActivateOtherProgram();
        // The program's clock is the test's: it goes on as the test looks.
        EXPECT_TRUE(desktop.WaitUntil([&] {
            driver.Advance(50, 50);
            return GetActiveWindow() == nullptr;
        })) << "the program stays active with another program's window focused";
    }
}

// A window manager that goes takes the display's focus with it, and leaves it on no window (or on the one
// under the pointer): killed, or ended as it is asked to or replaced by another, which moves the focus off
// the program's windows before it gives up the screen. The program gives the focus back to its active
// window, a form or a modal dialog shown on it, and the keys the user types reach its field, wherever the
// pointer rests. So too under the next window manager, which gives the focus where it likes as it takes the
// screen (metacity to none of the program's windows).
TEST(WindowManagerGoes, TheKeysGoToTheActiveWindowOnceTheWindowManagerWent) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const std::string kind = ReplaceableWindowManager(desktop);
    REPLACEABLE_WINDOW_MANAGER_NEEDED(desktop, kind);
    XDOTOOL_NEEDED();
    enum TGoes { Killed, Ended, Replaced };
    struct TCase {
        const char* Name;
        bool Dialog;
        // The pointer rests on the active window; otherwise away from every window: a focus that follows
        // the pointer would give the keys by itself.
        bool PointerOn;
        TGoes Goes;
    };
    for (const TCase& c : {TCase{"a form, the pointer away, killed", false, false, Killed},
                           TCase{"a modal dialog, the pointer away, killed", true, false, Killed},
                           TCase{"a modal dialog, the pointer on it, killed", true, true, Killed},
                           TCase{"a modal dialog, the pointer away, asked to end", true, false, Ended},
                           TCase{"a modal dialog, the pointer away, replaced", true, false, Replaced}}) {
        SCOPED_TRACE(c.Name);
        TForm* form = PlainForm(Bounds(300, 200, 400, 250), clTeal);
        const ScopeGuard freed([&] {
            form->Free();
            driver.Pump();
        });
        auto fieldOf = [](TForm* on) {
            auto* edit = new TEdit(on);
            edit->SetParent(on);
            edit->SetBounds(16, 16, 200, 24);
            on->SetActiveControl(edit);
            return edit;
        };
        TEdit* formField = fieldOf(form);
        form->Show();
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, form->Handle()); }));
        const int wm = desktop.StartWindowManager(kind);
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, form->Handle()); }));
        auto keysReach = [&](TForm* active, TEdit* field) {
            const HWND a = active->Handle();
            ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, a); }));
            const TRect shown = desktop.ServerBounds(a);
            desktop.RestPointer(c.PointerOn
                                    ? TPoint(shown.Left + shown.Width() / 2, shown.Top + shown.Height() / 2)
                                    : TPoint(1800, 1000));
            // The program sets the focus itself, as it does among its own windows, which no window manager
            // here refuses.
            if (!c.Dialog)
                CurrentBackend().PassFocus(GetNativeWindow(a));
            ASSERT_TRUE(desktop.WaitUntil([&] { return GetActiveWindow() == a && desktop.HasFocus(a); }));
            // Ended or killed, the one that went leaves no window manager; replaced, another one takes the
            // screen from it, and then the one of this kind takes it back.
            const char* next = "under the next window manager";
            if (c.Goes == Replaced) {
                desktop.StartWindowManager(AnotherWindowManager(kind));
                next = "once the first one took the screen back";
            } else if (c.Goes == Ended) {
                desktop.ExitWindowManager(wm);
            } else {
                desktop.EndWindowManager(wm);
            }
            EXPECT_TRUE(desktop.WaitUntilSettled([&] {
                return GetActiveWindow() == a && desktop.HasFocus(a);
            })) << "the keys go to no window";
            desktop.Type("abc");
            EXPECT_TRUE(desktop.WaitUntil([&] { return field->Text() == "abc"; }))
                << "the field has \"" << field->Text() << "\"";
            desktop.StartWindowManager(kind);
            EXPECT_TRUE(desktop.WaitUntilSettled([&] {
                return GetActiveWindow() == a && desktop.HasFocus(a);
            })) << next
                << " the keys go to no window";
            desktop.Type("de");
            EXPECT_TRUE(desktop.WaitUntil([&] { return field->Text() == "abcde"; }))
                << next << " the field has \"" << field->Text() << "\"";
        };
        if (!c.Dialog) {
            keysReach(form, formField);
            continue;
        }
        TForm* dialog = NewForm<TForm>(form);
        dialog->SetCaption("Parameters");
        dialog->SetBorderStyle(bsDialog);
        dialog->SetPosition(poOwnerFormCenter);
        dialog->SetBounds(0, 0, 320, 150);
        TEdit* dialogField = fieldOf(dialog);
        driver.AnswerNextModal([&](TCustomForm& shown) {
            const ScopeGuard close([&] { shown.SetModalResult(mrCancel); });
            keysReach(dialog, dialogField);
        });
        EXPECT_EQ(dialog->ShowModal(), mrCancel);
    }
}

// A window manager that goes hands the windows it framed back to the root: ended as it is asked to, it puts
// each where it likes (metacity where its frame stood, a title bar's height higher, and higher again at
// each end); killed, the server leaves each where it was. The window keeps its place, end after end, with
// no window manager and under the next one: a click on the strip at the top of the window, where a menu
// bar's File stands, lands on the strip.
TEST(WindowManagerGoes, AWindowHandedBackKeepsItsPlaceAndTakesClicks) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const std::string kind = ReplaceableWindowManager(desktop);
    REPLACEABLE_WINDOW_MANAGER_NEEDED(desktop, kind);
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the window manager killed" : "the window manager asked to end");
        const TRect place = Bounds(300, 350, 400, 250);
        TForm* form = PlainForm(place, clTeal);
        int presses = 0;
        TPanel* strip = PressCounter(form, presses);
        strip->SetAlign(alTop);
        strip->SetHeight(20);
        const ScopeGuard freed([&] {
            form->Free();
            driver.Pump();
        });
        const HWND h = form->Handle();
        form->Show();
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramedAt(desktop, h, place); }))
            << Shown(desktop, h);
        auto takesClicks = [&](const char* when) {
            SCOPED_TRACE(when);
            TRect held;
            EXPECT_TRUE(desktop.WaitUntilSettled([&] {
                GetWindowRect(h, held);
                return desktop.Viewable(h) && held == place && desktop.ServerBounds(h) == place;
            })) << "the program has the window at "
                << Text(held) << ", the server at " << Text(desktop.ServerBounds(h));
            const int before = presses;
            const TRect shown = desktop.ServerBounds(h);
            desktop.Click(TPoint(shown.Left + shown.Width() / 2, shown.Top + 10));
            EXPECT_TRUE(desktop.WaitUntil([&] { return presses > before; })) << "the click missed the strip";
        };
        int wm = desktop.StartWindowManager(kind);
        for (int end = 1; end <= 5; ++end) {
            SCOPED_TRACE("end " + std::to_string(end));
            ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, h); }))
                << Shown(desktop, h);
            if (killed)
                desktop.EndWindowManager(wm);
            else
                desktop.ExitWindowManager(wm);
            takesClicks("with no window manager");
            wm = desktop.StartWindowManager(kind);
            ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, h); }))
                << Shown(desktop, h);
            takesClicks("under the next window manager");
        }
    }
}

// A dialog closed while the window manager hangs waits for it to let the dialog go; killed, it lets go of
// nothing, and the server maps the windows it framed again. The program starts again from what the server
// shows, also after twm, which keeps no manager selection and goes without a word: the closed dialog stays
// closed, under the next window manager too, and is closed again after it is opened again.
// So too when the program is busy while the window manager is killed and the next one starts: it reads of
// the one that went only once the next one runs and has framed the dialog again.
TEST(WindowManagerGoes, ADialogClosedWhileTheWindowManagerHangsStaysClosedOnceItGoes) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const std::string kind = ReplaceableWindowManager(desktop);
    REPLACEABLE_WINDOW_MANAGER_NEEDED(desktop, kind);
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "the program busy as the window manager is replaced" : "the program idle");
        TForm* main = PlainForm(Bounds(200, 150, 500, 350), clNavy);
        TForm* dialog = PlainForm(Bounds(800, 200, 300, 200), clMaroon);
        const ScopeGuard freed([&] {
            dialog->Free();
            main->Free();
            driver.Pump();
        });
        const HWND m = main->Handle(), d = dialog->Handle();
        main->Show();
        dialog->Show();
        ASSERT_TRUE(
            desktop.WaitUntilSettled([&] { return ShownFramed(desktop, m) && ShownFramed(desktop, d); }));
        int wm = desktop.StartWindowManager(kind);
        ASSERT_TRUE(
            desktop.WaitUntilSettled([&] { return ShownFramed(desktop, m) && ShownFramed(desktop, d); }));
        const auto paused = desktop.PauseWindowManager(wm);
        dialog->Hide();
        driver.Pump();
        if (busy) {
            desktop.SetProgramBusy(true);
            const ScopeGuard idle([&] { desktop.SetProgramBusy(false); });
            desktop.EndWindowManager(wm);
            wm = desktop.StartWindowManager(kind);
            // The next one takes the windows the server handed back in.
            desktop.WaitUntilSettled([&] { return ShownFramed(desktop, m) && ShownFramed(desktop, d); });
        } else {
            desktop.EndWindowManager(wm);
            EXPECT_TRUE(desktop.WaitUntilSettled([&] { return !desktop.Viewable(d) && desktop.Viewable(m); }))
                << "with no window manager: the dialog " << Shown(desktop, d);
            wm = desktop.StartWindowManager(kind);
        }
        EXPECT_TRUE(desktop.WaitUntilSettled([&] { return !desktop.Viewable(d) && ShownFramed(desktop, m); }))
            << "under the next window manager: the dialog " << Shown(desktop, d) << "; the main window "
            << Shown(desktop, m);
        dialog->Show();
        EXPECT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, d); })) << Shown(desktop, d);
        dialog->Hide();
        EXPECT_TRUE(desktop.WaitUntilSettled([&] { return !desktop.Viewable(d); }))
            << "closed again: the dialog " << Shown(desktop, d);
    }
}

// A form shown while the window manager hangs, before it framed any window of the program's (twm, which
// keeps no manager selection, tells nothing then as it goes): killed, it never maps the form, and the
// program maps it itself; the next window manager takes it in.
TEST(WindowManagerGoes, AFormShownWhileTheWindowManagerHangsAppearsOnceItGoes) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const std::string kind = ReplaceableWindowManager(desktop);
    REPLACEABLE_WINDOW_MANAGER_NEEDED(desktop, kind);
    // twm ends the running window manager through a window it frames, which goes before twm hangs.
    TForm* first = PlainForm(Bounds(200, 150, 300, 200), clNavy);
    first->Show();
    ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, first->Handle()); }));
    const int wm = desktop.StartWindowManager("twm");
    ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, first->Handle()); }));
    first->Free();
    driver.Pump();
    TForm* form = PlainForm(Bounds(700, 200, 400, 250), clMaroon);
    const ScopeGuard freed([&] {
        form->Free();
        driver.Pump();
    });
    const auto paused = desktop.PauseWindowManager(wm);
    form->Show();
    driver.Pump();
    desktop.EndWindowManager(wm);
    EXPECT_TRUE(desktop.WaitUntilSettled([&] { return desktop.Viewable(form->Handle()); }))
        << "with no window manager: the form " << Shown(desktop, form->Handle());
    desktop.StartWindowManager(kind);
    EXPECT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, form->Handle()); }))
        << "under the next window manager: the form " << Shown(desktop, form->Handle());
}

// The main window minimized when the window manager goes, killed or ending as it is asked to, comes back on
// the screen: the program takes its state from what the server shows, and it takes the user's clicks and
// keys, with no window manager and under the next one.
TEST(WindowManagerGoes, AWindowMinimizedWhenTheWindowManagerGoesTakesClicksOnceItIsBack) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const std::string kind = ReplaceableWindowManager(desktop);
    REPLACEABLE_WINDOW_MANAGER_NEEDED(desktop, kind);
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "the window manager killed" : "the window manager asked to end");
        const TRect place = Bounds(300, 200, 400, 250);
        TForm* main = PlainForm(place, clTeal);
        int presses = 0;
        PressCounter(main, presses);
        const ScopeGuard freed([&] {
            main->Free();
            driver.Pump();
        });
        const HWND m = main->Handle();
        main->Show();
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, m); }));
        const int wm = desktop.StartWindowManager(kind);
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, m); }));
        desktop.Minimize(m);
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return IsIconic(m) && !desktop.Viewable(m); }));
        if (killed)
            desktop.EndWindowManager(wm);
        else
            desktop.ExitWindowManager(wm);
        auto takesInput = [&](const char* when) {
            SCOPED_TRACE(when);
            ASSERT_TRUE(desktop.WaitUntilSettled([&] { return !IsIconic(m) && desktop.Viewable(m); }))
                << "the program has the window " << (IsIconic(m) ? "minimized" : "restored")
                << ", the screen " << Shown(desktop, m);
            const int before = presses;
            const TRect shown = desktop.ServerBounds(m);
            desktop.Click(TPoint(shown.Left + shown.Width() / 2, shown.Top + shown.Height() / 2));
            EXPECT_TRUE(desktop.WaitUntil([&] { return presses > before; })) << "the click was lost";
            EXPECT_TRUE(desktop.WaitUntil([&] { return GetActiveWindow() == m && desktop.HasFocus(m); }))
                << "the keys go elsewhere";
        };
        takesInput("with no window manager");
        desktop.StartWindowManager(kind);
        takesInput("under the next window manager");
    }
}

// Under twm the focus follows the pointer. A file chosen in an open dialog cannot be opened, and the error
// message box shows as the dialog closes, with the focus. The user moves the pointer over the main window
// and off it onto the desktop, which takes the focus there (twm hands it to the pointer's window), then onto
// the box's body: the box has no title bar (twm gives a transient none), so twm gives it no focus of its
// own and the server tells nothing, yet the keys go to it. Escape closes it, and so does Return, as in
// every dialog.
TEST(WindowManagerGoes, TheMessageBoxTakesItsKeysOnceThePointerIsOnItUnderTwm) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const std::string kind = ReplaceableWindowManager(desktop);
    REPLACEABLE_WINDOW_MANAGER_NEEDED(desktop, kind);
    XDOTOOL_NEEDED();
    TForm* main = PlainForm(Bounds(200, 150, 700, 500), clTeal);
    const ScopeGuard freed([&] {
        main->Free();
        driver.Pump();
    });
    main->Show();
    ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, main->Handle()); }));
    // A twm of the test's own, whichever ran; the display's own kind takes the screen back at the end.
    desktop.StartWindowManager("twm");
    TForm* open = NewForm<TForm>(main);
    open->SetCaption("Open");
    open->SetBorderStyle(bsDialog);
    open->SetPosition(poOwnerFormCenter);
    open->SetBounds(0, 0, 450, 300);
    auto* name = new TEdit(open);
    name->SetParent(open);
    name->SetBounds(16, 16, 200, 24);
    open->SetActiveControl(name);
    for (const uint16_t key : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key == VK_ESCAPE ? "Escape" : "Return");
        EXPECT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, main->Handle()); }));
        driver.AnswerNextModal([&](TCustomForm& dialog) {
            const ScopeGuard chosen([&] { dialog.SetModalResult(mrOk); });
            const HWND h = dialog.Handle();
            ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramed(desktop, h); }))
                << Shown(desktop, h);
            const TRect shown = desktop.ServerBounds(h);
            desktop.RestPointer(TPoint(shown.Left + 30, shown.Top + 30));
            EXPECT_TRUE(desktop.WaitUntil([&] { return desktop.HasFocus(h); }));
        });
        bool answered = false;
        driver.AnswerNextModal([&](TCustomForm& box) {
            const ScopeGuard closed([&] {
                if (box.ModalResult() == mrNone)
                    box.SetModalResult(mrCancel);
            });
            const HWND h = box.Handle();
            ASSERT_EQ(GetWindow(h, GW_OWNER), main->Handle());
            ASSERT_TRUE(desktop.WaitUntilSettled([&] {
                return ShownFramed(desktop, h) && desktop.HasFocus(h);
            })) << Shown(desktop, h);
            const TRect framed = desktop.FrameBounds(h), inside = desktop.ServerBounds(h);
            ASSERT_EQ(inside.Top - framed.Top, inside.Left - framed.Left) << "twm gave the box a title bar";
            // For a moment after twm took the windows in, the program holds the focus it gave against a
            // focus that goes to no window: the tour is made again until the focus follows the pointer.
            const TRect mainShown = desktop.ServerBounds(main->Handle());
            ASSERT_TRUE(desktop.WaitUntil([&] {
                desktop.RestPointer(TPoint(mainShown.Left + 20, mainShown.Bottom - 20));
                desktop.RestPointer(TPoint(1800, 1000));
                return desktop.WaitUntilSettled([&] { return !desktop.HasFocus(h); }, TDesktop::kAWhile);
            })) << "the focus stayed on the box as the pointer left for the desktop";
            const TRect shown = desktop.ServerBounds(h);
            desktop.RestPointer(TPoint(shown.Left + shown.Width() / 2, shown.Top + shown.Height() / 3));
            desktop.PressKey(key);
            answered = desktop.WaitUntil([&] { return box.ModalResult() != mrNone; });
        });
        ASSERT_EQ(open->ShowModal(), mrOk);
        // The box stands on the window active as it shows, as in the program.
        ASSERT_TRUE(desktop.WaitUntil([&] { return GetActiveWindow() == main->Handle(); }));
        EXPECT_EQ(MessageDlg("\"missing.lcd\" cannot be opened.", mtError, mbOK, 0), mrOk);
        EXPECT_TRUE(answered) << "the message box took no key";
    }
    desktop.StartWindowManager(kind);
}

// A window maximized under one window manager, which then goes (killed, or ended as it is asked to), is
// maximized still under the next, which never knew its place before. Unmaximized, by the program or
// through the window manager, it comes back to the size and place it had before the maximize.
TEST(WindowManagerGoes, AWindowUnmaximizedUnderTheNextWindowManagerComesBackWhereItWas) {
    TTestDriver driver;
    TDesktop desktop(driver);
    const std::string kind = ReplaceableWindowManager(desktop);
    REPLACEABLE_WINDOW_MANAGER_NEEDED(desktop, kind);
    if (kind == "twm")
        GTEST_SKIP() << "twm maximizes no window";
    struct TCase {
        const char* Name;
        bool Killed;
        bool ByProgram;
    };
    for (const TCase& c : {TCase{"killed, unmaximized by the program", true, true},
                           TCase{"killed, unmaximized through the window manager", true, false},
                           TCase{"asked to end, unmaximized by the program", false, true},
                           TCase{"asked to end, unmaximized through the window manager", false, false}}) {
        SCOPED_TRACE(c.Name);
        const TRect place = Bounds(300, 200, 1100, 720);
        TForm* form = PlainForm(place, clTeal);
        const ScopeGuard freed([&] {
            form->Free();
            driver.Pump();
        });
        const HWND h = form->Handle();
        auto maximized = [&] {
            const TRect r = desktop.ServerBounds(h);
            return ShownFramed(desktop, h) && IsZoomed(h) && r == form->BoundsRect() &&
                   r.Width() > place.Width() && r.Height() > place.Height();
        };
        form->Show();
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramedAt(desktop, h, place); }))
            << Shown(desktop, h);
        // Maximized under another kind, which goes; the one of this kind takes the screen after it.
        const int first = desktop.StartWindowManager(AnotherWindowManager(kind));
        ASSERT_TRUE(desktop.WaitUntilSettled([&] { return ShownFramedAt(desktop, h, place); }))
            << Shown(desktop, h);
        form->SetWindowState(wsMaximized);
        ASSERT_TRUE(desktop.WaitUntilSettled(maximized)) << Shown(desktop, h);
        if (c.Killed)
            desktop.EndWindowManager(first);
        else
            desktop.ExitWindowManager(first);
        desktop.StartWindowManager(kind);
        ASSERT_TRUE(desktop.WaitUntilSettled(maximized))
            << "under the next window manager " << Shown(desktop, h);
        if (c.ByProgram)
            form->SetWindowState(wsNormal);
        else
            desktop.Unmaximize(h);
        EXPECT_TRUE(desktop.WaitUntilSettled([&] {
            return !IsZoomed(h) && ShownFramedAt(desktop, h, place);
        })) << Shown(desktop, h);
        EXPECT_EQ(form->WindowState(), wsNormal);
    }
}
