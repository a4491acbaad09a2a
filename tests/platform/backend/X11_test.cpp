// The X11 display's own protocols, checked from a second connection to the same display. These run
// only with LUMETRA_TEST_X11=1 and a display (CI runs them under Xvfb).
// LUMETRA_UNITY_ALONE: Xlib's headers define macros (True, False, KeyPress, ...) that would rewrite the
// sources after it in a shared unit.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/DisplayError.h"
#include "platform/gfx/Region.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/TestControls.h"
#include "platform/ui/WindowSystem.h"

// Xlib's macros (None, Bool, Status…) would clash with the headers above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

using namespace plat;

namespace {

constexpr const char* TextMime = "text/plain;charset=utf-8";

bool X11Wanted() {
    const char* flag = std::getenv("LUMETRA_TEST_X11");
    const char* display = std::getenv("DISPLAY");
    return flag && std::string(flag) == "1" && display && *display;
}

#define X11_ONLY()                                                                                           \
    if (!X11Wanted())                                                                                        \
    GTEST_SKIP() << "needs LUMETRA_TEST_X11=1 and a display"

// A plain Xlib connection of the test's own: another program on the same display.
class TOtherClient {
public:
    TOtherClient() {
        // A display that just lost a connection may refuse the next one for a moment.
        for (int attempt = 0; attempt < 40 && !FDpy; ++attempt) {
            FDpy = XOpenDisplay(nullptr);
            if (!FDpy)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~TOtherClient() {
        if (FDpy)
            XCloseDisplay(FDpy);
    }
    Display* operator*() const { return FDpy; }
    explicit operator bool() const { return FDpy != nullptr; }
    Atom A(const char* name) const { return XInternAtom(FDpy, name, False); }

private:
    Display* FDpy = nullptr;
};

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>('a' + (i * 7 + i / 1000) % 26);
    return bytes;
}

// Lets the owner serve the selection while the test waits for an event of the other client.
template <class Match> bool WaitEvent(TBackend& owner, Display* dpy, XEvent& ev, Match match) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        TBackendEvent e;
        while (owner.Poll(e)) {
        }
        owner.Flush();
        while (XPending(dpy)) {
            XNextEvent(dpy, &ev);
            if (match(ev))
                return true;
        }
        owner.Wait(5);
    }
    return false;
}

// The colour another client reads at (x, y) of a window on the server.
unsigned long ServerPixel(Display* dpy, Window w, int x, int y) {
    XImage* img = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return ~0ul;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

// A borderless red 900x700 form with a yellow panel at (600, 500, 100, 100): large enough for its
// pictures to go through shared memory.
std::pair<TForm*, TPanel*> RedFormWithYellowPanel() {
    TForm* form = NewForm<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 900, 700);
    form->SetColor(clRed);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBevelOuter(bvNone);
    panel->SetParentBackground(false);
    panel->SetColor(clYellow);
    panel->SetBounds(600, 500, 100, 100);
    return {form, panel};
}

} // namespace

TEST(X11BackendTest, LargeClipboardContentsGoOutInPiecesAndComeBackWhole) {
    X11_ONLY();
    std::string error;
    std::unique_ptr<TBackend> owner = CreateX11Backend(error);
    ASSERT_TRUE(owner) << error;
    const std::vector<uint8_t> text = Pattern(300 * 1024 + 17);
    owner->SetClipboard({{TextMime, text}});
    owner->Sync();

    // Another program asks for the text: it is told the size first (INCR) and then takes piece after
    // piece by deleting each one.
    TOtherClient other;
    ASSERT_TRUE(other);
    Window win = XCreateSimpleWindow(*other, DefaultRootWindow(*other), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(*other, win, PropertyChangeMask);
    Atom clipboard = other.A("CLIPBOARD"), utf8 = other.A("UTF8_STRING"), incr = other.A("INCR");
    Atom prop = other.A("TEST_PASTE");
    XConvertSelection(*other, clipboard, utf8, prop, win, CurrentTime);
    XFlush(*other);
    XEvent ev;
    ASSERT_TRUE(WaitEvent(*owner, *other, ev, [&](XEvent& e) { return e.type == SelectionNotify; }));
    ASSERT_EQ(ev.xselection.property, prop);
    auto take = [&](Atom& type, std::vector<uint8_t>& out) {
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(*other, win, prop, 0, 0x7FFFFFF, True, AnyPropertyType, &type, &format,
                                     &count, &after, &data),
                  Success);
        size_t unit = format == 32 ? sizeof(long) : 1;
        out.assign(data, data + count * unit);
        XFree(data);
        XFlush(*other);
    };
    Atom type = None;
    std::vector<uint8_t> piece;
    take(type, piece);
    ASSERT_EQ(type, incr) << "large contents are announced, not sent at once";
    ASSERT_EQ(piece.size(), sizeof(long));
    EXPECT_GE(*reinterpret_cast<const long*>(piece.data()), static_cast<long>(text.size()));
    std::vector<uint8_t> received;
    int pieces = 0;
    for (;;) {
        ASSERT_TRUE(WaitEvent(*owner, *other, ev,
                              [&](XEvent& e) {
                                  return e.type == PropertyNotify && e.xproperty.atom == prop &&
                                         e.xproperty.state == PropertyNewValue;
                              }))
            << "piece " << pieces;
        take(type, piece);
        EXPECT_EQ(type, utf8);
        if (piece.empty())
            break;
        ++pieces;
        received.insert(received.end(), piece.begin(), piece.end());
    }
    EXPECT_GT(pieces, 1);
    EXPECT_TRUE(received == text);
    XDestroyWindow(*other, win);

    // Our own reader (another connection of the program) gets the same bytes back.
    std::unique_ptr<TBackend> reader = CreateX11Backend(error);
    ASSERT_TRUE(reader) << error;
    std::optional<std::vector<uint8_t>> back;
    std::vector<std::string> types;
    std::atomic<bool> done{false};
    std::thread paste([&] {
        types = reader->ClipboardTypes();
        back = reader->ClipboardGet(TextMime);
        done = true;
    });
    while (!done) {
        TBackendEvent e;
        while (owner->Poll(e)) {
        }
        owner->Wait(5);
    }
    paste.join();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), TextMime);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), text.size());
    EXPECT_TRUE(*back == text);
}

