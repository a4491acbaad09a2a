#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/UnitMath.h"
#include "analysis/UnitMemo.h"
#include "analysis/UnitTypes.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcs.h"
#include "chart/PlotSelectorTool.h"
#include "platform/rtl/FreeMemory.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RichEdit.h"
#include "tests/PopupPick.h"
#include "tests/WorkGrowth.h"
#include "tests/analysis/ChartWindowFixture.h"
#include "ui/office/KvxOfficeStatusBar.h"
#include "ui/office/KvxOfficeStatusBarStylers.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStylers.h"

using namespace plat;
using namespace chart;
using namespace chart_window_test;

namespace {

using ChartWindow = ChartWindowTest;

TEST_F(ChartWindow, OpensWithItsChartToolsListToolbarsAndStatusBar) {
    ASSERT_TRUE(Form->Showing());
    EXPECT_EQ(Form->Caption(), "Analysis");
    EXPECT_EQ(Form->FormStyle(), fsMDIChild);
    EXPECT_EQ(Form->KvxFormStyler1->AppStyle(), About->KvxAppStyler1);

    // The tools in the chart's order; the selector is last and tells the window what it picks.
    TChartTools* tools = Form->Chart1->Tools();
    ASSERT_EQ(tools->Count(), 5);
    const std::vector<TPlotCustomTool*> order = {Form->ChartTool2, Form->ChartTool3, Form->ChartTool1,
                                                 Form->ChartTool4, Form->ChartTool5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tools->Items(i), order[i]) << i;
    EXPECT_FALSE(Form->ChartTool2->Active());
    EXPECT_FALSE(Form->ChartTool3->Active());
    EXPECT_EQ(Form->ChartTool3->Shape()->Left(), -50);
    EXPECT_EQ(Form->ChartTool3->Shape()->Top(), -50);
    EXPECT_FALSE(Form->ChartTool4->Active());
    EXPECT_EQ(Form->ChartTool4->Axis(), Form->Chart1->BottomAxis());
    EXPECT_EQ(Form->ChartTool4->StartValue(), 400);
    EXPECT_EQ(Form->ChartTool4->EndValue(), 500);
    EXPECT_TRUE(Form->ChartTool5->Active());
    EXPECT_TRUE(Form->ChartTool5->OnSelected != nullptr);

    // The chart's own settings.
    TChart* c = Form->Chart1;
    EXPECT_EQ(c->AllowPanning(), pmNone);
    EXPECT_FALSE(c->Zoom()->Allow());
    EXPECT_FALSE(c->View3D());
    EXPECT_FALSE(c->Legend()->Visible());
    EXPECT_EQ(c->BottomAxis()->Title()->Caption(), "Pixel");
    EXPECT_EQ(c->LeftAxis()->Title()->Caption(), "Counts");
    EXPECT_EQ(c->BottomAxis()->AxisValuesFormat(), "0");
    EXPECT_EQ(c->PrintMargins(), TRect(15, 11, 15, 11));
    EXPECT_EQ(c->PopupMenu(), Form->PopupMenu1);
    EXPECT_EQ(Form->ChartListBox1->Chart(), c);
    EXPECT_EQ(Form->re_result->PopupMenu(), Form->PopupMenu2);

    // Three captioned toolbars on one dock.
    EXPECT_EQ(Form->tbr_frames->Caption(), "Frames");
    EXPECT_EQ(Form->tbr_chart->Caption(), "Chart");
    EXPECT_EQ(Form->tbr_toolbox->Caption(), "Toolbox");
    EXPECT_EQ(Form->btn_load->KvxToolBar(), Form->tbr_frames);
    EXPECT_EQ(Form->btn_relative->KvxToolBar(), Form->tbr_toolbox);
    EXPECT_EQ(Form->btn_rms->Hint(), "Root Mean Square");
    EXPECT_TRUE(Form->btn_printpreview->Enabled());
    EXPECT_FALSE(Form->mi_textboxedit->Enabled());
    EXPECT_EQ(Form->KvxOfficeStatusBar1->Panels()->GetItem(1)->Text(), "X=");
    EXPECT_EQ(Form->KvxOfficeStatusBar1->Panels()->GetItem(3)->Text(), "Y=");

    // The application's style reaches the toolbars, menus and status bar.
    About->KvxAppStyler1->SetStyle(ui::tsOffice2007Luna);
    EXPECT_EQ(Form->KvxDockPanel1->ToolBarStyler(), Form->KvxToolBarOfficeStyler1);
    EXPECT_EQ(Form->KvxToolBarOfficeStyler1->Style(), ui::toolbar::bsOffice2007Luna);
    EXPECT_EQ(Form->KvxOfficeStatusBarOfficeStyler1->Style(), ui::statusbar::psOffice2007Luna);
    EXPECT_EQ(Form->KvxOfficeStatusBar1->Styler(), Form->KvxOfficeStatusBarOfficeStyler1);

    // The parts do not overlap: dock on top, list and report on the right of the chart.
    const TRect chartBox = c->BoundsRect();
    EXPECT_GE(chartBox.Top, Form->KvxDockPanel1->BoundsRect().Bottom);
    EXPECT_LE(chartBox.Right, Form->pn_right->Left());
    EXPECT_GT(chartBox.Width(), 400);
    EXPECT_GT(chartBox.Height(), 300);
}

TEST_F(ChartWindow, NewFrameJoinsChartAndListWithItsPeakListAndMarksOnlyAtPeaks) {
    TLineSeries* frame = Form->NewFrame("FRAME 1");
    for (int i = 0; i < 5; ++i)
        frame->AddXY(i * 10, i == 2 ? 1234.567 : i);
    EXPECT_EQ(frame->Owner(), Form);
    EXPECT_EQ(frame->ParentChart(), Form->Chart1);
    EXPECT_EQ(Form->ChartListBox1->Count(), 1);
    EXPECT_EQ(frame->Title(), "FRAME 1");
    EXPECT_TRUE(frame->Marks()->Visible());
    analysis::TPeaksObject* peaks = TfmChart::PeaksOf(frame);
    ASSERT_NE(peaks, nullptr);
    EXPECT_EQ(peaks->PeakCount(), 0);

    std::string text = "x";
    frame->OnGetMarkText(frame, 2, text);
    EXPECT_EQ(text, "") << "no peak, no mark";
    peaks->AddPeak(2);
    frame->OnGetMarkText(frame, 2, text);
    EXPECT_EQ(text, "1234.57 @ 20");
    frame->OnGetMarkText(frame, 3, text);
    EXPECT_EQ(text, "");
    // The same through the chart's own way of asking, which skips the default text.
    EXPECT_EQ(frame->GetMarkText(2), "1234.57 @ 20");
    EXPECT_EQ(frame->GetMarkText(3), "");
    frame->OnGetMarkText(frame, 99, text);
    EXPECT_EQ(text, "") << "an index beyond the frame reads nothing";
}

} // namespace

