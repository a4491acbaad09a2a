// A backlog that grows on the real clock leaves the loop to the rest of the work: a timer due every 10 ms
// still ticks, and another thread's Synchronize still comes through, within a bounded time. Each case keeps
// one kind of work coming faster than its handler takes it, as a user holding a key or a busy worker does,
// so that its backlog grows for as long as the case runs. A case runs until the timer has ticked kTicks
// times, or until a tick or a call has waited longer than the bound, which ends it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "ExternalTool.h"
#include "SentenceNames.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/Thread.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowSystem.h"

extern char** environ;

using namespace plat;

namespace {

constexpr int kTicks = 60;    // ticks of the probe a case runs for
constexpr int kBoundMs = 500; // the longest a tick or a call may wait, generous for a busy machine
const UINT kWorkMessage = RegisterWindowMessage("LoopBacklogWork");

int64_t NowMs() {
    return static_cast<int64_t>(RealClock().MonotonicMilliseconds());
}

void KeepLonger(std::atomic<int64_t>& Longest, int64_t Value) {
    int64_t seen = Longest.load();
    while (Value > seen && !Longest.compare_exchange_weak(seen, Value)) {
    }
}

// Another thread that runs a call on the GUI thread every 2 ms and keeps the longest it waited for one.
class TSynchronizer : public TThread {
public:
    TSynchronizer() : TThread(true) {}
    std::atomic<int64_t> LongestWait{0};
    std::atomic<int64_t> WaitingSince{0}; // 0: not waiting
    std::atomic<int> Calls{0};
    // The longest wait so far, the one going on included.
    int64_t Longest() const {
        const int64_t since = WaitingSince.load();
        return std::max(LongestWait.load(), since ? NowMs() - since : 0);
    }

protected:
    void Execute() override {
        while (!Terminated()) {
            const int64_t asked = NowMs();
            WaitingSince = asked;
            Synchronize([this] { ++Calls; });
            WaitingSince = 0;
            KeepLonger(LongestWait, NowMs() - asked);
            Sleep(2);
        }
    }
};

// Work of one kind that keeps coming faster than its handler takes it.
class TFlood {
public:
    virtual ~TFlood() = default;
    // Stops making work (the fixture's Stopping is set by then).
    virtual void Stop() = 0;
    // Pieces of work made (-1: not known) and done.
    std::atomic<int> Made{0}, Done{0};
};

struct TBacklogFixture {
    TTestDriver Driver;
    TDesktop Desktop{Driver};
    // The timers run on the real clock; put back before the driver puts back its own.
    TScopedClock RealTime{RealClock()};
    std::unique_ptr<TForm> Form{NewForm<TForm>(Application)};
    TEdit* Field = nullptr;
    // Once set, the floods' handlers take no time, so that what is left goes quickly.
    std::atomic<bool> Stopping{false};
    // What the probes saw.
    int Ticks = 0;
    int64_t LongestGap = 0;
    int64_t LongestWait = 0;
    int SynchronizedCalls = 0;

    TBacklogFixture() {
        Form->SetBounds(100, 100, 260, 120);
        Field = new TEdit(Form.get());
        Field->SetParent(Form.get());
        Field->SetBounds(10, 10, 200, 24);
        Form->Show();
        Form->SetActiveControl(Field);
        Driver.Pump();
    }

