// Rows of the links table for the chart editor's tree and its tools page: a series, a tool or a custom
// axis freed in code while the tree shows its node, reached then by a click on the node's place or by
// Down from the node before it; the editor's own series Delete; the chart itself going; the tools page's
// buttons after its tool went.
#include "tests/chart_dialogs/LinksFixture.h"

#include <vector>

#include "chart/PlotLisB.h"
#include "chart/PlotTools.h"
#include "chart/PlotToolsCursor.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotEditTools.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TreeView.h"

namespace links_table {
namespace links_tree {

using namespace plat;
using namespace chart;

// The editor in tree mode, shown without a modal loop.
TChartEditForm& OpenTree(LinksTest& T) {
    T.Editor.reset(NewForm<TChartEditForm>(nullptr));
    T.Editor->AssignChart(T.Chart);
    T.Editor->Tree->SetVisible(true);
    T.Editor->Show();
    T.Driver.Pump();
    return *T.Editor;
}

// Two tools on the chart, as the form's components; the first is what goes.
std::vector<TPlotCustomTool*> AddTools(LinksTest& T) {
    auto* note = new TAnnotationTool(T.Form);
    note->SetText("Note");
    T.Chart->Tools()->Add(note);
    auto* cursor = new TCursorTool(T.Form);
    T.Chart->Tools()->Add(cursor);
    return {note, cursor};
}

// Every node stands for a page of the editor or for a part that still exists, and the panel beside the
// tree shows a page, drawn.
void ExpectOnlyLiveNodesAndAPage(LinksTest& T) {
    TChartEditForm& e = *T.Editor;
    T.KeepPicture(&e);
    for (TTreeNode* node = e.Tree->Items()->GetFirstNode(); node != nullptr; node = node->GetNext())
        EXPECT_TRUE(e.NodeObject(node) != nullptr || dynamic_cast<TWinControl*>(node->Data()) != nullptr)
            << node->Text() << " stands for nothing";
    ASSERT_NE(e.Tree->Selected(), nullptr);
    TPanel* panel = e.TreePagePanel();
    ASSERT_EQ(panel->ControlCount(), 1);
    EXPECT_TRUE(panel->Controls(0)->Showing());
}

// The centre of a node's label in the tree, where the user clicks it.
TPoint PlaceOf(TTreeNode* Node) {
    return Node->DisplayRect(true).CenterPoint();
}

// How the user reaches the node after its part went.
enum class TReach { ClickItsPlace, DownFromTheNodeBefore };

// Opens the tree, lets Before prepare it and answer the part's node, frees the part in code and reaches
// its node; Check then looks at what the editor shows.
void FreePartAndReach(LinksTest& T, TReach Reach, const std::function<TTreeNode*(TChartEditForm&)>& NodeOf,
                      const std::function<void()>& FreePart,
                      const std::function<void(TChartEditForm&)>& Check) {
    TChartEditForm& e = OpenTree(T);
    TTreeNode* node = NodeOf(e);
    ASSERT_NE(node, nullptr);
    node->MakeVisible();
    T.Driver.Pump();
    const TPoint place = PlaceOf(node);
    if (Reach == TReach::DownFromTheNodeBefore) {
        e.Tree->SetSelected(node->GetPrev());
        T.Driver.Pump();
    }
    FreePart();
    if (Reach == TReach::ClickItsPlace) {
        T.Driver.Click(e.Tree, place);
    } else {
        e.Tree->SetFocus();
        T.Driver.PressKey(VK_DOWN);
    }
    ExpectOnlyLiveNodesAndAPage(T);
    Check(e);
}

TLinkCase SeriesRow(TReach Reach, const char* Holder) {
    return {Holder, "Series", THow::FreedInCode, [Reach](LinksTest& T) {
                FreePartAndReach(
                    T, Reach, [&T](TChartEditForm& e) { return e.TreeNodeOf(T.A); },
                    [&T] {
                        delete T.A;
                        T.A = nullptr;
                    },
                    [&T](TChartEditForm& e) {
                        // B's node took A's place: it is what the click and Down reach, with B's page.
                        ASSERT_EQ(e.SeriesNode()->Count(), 1);
                        EXPECT_EQ(e.NodeObject(e.SeriesNode()->Item(0)), T.B);
                        EXPECT_EQ(e.NodeObject(e.Tree->Selected()), T.B);
                        ASSERT_NE(e.SeriesPage, nullptr);
                        EXPECT_EQ(e.SeriesPage->EditedSeries, T.B);
                        EXPECT_EQ(T.Chart->SeriesCount(), 1);
                    });
            }};
}

TLinkCase ToolRow(TReach Reach, const char* Holder) {
    return {Holder, "Tool", THow::FreedInCode, [Reach](LinksTest& T) {
                std::vector<TPlotCustomTool*> tools = AddTools(T);
                FreePartAndReach(
                    T, Reach, [&](TChartEditForm& e) { return e.TreeNodeOf(tools[0]); },
                    [&] { delete tools[0]; },
                    [&](TChartEditForm& e) {
                        ASSERT_EQ(e.ToolsNode()->Count(), 1);
                        EXPECT_EQ(e.NodeObject(e.ToolsNode()->Item(0)), tools[1]);
                        EXPECT_EQ(e.NodeObject(e.Tree->Selected()), tools[1]);
                        TFormPlotTools* page = e.ToolsPage();
                        ASSERT_NE(page, nullptr);
                        EXPECT_EQ(page->SelectedTool(), tools[1]);
                        EXPECT_EQ(page->LBTools->Items()->Count(), 1);
                    });
            }};
}

TLinkCase CustomAxisRow(TReach Reach, const char* Holder) {
    return {Holder, "CustomAxis", THow::FreedInCode, [Reach](LinksTest& T) {
                TChartAxis* axis = T.AddCustomAxis();
                FreePartAndReach(
                    T, Reach, [axis](TChartEditForm& e) { return e.TreeNodeOf(axis); },
                    [axis] { delete axis; },
                    [&T](TChartEditForm& e) {
                        TTreeNode* axes = e.TreeNodeOf(e.TabAxis);
                        ASSERT_NE(axes, nullptr);
                        EXPECT_EQ(axes->Count(), 6);
                        EXPECT_EQ(T.Chart->CustomAxes()->Count(), 0);
                    });
            }};
}

const TLinkCase kTreeRows[] = {
    SeriesRow(TReach::ClickItsPlace, "EditorTree_ClickItsPlace"),
    SeriesRow(TReach::DownFromTheNodeBefore, "EditorTree_DownFromTheNodeBefore"),
    ToolRow(TReach::ClickItsPlace, "EditorTree_ClickItsPlace"),
    ToolRow(TReach::DownFromTheNodeBefore, "EditorTree_DownFromTheNodeBefore"),
    CustomAxisRow(TReach::ClickItsPlace, "EditorTree_ClickItsPlace"),
    CustomAxisRow(TReach::DownFromTheNodeBefore, "EditorTree_DownFromTheNodeBefore"),

    // A series node the program selects in the moment its series goes, before the tree was pruned: the
    // node goes then and there, and the next series shows.
    {"EditorTree_SelectedByCode", "Series", THow::FreedInCode,
     [](LinksTest& T) {
         TChartEditForm& e = OpenTree(T);
         TTreeNode* node = e.TreeNodeOf(T.A);
         ASSERT_NE(node, nullptr);
         delete T.A;
         T.A = nullptr;
         e.Tree->SetSelected(node);
         EXPECT_EQ(e.NodeObject(e.Tree->Selected()), T.B);
         ExpectOnlyLiveNodesAndAPage(T);
         EXPECT_EQ(e.SeriesNode()->Count(), 1);
     }},

    // The series shown on the series page goes while its node is selected: the next series' node and
    // page take over.
    {"EditorTree_ItsPageShowing", "Series", THow::FreedInCode,
     [](LinksTest& T) {
         TChartEditForm& e = OpenTree(T);
         e.Tree->SetSelected(e.TreeNodeOf(T.A));
         T.Driver.Pump();
         ASSERT_NE(e.SeriesPage, nullptr);
         delete T.A;
         T.A = nullptr;
         ExpectOnlyLiveNodesAndAPage(T);
         EXPECT_EQ(e.NodeObject(e.Tree->Selected()), T.B);
         EXPECT_EQ(e.SeriesPage->EditedSeries, T.B);
     }},

    // The series list's own Delete, shown from the tree's series node.
    {"EditorTree", "Series", THow::DeletedByEditor,
     [](LinksTest& T) {
         TChartEditForm& e = OpenTree(T);
         ASSERT_EQ(e.Tree->Selected(), e.SeriesNode());
         e.LBSeries->SetAskDelete(false);
         e.LBSeries->UnselectAll();
         e.LBSeries->FocusSeries(T.A);
         e.LBSeriesRefreshButtons(e.LBSeries);
         ASSERT_TRUE(e.BDeleteSeries->Enabled());
         T.Driver.Click(e.BDeleteSeries);
         T.A = nullptr;
         ASSERT_EQ(e.SeriesNode()->Count(), 1);
         T.Driver.Click(e.Tree, PlaceOf(e.SeriesNode()->Item(0)));
         ExpectOnlyLiveNodesAndAPage(T);
         EXPECT_EQ(e.NodeObject(e.Tree->Selected()), T.B);
         EXPECT_EQ(T.Chart->SeriesCount(), 1);
     }},

    // The chart goes while the tree shows: the nodes of its parts go with it, and walking the pages'
    // nodes that stay makes no page for a chart that is not there.
    {"EditorTree", "Chart", THow::FreedInCode,
     [](LinksTest& T) {
         TChartEditForm& e = OpenTree(T);
         AddTools(T);
         T.FreeChart();
         T.Driver.Pump();
         EXPECT_EQ(e.TheChart(), nullptr);
         e.Tree->SetFocus();
         e.Tree->SetSelected(e.Tree->Items()->GetFirstNode());
         for (int step = 0; step < e.Tree->Items()->Count(); ++step)
             T.Driver.PressKey(VK_DOWN);
         T.Driver.Pump();
         T.Driver.Render(&e);
         for (TTreeNode* node = e.Tree->Items()->GetFirstNode(); node != nullptr; node = node->GetNext())
             EXPECT_NE(dynamic_cast<TWinControl*>(node->Data()), nullptr) << node->Text();
         EXPECT_EQ(e.SeriesNode()->Count(), 0);
     }},

    // The chart goes while the editor shows its tabs: the tabs and the series list's buttons do nothing
    // more for it.
    {"EditorTabs", "Chart", THow::FreedInCode,
     [](LinksTest& T) {
         TChartEditForm& e = *T.OpenEditor();
         T.FreeChart();
         T.Driver.Pump();
         for (TTabSheet* tab : {e.TabData, e.TabTools, e.TabSeries, e.TabChart})
             T.Driver.Click(e.MainPage, e.MainPage->TabRect(tab->TabIndex()).CenterPoint());
         for (TButton* button : {e.BAddSeries, e.BDeleteSeries, e.BCloneSeries, e.BRenameSeries})
             T.Driver.Click(button);
         e.BAddSeriesClick(e.BAddSeries);
         e.BMoveDownClick(e.BMoveDown);
         T.Driver.Pump();
         T.Driver.Render(&e);
         EXPECT_FALSE(e.BAddSeries->Enabled());
         EXPECT_FALSE(e.MainPage->Enabled());
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
     }},

    // The tools page's selected tool goes in code: its row goes, and its buttons grey rather than act on
    // nothing; the other tool stays as it was.
    {"ToolsPage", "Tool", THow::FreedInCode,
     [](LinksTest& T) {
         std::vector<TPlotCustomTool*> tools = AddTools(T);
         TChartEditForm& e = *T.OpenEditor();
         T.Driver.Click(e.MainPage, e.MainPage->TabRect(e.TabTools->TabIndex()).CenterPoint());
         TFormPlotTools* page = e.ToolsPage();
         ASSERT_NE(page, nullptr);
         ASSERT_EQ(page->SelectedTool(), tools[0]);
         delete tools[0];
         T.Driver.Pump();
         EXPECT_EQ(page->LBTools->Items()->Count(), 1);
         EXPECT_EQ(page->BDelete->Enabled(), page->SelectedTool() != nullptr);
         EXPECT_EQ(page->CBActive->Enabled(), page->SelectedTool() != nullptr);
         const bool active = tools[1]->Active();
         for (TControl* button : std::vector<TControl*>{page->CBActive, page->BMoveUp, page->BMoveDown})
             T.Driver.Click(button);
         // A delete asks first: the answer is no.
         T.Driver.AnswerNextModal([&T](TCustomForm&) { T.Driver.PressKey(VK_ESCAPE); });
         T.Driver.Click(page->BDelete);
         T.Driver.WithdrawModalAnswers();
         T.Driver.Pump();
         T.Driver.Render(&e);
         ASSERT_EQ(T.Chart->Tools()->Count(), 1);
         EXPECT_EQ(T.Chart->Tools()->Items(0), tools[1]);
         if (page->SelectedTool() == nullptr)
             EXPECT_EQ(tools[1]->Active(), active);
         EXPECT_FALSE(page->BDelete->Enabled() && page->SelectedTool() == nullptr);
     }},
};

} // namespace links_tree

INSTANTIATE_TEST_SUITE_P(Tree, LinksTest, ::testing::ValuesIn(links_tree::kTreeRows), CaseName);

} // namespace links_table