namespace {

// Answers the next task dialog with a modal result and keeps what it showed.
struct TShownDialog {
    std::string Title, Instruction, Content;
    bool Shown = false;
};

class ChartWindowCommands : public ChartWindowTest {
protected:
    TShownDialog AnswerTaskDialog(const std::function<void()>& Command, int Result) {
        TShownDialog shown;
        Driver.AnswerNextModal([&](TCustomForm& dialog) {
            Driver.Pump();
            shown.Shown = true;
            shown.Title = Form->KvxTaskDialog1->Title();
            shown.Instruction = Form->KvxTaskDialog1->Instruction();
            shown.Content = Form->KvxTaskDialog1->Content();
            dialog.SetModalResult(Result);
        });
        Command();
        Driver.Pump();
        EXPECT_TRUE(shown.Shown) << "no task dialog came up";
        return shown;
    }

    // Clicks a row of the frame list (on its title), with the keyboard's modifiers.
    void ClickRow(int Row, uint32_t Modifiers = 0) {
        TChartListBox* list = Form->ChartListBox1;
        const int x = list->SectionLeft(lbsTitle) + 20;
        Driver.Click(list, TPoint(x, Row * list->ItemHeight() + list->ItemHeight() / 2), tbLeft, Modifiers);
        Driver.Pump();
    }

    // Picks Row > SubRow of the chart's pop-up menu, right-clicked at Client.
    void ChartMenuPick(TPoint Client, int Row, int SubRow, const std::function<void()>& Open = {}) {
        popuptest::PopupPick(Driver, Form->Chart1, Client, Row, SubRow, Open);
    }

    static double MaxOf(TChartSeries* Frame) {
        double m = -1e300;
        for (double y : YsOf(Frame))
            m = std::max(m, y);
        return m;
    }
};

TEST_F(ChartWindowCommands, LoadTakesTheLiveFrameWithItsAxesAndCountsItsTitles) {
    // Without a live window, or with an empty live frame, Load does nothing and asks nothing.
    SetLiveFrameSource(nullptr);
    Form->btn_loadClick(nullptr);
    SetLiveFrameSource(&Live);
    Live.SetFrame({});
    Form->btn_loadClick(nullptr);
    Driver.Pump();
    EXPECT_EQ(Form->FrameCount(), 0);
    EXPECT_EQ(Form->NextFrameNumber(), 1);

    Live.Chart->BottomAxis()->Title()->SetCaption("Wavelength");
    Live.Chart->LeftAxis()->Title()->SetCaption("Volts");
    Live.Chart->BottomAxis()->SetAxisValuesFormat("0.0");
    Live.Chart->BottomAxis()->SetInverted(true);
    Live.XMultiplier = -3;
    TChartSeries* first = LoadLive({1, 5, 3});
    ASSERT_NE(first, nullptr) << "an empty window takes any point count";
    EXPECT_EQ(Proposed, "FRAME 1");
    EXPECT_EQ(first->Title(), "FRAME 1");
    EXPECT_EQ(YsOf(first), (std::vector<double>{1, 5, 3}));
    EXPECT_EQ(Form->Chart1->BottomAxis()->Title()->Caption(), "Wavelength");
    EXPECT_EQ(Form->Chart1->LeftAxis()->Title()->Caption(), "Volts");
    EXPECT_EQ(Form->Chart1->BottomAxis()->AxisValuesFormat(), "0.0");
    EXPECT_TRUE(Form->Chart1->BottomAxis()->Inverted());
    EXPECT_EQ(Form->XMultiplier(), -3);

    // Cancel and an empty title leave everything as it was, the number too.
    Live.SetFrame({2, 2, 2});
    WithTitle([&] { Form->btn_loadClick(nullptr); }, nullptr, false);
    WithTitle([&] { Form->btn_loadClick(nullptr); }, "");
    EXPECT_EQ(Form->FrameCount(), 1);
    EXPECT_EQ(Form->NextFrameNumber(), 2);

    // A frame of another length is refused with the error, before any title is asked.
    Live.SetFrame({1, 2, 3, 4});
    const TShownDialog error = AnswerTaskDialog([&] { Form->btn_loadClick(nullptr); }, mrOk);
    EXPECT_EQ(error.Title, "ERROR");
    EXPECT_EQ(error.Instruction, "Unable to load Frame");
    EXPECT_EQ(error.Content, "Different number of pixels");
    EXPECT_EQ(Form->FrameCount(), 1);

    // Titles the user gives do not change the numbering.
    Live.SetFrame({4, 4, 4});
    // (through the toolbar button and the menu item, as the user gives the command)
    WithTitle([&] { Driver.Click(Form->btn_load); }, "dark");
    WithTitle([&] { Form->mi_load->Click(); }, "lamp");
    EXPECT_EQ(Form->FrameCount(), 3);
    EXPECT_EQ(Form->Frame(1)->Title(), "dark");
    EXPECT_EQ(Form->ProposedTitle(), "FRAME 4");
}

TEST_F(ChartWindowCommands, DeleteAsksThenRemovesTheSelectedFramesAndParksTheReadout) {
    for (double level : {10.0, 20.0, 30.0})
        LoadLive({level, level + 1, level});
    ClickRow(0);
    ClickRow(2, modControl);
    ASSERT_EQ(Form->SelectedFrames().size(), 2u);
    TChartSeries* current = Form->CurrentFrame();
    Form->mi_nearestselectClick(nullptr);
    ASSERT_EQ(Form->ChartTool2->Series(), current);

    // No keeps everything.
    TShownDialog ask = AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrNo);
    EXPECT_EQ(ask.Title, "Delete");
    EXPECT_EQ(ask.Instruction, "Delete selected frames?");
    EXPECT_EQ(ask.Content, current->Title());
    EXPECT_EQ(Form->FrameCount(), 3);
    EXPECT_TRUE(Form->ChartTool2->Active());

    AnswerTaskDialog([&] { Driver.Click(Form->btn_delete); }, mrYes);
    ASSERT_EQ(Form->FrameCount(), 1);
    EXPECT_EQ(Form->Frame(0)->Title(), "FRAME 2");
    EXPECT_EQ(YsOf(Form->Frame(0)), (std::vector<double>{20, 21, 20}));
    EXPECT_NE(TfmChart::PeaksOf(Form->Frame(0)), nullptr);
    EXPECT_EQ(Form->ChartListBox1->Count(), 1);
    // The readout followed a deleted frame: off, and parked out of sight.
    EXPECT_FALSE(Form->ChartTool2->Active());
    EXPECT_FALSE(Form->ChartTool3->Active());
    EXPECT_EQ(Form->ChartTool2->Series(), nullptr);
    EXPECT_EQ(Form->ChartTool3->Shape()->Left(), -50);
    EXPECT_EQ(Form->ChartTool3->Shape()->Top(), -50);
}

TEST_F(ChartWindowCommands, DeleteMakesTheCurrentFrameInactiveEvenWhenItStaysUnselected) {
    LoadLive({1, 2});
    LoadLive({3, 4});
    ClickRow(1);
    ClickRow(0, modControl); // row 0 selected too, then ctrl-click row 1 away again
    ClickRow(1, modControl);
    TChartSeries* current = Form->CurrentFrame();
    ASSERT_NE(current, nullptr);
    const std::vector<TChartSeries*> selected = Form->SelectedFrames();
    ASSERT_EQ(selected.size(), 1u);
    ASSERT_NE(selected[0], current);
    AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
    ASSERT_EQ(Form->FrameCount(), 1);
    EXPECT_EQ(Form->Frame(0), current);
    EXPECT_FALSE(current->Active());
}

