#include "platform/ui/TrackBar.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace {

class RangeControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 300, 200);
        Form->Show();
        Driver.Pump();
    }
    TTestDriver Driver;
    TForm* Form = nullptr;
};

TEST_F(RangeControlsTest, TrackBarMovesByKeysAndMouseWithinItsRange) {
    auto* tb = new TTrackBar(Form);
    tb->SetParent(Form);
    tb->SetBounds(10, 10, 200, 45);
    tb->SetMax(100);
    tb->SetLineSize(2);
    tb->SetPageSize(10);
    std::vector<int> changes;
    tb->OnChange = [&](TObject*) { changes.push_back(tb->Position()); };
    tb->SetFocus();
    Driver.Pump();
    Driver.PressKey(VK_RIGHT);
    Driver.PressKey(VK_NEXT);
    Driver.PressKey(VK_LEFT);
    Driver.PressKey(VK_HOME);
    Driver.PressKey(VK_HOME);
    EXPECT_EQ(changes, (std::vector<int>{2, 12, 10, 0})) << "no change event when nothing changed";
    // A click on the channel pages towards it; dragging the thumb follows the pointer.
    Driver.Click(tb, TPoint(150, tb->ThumbRect().Top + 5));
    EXPECT_EQ(tb->Position(), 10);
    TRect t = tb->ThumbRect();
    TPoint grab((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    Driver.Drag(tb, grab, TPoint(tb->ValueToPixel(60), grab.Y));
    EXPECT_EQ(tb->Position(), 60);
    // Narrowing the range pulls the position in, with a change event.
    changes.clear();
    tb->SetMax(50);
    EXPECT_EQ(tb->Position(), 50);
    EXPECT_EQ(changes, std::vector<int>{50});
    tb->SetPosition(-5);
    EXPECT_EQ(tb->Position(), 0);
}

// The whole 32-bit range: positions map to the channel's ends and back, and the ticks (one per value)
// are drawn without overflowing or taking forever.
TEST_F(RangeControlsTest, TrackBarSpansTheWholeIntegerRange) {
    auto* tb = new TTrackBar(Form);
    tb->SetParent(Form);
    tb->SetBounds(10, 10, 200, 45);
    tb->SetMin(INT32_MIN);
    tb->SetMax(INT32_MAX);
    tb->SetFrequency(1);
    const TRect channel = tb->ChannelRect();
    EXPECT_LE(tb->ValueToPixel(INT32_MIN), tb->ValueToPixel(0));
    EXPECT_LT(tb->ValueToPixel(0), tb->ValueToPixel(INT32_MAX));
    EXPECT_EQ(tb->PixelToValue(tb->ValueToPixel(INT32_MIN)), INT32_MIN);
    EXPECT_EQ(tb->PixelToValue(channel.Right + 50), INT32_MAX);
    tb->SetPosition(INT32_MAX);
    EXPECT_EQ(tb->Position(), INT32_MAX);
    Driver.Pump();
    const auto shot = Driver.Render(Form);
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(shot->Width(), 0);
}

// Ticks stay in sight on a bar no higher than a line of text: the thumb gives way to them.
TEST_F(RangeControlsTest, TrackBarTicksShowOnEveryHeightAndSide) {
    struct TCase {
        int Height;
        TTickMark Marks;
    } const cases[] = {{45, tmBottomRight}, {28, tmBottomRight}, {28, tmTopLeft},
                       {28, tmBoth},        {24, tmBottomRight}, {24, tmBoth}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Height) + " " + kTickMarkNames[c.Marks]);
        auto* tb = new TTrackBar(Form);
        tb->SetParent(Form);
        tb->SetBounds(10, 10, 112, c.Height);
        tb->SetMax(360);
        tb->SetFrequency(45);
        tb->SetTickMarks(c.Marks);
        Driver.Pump();
        const auto shot = Driver.Render(tb);
        ASSERT_NE(shot, nullptr);
        const TRect thumb = tb->ThumbRect();
        EXPECT_GE(thumb.Bottom - thumb.Top, 4);
        const TColor ink = ColorToRGB(clWindowText);
        for (int v = 0; v <= 360; v += 45) {
            const int x = tb->ValueToPixel(v);
            if (c.Marks != tmTopLeft) {
                EXPECT_EQ(TTestDriver::PixelOf(*shot, x, thumb.Bottom + 3), ink) << v;
            }
            if (c.Marks != tmBottomRight) {
                EXPECT_EQ(TTestDriver::PixelOf(*shot, x, thumb.Top - 4), ink) << v;
            }
        }
        if (c.Marks != tmTopLeft) {
            EXPECT_LE(thumb.Bottom + 6, c.Height);
        }
        if (c.Marks != tmBottomRight) {
            EXPECT_GE(thumb.Top - 6, 0);
        }
        delete tb;
    }
}

