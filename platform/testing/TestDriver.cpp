/*
 * Runs the program's user interface under a test: it sets up a display backend, a clock the test
 * moves and a hook for modal forms, then sends input and reads the drawn windows back as pixels.
 * Mouse, key and text calls become backend events that go through Inject, and Pump turns the
 * message loop until the program has settled. Overloads that take a control turn its client points
 * into screen points and hand over to the screen versions. Crop pumps and flushes painting before
 * it copies, so a picture shows the result of the input sent before it. Answers to modal forms
 * wait in one queue for the whole process, so a test queues them before the action that opens the
 * form.
 */
#include "platform/testing/TestDriver.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <stdexcept>

#include "platform/rtl/MainThread.h"
#include "platform/rtl/StringUtils.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/WindowSystem.h"

namespace plat {

namespace {

// One queue for the whole process, because the modal hook is a plain function with no driver to
// ask. The driver clears it as it starts and as it ends, so that answers one test left over do not
// reach the forms of the next.
std::deque<std::function<void(TCustomForm&)>>& Answers() {
    static std::deque<std::function<void(TCustomForm&)>> answers;
    return answers;
}

// Installed as the modal hook. Forms take the answers in the order they were queued, one answer to
// a form.
void RunNextAnswer(TCustomForm& form) {
    auto& answers = Answers();
    if (answers.empty()) {
        // Nobody expected this form: close it rather than hang the test.
        form.SetModalResult(mrCancel);
        return;
    }
    // The answer leaves the queue before it runs: it may open another modal form, and that one
    // must get the next answer and not this one again.
    auto answer = std::move(answers.front());
    answers.pop_front();
    answer(form);
}

} // namespace

// The order matters: the old application is taken down before its backend is replaced, and the new
// backend, clock, main thread and modal hook are in place before Application->Initialize runs.
// LUMETRA_TEST_X11=1 chooses a real X display, and then Screen is not used; anything else gives a
// headless display of that size.
TTestDriver::TTestDriver(TSize Screen) : FClock(1000) {
    DoneApplication();
    std::unique_ptr<TBackend> backend;
    const char* x11 = std::getenv("LUMETRA_TEST_X11");
    if (x11 && std::string(x11) == "1") {
        std::string error;
        // A display that just lost a connection may refuse the next one for a moment.
        for (int attempt = 0; attempt < 40 && !backend; ++attempt) {
            // Up to 40 tries with a pause of 50 ms after each failure, so about two seconds pass
            // before the constructor throws.
            backend = CreateX11Backend(error);
            if (!backend)
                Sleep(50);
        }
        if (!backend)
            throw std::runtime_error("LUMETRA_TEST_X11=1 but no X display: " + error);
    } else {
        auto headless = std::make_unique<THeadlessBackend>(Screen.cx, Screen.cy);
        headless->SetStallLimit(5000);
        // The driver keeps plain pointers, taken before the move since the unique_ptr is empty
        // after it. This one is set on the headless path only.
        FHeadless = headless.get();
        backend = std::move(headless);
    }
    FBackend = backend.get();
    SelectBackend(std::move(backend));
    FClockScope = std::make_unique<TScopedClock>(FClock);
    SetMainThreadId();
    Answers().clear();
    SetModalHook(RunNextAnswer);
    if (Application)
        Application->Initialize();
}

// The hook goes first, so that no form is answered by this driver while the application shuts
// down. The clock goes last, which keeps the test's time in force through the whole teardown.
TTestDriver::~TTestDriver() {
    SetModalHook(nullptr);
    Answers().clear();
    DoneApplication();
    // Leave nothing queued for the next test.
    for (int i = 0; i < 100; ++i) {
        // An exception from a queued call is dropped, since one leaving a destructor would end the
        // process, and the loop goes on to what is queued behind it. The bound of 100 rounds stops
        // a queue that keeps refilling itself.
        try {
            if (!CheckSynchronize(0))
                break;
        } catch (...) {
        }
    }
    FClockScope.reset();
}

// Each round takes in the backend's events, handles the messages and lets the program idle. It
// returns once idling is done and no message is left, and throws when that has not come about
// after limit rounds.
void TTestDriver::Pump(int limit) {
    // A chain of changes made at every draw (a chart's handler titling it anew) asks for a paint at each
    // round for as long as the program runs, a round a turn of the loop. A chain that ends does so well
    // within this many rounds; one that goes on is left going, as the loop would leave it between two
    // turns.
    constexpr uint64_t kMostPaintRounds = 64;
    // Counted from here, so paint rounds of earlier pumps do not use up this one's allowance.
    const uint64_t firstRound = PaintRoundsBegun();
    for (int round = 0; round < limit; ++round) {
        FBackend->Sync();
        Application->ProcessMessages();
        bool done = Application->Idle();
        // The allowance for painting counts only once Idle reports it is done; idle work that
        // never finishes still runs into limit and throws.
        if (done && (!HasPendingMessages() || PaintRoundsBegun() - firstRound >= kMostPaintRounds))
            return;
    }
    throw std::runtime_error("the program keeps itself busy: messages are still pending after many rounds");
}

// Moves the test's clock in small steps and pumps after each, so that what falls due on the way is
// handled near its time and not all at the end. Advance(250, 100) moves it by 100, 100 and 50. The
// first pump handles what is already waiting at the old time, and a step of 0 counts as 1, as the
// loop would otherwise never end.
void TTestDriver::Advance(uint64_t milliseconds, uint64_t step) {
    step = std::max<uint64_t>(1, step);
    Pump();
    while (milliseconds > 0) {
        uint64_t d = std::min(milliseconds, step);
        FClock.Advance(d);
        milliseconds -= d;
        Pump();
    }
}

// A Time of 0 means not set and is filled with the current tick count. With pump false the event
// only waits in the backend, which lets a gesture be queued whole.
void TTestDriver::Inject(TBackendEvent e, bool pump) {
    if (e.Time == 0)
        e.Time = GetTickCount();
    FBackend->InjectEvent(e);
    if (pump)
        Pump();
}

TBackendEvent TTestDriver::PointerEvent(TBackendEventKind kind, TPoint screen, TTestMouseButton button,
                                        uint32_t modifiers) {
    TBackendEvent e;
    e.Kind = kind;
    e.ScreenPos = screen;
    e.Button = button;
    e.Modifiers = modifiers;
    return e;
}

void TTestDriver::MoveTo(TPoint screen, uint32_t modifiers) {
    TBackendEvent e;
    e.Kind = bePointerMove;
    e.ScreenPos = screen;
    e.Modifiers = modifiers;
    Inject(e);
}

void TTestDriver::Press(TPoint screen, TTestMouseButton button, uint32_t modifiers) {
    TBackendEvent e;
    e.Kind = beButtonDown;
    e.ScreenPos = screen;
    e.Button = button;
    e.Modifiers = modifiers;
    Inject(e);
}

void TTestDriver::Release(TPoint screen, TTestMouseButton button, uint32_t modifiers) {
    TBackendEvent e;
    e.Kind = beButtonUp;
    e.ScreenPos = screen;
    e.Button = button;
    e.Modifiers = modifiers;
    Inject(e);
}

// Gestures are queued whole before anything runs: a press may start a loop of its own (a drag, a
// caption button, a move) that takes the rest of the gesture from the queue.
void TTestDriver::Click(TPoint screen, TTestMouseButton button, uint32_t modifiers) {
    Inject(PointerEvent(bePointerMove, screen, button, modifiers), false);
    Inject(PointerEvent(beButtonDown, screen, button, modifiers), false);
    Inject(PointerEvent(beButtonUp, screen, button, modifiers));
}

void TTestDriver::DoubleClick(TPoint screen, TTestMouseButton button, uint32_t modifiers) {
    Inject(PointerEvent(bePointerMove, screen, button, modifiers), false);
    // Nothing pumps or advances the clock between the two pairs, so the test's time stands still
    // from the first press to the second.
    for (int i = 0; i < 2; ++i) {
        Inject(PointerEvent(beButtonDown, screen, button, modifiers), false);
        Inject(PointerEvent(beButtonUp, screen, button, modifiers), false);
    }
    Pump();
}

void TTestDriver::Drag(TPoint from, TPoint to, int steps, TTestMouseButton button, uint32_t modifiers) {
    Inject(PointerEvent(bePointerMove, from, button, modifiers), false);
    Inject(PointerEvent(beButtonDown, from, button, modifiers), false);
    // With no step at all the loop would send no move, and the button would go up at a place the
    // pointer never reached.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target: from X 10 to
        // 25 in 4 steps gives 13, 17, 21 and 25.
        TPoint p(from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps);
        Inject(PointerEvent(bePointerMove, p, button, modifiers), false);
    }
    Inject(PointerEvent(beButtonUp, to, button, modifiers));
}

