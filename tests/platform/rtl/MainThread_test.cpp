/*
 * Checks how calls from other threads reach the GUI thread. Worker threads queue calls, or wait
 * for one to finish, and the test thread plays the event loop by running what is queued with
 * CheckSynchronize, CheckSynchronizeUntil or PumpUntil. The queue, the wake handler and the
 * identity of the GUI thread are shared by the whole program, so the fixture resets them after
 * each test. Most tests join the queuing thread before they check, which fixes the order of the
 * calls.
 */
#include "platform/rtl/MainThread.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace plat;

namespace {

class MainThreadTest : public ::testing::Test {
protected:
    void TearDown() override {
        // This has to come first: CheckSynchronize throws on a thread that is not the GUI thread,
        // and the loop below would swallow that and go round for ever.
        SetMainThreadId();
        // Handlers set by the tests refer to local variables that are gone by now.
        SetWakeMainThreadHandler({});
        for (;;) { // leave nothing queued for the next test
            try {
                // A call that throws has already left the queue, so the loop still gets nearer to
                // its end after each exception.
                if (!CheckSynchronize(0))
                    break;
            } catch (...) {
            }
        }
    }
};

TEST_F(MainThreadTest, TheProgramThreadIsTheGuiThreadUntilMoved) {
    EXPECT_TRUE(IsMainThread());
    EXPECT_EQ(MainThreadID(), CurrentThreadId());

    bool otherIsMain = true;
    TThreadID otherId = 0;
    // The join puts the thread's writes before the reads below, so plain variables are enough.
    std::thread([&] {
        otherIsMain = IsMainThread();
        otherId = CurrentThreadId();
    }).join();
    EXPECT_FALSE(otherIsMain);
    EXPECT_NE(otherId, CurrentThreadId());

    // The role passes to a thread that ends at once, which leaves the test thread without it until
    // it claims it back.
    std::thread([] { SetMainThreadId(); }).join();
    EXPECT_FALSE(IsMainThread());
    EXPECT_THROW(CheckSynchronize(0), EThread);
    SetMainThreadId();
    EXPECT_TRUE(IsMainThread());
}

TEST_F(MainThreadTest, QueuedCallsRunInOrderOnTheGuiThreadAndEachWakesTheLoop) {
    // Atomic because the handler runs while the test thread is blocked in join, so on some other
    // thread.
    std::atomic<int> wakes{0};
    SetWakeMainThreadHandler([&] { ++wakes; });
    std::vector<int> order;
    std::vector<TThreadID> ranOn;
    std::thread([&] {
        for (int i = 0; i < 20; ++i)
            QueueInMainThread([&, i] {
                order.push_back(i);
                ranOn.push_back(CurrentThreadId());
            });
    }).join();
    EXPECT_EQ(wakes, 20);
    EXPECT_TRUE(order.empty()); // nothing runs before the GUI thread asks

    EXPECT_TRUE(CheckSynchronize(0));
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(ranOn[i], MainThreadID());
    }
    EXPECT_FALSE(CheckSynchronize(0));
}

