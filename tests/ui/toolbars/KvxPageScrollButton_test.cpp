// The scroll button of pager tabs and page toolbars: its looks follow pointer and press, any mouse
// button scrolls, the arrow sits where the row of buttons expects it, and the rounded-off corners show
// the parent behind them.
#include "ui/toolbars/KvxPageScrollButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "ui/toolbars/KvxToolBarDraw.h"

using namespace plat;
using namespace ui;

namespace {

// The face, border and parent colours all differ, so a single sampled pixel tells which of them
// was painted there.
constexpr TColor kParent = 0x000000FF; // red
constexpr TColor kNormal = 0x00C0C0C0;
constexpr TColor kHot = 0x0000C0C0;
constexpr TColor kDown = 0x00C00000;
constexpr TColor kBorder = 0x00404040;
constexpr TColor kBorderDown = 0x00FF00FF;

// Puts buttons on a flat red strip inside a shown form, so that painting and mouse input can be
// checked through the driver.
class PageScrollButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host = NewForm<TForm>(Application);
        Host->SetBounds(100, 100, 300, 200);
        Strip = new TPanel(Host);
        Strip->SetParent(Host);
        Strip->SetBevelOuter(bvNone);
        Strip->SetColor(kParent);
        Strip->SetBounds(0, 0, 300, 60);
        Host->Show();
        Driver.Pump();
    }
    void TearDown() override {
        delete Host;
        Driver.Pump();
    }
    // The button is 12 by 22, and the pixel coordinates in the tests depend on that size. Pumping
    // before the return lets the new settings take effect before a test samples pixels.
    TKvxPageScrollButton* NewButton(uint8_t Shape, uint8_t Arrow, int Left) {
        auto* b = new TKvxPageScrollButton(Host);
        b->SetParent(Strip);
        b->SetBounds(Left, 10, 12, 22);
        b->SetCornerShape(Shape);
        b->SetArrow(Arrow);
        TGlowButtonAppearance* a = b->Appearance();
        // All four face colours of a state are the same, which removes any gradient: a face pixel
        // away from arrow and border has one exact value per state.
        a->SetColor(kNormal), a->SetColorTo(kNormal), a->SetColorMirror(kNormal),
            a->SetColorMirrorTo(kNormal);
        a->SetColorHot(kHot), a->SetColorHotTo(kHot), a->SetColorMirrorHot(kHot),
            a->SetColorMirrorHotTo(kHot);
        a->SetColorDown(kDown), a->SetColorDownTo(kDown), a->SetColorMirrorDown(kDown);
        a->SetColorMirrorDownTo(kDown);
        // Only the pressed border differs, so a test can tell whether it was ever drawn.
        a->SetBorderColor(kBorder), a->SetBorderColorHot(kBorder), a->SetBorderColorDown(kBorderDown);
        Driver.Pump();
        return b;
    }

    TTestDriver Driver;
    TForm* Host = nullptr;
    TPanel* Strip = nullptr;
};