TEST_F(ChartWindowCommands, DeleteSwitchesTheReadoutOffWhenItsFrameGoesAlthoughAnotherIsCurrent) {
    for (double level : {10.0, 20.0})
        LoadLive({level, level + 1, level});
    ClickRow(0);
    Form->mi_nearestselectClick(nullptr);
    ClickRow(1, modControl);
    ASSERT_NE(Form->CurrentFrame(), Form->ChartTool2->Series());
    AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
    ASSERT_EQ(Form->FrameCount(), 0);
    EXPECT_FALSE(Form->ChartTool3->Active()) << "no label left with a deleted frame's value";
    EXPECT_EQ(Form->ChartTool3->Shape()->Left(), -50);
}

// The window's frames hear only their partners, and deleting a selection of them costs in proportion
// to the frames: no search and no closed gap, in the rows, the chart or the window, per frame that goes.
TEST_F(ChartWindowCommands, DeletingFramesGrowsWithTheFrames) {
    const std::function<bool(int, int)> selections[] = {
        [](int Row, int Rows) { return Row < Rows / 2; },
        [](int Row, int) { return Row % 2 == 1; },
    };
    for (const auto& selected : selections) {
        std::vector<uint64_t> work;
        for (int frames : {200, 2000}) {
            for (int i = 0; i < frames; ++i)
                Form->NewFrame("FRAME " + std::to_string(i + 1))->AddXY(0, i);
            ASSERT_TRUE(Form->Frame(0)->HearsOnlyPartners());
            Form->ChartListBox1->UnselectAll();
            for (int i = 0; i < frames; ++i)
                Form->ChartListBox1->SetSelected(i, selected(i, frames));
            work.push_back(WorkOf([&] { AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes); }));
            ASSERT_EQ(Form->FrameCount(), frames / 2);
            for (int i = 0; i < Form->FrameCount(); ++i)
                ASSERT_EQ(Form->Frame(i)->YValues()->Items(0), selected(0, frames) ? frames / 2 + i : 2 * i);
            Form->ChartListBox1->SelectAll();
            AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
            ASSERT_EQ(Form->FrameCount(), 0);
        }
        ExpectWorkInProportion(work[0], work[1], selected(0, 2) ? "the first half" : "every other frame");
    }
}

// The titles of the frames it watches, in the order the frames are freed.
class TFreeOrder : public TComponent {
public:
    TFreeOrder() : TComponent(nullptr) {}
    void Watch(TChartSeries* Frame) { FreeNotification(Frame); }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (Operation == opRemove)
            if (auto* frame = dynamic_cast<TChartSeries*>(AComponent))
                Freed.push_back(frame->Title());
        TComponent::Notification(AComponent, Operation);
    }
    std::vector<std::string> Freed;
};

// Six frames of their own points and a peak each, watched as they go.
std::vector<std::string> AddWatchedFrames(TfmChart* Form, TFreeOrder& Watch) {
    std::vector<std::string> titles;
    for (int f = 0; f < 6; ++f) {
        TLineSeries* frame = Form->NewFrame("FRAME " + std::to_string(f + 1));
        for (int i = 0; i < 3; ++i)
            frame->AddXY(i, 10 * f + i);
        TfmChart::PeaksOf(frame)->AddPeak(f % 3);
        Watch.Watch(frame);
        titles.push_back(frame->Title());
    }
    return titles;
}

// Frames read from a file lie at the heap's end in the order they came, and the heap gives memory back
// only from its end: a batch of frames goes oldest first, so that it is given back once, not frame by
// frame. The frames that stay keep their points, their order, their rows and their peaks.
TEST_F(ChartWindowCommands, DeletedFramesGoOldestFirstAndTheOthersStayWhole) {
    const std::pair<const char*, std::function<bool(int)>> selections[] = {
        {"the newest half", [](int f) { return f >= 3; }},
        {"the oldest half", [](int f) { return f < 3; }},
        {"every other", [](int f) { return f % 2 == 1; }},
        {"one in the middle", [](int f) { return f == 2; }},
        {"all", [](int) { return true; }},
    };
    for (const auto& [name, goes] : selections) {
        SCOPED_TRACE(name);
        TFreeOrder watch;
        const std::vector<std::string> titles = AddWatchedFrames(Form, watch);
        std::vector<std::string> freed;
        std::vector<int> kept;
        Form->ChartListBox1->UnselectAll();
        for (int f = 0; f < 6; ++f) {
            Form->ChartListBox1->SetSelected(f, goes(f));
            if (goes(f))
                freed.push_back(titles[static_cast<size_t>(f)]);
            else
                kept.push_back(f);
        }
        AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
        EXPECT_EQ(watch.Freed, freed);
        ASSERT_EQ(Form->FrameCount(), static_cast<int>(kept.size()));
        ASSERT_EQ(Form->ChartListBox1->Count(), static_cast<int>(kept.size()));
        for (size_t k = 0; k < kept.size(); ++k) {
            TChartSeries* frame = Form->Frame(static_cast<int>(k));
            const int f = kept[k];
            EXPECT_EQ(frame->Title(), titles[static_cast<size_t>(f)]);
            EXPECT_EQ(Form->ChartListBox1->SeriesAtIndex(static_cast<int>(k)), frame);
            EXPECT_EQ(YsOf(frame), (std::vector<double>{10.0 * f, 10.0 * f + 1, 10.0 * f + 2}));
            const analysis::TPeaksObject* peaks = TfmChart::PeaksOf(frame);
            ASSERT_NE(peaks, nullptr);
            ASSERT_EQ(peaks->PeakCount(), 1);
            EXPECT_EQ(peaks->PeakAt(0), f % 3);
        }
        if (!kept.empty()) {
            Form->ChartListBox1->SelectAll();
            AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
        }
        ASSERT_EQ(Form->FrameCount(), 0);
    }
}

// The same when the window goes: freed as the main window frees a closed one (its components before
// its destructor runs), or deleted (its destructor first).
TEST_F(ChartWindowCommands, AWindowThatGoesFreesItsFramesOldestFirst) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "freed");
        if (!Form)
            Form = NewForm<TfmChart>(MdiFrame);
        TFreeOrder watch;
        const std::vector<std::string> titles = AddWatchedFrames(Form, watch);
        if (deleted)
            delete Form;
        else
            Form->Free();
        Form = nullptr;
        Driver.Pump();
        EXPECT_EQ(watch.Freed, titles);
    }
}

