// The chart editor's frame: which tab comes first and which tabs hide, the remembered position and size,
// the series list's buttons and commands, the groups, the data tab and tree mode.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/ChartLegend.h"
#include "chart/ChartWalls.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotFunctions.h"
#include "chart/PlotProcsServices.h"
#include "chart/PlotSelectorTool.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotCustomFuncEditor.h"
#include "chart_dialogs/PlotCustomShapeEditor.h"
#include "chart_dialogs/PlotEdi3D.h"
#include "chart_dialogs/PlotEdiGene.h"
#include "chart_dialogs/PlotEdiLege.h"
#include "chart_dialogs/PlotEdiPage.h"
#include "chart_dialogs/PlotEdiPane.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotEdiTitl.h"
#include "chart_dialogs/PlotEdiWall.h"
#include "chart_dialogs/PlotEditTools.h"
#include "chart_dialogs/PlotExport.h"
#include "chart_dialogs/PlotFuncEdit.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/PlotGally.h"
#include "chart_dialogs/PlotSelectorToolEditor.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/backend/Backend.h"
#include "platform/rtl/MainThread.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WindowSystem.h"
#include "tests/chart_dialogs/ChartEditorFixture.h"

using namespace plat;
using namespace chart;

namespace {

// Combines the tabs' bits with OR, so a tab named twice does no harm and an empty list gives 0,
// which hides nothing.
TChartEditorHiddenTabs Tabs(std::initializer_list<TChartEditorTab> List) {
    TChartEditorHiddenTabs bits = 0;
    for (TChartEditorTab tab : List)
        bits |= ChartEditorTab(tab);
    return bits;
}

// Builds an option set in the same way. The result can stand alone, as for "title and clone only",
// or be added with OR to kDefaultChartEditorOptions.
TChartEditorOptions Opts(std::initializer_list<TChartEditorOption> List) {
    TChartEditorOptions bits = 0;
    for (TChartEditorOption option : List)
        bits |= ChartEditorOption(option);
    return bits;
}

// Lists the names in the chart's own order, so comparing the whole vector checks the order as well
// as the members.
std::vector<std::string> SeriesNames(TChart* Chart) {
    std::vector<std::string> names;
    for (int i = 0; i < Chart->SeriesCount(); ++i)
        names.push_back(Chart->SeriesAt(i)->Name());
    return names;
}

// How many colours a control's picture holds (every other pixel): a blank panel has its face and its
// bevel's few.
size_t DistinctColours(TTestDriver& Driver, TControl* Control) {
    // A null picture ends the outer loop at once and the result is 0, which fails the callers'
    // "more than 3" check instead of crashing. Stepping by 2 both ways reads about a quarter of
    // the pixels.
    const auto shot = Driver.Render(Control);
    std::set<TColor> colours;
    for (int y = 0; shot != nullptr && y < shot->Height(); y += 2)
        for (int x = 0; x < shot->Width(); x += 2)
            colours.insert(TTestDriver::PixelOf(*shot, x, y));
    return colours.size();
}

// With a refused text in Edit, the editor's close check (what Escape and the Close button ask) keeps it
// open and tells Message again, however often; the value Retyped (the one the field had) lets it close.
void RefusedAgainUntilRetyped(TTestDriver& Driver, TChartEditForm& Editor, TEdit* Edit,
                              const std::string& Message, const std::string& Retyped) {
    // The second round shows that a refusal is not remembered as already told: the same text must
    // be refused with the same message again.
    for (int time = 1; time <= 2; ++time) {
        std::string again;
        // Registered before CloseQuery, because the message box runs its modal loop inside that
        // call. The text is copied out here, as the box is gone when the call returns.
        Driver.AnswerNextModal([&](TCustomForm& box) {
            again = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(VK_RETURN);
        });
        EXPECT_FALSE(Editor.CloseQuery()) << time;
        // An answer left over would mean that no box came up, and it would then wrongly answer the
        // next modal form.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "no message the " << time << ". time";
        EXPECT_EQ(again, Message);
        EXPECT_TRUE(Edit->Focused());
    }
    // Replaces the refused text as a whole. The helper does not close the editor; it leaves the
    // field with a valid number so that the caller's own close can succeed.
    Edit->SelectAll();
    Driver.Type(Retyped);
}

// Answers the next message box with Enter and keeps its text in Message. Then, if given, runs once the
// modal loop that showed the box is back: the editor checks its close only after the answer.
void AnswerMessage(TTestDriver& Driver, std::string& Message, const std::function<void()>& Then = {}) {
    // Message is held by reference and filled later, when the box appears, so the caller's string
    // must live until then. Then is copied, so a temporary may be passed.
    Driver.AnswerNextModal([&Driver, &Message, Then](TCustomForm& box) {
        Message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
        Driver.PressKey(VK_RETURN);
        if (Then)
            QueueInMainThread(Then);
    });
}

// A field a close check refused: shown, focused, its text still there and selected for the correction.
void ExpectRefusedFieldForward(TEdit* Field, const std::string& Text) {
    EXPECT_TRUE(Field->Showing());
    EXPECT_EQ(TTestDriver::FocusedControl(), Field);
    EXPECT_EQ(Field->Text(), Text);
    // A full selection means that the next typing replaces the refused text, which callers rely on
    // when they type "40" straight after this check.
    EXPECT_EQ(Field->SelText(), Text);
}

// Types Text over the whole of Field and leaves it by Tab, answering the refusal that follows; its text
// goes to Message.
void TypeRefusedAndLeave(TTestDriver& Driver, TEdit* Field, const std::string& Text, std::string& Message) {
    Driver.Click(Field);
    // Without the selection the typed characters would join the old value instead of replacing it.
    Field->SelectAll();
    Driver.Type(Text);
    // Has to come before the Tab key: leaving the field raises the refusal, and its box blocks
    // inside that key press.
    AnswerMessage(Driver, Message);
    Driver.PressKey(VK_TAB);
}

} // namespace

// ---- Tabs --------------------------------------------------------------------------------------------

TEST_F(ChartEditorTest, DefaultTabShowsTheFirstVisibleTabAndHideTabsHidesTabsNotSheets) {
    // These are the nine sheets of the inner page control. With all of them hidden the "Chart" tab
    // itself has nothing to show and must disappear.
    const TChartEditorHiddenTabs allChartTabs =
        Tabs({cetMain, cetGeneral, cetAxis, cetTitles, cetLegend, cetPanel, cetPaging, cetWalls, cet3D});
    // The cases trace the search for a visible tab: from the wanted one to the right, then to the
    // left. With Axis hidden the search ends at Titles; with Axis to 3D hidden it turns back to
    // General. With no chart tab left it goes on to Data, and with Data hidden to Tools.
    struct Case {
        const char* What;
        TChartEditorHiddenTabs Hide;
        // A TChartEditorTab value, or -1 when the opener asks for no particular tab.
        int Default;
        const char* MainTab;  // caption of the main tab shown
        const char* ChartTab; // caption of the chart tab shown (when the main tab is "Chart")
        bool ChartTabVisible;
    } cases[] = {
        {"no default", 0, -1, "Chart", "Series", true},
        {"general", 0, cetGeneral, "Chart", "General", true},
        {"axis hidden: the next to the right", Tabs({cetAxis}), cetAxis, "Chart", "Titles", true},
        {"axis to 3D hidden: the first to the left",
         Tabs({cetAxis, cetTitles, cetLegend, cetPanel, cetPaging, cetWalls, cet3D}), cetAxis, "Chart",
         "General", true},
        {"every chart tab hidden", allChartTabs, cetGeneral, "Data", nullptr, false},
        {"every chart tab and data hidden", allChartTabs | Tabs({cetSeriesData}), cetGeneral, "Tools",
         nullptr, false},
        {"data", 0, cetSeriesData, "Data", nullptr, true},
        {"tools", 0, cetTools, "Tools", nullptr, true},
        {"export", 0, cetExport, "Export", nullptr, true},
        {"print", 0, cetPrintPreview, "Print", nullptr, true},
        {"series marks: the series page", 0, cetSeriesMarks, "Series", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        OpenEditor([&](TChartEditForm& e) {
            e.HideTabs = c.Hide;
            e.DefaultTab = c.Default;
        });
        EXPECT_EQ(Editor->MainPage->ActivePage()->Caption(), c.MainTab);
        // ChartTab is null when another main tab is in front, or when the case makes no claim
        // about the inner one.
        if (c.ChartTab != nullptr) {
            EXPECT_EQ(Editor->SubPage->ActivePage()->Caption(), c.ChartTab);
        }
        EXPECT_EQ(Editor->TabChart->TabVisible(), c.ChartTabVisible);
        // A hidden tab keeps its sheet.
        EXPECT_EQ(Editor->SubPage->PageCount(), 9);
        EXPECT_EQ(Editor->MainPage->PageCount(), 6);
        // Relies on the enum running from cetMain to cet3D in the same order as the inner sheets,
        // so a tab's value is also its page index. A sheet must be visible exactly when its bit is
        // missing from Hide.
        for (int value = cetMain; value <= cet3D; ++value)
            EXPECT_EQ(Editor->SubPage->Pages(value)->TabVisible(),
                      (c.Hide & ChartEditorTab(static_cast<TChartEditorTab>(value))) == 0);
        // The next case opens a fresh editor; clearing the member keeps a dangling pointer out of
        // the fixture meanwhile.
        delete Editor;
        Editor = nullptr;
    }
}

TEST_F(ChartEditorTest, ExportTabEmbedsTheExportDialogWithoutItsCloseButtonAndHidesTheNativeTabOnRequest) {
    OpenEditor([](TChartEditForm& e) {
        e.HideTabs = Tabs({cetExportNative});
        e.DefaultTab = cetExport;
    });
    ASSERT_EQ(Editor->TabExport->ControlCount(), 1);
    // The embedded dialog is the sheet's single child, so it is found by position and its class is
    // checked by the cast.
    auto* dialog = dynamic_cast<TPlotExportFormBase*>(Editor->TabExport->Controls(0));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->BClose->Visible());
    EXPECT_FALSE(dialog->TabNative->TabVisible());
    EXPECT_EQ(dialog->BorderStyle(), bsNone);
    // Pages are made once: a second visit reuses the dialog.
    Editor->MainPage->SetActivePage(Editor->TabData);
    Editor->MainPageChange(Editor->MainPage);
    Editor->MainPage->SetActivePage(Editor->TabExport);
    Editor->MainPageChange(Editor->MainPage);
    EXPECT_EQ(Editor->TabExport->ControlCount(), 1);
    // The print tab was not visited, so its sheet is still empty: pages are made when they are
    // first needed, not when the editor opens.
    EXPECT_EQ(Editor->TabPrint->ControlCount(), 0);
}

