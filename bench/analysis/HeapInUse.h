// The heap a benchmark's process holds in use, as the allocator counts it.
#pragma once

#include <malloc.h>

// In bytes, the large blocks the allocator maps of their own included.
inline long long HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}
