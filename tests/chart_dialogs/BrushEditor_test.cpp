/*
 * Exercises the brush editor through the pattern bitmaps it loads, the edits its modal dialog
 * makes to a live TChartBrush, and the toggle that loads or clears a back image. A dialog call
 * returns only after its modal loop ends, so an answer is registered with the test driver first
 * and does the clicking while the form is shown. The brush changes while the dialog is open, which
 * is why tests look at it both inside the answer and after the call. Pixel helpers compare results
 * with the pattern table or with a generated picture.
 */
#include "chart_dialogs/PlotBrushDlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "chart/PlotCanvas.h"
#include "chart/PlotCanvasButtons.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/PngImage.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/testing/WorkingFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// The fine patterns as the brush editor's users know them: four rows, repeated down the 16 by 16 cell,
// the leftmost pixel the highest bit, 1 ink.
struct TPatternCase {
    const char* Item;
    uint16_t Rows[4];
};
// The order matters: entry i is compared with the bitmap loaded as pattern i + 1, and a later test
// picks "Diag. small" by its index 8.
const TPatternCase kPatterns[] = {
    {"Fill 80%", {0x5555, 0xFFFF, 0x5555, 0xFFFF}},
    {"Fill 60%", {0xAAAA, 0x5555, 0xAAAA, 0x5555}},
    {"Fill 40%", {0x0000, 0x5555, 0x0000, 0x5555}},
    {"Fill 20%", {0x0000, 0x4444, 0x0000, 0x1111}},
    {"Fill 10%", {0x8888, 0x0000, 0x0000, 0x0000}},
    {"Zig zag", {0x1041, 0x28A2, 0x4514, 0x8208}},
    {"Vertical small", {0x4444, 0x4444, 0x4444, 0x4444}},
    {"Horiz. small", {0x0000, 0xFFFF, 0x0000, 0x0000}},
    {"Diag. small", {0x2222, 0x1111, 0x8888, 0x4444}},
    {"Back Diag. small", {0x4444, 0x8888, 0x1111, 0x2222}},
    {"Cross small", {0x4444, 0xFFFF, 0x4444, 0x4444}},
    {"Diag. Cross small", {0x4444, 0xAAAA, 0x1111, 0xAAAA}},
};
// A pattern count that differs from this table stops the build; otherwise the loop over
// BrushPatternCount could read past the last entry.
static_assert(std::size(kPatterns) == BrushPatternCount);

// Every pixel of the bitmap is ink (black) exactly where the pattern has a 1; white is see-through.
void ExpectPattern(TBitmap& bitmap, const TPatternCase& pattern) {
    // The loop below reads a fixed 16 by 16 area, so the size has to be settled before any pixel
    // is asked for.
    ASSERT_EQ(bitmap.Width(), 16) << pattern.Item;
    ASSERT_EQ(bitmap.Height(), 16) << pattern.Item;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Column 0 shifts by 15 and reads the highest bit, column 15 shifts by 0 and reads the
            // lowest. Row 6 takes Rows[2], since 6 % 4 is 2.
            const bool ink = (pattern.Rows[y % 4] >> (15 - x)) & 1;
            // ASSERT ends the helper at the first wrong pixel, so a bad bitmap gives one message
            // and not up to 256.
            ASSERT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(x, y)), ink ? clBlack : clWhite)
                << pattern.Item << " at " << x << "," << y;
        }
}

TEST(BrushPatterns, ResourcesHoldThePatternBits) {
    for (int i = 0; i < BrushPatternCount; ++i) {
        TBitmap bitmap;
        // Pattern numbers start at 1 while the table starts at 0.
        ASSERT_TRUE(LoadBrushPattern(&bitmap, i + 1)) << kPatterns[i].Item;
        ExpectPattern(bitmap, kPatterns[i]);
        EXPECT_TRUE(bitmap.Transparent()) << kPatterns[i].Item;
        EXPECT_EQ(bitmap.TransparentColor(), clWhite) << kPatterns[i].Item;
    }
    TBitmap none;
    // Both ends just outside the range 1 to BrushPatternCount must be refused by the return value.
    EXPECT_FALSE(LoadBrushPattern(&none, 0));
    EXPECT_FALSE(LoadBrushPattern(&none, BrushPatternCount + 1));
}

// A small picture whose pixels all differ, to see that a picture comes back as it was.
std::unique_ptr<TBitmap> Picture(int Width, int Height) {
    auto bitmap = std::make_unique<TBitmap>(Width, Height);
    bitmap->SetPixelFormat(pf24bit);
    // Red tells the column and green the row, so no two pixels match. In a 7 by 5 picture the last
    // pixel is RGB(240, 240, 140), still within a byte for each part.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            bitmap->Canvas()->SetPixels(x, y, RGB(40 * x, 60 * y, 200 - 10 * x));
    return bitmap;
}

