/*
 * Keeps the point indices of peaks and valleys in two separate lists and tells whether a point is
 * a peak. Every method that can change the peak list clears FLookupValid, and IsPeak rebuilds its
 * hash set from the list when next needed. A new method that changes FPeaks must clear the flag
 * too, or IsPeak would answer from the old list.
 */
#include "analysis/UnitTypes.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"

namespace analysis {

PLAT_CLASS_INFO(TPeaksObject, plat::TObject)

namespace {

// A position outside the list is ignored here, while EntryAt throws EListError for it.
void DeleteAt(TIntArray& List, int32_t Position) {
    if (Position >= 0 && Position < static_cast<int32_t>(List.size()))
        List.erase(List.begin() + Position);
}

int32_t EntryAt(const TIntArray& List, int32_t Position) {
    if (Position < 0 || Position >= static_cast<int32_t>(List.size()))
        throw plat::EListError(plat::Format("List index out of bounds (%d)", {Position}));
    return List[Position];
}

// Of five entries, N = 3 keeps the first three, N = 8 changes nothing and a negative N empties the
// list.
void Truncate(TIntArray& List, int32_t N) {
    if (N < static_cast<int32_t>(List.size()))
        List.resize(static_cast<size_t>(std::max(N, 0)));
}

} // namespace

void TPeaksObject::ClearPeaks() {
    FPeaks.clear();
    FValleys.clear();
    FLookupValid = false;
}

void TPeaksObject::SetPeaks(TIntArray Peaks, TIntArray Valleys) {
    FPeaks = std::move(Peaks);
    FValleys = std::move(Valleys);
    FLookupValid = false;
}

void TPeaksObject::DeletePeak(int32_t Position) {
    DeleteAt(FPeaks, Position);
    FLookupValid = false;
}

void TPeaksObject::DeleteValley(int32_t Position) {
    // The lookup holds peaks only, so it stays valid.
    DeleteAt(FValleys, Position);
}

int32_t TPeaksObject::PeakAt(int32_t Position) const {
    return EntryAt(FPeaks, Position);
}

int32_t TPeaksObject::ValleyAt(int32_t Position) const {
    return EntryAt(FValleys, Position);
}

void TPeaksObject::TruncatePeaks(int32_t N) {
    Truncate(FPeaks, N);
    FLookupValid = false;
}

void TPeaksObject::TruncateValleys(int32_t N) {
    Truncate(FValleys, N);
}

// Though const, this may fill the shared lookup, so calls from several threads on one object need
// a lock.
bool TPeaksObject::IsPeak(int32_t PointIndex) const {
    if (FPeaks.empty())
        return false;
    if (!FLookupValid) {
        // A set rather than a table by point: a document's stored peak may name any point.
        if (!FLookup)
            FLookup = std::make_unique<std::unordered_set<int32_t>>();
        FLookup->clear();
        FLookup->insert(FPeaks.begin(), FPeaks.end());
        FLookupValid = true;
    }
    return FLookup->contains(PointIndex);
}

} // namespace analysis
