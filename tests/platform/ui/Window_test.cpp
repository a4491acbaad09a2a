/*
 * Drives the window layer through its handle-and-message calls and checks what comes back:
 * messages sent, geometry, stacking, ownership, replaced procedures and the raising first window.
 * The fixture tests create windows whose procedure logs the messages it gets. A test may plant a
 * reply in Rec().Answers under a window and message, make one call, then read Rec().Log or ask the
 * window for its state. The log is cleared just before a call whose messages matter, so creation
 * traffic does not mix in. Where the display's side counts, the headless backend is asked as well.
 * The death test uses no fixture, because it shuts the window system down itself.
 */
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/rtl/Exception.h"

#include "platform/testing/TestDriver.h"
#include "platform/ui/SystemIcons.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiTestUtil.h"
#include "platform/ui/WindowSystem.h"

using namespace plat;
using namespace uitest;

namespace {

// Driver is a member, so it is constructed before SetUp registers the recorder class. Googletest
// builds a new fixture object for each test, so each one gets its own driver.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterRecorder(); }
    TTestDriver Driver;
};

// A message that does not occur yields v.size(), which is not less than any index found. A missing
// message on the left of an EXPECT_LT therefore fails the check instead of slipping through.
size_t IndexOf(const std::vector<UINT>& v, UINT m) {
    return std::find(v.begin(), v.end(), m) - v.begin();
}

// Kept at file level because a window procedure is a plain function pointer and cannot carry
// state. It has to hold the previous procedure before SubclassProc passes a message on.
LRESULT (*GOldProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
int GSubclassCalls = 0;

// Answers WM_USER + 7 itself, so the old procedure does not see that message, and hands everything
// else down. The counter goes up in both cases, which lets a test tell that a passed message came
// through here too.
LRESULT SubclassProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    ++GSubclassCalls;
    if (msg == WM_USER + 7)
        return 77;
    return CallWindowProc(GOldProc, w, msg, wp, lp);
}

} // namespace

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
    HWND top = Top(Bounds(50, 60, 300, 200), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = Child(top, Bounds(10, 10, 50, 40));
    // The parent argument of a WS_POPUP window names its owner, not a parent that contains it, so
    // this one is destroyed along with top without being its child.
    HWND owned = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 10, 10, top, 0);
    ASSERT_TRUE(top && child && owned);
    auto created = Rec().Of(top);
    EXPECT_LT(IndexOf(created, WM_NCCREATE), IndexOf(created, WM_NCCALCSIZE));
    EXPECT_LT(IndexOf(created, WM_NCCALCSIZE), IndexOf(created, WM_CREATE));
    EXPECT_LT(IndexOf(created, WM_CREATE), IndexOf(created, WM_SIZE));
    EXPECT_LT(IndexOf(created, WM_SIZE), IndexOf(created, WM_SHOWWINDOW));
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(owned), top); // the owner of a top-level window
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);

    // Drops the creation messages, so that the log holds only what DestroyWindow causes.
    Rec().Log.clear();
    ASSERT_TRUE(DestroyWindow(top));
    // Owned windows go first; WM_DESTROY runs parent to child, WM_NCDESTROY child to parent.
    std::vector<std::pair<HWND, UINT>> order;
    // Handles are recorded along with messages because the order across the three windows is what
    // matters. Other messages sent during destruction are left out, so they may change freely.
    for (const auto& e : Rec().Log)
        if (e.Msg == WM_DESTROY || e.Msg == WM_NCDESTROY)
            order.push_back({e.Wnd, e.Msg});
    std::vector<std::pair<HWND, UINT>> expected = {{owned, WM_DESTROY},   {owned, WM_NCDESTROY},
                                                   {top, WM_DESTROY},     {child, WM_DESTROY},
                                                   {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    // Stale handles are tolerated: a send to a destroyed window answers 0 and a post reports
    // failure, and neither raises.
    EXPECT_EQ(SendMessage(child, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(top, WM_USER, 0, 0));
    // Since a new window gets a fresh value, code still holding an old handle cannot reach a
    // window that it did not mean.
    HWND again = Top(Bounds(0, 0, 10, 10));
    EXPECT_NE(again, top) << "handles are never reused";
}

TEST_F(WindowTest, RefusedCreationLeavesNoWindow) {
    // WM_CREATE answering -1 destroys the window again; the handle is known only inside the procedure.
    static HWND seen = nullptr;
    TWndClass cls;
    cls.Name = "Refuser";
    // The lambda captures nothing, as seen is static, and so it converts to a plain procedure
    // pointer.
    cls.WndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        // Stored on every message, so the handle is already known when WM_CREATE is refused.
        // CreateWindowEx returns null and could not supply it.
        seen = w;
        if (msg == WM_CREATE)
            return -1;
        return DefWindowProc(w, msg, wp, lp);
    };
    RegisterWindowClass(cls);
    EXPECT_EQ(CreateWindowEx(0, "Refuser", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0), nullptr);
    EXPECT_FALSE(IsWindow(seen));
    // An unknown class is reported by an exception, unlike a refused WM_CREATE, which gives a null
    // handle.
    EXPECT_THROW(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, 0), EOutOfResources);
}

