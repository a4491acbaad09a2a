// Pictures of the main window as a user meets it: the tab strip in the Windows XP style, minimised
// document windows, a chart window with a frame. Each is kept in test-output/app/polish.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "analysis/UnitChart.h"
#include "app/LumetraProgram.h"
#include "app/UnitAbout.h"
#include "app/UnitMain.h"
#include "chart/Chart.h"
#include "chart/PlotEngineAxis.h"
#include "chart/Series.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"
#include "tests/app/ProgramFixture.h"
#include "ui/office/KvxOfficeTabSet.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

class MainWindowPolish : public ProgramWindows {
protected:
    void Click(const std::string& menuItem) {
        auto* item = dynamic_cast<TMenuItem*>(fmMain->FindComponent(menuItem));
        ASSERT_NE(item, nullptr) << menuItem;
        item->Click();
        Driver.Pump();
    }
};

TEST_F(MainWindowPolish, TheWindowsXPTabStripAfterATabSwitch) {
    Click("WindowsXP1");
    Click("NewChart1");
    Click("NewChart1");
    ui::tabset::TKvxOfficeMDITabSet* tabs = fmMain->KvxOfficeMDITabSet1;
    Driver.Click(tabs, tabs->GetTabRect(0).CenterPoint());
    Driver.Advance(1000, 10);
    ASSERT_EQ(tabs->ActiveTabIndex(), 0);
    TTestDriver::SavePng(*Driver.Render(fmMain->Handle()), PolishPng("windowsxp-tab-strip.png"));
    const auto strip = Driver.Render(tabs);
    int notFace = 0;
    for (int y = 0; y < tabs->Height(); ++y)
        for (int x = tabs->GetTabRect(1).Right + 4; x < tabs->GetButtonsRect().Left - 1; ++x)
            notFace += TTestDriver::PixelOf(*strip, x, y) != ColorToRGB(clBtnFace);
    EXPECT_EQ(notFace, 0) << "the band beside the tabs is button face throughout";
}

TEST_F(MainWindowPolish, MinimisedWindowsArranged) {
    for (int i = 0; i < 3; ++i)
        Click("NewChart1");
    Click("WindowMinimizeAll2");
    Click("WindowArrange2");
    const auto shot = Driver.Render(fmMain->Handle());
    TTestDriver::SavePng(*shot, PolishPng("minimized-windows.png"));
    ASSERT_EQ(fmMain->MDIChildCount(), 3);
    for (int i = 0; i < fmMain->MDIChildCount(); ++i) {
        TCustomForm* chart = fmMain->MDIChildren(i);
        SCOPED_TRACE(chart->Caption());
        ASSERT_TRUE(IsIconic(chart->Handle()));
        // The middle of each caption bar shows the caption's colours, not a control of the window.
        const auto bar = Driver.Render(chart->Handle());
        const TColor c = TTestDriver::PixelOf(*bar, bar->Width() / 2, 3);
        bool between = false;
        for (auto [from, to] : {std::pair(clActiveCaption, clGradientActiveCaption),
                                std::pair(clInactiveCaption, clGradientInactiveCaption)}) {
            bool inside = true;
            for (int shift : {0, 8, 16}) {
                const int v = (c >> shift) & 0xFF, a = (ColorToRGB(from) >> shift) & 0xFF,
                          z = (ColorToRGB(to) >> shift) & 0xFF;
                inside = inside && v >= std::min(a, z) && v <= std::max(a, z);
            }
            between = between || inside;
        }
        EXPECT_TRUE(between) << std::hex << c;
    }
}

// The frame's last x value carries a label, centred on it in the chart's right margin; the y labels end
// where the axis' line leaves room: placed as the chart engine places every axis.
TEST_F(MainWindowPolish, AChartWindowWithAFrame) {
    Click("NewChart1");
    auto* window = dynamic_cast<TfmChart*>(fmMain->ActiveMDIChild());
    ASSERT_NE(window, nullptr);
    chart::TLineSeries* frame = window->NewFrame("FRAME 1");
    for (int i = 0; i <= 2000; ++i)
        frame->AddXY(i, 1000 + 800 * std::sin(i / 200.0));
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(window->Handle()), PolishPng("chart-last-x-label.png"));
    // At the window's size the last label ends inside the chart, short of its edge.
    const auto picture = Driver.Render(window->Chart1);
    chart::TChartAxis* bottom = window->Chart1->BottomAxis();
    int right = -1;
    for (int y = bottom->LabelsPixel(); y < bottom->LabelsPixel() + 12; ++y)
        for (int x = bottom->EndPixel(); x < picture->Width(); ++x)
            if (TTestDriver::PixelOf(*picture, x, y) != clWhite)
                right = std::max(right, x);
    EXPECT_GT(right, bottom->EndPixel()) << "the label is centred on the axis' end";
    EXPECT_LT(right, picture->Width() - 1);
}

} // namespace

namespace {

// The program started on a 1024 by 768 screen: the main window, made for a larger one, fits it, with its
// document tabs' buttons and its right edge on the screen.
class SmallScreenDesktop : public ProgramWindows {
protected:
    SmallScreenDesktop() : ProgramWindows(plat::TSize(1024, 768)) {}
};

TEST_F(SmallScreenDesktop, TheMainWindowFitsTheScreen) {
    const TRect work = Screen->WorkAreaRect();
    TRect window;
    GetWindowRect(fmMain->Handle(), window);
    EXPECT_GE(window.Left, work.Left);
    EXPECT_GE(window.Top, work.Top);
    EXPECT_LE(window.Right, work.Right);
    EXPECT_LE(window.Bottom, work.Bottom);
    ui::tabset::TKvxOfficeMDITabSet* tabs = fmMain->KvxOfficeMDITabSet1;
    const TRect buttons = tabs->GetButtonsRect();
    EXPECT_LE(tabs->ClientToScreen(TPoint(buttons.Right, buttons.Bottom)).X, work.Right);
    if (Driver.IsHeadless())
        TTestDriver::SavePng(*Driver.RenderScreen(Screen->DesktopRect()),
                             PolishPng("desktop-1024x768-start.png"));
}

} // namespace
