// What the rest of a desktop does to the program's windows, for the tests that run on the headless display
// and on a real X display alike: another program takes the focus, the window manager (or a script, a task
// bar or the user through it) moves, minimizes, maximizes and restores a window, the user clicks. Headless,
// the display's events are put in as a display sends them; on X11 a client connection of the test's own
// does it for real, through the window manager running there as xdotool and wmctrl ask it, and the test
// waits, bounded, until the program has heard.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Messages.h"

namespace plat {

class TImageSurface;
class TTestDriver;

class TDesktop {
public:
    explicit TDesktop(TTestDriver& Driver);
    ~TDesktop();
    TDesktop(const TDesktop&) = delete;
    TDesktop& operator=(const TDesktop&) = delete;

    bool Headless() const;
    // Why a case that needs a window manager cannot run here ("" when it can): headless, the test plays it.
    std::string Missing();
    // The running window manager's name ("openbox", "Metacity", "Xfwm4"); "" headless or without one.
    std::string WindowManagerName();

    // Pumps the program until Done answers true or the time (real milliseconds) runs out; answers whether
    // it did. Done is asked once per look: a second question could get another answer from a server that
    // moved on. Headless, what the test put in has arrived by the first pump.
    // The time is a bound against waiting for good, not a measure: what is waited for comes as soon as the
    // program and the window manager get to it, which on a busy machine under the sanitizers (a window
    // manager starting as the program takes its windows in) is many seconds.
    bool WaitUntil(const std::function<bool()>& Done, int Milliseconds = kPatience);
    // The same, but Done must also go on holding for a while: a window manager that animates a window
    // passes it through many places, and one of them can be the place the test waits for, on its way.
    bool WaitUntilSettled(const std::function<bool()>& Done, int Milliseconds = kPatience);
    static constexpr int kPatience = 30000;
    // For a wait that goes on either way, for what may not come.
    static constexpr int kAWhile = 5000;

    // The display's focus goes to the top-level window, as after a click on its title.
    void Focus(HWND TopLevel);
    // Whether the display's focus is on the top-level window: what the window manager has made of the
    // program's requests so far (headless: the display's own record).
    bool HasFocus(HWND TopLevel);
    // Another program's window takes the display's focus, as when the window manager activates it.
    void ActivateOtherProgram();
    // Moves a top-level window so that its window rectangle starts at To, as a script or the keyboard does
    // through the window manager; answers whether the program saw the move.
    bool MoveWindow(HWND TopLevel, TPoint To);
    // Gives a top-level window another size where it stands, as the window manager may; answers whether
    // the program saw it.
    bool ResizeWindow(HWND TopLevel, TSize To);
    // The window manager passes a top-level window through these places, one after the other, before the
    // program hears of any (openbox does as it takes a window in); answers whether the program saw it
    // reach the last.
    bool PassThrough(HWND TopLevel, const std::vector<TRect>& Places);

    // The order in which the headless display reports a maximize or a restore: the state first, or the
    // geometry first (as xfwm4 does). A real window manager keeps its own order.
    enum TNoticeOrder { noStateFirst, noGeometryFirst };
    // The window manager minimizes the window, as `xdotool windowminimize` asks it (headless: what the
    // display reports then: the window and the windows that stand on it minimized, the focus gone from
    // them); waits until the program has heard.
    void Minimize(HWND TopLevel);
    // It brings a window back, as a task bar or Alt+Tab does (`wmctrl -ia`): where it was, in the state
    // it had, with the windows on it that it keeps as icons, and active; waits until the program has them
    // shown.
    void Restore(HWND TopLevel);
    // It maximizes the window, as a double-click on the title does (wmctrl -b add,maximized_vert,
    // maximized_horz); headless, the window gets the work area.
    void Maximize(HWND TopLevel, TNoticeOrder Order = noStateFirst);
    // It takes the maximized state away again; headless, the window gets the place it had before.
    void Unmaximize(HWND TopLevel, TNoticeOrder Order = noStateFirst);
    // It asks the window to close, as its close button in the frame does (`wmctrl -c`); the request reaches
    // the program in its own time, after the requests this desktop made before.
    void Close(HWND TopLevel);
    // Or it puts the window on another desktop, where the user does not see it (X11 only).
    void ToOtherDesktop(HWND TopLevel);

