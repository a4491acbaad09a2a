// What the tests of the series page share: the page embedded in a shown host form as the chart editor
// holds it, over a chart of its own, and a picture of the host for review.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/Chart.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"

class SeriesPageFixture : public ::testing::Test {
protected:
    explicit SeriesPageFixture(int HostWidth = 420, int HostHeight = 300)
        : FHostWidth(HostWidth), FHostHeight(HostHeight) {}

    void SetUp() override {
        plat::RegisterStandardClasses();
        Chart = std::make_unique<chart::TChart>(nullptr);
        Host = plat::NewForm<plat::TForm>(plat::Application);
        Host->SetBounds(60, 60, FHostWidth, FHostHeight);
        Host->Show();
        Page = plat::NewForm<chart::TFormPlotSeries>(Host);
    }
    void TearDown() override {
        Host->Free();
        Chart.reset();
    }

    template <class T> T* AddSeries(const std::string& Title, int Count = 6) {
        auto* series = new T(Chart.get());
        series->SetTitle(Title);
        Chart->AddSeries(series);
        series->FillSampleValues(Count);
        return series;
    }

    // As the chart editor does before it edits a series: the combo filled from the chart's series and the
    // page embedded.
    void Embed() {
        for (int i = 0; i < Chart->SeriesCount(); ++i)
            Page->CBSeries->Items()->AddObject(Chart->SeriesAt(i)->Title(), Chart->SeriesAt(i));
        Page->SetAlign(plat::alClient);
        chart::EmbedForm(Page, Host, nullptr);
    }
    // As the chart editor opens the page on a series, or the user picks it in the page's combo.
    void Open(chart::TChartSeries* Series) {
        if (!Page->Parent())
            Embed();
        Page->EditedSeries = Series;
        Page->SelectEditedSeries();
        Driver.Pump();
    }

    // build/test-output/chart-editor/pages/<Prefix><Name>.png
    void SaveHost(const std::string& Prefix, const std::string& Name) {
        Driver.Pump();
        plat::TTestDriver::SavePng(*Driver.Render(Host->Handle()),
                                   plat::TestOutputDir("chart-editor/pages") + "/" + Prefix + Name + ".png");
    }

    plat::TTestDriver Driver;
    std::unique_ptr<chart::TChart> Chart;
    plat::TForm* Host = nullptr;
    chart::TFormPlotSeries* Page = nullptr;

private:
    int FHostWidth, FHostHeight;
};
