// Bar series: the cooperation of a chart's bar series (widths, positions, stacks and depth slots), the
// 13 bar shapes in 2D and as 3D solids, gradients, bevels, tick lines, marks, legend, hit test and the
// gallery sub-types.
#include "chart/SeriesBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesUtils.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"

namespace chart {

// Works out where each bar of a series stands and draws, hit-tests and marks it, upright or lying.
// The common class thinks in a category axis and a value axis; its two subclasses translate that
// into X and Y. PrepareForDraw counts the cooperating series first, CalcBarSize turns the counts
// into a width, and the pixel methods build the bounds from both. While drawing, DrawValue leaves
// the current bar's colour and bounds in fields that the shape, gradient, bevel and tick line code
// reads. The setters for arrangement and side margins spread their value through the chart's
// family of bar series.
PLAT_CLASS_INFO(TBarSeriesGradient, TCustomPlotGradient)
PLAT_CLASS_INFO(TCustomBarSeries, TChartSeries)
PLAT_CLASS_INFO_CREATABLE(TBarSeries, TCustomBarSeries)
PLAT_CLASS_INFO_CREATABLE(THorizBarSeries, TCustomBarSeries)

const char* const kBarStyleNames[13] = {
    "bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse",  "bsArrow",  "bsRectGradient",
    "bsCone",      "bsBevel",   "bsSlantCube",  "bsDiamond",  "bsInvArrow", "bsInvCone"};
const char* const kMultiBarNames[6] = {"mbNone",       "mbSide",    "mbStacked",
                                       "mbStacked100", "mbSideAll", "mbSelfStack"};

// These checks compare counts only. bsInvCone is 12, hence 13 names; a new style must also stand
// at the place its enum value gives it, or a name would stand for a different style.
static_assert(std::size(kBarStyleNames) == bsInvCone + 1);
static_assert(std::size(kMultiBarNames) == mbSelfStack + 1);

namespace {

// Layouts name their series by class.
struct TSeriesBarRegistrar {
    TSeriesBarRegistrar() {
        plat::RegisterClass(TBarSeries::StaticClass());
        plat::RegisterClass(THorizBarSeries::StaticClass());
    }
} seriesBarRegistrar;

} // namespace

// --- TBarSeriesGradient -----------------------------------------------------------------------------

PLAT_PROPERTIES(TBarSeriesGradient) {
    props.Integer("Balance", &TBarSeriesGradient::Balance, &TBarSeriesGradient::SetBalance, 50);
    // No fixed default is given for the direction, because it differs by owner: top to bottom for
    // upright bars, left to right for lying ones. IsDirectionStored decides instead.
    props
        .Enum("Direction", &TBarSeriesGradient::Direction, &TBarSeriesGradient::SetDirection,
              kGradientDirectionNames)
        .Stored(&TBarSeriesGradient::IsDirectionStored);
    props.Color("MidColor", &TBarSeriesGradient::GetMidColor, &TBarSeriesGradient::SetMidColor, plat::clNone);
    props.Boolean("Relative", &TBarSeriesGradient::Relative, &TBarSeriesGradient::SetRelative, false);
    props.Color("StartColor", &TBarSeriesGradient::StartColor, &TBarSeriesGradient::SetStartColor,
                plat::clWhite);
    props.Boolean("Visible", &TBarSeriesGradient::Visible, &TBarSeriesGradient::SetVisible, true);
}

TBarSeriesGradient::TBarSeriesGradient(TNotifyEvent ChangeHandler)
    : TCustomPlotGradient(std::move(ChangeHandler)) {
    FVisible = true;
}

void TBarSeriesGradient::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TBarSeriesGradient*>(Source))
        FRelative = source->FRelative;
    TCustomPlotGradient::Assign(Source);
}

void TBarSeriesGradient::SetDefaultDirection(TGradientDirection Value) {
    FDefaultDirection = Value;
    SetDirection(Value);
}

void TBarSeriesGradient::SetRelative(bool Value) {
    if (FRelative == Value)
        return;
    FRelative = Value;
    Changed();
}

// --- TCustomBarSeries: settings ---------------------------------------------------------------------

PLAT_PROPERTIES(TCustomBarSeries) {
    props.Boolean("AutoBarSize", &TCustomBarSeries::AutoBarSize, &TCustomBarSeries::SetAutoBarSize, false);
    props.Boolean("AutoMarkPosition", &TCustomBarSeries::AutoMarkPosition,
                  &TCustomBarSeries::SetAutoMarkPosition, true);
    props.Object("BarBrush", &TCustomBarSeries::BarBrush, &TCustomBarSeries::SetBarBrush);
    props.Object("BarPen", &TCustomBarSeries::BarPen, &TCustomBarSeries::SetBarPen);
    props.Enum("BarStyle", &TCustomBarSeries::BarStyle, &TCustomBarSeries::SetBarStyle, kBarStyleNames,
               bsRectangle);
    props.Integer("BarWidthPercent", &TCustomBarSeries::BarWidthPercent,
                  &TCustomBarSeries::SetBarWidthPercent, 70);
    props.Integer("BevelSize", &TCustomBarSeries::BevelSize, &TCustomBarSeries::SetBevelSize, 1);
    props.Boolean("Dark3D", &TCustomBarSeries::Dark3D, &TCustomBarSeries::SetDark3D, true);
    props.Integer("DepthPercent", &TCustomBarSeries::DepthPercent, &TCustomBarSeries::SetDepthPercent, 100);
    props.Object("Gradient", &TCustomBarSeries::Gradient, &TCustomBarSeries::SetGradient);
    props.Enum("MultiBar", &TCustomBarSeries::MultiBar, &TCustomBarSeries::SetMultiBar, kMultiBarNames,
               mbSide);
    props.Integer("OffsetPercent", &TCustomBarSeries::OffsetPercent, &TCustomBarSeries::SetOffsetPercent, 0);
    props.Boolean("SideMargins", &TCustomBarSeries::SideMargins, &TCustomBarSeries::SetSideMargins, true);
    props.Integer("StackGroup", &TCustomBarSeries::StackGroup, &TCustomBarSeries::SetStackGroup, 0);
    props.Object("TickLines", &TCustomBarSeries::TickLines, &TCustomBarSeries::SetTickLines);
    props.Boolean("UseYOrigin", &TCustomBarSeries::UseYOrigin, &TCustomBarSeries::SetUseYOrigin, true);
    props.Float("YOrigin", &TCustomBarSeries::YOrigin, &TCustomBarSeries::SetYOrigin, 0.0);
    props.Event("OnGetBarStyle", &TCustomBarSeries::OnGetBarStyle);
    // The series' own brush and pen appear as BarBrush and BarPen.
    props.Hide("Brush");
}

PLAT_PROPERTIES(TBarSeries) {
    props.Integer("CustomBarWidth", &TBarSeries::CustomBarWidth, &TBarSeries::SetCustomBarWidth, 0);
}

PLAT_PROPERTIES(THorizBarSeries) {
    // The size across the bar is one field for both orientations; lying bars merely publish it as
    // a height.
    props.Integer("CustomBarHeight", &THorizBarSeries::CustomBarWidth, &THorizBarSeries::SetCustomBarWidth,
                  0);
}

TCustomBarSeries::TCustomBarSeries(plat::TComponent* AOwner) : TChartSeries(AOwner) {
    FGradient = std::make_unique<TBarSeriesGradient>(RepaintHandler());
    FTickLines = std::make_unique<TChartHiddenPen>(RepaintHandler());
    Marks()->SetVisible(true);
    Marks()->Callout()->SetDefaultLength(20);
    Marks()->Callout()->SetLength(20);
}

TCustomBarSeries::~TCustomBarSeries() = default;

// Copies fields directly rather than through the setters, because SetMultiBar and SetSideMargins
// would change the whole family in the chart. The gradient and tick pen are copied by content, so
// each series keeps its own objects. A source of another kind passes only through the base class.
void TCustomBarSeries::Assign(plat::TPersistent* Source) {
    if (auto* source = dynamic_cast<TCustomBarSeries*>(Source)) {
        FAutoMarkPosition = source->FAutoMarkPosition;
        FBarWidthPercent = source->FBarWidthPercent;
        FBarStyle = source->FBarStyle;
        FBevelSize = source->FBevelSize;
        FCustomBarWidth = source->FCustomBarWidth;
        FDark3D = source->FDark3D;
        FDepthPercent = source->FDepthPercent;
        FGradient->Assign(source->FGradient.get());
        FMultiBar = source->FMultiBar;
        FOffsetPercent = source->FOffsetPercent;
        FYOrigin = source->FYOrigin;
        FSideMargins = source->FSideMargins;
        FStackGroup = source->FStackGroup;
        FTickLines->Assign(source->FTickLines.get());
        FTransparency = source->FTransparency;
        FUseYOrigin = source->FUseYOrigin;
    }
    TChartSeries::Assign(Source);
}

