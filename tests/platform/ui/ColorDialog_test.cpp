/*
 * Checks the colour dialog from its conversion arithmetic up to whole runs by mouse and keyboard.
 * The conversion between RGB and hue, luminance and saturation is tested on its own first; the
 * dialog tests then queue a callback with the driver, call Execute, and let the callback work the
 * open dialog and end it. Values seen inside the callback are copied to locals and compared after
 * Execute returns. One dialog object often serves several runs in a test, so its colour and custom
 * colours carry over from run to run.
 */
#include "platform/ui/ColorDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

using namespace plat;

namespace {

// The expected values stand in the order in which ColorToHLS gives them back: hue, luminance,
// saturation. The dialog tests below read saturation before luminance.
struct THLSCase {
    TColor Color;
    int Hue, Lum, Sat;
};

TEST(ColorHLS, ConvertsBothWaysOnTheDialogsScale) {
    // Hue runs round a circle of 240 steps, so green, a third of the way, is 80 and blue 160.
    // Luminance is the sum of the largest and smallest channel times 240 / 510: pure red gives
    // 120, RGB(128, 0, 0) gives 60. Greys have no hue of their own and are expected at 160 with
    // saturation 0.
    const THLSCase cases[] = {
        {RGB(255, 0, 0), 0, 120, 240},     {RGB(0, 255, 0), 80, 120, 240},    {RGB(0, 0, 255), 160, 120, 240},
        {RGB(255, 255, 0), 40, 120, 240},  {RGB(255, 255, 255), 160, 240, 0}, {RGB(0, 0, 0), 160, 0, 0},
        {RGB(128, 128, 128), 160, 120, 0}, {RGB(128, 0, 0), 0, 60, 240},
    };
    for (const auto& c : cases) {
        int h = -1, l = -1, s = -1;
        ColorToHLS(c.Color, h, l, s);
        EXPECT_EQ(h, c.Hue) << std::hex << c.Color;
        EXPECT_EQ(l, c.Lum) << std::hex << c.Color;
        EXPECT_EQ(s, c.Sat) << std::hex << c.Color;
    }
    // Round trips stay within one step of each channel.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                int h, l, s;
                ColorToHLS(RGB(r, g, b), h, l, s);
                TColor back = ColorHLSToRGB(h, l, s);
                // The three numbers are whole steps on a scale of 240, coarser than the 256 values
                // of a channel, so a channel may come back up to 3 off.
                ASSERT_NEAR(GetRValue(back), r, 3) << r << "," << g << "," << b;
                ASSERT_NEAR(GetGValue(back), g, 3) << r << "," << g << "," << b;
                ASSERT_NEAR(GetBValue(back), b, 3) << r << "," << g << "," << b;
            }
}

class ColorDialogTest : public ::testing::Test {
protected:
    // A wrong name or type is reported with the name and comes back as null. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    template <class T> static T* Find(TCustomForm& form, const char* name) {
        auto* c = dynamic_cast<T*>(form.FindComponent(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The centre of cell `index` of a swatch grid (24 by 21 cells, eight across).
    static TPoint Cell(int index) { return TPoint((index % 8) * 24 + 12, (index / 8) * 21 + 10); }
    // Selecting everything first makes the typed text replace the old number instead of being
    // added to it.
    void SetEdit(TCustomForm& form, const char* name, const std::string& text) {
        auto* e = Find<TEdit>(form, name);
        e->SetFocus();
        e->SelectAll();
        Driver.Type(text);
    }
    static std::string EditText(TCustomForm& form, const char* name) {
        return Find<TEdit>(form, name)->Text();
    }

    TTestDriver Driver;
};

TEST_F(ColorDialogTest, PickingABasicColour) {
    TColorDialog dialog(nullptr);
    dialog.SetColor(clBlue);
    bool partHidden = false;
    // The callback has to be queued before Execute, which returns only once the dialog has been
    // closed, here by the Enter key.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        partHidden = !Find<TControl>(form, "Spectrum")->Visible();
        // Cell(8) is the first cell of the second row: 8 % 8 = 0 gives x = 12, and 8 / 8 = 1 gives
        // y = 31.
        Driver.Click(Find<TControl>(form, "BasicColors"), Cell(8)); // the pure red of the second row
        Driver.PressKey(VK_RETURN);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(partHidden);
    EXPECT_EQ(dialog.Color(), RGB(255, 0, 0));

    // The arrow keys move through the colours; Escape keeps the colour as it was.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        // No click is needed first: the dialog opens with the current red, cell 8, selected and
        // focused. Right goes to cell 9 and Down, a row of eight further, to cell 17.
        Driver.PressKey(VK_RIGHT);
        Driver.PressKey(VK_DOWN);
        Driver.PressKey(VK_RETURN);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), RGB(255, 128, 64)) << "from red one right and one down";
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.Click(Find<TControl>(form, "BasicColors"), Cell(0));
        Driver.PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), RGB(255, 128, 64));
}

