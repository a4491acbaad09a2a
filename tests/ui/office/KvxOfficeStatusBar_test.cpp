// LUMETRA_UNITY_ALONE: takes the status bar's names in with a using-directive; its MixColors beside the glow button's in one unit is ambiguous.
#include "ui/office/KvxOfficeStatusBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backend/InputCodes.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Surface.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemServices.h"
#include "ui/drawing/KvxOfficeHint.h"

using namespace plat;
using namespace ui;
using namespace ui::statusbar;

namespace {

// ---- Drawing routines -------------------------------------------------------------------------------

TEST(StatusBarDrawing, MixColorsKeepsTheEndsAndRoundsBetween) {
    // P is the share of A in percent. Values above 100 give A and values below 0 give B, so a
    // caller need not clamp.
    struct TCase {
        TColor A, B;
        int P;
        TColor Expected;
    } cases[] = {
        {0xA8C0C0, clWhite, 100, 0xA8C0C0},
        {0xA8C0C0, clWhite, 150, 0xA8C0C0},
        {0xA8C0C0, clWhite, 0, clWhite},
        {0xA8C0C0, clWhite, -5, clWhite},
        // 0.8 * 0xC0 + 0.2 * 0xFF = 204.6 -> 205; 0.8 * 0xA8 + 0.2 * 0xFF = 185.4 -> 185
        {0xA8C0C0, clWhite, 80, 0xB9CDCD},
        {0x000000, 0x0000FF, 50, 0x000080}, // 127.5 -> 128 (halves to even)
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MixColors(c.A, c.B, c.P), c.Expected) << std::hex << c.A << " " << c.P;
}

// The result is (Position - Min) / (Max - Min) in percent. With Min 100 and Max 0, position 25
// gives -75 / -100 = 75. An empty range would divide by zero and yields 0 instead. The result is
// not limited to 100: position 150 of 0..100 gives 150, so the painter has to cope with it.
TEST(StatusBarDrawing, ProgressPercentRunsBothWaysAndIsZeroForAnEmptyRange) {
    struct TCase {
        int Min, Max, Position, Expected;
    } cases[] = {
        {0, 100, 50, 50}, {0, 100, 0, 0},   {0, 100, 150, 150}, {10, 10, 5, 0},
        {100, 0, 50, 50}, {100, 0, 25, 75}, {100, 0, 100, 0},   {0, 200, 1, 0}, // 0.5 -> 0
        {-50, 50, 0, 50},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ProgressPercent(c.Min, c.Max, c.Position), c.Expected)
            << c.Min << ".." << c.Max << " @" << c.Position;
}

// Narrows the available width one pixel at a time and collects each new result, which proves the
// order of the shortening steps without depending on the widths of a particular font.
TEST(StatusBarDrawing, EllipsizePathDropsLeadingFoldersAndNeverCutsTheName) {
    TBitmap bmp;
    bmp.SetSize(10, 10);
    TCanvas& canvas = *bmp.Canvas();
    const std::string path = "C:\\Data\\Sub\\file.txt";
    const std::vector<std::string> steps = {"C:\\...\\Sub\\file.txt", "C:\\...\\file.txt", "...\\file.txt",
                                            "file.txt"};
    EXPECT_EQ(EllipsizePath(path, canvas, 10000), path);
    std::vector<std::string> seen;
    for (int w = canvas.TextWidth(path); w >= 0; --w) {
        const std::string s = EllipsizePath(path, canvas, w);
        // While the list is empty the result is compared with the full path, which still fits at
        // the starting width and is not a step. After that it is compared with the last step, so
        // repeats are dropped.
        if (seen.empty() ? s != path : s != seen.back())
            seen.push_back(s);
    }
    EXPECT_EQ(seen, steps);
    // One pixel cannot hold the name, yet it comes back whole; clipping it is left to the drawing
    // code.
    EXPECT_EQ(EllipsizePath(path, canvas, 1), "file.txt");
}

// With no steps there is no band height to compute, so the whole rectangle gets the first colour.
// Right and bottom are exclusive: (11, 11) is the last pixel inside 2..12, and (15, 15) must stay
// untouched.
TEST(StatusBarDrawing, StepGradientWithoutStepsFillsTheFromColour) {
    TBitmap bmp;
    bmp.SetSize(20, 20);
    FillRectColor(*bmp.Canvas(), TRect(0, 0, 20, 20), clWhite);
    FillStepGradient(*bmp.Canvas(), 0x0000FF, 0xFF0000, 0, TRect(2, 2, 12, 12), false);
    EXPECT_EQ(bmp.Canvas()->Pixels(5, 5), 0x0000FF);
    EXPECT_EQ(bmp.Canvas()->Pixels(11, 11), 0x0000FF);
    EXPECT_EQ(bmp.Canvas()->Pixels(15, 15), clWhite);
}

// A 200 x 20 bar painted on white; the fill colours are distinct from white and from one another.
class ProgressPainting : public ::testing::Test {
protected:
    // Start and end colour of each level are equal, so there is no gradient and a pixel can be
    // compared exactly. The percentage text is off because it would cover sampled pixels.
    TGaugeSettings Settings() {
        TGaugeSettings s;
        s.Level0Color = 0x00FF00, s.Level0ColorTo = 0x00FF00;
        s.Level1Color = 0x00FFFF, s.Level1ColorTo = 0x00FFFF;
        s.Level2Color = 0x53A9FF, s.Level2ColorTo = 0x53A9FF;
        s.Level3Color = 0x0000FF, s.Level3ColorTo = 0x0000FF;
        s.ShowPercentage = false;
        s.Font = Bmp.Canvas()->Font();
        return s;
    }
    // The bitmap is 20 pixels wider than the bar, which leaves a white strip where painting past
    // the right edge shows up. It is filled anew each time, so nothing remains from an earlier
    // call.
    void Paint(int Percent, const TGaugeSettings& S) {
        Bmp.SetSize(220, 20);
        FillRectColor(*Bmp.Canvas(), TRect(0, 0, 220, 20), clWhite);
        PaintProgressBar(*Bmp.Canvas(), TRect(0, 0, 200, 20), Percent, S);
    }
    // Samples the middle row, away from the bar's frame.
    TColor At(int X) { return Bmp.Canvas()->Pixels(X, 10); }
    TBitmap Bmp;
};

// Blocks of 7 and gaps of 2 repeat every 9 pixels: a block ends at 9, the gap is 10 and 11, the
// next block runs from 12 to 18, and 19 starts another gap.
TEST_F(ProgressPainting, HalfFillIsGreenBlocksOfSevenPixels) {
    TGaugeSettings s = Settings();
    Paint(50, s);
    EXPECT_EQ(At(4), 0x00FF00);
    EXPECT_EQ(At(9), 0x00FF00);
    EXPECT_EQ(At(10), clWhite) << "a 2-pixel gap after the first block";
    EXPECT_EQ(At(11), clWhite);
    EXPECT_EQ(At(12), 0x00FF00);
    EXPECT_EQ(At(18), 0x00FF00);
    EXPECT_EQ(At(19), clWhite) << "then blocks of 7";
    EXPECT_EQ(At(120), clWhite) << "nothing past half the inner width";
}

TEST_F(ProgressPainting, StackedBarShowsEachLevelInItsRange) {
    TGaugeSettings s = Settings();
    s.Stacked = true;
    // Without blocks there are no gaps, so a sampled position cannot fall between two blocks by
    // chance. At 95 percent the fill ends near x 190, which is why 196 is still white.
    s.CompletionSmooth = true;
    Paint(95, s);
    EXPECT_EQ(At(60), 0x00FF00);
    EXPECT_EQ(At(160), 0x00FFFF);
    EXPECT_EQ(At(185), 0x53A9FF);
    EXPECT_EQ(At(196), clWhite);
}

// ProgressPercent can exceed 100, so the painter must limit the fill itself. 400 percent is tried
// in all four combinations of smooth and stacked.
TEST_F(ProgressPainting, PositionsBeyondMaxStayInsideTheBar) {
    for (bool smooth : {false, true})
        for (bool stacked : {false, true}) {
            TGaugeSettings s = Settings();
            s.CompletionSmooth = smooth;
            s.Stacked = stacked;
            Paint(400, s);
            for (int x = 200; x < 220; ++x)
                ASSERT_EQ(At(x), clWhite) << "x " << x << " smooth " << smooth << " stacked " << stacked;
        }
}

// ---- The bar on a form ------------------------------------------------------------------------------

TColor PixelAt(TImageSurface& img, int x, int y) {
    return TTestDriver::PixelOf(img, x, y);
}

// Fixture with an empty bar on a visible form. The bar exists before the form is shown, and the
// pump paints it, so a test starts with nothing waiting for repaint unless it adds panels.
class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(50, 50, 600, 120);
        Bar = new TKvxOfficeStatusBar(Form);
        Bar->SetParent(Form);
        Form->Show();
        Driver.Pump();
    }
    // Appends a panel at the right end. The bar's collection owns it, so the pointer is dead after
    // Panels()->Clear().
    TKvxOfficeStatusPanel* AddPanel(TKvxOfficeStatusPanelStyle Style, int Width,
                                    const std::string& Text = {}) {
        TKvxOfficeStatusPanel* p = Bar->Panels()->Add();
        p->SetStyle(Style);
        p->SetWidth(Width);
        p->SetText(Text);
        return p;
    }
    // The area waiting for repaint in bar coordinates, or an all-zero rectangle when there is
    // none, so the result compares directly with PanelRect.
    TRect UpdateRect() {
        TRect r;
        return GetUpdateRect(Bar->WindowHandle(), &r, false) ? r : TRect(0, 0, 0, 0);
    }
    // The driver's mouse calls take screen positions; this converts from bar coordinates.
    TPoint At(int X, int Y) { return TTestDriver::ScreenPoint(Bar, TPoint(X, Y)); }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxOfficeStatusBar* Bar = nullptr;
};

