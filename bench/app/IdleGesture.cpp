/*
 * Plays a user's menu and toolbar use over an X connection of its own. The pointer is really
 * moved, by warping, while clicks and keys are synthetic events sent to a window. A click goes to
 * whatever window lies under the pointer, so a jump to the spot has to come before it.
 */
#include "IdleGesture.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace {

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A jump, as a fast hand makes it: the display sees no motion in between.
void Jump(Display* dpy, int x, int y) {
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, x, y);
    XSync(dpy, False);
}

// The top-level window under the pointer: the program's window the events go to (Xvfb runs no window
// manager, so nothing stands between).
Window WindowUnderPointer(Display* dpy) {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return child;
}

// The flush sends the event out before the caller's pause; left in Xlib's buffer, a press could
// arrive together with its release.
void Send(Display* dpy, Window target, XEvent& ev, long mask) {
    XSendEvent(dpy, target, True, mask, &ev);
    XFlush(dpy);
}

// The target is looked up once, so the release goes to the window that got the press even if a
// menu has opened under the pointer since.
void Click(Display* dpy, int x, int y) {
    const Window target = WindowUnderPointer(dpy);
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent ev{};
        ev.xbutton.type = type;
        ev.xbutton.display = dpy;
        ev.xbutton.window = target;
        ev.xbutton.root = DefaultRootWindow(dpy);
        ev.xbutton.x_root = x;
        ev.xbutton.y_root = y;
        ev.xbutton.button = Button1;
        // X reports the buttons held just before the event: none for the press, Button1 for the
        // release.
        ev.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        ev.xbutton.same_screen = True;
        Send(dpy, target, ev, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
        Pause(40);
    }
}

void PressKey(Display* dpy, Window target, KeySym sym) {
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent ev{};
        ev.xkey.type = type;
        ev.xkey.display = dpy;
        ev.xkey.window = target;
        ev.xkey.root = DefaultRootWindow(dpy);
        ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
        ev.xkey.same_screen = True;
        Send(dpy, target, ev, type == KeyPress ? KeyPressMask : KeyReleaseMask);
        Pause(20);
    }
}

} // namespace

bool PerformIdleGesture(const TIdleGesture& g) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    Jump(dpy, g.FileX, g.FileY);
    Pause(300);
    // Taken before the click, while no menu covers the point, so that Escape later goes to this
    // window.
    const Window main = WindowUnderPointer(dpy);
    Click(dpy, g.FileX, g.FileY);
    Pause(400);
    // Four stops, 25, 45, 65 and 85 pixels below the File point.
    for (int y = g.FileY + 25; y <= g.FileY + 85; y += 20) {
        Jump(dpy, g.FileX + 20, y);
        Pause(120);
    }
    PressKey(dpy, main, XK_Escape);
    Pause(300);
    Jump(dpy, g.FileX, g.FileY);
    Pause(300);
    Jump(dpy, g.AwayX, g.AwayY);
    Pause(300);
    Jump(dpy, g.ButtonX, g.ButtonY);
    Pause(400);
    Jump(dpy, g.AwayX, g.AwayY);
    Pause(300);
    XCloseDisplay(dpy);
    return true;
}
