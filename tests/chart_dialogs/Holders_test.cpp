// Every component of the chart and its dialogs that keeps another one (a series, a chart, a tool, an axis,
// a grid) lets it go when it goes, and is used afterwards as the user would use it: painted, clicked,
// moved over. Run under the sanitizers, a holder that kept what went reads freed memory here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "chart/Chart.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotLisB.h"
#include "chart/PlotSelectorTool.h"
#include "chart/PlotTools.h"
#include "chart/PlotToolsAxisScroll.h"
#include "chart/PlotToolsCursor.h"
#include "chart/PlotToolsGridBand.h"
#include "chart/PlotToolsMarksTip.h"
#include "chart/Series.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotEditCha.h"
#include "chart_dialogs/PlotEditTools.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/backend/InputCodes.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// Builds a form holding one flat chart with two line series, and offers the ways a case needs to
// free a series or a tool and to work the chart afterwards. The members are public because the
// cases are lambdas that reach the fixture through a HoldersTest reference, which would not give
// them protected members. SetUp and TearDown can run several times in one test, since the table
// test below calls them itself for each case. The pointers are plain and are not cleared when a
// case frees their object, so A, B and Chart may dangle until the next SetUp.
class HoldersTest : public ::testing::Test {
public:
    void SetUp() override {
        // A settings folder of its own: the editors remember their sizes there.
        char tmpl[] = "/tmp/lumetra-holders-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, which is why the template is a writable array and
        // not a string literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        // The old value is kept so that TearDown can put it back. An unset variable leaves OldXdg
        // empty, and TearDown then unsets it again.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            OldXdg = old;
        // This comes before any form is created, so that no editor can read or write the settings
        // of the user running the tests.
        setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
        RegisterStandardClasses();
        RegisterChartDialogClasses();
        Form = NewForm<TForm>(Application);
        Form->SetBounds(10, 10, 760, 420);
        Chart = new TChart(Form);
        Chart->SetName("Chart1");
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 400, 300);
        Chart->SetView3D(false);
        // The base is the lowest value of the series: A runs 2, 3, 4, 2, 3, 4 and B runs 6, 7, 8,
        // 6, 7, 8, so the two lines never touch and a point can be aimed at on one of them alone.
        A = AddSeries("Series1", "A", 2);
        B = AddSeries("Series2", "B", 6);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override {
        // The form goes first, while the variable still points at the temporary folder and the
        // folder exists; whatever is saved on the way down lands there. Everything created with
        // the form as its owner goes with it, so a case frees only what it wants gone early.
        delete Form;
        OldXdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", OldXdg.c_str(), 1);
        std::filesystem::remove_all(Dir);
    }

    // Gives the series six labelled points with visible marks, so that the tools working on marks
    // have something to act on. The form owns the series; the chart only has it in its list.
    TLineSeries* AddSeries(const std::string& Name, const std::string& Title, double Base) {
        auto* s = new TLineSeries(Form);
        s->SetName(Name);
        s->SetTitle(Title);
        s->Marks()->SetVisible(true);
        for (int i = 0; i < 6; ++i)
            s->AddXY(i, Base + i % 3, "P" + std::to_string(i));
        Chart->AddSeries(s);
        return s;
    }

    // Returns the tool under its own type, so a caller can create it, add it and go on setting it
    // up in one statement.
    template <class T> T* AddTool(T* Tool) {
        Chart->Tools()->Add(Tool);
        return Tool;
    }

    // Adds a vertical axis halfway across the chart and moves B onto it, while A stays on the left
    // axis. Freeing this axis therefore tests two holders at once: the tool given the axis and the
    // series B drawn against it.
    TChartAxis* AddCustomAxis() {
        auto* axis = static_cast<TChartAxis*>(Chart->CustomAxes()->Add());
        axis->SetHorizontal(false);
        axis->SetPositionPercent(50);
        B->SetCustomVertAxis(axis);
        return axis;
    }

    // The chart editor as the user opens it, shown without a modal loop.
    TChartEditForm* OpenEditor() {
        // The editor has no owner, so deleting the fixture's form does not free it. Each caller
        // must put the result in a unique_ptr.
        auto* editor = NewForm<TChartEditForm>(nullptr);
        editor->AssignChart(Chart);
        editor->Show();
        Driver.Pump();
        return editor;
    }

