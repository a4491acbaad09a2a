// The base of the calculation functions: period settings, grouping of the source points and the adding
// of one result per group to the series the function belongs to.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineSeries.h"
#include "chart/PlotProcs.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

namespace {

// Both name tables are indexed by the enum value, so their order has to follow the enums. The
// asserts below tie the table lengths to the last enumerator, but a swapped pair of names would
// still compile.
const char* const kPeriodStyleNames[] = {"psNumPoints", "psRange"};
const char* const kPeriodAlignNames[] = {"paFirst", "paCenter", "paLast"};

static_assert(std::size(kPeriodStyleNames) == psRange + 1);
static_assert(std::size(kPeriodAlignNames) == paLast + 1);

// A range period far below the spread of the X values would add billions of (mostly empty) groups.
constexpr int kMaxFunctionGroups = 10'000'000;

[[noreturn]] void TooManyGroups() {
    throw ChartException(plat::Format(ChartTextFunctionGroups, {kMaxFunctionGroups}));
}

} // namespace

PLAT_CLASS_INFO(TPlotFunction, plat::TComponent)
PLAT_CLASS_INFO(TPlotMovingFunction, TPlotFunction)

PLAT_PROPERTIES(TPlotFunction) {
    props.Float("Period", &TPlotFunction::Period, &TPlotFunction::SetPeriod, 0);
    props.Enum("PeriodAlign", &TPlotFunction::PeriodAlign, &TPlotFunction::SetPeriodAlign, kPeriodAlignNames,
               paCenter);
    props.Enum("PeriodStyle", &TPlotFunction::PeriodStyle, &TPlotFunction::SetPeriodStyle, kPeriodStyleNames,
               psNumPoints);
}

PLAT_PROPERTIES(TPlotMovingFunction) {
    // Declares Period again with a default of 1, the value the constructor of the moving function
    // sets. The two have to change together.
    props.Float("Period", &TPlotMovingFunction::Period, &TPlotMovingFunction::SetPeriod, 1);
}

// --- Settings and parent ----------------------------------------------------------------------------

void TPlotFunction::Assign(plat::TPersistent* Source) {
    // The fields are copied directly and not through the setters, so assigning starts no
    // recalculation. The parent series and the suspended state stay as they are.
    auto* source = dynamic_cast<TPlotFunction*>(Source);
    if (!source) {
        plat::TComponent::Assign(Source);
        return;
    }
    FPeriod = source->FPeriod;
    FPeriodStyle = source->FPeriodStyle;
    FPeriodAlign = source->FPeriodAlign;
}

void TPlotFunction::SetParentSeries(TChartSeries* Value) {
    if (FParent == Value)
        return;
    // The old series lets go of this function before the new one is told about it, so two series
    // do not point at the same function.
    if (FParent)
        FParent->FFunction = nullptr;
    FParent = nullptr;
    if (Value)
        Value->SetFunction(this);
}

plat::TComponent* TPlotFunction::GetParentComponent() const {
    return FParent;
}

void TPlotFunction::SetParentComponent(plat::TComponent* Value) {
    // The cast gives null for a null Value or for a component that is not a series, and the
    // present parent is then kept.
    if (auto* series = dynamic_cast<TChartSeries*>(Value))
        SetParentSeries(series);
}

void TPlotFunction::SetPeriod(double Value) {
    // An infinite period has no groups to make and would turn the result positions into NaN.
    if (!(Value >= 0) || !std::isfinite(Value))
        throw ChartException(ChartTextFunctionPeriod);
    SetAndRecalculate(FPeriod, Value);
}

void TPlotFunction::SetPeriodStyle(TFunctionPeriodStyle Value) {
    SetAndRecalculate(FPeriodStyle, Value);
}

void TPlotFunction::SetPeriodAlign(TFunctionPeriodAlign Value) {
    SetAndRecalculate(FPeriodAlign, Value);
}

void TPlotFunction::ResumeRecalc() {
    if (!FRecalcSuspended)
        return;
    // The flag has to be cleared first, because ReCalculate does nothing while it is set. Without
    // a suspension the early return above avoids a needless refresh.
    FRecalcSuspended = false;
    ReCalculate();
}

