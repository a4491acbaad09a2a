// Value lists of the chart engine's series.
#include <algorithm>
#include <cmath>

#include "chart/PlotEngine.h"
#include "chart/PlotProcs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/WorkTally.h"

namespace chart {

PLAT_CLASS_INFO(TChartValueLists, plat::TList)

TChartValueLists::~TChartValueLists() {
    // The container owns its lists, so destroying it frees every list still in it.
    Clear();
}

void TChartValueLists::Clear() {
    while (Count() > 0) {
        TChartValueList* list = ValueListAt(Count() - 1);
        // The entry leaves the container before the list is freed, so the Remove in the list's
        // destructor finds nothing to take out. In the other order that Remove would drop the
        // entry first, and Delete would then take a different list out without freeing it. Working
        // from the end moves no other entries.
        Delete(Count() - 1);
        delete list;
    }
}

PLAT_CLASS_INFO(TChartValueList, plat::TPersistent)

namespace {

constexpr const char* kChartListOrderNames[] = {"loNone", "loAscending", "loDescending"};

// The names are matched to the enum by position, so a new order value needs its name at the same
// place; this stops the build when the counts differ.
static_assert(std::size(kChartListOrderNames) == loDescending + 1);

} // namespace

PLAT_PROPERTIES(TChartValueList) {
    props.Boolean("DateTime", &TChartValueList::DateTime, &TChartValueList::SetDateTime)
        .Stored(&TChartValueList::IsDateTimeStored);
    props.String("Name", &TChartValueList::Name, &TChartValueList::SetName);
    props.Enum("Order", &TChartValueList::Order, &TChartValueList::SetOrder, kChartListOrderNames);
    props.String("ValueSource", &TChartValueList::ValueSource, &TChartValueList::SetValueSource);
}

// Owner may be null, and the list then stands alone. With an owner it joins the owner's lists
// before it has its name, and the closing ClearValues already calls the owner's ValuesChanged.
TChartValueList::TChartValueList(IChartValueListOwner* Owner, const std::string& Name) : FOwner(Owner) {
    FModified = true;
    if (FOwner) {
        FLists = &FOwner->ValuesList();
        FLists->Add(this);
    }
    FName = Name;
    ClearValues();
}

TChartValueList::~TChartValueList() {
    // This still notifies the owner, so an owner must outlive its lists.
    ClearValues();
    // A list freed on its own leaves its series' lists, so that they never hold a freed list.
    if (FLists)
        FLists->Remove(this);
}

void TChartValueList::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TChartValueList*>(Source)) {
        // Only the settings are copied: the values and the name stay as they are. The fields are
        // set directly, so the values are not sorted again, the source is not read and the owner
        // hears nothing.
        FOrder = source->FOrder;
        FDateTime = source->FDateTime;
        FValueSource = source->FValueSource;
        return;
    }
    TPersistent::Assign(Source);
}

void TChartValueList::DefineProperties(plat::TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    // The property can be read but has no writer, so old streams load while new ones never hold
    // it. A stored multiplier of 1 changes nothing and passes silently.
    Filer.DefineProperty(
        "Multiplier", [this](plat::TReader& Reader) { ReadMultiplier(Reader.ReadFloat()); }, {}, false);
}

void TChartValueList::ReadMultiplier(double Value) {
    if (Value != 1)
        ShowErrorMessage(
            "Error: Multiplier property is obsolete.\n"
            "To read it, enable the Multiplier property in the build configuration and rebuild.");
}

// Limit is itself allowed: callers pass FCount where a new value may go at the end, and FCount - 1
// where the value must exist.
void TChartValueList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index > Limit)
        throw plat::EListError(plat::Format("List index out of bounds (%d)", {Index}));
}

int TChartValueList::AddValue(double Value) {
    FTempValue = Value;
    return AddTempValue();
}

// Inserts FTempValue at the place FOrder asks for and returns its index. In an ascending 1, 3, 3,
// 5 a new 3 is below the last value, so the scan stops at index 2 and the value goes to index 3.
// The scan relies on the list being in order already. A NaN fails every comparison and lands at
// the end.
int TChartValueList::AddTempValue() {
    const double value = FTempValue;
    int index = FCount;
    // Scanning back from the end keeps appends in the list's own order free of moves, and puts a value
    // after the values equal to it.
    if (FOrder == loAscending && FCount > 0 && !(value >= FValue[FCount - 1])) {
        int i = FCount - 1;
        while (i >= 0 && FValue[i] > value)
            --i;
        index = i + 1;
    } else if (FOrder == loDescending && FCount > 0 && !(value <= FValue[FCount - 1])) {
        int i = FCount - 1;
        while (i >= 0 && FValue[i] < value)
            --i;
        index = i + 1;
    }
    plat::TallyVisited(static_cast<uint64_t>(FCount - index));
    plat::TallyMoved(static_cast<uint64_t>(FCount - index));
    // FValue's size is the room and FCount the number of values in use; entries from FCount on are
    // spare and must not be read as values.
    if (static_cast<int>(FValue.size()) < FCount + 1)
        FValue.resize(FValue.size() + GrowthStep);
    // The ranges overlap and move right, so copying has to run from the back; from the front it
    // would overwrite values not yet moved.
    std::copy_backward(FValue.begin() + index, FValue.begin() + FCount, FValue.begin() + FCount + 1);
    FValue[index] = value;
    ++FCount;
    Changed();
    return index;
}

