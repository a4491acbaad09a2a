// Work of one kind that keeps coming leaves the loop to every other kind: while it floods the loop, a
// timer still ticks, the calls of other threads are still served and what the program drew still shows.
// Each case floods the loop its own way; the probes count what else happened in as many steps of the
// program's loop. The clock is the fake one, moved on a millisecond a step, so every probe is due at
// every step whatever the machine's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "SentenceNames.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/Thread.h"
#include "platform/testing/Desktop.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

using namespace plat;

namespace {

constexpr int kSteps = 2000; // steps of the program's loop a case runs
constexpr int kLeast = 50;   // what each probe must reach meanwhile
const UINT kFloodMessage = RegisterWindowMessage("LoopTurnsFlood");

struct TLoopFixture {
    TTestDriver Driver;
    TDesktop Desktop{Driver};
    std::unique_ptr<TForm> Form{NewForm<TForm>(Application)};
    TPanel* Box = nullptr;
    TEdit* Field = nullptr;
    TTimer* Probe = nullptr;
    // What the probes saw.
    int Ticks = 0, TicksShown = 0, CallsServed = 0;
    // How often the flood's own work ran: a case whose flood stopped proves nothing.
    int Floods = 0;
    bool Stopping = false;
    HWND FloodWindow = nullptr;

    TLoopFixture() {
        Form->SetBounds(100, 100, 260, 160);
        Box = new TPanel(Form.get());
        Box->SetParent(Form.get());
        Box->SetBounds(10, 10, 80, 60);
        Box->SetParentBackground(false);
        Box->SetColor(clBlue);
        Field = new TEdit(Form.get());
        Field->SetParent(Form.get());
        Field->SetBounds(100, 10, 120, 24);
        Form->Show();
        Driver.Pump();
        Field->SetFocus();
        Driver.Pump();
    }

    // The probes: a timer due at every step, which checks that what it drew at its last tick shows, draws
    // anew, and queues a call as another thread would.
    void StartProbes() {
        TRect frame;
        GetWindowRect(Form->Handle(), frame);
        const TPoint onScreen = TTestDriver::ScreenPoint(Box, TPoint(Box->Width() / 2, Box->Height() / 2));
        const TPoint middle(onScreen.X - frame.Left, onScreen.Y - frame.Top);
        Probe = new TTimer(Form.get());
        Probe->SetInterval(1);
        Probe->OnTimer = [this, middle](TObject*) {
            if (Ticks > 0) {
                const std::unique_ptr<TImageSurface> shown = Desktop.ShownPicture(Form->Handle());
                TicksShown +=
                    TTestDriver::PixelOf(*shown, middle.X, middle.Y) == (Ticks % 2 ? clRed : clBlue);
            }
            ++Ticks;
            Box->SetColor(Ticks % 2 ? clRed : clBlue);
            QueueInMainThread([this] { ++CallsServed; });
        };
    }

    ~TLoopFixture() {
        if (FloodWindow)
            DeallocateHWnd(FloodWindow);
    }

