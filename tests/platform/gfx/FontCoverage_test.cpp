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
