// What the list routines of this thread have done so far, in entries: a test takes the tally before and
// after a command and checks that the command's work grows with its data, not with its square. Counting
// entries rather than time keeps such a check true on a busy machine.
//
// The count is an add to a thread's variable in the tightest loops of the lists, which a program that no
// test reads has no use for: a build without the tests defines LUMETRA_NO_WORK_TALLY, and the routines
// below then compile to nothing (and the tally itself is not there to be read by mistake).
#pragma once

#include <cstdint>

namespace plat {

#ifndef LUMETRA_NO_WORK_TALLY

struct TWorkTally {
    // Entries looked at: by a search for one entry, or by a walk that tells every entry of a list.
    uint64_t Visited = 0;
    // Entries moved to close or open a gap in a list.
    uint64_t Moved = 0;

    uint64_t Total() const { return Visited + Moved; }
};

inline TWorkTally& WorkTally() {
    static thread_local TWorkTally tally;
    return tally;
}

inline void TallyVisited(uint64_t Entries) {
    WorkTally().Visited += Entries;
}

inline void TallyMoved(uint64_t Entries) {
    WorkTally().Moved += Entries;
}

#else

inline void TallyVisited(uint64_t) {}
inline void TallyMoved(uint64_t) {}

#endif

} // namespace plat
