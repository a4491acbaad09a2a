/*
 * Puts a page control on a form, works it with simulated clicks, keys and direct calls, and checks
 * which sheet is active, where the tabs lie and which handlers ran. The fixture's handlers append
 * to one shared string and answer from one shared flag, so a test refuses a page change by turning
 * the flag off and reads the order of the calls from the string. Clicks and keys go through the
 * handlers, while page changes made by code must leave the string empty. Drawing, focus and new
 * layout are read after the driver has pumped the message loop. The last test mainly leaves a
 * picture.
 */
#include "platform/ui/PageControl.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace {

class PageControlTest : public ::testing::Test {
protected:
    // The handlers are attached after the three sheets are in, so nothing from filling the control
    // can reach Log. The first test relies on this when it expects exactly one changing/change
    // pair after one click.
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Pages = new TPageControl(Form);
        Pages->SetParent(Form);
        Pages->SetBounds(10, 10, 300, 200);
        AddSheets({"Chart", "Series", "Data"});
        Pages->OnChanging = [this](TObject*, bool& allow) {
            Log += "changing;";
            allow = Allow;
        };
        Pages->OnChange = [this](TObject*) { Log += "change;"; };
        Form->Show();
        Driver.Pump();
    }
    // Appends sheets both to the control and to Sheets, so an index into Sheets is also the page
    // index until a test moves or frees a sheet. Tests that need a crowded row call it again: two
    // more captions make five tabs, with 4 as the last index.
    void AddSheets(std::initializer_list<const char*> Captions) {
        for (const char* c : Captions) {
            auto* s = new TTabSheet(Form);
            s->SetPageControl(Pages);
            s->SetCaption(c);
            Sheets.push_back(s);
        }
    }
    // Gives the point in the control's own coordinates, ready for Driver.Click(Pages, ...). The
    // rectangle is read at each call, so ask again after the row has scrolled or broken into
    // lines; an earlier result would point at the old place.
    TPoint TabCentre(int i) {
        TRect r = Pages->TabRect(i);
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    TTestDriver Driver;
    TForm* Form = nullptr;
    TPageControl* Pages = nullptr;
    // Plain pointers in the order of insertion. The list is not updated when a sheet changes its
    // control or is deleted.
    std::vector<TTabSheet*> Sheets;
    // Grows until a test clears it, so clear it before the step whose handler calls are to be
    // compared.
    std::string Log;
    // The answer OnChanging gives: false refuses the change, and then OnChange must not run.
    bool Allow = true;
};

TEST_F(PageControlTest, TabClicksSwitchPagesUnlessRefused) {
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]) << "the first page inserted becomes active";
    EXPECT_TRUE(Sheets[0]->Visible());
    EXPECT_FALSE(Sheets[1]->Visible());
    Driver.Click(Pages, TabCentre(1));
    EXPECT_EQ(Pages->ActivePageIndex(), 1);
    EXPECT_TRUE(Sheets[1]->Visible());
    EXPECT_FALSE(Sheets[0]->Visible());
    EXPECT_EQ(Log, "changing;change;");
    Log.clear();
    Allow = false;
    // The refused click still asks, which leaves \"changing;\" alone in Log, and page 1 stays
    // active.
    Driver.Click(Pages, TabCentre(2));
    EXPECT_EQ(Pages->ActivePageIndex(), 1);
    EXPECT_EQ(Log, "changing;");
    // Code changes pages silently; the sheets fill the display area.
    Log.clear();
    Pages->SetActivePageIndex(2);
    EXPECT_EQ(Log, "");
    TRect area;
    Pages->AdjustClientRect(area);
    EXPECT_EQ(Sheets[2]->BoundsRect(), area);
    // Bottom is the first row below the tab, so the test asks for an area that begins at or below
    // that row and does not overlap the tab.
    EXPECT_GT(area.Top, Pages->TabRect(0).Bottom - 1);
}

