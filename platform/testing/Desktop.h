// What the rest of a desktop does to the program's windows, for the tests that run on the headless display
// and on a real X display alike: another program takes the focus, the window manager (or a script through
// it) moves a window. Headless, the display's events are put in as a display sends them; on X11 a client
// connection of the test's own does it for real, and the test waits, bounded, until the program has heard.
#pragma once

#include <functional>

#include "platform/backend/Backend.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Messages.h"

namespace plat {

class TTestDriver;

class TDesktop {
public:
    explicit TDesktop(TTestDriver& Driver);
    ~TDesktop();
    TDesktop(const TDesktop&) = delete;
    TDesktop& operator=(const TDesktop&) = delete;

    // Pumps the program until Done answers true or the time (real milliseconds) runs out; answers Done().
    // Headless, what the test put in has arrived by the first pump.
    bool WaitUntil(const std::function<bool()>& Done, int Milliseconds = 5000);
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
    // The window manager minimizes a top-level window, as `xdotool windowminimize` asks it (headless:
    // what the display reports then: the window and the windows that stand on it minimized, the focus
    // gone from them); waits until the program has heard.
    void Minimize(HWND TopLevel);
    // And brings it back as a task bar does (`wmctrl -ia`): restored with the windows on it, and active.
    void Restore(HWND TopLevel);

private:
    struct TX11;
    // Headless: the display says the window gained or lost its focus.
    void InjectActivation(TNativeWindow Window, bool Active);
    // Puts the window's rectangle at To through the display, and waits until the program has it there.
    bool Configure(HWND TopLevel, const TRect& To);
    // Headless: the display says the window went into the state, or came out of it.
    void InjectState(HWND TopLevel, int State);
    TTestDriver& FDriver;
    TX11* FX11 = nullptr;
};

} // namespace plat
