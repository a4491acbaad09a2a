// What the tests of the series type editors share: a chart to hold the series, and a shown page to embed
// an editor in as the series page does (client-aligned on a tab, the series in its Tag).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/Chart.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Edit.h"
#include "platform/ui/StandardClasses.h"
#include "tests/chart_dialogs/PageHost.h"

class SeriesEditorTest : public ::testing::Test {
protected:
    static constexpr chart::TColor clGreen = 0x008000;

    SeriesEditorTest(int HostWidth, int HostHeight) : FHostWidth(HostWidth), FHostHeight(HostHeight) {}

    void SetUp() override {
        plat::RegisterStandardClasses();
        chart::RegisterChartDialogClasses();
        Chart = std::make_unique<chart::TChart>(nullptr);
        Chart->SetView3D(false);
        Host = std::make_unique<TPageHost>("Format", FHostWidth, FHostHeight);
    }

    // A series of the chart with a few points, in green.
    template <class S> S* AddSeries() {
        auto* series = new S(Chart.get());
        Chart->AddSeries(series);
        series->FillSampleValues(6);
        series->SetSeriesColor(clGreen);
        return series;
    }

    template <class E> E* Embed(chart::TChartSeries* Series) {
        auto* editor = plat::NewForm<E>(Host->Form);
        editor->SetAlign(plat::alClient);
        chart::EmbedForm(editor, Host->Sheet, Series);
        Driver.Pump();
        return editor;
    }

    // Answers the colour dialog the next click opens with a colour of that red and no green or blue.
    void AnswerColor(int Red) {
        Driver.AnswerNextModal([this, Red](plat::TCustomForm& form) {
            dynamic_cast<plat::TEdit*>(form.FindComponent("RedEdit"))->SetTextProp(std::to_string(Red));
            dynamic_cast<plat::TEdit*>(form.FindComponent("GreenEdit"))->SetTextProp("0");
            dynamic_cast<plat::TEdit*>(form.FindComponent("BlueEdit"))->SetTextProp("0");
            Driver.ClickButton(&form, "OK");
        });
    }

    void SavePicture(const std::string& Name) {
        plat::TTestDriver::SavePng(*Driver.Render(Host->Form),
                                   plat::TestOutputDir("chart-editor/pages") + "/editors1-" + Name + ".png");
    }

    plat::TTestDriver Driver;
    std::unique_ptr<chart::TChart> Chart;
    // Goes first, with the editors on it.
    std::unique_ptr<TPageHost> Host;

private:
    int FHostWidth;
    int FHostHeight;
};