void TPlotFunction::ReCalculate() {
    if (!FRecalcSuspended && FParent)
        FParent->RefreshFromSource();
}

void TPlotFunction::CalculateMany(TCustomAxisPanel* Chart) {
    for (int i = 0; i < Chart->SeriesCount(); ++i)
        Chart->SeriesAt(i)->PrepareForGallery(true);
}

TChartValueList* TPlotFunction::ValueList(TChartSeries* Source) const {
    // The const reference keeps the temporary string alive until the function returns. An empty
    // name, or no parent at all, selects the main values of the source.
    const std::string& name = FParent ? FParent->MandatoryList()->ValueSource() : std::string();
    return name.empty() ? Source->MandatoryList() : Source->ValueListByName(name);
}

// --- Calculation ------------------------------------------------------------------------------------

void TPlotFunction::AddFunctionXY(bool YMandatorySource, double A, double B) {
    // A is the position and B the result. If the source has its main values in Y, the position
    // goes to X; for a horizontal source the two change places.
    if (YMandatorySource)
        FParent->AddPoint(A, B, std::string(), AutoColor);
    else
        FParent->AddPoint(B, A, std::string(), AutoColor);
}

void TPlotFunction::AddPoints(TChartSeries* Source) {
    if (FRecalcSuspended || !Source || !FParent)
        return;
    // With several data sources the points are combined index by index, and the period plays no
    // part. A single source is grouped by Recalculate, and an empty one adds nothing.
    if (FParent->DataSources().Count() > 1)
        CalculateManySources(Source);
    else if (Source->Count() > 0)
        Recalculate(Source, Source->NotMandatoryList());
}

void TPlotFunction::CalculateManySources(TChartSeries* Source) {
    TDataSourcesList& dataSources = FParent->DataSources();
    std::vector<TChartSeries*> sources;
    TChartSeries* reference = Source;
    for (int i = 0; i < dataSources.Count(); ++i)
        if (auto* series = dynamic_cast<TChartSeries*>(dataSources.Items(i))) {
            sources.push_back(series);
            // The longest source gives the positions, the labels and the number of results; on a
            // tie the earlier one stays. With sources of 3 and 5 points there are 5 results, so
            // CalculateManyValue is also asked for indexes 3 and 4, which the first source does
            // not have.
            if (series->Count() > reference->Count())
                reference = series;
        }
    const int count = reference->Count();
    for (int i = 0; i < count; ++i) {
        double x = reference->NotMandatoryList()->Items(i);
        double y = CalculateManyValue(sources, i);
        if (!reference->YMandatory())
            std::swap(x, y);
        FParent->AddPoint(x, y, reference->XLabel(i), AutoColor);
    }
}

void TPlotFunction::Recalculate(TChartSeries* Source, TChartValueList* List) {
    if (FPeriod != 0)
        CalculateByPeriod(Source, List);
    else
        CalculateAll(Source, List);
}

void TPlotFunction::AddFunctionPoint(TChartSeries* Source, int First, int Last, double X) {
    AddFunctionXY(Source->YMandatory(), X, Calculate(Source, First, Last));
}

void TPlotFunction::CalculateAll(TChartSeries* Source, TChartValueList* List) {
    // Both ends are passed as -1 instead of indexes when the result covers the whole source. The
    // single value is then added at the lowest and the highest position, which makes a flat line,
    // or once in the middle: a range of 8 that starts at 2 gives 6.
    const double value = Calculate(Source, -1, -1);
    if (!FParent->SingleFunctionPoint()) {
        AddFunctionXY(Source->YMandatory(), List->MinValue(), value);
        AddFunctionXY(Source->YMandatory(), List->MaxValue(), value);
        return;
    }
    const double middle = List->Range() * 0.5 + List->MinValue();
    if (FParent->YMandatory())
        FParent->AddPoint(middle, value, std::string(), AutoColor);
    else
        FParent->AddPoint(value, middle, std::string(), AutoColor);
}

