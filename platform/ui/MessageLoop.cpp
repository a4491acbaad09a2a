#include "platform/ui/MessageLoop.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/rtl/Clock.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WindowInternal.h"

namespace plat {
namespace detail {

namespace {

uint64_t Now() {
    return SystemClock().MonotonicMilliseconds();
}

// The time a share of a turn is measured in: asked at every message, so read at the cheaper tick.
uint64_t ShareNow() {
    return SystemClock().CoarseMonotonicMilliseconds();
}

bool InRange(UINT msg, UINT lo, UINT hi) {
    if (lo == 0 && hi == 0)
        return true;
    return msg >= lo && msg <= hi;
}

bool MatchesWindow(HWND filter, HWND target) {
    if (!filter)
        return true;
    return target == filter || IsChild(filter, target);
}

void WakeBackend() {
    TState* s = SP();
    if (s && s->Backend)
        s->Backend->Wake();
}

// Calls the hooks of one kind, newest first; the first hook decides whether the others run.
LRESULT CallHookChain(int kind, int code, WPARAM wParam, LPARAM lParam) {
    TState& s = S();
    for (auto it = s.Hooks.rbegin(); it != s.Hooks.rend(); ++it) {
        THookHandle* h = it->get();
        if (h->Kind == kind && !h->Removed) {
            THookProc proc = h->Proc; // the hook may remove itself while it runs
            return proc(code, wParam, lParam);
        }
    }
    return 0;
}

bool HasHook(int kind) {
    TState* s = SP();
    if (!s)
        return false;
    for (const auto& h : s->Hooks)
        if (h->Kind == kind && !h->Removed)
            return true;
    return false;
}

void PurgeRemovedHooks() {
    TState& s = S();
    s.Hooks.erase(std::remove_if(s.Hooks.begin(), s.Hooks.end(), [](const auto& h) { return h->Removed; }),
                  s.Hooks.end());
}

bool TimerRunning(const TState& s, const TTimer& t) {
    for (const TRunningTimer* r = s.InnermostTimer; r; r = r->Outer)
        if (r->Wnd == t.Wnd && r->Id == t.Id)
            return true;
    return false;
}

constexpr uint64_t kAnyTurn = std::numeric_limits<uint64_t>::max();

// The due timer that fired longest ago, among those that may fire: a timer fires once a turn, and never
// inside its own handler. kAnyTurn asks for one that may fire in some turn; `firedThisTurn`, when given,
// receives the one that would fire first in the next turn among those that fired in this one.
TTimer* DueTimer(TState& s, HWND filter, uint64_t now, uint64_t turn, TTimer** firedThisTurn = nullptr) {
    TTimer* best = nullptr;
    TTimer* fired = nullptr;
    for (TTimer& t : s.Timers) {
        if (t.Due > now || !MatchesWindow(filter, t.Wnd) || TimerRunning(s, t))
            continue;
        TTimer*& slot = t.FiredInTurn == turn ? fired : best;
        if (!slot || t.Due < slot->Due)
            slot = &t;
    }
    if (firedThisTurn)
        *firedThisTurn = fired;
    return best;
}

// Gives the message at It, and takes it out of its queue when Remove says so: moved out, and most from the
// front, which a deque gives up without shifting anything.
[[gnu::always_inline]] inline void Take(std::deque<TMsg>& Queue, std::deque<TMsg>::iterator It, TMsg& Msg,
                                        bool Remove) {
    if (!Remove) {
        Msg = *It;
        return;
    }
    Msg = std::move(*It);
    if (It == Queue.begin())
        Queue.pop_front();
    else
        Queue.erase(It);
}

// Takes the first matching message of those the turn may take; what was posted later waits, and so does
// what stands behind it, so that the queue keeps its order.
bool TakePosted(TState& s, TMsg& msg, HWND wnd, UINT lo, UINT hi, bool remove) {
    auto it = s.Posted.begin();
    for (size_t left = s.PostedInTurn; left > 0; --left) {
        if (it->hwnd && !Find(it->hwnd)) { // its window is gone
            it = s.Posted.erase(it);
            --s.PostedInTurn;
            continue;
        }
        if (MatchesWindow(wnd, it->hwnd) && (wnd == nullptr || it->hwnd) && InRange(it->message, lo, hi)) {
            Take(s.Posted, it, msg, remove);
            if (remove)
                --s.PostedInTurn;
            return true;
        }
        ++it;
    }
    return false;
}

bool TakeInput(TMsg& msg, HWND wnd, UINT lo, UINT hi, bool remove) {
    TState& s = S();
    for (auto it = s.InputQueue.begin(); it != s.InputQueue.end();) {
        if (it->hwnd && !Find(it->hwnd)) {
            it = s.InputQueue.erase(it);
            continue;
        }
        if (MatchesWindow(wnd, it->hwnd) && (wnd == nullptr || it->hwnd) && InRange(it->message, lo, hi)) {
            Take(s.InputQueue, it, msg, remove);
            return true;
        }
        ++it;
    }
    return false;
}

TMsg LoopMessage(UINT message) {
    TMsg msg;
    msg.message = message;
    msg.time = GetTickCount();
    msg.pt = S().Pointer;
    return msg;
}

// Hands out the timer's message.
void TakeTimer(TState& s, TMsg& msg, TTimer* t, uint64_t now, uint64_t turn, bool remove) {
    // What the paints drew shows before the timer runs.
    if (!s.DirtyTops.empty() || !s.DCs.empty())
        FlushWindowPaint();
    msg = TMsg();
    msg.hwnd = t->Wnd;
    msg.message = WM_TIMER;
    msg.wParam = t->Id;
    msg.lParam = reinterpret_cast<LPARAM>(t->Proc);
    // However late it is, the timer is announced once; the next one is due an interval from now.
    if (remove) {
        t->Due = now + t->Interval;
        t->FiredInTurn = turn;
    }
}

// How long work of one kind may keep the rest waiting in a turn: a turn gives posted messages, input, the
// calls of other threads and the timers a share each, and work that began within its share runs to its
// end. So with a backlog of one kind, or of all, the rest wait a few shares and a piece of work: about
// 100 ms while no piece takes longer than a share. The paints take their round whole, which a round
// bounds by itself, so that the windows never show a round half drawn.
constexpr uint64_t kShareMs = 10;

// The kinds of work whose share of a turn is bounded in time, the calls of other threads aside, which
// bound their own.
enum TWorkKind : uint8_t { wkNone, wkPosted, wkInput, wkTimers };

// Whether work of a kind may go on in the turn: its first piece opens its share, the next ones come while
// the share lasts. A share that ran out stays out until the next turn.
[[gnu::always_inline]] inline bool ShareLasts(TState& s, TWorkKind kind, uint64_t now) {
    const uint8_t bit = static_cast<uint8_t>(1u << kind);
    if (s.ShareKind == kind) {
        if (now < s.ShareEnds)
            return true;
        s.ShareKind = wkNone;
        s.SharesOver |= bit;
        return false;
    }
    if (s.SharesOver & bit)
        return false;
    s.ShareKind = kind;
    s.ShareEnds = now + kShareMs;
    return true;
}

// What a look found of the next turn, when the current one had nothing left. Where nothing else waits at
// all, the next turn holds nothing, or only a due timer that fired in this one, which it would fire
// first.
struct TNextTurn {
    bool Empty = false;
    TTimer* OnlyTimer = nullptr;
};

// The one place that decides what the loop does next. A turn takes, in this order: what was posted
// before it began, the input that arrived before it began, the quit message, the calls of other threads
// (once), the paints of its round, and each due timer once. Posted messages, input, calls and timers
// each get a share of the turn (kShareMs), and what a share leaves waits for the next turn. So does
// whatever any of these brings about, except the paints it asks for, which a round bounds by itself: so
// no kind of work, however much of it keeps coming, keeps another out for longer than a few shares.
// Answers false once the turn has nothing left, and then says in `next` whether the next turn would hold
// only a timer, which a loop that goes on at once may fire without another look. Inlined: it runs for
// every message, and a call of it costs a posted message a few percent.
[[gnu::always_inline]] inline bool PeekInTurn(TState& s, TMsg& msg, HWND wnd, UINT lo, UINT hi,
                                              uint32_t remove, TNextTurn* next = nullptr) {
    const bool rm = (remove & PM_REMOVE) != 0;
    const uint64_t turn = s.Turn;
    // The part of the posted messages or of the input that a share left waits for the next turn.
    if (s.PostedInTurn > 0 && !ShareLasts(s, wkPosted, ShareNow()))
        s.PostedInTurn = 0;
    bool postedWaits, quitPosted;
    {
        std::lock_guard lock(s.PostLock);
        if (s.PostedInTurn > 0 && TakePosted(s, msg, wnd, lo, hi, rm))
            return true;
        postedWaits = !s.Posted.empty();
        quitPosted = s.QuitPosted;
    }
    if (s.RawEventsInTurn > 0 && !ShareLasts(s, wkInput, ShareNow()))
        s.RawEventsInTurn = 0;
    if (s.RawEventsInTurn > 0)
        TranslatePending();
    if (!s.InputQueue.empty() && TakeInput(msg, wnd, lo, hi, rm))
        return true;
    // Input for other windows (filtered out) must not hide input for this one behind it.
    while (s.RawEventsInTurn > 0 && TranslateNextRaw())
        if (TakeInput(msg, wnd, lo, hi, rm))
            return true;
    if (quitPosted) {
        std::lock_guard lock(s.PostLock);
        if (s.QuitPosted && s.QuitTurn < turn && s.PostedInTurn == 0 && InRange(WM_QUIT, lo, hi)) {
            msg = TMsg();
            msg.message = WM_QUIT;
            msg.wParam = static_cast<WPARAM>(s.QuitCode);
            if (rm)
                s.QuitPosted = false;
            return true;
        }
    }
    // Calls of other threads run here, as sent messages do. A loop that asked for any message is told
    // something happened (WM_NULL), so it looks at its state before it waits again.
    const bool callsWait = SynchronizeCallsWaiting();
    if (s.CallsTurn != turn && callsWait) {
        s.CallsTurn = turn;
        if (CheckSynchronizeUntil(Now() + kShareMs) && !wnd && InRange(WM_NULL, lo, hi)) {
            msg = LoopMessage(WM_NULL);
            return true;
        }
    }
    // A paint of a chain longer than a round lets run waits for the next turn.
    TWindow* root = wnd ? Find(wnd) : nullptr;
    if (InRange(WM_PAINT, lo, hi) && (!wnd || root)) {
        if (TWindow* p = NextPaintWindow(root, false)) {
            msg = TMsg();
            msg.hwnd = p->Handle;
            msg.message = WM_PAINT;
            return true;
        }
    }
    if (!InRange(WM_TIMER, lo, hi))
        return false;
    const uint64_t now = Now();
    TTimer* fired = nullptr;
    if (TTimer* t = DueTimer(s, wnd, now, turn, &fired)) {
        if (ShareLasts(s, wkTimers, now)) {
            TakeTimer(s, msg, t, now, turn, rm);
            return true;
        }
        return false; // the timers the share left fire first in the next turn, after a full look
    }
    // Only where nothing else waits (nor ran, and may have queued more) can the next turn go to the timer.
    if (next && !wnd && lo == 0 && hi == 0 && !postedWaits && !quitPosted && !callsWait &&
        s.RawEvents.empty() && s.InputQueue.empty() && !NextPaintWindow(nullptr, true)) {
        next->Empty = !fired;
        next->OnlyTimer = fired;
    }
    return false;
}

} // namespace

void InstallWakeHook() {
    SetWakeMainThreadHandler([] { WakeBackend(); });
}

void KillWindowTimers(HWND wnd) {
    TState& s = S();
    s.Timers.erase(
        std::remove_if(s.Timers.begin(), s.Timers.end(), [&](const TTimer& t) { return t.Wnd == wnd; }),
        s.Timers.end());
}

void QueueInput(TMsg msg) {
    TState& s = S();
    if (msg.time == 0)
        msg.time = GetTickCount();
    if (msg.message == WM_MOUSEMOVE && !s.InputQueue.empty()) {
        TMsg& last = s.InputQueue.back();
        if (last.message == WM_MOUSEMOVE && last.hwnd == msg.hwnd && last.wParam == msg.wParam) {
            last = msg;
            return;
        }
    }
    s.InputQueue.push_back(std::move(msg));
}

} // namespace detail

using namespace detail;

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsMainThread()) {
        if (!SP())
            return 0;
        LRESULT result = 0;
        RunInMainThread([&] { result = SendMessage(wnd, msg, wParam, lParam); });
        return result;
    }
    TWindow* w = Find(wnd);
    if (!w)
        return 0;
    if (HasHook(WH_CALLWNDPROC)) {
        TCwpStruct cwp{lParam, wParam, msg, wnd};
        CallHookChain(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
        if (!(w = Find(wnd)))
            return 0;
    }
    TWndProc proc = w->Proc;
    TState& s = S();
    ++s.InSendDepth;
    struct TDepth {
        TState& S;
        ~TDepth() { --S.InSendDepth; }
    } depth{s};
    return proc(wnd, msg, wParam, lParam);
}

bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const bool mainThread = IsMainThread();
    TState* s = mainThread ? &S() : SP();
    if (!s)
        return false;
    if (wnd && mainThread && !Find(wnd))
        return false;
    TMsg m;
    m.hwnd = wnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    {
        std::lock_guard lock(s->PostLock);
        m.pt = s->Pointer;
        s->Posted.push_back(m);
    }
    if (!mainThread)
        WakeBackend();
    return true;
}

void PostQuitMessage(int exitCode) {
    TState& s = S();
    std::lock_guard lock(s.PostLock);
    s.QuitPosted = true;
    s.QuitCode = exitCode;
    s.QuitTurn = s.Turn;
}

namespace {

[[gnu::always_inline]] inline bool Taken(TMsg& msg, uint32_t remove) {
    TState& s = S();
    if (remove & PM_REMOVE) {
        s.MessageTime = msg.time ? msg.time : GetTickCount();
        s.MessagePos = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST ? msg.pt : s.Pointer;
    }
    if (HasHook(WH_GETMESSAGE))
        CallHookChain(WH_GETMESSAGE, HC_ACTION, remove & PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
    return true;
}

} // namespace

namespace {

// Looks in the current turn, unless it is over. A turn is over once a look for any message found it had
// nothing left: what comes after that, the program's own idle step or another part's posts, belongs to
// the next turn, and waits behind what was posted before it as it would have had the loop begun the
// next turn at once.
bool LookInTurn(TState& s, TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, uint32_t remove,
                bool pump = true, TNextTurn* next = nullptr) {
    if (s.TurnOver)
        return false;
    if (pump)
        PumpBackend();
    if (PeekInTurn(s, msg, wnd, filterMin, filterMax, remove, next))
        return true;
    if (!wnd && filterMin == 0 && filterMax == 0)
        s.TurnOver = true;
    return false;
}

// Begins the next turn: what arrived so far may be taken now. `pumped`: the backend was read just now;
// `onlyTimers`: a look just made found nothing waiting but timers (nothing posted, no input, no paint of
// the next round), so that what another thread posts from now on waits for the turn after.
void NextTurn(TState& s, bool pumped, bool onlyTimers = false) {
    s.TurnOver = false;
    s.ShareKind = wkNone;
    s.SharesOver = 0;
    // What the turn drew shows before the next begins, also in a loop that never waits.
    if (!s.DirtyTops.empty() || !s.DCs.empty())
        FlushWindowPaint();
    if (!pumped)
        PumpBackend();
    ++s.Turn;
    s.RawEventsInTurn = s.RawEvents.size();
    if (onlyTimers) {
        s.PostedInTurn = 0;
        return;
    }
    {
        std::lock_guard lock(s.PostLock);
        s.PostedInTurn = s.Posted.size();
    }
    BeginNextPaintRound();
}

} // namespace

bool PeekMessageInTurn(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, uint32_t remove) {
    Backend();
    TState& s = S();
    if (!s.Hooks.empty())
        PurgeRemovedHooks();
    return LookInTurn(s, msg, wnd, filterMin, filterMax, remove) && Taken(msg, remove);
}

bool PeekMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, uint32_t remove) {
    Backend();
    TState& s = S();
    if (!s.Hooks.empty())
        PurgeRemovedHooks();
    TNextTurn next;
    const bool lookedNow = !s.TurnOver;
    if (LookInTurn(s, msg, wnd, filterMin, filterMax, remove, true, &next))
        return Taken(msg, remove);
    // The look just made found the next turn empty, or holding only a due timer: it needs no other look.
    NextTurn(s, lookedNow, next.OnlyTimer || next.Empty);
    if (next.Empty)
        return false;
    if (next.OnlyTimer) {
        const uint64_t now = detail::Now();
        ShareLasts(s, wkTimers, now); // opens the timers' share of the turn
        TakeTimer(s, msg, next.OnlyTimer, now, s.Turn, remove & PM_REMOVE);
        return Taken(msg, remove);
    }
    return LookInTurn(s, msg, wnd, filterMin, filterMax, remove, false) && Taken(msg, remove);
}

