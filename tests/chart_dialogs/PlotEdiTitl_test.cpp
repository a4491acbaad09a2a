/*
 * Drives the chart title editor page through simulated clicks, typing and focus changes, and
 * checks the chart's title objects after them. The tests set up a title first, open a page on it,
 * act on the page's controls, and then read the title back. The four titles of one chart share the
 * page, and the entry picked in its list decides which of them the controls show and change.
 * Numeric position fields are run through shared typed-number cases, and the last test takes
 * pictures of both tabs.
 */
#include "chart_dialogs/PlotEdiTitl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/ChartWalls.h"
#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotCustomShapeEditor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/EditorPagesHost.h"

using namespace plat;
using namespace chart;

namespace {

class TitlesPageTest : public EditorPageTest {
protected:
    // The page gets both the chart and one of its titles: the title decides which list entry is
    // selected at the start, the chart gives access to the others.
    TFormPlotTitle* Open(TChartTitle* Title) {
        TFormPlotTitle* page = TFormPlotTitle::Create(Host.Form, Title, Chart);
        Embed(page);
        return page;
    }
};

TEST_F(TitlesPageTest, EachEntryOfTheListEditsItsTitle) {
    struct {
        int Row;
        const char* Entry;
        // A pointer to the getter lets the table name a title without a chart; it is applied later
        // with Chart->*.
        TChartTitle* (TCustomChart::*Title)() const;
    } const rows[] = {{0, "Title", &TCustomChart::Title},
                      {1, "SubTitle", &TCustomChart::SubTitle},
                      {2, "SubFoot", &TCustomChart::SubFoot},
                      {3, "Foot", &TCustomChart::Foot}};
    // Each title gets a different caption before the page opens, so the memo's first line shows
    // which title was loaded.
    for (const auto& r : rows)
        (Chart->*r.Title)()->SetCaption(std::string("text of ") + r.Entry);
    TFormPlotTitle* page = Open(Chart->Title());
    for (const auto& r : rows) {
        Choose(page->CBTitles, r.Row);
        TChartTitle* title = (Chart->*r.Title)();
        EXPECT_EQ(page->CBTitles->Text(), r.Entry);
        EXPECT_EQ(page->TheTitle(), title) << r.Entry;
        EXPECT_EQ(page->MText->Lines()->Strings(0), std::string("text of ") + r.Entry);
        EXPECT_EQ(page->ShapeEditor()->Shape(), title) << r.Entry;
        // The controls now write to that title.
        Driver.Click(page->CBAdjust);
        // Compares the title with the box instead of a fixed value, so the check does not depend
        // on the state the box had before the click.
        EXPECT_EQ(title->AdjustFrame(), page->CBAdjust->Checked()) << r.Entry;
    }
    // A page opened on a foot title starts on its entry.
    TFormPlotTitle* foot = Open(Chart->SubFoot());
    EXPECT_EQ(foot->CBTitles->ItemIndex(), 2);
}

TEST_F(TitlesPageTest, ShowsTheTitleWithoutWritingItBack) {
    TChartTitle* title = Chart->Foot();
    title->SetCaption("Peak &1 <i>x</i>\nsecond");
    title->SetAlignment(taRightJustify);
    title->SetAdjustFrame(false);
    title->SetVisible(false);
    title->SetLeft(1500); // beyond the up-down's 1000; switches the custom position on
    title->SetTop(20);
    TFormPlotTitle* page = Open(title);
    EXPECT_EQ(page->CBTitles->ItemIndex(), 3);
    EXPECT_EQ(page->CBAlign->ItemIndex(), 2);
    EXPECT_FALSE(page->CBAdjust->Checked());
    EXPECT_FALSE(page->CBVisible->Checked());
    EXPECT_TRUE(page->CBCustPos->Checked());
    EXPECT_TRUE(page->ECustLeft->Enabled());
    EXPECT_EQ(page->ECustTop->Text(), "20");
    // The user's text shows as it is: no mnemonic, no markup.
    ASSERT_EQ(page->MText->Lines()->Count(), 2);
    EXPECT_EQ(page->MText->Lines()->Strings(0), "Peak &1 <i>x</i>");
    // The up-down stops at 1000, so a position written back through it while loading could not
    // still be 1500.
    EXPECT_EQ(title->Left(), 1500);
    EXPECT_EQ(title->Alignment(), taRightJustify);
    EXPECT_EQ(title->Text()->Count(), 2);
}

TEST_F(TitlesPageTest, ChangesGoToTheTitle) {
    TChartTitle* title = Chart->Title();
    title->SetCaption("Spectrum");
    TFormPlotTitle* page = Open(title);
    page->MText->SetFocus();
    // With the old caption selected, typing replaces "Spectrum" instead of adding to it; Return
    // then splits the text into two title lines.
    page->MText->SelectAll();
    Driver.Type("Line &A");
    Driver.PressKey(VK_RETURN);
    Driver.Type("<b>2</b>");
    Driver.Pump();
    ASSERT_EQ(title->Text()->Count(), 2);
    EXPECT_EQ(title->Text()->Strings(0), "Line &A");
    EXPECT_EQ(title->Text()->Strings(1), "<b>2</b>");

    Choose(page->CBAlign, 0);
    EXPECT_EQ(title->Alignment(), taLeftJustify);
    Driver.Click(page->CBVisible);
    EXPECT_FALSE(title->Visible());

    // The position controls are used with their own tab active, and the pump lets the switch take
    // effect before the clicks.
    page->PageControlTitle->SetActivePage(page->TabSheet2);
    Driver.Pump();
    EXPECT_FALSE(page->ECustLeft->Enabled());
    Driver.Click(page->CBCustPos);
    EXPECT_TRUE(title->CustomPosition());
    EXPECT_TRUE(page->ECustLeft->Enabled());
    EXPECT_TRUE(page->UDTop->Enabled());
    Leave(page->ECustLeft, "65");
    Leave(page->ECustTop, "-15");
    EXPECT_EQ(title->Left(), 65);
    EXPECT_EQ(title->Top(), -15);
    // The second click on the same box undoes the first, so the title leaves its custom position
    // and the edits are disabled again.
    Driver.Click(page->CBCustPos);
    EXPECT_FALSE(title->CustomPosition());
    EXPECT_FALSE(page->ECustTop->Enabled());
}

// A custom position typed counts when its field is left, as the whole number shown: "1000,5" must not
// leave the 10 it passes through, nor "12abc" 12. Other text is refused with the reason.
TEST_F(TitlesPageTest, ATypedPositionCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    enum { Left, Top };
    std::vector<TTypedNumber> rows = EveryInput(Left, -1000, 1000);
    // These rows add the lower limit itself, which is accepted, and -1001, one below it, which is
    // refused. Empty braces mean that no number is expected, only the message.
    rows.insert(rows.end(), {{Left, "-1000", -1000, ""},
                             {Left, "-1001", {}, OutOfRange("-1001", -1000, 1000)},
                             {Top, "1,000", 1000, ""},
                             {Top, "12abc", {}, NoInteger("12abc")}});
    ExpectTypedNumbers(Driver, rows, [this](int Field) {
        TChartTitle* title = Chart->SubTitle();
        // The custom position is on before the page opens, so the edits are enabled. Left and Top
        // start at different values, 30 and 40, which keeps the two fields distinguishable.
        title->SetCustomPosition(true);
        title->SetLeft(30);
        title->SetTop(40);
        TFormPlotTitle* page = Open(title);
        page->PageControlTitle->SetActivePage(page->TabSheet2);
        Driver.Pump();
        if (Field == Left)
            return TNumberField{page, page->ECustLeft, [title] { return title->Left(); }, "Left"};
        return TNumberField{page, page->ECustTop, [title] { return title->Top(); }, "Top"};
    });
}

TEST_F(TitlesPageTest, PicturesOfItsTabs) {
    UI_HEADLESS_ONLY(Driver);
    Chart->Title()->SetCaption("Line camera 1\nIntensity");
    TFormPlotTitle* page = Open(Chart->Title());
    TPageControl* pages = page->PageControlTitle;
    // If the last tab's right edge lies within the control, the tabs before it fit as well.
    EXPECT_LE(pages->TabRect(pages->PageCount() - 1).Right, pages->ClientWidth());
    Picture("titles-style");
    pages->SetActivePage(page->TabSheet2);
    Picture("titles-position");
}

} // namespace
