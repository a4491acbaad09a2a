// LUMETRA_UNITY_ALONE: Xlib's headers define macros (None, Bool, Status…) that would rewrite the sources
// after it in a shared unit.
#include "platform/testing/Desktop.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/gfx/Surface.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/backend/X11Frame.h"

namespace plat {

namespace {

struct TCloseDisplay {
    void operator()(Display* Dpy) const { XCloseDisplay(Dpy); }
};

// A property of 32-bit items, read whole.
template <typename T> std::vector<T> ReadProperty(Display* Dpy, Window On, Atom Name, Atom Type) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<T> items;
    if (XGetWindowProperty(Dpy, On, Name, 0, 1024, False, Type, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            items.push_back(static_cast<T>(values[i]));
    }
    if (data)
        XFree(data);
    return items;
}

} // namespace

// Another program on the same display: a connection and a window of its own.
struct TDesktop::TX11 {
    std::unique_ptr<Display, TCloseDisplay> Dpy;
    Window Root = 0;
    Window Other = 0;
    int StateRequests = 0;

    Atom A(const char* Name) const { return XInternAtom(Dpy.get(), Name, False); }
    bool Viewable(Window W) const {
        XWindowAttributes wa;
        return XGetWindowAttributes(Dpy.get(), W, &wa) && wa.map_state == IsViewable;
    }
    Window Focused() const {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(Dpy.get(), &w, &revert);
        return w;
    }
    // Whether a client redirects the root's map requests to itself: a window manager runs, whether or not
    // it names itself (twm does not).
    bool Redirected() const {
        XWindowAttributes wa;
        return XGetWindowAttributes(Dpy.get(), Root, &wa) && (wa.all_event_masks & SubstructureRedirectMask);
    }
    // Ends the client that framed a window of the root's: the window manager, as a crash ends it.
    void EndFramingClient() const {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(Dpy.get(), Root, &root, &parent, &children, &count))
            return;
        const ScopeGuard freed([&]() noexcept {
            if (children)
                XFree(children);
        });
        const Atom wmState = A("WM_STATE");
        for (unsigned i = 0; i < count; ++i) {
            Window* inner = nullptr;
            unsigned innerCount = 0;
            if (!XQueryTree(Dpy.get(), children[i], &root, &parent, &inner, &innerCount))
                continue;
            bool frames = false;
            for (unsigned j = 0; j < innerCount && !frames; ++j)
                frames = !ReadProperty<long>(Dpy.get(), inner[j], wmState, wmState).empty();
            if (inner)
                XFree(inner);
            if (frames) {
                XKillClient(Dpy.get(), children[i]);
                XSync(Dpy.get(), False);
                return;
            }
        }
    }
    // The window manager's check window, when one runs: it names itself on it.
    Window WindowManager() const {
        const Atom check = A("_NET_SUPPORTING_WM_CHECK");
        const auto wm = ReadProperty<Window>(Dpy.get(), Root, check, XA_WINDOW);
        if (wm.size() != 1)
            return 0;
        const auto self = ReadProperty<Window>(Dpy.get(), wm[0], check, XA_WINDOW);
        return self.size() == 1 && self[0] == wm[0] ? wm[0] : 0;
    }
    void SendToRoot(Window W, const char* Message, std::initializer_list<long> Data) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = W;
        ev.xclient.message_type = A(Message);
        ev.xclient.format = 32;
        int i = 0;
        for (long v : Data)
            ev.xclient.data.l[i++] = v;
        XSendEvent(Dpy.get(), Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(Dpy.get());
    }
    // A window of the test's own whose property changes the server reports only as it carries them out,
    // and how many of those the test asked for and heard of.
    Window Probe = 0;
    unsigned long ProbesSent = 0, ProbesHeard = 0;
    // Whether the server has carried out every request the test sent, within the time; it makes no round
    // trip, which would wait for a server another client holds grabbed as long as it holds it.
    bool Answers(int Milliseconds) {
        Display* dpy = Dpy.get();
        if (!Probe) {
            Probe = XCreateSimpleWindow(dpy, Root, -10, -10, 1, 1, 0, 0, 0);
            XSelectInput(dpy, Probe, PropertyChangeMask);
        }
        const unsigned char mark = 1;
        XChangeProperty(dpy, Probe, XA_WM_NAME, XA_STRING, 8, PropModeReplace, &mark, 1);
        ++ProbesSent;
        XFlush(dpy);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
        for (;;) {
            XEvent ev;
            while (XCheckTypedWindowEvent(dpy, Probe, PropertyNotify, &ev))
                ++ProbesHeard;
            if (ProbesHeard == ProbesSent)
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
            XEventsQueued(dpy, QueuedAfterReading);
        }
    }
    // Asks the window manager to activate the window (as a task bar does) and sets the focus for a display
    // without one.
    void Activate(Window W) {
        SendToRoot(W, "_NET_ACTIVE_WINDOW", {2, CurrentTime});
        XSetInputFocus(Dpy.get(), W, RevertToParent, CurrentTime);
        XSync(Dpy.get(), False);
    }
};

