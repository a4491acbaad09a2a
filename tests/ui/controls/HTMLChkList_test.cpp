// The HTML check list on the headless display: the toggle cycle, the box column, header, disabled and
// indented rows, link dispatch, item fields kept across window re-creation, and the plain text of a
// caption.
#include "ui/controls/HTMLChkList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SystemServices.h"

using namespace plat;
using namespace ui;

namespace {

// Each test gets a fresh instance, so rows, options and event handlers never carry over from one
// test to the next. The tests drive the list with real mouse input from the driver and read the
// result back through its getters, its events or its pixels.
class CheckListTest : public ::testing::Test {
protected:
    // The form is shown and the messages pumped before a test adds its rows, so that ItemRect, the
    // clicks and the pixel readings have a laid-out window to work on.
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 320, 260);
        List = new THTMLCheckList(Form);
        List->SetParent(Form);
        List->SetBounds(10, 10, 280, 200);
        List->SetItemHeight(18);
        Form->Show();
        Driver.Pump();
    }
    // The list was created with the form as its owner and goes with it; a test must not free the
    // list itself.
    void TearDown() override { Form->Free(); }

    // A click in the item's row at x (client coordinates of the list).
    void ClickRow(int Index, int X) {
        // Aims at half the row's height, so the outcome of a click depends on X alone: box,
        // indent, link or text.
        TRect r = List->ItemRect(Index);
        Driver.Click(List, TPoint(X, r.Top + r.Height() / 2));
    }
    // The middle of the row's box. The box stands in the last cell of the check area, so the way
    // is measured back from the area's right edge, which holds at every level. A header's area is
    // 0 wide, which would give a negative x, so this is for rows with a box only.
    int BoxX(int Index) { return List->CheckAreaWidth(Index) - THTMLCheckList::CheckWidth() / 2 - 1; }

    TTestDriver Driver;
    TForm* Form = nullptr;
    THTMLCheckList* List = nullptr;
};

// Without grayed a click swaps checked and unchecked; with it the order is unchecked, grayed,
// checked, unchecked. Only csChecked counts as checked, so GetChecked is false for a grayed row.
TEST_F(CheckListTest, ABoxClickCyclesTheStateWithAndWithoutGrayed) {
    List->Items()->Add("Frame <b>1</b>");
    int clicks = 0;
    List->OnCheckClick = [&](TObject*) { ++clicks; };
    EXPECT_FALSE(List->GetChecked(0));
    EXPECT_TRUE(List->GetItemEnabled(0));
    EXPECT_EQ(List->GetLevel(0), 0);
    struct Case {
        bool AllowGrayed;
        std::vector<TCheckState> Cycle;
    };
    for (const Case& c : {Case{false, {csChecked, csUnchecked, csChecked, csUnchecked}},
                          Case{true, {csGrayed, csChecked, csUnchecked, csGrayed}}}) {
        // Both cycles are written as starting from unchecked, so the state is put there before the
        // first click of each.
        List->SetState(0, csUnchecked);
        List->SetAllowGrayed(c.AllowGrayed);
        for (TCheckState expected : c.Cycle) {
            ClickRow(0, BoxX(0));
            EXPECT_EQ(List->GetState(0), expected) << "AllowGrayed " << c.AllowGrayed;
            EXPECT_EQ(List->GetChecked(0), expected == csChecked);
        }
    }
    // Four clicks in each of the two cases, each reported once. Setting the state from code, to
    // the value the row already has, adds none.
    EXPECT_EQ(clicks, 8);
}

