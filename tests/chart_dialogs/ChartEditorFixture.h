// What the chart editor's tests share: a settings folder of their own, a shown chart of a line, a bar
// and a pie series with two tools, and the editor opened on it (shown as a plain form, or modally through
// the editor component with the test's answer).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "chart/Chart.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcsServices.h"
#include "chart/PlotTools.h"
#include "chart/PlotToolsCursor.h"
#include "chart/Series.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesPie.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotEditCha.h"
#include "platform/rtl/Registry.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"

class ChartEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A settings folder of its own: remembered sizes must not leak into tests running beside it.
        char tmpl[] = "/tmp/lumetra-chart-editor-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            OldXdg = old;
        setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
        plat::RegisterStandardClasses();
        chart::RegisterChartDialogClasses();
        Host = plat::NewForm<plat::TForm>(plat::Application);
        Host->SetBounds(20, 20, 420, 320);
        Chart = new chart::TChart(Host);
        Chart->SetName("Chart1");
        Chart->SetParent(Host);
        Chart->SetAlign(plat::alClient);
        Line = AddSeries(new chart::TLineSeries(Host), "Series1", "Line");
        Bar = AddSeries(new chart::TBarSeries(Host), "Series2", "Bar");
        Pie = AddSeries(new chart::TPieSeries(Host), "Series3", "Pie");
        Annotation = new chart::TAnnotationTool(Host);
        Annotation->SetText("Note");
        Chart->Tools()->Add(Annotation);
        Cursor = new chart::TCursorTool(Host);
        Chart->Tools()->Add(Cursor);
        Host->Show();
        Driver.Pump();
    }
    void TearDown() override {
        delete Editor;
        delete Host;
        OldXdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", OldXdg.c_str(), 1);
        std::filesystem::remove_all(Dir);
    }

    template <class T> T* AddSeries(T* Series, const std::string& Name, const std::string& Title) {
        Series->SetName(Name);
        Series->SetTitle(Title);
        for (int i = 0; i < 5; ++i)
            Series->Add(3 + (i * 7 + Name.size()) % 5, "P" + std::to_string(i));
        Chart->AddSeries(Series);
        return Series;
    }

    // The editor as its component makes it, shown without a modal loop; Prepare runs before it shows.
    chart::TChartEditForm* OpenEditor(const std::function<void(chart::TChartEditForm&)>& Prepare = {}) {
        Editor = plat::NewForm<chart::TChartEditForm>(nullptr);
        Editor->AssignChart(Chart);
        Editor->SetupHelp();
        if (Prepare)
            Prepare(*Editor);
        Editor->Show();
        Driver.Pump();
        return Editor;
    }

    // Opens the editor through the chart's editor component and runs Answer while it is shown modally;
    // Answer closes it (Escape when it leaves it open).
    void ExecuteEditor(chart::TChartEditor& Component,
                       const std::function<void(chart::TChartEditForm&)>& Answer) {
        Driver.AnswerNextModal([this, Answer](plat::TCustomForm& form) {
            auto* editor = dynamic_cast<chart::TChartEditForm*>(&form);
            ASSERT_NE(editor, nullptr);
            Driver.Pump();
            Answer(*editor);
            if (editor->Showing())
                Driver.PressKey(plat::VK_ESCAPE);
        });
        Component.Execute();
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    }

    // Opens the series on the editor's series page as the user does: a double click on its row of the
    // series list.
    void EditSeries(chart::TChartEditForm& Editor, chart::TChartSeries* Series) {
        for (auto [pages, tab] :
             {std::pair{Editor.MainPage, Editor.TabChart}, {Editor.SubPage, Editor.TabSeriesList}})
            Driver.Click(pages, pages->TabRect(tab->TabIndex()).CenterPoint());
        Editor.LBSeries->FocusSeries(Series);
        const plat::TRect row = Editor.LBSeries->ItemRect(Editor.LBSeries->ItemIndex());
        Driver.DoubleClick(Editor.LBSeries, plat::TPoint(Editor.LBSeries->SectionLeft(chart::lbsTitle) + 8,
                                                         row.CenterPoint().Y));
        Driver.Pump();
        ASSERT_EQ(Editor.MainPage->ActivePage(), Editor.TabSeries);
        ASSERT_NE(Editor.SeriesPage, nullptr);
        ASSERT_EQ(Editor.SeriesPage->EditedSeries, Series);
    }

    static void WriteSetting(const std::string& Name, int Value) {
        plat::TRegistry reg;
        reg.SetRootKey(plat::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(chart::PlotEditorKey, true));
        reg.WriteInteger(Name, Value);
    }
    // The stored value, or -1 when there is none.
    static int ReadSetting(const std::string& Name) {
        plat::TRegistry reg;
        reg.SetRootKey(plat::HKEY_CURRENT_USER);
        if (!reg.OpenKeyReadOnly(chart::PlotEditorKey) || !reg.ValueExists(Name))
            return -1;
        return reg.ReadInteger(Name);
    }

    std::string Dir, OldXdg;
    plat::TTestDriver Driver;
    plat::TForm* Host = nullptr;
    chart::TChart* Chart = nullptr;
    chart::TLineSeries* Line = nullptr;
    chart::TBarSeries* Bar = nullptr;
    chart::TPieSeries* Pie = nullptr;
    chart::TAnnotationTool* Annotation = nullptr;
    chart::TCursorTool* Cursor = nullptr;
    chart::TChartEditForm* Editor = nullptr;
};