void TCustomBarSeries::SetBarStyle(TBarStyle Value) {
    if (FBarStyle == Value)
        return;
    FBarStyle = Value;
    InvalidateParentChart();
}

// Values outside the percent range are pulled in, so 130 is stored as 100 and -5 as 0. At 0
// DrawValue skips blending altogether.
void TCustomBarSeries::SetTransparency(int Value) {
    SetIntegerProperty(FTransparency, std::clamp(Value, 0, 100));
}

// Gives the arrangement to each series of the family in the chart, active or not, because the
// counts and stack sums of one series assume that the others are arranged alike.
void TCustomBarSeries::SetMultiBar(TMultiBar Value) {
    if (FMultiBar == Value)
        return;
    FMultiBar = Value;
    if (TCustomAxisPanel* chart = ParentChart()) {
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* s = chart->SeriesAt(i);
            if (!SameSeriesFamily(s, this))
                continue;
            auto* bar = static_cast<TCustomBarSeries*>(s);
            // Written to the fields directly: the setter would start the same walk through the
            // chart again for each series.
            bar->FMultiBar = Value;
            bar->FSideMargins = FSideMargins;
            // Self-stacked points all stand at one category position, so choosing visible points
            // by the axis range has no meaning for them.
            bar->SetCalcVisiblePoints(Value != mbSelfStack);
        }
    }
    SetCalcVisiblePoints(Value != mbSelfStack);
    InvalidateParentChart();
}

// Spreads like the arrangement and takes the arrangement along, so either setter leaves the family
// with the same pair of values.
void TCustomBarSeries::SetSideMargins(bool Value) {
    if (FSideMargins == Value)
        return;
    FSideMargins = Value;
    if (TCustomAxisPanel* chart = ParentChart()) {
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* s = chart->SeriesAt(i);
            if (!SameSeriesFamily(s, this))
                continue;
            auto* bar = static_cast<TCustomBarSeries*>(s);
            bar->FMultiBar = FMultiBar;
            bar->FSideMargins = Value;
            bar->SetCalcVisiblePoints(FMultiBar != mbSelfStack);
        }
    }
    InvalidateParentChart();
}

// A series joining a chart takes over the arrangement and margins of the first family member found
// there. The base call has to come first, since the code below asks ParentChart for the new chart.
// Without a chart the series keeps its own settings.
void TCustomBarSeries::SetParentChart(TCustomAxisPanel* Value) {
    TChartSeries::SetParentChart(Value);
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* s = chart->SeriesAt(i);
        if (!SameSeriesFamily(s, this))
            continue;
        auto* first = static_cast<TCustomBarSeries*>(s);
        FMultiBar = first->FMultiBar;
        FSideMargins = first->FSideMargins;
        SetCalcVisiblePoints(FMultiBar != mbSelfStack);
        break;
    }
}

bool TCustomBarSeries::Chart3D() const {
    return ParentChart() && ParentChart()->View3D();
}

int TCustomBarSeries::SeriesIndex() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return 0;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (chart->SeriesAt(i) == this)
            return i;
    return 0;
}

// --- Cooperation of the chart's bar series ----------------------------------------------------------

void TCustomBarSeries::PrepareForDraw() {
    // One walk over the chart fills the counts on which the rest depends: FOrderPos is this
    // series' slot, from 1, FNumBars the slots at one point, FPreviousCount the points in earlier
    // active series and FMaxBarPoints the categories to fit on the axis. They start afresh here,
    // so no count survives from an earlier draw.
    FOrderPos = 1;
    FPreviousCount = 0;
    FNumBars = 0;
    FMaxBarPoints = -1;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    std::vector<int> groups;
    bool before = true;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* s = chart->SeriesAt(i);
        if (s == this)
            before = false;
        if (!s->Active() || !SameSeriesFamily(s, this))
            continue;
        const int n = s->Count();
        // With side margins one more category is reckoned in, so a lone series of 5 points shares
        // the axis among 6.
        if (FMaxBarPoints == -1 || FMaxBarPoints < n)
            FMaxBarPoints = FSideMargins && n > 0 ? n + 1 : n;
        switch (FMultiBar) {
        case mbNone:
        case mbSelfStack:
            FNumBars = 1;
            break;
        case mbStacked:
        case mbStacked100: {
            // Series of one stack group stand on each other and take one slot, so only the first
            // active series of a group adds to the count.
            const int group = static_cast<TCustomBarSeries*>(s)->FStackGroup;
            if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
                groups.push_back(group);
                ++FNumBars;
                if (before)
                    ++FOrderPos;
            }
            break;
        }
        case mbSide:
        case mbSideAll:
            ++FNumBars;
            if (before)
                ++FOrderPos;
            break;
        }
        if (before)
            FPreviousCount += n;
    }
    // The slot of a stacked series is its group's place in order of first appearance. With groups
    // 0, 1, 0 the third series has been counted to slot 3 above and is put back to slot 1, on top
    // of the first. In the other arrangements the list is empty and nothing changes.
    const auto own = std::find(groups.begin(), groups.end(), FStackGroup);
    if (own != groups.end())
        FOrderPos = static_cast<int>(own - groups.begin()) + 1;
    const int perPage = chart->MaxPointsPerPage();
    if (FMultiBar == mbSelfStack)
        FMaxBarPoints = perPage != 0 ? perPage : FNumBars;
    else if (perPage > 0)
        FMaxBarPoints = perPage;
}

// Divides the category axis among the points and each share among the slots, so PrepareForDraw
// must have run. An axis of 400 pixels with 5 points gives 80 each; 70 percent of that is 56, and
// two bars side by side get 28. A custom width is taken as it is, even an odd one.
void TCustomBarSeries::CalcBarSize() {
    if (FCustomBarWidth != 0) {
        FBarSize = FCustomBarWidth;
        return;
    }
    TChartAxis* axis = CategoryAxis();
    if (FMaxBarPoints <= 0 || !axis) {
        FBarSize = 0;
        return;
    }
    const int size = axis->SizePixels();
    // Automatic sizing goes by the axis range instead of the count: 600 pixels over a range from 0
    // to 4 give 600 / 6 = 100 before the percentage is taken.
    const int w =
        FAutoBarSize ? RoundToInt(size / (2 + axis->Maximum() - axis->Minimum())) : size / FMaxBarPoints;
    // FNumBars can be 0 here: with paging on, FMaxBarPoints is positive even if no series of the
    // family is active.
    FBarSize = RoundToInt(FBarWidthPercent * 0.01 * w) / std::max(1, FNumBars);
    // Bars are always an even number of pixels wide, so that they centre on their point.
    if (FBarSize % 2 != 0)
        ++FBarSize;
}

// Adds to Sums, for the points First to Last, the values of the stack group that have the same
// sign as this series' own value; positive and negative bars thus form separate stacks. With All
// unset the walk ends at this series and gives what lies below it. For series of 3, -2 and 4 in
// one group, the third gets 3 below it and 7 in all. The caller clears Sums and keeps First and
// Last within this series' own points.
void TCustomBarSeries::AddStackBelow(int First, int Last, bool All, double* Sums) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    const std::vector<double>& own = MandatoryList()->Value();
    for (int k = 0; k < chart->SeriesCount(); ++k) {
        TChartSeries* s = chart->SeriesAt(k);
        if (!All && s == this)
            break;
        if (!s->Active() || !SameSeriesFamily(s, this) ||
            static_cast<TCustomBarSeries*>(s)->FStackGroup != FStackGroup)
            continue;
        const std::vector<double>& values = s->MandatoryList()->Value();
        // A shorter series has nothing at the later points and leaves their sums alone.
        const int last = std::min(Last, static_cast<int>(values.size()) - 1);
        for (int i = First; i <= last; ++i) {
            // A zero value stacks with the positive ones, so that it sits on top of them.
            const double v = values[static_cast<size_t>(i)];
            if (own[static_cast<size_t>(i)] >= 0 ? v > 0 : v < 0)
                Sums[i - First] += v;
        }
    }
}

