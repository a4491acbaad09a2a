// The series animation tool: grows a series' values from a start value to their real values step by
// step, repainting the chart after each step through a nested message loop.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "chart/PlotEngineTools.h"

namespace chart {

enum TSeriesAnimationLoop : uint8_t { salNo, salOneWay, salCircular };
inline constexpr const char* kSeriesAnimationLoopNames[] = {"salNo", "salOneWay", "salCircular"};
static_assert(std::size(kSeriesAnimationLoopNames) == salCircular + 1);

class TSeriesAnimationTool;
using TSeriesAnimationStep = plat::TEvent<void(TSeriesAnimationTool* Sender, int Step)>;

// Animates the mandatory values of its series; points may grow group by group, and the animation may
// repeat until Stop is called.
class TSeriesAnimationTool : public TPlotCustomToolSeries {
    PLAT_CLASS(TSeriesAnimationTool)
public:
    explicit TSeriesAnimationTool(plat::TComponent* AOwner);

    std::string Description() const override;
    std::string EditorClassName() const override { return "TSeriesAnimToolEditor"; }

    // 0: all points grow together; otherwise groups of this many points grow one after the other.
    int DrawEvery() const { return FDrawEvery; }
    void SetDrawEvery(int Value) { FDrawEvery = Value; }
    TSeriesAnimationLoop Loop() const { return FLoop; }
    void SetLoop(TSeriesAnimationLoop Value) { FLoop = Value; }
    bool StartAtMin() const { return FStartAtMin; }
    void SetStartAtMin(bool Value) { FStartAtMin = Value; }
    double StartValue() const { return FStartValue; }
    void SetStartValue(double Value) { FStartValue = Value; }
    // Values below 1 act as 1.
    int Steps() const { return FSteps; }
    void SetSteps(int Value) { FSteps = Value; }

    // Runs the animation; returns when it is done, stopped, or when the tool, its series or the chart
    // was freed meanwhile. The series shows its real values afterwards. Nothing while one runs.
    virtual void Execute();
    // Asks a running animation to end after the step it is in.
    void Stop();
    // False while Execute runs.
    bool Idle() const { return FIdle; }

    TSeriesAnimationStep OnStep;

private:
    // The running animation; it reaches the tool only through a reference that the tool's free clears.
    class TRun;

    int FDrawEvery = 0;
    TSeriesAnimationLoop FLoop = salNo;
    double FStartValue = 0;
    int FSteps = 100;
    bool FStartAtMin = true;
    bool FIdle = true;
    bool FStopRequested = false;
};

} // namespace chart