TEST_F(PageControlTest, CtrlTabCyclesVisibleTabs) {
    Allow = true;
    Sheets[1]->SetTabVisible(false);
    // TabIndex counts the tabs that are shown: with Series hidden, Chart is 0 and Data is 1,
    // although Data is still the third page.
    EXPECT_EQ(Sheets[2]->TabIndex(), 1);
    Pages->SetFocus();
    Driver.Pump();
    Driver.PressKey(VK_TAB, modControl);
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]) << "the hidden tab is skipped";
    Driver.PressKey(VK_TAB, modControl);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]) << "wraps round";
    // Three key presses take the pages 0 to 2, 2 to 0 by wrapping forward, and 0 to 2 by wrapping
    // backward. Page 1 is passed over in both directions.
    Driver.PressKey(VK_TAB, modControl | modShift);
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    // One pair for each of the three presses: the keyboard asks and tells like a click, unlike
    // SetActivePageIndex.
    EXPECT_EQ(Log, "changing;change;changing;change;changing;change;");
}

TEST_F(PageControlTest, SheetsMoveToAnotherPageControl) {
    auto* other = new TPageControl(Form);
    other->SetParent(Form);
    other->SetBounds(10, 10, 200, 150);
    // The second control gets a sheet of its own first. The first sheet put into an empty control
    // becomes active, which would spoil the check below that a moved sheet arrives hidden.
    auto* own = new TTabSheet(Form);
    own->SetPageControl(other);
    // Moving the active sheet makes the next one active in the old control.
    Sheets[0]->SetPageControl(other);
    EXPECT_EQ(Pages->PageCount(), 2);
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
    EXPECT_EQ(other->PageCount(), 2);
    // The moved sheet is appended behind the one already there, so its index changes from 0 in the
    // old control to 1 in the new.
    EXPECT_EQ(Sheets[0]->PageIndex(), 1);
    EXPECT_EQ(Sheets[0]->Parent(), other);
    EXPECT_FALSE(Sheets[0]->Visible()) << "a moved sheet is not the active one of its new control";
    // Setting a sheet's parent to a page control does the same (layouts load sheets so).
    Sheets[2]->SetParent(other);
    EXPECT_EQ(other->PageCount(), 3);
    EXPECT_EQ(Pages->PageCount(), 1);
    // Freeing a sheet takes it out.
    delete Sheets[1];
    // Sheets[1] now points to a deleted object and must not be used again. It was the last page
    // left, so the control has no active page either.
    EXPECT_EQ(Pages->PageCount(), 0);
    EXPECT_EQ(Pages->ActivePage(), nullptr);
}