// Gives the value at which a bar begins: the stack below it, the sum of the series' earlier points
// when self-stacked, or the common origin. With All a stacked bar gets the whole stack; the 100
// percent branches of BarTopPixel and BarEndPixel ask for that, and FPassAll is filled in that
// arrangement alone.
double TCustomBarSeries::BarOrigin(int ValueIndex, bool All) {
    switch (FMultiBar) {
    case mbStacked:
    case mbStacked100: {
        const size_t at = static_cast<size_t>(ValueIndex);
        // During a drawing pass the sums are ready; at other times they are worked out from the
        // current values for the one point.
        if (FPassSums && at < FPassBelow.size())
            return All ? FPassAll[at] : FPassBelow[at];
        double sum = 0;
        AddStackBelow(ValueIndex, ValueIndex, All, &sum);
        return sum;
    }
    case mbSelfStack: {
        double sum = 0;
        for (int i = 0; i < ValueIndex; ++i)
            sum += MandatoryValue(i);
        return sum;
    }
    default:
        return FYOrigin;
    }
}

// Gives the pixel of the bar's value end. At 100 percent both ends are scaled by the whole stack:
// 30 below, a value of 20 and a stack of 200 put this end at 50 * 100 / 200 = 25, while
// BarEndPixel puts the other at 15.
int TCustomBarSeries::BarTopPixel(int ValueIndex) {
    const double value = MandatoryValue(ValueIndex);
    if (FMultiBar == mbNone || FMultiBar == mbSide || FMultiBar == mbSideAll)
        return CalcPosValue(value);
    double v = BarOrigin(ValueIndex, false) + value;
    if (FMultiBar == mbStacked100) {
        const double all = BarOrigin(ValueIndex, true);
        // A stack that sums to 0 has no percentages; the bar shrinks to nothing at the axis
        // instead of dividing by 0.
        if (all == 0)
            return BarEndPixel(ValueIndex);
        v = v * 100 / all;
    }
    return CalcPosValue(v);
}

// Gives the end the bar grows from, opposite to BarTopPixel. Unstacked bars grow from the origin,
// or from the edge of the axis when UseYOrigin is off.
int TCustomBarSeries::BarEndPixel(int ValueIndex) {
    TChartAxis* axis = ValueAxis();
    // Pixels grow downwards, so the bottom of an upright axis is its EndPixel, while the left side
    // of a lying one is its StartPixel.
    const int axisEnd = !axis ? 0 : FYMandatory ? axis->EndPixel() : axis->StartPixel();
    switch (FMultiBar) {
    case mbStacked100: {
        const double all = BarOrigin(ValueIndex, true);
        return all == 0 ? axisEnd : CalcPosValue(BarOrigin(ValueIndex, false) * 100 / all);
    }
    case mbStacked:
    case mbSelfStack:
        return CalcPosValue(BarOrigin(ValueIndex, false));
    default:
        return FUseYOrigin ? CalcPosValue(FYOrigin) : axisEnd;
    }
}

// Gives the bar's first edge across the category axis: left for upright bars, top for lying ones.
// Callers add FBarSize to reach the far edge, or half of it for the middle.
int TCustomBarSeries::BarStartPixel(int ValueIndex) {
    int result;
    switch (FMultiBar) {
    case mbSideAll:
        // Here the series follow one another along the axis: behind a series of 5 points, the next
        // one's first bar stands at category 5.
        result = CategoryPixel(ValueIndex + FPreviousCount) - FBarSize / 2;
        break;
    case mbSelfStack:
        // A whole series makes one bar, so its place on the axis is the series' index, not a
        // point's category value.
        result = CategoryPixel(SeriesIndex()) - FBarSize / 2;
        break;
    case mbNone:
        result = CategoryPixel(NotMandatoryList()->Items(ValueIndex)) - FBarSize / 2;
        break;
    default: {
        // Side by side from left to right; lying bars stack their slots from the bottom up.
        const double slot =
            FYMandatory ? FOrderPos - FNumBars * 0.5 - 1 : FNumBars * 0.5 - (FNumBars - FOrderPos + 1);
        // The slots of a group are centred on the point. Three upright bars of 20 pixels have
        // slots -1.5, -0.5 and 0.5, so they begin 30 and 10 pixels before the point and 10 after
        // it.
        result = CategoryPixel(NotMandatoryList()->Items(ValueIndex)) + RoundToInt(slot * FBarSize);
        break;
    }
    }
    if (FOffsetPercent != 0)
        result += RoundToInt(FOffsetPercent * FBarSize * 0.01);
    return result;
}

// Finds the highest or lowest value end among the stacked bars. Start is the answer for a series
// without points and also takes part in the comparison, so the result covers the bare extreme too.
double TCustomBarSeries::StackedExtreme(double Start, bool Largest) {
    const int count = Count();
    if (count == 0)
        return Start;
    // The origins of all points in one sweep over the stack: the range is asked for several times a
    // draw, and point by point the walk through the chart's series would be repeated for every point.
    std::vector<double> origins(static_cast<size_t>(count), 0.0);
    if (FMultiBar == mbSelfStack) {
        // Each origin follows from the one before: values 2, 5 and 3 give 0, 2 and 7.
        for (int i = 1; i < count; ++i)
            origins[static_cast<size_t>(i)] = origins[static_cast<size_t>(i) - 1] + MandatoryValue(i - 1);
    } else {
        AddStackBelow(0, count - 1, false, origins.data());
    }
    double result = Start;
    for (int i = 0; i < count; ++i) {
        const double v = origins[static_cast<size_t>(i)] + MandatoryValue(i);
        result = Largest ? std::max(result, v) : std::min(result, v);
    }
    return result;
}

// Gives the largest value the axis must show. Percent stacks end at 100 whatever their values; the
// origin counts too when bars grow from it, or their starting line could fall off the axis.
double TCustomBarSeries::StackedMax() {
    double result;
    switch (FMultiBar) {
    case mbStacked100:
        result = 100;
        break;
    case mbSelfStack:
        result = MandatoryList()->Total();
        break;
    case mbStacked:
        result = StackedExtreme(MandatoryList()->MaxValue(), true);
        break;
    default:
        result = MandatoryList()->MaxValue();
        break;
    }
    return FUseYOrigin ? std::max(result, FYOrigin) : result;
}

// Self-stacked points are searched by running sum, because the lowest place can lie in the middle:
// -2, -5 and 4 run through -2, -7 and -3, and the axis must reach -7.
double TCustomBarSeries::StackedMin() {
    double result;
    switch (FMultiBar) {
    case mbStacked100:
        result = 0;
        break;
    case mbStacked:
    case mbSelfStack:
        result = StackedExtreme(MandatoryList()->MinValue(), false);
        break;
    default:
        result = MandatoryList()->MinValue();
        break;
    }
    return FUseYOrigin ? std::min(result, FYOrigin) : result;
}

// --- Depth and visible range ------------------------------------------------------------------------

void TCustomBarSeries::CalcZOrder() {
    // An FZOrder other than -1 sends the series straight to the base class. Otherwise the walk
    // ends at this series, so a slot is borrowed only from an earlier active member, and the first
    // member gets its slot from the base class. Earlier series must therefore have their order
    // calculated first.
    TCustomAxisPanel* chart = ParentChart();
    // Bars that cooperate stand in one depth slot: that of the first bar series of the family.
    if (FMultiBar != mbNone && chart && FZOrder == -1) {
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* s = chart->SeriesAt(i);
            if (s == this)
                break;
            if (s->Active() && SameSeriesFamily(s, this)) {
                FZOrderSlot = s->GetZOrder();
                return;
            }
        }
    }
    TChartSeries::CalcZOrder();
}

void TCustomBarSeries::CalcDepthPositions() {
    TChartSeries::CalcDepthPositions();
    if (FDepthPercent != 0) {
        // The cut is shared by front and back, hence half a hundredth: a depth of 40 at 50 percent
        // loses 10 on each side and keeps 20. A percentage of 0 leaves the full depth.
        const int d = RoundToInt((100 - FDepthPercent) * (EndZ() - StartZ()) * 0.005);
        SetStartZ(StartZ() + d);
        SetEndZ(EndZ() - d);
    }
}

