// The HTML check list with many rows, as the import dialog fills it with the frames of a file: listing,
// ticking and removing rows cost in proportion to the rows, counted in bytes allocated and rows
// measured, and a ticked row's state goes with the row. A program of its own: it counts every
// allocation the program makes.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "tests/CountedAllocations.h"
#include "tests/WorkGrowth.h"
#include "ui/controls/HTMLChkList.h"

using namespace plat;
using namespace ui;
using counted_allocations::AllocatedBytes;
using counted_allocations::LiveBytes;

namespace {

class CheckListScale : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 380, 260);
        List = new THTMLCheckList(Form);
        List->SetParent(Form);
        List->SetBounds(8, 8, 344, 200);
        List->SetItemHeight(16);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { Form->Free(); }

    // Rows as the import dialog lists them: a frame's title and point count, every third one disabled.
    void Fill(int Rows) {
        for (int i = 0; i < Rows; ++i) {
            const int item = List->Items()->Add("FRAME " + std::to_string(i + 1) + " ; 4 Pixel");
            List->SetItemEnabled(item, i % 3 != 0);
        }
    }
    void TickEveryRow() {
        for (int i = 0; i < List->Count(); ++i)
            List->SetState(i, csChecked);
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    THTMLCheckList* List = nullptr;
};

// Listing 1 500 or 15 000 rows one by one, then ticking each: ten times the rows may cost twelve times
// the bytes, not a hundred times (a step over every row on each row added or ticked).
TEST_F(CheckListScale, ListingAndTickingGrowInProportionToTheRows) {
    struct TCost {
        uint64_t Listing = 0, Ticking = 0;
    };
    auto cost = [&](int Rows) {
        List->Items()->Clear();
        TCost c;
        uint64_t start = AllocatedBytes();
        Fill(Rows);
        c.Listing = AllocatedBytes() - start;
        start = AllocatedBytes();
        TickEveryRow();
        c.Ticking = AllocatedBytes() - start;
        EXPECT_EQ(List->Count(), Rows);
        EXPECT_TRUE(List->GetChecked(Rows - 1));
        EXPECT_FALSE(List->GetItemEnabled(Rows - 3));
        return c;
    };
    const TCost small = cost(1500);
    const TCost large = cost(15000);
    EXPECT_LE(large.Listing, 12 * small.Listing) << small.Listing << " bytes for 1 500 rows";
    EXPECT_LE(large.Ticking, 12 * small.Ticking) << small.Ticking << " bytes for 1 500 rows";
}

// Ticking a row repaints its box when it is in view; a row far below is not looked for. Rows of their
// own heights are measured on the way, so the rows measured while every row is ticked are those in view.
TEST_F(CheckListScale, TickingMeasuresOnlyTheRowsInView) {
    List->SetStyle(lbOwnerDrawVariable);
    int measured = 0;
    List->OnMeasureItem = [&](TWinControl*, int, int& Height) {
        ++measured;
        Height = 16;
    };
    for (int rows : {1000, 10000}) {
        List->Items()->Clear();
        List->Items()->BeginUpdate();
        for (int i = 0; i < rows; ++i)
            List->Items()->Add("FRAME " + std::to_string(i + 1));
        List->Items()->EndUpdate();
        measured = 0;
        TickEveryRow();
        EXPECT_LE(measured, List->VisibleCount() + 1) << rows << " rows";
        EXPECT_TRUE(List->GetChecked(rows - 1));
    }
}

