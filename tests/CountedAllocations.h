// The bytes a program allocates through operator new, for tests that check how work grows with the
// data: a step over every row on each row added shows as bytes that grow with the square of the rows.
// It replaces the program's operator new and delete, so it goes into one source of a program of its own
// (lumetra_test_program), never into an area's shared test program.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace counted_allocations {

struct TTotals {
    std::atomic<uint64_t> Allocated{0}; // every byte handed out so far
    std::atomic<int64_t> Live{0};       // the bytes handed out and not yet given back
    std::atomic<int64_t> LiveBlocks{0}; // the blocks handed out and not yet given back
};

inline TTotals& Totals() {
    static TTotals totals;
    return totals;
}

inline uint64_t AllocatedBytes() {
    return Totals().Allocated.load(std::memory_order_relaxed);
}

inline int64_t LiveBytes() {
    return Totals().Live.load(std::memory_order_relaxed);
}

// The heap the live blocks take, as the allocator counts what it holds in use: each block with the word
// before it that the allocator keeps its size in.
inline int64_t LiveHeapBytes() {
    return LiveBytes() +
           static_cast<int64_t>(sizeof(size_t)) * Totals().LiveBlocks.load(std::memory_order_relaxed);
}

} // namespace counted_allocations

void* operator new(std::size_t Size) {
    void* p = std::malloc(Size == 0 ? 1 : Size);
    if (!p)
        throw std::bad_alloc();
    // What the block really holds, so that its release takes back the same figure.
    const size_t held = malloc_usable_size(p);
    counted_allocations::Totals().Allocated.fetch_add(held, std::memory_order_relaxed);
    counted_allocations::Totals().Live.fetch_add(static_cast<int64_t>(held), std::memory_order_relaxed);
    counted_allocations::Totals().LiveBlocks.fetch_add(1, std::memory_order_relaxed);
    return p;
}

// Kept out of line: inlined where the block was taken, gcc takes the free for a mismatch with the new.
[[gnu::noinline]] void operator delete(void* Block) noexcept {
    if (!Block)
        return;
    counted_allocations::Totals().Live.fetch_sub(static_cast<int64_t>(malloc_usable_size(Block)),
                                                 std::memory_order_relaxed);
    counted_allocations::Totals().LiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(Block);
}

void operator delete(void* Block, std::size_t) noexcept {
    operator delete(Block);
}

// Every other form of the plain operators goes through the two above, so that no block is taken by one
// allocator and given back to another (the standard library's temporary buffers use the nothrow form).
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    try {
        return operator new(Size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t Size) {
    return operator new(Size);
}

void* operator new[](std::size_t Size, const std::nothrow_t& Tag) noexcept {
    return operator new(Size, Tag);
}

void operator delete(void* Block, const std::nothrow_t&) noexcept {
    operator delete(Block);
}

void operator delete[](void* Block) noexcept {
    operator delete(Block);
}

void operator delete[](void* Block, std::size_t) noexcept {
    operator delete(Block);
}

void operator delete[](void* Block, const std::nothrow_t&) noexcept {
    operator delete(Block);
}
