// The axis' working range and its mapping between values and pixels.
#include <cmath>
#include <cstdint>
#include <utility>

#define CHART_PLOTENGINE_NO_UMBRELLA
#include "chart/PlotEngine.h"
#undef CHART_PLOTENGINE_NO_UMBRELLA
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "platform/rtl/ScopeGuard.h"

namespace chart {

namespace {

// The sum of a pixel and an offset, kept inside the integer range rather than wrapping round.
inline int AddPixels(int64_t A, int64_t B) {
    // The sum is taken in 64 bits, so two operands of int size cannot overflow before the limits
    // are tested.
    int64_t s = A + B;
    if (s > INT32_MAX)
        return INT32_MAX;
    if (s < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(s);
}

// The end of the range the series drawn against the axis would give it; 0 on an axis without a chart.
double AutoLimit(TChartAxis* Axis, bool IsMin) {
    TCustomAxisPanel* chart = Axis->ParentChart();
    return chart ? chart->InternalMinMax(Axis, IsMin, Axis->Horizontal()) : 0;
}

} // namespace

// ---- Range ----

void TChartAxis::SetAxisRange(double AMinimum, double AMaximum) {
    // Left on, these flags would make the next CalcAutomaticMinMax replace the given range with
    // the one from the series.
    FAutomatic = false;
    FAutomaticMinimum = false;
    FAutomaticMaximum = false;
    if (AMinimum > AMaximum)
        std::swap(AMinimum, AMaximum);
    StoreAndRepaint(FMinimum, AMinimum);
    StoreAndRepaint(FMaximum, AMaximum);
    // Equal ends are pulled apart, so 5 to 5 becomes 5 to 5 + 1e-10 and the axis keeps a span to
    // divide by.
    if (FMaximum - FMinimum < 1e-10)
        StoreAndRepaint(FMaximum, FMinimum + 1e-10);
    // Master axes may form a cycle; each axis passes the range on once.
    if (FSettingRange)
        return;
    // The range is already stored when the flag is tested, so in a cycle A, B, A the second visit
    // to A still takes the values and only the passing on stops.
    plat::TemporaryChange settingRange(FSettingRange, true);
    if (TChartAxes* axes = FParentChart ? FParentChart->Axes() : nullptr)
        axes->PassRangeToCustomAxes(this);
}

// FAutomatic overrules the two single flags; with it off, each end follows its own flag, and an
// end that is not automatic keeps its stored value.
void TChartAxis::CalcAutomaticMinMax() {
    if (!FParentChart)
        return;
    if (FAutomatic || FAutomaticMaximum)
        FMaximum = AutoLimit(this, false);
    if (FAutomatic || FAutomaticMinimum)
        FMinimum = AutoLimit(this, true);
}

// FMinimum and FMaximum are the axis' settings, FRangeMin and FRangeMax the working copy that the
// mapping reads. Copying after the automatic limits are in lets the mapping see this pass' values.
void TChartAxis::UpdateRange() {
    CalcAutomaticMinMax();
    FRangeMin = FMinimum;
    FRangeMax = FMaximum;
    UpdateScales();
}

// Changes the working range only; the settings stay, and the next UpdateRange puts them back in
// force.
void TChartAxis::SetRange(double RangeMinimum, double RangeMaximum) {
    FRangeMin = RangeMinimum;
    FRangeMax = RangeMaximum;
    UpdateScales();
}

// Derives the factors the mapping functions use, so it has to run after each change of FRangeMin,
// FRangeMax or FSizePixels. A range of 0 to 50 over 200 pixels gives 4 pixels per unit. A zero
// span gets factor 0 instead of a division by zero.
void TChartAxis::UpdateScales() {
    FRangeSpan = FRangeMax - FRangeMin;
    FRangeIsZero = FRangeSpan == 0;
    FPixelsPerUnit = FRangeIsZero ? 0 : FSizePixels / FRangeSpan;
    // The logarithmic scale is kept also while the axis is linear, so that switching it on needs no
    // new draw before the mapping is right.
    FLogMin = FRangeMin > 0 ? std::log(FRangeMin) : 0;
    // An end at or below zero has no logarithm and counts as 0, the logarithm of 1: a range of 0
    // to 100 is scaled like 1 to 100.
    FLogMax = FRangeMax > 0 ? std::log(FRangeMax) : 0;
    FLogSpan = FLogMax - FLogMin;
    FPixelsPerLogUnit = FLogSpan == 0 ? 0 : FSizePixels / FLogSpan;
    FZPixel = DepthPosition();
}

void TChartAxis::CalcPositions() {
    if (!FParentChart) {
        UpdateSize();
        return;
    }
    int base, size;
    if (FIsDepthAxis) {
        base = 0;
        size = FParentChart->Width3D();
    } else if (FHorizontal) {
        base = FParentChart->ChartRect().Left;
        size = FParentChart->ChartWidth();
    } else {
        base = FParentChart->ChartRect().Top;
        size = FParentChart->ChartHeight();
    }
    // The positions are percentages of the chart's extent: with base 50, size 400 and positions 10
    // and 90, the axis runs from pixel 90 to 410.
    FStartPixel = base + RoundToInt(size * 0.01 * FStartPosition);
    FEndPixel = base + RoundToInt(size * 0.01 * FEndPosition);
    UpdateSize();
}

// Places the axis directly; the pixels hold until CalcPositions works them out from the chart
// again.
void TChartAxis::SetPixels(int Start, int End) {
    FStartPixel = Start;
    FEndPixel = End;
    UpdateSize();
}

void TChartAxis::UpdateSize() {
    // The start is widened before it is negated, as the lowest int has no positive counterpart in
    // 32 bits.
    FSizePixels = AddPixels(FEndPixel, -int64_t(FStartPixel));
    FCenterPixel = static_cast<int>((static_cast<int64_t>(FStartPixel) + FEndPixel) / 2);
    UpdateScales();
}

// FZPosition is a percentage of the 3D width, or of the chart height for a depth axis: 50 with a
// 3D width of 40 gives 20.
int TChartAxis::DepthPosition() const {
    if (!FParentChart)
        return 0;
    int d = FIsDepthAxis ? FParentChart->ChartHeight() : FParentChart->Width3D();
    return RoundToInt(FZPosition * d * 0.01);
}

bool TChartAxis::HasDateTimeValues() const {
    if (!FParentChart || !FParentChart->SeriesList())
        return false;
    // AxisValueList is called with a non-const axis, hence the cast in this const method.
    auto* self = const_cast<TChartAxis*>(this);
    for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* s = FParentChart->SeriesAt(i);
        if (!s->Active())
            continue;
        // The first active series with a value list for this axis decides; later series are not
        // asked.
        if (TChartValueList* list = s->AxisValueList(self))
            return list->DateTime();
    }
    return false;
}

// ---- Value to pixel ----

void TChartAxis::SelectPositionFunctions() {
    // The choice is stored, so it has to be made again when the axis' kind, direction, logarithmic
    // setting or the FastCalc setting changes. Depth comes before logarithmic, and FastCalc
    // matters to linear axes only.
    if (FIsDepthAxis) {
        FHorizPosFunction = &TChartAxis::DepthPos;
        FVertPosFunction = &TChartAxis::DepthPos;
    } else if (FLogarithmic) {
        FHorizPosFunction = &TChartAxis::LogHorizPos;
        FVertPosFunction = &TChartAxis::LogVertPos;
    } else {
        TChartAxes* axes = FParentChart ? FParentChart->Axes() : nullptr;
        bool fast = axes && axes->FastCalc();
        FHorizPosFunction = fast ? &TChartAxis::FastHorizPos : &TChartAxis::LinearHorizPos;
        FVertPosFunction = fast ? &TChartAxis::FastVertPos : &TChartAxis::LinearVertPos;
    }
    FPosFunction = FHorizontal ? FHorizPosFunction : FVertPosFunction;
}

// Gives a distance from the low end of the range, or from the high end when inverted, without
// adding FStartPixel.
int TChartAxis::DepthPos(double Value) const {
    if (FRangeIsZero)
        return FCenterPixel;
    return FInverted ? RoundToInt(FPixelsPerUnit * (FRangeMax - Value))
                     : RoundToInt((Value - FRangeMin) * FPixelsPerUnit);
}

namespace {

// Far-off values stop at the limit, inside what the drawing calls accept.
inline int ClampPixel(double P) {
    // The limits are tested on the double, before the conversion to int, so a huge value cannot
    // overflow it.
    constexpr int L = TChartAxis::PixelClampLimit;
    if (P > L)
        return L;
    if (P < -L)
        return -L;
    return RoundToInt(P);
}

} // namespace

// With pixels 100 to 300 and a range of 0 to 50, value 10 lies 40 pixels in: at 140, or at 260
// when inverted.
int TChartAxis::LinearHorizPos(double Value) const {
    if (FRangeIsZero)
        return FCenterPixel;
    double t = (Value - FRangeMin) * FPixelsPerUnit;
    return ClampPixel(FInverted ? FEndPixel - t : FStartPixel + t);
}

// Pixels grow downwards, so the minimum sits at FEndPixel unless inverted. With pixels 20 to 220
// and a range of 0 to 50, value 10 maps to 180, or to 60 when inverted.
int TChartAxis::LinearVertPos(double Value) const {
    if (FRangeIsZero)
        return FCenterPixel;
    double t = (Value - FRangeMin) * FPixelsPerUnit;
    return ClampPixel(FInverted ? FStartPixel + t : FEndPixel - t);
}

namespace {

// What LinearHorizPos and LinearVertPos give for a whole array: Origin plus or minus (Value - Min) * Scale,
// clamped and rounded as ClampPixel does it. The axis' fields are read once instead of once a value, and
// the loop has no branch, so it runs a few values at a time.
template <bool Down>
void LinearPixels(const double* Values, int Count, int* Pixels, double Min, double Scale, double Origin) {
    constexpr double L = TChartAxis::PixelClampLimit;
    for (int i = 0; i < Count; ++i) {
        const double t = (Values[i] - Min) * Scale;
        double p = Down ? Origin - t : Origin + t;
        // NaN fails both comparisons and comes out unchanged, which is why it needs the test that
        // follows.
        p = p > L ? L : p < -L ? -L : p;
        // NaN, which ClampPixel lets through to the rounding that makes it 0.
        p = p == p ? p : 0.0;
        Pixels[i] = RoundToIntInRange(p);
    }
}

} // namespace

void TChartAxis::HorizValuesToPixels(const double* Values, int Count, int* Pixels) const {
    // The linear mapping is by far the most common.
    if (FHorizPosFunction == &TChartAxis::LinearHorizPos && !FRangeIsZero) {
        if (FInverted)
            LinearPixels<true>(Values, Count, Pixels, FRangeMin, FPixelsPerUnit, FEndPixel);
        else
            LinearPixels<false>(Values, Count, Pixels, FRangeMin, FPixelsPerUnit, FStartPixel);
    } else {
        // Also taken for a zero range, where the mapping functions answer with the centre pixel.
        for (int i = 0; i < Count; ++i)
            Pixels[i] = (this->*FHorizPosFunction)(Values[i]);
    }
}

void TChartAxis::VertValuesToPixels(const double* Values, int Count, int* Pixels) const {
    // The directions are the reverse of the horizontal case: an upright vertical axis counts down
    // from FEndPixel, an inverted one up from FStartPixel. They must stay in step with
    // LinearVertPos.
    if (FVertPosFunction == &TChartAxis::LinearVertPos && !FRangeIsZero) {
        if (FInverted)
            LinearPixels<false>(Values, Count, Pixels, FRangeMin, FPixelsPerUnit, FStartPixel);
        else
            LinearPixels<true>(Values, Count, Pixels, FRangeMin, FPixelsPerUnit, FEndPixel);
    } else {
        for (int i = 0; i < Count; ++i)
            Pixels[i] = (this->*FVertPosFunction)(Values[i]);
    }
}

// Rounds the distance first and adds it as integers. The result is held to the int range only, not
// to PixelClampLimit, so it can lie further out than LinearHorizPos allows.
int TChartAxis::FastHorizPos(double Value) const {
    if (FRangeIsZero)
        return FCenterPixel;
    int t = RoundToInt((Value - FRangeMin) * FPixelsPerUnit);
    return FInverted ? AddPixels(FEndPixel, -int64_t(t)) : AddPixels(FStartPixel, t);
}

int TChartAxis::FastVertPos(double Value) const {
    if (FRangeIsZero)
        return FCenterPixel;
    int t = RoundToInt((Value - FRangeMin) * FPixelsPerUnit);
    return FInverted ? AddPixels(FStartPixel, t) : AddPixels(FEndPixel, -int64_t(t));
}

int TChartAxis::LogHorizPos(double Value) const {
    if (FLogSpan == 0)
        return FCenterPixel;
    // Zero, negative values and NaN have no place on the scale and go to the pixel of the axis'
    // minimum end.
    if (!(Value > 0))
        return FInverted ? FEndPixel : FStartPixel;
    // Equal factors take equal distances: on a range of 1 to 1000 over pixels 0 to 300, value 10
    // maps to 100. Inverted, the distance is measured from the maximum, which gives 200.
    double l = std::log(Value);
    // Clamped like the linear mapping: a value far off the axis (or infinite) maps to a pixel far off it.
    return FInverted ? AddPixels(FStartPixel, RoundToInt(FPixelsPerLogUnit * (FLogMax - l)))
                     : AddPixels(FStartPixel, RoundToInt(FPixelsPerLogUnit * (l - FLogMin)));
}

int TChartAxis::LogVertPos(double Value) const {
    if (FLogSpan == 0)
        return FCenterPixel;
    if (!(Value > 0))
        return FInverted ? FStartPixel : FEndPixel;
    double l = std::log(Value);
    // Both cases count up from FEndPixel; inverting only changes the end of the range the distance
    // is measured from. On 1 to 1000 over pixels 0 to 300, value 10 maps to 200, or to 100 when
    // inverted.
    return FInverted ? AddPixels(FEndPixel, -int64_t(RoundToInt(FPixelsPerLogUnit * (FLogMax - l))))
                     : AddPixels(FEndPixel, -int64_t(RoundToInt((l - FLogMin) * FPixelsPerLogUnit)));
}

// ---- Pixel to value ----

double TChartAxis::PixelToValue(int Pixel) const {
    if (!FLogarithmic) {
        if (FSizePixels < 1)
            return 0;
        // Reverses the linear mapping: on a vertical axis with pixels 20 to 220 and a range of 0
        // to 50, pixel 180 gives t = 40 and so value 10.
        double t =
            (FInverted ? double(FEndPixel) - Pixel : double(Pixel) - FStartPixel) * FRangeSpan / FSizePixels;
        return FHorizontal ? FRangeMin + t : FRangeMax - t;
    }
    // The two end pixels answer with the exact range ends. Going through exp could return them
    // slightly off, and an end at or below zero could not come back at all.
    bool startIsMax = FHorizontal ? FInverted : !FInverted;
    if (Pixel == FStartPixel)
        return startIsMax ? FRangeMax : FRangeMin;
    if (Pixel == FEndPixel)
        return startIsMax ? FRangeMin : FRangeMax;
    if (FLogSpan == 0 || FSizePixels == 0)
        return FRangeMin;
    double t = (FInverted ? double(FEndPixel) - Pixel : double(Pixel) - FStartPixel) * FLogSpan / FSizePixels;
    return FHorizontal ? std::exp(FLogMin + t) : std::exp(FLogMax - t);
}

// On a logarithmic axis the size is read as a factor: 10 on a range of 1 to 1000 over 300 pixels
// takes 100 pixels, and a factor below 1 gives a negative size.
int TChartAxis::ValueSizeToPixels(double Value) const {
    if (!(Value > 0))
        return 0;
    if (FLogarithmic)
        return FLogSpan != 0 ? RoundToInt(std::log(Value) * FPixelsPerLogUnit) : 0;
    return FRangeSpan != 0 ? RoundToInt(Value * FPixelsPerUnit) : 0;
}

// ---- Scrolling and margins ----

void TChartAxis::ScrollBy(double Offset, bool CheckLimits) {
    // The check asks only whether the series reach beyond the current end in the scroll direction.
    // The offset itself is not cut: with a maximum of 10 and data up to 12, an offset of 5 still
    // moves the maximum to 15.
    if (CheckLimits) {
        bool can;
        if (Offset > 0)
            can = AutoLimit(this, false) > FMaximum;
        else if (Offset < 0)
            can = AutoLimit(this, true) < FMinimum;
        else
            can = false;
        if (!can)
            return;
    }
    // An automatic end would be recomputed by the next UpdateRange and the scroll lost.
    FAutomatic = false;
    FAutomaticMaximum = false;
    FAutomaticMinimum = false;
    FMaximum += Offset;
    FMinimum += Offset;
    InvalidateChart();
}

// Widens the working range so that the present one fits inside the margins. The axis is shrunk by
// the margins for a moment, and the values at its old ends become the new range: 0 to 100 on
// pixels 0 to 240 with margins of 20 becomes -10 to 110.
void TChartAxis::AdjustRangeToMargins(const TRect& Margins) {
    const int oldStart = FStartPixel;
    const int oldEnd = FEndPixel;
    FStartPixel += FHorizontal ? Margins.Left : Margins.Top;
    FEndPixel -= FHorizontal ? Margins.Right : Margins.Bottom;
    FSizePixels = FEndPixel - FStartPixel;
    // Both values must be read before the pixels are restored and before either range end is
    // overwritten, as PixelToValue depends on them all.
    double atStart = PixelToValue(oldStart);
    double atEnd = PixelToValue(oldEnd);
    if (FParentChart) {
        CalcPositions();
    } else {
        FStartPixel = oldStart;
        FEndPixel = oldEnd;
        UpdateSize();
    }
    FRangeMin = atStart;
    FRangeMax = atEnd;
    // On an upright vertical or an inverted horizontal axis the start pixel holds the larger
    // value.
    if (FRangeMin > FRangeMax)
        std::swap(FRangeMin, FRangeMax);
    UpdateScales();
}

} // namespace chart