// Another program offers contents larger than we take: the piecewise transfer it announces is refused
// at once, with a message a paste shows the user, instead of filling our memory.
TEST(X11BackendTest, ClipboardContentsLargerThanWeTakeAreRefusedAndSaySo) {
    X11_ONLY();
    TOtherClient other;
    ASSERT_TRUE(other);
    Window win = XCreateSimpleWindow(*other, DefaultRootWindow(*other), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = other.A("CLIPBOARD"), incr = other.A("INCR");
    XSetSelectionOwner(*other, clipboard, win, CurrentTime);
    XSync(*other, False);

    std::string error;
    std::unique_ptr<TBackend> reader = CreateX11Backend(error);
    ASSERT_TRUE(reader) << error;
    std::string refused;
    std::atomic<bool> done{false};
    std::thread paste([&] {
        try {
            reader->ClipboardGet(TextMime);
        } catch (const EOutOfResources& e) {
            refused = e.Message();
        }
        done = true;
    });
    // Every request is answered with the start of a transfer of 300 MB.
    int answered = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        while (XPending(*other)) {
            XEvent ev;
            XNextEvent(*other, &ev);
            if (ev.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& req = ev.xselectionrequest;
            const long size = 300L << 20;
            XChangeProperty(*other, req.requestor, req.property, incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = req.requestor;
            reply.xselection.selection = req.selection;
            reply.xselection.target = req.target;
            reply.xselection.property = req.property;
            reply.xselection.time = req.time;
            XSendEvent(*other, req.requestor, False, NoEventMask, &reply);
            XFlush(*other);
            ++answered;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    paste.join();
    EXPECT_EQ(answered, 1) << "the first refusal ends the paste";
    EXPECT_EQ(refused, "The clipboard contents are larger than 256 MB and cannot be pasted");
    XDestroyWindow(*other, win);
}

TEST(X11BackendTest, WindowIconsAndShapesReachTheXWindow) {
    X11_ONLY();
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(100, 100, 200, 160);
    TPixelImage small(16, 16), big(32, 32);
    std::fill(small.Pixels.begin(), small.Pixels.end(), 0xFF112233u);
    std::fill(big.Pixels.begin(), big.Pixels.end(), 0x80445566u);
    TIcon icon;
    icon.AddImage(small, true);
    icon.AddImage(big, true);
    form->SetIcon(&icon);
    form->Show();
    driver.Pump();
    CurrentBackend().Sync();
    Window xwin = static_cast<Window>(GetNativeWindow(form->Handle()));
    ASSERT_NE(xwin, 0u);

    TOtherClient other;
    ASSERT_TRUE(other);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(*other, xwin, other.A("_NET_WM_ICON"), 0, 1 << 20, False, XA_CARDINAL, &type,
                                 &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    const long* v = reinterpret_cast<const long*>(data);
    ASSERT_EQ(count, 2u + 16 * 16 + 2 + 32 * 32);
    EXPECT_EQ(v[0], 16);
    EXPECT_EQ(v[1], 16);
    EXPECT_EQ(static_cast<uint32_t>(v[2]), 0xFF112233u);
    EXPECT_EQ(v[2 + 256], 32);
    EXPECT_EQ(static_cast<uint32_t>(v[4 + 256]), 0x80445566u) << "ARGB, not premultiplied";
    XFree(data);

    // A window region reshapes the X window; removing it makes the window whole again.
    TRegion ellipse = CreateEllipticRgn(0, 0, 200, 160);
    SetWindowRgn(form->Handle(), &ellipse, true);
    driver.Pump();
    CurrentBackend().Sync();
    int rects = 0, ordering = 0;
    XRectangle* shape = XShapeGetRectangles(*other, xwin, ShapeBounding, &rects, &ordering);
    EXPECT_GT(rects, 10) << "an ellipse is many rows";
    bool cornerIn = false;
    for (int i = 0; i < rects; ++i)
        cornerIn = cornerIn || (shape[i].x == 0 && shape[i].y == 0);
    EXPECT_FALSE(cornerIn);
    XFree(shape);
    SetWindowRgn(form->Handle(), nullptr, true);
    driver.Pump();
    CurrentBackend().Sync();
    shape = XShapeGetRectangles(*other, xwin, ShapeBounding, &rects, &ordering);
    EXPECT_EQ(rects, 1);
    XFree(shape);
}

// Pictures reach the server through the socket or, in a stream of large ones, through shared memory; each
// way must show the window's own pixels where they belong, also when one picture follows another.
TEST(X11BackendTest, PresentedPicturesShowOnTheServer) {
    X11_ONLY();
    TTestDriver driver;
    TOtherClient other;
    ASSERT_TRUE(other);
    auto pixelAt = [&](TForm* form, int x, int y) {
        driver.Pump();
        CurrentBackend().Sync();
        return ServerPixel(*other, static_cast<Window>(GetNativeWindow(form->Handle())), x, y);
    };
    TForm* big = RedFormWithYellowPanel().first;
    TForm* small = NewForm<TForm>(Application);
    small->SetBorderStyle(bsNone);
    small->SetBounds(1000, 0, 100, 80);
    small->SetColor(clLime);
    big->Show();
    small->Show();
    for (auto [x, y] : {std::pair{0, 0}, {450, 350}, {899, 699}, {599, 550}, {650, 499}})
        EXPECT_EQ(pixelAt(big, x, y), 0xFF0000ul) << x << "," << y;
    for (auto [x, y] : {std::pair{600, 500}, {699, 599}})
        EXPECT_EQ(pixelAt(big, x, y), 0xFFFF00ul) << x << "," << y;
    EXPECT_EQ(pixelAt(small, 50, 40), 0x00FF00ul);
    // A stream of pictures (a live display) goes through shared memory after the first few.
    for (int i = 0; i < 40; ++i) {
        big->SetColor(i % 2 ? clBlue : clRed);
        big->Invalidate();
        driver.Pump();
    }
    for (auto [x, y] : {std::pair{0, 0}, {899, 699}, {599, 550}, {650, 499}})
        EXPECT_EQ(pixelAt(big, x, y), 0x0000FFul) << x << "," << y;
    for (auto [x, y] : {std::pair{600, 500}, {699, 599}})
        EXPECT_EQ(pixelAt(big, x, y), 0xFFFF00ul) << x << "," << y;
}

// In a stream of pictures only the blocks that changed go to the server again: a mark another client drew
// on the window stays where the picture did not change, until the server exposes the window and the
// whole picture must be shown again.
TEST(X11BackendTest, AStreamOfPicturesPutsOnlyWhatChanged) {
    X11_ONLY();
    TTestDriver driver;
    TOtherClient other;
    ASSERT_TRUE(other);
    auto [form, panel] = RedFormWithYellowPanel();
    form->Show();
    for (int i = 0; i < 40; ++i) {
        form->Invalidate();
        driver.Pump();
    }
    CurrentBackend().Sync();
    const Window xwin = static_cast<Window>(GetNativeWindow(form->Handle()));
    auto pixelAt = [&](int x, int y) { return ServerPixel(*other, xwin, x, y); };
    GC gc = XCreateGC(*other, xwin, 0, nullptr);
    XSetForeground(*other, gc, 0x000000);
    XFillRectangle(*other, xwin, gc, 100, 100, 50, 50);
    XFreeGC(*other, gc);
    XSync(*other, False);

    panel->SetColor(clBlue);
    form->Invalidate();
    driver.Pump();
    CurrentBackend().Sync();
    EXPECT_EQ(pixelAt(650, 550), 0x0000FFul);
    EXPECT_EQ(pixelAt(120, 120), 0x000000ul) << "the unchanged picture was put again";
    EXPECT_EQ(pixelAt(50, 50), 0xFF0000ul);

    XClearArea(*other, xwin, 0, 0, 0, 0, True);
    XSync(*other, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pixelAt(120, 120) != 0xFF0000ul && std::chrono::steady_clock::now() < deadline) {
        driver.Pump();
        CurrentBackend().Sync();
    }
    EXPECT_EQ(pixelAt(120, 120), 0xFF0000ul);
    EXPECT_EQ(pixelAt(650, 550), 0x0000FFul);
}

// A live picture redrawn again and again (a back, a dotted grid, labels and a moving curve) goes out as
// the parts that changed; what the server shows must stay the window's picture, pixel for pixel.
TEST(X11BackendTest, AStreamOfRedrawnChartsStaysExactOnTheServer) {
    X11_ONLY();
    TTestDriver driver;
    TOtherClient other;
    ASSERT_TRUE(other);
    TForm* form = NewForm<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 900, 700);
    auto* box = new TPaintBox(form);
    box->SetParent(form);
    box->SetBounds(0, 0, 900, 700);
    int frame = 0;
    box->OnPaint = [&](TObject*) {
        TCanvas* c = box->Canvas();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(frame % 17 == 16 ? clSilver : clWhite);
        c->FillRect(TRect(0, 0, 900, 700));
        c->Pen()->SetStyle(psDot);
        c->Pen()->SetColor(clGray);
        const int shift = frame % 23 == 22 ? 5 : 0;
        for (int x = 60 + shift; x < 880; x += 41) {
            c->MoveTo(x, 20);
            c->LineTo(x, 660);
        }
        for (int y = 30 + shift; y < 660; y += 29) {
            c->MoveTo(60, y);
            c->LineTo(880, y);
        }
        c->Brush()->SetStyle(bsClear);
        for (int y = 30; y < 660; y += 58)
            c->TextOut(5, y - 7, std::to_string(660 - y));
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetColor(clBlue);
        std::vector<TPoint> curve;
        for (int i = 0; i < 400; ++i) {
            const uint32_t h = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(frame) * 40503u;
            const int spike = (i + frame * 37) % 97 == 0 ? 300 : 0;
            curve.push_back(TPoint(60 + i * 2, 500 - spike - static_cast<int>((h >> 13) % 40)));
        }
        c->Polyline(curve);
    };
    form->Show();
    const Window xwin = static_cast<Window>(GetNativeWindow(form->Handle()));
    for (frame = 0; frame < 60; ++frame) {
        box->Invalidate();
        driver.Pump();
        CurrentBackend().Sync();
        if (frame % 6 != 5)
            continue;
        SCOPED_TRACE("frame " + std::to_string(frame));
        const TImageSurface* picture = GetWindowImage(form->Handle());
        ASSERT_TRUE(picture);
        XImage* shown = XGetImage(*other, xwin, 0, 0, 900, 700, AllPlanes, ZPixmap);
        ASSERT_TRUE(shown);
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 700; ++y)
            for (int x = 0; x < 900; ++x)
                if ((XGetPixel(shown, x, y) & 0xFFFFFF) != (picture->Row(y)[x] & 0xFFFFFF) && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        XDestroyImage(shown);
        EXPECT_EQ(wrong, 0) << "first at " << firstX << "," << firstY;
    }
}

// The input method opens only with the first key; that key's text must still arrive, and so must the
// keys typed into a second window after it.
TEST(X11BackendTest, TheFirstKeysTypedGiveTheirText) {
    X11_ONLY();
    TTestDriver driver;
    TOtherClient other;
    ASSERT_TRUE(other);
    auto typeInto = [&](TForm* form, TEdit* edit, const char* keys) {
        const Window xwin = static_cast<Window>(GetNativeWindow(form->Handle()));
        for (const char* k = keys; *k; ++k) {
            const char name[2] = {*k, 0};
            for (int type : {KeyPress, KeyRelease}) {
                XEvent ev{};
                ev.xkey.type = type;
                ev.xkey.display = *other;
                ev.xkey.window = xwin;
                ev.xkey.root = DefaultRootWindow(*other);
                ev.xkey.time = CurrentTime;
                ev.xkey.same_screen = True;
                ev.xkey.keycode = XKeysymToKeycode(*other, XStringToKeysym(name));
                XSendEvent(*other, xwin, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
            }
        }
        XSync(*other, False);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (edit->Text() != keys && std::chrono::steady_clock::now() < until) {
            CurrentBackend().Sync();
            driver.Pump();
        }
    };
    TEdit* edits[2] = {};
    TForm* forms[2] = {};
    for (int i = 0; i < 2; ++i) {
        forms[i] = NewForm<TForm>(Application);
        forms[i]->SetBounds(100 + 250 * i, 100, 200, 100);
        edits[i] = new TEdit(forms[i]);
        edits[i]->SetParent(forms[i]);
        forms[i]->Show();
    }
    driver.Pump();
    for (int i = 0; i < 2; ++i) {
        edits[i]->SetFocus();
        driver.Pump();
        typeInto(forms[i], edits[i], i == 0 ? "ab" : "cd");
    }
    EXPECT_EQ(edits[0]->Text(), "ab");
    EXPECT_EQ(edits[1]->Text(), "cd");
}

TEST(X11BackendTest, LockKeysComeFromTheKeyboard) {
    X11_ONLY();
    TTestDriver driver;
    TOtherClient other;
    ASSERT_TRUE(other);
    auto lockCaps = [&](bool on) {
        XkbLockModifiers(*other, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
        XSync(*other, False);
    };
    lockCaps(true);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    // The display's answer stands over what the program was told.
    SetKeyToggled(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    lockCaps(false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    EXPECT_TRUE(MessageBeep(0));
}

TEST(X11BackendTest, TheFrameTitleNamesItsMaximisedChild) {
    X11_ONLY();
    TTestDriver driver;
    TForm* frame = NewForm<TForm>(Application);
    frame->SetFormStyle(fsMDIForm);
    frame->SetCaption("Lumetra");
    frame->SetBounds(50, 50, 600, 400);
    Application->SetMainForm(frame);
    frame->Show();
    TForm* chart = NewForm<TForm>(frame);
    chart->SetFormStyle(fsMDIChild);
    chart->SetCaption("Chart 1");
    chart->Show();
    driver.Pump();
    TOtherClient other;
    ASSERT_TRUE(other);
    auto title = [&] {
        CurrentBackend().Sync();
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(*other, static_cast<Window>(GetNativeWindow(frame->Handle())),
                               other.A("_NET_WM_NAME"), 0, 1024, False, other.A("UTF8_STRING"), &type,
                               &format, &count, &after, &data) == Success &&
            data)
            text.assign(reinterpret_cast<char*>(data), count);
        if (data)
            XFree(data);
        return text;
    };
    EXPECT_EQ(title(), "Lumetra");
    chart->SetWindowState(wsMaximized);
    driver.Pump();
    EXPECT_EQ(title(), "Lumetra - [Chart 1]");
    chart->SetWindowState(wsNormal);
    driver.Pump();
    EXPECT_EQ(title(), "Lumetra");
}

// A window manager may stamp the focus it gives for an activation request with the time of the last event
// it read (xfwm4 does for a request without a time of its own), and the server ignores a focus older than
// the last one set. Another program that set the focus itself after that event left every such request of
// the program unanswered: its window never got the focus back.
TEST(X11ActivationDesktop, TheProgramGetsTheFocusBackFromAProgramThatSetItItself) {
    X11_ONLY();
    TTestDriver driver;
    TDesktop desktop(driver);
    if (const std::string missing = desktop.Missing(); !missing.empty())
        GTEST_SKIP() << missing;
    TForm* form = NewForm<TForm>(Application);
    form->SetCaption("Document");
    form->SetBounds(100, 100, 400, 300);
    form->Show();
    const ScopeGuard freed([&] {
        form->Free();
        driver.Pump();
    });
    desktop.Focus(form->Handle());
    TOtherClient other;
    ASSERT_TRUE(other);
    const Window root = DefaultRootWindow(*other);
    const Window w = XCreateSimpleWindow(*other, root, 600, 100, 300, 200, 0, 0, 0xFFFFFF);
    const ScopeGuard destroyed([&] {
        XDestroyWindow(*other, w);
        XSync(*other, False);
    });
    XStoreName(*other, w, "Another program");
    XMapWindow(*other, w);
    XSync(*other, False);
    auto focused = [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(*other, &focus, &revert);
        return focus;
    };
    auto activeWindow = [&] {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(*other, root, other.A("_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) == Success &&
            data && count == 1)
            active = static_cast<Window>(reinterpret_cast<long*>(data)[0]);
        if (data)
            XFree(data);
        return active;
    };
    ASSERT_TRUE(desktop.WaitUntil([&] {
        XWindowAttributes wa;
        return XGetWindowAttributes(*other, w, &wa) && wa.map_state == IsViewable;
    }));
    // The other program asks the window manager for its window, and once that is done (what it answered
    // holds a while), sets the focus there itself.
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = w;
    ask.xclient.message_type = other.A("_NET_ACTIVE_WINDOW");
    ask.xclient.format = 32;
    ask.xclient.data.l[0] = 2;
    XSendEvent(*other, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    XFlush(*other);
    ASSERT_TRUE(desktop.WaitUntilSettled(
        [&] { return activeWindow() == w && focused() == w && GetActiveWindow() == nullptr; }));
    XSetInputFocus(*other, w, RevertToParent, CurrentTime);
    XSync(*other, False);
    SetActiveWindow(form->Handle());
    EXPECT_TRUE(desktop.WaitUntil([&] { return desktop.HasFocus(form->Handle()); }))
        << "the display's focus is on " << (focused() == w ? "the other program's window" : "another window");
}

namespace {

// Names the client the screen's window manager on a check window of its own, which keeps the one feature
// named; answers the check window.
Window NameWindowManager(TOtherClient& client, const char* feature) {
    Display* dpy = *client;
    const Window root = DefaultRootWindow(dpy);
    Window checkWindow = XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom check = client.A("_NET_SUPPORTING_WM_CHECK");
    for (Window w : {root, checkWindow})
        XChangeProperty(dpy, w, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&checkWindow), 1);
    Atom supported = client.A(feature);
    XChangeProperty(dpy, root, client.A("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&supported), 1);
    XSync(dpy, False);
    return checkWindow;
}

// The window manager named so goes: the root names none.
void UnnameWindowManager(TOtherClient& client, Window checkWindow) {
    Display* dpy = *client;
    const Window root = DefaultRootWindow(dpy);
    XDeleteProperty(dpy, root, client.A("_NET_SUPPORTING_WM_CHECK"));
    XDeleteProperty(dpy, root, client.A("_NET_SUPPORTED"));
    XDestroyWindow(dpy, checkWindow);
    XSync(dpy, False);
}

// Gives the screen's manager selection to the owner and says so, as a window manager does that takes the
// screen from another.
void ClaimManagerSelection(TOtherClient& client, Window owner) {
    Display* dpy = *client;
    const Window root = DefaultRootWindow(dpy);
    const Atom selection = client.A(("WM_S" + std::to_string(DefaultScreen(dpy))).c_str());
    XSetSelectionOwner(dpy, selection, owner, CurrentTime);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = root;
    ev.xclient.message_type = client.A("MANAGER");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = static_cast<long>(selection);
    ev.xclient.data.l[2] = static_cast<long>(owner);
    XSendEvent(dpy, root, False, StructureNotifyMask, &ev);
    XSync(dpy, False);
}

// Stands in for a window manager: it announces _NET_WM_MOVERESIZE, maps and configures windows as asked
// and records the move and resize requests it gets.
class TFakeWindowManager {
public:
    explicit TFakeWindowManager(TOtherClient& client) : FClient(client), FDpy(*client) {
        Window root = DefaultRootWindow(FDpy);
        GRefused = false;
        XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent* e) {
            if (e->error_code == BadAccess)
                GRefused = true;
            return 0;
        });
        XSelectInput(FDpy, root, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(FDpy, False);
        XSetErrorHandler(old);
        FActive = !GRefused;
        if (FActive)
            FCheck = NameWindowManager(client, "_NET_WM_MOVERESIZE");
    }
    ~TFakeWindowManager() {
        if (!FActive)
            return;
        UnnameWindowManager(FClient, FCheck);
        XSelectInput(FDpy, DefaultRootWindow(FDpy), NoEventMask);
        XSync(FDpy, False);
    }
    bool Active() const { return FActive; }

    // Handles what arrived; answers the move and resize requests among it.
    std::vector<XClientMessageEvent> Serve() {
        std::vector<XClientMessageEvent> requests;
        XSync(FDpy, False);
        while (XPending(FDpy)) {
            XEvent ev;
            XNextEvent(FDpy, &ev);
            if (ev.type == MapRequest) {
                XMapWindow(FDpy, ev.xmaprequest.window);
            } else if (ev.type == ConfigureRequest) {
                XWindowChanges c{};
                c.x = ev.xconfigurerequest.x;
                c.y = ev.xconfigurerequest.y;
                c.width = ev.xconfigurerequest.width;
                c.height = ev.xconfigurerequest.height;
                XConfigureWindow(FDpy, ev.xconfigurerequest.window,
                                 ev.xconfigurerequest.value_mask & (CWX | CWY | CWWidth | CWHeight), &c);
            } else if (ev.type == ClientMessage &&
                       ev.xclient.message_type == FClient.A("_NET_WM_MOVERESIZE")) {
                requests.push_back(ev.xclient);
            }
        }
        XSync(FDpy, False);
        return requests;
    }

private:
    static inline bool GRefused = false;
    TOtherClient& FClient;
    Display* FDpy;
    Window FCheck = 0;
    bool FActive = false;
};

class TOwnFrameForm : public TForm {
public:
    explicit TOwnFrameForm(TComponent* AOwner) : TForm(AOwner) { SetBorderStyle(bsNone); }
    void Dispatch(TMessage& m) override {
        if (m.Msg == WM_NCHITTEST) {
            m.Result = uitest::OwnFrameHitTest(*this, m.LParam);
            return;
        }
        TForm::Dispatch(m);
    }
};

} // namespace

TEST(X11BackendTest, TheWindowManagerMovesAndSizesCaptionlessForms) {
    X11_ONLY();
    TOtherClient other;
    ASSERT_TRUE(other);
    TFakeWindowManager wm(other);
    if (!wm.Active())
        GTEST_SKIP() << "a window manager runs on this display";
    TTestDriver driver;
    auto* form = NewForm<TOwnFrameForm>(Application);
    form->SetBounds(300, 200, 400, 300);
    form->Show();
    driver.Pump();
    CurrentBackend().Sync();
    wm.Serve();
    driver.Pump();
    Window xwin = static_cast<Window>(GetNativeWindow(form->Handle()));

    // A press on the form's own caption strip hands the move to the window manager at once.
    driver.Press(TPoint(500, 210));
    CurrentBackend().Sync();
    std::vector<XClientMessageEvent> requests = wm.Serve();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, xwin);
    EXPECT_EQ(requests[0].data.l[0], 500);
    EXPECT_EQ(requests[0].data.l[1], 210);
    EXPECT_EQ(requests[0].data.l[2], 8) << "move";
    EXPECT_EQ(requests[0].data.l[3], 1) << "the left button";
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0) << "the press belongs to the window manager now";
    EXPECT_EQ(GetCapture(), nullptr);
    driver.Release(TPoint(500, 210));

    // The corner asks it to size from the bottom-right.
    driver.Press(TPoint(695, 495));
    CurrentBackend().Sync();
    requests = wm.Serve();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data.l[2], 4) << "bottom-right";
    driver.Release(TPoint(695, 495));
}

namespace {

// Stands in for a window manager that keeps no manager selection (twm): it frames each window it maps,
// names it managed, and keeps it in its save-set, so that the server hands it back to the root when the
// window manager's connection ends. It answers only when served: otherwise it hangs. Named, it takes
// activation requests too, and focuses the window asked for.
class TFramingWindowManager {
public:
    // It takes the screen as it starts, or only once told to.
    explicit TFramingWindowManager(bool TakesTheScreen = true) {
        if (TakesTheScreen)
            TakeScreen();
    }
    ~TFramingWindowManager() {
        if (FCheck && FClient && *FClient)
            UnnameWindowManager(*FClient, FCheck);
    }
    TFramingWindowManager(const TFramingWindowManager&) = delete;
    TFramingWindowManager& operator=(const TFramingWindowManager&) = delete;
    bool Active() const { return FActive && FClient && static_cast<bool>(*FClient); }
    // It redirects the root's map requests to itself; answers whether another client did not already.
    bool TakeScreen() {
        GRefused = false;
        XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent* e) {
            if (e->error_code == BadAccess)
                GRefused = true;
            return 0;
        });
        XSelectInput(**FClient, DefaultRootWindow(**FClient),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(**FClient, False);
        XSetErrorHandler(old);
        FActive = !GRefused;
        return FActive;
    }
    // It names itself on a check window, and takes activation requests from then on.
    void Name() { FCheck = NameWindowManager(*FClient, "_NET_ACTIVE_WINDOW"); }
    // Named, it claims the screen's manager selection and says so, as one that replaces another does
    // before it takes the screen.
    void ClaimSelection() { ClaimManagerSelection(*FClient, FCheck); }
    void Serve() {
        Display* dpy = **FClient;
        XSync(dpy, False);
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapRequest)
                Frame(ev.xmaprequest.window);
            else if (ev.type == UnmapNotify && !ev.xunmap.send_event && FFrames.count(ev.xunmap.window) &&
                     !FMovedIn.erase(ev.xunmap.window))
                LetGo(ev.xunmap.window);
            else if (ev.type == ClientMessage && FCheck &&
                     ev.xclient.message_type == FClient->A("_NET_ACTIVE_WINDOW") &&
                     FFrames.count(ev.xclient.window))
                XSetInputFocus(dpy, ev.xclient.window, RevertToParent, CurrentTime);
        }
        XSync(dpy, False);
    }
    // Puts a window shown on the screen already in a frame of its own, as one that takes the screen does,
    // but shows the frame only as it frames the window: the server unmaps the window as it moves it.
    void TakeIn(Window w) {
        Display* dpy = **FClient;
        XWindowAttributes wa;
        if (FFrames.count(w) || !XGetWindowAttributes(dpy, w, &wa))
            return;
        const Window frame = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), wa.x, wa.y - 20, wa.width,
                                                 wa.height + 20, 0, 0, 0x808080);
        XAddToSaveSet(dpy, w);
        XReparentWindow(dpy, w, frame, 0, 20);
        FFrames[w] = frame;
        if (wa.map_state != IsUnmapped)
            FMovedIn.insert(w);
        XSync(dpy, False);
    }
    // Frames the window and shows it so, named managed.
    void Frame(Window w) {
        Display* dpy = **FClient;
        TakeIn(w);
        if (!FFrames.count(w))
            return;
        XMapWindow(dpy, w);
        XMapWindow(dpy, FFrames[w]);
        const long state[2] = {NormalState, 0};
        const Atom wmState = FClient->A("WM_STATE");
        XChangeProperty(dpy, w, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
    }
    // Its process ends, as a crash or a kill ends it.
    void End() { FClient.reset(); }

private:
    void LetGo(Window w) {
        Display* dpy = **FClient;
        XReparentWindow(dpy, w, DefaultRootWindow(dpy), 0, 0);
        XRemoveFromSaveSet(dpy, w);
        XDestroyWindow(dpy, FFrames[w]);
        FFrames.erase(w);
        XDeleteProperty(dpy, w, FClient->A("WM_STATE"));
    }
    static inline bool GRefused = false;
    std::optional<TOtherClient> FClient{std::in_place};
    std::map<Window, Window> FFrames;
    // The windows whose unmap the server reports as it moves them into their frame.
    std::set<Window> FMovedIn;
    // Its check window, once it named itself.
    Window FCheck = 0;
    bool FActive = false;
};

} // namespace

// A window manager that keeps no manager selection goes without a word: the server hands the windows it
// framed back to the root and maps them. A dialog closed while it hung (its withdraw never answered) is
// withdrawn from there, the program starting again from what the server shows, and the active window
// takes back the focus the window manager took with it.
TEST(X11BackendTest, AWindowManagerWithoutASelectionThatGoesIsNoticed) {
    X11_ONLY();
    TFramingWindowManager wm;
    if (!wm.Active())
        GTEST_SKIP() << "a window manager runs on this display";
    TTestDriver driver;
    TDesktop desktop(driver);
    TForm* main = NewForm<TForm>(Application);
    TForm* dialog = NewForm<TForm>(Application);
    const ScopeGuard freed([&] {
        dialog->Free();
        main->Free();
        driver.Pump();
    });
    main->SetBounds(100, 100, 400, 300);
    dialog->SetBounds(600, 100, 300, 200);
    main->Show();
    dialog->Show();
    TOtherClient other;
    ASSERT_TRUE(other);
    const Window mainWindow = static_cast<Window>(GetNativeWindow(main->Handle()));
    const Window dialogWindow = static_cast<Window>(GetNativeWindow(dialog->Handle()));
    auto focused = [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(*other, &focus, &revert);
        return focus;
    };
    auto viewable = [&](Window w) {
        XWindowAttributes wa;
        return XGetWindowAttributes(*other, w, &wa) && wa.map_state == IsViewable;
    };
    ASSERT_TRUE(desktop.WaitUntil([&] {
        wm.Serve();
        return viewable(mainWindow) && viewable(dialogWindow) && focused() == dialogWindow;
    }));
    dialog->Hide();
    driver.Pump();
    ASSERT_EQ(GetActiveWindow(), main->Handle());
    wm.End();
    EXPECT_TRUE(desktop.WaitUntil([&] { return !viewable(dialogWindow); }))
        << "the closed dialog came back as the window manager went";
    EXPECT_TRUE(desktop.WaitUntil([&] { return focused() == mainWindow; })) << "the keys go to no window";
    EXPECT_EQ(GetActiveWindow(), main->Handle());
    // From there the program shows and hides its windows on a screen with no window manager.
    dialog->Show();
    EXPECT_TRUE(desktop.WaitUntil([&] { return viewable(dialogWindow); }));
    dialog->Hide();
    EXPECT_TRUE(desktop.WaitUntil([&] { return !viewable(dialogWindow); }));
}

namespace {

// A window manager that went left the focus on none, and the program has heard of the loss: its form is
// active no more. The next one comes, and puts the form in a frame; it focuses no window of its own accord
// (metacity). How it comes is the case's.
class X11FocusAsAWindowManagerComesTest : public ::testing::Test {
protected:
    std::optional<TOtherClient> Other;
    std::optional<TTestDriver> Driver;
    std::optional<TDesktop> Desktop;
    std::optional<TFramingWindowManager> Wm;
    TForm* Form = nullptr;
    Window FormWindow = 0;

    void SetUp() override {
        X11_ONLY();
        Other.emplace();
        ASSERT_TRUE(*Other);
        XWindowAttributes root;
        if (XGetWindowAttributes(**Other, DefaultRootWindow(**Other), &root) &&
            (root.all_event_masks & SubstructureRedirectMask))
            GTEST_SKIP() << "a window manager runs on this display";
        Driver.emplace();
        Desktop.emplace(*Driver);
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Form->Show();
        FormWindow = static_cast<Window>(GetNativeWindow(Form->Handle()));
        ASSERT_TRUE(Desktop->WaitUntil(
            [&] { return Focused() == FormWindow && GetActiveWindow() == Form->Handle(); }));
        XSetInputFocus(**Other, None, RevertToNone, CurrentTime);
        XSync(**Other, False);
        ASSERT_TRUE(Desktop->WaitUntil([&] { return GetActiveWindow() == nullptr; }));
    }
    void TearDown() override {
        if (!Form)
            return;
        Form->Free();
        Driver->Pump();
    }
    Window Focused() const {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(**Other, &focus, &revert);
        return focus;
    }
    // The window manager has put the form in a frame, and the program reads of it before the frame shows.
    void FormTakenIn() {
        Wm->TakeIn(FormWindow);
        CurrentBackend().Sync();
        Driver->Pump();
    }
    // It shows the frame, and answers the activation requests it gets from then on: the keys reach the
    // form once the form is active and has the display's focus.
    bool KeysReachTheForm() {
        Wm->Frame(FormWindow);
        return Desktop->WaitUntil([&] {
            Wm->Serve();
            return Focused() == FormWindow && GetActiveWindow() == Form->Handle();
        });
    }
};

} // namespace

// The program gives its window the focus back (as it does once it hears that one went), and the next one
// takes the screen before the program has read of that. It moves the window into its frame: the server
// unmaps the window on the way, which sends the focus to none. The window takes it back once framed.
TEST_F(X11FocusAsAWindowManagerComesTest, TheFocusItTakesAsItFramesTheWindowComesBack) {
    CurrentBackend().PassFocus(GetNativeWindow(Form->Handle()));
    CurrentBackend().Sync();
    Wm.emplace();
    ASSERT_TRUE(Wm->Active());
    Wm->Name();
    ASSERT_TRUE(Desktop->WaitUntil([&] { return GetActiveWindow() == Form->Handle(); }));
    FormTakenIn();
    EXPECT_TRUE(KeysReachTheForm()) << "the keys go to no window";
}

// It names itself and claims the manager selection before it takes the screen (metacity replacing
// another): the request for the focus the program makes as it hears of it reaches no window manager that
// manages the window, and goes unanswered. Once the window is framed, it asks again.
TEST_F(X11FocusAsAWindowManagerComesTest, TheFocusAskedBeforeItTookTheWindowInIsAskedAgain) {
    Wm.emplace(false);
    Wm->Name();
    Wm->ClaimSelection();
    CurrentBackend().Sync();
    Driver->Pump();
    ASSERT_TRUE(Wm->TakeScreen());
    FormTakenIn();
    EXPECT_TRUE(KeysReachTheForm()) << "the keys go to no window";
}

namespace {

// Stands in for openbox taking the screen from another window manager, as it places a window the program
// shows then. It claims the manager selection first, takes the screen once the one before has gone, and
// names itself last. Asked what frame it would give a window it does not hold, it answers as openbox does,
// with a notice of the window's place counted from a frame at the screen's corner. A window it takes in
// goes into a frame at the corner first, and only then does the frame go to the place the window asks for
// in its hints; it answers only when served.
class TPlacingWindowManager {
public:
    static constexpr int kLeft = 1, kTop = 20, kRight = 1, kBottom = 5;

    explicit TPlacingWindowManager(TOtherClient& Client) : FClient(Client), FDpy(*Client) {
        FSelectionOwner = XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), -10, -10, 1, 1, 0, 0, 0);
    }
    ~TPlacingWindowManager() {
        if (FCheck)
            UnnameWindowManager(FClient, FCheck);
        for (const auto& [w, frame] : FFrames)
            XDestroyWindow(FDpy, frame);
        XDestroyWindow(FDpy, FSelectionOwner);
        XSelectInput(FDpy, DefaultRootWindow(FDpy), NoEventMask);
        XSync(FDpy, False);
    }
    void ClaimSelection() { ClaimManagerSelection(FClient, FSelectionOwner); }
    void TakeScreen() {
        XSelectInput(FDpy, DefaultRootWindow(FDpy), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(FDpy, False);
    }
    void Name() { FCheck = NameWindowManager(FClient, "_NET_REQUEST_FRAME_EXTENTS"); }
    // Answers the first question of a frame, which the program waits for, from a thread of the test's.
    std::thread AnswerAFrameQuestion() {
        return std::thread([this] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            const Atom request = FClient.A("_NET_REQUEST_FRAME_EXTENTS");
            while (std::chrono::steady_clock::now() < deadline) {
                XEvent ev;
                while (XCheckTypedEvent(FDpy, ClientMessage, &ev))
                    if (ev.xclient.message_type == request) {
                        XWindowAttributes wa;
                        XGetWindowAttributes(FDpy, ev.xclient.window, &wa);
                        TellPlace(ev.xclient.window, Bounds(kLeft, kTop, wa.width, wa.height));
                        NameExtents(ev.xclient.window);
                        XSync(FDpy, False);
                        return;
                    }
                pollfd p{ConnectionNumber(FDpy), POLLIN, 0};
                poll(&p, 1, 20);
                XPending(FDpy);
            }
        });
    }
    // Handles the map requests that arrived: each window goes into a frame at the screen's corner.
    void TakeIn() {
        XSync(FDpy, False);
        XEvent ev;
        while (XCheckTypedEvent(FDpy, MapRequest, &ev)) {
            const Window w = ev.xmaprequest.window;
            if (FFrames.count(w)) {
                XMapWindow(FDpy, w);
                continue;
            }
            XWindowAttributes wa;
            XGetWindowAttributes(FDpy, w, &wa);
            const Window frame =
                XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), 0, 0, wa.width + kLeft + kRight,
                                    wa.height + kTop + kBottom, 0, 0, 0x808080);
            // What the window asks from then on is asked of it, as of the root before.
            XSelectInput(FDpy, frame, SubstructureRedirectMask);
            XAddToSaveSet(FDpy, w);
            XReparentWindow(FDpy, w, frame, 0, 0);
            XMoveWindow(FDpy, w, kLeft, kTop);
            FFrames[w] = frame;
        }
        XSync(FDpy, False);
    }
    // Moves each frame to the place its window asks for, and shows it; from then on, carries out what is
    // asked of the windows it holds.
    void Place() {
        for (const auto& [w, frame] : FFrames) {
            XSizeHints hints{};
            long supplied = 0;
            XGetWMNormalHints(FDpy, w, &hints, &supplied);
            XWindowAttributes wa;
            XGetWindowAttributes(FDpy, w, &wa);
            const TRect place = Bounds(hints.x, hints.y, wa.width, wa.height);
            PutAt(w, place);
            XMapWindow(FDpy, w);
            XMapWindow(FDpy, frame);
            const long state[2] = {NormalState, 0};
            const Atom wmState = FClient.A("WM_STATE");
            XChangeProperty(FDpy, w, wmState, wmState, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(state), 2);
            NameExtents(w);
        }
        Serve();
    }
    void Serve() {
        XSync(FDpy, False);
        while (XPending(FDpy)) {
            XEvent ev;
            XNextEvent(FDpy, &ev);
            if (ev.type == MapRequest && FFrames.count(ev.xmaprequest.window)) {
                XMapWindow(FDpy, ev.xmaprequest.window);
            } else if (ev.type == ConfigureRequest && FFrames.count(ev.xconfigurerequest.window)) {
                const XConfigureRequestEvent& c = ev.xconfigurerequest;
                XWindowAttributes wa;
                XGetWindowAttributes(FDpy, c.window, &wa);
                TRect place = RootPlace(c.window);
                if (c.value_mask & CWX)
                    OffsetRect(place, c.x - place.Left, 0);
                if (c.value_mask & CWY)
                    OffsetRect(place, 0, c.y - place.Top);
                place.Right = place.Left + (c.value_mask & CWWidth ? c.width : wa.width);
                place.Bottom = place.Top + (c.value_mask & CWHeight ? c.height : wa.height);
                PutAt(c.window, place);
            }
        }
        XSync(FDpy, False);
    }

