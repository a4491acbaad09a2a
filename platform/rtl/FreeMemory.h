// Giving the memory a free of many objects leaves behind back to the system. The heap keeps the pages of
// what was freed amid what is still in use, so a program that loads and frees large data sets through a
// day would hold as much as it ever held.
#pragma once

#include <cstdint>

namespace plat {

// Hands the heap's unused pages back to the system, where the allocator can; a no-op elsewhere. It walks
// the whole heap: call it once when a free of many objects is over, not for each object.
void ReturnFreeMemory();

// How often ReturnFreeMemory has run in this process: what a check that a free returns its memory once
// reads before and after the free.
uint64_t FreeMemoryReturns();

} // namespace plat
