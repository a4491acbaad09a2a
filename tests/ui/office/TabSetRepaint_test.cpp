// The tab strip painted again (a tab switch, a dialog closed over it) shows what a strip painted for the
// first time shows.
#include <gtest/gtest.h>

#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "ui/office/KvxOfficeTabSet.h"
#include "ui/office/KvxOfficeTabSetStylers.h"

namespace {

using plat::TColor;
using plat::TPoint;
using plat::TRect;
using namespace ui::tabset;

// A strip as the main window's: three tabs, a close button on the active tab and the tab list button.
TKvxCustomOfficeTabSet* Strip(plat::TForm* form, int top, TKvxOfficeTabSetOfficeStyler* styler) {
    auto* ts = new TKvxCustomOfficeTabSet(form);
    ts->SetParent(form);
    ts->SetBoundsRect(TRect(0, top, 500, top + 27));
    ts->TabSettings()->SetWidth(80);
    ts->ButtonSettings()->SetCloseButton(true);
    ts->ButtonSettings()->SetTabListButton(true);
    ts->SetCloseOnTab(true);
    for (const char* caption : {"Chart 1", "Chart 2", "Chart 3"})
        ts->Tabs()->Add()->SetCaption(caption);
    ts->Loaded();
    ts->SetKvxOfficeTabSetStyler(styler);
    return ts;
}

TEST(TabSetRepaint, ATabSwitchAndARepaintLeaveTheStripAsAFreshOne) {
    // Windows XP paints its band in one system colour; the others in gradients.
    for (TOfficeTabSetStyle style : {tsWindowsXP, tsWhidbey, tsOffice2003Blue}) {
        SCOPED_TRACE(static_cast<int>(style));
        plat::TTestDriver driver;
        auto* form = plat::NewForm<plat::TForm>(plat::Application);
        form->SetBoundsRect(TRect(100, 100, 700, 300));
        // The grey of the MDI frame the strip sits on, which the erased background shows.
        form->SetColor(plat::clAppWorkSpace);
        auto* styler = new TKvxOfficeTabSetOfficeStyler(form);
        styler->SetStyle(style);
        TKvxCustomOfficeTabSet* strip = Strip(form, 0, styler);
        form->Show();
        driver.Pump();
        driver.Click(strip, strip->GetTabRect(0).CenterPoint());
        driver.MoveTo(plat::TTestDriver::ScreenPoint(form, TPoint(300, 150)));
        driver.Advance(1000, 10);
        strip->Invalidate();
        driver.Pump();
        // A strip that shows the same state on its first paint.
        TKvxCustomOfficeTabSet* fresh = Strip(form, 40, styler);
        fresh->SetActiveTabIndex(0);
        driver.Pump();
        const auto shown = driver.Render(strip);
        const auto expected = driver.Render(fresh);
        if (style == tsWindowsXP)
            plat::TTestDriver::SavePng(*shown,
                                       plat::TestOutputDir("office") + "/tabset-windowsxp-repainted.png");

        // From the first tab that is not active (the glow buttons aside) to the end of the band.
        const int from = strip->GetTabRect(1).Left, bandFrom = strip->GetTabRect(2).Right + 4,
                  to = strip->GetButtonsRect().Left - 1;
        int differ = 0, notFace = 0;
        for (int y = 0; y < strip->Height(); ++y)
            for (int x = from; x < to; ++x) {
                const TColor c = plat::TTestDriver::PixelOf(*shown, x, y);
                differ += c != plat::TTestDriver::PixelOf(*expected, x, y);
                notFace += x >= bandFrom && c != plat::ColorToRGB(plat::clBtnFace);
            }
        EXPECT_EQ(differ, 0);
        if (style == tsWindowsXP) {
            EXPECT_EQ(notFace, 0) << "the band beside the tabs is button face throughout";
        }
    }
}

} // namespace