TEST_F(WindowTest, GeometryFollowsFramesAndParents) {
    UI_HEADLESS_ONLY(Driver);
    HWND top = Top(Bounds(100, 50, 300, 200), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    TRect client;
    GetClientRect(top, client);
    int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // The frame is taken off on both sides and the caption once. With a frame of 4 and a caption
    // of 20, for example, the client area would be 292 by 172.
    EXPECT_EQ(client, TRect(0, 0, 300 - 2 * frame, 200 - 2 * frame - caption));
    HWND child = Child(top, Bounds(10, 20, 60, 30), WS_VISIBLE | WS_BORDER);
    TRect wr;
    GetWindowRect(child, wr);
    // The child's 10, 20 count from the parent's client origin. That origin lies one frame to the
    // right of the window's corner, and one frame plus the caption below it.
    EXPECT_EQ(wr, Bounds(100 + frame + 10, 50 + frame + caption + 20, 60, 30));
    TPoint p(0, 0);
    ClientToScreen(child, p);
    // WS_BORDER is one pixel wide, so the child's client area starts one pixel inside its window
    // rectangle.
    EXPECT_EQ(p, TPoint(wr.Left + 1, wr.Top + 1));
    TPoint q = p;
    // A null source window means screen coordinates. In top's client area the point is the child's
    // place plus its border: 10 + 1 and 20 + 1.
    MapWindowPoints(nullptr, top, &q, 1);
    EXPECT_EQ(q, TPoint(11, 21));

    // Moving reports the new place; the procedure may change it on the way.
    Rec().Answers[{child, WM_WINDOWPOSCHANGING}] = [](WPARAM, LPARAM lp) -> LRESULT {
        // The structure is changed in place before the move takes effect, so the requested width
        // of 70 becomes 80 while the height stays 40.
        reinterpret_cast<TWindowPos*>(lp)->cx = 80;
        return 0;
    };
    Rec().Log.clear();
    MoveWindow(child, 5, 6, 70, 40, true);
    EXPECT_EQ(GetWindowBounds(child), Bounds(5, 6, 80, 40));
    const TLogEntry* size = Rec().Last(child, WM_SIZE);
    ASSERT_NE(size, nullptr);
    // WM_SIZE carries the client size, not the window size: 80 and 40 less one border pixel on
    // each side give 78 and 38.
    EXPECT_EQ(LOWORD(size->LParam), 78);
    EXPECT_EQ(HIWORD(size->LParam), 38);
    const TLogEntry* move = Rec().Last(child, WM_MOVE);
    ASSERT_NE(move, nullptr);
    // WM_MOVE reports the client origin in the parent, so the border adds one to the 5, 6 that was
    // asked for.
    EXPECT_EQ(PointFromLParam(move->LParam), TPoint(6, 7));
}

TEST_F(WindowTest, ZOrderRegionsAndTransparencyDecideHits) {
    HWND top = Top(Bounds(0, 0, 400, 300), WS_POPUP | WS_VISIBLE);
    // The siblings overlap from 50 to 110 in both directions. Point 60, 60 therefore lies in both
    // and shows the stacking order, 20, 20 lies in a alone, and 300, 250 in neither.
    HWND a = Child(top, Bounds(10, 10, 100, 100));
    HWND b = Child(top, Bounds(50, 50, 100, 100));
    EXPECT_EQ(GetWindow(top, GW_CHILD), b) << "a new child comes on top";
    EXPECT_EQ(WindowFromPoint(TPoint(60, 60)), b);
    EXPECT_EQ(WindowFromPoint(TPoint(20, 20)), a);
    EXPECT_EQ(WindowFromPoint(TPoint(300, 250)), top);
    BringWindowToTop(a);
    EXPECT_EQ(WindowFromPoint(TPoint(60, 60)), a);
    // Siblings are linked from the top down: GW_HWNDNEXT leads to the window below and GW_HWNDPREV
    // to the one above.
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);

    Rec().Answers[{a, WM_NCHITTEST}] = [](WPARAM, LPARAM) -> LRESULT { return HTTRANSPARENT; };
    EXPECT_EQ(WindowFromPoint(TPoint(60, 60)), b) << "a transparent answer lets the point through";
    // Without this, a would go on answering HTTRANSPARENT and the region checks below would say
    // nothing about regions.
    Rec().Answers.clear();

    // A region counts from the window's own corner. Point 60, 60 is 50, 50 within a and so outside
    // it, while 15, 15 is 5, 5 and inside.
    TRegion corner = CreateRectRgn(0, 0, 20, 20);
    SetWindowRgn(a, &corner, true);
    EXPECT_EQ(WindowFromPoint(TPoint(60, 60)), b) << "outside a's region";
    EXPECT_EQ(WindowFromPoint(TPoint(15, 15)), a);
    ShowWindow(a, SW_HIDE);
    // b starts at 50, so with a hidden nothing but the parent is left under this point.
    EXPECT_EQ(WindowFromPoint(TPoint(15, 15)), top);
    EXPECT_EQ(ChildWindowFromPointEx(top, TPoint(60, 60), CWP_SKIPINVISIBLE), b);
    // The point is beyond the parent's width of 400, and the answer is then null rather than the
    // parent.
    EXPECT_EQ(ChildWindowFromPoint(top, TPoint(500, 5)), nullptr);
}