// However many frames go, the memory they held goes back to the system once, when the delete, the load
// that replaced them or the window's end is over: not for each frame, and not never. So does the memory
// of a document once the save that wrote it or the load that read it is over, whoever made it.
TEST_F(ChartWindowCommands, FramesAndDocumentsThatGoGiveBackTheirMemoryOnce) {
    const std::string file = TestOutputDir("analysis") + "/frames-given-back.xml";
    const std::pair<const char*, std::function<void()>> frees[] = {
        {"every frame deleted",
         [&] {
             Form->ChartListBox1->SelectAll();
             AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
         }},
        {"every other frame deleted",
         [&] {
             Form->ChartListBox1->UnselectAll();
             for (int i = 1; i < Form->FrameCount(); i += 2)
                 Form->ChartListBox1->SetSelected(i, true);
             AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
         }},
        {"the window saved", [&] { ASSERT_TRUE(Form->SaveChartDocument(file)); }},
        {"a document file loaded over the frames",
         [&] {
             WriteChartDocument(Form->ChartDocument(), file);
             ASSERT_TRUE(Form->LoadChartDocument(file));
         }},
        {"a document in memory loaded over the frames",
         [&] { ASSERT_TRUE(Form->LoadChartDocument(Form->ChartDocument())); }},
        {"the window freed",
         [&] {
             Form->Free();
             Form = nullptr;
             Driver.Pump();
         }},
        {"the window deleted",
         [&] {
             delete Form;
             Form = nullptr;
             Driver.Pump();
         }},
    };
    for (const auto& [name, free] : frees) {
        SCOPED_TRACE(name);
        if (!Form)
            Form = NewForm<TfmChart>(MdiFrame);
        for (int i = 0; i < 40; ++i)
            Form->NewFrame("FRAME " + std::to_string(i + 1))->AddXY(0, i);
        const uint64_t before = FreeMemoryReturns();
        free();
        EXPECT_EQ(FreeMemoryReturns() - before, 1u);
        if (Form && Form->FrameCount() > 0) {
            Form->ChartListBox1->SelectAll();
            AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
        }
    }
}

TEST_F(ChartWindowCommands, ClosingAWindowGrowsWithItsFrames) {
    // Each size in a window made alike.
    Form->Free();
    Driver.Pump();
    std::vector<uint64_t> work;
    for (int frames : {200, 2000}) {
        Form = NewForm<TfmChart>(MdiFrame);
        Driver.Pump();
        for (int i = 0; i < frames; ++i)
            Form->NewFrame("FRAME " + std::to_string(i + 1))->AddXY(0, i);
        work.push_back(WorkOf([&] {
            Form->Free();
            Form = nullptr;
            Driver.Pump();
        }));
    }
    ExpectWorkInProportion(work[0], work[1], "closing");
}

TEST_F(ChartWindowCommands, ListAndSelectorFollowEachOther) {
    // A click into an empty list changes nothing.
    ClickRow(0);
    EXPECT_EQ(Form->ChartTool5->PickedSeries(), nullptr);

    TChartSeries* a = LoadLive({10, 50, 10, 50, 10});
    TChartSeries* b = LoadLive({100, 200, 100, 200, 100});
    ClickRow(0);
    EXPECT_EQ(Form->CurrentFrame(), a);
    EXPECT_EQ(Form->ChartTool5->PickedSeries(), a);
    ClickRow(1);
    EXPECT_EQ(Form->ChartTool5->PickedSeries(), b);

    // Picking a frame on the chart focuses its row alone.
    Form->ChartTool5->PickSeries(a);
    Driver.Pump();
    EXPECT_EQ(Form->CurrentFrame(), a);
    EXPECT_EQ(Form->SelectedFrames(), std::vector<TChartSeries*>{a});

    // The row of an inactive frame drops the pick.
    a->SetActive(false);
    ClickRow(0);
    EXPECT_EQ(Form->ChartTool5->PickedSeries(), nullptr);
}

TEST_F(ChartWindowCommands, RelativeModeConvertsEveryFrameOverItsOwnPointsAndBack) {
    TChartSeries* small = LoadLive({100, 500, 250});
    TChartSeries* big = LoadLive({2000, 1000, 0});
    // A frame of another length, as a computed or damaged one could be: converted over its own points.
    TLineSeries* odd = Form->NewFrame("odd");
    for (double y : {400.0, 800.0, 1200.0, 1600.0, 200.0})
        odd->AddXY(odd->Count(), y);
    ClickToolButton(Form->btn_relative);
    Driver.Pump();
    ASSERT_TRUE(Form->btn_relative->Down());
    EXPECT_EQ(Form->ReferenceMax(), 2000);
    EXPECT_EQ(YsOf(small), (std::vector<double>{5, 25, 12.5}));
    EXPECT_EQ(YsOf(big), (std::vector<double>{100, 50, 0}));
    EXPECT_EQ(YsOf(odd), (std::vector<double>{20, 40, 60, 80, 10}));
    EXPECT_EQ(big->MaxY(), 100) << "statistics follow the converted values";

    // A live frame above the reference moves it: the others are re-expressed, the new one in percent.
    TChartSeries* bright = LoadLive({4000, 1000, 0});
    ASSERT_NE(bright, nullptr);
    EXPECT_EQ(Form->ReferenceMax(), 4000);
    EXPECT_EQ(YsOf(big), (std::vector<double>{50, 25, 0}));
    EXPECT_EQ(YsOf(bright), (std::vector<double>{100, 25, 0}));

    // Deleting the frame with the maximum makes the largest remaining one 100 again.
    Form->ChartListBox1->UnselectAll();
    Form->ChartListBox1->FocusSeries(bright);
    AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
    EXPECT_EQ(Form->ReferenceMax(), 2000);
    EXPECT_EQ(YsOf(big), (std::vector<double>{100, 50, 0}));

    ClickToolButton(Form->btn_relative);
    Driver.Pump();
    EXPECT_FALSE(Form->btn_relative->Down());
    EXPECT_EQ(Form->ReferenceMax(), TfmChart::NoReferenceMax);
    EXPECT_EQ(YsOf(small), (std::vector<double>{100, 500, 250}));
    EXPECT_EQ(YsOf(big), (std::vector<double>{2000, 1000, 0}));
    EXPECT_EQ(YsOf(odd), (std::vector<double>{400, 800, 1200, 1600, 200}));
}

// Percent values round; switching back gives the frame its own values, also after the reference moved
// away and back.
TEST_F(ChartWindowCommands, RelativeModeOffGivesTheValuesBackAsTheyWere) {
    const std::vector<double> values = {1026.5, 855.5, 844.6, 33415.8};
    TChartSeries* frame = LoadLive(values);
    ClickToolButton(Form->btn_relative);
    Driver.Pump();
    TChartSeries* bright = LoadLive({40000.5, 0, 0, 0});
    ASSERT_NE(bright, nullptr);
    EXPECT_EQ(Form->ReferenceMax(), 40000.5);
    Form->ChartListBox1->UnselectAll();
    Form->ChartListBox1->FocusSeries(bright);
    AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
    EXPECT_EQ(Form->ReferenceMax(), 33415.8);
    ClickToolButton(Form->btn_relative);
    Driver.Pump();
    ASSERT_FALSE(Form->RelativeMode());
    EXPECT_EQ(YsOf(frame), values);
}

