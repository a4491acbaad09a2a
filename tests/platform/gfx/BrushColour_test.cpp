#include <gtest/gtest.h>

#include "platform/gfx/Canvas.h"

using namespace plat;

// A painter that sets its fill colour gets a fill, also when the last painter cleared the brush after
// using that same colour.
TEST(BrushColour, SettingAColourOnAClearBrushMakesItSolidEvenTheSameColour) {
    TBrush brush;
    brush.SetColor(clBtnFace);
    brush.SetStyle(bsClear);
    int changes = 0;
    brush.OnChange = [&](TObject*) { ++changes; };
    brush.SetColor(clBtnFace);
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(changes, 1);
    brush.SetColor(clBtnFace);
    EXPECT_EQ(changes, 1) << "a solid brush given its own colour again does not change";
}
