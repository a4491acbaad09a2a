/*
 * Drives a chart window through its document features and checks what comes out: saving and
 * loading XML, importing frames, copying frames between windows and exporting by format code. A
 * test usually fills the fixture's Form, passes a document through a file or memory, then compares
 * the frames of a window or the bytes of a file with what went in. A modal dialog holds up the
 * command that opens it, so its answer is queued with AnswerNextModal before that command runs.
 * Further windows are collected in Others, which TearDown deletes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ChartDocument.h"
#include "analysis/UnitLoadSample.h"
#include "analysis/UnitMovingAvSettings.h"
#include "analysis/UnitTypes.h"
#include "chart/PlotLisB.h"
#include "chart/PlotSelectorTool.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Screen.h"
#include "tests/WorkGrowth.h"
#include "tests/analysis/ChartWindowFixture.h"
#include "ui/controls/HTMLChkList.h"
#include "ui/controls/KvxFileNameEdit.h"
#include "ui/controls/KvxSpin.h"
#include "ui/drawing/KvxTaskDialog.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
using namespace chart;
using namespace chart_window_test;

namespace {

// Creates the folder when it is missing and returns a path inside it. Nothing here deletes old
// files, so one from an earlier run can still be there: a test that checks whether a file was
// written has to remove it first.
std::string Scratch(const std::string& name) {
    const std::string dir = TestOutputDir("analysis") + "/chart-window-documents";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

class ChartDocuments : public ChartWindowTest {
protected:
    // The extra windows are deleted before the base class tears down what it set up. They are raw
    // pointers, so a test must not delete a window it got from NewWindow, or it would be deleted
    // twice.
    void TearDown() override {
        for (TfmChart* other : Others)
            delete other;
        ChartWindowTest::TearDown();
    }

    // The new window is put into Others at once, so it is deleted even when an assertion ends the
    // test early. Pumping lets its pending messages run before the caller uses it.
    TfmChart* NewWindow() {
        auto* form = NewForm<TfmChart>(MdiFrame);
        form->SetBounds(0, 0, 1200, 700);
        Others.push_back(form);
        Driver.Pump();
        return form;
    }

    // Frames A, B, C of three points each, a peak and a valley on B, a user's text box of two lines.
    void FillWindow() {
        // The values are chosen to strain number formatting: fractions that need a decimal
        // separator, a tiny negative number, and one with nine digits before the point and three
        // after it.
        LoadLive({1, 2.5, 3});
        TChartSeries* b = LoadLive({10, 30.25, 20});
        LoadLive({-1e-7, 0, 123456789.125});
        TfmChart::PeaksOf(b)->AddPeak(1);
        TfmChart::PeaksOf(b)->AddValley(0);
        // The ampersand and angle brackets have a meaning of their own in XML, so this caption
        // comes back intact only if the writer escapes them.
        Form->Chart1->BottomAxis()->Title()->SetCaption("Wavelength & <nm>");
        Form->Chart1->BottomAxis()->SetAxisValuesFormat("0.00");
        Form->Chart1->BottomAxis()->SetInverted(true);
        Form->SetXMultiplier(-9);
        // The answer has to be queued before mi_textboxaddClick, because that call returns only
        // once the memo is closed. Return is pressed between the two lines but not after the
        // second.
        Driver.AnswerNextModal([&](TCustomForm& memo) {
            Driver.Pump();
            Driver.Type("first line");
            Driver.PressKey(VK_RETURN);
            Driver.Type("second");
            memo.SetModalResult(mrOk);
        });
        Form->mi_textboxaddClick(nullptr);
        Driver.Pump();
    }

    static std::vector<std::string> Titles(TfmChart* form) {
        std::vector<std::string> titles;
        for (int i = 0; i < form->FrameCount(); ++i)
            titles.push_back(form->Frame(i)->Title());
        return titles;
    }

    // Makes exactly the given rows selected, with current as the item index; no rows and -1 leave
    // nothing selected. The rows are set one by one after the index moves, so whatever that move
    // did to the selection is overwritten.
    void Select(TfmChart* form, const std::vector<int>& rows, int current) {
        form->ChartListBox1->UnselectAll();
        form->ChartListBox1->SetItemIndex(current);
        for (int i = 0; i < form->ChartListBox1->Count(); ++i)
            form->ChartListBox1->SetSelected(i, std::find(rows.begin(), rows.end(), i) != rows.end());
    }

    // Windows made by NewWindow, owned here until TearDown. Pointers to them therefore stay valid
    // for the whole test, also across loop passes.
    std::vector<TfmChart*> Others;
};

TEST_F(ChartDocuments, SavedWindowLoadsIntoANewWindowAndSavesToTheSameBytes) {
    FillWindow();
    ASSERT_EQ(Form->FrameCount(), 3);
    const std::string saved = TestOutputDir("app") + "/chart.xml";
    const std::string reloaded = TestOutputDir("app") + "/chart-reloaded.xml";
    ASSERT_TRUE(Form->SaveChartDocument(saved));

    const std::string text = ReadAllText(saved);
    EXPECT_EQ(text.find("ChartTool3"), std::string::npos);
    EXPECT_EQ(text.find("0 @ 0"), std::string::npos) << "the nearest-point label is no text box";
    EXPECT_NE(text.find("<TextBoxes Count=\"1\">"), std::string::npos);
    // Each line of the box is stored with a carriage return behind it, the last one too, although
    // the user pressed Return only once.
    EXPECT_NE(text.find("text=\"first line\rsecond\r\""), std::string::npos) << text;

    TfmChart* copy = NewWindow();
    ASSERT_TRUE(copy->LoadChartDocument(saved));
    EXPECT_EQ(Titles(copy), Titles(Form));
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(copy->Frame(f)->SeriesColor(), Form->Frame(f)->SeriesColor());
        EXPECT_EQ(YsOf(copy->Frame(f)), YsOf(Form->Frame(f)));
    }
    EXPECT_EQ(TfmChart::PeaksOf(copy->Frame(1))->PeakAt(0), 1);
    EXPECT_EQ(TfmChart::PeaksOf(copy->Frame(1))->ValleyAt(0), 0);
    EXPECT_EQ(copy->Chart1->BottomAxis()->Title()->Caption(), "Wavelength & <nm>");
    EXPECT_EQ(copy->Chart1->BottomAxis()->AxisValuesFormat(), "0.00");
    EXPECT_TRUE(copy->Chart1->BottomAxis()->Inverted());
    EXPECT_EQ(copy->XMultiplier(), -9);
    EXPECT_EQ(copy->NextFrameNumber(), 1) << "loading is no command that makes frames";
    EXPECT_EQ(copy->Chart1->Tools()->Items(copy->Chart1->Tools()->Count() - 1), copy->ChartTool5)
        << "the selector stays last";

    // Saving the copy again catches what the checks above do not name: a property that is written
    // but not restored on load would make the second file differ from the first.
    ASSERT_TRUE(copy->SaveChartDocument(reloaded));
    EXPECT_EQ(ReadAllText(reloaded), text);
}

// A colleague's window, saved under another locale than the one it is loaded under, loads as it was:
// every fraction, the relative state and its reference.
TEST_F(ChartDocuments, SavedUnderOneLocaleLoadsUnderTheOtherAsTheSameFrames) {
    FillWindow();
    Form->btn_relative->SetDown(true);
    Form->btn_relativeClick(nullptr);
    ASSERT_TRUE(Form->RelativeMode());
    TFormatSettings german; // the separators de_DE.UTF-8 gives
    german.DecimalSeparator = ',';
    german.ThousandSeparator = '.';
    // Relative values have more digits than a document keeps: the frames to match are those a window
    // loads from a document written and read under one locale.
    const struct {
        const char* Name;
        // The settings in force while Form saves and while the new window loads.
        TFormatSettings Writer, Reader;
    } cases[] = {{"C to C", TFormatSettings{}, TFormatSettings{}},
                 {"de_DE.UTF-8 to C", german, TFormatSettings{}},
                 {"C to de_DE.UTF-8", TFormatSettings{}, german}};
    // The window loaded in the first case, where writer and reader share one locale. Later cases
    // must match its Y values exactly, which shows that the locale changes nothing even where the
    // document rounds.
    TfmChart* same = nullptr;
    int dialogs = 0;
    // No dialog is expected. Should one open, this answer closes it and counts it, so the test
    // fails on the count at the end.
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        ++dialogs;
        dialog.SetModalResult(mrOk);
    });
    const auto xsOf = [](TChartSeries* frame) {
        std::vector<double> x;
        for (int i = 0; i < frame->Count(); ++i)
            x.push_back(frame->XValues()->Items(i));
        return x;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = Scratch("locale.xml");
        {
            // The inner block ends the writer's settings before the reader's begin, so the load
            // cannot run under the locale of the save.
            TScopedFormatSettings writer(c.Writer);
            ASSERT_TRUE(Form->SaveChartDocument(file));
        }
        TScopedFormatSettings reader(c.Reader);
        TfmChart* copy = NewWindow();
        ASSERT_TRUE(copy->LoadChartDocument(file));
        if (!same)
            same = copy;
        ASSERT_EQ(Titles(copy), Titles(Form));
        for (int f = 0; f < Form->FrameCount(); ++f) {
            EXPECT_EQ(xsOf(copy->Frame(f)), xsOf(Form->Frame(f))) << f;
            EXPECT_EQ(YsOf(copy->Frame(f)), YsOf(same->Frame(f))) << f;
            // Against the original window only closeness can be asked, since the document rounds
            // relative values. The tolerance alone would be too weak: -1e-7 as a percentage of
            // 123456789.125 is about -8.1e-14, smaller than 1e-12, so it is the exact comparison
            // with same that covers such values.
            for (int i = 0; i < Form->Frame(f)->Count(); ++i)
                EXPECT_NEAR(copy->Frame(f)->YValues()->Items(i), Form->Frame(f)->YValues()->Items(i), 1e-12);
        }
        EXPECT_TRUE(copy->RelativeMode());
        EXPECT_EQ(copy->ReferenceMax(), Form->ReferenceMax());
    }
    EXPECT_EQ(dialogs, 0) << "nothing to report";
}

TEST_F(ChartDocuments, LoadKeepsTheWindowForAForeignFileAndReplacesItsFramesOtherwise) {
    LoadLive({1, 2, 3});
    const std::string foreign = Scratch("foreign.xml");
    // This is well-formed XML, but its root is Chart with a capital C, where the broken file below
    // begins with chart. A foreign file is turned down with a false result, while one that breaks
    // off in the middle raises an exception; the window keeps its frame in both cases.
    WriteFileAtomically(foreign, std::string("<?xml version=\"1.0\"?><Chart><Frames Count=\"0\"/></Chart>"));
    EXPECT_FALSE(IsChartDocument(foreign));
    EXPECT_FALSE(Form->LoadChartDocument(foreign));
    EXPECT_EQ(Form->FrameCount(), 1);

    const std::string broken = Scratch("broken.xml");
    WriteFileAtomically(broken, std::string("<chart><Frames Count=\"1\"><Frame"));
    EXPECT_THROW(Form->LoadChartDocument(broken), Exception);
    EXPECT_EQ(Form->FrameCount(), 1) << "a file that fails to parse changes nothing";
    EXPECT_EQ(Screen->Cursor(), crDefault) << "the hourglass goes with the error";

    // A relative document stays relative; its frames replace the window's.
    TChartDocument doc;
    // The reference is stored beside the values and cannot be derived from them: Y holds
    // percentages, so 50 and 100 stand for 1000 and 2000 counts. Loading keeps both as they are,
    // and the window takes over the relative state.
    doc.ReferenceMax = 2000;
    doc.Relative = true;
    TChartDocumentFrame frame;
    frame.Title = "rel";
    frame.X = {0, 1};
    frame.Y = {50, 100};
    doc.Frames = {frame};
    const std::string relative = Scratch("relative.xml");
    WriteChartDocument(doc, relative);
    ASSERT_TRUE(Form->LoadChartDocument(relative));
    EXPECT_EQ(Titles(Form), std::vector<std::string>{"rel"});
    EXPECT_TRUE(Form->RelativeMode());
    EXPECT_EQ(Form->ReferenceMax(), 2000);
    EXPECT_EQ(YsOf(Form->Frame(0)), (std::vector<double>{50, 100}));

    // A document made in memory: the first whole frame decides the point count.
    TChartDocument mixed;
    // Traced through the load: the frame of 0 points is left out as empty, the first frame of 2
    // sets the count, the frame of 3 does not fit, and the last frame of 2 joins.
    for (size_t points : {0, 2, 3, 2}) {
        TChartDocumentFrame f;
        f.Title = std::to_string(points);
        f.X.assign(points, 1);
        f.Y.assign(points, 2);
        mixed.Frames.push_back(f);
    }
    // Titles are made from the point counts, so the second frame of two points needs another name
    // to be told apart in the result.
    mixed.Frames[3].Title = "2 again";
    std::string told;
    // The text is read while the dialog is open. Both frames left out are reported in this one
    // dialog, a line for each, and the load still returns true because the other frames went in.
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        told = Form->KvxTaskDialog1->Content();
        dialog.SetModalResult(mrOk);
    });
    ASSERT_TRUE(Form->LoadChartDocument(mixed));
    EXPECT_EQ(Titles(Form), (std::vector<std::string>{"2", "2 again"}));
    EXPECT_EQ(told, "\"0\": it holds no points.\n\"3\": 3 points, the frames of this window have 2.");
}

TEST_F(ChartDocuments, ImportMakesValuesAbsoluteOrRelativeToTheWindowAndKeepsOnePointCount) {
    TChartDocument doc;
    doc.ReferenceMax = 2000;
    doc.Relative = true;
    TChartDocumentFrame two, three;
    two.Title = "two";
    two.Color = 0x00FF00;
    two.X = {0, 1};
    two.Y = {50, 25};
    two.Maxima = {0};
    three.Title = "three";
    three.X = {0, 1, 2};
    three.Y = {1, 2, 3};
    doc.Frames = {two, three};
    const std::string file = Scratch("import.xml");
    WriteChartDocument(doc, file);

    // Into an absolute window: stored percent of 2000 become counts.
    EXPECT_EQ(Form->ImportFrame(file, 0), 1);
    ASSERT_EQ(Form->FrameCount(), 1);
    // 50 percent of the file's reference of 2000 is 1000 counts, and 25 percent is 500.
    EXPECT_EQ(YsOf(Form->Frame(0)), (std::vector<double>{1000, 500}));
    EXPECT_EQ(Form->Frame(0)->SeriesColor(), 0x00FF00);
    EXPECT_EQ(TfmChart::PeaksOf(Form->Frame(0))->PeakAt(0), 0);
    // ImportFrame returns how many frames it added. A frame with another point count and a
    // position past the end of the file both give 0 and leave the window as it was, without an
    // exception.
    EXPECT_EQ(Form->ImportFrame(file, 1), 0) << "three points do not join frames of two";
    EXPECT_EQ(Form->ImportFrame(file, 7), 0);
    EXPECT_EQ(Form->FrameCount(), 1);
    // An imported frame keeps the title from its file, so it uses up no frame number.
    EXPECT_EQ(Form->NextFrameNumber(), 1);

    // Into a relative window whose reference is lower: the window rescales to the new maximum.
    LoadLive({100, 400});
    Form->btn_relative->SetDown(true);
    Form->btn_relativeClick(nullptr);
    ASSERT_EQ(Form->ReferenceMax(), 1000);
    EXPECT_EQ(Form->ImportFrame(file, 0), 1);
    // Two references meet here. The file's 50 and 25 percent of 2000 are 1000 and 500 counts,
    // which are 100 and 50 percent of this window's 1000. The live frame of 100 and 400 counts
    // reads 10 and 40.
    EXPECT_EQ(YsOf(Form->Frame(2)), (std::vector<double>{100, 50}));
    EXPECT_EQ(YsOf(Form->Frame(1)), (std::vector<double>{10, 40}));
}

TEST_F(ChartDocuments, ImportCommandAddsTheTickedFramesInFileOrder) {
    TChartDocument doc;
    for (const char* title : {"zero", "one", "two", "three"}) {
        TChartDocumentFrame frame;
        frame.Title = title;
        // The second letter of the title serves as a colour, which gives the four frames four
        // different ones: e, n, w and h. The check for h further down thus proves that the colour
        // came from the frame named three.
        frame.Color = static_cast<int32_t>(title[1]);
        frame.X = {0, 1, 2};
        frame.Y = {1, 2, 3};
        // This frame gets two X values for three Y values. The dialog lists such a frame but
        // disables its row, while a peak on the last point, as the frame named two has, leaves a
        // row enabled.
        if (std::string(title) == "one")
            frame.X = {0, 1};
        if (std::string(title) == "two")
            frame.Maxima = {2};
        doc.Frames.push_back(frame);
    }
    const std::string file = Scratch("ticks.xml");
    WriteChartDocument(doc, file);
    LoadLive({5, 6, 7});

    std::vector<bool> enabled;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.Pump();
        auto& dialog = static_cast<TfmImportSample&>(form);
        EXPECT_EQ(dialog.FileName(), "");
        // The dialog is told the point count of the frames already in the window, here the three
        // points of the live frame.
        EXPECT_EQ(dialog.FRequiredPointCount, 3);
        dialog.ed_fname->SetFileName(file);
        ui::THTMLCheckList* list = dialog.SampleCheckList;
        for (int i = 0; i < list->Items()->Count(); ++i)
            enabled.push_back(list->GetItemEnabled(i));
        // The rows are clicked out of order and include the disabled row 1. The result must be
        // zero, then three: file order counts, not click order, and a click on a disabled row
        // ticks nothing.
        for (int row : {3, 0, 1}) {
            const TRect r = list->ItemRect(row);
            // The click lands in the middle of the check area at the left of the row, so it hits
            // the box and not the title beside it.
            Driver.Click(list, {r.Left + list->CheckAreaWidth(row) / 2, (r.Top + r.Bottom) / 2});
        }
        Driver.ClickButton(&form, "Import");
    });
    Form->btn_importsampleClick(nullptr);
    Driver.Pump();
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(Titles(Form), (std::vector<std::string>{"FRAME 1", "zero", "three"}));
    EXPECT_EQ(Form->Frame(2)->SeriesColor(), static_cast<TColor>('h'));

    // Cancel imports nothing, whatever was ticked.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.Pump();
        auto& dialog = static_cast<TfmImportSample&>(form);
        dialog.ed_fname->SetFileName(file);
        dialog.SampleCheckList->SetState(0, ui::csChecked);
        Driver.ClickButton(&form, "Cancel");
    });
    Form->btn_importsampleClick(nullptr);
    EXPECT_EQ(Form->FrameCount(), 3);
}

// What the user types as the dialog opens goes into File: after an import of ticked frames (the focus
// was last in the list, then on Import) and after one of a single frame, three openings in a row.
TEST_F(ChartDocuments, EachImportDialogOpensWithTheFocusInFile) {
    TChartDocument doc;
    for (const char* title : {"zero", "one", "two"}) {
        TChartDocumentFrame frame;
        frame.Title = title;
        frame.X = {0, 1, 2};
        frame.Y = {1, 2, 3};
        doc.Frames.push_back(frame);
    }
    const std::string file = Scratch("typed.xml");
    WriteChartDocument(doc, file);
    LoadLive({5, 6, 7});

    // The first round ticks two frames and the second a single one. Each round is followed by
    // three openings that are cancelled, so only these imports add frames.
    const std::vector<std::vector<int>> imports = {{0, 2}, {1}};
    for (const std::vector<int>& ticked : imports) {
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            auto& dialog = static_cast<TfmImportSample&>(form);
            dialog.ed_fname->SetFileName(file);
            ui::THTMLCheckList* list = dialog.SampleCheckList;
            for (int row : ticked) {
                const TRect r = list->ItemRect(row);
                Driver.Click(list, {r.Left + list->CheckAreaWidth(row) / 2, (r.Top + r.Bottom) / 2});
            }
            Driver.ClickButton(&form, "Import");
        });
        // A click on the button is used here, not a direct call of its handler, so that the focus
        // moves as it does for a user.
        Driver.Click(Form->btn_loadfromfile);
        Driver.Pump();
        for (int opening = 1; opening <= 3; ++opening) {
            std::string typed;
            // Starts at -1 so that a dialog that never opened cannot pass for one with an empty
            // list.
            int listed = -1;
            Driver.AnswerNextModal([&](TCustomForm& form) {
                Driver.Pump();
                // Nothing sets the focus before typing. The path reaches the file name edit only
                // if the dialog opened with the focus there, and the three listed frames show that
                // the typed path was also read.
                Driver.Type(file);
                auto& dialog = static_cast<TfmImportSample&>(form);
                typed = dialog.FileName();
                listed = dialog.SampleCheckList->Items()->Count();
                Driver.ClickButton(&form, "Cancel");
            });
            Driver.Click(Form->btn_loadfromfile);
            Driver.Pump();
            EXPECT_EQ(typed, file) << "opening " << opening << " after importing " << ticked.size();
            EXPECT_EQ(listed, 3) << "opening " << opening << " after importing " << ticked.size();
        }
    }
    EXPECT_EQ(Titles(Form), (std::vector<std::string>{"FRAME 1", "zero", "two", "one"}));
}

TEST_F(ChartDocuments, CopyTakesTheSelectedFramesAsAbsoluteValues) {
    LoadLive({100, 200});
    LoadLive({300, 400});
    LoadLive({500, 1000});
    TfmChart::PeaksOf(Form->Frame(2))->AddPeak(1);
    Form->Chart1->LeftAxis()->Title()->SetCaption("Intensity");
    Form->SetXMultiplier(3);
    Form->btn_relative->SetDown(true);
    Form->btn_relativeClick(nullptr);
    ASSERT_TRUE(Form->RelativeMode());

    TfmChart* empty = NewWindow();
    // The window has three frames, but with none selected the copy takes nothing; it does not fall
    // back to all of them.
    Select(Form, {}, -1);
    empty->CopyFramesFrom(Form);
    EXPECT_EQ(empty->FrameCount(), 0);

    Select(Form, {0, 2}, 2);
    TfmChart* copy = NewWindow();
    copy->CopyFramesFrom(Form);
    EXPECT_EQ(Titles(copy), (std::vector<std::string>{"FRAME 1", "FRAME 3"}));
    EXPECT_FALSE(copy->RelativeMode());
    // In the relative source these points read 10 and 20, percent of the reference 1000. The copy
    // gets the counts and starts in absolute mode.
    EXPECT_EQ(YsOf(copy->Frame(0)), (std::vector<double>{100, 200}));
    EXPECT_EQ(YsOf(copy->Frame(1)), (std::vector<double>{500, 1000}));
    EXPECT_EQ(copy->Frame(1)->SeriesColor(), Form->Frame(2)->SeriesColor());
    EXPECT_EQ(TfmChart::PeaksOf(copy->Frame(1))->PeakAt(0), 1);
    // Row 2 was made the current row by Select, and its title is the one proposed for the new
    // window.
    EXPECT_EQ(copy->ProposedTitle(), "FRAME 3");
    EXPECT_EQ(copy->Chart1->LeftAxis()->Title()->Caption(), "Intensity");
    EXPECT_EQ(copy->XMultiplier(), 3);
}

// A copy holds the very values of the frames copied, with relative mode on as with it off: also values
// that percent of the reference does not give back bit for bit, and those of frames that came while the
// mode was on (from the live window, and imported with a maximum that moves the reference).
TEST_F(ChartDocuments, CopyHoldsTheValuesOfTheFramesCopiedInRelativeModeToo) {
    const std::vector<std::vector<double>> before = {
        {2.5, 5.1, 10.2, 19.9}, {0.1, 123456.789, 20.4, 0.3}, {987654.321, 1.1, 19.5, 5.0}};
    const std::vector<double> loadedOn = {4.4, 0.9, 77.7, 2.2};
    // The first maximum, 1234567.891, lies above the 987654.321 that is the reference until then,
    // so importing this frame moves the reference and changes the percentages of the frames
    // already there. The frame loaded before it stays below and moves nothing.
    const std::vector<double> importedOn = {0.3, 1234567.891, 0.7, 9.1};
    // The table is worth its name: converting back through the reference would change values.
    int changed = 0;
    // Takes each value to percent of the table's maximum and back, and counts those that come back
    // as a different double. At least two must, or the exact comparisons below would also pass for
    // a copy that merely converts back.
    for (const auto& frame : before)
        for (double v : frame)
            changed += v * 100 / 987654.321 * 987654.321 / 100 != v;
    ASSERT_GE(changed, 2);

    for (const auto& y : before)
        LoadLive(y);
    // Copies the given rows into a fresh window and returns its values, so that copies from
    // different stages cannot mix. Rows must not be empty, as its first entry becomes the current
    // row. Callers compare the result exactly, with no tolerance.
    auto copied = [&](const std::vector<int>& Rows) {
        Select(Form, Rows, Rows.front());
        TfmChart* copy = NewWindow();
        copy->CopyFramesFrom(Form);
        std::vector<std::vector<double>> values;
        for (int i = 0; i < copy->FrameCount(); ++i)
            values.push_back(YsOf(copy->Frame(i)));
        return values;
    };
    EXPECT_EQ(copied({0, 1, 2}), before) << "relative mode off";
    Form->btn_relative->SetDown(true);
    Form->btn_relativeClick(nullptr);
    ASSERT_TRUE(Form->RelativeMode());
    EXPECT_EQ(copied({0, 1, 2}), before) << "relative mode on";

    LoadLive(loadedOn);
    TChartDocument doc;
    TChartDocumentFrame frame;
    frame.Title = "imported";
    frame.X = {0, 1, 2, 3};
    frame.Y = importedOn;
    doc.Frames = {frame};
    const std::string file = Scratch("copy-relative.xml");
    WriteChartDocument(doc, file);
    ASSERT_EQ(Form->ImportFrame(file, 0), 1);
    ASSERT_EQ(Form->ReferenceMax(), 1234567.891);
    std::vector<std::vector<double>> all = before;
    all.push_back(loadedOn);
    all.push_back(importedOn);
    EXPECT_EQ(copied({0, 1, 2, 3, 4}), all) << "frames that came in relative mode";

    Form->btn_relative->SetDown(false);
    Form->btn_relativeClick(nullptr);
    ASSERT_FALSE(Form->RelativeMode());
    // Leaving relative mode has to give the frames in the window itself their exact values back,
    // not only the copies made from it.
    for (int i = 0; i < Form->FrameCount(); ++i)
        EXPECT_EQ(YsOf(Form->Frame(i)), all[static_cast<size_t>(i)])
            << "relative mode off again, frame " << i;
    EXPECT_EQ(copied({0, 1, 2, 3, 4}), all) << "relative mode off again";
}

// Frames whose X falls, as an x scale of negative slope gives them, load and import with work in
// proportion to their points: each frame in the order of X, its Y values beside their X.
TEST_F(ChartDocuments, FramesWhoseXFallsGoInWithWorkInProportion) {
    for (const bool import : {false, true}) {
        // Work for 400 points in the first entry and for 4000 in the second.
        uint64_t work[2] = {};
        for (const int points : {400, 4000}) {
            TChartDocument doc;
            for (int f = 0; f < 2; ++f) {
                TChartDocumentFrame frame;
                frame.Title = "falling " + std::to_string(f);
                for (int i = 0; i < points; ++i) {
                    // X falls while Y rises. With 400 points, frame 0 starts at X 399 with Y 0 and
                    // ends at X 0 with Y 399. Once sorted by X, index 0 must hold X 0 and Y 399,
                    // which is what the loop below computes.
                    frame.X.push_back(points - 1 - i);
                    frame.Y.push_back(1000 * f + i);
                }
                doc.Frames.push_back(std::move(frame));
            }
            TfmChart* window = NewWindow();
            if (import) {
                const std::string file = Scratch("falling-" + std::to_string(points) + ".xml");
                WriteChartDocument(doc, file);
                // The reader is made outside the measured call, so opening the file does not count
                // as import work.
                const TChartDocumentFrameReader reader(file);
                const int positions[] = {0, 1};
                work[points == 400 ? 0 : 1] = WorkOf([&] { window->ImportFrames(reader, positions); });
            } else {
                // A failed assertion in here leaves only the lambda, not the test. The frame count
                // checked right after it is what stops the test then.
                work[points == 400 ? 0 : 1] = WorkOf([&] { ASSERT_TRUE(window->LoadChartDocument(doc)); });
            }
            ASSERT_EQ(window->FrameCount(), 2);
            for (int f = 0; f < 2; ++f) {
                TChartSeries* frame = window->Frame(f);
                ASSERT_EQ(frame->Count(), points);
                for (int i = 0; i < points; ++i) {
                    ASSERT_EQ(frame->XValues()->Items(i), i) << f << ", " << i;
                    ASSERT_EQ(frame->YValues()->Items(i), 1000 * f + points - 1 - i) << f << ", " << i;
                }
            }
        }
        // Ten times the points should take about ten times the work. Moving the points already
        // stored each time a new one goes in front of them would take about a hundred times as
        // much.
        ExpectWorkInProportion(work[0], work[1], import ? "importing" : "loading");
    }
}

// A window of many short frames holds their points and little more: no frame keeps room for points it
// does not have, however the window made it.
TEST_F(ChartDocuments, EveryWayAFrameIsMadeGivesItArraysOfItsOwnSize) {
    LoadLive({100, 200, 300, 400});
    LoadLive({5, 6, 7, 8});
    Select(Form, {0, 1}, 0);
    TfmChart* copy = NewWindow();
    copy->CopyFramesFrom(Form);
    const std::string file = Scratch("own-size.xml");
    ASSERT_TRUE(Form->SaveChartDocument(file));
    TfmChart* loaded = NewWindow();
    ASSERT_TRUE(loaded->LoadChartDocument(file));
    TfmChart* imported = NewWindow();
    ASSERT_EQ(imported->ImportFrame(file, 1), 1);

    const std::pair<const char*, TfmChart*> ways[] = {
        {"from the live window", Form}, {"copied", copy}, {"loaded", loaded}, {"imported", imported}};
    for (const auto& [way, window] : ways) {
        // Without this check a window that got no frames would skip the loop below and pass.
        ASSERT_GT(window->FrameCount(), 0) << way;
        for (int i = 0; i < window->FrameCount(); ++i) {
            TChartSeries* frame = window->Frame(i);
            // Capacity is compared, not the count: a list that grows in steps could hold four
            // points and still keep room for more.
            EXPECT_EQ(frame->XValues()->Capacity(), 4) << way << ", frame " << i;
            EXPECT_EQ(frame->YValues()->Capacity(), 4) << way << ", frame " << i;
        }
    }
}

// The main window's side of "Copy to new Chart": it hears the request while the sender waits.
class TCopyRequests : public TForm {
public:
    using TForm::TForm;
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_USER + 1) {
            // The request is recorded before OnRequest runs, and the message ends here without
            // reaching the base class. OnRequest runs inside the message handler, so a sender that
            // waits for the message also waits for the copying done in it.
            Requests.push_back({Message.WParam, Message.LParam});
            if (OnRequest)
                OnRequest();
            return;
        }
        TForm::WndProc(Message);
    }
    std::vector<std::pair<WPARAM, LPARAM>> Requests;
    plat::TEvent<void()> OnRequest;
};

TEST_F(ChartDocuments, CopyToNewChartAsksTheMainWindowAndWaitsForIt) {
    auto* main = NewForm<TCopyRequests>(Application);
    // The guard also deletes the window when an assertion returns from the test early.
    ScopeGuard freeMain([main] { delete main; });
    Form->FMainWindow = main->Handle();
    LoadLive({1, 2});
    LoadLive({3, 4});

    Select(Form, {}, -1);
    Form->CopytonewChart1Click(nullptr);
    EXPECT_TRUE(main->Requests.empty()) << "nothing selected, nothing to copy";

    Select(Form, {1}, 1);
    TfmChart* copy = nullptr;
    // The copy is made from within the request, as the sender's selection must still be the one
    // the user copied.
    main->OnRequest = [&] {
        copy = NewWindow();
        copy->CopyFramesFrom(Form);
    };
    Form->CopytonewChart1Click(nullptr);
    ASSERT_EQ(main->Requests.size(), 1u);
    EXPECT_EQ(main->Requests[0], (std::pair<WPARAM, LPARAM>{0, 0}));
    // The pointer is set only inside OnRequest, so finding it set right after the click shows that
    // the command waited for the request to be handled.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Titles(copy), std::vector<std::string>{"FRAME 2"});
}

TEST_F(ChartDocuments, ExportWritesWhatItsCodeSaysOnlyWithAFrameSelected) {
    LoadLive({1, 2, 3});
    LoadLive({7, 8.5, 9});
    struct Case {
        int Code;
        const char* Name;
        std::string Starts; // the file's first bytes; empty: no file
    };
    // Code 9 stands for no format: ExportChart still returns true but creates no file. The
    // beginning that contains zero bytes is given with its length, since a plain literal would end
    // at the first zero.
    const Case cases[] = {
        {1, "export.txt", "0;7\r\n1;"},
        {2, "export.xls", "\x09\x08"},
        {3, "export.html", "<table"},
        {4, "export.xml", "<?xml version=\"1.0\""},
        {5, "export.bmp", "BM"},
        {6, "export.emf", std::string("\x01\x00\x00\x00", 4)},
        {7, "export.wmf", "\xD7\xCD\xC6\x9A"},
        {9, "export.none", ""},
    };
    Select(Form, {1}, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = Scratch(c.Name);
        // A file left from an earlier run would satisfy the checks below even if nothing were
        // written now.
        std::filesystem::remove(file);
        EXPECT_TRUE(ExportChart(Form, file, c.Code));
        if (c.Starts.empty()) {
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        const std::string text = ReadAllText(file);
        EXPECT_EQ(text.substr(0, c.Starts.size()), c.Starts);
        // The text export covers the current frame alone. Point 1 of the first frame has the value
        // 2 and would give a line ending in ;2, while the selected frame has 7, 8.5 and 9. The XML
        // export below is a whole document and ignores the selection.
        if (c.Code == 1) {
            EXPECT_EQ(text.find(";2\r\n"), std::string::npos) << "only the current frame: " << text;
        }
        if (c.Code == 4) {
            EXPECT_NE(text.find("<Frames Count=\"2\">"), std::string::npos) << "every frame";
        }
    }
    EXPECT_FALSE(ExportChart(Form, "", 1));

    // With frames but none selected nothing is written, and the user is told so.
    Select(Form, {}, -1);
    int dialogs = 0;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        ++dialogs;
        form.SetModalResult(mrOk);
    });
    const std::string none = Scratch("none.bmp");
    std::filesystem::remove(none);
    // Refusing for lack of a selection gives false, unlike an unknown code, which gives true and
    // also writes nothing.
    EXPECT_FALSE(ExportChart(Form, none, 5));
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Form->KvxTaskDialog1->Instruction(), "Nothing was saved");
}

} // namespace

// A frame a command computed in the session is drawn as the same frame loaded from its saved document.
// The small squares along the line of a frame computed from a selected one are the selector's handles
// on that selected frame (about twenty along it, over the computed line where the two run together);
// a load starts with nothing selected, and once the user picks the same frame again the picture is the
// same as before the save.
TEST_F(ChartDocuments, AComputedFrameLooksTheSameAfterSaveAndLoad) {
    std::vector<double> y(2048);
    // A slow wave with a small sawtooth on top, 0 to 120 in steps of 20. Smoothing flattens the
    // sawtooth, so the computed line differs from its source but runs close to it.
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = 1000 + 800 * std::sin(static_cast<double>(i) / 150) + static_cast<double>(i % 7) * 20;
    LoadLive(y);
    // Picks the frame with a click on its row, as a user would, and checks that the selector took
    // it. Both pictures are drawn after this same step, so the handles appear in both.
    const auto pickFirstFrame = [&] {
        const TRect row = Form->ChartListBox1->ItemRect(0);
        Driver.Click(Form->ChartListBox1, TPoint(row.Left + 40, (row.Top + row.Bottom) / 2));
        Driver.Pump();
        ASSERT_EQ(Form->ChartTool5->PickedSeries(), Form->Frame(0));
    };
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        Driver.Pump();
        dynamic_cast<Tfmmovingavsettings&>(dialog).ed_smoothpxlcnt->SetValue(5);
        dialog.SetModalResult(mrOk);
    });
    pickFirstFrame();
    Form->btn_movingaverageClick(nullptr);
    Driver.Pump();
    ASSERT_EQ(Form->FrameCount(), 2);
    const auto before = Driver.Render(Form->Chart1);

    const std::string saved = Scratch("computed.xml");
    ASSERT_TRUE(Form->SaveChartDocument(saved));
    // The document is loaded back into the same window, so size and layout are the same for both
    // pictures and only the frames are replaced.
    ASSERT_TRUE(Form->LoadChartDocument(saved));
    ASSERT_EQ(Form->FrameCount(), 2);
    Driver.Pump();
    EXPECT_EQ(Form->ChartTool5->PickedSeries(), nullptr) << "a loaded document starts with nothing picked";
    pickFirstFrame();
    const auto after = Driver.Render(Form->Chart1);
    const int apart = TTestDriver::PixelsApart(*before, *after);
    // The two pictures are written out only when they differ, so that the difference can be looked
    // at after the failure.
    if (apart != 0) {
        TTestDriver::SavePng(*before, "computed-frame-before-save.png");
        TTestDriver::SavePng(*after, "computed-frame-after-load.png");
    }
    EXPECT_EQ(apart, 0);
}