// Switching relative mode off and moving its reference find each frame's kept values directly: a few
// comparisons a frame, where a search per frame costs half the frames.
TEST_F(ChartWindowCommands, RelativeModeComparesFramesInProportionToTheirNumber) {
    struct TWork {
        size_t Rescale, Off;
    };
    auto work = [&](int Frames) {
        TChartDocument doc;
        doc.ReferenceMax = TfmChart::NoReferenceMax;
        for (int f = 0; f < Frames; ++f) {
            TChartDocumentFrame frame;
            frame.Title = "FRAME " + std::to_string(f + 1);
            frame.X = {0, 1, 2};
            frame.Y = {1, 2, 3.0 + f % 7};
            doc.Frames.push_back(std::move(frame));
        }
        EXPECT_TRUE(Form->LoadChartDocument(doc));
        ClickToolButton(Form->btn_relative);
        EXPECT_TRUE(Form->RelativeMode());
        TWork w{};
        size_t before = Form->KeptValuesComparisons();
        // A live frame above the reference moves it.
        EXPECT_NE(LoadLive({0, 1000, 0}), nullptr);
        w.Rescale = Form->KeptValuesComparisons() - before;
        before = Form->KeptValuesComparisons();
        ClickToolButton(Form->btn_relative);
        EXPECT_FALSE(Form->RelativeMode());
        w.Off = Form->KeptValuesComparisons() - before;
        EXPECT_EQ(YsOf(Form->Frame(Frames - 1)), (std::vector<double>{1, 2, 3.0 + (Frames - 1) % 7}));
        return w;
    };
    // A hashed lookup compares a frame with the few others of its bucket, however many frames there
    // are; how many share a bucket depends on where the frames lie in memory and on the table's load,
    // so the bound is per frame, not a ratio of two sizes that the load alone can move by half.
    constexpr int kFrames = 300;
    for (int frames : {kFrames, 10 * kFrames}) {
        const TWork w = work(frames);
        EXPECT_GE(w.Rescale, static_cast<size_t>(frames)) << "every frame is looked up";
        EXPECT_LE(w.Rescale, 4u * frames) << w.Rescale << " comparisons for " << frames << " frames";
        EXPECT_LE(w.Off, 4u * frames) << w.Off << " comparisons for " << frames << " frames";
    }
}

TEST_F(ChartWindowCommands, RelativeModeIsRefusedWithoutFramesOrWithoutAPositiveMaximum) {
    ClickToolButton(Form->btn_relative);
    Driver.Pump();
    EXPECT_FALSE(Form->btn_relative->Down()) << "springs back in an empty window";

    TChartSeries* dark = LoadLive({0, -5, 0});
    const TShownDialog refused = AnswerTaskDialog([&] { ClickToolButton(Form->btn_relative); }, mrOk);
    EXPECT_TRUE(refused.Shown);
    EXPECT_EQ(refused.Title, "ERROR");
    EXPECT_FALSE(Form->btn_relative->Down());
    EXPECT_EQ(YsOf(dark), (std::vector<double>{0, -5, 0})) << "nothing converted";
    EXPECT_EQ(Form->ReferenceMax(), TfmChart::NoReferenceMax);

    // Deleting the only frame with light keeps the dark one in percent of the reference it had.
    TChartSeries* bright = LoadLive({0, 2000, 0});
    ClickToolButton(Form->btn_relative);
    Driver.Pump();
    ASSERT_TRUE(Form->btn_relative->Down());
    Form->ChartListBox1->UnselectAll();
    Form->ChartListBox1->FocusSeries(bright);
    AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
    ASSERT_EQ(Form->FrameCount(), 1);
    EXPECT_EQ(Form->ReferenceMax(), 2000);
    EXPECT_EQ(YsOf(dark), (std::vector<double>{0, -0.25, 0}));
    ClickToolButton(Form->btn_relative);
    Driver.Pump();
    EXPECT_EQ(YsOf(dark), (std::vector<double>{0, -5, 0}));
}

TEST_F(ChartWindowCommands, MarksCommandsActOnEverySelectedFrame) {
    TChartSeries* a = LoadLive({1, 9, 1});
    TChartSeries* b = LoadLive({2, 8, 2});
    TChartSeries* c = LoadLive({3, 7, 3});
    for (TChartSeries* f : {a, b, c})
        TfmChart::PeaksOf(f)->AddPeak(1);
    ClickRow(0);
    ClickRow(1, modControl);

    Form->mi_marksvisible->SetChecked(true);
    Form->mi_marksvisible->Click();
    EXPECT_FALSE(a->Marks()->Visible());
    EXPECT_FALSE(b->Marks()->Visible());
    EXPECT_TRUE(c->Marks()->Visible());
    Form->mi_marksvisible->Click();
    EXPECT_TRUE(a->Marks()->Visible());

    Form->mi_markstransparent->Click();
    EXPECT_TRUE(a->Marks()->Transparent());
    EXPECT_TRUE(b->Marks()->Transparent());
    EXPECT_FALSE(c->Marks()->Transparent());

    TSeriesMarkPosition moved;
    moved.LeftTop = TPoint(5, 5);
    a->Marks()->Positions().Put(1, moved);
    Form->mi_marksreset->Click();
    EXPECT_FALSE(a->Marks()->Positions().ExistCustom());

    Form->mi_marksdelete->Click();
    EXPECT_EQ(TfmChart::PeaksOf(a)->PeakCount(), 0);
    EXPECT_EQ(TfmChart::PeaksOf(b)->PeakCount(), 0);
    EXPECT_EQ(TfmChart::PeaksOf(c)->PeakCount(), 1);
}

TEST_F(ChartWindowCommands, PopupMenuEnablesByWhatIsSelectedAndWhereItOpened) {
    Form->PopupMenu1->SetPopupComponent(Form->ChartListBox1);
    Form->PopupMenu1Popup(nullptr);
    EXPECT_FALSE(Form->mi_nearestselect->Enabled());
    EXPECT_EQ(Form->mi_nearestselect->Caption(), "No Frame selected");
    EXPECT_FALSE(Form->mi_marks->Enabled());
    EXPECT_TRUE(Form->mi_load->Enabled()) << "the live window exists";
    EXPECT_FALSE(Form->mi_delete->Enabled());
    EXPECT_FALSE(Form->mi_loadfromfile->Enabled());
    EXPECT_FALSE(Form->mi_chart->Enabled());
    EXPECT_FALSE(Form->mi_textbox->Enabled());

    LoadLive({1, 2, 3});
    ClickRow(0);
    Form->PopupMenu1->SetPopupComponent(Form->Chart1);
    SetLiveFrameSource(nullptr);
    Form->PopupMenu1Popup(nullptr);
    SetLiveFrameSource(&Live);
    EXPECT_TRUE(Form->mi_nearestselect->Enabled());
    EXPECT_EQ(Form->mi_nearestselect->Caption(), "Select (FRAME 1)");
    EXPECT_TRUE(Form->mi_marks->Enabled());
    EXPECT_TRUE(Form->mi_marksvisible->Checked());
    EXPECT_FALSE(Form->mi_load->Enabled());
    EXPECT_TRUE(Form->mi_delete->Enabled());
    EXPECT_TRUE(Form->mi_copytonewchart->Enabled());
    EXPECT_TRUE(Form->mi_loadfromfile->Enabled());
    EXPECT_TRUE(Form->mi_chart->Enabled());
    EXPECT_TRUE(Form->mi_textbox->Enabled());
    EXPECT_FALSE(Form->mi_textboxdelete->Enabled()) << "no text box picked";
}