private:
    TRect RootPlace(Window w) const {
        XWindowAttributes wa;
        XGetWindowAttributes(FDpy, w, &wa);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(FDpy, w, DefaultRootWindow(FDpy), 0, 0, &x, &y, &child);
        return Bounds(x, y, wa.width, wa.height);
    }
    // The window stands at Place, in its frame around it.
    void PutAt(Window w, const TRect& Place) {
        XMoveResizeWindow(FDpy, FFrames[w], Place.Left - kLeft, Place.Top - kTop,
                          Place.Width() + kLeft + kRight, Place.Height() + kTop + kBottom);
        XResizeWindow(FDpy, w, Place.Width(), Place.Height());
        TellPlace(w, Place);
    }
    void TellPlace(Window w, const TRect& Place) {
        XEvent notice{};
        notice.xconfigure.type = ConfigureNotify;
        notice.xconfigure.event = w;
        notice.xconfigure.window = w;
        notice.xconfigure.x = Place.Left;
        notice.xconfigure.y = Place.Top;
        notice.xconfigure.width = Place.Width();
        notice.xconfigure.height = Place.Height();
        XSendEvent(FDpy, w, False, StructureNotifyMask, &notice);
    }
    void NameExtents(Window w) {
        const long extents[4] = {kLeft, kRight, kTop, kBottom};
        XChangeProperty(FDpy, w, FClient.A("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(extents), 4);
    }

    TOtherClient& FClient;
    Display* FDpy;
    Window FSelectionOwner = 0;
    // Its check window, once it named itself.
    Window FCheck = 0;
    std::map<Window, Window> FFrames;
};

} // namespace