TEST_F(ChartEditorTest, CaptionTellsTheChartUnlessTheOpenerGaveOne) {
    OpenEditor();
    EXPECT_EQ(Editor->Caption(), "Editing Chart1");
    delete Editor;
    // A caption set while the form is being prepared must survive; otherwise the text built from
    // the chart's name would replace it.
    OpenEditor([](TChartEditForm& e) { e.SetCaption("Mine"); });
    EXPECT_EQ(Editor->Caption(), "Mine");
}

TEST_F(ChartEditorTest, HelpStaysOffWithoutHelpFiles) {
    OpenEditor();
    // Makes sure the option is on, so that the hidden button below is due to the absent help and
    // not to the options.
    ASSERT_TRUE(HasEditorOption(Editor->Options, ceHelp));
    EXPECT_FALSE(Editor->ButtonHelp->Visible());
    EXPECT_EQ(Editor->BorderIcons() & biHelp, 0);
}

TEST_F(ChartEditorTest, HighlightedTabsFollowTheActiveTab) {
    OpenEditor([](TChartEditForm& e) { e.HighLightTabs = true; });
    // Tab 1 is General and tab 0 the series list. Going there and back shows that the highlight is
    // taken from the tab left behind as well as given to the new one.
    Driver.Click(Editor->SubPage, Editor->SubPage->TabRect(1).CenterPoint());
    EXPECT_EQ(Editor->SubPage->ActivePage(), Editor->TabGeneral);
    EXPECT_TRUE(Editor->TabGeneral->Highlighted());
    Driver.Click(Editor->SubPage, Editor->SubPage->TabRect(0).CenterPoint());
    EXPECT_FALSE(Editor->TabGeneral->Highlighted());
    EXPECT_TRUE(Editor->TabSeriesList->Highlighted());
}

// Escape closes the editor from within a number field of the general page, leaving no edit: what was
// typed there counts first, and text that is no margin holds the editor open with the reason, the text
// kept.
TEST_F(ChartEditorTest, ClosingTheEditorTakesOrRefusesAMarginTypedOnTheGeneralPage) {
    // An empty Message marks a number that is taken. For "12abc" the expected margin is 3, the
    // value set before the editor opens.
    const struct {
        const char* Typed;
        int Margin;
        const char* Message;
    } cases[] = {
        {"40", 40, ""},
        {"12abc", 3, "Left margin: Incorrect value. Reason: '12abc' is not a valid integer value"},
    };
    TChartEditor component(Host);
    component.SetChart(Chart);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Set again in each round, since the first one leaves 40 behind and the refused case needs
        // a known old value.
        Chart->SetMarginLeft(3);
        std::string message;
        ExecuteEditor(component, [&](TChartEditForm& e) {
            // The click shows the page and makes its form exist, so Controls(0) can be asked for
            // on the next line.
            Driver.Click(e.SubPage, e.SubPage->TabRect(e.TabGeneral->TabIndex()).CenterPoint());
            auto* page = dynamic_cast<TFormPlotGeneral*>(e.TabGeneral->Controls(0));
            ASSERT_NE(page, nullptr);
            page->SELeftMa->SetFocus();
            page->SELeftMa->SelectAll();
            Driver.Type(c.Typed);
            // Registered just for the refused case. With a valid number no box appears, and a
            // waiting answer would go to some later modal form.
            if (*c.Message)
                Driver.AnswerNextModal([&](TCustomForm& box) {
                    message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                    Driver.PressKey(VK_RETURN);
                });
            // What Escape and the Close button ask before the editor goes.
            const bool closes = e.CloseQuery();
            EXPECT_EQ(closes, !*c.Message);
            if (!closes) {
                EXPECT_EQ(page->SELeftMa->Text(), c.Typed);
                EXPECT_EQ(Chart->MarginLeft(), c.Margin);
                EXPECT_EQ(message, c.Message);
                // Types back "3", the value the margin still has, so the check after the editor
                // closes holds for the refused case too.
                RefusedAgainUntilRetyped(Driver, e, page->SELeftMa, c.Message, "3");
            }
        });
        EXPECT_EQ(Chart->MarginLeft(), c.Margin);
        EXPECT_EQ(message, c.Message);
    }
}

// Closing the editor takes a number typed and not yet left on the legend, panel, titles, walls or paging
// page, or holds the editor open with the reason.
TEST_F(ChartEditorTest, ClosingTheEditorTakesOrRefusesANumberTypedOnAnotherPage) {
    // One row names a page, the way to its field, the way to read the chart's value, and what is
    // typed. Page also serves as the key to the field's caption when the expected message is
    // built.
    struct Case {
        const char* Page;
        // A pointer to a member and not a sheet, because the table is built before any editor
        // exists and each execution has a form of its own.
        plat::TTabSheet* TChartEditForm::*Tab;
        // The page's field, its tab shown.
        std::function<TEdit*(TControl*)> Field;
        std::function<int()> Value;
        const char* Typed;
        // 2 doubles as the mark of a refused text. This works because all five values are set to 2
        // before a case and no accepted number is 2.
        int Taken; // the value before when refused
    };
    const auto legend = [](TControl* c) { return dynamic_cast<TFormPlotLegend*>(c)->EVertSpacing; };
    // The round border field sits on an inner tab that may not be in front. It is activated first,
    // because a field on a hidden sheet could not take the focus.
    const auto panel = [](TControl* c) {
        auto* page = dynamic_cast<TFormPlotPanel*>(c);
        page->PageControl1->SetActivePage(page->TabBorders);
        return page->ERound;
    };
    // Likewise brings the sheet with the position fields forward before handing out the field.
    const auto title = [](TControl* c) {
        auto* page = dynamic_cast<TFormPlotTitle*>(c);
        page->PageControlTitle->SetActivePage(page->TabSheet2);
        return page->ECustLeft;
    };
    const auto wall = [](TControl* c) { return dynamic_cast<TFormPlotWall*>(c)->SEWallSize; };
    const auto paging = [](TControl* c) { return dynamic_cast<TFormPlotPage*>(c)->SEPointsPerPage; };
    // These read the chart when called, after the editor has closed, so they tell what really
    // reached the chart and not what the field shows.
    const auto spacing = [this] { return Chart->Legend()->VertSpacing(); };
    const auto round = [this] { return Chart->BorderRound(); };
    const auto left = [this] { return Chart->Title()->Left(); };
    const auto size = [this] { return Chart->LeftWall()->Size(); };
    const auto points = [this] { return Chart->Pages()->MaxPointsPerPage(); };
    const Case cases[] = {
        {"legend", &TChartEditForm::TabLegend, legend, spacing, "7", 7},
        {"legend", &TChartEditForm::TabLegend, legend, spacing, "12abc", 2},
        {"panel", &TChartEditForm::TabPanel, panel, round, "15", 15},
        {"panel", &TChartEditForm::TabPanel, panel, round, "12abc", 2},
        {"titles", &TChartEditForm::TabTitle, title, left, "65", 65},
        {"titles", &TChartEditForm::TabTitle, title, left, "12abc", 2},
        {"walls", &TChartEditForm::TabWalls, wall, size, "8", 8},
        {"walls", &TChartEditForm::TabWalls, wall, size, "12abc", 2},
        {"paging", &TChartEditForm::TabPaging, paging, points, "100", 100},
        {"paging", &TChartEditForm::TabPaging, paging, points, "", 2},
    };
    TChartEditor component(Host);
    component.SetChart(Chart);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Page) + " '" + c.Typed + "'");
        // All five values are reset, not just the one under test, so a case does not depend on
        // what the ones before it left.
        Chart->Legend()->SetVertSpacing(2);
        Chart->SetBorderRound(2);
        Chart->Title()->SetLeft(2);
        Chart->Title()->SetCustomPosition(true);
        Chart->LeftWall()->SetSize(2);
        Chart->Pages()->SetMaxPointsPerPage(2);
        // Derived from the table: "7" with Taken 7 is accepted, "12abc" with Taken 2 is refused,
        // and so is the empty paging field.
        const bool refused = c.Taken == 2;
        std::string message;
        ExecuteEditor(component, [&](TChartEditForm& e) {
            // Applies the row's member pointer to the editor that is open now.
            TTabSheet* tab = e.*c.Tab;
            Driver.Click(e.SubPage, e.SubPage->TabRect(tab->TabIndex()).CenterPoint());
            ASSERT_GT(tab->ControlCount(), 0);
            TEdit* edit = c.Field(tab->Controls(0));
            // Lets pending messages settle after the tab change before the focus is set, so that a
            // late one does not move it.
            Driver.Pump();
            edit->SetFocus();
            edit->SelectAll();
            // Typing an empty string would leave the old number in place, so an empty field is
            // made by deleting the selection.
            if (*c.Typed)
                Driver.Type(c.Typed);
            else
                Driver.PressKey(VK_DELETE);
            if (refused)
                Driver.AnswerNextModal([&](TCustomForm& box) {
                    message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                    Driver.PressKey(VK_RETURN);
                });
            const bool closes = e.CloseQuery();
            EXPECT_EQ(closes, !refused);
            if (!closes) {
                EXPECT_EQ(edit->Text(), c.Typed);
                // Passes the message just received as the expected one: the repeated refusals must
                // say the same. "2" then puts the old value back.
                RefusedAgainUntilRetyped(Driver, e, edit, message, "2");
            }
        });
        EXPECT_EQ(c.Value(), c.Taken);
        // The message starts with the caption the user sees beside the field, which differs from
        // the page's name.
        const std::map<std::string, std::string> names = {{"legend", "Vert. Spacing"},
                                                          {"panel", "Round border"},
                                                          {"titles", "Left"},
                                                          {"walls", "Size"},
                                                          {"paging", "Points per Page"}};
        const std::string typed = c.Typed;
        // An empty field has a reason of its own with the allowed range, since there is no text to
        // quote as "not a valid integer".
        const std::string reason = typed.empty() ? "The field is empty: enter a whole number from 0 to 32000"
                                                 : "'" + typed + "' is not a valid integer value";
        // For the panel and "12abc" this gives "Round border: Incorrect value. Reason: '12abc' is
        // not a valid integer value". An accepted number must leave message empty, which shows
        // that no box was answered.
        EXPECT_EQ(message, refused ? names.at(c.Page) + ": Incorrect value. Reason: " + reason : "");
    }
}

