/*
 * Drives a navigator bar with simulated input and time, and checks how it lays out its buttons,
 * repeats a held click, moves the focus by keyboard and finds its hints. The fixture gives each
 * test a fresh form holding a bar with its buttons enabled. The driver sends presses and keys to
 * that bar, and the tests read the resulting clicks back from the list that BtnClick fills in
 * order of arrival.
 */
#include "chart_dialogs/PlotNavigator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/InputCodes.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// A bar whose buttons are all enabled and which counts their clicks.
class TCountingNavigator : public TCustomPlotNavigator {
public:
    using TCustomPlotNavigator::TCustomPlotNavigator;
    std::vector<TPlotNavigateBtn> Clicked;
    void EnableButtons() override {
        for (int i = 0; i < kPlotNavigateButtons; ++i)
            Buttons(static_cast<TPlotNavigateBtn>(i))->SetEnabled(true);
    }

protected:
    void BtnClick(TPlotNavigateBtn Index) override {
        Clicked.push_back(Index);
        TCustomPlotNavigator::BtnClick(Index);
    }
};

class PlotNavigatorTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    std::unique_ptr<TForm> Host;
    TCountingNavigator* Bar = nullptr;

    void SetUp() override {
        RegisterStandardClasses();
        Host.reset(NewForm<TForm>(nullptr));
        Host->SetBounds(100, 100, 400, 200);
        Bar = new TCountingNavigator(Host.get());
        Bar->SetParent(Host.get());
        Bar->EnableButtons();
        Host->Show();
        Driver.Pump();
    }
    void TearDown() override { Host->Hide(); }

    std::vector<int> Widths() const {
        std::vector<int> out;
        for (int i = 0; i < kPlotNavigateButtons; ++i)
            if (TPlotNavButton* b = Bar->Buttons(static_cast<TPlotNavigateBtn>(i)); b->Visible())
                out.push_back(b->Width());
        return out;
    }
};

TEST_F(PlotNavigatorTest, ButtonsShareTheBarsWidthWithTheLeftoverPixelsSpread) {
    EXPECT_EQ(Bar->Width(), 240) << "241 for four buttons of 60";
    EXPECT_EQ(Bar->Height(), 25);
    EXPECT_EQ(Widths(), (std::vector<int>{60, 60, 60, 60}));
    // An unaligned bar changes to a whole multiple of the button width: 241 / 4 gives 60 and a bar
    // of 240, while 30 / 4 would give 7, so the least width of 20 makes it 80. An aligned bar
    // keeps its width and spreads the remainder: 83 is 4 times 20 plus 3, so three buttons get 21.
    struct TCase {
        TAlign Align;
        int Width, Visible;
        std::vector<int> Expected;
        int BarWidth;
    } const cases[] = {
        {alNone, 241, 4, {60, 60, 60, 60}, 240},
        {alNone, 30, 4, {20, 20, 20, 20}, 80},
        {alNone, 200, 9, {22, 22, 22, 22, 22, 22, 22, 22, 22}, 198},
        {alBottom, 83, 4, {21, 20, 21, 21}, 83},
        {alBottom, 400, 9, {44, 45, 44, 45, 44, 45, 44, 45, 44}, 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Width);
        // The first four buttons stay shown; those from nbInsert on are shown or hidden together,
        // giving nine or four.
        for (int i = nbInsert; i < kPlotNavigateButtons; ++i)
            Bar->Buttons(static_cast<TPlotNavigateBtn>(i))->SetVisible(c.Visible == kPlotNavigateButtons);
        Bar->SetAlign(c.Align);
        // An aligned bar takes its width from the form, so the form is sized to the case first.
        if (c.Align != alNone)
            Host->SetClientWidth(c.Width);
        Bar->SetBounds(0, 0, c.Width, 25);
        EXPECT_EQ(Widths(), c.Expected);
        EXPECT_EQ(Bar->Width(), c.BarWidth);
        int x = 0;
        for (int i = 0; i < kPlotNavigateButtons; ++i)
            if (TPlotNavButton* b = Bar->Buttons(static_cast<TPlotNavigateBtn>(i)); b->Visible()) {
                EXPECT_EQ(b->Left(), x) << "side by side";
                x += b->Width();
            } else {
                EXPECT_GT(b->Left(), Bar->Width()) << "hidden buttons stand outside";
            }
        // Drops the alignment so that the next case starts with a bar that can take its own width.
        Bar->SetAlign(alNone);
    }
}

