// What the chart engine's holders do when an object they do not own goes without telling them: a series
// bound to a custom axis of a chart it left, the series list box showing a group or rows of series
// another chart frees, an export kept past its series, and the list box's own dialogs whose loop frees
// the series they are about. Each row holds, lets go, then works the holder as the user would.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotLisB.h"
#include "chart/Series.h"
#include "chart/SeriesData.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"

namespace links_chart {

using namespace plat;
using namespace chart;

// A form with two charts side by side (series A and B in the first, C in the second), a custom
// vertical axis in the first chart and a series list box on the first chart.
class ChartLinksTest;

struct TChartLinkRow {
    const char* Holder;
    const char* What;
    const char* How;
    std::function<void(ChartLinksTest&)> Run;
};

class ChartLinksTest : public ::testing::TestWithParam<TChartLinkRow> {
public:
    TTestDriver Driver;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TChart* Chart2 = nullptr;
    TLineSeries* A = nullptr;
    TLineSeries* B = nullptr;
    TLineSeries* C = nullptr;
    TChartAxis* Axis = nullptr;
    TChartListBox* List = nullptr;

    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(0, 0, 900, 400);
        Chart = NewChart(300);
        Chart2 = NewChart(600);
        A = NewSeries("A", Chart, 1);
        B = NewSeries("B", Chart, 2);
        C = NewSeries("C", Chart2, 3);
        Axis = static_cast<TChartAxis*>(Chart->CustomAxes()->Add());
        List = new TChartListBox(Form);
        List->SetParent(Form);
        List->SetBounds(10, 10, 280, 200);
        List->SetChart(Chart);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { delete Form; }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < List->Count(); ++i)
            rows.push_back(List->Items()->Strings(i));
        return rows;
    }
    TPoint Cell(int Row, TListBoxSection Section) const {
        const TRect r = List->ItemRect(Row);
        return TPoint(List->SectionLeft(Section) + List->SectionWidth(Section) / 2, (r.Top + r.Bottom) / 2);
    }
    // The user's look at the list: painted, then a click on the first row's check.
    void PaintAndClickTheList() {
        Driver.Render(List);
        if (List->Count() > 0)
            Driver.Click(List, Cell(0, lbsCheck));
        Driver.Render(List);
    }
    // A series the program adds makes a list that shows a group read the group again.
    TLineSeries* AddSeriesInCode(const char* Title) { return NewSeries(Title, Chart, 4); }

private:
    TChart* NewChart(int Left) {
        auto* chart = new TChart(Form);
        chart->SetParent(Form);
        chart->SetBounds(Left, 10, 290, 300);
        return chart;
    }
    TLineSeries* NewSeries(const char* Title, TChart* Owner, double Y) {
        auto* series = new TLineSeries(Form);
        series->SetTitle(Title);
        series->AddXY(0, Y);
        series->AddXY(1, Y + 1);
        Owner->AddSeries(series);
        return series;
    }
};

std::string CaseName(const ::testing::TestParamInfo<TChartLinkRow>& Info) {
    return std::string(Info.param.Holder) + "_" + Info.param.What + "_" + Info.param.How;
}

void PrintTo(const TChartLinkRow& Row, std::ostream* Os) {
    *Os << Row.Holder << "_" << Row.What << "_" << Row.How;
}

TEST_P(ChartLinksTest, TheHolderLetsGoAndActsAsTheUserExpects) {
    GetParam().Run(*this);
}

// A bound to the first chart's custom axis, then moved to the second chart, where that axis goes.
void MoveAToTheOtherChartOnTheCustomAxis(ChartLinksTest& T) {
    T.A->SetCustomVertAxis(T.Axis);
    T.A->SetParentChart(T.Chart2);
    ASSERT_EQ(T.A->GetVertAxis(), T.Axis);
}

void ExpectAOnTheStandardAxisOfTheOtherChart(ChartLinksTest& T) {
    T.Driver.Render(T.Chart2);
    EXPECT_EQ(T.A->CustomVertAxis(), nullptr);
    EXPECT_EQ(T.A->VertAxis(), aLeftAxis);
    EXPECT_EQ(T.A->GetVertAxis(), T.Chart2->LeftAxis());
    EXPECT_EQ(T.C->GetVertAxis(), T.Chart2->LeftAxis());
}

// The list shows a group of the first chart.
TSeriesGroup* ShowGroup(ChartLinksTest& T, std::initializer_list<TChartSeries*> Members) {
    TSeriesGroup* group = T.Chart->SeriesList()->AddNamedGroup("Group");
    for (TChartSeries* member : Members)
        group->Series().Add(member);
    T.List->SetSeriesGroup(group);
    return group;
}

// Double-clicks a row's colour cell and answers the colour dialog with red 200 after Free ran.
void RecolourRowWhile(ChartLinksTest& T, int Row, const std::function<void()>& Free) {
    T.List->FocusSeries(T.List->SeriesAtIndex(Row));
    T.Driver.AnswerNextModal([&](TCustomForm& form) {
        Free();
        for (auto [name, value] :
             {std::pair{"RedEdit", 200}, std::pair{"GreenEdit", 0}, std::pair{"BlueEdit", 0}})
            dynamic_cast<TEdit*>(form.FindComponent(name))->SetTextProp(std::to_string(value));
        T.Driver.ClickButton(&form, "OK");
    });
    T.Driver.Advance(1000);
    T.Driver.DoubleClick(T.List, T.Cell(Row, lbsColor));
}

