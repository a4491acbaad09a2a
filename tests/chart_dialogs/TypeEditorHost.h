// What the tests of the series type editors share: a chart to put series in and a shown form whose "Format"
// page takes the editor with its series in Tag, as the series page embeds it, and pictures of that form.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PageHost.h"
#include "chart/Chart.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/StandardClasses.h"

class TTypeEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::RegisterStandardClasses();
        Chart = std::make_unique<chart::TChart>(nullptr);
        Chart->SetBounds(0, 0, 400, 300);
        Host = std::make_unique<TPageHost>("Format", 380, 250);
    }
    void TearDown() override {
        Host.reset();
        Chart.reset();
    }

    // A series of the chart (which frees it).
    template <class S> S* AddSeries() {
        auto* series = new S(nullptr);
        Chart->AddSeries(series);
        return series;
    }
    template <class T> T* Embed(plat::TObject* Series) {
        auto* editor = plat::NewForm<T>(Host->Form);
        chart::EmbedForm(editor, Host->Sheet, Series);
        Driver.Pump();
        return editor;
    }
    void SavePicture(const std::string& Name) {
        Driver.Pump();
        plat::TTestDriver::SavePng(*Driver.Render(Host->Form->Handle()),
                                   plat::TestOutputDir("chart-editor/pages") + "/editors2-" + Name + ".png");
    }

    plat::TTestDriver Driver;
    std::unique_ptr<chart::TChart> Chart;
    std::unique_ptr<TPageHost> Host;
};