void TTestDriver::Wheel(TPoint screen, int delta, uint32_t modifiers) {
    TBackendEvent e;
    e.Kind = beWheel;
    e.ScreenPos = screen;
    e.WheelDelta = delta;
    e.Modifiers = modifiers;
    Inject(e);
}

void TTestDriver::LeaveProgram(TPoint screen) {
    Inject(PointerEvent(bePointerLeave, screen, tbLeft, 0));
}

// Copies the timers' data out, so the list stays valid, though no longer current, when timers
// start or stop afterwards.
std::vector<TTestDriver::TRunningTimer> TTestDriver::RunningTimers() {
    std::vector<TRunningTimer> timers;
    for (const detail::TTimer& t : detail::S().Timers)
        timers.push_back({t.Wnd, t.Id, t.Interval});
    return timers;
}

// The point is passed by value and converted in place, so the caller's own stays as it was.
TPoint TTestDriver::ScreenPoint(HWND wnd, TPoint client) {
    ClientToScreen(wnd, client);
    return client;
}

TPoint TTestDriver::ScreenPoint(TControl* control, TPoint client) {
    return control->ClientToScreen(client);
}

TPoint TTestDriver::CenterClient(TControl* control) {
    TRect r = control->ClientRect();
    return TPoint(r.Width() / 2, r.Height() / 2);
}

