// A frame's title is the user's text: an "&" in it is shown, never taken as an accelerator, wherever the
// chart window shows the title.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "tests/analysis/ChartWindowFixture.h"

using namespace plat;
using namespace chart_window_test;

namespace {

const std::string kTitle = "Bright <5.7ms> & sat";

class FrameTitleAsItStands : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        Live.SetFrame({1, 5, 2, 8, 3});
        WithTitle([&] { Form->btn_loadClick(nullptr); }, kTitle.c_str());
        ASSERT_EQ(Form->FrameCount(), 1);
    }
};

TEST_F(FrameTitleAsItStands, TheParameterDialogsFrameLabelShowsEveryCharacter) {
    TBitmap measure(1, 1, pf32bit);
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Simple Moving Average", [&] { Form->btn_movingaverageClick(nullptr); }},
        {"Find Peaks", [&] { Form->btn_findpeaksClick(nullptr); }},
        {"Savitzky-Golay Smoothing Filter", [&] { Form->btn_sgfilterClick(nullptr); }},
        {"Integral", [&] { Form->btn_integralClick(nullptr); }},
    };
    for (const auto& entry : commands) {
        const std::string name = entry.first;
        int shown = 0;
        Driver.AnswerNextModal([&](TCustomForm& dialog) {
            Driver.Pump();
            ++shown;
            auto* label = dynamic_cast<TLabel*>(dialog.FindComponent("lb_sampletitle"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->Caption(), kTitle);
            // The label sizes itself to what it draws: the whole title, the "&" and the blank after it
            // included, as no accelerator takes the "&" away.
            measure.Canvas()->Font()->Assign(label->Font());
            EXPECT_EQ(label->Width(), measure.Canvas()->TextWidth(kTitle)) << name;
            dialog.SetModalResult(mrCancel);
        });
        entry.second();
        Driver.Pump();
        EXPECT_EQ(shown, 1) << name;
    }
}

TEST_F(FrameTitleAsItStands, TheNearestPointMenuNamesTheFrameAsItStands) {
    Form->PopupMenu1Popup(Form->PopupMenu1);
    EXPECT_EQ(StripHotkey(Form->mi_nearestselect->Caption()), "Select (" + kTitle + ")");
}

} // namespace
