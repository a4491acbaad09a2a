// The searches of the lists over a frame window's worth of rows: a walk over every row to the last,
// as a search for the object of a row just added makes it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/rtl/List.h"
#include "platform/rtl/StringList.h"

using namespace plat;

namespace {

constexpr int kRows = 20000;

void BM_StringListIndexOfObject(benchmark::State& state) {
    std::vector<TObject> objects(kRows);
    TStringList rows;
    for (TObject& obj : objects)
        rows.AddObject("FRAME", &obj);
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.IndexOfObject(&objects.back()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StringListIndexOfObject);

void BM_ListIndexOf(benchmark::State& state) {
    std::vector<TObject> objects(kRows);
    TList rows;
    for (TObject& obj : objects)
        rows.Add(&obj);
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.IndexOf(&objects.back()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ListIndexOf);

} // namespace
