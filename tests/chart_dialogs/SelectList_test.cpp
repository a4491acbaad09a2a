/*
 * Drives a form that moves items between two lists, and checks which items end up on each side, in
 * which order, and which buttons are then enabled. The checks compare strings: Names writes a list
 * as "b=2,d=4", item and object together, and Enabled writes six buttons as digits, so one
 * comparison covers a whole state. The first test fills the lists by hand and asks the form to
 * refresh its buttons. The other two show the form and use clicks and double-clicks, with Changes
 * counting the calls to the owner's handler.
 */
#include "chart_dialogs/PlotSelectList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// Items whose objects tell them apart: a move must carry each item's object with it.
TObject* Tagged(intptr_t n) {
    // The number is stored in the pointer itself and later cast back, so the result must not be
    // dereferenced.
    return reinterpret_cast<TObject*>(n);
}

class SelectListTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    std::unique_ptr<TSelectListForm> Form;
    int Changes = 0;

    void SetUp() override {
        RegisterStandardClasses();
        Form.reset(NewForm<TSelectListForm>(nullptr));
        Form->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, Form.get());
            ++Changes;
        };
    }

    // Tags count up from firstTag: "a" and "b" with 1 become a=1 and b=2.
    void Fill(TListBox* list, std::vector<std::string> names, intptr_t firstTag) {
        for (const std::string& name : names)
            list->Items()->AddObject(name, Tagged(firstTag++));
    }

    static std::string Names(TListBox* list) {
        std::string out;
        for (int i = 0; i < list->Items()->Count(); ++i)
            out += (i ? "," : "") + list->Items()->Strings(i) + "=" +
                   std::to_string(reinterpret_cast<intptr_t>(list->Items()->Objects(i)));
        return out;
    }

    std::string Enabled() const {
        std::string out;
        // This order gives each digit its meaning: "111110" is every button enabled but the one
        // that moves an item down.
        for (TControl* c : std::initializer_list<TControl*>{Form->BRightOne, Form->BRightAll, Form->BLeftOne,
                                                            Form->BLeftAll, Form->BMoveUP, Form->BMoveDown})
            out += c->Enabled() ? '1' : '0';
        return out;
    }
};

TEST_F(SelectListTest, ButtonsFollowTheListsAndTheCurrentSelectedItem) {
    // Current is the item index in ToList, -1 for none. An arrow needs a current item with a
    // neighbour on its side: with three items, index 0 allows down only and index 2 up only, while
    // a lone item allows neither.
    struct TCase {
        int From, To, Current;
        const char* Enabled; // > >> < << up down
    } const cases[] = {
        {0, 0, -1, "000000"}, {2, 0, -1, "110000"}, {0, 3, -1, "001100"}, {1, 3, 1, "111111"},
        {0, 3, 0, "001101"},  {0, 3, 2, "001110"},  {0, 1, 0, "001100"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " " + std::to_string(c.To) + " " + std::to_string(c.Current));
        Form->FromList->Items()->Clear();
        Form->ToList->Items()->Clear();
        for (int i = 0; i < c.From; ++i)
            Form->FromList->Items()->Add("f" + std::to_string(i));
        for (int i = 0; i < c.To; ++i)
            Form->ToList->Items()->Add("t" + std::to_string(i));
        Form->ToList->SetItemIndex(c.Current);
        Form->EnableButtons();
        EXPECT_EQ(Enabled(), c.Enabled);
    }
}

TEST_F(SelectListTest, MovesCarryTheObjectsInListOrderAndTellTheOwnerEachTime) {
    Fill(Form->FromList, {"a", "b", "c", "d"}, 1);
    Fill(Form->ToList, {"x"}, 9);
    Form->Show();
    Driver.Pump();

    // Nothing selected: nothing moves, yet the owner hears of it.
    Driver.Click(Form->BRightOne);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Names(Form->ToList), "x=9");

    // Selected in the order d, b, yet b must arrive first: the list's order counts, not the order
    // of selection.
    Form->FromList->SetSelected(3, true);
    Form->FromList->SetSelected(1, true);
    Driver.Click(Form->BRightOne);
    EXPECT_EQ(Names(Form->FromList), "a=1,c=3");
    EXPECT_EQ(Names(Form->ToList), "x=9,b=2,d=4");
    EXPECT_EQ(Changes, 2);

    Driver.Click(Form->BRightAll);
    EXPECT_EQ(Names(Form->FromList), "");
    EXPECT_EQ(Names(Form->ToList), "x=9,b=2,d=4,a=1,c=3");
    // Just the four move buttons are compared, as the arrows depend on which item is current after
    // the move.
    EXPECT_EQ(Enabled().substr(0, 4), "0011");

    Form->ToList->SetSelected(0, true);
    Driver.Click(Form->BLeftOne);
    EXPECT_EQ(Names(Form->FromList), "x=9");
    Driver.Click(Form->BLeftAll);
    EXPECT_EQ(Names(Form->FromList), "x=9,b=2,d=4,a=1,c=3");
    EXPECT_EQ(Names(Form->ToList), "");
    // Five clicks made five calls, the one that moved nothing included.
    EXPECT_EQ(Changes, 5);
    EXPECT_EQ(Enabled(), "110000");
    Form->Hide();
}

TEST_F(SelectListTest, DoubleClicksMoveAnItemAndTheArrowsReorderTheSelectedList) {
    Fill(Form->FromList, {"a", "b"}, 1);
    Fill(Form->ToList, {"x", "y"}, 8);
    Form->Show();
    Driver.Pump();

    Driver.DoubleClick(Form->FromList, Form->FromList->ItemRect(1).CenterPoint());
    EXPECT_EQ(Names(Form->ToList), "x=8,y=9,b=2");
    EXPECT_EQ(Form->ToList->ItemIndex(), 2) << "the moved item is the current one";
    // "a" remains in FromList and b is now last in ToList, so only the down arrow is off.
    EXPECT_EQ(Enabled(), "111110");

    Driver.Click(Form->BMoveUP);
    EXPECT_EQ(Names(Form->ToList), "x=8,b=2,y=9");
    EXPECT_EQ(Form->ToList->ItemIndex(), 1);
    Driver.Click(Form->BMoveUP);
    EXPECT_EQ(Names(Form->ToList), "b=2,x=8,y=9");
    EXPECT_FALSE(Form->BMoveUP->Enabled());
    Driver.Click(Form->BMoveDown);
    EXPECT_EQ(Names(Form->ToList), "x=8,b=2,y=9");
    EXPECT_EQ(TTestDriver::FocusedControl(), Form->ToList);

    // Counted from here because the test does not check what the arrow clicks add to Changes; the
    // double-click must add exactly one.
    const int before = Changes;
    Driver.DoubleClick(Form->ToList, Form->ToList->ItemRect(1).CenterPoint());
    EXPECT_EQ(Names(Form->ToList), "x=8,y=9");
    EXPECT_EQ(Names(Form->FromList), "a=1,b=2");
    EXPECT_EQ(Changes, before + 1);
    TTestDriver::SavePng(*Driver.Render(Form.get()), TestOutputDir("chart-export") + "/select-list.png");
    Form->Hide();
}

} // namespace