bool TCustomBarSeries::SharesDepth() {
    return FMultiBar != mbSideAll && TChartSeries::SharesDepth();
}

void TCustomBarSeries::CalcVisibleRange() {
    TCustomAxisPanel* chart = ParentChart();
    if (FMultiBar == mbSelfStack) {
        // Each bar stands on the sum of the points before it and all share one category, so the
        // whole series counts as visible. An empty series gives -1 for both ends.
        const int count = Count();
        FFirstVisibleIndex = count > 0 ? 0 : -1;
        FLastVisibleIndex = count - 1;
        return;
    }
    if (chart && chart->MaxPointsPerPage() == 1) {
        // Pages count from 1: page 3 shows the point with index 2, whatever its category value. A
        // page beyond the series' points shows nothing, marked by -1.
        const int page = chart->Pages()->Current() - 1;
        if (page >= 0 && page < Count()) {
            FFirstVisibleIndex = page;
            FLastVisibleIndex = page;
        } else {
            FFirstVisibleIndex = -1;
            FLastVisibleIndex = -1;
        }
        return;
    }
    TChartSeries::CalcVisibleRange();
}

// --- Drawing ----------------------------------------------------------------------------------------

void TCustomBarSeries::DrawAllValues() {
    if (FMultiBar != mbStacked && FMultiBar != mbStacked100) {
        TChartSeries::DrawAllValues();
        return;
    }
    // Every bar asks for the stack below it and, at 100 %, for the whole stack; a pass finds them for
    // all points at once instead of walking the chart's series for each bar.
    const size_t count = static_cast<size_t>(Count());
    // Cleared on each pass, because AddStackBelow adds to what is there.
    FPassBelow.assign(count, 0.0);
    FPassAll.assign(count, 0.0);
    if (count > 0) {
        AddStackBelow(0, static_cast<int>(count) - 1, false, FPassBelow.data());
        if (FMultiBar == mbStacked100)
            AddStackBelow(0, static_cast<int>(count) - 1, true, FPassAll.data());
    }
    // Raised only once the sums are complete, as BarOrigin reads them from here on. The guard
    // lowers it on leaving, an exception included, since values may change between passes.
    FPassSums = true;
    plat::ScopeGuard done([this] { FPassSums = false; });
    TChartSeries::DrawAllValues();
}

TBarStyle TCustomBarSeries::GetBarStyle(int ValueIndex) {
    TBarStyle style = FBarStyle;
    if (OnGetBarStyle)
        OnGetBarStyle(this, ValueIndex, style);
    return style;
}

void TCustomBarSeries::DrawValue(int ValueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // A colour of clNone leaves the bar out. This colour and the bounds below must be set before
    // DrawBar, which takes both from the fields.
    FCurrentBarColor = ValueColor(ValueIndex);
    if (FCurrentBarColor == plat::clNone)
        return;
    FBarBounds = CalcBarBounds(ValueIndex);
    TPlotCanvas3D& canvas = *chart->Canvas();
    std::unique_ptr<TPlotBlend> blend;
    if (FTransparency > 0) {
        // The blended area has to take in all that is drawn. In 3D that is the union of the
        // projected front and back faces, as depth moves one away from the other on the screen.
        TRect r = FBarBounds;
        if (chart->View3D()) {
            const TRect front = canvas.RectBounds3D(FBarBounds, StartZ());
            const TRect back = canvas.RectBounds3D(FBarBounds, EndZ());
            r = TRect(std::min(front.Left, back.Left), std::min(front.Top, back.Top),
                      std::max(front.Right, back.Right), std::max(front.Bottom, back.Bottom));
        }
        blend = canvas.BeginBlend(r, FTransparency);
    }
    // The bounds keep the value end and the starting end in fixed places, so a bar that falls has
    // Top beneath Bottom on the screen. DrawBar expects its two limits in rising order.
    if (FYMandatory)
        DrawBar(ValueIndex, std::min(FBarBounds.Top, FBarBounds.Bottom),
                std::max(FBarBounds.Top, FBarBounds.Bottom));
    else
        DrawBar(ValueIndex, std::min(FBarBounds.Left, FBarBounds.Right),
                std::max(FBarBounds.Left, FBarBounds.Right));
    if (blend)
        canvas.EndBlend(std::move(blend));
}

void TCustomBarSeries::PrepareBarCanvas() {
    TCustomAxisPanel* chart = ParentChart();
    chart->Canvas()->UseChartPen(BarPen());
    const TColor back = BarBrush()->Color() == AutoColor ? chart->Color() : BarBrush()->Color();
    chart->SetCanvasBrush(FCurrentBarColor, BarBrush(), back);
}

// An outline takes pixels from both sides, so a narrow solid bar would show only its pen's colour.
// Two cases give the bar's colour precedence; a hidden pen counts as width 0 and rules out the
// second. Patterned brushes always take the plain rectangle.
void TCustomBarSeries::DrawFlatRectangle(const TRect& R) {
    TPlotCanvas3D& canvas = *ParentChart()->Canvas();
    const bool solid = canvas.Brush()->Style() == plat::bsSolid;
    const int penWidth = BarPen()->Visible() ? BarPen()->Width() : 0;
    const int w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (solid && (w <= 1 || h <= 1)) {
        // Too thin to fill: one line in the bar's colour.
        canvas.Pen()->SetStyle(plat::psSolid);
        canvas.Pen()->SetColor(canvas.Brush()->Color());
        // A rectangle from 10 to 11 across and 0 to 50 down becomes a line from (10, 0) to (10,
        // 49). The max keeps an empty rectangle from running backwards.
        canvas.Line(R.Left, R.Top, std::max(R.Left, R.Right - 1), std::max(R.Top, R.Bottom - 1));
    } else if (solid && (w < penWidth || h < penWidth)) {
        // Narrower than the pen: its outline in the bar's colour is the bar.
        canvas.Pen()->SetColor(canvas.Brush()->Color());
        canvas.Brush()->SetStyle(plat::bsClear);
        canvas.DrawRectangle(R);
    } else {
        canvas.DrawRectangle(R);
    }
}

void TCustomBarSeries::DrawBarPolygon(std::initializer_list<TPoint> Points, bool AtMiddle) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    const std::vector<TPoint> p(Points);
    // The canvas takes the highest index, not the number of points, hence the size less 1.
    if (chart->View3D() && AtMiddle)
        canvas.PolygonWithZ(p.data(), static_cast<int>(p.size()) - 1, MiddleZ());
    else
        canvas.Polygon(p.data(), static_cast<int>(p.size()) - 1);
}

void TCustomBarSeries::AddCategoryMargins(int& Low, int& High) {
    CalcBarSize();
    // Half a group is enough to hold the outermost bars, and side margins double it: two bars of
    // 28 pixels give 56 at each end, or 28 without side margins. In the side-all arrangement one
    // bar stands at each category, though FNumBars counts the series.
    int m = FBarSize * (FMultiBar == mbSideAll ? 1 : FNumBars);
    if (!FSideMargins)
        m /= 2;
    Low += m;
    High += m;
}

// Marks need room past the ends that bars reach: the low end if some value lies below the origin,
// the high end unless no value lies above it. With the origin at 0, values from -3 to 5 get room
// at both ends, values from 1 to 5 at the high end only. An inverted axis swaps the two.
void TCustomBarSeries::AddValueMargins(int& Low, int& High) {
    const int e = MarksRoom();
    if (e <= 0)
        return;
    const bool inverted = ValueAxis() && ValueAxis()->Inverted();
    if (FUseYOrigin && MandatoryList()->MinValue() < FYOrigin)
        (inverted ? High : Low) += e + 1;
    if (!(FUseYOrigin && MandatoryList()->MaxValue() <= FYOrigin))
        (inverted ? Low : High) += e + 1;
}

// Series laid one after another need categories for the earlier points as well: 5 earlier points
// and 4 own ones reach category 8. A self-stacked series takes a single category, its index, for
// minimum and maximum alike.
double TCustomBarSeries::CategoryMax(double Plain) {
    if (FMultiBar == mbSideAll)
        return Count() + FPreviousCount - 1;
    if (FMultiBar == mbSelfStack)
        return SeriesIndex();
    return Plain;
}

