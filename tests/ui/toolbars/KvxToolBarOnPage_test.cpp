// A toolbar on a pager page is a group of the page: its glow buttons step between sizes, it folds into a
// compact button whose popup shows its controls, key tips reach its buttons, its buttons learn their
// height and corners from its rows, and its background fades under the pointer on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/Desktop.h"
#include "platform/testing/TestOutput.h"
#include "tests/ui/toolbars/CompactWindowUtil.h"
#include "tests/ui/toolbars/PageGroupFixture.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;

namespace {

// An image list that is not the platform's own: a compact button gets a picture drawn from it.
class TPaletteImages : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
};

// Fixes the size argument of the base fixture's Group at bsGlyph, so the tests name only captions
// and, where the page is not wanted, another parent. Groups made this way start with large buttons
// and can step down through labels to glyphs.
class ToolBarOnPageTest : public PageGroupFixture {
protected:
    TKvxToolBar* Group(const std::vector<std::string>& Captions, TWinControl* Parent = nullptr) {
        return PageGroupFixture::Group(Captions, bsGlyph, Parent);
    }
    // The order of the checks matters: a button may have no hint window yet, and a window without
    // a handle counts as not shown, so Visible is asked last.
    static bool TipShown(TKvxGlowButton* b) {
        return b->ShortCutHintWindow() && b->ShortCutHintWindow()->HandleAllocated() &&
               b->ShortCutHintWindow()->Visible();
    }
};

// Each toolbar lacks exactly one of the two conditions. The first is loaded but sits on the host
// form, the second sits on the page but is not loaded, so each refusal has a single cause.
TEST_F(ToolBarOnPageTest, CompactingNeedsALoadedToolbarOnAPage) {
    TKvxToolBar* offPage = Group({"Cut", "Copy"}, Host);
    offPage->SetPageLoaded(true);
    offPage->SetCompact(true);
    EXPECT_FALSE(offPage->IsCompacted());

    TKvxToolBar* onPage = Group({"Cut", "Copy"});
    // The flag is cleared by hand because the page marks a toolbar it takes as loaded.
    onPage->SetPageLoaded(false);
    onPage->SetCompact(true);
    EXPECT_FALSE(onPage->IsCompacted()) << "not before it finished loading";
    onPage->SetPageLoaded(true);
    // The request is made again after loading, since the earlier one was refused. Whether a
    // refused request is remembered is not tested here.
    onPage->SetCompact(true);
    EXPECT_TRUE(onPage->IsCompacted());
}

TEST_F(ToolBarOnPageTest, AFoldedToolbarIsOneButtonAndUnfoldsAsItWas) {
    TKvxToolBar* bar = Group({"Cut", "Copy", "Paste"});
    bar->SetCompactCaption("Clip");
    bar->SetCompactShortCutHint("FC");
    // Taken before folding, because the controls then move into the clone. The same pointers in
    // the same order must be back after unfolding, so the buttons are moved and not recreated.
    const std::vector<TControl*> order = bar->OrderedControls();
    bar->SetCompact(true);
    Driver.Pump();
    ASSERT_TRUE(bar->IsCompacted());
    // 45 pixels is the width of a folded group. The compact button fills it, and the narrowing
    // test further down sizes its page by the same number.
    EXPECT_EQ(bar->Width(), 45);
    ASSERT_TRUE(bar->CompactButton());
    EXPECT_EQ(bar->CompactButton()->Width(), 45);
    EXPECT_EQ(bar->CompactButton()->Caption(), "Clip");
    EXPECT_EQ(bar->CompactButton()->ShortCutHint(), "FC");
    ASSERT_TRUE(bar->CloneToolBar());
    EXPECT_EQ(bar->CloneToolBar()->Name(), bar->Name() + "_SelfClone");
    EXPECT_EQ(bar->CloneToolBar()->ControlCount(), 3) << "the controls live in the clone";
    EXPECT_TRUE(bar->CompactButton()->Picture()->Empty());
    // Set while the toolbar is already folded, so the setter must pass the picture on to the
    // existing button and not merely keep it for the next folding.
    bar->SetCompactPicture(&Picture);
    EXPECT_EQ(bar->CompactButton()->Picture()->Data(), Picture.Data()) << "a new picture reaches the button";

    bar->SetCompact(false);
    Driver.Pump();
    EXPECT_FALSE(bar->IsCompacted());
    // Both accessors return null once the toolbar is unfolded, so a pointer to the compact button
    // or the clone must not be kept across SetCompact(false).
    EXPECT_EQ(bar->CompactButton(), nullptr);
    EXPECT_EQ(bar->CloneToolBar(), nullptr);
    EXPECT_EQ(bar->OrderedControls(), order);
    // Folding may not leave the three automatic layout settings switched off, or the group would
    // stop following its buttons after it unfolds.
    EXPECT_TRUE(bar->AutoPositionControls());
    EXPECT_TRUE(bar->AutoSize());
    EXPECT_TRUE(bar->AutoArrangeButtons());
    EXPECT_GT(bar->Width(), 45);
}

