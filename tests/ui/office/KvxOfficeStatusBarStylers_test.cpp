// LUMETRA_UNITY_ALONE: takes the status bar's styler names in with a using-directive; beside the pager's in one unit they are ambiguous.
#include "ui/office/KvxOfficeStatusBarStylers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gfx/Surface.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Paint.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/KvxOfficeStatusBar.h"

using namespace plat;
using namespace ui;
using namespace ui::statusbar;

namespace {

// Fixture that shows a form with a real window, so a bar placed on it can be painted and its
// update region queried. Tests that only look at a styler's values build it on the stack with no
// owner.
class StatusBarStylerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(50, 50, 500, 100);
        Form->Show();
        Driver.Pump();
    }
    // Gives a bar owned by the form, with two text panels. The final pump carries out the pending
    // paint, so an update region seen later comes from what the test did after this call.
    TKvxOfficeStatusBar* NewBar() {
        auto* bar = new TKvxOfficeStatusBar(Form);
        bar->SetParent(Form);
        bar->Panels()->Add()->SetText("Ready");
        bar->Panels()->Add()->SetText("More");
        Driver.Pump();
        return bar;
    }
    // Asks whether any part of the bar waits for repainting. The query leaves the region as it is,
    // so it can be asked again until the next pump paints the bar.
    static bool Invalid(TKvxOfficeStatusBar* Bar) {
        TRect r;
        return GetUpdateRect(Bar->WindowHandle(), &r, false);
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
};

// Colours are written with blue in the high byte and red in the low one: 0xFADDC6 is red C6, green
// DD, blue FA, a light blue.
TEST_F(StatusBarStylerTest, ANewOfficeStylerShowsTheOffice2003BluePreset) {
    TKvxOfficeStatusBarOfficeStyler styler(nullptr);
    EXPECT_EQ(styler.Style(), statusbar::psOffice2003Blue);
    EXPECT_EQ(styler.BorderColor(), 0xE4AE88);
    EXPECT_EQ(styler.PanelAppearanceLight()->Color(), 0xFADDC6);
    EXPECT_EQ(styler.PanelAppearanceLight()->ColorTo(), 0xE2A982);
    EXPECT_EQ(styler.PanelAppearanceDark()->TextColor(), 0xFFFFFF);

    // The base class starts with its own colours, not with the blue preset. The same 0x825A3B
    // turns up below as the frame of a bar that has lost its styler.
    TCustomKvxOfficeStatusBarStyler plain(nullptr);
    EXPECT_EQ(plain.BorderColor(), 0x825A3B);
    EXPECT_EQ(plain.PanelAppearanceLight()->ColorMirror(), 0xC0C0C0);
}

// A few colours of each preset, reached the way the application sets them: through the suite style.
TEST_F(StatusBarStylerTest, TheSuiteStyleSelectsEachPreset) {
    // One row per preset: the suite style applied, the status bar style it must select, then
    // sample colours. clNone stands where the preset has no mirror colour. Blue comes last because
    // a new styler already shows it; after the 2007 silver row it is a real change.
    struct TCase {
        TKVXStyle Suite;
        TOfficeStatusBarStyle Expected;
        TColor Border, LightColor, LightMirror, LightText, DarkColorTo, DarkTextColor, LightDownBorder;
    } cases[] = {
        {tsOffice2003Silver, statusbar::psOffice2003Silver, 0xB39698, 0xF7F3F3, 0xE6D8D8, 0x000000, 0xB79B9D,
         0xFFFFFF, 0xB79B9D},
        {tsOffice2003Olive, statusbar::psOffice2003Olive, 0x8CC0B1, 0xCFF0EA, 0x90C3B5, 0x000000, 0x4D846E,
         0xFFFFFF, 0x4D846E},
        {tsOffice2003Classic, statusbar::psOffice2003Classic, 0xC9D1D5, 0xFFFFFF, clNone, 0x000000, 0x808080,
         0xFFFFFF, 0x000000},
        {tsOffice2007Luna, statusbar::psOffice2007Luna, 0xB07D56, 0xF9E6D7, 0xF5D0B3, 0x612009, 0xF5B687,
         0x612009, 0x45667B},
        {tsOffice2007Obsidian, statusbar::psOffice2007Obsidian, 0x414141, 0x414141, 0x30302F, 0xFFFFFF,
         0x635F5E, 0xFFFFFF, 0x45667B},
        {tsWindowsXP, statusbar::psWindowsXP, 0xC0C0C0, clBtnFace, clBtnFace, 0x000000, clBtnFace, 0x000000,
         0x000000},
        {tsWhidbey, statusbar::psWhidbey, 0xA8C0C0, 0xF5F9FA, clNone, 0x000000, 0x7E9898, 0x000000, 0x000000},
        {tsOffice2007Silver, statusbar::psOffice2007Silver, 0x766A61, 0xEBE8E7, 0xB7B0AA, 0x2A2623, 0xC7BBB6,
         0x2A2623, 0x45667B},
        {tsOffice2003Blue, statusbar::psOffice2003Blue, 0xE4AE88, 0xFADDC6, 0xE2A982, 0x000000, 0x9C430F,
         0xFFFFFF, 0x9C430F},
    };
    TKvxOfficeStatusBarOfficeStyler styler(nullptr);
    // The suite style comes in through this interface, not through SetStyle. The pointer is
    // asserted because the loop dereferences it.
    IStyleable* styleable = dynamic_cast<IStyleable*>(&styler);
    ASSERT_NE(styleable, nullptr);
    // One styler runs through all rows, so a preset must also overwrite what the row before left:
    // 2007 Obsidian sets white light-panel text and the Windows XP row after it expects black
    // again.
    for (const TCase& c : cases) {
        styleable->ApplyStyle(c.Suite);
        SCOPED_TRACE(kKVXStyleNames[c.Suite]);
        EXPECT_EQ(styler.Style(), c.Expected);
        EXPECT_EQ(styler.BorderColor(), c.Border);
        EXPECT_EQ(styler.PanelAppearanceLight()->Color(), c.LightColor);
        EXPECT_EQ(styler.PanelAppearanceLight()->ColorMirror(), c.LightMirror);
        EXPECT_EQ(styler.PanelAppearanceLight()->TextColor(), c.LightText);
        EXPECT_EQ(styler.PanelAppearanceDark()->ColorTo(), c.DarkColorTo);
        EXPECT_EQ(styler.PanelAppearanceDark()->TextColor(), c.DarkTextColor);
        EXPECT_EQ(styler.PanelAppearanceLight()->BorderColorDown(), c.LightDownBorder);
    }
}

