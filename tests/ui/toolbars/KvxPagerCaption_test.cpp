/*
 * Checks the caption band of the ribbon pager: its window buttons, title, system menu, tab group
 * labels, folding and quick access area. The tests build on a shared pager fixture, set caption
 * properties, and then read back rectangles or drive clicks at fixed points. Most expected
 * positions assume a pager 600 pixels wide and 149 high with a 27-pixel caption, so a change to
 * those sizes shifts many numbers at once. Title tests instead compare two renderings of the
 * pager, with and without the text, to find where the letters fall.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PagerFixture.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowFilter.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace ui;
using pagertest::PagerTest;

namespace {

constexpr toolbar::TCaptionButtons kAllButtons = toolbar::CaptionButtonBit(toolbar::cbClose) |
                                                 toolbar::CaptionButtonBit(toolbar::cbMinimize) |
                                                 toolbar::CaptionButtonBit(toolbar::cbMaximize);

class PagerCaptionTest : public PagerTest {
protected:
    void TearDown() override {
        // The hook is set through a free function and its lambda captures the test object, so it
        // is removed before the base teardown, even when a test has ended early.
        SetMenuLoopHook(nullptr);
        PagerTest::TearDown();
    }
};

// The buttons are placed from the right edge. Close covers 578 to 594, leaving 6 pixels; the
// others follow in steps of 18, a 16-pixel button and a 2-pixel gap, at 560 and 542. The caption
// must keep at least 600 - 542 = 58 pixels free for them.
TEST_F(PagerCaptionTest, CaptionButtonsSitAtTheRightOfA600PixelPager) {
    Build({"One"});
    ASSERT_EQ(Pager->Width(), 600);
    Pager->SetCaptionButtons(kAllButtons);
    ASSERT_NE(Pager->CloseButton(), nullptr);
    EXPECT_EQ(Pager->CloseButton()->Left(), 578);
    EXPECT_EQ(Pager->MaxButton()->Left(), 560);
    EXPECT_EQ(Pager->MinButton()->Left(), 542);
    for (TKvxGlowButton* b : {Pager->CloseButton(), Pager->MaxButton(), Pager->MinButton()}) {
        EXPECT_EQ(b->Top(), 4);
        EXPECT_EQ(b->Width(), 16);
        EXPECT_TRUE(b->Visible());
    }
    EXPECT_GE(Pager->Caption()->RightIndent(), 58);
    EXPECT_EQ(Pager->CaptionButtonsRect(), TRect(542, 4, 594, 20));

    Pager->SetCaptionButtons(toolbar::CaptionButtonBit(toolbar::cbClose));
    EXPECT_TRUE(Pager->CloseButton()->Enabled());
    EXPECT_FALSE(Pager->MinButton()->Enabled());
    EXPECT_FALSE(Pager->MaxButton()->Enabled());
    EXPECT_TRUE(Pager->MaxButton()->Visible()) << "all three show; only the chosen ones work";

    Driver.Pump();
    auto shot = Driver.Render(Pager);
    TTestDriver::SavePng(*shot, OutputPath("caption-buttons"));

    // Hiding the caption takes the buttons away altogether instead of just hiding them, so code
    // must ask for the button again and be ready for null.
    Pager->Caption()->SetVisible(false);
    EXPECT_EQ(Pager->CloseButton(), nullptr);
    EXPECT_EQ(Pager->Caption()->RightIndent(), 0) << "the caption's right indent comes back";
}

TEST_F(PagerCaptionTest, TheCloseButtonClosesTheFormUnlessSomeoneListens) {
    Build({"One"});
    Pager->SetCaptionButtons(kAllButtons);
    Driver.Pump();
    TObject* sender = nullptr;
    // With a handler set, the click goes to the handler, which receives the button as its sender,
    // and the form stays open.
    Pager->OnCloseButtonClick = [&](TObject* Sender) { sender = Sender; };
    Driver.Click(Pager->CloseButton());
    EXPECT_EQ(sender, Pager->CloseButton());
    EXPECT_TRUE(Form->Visible());

    // One button serves both ways: the first click maximizes and the second restores. The pump
    // after each click lets the window state settle before it is read.
    Driver.Click(Pager->MaxButton());
    Driver.Pump();
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    Driver.Click(Pager->MaxButton());
    Driver.Pump();
    EXPECT_EQ(Form->WindowState(), wsNormal);
}

TEST_F(PagerCaptionTest, ADoubleClickOnTheCaptionMaximizesOnlyWithAMaximizeButton) {
    Build({"One"});
    Pager->SetCaptionButtons(toolbar::CaptionButtonBit(toolbar::cbClose));
    Driver.Pump();
    // The point lies inside the 27-pixel caption and well left of the buttons, which start at 542.
    // The same double click is repeated below with the maximize button enabled.
    Driver.DoubleClick(Pager, TPoint(300, 10));
    Driver.Pump();
    EXPECT_EQ(Form->WindowState(), wsNormal);
    Pager->SetCaptionButtons(kAllButtons);
    Driver.DoubleClick(Pager, TPoint(300, 10));
    Driver.Pump();
    EXPECT_EQ(Form->WindowState(), wsMaximized);
}

TEST_F(PagerCaptionTest, ARightClickOnTheCaptionRunsTheSystemMenuCommand) {
    Build({"One"});
    // The hook runs when the menu opens its loop and presses N there, which picks the minimize
    // command; without it the menu would wait for input.
    SetMenuLoopHook([&](TMenu*) { Driver.PressKey('N'); });
    std::vector<UINT> commands;
    // Declared before the subclass whose lambda refers to it, so it is destroyed after it.
    TWindowSubclass watch;
    watch.Install(Form->Handle(), [&](HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) -> LRESULT {
        if (Msg == WM_SYSCOMMAND) {
            commands.push_back(static_cast<UINT>(WParam));
            // The command is recorded and swallowed, so the form is neither minimized nor dragged
            // while the test runs; other messages pass on down the chain.
            return 0;
        }
        return DefSubclassProc(Wnd, Msg, WParam, LParam);
    });
    Driver.Click(Pager, TPoint(300, 10), tbRight);
    EXPECT_EQ(commands, (std::vector<UINT>{SC_MINIMIZE}));

    commands.clear();
    SetMenuLoopHook(nullptr);
    Pager->SetCanMove(true);
    // The button goes down and up at one point: the press alone must send the command, without any
    // pointer movement.
    Driver.Press(At(300, 10));
    Driver.Release(At(300, 10));
    EXPECT_EQ(commands, (std::vector<UINT>{0xF011})) << "a press on the caption drags the form";
}

// A tab group label must not run under the window buttons. Tabs 5 to 7 are the last three of
// eight, so widening the tabs carries the label's right end into the button area.
TEST_F(PagerCaptionTest, AGroupUnderTheCaptionButtonsIsCutBeforeThem) {
    Build({"A", "B", "C", "D", "E", "F", "G", "H"});
    toolbar::TTabGroupItem* group = Pager->TabGroups()->Add();
    group->SetTabIndexStart(5);
    group->SetTabIndexEnd(7);
    // Wide tabs push the group's end under the caption buttons.
    for (int i = 0; i < Pager->PageCount(); ++i)
        Page(i)->SetCaptionWidth(60);
    Pager->ResetTabScroll();
    bool left = false, right = false;
    TRect r = Pager->GroupRect(0, left, right);
    // Checks the setup first: unless the label reaches past 542 there would be nothing to cut, and
    // the expectations below would prove nothing.
    ASSERT_GT(r.Right, 542);
    Pager->SetCaptionButtons(kAllButtons);
    r = Pager->GroupRect(0, left, right);
    // The cut falls one pixel before the leftmost button at 542. The right flag is false because
    // the visible end is no longer the true end of the group.
    EXPECT_EQ(r.Right, 541);
    EXPECT_TRUE(left);
    EXPECT_FALSE(right);

    // The last page has index 7, so 9 is out of range, and the group is refused as a whole instead
    // of being shortened to the pages that exist.
    group->SetTabIndexEnd(9);
    r = Pager->GroupRect(0, left, right);
    EXPECT_EQ(r, TRect(-1, -1, -1, -1)) << "a range past the last page has no label";
}

TEST_F(PagerCaptionTest, FoldingKeepsTheCaptionBandAlone) {
    auto* qat = new TKvxQuickAccessToolBar(Form);
    qat->SetParent(Pager);
    Build({"One"});
    ASSERT_EQ(Pager->QuickAccessToolBar(), qat);
    Pager->SetFolded(true);
    EXPECT_EQ(Pager->Height(), 27);
    EXPECT_FALSE(qat->Visible());
    // Folding twice must not overwrite the remembered state with the folded one, or unfolding
    // would return 27 instead of 149.
    Pager->SetFolded(true);
    EXPECT_EQ(Pager->Height(), 27);
    Pager->SetFolded(false);
    EXPECT_EQ(Pager->Height(), 149);
    EXPECT_TRUE(qat->Visible());

    // Unfolding restores the visibility from before the fold instead of showing the toolbar in
    // every case.
    qat->Hide();
    Pager->SetFolded(true);
    Pager->SetFolded(false);
    EXPECT_FALSE(qat->Visible()) << "a hidden toolbar stays hidden";
}

// In the caption the area runs from 54 to 500, ending 100 pixels before the right edge. Below the
// page it gets a 25-pixel band of its own, from 149 to 174, inset by 2 on both sides.
TEST_F(PagerCaptionTest, TheQuickAccessAreaSitsInTheCaptionOrBelowThePage) {
    Build({"One"});
    EXPECT_EQ(Pager->QATArea(), TRect(-1, -1, -1, -1)) << "no toolbar, no area";
    auto* qat = new TKvxQuickAccessToolBar(Form);
    qat->SetParent(Pager);
    EXPECT_EQ(Pager->QATArea(), TRect(54, 2, 500, 27));
    Pager->SetShowQATBelow(true);
    EXPECT_TRUE(Pager->ShowQATBelow());
    EXPECT_EQ(Pager->Height(), 149 + 25);
    EXPECT_EQ(Pager->QATArea(), TRect(2, 149, 598, 174));
    // This gives 144, the same as 149 - 5: the pager grows by the band and the page keeps its
    // height.
    EXPECT_EQ(Pager->PageRect().Bottom, 174 - 5 - 25);
    Pager->SetShowQATBelow(false);
    EXPECT_EQ(Pager->Height(), 149);
    Pager->Caption()->SetVisible(false);
    EXPECT_EQ(Pager->QATArea(), TRect(-1, -1, -1, -1)) << "no caption bar, no area in it";
}

// Where the title's letters land: the pixels of the caption bar that differ from the bar without a
// title (none: an empty rectangle).
TRect TitleInk(TTestDriver& Driver, TKvxToolBarPager* Pager, const std::string& Title,
               const std::string& Picture = {}) {
    // The bare picture comes first and only the title changes in between, so a differing pixel
    // belongs to the text. The title stays set afterwards.
    Pager->Caption()->SetCaption("");
    const auto bare = Driver.Render(Pager);
    Pager->Caption()->SetCaption(Title);
    const auto shot = Driver.Render(Pager);
    if (!Picture.empty())
        TTestDriver::SavePng(*shot, Picture);
    TRect ink(0, 0, 0, 0);
    // The first differing pixel must start the rectangle; merging it with the empty one at 0, 0
    // would pin the left and top to zero.
    bool any = false;
    for (int y = 0; y < Pager->Height(); ++y)
        for (int x = 0; x < Pager->Width(); ++x)
            if (TTestDriver::PixelOf(*shot, x, y) != TTestDriver::PixelOf(*bare, x, y)) {
                // Right and bottom are exclusive, hence the + 1: a lone pixel at 5, 7 gives 5, 7,
                // 6, 8, one pixel wide and high.
                ink = any ? TRect(std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                                  std::max(ink.Bottom, y + 1))
                          : TRect(x, y, x + 1, y + 1);
                any = true;
            }
    return ink;
}

// A narrow pager (the guide's, with its quick access toolbar) keeps its title on one line in the caption
// bar, cut short with an ellipsis, instead of breaking it into a column of letters.
TEST_F(PagerCaptionTest, ANarrowTitleStaysOnOneLine) {
    auto* qat = new TKvxQuickAccessToolBar(Form);
    qat->SetParent(Pager);
    Build({"Home"});
    // The bitmap is there for its canvas, which measures a line in the styler's own caption font,
    // so its size of 1 by 1 is enough.
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(Pager->CurrentToolBarStyler()->PagerCaption()->Font());
    const int line = measure.Canvas()->TextHeight("Ribbon");
    for (int width : {130, 150, 170, 600}) {
        SCOPED_TRACE(width);
        Form->SetClientWidth(width);
        // The new width has to reach the pager before the title is rendered, or the check would
        // use the previous layout.
        Driver.Pump();
        const TRect ink = TitleInk(Driver, Pager, "Ribbon", OutputPath("title-" + std::to_string(width)));
        ASSERT_FALSE(ink.IsEmpty()) << "the title shows";
        // One pixel of slack is allowed; a second line of text would exceed it by far.
        EXPECT_LE(ink.Height(), line + 1) << "one line";
        EXPECT_LE(ink.Bottom, Pager->CaptionRect().Bottom);
        EXPECT_GE(ink.Left, qat->Left() + qat->Width()) << "clear of the quick access toolbar";
    }
}

// The title names the user's document: an "&" in it is a character, not the mark of an underlined key.
TEST_F(PagerCaptionTest, AnAmpersandInTheTitleShowsAsItself) {
    // Both titles are alike except for the ampersand. If it were taken as a key mark it would
    // vanish and the widths would come out nearly equal, so the second must be more than 3 pixels
    // wider.
    Build({"Home"});
    const int plain = TitleInk(Driver, Pager, "Research and Development RD").Width();
    const int amp =
        TitleInk(Driver, Pager, "Research and Development R&D", OutputPath("title-ampersand")).Width();
    EXPECT_GT(amp, plain + 3);
}

TEST_F(PagerCaptionTest, TabGroupsPaint) {
    Build({"Home", "Insert", "Layout", "Review", "View"});
    toolbar::TTabGroupItem* group = Pager->TabGroups()->Add();
    group->SetCaption("Picture Tools");
    group->SetTabIndexStart(2);
    group->SetTabIndexEnd(3);
    // The group's own colours apply once the default appearance is off. All four are the same,
    // which makes the gradient flat and lets a single pixel be compared exactly.
    group->SetDefaultAppearance(false);
    group->GroupAppearance()->SetColor(0x5FD7FF);
    group->GroupAppearance()->SetColorTo(0x5FD7FF);
    group->GroupAppearance()->SetColorMirror(0x5FD7FF);
    group->GroupAppearance()->SetColorMirrorTo(0x5FD7FF);
    Pager->Caption()->SetCaption("Document - Lumetra");
    Pager->ResetTabScroll();
    Driver.Pump();
    auto shot = Driver.Render(Pager);
    TTestDriver::SavePng(*shot, OutputPath("tab-groups"));
    bool left = false, right = false;
    const TRect r = Pager->GroupRect(0, left, right);
    // Sampled halfway across the label and 12 pixels below its top, inside the filled area.
    EXPECT_EQ(TTestDriver::PixelOf(*shot, (r.Left + r.Right) / 2, r.Top + 12), TColor(0x5FD7FF));
}

} // namespace
