// A frame appended at once must leave what adding its points one by one leaves, in everything anyone
// can see: values and their order, capacity, statistics, the chart's events and invalidation, OnAfterAdd,
// dependents, mark texts and, for a fast line that draws each new point, the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "SeriesTestUtil.h"
#include "chart/PlotEngineMarks.h"
#include "tests/WorkGrowth.h"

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
    const char* Name = "";
    TChartListOrder Order = loAscending;
    std::vector<std::pair<double, double>> Before = {};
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

// How a frame reaches the series: point by point, as a run of values, or as arrays the series may take
// over (with room for the capacity it would grow to, so that it does).
enum class TWay { PointByPoint, Run, Arrays };

std::vector<double> ArrayWithRoom(const std::vector<double>& Values) {
    std::vector<double> a;
    a.reserve(TChartValueList::GrownCapacity(0, Values.size()));
    a.assign(Values.begin(), Values.end());
    return a;
}

class THorizontalSeries : public TChartSeries {
public:
    explicit THorizontalSeries(TComponent* AOwner) : TChartSeries(AOwner) { SetHorizontal(); }
};

TOutcome Fill(const TSetup& Setup, const TFrame& Frame, TWay Way) {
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
    if (Way == TWay::Run) {
        s->AppendXY(std::span<const double>(Frame.X), std::span<const double>(Frame.Y));
    } else if (Way == TWay::Arrays) {
        s->AppendXY(ArrayWithRoom(Frame.X), ArrayWithRoom(Frame.Y));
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

// Keys 0, 1, 2, ... with one key changed: the order is checked many keys at a time, so a key out of
// place must be seen wherever it falls in a long frame.
std::vector<double> RampWith(size_t Size, size_t At, double Key) {
    std::vector<double> x(Size);
    for (size_t i = 0; i < Size; ++i)
        x[i] = static_cast<double>(i);
    x[At] = Key;
    return x;
}

// Keys From, From - 1, ... (Size of them), with one key changed.
std::vector<double> FallingWith(size_t Size, size_t At, double Key, double From = 0) {
    std::vector<double> x(Size);
    for (size_t i = 0; i < Size; ++i)
        x[i] = From - static_cast<double>(i);
    x[At] = Key;
    return x;
}

std::vector<double> FallingFrom(double From, size_t Size) {
    return FallingWith(Size, 0, From, From);
}

} // namespace

TEST(SeriesAppendFrame, AtOnceEqualsPointByPoint) {
    const std::vector<double> ys(600, 2.5);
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
        {"long frame, a key back in the middle", RampWith(600, 301, 100), ys},
        {"long frame, a key back after a chunk", RampWith(600, 257, 255.5), ys},
        {"long frame, the last key back", RampWith(600, 599, 597), ys},
        {"long frame, not-a-number x late", RampWith(600, 333, kNaN), ys},
        {"falling x with equal keys", {9, 8, 8, 7, 6, 6, 6}, {1, 2, 3, 4, 5, 6, 7}},
        {"falling x onto equal keys", {8, 7, 5, 2}, {1, 2, 3, 4}},
        {"x falling then rising", {9, 7, 8, 6, 10}, {1, 2, 3, 4, 5}},
        {"long falling frame", FallingFrom(1500, 2500), std::vector<double>(2500, 0.25)},
        {"long falling frame, not-a-number x late", FallingWith(600, 400, kNaN), ys},
        {"falling y", {0, 1, 2, 3}, {9, 8, 8, 4}},
    };
    const TSetup setups[] = {
        {.Name = "empty series"},
        {.Name = "after points", .Before = {{-1, 0}, {5, 9}}},
        {.Name = "after equal points", .Before = {{2, 0}, {2, 9}}},
        {.Name = "below points", .Before = {{-3, 0}, {-2, 9}}},
        {.Name = "after a not-a-number x", .Before = {{1, 0}, {kNaN, 9}}},
        {.Name = "descending order", .Order = loDescending, .Before = {{6, 1}}},
        {.Name = "no order", .Order = loNone, .Before = {{6, 1}}},
        {.Name = "horizontal kind", .Before = {{1, 3}}, .Horizontal = true},
        {.Name = "horizontal kind, descending", .Order = loDescending, .Horizontal = true},
        {.Name = "updates suspended", .Before = {{1, 3}}, .Suspended = true},
        {.Name = "inactive", .Inactive = true},
        {.Name = "OnAfterAdd", .Before = {{1, 3}}, .AfterAdd = true},
        {.Name = "dependent series", .Before = {{1, 3}}, .Dependent = true},
        {.Name = "fast line drawing each segment", .Before = {{-5, -5}}, .FastLineDrawing = true},
    };
    for (const TSetup& setup : setups) {
        for (const TFrame& frame : frames) {
            const TOutcome expected = Fill(setup, frame, TWay::PointByPoint);
            EXPECT_TRUE(Fill(setup, frame, TWay::Run) == expected) << setup.Name << ", " << frame.Name;
            EXPECT_TRUE(Fill(setup, frame, TWay::Arrays) == expected)
                << setup.Name << ", " << frame.Name << ", as arrays";
        }
    }
}

