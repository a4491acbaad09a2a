/*
 * Exercises the behaviour controls share, from layout, focus, keys, mouse and hints to dragging
 * and painting, on a fresh form for each test. Controls are placed with Make, the form is shown,
 * and a driver then plays the user by moving the pointer, pressing keys, advancing time and
 * pumping messages. Handlers mostly write to local logs or counters, which are compared with the
 * exact order or number of events expected. Handlers set on the shared Application refer to such
 * locals, so the tests take them off before they end.
 */
#include "platform/ui/Control.h"

#include <gtest/gtest.h>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestControls.h"

using namespace plat;
using namespace uitest;

namespace {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestControls();
        Form = NewForm<TForm>(Application);
        // The tests rely on this place and size. The form starts at 100,100, so the screen point
        // 5,5 lies off it, and the resizing tests work out their differences from 400 by 300.
        Form->SetBounds(100, 100, 400, 300);
        Form->SetCaption("Controls");
    }
    TTestDriver Driver;
    TForm* Form = nullptr;
};

// The new control gets the owner of its parent, or the parent itself when that has no owner, so a
// nested control shares the owner of its container. The bounds are set after the parent and count
// from the parent's client area. The parent must not be null.
template <class T> T* Make(TWinControl* parent, TRect bounds) {
    T* c = new T(parent->Owner() ? parent->Owner() : parent);
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    return c;
}

} // namespace

// Freed (or deleted) while parented, a windowed control leaves its parent's tab order too: walking the
// tab order when the form is shown must not meet it.
TEST_F(ControlTest, AFreedWindowedChildLeavesTheTabOrder) {
    auto* panel = Make<TTestEdit>(Form, Bounds(10, 10, 100, 21));
    auto* freed = Make<TTestEdit>(Form, Bounds(10, 40, 100, 21));
    auto* deleted = Make<TTestEdit>(Form, Bounds(10, 70, 100, 21));
    // One control goes through Free and the other through delete, so both ways out are covered.
    freed->Free();
    delete deleted;
    std::vector<TWinControl*> order;
    // The list is looked at directly first. Showing the form then walks the same order to choose
    // the control that gets the focus.
    Form->GetTabOrderList(order);
    EXPECT_EQ(order, std::vector<TWinControl*>{panel});
    Form->Show();
    Driver.Pump();
    EXPECT_EQ(Form->ActiveControl(), panel);
}

TEST_F(ControlTest, AlignedChildrenShareTheClientArea) {
    auto* top = Make<TTestPanel>(Form, Bounds(0, 0, 50, 30));
    auto* bottom = Make<TTestPanel>(Form, Bounds(0, 0, 50, 20));
    auto* left = Make<TTestPanel>(Form, Bounds(0, 0, 40, 50));
    auto* client = Make<TTestPanel>(Form, Bounds(0, 0, 10, 10));
    // Starts at 100, below the other top control, and so must come second in the stack at the top.
    auto* top2 = Make<TTestPanel>(Form, Bounds(0, 100, 50, 10));
    top->SetAlign(alTop);
    bottom->SetAlign(alBottom);
    left->SetAlign(alLeft);
    client->SetAlign(alClient);
    top2->SetAlign(alTop);
    // The expected rectangles are built from the client area as it is, because a form's frame and
    // caption take part of its bounds.
    TRect c = Form->ClientRect();
    EXPECT_EQ(top->BoundsRect(), TRect(0, 0, c.Right, 30));
    EXPECT_EQ(top2->BoundsRect(), TRect(0, 30, c.Right, 40))
        << "aligned controls keep their order by position";
    EXPECT_EQ(bottom->BoundsRect(), TRect(0, c.Bottom - 20, c.Right, c.Bottom));
    EXPECT_EQ(left->BoundsRect(), TRect(0, 40, 40, c.Bottom - 20));
    // The client control gets what the others leave: 30 and 10 at the top make 40, the left panel
    // takes 40 across, and the bottom panel takes 20.
    EXPECT_EQ(client->BoundsRect(), TRect(40, 40, c.Right, c.Bottom - 20));
    // Resizing the form realigns; hiding a control gives its room to the others.
    Form->SetBounds(100, 100, 500, 400);
    c = Form->ClientRect();
    EXPECT_EQ(client->BoundsRect(), TRect(40, 40, c.Right, c.Bottom - 20));
    top2->SetVisible(false);
    // Without the 10 pixels of the hidden panel, the top edge moves from 40 up to 30.
    EXPECT_EQ(client->Top(), 30);
    // Constraints hold also against alignment.
    left->Constraints()->SetMaxWidth(25);
    EXPECT_EQ(left->Width(), 25);
    // The left panel shrank from 40 to 25, so after realigning the client control has to start at
    // 25 and leave no gap.
    Form->Realign();
    EXPECT_EQ(client->Left(), 25) << "the room is what the constrained control took";
}

