/*
 * Checks the about window: the colours of its drifting gradient, its texts, its timer and its
 * link. One test calls the timer handler directly to follow the colours tick by tick, while
 * another shows the form and advances the driver's clock, so that the running timer does the same
 * work. The link test puts a recorder in place of the launcher, so nothing is really started. Each
 * test owns its form through a unique_ptr, as the form is made without an owner.
 */
#include "chart_dialogs/PlotAbout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/PlotConst.h"
#include "platform/rtl/OpenLink.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/Timer.h"

using namespace plat;
using namespace chart;

namespace {

class PlotAboutTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    void SetUp() override { RegisterStandardClasses(); }
};

TEST_F(PlotAboutTest, TheColoursDriftToBlackAndSwingBack) {
    std::unique_ptr<TPlotAboutForm> owned(NewForm<TPlotAboutForm>(nullptr));
    TPlotAboutForm& form = *owned;
    struct TCase {
        // Counted from the start, so the rows must ascend. Each tick moves a channel by 4: A falls
        // from 224 and reaches 0 after 56 ticks, while B climbs from 128, would be 256 at tick 32
        // and is held at 255. Once A is black both turn round, giving 4 and 251 at tick 57.
        int Ticks;
        TColor A, B;
    } const cases[] = {
        {0, 0xE0E0E0, 0x808080},  {1, 0xDCDCDC, 0x848484},  {31, 0x646464, 0xFCFCFC},
        {32, 0x606060, 0xFFFFFF}, {55, 0x040404, 0xFFFFFF}, {56, 0x000000, 0xFFFFFF},
        {57, 0x040404, 0xFBFBFB}, {58, 0x080808, 0xF7F7F7},
    };
    int done = 0;
    for (const TCase& c : cases) {
        for (; done < c.Ticks; ++done)
            form.Timer1Timer(form.Timer1);
        EXPECT_EQ(form.ColorA(), c.A) << c.Ticks;
        EXPECT_EQ(form.ColorB(), c.B) << c.Ticks;
    }
}

TEST_F(PlotAboutTest, ShowsTheLibraryOverItsGradientWhichDriftsOnlyWhileShown) {
    std::unique_ptr<TPlotAboutForm> owned(NewForm<TPlotAboutForm>(nullptr));
    TPlotAboutForm& form = *owned;
    EXPECT_TRUE(TTestDriver::RunningTimers().empty());
    EXPECT_EQ(form.Caption(), "About " + PlotProductVersion());
    EXPECT_EQ(form.LabelVersion->Caption(), PlotProductVersion());
    EXPECT_EQ(form.LabelCopy->Caption(), ChartTextAboutLine);
    EXPECT_FALSE(form.Image1->Picture()->Graphic()->Empty());

    form.Show();
    Driver.Pump();
    // Below the artwork the form shows its gradient, light at the bottom left, dark at the top right.
    const TColor start = Driver.Pixel(&form, 4, 228);
    TTestDriver::SavePng(*Driver.Render(&form), TestOutputDir("chart-export") + "/about.png");
    ASSERT_EQ(TTestDriver::RunningTimers().size(), 1u);
    EXPECT_EQ(TTestDriver::RunningTimers()[0].Interval, 100u);
    Driver.Advance(1000, 100);
    // Ten steps of 4 take each channel from 224 to 184, which is 0xB8.
    EXPECT_EQ(form.ColorA(), 0xB8B8B8) << "ten ticks in a second";
    EXPECT_NE(Driver.Pixel(&form, 4, 228), start) << "the window repaints as the colours drift";

    form.Hide();
    Driver.Pump();
    EXPECT_TRUE(TTestDriver::RunningTimers().empty()) << "a hidden about window keeps no timer";
}

TEST_F(PlotAboutTest, TheLinkOpensInTheDesktopsHandlerAndNothingElseDoes) {
    std::vector<std::vector<std::string>> started;
    // The recorder keeps the program and its arguments in one list and reports success. It refers
    // to a local list, so the old launcher is put back before the test ends.
    TLinkLauncher old =
        SetLinkLauncher([&](const std::string& program, const std::vector<std::string>& args) {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            started.push_back(call);
            return true;
        });
    std::unique_ptr<TPlotAboutForm> owned(NewForm<TPlotAboutForm>(nullptr));
    TPlotAboutForm& form = *owned;
    form.Show();
    Driver.Pump();
    Driver.Click(form.Labelwww);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].back(), form.Labelwww->Caption());
    // Neither a program path nor a local file may reach the launcher: the call returns false, and
    // the count of recorded starts stays at one.
    EXPECT_FALSE(OpenWithShell(form.Handle(), "/usr/bin/xterm"));
    EXPECT_FALSE(OpenWithShell(form.Handle(), "file:///etc/passwd"));
    EXPECT_EQ(started.size(), 1u);
    form.Hide();
    SetLinkLauncher(old);
}

} // namespace
