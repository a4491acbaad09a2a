// The program's windows on a desktop, where a window manager minimizes, restores, animates, maps and
// stacks them when it likes. Each case runs on the headless display, where the test reports what a window
// manager would, and with LUMETRA_TEST_X11=1 on a real display, where the window manager running there
// (tests/desktop/run-under-wm.sh starts openbox) does it itself and the test only asks it, as a task bar
// or a pager does. On a display without a window manager the cases that need one skip.
// LUMETRA_UNITY_ALONE: Xlib's headers define macros (True, False, KeyPress, ...) that would rewrite the
// sources after it in a shared unit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ExternalTool.h"
#include "platform/backend/Backend.h"
#include "platform/gfx/Surface.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"

// Xlib's macros (None, Bool, Status…) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace plat;

namespace {

constexpr auto kServerAnswer = std::chrono::seconds(5);

// What a user's desktop does to the program's windows. On the headless display it reports the window
// manager's notices itself; on X11 it is another program on the same display that asks the running
// window manager, and waits, with a bound, for the server's answers to reach the program.
class TDesktop {
public:
    explicit TDesktop(TTestDriver& driver) : FDriver(driver) {
        if (driver.IsHeadless())
            return;
        for (int attempt = 0; attempt < 40 && !FDpy; ++attempt) {
            FDpy = XOpenDisplay(nullptr);
            if (!FDpy)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (FDpy) {
            FRoot = DefaultRootWindow(FDpy);
            // The requests of a window's state go to the root, where they can be heard.
            XSelectInput(FDpy, FRoot, SubstructureNotifyMask);
        }
    }
    ~TDesktop() {
        if (FDpy)
            XCloseDisplay(FDpy);
    }
    TDesktop(const TDesktop&) = delete;
    TDesktop& operator=(const TDesktop&) = delete;

    bool Headless() const { return FDriver.IsHeadless(); }
    // Why the case cannot run here ("" when it can).
    std::string Missing() const {
        if (Headless())
            return {};
        if (!FDpy)
            return "cannot open the display";
        return WindowManagerRuns() ? std::string() : "no window manager runs on this display";
    }

    static Window XWin(TCustomForm* form) { return static_cast<Window>(GetNativeWindow(form->Handle())); }

    // Lets the program take what the server sends until `done` holds or the server stays silent too long.
    bool WaitFor(const std::function<bool()>& done) { return WaitFor(done, std::chrono::milliseconds(0)); }

    // The same, but `done` must also go on holding for a while: a window manager that animates a window
    // passes it through many places, and one of them can be the place the test waits for, on its way.
    bool WaitUntilSettled(const std::function<bool()>& done) {
        return WaitFor(done, std::chrono::milliseconds(400));
    }

    // The window's place on the screen as the server has it (the headless display's own record there).
    TRect ServerBounds(TCustomForm* form) {
        if (Headless())
            return FDriver.Backend().NativeBounds(GetNativeWindow(form->Handle()));
        XWindowAttributes wa;
        Window child;
        int x = 0, y = 0;
        if (!XGetWindowAttributes(FDpy, XWin(form), &wa) ||
            !XTranslateCoordinates(FDpy, XWin(form), FRoot, 0, 0, &x, &y, &child))
            return {};
        return Bounds(x, y, wa.width, wa.height);
    }
    bool Viewable(TCustomForm* form) {
        XWindowAttributes wa;
        return Headless() ? form->Visible() && !IsIconic(form->Handle())
                          : XGetWindowAttributes(FDpy, XWin(form), &wa) && wa.map_state == IsViewable;
    }

    // The window manager minimizes the window (what xdotool windowminimize asks).
    void Minimize(TCustomForm* form) {
        if (Headless()) {
            Report(form, beStateChange, SIZE_MINIMIZED);
            return;
        }
        Run("xdotool windowminimize " + std::to_string(XWin(form)));
        ++FOwnStateRequests;
    }
    // Then it brings it back where it was, as a task bar or Alt+Tab does.
    void Restore(TCustomForm* form) {
        if (Headless()) {
            Report(form, beStateChange, SIZE_RESTORED);
            return;
        }
        Run("wmctrl -ia " + std::to_string(XWin(form)));
    }
    // Or it puts the window on another desktop, where the user does not see it.
    void ToOtherDesktop(TCustomForm* form) { SendToRoot(XWin(form), "_NET_WM_DESKTOP", {1, 2}); }

    // A click of the user's at a screen point: on X11 a real one, which the server gives to the window it
    // shows there.
    void Click(TPoint p) {
        if (Headless()) {
            FDriver.Click(p);
            return;
        }
        const std::string command = "xdotool mousemove 0 0 mousemove " + std::to_string(p.X) + " " +
                                    std::to_string(p.Y) + " click 1 >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The user's pointer comes to rest at a screen point (headless: the program is told it moved there).
    void RestPointer(TPoint p) {
        if (Headless()) {
            FDriver.MoveTo(p);
            return;
        }
        Run("xdotool mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
    }
    // A click of the user's with the pointer where it rests, at p.
    void ClickWhereThePointerIs(TPoint p) {
        if (Headless()) {
            FDriver.Press(p);
            FDriver.Release(p);
            return;
        }
        Run("xdotool click 1");
    }

    Display* Dpy() const { return FDpy; }

    // How often the program asked the window manager to minimize, maximize or restore one of its windows.
    int StateRequests() {
        if (Headless())
            return FDriver.Backend().StateRequests();
        CurrentBackend().Sync();
        XSync(FDpy, False);
        const Atom change = XInternAtom(FDpy, "WM_CHANGE_STATE", False),
                   state = XInternAtom(FDpy, "_NET_WM_STATE", False);
        XEvent ev;
        while (XCheckTypedEvent(FDpy, ClientMessage, &ev))
            if (ev.xclient.message_type == change || ev.xclient.message_type == state)
                ++FStateRequests;
        return FStateRequests - FOwnStateRequests;
    }

    // The screen as the server shows it, saved under the test output folder.
    void SaveScreen(const std::string& name) {
        XWindowAttributes wa;
        XGetWindowAttributes(FDpy, FRoot, &wa);
        XImage* shot = XGetImage(FDpy, FRoot, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
        ASSERT_TRUE(shot);
        TImageSurface image(wa.width, wa.height);
        for (int y = 0; y < wa.height; ++y)
            for (int x = 0; x < wa.width; ++x)
                image.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF);
        XDestroyImage(shot);
        TTestDriver::SavePng(image, name);
    }

private:
    // Each look asks `done` once: a second question could get another answer from a server that moved on.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds holding) {
        const auto deadline = std::chrono::steady_clock::now() + kServerAnswer;
        std::optional<std::chrono::steady_clock::time_point> since;
        for (;;) {
            FDriver.Pump();
            const bool now = done();
            // The headless display has nothing more to say once the program is idle.
            if (Headless())
                return now;
            const auto at = std::chrono::steady_clock::now();
            if (!now)
                since.reset();
            else if (!since)
                since = at;
            if (since && at - *since >= holding)
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - at);
            if (left.count() <= 0)
                return false;
            // An animation moves the frame without a word to the program: look again now and then.
            const long step = holding.count() > 0 ? 50 : 200;
            CurrentBackend().Wait(static_cast<int>(std::min<long>(left.count(), step)));
        }
    }

    bool WindowManagerRuns() const {
        auto checkWindow = [&](Window on, Window& out) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            const bool ok =
                XGetWindowProperty(FDpy, on, XInternAtom(FDpy, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                   False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                data && count == 1;
            if (ok)
                out = static_cast<Window>(reinterpret_cast<long*>(data)[0]);
            if (data)
                XFree(data);
            return ok;
        };
        Window wm = 0, self = 0;
        return checkWindow(FRoot, wm) && checkWindow(wm, self) && self == wm;
    }
    // The user's tools, which ask the window manager as a task bar or a pager does.
    static void Run(const std::string& command) {
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
    void SendToRoot(Window w, const char* message, std::initializer_list<long> data) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(FDpy, message, False);
        ev.xclient.format = 32;
        int i = 0;
        for (long v : data)
            ev.xclient.data.l[i++] = v;
        XSendEvent(FDpy, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(FDpy);
    }
    void Report(TCustomForm* form, TBackendEventKind kind, int state) {
        TBackendEvent e;
        e.Kind = kind;
        e.Window = GetNativeWindow(form->Handle());
        e.State = state;
        FDriver.Backend().Inject(e);
    }

    TTestDriver& FDriver;
    Display* FDpy = nullptr;
    Window FRoot = 0;
    int FStateRequests = 0, FOwnStateRequests = 0;
};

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
    ASSERT_TRUE(desktop.WaitFor([&] {
        return desktop.Viewable(form) && desktop.ServerBounds(form) == place;
    })) << "shown at "
        << Text(desktop.ServerBounds(form));
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        desktop.Minimize(form);
        ASSERT_TRUE(desktop.WaitFor([&] { return IsIconic(form->Handle()); }));
        EXPECT_EQ(form->WindowState(), wsMinimized);
        desktop.Restore(form);
        const bool back = desktop.WaitUntilSettled([&] {
            return !IsIconic(form->Handle()) && desktop.Viewable(form) &&
                   desktop.ServerBounds(form) == place && form->BoundsRect() == place;
        });
        EXPECT_TRUE(back) << "the server has it at " << Text(desktop.ServerBounds(form)) << ", the form at "
                          << Text(form->BoundsRect());
        if (!back)
            break;
    }
    EXPECT_EQ(desktop.StateRequests(), 0) << "the program asked the window manager for the state it gave";
    if (!desktop.Headless())
        desktop.SaveScreen("desktop-after-restore.png");
}

// A window the program hides and shows again comes back where it was. When the program hides it, the
// window manager lets it go and may leave it elsewhere on the root (metacity puts it where its frame
// stood, a title bar higher); the program does not take that as the user's move.
TEST(HiddenWindowDesktop, AWindowShownAgainStandsWhereItWasHidden) {
    TTestDriver driver;
    TDesktop desktop(driver);
    if (desktop.Headless())
        GTEST_SKIP() << "only a real display lets a hidden window go";
    ASSERT_TRUE(desktop.Dpy());
    const TRect place = Bounds(120, 90, 400, 300);
    TForm* form = PlainForm(place, clOlive);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        form->Show();
        ASSERT_TRUE(desktop.WaitFor([&] {
            return desktop.Viewable(form) && desktop.ServerBounds(form) == place;
        })) << "shown at "
            << Text(desktop.ServerBounds(form));
        form->Hide();
        ASSERT_TRUE(desktop.WaitFor([&] { return !desktop.Viewable(form); }));
        // Where a window manager leaves the window it let go.
        XMoveWindow(desktop.Dpy(), TDesktop::XWin(form), place.Left, place.Top - 37);
        XSync(desktop.Dpy(), False);
        ASSERT_TRUE(desktop.WaitFor([&] { return desktop.ServerBounds(form).Top == place.Top - 37; }));
        driver.Pump();
        EXPECT_EQ(form->BoundsRect(), place) << "the hidden form took the window manager's place";
    }
    form->Show();
    EXPECT_TRUE(desktop.WaitUntilSettled([&] {
        return desktop.Viewable(form) && desktop.ServerBounds(form) == place && form->BoundsRect() == place;
    })) << "the server has it at "
        << Text(desktop.ServerBounds(form)) << ", the form at " << Text(form->BoundsRect());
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
        return desktop.WaitFor([&] {
            return desktop.Viewable(back) && desktop.Viewable(front) &&
                   desktop.ServerBounds(back) == back->BoundsRect() &&
                   desktop.ServerBounds(front) == front->BoundsRect();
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

    desktop.Minimize(front);
    ASSERT_TRUE(desktop.WaitFor([&] { return IsIconic(front->Handle()) && !desktop.Viewable(front); }));
    desktop.Click(inOldPlace);
    EXPECT_TRUE(desktop.WaitFor([&] { return backPresses == 1; })) << "the form below took no click";
    EXPECT_EQ(frontPresses, 0) << "the minimized form took the click";
    if (desktop.Headless())
        return;

    // A form on another desktop is still where it was as far as the program knows.
    desktop.Restore(front);
    ASSERT_TRUE(desktop.WaitFor([&] { return !IsIconic(front->Handle()) && desktop.Viewable(front); }));
    desktop.ToOtherDesktop(front);
    ASSERT_TRUE(desktop.WaitFor([&] { return !desktop.Viewable(front); }));
    desktop.Click(inOldPlace);
    EXPECT_TRUE(desktop.WaitFor([&] { return backPresses == 2; })) << "the form below took no click";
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
    ASSERT_TRUE(desktop.Headless() || desktop.Dpy());
    ASSERT_TRUE(desktop.WaitFor([&] { return desktop.Viewable(form); }));
    const TPoint spot(160, 120);
    auto serverPixel = [&] {
        CurrentBackend().Sync();
        XImage* img =
            XGetImage(desktop.Dpy(), TDesktop::XWin(form), spot.X, spot.Y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return ~0ul;
        const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    };
    constexpr unsigned long fuchsia = 0xFF00FF;
    if (!desktop.Headless()) {
        ASSERT_TRUE(desktop.WaitFor([&] { return serverPixel() == fuchsia; }));
        // The picture is lost on the server, which asks for it again, as when the window is mapped.
        GC gc = XCreateGC(desktop.Dpy(), TDesktop::XWin(form), 0, nullptr);
        XSetForeground(desktop.Dpy(), gc, 0x808080);
        XFillRectangle(desktop.Dpy(), TDesktop::XWin(form), gc, 0, 0, 320, 240);
        XFreeGC(desktop.Dpy(), gc);
        XClearArea(desktop.Dpy(), TDesktop::XWin(form), 0, 0, 0, 0, True);
        XSync(desktop.Dpy(), False);
    } else {
        TBackendEvent expose;
        expose.Kind = beExpose;
        expose.Window = GetNativeWindow(form->Handle());
        expose.Rect = Bounds(0, 0, 320, 240);
        driver.Backend().Inject(expose);
    }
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
        EXPECT_EQ(serverPixel(), fuchsia);
}

// A window that appears under a pointer already resting there takes the user's first click: the pointer
// did not move, so nothing but the click tells the program where it is.
TEST_F(ClicksAfterMinimizeDesktop, AWindowShownUnderTheRestingPointerTakesTheFirstClick) {
    const TPoint spot(400, 300);
    desktop.RestPointer(spot);
    ASSERT_TRUE(ShowBoth());
    desktop.ClickWhereThePointerIs(spot);
    EXPECT_TRUE(desktop.WaitFor([&] { return frontPresses == 1; })) << "the first click was lost";
    EXPECT_EQ(backPresses, 0);
}

namespace {

// Whether the window manager stacks Upper above Lower (its list of client windows, bottom first).
bool StackedAbove(Display* dpy, Window upper, Window lower) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    int upperAt = -1, lowerAt = -1;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST_STACKING", False),
                           0, 4096, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const long* windows = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (static_cast<Window>(windows[i]) == upper)
                upperAt = static_cast<int>(i);
            if (static_cast<Window>(windows[i]) == lower)
                lowerAt = static_cast<int>(i);
        }
    }
    if (data)
        XFree(data);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// The display gives a form its focus, as the window manager does when the user clicks its title or a task
// bar activates it (headless: the display says the focus moved there). On X11 the window manager is asked
// as a pager asks, and the focus is set for one that would weigh the request against the user's last
// input.
void DisplayActivates(TTestDriver& driver, TDesktop& desktop, TCustomForm* form) {
    if (driver.IsHeadless()) {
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
        return;
    }
    Display* dpy = desktop.Dpy();
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = TDesktop::XWin(form);
    ev.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSetInputFocus(dpy, TDesktop::XWin(form), RevertToParent, CurrentTime);
    XSync(dpy, False);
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
        return desktop.WaitFor([&] { return desktop.Viewable(main) && desktop.Viewable(other); });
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

    desktop.Minimize(main);
    ASSERT_TRUE(desktop.WaitFor([&] { return IsIconic(main->Handle()); }));
    EXPECT_TRUE(IsIconic(other->Handle()));
    if (desktop.Headless())
        EXPECT_EQ(driver.Backend().RequestedState(GetNativeWindow(other->Handle())), SIZE_MINIMIZED)
            << "the display was not asked to minimize the palette";
    else
        EXPECT_TRUE(desktop.WaitFor([&] { return !desktop.Viewable(other); }))
            << "the palette stayed on the screen";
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
    ASSERT_TRUE(desktop.WaitFor([&] { return activated; }));
    if (desktop.Headless())
        EXPECT_GT(driver.Backend().RaiseRequests(toolsNative), raises)
            << "the display was not asked to bring the tool window forward";
    else
        EXPECT_TRUE(desktop.WaitUntilSettled([&] {
            return StackedAbove(desktop.Dpy(), TDesktop::XWin(tools), TDesktop::XWin(main));
        })) << "the tool window stayed behind the main window";
}
