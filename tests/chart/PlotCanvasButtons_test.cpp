/*
 * Drives the colour button and the flat combo box on a form and reads back the pixels they paint.
 * Add puts a control on the form, the test sets its colour source, and Driver delivers mouse
 * moves, clicks and pending repaints. Clicking a colour button opens a modal dialog, so its answer
 * has to be queued with AnswerColor before the click. SymbolRect says where the sample lies, and
 * SwatchPixel and FramePixel take their points from it.
 */
#include "chart/PlotCanvasButtons.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FormText.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"

using namespace plat;
using namespace chart;

namespace {

class PlotButtonTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    TForm* Form = nullptr;

    void SetUp() override {
        Form = new TForm(Application);
        Form->SetBounds(100, 100, 300, 200);
        Form->Show();
    }
    void TearDown() override { delete Form; }

    // The form owns the control, so tests don't delete it. Pump runs before returning so that a
    // test can read pixels at once.
    template <class T> T* Add(int Left, int Top) {
        auto* c = new T(Form);
        c->SetParent(Form);
        c->SetLeft(Left);
        c->SetTop(Top);
        Driver.Pump();
        return c;
    }
    // Answers the next colour dialog with a red of the given strength, through the given button.
    void AnswerColor(const char* Button, int Red) {
        // Captures by value, because the handler runs at a later click, after this method has
        // returned. Green and blue are 0 and red is the lowest byte of a TColor, so a strength of
        // 200 yields TColor(200).
        Driver.AnswerNextModal([this, Button, Red](TCustomForm& form) {
            for (auto [name, value] :
                 {std::pair{"RedEdit", Red}, std::pair{"GreenEdit", 0}, std::pair{"BlueEdit", 0}})
                dynamic_cast<TEdit*>(form.FindComponent(name))->SetTextProp(std::to_string(value));
            Driver.ClickButton(&form, Button);
        });
    }
    // The middle of the sample and a pixel of its frame.
    TColor SwatchPixel(TPlotButton* B) {
        // For a sample of (56, 7, 69, 19) this reads pixel (62, 13), and FramePixel reads (62, 7).
        const TRect r = B->SymbolRect();
        return Driver.Pixel(B, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    TColor FramePixel(TPlotButton* B) {
        const TRect r = B->SymbolRect();
        return Driver.Pixel(B, (r.Left + r.Right) / 2, r.Top);
    }
};

TEST_F(PlotButtonTest, SizeAndSampleRectangle) {
    auto* b = Add<TPlotButton>(10, 10);
    EXPECT_EQ(b->Width(), 75);
    EXPECT_EQ(b->Height(), 25);
    EXPECT_EQ(b->SymbolRect(), TRect(56, 7, 69, 19));
    b->SetBounds(10, 10, 100, 40);
    // The sample stays 13 wide and 6 from the right edge, while its height follows the button: 12
    // rows of 25, 20 rows of 40.
    EXPECT_EQ(b->SymbolRect(), TRect(81, 10, 94, 30));
}

TEST_F(PlotButtonTest, ColourButtonShowsAndEditsTheAttachedProperty) {
    TPen pen;
    pen.SetColor(clLime);
    auto* b = Add<TButtonColor>(10, 10);
    b->AttachTo(&pen, "Color");
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_EQ(SwatchPixel(b), clLime);
    EXPECT_EQ(FramePixel(b), clBlack);

    struct TCase {
        const char* Button;
        int Red;
        TColor Expected;
        int Clicks;
    };
    // The cases share one button, and Clicks is the running total. Cancel changes nothing, black
    // for lime counts once, black again is no change and adds no click, and red 200 makes it two.
    for (const TCase& c : {TCase{"Cancel", 200, clLime, 0}, TCase{"OK", 0, clBlack, 1},
                           TCase{"OK", 0, clBlack, 1}, TCase{"OK", 200, TColor(200), 2}}) {
        AnswerColor(c.Button, c.Red);
        Driver.Click(b);
        EXPECT_EQ(pen.Color(), c.Expected) << c.Button << " " << c.Red;
        EXPECT_EQ(clicks, c.Clicks) << c.Button << " " << c.Red;
    }
    EXPECT_EQ(SwatchPixel(b), TColor(200));
}

TEST_F(PlotButtonTest, ColourSources) {
    auto* b = Add<TButtonColor>(10, 10);
    EXPECT_EQ(b->SymbolColor(), TColor(0)) << "own colour at start";
    b->SetSymbolColor(clBlue);
    Driver.Pump();
    EXPECT_EQ(SwatchPixel(b), clBlue);

    // A system colour of a property shows as its RGB value.
    TPen pen;
    pen.SetColor(clBtnShadow);
    b->AttachTo(&pen, "Color");
    EXPECT_EQ(b->SymbolColor(), ColorToRGB(clBtnShadow));
    // Detached, the button shows its own colour again.
    b->AttachTo(nullptr, "Width");
    // A null object detaches even though a property name is given, and the blue set earlier has
    // survived the attachment.
    EXPECT_EQ(b->Instance(), nullptr);
    EXPECT_EQ(b->SymbolColor(), clBlue);

    b->OnQueryColor = [] { return clFuchsia; };
    EXPECT_EQ(b->SymbolColor(), clFuchsia);
    Driver.Pump();
    EXPECT_EQ(SwatchPixel(b), clFuchsia);
}

TEST_F(PlotButtonTest, NoSwatchForNoColourAndNoFrameWhenDisabled) {
    auto* b = Add<TButtonColor>(10, 10);
    // A pixel just left of the sample gives the button's background, the reference for an
    // unpainted sample below.
    const TColor face = Driver.Pixel(b, b->SymbolRect().Left - 3, b->SymbolRect().Top);
    b->SetSymbolColor(clNone);
    b->Invalidate();
    EXPECT_EQ(SwatchPixel(b), face);
    EXPECT_EQ(FramePixel(b), face);

    b->SetSymbolColor(clRed);
    b->SetEnabled(false);
    Driver.Pump();
    EXPECT_EQ(SwatchPixel(b), clRed);
    EXPECT_NE(FramePixel(b), clBlack);
}

TEST_F(PlotButtonTest, FlatComboDefaultsAndDropDownWidth) {
    auto* c = Add<TComboFlat>(10, 10);
    EXPECT_EQ(c->Height(), 21);
    EXPECT_EQ(c->ItemHeight(), 13);
    EXPECT_EQ(c->Style(), csDropDownList);
    EXPECT_EQ(c->DropDownWidth(), c->Width()) << "never narrower than the combo";
    c->SetName("Combo");
    Form->SetName("Form1");
    // A drop-down width that was never set stays out of the form text, though reading it returns
    // the combo's width.
    EXPECT_EQ(WriteComponentToText(c, Form).find("DropDownWidth"), std::string::npos);
    c->SetDropDownWidth(c->Width() + 80);
    EXPECT_EQ(c->DropDownWidth(), c->Width() + 80);
    EXPECT_NE(WriteComponentToText(c, Form).find("DropDownWidth = " + std::to_string(c->Width() + 80)),
              std::string::npos);
    EXPECT_NE(GetClass("TComboFlat"), nullptr);
    EXPECT_NE(GetClass("TButtonColor"), nullptr);
}

TEST_F(PlotButtonTest, FlatComboLooksFlatUntilTheMouseComesIn) {
    auto* c = Add<TComboFlat>(10, 10);
    c->Items()->Add("Solid");
    // Pixels come back as plain RGB, so the system colour has to be converted before comparing.
    const TColor face = ColorToRGB(clBtnFace);
    // The outer and inner outline in the face colour.
    EXPECT_EQ(Driver.Pixel(c, 5, 0), face);
    EXPECT_EQ(Driver.Pixel(c, 5, 1), face);
    Driver.MoveTo(TTestDriver::CenterOf(c));
    EXPECT_TRUE(c->MouseInside());
    EXPECT_NE(Driver.Pixel(c, 5, 1), face) << "the normal look while the mouse is inside";
    Driver.MoveTo(TPoint(0, 0));
    EXPECT_FALSE(c->MouseInside());
    EXPECT_EQ(Driver.Pixel(c, 5, 1), face);
}

TEST_F(PlotButtonTest, AFreedObjectIsNeitherDrawnNorEdited) {
    auto* b = Add<TButtonColor>(10, 10);
    b->SetSymbolColor(clBlue);
    auto pen = std::make_unique<TPen>();
    pen->SetColor(clLime);
    b->AttachTo(pen.get(), "Color");
    Driver.Pump();
    ASSERT_EQ(SwatchPixel(b), clLime);
    // The test doesn't tell the button: it has to notice the pen's end by itself and clear both
    // object and property, or the next paint would read a freed object.
    pen.reset();
    EXPECT_EQ(b->Instance(), nullptr);
    EXPECT_EQ(b->Property(), nullptr);
    Driver.Pump();
    EXPECT_EQ(SwatchPixel(b), clBlue) << "the button shows its own colour again";
    // With nothing attached any more, the dialog edits the button's own colour, from blue to 200.
    AnswerColor("OK", 200);
    Driver.Click(b);
    EXPECT_EQ(b->SymbolColor(), TColor(200));
}

} // namespace