TEST_F(PlotNavigatorTest, AHeldButtonClicksOnPressAfter400MsThenEvery100MsUntilReleased) {
    TPlotNavButton* next = Bar->Buttons(nbNext);
    const TPoint at = TTestDriver::CenterOf(next);
    Driver.Press(at);
    Driver.Pump();
    EXPECT_EQ(Bar->Clicked.size(), 1u);
    Driver.Advance(399, 1);
    EXPECT_EQ(Bar->Clicked.size(), 1u);
    Driver.Advance(1, 1);
    EXPECT_EQ(Bar->Clicked.size(), 2u);
    // Repeats at 500, 600 and 700 ms join the clicks at 0 and 400 ms, which makes five.
    Driver.Advance(300, 1);
    EXPECT_EQ(Bar->Clicked.size(), 5u);
    Driver.Release(at);
    Driver.Pump();
    // Longer than the first delay of 400 ms, so a repeat that survived the release would show up
    // as extra clicks.
    Driver.Advance(500, 10);
    EXPECT_EQ(Bar->Clicked, std::vector<TPlotNavigateBtn>(5, nbNext)) << "release adds no click";
    EXPECT_TRUE(TTestDriver::RunningTimers().empty()) << "the repeat stops with the release";

    Driver.Click(Bar->Buttons(nbLast));
    EXPECT_EQ(Bar->Clicked.back(), nbLast);
    EXPECT_EQ(Bar->Clicked.size(), 6u) << "a click is one click";
}

TEST_F(PlotNavigatorTest, ArrowsMoveTheFocusOverVisibleButtonsAndSpaceClicksIt) {
    Bar->SetTabStop(true);
    Driver.Click(Bar->Buttons(nbPrior));
    EXPECT_EQ(Bar->FocusedButton(), nbPrior);
    EXPECT_TRUE(Bar->Focused());
    Bar->Clicked.clear();
    // Four visible buttons are at most three steps apart, so four presses to the right, and later
    // five to the left, must run into the end and stop there without wrapping.
    for (uint16_t key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT})
        Driver.PressKey(key);
    EXPECT_EQ(Bar->FocusedButton(), nbLast) << "stops at the last visible button";
    Driver.PressKey(VK_SPACE);
    for (int i = 0; i < 5; ++i)
        Driver.PressKey(VK_LEFT);
    EXPECT_EQ(Bar->FocusedButton(), nbFirst);
    Driver.PressKey(VK_SPACE);
    EXPECT_EQ(Bar->Clicked, (std::vector<TPlotNavigateBtn>{nbLast, nbFirst}));
}

TEST_F(PlotNavigatorTest, HintsComeFromTheEngineUnlessReplaced) {
    EXPECT_EQ(Bar->Buttons(nbFirst)->Hint(), "First");
    EXPECT_EQ(Bar->Buttons(nbCancel)->Hint(), "Cancel");
    Bar->Hints()->Add("");
    // Entries match buttons by position: the second one replaces the hint of nbPrior, and clearing
    // the list brings the engine's text back.
    Bar->Hints()->Add("Back one page");
    EXPECT_EQ(Bar->Buttons(nbFirst)->Hint(), "First");
    EXPECT_EQ(Bar->Buttons(nbPrior)->Hint(), "Back one page");
    Bar->Hints()->Clear();
    EXPECT_EQ(Bar->Buttons(nbPrior)->Hint(), "Prior");
}

} // namespace