TEST_F(ControlTest, AnchorsKeepDistancesWhenTheParentGrows) {
    auto* right = Make<TTestPanel>(Form, Bounds(300, 10, 50, 20));
    auto* stretch = Make<TTestPanel>(Form, Bounds(10, 200, 100, 30));
    auto* centre = Make<TTestPanel>(Form, Bounds(100, 100, 40, 40));
    right->SetAnchors(akTop | akRight);
    stretch->SetAnchors(akLeft | akRight | akBottom);
    // With no anchors at all the control is tied to no edge, and its centre keeps its share of the
    // parent's width.
    centre->SetAnchors(0);
    TRect before = Form->ClientRect();
    Form->SetBounds(100, 100, 500, 340);
    TRect after = Form->ClientRect();
    // The frame is the same before and after, so the client area grows by as much as the form: 100
    // across and 40 down.
    int dx = after.Width() - before.Width(), dy = after.Height() - before.Height();
    EXPECT_EQ(dx, 100);
    // Anchored right but not left, the control keeps its width and moves by the whole growth, here
    // from 300 to 400.
    EXPECT_EQ(right->BoundsRect(), Bounds(300 + dx, 10, 50, 20));
    // Anchored on both sides, it widens from 100 to 200. Anchored at the bottom but not the top,
    // it keeps its height and moves from 200 down to 240.
    EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 200 + dy, 100 + dx, 30));
    // The centre started at 100 + 40 / 2 = 120. On a client width growing from 400 to 500 it would
    // move to 120 * 500 / 400 = 150.
    EXPECT_EQ(centre->Left() + centre->Width() / 2, (120 * after.Width()) / before.Width());
    // Shrinking back returns everything to where it was.
    Form->SetBounds(100, 100, 400, 300);
    EXPECT_EQ(right->BoundsRect(), Bounds(300, 10, 50, 20));
    EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 200, 100, 30));
}

TEST_F(ControlTest, MouseEventsClicksAndCaptureOnWindowedAndGraphicControls) {
    auto* button = Make<TTestButton>(Form, Bounds(10, 10, 80, 30));
    auto* box = Make<TTestBox>(Form, Bounds(150, 10, 40, 40));
    std::vector<std::string> log;
    button->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + ((s & ssLeft) ? " left" : ""));
    };
    button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    button->OnClick = [&](TObject*) { log.push_back("click"); };
    button->OnDblClick = [&](TObject*) { log.push_back("dblclick"); };
    button->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        // Moves are logged only while the button holds the mouse, so the pointer's way to the
        // button leaves no entry.
        if (button->MouseCapture())
            log.push_back("captured move " + std::to_string(x));
    };
    Form->Show();
    Driver.Pump();
    Driver.Click(button, TPoint(5, 6));
    // The click is reported before the mouse-up event, and the coordinates are those of the
    // button, not of the form.
    EXPECT_EQ(log, (std::vector<std::string>{"down 5,6 left", "click", "up 5,6"}));
    log.clear();
    // Released outside: no click, but the control kept the mouse during the drag.
    Driver.Advance(1000);
    // The button is only 80 wide, so 300 lies well outside it. The events still go to the button
    // and still count from its own corner.
    Driver.Drag(button, TPoint(5, 5), TPoint(300, 5), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down 5,5 left", "captured move 300", "up 300,5"}));
    log.clear();
    Driver.Advance(1000);
    Driver.DoubleClick(button, TPoint(5, 5));
    // The second press reports a double click and then a mouse-down, and its release brings no
    // second click.
    EXPECT_EQ(log, (std::vector<std::string>{"down 5,5 left", "click", "up 5,5", "dblclick", "down 5,5 left",
                                             "up 5,5"}));

    // The graphic control gets its mouse through its parent, in its own coordinates.
    std::vector<TPoint> boxDowns;
    box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        boxDowns.push_back(TPoint(x, y));
    };
    int boxClicks = 0;
    box->OnClick = [&](TObject*) { ++boxClicks; };
    // Enough time passes for the next press not to be joined with the last one into a double
    // click.
    Driver.Advance(1000);
    Driver.Click(box, TPoint(3, 4));
    EXPECT_EQ(boxDowns, (std::vector<TPoint>{TPoint(3, 4)}));
    EXPECT_EQ(boxClicks, 1);
    // Its colour comes from the parent's paint.
    box->SetColor(clRed);
    Driver.Pump();
    EXPECT_EQ(Driver.Pixel(box, 20, 20), clRed);
    // This point is five pixels left of the box, so it shows that the box's red stays inside its
    // bounds. The system colour has to be turned into RGB before it can be compared with a pixel.
    EXPECT_EQ(Driver.Pixel(Form, 145, 20), ColorToRGB(clBtnFace));
}