TEST_F(WindowTest, TopLevelShapesAndIconsReachTheDisplay) {
    UI_HEADLESS_ONLY(Driver);
    HWND top = Top(Bounds(100, 100, 200, 100), WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, Bounds(10, 10, 50, 50));
    TNativeWindow native = GetNativeWindow(top);
    ASSERT_NE(native, 0u);
    // Only the top-level window has a counterpart on the display; a child answers 0. This is why a
    // child's region cannot change the native shape below.
    EXPECT_EQ(GetNativeWindow(child), 0u);
    EXPECT_FALSE(Driver.Backend().Shape(native).has_value());
    TRegion round = CreateRoundRectRgn(0, 0, 200, 100, 30, 30);
    SetWindowRgn(top, &round, true);
    ASSERT_TRUE(Driver.Backend().Shape(native).has_value());
    EXPECT_EQ(*Driver.Backend().Shape(native), round.Rects());
    // A child's region stays inside the program.
    TRegion corner = CreateRectRgn(0, 0, 5, 5);
    SetWindowRgn(child, &corner, true);
    EXPECT_EQ(*Driver.Backend().Shape(native), round.Rects());
    // A null region takes the shape away altogether, so the backend then holds no value rather
    // than a full rectangle.
    SetWindowRgn(top, nullptr, true);
    EXPECT_FALSE(Driver.Backend().Shape(native).has_value());

    // Icons: the small and the big one go to the display at 16 and 32 pixels, each standing in for the
    // other when alone; the window answers WM_GETICON with them.
    HICON info = LoadIcon(IDI_INFORMATION), warning = LoadIcon(IDI_WARNING);
    // WM_SETICON answers with the icon it replaces, which is 0 here because none was set before.
    EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(info)), 0);
    std::vector<TIconImage> shown = Driver.Backend().Icon(native);
    // One icon yields both images. Entry 0 is the 16 pixel one and entry 1 the 32 pixel one, each
    // picked from the same big icon.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Width, 16);
    EXPECT_EQ(shown[0].Pixels, info->ImageFor(16, 16)->Pixels);
    EXPECT_EQ(shown[1].Pixels, info->ImageFor(32, 32)->Pixels);
    // With a small icon of its own the window changes entry 0 only; entry 1 still comes from the
    // big icon.
    SendMessage(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(warning));
    shown = Driver.Backend().Icon(native);
    EXPECT_EQ(shown[0].Pixels, warning->ImageFor(16, 16)->Pixels);
    EXPECT_EQ(shown[1].Pixels, info->ImageFor(32, 32)->Pixels);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(top, WM_GETICON, ICON_SMALL, 0)), warning);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(top, WM_GETICON, ICON_BIG, 0)), info);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(top, WM_SETICON, ICON_SMALL, 0)), warning);
    // The small icon was removed by the line before, so ICON_SMALL2 falls back to the big one.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(top, WM_GETICON, ICON_SMALL2, 0)), info);
    SendMessage(top, WM_SETICON, ICON_BIG, 0);
    EXPECT_TRUE(Driver.Backend().Icon(native).empty());
}

