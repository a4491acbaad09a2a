// lumetra_xinput: drives a program on an X display the way a user would, for the tests that start the
// program itself (on Xvfb, which has no window manager and no input of its own), and photographs the
// screen. Steps, in order:
//   wait:TITLE      waits (up to 30 s) for a shown top-level window of that title (TITLE* for a title
//                   that begins so); it becomes the window the clicks and keys go to, and its client
//                   origin the origin of the clicks
//   gone:TITLE      waits (up to 30 s) until no top-level window of that title is shown
//   click:X,Y       moves the pointer there (relative to the origin) and clicks the left button
//   rclick:X,Y      the same with the right button
//   drag:X,Y,X2,Y2  presses the left button at X,Y, moves the pointer to X2,Y2 in steps and lets go there
//   key:SPEC        presses and releases a key: an X key name with ctrl+, shift+ or alt+ before it
//                   (Return, Down, ctrl+d)
//   type:TEXT       types the text, key by key (printable ASCII)
//   shows:X,Y,W,H,RRGGBB   waits (up to 30 s) until a pixel of that rectangle (relative to the origin)
//                   shows the colour: what the program draws there once it is in the state the next step
//                   needs (a live frame's trace crossing a band of its plot)
//   lacks:X,Y,W,H,RRGGBB   waits (up to 30 s) until no pixel of that rectangle shows the colour
//   sleep:MS        waits
//   shot:FILE.png   writes the whole screen as a PNG file
// Under a window manager, which the steps below ask as a task bar, a pager or a script does; each waits
// (up to 10 s) for the server's answer and fails without it:
//   wmmove:X,Y      asks it to move the window so that its client origin lies at X,Y
//   minimize        asks it to minimize the window
//   restore         asks it to bring the window back and activate it (a task bar's click, Alt+Tab); done
//                   once the keys go to one of the program's windows
//   at:X,Y          the window's client origin is at X,Y once the window manager is done with it
//   maximize        asks it to maximize the window (a double-click on the title): maximized both ways, not
//                   full-screen, with a title bar, its frame on the screen; the origin of the clicks
//                   follows the window (as after unmaximize)
//   unmaximize      asks it to take the maximized state away again: the window has the place and size
//                   it had before the last maximize, not full-screen, with a title bar
//   centre:TITLE    the window's centre lies as far from the centre of the window TITLE as the first time
//                   this step ran, which found it inside that window
//   popup:open      one of the program's popups (a menu) is shown
//   popup:gone      none is shown
//   other           another program's window comes up and takes the activation
// Exit code 0 when every step was done, 1 otherwise (with the step on the error stream).
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

Display* dpy = nullptr;
Window target = 0;
int originX = 0, originY = 0;

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool TitleIs(Window w, const std::string& title) {
    char* name = nullptr;
    bool same = false;
    if (XFetchName(dpy, w, &name) && name) {
        if (!title.empty() && title.back() == '*')
            same = std::strncmp(name, title.c_str(), title.size() - 1) == 0;
        else
            same = title == name;
        XFree(name);
    }
    return same;
}

