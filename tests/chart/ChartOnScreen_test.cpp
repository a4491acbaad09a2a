// What the screen shows of a chart: at every step of a programmer's loop that lets the messages run
// between its steps, and, once the program settles, the last of the titles a handler gave the chart as
// it drew. A handler that changes a chart at every draw costs a draw a turn of the program's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlotToolsWindowTestUtil.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/Desktop.h"
#include "platform/ui/MessageLoop.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// A flat chart of one curve on a form of the application's.
struct TChartForm {
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;

    TChartForm() : Form(NewForm<TForm>(Application)) {
        Chart = new TChart(Form.get());
        PlaceChart(Form.get(), Chart, 400, 280);
        auto* line = new TLineSeries(Form.get());
        for (int i = 0; i < 40; ++i)
            line->AddXY(i, 50 + 40 * std::sin(i * 0.2));
        Chart->AddSeries(line);
    }
    HWND Handle() const { return Form->Handle(); }
    std::string Title() const { return Chart->Title()->Caption(); }
};

} // namespace

TEST(ChartInAProgrammersLoop, EveryStepShowsItsTitle) {
    TTestDriver driver;
    TDesktop desktop(driver);
    TChartForm w;
    w.Form->Show();
    driver.Pump();
    constexpr int kSteps = 5;
    const auto title = [](int Step) {
        return "Frame " + std::to_string(Step) + " of " + std::to_string(kSteps);
    };
    std::vector<std::unique_ptr<TImageSurface>> shown;
    for (int i = 1; i <= kSteps; ++i) {
        w.Chart->Title()->Text()->SetText(title(i));
        Application->ProcessMessages();
        shown.push_back(desktop.ShownPicture(w.Handle()));
    }
    for (int i = 1; i <= kSteps; ++i) {
        w.Chart->Title()->Text()->SetText(title(i));
        EXPECT_EQ(TTestDriver::PixelsApart(*shown[i - 1], *desktop.WholeRedrawPicture(w.Handle())), 0)
            << "the window after step " << i << " does not show \"" << title(i) << "\"";
    }
    TToolWindow::SavePng(*shown[2], "programmers-loop-step-3.png");
}

TEST(ChartRetitledByItsOwnDraws, ShowsItsLastTitleOnceTheProgramSettles) {
    TTestDriver driver;
    TDesktop desktop(driver);
    for (const int retitles : {1, 2, 3, 5}) {
        TChartForm w;
        // After each change of the program's, the handler titles the chart anew at each of the next draws,
        // `retitles` times: each title is one the draw before it did not show.
        int left = retitles, written = 0;
        w.Chart->OnAfterDraw = [&](TObject*) {
            if (left > 0) {
                --left;
                w.Chart->Title()->Text()->SetText("pass " + std::to_string(++written));
            }
        };
        struct TChange {
            const char* Name;
            std::function<void()> Make;
        };
        const TChange changes[] = {
            {"the form shown", [&] { w.Form->Show(); }},
            {"the axis changed", [&] { w.Chart->LeftAxis()->SetAxisRange(0, 120); }},
        };
        for (const TChange& change : changes) {
            left = retitles;
            change.Make();
            driver.Pump();
            EXPECT_EQ(left, 0) << change.Name << ", " << retitles << " titles: the chart stopped drawing";
            const std::string last = "pass " + std::to_string(written);
            EXPECT_EQ(w.Title(), last);
            const std::unique_ptr<TImageSurface> settled = desktop.ShownPicture(w.Handle());
            if (retitles == 3 && &change == &changes[1])
                TToolWindow::SavePng(*settled, "retitled-in-after-draw.png");
            w.Chart->Invalidate();
            EXPECT_EQ(TTestDriver::PixelsApart(*settled, *desktop.WholeRedrawPicture(w.Handle())), 0)
                << change.Name << ", " << retitles << " titles: the window does not show \"" << last << "\"";
        }
    }
}

namespace {

// Charts on a form whose after-draw handlers title a chart anew at each draw (one chart titles itself,
// two title each other) while `Left` is not 0, counting down when it is positive: a chain of changes
// with an end or, at -1, without one.
struct TRetitlingCharts {
    std::unique_ptr<TForm> Form;
    std::vector<TChart*> Charts;
    int Left = 0;
    int Written = 0;
    int Draws = 0;

