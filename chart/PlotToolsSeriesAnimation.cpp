// The series animation tool. Each step is shown through a nested message loop, and a handler run inside
// it may stop the animation or free the tool, the series or the chart: the running animation holds all
// three through references their free clears and checks them after every dispatch, so it never reaches a
// freed object, and a series that outlives the animation always gets its real values back.
#include "chart/PlotToolsSeriesAnimation.h"

#include <algorithm>
#include <memory>

#include "chart/PlotEngine.h"
#include "chart/PlotProCo.h"
#include "chart/PlotTools.h"
#include "chart/SeriesUtils.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TSeriesAnimationTool, TPlotCustomToolSeries)

PLAT_PROPERTIES(TSeriesAnimationTool) {
    props.Boolean("Active", &TSeriesAnimationTool::Active, &TSeriesAnimationTool::SetActive, true);
    props.Integer("DrawEvery", &TSeriesAnimationTool::DrawEvery, &TSeriesAnimationTool::SetDrawEvery, 0);
    props.Enum("Loop", &TSeriesAnimationTool::Loop, &TSeriesAnimationTool::SetLoop, kSeriesAnimationLoopNames,
               salNo);
    props.Boolean("StartAtMin", &TSeriesAnimationTool::StartAtMin, &TSeriesAnimationTool::SetStartAtMin,
                  true);
    props.Float("StartValue", &TSeriesAnimationTool::StartValue, &TSeriesAnimationTool::SetStartValue);
    props.Integer("Steps", &TSeriesAnimationTool::Steps, &TSeriesAnimationTool::SetSteps, 100);
    props.Event("OnStep", &TSeriesAnimationTool::OnStep);
}

TSeriesAnimationTool::TSeriesAnimationTool(TComponent* AOwner) : TPlotCustomToolSeries(AOwner) {
    LinkPlotToolRegistration();
}

std::string TSeriesAnimationTool::Description() const {
    return ChartTextToolSeriesAnimation;
}

void TSeriesAnimationTool::Stop() {
    if (!FIdle)
        FStopRequested = true;
}

class TSeriesAnimationTool::TRun {
public:
    TRun(TSeriesAnimationTool* Tool, TChartSeries* Series)
        : FTool(Tool), FSeries(Series),
          FCopy(CreateNewSeries(nullptr, nullptr, Series->ClassType(), nullptr)),
          FDrawEvery(Tool->FDrawEvery), FLoop(Tool->FLoop), FStartValue(Tool->FStartValue),
          FSteps(std::max(1, Tool->FSteps)), FStartAtMin(Tool->FStartAtMin) {
        FCopy->AssignValues(Series);
    }

    void Execute() {
        FSeries->SuspendUpdates();
        FTool->FIdle = false;
        FTool->FStopRequested = false;
        ScopeGuard finish([this] {
            if (FTool)
                FTool->FIdle = true;
            if (FSeries) {
                RestoreValues();
                FSeries->ResumeUpdates();
            }
        });
        bool forward = true;
        do {
            if (!RunOnce(forward))
                return;
            forward = !forward;
        } while (FLoop != salNo);
    }

private:
    struct TFreeSeries {
        void operator()(TChartSeries* Series) const { Series->Free(); }
    };

    TChartValueList& Values() { return *FSeries->MandatoryList(); }
    // A handler may have added or deleted points meanwhile: only those both lists still have are set.
    int Common() { return std::min(Values().Count(), FCopy->MandatoryList()->Count()); }

    void RestoreValues() {
        TChartValueList& values = Values();
        const TChartValueList& real = *FCopy->MandatoryList();
        const int n = Common();
        std::copy_n(real.Value().begin(), n, values.Value().begin());
        values.SetModified(true);
    }

    // Alive: the tool, its series and the series' chart are there and no stop was asked.
    bool Alive() const {
        return FTool && FSeries && FSeries->ParentChart() != nullptr && !FTool->FStopRequested;
    }

    // Shows the current values; false when the animation has to end.
    bool Refresh() {
        if (!Alive())
            return false;
        FSeries->ParentChart()->Invalidate();
        if (Application != nullptr)
            Application->ProcessMessages();
        return Alive();
    }

    bool RunOnce(bool Forward) {
        TChartValueList& values = Values();
        const double start = FStartAtMin ? values.MinValue() : FStartValue;
        std::fill_n(values.Value().begin(), Common(), start);
        values.SetModified(true);
        if (!Refresh())
            return false;
        const int count = FCopy->MandatoryList()->Count();
        const int group = FDrawEvery > 0 ? FDrawEvery : std::max(count, 1);
        const double d = 1.0 / FSteps;
        const bool shrink = FLoop == salCircular && !Forward;
        for (int first = 0; first < count; first += group) {
            for (int e = 0; e <= FSteps; ++e) {
                double f = e * d, g = start - start * f;
                if (shrink) {
                    g = 0;
                    f = d * (FSteps - e);
                }
                TChartValueList& now = Values();
                const TChartValueList& real = *FCopy->MandatoryList();
                const int last = std::min(first + group, Common());
                for (int j = first; j < last; ++j)
                    now.Value()[j] = f * real[j] + g;
                now.SetModified(true);
                if (FTool->OnStep) {
                    // The handler may free the tool, whose handler it is: it runs from a copy.
                    const TSeriesAnimationStep step = FTool->OnStep;
                    step(FTool.Get(), e);
                }
                if (!Refresh())
                    return false;
            }
        }
        RestoreValues();
        return Refresh();
    }

    TPersistentRef<TSeriesAnimationTool> FTool;
    TPersistentRef<TChartSeries> FSeries;
    std::unique_ptr<TChartSeries, TFreeSeries> FCopy;
    const int FDrawEvery;
    const TSeriesAnimationLoop FLoop;
    const double FStartValue;
    const int FSteps;
    const bool FStartAtMin;
};

void TSeriesAnimationTool::Execute() {
    if (Series() == nullptr || !FIdle)
        return;
    TRun run(this, Series());
    run.Execute();
}

} // namespace chart