    void Run() {
        StartProbes();
        for (int step = 0; step < kSteps; ++step) {
            Driver.Clock().Advance(1);
            Application->HandleMessage();
        }
        Stopping = true;
        Probe->SetEnabled(false);
    }
};

struct TFloodCase {
    const char* Name;
    bool HeadlessOnly;
    // Starts the flood; the flood's handlers count TLoopFixture::Floods and end once Stopping is set.
    std::function<void(TLoopFixture&)> Start;
    // What else the case checks once the run is over.
    std::function<void(TLoopFixture&)> Check = [](TLoopFixture&) {};
};

// A press of a key, put in as the display would.
void PressKey(TLoopFixture& f) {
    TBackendEvent e;
    e.Kind = beKeyDown;
    e.VirtualKey = VK_RIGHT;
    e.Time = GetTickCount();
    f.Driver.Backend().InjectEvent(e);
}

// A window whose flood messages each run `Work` until the run stops, and the first of them posted.
void StartFloodWindow(TLoopFixture& f, std::function<void()> Work) {
    f.FloodWindow = AllocateHWnd([&f, Work](TMessage& m) {
        if (m.Msg != kFloodMessage) {
            m.Result = DefWindowProc(f.FloodWindow, m.Msg, m.WParam, m.LParam);
            return;
        }
        ++f.Floods;
        if (!f.Stopping)
            Work();
    });
    PostMessage(f.FloodWindow, kFloodMessage, 0, 0);
}

// A call that queues the next as soon as it runs: a worker that queues without a pause.
void QueueFloodCall(TLoopFixture& f) {
    QueueInMainThread([&f] {
        ++f.Floods;
        if (!f.Stopping)
            QueueFloodCall(f);
    });
}

// A worker that queues calls without a pause until it is told to stop. Each call waits until the worker
// has queued the one after it: the worker is never slower than the loop that takes its calls, so that
// whenever the loop looks, a call waits, whatever the machine's speed.
class TFloodingThread : public TThread {
public:
    explicit TFloodingThread(TLoopFixture& F) : TThread(true), FFixture(F) {}
    std::atomic<bool> Stop{false};

protected:
    void Execute() override {
        for (int n = 1; !Stop; ++n) {
            Queue([this, n] {
                ++FFixture.Floods;
                while (FQueued <= n && !Stop)
                    std::this_thread::yield();
            });
            FQueued = n;
        }
    }

private:
    TLoopFixture& FFixture;
    std::atomic<int> FQueued{0};
};
std::unique_ptr<TFloodingThread> gWorker;

int gDepth = 0, gDeepest = 0, gProbeTicksInside = 0;

const TFloodCase kFloods[] = {
    {"calls of another thread queued without a pause", false, [](TLoopFixture& f) { QueueFloodCall(f); }},
    {"a worker thread that queues calls without a pause", false,
     [](TLoopFixture& f) {
         gWorker = std::make_unique<TFloodingThread>(f);
         gWorker->Start();
     },
     [](TLoopFixture&) {
         gWorker->Stop = true;
         gWorker->WaitFor();
         gWorker.reset();
     }},
    {"a handler that posts itself a message each time", false,
     [](TLoopFixture& f) { StartFloodWindow(f, [&f] { PostMessage(f.FloodWindow, kFloodMessage, 0, 0); }); }},
    {"input faster than its handler", true,
     [](TLoopFixture& f) {
         // Each key takes its handler 5 ms, and by then the next key is there.
         f.Field->OnKeyDown = [&f](TObject*, uint16_t&, TShiftState) {
             ++f.Floods;
             f.Driver.Clock().Advance(5);
             if (!f.Stopping)
                 PressKey(f);
         };
         PressKey(f);
     }},
    {"posted work that grows faster than its handler takes it", false,
     [](TLoopFixture& f) {
         // Each message takes its handler 5 ms and brings two more: a turn that took all that was posted
         // before it began would take twice as long as the one before.
         StartFloodWindow(f, [&f] {
             f.Driver.Clock().Advance(5);
             for (int i = 0; i < 2; ++i)
                 PostMessage(f.FloodWindow, kFloodMessage, 0, 0);
         });
     }},
    {"input that grows faster than its handler takes it", true,
     [](TLoopFixture& f) {
         f.Field->OnKeyDown = [&f](TObject*, uint16_t&, TShiftState) {
             ++f.Floods;
             if (f.Stopping)
                 return;
             f.Driver.Clock().Advance(5);
             PressKey(f);
             PressKey(f);
         };
         PressKey(f);
     }},
    {"a paint box that asks for a paint at every paint", false,
     [](TLoopFixture& f) {
         auto* box = new TPaintBox(f.Form.get());
         box->SetParent(f.Form.get());
         box->SetBounds(10, 80, 80, 40);
         box->OnPaint = [&f, box](TObject*) {
             ++f.Floods;
             box->Canvas()->Brush()->SetColor(f.Floods % 2 ? clGreen : clYellow);
             box->Canvas()->FillRect(box->ClientRect());
             if (!f.Stopping)
                 box->Invalidate();
         };
         box->Invalidate();
     }},
    {"two timers slower than their intervals", false,
     [](TLoopFixture& f) {
         for (int i = 0; i < 2; ++i) {
             auto* timer = new TTimer(f.Form.get());
             timer->SetInterval(1);
             timer->OnTimer = [&f](TObject*) {
                 ++f.Floods;
                 if (!f.Stopping)
                     f.Driver.Clock().Advance(3);
             };
         }
     }},
    {"a slow timer whose handler calls ProcessMessages", false,
     [](TLoopFixture& f) {
         gDepth = gDeepest = gProbeTicksInside = 0;
         auto* timer = new TTimer(f.Form.get());
         timer->SetInterval(2);
         timer->OnTimer = [&f](TObject*) {
             ++f.Floods;
             gDeepest = std::max(gDeepest, ++gDepth);
             // Bounded, so that a loop that runs the timer inside itself shows it rather than overflows.
             if (!f.Stopping && gDepth < 4) {
                 f.Driver.Clock().Advance(3);
                 const int ticks = f.Ticks;
                 Application->ProcessMessages();
                 gProbeTicksInside += f.Ticks - ticks;
             }
             --gDepth;
         };
     },
     [](TLoopFixture&) {
         EXPECT_EQ(gDeepest, 1) << "the timer ran inside its own handler";
         EXPECT_GT(gProbeTicksInside, 0) << "the loop in the handler ran no other timer";
     }},
};

void PrintTo(const TFloodCase& c, std::ostream* out) {
    *out << c.Name;
}

class LoopTurns : public ::testing::TestWithParam<TFloodCase> {};

TEST_P(LoopTurns, WorkThatKeepsComingLeavesTheLoopToTheRest) {
    const TFloodCase& c = GetParam();
    TLoopFixture f;
    if (c.HeadlessOnly) {
        UI_HEADLESS_ONLY(f.Driver);
    }
    c.Start(f);
    f.Run();
    EXPECT_GE(f.Floods, kLeast) << "the flood itself stopped";
    EXPECT_GE(f.Ticks, kLeast) << "ticks of a timer due at every step";
    EXPECT_GE(f.TicksShown, f.Ticks - 2) << "ticks whose picture showed by the next tick, of " << f.Ticks;
    EXPECT_GE(f.CallsServed, f.Ticks - 2) << "calls of another thread served, of " << f.Ticks << " queued";
    c.Check(f);
    // Leave nothing queued for the next test.
    f.Driver.Pump();
    while (CheckSynchronize(0)) {
    }
}

INSTANTIATE_TEST_SUITE_P(Floods, LoopTurns, ::testing::ValuesIn(kFloods), testtool::SentenceName<TFloodCase>);

} // namespace
