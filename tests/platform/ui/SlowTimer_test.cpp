// A timer whose handler takes longer than its interval is due again as soon as it returns. The loop still
// serves the calls of other threads and shows what it painted between its ticks: a program that polls or
// animates with a timer on a busy machine keeps its workers and its window alive. The handler's work is
// the fake clock moving on, so the timer is overdue at every turn whatever the machine's speed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "platform/rtl/MainThread.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Thread.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowInternal.h"

using namespace plat;

namespace {

constexpr int kCalls = 100;

// Makes kCalls synchronized calls, then kCalls queued ones; each adds one to Served on the GUI thread.
class TCallingThread : public TThread {
public:
    TCallingThread() : TThread(true) {}
    std::atomic<int> Served{0};
    std::atomic<bool> Done{false};

protected:
    void Execute() override {
        for (int i = 0; i < kCalls; ++i)
            Synchronize([this] { ++Served; });
        for (int i = 0; i < kCalls; ++i)
            Queue([this] { ++Served; });
        Done = true;
    }
};

// Counts the calls of other threads that reached the GUI thread's queue: the wake-up follows the call
// into the queue, so more wake-ups than served calls means a call waits.
class TWakeCounter {
public:
    TWakeCounter() {
        SetWakeMainThreadHandler([this] {
            {
                std::lock_guard lock(FLock);
                ++FWakes;
            }
            FArrived.notify_all();
        });
    }
    ~TWakeCounter() { detail::InstallWakeHook(); }
    // Waits until a call is queued that has not run, or the thread is done. A call that never comes
    // within the minute is a fault of its own.
    bool WaitForCall(const TCallingThread& Thread) {
        std::unique_lock lock(FLock);
        return FArrived.wait_for(lock, std::chrono::minutes(1),
                                 [&] { return FWakes > Thread.Served.load() || Thread.Done.load(); });
    }

private:
    std::mutex FLock;
    std::condition_variable FArrived;
    int FWakes = 0;
};

} // namespace

TEST(SlowTimer, LeavesTheLoopToOtherThreadsCallsAndToThePaints) {
    TTestDriver driver;
    TDesktop desktop(driver);
    std::unique_ptr<TForm> form(NewForm<TForm>(Application));
    form->SetBounds(100, 100, 200, 160);
    auto* box = new TPanel(form.get());
    box->SetParent(form.get());
    box->SetBounds(20, 20, 100, 80);
    box->SetParentBackground(false);
    box->SetColor(clBlue);
    // Recoloured where a chart retitles itself: in a draw whose paints wait for the next round.
    auto* nextRoundBox = new TPanel(form.get());
    nextRoundBox->SetParent(form.get());
    nextRoundBox->SetBounds(130, 20, 50, 80);
    nextRoundBox->SetParentBackground(false);
    nextRoundBox->SetColor(clBlue);
    form->Show();
    driver.Pump();

    // The middle of the box in the picture of the whole window.
    TRect frame;
    GetWindowRect(form->Handle(), frame);
    const auto middleOf = [&frame](TControl* Box) {
        const TPoint onScreen = TTestDriver::ScreenPoint(Box, TPoint(Box->Width() / 2, Box->Height() / 2));
        return TPoint(onScreen.X - frame.Left, onScreen.Y - frame.Top);
    };
    const TPoint middle = middleOf(box), nextRoundMiddle = middleOf(nextRoundBox);

    TCallingThread thread;
    TWakeCounter wakes;
    int ticks = 0, ticksShown = 0, ticksShownNextRound = 0;
    bool waitedTooLong = false;
    // The tick after which the handler no longer makes its timer overdue, so that a loop that fires it
    // over and over in one turn ends.
    int overdueUntil = std::numeric_limits<int>::max();
    auto* timer = new TTimer(form.get());
    timer->SetInterval(10);
    timer->OnTimer = [&](TObject*) {
        // What the tick before drew shows by now.
        const TColor drawn = ticks % 2 ? clRed : clBlue;
        if (ticks > 0) {
            const std::unique_ptr<TImageSurface> shown = desktop.ShownPicture(form->Handle());
            ticksShown += TTestDriver::PixelOf(*shown, middle.X, middle.Y) == drawn;
            ticksShownNextRound +=
                TTestDriver::PixelOf(*shown, nextRoundMiddle.X, nextRoundMiddle.Y) == drawn;
        }
        ++ticks;
        box->SetColor(ticks % 2 ? clRed : clBlue);
        {
            TNextRoundPaints nextRound;
            nextRoundBox->SetColor(ticks % 2 ? clRed : clBlue);
        }
        // Busy until the worker's next call is there, and then some: the next tick is overdue.
        if (!thread.Done && !wakes.WaitForCall(thread))
            waitedTooLong = true;
        if (ticks < overdueUntil)
            driver.Clock().Advance(12);
    };
    thread.Start();
    driver.Clock().Advance(10);
    // Each call is served before the tick after the one that found it queued, so the calls take at most
    // as many ticks as there are calls; a loop that gives the overdue timer every turn ticks on without
    // serving. The ticks go on a while after the calls, for the paints.
    constexpr int kLeastTicks = 50, kMostTicks = 8 * kCalls;
    while (!(thread.Done && thread.Served == 2 * kCalls && ticks >= kLeastTicks) && ticks < kMostTicks &&
           !waitedTooLong)
        Application->HandleMessage();
    const int servedInTime = thread.Served;
    const int ticksThen = ticks;
    timer->SetEnabled(false);
    thread.WaitFor(); // serves what is left, so the thread ends whatever happened
    CheckSynchronize();
    driver.Pump();

    EXPECT_FALSE(waitedTooLong) << "the worker's calls stopped coming";
    EXPECT_EQ(servedInTime, 2 * kCalls)
        << "calls of the worker served while the timer was overdue (" << ticksThen << " ticks)";
    EXPECT_GE(ticksShown, ticksThen - 2)
        << "ticks whose paint was on the screen at the next tick, of " << ticksThen;
    EXPECT_GE(ticksShownNextRound, ticksThen - 2)
        << "ticks whose paint of the next round was on the screen at the next tick, of " << ticksThen;
    // Overdue still, the timer goes on firing, once a turn rather than once per interval it missed: a
    // call of ProcessMessages is a turn.
    timer->SetEnabled(true);
    driver.Clock().Advance(10);
    const int before = ticks;
    constexpr int kTurns = 10;
    overdueUntil = ticks + 5 * kTurns;
    for (int turn = 0; turn < kTurns; ++turn)
        Application->ProcessMessages();
    EXPECT_EQ(ticks - before, kTurns) << "ticks of an overdue timer in " << kTurns << " turns";
}