// Five tabs on a control that holds three: the arrows at the row's end bring the last tab to be
// clicked, and stepping through the tabs with the keyboard keeps the selected tab whole in view.
TEST_F(PageControlTest, TabsThatDoNotFitScrollBehindArrowsAndTheSelectedTabStaysInView) {
    AddSheets({"Gradient", "Shadow"});
    Pages->SetBounds(10, 10, 170, 120);
    Driver.Pump();
    const int last = static_cast<int>(Sheets.size()) - 1;
    // Measured once and compared with tab positions throughout the test. The arrows keep their
    // place while the tabs scroll under them, but the rectangle holds only for the width of 170.
    const TRect arrows = Pages->ScrollArrowsRect();
    ASSERT_FALSE(arrows.IsEmpty());
    EXPECT_LE(arrows.Right, Pages->ClientWidth());
    EXPECT_LE(arrows.Bottom, Pages->DisplayRect().Top) << "the arrows stand in the tab row";
    EXPECT_GT(Pages->TabRect(last).Left, arrows.Left) << "the last tab starts out of sight";
    // Whole in view, left of the arrows, and drawn raised as the selected tab.
    auto expectShownSelected = [&](int tab) {
        const TRect r = Pages->TabRect(tab);
        EXPECT_GE(r.Left, 0);
        EXPECT_LE(r.Right, arrows.Left);
        EXPECT_EQ(Pages->ActivePage(), Sheets[tab]);
        // Compares a pixel two rows above the tab's rectangle with the control's top right corner,
        // taken as plain background. A tab that is not raised would leave both the same.
        EXPECT_NE(Driver.Pixel(Pages, (r.Left + r.Right) / 2, r.Top - 2),
                  Driver.Pixel(Pages, Pages->ClientWidth() - 1, 0))
            << "the selected tab stands raised above the row";
    };

    // Two points 3 pixels inside the left and right ends of the arrow pair, at half its height:
    // the first scrolls back, the second forward.
    const TPoint back(arrows.Left + 3, (arrows.Top + arrows.Bottom) / 2);
    const TPoint forward(arrows.Right - 3, back.Y);
    int clicks = 0;
    // Clicks until the last tab's right edge has come clear of the arrows. The limit of four
    // clicks ends the loop if scrolling does nothing, and the count is kept for the way back.
    for (; Pages->TabRect(last).Right > arrows.Left && clicks < last; ++clicks)
        Driver.Click(Pages, forward);
    EXPECT_EQ(Pages->ActivePageIndex(), 0) << "the arrows scroll the row, they select nothing";
    EXPECT_LE(Pages->TabRect(last).Right, arrows.Left);
    const TRect lastShown = Pages->TabRect(last);
    // One click too many must change nothing. It is not added to clicks, since it should not need
    // undoing.
    Driver.Click(Pages, forward);
    EXPECT_EQ(Pages->TabRect(last), lastShown) << "no further than the last tab";
    EXPECT_EQ(Pages->IndexOfTabAt(arrows.Left - 2, back.Y), -1)
        << "the part of a tab under the arrows is not there to click";
    Driver.Click(Pages, TabCentre(last));
    expectShownSelected(last);
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(Pages), "page-control-arrows.png");

    // Takes as many steps back as were made forward, so it also shows that selecting the last tab
    // did not move the row.
    for (int k = 0; k < clicks; ++k)
        Driver.Click(Pages, back);
    EXPECT_EQ(Pages->TabRect(0).Left, 2) << "back at the start";
    // A wider control needs no arrows, and its row starts at the first tab again.
    Driver.Click(Pages, forward);
    // The forward click just before leaves the row scrolled, so finding the first tab at 2 again
    // proves that widening resets the scrolling.
    Pages->SetWidth(400);
    EXPECT_TRUE(Pages->ScrollArrowsRect().IsEmpty());
    EXPECT_EQ(Pages->TabRect(0).Left, 2);
    // Returns to the width at which the arrows were measured, because expectShownSelected goes on
    // comparing with that rectangle.
    Pages->SetWidth(170);

    Pages->SetActivePageIndex(0);
    Pages->SetFocus();
    Driver.Pump();
    // Starts on tab 0, so the press in round 1 must select tab 1, and so on to the last. The
    // second loop walks back the same way, where tabs have to reappear at the left edge.
    for (int tab = 1; tab <= last; ++tab) {
        SCOPED_TRACE(tab);
        Driver.PressKey(VK_RIGHT);
        Driver.Pump();
        expectShownSelected(tab);
    }
    TTestDriver::SavePng(*Driver.Render(Pages), "page-control-keys.png");
    for (int tab = last - 1; tab >= 0; --tab) {
        SCOPED_TRACE(tab);
        Driver.PressKey(VK_LEFT);
        Driver.Pump();
        expectShownSelected(tab);
    }
}

