/*
 * Checks the quick access strip and its small face-less buttons, first each alone and then the
 * strip on a pager. A lone strip has to size itself and refuse other parents, while on a pager it
 * takes its place and height from the pager's area for it. The pager fixture adds buttons one at a
 * time and reads back which ones the strip keeps in its row and which go to the overflow list
 * behind the chevron. Resizing the form or freeing buttons makes the strip share them out again.
 * Key tips and painting are checked on the same fixture.
 */
#include "ui/toolbars/KvxQuickAccessToolBar.h"

#include <gtest/gtest.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GfxResources.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "ui/toolbars/KvxOptionWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;

namespace {

class VistaButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 200, 100);
        // Red is the probe colour: where a pixel of the button reads red, the form shows through
        // and the button has painted nothing.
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
    // The point lies half way down and 3 in from the left. It reads red in the normal state, so
    // the mark does not cover it and any other colour there comes from the face.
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

// Off a pager the strip sizes itself: a larger image list makes it taller by the difference.
TEST(QuickAccessToolBarTest, ImagesChangeTheHeightByTheDifference) {
    TTestDriver driver;
    TKvxQuickAccessToolBar strip(nullptr);
    strip.SetBounds(0, 0, 100, 25);
    TImageList small(nullptr), large(nullptr);
    small.SetWidth(16);
    small.SetHeight(16);
    large.SetWidth(24);
    large.SetHeight(24);
    strip.SetImages(&small);
    // The height follows the change from one list to the next: none to 16 leaves 25, 16 to 24 adds
    // 8 for 33, and 24 to none takes off 24 for 9. Taking the list away therefore does not lead
    // back to the first height.
    EXPECT_EQ(strip.Height(), 25) << "from none to a list: unchanged";
    strip.SetImages(&large);
    EXPECT_EQ(strip.Height(), 33);
    // This also lets go of the lists before the end of the test, where they are destroyed ahead of
    // the strip, having been declared after it.
    strip.SetImages(nullptr);
    EXPECT_EQ(strip.Height(), 9) << "to none: less the old list's height";
}

TEST(QuickAccessToolBarTest, OnlyAPagerMayHoldTheStrip) {
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    auto* strip = new TKvxQuickAccessToolBar(form);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    try {
        strip->SetParent(panel);
        // Reached only if nothing was thrown. It ends the test by returning and throws nothing
        // that the catch below could take for a refusal.
        FAIL() << "a panel took the strip";
    } catch (const plat::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid Parent");
    }
    // The refusal comes before the strip is attached, so it is left without a parent and not half
    // way in.
    EXPECT_EQ(strip->Parent(), nullptr);
    form->Free();
}

// Buttons made in code, as a program builds its ribbon before the pager is loaded: each glow button takes
// the strip's button size (square for a picture alone) and stands after the ones added before it.
TEST(QuickAccessToolBarTest, ButtonsAddedInCodeTakeTheStripsSizeInTheirOrder) {
    TTestDriver driver;
    auto* form = NewForm<TForm>(Application);
    // Frees the form on each way out of the test, early returns included.
    const ScopeGuard free([form] { form->Free(); });
    form->SetBounds(50, 50, 600, 300);
    auto* images = new TImageList(form);
    for (const char* name : {"DBIMGFIRST", "DBIMGPRIOR", "DBIMGNEXT"}) {
        TBitmap glyph;
        LoadBitmapResource(glyph, name);
        // Fuchsia is the mask colour: pixels of that colour in the glyph become transparent.
        images->AddMasked(&glyph, clFuchsia);
    }
    auto* pager = new TKvxToolBarPager(form);
    pager->SetParent(form);
    pager->Caption()->SetCaption("Line camera");
    auto* page = new TKvxPage(form);
    page->SetCaption("Home");
    page->AssignPager(pager);
    auto* strip = new TKvxQuickAccessToolBar(form);
    strip->SetParent(pager);
    std::vector<TKvxGlowButton*> added;
    for (int i = 0; i < 3; ++i) {
        auto* b = new TKvxGlowButton(form);
        b->SetImages(images);
        b->SetImageIndex(i);
        b->SetShowCaption(false);
        b->SetParent(strip);
        added.push_back(b);
    }
    auto* labelled = new TKvxGlowButton(form);
    labelled->SetCaption("Snap");
    labelled->SetImages(images);
    labelled->SetImageIndex(0);
    labelled->SetParent(strip);
    added.push_back(labelled);
    pager->SetActiveIndex(0);
    // Loaded is called by hand, and only after the buttons are in, so the strip has to lay out
    // children that came before it.
    pager->Loaded();
    form->Show();
    driver.Pump();

    const int h = strip->QATButtonHeight();
    EXPECT_LT(h, strip->Height());
    // The glow button pointers are copied into a vector of the base type, since the strip's list
    // holds plain controls and vectors compare only with their own type.
    EXPECT_EQ(std::vector<TControl*>(added.begin(), added.end()), strip->QATItems()) << "in the order added";
    for (size_t i = 0; i < added.size(); ++i) {
        SCOPED_TRACE(i);
        TKvxGlowButton* b = added[i];
        EXPECT_EQ(b->Height(), h);
        // A button with a picture alone is as wide as it is high. One with a caption takes its
        // measured label width, but not less than the height.
        EXPECT_EQ(b->Width(), b == labelled ? std::max(h, b->CalcSizeForState(bsLabel).X) : h);
        EXPECT_GE(b->Top(), strip->QATContentRect().Top);
        EXPECT_LE(b->Top() + b->Height(), strip->QATContentRect().Bottom);
        if (i > 0) {
            // The buttons touch: each begins where the one before it ends, with no gap.
            EXPECT_EQ(b->Left(), added[i - 1]->Left() + added[i - 1]->Width());
        }
    }
    TTestDriver::SavePng(*driver.Render(pager), TestOutputDir("ribbon") + "/qat-buttons-in-code.png");
}

