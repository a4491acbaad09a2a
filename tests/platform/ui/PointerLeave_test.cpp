// The control under the pointer is told when the pointer leaves it, whichever way it goes: out of the
// program (also onto another program's window over ours) or while another control holds the mouse.
#include <gtest/gtest.h>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/TestControls.h"

using namespace plat;
using namespace uitest;

namespace {

class PointerLeaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestControls();
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        A = Box(Bounds(10, 10, 40, 40));
        B = Box(Bounds(100, 10, 40, 40));
        Form->Show();
        Driver.Pump();
    }
    TTestBox* Box(TRect bounds) {
        auto* box = new TTestBox(Form);
        box->SetParent(Form);
        box->SetBoundsRect(bounds);
        return box;
    }
    TTestDriver Driver;
    TForm* Form = nullptr;
    TTestBox* A = nullptr;
    TTestBox* B = nullptr;
};

TEST_F(PointerLeaveTest, LeavingTheProgramLeavesTheControlAndMovesTheCursor) {
    const struct {
        const char* way;
        TPoint to;
    } ways[] = {
        {"to the desktop", TPoint(1700, 900)},
        // Another program's window over ours: the point lies on B, the pointer on that window.
        {"onto another program's window over the form", TTestDriver::CenterOf(B)},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        Driver.MoveTo(TTestDriver::CenterOf(A));
        const int enters = A->Enters, leaves = A->Leaves, enteredB = B->Enters;
        Driver.LeaveProgram(w.to);
        EXPECT_EQ(A->Leaves, leaves + 1);
        EXPECT_EQ(B->Enters, enteredB) << "no control of ours is under the pointer";
        EXPECT_EQ(Application->MouseControl(), nullptr);
        TPoint p;
        GetCursorPos(p);
        EXPECT_EQ(p, w.to);
        // Back in the program, the control under the pointer is entered again.
        Driver.MoveTo(TTestDriver::CenterOf(A));
        EXPECT_EQ(A->Enters, enters + 1);
    }
}

// While another control holds the mouse, the hovered control keeps it; it is left, and the one under
// the pointer entered, when the capture ends.
TEST_F(PointerLeaveTest, AControlLeftWhileAnotherHoldsTheMouseIsLeftWhenTheCaptureEnds) {
    auto* holder = Box(Bounds(200, 10, 40, 40));
    Driver.Pump();
    Driver.MoveTo(TTestDriver::CenterOf(A));
    ASSERT_EQ(A->Enters, 1);
    SetCaptureControl(holder);
    Driver.MoveTo(TTestDriver::CenterOf(B));
    EXPECT_EQ(A->Leaves, 0);
    EXPECT_EQ(B->Enters, 0);
    SetCaptureControl(nullptr);
    Driver.Pump();
    EXPECT_EQ(A->Leaves, 1);
    EXPECT_EQ(B->Enters, 1);
    EXPECT_EQ(Application->MouseControl(), B);
}

} // namespace