void ExpectSamePixels(TGraphic* Graphic, TBitmap& Expected) {
    // A null Graphic and a graphic of another class both give null here, so one assertion covers
    // "no picture" and "not a bitmap". A failed ASSERT leaves this helper alone; the calling test
    // goes on.
    auto* bitmap = dynamic_cast<TBitmap*>(Graphic);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->Width(), Expected.Width());
    ASSERT_EQ(bitmap->Height(), Expected.Height());
    for (int y = 0; y < Expected.Height(); ++y)
        for (int x = 0; x < Expected.Width(); ++x)
            ASSERT_EQ(bitmap->Canvas()->Pixels(x, y), Expected.Canvas()->Pixels(x, y)) << x << "," << y;
}

class BrushEditorTest : public ::testing::Test {
protected:
    // "Open" in a picture dialog moves the working folder.
    TWorkingFolderGuard KeepWorkingFolder;
    TTestDriver Driver;
    TChartBrush Brush;

    void SetUp() override { RegisterStandardClasses(); }

    // Opens the editor on the brush; `answer` works in it while it is shown.
    bool Edit(std::function<void(TBrushDialog&)> answer) {
        // Must be registered before ShowBrushDialog, which blocks until the dialog is closed. If
        // another kind of form came up first, the cast to a reference would throw.
        Driver.AnswerNextModal([answer](TCustomForm& form) {
            auto& dialog = dynamic_cast<TBrushDialog&>(form);
            answer(dialog);
        });
        return ShowBrushDialog(nullptr, &Brush);
    }
    void ClickItem(TBrushDialog& dialog, const std::string& item) {
        const int index = dialog.LStyle->Items()->IndexOf(item);
        ASSERT_GE(index, 0) << item;
        // Scrolls the row into view before its rectangle is asked for, because the click goes to a
        // real position in the list.
        dialog.LStyle->SetTopIndex(index);
        const TRect r = dialog.LStyle->ItemRect(index);
        Driver.Click(dialog.LStyle, TPoint(r.Left + 40, (r.Top + r.Bottom) / 2));
    }
};

TEST_F(BrushEditorTest, CancelPutsBackStyleColourAndPicture) {
    // Cancel by its button and by the Escape key.
    const std::function<void(TBrushDialog&)> cancels[] = {
        [this](TBrushDialog& dialog) { Driver.ClickButton(&dialog, "Cancel"); },
        [this](TBrushDialog& dialog) {
            // The key goes to the focused control, so the list gets the focus to check that Escape
            // works from there.
            dialog.LStyle->SetFocus();
            Driver.PressKey(VK_ESCAPE);
        },
    };
    for (const auto& cancel : cancels) {
        Brush.SetStyle(bsCross);
        Brush.SetColor(clRed);
        // Stays outside the brush as the reference for the comparison after Cancel.
        auto original = Picture(5, 3);
        Brush.Image()->Assign(original.get());

        const bool confirmed = Edit([this, &cancel](TBrushDialog& dialog) {
            // The brush's own picture object goes away with Clear; Cancel must bring back its pixels.
            Driver.ClickButton(&dialog, "Clea&r");
            EXPECT_FALSE(Brush.HasImage());
            ClickItem(dialog, "Zig zag");
            ClickItem(dialog, "Vertical");
            // Changes the brush directly while the dialog is open; Cancel has to undo this too,
            // back to the red set before opening.
            Brush.SetColor(clBlue);
            cancel(dialog);
        });

        EXPECT_FALSE(confirmed);
        EXPECT_EQ(Brush.Style(), bsCross);
        EXPECT_EQ(Brush.Color(), clRed);
        // Guards the next line, which reaches through the image to its graphic.
        ASSERT_TRUE(Brush.HasImage());
        ExpectSamePixels(Brush.Image()->Graphic(), *original);
    }
}

TEST_F(BrushEditorTest, OkKeepsWhatWasChosen) {
    Brush.SetStyle(bsSolid);
    const bool confirmed = Edit([this](TBrushDialog& dialog) {
        ClickItem(dialog, "Diag. small");
        Driver.ClickButton(&dialog, "OK");
    });
    EXPECT_TRUE(confirmed);
    ASSERT_TRUE(Brush.HasImage());
    TBitmap* picture = dynamic_cast<TBitmap*>(Brush.Image()->Graphic());
    ASSERT_NE(picture, nullptr);
    // Index 8, counted from 0, is the "Diag. small" entry clicked above.
    ExpectPattern(*picture, kPatterns[8]);
}

TEST_F(BrushEditorTest, ImageButtonClearsAndColourFollowsTheStyle) {
    auto original = Picture(4, 4);
    Brush.Image()->Assign(original.get());
    Edit([this](TBrushDialog& dialog) {
        // A brush with a picture: no style chosen, and the button offers to clear it.
        EXPECT_EQ(dialog.LStyle->ItemIndex(), -1);
        EXPECT_EQ(dialog.Button1->Caption(), "Clea&r");
        EXPECT_NE(dialog.Image1->Picture()->Graphic(), nullptr);
        Driver.Click(dialog.Button1);
        EXPECT_FALSE(Brush.HasImage());
        EXPECT_EQ(dialog.Button1->Caption(), "B&rowse...");
        EXPECT_EQ(dialog.Image1->Picture()->Graphic(), nullptr);

        // "None" comes a second time after "Solid" to show that the colour button is switched off
        // again and not just off at the start. "Cross" is last because the checks after the dialog
        // expect its style and no picture.
        struct {
            const char* Item;
            bool ColourEnabled;
        } const steps[] = {
            {"None", false}, {"Solid", true}, {"None", false}, {"Metal", false}, {"Cross", true}};
        for (const auto& step : steps) {
            ClickItem(dialog, step.Item);
            EXPECT_EQ(dialog.BColor->Enabled(), step.ColourEnabled) << step.Item;
        }
        Driver.ClickButton(&dialog, "OK");
    });
    EXPECT_EQ(Brush.Style(), bsCross);
    EXPECT_FALSE(Brush.HasImage());
}

