/*
 * Checks a tab control whose tabs only select and carry no visible page. The fixture puts an edit
 * directly on the control and records the changing and change events in one log string, so a test
 * can compare both their order and their number. Clicks go through the events and can be refused
 * with a flag, while selection from code leaves the log empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/PageControl.h"

using namespace plat;

namespace {

// A tab control with three tabs over one edit that stays whatever tab is selected.
class TabControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Tabs = new TTabControl(Form);
        Tabs->SetParent(Form);
        Tabs->SetBounds(10, 10, 300, 200);
        for (const char* caption : {"Left", "Right", "Bottom"})
            Tabs->Tabs()->Add(caption);
        Field = new TEdit(Form);
        Field->SetParent(Tabs);
        Field->SetBounds(20, 40, 80, 21);
        // Reads the flag at each event, so a test can start refusing at any moment.
        Tabs->OnChanging = [this](TObject*, bool& allow) {
            Log += "changing;";
            allow = Allow;
        };
        // Logs the index as it stands during the event, which shows that the new tab is already
        // selected by then.
        Tabs->OnChange = [this](TObject*) { Log += "change " + std::to_string(Tabs->TabIndex()) + ";"; };
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    TPoint TabCentre(int i) {
        TRect r = Tabs->TabRect(i);
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    bool AnySheetVisible() const {
        for (int i = 0; i < Tabs->PageCount(); ++i)
            if (Tabs->Pages(i)->Visible())
                return true;
        return false;
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TTabControl* Tabs = nullptr;
    TEdit* Field = nullptr;
    std::string Log;
    bool Allow = true;
};

TEST_F(TabControlTest, TabsSelectWithoutCoveringTheControlsBelow) {
    EXPECT_EQ(Tabs->TabIndex(), 0);
    EXPECT_EQ(Tabs->PageOfTab(2)->Caption(), "Bottom");
    Driver.Click(Tabs, TabCentre(2));
    EXPECT_EQ(Tabs->TabIndex(), 2);
    EXPECT_EQ(Log, "changing;change 2;");
    // The tabs carry no page of their own: the edit below them shows for every tab.
    EXPECT_FALSE(AnySheetVisible());
    EXPECT_TRUE(Field->Showing());
    // The edit sits at (20, 40) in the control, so (25, 45) there and (5, 5) in the edit are the
    // same spot.
    EXPECT_EQ(Driver.Pixel(Tabs, 25, 45), Driver.Pixel(Field, 5, 5));

    Allow = false;
    // A refused click adds "changing;" to the log but no "change".
    Driver.Click(Tabs, TabCentre(0));
    EXPECT_EQ(Tabs->TabIndex(), 2);
    EXPECT_EQ(Log, "changing;change 2;changing;");
}

TEST_F(TabControlTest, CodeSelectsQuietlyAndNewTabsKeepTheSelection) {
    Tabs->SetTabIndex(1);
    EXPECT_EQ(Tabs->TabIndex(), 1);
    EXPECT_EQ(Log, "");
    Tabs->Tabs()->Add("Back");
    EXPECT_EQ(Tabs->PageCount(), 4);
    EXPECT_EQ(Tabs->TabIndex(), 1);
    // Deletes from the back, so the index of the other tab does not shift. Both lie behind the
    // selected tab 1, which therefore stays.
    Tabs->Tabs()->Delete(3);
    Tabs->Tabs()->Delete(2);
    EXPECT_EQ(Tabs->PageCount(), 2);
    EXPECT_EQ(Tabs->TabIndex(), 1);
    Tabs->Tabs()->SetStrings(1, "Right wall");
    EXPECT_EQ(Tabs->PageOfTab(1)->Caption(), "Right wall");
    EXPECT_FALSE(AnySheetVisible());
}

} // namespace