// The same five tabs with MultiLine break into lines instead: no arrows, every tab whole, and the line of
// the selected tab next to the sheets, on either side.
TEST_F(PageControlTest, MultiLineTabsBreakIntoLinesWithTheSelectedLineNextToTheSheets) {
    AddSheets({"Gradient", "Shadow"});
    Pages->SetBounds(10, 10, 170, 120);
    Pages->SetMultiLine(true);
    Driver.Pump();
    EXPECT_TRUE(Pages->ScrollArrowsRect().IsEmpty());
    std::set<int> lines;
    for (int i = 0; i < Pages->PageCount(); ++i) {
        const TRect r = Pages->TabRect(i);
        EXPECT_GE(r.Left, 0) << i;
        EXPECT_LE(r.Right, Pages->ClientWidth()) << i;
        // Tabs on one line share a Top, so the size of the set is the number of lines.
        lines.insert(r.Top);
    }
    ASSERT_GE(lines.size(), 2u);
    const int last = static_cast<int>(Sheets.size()) - 1;
    // Needed for the checks that follow: if the first and last tabs shared a line, selecting the
    // last could not show that its line is the one placed at the sheets.
    ASSERT_NE(Pages->TabRect(0).Top, Pages->TabRect(last).Top) << "the last tab lies on another line";
    Driver.Click(Pages, TabCentre(last));
    EXPECT_EQ(Pages->ActivePage(), Sheets[last]);
    for (TTabPosition side : {tpTop, tpBottom}) {
        SCOPED_TRACE(side);
        Pages->SetTabPosition(side);
        Driver.Pump();
        const TRect selected = Pages->TabRect(last);
        const TRect display = Pages->DisplayRect();
        // With the tabs on top, the selected line's lower edge meets the display area's upper
        // edge; with the tabs at the bottom, its upper edge meets the lower edge of the area.
        EXPECT_EQ(side == tpTop ? selected.Bottom : selected.Top,
                  side == tpTop ? display.Top : display.Bottom);
        EXPECT_NE(Pages->TabRect(0).Top, selected.Top);
        for (int i = 0; i < Pages->PageCount(); ++i) {
            const TRect r = Pages->TabRect(i);
            EXPECT_TRUE(side == tpTop ? r.Bottom <= display.Top : r.Top >= display.Bottom) << i;
        }
        EXPECT_TRUE(Sheets[last]->BoundsRect().Top >= display.Top &&
                    Sheets[last]->BoundsRect().Bottom <= display.Bottom);
        TTestDriver::SavePng(*Driver.Render(Pages), side == tpTop ? "page-control-multiline.png"
                                                                  : "page-control-multiline-bottom.png");
    }
}

// A field on a page of a page control inside another page's sheet comes forward through both, past the
// change handlers (a page that refills its fields when it shows would overwrite the typed text), and
// takes the focus; one that cannot take it answers so.
TEST_F(PageControlTest, FocusOnItsPagesBringsEveryPageHoldingTheFieldForward) {
    // Builds two levels: the field is on the second inner sheet, and the inner control is on the
    // third outer sheet. Both controls start on their first page, so both have to switch before
    // the field can show.
    auto* inner = new TPageControl(Form);
    inner->SetParent(Sheets[2]);
    inner->SetBounds(4, 4, 200, 120);
    TTabSheet* innerSheets[2] = {new TTabSheet(Form), new TTabSheet(Form)};
    for (TTabSheet* sheet : innerSheets)
        sheet->SetPageControl(inner);
    auto* edit = new TEdit(Form);
    edit->SetParent(innerSheets[1]);
    edit->SetBounds(4, 4, 60, 21);
    auto* other = new TEdit(Form);
    other->SetParent(Sheets[0]);
    Driver.Pump();
    // The focus starts on a field of the first outer page, so finding it on the nested field later
    // proves that it moved.
    other->SetFocus();
    ASSERT_EQ(inner->ActivePage(), innerSheets[0]);
    ASSERT_FALSE(edit->Showing());
    Log.clear();
    // A click would now be refused, so reaching the page shows that the handlers are passed by.
    // Only the outer control has handlers.
    Allow = false;
    EXPECT_TRUE(FocusOnItsPages(edit));
    Driver.Pump();
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    EXPECT_EQ(inner->ActivePage(), innerSheets[1]);
    EXPECT_TRUE(edit->Showing());
    EXPECT_EQ(TTestDriver::FocusedControl(), edit);
    EXPECT_EQ(Log, "") << "no handler asked or told";

    // A sheet whose tab is hidden comes forward with its tab, where the user can come back to it.
    Pages->SetActivePage(Sheets[0]);
    other->SetFocus();
    innerSheets[1]->SetTabVisible(false);
    // Both controls are put back on their first pages with the nested tab hidden, so the second
    // call has to bring back the tab as well as the page.
    inner->SetActivePage(innerSheets[0]);
    Driver.Pump();
    EXPECT_TRUE(FocusOnItsPages(edit));
    Driver.Pump();
    EXPECT_EQ(inner->ActivePage(), innerSheets[1]);
    EXPECT_TRUE(innerSheets[1]->TabVisible());
    EXPECT_EQ(inner->TabIndex(), innerSheets[1]->TabIndex()) << "its tab is the one selected";
    EXPECT_EQ(TTestDriver::FocusedControl(), edit);

    Pages->SetActivePage(Sheets[0]);
    // A disabled field cannot take the focus, hence the false answer, but its page is brought
    // forward before that is found out.
    edit->SetEnabled(false);
    EXPECT_FALSE(FocusOnItsPages(edit));
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]) << "shown all the same";
}

