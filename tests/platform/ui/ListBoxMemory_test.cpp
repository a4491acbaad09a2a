// The memory a shown list box holds for its rows follows the rows, whichever end they come and go at. A
// program of its own: it counts the bytes held through operator new.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "tests/CountedAllocations.h"

using namespace plat;
using counted_allocations::LiveBytes;

namespace {

// A full list that takes one row at one end, as a window adds its newest frame, and then loses all but a
// few rows at the other, as the oldest frames are deleted one by one: it gives back the memory of the
// rows that went, not only when they all went from the end it grew at.
TEST(ListBoxMemory, RowsLeavingEitherEndGiveTheirMemoryBack) {
    constexpr int kRows = 100000;
    constexpr int kLeft = 10;
    TTestDriver driver;
    TForm* form = NewForm<TForm>(Application);
    form->SetBounds(0, 0, 300, 400);
    auto* list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 280, 380);
    form->Show();
    driver.Pump();
    TStrings* items = list->Items();
    for (const bool newRowAtTheTop : {true, false}) {
        SCOPED_TRACE(newRowAtTheTop ? "one row in at the top, the rest out at the bottom"
                                    : "one row in at the bottom, the rest out at the top");
        items->Clear();
        driver.Pump();
        const int64_t before = LiveBytes();
        items->BeginUpdate();
        for (int i = 0; i < kRows; ++i)
            items->Add("row");
        items->EndUpdate();
        driver.Pump();
        const int64_t full = LiveBytes() - before;
        if (newRowAtTheTop)
            items->Insert(0, "new");
        else
            items->Add("new");
        while (items->Count() > kLeft)
            items->Delete(newRowAtTheTop ? items->Count() - 1 : 0);
        driver.Pump();
        const int64_t held = LiveBytes() - before;
        EXPECT_LE(held, full / 100) << held << " bytes held for " << kLeft << " rows, " << full << " for "
                                    << kRows;
        EXPECT_EQ(items->Strings(newRowAtTheTop ? 0 : kLeft - 1), "new");
    }
    delete form;
}

} // namespace
