// Handlers that replace or clear the event they run from, in the events the components raise: what the
// handler captured lives until it returns, and the next event runs the handler it left. A timer's event
// is also assigned through a reference to its event type and by a swap, which must start the timer as
// plain assignment does.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Timer.h"
#include "tests/CaptureWitness.h"

using namespace plat;

namespace {

using testtool::TCapture;

using TLog = std::vector<std::string>;

// Gives the event a handler that, when raised, replaces it (or clears it) and then reads its capture;
// raises it twice and answers what ran.
template <class E> TLog RaiseTwice(E& Event, bool Clear, const std::function<void()>& Raise) {
    TLog log;
    Event = [&Event, &log, Clear, capture = TCapture()](auto&&...) {
        if (Clear)
            Event = nullptr;
        else
            Event = [&log](auto&&...) { log.push_back("new handler"); };
        const bool alive = TCapture::Live == 1; // counted before the string is read
        log.push_back(alive && capture.Text == TCapture::kText ? "capture alive" : "capture gone");
    };
    Raise();
    Raise();
    Event = nullptr;
    return log;
}

class HandlerReplacesItself : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 300, 200);
        Button = new TButton(Form);
        Button->SetParent(Form);
        Button->SetBounds(10, 10, 80, 25);
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 50, 120, 22);
        Box = new TPaintBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(150, 10, 100, 100);
        Timer = new TTimer(Form);
        Timer->SetInterval(10);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { delete Form; }
    void TypeIntoTheEdit(const std::string& Text) {
        Edit->SetFocus();
        Driver.Type(Text);
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TButton* Button = nullptr;
    TEdit* Edit = nullptr;
    TPaintBox* Box = nullptr;
    TTimer* Timer = nullptr;
};

} // namespace

TEST_F(HandlerReplacesItself, InTheEventsTheComponentsRaise) {
    struct TRow {
        const char* Event;
        std::function<TLog(bool Clear)> Run;
    };
    const TRow rows[] = {
        {"a timer's",
         [&](bool clear) { return RaiseTwice(Timer->OnTimer, clear, [&] { Driver.Advance(10); }); }},
        {"a click",
         [&](bool clear) { return RaiseTwice(Button->OnClick, clear, [&] { Driver.Click(Button); }); }},
        {"a change",
         [&](bool clear) { return RaiseTwice(Edit->OnChange, clear, [&] { TypeIntoTheEdit("a"); }); }},
        {"a paint",
         [&](bool clear) {
             return RaiseTwice(Box->OnPaint, clear, [&] {
                 Box->Invalidate();
                 Driver.Pump();
             });
         }},
        {"a key",
         [&](bool clear) {
             return RaiseTwice(Edit->OnKeyDown, clear, [&] {
                 Edit->SetFocus();
                 Driver.PressKey(VK_END);
             });
         }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Event);
        EXPECT_EQ(row.Run(false), (TLog{"capture alive", "new handler"})) << "replaced";
        EXPECT_EQ(TCapture::Live, 0);
        EXPECT_EQ(row.Run(true), (TLog{"capture alive"})) << "cleared";
        EXPECT_EQ(TCapture::Live, 0);
    }
}

// However its handler is assigned, the timer runs while it has one and stops when it has none.
TEST_F(HandlerReplacesItself, ATimersEventAssignedAnyWayStartsAndStopsIt) {
    const size_t idle = TTestDriver::RunningTimers().size();
    int ticks = 0;
    const TNotifyEvent tick = [&ticks](TObject*) { ++ticks; };
    const auto assignThroughAReference = [](TNotifyEvent& event, const TNotifyEvent& handler) {
        event = handler;
    };
    struct TWay {
        const char* Name;
        std::function<void(const TNotifyEvent& Handler)> Assign;
    };
    const TWay ways[] = {
        {"through a reference to the event type",
         [&](const TNotifyEvent& h) { assignThroughAReference(Timer->OnTimer, h); }},
        {"by a swap",
         [&](const TNotifyEvent& h) {
             TNotifyEvent other = h;
             swap(static_cast<TNotifyEvent&>(Timer->OnTimer), other);
         }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        ticks = 0;
        way.Assign(tick);
        Driver.Advance(50);
        EXPECT_EQ(ticks, 5) << "ticks in 50 ms at 10 ms";
        way.Assign(nullptr);
        Driver.Advance(50);
        EXPECT_EQ(ticks, 5) << "ticks once the handler was taken away";
        EXPECT_EQ(TTestDriver::RunningTimers().size(), idle) << "a timer without a handler runs";
    }
}

// A handler with state of its own, called by a component, counts on from call to call.
TEST_F(HandlerReplacesItself, AHandlersOwnStateLastsFromClickToClick) {
    int seen = 0;
    const struct {
        const char* Name;
        TNotifyEvent Handler;
    } handlers[] = {
        {"a mutable lambda", [&seen, calls = 0](TObject*) mutable { seen = ++calls; }},
        {"a functor with a mutable member", testtool::TCountingHandler{0, &seen}},
    };
    for (const auto& h : handlers) {
        SCOPED_TRACE(h.Name);
        seen = 0;
        Button->OnClick = h.Handler;
        Driver.Click(Button);
        Driver.Click(Button);
        EXPECT_EQ(seen, 2);
    }
}

// A handler moved from one timer to another leaves the first without one: it stops, and the handler
// goes on from the second.
TEST_F(HandlerReplacesItself, AHandlerMovedToAnotherTimerLeavesTheFirstStopped) {
    const size_t idle = TTestDriver::RunningTimers().size();
    auto* other = new TTimer(Form);
    other->SetInterval(10);
    std::map<TObject*, int> ticks;
    other->OnTimer = [&ticks](TObject* Sender) { ++ticks[Sender]; };
    Driver.Advance(50);
    Timer->OnTimer = std::move(other->OnTimer);
    EXPECT_FALSE(other->OnTimer);
    Driver.Advance(50);
    EXPECT_EQ(ticks[other], 5) << "ticks of the timer the handler left";
    EXPECT_EQ(ticks[Timer], 5) << "ticks of the timer it moved to";
    EXPECT_EQ(TTestDriver::RunningTimers().size(), idle + 1);
}

// Two timers whose handlers are swapped more often than they tick go on ticking on their beat: a swap
// through a temporary takes each handler away and gives one back before the next tick.
TEST_F(HandlerReplacesItself, TimersWhoseHandlersAreSwappedKeepTheirBeat) {
    auto* other = new TTimer(Form);
    other->SetInterval(10);
    const struct {
        const char* Name;
        void (*Swap)(TNotifyEvent& A, TNotifyEvent& B);
    } ways[] = {
        {"std::swap", [](TNotifyEvent& a, TNotifyEvent& b) { std::swap(a, b); }},
        {"the member swap", [](TNotifyEvent& a, TNotifyEvent& b) { a.swap(b); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        std::map<TObject*, int> ticks;
        Timer->OnTimer = [&ticks](TObject* Sender) { ++ticks[Sender]; };
        other->OnTimer = [&ticks](TObject* Sender) { ++ticks[Sender]; };
        for (int swaps = 0; swaps < 25; ++swaps) {
            way.Swap(Timer->OnTimer, other->OnTimer);
            Driver.Advance(8);
        }
        EXPECT_EQ(ticks[Timer], 20) << "ticks in 200 ms at 10 ms";
        EXPECT_EQ(ticks[other], 20) << "ticks in 200 ms at 10 ms";
        Timer->OnTimer = nullptr;
        other->OnTimer = nullptr;
        Driver.Advance(10);
    }
}