// A window manager takes the screen from another as the program shows a window, and places the window where
// the program asks. On its way, the window passes through places that are not its own: the window
// manager's answer to what frame it would give the window, and its frame standing at the screen's corner as
// it takes the window in. The program takes none of them for the window's place, nor asks for one of them
// back: as the window is framed, the window manager is one it knows has the screen, not one that has just
// come and finds the window to show anew.
TEST(X11BackendTest, AWindowShownAsAWindowManagerTakesTheScreenStandsWhereTheProgramAsked) {
    X11_ONLY();
    TOtherClient other;
    ASSERT_TRUE(other);
    XWindowAttributes root;
    if (XGetWindowAttributes(*other, DefaultRootWindow(*other), &root) &&
        (root.all_event_masks & SubstructureRedirectMask))
        GTEST_SKIP() << "a window manager runs on this display";
    TTestDriver driver;
    TDesktop desktop(driver);
    const TRect place = Bounds(200, 150, 400, 250);
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(place.Left, place.Top, place.Width(), place.Height());
    std::optional<TPlacingWindowManager> wm(std::in_place, other);
    const ScopeGuard freed([&] {
        form->Free();
        wm.reset();
        driver.Pump();
    });
    // The program reads of each step before the next: the selection claimed while no window manager has
    // the screen, and the screen taken.
    wm->ClaimSelection();
    driver.Pump();
    wm->TakeScreen();
    wm->Name();
    driver.Pump();
    std::thread answer = wm->AnswerAFrameQuestion();
    form->Show();
    answer.join();
    driver.Pump();
    EXPECT_EQ(form->BoundsRect(), place) << "taken from the answer to what frame the window would get";
    wm->TakeIn();
    CurrentBackend().Sync();
    driver.Pump();
    EXPECT_EQ(form->BoundsRect(), place) << "taken from the frame at the screen's corner";
    // It places the window once what the program asked so far has reached it.
    const HWND h = form->Handle();
    CurrentBackend().Sync();
    wm->Place();
    const bool placed = desktop.WaitUntil([&] {
        CurrentBackend().Sync();
        wm->Serve();
        return desktop.Viewable(h) && desktop.ServerBounds(h) == place && form->BoundsRect() == place;
    });
    const TPoint server = desktop.ServerBounds(h).TopLeft(), held = form->BoundsRect().TopLeft();
    EXPECT_TRUE(placed) << "the server has it at " << server.X << "," << server.Y << ", the form at "
                        << held.X << "," << held.Y;
}