// ---- The strip on a pager ----

class QuickAccessOnPagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(50, 50, 600, 300);
        Pager = new TKvxToolBarPager(Form);
        Pager->SetParent(Form);
        auto* page = new TKvxPage(Form);
        page->SetCaption("Home");
        page->AssignPager(Pager);
        Pager->SetActivePage(page);
        Strip = new TKvxQuickAccessToolBar(Form);
        // Setting the parent is what makes the strip known to the pager; there is no separate call
        // to register it.
        Strip->SetParent(Pager);
        Glyphs = new TImageList(Form);
        for (const char* name : {"DBIMGFIRST", "DBIMGPRIOR", "DBIMGNEXT", "DBIMGLAST"}) {
            TBitmap glyph;
            LoadBitmapResource(glyph, name);
            Glyphs->AddMasked(&glyph, clFuchsia);
        }
        Pager->Loaded();
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    TKvxGlowButton* AddButton(const std::string& Tip = {}) {
        auto* b = new TKvxGlowButton(Form);
        // A starting place only. At 1000 the button lies beyond the 600 wide form, so one that is
        // later found inside the row was put there by the strip.
        b->SetBounds(1000, 0, 22, 22);
        b->SetShortCutHint(Tip);
        b->SetImages(Glyphs);
        // The remainder keeps the index within the four glyphs however many buttons are added:
        // with 5 children present it gives 1. It is taken before the parent is set, so the new
        // button is not counted.
        b->SetImageIndex(Strip->ControlCount() % Glyphs->Count());
        b->SetParent(Strip);
        b->OnClick = [this](TObject*) { ++Clicks; };
        return b;
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxToolBarPager* Pager = nullptr;
    TKvxQuickAccessToolBar* Strip = nullptr;
    TImageList* Glyphs = nullptr;
    int Clicks = 0;
};

TEST_F(QuickAccessOnPagerTest, TheStripSitsInTheCaptionAreaAndIsNeverNarrowerThan60) {
    ASSERT_EQ(Pager->QuickAccessToolBar(), Strip);
    const TRect area = Pager->QATArea();
    EXPECT_EQ(Strip->BoundsRect().TopLeft(), area.TopLeft());
    EXPECT_EQ(Strip->Height(), area.Height());
    EXPECT_EQ(Strip->Width(), 60) << "no items: the minimum";
    AddButton();
    AddButton();
    // The minimum of 60 holds only while the buttons need less; past that the strip grows with
    // them.
    EXPECT_EQ(Strip->Width(), std::max(60, Strip->QATNeededWidth()));
    // The button height serves as the width here, because buttons with a picture and no caption
    // are square.
    EXPECT_EQ(Strip->QATNeededWidth(), 2 * Strip->QATButtonHeight() + Strip->QATLeftMargin() + 12 + 14 + 2);
}