// A row's check area is one cell per level plus one for the box: level 2 gives three cells, with
// the box in the third. A header has no area at all, so no x in its row can toggle it.
TEST_F(CheckListTest, OnlyTheBoxColumnOfEnabledNonHeaderRowsToggles) {
    for (const char* s : {"plain", "indented", "disabled", "header"})
        List->Items()->Add(s);
    List->SetLevel(1, 2);
    List->SetItemEnabled(2, false);
    List->SetHeader(3, true);
    // A cell is the box with a pixel on either side. If it were 15 wide, the level 2 box would
    // fill 30 to 44: the click at 7 falls in the indent and the one at 37 on the box.
    const int cell = THTMLCheckList::CheckWidth() + 2;
    EXPECT_EQ(List->CheckAreaWidth(1), 3 * cell);
    EXPECT_EQ(List->CheckAreaWidth(3), 0);
    struct Case {
        int Index;
        int X;
        bool Toggles;
    };
    for (const Case& c : {Case{0, cell + 40, false},                         // the text
                          Case{0, cell / 2, true}, Case{1, cell / 2, false}, // the indent of a level 2 row
                          Case{1, 2 * cell + cell / 2, true}, Case{2, cell / 2, false}, // disabled
                          Case{3, cell / 2, false}}) {
        // Compared with the state just before the click, not with a fixed one, since a row that
        // toggled in one case may be clicked again in a later one.
        TCheckState before = List->GetState(c.Index);
        ClickRow(c.Index, c.X);
        EXPECT_EQ(List->GetState(c.Index) != before, c.Toggles) << "row " << c.Index << " at x " << c.X;
    }
    // A header never reads as checked, whatever its state.
    List->SetState(3, csChecked);
    EXPECT_FALSE(List->GetChecked(3));
}

// A web or mail address goes to the launcher and not to OnAnchorClick, a plain name goes to the
// event alone, and a file address goes to neither.
TEST_F(CheckListTest, AnchorsOpenWebAndMailLinksAndHandTheRestToTheEvent) {
    std::vector<std::string> launched;
    // Stands in for the system's launcher: it notes the last argument, which is the link's target,
    // and reports success without opening anything. The launcher it replaces is kept, to be put
    // back at the end.
    TLinkLauncher old = SetLinkLauncher([&](const std::string&, const std::vector<std::string>& args) {
        launched.push_back(args.empty() ? "" : args.back());
        return true;
    });
    std::string clicked;
    List->OnAnchorClick = [&](TObject*, int, const std::string& a) { clicked = a; };
    struct Case {
        const char* Target;
        bool Opened;
        bool ToEvent;
    };
    // Opened and ToEvent are checked apart, so a target handed to both, or to the wrong one,
    // fails.
    for (const Case& c : {Case{"http://x", true, false}, Case{"mailto:y", true, false},
                          Case{"file:///x", false, false}, Case{"local", false, true}}) {
        List->Clear();
        List->Items()->Add(std::string("<a href=\"") + c.Target + "\">linklinklinklink</a>");
        launched.clear();
        clicked.clear();
        // Twenty pixels past the check area lands inside the link, whose text is made long for
        // that.
        ClickRow(0, List->CheckAreaWidth(0) + 20);
        EXPECT_EQ(!launched.empty() && launched.back() == c.Target, c.Opened) << c.Target;
        EXPECT_EQ(clicked == c.Target, c.ToEvent) << c.Target;
        EXPECT_EQ(List->GetState(0), csUnchecked) << "a link click is not a box click";
    }
    // The launcher set above refers to this test's local variables, so it must not stay in place
    // after they are gone.
    SetLinkLauncher(old);
}

// Row "b" gets a state, a disabled mark, a level and data, and "c" the header mark; all must
// outlast the window and then the sort. Sorted, the rows read a, b, c, so "b" goes from 0 to 1
// while "c" stays at 2.
TEST_F(CheckListTest, EveryItemFieldSurvivesWindowRecreationAndTheItemsMoving) {
    for (const char* s : {"b", "a", "c"})
        List->Items()->Add(s);
    List->SetState(0, csGrayed);
    List->SetItemEnabled(0, false);
    List->SetLevel(0, 2);
    List->SetItemData(0, 42);
    List->SetHeader(2, true);
    List->RecreateWnd();
    Driver.Pump();
    List->SetSorted(true); // "b" moves to the middle with its fields
    EXPECT_EQ(List->Items()->Get(1), "b");
    EXPECT_EQ(List->GetState(1), csGrayed);
    EXPECT_FALSE(List->GetItemEnabled(1));
    EXPECT_EQ(List->GetLevel(1), 2);
    EXPECT_EQ(List->GetItemData(1), 42);
    EXPECT_TRUE(List->GetHeader(2));
    EXPECT_FALSE(List->GetHeader(0));

    // Past the end raises the list error; below zero reads as defaults and writes nothing.
    EXPECT_THROW(List->GetState(3), EListError);
    EXPECT_THROW(List->SetItemEnabled(3, false), EListError);
    // The plain text is the exception to the rule for negative rows: there it raises an error
    // instead of giving a default.
    EXPECT_THROW(List->GetItemPlainText(-1), Exception);
    EXPECT_TRUE(List->GetItemEnabled(-1));
    EXPECT_FALSE(List->GetChecked(-1));
    List->SetState(-1, csChecked);
    // Deleting "b" leaves "a" and "c". "a" must not inherit the level 2 that stood at its side,
    // and the header mark must move with "c" from 2 to 1.
    List->Items()->Delete(1);
    EXPECT_EQ(List->GetLevel(0), 0);
    EXPECT_TRUE(List->GetHeader(1));
}

