#include "ui/toolbars/KvxQuickAccessToolBar.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"

using namespace plat;
using namespace ui;

namespace {

class VistaButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 200, 100);
        Form->SetColor(clRed);
        Button = new TKvxVistaButton(Form);
        Button->SetParent(Form);
        Button->SetBounds(20, 20, 14, 22);
        Button->SetVistaGlyph(TKvxVistaButton::kGlyphCustomize);
        Button->OnClick = [this](TObject*) { ++Clicks; };
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxVistaButton* Button = nullptr;
    int Clicks = 0;
};

// In the normal state the strip shows through; a held-down button (its menu or window open) shows its
// pressed face until released.
TEST_F(VistaButtonTest, TheFaceShowsOnlyWhileHotPressedOrHeld) {
    EXPECT_EQ(Driver.Pixel(Button, 3, 11), clRed);
    Button->SetVistaHeldDown(true);
    EXPECT_NE(Driver.Pixel(Button, 3, 11), clRed);
    Button->SetVistaHeldDown(false);
    EXPECT_EQ(Driver.Pixel(Button, 3, 11), clRed);
    Driver.MoveTo(TTestDriver::CenterOf(Button));
    EXPECT_TRUE(Button->Hot());
    EXPECT_NE(Driver.Pixel(Button, 3, 11), clRed);
    // The customize mark: its last pixel, 7 from the right and 9 from the bottom.
    EXPECT_EQ(Driver.Pixel(Button, 14 - 7, 22 - 9), clBlack);
}

TEST_F(VistaButtonTest, AReleaseClicksOnlyAnEnabledButton) {
    Driver.Click(Button);
    EXPECT_EQ(Clicks, 1);
    EXPECT_FALSE(Button->Down()) << "down only between press and release";
    Button->SetEnabled(false);
    Driver.Click(Button);
    EXPECT_EQ(Clicks, 1);
}

TEST(QuickAccessToolBarTest, OnlyAPagerMayHoldTheStrip) {
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    auto* strip = new TKvxQuickAccessToolBar(form);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    try {
        strip->SetParent(panel);
        FAIL() << "a panel took the strip";
    } catch (const plat::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid Parent");
    }
    EXPECT_EQ(strip->Parent(), nullptr);
    form->Free();
}

} // namespace