// A click or a double click may run a modal dialog, while which a timer frees the control: the rest of
// the mouse message must not reach it, windowed or not.
TEST_F(ControlTest, AControlFreedByItsOwnClickOrDoubleClickIsNotReachedAfterward) {
    Form->Show();
    Driver.Pump();
    for (bool graphic : {false, true}) {
        for (bool dbl : {false, true}) {
            SCOPED_TRACE(std::string(graphic ? "graphic" : "windowed") +
                         (dbl ? ", double click" : ", click"));
            // The two branches have different pointer types, and the cast gives the conditional
            // one common type.
            TControl* control = graphic
                                    ? static_cast<TControl*>(Make<TTestBox>(Form, Bounds(150, 10, 40, 40)))
                                    : Make<TTestButton>(Form, Bounds(10, 10, 80, 30));
            int ups = 0;
            const auto freeIt = [&](TObject*) { control->Free(); };
            (dbl ? control->OnDblClick : control->OnClick) = freeIt;
            control->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
            // Control itself dangles after its handler has run, so only this reference may be
            // asked whether it still exists.
            TPersistentRef<TControl> watched(control);
            // Keeps the clicks of one round from pairing up with those of the round before.
            Driver.Advance(1000);
            dbl ? Driver.DoubleClick(control, TPoint(5, 5)) : Driver.Click(control, TPoint(5, 5));
            Driver.Pump();
            EXPECT_EQ(watched.Get(), nullptr) << "its handler freed it";
            // A click event comes before its mouse-up, so a control freed by a single click never
            // sees the release. In a double click, the first press and release are complete before
            // the second press frees it, which makes one.
            EXPECT_EQ(ups, dbl ? 1 : 0) << "only the first click of a double click was whole";
        }
    }
}

TEST_F(ControlTest, MouseEnterAndLeaveFollowThePointer) {
    auto* box = Make<TTestBox>(Form, Bounds(150, 10, 40, 40));
    auto* other = Make<TTestBox>(Form, Bounds(250, 10, 40, 40));
    Form->Show();
    Driver.MoveTo(Driver.CenterOf(box));
    // The counters must stand at exactly one, so a repeated enter or leave for the same visit
    // would fail too.
    EXPECT_EQ(box->Enters, 1);
    Driver.MoveTo(Driver.CenterOf(other));
    EXPECT_EQ(box->Leaves, 1);
    EXPECT_EQ(other->Enters, 1);
    Driver.MoveTo(TPoint(5, 5)); // off the form
    EXPECT_EQ(other->Leaves, 1);
    // The application must not go on remembering a control that the pointer has left.
    EXPECT_EQ(Application->MouseControl(), nullptr);
}

TEST_F(ControlTest, TabOrderFocusAndEnterExitEvents) {
    auto* a = Make<TTestEdit>(Form, Bounds(10, 10, 100, 21));
    auto* b = Make<TTestEdit>(Form, Bounds(10, 40, 100, 21));
    auto* c = Make<TTestEdit>(Form, Bounds(10, 70, 100, 21));
    auto* skipped = Make<TTestEdit>(Form, Bounds(10, 100, 100, 21));
    // This takes the control out of the Tab cycle only. It keeps its place in the order and can
    // still be focused by a direct call.
    skipped->SetTabStop(false);
    c->SetTabOrder(0); // c, a, b, skipped
    EXPECT_EQ(c->TabOrder(), 0);
    EXPECT_EQ(a->TabOrder(), 1);
    std::vector<std::string> log;
    for (auto* e : {a, b, c}) {
        std::string n = e == a ? "a" : e == b ? "b" : "c";
        // The name is captured by value because the string lives for just one pass of the loop,
        // while the log outlasts the handlers' use.
        e->OnEnter = [&log, n](TObject*) { log.push_back("enter " + n); };
        e->OnExit = [&log, n](TObject*) { log.push_back("exit " + n); };
    }
    Form->Show();
    Driver.Pump();
    EXPECT_EQ(Form->ActiveControl(), c) << "the first in tab order takes the focus";
    EXPECT_EQ(Driver.FocusedControl(), c);
    // Focus goes from c to a, then to b.
    Driver.PressKey(VK_TAB);
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(Driver.FocusedControl(), b);
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(Driver.FocusedControl(), c) << "wraps around, skipping the one without a tab stop";
    // Going backwards from the first control wraps round to b, again passing over the one without
    // a tab stop.
    Driver.PressKey(VK_TAB, modShift);
    EXPECT_EQ(Driver.FocusedControl(), b);
    // Each exit comes before the enter of the next control, and the last enter has no exit because
    // b still has the focus.
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "exit c", "enter a", "exit a", "enter b", "exit b",
                                             "enter c", "exit c", "enter b"}));
    // Disabled and hidden controls are passed over; a click focuses a control that can take the focus.
    a->SetEnabled(false);
    c->SetVisible(false);
    // With a disabled, c hidden and the fourth control without a tab stop, b is the only
    // candidate, so Tab comes back to it.
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(Driver.FocusedControl(), b);
    // Asking a disabled control for the focus is an error that raises, not a request that is
    // quietly dropped.
    EXPECT_THROW(a->SetFocus(), EInvalidOperation);
    skipped->SetFocus();
    EXPECT_TRUE(skipped->Focused());
}

