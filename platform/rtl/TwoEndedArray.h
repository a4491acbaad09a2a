// An array in one block that gives and takes entries at either end without moving the others: rows a
// program adds one by one and frees one by one from the front as from the back.
//
// A deque does the same, but in blocks of a few entries each, taken one after another while the program
// allocates its own objects between them: a list that outlives half of those objects then holds small
// blocks all through the memory they left, and the allocator hands that memory back to the system one
// gap at a time. One block leaves at most one gap.
//
// The entries live in a vector behind a run of spare slots (default values) at its front. An entry taken
// from the front half moves the entries before it one slot on. Inserting into the front half when no
// spare slot is left first opens as many spare slots as there are entries; the spare slots are dropped,
// in one move of the entries, only once they outnumber the entries twice over, whichever end the entries
// left from. Between the two stands a run of takings and insertions in proportion to the entries moved,
// whatever their mix: so each end costs a constant per entry, amortized, as a deque's does. The vector's
// own growth and the fitting of a list that shrank keep the same kind of distance.
//
// The memory follows the entries in every mix: the spare front slots stay below twice the entries and
// the block below four times the slots in use, so a list holds at most a dozen slots an entry (and a
// few): one insertion at the top of a full list, then its rows taken from the bottom, gives the block
// back as the rows go.
//
// Every entry moved is counted in this thread's work tally (WorkTally.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/rtl/WorkTally.h"

namespace plat {

template <class T> class TTwoEndedArray {
public:
    using iterator = T*;
    using const_iterator = const T*;

    size_t size() const { return FStore.size() - FFirst; }
    bool empty() const { return size() == 0; }
    T* begin() { return FStore.data() + FFirst; }
    T* end() { return FStore.data() + FStore.size(); }
    const T* begin() const { return FStore.data() + FFirst; }
    const T* end() const { return FStore.data() + FStore.size(); }
    T& operator[](size_t Index) { return begin()[Index]; }
    const T& operator[](size_t Index) const { return begin()[Index]; }

    // Index is at most size(). The entries on the nearer side of it move one slot each.
    void insert(size_t Index, T Value) {
        if (Index < size() / 2) {
            if (FFirst == 0)
                OpenFront();
            --FFirst;
            std::move(begin() + 1, begin() + 1 + Index, begin());
            TallyMoved(Index);
            begin()[Index] = std::move(Value);
        } else {
            if (FStore.size() == FStore.capacity())
                TallyMoved(FStore.size());
            TallyMoved(size() - Index);
            FStore.insert(FStore.begin() + static_cast<std::ptrdiff_t>(FFirst + Index), std::move(Value));
        }
    }

    // Index is below size(). The entries on the nearer side of it move one slot each.
    void erase(size_t Index) {
        if (Index < size() / 2) {
            std::move_backward(begin(), begin() + Index, begin() + Index + 1);
            TallyMoved(Index);
            *begin() = T();
            ++FFirst;
        } else {
            TallyMoved(size() - Index - 1);
            FStore.erase(FStore.begin() + static_cast<std::ptrdiff_t>(FFirst + Index));
        }
        FollowTheEntries();
    }

    // Keeps the first Count entries (at most size()).
    void truncate(size_t Count) {
        FStore.resize(FFirst + Count);
        FollowTheEntries();
    }

    // The slots of the block, spare ones included: what the entries cost in memory.
    size_t capacity() const { return FStore.capacity(); }

    // Gives the block back too.
    void clear() {
        std::vector<T>().swap(FStore);
        FFirst = 0;
    }

private:
    static constexpr size_t kFewSpare = 8;

    // As many spare slots at the front as there are entries (at least a few).
    void OpenFront() {
        const size_t spare = std::max(size(), kFewSpare);
        std::vector<T> store;
        store.reserve(spare + FStore.size() + 1);
        store.resize(spare);
        std::move(FStore.begin(), FStore.end(), std::back_inserter(store));
        TallyMoved(FStore.size());
        FStore.swap(store);
        FFirst = spare;
    }

    // After a taking at either end: the spare front slots are entries' worth of memory too.
    void FollowTheEntries() {
        if (FFirst > 2 * size() + kFewSpare)
            DropFront();
        else
            KeepFitting();
    }

    void DropFront() {
        TallyMoved(size());
        FStore.erase(FStore.begin(), FStore.begin() + static_cast<std::ptrdiff_t>(FFirst));
        FFirst = 0;
        KeepFitting();
    }

    // A list that lost most of its entries gives back the block it needed for them: a quarter in use
    // moves into a block of its size, which the losses since the block was last fitted paid for.
    void KeepFitting() {
        if (FStore.size() < FStore.capacity() / 4) {
            TallyMoved(size());
            if (FFirst > 0) {
                FStore.erase(FStore.begin(), FStore.begin() + static_cast<std::ptrdiff_t>(FFirst));
                FFirst = 0;
            }
            FStore.shrink_to_fit();
        }
    }

    std::vector<T> FStore;
    // The spare slots before the first entry.
    size_t FFirst = 0;
};

} // namespace plat
