/*
 * Drives list boxes, a check list box and a combo box's drop-down list with simulated mouse and
 * keyboard input on a shown form, and checks the selection, scrolling, painting and row deletion
 * that result. A shared fixture builds the form and a six-row list. The tests turn row numbers
 * into client points, send input through the driver, then read the state back from the control.
 * Key presses name no control, so a click comes first to direct them. Where a result depends on
 * painting or layout, the driver is pumped before it is read.
 */
#include "platform/ui/ListBox.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowScroll.h"
#include "tests/WorkGrowth.h"

using namespace plat;

namespace {

// Each test gets a fresh form with the rows alpha to zeta at indexes 0 to 5. The expected indexes
// and the item totals in the tests below count from these six rows.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 300, 260);
        List = new TListBox(Form);
        List->SetParent(Form);
        List->SetBounds(10, 10, 150, 200);
        for (const char* s : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
            List->Items()->Add(s);
        // Counts the clicks the box reports, so a test can tell changes made by input from changes
        // made by code.
        List->OnClick = [this](TObject*) { ++Clicks; };
        Form->Show();
        Driver.Pump();
    }
    // Gives a client point 20 pixels into the row and halfway down it. The point follows the
    // current scroll position through ItemRect, so the row has to be in view for a click there to
    // hit it.
    TPoint ItemPoint(int i) {
        TRect r = List->ItemRect(i);
        return TPoint(r.Left + 20, (r.Top + r.Bottom) / 2);
    }
    // Asks row by row through Selected, so the result is in ascending order and can be compared
    // with a literal list. It works in both single and multi-select mode.
    std::vector<int> SelectedItems() {
        std::vector<int> v;
        for (int i = 0; i < List->Count(); ++i)
            if (List->Selected(i))
                v.push_back(i);
        return v;
    }
    TTestDriver Driver;
    TForm* Form = nullptr;
    TListBox* List = nullptr;
    int Clicks = 0;
};

TEST_F(ListBoxTest, SingleSelectionFollowsClicksAndKeys) {
    Driver.Click(List, ItemPoint(2));
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_TRUE(List->Selected(2));
    EXPECT_EQ(Clicks, 1);
    Driver.PressKey(VK_DOWN);
    Driver.PressKey(VK_DOWN);
    EXPECT_EQ(List->ItemIndex(), 4);
    EXPECT_EQ(SelectedItems(), std::vector<int>{4});
    Driver.PressKey(VK_HOME);
    EXPECT_EQ(List->ItemIndex(), 0);
    Driver.PressKey(VK_END);
    EXPECT_EQ(List->ItemIndex(), 5);
    Driver.Type("g");
    EXPECT_EQ(List->ItemIndex(), 2) << "typing finds the item that starts with the letter";
    // One mouse click, two Down presses, Home, End and the typed letter make six, so each change
    // of the index by a key counts as a click.
    EXPECT_EQ(Clicks, 6);
    // Code does not raise OnClick; deleting items keeps the index on the same item.
    List->SetItemIndex(3);
    // With index 3 on delta, removing alpha moves delta up to row 2, and the index has to move
    // with it.
    List->Items()->Delete(0);
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_EQ(List->Items()->Get(2), "delta");
    EXPECT_EQ(Clicks, 6);
}

