#include <gtest/gtest.h>

#include "platform/gfx/FontManager.h"

using namespace plat;

// Tests draw with the fonts the install script installs and with no other font the machine has: every
// font installed besides takes part in fontconfig's choices and could change a picture.
TEST(FontCoverage, TestsSeeOnlyTheFontsTheInstallScriptInstalls) {
    const std::vector<std::string> expected = {
        "DejaVu Sans",     "DejaVu Sans Mono",       "DejaVu Serif",    "Liberation Mono",
        "Liberation Sans", "Liberation Sans Narrow", "Liberation Serif"};
    EXPECT_EQ(TFontManager::Instance().Families(), expected);
}

TEST(FontCoverage, AFontHasGlyphsOnlyWhenItDrawsEveryCharacterItself) {
    struct TCase {
        const char* Family;
        const char* Text;
        bool Expected;
    } cases[] = {
        {"Arial", "", true},
        {"Arial",
         "Integration 10 \xC2\xB5s \xC2\xB1"
         "1\xC2\xB0",
         true},
        {"Arial", "\u2022", true},
        {"Courier New", "\u03BF", true},
        // Where a symbol-encoded face keeps its glyphs; no text face has them.
        {"Arial", "a\uF0B7", false},
        {"Times New Roman", "\u4E2D", false},
    };
    for (const TCase& c : cases) {
        TLogFont lf;
        lf.FaceName = c.Family;
        lf.Height = -13;
        EXPECT_EQ(TFontManager::Instance().Realize(lf)->HasGlyphs(c.Text), c.Expected)
            << c.Family << " " << c.Text;
    }
}
