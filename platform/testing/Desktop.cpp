// LUMETRA_UNITY_ALONE: Xlib's headers define macros (None, Bool, Status…) that would rewrite the sources
// after it in a shared unit.
#include "platform/testing/Desktop.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Input.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plat {

// Another program on the same display: a connection and a window of its own.
struct TDesktop::TX11 {
    Display* Dpy = nullptr;
    Window Other = 0;

    ~TX11() {
        if (Dpy)
            XCloseDisplay(Dpy);
    }

    bool Viewable(Window w) const {
        XWindowAttributes wa;
        return XGetWindowAttributes(Dpy, w, &wa) && wa.map_state == IsViewable;
    }
    Window Focused() const {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(Dpy, &w, &revert);
        return w;
    }
    // Asks the window manager to activate the window (as a task bar does) and sets the focus for a display
    // without one.
    void Activate(Window w) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(Dpy, "_NET_ACTIVE_WINDOW", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2;
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(Dpy, DefaultRootWindow(Dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &ev);
        XSetInputFocus(Dpy, w, RevertToParent, CurrentTime);
        XSync(Dpy, False);
    }
};

namespace {

// The window and the program's visible top-level windows that stand on it, as their owner: a window
// manager minimizes and restores a window together with its transients.
std::vector<HWND> WithItsOwned(HWND TopLevel) {
    std::vector<HWND> windows{TopLevel};
    for (HWND w = GetTopWindow(GetDesktopWindow()); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == TopLevel || !IsWindowVisible(w) || !GetNativeWindow(w))
            continue;
        for (HWND owner = GetWindow(w, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
            if (owner == TopLevel) {
                windows.push_back(w);
                break;
            }
    }
    return windows;
}

// The user's tools, which ask the window manager as a task bar or a pager does.
void RunTool(const std::string& Command) {
    if (std::system((Command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("the desktop tool failed: " + Command);
}

} // namespace

TDesktop::TDesktop(TTestDriver& Driver) : FDriver(Driver) {
    if (Driver.IsHeadless())
        return;
    FX11 = new TX11;
    // A display that just lost a connection may refuse the next one for a moment.
    for (int attempt = 0; attempt < 40 && !FX11->Dpy; ++attempt) {
        FX11->Dpy = XOpenDisplay(nullptr);
        if (!FX11->Dpy)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!FX11->Dpy) {
        delete FX11;
        throw std::runtime_error("the test cannot connect to the X display");
    }
}

TDesktop::~TDesktop() {
    delete FX11;
}

bool TDesktop::WaitUntil(const std::function<bool()>& Done, int Milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    for (;;) {
        FDriver.Pump();
        if (Done())
            return true;
        if (FDriver.IsHeadless() || std::chrono::steady_clock::now() >= deadline)
            return Done();
        if (FX11)
            XSync(FX11->Dpy, False);
        CurrentBackend().Wait(20);
    }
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
    if (FDriver.IsHeadless()) {
        InjectActivation(native, true);
        return;
    }
    const Window w = static_cast<Window>(native);
    WaitUntil([&] { return FX11->Viewable(w); });
    FX11->Activate(w);
    WaitUntil([&] { return FX11->Focused() == w; });
}

bool TDesktop::HasFocus(HWND TopLevel) {
    const TNativeWindow native = GetNativeWindow(TopLevel);
    if (!native)
        return false;
    if (FDriver.IsHeadless())
        return FDriver.Backend().ActiveNative() == native;
    return FX11->Focused() == static_cast<Window>(native);
}

void TDesktop::ActivateOtherProgram() {
    if (FDriver.IsHeadless()) {
        const TNativeWindow focused = FDriver.Backend().ActiveNative();
        if (focused)
            InjectActivation(focused, false);
        return;
    }
    Display* dpy = FX11->Dpy;
    if (!FX11->Other) {
        FX11->Other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 120, 80, 0, 0, 0xFFFFFF);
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
    const TNativeWindow native = GetNativeWindow(TopLevel);
    if (!native)
        return false;
    if (FDriver.IsHeadless()) {
        TBackendEvent e;
        e.Kind = beConfigure;
        e.Window = native;
        e.Rect = To;
        FDriver.Backend().Inject(e);
    } else {
        // Through the window manager where there is one, which moves its frame so that the window lands
        // there (the program asks for static gravity); once it has the window in hand.
        const Window w = static_cast<Window>(native);
        WaitUntil([&] { return FX11->Viewable(w); });
        XMoveResizeWindow(FX11->Dpy, w, To.Left, To.Top, static_cast<unsigned>(To.Width()),
                          static_cast<unsigned>(To.Height()));
        XSync(FX11->Dpy, False);
    }
    return WaitUntil([&] {
        TRect now;
        GetWindowRect(TopLevel, now);
        return now == To;
    });
}

void TDesktop::InjectState(HWND TopLevel, int State) {
    TBackendEvent e;
    e.Kind = beStateChange;
    e.Window = GetNativeWindow(TopLevel);
    e.State = State;
    FDriver.Backend().Inject(e);
}

void TDesktop::Minimize(HWND TopLevel) {
    if (!GetNativeWindow(TopLevel))
        return;
    if (FDriver.IsHeadless()) {
        const TNativeWindow focused = FDriver.Backend().ActiveNative();
        for (HWND w : WithItsOwned(TopLevel)) {
            if (focused && GetNativeWindow(w) == focused)
                InjectActivation(focused, false);
            InjectState(w, SIZE_MINIMIZED);
        }
        FDriver.Pump();
        return;
    }
    WaitUntil([&] { return FX11->Viewable(static_cast<Window>(GetNativeWindow(TopLevel))); });
    RunTool("xdotool windowminimize " + std::to_string(GetNativeWindow(TopLevel)));
    WaitUntil([&] { return IsIconic(TopLevel) != 0; });
}

void TDesktop::Restore(HWND TopLevel) {
    const TNativeWindow native = GetNativeWindow(TopLevel);
    if (!native)
        return;
    const std::vector<HWND> windows = WithItsOwned(TopLevel);
    if (FDriver.IsHeadless()) {
        for (HWND w : windows)
            InjectState(w, SIZE_RESTORED);
        InjectActivation(native, true);
        return;
    }
    RunTool("wmctrl -ia " + std::to_string(native));
    WaitUntil([&] {
        for (HWND w : windows)
            if (IsIconic(w) || !FX11->Viewable(static_cast<Window>(GetNativeWindow(w))))
                return false;
        return true;
    });
}

} // namespace plat