TEST_F(ListBoxTest, ExtendedSelectionByCtrlAndShiftClicksAndKeys) {
    List->SetMultiSelect(true);
    Driver.Click(List, ItemPoint(1));
    // The ctrl-click adds row 3 and keeps row 1. It also makes row 3 the anchor from which the
    // next shift-click extends.
    Driver.Click(List, ItemPoint(3), tbLeft, modControl);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 3}));
    EXPECT_EQ(List->SelCount(), 2);
    // The range from anchor 3 to row 5 replaces the selection, so row 1 drops out.
    Driver.Click(List, ItemPoint(5), tbLeft, modShift);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{3, 4, 5}))
        << "shift extends from the last ctrl-clicked item";
    // Ctrl on a selected row takes it out and leaves the focus there, which is why the plain Up
    // below lands on row 3.
    Driver.Click(List, ItemPoint(4), tbLeft, modControl);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{3, 5}));
    // Keys: a plain arrow selects one item, shift+arrow a range, ctrl+arrow moves only the focus.
    Driver.PressKey(VK_UP);
    EXPECT_EQ(SelectedItems(), std::vector<int>{3});
    // The plain arrow put the anchor on 3. Two shifted steps move the focus to 1 while the anchor
    // stays, giving rows 1 to 3.
    Driver.PressKey(VK_UP, modShift);
    Driver.PressKey(VK_UP, modShift);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 2, 3}));
    // The focus starts at 1, the moving end of the range, so three steps bring it to 4 with the
    // selection untouched.
    Driver.PressKey(VK_DOWN, modControl);
    Driver.PressKey(VK_DOWN, modControl);
    Driver.PressKey(VK_DOWN, modControl);
    EXPECT_EQ(List->ItemIndex(), 4);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 2, 3}));
    // Ctrl+Space toggles the focused row without clearing the others.
    Driver.PressKey(VK_SPACE, modControl);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 2, 3, 4}));
    // Setting the index in a multi-select box moves the focus only.
    List->ClearSelection();
    List->SetItemIndex(2);
    EXPECT_EQ(List->SelCount(), 0);
}

TEST_F(ListBoxTest, PlainMultiSelectTogglesEachClickedItem) {
    List->SetMultiSelect(true);
    // Without extended selection a plain click toggles its row and leaves the rest alone: row 0
    // goes on, row 2 goes on, then row 0 goes off again.
    List->SetExtendedSelect(false);
    Driver.Click(List, ItemPoint(0));
    Driver.Click(List, ItemPoint(2));
    Driver.Click(List, ItemPoint(0));
    EXPECT_EQ(SelectedItems(), std::vector<int>{2});
}

TEST_F(ListBoxTest, DraggingWithTheButtonHeldExtendsTheSelection) {
    List->SetMultiSelect(true);
    Driver.Drag(List, ItemPoint(1), ItemPoint(4));
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ListBoxTest, OwnerDrawnVariableItemsAreMeasuredAndDrawn) {
    std::vector<int> measured, drawn;
    std::vector<TRect> rects;
    List->OnMeasureItem = [&](TWinControl*, int i, int& h) {
        measured.push_back(i);
        // The heights are 10, 15, 20, 25, 30 and 35, so the rows start at 0, 10, 25, 45, 70 and
        // 100 and end at 135. The rectangles and hit tests below follow from these sums.
        h = 10 + 5 * i;
    };
    List->SetStyle(lbOwnerDrawVariable);
    List->OnDrawItem = [&](TWinControl* c, int i, TRect r, TOwnerDrawState s) {
        drawn.push_back(i);
        rects.push_back(r);
        auto* lb = static_cast<TListBox*>(c);
        // The colour shows which state the box passed for the row, so the pixel checks can read
        // the state from the screen.
        lb->Canvas()->Brush()->SetColor((s & odSelected) ? clRed : clLime);
        lb->Canvas()->FillRect(r);
    };
    List->SetItemIndex(1);
    List->Invalidate();
    Driver.Pump();
    // Stops the test here if fewer than six rows were drawn, because the lines below index into
    // rects.
    ASSERT_GE(drawn.size(), 6u);
    EXPECT_EQ(rects[0], TRect(0, 0, rects[0].Right, 10));
    EXPECT_EQ(rects[1], TRect(0, 10, rects[1].Right, 25));
    EXPECT_EQ(rects[2].Top, 25);
    EXPECT_EQ(Driver.Pixel(List, 5, 15), clRed) << "the selected item is drawn selected";
    EXPECT_EQ(Driver.Pixel(List, 5, 5), clLime);
    // Hit testing uses the measured heights.
    EXPECT_EQ(List->ItemAtPos(TPoint(5, 26), true), 2);
    // Y 190 is inside the box but below the last row's end at 135. Asking for an existing item
    // gives -1; otherwise the answer is the row count, 6, the place after the last row.
    EXPECT_EQ(List->ItemAtPos(TPoint(5, 190), true), -1);
    EXPECT_EQ(List->ItemAtPos(TPoint(5, 190), false), 6);
}