TEST_F(WindowTest, ProceduresCanBeReplacedAndChained) {
    HWND w = Top(Bounds(0, 0, 100, 100));
    // The returned procedure must be kept: SubclassProc needs it to pass messages on, and it is
    // put back at the end.
    GOldProc = SetWindowProc(w, SubclassProc);
    EXPECT_EQ(GOldProc, &RecordingProc);
    EXPECT_EQ(GetWindowProc(w), &SubclassProc);
    GSubclassCalls = 0;
    EXPECT_EQ(SendMessage(w, WM_USER + 7, 0, 0), 77);
    Rec().Answers[{w, WM_USER + 8}] = [](WPARAM, LPARAM) -> LRESULT { return 88; };
    EXPECT_EQ(SendMessage(w, WM_USER + 8, 0, 0), 88)
        << "the old procedure still answers what the new one passes";
    // Both sends entered through SubclassProc, the one it answered with 77 and the one it passed
    // on for 88.
    EXPECT_EQ(GSubclassCalls, 2);
    // The user data slot has to be wide enough for a pointer, so a procedure address goes in and
    // must come out unchanged.
    SetWindowLongPtr(w, GWL_USERDATA, reinterpret_cast<LONG_PTR>(GOldProc));
    EXPECT_EQ(reinterpret_cast<TWndProc>(GetWindowLongPtr(w, GWL_USERDATA)), &RecordingProc);
    SetWindowProc(w, GOldProc);
    // With the old procedure back, the message that gave 77 reaches the recorder, which has no
    // planted answer for it and gives 0.
    EXPECT_EQ(SendMessage(w, WM_USER + 7, 0, 0), 0);
}

