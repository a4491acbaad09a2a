// Which values an axis labels, how far apart, what each label says and how one label is drawn.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"

namespace chart {

using namespace plat;

namespace {

// Only this character breaks a label into lines. LabelText puts it in place of blanks, and
// SplitLines cuts at it.
constexpr char kLineSeparator = '\r';
// The value walks give up on a range that would hold this many labels or more.
constexpr double kMaxLabels = 10000;
// Formatted values an axis keeps; an axis that pans or zooms asks for new ones at every repaint.
constexpr size_t kMaxFormattedValues = 512;

// Returns at least one line: an empty text gives one empty line, and a separator at the end adds
// an empty last line. Callers can therefore multiply by the line count without a zero case.
std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t p = Text.find(kLineSeparator, start);
        if (p == std::string::npos) {
            lines.push_back(Text.substr(start));
            return lines;
        }
        lines.push_back(Text.substr(start, p - start));
        start = p + 1;
    }
}

// Measures with the font currently selected on the canvas, so the caller has to select the right
// one first.
int WidestLine(TPlotCanvas* Canvas, const std::vector<std::string>& Lines) {
    int w = 0;
    for (const std::string& line : Lines)
        w = std::max(w, Canvas->TextWidth(line));
    return w;
}

// The vertical and horizontal text alignments of labels by orientation and side.
uint32_t SideAlign(bool Horizontal, bool OtherSide) {
    // The alignment lets the text grow away from the chart: upwards from a top axis, downwards
    // from a bottom one.
    if (Horizontal)
        return OtherSide ? TA_CENTER | TA_BOTTOM : TA_CENTER;
    return OtherSide ? TA_LEFT : TA_RIGHT;
}

} // namespace

// ---- Label style ----

TAxisLabelStyle TChartAxis::CalcLabelStyle() {
    // No active series on this axis means no labels. Otherwise values are the answer until a
    // series with point labels along this axis is found, which settles it at once.
    TAxisLabelStyle result = talNone;
    if (!FParentChart || !FParentChart->SeriesList())
        return result;
    for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* s = FParentChart->SeriesAt(i);
        if (!s->Active() || !s->UsesAxis(this))
            continue;
        result = talValue;
        // A series with Z values asks for values; its point labels are not considered.
        if (s->HasZValues())
            continue;
        // Point labels belong to the X values, so they count only if this axis is the one the
        // series spreads its X values along.
        bool xAlong = FHorizontal ? s->YMandatory() : !s->YMandatory();
        if (xAlong && s->Labels().AnyLabel(s->Count()))
            return talText;
    }
    return result;
}

// A depth axis shows series titles unless an active series has real depth, either Z values or a Z
// range that is not a single point.
TAxisLabelStyle TChartDepthAxis::CalcLabelStyle() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->SeriesList())
        return talText;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* s = chart->SeriesAt(i);
        if (s->Active() && (s->HasZValues() || s->MaxZ() != s->MinZ()))
            return talValue;
    }
    return talText;
}

TAxisLabelStyle TChartAxis::EffectiveLabelStyle() {
    return FLabelStyle == talAuto ? CalcLabelStyle() : FLabelStyle;
}

// ---- Label texts ----

const std::string& TChartAxis::FormattedValue(double Value) {
    // Keeps formatted texts until the format or a separator changes or the store is full, and then
    // empties it as a whole. The returned reference points into the store, so copy the text before
    // another call can empty it.
    const TFormatSettings& settings = FormatSettings();
    TFormattedValues& kept = FFormatted;
    if (kept.Format != FAxisValuesFormat || kept.DecimalSeparator != settings.DecimalSeparator ||
        kept.ThousandSeparator != settings.ThousandSeparator || kept.Texts.size() >= kMaxFormattedValues) {
        kept.Format = FAxisValuesFormat;
        kept.DecimalSeparator = settings.DecimalSeparator;
        kept.ThousandSeparator = settings.ThousandSeparator;
        kept.Texts.clear();
    }
    // The bit pattern is the key, so 0 and -0 are kept apart and a NaN can be found again, which
    // comparing by value would not allow.
    const uint64_t key = std::bit_cast<uint64_t>(Value);
    if (auto found = kept.Texts.find(key); found != kept.Texts.end())
        return found->second;
    return kept.Texts.emplace(key, FormatFloat(FAxisValuesFormat, Value, settings)).first->second;
}

std::string TChartAxis::LabelText(double Value) {
    std::string text;
    if (!FIsDateTime) {
        // A date axis gives no text of its own for a negative value, though the label event below
        // may still supply one.
        text = FormattedValue(Value);
    } else if (Value >= 0) {
        const std::string& format =
            FDateTimeFormat.empty() ? ChooseDateTimeFormat(FRangeSpan) : FDateTimeFormat;
        text = FormatDateTime(format, Value);
    }
    // A null series and index -1 tell the handler that this is a value label. Measuring goes
    // through here as well, in CalcIncrement and LabelsRepeat, so the event fires more often than
    // labels are drawn.
    if (FParentChart && FParentChart->OnGetAxisLabel)
        FParentChart->OnGetAxisLabel(this, nullptr, -1, text);
    // Done after the event so that blanks in the handler's text break the line too.
    if (FLabelsMultiLine)
        std::replace(text.begin(), text.end(), ' ', kLineSeparator);
    return text;
}

// ---- Increments ----

