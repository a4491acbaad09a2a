// Rows that come and go at either end of a list box in hostile mixes: a net loss or gain of one row right
// where the rows' storage changes its spare room. Each mix runs on the storage alone and on a shown list
// box of 200 000 rows, 25 000 cycles; every mix should cost about what a deque costs, far from the rows
// times the cycles.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/rtl/TwoEndedArray.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

namespace {

using namespace plat;

constexpr int64_t kRows = 200000;
constexpr int64_t kCycles = 25000;

// A row the size of a list box's.
struct TRow {
    std::string Text;
    void* Object = nullptr;
    int64_t Data = 0;
};

enum TMix { mFrontLoss, mBackLoss, mFrontGain, mAlternating };
const char* const kMixNames[] = {"insert then two erases at the front", "the same at the back",
                                 "two inserts then an erase at the front", "alternating ends"};
static_assert(std::size(kMixNames) == mAlternating + 1);

// One cycle of Mix on anything with Insert(index) and Erase(index) at Count().
template <class TInsert, class TErase, class TCount>
void Cycle(TMix Mix, int64_t Index, TInsert Insert, TErase Erase, TCount Count) {
    switch (Mix) {
    case mFrontLoss:
        Insert(0);
        Erase(0);
        Erase(0);
        break;
    case mBackLoss:
        Insert(Count());
        Erase(Count() - 1);
        Erase(Count() - 1);
        break;
    case mFrontGain:
        Insert(0);
        Insert(0);
        Erase(0);
        break;
    case mAlternating:
        Insert(Index % 2 ? 0 : Count());
        Erase(Index % 2 ? Count() - 1 : 0);
        Erase(Index % 3 ? 0 : Count() - 1);
        break;
    }
}

void BM_TwoEndedArrayMix(benchmark::State& state) {
    const auto mix = static_cast<TMix>(state.range(0));
    state.SetLabel(kMixNames[mix]);
    for (auto _ : state) {
        state.PauseTiming();
        TTwoEndedArray<TRow> rows;
        for (int64_t i = 0; i < kRows; ++i)
            rows.insert(rows.size(), TRow{"row"});
        state.ResumeTiming();
        for (int64_t i = 0; i < kCycles; ++i)
            Cycle(
                mix, i, [&](size_t at) { rows.insert(at, TRow{"new"}); }, [&](size_t at) { rows.erase(at); },
                [&] { return rows.size(); });
    }
}
BENCHMARK(BM_TwoEndedArrayMix)->DenseRange(mFrontLoss, mAlternating)->Unit(benchmark::kMillisecond);

// The same mixes on a deque, the cost to compare with.
void BM_DequeMix(benchmark::State& state) {
    const auto mix = static_cast<TMix>(state.range(0));
    state.SetLabel(kMixNames[mix]);
    for (auto _ : state) {
        state.PauseTiming();
        std::deque<TRow> rows(static_cast<size_t>(kRows), TRow{"row"});
        state.ResumeTiming();
        for (int64_t i = 0; i < kCycles; ++i)
            Cycle(
                mix, i,
                [&](size_t at) { rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), TRow{"new"}); },
                [&](size_t at) { rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at)); },
                [&] { return rows.size(); });
    }
}
BENCHMARK(BM_DequeMix)->DenseRange(mFrontLoss, mAlternating)->Unit(benchmark::kMillisecond);

void BM_ListBoxMix(benchmark::State& state) {
    const auto mix = static_cast<TMix>(state.range(0));
    state.SetLabel(kMixNames[mix]);
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(0, 0, 300, 400);
    auto* list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 280, 380);
    form->Show();
    for (auto _ : state) {
        state.PauseTiming();
        list->Items()->Clear();
        list->Items()->BeginUpdate();
        for (int64_t i = 0; i < kRows; ++i)
            list->Items()->Add("row");
        list->Items()->EndUpdate();
        driver.Pump();
        state.ResumeTiming();
        TStrings* items = list->Items();
        for (int64_t i = 0; i < kCycles; ++i)
            Cycle(
                mix, i, [&](int at) { items->Insert(at, "new"); }, [&](int at) { items->Delete(at); },
                [&] { return items->Count(); });
        driver.Pump();
    }
    delete form;
}
BENCHMARK(BM_ListBoxMix)->DenseRange(mFrontLoss, mAlternating)->Unit(benchmark::kMillisecond);

} // namespace