// Closing the editor asks every number field it holds, however deeply embedded: a tool's editor, a shape's
// shadow or format on a page's tab, the series page's marks.
TEST_F(ChartEditorTest, ClosingTheEditorTakesOrRefusesANumberTypedIntoAnEmbeddedField) {
    // Added to the chart before the editor opens, so that the tools page lists it and the first
    // row of the table can select it.
    auto* selector = new TSelectorTool(Host);
    Chart->Tools()->Add(selector);
    // The assertion after the click catches a tab that is hidden or scrolled away. It ends this
    // lambda alone, so the steps after it still run.
    const auto clickTab = [this](TPageControl* Pages, TTabSheet* Tab) {
        Driver.Click(Pages, Pages->TabRect(Tab->TabIndex()).CenterPoint());
        ASSERT_EQ(Pages->ActivePage(), Tab);
    };
    // Each field reached as a user reaches it.
    const auto chartTab = [&](TChartEditForm& e, TTabSheet* Tab) {
        clickTab(e.MainPage, e.TabChart);
        clickTab(e.SubPage, Tab);
        return Tab->Controls(0);
    };
    struct Row {
        const char* Field;
        // Runs inside the open editor and returns the field, leaving its tab in front so that it
        // can take the focus.
        std::function<TEdit*(TChartEditForm&)> Reach;
        // Reads the chart object behind the field, so the test sees whether typing alone already
        // changes it.
        std::function<int()> Value;
        const char* Typed;
        std::string Name; // the field's caption
    };
    const Row rows[] = {
        {"selector tool's handle size",
         [&](TChartEditForm& e) -> TEdit* {
             clickTab(e.MainPage, e.TabTools);
             auto* page = dynamic_cast<TFormPlotTools*>(e.TabTools->Controls(0));
             // The tool's row is found by its description because its place in the list depends on
             // the tools the chart already has.
             const int row = page->LBTools->Items()->IndexOf(selector->Description());
             Driver.Click(page->LBTools, page->LBTools->ItemRect(row).CenterPoint());
             return dynamic_cast<TSelectorToolEditor*>(page->PanelToolEditor->Controls(0))->ESize;
         },
         [&] { return selector->HandleSize(); }, "9", "Size"},
        {"title's shadow",
         [&](TChartEditForm& e) {
             auto* page = dynamic_cast<TFormPlotTitle*>(chartTab(e, e.TabTitle));
             // The shape editor's own sheet is clicked in the page's control: the embedded
             // editor's tabs stand among those of the titles page.
             clickTab(page->PageControlTitle, page->ShapeEditor()->TabShadow);
             return page->ShapeEditor()->ShadowEditor()->Edit1;
         },
         [&] { return Chart->Title()->Shadow()->HorizSize(); }, "9", "Horiz. Size"},
        {"legend's transparency",
         [&](TChartEditForm& e) {
             auto* page = dynamic_cast<TFormPlotLegend*>(chartTab(e, e.TabLegend));
             clickTab(page->PageControl1, page->LegendShapeEditor()->TabFormat);
             return page->LegendShapeEditor()->EShadowTransp;
         },
         [&] { return Chart->Legend()->Transparency(); }, "40", "Transparency"},
        {"panel's shadow",
         [&](TChartEditForm& e) {
             auto* page = dynamic_cast<TFormPlotPanel*>(chartTab(e, e.TabPanel));
             clickTab(page->PageControl1, page->TabShadow);
             return page->ShadowEditor()->Edit1;
         },
         [&] { return Chart->Shadow()->HorizSize(); }, "9", "Horiz. Size"},
        {"3D percent",
         [&](TChartEditForm& e) { return dynamic_cast<TFormPlot3D*>(chartTab(e, e.Tab3D))->SE3d; },
         [&] { return Chart->Chart3DPercent(); }, "40", "3D %"},
        {"series marks' transparency",
         [&](TChartEditForm& e) {
             // Makes the line the edited series first; the marks page and its shape editor belong
             // to the series shown there.
             EditSeries(e, Line);
             TFormPlotSeries* page = e.SeriesPage;
             clickTab(page->PageSeries, page->TabMarks);
             clickTab(page->PageControlMarks, page->MarksShapeEditor->TabFormat);
             return page->MarksShapeEditor->EShadowTransp;
         },
         [&] { return Line->Marks()->Transparency(); }, "40", "Transparency"},
    };
    TChartEditor component(Host);
    component.SetChart(Chart);
    for (const Row& r : rows) {
        // Runs a row twice, with its valid number and then with a text that is no number. The
        // second run starts from the value the first one stored.
        for (const std::string typed : {r.Typed, "12abc"}) {
            const bool refused = typed == "12abc";
            SCOPED_TRACE(std::string(r.Field) + " '" + typed + "'");
            // Read and not preset, because the rows have different starting values. After "9" was
            // taken in the first run, the refused run expects 9 to stay.
            const int before = r.Value();
            std::string message;
            ExecuteEditor(component, [&](TChartEditForm& e) {
                TEdit* edit = r.Reach(e);
                ASSERT_NE(edit, nullptr);
                Driver.Pump();
                edit->SetFocus();
                edit->SelectAll();
                Driver.Type(typed);
                // The value must not move with the keys; otherwise the close check below would
                // have nothing left to take, and the test would prove nothing.
                EXPECT_EQ(r.Value(), before) << "nothing counts while the edit is typed in";
                if (refused)
                    Driver.AnswerNextModal([&](TCustomForm& box) {
                        message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                        Driver.PressKey(VK_RETURN);
                    });
                EXPECT_EQ(e.CloseQuery(), !refused);
                EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                // Checked while the editor is still open, to show that the close check itself
                // stored the number and not some later step of closing.
                EXPECT_EQ(r.Value(), refused ? before : std::stoi(typed));
                if (refused)
                    RefusedAgainUntilRetyped(Driver, e, edit, message, std::to_string(before));
            });
            EXPECT_EQ(message,
                      refused ? r.Name + ": Incorrect value. Reason: '12abc' is not a valid integer value"
                              : "");
            EXPECT_EQ(r.Value(), refused ? before : std::stoi(typed));
        }
    }
}

// The editor's changes are live and it has no Cancel: a text refused on the 3D page leaves it at every
// way the user closes it, without a word, and the chart keeps what the field last took. A number typed
// and not yet left still counts.
TEST_F(ChartEditorTest, EveryWayOfClosingLeavesARefusedTextBehindWithoutAWord) {
    // Three ways a user can close the editor. Unlike a direct CloseQuery call, these must not be
    // held up by a refused text.
    const std::pair<const char*, std::function<void(TChartEditForm&)>> ways[] = {
        {"Close button", [this](TChartEditForm& e) { Driver.Click(e.BClose); }},
        {"window's close button", [this](TChartEditForm& e) { Driver.ClickCloseButton(&e); }},
        {"Escape", [this](TChartEditForm&) { Driver.PressKey(VK_ESCAPE); }},
    };
    const std::string refusal = "3D %: Incorrect value. Reason: '12abc' is not a valid integer value";
    TChartEditor component(Host);
    component.SetChart(Chart);
    for (const auto& [way, close] : ways) {
        // The second variant returns to the field and types a valid number without leaving it,
        // which must still count when the editor closes.
        for (const bool typedAgain : {false, true}) {
            SCOPED_TRACE(std::string(way) + (typedAgain ? ", typed again without leaving" : ""));
            Chart->SetChart3DPercent(15);
            // Declared outside the form's answer, because the answer that writes to it is still
            // registered when the form is gone.
            std::string unexpected;
            // Registered directly, as the way of closing is itself under test and the answer has
            // to end the modal loop with it.
            Driver.AnswerNextModal([&, close = close](TCustomForm& form) {
                auto& e = dynamic_cast<TChartEditForm&>(form);
                Driver.Pump();
                Driver.Click(e.SubPage, e.SubPage->TabRect(e.Tab3D->TabIndex()).CenterPoint());
                auto* page = dynamic_cast<TFormPlot3D*>(e.Tab3D->Controls(0));
                ASSERT_NE(page, nullptr);
                std::string message;
                // The first refusal, on leaving the field, is expected and answered here. What
                // must stay silent is the closing that follows.
                TypeRefusedAndLeave(Driver, page->SE3d, "12abc", message);
                EXPECT_EQ(message, refusal) << "leaving the field";
                // Moves to another main tab, so the refused field is out of sight when the editor
                // is closed.
                Driver.Click(e.MainPage, e.MainPage->TabRect(e.TabTools->TabIndex()).CenterPoint());
                if (typedAgain) {
                    // The inner tabs still stand on 3D, so bringing the main "Chart" tab back is
                    // enough to reach the field again.
                    Driver.Click(e.MainPage, e.MainPage->TabRect(e.TabChart->TabIndex()).CenterPoint());
                    Driver.Click(page->SE3d);
                    page->SE3d->SelectAll();
                    Driver.Type("40");
                }
                // A message now would be a word the editor should not say; the editor itself closes on
                // the way out alone.
                AnswerMessage(Driver, unexpected);
                close(e);
                // All three ways report mrCancel, although the changes made so far stay in the
                // chart.
                EXPECT_EQ(e.ModalResult(), mrCancel);
            });
            component.Execute();
            // One answer withdrawn is the trap still unused, so no message appeared. Withdrawing
            // it also keeps it from answering the editor of the next round.
            EXPECT_EQ(Driver.WithdrawModalAnswers(), 1) << "no message: " << unexpected;
            // 40 was typed and not left, yet counts. Without it the refused "12abc" is dropped and
            // the 15 set at the start stays.
            EXPECT_EQ(Chart->Chart3DPercent(), typedAgain ? 40 : 15);
        }
    }
}

