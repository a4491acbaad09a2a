// A frame cloned in a chart editor that a programmer embeds on the chart window: the clone is a frame of
// its own, with its own (empty) peak list, no marks of the original, and its own title in what the window
// saves; closing the window frees every peak list once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/ChartDocument.h"
#include "analysis/UnitTypes.h"
#include "chart/PlotLisB.h"
#include "chart_dialogs/PlotEditCha.h"
#include "platform/ui/Button.h"
#include "tests/analysis/ChartWindowFixture.h"

using namespace plat;
using namespace chart;
using namespace chart_window_test;

namespace {

class ChartWindowClone : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        std::vector<double> y;
        for (int i = 0; i < 256; ++i)
            y.push_back(i % 32 == 16 ? 90 : 10);
        A = LoadLive(y);
        ASSERT_NE(A, nullptr);
        PeaksOfA = TfmChart::PeaksOf(A);
        ASSERT_NE(PeaksOfA, nullptr);
        PeaksOfA->AddPeak(16);
        PeaksOfA->AddPeak(48);
    }
    void TearDown() override {
        Editor.reset();
        ChartWindowTest::TearDown();
    }

    // Clones A with the editor's Clone button, as the user of such a program does.
    TChartSeries* CloneInEditor() {
        Editor.reset(NewForm<TChartEditForm>(nullptr));
        Editor->AssignChart(Form->Chart1);
        Editor->Show();
        Driver.Pump();
        Editor->LBSeries->FocusSeries(A);
        Editor->LBSeriesRefreshButtons(Editor->LBSeries);
        EXPECT_TRUE(Editor->BCloneSeries->Enabled());
        Driver.Click(Editor->BCloneSeries);
        Driver.Pump();
        Editor.reset();
        EXPECT_EQ(Form->FrameCount(), 2);
        if (Form->FrameCount() != 2)
            return nullptr;
        TChartSeries* clone = Form->Frame(1);
        EXPECT_EQ(clone->Count(), A->Count());
        // The window draws once the editor went.
        Driver.Pump();
        EXPECT_TRUE(Driver.Render(Form));
        return clone;
    }

    TChartSeries* A = nullptr;
    analysis::TPeaksObject* PeaksOfA = nullptr;
    std::unique_ptr<TChartEditForm> Editor;
};

TEST_F(ChartWindowClone, TheCloneHasItsOwnPeakListAndDrawsNoMarksOfTheOriginal) {
    TChartSeries* clone = CloneInEditor();
    ASSERT_NE(clone, nullptr);
    analysis::TPeaksObject* peaks = TfmChart::PeaksOf(clone);
    ASSERT_NE(peaks, nullptr) << "the window takes the clone as a frame of its own";
    EXPECT_NE(peaks, PeaksOfA);
    EXPECT_EQ(peaks->PeakCount(), 0);
    EXPECT_EQ(TfmChart::PeaksOf(A), PeaksOfA);
    EXPECT_EQ(PeaksOfA->PeakCount(), 2);
    // The original marks its two peaks; the clone marks none of its points.
    EXPECT_FALSE(A->GetMarkText(16).empty());
    EXPECT_TRUE(A->GetMarkText(17).empty());
    int marked = 0;
    for (int i = 0; i < clone->Count(); ++i)
        marked += clone->GetMarkText(i).empty() ? 0 : 1;
    EXPECT_EQ(marked, 0);
    // Peaks found on the clone are its own.
    peaks->AddPeak(48);
    EXPECT_FALSE(clone->GetMarkText(48).empty());
    EXPECT_EQ(PeaksOfA->PeakCount(), 2);
}

TEST_F(ChartWindowClone, TheCloneIsSavedUnderItsOwnTitleWithoutTheOriginalsPeaks) {
    TChartSeries* clone = CloneInEditor();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(A->Title(), "FRAME 1");
    EXPECT_EQ(clone->Title(), "FRAME 2") << "the next frame number, as the list shows it";
    EXPECT_EQ(Form->NextFrameNumber(), 3);

    const std::string file = TestOutputDir("analysis") + "/clone.xml";
    ASSERT_TRUE(Form->SaveChartDocument(file));
    TChartDocument doc;
    ASSERT_TRUE(ReadChartDocument(file, doc));
    ASSERT_EQ(doc.Frames.size(), 2u);
    EXPECT_EQ(doc.Frames[0].Title, "FRAME 1");
    EXPECT_EQ(doc.Frames[0].Maxima, (std::vector<int>{16, 48}));
    EXPECT_EQ(doc.Frames[1].Title, "FRAME 2");
    EXPECT_TRUE(doc.Frames[1].Maxima.empty());
    EXPECT_EQ(doc.Frames[1].Y, doc.Frames[0].Y);
}

// Each peak list is freed once: a list freed twice ends the process (the C library aborts, or it
// crashes), so the window is closed in a child process that must end normally.
TEST_F(ChartWindowClone, ClosingTheWindowFreesEachPeakListOnce) {
    TChartSeries* clone = CloneInEditor();
    ASSERT_NE(clone, nullptr);
    EXPECT_EXIT(
        {
            Form->Close();
            Driver.Pump();
            if (Form)
                Form->Free();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // And a frame the editor deletes takes only its own list: the clone's going leaves A its peaks.
    clone->Free();
    Driver.Pump();
    EXPECT_EQ(TfmChart::PeaksOf(A), PeaksOfA);
    EXPECT_EQ(PeaksOfA->PeakCount(), 2);
    EXPECT_TRUE(Driver.Render(Form));
}

} // namespace