TPoint TTestDriver::CenterOf(TControl* control) {
    return control->ClientToScreen(CenterClient(control));
}

void TTestDriver::Click(TControl* control, TPoint client, TTestMouseButton button, uint32_t modifiers) {
    Click(ScreenPoint(control, client), button, modifiers);
}

void TTestDriver::DoubleClick(TControl* control, TPoint client, TTestMouseButton button) {
    DoubleClick(ScreenPoint(control, client), button);
}

void TTestDriver::Drag(TControl* control, TPoint fromClient, TPoint toClient, int steps,
                       TTestMouseButton button) {
    Drag(ScreenPoint(control, fromClient), ScreenPoint(control, toClient), steps, button);
}

void TTestDriver::Wheel(TControl* control, TPoint client, int delta, uint32_t modifiers) {
    Wheel(ScreenPoint(control, client), delta, modifiers);
}

void TTestDriver::KeyDown(uint16_t vk, uint32_t modifiers, const std::string& text) {
    TBackendEvent e;
    e.Kind = beKeyDown;
    e.VirtualKey = vk;
    e.Modifiers = modifiers;
    e.Text = text;
    Inject(e);
}

void TTestDriver::KeyUp(uint16_t vk, uint32_t modifiers) {
    TBackendEvent e;
    e.Kind = beKeyUp;
    e.VirtualKey = vk;
    e.Modifiers = modifiers;
    Inject(e);
}

