// The function data-source page as the series page embeds it: the kind of calculation, the sources and
// the options are collected and reach the series with "&Apply" only; leaving with changes pending asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotFunctions.h"
#include "chart/Series.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotAvgFuncEditor.h"
#include "chart_dialogs/PlotCustomFuncEditor.h"
#include "chart_dialogs/PlotEdiPeri.h"
#include "chart_dialogs/PlotFuncEdit.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotSelectList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

std::string EvidenceDir() {
    return TestOutputDir("chart-editor/pages");
}

std::vector<double> YValues(TChartSeries* Series) {
    std::vector<double> values;
    for (int i = 0; i < Series->Count(); ++i)
        values.push_back(Series->YValues()->Items(i));
    return values;
}

std::vector<std::string> Rows(TStrings* Items) {
    std::vector<std::string> rows;
    for (int i = 0; i < Items->Count(); ++i)
        rows.push_back(Items->Strings(i));
    return rows;
}

// A window with a chart of two source series and an empty third one, whose data source the page edits.
class FunctionPage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        RegisterChartDialogClasses();
        Host = NewForm<TForm>(Application);
        Host->SetBounds(60, 60, 420, 460);
        Chart = new TChart(Host);
        Chart->SetParent(Host);
        Chart->SetAlign(alTop);
        Chart->SetHeight(200);
        Red = AddSeries("Red", {1, 2, 3, 4});
        Blue = AddSeries("Blue", {10, 20, 30, 40});
        Target = AddSeries("Sum", {});
        Pages = new TPageControl(Host);
        Pages->SetParent(Host);
        Pages->SetAlign(alClient);
        Sheet = new TTabSheet(Host);
        Sheet->SetCaption("Data Source");
        Sheet->SetPageControl(Pages);
        Host->Show();
        Page = NewForm<TPlotFuncEditor>(Host);
        EmbedForm(Page, Sheet, Target);
        Driver.Pump();
        Application->OnException = [this](TObject*, Exception& E) { Reported.push_back(E.Message()); };
    }
    void TearDown() override { Application->OnException = nullptr; }

    TLineSeries* AddSeries(const std::string& Title, const std::vector<double>& Values) {
        auto* series = new TLineSeries(Host);
        series->SetTitle(Title);
        for (double v : Values)
            series->Add(v);
        series->SetParentChart(Chart);
        return series;
    }

    void Choose(TComboBox* Combo, const std::string& Text) {
        const int index = Combo->Items()->IndexOf(Text);
        ASSERT_GE(index, 0) << Text;
        Combo->SetFocus();
        Driver.PressKey(VK_HOME);
        for (int i = 0; i < index; ++i)
            Driver.PressKey(VK_DOWN);
        Driver.Pump();
        ASSERT_EQ(Combo->ItemIndex(), index);
    }

    void TypeInto(TEdit* Edit, const std::string& Text) {
        Edit->SetFocus();
        Edit->SelectAll();
        Driver.Type(Text);
        Driver.Pump();
    }

    void Picture(const std::string& What) {
        TTestDriver::SavePng(*Driver.Render(Host), EvidenceDir() + "/functools-" + What + ".png");
    }

    TTestDriver Driver;
    TForm* Host = nullptr;
    TChart* Chart = nullptr;
    TLineSeries* Red = nullptr;
    TLineSeries* Blue = nullptr;
    TLineSeries* Target = nullptr;
    TPageControl* Pages = nullptr;
    TTabSheet* Sheet = nullptr;
    TPlotFuncEditor* Page = nullptr;
    std::vector<std::string> Reported;
};

TEST_F(FunctionPage, AddsAFunctionOverTwoSourcesOnApplyOnly) {
    EXPECT_EQ(Page->CBSources->Text(), ChartTextCopy) << "a series without function copies";
    EXPECT_TRUE(Page->SelectList()->Visible());
    EXPECT_TRUE(Page->BApply->Enabled()) << "a new series has something to apply";
    EXPECT_FALSE(Page->TabOptions->TabVisible());
    EXPECT_EQ(Rows(Page->SelectList()->FromList->Items()), (std::vector<std::string>{"Red", "Blue"}))
        << "the series' own chart offers its other series";
    EXPECT_EQ(Rows(Page->CBSingle->Items()), (std::vector<std::string>{"Red", "Blue"}));

    Choose(Page->CBSources, ChartTextFunctionAdd);
    EXPECT_TRUE(Page->TabOptions->TabVisible());
    EXPECT_TRUE(dynamic_cast<TPlotFunctionEditor*>(Page->OptionsEditor())) << "the option editor by its name";
    Driver.Click(Page->SelectList()->BRightAll);
    EXPECT_EQ(Rows(Page->SelectList()->ToList->Items()), (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(Target->FunctionType(), nullptr) << "nothing is written before Apply";
    EXPECT_EQ(Target->DataSources().Count(), 0);
    Picture("function");

    Driver.Click(Page->BApply);
    ASSERT_TRUE(dynamic_cast<TAddPlotFunction*>(Target->FunctionType()));
    ASSERT_EQ(Target->DataSources().Count(), 2);
    EXPECT_EQ(Target->DataSources().Items(0), Red);
    EXPECT_EQ(Target->DataSources().Items(1), Blue);
    EXPECT_EQ(YValues(Target), (std::vector<double>{11, 22, 33, 44}));
    EXPECT_FALSE(Page->BApply->Enabled());

    // Changing the kind keeps the function until the next Apply.
    Choose(Page->CBSources, ChartTextCopy);
    EXPECT_TRUE(dynamic_cast<TAddPlotFunction*>(Target->FunctionType()));
    Driver.Click(Page->BApply);
    EXPECT_EQ(Target->FunctionType(), nullptr);
}

TEST_F(FunctionPage, LeavingWithChangesAsksWhetherToApply) {
    struct Case {
        const char* Answer;
        bool CanClose;
        bool Applied;
    };
    for (const Case& c : {Case{"Cancel", false, false}, Case{"No", true, false}, Case{"Yes", true, true}}) {
        SCOPED_TRACE(c.Answer);
        Choose(Page->CBSources, ChartTextFunctionAdd);
        Driver.Click(Page->SelectList()->BRightAll);
        bool asked = false;
        Driver.AnswerNextModal([&](TCustomForm& Box) {
            asked = TTestDriver::FindByCaption(&Box, ChartTextApplyChanges) != nullptr;
            Driver.ClickButton(&Box, c.Answer);
        });
        EXPECT_EQ(Page->CloseQuery(), c.CanClose);
        EXPECT_TRUE(asked);
        EXPECT_EQ(Target->FunctionType() != nullptr, c.Applied);
        EXPECT_EQ(Page->BApply->Enabled(), !c.CanClose);
        EXPECT_TRUE(!c.CanClose || Page->CloseQuery()) << "nothing is pending once answered";
        Driver.Click(Page->SelectList()->BLeftAll);
    }
}

} // namespace