TEST_F(StatusBarTest, StretchPanelTakesWhatTheOthersLeave) {
    const int W = Bar->Width(), H = Bar->Height();
    // In the first row the five fixed panels add up to 300, so panel 5 gets 300 to W and its own
    // width of 970 is ignored. Rectangles leave one row free at the top and bottom. A last panel
    // that stretches ends at W, one that merely reaches the edge ends at W - 1.
    struct TCase {
        int Stretch;
        std::vector<int> Widths;
        std::vector<TRect> Rects;
    } cases[] = {
        {5,
         {100, 50, 50, 50, 50, 970},
         {{0, 1, 100, H - 1},
          {100, 1, 150, H - 1},
          {150, 1, 200, H - 1},
          {200, 1, 250, H - 1},
          {250, 1, 300, H - 1},
          {300, 1, W, H - 1}}},
        // The others are wider than the bar: the stretch panel has no width and starts where 4 ends.
        {5,
         {300, 300, 50, 50, 50, 970},
         {{0, 1, 300, H - 1},
          {300, 1, 600, H - 1},
          {600, 1, 650, H - 1},
          {650, 1, 700, H - 1},
          {700, 1, 750, H - 1},
          {750, 1, 750, H - 1}}},
        // No stretch panel: the last one reaches the right edge whatever its width.
        {-1, {100, 100, 10}, {{0, 1, 100, H - 1}, {100, 1, 200, H - 1}, {200, 1, W - 1, H - 1}}},
        // A middle stretch panel: the last panel's hit rectangle still reaches the edge.
        {1, {100, 10, 100}, {{0, 1, 100, H - 1}, {100, 1, W - 100, H - 1}, {W - 100, 1, W - 1, H - 1}}},
    };
    for (const TCase& c : cases) {
        Bar->Panels()->Clear();
        for (int w : c.Widths)
            AddPanel(psText, w);
        // Has to follow the adding of panels: an index that does not exist yet would be ignored.
        // The ASSERT below catches that.
        Bar->SetStretchPanel(c.Stretch);
        ASSERT_EQ(Bar->StretchPanel(), c.Stretch);
        for (size_t i = 0; i < c.Rects.size(); ++i)
            EXPECT_EQ(Bar->PanelRect(int(i)), c.Rects[i]) << "stretch " << c.Stretch << " panel " << i;
    }
    // Three panels remain from the last row, so index 7 has no panel and answers with -1 in all
    // four sides.
    EXPECT_EQ(Bar->PanelRect(7), TRect(-1, -1, -1, -1));
    EXPECT_EQ(Bar->PanelAt(W - 2), 2) << "right of the painted last panel still hits it";
    // 3 equals the panel count and -2 lies below the lowest value; the 1 from the last row must
    // survive both.
    Bar->SetStretchPanel(3);
    Bar->SetStretchPanel(-2);
    EXPECT_EQ(Bar->StretchPanel(), 1) << "values outside -1..Count-1 are ignored";
}

// An auto-sized panel is as wide as its text plus 12, but never narrower than its minimum width.
// The size grip is off so that its room does not enter the result.
TEST_F(StatusBarTest, AutoSizeMeasuresTheTextOrTheKeyName) {
    Bar->SetSizeGrip(false);
    TKvxOfficeStatusPanel* text = AddPanel(psText, 50);
    TKvxOfficeStatusPanel* num = AddPanel(psNumLock, 50);
    TKvxOfficeStatusPanel* tiny = AddPanel(psText, 50, "x");
    AddPanel(psText, 50);
    text->SetAutoSize(true);
    num->SetAutoSize(true);
    tiny->SetMinWidth(40);
    tiny->SetAutoSize(true);

    Bar->Canvas()->SetFont(Bar->Font());
    // Measured is the string that decides the width. It differs from Text for a lock key panel,
    // which keeps room for its key name while the key is off and does not jump when it is pressed.
    struct TCase {
        TKvxOfficeStatusPanel* Panel;
        std::string Text;
        std::string Measured;
        int MinWidth;
    } cases[] = {
        {text, "X=123.456", "X=123.456", 20},
        {text, "X=1", "X=1", 20},
        {num, "", "NUM", 20}, // Num Lock off: still the width of "NUM"
        {tiny, "x", "x", 40},
    };
    for (const TCase& c : cases) {
        c.Panel->SetText(c.Text);
        Bar->AutoSizePanels();
        TRect calc;
        // The same routine that draws panel text reports its extent in calc, so the expected width
        // follows the font in use. For "x" that extent plus 12 stays under 40, and the minimum
        // width wins.
        DrawPanelText(*Bar->Canvas(), taLeftJustify, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
                      TRect(0, 0, 1000, 100), c.Measured, Bar->Font(), true, false, Bar->AntiAlias(), true,
                      calc);
        EXPECT_EQ(c.Panel->Width(), std::max(calc.Right - calc.Left + 12, c.MinWidth)) << c.Text;
        EXPECT_GT(calc.Right - calc.Left, 0);
    }
}