void BeginTurn() {
    NextTurn(S(), false);
}

uint64_t TurnsBegun() {
    return S().Turn;
}

bool GetMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        if (PeekMessage(msg, wnd, filterMin, filterMax, PM_REMOVE))
            return msg.message != WM_QUIT;
        WaitMessage();
    }
}

bool HasPendingMessages() {
    TState& s = S();
    PumpBackend();
    {
        std::lock_guard lock(s.PostLock);
        if (!s.Posted.empty() || s.QuitPosted)
            return true;
    }
    if (!s.InputQueue.empty() || !s.RawEvents.empty() || SynchronizeCallsWaiting())
        return true;
    // The pump above may have read an exposure (a window the window manager has just mapped): its picture
    // is drawn already but not yet shown, and a loop that slept now would leave the window blank until the
    // next input.
    if (!s.DirtyTops.empty())
        return true;
    if (NextPaintWindow(nullptr, true))
        return true;
    return DueTimer(s, nullptr, SystemClock().MonotonicMilliseconds(), kAnyTurn) != nullptr;
}

uint64_t PaintRoundsBegun() {
    return S().PaintRounds;
}

void WaitMessage() {
    TState& s = S();
    FlushWindowPaint();
    if (!HasPendingMessages()) {
        int timeout = -1;
        uint64_t now = SystemClock().MonotonicMilliseconds();
        for (const TTimer& t : s.Timers) {
            if (TimerRunning(s, t))
                continue;
            uint64_t wait = t.Due > now ? t.Due - now : 0;
            if (timeout < 0 || wait < static_cast<uint64_t>(timeout))
                timeout = static_cast<int>(std::min<uint64_t>(wait, std::numeric_limits<int>::max()));
        }
        Backend().Wait(timeout);
    }
    BeginTurn();
}

