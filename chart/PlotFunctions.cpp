/*
 * Computes the values of the chart's calculation functions and registers their classes when the
 * program starts. Each calculation has two entries: one takes a range of points in a single
 * source, where First of -1 stands for the whole series, and the other takes one point index
 * across several sources and passes over those too short to have it. Sum, high, low and average
 * answer a whole series from the value list's cached statistics where they can. Median and mode
 * share one path that collects, sorts and then picks a result. The event function ignores sources
 * and writes points straight into its parent series.
 */
#include "chart/PlotFunctions.h"

#include <algorithm>

#include "chart/PlotConst.h"
#include "chart/PlotProcs.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TAddPlotFunction, TPlotFunction)
PLAT_CLASS_INFO(TManySeriesPlotFunction, TPlotFunction)
PLAT_CLASS_INFO_CREATABLE(TSubtractPlotFunction, TManySeriesPlotFunction)
PLAT_CLASS_INFO_CREATABLE(TMultiplyPlotFunction, TManySeriesPlotFunction)
PLAT_CLASS_INFO_CREATABLE(TDividePlotFunction, TManySeriesPlotFunction)
PLAT_CLASS_INFO_CREATABLE(THighPlotFunction, TPlotFunction)
PLAT_CLASS_INFO_CREATABLE(TLowPlotFunction, TPlotFunction)
PLAT_CLASS_INFO_CREATABLE(TAveragePlotFunction, TPlotFunction)
PLAT_CLASS_INFO_CREATABLE(TCustomPlotFunction, TPlotFunction)
PLAT_CLASS_INFO(TCustomSortedFunction, TPlotFunction)
PLAT_CLASS_INFO_CREATABLE(TMedianPlotFunction, TCustomSortedFunction)
PLAT_CLASS_INFO_CREATABLE(TModePlotFunction, TCustomSortedFunction)

PLAT_PROPERTIES(TAveragePlotFunction) {
    // The last argument repeats the field's initial value in the header; the two have to be
    // changed together.
    props.Boolean("IncludeNulls", &TAveragePlotFunction::IncludeNulls, &TAveragePlotFunction::SetIncludeNulls,
                  true);
}

PLAT_PROPERTIES(TCustomPlotFunction) {
    props.Integer("NumPoints", &TCustomPlotFunction::NumPoints, &TCustomPlotFunction::SetNumPoints, 100);
    props.Float("StartX", &TCustomPlotFunction::StartX, &TCustomPlotFunction::SetStartX, 0);
    props.Event("OnCalculate", &TCustomPlotFunction::OnCalculate);
}

PLAT_PROPERTIES(TCustomSortedFunction) {
    props.Boolean("IncludeNulls", &TCustomSortedFunction::IncludeNulls,
                  &TCustomSortedFunction::SetIncludeNulls, true);
}

namespace {

// Constructing this static object runs the registration during the unit's initialisation.
struct TFunctionRegistrar {
    TFunctionRegistrar() { RegisterStandardFunctions(); }
} registrar;

// Whether a source holds a point at Index, and so takes part in a calculation over several sources.
bool HasPoint(TChartSeries* Source, int Index) {
    // Only the upper end is tested, so Index must not be negative.
    return Index < Source->Count();
}

} // namespace

void RegisterStandardFunctions() {
    RegisterPlotFunction(&TAddPlotFunction::StaticClass(), &ChartTextFunctionAdd);
    RegisterPlotFunction(&TSubtractPlotFunction::StaticClass(), &ChartTextFunctionSubtract);
    RegisterPlotFunction(&TMultiplyPlotFunction::StaticClass(), &ChartTextFunctionMultiply);
    RegisterPlotFunction(&TDividePlotFunction::StaticClass(), &ChartTextFunctionDivide);
    RegisterPlotFunction(&THighPlotFunction::StaticClass(), &ChartTextFunctionHigh);
    RegisterPlotFunction(&TLowPlotFunction::StaticClass(), &ChartTextFunctionLow);
    RegisterPlotFunction(&TAveragePlotFunction::StaticClass(), &ChartTextFunctionAverage);
    RegisterPlotFunction(&TCustomPlotFunction::StaticClass(), &ChartTextFunctionCustom);
    RegisterPlotFunction(&TMedianPlotFunction::StaticClass(), &ChartTextFunctionMedian);
    RegisterPlotFunction(&TModePlotFunction::StaticClass(), &ChartTextFunctionMode);
}

