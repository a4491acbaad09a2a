// The marks tip tool on a window: the hint shows the point's mark text when the mouse comes over a
// point (or clicks it), goes when the mouse leaves the points, and hides on the application's clock.
#include <gtest/gtest.h>

#include "PlotToolsTestUtil.h"
#include "PlotToolsWindowTestUtil.h"
#include "chart/PlotToolsMarksTip.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/HintWindow.h"

using namespace plat;
using namespace chart;
using namespace charttest;

namespace {

// Form is the owner passed to the chart, the series and the tool, so it has to be declared before
// them: members are initialised in declaration order.
struct MarksTip : ::testing::Test {
    TTestDriver Driver;
    TForm* Form = NewForm<TForm>(Application);
    TDrawCountingChart* Chart = new TDrawCountingChart(Form);
    TDotSeries* Dots = new TDotSeries(Form);
    TMarksTipTool* Tool = new TMarksTipTool(Form);
    int Shown = 0;

    MarksTip() {
        PlaceChart(Form, Chart, 460, 340);
        Chart->BottomAxis()->SetAxisRange(0, 10);
        Chart->LeftAxis()->SetAxisRange(0, 10);
        // The labels serve the tests: one with an ampersand and a bar, two equal ones on
        // neighbouring points, and a different last one.
        Dots->AddXY(2, 2, "first & one|two");
        Dots->AddXY(4, 4, "same");
        Dots->AddXY(6, 6, "same");
        Dots->AddXY(8, 8, "last");
        Dots->Marks()->SetStyle(smsValue);
        Chart->AddSeries(Dots);
        Tool->SetParentChart(Chart);
        // Counts the hints the application is about to show. The handler holds this fixture's
        // address, so the destructor must clear it before the next test runs.
        Application->OnShowHint = [this](std::string&, bool&, THintInfo&) { ++Shown; };
        Form->Show();
        Driver.Pump();
    }
    ~MarksTip() override { Application->OnShowHint = nullptr; }

