// Horizontal kinds keep their points in the order of Y whichever way the points arrive: one by one, in a
// block, copied from another series or read from a stored chart.
#include <gtest/gtest.h>

#include <functional>

#include "SeriesTestUtil.h"
#include "platform/rtl/Stream.h"

using namespace seriestest;

namespace {

using TMake = std::function<TChartSeries*(TSeriesChart&)>;

struct TKind {
    const char* Name;
    TMake Make;
};

std::vector<TKind> HorizontalKinds() {
    return {
        {"horizontal line", [](TSeriesChart& t) -> TChartSeries* { return t.Add<THorizLineSeries>(); }},
    };
}

// The points (X, Y) given out of Y order: Y 2, 0, 3, 1.
const double kX[] = {50, 10, 70, 30};
const double kY[] = {2, 0, 3, 1};

void ExpectInYOrder(TChartSeries* s, const std::string& Where) {
    ASSERT_EQ(s->Count(), 4) << Where;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->YValues()->Value()[i], i) << Where << " at " << i;
        EXPECT_EQ(s->XValues()->Value()[i], 10 + 20 * i) << Where << " at " << i;
    }
}

} // namespace

TEST(HorizontalKindsOrder, EveryWayOfAddingKeepsYOrder) {
    struct TWay {
        const char* Name;
        std::function<void(TSeriesChart&, TChartSeries*)> Fill;
    };
    const TWay ways[] = {
        {"AddPoint",
         [](TSeriesChart&, TChartSeries* s) {
             for (int i = 0; i < 4; ++i)
                 s->AddPoint(kX[i], kY[i]);
         }},
        {"AppendXY while suspended",
         [](TSeriesChart&, TChartSeries* s) {
             s->SuspendUpdates();
             s->AppendXY(kX, kY);
             s->ResumeUpdates();
         }},
        {"AddValuesFrom an upright series",
         [](TSeriesChart& t, TChartSeries* s) {
             // An upright source whose X is not ordered: copied across, its X becomes the Y here.
             auto* source = t.Add<TLineSeries>();
             source->XValues()->SetOrder(loNone);
             for (int i = 0; i < 4; ++i)
                 source->AddPoint(kY[i], kX[i]);
             for (int i = 0; i < 4; ++i)
                 s->AddValuesFrom(source, i);
         }},
        {"Data read",
         [](TSeriesChart& t, TChartSeries* s) {
             // Data stored unordered, as a series without an order writes it.
             auto* writer = t.Add<THorizLineSeries>();
             writer->YValues()->SetOrder(loNone);
             for (int i = 0; i < 4; ++i)
                 writer->AddPoint(kX[i], kY[i]);
             TMemoryStream stream;
             writer->WriteData(stream);
             stream.SetPosition(0);
             s->ReadData(stream);
         }},
    };
    for (const TKind& kind : HorizontalKinds()) {
        for (const TWay& way : ways) {
            TSeriesChart t;
            TChartSeries* s = kind.Make(t);
            way.Fill(t, s);
            ExpectInYOrder(s, std::string(kind.Name) + ", " + way.Name);
        }
    }
}

TEST(HorizontalKindsOrder, UprightKindsStillOrderByX) {
    TSeriesChart t;
    auto* s = t.Add<TLineSeries>();
    for (int i = 0; i < 4; ++i)
        s->AddPoint(kY[i], kX[i]);
    EXPECT_EQ(s->XValues()->Value()[0], 0);
    EXPECT_EQ(s->YValues()->Value()[0], 10);
    EXPECT_EQ(s->XValues()->Value()[3], 3);
    EXPECT_EQ(s->YValues()->Value()[3], 70);
}