TEST_F(ToolBarOnPageTest, TheCompactButtonDrawsItsImageFromAnyKindOfImageList) {
    auto* palette = new TPaletteImages(Host);
    palette->SetWidth(16);
    palette->SetHeight(16);
    // A see-through frame around the colour, as images have.
    TBitmap glyph(16, 16);
    // Fuchsia fills the whole bitmap first and is then named as the mask colour, so the two-pixel
    // frame left around the red square becomes transparent.
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(TRect(2, 2, 14, 14));
    palette->AddMasked(&glyph, clFuchsia);
    auto* disabled = new TPaletteImages(Host);
    disabled->SetWidth(16);
    disabled->SetHeight(16);
    // The bitmap is used again: only the inner square is repainted, and the fuchsia frame from
    // before still serves as the mask.
    glyph.Canvas()->Brush()->SetColor(clGray);
    glyph.Canvas()->FillRect(TRect(2, 2, 14, 14));
    disabled->AddMasked(&glyph, clFuchsia);

    struct Case {
        bool Enabled;
        TColor Expected;
    };
    for (const Case& c : {Case{true, clRed}, Case{false, clGray}}) {
        TKvxToolBar* bar = Group({"Cut"});
        bar->SetImages(palette);
        bar->SetDisabledImages(disabled);
        bar->SetCompactImageIndex(0);
        // The enabled state is set before folding, because it decides which of the two lists the
        // compact button's picture is drawn from.
        bar->SetEnabled(c.Enabled);
        bar->SetCompact(true);
        ASSERT_TRUE(bar->CompactButton());
        TGDIPPicture* picture = bar->CompactButton()->Picture();
        ASSERT_FALSE(picture->Empty());
        // The button holds a ready picture and no index into a list, which is what lets an image
        // list of another class serve it.
        EXPECT_EQ(bar->CompactButton()->ImageIndex(), -1);
        TBitmap drawn(16, 16);
        picture->Draw(*drawn.Canvas(), TRect(0, 0, 16, 16));
        // The point (8, 8) lies inside the square that runs from 2 to 13, so it shows the list's
        // colour and not the transparent frame.
        EXPECT_EQ(drawn.Canvas()->Pixels(8, 8), c.Expected) << c.Enabled;
    }
}

TEST_F(ToolBarOnPageTest, ThreeLargeButtonsStackIntoOneLabelledColumnInOneStep) {
    TKvxToolBar* bar = Group({"New", "Open", "Save", "Print"});
    std::vector<TKvxGlowButton*> b = Buttons(bar);
    // The large buttons stand side by side, so their widths add up. The sum must be taken before
    // the step changes them.
    int oldSum = 0;
    for (int i = 1; i < 4; ++i)
        oldSum += b[i]->Width();
    TButtonSizeState state;
    // With false the step is only worked out: the result is the width it would gain, and state
    // receives the size the buttons would take.
    const int measured = bar->ShrinkStep(false, state);
    EXPECT_EQ(state, bsLabel);
    EXPECT_EQ(b[3]->ButtonSizeState(), bsLarge) << "measuring changes nothing";
    const int width = bar->Width();
    EXPECT_EQ(bar->ShrinkStep(true, state), measured);
    Driver.Pump();
    EXPECT_EQ(b[0]->ButtonSizeState(), bsLarge) << "a fourth button is not in the same step";
    int newMax = 0;
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(b[i]->ButtonSizeState(), bsLabel);
        EXPECT_EQ(b[i]->Left(), b[1]->Left()) << "one column";
        newMax = std::max(newMax, b[i]->Width());
    }
    // Three widths side by side give way to one column as wide as its widest button. Large widths
    // of 40, 42 and 44 with a widest label of 60 would gain 126 - 60 = 66 pixels.
    EXPECT_EQ(measured, oldSum - newMax);
    EXPECT_EQ(bar->Width(), width - measured);
    EXPECT_LT(b[1]->Top(), b[2]->Top());
    EXPECT_LT(b[2]->Top(), b[3]->Top());

    // Growing back takes the same column up again.
    EXPECT_EQ(bar->GrowStep(true, state), measured);
    EXPECT_EQ(state, bsLarge);
    for (TKvxGlowButton* g : b)
        EXPECT_EQ(g->ButtonSizeState(), bsLarge);
}