// One of each control, left as a picture for the eye.
TEST_F(PageControlTest, Screenshot) {
    Form->SetBounds(100, 100, 560, 330);
    Form->SetCaption("List controls");
    Pages->SetBounds(300, 10, 240, 140);
    auto* list = new TListBox(Form);
    list->SetParent(Form);
    list->SetBounds(10, 10, 130, 120);
    list->SetMultiSelect(true);
    for (int i = 0; i < 12; ++i)
        list->Items()->Add("Frame " + std::to_string(i + 1));
    list->SetSelected(1, true);
    list->SetSelected(2, true);
    auto* check = new TCheckListBox(Form);
    check->SetParent(Form);
    check->SetBounds(150, 10, 140, 80);
    for (const char* s : {"Series", "Axes", "Titles", "Legend"})
        check->Items()->Add(s);
    check->SetChecked(0, true);
    check->SetItemEnabled(3, false);
    auto* combo = new TComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(150, 100, 140, 21);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"ONE_SHOT", "EXT_TRIGGER", "FREE_RUNNING"})
        combo->Items()->Add(s);
    combo->SetItemIndex(2);
    auto* combo2 = new TComboBox(Form);
    combo2->SetParent(Form);
    combo2->SetBounds(150, 130, 140, 21);
    combo2->Items()->Add("0.0");
    combo2->SetTextProp("0.##");
    auto* tb = new TTrackBar(Form);
    tb->SetParent(Form);
    tb->SetBounds(10, 160, 200, 45);
    tb->SetMax(100);
    tb->SetFrequency(10);
    tb->SetPosition(40);
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(230, 170, 50, 21);
    auto* ud = new TUpDown(Form);
    ud->SetParent(Form);
    ud->SetAssociate(edit);
    ud->SetPosition(25);
    auto* bottom = new TPageControl(Form);
    bottom->SetParent(Form);
    bottom->SetBounds(300, 160, 240, 130);
    // The same kind of control with its tabs at the bottom, so one picture shows both sides.
    bottom->SetTabPosition(tpBottom);
    for (const char* c : {"Format", "Text", "Gradient"}) {
        auto* s = new TTabSheet(Form);
        s->SetPageControl(bottom);
        s->SetCaption(c);
    }
    Pages->SetActivePageIndex(1);
    Driver.Pump();
    combo->SetFocus();
    combo->SetDroppedDown(true);
    Driver.Pump();
    // Takes a piece of the screen, not of one window, so the open drop-down list can be in it. The
    // edges are the form's: 100 + 560 = 660 and 100 + 330 = 430.
    auto image = Driver.RenderScreen(TRect(100, 100, 660, 430));
    std::string path = TTestDriver::SavePng(*image, "list-controls.png");
    EXPECT_FALSE(path.empty());
    combo->SetDroppedDown(false);
}

} // namespace