TEST_F(ControlTest, DialogKeysReachDefaultAndCancelButtonsAndAccelerators) {
    auto* edit = Make<TTestEdit>(Form, Bounds(10, 10, 100, 21));
    auto* ok = Make<TTestButton>(Form, Bounds(10, 50, 75, 25));
    auto* cancel = Make<TTestButton>(Form, Bounds(100, 50, 75, 25));
    auto* other = Make<TTestButton>(Form, Bounds(190, 50, 75, 25));
    ok->SetDefault(true);
    cancel->SetCancel(true);
    other->SetCaption("&Options");
    std::vector<std::string> clicks;
    ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
    cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
    other->OnClick = [&](TObject*) { clicks.push_back("options"); };
    Form->Show();
    Driver.Pump();
    // The keys below go to the focused control, so the rest would mean little if the edit did not
    // have the focus.
    ASSERT_EQ(Driver.FocusedControl(), edit);
    Driver.Type("ab");
    Driver.PressKey(VK_RETURN);
    Driver.PressKey(VK_ESCAPE);
    // The ampersand in the caption makes O the accelerator, which clicks the button from anywhere
    // in the form and leaves the focus in the edit.
    Driver.PressKey('O', modAlt);
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel", "options"}));
    EXPECT_EQ(edit->Typed, U"ab") << "the edit got its characters but not Enter or Escape";
    // The arrows stay with a control that wants them; in a button they move the focus.
    Driver.PressKey(VK_DOWN);
    EXPECT_EQ(Driver.FocusedControl(), edit);
    ok->SetFocus();
    // From ok the right arrow goes to cancel, the next button, without clicking either of them.
    Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(Driver.FocusedControl(), cancel);
}

// A control that is disabled while it has the focus (a button disabling itself when clicked, a panel
// around the focused edit) passes the focus on to the next control that takes it, else to the form, so
// that the form still hears the keys: Escape still reaches its Cancel button.
TEST_F(ControlTest, AFocusedControlDisabledPassesTheFocusOnAndEscapeStillWorks) {
    auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 200, 40));
    // The edit sits inside the panel, so disabling the panel later takes the focus away from a
    // control whose own state has not changed.
    auto* edit = Make<TTestEdit>(panel, Bounds(5, 5, 100, 21));
    auto* apply = Make<TTestButton>(Form, Bounds(10, 60, 75, 25));
    auto* next = Make<TTestButton>(Form, Bounds(100, 60, 75, 25));
    auto* cancel = Make<TTestButton>(Form, Bounds(190, 60, 75, 25));
    cancel->SetCancel(true);
    // Without a tab stop this button is no candidate for the passed-on focus. Otherwise it would
    // take it in the last step, and the form itself would never get its turn.
    cancel->SetTabStop(false);
    int cancelled = 0;
    cancel->OnClick = [&](TObject*) { ++cancelled; };
    // The button disables itself from within its own click, while it has the focus.
    apply->OnClick = [&](TObject*) { apply->SetEnabled(false); };
    Form->Show();
    Driver.Pump();

    apply->SetFocus();
    Driver.Click(apply);
    EXPECT_FALSE(apply->Enabled());
    EXPECT_EQ(Driver.FocusedControl(), next) << "the next in the tab order";
    edit->SetFocus();
    panel->SetEnabled(false);
    // Only two things matter here: the focus has left the edit, and it has not been lost
    // altogether.
    EXPECT_NE(Driver.FocusedControl(), edit);
    EXPECT_NE(Driver.FocusedControl(), nullptr);
    // With no control left to take it, the form holds the focus.
    next->SetFocus();
    // By now the apply button and the panel are disabled and cancel has no tab stop, so disabling
    // this one leaves only the form.
    next->SetEnabled(false);
    EXPECT_EQ(Driver.FocusedControl(), Form);
    Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(cancelled, 1);
}

// Alt and F10 reach the controls of the form as dialog keys (a ribbon starts its key tips there); other
// keys with Alt held do not, and the focused control still gets its key.
TEST_F(ControlTest, AltAndF10AreOfferedAsDialogKeys) {
    struct TKeyWatcher : TCustomControl {
        using TCustomControl::TCustomControl;
        std::vector<WPARAM> Keys;
        // Records the dialog keys and still passes each message on, so that watching does not
        // change how the form handles them. The watcher never has the focus and gets these
        // messages because the form offers them to its controls.
        void Dispatch(TMessage& m) override {
            if (m.Msg == CM_DIALOGKEY)
                Keys.push_back(m.WParam);
            TCustomControl::Dispatch(m);
        }
    };
    auto* edit = Make<TTestEdit>(Form, Bounds(10, 10, 100, 21));
    auto* watcher = Make<TKeyWatcher>(Form, Bounds(10, 50, 100, 21));
    Form->Show();
    Driver.Pump();
    ASSERT_EQ(Driver.FocusedControl(), edit);
    Driver.PressKey(VK_MENU);
    Driver.PressKey(VK_F10);
    Driver.PressKey('Q', modAlt);
    // Q is missing because it was pressed with Alt, and the Alt held down for it adds no second
    // VK_MENU.
    EXPECT_EQ(watcher->Keys, (std::vector<WPARAM>{VK_MENU, VK_F10}));
}