// Each row's fields go with it through every change of the items, including an Assign of a copy that
// holds the rows' objects (the copy's rows take the same fields back) and a caller's own object put in a
// row, which replaces the fields and may be freed before its row goes.
TEST_F(CheckListTest, EveryItemFieldFollowsItsRowThroughEveryChange) {
    TStrings* items = List->Items();
    for (const char* s : {"a", "b", "c", "d"})
        items->Add(s);
    List->SetState(1, csChecked);
    List->SetItemData(3, 30);
    // Writes a row as text:state:data, the state as its number: 0 unchecked, 1 checked, 2 grayed.
    // One comparison then covers order and fields together.
    auto rows = [&] {
        std::vector<std::string> r;
        for (int i = 0; i < List->Count(); ++i)
            r.push_back(items->Get(i) + ":" + std::to_string(List->GetState(i)) + ":" +
                        std::to_string(List->GetItemData(i)));
        return r;
    };
    // Traced: the insert gives new a b c d, the exchange of 1 and 4 gives new d b c a, and moving
    // 2 to 0 gives b new d c a. The tick must still be on "b" and the 30 on "d".
    items->Insert(0, "new");
    items->Exchange(1, 4);
    items->Move(2, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"b:1:0", "new:0:0", "d:0:30", "c:0:0", "a:0:0"}));
    items->Delete(0);
    List->SetState(0, csGrayed);
    EXPECT_EQ(rows(), (std::vector<std::string>{"new:2:0", "d:0:30", "c:0:0", "a:0:0"}));

    TStringList copy;
    copy.Assign(*items);
    items->Assign(copy);
    EXPECT_EQ(rows(), (std::vector<std::string>{"new:2:0", "d:0:30", "c:0:0", "a:0:0"}));
    // Here the rows are cleared before the copy brings them back, so their fields have to survive
    // Clear until AddStrings takes them up again within the same update.
    items->BeginUpdate();
    items->Clear();
    items->AddStrings(copy);
    items->EndUpdate();
    EXPECT_EQ(rows(), (std::vector<std::string>{"new:2:0", "d:0:30", "c:0:0", "a:0:0"}));

    auto* own = new TObject;
    // Row 1 is "d", whose data was 30; with the caller's object in place it reads 0.
    items->PutObject(1, own);
    EXPECT_EQ(List->GetItemData(1), 0);
    List->SetItemData(2, 7);
    items->AddObject("own", own);
    // Two rows, 1 and 4, still refer to the object when it is freed, so deleting them must work
    // without touching it. Row 4 goes first, because deleting row 1 would shift it to 3.
    delete own;
    items->Delete(4);
    items->Delete(1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"new:2:0", "c:0:7", "a:0:0"}));
    items->Clear();
    EXPECT_EQ(List->Count(), 0);
}

// Letter case is ignored: "ONE" repeats "One", and the earlier row is the one that stays. A hidden
// row comes back at the end of the list, not at its old place, so the order afterwards is One,
// two, three, ONE.
TEST_F(CheckListTest, DuplicatesHideRepeatedTextAndBringItBackWithLevelAndData) {
    for (const char* s : {"One", "two", "ONE", "three"})
        List->Items()->Add(s);
    List->SetLevel(2, 1);
    List->SetItemData(2, 7);
    List->SetDuplicates(false);
    EXPECT_EQ(List->Count(), 3);
    List->SetDuplicates(true);
    ASSERT_EQ(List->Count(), 4);
    EXPECT_EQ(List->Items()->Get(3), "ONE");
    EXPECT_EQ(List->GetLevel(3), 1);
    EXPECT_EQ(List->GetItemData(3), 7);
}

