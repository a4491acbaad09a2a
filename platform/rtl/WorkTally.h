// What the list routines of this thread have done so far, in entries: a test takes the tally before and
// after a command and checks that the command's work grows with its data, not with its square. Counting
// entries rather than time keeps such a check true on a busy machine.
#pragma once

#include <cstdint>

namespace plat {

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

} // namespace plat