// A close check asked while the editor stays (by code, not by a way out the user took) refuses a text
// refused before: the message names the field, which comes forward through every level of tabs with the
// focus and its text selected, the highlight following.
TEST_F(ChartEditorTest, ARefusalAtACloseCheckBringsTheFieldForwardThroughEveryTabAndNamesIt) {
    const auto clickTab = [this](TPageControl* Pages, TTabSheet* Tab) {
        Driver.Click(Pages, Pages->TabRect(Tab->TabIndex()).CenterPoint());
        ASSERT_EQ(Pages->ActivePage(), Tab);
    };
    const std::string refusal = "3D %: Incorrect value. Reason: '12abc' is not a valid integer value";
    Chart->SetChart3DPercent(15);
    TChartEditor component(Host);
    component.SetChart(Chart);
    // Turned on so that the test can follow the highlight when the field is brought forward by
    // code and not by a click.
    component.SetHighLightTabs(true);
    ExecuteEditor(component, [&](TChartEditForm& e) {
        clickTab(e.SubPage, e.Tab3D);
        auto* page = dynamic_cast<TFormPlot3D*>(e.Tab3D->Controls(0));
        ASSERT_NE(page, nullptr);
        std::string message;
        TypeRefusedAndLeave(Driver, page->SE3d, "12abc", message);
        EXPECT_EQ(message, refusal) << "leaving the field";
        // Moves away at three levels from the inside out: the page's own tabs, the chart tabs,
        // then the main tabs. The refusal has to undo all three to show the field.
        clickTab(page->PageControl1, page->TabViews);
        clickTab(e.SubPage, e.TabLegend);
        clickTab(e.MainPage, e.TabTools);
        // Cleared so that the comparison below needs a second message and cannot pass on the one
        // from leaving the field.
        message.clear();
        AnswerMessage(Driver, message);
        EXPECT_FALSE(e.CloseQuery());
        EXPECT_EQ(message, refusal);
        // From the outside in, the active pages lead back to the field: main tab, chart tab, and
        // the 3D page's own tab.
        EXPECT_EQ(e.MainPage->ActivePage(), e.TabChart);
        EXPECT_EQ(e.SubPage->ActivePage(), e.Tab3D);
        EXPECT_EQ(page->PageControl1->ActivePage(), page->Tab3D);
        // The tabs that came forward are highlighted, and the two the user had gone to must have
        // lost it.
        EXPECT_TRUE(e.TabChart->Highlighted() && e.Tab3D->Highlighted());
        EXPECT_FALSE(e.TabTools->Highlighted() || e.TabLegend->Highlighted());
        ExpectRefusedFieldForward(page->SE3d, "12abc");
        EXPECT_EQ(Chart->Chart3DPercent(), 15);
        // No click or selection is needed: the field has the focus with its text selected, so the
        // keys replace "12abc". The close check then takes 40.
        Driver.Type("40");
        EXPECT_TRUE(e.CloseQuery());
    });
    EXPECT_EQ(Chart->Chart3DPercent(), 40);
}

// In tree mode a page shows only while its node is selected: a refusal at a close check selects the node
// of the field's page again, whatever the user went to since, with the text the user typed still there.
TEST_F(ChartEditorTest, ARefusalAtACloseCheckInTreeModeSelectsTheFieldsPageAgain) {
    const std::string refusal = "3D %: Incorrect value. Reason: '12abc' is not a valid integer value";
    Chart->SetChart3DPercent(15);
    TChartEditor component(Host);
    component.SetChart(Chart);
    component.SetTreeView(true);
    // Outlives the editor's callback because the answers registered inside hold a reference to it.
    std::string message;
    ExecuteEditor(component, [&](TChartEditForm& e) {
        ASSERT_TRUE(e.Tree->Visible());
        // Kept for the comparison further down: the refusal must select this very node again.
        TTreeNode* node3D = e.TreeNodeOf(e.Tab3D);
        ASSERT_NE(node3D, nullptr);
        // Selecting the node stands in for the tab click of the other tests. It puts the page in
        // the panel and makes its form available as Controls(0).
        e.Tree->SetSelected(node3D);
        Driver.Pump();
        auto* page = dynamic_cast<TFormPlot3D*>(e.Tab3D->Controls(0));
        ASSERT_NE(page, nullptr);
        TypeRefusedAndLeave(Driver, page->SE3d, "12abc", message);
        EXPECT_EQ(message, refusal) << "leaving the field";
        e.Tree->SetSelected(e.TreeNodeOf(e.TabLegend));
        Driver.Pump();
        // Without this the test could pass with the field still in view and nothing to bring back.
        ASSERT_FALSE(page->SE3d->Showing());
        message.clear();
        AnswerMessage(Driver, message);
        EXPECT_FALSE(e.CloseQuery());
        EXPECT_EQ(message, refusal);
        // The selected node decides which page the panel shows, so the field can come forward only
        // if the tree's selection moves too.
        EXPECT_EQ(e.Tree->Selected(), node3D);
        ExpectRefusedFieldForward(page->SE3d, "12abc");
        EXPECT_EQ(Chart->Chart3DPercent(), 15);
        Driver.Type("40");
        EXPECT_TRUE(e.CloseQuery());
    });
    EXPECT_EQ(Chart->Chart3DPercent(), 40);
}

// ---- Remembered position and size ----------------------------------------------------------------------

TEST_F(ChartEditorTest, RememberedPositionAndSizeAreReadValueByValueAndKeptOnTheScreen) {
    const int screenW = Screen->Width(), screenH = Screen->Height();
    struct Case {
        const char* What;
        std::vector<std::pair<std::string, int>> Stored;
        // For a stored value out of range the table holds the corrected one: negative positions
        // become 0, sizes below the minimum become 100. On a screen 1000 wide, a left of 1050 with
        // a width of 300 ends at 700, so the whole form is visible.
        int Left, Top, Width, Height; // -1: as the form has it without settings
    } cases[] = {
        {"nothing stored", {}, -1, -1, -1, -1},
        {"a left without a top", {{"Left", 30}}, 30, -1, -1, -1},
        {"negative position", {{"Left", -20}, {"Top", -5}}, 0, 0, -1, -1},
        {"tiny size", {{"Width", 50}, {"Height", 20}}, -1, -1, 100, 100},
        {"a width without a height", {{"Width", 500}}, -1, -1, 500, -1},
        {"left beyond the screen",
         {{"Left", screenW + 50}, {"Top", 10}, {"Width", 300}},
         screenW - 300,
         10,
         300,
         -1},
        {"top beyond the screen",
         {{"Left", 10}, {"Top", screenH + 50}, {"Height", 200}},
         10,
         screenH - 200,
         -1,
         200},
    };
    // A form with no chart assigned supplies the bounds that the -1 entries stand for, so the test
    // does not depend on the designed numbers.
    Editor = NewForm<TChartEditForm>(nullptr);
    const TRect plain = Editor->BoundsRect();
    delete Editor;
    Editor = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TRegistry reg;
        // Removes what the case before has stored, including anything a deleted editor wrote;
        // otherwise "a left without a top" might find a top.
        reg.DeleteKey(std::string("\\") + PlotEditorKey);
        for (const auto& [name, value] : c.Stored)
            WriteSetting(name, value);
        Editor = NewForm<TChartEditForm>(nullptr);
        // Has to be set before AssignChart, since the stored values are in force as soon as that
        // call returns.
        Editor->RememberPosition = true;
        Editor->AssignChart(Chart);
        // Each value is checked by itself, as a stored left must be used even when there is no
        // stored top, and a width without a height.
        EXPECT_EQ(Editor->Left(), c.Left == -1 ? plain.Left : c.Left);
        EXPECT_EQ(Editor->Top(), c.Top == -1 ? plain.Top : c.Top);
        EXPECT_EQ(Editor->Width(), c.Width == -1 ? plain.Width() : c.Width);
        EXPECT_EQ(Editor->Height(), c.Height == -1 ? plain.Height() : c.Height);
        delete Editor;
        Editor = nullptr;
    }
}

TEST_F(ChartEditorTest, SettingsDecideRememberingAndTreeModeAndTreeWidthIsClamped) {
    WriteSetting("RememberSize", 0);
    // Stored as bait: with RememberSize at 0 this width must be ignored, and with 1 the second
    // opening must use it.
    WriteSetting("Width", 600);
    WriteSetting("TreeMode", 1);
    WriteSetting("TreeWidth", 3);
    OpenEditor();
    EXPECT_FALSE(Editor->RememberSize);
    // No setting was written for the position, so it keeps its default while the one for the size
    // is overruled.
    EXPECT_TRUE(Editor->RememberPosition);
    EXPECT_NE(Editor->WidthWithoutTree(), 600);
    EXPECT_TRUE(Editor->Tree->Visible());
    delete Editor;
    WriteSetting("RememberSize", 1);
    OpenEditor();
    // The stored tree width of 3 is raised to the minimum of 10.
    EXPECT_EQ(Editor->Tree->Width(), 10);
    EXPECT_EQ(Editor->WidthWithoutTree(), 600);
}

TEST_F(ChartEditorTest, ClosingAResizedEditorWritesItsPlaceAndSizeToTheSettingsFile) {
    TChartEditor component(Host);
    component.SetChart(Chart);
    component.SetRememberPosition(true);
    ExecuteEditor(component, [&](TChartEditForm& e) {
        // Moves and resizes the form while it is open; the settings are written from these bounds
        // when it closes.
        e.SetBounds(37, 41, 520, 400);
        Driver.Pump();
    });
    EXPECT_EQ(ReadSetting("Left"), 37);
    EXPECT_EQ(ReadSetting("Top"), 41);
    EXPECT_EQ(ReadSetting("Width"), 520);
    EXPECT_EQ(ReadSetting("Height"), 400);
    // -1 is what reading an absent value gives. The tree was not shown, so no width is stored for
    // it.
    EXPECT_EQ(ReadSetting("TreeWidth"), -1);

    // At its designed size nothing is written for the size: the values stored before stay.
    ExecuteEditor(component, [&](TChartEditForm& e) {
        // The second opening starts from what the first one stored, which closes the circle of
        // writing and reading.
        EXPECT_EQ(e.Width(), 520);
        EXPECT_EQ(e.Left(), 37);
        // 414 by 347 is the designed size. The new position 12, 13 must still be written, so
        // position and size are decided separately.
        e.SetBounds(12, 13, 414, 347);
        Driver.Pump();
    });
    EXPECT_EQ(ReadSetting("Left"), 12);
    EXPECT_EQ(ReadSetting("Top"), 13);
    EXPECT_EQ(ReadSetting("Width"), 520);
    EXPECT_EQ(ReadSetting("Height"), 400);
}

// ---- Series list ------------------------------------------------------------------------------------