void TTestDriver::PressKey(uint16_t vk, uint32_t modifiers) {
    // The text a keyboard gives with the key, as an input method would.
    std::string text;
    bool ctrl = modifiers & modControl, alt = modifiers & modAlt, shift = modifiers & modShift;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives the control character, so Ctrl+C gives 3. With Alt held as well
        // the letter itself comes, as it does without Ctrl.
        if (ctrl && !alt)
            text = std::string(1, static_cast<char>(vk - 'A' + 1));
        else
            text = std::string(1, static_cast<char>(shift ? vk : std::tolower(vk)));
    } else if (vk >= '0' && vk <= '9' && !ctrl) {
        // Shift makes no difference here: a digit key gives its digit, not the sign above it. Keys
        // that match no branch are sent with empty text.
        text = std::string(1, static_cast<char>(vk));
    } else if (vk == VK_SPACE) {
        text = " ";
    } else if (vk == VK_RETURN) {
        text = "\r";
    } else if (vk == VK_ESCAPE) {
        text = "\x1b";
    } else if (vk == VK_TAB && !ctrl) {
        text = "\t";
    } else if (vk == VK_BACK) {
        text = "\b";
    }
    TBackendEvent down;
    down.Kind = beKeyDown;
    down.VirtualKey = vk;
    down.Modifiers = modifiers;
    down.Text = text;
    // Queued without pumping, so that a loop started by the key going down, such as a modal
    // form's, finds the key going up already waiting.
    Inject(down, false);
    TBackendEvent up;
    up.Kind = beKeyUp;
    up.VirtualKey = vk;
    up.Modifiers = modifiers;
    Inject(up);
}

void TTestDriver::Type(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The character functions of the C library need a value in the range of unsigned char; a
        // plain char may be negative for bytes of a UTF-8 sequence.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalpha(c)) {
            bool upper = std::isupper(c);
            // The key code is that of the capital letter in both cases; Shift and the text carry
            // the difference between "a" and "A".
            KeyDown(static_cast<uint16_t>(std::toupper(c)), upper ? modShift : 0,
                    std::string(1, static_cast<char>(c)));
            KeyUp(static_cast<uint16_t>(std::toupper(c)), upper ? modShift : 0);
        } else if (std::isdigit(c) || c == ' ') {
            KeyDown(c, 0, std::string(1, static_cast<char>(c)));
            KeyUp(c, 0);
        } else {
            // Everything else arrives as committed text, one character (UTF-8 sequence) at a time.
            const TUtf8Char u = Utf8DecodeAt(text, i);
            // A byte that starts no valid sequence is sent alone, so the loop still moves on.
            const size_t len = u.Valid() ? u.Length : 1;
            TBackendEvent e;
            e.Kind = beText;
            e.Text = text.substr(i, len);
            // The loop's own step adds the last one: for a character of two bytes, i grows by 1
            // here and by 1 there.
            i += len - 1;
            Inject(e);
        }
    }
}

HWND TTestDriver::FocusedWindow() {
    return GetFocus();
}

TControl* TTestDriver::FocusedControl() {
    return FindControl(GetFocus());
}

// Call it before the action that opens the form: a form that finds the queue empty is cancelled at
// once.
void TTestDriver::AnswerNextModal(std::function<void(TCustomForm& form)> answer) {
    Answers().push_back(std::move(answer));
}

void TTestDriver::ClickCloseButton(TCustomForm* form) {
    ClickCloseButton(form->Handle());
}

// Sends the window a close request instead of a press on the frame, so it does not matter where
// the button lies.
void TTestDriver::ClickCloseButton(HWND topLevel) {
    TBackendEvent close;
    close.Kind = beCloseRequest;
    close.Window = GetNativeWindow(topLevel);
    Backend().Inject(close);
    Pump();
}

int TTestDriver::PendingModalAnswers() const {
    return static_cast<int>(Answers().size());
}

// Answers how many were still waiting, which tells a test that fewer forms opened than it had
// prepared for.
int TTestDriver::WithdrawModalAnswers() {
    const int pending = PendingModalAnswers();
    Answers().clear();
    return pending;
}