// Setting the text measures at once, although the bar has no parent. It must do so without
// creating a window, which the handle check confirms.
TEST(StatusBarLayoutWithoutWindow, AutoSizeMeasuresBeforeTheBarHasAParent) {
    TTestDriver driver;
    TKvxOfficeStatusBar bar(nullptr);
    TKvxOfficeStatusPanel* p = bar.Panels()->Add();
    p->SetStyle(psText);
    p->SetAutoSize(true);
    p->SetText("Measured without a window");
    EXPECT_GT(p->Width(), 60);
    EXPECT_FALSE(bar.HandleAllocated());
}

// The grip takes 16 pixels. They must come on top of a fresh measurement, not on top of the
// current width, or each layout pass would widen the panel again.
TEST_F(StatusBarTest, GripRoomIsAddedToTheLastAutoSizePanelOnce) {
    AddPanel(psText, 50, "first");
    TKvxOfficeStatusPanel* last = AddPanel(psText, 50, "last panel");
    last->SetAutoSize(true);
    // Taken with the grip still on, as it is by default, and compared at the end with the width
    // after many passes.
    const int measured = last->Width();
    Bar->SetSizeGrip(false);
    Bar->AutoSizePanels();
    const int withoutGrip = last->Width();
    Bar->SetSizeGrip(true);
    for (int i = 0; i < 3; ++i) {
        Bar->AutoSizePanels();
        // The first and third round really change the text and so force a new layout; the second
        // sets the same text again.
        last->SetText(i % 2 ? "last panel" : "last panel!");
        last->SetText("last panel");
    }
    EXPECT_EQ(last->Width(), withoutGrip + 16);
    EXPECT_EQ(measured, withoutGrip + 16);
}

// Panel texts may change often, so a change must cost no more than one panel's repaint, and an
// equal text nothing at all.
TEST_F(StatusBarTest, SetTextMarksOnlyItsOwnPanelAndNeverPaintsAtOnce) {
    AddPanel(psText, 100, "a");
    TKvxOfficeStatusPanel* second = AddPanel(psHTML, 100, "b");
    AddPanel(psText, 100, "c");
    Driver.Pump();
    // Starts from a painted bar; otherwise the rectangles below would include leftovers from
    // adding the panels.
    ASSERT_EQ(UpdateRect(), TRect(0, 0, 0, 0));

    second->SetText("b");
    EXPECT_EQ(UpdateRect(), TRect(0, 0, 0, 0)) << "an unchanged text repaints nothing";
    second->SetText("B");
    EXPECT_EQ(UpdateRect(), Bar->PanelRect(1)) << "a new text invalidates its panel only";
    second->SetText("b"); // case matters
    EXPECT_EQ(second->Text(), "b");

    // Counts the frames the backend has shown. If SetText painted directly instead of
    // invalidating, the number would go up before the pump.
    const int presents = Driver.Backend().Presents();
    second->SetText("<b>bold</b>");
    EXPECT_EQ(Driver.Backend().Presents(), presents) << "painting waits for the paint request";
    Driver.Pump();
    EXPECT_EQ(UpdateRect(), TRect(0, 0, 0, 0));
}

// With one panel, 0 is the sole valid index; 1 equals the count and is already outside.
TEST_F(StatusBarTest, GetItemOutsideThePanelsRaises) {
    AddPanel(psText, 50);
    EXPECT_NO_THROW(Bar->Panels()->GetItem(0));
    EXPECT_THROW(Bar->Panels()->GetItem(1), EListError);
    EXPECT_THROW(Bar->Panels()->GetItem(-1), EListError);
}

// Advances a controlled clock in small steps and notes when the text changes, which shows both
// that no second is skipped and how late each one appears.
TEST_F(StatusBarTest, TimePanelChangesOncePerSecondAtMostATickLate) {
    TKvxOfficeStatusPanel* clock = AddPanel(psTime, 80);
    clock->SetTimeFormat("hh:nn:ss");
    // Starting 50 ms before a full second puts the first change early in the run. 3500 ms later it
    // is 10:00:04.450, so four full seconds have passed.
    Driver.Clock().SetLocalNow(ComposeDateTime(EncodeDate(2026, 12, 11), EncodeTime(10, 0, 0, 950)));
    std::vector<std::string> texts;
    std::vector<int> lateness; // milliseconds past the full second when the text changed
    for (int elapsed = 10; elapsed <= 3500; elapsed += 10) {
        Driver.Advance(10, 10);
        if (!clock->Text().empty() && (texts.empty() || texts.back() != clock->Text())) {
            texts.push_back(clock->Text());
            // The run starts 950 ms into a second, so a change seen at elapsed 100 gives 1050 %
            // 1000 = 50 ms late. The limit of 100 below is one tick of the bar.
            lateness.push_back((950 + elapsed) % 1000);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"10:00:01", "10:00:02", "10:00:03", "10:00:04"}));
    for (size_t i = 0; i < lateness.size(); ++i)
        EXPECT_LE(lateness[i], 100) << texts[i];
}

TEST_F(StatusBarTest, LockKeyPanelsFollowTheKeys) {
    UI_HEADLESS_ONLY(Driver);
    TKvxOfficeStatusPanel* num = AddPanel(psNumLock, 50);
    TKvxOfficeStatusPanel* caps = AddPanel(psCapsLock, 50);
    TKvxOfficeStatusPanel* scroll = AddPanel(psScrollLock, 50);
    // The toggle state outlives this test, so the guard clears all three keys even when an
    // assertion ends the test early.
    auto reset = ScopeGuard([] {
        for (uint16_t vk : {VK_NUMLOCK, VK_CAPITAL, VK_SCROLL})
            SetKeyToggled(vk, false);
    });
    SetKeyToggled(VK_NUMLOCK, true);
    SetKeyToggled(VK_SCROLL, true);
    // The panels notice a key on the bar's next tick, so 100 ms have to pass before the text is
    // checked. A key that is off gives an empty text.
    Driver.Advance(100, 10);
    EXPECT_EQ(num->Text(), "NUM");
    EXPECT_EQ(caps->Text(), "");
    EXPECT_EQ(scroll->Text(), "SCRL");
    SetKeyToggled(VK_NUMLOCK, false);
    SetKeyToggled(VK_CAPITAL, true);
    Driver.Advance(100, 10);
    EXPECT_EQ(num->Text(), "");
    EXPECT_EQ(caps->Text(), "CAP");
}

// The red pixels of a panel's text area (blink shows and hides red text).
int RedPixels(TImageSurface& img, const TRect& R) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            const TColor c = PixelAt(img, x, y);
            // Red is the low byte. The limits are loose enough to accept glyph edges blended with
            // the background, but not the bar's own colours or black text.
            if ((c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60)
                ++n;
        }
    return n;
}

