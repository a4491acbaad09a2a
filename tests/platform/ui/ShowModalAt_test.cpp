/*
 * Checks two window placements on a form that the fixture makes and deletes around each test: a
 * borderless form shown modally at a screen point, and the width of a combo box's drop-down list.
 * The modal test registers its answer first, because ShowModalAt returns only once the form has a
 * modal result.
 */
#include <gtest/gtest.h>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"

using namespace plat;

namespace {

class EditorPlatformTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    TForm* Form = nullptr;
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { delete Form; }
};

TEST_F(EditorPlatformTest, BorderlessPopupOpensModallyAtAScreenPoint) {
    // Owned by a panel, as a gallery's pop-up is.
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    auto* popup = new TForm(panel);
    popup->SetBounds(0, 0, 180, 120);
    // A centring position that ShowModalAt must override: the popup's far corner is expected at
    // 640 + 180 = 820 and 480 + 120 = 600.
    popup->SetPosition(poScreenCenter);
    TRect shownAt;
    TRect client;
    bool wasModal = false;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        shownAt = form.BoundsRect();
        client = form.ClientRect();
        wasModal = (form.FormState() & fsModal) != 0;
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(ShowModalAt(popup, TPoint(640, 480)), mrOk);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(shownAt, TRect(640, 480, 820, 600));
    EXPECT_EQ(client, TRect(0, 0, 180, 120)) << "no border, no caption";
    EXPECT_EQ(popup->BorderStyle(), bsNone);
    EXPECT_FALSE(popup->Visible());
}

TEST_F(EditorPlatformTest, ComboListDropsAtLeastAsWideAsTheCombo) {
    auto* combo = new TComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(10, 10, 120, 21);
    combo->Items()->Add("one");
    EXPECT_EQ(combo->DroppedWidth(), 120);
    // The list takes the greater of the combo's width and DropDownWidth: 60 gives way to 120,
    // while 250 stands.
    combo->SetDropDownWidth(60);
    EXPECT_EQ(combo->DroppedWidth(), 120);
    combo->SetDropDownWidth(250);
    EXPECT_EQ(combo->DroppedWidth(), 250);
    combo->SetDroppedDown(true);
    Driver.Pump();
    EXPECT_EQ(combo->ListPart()->Width(), 250);
    combo->SetDroppedDown(false);
}

} // namespace
