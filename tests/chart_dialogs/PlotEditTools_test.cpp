// The chart editor's tools page: the chart's tools listed with their editors beside them; deleting one
// frees its editor first and selects another; moving one changes the drawing and the stored order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineTools.h"
#include "chart/PlotProcs.h"
#include "chart/PlotTools.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotEditTools.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotToolsGallery.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// The buttons that show and edit a pen, gradient or colour, anywhere under the control.
int PlotButtonsUnder(TWinControl* Parent) {
    int count = 0;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* control = Parent->Controls(i);
        // The two checks are independent, so a control that is both a plot button and a container
        // is counted and searched as well. A panel with two such buttons and a nested panel with a
        // third gives 3.
        if (dynamic_cast<TPlotButton*>(control))
            ++count;
        if (auto* container = dynamic_cast<TWinControl*>(control))
            count += PlotButtonsUnder(container);
    }
    return count;
}

// A window with a chart and its tools, and the tools page embedded beside it as the editor shows it.
class ToolsPage : public ::testing::Test {
protected:
    // Builds the chart's window without the tools page. A test adds its tools first and then calls
    // ShowPage, so that the page finds them when it fills its list.
    void SetUp() override {
        RegisterStandardClasses();
        RegisterChartDialogClasses();
        Host = NewForm<TForm>(Application);
        Host->SetBounds(40, 40, 400, 300);
        Chart = new TChart(Host);
        Chart->SetParent(Host);
        Chart->SetAlign(alClient);
        Host->Show();
    }

    // The chart's window owns the tool, and SetParentChart is what puts it into the chart's list.
    // The order of the AddTool calls is therefore the order of the rows on the page.
    template <class T> T* AddTool(const std::string& Name) {
        auto* tool = new T(Host);
        tool->SetName(Name);
        tool->SetParentChart(Chart);
        return tool;
    }

    // The page belongs to the editor dialog, as in the chart editor, not to the chart's window.
    void ShowPage() {
        // The dialog is made once and kept, so a test may call this again for a fresh page in the
        // same dialog. It has to free the earlier page itself, since Page is simply overwritten.
        if (!Dialog) {
            Dialog = NewForm<TForm>(Application);
            Dialog->SetBounds(220, 360, 420, 280);
            Dialog->Show();
        }
        Page = NewForm<TFormPlotTools>(Dialog);
        Page->SetAlign(alClient);
        EmbedForm(Page, Dialog, Chart);
        Driver.Pump();
    }

    // Selects by mouse instead of setting the index, so the page's own reaction, swapping the
    // editor, is part of what is tested.
    void ClickRow(int Row) {
        Driver.Click(Page->LBTools, Page->LBTools->ItemRect(Row).CenterPoint());
        ASSERT_EQ(Page->LBTools->ItemIndex(), Row);
    }

    // Deletes the selected tool, answering the confirmation as the user would.
    void DeleteSelected() {
        // Without this flag a page that deleted at once, with no question, would pass. The answer
        // refers to the local variable, which works because the click returns only after the box
        // is closed.
        bool asked = false;
        Driver.AnswerNextModal([&](TCustomForm& Box) {
            asked = true;
            Driver.ClickButton(&Box, "Yes");
        });
        Driver.Click(Page->BDelete);
        EXPECT_TRUE(asked) << "the deletion is confirmed first";
        Driver.Pump();
    }

    // Copies the pointers in list order, so that one comparison covers both which tools remain and
    // how they are ordered.
    std::vector<TPlotCustomTool*> ChartTools() const {
        std::vector<TPlotCustomTool*> tools;
        for (int i = 0; i < Chart->Tools()->Count(); ++i)
            tools.push_back(Chart->Tools()->Items(i));
        return tools;
    }

    // The forms are created under Application, the chart under Host and the page under Dialog. The
    // fixture holds plain pointers and deletes none of them.
    TTestDriver Driver;
    TForm* Host = nullptr;
    TForm* Dialog = nullptr;
    TChart* Chart = nullptr;
    TFormPlotTools* Page = nullptr;
};

