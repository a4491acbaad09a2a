#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "platform/rtl/TwoEndedArray.h"
#include "tests/WorkGrowth.h"

using plat::TTwoEndedArray;

namespace {

// An entry that counts how often entries were moved or copied.
struct TMoveCounted {
    static inline uint64_t Moves = 0;
    std::string Text;
    TMoveCounted() = default;
    explicit TMoveCounted(std::string S) : Text(std::move(S)) {}
    TMoveCounted(const TMoveCounted& Other) : Text(Other.Text) { ++Moves; }
    TMoveCounted(TMoveCounted&& Other) noexcept : Text(std::move(Other.Text)) { ++Moves; }
    TMoveCounted& operator=(const TMoveCounted& Other) {
        Text = Other.Text;
        ++Moves;
        return *this;
    }
    TMoveCounted& operator=(TMoveCounted&& Other) noexcept {
        Text = std::move(Other.Text);
        ++Moves;
        return *this;
    }
};

void ExpectSame(const TTwoEndedArray<TMoveCounted>& Array, const std::deque<std::string>& Model) {
    ASSERT_EQ(Array.size(), Model.size());
    for (size_t i = 0; i < Model.size(); ++i)
        ASSERT_EQ(Array[i].Text, Model[i]) << "at " << i;
    // One block, in order.
    if (!Model.empty()) {
        EXPECT_EQ(Array.end() - Array.begin(), static_cast<std::ptrdiff_t>(Model.size()));
    }
}

// The block holds at most a dozen slots an entry, and a few, whatever the list went through.
::testing::AssertionResult TheBlockFollowsTheEntries(const TTwoEndedArray<TMoveCounted>& Array) {
    if (Array.capacity() <= 12 * Array.size() + 40)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Array.capacity() << " slots for " << Array.size() << " entries";
}

// Inserts and erases where a list box's rows come and go: at either end and in between, against a
// deque, through growth, a spare front and the fitting of a list that shrank; the block follows the
// entries throughout.
TEST(TwoEndedArray, KeepsTheEntriesInOrderWhereverTheyComeAndGo) {
    struct TMix {
        const char* Name;
        int InsertFront, InsertBack; // of 10 inserts, those at the front and at the back; the rest anywhere
        int EraseFront, EraseBack;   // the same of 10 erases
        int InsertShare;             // of 10 operations, the inserts in the first half of the run
        int LaterInsertShare;        // and in the second
    };
    const TMix mixes[] = {
        {"front", 10, 0, 10, 0, 5, 5},
        {"back", 0, 10, 0, 10, 5, 5},
        {"anywhere", 0, 0, 0, 0, 5, 5},
        {"mixed", 4, 4, 4, 4, 6, 6},
        {"shrinking", 3, 3, 3, 3, 3, 3},
        // Lists that grow and then empty, the entries coming at one end and going at the other.
        {"in at the front, out at the back", 10, 0, 0, 10, 8, 1},
        {"in at the back, out at the front", 0, 10, 10, 0, 8, 1},
    };
    constexpr int kSteps = 20000;
    for (const TMix& mix : mixes) {
        SCOPED_TRACE(mix.Name);
        std::mt19937 random(7);
        TTwoEndedArray<TMoveCounted> array;
        std::deque<std::string> model;
        for (int step = 0; step < kSteps; ++step) {
            const int where = static_cast<int>(random() % 10);
            const int insertShare = step < kSteps / 2 ? mix.InsertShare : mix.LaterInsertShare;
            const bool insert = model.empty() || static_cast<int>(random() % 10) < insertShare;
            const size_t limit = insert ? model.size() + 1 : model.size();
            size_t index = random() % limit;
            const int front = insert ? mix.InsertFront : mix.EraseFront;
            const int back = insert ? mix.InsertBack : mix.EraseBack;
            if (where < front)
                index = 0;
            else if (where < front + back)
                index = limit - 1;
            if (insert) {
                const std::string text = "row " + std::to_string(step);
                array.insert(index, TMoveCounted(text));
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(index), text);
            } else {
                array.erase(index);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(index));
            }
            const ::testing::AssertionResult followed = TheBlockFollowsTheEntries(array);
            EXPECT_TRUE(followed) << "at step " << step;
            if (!followed)
                break;
            if (step % 997 == 0)
                ExpectSame(array, model);
        }
        ExpectSame(array, model);
        array.truncate(model.size() / 3);
        model.resize(model.size() / 3);
        ExpectSame(array, model);
        EXPECT_TRUE(TheBlockFollowsTheEntries(array));
        array.clear();
        ExpectSame(array, {});
    }
}

