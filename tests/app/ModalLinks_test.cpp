// The main window's modal places as rows of a table: what the handler works on after its dialog goes
// while the dialog shows, freed as a program's timer would; then the user answers. Nothing is done on
// what went and nothing crashes. Each row is a test of its own: <Holder>_<What>_<How>.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "analysis/ChartDocument.h"
#include "analysis/UnitChart.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"
#include "tests/app/ProgramFixture.h"

using namespace plat;

namespace app_modal_links {

class ProgramModalLinks;

struct TModalCase {
    const char* Holder;
    const char* What;
    std::function<void(ProgramModalLinks&)> Run;
};

std::string CaseName(const ::testing::TestParamInfo<TModalCase>& Info) {
    return std::string(Info.param.Holder) + "_" + Info.param.What + "_FreedFromTimer";
}

std::ostream& operator<<(std::ostream& os, const TModalCase& Case) {
    return os << Case.Holder << ", " << Case.What;
}

class ProgramModalLinks : public ProgramWindows, public ::testing::WithParamInterface<TModalCase> {
public:
    using ProgramWindows::Driver;
    using ProgramWindows::Folder;

    // Answers the next file dialog with Name after Free ran inside its loop.
    void AnswerFileAfter(std::function<void()> Free, const std::string& Name) {
        Driver.AnswerNextModal([this, Free, Name](TCustomForm& form) {
            TPersistentRef<TCustomForm> shown(&form);
            Driver.Pump();
            Free();
            Driver.Pump();
            if (!shown)
                return;
            dynamic_cast<TEdit*>(form.FindComponent("FileNameEdit"))->SetTextProp(Name);
            dynamic_cast<TButton*>(form.FindComponent("OKButton"))->Click();
        });
    }

    // A chart window with one frame, selected, active in the main window.
    TfmChart* ChartWithFrame() {
        TChartDocument doc;
        doc.Frames.push_back({"FRAME 1", 0xFF, 3, {0, 1, 2}, {1, 3, 2}, {}, {}});
        TfmChart* chart = fmMain->NewChartWindow("Chart 1");
        EXPECT_TRUE(chart->LoadChartDocument(doc));
        chart->mi_nearestnoneClick(nullptr);
        Driver.Pump();
        EXPECT_EQ(fmMain->ActiveMDIChild(), chart);
        return chart;
    }
};

TEST_P(ProgramModalLinks, Row) {
    GetParam().Run(*this);
}

const TModalCase kRows[] = {
    // Save Chart: the active chart window closes (by a program's code) while the file is asked for.
    {"SaveChart", "Window",
     [](ProgramModalLinks& T) {
         TfmChart* chart = T.ChartWithFrame();
         ASSERT_NE(chart, nullptr);
         const std::string file = T.Folder + "/saved.xml";
         T.AnswerFileAfter([chart] { chart->Free(); }, file);
         fmMain->SaveChart1->Click();
         T.Driver.Pump();
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(fmMain->MDIChildCount(), 0);
         EXPECT_FALSE(std::filesystem::exists(file));
         ASSERT_TRUE(T.Driver.Render(fmMain->Handle()));
     }},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, ProgramModalLinks, ::testing::ValuesIn(kRows), CaseName);

} // namespace app_modal_links