double TChartAxis::NextLabelStep(double Step) {
    // Dividing infinity by ten never brings it below 10, so the scaling loop would not end.
    if (std::isinf(Step))
        return 1;
    // Nothing sensible grows from zero, a negative step or NaN: start from the smallest increment.
    if (!(Step > 0))
        return 1e-12;
    int up = 0;
    int down = 0;
    // Brings the step into the range from 1 up to but not including 10 and remembers the powers of
    // ten removed, which are put back at the end.
    while (Step >= 10) {
        Step /= 10;
        ++up;
    }
    while (Step < 1) {
        Step *= 10;
        ++down;
    }
    double r = Step < 2 ? 2 : Step < 5 ? 5 : 10;
    for (; up > 0; --up)
        r *= 10;
    for (; down > 0; --down)
        r /= 10;
    return r;
}

namespace {

// The factor between neighbouring powers of a logarithmic base: a base below 1 labels the same powers
// as its inverse. 0 for a base that has no powers to step through.
double LogStepFactor(double Base) {
    // A base of 0.1 gives 10. Base 1, zero and negative bases give 0, which callers must test
    // before dividing or multiplying.
    if (Base > 1)
        return Base;
    if (Base > 0 && Base < 1)
        return 1 / Base;
    return 0;
}

} // namespace

double TChartAxis::LogPowerNear(double Value) const {
    double base = LogStepFactor(FLogarithmicBase);
    if (base == 0 || !(Value > 0))
        return Value;
    // Rounds the exponent, not the value: with base 10, 300 has the logarithm 2.48 and gives 100,
    // while 400 has 2.60 and gives 1000.
    return std::pow(base, RoundToInt(std::log(Value) / std::log(base)));
}

// The room a label needs in the direction of the axis, in the font currently selected. When the
// text runs across the axis its lines stack up along it, so their heights count; otherwise the
// widest line does.
double TChartAxis::LabelSizeAlong(const std::string& Text) {
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return 0;
    std::vector<std::string> lines = SplitLines(Text);
    bool across = FHorizontal ? (FLabelsAngle == 90 || FLabelsAngle == 270)
                              : (FLabelsAngle == 0 || FLabelsAngle == 180);
    if (across)
        return static_cast<double>(canvas->FontHeight()) * static_cast<double>(lines.size());
    return WidestLine(canvas, lines);
}

double TChartAxis::CalcIncrement() {
    // The trial labels below are measured with the selected font, so it comes first.
    if (TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr)
        canvas->UseFont(LabelsFont());
    // Not every label is measured. The two ends stand for the rest, together with their neighbours
    // when FIncrement is set or the middle of the range when it is not.
    double size = std::max(LabelSizeAlong(LabelText(FRangeMax)), LabelSizeAlong(LabelText(FRangeMin)));
    if (FIncrement != 0) {
        size = std::max(size, LabelSizeAlong(LabelText(FRangeMin + FIncrement)));
        size = std::max(size, LabelSizeAlong(LabelText(FRangeMax - FIncrement)));
    } else {
        size = std::max(size, LabelSizeAlong(LabelText((FRangeMax + FRangeMin) / 2)));
    }
    int count = 1;
    if (size > 0) {
        double room = size;
        // FLabelsSeparation is a percentage of the label size: with 10, a label of 40 pixels needs
        // 44, and an axis of 440 pixels holds 10 of them.
        if (FLabelsSeparation > 0)
            room += RoundToInt(FLabelsSeparation * 0.01 * size);
        count = RoundToInt(FSizePixels / room);
    }
    double result = CalcLabelsIncrement(count);
    // Alternating labels use two rows, so twice as many fit and a step of 10 becomes 5. A
    // logarithmic axis divides by its step factor instead, and a factor of 0 leaves the step
    // alone.
    if (FLabelsAlternate) {
        double factor = FLogarithmic ? LogStepFactor(FLogarithmicBase) : 2;
        if (factor > 0)
            result /= factor;
    }
    return result;
}