TEST_F(ControlTest, KeyPreviewLetsTheFormSeeKeysFirst) {
    auto* edit = Make<TTestEdit>(Form, Bounds(10, 10, 100, 21));
    std::vector<uint16_t> formKeys, formUps;
    std::vector<uint16_t> editKeys, editUps;
    // The key arrives by reference, and setting it to zero keeps it from the focused control.
    Form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        formKeys.push_back(key);
        if (key == VK_F2)
            key = 0; // eaten
    };
    // Releasing a key is previewed the same way, and the form can eat a different key there.
    Form->OnKeyUp = [&](TObject*, uint16_t& key, TShiftState) {
        formUps.push_back(key);
        if (key == VK_F3)
            key = 0;
    };
    edit->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { editKeys.push_back(key); };
    edit->OnKeyUp = [&](TObject*, uint16_t& key, TShiftState) { editUps.push_back(key); };
    Form->Show();
    Driver.Pump();
    // Before the preview is turned on, the key goes straight to the edit. This accounts for the
    // first VK_F3 in both of its lists.
    Driver.PressKey(VK_F3);
    EXPECT_TRUE(formKeys.empty());
    EXPECT_TRUE(formUps.empty());
    Form->SetKeyPreview(true);
    Driver.PressKey(VK_F2);
    Driver.PressKey(VK_F3);
    EXPECT_EQ(formKeys, (std::vector<uint16_t>{VK_F2, VK_F3}));
    // The form ate F2 on the way down, so the edit sees only F3, once before the preview and once
    // after.
    EXPECT_EQ(editKeys, (std::vector<uint16_t>{VK_F3, VK_F3}));
    EXPECT_EQ(formUps, (std::vector<uint16_t>{VK_F2, VK_F3}));
    // On release it is the other way round: F3 is eaten and F2 gets through, so the edit hears the
    // release of a key whose press it never saw.
    EXPECT_EQ(editUps, (std::vector<uint16_t>{VK_F3, VK_F2}));
}

TEST_F(ControlTest, NewBoundsAreClampedAskedForAndConstrainedAlike) {
    // Graphic and windowed controls take new bounds by the same rules.
    TControl* controls[] = {Make<TTestBox>(Form, Bounds(10, 10, 50, 40)),
                            Make<TTestPanel>(Form, Bounds(10, 10, 50, 40))};
    Form->Show();
    Driver.Pump();
    // The steps build on each other. Each starts from the bounds the last one left, and Resizes is
    // the running total for the control, not the number for that step.
    struct Step {
        TRect Asked, Expected;
        int Resizes;
        const char* What;
    } steps[] = {
        {Bounds(20, 10, 50, 40), Bounds(20, 10, 50, 40), 0, "a move is no resize"},
        {Bounds(20, 10, -5, 40), Bounds(20, 10, 0, 40), 1, "a negative width is none"},
        {Bounds(30, 30, 60, 99), Bounds(20, 10, 0, 40), 1, "a refused resize does not move either"},
        {Bounds(30, 30, 200, 50), Bounds(30, 30, 80, 50), 2, "the constraints hold"},
        {Bounds(30, 30, 90, 50), Bounds(30, 30, 80, 50), 2, "constrained back to the same bounds: no change"},
    };
    for (TControl* c : controls) {
        int resizes = 0;
        c->OnResize = [&](TObject*) { ++resizes; };
        // Refuses any height of 99, which the third step asks for.
        c->OnCanResize = [](TObject*, int&, int& height, bool& resize) { resize = height != 99; };
        // The limit of 80 cuts the width of 200 down to 80, a real change. The 90 in the step
        // after it is cut to 80 as well, which is what the control already has, so no resize is
        // reported.
        c->Constraints()->SetMaxWidth(80);
        for (const Step& s : steps) {
            c->SetBoundsRect(s.Asked);
            EXPECT_EQ(c->BoundsRect(), s.Expected) << c->ClassName() << ": " << s.What;
            EXPECT_EQ(resizes, s.Resizes) << c->ClassName() << ": " << s.What;
        }
        // The handler refers to the counter of this pass, and the control lives on after it.
        c->OnResize = nullptr;
    }
}

