// Sending and posting messages, the queue the event loop takes them from, timers and message hooks.
// Posted messages and synchronized calls of other threads wake a waiting loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/ui/Messages.h"

namespace plat {

// Calls the window procedure and answers its result; 0 for a window that does not exist. From another
// thread the call runs on the GUI thread while the caller waits.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message for the window (null: for the GUI thread itself). Callable from any thread.
bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A message number private to the program, for a name agreed between its parts: the same name (case
// ignored) always answers the same number, from 0xC000 up; 0 for an empty name or when the range is used
// up. Callable from any thread.
UINT RegisterWindowMessage(std::string_view name);
// Makes the next GetMessage answer WM_QUIT once the queue has no other posted message.
void PostQuitMessage(int exitCode);

inline constexpr uint32_t PM_NOREMOVE = 0;
inline constexpr uint32_t PM_REMOVE = 1;

// The loop works in turns. A turn takes, in this order, what was posted and what arrived as input before
// it began, the quit message, the calls of other threads (run there, once a turn), the paints of its
// round (see PaintRoundsBegun) and each due timer once, after what the paints drew is shown. What any of
// these brings about waits for the next turn, so that no kind of work, however much of it keeps coming,
// keeps another out for longer than a turn; a timer never fires while its own handler runs, and a loop
// nested in that handler serves everything else.
//
// Takes the next message of the current turn; false once the turn has nothing left (the next one begins
// at BeginTurn). A window filter (with its children) and a message range (0, 0: all) narrow the search.
bool PeekMessageInTurn(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, uint32_t remove);
// The same, but once the current turn has nothing left it begins the next one and looks there.
bool PeekMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, uint32_t remove);
// Ends the current turn and begins the next: what arrived so far may now be taken, and the paints that
// wait for the next round may run. Where a loop yields (WaitMessage, ProcessMessages, an idle step that
// wants more idle time) it begins a turn.
void BeginTurn();
// The turns begun so far.
uint64_t TurnsBegun();
// Waits for a message; answers false for WM_QUIT.
bool GetMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax);
// Waits until a message or a due timer arrives, unless something already waits, and begins the next turn.
void WaitMessage();
// Queues the characters of a key press (WM_CHAR / WM_SYSCHAR, one per code point).
bool TranslateMessage(const TMsg& msg);
LRESULT DispatchMessage(const TMsg& msg);
// Whether anything waits for the loop, in this turn or the next (posted, input, calls of other threads,
// paints or due timers).
bool HasPendingMessages();
// The rounds of paints begun so far. A paint asked while a paint runs follows in the same round up to a
// chain of two; a longer chain, and a paint asked for the next round (TNextRoundPaints), waits for the
// next round, which begins with the loop's next turn: controls that ask each other (or themselves) for
// paints at every draw cost a round of paints a turn of the loop, and the loop still gets its idle time.
uint64_t PaintRoundsBegun();
// Begins the next round of paints when paints wait for it; answers whether it did. BeginTurn calls it.
bool BeginNextPaintRound();
// While it lives, the paints asked of any window wait for the next round of paints. A draw whose
// handlers may change what windows show holds one, so that a change made at every draw costs a draw a
// turn of the loop rather than keeping the loop busy.
class TNextRoundPaints {
public:
    TNextRoundPaints();
    ~TNextRoundPaints();
    TNextRoundPaints(const TNextRoundPaints&) = delete;
    TNextRoundPaints& operator=(const TNextRoundPaints&) = delete;

private:
    bool FActive = false;
    int FOldChain = 0;
};

// Timers: WM_TIMER (wParam = id, lParam = the procedure) taken when due and nothing else waits, so that
// a handler slower than its interval leaves the loop its other work. A due timer is announced once
// however late it is; the next one is due an interval after that.
using TTimerProc = void (*)(HWND, UINT, uintptr_t, uint32_t);
// Replaces a timer of the same window and id. Intervals below 1 ms count as 1 ms. For a null window a
// new id is made and answered.
uintptr_t SetTimer(HWND wnd, uintptr_t id, uint32_t interval, TTimerProc proc = nullptr);
bool KillTimer(HWND wnd, uintptr_t id);

// Message hooks of the GUI thread.
inline constexpr int WH_MSGFILTER = -1;
inline constexpr int WH_GETMESSAGE = 3;
inline constexpr int WH_CALLWNDPROC = 4;
inline constexpr int WH_KEYBOARD = 2;
inline constexpr int WH_MOUSE = 7;
// Hook codes: HC_ACTION for the get-message hook, MSGF_* for message filters.
inline constexpr int HC_ACTION = 0;
inline constexpr int MSGF_DIALOGBOX = 0;
inline constexpr int MSGF_MENU = 2;
inline constexpr int MSGF_SCROLLBAR = 5;
inline constexpr int MSGF_NEXTWINDOW = 6;
struct THookHandle;
using HHOOK = THookHandle*;
// For WH_GETMESSAGE wParam is PM_REMOVE or PM_NOREMOVE and lParam points to the TMsg (which the hook
// may change); for WH_MSGFILTER lParam points to the TMsg; for WH_CALLWNDPROC lParam points to a
// TCwpStruct. Hooks are called newest first; each decides whether to call the next.
using THookProc = std::function<LRESULT(int code, WPARAM wParam, LPARAM lParam)>;
struct TCwpStruct {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};
HHOOK SetWindowsHookEx(int kind, THookProc proc);
bool UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Offers the message to the message-filter hooks; answers whether one consumed it.
bool CallMsgFilter(TMsg& msg, int code);

// The time (GetTickCount) and pointer position of the last message taken from the queue.
uint32_t GetMessageTime();
TPoint GetMessagePos();

} // namespace plat