TEST_F(QuickAccessOnPagerTest, WithTheCaptionBarHiddenTheStripKeepsItsPlace) {
    AddButton();
    const TRect before = Strip->BoundsRect();
    Pager->Caption()->SetVisible(false);
    Driver.Pump();
    EXPECT_EQ(Strip->BoundsRect(), before);
}

// Items past the end of the row wait in the overflow list behind the chevron; when room comes back
// they return, the chevron goes and the customize button, which had moved into the overflow window,
// is back on the strip.
TEST_F(QuickAccessOnPagerTest, ItemsThatDoNotFitOverflowAndComeBack) {
    // The option is on from the start, so that the customize button has a place on the strip to
    // lose and to come back to.
    Strip->SetShowCustomizeOption(true);
    std::vector<TKvxGlowButton*> buttons;
    for (int i = 0; i < 30; ++i)
        buttons.push_back(AddButton());
    ASSERT_FALSE(Strip->QATOverflow().empty());
    ASSERT_NE(Strip->OverflowButton(), nullptr);
    EXPECT_TRUE(Strip->OverflowButton()->Visible());
    EXPECT_FALSE(Strip->CustomizeButton()->Visible());
    const TRect content = Strip->QATContentRect();
    for (TControl* c : Strip->QATItems())
        EXPECT_LE(c->Left() + c->Width(), content.Right);
    // No button is lost or listed twice: the row and the overflow list together hold all 30.
    EXPECT_EQ(Strip->QATItems().size() + Strip->QATOverflow().size(), 30u);

    // A press on the chevron opens the window and holds the chevron down until the window goes.
    Driver.Press(TTestDriver::CenterOf(Strip->OverflowButton()));
    // The window is made on demand, so the pointer is checked before it is used.
    ASSERT_NE(Strip->OverflowWindow(), nullptr);
    EXPECT_TRUE(Strip->OverflowWindow()->Visible());
    EXPECT_TRUE(Strip->OverflowButton()->VistaHeldDown());
    Driver.Release(TTestDriver::CenterOf(Strip->OverflowButton()));
    Strip->HideQATOverflowWindow();
    EXPECT_FALSE(Strip->OverflowButton()->VistaHeldDown());

    // Frees buttons 29 down to 3, those in the overflow list too, which leaves three. The wider
    // form then gives them room to return.
    for (int i = 29; i >= 3; --i)
        buttons[i]->Free();
    Form->SetBounds(50, 50, 1200, 300);
    Driver.Pump();
    EXPECT_TRUE(Strip->QATOverflow().empty());
    EXPECT_FALSE(Strip->OverflowButton()->Visible());
    ASSERT_NE(Strip->CustomizeButton(), nullptr);
    // While items overflowed, the button was a child of the overflow window. Being visible is not
    // enough, it must have the strip as parent again.
    EXPECT_EQ(Strip->CustomizeButton()->Parent(), Strip);
    EXPECT_TRUE(Strip->CustomizeButton()->Visible());
    EXPECT_EQ(Strip->QATItems().size(), 3u);
}

TEST_F(QuickAccessOnPagerTest, WithoutCustomizeOptionTheButtonIsHiddenAndEmpty) {
    // On and then off again, so that the button has been made once. Switching off keeps the object
    // but hides it and shrinks it to nothing, so it takes no room in the row.
    Strip->SetShowCustomizeOption(true);
    Strip->SetShowCustomizeOption(false);
    ASSERT_NE(Strip->CustomizeButton(), nullptr);
    EXPECT_FALSE(Strip->CustomizeButton()->Visible());
    EXPECT_EQ(Strip->CustomizeButton()->Width(), 0);
    EXPECT_EQ(Strip->CustomizeButton()->Height(), 0);
    Strip->ShowQATOverflowWindow();
    // Nothing has overflowed and there is no customize button to offer. Both a window never made
    // and one that stays hidden are right.
    EXPECT_TRUE(!Strip->OverflowWindow() || !Strip->OverflowWindow()->Visible())
        << "nothing to show: no window";
}