TEST_F(ToolBarOnPageTest, GroupsShowLargeLabelledAndGlyphButtons) {
    const std::vector<std::string> captions{"New", "Open", "Save", "Print"};
    TKvxToolBar* large = Group(captions);
    TKvxToolBar* labelled = Group(captions);
    TKvxToolBar* glyphs = Group(captions);
    TButtonSizeState state;
    // One step turns the last three buttons into labels, and a second step on the next group takes
    // the same three on to glyphs. The first button stays large in both, hence the counts of 3
    // below.
    labelled->ShrinkStep(true, state);
    glyphs->ShrinkStep(true, state);
    glyphs->ShrinkStep(true, state);
    // The steps changed the widths of two groups, so the page must place its toolbars again before
    // the picture is taken.
    Page->ArrangePageToolBars();
    Driver.Pump();
    auto count = [](TKvxToolBar* Bar, TButtonSizeState State) {
        int n = 0;
        // The comparison yields 0 or 1, so adding it up counts the buttons in the given state.
        for (TKvxGlowButton* b : Buttons(Bar))
            n += b->ButtonSizeState() == State;
        return n;
    };
    EXPECT_EQ(count(large, bsLarge), 4);
    EXPECT_EQ(count(labelled, bsLabel), 3);
    EXPECT_EQ(count(glyphs, bsGlyph), 3);
    EXPECT_LT(glyphs->Width(), labelled->Width());
    EXPECT_LT(labelled->Width(), large->Width());
    const auto picture = Driver.Render(Page);
    ASSERT_TRUE(picture);
    TTestDriver::SavePng(*picture, TestOutputDir("ribbon") + "/fit-button-sizes.png");
}

TEST_F(ToolBarOnPageTest, ButtonsLearnTheirHeightAndCornersFromTheRows) {
    TKvxToolBar* bar = Group({"Big", "A", "B", "C", "D", "E"});
    std::vector<TKvxGlowButton*> b = Buttons(bar);
    // Keeps the first button out of the steps, so that the second step has only A and B left to
    // take and a large button remains to be checked beside the two columns.
    b[0]->SetMinButtonSizeState(bsLarge);
    TButtonSizeState state;
    bar->ShrinkStep(true, state); // C, D, E take labels
    bar->ShrinkStep(true, state); // A, B too: A, B, C stand in one column, D, E in the next
    Driver.Pump();
    EXPECT_EQ(b[0]->Height(), bar->Height() - bar->CaptionHeight() - 5) << "a large button fills the group";
    // Button is an index into b. Index 4 is D, which starts the second column and so has the same
    // style 6 as A at index 1. E at index 5 is second in its column and shares 0 with B.
    struct Case {
        int Button;
        int Style;
    };
    // Three rows: the large button 3, first row 6, second 0, third 11.
    for (const Case& c : {Case{0, 3}, Case{1, 6}, Case{2, 0}, Case{3, 11}, Case{4, 6}, Case{5, 0}})
        EXPECT_EQ(b[c.Button]->CornerStyle(), c.Style) << b[c.Button]->Caption();

    // Only two rows: the first row 9, the second 14.
    TKvxToolBar* two = Group({"X", "Y", "Z"});
    two->ShrinkStep(true, state);
    Driver.Pump();
    std::vector<TKvxGlowButton*> t = Buttons(two);
    // Deleting Z leaves a column of two. The list t was read before, so t[2] dangles from here on
    // and only t[0] and t[1] may be used.
    delete t[2];
    // The corners depend on the number of rows, so the group is arranged again after the button is
    // gone.
    two->ArrangeControls(true);
    Driver.Pump();
    EXPECT_EQ(t[0]->CornerStyle(), 9);
    EXPECT_EQ(t[1]->CornerStyle(), 14);
}

TEST_F(ToolBarOnPageTest, KeyTipsNarrowAsLettersAreTyped) {
    TKvxToolBar* bar = Group({"Cut", "Copy", "Paste"});
    std::vector<TKvxGlowButton*> b = Buttons(bar);
    b[0]->SetShortCutHint("X");
    b[1]->SetShortCutHint("CA");
    b[2]->SetShortCutHint("CB");
    int clicks = 0;
    // Only the button with the tip CB counts clicks, so a count of 1 shows that the full match
    // pressed this button and pressed it once.
    b[2]->OnClick = [&](TObject*) { ++clicks; };
    bar->ShowKeyTips();
    for (TKvxGlowButton* g : b)
        EXPECT_TRUE(TipShown(g)) << g->Caption();

    // Counts the tips that start with the typed letters but need more of them. Typing c leaves CA
    // and CB, which gives 2, and the tip X disappears.
    int partial = 0;
    EXPECT_FALSE(bar->MatchKeyTip("c", partial));
    EXPECT_EQ(partial, 2);
    EXPECT_FALSE(TipShown(b[0]));
    EXPECT_TRUE(TipShown(b[1]));
    EXPECT_TRUE(TipShown(b[2]));

    // The counter is passed by reference, and the test clears it before the next call.
    partial = 0;
    // The argument is everything typed so far, not just the newest letter, and lower case matches
    // the upper-case tip. A complete match returns true, clicks the button and takes its tip down.
    EXPECT_TRUE(bar->MatchKeyTip("cb", partial));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(TipShown(b[2]));
    bar->HideKeyTips();
    for (TKvxGlowButton* g : b)
        EXPECT_FALSE(TipShown(g)) << g->Caption();
}

