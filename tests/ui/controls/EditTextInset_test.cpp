// Where the edits of the component set put their text: inside the sunken border, off its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Surface.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxSpin.h"

using namespace plat;

namespace {

// The box around the ink that differs between two pictures (or around the dark ink on white): its
// left, top, right and bottom pixel. Left and Top stay at Width and Height, Right at -1 without ink.
TRect InkBox(int Width, int Height, const std::function<bool(int, int)>& Ink) {
    TRect box(Width, Height, -1, -1);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (Ink(x, y)) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x);
                box.Bottom = std::max(box.Bottom, y);
            }
    return box;
}

// A form holding a spin edit and the component set's edit, shown; the form owns them.
struct TEditPair {
    TForm* Form = NewForm<TForm>(Application);
    ui::TKvxSpinEdit* Spin = new ui::TKvxSpinEdit(Form);
    ui::TKvxEdit* Edit = new ui::TKvxEdit(Form);

    explicit TEditPair(TTestDriver& Driver) {
        Form->SetBounds(100, 100, 300, 200);
        Spin->SetParent(Form);
        Spin->SetBounds(20, 20, 121, 21);
        Edit->SetParent(Form);
        Edit->SetBounds(20, 80, 121, 21);
        Form->Show();
        Driver.Pump();
    }
    ~TEditPair() { Form->Free(); }
    std::array<TCustomEdit*, 2> Both() const { return {Spin, Edit}; }
};

// Both edits place their text through a formatting rectangle at the client's corner; the text must
// still keep off the border: two pixels at the left, one at the top, beyond the glyph's own bearing.
TEST(EditTextPlace, TextKeepsOffTheSunkenBorder) {
    TTestDriver driver;
    TEditPair pair(driver);
    for (TCustomEdit* control : pair.Both()) {
        SCOPED_TRACE(control->ClassName());
        // Where the font puts its ink when the text is drawn at a point.
        TBitmap alone(40, 40, pf24bit);
        alone.Canvas()->Brush()->SetColor(clWhite);
        alone.Canvas()->FillRect(TRect(0, 0, 40, 40));
        alone.Canvas()->Font()->Assign(control->Font());
        alone.Canvas()->TextOut(0, 0, "8");
        const TPoint bearing =
            InkBox(40, 40, [&](int x, int y) { return alone.Canvas()->Pixels(x, y) != clWhite; }).TopLeft();

        control->SetTextProp("");
        auto empty = driver.Render(control);
        control->SetTextProp("8");
        auto shown = driver.Render(control);
        const TPoint ink =
            InkBox(shown->Width(), shown->Height(), [&](int x, int y) {
                return TTestDriver::PixelOf(*shown, x, y) != TTestDriver::PixelOf(*empty, x, y);
            }).TopLeft();
        // The picture holds the whole window; the client area starts inside the border.
        const TPoint client = control->ClientOrigin();
        const TPoint window = control->Parent()->ClientToScreen(TPoint(control->Left(), control->Top()));
        const TPoint origin(ink.X - (client.X - window.X) - bearing.X,
                            ink.Y - (client.Y - window.Y) - bearing.Y);
        EXPECT_GE(origin.X, 2) << "left of the text";
        EXPECT_GE(origin.Y, 1) << "above the text";
        // The spin edit centres its line in the field (below); the edit keeps it near the top.
        if (control == pair.Edit) {
            EXPECT_LE(origin.Y, 3);
        }
    }
}

// Right-aligned text keeps off the right border as left-aligned text keeps off the left one.
TEST(EditTextPlace, RightAlignedTextKeepsOffTheRightBorder) {
    TTestDriver driver;
    TEditPair pair(driver);
    pair.Spin->SetEditAlign(ui::spin::eaRight);
    pair.Edit->SetEditAlign(ui::eaRight);
    driver.Pump();
    for (TCustomEdit* control : pair.Both()) {
        SCOPED_TRACE(control->ClassName());
        control->SetTextProp("");
        auto empty = driver.Render(control);
        control->SetTextProp("8");
        auto shown = driver.Render(control);
        const int right = InkBox(shown->Width(), shown->Height(), [&](int x, int y) {
                              return TTestDriver::PixelOf(*shown, x, y) != TTestDriver::PixelOf(*empty, x, y);
                          }).Right;
        ASSERT_GE(right, 0) << "the text shows";
        // Where the text area ends in the picture of the whole window.
        const TPoint client = control->ClientOrigin();
        const TPoint window = control->Parent()->ClientToScreen(TPoint(control->Left(), control->Top()));
        TRect format;
        control->Perform(EM_GETRECT, 0, reinterpret_cast<intptr_t>(&format));
        const int origin = client.X - window.X;
        EXPECT_LE(right, origin + format.Right - 1) << "the last letter is whole";
        // Two blank columns before the border, as at the left (the spin edit's buttons stand there).
        if (control == pair.Edit) {
            EXPECT_LE(right, origin + control->ClientWidth() - 3) << "right of the text";
        }
    }
}

// The spin edit's one line stands in the middle of its field, whatever the field's height.
TEST(EditTextPlace, SpinEditTextIsCentredVertically) {
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* spin = new ui::TKvxSpinEdit(form);
    spin->SetParent(form);
    form->Show();
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(spin->Font());
    const int line = measure.Canvas()->TextHeight("Wg");
    for (int height : {21, 25, 32}) {
        SCOPED_TRACE(height);
        spin->SetBounds(20, 20, 121, height);
        spin->SetTextProp("42");
        driver.Pump();
        const int top = HIWORD(static_cast<uint32_t>(spin->Perform(EM_POSFROMCHAR, 0, 0)));
        const int below = spin->ClientHeight() - top - line;
        EXPECT_LE(std::abs(top - below), 1) << top << " above, " << below << " below";
    }
    form->Free();
}

// Text boxes and spin edits as a user sees them, left- and right-aligned, with text that fills them.
TEST(EditTextPlace, Picture) {
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(100, 100, 320, 200);
    const char* texts[] = {"Intensity", "12345678901234", "WWWWWWWWWW"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10 + 30 * i, 90, 21);
        edit->SetTextProp(texts[i]);
        auto* kvx = new ui::TKvxEdit(form);
        kvx->SetParent(form);
        kvx->SetBounds(110, 10 + 30 * i, 90, 21);
        kvx->SetTextProp(texts[i]);
        auto* spin = new ui::TKvxSpinEdit(form);
        spin->SetParent(form);
        spin->SetBounds(210, 10 + 30 * i, 90, 21);
        spin->SetValue(i == 0 ? 42 : i == 1 ? 1234567 : -99999);
    }
    form->Show();
    driver.Pump();
    TTestDriver::SavePng(*driver.Render(form), TestOutputDir("controls") + "/text-boxes.png");
    form->Free();
}

} // namespace
