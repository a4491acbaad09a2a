// What the call of an event costs with each kind of handler the program gives one: a method bound to its
// object (the handlers objects made by the thousand give their parts), a lambda that captures its object
// (a form's handler), and a lambda with state of its own. A std::function holding the capturing lambda is
// the yardstick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "platform/rtl/Event.h"
#include "platform/rtl/Object.h"

namespace {

using namespace plat;

struct TReceiver {
    int64_t Calls = 0;
    void Changed(TObject* Sender) { Calls += Sender != nullptr; }
};

template <class E>
void CallAgainAndAgain(benchmark::State& State, const E& Event, const TReceiver& Receiver) {
    TObject sender;
    for (auto _ : State) {
        Event(&sender);
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(Receiver.Calls);
}

void BM_BoundMethod(benchmark::State& state) {
    TReceiver receiver;
    const TNotifyEvent event = BindMethod<&TReceiver::Changed>(&receiver);
    CallAgainAndAgain(state, event, receiver);
}
BENCHMARK(BM_BoundMethod);

void BM_CapturingLambda(benchmark::State& state) {
    TReceiver receiver;
    const TNotifyEvent event = [&receiver](TObject* Sender) { receiver.Changed(Sender); };
    CallAgainAndAgain(state, event, receiver);
}
BENCHMARK(BM_CapturingLambda);

void BM_StatefulLambda(benchmark::State& state) {
    TReceiver receiver;
    const TNotifyEvent event = [&receiver, calls = int64_t(0)](TObject* Sender) mutable {
        receiver.Calls = ++calls - (Sender == nullptr);
    };
    CallAgainAndAgain(state, event, receiver);
}
BENCHMARK(BM_StatefulLambda);

void BM_StdFunctionYardstick(benchmark::State& state) {
    TReceiver receiver;
    const std::function<void(TObject*)> function = [&receiver](TObject* Sender) { receiver.Changed(Sender); };
    CallAgainAndAgain(state, function, receiver);
}
BENCHMARK(BM_StdFunctionYardstick);

} // namespace