double TCustomBarSeries::CategoryMin(double Plain) {
    return FMultiBar == mbSelfStack ? SeriesIndex() : Plain;
}

// Draws one bar in the given style, with R's sides in rising order and pen and brush ready from
// PrepareBarCanvas. Working in across and along coordinates lets one piece of code serve upright
// and lying bars; the helper named at turns such a pair back into a screen point.
void TCustomBarSeries::DrawBarShape(TBarStyle Style, const TRect& R, bool Upright) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    const bool is3D = chart->View3D();
    const int z0 = StartZ(), z1 = EndZ(), zm = MiddleZ();
    // Across the category axis from a0 to a1; along the value axis from the base to the tip, where
    // the apex of a pyramid and the head of an arrow sit.
    const int a0 = Upright ? R.Left : R.Top, a1 = Upright ? R.Right : R.Bottom, am = (a0 + a1) / 2;
    // R is ordered, so the tip is the upper or the right end on the screen, also for a bar that
    // runs down or to the left.
    const int base = Upright ? R.Bottom : R.Left, tip = Upright ? R.Top : R.Right;
    auto at = [Upright](int Across, int Along) {
        return Upright ? TPoint(Across, Along) : TPoint(Along, Across);
    };
    // The canvas's cones and pyramids point towards the second corner on the value axis.
    const TRect toBase =
        Upright ? TRect(R.Left, R.Bottom, R.Right, R.Top) : TRect(R.Right, R.Top, R.Left, R.Bottom);
    switch (Style) {
    case bsRectangle:
    case bsRectGradient:
    case bsBevel:
        if (is3D)
            canvas.Cube(R.Left, R.Right, R.Top, R.Bottom, z0, z1, FDark3D);
        else
            DrawFlatRectangle(R);
        break;
    case bsPyramid:
    case bsInvPyramid:
    case bsCone:
    case bsInvCone: {
        const bool pointsToTip = Style == bsPyramid || Style == bsCone;
        if (is3D) {
            // The equality below holds for the ordinary pyramid and the inverted cone, which take
            // R; the inverted pyramid and the ordinary cone take the swapped rectangle.
            const bool pyramid = Style == bsPyramid || Style == bsInvPyramid;
            // A cone's corners run the other way round from a pyramid's.
            const TRect& c = (pointsToTip == pyramid) ? R : toBase;
            if (pyramid)
                canvas.Pyramid(Upright, c.Left, c.Top, c.Right, c.Bottom, z0, z1, FDark3D);
            else
                canvas.Cone(Upright, c.Left, c.Top, c.Right, c.Bottom, z0, z1, FDark3D, FConePercent);
        } else {
            const int from = pointsToTip ? base : tip, to = pointsToTip ? tip : base;
            DrawBarPolygon({at(a0, from), at(am, to), at(a1, from)}, false);
        }
        break;
    }
    case bsCilinder:
        if (is3D)
            canvas.Cylinder(Upright, R.Left, R.Top, R.Right, R.Bottom, z0, z1, FDark3D);
        else
            DrawFlatRectangle(R);
        break;
    case bsEllipse:
        if (is3D)
            canvas.EllipseWithZ(R.Left, R.Top, R.Right, R.Bottom, zm);
        else
            canvas.Ellipse(R.Left, R.Top, R.Right, R.Bottom);
        break;
    case bsArrow:
    case bsInvArrow: {
        // The head is as long as the bar is wide, but no longer than the bar: 20 wide and 12 long
        // gives a head of 12. The inverted arrow runs from tip to base.
        const TPoint low = at(am, base), high = at(am, tip);
        const int width = a1 - a0, length = Upright ? base - tip : tip - base;
        const bool out = Style == bsArrow;
        canvas.Arrow3D(true, out ? low : high, out ? high : low, width, std::min(width, length),
                       is3D ? zm : 0, 50);
        break;
    }
    case bsSlantCube:
        if (is3D) {
            // A cylinder of four sides.
            const int sides = SolidSideCount;
            SolidSideCount = 4;
            plat::ScopeGuard restore([sides] { SolidSideCount = sides; });
            canvas.Cylinder(Upright, R.Left, R.Top, R.Right, R.Bottom, z0, z1, FDark3D);
        } else {
            DrawFlatRectangle(R);
            const TPoint p0 = at(am, Upright ? R.Top : R.Left), p1 = at(am, Upright ? R.Bottom : R.Right);
            canvas.Line(p0.X, p0.Y, p1.X, p1.Y);
        }
        break;
    case bsDiamond: {
        const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
        DrawBarPolygon({TPoint(R.Left, cy), TPoint(cx, R.Top), TPoint(R.Right, cy), TPoint(cx, R.Bottom)},
                       true);
        break;
    }
    }
}

// Runs after the shape is drawn, so the gradient or bevel covers its face and the tick lines lie
// on top of both.
void TCustomBarSeries::FinishBar(int ValueIndex, const TRect& Rect, TBarStyle Style, int Start, int End) {
    if (Style == bsRectGradient)
        FillBarGradient(ValueIndex, Rect);
    else if (Style == bsBevel)
        DrawBevel(Rect);
    DrawTickLines(Start, End, Style);
}

void TCustomBarSeries::FillBarGradient(int ValueIndex, const TRect& Rect) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    // A copy carries the bar's own end colour, so the series' gradient is not changed while drawing.
    TPlotGradient gradient;
    gradient.Assign(FGradient.get());
    gradient.SetVisible(true);
    TColor end = FCurrentBarColor;
    // With Relative the end colour depends on the value: it moves from the start colour at the
    // origin to the full bar colour at the largest value. Value 50 between 0 and 200 gives t =
    // 0.25, and a channel running from 255 to 55 ends at 255 - 50 = 205.
    if (FGradient->Relative()) {
        const double origin = FUseYOrigin ? FYOrigin : MandatoryList()->MinValue();
        const double range = MandatoryList()->MaxValue() - origin;
        // If the largest value equals the origin there is nothing to divide by, and the bar takes
        // its full colour.
        const double t = range == 0 ? 1 : (MandatoryValue(ValueIndex) - origin) / range;
        const TColor from = plat::ColorToRGB(FGradient->StartColor()),
                     to = plat::ColorToRGB(FCurrentBarColor);
        auto channel = [&](int shift) {
            const int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
            // A value below the origin makes t negative and could carry a channel out of its byte,
            // spilling into its neighbour; the clamp prevents that.
            return std::clamp(a + RoundToInt(t * (b - a)), 0, 255) << shift;
        };
        end = static_cast<TColor>(channel(0) | channel(8) | channel(16));
    }
    gradient.SetEndColor(end);
    TRect r = Rect;
    if (BarPen()->Visible()) {
        // Keeps the fill inside the outline: a pen of 1 insets by 1 pixel, one of 3 by 2. A bar
        // too small for that gets no gradient.
        const int inset = 1 + BarPen()->Width() / 2;
        r = TRect(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
    }
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    if (!chart->View3D()) {
        gradient.FillRectangle(canvas, r);
        return;
    }
    const TPoint face[4] = {TPoint(r.Left, r.Top), TPoint(r.Right, r.Top), TPoint(r.Right, r.Bottom),
                            TPoint(r.Left, r.Bottom)};
    gradient.FillPlane(canvas, face, StartZ());
}

void TCustomBarSeries::DrawBevel(const TRect& Rect) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    // The frame is drawn as a straight screen rectangle, which matches the front face only while
    // the view is flat or orthogonal.
    if (chart->View3D() && !canvas.IsOrthogonal())
        return;
    TRect r = Rect;
    if (BarPen()->Visible()) {
        const int w = BarPen()->Width();
        r = TRect(r.Left + w, r.Top + w, r.Right - w, r.Bottom - w);
    }
    if (chart->View3D())
        r = canvas.CalcRect3D(r, StartZ());
    // Two opposite sides need twice the bevel size, so at size 3 a bar less than 6 pixels wide or
    // high gets none.
    if (r.Right - r.Left < 2 * FBevelSize || r.Bottom - r.Top < 2 * FBevelSize)
        return;
    canvas.Frame3D(r, LighterColor(FCurrentBarColor, TopShadeAmount),
                   DarkerColor(FCurrentBarColor, TopShadeAmount), FBevelSize);
}