    explicit TRetitlingCharts(int Count) : Form(NewForm<TForm>(Application)) {
        Form->SetBounds(0, 0, 20 + 300 * Count, 300);
        for (int i = 0; i < Count; ++i) {
            auto* chart = new TChart(Form.get());
            chart->SetParent(Form.get());
            chart->SetBounds(10 + 300 * i, 10, 290, 250);
            chart->SetView3D(false);
            Charts.push_back(chart);
        }
        for (int i = 0; i < Count; ++i)
            Charts[i]->OnAfterDraw = [this, target = Charts[(i + 1) % Count]](TObject*) {
                ++Draws;
                if (Left == 0)
                    return;
                if (Left > 0)
                    --Left;
                target->Title()->Text()->SetText("title " + std::to_string(++Written));
            };
    }
    bool ShowsTitle(const std::string& Title) const {
        return std::any_of(Charts.begin(), Charts.end(),
                           [&](TChart* c) { return c->Title()->Caption() == Title; });
    }
};

} // namespace

TEST(ChartsChangedAtEveryDraw, DrawOnceATurnOfTheLoopWithIdleTimeBetweenAndSettleOnTheLastChange) {
    TTestDriver driver;
    TDesktop desktop(driver);
    constexpr int kEndless = -1;
    for (const int count : {1, 2})
        for (const int changes : {kEndless, 7}) {
            const std::string name = std::to_string(count) + (count == 1 ? " chart, " : " charts, ") +
                                     (changes == kEndless ? std::string("changes without end")
                                                          : std::to_string(changes) + " changes");
            TRetitlingCharts w(count);
            w.Form->Show();
            driver.Pump();
            // The draws made between one idle step and the next.
            std::vector<int> drawsBetweenIdleSteps;
            int drawsSeen = 0;
            Application->OnIdle = [&](TObject*, bool&) {
                drawsBetweenIdleSteps.push_back(w.Draws - drawsSeen);
                drawsSeen = w.Draws;
            };
            ScopeGuard noIdleHandler([] { Application->OnIdle = nullptr; });
            w.Left = changes;
            w.Draws = 0;
            w.Charts[0]->LeftAxis()->SetAxisRange(0, 120);
            // The program's own loop, woken at each turn: a turn with nothing to do idles and waits.
            constexpr int kTurns = 300;
            for (int turn = 0; turn < kTurns; ++turn) {
                driver.Backend().Wake();
                Application->HandleMessage();
            }
            if (drawsBetweenIdleSteps.empty()) {
                ADD_FAILURE() << name << ": the loop never idled";
                continue;
            }
            // The change's own draw may draw twice to show what its handler changed; every round after it
            // draws once. The change was made between two turns of the loop, which may idle before the
            // turn that draws it.
            size_t first = 0;
            while (first + 1 < drawsBetweenIdleSteps.size() && drawsBetweenIdleSteps[first] == 0)
                ++first;
            EXPECT_LE(first, 1u) << name << ": the change waited for more than the next turn";
            EXPECT_LE(drawsBetweenIdleSteps[first], 2) << name;
            for (size_t round = first + 1; round < drawsBetweenIdleSteps.size(); ++round)
                EXPECT_LE(drawsBetweenIdleSteps[round], 1)
                    << name << ", round " << round << ": a round of the loop drew more than once";
            if (changes == kEndless) {
                EXPECT_GE(w.Draws, kTurns / 3) << name << ": the charts stopped drawing what changed";
                EXPECT_GE(int(drawsBetweenIdleSteps.size()), w.Draws - 1)
                    << name << ": draws followed each other without an idle step between";
                // The test driver's pump leaves the chain going and returns.
                const int before = w.Draws;
                driver.Pump();
                EXPECT_GT(w.Draws, before) << name << ": the pump drew none of the chain";
                w.Left = 0;
                driver.Pump();
            } else {
                EXPECT_EQ(w.Left, 0) << name << ": the chain stopped short";
            }
            const std::string last = "title " + std::to_string(w.Written);
            EXPECT_TRUE(w.ShowsTitle(last)) << name << ": no chart holds the last title, \"" << last << "\"";
            EXPECT_FALSE(HasPendingMessages()) << name << ": the settled program does not sleep";
            const int settled = w.Draws;
            driver.Advance(500, 50);
            EXPECT_EQ(w.Draws, settled) << name << ": the charts draw on with nothing changed";
            EXPECT_EQ(desktop.PixelsApartFromWholeRedraw(w.Form->Handle()), 0)
                << name << ": the window does not show the last change";
        }
}