TEST_F(ChartWindowCommands, TextBoxesAreAddedCentredAboveTheSelectorAndDeleted) {
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        Driver.Pump();
        auto& memo = static_cast<TfmMemo&>(dialog);
        memo.Memo->Lines()->Add("first line");
        memo.Memo->Lines()->Add("second");
        dialog.SetModalResult(mrOk);
    });
    Form->mi_textboxaddClick(nullptr);
    Driver.Pump();
    TChartTools* tools = Form->Chart1->Tools();
    ASSERT_EQ(tools->Count(), 6);
    auto* box = dynamic_cast<TAnnotationTool*>(tools->Items(4));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(tools->Items(5), Form->ChartTool5) << "the selector stays last";
    EXPECT_GT(box->ComponentIndex(), -1);
    EXPECT_LT(box->ComponentIndex(), Form->ChartTool5->ComponentIndex());
    EXPECT_EQ(box->Text(), "first line\rsecond\r");
    EXPECT_EQ(box->Owner(), Form);
    EXPECT_EQ(box->Shape()->Top(), 10);
    const TRect r = box->Geometry().Rect;
    EXPECT_NEAR((r.Left + r.Right) / 2.0, Form->Chart1->Width() / 2.0, 2);
    EXPECT_EQ(Form->ChartTool5->PickedAnnotation(), box);

    // A double click on the chart with a box picked opens the box's editor and ends there; without one
    // it goes on.
    ASSERT_TRUE(Form->Chart1->OnDblClick != nullptr);
    Form->Chart1->SetCancelMouse(false);
    Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.Close(); });
    Form->Chart1->OnDblClick(Form->Chart1);
    EXPECT_TRUE(Form->Chart1->CancelMouse());
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(Form->ChartTool5->PickedAnnotation(), box);

    // Cancel adds nothing.
    Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.SetModalResult(mrCancel); });
    Form->mi_textboxaddClick(nullptr);
    EXPECT_EQ(tools->Count(), 6);

    Form->PopupMenu1->SetPopupComponent(Form->Chart1);
    Form->PopupMenu1Popup(nullptr);
    EXPECT_TRUE(Form->mi_textboxdelete->Enabled());
    Form->mi_textboxdelete->Click();
    EXPECT_EQ(tools->Count(), 5);
    EXPECT_EQ(Form->ChartTool5->PickedAnnotation(), nullptr);
    Form->Chart1->SetCancelMouse(false);
    Form->Chart1->OnDblClick(Form->Chart1);
    EXPECT_FALSE(Form->Chart1->CancelMouse());
    int boxes = 0;
    for (int i = 0; i < Form->ComponentCount(); ++i)
        boxes += dynamic_cast<TAnnotationTool*>(Form->Components(i)) != nullptr;
    EXPECT_EQ(boxes, 1) << "only the readout's annotation is left";
}

TEST_F(ChartWindowCommands, ScrollZoomAndBandButtonsSwitchTheChartAndTheSelector) {
    LoadLive(std::vector<double>(2001, 5.0));
    Form->Chart1->BottomAxis()->SetAxisRange(0, 2000);
    Driver.Pump();

    Driver.Click(Form->btn_zoom);
    Driver.Pump();
    EXPECT_TRUE(Form->Chart1->Zoom()->Allow());
    EXPECT_EQ(Form->Chart1->AllowPanning(), pmNone);
    EXPECT_EQ(Form->Chart1->Cursor(), crCross);
    EXPECT_FALSE(Form->ChartTool5->Active());

    // Scroll takes over from zoom: one of the two at a time.
    Driver.Click(Form->btn_scroll);
    Driver.Pump();
    EXPECT_TRUE(Form->btn_scroll->Down());
    EXPECT_FALSE(Form->btn_zoom->Down());
    EXPECT_EQ(Form->Chart1->AllowPanning(), pmBoth);
    EXPECT_FALSE(Form->Chart1->Zoom()->Allow());
    EXPECT_EQ(Form->Chart1->Cursor(), crPlotHand);
    EXPECT_EQ(Form->Chart1->SavedCursor(), crPlotHand);
    EXPECT_FALSE(Form->ChartTool5->Active());

    Driver.Click(Form->btn_scroll);
    Driver.Pump();
    EXPECT_FALSE(Form->btn_scroll->Down()) << "the group allows all up";
    EXPECT_EQ(Form->Chart1->AllowPanning(), pmNone);
    EXPECT_EQ(Form->Chart1->Cursor(), crDefault);
    EXPECT_TRUE(Form->ChartTool5->Active());

    // The band starts on the middle 40 % of the visible range.
    Driver.Click(Form->btn_band);
    Driver.Pump();
    EXPECT_TRUE(Form->ChartTool4->Active());
    EXPECT_DOUBLE_EQ(Form->ChartTool4->StartValue(), 600);
    EXPECT_DOUBLE_EQ(Form->ChartTool4->EndValue(), 1400);
    int start = 0, end = 0;
    double x0 = 0, x1 = 0;
    ClickRow(0);
    ASSERT_TRUE(Form->GetRangeIndices(start, end, x0, x1));
    EXPECT_EQ(start, 600);
    EXPECT_EQ(end, 1400);
    Driver.Click(Form->btn_band);
    Driver.Pump();
    EXPECT_FALSE(Form->ChartTool4->Active());
}

TEST_F(ChartWindowCommands, NearestPointReadoutAndStatusFollowTheMouse) {
    TChartSeries* frame = LoadLive({10, 20, 30, 40, 50});
    Form->Chart1->BottomAxis()->SetAxisRange(0, 4);
    Form->Chart1->LeftAxis()->SetAxisRange(0, 100);
    ClickRow(0);
    Form->mi_nearestselectClick(nullptr);
    EXPECT_TRUE(Form->ChartTool2->Active());
    EXPECT_TRUE(Form->ChartTool3->Active());
    EXPECT_EQ(Form->ChartTool2->Series(), frame);
    Driver.Pump();

    const TPoint p(Form->Chart1->BottomAxis()->ValueToPixel(3), Form->Chart1->LeftAxis()->ValueToPixel(40));
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, TPoint(p.X - 1, p.Y)));
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, p));
    Driver.Pump();
    EXPECT_EQ(Form->ChartTool3->Text(), "40 @ 3");
    EXPECT_EQ(Form->KvxOfficeStatusBar1->Panels()->GetItem(2)->Text(), "3");
    EXPECT_EQ(Form->KvxOfficeStatusBar1->Panels()->GetItem(4)->Text(), "40");
    // The readout sits centred above the mouse.
    EXPECT_EQ(Form->ChartTool3->Shape()->Top() + Form->ChartTool3->Geometry().Rect.Height(), p.Y);

    // Relative mode reads with two decimals whatever the axis says.
    ClickToolButton(Form->btn_relative);
    Driver.Pump();
    const TPoint q(p.X, Form->Chart1->LeftAxis()->ValueToPixel(80));
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, TPoint(q.X + 1, q.Y)));
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, q));
    Driver.Pump();
    EXPECT_EQ(Form->ChartTool3->Text(), "80.00 @ 3");

    // Switching the frame off in the list switches the readout off.
    Form->ChartListBox1ChangeActive(Form->ChartListBox1, frame);
    EXPECT_FALSE(Form->ChartTool2->Active());
    EXPECT_EQ(Form->ChartTool3->Shape()->Left(), -50);

    // With no frame left the status values are emptied.
    AnswerTaskDialog([&] { Form->btn_deleteClick(nullptr); }, mrYes);
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, TPoint(p.X - 1, p.Y)));
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, p));
    Driver.Pump();
    EXPECT_EQ(Form->KvxOfficeStatusBar1->Panels()->GetItem(2)->Text(), "");
    EXPECT_EQ(Form->KvxOfficeStatusBar1->Panels()->GetItem(4)->Text(), "");
}