// A full list that gains one entry at one end and then loses all but a few at the other: the spare
// slots the gain opened go with the entries, and the block with them.
TEST(TwoEndedArray, TheBlockShrinksWithTheEntriesWhicheverEndTheyLeaveFrom) {
    constexpr size_t kEntries = 100000;
    constexpr size_t kLeft = 10;
    for (const bool gainAtTheFront : {true, false}) {
        SCOPED_TRACE(gainAtTheFront ? "one in at the front, the rest out at the back"
                                    : "one in at the back, the rest out at the front");
        TTwoEndedArray<TMoveCounted> array;
        for (size_t i = 0; i < kEntries; ++i)
            array.insert(array.size(), TMoveCounted("r"));
        array.insert(gainAtTheFront ? 0 : array.size(), TMoveCounted("new"));
        while (array.size() > kLeft)
            array.erase(gainAtTheFront ? array.size() - 1 : 0);
        EXPECT_TRUE(TheBlockFollowsTheEntries(array));
        EXPECT_EQ(array[gainAtTheFront ? 0 : kLeft - 1].Text, "new");
    }
}

// Filled and then emptied from the front, from the back, or filled at the front: each entry moves a
// few times however many there are, not once for each entry beside it.
TEST(TwoEndedArray, EachEndCostsAFewMovesAnEntry) {
    enum TWay { wFillBackEmptyFront, wFillBackEmptyBack, wFillFrontEmptyFront };
    for (TWay way : {wFillBackEmptyFront, wFillBackEmptyBack, wFillFrontEmptyFront}) {
        SCOPED_TRACE(way);
        constexpr size_t kEntries = 100000;
        TTwoEndedArray<TMoveCounted> array;
        TMoveCounted::Moves = 0;
        for (size_t i = 0; i < kEntries; ++i)
            array.insert(way == wFillFrontEmptyFront ? 0 : array.size(), TMoveCounted("r"));
        while (!array.empty())
            array.erase(way == wFillBackEmptyBack ? array.size() - 1 : 0);
        EXPECT_LE(TMoveCounted::Moves, 8 * kEntries);
    }
}

// Hostile mixes of the two ends, where a net loss or gain of one entry lands right after the array
// opened or dropped its spare slots: the entries moved grow with the operations, not with the operations
// times the entries.
TEST(TwoEndedArray, EveryMixAtEitherEndMovesAConstantPerOperation) {
    using TArray = TTwoEndedArray<TMoveCounted>;
    const TMoveCounted one("r");
    const auto last = [](TArray& a) { return a.size() - 1; };
    const struct {
        const char* Name;
        std::function<void(TArray&, size_t Cycle)> Cycle;
    } mixes[] = {
        {"one insert then two erases at the front",
         [&](TArray& a, size_t) {
             a.insert(0, one);
             a.erase(0);
             a.erase(0);
         }},
        {"one insert then two erases at the back",
         [&](TArray& a, size_t) {
             a.insert(a.size(), one);
             a.erase(last(a));
             a.erase(last(a));
         }},
        {"two inserts then an erase at the front",
         [&](TArray& a, size_t) {
             a.insert(0, one);
             a.insert(0, one);
             a.erase(0);
         }},
        {"two erases then an insert at the front",
         [&](TArray& a, size_t) {
             a.erase(0);
             a.erase(0);
             a.insert(0, one);
         }},
        {"one insert at the front, two erases at the back",
         [&](TArray& a, size_t) {
             a.insert(0, one);
             a.erase(last(a));
             a.erase(last(a));
         }},
        {"one insert at the back, two erases at the front",
         [&](TArray& a, size_t) {
             a.insert(a.size(), one);
             a.erase(0);
             a.erase(0);
         }},
        {"alternating ends",
         [&](TArray& a, size_t Cycle) {
             a.insert(Cycle % 2 ? 0 : a.size(), one);
             a.erase(Cycle % 2 ? last(a) : 0);
             a.erase(Cycle % 3 ? 0 : last(a));
         }},
        {"runs in both directions",
         [&](TArray& a, size_t Cycle) {
             // Runs of 32 inserts at the front, then 48 erases there, so the array shrinks run by run.
             if (Cycle % 80 < 32)
                 a.insert(0, one);
             else
                 a.erase(0);
         }},
        {"runs at the back and the front",
         [&](TArray& a, size_t Cycle) {
             if (Cycle % 64 < 32)
                 a.insert(Cycle % 128 < 64 ? 0 : a.size(), one);
             else
                 a.erase(Cycle % 128 < 64 ? last(a) : 0);
         }},
    };
    for (const auto& mix : mixes) {
        SCOPED_TRACE(mix.Name);
        // The entries moved or copied, counted by the entries themselves; a tenth as many cycles as
        // entries, so the shrinking mixes leave most of them.
        const auto movesAt = [&](size_t Entries) {
            TArray array;
            for (size_t i = 0; i < Entries; ++i)
                array.insert(array.size(), one);
            const uint64_t before = TMoveCounted::Moves;
            for (size_t cycle = 0; cycle < Entries / 10; ++cycle)
                mix.Cycle(array, cycle);
            return TMoveCounted::Moves - before;
        };
        ExpectWorkInProportion(movesAt(2000), movesAt(20000), mix.Name);
    }
}

} // namespace