TEST_F(ToolBarOnPageTest, TheBackgroundFadesOnTheFakeClockAndTheTimerStops) {
    TKvxToolBar* bar = Group({"Cut"});
    // Both ends of the hot gradient get the same colour, so the fully faded background has one
    // known value wherever the pixel is read.
    bar->InternalStyler()->ColorHot()->SetColor(0x0000FFFF);
    bar->InternalStyler()->ColorHot()->SetColorTo(0x0000FFFF);
    // The timers running before the fade are the measure for the last check: the fade's own timer
    // must be gone once the background is back at rest.
    const auto idle = TTestDriver::RunningTimers();
    // A spot near the right edge and the top that no button covers, so both the pointer and the
    // pixel reading meet the toolbar's own background.
    const TPoint empty(bar->Width() - 3, 4);
    const TColor rest = Driver.Pixel(bar, empty.X, empty.Y);

    Driver.MoveTo(TTestDriver::ScreenPoint(bar, empty));
    EXPECT_TRUE(bar->Hover());
    EXPECT_TRUE(bar->HoverFading());
    // Three of six ticks leave the fade halfway. Four more make seven, one beyond the end, so the
    // later check does not hang on the exact last tick.
    Driver.Advance(FadeTimerInterval * 3);
    EXPECT_TRUE(bar->HoverFading()) << "a fade takes six ticks";
    Driver.Advance(FadeTimerInterval * 4);
    EXPECT_FALSE(bar->HoverFading());
    EXPECT_EQ(bar->HoverLevel(), 100);
    EXPECT_EQ(Driver.Pixel(bar, empty.X, empty.Y), 0x0000FFFF);

    // Leaving starts a fade in the other direction: Hover drops at once, while the level needs its
    // ticks to get back to 0.
    Driver.MoveTo(TPoint(1000, 600));
    EXPECT_FALSE(bar->Hover());
    Driver.Advance(FadeTimerInterval * 7);
    EXPECT_FALSE(bar->HoverFading());
    EXPECT_EQ(bar->HoverLevel(), 0);
    EXPECT_EQ(Driver.Pixel(bar, empty.X, empty.Y), rest);
    EXPECT_EQ(TTestDriver::RunningTimers(), idle);
}

TEST_F(ToolBarOnPageTest, AFoldedToolbarOpensItsControlsBelowItsButton) {
    Group({"Cut", "Copy", "Paste"});
    TKvxToolBar* bar = Group({"Bold", "Italic", "Underline", "Strike"});
    TButtonSizeState state;
    // The group is shrunk before it folds, so the window has to fit a group whose buttons already
    // stand in a column.
    bar->ShrinkStep(true, state);
    bar->SetCompactCaption("Font");
    // The toolbar is not folded yet at this point; the helper leaves it folded with its window
    // open, and the clone can be read afterwards.
    TCompactWindow* window = OpenCompactWindow(Driver, bar);
    ASSERT_TRUE(window);
    TKvxCustomToolBar* clone = bar->CloneToolBar();
    // The clone sits at (1, 1), which leaves one pixel on each side: a clone 100 wide needs a
    // window of 102.
    EXPECT_EQ(window->Width(), clone->Width() + 2);
    EXPECT_EQ(window->Height(), clone->Height() + 2);
    EXPECT_EQ(clone->Left(), 1);
    EXPECT_EQ(clone->Top(), 1);
    // The first point under the toolbar's lower left corner, in screen coordinates, because the
    // window is placed on the screen and not inside the page.
    const TPoint below = TTestDriver::ScreenPoint(bar, TPoint(0, bar->Height()));
    EXPECT_EQ(window->Left(), below.X);
    EXPECT_EQ(window->Top(), below.Y);
    const TRect shot(Host->Left(), Host->Top(), Host->Left() + 600, below.Y + window->Height() + 10);
    const auto picture = Driver.RenderScreen(shot);
    ASSERT_TRUE(picture);
    TTestDriver::SavePng(*picture, TestOutputDir("ribbon") + "/fit-compact-open.png");
}

