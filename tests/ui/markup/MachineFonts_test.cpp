// Drawn with the machine's own font configuration, not the project's: a desktop's richer set of fonts
// changes what fontconfig picks for the families captions name, and only such a machine shows a fault
// of that choice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MarkupTestUtil.h"
#include "platform/gfx/FontManager.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"

using namespace plat;
using namespace ui;
using namespace markuptest;

namespace {

const char* const kFamilies[] = {"Arial", "MS Sans Serif", "Tahoma", "Courier New", "Times New Roman"};

} // namespace

TEST(MachineFonts, DrawWithTheMachinesOwnConfiguration) {
    EXPECT_EQ(std::getenv("FONTCONFIG_FILE"), nullptr);
}

// Each level's bullet is drawn in its 12-pixel column, the text right of it.
TEST(MachineFonts, ListBulletsDrawInEveryTextFont) {
    for (const char* family : kFamilies)
        for (int level : {1, 2}) {
            TPage page;
            page.Canvas().Font()->SetName(family);
            const std::string markup = level == 1 ? "<ul><li>one</ul>" : "<ul><ul><li>two</ul></ul>";
            DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 300, 200));
            const int column = (level - 1) * 12;
            EXPECT_TRUE(page.Ink(TRect(0, 0, column, 200)).IsEmpty()) << family << " " << level;
            const TRect bullet = page.Ink(TRect(column, 0, column + 12, 200));
            ASSERT_FALSE(bullet.IsEmpty()) << family << " " << level;
            EXPECT_LE(bullet.Width(), 10) << family << " " << level;
            EXPECT_FALSE(page.Ink(TRect(column + 12, 0, 300, 200)).IsEmpty()) << family << " " << level;
        }
    // For a person to look at: each family's two levels.
    TPage all(300, 260);
    int y = 0;
    for (const char* family : kFamilies) {
        all.Canvas().Font()->SetName(family);
        TMarkupResult result;
        DrawMarkupText(all.Canvas(), std::string(family) + "<ul><li>one<ul><li>two</ul></ul>",
                       TRect(0, y, 300, 260), {}, result);
        y += result.TotalHeight;
    }
    plat::TTestDriver::SavePng(all.Bitmap.Surface(), TestOutputDir("markup") + "/machine-fonts-lists.png");
}

// The families the forms name resolve to faces that draw the characters their captions use.
TEST(MachineFonts, TextFontsDrawTheCaptionsCharacters) {
    for (const char* family : kFamilies) {
        TPage page;
        page.Canvas().Font()->SetName(family);
        EXPECT_TRUE(page.Canvas().HasGlyphs("Integration 10 \xC2\xB5s \xC2\xB1"
                                            "1\xC2\xB0 \xE2\x82\xAC"))
            << family;
        page.Canvas().TextOut(2, 2, "Pixel");
        const TRect ink = page.Ink(TRect(0, 0, 400, 200));
        EXPECT_FALSE(ink.IsEmpty()) << family;
        EXPECT_GT(ink.Width(), 15) << family;
    }
}

// Any family the font list offers can be picked for a chart's or a caption's text, and must draw it in
// both weights, whatever files the machine keeps it in.
TEST(MachineFonts, EveryFamilyOfTheFontListDrawsText) {
    for (const std::string& family : TFontManager::Instance().Families())
        for (bool bold : {false, true}) {
            TPage page;
            page.Canvas().Font()->SetName(family);
            page.Canvas().Font()->SetStyle(bold ? fsBold : 0);
            page.Canvas().TextOut(2, 2, "Pixel 10");
            EXPECT_FALSE(page.Ink(TRect(0, 0, 400, 200)).IsEmpty()) << family << (bold ? " bold" : "");
        }
}