TEST_F(ListBoxTest, ScrollsToKeepTheFocusedItemVisible) {
    List->Items()->Clear();
    for (int i = 0; i < 50; ++i)
        List->Items()->Add("item " + std::to_string(i));
    Driver.Click(List, ItemPoint(0));
    Driver.PressKey(VK_END);
    EXPECT_EQ(List->ItemIndex(), 49);
    EXPECT_GT(List->TopIndex(), 0);
    TRect r = List->ItemRect(49);
    EXPECT_LE(r.Bottom, List->ClientHeight());
    // The wheel and the scroll bar's arrow scroll without moving the selection.
    int top = List->TopIndex();
    // One wheel notch is 120, and a positive value scrolls up, here by three rows.
    Driver.Wheel(List, TPoint(20, 20), 120);
    EXPECT_EQ(List->TopIndex(), top - 3);
    // The up arrow of the window's bar, right of the client area.
    TPoint origin = List->ClientOrigin();
    // Eight pixels right of the client area is on the bar and three pixels down is on its up
    // arrow. That is one more row up, four in all from the starting top.
    Driver.Click(TPoint(origin.X + List->ClientWidth() + 8, origin.Y + 3));
    EXPECT_EQ(List->TopIndex(), top - 4);
    EXPECT_EQ(List->ItemIndex(), 49);
}

TEST_F(ListBoxTest, SortedBoxInsertsInOrder) {
    List->Items()->Clear();
    List->SetSorted(true);
    List->Items()->Add("pear");
    List->Items()->Add("Apple");
    List->Items()->Add("fig");
    EXPECT_EQ(List->Items()->CommaText(), "Apple,fig,pear");
}

// A programmer's list box whose items tell it of every row that goes.
class TToldStrings : public TListBoxStrings {
public:
    using TListBoxStrings::TListBoxStrings;
    // The text is read before the base call, since afterwards the index names the next row or none
    // at all.
    void Delete(int Index) override {
        Gone.push_back(Get(Index));
        TListBoxStrings::Delete(Index);
    }
    // Records the texts while the indexes still refer to the undeleted list. If the base method
    // deleted through the virtual Delete, a row would be recorded twice and the comparison with
    // the row-by-row list would fail.
    void DeleteRows(const std::vector<int>& Rows) override {
        for (int row : Rows)
            Gone.push_back(Get(row));
        TListBoxStrings::DeleteRows(Rows);
    }
    std::vector<std::string> Gone;
};

class TToldListBox : public TCustomListBox {
public:
    explicit TToldListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
        // Puts the recording strings in place of the ones the base class holds, so that deletions
        // made by the box itself pass through the overrides.
        FItems = std::make_unique<TToldStrings>(this);
    }
    // The cast holds because the constructor stored a TToldStrings in FItems.
    TToldStrings& Told() const { return static_cast<TToldStrings&>(*FItems); }
};