    // The series deleted with the chart editor's Delete button.
    void DeleteInEditor(TChartSeries* Series) {
        // The editor lives only as long as this call, so the case goes on with the series deleted
        // and the editor closed.
        std::unique_ptr<TChartEditForm> editor(OpenEditor());
        // Without the question the click deletes at once; otherwise a modal answer would have to
        // be queued first.
        editor->LBSeries->SetAskDelete(false);
        // Clearing the selection before focusing leaves the given series as the only one selected,
        // so the button cannot take the other one along.
        editor->LBSeries->UnselectAll();
        editor->LBSeries->FocusSeries(Series);
        // The selection was made from code, so the button states are brought up to date by hand.
        // The check that follows matters because a click on a disabled button would delete nothing
        // and the case would fail later, far from the cause.
        editor->LBSeriesRefreshButtons(editor->LBSeries);
        ASSERT_TRUE(editor->BDeleteSeries->Enabled());
        Driver.Click(editor->BDeleteSeries);
        Driver.Pump();
    }

    // The editor's tools page, opened by its tab, with the tool selected.
    TFormPlotTools* OpenToolsPage(TChartEditForm* Editor, TPlotCustomTool* Tool) {
        Driver.Click(Editor->MainPage, Editor->MainPage->TabRect(Editor->TabTools->TabIndex()).CenterPoint());
        Driver.Pump();
        TFormPlotTools* page = Editor->ToolsPage();
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so compiles only in
        // a void function. A caller therefore has to check the returned page for null itself.
        EXPECT_NE(page, nullptr);
        if (page)
            page->SelectTool(Tool);
        Driver.Pump();
        return page;
    }

    // The tool deleted with the Delete button of the chart editor's tools page, answering Yes.
    void DeleteInEditor(TPlotCustomTool* Tool) {
        // Chosen over the series version by the static type of the argument. The fatal checks
        // leave only this method, and the unique_ptr still frees the editor then.
        std::unique_ptr<TChartEditForm> editor(OpenEditor());
        TFormPlotTools* page = OpenToolsPage(editor.get(), Tool);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->SelectedTool(), Tool);
        // The answer has to be queued before the click: the click opens the question and does not
        // return until something has closed it.
        Driver.AnswerNextModal([this](TCustomForm& form) { Driver.ClickButton(&form, "Yes"); });
        Driver.Click(page->BDelete);
        Driver.Pump();
        EXPECT_LT(Chart->Tools()->IndexOf(Tool), 0) << "the editor deleted the tool";
    }

    // Paints the chart, moves the mouse over it and across its points, and clicks and drags there.
    void UseChart() {
        // The chart is painted before anything is aimed at, so that the axis positions read below
        // belong to its present series and axes and not to those it had before the release.
        Chart->Invalidate();
        Driver.Pump();
        Driver.Render(Chart);
        for (int i = 0; i < 6; ++i) {
            // Height 3 on the left axis is where A has its points 1 and 4, so the mouse passes
            // exactly over two points and within one unit of the other four. That makes a tool
            // tied to A react while A is alive.
            const TPoint p(Chart->BottomAxis()->ValueToPixel(i), Chart->LeftAxis()->ValueToPixel(3));
            Driver.MoveTo(Driver.ScreenPoint(Chart, p));
            Driver.Pump();
        }
        const TRect r = Chart->ChartRect();
        Driver.Click(Chart, r.CenterPoint());
        // The drag starts 4 pixels inside the left edge and ends in the middle, and the last move
        // goes 10 pixels outside that edge, over the left axis, so tools that watch an axis or the
        // mouse leaving the plot get their turn too.
        Driver.Drag(Chart, TPoint(r.Left + 4, r.CenterPoint().Y), r.CenterPoint());
        Driver.MoveTo(Driver.ScreenPoint(Chart, TPoint(r.Left - 10, r.CenterPoint().Y)));
        Chart->Invalidate();
        Driver.Pump();
        Driver.Render(Chart);
    }

    TTestDriver Driver;
    std::string Dir, OldXdg;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TLineSeries* A = nullptr;
    TLineSeries* B = nullptr;
};

// Wraps a constructor in a function, since a constructor has no address. Returning Base gives the
// makers of all tools in a family the same signature, so seriesTool and axisTool can each take a
// plain function pointer.
template <class T, class Base> Base* Make(TComponent* Owner) {
    return new T(Owner);
}

