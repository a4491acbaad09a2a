// Chart windows cascaded in the main window, not maximized, so that the windows behind the active one
// show beside it: what the display keeps of them after a tab click sends one behind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis/UnitChart.h"
#include "app/UnitMain.h"
#include "chart/PlotLisB.h"
#include "chart/Series.h"
#include "platform/gfx/Surface.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"
#include "tests/app/ProgramFixture.h"
#include "ui/office/KvxOfficeTabSet.h"

using namespace plat;

namespace {

class CascadedChartWindows : public ProgramWindows {
protected:
    void SetUp() override {
        ProgramWindows::SetUp();
        for (int i = 0; i < 5; ++i) {
            Click("NewChart1");
            auto* window = dynamic_cast<TfmChart*>(fmMain->ActiveMDIChild());
            ASSERT_NE(window, nullptr);
            chart::TLineSeries* frame = window->NewFrame("FRAME 1");
            for (int x = 0; x < 100; ++x)
                frame->AddXY(x, std::sin(x * 0.1));
            Windows[i] = window;
        }
        Click("WindowCascade2");
        Driver.Pump();
    }

    void Click(const std::string& MenuItem) {
        auto* item = dynamic_cast<TMenuItem*>(fmMain->FindComponent(MenuItem));
        ASSERT_NE(item, nullptr) << MenuItem;
        item->Click();
        Driver.Pump();
    }

    void ClickTab(int Index) {
        ui::tabset::TKvxOfficeMDITabSet* tabs = fmMain->KvxOfficeMDITabSet1;
        Driver.Click(tabs, tabs->GetTabRect(Index).CenterPoint());
        Driver.Pump();
    }

    TfmChart* Windows[5] = {};
};

// Only the active window draws its frame list's selected row as a list with the focus does; the others,
// the one a tab click just sent behind among them, show theirs as a list without the focus, on the screen
// and not only in a fresh draw.
TEST_F(CascadedChartWindows, OnlyTheActiveWindowShowsItsFrameListWithTheFocus) {
    TDesktop desktop(Driver);
    int seen = 0;
    for (const int tab : {0, 3, 0, 2, 4, 1}) {
        auto* before = dynamic_cast<TfmChart*>(fmMain->ActiveMDIChild());
        ASSERT_TRUE(before && before->ChartListBox1->Focused())
            << "the frame list of the active window has the focus";
        ClickTab(tab);
        ASSERT_EQ(fmMain->ActiveMDIChild(), Windows[tab]);
        ASSERT_NE(Windows[tab]->WindowState(), wsMaximized);
        const std::unique_ptr<TImageSurface> shown = desktop.ShownPicture(fmMain->Handle());
        ASSERT_TRUE(shown);
        TRect frame;
        GetWindowRect(fmMain->Handle(), frame);
        for (TfmChart* window : Windows) {
            if (window == Windows[tab])
                continue;
            SCOPED_TRACE(window->Caption() + " behind " + Windows[tab]->Caption());
            // The part of the row's title column that shows beside the windows over it, on the row's first
            // and last lines, which the title's text does not reach.
            chart::TChartListBox* list = window->ChartListBox1;
            const TRect row = list->ItemRect(list->ItemIndex());
            int showing = 0, unfocusedLook = 0, focusedLook = 0;
            for (int x = list->SectionLeft(chart::lbsTitle); x < row.Right; ++x)
                for (const int y : {row.Top + 1, row.Bottom - 2}) {
                    const TPoint at = TTestDriver::ScreenPoint(list, TPoint(x, y));
                    if (WindowFromPoint(at) != list->Handle())
                        continue;
                    ++showing;
                    const TColor pixel = TTestDriver::PixelOf(*shown, at.X - frame.Left, at.Y - frame.Top);
                    unfocusedLook += pixel == ColorToRGB(clInactiveCaption);
                    focusedLook += pixel == ColorToRGB(clHighlight);
                }
            seen += showing;
            EXPECT_EQ(unfocusedLook, showing) << focusedLook << " in the colour of a list with the focus";
        }
        EXPECT_EQ(desktop.PixelsApartFromWholeRedraw(fmMain->Handle()), 0);
    }
    EXPECT_GT(seen, 0) << "no row of a window behind showed";
}

} // namespace