double TChartAxis::CalcLabelsIncrement(int MaxNumLabels) {
    const int n = MaxNumLabels;
    // Not even one label fits, so the smallest step is returned.
    if (n < 1)
        return FIsDateTime ? DateTimeStep[dtOneMicroSecond] : 1e-12;

    if (FIsDateTime) {
        double value = std::max(DateTimeStep[dtOneMicroSecond], FIncrement);
        if (value > 0 && n > 0) {
            // Starts no finer than a millionth of the range, which keeps the search short when
            // FIncrement is tiny or not set.
            if (FRangeSpan / value > 1000000)
                value = FRangeSpan / 1000000;
            // Grows the step until no more than n of them make up the range: by doubling from a
            // year upwards, through the date steps from a second upwards, and on the 1, 2, 5
            // ladder below that.
            while (n < RoundToInt(FRangeSpan / value)) {
                double next;
                if (value >= DateTimeStep[dtOneYear])
                    next = value * 2;
                else if (value >= DateTimeStep[dtOneSecond])
                    next = NextDateTimeStep(value);
                else
                    next = NextLabelStep(value);
                // A step that does not grow would repeat this loop forever.
                if (!(next > value))
                    break;
                value = next;
            }
        }
        return std::max(value, DateTimeStep[dtOneMicroSecond]);
    }

    double value;
    if (FIncrement > 0) {
        // A set increment is where the search starts, not a promise: with FLabelsSeparation of 1
        // or more it still grows when its labels would not fit.
        value = FIncrement;
    } else if (FRangeSpan == 0) {
        value = 1;
    } else {
        // Starts slightly finer than what fits and lets the search round it up. A range of 100
        // with n = 5 starts at 16.67, which counts as 6 labels; the next step on the ladder is 20,
        // which counts as 5 and is kept.
        value = std::fabs(FRangeSpan) / (n + 1);
        if (FLogarithmic)
            value = LogPowerNear(value);
        if (FRangeSpan >= 1 && value < 1 && FParentChart && FParentChart->SeriesList()) {
            // A series with no more points than labels would get fractional labels between its points.
            for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
                TChartSeries* s = FParentChart->SeriesAt(i);
                if (!s->Active() || !s->UsesAxis(this))
                    continue;
                bool xAlong = FHorizontal ? s->YMandatory() : !s->YMandatory();
                if (xAlong && s->Count() <= n) {
                    // For a range of 4 and n = 9 the start is 0.4, and a series of 5 points along
                    // the axis raises it to 1.
                    value = 1;
                    break;
                }
            }
        }
    }

    if (FLabelsSeparation >= 1) {
        // A base below 1 (or none at all) must still let the step grow, or the search never ends.
        const double factor = FLogarithmic ? LogStepFactor(FLogarithmicBase) : 0;
        auto grow = [factor](double v) { return factor > 0 ? v * factor : NextLabelStep(v); };
        // Starting above n keeps the loop going until a count has really been taken.
        int m = n + 1;
        do {
            // The quotient would not fit an int, so the step grows without being counted.
            if (std::fabs(FRangeSpan / value) >= 2147483647.0) {
                value = grow(value);
            } else {
                m = RoundToInt(FRangeSpan / value);
                if (n < m)
                    value = grow(value);
            }
        } while (!(n >= m || value > FRangeSpan || std::isinf(value)));
    }

    // A step finer than the format shows gives labels that claim values they do not stand at ("0" and
    // 0.2 apart: 4, 4, 4, 5, 5); the step grows until neighbours differ, at most to the whole range.
    if (!FLogarithmic)
        while (std::isfinite(value) && value > 0 && value < FRangeSpan && LabelsRepeat(value))
            value = NextLabelStep(value);

    if (std::isinf(value))
        return FRangeSpan;
    return std::max(value, 1e-12);
}

bool TChartAxis::LabelsRepeat(double Step) {
    // A step of the ladder below a decimal format's resolution repeats a text among its first six labels.
    const double first = std::ceil(FRangeMin / Step) * Step;
    // A range start that is huge compared with the step overflows the division; no repeat is
    // reported then.
    if (!std::isfinite(first))
        return false;
    std::string previous = LabelText(first);
    for (int k = 1; k <= 5; ++k) {
        const double next = first + k * Step;
        if (next > FRangeMax)
            break;
        std::string text = LabelText(next);
        // Only neighbours are compared. The texts have been through the label event, so a handler
        // that returns one text for all values makes the step grow until it reaches the whole
        // range.
        if (text == previous)
            return true;
        previous = std::move(text);
    }
    return false;
}

// ---- Sizes ----

int TChartAxis::MaxLabelsWidth() {
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return 0;
    // Custom items replace the computed labels. Each is measured in its own font, whether or not
    // it is visible, and one without a text is measured by its value.
    if (FItems->Count() > 0) {
        int w = 0;
        for (int i = 0; i < FItems->Count(); ++i) {
            TAxisItem* item = FItems->Item(i);
            canvas->UseFont(item->Font());
            std::string text = item->Text().empty() ? LabelText(item->Value()) : item->Text();
            w = std::max(w, WidestLine(canvas, SplitLines(text)));
        }
        return w;
    }
    switch (EffectiveLabelStyle()) {
    case talValue: {
        // The chart's label event must not see these trial texts.
        TAxisOnGetLabel& handler = FParentChart->OnGetAxisLabel;
        TAxisOnGetLabel saved;
        // The handler is swapped out, not copied, and the destructor swaps it back on every way
        // out, exceptions included.
        std::swap(saved, handler);
        struct TRestore {
            TAxisOnGetLabel& Handler;
            TAxisOnGetLabel& Saved;
            ~TRestore() { std::swap(Handler, Saved); }
        } restore{handler, saved};
        double r1 = FRangeMax;
        double r2 = FRangeMin;
        // With rounded labels the ends of the range are not what gets drawn, so the multiples of
        // the step are measured instead: 97.3 with a step of 10 is measured as 90.
        if (FRoundFirstLabel || (FIsDateTime && FExactDateTime)) {
            double inc = CalcIncrement();
            r1 = std::trunc(FRangeMax / inc) * inc;
            r2 = std::trunc(FRangeMin / inc) * inc;
        }
        canvas->UseFont(LabelsFont());
        int w = std::max(WidestLine(canvas, SplitLines(LabelText(r1))),
                         WidestLine(canvas, SplitLines(LabelText(r2))));
        // One blank of extra width keeps the labels from touching what is next to them.
        return w + canvas->TextWidth(" ");
    }
    case talMark:
        return FParentChart->MaxMarkWidth();
    case talText:
        return FParentChart->MaxLabelsTextWidth();
    default:
        return 0;
    }
}

