// The series animation tool on a chart in a window: the pictures it shows step by step, groups of points,
// loops, and an animation that ends while its tool, series or chart go away inside its message loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PlotToolsTestUtil.h"
#include "PlotToolsWindowTestUtil.h"
#include "chart/PlotToolsSeriesAnimation.h"
#include "chart/Series.h"
#include "platform/testing/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// Notes the values of its first series every time it draws.
class TValueRecordingChart : public TChart {
public:
    using TChart::TChart;
    // Each entry is a copy of the values as they stood at one draw. The animation changes the
    // series in place, so a reference would show only the latest state.
    std::vector<std::vector<double>> Drawn;
    void DrawChart(const TRect& Rect) override {
        // A chart can be drawn with no series, and SeriesAt(0) would then have nothing to return.
        // The copy is taken before the base class draws and stops at Count(), whatever the length
        // of the underlying container.
        if (SeriesCount() > 0) {
            const TChartValueList& v = *SeriesAt(0)->MandatoryList();
            Drawn.emplace_back(v.Value().begin(), v.Value().begin() + v.Count());
        }
        TChart::DrawChart(Rect);
    }
};

struct AnimationFixture : ::testing::Test {
    TTestDriver Driver;
    // The chart, series and tool take Form as their owner, so Form has to be initialized first;
    // reordering these members would pass an unset pointer to the constructors.
    TForm* Form = NewForm<TForm>(Application);
    TValueRecordingChart* Chart = new TValueRecordingChart(Form);
    TLineSeries* Line = new TLineSeries(Form);
    TSeriesAnimationTool* Tool = new TSeriesAnimationTool(Form);
    // The values at each step, as OnStep sees them.
    std::vector<std::vector<double>> Steps;

    // The default values have their minimum, 10, at the first point, and that is the start value
    // the tests expect unless they set another one.
    explicit AnimationFixture(std::vector<double> Values = {10, 20, 40, 30, 50}) {
        Form->SetBounds(0, 0, 420, 320);
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 400, 300);
        Chart->SetView3D(false);
        Chart->Legend()->SetVisible(false);
        // A fixed range keeps the axis from rescaling as the values change. It holds the extremes
        // used in the tests: 0 at the end of a backward run and 60 as an explicit start value.
        Chart->LeftAxis()->SetAxisRange(0, 60);
        for (double v : Values)
            Line->Add(v);
        Chart->AddSeries(Line);
        Tool->SetSeries(Line);
        Tool->SetParentChart(Chart);
        // Tests that assign their own OnStep replace this recorder, so Steps stays empty there
        // unless the new handler fills it.
        Tool->OnStep = [this](TSeriesAnimationTool*, int) { Steps.push_back(Current()); };
        Form->Show();
        Driver.Pump();
        // Showing and pumping the form may already draw the chart. Clearing afterwards makes index
        // 0 of Drawn the first picture of the animation.
        Chart->Drawn.clear();
    }
    ~AnimationFixture() override { Form->Free(); }
    // Reads the live list of the series. While the tool runs, these are the animated values, so
    // the real ones have to be taken before Execute or after it returns.
    std::vector<double> Current() const {
        const TChartValueList& v = *Line->MandatoryList();
        return std::vector<double>(v.Value().begin(), v.Value().begin() + v.Count());
    }
};

