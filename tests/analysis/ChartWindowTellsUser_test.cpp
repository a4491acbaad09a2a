// What a chart window leaves undone it says: frames a loaded chart or an import turns away, and a Save
// Chart that has nothing to write.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
    // The next task dialog of the window (or of the form Source names) is answered with OK and what it
    // said is kept; its picture goes to the application's test output when a name is given.
    void AnswerTaskDialog(TTold& Told, const std::string& Picture = {},
                          std::function<ui::TCustomKvxTaskDialog*()> Source = {}) {
        Driver.AnswerNextModal([this, &Told, Picture, Source](TCustomForm& dialog) {
            const ui::TCustomKvxTaskDialog* told = Source ? Source() : Form->KvxTaskDialog1;
            ++Told.Dialogs;
            Told.Title = told->Title();
            Told.Instruction = told->Instruction();
            Told.Content = told->Content();
            if (!Picture.empty()) {
                Driver.Pump();
                TTestDriver::SavePng(*Driver.Render(dialog.Handle()), TestOutputDir("app") + "/" + Picture);
            }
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

// A chart document as a user may have one: the second frame was measured with another sensor, the third
// holds no points, the fourth's list lies about its count.
const char* const kMixedChart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<chart>\r\n"
    "  <XAxis Title=\"nm\" Format=\"\" Xmultipler=\"0\" Inverted=\"0\"/>\r\n"
    "  <YAxis Title=\"counts\" Format=\"\" MaxValue=\"0\" Relative=\"0\"/>\r\n"
    "  <Frames Count=\"5\">\r\n"
    "    <Frame Title=\"first\" Color=\"255\" MaxYValue=\"3\">\r\n"
    "      <points Count=\"3\"><point index=\"0\" X=\"1\" Y=\"1\"/><point index=\"1\" X=\"2\" Y=\"2\"/>"
    "<point index=\"2\" X=\"3\" Y=\"3\"/></points>\r\n"
    "    </Frame>\r\n"
    "    <Frame Title=\"other &amp; sensor\" Color=\"0\" MaxYValue=\"2\">\r\n"
    "      <points Count=\"2\"><point index=\"0\" X=\"1\" Y=\"1\"/><point index=\"1\" X=\"2\" Y=\"2\"/>"
    "</points>\r\n"
    "    </Frame>\r\n"
    "    <Frame Title=\"empty\" Color=\"0\" MaxYValue=\"0\"><points Count=\"0\"/></Frame>\r\n"
    "    <Frame Title=\"torn\" Color=\"0\" MaxYValue=\"0\">\r\n"
    "      <points Count=\"3\"><point index=\"0\" X=\"1\" Y=\"1\"/></points>\r\n"
    "    </Frame>\r\n"
    "    <Frame Title=\"last\" Color=\"65280\" MaxYValue=\"6\">\r\n"
    "      <points Count=\"3\"><point index=\"0\" X=\"1\" Y=\"4\"/><point index=\"1\" X=\"2\" Y=\"5\"/>"
    "<point index=\"2\" X=\"3\" Y=\"6\"/></points>\r\n"
    "    </Frame>\r\n"
    "  </Frames>\r\n"
    "  <TextBoxes Count=\"0\"/>\r\n"
    "</chart>\r\n";

TEST_F(ChartWindowTells, LoadChartSaysWhichFramesItLeftOutAndWhyAndLoadsTheRest) {
    const std::string file = TellsUserScratch("mixed-load.xml");
    WriteFileAtomically(file, std::string(kMixedChart));
    TTold told;
    AnswerTaskDialog(told, "load-chart-left-out-frames.png");
    ASSERT_TRUE(Form->LoadChartDocument(file));
    ASSERT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(Form->Frame(0)->Title(), "first");
    EXPECT_EQ(Form->Frame(1)->Title(), "last");
    EXPECT_EQ(Form->Chart1->LeftAxis()->Title()->Caption(), "counts");
    EXPECT_EQ(told.Dialogs, 1);
    EXPECT_EQ(told.Title, "Load Chart");
    EXPECT_EQ(told.Instruction, "Not every frame was loaded");
    EXPECT_EQ(told.Content, "\"other & sensor\": 2 points, the frames of this window have 3.\n"
                            "\"empty\": it holds no points.\n"
                            "\"torn\": it could not be read from the file.");

    // A document whose frames all fit loads without a word.
    TTold none;
    AnswerTaskDialog(none);
    TChartDocument whole;
    whole.Frames = {FrameOf("a", 4), FrameOf("b", 4)};
    WriteChartDocument(whole, file);
    ASSERT_TRUE(Form->LoadChartDocument(file));
    EXPECT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(none.Dialogs, 0) << none.Content;
    EXPECT_EQ(Driver.PendingModalAnswers(), 1);
}

namespace {

// A frame element of Points points at x = 1, 2, ...; the Y of point i is Ys[i] where given, else i.
std::string FrameElement(const std::string& Title, int Points, const std::vector<std::string>& Ys = {}) {
    std::string s = "<Frame Title=\"" + Title + "\" Color=\"255\" MaxYValue=\"1\"><points Count=\"" +
                    std::to_string(Points) + "\">";
    for (int i = 0; i < Points; ++i) {
        const std::string y = i < static_cast<int>(Ys.size()) ? Ys[i] : std::to_string(i);
        s += "<point index=\"" + std::to_string(i) + "\" X=\"" + std::to_string(i + 1) + "\" Y=\"" + y +
             "\"/>";
    }
    return s + "</points></Frame>\r\n";
}

std::string ChartText(const std::string& FramesCount, const std::string& Frames) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<chart>\r\n"
           "<XAxis Title=\"nm\" Format=\"\" Xmultipler=\"0\" Inverted=\"0\"/>\r\n"
           "<YAxis Title=\"counts\" Format=\"\" MaxValue=\"0\" Relative=\"0\"/>\r\n"
           "<Frames Count=\"" +
           FramesCount + "\">\r\n" + Frames +
           "</Frames>\r\n<TextBoxes Count=\"1\"><Box left=\"40\" top=\"30\" text=\"note\"/></TextBoxes>\r\n"
           "</chart>\r\n";
}

} // namespace

// Documents from outside: what the format reads is kept (no frame from a list that disagrees with its
// count, 0 for a value that is no number), and the one message says what was not read.
TEST_F(ChartWindowTells, LoadChartSaysWhatItCouldNotRead) {
    const std::string two = FrameElement("a", 3) + FrameElement("b", 3);
    struct TCase {
        const char* Name;
        std::string Text;
        std::vector<std::string> Titles;
        std::vector<double> FirstYs;
        const char* Instruction;
        const char* Content;
        const char* Picture;
    };
    const TCase cases[] = {
        {"count 3, two frames",
         ChartText("3", two),
         {},
         {},
         "Not every frame was loaded",
         "The frame list of the file gives its count as \"3\" but holds 2 frames, so no frame was read.",
         "load-chart-count-mismatch.png"},
        {"count 2, three frames",
         ChartText("2", two + FrameElement("c", 3)),
         {},
         {},
         "Not every frame was loaded",
         "The frame list of the file gives its count as \"2\" but holds 3 frames, so no frame was read.",
         nullptr},
        {"two frames and an element of another name",
         ChartText("2", two + "<Comment text=\"taken on Monday\"/>"),
         {},
         {},
         "Not every frame was loaded",
         "The frame list of the file gives its count as \"2\" but holds 2 frames and 1 other element, so no "
         "frame was read.",
         nullptr},
        {"values that are no number",
         ChartText("2", FrameElement("first & <one>", 3, {"abc", "2,5", ""}) +
                            FrameElement("second", 3, {"0", "1E999"})),
         {"first & <one>", "second"},
         {0, 2.5, 0},
         "Not every value was read",
         "\"first & <one>\": 2 values could not be read and were set to 0.\n"
         "\"second\": 1 value could not be read and was set to 0.",
         "load-chart-unread-values.png"},
        {"a frame left out and values that are no number",
         ChartText("2", FrameElement("first", 3, {"x"}) + FrameElement("short", 2)),
         {"first"},
         {0, 1, 2},
         "Not every frame was loaded",
         "\"short\": 2 points, the frames of this window have 3.\n"
         "\"first\": 1 value could not be read and was set to 0.",
         nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = TellsUserScratch("outside.xml");
        WriteFileAtomically(file, c.Text);
        TTold told;
        AnswerTaskDialog(told, c.Picture ? c.Picture : "");
        ASSERT_TRUE(Form->LoadChartDocument(file));
        std::vector<std::string> titles;
        for (int i = 0; i < Form->FrameCount(); ++i)
            titles.push_back(Form->Frame(i)->Title());
        EXPECT_EQ(titles, c.Titles);
        if (!c.FirstYs.empty()) {
            EXPECT_EQ(YsOf(Form->Frame(0)), c.FirstYs);
        }
        EXPECT_EQ(Form->Chart1->LeftAxis()->Title()->Caption(), "counts") << "the axes are read all the same";
        EXPECT_EQ(told.Dialogs, 1);
        EXPECT_EQ(told.Title, "Load Chart");
        EXPECT_EQ(told.Instruction, c.Instruction);
        EXPECT_EQ(told.Content, c.Content);
    }
}

TEST_F(ChartWindowTells, TheImportDialogSaysAFrameListThatDisagreesAndTheImportSaysUnreadValues) {
    // The dialog lists nothing of a file whose frame list disagrees with its count, and says why.
    const std::string mismatch = TellsUserScratch("mismatch-import.xml");
    WriteFileAtomically(mismatch, ChartText("3", FrameElement("a", 3) + FrameElement("b", 3)));
    int listed = -1;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.Pump();
        auto& dialog = static_cast<TfmImportSample&>(form);
        dialog.ed_fname->SetFileName(mismatch);
        listed = dialog.SampleCheckList->Items()->Count();
        form.SetModalResult(mrCancel);
    });
    TTold told;
    AnswerTaskDialog(told, "import-dialog-count-mismatch.png",
                     [] { return SharedDialog<TfmImportSample>()->KvxTaskDialog1; });
    ClickImport();
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(Form->FrameCount(), 0);
    EXPECT_EQ(told.Dialogs, 1);
    EXPECT_EQ(told.Title, "Import Frame");
    EXPECT_EQ(told.Instruction, "No frame can be imported");
    EXPECT_EQ(
        told.Content,
        "The frame list of the file gives its count as \"3\" but holds 2 frames, so no frame was read.");

    // Ticked frames are imported with what could not be read as 0, and the import says how many.
    const std::string unread = TellsUserScratch("unread-import.xml");
    WriteFileAtomically(unread, ChartText("3", FrameElement("a", 3, {"abc", "", "7,5"}) +
                                                   FrameElement("b", 3) + FrameElement("c", 2)));
    TTold values;
    AnswerImport(unread, {0, 1});
    AnswerTaskDialog(values, "import-frame-unread-values.png");
    ClickImport();
    ASSERT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(YsOf(Form->Frame(0)), (std::vector<double>{0, 0, 7.5}));
    EXPECT_EQ(values.Dialogs, 1);
    EXPECT_EQ(values.Title, "Import Frame");
    EXPECT_EQ(values.Instruction, "Not every value was read");
    EXPECT_EQ(values.Content, "\"a\": 2 values could not be read and were set to 0.");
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