    // Runs the loop with the probes until the end of the case, then stops the flood.
    void Run(TFlood& Flood) {
        TSynchronizer synchronizer;
        int64_t lastTick = NowMs();
        auto* probe = new TTimer(Form.get());
        probe->SetInterval(10);
        probe->OnTimer = [&](TObject*) {
            const int64_t now = NowMs();
            LongestGap = std::max(LongestGap, now - lastTick);
            lastTick = now;
            ++Ticks;
        };
        synchronizer.Start();
        while (Ticks < kTicks && std::max(LongestGap, NowMs() - lastTick) <= kBoundMs &&
               synchronizer.Longest() <= kBoundMs)
            Application->HandleMessage();
        LongestGap = std::max(LongestGap, NowMs() - lastTick);
        LongestWait = synchronizer.Longest();
        Stopping = true;
        probe->SetEnabled(false);
        // Before the synchronizer's end, which runs the calls that wait.
        Flood.Stop();
        synchronizer.Terminate();
        synchronizer.WaitFor();
        SynchronizedCalls = synchronizer.Calls;
    }
};

// A key held down, 25 presses a second, on a field whose OnKeyDown takes 60 ms. Headless, a thread puts
// the presses in as the display would; on X11 the server gets them through xdotool.
class THeldKey : public TFlood {
public:
    explicit THeldKey(TBacklogFixture& F) {
        F.Field->OnKeyDown = [this, &F](TObject*, uint16_t&, TShiftState) {
            ++Done;
            if (!F.Stopping)
                Sleep(60);
        };
        if (F.Driver.IsHeadless()) {
            FPresser = std::thread([this, &F] {
                while (!FStop) {
                    TBackendEvent e;
                    e.Kind = beKeyDown;
                    e.VirtualKey = VK_RIGHT;
                    F.Driver.Backend().Inject(e);
                    ++Made;
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                }
            });
            return;
        }
        Made = -1;
        std::vector<std::string> args{"xdotool", "key", "--delay", "40"};
        args.insert(args.end(), 400, "Right");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&FXdotool, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
            FXdotool = 0;
    }
    bool Started() const { return FPresser.joinable() || FXdotool > 0; }
    void Stop() override {
        FStop = true;
        if (FPresser.joinable())
            FPresser.join();
        if (FXdotool > 0) {
            ::kill(FXdotool, SIGTERM);
            ::waitpid(FXdotool, nullptr, 0);
            FXdotool = 0;
        }
    }
    ~THeldKey() override { Stop(); }

private:
    std::atomic<bool> FStop{false};
    std::thread FPresser;
    pid_t FXdotool = 0;
};

// A worker that does one step of its work after another until it is terminated.
class TStepper : public TThread {
public:
    explicit TStepper(std::function<void(TThread&)> Step) : TThread(true), FStep(std::move(Step)) {}

protected:
    void Execute() override {
        while (!Terminated())
            FStep(*this);
    }

private:
    std::function<void(TThread&)> FStep;
};

// A worker that posts a message every millisecond to a window whose handler takes 5 ms.
class TPostingWorker : public TFlood {
public:
    explicit TPostingWorker(TBacklogFixture& F) {
        FWindow = AllocateHWnd([this, &F](TMessage& m) {
            if (m.Msg != kWorkMessage) {
                m.Result = DefWindowProc(FWindow, m.Msg, m.WParam, m.LParam);
                return;
            }
            ++Done;
            if (!F.Stopping)
                Sleep(5);
        });
        FWorker = std::make_unique<TStepper>([this](TThread&) {
            PostMessage(FWindow, kWorkMessage, 0, 0);
            ++Made;
            Sleep(1);
        });
        FWorker->Start();
    }
    void Stop() override {
        if (!FWorker)
            return;
        FWorker->Terminate();
        FWorker->WaitFor();
        FWorker.reset();
    }
    ~TPostingWorker() override {
        Stop();
        DeallocateHWnd(FWindow);
    }

private:
    HWND FWindow = nullptr;
    std::unique_ptr<TStepper> FWorker;
};

// Four workers that queue calls without a pause, each of which takes the GUI thread 0.1 ms: more than
// a worker takes to queue one, whatever the display's wake-up costs it.
class TQueueingWorkers : public TFlood {
public:
    explicit TQueueingWorkers(TBacklogFixture&) {
        for (int i = 0; i < 4; ++i)
            FWorkers.push_back(std::make_unique<TStepper>([this](TThread& Worker) {
                Worker.Queue([this] {
                    ++Done;
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                });
                ++Made;
            }));
        for (auto& w : FWorkers)
            w->Start();
    }
    void Stop() override {
        for (auto& w : FWorkers)
            w->Terminate();
        // Their backlog is dropped rather than run: it may be long.
        for (auto& w : FWorkers) {
            while (!w->Finished())
                std::this_thread::yield();
            RemoveQueuedCalls(w.get());
        }
        FWorkers.clear();
    }
    ~TQueueingWorkers() override { Stop(); }

private:
    std::vector<std::unique_ptr<TStepper>> FWorkers;
};

struct TBacklogCase {
    const char* Name;
    std::function<std::unique_ptr<TFlood>(TBacklogFixture&)> Start;
};

const TBacklogCase kBacklogs[] = {
    {"a key held faster than its handler takes it",
     [](TBacklogFixture& f) -> std::unique_ptr<TFlood> { return std::make_unique<THeldKey>(f); }},
    {"a worker that posts faster than the handler takes it",
     [](TBacklogFixture& f) -> std::unique_ptr<TFlood> { return std::make_unique<TPostingWorker>(f); }},
    {"workers that queue without a pause",
     [](TBacklogFixture& f) -> std::unique_ptr<TFlood> { return std::make_unique<TQueueingWorkers>(f); }},
};

void PrintTo(const TBacklogCase& c, std::ostream* out) {
    *out << c.Name;
}

class LoopBacklog : public ::testing::TestWithParam<TBacklogCase> {};

TEST_P(LoopBacklog, TheRestOfTheWorkWaitsBoundedWhileABacklogGrows) {
    TBacklogFixture f;
    if (!f.Driver.IsHeadless()) {
        if (testtool::FindProgram("xdotool").empty())
            SKIP_WITHOUT_TOOL("xdotool is not installed");
        // The server gives the keys to the window that has its focus.
        CurrentBackend().PassFocus(GetNativeWindow(f.Form->Handle()));
        ASSERT_TRUE(f.Desktop.WaitUntil([&] { return f.Desktop.HasFocus(f.Form->Handle()); }));
    }
    std::unique_ptr<TFlood> flood = GetParam().Start(f);
    f.Run(*flood);
    const int made = flood->Made, done = flood->Done;
    std::cout << "ticks " << f.Ticks << ", longest gap " << f.LongestGap << " ms, longest wait of a call "
              << f.LongestWait << " ms; work made " << made << ", done " << done << "\n";
    EXPECT_LE(f.LongestGap, kBoundMs) << "the longest gap between ticks of a timer due every 10 ms";
    EXPECT_LE(f.LongestWait, kBoundMs) << "the longest wait of another thread's Synchronize";
    EXPECT_GE(f.Ticks, kTicks);
    EXPECT_GE(f.SynchronizedCalls, 10);
    EXPECT_GE(done, 10) << "the flood's handler ran";
    if (made >= 0)
        EXPECT_GT(made, done + done / 10) << "the work came faster than its handler took it";
    // Leave nothing queued for the next test.
    f.Driver.Pump();
}

INSTANTIATE_TEST_SUITE_P(Backlogs, LoopBacklog, ::testing::ValuesIn(kBacklogs),
                         testtool::SentenceName<TBacklogCase>);

} // namespace
