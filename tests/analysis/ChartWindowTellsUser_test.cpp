// What a chart window leaves undone it says: ticked frames an import turns away, and a Save Chart that
// has nothing to write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/ChartDocument.h"
#include "analysis/UnitLoadSample.h"
#include "platform/rtl/FileUtils.h"
#include "tests/analysis/ChartWindowFixture.h"
#include "ui/controls/HTMLChkList.h"
#include "ui/controls/KvxFileNameEdit.h"
#include "ui/drawing/KvxTaskDialog.h"

using namespace plat;
using namespace chart_window_test;

namespace {

std::string TellsUserScratch(const std::string& Name) {
    const std::string dir = TestOutputDir("analysis") + "/chart-window-tells";
    std::filesystem::create_directories(dir);
    return dir + "/" + Name;
}

TChartDocumentFrame FrameOf(const std::string& Title, int Points) {
    TChartDocumentFrame frame;
    frame.Title = Title;
    for (int i = 0; i < Points; ++i) {
        frame.X.push_back(i);
        frame.Y.push_back(i % 7);
    }
    return frame;
}

struct TTold {
    int Dialogs = 0;
    std::string Title, Instruction, Content;
};

class ChartWindowTells : public ChartWindowTest {
protected:
    // The next task dialog of the window is answered with OK and what it said is kept.
    void AnswerTaskDialog(TTold& Told) {
        Driver.AnswerNextModal([this, &Told](TCustomForm& dialog) {
            ++Told.Dialogs;
            Told.Title = Form->KvxTaskDialog1->Title();
            Told.Instruction = Form->KvxTaskDialog1->Instruction();
            Told.Content = Form->KvxTaskDialog1->Content();
            dialog.SetModalResult(mrOk);
        });
    }

    // The next import dialog lists the file, these rows are ticked by a click on their boxes and Import
    // is pressed.
    void AnswerImport(const std::string& File, const std::vector<int>& Rows) {
        Driver.AnswerNextModal([this, File, Rows](TCustomForm& form) {
            Driver.Pump();
            auto& dialog = static_cast<TfmImportSample&>(form);
            dialog.ed_fname->SetFileName(File);
            ui::THTMLCheckList* list = dialog.SampleCheckList;
            for (int row : Rows) {
                const TRect r = list->ItemRect(row);
                Driver.Click(list, {r.Left + list->CheckAreaWidth(row) / 2, (r.Top + r.Bottom) / 2});
            }
            Driver.ClickButton(&form, "Import");
        });
    }
    void ClickImport() {
        Driver.Click(Form->btn_loadfromfile);
        Driver.Pump();
    }
};

TEST_F(ChartWindowTells, AnImportSaysWhichTickedFramesItLeftOutAndWhy) {
    TChartDocument doc;
    doc.Frames = {FrameOf("long", 2048), FrameOf("short & <odd>", 1024), FrameOf("long too", 2048)};
    const std::string file = TellsUserScratch("mixed.xml");
    WriteChartDocument(doc, file);

    // Into an empty window every frame can be ticked; the first one imported decides the point count.
    TTold told;
    AnswerImport(file, {0, 1, 2});
    AnswerTaskDialog(told);
    ClickImport();
    ASSERT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(Form->Frame(0)->Title(), "long");
    EXPECT_EQ(Form->Frame(1)->Title(), "long too");
    EXPECT_EQ(told.Dialogs, 1);
    EXPECT_EQ(told.Title, "Import Frame");
    EXPECT_EQ(told.Instruction, "Not every ticked frame was imported");
    EXPECT_EQ(told.Content, "\"short & <odd>\": 1024 points, the frames of this window have 2048.");

    // An import that takes every ticked frame says nothing.
    TTold none;
    AnswerImport(file, {2});
    AnswerTaskDialog(none);
    ClickImport();
    EXPECT_EQ(Form->FrameCount(), 3);
    EXPECT_EQ(none.Dialogs, 0) << none.Content;
    EXPECT_EQ(Driver.PendingModalAnswers(), 1) << "the answer for a dialog stays unused";
}

TEST_F(ChartWindowTells, SaveChartOfAWindowWithoutFramesSaysNothingWasSaved) {
    // The user agreed to replace the file; it stays as it was, and the user learns why.
    const std::string file = TellsUserScratch("kept.xml");
    WriteFileAtomically(file, std::string("earlier"));
    TTold told;
    AnswerTaskDialog(told);
    EXPECT_FALSE(ExportChart(Form, file, 4));
    EXPECT_EQ(ReadAllText(file), "earlier");
    EXPECT_EQ(told.Dialogs, 1);
    EXPECT_EQ(told.Title, "Save Chart");
    EXPECT_EQ(told.Instruction, "Nothing was saved");
    EXPECT_EQ(told.Content, "The chart has no frames to save.");
}

} // namespace