TEST_F(PageScrollButtonTest, LooksFollowThePointerAndThePress) {
    TKvxPageScrollButton* b =
        NewButton(TKvxPageScrollButton::csLeftCorners, TKvxPageScrollButton::arLeft, 20);
    std::vector<std::string> events;
    b->OnMouseEnter = [&](TObject* s) { events.push_back(s == b ? "enter" : "?"); };
    b->OnMouseLeave = [&](TObject* s) { events.push_back(s == b ? "leave" : "?"); };
    // Clear of the outline and of the arrow, which covers columns 5 to 7 and rows 9 to 13, so this
    // point shows the bare face.
    const TPoint inside(3, 4);
    EXPECT_EQ(Driver.Pixel(b, inside.X, inside.Y), kNormal);

    Driver.MoveTo(TTestDriver::ScreenPoint(b, inside));
    EXPECT_TRUE(b->Hot());
    EXPECT_EQ(Driver.Pixel(b, inside.X, inside.Y), kHot);

    Driver.Press(TTestDriver::ScreenPoint(b, inside));
    EXPECT_TRUE(b->IsDown());
    EXPECT_EQ(Driver.Pixel(b, inside.X, inside.Y), kDown);
    // An end button pressed keeps its resting outline: the down border never shows.
    EXPECT_EQ(Driver.Pixel(b, b->Width() / 2, 0), kBorder);

    Driver.Release(TTestDriver::ScreenPoint(b, inside));
    EXPECT_FALSE(b->IsDown());
    // The pointer is still over the button after the release, so the face returns to hot and not
    // to normal.
    EXPECT_EQ(Driver.Pixel(b, inside.X, inside.Y), kHot);

    // These are screen coordinates; the form starts at 100, 100, so the pointer is now outside it.
    Driver.MoveTo(TPoint(5, 5));
    EXPECT_FALSE(b->Hot());
    EXPECT_EQ(Driver.Pixel(b, inside.X, inside.Y), kNormal);
    // Press and release must add no further enter or leave events.
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(PageScrollButtonTest, EveryMouseButtonScrollsButADisabledButtonDoesNot) {
    TKvxPageScrollButton* b =
        NewButton(TKvxPageScrollButton::csRightCorners, TKvxPageScrollButton::arRight, 20);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    Driver.Click(b, TPoint(4, 4), tbLeft);
    Driver.Click(b, TPoint(4, 4), tbRight);
    Driver.Click(b, TPoint(4, 4), tbMiddle);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(b->IsDown()) << "only the left button shows the button pressed, and the release clears it";

    // The count stays at 3 from here on, so a disabled button neither fires the click nor remains
    // pressed.
    b->SetEnabled(false);
    Driver.Click(b, TPoint(4, 4), tbLeft);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(b->IsDown());
}

// The arrow's pixels for a 12 x 22 button (w = 6, h = 11): a three-column triangle pointing its way.
TEST_F(PageScrollButtonTest, ArrowPointsItsWayAroundTheMiddle) {
    // The arrow is drawn in a blend of black and the resting border colour, so its expected colour
    // follows kBorder.
    const TColor ink = toolbar::BlendColor(clBlack, kBorder, 50);
    struct Case {
        uint8_t Arrow;
        // The tip and the slanted edges. For the left arrow the tip is at (5, 11), and each column
        // to the right spreads one pixel further up and down, reaching rows 9 and 13. Inner pixels
        // such as (6, 11) are in neither list.
        std::vector<TPoint> Ink;   // pixels in the arrow's colour
        std::vector<TPoint> Blank; // next to them, the face
    };
    const Case cases[] = {
        {TKvxPageScrollButton::arLeft,
         {{5, 11}, {6, 10}, {6, 12}, {7, 9}, {7, 13}},
         {{5, 10}, {5, 12}, {6, 9}, {6, 13}, {7, 8}, {7, 14}, {8, 11}}},
        {TKvxPageScrollButton::arRight,
         {{5, 9}, {5, 13}, {6, 10}, {6, 12}, {7, 11}},
         {{5, 8}, {5, 14}, {6, 9}, {6, 13}, {7, 10}, {7, 12}, {4, 11}}},
    };
    for (const Case& c : cases) {
        TKvxPageScrollButton* b = NewButton(TKvxPageScrollButton::csNoCorners, c.Arrow, 40);
        for (TPoint p : c.Ink)
            EXPECT_EQ(Driver.Pixel(b, p.X, p.Y), ink) << int(c.Arrow) << " at " << p.X << "," << p.Y;
        for (TPoint p : c.Blank)
            EXPECT_EQ(Driver.Pixel(b, p.X, p.Y), kNormal) << int(c.Arrow) << " at " << p.X << "," << p.Y;
        // The next case places its button at the same spot, so this one has to go first.
        delete b;
    }
}

TEST_F(PageScrollButtonTest, RoundedCornersShowTheParent) {
    struct Case {
        uint8_t Shape;
        // One flag per side is enough, because the bottom corner is compared with the same value
        // as the top one.
        bool TopLeft, TopRight; // whether the parent shows there (the bottom corners mirror the top)
    };
    const Case cases[] = {
        {TKvxPageScrollButton::csAllCorners, true, true},
        {TKvxPageScrollButton::csLeftCorners, true, false},
        {TKvxPageScrollButton::csNoCorners, false, false},
        {TKvxPageScrollButton::csRightCorners, false, true},
    };
    int left = 10;
    for (const Case& c : cases) {
        TKvxPageScrollButton* b = NewButton(c.Shape, TKvxPageScrollButton::arLeft, left);
        // Buttons are 12 wide, so steps of 30 keep all four apart and visible together in the
        // saved picture.
        left += 30;
        const int r = b->Width() - 1, bottom = b->Height() - 1;
        // For a square corner this only demands some colour other than the parent's, not a
        // particular one.
        EXPECT_EQ(Driver.Pixel(b, 0, 0) == kParent, c.TopLeft) << int(c.Shape);
        EXPECT_EQ(Driver.Pixel(b, 0, bottom) == kParent, c.TopLeft) << int(c.Shape);
        EXPECT_EQ(Driver.Pixel(b, r, 0) == kParent, c.TopRight) << int(c.Shape);
        EXPECT_EQ(Driver.Pixel(b, r, bottom) == kParent, c.TopRight) << int(c.Shape);
        EXPECT_NE(Driver.Pixel(b, 1, 1), kParent) << "only the corner pixel itself shows the parent";
    }
    const auto picture = Driver.Render(Strip);
    ASSERT_TRUE(picture);
    TTestDriver::SavePng(*picture, TestOutputDir("ribbon") + "/fit-scroll-buttons.png");
}

} // namespace
