/*
 * Drives the paging page of the chart editor with simulated clicks and keys, then compares the
 * chart's page settings with what the page's controls show. A test prepares the chart first and
 * opens the page after, since opening is when the controls are filled from the chart. From then on
 * data runs the other way: a typed number reaches the chart when Tab leaves its edit, and a click
 * writes at once. The page pointer belongs to the current host, so a rebuilt host needs its page
 * opened again.
 */
#include "chart_dialogs/PlotEdiPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotEdiGene.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/ChartEditorPageHost.h"
#include "tests/chart_dialogs/EditorPagesHost.h"

using namespace plat;
using namespace chart;

namespace {

// A page over a chart of one line series of 250 points.
class PagingPage : public ::testing::Test {
public:
    TTestDriver Driver;
    std::unique_ptr<TChartPageHost> Host = std::make_unique<TChartPageHost>(Driver, "Paging");
    TFormPlotPage* Page = nullptr;

    void SetUp() override { AddLine(); }

    void AddLine() {
        auto* line = new TLineSeries(Host->Form);
        line->SetParentChart(Host->Chart);
        for (int i = 0; i < 250; ++i)
            line->Add(i % 13);
    }
    void Open() { Page = Host->Embed(TFormPlotPage::Create(Host->Form, Host->Chart)); }
    // Gives a table row a chart with no settings or page position left from the row before. Page
    // is cleared because it points into the host being replaced. The new host is built before the
    // assignment destroys the old one, so for a moment both share Driver.
    void Reset() {
        Page = nullptr;
        Host = std::make_unique<TChartPageHost>(Driver, "Paging");
        AddLine();
    }
    TChartPage* Pages() const { return Host->Chart->Pages(); }
    void ClickButton(TPlotNavigateBtn Button) { Driver.Click(Page->ChartPageNavigator1->Buttons(Button)); }
};

TEST_F(PagingPage, ShowsThePagesAsTheyAre) {
    struct TCase {
        const char* Name;
        const char* Typed;
        int Clicks; // on "next page"
        int MaxPointsPerPage;
        const char* Label;
        bool NoPages;
    };
    // The page count is the points divided by the page size, rounded up: 250 / 249 leaves one
    // point for a second page, 250 / 250 none, so there the click on next stays on page 1. Size 0
    // means no paging and counts as one page.
    const TCase cases[] = {
        {"100 points a page", "100", 0, 100, "Page 1 of 3", false},
        {"to the last of three", "100", 2, 100, "Page 3 of 3", false},
        {"one point short of one page", "249", 1, 249, "Page 2 of 2", false},
        {"every point on one page", "250", 1, 250, "Page 1 of 1", false},
        {"no pages", "0", 0, 0, "Page 1 of 1", true},
        {"the most the box takes", "32000", 0, 32000, "Page 1 of 1", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        // 7 is none of the expected sizes, so a typed number that never reached the chart shows
        // up.
        Pages()->SetMaxPointsPerPage(7);
        Open();
        Host->Paste(Page->SEPointsPerPage, c.Typed);
        Driver.PressKey(VK_TAB);
        for (int i = 0; i < c.Clicks; ++i)
            ClickButton(nbNext);
        EXPECT_EQ(Pages()->MaxPointsPerPage(), c.MaxPointsPerPage);
        EXPECT_EQ(Page->LabelPages->Caption(), c.Label);
        EXPECT_EQ(Page->CBNoPages->Checked(), c.NoPages);
        // The box can be ticked but not unticked by hand: once paging is off, it is disabled.
        EXPECT_EQ(Page->CBNoPages->Enabled(), !c.NoPages);
    }
}

TEST_F(PagingPage, FewerPagesBringTheLastPageNearer) {
    Open();
    Host->Paste(Page->SEPointsPerPage, "100");
    Driver.PressKey(VK_TAB);
    ClickButton(nbLast);
    EXPECT_EQ(Page->LabelPages->Caption(), "Page 3 of 3");
    EXPECT_FALSE(Page->ChartPageNavigator1->Buttons(nbNext)->Enabled());
    // At 125 a page just two pages remain, so the current page 3 is pulled back to 2 and not left
    // past the end.
    Host->Paste(Page->SEPointsPerPage, "125");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(Page->LabelPages->Caption(), "Page 2 of 2");
    ClickButton(nbFirst);
    EXPECT_EQ(Page->LabelPages->Caption(), "Page 1 of 2");
    EXPECT_FALSE(Page->ChartPageNavigator1->Buttons(nbPrior)->Enabled());
}

// The points per page typed count when the field is left, as the whole number shown: "1000,5" must not page
// the chart by the 100 it passes through, nor an emptied field end the paging. Other text is refused with
// the reason; "No pages" ends the paging.
TEST_F(PagingPage, TypedPointsCountWhenTheirEditIsLeftOrAreRefusedWithAMessage) {
    std::vector<TTypedNumber> rows = EveryInput(0, 0, 32000);
    // A comma grouping three digits is accepted, so "1,000" is 1000; {} marks a row that must be
    // refused with the given reason.
    rows.insert(rows.end(), {{0, "1,000", 1000, ""}, {0, "-1", {}, OutOfRange("-1", 0, 32000)}});
    ExpectTypedNumbers(Driver, rows, [this](int) {
        Reset();
        Pages()->SetMaxPointsPerPage(7);
        Open();
        return TNumberField{nullptr, Page->SEPointsPerPage, [this] { return Pages()->MaxPointsPerPage(); },
                            "Points per Page"};
    });
}

TEST_F(PagingPage, NoPagesEndsThePaging) {
    Pages()->SetMaxPointsPerPage(100);
    Open();
    EXPECT_EQ(Page->LabelPages->Caption(), "Page 1 of 3");
    EXPECT_FALSE(Page->CBNoPages->Checked());
    Driver.Click(Page->CBNoPages);
    EXPECT_EQ(Pages()->MaxPointsPerPage(), 0);
    EXPECT_EQ(Page->SEPointsPerPage->Text(), "0");
    EXPECT_TRUE(Page->CBNoPages->Checked());
    EXPECT_FALSE(Page->CBNoPages->Enabled());
    EXPECT_EQ(Page->LabelPages->Caption(), "Page 1 of 1");
}

TEST_F(PagingPage, ShowsTheChartAndWritesNothingBack) {
    // Above the 32000 the up-down can hold: the control shows its limit while the chart must keep
    // 50000.
    Pages()->SetMaxPointsPerPage(50000);
    Pages()->SetScaleLastPage(false);
    Pages()->SetAutoScale(true);
    Host->Chart->Legend()->SetCurrentPage(false);
    Open();
    EXPECT_EQ(Page->Chart(), Host->Chart);
    EXPECT_EQ(Page->UDPointsPerPage->Position(), 32000);
    EXPECT_FALSE(Page->CBScaleLast->Checked());
    EXPECT_TRUE(Page->CBAutoScale->Checked());
    EXPECT_FALSE(Page->CBPageLegend->Checked());
    EXPECT_FALSE(Page->CBNoPages->Checked());
    EXPECT_EQ(Page->LabelPages->Caption(), "Page 1 of 1");
    EXPECT_FALSE(Page->CBPageNum->Visible()) << "no page-number tool is registered";
    EXPECT_EQ(Pages()->MaxPointsPerPage(), 50000);

    Driver.Click(Page->CBScaleLast);
    Driver.Click(Page->CBAutoScale);
    Driver.Click(Page->CBPageLegend);
    EXPECT_TRUE(Pages()->ScaleLastPage());
    EXPECT_FALSE(Pages()->AutoScale());
    EXPECT_TRUE(Host->Chart->Legend()->CurrentPage());
}

TEST_F(PagingPage, APageNumberToolIsMadeOnceAndSwitched) {
    const TClassInfo* saved = PageNumToolClass;
    PageNumToolClass = &TColorLineTool::StaticClass();
    // PageNumToolClass is global; the guard puts it back even when an ASSERT leaves the test
    // early, so that later tests do not inherit it.
    ScopeGuard restore([saved] { PageNumToolClass = saved; });
    Open();
    ASSERT_TRUE(Page->CBPageNum->Visible());
    EXPECT_FALSE(Page->CBPageNum->Checked());
    EXPECT_EQ(Host->Chart->Tools()->Count(), 0);

    Driver.Click(Page->CBPageNum);
    ASSERT_EQ(Host->Chart->Tools()->Count(), 1);
    TPlotCustomTool* tool = Host->Chart->Tools()->Items(0);
    EXPECT_TRUE(tool->InheritsFrom(TColorLineTool::StaticClass()));
    EXPECT_EQ(tool->Owner(), Host->Form);
    EXPECT_EQ(tool->Name(), "ChartTool1");
    EXPECT_TRUE(tool->Active());

    // Unticking switches the tool off and keeps it in the chart, so the pointer taken above stays
    // valid below.
    Driver.Click(Page->CBPageNum);
    EXPECT_EQ(Host->Chart->Tools()->Count(), 1);
    EXPECT_FALSE(tool->Active());

    // Changed past the page, which reads the tool again when it is shown.
    tool->SetActive(true);
    Page->Hide();
    Page->Show();
    Driver.Pump();
    EXPECT_TRUE(Page->CBPageNum->Checked());
}

TEST_F(PagingPage, Picture) {
    Pages()->SetMaxPointsPerPage(100);
    Open();
    ClickButton(nbNext);
    TTestDriver::SavePng(*Driver.Render(Page), TestOutputDir("chart-editor/pages") + "/pages2-paging.png");
}

} // namespace