// The compact window shows the group as the page did: the buttons keep their places and their order,
// whether the toolbar was folded directly or by the page when it narrowed (then the window lays the
// buttons out again, grown).
TEST_F(ToolBarOnPageTest, TheCompactWindowShowsTheGroupsButtonsInTheirOrder) {
    const std::vector<std::string> captions{"Bold", "Italic", "Underline", "Strike", "Clear"};
    // Reads the order off the positions, column by column and from top to bottom, so it does not
    // depend on the order in which the toolbar lists its controls.
    auto captionsInLayoutOrder = [](TWinControl* Bar) {
        std::vector<TKvxGlowButton*> b = Buttons(Bar);
        std::sort(b.begin(), b.end(), [](TKvxGlowButton* x, TKvxGlowButton* y) {
            return x->Left() != y->Left() ? x->Left() < y->Left() : x->Top() < y->Top();
        });
        std::vector<std::string> list;
        for (TKvxGlowButton* g : b)
            list.push_back(g->Caption());
        return list;
    };

    TKvxToolBar* bar = Group(captions);
    TButtonSizeState state;
    bar->ShrinkStep(true, state); // Underline, Strike and Clear stack into one column
    Driver.Pump();
    // The places are recorded after the shrink step and before folding. They are what the window
    // must reproduce for a directly folded toolbar.
    std::vector<TRect> places;
    for (TKvxGlowButton* b : Buttons(bar))
        places.push_back(b->BoundsRect());
    ASSERT_EQ(captionsInLayoutOrder(bar), captions);
    ASSERT_TRUE(OpenCompactWindow(Driver, bar));
    TKvxCustomToolBar* clone = bar->CloneToolBar();
    EXPECT_EQ(captionsInLayoutOrder(clone), captions);
    std::vector<TKvxGlowButton*> moved = Buttons(clone);
    // The clone may list its buttons in another order, so they are sorted by their caption's place
    // in captions. Only then does moved[i] belong to places[i].
    std::sort(moved.begin(), moved.end(), [&](TKvxGlowButton* x, TKvxGlowButton* y) {
        return std::find(captions.begin(), captions.end(), x->Caption()) <
               std::find(captions.begin(), captions.end(), y->Caption());
    });
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i]->BoundsRect(), places[i]) << moved[i]->Caption() << " keeps its place";
    // The clone's own list of controls is checked apart from the positions, since buttons could
    // look right while the list behind them is out of order.
    std::vector<std::string> ordered;
    for (TControl* c : clone->OrderedControls())
        ordered.push_back(c->Caption());
    EXPECT_EQ(ordered, captions);
    bar->CompactWindow()->Hide();
    bar->SetCompact(false);
    Driver.Pump();
    EXPECT_EQ(captionsInLayoutOrder(bar), captions) << "unfolded as it was";

    // Folded by the narrowing page: the window grows the buttons again and lays them out in order.
    TKvxToolBar* folded = Group(captions);
    // The earlier group is still on the page, so the new width of 2 * 45 + 8 = 98 pixels has room
    // for two folded groups and little else.
    Page->SetBounds(Page->Left(), Page->Top(), 2 * 45 + 8, Page->Height());
    Driver.Pump();
    ASSERT_TRUE(folded->IsCompacted());
    // Tells the two ways of folding apart: here the page folded a group whose buttons it had
    // shrunk, so the window must grow them before it lays them out.
    ASSERT_TRUE(folded->CloneShrunk());
    Driver.Click(folded->CompactButton());
    Driver.Pump();
    ASSERT_TRUE(folded->CompactWindow() && folded->CompactWindow()->Visible());
    EXPECT_EQ(captionsInLayoutOrder(folded->CloneToolBar()), captions);
    TCompactWindow* window = folded->CompactWindow();
    const TRect shot(Host->Left(), Host->Top(), window->Left() + window->Width() + 10,
                     window->Top() + window->Height() + 10);
    const auto picture = Driver.RenderScreen(shot);
    ASSERT_TRUE(picture);
    TTestDriver::SavePng(*picture, TestOutputDir("ribbon") + "/compact-window-order.png");
}

