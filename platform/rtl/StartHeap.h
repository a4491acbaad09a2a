// The heap a program's start grows into: set aside at once and backed by large pages where the system
// has them, so that building the forms does not fault it in a small page at a time.
#pragma once

#include <cstddef>

namespace plat {

// What a start allocates after the window system opens, with room to spare; the heap keeps this much
// free at its end when it grows and when it is trimmed.
constexpr size_t kStartHeapReserve = size_t(8) << 20;

// Grows the heap by a reserve and asks for large pages under it, with the small pages below the first
// large one mapped at once; later growth keeps such a reserve.
// Only the first call does anything. Gives the bytes asked to be backed by large pages (0 where none).
size_t ReserveStartHeap();

} // namespace plat