    // The window's place on the screen as the server has it (the headless display's own record there).
    TRect ServerBounds(HWND TopLevel);
    // Whether the window is shown on the screen (headless: the display's own record).
    bool Viewable(HWND TopLevel);
    // Whether the window manager stacks Upper above Lower (X11 only: its list of client windows).
    bool StackedAbove(HWND Upper, HWND Lower);
    // What the window's _NET_WM_STATE holds, without its prefix ("MAXIMIZED_VERT", "FULLSCREEN"…);
    // headless: nothing.
    std::vector<std::string> NetWmState(HWND TopLevel);
    // What the window manager's frame adds on each side (_NET_FRAME_EXTENTS; Left, Top, Right, Bottom
    // hold the widths); headless: none.
    TRect FrameExtents(HWND TopLevel);
    // The place the window and its frame take on the screen, as the server has them: the frame window the
    // window manager put it in, border and all, whether or not that window manager names its extents (the
    // window alone where none framed it; headless: the display's own record).
    TRect FrameBounds(HWND TopLevel);
    // How often the program asked the window manager to minimize, maximize or restore one of its windows,
    // beyond what this desktop asked itself.
    int StateRequests();

    // A click of the user's at a screen point: on X11 a real one, which the server gives to the window it
    // shows there.
    void Click(TPoint At);
    // The user's pointer comes to rest at a screen point (headless: the program is told it moved there).
    void RestPointer(TPoint At);
    // A click of the user's with the pointer where it rests, at At.
    void ClickWhereThePointerIs(TPoint At);
    // The user types letters and digits: on X11 real keys, which the server gives to the window that has
    // its focus.
    void Type(const std::string& Text);
    // The user presses a key alone (VK_ESCAPE or VK_RETURN), as Type does a letter.
    void PressKey(uint16_t VirtualKey);

    // X11 only, for what only a real display does. A window the program hid is put elsewhere on the root,
    // as a window manager letting it go may leave it.
    void PlaceHiddenWindow(HWND TopLevel, TPoint To);
    // The window's picture on the server is lost, and the server asks the program for it.
    void LosePicture(HWND TopLevel);
    // A window manager of the test's own, the program named (openbox, metacity, xfwm4, twm), takes the
    // screen from the one running, if any (twm takes it from no other, nor does another take it from twm,
    // which keeps no manager selection to hand over: the running one is ended first), and keeps it after
    // the test (the display's next window manager); answers its process once it runs. Pausing it leaves it
    // hung, unanswering; ending it kills it, as a crash does, and waits until it is gone from the display.
    int StartWindowManager(const std::string& Program);
    // A client the test paused, resumed as this goes (on every way out of the test) unless the test
    // resumed or ended it first.
    class TPaused {
    public:
        TPaused(TDesktop& Desktop, int Process) : FDesktop(Desktop), FProcess(Process) {}
        ~TPaused() { FDesktop.ResumeWindowManager(FProcess); }
        TPaused(const TPaused&) = delete;
        TPaused& operator=(const TPaused&) = delete;