namespace {
// Turns a caption into the text the user reads: "&File" becomes "File", "A && B" becomes "A & B",
// and a lone & at the very end stays.
std::string WithoutAccel(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}
} // namespace

// Looks at all direct children before going deeper, so a near control wins over a nested one with
// the same caption. Below that, each child's whole subtree is searched before the next child's.
// Accelerator marks are ignored on both sides, but case counts.
TControl* TTestDriver::FindByCaption(TWinControl* parent, const std::string& caption) {
    if (!parent)
        return nullptr;
    const std::string wanted = WithoutAccel(caption);
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (WithoutAccel(c->Caption()) == wanted)
            return c;
    }
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)))
            if (TControl* found = FindByCaption(w, caption))
                return found;
    return nullptr;
}

// Clicks the first control with that caption, of whatever kind, without asking whether it is shown
// or enabled.
void TTestDriver::ClickButton(TWinControl* parent, const std::string& caption) {
    TControl* c = FindByCaption(parent, caption);
    if (!c)
        throw std::runtime_error("no control captioned \"" + caption + "\"");
    Click(c);
}

// Copies a screen rectangle out of the image of the top-level window that holds the given one.
// Parts of the rectangle outside that image are not written, and other windows lying over it do
// not show. The result is at least 1 by 1, also for an empty rectangle.
std::unique_ptr<TImageSurface> TTestDriver::Crop(HWND anyInTop, const TRect& screenRect) {
    Pump();
    FlushWindowPaint();
    HWND top = GetAncestorRoot(anyInTop);
    const TImageSurface* image = GetWindowImage(top);
    auto out =
        std::make_unique<TImageSurface>(std::max(1, screenRect.Width()), std::max(1, screenRect.Height()));
    if (!image)
        return out;
    TRect topRect;
    GetWindowRect(top, topRect);
    // The columns of the crop that lie on the window's image, copied a row at a time.
    const int shift = screenRect.Left - topRect.Left;
    // For a window at X 100, 300 wide, and a crop 50 wide from X 90, shift is -10: columns 10 to
    // 49 of the crop come from columns 0 to 39 of the image.
    const int first = std::max(0, -shift);
    const int last = std::min(out->Width(), image->Width() - shift);
    // When the crop lies wholly beside the window, first is not below last, and the copy must not
    // run on such a range.
    for (int y = 0; y < out->Height() && first < last; ++y) {
        int sy = screenRect.Top + y - topRect.Top;
        if (sy < 0 || sy >= image->Height())
            continue;
        std::copy(image->Row(sy) + first + shift, image->Row(sy) + last + shift, out->Row(y) + first);
    }
    return out;
}

std::unique_ptr<TImageSurface> TTestDriver::Render(HWND wnd) {
    TRect r;
    GetWindowRect(wnd, r);
    return Crop(wnd, r);
}

std::unique_ptr<TImageSurface> TTestDriver::Render(TControl* control) {
    if (auto* w = dynamic_cast<TWinControl*>(control))
        return Render(w->Handle());
    // A control without a window of its own is drawn on its parent's, so its place is worked out
    // from the parent's client area.
    TPoint p = control->Parent()->ClientToScreen(TPoint(control->Left(), control->Top()));
    return Crop(control->Parent()->Handle(), Bounds(p.X, p.Y, control->Width(), control->Height()));
}