TEST_F(MainThreadTest, CheckSynchronizeWaitsForACallToArrive) {
    EXPECT_FALSE(CheckSynchronize(1)); // nothing comes: returns after the time-out
    bool ran = false;
    std::thread sender([&] {
        // The pause lets the check below start on an empty queue, so that it has to wait. Its 10
        // seconds are an upper limit, as it returns once the call has run.
        Sleep(10);
        QueueInMainThread([&] { ran = true; });
    });
    EXPECT_TRUE(CheckSynchronize(10000));
    sender.join();
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadTest, RemoveQueuedCallsDropsOnlyThatOwnersCalls) {
    int a = 0, b = 0, anonymous = 0;
    // Owners are told apart by address alone; both hold the same value.
    const int ownerA = 0, ownerB = 0;
    std::thread([&] {
        QueueInMainThread([&] { ++a; }, &ownerA);
        QueueInMainThread([&] { ++b; }, &ownerB);
        QueueInMainThread([&] { ++anonymous; });
        QueueInMainThread([&] { ++a; }, &ownerA);
    }).join();
    // Both calls of ownerA go, the one queued before ownerB's and the one after it.
    RemoveQueuedCalls(&ownerA);
    RemoveQueuedCalls(nullptr); // drops nothing
    CheckSynchronize(0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(anonymous, 1);
}

TEST_F(MainThreadTest, FailingQueuedCallReachesTheLoopAndKeepsTheRestQueued) {
    std::vector<int> order;
    std::thread([&] {
        QueueInMainThread([&] { order.push_back(1); });
        // The failing call is used up by the check that it ends: the next check runs the third
        // call and throws nothing.
        QueueInMainThread([] { throw EConvertError("'x' is not a valid integer value"); });
        QueueInMainThread([&] { order.push_back(3); });
    }).join();
    try {
        CheckSynchronize(0);
        ADD_FAILURE() << "the exception did not reach the loop";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
    }
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_TRUE(CheckSynchronize(0));
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(MainThreadTest, ACallThatQueuesAnotherDoesNotKeepOneCheckGoing) {
    int runs = 0;
    // Captured by reference so that the function can queue itself; it has to live until the last
    // queued copy has run.
    std::function<void()> again = [&] {
        if (++runs < 3)
            QueueInMainThread(again);
    };
    // Queuing from the GUI thread does not run the call at once, or runs would already be 3 before
    // the first check.
    QueueInMainThread(again);
    // Each check runs what was waiting when it began, and a call queued meanwhile waits for the
    // next one. The third run queues nothing, so a fourth check finds no work.
    for (int expected = 1; expected <= 3; ++expected) {
        EXPECT_TRUE(CheckSynchronize(0));
        EXPECT_EQ(runs, expected);
    }
    EXPECT_FALSE(CheckSynchronize(0));
}

// A thread that queues without a pause holds back the calls of other threads by one of its own: the
// threads with calls waiting take turns, and each keeps its own order.
TEST_F(MainThreadTest, ThreadsWithCallsWaitingTakeTurns) {
    std::atomic<int> wakes{0};
    SetWakeMainThreadHandler([&] { ++wakes; });
    std::vector<std::string> order;
    std::thread([&] {
        for (int i = 0; i < 100; ++i)
            QueueInMainThread([&, i] { order.push_back("flood " + std::to_string(i)); });
    }).join();
    std::thread([&] { QueueInMainThread([&] { order.push_back("queued"); }); }).join();
    // This thread blocks until its call has run, so it can be joined only after the check.
    std::thread synchronizing([&] { RunInMainThread([&] { order.push_back("synchronized"); }); });
    // 100 flood calls, one queued and one synchronized make 102 wakes; from then on all of them
    // are waiting.
    while (wakes < 102)
        std::this_thread::yield();
    EXPECT_TRUE(CheckSynchronize(0));
    synchronizing.join();
    std::vector<std::string> expected{"flood 0", "queued", "synchronized"};
    for (int i = 1; i < 100; ++i)
        expected.push_back("flood " + std::to_string(i));
    EXPECT_EQ(order, expected);
}

// The event loop's share of a turn: the calls run until the clock reaches the end of the share, one at
// least; the rest keep their places.
TEST_F(MainThreadTest, CheckSynchronizeUntilStopsWhenItsShareIsOver) {
    TFakeClock clock(1000);
    TScopedClock scope(clock);
    std::vector<int> ran;
    std::thread([&] {
        for (int i = 0; i < 6; ++i)
            QueueInMainThread([&, i] {
                ran.push_back(i);
                clock.Advance(4);
            });
    }).join();
    // The share ends at 1010. Calls begin at 1000, 1004 and 1008, and at 1012 the next one is held
    // back.
    EXPECT_TRUE(CheckSynchronizeUntil(clock.MonotonicMilliseconds() + 10));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2})); // the third began within the share
    EXPECT_TRUE(CheckSynchronizeUntil(clock.MonotonicMilliseconds()));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3})); // a share over at once still runs one
    EXPECT_TRUE(CheckSynchronizeUntil(clock.MonotonicMilliseconds() + 100));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // With nothing queued the result is false, however much of the share is left.
    EXPECT_FALSE(CheckSynchronizeUntil(clock.MonotonicMilliseconds() + 100));
}

TEST_F(MainThreadTest, RunInMainThreadWaitsForTheCallAndCarriesItsException) {
    // On the GUI thread the call runs at once.
    bool direct = false;
    // Waiting for the queue here would block for ever, since this is the thread that empties it.
    RunInMainThread([&] { direct = true; });
    EXPECT_TRUE(direct);

    std::atomic<bool> returned{false};
    std::exception_ptr caught;
    TThreadID ranOn = 0;
    std::thread worker([&] {
        try {
            RunInMainThread([&] {
                ranOn = CurrentThreadId();
                throw std::out_of_range("index 9");
            });
        } catch (...) {
            caught = std::current_exception();
        }
        returned = true;
    });
    // The worker is stuck until its call has run, so the pumping has to come before the join. The
    // exception goes to the worker, not out of PumpUntil.
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }, 10000));
    worker.join();
    EXPECT_EQ(ranOn, MainThreadID());
    // Rethrowing a null exception_ptr is undefined, so the test stops here if nothing was caught.
    ASSERT_TRUE(caught);
    EXPECT_THROW(std::rethrow_exception(caught), std::out_of_range);
}

TEST_F(MainThreadTest, PumpUntilGivesUpAfterItsTimeout) {
    EXPECT_FALSE(PumpUntil([] { return false; }, 5));
    // The condition is tested before the time-out counts, so a time-out of 0 still succeeds when
    // it already holds.
    EXPECT_TRUE(PumpUntil([] { return true; }, 0));
}

} // namespace
