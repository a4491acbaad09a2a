// The Toolbox names each command as the command list does; a window too narrow for every caption
// offers the rest in the toolbar's overflow.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/RichEdit.h"
#include "tests/analysis/ChartWindowFixture.h"

using namespace plat;
using namespace chart_window_test;

namespace {

using ChartToolbox = ChartWindowTest;

TEST_F(ChartToolbox, ButtonsNameTheirCommandsAndTheOverflowOffersWhatDoesNotFit) {
    // Caption and hint are listed apart because they differ for four commands: three say Samples
    // on the button and Frames in the hint, and RMS is spelled out only in the hint.
    const struct {
        ui::TKvxToolBarButton* Button;
        const char* Caption;
        const char* Hint;
    } commands[] = {
        {Form->btn_movingaverage, "Simple Moving Average", "Simple Moving Average"},
        {Form->btn_findpeaks, "Find Peaks", "Find Peaks"},
        {Form->btn_addframes, "Add Samples", "Add Frames"},
        {Form->btn_subtractframes, "Subtract Samples", "Subtract Frames"},
        {Form->btn_sgfilter, "Savitzky-Golay Smoothing Filter", "Savitzky-Golay Smoothing Filter"},
        {Form->btn_averageframes, "Average Samples", "Average Frames"},
        {Form->btn_addconstant, "Add Constant", "Add Constant"},
        {Form->btn_subtractconstant, "Subtract Constant", "Subtract Constant"},
        {Form->btn_multiplyconstant, "Multiply Constant", "Multiply Constant"},
        {Form->btn_divideconstant, "Divide Constant", "Divide Constant"},
        {Form->btn_derivative, "1. Derivative", "1. Derivative"},
        {Form->btn_integral, "Integral", "Integral"},
        {Form->btn_stddeviation, "Standard Deviation", "Standard Deviation"},
        {Form->btn_rms, "RMS", "Root Mean Square"},
        {Form->btn_relative, "Relative", "Relative"},
    };
    ui::TKvxCustomToolBar* bar = Form->tbr_toolbox;
    int overflowing = 0;
    for (const auto& c : commands) {
        EXPECT_EQ(c.Button->Caption(), c.Caption);
        EXPECT_EQ(c.Button->Hint(), c.Hint);
        // Asserted first, since asking the bar about overflow makes sense only for a button that
        // belongs to it.
        ASSERT_EQ(c.Button->KvxToolBar(), bar) << c.Caption;
        if (bar->InOverflow(c.Button)) {
            ++overflowing;
        } else {
            EXPECT_TRUE(c.Button->Visible()) << c.Caption;
            // A button outside the overflow must fit whole: its right edge may touch the bar's
            // client width but not pass it.
            EXPECT_LE(c.Button->Left() + c.Button->Width(), bar->ClientWidth()) << c.Caption << " is cut";
        }
    }
    // Guards the loop above, which would also pass if no button had overflowed.
    EXPECT_GT(overflowing, 0) << "a 1200 pixel window holds fewer than all captions";

    // A command that did not fit is given from the overflow window, as a user finds it there.
    ASSERT_NE(LoadLive({1, 2, 3, 6}), nullptr);
    // The click below is meant to go by way of the overflow, so the test stops if this button has
    // found room on the bar.
    ASSERT_TRUE(bar->InOverflow(Form->btn_stddeviation));
    // Emptied so that the text found afterwards can only come from this click.
    Form->re_result->Clear();
    ClickToolButton(Form->btn_stddeviation);
    EXPECT_NE(Form->re_result->Text().find("Deviation="), std::string::npos) << Form->re_result->Text();
}

} // namespace