// A window manager puts each top-level window in a frame of its own, a child of the root (or deeper).
Window FindShownBelow(Window parentWindow, const std::string& title, int depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(dpy, parentWindow, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes wa;
        if (!XGetWindowAttributes(dpy, children[i], &wa) || wa.map_state != IsViewable)
            continue;
        if (TitleIs(children[i], title))
            found = children[i];
        else if (depth > 0 && !wa.override_redirect)
            found = FindShownBelow(children[i], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

Window FindShown(const std::string& title) {
    return FindShownBelow(DefaultRootWindow(dpy), title, 2);
}

bool Wait(const std::string& title) {
    for (int tries = 0; tries < 300; ++tries) {
        if (Window w = FindShown(title)) {
            Window child;
            XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &originX, &originY, &child);
            target = w;
            return true;
        }
        Pause(100);
    }
    return false;
}

bool Gone(const std::string& title) {
    for (int tries = 0; tries < 300; ++tries) {
        if (!FindShown(title))
            return true;
        Pause(100);
    }
    return false;
}

void SendButton(int type, int x, int y, unsigned button) {
    XEvent ev{};
    ev.xbutton.type = type;
    ev.xbutton.display = dpy;
    ev.xbutton.window = target;
    ev.xbutton.root = DefaultRootWindow(dpy);
    ev.xbutton.x_root = x;
    ev.xbutton.y_root = y;
    ev.xbutton.x = x - originX;
    ev.xbutton.y = y - originY;
    ev.xbutton.button = button;
    ev.xbutton.state = type == ButtonRelease ? (button == Button3 ? Button3Mask : Button1Mask) : 0;
    ev.xbutton.same_screen = True;
    ev.xbutton.time = CurrentTime;
    XSendEvent(dpy, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    XFlush(dpy);
}

bool Click(int x, int y, unsigned button) {
    if (!target)
        return false;
    const int rx = originX + x, ry = originY + y;
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, rx, ry);
    XSync(dpy, False);
    Pause(80);
    SendButton(ButtonPress, rx, ry, button);
    Pause(40);
    SendButton(ButtonRelease, rx, ry, button);
    Pause(200);
    return true;
}

void SendKey(int type, unsigned keycode, unsigned state) {
    XEvent ev{};
    ev.xkey.type = type;
    ev.xkey.display = dpy;
    ev.xkey.window = target;
    ev.xkey.root = DefaultRootWindow(dpy);
    ev.xkey.keycode = keycode;
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    ev.xkey.time = CurrentTime;
    XSendEvent(dpy, target, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
    XFlush(dpy);
}

bool PressKey(KeySym sym, unsigned state) {
    const unsigned keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (!keycode)
        return false;
    SendKey(KeyPress, keycode, state);
    Pause(20);
    SendKey(KeyRelease, keycode, state);
    return true;
}

bool Key(std::string spec) {
    if (!target)
        return false;
    unsigned state = 0;
    for (const auto& [prefix, mask] :
         {std::pair<const char*, unsigned>{"ctrl+", ControlMask}, {"shift+", ShiftMask}, {"alt+", Mod1Mask}})
        if (spec.rfind(prefix, 0) == 0) {
            state |= mask;
            spec.erase(0, std::strlen(prefix));
        }
    if (!PressKey(XStringToKeysym(spec.c_str()), state))
        return false;
    Pause(120);
    return true;
}

// Latin-1 key symbols are the characters' codes; the shift state is the one the key map gives the
// character (index 1 of its key), so that the program's own lookup of the key finds the same character.
bool Type(const std::string& text) {
    if (!target)
        return false;
    for (const char c : text) {
        const KeySym sym = static_cast<unsigned char>(c);
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        if (!code)
            return false;
        const unsigned state = XkbKeycodeToKeysym(dpy, code, 0, 0) == sym ? 0 : ShiftMask;
        SendKey(KeyPress, code, state);
        SendKey(KeyRelease, code, state);
        Pause(15);
    }
    Pause(200);
    return true;
}

bool Shot(const std::string& file) {
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes wa;
    XGetWindowAttributes(dpy, root, &wa);
    XImage* image = XGetImage(dpy, root, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    FILE* out = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = out && png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, out);
        png_set_IHDR(png, info, wa.width, wa.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(wa.width) * 3);
        for (int y = 0; y < wa.height; ++y) {
            for (int x = 0; x < wa.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                row[x * 3] = static_cast<png_byte>((p & image->red_mask) >> 16);
                row[x * 3 + 1] = static_cast<png_byte>((p & image->green_mask) >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(p & image->blue_mask);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    if (out)
        std::fclose(out);
    XDestroyImage(image);
    return ok;
}

// Whether a pixel of the rectangle (relative to the origin, cut to the screen) has the colour.
bool Shows(int x, int y, int width, int height, unsigned long colour) {
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes wa;
    XGetWindowAttributes(dpy, root, &wa);
    const int left = std::max(originX + x, 0), top = std::max(originY + y, 0);
    const int right = std::min(originX + x + width, wa.width),
              bottom = std::min(originY + y + height, wa.height);
    if (right <= left || bottom <= top)
        return false;
    XImage* image = XGetImage(dpy, root, left, top, right - left, bottom - top, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool found = false;
    for (int py = 0; py < bottom - top && !found; ++py)
        for (int px = 0; px < right - left && !found; ++px) {
            const unsigned long p = XGetPixel(image, px, py);
            // As the screenshot reads it: 8 bits a channel, red highest.
            found = (p & (image->red_mask | image->green_mask | image->blue_mask)) == colour;
        }
    XDestroyImage(image);
    return found;
}

// Waits (up to 30 s) until the rectangle shows the colour, or no longer shows it.
bool UntilPixels(const std::string& arg, bool shown) {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned long colour = 0;
    if (!target || std::sscanf(arg.c_str(), "%d,%d,%d,%d,%lx", &x, &y, &width, &height, &colour) != 5)
        return false;
    for (int tries = 0; tries < 600; ++tries) {
        if (Shows(x, y, width, height, colour) == shown)
            return true;
        Pause(50);
    }
    return false;
}

bool Drag(int x, int y, int x2, int y2) {
    if (!target)
        return false;
    const int steps = 10;
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, originX + x, originY + y);
    XSync(dpy, False);
    Pause(80);
    SendButton(ButtonPress, originX + x, originY + y, Button1);
    for (int i = 1; i <= steps; ++i) {
        Pause(30);
        XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, originX + x + (x2 - x) * i / steps,
                     originY + y + (y2 - y) * i / steps);
        XSync(dpy, False);
    }
    Pause(40);
    SendButton(ButtonRelease, originX + x2, originY + y2, Button1);
    Pause(200);
    return true;
}

// Waits for the server's answers (up to 10 s) until `done` holds: the window manager answers with
// events on the root window's children (frames move, windows map) and on the target's properties.
bool Until(const std::function<bool()>& done) {
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask | PropertyChangeMask);
    if (target)
        XSelectInput(dpy, target, StructureNotifyMask | PropertyChangeMask);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        XSync(dpy, False);
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
        }
        if (done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // An animation may move a frame without a word: look again now and then.
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 200)));
    }
}