// The values go to the end as they come, whatever FOrder says, and the owner is notified once for
// the whole batch rather than per value.
void TChartValueList::AppendValues(std::span<const double> Values) {
    if (Values.empty())
        return;
    const size_t count = static_cast<size_t>(FCount) + Values.size();
    if (FValue.size() < count) {
        // A new array filled from the old values and the new ones: growing the old one would first
        // zero what is then overwritten.
        const size_t capacity = GrownCapacity(FValue.size(), count);
        std::vector<double> grown;
        grown.reserve(capacity);
        grown.assign(FValue.begin(), FValue.begin() + FCount);
        grown.insert(grown.end(), Values.begin(), Values.end());
        grown.resize(capacity);
        FValue.swap(grown);
    } else {
        std::copy(Values.begin(), Values.end(), FValue.begin() + FCount);
    }
    FCount = static_cast<int>(count);
    Changed();
}

// Takes over the caller's array instead of copying it where that pays; otherwise it falls back to
// the copying overload.
void TChartValueList::AppendValues(std::vector<double>&& Values) {
    if (FCount == 0 && FValue.empty() && !Values.empty()) {
        // Taken whole, with the room it has: a short frame holds no step of unused entries.
        FCount = static_cast<int>(Values.size());
        Values.resize(Values.capacity());
        FValue.swap(Values);
        Changed();
        return;
    }
    const size_t capacity = GrownCapacity(FValue.size(), Values.size());
    // Reached with values in the list or with room left from deleted ones. Taking the array over
    // is possible only when no value has to be kept, and worthwhile only when the present room is
    // too small and the new array can reach the wanted capacity without being reallocated.
    if (FCount > 0 || capacity == FValue.size() || Values.capacity() < capacity || Values.empty()) {
        AppendValues(std::span<const double>(Values));
        return;
    }
    FCount = static_cast<int>(Values.size());
    Values.resize(capacity);
    FValue.swap(Values);
    Changed();
}

// The caller picks the place, so FOrder is not consulted; Index equal to FCount appends.
void TChartValueList::InsertValue(int Index, double Value) {
    CheckIndex(Index, FCount);
    plat::TallyMoved(static_cast<uint64_t>(FCount - Index));
    if (static_cast<int>(FValue.size()) < FCount + 1)
        FValue.resize(FValue.size() + GrowthStep);
    std::copy_backward(FValue.begin() + Index, FValue.begin() + FCount, FValue.begin() + FCount + 1);
    FValue[Index] = Value;
    ++FCount;
    Changed();
}

void TChartValueList::DeleteValue(int Index) {
    CheckIndex(Index, FCount - 1);
    // Deleting index 1 of 4, 5, 6 leaves 4, 6, 6 in the array with FCount 2: the room is kept and
    // the last entry becomes spare.
    std::copy(FValue.begin() + Index + 1, FValue.begin() + FCount, FValue.begin() + Index);
    --FCount;
    Changed();
}

// A negative Start throws, while a Start past the end or a Quantity of 0 or less does nothing.
void TChartValueList::DeleteRange(int Start, int Quantity) {
    if (Start < 0)
        CheckIndex(Start, FCount);
    if (Start >= FCount || Quantity <= 0)
        return;
    // A range reaching past the end stops at the end: the values before Start are kept.
    Quantity = std::min(Quantity, FCount - Start);
    std::copy(FValue.begin() + Start + Quantity, FValue.begin() + FCount, FValue.begin() + Start);
    FCount -= Quantity;
    Changed();
}

void TChartValueList::ClearValues() {
    // Swapping with an empty vector gives the memory back, which clear() would not promise.
    std::vector<double>().swap(FValue);
    FCount = 0;
    Changed();
}

// Marks the cached statistics as stale and tells the owner. Code that alters values has to end
// here, or MinValue, MaxValue and the totals keep answering from the old ones.
void TChartValueList::Changed() {
    FModified = true;
    if (FOwner)
        FOwner->ValuesChanged();
}

void TChartValueList::SetModified(bool Value) {
    if (Value)
        Changed();
    else
        FModified = false;
}

