// Chart windows maximized in the MDI frame, switched by their tabs as the main window's tab set offers,
// and a new chart window made over one as New Chart makes it.
#include <cmath>

#include "ChartWindowFixture.h"
#include "platform/testing/Desktop.h"
#include "ui/office/KvxOfficeTabSet.h"

namespace chart_window_test {
namespace {

using namespace plat;

class MaximizedChartWindows : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        Tabs = new ui::tabset::TKvxOfficeMDITabSet(MdiFrame);
        Tabs->SetParent(MdiFrame);
        Tabs->SetAlign(alTop);
        Tabs->SetHeight(27);
        Tabs->Loaded();
        Form->SetCaption("Chart 1");
        Tabs->AddChildTab(Form);
        Form->SetWindowState(wsMaximized);
        Driver.Pump();
    }

    // Frames of a curve of their own; Draws counts the window's whole draws from now on.
    static void AddFrames(TfmChart* Window, int Count, int& Draws) {
        const int first = Window->FrameCount();
        for (int f = first; f < first + Count; ++f) {
            chart::TLineSeries* frame = Window->NewFrame("FRAME " + std::to_string(f + 1));
            for (int i = 0; i < 400; ++i)
                frame->AddXY(i, 1000 + 700 * std::sin(i * 0.02 + f * 0.5));
        }
        Window->Frame(0)->AfterDrawValues = [&Draws](TObject*) { ++Draws; };
    }

    void ClickTab(int Index) {
        Driver.Click(Tabs, Tabs->GetTabRect(Index).CenterPoint());
        Driver.Pump();
    }

    ui::tabset::TKvxOfficeMDITabSet* Tabs = nullptr;
};

// The window going out of sight draws nothing, neither for a new window over it nor for a tab switch, even
// when it changes meanwhile; brought to the front again, it shows what it holds then.
TEST_F(MaximizedChartWindows, TheWindowGoingOutOfSightDoesNotDrawAndShowsWhatItHoldsWhenItComesBack) {
    TDesktop desktop(Driver);
    int firstDraws = 0, secondDraws = 0;
    AddFrames(Form, 6, firstDraws);
    Driver.Pump();
    ASSERT_GT(firstDraws, 0);

    firstDraws = 0;
    auto* second = NewForm<TfmChart>(MdiFrame);
    second->SetCaption("Chart 2");
    second->Show();
    Tabs->AddChildTab(second);
    Driver.Pump();
    ASSERT_EQ(MdiFrame->ActiveMDIChild(), second);
    ASSERT_EQ(second->WindowState(), wsMaximized);
    EXPECT_EQ(firstDraws, 0) << "whole draws of the window a new chart window covers";

    AddFrames(second, 4, secondDraws);
    AddFrames(Form, 1, firstDraws);
    Form->Chart1->Title()->Text()->SetText("changed while covered");
    Driver.Pump();
    EXPECT_EQ(firstDraws, 0) << "whole draws of a change nothing of which shows";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        firstDraws = secondDraws = 0;
        ClickTab(0);
        ASSERT_EQ(MdiFrame->ActiveMDIChild(), Form);
        ASSERT_EQ(Form->WindowState(), wsMaximized);
        EXPECT_EQ(secondDraws, 0) << "whole draws of the window the switch covers";
        EXPECT_GT(firstDraws, 0);
        EXPECT_EQ(desktop.PixelsApartFromWholeRedraw(MdiFrame->Handle()), 0)
            << "pixels that differ from a whole draw";
        firstDraws = secondDraws = 0;
        ClickTab(1);
        ASSERT_EQ(MdiFrame->ActiveMDIChild(), second);
        EXPECT_EQ(firstDraws, 0) << "whole draws of the window the switch covers";
        EXPECT_GT(secondDraws, 0);
    }
    EXPECT_EQ(Form->FrameCount(), 7);
}

} // namespace
} // namespace chart_window_test
