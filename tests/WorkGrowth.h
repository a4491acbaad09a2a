// For tests that a command's work grows in proportion to its data: the entries that list routines
// searched and moved, counted by this thread's tally, at one size and at ten times that size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/WorkTally.h"

#ifdef LUMETRA_NO_WORK_TALLY
#error "The tests read the work tally, which this build leaves out: build them with LUMETRA_TESTS on."
#endif

// The entries the step searched or moved.
inline uint64_t WorkOf(const std::function<void()>& Step) {
    const uint64_t before = plat::WorkTally().Total();
    Step();
    return plat::WorkTally().Total() - before;
}

// Ten times the data costs at most twelve times the work; both figures go into the test's record
// under Key.
inline void ExpectWorkInProportion(uint64_t Work, uint64_t TenfoldWork, const std::string& Key) {
    ::testing::Test::RecordProperty(Key, std::to_string(Work) + " then " + std::to_string(TenfoldWork));
    EXPECT_LE(TenfoldWork, 12 * Work) << Key << ": " << Work << " entries searched or moved, then "
                                      << TenfoldWork << " for ten times the data";
}