TEST_F(ColorDialogTest, DefinedCustomColoursAreKeptForTheNextRun) {
    TColorDialog dialog(nullptr);
    std::string hue, sat, lum;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.ClickButton(&form, "Define Custom Colors >>");
        EXPECT_TRUE(Find<TControl>(form, "Spectrum")->Visible());
        EXPECT_GT(form.ClientWidth(), 400);
        SetEdit(form, "RedEdit", "10");
        SetEdit(form, "GreenEdit", "20");
        SetEdit(form, "BlueEdit", "30");
        hue = EditText(form, "HueEdit");
        sat = EditText(form, "SatEdit");
        lum = EditText(form, "LumEdit");
        Driver.ClickButton(&form, "Add to Custom Colors");
        // Hue, saturation and luminance define a colour too; it goes into the next slot.
        SetEdit(form, "HueEdit", "0");
        SetEdit(form, "SatEdit", "240");
        SetEdit(form, "LumEdit", "120");
        Driver.ClickButton(&form, "Add to Custom Colors");
        Driver.ClickButton(&form, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    // For 10, 20, 30 the luminance is (10 + 30) * 240 / 510, about 19. The saturation is the
    // spread of 20 over the sum of 40, times 240, so 120. The hue is blue's 160 less 20, as green
    // lies halfway between red and blue.
    EXPECT_EQ(hue, "140");
    EXPECT_EQ(sat, "120");
    EXPECT_EQ(lum, "19");
    // The answer is the colour defined last, by hue 0, saturation 240 and luminance 120, not the
    // one that went into the first slot.
    EXPECT_EQ(dialog.Color(), RGB(255, 0, 0));
    ASSERT_EQ(dialog.CustomColors()->Count(), 16);
    // The digits run blue, green, red: 10, 20, 30 is written 1E140A and pure red 0000FF. There are
    // always sixteen entries, ColorA to ColorP, with white in the slots not yet used.
    EXPECT_EQ(dialog.CustomColors()->Get(0), "ColorA=1E140A");
    EXPECT_EQ(dialog.CustomColors()->Get(1), "ColorB=0000FF");
    EXPECT_EQ(dialog.CustomColors()->Get(15), "ColorP=FFFFFF");

    // The next run shows them, and picking one answers it.
    dialog.SetColor(RGB(10, 20, 30));
    TColor shown = clNone;
    // Starts at a value no comparison can give, so a callback that never ran would not pass for a
    // yes or a no.
    int selectedAtStart = -2;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        TControl* custom = Find<TControl>(form, "CustomColors");
        // The point (12, 10) is the centre of Cell(0), the slot that holds the first colour added.
        shown = Driver.Pixel(custom, 12, 10);
        selectedAtStart = TTestDriver::FocusedControl() == custom;
        Driver.Click(custom, Cell(1));
        Driver.PressKey(VK_RETURN);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(shown, RGB(10, 20, 30));
    EXPECT_EQ(selectedAtStart, 1) << "the colour given is found among the custom colours";
    EXPECT_EQ(dialog.Color(), RGB(255, 0, 0));

    // Colours added in a cancelled run are not kept.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.ClickButton(&form, "Define Custom Colors >>");
        Driver.ClickButton(&form, "Add to Custom Colors");
        Driver.PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(dialog.Execute());
    // Two slots were filled in the first run, so the third is where the cancelled colour would
    // have gone.
    EXPECT_EQ(dialog.CustomColors()->Get(2), "ColorC=FFFFFF");
}

TEST_F(ColorDialogTest, TheFieldAndTheBarSetHueSaturationAndLuminance) {
    TColorDialog dialog(nullptr);
    dialog.SetColor(RGB(0, 0, 255));
    dialog.SetOptions(cdFullOpen);
    std::string afterField, afterBar;
    bool defineEnabled = true;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        // With cdFullOpen the extra part is open from the start, which leaves the button nothing
        // to do. Below, cdPreventFullOpen disables it for the opposite reason: the part may not be
        // opened.
        defineEnabled = Find<TButton>(form, "DefineButton")->Enabled();
        TControl* field = Find<TControl>(form, "Spectrum");
        // Hue runs from left to right and saturation from the top down, starting at its maximum. A
        // click here leaves the luminance alone, so the 120 of the pure blue given above is still
        // there afterwards.
        Driver.Click(field, TPoint(2, 2)); // hue 0, full saturation
        afterField =
            EditText(form, "HueEdit") + "/" + EditText(form, "SatEdit") + "/" + EditText(form, "LumEdit");
        TTestDriver::SavePng(*Driver.RenderScreen(form.BoundsRect()), "color-dialog.png");
        TControl* bar = Find<TControl>(form, "LumBar");
        Driver.Click(bar, TPoint(7, bar->Height() - 1)); // the bottom: black
        afterBar = EditText(form, "LumEdit") + " " + EditText(form, "RedEdit");
        Driver.PressKey(VK_RETURN);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(defineEnabled);
    EXPECT_EQ(afterField, "0/240/120");
    EXPECT_EQ(afterBar, "0 0");
    EXPECT_EQ(dialog.Color(), RGB(0, 0, 0));

    dialog.SetOptions(cdPreventFullOpen);
    Driver.AnswerNextModal([&](TCustomForm& form) {
        defineEnabled = Find<TButton>(form, "DefineButton")->Enabled();
        form.SetModalResult(mrCancel);
    });
    dialog.Execute();
    EXPECT_FALSE(defineEnabled);
}

// A number field refuses what it cannot take, as every number field does: when it is left, and again on OK,
// which keeps the dialog and takes the user back to the field, so the refused text never becomes the
// colour; Escape still leaves without a word. A text longer than any number the field takes is refused
// whole, not cut to the number its first digits make.
TEST_F(ColorDialogTest, ANumberFieldRefusesTextItCannotTake) {
    // Some texts are chosen for what they would become if cut short: the first three digits of
    // 2550 make 255, which the field would take. Hue ends at 239 and not 240, since a full turn
    // would be 0 again, while luminance does reach 240.
    const struct {
        const char* Edit;
        std::string Typed;
        std::string Refusal;
    } cases[] = {
        {"RedEdit", "9x", "Red: Incorrect value. Reason: '9x' is not a valid integer value"},
        {"RedEdit", "300",
         "Red: Incorrect value. Reason: '300' is out of range: enter a whole number from 0 to 255"},
        {"RedEdit", "1000,5", "Red: Incorrect value. Reason: '1000,5' is not a valid integer value"},
        {"GreenEdit", "2550",
         "Green: Incorrect value. Reason: '2550' is out of range: enter a whole number from 0 to 255"},
        {"BlueEdit", "-1",
         "Blue: Incorrect value. Reason: '-1' is out of range: enter a whole number from 0 to 255"},
        {"HueEdit", "240",
         "Hue: Incorrect value. Reason: '240' is out of range: enter a whole number from 0 to 239"},
        {"LumEdit", "",
         "Lum: Incorrect value. Reason: The field is empty: enter a whole number from 0 to 240"},
    };
    // Queues an answer to one message box: it notes the text and presses Enter. The callback keeps
    // a reference to the vector, which must therefore outlive the box.
    const auto answerMessage = [this](std::vector<std::string>& Messages) {
        Driver.AnswerNextModal([this, &Messages](TCustomForm& box) {
            Messages.push_back(Find<TLabel>(box, "Message")->Caption());
            Driver.PressKey(VK_RETURN);
        });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Edit) + " '" + c.Typed + "'");
        TColorDialog dialog(nullptr);
        dialog.SetColor(RGB(10, 20, 30));
        std::vector<std::string> messages, unexpected;
        bool held = false;
        std::string selected;
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.ClickButton(&form, "Define Custom Colors >>");
            auto* edit = Find<TEdit>(form, c.Edit);
            // Queued before the key that leaves the field, because the message box opens, and
            // waits for its answer, while Tab is being handled.
            answerMessage(messages);
            edit->SetFocus();
            edit->SelectAll();
            // Typing an empty text would leave the selected number in place, so the field is
            // emptied with Delete.
            if (c.Typed.empty())
                Driver.PressKey(VK_DELETE);
            else
                Driver.Type(c.Typed);
            Driver.PressKey(VK_TAB);
            answerMessage(messages);
            Driver.ClickButton(&form, "OK");
            // The click on OK sets the result without looking at the field. The refusal comes from
            // CloseQuery below, which uses up the second queued answer.
            ASSERT_EQ(form.ModalResult(), mrOk);
            // What the modal loop asks before the dialog goes.
            held = !form.CloseQuery() && TTestDriver::FocusedControl() == edit;
            // Takes back the result of the refused OK, so that Escape acts on a dialog that is
            // still open.
            form.SetModalResult(mrNone);
            selected = edit->SelText();
            answerMessage(unexpected);
            Driver.PressKey(VK_ESCAPE);
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(messages, (std::vector<std::string>{c.Refusal, c.Refusal}));
        EXPECT_TRUE(held) << "OK keeps the dialog, the user back in the field";
        EXPECT_EQ(selected, c.Typed);
        // The third answer was queued only to catch a message on Escape. One answer still waiting
        // means that no box appeared.
        EXPECT_EQ(Driver.WithdrawModalAnswers(), 1) << "Escape said something";
        EXPECT_EQ(dialog.Color(), RGB(10, 20, 30));
    }
}

} // namespace
