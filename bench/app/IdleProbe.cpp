// idle_probe: the program left alone after a user's menu and toolbar use, for the idle benchmark. It opens
// the main window, the live window (its camera closed) and a chart window; a process of its own then
// drops the File menu and leaves a toolbar button fast with the display's real pointer (IdleGesture).
// Once that is done and a second has passed for fades to end, it runs the program's event loop for ten
// seconds and counts the times the GUI thread wakes from waiting for events, the status bar clock's
// ticks apart. It writes "wakeups_per_s clock_wakeups_per_s context_switches_per_s" to the file named
// by its argument; the timers that woke it, apart from the clock, go to the error stream.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "IdleGesture.h"
#include "ProcStatus.h"
#include "StartUpSequence.h"
#include "app/CameraDefs.h"
#include "app/LumetraProgram.h"
#include "app/UnitLineSensor.h"
#include "app/UnitMain.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "ui/office/KvxOfficeStatusBar.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
using steady = std::chrono::steady_clock;

namespace {

constexpr int kMeasuredSeconds = 10;

// What the GUI thread took from its queue.
struct TTaken {
    long ClockTicks = 0;
    std::map<std::pair<HWND, uintptr_t>, long> OtherTimers;
};
TTaken Taken;

bool IsClock(HWND wnd) {
    return dynamic_cast<ui::TKvxOfficeStatusBar*>(FindControl(wnd)) != nullptr;
}

void CountTakenMessages() {
    static HHOOK hook = nullptr;
    hook = SetWindowsHookEx(WH_GETMESSAGE, [](int code, WPARAM wParam, LPARAM lParam) {
        const auto* msg = reinterpret_cast<const TMsg*>(lParam);
        if (code == HC_ACTION && (wParam & PM_REMOVE) && msg && msg->message == WM_TIMER) {
            if (IsClock(msg->hwnd))
                ++Taken.ClockTicks;
            else
                ++Taken.OtherTimers[{msg->hwnd, msg->wParam}];
        }
        return CallNextHookEx(hook, code, wParam, lParam);
    });
}

long VoluntaryContextSwitches() {
    return ProcStatusValue("/proc/thread-self/status", "voluntary_ctxt_switches:");
}

struct TWakeUps {
    long Clock = 0;
    long Other = 0;
};

// TApplication::Run's loop, counting the waits that end: a wake-up is the clock's when the clock ticked
// in what woke the thread. Runs until `done` holds after a wake-up; another thread that sets it posts a
// message so that the loop looks.
void RunLoop(const std::atomic<bool>& done, TWakeUps* count) {
    while (!done) {
        Application->ProcessMessages();
        if (!Application->Idle() || HasPendingMessages())
            continue;
        const long clockBefore = Taken.ClockTicks;
        WaitMessage();
        Application->ProcessMessages();
        if (count)
            ++(Taken.ClockTicks > clockBefore ? count->Clock : count->Other);
    }
}

void RunFor(std::chrono::milliseconds span, TWakeUps* count) {
    std::atomic<bool> done = false;
    std::thread alarm([&] {
        std::this_thread::sleep_for(span);
        done = true;
        PostMessage(nullptr, WM_NULL, 0, 0);
    });
    RunLoop(done, count);
    alarm.join();
}

TPoint CentreOnScreen(TControl* c) {
    return c->ClientToScreen(TPoint(c->Width() / 2, c->Height() / 2));
}

template <class T> T* FindComponent(TComponent* owner, const std::function<bool(T*)>& wanted) {
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<T*>(owner->Components(i)); c && wanted(c))
            return c;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    // The user is a process of its own, started before the program opens the display.
    int toUser[2], fromUser[2];
    if (pipe(toUser) != 0 || pipe(fromUser) != 0)
        return 3;
    const pid_t user = fork();
    if (user == 0) {
        // The program's ends are closed, so that a program that ends early ends this process too.
        close(toUser[1]);
        close(fromUser[0]);
        TIdleGesture gesture;
        const bool ok =
            read(toUser[0], &gesture, sizeof gesture) == sizeof gesture && PerformIdleGesture(gesture);
        const char result = ok ? 1 : 0;
        _exit(write(fromUser[1], &result, 1) == 1 ? 0 : 1);
    }

