// What a slider leaves on the screen when its value changes: the picture after the change must be the
// one a full repaint gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/Surface.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "ui/controls/KvxPanel.h"
#include "ui/controls/KvxTrackBar.h"

using namespace plat;
using namespace ui;
using namespace ui::trackbar;

namespace {

// A transparent slider with its label on a panel, as the live window places them.
class TrackBarRepaint : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(0xF0F0F0);
        auto* panel = new TKvxPanel(Form);
        panel->SetParent(Form);
        panel->SetBounds(0, 0, 380, 280);
        Bar = new TKvxTrackBar(Form);
        Bar->SetParent(panel);
        Bar->SetBounds(10, 10, 256, 48);
        Bar->TrackLabel()->SetVisible(true);
        Form->Show();
        Driver.Pump();
    }

    // Rows of the picture that differ from a full repaint of the control, as "row: first..last column".
    std::string LeftOver(const TImageSurface& shown) {
        Bar->Invalidate();
        auto fresh = Driver.Render(Bar);
        std::string diff;
        for (int y = 0; y < fresh->Height(); ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < fresh->Width(); ++x)
                if (TTestDriver::PixelOf(shown, x, y) != TTestDriver::PixelOf(*fresh, x, y)) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            if (first >= 0)
                diff += std::to_string(y) + ": " + std::to_string(first) + ".." + std::to_string(last) + "\n";
        }
        return diff;
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxTrackBar* Bar = nullptr;
};

// A shorter label leaves nothing of the longer one around it, wherever it is placed.
TEST_F(TrackBarRepaint, AShorterLabelLeavesNoInkOfTheLongerOne) {
    struct Case {
        TLabelPosition Position;
        bool Vertical;
    };
    const Case cases[] = {{lpTopCenter, false},    {lpTopLeft, false},  {lpTopRight, false},
                          {lpBottomCenter, false}, {lpTopCenter, true}, {lpBottomLeft, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Position) + (c.Vertical ? " vertical" : ""));
        Bar->SetOrientation(c.Vertical ? trVertical : trHorizontal);
        Bar->SetBounds(10, 10, c.Vertical ? 60 : 256, c.Vertical ? 256 : 60);
        Bar->TrackLabel()->SetPosition(c.Position);
        Bar->TrackLabel()->SetFormat("%d µs");
        Bar->SetMin(1);
        Bar->SetMax(1000000);
        Bar->SetPosition(1000000);
        Driver.Render(Bar);
        Bar->SetPosition(1);
        EXPECT_EQ(LeftOver(*Driver.Render(Bar)), "");
    }
}

} // namespace