// Measures the room a text needs away from the axis. A fixed size other than 0 wins. Text running
// along the axis needs a font height, and text across it needs its width; without a Text the
// widest label is taken. The canvas font is changed on the way.
int TChartAxis::LabelSizeFor(TPlotFont* Font, int Angle, int FixedSize, const std::string* Text) {
    if (FixedSize != 0)
        return FixedSize;
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return 0;
    canvas->UseFont(Font);
    bool thin = FHorizontal ? (Angle == 0 || Angle == 180) : (Angle == 90 || Angle == 270);
    if (thin)
        return canvas->FontHeight();
    if (Text)
        return canvas->TextWidth(*Text);
    return MaxLabelsWidth();
}

int TChartAxis::MeasureLabelsSpace() {
    int size = LabelSizeFor(LabelsFont(), FLabelsAngle, FLabelsSize);
    return FLabelsAlternate ? size * 2 : size;
}

// ---- The walks over label values ----

int TChartAxis::DateTimeStepOf(double Increment) const {
    // Calendar steps need a date axis with exact dates and a set FIncrement; dtNone makes
    // ValueWalk use plain arithmetic.
    if (!FIsDateTime || !FExactDateTime || FIncrement == 0)
        return dtNone;
    int step = DateTimeStepIndex(FIncrement);
    if (step == dtNone)
        return dtNone;
    // CalcLabelsIncrement may have enlarged the step, so the index climbs to the first calendar
    // step at least as long, stopping at one year.
    while (Increment > DateTimeStep[step] && step < dtOneYear)
        ++step;
    return step;
}

// Calls AtValue from the top of the range downwards. The first value is the top cut to the
// calendar step, the top itself, or the nearest multiple of the step towards zero.
void TChartAxis::ValueWalk(double Increment, int StepIndex, const std::function<void(double)>& AtValue) {
    const double inc = Increment;
    // Written as a negation so that NaN, from an empty range with a zero step, gives up as well.
    if (!(std::fabs(FRangeSpan / inc) < kMaxLabels))
        return;
    const bool calendar = FIsDateTime && FExactDateTime;
    double value;
    if (calendar && StepIndex >= dtOneDay && StepIndex <= dtOneYear)
        value = TruncateDateToStep(StepIndex, FRangeMax);
    else if (!FRoundFirstLabel || FloatToStr(FRangeMin) == FloatToStr(FRangeMax))
        value = FRangeMax;
    else
        value = std::trunc(FRangeMax / inc) * inc;

    // The k-th step lies k increments below the first value: subtracting the increment again and again
    // would add its rounding error to every label (3 - 20 x 0.1 reads "0.999999999999998").
    const double first = value;
    double steps = 0;
    auto stepDown = [&](double v) {
        // Half months to years differ in length, so these steps go through the calendar and
        // continue from v. The others are computed from the first value and ignore v; each call
        // counts one step, so call it exactly once per move.
        if (calendar && StepIndex >= dtHalfMonth && StepIndex <= dtOneYear) {
            IncDecDateTime(true, false, v, StepIndex, inc);
            return v;
        }
        return first - ++steps * inc;
    };
    // Every loop stops when a step no longer moves the value (an increment below the value's precision).
    while (value > FRangeMax) {
        // Cutting towards zero can land above a negative top: -3.5 with a step of 2 gives -2, and
        // one step down brings it to -4.
        double next = stepDown(value);
        if (!(next < value))
            break;
        value = next;
    }
    // When the range is practically a point, or the step is too small to change the printed value,
    // one label is enough.
    if (FRangeIsZero || std::fabs(FRangeMax - FRangeMin) < 1e-10 ||
        FloatToStr(value) == FloatToStr(value - inc)) {
        AtValue(value);
        return;
    }
    // A range that starts at zero or above is widened by a hair, so that rounding errors do not
    // cost the lowest label.
    const double limit = FRangeMin < 0 ? FRangeMin : (FRangeMin - 1e-12) / (1 + 1e-12);
    for (int drawn = 0; value >= limit && drawn <= kMaxLabels; ++drawn) {
        AtValue(value);
        double next = stepDown(value);
        if (!(next < value))
            break;
        value = next;
    }
}

// Calls AtValue at the powers of the base from low to high. Besides that it can raise FRangeMin
// and add ticks itself, so calling it is not a pure query, even through LabelValues.
void TChartAxis::LogWalk(const std::function<void(double)>& AtValue) {
    if (FRangeMin == FRangeMax)
        return;
    double first;
    if (FRangeMin > 0) {
        // The nearest power may lie on either side of the range start: 20 gives 10 and 40 gives
        // 100 with base 10. Values below the range are filtered further down.
        first = LogPowerNear(FRangeMin);
    } else {
        // Nothing at or below zero has a logarithm: the walk (and the mapping with it) starts higher.
        FRangeMin = FRangeMin == 0 ? 0.1 : LogPowerNear(1e-10);
        // The pixel mapping has to follow the new FRangeMin before ValueToPixel is used.
        UpdateScales();
        first = FRangeMin;
    }
    const double factor = LogStepFactor(FLogarithmicBase);
    if (FMinorGrid->Visible()) {
        // A tick below the range gives DrawMinorMarks a start for the stretch before the first
        // label. For a range from 20 with base 10 that is 10, from which 8 minor marks reach 30,
        // 40 and so on.
        double v = first >= FRangeMin && factor > 0 ? FRangeMin / factor : first;
        if (v < FRangeMin)
            AddTick(ValueToPixel(v));
    }
    bool drawn = false;
    if (factor > 0) {
        for (double v = first; v <= FRangeMax; v *= factor) {
            if (v >= FRangeMin) {
                AtValue(v);
                drawn = true;
            }
        }
    }
    // The range lies between two powers, so steps of one power lower are tried. From 20 to 80 with
    // base 10, first is 10 and the step is 1, giving labels at 20, 21 and on to 80. The count is
    // checked beforehand to keep the loop short.
    if (!drawn && factor > 0 && first > 0) {
        double step = std::pow(factor, std::log(first) / std::log(factor) - 1);
        if (step > 0 && (FRangeMax - first) / step < kMaxLabels) {
            // Whole steps from the first value, as in the value walk.
            for (double k = 0, v = first; v <= FRangeMax; v = first + ++k * step)
                if (v >= FRangeMin)
                    AtValue(v);
        }
    }
    // The first power lies past the top, as 100 does for a range of 40 to 80. Its tick lets
    // DrawMinorMarks step back to about 10 and mark 50, 60 and 70.
    if (FMinorGrid->Visible() && first > FRangeMax)
        AddTick(ValueToPixel(first));
}

