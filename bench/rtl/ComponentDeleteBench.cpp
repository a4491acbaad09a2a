// What a delete of a component costs: with nothing at work (the common case), beside a message at work
// that does not involve it (a handler freeing another form's part), and of the component at work itself,
// which leaves at once and goes when its work ends, with what it owns. A fixed count of iterations lets
// callgrind count the instructions of one delete.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/rtl/Component.h"

namespace {

using namespace plat;

void BM_DeleteWithNothingAtWork(benchmark::State& State) {
    TComponent owner(nullptr);
    for (auto _ : State)
        delete new TComponent(&owner);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_DeleteWithNothingAtWork)->Iterations(200000);

// Three works deep, as a click on a button in a panel of a form is.
void BM_DeleteBesideWork(benchmark::State& State) {
    TComponent form(nullptr);
    auto* panel = new TComponent(&form);
    auto* button = new TComponent(panel);
    TComponent other(nullptr);
    const TComponentAtWork formAtWork(&form);
    const TComponentAtWork panelAtWork(panel);
    const TComponentAtWork buttonAtWork(button);
    for (auto _ : State)
        delete new TComponent(&other);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_DeleteBesideWork)->Iterations(200000);

void BM_DeleteAtWork(benchmark::State& State) {
    TComponent form(nullptr);
    for (auto _ : State) {
        auto* button = new TComponent(&form);
        const TComponentAtWork atWork(button);
        delete button;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_DeleteAtWork)->Iterations(200000);

// Hears of its partners alone, as a chart window's frames do: its owner's removals cost it nothing, so
// that the waiting alone is measured.
class TQuietPart : public TComponent {
public:
    explicit TQuietPart(TComponent* Owner) : TComponent(Owner) { SetHearsOnlyPartners(true); }
};

// A window freed by its button: the window, the button and every other part wait for the click to end,
// and then go, parts first. The time per part stays the same however many there are.
void BM_DeleteAtWorkWithParts(benchmark::State& State) {
    const auto parts = static_cast<int>(State.range(0));
    for (auto _ : State) {
        auto* form = new TComponent(nullptr);
        auto* button = new TQuietPart(form);
        for (int i = 1; i < parts; ++i)
            new TQuietPart(i % 2 ? form : static_cast<TComponent*>(button));
        const TComponentAtWork atWork(button);
        delete form;
    }
    State.SetItemsProcessed(State.iterations() * parts);
}
BENCHMARK(BM_DeleteAtWorkWithParts)->RangeMultiplier(8)->Range(8, 32768);

} // namespace