TEST_F(ChartEditorTest, SeriesButtonsFollowTheSelectionTheSeriesFlagsAndTheOptions) {
    // The bits of the series style that the buttons look at. A template series is refused both
    // deleting and cloning, as its row in the table shows.
    const TChartSeriesStyle templ = 1, denyType = 2, denyDelete = 4, denyClone = 8;
    struct Case {
        const char* What;
        TChartEditorOptions Options;
        TChartSeriesStyle Style; // of the series in row 1
        // Rows beyond the first are added to the selection. With two selected, deleting and
        // changing the type remain, while title, clone and both moves need a single row.
        std::vector<int> Rows;   // selected rows, the first one current
        // The expected state of the seven buttons. Up is off on the first row and Down on the
        // last. With no options both stay enabled but are hidden, which is checked separately
        // below.
        bool Add, Delete, Title, Change, Clone, Up, Down;
    } cases[] = {
        {"one row", kDefaultChartEditorOptions, 0, {1}, true, true, true, true, true, true, true},
        {"first row", kDefaultChartEditorOptions, 0, {0}, true, true, true, true, true, false, true},
        {"last row", kDefaultChartEditorOptions, 0, {2}, true, true, true, true, true, true, false},
        {"template", kDefaultChartEditorOptions, templ, {1}, true, false, true, true, false, true, true},
        {"deny type", kDefaultChartEditorOptions, denyType, {1}, true, true, true, false, true, true, true},
        {"deny delete",
         kDefaultChartEditorOptions,
         denyDelete,
         {1},
         true,
         false,
         true,
         true,
         true,
         true,
         true},
        {"deny clone", kDefaultChartEditorOptions, denyClone, {1}, true, true, true, true, false, true, true},
        {"two rows", kDefaultChartEditorOptions, 0, {1, 2}, true, true, false, true, false, false, false},
        {"no options", 0, 0, {1}, false, false, false, false, false, true, true},
        {"title and clone only",
         Opts({ceTitle, ceClone}),
         0,
         {1},
         false,
         false,
         true,
         false,
         true,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Set before opening, and on row 1 alone; the cases that select another row have a style
        // of 0.
        Bar->SetStyle(c.Style);
        OpenEditor([&](TChartEditForm& e) { e.Options = c.Options; });
        TChartListBox* list = Editor->LBSeries;
        // Drops the selection the list opened with, which would otherwise be counted along with
        // the rows of the case.
        list->UnselectAll();
        list->SetItemIndex(c.Rows.front());
        for (int row : c.Rows)
            list->SetSelected(row, true);
        // The selection was changed by code, so the buttons are brought up to date by calling the
        // handler directly.
        Editor->LBSeriesRefreshButtons(list);
        EXPECT_EQ(Editor->BAddSeries->Enabled(), c.Add);
        EXPECT_EQ(Editor->BDeleteSeries->Enabled(), c.Delete);
        EXPECT_EQ(Editor->BRenameSeries->Enabled(), c.Title);
        EXPECT_EQ(Editor->BChangeTypeSeries->Enabled(), c.Change);
        EXPECT_EQ(Editor->BCloneSeries->Enabled(), c.Clone);
        EXPECT_EQ(Editor->BMoveUP->Enabled(), c.Up);
        EXPECT_EQ(Editor->BMoveDown->Enabled(), c.Down);
        // Without ordering there are no move buttons and no dragging in the list.
        const bool order = HasEditorOption(c.Options, ceOrderSeries);
        EXPECT_EQ(Editor->BMoveUP->Visible(), order);
        EXPECT_EQ(list->EnableDragSeries(), order);
        delete Editor;
        Editor = nullptr;
    }
}

TEST_F(ChartEditorTest, MoveButtonsReorderTheSeriesAndTellTheOpener) {
    TChartEditor component(Host);
    component.SetChart(Chart);
    std::vector<std::string> swaps;
    // Records a swap as it is reported, so the test sees both the resulting order and that the
    // opener heard of the three moves.
    component.OnChangeSeriesOrder = [&](TChartListBox*, TCustomChartSeries* A, TCustomChartSeries* B) {
        swaps.push_back(A->Name() + "<>" + B->Name());
    };
    ExecuteEditor(component, [&](TChartEditForm& e) {
        e.LBSeries->FocusSeries(Line);
        e.LBSeriesRefreshButtons(e.LBSeries);
        // Starting from Series1, Series2, Series3, the two moves down give 2, 3, 1. Down is then
        // disabled at the end of the list, and the move up gives 2, 1, 3.
        Driver.Click(e.BMoveDown);
        Driver.Click(e.BMoveDown);
        EXPECT_FALSE(e.BMoveDown->Enabled());
        // The selection must travel with the series; otherwise the second click would move
        // whatever took its old row.
        EXPECT_EQ(e.LBSeries->CurrentSeries(), Line);
        Driver.Click(e.BMoveUP);
    });
    EXPECT_EQ(SeriesNames(Chart), (std::vector<std::string>{"Series2", "Series1", "Series3"}));
    EXPECT_EQ(swaps.size(), 3u);
}

TEST_F(ChartEditorTest, ChangingASeriesTypeKeepsItsNamePointsAndPlace) {
    OpenEditor();
    Editor->LBSeries->FocusSeries(Bar);
    Editor->LBSeriesRefreshButtons(Editor->LBSeries);
    // Copied before the change, since the bar series may not be there to compare with afterwards.
    std::vector<double> values;
    for (int i = 0; i < Bar->Count(); ++i)
        values.push_back(Bar->GetYValue(i));
    // Registered ahead of the button click below, which opens the gallery and does not return
    // until a chart is picked.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        auto* gallery = dynamic_cast<TPlotGallery*>(&form);
        ASSERT_NE(gallery, nullptr);
        Driver.Pump();
        TChartGalleryPanel* panel = gallery->ChartGalleryPanel1;
        for (int i = 0; i < panel->Charts().Count(); ++i) {
            TGalleryChart* cell = panel->Charts().Chart(i);
            // Compares the class objects by address, so a class derived from TLineSeries does not
            // match. Line cells that show a function are passed over too, since choosing one would
            // change more than the type.
            if (cell->SeriesCount() > 0 && &cell->SeriesAt(0)->ClassType() == &TLineSeries::StaticClass() &&
                !cell->SeriesAt(0)->FunctionType()) {
                // The double click chooses the cell and ends the gallery, so the search must stop
                // here.
                Driver.DoubleClick(cell, TPoint(cell->Width() / 2, cell->Height() / 2));
                return;
            }
        }
        ADD_FAILURE() << "no line cell";
    });
    Driver.Click(Editor->BChangeTypeSeries);
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    ASSERT_EQ(Chart->SeriesCount(), 3);
    // Taken from the chart by its place and not through Bar, because the question is what now
    // stands in row 1.
    TChartSeries* changed = Chart->SeriesAt(1);
    EXPECT_EQ(&changed->ClassType(), &TLineSeries::StaticClass());
    EXPECT_EQ(changed->Name(), "Series2");
    EXPECT_EQ(changed->Title(), "Bar");
    // Equal counts are required first, as the loop indexes the saved values by the new series'
    // points.
    ASSERT_EQ(changed->Count(), static_cast<int>(values.size()));
    for (int i = 0; i < changed->Count(); ++i)
        EXPECT_EQ(changed->GetYValue(i), values[static_cast<size_t>(i)]);
    EXPECT_EQ(Editor->LBSeries->Items()->Count(), 3);
}

TEST_F(ChartEditorTest, ViewSeriesNamesSwitchesTheListAndTheTitleButton) {
    OpenEditor();
    EXPECT_FALSE(Editor->CBNames->Visible());
    // The box is hidden by default, so the test switches it by code. The list then shows names in
    // place of titles, and the button's caption follows.
    Editor->CBNames->SetChecked(true);
    EXPECT_EQ(Editor->LBSeries->Items()->Strings(0), "Series1");
    EXPECT_EQ(Editor->BRenameSeries->Caption(), "&Name...");
    Editor->CBNames->SetChecked(false);
    EXPECT_EQ(Editor->LBSeries->Items()->Strings(0), "Line");
    EXPECT_EQ(Editor->BRenameSeries->Caption(), "&Title...");
}

// ---- Groups -----------------------------------------------------------------------------------------

TEST_F(ChartEditorTest, GroupsShowTheirActiveStatesAndTakeSeriesDraggedFromTheList) {
    TSeriesGroup* lines = Chart->SeriesList()->AddNamedGroup("Lines");
    // "Lines" gets one active and one inactive series and "Round" gets none, so that the three
    // check states can be told apart below.
    lines->Series().Add(Line);
    lines->Series().Add(Bar);
    Chart->SeriesList()->AddNamedGroup("Round");
    Bar->SetActive(false);
    OpenEditor([](TChartEditForm& e) {
        e.Options = kDefaultChartEditorOptions | Opts({ceGroups, ceGroupAll});
    });
    TCheckListBox* groups = Editor->Groups;
    ASSERT_TRUE(Editor->PanelGroups->Visible());
    // The two groups follow an "(all)" row, so a group's row is its index in the chart plus 1: row
    // 2 is GroupAt(1).
    ASSERT_EQ(groups->Items()->Count(), 3);
    EXPECT_EQ(groups->Items()->Strings(0), ChartTextAll);
    // One inactive series is enough to uncheck "(all)", while a group with both kinds is grayed.
    // The empty group has no inactive series and counts as checked.
    EXPECT_EQ(groups->State(0), cbUnchecked);
    EXPECT_EQ(groups->State(1), cbGrayed);
    EXPECT_EQ(groups->State(2), cbChecked);

    // Checking "(all)" activates every series.
    groups->SetItemIndex(0);
    groups->SetChecked(0, true);
    // Checking by code needs the click handler called by hand; that handler is what activates the
    // series and refreshes the other rows.
    Editor->GroupsClickCheck(groups);
    EXPECT_TRUE(Bar->Active());
    EXPECT_EQ(Editor->Groups->State(1), cbChecked);

    // Drag the pie from the list onto "Round".
    Editor->LBSeries->FocusSeries(Pie);
    const TRect source = Editor->LBSeries->ItemRect(Editor->LBSeries->ItemIndex());
    const TRect target = groups->ItemRect(2);
    // Drag positions are screen coordinates because source and target are different controls. The
    // drag starts near the right end of the pie's row.
    const TPoint from =
        TTestDriver::ScreenPoint(Editor->LBSeries, TPoint(source.Right - 10, source.CenterPoint().Y));
    const TPoint to = TTestDriver::ScreenPoint(groups, target.CenterPoint());
    Driver.Drag(from, to, 6);
    TSeriesGroup* round = Chart->SeriesList()->Groups().GroupAt(1);
    EXPECT_EQ(round->Series().Count(), 1);
    EXPECT_EQ(round->Series().IndexOf(Pie), 0);
    // The drop row is selected and the list shows that group.
    EXPECT_EQ(groups->ItemIndex(), 2);
    // The list now shows the group's series alone, so its single row is the pie that was dropped.
    EXPECT_EQ(Editor->LBSeries->Items()->Count(), 1);
    EXPECT_TRUE(Editor->BDeleteGroup->Enabled());

    // A second drop of the same series changes nothing.
    bool accept = true;
    Editor->LBSeries->FocusSeries(Pie);
    Editor->GroupsDragOver(groups, Editor->LBSeries, target.CenterPoint().X, target.CenterPoint().Y,
                           dsDragMove, accept);
    EXPECT_FALSE(accept);
}

