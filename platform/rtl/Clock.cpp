/*
 * Supplies the real and the fake clock and the atomic pointer that picks between them. SetClock
 * swaps that pointer in one step, without a lock. The fake clock keeps its wall time as an offset
 * from its monotonic count, so advancing the count moves both.
 */
#include "platform/rtl/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace plat {

namespace {

class TRealClock : public IClock {
public:
    uint64_t MonotonicMilliseconds() const override {
        auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    // The steady clock is CLOCK_MONOTONIC; its coarse form counts from the same start.
    uint64_t CoarseMonotonicMilliseconds() const override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
    }

    // Date, time and milliseconds come from a single reading, so they cannot fall on different
    // sides of midnight.
    TDateTime LocalNow() const override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        localtime_r(&ts.tv_sec, &local);
        TDateTime date = 0, time = 0;
        // localtime_r counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
        TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
        // A leap second shows as the last second of its minute.
        TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                      static_cast<int>(ts.tv_nsec / 1000000), time);
        return ComposeDateTime(date, time);
    }
};

constinit TRealClock RealClockInstance;

} // namespace

namespace detail {
constinit std::atomic<IClock*> CurrentClock{&RealClockInstance};
} // namespace detail

IClock& RealClock() {
    return RealClockInstance;
}

IClock* SetClock(IClock* clock) {
    return detail::CurrentClock.exchange(clock ? clock : &RealClockInstance, std::memory_order_acq_rel);
}

TFakeClock::TFakeClock(uint64_t startMilliseconds, TDateTime startTime)
    : FMilliseconds(startMilliseconds), FWallOffset(0) {
    // Needs FMilliseconds already set, since the offset is taken against it. A start of 5000 and a
    // wall time of W ms store W - 5000; after Advance(1000), LocalNow adds 6000 to that and gets W
    // + 1000.
    SetLocalNow(startTime);
}

uint64_t TFakeClock::MonotonicMilliseconds() const {
    return FMilliseconds.load(std::memory_order_acquire);
}

TDateTime TFakeClock::LocalNow() const {
    int64_t wall = static_cast<int64_t>(FMilliseconds.load(std::memory_order_acquire)) +
                   FWallOffset.load(std::memory_order_acquire);
    return static_cast<double>(wall) / MSecsPerDay;
}

void TFakeClock::Advance(uint64_t milliseconds) {
    FMilliseconds.fetch_add(milliseconds, std::memory_order_acq_rel);
}

void TFakeClock::SetLocalNow(TDateTime now) {
    // Rounded, because a time held as a fraction of a day can land just below a whole millisecond,
    // which truncation would lose.
    int64_t wall = std::llround(now * MSecsPerDay);
    FWallOffset.store(wall - static_cast<int64_t>(FMilliseconds.load(std::memory_order_acquire)),
                      std::memory_order_release);
}

} // namespace plat