// The compact button looks pressed only while its window is open: however the window closes, the button
// looks as it did before it was clicked.
TEST_F(ToolBarOnPageTest, TheCompactButtonComesUpWhenItsWindowCloses) {
    TKvxToolBar* bar = Group({"Bold", "Italic"});
    bar->SetCompact(true);
    const TPoint away = TTestDriver::ScreenPoint(Host, TPoint(1100, 250));
    // The pointer is taken off the button and a second passes before the reference picture, so
    // that no hover effect or running fade is caught in it.
    Driver.MoveTo(away);
    Driver.Advance(1000);
    Driver.Pump();
    // One pointer serves all the cases below. That holds because the toolbar stays folded for the
    // rest of the test.
    TKvxGlowButton* button = bar->CompactButton();
    ASSERT_TRUE(button);
    const auto rest = Driver.Render(button);
    // Name goes into the failure trace and Picture into the file name. WorkInWindow says whether
    // the window is clicked before Close runs, since a window that was never used may close along
    // another path.
    struct TCase {
        const char* Name;
        const char* Picture;
        bool WorkInWindow;
        std::function<void()> Close;
    };
    for (const TCase& c :
         {TCase{"a click beside it", "beside", true, [&] { Driver.Click(away); }},
          TCase{"a second click on the button", "again", true, [&] { Driver.Click(button); }},
          TCase{"a second click before working in it", "again-idle", false,
                [&] {
                    // The pause separates this case from the quick second click, which follows the
                    // opening without any time passing on the clock.
                    Driver.Advance(1000);
                    Driver.Click(button);
                }},
          TCase{"a quick second click", "again-quick", false, [&] { Driver.Click(button); }},
          TCase{"a click beside it after a button in it", "inside", true, [&] {
                    // The clone is looked up when the case runs, because it is the toolbar that
                    // holds the buttons while the group is folded.
                    Driver.Click(Buttons(bar->CloneToolBar()).front());
                    Driver.Advance(100);
                    Driver.Click(away);
                }}}) {
        SCOPED_TRACE(c.Name);
        TCompactWindow* window = OpenCompactWindow(Driver, bar);
        ASSERT_TRUE(window);
        EXPECT_TRUE(button->Down()) << "pressed while its window shows";
        // The user works in the window first, which takes the activation.
        if (c.WorkInWindow) {
            // Three pixels from the lower right corner, so the click lands in the window without
            // pressing one of its buttons. The window must survive it.
            Driver.Click(window, TPoint(window->Width() - 3, window->Height() - 3));
            Driver.Pump();
            ASSERT_TRUE(window->Visible());
        }
        c.Close();
        Driver.Advance(1000);
        Driver.Pump();
        EXPECT_FALSE(window->Visible());
        // Some cases end with the pointer on the button. It is moved away again so that the
        // picture differs from the reference only if the button still looks pressed.
        Driver.MoveTo(away);
        Driver.Advance(1000);
        Driver.Pump();
        EXPECT_FALSE(button->Down());
        const auto after = Driver.Render(button);
        TTestDriver::SavePng(*after,
                             TestOutputDir("ribbon") + "/compact-button-closed-" + c.Picture + ".png");
        int changed = 0;
        // Down() alone could be false while the drawing lags behind, so each pixel is compared and
        // not one may differ.
        for (int y = 0; y < button->Height(); ++y)
            for (int x = 0; x < button->Width(); ++x)
                changed += TTestDriver::PixelOf(*after, x, y) != TTestDriver::PixelOf(*rest, x, y);
        EXPECT_EQ(changed, 0) << "the button still looks pressed";
    }

    // Opened by its key tip, the button shows pressed as well, and a click on it closes the window.
    button->SetShortCutHint("F");
    int partial = 0;
    // While the toolbar is folded, its key tips lead to the compact button, and a complete match
    // opens the window as a click does.
    ASSERT_TRUE(bar->MatchKeyTip("F", partial));
    Driver.Pump();
    ASSERT_TRUE(bar->CompactWindow()->Visible());
    EXPECT_TRUE(button->Down());
    Driver.Click(button);
    Driver.Advance(1000);
    Driver.Pump();
    EXPECT_FALSE(bar->CompactWindow()->Visible());
    EXPECT_FALSE(button->Down());
}

TEST_F(ToolBarOnPageTest, HidingThePagesTabClosesAnOpenCompactWindow) {
    TKvxToolBar* bar = Group({"Bold", "Italic"});
    ASSERT_TRUE(OpenCompactWindow(Driver, bar)) << "the page marked the toolbar it took as loaded";
    // The window object outlives its closing, so it can still be asked whether it is visible.
    Page->SetTabVisible(false);
    Driver.Pump();
    EXPECT_FALSE(bar->CompactWindow()->Visible());
}

} // namespace

namespace {

// Groups of a ribbon page as the user sees them: small buttons stacked in columns, a group of pictures
// alone, groups folded into their compact buttons, and the key tips over them.
class RibbonGroupsTest : public ToolBarOnPageTest {
protected:
    // A group of auto-sized buttons that stay in State, each with a key tip: the caption's first letter and
    // the button's number.
    TKvxToolBar* SmallGroup(const std::string& Caption, const std::vector<std::string>& Captions,
                            TButtonSizeState State) {
        auto* bar = new TKvxToolBar(Host);
        bar->SetName("Group" + std::to_string(Host->ComponentCount()));
        bar->SetCaption(Caption);
        bar->SetCompactCaption(Caption);
        bar->SetImages(Images);
        bar->SetCompactImageIndex(0);
        bar->SetParent(Page);
        int i = 0;
        for (const std::string& text : Captions) {
            auto* b = new TKvxGlowButton(Host);
            b->SetCaption(text);
            b->SetPicture(&Picture);
            // The second button of Clipboard gets C2. Two groups whose captions share a first
            // letter would get the same tips.
            b->SetShortCutHint(Caption.substr(0, 1) + std::to_string(++i));
            b->SetShowCaption(State != bsGlyph);
            b->SetAutoSize(true);
            // Caps the size at State, so spare room on the page cannot grow the buttons to large.
            // It sets no lower limit, and a label group can still be shrunk to glyphs.
            b->SetMaxButtonSizeState(State);
            b->SetButtonSizeState(State);
            b->SetParent(bar);
        }
        Driver.Pump();
        return bar;
    }
    // Renders the control's screen area anew, including other windows lying over it such as key
    // tips. Shown below reads what the form has already displayed.
    std::unique_ptr<TImageSurface> Screen(TControl* C) {
        const TPoint at = C->ClientToScreen(TPoint(0, 0));
        return Driver.RenderScreen(TRect(at.X, at.Y, at.X + C->Width(), at.Y + C->Height()));
    }
    // What the display shows of a control of the host form once the events have settled, cut from the
    // form's shown picture (not drawn again).
    std::unique_ptr<TImageSurface> Shown(TControl* C) {
        Driver.Pump();
        const std::unique_ptr<TImageSurface> form = Desktop.ShownPicture(Host->Handle());
        TRect window;
        GetWindowRect(Host->Handle(), window);
        const TPoint at = C->ClientToScreen(TPoint(0, 0));
        auto part = std::make_unique<TImageSurface>(C->Width(), C->Height());
        for (int y = 0; y < C->Height(); ++y)
            for (int x = 0; x < C->Width(); ++x) {
                // Turns a pixel of the control into one of the form's picture: with the form's
                // left edge at 100 and the control at 130 on the screen, x = 5 reads column 35.
                // Pixels outside the form are skipped.
                const int fx = at.X - window.Left + x, fy = at.Y - window.Top + y;
                if (fx >= 0 && fy >= 0 && fx < form->Width() && fy < form->Height())
                    part->Row(y)[x] = form->Row(fy)[fx];
            }
        return part;
    }

