// The table of what a dialog, list or tree holds and what becomes of it when that goes: each row names
// the holder, what goes and how it goes, and is a test of its own (`LinksTest.<Holder>/<row>`), so that
// one sanitizer report hides no other row. Rows live beside the holders they work (Links*_test.cpp) and
// join the one table through INSTANTIATE_TEST_SUITE_P(<Holder>, LinksTest, ...); the test itself
// (Links_test.cpp) runs the row's scenario. Under the sanitizers a holder that still acts on what went
// reads freed memory here; in any build the row checks what the user then sees.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "chart/Chart.h"
#include "chart/PlotEngineAxis.h"
#include "chart/Series.h"
#include "chart/SeriesPoint.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotEditCha.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/PlotGally.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"

namespace links_table {

// How the object goes.
enum class THow {
    FreedInCode,     // a programmer's code frees it while the holder shows (no dialog is modal)
    FreedFromTimer,  // freed from inside a modal dialog's loop, as a timer would, before the user answers
    DeletedByEditor, // the user deletes it with the editor's own Delete or a page's own button
};

inline const char* HowName(THow How) {
    switch (How) {
    case THow::FreedInCode:
        return "FreedInCode";
    case THow::FreedFromTimer:
        return "FreedFromTimer";
    case THow::DeletedByEditor:
        return "DeletedByEditor";
    }
    return "?";
}

class LinksTest;

struct TLinkCase {
    const char* Holder; // the dialog, list or tree that holds
    const char* What;   // what goes: Series, Chart, CustomAxis, Tool, Grid...
    THow How;
    // The whole scenario: hold, let it go as How says, then work the holder as the user would and check
    // what they see.
    std::function<void(LinksTest&)> Run;
};

// The test name: <Holder>_<What>_<How>, all identifier characters.
inline std::string CaseName(const ::testing::TestParamInfo<TLinkCase>& Info) {
    std::string name = std::string(Info.param.Holder) + "_" + Info.param.What + "_" + HowName(Info.param.How);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = '_';
    return name;
}

inline std::ostream& operator<<(std::ostream& os, const TLinkCase& Case) {
    return os << Case.Holder << ", " << Case.What << " " << HowName(Case.How);
}

// A settings folder of the test's own, where the editors remember their sizes: Make in SetUp, Remove in
// TearDown, which puts the previous one back.
struct TSettingsFolder {
    void Make() {
        char tmpl[] = "/tmp/lumetra-links-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            OldXdg = old;
        setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
    }
    void Remove() {
        OldXdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", OldXdg.c_str(), 1);
        std::filesystem::remove_all(Dir);
    }
    std::string Dir, OldXdg;
};

// A form with a chart of two line series (A and B), shown on the headless display, and a settings folder
// of its own.
class LinksTest : public ::testing::TestWithParam<TLinkCase> {
public:
    void SetUp() override {
        Settings.Make();
        plat::RegisterStandardClasses();
        chart::RegisterChartDialogClasses();
        Form = plat::NewForm<plat::TForm>(plat::Application);
        Form->SetBounds(10, 10, 760, 420);
        Chart = new chart::TChart(Form);
        Chart->SetName("Chart1");
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 400, 300);
        Chart->SetView3D(false);
        A = AddSeries("Series1", "A", 2);
        B = AddSeries("Series2", "B", 6);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override {
        // Whatever a row left open goes before the form it may point at.
        Editor.reset();
        delete Form;
        Settings.Remove();
    }

    chart::TLineSeries* AddSeries(const std::string& Name, const std::string& Title, double Base) {
        auto* s = new chart::TLineSeries(Form);
        s->SetName(Name);
        s->SetTitle(Title);
        for (int i = 0; i < 6; ++i)
            s->AddXY(i, Base + i % 3, "P" + std::to_string(i));
        Chart->AddSeries(s);
        return s;
    }

    // A custom vertical axis that B is bound to.
    chart::TChartAxis* AddCustomAxis() {
        auto* axis = static_cast<chart::TChartAxis*>(Chart->CustomAxes()->Add());
        axis->SetHorizontal(false);
        axis->SetPositionPercent(50);
        B->SetCustomVertAxis(axis);
        return axis;
    }

    // The chart editor as the user opens it, shown without a modal loop; the fixture frees it.
    chart::TChartEditForm* OpenEditor() {
        Editor.reset(plat::NewForm<chart::TChartEditForm>(nullptr));
        Editor->AssignChart(Chart);
        Editor->Show();
        Driver.Pump();
        return Editor.get();
    }

    // Paints the chart and moves the mouse over it, as the next thing the user does.
    void UseChart() {
        if (!Chart)
            return;
        Chart->Invalidate();
        Driver.Pump();
        Driver.Render(Chart);
    }

    // Renders what the user sees and keeps it as test-output/links/<row>.png, to be looked at.
    void KeepPicture(plat::TControl* Shown, const std::string& Suffix = "") {
        Driver.Pump();
        const auto picture = Driver.Render(Shown);
        ASSERT_TRUE(picture);
        plat::TTestDriver::SavePng(
            *picture, plat::TestOutputDir("links") + "/" +
                          CaseName(::testing::TestParamInfo<TLinkCase>(GetParam(), 0)) + Suffix + ".png");
    }

    // Frees the chart and forgets it.
    void FreeChart() {
        Chart->Free();
        Chart = nullptr;
    }

    plat::TTestDriver Driver;
    TSettingsFolder Settings;
    plat::TForm* Form = nullptr;
    chart::TChart* Chart = nullptr;
    chart::TLineSeries* A = nullptr;
    chart::TLineSeries* B = nullptr;
    std::unique_ptr<chart::TChartEditForm> Editor;
};

// Answers the next series gallery: Change runs inside its loop, as a timer would; then, unless the gallery
// went with it, the user clicks the point kind's cell and presses OK or Cancel.
inline void AnswerGallery(LinksTest& T, std::function<void()> Change, bool Ok = true) {
    T.Driver.AnswerNextModal([&T, Change, Ok](plat::TCustomForm& form) {
        auto* gallery = dynamic_cast<chart::TPlotGallery*>(&form);
        ASSERT_NE(gallery, nullptr);
        plat::TPersistentRef<chart::TPlotGallery> shown(gallery);
        T.Driver.Pump();
        Change();
        T.Driver.Pump();
        if (!shown)
            return; // it went with its owner: nothing left to answer
        chart::TChartGalleryPanel* panel = gallery->ChartGalleryPanel1;
        for (int i = 0; i < panel->Charts().Count(); ++i) {
            chart::TGalleryChart* cell = panel->Charts().Chart(i);
            if (cell->SeriesCount() > 0 &&
                &cell->SeriesAt(0)->ClassType() == &chart::TPointSeries::StaticClass())
                T.Driver.Click(cell);
        }
        T.Driver.Click(Ok ? gallery->BOk : gallery->BCancel);
    });
}

} // namespace links_table
