/*
 * Presses push buttons, check boxes, radio buttons and speed buttons through simulated mouse and
 * keyboard input, then checks their state and how many clicks they reported. The fixture supplies
 * the driver and helpers that create a form and put controls on it. Modal tests queue their input
 * first and then call `ShowModal`, whose result tells which button ended the dialog. Other tests
 * show the form, pump, and then act on it. The last part frees a button from inside its own click
 * handler, once for each way of pressing it.
 */
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/backend/InputCodes.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"

using namespace plat;

namespace {

class ButtonTest : public ::testing::Test {
protected:
    // The rectangle holds edges, not sizes: the default (100, 100, 500, 400) gives a form 400 wide
    // and 300 high.
    TForm* MakeForm(TRect bounds = TRect(100, 100, 500, 400)) {
        TForm* f = NewForm<TForm>(Application);
        f->SetBoundsRect(bounds);
        return f;
    }
    // Passes `parent` to the constructor and also makes it the visual parent, so a control added
    // to a panel belongs to that panel's group of radio buttons. The rectangle is set after the
    // parent, in the parent's coordinates.
    template <class T> T* Add(TWinControl* parent, TRect r) {
        T* c = new T(parent->Owner() ? parent : parent);
        c->SetParent(parent);
        c->SetBoundsRect(r);
        return c;
    }
    TTestDriver Driver;
};

TEST_F(ButtonTest, DefaultAndCancelButtonsEndAModalForm) {
    TForm* dialog = MakeForm();
    auto* edit = Add<TEdit>(dialog, TRect(10, 10, 150, 31));
    auto* ok = Add<TButton>(dialog, TRect(10, 50, 85, 75));
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = Add<TButton>(dialog, TRect(100, 50, 175, 75));
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    auto* other = Add<TButton>(dialog, TRect(200, 50, 275, 75));
    other->SetCaption("&Other");
    other->SetModalResult(mrRetry);
    int okClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    // Focus starts in the edit, so the Enter typed there has no focused button to press and goes
    // to the default one.
    dialog->SetActiveControl(edit);

    // The answer has to be queued before `ShowModal`, which does not return until the dialog ends.
    // The callback runs while the dialog is up and supplies the input that closes it. The same
    // form is then shown again for each further way of pressing a button.
    Driver.AnswerNextModal([&](TCustomForm&) {
        Driver.Type("x");
        Driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(okClicks, 1);

    Driver.AnswerNextModal([&](TCustomForm&) { Driver.PressKey(VK_ESCAPE); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);

    // Enter presses the focused button rather than the default one.
    Driver.AnswerNextModal([&](TCustomForm&) {
        other->SetFocus();
        Driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog->ShowModal(), mrRetry);

    // Its accelerator, the space bar and a click press a button too.
    Driver.AnswerNextModal([&](TCustomForm&) { Driver.PressKey('O', modAlt); });
    // The accelerator comes from the caption "&Other", so Alt+O presses that button and its modal
    // result ends the dialog.
    EXPECT_EQ(dialog->ShowModal(), mrRetry);
    Driver.AnswerNextModal([&](TCustomForm&) {
        cancel->SetFocus();
        Driver.PressKey(VK_SPACE);
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    Driver.AnswerNextModal([&](TCustomForm&) { Driver.Click(ok); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    // Two clicks in total: the Enter from the edit and the mouse click just now. The Enter pressed
    // while `other` had focus did not reach the default button, or this would be 3.
    EXPECT_EQ(okClicks, 2);
}

TEST_F(ButtonTest, PressReleasedOutsideDoesNotClick) {
    TForm* form = MakeForm();
    auto* b = Add<TButton>(form, TRect(10, 10, 85, 35));
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    Driver.Pump();
    // The button is 75 by 25, so the press at (10, 10) lands on it and the release at (200, 200)
    // is well outside. The plain click afterwards shows that the abandoned press left the button
    // usable.
    Driver.Drag(b, TPoint(10, 10), TPoint(200, 200));
    EXPECT_EQ(clicks, 0);
    Driver.Click(b);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, CheckBoxTogglesByClickAndSpace) {
    TForm* form = MakeForm();
    auto* box = Add<TCheckBox>(form, TRect(10, 10, 120, 27));
    box->SetCaption("Check");
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    Driver.Pump();
    Driver.Click(box);
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_TRUE(box->Focused());
    Driver.PressKey(VK_SPACE);
    EXPECT_EQ(box->State(), cbUnchecked);
    box->SetAllowGrayed(true);
    // With the grayed state allowed, the box goes round three states: two presses take it from
    // unchecked to grayed, and the next click brings it back to unchecked.
    Driver.PressKey(VK_SPACE);
    Driver.PressKey(VK_SPACE);
    EXPECT_EQ(box->State(), cbGrayed);
    Driver.Click(box);
    EXPECT_EQ(box->State(), cbUnchecked);
    // Two mouse clicks and three presses of the space bar, each reported once.
    EXPECT_EQ(clicks, 5);
    box->SetChecked(true);
    EXPECT_EQ(clicks, 6) << "setting the state reports a click";
    box->SetChecked(true);
    // The box was already checked, so nothing changed and no click is reported; the count stays at
    // 6.
    EXPECT_EQ(clicks, 6);
}

TEST_F(ButtonTest, RadioButtonsAndRadioGroupsAreExclusive) {
    TForm* form = MakeForm();
    auto* a = Add<TRadioButton>(form, TRect(10, 10, 120, 27));
    auto* b = Add<TRadioButton>(form, TRect(10, 30, 120, 47));
    auto* panel = Add<TPanel>(form, TRect(150, 10, 300, 60));
    auto* c = Add<TRadioButton>(panel, TRect(5, 5, 100, 22));
    auto* group = Add<TRadioGroup>(form, TRect(10, 100, 250, 220));
    group->SetCaption("Mode");
    group->Items()->Add("One");
    group->Items()->Add("Two");
    group->Items()->Add("Three");
    group->SetColumns(2);
    int groupClicks = 0;
    group->OnClick = [&](TObject*) { ++groupClicks; };
    form->Show();
    Driver.Pump();

    // Checked before the clicks on `a` and `b`, so that the check below can show that their
    // exclusion stops at the panel's edge.
    c->SetChecked(true);
    Driver.Click(a);
    EXPECT_TRUE(a->Checked());
    Driver.Click(b);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(c->Checked()) << "another parent is another group";

    EXPECT_EQ(group->ItemIndex(), -1);
    Driver.Click(group->Buttons(2));
    EXPECT_EQ(group->ItemIndex(), 2);
    // Items fill a column downwards before the next one starts. Three items in two columns need
    // two rows, so indexes 0 and 1 are in the first column and index 2 begins the second.
    EXPECT_GT(group->Buttons(2)->Left(), group->Buttons(0)->Left()) << "the third item opens column two";
    Driver.Click(group->Buttons(0));
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_FALSE(group->Buttons(2)->Checked());
    // Counts the two mouse clicks, on items 2 and 0. It is read before `SetItemIndex`, so it says
    // nothing about whether setting the index in code reports a click.
    EXPECT_EQ(groupClicks, 2);
    group->SetItemIndex(1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
    EXPECT_FALSE(group->Buttons(0)->Checked());
    // Removes an item behind the selected one, so the selected index of 1 still names the same
    // item.
    group->Items()->Delete(2);
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(ButtonTest, SpeedButtonGroups) {
    TForm* form = MakeForm();
    TSpeedButton* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = new TSpeedButton(form);
        b[i]->SetParent(form);
        // The lefts are 10, 35 and 60 with a width of 23, so the buttons do not overlap and a
        // click lands on one of them.
        b[i]->SetBounds(10 + 25 * i, 10, 23, 22);
        b[i]->SetGroupIndex(1);
    }
    auto* plain = new TSpeedButton(form);
    plain->SetParent(form);
    plain->SetBounds(100, 10, 23, 22);
    int clicks = 0;
    plain->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    Driver.Pump();

    Driver.Click(b[0]);
    EXPECT_TRUE(b[0]->Down());
    Driver.Click(b[2]);
    EXPECT_TRUE(b[2]->Down());
    EXPECT_FALSE(b[0]->Down());
    Driver.Click(b[2]);
    EXPECT_TRUE(b[2]->Down()) << "without AllowAllUp one stays down";
    // Set on the first button while the next click goes to the third, which shows that the setting
    // reaches the whole group.
    b[0]->SetAllowAllUp(true);
    Driver.Click(b[2]);
    EXPECT_FALSE(b[2]->Down()) << "AllowAllUp is shared by the group";

    Driver.Click(plain);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(plain->Down()) << "a button of no group never stays down";
}

} // namespace

namespace button_frees_itself {

// A button's click may run a modal dialog while which a timer frees the button (with the page it is on);
// whatever way the click came, the rest of its message must not reach the button.
struct TWay {
    // Becomes the last part of the test's name, so it must be unique among the ways and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* Name;
    bool Speed; // a speed button (drawn by its parent) rather than a push button
    // Gets the control for the ways that click it. The keyboard ways ignore it and rely on the
    // focus or the caption's accelerator.
    std::function<void(TTestDriver&, TControl*)> Activate;
};

class ButtonFreedByItsClick : public ::testing::TestWithParam<TWay> {};

TEST_P(ButtonFreedByItsClick, TheRestOfTheMessageDoesNotReachIt) {
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(100, 100, 300, 200);
    TControl* button = nullptr;
    if (GetParam().Speed) {
        auto* speed = new TSpeedButton(form);
        speed->SetCaption("&Go");
        button = speed;
    } else {
        auto* push = new TButton(form);
        push->SetCaption("&Go");
        push->SetDefault(true);
        button = push;
    }
    button->SetParent(form);
    button->SetBounds(10, 10, 80, 25);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        ++clicks;
        // Kept as the last step, because this handler is stored in the very button it frees.
        button->Free();
    };
    // Watches the button without keeping it alive. The plain `button` pointer dangles once the
    // click has run, so the test asks this reference whether the button is gone.
    TPersistentRef<TControl> watched(button);
    form->Show();
    driver.Pump();
    // The space bar needs a focused push button. For a speed button the cast gives null and the
    // focus is left alone.
    if (auto* push = dynamic_cast<TButton*>(button))
        push->SetFocus();
    driver.Pump();
    GetParam().Activate(driver, button);
    driver.Pump();
    // Exactly one click must arrive. In the Enter case the button is both focused and the default
    // one, so a key handled twice would show up here.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(watched.Get(), nullptr);
    // The button is already gone, and the form must not try to free it again. The driver was
    // declared first, so it still exists while the form is destroyed.
    delete form;
}

const TWay kWays[] = {
    {"PushButtonMouse", false, [](TTestDriver& d, TControl* b) { d.Click(b); }},
    {"PushButtonSpace", false, [](TTestDriver& d, TControl*) { d.PressKey(VK_SPACE); }},
    {"PushButtonEnter", false, [](TTestDriver& d, TControl*) { d.PressKey(VK_RETURN); }},
    {"PushButtonAccelerator", false, [](TTestDriver& d, TControl*) { d.PressKey('G', modAlt); }},
    {"SpeedButtonMouse", true, [](TTestDriver& d, TControl* b) { d.Click(b); }},
};

// Runs the test once for each entry of `kWays`. The generator replaces the numeric suffix with the
// entry's name, so a failure reads as, for example, `PushButtonSpace`.
INSTANTIATE_TEST_SUITE_P(Ways, ButtonFreedByItsClick, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<TWay>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace button_frees_itself