    TPoint At(int Index) {
        return TTestDriver::ScreenPoint(Chart, TPoint(Dots->CalcXPos(Index), Dots->CalcYPos(Index)));
    }
    // The points lie on the line y = x, so a place near the top of the chart and only 30 pixels
    // right of the first point is away from all four.
    TPoint Between() { return TTestDriver::ScreenPoint(Chart, TPoint(Dots->CalcXPos(0) + 30, 60)); }
    bool HintShowing() {
        // The hint window may not exist yet, so the pointer is tested first.
        return Application->HintWindow() != nullptr && Application->HintWindow()->IsHintShowing();
    }
    // A hidden window gives an empty text, so a caption left from an earlier hint cannot pass for
    // a visible one.
    std::string HintText() { return HintShowing() ? Application->HintWindow()->Caption() : std::string(); }
};

TEST_F(MarksTip, ThePointsLabelShowsAtOnceAndHidesAfterTheHidePause) {
    const int draws = Chart->Draws;
    Driver.MoveTo(At(0));
    Driver.Pump();
    EXPECT_TRUE(HintShowing());
    EXPECT_EQ(HintText(), "first & one|two") << "the label as it stands, not cut at the bar";
    EXPECT_EQ(Chart->Hint(), "first & one|two");
    EXPECT_TRUE(Chart->ShowHint());
    EXPECT_EQ(Dots->Marks()->Style(), smsValue) << "the series' marks keep their own style";
    EXPECT_EQ(Chart->Draws, draws) << "asking for the text repaints nothing";
    EXPECT_TRUE(Chart->RepaintEnabled());

    // The clock first stops 100 short of the hide delay and then goes 100 past it, which pins the
    // moment of hiding from both sides.
    Driver.Advance(Tool->HideDelay() - 100, 50);
    EXPECT_TRUE(HintShowing());
    Driver.Advance(200, 50);
    EXPECT_FALSE(HintShowing());
    EXPECT_TRUE(TTestDriver::RunningTimers().empty()) << "nothing keeps ticking once the hint is gone";
}

TEST_F(MarksTip, TheSameTextIsNotShownAgainAndLeavingThePointsTakesTheHintAway) {
    Driver.MoveTo(At(1));
    Driver.Pump();
    EXPECT_EQ(HintText(), "same");
    // The test compares with this count, so it does not depend on how many hints came before.
    const int shown = Shown;
    Driver.MoveTo(At(2));
    Driver.Pump();
    EXPECT_EQ(Shown, shown) << "another point with the same text";
    EXPECT_EQ(HintText(), "same");
    Driver.MoveTo(At(3));
    Driver.Pump();
    EXPECT_EQ(HintText(), "last");
    EXPECT_EQ(Shown, shown + 1);

    int cancelled = 0;
    // Set only now, so the count covers just the move away from the points.
    Tool->OnCancelHint = [&](TObject*) { ++cancelled; };
    Driver.MoveTo(Between());
    Driver.Pump();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(HintShowing());
    EXPECT_EQ(Chart->Hint(), "");
}

TEST_F(MarksTip, WithASecondTipToolLeavingAPointKeepsTheHint) {
    auto* second = new TMarksTipTool(Form);
    second->SetParentChart(Chart);
    second->SetSeries(Dots);
    // The second tool is switched off, yet its presence on the chart is enough to keep the hint
    // when the mouse leaves the point.
    second->SetActive(false);
    Driver.MoveTo(At(3));
    Driver.Pump();
    ASSERT_EQ(HintText(), "last");
    Driver.MoveTo(Between());
    Driver.Pump();
    EXPECT_EQ(Chart->Hint(), "last");
    EXPECT_TRUE(HintShowing());
}

TEST_F(MarksTip, TheToolsStyleAndTextHandlerMakeTheText) {
    Tool->SetStyle(smsXY);
    // The handler receives the text already made in the tool's style and changes it in place.
    Tool->OnGetText = [](TMarksTipTool*, std::string& Text) { Text = "<" + Text + ">"; };
    Driver.MoveTo(At(3));
    Driver.Pump();
    EXPECT_EQ(HintText().front(), '<');
    // The point is at (8, 8), so the XY text must contain an 8. The label "last" has none, and the
    // exact format is left open.
    EXPECT_NE(HintText().find('8'), std::string::npos) << HintText();
    EXPECT_EQ(Dots->Marks()->Style(), smsValue);
}

TEST_F(MarksTip, OnClickOnlyAPressShowsTheTip) {
    Tool->SetMouseAction(mtmClick);
    Driver.MoveTo(At(0));
    Driver.Pump();
    EXPECT_FALSE(HintShowing());
    EXPECT_EQ(Chart->Hint(), "");
    Driver.Click(At(0));
    Driver.Pump();
    EXPECT_EQ(HintText(), "first & one|two");

    // Switching the tool off takes the tip away.
    Tool->SetActive(false);
    EXPECT_FALSE(HintShowing());
    EXPECT_EQ(Chart->Hint(), "");
}

TEST_F(MarksTip, ItsDelaysAreTheApplicationsHintPauses) {
    EXPECT_EQ(Tool->MouseDelay(), Application->HintPause());
    EXPECT_EQ(Tool->HideDelay(), Application->HintHidePause());
    // The pauses belong to the application and outlast this test, so they are saved here and
    // restored at the end. EXPECT carries on after a failure, so the restoring lines are still
    // reached.
    const int pause = Application->HintPause(), hide = Application->HintHidePause();
    Tool->SetMouseDelay(250);
    Tool->SetHideDelay(1000);
    EXPECT_EQ(Application->HintPause(), 250);
    EXPECT_EQ(Application->HintHidePause(), 1000);
    Driver.MoveTo(At(0));
    Driver.Pump();
    // 1100 is just past the new hide delay of 1000.
    Driver.Advance(1100, 50);
    EXPECT_FALSE(HintShowing());
    Application->SetHintPause(pause);
    Application->SetHintHidePause(hide);
}

} // namespace