void SendToRoot(Window w, const char* message, std::initializer_list<long> data) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, message, False);
    ev.xclient.format = 32;
    int i = 0;
    for (long v : data)
        ev.xclient.data.l[i++] = v;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
}

struct TPlace {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

TPlace PlaceOf(Window w) {
    TPlace p;
    XWindowAttributes wa;
    Window child;
    if (XGetWindowAttributes(dpy, w, &wa) &&
        XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &p.X, &p.Y, &child)) {
        p.Width = wa.width;
        p.Height = wa.height;
    }
    return p;
}

bool Viewable(Window w) {
    XWindowAttributes wa;
    return XGetWindowAttributes(dpy, w, &wa) && wa.map_state == IsViewable;
}

long WmState(Window w) {
    const Atom state = XInternAtom(dpy, "WM_STATE", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(dpy, w, state, 0, 2, False, state, &type, &format, &count, &after, &data) ==
            Success &&
        data && count >= 1)
        value = reinterpret_cast<long*>(data)[0];
    if (data)
        XFree(data);
    return value;
}

bool At(int x, int y) {
    if (!target)
        return false;
    if (!Until([&] {
            const TPlace p = PlaceOf(target);
            return Viewable(target) && p.X == x && p.Y == y;
        })) {
        const TPlace p = PlaceOf(target);
        std::fprintf(stderr, "lumetra_xinput: the window is at %d,%d, not %d,%d\n", p.X, p.Y, x, y);
        return false;
    }
    originX = x;
    originY = y;
    return true;
}

bool WmMove(int x, int y) {
    if (!target)
        return false;
    // Static gravity: the place is the client's own; x and y given; asked by a pager, as a user's tool.
    SendToRoot(target, "_NET_MOVERESIZE_WINDOW", {10 | (1 << 8) | (1 << 9) | (2 << 12), x, y, 0, 0});
    return At(x, y);
}

bool Minimize() {
    if (!target)
        return false;
    SendToRoot(target, "WM_CHANGE_STATE", {IconicState});
    return Until([] { return WmState(target) == IconicState && !Viewable(target); });
}

// The class a window names for itself ("Lumetra"); empty when it names none.
std::string ClassOf(Window w) {
    XClassHint hint{};
    if (!w || !XGetClassHint(dpy, w, &hint))
        return {};
    std::string name = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

// Whether the keys go to a window of the program's (the window, or a dialog it hands the focus on to).
bool ProgramHasFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    return focus != None && focus != PointerRoot && ClassOf(focus) == ClassOf(target);
}

bool Restore() {
    if (!target)
        return false;
    SendToRoot(target, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    // The window manager focuses the window in its own time: keys typed before would go to the window
    // that had the focus.
    return Until([] { return WmState(target) == NormalState && Viewable(target) && ProgramHasFocus(); });
}

std::vector<std::string> NetWmState(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STATE", False), 0, 32, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            if (char* name = XGetAtomName(dpy, static_cast<Atom>(reinterpret_cast<long*>(data)[i]))) {
                names.emplace_back(name);
                XFree(name);
            }
    if (data)
        XFree(data);
    return names;
}