// The window and the program's top-level windows that stand on it, as their owner, and that Takes
// answers true for: a window manager minimizes and restores a window together with its transients.
static std::vector<HWND> WithItsOwned(HWND TopLevel, const std::function<bool(HWND)>& Takes) {
    std::vector<HWND> windows{TopLevel};
    for (HWND w = GetTopWindow(GetDesktopWindow()); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == TopLevel || !GetNativeWindow(w) || !Takes(w))
            continue;
        for (HWND owner = GetWindow(w, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
            if (owner == TopLevel) {
                windows.push_back(w);
                break;
            }
    }
    return windows;
}

static Window XWin(HWND TopLevel) {
    return static_cast<Window>(GetNativeWindow(TopLevel));
}

TDesktop::TDesktop(TTestDriver& Driver) : FDriver(Driver) {
    if (Driver.IsHeadless())
        return;
    FX11 = std::make_unique<TX11>();
    // A display that just lost a connection may refuse the next one for a moment.
    for (int attempt = 0; attempt < 40 && !FX11->Dpy; ++attempt) {
        FX11->Dpy.reset(XOpenDisplay(nullptr));
        if (!FX11->Dpy)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!FX11->Dpy)
        throw std::runtime_error("the test cannot connect to the X display");
    FX11->Root = DefaultRootWindow(FX11->Dpy.get());
    // The requests of a window's state go to the root, where they can be heard.
    XSelectInput(FX11->Dpy.get(), FX11->Root, SubstructureNotifyMask);
    // The server gives a new connection the window numbers of one that has gone, and a busy window
    // manager may not yet have let go of that one's windows: it would take a new window for the old one of
    // the same number, and give it the old one's place and size. The case starts once the window manager
    // manages no window that is gone (nor one of the same number that it has not mapped again).
    const Atom clients = FX11->A("_NET_CLIENT_LIST");
    for (int look = 0; look < 150; ++look) {
        const auto listed = ReadProperty<Window>(FX11->Dpy.get(), FX11->Root, clients, XA_WINDOW);
        if (std::all_of(listed.begin(), listed.end(), [&](Window w) { return FX11->Viewable(w); }))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TDesktop::~TDesktop() = default;

bool TDesktop::Headless() const {
    return !FX11;
}

std::string TDesktop::Missing() {
    if (Headless())
        return {};
    return FX11->WindowManager() ? std::string() : "no window manager runs on this display";
}

std::string TDesktop::WindowManagerName() {
    if (Headless())
        return {};
    const Window wm = FX11->WindowManager();
    if (!wm)
        return {};
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(FX11->Dpy.get(), wm, FX11->A("_NET_WM_NAME"), 0, 256, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return name;
}

bool TDesktop::Wait(const std::function<bool()>& Done, int Milliseconds, int HoldingMilliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(Milliseconds);
    const auto holding = std::chrono::milliseconds(HoldingMilliseconds);
    // Since when Done has held; the deadline's time while it does not.
    Clock::time_point since = deadline;
    for (;;) {
        if (!FProgramBusy)
            FDriver.Pump();
        const bool now = Done();
        // The headless display has nothing more to say once the program is idle.
        if (Headless())
            return now;
        const auto at = Clock::now();
        if (!now)
            since = deadline;
        else if (since == deadline)
            since = at;
        if (now && at - since >= holding)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - at);
        if (left.count() <= 0)
            return false;
        XSync(FX11->Dpy.get(), False);
        // An animation moves the frame without a word to the program: look again now and then.
        Rest(static_cast<int>(std::min<long>(left.count(), HoldingMilliseconds ? 50 : 20)));
    }
}

void TDesktop::Rest(int Milliseconds) {
    if (FProgramBusy || Headless())
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
    else
        CurrentBackend().Wait(Milliseconds);
}

bool TDesktop::WaitUntil(const std::function<bool()>& Done, int Milliseconds) {
    return Wait(Done, Milliseconds, 0);
}

bool TDesktop::WaitUntilSettled(const std::function<bool()>& Done, int Milliseconds) {
    return Wait(Done, Milliseconds, 400);
}

void TDesktop::InjectActivation(TNativeWindow Window, bool Active) {
    TBackendEvent e;
    e.Kind = beActivate;
    e.Window = Window;
    e.Active = Active;
    FDriver.Backend().Inject(e);
    FDriver.Pump();
}

void TDesktop::Focus(HWND TopLevel) {
    const TNativeWindow native = GetNativeWindow(TopLevel);
    if (!native)
        return;
    if (Headless()) {
        InjectActivation(native, true);
        return;
    }
    const Window w = static_cast<Window>(native);
    WaitUntil([&] { return FX11->Viewable(w); });
    FX11->Activate(w);
    // The program may hand the focus on as it takes it (a handler that brings another window forward,
    // which the window manager then focuses): then the wait ends after a while.
    WaitUntil([&] { return FX11->Focused() == w; }, kAWhile);
}

bool TDesktop::HasFocus(HWND TopLevel) {
    const TNativeWindow native = GetNativeWindow(TopLevel);
    if (!native)
        return false;
    if (Headless())
        return FDriver.Backend().ActiveNative() == native;
    const Window focused = FX11->Focused();
    if (focused == static_cast<Window>(native))
        return true;
    // A focus that follows the pointer (twm's for a window without a title bar) gives the keys to the
    // window the pointer is in.
    if (focused != PointerRoot && focused != FX11->Root)
        return false;
    Window root = 0, child = 0, frame = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    TRect place;
    return XQueryPointer(FX11->Dpy.get(), FX11->Root, &root, &child, &rx, &ry, &wx, &wy, &mask) && child &&
           FrameOnRoot(FX11->Dpy.get(), static_cast<Window>(native), frame, place) && frame == child;
}

void TDesktop::ActivateOtherProgram() {
    if (Headless()) {
        const TNativeWindow focused = FDriver.Backend().ActiveNative();
        if (focused)
            InjectActivation(focused, false);
        return;
    }
    Display* dpy = FX11->Dpy.get();
    if (!FX11->Other) {
        FX11->Other = XCreateSimpleWindow(dpy, FX11->Root, 0, 0, 120, 80, 0, 0, 0xFFFFFF);
        XStoreName(dpy, FX11->Other, "Another program");
        XMapRaised(dpy, FX11->Other);
        XSync(dpy, False);
    }
    WaitUntil([&] { return FX11->Viewable(FX11->Other); });
    FX11->Activate(FX11->Other);
    WaitUntil([&] { return FX11->Focused() == FX11->Other; });
}

bool TDesktop::MoveWindow(HWND TopLevel, TPoint To) {
    TRect r;
    GetWindowRect(TopLevel, r);
    return Configure(TopLevel, Bounds(To.X, To.Y, r.Width(), r.Height()));
}

bool TDesktop::ResizeWindow(HWND TopLevel, TSize To) {
    TRect r;
    GetWindowRect(TopLevel, r);
    return Configure(TopLevel, Bounds(r.Left, r.Top, To.cx, To.cy));
}

bool TDesktop::Configure(HWND TopLevel, const TRect& To) {
    return PassThrough(TopLevel, {To});
}

bool TDesktop::PassThrough(HWND TopLevel, const std::vector<TRect>& Places) {
    const TNativeWindow native = GetNativeWindow(TopLevel);
    if (!native || Places.empty())
        return false;
    if (Headless()) {
        for (const TRect& place : Places)
            InjectGeometry(TopLevel, place);
    } else {
        // Through the window manager where there is one, which moves its frame so that the window lands
        // there (the program asks for static gravity); once it has the window in hand, on the screen or
        // as an icon.
        const Window w = static_cast<Window>(native);
        WaitUntil([&] { return FX11->Viewable(w) || IsIconic(TopLevel); });
        for (const TRect& place : Places)
            XMoveResizeWindow(FX11->Dpy.get(), w, place.Left, place.Top, static_cast<unsigned>(place.Width()),
                              static_cast<unsigned>(place.Height()));
        XSync(FX11->Dpy.get(), False);
    }
    return WaitUntil([&] {
        TRect now;
        GetWindowRect(TopLevel, now);
        return now == Places.back();
    });
}

void TDesktop::InjectState(HWND TopLevel, int State) {
    TBackendEvent e;
    e.Kind = beStateChange;
    e.Window = GetNativeWindow(TopLevel);
    e.State = State;
    FDriver.Backend().Inject(e);
}

void TDesktop::InjectGeometry(HWND TopLevel, const TRect& Bounds) {
    TBackendEvent e;
    e.Kind = beConfigure;
    e.Window = GetNativeWindow(TopLevel);
    e.Rect = Bounds;
    FDriver.Backend().Inject(e);
}

int TDesktop::StartWindowManager(const std::string& Program) {
    if (Headless())
        throw std::logic_error("the headless display has no window manager to replace");
    // twm takes no screen from another window manager, nor another from twm, which keeps no manager
    // selection to hand over: the running one ends first. twm names itself nowhere, and runs once it
    // redirects the root's map requests.
    const bool twm = Program == "twm";
    if (FX11->Redirected() && (twm || !FX11->WindowManager())) {
        FX11->EndFramingClient();
        if (!Wait([&] { return !FX11->Redirected(); }, 10000, 0))
            throw std::runtime_error("the running window manager did not end");
    }
    // A busy machine starts it slowly. Now and then one started there reaches its main loop holding the
    // screen and then takes in nothing, neither a request nor a window to frame (openbox, seen idle in its
    // loop, not framing a window mapped 40 s later): one that has not answered within a while is ended and
    // started again, within the same bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // twm reads its settings as it starts, which may be after it took the screen: the file stays until
    // it framed windows, and so has read them.
    std::string settings;
    const ScopeGuard removed([&]() noexcept {
        if (!settings.empty())
            unlink(settings.c_str());
    });
    if (twm) {
        // Windows placed without asking the user, and the server never held while it places one.
        char name[] = "/tmp/lumetra-twmrc-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            throw std::runtime_error("cannot write twm's settings");
        settings = name;
        const std::string_view text = "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n";
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written)
            throw std::runtime_error("cannot write twm's settings");
    }
    for (;;) {
        const auto attempt = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(20));
        const Window before = FX11->WindowManager();
        const int process = SpawnWindowManager(Program, settings);
        const TStart start = TakesTheScreen(process, Program, before, attempt);
        if (start == stAnswers)
            return process;
        if (start == stEnded || std::chrono::steady_clock::now() > deadline) {
            // One that ended is already reaped: its number may be another process's now.
            if (start != stEnded) {
                kill(process, SIGKILL);
                waitpid(process, nullptr, 0);
            }
            throw std::runtime_error(Program + (start == stEnded    ? " ended as it started"
                                                : start == stSilent ? " took the screen but answers nothing"
                                                                    : " did not take the screen"));
        }
        std::fprintf(stderr, "%s %s within its while: started again\n", Program.c_str(),
                     start == stSilent ? "answered nothing" : "took no screen");
        // What it took goes with it; the one it was to replace, if it never took the screen, stays.
        const Window took = FX11->WindowManager();
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
        if (start == stSilent &&
            !Wait([&] { return (!took || FX11->WindowManager() != took) && !FX11->Redirected(); }, 10000, 0))
            throw std::runtime_error(Program + " was ended but the screen stays taken");
    }
}

int TDesktop::SpawnWindowManager(const std::string& Program, std::string Settings) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const ScopeGuard freeFiles([&]() noexcept { posix_spawn_file_actions_destroy(&files); });
    // It keeps none of the test's streams: a runner waits for every process holding them open.
    for (int stream : {0, 1, 2})
        posix_spawn_file_actions_addopen(&files, stream, "/dev/null", stream ? O_WRONLY : O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const ScopeGuard freeAttributes([&]() noexcept { posix_spawnattr_destroy(&attributes); });
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string program = Program, replace = "--replace", file = "-f";
    char* argv[] = {program.data(), replace.data(), nullptr, nullptr};
    if (!Settings.empty()) {
        argv[1] = file.data();
        argv[2] = Settings.data();
    }
    pid_t process = 0;
    if (posix_spawnp(&process, Program.c_str(), &files, &attributes, argv, environ) != 0)
        throw std::runtime_error("cannot start " + Program);
    return process;
}

TDesktop::TStart TDesktop::TakesTheScreen(int Process, const std::string& Program, unsigned long Before,
                                          std::chrono::steady_clock::time_point Deadline) {
    const bool twm = Program == "twm";
    for (;;) {
        if (!FProgramBusy)
            FDriver.Pump();
        const Window now = FX11->WindowManager();
        if (twm && FX11->Redirected()) {
            // twm names itself nowhere, and moves the focus as it goes through what its start stirred up
            // (the frames it mapped pass under the pointer) after it took the screen: it has once it framed
            // a window mapped after it framed another, both behind all that in its queue.
            for (int probe = 0; probe < 2; ++probe)
                if (!FramedByTheWindowManager(Deadline))
                    return stSilent;
            return stAnswers;
        }
        // Named, it may still be setting up: the windows it finds and the maps asked of it meanwhile are
        // taken in only from its main loop, which a busy machine reaches late.
        if (!twm && now && now != Before)
            return AnswersFromItsMainLoop(Deadline) ? stAnswers : stSilent;
        if (waitpid(Process, nullptr, WNOHANG) == Process)
            return stEnded;
        if (std::chrono::steady_clock::now() > Deadline)
            return stNoScreen;
        Rest(20);
    }
}

bool TDesktop::AnswersFromItsMainLoop(std::chrono::steady_clock::time_point Deadline) {
    Display* dpy = FX11->Dpy.get();
    const Atom request = FX11->A("_NET_REQUEST_FRAME_EXTENTS"), extents = FX11->A("_NET_FRAME_EXTENTS");
    // It lists what it keeps as it sets up; one that keeps no such request is asked through a window to
    // frame instead.
    for (;;) {
        const auto supported = ReadProperty<Atom>(dpy, FX11->Root, FX11->A("_NET_SUPPORTED"), XA_ATOM);
        if (std::find(supported.begin(), supported.end(), request) != supported.end())
            break;
        if (!supported.empty())
            return FramedByTheWindowManager(Deadline);
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Asked of a window it never shows, the answer changes nothing on the screen or in the focus.
    const Window asked = XCreateSimpleWindow(dpy, FX11->Root, 0, 0, 10, 10, 0, 0, 0);
    const ScopeGuard destroyed([&]() noexcept {
        XDestroyWindow(dpy, asked);
        XSync(dpy, False);
    });
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = asked;
    ev.xclient.message_type = request;
    ev.xclient.format = 32;
    // Asked as it takes the screen, the request may reach the one it replaces, on its way out (openbox):
    // asked again now and then until it answers.
    for (int look = 0;; ++look) {
        if (look % 10 == 0) {
            XSendEvent(dpy, FX11->Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
            XSync(dpy, False);
        }
        if (!FProgramBusy)
            FDriver.Pump();
        if (!ReadProperty<long>(dpy, asked, extents, XA_CARDINAL).empty())
            return true;
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        Rest(20);
    }
}

bool TDesktop::FramedByTheWindowManager(std::chrono::steady_clock::time_point Deadline) {
    Display* dpy = FX11->Dpy.get();
    // Away from where the tests put their windows and the pointer.
    const Window probe = XCreateSimpleWindow(dpy, FX11->Root, 1700, 40, 60, 40, 0, 0, 0xFFFFFF);
    const ScopeGuard destroyed([&]() noexcept {
        XDestroyWindow(dpy, probe);
        XSync(dpy, False);
    });
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = 1700;
    hints.y = 40;
    XSetWMNormalHints(dpy, probe, &hints);
    XMapWindow(dpy, probe);
    for (;;) {
        if (!FProgramBusy)
            FDriver.Pump();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(dpy, probe, &root, &parent, &children, &count)) {
            if (children)
                XFree(children);
            if (parent != FX11->Root)
                return true;
        }
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        Rest(20);
    }
}

TDesktop::TPaused TDesktop::PauseWindowManager(int Process) {
    if (Headless())
        throw std::logic_error("the headless display has no client to pause");
    for (int attempt = 0; attempt < 100; ++attempt) {
        kill(Process, SIGSTOP);
        // Stopped once the call returns (one of the test's own children; another is not waited for).
        waitpid(Process, nullptr, WUNTRACED);
        // The server may yet carry out a grab the client sent before it stopped: by the second answer it
        // has gone through what it had read of it.
        if (FX11->Answers(1000) && FX11->Answers(1000)) {
            FPaused.insert(Process);
            return TPaused(*this, Process);
        }
        // Caught holding the server: it goes on until it lets go.
        kill(Process, SIGCONT);
        if (!FX11->Answers(20000))
            throw std::runtime_error("the client holds the server");
    }
    throw std::runtime_error("the client holds the server whenever it is paused");
}

void TDesktop::ResumeWindowManager(int Process) {
    if (FPaused.erase(Process))
        kill(Process, SIGCONT);
}

namespace {

constexpr const char* kGrabbingClient = "LUMETRA_GRABBING_CLIENT";

// The client StartGrabbingClient starts is the test program itself, started again with the variable: it
// holds the server in turns from before its main, which it never reaches. A process forked from the test
// could not open a connection of its own: the test's may hold Xlib's locks as it forks.
[[maybe_unused]] const bool grabbingClient = [] {
    if (!std::getenv(kGrabbingClient))
        return false;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        _exit(1);
    // It tells the test it runs.
    const long self = getpid();
    XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, kGrabbingClient, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
    for (;;) {
        XGrabServer(dpy);
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XUngrabServer(dpy);
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}();

} // namespace

int TDesktop::StartGrabbingClient() {
    if (Headless())
        throw std::logic_error("the headless display has no server to hold");
    std::vector<std::string> variables{std::string(kGrabbingClient) + "=1"};
    for (char** v = environ; *v; ++v)
        variables.emplace_back(*v);
    std::vector<char*> env;
    for (std::string& v : variables)
        env.push_back(v.data());
    env.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const ScopeGuard freeFiles([&]() noexcept { posix_spawn_file_actions_destroy(&files); });
    for (int stream : {0, 1, 2})
        posix_spawn_file_actions_addopen(&files, stream, "/dev/null", stream ? O_WRONLY : O_RDONLY, 0);
    pid_t process = 0;
    if (posix_spawn(&process, self.c_str(), &files, nullptr, argv, env.data()) != 0)
        throw std::runtime_error("cannot start a client");
    // Once it runs: the server carries out none of the test's requests while it holds it, for a moment.
    const Atom told = FX11->A(kGrabbingClient);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto running = ReadProperty<long>(FX11->Dpy.get(), FX11->Root, told, XA_CARDINAL);
        if (running.size() == 1 && running[0] == process)
            break;
        if (std::chrono::steady_clock::now() > deadline || waitpid(process, nullptr, WNOHANG) == process)
            throw std::runtime_error("the client does not run");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDeleteProperty(FX11->Dpy.get(), FX11->Root, told);
    return process;
}

bool TDesktop::ServerAnswers(int Milliseconds) {
    return Headless() || FX11->Answers(Milliseconds);
}

void TDesktop::EndWindowManager(int Process) {
    StopWindowManager(Process, SIGKILL);
}

void TDesktop::ExitWindowManager(int Process) {
    ResumeWindowManager(Process);
    StopWindowManager(Process, SIGTERM);
}

void TDesktop::StopWindowManager(int Process, int Signal) {
    FPaused.erase(Process);
    kill(Process, Signal);
    // The program reads what the display tells meanwhile as it comes, as an idle one does. One that does
    // not end as it is asked to within the time is killed.
    if (!Wait([&] { return waitpid(Process, nullptr, WNOHANG) != 0; }, 10000, 0)) {
        kill(Process, SIGKILL);
        waitpid(Process, nullptr, 0);
    }
    // The server lets go of its windows once it has read the closed connection.
    if (!Wait([&] { return !FX11->WindowManager() && !FX11->Redirected(); }, 10000, 0))
        throw std::runtime_error("the window manager ended but its check window stays");
}

void TDesktop::Run(const std::string& Command) {
    // A tool waits for the server as long as it must: not for good.
    if (std::system(("timeout 30 " + Command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + Command);
}

void TDesktop::Minimize(HWND TopLevel) {
    if (!GetNativeWindow(TopLevel))
        return;
    if (Headless()) {
        // The windows standing on it go first. The focus one of them had passes to the window it stood
        // on, as metacity hands it on, and leaves with that window in turn.
        std::vector<HWND> windows =
            WithItsOwned(TopLevel, [&](HWND w) { return FDriver.Backend().Viewable(GetNativeWindow(w)); });
        std::rotate(windows.begin(), windows.begin() + 1, windows.end());
        const TNativeWindow top = GetNativeWindow(TopLevel);
        TNativeWindow focused = FDriver.Backend().ActiveNative();
        for (HWND w : windows) {
            const TNativeWindow native = GetNativeWindow(w);
            InjectState(w, SIZE_MINIMIZED);
            if (focused && native == focused) {
                InjectActivation(focused, false);
                focused = native == top ? 0 : top;
                if (focused)
                    InjectActivation(focused, true);
            }
        }
        FDriver.Pump();
        return;
    }
    WaitUntil([&] { return FX11->Viewable(XWin(TopLevel)); });
    Run("xdotool windowminimize " + std::to_string(XWin(TopLevel)));
    ++FOwnStateRequests;
    // A program that brings the window back as it hears of the minimize may leave no icon to see: then
    // the wait ends after a while, and the test waits for what it needs.
    WaitUntil([&] { return IsIconic(TopLevel) != 0; }, kAWhile);
}

void TDesktop::Restore(HWND TopLevel) {
    const TNativeWindow native = GetNativeWindow(TopLevel);
    if (!native)
        return;
    if (Headless()) {
        // The windows it keeps as icons come back with it, whether the program still shows them or not.
        for (HWND w :
             WithItsOwned(TopLevel, [&](HWND w) { return FDriver.Backend().Iconic(GetNativeWindow(w)); }))
            InjectState(w, SIZE_RESTORED);
        InjectActivation(native, true);
        return;
    }
    const std::vector<HWND> windows = WithItsOwned(TopLevel, IsWindowVisible);
    Run("wmctrl -ia " + std::to_string(XWin(TopLevel)));
    WaitUntil([&] {
        for (HWND w : windows)
            if (IsIconic(w) || !FX11->Viewable(XWin(w)))
                return false;
        return true;
    });
}

void TDesktop::Maximize(HWND TopLevel, TNoticeOrder Order) {
    if (Headless()) {
        TRect place;
        GetWindowRect(TopLevel, place);
        FPlacesBeforeMaximize[TopLevel] = place;
        if (Order == noGeometryFirst)
            InjectGeometry(TopLevel, FDriver.Backend().WorkArea());
        InjectState(TopLevel, SIZE_MAXIMIZED);
        if (Order == noStateFirst)
            InjectGeometry(TopLevel, FDriver.Backend().WorkArea());
        return;
    }
    Run("wmctrl -ir " + std::to_string(XWin(TopLevel)) + " -b add,maximized_vert,maximized_horz");
    ++FOwnStateRequests;
}

void TDesktop::Unmaximize(HWND TopLevel, TNoticeOrder Order) {
    if (Headless()) {
        const auto before = FPlacesBeforeMaximize.find(TopLevel);
        if (before == FPlacesBeforeMaximize.end())
            throw std::logic_error("the desktop did not maximize the window it is to restore");
        const TRect place = before->second;
        FPlacesBeforeMaximize.erase(before);
        if (Order == noGeometryFirst)
            InjectGeometry(TopLevel, place);
        InjectState(TopLevel, SIZE_RESTORED);
        if (Order == noStateFirst)
            InjectGeometry(TopLevel, place);
        return;
    }
    Run("wmctrl -ir " + std::to_string(XWin(TopLevel)) + " -b remove,maximized_vert,maximized_horz");
    ++FOwnStateRequests;
}

void TDesktop::Close(HWND TopLevel) {
    if (Headless()) {
        FDriver.ClickCloseButton(TopLevel);
        return;
    }
    Run("wmctrl -ic " + std::to_string(XWin(TopLevel)));
}

void TDesktop::ToOtherDesktop(HWND TopLevel) {
    if (Headless())
        throw std::logic_error("the headless display has one desktop");
    FX11->SendToRoot(XWin(TopLevel), "_NET_WM_DESKTOP", {1, 2});
}

TRect TDesktop::ServerBounds(HWND TopLevel) {
    if (Headless())
        return FDriver.Backend().NativeBounds(GetNativeWindow(TopLevel));
    XWindowAttributes wa;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(FX11->Dpy.get(), XWin(TopLevel), &wa) ||
        !XTranslateCoordinates(FX11->Dpy.get(), XWin(TopLevel), FX11->Root, 0, 0, &x, &y, &child))
        return {};
    return Bounds(x, y, wa.width, wa.height);
}

bool TDesktop::Viewable(HWND TopLevel) {
    if (Headless())
        return FDriver.Backend().Viewable(GetNativeWindow(TopLevel));
    return FX11->Viewable(XWin(TopLevel));
}

bool TDesktop::StackedAbove(HWND Upper, HWND Lower) {
    if (Headless())
        throw std::logic_error("the headless display keeps no stacking of its own");
    const auto stacking =
        ReadProperty<Window>(FX11->Dpy.get(), FX11->Root, FX11->A("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    const auto upper = std::find(stacking.begin(), stacking.end(), XWin(Upper));
    const auto lower = std::find(stacking.begin(), stacking.end(), XWin(Lower));
    return upper != stacking.end() && lower != stacking.end() && upper > lower;
}

std::vector<std::string> TDesktop::NetWmState(HWND TopLevel) {
    std::vector<std::string> names;
    if (Headless())
        return names;
    for (Atom a : ReadProperty<Atom>(FX11->Dpy.get(), XWin(TopLevel), FX11->A("_NET_WM_STATE"), XA_ATOM)) {
        char* name = XGetAtomName(FX11->Dpy.get(), a);
        if (!name)
            continue;
        const std::string text(name);
        XFree(name);
        constexpr std::string_view prefix = "_NET_WM_STATE_";
        names.push_back(text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text);
    }
    return names;
}

TRect TDesktop::FrameExtents(HWND TopLevel) {
    if (Headless())
        return {};
    const auto v =
        ReadProperty<long>(FX11->Dpy.get(), XWin(TopLevel), FX11->A("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    // Stored as left, right, top, bottom.
    return v.size() == 4 ? TRect(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                                 static_cast<int>(v[3]))
                         : TRect();
}

TRect TDesktop::FrameBounds(HWND TopLevel) {
    if (Headless())
        return ServerBounds(TopLevel);
    Window frame = 0;
    TRect place;
    return FrameOnRoot(FX11->Dpy.get(), XWin(TopLevel), frame, place) ? place : TRect();
}

int TDesktop::StateRequests() {
    if (Headless())
        return FDriver.Backend().StateRequests();
    Display* dpy = FX11->Dpy.get();
    CurrentBackend().Sync();
    XSync(dpy, False);
    const Atom change = FX11->A("WM_CHANGE_STATE"), state = FX11->A("_NET_WM_STATE");
    XEvent ev;
    while (XCheckTypedEvent(dpy, ClientMessage, &ev))
        if (ev.xclient.message_type == change || ev.xclient.message_type == state)
            ++FX11->StateRequests;
    return FX11->StateRequests - FOwnStateRequests;
}

void TDesktop::Click(TPoint At) {
    if (Headless()) {
        FDriver.Click(At);
        return;
    }
    Run("xdotool mousemove 0 0 mousemove " + std::to_string(At.X) + " " + std::to_string(At.Y) + " click 1");
}

void TDesktop::RestPointer(TPoint At) {
    if (Headless()) {
        FDriver.MoveTo(At);
        return;
    }
    Run("xdotool mousemove " + std::to_string(At.X) + " " + std::to_string(At.Y));
}

void TDesktop::ClickWhereThePointerIs(TPoint At) {
    if (Headless()) {
        FDriver.Press(At);
        FDriver.Release(At);
        return;
    }
    Run("xdotool click 1");
}

void TDesktop::Type(const std::string& Text) {
    if (Headless()) {
        FDriver.Type(Text);
        return;
    }
    if (!std::all_of(Text.begin(), Text.end(), [](unsigned char c) { return std::isalnum(c); }))
        throw std::logic_error("the desktop types letters and digits");
    Run("xdotool type --delay 20 " + Text);
}

void TDesktop::PressKey(uint16_t VirtualKey) {
    if (Headless()) {
        FDriver.PressKey(VirtualKey);
        return;
    }
    const char* name = VirtualKey == VK_ESCAPE ? "Escape" : VirtualKey == VK_RETURN ? "Return" : nullptr;
    if (!name)
        throw std::logic_error("the desktop presses Escape and Return");
    Run(std::string("xdotool key ") + name);
}

void TDesktop::PlaceHiddenWindow(HWND TopLevel, TPoint To) {
    if (Headless())
        throw std::logic_error("only a real display lets a hidden window go");
    XMoveWindow(FX11->Dpy.get(), XWin(TopLevel), To.X, To.Y);
    XSync(FX11->Dpy.get(), False);
}

void TDesktop::LosePicture(HWND TopLevel) {
    if (Headless()) {
        TRect r;
        GetWindowRect(TopLevel, r);
        TBackendEvent expose;
        expose.Kind = beExpose;
        expose.Window = GetNativeWindow(TopLevel);
        expose.Rect = Bounds(0, 0, r.Width(), r.Height());
        FDriver.Backend().Inject(expose);
        return;
    }
    Display* dpy = FX11->Dpy.get();
    const Window w = XWin(TopLevel);
    XWindowAttributes wa;
    XGetWindowAttributes(dpy, w, &wa);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    XSetForeground(dpy, gc, 0x808080);
    XFillRectangle(dpy, w, gc, 0, 0, static_cast<unsigned>(wa.width), static_cast<unsigned>(wa.height));
    XFreeGC(dpy, gc);
    XClearArea(dpy, w, 0, 0, 0, 0, True);
    XSync(dpy, False);
}

unsigned long TDesktop::ServerPixel(HWND TopLevel, TPoint At) {
    if (Headless())
        throw std::logic_error("the headless display keeps no picture of its own");
    CurrentBackend().Sync();
    XImage* img = XGetImage(FX11->Dpy.get(), XWin(TopLevel), At.X, At.Y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return ~0ul;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

std::unique_ptr<TImageSurface> TDesktop::ScreenPixels(const TRect& Area) {
    CurrentBackend().Sync();
    Display* dpy = FX11->Dpy.get();
    XWindowAttributes wa;
    XGetWindowAttributes(dpy, FX11->Root, &wa);
    TRect r;
    if (!IntersectRect(r, Area, TRect(0, 0, wa.width, wa.height)))
        return std::make_unique<TImageSurface>(1, 1);
    XImage* shot = XGetImage(dpy, FX11->Root, r.Left, r.Top, static_cast<unsigned>(r.Width()),
                             static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
    if (!shot)
        throw std::runtime_error("the server gave no picture of the screen");
    auto image = std::make_unique<TImageSurface>(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            image->Row(y)[x] = 0xFF000000u | static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF);
    XDestroyImage(shot);
    return image;
}

std::string TDesktop::SaveScreen(const std::string& Name) {
    if (Headless())
        throw std::logic_error("the headless display has no screen of its own");
    return TTestDriver::SavePng(*ScreenPixels(CurrentBackend().ScreenRect()), Name);
}

std::unique_ptr<TImageSurface> TDesktop::ShownPicture(HWND TopLevel) {
    if (Headless()) {
        const TImageSurface* shown = FDriver.Backend().Shown(GetNativeWindow(TopLevel));
        auto copy = std::make_unique<TImageSurface>(shown ? shown->Width() : 1, shown ? shown->Height() : 1);
        for (int y = 0; shown && y < shown->Height(); ++y)
            std::copy(shown->Row(y), shown->Row(y) + shown->Width(), copy->Row(y));
        return copy;
    }
    Display* dpy = FX11->Dpy.get();
    CurrentBackend().Sync();
    XWindowAttributes wa;
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(dpy, XWin(TopLevel), &wa) ||
        !XTranslateCoordinates(dpy, XWin(TopLevel), FX11->Root, 0, 0, &x, &y, &child))
        throw std::runtime_error("the server knows no such window");
    return ScreenPixels(Bounds(x, y, wa.width, wa.height));
}

std::unique_ptr<TImageSurface> TDesktop::WholeRedrawPicture(HWND TopLevel) {
    RedrawWindow(TopLevel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    FDriver.Pump();
    return ShownPicture(TopLevel);
}

int TDesktop::PixelsApartFromWholeRedraw(HWND TopLevel) {
    FDriver.Pump();
    const std::unique_ptr<TImageSurface> shown = ShownPicture(TopLevel);
    return TTestDriver::PixelsApart(*shown, *WholeRedrawPicture(TopLevel));
}

} // namespace plat