// Deleting the selected rows in one pass leaves the rows, the selection, the item index and the
// anchor of a shift-click as deleting them one by one, the last first, leaves them; a programmer's item
// strings are told of each row that goes.
TEST_F(ListBoxTest, DeleteSelectedLeavesWhatDeletingRowByRowLeaves) {
    // One starting state: the mode, the rows to select and the row with the focus. In the
    // single-select case Selected stays empty, because setting the item index is what selects the
    // row.
    struct TCase {
        const char* Name;
        bool Multi;
        std::vector<int> Selected;
        int ItemIndex;
    };
    const TCase cases[] = {
        {"the focus below the selection", true, {1, 3}, 5},
        {"the focus on a selected row", true, {0, 2, 4}, 2},
        {"the focus above the selection", true, {4, 5}, 1},
        {"every row", true, {0, 1, 2, 3, 4, 5}, 3},
        {"nothing selected", true, {}, 4},
        {"one selection", false, {}, 2},
    };
    auto prepare = [](const TCase& c, TCustomListBox* Box) {
        // The mode comes first because it decides what SetItemIndex does: it selects the row in a
        // single-select box but only moves the focus in a multi-select one.
        Box->SetMultiSelect(c.Multi);
        Box->SetItemIndex(c.ItemIndex);
        for (int row : c.Selected)
            Box->SetSelected(row, true);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* byRow = new TListBox(Form);
        byRow->SetParent(Form);
        byRow->SetBounds(170, 5, 120, 110);
        byRow->Items()->Assign(List->Items());
        prepare(c, byRow);
        std::vector<std::string> gone;
        // Runs from the last row to the first, so a deletion does not shift the rows still to be
        // visited.
        for (int i = byRow->Count() - 1; i >= 0; --i)
            if (byRow->Selected(i)) {
                // Inserting at the front turns the descending deletions into ascending order, the
                // order DeleteRows takes. For rows 1 and 3, delta goes first and then beta, and
                // gone reads beta, delta.
                gone.insert(gone.begin(), byRow->Items()->Strings(i));
                byRow->Items()->Delete(i);
            }
        auto* once = new TToldListBox(Form);
        once->SetParent(Form);
        once->SetBounds(170, 120, 120, 110);
        once->Items()->Assign(List->Items());
        prepare(c, once);
        once->DeleteSelected();
        EXPECT_EQ(once->Told().Gone, gone);
        EXPECT_EQ(once->Items()->CommaText(), byRow->Items()->CommaText());
        EXPECT_EQ(once->ItemIndex(), byRow->ItemIndex());
        EXPECT_EQ(once->SelCount(), byRow->SelCount());
        Driver.Pump();
        // A range needs at least two rows to show where its anchor is, and the case that deletes
        // every row leaves nothing to click.
        if (once->Count() > 1) {
            // The anchor shows in the range a shift-click selects.
            for (TCustomListBox* box : std::initializer_list<TCustomListBox*>{once, byRow})
                Driver.Click(box, TPoint(20, box->ItemRect(box->Count() - 1).Top + 2), tbLeft, modShift);
            for (int i = 0; i < once->Count(); ++i)
                EXPECT_EQ(once->Selected(i), byRow->Selected(i)) << i;
        }
        // Both boxes go before the next case creates new ones at the same bounds.
        delete byRow;
        delete once;
    }
}

// Rows to delete that are not in range, or not in ascending order each once, raise before any row goes.
TEST_F(ListBoxTest, DeleteRowsRefusesRowsOutOfRangeOrOrder) {
    auto* items = dynamic_cast<TListBoxStrings*>(List->Items());
    ASSERT_NE(items, nullptr);
    List->SetItemIndex(3);
    const std::string before = items->CommaText();
    // With six rows, 6 is one past the end and -1 is before the start. {0, 6} begins with a valid
    // row, so it shows that the whole list is checked before row 0 is touched. {3, 1} descends and
    // {2, 2} repeats a row.
    const std::vector<int> refused[] = {{6}, {-1}, {0, 6}, {3, 1}, {2, 2}};
    for (const std::vector<int>& rows : refused) {
        EXPECT_THROW(items->DeleteRows(rows), EStringListError) << ::testing::PrintToString(rows);
        EXPECT_EQ(items->CommaText(), before);
        EXPECT_EQ(List->ItemIndex(), 3);
    }
}