TEST_F(ControlTest, BringToFrontAndSendToBackReorderSiblingsAndTheirWindows) {
    auto* lowBox = Make<TTestBox>(Form, Bounds(10, 10, 40, 40));
    auto* highBox = Make<TTestBox>(Form, Bounds(30, 30, 40, 40));
    auto* leftPanel = Make<TTestPanel>(Form, Bounds(100, 10, 60, 60));
    auto* rightPanel = Make<TTestPanel>(Form, Bounds(130, 30, 60, 60));
    lowBox->SetColor(clRed);
    highBox->SetColor(clBlue);
    Form->Show();
    Driver.Pump();
    auto order = [&] {
        std::vector<TControl*> list;
        for (int i = 0; i < Form->ControlCount(); ++i)
            list.push_back(Form->Controls(i));
        return list;
    };
    // Both points lie where two siblings overlap: the boxes share 30 to 50 in each direction, and
    // the panels share 130 to 160 across and 30 to 70 down.
    const TPoint boxesOverlap(35, 35), panelsOverlap(140, 40);
    // The sibling added later is in front at first.
    EXPECT_EQ(Driver.Pixel(Form, boxesOverlap.X, boxesOverlap.Y), clBlue);

    lowBox->BringToFront();
    Driver.Pump();
    EXPECT_EQ(Driver.Pixel(Form, boxesOverlap.X, boxesOverlap.Y), clRed) << "painted last, over its sibling";
    lowBox->SendToBack();
    Driver.Pump();
    EXPECT_EQ(Driver.Pixel(Form, boxesOverlap.X, boxesOverlap.Y), clBlue);

    rightPanel->SendToBack();
    // Panels have windows of their own, so here the window order is asked for, not the painted
    // pixels.
    EXPECT_EQ(ChildWindowFromPoint(Form->Handle(), panelsOverlap), leftPanel->Handle());
    rightPanel->BringToFront();
    EXPECT_EQ(ChildWindowFromPoint(Form->Handle(), panelsOverlap), rightPanel->Handle());
    // The last in the list is in front. Each moved control has been brought back to its first
    // place, so the order is that of creation again.
    EXPECT_EQ(order(), (std::vector<TControl*>{lowBox, highBox, leftPanel, rightPanel}));

    // A control without a parent has no siblings to pass.
    auto* loose = new TTestBox(Form);
    loose->BringToFront();
    loose->SendToBack();
    EXPECT_EQ(loose->Parent(), nullptr);
    // The control has the form as its owner but no parent, so it must not turn up among the form's
    // children.
    EXPECT_EQ(order().size(), 4u);
}

TEST_F(ControlTest, TheWheelGoesToTheControlUnderThePointerThenToItsParents) {
    auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 200, 150));
    auto* box = Make<TTestBox>(panel, Bounds(10, 10, 50, 50));
    int downs = 0, ups = 0, panelWheels = 0;
    box->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
        ++downs;
        // Marking the step as handled stops it here, so the panel's counter stays at zero for both
        // notches.
        handled = true;
    };
    // This handler counts the step but leaves handled alone, so the wheel goes on to the panel.
    box->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { ++ups; };
    panel->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        ++panelWheels;
        handled = true;
    };
    Form->Show();
    Driver.Pump();
    Driver.Wheel(box, TPoint(5, 5), -2 * WHEEL_DELTA);
    EXPECT_EQ(downs, 2) << "two notches, two steps";
    EXPECT_EQ(panelWheels, 0);
    Driver.Wheel(box, TPoint(5, 5), WHEEL_DELTA);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(panelWheels, 1) << "not handled by the box: the parent gets it";
}

TEST_F(ControlTest, FontsAndColoursComeFromTheParentUntilSetOwnUp) {
    auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 200, 150));
    auto* box = Make<TTestBox>(panel, Bounds(10, 10, 50, 50));
    panel->Font()->SetName("Arial");
    EXPECT_EQ(box->Font()->Name(), "Arial");
    EXPECT_TRUE(box->ParentFont());
    // Changing one attribute cuts the box's font loose from its parent as a whole. It keeps the
    // Arial it had taken over, and the parent's next font name no longer reaches it.
    box->Font()->SetSize(14);
    EXPECT_FALSE(box->ParentFont());
    panel->Font()->SetName("Courier New");
    EXPECT_EQ(box->Font()->Name(), "Arial");
    panel->SetColor(clYellow);
    EXPECT_EQ(box->Color(), clYellow);
    box->SetColor(clRed);
    panel->SetColor(clAqua);
    EXPECT_EQ(box->Color(), clRed);
    // Going back to the parent's colour takes effect at once, with the aqua the panel was given in
    // the meantime.
    box->SetParentColor(true);
    EXPECT_EQ(box->Color(), clAqua);
    // A colour chosen in a constructor holds even when it is the control's colour already.
    struct TWhiteBox : TTestBox {
        // The colour is set to the value it already has, so an early return for an unchanged value
        // would wrongly leave the control following its parent.
        explicit TWhiteBox(TComponent* owner) : TTestBox(owner) { SetColor(Color()); }
    };
    auto* own = new TWhiteBox(Form);
    own->SetParent(panel);
    EXPECT_FALSE(own->ParentColor());
    EXPECT_NE(own->Color(), clAqua);
}

TEST_F(ControlTest, ExceptionsOfHandlersReachTheApplicationWithTheirSender) {
    auto* button = Make<TTestButton>(Form, Bounds(10, 10, 80, 30));
    button->SetName("Failing");
    button->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
    std::string seen;
    TObject* sender = nullptr;
    // Takes the place of the usual report, so the exception can be read here instead of being
    // shown to a user.
    Application->OnException = [&](TObject* s, Exception& e) {
        seen = std::string(e.ClassName()) + ": " + e.Message();
        sender = s;
    };
    Form->Show();
    Driver.Click(button);
    EXPECT_EQ(seen, "EConvertError: 'x' is not a valid integer value");
    // The sender is the control whose handler raised, which lets the application tell where the
    // error came from.
    EXPECT_EQ(sender, button);
    // A quiet abort is not reported.
    seen.clear();
    button->OnClick = [](TObject*) { Abort(); };
    Driver.Click(button);
    EXPECT_TRUE(seen.empty());
    // The handler writes to locals of this test, so it must go before they do.
    Application->OnException = nullptr;
}

