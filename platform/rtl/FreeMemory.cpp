#include "platform/rtl/FreeMemory.h"

#include <atomic>

#include "platform/rtl/StartHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat {

namespace {

std::atomic<uint64_t> GReturns{0};

} // namespace

void ReturnFreeMemory() {
    GReturns.fetch_add(1, std::memory_order_relaxed);
#if defined(__GLIBC__)
    // The reserve at the heap's end stays: the start set it aside for the forms and the next load.
    malloc_trim(kStartHeapReserve);
#endif
}

uint64_t FreeMemoryReturns() {
    return GReturns.load(std::memory_order_relaxed);
}

} // namespace plat
