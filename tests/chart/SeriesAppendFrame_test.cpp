// A frame appended at once must leave what adding its points one by one leaves, in everything anyone
// can see: values and their order, capacity, statistics, the chart's events and invalidation, OnAfterAdd,
// dependents, mark texts and, for a fast line that draws each new point, the pixels.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "SeriesTestUtil.h"
#include "chart/PlotEngineMarks.h"

using namespace seriestest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<uint64_t> Bits(const TChartValueList* List) {
    std::vector<uint64_t> bits;
    for (int i = 0; i < List->Count(); ++i)
        bits.push_back(std::bit_cast<uint64_t>(List->Items(i)));
    return bits;
}

std::vector<uint64_t> Statistics(const TChartValueList* List) {
    return {std::bit_cast<uint64_t>(List->MaxValue()), std::bit_cast<uint64_t>(List->MinValue()),
            std::bit_cast<uint64_t>(List->Total()), std::bit_cast<uint64_t>(List->TotalABS()),
            std::bit_cast<uint64_t>(List->TempValue())};
}

struct TEventLog : IChartEventListener {
    std::vector<TPlotSeriesEventStyle> Kinds;
    void HandleChartEvent(TPlotEvent& Event) override {
        if (auto* e = dynamic_cast<TPlotSeriesEvent*>(&Event))
            Kinds.push_back(e->Event);
    }
};

// Everything observable about the series, its chart and its followers after the frame went in.
struct TOutcome {
    std::vector<uint64_t> X, Y, XStatistics, YStatistics;
    int XCapacity = 0, YCapacity = 0;
    TChartListOrder XOrder = loNone, YOrder = loNone;
    bool Colors = false;
    int Labels = 0;
    std::vector<std::string> MarkTexts;
    std::vector<TPlotSeriesEventStyle> Events;
    bool Invalidated = false;
    std::vector<std::pair<int, int>> AfterAdd; // index, point count when told
    std::vector<uint64_t> DependentX, DependentY;
    std::vector<uint32_t> Pixels;

    bool operator==(const TOutcome&) const = default;
};

// One way a series may stand when a frame reaches it.
struct TSetup {
    const char* Name;
    TChartListOrder Order = loAscending;
    std::vector<std::pair<double, double>> Before;
    bool Horizontal = false;
    bool Suspended = false;
    bool Inactive = false;
    bool AfterAdd = false;
    bool Dependent = false;
    bool FastLineDrawing = false; // a fast line without AutoRepaint draws each new segment
};

struct TFrame {
    const char* Name;
    std::vector<double> X, Y;
};

class THorizontalSeries : public TChartSeries {
public:
    explicit THorizontalSeries(TComponent* AOwner) : TChartSeries(AOwner) { SetHorizontal(); }
};

TOutcome Fill(const TSetup& Setup, const TFrame& Frame, bool AtOnce) {
    TSeriesChart t;
    TChartSeries* s;
    if (Setup.FastLineDrawing)
        s = t.Add<TFastLineSeries>();
    else if (Setup.Horizontal)
        s = t.Add<THorizontalSeries>();
    else
        s = t.Add<TChartSeries>();
    s->NotMandatoryList()->SetOrder(Setup.Order);
    s->SetSeriesColor(clBlue);
    for (auto [x, y] : Setup.Before)
        s->AddXY(x, y);
    TChartSeries* dependent = nullptr;
    if (Setup.Dependent) {
        dependent = t.Add<TChartSeries>();
        dependent->SetDataSource(s);
    }
    TOutcome out;
    if (Setup.AfterAdd)
        s->OnAfterAdd = [&out](TChartSeries* Sender, int Index) {
            out.AfterAdd.emplace_back(Index, Sender->Count());
        };
    if (Setup.Inactive)
        s->SetActive(false);
    if (Setup.FastLineDrawing) {
        t.Range(-10, 10, -10, 10);
        t.Render();
        static_cast<TFastLineSeries*>(s)->SetAutoRepaint(false);
    }
    TEventLog log;
    t.Chart->AttachListener(&log);
    t.Chart->Invalidations = 0;

    if (Setup.Suspended)
        s->SuspendUpdates();
    if (AtOnce) {
        s->AppendXY(Frame.X, Frame.Y);
    } else {
        for (size_t i = 0; i < std::min(Frame.X.size(), Frame.Y.size()); ++i)
            s->AddXY(Frame.X[i], Frame.Y[i]);
    }
    if (Setup.Suspended)
        s->ResumeUpdates();

    t.Chart->DetachListener(&log);
    out.Events = log.Kinds;
    out.Invalidated = t.Chart->Invalidations > 0;
    out.X = Bits(s->XValues());
    out.Y = Bits(s->YValues());
    out.XStatistics = Statistics(s->XValues());
    out.YStatistics = Statistics(s->YValues());
    out.XCapacity = s->XValues()->Capacity();
    out.YCapacity = s->YValues()->Capacity();
    out.XOrder = s->XValues()->Order();
    out.YOrder = s->YValues()->Order();
    out.Colors = s->HasColors();
    out.Labels = s->Labels().Count();
    s->Marks()->SetVisible(true);
    for (int i = 0; i < s->Count(); ++i)
        out.MarkTexts.push_back(s->GetMarkText(i));
    if (dependent) {
        out.DependentX = Bits(dependent->XValues());
        out.DependentY = Bits(dependent->YValues());
    }
    if (Setup.FastLineDrawing)
        for (int y = 0; y < t.Target.Height(); ++y)
            for (int x = 0; x < t.Target.Width(); ++x)
                out.Pixels.push_back(t.Target.Surface().Row(y)[x]);
    return out;
}

} // namespace