// Renders the bar after each of 22 ticks, records whether red text is visible and counts the
// switches between visible and hidden.
TEST_F(StatusBarTest, BlinkingTextAlternatesWithTheTickCounter) {
    // The tag must work in both spellings; the closing tag is upper case in both runs, so the pair
    // may also differ in case.
    for (const char* tag : {"<BLINK>", "<blink>"}) {
        Bar->Panels()->Clear();
        AddPanel(psHTML, 200, std::string("<FONT color=\"clRed\">") + tag + "ALERT</BLINK></FONT>");
        std::vector<bool> shown;
        for (int tick = 0; tick < 22; ++tick) {
            Driver.Advance(100, 10);
            auto img = Driver.Render(Bar);
            shown.push_back(RedPixels(*img, TRect(1, 1, 200, Bar->Height() - 1)) > 0);
        }
        // Checked as a range below because the first sample may fall anywhere within a blink
        // phase.
        int changes = 0;
        for (size_t i = 1; i < shown.size(); ++i)
            changes += shown[i] != shown[i - 1];
        EXPECT_GE(changes, 3) << tag << ": the text must appear and disappear twice per 2.2 s";
        EXPECT_LE(changes, 5) << tag;
    }
}

// Builds a list of 12 x 12 images in one solid colour each, in the given order, so a single pixel
// tells which image was drawn. The owner frees the list.
TCustomImageList* MakeFrames(TComponent* Owner, std::initializer_list<TColor> Colours) {
    auto* list = new TCustomImageList(Owner);
    list->SetWidth(12);
    list->SetHeight(12);
    for (TColor c : Colours) {
        TBitmap bmp;
        bmp.SetSize(12, 12);
        FillRectColor(*bmp.Canvas(), TRect(0, 0, 12, 12), c);
        list->Add(&bmp, nullptr);
    }
    return list;
}

// With four frames the index runs 1, 2, 3 and back to 0. The frame list can shrink while a panel
// still holds a high index, so the index has to be checked against the current count on each tick.
TEST_F(StatusBarTest, AnimationStepsEachTickAndWrapsWhenTheListShrinks) {
    TCustomImageList* frames = MakeFrames(Form, {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF});
    TKvxOfficeStatusPanel* anim = AddPanel(psAnimation, 60);
    anim->SetAnimationImages(frames);
    anim->SetAnimated(true);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        Driver.Advance(100, 10);
        seen.push_back(anim->AnimationIndex());
    }
    // The counter starts at 0 and each tick steps once (delay 0).
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2}));

    // Index 3 is the last valid one. Deleting from the back keeps the numbers of the remaining
    // frames; two are left, so 3 no longer exists and the next tick gives 0.
    anim->SetAnimationIndex(3);
    frames->Delete(3);
    frames->Delete(2);
    Driver.Advance(100, 10);
    EXPECT_EQ(anim->AnimationIndex(), 0) << "an index past the shrunk list starts again";
    Driver.Advance(100, 10);
    EXPECT_EQ(anim->AnimationIndex(), 1);

    // The index stands at 1, which would draw green. Red proves that a panel that is not animated
    // shows frame 0 whatever its index.
    anim->SetAnimated(false);
    Driver.Advance(100, 10);
    auto img = Driver.Render(Bar);
    EXPECT_EQ(PixelAt(*img, 8, Bar->Height() / 2), 0x0000FF) << "frame 0 while not animated";
}

// Four panels of 50 make x 175 panel 3, x 60 panel 1 and x 10 panel 0.
TEST_F(StatusBarTest, PanelClicksReportTheIndexOrMinusOne) {
    std::vector<int> clicks, rightClicks, doubleClicks;
    Bar->OnPanelClick = [&](TObject*, int i) { clicks.push_back(i); };
    Bar->OnPanelRightClick = [&](TObject*, int i) { rightClicks.push_back(i); };
    Bar->OnPanelDblClick = [&](TObject*, int i) { doubleClicks.push_back(i); };
    // Clicked while the bar has no panels: the event still fires, with -1, so a handler must not
    // use the index unchecked.
    Driver.Click(At(100, 8));
    for (int w : {50, 50, 50, 50})
        AddPanel(psText, w);
    Driver.Click(At(175, 8));
    Driver.Click(At(60, 8), tbRight);
    // A double click also counts as two clicks, which is where the two zeros at the end of the
    // click list come from.
    Driver.DoubleClick(At(10, 8));
    EXPECT_EQ(clicks, (std::vector<int>{-1, 3, 0, 0}));
    EXPECT_EQ(rightClicks, (std::vector<int>{1}));
    EXPECT_EQ(doubleClicks, (std::vector<int>{0}));
}

// Hot and down are tracked separately: hot follows the mouse at once, while down stays with the
// pressed panel until the button is released.
TEST_F(StatusBarTest, ButtonPanelsAloneTakeHotAndDownStates) {
    Bar->SetStyler(new TKvxOfficeStatusBarOfficeStyler(Form));
    AddPanel(psText, 100, "plain");
    TKvxOfficeStatusPanel* button = AddPanel(psText, 100, "button");
    button->SetButton(true);
    AddPanel(psText, 100);
    Driver.MoveTo(At(50, 8));
    EXPECT_EQ(Bar->HotPanel(), -1);
    Driver.MoveTo(At(150, 8));
    EXPECT_EQ(Bar->HotPanel(), 1);
    auto hot = Driver.Render(Bar);
    Driver.Press(At(150, 8));
    EXPECT_EQ(Bar->DownPanel(), 1);
    auto down = Driver.Render(Bar);
    // Moves off the button panel with the mouse button still held: the hot state goes, the down
    // state stays.
    Driver.MoveTo(At(50, 8));
    auto normal = Driver.Render(Bar);
    EXPECT_EQ(Bar->DownPanel(), 1) << "down until release or leaving the bar";
    EXPECT_EQ(Bar->HotPanel(), -1);
    // Takes one pixel of the button panel from each picture, in the upper part of the tile, at the
    // same place so that only the state can make a difference.
    const TColor n = PixelAt(*normal, 150, 3), h = PixelAt(*hot, 150, 3), d = PixelAt(*down, 150, 3);
    EXPECT_NE(h, n);
    EXPECT_NE(d, h);
    EXPECT_EQ(PixelAt(*hot, 50, 3), PixelAt(*normal, 50, 3)) << "the plain panel never lights up";
    // Released over the plain panel, which still has to end the down state of the button panel.
    Driver.Release(At(50, 8));
    EXPECT_EQ(Bar->DownPanel(), -1);
}

// Replaces the process-wide link launcher for the life of the object and puts the previous one
// back at the end. Targets are recorded instead of opened, so the test starts no program.
class LinkLauncherScope {
public:
    LinkLauncherScope()
        : FPrevious(SetLinkLauncher([this](const std::string&, const std::vector<std::string>& args) {
              // The target is the last argument. Returning true reports a successful launch to the
              // link service.
              Opened.push_back(args.empty() ? std::string() : args.back());
              return true;
          })) {}
    ~LinkLauncherScope() { SetLinkLauncher(FPrevious); }
    // Declared before FPrevious on purpose: members are built in this order, so the vector exists
    // when the initialiser of FPrevious installs the lambda that writes to it.
    std::vector<std::string> Opened;

private:
    TLinkLauncher FPrevious;
};