// A preset writes just the colours it names. The two ASSERTs pin the values after Obsidian, so the
// checks after Silver show that they did not move.
TEST_F(StatusBarStylerTest, PresetsLeaveUnnamedColoursAsTheyWere) {
    TKvxOfficeStatusBarOfficeStyler styler(nullptr);
    styler.SetStyle(statusbar::psOffice2007Obsidian);
    ASSERT_EQ(styler.PanelAppearanceLight()->TextColorHot(), 0x000000);
    ASSERT_EQ(styler.PanelAppearanceLight()->TextColorDown(), 0xFFFFFF);
    styler.SetStyle(statusbar::psOffice2003Silver);
    EXPECT_EQ(styler.PanelAppearanceLight()->TextColorHot(), 0x000000);
    EXPECT_EQ(styler.PanelAppearanceLight()->TextColorDown(), 0xFFFFFF);

    // A value set by hand makes the point clearer: Whidbey does not name this colour, so 0x123456
    // must survive the switch.
    styler.PanelAppearanceDark()->SetTextColorHot(0x123456);
    styler.SetStyle(statusbar::psWhidbey);
    EXPECT_EQ(styler.PanelAppearanceDark()->TextColorHot(), 0x123456);
}

// Follows one bar through three cases: the same style again, the custom style, and a real preset
// handed on by a form styler.
TEST_F(StatusBarStylerTest, CustomKeepsTheColoursAndOnlyRepaints) {
    auto* styler = new TKvxOfficeStatusBarOfficeStyler(Form);
    TKvxOfficeStatusBar* bar = NewBar();
    bar->SetStyler(styler);
    styler->SetStyle(statusbar::psOffice2007Luna);
    // An edit on top of Luna, whose own value here is 0xF9E6D7. Had a later step applied the
    // preset again, that value would be back.
    styler->PanelAppearanceLight()->SetColor(0x010203);
    Driver.Pump();
    ASSERT_FALSE(Invalid(bar));

    styler->SetStyle(statusbar::psOffice2007Luna);
    EXPECT_FALSE(Invalid(bar)) << "the current style again does nothing";

    // Custom changes the style value and requests a repaint, but writes no colours: the edited
    // 0x010203 and Luna's border 0xB07D56 both stay.
    dynamic_cast<IStyleable*>(styler)->ApplyStyle(tsCustom);
    EXPECT_EQ(styler->Style(), statusbar::psCustom);
    EXPECT_EQ(styler->PanelAppearanceLight()->Color(), 0x010203);
    EXPECT_EQ(styler->BorderColor(), 0xB07D56);
    EXPECT_TRUE(Invalid(bar)) << "the bars repaint";

    // A form styler hands the suite style on; tsCustom is never passed by it.
    auto* formStyler = new TKvxFormStyler(Form);
    // Nothing here connects the two stylers directly; they share the form as owner, and that is
    // enough for the suite style to arrive.
    formStyler->SetStyle(tsWhidbey);
    EXPECT_EQ(styler->Style(), statusbar::psWhidbey);
}