    // Built from the driver, which belongs to a base class and therefore exists before this member
    // and outlives it.
    TDesktop Desktop{Driver};
};

// Small buttons stand three to a column, filling the first column first.
TEST_F(RibbonGroupsTest, SmallButtonsStandThreeToAColumnFromTheFirst) {
    // Seven buttons are the first number to need a third column, so the loop covers full columns
    // as well as ones with one or two buttons.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(std::to_string(n) + " buttons");
        std::vector<std::string> captions;
        for (int i = 0; i < n; ++i)
            captions.push_back("Button " + std::to_string(i + 1));
        TKvxToolBar* bar = SmallGroup("Paragraph", captions, bsLabel);
        // Each button's column and row, counted from the group's first left and top.
        std::vector<int> lefts, tops;
        for (TKvxGlowButton* b : Buttons(bar)) {
            lefts.push_back(b->Left());
            tops.push_back(b->Top());
        }
        // Turns pixel positions into column or row numbers, whatever the spacing. Lefts of 4, 4, 4
        // and 60 reduce to 4 and 60, so 60 has rank 1. The vector is taken by value, so sorting
        // does not disturb the caller's.
        auto rank = [](std::vector<int> values, int value) {
            std::sort(values.begin(), values.end());
            values.erase(std::unique(values.begin(), values.end()), values.end());
            return static_cast<int>(std::find(values.begin(), values.end(), value) - values.begin());
        };
        std::vector<std::pair<int, int>> places, expected;
        for (int i = 0; i < n; ++i) {
            places.emplace_back(rank(lefts, lefts[i]), rank(tops, tops[i]));
            // The sixth button has i = 5 and belongs at column 5 / 3 = 1, row 5 % 3 = 2.
            expected.emplace_back(i / 3, i % 3);
        }
        EXPECT_EQ(places, expected) << "(column, row) of each button in order";
        // The group is removed so that the next number of buttons starts on an empty page.
        delete bar;
        Driver.Pump();
    }
}