bool TranslateMessage(const TMsg& msg) {
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.text.empty())
        return false;
    TState& s = S();
    UINT charMsg = msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    std::vector<TMsg> chars;
    for (char32_t cp : Utf8Decode(msg.text)) {
        TMsg m;
        m.hwnd = msg.hwnd;
        m.message = charMsg;
        m.wParam = cp;
        m.lParam = msg.lParam;
        m.time = msg.time;
        m.pt = msg.pt;
        chars.push_back(m);
    }
    s.InputQueue.insert(s.InputQueue.begin(), chars.begin(), chars.end());
    return true;
}

LRESULT DispatchMessage(const TMsg& msg) {
    if (msg.message == WM_TIMER) {
        // The timer does not fire again while its handler runs, in a loop nested there.
        TState& s = S();
        const TRunningTimer running{msg.hwnd, msg.wParam, s.InnermostTimer};
        TemporaryChange innermost(s.InnermostTimer, &running);
        if (msg.lParam) {
            auto proc = reinterpret_cast<TTimerProc>(msg.lParam);
            if (!msg.hwnd || Find(msg.hwnd))
                proc(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
            return 0;
        }
        TWindow* w = msg.hwnd ? Find(msg.hwnd) : nullptr;
        return w ? w->Proc(msg.hwnd, msg.message, msg.wParam, msg.lParam) : 0;
    }
    if (!msg.hwnd)
        return 0;
    TWindow* w = Find(msg.hwnd);
    if (!w)
        return 0;
    if (msg.message == WM_PAINT) {
        TRegion before = w->Update;
        const unsigned taken = w->PaintsTaken;
        bool internal = w->InternalPaint;
        w->InternalPaint = false;
        // Paints asked while this one runs follow it in its chain.
        TemporaryChange chain(S().DispatchedPaintChain, static_cast<int>(w->PaintChain));
        LRESULT r = w->Proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        // A procedure that ignored the paint would otherwise get it forever. One that took it and asked
        // for the same area again while it painted (a change made during the paint) gets another.
        if ((w = Find(msg.hwnd)) && w->PaintsTaken == taken && w->Update == before && !w->Update.IsEmpty()) {
            w->Update = TRegion();
            w->Erase = false;
        }
        (void)internal;
        return r;
    }
    return w->Proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

uintptr_t SetTimer(HWND wnd, uintptr_t id, uint32_t interval, TTimerProc proc) {
    TState& s = S();
    if (wnd && !Find(wnd))
        return 0;
    interval = std::max<uint32_t>(1, interval);
    if (!wnd) {
        bool exists = id && std::any_of(s.Timers.begin(), s.Timers.end(),
                                        [&](const TTimer& t) { return !t.Wnd && t.Id == id; });
        if (!exists)
            id = s.NextTimerId++;
    }
    uint64_t due = SystemClock().MonotonicMilliseconds() + interval;
    for (TTimer& t : s.Timers)
        if (t.Wnd == wnd && t.Id == id) {
            t.Interval = interval;
            t.Due = due;
            t.Proc = proc;
            return id ? id : 1;
        }
    TTimer t;
    t.Wnd = wnd;
    t.Id = id;
    t.Interval = interval;
    t.Due = due;
    t.Proc = proc;
    s.Timers.push_back(t);
    return id ? id : 1;
}

bool KillTimer(HWND wnd, uintptr_t id) {
    TState* s = SP();
    if (!s)
        return false;
    auto it = std::find_if(s->Timers.begin(), s->Timers.end(),
                           [&](const TTimer& t) { return t.Wnd == wnd && t.Id == id; });
    if (it == s->Timers.end())
        return false;
    s->Timers.erase(it);
    return true;
}

HHOOK SetWindowsHookEx(int kind, THookProc proc) {
    if (!proc || (kind != WH_MSGFILTER && kind != WH_GETMESSAGE && kind != WH_CALLWNDPROC))
        return nullptr;
    TState& s = S();
    auto h = std::make_unique<THookHandle>();
    h->Kind = kind;
    h->Proc = std::move(proc);
    HHOOK handle = h.get();
    s.Hooks.push_back(std::move(h));
    return handle;
}

bool UnhookWindowsHookEx(HHOOK hook) {
    TState* s = SP();
    if (!s || !hook)
        return false;
    for (auto& h : s->Hooks)
        if (h.get() == hook && !h->Removed) {
            h->Removed = true; // freed later: the hook may be running right now
            return true;
        }
    return false;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    TState& s = S();
    auto it = std::find_if(s.Hooks.begin(), s.Hooks.end(), [&](const auto& h) { return h.get() == hook; });
    if (it == s.Hooks.end())
        return 0;
    int kind = (*it)->Kind;
    while (it != s.Hooks.begin()) {
        --it;
        if ((*it)->Kind == kind && !(*it)->Removed) {
            THookProc proc = (*it)->Proc;
            return proc(code, wParam, lParam);
        }
    }
    return 0;
}

bool CallMsgFilter(TMsg& msg, int code) {
    if (!HasHook(WH_MSGFILTER))
        return false;
    return CallHookChain(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(&msg)) != 0;
}

UINT RegisterWindowMessage(std::string_view name) {
    constexpr UINT kFirst = 0xC000, kLast = 0xFFFF;
    static std::mutex lock;
    static std::unordered_map<std::string, UINT> numbers;
    if (name.empty())
        return 0;
    const std::lock_guard<std::mutex> guard(lock);
    const auto [it, added] = numbers.try_emplace(AnsiCaseKey(name), 0);
    if (added) {
        if (numbers.size() > kLast - kFirst + 1) {
            numbers.erase(it);
            return 0;
        }
        it->second = kFirst + static_cast<UINT>(numbers.size() - 1);
    }
    return it->second;
}

uint32_t GetMessageTime() {
    return S().MessageTime;
}

TPoint GetMessagePos() {
    return S().MessagePos;
}

} // namespace plat