// Lets the chart's event supply the values one by one. The value is carried from call to call, so
// a handler can add to the previous one. Callers have to check beforehand that the chart and its
// handler exist.
void TChartAxis::EventWalk(double Increment, int StepIndex, const std::function<void(double)>& AtValue) {
    TAxisOnGetNextLabel& handler = FParentChart->OnGetNextAxisLabel;
    double value = FRangeMin;
    // A handler that leaves this untouched on the first call asks for the standard walk. Later on,
    // stop just ends the labels.
    bool stop = true;
    // The limit ends the walk for a handler that never sets stop.
    for (int index = 0; index <= 2000; ++index) {
        handler(this, index, value, stop);
        if (stop) {
            if (index == 0) {
                if (FLogarithmic && FIncrement == 0)
                    LogWalk(AtValue);
                else
                    ValueWalk(Increment, StepIndex, AtValue);
            }
            return;
        }
        // A value outside the range, with a little tolerance for rounding, ends the walk; NaN does
        // too.
        if (!(value >= FRangeMin - 1e-7 && value <= FRangeMax + 1e-7))
            return;
        AtValue(value);
    }
}

std::vector<double> TChartAxis::LabelValues() {
    std::vector<double> values;
    auto collect = [&values](double v) { values.push_back(v); };
    double inc = CalcIncrement();
    int step = DateTimeStepOf(inc);
    // The same test and the same choice of walk as in DrawAxisLabels, so that the list matches
    // what is drawn for value labels; keep both alike.
    if (!((inc > 0 || (step >= dtHalfMonth && step <= dtOneYear)) && FRangeMax >= FRangeMin))
        return values;
    if (FParentChart && FParentChart->OnGetNextAxisLabel)
        EventWalk(inc, step, collect);
    else if (FLogarithmic && FIncrement == 0)
        LogWalk(collect);
    else
        ValueWalk(inc, step, collect);
    return values;
}

// ---- Drawing the labels ----

void TChartAxis::DrawAxisLabels(bool RecalcPosition) {
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return;
    FIsDateTime = HasDateTimeValues();
    const TRect chartRect = FParentChart->ChartRect();
    if (RecalcPosition)
        FAxisPixel = ApplyPositionPercent(AxisEdge(chartRect), chartRect);

    if (FTitle->Visible() && !FTitle->Caption().empty()) {
        if (FIsDepthAxis)
            DrawTitle(FTitlePixel, DepthAxisRow());
        else if (FHorizontal)
            DrawTitle(FCenterPixel, FTitlePixel);
        else
            DrawTitle(FTitlePixel, FCenterPixel);
    }
    // The label code below gathers new ticks, and DrawAxisLinesAndGrid draws from them, so the old
    // ones have to go first.
    FTickPositions.clear();
    // On a horizontal axis with alternating labels the first label takes the near row; on a
    // vertical axis it starts in the shifted one.
    FAlternateFlag = FHorizontal;

    // Any custom item switches off the computed labels, whatever the label style is.
    if (FItems->Count() > 0) {
        DrawCustomItems();
    } else {
        TAxisLabelStyle style = EffectiveLabelStyle();
        if (style != talNone) {
            canvas->UseFont(LabelsFont());
            double inc = CalcIncrement();
            int step = DateTimeStepOf(inc);
            // Calendar steps of half a month to a year go through even without a positive
            // increment, since the calendar does the stepping.
            if ((inc > 0 || (step >= dtHalfMonth && step <= dtOneYear)) && FRangeMax >= FRangeMin) {
                auto atValue = [this](double v) { DrawValueLabel(v); };
                if (style == talValue) {
                    if (FParentChart->OnGetNextAxisLabel)
                        EventWalk(inc, step, atValue);
                    else if (FLogarithmic && FIncrement == 0)
                        LogWalk(atValue);
                    else
                        ValueWalk(inc, step, atValue);
                } else if (style == talMark) {
                    DrawSeriesLabels(true);
                } else if (style == talText) {
                    if (FIsDepthAxis)
                        DrawDepthTitles();
                    else
                        DrawSeriesLabels(false);
                }
            }
        }
    }
    // Runs also when there were no labels, so the axis line still appears.
    DrawAxisLinesAndGrid();
}

