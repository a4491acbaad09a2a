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

TTimer* DueTimer(HWND filter, uint64_t now) {
    TState& s = S();
    TTimer* best = nullptr;
    for (TTimer& t : s.Timers) {
        if (t.Due > now || !MatchesWindow(filter, t.Wnd))
            continue;
        if (!best || t.Due < best->Due)
            best = &t;
    }
    return best;
}

bool TakeQueued(std::deque<TMsg>& q, TMsg& msg, HWND wnd, UINT lo, UINT hi, bool remove) {
    for (auto it = q.begin(); it != q.end();) {
        if (it->hwnd && !Find(it->hwnd)) { // its window is gone
            it = q.erase(it);
            continue;
        }
        if (MatchesWindow(wnd, it->hwnd) && (wnd == nullptr || it->hwnd) && InRange(it->message, lo, hi)) {
            msg = *it;
            if (remove)
                q.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

// NextRoundWaits, when given, tells whether paints wait for the next round once nothing else was found.
// Inlined: it runs for every message, and a call of it costs a posted message a few percent.
[[gnu::always_inline]] inline bool PeekOnce(TMsg& msg, HWND wnd, UINT lo, UINT hi, uint32_t remove,
                                            bool* NextRoundWaits = nullptr) {
    if (NextRoundWaits)
        *NextRoundWaits = false;
    TState& s = S();
    bool rm = (remove & PM_REMOVE) != 0;
    {
        std::lock_guard lock(s.PostLock);
        if (TakeQueued(s.Posted, msg, wnd, lo, hi, rm))
            return true;
    }
    TranslatePending();
    if (TakeQueued(s.InputQueue, msg, wnd, lo, hi, rm))
        return true;
    // Input for other windows (filtered out) must not hide input for this one behind it.
    while (!s.RawEvents.empty()) {
        size_t before = s.InputQueue.size();
        TBackendEvent e = std::move(s.RawEvents.front());
        s.RawEvents.pop_front();
        TranslateBackendEvent(e);
        if (s.InputQueue.size() != before && TakeQueued(s.InputQueue, msg, wnd, lo, hi, rm))
            return true;
    }
    {
        std::lock_guard lock(s.PostLock);
        if (s.QuitPosted && s.Posted.empty() && InRange(WM_QUIT, lo, hi)) {
            msg = TMsg();
            msg.message = WM_QUIT;
            msg.wParam = static_cast<WPARAM>(s.QuitCode);
            if (rm)
                s.QuitPosted = false;
            return true;
        }
    }
    // A paint of the next round waits until the loop yields (BeginNextPaintRound). What the round drew
    // shows first, and a due timer runs.
    if (InRange(WM_PAINT, lo, hi)) {
        TWindow* root = wnd ? Find(wnd) : nullptr;
        if (!wnd || root) {
            if (TWindow* p = NextPaintWindow(root, false)) {
                msg = TMsg();
                msg.hwnd = p->Handle;
                msg.message = WM_PAINT;
                return true;
            }
            if (NextPaintWindow(root, true)) {
                FlushWindowPaint();
                if (NextRoundWaits)
                    *NextRoundWaits = true;
            }
        }
    }
    return false;
}

// A due timer is the least urgent thing the loop does: it comes once nothing else waits. A handler that
// outlasts its interval keeps its timer due at every turn, and the loop never yields: so a timer that
// fired in this round of paints lets the round that waits begin before it fires again, and what the
// paints drew is shown before it runs.
bool PeekTimer(TMsg& msg, HWND wnd, UINT lo, UINT hi, uint32_t remove, bool NextRoundWaits) {
    if (!InRange(WM_TIMER, lo, hi))
        return false;
    const uint64_t now = Now();
    TTimer* t = DueTimer(wnd, now);
    if (!t)
        return false;
    TState& s = S();
    if (NextRoundWaits && t->FiredInRound == s.PaintRounds && BeginNextPaintRound() &&
        PeekOnce(msg, wnd, WM_PAINT, WM_PAINT, remove))
        return true;
    if (!s.DirtyTops.empty() || !s.DCs.empty())
        FlushWindowPaint();
    msg = TMsg();
    msg.hwnd = t->Wnd;
    msg.message = WM_TIMER;
    msg.wParam = t->Id;
    msg.lParam = reinterpret_cast<LPARAM>(t->Proc);
    // However late it is, the timer is announced once; the next one is due an interval from now.
    if (remove & PM_REMOVE) {
        t->Due = now + t->Interval;
        t->FiredInRound = s.PaintRounds;
    }
    return true;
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
    TState* s = IsMainThread() ? &S() : SP();
    if (!s)
        return false;
    if (wnd && IsMainThread() && !Find(wnd))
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
    if (!IsMainThread())
        WakeBackend();
    return true;
}

void PostQuitMessage(int exitCode) {
    TState& s = S();
    std::lock_guard lock(s.PostLock);
    s.QuitPosted = true;
    s.QuitCode = exitCode;
}

bool PeekMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, uint32_t remove) {
    TState& s = S();
    Backend();
    PurgeRemovedHooks();
    const auto taken = [&] {
        if (remove & PM_REMOVE) {
            s.MessageTime = msg.time ? msg.time : GetTickCount();
            s.MessagePos = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST ? msg.pt : s.Pointer;
        }
        if (HasHook(WH_GETMESSAGE))
            CallHookChain(WH_GETMESSAGE, HC_ACTION, remove & PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
        return true;
    };
    bool nextRoundWaits = false;
    PumpBackend();
    if (PeekOnce(msg, wnd, filterMin, filterMax, remove, &nextRoundWaits))
        return taken();
    // Calls of other threads run here, as sent messages do, and ahead of a due timer. A loop that asked
    // for any message is told something happened (WM_NULL), so it looks at its state before it waits
    // again; one that asked for less looks once more for what the calls may have posted.
    if (SynchronizeCallsWaiting() && CheckSynchronize(0)) {
        if (!wnd && InRange(WM_NULL, filterMin, filterMax)) {
            msg = TMsg();
            msg.message = WM_NULL;
            msg.time = GetTickCount();
            msg.pt = s.Pointer;
            return true;
        }
        PumpBackend();
        if (PeekOnce(msg, wnd, filterMin, filterMax, remove, &nextRoundWaits))
            return taken();
    }
    if (PeekTimer(msg, wnd, filterMin, filterMax, remove, nextRoundWaits))
        return taken();
    return false;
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
    if (!s.InputQueue.empty() || !s.RawEvents.empty())
        return true;
    // The pump above may have read an exposure (a window the window manager has just mapped): its picture
    // is drawn already but not yet shown, and a loop that slept now would leave the window blank until the
    // next input.
    if (!s.DirtyTops.empty())
        return true;
    if (NextPaintWindow(nullptr, true))
        return true;
    return DueTimer(nullptr, SystemClock().MonotonicMilliseconds()) != nullptr;
}

uint64_t PaintRoundsBegun() {
    return S().PaintRounds;
}

void WaitMessage() {
    TState& s = S();
    FlushWindowPaint();
    // A loop with nothing left to do lets the next round of paints begin rather than sleep.
    BeginNextPaintRound();
    if (HasPendingMessages())
        return;
    int timeout = -1;
    uint64_t now = SystemClock().MonotonicMilliseconds();
    for (const TTimer& t : s.Timers) {
        uint64_t wait = t.Due > now ? t.Due - now : 0;
        if (timeout < 0 || wait < static_cast<uint64_t>(timeout))
            timeout = static_cast<int>(std::min<uint64_t>(wait, std::numeric_limits<int>::max()));
    }
    Backend().Wait(timeout);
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
    if (msg.message == WM_TIMER && msg.lParam) {
        auto proc = reinterpret_cast<TTimerProc>(msg.lParam);
        if (!msg.hwnd || Find(msg.hwnd))
            proc(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
        return 0;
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