// A hot colour shows only on a panel under the mouse, so changing it requests no repaint. Changing
// the normal colour does, which shows that the bar is listening.
TEST_F(StatusBarStylerTest, HotColoursWaitForTheNextRepaint) {
    auto* styler = new TKvxOfficeStatusBarOfficeStyler(Form);
    TKvxOfficeStatusBar* bar = NewBar();
    bar->SetStyler(styler);
    Driver.Pump();
    styler->PanelAppearanceLight()->SetColorHot(0x00FF00);
    EXPECT_FALSE(Invalid(bar));
    styler->PanelAppearanceLight()->SetColor(0x00FF00);
    EXPECT_TRUE(Invalid(bar));
}

// Covers both directions of the link between bar and styler: a styler that is destroyed first,
// with or without the bar's owner, and a bar that is destroyed first.
TEST_F(StatusBarStylerTest, ABarWhoseStylerGoesFallsBackToItsOwn) {
    auto* styler = new TKvxOfficeStatusBarOfficeStyler(Form);
    TKvxOfficeStatusBar* bar = NewBar();
    bar->SetStyler(styler);
    styler->SetStyle(statusbar::psOffice2007Obsidian);
    Driver.Pump();
    // The left pixel of the bottom row belongs to the frame, so it shows the border colour of
    // whichever styler is in force.
    EXPECT_EQ(Driver.Pixel(bar, 0, bar->Height() - 1), 0x414141);

    styler->Free();
    EXPECT_EQ(bar->Styler(), nullptr);
    EXPECT_EQ(bar->CurrentStyler(), bar->InternalStyler());
    Driver.Pump();
    EXPECT_EQ(Driver.Pixel(bar, 0, bar->Height() - 1), 0x825A3B) << "the internal styler's frame";
    EXPECT_EQ(Driver.Pixel(bar, 20, 2), clWhite) << "white upper half of the internal tiles";

    // A styler on another owner: the bar still hears of it.
    auto* foreign = new TKvxOfficeStatusBarOfficeStyler(nullptr);
    bar->SetStyler(foreign);
    delete foreign;
    EXPECT_EQ(bar->CurrentStyler(), bar->InternalStyler());
    // Painting reads the current styler, so this pump would go through a dangling pointer if the
    // bar had kept the deleted one.
    Driver.Pump();

    // And a bar that goes leaves its styler's client list.
    auto* kept = new TKvxOfficeStatusBarOfficeStyler(nullptr);
    bar->SetStyler(kept);
    // Asserted so that the count of 0 after the bar is freed means a removal and not a
    // registration that never happened.
    ASSERT_EQ(kept->Clients().Count(), 1);
    bar->Free();
    EXPECT_EQ(kept->Clients().Count(), 0);
    kept->SetStyle(statusbar::psWhidbey); // would reach the freed bar otherwise
    delete kept;
}

// The handler sits on the target alone, so the three setters on the source are not counted.
// Copying three differing values must still raise a single change event.
TEST_F(StatusBarStylerTest, AppearanceAssignCopiesAllAndTellsOnce) {
    TVistaBackground a, b;
    int changes = 0;
    a.OnChange = [&](TObject*) { ++changes; };
    b.SetColorHot(0x111111);
    b.SetColorMirrorDownTo(0x222222);
    b.SetTextStyle(fsBold);
    a.Assign(&b);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a.ColorHot(), 0x111111);
    EXPECT_EQ(a.ColorMirrorDownTo(), 0x222222);
    EXPECT_EQ(a.TextStyle(), fsBold);
    TKvxHintInfo other;
    EXPECT_ANY_THROW(a.Assign(&other));
}

// Scheme 0 is the precondition for ending at Windows XP. Switching adaptation on changes nothing
// by itself; Loaded applies it, and the test calls that by hand because no layout is read here.
TEST_F(StatusBarStylerTest, ThemeAdaptationWithoutAColourSchemePicksWindowsXP) {
    TKvxOfficeStatusBarOfficeStyler styler(nullptr);
    EXPECT_EQ(DetectXPColorScheme(), 0);
    styler.SetAutoThemeAdapt(true);
    EXPECT_EQ(styler.Style(), statusbar::psOffice2003Blue) << "takes effect after loading";
    styler.Loaded();
    EXPECT_EQ(styler.Style(), statusbar::psWindowsXP);
}