void TChartAxis::DrawValueLabel(double Value) {
    int p = ValueToPixel(Value);
    // Without FLabelsOnAxis a value exactly on either end of the axis gets neither tick nor label.
    if (FLabelsOnAxis || (FStartPixel < p && p < FEndPixel)) {
        // With FTickOnLabelsOnly the tick is left to DrawLabelAt, so it appears only with a label
        // and is not added twice.
        if (!FTickOnLabelsOnly)
            AddTick(p);
        if (Labels())
            DrawLabelAt(p, LabelText(Value), nullptr);
    }
}

void TChartAxis::DrawSeriesLabels(bool UseMarks) {
    TPlotCanvas3D* canvas = FParentChart->DrawCanvas();
    FSeriesList.clear();
    int first = -1;
    int last = -1;
    for (int i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* s = FParentChart->SeriesAt(i);
        if (!s->Active() || !s->UsesAxis(this))
            continue;
        FSeriesList.push_back(s);
        // Has to come before the first and last visible index are read.
        s->CalcVisibleRange();
        int f = s->FirstVisibleIndex();
        int l = s->LastVisibleIndex();
        // An index of -1 stands for nothing visible and must not lower the start. The loop below
        // covers the span of all the series together.
        if (f != -1 && (first == -1 || f < first))
            first = f;
        if (l > last)
            last = l;
    }
    // The list is emptied on every way out, so no series pointers stay behind in the axis after
    // drawing.
    struct TClear {
        std::vector<TChartSeries*>& List;
        ~TClear() { List.clear(); }
    } clearList{FSeriesList};
    if (first == -1 || last == -1)
        return;

    const bool along = FHorizontal ? (FLabelsAngle != 90 && FLabelsAngle != 270)
                                   : (FLabelsAngle == 90 || FLabelsAngle == 270);
    const TAxisOnGetLabel& handler = FParentChart->OnGetAxisLabel;
    bool hasPrevious = false;
    int previousPixel = 0;
    int previousHalf = 0;
    for (int index = first; index <= last; ++index) {
        TChartSeries* supplier = nullptr;
        std::string text;
        // Series are asked in chart order, and the first with a text for this point supplies both
        // the text and the position. A point without any text gets no tick either.
        for (TChartSeries* s : FSeriesList) {
            int f = s->FirstVisibleIndex();
            int l = s->LastVisibleIndex();
            if (f == -1 || index < f || index > l || index >= s->Count())
                continue;
            text = UseMarks ? s->GetMarkText(index) : s->XLabel(index);
            if (!text.empty()) {
                supplier = s;
                break;
            }
        }
        if (!supplier)
            continue;
        if (handler)
            handler(this, supplier, index, text);
        double value = FHorizontal ? supplier->GetXValue(index) : supplier->GetYValue(index);
        // Points outside the range are skipped, and so are those whose value is NaN.
        if (!(value >= FRangeMin && value <= FRangeMax))
            continue;
        int p = ValueToPixel(value);
        if (!FTickOnLabelsOnly)
            AddTick(p);
        if (!Labels())
            continue;
        // Selected again for every label, because the event handler or DrawLabelAt may have
        // changed the font.
        canvas->UseFont(LabelsFont());
        std::vector<std::string> lines = SplitLines(text);
        int size = along ? WidestLine(canvas, lines) : canvas->FontHeight() * static_cast<int>(lines.size());
        if (FLabelsSeparation != 0 && hasPrevious) {
            // Half the label including its gap: a size of 40 with a separation of 10 gives (40 +
            // 8) / 2 = 24. After a first label with a half of 20 the next one must be at least 44
            // pixels away.
            int half = (size + static_cast<int>(size * 0.02 * FLabelsSeparation)) / 2;
            // Pixels may rise or fall with the index, so both directions are tested.
            bool fits = p >= previousPixel ? p - half >= previousPixel + previousHalf
                                           : p + half <= previousPixel - previousHalf;
            // A label that does not fit is dropped, but a tick already added for it stays. The
            // next label is then compared with the last one drawn.
            if (fits) {
                DrawLabelAt(p, text, nullptr);
                previousPixel = p;
                previousHalf = half;
            }
        } else {
            DrawLabelAt(p, text, nullptr);
            hasPrevious = true;
            previousPixel = p;
            previousHalf = size / 2;
        }
    }
}

void TChartAxis::DrawDepthTitles() {
    if (FParentChart->ActiveSeriesCount() < 1)
        return;
    // Keeps the loop short and the conversions to int within range.
    if (!(FRangeMax - FRangeMin < kMaxLabels))
        return;
    const TAxisOnGetLabel& handler = FParentChart->OnGetAxisLabel;
    const int last = static_cast<int>(std::trunc(FRangeMax));
    for (int i = static_cast<int>(std::trunc(FRangeMin)); i <= last; ++i) {
        // Half a unit puts the label in the middle of the slot of its series: with FRangeMax at 3,
        // indexes 0 and 1 map to 2.5 and 1.5.
        int p = VertValueToPixel(FRangeMax - i - 0.5);
        if (!FTickOnLabelsOnly)
            AddTick(p);
        if (Labels()) {
            std::string text = FParentChart->LegendSeriesTitle(i, true);
            if (handler)
                handler(this, nullptr, i, text);
            DrawLabelAt(p, text, nullptr);
        }
    }
}