// A web or mail target goes to the link service and raises no click event; other targets raise the
// event and open nothing.
TEST_F(StatusBarTest, LinksOpenThroughTheLinkServiceOrTheEvent) {
    LinkLauncherScope launcher;
    std::vector<std::string> clicked, entered;
    Bar->OnAnchorClick = [&](TObject*, const std::string& a) { clicked.push_back(a); };
    Bar->OnAnchorEnter = [&](TObject*, const std::string& a) { entered.push_back(a); };
    TKvxOfficeStatusPanel* panel = AddPanel(psHTML, 300);
    struct TCase {
        const char* Target;
        std::vector<std::string> Opened;
        std::vector<std::string> Clicked;
    } cases[] = {
        {"http://x", {"http://x"}, {}},
        {"mailto:y", {"mailto:y"}, {}},
        {"file:///x", {}, {}}, // looks like a web link, but the service refuses local files
        {"local", {}, {"local"}},
    };
    for (const TCase& c : cases) {
        launcher.Opened.clear();
        clicked.clear();
        panel->SetText(std::string("<A href=\"") + c.Target + "\">the link text</A>");
        Driver.Pump();
        // Makes sure that the point really lies on the link, so an empty result after the click
        // says something about the target and not about a missed position.
        ASSERT_EQ(Bar->AnchorAt(10, 9), c.Target);
        Driver.Click(At(10, 9));
        EXPECT_EQ(launcher.Opened, c.Opened) << c.Target;
        EXPECT_EQ(clicked, c.Clicked) << c.Target;
    }
    EXPECT_EQ(Bar->AnchorAt(290, 9), "");
    // Leaves the link first, so that the next move counts as entering it. The panel still holds
    // the last row's link, hence "local".
    Driver.MoveTo(At(290, 9));
    Driver.MoveTo(At(10, 9));
    EXPECT_EQ(Bar->Cursor(), crHandPoint);
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered.back(), "local");
    Driver.MoveTo(At(290, 9));
    EXPECT_EQ(Bar->Cursor(), crDefault);
}

// Sends the hint request to the bar directly, so neither mouse movement nor the hint delay is
// involved. The bar answers by putting its carrier control, filled for the spot under the cursor,
// in its own place.
TEST_F(StatusBarTest, HintRequestsShowTheCarrierWithThePanelOrLinkHint) {
    TKvxOfficeStatusPanel* plain = AddPanel(psText, 100, "plain");
    plain->OfficeHint()->SetTitle("Frames per second");
    TKvxOfficeStatusPanel* html = AddPanel(psHTML, 200, "<A href=\"http://x\">link</A>");
    html->OfficeHint()->SetTitle("Link panel");
    Bar->SetAnchorHint(true);
    // The plain panel covers 0 to 100 and the HTML panel 100 to 300. So x 110 is on the link,
    // whose target becomes the notes with no title, and x 280 is in the same panel but beside the
    // link.
    struct TCase {
        TPoint Cursor;
        std::string Title;
        std::string Notes;
        bool Moved;
    } cases[] = {
        {{20, 8}, "Frames per second", "", false},
        {{110, 9}, "", "http://x", true},
        {{280, 9}, "Link panel", "", false},
    };
    for (const TCase& c : cases) {
        THintInfo info;
        info.HintControl = Bar;
        info.CursorPos = c.Cursor;
        info.HintPos = TPoint(-1, -1);
        // A result of 0 means that the hint may be shown.
        EXPECT_EQ(Bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
        EXPECT_EQ(info.HintControl, Bar->HintCarrier());
        EXPECT_EQ(Bar->HintCarrier()->OfficeHint()->Title(), c.Title);
        // A string list ends its text with a line break, which TrimRight removes before the
        // comparison.
        EXPECT_EQ(TrimRight(Bar->HintCarrier()->OfficeHint()->Notes()->Text()), c.Notes);
        // A link's hint moves 10 pixels right of and above the cursor. For a panel the bar leaves
        // the position alone, so the -1 marker must still be there.
        const TPoint screen = Bar->ClientToScreen(c.Cursor);
        if (c.Moved)
            EXPECT_EQ(info.HintPos, TPoint(screen.X + 10, screen.Y - 10));
        else
            EXPECT_EQ(info.HintPos, TPoint(-1, -1));
    }
}

TEST_F(StatusBarTest, TheOfficeHintWindowShowsThePanelUnderTheMouse) {
    UI_HEADLESS_ONLY(Driver);
    TKvxOfficeHint officeHint(Form);
    Bar->SetShowHint(true);
    Bar->SetHint("Status"); // the application's hint machinery asks only controls with a hint
    AddPanel(psText, 100, "fps")->OfficeHint()->SetTitle("Frames per second");
    AddPanel(psText, 100, "mem")->OfficeHint()->SetTitle("Memory in use");
    // Brings the mouse to rest in a panel, waits past the hint delay and returns the hint window,
    // or null if the application shows another kind or none.
    auto hover = [&](int X) {
        // The first move into a panel cancels the previous panel's hint; the next one asks again.
        Driver.MoveTo(At(X, 8));
        Driver.MoveTo(At(X + 1, 8));
        Driver.Advance(Application->HintPause() + 100, 10);
        return dynamic_cast<TKvxOfficeHintWindow*>(Application->HintWindow());
    };
    // Parks the mouse outside the form, so the first hover enters the bar from elsewhere.
    Driver.MoveTo(TPoint(5, 5));
    TKvxOfficeHintWindow* window = hover(40);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsHintShowing());
    EXPECT_EQ(window->Content().Title(), "Frames per second");
    Driver.MoveTo(At(150, 8));
    EXPECT_FALSE(window->IsHintShowing()) << "moving to another panel hides the hint";
    window = hover(160);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsHintShowing());
    EXPECT_EQ(window->Content().Title(), "Memory in use");
}

// The panels themselves must move. A reorder built on Assign would lose settings, since Assign
// leaves out the button flag and the image index.
TEST_F(StatusBarTest, FlipChildrenReordersThePanelsWithAllTheirSettings) {
    TKvxOfficeStatusPanel* a = AddPanel(psText, 100, "a");
    TKvxOfficeStatusPanel* b = AddPanel(psText, 150, "b");
    TKvxOfficeStatusPanel* c = AddPanel(psImage, 120, "c");
    a->SetButton(true);
    c->SetImageIndex(3);
    c->SetHTMLOffsetX(7);
    Bar->FlipChildren(false);
    // With widths 100, 150 and 120, the last panel really occupied everything right of 250, and
    // that width goes to the new first panel. The pointers show that these are the same objects in
    // reverse order.
    ASSERT_EQ(Bar->Panels()->Count(), 3);
    EXPECT_EQ(Bar->Panels()->GetItem(0), c);
    EXPECT_EQ(Bar->Panels()->GetItem(1), b);
    EXPECT_EQ(Bar->Panels()->GetItem(2), a);
    EXPECT_EQ(c->ImageIndex(), 3);
    EXPECT_EQ(c->HTMLOffsetX(), 7);
    EXPECT_TRUE(a->Button());
    EXPECT_EQ(a->Width(), 100) << "the new last panel takes the first width";
    EXPECT_EQ(c->Width(), Bar->ClientWidth() - 250) << "the new first panel takes what the last occupied";
}