// A pattern bitmap set on the platform brush belongs to whoever set it: the editor shows it and Clear
// lets go of it without freeing it.
TEST_F(BrushEditorTest, ClearLetsGoOfAPlatformBitmap) {
    auto pattern = Picture(8, 8);
    Brush.SetBitmap(pattern.get());
    Edit([this](TBrushDialog& dialog) {
        EXPECT_EQ(dialog.Button1->Caption(), "Clea&r");
        ASSERT_NE(dialog.Image1->Picture()->Graphic(), nullptr);
        EXPECT_EQ(dialog.Image1->Picture()->Width(), 8);
        Driver.Click(dialog.Button1);
        EXPECT_EQ(dialog.Button1->Caption(), "B&rowse...");
        Driver.ClickButton(&dialog, "OK");
    });
    EXPECT_EQ(Brush.Bitmap(), nullptr);
    // The bitmap is still owned by the unique_ptr here. Had Clear freed it, these reads would
    // touch dead memory and the pointer would free it twice.
    EXPECT_EQ(pattern->Width(), 8);
    EXPECT_EQ(pattern->Canvas()->Pixels(1, 1), RGB(40, 60, 190));
}

TEST_F(BrushEditorTest, APictureFileOfAnotherKindIsStoredAsABitmapOfItsSize) {
    auto pixels = Picture(7, 5);
    TPngImage png;
    png.Assign(pixels.get());
    const std::string file = TestOutputDir("chart-dialogs") + "/brush-picture.png";
    png.SaveToFile(file);

    Edit([this, &file](TBrushDialog& dialog) {
        // The answer for the file dialog is registered from inside the brush dialog's own answer,
        // ahead of the Browse click that opens it, so the two modal loops nest.
        Driver.AnswerNextModal([this, &file](TCustomForm& open) {
            auto* name = dynamic_cast<TEdit*>(open.FindComponent("FileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->SetTextProp(file);
            Driver.ClickButton(&open, "Open");
        });
        Driver.ClickButton(&dialog, "B&rowse...");
        EXPECT_EQ(dialog.Button1->Caption(), "Clea&r");
        // The fine patterns and the textures in view.
        dialog.LStyle->SetTopIndex(dialog.LStyle->Items()->IndexOf("Zig zag"));
        TTestDriver::SavePng(*Driver.Render(&dialog), TestOutputDir("chart-dialogs") + "/brush-editor.png");
        Driver.ClickButton(&dialog, "OK");
    });
    ASSERT_TRUE(Brush.HasImage());
    // PNG keeps pixels without loss, so an exact comparison holds. The helper's cast also proves
    // that a bitmap was stored and not the PNG object.
    ExpectSamePixels(Brush.Image()->Graphic(), *pixels);
    std::filesystem::remove(file);
}

} // namespace

namespace {

// Walks one picture through the toggle's three outcomes: empty and cancelled, empty and loaded,
// then filled and cleared.
TEST(BackImage, ToggleClearsAPictureOrLoadsTheChosenFile) {
    TWorkingFolderGuard keepWorkingFolder;
    TTestDriver driver;
    RegisterStandardClasses();
    auto pixels = Picture(3, 2);
    const std::string file = TestOutputDir("chart-dialogs") + "/back-image.bmp";
    pixels->SaveToFile(file);

    TPicture picture;
    // Cancelled: nothing is loaded.
    driver.AnswerNextModal([&driver](TCustomForm& open) { driver.ClickButton(&open, "Cancel"); });
    ToggleBackImage(nullptr, &picture);
    EXPECT_EQ(picture.Graphic(), nullptr);

    driver.AnswerNextModal([&driver, &file](TCustomForm& open) {
        dynamic_cast<TEdit*>(open.FindComponent("FileNameEdit"))->SetTextProp(file);
        driver.ClickButton(&open, "Open");
    });
    ToggleBackImage(nullptr, &picture);
    ExpectSamePixels(picture.Graphic(), *pixels);

    // A picture that holds a graphic is cleared without asking.
    ToggleBackImage(nullptr, &picture);
    EXPECT_EQ(picture.Graphic(), nullptr);
    // Both registered answers were used, so the first two calls did open a file dialog.
    EXPECT_EQ(driver.PendingModalAnswers(), 0);
    std::filesystem::remove(file);
}

} // namespace