bool HasState(Window w, const char* name) {
    const auto names = NetWmState(w);
    return std::find(names.begin(), names.end(), std::string("_NET_WM_STATE_") + name) != names.end();
}

// The frame's widths (left, right, top, bottom); all zero when the window manager gives none.
std::vector<long> FrameExtents(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> extents(4, 0);
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 4)
        extents.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + 4);
    if (data)
        XFree(data);
    return extents;
}

// Where the window stood before the last maximize.
TPlace beforeMaximize;

// Not full-screen and framed with a title bar, whose frame lies on the screen.
bool Framed(Window w) {
    const std::vector<long> f = FrameExtents(w);
    const TPlace p = PlaceOf(w);
    return Viewable(w) && !HasState(w, "FULLSCREEN") && f[2] > 0 && p.X - f[0] >= 0 && p.Y - f[2] >= 0 &&
           p.X + p.Width + f[1] <= DisplayWidth(dpy, DefaultScreen(dpy)) &&
           p.Y + p.Height + f[3] <= DisplayHeight(dpy, DefaultScreen(dpy));
}

void Describe(const char* what) {
    const TPlace p = PlaceOf(target);
    const std::vector<long> f = FrameExtents(target);
    std::string states;
    for (const std::string& name : NetWmState(target))
        states += " " + name;
    std::fprintf(stderr, "lumetra_xinput: %s: the window is at %d,%d %dx%d, frame %ld,%ld,%ld,%ld, state%s\n",
                 what, p.X, p.Y, p.Width, p.Height, f[0], f[1], f[2], f[3], states.c_str());
}

// The origin of the clicks follows the window the window manager moved.
bool Placed() {
    const TPlace p = PlaceOf(target);
    originX = p.X;
    originY = p.Y;
    return true;
}