// Draws the value axis's ticks as lines across the bar, for styles with a straight face or shaft;
// on a tapering shape they would run past the sides. Start and End must be in rising order. Ticks
// on the ends themselves are left out, as they would lie on the bar's edge.
void TCustomBarSeries::DrawTickLines(int Start, int End, TBarStyle Style) {
    if (!FTickLines->Visible())
        return;
    if (Style != bsRectangle && Style != bsRectGradient && Style != bsBevel && Style != bsArrow)
        return;
    TChartAxis* axis = ValueAxis();
    if (!axis)
        return;
    ParentChart()->Canvas()->UseChartPen(FTickLines.get());
    for (int pixel : axis->TickPositions())
        if (pixel > Start && pixel < End)
            DrawTickLine(pixel, Style);
}

// Empty in the common class: each orientation draws its own line.
void TCustomBarSeries::DrawTickLine(int Pixel, TBarStyle Style) {}

// Tests the mouse against the bar's shape in across and along coordinates. Triangular shapes are
// projected to the screen in 3D and compared with the mouse as it is; for the others the mouse is
// taken back to the front plane and compared with flat bounds. The bounds are calculated afresh,
// as FBarBounds belongs to the bar drawn last.
bool TCustomBarSeries::BarContains(int ValueIndex, int X, int Y) {
    TCustomAxisPanel* chart = ParentChart();
    const TRect b = CalcBarBounds(ValueIndex);
    const TPoint mouse(X, Y);
    // Across the bar, along the value axis.
    int across0, across1, along0, along1, acrossAt, alongAt;
    if (FYMandatory) {
        across0 = b.Left;
        along0 = std::min(b.Top, b.Bottom);
        along1 = std::max(b.Top, b.Bottom);
        acrossAt = X;
        alongAt = Y;
    } else {
        across0 = b.Top;
        along0 = std::min(b.Left, b.Right);
        along1 = std::max(b.Left, b.Right);
        acrossAt = Y;
        alongAt = X;
    }
    // The width comes from FBarSize and not from the bounds, whose far side may follow the
    // neighbouring bar or the pen.
    across1 = across0 + FBarSize;
    const int mid = (across0 + across1) / 2;
    const bool is3D = chart && chart->View3D();
    TPoint inPlane = mouse;
    if (is3D)
        chart->Canvas()->PlaneToPoint(inPlane.X, inPlane.Y, StartZ());
    // The smaller along value is the top of an upright bar but the left end of a lying one, hence
    // the comparison with FYMandatory: an upright pyramid has its apex at along0, a lying one at
    // along1.
    auto triangle = [&](bool apexAtFar) {
        // The apex lies at the bar's far end (top of an upright bar, right end of a lying one).
        const int apexAlong = apexAtFar == FYMandatory ? along0 : along1;
        const int baseAlong = apexAtFar == FYMandatory ? along1 : along0;
        auto pt = [&](int across, int along) {
            return FYMandatory ? TPoint(across, along) : TPoint(along, across);
        };
        TPoint p[3] = {pt(across0, baseAlong), pt(mid, apexAlong), pt(across1, baseAlong)};
        if (is3D) {
            TPlotCanvas3D& canvas = *chart->Canvas();
            // The apex sits at half depth and the base corners on the front plane, so the area
            // tested is the front face as seen.
            p[0] = canvas.CalcPoint3D(p[0], StartZ());
            p[1] = canvas.CalcPoint3D(p[1], MiddleZ());
            p[2] = canvas.CalcPoint3D(p[2], StartZ());
            return PointInPolygon(mouse, p, 2);
        }
        return PointInPolygon(mouse, p, 2);
    };
    switch (FBarStyle) {
    case bsPyramid:
    case bsCone:
        return triangle(true);
    case bsInvPyramid:
    case bsInvCone:
        return triangle(false);
    default:
        break;
    }
    if (is3D) {
        acrossAt = FYMandatory ? inPlane.X : inPlane.Y;
        alongAt = FYMandatory ? inPlane.Y : inPlane.X;
    }
    if (acrossAt < across0 || acrossAt > across1)
        return false;
    if (FBarStyle == bsEllipse) {
        const TRect r =
            FYMandatory ? TRect(across0, along0, across1, along1) : TRect(along0, across0, along1, across1);
        return PointInEllipse(is3D ? inPlane : mouse, r);
    }
    return alongAt >= along0 && alongAt <= along1;
}

// Looks at visible bars alone and returns the first hit, so where bars overlap the lower index
// wins. A first visible index of -1 means nothing is shown; the loop condition tests it because
// the max would otherwise start at 0.
int TCustomBarSeries::PointAtPixel(int X, int Y) {
    const int last = std::min(LastVisibleIndex(), Count() - 1);
    for (int i = std::max(0, FirstVisibleIndex()); i <= last && FirstVisibleIndex() >= 0; ++i)
        if (BarContains(i, X, Y))
            return i;
    return -1;
}

// --- Legend -----------------------------------------------------------------------------------------

void TCustomBarSeries::PrepareLegendCanvas(int ValueIndex, TColor& BackColor, plat::TBrushStyle& BrushStyle) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // Same pen and background rule as in PrepareBarCanvas, so that the legend symbol looks like
    // the bars.
    chart->Canvas()->UseChartPen(BarPen());
    BrushStyle = BarBrush()->Style();
    BackColor = BarBrush()->Color() == AutoColor ? chart->Color() : BarBrush()->Color();
}

// The pattern image has to be in the brush before the base class draws the symbol with it.
void TCustomBarSeries::DrawLegendSymbol(int ValueIndex, const TRect& Rect) {
    if (TCustomAxisPanel* chart = ParentChart())
        if (plat::TBitmap* image = BarBrush()->HasImage() ? BarBrush()->ImageBitmap() : nullptr)
            chart->Canvas()->Brush()->SetBitmap(image);
    TChartSeries::DrawLegendSymbol(ValueIndex, Rect);
}

// --- Sample values and gallery ----------------------------------------------------------------------

int TCustomBarSeries::NumSampleValues() {
    // Samples match the count of another filled bar series, whichever way it lies, so that the
    // bars line up; 6 serves when there is none.
    if (TCustomAxisPanel* chart = ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* s = chart->SeriesAt(i);
            if (s != this && dynamic_cast<TCustomBarSeries*>(s) && s->Count() > 0)
                return s->Count();
        }
    return 6;
}

void TCustomBarSeries::AddSampleValues(int NumValues, bool OnlyMandatory) {
    // Bars line up on 0 .. n-1 unless another bar series of the family has x values of its own; then
    // the samples follow the axis range instead. One run either way: a second run would double the
    // points asked for.
    bool ownPositions = false;
    if (TCustomAxisPanel* chart = ParentChart())
        for (int i = 0; i < chart->SeriesCount() && !ownPositions; ++i) {
            TChartSeries* s = chart->SeriesAt(i);
            if (s != this && SameSeriesFamily(s, this) && s->Count() > 0)
                ownPositions = HasCustomXValues(s);
        }
    TChartSeries::AddSampleValues(NumValues, ownPositions ? OnlyMandatory : true);
}

void TCustomBarSeries::PrepareForGallery(bool FunctionVariant) {
    TChartSeries::PrepareForGallery(FunctionVariant);
    SetBarWidthPercent(85);
    SetBarStyle(bsRectGradient);
    FGradient->SetVisible(true);
    SetMultiBar(mbNone);
}

void TCustomBarSeries::AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) {
    TChartSeries::AddGallerySubTypes(AddSubChart);
    if (!AddSubChart)
        return;
    // The order is tied to ApplyGallerySubType, which knows the entries by number alone: it counts
    // these five as 1 to 5 and the arrangements from 6. A new entry has to be added in both
    // places.
    for (const std::string* name :
         {&ChartTextColors, &ChartTextSubGalleryPyramid, &ChartTextSubGalleryEllipse,
          &ChartTextSubGalleryInvPyramid, &ChartTextSubGalleryGradient})
        AddSubChart(*name);
    if (GalleryStackTypes())
        for (const std::string* name :
             {&ChartTextSubGalleryStack, &ChartTextSubGalleryStack100, &ChartTextSubGallerySelfStacked})
            AddSubChart(*name);
    AddSubChart(ChartTextSubGallerySides);
    AddSubChart(ChartTextSubGallerySideAll);
}