// Once the readout is off, a text box above and left of where it last stood takes the click, and the
// Textbox menu offers Edit and Delete for it.
TEST_F(ChartWindowCommands, ATextBoxWhereTheReadoutStoodIsPickedOnceNearestPointIsNone) {
    LoadLive({50, 40, 30, 20, 10});
    Form->Chart1->BottomAxis()->SetAxisRange(0, 4);
    Form->Chart1->LeftAxis()->SetAxisRange(0, 100);
    ClickRow(0);
    TChartAxis* bottom = Form->Chart1->BottomAxis();
    TChartAxis* left = Form->Chart1->LeftAxis();
    // The readout follows the mouse to the lower right; a new box stands at the top in the middle.
    const TPoint readoutAt(bottom->ValueToPixel(3), left->ValueToPixel(20));
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        Driver.Pump();
        static_cast<TfmMemo&>(dialog).Memo->Lines()->Add("Lamp lines");
        dialog.SetModalResult(mrOk);
    });
    ChartMenuPick(readoutAt, 1, 0); // Textbox > Add
    TAnnotationTool* box = Form->ChartTool5->PickedAnnotation();
    ASSERT_NE(box, nullptr);
    ChartMenuPick(readoutAt, 0, 0); // Nearest Point > Select
    ASSERT_TRUE(Form->ChartTool3->Active());
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, TPoint(readoutAt.X - 1, readoutAt.Y)));
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, readoutAt));
    Driver.Pump();
    ASSERT_EQ(Form->ChartTool3->Text(), "20 @ 3");
    const TRect stood = Form->ChartTool3->Shape()->ShapeBounds();
    const TRect boxRect = box->Shape()->ShapeBounds();
    const TPoint boxCentre((boxRect.Left + boxRect.Right) / 2, (boxRect.Top + boxRect.Bottom) / 2);
    ASSERT_LT(boxCentre.X, stood.Left);
    ASSERT_LT(boxCentre.Y, stood.Top);

    ChartMenuPick(readoutAt, 0, 1); // Nearest Point > None
    EXPECT_FALSE(Form->ChartTool3->Active());
    const TRect parked = Form->ChartTool3->Shape()->ShapeBounds();
    EXPECT_EQ(parked.Left, -50);
    EXPECT_EQ(parked.Top, -50);
    EXPECT_EQ(parked.Width(), stood.Width()) << "the parked readout keeps its size";
    EXPECT_EQ(parked.Height(), stood.Height());

    // A click on the empty plot drops the pick, one on the box picks it again.
    Driver.Click(Form->Chart1, TPoint(bottom->ValueToPixel(3.8), left->ValueToPixel(90)));
    Driver.Pump();
    ASSERT_EQ(Form->ChartTool5->PickedAnnotation(), nullptr);
    Driver.Click(Form->Chart1, boxCentre);
    Driver.Pump();
    EXPECT_EQ(Form->ChartTool5->PickedAnnotation(), box);
    bool editOffered = false, deleteOffered = false;
    ChartMenuPick(boxCentre, 1, 1, [&] { // Textbox > Delete
        editOffered = Form->mi_textboxedit->Enabled();
        deleteOffered = Form->mi_textboxdelete->Enabled();
    });
    EXPECT_TRUE(editOffered);
    EXPECT_TRUE(deleteOffered);
    EXPECT_EQ(Form->Chart1->Tools()->Count(), 5) << "the box is deleted";
}

TEST_F(ChartWindowCommands, TheReadoutNamesThePointTheToolMarksAtEveryMove) {
    TLineSeries* frame = Form->NewFrame("FRAME 1");
    // Neighbours lie far apart in y, so the point a few pixels beside the mouse is the nearest.
    auto y = [](int i) { return 100 + (i * 37) % 800; };
    for (int i = 0; i < 200; ++i)
        frame->AddXY(i, y(i));
    Driver.Pump();
    ClickRow(0);
    Form->mi_nearestselectClick(nullptr);
    Driver.Pump();
    // One move each, far and near, forth and back; the pointer then rests.
    for (int i : {20, 150, 151, 40, 199, 0, 100}) {
        Driver.MoveTo(
            TTestDriver::ScreenPoint(Form->Chart1, TPoint(frame->ScreenX(i) + 1, frame->ScreenY(i) - 2)));
        Driver.Pump();
        EXPECT_EQ(Form->ChartTool2->Point(), i);
        EXPECT_EQ(Form->ChartTool3->Text(), std::to_string(y(i)) + " @ " + std::to_string(i));
    }
}

TEST_F(ChartWindowCommands, AReadoutMoveDrawsNoFrameAndShowsWhatAWholeDrawShows) {
    constexpr int frames = 30, points = 1024;
    int framesDrawn = 0;
    for (int f = 0; f < frames; ++f) {
        TLineSeries* frame = Form->NewFrame("FRAME " + std::to_string(f + 1));
        for (int i = 0; i < points; ++i)
            frame->AddXY(i, 1000 + 800 * std::sin(i * 0.01 + f * 0.2));
        frame->AfterDrawValues = [&](TObject*) { ++framesDrawn; };
    }
    Driver.Pump();
    ClickRow(0);
    Form->mi_nearestselectClick(nullptr);
    Driver.Pump();
    TChartSeries* frame = Form->CurrentFrame();
    ASSERT_EQ(Form->ChartTool2->Series(), frame);
    auto moveNear = [&](int i) {
        Driver.MoveTo(
            TTestDriver::ScreenPoint(Form->Chart1, TPoint(frame->ScreenX(i) + 2, frame->ScreenY(i) - 3)));
        Driver.Pump();
    };
    moveNear(100);
    moveNear(120);
    for (int i : {200, 400, 600, 800}) {
        framesDrawn = 0;
        const std::string before = Form->ChartTool3->Text();
        moveNear(i);
        EXPECT_NE(Form->ChartTool3->Text(), before) << "the readout follows";
        EXPECT_EQ(framesDrawn, 0) << "frames drawn on the move to point " << i;
    }
    const std::unique_ptr<TImageSurface> moved = Driver.Render(Form->Chart1);
    Form->Chart1->Invalidate();
    const std::unique_ptr<TImageSurface> whole = Driver.Render(Form->Chart1);
    EXPECT_EQ(framesDrawn, frames);
    ASSERT_EQ(moved->Width(), whole->Width());
    ASSERT_EQ(moved->Height(), whole->Height());
    int differing = 0;
    for (int y = 0; y < moved->Height(); ++y)
        for (int x = 0; x < moved->Width(); ++x)
            differing += (moved->Row(y)[x] & 0xFFFFFF) != (whole->Row(y)[x] & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "pixels that differ from a whole draw";
    TTestDriver::SavePng(*moved, TestOutputDir("analysis") + "/nearest-point-readout.png");
}

TEST_F(ChartWindowCommands, ChartMenuShowsTheLegendAndCopiesThePicture) {
    LoadLive({1, 2, 3});
    Form->mi_legendvisibleClick(nullptr);
    EXPECT_TRUE(Form->Chart1->Legend()->Visible());
    EXPECT_TRUE(Form->mi_legendvisible->Checked());
    Form->mi_legendvisibleClick(nullptr);
    EXPECT_FALSE(Form->Chart1->Legend()->Visible());

    struct TCase {
        TMenuItem* Item;
        UINT Format;
    };
    for (const TCase& c : {TCase{Form->mi_copybitmap, CF_BITMAP}, TCase{Form->mi_copyemf, CF_ENHMETAFILE},
                           TCase{Form->mi_copywmf, CF_METAFILEPICT}}) {
        Clipboard()->Clear();
        ASSERT_FALSE(Clipboard()->HasFormat(c.Format));
        c.Item->Click();
        EXPECT_TRUE(Clipboard()->HasFormat(c.Format)) << c.Item->Caption();
    }
}

} // namespace