TEST_F(ToolsPage, ListsTheToolsAndShowsTheEditorOfTheSelectedOne) {
    auto* text = AddTool<TAnnotationTool>("Note");
    auto* band = AddTool<TColorBandTool>("Band");
    auto* hidden = AddTool<TColorLineTool>("Hidden");
    // Has to come before ShowPage, which fills the list. The tool stays in the chart; it merely
    // gets no row, so two rows stand for three tools.
    hidden->SetShowInEditor(false);
    ShowPage();
    ASSERT_EQ(Page->LBTools->Items()->Count(), 2) << "tools hidden from the editor are not listed";
    EXPECT_EQ(Page->LBTools->Items()->Strings(0), text->Description());
    EXPECT_EQ(Page->SelectedTool(), text) << "the first row is selected";
    auto* editor = dynamic_cast<TAnnotationToolEdit*>(Page->ToolEditor());
    ASSERT_NE(editor, nullptr) << "the editor the tool's class names";
    EXPECT_EQ(editor->Tool(), text);
    EXPECT_EQ(editor->Parent(), Page->PanelToolEditor);
    EXPECT_TRUE(Page->CBActive->Enabled());
    // The selected tool is the first of two rows, so it can go down but not up.
    EXPECT_FALSE(Page->BMoveUp->Enabled());
    EXPECT_TRUE(Page->BMoveDown->Enabled());
    TTestDriver::SavePng(*Driver.Render(Page), TestOutputDir("chart-editor/pages") + "/functools-tools.png");

    // The first row left an annotation editor in the panel, so a panel without controls here also
    // shows that the old editor was removed.
    ClickRow(1);
    EXPECT_EQ(Page->ToolEditor(), nullptr) << "a tool without a registered editor shows an empty panel";
    EXPECT_EQ(Page->PanelToolEditor->ControlCount(), 0);
    Driver.Click(Page->CBActive);
    EXPECT_FALSE(band->Active());
}

TEST_F(ToolsPage, AChartWithoutToolsOffersOnlyAdd) {
    ShowPage();
    EXPECT_EQ(Page->LBTools->Items()->Count(), 0);
    EXPECT_TRUE(Page->BAdd->Enabled());
    for (TControl* control :
         std::vector<TControl*>{Page->CBActive, Page->BDelete, Page->BMoveUp, Page->BMoveDown})
        EXPECT_FALSE(control->Enabled()) << control->Name();
}

TEST_F(ToolsPage, DeletingAToolSelectsAnother) {
    // Both numbers index the three tools as they were added, not the rows left after the deletion.
    struct Case {
        int Deleted;
        int Selected; // index among the three tools
    };
    // The last remaining tool gets selected. Without the first, Second and Third remain and Third
    // (2) is chosen; without the second it is Third again; without the third it is Second (1).
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 1}}) {
        SCOPED_TRACE(c.Deleted);
        std::vector<TPlotCustomTool*> tools{AddTool<TAnnotationTool>("First"),
                                            AddTool<TAnnotationTool>("Second"),
                                            AddTool<TAnnotationTool>("Third")};
        ShowPage();
        ClickRow(c.Deleted);
        DeleteSelected();
        // One pointer in the copied list belongs to the deleted tool. It is erased by position and
        // the rest are compared as addresses, so the freed tool is not touched.
        std::vector<TPlotCustomTool*> left = tools;
        left.erase(left.begin() + c.Deleted);
        EXPECT_EQ(ChartTools(), left);
        EXPECT_EQ(Page->LBTools->Items()->Count(), 2);
        EXPECT_EQ(Page->SelectedTool(), tools[c.Selected]);
        auto* editor = dynamic_cast<TAnnotationToolEdit*>(Page->ToolEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Tool(), tools[c.Selected]) << "the editor follows the selection";
        // The next round adds tools under the same three names to the same chart, so the page goes
        // first and then the list is emptied.
        Page->Free();
        Chart->Tools()->Clear();
    }
}