// The state a row holds is freed with it, however the row goes: deleted one by one, cleared, or dropped
// from an Assign that brings the other rows back.
TEST_F(CheckListScale, TickedRowsGiveBackWhatTheyHeldHoweverTheyGo) {
    constexpr int kRows = 2000;
    const struct {
        const char* Name;
        void (*Remove)(THTMLCheckList* List);
    } cases[] = {
        {"Delete",
         [](THTMLCheckList* l) {
             while (l->Count() > 0)
                 l->Items()->Delete(l->Count() - 1);
         }},
        {"Clear", [](THTMLCheckList* l) { l->Items()->Clear(); }},
        {"Assign of none",
         [](THTMLCheckList* l) {
             TStringList none;
             l->Items()->Assign(none);
         }},
    };
    for (const auto& c : cases) {
        // Once to let the list's own tables reach their size, then counted.
        Fill(kRows);
        TickEveryRow();
        c.Remove(List);
        const int64_t before = LiveBytes();
        Fill(kRows);
        TickEveryRow();
        c.Remove(List);
        EXPECT_LE(LiveBytes() - before, kRows) << c.Name << ": about a wrapper per row kept";
        EXPECT_EQ(List->Count(), 0);
    }
}

// Ticked rows deleted as a selection inside an update, beside other changes of the rows, give back what
// they held, and the rows that stay keep their own states: three rounds hold no more than the first.
TEST_F(CheckListScale, SelectedRowsDeletedInsideAnUpdateGiveBackWhatTheyHeld) {
    constexpr int kRows = 2000;
    List->SetMultiSelect(true);
    int64_t afterFirst = 0;
    for (int round = 0; round < 3; ++round) {
        Fill(kRows);
        TickEveryRow();
        List->SetState(1, csGrayed);
        for (int i = 0; i < kRows; i += 2)
            List->SetSelected(i, true);
        List->Items()->BeginUpdate();
        List->Items()->Add("added");
        List->DeleteSelected();
        List->Items()->Delete(0);
        List->Items()->EndUpdate();
        // Left: the rows 3, 5, 7 … of the fill, then the one added.
        ASSERT_EQ(List->Count(), kRows / 2);
        int wrong = 0;
        for (int i = 0; i + 1 < List->Count(); ++i) {
            const int filled = 2 * i + 3;
            wrong += List->Items()->Strings(i) != "FRAME " + std::to_string(filled + 1) + " ; 4 Pixel" ||
                     List->GetState(i) != csChecked || List->GetItemEnabled(i) != (filled % 3 != 0);
        }
        EXPECT_EQ(wrong, 0) << "rows whose text or state is not their own, round " << round;
        EXPECT_EQ(List->GetState(List->Count() - 1), csUnchecked);
        List->Items()->Clear();
        if (round == 0)
            afterFirst = LiveBytes();
    }
    EXPECT_LE(LiveBytes() - afterFirst, kRows) << "the deleted rows' states were kept";
}

// Hiding the rows whose text repeats an earlier row's (letter case aside), in a list where every frame
// is listed twice, moves each row that stays once, not once for every row hidden before it; showing them
// again brings back each with its own state.
TEST_F(CheckListScale, HidingRepeatedRowsWorksInProportionToTheRows) {
    auto hidingWork = [&](int Frames) {
        List->Items()->Clear();
        List->Items()->BeginUpdate();
        for (int i = 1; i <= Frames; ++i) {
            List->Items()->Add("FRAME " + std::to_string(i) + " ; 4 Pixel");
            List->Items()->Add("Frame " + std::to_string(i) + " ; 4 pixel");
        }
        List->Items()->EndUpdate();
        List->SetLevel(2 * Frames - 1, 1);
        const uint64_t work = WorkOf([&] { List->SetDuplicates(false); });
        EXPECT_EQ(List->Count(), Frames);
        EXPECT_EQ(List->Items()->Strings(Frames - 1), "FRAME " + std::to_string(Frames) + " ; 4 Pixel");
        List->SetDuplicates(true);
        EXPECT_EQ(List->Count(), 2 * Frames);
        EXPECT_EQ(List->GetLevel(2 * Frames - 1), 1) << "the last row hidden came back without its level";
        return work;
    };
    ExpectWorkInProportion(hidingWork(1000), hidingWork(10000), "hiding repeated rows");
}

} // namespace