// ---- Data tab ---------------------------------------------------------------------------------------

TEST_F(ChartEditorTest, DataTabShowsTheGridAndItsToggleButtonsSwitchIt) {
    // A single point with a colour of its own is enough for the grid to start with its colour
    // column and for the button to be down.
    Line->SetPointColor(1, static_cast<TColor>(0x123456));
    ASSERT_TRUE(HasCustomColors(Line));
    OpenEditor([](TChartEditForm& e) { e.DefaultTab = cetSeriesData; });
    TChartGrid* grid = Editor->ChartGrid1;
    EXPECT_EQ(grid->Chart(), Chart);
    EXPECT_TRUE(grid->ShowColors());
    EXPECT_TRUE(Editor->SBGridCol->Down());
    EXPECT_FALSE(Editor->SBGrid3D->Enabled());
    Driver.Click(Editor->SBGridCol);
    EXPECT_FALSE(grid->ShowColors());
    // The first click must show the X column explicitly and the second hide it explicitly. Both
    // are firm choices, so the mode is compared and not just a flag.
    Driver.Click(Editor->SBGridX);
    EXPECT_EQ(grid->ShowXValues(), cgsYes);
    Driver.Click(Editor->SBGridX);
    EXPECT_EQ(grid->ShowXValues(), cgsNo);
    // The starting state is read and not assumed, so the check is that the click reverses it.
    const bool labels = grid->ShowLabels();
    Driver.Click(Editor->SBGridText);
    EXPECT_EQ(grid->ShowLabels(), !labels);
}

// Escape on the data tab closes the editor as on every other tab, but a cell being edited takes the first
// one: it ends the edit and the point keeps its value.
TEST_F(ChartEditorTest, EscapeOnTheDataTabEndsACellsEditBeforeItClosesTheEditor) {
    TChartEditor component(Host);
    component.SetChart(Chart);
    // Read once before either round; neither round may change the point, so both are compared with
    // it.
    const double value = Line->YValues()->Value()[0];
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "a cell being edited" : "no cell being edited");
        TModalResult closedWith = mrNone;
        ExecuteEditor(component, [&](TChartEditForm& e) {
            Driver.Click(e.MainPage, e.MainPage->TabRect(e.TabData->TabIndex()).CenterPoint());
            TChartGrid* grid = e.ChartGrid1;
            // Looks for the series' column from the right by its header text, since its place
            // depends on the columns shown before it. Ending at column 0 means it was not found.
            int col = grid->ColCount() - 1;
            while (col > 0 && grid->CellText(col, 0) != Line->Title())
                --col;
            ASSERT_GT(col, 0) << "the line series has a column";
            // The first row after the headers shows point 0, whose value is compared below.
            const int row = grid->HeaderRows();
            const std::string shown = grid->CellText(col, row);
            Driver.Click(grid, grid->CellRect(col, row).CenterPoint());
            // The keys that follow go to the focused control, so the test means something only if
            // the grid has the focus.
            ASSERT_EQ(TTestDriver::FocusedControl(), grid);
            if (editing) {
                // Typing into a cell starts its edit; the next line makes sure of that, as
                // otherwise the first Escape would already close the editor.
                Driver.Type("99");
                ASSERT_TRUE(grid->EditorMode());
                Driver.PressKey(VK_ESCAPE);
                EXPECT_FALSE(grid->EditorMode());
                // Both halves are needed: the edit has ended with the old text, and the form has
                // not yet been told to close.
                EXPECT_EQ(e.ModalResult(), mrNone) << "the first Escape only ends the edit";
                EXPECT_EQ(grid->CellText(col, row), shown);
                EXPECT_EQ(Line->YValues()->Value()[0], value);
            }
            Driver.PressKey(VK_ESCAPE);
            // Kept at once, before the fallback below can set a result of its own and hide a
            // failure.
            closedWith = e.ModalResult();
            // If Escape failed to close the editor, the button does it, so the test reports a
            // failure and does not hang in the modal loop.
            if (closedWith == mrNone)
                Driver.Click(e.BClose);
        });
        EXPECT_EQ(closedWith, mrCancel);
        EXPECT_EQ(Line->YValues()->Value()[0], value);
    }
}

// ---- Tree mode --------------------------------------------------------------------------------------

TEST_F(ChartEditorTest, TreeModeListsSeriesPagesAxesTitlesAndToolsAndPutsEveryTabBackAtClose) {
    OpenEditor([](TChartEditForm& e) {
        e.Tree->SetVisible(true);
        e.HideTabs = Tabs({cetPaging});
    });
    TTreeView* tree = Editor->Tree;
    std::vector<std::string> roots;
    // Follows siblings only, so children do not get into the list of roots.
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n != nullptr; n = n->GetNextSibling())
        roots.push_back(n->Text());
    EXPECT_EQ(roots, (std::vector<std::string>{"Series", "Chart", "Data", "Tools", "Export", "Print"}));
    TTreeNode* series = Editor->SeriesNode();
    ASSERT_EQ(series->Count(), 3);
    EXPECT_EQ(Editor->NodeObject(series->Item(1)), Bar);
    EXPECT_TRUE(series->Expanded());
    TTreeNode* chartNode = series->GetNextSibling();
    std::vector<std::string> pages;
    for (int i = 0; i < chartNode->Count(); ++i)
        pages.push_back(chartNode->Item(i)->Text());
    // Paging is missing because it is hidden. The series list is missing as well, since its place
    // is taken by the "Series" root.
    EXPECT_EQ(pages,
              (std::vector<std::string>{"General", "Axis", "Titles", "Legend", "Panel", "Walls", "3D"}));
    // The six axes of a chart without custom axes; custom ones would be added after them.
    EXPECT_EQ(chartNode->Item(1)->Count(), 6);
    EXPECT_EQ(chartNode->Item(2)->Item(2)->Text(), "Footer");
    // A node carries the object it stands for, so selecting "Footer" can lead to the footer itself
    // and not just to the titles page.
    EXPECT_EQ(Editor->NodeObject(chartNode->Item(2)->Item(2)), Chart->Foot());
    ASSERT_EQ(Editor->ToolsNode()->Count(), 2);
    EXPECT_EQ(Editor->NodeObject(Editor->ToolsNode()->Item(0)), Annotation);
    EXPECT_FALSE(Editor->MainPage->Visible());

    // Labels cannot be edited.
    EXPECT_FALSE(series->EditText());

    // Selecting the data node shows the data tab in the tree's panel.
    tree->SetSelected(Editor->ToolsNode()->GetPrevSibling());
    EXPECT_EQ(Editor->TabData->Parent(), Editor->TreePagePanel());
    EXPECT_EQ(Editor->ChartGrid1->Chart(), Chart);
    tree->SetSelected(chartNode);
    EXPECT_EQ(Editor->SubPage->Parent(), Editor->TreePagePanel());
    // The panel borrows a sheet. Once another node is selected, the data sheet must belong to its
    // page control again.
    EXPECT_EQ(Editor->TabData->PageControl(), Editor->MainPage);

    // Tools added and deleted on the tools page gain and lose their node.
    auto* added = new TAnnotationTool(Host);
    Chart->Tools()->Add(added);
    Editor->AddToolNode(added);
    EXPECT_EQ(Editor->ToolsNode()->Count(), 3);
    // The node goes before the tool is deleted, because it holds the tool's address.
    Editor->RemoveToolNode(added);
    EXPECT_EQ(Editor->ToolsNode()->Count(), 2);
    delete added;

    // The stored width leaves the tree out.
    const int withoutTree = Editor->WidthWithoutTree();
    EXPECT_EQ(Editor->Width(), withoutTree + tree->Width() + Editor->TreeSplitter->Width());
    delete Editor;
    Editor = nullptr;
    // Deleting the editor writes the settings. At the designed width of 414 nothing is written and
    // reading gives -1; at another width the value without the tree is stored.
    EXPECT_EQ(ReadSetting("Width"), withoutTree == 414 ? -1 : withoutTree);
    EXPECT_EQ(ReadSetting("TreeWidth"), 126);
}

// Stepping down the whole tree with the arrow key, as a user reads it: every node shows its page (or its
// part of a page) at once in the panel beside the tree, and a tool's node selects that tool on the tools
// page, whose editor is what the panel shows.
TEST_F(ChartEditorTest, EveryTreeNodeShowsItsPageAtOnceAndAToolNodeSelectsItsTool) {
    OpenEditor([](TChartEditForm& e) { e.Tree->SetVisible(true); });
    TTreeView* tree = Editor->Tree;
    // Opens all the branches first: the down key moves over visible nodes, while GetNext also
    // enters collapsed ones, and the two walks have to agree.
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n != nullptr; n = n->GetNextSibling())
        n->Expand(true);
    Driver.Pump();
    tree->SetFocus();
    ASSERT_EQ(tree->Selected(), Editor->SeriesNode());
    int nodes = 0;
    for (TTreeNode* node = Editor->SeriesNode(); node != nullptr; node = node->GetNext()) {
        SCOPED_TRACE(node->Text());
        // The first node is selected already, so a key press there would put the walk one node
        // ahead.
        if (node != Editor->SeriesNode())
            Driver.PressKey(VK_DOWN);
        Driver.Pump();
        ASSERT_EQ(tree->Selected(), node);
        ++nodes;
        TPanel* panel = Editor->TreePagePanel();
        // Exactly one control may be in the panel: a page left over from the node before would lie
        // under or over the new one.
        ASSERT_EQ(panel->ControlCount(), 1);
        TControl* shown = panel->Controls(0);
        EXPECT_TRUE(shown->Showing());
        // The borrowed page must fill the panel, whatever size it had on its own tab.
        EXPECT_EQ(shown->BoundsRect(), panel->ClientRect());
        // Null for a node with no object and also for one that holds a series, an axis or a title,
        // so just the tools' nodes enter the branch.
        auto* tool = dynamic_cast<TPlotCustomTool*>(Editor->NodeObject(node));
        if (tool != nullptr) {
            TFormPlotTools* page = Editor->ToolsPage();
            ASSERT_NE(page, nullptr);
            // For a tool the panel borrows the editor's part of the tools page, not the whole page
            // with its list.
            EXPECT_EQ(shown, page->PanelToolEditor);
            EXPECT_EQ(page->SelectedTool(), tool);
            TCustomForm* editor = page->ToolEditor();
            // Only the annotation of these two tools has an editor; the cursor's panel stays empty.
            EXPECT_EQ(editor != nullptr, tool == Annotation);
            // With no editor there is nothing to draw, so the colour count below would fail on an
            // empty panel.
            if (editor == nullptr)
                continue;
            // The editor keeps the tool it edits as an address in Tag, which shows that it was
            // made for this tool and not left from another.
            EXPECT_EQ(reinterpret_cast<TObject*>(editor->Tag()), tool);
            EXPECT_TRUE(editor->Showing());
        }
        // Not a blank panel: the page's controls are drawn in it.
        EXPECT_GT(DistinctColours(Driver, panel), 3u);
    }
    // Also guards against the walk ending early. The number fits the fixture's chart of three
    // series, two tools and no custom axes, and changes with them.
    EXPECT_EQ(nodes, 29);

    // The tools root shows the whole page again, with the editor back on it; then the tree's picture.
    tree->SetSelected(Editor->ToolsNode());
    Driver.Pump();
    EXPECT_EQ(Editor->TabTools->Parent(), Editor->TreePagePanel());
    // The editor's part was lent to the tree's panel for a tool's node and must be back on its
    // page before the whole page is shown.
    EXPECT_EQ(Editor->ToolsPage()->PanelToolEditor->Parent(), Editor->ToolsPage());
    EXPECT_TRUE(Editor->ToolsPage()->PanelToolEditor->Showing());
    tree->SetSelected(Editor->ToolsNode()->Item(0));
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(Editor), TestOutputDir("chart-editor") + "/tree-tool.png");
}

