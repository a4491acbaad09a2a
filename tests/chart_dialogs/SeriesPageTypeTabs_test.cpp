// The pie and Gantt editors on the series page: the tabs of their own they add next to "Format", and
// those tabs going with the editor when the page shows another series or the series leaves the chart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PageHost.h"
#include "SeriesPageFixture.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPie.h"
#include "chart_dialogs/PlotCircledEdit.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotGanttEdi.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPieEdit.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

class TypeTabs : public SeriesPageFixture {
protected:
    template <class T> T* AddSeries(const std::string& Title) {
        return SeriesPageFixture::AddSeries<T>(Title, 5);
    }
    // The tabs the type editors added, with their positions; the page's own tabs are left out.
    std::vector<std::pair<int, std::string>> AddedTabs() const {
        std::vector<std::pair<int, std::string>> added;
        for (int i = 0; i < Page->PageSeries->PageCount(); ++i) {
            const std::string caption = Page->PageSeries->Pages(i)->Caption();
            if (caption != "Format" && caption != "General" && caption != "Marks" && caption != "Data Source")
                added.emplace_back(i, caption);
        }
        return added;
    }
    template <class T> T* FormOn(int TabIndex) {
        TTabSheet* sheet = Page->PageSeries->Pages(TabIndex);
        for (int i = 0; i < sheet->ControlCount(); ++i)
            if (auto* form = dynamic_cast<T*>(sheet->Controls(i)))
                return form;
        return nullptr;
    }
    void ShowTab(int TabIndex) {
        bool allow = true;
        Page->PageSeriesChanging(Page->PageSeries, allow);
        Page->PageSeries->SetActivePage(Page->PageSeries->Pages(TabIndex));
        Page->PageSeriesChange(Page->PageSeries);
        Driver.Pump();
    }
    void Save(const std::string& Name) { SaveHost("editors2-", Name); }
};

using TTabs = std::vector<std::pair<int, std::string>>;
const TTabs kCircled = {{1, "Circled"}};
const TTabs kGantt = {{1, "Gantt"}};

TEST_F(TypeTabs, PieAddsACircledTabWithoutTheBackControls) {
    auto* pie = AddSeries<TPieSeries>("Shares");
    Open(pie);
    EXPECT_EQ(AddedTabs(), kCircled);
    auto* circled = FormOn<TCircledSeriesEditor>(1);
    ASSERT_NE(circled, nullptr);
    EXPECT_EQ(FormOn<TPieSeriesEditor>(0)->CircledEditor(), circled);
    EXPECT_EQ(circled->Circled(), pie);
    ShowTab(1);
    EXPECT_TRUE(circled->CBCircled->Visible());
    for (TControl* control :
         std::initializer_list<TControl*>{circled->BBack, circled->CBTransp, circled->BGradient})
        EXPECT_FALSE(control->Visible()) << control->Name();
    Save("pie-circled");
    TypeAndLeave(Driver, circled->Edit1, "45", false, [] {});
    EXPECT_EQ(pie->RotationAngle(), 45) << "the tab edits the pie";
}

TEST_F(TypeTabs, GanttAddsASymbolTabWithoutSizes) {
    auto* gantt = AddSeries<TGanttSeries>("Plan");
    Open(gantt);
    EXPECT_EQ(AddedTabs(), kGantt);
    auto* symbol = FormOn<TSeriesPointerEditor>(1);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(FormOn<TGanttSeriesEditor>(0)->PointerEditor(), symbol);
    EXPECT_EQ(symbol->Pointer(), gantt->Pointer());
    ShowTab(1);
    EXPECT_FALSE(symbol->SEPointVertSize->Visible()) << "the bar height is on Format";
    EXPECT_FALSE(symbol->SEPointHorizSize->Visible());
    EXPECT_TRUE(symbol->CBStyle->Visible());
    Save("gantt-symbol");
}

// Another series takes the editor and its tabs with it; so does a series that leaves the chart. Each
// editor frees the form of its own tab, which the page frees with the tab too: the first free wins.
TEST_F(TypeTabs, TabsGoWithTheirEditor) {
    auto* pie = AddSeries<TPieSeries>("Shares");
    auto* gantt = AddSeries<TGanttSeries>("Plan");
    auto* other = AddSeries<TPieSeries>("More shares");
    Open(pie);
    Open(gantt);
    EXPECT_EQ(AddedTabs(), kGantt);
    Open(other);
    EXPECT_EQ(AddedTabs(), kCircled);
    Open(pie);
    EXPECT_EQ(AddedTabs(), kCircled) << "one Circled tab, not one per show";
    Chart->RemoveSeries(pie);
    Driver.Pump();
    delete pie;
    EXPECT_LE(AddedTabs().size(), 1u);
}

} // namespace