const TChartLinkRow kChartLinkRows[] = {
    {"SeriesInOtherChart", "CustomAxis", "FreedInCode",
     [](ChartLinksTest& T) {
         MoveAToTheOtherChartOnTheCustomAxis(T);
         delete T.Axis;
         ExpectAOnTheStandardAxisOfTheOtherChart(T);
     }},
    {"SeriesInOtherChart", "CustomAxis", "DeletedFromCustomAxes",
     [](ChartLinksTest& T) {
         MoveAToTheOtherChartOnTheCustomAxis(T);
         T.Chart->CustomAxes()->Delete(0);
         ExpectAOnTheStandardAxisOfTheOtherChart(T);
     }},
    {"SeriesInOtherChart", "CustomAxis", "ChartFreed",
     [](ChartLinksTest& T) {
         MoveAToTheOtherChartOnTheCustomAxis(T);
         T.List->SetChart(nullptr);
         delete T.Chart;
         ExpectAOnTheStandardAxisOfTheOtherChart(T);
     }},
    {"ListBox", "SeriesOfOtherChart", "FreedInCode",
     [](ChartLinksTest& T) {
         // A group may take series of any chart; the list hears only of its own chart's series.
         ShowGroup(T, {T.A, T.C});
         ASSERT_EQ(T.Rows(), (std::vector<std::string>{"A", "C"}));
         delete T.C;
         EXPECT_EQ(T.Rows(), std::vector<std::string>{"A"});
         T.PaintAndClickTheList();
         EXPECT_FALSE(T.A->Active());
         EXPECT_TRUE(T.B->Active());
     }},
    {"ListBox", "GroupMember", "FreedInCode",
     [](ChartLinksTest& T) {
         TSeriesGroup* group = ShowGroup(T, {T.A, T.B});
         delete T.B;
         T.AddSeriesInCode("D");
         EXPECT_EQ(T.Rows(), std::vector<std::string>{"A"});
         EXPECT_EQ(group->Series().Count(), 1);
         EXPECT_EQ(group->GetActive(), gaYes);
         T.PaintAndClickTheList();
         EXPECT_FALSE(T.A->Active());
     }},
    {"ListBox", "Group", "DeletedFromGroups",
     [](ChartLinksTest& T) {
         ShowGroup(T, {T.B});
         T.Chart->SeriesList()->Groups().Delete(0);
         EXPECT_EQ(T.List->SeriesGroup(), nullptr);
         T.AddSeriesInCode("D");
         EXPECT_EQ(T.Rows(), (std::vector<std::string>{"A", "B", "D"}));
         T.PaintAndClickTheList();
         EXPECT_FALSE(T.A->Active());
         EXPECT_TRUE(T.B->Active());
     }},
    {"ListBox", "Group", "FreedInCode",
     [](ChartLinksTest& T) {
         delete ShowGroup(T, {T.B});
         T.AddSeriesInCode("D");
         EXPECT_EQ(T.Rows(), (std::vector<std::string>{"A", "B", "D"}));
         T.PaintAndClickTheList();
         EXPECT_FALSE(T.A->Active());
     }},
    {"ListBox", "RecolouredSeries", "FreedFromTimer",
     [](ChartLinksTest& T) {
         const TColor colourOfA = T.A->SeriesColor();
         RecolourRowWhile(T, 1, [&] { delete T.B; });
         EXPECT_EQ(T.Rows(), std::vector<std::string>{"A"});
         EXPECT_EQ(T.A->SeriesColor(), colourOfA);
         T.PaintAndClickTheList();
     }},
    {"ListBox", "RenamedSeries", "FreedFromTimer",
     [](ChartLinksTest& T) {
         T.List->FocusSeries(T.B);
         T.Driver.AnswerNextModal([&](TCustomForm&) {
             delete T.B;
             T.Driver.Type("Renamed");
             T.Driver.PressKey(VK_RETURN);
         });
         EXPECT_FALSE(T.List->RenameCurrentSeries());
         EXPECT_EQ(T.Rows(), std::vector<std::string>{"A"});
         EXPECT_EQ(T.A->Title(), "A");
         T.PaintAndClickTheList();
     }},
    {"ListBox", "ListBox", "FreedWhileAskingToDelete",
     [](ChartLinksTest& T) {
         T.List->FocusSeries(T.B);
         T.Driver.AnswerNextModal([&](TCustomForm& form) {
             delete T.List;
             T.Driver.ClickButton(&form, "Yes");
         });
         // As the chart editor's Delete button asks it (the list's own key would return into a freed
         // window).
         EXPECT_FALSE(T.List->RemoveSelectedSeries());
         EXPECT_EQ(T.Chart->SeriesCount(), 2) << "nothing is deleted for a list that went";
     }},
    {"ListBox", "ListBox", "FreedWhileRecolouring",
     [](ChartLinksTest& T) {
         const TColor colourOfB = T.B->SeriesColor();
         // The colour dialog stays whole when the list that opened it goes with the double click's
         // rest of the mouse message.
         RecolourRowWhile(T, 1, [&] { delete T.List; });
         T.Driver.Pump();
         EXPECT_EQ(T.B->SeriesColor(), colourOfB) << "nothing is applied for a list that went";
         T.Chart->Invalidate();
         T.Driver.Pump();
         T.Driver.Render(T.Chart);
     }},
    {"SeriesExport", "Series", "FreedInCode",
     [](ChartLinksTest& T) {
         TSeriesDataText data(T.Chart, T.B);
         data.SetWithHeader(false);
         ASSERT_NE(data.AsString(), "");
         delete T.B;
         EXPECT_EQ(data.AsString(), TSeriesDataText(nullptr, nullptr).AsString())
             << "the export of a series that went is empty, not the others'";
     }},
};

INSTANTIATE_TEST_SUITE_P(Chart, ChartLinksTest, ::testing::ValuesIn(kChartLinkRows), CaseName);

} // namespace links_chart
