/*
 * Drives the wall page with simulated clicks and typing and checks both directions: what the page
 * shows for a wall, and what its controls write into the chart. The fixture opens the page inside
 * a host form, and a tab number stands for a wall in the order left, right, bottom, back. A test
 * sets the walls up before it opens the page where the page is to show those values. Where a
 * button brings up a dialog, the answer is queued before the click.
 */
#include "chart_dialogs/PlotEdiWall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/ChartWalls.h"
#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/EditorPagesHost.h"

using namespace plat;
using namespace chart;

namespace {

class WallsPageTest : public EditorPageTest {
protected:
    TFormPlotWall* Open(TCustomChartWall* Wall) {
        TFormPlotWall* page = TFormPlotWall::Create(Host.Form, Wall);
        Embed(page);
        return page;
    }

    // Clicks the middle of the tab's rectangle, so the page reacts as it does for a user. A failed
    // assertion here leaves this helper alone; the calling test runs on.
    void ClickTab(TFormPlotWall* Page, int Tab) {
        const TRect r = Page->TabSubWalls->TabRect(Tab);
        Driver.Click(Page->TabSubWalls, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        ASSERT_EQ(Page->TabSubWalls->TabIndex(), Tab);
    }

    // The array has to list the walls in the order of the page's tabs. Tab indexes it directly, so
    // it must be 0 to 3.
    TCustomChartWall* Wall(int Tab) {
        TCustomChartWall* const walls[] = {Chart->LeftWall(), Chart->RightWall(), Chart->BottomWall(),
                                           Chart->BackWall()};
        return walls[Tab];
    }
};

TEST_F(WallsPageTest, ShowsTheWallWithoutWritingItBack) {
    TCustomChartWall* left = Chart->LeftWall();
    left->SetSize(150); // beyond the up-downs' 100
    left->SetTransparency(35);
    left->SetDark3D(false);
    left->SetAutoHide(true);
    Chart->SetView3DWalls(false);
    TFormPlotWall* page = Open(left);
    EXPECT_EQ(page->TabSubWalls->TabIndex(), 0);
    EXPECT_EQ(page->TabSubWalls->Tabs()->Count(), 4);
    EXPECT_FALSE(page->CBView3dWalls->Checked());
    EXPECT_EQ(page->SEWallSize->Text(), "100");
    EXPECT_EQ(page->EAllSize->Text(), "100");
    EXPECT_EQ(page->Edit1->Text(), "35");
    EXPECT_FALSE(page->CBDark3D->Checked());
    EXPECT_TRUE(page->CBDark3D->Enabled());
    EXPECT_TRUE(page->CBAutoHide->Checked());
    EXPECT_EQ(page->BWallPen->Pen(), left->Pen());
    EXPECT_EQ(page->BGradient->AttachedGradient(), left->Gradient());
    // The fields show 100, the top of their range, while the wall keeps its 150. A page that wrote
    // its controls back while filling them would leave 100 here, and the size for all would spread
    // to the other three walls.
    EXPECT_EQ(left->Size(), 150);
    for (int tab = 1; tab < 4; ++tab)
        EXPECT_EQ(Wall(tab)->Size(), 0) << tab;
    EXPECT_FALSE(Chart->View3DWalls());
}

TEST_F(WallsPageTest, TabsChooseTheWallEdited) {
    // The page opens on tab 0, so that row comes last and every click below changes the tab. The
    // bottom wall, tab 2, is the one without the auto-hide box.
    struct {
        int Tab;
        bool AutoHideShown;
    } const tabs[] = {{3, true}, {2, false}, {1, true}, {0, true}};
    TFormPlotWall* page = Open(Chart->LeftWall());
    for (const auto& t : tabs) {
        ClickTab(page, t.Tab);
        EXPECT_EQ(page->TheWall(), Wall(t.Tab)) << t.Tab;
        EXPECT_EQ(page->CBAutoHide->Visible(), t.AutoHideShown) << t.Tab;
        EXPECT_EQ(page->BWallPen->Pen(), Wall(t.Tab)->Pen()) << t.Tab;
        // Read before the click, so the check holds whichever way the wall starts.
        const bool visible = Wall(t.Tab)->Visible();
        EXPECT_EQ(page->CBVisible->Checked(), visible) << t.Tab;
        Driver.Click(page->CBVisible);
        EXPECT_EQ(Wall(t.Tab)->Visible(), !visible) << t.Tab;
    }
    // A page opened on the back wall starts on its tab.
    TFormPlotWall* back = Open(Chart->BackWall());
    EXPECT_EQ(back->TabSubWalls->TabIndex(), 3);
}

TEST_F(WallsPageTest, SizesOfOneWallOrOfAll) {
    TFormPlotWall* page = Open(Chart->RightWall());
    EXPECT_FALSE(page->CBDark3D->Enabled()); // a flat wall has no sides to darken
    Leave(page->SEWallSize, "8");
    EXPECT_EQ(Chart->RightWall()->Size(), 8);
    EXPECT_EQ(Chart->LeftWall()->Size(), 0);
    EXPECT_TRUE(page->CBDark3D->Enabled());
    Leave(page->SEWallSize, "0");
    EXPECT_FALSE(page->CBDark3D->Enabled());

    Leave(page->EAllSize, "12");
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(Wall(tab)->Size(), 12) << tab;
    EXPECT_EQ(page->SEWallSize->Text(), "12");
    EXPECT_TRUE(page->CBDark3D->Enabled());
}

TEST_F(WallsPageTest, BoxesAndButtonsWriteTheWall) {
    TCustomChartWall* bottom = Chart->BottomWall();
    // Set before the page opens, so its box starts checked and the gradient further down has
    // something to switch off.
    bottom->SetTransparent(true);
    TFormPlotWall* page = Open(bottom);
    Driver.Click(page->CBView3dWalls);
    EXPECT_EQ(Chart->View3DWalls(), page->CBView3dWalls->Checked());
    Leave(page->Edit1, "40");
    EXPECT_EQ(bottom->Transparency(), 40);
    // The bottom wall needs a thickness first: on a flat wall the dark box is disabled and a click
    // on it would change nothing.
    Leave(page->SEWallSize, "5");
    Driver.Click(page->CBDark3D);
    EXPECT_EQ(bottom->Dark3D(), page->CBDark3D->Checked());

    // A gradient made visible takes the wall out of transparency.
    EXPECT_TRUE(page->CBTransp->Checked());
    Driver.AnswerNextModal([this](TCustomForm& form) {
        auto& editor = dynamic_cast<TPlotGradientEditor&>(form);
        Driver.Click(editor.CBVisible);
        Driver.ClickButton(&editor, "OK");
    });
    Driver.Click(page->BGradient);
    EXPECT_TRUE(bottom->Gradient()->Visible());
    EXPECT_FALSE(bottom->Transparent());
    EXPECT_FALSE(page->CBTransp->Checked());
    Driver.Click(page->CBTransp);
    EXPECT_TRUE(bottom->Transparent());

    Driver.AnswerNextModal([this](TCustomForm& form) {
        auto& brush = dynamic_cast<TBrushDialog&>(form);
        EXPECT_EQ(brush.TheBrush, Chart->BottomWall()->Brush());
        Driver.ClickButton(&form, "OK");
    });
    Driver.Click(page->BWallBrush);
    // An answer left over would mean that a dialog did not come up and the checks inside its
    // answer did not run.
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
}

// A number typed into a field counts when the field is left, as the whole number shown: "1000,5" must not
// leave the size of 10 it passes through, nor "12abc" 12. Other text is refused with the reason.
TEST_F(WallsPageTest, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    enum { Size, Transparency, AllSizes };
    // The rows added by hand test the ends of the transparency range, where 100 is taken and 101
    // and -1 are refused, and one refused and one accepted size for all walls.
    std::vector<TTypedNumber> rows = EveryInput(Size, 0, 100);
    rows.insert(rows.end(), {{Transparency, "100", 100, ""},
                             {Transparency, "101", {}, OutOfRange("101", 0, 100)},
                             {Transparency, "-1", {}, OutOfRange("-1", 0, 100)},
                             {AllSizes, "12abc", {}, NoInteger("12abc")},
                             {AllSizes, "20", 20, ""}});
    ExpectTypedNumbers(Driver, rows, [this](int Field) {
        // Sizes 4, 5, 6 and 7 differ, so a number written to the wrong wall shows: the right wall
        // starts at 5, the back wall at 7.
        for (int tab = 0; tab < 4; ++tab)
            Wall(tab)->SetSize(tab + 4);
        TCustomChartWall* right = Chart->RightWall();
        right->SetTransparency(30);
        TFormPlotWall* page = Open(right);
        if (Field == Size)
            return TNumberField{page, page->SEWallSize, [right] { return right->Size(); }, "Size"};
        if (Field == Transparency)
            return TNumberField{page, page->Edit1, [right] { return right->Transparency(); }, "Transparency"};
        // Each wall takes the size for all, the back wall last.
        return TNumberField{page, page->EAllSize, [this] { return Chart->BackWall()->Size(); }, "Size"};
    });
}

TEST_F(WallsPageTest, PicturesOfItsTabs) {
    UI_HEADLESS_ONLY(Driver);
    Chart->LeftWall()->SetSize(6);
    TFormPlotWall* page = Open(Chart->LeftWall());
    Picture("walls-left");
    ClickTab(page, 2);
    Picture("walls-bottom");
}

} // namespace