TEST_F(AnimationFixture, ShowsEveryStepFromTheStartValueToTheRealValues) {
    const std::vector<double> real = Current();
    int steps = 0;
    Tool->OnStep = [&](TSeriesAnimationTool* Sender, int Step) {
        EXPECT_EQ(Sender, Tool);
        // The counter doubles as the expected step number, so a skipped, repeated or reordered
        // step fails here.
        EXPECT_EQ(Step, steps++);
        EXPECT_FALSE(Tool->Idle());
    };
    Tool->Execute();
    // The test leaves the step count at its default; steps 0 to 100, both ends included, make 101
    // calls.
    EXPECT_EQ(steps, 101);
    // The start picture, one picture per step, the real values once more at the end.
    ASSERT_EQ(Chart->Drawn.size(), 103u);
    EXPECT_EQ(Chart->Drawn[0], std::vector<double>(5, 10)) << "the series' minimum is the start value";
    EXPECT_EQ(Chart->Drawn[1], std::vector<double>(5, 10)) << "step 0";
    // The start picture comes first, so step n is at Drawn[n + 1] and step 50 at index 51.
    // Halfway, the point with the real value 40 stands at 10 + 30 * 0.5 = 25.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Chart->Drawn[51][i], 10 + (real[i] - 10) * 0.5, 1e-9) << "step 50, point " << i;
    EXPECT_EQ(Chart->Drawn[101], real) << "step 100";
    EXPECT_EQ(Chart->Drawn.back(), real);
    EXPECT_EQ(Current(), real);
    EXPECT_TRUE(Tool->Idle());
    EXPECT_FALSE(Line->UpdatesSuspended());
}

// What the display shows as each step begins is the chart as the step before left it, as a whole draw of
// those values shows it: the animation lets the messages run and never idles.
TEST_F(AnimationFixture, TheScreenShowsEveryStep) {
    TDesktop desktop(Driver);
    Tool->SetSteps(4);
    struct TShown {
        std::vector<double> Values;
        std::unique_ptr<TImageSurface> Picture;
    };
    std::vector<TShown> shown;
    // OnStep runs when the new values are in the series but not yet drawn. Drawn.back() therefore
    // belongs to the picture still on the display, not to Current().
    Tool->OnStep = [&](TSeriesAnimationTool*, int) {
        shown.push_back({Chart->Drawn.back(), desktop.ShownPicture(Form->Handle())});
    };
    Tool->Execute();
    ASSERT_EQ(shown.size(), 5u);
    // The handler saw five beginnings, for steps 0 to 4. This sixth entry adds what is left on the
    // display after the last draw.
    shown.push_back({Chart->Drawn.back(), desktop.ShownPicture(Form->Handle())});
    TToolWindow::SavePng(*shown[2].Picture, "series-animation-step-2.png");
    // Taken now because the loop below overwrites the values of the series.
    const std::vector<double> real = Current();
    for (size_t i = 0; i < shown.size(); ++i) {
        TChartValueList& values = *Line->MandatoryList();
        // Puts the recorded values back by hand. The copy writes into existing storage, which
        // works because the series still has as many points as when they were recorded.
        std::copy(shown[i].Values.begin(), shown[i].Values.end(), values.Value().begin());
        // Writing through Value() bypasses the list's own methods, so the change has to be
        // announced before the chart is redrawn for the comparison.
        values.SetModified(true);
        Chart->Invalidate();
        EXPECT_EQ(TTestDriver::PixelsApart(*shown[i].Picture, *desktop.WholeRedrawPicture(Form->Handle())), 0)
            << (i < 5 ? "as step " + std::to_string(i) + " begins" : std::string("after the animation"))
            << ", the window is not what a whole draw of the values before it shows";
    }
    EXPECT_EQ(shown.back().Values, real);
}

TEST_F(AnimationFixture, StartsAtTheStartValueWhenNotAtTheMinimum) {
    Tool->SetStartAtMin(false);
    Tool->SetStartValue(60);
    Tool->SetSteps(2);
    Tool->Execute();
    ASSERT_EQ(Steps.size(), 3u);
    EXPECT_EQ(Steps[0], std::vector<double>(5, 60));
    // Step 1 of 2 is halfway between 60 and each real value: 10 gives 35 and 40 gives 50. The
    // points move down here, since the start value lies above them all.
    EXPECT_EQ(Steps[1], (std::vector<double>{35, 40, 50, 45, 55}));
    EXPECT_EQ(Steps[2], Current());
}