// Assign copies a fixed list of properties. The source gets a value unlike the default for each of
// them, and for two that are not on the list, so both sides of the rule are checked.
TEST_F(StatusBarTest, PanelAssignCopiesItsListAndRefusesOtherSources) {
    TKvxOfficeStatusPanel* src = AddPanel(psProgress, 120, "src");
    src->SetAlignment(taCenter);
    src->SetDateFormat("yyyy");
    src->SetTimeFormat("hh");
    src->Progress()->SetPosition(33);
    src->OfficeHint()->SetTitle("hint");
    src->SetAppearanceStyle(psDark);
    src->SetMinWidth(30);
    src->SetButton(true); // not on the list
    src->SetImageIndex(4);
    TKvxOfficeStatusPanel* dst = AddPanel(psText, 50);
    dst->Assign(src);
    EXPECT_EQ(dst->Text(), "src");
    EXPECT_EQ(dst->Width(), 120);
    EXPECT_EQ(dst->Alignment(), taCenter);
    EXPECT_EQ(dst->Style(), psProgress);
    EXPECT_EQ(dst->DateFormat(), "yyyy");
    EXPECT_EQ(dst->TimeFormat(), "hh");
    EXPECT_EQ(dst->Progress()->Position(), 33);
    EXPECT_EQ(dst->OfficeHint()->Title(), "hint");
    EXPECT_EQ(dst->AppearanceStyle(), psDark);
    EXPECT_EQ(dst->MinWidth(), 30);
    EXPECT_FALSE(dst->Button());
    EXPECT_EQ(dst->ImageIndex(), -1);

    TKvxHintInfo other;
    EXPECT_ANY_THROW(dst->Assign(&other));
    // The progress settings refuse a foreign source with a specific exception type; for the panel
    // any exception will do.
    EXPECT_THROW(dst->Progress()->Assign(&other), EInvalidCast);
}

// The result tells the caller whether the bar wrote the text. The target is panel 0, or the simple
// text when there are no panels.
TEST_F(StatusBarTest, AutoHintWritesPanelZeroOrTheSimpleText) {
    EXPECT_FALSE(Bar->ShowApplicationHint("ignored")) << "AutoHint off";
    Bar->SetAutoHint(true);
    EXPECT_TRUE(Bar->ShowApplicationHint("no panels"));
    EXPECT_EQ(Bar->SimpleText(), "no panels");
    TKvxOfficeStatusPanel* first = AddPanel(psText, 100);
    EXPECT_TRUE(Bar->ShowApplicationHint("in panel 0"));
    EXPECT_EQ(first->Text(), "in panel 0");
    int hints = 0;
    // An assigned handler takes over completely: it is called once, the result is false and panel
    // 0 keeps its text.
    Bar->OnHint = [&](TObject*) { ++hints; };
    EXPECT_FALSE(Bar->ShowApplicationHint("handled by OnHint"));
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(first->Text(), "in panel 0");
}

// The two flags exclude each other: setting one clears the other, and the font follows at once.
TEST_F(StatusBarTest, TheSystemFontAndTheParentFontExcludeEachOther) {
    // The form gets a font that differs from the hint font, so the name tells which source the bar
    // uses.
    Form->Font()->SetName("Courier New");
    ASSERT_TRUE(Bar->UseSystemFont());
    EXPECT_EQ(Bar->Font()->Name(), Screen->HintFont()->Name());
    Bar->SetParentFont(true);
    EXPECT_FALSE(Bar->UseSystemFont());
    EXPECT_EQ(Bar->Font()->Name(), "Courier New");
    Bar->SetUseSystemFont(true);
    EXPECT_FALSE(Bar->ParentFont());
    EXPECT_EQ(Bar->Font()->Name(), Screen->HintFont()->Name());
}

// Stands in for the toolbar family, which answers these questions once it exists.
class TToolBarFormQuery : public IStatusBarFrameQuery {
public:
    bool IsToolBarForm(TWinControl* Parent) const override { return Parent == Form; }
    // The colour is filled in even when the answer is no, so a caller has to go by the return
    // value.
    bool PagerCaptionTextColor(TWinControl*, TColor& Colour) const override {
        Colour = PagerColour;
        return HasPager;
    }
    TWinControl* Form = nullptr;
    bool HasPager = false;
    TColor PagerColour = clNone;
};

// Rounded corners need both a toolbar form as parent and an old system version. Both come from
// process-wide settings, which the test swaps.
TEST_F(StatusBarTest, RoundedCornersOnlyOnTheToolbarFormOfOlderSystems) {
    AddPanel(psText, 100, "a");
    const TSystemVersion saved = GetSystemVersion();
    TToolBarFormQuery query;
    query.Form = Form;
    // Declared after the query object and therefore run before it is destroyed, so the global
    // pointer never outlives the object. It also restores the version if an assertion ends the
    // test early.
    auto restore = ScopeGuard([&] {
        SetSystemVersion(saved);
        SetStatusBarFrameQuery(nullptr);
    });
    // Reads a pixel one step in from the lower left corner. The bar is invalidated first because
    // changing the version or the query does not by itself repaint it.
    auto corner = [&] {
        Bar->Invalidate();
        Driver.Pump();
        return Driver.Pixel(Bar, 1, Bar->Height() - 2);
    };
    const TColor plain = corner();
    SetStatusBarFrameQuery(&query);
    EXPECT_EQ(corner(), plain) << "a newer system draws no corners";

    SetSystemVersion({5, 1, 2600});
    // Shows which colour wins: grey without a pager, then the pager's caption colour, with black
    // in place of white, and a styler's border colour ahead of both.
    struct TCase {
        bool HasPager;
        TColor PagerColour;
        TKvxOfficeStatusBarOfficeStyler* Styler;
        TColor Expected;
    } cases[] = {
        {false, clNone, nullptr, 0x808080},
        {true, 0x00A000, nullptr, 0x00A000},
        {true, clWhite, nullptr, clBlack}, // white would vanish against the frame
        {true, 0x00A000, new TKvxOfficeStatusBarOfficeStyler(Form), 0xE4AE88},
    };
    for (const TCase& c : cases) {
        query.HasPager = c.HasPager;
        query.PagerColour = c.PagerColour;
        Bar->SetStyler(c.Styler);
        EXPECT_EQ(corner(), c.Expected) << std::hex << c.PagerColour;
    }
    // The old version is still set here, so the missing query alone turns the corners off.
    SetStatusBarFrameQuery(nullptr);
    Bar->SetStyler(nullptr);
    EXPECT_EQ(corner(), plain) << "without the toolbar family the answer is no";
}

// ---- Pictures for people ----------------------------------------------------------------------------