    private:
        TDesktop& FDesktop;
        int FProcess;
    };
    // Pauses a client of the display (X11 only: a window manager) only while it holds no grab of the whole
    // server: paused with one, it would hold the display, the program and the test for good. One caught
    // holding the server goes on until it lets go, and is paused again.
    [[nodiscard]] TPaused PauseWindowManager(int Process);
    // Resumes a client the test paused; nothing for one it did not, or resumed or ended since.
    void ResumeWindowManager(int Process);
    void EndWindowManager(int Process);
    // Asks it to end, as a user logging out of it does: it hands its windows back as it likes, and waits
    // until it is gone from the display.
    void ExitWindowManager(int Process);
    // While the program is busy (a long command), the desktop's waits do not pump it: what the display
    // tells it meanwhile waits in its queue.
    void SetProgramBusy(bool Busy) { FProgramBusy = Busy; }
    // X11 only: starts a client of the display that holds the whole server half of the time, in turns of
    // 0.3 s, as a window manager may while it moves or places a window; answers its process once it runs,
    // which the test ends.
    int StartGrabbingClient();
    // Whether the server carries out the test's requests within the time: not while another client holds
    // it grabbed (headless: always). Waits for nothing longer.
    bool ServerAnswers(int Milliseconds);
    // The colour (0xRRGGBB) the server shows at a point of the window; ~0 when it cannot tell.
    unsigned long ServerPixel(HWND TopLevel, TPoint At);
    // The screen as the server shows it, saved under the test output folder; answers the file's path.
    std::string SaveScreen(const std::string& Name);
    // What the display shows of a top-level window, read from the display and not drawn again: on X11
    // the screen's pixels where the window lies (cut to the screen), headless the picture the program
    // last presented (empty before the first). Pump first: what is not yet presented does not show.
    std::unique_ptr<TImageSurface> ShownPicture(HWND TopLevel);
    // What the display shows of a top-level window after the whole window is drawn again and the events
    // settle.
    std::unique_ptr<TImageSurface> WholeRedrawPicture(HWND TopLevel);
    // The pixels in which what the display shows of a top-level window once its events settle differs
    // from what it shows after the whole window is drawn again.
    int PixelsApartFromWholeRedraw(HWND TopLevel);

private:
    struct TX11;
    bool Wait(const std::function<bool()>& Done, int Milliseconds, int HoldingMilliseconds);
    // Lets the time pass as the program does when idle, taking in what the display tells as it comes
    // (asleep while it is busy).
    void Rest(int Milliseconds);
    // How a window manager's start went by a deadline.
    enum TStart { stAnswers, stSilent, stNoScreen, stEnded };
    // Starts the window manager; Settings names the file of twm's settings ("" for none).
    int SpawnWindowManager(const std::string& Program, std::string Settings);
    // Waits (until the deadline) for a window manager just started to take the screen and answer from its
    // main loop. Before: the check window of the one it replaces, or 0.
    TStart TakesTheScreen(int Process, const std::string& Program, unsigned long Before,
                          std::chrono::steady_clock::time_point Deadline);
    // Whether the window manager that took the screen answers a request from its main loop in time.
    bool AnswersFromItsMainLoop(std::chrono::steady_clock::time_point Deadline);
    // Maps a window of the test's own and waits (until the deadline) for the window manager to frame it:
    // it has gone through what came before in its queue.
    bool FramedByTheWindowManager(std::chrono::steady_clock::time_point Deadline);
    // Sends the window manager the signal and waits until it is gone from the display.
    void StopWindowManager(int Process, int Signal);
    // Headless: the display says the window gained or lost its focus.
    void InjectActivation(TNativeWindow Window, bool Active);
    // Headless: the display reports a state change, a geometry, or both in the given order.
    void InjectState(HWND TopLevel, int State);
    void InjectGeometry(HWND TopLevel, const TRect& Bounds);
    // X11: the screen's pixels in Area, cut to the screen.
    std::unique_ptr<TImageSurface> ScreenPixels(const TRect& Area);
    // Puts the window's rectangle at To through the display, and waits until the program has it there.
    bool Configure(HWND TopLevel, const TRect& To);
    // One of the user's tools, which ask the window manager as a task bar or a pager does.
    static void Run(const std::string& Command);
    TTestDriver& FDriver;
    std::unique_ptr<TX11> FX11;
    // Headless: the place each window had before the window manager maximized it, as one keeps it.
    std::map<HWND, TRect> FPlacesBeforeMaximize;
    int FOwnStateRequests = 0;
    bool FProgramBusy = false;
    // The clients the test has paused and not resumed or ended yet.
    std::set<int> FPaused;
};

} // namespace plat