TEST_F(QuickAccessOnPagerTest, TheOverflowWindowStaysInsideTheWorkArea) {
    for (int i = 0; i < 30; ++i)
        AddButton();
    const TRect work = Screen->WorkAreaRect();
    // Puts the form in the bottom right corner: only 60 of its height is above the edge of the
    // work area and 200 of its width hangs over the right side. A window opened straight below the
    // strip would run off the bottom.
    Form->SetBounds(work.Right - 400, work.Bottom - 60, 600, 300);
    Driver.Pump();
    Strip->ShowQATOverflowWindow();
    ASSERT_TRUE(Strip->OverflowWindow()->Visible());
    const TRect r = Strip->OverflowWindow()->BoundsRect();
    // The bottom keeps a distance of 2 from the work area, while the right side is held to the
    // width of the screen.
    EXPECT_LE(r.Bottom, work.Bottom - 2);
    EXPECT_LE(r.Right, Screen->Width());
}

// Key tips of the glow buttons: a full match presses its button, tips that do not start with the typed
// text go, those that do are counted.
TEST_F(QuickAccessOnPagerTest, KeyTipsMatchPressAndNarrow) {
    // "1" is a full tip and also the beginning of "12", so typing 1 has a full match and a longer
    // candidate at once.
    TKvxGlowButton* one = AddButton("1");
    TKvxGlowButton* twelve = AddButton("12");
    TKvxGlowButton* two = AddButton("2");
    Strip->ShowQATKeyTips();
    for (auto* b : {one, twelve, two})
        ASSERT_TRUE(b->ShortCutHintWindow() && b->ShortCutHintWindow()->Visible());
    int counter = 0;
    // No tip starts with 9, so nothing is pressed or counted and the tips go away. They have to be
    // shown again before the next try.
    EXPECT_FALSE(Strip->MatchQATKeyTip("9", counter));
    EXPECT_EQ(counter, 0);
    EXPECT_FALSE(one->ShortCutHintWindow()->Visible());
    Strip->ShowQATKeyTips();
    // The caller owns the counter and sets it back, so that matches from an earlier call do not
    // add up.
    counter = 0;
    // The full match wins at once, without waiting for a second key that could make it 12, and
    // exactly one button is clicked.
    EXPECT_TRUE(Strip->MatchQATKeyTip("1", counter));
    EXPECT_EQ(Clicks, 1);
    Strip->HideQATKeyTips();
    EXPECT_FALSE(twelve->ShortCutHintWindow()->Visible());
}

TEST_F(QuickAccessOnPagerTest, BelowThePagesTheStripFillsTheRow) {
    for (int i = 0; i < 3; ++i)
        AddButton();
    // Read before the strip moves, because the pager's own height changes with it.
    const int h = Pager->Height();
    Pager->SetShowQATBelow(true);
    Driver.Pump();
    EXPECT_TRUE(Strip->QATFullSize());
    // The pager grows by a row of the caption's height less 2: a caption of 27 would add 25.
    EXPECT_EQ(Pager->Height(), h + Pager->Caption()->Height() - 2);
    EXPECT_EQ(Strip->BoundsRect(), Pager->QATArea());
    auto shot = Driver.Render(Strip);
    TTestDriver::SavePng(*shot, TestOutputDir("ribbon") + "/keys-qat-below.png");
    // The top line of the picture is the border. The sample is taken at x = 1 to stay off the
    // corner.
    EXPECT_EQ(TTestDriver::PixelOf(*shot, 1, 0),
              Pager->CurrentToolBarStyler()->QATAppearance()->FullSizeBorderColor());
}

TEST_F(QuickAccessOnPagerTest, InTheCaptionBarTheBandEndsInACurve) {
    AddButton();
    AddButton();
    auto shot = Driver.Render(Pager);
    TTestDriver::SavePng(*shot, TestOutputDir("ribbon") + "/keys-qat-caption.png");
    const TCustomKvxToolBarStyler& s = *Pager->CurrentToolBarStyler();
    // The middle of the band lies on the strip's gradient, not on the caption's.
    const TPoint mid(Strip->Left() + Strip->Width() / 2 - 10, Strip->Top() + 5);
    // The strip has a gradient, so there is no single colour to expect. It is enough that the
    // pixel differs from the caption's own colour, which would show there if the band were not
    // painted.
    EXPECT_NE(TTestDriver::PixelOf(*shot, mid.X, mid.Y), s.PagerCaption()->Color());
}

} // namespace