bool Maximize() {
    if (!target)
        return false;
    beforeMaximize = PlaceOf(target);
    // Add both maximized states, asked by a user's tool.
    SendToRoot(target, "_NET_WM_STATE",
               {1, static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
    if (Until([] {
            const TPlace p = PlaceOf(target);
            return HasState(target, "MAXIMIZED_VERT") && HasState(target, "MAXIMIZED_HORZ") &&
                   Framed(target) && p.Width > beforeMaximize.Width && p.Height > beforeMaximize.Height;
        }))
        return Placed();
    Describe("not maximized with a frame");
    return false;
}

bool Unmaximize() {
    if (!target)
        return false;
    SendToRoot(target, "_NET_WM_STATE",
               {0, static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
    if (Until([] {
            const TPlace p = PlaceOf(target);
            return !HasState(target, "MAXIMIZED_VERT") && !HasState(target, "MAXIMIZED_HORZ") &&
                   Framed(target) && p.X == beforeMaximize.X && p.Y == beforeMaximize.Y &&
                   p.Width == beforeMaximize.Width && p.Height == beforeMaximize.Height;
        }))
        return Placed();
    Describe("not back where it was before the maximize");
    std::fprintf(stderr, "lumetra_xinput: before, it was at %d,%d %dx%d\n", beforeMaximize.X,
                 beforeMaximize.Y, beforeMaximize.Width, beforeMaximize.Height);
    return false;
}

// The first offset of each pair of windows, by their titles.
std::map<std::string, std::pair<int, int>> centreOffsets;

bool Centre(const std::string& ownerTitle) {
    const Window owner = FindShown(ownerTitle);
    if (!target || !owner)
        return false;
    const TPlace d = PlaceOf(target), o = PlaceOf(owner);
    const int dx = (d.X + d.Width / 2) - (o.X + o.Width / 2),
              dy = (d.Y + d.Height / 2) - (o.Y + o.Height / 2);
    char title[256] = "";
    if (char* name = nullptr; XFetchName(dpy, target, &name) && name) {
        std::snprintf(title, sizeof title, "%s", name);
        XFree(name);
    }
    const std::string key = std::string(title) + " on " + ownerTitle;
    auto first = centreOffsets.find(key);
    if (first == centreOffsets.end()) {
        if (std::abs(dx) * 2 > o.Width || std::abs(dy) * 2 > o.Height) {
            std::fprintf(stderr, "lumetra_xinput: %s lies %d,%d from the centre\n", key.c_str(), dx, dy);
            return false;
        }
        centreOffsets[key] = {dx, dy};
        return true;
    }
    if (std::abs(dx - first->second.first) > 1 || std::abs(dy - first->second.second) > 1) {
        std::fprintf(stderr, "lumetra_xinput: %s lies %d,%d from the centre, first %d,%d\n", key.c_str(), dx,
                     dy, first->second.first, first->second.second);
        return false;
    }
    return true;
}

// A popup of the program: a window the window manager does not frame, shown on the screen, larger than a
// line. Window managers keep such windows of their own too (xfwm4: thin ones along the screen's edges and
// a small one far off it).
bool PopupShown() {
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return false;
    const int screenWidth = DisplayWidth(dpy, DefaultScreen(dpy)),
              screenHeight = DisplayHeight(dpy, DefaultScreen(dpy));
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes wa;
        shown = XGetWindowAttributes(dpy, children[i], &wa) && wa.override_redirect &&
                wa.map_state == IsViewable && wa.width > 1 && wa.height > 1 && wa.x + wa.width > 0 &&
                wa.y + wa.height > 0 && wa.x < screenWidth && wa.y < screenHeight;
    }
    if (children)
        XFree(children);
    return shown;
}

// Another program's window, which the window manager activates as it comes up.
bool Other() {
    const Window root = DefaultRootWindow(dpy);
    const Window w = XCreateSimpleWindow(dpy, root, 1500, 700, 300, 200, 0, 0, 0xFFFFFF);
    XStoreName(dpy, w, "Another program");
    XMapWindow(dpy, w);
    XFlush(dpy);
    if (!Until([&] { return Viewable(w); }))
        return false;
    SendToRoot(w, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    return Until([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(dpy, &focus, &revert);
        return focus == w;
    });
}

bool Step(const std::string& step) {
    const size_t colon = step.find(':');
    const std::string verb = step.substr(0, colon);
    const std::string arg = colon == std::string::npos ? std::string() : step.substr(colon + 1);
    if (verb == "wait")
        return Wait(arg);
    if (verb == "gone")
        return Gone(arg);
    if (verb == "type")
        return Type(arg);
    if (verb == "shows" || verb == "lacks")
        return UntilPixels(arg, verb == "shows");
    if (verb == "sleep") {
        Pause(std::atoi(arg.c_str()));
        return true;
    }
    if (verb == "click" || verb == "rclick") {
        int x = 0, y = 0;
        return std::sscanf(arg.c_str(), "%d,%d", &x, &y) == 2 &&
               Click(x, y, verb == "click" ? Button1 : Button3);
    }
    if (verb == "drag") {
        int x = 0, y = 0, x2 = 0, y2 = 0;
        return std::sscanf(arg.c_str(), "%d,%d,%d,%d", &x, &y, &x2, &y2) == 4 && Drag(x, y, x2, y2);
    }
    if (verb == "key")
        return Key(arg);
    if (verb == "shot")
        return Shot(arg);
    if (verb == "wmmove" || verb == "at") {
        int x = 0, y = 0;
        return std::sscanf(arg.c_str(), "%d,%d", &x, &y) == 2 && (verb == "at" ? At(x, y) : WmMove(x, y));
    }
    if (verb == "maximize")
        return Maximize();
    if (verb == "unmaximize")
        return Unmaximize();
    if (verb == "minimize")
        return Minimize();
    if (verb == "restore")
        return Restore();
    if (verb == "centre")
        return Centre(arg);
    if (verb == "popup")
        return arg == "open" ? Until(PopupShown) : Until([] { return !PopupShown(); });
    if (verb == "other")
        return Other();
    return false;
}

} // namespace

// The program may close its window under an event being sent (that is what File > Exit does).
int IgnoreGoneWindows(Display*, XErrorEvent* error) {
    if (error->error_code != BadWindow)
        std::fprintf(stderr, "lumetra_xinput: X error %d\n", error->error_code);
    return 0;
}

int main(int argc, char** argv) {
    XSetErrorHandler(IgnoreGoneWindows);
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "lumetra_xinput: no display\n");
        return 1;
    }
    for (int i = 1; i < argc; ++i)
        if (!Step(argv[i])) {
            // Steps repeat (minimize, restore): the number tells which one it was.
            std::fprintf(stderr, "lumetra_xinput: step %d of %d failed: %s\n", i, argc - 1, argv[i]);
            XCloseDisplay(dpy);
            return 1;
        }
    XCloseDisplay(dpy);
    return 0;
}