int TPlotFunction::PeriodPoints(int Count) const {
    // Halves round to the even neighbour; a period below 0.5 still makes groups of one point, so that
    // grouping moves on.
    const double points = std::max(1.0, std::nearbyint(FPeriod));
    // A longer period becomes Count + 1, which no group can fill and which keeps the cast and
    // later index sums within int. With 10 points a period of 1e12 gives 11.
    return points > Count ? Count + 1 : static_cast<int>(points);
}

int TPlotFunction::CalendarStepIndex() const {
    const int step = DateTimeStepIndex(FPeriod);
    // Relies on the order of the step constants from dtHalfMonth to dtOneYear. Other periods, or
    // an axis without exact date steps and date values, advance by the plain number in FPeriod.
    if (step < dtHalfMonth || step > dtOneYear)
        return dtNone;
    TChartAxis* axis = FParent->GetHorizAxis();
    return axis && axis->ExactDateTime() && axis->HasDateTimeValues() ? step : dtNone;
}

void TPlotFunction::CalculateByPeriod(TChartSeries* Source, TChartValueList* List) {
    const int n = List->Count();
    if (n == 0)
        return;
    const bool byRange = FPeriodStyle == psRange;
    const int groupPoints = byRange ? 1 : PeriodPoints(n);
    const int calendarStep = byRange ? CalendarStepIndex() : dtNone;
    // Checked before the first result is added, so that a far too small period fails at once. A
    // spread of 1e8 with a period of 1 would need 100 million groups and is refused; the count in
    // the loop applies the same limit to the steps really taken.
    if (byRange && (List->MaxValue() - List->First()) / FPeriod > kMaxFunctionGroups)
        TooManyGroups();
    double boundary = List->First();
    int groups = 0;
    int e = 0;
    while (e <= n - 1) {
        int i = e;
        double first, last;
        if (byRange) {
            first = boundary;
            IncDecDateTime(calendarStep != dtNone, true, boundary, calendarStep, FPeriod);
            // A period below the precision of the X values would leave the boundary where it is.
            if (!(boundary > first) || ++groups > kMaxFunctionGroups)
                TooManyGroups();
            // The end of a range lies a thousandth of the period before the next boundary, so that
            // it still belongs to its own group. A range from 0 with period 10 ends at 9.99 and
            // has its centre at 4.995.
            last = boundary - FPeriod * 0.001;
            while (i < n - 1 && List->Items(i + 1) < boundary)
                ++i;
        } else {
            // The last group may reach past the end and then adds no result. With 10 points and a
            // period of 3 the groups are 0 to 2, 3 to 5 and 6 to 8, and point 9 is left out.
            i = e + groupPoints - 1;
            first = List->Items(e);
            last = i < n ? List->Items(i) : 0;
        }
        // A range without points adds a zero and leaves e where it is, so the same point is tried
        // against the next range. For X values 0, 1 and 25 with period 10, the first range holds
        // two points, the second gives 0 and the third holds the last point.
        const bool holdsPoints = !byRange || List->Items(e) < boundary;
        if (i < n) {
            const double x = FPeriodAlign == paFirst  ? first
                             : FPeriodAlign == paLast ? last
                                                      : (first + last) * 0.5;
            if (holdsPoints)
                AddFunctionPoint(Source, e, i, x);
            else
                AddFunctionXY(Source->YMandatory(), x, 0);
        }
        if (holdsPoints)
            e = i + 1;
    }
}

// --- Moving functions -------------------------------------------------------------------------------

TPlotMovingFunction::TPlotMovingFunction(plat::TComponent* AOwner) : TPlotFunction(AOwner) {
    FPeriod = 1;
    FSingleSource = true;
}

void TPlotMovingFunction::Recalculate(TChartSeries* Source, TChartValueList* List) {
    const int n = List->Count();
    const int points = PeriodPoints(n);
    // Adds one result for each full window, placed at the window's last point. With 5 points and a
    // period of 3 the windows are 0 to 2, 1 to 3 and 2 to 4; if the period exceeds the number of
    // points, nothing is added. Period style and alignment have no effect here.
    for (int i = points - 1; i < n; ++i)
        AddFunctionXY(Source->YMandatory(), List->Items(i), Calculate(Source, i - points + 1, i));
}

} // namespace chart
