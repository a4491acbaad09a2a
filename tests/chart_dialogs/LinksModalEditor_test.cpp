// Rows of the links table for the chart editor's own questions and galleries: its series groups, the
// tools page's Add and the series list's commands. A timer frees the group, the chart or the editor while
// the question or gallery shows (or a programmer's code frees a group while the list shows it); the user
// then answers, or goes on with the list.
#include <string>
#include <vector>

#include "chart/PlotConst.h"
#include "chart/PlotEngineTools.h"
#include "chart/PlotLisB.h"
#include "chart/PlotTools.h"
#include "chart/SeriesPoint.h"
#include "chart_dialogs/PlotEditTools.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/PlotGally.h"
#include "chart_dialogs/PlotToolsGallery.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"
#include "tests/chart_dialogs/LinksFixture.h"

namespace links_modal_editor {

using namespace plat;
using namespace chart;
using links_table::LinksTest;
using links_table::THow;
using links_table::TLinkCase;

// ---- Groups -------------------------------------------------------------------------------------------

// Groups G1 (A) and G2 (B), and the editor showing them, the (all) row first when All says so.
TChartEditForm* OpenGroups(LinksTest& T, bool All) {
    TSeriesGroups& groups = T.Chart->SeriesList()->Groups();
    T.Chart->SeriesList()->AddNamedGroup("G1")->Series().Add(T.A);
    T.Chart->SeriesList()->AddNamedGroup("G2")->Series().Add(T.B);
    EXPECT_EQ(groups.Count(), 2);
    T.Editor.reset(NewForm<TChartEditForm>(nullptr));
    T.Editor->Options |= ChartEditorOption(ceGroups);
    if (!All)
        T.Editor->Options &= ~ChartEditorOption(ceGroupAll);
    T.Editor->AssignChart(T.Chart);
    T.Editor->Show();
    T.Driver.Pump();
    EXPECT_TRUE(T.Editor->Groups->Visible());
    return T.Editor.get();
}

TSeriesGroup* Group(LinksTest& T, const std::string& Name) {
    TSeriesGroups& groups = T.Chart->SeriesList()->Groups();
    for (int i = 0; i < groups.Count(); ++i)
        if (groups.GroupAt(i)->Name() == Name)
            return groups.GroupAt(i);
    return nullptr;
}

std::vector<std::string> GroupNames(LinksTest& T) {
    std::vector<std::string> names;
    TSeriesGroups& groups = T.Chart->SeriesList()->Groups();
    for (int i = 0; i < groups.Count(); ++i)
        names.push_back(groups.GroupAt(i)->Name());
    return names;
}

void ClickGroupRow(LinksTest& T, int Row) {
    T.Driver.Click(T.Editor->Groups, T.Editor->Groups->ItemRect(Row).CenterPoint());
    T.Driver.Pump();
}

// The group the user selected goes from inside the question's loop, and a group made then may take
// its memory: the answer must reach neither.
void FreeSelectedGroupAndMakeG3(LinksTest& T) {
    delete Group(T, "G1");
    T.Chart->SeriesList()->AddNamedGroup("G3");
}

// After the question: G2 and G3 are the chart's groups, under their own names, and the list shows them.
void ExpectG2AndG3(LinksTest& T) {
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(GroupNames(T), (std::vector<std::string>{"G2", "G3"}));
    T.Driver.Pump();
    EXPECT_EQ(T.Editor->Groups->Items()->CommaText(), "G2,G3");
    ClickGroupRow(T, 0);
    EXPECT_EQ(T.Editor->LBSeries->Items()->CommaText(), "B");
    T.KeepPicture(T.Editor.get());
}

// ---- Tools page -----------------------------------------------------------------------------------------

TFormPlotTools* OpenToolsPage(LinksTest& T) {
    TChartEditForm* editor = T.OpenEditor();
    T.Driver.Click(editor->MainPage, editor->MainPage->TabRect(editor->TabTools->TabIndex()).CenterPoint());
    T.Driver.Pump();
    return editor->ToolsPage();
}

int ToolsOwnedBy(TComponent* Owner) {
    int count = 0;
    for (int i = 0; i < Owner->ComponentCount(); ++i)
        count += dynamic_cast<TPlotCustomTool*>(Owner->Components(i)) ? 1 : 0;
    return count;
}

// Answers the tool gallery: Free runs inside its loop, then the user picks the first tool and presses OK.
void AnswerToolGallery(LinksTest& T, std::function<void()> Free) {
    T.Driver.AnswerNextModal([&T, Free](TCustomForm& form) {
        auto* gallery = dynamic_cast<TPlotToolsGallery*>(&form);
        ASSERT_NE(gallery, nullptr);
        TPersistentRef<TPlotToolsGallery> shown(gallery);
        T.Driver.Pump();
        Free();
        T.Driver.Pump();
        if (!shown)
            return; // it went with its owner
        ASSERT_GT(gallery->LBTool->Items()->Count(), 0);
        T.Driver.Click(gallery->LBTool, gallery->LBTool->ItemRect(0).CenterPoint());
        T.Driver.Click(gallery->BOk);
    });
}

// ---- Series list ----------------------------------------------------------------------------------------

const TLinkCase kModalEditorRows[] = {
    // A programmer's code deletes the group of a row; the user clicks that row.
    {"EditorGroupsClick", "Group", THow::FreedInCode,
     [](LinksTest& T) {
         OpenGroups(T, false);
         ClickGroupRow(T, 1);
         ASSERT_EQ(T.Editor->LBSeries->Items()->CommaText(), "B");
         delete Group(T, "G1");
         ClickGroupRow(T, 0);
         EXPECT_EQ(T.Editor->Groups->Items()->CommaText(), "G2");
         EXPECT_EQ(T.Editor->Groups->ItemIndex(), 0);
         EXPECT_EQ(T.Editor->LBSeries->Items()->CommaText(), "B");
         EXPECT_TRUE(T.Editor->BRenameGroup->Enabled());
         T.KeepPicture(T.Editor.get());
     }},
    // ... or comes to the row below (all) with the arrow key.
    {"EditorGroupsDown", "Group", THow::FreedInCode,
     [](LinksTest& T) {
         OpenGroups(T, true);
         ClickGroupRow(T, 0);
         ASSERT_EQ(T.Editor->LBSeries->Items()->CommaText(), "A,B");
         delete Group(T, "G1");
         T.Editor->Groups->SetFocus();
         T.Driver.PressKey(VK_DOWN);
         T.Driver.Pump();
         EXPECT_EQ(T.Editor->Groups->Items()->CommaText(), ChartTextAll + ",G2");
         EXPECT_EQ(T.Editor->Groups->ItemIndex(), 1);
         EXPECT_EQ(T.Editor->LBSeries->Items()->CommaText(), "B");
         T.KeepPicture(T.Editor.get());
     }},
    {"EditorGroupsRename", "Group", THow::FreedFromTimer,
     [](LinksTest& T) {
         OpenGroups(T, false);
         ClickGroupRow(T, 0);
         T.Driver.AnswerNextModal([&T](TCustomForm&) {
             FreeSelectedGroupAndMakeG3(T);
             T.Driver.Type("Renamed");
             T.Driver.PressKey(VK_RETURN);
         });
         T.Driver.Click(T.Editor->BRenameGroup);
         ExpectG2AndG3(T);
     }},
    {"EditorGroupsDelete", "Group", THow::FreedFromTimer,
     [](LinksTest& T) {
         OpenGroups(T, false);
         ClickGroupRow(T, 0);
         T.Driver.AnswerNextModal([&T](TCustomForm& form) {
             FreeSelectedGroupAndMakeG3(T);
             T.Driver.ClickButton(&form, "Yes");
         });
         T.Driver.Click(T.Editor->BDeleteGroup);
         ExpectG2AndG3(T);
     }},
    {"EditorGroupsAdd", "Chart", THow::FreedFromTimer,
     [](LinksTest& T) {
         OpenGroups(T, false);
         T.Driver.AnswerNextModal([&T](TCustomForm&) {
             T.FreeChart();
             T.Driver.Type("New");
             T.Driver.PressKey(VK_RETURN);
         });
         T.Driver.Click(T.Editor->BAddGroup);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         T.Driver.Pump();
         // The editor has nothing left to edit: its pages are shut and the group list is empty.
         EXPECT_EQ(T.Editor->Groups->Items()->Count(), 0);
         EXPECT_EQ(T.Editor->LBSeries->Items()->Count(), 0);
         EXPECT_FALSE(T.Editor->MainPage->Enabled());
         T.KeepPicture(T.Editor.get());
     }},
    {"ToolsPageAdd", "Chart", THow::FreedFromTimer,
     [](LinksTest& T) {
         TFormPlotTools* page = OpenToolsPage(T);
         ASSERT_NE(page, nullptr);
         ASSERT_EQ(page->EditedChart(), T.Chart);
         AnswerToolGallery(T, [&T] { T.FreeChart(); });
         T.Driver.Click(page->BAdd);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(ToolsOwnedBy(T.Form), 0);
         EXPECT_EQ(page->LBTools->Items()->Count(), 0);
         T.KeepPicture(T.Editor.get());
     }},
    {"ToolsPageAdd", "Editor", THow::FreedFromTimer,
     [](LinksTest& T) {
         TFormPlotTools* page = OpenToolsPage(T);
         ASSERT_NE(page, nullptr);
         AnswerToolGallery(T, [&T] { T.Editor.reset(); });
         T.Driver.Click(page->BAdd);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(T.Chart->Tools()->Count(), 0);
         EXPECT_EQ(ToolsOwnedBy(T.Form), 0);
         T.UseChart();
     }},
    // The tool asked about goes while Delete asks, and a tool made then may take its memory: Yes frees
    // neither that one nor the other tool.
    {"ToolsPageDelete", "Tool", THow::FreedFromTimer,
     [](LinksTest& T) {
         auto* asked = new TColorLineTool(T.Form);
         asked->SetParentChart(T.Chart);
         auto* other = new TColorLineTool(T.Form);
         other->SetParentChart(T.Chart);
         TFormPlotTools* page = OpenToolsPage(T);
         ASSERT_NE(page, nullptr);
         page->SelectTool(asked);
         ASSERT_EQ(page->SelectedTool(), asked);
         TPersistentRef<TColorLineTool> made;
         std::vector<std::string> raised;
         Application->OnException = [&raised](TObject*, Exception& E) { raised.push_back(E.Message()); };
         ScopeGuard noHandler([] { Application->OnException = nullptr; });
         T.Driver.AnswerNextModal([&T, &made, asked](TCustomForm& form) {
             delete asked;
             made = new TColorLineTool(T.Form);
             made->SetParentChart(T.Chart);
             T.Driver.Pump();
             T.Driver.ClickButton(&form, "Yes");
         });
         T.Driver.Click(page->BDelete);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(raised, std::vector<std::string>{}) << "Delete acted on a row that went";
         ASSERT_TRUE(made);
         ASSERT_EQ(T.Chart->Tools()->Count(), 2);
         EXPECT_EQ(T.Chart->Tools()->Items(0), other);
         EXPECT_EQ(T.Chart->Tools()->Items(1), made);
         ASSERT_EQ(page->LBTools->Items()->Count(), 1);
         EXPECT_EQ(page->LBTools->Items()->Objects(0), other);
         // As for any tool freed elsewhere: its row went, and with it the selection Delete acts on.
         EXPECT_FALSE(page->BDelete->Enabled());
         T.KeepPicture(T.Editor.get());
     }},
    // The page is handed its chart by SetSubject, as the editor embeds it; the chart goes before it shows.
    {"ToolsPageShow", "Chart", THow::FreedInCode,
     [](LinksTest& T) {
         T.Chart->Tools()->Add(new TColorLineTool(T.Form));
         auto* page = NewForm<TFormPlotTools>(T.Form);
         page->SetSubject(T.Chart);
         T.FreeChart();
         page->SetBounds(410, 0, 340, 300);
         page->SetParent(T.Form);
         page->Show();
         T.Driver.Pump();
         EXPECT_EQ(page->EditedChart(), nullptr);
         EXPECT_EQ(page->LBTools->Items()->Count(), 0);
         EXPECT_FALSE(page->BAdd->Enabled());
         EXPECT_FALSE(page->BDelete->Enabled());
         T.KeepPicture(page);
     }},
    // Shown as a dialog of its own, it ends as cancelled.
    {"ToolsPageShowModal", "Chart", THow::FreedInCode,
     [](LinksTest& T) {
         TPersistentRef<TFormPlotTools> page(NewForm<TFormPlotTools>(T.Form));
         const auto freePage = FreeOnExit(page);
         page->SetSubject(T.Chart);
         T.FreeChart();
         bool answered = false;
         // Only a page that stays open is answered, with OK.
         T.Driver.AnswerNextModal([&answered](TCustomForm& form) {
             answered = true;
             form.SetModalResult(mrOk);
         });
         EXPECT_EQ(page->ShowModal(), mrCancel);
         EXPECT_FALSE(answered);
         T.Driver.WithdrawModalAnswers();
     }},
    // A series list box on the chart's window goes while the gallery it opened shows; the series the
    // user picked joins the chart all the same.
    {"SeriesListBoxAdd", "ListBox", THow::FreedFromTimer,
     [](LinksTest& T) {
         TPersistentRef<TChartListBox> list(new TChartListBox(T.Form));
         list->SetParent(T.Form);
         list->SetBounds(410, 0, 200, 200);
         list->SetChart(T.Chart);
         T.Driver.Pump();
         AnswerGallery(T, [&list] { delete list.Get(); });
         TChartSeries* added = list->AddSeriesFromGallery();
         EXPECT_FALSE(list);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         ASSERT_EQ(T.Chart->SeriesCount(), 3);
         EXPECT_EQ(T.Chart->Series(2), added);
         EXPECT_EQ(&added->ClassType(), &TPointSeries::StaticClass());
         T.UseChart();
     }},
    // The editor goes while a refused name is told (names shown, "1st" is no component name).
    {"EditorRenameSeries", "Editor", THow::FreedFromTimer,
     [](LinksTest& T) {
         TChartEditForm* editor = T.OpenEditor();
         editor->LBSeries->SetShowSeriesNames(true);
         editor->LBSeries->FocusSeries(T.A);
         editor->LBSeriesRefreshButtons(editor->LBSeries);
         ASSERT_TRUE(editor->BRenameSeries->Enabled());
         T.Driver.AnswerNextModal([&T](TCustomForm&) {
             T.Driver.Type("1st");
             T.Driver.PressKey(VK_RETURN);
         });
         std::string told;
         T.Driver.AnswerNextModal([&T, &told](TCustomForm& form) {
             told = form.Caption();
             T.Editor.reset();
             T.Driver.PressKey(VK_RETURN);
         });
         T.Driver.Click(editor->BRenameSeries);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_FALSE(told.empty()) << "the refusal was told";
         EXPECT_EQ(T.A->Name(), "Series1");
         EXPECT_EQ(T.Chart->SeriesCount(), 2);
         T.UseChart();
     }},
};

INSTANTIATE_TEST_SUITE_P(ModalEditor, LinksTest, ::testing::ValuesIn(kModalEditorRows),
                         links_table::CaseName);

} // namespace links_modal_editor
