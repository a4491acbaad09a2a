#include "platform/rtl/MainThread.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How long a pump sleeps at most before it looks at its condition again; conditions that change
// without a wake-up (a flag set by another thread) are seen within this time.
constexpr milliseconds PollSlice{5};

struct TSyncRecord {
    bool Done = false;
    std::exception_ptr Error;
};

struct TCall {
    std::function<void()> Method;
    const void* Owner = nullptr;
    TSyncRecord* Sync = nullptr; // set for a synchronous call; lives on the waiting caller's stack
    std::uint64_t Number = 0;    // calls are numbered as they are queued
    // Where the call stands in the turns the threads take: one past the last of its thread's calls, or
    // past the call that ran last if that is later. A thread that queues without a pause runs its tags
    // far ahead, and a call of another thread comes in at the front.
    std::uint64_t Tag = 0;
};

// The calls one thread queued, in its order. A lane left empty is taken by the next thread that needs one.
struct TLane {
    TThreadID Thread = 0;
    std::uint64_t LastTag = 0;
    std::deque<TCall> Calls;
};

struct TQueueState {
    std::mutex Lock;
    std::condition_variable Arrived;   // the GUI thread waits here for calls or a wake-up
    std::condition_variable Completed; // callers of RunInMainThread wait here for their call
    std::vector<TLane> Lanes;
    std::uint64_t Queued = 0;    // calls queued so far
    std::uint64_t ServedTag = 0; // the latest tag that ran
    // How many calls the lanes hold, kept with them under the lock, for a look without the lock.
    std::atomic<std::size_t> Pending{0};
    std::uint64_t Wakes = 0;
    // The hook has a lock of its own, held while it runs: once it is replaced, the old one is no longer
    // running anywhere and is never called again, so its owner may go away.
    std::mutex HookLock;
    std::function<void()> WakeHandler;
    std::atomic<TThreadID> MainId{CurrentThreadId()};
};

// Never destroyed: a worker that is still running while the program exits may still queue a call.
TQueueState& State() {
    static TQueueState* state = new TQueueState;
    return *state;
}

// Records the GUI thread while the program initialises, before any other thread exists.
[[maybe_unused]] const bool MainThreadRecorded = (SetMainThreadId(), true);

void RequireMainThread(const char* what) {
    if (!IsMainThread())
        throw EThread(std::string(what) + " called from thread " + std::to_string(CurrentThreadId()) +
                      ", which is not the GUI thread");
}

// Waits until a call is pending or a wake-up arrived after `wakes` was read, at most `slice`.
void WaitForWork(std::uint64_t wakes, steady_clock::duration slice) {
    TQueueState& s = State();
    std::unique_lock lock(s.Lock);
    s.Arrived.wait_for(lock, slice,
                       [&] { return s.Pending.load(std::memory_order_relaxed) != 0 || s.Wakes != wakes; });
}

std::uint64_t WakeCount() {
    TQueueState& s = State();
    std::lock_guard lock(s.Lock);
    return s.Wakes;
}

