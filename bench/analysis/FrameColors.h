#pragma once

#include <cstdint>

namespace lumetra::bench {

// A colour of its own for every frame of a benchmark's document: 0x010203 is odd, so no two of 2^24 frames
// share one. Unsigned, since a hundred thousand frames times the step overflows an int.
inline int32_t DistinctFrameColor(int Frame) {
    return static_cast<int32_t>((0x0000FFu + static_cast<uint32_t>(Frame) * 0x010203u) & 0xFFFFFFu);
}

} // namespace lumetra::bench