// --- Sum --------------------------------------------------------------------------------------------

double TAddPlotFunction::Calculate(TChartSeries* Source, int First, int Last) {
    TChartValueList* list = ValueList(Source);
    // For the whole series the list's cached total saves the loop; a group is added up with both
    // ends included.
    if (First == -1)
        return list->Total();
    double sum = 0;
    for (int i = First; i <= Last; ++i)
        sum += list->Items(i);
    return sum;
}

// Sources without a point at Index add nothing, and when none has one the sum is 0.
double TAddPlotFunction::CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) {
    double sum = 0;
    for (TChartSeries* source : Sources)
        if (HasPoint(source, Index))
            sum += ValueList(source)->Items(Index);
    return sum;
}

// --- Subtract, multiply, divide ---------------------------------------------------------------------

double TManySeriesPlotFunction::CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) {
    // Tells "no value yet" apart from a running result that happens to be 0. Without it,
    // subtracting 3 and 2 from 10 would start at 0 and give -15 instead of 5.
    bool started = false;
    double soFar = 0;
    for (TChartSeries* source : Sources) {
        if (!HasPoint(source, Index))
            continue;
        const double value = ValueList(source)->Items(Index);
        // The first source that has a point supplies the starting value, even if earlier sources
        // are too short. Order matters from there: dividing 12, 0, 3 gives 12, stays 12 at the
        // zero and ends at 4.
        soFar = started ? CombineValues(soFar, value) : value;
        started = true;
    }
    return soFar;
}

// --- High and low -----------------------------------------------------------------------------------

namespace {

// The first of First..Last that no later value beats (Beats(a, b): a replaces b).
template <class TBeats> double Extreme(TChartValueList* List, int First, int Last, TBeats Beats) {
    // An empty range answers 0, and the first item is not read.
    if (Last < First)
        return 0;
    double result = List->Items(First);
    for (int i = First + 1; i <= Last; ++i)
        if (Beats(List->Items(i), result))
            result = List->Items(i);
    return result;
}

// The result starts at 0 and the first source's value takes its place even when it does not beat it;
// so a 0 competes when the first source has no point at Index.
template <class TBeats>
double ExtremeOfMany(const TPlotFunction& Function, const std::vector<TChartSeries*>& Sources, int Index,
                     TBeats Beats) {
    double result = 0;
    for (size_t s = 0; s < Sources.size(); ++s) {
        if (!HasPoint(Sources[s], Index))
            continue;
        const double value = Function.ValueList(Sources[s])->Items(Index);
        if (s == 0 || Beats(value, result))
            result = value;
    }
    return result;
}

// Both comparisons are strict, so of equal values the earlier one is kept.
bool Greater(double A, double B) {
    return A > B;
}

bool Smaller(double A, double B) {
    return A < B;
}

} // namespace

double THighPlotFunction::Calculate(TChartSeries* Source, int First, int Last) {
    TChartValueList* list = ValueList(Source);
    // A whole series is answered from the cached maximum; only a group is scanned.
    return First == -1 ? list->MaxValue() : Extreme(list, First, Last, Greater);
}

double THighPlotFunction::CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) {
    return ExtremeOfMany(*this, Sources, Index, Greater);
}

double TLowPlotFunction::Calculate(TChartSeries* Source, int First, int Last) {
    TChartValueList* list = ValueList(Source);
    return First == -1 ? list->MinValue() : Extreme(list, First, Last, Smaller);
}

double TLowPlotFunction::CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) {
    return ExtremeOfMany(*this, Sources, Index, Smaller);
}

// --- Average ----------------------------------------------------------------------------------------

double TAveragePlotFunction::Calculate(TChartSeries* Source, int First, int Last) {
    TChartValueList* list = ValueList(Source);
    if (First == -1) {
        const int count = Source->Count();
        // The cached total covers null points too, so it serves only when they count. Otherwise
        // the range becomes the whole series and goes through the loop below. With 2, a null point
        // stored as 0, and 4, the mean is 6 / 3 = 2 with nulls and 6 / 2 = 3 without.
        if (FIncludeNulls)
            return count > 0 ? list->Total() / count : 0;
        First = 0;
        Last = count - 1;
    }
    double sum = 0;
    int count = 0;
    for (int i = First; i <= Last; ++i)
        if (FIncludeNulls || !Source->PointIsNull(i)) {
            sum += list->Items(i);
            ++count;
        }
    // A range of nothing but skipped nulls leaves count at 0, and the answer is 0 instead of a
    // division by zero.
    return count > 0 ? sum / count : 0;
}