// The tools root shows the tools page with the selected tool's editor beside the list, as the tab does,
// whether it is chosen first or after a tool's own node (whose picture the walk above leaves).
TEST_F(ChartEditorTest, TreeToolsRootShowsTheSelectedToolsEditorAsTheToolsNodeDoes) {
    OpenEditor([](TChartEditForm& e) { e.Tree->SetVisible(true); });
    TTreeNode* root = Editor->ToolsNode();
    ASSERT_NE(root, nullptr);
    // The root comes twice, first as the opening choice and then after a tool's node, since the
    // second visit depends on the borrowed panel being returned. Steps without a file save no
    // picture.
    const struct {
        TTreeNode* Node;
        const char* File;
    } steps[] = {{root, "tree-tools-root.png"}, {root->Item(0), nullptr}, {root, nullptr}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Node->Text());
        Editor->Tree->SetSelected(step.Node);
        Driver.Pump();
        TFormPlotTools* page = Editor->ToolsPage();
        ASSERT_NE(page, nullptr);
        // The annotation is the first tool, so it is the selected one even when the root is chosen
        // before any tool.
        EXPECT_EQ(page->SelectedTool(), Annotation);
        TCustomForm* editor = page->ToolEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(reinterpret_cast<TObject*>(editor->Tag()), Annotation);
        EXPECT_TRUE(editor->Showing());
        // Not a blank panel: the editor's tabs, text and boxes are drawn in it.
        EXPECT_GT(DistinctColours(Driver, page->PanelToolEditor), 3u);
        if (step.File != nullptr)
            TTestDriver::SavePng(*Driver.Render(Editor), TestOutputDir("chart-editor") + "/" + step.File);
    }
}

// At the editor's first size the annotation's editor on the tools page is narrower than its tabs: the
// arrows at the end of its tab row reach "Gradient" and "Shadow", and the keyboard's selection stays in
// view; a picture of each.
TEST_F(ChartEditorTest, AnnotationEditorOnTheToolsPageReachesItsLastTabsAtTheFirstSize) {
    OpenEditor();
    Driver.Click(Editor->MainPage, Editor->MainPage->TabRect(Editor->TabTools->TabIndex()).CenterPoint());
    Driver.Pump();
    TFormPlotTools* page = Editor->ToolsPage();
    ASSERT_NE(page, nullptr);
    auto* annotation = dynamic_cast<TAnnotationToolEdit*>(page->ToolEditor());
    ASSERT_NE(annotation, nullptr);
    TPageControl* tabs = annotation->PageControl1;
    const int last = tabs->PageCount() - 1;
    ASSERT_EQ(tabs->Pages(last)->Caption(), "Shadow");
    ASSERT_EQ(tabs->Pages(last - 1)->Caption(), "Gradient");
    const TRect arrows = tabs->ScrollArrowsRect();
    // The tab row shows arrows only when the tabs do not fit. An empty rectangle would mean the
    // case under test does not arise at this size.
    ASSERT_FALSE(arrows.IsEmpty());
    // The part of the window the user sees: the tool editor's panel.
    TPanel* panel = page->PanelToolEditor;
    const TPoint panelTopLeft = panel->ClientToScreen(TPoint(0, 0));
    // Built in screen coordinates, because the tabs are wider than the panel that holds them: a
    // place inside the page control can still be cut off from view.
    const TRect seen(panelTopLeft.X, panelTopLeft.Y, panelTopLeft.X + panel->ClientWidth(),
                     panelTopLeft.Y + panel->ClientHeight());
    // Moves the corner to the screen and keeps the size, so a tab or the arrows can be compared
    // with the visible part.
    auto onScreen = [tabs](const TRect& r) {
        const TPoint a = tabs->ClientToScreen(TPoint(r.Left, r.Top));
        return TRect(a.X, a.Y, a.X + r.Width(), a.Y + r.Height());
    };
    auto inside = [](const TRect& r, const TRect& in) {
        return r.Left >= in.Left && r.Top >= in.Top && r.Right <= in.Right && r.Bottom <= in.Bottom;
    };
    EXPECT_TRUE(inside(onScreen(arrows), seen)) << "the arrows are where the user can click them";
    // A tab counts as shown when it is the active one, is not cut off on the left, ends before the
    // arrows, and lies within the visible panel.
    auto expectShownSelected = [&](int tab) {
        const TRect r = tabs->TabRect(tab);
        EXPECT_EQ(tabs->ActivePageIndex(), tab);
        EXPECT_TRUE(r.Left >= 0 && r.Right <= arrows.Left);
        EXPECT_TRUE(inside(onScreen(r), seen));
    };

    // Three pixels in from the right edge and halfway down, which falls on the arrow that scrolls
    // forward.
    const TPoint forward(arrows.Right - 3, (arrows.Top + arrows.Bottom) / 2);
    // Clicks until the last tab ends before the arrows. The limit on clicks ends the loop if
    // scrolling has no effect, and the checks below then fail.
    for (int clicks = 0; tabs->TabRect(last).Right > arrows.Left && clicks <= last; ++clicks)
        Driver.Click(tabs, forward);
    Driver.Click(tabs, tabs->TabRect(last - 1).CenterPoint());
    expectShownSelected(last - 1);
    Driver.Click(tabs, tabs->TabRect(last).CenterPoint());
    expectShownSelected(last);
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(Editor), TestOutputDir("chart-editor") + "/annotation-arrows.png");

    // The click has left the keyboard on the tab row, so the arrow keys change tabs. Going down to
    // tab 0 scrolls the row back, and the way up scrolls it forward again.
    for (int tab = last - 1; tab >= 0; --tab) {
        Driver.PressKey(VK_LEFT);
        expectShownSelected(tab);
    }
    for (int tab = 1; tab <= last; ++tab) {
        Driver.PressKey(VK_RIGHT);
        expectShownSelected(tab);
    }
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(Editor), TestOutputDir("chart-editor") + "/annotation-keys.png");
}

TEST_F(ChartEditorTest, TreeRootOfManySeriesStartsCollapsedAndCustomAxesAreNumbered) {
    // Eight more make 11 series with the three of the fixture, enough for the root to start
    // collapsed, whereas three start expanded.
    for (int i = 0; i < 8; ++i)
        AddSeries(new TLineSeries(Host), "Extra" + std::to_string(i), "Extra");
    // Handing over the chart's axis collection is enough to add the axis, so the pointers are not
    // needed afterwards.
    auto* custom = new TChartAxis(Chart->CustomAxes());
    (void)custom;
    new TChartAxis(Chart->CustomAxes());
    OpenEditor([](TChartEditForm& e) { e.Tree->SetVisible(true); });
    EXPECT_EQ(Editor->SeriesNode()->Count(), 11);
    EXPECT_FALSE(Editor->SeriesNode()->Expanded());
    TTreeNode* axis = Editor->SeriesNode()->GetNextSibling()->Item(1);
    // Six standard axes and the two new ones; the custom axes come last, at items 6 and 7, and are
    // numbered from 0.
    ASSERT_EQ(axis->Count(), 8);
    EXPECT_EQ(axis->Item(6)->Text(), "Custom 0");
    EXPECT_EQ(axis->Item(7)->Text(), "Custom 1");
}

// ---- The component ----------------------------------------------------------------------------------

// Series added while the tree shows join the tree's series node at its end: the nodes already there
// stay, so adding series costs in proportion to them (10 times the series, at most 12 times the nodes
// made and deleted), and the node list reads as a rebuild from the list would.
TEST_F(ChartEditorTest, TreeTakesAddedSeriesWithoutRebuildingItsSeriesNode) {
    OpenEditor([](TChartEditForm& e) { e.Tree->SetVisible(true); });
    TTreeNode* root = Editor->SeriesNode();
    ASSERT_NE(root, nullptr);
    int deleted = 0;
    // Counts deleted nodes, because a rebuild that ends with the right number of nodes would not
    // show in the count alone.
    Editor->Tree->OnDeletion = [&deleted](TObject*, TTreeNode*) { ++deleted; };
    int64_t work[2] = {};
    int added = 0;
    for (int run = 0; run < 2; ++run) {
        // Ten times as many series in the second run. The runs share one chart, so the second
        // starts with 43 series.
        const int count = run == 0 ? 40 : 400;
        const int nodesBefore = Editor->Tree->Items()->Count();
        deleted = 0;
        for (int i = 0; i < count; ++i) {
            auto* s = new TLineSeries(Host);
            s->SetTitle("Added " + std::to_string(added++));
            Chart->AddSeries(s);
            // Run after each series, so the tree updates step by step; adding them all before one
            // update would hide the cost of repeated rebuilding.
            Driver.Pump();
        }
        // Nodes deleted plus the net growth. Appending gives 40 and then 400, a factor of 10.
        // Rebuilding all series nodes each time would give 4 + 5 + ... + 43 = 940 and then 97400,
        // far above 12 times.
        work[run] = deleted + (Editor->Tree->Items()->Count() - nodesBefore);
    }
    EXPECT_LE(work[1], 12 * work[0]) << work[0] << " nodes made and deleted, then " << work[1];
    TStrings* rows = Editor->LBSeries->Items();
    ASSERT_EQ(root->Count(), rows->Count());
    for (int i = 0; i < rows->Count(); ++i) {
        // Text and object are compared row by row, so neither a swapped order nor a node with the
        // right title and the wrong series gets through.
        EXPECT_EQ(root->Item(i)->Text(), rows->Strings(i)) << i;
        EXPECT_EQ(Editor->NodeObject(root->Item(i)), Editor->LBSeries->SeriesAtIndex(i)) << i;
    }
    // A series that leaves from the middle, and one added after it, rebuild the node list.
    delete Chart->SeriesAt(1);
    Driver.Pump();
    auto* last = new TLineSeries(Host);
    last->SetTitle("Last");
    Chart->AddSeries(last);
    Driver.Pump();
    ASSERT_EQ(root->Count(), rows->Count());
    for (int i = 0; i < rows->Count(); ++i)
        EXPECT_EQ(Editor->NodeObject(root->Item(i)), Editor->LBSeries->SeriesAtIndex(i)) << i;
    // The handler refers to a local counter, and the tree lives on after this test's body,
    // deleting its nodes later.
    Editor->Tree->OnDeletion = nullptr;
}