// The first two positions lie on the same link, so the move between them must not report a second
// enter. The third, at 250, is past the link: it brings the exit and the default cursor.
TEST_F(CheckListTest, TheMouseOverAnAnchorShowsTheHandAndReportsEnterAndExit) {
    List->Items()->Add("<a href=\"local\">linklinklinklink</a> and plain text");
    std::vector<std::string> events;
    List->OnAnchorEnter = [&](TObject*, int, const std::string& a) { events.push_back("enter " + a); };
    List->OnAnchorExit = [&](TObject*, int, const std::string& a) { events.push_back("exit " + a); };
    TRect r = List->ItemRect(0);
    int y = r.Top + r.Height() / 2;
    Driver.MoveTo(List->ClientToScreen(TPoint(List->CheckAreaWidth(0) + 20, y)));
    Driver.MoveTo(List->ClientToScreen(TPoint(List->CheckAreaWidth(0) + 24, y)));
    EXPECT_EQ(List->Cursor(), crHandPoint);
    Driver.MoveTo(List->ClientToScreen(TPoint(250, y)));
    EXPECT_EQ(List->Cursor(), crDefault);
    EXPECT_EQ(events, (std::vector<std::string>{"enter local", "exit local"}));
}

TEST_F(CheckListTest, HintsShowTheItemOrTheAnchor) {
    List->Items()->Add("Frame <b>1</b>");
    List->Items()->Add("<a href=\"http://x\">linklinklinklink</a>");
    // Asks for a hint as the application would, with the mouse position in the list's own
    // coordinates. The list writes its answer into the record passed by address, so an empty
    // string means no hint.
    auto hintAt = [&](int index, int x) {
        THintInfo info;
        TRect r = List->ItemRect(index);
        info.CursorPos = TPoint(x, r.Top + r.Height() / 2);
        List->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        return info.HintStr;
    };
    EXPECT_EQ(hintAt(0, 60), "");
    // The options build on each other: the item hint shows the caption without its tags, the HTML
    // hint turns that into the caption with them, and the anchor hint takes over only where the
    // mouse is on a link.
    List->SetItemHint(true);
    EXPECT_EQ(hintAt(0, 60), "Frame 1");
    List->SetHTMLHint(true);
    EXPECT_EQ(hintAt(0, 60), "Frame <b>1</b>");
    List->SetAnchorHint(true);
    List->OnAnchorHint = [](TObject*, int index, std::string& a) { a += " #" + std::to_string(index); };
    EXPECT_EQ(hintAt(1, List->CheckAreaWidth(1) + 20), "http://x #1");
    EXPECT_EQ(hintAt(0, 60), "Frame <b>1</b>") << "off an anchor the item hint shows";
}

// Under an active visual style the boxes come from the theme; a grayed box, which the theme has no
// picture for, keeps its classic look instead of vanishing.
TEST_F(CheckListTest, ThemedBoxesAndTheGrayedOneStillShows) {
    for (const char* s : {"unchecked", "checked", "grayed"})
        List->Items()->Add(s);
    List->SetState(1, csChecked);
    List->SetState(2, csGrayed);
    List->SetFlat(false);
    // Repaints and takes one pixel from each box, three to the left of its middle. It runs once
    // per look, so the two results can be compared row by row.
    auto boxes = [&] {
        List->Invalidate();
        Driver.Pump();
        std::vector<TColor> px;
        for (int i = 0; i < 3; ++i) {
            TRect r = List->ItemRect(i);
            px.push_back(Driver.Pixel(List, BoxX(i) - 3, r.Top + r.Height() / 2));
        }
        return px;
    };
    std::vector<TColor> classic = boxes();
    bool styles = VisualStylesEnabled();
    // The setting reaches beyond this list, so it is put back however the test ends.
    ScopeGuard restore([&] { SetVisualStylesEnabled(styles); });
    SetVisualStylesEnabled(true);
    std::vector<TColor> themed = boxes();
    EXPECT_NE(themed[0], classic[0]);
    EXPECT_EQ(themed[2], classic[2]);
    EXPECT_NE(themed[2], List->Color());
}