TEST_F(ControlTest, AReplacedWindowProcSeesMessagesAndPassesThemOn) {
    auto* button = Make<TTestButton>(Form, Bounds(10, 10, 80, 30));
    // The earlier procedure is kept so that the replacement can call it. Without that call the
    // button would never turn the messages into a click.
    TWndMethod old = button->WindowProc;
    int downs = 0;
    button->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_LBUTTONDOWN)
            ++downs;
        old(m);
    };
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    Form->Show();
    Driver.Click(button);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    // The replacement refers to locals, and the button lives on with its form, so the old
    // procedure is put back.
    button->WindowProc = old;
}

TEST_F(ControlTest, HintsShowAfterThePauseAndHideAgain) {
    auto* button = Make<TTestButton>(Form, Bounds(10, 10, 80, 30));
    // The part before the bar is shown in the hint window, and the part after it is the long text
    // that the application reports.
    button->SetHint("Start|Starts the acquisition");
    button->SetShowHint(true);
    std::string longHint;
    Application->OnHint = [&](TObject*) { longHint = Application->Hint(); };
    Form->Show();
    Driver.MoveTo(Driver.CenterOf(button));
    // The long text is reported as soon as the pointer arrives, without waiting for the pause.
    EXPECT_EQ(longHint, "Starts the acquisition");
    // The hint window may not have been created yet, which counts as not showing.
    EXPECT_TRUE(!Application->HintWindow() || !Application->HintWindow()->IsHintShowing());
    Driver.Advance(Application->HintPause());
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_TRUE(Application->HintWindow()->IsHintShowing());
    EXPECT_EQ(Application->HintWindow()->Caption(), "Start");
    Driver.Advance(Application->HintHidePause());
    EXPECT_FALSE(Application->HintWindow()->IsHintShowing());
    Application->OnHint = nullptr;
}

// A hint window of another class, as a component set installs its own.
// A button that opens a modal form: neither the hint already showing nor the one whose pause was still
// running stands over the form while it is up.
TEST_F(ControlTest, AButtonsHintIsGoneWhileTheModalFormItOpenedIsUp) {
    auto* button = Make<TTestButton>(Form, Bounds(10, 10, 80, 30));
    button->SetHint("Load Frame");
    button->SetShowHint(true);
    // Starts as true, so that the first pass fails if the answer never runs.
    bool shownInModal = true;
    button->OnClick = [&](TObject*) {
        Driver.AnswerNextModal([&](TCustomForm& dialog) {
            // Waits a little longer than the pause, giving a hint that was still due the chance to
            // appear over the modal form.
            Driver.Advance(Application->HintPause() + 10);
            shownInModal = Application->HintWindow() && Application->HintWindow()->IsHintShowing();
            dialog.SetModalResult(mrOk);
        });
        TForm* dialog = NewForm<TForm>(Application);
        // Placed clear of the main form, which ends at 500,400.
        dialog->SetBounds(600, 500, 200, 100);
        dialog->ShowModal();
        dialog->Free();
    };
    Form->Show();
    // At half the pause the hint is still due when the button is clicked. At ten past the pause it
    // is already showing.
    for (const int rested : {Application->HintPause() / 2, Application->HintPause() + 10}) {
        SCOPED_TRACE(rested);
        Driver.MoveTo(Driver.CenterOf(button));
        Driver.Advance(rested);
        Driver.Click(button);
        EXPECT_FALSE(shownInModal);
        // The pointer leaves the form and the hide time runs out, so the second pass begins with a
        // new hint.
        Driver.MoveTo(TPoint(5, 5));
        Driver.Advance(Application->HintHidePause());
    }
}

// Adds nothing to its base. Its type alone tells the test which class the shown window was made
// from.
class TOtherHintWindow : public THintWindow {
public:
    using THintWindow::THintWindow;
};

TEST_F(ControlTest, HintsShowInWindowsOfTheInstalledClass) {
    auto* button = Make<TTestButton>(Form, Bounds(10, 10, 80, 30));
    button->SetHint("Start");
    button->SetShowHint(true);
    Form->Show();
    int made = 0;
    // Installs a function that makes the window. Counting its calls shows that one hint takes one
    // window.
    Application->SetHintWindowClass([&](TComponent* owner) {
        ++made;
        return new TOtherHintWindow(owner);
    });
    Driver.MoveTo(Driver.CenterOf(button));
    Driver.Advance(Application->HintPause());
    EXPECT_EQ(made, 1);
    ASSERT_NE(dynamic_cast<TOtherHintWindow*>(Application->HintWindow()), nullptr);
    EXPECT_TRUE(Application->HintWindow()->IsHintShowing());

    // Going back hides and frees the installed window; the next hint is a plain one.
    Application->SetHintWindowClass(nullptr);
    EXPECT_EQ(Application->HintWindow(), nullptr);
    // The pointer has to leave the button and come back, as a new hint starts with a new arrival.
    Driver.MoveTo(Driver.CenterOf(Form));
    Driver.MoveTo(Driver.CenterOf(button));
    Driver.Advance(Application->HintPause());
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_EQ(dynamic_cast<TOtherHintWindow*>(Application->HintWindow()), nullptr);
    // The count has not moved, so the plain window did not come from the function installed
    // before.
    EXPECT_EQ(made, 1);
}