// A utility window's method may deallocate its own window, in a nested call too, and go on with what it
// holds; the window then takes no more calls.
TEST_F(WindowTest, AUtilityWindowsMethodOutlivesItsDeallocationUntilItReturns) {
    std::vector<std::string> heard;
    HWND self = nullptr;
    // The length puts the characters on the heap, owned by the copy inside the lambda. Were the
    // lambda destroyed while it still runs, the later uses of said would read freed memory.
    const std::string said = "a text longer than the small string buffer";
    // self is captured by reference because the handle exists only after AllocateHWnd returns,
    // when the handler has already been built.
    self = AllocateHWnd([&heard, &self, said](TMessage& m) {
        if (m.Msg == WM_USER + 1) {
            SendMessage(self, WM_USER + 2, 0, 0);
            heard.push_back("outer " + said);
        } else if (m.Msg == WM_USER + 2) {
            DeallocateHWnd(self);
            heard.push_back("inner " + said);
        }
        m.Result = 5;
    });
    ASSERT_NE(self, nullptr);
    // The outer call sends WM_USER + 2, whose handler deallocates the window and adds "inner";
    // control then returns to the outer call, which adds "outer" and still delivers its result of
    // 5.
    EXPECT_EQ(SendMessage(self, WM_USER + 1, 0, 0), 5);
    EXPECT_EQ(heard, (std::vector<std::string>{"inner " + said, "outer " + said}));
    // Once the outermost call has returned, the handler is no longer reached: the answer is 0
    // instead of 5, and heard keeps its two entries.
    EXPECT_EQ(SendMessage(self, WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(WindowTest, TextStylesAndReparenting) {
    HWND top = Top(Bounds(0, 0, 200, 100), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "first");
    EXPECT_EQ(GetWindowText(top), "first");
    SetWindowText(top, "zweite Überschrift");
    EXPECT_EQ(GetWindowText(top), "zweite Überschrift");
    // The length counts bytes, not characters. In UTF-8 the text has 18 characters but 19 bytes,
    // since Ü takes two.
    EXPECT_EQ(GetWindowTextLength(top), static_cast<int>(std::string("zweite Überschrift").size()));

    Rec().Log.clear();
    LONG_PTR style = GetWindowLongPtr(top, GWL_STYLE);
    SetWindowLongPtr(top, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_THICKFRAME));
    EXPECT_EQ(Rec().Of(top, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));

    HWND other = Top(Bounds(300, 0, 200, 100), WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, Bounds(1, 2, 30, 20));
    EXPECT_TRUE(IsChild(top, child));
    // SetParent returns the former parent, and the child's coordinates are kept as numbers, not as
    // a place on the screen.
    EXPECT_EQ(SetParent(child, other), top);
    EXPECT_TRUE(IsChild(other, child));
    EXPECT_FALSE(IsChild(top, child));
    EXPECT_EQ(GetWindowBounds(child), Bounds(1, 2, 30, 20)) << "the place counts in the new parent";
}

// A window made while another was the main form is owned by it; handing that one to the first as its
// owner must not close a ring, or lifting owned windows above their owners would never end.
TEST_F(WindowTest, ANewOwnerThatThisWindowOwnsGivesThatTieUp) {
    HWND first = Top(Bounds(0, 0, 200, 100), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = CreateWindowEx(0, "Recorder", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, first, 0);
    HWND third = CreateWindowEx(0, "Recorder", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, second, 0);
    ASSERT_EQ(GetWindow(third, GW_OWNER), second);
    // The owners run from third to second to first. Making third the owner of first would close
    // that chain, so the link from second to first is the one that goes.
    SetWindowLongPtr(first, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(third));
    EXPECT_EQ(GetWindow(first, GW_OWNER), third);
    EXPECT_EQ(GetWindow(third, GW_OWNER), second);
    EXPECT_EQ(GetWindow(second, GW_OWNER), nullptr) << "the tie back to the first window is given up";
    SetWindowLongPtr(second, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(second));
    EXPECT_EQ(GetWindow(second, GW_OWNER), nullptr) << "a window is not its own owner";
    // The display has the same ties: a ring there would leave a window manager going round it.
    if (Driver.IsHeadless()) {
        EXPECT_EQ(Driver.Backend().Owner(GetNativeWindow(first)), GetNativeWindow(third));
        EXPECT_EQ(Driver.Backend().Owner(GetNativeWindow(third)), GetNativeWindow(second));
        EXPECT_EQ(Driver.Backend().Owner(GetNativeWindow(second)), 0u);
    }
}

TEST_F(WindowTest, ChildrenMaximiseIntoTheParentAndRestore) {
    HWND top = Top(Bounds(0, 0, 400, 300), WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, Bounds(20, 20, 150, 100), WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    ShowWindow(child, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(child));
    TRect wr;
    GetWindowRect(child, wr);
    TPoint clientOrigin(0, 0);
    ClientToScreen(child, clientOrigin);
    TRect client;
    GetClientRect(child, client);
    // The popup parent sits at the screen's origin without a frame, so its client corner is 0, 0.
    // The maximized child's client area covers the parent's exactly, which pushes its caption and
    // frame out of view.
    EXPECT_EQ(clientOrigin, TPoint(0, 0)) << "the frame lies outside the parent";
    EXPECT_EQ(client, TRect(0, 0, 400, 300));
    ShowWindow(child, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(child));
    EXPECT_EQ(GetWindowBounds(child), Bounds(20, 20, 150, 100));
    ShowWindow(child, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(child));
    TRect restored;
    // While the child is minimized, its own bounds are those of the icon. The place to return to
    // is kept apart and must still be the one from before maximizing.
    GetRestoredBounds(child, restored);
    EXPECT_EQ(restored, Bounds(20, 20, 150, 100));
    EXPECT_EQ(GetWindowBounds(child).Height(), GetSystemMetrics(SM_CYMINIMIZED));
    EXPECT_EQ(GetWindowBounds(child).Bottom, 300) << "icons line up at the bottom";
}

// A window that draws its own frame keeps its maximized bounds to what it answers (here the work area
// and 3 pixels more on every side); one that answers nothing fills the work area as before.
TEST_F(WindowTest, MaximizedTopWindowsTakeTheBoundsTheyAnswer) {
    UI_HEADLESS_ONLY(Driver);
    HWND plain = Top(Bounds(10, 10, 200, 100), WS_POPUP | WS_VISIBLE);
    HWND own = Top(Bounds(10, 10, 200, 100), WS_POPUP | WS_VISIBLE);
    const TRect work = Driver.Backend().WorkArea();
    Rec().Answers[{own, WM_GETMINMAXINFO}] = [](WPARAM, LPARAM lp) -> LRESULT {
        // The structure arrives filled with the default position and size. Moving the position by
        // 3 and widening the size by 6 leaves 3 pixels extra on each side.
        auto* info = reinterpret_cast<TMinMaxInfo*>(lp);
        info->ptMaxPosition = TPoint(info->ptMaxPosition.X - 3, info->ptMaxPosition.Y - 3);
        info->ptMaxSize = TPoint(info->ptMaxSize.X + 6, info->ptMaxSize.Y + 6);
        return 0;
    };
    ShowWindow(plain, SW_MAXIMIZE);
    ShowWindow(own, SW_MAXIMIZE);
    EXPECT_EQ(GetWindowBounds(plain), work);
    EXPECT_EQ(GetWindowBounds(own), TRect(work.Left - 3, work.Top - 3, work.Right + 3, work.Bottom + 3));
    // The answered bounds apply only while maximized; restoring returns to the rectangle the
    // window was created with.
    ShowWindow(own, SW_RESTORE);
    EXPECT_EQ(GetWindowBounds(own), Bounds(10, 10, 200, 100));
}

// Without a display the first window raises, leaves nothing behind, and the program carries on: it may
// choose another backend, or print the message and end. Each case runs in a fresh process (the window
// system is process-wide); the process ends with 0 only if all of that held.
TEST(WindowSystemDeathTest, WithoutADisplayTheFirstWindowRaises) {
    // In this style the child process starts the test program anew and runs only this test,
    // instead of going on from a fork of the current state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* Display; // null: unset
        const char* Backend; // LUMETRA_BACKEND; null: unset
        // A regular expression matched against the child's stderr, which is why the literal
        // parentheses are escaped.
        const char* Message;
    } cases[] = {
        {nullptr, nullptr, "needs a graphical display and cannot open one \\(DISPLAY is not set\\)"},
        {"", "x11", "DISPLAY is not set"},
        {"bogus-host-that-does-not-exist:99", "x11", "cannot connect to the X display bogus-host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Display ? c.Display : "(unset)");
        // The block runs in the child process, so its changes to the environment and the window
        // system do not reach the next case.
        EXPECT_EXIT(
            {
                ShutdownWindowSystem();
                c.Display ? setenv("DISPLAY", c.Display, 1) : unsetenv("DISPLAY");
                c.Backend ? setenv("LUMETRA_BACKEND", c.Backend, 1) : unsetenv("LUMETRA_BACKEND");
                RegisterRecorder();
                try {
                    Top(Bounds(10, 10, 200, 100));
                    // Each failure has its own exit code: 2 means that the window was created
                    // without raising, 3 that no window could be made after switching the backend.
                    std::exit(2);
                } catch (const EDisplayError& e) {
                    // The message has to be printed, as EXPECT_EXIT can see only the exit code and
                    // stderr.
                    std::fprintf(stderr, "%s\n", e.what());
                }
                // No half-made window is left: the backend may still be chosen, and windows then work.
                SelectBackend(std::make_unique<THeadlessBackend>(800, 600));
                HWND w = Top(Bounds(10, 10, 200, 100));
                std::exit(IsWindow(w) ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), c.Message);
    }
}