// BR and HR, in either letter case, become a line break, and a "<" that opens no tag is kept. A
// closed z section is cut out with its content, and in that case the other tags before it are left
// standing.
TEST(StripMarkupText, KeepsTextDropsTagsAndHiddenSections) {
    struct Case {
        const char* In;
        const char* Out;
    };
    for (const Case& c : {
             Case{"a <b>bold</b> word", "a bold word"},
             Case{"one<br>two<HR>three", "one\r\ntwo\r\nthree"},
             Case{"shown<z>hidden</z> too", "shown too"},
             Case{"<b>kept tag</b><z>hidden</z>",
                  "<b>kept tag</b>"},                           // text before a hidden section as it stands
             Case{"open <z>never closed", "open never closed"}, // the unclosed marker is then a tag
             Case{"less < than", "less < than"},
             Case{"<a href=\"x\">link</a>", "link"},
         })
        EXPECT_EQ(StripMarkupText(c.In), c.Out) << c.In;
}

// The order matters: tsCustom is applied after the Luna style to show that it leaves those colours
// alone, and the Windows XP style then replaces them, with clNone as second colour for a plain
// fill.
TEST_F(CheckListTest, StylesSetTheSelectionLookAndCustomLeavesIt) {
    List->ApplyStyle(tsOffice2007Luna);
    EXPECT_EQ(List->SelectionColors()->ColorFrom(), 0xEBFDFF);
    EXPECT_EQ(List->SelectionColors()->ColorMirrorTo(), 0x96E4FF);
    EXPECT_EQ(List->SelectionColors()->BorderColor(), 0xC0C0C0);
    EXPECT_EQ(List->SelectionFontColor(), 0);
    List->ApplyStyle(tsCustom);
    EXPECT_EQ(List->SelectionColors()->ColorTo(), 0xABEBFF);
    List->ApplyStyle(tsWindowsXP);
    EXPECT_EQ(List->SelectionColors()->ColorFrom(), clHighlight);
    EXPECT_EQ(List->SelectionColors()->ColorTo(), clNone);
    EXPECT_EQ(List->SelectionFontColor(), clHighlightText);
    EXPECT_EQ(List->Version(), "1.9.0.2");
}

// The rows the frame import dialog shows, with the streamed look, as a picture; the header row has no
// box, the level 2 row's box sits two cells in, and the selected row carries the mirrored gradient.
TEST_F(CheckListTest, RowsPaintHeaderLevelGrayedDisabledAndSelected) {
    List->ApplyStyle(tsOffice2007Luna);
    List->SetItemHeight(18);
    for (const char* s :
         {"<b>Frames</b>", "Frame 1 <font color=\"clRed\">1024 points</font>", "Frame 2 (grayed)",
          "Frame 3 (disabled)", "Frame 4 (selected)", "Frame 5 <a href=\"http://x\">link</a>"})
        List->Items()->Add(s);
    List->SetHeader(0, true);
    List->SetLevel(1, 2);
    List->SetState(1, csChecked);
    List->SetState(2, csGrayed);
    List->SetItemEnabled(3, false);
    List->SetItemIndex(4);
    Driver.Pump();
    auto image = Driver.Render(List);
    TTestDriver::SavePng(*image, TestOutputDir("dialogs") + "/checklist-rows.png");

    const int cell = THTMLCheckList::CheckWidth() + 2;
    // The colour at x halfway down a row, where the vertical edge of a box is met if there is one.
    auto boxEdge = [&](int index, int x) {
        TRect r = List->ItemRect(index);
        return Driver.Pixel(List, x, r.Top + r.Height() / 2);
    };
    // The flat frame of a box is clBtnShadow, one pixel in from the box.
    TColor shadow = ColorToRGB(clBtnShadow);
    EXPECT_EQ(boxEdge(2, 2), shadow);
    EXPECT_NE(boxEdge(0, 2), shadow) << "a header has no box";
    EXPECT_NE(boxEdge(1, 2), shadow) << "a level 2 box is indented";
    // Level 2 puts two empty cells before the box, so its left edge is found two cells further
    // right than on row 2.
    EXPECT_EQ(boxEdge(1, 2 * cell + 2), shadow);
    // The selected row: top half from the first pair, bottom half from the mirror pair.
    TRect sel = List->ItemRect(4);
    // Two pixels inside the row at either end, to keep clear of the border line that is checked on
    // its own below.
    TColor top = Driver.Pixel(List, 200, sel.Top + 2), bottom = Driver.Pixel(List, 200, sel.Bottom - 3);
    EXPECT_NE(top, bottom);
    EXPECT_EQ(Driver.Pixel(List, 200, sel.Top), 0xC0C0C0) << "the border";
}

} // namespace