namespace {

// A line camera's frame: a dark level with a few lines of light.
std::vector<double> Spectrum(double Scale, double Shift) {
    std::vector<double> y(2048);
    const struct {
        double At, Height, Width;
    } lines[] = {{420, 3100, 18}, {760, 1900, 30}, {1180, 3700, 14}, {1530, 1400, 40}};
    for (size_t i = 0; i < y.size(); ++i) {
        double v = 220 + 60 * std::sin(static_cast<double>(i) / 97.0);
        for (const auto& l : lines) {
            const double d = (static_cast<double>(i) - l.At - Shift) / l.Width;
            v += l.Height * std::exp(-d * d / 2);
        }
        y[i] = std::round(v * Scale);
    }
    return y;
}

TEST_F(ChartWindowCommands, ThreeFramesWithPeakMarksAndTheBandReadLikeAnAnalysisWindow) {
    const struct { double Scale, Shift; } frames[] = {{1.0, 0}, {0.72, 6}, {0.45, -9}};
    analysis::PeakSettings settings;
    settings.Threshold = 500;
    settings.MinPeak = 1000;
    for (const auto& f : frames) {
        TChartSeries* frame = LoadLive(Spectrum(f.Scale, f.Shift));
        ASSERT_NE(frame, nullptr);
        analysis::FindPeaks(frame, settings, TfmChart::PeaksOf(frame));
    }
    ASSERT_EQ(Form->FrameCount(), 3);
    EXPECT_EQ(TfmChart::PeaksOf(Form->Frame(0))->PeakCount(), 4);
    ClickRow(0);
    Driver.Click(Form->btn_band);
    Driver.Pump();
    ASSERT_TRUE(Form->ChartTool4->Active());

    // A mark shows at each peak of the first frame, with its value.
    TChartSeries* first = Form->Frame(0);
    const int peak = TfmChart::PeaksOf(first)->PeakAt(2);
    EXPECT_EQ(first->Marks()->Positions().Position(peak) != nullptr, true) << "the mark was drawn";
    std::string text;
    first->OnGetMarkText(first, peak, text);
    EXPECT_EQ(text, "3897.00 @ 1180");

    const auto picture = Driver.Render(Form->Handle());
    TTestDriver::SavePng(*picture, TestOutputDir("app") + "/chart-window-peaks.png");
    // The band's dotted edges lie where its values are.
    const int edge = Form->Chart1->BottomAxis()->ValueToPixel(Form->ChartTool4->StartValue());
    EXPECT_GT(edge, Form->Chart1->ChartRect().Left);
    EXPECT_LT(edge, Form->Chart1->ChartRect().Right);
}

TEST_F(ChartWindowCommands, ClosingGivesBackEveryPeakListAndIsAlwaysAllowed) {
    LoadLive({1, 2});
    LoadLive({3, 4});
    bool canClose = false;
    ASSERT_TRUE(Form->OnCloseQuery != nullptr);
    Form->OnCloseQuery(Form, canClose);
    EXPECT_TRUE(canClose);
    for (int i = 0; i < Form->FrameCount(); ++i) {
        EXPECT_EQ(TfmChart::PeaksOf(Form->Frame(i)), nullptr);
        EXPECT_TRUE(Form->Frame(i)->OnGetMarkText == nullptr);
    }
}

TEST_F(ChartWindowCommands, FreeingTheWindowWithItsFramesLeavesNothingBehind) {
    LoadLive({1, 2});
    LoadLive({3, 4});
    TfmChart::PeaksOf(Form->Frame(0))->AddPeak(1);
    // As the main window frees a closed chart window: the components go before the destructor runs.
    Form->Free();
    Form = nullptr;
    Driver.Pump();
}

TEST_F(ChartWindowCommands, WithZoomOrScrollDownTheMouseZoomsOrScrollsTheChart) {
    TChartSeries* frame = LoadLive(Spectrum(1.0, 0));
    Driver.Pump();
    TChartAxis* bottom = Form->Chart1->BottomAxis();
    const TRect r = Form->Chart1->ChartRect();
    // A zoomed or scrolled view cuts the frame at the axes: the points beyond them do not run over the
    // axis labels or the window's margins.
    auto inkBeyondTheAxes = [&] {
        const auto picture = Driver.Render(Form->Chart1);
        int beyond = 0;
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x)
                if (TTestDriver::PixelOf(*picture, x, y) == frame->SeriesColor() &&
                    !(x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom))
                    ++beyond;
        return beyond;
    };
    const TPoint from(r.Left + r.Width() / 4, r.Top + 20), to(r.Left + r.Width() / 2, r.Bottom - 20);

    // Without either button the mouse neither zooms nor scrolls.
    const double min0 = bottom->Minimum(), max0 = bottom->Maximum();
    Driver.Drag(Form->Chart1, from, to);
    Driver.Pump();
    EXPECT_EQ(bottom->Minimum(), min0);
    EXPECT_EQ(bottom->Maximum(), max0);

    Driver.Click(Form->btn_zoom);
    Driver.Drag(Form->Chart1, from, to);
    Driver.Pump();
    EXPECT_GT(bottom->Minimum(), min0 + (max0 - min0) / 8);
    EXPECT_LT(bottom->Maximum(), min0 + (max0 - min0) * 5 / 8);
    EXPECT_EQ(inkBeyondTheAxes(), 0);

    Driver.Click(Form->btn_scroll);
    const double width = bottom->Maximum() - bottom->Minimum(), min1 = bottom->Minimum();
    Driver.Drag(Form->Chart1, TPoint(r.Left + r.Width() / 2, r.Top + 50),
                TPoint(r.Left + r.Width() / 4, r.Top + 50));
    Driver.Pump();
    EXPECT_GT(bottom->Minimum(), min1) << "dragged left, the view moves right";
    EXPECT_NEAR(bottom->Maximum() - bottom->Minimum(), width, width * 1e-9);
    EXPECT_EQ(inkBeyondTheAxes(), 0);
}

} // namespace