TEST_F(ToolsPage, DeletingAToolFreesItsEditorFirst) {
    auto* text = AddTool<TAnnotationTool>("Note");
    text->Callout()->Arrow()->SetWidth(2);
    ShowPage();
    ASSERT_NE(Page->ToolEditor(), nullptr);
    ASSERT_GT(PlotButtonsUnder(Page->PanelToolEditor), 0) << "the editor's buttons show the tool's pens";

    // What is left of the editor when the tool, its callout pen and its gradient go.
    int editorsAtToolFree = -1, buttonsAtPenFree = -1, buttonsAtGradientFree = -1;
    // The watches take their counts at the moment each object goes, in the middle of the deletion;
    // counting afterwards could not show the order. The counters start at -1, which is not the
    // expected 0, so a watch that did not fire fails the test too.
    TFreeWatch toolWatch(text), penWatch(text->Callout()->Arrow()), gradientWatch(text->Shape()->Gradient());
    toolWatch.OnFreed = [&] { editorsAtToolFree = Page->PanelToolEditor->ControlCount(); };
    penWatch.OnFreed = [&] { buttonsAtPenFree = PlotButtonsUnder(Page->PanelToolEditor); };
    gradientWatch.OnFreed = [&] { buttonsAtGradientFree = PlotButtonsUnder(Page->PanelToolEditor); };

    DeleteSelected();
    EXPECT_EQ(editorsAtToolFree, 0) << "the editor form was freed before its tool";
    EXPECT_EQ(buttonsAtPenFree, 0) << "no button was left attached to the freed pen";
    EXPECT_EQ(buttonsAtGradientFree, 0) << "no button was left attached to the freed gradient";
    EXPECT_EQ(Page->ToolEditor(), nullptr);
    EXPECT_EQ(Page->LBTools->Items()->Count(), 0);
    EXPECT_FALSE(Page->BDelete->Enabled());
    // The page and the chart paint after the deletion without reaching the freed tool.
    Driver.Render(Host);
    Driver.Render(Dialog);
}

TEST_F(ToolsPage, AToolFreedElsewhereLeavesTheList) {
    AddTool<TColorBandTool>("Band");
    auto* text = AddTool<TAnnotationTool>("Note");
    ShowPage();
    // The second row is chosen because the annotation tool has an editor, while a colour band
    // shows an empty panel.
    ClickRow(1);
    ASSERT_NE(Page->ToolEditor(), nullptr);
    // Freed directly, without the page's button or its question. The checks follow with no message
    // handling in between, so the page has to drop the row and the editor during the call itself.
    text->Free();
    EXPECT_EQ(Page->ToolEditor(), nullptr);
    EXPECT_EQ(Page->LBTools->Items()->Count(), 1);
    Driver.Render(Page);
}

TEST_F(ToolsPage, MovingAToolChangesTheDrawingAndStoredOrder) {
    auto* first = AddTool<TColorBandTool>("First");
    auto* second = AddTool<TColorBandTool>("Second");
    ShowPage();
    // Taken before the move, because the two tools trade places among their owner's components. If
    // First has 1 and Second has 2, they end as 2 and 1.
    const int firstIndex = first->ComponentIndex(), secondIndex = second->ComponentIndex();
    Driver.Click(Page->BMoveDown);
    EXPECT_EQ(ChartTools(), (std::vector<TPlotCustomTool*>{second, first}));
    EXPECT_EQ(first->ComponentIndex(), secondIndex);
    EXPECT_EQ(second->ComponentIndex(), firstIndex);
    EXPECT_EQ(Page->SelectedTool(), first) << "the selection moves with the tool";
    // The moved tool is now the last of two rows, so the two move buttons have changed roles.
    EXPECT_TRUE(Page->BMoveUp->Enabled());
    EXPECT_FALSE(Page->BMoveDown->Enabled());
}