TEST_F(AnimationFixture, StepsBelowOneActAsOneStep) {
    // Zero would be a division by zero if used as the divisor of the step fraction, and a negative
    // count would leave no steps to run. Both are expected to give steps 0 and 1.
    for (int steps : {0, -3}) {
        Steps.clear();
        Chart->Drawn.clear();
        Tool->SetSteps(steps);
        Tool->Execute();
        ASSERT_EQ(Steps.size(), 2u) << steps;
        EXPECT_EQ(Steps[0], std::vector<double>(5, 10)) << steps;
        EXPECT_EQ(Steps[1], Current()) << steps;
        // Checks the drawn values as well as the recorded ones, because a NaN or infinity could
        // reach a picture between two OnStep calls.
        for (const std::vector<double>& drawn : Chart->Drawn)
            for (double v : drawn)
                EXPECT_TRUE(std::isfinite(v)) << steps;
    }
}

struct GroupFixture : AnimationFixture {
    GroupFixture() : AnimationFixture({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {}
};

TEST_F(GroupFixture, GroupsGrowOneAfterTheOther) {
    Tool->SetDrawEvery(5);
    Tool->SetSteps(2);
    Tool->Execute();
    // Three groups (5, 5 and 2 points), each through steps 0, 1 and 2 before the next one starts.
    ASSERT_EQ(Steps.size(), 9u);
    const std::vector<double> real = Current();
    for (int group = 0; group < 3; ++group)
        for (int e = 0; e <= 2; ++e) {
            // Each group fills three consecutive entries, so group 1, step 2 is at index 5.
            const std::vector<double>& v = Steps[group * 3 + e];
            for (int j = 0; j < 12; ++j) {
                const int of = j / 5;
                // Earlier groups already stand at their real values and later ones still wait at
                // the minimum, 1. In group 1, step 1, point 7 (real value 8) is at 1 + 7 * 1 / 2 =
                // 4.5, while point 2 shows 3 and point 11 shows 1.
                const double expected = of < group ? real[j] : of > group ? 1 : 1 + (real[j] - 1) * e / 2.0;
                EXPECT_DOUBLE_EQ(v[j], expected) << "group " << group << ", step " << e << ", point " << j;
            }
        }
}

TEST_F(AnimationFixture, ACircularLoopGrowsAndShrinksUntilStopped) {
    Tool->SetLoop(salCircular);
    Tool->SetSteps(2);
    // Eight calls cover a forward run (0 to 2), a backward run (3 to 5) and the first two steps of
    // the next forward run.
    Tool->OnStep = [this](TSeriesAnimationTool* Sender, int) {
        Steps.push_back(Current());
        if (Steps.size() == 8)
            Sender->Stop();
    };
    Tool->Execute();
    ASSERT_EQ(Steps.size(), 8u) << "the stop ends the loop at once";
    const std::vector<double> real = Current();
    auto scaled = [&](double f) {
        std::vector<double> v;
        for (double r : real)
            v.push_back(r * f);
        return v;
    };
    // Forward: from the minimum to the real values; backward: from the real values down to 0.
    EXPECT_EQ(Steps[0], std::vector<double>(5, 10));
    EXPECT_EQ(Steps[2], real);
    // The backward run begins with its own step 0, so the real values appear twice in a row.
    EXPECT_EQ(Steps[3], real);
    // Halfway back, 40 is at 20. Shrinking towards the minimum instead of 0 would put it at 25.
    EXPECT_EQ(Steps[4], scaled(0.5));
    EXPECT_EQ(Steps[5], scaled(0));
    EXPECT_EQ(Steps[6], std::vector<double>(5, 10));
    EXPECT_TRUE(Tool->Idle());
    EXPECT_FALSE(Line->UpdatesSuspended());
}

// A timer that runs inside the animation's message loop: the steps move the fake clock on.
struct TimedFixture : AnimationFixture {
    TTimer* Timer = new TTimer(Form);
    int StepCount = 0;
    TimedFixture() {
        Tool->SetLoop(salOneWay);
        Tool->SetSteps(10);
        // The handler reads Tool through the fixture at each call, so a test that frees the tool
        // has to clear that member as well.
        Tool->OnStep = [this](TSeriesAnimationTool*, int) {
            ++StepCount;
            Driver.Clock().Advance(20);
            // A loop that ignores what happened would run on; the test ends it rather than hang.
            if (StepCount == 2000 && Tool != nullptr)
                Tool->Stop();
        };
        // With the clock moving 20 per step, the interval of 500 is reached after 25 steps.
        Timer->SetInterval(500);
    }
};

TEST_F(TimedFixture, ALoopStopsWhenAHandlerInItsMessageLoopAsks) {
    Timer->OnTimer = [this](TObject*) {
        // Disabling the timer first keeps the handler from running a second time.
        Timer->SetEnabled(false);
        Tool->Stop();
    };
    Tool->Execute();
    EXPECT_GE(StepCount, 25);
    // The upper bound leaves room for the loop to notice the request, yet stays far below the 2000
    // steps at which the fixture itself would end it.
    EXPECT_LT(StepCount, 100);
    // The stop may come in the middle of a run, and the real values must be back even then.
    EXPECT_EQ(Current(), (std::vector<double>{10, 20, 40, 30, 50}));
    EXPECT_TRUE(Tool->Idle());
    EXPECT_FALSE(Line->UpdatesSuspended());
    EXPECT_TRUE(TTestDriver::RunningTimers().empty());
}

TEST_F(TimedFixture, ALoopEndsWhenItsToolIsFreedInItsMessageLoop) {
    Timer->OnTimer = [this](TObject*) {
        Timer->SetEnabled(false);
        // The exchange clears the member before the destructor runs, so the step handler cannot
        // meet a dangling pointer.
        delete std::exchange(Tool, nullptr);
    };
    // Execute is called through a local copy because the member becomes null during the call. The
    // object is gone when it returns, so the checks below use only the fixture and the series.
    TSeriesAnimationTool* tool = Tool;
    tool->Execute();
    EXPECT_EQ(Tool, nullptr);
    EXPECT_LT(StepCount, 100);
    EXPECT_EQ(Current(), (std::vector<double>{10, 20, 40, 30, 50})) << "the series gets its values back";
    EXPECT_FALSE(Line->UpdatesSuspended());
}

TEST_F(TimedFixture, ALoopEndsWhenItsSeriesIsFreedInItsMessageLoop) {
    Timer->OnTimer = [this](TObject*) {
        Timer->SetEnabled(false);
        // Line dangles from here on, so the checks ask the tool and the chart and do not call
        // Current().
        Line->Free();
    };
    Tool->Execute();
    EXPECT_LT(StepCount, 100);
    EXPECT_EQ(Tool->Series(), nullptr);
    EXPECT_EQ(Chart->SeriesCount(), 0);
    EXPECT_TRUE(Tool->Idle());
}

TEST_F(TimedFixture, ALoopEndsWhenItsChartIsFreedInItsMessageLoop) {
    Timer->OnTimer = [this](TObject*) {
        Timer->SetEnabled(false);
        // This leaves both Chart and Line dangling; only the tool may be queried afterwards.
        Chart->Free();
    };
    Tool->Execute();
    EXPECT_LT(StepCount, 100);
    EXPECT_EQ(Tool->ParentChart(), nullptr);
    EXPECT_EQ(Tool->Series(), nullptr) << "the chart freed its series";
    EXPECT_TRUE(Tool->Idle());
}

TEST_F(AnimationFixture, DoesNothingWithoutASeriesOrWhileRunning) {
    int nested = 0;
    Tool->SetSteps(1);
    Tool->OnStep = [&](TSeriesAnimationTool* Sender, int) {
        ++nested;
        Sender->Execute();
    };
    Tool->Execute();
    // One step gives two calls, for steps 0 and 1. A nested run would have raised the count
    // further.
    EXPECT_EQ(nested, 2) << "the call from inside the animation started nothing";
    Tool->SetSeries(nullptr);
    Tool->Execute();
    EXPECT_EQ(nested, 2);
}

} // namespace