TEST_F(ControlTest, CursorsComeFromTheControlUnlessTheScreenOverrides) {
    auto* box = Make<TTestBox>(Form, Bounds(150, 10, 40, 40));
    box->SetCursor(crHandPoint);
    Form->Show();
    Driver.MoveTo(Driver.CenterOf(box));
    EXPECT_EQ(GetCursor()->Image.Shape, csrHandPoint);
    // The override shows at once, without the pointer having to move.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(GetCursor()->Image.Shape, csrWait);
    // One pixel further the pointer is still over the box, whose hand cursor must not come back
    // while the override stands.
    Driver.MoveTo(TPoint(Driver.CenterOf(box).X + 1, Driver.CenterOf(box).Y));
    EXPECT_EQ(GetCursor()->Image.Shape, csrWait);
    // The default value lifts the override, and the cursor of the control under the pointer
    // returns without a move.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(GetCursor()->Image.Shape, csrHandPoint);
}

TEST_F(ControlTest, ControlsDragAndDropInsideTheProgram) {
    auto* source = Make<TTestBox>(Form, Bounds(10, 10, 40, 40));
    auto* target = Make<TTestPanel>(Form, Bounds(200, 10, 100, 100));
    // In this mode the drag starts from the mouse alone, with no call from the program.
    source->SetDragMode(dmAutomatic);
    std::vector<std::string> log;
    target->OnDragOver = [&](TObject*, TObject* src, int, int, TDragState state, bool& accept) {
        // The answer is given on each call, whatever the state, but only the entry is logged, so
        // the several moves of the drag add no further lines.
        accept = src == source;
        if (state == dsDragEnter)
            log.push_back("enter");
    };
    target->OnDragDrop = [&](TObject*, TObject* src, int x, int y) {
        log.push_back("drop " + std::to_string(x) + "," + std::to_string(y) +
                      (src == source ? " from source" : ""));
    };
    source->OnEndDrag = [&](TObject*, TObject* t, int, int) {
        log.push_back(t == target ? "end on target" : "end");
    };
    Form->Show();
    Driver.Pump();
    // The target's point is turned into screen coordinates for the driver, and the drop must
    // report the same 30,40 in the target's own.
    Driver.Drag(Driver.CenterOf(source), target->ClientToScreen(TPoint(30, 40)), 4);
    // The source hears of the end after the drop has been made, and is told which control took it.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "drop 30,40 from source", "end on target"}));
    // A short press is no drag.
    log.clear();
    Driver.Advance(1000);
    Driver.Click(source);
    // Not even the end event may come, since no drag was begun.
    EXPECT_TRUE(log.empty());
}

namespace {
// Raises from every paint, as a control with a broken drawing routine would.
class TFailingPaint : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Paints = 0;

protected:
    void Paint() override {
        // Counted before raising, so the failed attempt is included.
        ++Paints;
        throw Exception("cannot draw");
    }
};
} // namespace

TEST_F(ControlTest, APaintThatRaisesStillValidatesTheWindow) {
    auto* failing = new TFailingPaint(Form);
    failing->SetParent(Form);
    failing->SetBoundsRect(Bounds(10, 10, 100, 60));
    int reported = 0;
    Application->OnException = [&](TObject*, Exception&) { ++reported; };
    Form->Show();
    Driver.Pump();
    // A window that was not validated would be asked to paint again on each round of messages, and
    // the error would be reported each time.
    EXPECT_EQ(failing->Paints, 1) << "the failed paint is not asked for again and again";
    EXPECT_EQ(reported, 1);
    TRect pending;
    // False means that no part of the window is still waiting to be painted.
    EXPECT_FALSE(GetUpdateRect(failing->Handle(), &pending, false));
    Application->OnException = nullptr;
}

namespace {
// Draws outside painting, as controls do when the mouse enters them.
class TOutsidePainter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Draws one pixel through the control's own canvas, which has to find a device context by
    // itself because no paint is lending it one.
    void Mark(TColor Colour) { Canvas()->SetPixels(1, 1, Colour); }
};
} // namespace

TEST_F(ControlTest, TheCanvasDrawsOutsidePaintingAgainAfterAPaint) {
    auto* c = Make<TOutsidePainter>(Form, Bounds(10, 10, 40, 30));
    Form->Show();
    Driver.Pump();
    // The first drawing takes a context that is kept until idle time; the paint in between lends the
    // canvas its own and takes it back.
    c->Mark(clRed);
    c->Repaint();
    // The canvas must not hold on to the context of the paint that has just ended, and takes one
    // of its own again.
    EXPECT_NO_THROW(c->Mark(clBlue));
    // Lets the program go idle, where the kept context is given up, so the last drawing has to
    // start without one.
    Driver.Pump();
    EXPECT_NO_THROW(c->Mark(clGreen));
}
