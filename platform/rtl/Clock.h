// The process clock: monotonic milliseconds for timeouts and intervals, and the local wall time for
// dates. Everything that asks for the time goes through it, so tests can put in a clock they advance.
#pragma once

#include "platform/rtl/DateTime.h"

#include <atomic>
#include <cstdint>

namespace plat {

class IClock {
public:
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual uint64_t MonotonicMilliseconds() const = 0;
    // The same clock as it stood at the system's last tick, a few milliseconds behind at most, read for a
    // fraction of the cost: for a loop that asks at every step how long it has gone on.
    virtual uint64_t CoarseMonotonicMilliseconds() const { return MonotonicMilliseconds(); }
    // The local date and time.
    virtual TDateTime LocalNow() const = 0;

protected:
    // Nothing is freed through the interface. Left trivial, the real clock is never taken apart, so a
    // thread that asks for the time as the program exits still gets it.
    ~IClock() = default;
};

namespace detail {
// The clock in use: in place before any object of the program is made.
extern std::atomic<IClock*> CurrentClock;
} // namespace detail

// The clock in use (the real one unless a test replaced it). Inline, as what reads it is: the event loop
// asks at every message.
inline IClock& SystemClock() {
    return *detail::CurrentClock.load(std::memory_order_acquire);
}
// The real clock, whatever SystemClock() currently answers.
IClock& RealClock();
// Puts in another clock and answers the previous one; null puts back the real clock. The caller keeps
// ownership and must keep the clock alive while it is in use.
IClock* SetClock(IClock* clock);

// Milliseconds of the process clock in 32 bits: wraps to 0 after about 49.7 days, so intervals must be
// taken as unsigned differences.
inline uint64_t GetTickCount64() {
    return SystemClock().MonotonicMilliseconds();
}
inline uint32_t GetTickCount() {
    return static_cast<uint32_t>(GetTickCount64());
}

// A clock that moves only when told. Safe to read from other threads while a test advances it.
class TFakeClock : public IClock {
public:
    explicit TFakeClock(uint64_t startMilliseconds = 0, TDateTime startTime = 45292.0 /* 2024-01-01 */);
    uint64_t MonotonicMilliseconds() const override;
    uint64_t CoarseMonotonicMilliseconds() const override {
        return FMilliseconds.load(std::memory_order_acquire);
    }
    TDateTime LocalNow() const override;
    // Moves both the monotonic and the wall time forward.
    void Advance(uint64_t milliseconds);
    // Sets the wall time only (the monotonic time keeps going forward, like a user changing the clock).
    void SetLocalNow(TDateTime now);

private:
    std::atomic<uint64_t> FMilliseconds;
    std::atomic<int64_t> FWallOffset; // wall time (ms since 1899-12-30) minus monotonic time
};

// Puts a clock in for its lifetime (tests).
class TScopedClock {
public:
    explicit TScopedClock(IClock& clock) : FPrevious(SetClock(&clock)) {}
    ~TScopedClock() { SetClock(FPrevious); }
    TScopedClock(const TScopedClock&) = delete;
    TScopedClock& operator=(const TScopedClock&) = delete;

private:
    IClock* FPrevious;
};

} // namespace plat