// Puts the screen together from the images of the top-level windows over the desktop colour,
// leaving out hidden and minimized ones. Unlike Crop, it shows windows covering each other.
std::unique_ptr<TImageSurface> TTestDriver::RenderScreen(const TRect& area) {
    Pump();
    FlushWindowPaint();
    auto out = std::make_unique<TImageSurface>(std::max(1, area.Width()), std::max(1, area.Height()));
    TColor desk = ColorToRGB(clBackground);
    uint32_t deskPixel = 0xFF000000u | (GetRValue(desk) << 16) | (GetGValue(desk) << 8) | GetBValue(desk);
    for (int y = 0; y < out->Height(); ++y)
        std::fill(out->Row(y), out->Row(y) + out->Width(), deskPixel);
    std::vector<HWND> tops = GetChildWindows(nullptr);
    // Goes through the list from its end, so the window listed first is drawn last and lies on
    // top.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        HWND top = *it;
        if (!IsWindowVisible(top) || IsIconic(top))
            continue;
        const TImageSurface* image = GetWindowImage(top);
        if (!image)
            continue;
        TRect r;
        GetWindowRect(top, r);
        TRegion region;
        bool hasRegion = GetWindowRgn(top, region) != 0;
        // Opaque to begin with, so a window for which the call fills in no alpha is copied as it
        // is.
        uint8_t alpha = 255;
        GetLayeredWindowAttributes(top, nullptr, &alpha, nullptr);
        for (int y = 0; y < image->Height(); ++y) {
            int dy = r.Top + y - area.Top;
            if (dy < 0 || dy >= out->Height())
                continue;
            for (int x = 0; x < image->Width(); ++x) {
                int dx = r.Left + x - area.Left;
                // The region is asked with the window's own coordinates, not those of the output;
                // pixels outside it leave what lies below in view.
                if (dx < 0 || dx >= out->Width() || (hasRegion && !region.Contains(x, y)))
                    continue;
                uint32_t src = image->Row(y)[x];
                uint32_t& dst = out->Row(dy)[dx];
                if (alpha == 255) {
                    dst = src | 0xFF000000u;
                } else {
                    // Blends one colour channel with what is already there: 200 over 100 at alpha
                    // 128 gives (25600 + 12700) / 255, so 150. All three channels are read from
                    // dst before the result is stored in it.
                    auto mix = [&](int shift) {
                        int s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
                        return static_cast<uint32_t>((s * alpha + d * (255 - alpha)) / 255) << shift;
                    };
                    dst = 0xFF000000u | mix(16) | mix(8) | mix(0);
                }
            }
        }
    }
    return out;
}

// A point outside the image gives clNone rather than an error; the pixel's alpha is left out of
// the colour.
TColor TTestDriver::PixelOf(const TImageSurface& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height())
        return clNone;
    uint32_t p = image.Row(y)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Images of different sizes count as wholly different, by the area of the larger one. Otherwise
// pixels are compared by colour alone, without their alpha byte.
int TTestDriver::PixelsApart(const TImageSurface& a, const TImageSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return std::max(a.Width() * a.Height(), b.Width() * b.Height());
    int apart = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            apart += (a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF);
    return apart;
}

// The point is in client coordinates and becomes a screen point first, because Crop works on the
// screen. Each call pumps the program.
TColor TTestDriver::Pixel(HWND wnd, int x, int y) {
    TPoint p(x, y);
    ClientToScreen(wnd, p);
    auto image = Crop(wnd, Bounds(p.X, p.Y, 1, 1));
    return PixelOf(*image, 0, 0);
}

TColor TTestDriver::Pixel(TControl* control, int x, int y) {
    if (auto* w = dynamic_cast<TWinControl*>(control))
        return Pixel(w->Handle(), x, y);
    return Pixel(control->Parent()->Handle(), control->Left() + x, control->Top() + y);
}

std::string TTestDriver::OutputDir() {
    return TestOutputDir("ui");
}

// A relative name goes below the output folder, an absolute path is used as it stands. Answers the
// path written.
std::string TTestDriver::SavePng(const TImageSurface& image, const std::string& name) {
    std::filesystem::path path(name);
    if (path.is_relative())
        path = std::filesystem::path(OutputDir()) / path;
    auto& surface = const_cast<TImageSurface&>(image);
    surface.BeginCairo();
    cairo_status_t status = cairo_surface_write_to_png(surface.CairoSurface(), path.string().c_str());
    // Ended before the status is looked at, so the surface is not left in its cairo state when the
    // write fails and this throws.
    surface.EndCairo();
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
    return path.string();
}

} // namespace plat