// A hot or pressed panel shows its caption on a pale yellow to orange face in every style; the caption
// must stand out from each colour of that face, in the light panels and the dark ones.
TEST(StatusBarOfficeStyler, HotAndPressedCaptionsStandOutOnTheirFaces) {
    // Brightness from 0 to 255, with red taken from the low byte. The weights add up to 1000, so
    // white gives 255, black 0 and pure red 299 * 255 / 1000 = 76.
    const auto luminance = [](TColor C) {
        return (299 * (C & 0xFF) + 587 * ((C >> 8) & 0xFF) + 114 * ((C >> 16) & 0xFF)) / 1000;
    };
    TKvxOfficeStatusBarOfficeStyler styler(nullptr);
    for (int s = 0; s <= statusbar::psOffice2007Silver; ++s) {
        // Custom has no colours of its own; selecting it would test the previous preset a second
        // time.
        if (s == statusbar::psCustom)
            continue;
        styler.SetStyle(static_cast<TOfficeStatusBarStyle>(s));
        for (const TVistaBackground* a : {styler.PanelAppearanceLight(), styler.PanelAppearanceDark()}) {
            // Pairs the caption colour of a state with the four colours its face is painted from.
            const struct {
                TColor Text;
                std::vector<TColor> Face;
            } states[] = {
                {a->TextColorHot(),
                 {a->ColorHot(), a->ColorHotTo(), a->ColorMirrorHot(), a->ColorMirrorHotTo()}},
                {a->TextColorDown(),
                 {a->ColorDown(), a->ColorDownTo(), a->ColorMirrorDown(), a->ColorMirrorDownTo()}},
            };
            for (const auto& state : states)
                for (const TColor c : state.Face) {
                    // clNone is no colour at all, and a system colour holds an index instead of
                    // red, green and blue, so neither has a brightness to compare.
                    if (c == clNone || IsSystemColor(c) || IsSystemColor(state.Text))
                        continue;
                    EXPECT_GE(std::abs(luminance(state.Text) - luminance(c)), 50)
                        << kOfficeStatusBarStyleNames[s]
                        << (a == styler.PanelAppearanceLight() ? ", light" : ", dark") << std::hex
                        << ": text " << state.Text << " on " << c;
                }
        }
    }
}

// Draws the same bar once per preset and stacks the results in one picture for people to look at.
// The picture itself is not compared with anything.
TEST_F(StatusBarStylerTest, PresetSheetPicture) {
    Form->SetBounds(50, 50, 520, 12 * 22 + 40);
    auto* styler = new TKvxOfficeStatusBarOfficeStyler(Form);
    TKvxOfficeStatusBar* bar = NewBar();
    // The bar aligns itself to the bottom by default; without alNone the bounds set next would not
    // hold.
    bar->SetAlign(alNone);
    bar->SetBounds(0, 0, 500, 19);
    bar->SetStyler(styler);
    bar->Panels()->Clear();
    bar->Panels()->Add()->SetText("Light");
    TKvxOfficeStatusPanel* dark = bar->Panels()->Add();
    dark->SetText("Dark");
    dark->SetAppearanceStyle(psDark);
    TKvxOfficeStatusPanel* button = bar->Panels()->Add();
    button->SetText("Button (hot)");
    button->SetButton(true);
    button->SetWidth(100);
    bar->Panels()->Add()->SetText("<b>Bold</b> and <A href=\"x\">a link</A>");
    // Nine rows of 22 pixels. The bar is 19 high, which leaves a gap of 3 between rows.
    TImageSurface sheet(500, 9 * 22);
    int row = 0;
    for (int s = 0; s <= statusbar::psOffice2007Silver; ++s) {
        if (s == statusbar::psCustom)
            continue;
        styler->SetStyle(static_cast<TOfficeStatusBarStyle>(s));
        Driver.MoveTo(TTestDriver::ScreenPoint(bar, TPoint(150, 8)));
        Driver.Pump();
        auto img = Driver.Render(bar);
        // The frame pixel in the bottom row must differ from a pixel inside the first panel, which
        // a blank bar would fail.
        EXPECT_NE(TTestDriver::PixelOf(*img, 0, 18), TTestDriver::PixelOf(*img, 20, 3))
            << kOfficeStatusBarStyleNames[s];
        // Both bounds keep the copy inside the sheet, whatever the size of the rendered image or
        // the number of styles.
        for (int y = 0; y < img->Height() && row * 22 + y < sheet.Height(); ++y)
            std::copy(img->Row(y), img->Row(y) + std::min(img->Width(), sheet.Width()),
                      sheet.Row(row * 22 + y));
        // Counts the styles drawn, not the enum value, so the skipped custom style leaves no empty
        // row.
        ++row;
    }
    TTestDriver::SavePng(sheet, TestOutputDir("office") + "/statusbar-styler-presets.png");
}

} // namespace