// A shown list box that gains a row at its top and loses two there, over and over, as a window that
// adds the newest frame first and drops the oldest: the work grows with the rows added and deleted.
TEST_F(ListBoxTest, RowsComingAndGoingAtTheTopCostAConstantEach) {
    // Filling the list stays outside the measured part. Each cycle ends one row shorter, so 2000
    // rows run 200 cycles and end at 1800, and the list never runs empty.
    const auto workAt = [this](int Rows) {
        List->Items()->Clear();
        for (int i = 0; i < Rows; ++i)
            List->Items()->Add("row");
        Driver.Pump();
        return WorkOf([&] {
            for (int cycle = 0; cycle < Rows / 10; ++cycle) {
                List->Items()->Insert(0, "new");
                // The first deletion takes the row just inserted, the second takes the oldest one
                // at the top.
                List->Items()->Delete(0);
                List->Items()->Delete(0);
            }
            // Pumped inside the measurement, so work the box puts off until messages are handled
            // is counted too.
            Driver.Pump();
        });
    };
    // Ten times the rows also means ten times the cycles. A constant cost per change raises the
    // work tenfold, while touching every row in each cycle would raise it about a hundredfold.
    ExpectWorkInProportion(workAt(2000), workAt(20000), "entries searched or moved");
}

TEST_F(ListBoxTest, CheckListBoxTogglesEnabledItemsOnly) {
    auto* check = new TCheckListBox(Form);
    check->SetParent(Form);
    check->SetBounds(170, 10, 110, 100);
    check->Items()->Add("one");
    check->Items()->Add("two");
    check->Items()->Add("three");
    check->SetItemEnabled(1, false);
    int clickChecks = 0;
    check->OnClickCheck = [&](TObject*) { ++clickChecks; };
    Driver.Pump();
    auto boxCentre = [&](int i) {
        TRect r = check->CheckRect(i);
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    Driver.Click(check, boxCentre(0));
    EXPECT_TRUE(check->Checked(0));
    Driver.Click(check, boxCentre(1));
    EXPECT_FALSE(check->Checked(1)) << "a disabled item cannot be toggled";
    // X 80 lies to the right of the check box, on the row's text. The click also puts the index on
    // row 2, which the Space presses below then act on.
    Driver.Click(check, TPoint(80, (check->ItemRect(2).Top + check->ItemRect(2).Bottom) / 2));
    EXPECT_FALSE(check->Checked(2)) << "a click on the text selects without toggling";
    EXPECT_EQ(check->ItemIndex(), 2);
    Driver.PressKey(VK_SPACE);
    EXPECT_TRUE(check->Checked(2));
    // Only the click on the first box and the Space press changed a state. The disabled row and
    // the click on the text raised nothing.
    EXPECT_EQ(clickChecks, 2);
    // With the grayed state allowed, Space steps through three states: the checked row turns
    // grayed, then unchecked.
    check->SetAllowGrayed(true);
    Driver.PressKey(VK_SPACE);
    EXPECT_EQ(check->State(2), cbGrayed);
    Driver.PressKey(VK_SPACE);
    EXPECT_EQ(check->State(2), cbUnchecked);
}

// The window's vertical bar lies right of the client area: a point on it, Y from the client top.
TPoint BarPoint(TControl* Control, int Y) {
    TPoint origin = Control->ClientOrigin();
    return TPoint(origin.X + Control->ClientWidth() + GetSystemMetrics(SM_CXVSCROLL) / 2, origin.Y + Y);
}

TEST_F(ListBoxTest, TheWindowScrollBarComesWithMoreItemsAndScrollsThem) {
    HWND wnd = List->Handle();
    EXPECT_FALSE(GetWindowLongPtr(wnd, GWL_STYLE) & WS_VSCROLL) << "six items fit";
    int fullWidth = List->ClientWidth();
    for (int i = 0; i < 44; ++i)
        List->Items()->Add("more " + std::to_string(i));
    // No pump comes before this check, so the bar has to appear as the rows are added. The rest of
    // the test needs it, hence the assert.
    ASSERT_TRUE(GetWindowLongPtr(wnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(List->ClientWidth(), fullWidth - GetSystemMetrics(SM_CXVSCROLL))
        << "the bar is outside the items";
    TScrollInfo info;
    info.fMask = SIF_ALL;
    GetScrollInfo(wnd, SB_VERT, info);
    // The range runs over row indexes: 6 + 44 rows make 50, so the last is 49. The page is the
    // number of visible rows.
    EXPECT_EQ(info.nMax, 49);
    EXPECT_EQ(static_cast<int>(info.nPage), List->VisibleCount());
    int page = List->VisibleCount();
    int arrow = GetSystemMetrics(SM_CYVSCROLL);

    // The page area below the thumb, then the down arrow.
    Driver.Click(BarPoint(List, List->ClientHeight() - arrow - 4));
    EXPECT_EQ(List->TopIndex(), page);
    Driver.Click(BarPoint(List, List->ClientHeight() - arrow / 2));
    EXPECT_EQ(List->TopIndex(), page + 1);
    // The thumb, from the top right below the up arrow, dragged past the end shows the last page.
    List->SetTopIndex(0);
    // With the top row at 0 the thumb starts right under the up arrow, so two pixels below the
    // arrow grabs it. The pointer ends 40 pixels below the client area, and the top stops at 50 -
    // page, where the last row is still at the bottom.
    Driver.Drag(BarPoint(List, arrow + 2), BarPoint(List, List->ClientHeight() + 40), 5);
    EXPECT_EQ(List->TopIndex(), 50 - page);
    EXPECT_EQ(GetScrollPos(wnd, SB_VERT), 50 - page);
    EXPECT_EQ(List->ItemIndex(), -1) << "scrolling selects nothing";

    // Fewer items take the bar away and the top back.
    List->Items()->BeginUpdate();
    // Deletes from the end within one update; the bar and the top row are checked only after
    // EndUpdate.
    while (List->Count() > 3)
        List->Items()->Delete(List->Count() - 1);
    List->Items()->EndUpdate();
    EXPECT_FALSE(GetWindowLongPtr(wnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(List->TopIndex(), 0);
}

TEST_F(ListBoxTest, ADroppedComboListScrollsByItsBarAndStaysOpen) {
    auto* combo = new TComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(170, 10, 110, 21);
    combo->SetStyle(csDropDownList);
    for (int i = 0; i < 20; ++i)
        combo->Items()->Add("entry " + std::to_string(i));
    // Twenty entries with five shown at a time make the dropped list need a bar.
    combo->SetDropDownCount(5);
    Driver.Pump();
    combo->SetDroppedDown(true);
    Driver.Pump();
    TCustomListBox* list = combo->ListPart();
    ASSERT_TRUE(combo->DroppedDown());
    ASSERT_TRUE(GetWindowLongPtr(list->Handle(), GWL_STYLE) & WS_VSCROLL);
    // Four pixels above the bottom of the bar is on its down arrow, so the list moves by one row.
    Driver.Click(BarPoint(list, list->ClientHeight() - 4));
    EXPECT_TRUE(combo->DroppedDown()) << "the bar is part of the list";
    EXPECT_EQ(list->TopIndex(), 1);
    // A notch down adds three rows to the one from the arrow, giving a top of 4.
    Driver.Wheel(list, TPoint(10, 10), -120);
    EXPECT_EQ(list->TopIndex(), 4);
    // With the top at 4 and five rows shown, row 6 is the third visible one. Its rectangle is read
    // after the scrolling, so the click lands on it, picks it and closes the list.
    TRect item = list->ItemRect(6);
    Driver.Click(list, TPoint(10, (item.Top + item.Bottom) / 2));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 6);
}

} // namespace