// A caption shows whole: a compact button's caption breaks between its words only, and a group of
// picture-only buttons is as wide as its caption.
TEST_F(RibbonGroupsTest, CaptionsShowWhole) {
    TKvxToolBar* clipboard = SmallGroup("Clipboard", {"Cut", "Copy"}, bsLabel);
    TKvxToolBar* paragraph = SmallGroup("Paragraph", {"Left", "Right"}, bsLabel);
    TKvxToolBar* twoWords = SmallGroup("Font size", {"Grow", "Shrink"}, bsLabel);
    TKvxToolBar* arrange = SmallGroup("Arrange", {"Front", "Back"}, bsGlyph);
    // Held as wide as its caption, a group gains by a step of its buttons only what its width loses.
    TKvxToolBar* lines = SmallGroup("Spacing between lines", {"Less", "More"}, bsLabel);
    const int widthBefore = lines->Width();
    TButtonSizeState state;
    // Measured first and then carried out, to compare the promise with the result. If the buttons
    // would save 30 pixels but the caption lets the group lose only 12, the gain must be 12.
    const int gain = lines->ShrinkStep(false, state);
    lines->ShrinkStep(true, state);
    Driver.Pump();
    EXPECT_EQ(gain, widthBefore - lines->Width()) << "the step's gain, and the width the group lost";
    for (TKvxToolBar* bar : {clipboard, paragraph, twoWords}) {
        bar->SetCompact(true);
        ASSERT_TRUE(bar->IsCompacted());
    }
    Driver.Pump();
    TTestDriver::SavePng(*Screen(Page), TestOutputDir("ribbon") + "/groups-captions.png");

    // The dark pixels of the compact button's caption, below its picture and above its drop-down arrow: how
    // many lines of text they take, and whether any touches the button's sides.
    struct TCase {
        TKvxToolBar* Bar;
        int Lines;
    };
    for (const TCase& c : {TCase{clipboard, 1}, TCase{paragraph, 1}, TCase{twoWords, 2}}) {
        TKvxGlowButton* button = c.Bar->CompactButton();
        SCOPED_TRACE(button->Caption());
        const std::unique_ptr<TImageSurface> image = Shown(button);
        // The bounds start crossed over, so the first dark pixel sets both. With no dark pixel the
        // line count comes out below 1 and the check fails.
        int top = button->Height(), bottom = -1;
        bool atSide = false;
        for (int y = button->Height() / 2; y < button->Height() - 14; ++y)
            for (int x = 0; x < button->Width(); ++x) {
                const TColor p = TTestDriver::PixelOf(*image, x, y);
                // The three channels together must stay below 240, an average under 80, which
                // picks out the dark strokes of the text from a light background.
                if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 240) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    atSide = atSide || x < 2 || x >= button->Width() - 2;
                }
            }
        // The bitmap is never drawn on; it only provides a canvas to measure text in the button's
        // font.
        TBitmap measure(1, 1);
        measure.Canvas()->Font()->Assign(button->Font());
        const int line = measure.Canvas()->TextHeight("Ag");
        // Adding half a line rounds to the nearest count. With lines of 13 pixels, a distance of
        // 10 gives 16 / 13 = 1 and one of 23 gives 29 / 13 = 2.
        EXPECT_EQ((bottom - top + line / 2) / line, c.Lines)
            << "lines of caption, " << bottom - top + 1 << " pixels high in lines of " << line;
        EXPECT_FALSE(atSide) << "the caption is cut at the button's side";
    }

    // A group's caption below its buttons: its text spans the caption's measured width.
    for (TKvxToolBar* bar : {arrange, lines}) {
        SCOPED_TRACE(bar->Caption());
        const std::unique_ptr<TImageSurface> image = Shown(bar);
        // Only pixels of exactly the text colour count. The styler's colour may be a system
        // colour, so ColorToRGB resolves it before the comparison.
        const TColor text = bar->CurrentStyler()->CaptionAppearance()->CaptionTextColor();
        int first = bar->Width(), last = -1;
        for (int y = bar->Height() - bar->CaptionHeight(); y < bar->Height(); ++y)
            for (int x = 0; x < bar->Width(); ++x)
                if (TTestDriver::PixelOf(*image, x, y) == ColorToRGB(text)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        TBitmap measure(1, 1);
        measure.Canvas()->Font()->Assign(bar->CurrentStyler()->CaptionFont());
        // From first to last there are last - first + 1 pixels; the other two allow for the blank
        // edge at the sides of the outer letters.
        EXPECT_GE(last - first + 3, measure.Canvas()->TextWidth(bar->Caption()))
            << "the caption shows cut short";
    }
}

// Key tips of small buttons leave every caption as it was.
TEST_F(RibbonGroupsTest, KeyTipsKeepClearOfTheCaptions) {
    std::vector<TKvxToolBar*> bars{SmallGroup("Clipboard", {"Cut", "Copy", "Format"}, bsLabel),
                                   SmallGroup("Paragraph", {"Left", "Centre", "Right", "Justify"}, bsLabel),
                                   SmallGroup("Arrange", {"Front", "Back"}, bsGlyph)};
    // The reference is taken before any tip appears, with the same groups in the same places, so a
    // difference later comes from the tips.
    const std::unique_ptr<TImageSurface> before = Screen(Page);
    for (TKvxToolBar* bar : bars)
        bar->ShowKeyTips();
    Driver.Pump();
    const std::unique_ptr<TImageSurface> after = Screen(Page);
    TTestDriver::SavePng(*after, TestOutputDir("ribbon") + "/groups-key-tips.png");
    // The tips of all three groups are up together, so a caption covered by a neighbour's tip is
    // found as well.
    for (TKvxToolBar* bar : bars)
        for (TKvxGlowButton* b : Buttons(bar)) {
            SCOPED_TRACE(b->Caption());
            EXPECT_TRUE(TipShown(b));
            if (!b->ShowCaption())
                continue;
            // The caption lies right of the 16-pixel picture and its spacing.
            const TPoint at = Page->ScreenToClient(b->ClientToScreen(TPoint(0, 0)));
            int covered = 0;
            for (int y = at.Y; y < at.Y + b->Height(); ++y)
                for (int x = at.X + 2 + 16 + b->Spacing(); x < at.X + b->Width(); ++x)
                    covered += TTestDriver::PixelOf(*before, x, y) != TTestDriver::PixelOf(*after, x, y);
            EXPECT_EQ(covered, 0) << "pixels of the caption covered by key tips";
        }
}

} // namespace