TEST_F(StatusBarTest, EveryPanelKindInTwoStylesPicture) {
    // Wide enough to show all the panels side by side.
    Form->SetBounds(50, 50, 1000, 120);
    TCustomImageList* images = MakeFrames(Form, {0x0000FF, 0x00AA00, 0xFF0000});
    Bar->SetImages(images);
    auto* styler = new TKvxOfficeStatusBarOfficeStyler(Form);
    Bar->SetStyler(styler);
    AddPanel(psHTML, 120, "<b>HTML</b> <A href=\"x\">link</A>");
    AddPanel(psText, 70, "Plain text");
    AddPanel(psTime, 70)->SetTimeFormat("hh:nn:ss");
    AddPanel(psDate, 80)->SetDateFormat("dd.mm.yyyy");
    AddPanel(psNumLock, 40);
    TKvxOfficeStatusPanel* progress = AddPanel(psProgress, 110);
    progress->Progress()->SetPosition(62);
    TKvxOfficeStatusPanel* image = AddPanel(psImage, 80, "Image");
    image->SetImageIndex(1);
    TKvxOfficeStatusPanel* list = AddPanel(psImageList, 60);
    list->ImageIndexes()->Add("0");
    list->ImageIndexes()->Add("2");
    TKvxOfficeStatusPanel* anim = AddPanel(psAnimation, 60, "Busy");
    anim->SetAnimationImages(images);
    TKvxOfficeStatusPanel* button = AddPanel(psText, 60, "Button");
    button->SetButton(true);
    button->SetAppearanceStyle(psDark);
    AddPanel(psEllipsText, 80, "An ellipsis text that does not fit");
    AddPanel(psFileEllipsText, 100, "C:\\Data\\Camera\\Sub\\capture.bmp");
    AddPanel(psText, 60, "Disabled")->SetEnabled(false);
    // A fixed time keeps the date and time panels the same in every run. The 100 ms after it give
    // the bar the tick on which it fills them.
    Driver.Clock().SetLocalNow(ComposeDateTime(EncodeDate(2026, 12, 11), EncodeTime(10, 20, 30, 0)));
    Driver.Advance(100, 10);
    // Panel 9 is the button, counted from 0; it is drawn hot in both pictures.
    Driver.MoveTo(At(Bar->PanelRect(9).Left + 20, 8));
    for (TOfficeStatusBarStyle style : {statusbar::psWhidbey, statusbar::psOffice2007Luna}) {
        styler->SetStyle(style);
        Driver.Pump();
        auto img = Driver.Render(Bar);
        // A tile is painted, not left blank: the first panel's upper half carries the light colour.
        EXPECT_NE(PixelAt(*img, 40, 3), PixelAt(*img, 40, Bar->Height() - 3))
            << kOfficeStatusBarStyleNames[style];
        TTestDriver::SavePng(*img, TestOutputDir("office") + "/statusbar-panels-" +
                                       kOfficeStatusBarStyleNames[style] + ".png");
    }
}

} // namespace

namespace {

// The gradient fills bands instead of drawing outlined rectangles and skips bands the next one covers;
// the pixels must be those of every band drawn as an outlined rectangle in turn.
TEST(StatusBarDrawing, StepGradientMatchesOverlappingRectangles) {
    // The shapes cover the special cases: 128 steps over 9 rows puts many bands on one row, 7
    // steps over 20 rows gives bands of several rows, one runs horizontally, and the last is a
    // single pixel wide.
    struct TCase {
        TRect R;
        int Steps;
        bool Horizontal;
    } cases[] = {
        {{0, 0, 30, 9}, 128, false}, {{2, 1, 40, 18}, 40, false}, {{0, 0, 50, 6}, 11, true},
        {{3, 0, 25, 20}, 7, false},  {{0, 0, 1, 19}, 40, false},
    };
    for (const TCase& c : cases) {
        TBitmap fast, reference;
        for (TBitmap* b : {&fast, &reference}) {
            b->SetSize(60, 30);
            FillRectColor(*b->Canvas(), TRect(0, 0, 60, 30), clWhite);
        }
        FillStepGradient(*fast.Canvas(), 0x2040F0, 0xF08010, c.Steps, c.R, c.Horizontal);
        TCanvas& ref = *reference.Canvas();
        // The band size stays fractional. Rounding it before multiplying would let the bands
        // drift: 20 rows in 7 steps are 2.857 each, not 3.
        const double s = double(c.Horizontal ? c.R.Right - c.R.Left : c.R.Bottom - c.R.Top) / c.Steps;
        for (int n = 0; n < c.Steps; ++n) {
            // Each channel moves from a towards b and stops one step short, since n ends at Steps
            // - 1. With 7 steps, red goes from 240 to 240 - 192 = 48, not to 16.
            auto mix = [&](int a, int b) { return a + int(std::nearbyint(n * double(b - a) / c.Steps)); };
            const TColor col = mix(0xF0, 0x10) | mix(0x40, 0x80) << 8 | mix(0x20, 0xF0) << 16;
            ref.Pen()->SetColor(col);
            ref.Brush()->SetColor(col);
            // The extra pixel makes a band overlap the next one, so rounding leaves no gap. With
            // 20 rows in 7 steps, band 1 covers rows 3 to 6 and band 2 starts at 6. The last
            // starts at 17 and covers 17 to 20, and the filled version must match there too.
            const int o = int(std::nearbyint(n * s)), band = int(std::nearbyint(s)) + 1;
            if (c.Horizontal)
                ref.Rectangle(c.R.Left + o, c.R.Top, c.R.Left + o + band, c.R.Bottom);
            else if (c.R.Left + 1 < c.R.Right)
                ref.Rectangle(c.R.Left, c.R.Top + o, c.R.Right, c.R.Top + o + band);
            else {
                // A rectangle one pixel wide is drawn as a line from the left to the right edge
                // instead, and the fast version has to give the same pixels.
                ref.MoveTo(c.R.Left, c.R.Top + o);
                ref.LineTo(c.R.Right, c.R.Top + o + band);
            }
        }
        // Compares the whole bitmap, not just the rectangle, so painting outside it is found as
        // well.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(fast.Canvas()->Pixels(x, y), reference.Canvas()->Pixels(x, y))
                    << x << "," << y << " steps " << c.Steps;
    }
}

} // namespace

namespace {

// The chart window's bar as its layout streams it.
const char* const kChartBarLayout = R"(object fmChartBar: TForm
  Left = 10
  Top = 10
  Width = 700
  Height = 120
  object KvxOfficeStatusBarOfficeStyler1: TKvxOfficeStatusBarOfficeStyler
    Style = psOffice2007Luna
  end
  object KvxOfficeStatusBar1: TKvxOfficeStatusBar
    Panels = <
      item
        Width = 200
      end
      item
        Text = 'X='
        Width = 22
      end
      item
        AutoSize = True
        Style = psText
        Text = '123.5'
        Width = 60
      end
      item
        Text = 'Y='
        Width = 22
      end
      item
        AutoSize = True
        Style = psText
        Width = 60
      end
      item
        Width = 938
      end>
    StretchPanel = 5
    AnchorHint = False
    URLColor = clBlue
    Styler = KvxOfficeStatusBarOfficeStyler1
  end
end
)";

// Loads a form from text, checks that references and defaults are resolved, then writes it, reads
// it into a second form and writes again. The two written texts are compared with each other, not
// with the layout above.
TEST(StatusBarLayout, TheChartWindowsBarLoadsAndWritesBackUnchanged) {
    TTestDriver driver;
    auto* form = new TForm(Application);
    ReadComponentFromText(kChartBarLayout, form);
    auto* bar = dynamic_cast<TKvxOfficeStatusBar*>(form->FindComponent("KvxOfficeStatusBar1"));
    auto* styler = dynamic_cast<TKvxOfficeStatusBarOfficeStyler*>(
        form->FindComponent("KvxOfficeStatusBarOfficeStyler1"));
    ASSERT_TRUE(bar && styler);
    // The layout names the styler by its component name; loading has to turn that into the
    // pointer.
    EXPECT_EQ(bar->Styler(), styler);
    EXPECT_EQ(styler->Style(), statusbar::psOffice2007Luna);
    EXPECT_EQ(styler->BorderColor(), 0xB07D56);
    ASSERT_EQ(bar->Panels()->Count(), 6);
    EXPECT_EQ(bar->StretchPanel(), 5);
    // The item gives no Style, so this is the default of a panel. Height and alignment further
    // down are defaults too.
    EXPECT_EQ(bar->Panels()->GetItem(1)->Style(), psHTML);
    EXPECT_EQ(bar->Panels()->GetItem(1)->Text(), "X=");
    EXPECT_TRUE(bar->Panels()->GetItem(2)->AutoSize());
    EXPECT_LT(bar->Panels()->GetItem(2)->Width(), 60) << "laid out once loaded: measured '123.5' + 12";
    EXPECT_EQ(bar->Panels()->GetItem(4)->Width(), 60) << "nothing to measure yet";
    EXPECT_EQ(bar->Height(), 19);
    EXPECT_EQ(bar->Align(), alBottom);

    const std::string text = WriteComponentToText(form);
    form->Free();
    auto* back = new TForm(Application);
    ReadComponentFromText(text, back);
    EXPECT_EQ(WriteComponentToText(back), text);
    back->Free();
}