TEST_F(ChartEditorTest, ComponentFollowsItsSeriesChartAndOpensNothingWithoutAChart) {
    TChartEditor component(Host);
    bool shown = false;
    component.OnShow = [&](TObject*) { shown = true; };
    // Both events set the same flag, so a call without a chart must fire neither of them.
    component.OnClose = [&](TObject*) { shown = true; };
    component.Execute();
    EXPECT_FALSE(shown);

    auto* other = new TChart(Host);
    auto* otherSeries = new TLineSeries(Host);
    other->AddSeries(otherSeries);
    component.SetChart(Chart);
    // Choosing a series of another chart takes the component to that chart; the reverse step below
    // drops a series that is not in the chart now set.
    component.SetSeries(otherSeries);
    EXPECT_EQ(component.Chart(), other);
    component.SetChart(Chart);
    EXPECT_EQ(component.Series(), nullptr);
    component.SetSeries(Pie);
    // Deleted while the component still refers to it; the component must notice and hold no
    // pointer to the dead series.
    delete Pie;
    // Clears the fixture's own pointer to the deleted series.
    Pie = nullptr;
    EXPECT_EQ(component.Series(), nullptr);
}

TEST_F(ChartEditorTest, WithoutAutoRepaintTheChartWaitsUntilTheEditorCloses) {
    TChartEditor component(Host);
    component.SetChart(Chart);
    component.SetAutoRepaint(false);
    component.SetTitle("Sample Editor");
    // Starts as true, so the test fails if the editor does not open and the callback does not run.
    bool repaintWhileOpen = true;
    std::string caption;
    ExecuteEditor(component, [&](TChartEditForm& e) {
        // Copied while the editor is open, because repainting is switched on again by the time the
        // call returns.
        repaintWhileOpen = Chart->RepaintEnabled();
        caption = e.Caption();
    });
    EXPECT_FALSE(repaintWhileOpen);
    EXPECT_TRUE(Chart->RepaintEnabled());
    EXPECT_EQ(caption, "Sample Editor");
}

// ---- The series page ----------------------------------------------------------------------------------

TEST_F(ChartEditorTest, SeriesPageTakesTheEditorsOptionsAndFollowsTheList) {
    OpenEditor([](TChartEditForm& e) {
        // Taking one option out of the defaults must hide just the data source tab, while the
        // marks tab goes by way of HideTabs.
        e.Options = kDefaultChartEditorOptions & ~ChartEditorOption(ceDataSource);
        e.HideTabs = ChartEditorTab(cetSeriesMarks);
        e.DefaultTab = cetSeriesGeneral;
        // With no starting series the page must fall back to the list's first one, the line.
        e.StartSeries = nullptr;
    });
    ASSERT_NE(Editor->SeriesPage, nullptr);
    EXPECT_EQ(Editor->MainPage->ActivePage(), Editor->TabSeries);
    EXPECT_FALSE(Editor->SeriesPage->ShowDataSourceTab);
    EXPECT_FALSE(Editor->SeriesPage->ShowMarksTab);
    EXPECT_TRUE(Editor->SeriesPage->ShowGeneralTab);
    EXPECT_EQ(Editor->SeriesPage->PageSeries->ActivePage(), Editor->SeriesPage->TabGeneral);
    EXPECT_EQ(Editor->SeriesPage->EditedSeries, Line);
    // The page's combo holds the list's rows, in the list's order.
    EXPECT_EQ(Editor->SeriesPage->CBSeries->Items()->Count(), 3);
    Editor->LBSeries->FocusSeries(Pie);
    // Calls the handler directly, since the button is on a tab that is not in front. The pie goes
    // from row 2 to row 1, and the page's combo must follow at once.
    Editor->BMoveUPClick(Editor->BMoveUP);
    EXPECT_EQ(Editor->SeriesPage->CBSeries->Items()->Objects(1), Pie);
    // Deleting the edited series leaves the page on the list's current one.
    Driver.Click(Editor->MainPage, Editor->MainPage->TabRect(0).CenterPoint());
    // Otherwise the deletion would ask first, and that modal question has no answer registered.
    Editor->LBSeries->SetAskDelete(false);
    // The pie is still selected from the move; without this it could be deleted along with the
    // line.
    Editor->LBSeries->UnselectAll();
    Editor->LBSeries->FocusSeries(Line);
    Editor->LBSeriesRefreshButtons(Editor->LBSeries);
    ASSERT_TRUE(Editor->BDeleteSeries->Enabled());
    Driver.Click(Editor->BDeleteSeries);
    EXPECT_EQ(Chart->SeriesCount(), 2);
    EXPECT_NE(Editor->SeriesPage->EditedSeries, nullptr);
    EXPECT_EQ(Editor->SeriesPage->CBSeries->Items()->Count(), 2);
    // The button has deleted the line, so the fixture must not keep its address.
    Line = nullptr;
}

// A series whose function computes its points itself has no sources to choose: its Data Source tab opens
// on the function's Start X, Step and Num. points, and what the user types there goes into them, the
// series staying a function series until Apply computes its points from them.
TEST_F(ChartEditorTest, ACustomFunctionSeriesOpensOnItsFieldsAndTakesWhatIsTyped) {
    auto* computed = new TLineSeries(Host);
    computed->SetTitle("Computed");
    auto* function = new TCustomPlotFunction(Host);
    // Squares X, so the expected points can be worked out by hand from the start, the step and the
    // number typed below.
    function->OnCalculate = [](TCustomPlotFunction*, double X, double& Y) { Y = X * X; };
    computed->SetFunction(function);
    Chart->AddSeries(computed);
    TChartEditor component(Host);
    component.SetChart(Chart);
    ExecuteEditor(component, [&](TChartEditForm& e) {
        e.SetBounds(60, 40, 600, 460);
        Driver.Pump();
        // A failed ASSERT in the helper would return from the helper alone; this wrapper stops the
        // callback too, before a missing page is used.
        ASSERT_NO_FATAL_FAILURE(EditSeries(e, computed));
        TFormPlotSeries* page = e.SeriesPage;
        Driver.Click(page->PageSeries,
                     page->PageSeries->TabRect(page->TabDataSource->TabIndex()).CenterPoint());
        // The pages' own 1 ms timers show the embedded editors again in their final size.
        Driver.Advance(2);
        auto* functions = dynamic_cast<TPlotFuncEditor*>(page->SourceEditor);
        ASSERT_NE(functions, nullptr);
        auto* options = dynamic_cast<TCustomFunctionEditor*>(functions->OptionsEditor());
        ASSERT_NE(options, nullptr);
        TTestDriver::SavePng(*Driver.Render(&e), TestOutputDir("chart-editor") + "/custom-function.png");
        // The options tab must be in front from the start, as there are no source series to choose
        // for such a function.
        EXPECT_EQ(functions->PageControl1->ActivePage(), functions->TabOptions);

        // Into the field the user clicks, then on through the others with Tab.
        Driver.Click(options->EStart);
        // Selects the old start value so that "2" replaces it. The next two fields are reached by
        // Tab and typed over without this, so entering them that way must select their text.
        Driver.PressKey('A', modControl);
        Driver.Type("2");
        Driver.PressKey(VK_TAB);
        Driver.Type("0.5");
        Driver.PressKey(VK_TAB);
        Driver.Type("10");
        Driver.Pump();
        TTestDriver::SavePng(*Driver.Render(&e),
                             TestOutputDir("chart-editor") + "/custom-function-typed.png");
        EXPECT_EQ(options->EStart->Text(), "2");
        EXPECT_EQ(options->EStep->Text(), "0.5");
        EXPECT_EQ(options->ENum->Text(), "10");
        // Typing must change neither the function nor the kind of data source; the text waits in
        // the fields, and Apply is enabled to say so.
        EXPECT_EQ(computed->FunctionType(), function);
        EXPECT_FALSE(computed->ManualData());
        EXPECT_EQ(page->CBDataSourcestyle->Text(), "Function");
        EXPECT_TRUE(functions->BApply->Enabled());

        Driver.Click(functions->BApply);
        // Apply must write into the function object already there, not put a new one in its place,
        // which would lose the OnCalculate handler set above.
        EXPECT_EQ(computed->FunctionType(), function);
        EXPECT_EQ(function->StartX(), 2);
        EXPECT_EQ(function->Period(), 0.5);
        EXPECT_EQ(function->NumPoints(), 10);
        ASSERT_EQ(computed->Count(), 10);
        // The tenth point lies nine steps after the start: 2 + 9 * 0.5 = 6.5, and its Y value is
        // the square, 42.25.
        EXPECT_EQ(computed->XValues()->Items(9), 6.5);
        EXPECT_EQ(computed->YValues()->Items(9), 6.5 * 6.5);
        EXPECT_FALSE(functions->BApply->Enabled()) << "nothing is left to apply";
        // Apply had the focus: it moves on, so that the keys still reach the editor.
        TTestDriver::SavePng(*Driver.Render(&e),
                             TestOutputDir("chart-editor") + "/custom-function-applied.png");
        const TControl* focused = TTestDriver::FocusedControl();
        EXPECT_NE(focused, nullptr);
        // Apply is disabled now and could not pass on keys, so the focus must have gone to another
        // control for the Escape below to work.
        EXPECT_NE(focused, functions->BApply);
        Driver.PressKey(VK_ESCAPE);
        EXPECT_NE(e.ModalResult(), mrNone) << "Escape closes the editor";
        // Closes the editor by its button if Escape did not, so a failure is reported instead of
        // leaving the modal loop running.
        if (e.ModalResult() == mrNone)
            Driver.Click(e.BClose);
    });
}