// Puts a call in its thread's lane. Under the lock.
void Push(TQueueState& s, TCall call) {
    const TThreadID me = CurrentThreadId();
    TLane* lane = nullptr;
    TLane* idle = nullptr;
    for (TLane& l : s.Lanes) {
        if (l.Thread == me) {
            lane = &l;
            break;
        }
        if (!idle && l.Calls.empty())
            idle = &l;
    }
    if (!lane) {
        lane = idle ? idle : &s.Lanes.emplace_back();
        lane->Thread = me;
        lane->LastTag = 0;
    }
    call.Number = s.Queued++;
    call.Tag = lane->LastTag = std::max(s.ServedTag, lane->LastTag) + 1;
    lane->Calls.push_back(std::move(call));
    s.Pending.store(s.Pending.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// The lane whose call runs next among the calls numbered below `before`: the lowest tag, and of equal
// tags the call queued first, so that calls of threads none of which has a backlog run in the order they
// came. Under the lock.
TLane* NextLane(TQueueState& s, std::uint64_t before) {
    TLane* next = nullptr;
    for (TLane& l : s.Lanes) {
        if (l.Calls.empty() || l.Calls.front().Number >= before)
            continue;
        const TCall& c = l.Calls.front();
        if (!next || c.Tag < next->Calls.front().Tag ||
            (c.Tag == next->Calls.front().Tag && c.Number < next->Calls.front().Number))
            next = &l;
    }
    return next;
}

void NotifyQueued() {
    TQueueState& s = State();
    s.Arrived.notify_all();
    std::lock_guard lock(s.HookLock);
    if (s.WakeHandler)
        s.WakeHandler();
}

} // namespace

TThreadID CurrentThreadId() {
    thread_local const TThreadID id = static_cast<TThreadID>(::syscall(SYS_gettid));
    return id;
}

void Sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetMainThreadId() {
    State().MainId.store(CurrentThreadId());
}

TThreadID MainThreadID() {
    return State().MainId.load();
}

bool IsMainThread() {
    return State().MainId.load() == CurrentThreadId();
}

void RunInMainThread(const std::function<void()>& method, const void* owner) {
    if (IsMainThread()) {
        method();
        return;
    }
    TQueueState& s = State();
    TSyncRecord record;
    {
        std::lock_guard lock(s.Lock);
        Push(s, TCall{[&method] { method(); }, owner, &record});
    }
    // The record lives on this stack, so this frame must not be left before the GUI thread is done
    // with it, not even when the wake-up hook fails.
    std::exception_ptr hookError;
    try {
        NotifyQueued();
    } catch (...) {
        hookError = std::current_exception();
    }
    std::unique_lock lock(s.Lock);
    s.Completed.wait(lock, [&] { return record.Done; });
    lock.unlock();
    if (record.Error)
        std::rethrow_exception(record.Error);
    if (hookError)
        std::rethrow_exception(hookError);
}

void QueueInMainThread(std::function<void()> method, const void* owner) {
    if (!method)
        return;
    TQueueState& s = State();
    {
        std::lock_guard lock(s.Lock);
        Push(s, TCall{std::move(method), owner, nullptr});
    }
    NotifyQueued();
}

void RemoveQueuedCalls(const void* owner) {
    if (!owner)
        return;
    TQueueState& s = State();
    std::vector<TCall> dropped; // destroyed outside the lock: captured objects may queue or remove calls
    {
        std::lock_guard lock(s.Lock);
        for (TLane& l : s.Lanes) {
            auto keep = std::stable_partition(l.Calls.begin(), l.Calls.end(),
                                              [&](const TCall& c) { return c.Sync || c.Owner != owner; });
            std::move(keep, l.Calls.end(), std::back_inserter(dropped));
            l.Calls.erase(keep, l.Calls.end());
        }
        s.Pending.store(s.Pending.load(std::memory_order_relaxed) - dropped.size(),
                        std::memory_order_release);
    }
}

namespace {

constexpr std::uint64_t kNoEnd = std::numeric_limits<std::uint64_t>::max();

// Runs the calls pending now, a call of each thread with calls in turn, until the clock reaches `untilMs`
// after one call at least; the calls left keep their places. A call that queues another must not keep
// this going forever, so what is queued meanwhile waits.
bool RunPendingCalls(TQueueState& s, std::unique_lock<std::mutex>& lock, std::uint64_t untilMs) {
    const std::uint64_t before = s.Queued;
    bool ran = false;
    while (TLane* lane = NextLane(s, before)) {
        TSyncRecord* sync = lane->Calls.front().Sync;
        std::exception_ptr error;
        {
            TCall call = std::move(lane->Calls.front());
            lane->Calls.pop_front();
            s.Pending.store(s.Pending.load(std::memory_order_relaxed) - 1, std::memory_order_release);
            s.ServedTag = std::max(s.ServedTag, call.Tag);
            lock.unlock();
            ran = true;
            if (sync) {
                try {
                    call.Method();
                } catch (...) {
                    error = std::current_exception();
                }
            } else {
                call.Method(); // an exception leaves the lock released and the rest queued
            }
        }
        const bool over = untilMs != kNoEnd && SystemClock().MonotonicMilliseconds() >= untilMs;
        lock.lock();
        if (sync) {
            sync->Error = error;
            sync->Done = true;
            s.Completed.notify_all();
        }
        if (over)
            break;
    }
    return ran;
}

} // namespace

bool CheckSynchronize(int timeoutMs) {
    RequireMainThread("CheckSynchronize");
    TQueueState& s = State();
    if (timeoutMs <= 0 && !SynchronizeCallsWaiting())
        return false;
    std::unique_lock lock(s.Lock);
    if (s.Pending.load(std::memory_order_relaxed) == 0 && timeoutMs > 0) {
        const std::uint64_t wakes = s.Wakes;
        s.Arrived.wait_for(lock, milliseconds(timeoutMs), [&] {
            return s.Pending.load(std::memory_order_relaxed) != 0 || s.Wakes != wakes;
        });
    }
    return RunPendingCalls(s, lock, kNoEnd);
}

bool CheckSynchronizeUntil(std::uint64_t untilMs) {
    RequireMainThread("CheckSynchronizeUntil");
    if (!SynchronizeCallsWaiting())
        return false;
    TQueueState& s = State();
    std::unique_lock lock(s.Lock);
    return RunPendingCalls(s, lock, untilMs);
}

bool SynchronizeCallsWaiting() {
    return State().Pending.load(std::memory_order_acquire) != 0;
}

void SetWakeMainThreadHandler(std::function<void()> handler) {
    TQueueState& s = State();
    std::function<void()> old;
    std::lock_guard lock(s.HookLock);
    old.swap(s.WakeHandler);
    s.WakeHandler = std::move(handler);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    RequireMainThread("PumpUntil");
    const auto deadline = steady_clock::now() + milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const std::uint64_t wakes = WakeCount(); // read before done(), so a wake-up in between counts
        if (done())
            return true;
        if (CheckSynchronize(0))
            continue;
        steady_clock::duration slice = PollSlice;
        if (timeoutMs >= 0) {
            const auto now = steady_clock::now();
            if (now >= deadline)
                return done();
            slice = std::min(slice, deadline - now);
        }
        WaitForWork(wakes, slice);
    }
}

namespace detail {

void WakeMainThread() {
    TQueueState& s = State();
    {
        std::lock_guard lock(s.Lock);
        ++s.Wakes;
    }
    s.Arrived.notify_all();
}

void ServeUntil(const std::function<bool()>& done) {
    RequireMainThread("ServeUntil");
    std::vector<std::exception_ptr> errors;
    for (;;) {
        const std::uint64_t wakes = WakeCount();
        if (done())
            break;
        bool ran = false;
        try {
            ran = CheckSynchronize(0);
        } catch (...) {
            errors.push_back(std::current_exception());
            ran = true;
        }
        if (!ran)
            WaitForWork(wakes, PollSlice);
    }
    for (auto& error : errors)
        QueueInMainThread([error] { std::rethrow_exception(error); });
}

} // namespace detail

} // namespace plat
