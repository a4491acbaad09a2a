// The headless display hides a window as a desktop does: the window manager lets a hidden top-level
// window go (a minimized one too, which would otherwise come back with its owner), and nothing of the
// window's picture stays to be seen until the program shows it again.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/backend/Headless.h"
#include "platform/gfx/ChangeMap.h"
#include "platform/gfx/Surface.h"

using namespace plat;

namespace {

void Fill(TImageSurface& Image, uint32_t Colour) {
    for (int y = 0; y < Image.Height(); ++y)
        std::fill(Image.Row(y), Image.Row(y) + Image.Width(), Colour);
}

} // namespace

TEST(HeadlessDisplay, AHiddenWindowIsLetGoAndShowsNothingUntilShownAgain) {
    struct TCase {
        const char* Name;
        bool Popup;
        bool MinimizedFirst;
    };
    for (const TCase& c : {TCase{"window", false, false}, TCase{"minimized window", false, true},
                           TCase{"pop-up", true, false}}) {
        SCOPED_TRACE(c.Name);
        THeadlessBackend display(800, 600);
        TNativeWindowSpec spec;
        spec.Bounds = Bounds(10, 10, 80, 60);
        spec.Popup = c.Popup;
        const TNativeWindow w = display.CreateWindow(spec);
        TChangeMap all;
        all.Reset(80, 60, true);
        display.ShowWindow(w, true, false);
        TImageSurface red(80, 60), blue(80, 60);
        Fill(red, 0xFFFF0000u);
        Fill(blue, 0xFF0000FFu);
        display.Present(w, red, Bounds(0, 0, 80, 60), all);
        if (c.MinimizedFirst) {
            display.SetState(w, SIZE_MINIMIZED);
            ASSERT_TRUE(display.Iconic(w));
        }
        display.ShowWindow(w, false, false);
        EXPECT_FALSE(display.Viewable(w));
        EXPECT_FALSE(display.Iconic(w)) << "kept as an icon, to come back with its owner";
        EXPECT_EQ(display.Shown(w), nullptr) << "the hidden window's picture is still there";

        // Shown again, the display has nothing of the old picture to keep: the first present is taken whole,
        // whatever its changes say.
        display.ShowWindow(w, true, false);
        TChangeMap none;
        none.Reset(80, 60, false);
        display.Present(w, blue, Bounds(0, 0, 80, 60), none);
        const TImageSurface* shown = display.Shown(w);
        ASSERT_NE(shown, nullptr);
        int wrong = 0;
        for (int y = 0; y < shown->Height(); ++y)
            for (int x = 0; x < shown->Width(); ++x)
                wrong += shown->Row(y)[x] != blue.Row(y)[x];
        EXPECT_EQ(wrong, 0) << "pixels not shown after the show";
    }
}