// Appending may copy the values in one step or take the arrays over; the capacity still grows in the
// steps single adds take, also from storage that a direct writer left at another size.
TEST(SeriesAppendFrame, CapacityGrowsAsBySingleAdds) {
    std::vector<double> x(2600), y(2600, 1);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<double>(i);
    for (int storage : {0, 1, 999, 1000, 1500}) {
        TChartSeries added(nullptr), run(nullptr), roomy(nullptr), tight(nullptr);
        for (TChartSeries* s : {&added, &run, &roomy, &tight}) {
            s->YValues()->Value().resize(static_cast<size_t>(storage) + 7);
            s->XValues()->Value().resize(static_cast<size_t>(storage) + 7);
        }
        for (size_t i = 0; i < x.size(); ++i)
            added.AddXY(x[i], y[i]);
        run.AppendXY(std::span<const double>(x), std::span<const double>(y));
        std::vector<double> roomyX, roomyY;
        roomyX.reserve(8000);
        roomyY.reserve(8000);
        roomyX.assign(x.begin(), x.end());
        roomyY.assign(y.begin(), y.end());
        roomy.AppendXY(std::move(roomyX), std::move(roomyY));
        tight.AppendXY(std::vector<double>(x), std::vector<double>(y));
        for (TChartSeries* s : {&run, &roomy, &tight}) {
            EXPECT_EQ(s->XValues()->Capacity(), added.XValues()->Capacity()) << storage;
            EXPECT_EQ(s->YValues()->Capacity(), added.YValues()->Capacity()) << storage;
            EXPECT_EQ(Bits(s->XValues()), Bits(added.XValues())) << storage;
            EXPECT_EQ(Bits(s->YValues()), Bits(added.YValues())) << storage;
        }
    }
}

// A frame whose keys run against the list's order goes in with work in proportion to its points: no
// search and shift per point, into an empty series or after the points a series has.
TEST(SeriesAppendFrame, FramesAgainstTheOrderGoInWithWorkInProportion) {
    struct TCase {
        const char* Name;
        TChartListOrder Order;
        double Step; // from one key to the next
        int Repeat;  // each key so many times
        bool Arrays;
        bool Before;
    };
    const TCase cases[] = {
        {"falling x", loAscending, -1, 1, false, false},
        {"falling x as arrays", loAscending, -1, 1, true, false},
        {"falling x after points", loAscending, -1, 1, false, true},
        {"falling x in equal pairs", loAscending, -1, 2, true, false},
        {"rising x, descending order", loDescending, 1, 1, true, false},
    };
    for (const TCase& c : cases) {
        uint64_t work[2] = {};
        for (const size_t points : {size_t{400}, size_t{4000}}) {
            TSeriesChart t;
            auto* s = t.Add<TLineSeries>();
            s->XValues()->SetOrder(c.Order);
            if (c.Before)
                s->AddXY(1e9 * c.Step, 0);
            std::vector<double> x(points), y(points);
            for (size_t i = 0; i < points; ++i) {
                x[i] = c.Step * static_cast<double>(i / static_cast<size_t>(c.Repeat));
                y[i] = static_cast<double>(i);
            }
            std::vector<double> expected = x;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](double a, double b) { return c.Order == loAscending ? a < b : a > b; });
            work[points == 400 ? 0 : 1] = WorkOf([&] {
                if (c.Arrays)
                    s->AppendXY(std::move(x), std::move(y));
                else
                    s->AppendXY(std::span<const double>(x), std::span<const double>(y));
            });
            const int first = c.Before ? 1 : 0;
            ASSERT_EQ(s->Count(), static_cast<int>(points) + first) << c.Name;
            for (size_t i = 0; i < points; ++i)
                ASSERT_EQ(s->XValues()->Items(first + static_cast<int>(i)), expected[i])
                    << c.Name << ", " << i;
        }
        ExpectWorkInProportion(work[0], work[1], c.Name);
    }
}
