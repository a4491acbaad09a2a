/*
 * Exercises a ribbon page and its caption settings on live forms, with simulated pointer input and
 * rendered pixels. The caption tests need no window; the others share a fixture that makes one
 * form per test, passes it to the constructor of nearly everything built, and frees it in
 * teardown. A typical test builds pager, pages and toolbars, calls Loaded or shows the form and
 * pumps messages, and then compares positions, parents or colours with worked-out values. Toolbars
 * are followed as they join a page, get laid out, move to a companion page for the minimized
 * pager's popup, and return. Several tests depend on the order of their steps, because later
 * expectations start from the state that earlier ones left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Timer.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;
using namespace ui::toolbar;

namespace {

// The setters have to compare before they notify: the first round repeats values the caption
// already holds, and the second changes five properties once each, which takes the count from 0 to
// 5.
TEST(PageCaptionTest, SettersReportChangesOnly) {
    TKvxPageCaption caption;
    EXPECT_TRUE(caption.Visible());
    EXPECT_EQ(caption.Height(), 27);
    EXPECT_EQ(caption.Indent(), 100);
    EXPECT_EQ(caption.MinWidth(), 100);
    int changes = 0;
    caption.OnChange = [&](TObject*) { ++changes; };
    caption.SetHeight(27);
    caption.SetVisible(true);
    caption.SetIndent(100);
    caption.SetMinWidth(100);
    caption.SetCaption("");
    EXPECT_EQ(changes, 0) << "the same values again";
    caption.SetHeight(30);
    caption.SetVisible(false);
    caption.SetIndent(80);
    caption.SetMinWidth(50);
    caption.SetCaption("Lumetra");
    EXPECT_EQ(changes, 5);
    caption.SetRightIndent(40);
    caption.SetWideCaption("Lumetra");
    EXPECT_EQ(changes, 5) << "the pager's own bookkeeping is silent";
}

// Assign works in two ways: height and text are copied without a notification, while the other
// three properties pass through setters that report a change.
TEST(PageCaptionTest, AssignCopiesTextAndHeightSilently) {
    TKvxPageCaption from, to;
    from.SetHeight(40);
    from.SetCaption("Camera");
    int changes = 0;
    to.OnChange = [&](TObject*) { ++changes; };
    // Visible, Indent and MinWidth still hold equal values on both sides, so their setters find
    // nothing to report and the count stays 0.
    to.Assign(&from);
    EXPECT_EQ(changes, 0) << "a caption that differs in Height and text only";
    EXPECT_EQ(to.Height(), 40);
    EXPECT_EQ(to.Caption(), "Camera");

    from.SetVisible(false);
    from.SetIndent(7);
    from.SetMinWidth(9);
    // Height and text already match from the first Assign. The three differing values, true to
    // false, 100 to 7 and 100 to 9, give one notification each.
    to.Assign(&from);
    EXPECT_EQ(changes, 3) << "Visible, Indent and MinWidth go through their setters";
    EXPECT_FALSE(to.Visible());
    EXPECT_EQ(to.Indent(), 7);
    EXPECT_EQ(to.MinWidth(), 9);
}

} // namespace

namespace {

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 700, 400);
    }
    void TearDown() override { Form->Free(); }

    // Builds a pager with captions counted from 1 ("Page1", "Page2") and makes the first page
    // active. Pages(0) is taken without a check, so callers pass at least 1.
    TKvxToolBarPager* AddPager(int Pages) {
        auto* pager = new TKvxToolBarPager(Form);
        pager->SetParent(Form);
        for (int i = 0; i < Pages; ++i)
            AddPage(pager, "Page" + std::to_string(i + 1));
        pager->SetActivePage(pager->Pages(0));
        return pager;
    }
    // A pager of the usual expanded height on the shown form.
    TKvxToolBarPager* ShowPager(int Pages) {
        TKvxToolBarPager* pager = AddPager(Pages);
        // The expanded height of 149 matters to the companion test, which subtracts the bands
        // around the page from it.
        pager->SetBounds(0, 0, 700, 149);
        Form->Show();
        Driver.Pump();
        return pager;
    }
    // The page joins the pager before it gets its caption, so the caption is set on a page that
    // already has a tab.
    TKvxPage* AddPage(TKvxToolBarPager* Pager, const std::string& Caption) {
        auto* page = new TKvxPage(Form);
        page->AssignPager(Pager);
        page->SetCaption(Caption);
        return page;
    }
    TKvxToolBar* AddToolBar(TWinControl* Parent, int Width) {
        auto* bar = new TKvxToolBar(Form);
        // AutoSize goes off first so that the requested width holds. The start position of 200, 20
        // differs from the places the page's layout hands out (3, 86, 139), so a test can tell
        // whether the page has moved the toolbar.
        bar->SetAutoSize(false);
        bar->SetBounds(200, 20, Width, 60);
        bar->SetParent(Parent);
        return bar;
    }
    // A glow button with a key tip on the toolbar.
    TKvxGlowButton* AddKeyTipButton(TKvxToolBar* Bar, const std::string& KeyTip) {
        auto* button = new TKvxGlowButton(Form);
        button->SetCaption(KeyTip);
        button->SetShortCutHint(KeyTip);
        button->SetParent(Bar);
        return button;
    }
    // Counts bells on the headless display; elsewhere the result is 0, so a test that expects a
    // bell must expect no increase there.
    int Bells() { return Driver.IsHeadless() ? Driver.Backend().Bells() : 0; }

    // A member of the fixture, so it is constructed before SetUp and destroyed after TearDown; the
    // form is created and freed while the driver exists.
    TTestDriver Driver;
    TForm* Form = nullptr;
};

// Joining a page through SetParent is enough to prepare a toolbar. One toolbar arrives without a
// styler and one with its own, since the page treats ParentStyler differently for the two.
TEST_F(PageTest, AToolbarDroppedOnThePageAtRunTimeIsPreparedForIt) {
    auto* page = new TKvxPage(Form);
    page->SetParent(Form);
    page->SetBounds(0, 0, 600, 100);
    auto* styled = new TKvxToolBar(Form);
    styled->SetParentStyler(false);
    styled->SetToolBarStyler(new TKvxToolBarOfficeStyler(Form));
    TKvxToolBar* bar = AddToolBar(page, 80);
    // This toolbar was created first but joins second, so index 0 belongs to the other one: the
    // list follows the order of joining, not of creation.
    styled->SetParent(page);

    ASSERT_EQ(page->ToolBarCount(), 2);
    EXPECT_EQ(page->GetPageToolBar(0), bar);
    // With two toolbars the valid indices are 0 and 1. One step beyond either end gives null, so
    // callers can probe without checking the count first.
    EXPECT_EQ(page->GetPageToolBar(2), nullptr);
    EXPECT_EQ(page->GetPageToolBar(-1), nullptr);
    EXPECT_FALSE(bar->ShowRightHandle());
    EXPECT_TRUE(bar->ShowCaption());
    EXPECT_EQ(bar->CaptionPosition(), cpBottom);
    EXPECT_EQ(bar->CaptionAlignment(), taCenter);
    EXPECT_TRUE(bar->ParentStyler()) << "no styler of its own: it follows the pager's";
    EXPECT_TRUE(bar->PageLoaded()) << "it may shrink and compact from now on";
    EXPECT_FALSE(styled->ParentStyler()) << "its own styler stays";

    // Reparenting must unregister the toolbar as well as register it: the count drops from 2 to 1,
    // and the remaining toolbar becomes the first.
    bar->SetParent(Form);
    EXPECT_EQ(page->ToolBarCount(), 1) << "a toolbar leaving the page leaves its list";
    EXPECT_EQ(page->FirstPageToolBar(false), styled);
}

// However a toolbar is destroyed, its page must forget it, or a later layout would work on a
// dangling pointer. The third case is the hardest: the toolbar sits on the companion while the
// page still lists it, so both lists have to drop it.
TEST_F(PageTest, AFreedToolbarLeavesThePagesList) {
    TKvxToolBarPager* pager = ShowPager(1);
    TKvxPage* page = pager->Pages(0);
    struct Case {
        const char* Name;
        bool Companion; // freed while the minimized pager's popup holds the toolbars
        bool ByFree;
    };
    for (const Case& c : {Case{"deleted", false, false}, Case{"freed", false, true},
                          Case{"freed from the companion", true, true}}) {
        TKvxToolBar* stays = AddToolBar(page, 80);
        TKvxToolBar* goes = AddToolBar(page, 90);
        TMinimizedRibbonWindow* window = nullptr;
        if (c.Companion) {
            window = new TMinimizedRibbonWindow(pager);
            window->SetPager(pager);
            // The companion must exist before the toolbar is destroyed; creating it moves both
            // toolbars over to the popup's page.
            ASSERT_TRUE(page->CreateCompanionPage(window));
        }
        if (c.ByFree)
            goes->Free();
        else
            delete goes;
        ASSERT_EQ(page->ToolBarCount(), 1) << c.Name;
        EXPECT_EQ(page->GetPageToolBar(0), stays) << c.Name;
        if (window) {
            EXPECT_EQ(page->CompanionPage()->ToolBarCount(), 1) << c.Name;
            // The companion goes before the window that is its parent, so the surviving toolbar is
            // back on the page by the time the window is freed.
            page->DestroyCompanionPage();
            window->Free();
        }
        EXPECT_EQ(stays->Parent(), page) << c.Name;
        // A layout and a resize right after the removal make the page work through its toolbars
        // again, which would touch a stale entry if one were left.
        page->ArrangePageToolBars();
        page->SetBounds(page->Left(), page->Top(), page->Width() - 50, page->Height());
        // Freeing the survivor empties the page, so the next case starts from zero toolbars and
        // its expected count of 1 holds.
        stays->Free();
        EXPECT_EQ(page->ToolBarCount(), 0) << c.Name;
    }
}

// Checks the left-to-right layout by its numbers. On a page 100 high with a margin of 3, toolbars
// span 3 to 97; the first covers 3 to 83, and the next visible one starts 3 pixels later at 86 and
// ends at 86 + 120 = 206.
TEST_F(PageTest, VisibleToolbarsLineUpFromTheLeftOnlyWithAutoPosition) {
    auto* page = new TKvxPage(Form);
    page->SetParent(Form);
    page->SetBounds(0, 0, 600, 100);
    // AutoPosition is switched off before any toolbar joins, so the positions given by AddToolBar
    // survive until the test switches it on.
    page->SetAutoPosition(false);
    TKvxToolBar* a = AddToolBar(page, 80);
    TKvxToolBar* hidden = AddToolBar(page, 50);
    TKvxToolBar* b = AddToolBar(page, 120);
    hidden->SetVisible(false);
    EXPECT_EQ(a->Left(), 200) << "without AutoPosition the toolbars stay where they were put";
    EXPECT_EQ(b->Top(), 20);

    page->SetAutoPosition(true);
    EXPECT_EQ(a->BoundsRect(), TRect(3, 3, 83, 97));
    EXPECT_EQ(b->BoundsRect(), TRect(86, 3, 206, 97)) << "a hidden toolbar takes no room";
    EXPECT_EQ(hidden->Left(), 200);
    EXPECT_EQ(page->FirstPageToolBar(true), a);
    hidden->SetVisible(true);
    // Once shown, the 50-pixel toolbar takes its place in list order: it covers 86 to 136, which
    // pushes the last one to 136 + 3 = 139.
    page->ArrangePageToolBars();
    EXPECT_EQ(hidden->Left(), 86);
    EXPECT_EQ(b->Left(), 139);
}

TEST_F(PageTest, DockPanelsAndToolbarsCannotHoldAPage) {
    auto* page = new TKvxPage(Form);
    auto* panel = new TKvxDockPanel(Form);
    panel->SetParent(Form);
    TKvxToolBar* bar = AddToolBar(Form, 80);
    // The cast gives both list elements one type, which the braced list needs for the loop to
    // deduce its element type.
    for (TWinControl* parent : {static_cast<TWinControl*>(panel), static_cast<TWinControl*>(bar)}) {
        // The message is part of the expectation, so the exception is caught by hand. ADD_FAILURE
        // does not leave the loop, so the second parent is still tried after a failure with the
        // first.
        try {
            page->SetParent(parent);
            ADD_FAILURE() << "accepted " << parent->ClassName();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Invalid Parent");
        }
        // The refusal has to leave the page as it was, without a parent, which also gives the
        // second round the same starting point.
        EXPECT_EQ(page->Parent(), nullptr);
    }
}

// Follows one page through an index move, a drop on a sibling and a drop on another pager's page.
// The steps build on each other: moving the first of three pages to index 2 brings the former
// third page to index 1, which the next drop relies on.
TEST_F(PageTest, MovingAPageAmongThePagerTabs) {
    TKvxToolBarPager* pager = AddPager(3);
    TKvxPage* first = pager->Pages(0);
    TKvxPage* third = pager->Pages(2);
    first->SetPageIndex(2);
    EXPECT_EQ(pager->Pages(2), first);
    EXPECT_EQ(first->PageIndex(), 2);
    // One value below and one above the valid range of 0 to 2; the page must neither move nor be
    // clamped to the nearest end.
    for (int bad : {-1, 3})
        first->SetPageIndex(bad);
    EXPECT_EQ(first->PageIndex(), 2) << "indices outside the pager are ignored";

    // Dropping a page on another page puts it at that page's place; the pager stays its parent.
    EXPECT_EQ(third->PageIndex(), 1);
    first->SetParent(third);
    EXPECT_EQ(first->PageIndex(), 1);
    EXPECT_EQ(first->Parent(), pager);

    // A page of another pager: the page joins that pager at the page's place.
    TKvxToolBarPager* other = AddPager(2);
    // The target stands at index 1 of the other pager, so the arriving page takes index 1 there,
    // and the pager it left falls from three pages to two.
    first->SetParent(other->Pages(1));
    EXPECT_EQ(first->Pager(), other);
    EXPECT_EQ(other->IndexOfPage(first), 1);
    EXPECT_EQ(pager->PageCount(), 2);
    auto* lone = new TKvxPage(Form);
    // A page without a pager reports -1, so callers must not use PageIndex unchecked as an index.
    EXPECT_EQ(lone->PageIndex(), -1);
    lone->SetPageIndex(0);
    EXPECT_EQ(lone->Pager(), nullptr) << "no pager, nothing to move in";
}

TEST_F(PageTest, SettingTheSameImageIndexStillRemeasuresTheTabs) {
    TKvxToolBarPager* pager = AddPager(2);
    pager->Loaded();
    TKvxPage* page = pager->Pages(1);
    const int measured = page->CaptionWidth();
    ASSERT_GT(measured, 0);
    // A deliberately wrong width is planted, so getting the measured value back proves that the
    // setter measured again even though the index did not change.
    page->SetCaptionWidth(999);
    page->SetImageIndex(page->ImageIndex());
    EXPECT_EQ(page->CaptionWidth(), measured);
}

// Ticks are called directly instead of waiting for the timer, which makes the glow values exact.
// The selection glow rises and stops; the hover glow also watches the pointer and fades back once
// it has left.
TEST_F(PageTest, TheTabGlowFadesAndStops) {
    TKvxToolBarPager* pager = AddPager(2);
    Form->Show();
    Driver.Pump();
    TKvxPage* page = pager->Pages(1);
    // The first argument is the step: the glow gains 20 per tick, and GlowStep later shows its
    // sign turn when the fade reverses.
    const auto start = [&](int Mode) {
        page->Glow().Start(20, Mode, 30, [page](TObject* s) { page->PageTabGlowTick(s); });
    };

    start(TKvxPage::kGlowSelection);
    // Five ticks give 20, 40, 60, 80 and 100. The sixth would pass 100, so it drops the timer and
    // resets mode and value.
    for (int tick = 1; tick <= 5; ++tick) {
        page->PageTabGlowTick(nullptr);
        EXPECT_EQ(page->SelectionGlow(), 20 * tick);
    }
    page->PageTabGlowTick(nullptr);
    EXPECT_EQ(page->GlowTimer(), nullptr) << "past 100 the fade ends";
    EXPECT_EQ(page->GlowMode(), TKvxPage::kGlowIdle);
    EXPECT_EQ(page->SelectionGlow(), 0);

    // Hovering: at the top the fade waits while the pointer stays on the tab, and turns back once it left.
    const TRect tab = pager->TabRect(1);
    // The pointer is placed on the tab before the fade starts, because at the top the tick checks
    // where it is; three pixels inside the corner keeps it within the tab.
    Driver.MoveTo(TTestDriver::ScreenPoint(pager, TPoint(tab.Left + 3, tab.Top + 3)));
    start(TKvxPage::kGlowHover);
    pager->SetHotTab(1);
    for (int tick = 0; tick < 6; ++tick)
        page->PageTabGlowTick(nullptr);
    // Six steps of 20 give 120. The fade tests its limit against a value that may overshoot 100,
    // so code reading the hover glow can meet numbers above it.
    EXPECT_EQ(page->HoverGlow(), 120);
    EXPECT_EQ(page->GlowStep(), 20) << "the pointer is still on the tab";
    EXPECT_NE(page->GlowTimer(), nullptr);
    Driver.MoveTo(TTestDriver::ScreenPoint(Form, TPoint(600, 380)));
    // The first tick after the pointer has left turns the step negative and also clears the
    // pager's hot tab.
    page->PageTabGlowTick(nullptr);
    EXPECT_EQ(page->GlowStep(), -20);
    EXPECT_EQ(pager->HotTab(), -1);
    // Seven more ticks bring the glow from 120 down past zero. It stops at -20 and, unlike the
    // selection glow, is not put back to 0.
    for (int tick = 0; tick < 7; ++tick)
        page->PageTabGlowTick(nullptr);
    EXPECT_EQ(page->GlowTimer(), nullptr);
    EXPECT_EQ(page->GlowMode(), TKvxPage::kGlowIdle);
    EXPECT_EQ(page->HoverGlow(), -20);
}

// The tip is centred on one edge of its tab, in screen coordinates. For a tab 50 wide at x 100 and
// a tip 20 wide, the left position starts at 100 - 10 = 90 and the right one at 150 - 10 = 140, so
// half of the tip lies outside.
TEST_F(PageTest, TheTabKeyTipSitsOnTheTabsEdgeNamedByItsPosition) {
    TKvxToolBarPager* pager = AddPager(2);
    pager->SetBounds(0, 0, 700, 149);
    pager->Loaded();
    Form->Show();
    Driver.Pump();
    TKvxPage* page = pager->Pages(1);
    page->SetShortCutHint("H");
    const TRect r = pager->TabRect(1);
    const TPoint p = pager->ClientToScreen(TPoint(r.Left, r.Top));
    page->ShowPageShortCutHint();
    TShortCutHintWindow* tip = page->PageShortCutHintWindow();
    ASSERT_NE(tip, nullptr);
    page->ShowPageShortCutHint(); // measured again with the shown window's font
    const int w = tip->Width(), h = tip->Height();
    // The order of these rows matters: the last two positions do not move the tip, so they expect
    // the place that the bottom row gave it.
    struct {
        TShortCutHintPos Pos;
        TPoint At;
    } const cases[] = {
        {shpLeft, {p.X - w / 2, p.Y + (r.Height() - h) / 2}},
        {shpTop, {p.X + (r.Width() - w) / 2, p.Y - h / 2}},
        {shpRight, {p.X + r.Width() - w / 2, p.Y + (r.Height() - h) / 2}},
        {shpBottom, {p.X + (r.Width() - w) / 2, p.Y + r.Height() - h / 2}},
        // From the centre on, the tip stays where it was.
        {shpCenter, {p.X + (r.Width() - w) / 2, p.Y + r.Height() - h / 2}},
        {shpBelowBottomRight, {p.X + (r.Width() - w) / 2, p.Y + r.Height() - h / 2}},
    };
    for (const auto& c : cases) {
        page->SetShortCutHintPos(c.Pos);
        page->ShowPageShortCutHint();
        // Showing the tip again must reuse the same window; w and h were read from it and hold for
        // all the rows.
        ASSERT_EQ(page->PageShortCutHintWindow(), tip);
        EXPECT_TRUE(tip->IsHintShowing());
        EXPECT_EQ(TPoint(tip->Left(), tip->Top()), c.At) << kShortCutHintPosNames[c.Pos];
    }
    page->HidePageShortCutHint();
    EXPECT_EQ(page->PageShortCutHintWindow(), nullptr);

    // Hiding has already cleared the window, so a null pointer here means that the disabled tab
    // created none.
    page->SetTabEnabled(false);
    page->ShowPageShortCutHint();
    EXPECT_EQ(page->PageShortCutHintWindow(), nullptr) << "a disabled tab shows no tip";
}

// The page narrows tips across its toolbars. Two toolbars hold FA, H and FB, so F leaves a choice
// spanning both, while D sits on a disabled toolbar that must stay out of it.
TEST_F(PageTest, KeyTipsNarrowAndBeepWhenNothingStartsWithTheTypedText) {
    TKvxToolBarPager* pager = AddPager(1);
    pager->SetBounds(0, 0, 700, 149);
    pager->Loaded();
    TKvxPage* page = pager->Pages(0);
    TKvxToolBar* first = AddToolBar(page, 150);
    TKvxToolBar* second = AddToolBar(page, 150);
    TKvxToolBar* disabled = AddToolBar(page, 100);
    TKvxGlowButton* fa = AddKeyTipButton(first, "FA");
    TKvxGlowButton* h = AddKeyTipButton(first, "H");
    TKvxGlowButton* fb = AddKeyTipButton(second, "FB");
    TKvxGlowButton* off = AddKeyTipButton(disabled, "D");
    disabled->SetEnabled(false);
    int clicks = 0;
    fb->OnClick = [&](TObject*) { ++clicks; };
    Form->Show();
    Driver.Pump();
    // The window pointer is tested first because a button whose tip is not showing may have no
    // window at all.
    const auto shown = [](TKvxGlowButton* b) {
        return b->ShortCutHintWindow() && b->ShortCutHintWindow()->IsHintShowing();
    };
    // Bells are compared with this starting count, so earlier ones do not disturb the test.
    const int bells = Bells();

    page->EnterPageKeyTips();
    EXPECT_TRUE(page->PageKeyTipMode());
    EXPECT_TRUE(shown(fa) && shown(h) && shown(fb));
    EXPECT_FALSE(shown(off)) << "a disabled toolbar shows no tips";

    // The argument is the whole text typed so far, F and then FB, not the latest letter. False
    // means that no tip is complete yet; it does not by itself mean that the input was wrong.
    EXPECT_FALSE(page->MatchPageKeyTip("F"));
    EXPECT_TRUE(shown(fa) && shown(fb)) << "the tips that start with the text stay";
    EXPECT_FALSE(shown(h));
    EXPECT_TRUE(page->PageKeyTipMode());
    EXPECT_EQ(Bells(), bells);

    EXPECT_TRUE(page->MatchPageKeyTip("FB")) << "a tip on the second toolbar";
    EXPECT_EQ(clicks, 1);
    page->ExitPageKeyTips();
    EXPECT_FALSE(shown(fa) || shown(fb));

    // A second round starts afresh with the tips back. Q begins none of them, so the call ends the
    // mode by itself and clicks nothing.
    page->EnterPageKeyTips();
    EXPECT_FALSE(page->MatchPageKeyTip("Q"));
    EXPECT_FALSE(page->PageKeyTipMode());
    EXPECT_EQ(Bells(), Driver.IsHeadless() ? bells + 1 : bells);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PageTest, ThePagePaintsInItsPagersStylerColours) {
    TKvxToolBarPager* pager = AddPager(2);
    pager->SetBounds(0, 0, 700, 149);
    Form->Show();
    TKvxPage* page = pager->Pages(0);
    for (int i = 0; i < 2; ++i) {
        TKvxToolBar* bar = AddToolBar(page, 150 + 40 * i);
        bar->SetCaption(i ? "Capture" : "Camera");
        AddKeyTipButton(bar, i ? "Start" : "Open");
    }
    // Loaded and the pump come after the toolbars are in place, so the picture is taken once the
    // page has settled.
    pager->Loaded();
    Driver.Pump();
    const auto image = Driver.Render(page);
    TTestDriver::SavePng(*image, TestOutputDir("ribbon") + "/page-toolbars.png");

    const TVistaPageBackground* look = pager->CurrentToolBarStyler()->PageAppearance();
    const int w = page->Width(), h = page->Height();
    // The sample lies five pixels in from the right, clear of the corner, on the very last row.
    EXPECT_EQ(TTestDriver::PixelOf(*image, w - 5, h - 1), look->ShadowColor())
        << "the shadow line at the bottom";
    EXPECT_EQ(TTestDriver::PixelOf(*image, 1, h / 2), look->HighLightColor()) << "the highlight at the left";
    // Sampled two pixels inside the last row and column, away from the border lines. Each colour
    // byte is compared separately with a tolerance of 2, since a gradient need not land exactly on
    // its end colour.
    const TColor bottom = TTestDriver::PixelOf(*image, w - 3, h - 3), mirrorTo = look->ColorMirrorTo();
    for (int shift : {0, 8, 16})
        EXPECT_NEAR((bottom >> shift) & 0xFF, (mirrorTo >> shift) & 0xFF, 2)
            << "the lower band ends in the mirror colour";
}

TEST_F(PageTest, RoundedCornersTakeThePagersPixelsOnlyWhereThePagerHasThem) {
    TKvxToolBarPager* pager = AddPager(2);
    pager->SetBounds(0, 0, 400, 149);
    pager->Loaded();
    Form->Show();
    Driver.Pump();
    TKvxPage* page = pager->Pages(0);
    TCustomKvxToolBarStyler* styler = pager->CurrentToolBarStyler();
    // A page pushed against the pager's right and bottom edges: beyond them there is nothing to copy.
    const int w = pager->ClientWidth() - page->Left(), h = pager->ClientHeight() - page->Top();
    // Renders the page with or without rounded corners. The bounds are set again after the styler
    // change so that both pictures have the same size and can be compared pixel by pixel.
    const auto render = [&](bool Rounded) {
        styler->SetRoundedFrame(Rounded);
        page->SetBounds(page->Left(), page->Top(), w, h);
        page->Repaint();
        return Driver.Render(page);
    };
    const auto square = render(false);
    const auto rounded = render(true);
    // The points cover the top right, bottom right and bottom left corners. Their outer neighbours
    // lie beyond the pager, so rounding must leave these pixels as in the square picture.
    for (const TPoint p : {TPoint(w - 1, 0), TPoint(w - 2, 0), TPoint(w - 1, 1), TPoint(w - 1, h - 1),
                           TPoint(0, h - 1), TPoint(1, h - 1), TPoint(0, h - 2)})
        EXPECT_EQ(TTestDriver::PixelOf(*rounded, p.X, p.Y), TTestDriver::PixelOf(*square, p.X, p.Y))
            << p.X << "," << p.Y;
    EXPECT_NE(TTestDriver::PixelOf(*rounded, 0, 0), TTestDriver::PixelOf(*square, 0, 0))
        << "where the pager has a pixel the corner takes it";
}

// Follows toolbars from the page to its companion in the popup and back. While they are lent, both
// pages list them but the companion is their parent; the original page switches AutoPosition off
// so that it does not arrange toolbars that sit elsewhere.
TEST_F(PageTest, ACompanionPageBorrowsTheToolbarsAndGivesThemBack) {
    TKvxToolBarPager* pager = ShowPager(2);
    TKvxPage* page = pager->Pages(0);
    TKvxToolBar* a = AddToolBar(page, 80);
    TKvxToolBar* b = AddToolBar(page, 90);
    // Taken while the pager is still expanded, as the reference for the layout after the toolbars
    // have returned.
    const TRect bBefore = b->BoundsRect();
    pager->Collapse();
    auto* window = new TMinimizedRibbonWindow(pager);
    window->SetPager(pager);

    TKvxPage* companion = page->CreateCompanionPage(window);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(page->CompanionPage(), companion);
    EXPECT_EQ(companion->CompanionPage(), page);
    EXPECT_EQ(companion->Parent(), window);
    EXPECT_EQ(companion->Pager(), pager);
    EXPECT_EQ(pager->PageCount(), 2) << "the companion is no tab of the pager";
    EXPECT_EQ(companion->Caption(), page->Caption());
    EXPECT_EQ(companion->Width(), page->Width());
    // The expanded height less the caption, the tab row and the 5 pixels below the page: 149 - 27
    // - 26 - 5 = 91. The second toolbar therefore ends at 91 - 3 = 88.
    EXPECT_EQ(companion->Height(), 149 - 27 - 26 - 5);
    EXPECT_EQ(a->Parent(), companion);
    EXPECT_EQ(b->Parent(), companion);
    EXPECT_EQ(page->ToolBarCount(), 2) << "the page keeps naming its toolbars";
    EXPECT_EQ(companion->ToolBarCount(), 2);
    EXPECT_FALSE(page->AutoPosition());
    EXPECT_EQ(b->BoundsRect(), TRect(86, 3, 176, companion->Height() - 3));

    // The companion cannot be dropped on as a page of the pager: it has no tab.
    try {
        pager->Pages(1)->SetParent(companion);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid Parent 1:-1");
    }

    window->SetPage(companion);
    window->UpdateMinimizedWindowSize();
    // The window is 3 pixels larger than the page each way. With the page at 2, 0, that leaves 2
    // pixels on the left, 1 on the right and 3 at the bottom.
    EXPECT_EQ(window->Width(), companion->Width() + 3);
    EXPECT_EQ(window->Height(), companion->Height() + 3);
    EXPECT_EQ(companion->Left(), 2);
    EXPECT_EQ(companion->Top(), 0);

    // The toolbars come back before the pager expands. With AutoPosition on again, the expansion
    // can lay them out at their former place.
    page->DestroyCompanionPage();
    EXPECT_EQ(page->CompanionPage(), nullptr);
    EXPECT_EQ(a->Parent(), page);
    EXPECT_EQ(b->Parent(), page);
    EXPECT_EQ(page->ToolBarCount(), 2);
    EXPECT_TRUE(page->AutoPosition());
    pager->Expand();
    EXPECT_EQ(b->BoundsRect(), bBefore) << "laid out on the page again";
    window->Free();
}

} // namespace