void StopXServer(pid_t server) {
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
}

// Starts an X server of the test's own, one it can kill, and points DISPLAY at it; its process id, or 0.
// A busy machine (other servers starting, a display number just freed) may spoil an attempt: it retries.
pid_t StartOwnXServer() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Xvfb picks a free display number and writes it to the pipe once it accepts connections.
        int fds[2];
        if (pipe(fds) != 0)
            return 0;
        pid_t server = fork();
        if (server == 0) {
            // The server dies with the test and keeps off its output, which the test runner reads to the end.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // -noreset: the probe below is the last client when it leaves, which would reset the server.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        ssize_t n;
        while ((n = read(fds[0], &c, 1)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) {
                if (c == '\n')
                    break;
                number += c;
            }
        close(fds[0]);
        if (!number.empty()) {
            setenv("DISPLAY", (":" + number).c_str(), 1);
            for (int probe = 0; probe < 40; ++probe) {
                if (Display* dpy = XOpenDisplay(nullptr)) {
                    XCloseDisplay(dpy);
                    return server;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        StopXServer(server);
    }
    return 0;
}

// The X server going away ends the event loop, not the process: the backend raises, the application's
// loop passes the error on (there is nothing left to show it on), and closing the dead connection is
// harmless. Runs wherever Xvfb is installed, each case in a process of its own.
TEST(X11BackendDeathTest, ALostConnectionRaisesInsteadOfEndingTheProcess) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs Xvfb";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            pid_t server = StartOwnXServer();
            std::string error;
            std::unique_ptr<TBackend> backend = server ? CreateX11Backend(error) : nullptr;
            if (!backend)
                std::exit(7);
            TNativeWindowSpec spec;
            spec.Bounds = TRect(10, 10, 110, 110);
            spec.ClientInWindow = TRect(0, 0, 100, 100);
            backend->ShowWindow(backend->CreateWindow(spec), true, false);
            backend->Flush();
            StopXServer(server);
            try {
                for (int i = 0; i < 200; ++i) {
                    backend->Wait(50);
                    TBackendEvent event;
                    while (backend->Poll(event)) {
                    }
                }
                std::exit(2); // the loss went unnoticed
            } catch (const EDisplayError& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
            backend.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "connection to the X display was lost");

    EXPECT_EXIT(
        {
            ShutdownWindowSystem();
            unsetenv("LUMETRA_BACKEND");
            pid_t server = StartOwnXServer();
            if (!server)
                std::exit(7);
            Application->Initialize();
            // A program that logs errors and carries on, as most do.
            Application->OnException = [](TObject*, Exception&) {};
            TForm* form = nullptr;
            Application->CreateForm(form);
            std::optional<std::chrono::steady_clock::time_point> stopped;
            Application->OnIdle = [&](TObject*, bool& done) {
                if (!stopped) {
                    StopXServer(server);
                    stopped = std::chrono::steady_clock::now();
                }
                if (std::chrono::steady_clock::now() - *stopped > std::chrono::seconds(10))
                    std::exit(2); // the loss went unnoticed
                done = false;
            };
            try {
                Application->Run();
                std::exit(3);
            } catch (const EDisplayError& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "connection to the X display was lost");
}

namespace {

// The window manager, played by the test, changes the main window and the palette at once, and the main
// window's minimize handler sets the palette's state: the program reads both reports before it takes in
// the first, so the handler's request comes after a report of the palette read before it.
class X11StateRequestTest : public ::testing::Test {
protected:
    std::optional<TOtherClient> Other;
    std::optional<TFakeWindowManager> Wm;
    std::optional<TTestDriver> Driver;
    TForm* Main = nullptr;
    TForm* Palette = nullptr;
    TWndMethod Inherited;
    TWindowState PaletteOnMinimize = wsMinimized;

    void SetUp() override {
        X11_ONLY();
        Other.emplace();
        ASSERT_TRUE(*Other);
        Wm.emplace(*Other);
        if (!Wm->Active())
            GTEST_SKIP() << "a window manager runs on this display";
        Driver.emplace();
        Main = NewForm<TForm>(Application);
        Palette = NewForm<TForm>(Application);
        Inherited = Main->WindowProc;
        Main->SetBounds(100, 100, 400, 300);
        Palette->SetBounds(600, 100, 200, 300);
        Main->WindowProc = [this](TMessage& message) {
            Inherited(message);
            if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED)
                Palette->SetWindowState(PaletteOnMinimize);
        };
        Main->Show();
        Palette->Show();
        Driver->Pump();
        CurrentBackend().Sync();
        Wm->Serve();
        MarkState(Main, NormalState);
        MarkState(Palette, NormalState);
        XSync(**Other, False);
        Driver->Pump();
        CurrentBackend().Sync();
        Wm->Serve();
        Driver->Pump();
        ASSERT_FALSE(IsIconic(Main->Handle()));
        ASSERT_FALSE(IsIconic(Palette->Handle()));
        ASSERT_FALSE(IsZoomed(Palette->Handle()));
    }
    void TearDown() override {
        if (!Main)
            return;
        Main->WindowProc = Inherited;
        Main->Free();
        Palette->Free();
        Driver->Pump();
    }

    Window Native(TForm* Form) const { return static_cast<Window>(GetNativeWindow(Form->Handle())); }
    void MarkState(TForm* Form, long State) {
        const Atom wmState = Other->A("WM_STATE");
        const long value[2] = {State, 0};
        XChangeProperty(**Other, Native(Form), wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value), 2);
    }
    void SetNetState(TForm* Form, std::initializer_list<const char*> States) {
        std::vector<Atom> atoms;
        for (const char* name : States)
            atoms.push_back(Other->A(name));
        XChangeProperty(**Other, Native(Form), Other->A("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    }
    // Both reports wait on the program's connection before it takes in either; then the window manager
    // does what was asked of it.
    void TakeIn() {
        XSync(**Other, False);
        CurrentBackend().Sync();
        Driver->Pump();
        Wm->Serve();
        Driver->Pump();
    }
};

} // namespace

// A window manager may minimize one window while it changes the properties of another (metacity marks the
// focus in _NET_WM_STATE). A minimize handler that minimizes that other window too has the last word: the
// report of it read before the request is old.
TEST_F(X11StateRequestTest, AStateReadBeforeTheProgramsRequestDoesNotUndoIt) {
    MarkState(Main, IconicState);
    SetNetState(Palette, {"_NET_WM_STATE_FOCUSED"});
    XSync(**Other, False);
    CurrentBackend().Sync();
    Driver->Pump();
    EXPECT_TRUE(IsIconic(Main->Handle()));
    EXPECT_TRUE(IsIconic(Palette->Handle())) << "the palette's older report undid its minimize";
    Wm->Serve();
    Driver->Pump();
    EXPECT_TRUE(IsIconic(Palette->Handle())) << "the palette's older report undid its minimize";
}

// A request for the state the server already holds gets no answer from the window manager. Its record must
// not wait for one: while it waits, the geometry of a maximize or restore that comes before its state
// (xfwm4 gives the geometry first) is taken as the geometry of the state the program held.
TEST_F(X11StateRequestTest, AStateRequestTheServerAlreadyHoldsWaitsForNoAnswer) {
    PaletteOnMinimize = wsMaximized;
    MarkState(Main, IconicState);
    SetNetState(Palette, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    TakeIn();
    ASSERT_TRUE(IsIconic(Main->Handle()));
    ASSERT_TRUE(IsZoomed(Palette->Handle()));

    // The user restores the palette; the window manager gives its geometry before its state. The
    // palette's handlers must not hear of a maximized window of the restored size.
    const TWndMethod paletteInherited = Palette->WindowProc;
    std::vector<std::pair<WPARAM, TRect>> sizes;
    Palette->WindowProc = [&](TMessage& message) {
        paletteInherited(message);
        if (message.Msg == WM_SIZE)
            sizes.emplace_back(message.WParam, Palette->BoundsRect());
    };
    const ScopeGuard paletteProc([&] { Palette->WindowProc = paletteInherited; });
    XMoveResizeWindow(**Other, Native(Palette), 150, 160, 220, 230);
    XDeleteProperty(**Other, Native(Palette), Other->A("_NET_WM_STATE"));
    TakeIn();
    EXPECT_FALSE(IsZoomed(Palette->Handle()));
    EXPECT_EQ(Palette->BoundsRect(), TRect(150, 160, 370, 390));
    for (const auto& [kind, bounds] : sizes)
        EXPECT_FALSE(kind == SIZE_MAXIMIZED && bounds == TRect(150, 160, 370, 390))
            << "the restored geometry was told as the maximized one while the request waited";
}