void TCustomBarSeries::ApplyGallerySubType(int Index) {
    switch (Index) {
    case 1:
        SetColorEachPoint(true);
        return;
    case 2:
        SetBarStyle(bsPyramid);
        return;
    case 3:
        SetBarStyle(bsEllipse);
        return;
    case 4:
        SetBarStyle(bsInvPyramid);
        return;
    case 5:
        SetBarStyle(bsRectGradient);
        return;
    default:
        break;
    }
    if (Index < 6)
        return;
    TCustomAxisPanel* chart = ParentChart();
    // The arrangements need a second series to show.
    if (chart && chart->SeriesCount() == 1) {
        // The nested call below relies on this series having joined the chart: with two in it, the
        // block is skipped there and no third series is made.
        TChartSeries* second = CreateNewSeries(Owner(), chart, ClassType());
        second->SetTitle(std::string());
        second->FillSampleValues(2);
        second->Marks()->SetVisible(false);
        if (auto* bar = dynamic_cast<TCustomBarSeries*>(second)) {
            bar->SetBarWidthPercent(FBarWidthPercent);
            bar->ApplyGallerySubType(Index);
        }
        FillSampleValues(2);
        Marks()->SetVisible(false);
    }
    static constexpr TMultiBar kWithStacks[] = {mbStacked, mbStacked100, mbSelfStack, mbSide, mbSideAll};
    static constexpr TMultiBar kWithoutStacks[] = {mbSide, mbSideAll};
    // Index 6 is the first arrangement. For a class with stacks, 8 gives at = 2, mbSelfStack;
    // without them, 7 gives at = 1, mbSideAll. Larger indices past the table do nothing.
    const int at = Index - 6;
    if (GalleryStackTypes()) {
        if (at < static_cast<int>(std::size(kWithStacks)))
            SetMultiBar(kWithStacks[at]);
    } else if (at < static_cast<int>(std::size(kWithoutStacks))) {
        SetMultiBar(kWithoutStacks[at]);
    }
}

// --- TBarSeries -------------------------------------------------------------------------------------

TBarSeries::TBarSeries(plat::TComponent* AOwner) : TCustomBarSeries(AOwner) {
    FGradient->SetDefaultDirection(gdTopBottom);
    YValues()->SetName(ChartTextValuesBar);
}

// Measured in the font the canvas holds at the moment, so the caller has to select the marks' font
// first, as MarksRoom does.
int TBarSeries::MarkDistance() {
    TCustomAxisPanel* chart = ParentChart();
    return chart ? chart->Canvas()->TextHeight("W") : 0;
}

int TBarSeries::MarksRoom() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || Count() == 0 || !Marks()->Visible())
        return 0;
    chart->Canvas()->UseFont(Marks()->Font());
    // A text height of 13, a callout of 20 and a frame pen of 1 on both sides add up to 35 pixels.
    int e = MarkDistance() + Marks()->Callout()->Length();
    if (Marks()->Pen()->Visible())
        e += 2 * Marks()->Pen()->Width();
    return e;
}

void TBarSeries::GetHorizMargins(int& LeftMargin, int& RightMargin) {
    TChartSeries::GetHorizMargins(LeftMargin, RightMargin);
    AddCategoryMargins(LeftMargin, RightMargin);
}

void TBarSeries::GetVertMargins(int& TopMargin, int& BottomMargin) {
    TChartSeries::GetVertMargins(TopMargin, BottomMargin);
    // The value axis runs upwards: its low end is the bottom margin.
    AddValueMargins(BottomMargin, TopMargin);
}

// This is the left edge of the bar, not its middle; DrawMark adds half the bar size for that
// reason.
int TBarSeries::ScreenX(int ValueIndex) {
    return BarStartPixel(ValueIndex);
}

int TBarSeries::ScreenY(int ValueIndex) {
    return BarTopPixel(ValueIndex);
}

double TBarSeries::MaxX() {
    return CategoryMax(TChartSeries::MaxX());
}

double TBarSeries::MinX() {
    return CategoryMin(TChartSeries::MinX());
}

double TBarSeries::MaxY() {
    return StackedMax();
}

double TBarSeries::MinY() {
    return StackedMin();
}

bool TBarSeries::DrawSeriesForwardAt(int ValueIndex) {
    const bool inverted = GetVertAxis() && GetVertAxis()->Inverted();
    switch (FMultiBar) {
    case mbStacked:
    case mbSelfStack:
        return (MandatoryValue(ValueIndex) >= FYOrigin) != inverted;
    case mbStacked100:
        return !inverted;
    default:
        return TChartSeries::DrawSeriesForwardAt(ValueIndex);
    }
}

// Top is the value end and Bottom the starting end, so Top is the greater for a falling bar. Right
// normally lies one past the bar's width: left 100 and size 20 give 121.
TRect TBarSeries::CalcBarBounds(int ValueIndex) {
    TRect r;
    r.Left = ScreenX(ValueIndex);
    // In a lone series at full width, the right side is taken from the next bar's left edge,
    // because the rounding in FBarSize would leave gaps or overlaps. The outermost bar has no such
    // neighbour and uses its own size.
    const bool touching = FBarWidthPercent == 100 && FCustomBarWidth == 0 && FMultiBar != mbSelfStack;
    if (!touching) {
        r.Right = r.Left + FBarSize + 1;
    } else {
        const int p = BarPen()->Visible() ? std::max(1, BarPen()->Width()) : 0;
        // On an inverted axis the neighbour to the right is the point before.
        if (GetHorizAxis() && GetHorizAxis()->Inverted())
            r.Right = ValueIndex > 0 ? ScreenX(ValueIndex - 1) : r.Left + FBarSize + p;
        else
            r.Right = ValueIndex < Count() - 1 ? ScreenX(ValueIndex + 1) + 1 - p / 2
                                               : r.Left + FBarSize + 1 - p / 2;
    }
    r.Top = ScreenY(ValueIndex);
    r.Bottom = BarEndPixel(ValueIndex);
    // Without an outline the lower and right sides move out by a pixel. The lower side is
    // whichever of the two is greater, as a falling bar has Top beneath.
    if (!BarPen()->Visible()) {
        (r.Top > r.Bottom ? r.Top : r.Bottom) += 1;
        ++r.Right;
    }
    return r;
}

// The order matters: PrepareBarCanvas sets pen and brush, the shape uses them, and FinishBar adds
// what lies over the shape. The upper and lower limits come from the arguments, already ordered,
// and only the sides from FBarBounds.
void TBarSeries::DrawBar(int ValueIndex, int Top, int Bottom) {
    PrepareBarCanvas();
    const TBarStyle style = GetBarStyle(ValueIndex);
    const TRect r(FBarBounds.Left, Top, FBarBounds.Right, Bottom);
    DrawBarShape(style, r, true);
    FinishBar(ValueIndex, r, style, Top, Bottom);
}

void TBarSeries::DrawTickLine(int Pixel, TBarStyle Style) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    const int left = FBarBounds.Left, right = FBarBounds.Right;
    if (Style == bsArrow) {
        // Lines cross the middle half of an arrow, at the half depth where it stands: a width of
        // 40 gives a line from 10 to 30.
        const int w = right - left;
        canvas.HorizLine3D(left + w / 4, left + 3 * w / 4, Pixel, MiddleZ());
        return;
    }
    canvas.HorizLine3D(left, right, Pixel, StartZ());
    if (chart->View3D()) {
        canvas.MoveTo3D(right, Pixel, StartZ());
        canvas.LineTo3D(right, Pixel, EndZ());
    }
}

void TBarSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) {
    if (Position) {
        TMarksCallout* callout = Marks()->Callout();
        // The X positions are measured from the bar's left edge, so they move by half the bar size
        // to reach its middle.
        const int h = FBarSize / 2;
        int length = callout->Length() + callout->Distance();
        // The starting end lies above the value end, so the bar falls. Length turns negative and
        // takes in the mark's height: 20 with a mark 15 high becomes -35, and subtracting it moves
        // the mark down by 35.
        if (BarEndPixel(ValueIndex) < Position->ArrowTo.Y) {
            // A bar going down: the mark hangs below it.
            Position->ArrowFrom.Y += callout->Distance();
            length = -length - Position->Height;
        } else {
            Position->ArrowFrom.Y -= callout->Distance();
        }
        Position->LeftTop.X += h;
        Position->ArrowTo.X += h;
        Position->ArrowFrom.X += h;
        Position->LeftTop.Y -= length;
        Position->ArrowTo.Y -= length;
        // Comes after the moves above, since it has to work on the mark's shifted position.
        if (FAutoMarkPosition)
            Marks()->RemoveOverlap(FirstVisibleIndex(), ValueIndex, *Position);
    }
    TChartSeries::DrawMark(ValueIndex, Text, Position);
}

