// The chart window's road: a routine over a frame series fills a target series with the whole result at
// once. The target must end up as if the result had been added point by point: the same values in the
// same order and statistics, and the same events and invalidation for the chart; but its arrays are of
// its own size, where points added one by one make room in steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "analysis/UnitIntegral.h"
#include "analysis/UnitMath.h"
#include "analysis/UnitSGFilter.h"
#include "chart/PlotEngineAxisPanel.h"

using namespace analysis;
using namespace chart;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class TCountingChart : public TCustomAxisPanel {
public:
    using TCustomAxisPanel::TCustomAxisPanel;
    int Invalidations = 0;
    void Invalidate() override {
        ++Invalidations;
        TCustomAxisPanel::Invalidate();
    }
};

struct TEventLog : IChartEventListener {
    std::vector<TPlotSeriesEventStyle> Kinds;
    void HandleChartEvent(TPlotEvent& Event) override {
        if (auto* e = dynamic_cast<TPlotSeriesEvent*>(&Event))
            Kinds.push_back(e->Event);
    }
};

std::vector<uint64_t> Bits(const TChartValueList* List) {
    std::vector<uint64_t> bits;
    for (int i = 0; i < List->Count(); ++i)
        bits.push_back(std::bit_cast<uint64_t>(List->Items(i)));
    for (double v : {List->MaxValue(), List->MinValue(), List->Total(), List->TotalABS(), List->TempValue()})
        bits.push_back(std::bit_cast<uint64_t>(v));
    return bits;
}

struct TOutcome {
    std::vector<uint64_t> X, Y;
    // The routine's target holds arrays of just its points (not asked of the point-by-point fill).
    bool OwnSize = true;
    std::vector<TPlotSeriesEventStyle> Events;
    // Clearing the target invalidates the chart once; more, at least once, when points went in.
    int Invalidations = 0;
    bool operator==(const TOutcome&) const = default;
};

// A frame kept in the order given (a frame read from a file need not be sorted).
void FillAsGiven(TChartSeries* Frame, const std::vector<double>& X, const std::vector<double>& Y) {
    Frame->XValues()->SetOrder(loNone);
    for (size_t i = 0; i < X.size(); ++i)
        Frame->AddXY(X[i], Y[i]);
}

// What the routine leaves in a target on a chart that held a point before; with Self the source is the
// target. Road fills through the routine; otherwise the expected values are added point by point.
using TRoad = std::function<void(TChartSeries* Source, TChartSeries* Target)>;
using TArrays = std::function<void(const std::vector<double>& X, const std::vector<double>& Y,
                                   std::vector<double>& OutX, std::vector<double>& OutY)>;

TOutcome Outcome(const std::vector<double>& X, const std::vector<double>& Y, bool Self, const TRoad* Road,
                 const TArrays& Expected) {
    TCountingChart chart(nullptr);
    auto* target = new TChartSeries(nullptr);
    chart.AddSeries(target);
    TChartSeries other(nullptr);
    TChartSeries* source = Self ? target : &other;
    FillAsGiven(source, X, Y);
    if (!Self)
        target->AddXY(-100, 1);
    TEventLog log;
    chart.AttachListener(&log);
    chart.Invalidations = 0;
    if (Road) {
        (*Road)(source, target);
    } else {
        std::vector<double> outX, outY;
        Expected(X, Y, outX, outY);
        target->ClearPoints();
        for (size_t i = 0; i < outX.size(); ++i)
            target->AddXY(outX[i], outY[i]);
    }
    chart.DetachListener(&log);
    // Keys that a sorted target has to put in order go in one by one, making room in steps as they do.
    const bool sorts = !Self && !std::is_sorted(X.begin(), X.end());
    const bool ownSize = !Road || sorts ||
                         (target->XValues()->Capacity() == target->XValues()->Count() &&
                          target->YValues()->Capacity() == target->YValues()->Count());
    TOutcome out{Bits(target->XValues()), Bits(target->YValues()), ownSize, log.Kinds,
                 std::min(chart.Invalidations, 2)};
    chart.FreeAllSeries();
    return out;
}

} // namespace

TEST(FrameRoad, TargetAsIfFilledPointByPoint) {
    struct TFrame {
        const char* Name;
        std::vector<double> X, Y;
    };
    std::vector<double> longX = analysis_test::Ramp(3000, 5, 0.5),
                        longY = analysis_test::Ramp(3000, 7, -1.25);
    const TFrame frames[] = {
        {"empty", {}, {}},
        {"one point", {2}, {9}},
        {"descending x", {4, 3, 2, 1, 0}, {1, 7, 3, 8, 2}},
        {"not-a-number x", {0, 1, kNaN, 3, 4}, {1, 7, 3, 8, 2}},
        {"not-a-number y", {0, 1, 2, 3, 4}, {1, kNaN, 3, 8, 2}},
        {"equal x", {1, 1, 1, 2, 2}, {1, 7, 3, 8, 2}},
        {"3000 points", longX, longY},
    };
    struct TRoute {
        const char* Name;
        TRoad Road;
        TArrays Expected;
    };
    const auto copyX = [](const std::vector<double>& X, std::vector<double>& OutX) { OutX = X; };
    const TRoute routes[] = {
        {"moving average", [](TChartSeries* s, TChartSeries* t) { MovingAverage(s, t, 3); },
         [&](const auto& X, const auto& Y, auto& OutX, auto& OutY) {
             copyX(X, OutX);
             OutY.resize(Y.size());
             MovingAverage(Y, 3, OutY);
         }},
        {"Savitzky-Golay", [](TChartSeries* s, TChartSeries* t) { SavGolFilter(s, t, 2, 2, 2, 0); },
         [&](const auto& X, const auto& Y, auto& OutX, auto& OutY) {
             if (X.empty())
                 return;
             copyX(X, OutX);
             SavGolFilter(Y, OutY, 2, 2, 2, 0);
         }},
        {"add a constant", [](TChartSeries* s, TChartSeries* t) { AddConstant(s, t, 0.25); },
         [&](const auto& X, const auto& Y, auto& OutX, auto& OutY) {
             copyX(X, OutX);
             for (double y : Y)
                 OutY.push_back(y + 0.25);
         }},
        {"add frames",
         [](TChartSeries* s, TChartSeries* t) {
             TChartSeries* frames[] = {s, s};
             AddFrames(frames, t);
         },
         [&](const auto& X, const auto& Y, auto& OutX, auto& OutY) {
             copyX(X, OutX);
             for (double y : Y)
                 OutY.push_back(0 + y + y);
         }},
        {"derivative", [](TChartSeries* s, TChartSeries* t) { DerivativeFrame(s, t, 0.5); },
         [&](const auto& X, const auto& Y, auto& OutX, auto& OutY) {
             if (DerivativeValues(X, Y, 0.5, OutY) == DerivativeDone)
                 copyX(X, OutX);
             else
                 OutY.clear();
         }},
    };
    for (const TRoute& route : routes)
        for (const TFrame& frame : frames)
            for (bool self : {false, true})
                EXPECT_TRUE(Outcome(frame.X, frame.Y, self, &route.Road, route.Expected) ==
                            Outcome(frame.X, frame.Y, self, nullptr, route.Expected))
                    << route.Name << ", " << frame.Name << (self ? ", into itself" : "");
}
