// How a drop-down list combo shows the focus: on its item, and on an empty field without filling it.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/Surface.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "ui/controls/KvxCombo.h"

using namespace plat;
using ui::TKvxComboBox;

namespace {

// Pixels of the text field (left of the button) in the highlight colour, and the colour at its middle.
struct TFieldLook {
    int Highlighted = 0;
    TColor Middle = 0;
};

TFieldLook FieldOf(TTestDriver& Driver, TKvxComboBox* Combo) {
    auto image = Driver.Render(Combo);
    TFieldLook look;
    const int fieldRight = image->Width() - Combo->ButtonWidth() - 4;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < fieldRight; ++x)
            if (TTestDriver::PixelOf(*image, x, y) == ColorToRGB(clHighlight))
                ++look.Highlighted;
    look.Middle = TTestDriver::PixelOf(*image, fieldRight / 2, image->Height() / 2);
    return look;
}

// The live window's device list before any camera was enumerated: focused, no items. It shows an empty
// field like an empty edit; once a device is listed and chosen, its name is highlighted.
TEST(ComboFocus, AnEmptyFocusedListIsNoFilledBar) {
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(100, 100, 300, 120);
    auto* combo = new TKvxComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(20, 20, 180, 21);
    combo->SetStyle(csDropDownList);
    form->Show();
    combo->SetFocus();
    driver.Pump();
    ASSERT_TRUE(combo->Focused());

    TFieldLook empty = FieldOf(driver, combo);
    EXPECT_EQ(empty.Highlighted, 0);
    EXPECT_EQ(empty.Middle, ColorToRGB(clWindow));

    combo->Items()->Add("LC1 SIM-0001");
    combo->SetItemIndex(-1);
    EXPECT_EQ(FieldOf(driver, combo).Highlighted, 0) << "items, none chosen";

    combo->SetItemIndex(0);
    TFieldLook chosen = FieldOf(driver, combo);
    EXPECT_GT(chosen.Highlighted, 100) << "the chosen item shows the focus";
    EXPECT_EQ(chosen.Middle, ColorToRGB(clHighlight));
}

} // namespace