// The divisor is the number of sources that really contributed, not the number passed in, so a
// short source does not pull the mean down.
double TAveragePlotFunction::CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) {
    double sum = 0;
    int count = 0;
    for (TChartSeries* source : Sources)
        if (HasPoint(source, Index) && (FIncludeNulls || !source->PointIsNull(Index))) {
            sum += ValueList(source)->Items(Index);
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

// --- Event function ---------------------------------------------------------------------------------

TCustomPlotFunction::TCustomPlotFunction(plat::TComponent* AOwner) : TPlotFunction(AOwner) {
    // Without this the function would wait for a source it never reads. The period set next is the
    // x distance between points.
    FNoSourceRequired = true;
    FPeriod = 1;
}

void TCustomPlotFunction::AddPoints(TChartSeries* Source) {
    // While recalculation is suspended, or without a parent or a handler, the parent keeps the
    // points it has; they are cleared only once new ones can be computed.
    if (FRecalcSuspended || !FParent || !OnCalculate)
        return;
    FParent->ClearPoints();
    double x = FStartX;
    // Declared outside the loop so that the handler receives the y it gave for the previous point.
    double y = 0;
    for (int i = 0; i < FNumPoints; ++i) {
        // The handler changes y only. With StartX 0, a period of 1 and 100 points, x runs from 0
        // to 99.
        OnCalculate(this, x, y);
        AddFunctionXY(FParent->YMandatory(), x, y);
        x += FPeriod;
    }
}

// --- Sorted functions -------------------------------------------------------------------------------

double TCustomSortedFunction::ResultOf(std::vector<double>& Values) {
    std::stable_sort(Values.begin(), Values.end());
    return SortedValue(Values);
}

double TCustomSortedFunction::Calculate(TChartSeries* Source, int First, int Last) {
    // The two ends are resolved separately: with 5 points, -1 and -1 become 0 and 4. The end of a
    // series with no points stays at -1, and the size test below then answers 0.
    if (First == -1)
        First = 0;
    if (Last == -1)
        Last = Source->Count() - 1;
    if (Last - First + 1 <= 0)
        return 0;
    // The values come straight from the source's mandatory list, while sum, high, low and average
    // ask ValueList for theirs.
    TChartValueList* list = Source->MandatoryList();
    std::vector<double> values;
    values.reserve(Last - First + 1);
    for (int i = First; i <= Last; ++i)
        if (FIncludeNulls || !Source->PointIsNull(i))
            values.push_back(list->Items(i));
    // The vector may be empty here when every point was a skipped null, so each SortedValue has to
    // cope with no values.
    return ResultOf(values);
}

double TCustomSortedFunction::CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) {
    std::vector<double> values;
    for (TChartSeries* source : Sources)
        if (HasPoint(source, Index) && (FIncludeNulls || !source->PointIsNull(Index)))
            values.push_back(source->MandatoryList()->Items(Index));
    return ResultOf(values);
}

double TMedianPlotFunction::SortedValue(std::span<const double> Sorted) {
    const size_t count = Sorted.size();
    if (count == 0)
        return 0;
    const size_t middle = count / 2;
    // For 1, 3, 10 the middle index is 1 and the result 3. For 1, 3, 4, 10 it is 2, and the mean
    // of indexes 1 and 2 is 3.5. An even count here is at least 2, so middle - 1 is valid.
    return count % 2 == 1 ? Sorted[middle] : (Sorted[middle - 1] + Sorted[middle]) * 0.5;
}

// Walks the runs of equal values in the sorted input and keeps the longest. In 1, 2, 2, 3, 3 the
// run of 2 beats that of 1, and the run of 3 only ties, so the result is 2.
double TModePlotFunction::SortedValue(std::span<const double> Sorted) {
    if (Sorted.empty())
        return 0;
    double best = Sorted[0];
    size_t bestRun = 0;
    for (size_t start = 0; start < Sorted.size();) {
        size_t end = start + 1;
        while (end < Sorted.size() && Sorted[end] == Sorted[start])
            ++end;
        // Strictly longer, so a tie keeps the earlier and therefore smaller value.
        if (end - start > bestRun) {
            bestRun = end - start;
            best = Sorted[start];
        }
        // Jumps to the next run, so the whole walk stays linear.
        start = end;
    }
    return best;
}

} // namespace chart
