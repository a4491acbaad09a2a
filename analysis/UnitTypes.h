// The arrays the numerical routines pass around, and the peak list each frame of a chart window
// carries: the point indices where the peak finder found peaks and valleys.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <unordered_set>
#include <vector>

#include "platform/rtl/Object.h"

namespace analysis {

using TIntArray = std::vector<int32_t>;
using TDoubleArray = std::vector<double>;
// Rows of doubles; a square matrix is n rows of n doubles.
using TDoubleMatrixArray = std::vector<TDoubleArray>;

// Peaks and valleys of one frame, as 0-based point indices in the order found. Positions passed to
// these operations are places in the lists, not point indices.
class TPeaksObject : public plat::TObject {
    PLAT_CLASS(TPeaksObject)
public:
    TPeaksObject() = default;
    ~TPeaksObject() override = default;
    // A copy takes the lists; its lookup is made when it is first asked.
    TPeaksObject(const TPeaksObject& Other)
        : TObject(Other), FPeaks(Other.FPeaks), FValleys(Other.FValleys) {}
    TPeaksObject& operator=(const TPeaksObject& Other) {
        FPeaks = Other.FPeaks;
        FValleys = Other.FValleys;
        FLookupValid = false;
        return *this;
    }

    void AddPeak(int32_t Index) {
        FPeaks.push_back(Index);
        FLookupValid = false;
    }
    void AddValley(int32_t Index) { FValleys.push_back(Index); }
    void ClearPeaks();
    // Takes both lists whole.
    void SetPeaks(TIntArray Peaks, TIntArray Valleys);
    // A position outside the list changes nothing.
    void DeletePeak(int32_t Position);
    void DeleteValley(int32_t Position);
    int32_t PeakCount() const { return static_cast<int32_t>(FPeaks.size()); }
    int32_t ValleyCount() const { return static_cast<int32_t>(FValleys.size()); }
    // Raise EListError for a position outside the list.
    int32_t PeakAt(int32_t Position) const;
    int32_t ValleyAt(int32_t Position) const;
    // Keep the first N entries; nothing when the list is not longer. A negative N keeps none.
    void TruncatePeaks(int32_t N);
    void TruncateValleys(int32_t N);
    // Whether the point is one of the peaks. A mark is asked for at every point on every paint, so the
    // answer comes from a set made once after each change of the list.
    bool IsPeak(int32_t PointIndex) const;

private:
    TIntArray FPeaks;
    TIntArray FValleys;
    // Made when a point is first asked about: most frames never show their peaks, and a chart window
    // holds a peak list for each of up to 100 000 frames.
    mutable std::unique_ptr<std::unordered_set<int32_t>> FLookup;
    mutable bool FLookupValid = false;
};

// --- Filters of a peak list ---
// Peaks[k] goes with Valleys[k], the valley after it (the last peak may have none): a peak that goes
// takes its valley along. Each filter keeps the order of what stays and costs in proportion to the peaks
// (the highest ones: n log n at worst). Entries are read only through the caller's functions, so any
// entry type serves.

namespace peak_list_detail {
// Keeps the entries whose flag is set, moving each survivor once.
template <class TEntry>
void KeepFlagged(std::vector<TEntry>& Peaks, std::vector<TEntry>& Valleys, const std::vector<char>& Keep) {
    auto compact = [&Keep](std::vector<TEntry>& List) {
        const size_t n = std::min(List.size(), Keep.size());
        size_t out = 0;
        for (size_t j = 0; j < n; ++j)
            if (Keep[j]) {
                if (out != j)
                    List[out] = std::move(List[j]);
                ++out;
            }
        // Valleys past the last peak have no peak to go with and stay.
        for (size_t j = n; j < List.size(); ++j, ++out)
            if (out != j)
                List[out] = std::move(List[j]);
        List.erase(List.begin() + static_cast<std::ptrdiff_t>(out), List.end());
    };
    compact(Peaks);
    compact(Valleys);
}
} // namespace peak_list_detail

// Neighbours for which Close(earlier, later) holds collapse into the highest of them by Height; of two
// equal ones the left goes.
template <class TEntry, class TClose, class THeight>
void MergeClosePeaks(std::vector<TEntry>& Peaks, std::vector<TEntry>& Valleys, TClose Close, THeight Height) {
    const size_t n = Peaks.size();
    if (n < 2)
        return;
    std::vector<char> keep(n, 1);
    size_t current = 0; // the survivor each next peak is measured against
    for (size_t j = 1; j < n; ++j) {
        if (!Close(Peaks[current], Peaks[j])) {
            current = j;
        } else if (Height(Peaks[j]) < Height(Peaks[current])) {
            keep[j] = 0;
        } else {
            keep[current] = 0;
            current = j;
        }
    }
    peak_list_detail::KeepFlagged(Peaks, Valleys, keep);
}

// Keeps the Count highest peaks by Height (a number, never NaN). Those that go are the lowest, of equal
// ones the first: the peaks that taking the lowest away one at a time would remove.
template <class TEntry, class THeight>
void KeepHighestPeaks(std::vector<TEntry>& Peaks, std::vector<TEntry>& Valleys, size_t Count,
                      THeight Height) {
    const size_t n = Peaks.size();
    if (n <= Count)
        return;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    const auto lower = [&Peaks, &Height](size_t a, size_t b) {
        const double ha = Height(Peaks[a]), hb = Height(Peaks[b]);
        return ha < hb || (!(hb < ha) && a < b);
    };
    const auto cut = order.begin() + static_cast<std::ptrdiff_t>(n - Count);
    std::nth_element(order.begin(), cut, order.end(), lower);
    std::vector<char> keep(n, 1);
    for (auto it = order.begin(); it != cut; ++it)
        keep[*it] = 0;
    peak_list_detail::KeepFlagged(Peaks, Valleys, keep);
}

// The power of ten of a calibrated x axis: beyond these a scale or a report overflows to infinity or
// to zero, so every place an exponent enters holds it to them.
constexpr int MinXExponent = -30;
constexpr int MaxXExponent = 30;

} // namespace analysis