// Index must be below FCount and not negative, as it is not checked here. The value stays at its
// index even in an ordered list.
void TChartValueList::SetItems(int Index, double Value) {
    FValue[Index] = Value;
    Changed();
}

double TChartValueList::MaxValue() const {
    if (FModified)
        RecomputeStatistics();
    return FMaxValue;
}

double TChartValueList::MinValue() const {
    if (FModified)
        RecomputeStatistics();
    return FMinValue;
}

double TChartValueList::Total() const {
    if (FModified)
        RecomputeStatistics();
    return FTotal;
}

double TChartValueList::TotalABS() const {
    if (FModified)
        RecomputeStatistics();
    return FTotalABS;
}

void TChartValueList::SetTotalABS(double Value) {
    // Recomputing first clears FModified; otherwise the next read would recompute and overwrite
    // the value set here. It holds until the next change of the values.
    if (FModified)
        RecomputeStatistics();
    FTotalABS = Value;
}

double TChartValueList::Range() const {
    if (FModified)
        RecomputeStatistics();
    return FMaxValue - FMinValue;
}

// Fills all four figures in one pass, on the first read after a change. For 3, -1, 2 they are
// minimum -1, maximum 3, total 4 and absolute total 6; an empty list gives 0 for each.
void TChartValueList::RecomputeStatistics() const {
    if (static_cast<int>(FValue.size()) < FCount)
        FCount = static_cast<int>(FValue.size());
    if (FCount <= 0) {
        FMaxValue = FMinValue = FTotal = FTotalABS = 0;
    } else {
        FMinValue = FMaxValue = FTotal = FValue[0];
        FTotalABS = std::fabs(FValue[0]);
        for (int i = 1; i < FCount; ++i) {
            const double v = FValue[i];
            if (v < FMinValue)
                FMinValue = v;
            else if (v > FMaxValue)
                FMaxValue = v;
            FTotal += v;
            FTotalABS += std::fabs(v);
        }
    }
    FModified = false;
}

int TChartValueList::Locate(double Value) const {
    return Locate(Value, 0, FCount - 1);
}

// Finds the first exactly equal value, with no tolerance. The range is cut to the existing values,
// so an empty list or a reversed range gives -1.
int TChartValueList::Locate(double Value, int First, int Last) const {
    Last = std::min(Last, FCount - 1);
    for (int i = std::max(First, 0); i <= Last; ++i)
        if (FValue[i] == Value)
            return i;
    return -1;
}

void TChartValueList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, FCount - 1);
    CheckIndex(Index2, FCount - 1);
    std::swap(FValue[Index1], FValue[Index2]);
    Changed();
    if (FOwner)
        FOwner->NotifyDependents(veModify, Index1);
}

void TChartValueList::FillWithIndexes() {
    for (int i = 0; i < FCount; ++i)
        FValue[i] = i;
    Changed();
    if (FOwner)
        FOwner->NotifyDependents(veModify, 0);
}

void TChartValueList::Scroll() {
    if (FCount > 0)
        std::rotate(FValue.begin(), FValue.begin() + 1, FValue.begin() + FCount);
    // Turning 1, 2, 3 into 2, 3, 1 keeps the same set of values, so the owner is told directly and
    // the cached statistics are not marked stale.
    if (FOwner)
        FOwner->ValuesChanged();
}

// Negative when A belongs before B in the list's order; descending order just flips the sign.
int TChartValueList::CompareValues(int A, int B) const {
    const double a = FValue[A];
    const double b = FValue[B];
    const int result = a < b ? -1 : (a > b ? 1 : 0);
    return FOrder == loDescending ? -result : result;
}

void TChartValueList::Sort() {
    if (FOrder == loNone)
        return;
    SortIndexRange(
        0, FCount - 1, [this](int A, int B) { return CompareValues(A, B); },
        [this](int A, int B) {
            // With an owner the swap goes through its points, without one only this list's values
            // change places. Each comparison reads the values by index, so a swap has to show in
            // this list at once.
            if (FOwner)
                FOwner->ExchangePoints(A, B);
            else
                Exchange(A, B);
        });
}

void TChartValueList::SetDateTime(bool Value) {
    if (FDateTime == Value)
        return;
    FDateTime = Value;
    if (FOwner)
        FOwner->InvalidateParentChart();
}

void TChartValueList::SetDefaultDateTime(bool Value) {
    FDateTime = Value;
    FDefaultDateTime = Value;
}

void TChartValueList::SetValueSource(const std::string& Value) {
    if (FValueSource == Value)
        return;
    // Stored before the refresh, so that the owner finds the new source when it reads the list.
    FValueSource = Value;
    if (FOwner)
        FOwner->RefreshFromSource();
}

} // namespace chart
