// What every message and every event costs on the way through the loop: a posted message taken and
// dispatched, a due timer taken and run, a click from the input queue to its handler, and the call of an
// event alone. Runs on the headless display with a fake clock (the posted messages on the real one as well).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Clock.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Timer.h"

namespace {

using namespace plat;

// Takes and dispatches what is there, as the program's loop does between its waits.
int Drain() {
    int taken = 0;
    TMsg m;
    while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(m);
        DispatchMessage(m);
        ++taken;
    }
    return taken;
}

struct TFormFixture {
    TTestDriver Driver;
    std::unique_ptr<TForm> Form{NewForm<TForm>(Application)};
    TFormFixture() {
        Form->SetBounds(100, 100, 300, 200);
        Form->Show();
        Driver.Pump();
    }
};

// Posts messages to the form a hundred at a time and takes them.
void PostInHundreds(benchmark::State& state, TFormFixture& f) {
    const HWND wnd = f.Form->Handle();
    int64_t messages = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            PostMessage(wnd, WM_NULL, 0, 0);
        messages += Drain();
    }
    state.SetItemsProcessed(messages);
}

void BM_PostedMessages(benchmark::State& state) {
    TFormFixture f;
    PostInHundreds(state, f);
}
BENCHMARK(BM_PostedMessages);

// The same on the real clock, which the loop reads at every posted message to bound their share of a turn:
// what reading it costs shows here, and not on the fake clock.
void BM_PostedMessagesRealClock(benchmark::State& state) {
    TFormFixture f;
    const TScopedClock real(RealClock());
    PostInHundreds(state, f);
}
BENCHMARK(BM_PostedMessagesRealClock);

// A timer due at every turn, whose handler does nothing: what the loop adds to each tick.
void BM_DueTimer(benchmark::State& state) {
    TFormFixture f;
    auto* timer = new TTimer(f.Form.get());
    int64_t ticks = 0;
    timer->SetInterval(1);
    timer->OnTimer = [&ticks](TObject*) { ++ticks; };
    TMsg m;
    for (auto _ : state) {
        f.Driver.Clock().Advance(1);
        while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(m);
            if (m.message == WM_TIMER)
                break;
        }
    }
    state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_DueTimer);

void BM_ClickToHandler(benchmark::State& state) {
    TFormFixture f;
    auto* button = new TButton(f.Form.get());
    button->SetParent(f.Form.get());
    button->SetBounds(10, 10, 80, 25);
    int64_t clicks = 0;
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    f.Driver.Pump();
    for (auto _ : state)
        f.Driver.Click(button);
    state.SetItemsProcessed(clicks);
}
BENCHMARK(BM_ClickToHandler);

// The call of an event alone, with a handler that captures what a form's handler does.
void BM_NotifyEventCall(benchmark::State& state) {
    int64_t calls = 0;
    std::string name = "a handler's capture, long enough to live on the heap";
    TNotifyEvent event = [&calls, name](TObject* Sender) { calls += Sender != nullptr; };
    TObject sender;
    for (auto _ : state) {
        event(&sender);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_NotifyEventCall);

void BM_KeyEventCall(benchmark::State& state) {
    int64_t sum = 0;
    TKeyEvent event = [&sum](TObject*, uint16_t& Key, TShiftState) { sum += Key++; };
    uint16_t key = 1;
    for (auto _ : state) {
        event(nullptr, key, TShiftState());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(sum > 0 ? state.iterations() : 0);
}
BENCHMARK(BM_KeyEventCall);

} // namespace