void TChartAxis::DrawCustomItems() {
    for (int i = 0; i < FItems->Count(); ++i) {
        TAxisItem* item = FItems->Item(i);
        double v = item->Value();
        // Items are checked against FMinimum and FMaximum, not against the FRangeMin and FRangeMax
        // used for computed labels.
        if (!(v >= FMinimum && v <= FMaximum))
            continue;
        int p = ValueToPixel(v);
        if (!FTickOnLabelsOnly)
            AddTick(p);
        // An invisible item still gets its tick unless ticks follow labels. The item goes along as
        // the shape, so its own font and frame are used.
        if (item->Visible())
            DrawLabelAt(p, item->Text().empty() ? LabelText(v) : item->Text(), item);
    }
}

int TChartAxis::DepthAxisRow() const {
    const TRect& r = FParentChart->ChartRect();
    return FOtherSide ? r.Bottom - FZPixel : r.Top + FZPixel;
}

void TChartAxis::DrawLabelAt(int Pixel, const std::string& Text, TPlotCustomShape* Shape) {
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return;
    if (FTickOnLabelsOnly)
        AddTick(Pixel);
    TPlotFont* font = Shape ? Shape->Font() : LabelsFont();

    int across = FLabelsPixel;
    if (FLabelsAlternate && !FIsDepthAxis) {
        // The flag flips with every label, so the rows depend on the order in which labels are
        // drawn.
        bool onFirstRow = FAlternateFlag;
        FAlternateFlag = !FAlternateFlag;
        if (!onFirstRow) {
            if (FHorizontal) {
                canvas->UseFont(font);
                int h = canvas->FontHeight();
                across += FOtherSide ? -h : h;
            } else {
                // Shifts by the widest label, so the far column clears the near one. Measuring can
                // change the canvas font, which is why the font is selected again below.
                int w = MaxLabelsWidth();
                across += FOtherSide ? w : -w;
            }
        }
    }
    canvas->UseFont(font);
    canvas->Brush()->SetStyle(bsClear);
    // The grid of the axis drawn before this one leaves the surface opaque; text must not box itself.
    canvas->SetBackMode(TRANSPARENT);

    if (FIsDepthAxis) {
        int p = Pixel;
        // Depth labels sit half a line lower when the view is not rotated.
        const TView3DOptions* view = FParentChart->View3DOptions();
        if (view->Rotation() == 360 || view->Orthogonal())
            p += canvas->FontHeight() / 2;
        // On the left side a gap of half a W and two pixels keeps the text off the axis.
        int x = FOtherSide ? FLabelsPixel : FLabelsPixel - canvas->TextWidth("W") / 2 - 2;
        canvas->SetTextAlign(FOtherSide ? TA_LEFT : TA_RIGHT);
        canvas->TextOut3D(x, DepthAxisRow(), p, Text);
        canvas->SetTextAlign(TA_LEFT);
        return;
    }
    if (FHorizontal)
        DrawAxisLabel(Pixel, across, Shape, Text, FLabelsAngle);
    else
        DrawAxisLabel(across, Pixel, Shape, Text, FLabelsAngle);
}