TEST(SeriesAppendFrame, AtOnceEqualsPointByPoint) {
    const TFrame frames[] = {
        {"empty", {}, {}},
        {"one point", {3}, {7}},
        {"ascending x", {0, 1, 2, 3, 4}, {5, -1, 8, 0.5, 2}},
        {"descending x", {4, 3, 2, 1, 0}, {1, 2, 3, 4, 5}},
        {"not-a-number x inside", {0, 1, kNaN, 2, 3}, {1, 2, 3, 4, 5}},
        {"not-a-number x first", {kNaN, 1, 0}, {1, 2, 3}},
        {"not-a-number y", {0, 1, 2}, {1, kNaN, 3}},
        {"equal x", {2, 2, 2, 3, 3}, {1, 2, 3, 4, 5}},
        {"y longer than x", {0, 1}, {1, 2, 3}},
        {"frame of 2500 points", std::vector<double>(2500, 1.5), std::vector<double>(2500, -4)},
    };
    const TSetup setups[] = {
        {"empty series"},
        {"after points", loAscending, {{-1, 0}, {5, 9}}},
        {"after equal points", loAscending, {{2, 0}, {2, 9}}},
        {"after a not-a-number x", loAscending, {{1, 0}, {kNaN, 9}}},
        {"descending order", loDescending, {{6, 1}}},
        {"no order", loNone, {{6, 1}}},
        {"horizontal kind", loAscending, {{1, 3}}, true},
        {"updates suspended", loAscending, {{1, 3}}, false, true},
        {"inactive", loAscending, {}, false, false, true},
        {"OnAfterAdd", loAscending, {{1, 3}}, false, false, false, true},
        {"dependent series", loAscending, {{1, 3}}, false, false, false, false, true},
        {"fast line drawing each segment", loAscending, {{-5, -5}}, false, false, false, false, false, true},
    };
    for (const TSetup& setup : setups)
        for (const TFrame& frame : frames)
            EXPECT_TRUE(Fill(setup, frame, true) == Fill(setup, frame, false))
                << setup.Name << ", " << frame.Name;
}

// Appending may copy the values in one step; the capacity still grows in the steps single adds take,
// also from storage that a direct writer left at another size.
TEST(SeriesAppendFrame, CapacityGrowsAsBySingleAdds) {
    for (int storage : {0, 1, 999, 1000, 1500}) {
        TChartSeries appended(nullptr), added(nullptr);
        for (TChartSeries* s : {&appended, &added}) {
            s->YValues()->Value().resize(static_cast<size_t>(storage) + 7);
            s->XValues()->Value().resize(static_cast<size_t>(storage) + 7);
        }
        std::vector<double> x(2600), y(2600, 1);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<double>(i);
        appended.AppendXY(x, y);
        for (size_t i = 0; i < x.size(); ++i)
            added.AddXY(x[i], y[i]);
        EXPECT_EQ(appended.XValues()->Capacity(), added.XValues()->Capacity()) << storage;
        EXPECT_EQ(appended.YValues()->Capacity(), added.YValues()->Capacity()) << storage;
        EXPECT_EQ(Bits(appended.XValues()), Bits(added.XValues())) << storage;
    }
}