// One holder: Hold makes it hold its target and returns what frees the target; Dropped says whether the
// holder let the target go (and lays itself out without it); Use then works the holder as the user would.
struct THolderCase {
    const char* Name;
    // Setting up and releasing are separate steps: the returned function carries what it has to
    // free and is run once by the loop at the end of the test.
    std::function<std::function<void()>(HoldersTest&)> Hold;
    std::function<void(HoldersTest&)> Use;
    // Called before Use although it stands after it, so the holder is judged by what the release
    // alone did to it and not by what a later click may have repaired.
    std::function<bool(HoldersTest&)> Dropped;
};

} // namespace

// Runs every case of the table on a fresh fixture. The pointers below are shared by the lambdas,
// which capture them by reference: a case's Hold sets those it needs and its Use and Dropped read
// them. After the case they point at objects that are gone with the form, so a new case must set
// each pointer before it reads it.
TEST_F(HoldersTest, AHolderLetsGoOfWhatGoesAndWorksOnWithoutIt) {
    TChartGrid* grid = nullptr;
    TChartGridNavigator* bar = nullptr;
    TPlotCustomTool* tool = nullptr;
    TChartAxis* axis = nullptr;
    TChartListBox* list = nullptr;
    TChartGalleryPanel* gallery = nullptr;
    TChartEditor* editorComponent = nullptr;
    TChartPreviewer* previewer = nullptr;
    TChartEditForm* editor = nullptr;
    std::unique_ptr<TChartEditForm> ownedEditor;

    // The data grid beside the chart with its navigator bar, as the guide adds it.
    const auto addGrid = [&](HoldersTest& t) {
        grid = new TChartGrid(t.Form);
        grid->SetParent(t.Form);
        // The chart takes the left 400 pixels, so the grid stands beside it from 410 to 750 on a
        // form 760 wide and the clicks meant for one do not land on the other.
        grid->SetBounds(410, 0, 340, 300);
        bar = new TChartGridNavigator(t.Form);
        bar->SetParent(t.Form);
        bar->SetBounds(410, 310, 300, 25);
        for (TPlotNavigateBtn b : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel})
            bar->Buttons(b)->SetVisible(true);
        bar->SetGrid(grid);
        t.Driver.Pump();
    };
    const auto useGrid = [&](HoldersTest& t) {
        // Expects both grid and bar to be alive, and works with a grid that has lost some or all
        // of its columns. The arrow keys go further right than a grid without series has columns,
        // and End and Home jump to the edges.
        t.Driver.Render(grid);
        t.Driver.Click(grid, TPoint(60, 50));
        for (uint16_t key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_END, VK_HOME})
            t.Driver.PressKey(key);
        for (TPlotNavigateBtn b : {nbFirst, nbNext, nbLast, nbPrior, nbEdit, nbPost, nbInsert, nbCancel})
            if (bar->Buttons(b)->Enabled())
                t.Driver.Click(bar->Buttons(b));
        grid->Invalidate();
        t.Driver.Pump();
        t.Driver.Render(grid);
        t.Driver.Render(bar);
    };
    // The grid shows no column of a series that is no longer in the chart.
    const auto gridShowsOnly = [&](std::vector<TChartSeries*> Shown) {
        // First direction: no column may belong to a series outside the list. Columns without a
        // series are skipped. The pointers are only compared, so a stale one is found without
        // being read.
        for (int c = 0; c < grid->ColCount(); ++c)
            if (TChartSeries* s = grid->ColumnSeries(c);
                s && std::find(Shown.begin(), Shown.end(), s) == Shown.end())
                return false;
        // Second direction: each listed series must still have a column, or a grid that simply
        // emptied itself would pass. With an empty list this loop does nothing and the first one
        // demands that no column has a series at all.
        for (TChartSeries* s : Shown) {
            bool found = false;
            for (int c = 0; c < grid->ColCount(); ++c)
                found = found || grid->ColumnSeries(c) == s;
            if (!found)
                return false;
        }
        return true;
    };
    // The pointer is copied into the inner function, which runs only after Hold has returned.
    const auto freeSeries = [](TChartSeries* Series) { return [Series] { Series->Free(); }; };
    const auto seriesTool = [&](TPlotCustomToolSeries* (*Make)(TComponent*)) {
        // Make is captured by value because it is a parameter of the outer lambda and is gone when
        // this one runs. The other captures are locals of the test and outlive every case.
        return [&, Make](HoldersTest& t) -> std::function<void()> {
            TPlotCustomToolSeries* Tool = Make(t.Form);
            Tool->SetSeries(t.A);
            tool = t.AddTool(Tool);
            // The tool is used once while its series still lives, so that anything it remembers
            // from painting or from the mouse is in place when the series goes.
            t.UseChart();
            return [a = t.A] { a->Free(); };
        };
    };
    const auto toolDropped = [&](HoldersTest&) {
        // The tool itself is owned by the form and survives the release. The cast holds because
        // seriesTool stored it, and for that reason this check fits only cases that went through
        // seriesTool.
        return static_cast<TPlotCustomToolSeries*>(tool)->Series() == nullptr;
    };
    const auto axisTool = [&](TPlotCustomToolAxis* (*Make)(TComponent*)) {
        return [&, Make](HoldersTest& t) -> std::function<void()> {
            TPlotCustomToolAxis* Tool = Make(t.Form);
            axis = t.AddCustomAxis();
            // Unlike seriesTool, this does not add the tool to the chart: giving it an axis is
            // what ties it to one. axisToolDropped therefore also demands that the tool still
            // belongs to the chart once the axis is gone.
            Tool->SetAxis(axis);
            tool = Tool;
            t.UseChart();
            // The fixture is new and has no other custom axis, so index 0 is the one added above.
            return [&t] { t.Chart->CustomAxes()->Delete(0); };
        };
    };
    const auto axisToolDropped = [&](HoldersTest& t) {
        return static_cast<TPlotCustomToolAxis*>(tool)->Axis() == nullptr && tool->ParentChart() == t.Chart;
    };
    const auto useChart = [](HoldersTest& t) { t.UseChart(); };

    // The cases come in groups: the grid and its navigator, the legend, the tools, the list box,
    // the editor and its pages, and last the dialogs. Where a target can go in more than one way,
    // by code or through the editor, each way has a case of its own.
    const THolderCase cases[] = {
        {"the grid of the chart, its series freed",
         [&](HoldersTest& t) {
             addGrid(t);
             grid->SetChart(t.Chart);
             return freeSeries(t.A);
         },
         useGrid, [&](HoldersTest& t) { return gridShowsOnly({t.B}); }},
        {"the grid of the chart, its series deleted in the editor",
         [&](HoldersTest& t) -> std::function<void()> {
             addGrid(t);
             grid->SetChart(t.Chart);
             // Here the editor's own list knows the series as well as the grid does, so two
             // holders must let go during one deletion.
             return [&t] { t.DeleteInEditor(t.A); };
         },
         useGrid, [&](HoldersTest& t) { return gridShowsOnly({t.B}); }},
        {"the grid of one series, the series freed",
         [&](HoldersTest& t) {
             addGrid(t);
             grid->SetSeries(t.A);
             return freeSeries(t.A);
         },
         useGrid, [&](HoldersTest&) { return grid->Series() == nullptr && gridShowsOnly({}); }},
        {"the grid of the chart, the chart freed",
         [&](HoldersTest& t) -> std::function<void()> {
             addGrid(t);
             grid->SetChart(t.Chart);
             return [&t] { t.Chart->Free(); };
         },
         useGrid, [&](HoldersTest&) { return grid->Chart() == nullptr && gridShowsOnly({}); }},
        {"the navigator of a grid, the grid freed",
         [&](HoldersTest& t) -> std::function<void()> {
             addGrid(t);
             grid->SetChart(t.Chart);
             // Only the grid goes and the chart stays. The bar is left pointing at nothing, which
             // the Use of this case meets by clicking its buttons without asking whether they are
             // enabled.
             return [&] { grid->Free(); };
         },
         [&](HoldersTest& t) {
             for (TPlotNavigateBtn b : {nbFirst, nbNext, nbLast, nbPrior, nbPost})
                 t.Driver.Click(bar->Buttons(b));
             t.Driver.Render(bar);
         },
         [&](HoldersTest&) { return bar->Grid() == nullptr; }},
        {"the legend showing a series' values, the series freed",
         [&](HoldersTest& t) {
             t.Chart->Legend()->SetLegendStyle(lsValues);
             t.Chart->Legend()->SetSeries(t.A);
             // Painting once makes the legend lay itself out from the values of A before they
             // disappear.
             t.UseChart();
             return freeSeries(t.A);
         },
         useChart, [&](HoldersTest& t) { return t.Chart->Legend()->Series() == nullptr; }},
        {"the nearest point tool, its series freed", seriesTool(&Make<TNearestTool, TPlotCustomToolSeries>),
         useChart, toolDropped},
        {"the marks tip tool, its series freed", seriesTool(&Make<TMarksTipTool, TPlotCustomToolSeries>),
         useChart, toolDropped},
        {"the cursor tool, its series freed", seriesTool(&Make<TCursorTool, TPlotCustomToolSeries>), useChart,
         toolDropped},
        {"the drag marks tool, its series freed", seriesTool(&Make<TDragMarksTool, TPlotCustomToolSeries>),
         useChart, toolDropped},
        {"the cursor tool, its series deleted in the editor",
         [&](HoldersTest& t) -> std::function<void()> {
             // Runs the Hold of the ordinary cursor case only for its set-up. The release it
             // returns is thrown away, because this case deletes the series through the editor
             // instead.
             seriesTool (&Make<TCursorTool, TPlotCustomToolSeries>)(t);
             return [&t] { t.DeleteInEditor(t.A); };
         },
         useChart, toolDropped},
        {"the colour line tool, its custom axis freed", axisTool(&Make<TColorLineTool, TPlotCustomToolAxis>),
         useChart, axisToolDropped},
        {"the colour band tool, its custom axis freed", axisTool(&Make<TColorBandTool, TPlotCustomToolAxis>),
         useChart, axisToolDropped},
        {"the axis arrow tool, its custom axis freed", axisTool(&Make<TAxisArrowTool, TPlotCustomToolAxis>),
         useChart, axisToolDropped},
        {"the axis scroll tool, its custom axis freed", axisTool(&Make<TAxisScrollTool, TPlotCustomToolAxis>),
         useChart, axisToolDropped},
        {"the grid band tool, its custom axis freed", axisTool(&Make<TGridBandTool, TPlotCustomToolAxis>),
         useChart, axisToolDropped},
        {"the selector tool, its annotation deleted in the editor",
         [&](HoldersTest& t) -> std::function<void()> {
             auto* annotation = t.AddTool(new TAnnotationTool(t.Form));
             annotation->SetText("Note");
             auto* selector = t.AddTool(new TSelectorTool(t.Form));
             selector->PickAnnotation(annotation);
             tool = selector;
             // The chart is painted but not clicked before the release, so the annotation is still
             // the picked one when it is deleted.
             t.Chart->Invalidate();
             t.Driver.Pump();
             t.Driver.Render(t.Chart);
             return [&t, annotation] { t.DeleteInEditor(annotation); };
         },
         useChart,
         [&](HoldersTest&) { return static_cast<TSelectorTool*>(tool)->PickedAnnotation() == nullptr; }},
        {"the chart list box, a series freed",
         [&](HoldersTest& t) {
             list = new TChartListBox(t.Form);
             list->SetParent(t.Form);
             list->SetBounds(410, 0, 300, 200);
             list->SetChart(t.Chart);
             t.Driver.Pump();
             return freeSeries(t.A);
         },
         [&](HoldersTest& t) {
             t.Driver.Render(list);
             t.Driver.Click(list, TPoint(40, 8));
             t.Driver.PressKey(VK_DOWN);
             t.Driver.Render(list);
         },
         [&](HoldersTest& t) { return list->Items()->Count() == 1 && list->SeriesAtIndex(0) == t.B; }},
        {"the chart list box, the chart freed",
         [&](HoldersTest& t) -> std::function<void()> {
             list = new TChartListBox(t.Form);
             list->SetParent(t.Form);
             list->SetBounds(410, 0, 300, 200);
             list->SetChart(t.Chart);
             t.Driver.Pump();
             return [&t] { t.Chart->Free(); };
         },
         [&](HoldersTest& t) {
             t.Driver.Render(list);
             t.Driver.Click(list, TPoint(40, 8));
             t.Driver.Render(list);
         },
         [&](HoldersTest&) { return list->Chart() == nullptr && list->Items()->Count() == 0; }},
        {"the chart editor, a series freed",
         [&](HoldersTest& t) {
             // The same editor is kept twice: ownedEditor frees it at the end of the case, while
             // the plain pointer serves the lambdas.
             ownedEditor.reset(editor = t.OpenEditor());
             return freeSeries(t.A);
         },
         [&](HoldersTest& t) {
             t.Driver.Render(editor);
             t.Driver.Click(editor->LBSeries, TPoint(60, 8));
             t.Driver.PressKey(VK_DOWN);
             t.Driver.Render(editor);
         },
         [&](HoldersTest& t) {
             return editor->LBSeries->Items()->Count() == 1 && editor->LBSeries->SeriesAtIndex(0) == t.B;
         }},
        {"the chart editor, its chart freed",
         [&](HoldersTest& t) -> std::function<void()> {
             ownedEditor.reset(editor = t.OpenEditor());
             return [&t] { t.Chart->Free(); };
         },
         [&](HoldersTest& t) {
             t.Driver.Render(editor);
             t.Driver.Click(editor->LBSeries, TPoint(60, 8));
             t.Driver.Render(editor);
         },
         [&](HoldersTest&) { return editor->TheChart() == nullptr; }},
        {"the series page, another series freed",
         [&](HoldersTest& t) {
             ownedEditor.reset(editor = t.OpenEditor());
             editor->LBSeries->FocusSeries(t.A);
             // The double click that opens the series page must hit the title column of A's own
             // row, so its place is worked out from the list and not assumed.
             const TRect row = editor->LBSeries->ItemRect(editor->LBSeries->ItemIndex());
             t.Driver.DoubleClick(editor->LBSeries,
                                  TPoint(editor->LBSeries->SectionLeft(lbsTitle) + 8, row.CenterPoint().Y));
             t.Driver.Pump();
             EXPECT_NE(editor->SeriesPage, nullptr);
             // The page goes on showing A while B goes. The holder tested is the page's combo box,
             // which lists the series of the chart and keeps each one as the object of its entry.
             return freeSeries(t.B);
         },
         [&](HoldersTest& t) {
             TComboFlat* combo = editor->SeriesPage->CBSeries;
             for (int i = 0; i < combo->Items()->Count(); ++i) {
                 combo->SetItemIndex(i);
                 // The index is set from code, so the change handler is called by hand, as a
                 // choice by the user would do. Walking through all entries would reach a stale
                 // one if it were still listed.
                 editor->SeriesPage->CBSeriesChange(combo);
                 t.Driver.Render(editor);
             }
         },
         [&](HoldersTest& t) {
             TStrings* items = editor->SeriesPage->CBSeries->Items();
             return items->Count() == 1 && items->Objects(0) == t.A;
         }},
        {"the tools page, its tool freed",
         [&](HoldersTest& t) -> std::function<void()> {
             auto* cursor = t.AddTool(new TCursorTool(t.Form));
             ownedEditor.reset(editor = t.OpenEditor());
             t.OpenToolsPage(editor, cursor);
             return [cursor] { cursor->Free(); };
         },
         [&](HoldersTest& t) {
             TFormPlotTools* page = editor->ToolsPage();
             t.Driver.Render(editor);
             // Clicks where the row of the freed tool used to be and then toggles the check box of
             // the selected tool, although no tool is left to receive it.
             t.Driver.Click(page->LBTools, TPoint(30, 8));
             t.Driver.Click(page->CBActive);
             t.Driver.Render(editor);
         },
         [&](HoldersTest&) { return editor->ToolsPage()->LBTools->Items()->Count() == 0; }},
        {"the editor component, its series freed",
         [&](HoldersTest& t) {
             editorComponent = new TChartEditor(t.Form);
             editorComponent->SetChart(t.Chart);
             editorComponent->SetSeries(t.A);
             return freeSeries(t.A);
         },
         [&](HoldersTest& t) {
             // Queued before Execute, which shows its dialog modally and returns only after the
             // answer has set a result.
             t.Driver.AnswerNextModal([&t](TCustomForm& form) {
                 t.Driver.Render(&form);
                 form.SetModalResult(mrCancel);
             });
             editorComponent->Execute();
         },
         [&](HoldersTest&) { return editorComponent->Series() == nullptr; }},
        {"the gallery, the series it changes freed",
         [&](HoldersTest& t) {
             gallery = new TChartGalleryPanel(t.Form);
             gallery->SetParent(t.Form);
             gallery->SetBounds(410, 0, 340, 300);
             gallery->SetCheckSeries(true);
             gallery->SetCurrentSeries(t.A);
             gallery->CreateGalleryPage(ChartTextStandard);
             t.Driver.Pump();
             return freeSeries(t.A);
         },
         [&](HoldersTest& t) {
             // Builds the page a second time, now without a series to start from, so both the page
             // made before the release and a new one are covered.
             gallery->CreateGalleryPage(ChartTextStandard);
             t.Driver.Render(gallery);
             t.Driver.Click(gallery, TPoint(40, 40));
         },
         [&](HoldersTest&) { return gallery->CurrentSeries() == nullptr; }},
        {"the print preview, its chart freed while it shows",
         [&](HoldersTest& t) -> std::function<void()> {
             previewer = new TChartPreviewer(t.Form);
             previewer->SetChart(t.Chart);
             return [&] {
                 // The chart has to go while the dialog is open, so the release happens inside the
                 // modal answer: Execute blocks, the answer frees the chart, uses the preview
                 // without it and closes it. Little is left for the Use of this case.
                 t.Driver.AnswerNextModal([&t](TCustomForm& form) {
                     // A cast to a reference throws when another form comes up, so the case cannot
                     // pass on the wrong dialog.
                     auto& preview = dynamic_cast<TChartPreview&>(form);
                     t.Driver.Pump();
                     t.Chart->Free();
                     t.Driver.Render(&form);
                     TPlotPreviewPanel* sheet = preview.PlotPreviewPanel1;
                     t.Driver.Drag(sheet, sheet->ClientRect().CenterPoint(), TPoint(10, 10));
                     t.Driver.Render(&form);
                     form.SetModalResult(mrOk);
                 });
                 previewer->Execute();
             };
         },
         [&](HoldersTest& t) { t.Driver.Pump(); },
         [&](HoldersTest&) { return previewer->Chart() == nullptr; }},
        {"the export dialog, its chart freed while it shows",
         [&](HoldersTest& t) -> std::function<void()> {
             return [&t] {
                 bool refused = false;
                 const std::string file = plat::TestOutputDir("holders") + "/export.bmp";
                 // A file left by an earlier run would make the check at the end fail, so it is
                 // removed first.
                 std::filesystem::remove(file);
                 t.Driver.AnswerNextModal([&](TCustomForm& form) {
                     auto& dialog = dynamic_cast<TPlotExportForm&>(form);
                     t.Driver.Pump();
                     t.Chart->Free();
                     t.Driver.Render(&form);
                     dialog.LBFormat->SetItemIndex(0);
                     dialog.RGFormatClick(dialog.LBFormat);
                     // The exception is caught inside the answer, because it would otherwise leave
                     // through the modal loop before the dialog is closed. The flag can be
                     // captured by reference, as ShowModal returns before it goes out of scope.
                     try {
                         dialog.SavePicture(file);
                     } catch (const Exception&) {
                         refused = true;
                     }
                     t.Driver.Render(&form);
                     form.SetModalResult(mrCancel);
                 });
                 auto* dialog = NewForm<TPlotExportForm>(t.Form);
                 dialog->SetExportPanel(t.Chart);
                 dialog->ShowModal();
                 // Read after the dialog has closed but before it is deleted. The outcome is
                 // checked here, where the dialog still exists, which is why the Dropped of this
                 // case just returns true.
                 EXPECT_EQ(dialog->ExportPanel(), nullptr);
                 delete dialog;
                 EXPECT_TRUE(refused) << "a picture of a chart that is gone is refused";
                 EXPECT_FALSE(std::filesystem::exists(file));
             };
         },
         [&](HoldersTest& t) { t.Driver.Pump(); }, [&](HoldersTest&) { return true; }},
    };
    for (const THolderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already run SetUp once before the body, so each round first clears
        // away the fixture before it. The last one is left to the framework's own TearDown.
        TearDown();
        SetUp();
        const std::function<void()> free = c.Hold(*this);
        free();
        // Lets messages and repaints caused by the release be handled before the holder is judged.
        Driver.Pump();
        EXPECT_TRUE(c.Dropped(*this));
        c.Use(*this);
        // Also takes back any answer nobody used, which would otherwise be given to a dialog of
        // the next case.
        EXPECT_EQ(Driver.WithdrawModalAnswers(), 0) << "every dialog the case expected came";
        // The editor has no owner and may still know the chart, so it must go before the next
        // round deletes the form the chart belongs to.
        ownedEditor.reset();
        editor = nullptr;
    }
}
