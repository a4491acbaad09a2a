#include "platform/ui/Input.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTestUtil.h"
#include "platform/ui/WindowSystem.h"

using namespace plat;
using namespace uitest;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRecorder();
        FTop = Top(Bounds(100, 100, 400, 300), WS_POPUP | WS_VISIBLE);
        FChild = Child(FTop, Bounds(50, 40, 100, 80));
        Driver.Pump();
        Rec().Log.clear();
    }

    std::vector<UINT> Mouse(HWND w) {
        return Rec().Of(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                            WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK});
    }

    // Queues the display's report that the window gained or lost its focus.
    void QueueFocusReport(HWND Wnd, bool Active) {
        TBackendEvent e;
        e.Kind = beActivate;
        e.Window = GetNativeWindow(Wnd);
        e.Active = Active;
        Driver.Backend().Inject(e);
    }

    TTestDriver Driver;
    HWND FTop = nullptr;
    HWND FChild = nullptr;
};

} // namespace

TEST_F(InputTest, ClicksReachTheWindowUnderThePointerInClientCoordinates) {
    Driver.Click(TPoint(160, 150));
    EXPECT_EQ(Mouse(FChild), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_TRUE(Mouse(FTop).empty());
    EXPECT_EQ(PointFromLParam(Rec().Last(FChild, WM_LBUTTONDOWN)->LParam), TPoint(10, 10));
    EXPECT_EQ(Rec().Last(FChild, WM_LBUTTONDOWN)->WParam & MK_LBUTTON, MK_LBUTTON);

    // A disabled child passes the click to its parent.
    EnableWindow(FChild, false);
    Rec().Log.clear();
    Driver.Click(TPoint(160, 150));
    EXPECT_TRUE(Mouse(FChild).empty());
    EXPECT_EQ(Mouse(FTop), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(PointFromLParam(Rec().Last(FTop, WM_LBUTTONDOWN)->LParam), TPoint(60, 50));
}

TEST_F(InputTest, TheCaptureKeepsTheMouseDuringADrag) {
    Rec().Answers[{FChild, WM_LBUTTONDOWN}] = [&](WPARAM, LPARAM) -> LRESULT {
        SetCapture(FChild);
        return 0;
    };
    Rec().Answers[{FChild, WM_LBUTTONUP}] = [](WPARAM, LPARAM) -> LRESULT {
        ReleaseCapture();
        return 0;
    };
    Driver.Drag(TPoint(160, 150), TPoint(20, 30), 3);
    EXPECT_EQ(GetCapture(), nullptr);
    // Every move went to the child, also those far outside it, in its client coordinates.
    const TLogEntry* lastMove = Rec().Last(FChild, WM_MOUSEMOVE);
    ASSERT_NE(lastMove, nullptr);
    EXPECT_EQ(PointFromLParam(lastMove->LParam), TPoint(20 - 150, 30 - 140));
    EXPECT_EQ(Rec().Count(FTop, WM_MOUSEMOVE), 0);
    EXPECT_EQ(Mouse(FChild), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(Rec().Count(FChild, WM_CAPTURECHANGED), 1);

    // A window that takes the capture away tells the old holder who has it now.
    SetCapture(FChild);
    SetCapture(FTop);
    EXPECT_EQ(reinterpret_cast<HWND>(Rec().Last(FChild, WM_CAPTURECHANGED)->LParam), FTop);
    ReleaseCapture();
}

TEST_F(InputTest, DoubleClicksNeedTimeDistanceAndTheClassStyle) {
    struct TCase {
        const char* Name;
        uint64_t Pause;
        int Dx;
        std::vector<UINT> Expected;
    };
    const TCase cases[] = {
        {"quick and close", 100, 1, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"at the time limit", 500, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"too slow", 501, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"too far", 10, 3, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const TCase& c : cases) {
        Rec().Log.clear();
        Driver.Advance(1000); // nothing left of the last case
        Driver.Click(TPoint(160, 150));
        Driver.Clock().Advance(c.Pause);
        Driver.Click(TPoint(160 + c.Dx, 150));
        EXPECT_EQ(Mouse(FChild), c.Expected) << c.Name;
    }
    // The third click of a quick series is a plain press again.
    Rec().Log.clear();
    Driver.Advance(1000);
    Driver.Click(TPoint(160, 150));
    Driver.Click(TPoint(160, 150));
    Driver.Click(TPoint(160, 150));
    EXPECT_EQ(Rec().Count(FChild, WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(Rec().Count(FChild, WM_LBUTTONDOWN), 2);

    TWndClass plain;
    plain.Name = "NoDouble";
    plain.WndProc = RecordingProc;
    RegisterWindowClass(plain);
    HWND single = CreateWindowEx(0, "NoDouble", "", WS_CHILD | WS_VISIBLE, 200, 10, 50, 50, FTop, 0);
    Driver.Advance(1000);
    Driver.DoubleClick(TPoint(310, 120));
    EXPECT_EQ(Rec().Count(single, WM_LBUTTONDBLCLK), 0);
    EXPECT_EQ(Rec().Count(single, WM_LBUTTONDOWN), 2);
}

TEST_F(InputTest, LeavingATrackedWindowPostsMouseLeaveOnce) {
    Driver.MoveTo(TPoint(160, 150));
    TTrackMouseEvent track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = FChild;
    ASSERT_TRUE(TrackMouseEvent(track));
    Driver.MoveTo(TPoint(165, 155));
    EXPECT_EQ(Rec().Count(FChild, WM_MOUSELEAVE), 0);
    Driver.MoveTo(TPoint(110, 110));
    Driver.MoveTo(TPoint(112, 110));
    EXPECT_EQ(Rec().Count(FChild, WM_MOUSELEAVE), 1);
    // Asking while the pointer is already outside reports at once.
    TrackMouseEvent(track);
    Driver.Pump();
    EXPECT_EQ(Rec().Count(FChild, WM_MOUSELEAVE), 2);
}

TEST_F(InputTest, KeysGoToTheFocusAndTurnIntoCharacters) {
    SetFocus(FChild);
    EXPECT_EQ(GetFocus(), FChild);
    EXPECT_EQ(Rec().Of(FChild, {WM_SETFOCUS}), (std::vector<UINT>{WM_SETFOCUS}));
    Driver.PressKey('A', modShift);
    std::vector<UINT> keys = Rec().Of(FChild, {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(Rec().Last(FChild, WM_CHAR)->WParam, static_cast<WPARAM>('A'));
    Rec().Log.clear();
    Driver.Type("é€");
    std::vector<WPARAM> chars;
    for (const auto& e : Rec().Log)
        if (e.Wnd == FChild && e.Msg == WM_CHAR)
            chars.push_back(e.WParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{0xE9, 0x20AC}));
    // Malformed text, committed or carried by a key, gives U+FFFD for each bad byte: never the '/' an
    // overlong form spells, nor a surrogate.
    Rec().Log.clear();
    Driver.Type("\xC0\xAF\xED\xA0\x80");
    Driver.KeyDown('A', 0, "\xC0\xAF");
    Driver.KeyUp('A', 0);
    chars.clear();
    for (const auto& e : Rec().Log)
        if (e.Wnd == FChild && e.Msg == WM_CHAR)
            chars.push_back(e.WParam);
    EXPECT_EQ(chars, std::vector<WPARAM>(7, 0xFFFD));

    // Key states follow the keys; Alt makes system keys; Alt+F4 closes the top-level window.
    Driver.KeyDown(VK_CONTROL, modControl);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    Driver.KeyUp(VK_CONTROL, 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    Rec().Log.clear();
    Driver.PressKey(VK_F4, modAlt);
    EXPECT_EQ(Rec().Count(FChild, WM_SYSKEYDOWN), 1);
    EXPECT_EQ(Rec().Count(FTop, WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(FTop));
}

// The keypad's decimal key and the main period key type the same character; only the keypad bit,
// carried from the key to its character, tells them apart.
TEST_F(InputTest, KeypadKeysAndTheirCharactersCarryTheKeypadBit) {
    SetFocus(FChild);
    struct Case {
        uint16_t Vk;
        bool Keypad;
    } cases[] = {{VK_DECIMAL, true}, {VK_OEM_PERIOD, false}, {VK_NUMPAD0 + 7, true}, {'7', false}};
    for (const Case& c : cases) {
        Rec().Log.clear();
        Driver.KeyDown(c.Vk, 0, c.Vk == VK_DECIMAL || c.Vk == VK_OEM_PERIOD ? "." : "7");
        Driver.KeyUp(c.Vk, 0);
        const auto* down = Rec().Last(FChild, WM_KEYDOWN);
        const auto* ch = Rec().Last(FChild, WM_CHAR);
        ASSERT_TRUE(down && ch) << c.Vk;
        EXPECT_EQ((down->LParam & KF_KEYPAD_BIT) != 0, c.Keypad) << c.Vk;
        EXPECT_EQ((ch->LParam & KF_KEYPAD_BIT) != 0, c.Keypad) << c.Vk;
    }
}

TEST_F(InputTest, TheMenuKeyAloneAndAltWithALetterAskForTheKeyboardMenu) {
    SetFocus(FChild);
    std::vector<WPARAM> commands;
    std::vector<LPARAM> letters;
    Rec().Answers[{FTop, WM_SYSCOMMAND}] = [&](WPARAM wp, LPARAM lp) -> LRESULT {
        commands.push_back(wp & 0xFFF0);
        letters.push_back(lp);
        return 0;
    };
    Driver.KeyDown(VK_MENU, modAlt);
    Driver.KeyUp(VK_MENU, 0);
    Driver.KeyDown(VK_MENU, modAlt);
    Driver.PressKey('F', modAlt);
    Driver.KeyUp(VK_MENU, 0);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_KEYMENU, SC_KEYMENU}));
    EXPECT_EQ(letters, (std::vector<LPARAM>{0, 'f'}))
        << "Alt, F, release: the letter only, no second menu key";
}

TEST_F(InputTest, ClickingAnInactiveWindowActivatesItAndMovesTheFocus) {
    HWND other = Top(Bounds(600, 100, 200, 200), WS_POPUP | WS_VISIBLE);
    Driver.Pump();
    EXPECT_EQ(GetActiveWindow(), other);
    SetFocus(other);
    Rec().Log.clear();
    Driver.Click(TPoint(120, 120));
    EXPECT_EQ(GetActiveWindow(), FTop);
    ASSERT_NE(Rec().Last(FTop, WM_ACTIVATE), nullptr);
    EXPECT_EQ(LOWORD(Rec().Last(FTop, WM_ACTIVATE)->WParam), WA_CLICKACTIVE);
    EXPECT_EQ(LOWORD(Rec().Last(other, WM_ACTIVATE)->WParam), WA_INACTIVE);
    EXPECT_EQ(GetFocus(), FTop);
    // The old window lost the focus before the new one got it.
    size_t kill = 0, set = 0;
    for (size_t i = 0; i < Rec().Log.size(); ++i) {
        if (Rec().Log[i].Wnd == other && Rec().Log[i].Msg == WM_KILLFOCUS)
            kill = i;
        if (Rec().Log[i].Wnd == FTop && Rec().Log[i].Msg == WM_SETFOCUS)
            set = i;
    }
    EXPECT_LT(kill, set);

    // A disabled window with an enabled owned one: the click brings the owned one forward instead.
    HWND dialog = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 700, 500, 100, 50, FTop, 0);
    EnableWindow(FTop, false);
    SetActiveWindow(other);
    Rec().Log.clear();
    Driver.Click(TPoint(120, 120));
    EXPECT_EQ(Rec().Count(FTop, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(GetActiveWindow(), dialog);
    // A message box over the dialog has disabled the dialog in turn: the box comes forward.
    HWND box = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 720, 520, 60, 30, dialog, 0);
    EnableWindow(dialog, false);
    SetActiveWindow(other);
    Driver.Click(TPoint(120, 120));
    EXPECT_EQ(Rec().Count(FTop, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(GetActiveWindow(), box);
}

// A window manager answers each request to focus a window in its own time. The user clicks one window
// while the display is still carrying out the program's request for another: the focus it reports for
// that other window answers a request the program has replaced, and the click's window stays active
// until the display answers for it too. A focus the display gives on its own later still counts.
TEST_F(InputTest, AFocusAnsweringARequestTheProgramReplacedLeavesTheActivationWhereItIs) {
    UI_HEADLESS_ONLY(Driver);
    ASSERT_EQ(GetActiveWindow(), FTop);
    Driver.Backend().SetReportsFocus(true);
    const ScopeGuard grants([&] { Driver.Backend().SetReportsFocus(false); });
    HWND other = Top(Bounds(600, 100, 200, 200), WS_POPUP | WS_VISIBLE);
    Driver.Pump();
    ASSERT_EQ(GetActiveWindow(), other);
    auto queue = [&](TBackendEventKind Kind, HWND Wnd, bool Active) {
        TBackendEvent e;
        e.Kind = Kind;
        e.Window = Wnd ? GetNativeWindow(Wnd) : 0;
        e.Active = Active;
        e.ScreenPos = TPoint(120, 120);
        e.Button = tbLeft;
        Driver.Backend().Inject(e);
    };
    // The click is queued before the display's answer for the other window arrives.
    for (TBackendEventKind kind : {bePointerMove, beButtonDown, beButtonUp})
        queue(kind, nullptr, false);
    queue(beActivate, FTop, false);
    queue(beActivate, other, true);
    Rec().Log.clear();
    Driver.Pump();
    EXPECT_EQ(GetActiveWindow(), FTop);
    EXPECT_EQ(Rec().Count(other, WM_ACTIVATE), 1) << "the other window was activated again";

    queue(beActivate, other, false);
    queue(beActivate, FTop, true);
    Driver.Pump();
    EXPECT_EQ(GetActiveWindow(), FTop);
    // The user turns to the other window through the window manager (its title bar, a key of its own).
    queue(beActivate, FTop, false);
    queue(beActivate, other, true);
    Driver.Pump();
    EXPECT_EQ(GetActiveWindow(), other);
}

// The program asks the display to focus A, then B, then A again, before any answer comes. The window
// manager answers in that order, each in its own time, or drops the first two: either way the focus it
// gives B on the way answers a request the program has replaced, and B is never activated, not even for
// a moment.
TEST_F(InputTest, LateFocusAnswersAreTakenInTheOrderTheRequestsWereMade) {
    UI_HEADLESS_ONLY(Driver);
    Driver.Backend().SetReportsFocus(true);
    const ScopeGuard grants([&] { Driver.Backend().SetReportsFocus(false); });
    struct TCase {
        const char* Name;
        std::vector<char> Answered; // the windows the display focuses, in turn
    };
    for (const TCase& kase :
         {TCase{"every request answered late", {'A', 'B', 'A'}}, TCase{"the first two dropped", {'A'}}}) {
        SCOPED_TRACE(kase.Name);
        HWND a = Top(Bounds(600, 100, 200, 200), WS_POPUP | WS_VISIBLE);
        HWND b = Top(Bounds(600, 400, 200, 200), WS_POPUP | WS_VISIBLE);
        HWND c = Top(Bounds(900, 100, 200, 200), WS_POPUP | WS_VISIBLE);
        const ScopeGuard gone([&] {
            for (HWND w : {a, b, c})
                DestroyWindow(w);
        });
        // The display's focus is on C, the window the program activated last, before it asks.
        for (HWND w : {a, b})
            QueueFocusReport(w, true), QueueFocusReport(w, false);
        QueueFocusReport(c, true);
        Driver.Pump();
        ASSERT_EQ(GetActiveWindow(), c);
        SetActiveWindow(a);
        SetActiveWindow(b);
        SetActiveWindow(a);
        Rec().Log.clear();
        HWND focused = c;
        for (char answered : kase.Answered) {
            QueueFocusReport(focused, false);
            focused = answered == 'A' ? a : b;
            QueueFocusReport(focused, true);
            Driver.Pump();
            EXPECT_EQ(GetActiveWindow(), a);
        }
        EXPECT_EQ(Rec().Count(b, WM_ACTIVATE), 0) << "B was activated on the way";
        EXPECT_EQ(Rec().Count(a, WM_ACTIVATE), 0) << "A was activated again";
    }
}

// The program asks the display to focus one of its windows. A busy window manager takes the focus from
// the window that had it first, and reports where it gave it only later: the program never lost the
// focus, and no window loses its activation on the way, not even for a moment. So too when the window
// asked for hides, or is freed, before the answer, and a pop-up on the window that had the focus takes the
// activation back (a drop-down window closed by Escape at once). With no request of the program's
// waiting, the same report is the focus leaving the program.
TEST_F(InputTest, TheFocusLeavingAWindowOnItsWayToTheOneTheProgramAskedForKeepsTheProgramActive) {
    UI_HEADLESS_ONLY(Driver);
    Driver.Backend().SetReportsFocus(true);
    const ScopeGuard grants([&] { Driver.Backend().SetReportsFocus(false); });
    auto report = [&](HWND Wnd, bool Active) {
        QueueFocusReport(Wnd, Active);
        Driver.Pump();
    };
    enum TAskedFor { afShown, afHidden, afFreed };
    for (const TAskedFor askedFor : {afShown, afHidden, afFreed}) {
        SCOPED_TRACE(askedFor == afShown    ? "the window asked for shown"
                     : askedFor == afHidden ? "the window asked for hidden before the answer"
                                            : "the window asked for freed before the answer");
        const bool hidden = askedFor != afShown;
        HWND a = Top(Bounds(600, 100, 200, 200), WS_POPUP | WS_VISIBLE);
        HWND b = Top(Bounds(600, 400, 200, 200), WS_POPUP | WS_VISIBLE);
        HWND popup = CreateWindowEx(WS_EX_TOOLWINDOW, "Recorder", "", WS_POPUP, 620, 420, 100, 50, b, 0);
        const ScopeGuard gone([&] {
            for (HWND w : {popup, a, b})
                DestroyWindow(w);
        });
        report(a, true);
        report(a, false);
        report(b, true);
        ASSERT_EQ(GetActiveWindow(), b);
        ShowWindow(popup, SW_SHOW);
        SetActiveWindow(popup);
        SetActiveWindow(a);
        // Where the program's activation is while the display's focus is on its way.
        HWND kept = a;
        if (hidden) {
            if (askedFor == afFreed)
                DestroyWindow(a);
            else
                ShowWindow(a, SW_HIDE);
            SetActiveWindow(popup);
            kept = popup;
        }
        Rec().Log.clear();
        report(b, false);
        EXPECT_EQ(GetActiveWindow(), kept) << "the program gave up its activation on the way";
        report(hidden ? b : a, true);
        EXPECT_EQ(GetActiveWindow(), kept);
        EXPECT_EQ(Rec().Count(kept, WM_ACTIVATE), 0) << "it lost and took the activation again";
        EXPECT_EQ(Rec().Count(kept, WM_ACTIVATEAPP), 0);
        report(hidden ? b : a, false);
        EXPECT_EQ(GetActiveWindow(), nullptr) << "the focus left the program";
    }
}

// The program asks the display to focus a palette, and the window manager drops the request (focus
// stealing prevention), or goes before it answers; then the program asks for the main window, which has the
// focus already. The request for the palette ends all the same: with the window manager that goes, or with
// a focus the window manager gives of its own that answers none of the waiting requests (the user turns
// away and back). The next loss of the focus leaves the program.
TEST_F(InputTest, AFocusRequestTheWindowManagerNeverAnswersEnds) {
    UI_HEADLESS_ONLY(Driver);
    Driver.Backend().SetReportsFocus(true);
    const ScopeGuard grants([&] { Driver.Backend().SetReportsFocus(false); });
    struct TCase {
        const char* Name;
        std::vector<std::pair<char, bool>> Reports; // 'M' main, 'W' the window manager changed
    };
    for (const TCase& kase : {TCase{"the window manager changed", {{'W', true}}},
                              TCase{"the user turned away and back", {{'M', false}, {'M', true}}}}) {
        SCOPED_TRACE(kase.Name);
        HWND main = Top(Bounds(600, 100, 200, 200), WS_POPUP | WS_VISIBLE);
        HWND palette = Top(Bounds(900, 100, 200, 200), WS_POPUP | WS_VISIBLE);
        const ScopeGuard gone([&] {
            for (HWND w : {palette, main})
                DestroyWindow(w);
        });
        QueueFocusReport(palette, true);
        QueueFocusReport(palette, false);
        QueueFocusReport(main, true);
        Driver.Pump();
        ASSERT_EQ(GetActiveWindow(), main);
        SetActiveWindow(palette);
        SetActiveWindow(main);
        for (const auto& [report, active] : kase.Reports) {
            if (report == 'W') {
                TBackendEvent changed;
                changed.Kind = beWindowManagerChanged;
                Driver.Backend().Inject(changed);
            } else {
                QueueFocusReport(main, active);
            }
            Driver.Pump();
            EXPECT_EQ(GetActiveWindow(), main);
        }
        Rec().Log.clear();
        QueueFocusReport(main, false);
        Driver.Pump();
        EXPECT_EQ(GetActiveWindow(), nullptr) << "the focus left the program";
        EXPECT_EQ(Rec().Count(main, WM_ACTIVATEAPP), 1);
    }
}

// The program asks the display to focus another window, and the request never gets its answer: the
// window manager drops it, or the window hides or is freed before the window manager gets to it. The
// program turns back to the main window, which has the focus all along, and the user turns to another
// program. The loss is held a short while, as the focus may still be on its way, and then leaves the
// program: its caption and its pop-ups do not stay active over the other program.
TEST_F(InputTest, AFocusLossWhileARequestGoesUnansweredLeavesTheProgramShortlyAfter) {
    UI_HEADLESS_ONLY(Driver);
    Driver.Backend().SetReportsFocus(true);
    const ScopeGuard grants([&] { Driver.Backend().SetReportsFocus(false); });
    enum TEnd { eDropped, eHidden, eFreed };
    for (const TEnd end : {eDropped, eHidden, eFreed}) {
        SCOPED_TRACE(end == eDropped  ? "the request dropped"
                     : end == eHidden ? "the window asked for hidden"
                                      : "the window asked for freed");
        HWND main = Top(Bounds(600, 100, 200, 200), WS_POPUP | WS_VISIBLE);
        HWND other = Top(Bounds(900, 100, 200, 200), WS_POPUP | WS_VISIBLE);
        const ScopeGuard gone([&] {
            for (HWND w : {other, main})
                DestroyWindow(w);
        });
        QueueFocusReport(other, true);
        QueueFocusReport(other, false);
        QueueFocusReport(main, true);
        Driver.Pump();
        ASSERT_EQ(GetActiveWindow(), main);
        SetActiveWindow(other);
        if (end == eHidden)
            ShowWindow(other, SW_HIDE);
        else if (end == eFreed)
            DestroyWindow(other);
        SetActiveWindow(main);
        ASSERT_EQ(GetActiveWindow(), main);
        Rec().Log.clear();
        QueueFocusReport(main, false);
        Driver.Pump();
        Driver.Advance(3000, 50);
        EXPECT_EQ(GetActiveWindow(), nullptr) << "the program stays active with the focus elsewhere";
        EXPECT_EQ(Rec().Count(main, WM_ACTIVATEAPP), 1);
    }
}

// A window manager that dies leaves the display's focus on no window: the loss reported as it went is none
// of the user's, and the program asks for the focus for its active window again, where the keys go next.
TEST_F(InputTest, TheActiveWindowTakesTheFocusBackFromAWindowManagerThatWent) {
    UI_HEADLESS_ONLY(Driver);
    HWND dialog = Top(Bounds(600, 100, 200, 200), WS_POPUP | WS_VISIBLE);
    const ScopeGuard gone([&] { DestroyWindow(dialog); });
    Driver.Pump();
    ASSERT_EQ(GetActiveWindow(), dialog);
    ASSERT_EQ(Driver.Backend().ActiveNative(), GetNativeWindow(dialog));
    Rec().Log.clear();
    QueueFocusReport(dialog, false);
    TBackendEvent changed;
    changed.Kind = beWindowManagerChanged;
    Driver.Backend().Inject(changed);
    Driver.Pump();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(Rec().Count(dialog, WM_ACTIVATEAPP), 0) << "the program left and came back";
    EXPECT_EQ(Driver.Backend().ActiveNative(), GetNativeWindow(dialog)) << "the keys go nowhere";
}

TEST_F(InputTest, TheWheelGoesUnderThePointerAndUpToTheParent) {
    Driver.Wheel(TPoint(160, 150), -WHEEL_DELTA);
    ASSERT_NE(Rec().Last(FChild, WM_MOUSEWHEEL), nullptr);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Rec().Last(FChild, WM_MOUSEWHEEL)->WParam), -WHEEL_DELTA);
    EXPECT_EQ(PointFromLParam(Rec().Last(FTop, WM_MOUSEWHEEL)->LParam), TPoint(160, 150))
        << "unhandled, it reaches the parent with the screen point";
}

TEST_F(InputTest, FramesMoveAndSizeWindowsThroughTheirNonClientArea) {
    UI_HEADLESS_ONLY(Driver);
    HWND frame = Top(Bounds(300, 400, 300, 200), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Driver.Pump();
    // Drag by the caption: the window follows the pointer.
    Driver.Drag(TPoint(400, 410), TPoint(450, 430), 2);
    EXPECT_EQ(GetWindowBounds(frame), Bounds(350, 420, 300, 200));
    EXPECT_EQ(Rec().Count(frame, WM_ENTERSIZEMOVE), 1);
    EXPECT_EQ(Rec().Count(frame, WM_EXITSIZEMOVE), 1);
    // Drag the bottom-right corner; the size never goes below the minimum tracking size.
    Driver.Drag(TPoint(648, 618), TPoint(668, 628), 2);
    EXPECT_EQ(GetWindowBounds(frame), Bounds(350, 420, 320, 210));
    Driver.Drag(TPoint(668, 628), TPoint(0, 0), 2);
    EXPECT_EQ(GetWindowBounds(frame).Width(), GetSystemMetrics(SM_CXMINTRACK));
    EXPECT_EQ(GetWindowBounds(frame).Height(), GetSystemMetrics(SM_CYMINTRACK));
    // The pointer over a border shows the size cursor; over the client area the arrow.
    MoveWindow(frame, 350, 420, 300, 200, true);
    Driver.MoveTo(TPoint(351, 470));
    EXPECT_EQ(GetCursor()->Image.Shape, csrSizeWE);
    Driver.MoveTo(TPoint(400, 480));
    EXPECT_EQ(GetCursor()->Image.Shape, csrArrow);
    // The close button closes.
    TRect wr;
    GetWindowRect(frame, wr);
    Driver.Click(TPoint(wr.Right - 10, wr.Top + 10));
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(InputTest, SynthesisedMouseInputTakesTheSamePathAsRealInput) {
    Driver.MoveTo(TPoint(160, 150));
    Rec().Log.clear();
    // A press and release at the pointer, as a component forwarding a click makes them.
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0);
    EXPECT_TRUE(Mouse(FChild).empty()) << "queued like real input, not sent at once";
    Driver.Pump();
    EXPECT_EQ(Mouse(FChild), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(PointFromLParam(Rec().Last(FChild, WM_LBUTTONDOWN)->LParam), TPoint(10, 10));

    // A second click soon after is a double click, as with real input (the class asks for them).
    Rec().Log.clear();
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0);
    Driver.Pump();
    EXPECT_EQ(Mouse(FChild), (std::vector<UINT>{WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

    // Relative and absolute moves; the capture holds for synthesised input too.
    Driver.Advance(1000);
    Rec().Log.clear();
    Rec().Answers[{FChild, WM_RBUTTONDOWN}] = [&](WPARAM, LPARAM) -> LRESULT {
        SetCapture(FChild);
        return 0;
    };
    TMouseInput inputs[3];
    inputs[0].dwFlags = MOUSEEVENTF_RIGHTDOWN;
    inputs[1].dwFlags = MOUSEEVENTF_MOVE;
    inputs[1].dx = 200;
    inputs[1].dy = 100;
    inputs[2].dwFlags = MOUSEEVENTF_RIGHTUP;
    EXPECT_EQ(SendInput(inputs), 3u);
    Driver.Pump();
    EXPECT_EQ(Mouse(FChild), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
    EXPECT_EQ(PointFromLParam(Rec().Last(FChild, WM_RBUTTONUP)->LParam), TPoint(210, 110));
    ReleaseCapture();
    TPoint p;
    GetCursorPos(p);
    EXPECT_EQ(p, TPoint(360, 250));
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32768, 32768, 0);
    Driver.Pump();
    GetCursorPos(p);
    TRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(p, TPoint(screen.Width() / 2, screen.Height() / 2));
}

// A toolbar torn off into a floating window moves its live window while the drag holds the capture.
TEST_F(InputTest, AWindowMovedToAnotherTopLevelWindowKeepsTheCapture) {
    HWND other = Top(Bounds(600, 500, 200, 100), WS_POPUP | WS_VISIBLE);
    Driver.Pump();
    SetCapture(FChild);
    SetParent(FChild, other);
    SetWindowPos(FChild, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(GetCapture(), FChild);
    EXPECT_EQ(GetParent(FChild), other);
    Rec().Log.clear();
    Driver.MoveTo(TPoint(150, 120));
    // Still the child's, in its new place's client coordinates.
    const TLogEntry* move = Rec().Last(FChild, WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(PointFromLParam(move->LParam), TPoint(150 - 610, 120 - 510));
    EXPECT_EQ(Rec().Count(FChild, WM_CAPTURECHANGED), 0);
    ReleaseCapture();
}