// X and Y are the anchor on the labels line. The text alignment and the start are worked out from
// angle and side, then the frame, the event and the lines follow. The canvas must already have the
// label's font.
void TChartAxis::DrawAxisLabel(int X, int Y, TPlotCustomShape* Shape, const std::string& Text, int Angle) {
    TPlotCanvas3D* canvas = FParentChart ? FParentChart->DrawCanvas() : nullptr;
    if (!canvas)
        return;
    // Remembered because measuring the label space and drawing the frame can both change the
    // selected font.
    TPlotFont* font = canvas->CurrentChartFont();
    int x = X;
    int y = Y;
    const int h2 = canvas->FontHeight() / 2;
    const bool far = FOtherSide;
    const bool horiz = FHorizontal;
    uint32_t align = 0;
    switch (Angle) {
    case 0:
    case 360:
        if (horiz) {
            align = SideAlign(true, far);
        } else {
            if (FLabelsAlign == alDefault) {
                align = SideAlign(false, far);
            } else {
                // A set alignment starts the text at the outer border of the labels' room instead
                // of at the axis, so labels line up on that side.
                int space = MeasureLabelsSpace();
                if (font)
                    canvas->UseFont(font);
                if (far) {
                    align = TA_RIGHT;
                    x += space;
                } else {
                    align = TA_LEFT;
                    x -= space;
                }
            }
            y -= h2;
        }
        break;
    case 45:
        align = TA_LEFT;
        if (horiz) {
            if (far) {
                int c = canvas->TextWidth("Wj");
                x -= c;
                y -= c;
            } else {
                // The text slants, so it is moved back by its width projected on the axis: 100
                // pixels wide gives about 71.
                int c = RoundToInt(canvas->TextWidth(Text) * std::sin(std::numbers::pi / 4));
                x -= c;
                y += c;
            }
        }
        break;
    case 90:
        if (horiz) {
            align = SideAlign(false, far);
            x -= h2;
        } else {
            align = SideAlign(true, !far);
        }
        break;
    case 180:
        align = SideAlign(horiz, !far);
        if (!horiz)
            y += h2;
        break;
    case 270:
        if (horiz) {
            align = SideAlign(false, !far);
            x += h2;
        } else {
            align = SideAlign(true, far);
        }
        break;
    default:
        align = TA_LEFT;
        break;
    }

    std::vector<std::string> lines = SplitLines(Text);
    int count = static_cast<int>(lines.size());
    const int fontHeight = canvas->FontHeight();
    // Upside-down and downward text stacks its lines the other way.
    const int h = (Angle == 180 || Angle == 270) ? -fontHeight : fontHeight;
    // The drawing loop adds h before every line, so the start lies one line early. On a top axis
    // with three lines of 12 it is y - 36, and the lines land at y - 24, y - 12 and y. Text across
    // a vertical axis is centred: three lines land 12 above, on and 12 below.
    if (horiz) {
        if (Angle == 0)
            y -= far ? h * count : h;
        else if (Angle == 180)
            y -= far ? h : h * count;
        else if (Angle == 90 || Angle == 270)
            x -= RoundToInt(h * 0.5 * (count + 1));
    } else {
        if (Angle == 0 || Angle == 180)
            y -= RoundToInt(h * 0.5 * (count + 1));
        else if (Angle == 90)
            x -= far ? h : h * count;
        else if (Angle == 270)
            x -= far ? h * count : h;
    }

    // A label without an item of its own uses the frame shared by all labels.
    TPlotCustomShape* frame = Shape ? Shape : FItems->Format();
    if (!frame->Transparent()) {
        int width = WidestLine(canvas, lines);
        int blockHeight = fontHeight * count;
        TRect r;
        r.Left = x;
        r.Top = y + h;
        uint32_t a = align;
        if (a & TA_BOTTOM) {
            r.Top -= blockHeight;
            // The bit is removed so that the comparisons with TA_RIGHT and TA_CENTER below can
            // match.
            a &= ~static_cast<uint32_t>(TA_BOTTOM);
        }
        r.Bottom = r.Top + blockHeight;
        r.Right = r.Left + width;
        if (a == TA_RIGHT) {
            r.Left = x - width;
            r.Right = x;
        } else if (a == TA_CENTER) {
            r.Left -= width / 2;
            r.Right -= width / 2;
        }
        int w2 = canvas->TextWidth("W") / 2;
        r.Left -= w2;
        r.Right += w2;
        if (FZPixel != 0)
            r = canvas->CalcRect3D(r, FZPixel);
        frame->DrawShapeRect(r, FLabelsAngle, 0);
        // Drawing the frame may leave a filled brush and another font behind; the text needs
        // neither.
        canvas->Brush()->SetStyle(bsClear);
        if (font)
            canvas->UseFont(font);
    }

    canvas->SetTextAlign(align);
    int z = FZPixel;
    std::string text = Text;
    // The handler works on copies and can move, change or cancel the label. For upright text the y
    // it receives is one line before the first line.
    if (OnDrawLabel) {
        bool draw = true;
        OnDrawLabel(this, x, y, z, text, draw);
        if (!draw) {
            canvas->SetTextAlign(TA_LEFT);
            return;
        }
        // A changed text may have another number of lines; the start stays the one worked out for
        // the original text.
        lines = SplitLines(text);
    }
    for (const std::string& line : lines) {
        if (Angle == 0) {
            y += h;
            if (FLabelsExponent)
                DrawExponentLine(x, y, z, line);
            else
                canvas->TextOut3D(x, y, z, line);
        } else {
            if (Angle == 90 || Angle == 270)
                x += h;
            else if (Angle == 180)
                y += h;
            canvas->RotatedTextWithZ(x, y, z, line, Angle);
        }
    }
    canvas->SetTextAlign(TA_LEFT);
}

void TChartAxis::DrawExponentLine(int X, int Y, int Z, const std::string& Line) {
    TPlotCanvas3D* canvas = FParentChart->DrawCanvas();
    // Cuts at the first e of either case, even inside a word, which is why DrawTitle switches this
    // off. The letter itself is not drawn: 1E+5 becomes 1 with a raised +5.
    size_t e = Line.find_first_of("Ee");
    if (e == std::string::npos) {
        canvas->TextOut3D(X, Y, Z, Line);
        return;
    }
    const std::string mantissa = Line.substr(0, e);
    const std::string exponent = Line.substr(e + 1);
    const int h1 = canvas->FontHeight() - 1;
    // Has to be measured before the font shrinks to about three quarters, from 12 to 9 for
    // example.
    const int mantissaWidth = canvas->TextWidth(mantissa);
    TFont* font = canvas->Font();
    const int size = font->Size();
    font->SetSize(size - size / 4);
    struct TRestoreSize {
        TFont* Font;
        int Size;
        ~TRestoreSize() { Font->SetSize(Size); }
    } restore{font, size};
    // With a font height of 15 the exponent is drawn 14 / 2 - 2 = 5 pixels higher.
    const int raised = Y - h1 / 2 + 2;
    // The TA_CENTER mask covers the bits of TA_RIGHT too, so this is true for left alignment only.
    if ((canvas->GetTextAlign() & TA_CENTER) == TA_LEFT) {
        font->SetSize(size);
        canvas->TextOut3D(X, Y, Z, mantissa);
        font->SetSize(size - size / 4);
        canvas->TextOut3D(X + mantissaWidth + 1, raised, Z, exponent);
    } else {
        // Aligned otherwise, the text is built from the right: the exponent takes the anchor, and
        // its width, measured in the small font, tells where the mantissa ends.
        canvas->TextOut3D(X, raised, Z, exponent);
        const int exponentWidth = canvas->TextWidth(exponent);
        font->SetSize(size);
        canvas->TextOut3D(X - exponentWidth - 1, Y, Z, mantissa);
    }
}

} // namespace chart