// --- THorizBarSeries --------------------------------------------------------------------------------

THorizBarSeries::THorizBarSeries(plat::TComponent* AOwner) : TCustomBarSeries(AOwner) {
    // Swaps the roles of the lists: X now holds the bar values and stays unsorted, while Y holds
    // the categories and is kept ascending. The gradient's default direction follows the bar's
    // length.
    SetHorizontal();
    XValues()->SetOrder(loNone);
    YValues()->SetOrder(loAscending);
    FGradient->SetDefaultDirection(gdLeftRight);
    XValues()->SetName(ChartTextValuesBar);
}

// Index -1 asks for the widest mark, which MarksRoom uses to leave one margin for all; a real
// index measures that point's text alone.
int THorizBarSeries::MarkDistance(int ValueIndex) {
    if (ValueIndex == -1)
        return Marks()->MaxMarkWidth();
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return 0;
    chart->Canvas()->UseFont(Marks()->Font());
    int lines = 0;
    return chart->MultiLineTextWidth(GetMarkText(ValueIndex), lines);
}

int THorizBarSeries::MarksRoom() {
    if (Count() == 0 || !Marks()->Visible())
        return 0;
    int e = MarkDistance(-1);
    if (e <= 0)
        return 0;
    // The marks stand off the bar ends by their callout, which needs room as well, or the outermost
    // marks would be cut off at the chart's edge.
    TMarksCallout* callout = Marks()->Callout();
    return e + 1 + callout->Length() + callout->Distance();
}

void THorizBarSeries::GetVertMargins(int& TopMargin, int& BottomMargin) {
    TChartSeries::GetVertMargins(TopMargin, BottomMargin);
    AddCategoryMargins(TopMargin, BottomMargin);
}

void THorizBarSeries::GetHorizMargins(int& LeftMargin, int& RightMargin) {
    TChartSeries::GetHorizMargins(LeftMargin, RightMargin);
    AddValueMargins(LeftMargin, RightMargin);
}

int THorizBarSeries::ScreenX(int ValueIndex) {
    return BarTopPixel(ValueIndex);
}

int THorizBarSeries::ScreenY(int ValueIndex) {
    return BarStartPixel(ValueIndex);
}

double THorizBarSeries::MaxX() {
    return StackedMax();
}

double THorizBarSeries::MinX() {
    return StackedMin();
}

double THorizBarSeries::MaxY() {
    return CategoryMax(TChartSeries::MaxY());
}

double THorizBarSeries::MinY() {
    return CategoryMin(TChartSeries::MinY());
}

bool THorizBarSeries::DrawSeriesForwardAt(int ValueIndex) {
    const bool inverted = GetHorizAxis() && GetHorizAxis()->Inverted();
    switch (FMultiBar) {
    case mbNone:
        return TChartSeries::DrawSeriesForwardAt(ValueIndex);
    case mbSide:
    case mbSideAll:
        return false;
    case mbStacked:
    case mbSelfStack:
        return (MandatoryValue(ValueIndex) >= 0) != inverted;
    case mbStacked100:
        return !inverted;
    }
    return true;
}

// Left is the starting end and Right the value end, so Left is the greater for a bar that runs
// left.
TRect THorizBarSeries::CalcBarBounds(int ValueIndex) {
    TRect r;
    r.Top = ScreenY(ValueIndex);
    r.Bottom = r.Top + FBarSize - 1;
    const bool touching = FBarWidthPercent == 100 && FCustomBarWidth == 0 && FMultiBar != mbSelfStack;
    if (touching) {
        const int q = BarPen()->Visible() ? BarPen()->Width() : 0;
        // Categories run up the screen, so the bar beneath belongs to the previous point, or to
        // the next one on an inverted axis. The outermost bar falls back on its own size.
        if (GetVertAxis() && GetVertAxis()->Inverted())
            r.Bottom = ValueIndex < Count() - 1 ? ScreenY(ValueIndex + 1) : r.Top + FBarSize - q;
        else
            r.Bottom = ValueIndex > 0 ? ScreenY(ValueIndex - 1) : r.Top + FBarSize - q;
    }
    r.Left = BarEndPixel(ValueIndex);
    r.Right = ScreenX(ValueIndex);
    if (!BarPen()->Visible()) {
        if (r.Left < r.Right)
            ++r.Right;
        else
            ++r.Left;
        ++r.Bottom;
    }
    return r;
}

void THorizBarSeries::DrawBar(int ValueIndex, int Left, int Right) {
    PrepareBarCanvas();
    const TBarStyle style = GetBarStyle(ValueIndex);
    const TRect r(Left, FBarBounds.Top, Right, FBarBounds.Bottom);
    DrawBarShape(style, r, false);
    FinishBar(ValueIndex, r, style, Left, Right);
}

void THorizBarSeries::DrawTickLine(int Pixel, TBarStyle Style) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D& canvas = *chart->Canvas();
    const int top = FBarBounds.Top, bottom = FBarBounds.Bottom;
    if (Style == bsArrow) {
        const int h = bottom - top;
        canvas.VertLine3D(Pixel, top + h / 4, top + 3 * h / 4, MiddleZ());
        return;
    }
    canvas.VertLine3D(Pixel, top, bottom, StartZ());
    if (chart->View3D()) {
        // In 3D the line goes on along the bar's upper side, from front to back.
        canvas.MoveTo3D(Pixel, top, StartZ());
        canvas.LineTo3D(Pixel, top, EndZ());
    }
}

void THorizBarSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) {
    if (Position) {
        TMarksCallout* callout = Marks()->Callout();
        const int distance = callout->Distance();
        int length = callout->Length() + distance;
        // A starting end to the right of the value end means the bar runs left. The mark then has
        // to clear its own width too: 20 with a mark 40 wide becomes -60.
        const bool goesLeft = BarEndPixel(ValueIndex) > Position->ArrowTo.X;
        if (goesLeft)
            length = -length - Position->Width;
        const int down = FBarSize / 2;
        // Half the mark's size is added back to undo a placement centred on the value end: centred
        // on 200 and 40 wide, the mark starts at 180 and moves to 220, 20 pixels clear of the bar.
        Position->LeftTop.X += length + Position->Width / 2;
        Position->LeftTop.Y += down + Position->Height / 2;
        Position->ArrowTo.X += length;
        Position->ArrowTo.Y += down;
        Position->ArrowFrom.X += goesLeft ? -distance : distance;
        Position->ArrowFrom.Y += down;
        // The value margins leave one mark's room beyond the bars' ends; a mark that still reaches past
        // the chart's side (a wider text, a bar ending near the axis) is pulled in, so that it never lies
        // over an axis and its labels.
        if (TCustomAxisPanel* chart = ParentChart()) {
            const TRect inside = chart->ChartRect();
            // Shift stays 0 for a mark already inside. At 280 with width 40, in an area ending at
            // 300, it is -20. The max stops the pull at the left side, so a mark wider than the
            // area begins there and overhangs on the right.
            int shift = 0;
            if (Position->LeftTop.X < inside.Left)
                shift = inside.Left - Position->LeftTop.X;
            else if (Position->LeftTop.X + Position->Width > inside.Right)
                shift = std::max(inside.Left - Position->LeftTop.X,
                                 inside.Right - Position->LeftTop.X - Position->Width);
            if (shift != 0) {
                Position->LeftTop.X += shift;
                // ArrowTo moves with the mark but not past ArrowFrom, or the line would turn back
                // into the bar.
                Position->ArrowTo.X = goesLeft ? std::min(Position->ArrowTo.X + shift, Position->ArrowFrom.X)
                                               : std::max(Position->ArrowTo.X + shift, Position->ArrowFrom.X);
            }
        }
    }
    TChartSeries::DrawMark(ValueIndex, Text, Position);
}

} // namespace chart