    close(toUser[0]);
    close(fromUser[1]);
    static TCameraLibrary library;
    if (!library.LoadFrom(LUMCAM_LIBRARY_DIR))
        return 4;
    TfmLineSensor::SetDefaultCameraLibrary(&library);
    RegisterLumetraClasses();
    Application->Initialize();
    CreateLumetraForms();
    fmMain->Show();
    fmMain->LineSensor1Click(nullptr);
    fmMain->NewChart1Click(nullptr);
    Settle();
    CountTakenMessages();

    auto* menuBar = FindComponent<ui::TKvxToolBar>(fmMain, [](ui::TKvxToolBar* t) { return t->Menu(); });
    TControl* file = nullptr;
    for (TControl* c : menuBar ? menuBar->OrderedControls() : std::vector<TControl*>())
        if (dynamic_cast<ui::TKvxToolBarMenuButton*>(c) && c->Caption() == "File")
            file = c;
    TCustomForm* chart = fmMain->ActiveMDIChild();
    auto* button = chart ? FindComponent<ui::TKvxToolBarButton>(
                               chart, [](ui::TKvxToolBarButton* b) { return b->Showing() && b->Enabled(); })
                         : nullptr;
    if (!file || !button) {
        std::fprintf(stderr, "idle_probe: no File menu button or chart toolbar button\n");
        return 5;
    }
    // The gesture must have done what it is for: the menu dropped, the button entered.
    int menus = 0, entries = 0;
    SetMenuLoopHook([&](TMenu*) { ++menus; });
    button->OnMouseEnter = [&](TObject*) { ++entries; };
    const TPoint f = CentreOnScreen(file), b = CentreOnScreen(button);
    const TRect main = fmMain->BoundsRect();
    const TIdleGesture gesture{f.X, f.Y, b.X, b.Y, main.Right + 20, main.Bottom + 20};
    if (write(toUser[1], &gesture, sizeof gesture) != sizeof gesture)
        return 6;

    std::atomic<bool> userDone = false;
    char performed = 0;
    std::thread waiter([&] {
        if (read(fromUser[0], &performed, 1) != 1)
            performed = 0;
        userDone = true;
        PostMessage(nullptr, WM_NULL, 0, 0);
    });
    RunLoop(userDone, nullptr);
    waiter.join();
    waitpid(user, nullptr, 0);
    SetMenuLoopHook(nullptr);
    if (!performed || menus == 0 || entries == 0) {
        std::fprintf(stderr, "idle_probe: the user could not work the display (%d menus, %d entries)\n",
                     menus, entries);
        return 7;
    }

    RunFor(std::chrono::seconds(1), nullptr);
    Taken.OtherTimers.clear();
    TWakeUps wakeUps;
    const long switchesBefore = VoluntaryContextSwitches();
    const auto start = steady::now();
    RunFor(std::chrono::seconds(kMeasuredSeconds), &wakeUps);
    const double seconds = std::chrono::duration<double>(steady::now() - start).count();
    const long switches = VoluntaryContextSwitches() - switchesBefore;

    for (const auto& [timer, ticks] : Taken.OtherTimers) {
        TControl* owner = FindControl(timer.first);
        std::fprintf(stderr, "idle_probe: timer %lu of %s ticked %ld times\n",
                     static_cast<unsigned long>(timer.second),
                     owner ? owner->ClassName().c_str() : "a hidden window", ticks);
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 8;
    // The loop's last wake-up is the alarm's, not the program's.
    std::fprintf(out, "%.2f %.2f %.2f\n", static_cast<double>(std::max(0L, wakeUps.Other - 1)) / seconds,
                 static_cast<double>(wakeUps.Clock) / seconds, static_cast<double>(switches) / seconds);
    std::fclose(out);
    // The windows need not close for the figures.
    _exit(0);
}