// The grip lies where the bottom and right bands meet, so the corner has to be tested before the
// bands. In the bands the bar declares itself transparent, and the hit goes to the window below.
TEST_F(StatusBarTest, SizeGripAnswersTheCornerAndLeavesTheEdgesToTheWindowBelow) {
    AddPanel(psText, 100, "a");
    AddPanel(psText, 100, "b");
    const int W = Bar->Width(), H = Bar->Height();
    // The message carries screen coordinates, x in the low word and y in the high one. The masks
    // keep a negative value from spilling into the other half.
    auto hit = [&](int X, int Y) {
        const TPoint p = Bar->ClientToScreen(TPoint(X, Y));
        return Bar->Perform(WM_NCHITTEST, 0, static_cast<LPARAM>((p.X & 0xFFFF) | (p.Y & 0xFFFF) << 16));
    };
    ASSERT_TRUE(Bar->IsSizeGripVisible());
    EXPECT_EQ(hit(W - 2, H - 2), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(W / 2, H - 2), HTTRANSPARENT) << "the bottom band";
    EXPECT_EQ(hit(W - 2, 3), HTTRANSPARENT) << "the right band";
    EXPECT_EQ(hit(W / 2, 5), HTCLIENT);

    Form->SetWindowState(wsMaximized);
    Driver.Pump();
    EXPECT_FALSE(Bar->IsSizeGripVisible());
    // Asks the bar for its size again, because W and H still hold the size from before the form
    // was maximised.
    EXPECT_NE(hit(Bar->Width() - 2, Bar->Height() - 2), HTBOTTOMRIGHT);
    Form->SetWindowState(wsNormal);
    // Set after the window is back to normal, so the fixed border alone must be what hides the
    // grip.
    Form->SetBorderStyle(bsSingle);
    Driver.Pump();
    EXPECT_FALSE(Bar->IsSizeGripVisible());
}

// A progress change invalidates the panel that shows it. In simple mode the panels are not shown
// separately, so any panel change falls back to the whole bar.
TEST_F(StatusBarTest, SimplePanelAndProgressChangesRepaintWhatTheyShow) {
    TKvxOfficeStatusPanel* progress = AddPanel(psProgress, 150);
    AddPanel(psText, 100, "text");
    Driver.Pump();
    progress->Progress()->SetPosition(40);
    EXPECT_EQ(UpdateRect(), Bar->PanelRect(0));
    Driver.Pump();

    Bar->SetSimpleText("<b>Simple</b>");
    Bar->SetSimplePanel(true);
    Driver.Pump();
    // The length counts the markup as well: 3 for the opening tag, 6 for the word and 4 for the
    // closing tag.
    EXPECT_EQ(Bar->Perform(WM_GETTEXTLENGTH, 0, 0), 13);
    Bar->Panels()->GetItem(1)->SetText("changed");
    EXPECT_EQ(UpdateRect(), Bar->ClientRect()) << "in simple mode a panel change repaints the whole bar";
    Driver.Pump();
    auto img = Driver.Render(Bar);
    TTestDriver::SavePng(*img, TestOutputDir("office") + "/statusbar-simple.png");
    // Looks for one dark pixel in the left part of the bar, staying clear of the frame rows. Both
    // loops stop at the first hit.
    bool dark = false;
    for (int x = 3; x < 60 && !dark; ++x)
        for (int y = 3; y < Bar->Height() - 2 && !dark; ++y)
            dark = (PixelAt(*img, x, y) & 0xFF) < 0x40;
    EXPECT_TRUE(dark) << "the simple text is drawn";
}

} // namespace

namespace {

// Both text forms stay inside their rectangle and grey out a disabled text: the plain output for aaNone
// or a font that is not an installed vector font, the anti-aliased one otherwise.
TEST(StatusBarDrawing, PanelTextStaysInsideItsRectangleInBothForms) {
    // Draws a text that is too long into a narrow rectangle on a wider bitmap, then examines the
    // pixels. The test is skipped without the font because the anti-aliased form needs an
    // installed one.
    TTestDriver driver;
    std::string installed;
    for (int i = 0; i < Screen->Fonts()->Count(); ++i)
        if ((*Screen->Fonts())[i] == "DejaVu Sans")
            installed = "DejaVu Sans";
    if (installed.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    struct TCase {
        const char* Font;
        TAntiAlias AntiAlias;
        bool Enabled;
    } cases[] = {
        {"DejaVu Sans", aaNone, true},
        {"DejaVu Sans", aaClearType, true},
        {"DejaVu Sans", aaAntiAlias, false},
        {"Tahoma", aaClearType, true}, // mapped, not installed under that name: the plain form
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Font) + " " + kAntiAliasNames[c.AntiAlias]);
        TBitmap bmp;
        bmp.SetSize(200, 20);
        TCanvas& canvas = *bmp.Canvas();
        canvas.Font()->SetName(c.Font);
        canvas.Font()->SetSize(8);
        canvas.Font()->SetColor(clBlack);
        FillRectColor(canvas, TRect(0, 0, 200, 20), clWhite);
        canvas.Brush()->SetStyle(bsClear);
        // Leaves white space on both sides, 10 pixels on the left and 120 on the right, where ink
        // outside the rectangle would show.
        const TRect r(10, 0, 80, 20);
        TRect calc;
        DrawPanelText(canvas, taLeftJustify, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS, r,
                      "An ellipsis text that does not fit", canvas.Font(), c.Enabled, true, c.AntiAlias, true,
                      calc);
        // Keeps the lowest red value found. Black text comes close to 0 somewhere, while grey text
        // stays well above that even in its darkest pixel.
        int inked = 0, darkest = 255;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 200; ++x) {
                const TColor p = canvas.Pixels(x, y);
                if (p == clWhite)
                    continue;
                ASSERT_TRUE(x >= r.Left && x < r.Right) << "ink at " << x;
                ++inked;
                darkest = std::min(darkest, int(p & 0xFF));
            }
        EXPECT_GT(inked, 20);
        if (!c.Enabled)
            EXPECT_GE(darkest, 0x60) << "disabled text is grey";
        else
            EXPECT_LT(darkest, 0x40);
        TRect measured;
        // A text that easily fits the large rectangle must report a width in both forms, as
        // auto-sizing relies on this result.
        DrawPanelText(canvas, taLeftJustify, DT_SINGLELINE, TRect(0, 0, 1000, 100), "NUM", canvas.Font(),
                      true, false, c.AntiAlias, true, measured);
        EXPECT_GT(measured.Right - measured.Left, 10);
    }
}

} // namespace
