// The clock the start-up probes and the benchmark that starts them share, and how a probe reports on it.
#pragma once

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

inline int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Writes the clock's reading (8 bytes) to the file descriptor the probe's argument names.
inline bool ReportNow(const char* Argument) {
    const int64_t ns = MonotonicNanoseconds();
    return write(std::atoi(Argument), &ns, sizeof ns) == sizeof ns;
}
