// Freeing and clearing collections of many items (a layout may hold a collection of a million): both
// must grow linearly with the items.
#include <benchmark/benchmark.h>

#include "platform/rtl/Collection.h"

using namespace plat;

namespace {

void Fill(TCollection& collection, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        collection.Add();
}

void BM_FreeCollection(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* collection = new TCollection(TCollectionItemClass::Of<TCollectionItem>());
        Fill(*collection, state.range(0));
        state.ResumeTiming();
        delete collection;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FreeCollection)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);

void BM_ClearCollection(benchmark::State& state) {
    TCollection collection(TCollectionItemClass::Of<TCollectionItem>());
    for (auto _ : state) {
        state.PauseTiming();
        Fill(collection, state.range(0));
        state.ResumeTiming();
        collection.Clear();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClearCollection)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);

} // namespace