TEST_F(RangeControlsTest, UpDownStepsItsAssociateAndRepeatsWhileHeld) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 60, 21);
    auto* ud = new TUpDown(Form);
    ud->SetParent(Form);
    ud->SetMin(0);
    ud->SetMax(1000);
    ud->SetIncrement(5);
    ud->SetAssociate(edit);
    ud->SetPosition(995);
    EXPECT_EQ(edit->Text(), "995");
    EXPECT_EQ(ud->Left(), edit->Left() + edit->Width()) << "placed at the right of its associate";
    int clicks = 0;
    ud->OnClick = [&](TObject*, TUDBtnType) { ++clicks; };
    Driver.Click(ud, TPoint(5, 3));
    EXPECT_EQ(edit->Text(), "1,000");
    Driver.Click(ud, TPoint(5, 3));
    EXPECT_EQ(ud->Position(), 1000) << "no wrap: stays at the end";
    EXPECT_EQ(clicks, 2);
    // A number typed into the associate is the position the next step starts from.
    edit->SetTextProp("40");
    EXPECT_EQ(ud->Position(), 40);
    edit->SetFocus();
    Driver.Pump();
    Driver.PressKey(VK_DOWN);
    EXPECT_EQ(edit->Text(), "35") << "arrow keys in the associate step";
    // Held down: one step, then after 400 ms one every 100 ms.
    ud->SetThousands(false);
    TPoint down = TTestDriver::ScreenPoint(ud, TPoint(5, ud->Height() - 3));
    Driver.Press(down);
    EXPECT_EQ(ud->Position(), 30);
    Driver.Advance(399);
    EXPECT_EQ(ud->Position(), 30);
    Driver.Advance(1);
    EXPECT_EQ(ud->Position(), 25);
    Driver.Advance(300);
    EXPECT_EQ(ud->Position(), 10);
    Driver.Release(down);
    Driver.Advance(500);
    EXPECT_EQ(ud->Position(), 10);
    // OnChanging can refuse; wrap goes round.
    ud->OnChanging = [](TObject*, bool& allow) { allow = false; };
    Driver.Click(ud, TPoint(5, 3));
    EXPECT_EQ(ud->Position(), 10);
    ud->OnChanging = nullptr;
    ud->SetWrap(true);
    ud->SetPosition(0);
    Driver.Click(ud, TPoint(5, ud->Height() - 3));
    EXPECT_EQ(ud->Position(), 1000);
    // Positions are 16-bit.
    ud->SetMax(100000);
    EXPECT_EQ(ud->Max(), 32767);
}

// Text in the associate that is no position of the range (a number outside it, or no number) leaves the
// position the up-down holds: the arrows step from that, not from the typed number limited to the range.
TEST_F(RangeControlsTest, UpDownStepsFromThePositionItHoldsWhenItsTextIsNoPosition) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 60, 21);
    auto* ud = new TUpDown(Form);
    ud->SetParent(Form);
    ud->SetMin(-100);
    ud->SetMax(1000);
    ud->SetIncrement(5);
    ud->SetAssociate(edit);
    const struct {
        int Held;
        std::string Typed;
        int Read;        // the position read while the text shows
        TUDBtnType Step; // then one arrow
        int Stepped;
        std::string Shown;
    } cases[] = {
        {500, "40", 40, btNext, 45, "45"},
        {500, "1,000", 1000, btPrev, 995, "995"},
        {500, "1001", 500, btNext, 505, "505"},
        {500, "-101", 500, btPrev, 495, "495"},
        {500, "99999999999", 500, btNext, 505, "505"},
        {500, "12abc", 500, btNext, 505, "505"},
        {500, "", 500, btPrev, 495, "495"},
        {500, "1,5", 500, btNext, 505, "505"},
        {1000, "1005", 1000, btNext, 1000, "1,000"},
        {-100, "-105", -100, btPrev, -100, "-100"},
        {1000, "x", 1000, btNext, 1000, "1,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.Typed + "' over " + std::to_string(c.Held));
        ud->SetPosition(c.Held);
        edit->SetFocus();
        edit->SelectAll();
        if (c.Typed.empty())
            Driver.PressKey(VK_DELETE);
        else
            Driver.Type(c.Typed);
        Driver.Pump();
        ASSERT_EQ(edit->Text(), c.Typed);
        EXPECT_EQ(ud->Position(), c.Read);
        Driver.Click(ud, ud->ButtonRect(c.Step).CenterPoint());
        EXPECT_EQ(edit->Text(), c.Shown) << "a step at a limit shows the position it stays at";
        EXPECT_EQ(ud->Position(), c.Stepped);
    }
}

} // namespace
