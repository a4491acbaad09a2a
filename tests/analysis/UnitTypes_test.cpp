/*
 * Exercises TPeaksObject as two separate lists of numbers, peaks and valleys, that are added to,
 * deleted from, truncated, replaced and cleared. All tests but the last start from the lists
 * Found() builds, and table cases take a fresh copy each time because the calls change the object.
 * Peaks() and Valleys() copy the lists out through the counts and indexed reads, so one comparison
 * covers contents and order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "analysis/UnitTypes.h"
#include "platform/rtl/Exception.h"

using analysis::TPeaksObject;

namespace {

// Stops at PeakCount() because PeakAt raises beyond it; an empty list gives an empty vector.
std::vector<int> Peaks(const TPeaksObject& p) {
    std::vector<int> v;
    for (int i = 0; i < p.PeakCount(); ++i)
        v.push_back(p.PeakAt(i));
    return v;
}

std::vector<int> Valleys(const TPeaksObject& p) {
    std::vector<int> v;
    for (int i = 0; i < p.ValleyCount(); ++i)
        v.push_back(p.ValleyAt(i));
    return v;
}

// Peaks 10, 30, 50, 70 with valleys 20, 40, 60 between them, as the peak finder leaves them.
TPeaksObject Found() {
    TPeaksObject p;
    for (int i = 0; i < 4; ++i) {
        p.AddPeak(10 + 20 * i);
        if (i < 3)
            p.AddValley(20 + 20 * i);
    }
    return p;
}

TEST(PeaksObject, StartsEmptyAndAddsInOrder) {
    TPeaksObject p;
    EXPECT_EQ(p.PeakCount(), 0);
    EXPECT_EQ(p.ValleyCount(), 0);
    const TPeaksObject found = Found();
    EXPECT_EQ(Peaks(found), (std::vector<int>{10, 30, 50, 70}));
    EXPECT_EQ(Valleys(found), (std::vector<int>{20, 40, 60}));
}

TEST(PeaksObject, ClearThenAdd) {
    TPeaksObject p = Found();
    p.ClearPeaks();
    // ClearPeaks empties the valleys too, not only the peaks.
    EXPECT_EQ(p.ValleyCount(), 0);
    p.AddPeak(7);
    EXPECT_EQ(p.PeakCount(), 1);
    EXPECT_EQ(p.PeakAt(0), 7);
}

TEST(PeaksObject, DeleteByPosition) {
    // Positions 4 and -1 lie just outside 0 to 3: deleting there changes nothing, whereas reading
    // there raises.
    const struct {
        int Position;
        std::vector<int> Peaks;
    } cases[] = {
        {3, {10, 30, 50}},     {0, {30, 50, 70}},      {1, {10, 50, 70}},
        {4, {10, 30, 50, 70}}, {-1, {10, 30, 50, 70}},
    };
    for (const auto& c : cases) {
        TPeaksObject p = Found();
        p.DeletePeak(c.Position);
        EXPECT_EQ(Peaks(p), c.Peaks) << c.Position;
        EXPECT_EQ(Valleys(p), (std::vector<int>{20, 40, 60}));
    }
    TPeaksObject p = Found();
    // Deleting position 1 removes 40 and leaves 20, 60, so position 2 is then past the end and the
    // second call has no effect.
    p.DeleteValley(1);
    p.DeleteValley(2);
    EXPECT_EQ(Valleys(p), (std::vector<int>{20, 60}));
    EXPECT_EQ(p.PeakCount(), 4);
}

TEST(PeaksObject, TruncateKeepsTheFirstEntries) {
    // N is the number of entries kept from the front: 9 exceeds the three valleys and keeps them
    // all, -2 counts as 0.
    const struct {
        int N;
        std::vector<int> Valleys;
    } cases[] = {{1, {20}}, {0, {}}, {3, {20, 40, 60}}, {9, {20, 40, 60}}, {-2, {}}};
    for (const auto& c : cases) {
        TPeaksObject p = Found();
        p.TruncateValleys(c.N);
        EXPECT_EQ(Valleys(p), c.Valleys) << c.N;
        EXPECT_EQ(Peaks(p), (std::vector<int>{10, 30, 50, 70}));
    }
    TPeaksObject p = Found();
    p.TruncatePeaks(2);
    EXPECT_EQ(Peaks(p), (std::vector<int>{10, 30}));
    EXPECT_EQ(p.ValleyCount(), 3);
}

TEST(PeaksObject, ReadingOutsideTheListRaises) {
    const TPeaksObject p = Found();
    EXPECT_THROW(p.PeakAt(4), plat::EListError);
    EXPECT_THROW(p.PeakAt(-1), plat::EListError);
    EXPECT_THROW(p.ValleyAt(3), plat::EListError);
}

// A mark asks whether its point is a peak; the answer follows every change of the list.
TEST(PeaksObject, IsPeakFollowsTheList) {
    TPeaksObject peaks;
    EXPECT_FALSE(peaks.IsPeak(0));
    peaks.AddPeak(4);
    peaks.AddValley(6);
    peaks.AddPeak(9);
    EXPECT_TRUE(peaks.IsPeak(4));
    EXPECT_TRUE(peaks.IsPeak(9));
    EXPECT_FALSE(peaks.IsPeak(6)) << "a valley is no peak";
    peaks.AddPeak(12);
    EXPECT_TRUE(peaks.IsPeak(12));
    // Takes a position, not a value: 0 removes 4 and leaves 9, 12, which the truncation then cuts
    // to 9.
    peaks.DeletePeak(0);
    EXPECT_FALSE(peaks.IsPeak(4));
    peaks.TruncatePeaks(1);
    EXPECT_FALSE(peaks.IsPeak(12));
    EXPECT_TRUE(peaks.IsPeak(9));
    peaks.SetPeaks({1, 2}, {});
    EXPECT_TRUE(peaks.IsPeak(2));
    EXPECT_FALSE(peaks.IsPeak(9));
    peaks.ClearPeaks();
    EXPECT_FALSE(peaks.IsPeak(1));
}

} // namespace
