// What the screen shows of a chart: at every step of a programmer's loop that lets the messages run
// between its steps, and, once the program settles, the last of the titles a handler gave the chart as
// it drew.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlotToolsWindowTestUtil.h"
#include "platform/testing/Desktop.h"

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