// The gallery as the user meets it behind "&Add...": three tabs of tool kinds, each sorted; a double
// click or "&Add" adds the chosen kind, Cancel adds nothing.
TEST_F(ToolsPage, AddsToolsFromTheGalleryAndDeletesThem) {
    ShowPage();
    // One way through the gallery: the tab to open, the class to look for there, and whether it is
    // taken by a double click or by selecting it and pressing the button.
    struct Pick {
        int Tab;
        const TClassInfo* Class;
        bool DoubleClick;
    };
    const Pick picks[] = {{2, &TAnnotationTool::StaticClass(), true},
                          {1, &TColorLineTool::StaticClass(), false}};
    int added = 0;
    for (const Pick& pick : picks) {
        Driver.AnswerNextModal([&](TCustomForm& Form) {
            auto& gallery = dynamic_cast<TPlotToolsGallery&>(Form);
            EXPECT_EQ(gallery.TabControl1->Tabs()->Count(), 3);
            Driver.Click(gallery.TabControl1, gallery.TabControl1->TabRect(pick.Tab).CenterPoint());
            EXPECT_FALSE(gallery.BOk->Enabled()) << "nothing is chosen yet";
            TStrings* rows = gallery.LBTool->Items();
            int row = -1;
            for (int i = 0; i < rows->Count(); ++i) {
                // A row carries its tool class as the item's object. The row is found by that
                // class, so the test does not depend on the wording of the descriptions.
                const TClassInfo* toolClass = ItemObjectClass(rows->Objects(i));
                const bool series = toolClass->InheritsFrom(TPlotCustomToolSeries::StaticClass());
                const bool axis = toolClass->InheritsFrom(TPlotCustomToolAxis::StaticClass());
                // The tab decides which tools may be listed: 0 takes series tools, 1 axis tools, 2
                // those that are neither. An annotation tool, for example, belongs on tab 2.
                EXPECT_EQ(pick.Tab == 0   ? series
                          : pick.Tab == 1 ? axis
                                          : !series && !axis,
                          true)
                    << rows->Strings(i);
                if (i > 0) {
                    EXPECT_LE(rows->Strings(i - 1), rows->Strings(i)) << "sorted by description";
                }
                if (toolClass == pick.Class)
                    row = i;
            }
            ASSERT_GE(row, 0);
            const TPoint at = gallery.LBTool->ItemRect(row).CenterPoint();
            if (pick.DoubleClick) {
                Driver.DoubleClick(gallery.LBTool, at);
            } else {
                Driver.Click(gallery.LBTool, at);
                TTestDriver::SavePng(*Driver.Render(&gallery),
                                     TestOutputDir("chart-editor/pages") + "/functools-tool-gallery.png");
                Driver.Click(gallery.BOk);
            }
        });
        Driver.Click(Page->BAdd);
        ++added;
        ASSERT_EQ(Chart->Tools()->Count(), added);
        // A new tool goes to the end of the list, so after the first pick it is item 0, named
        // ChartTool1, and after the second it is item 1, named ChartTool2.
        TPlotCustomTool* tool = Chart->Tools()->Items(added - 1);
        EXPECT_EQ(&tool->ClassType(), pick.Class);
        EXPECT_EQ(tool->Owner(), Host) << "new tools belong to the chart's window";
        EXPECT_EQ(tool->Name(), "ChartTool" + std::to_string(added));
        EXPECT_EQ(Page->SelectedTool(), tool) << "the new tool is selected";
    }
    // The colour line was added last and is still selected, so row 0 has to be clicked before the
    // editor is read. The lambda puts both steps into one expression.
    EXPECT_NE(dynamic_cast<TAnnotationToolEdit*>([&] {
                  ClickRow(0);
                  return Page->ToolEditor();
              }()),
              nullptr);

    Driver.AnswerNextModal([&](TCustomForm& Form) { Driver.ClickButton(&Form, "Cancel"); });
    Driver.Click(Page->BAdd);
    EXPECT_EQ(Chart->Tools()->Count(), 2) << "Cancel adds nothing";

    ClickRow(0);
    DeleteSelected();
    ASSERT_EQ(Chart->Tools()->Count(), 1);
    EXPECT_EQ(&Chart->Tools()->Items(0)->ClassType(), &TColorLineTool::StaticClass());
    EXPECT_EQ(Page->LBTools->Items()->Count(), 1);
}

} // namespace
