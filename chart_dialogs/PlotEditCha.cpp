/*
 * Runs the chart editor, a form whose nested tabs hold pages for the chart, its series, data,
 * tools, export and printing. AssignChart and the options come first; FormShow then hides tabs,
 * builds the tree and picks the starting page. Many pages are made when their tab first shows. In
 * tree mode the same tab sheets move into a side panel as their node is selected, and FHomes tells
 * where they go back. The series list leads the buttons, the series page and the series nodes.
 * Tree nodes and group rows hold links that notice a freed object, and a posted message then
 * removes them.
 */
#include "chart_dialogs/PlotEditCha.h"
#include "chart_dialogs/PlotEditTools.h"

#include <algorithm>
#include <climits>

#include "chart/Chart.h"
#include "chart/PlotCanvas.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotAbout.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotEdi3D.h"
#include "chart_dialogs/PlotEdiAxis.h"
#include "chart_dialogs/PlotEdiGene.h"
#include "chart_dialogs/PlotEdiLege.h"
#include "chart_dialogs/PlotEdiPage.h"
#include "chart_dialogs/PlotEdiPane.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotEdiTitl.h"
#include "chart_dialogs/PlotEdiWall.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TreeView.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TChartEditForm, TForm)

namespace {

// Series style flags the series list's buttons respect.
constexpr TChartSeriesStyle kChartStyleTemplate = 1 << 0;
// Flags add up and are tested one by one: a style of 6 is 2 + 4, so it denies a change of type and
// deletion but not cloning, which is 8.
constexpr TChartSeriesStyle kStyleDenyChangeType = 1 << 1;
constexpr TChartSeriesStyle kStyleDenyDelete = 1 << 2;
constexpr TChartSeriesStyle kStyleDenyClone = 1 << 3;

// The editor's designed size, before scaling; a stored size equal to it is not written.
constexpr int kDesignedWidth = 414;
constexpr int kDesignedHeight = 347;

// Remembered sizes are never taken below these.
constexpr int kMinEditorSize = 100;
constexpr int kMinTreeWidth = 10;

// The editor's settings values.
const char* const kLeft = "Left";
const char* const kTop = "Top";
const char* const kWidth = "Width";
const char* const kHeight = "Height";
const char* const kTreeWidth = "TreeWidth";

// csAncestor marks a component that comes from an ancestor form; a descendant cannot remove or
// replace it, so its delete and change buttons stay off.
bool SeriesLocked(const TChartSeries* Series) {
    return (Series->ComponentState() & csAncestor) != 0;
}

bool HasStyle(const TChartSeries* Series, TChartSeriesStyle Flag) {
    return (Series->Style() & Flag) != 0;
}

// The first series speaks for the whole chart; no chart or no series counts as no Z values.
bool SeriesCarriesZ(TCustomChart* Chart) {
    return Chart != nullptr && Chart->SeriesCount() > 0 && Chart->SeriesAt(0)->HasZValues();
}

} // namespace

// ---- Page hooks --------------------------------------------------------------------------------------

std::vector<TEditorPageHook>& EditorPageHooks() {
    // A static inside the function is made at the first call, so a hook can be registered from
    // another file's static initialiser whatever order those run in.
    static std::vector<TEditorPageHook> hooks;
    return hooks;
}

// FormShow passes a null Tab for the form as a whole, MainPageChange passes a main tab it has no
// branch for. A hook must not register another one while it runs: a growing vector would
// invalidate this loop.
void CallPageHooks(TChartEditForm* Form, TTabSheet* Tab) {
    for (const TEditorPageHook& hook : EditorPageHooks())
        hook(Form, Tab);
}

int ScaledEditorSize(const std::string& Text) {
    // Multiplied before divided to keep the fraction: "414" at 120 dots per inch gives 414 * 120 /
    // 96 = 517. Text that is no number gives 0.
    return StrToIntDef(Text, 0) * Screen->PixelsPerInch() / 96;
}

// ---- Frame -------------------------------------------------------------------------------------------

namespace {

// Posted to the editor when a chart part of a tree node, or the chart, went.
constexpr UINT kPartGoneMessage = WM_USER + 0x0E01;

} // namespace

TChartEditForm::TChartEditForm(TComponent* AOwner) : TForm(AOwner) {
    FTheChart.OnFreed = [this] { PostPrune(); };
}

TChartEditForm::~TChartEditForm() {
    // OnDestroy is a handler of this form: it has to run while the form is still whole.
    BeforeDestruction();
}

TCustomChart* TChartEditForm::TheChart() const {
    return FTheChart;
}

// Called while a part is being freed, so nothing is rebuilt here: a message waits in the queue
// until that is over. A chart that takes ten parts with it posts one message, as FPrunePosted
// stays set until Dispatch handles it. Without a window handle there is nowhere to post to.
void TChartEditForm::PostPrune() {
    if (FPrunePosted || (ComponentState() & csDestroying) || !HandleAllocated())
        return;
    FPrunePosted = true;
    PostMessage(WindowHandle(), kPartGoneMessage, 0, 0);
}

void TChartEditForm::Dispatch(TMessage& Message) {
    if (Message.Msg != kPartGoneMessage)
        return TForm::Dispatch(Message);
    // Cleared before the work, so that a part that goes during the pruning posts a message of its
    // own.
    FPrunePosted = false;
    // With the chart gone there is nothing left to edit: the pages are shut as for an editor without one.
    if (FTheChart.Lost()) {
        AssignChart(nullptr);
        LBSeriesRefreshButtons(LBSeries);
    }
    if (InTreeMode())
        PruneLostNodes();
    if (GroupRowLost())
        FillGroups();
}

bool TChartEditForm::InTreeMode() const {
    return Tree != nullptr && Tree->Visible();
}

void TChartEditForm::FormCreate(TObject*) {
    // The designed place of the tabs is noted before tree mode moves any: ReturnTab uses the page
    // control and the order in this list to put them back.
    for (TPageControl* pages : {MainPage, SubPage})
        for (int i = 0; i < pages->PageCount(); ++i)
            FHomes.push_back({pages->Pages(i), pages, i});
    SetWidth(ScaledEditorSize(ChartTextEditorWidth));
    // SM_CYSIZE is the height of a title bar button. At 18 nothing is added to the scaled height,
    // at 22 the form grows by 4.
    SetHeight(ScaledEditorSize(ChartTextEditorHeight) + GetSystemMetrics(SM_CYSIZE) - 18);
    AssignChart(nullptr);
    SetCaption(std::string());
    DefaultTab = -1;
    Options = kDefaultChartEditorOptions;
    MainPage->SetActivePage(TabChart);
    SubPage->SetActivePage(TabSeriesList);
    HideTabs = 0;
    // These stored values are a start: code that opens the form may set them anew before it calls
    // AssignChart with a chart, where the two remember flags are used.
    RememberPosition = ReadEditorBoolSetting("RememberPosition", true);
    RememberSize = ReadEditorBoolSetting("RememberSize", true);
    Tree->SetVisible(ReadEditorBoolSetting("TreeMode", false));
    Tree->OnDeletion = [this](TObject*, TTreeNode* Node) { ForgetNodeLink(Node); };
    ChartGrid1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        GridMouseDown(Sender, Button, Shift, X, Y);
    };
}

void TChartEditForm::AssignChart(TCustomChart* Chart) {
    FTheChart = Chart;
    LBSeries->SetChart(FTheChart);
    MainPage->SetEnabled(FTheChart != nullptr);
    SubPage->SetEnabled(FTheChart != nullptr);
    if (FTheChart == nullptr || !(RememberPosition || RememberSize))
        return;
    // Each value is read on its own, with what the form has as its default: a settings file may hold
    // some of them only.
    if (RememberPosition) {
        // INT_MIN serves as the mark for no stored value, as 0 and negative positions may be
        // stored; a stored -20 is raised to 0.
        const int left = ReadEditorIntSetting(kLeft, INT_MIN);
        if (left != INT_MIN) {
            // Under some other Position settings the form would be placed anew when it shows, and
            // the stored place lost.
            SetPosition(poDesigned);
            SetLeft(std::max(0, left));
            SetTop(std::max(0, ReadEditorIntSetting(kTop, Top())));
        }
    }
    if (RememberSize) {
        SetWidth(std::max(kMinEditorSize, ReadEditorIntSetting(kWidth, Width())));
        SetHeight(std::max(kMinEditorSize, ReadEditorIntSetting(kHeight, Height())));
        Tree->SetWidth(std::max(kMinTreeWidth, ReadEditorIntSetting(kTreeWidth, Tree->Width())));
    }
    // A place stored on a larger screen is drawn back in: left 1500 and width 400 on a screen 1280
    // wide give 880.
    if (Screen->Width() < Left())
        SetLeft(Screen->Width() - Width());
    if (Screen->Height() < Top())
        SetTop(Screen->Height() - Height());
}

void TChartEditForm::SetupHelp() {
    std::string helpFile;
    // Options and the chart must be set by now: without ceHelp or without a chart the help file
    // stays empty, and the help button and icon are hidden.
    if (HasEditorOption(Options, ceHelp) && FTheChart != nullptr)
        helpFile =
            GetHelpFilePath((FTheChart->ComponentState() & csDesigning) ? "Plotwise7.hlp" : "RerIvur7.uza");
    // Without a help file there is nothing the button or the icon could open.
    const bool hasHelp = !helpFile.empty();
    FHelpFile = helpFile;
    SetBorderIcons(hasHelp ? (BorderIcons() | biHelp) : (BorderIcons() & ~biHelp));
    ButtonHelp->SetVisible(hasHelp);
}

void TChartEditForm::ButtonHelpClick(TObject*) {
    if (!FHelpFile.empty())
        OpenWithShell(Handle(), FHelpFile);
}

void TChartEditForm::FormShow(TObject*) {
    if (FTheChart == nullptr)
        return;
    CBNames->SetVisible((FTheChart->ComponentState() & csDesigning) != 0 || ShowSeriesNamesAtRunTime);
    LoadArrowBitmaps(BMoveUP->Glyph(), BMoveDown->Glyph());
    // Hidden before ApplyHiddenTabs and BuildTree, which both go by whether a tab is visible.
    if (PlotToolTypes().Count() == 0)
        TabTools->SetTabVisible(false);
    LBSeries->SetChart(FTheChart);
    if (Caption().empty())
        SetCaption(Format(ChartTextEditingTitle, {FTheChart->Name()}));
    // The order counts: hidden tabs get no tree node, so they are hidden first; the hooks come
    // next and can still change the tabs; the tree must stand before ShowDefaultTab, which in tree
    // mode selects a node.
    ApplyHiddenTabs();
    CallPageHooks(this, nullptr);
    if (InTreeMode())
        BuildTree();
    if (DefaultTab != -1)
        ShowDefaultTab();
    const bool groups = HasEditorOption(Options, ceGroups);
    SetControlsVisible(groups, {BAddGroup, BDeleteGroup, BRenameGroup});
    if (groups) {
        PanelGroups->SetVisible(true);
        Splitter1->SetVisible(true);
        Splitter1->SetLeft(PanelGroups->Left() + PanelGroups->Width());
        FillGroups();
    } else {
        CBNames->SetLeft(LBSeries->Left());
    }
    // A start series wins over a start tool, and the first row is selected when neither applies
    // and no default tab was asked for. LBSeriesEditSeries works on the row FocusSeries selected,
    // not on the index passed.
    if (StartSeries != nullptr) {
        LBSeries->FocusSeries(StartSeries);
        LBSeriesEditSeries(LBSeries, LBSeries->ItemIndex());
    } else if (StartTool != nullptr && TabTools->TabVisible()) {
        ShowTab(TabTools);
    } else if (DefaultTab == -1) {
        SelectFirstSeries();
    }
    // Where the series list is what shows, a default of cetSeriesGeneral or cetSeriesMarks leads
    // on to the series page; ShowDefaultTab left these two values alone since they name tabs
    // inside that page.
    if (SubPage->ActivePage() == TabSeriesList && MainPage->ActivePage() == TabChart) {
        if (LBSeries->Items()->Count() == 0)
            LBSeriesRefreshButtons(LBSeries);
        else if (DefaultTab == cetSeriesGeneral || DefaultTab == cetSeriesMarks)
            EditSeriesOnTab(DefaultTab == cetSeriesGeneral);
        else
            SelectFirstSeries();
    } else {
        LBSeriesRefreshButtons(LBSeries);
    }
}

void TChartEditForm::EditSeriesOnTab(bool General) {
    LBSeriesEditSeries(LBSeries, LBSeries->ItemIndex());
    if (SeriesPage == nullptr || !SeriesPageMayChange())
        return;
    // Setting the active page from code does not run the change handler, so it is called by hand
    // to fill the tab.
    SeriesPage->PageSeries->SetActivePage(General ? SeriesPage->TabGeneral : SeriesPage->TabMarks);
    SeriesPage->PageSeriesChange(SeriesPage->PageSeries);
}

// Callers test SeriesPage first, as the page is used without a check here. allow starts true, so a
// page that has no objection need not touch it.
bool TChartEditForm::SeriesPageMayChange() {
    // The page's check may tell a refusal, whose loop may see the editor or the page go.
    const TPersistentRef<TChartEditForm> self(this);
    const TPersistentRef<TFormPlotSeries> page(SeriesPage);
    return ModalRun(
        [&] {
            bool allow = true;
            page->PageSeriesChanging(this, allow);
            return allow;
        },
        self, page);
}

void TChartEditForm::SelectFirstSeries() {
    if (LBSeries->Items()->Count() == 0)
        return;
    if (LBSeries->CanFocus())
        LBSeries->SetFocus();
    LBSeries->SetItemIndex(0);
    // In a multi-select list the item index moves the focus alone; the row has to be selected as
    // well to count as chosen.
    if (LBSeries->MultiSelect())
        LBSeries->SetSelected(0, true);
    LBSeriesRefreshButtons(LBSeries);
}

namespace {

// The tab sheets of the chart tabs, in ordinal order.
std::vector<TTabSheet*> ChartTabs(const TChartEditForm& F) {
    // The position here is the value of TChartEditorTab: cetWalls is 7, and entry 7 is TabWalls.
    // Both lists have to change together.
    return {F.TabSeriesList, F.TabGeneral, F.TabAxis,  F.TabTitle, F.TabLegend,
            F.TabPanel,      F.TabPaging,  F.TabWalls, F.Tab3D};
}

// The tab a value of TChartEditorTab hides, none for the values that name parts of pages.
TTabSheet* TabOfValue(const TChartEditForm& F, int Value) {
    if (Value >= cetMain && Value <= cet3D)
        return ChartTabs(F)[static_cast<size_t>(Value)];
    switch (Value) {
    case cetAllSeries:
        return F.TabSeries;
    case cetSeriesData:
        return F.TabData;
    case cetExport:
        return F.TabExport;
    case cetTools:
        return F.TabTools;
    case cetPrintPreview:
        return F.TabPrint;
    // cetSeriesGeneral, cetSeriesMarks and cetExportNative land here: ShowSeriesPage and
    // ShowExportPage apply those to the tabs inside their own pages.
    default:
        return nullptr;
    }
}

} // namespace

void TChartEditForm::ApplyHiddenTabs() {
    // HideTabs holds a bit per tab: 136 is 8 + 128, bits 3 and 7, and hides the titles and walls
    // tabs.
    for (int value = cetMain; value <= cetPrintPreview; ++value)
        if ((HideTabs & ChartEditorTab(static_cast<TChartEditorTab>(value))) != 0)
            if (TTabSheet* tab = TabOfValue(*this, value))
                tab->SetTabVisible(false);
    // With all nine chart tabs hidden the tab around them would show an empty control, so it goes
    // too.
    const std::vector<TTabSheet*> chartTabs = ChartTabs(*this);
    if (std::none_of(chartTabs.begin(), chartTabs.end(), [](TTabSheet* t) { return t->TabVisible(); }))
        TabChart->SetTabVisible(false);
}

void TChartEditForm::ShowTab(TTabSheet* Tab) {
    // In tree mode the tabs live in the tree's panel: their node shows them.
    if (InTreeMode()) {
        SelectTreeNodeOf(Tab);
        return;
    }
    if (Tab->PageControl() == SubPage) {
        SubPage->SetActivePage(Tab);
        SubPageChange(SubPage);
    } else {
        MainPage->SetActivePage(Tab);
        MainPageChange(MainPage);
    }
}

void TChartEditForm::ShowDefaultTab() {
    auto showMain = [this](TTabSheet* Tab) { ShowTab(Tab); };
    switch (DefaultTab) {
    case cetSeriesData:
        return showMain(TabData);
    case cetExport:
        return showMain(TabExport);
    case cetTools:
        return showMain(TabTools);
    case cetPrintPreview:
        return showMain(TabPrint);
    default:
        break;
    }
    // The values above cet3D that are left, such as cetSeriesMarks, name no tab to open here.
    if (DefaultTab < cetMain || DefaultTab > cet3D)
        return;
    const std::vector<TTabSheet*> tabs = ChartTabs(*this);
    int found = -1;
    // The nearest visible tab is sought, first to the right and then to the left. Asked for 3 with
    // 3 to 8 hidden, the first loop finds nothing and the second stops at 2 if that is visible.
    for (int i = DefaultTab; i <= cet3D && found < 0; ++i)
        if (tabs[static_cast<size_t>(i)]->TabVisible())
            found = i;
    for (int i = DefaultTab; i >= cetMain && found < 0; --i)
        if (tabs[static_cast<size_t>(i)]->TabVisible())
            found = i;
    // No chart tab is visible: 0 is taken so that the indexing below holds, and as its tab is
    // hidden the loop over the main tabs picks the first visible one.
    if (found < 0)
        found = cetMain;
    // The tab found is written back, because FormShow goes on to read DefaultTab.
    DefaultTab = found;
    TTabSheet* tab = tabs[static_cast<size_t>(found)];
    if (tab->TabVisible())
        return ShowTab(tab);
    for (TTabSheet* main : {TabData, TabTools, TabExport, TabPrint})
        if (main->TabVisible())
            return showMain(main);
}

void TChartEditForm::HighlightActive(TPageControl* Pages, bool Value) {
    if (TTabSheet* active = Pages->ActivePage())
        active->SetHighlighted(Value);
}

// The highlight leaves the old tab before the switch; once the change handler runs, ActivePage is
// the new one already.
void TChartEditForm::SubPageChanging(TObject*, bool&) {
    if (HighLightTabs)
        HighlightActive(SubPage, false);
}

void TChartEditForm::SubPageChange(TObject* Sender) {
    if (HighLightTabs)
        HighlightActive(SubPage, true);
    TTabSheet* active = SubPage->ActivePage();
    // Sender tells who called: SubPage means a change of tab that the tree has to follow, the form
    // itself means TreeChange is at work and the selected node must stay.
    if (InTreeMode() && Sender == SubPage)
        SelectTreeNodeOf(active);
    // A page is made the first time its tab shows; later visits find a control on the tab and keep
    // the page with its state.
    if (FTheChart != nullptr && active != nullptr && active->ControlCount() == 0) {
        std::vector<TControl*> untranslated;
        if (TCustomForm* page = CreateChartPage(active, untranslated)) {
            page->SetParentColor(true);
            page->SetBorderIcons(0);
            page->SetBorderStyle(bsNone);
            page->SetAlign(alClient);
            page->SetParent(active);
            page->Show();
            active->Realign();
            CallControlHookExcept(page, untranslated);
        }
    }
    // The 3D page outlives its first showing, and the chart may have changed on other pages since,
    // so what it enables is worked out again.
    if (active == Tab3D && Tab3D->ControlCount() > 0)
        if (auto* page = dynamic_cast<TFormPlot3D*>(Tab3D->Controls(0)))
            page->RefreshEnabled();
}

TCustomForm* TChartEditForm::CreateChartPage(TTabSheet* Tab, std::vector<TControl*>& Untranslated) {
    if (Tab == TabGeneral) {
        TFormPlotGeneral* page = TFormPlotGeneral::Create(this, FTheChart);
        Untranslated.push_back(page->CBCursor);
        return page;
    }
    if (Tab == TabAxis) {
        // StartAxis may be set beforehand to open the page on a certain axis; otherwise the left
        // axis is taken. StartTitle and StartWall work alike, with the chart's title and its left
        // wall.
        if (StartAxis == nullptr)
            StartAxis = FTheChart->LeftAxis();
        TFormPlotAxis* page = TFormPlotAxis::Create(this, StartAxis);
        page->OnHorizAxisChange = [this](TObject*, TChartAxis*) { RefreshSeriesAxes(); };
        return page;
    }
    if (Tab == TabTitle) {
        if (StartTitle == nullptr)
            StartTitle = FTheChart->Title();
        TFormPlotTitle* page = TFormPlotTitle::Create(this, StartTitle, FTheChart);
        // The user's own text is not translated.
        Untranslated.push_back(page->MText);
        return page;
    }
    if (Tab == TabLegend)
        return TFormPlotLegend::Create(this, FTheChart->Legend());
    if (Tab == TabPaging)
        return TFormPlotPage::Create(this, FTheChart);
    if (Tab == TabPanel)
        return TFormPlotPanel::Create(this, FTheChart);
    if (Tab == TabWalls) {
        if (StartWall == nullptr)
            StartWall = FTheChart->LeftWall();
        return TFormPlotWall::Create(this, StartWall);
    }
    if (Tab == Tab3D)
        return TFormPlot3D::Create(this, FTheChart);
    return nullptr;
}

void TChartEditForm::MainPageChanging(TObject*, bool& AllowChange) {
    // An open series page may refuse to be left; without one, nothing can object and
    // SeriesPageMayChange must not be called.
    AllowChange = SeriesPage == nullptr || SeriesPageMayChange();
    if (AllowChange && HighLightTabs)
        HighlightActive(MainPage, false);
}

void TChartEditForm::MainPageChange(TObject*) {
    if (HighLightTabs)
        HighlightActive(MainPage, true);
    TTabSheet* active = MainPage->ActivePage();
    // In tree mode this selects the tab's node; when TreeChange itself led here, that node is
    // selected already and nothing happens.
    if (InTreeMode())
        SelectTreeNodeOf(active);
    // The pages are made for the chart: once it went, none is made for nothing.
    if (FTheChart == nullptr)
        return;
    // Tabs without a branch, TabChart among them, go to the registered hooks.
    if (active == TabSeries)
        ShowSeriesPage();
    else if (active == TabData)
        ShowDataPage();
    else if (active == TabTools)
        ShowToolsPage();
    else if (active == TabExport)
        ShowExportPage();
    else if (active == TabPrint)
        ShowPrintPage();
    else
        CallPageHooks(this, active);
}

void TChartEditForm::ShowToolsPage() {
    if (TFormPlotTools* page = ToolsPage())
        page->RefreshToolsPage();
    else
        CreateToolsPage();
}

void TChartEditForm::CreateToolsPage() {
    auto* page = NewForm<TFormPlotTools>(this);
    page->SetAlign(alClient);
    EmbedForm(page, TabTools, FTheChart);
    // The page tells of added and deleted tools so that the tree's tool nodes keep pace; without a
    // tree both handlers find no tools node and do nothing.
    page->OnAddTool = [this](TPlotCustomTool* Tool) { AddToolNode(Tool); };
    page->OnDeleteTool = [this](TPlotCustomTool* Tool) { RemoveToolNode(Tool); };
    if (StartTool != nullptr)
        page->SelectTool(StartTool);
    // The start tool counts once, for the visit that makes the page.
    StartTool = nullptr;
}

void TChartEditForm::ShowExportPage() {
    auto* exportForm =
        TabExport->ControlCount() > 0 ? dynamic_cast<TPlotExportForm*>(TabExport->Controls(0)) : nullptr;
    if (exportForm == nullptr) {
        exportForm = NewForm<TPlotExportForm>(this);
        exportForm->SetAlign(alClient);
        EmbedForm(exportForm, TabExport, FTheChart);
        exportForm->BClose->SetVisible(false);
    }
    exportForm->CBFileSize->SetChecked(false);
    if ((HideTabs & ChartEditorTab(cetExportNative)) != 0)
        exportForm->TabNative->SetTabVisible(false);
    exportForm->EnableButtons();
}

void TChartEditForm::ShowPrintPage() {
    // The preview is made once; a later visit repaints the sheet so that it shows the chart as it
    // is now.
    if (PreviewForm != nullptr) {
        PreviewForm->PlotPreviewPanel1->Invalidate();
        return;
    }
    Screen->SetCursor(crHourGlass);
    ScopeGuard cursor([] { Screen->SetCursor(crDefault); });
    PreviewForm = NewForm<TChartPreview>(this);
    PreviewForm->GBMargins->SetVisible(false);
    PreviewForm->PanelMargins->SetVisible(false);
    PreviewForm->HideCloseButton();
    PreviewForm->SetAlign(alClient);
    EmbedForm(PreviewForm, TabPrint, FTheChart);
}

void TChartEditForm::RefreshSeriesAxes() {
    if (SeriesPage != nullptr)
        SeriesPage->RefreshAxisLists();
}

void TChartEditForm::BCloseClick(TObject*) {
    SetModalResult(mrCancel);
}

void TChartEditForm::FormCloseQuery(TObject*, bool& CanClose) {
    // A number typed into any page, or a form embedded in one, counts before the editor goes (Escape
    // leaves no edit first); in tree mode the pages are still the editor's. The editor's changes are
    // live: Close, Escape and the window's close button leave it, dropping a text it refuses. A refusal's
    // message may see the editor go.
    TPersistentRef<TChartEditForm> self(this);
    CanClose = ModalRun([this] { return LiveEditorMayClose(this); }, self);
    // self lies on the stack while the form may be gone, so no member may be read before this
    // test.
    if (!self)
        return;
    if (!CanClose && InTreeMode())
        ShowRefusedFieldInTree();
    // A refused field's pages came forward as code brings them, past the change handlers: the
    // highlight follows them here.
    if (!CanClose && HighLightTabs)
        for (TPageControl* pages : {MainPage, SubPage})
            for (int i = 0; i < pages->PageCount(); ++i)
                pages->Pages(i)->SetHighlighted(pages->Pages(i) == pages->ActivePage());
    if (CanClose && SeriesPage != nullptr) {
        CanClose = ModalRun(
            [this] {
                bool can = true;
                SeriesPage->FormCloseQuery(this, can);
                return can;
            },
            self);
        if (!self)
            return;
    }
    if (CanClose)
        SetModalResult(mrCancel);
}

void TChartEditForm::FormResize(TObject*) {
    // The width the form would have without its tree: 600 wide with a tree of 150 and a splitter
    // of 3 leaves 447. FormDestroy goes back to this width before storing it.
    if (InTreeMode())
        FWidthWithoutTree = Width() - Tree->Width() - TreeSplitter->Width();
}

void TChartEditForm::FormDestroy(TObject*) {
    // The series page's combo goes with the page: the list must not keep filling it.
    LBSeries->SetOtherItems(nullptr);
    const bool treeMode = InTreeMode();
    if (treeMode) {
        // The moved tabs go home before the form comes apart, and the width drops to that without
        // the tree, so that the next editor adds the tree's width to a plain width.
        RestorePages(MainPage);
        RestorePages(SubPage);
        SetWidth(FWidthWithoutTree);
    }
    if (FTheChart == nullptr || !(RememberPosition || RememberSize))
        return;
    try {
        if (RememberPosition) {
            WriteEditorIntSetting(kLeft, Left());
            WriteEditorIntSetting(kTop, Top());
        }
        if (RememberSize) {
            if (Width() != kDesignedWidth)
                WriteEditorIntSetting(kWidth, Width());
            if (Height() != kDesignedHeight)
                WriteEditorIntSetting(kHeight, Height());
            if (treeMode)
                WriteEditorIntSetting(kTreeWidth, Tree->Width());
        }
    } catch (const Exception&) {
        // A settings file that cannot be written keeps what it had; the editor closes all the same.
    }
}

// ---- Series list -------------------------------------------------------------------------------------

bool TChartEditForm::HasCurrentSeries() const {
    // CanFocus is part of the test: while the list is hidden or disabled no series counts as
    // current, and the buttons that need one go off.
    return FTheChart != nullptr && FTheChart->SeriesCount() > 0 && LBSeries->CanFocus() &&
           LBSeries->ItemIndex() != -1 && LBSeries->CurrentSeries() != nullptr;
}

void TChartEditForm::LBSeriesRefreshButtons(TObject*) {
    const bool current = HasCurrentSeries();
    TChartSeries* series = current ? LBSeries->CurrentSeries() : nullptr;
    // No selected row counts as single too; current is what rules that case out for the buttons.
    const bool single = LBSeries->SelCount() <= 1;
    const bool locked = series != nullptr && SeriesLocked(series);
    const bool isTemplate = series != nullptr && HasStyle(series, kChartStyleTemplate);
    BAddSeries->SetEnabled(FTheChart != nullptr && HasEditorOption(Options, ceAdd));
    // current comes first in these conditions on purpose: series is null without it, and HasStyle
    // reads through the pointer.
    BDeleteSeries->SetEnabled(current && !locked && HasEditorOption(Options, ceDelete) && !isTemplate &&
                              !HasStyle(series, kStyleDenyDelete));
    BRenameSeries->SetEnabled(current && single && HasEditorOption(Options, ceTitle));
    BChangeTypeSeries->SetEnabled(current && !locked && HasEditorOption(Options, ceChange) &&
                                  !HasStyle(series, kStyleDenyChangeType));
    BCloneSeries->SetEnabled(current && single && HasEditorOption(Options, ceClone) && !isTemplate &&
                             !HasStyle(series, kStyleDenyClone));
    const int row = LBSeries->ItemIndex();
    // With three rows, row 2 is not below 2 and cannot move down; row 0 cannot move up.
    BMoveDown->SetEnabled(current && single && row < LBSeries->Items()->Count() - 1);
    BMoveUP->SetEnabled(current && single && row > 0);
    // This goes one way: once a selected series forbids it, nothing here turns the list's own
    // change of type on again.
    if (!BChangeTypeSeries->Enabled() && LBSeries->ShowSeriesIcon() && LBSeries->EnableChangeType())
        LBSeries->SetEnableChangeType(false);
    const bool order = HasEditorOption(Options, ceOrderSeries);
    LBSeries->SetEnableDragSeries(order);
    SetControlsVisible(order, {BMoveUP, BMoveDown});
    // This handler also hears of added, removed and moved rows, so the tree's series nodes are
    // brought in step from here.
    if (InTreeMode() && FSeriesNode != nullptr && LBSeries->CanFocus())
        FollowSeriesRows();
}

void TChartEditForm::BAddSeriesClick(TObject*) {
    if (FTheChart == nullptr)
        return;
    // In tree mode the series tab may sit in the tree's panel; it has to be back on MainPage
    // before it is made active.
    ReturnMainTabToPage(TabSeries);
    // The gallery is modal: the editor or the chart may be freed while it shows. The series it answers
    // is made after it.
    TPersistentRef<TChartEditForm> self(this);
    TPersistentRef<TCustomChart> chart(FTheChart);
    TPersistentRef<TChartSeries> added;
    // The lambda answers true whatever the gallery did, so false means the editor or the chart
    // went. No series made shows as a null added further down.
    if (!ModalRun(
            [&] {
                added = LBSeries->AddSeriesFromGallery();
                return true;
            },
            self, chart))
        return;
    if (added != nullptr && added->FunctionType() != nullptr) {
        NewSeries = added;
        MainPage->SetActivePage(TabSeries);
        ShowSeriesPage();
        // The function's own editor is where the user goes on with a calculated series.
        if (SeriesPage->TabDataSource->TabVisible()) {
            SeriesPage->PageSeries->SetActivePage(SeriesPage->TabDataSource);
            SeriesPage->PageSeriesChange(SeriesPage->PageSeries);
            SeriesPage->CBDataSourcestyleChange(SeriesPage->CBDataSourcestyle);
        }
    }
    if (LBSeries->CanFocus())
        LBSeries->SetFocus();
}

void TChartEditForm::BDeleteSeriesClick(TObject*) {
    if (FTheChart == nullptr)
        return;
    // The list asks first: the question's loop may free the editor.
    TPersistentRef<TChartEditForm> self(this);
    ModalRun([&] { return LBSeries->RemoveSelectedSeries(); }, self);
    if (!self)
        return;
    if (SeriesPage != nullptr) {
        // The page lets go of the removed series before its type pages are freed; ResetSeriesPage
        // then gives it the list's current one.
        SeriesPage->EditedSeries = nullptr;
        ResetSeriesPage();
    }
}

void TChartEditForm::BRenameSeriesClick(TObject*) {
    if (FTheChart == nullptr)
        return;
    // The list's input box may see the editor go.
    TPersistentRef<TChartEditForm> self(this);
    const bool renamed = ModalRun([&] { return LBSeries->RenameCurrentSeries(); }, self);
    if (!self)
        return;
    // The node's text is a copy of the list row and does not change by itself.
    if (renamed && InTreeMode())
        if (TTreeNode* node = CurrentSeriesNode())
            node->SetText(LBSeries->Items()->Strings(LBSeries->ItemIndex()));
    if (Parent() == nullptr && LBSeries->CanFocus())
        SetActiveControl(LBSeries);
}

void TChartEditForm::BCloneSeriesClick(TObject*) {
    if (FTheChart == nullptr)
        return;
    LBSeries->CloneCurrentSeries();
}

void TChartEditForm::BChangeTypeSeriesClick(TObject*) {
    if (FTheChart == nullptr)
        return;
    // The gallery is modal: the editor may be freed while it shows.
    TPersistentRef<TChartEditForm> self(this);
    ModalRun(
        [&] {
            LBSeries->ChangeSelectedSeriesType();
            return true;
        },
        self);
    // The type pages were made for the old type, so they are freed and the page takes the list's
    // current series again.
    if (self && SeriesPage != nullptr)
        ResetSeriesPage();
}

void TChartEditForm::BMoveUPClick(TObject*) {
    if (FTheChart == nullptr)
        return;
    LBSeries->MoveCurrentUp();
}

void TChartEditForm::BMoveDownClick(TObject*) {
    if (FTheChart == nullptr)
        return;
    LBSeries->MoveCurrentDown();
}

void TChartEditForm::CBNamesClick(TObject*) {
    ReturnMainTabToPage(TabSeries);
    LBSeries->SetShowSeriesNames(CBNames->Checked());
    BRenameSeries->SetCaption(CBNames->Checked() ? "&Name..." : "&Title...");
    CallControlHook(BRenameSeries);
}

void TChartEditForm::LBSeriesEditSeries(TObject*, int) {
    if (LBSeries->ItemIndex() == -1)
        return;
    // In tree mode selecting the node does the work: TreeChange goes on to EditSeriesInTree and
    // from there to ShowSeriesPage. A series without a node, one not shown in the editor, falls
    // through to the main tab.
    if (InTreeMode()) {
        if (TTreeNode* node = CurrentSeriesNode()) {
            Tree->SetSelected(node);
            return;
        }
    }
    MainPage->SetActivePage(TabSeries);
    ShowSeriesPage();
}

void TChartEditForm::ShowSeriesPage() {
    if (SeriesPage == nullptr) {
        SeriesPage = NewForm<TFormPlotSeries>(this);
        // The series combo holds the same rows as the list, kept in step by the list.
        LBSeries->SetOtherItems(SeriesPage->CBSeries->Items());
        SeriesPage->SeriesListBox = LBSeries;
        SeriesPage->SetBorderIcons(0);
        SeriesPage->SetBorderStyle(bsNone);
        SeriesPage->SetParent(TabSeries);
        SeriesPage->SetAlign(alClient);
        SeriesPage->ShowDataSourceTab = HasEditorOption(Options, ceDataSource);
        SeriesPage->ShowGeneralTab = (HideTabs & ChartEditorTab(cetSeriesGeneral)) == 0;
        SeriesPage->ShowMarksTab = (HideTabs & ChartEditorTab(cetSeriesMarks)) == 0;
        SeriesPage->ShowPersistent = SeriesPersistentOption;
        SeriesPage->EditedSeries = LBSeries->CurrentSeries();
        // FillSeries comes after SetOtherItems, so that the combo gets its rows along with the
        // list.
        LBSeries->FillSeries(SeriesPage->EditedSeries);
        SeriesPage->Show();
        CallControlHookExcept(SeriesPage, {SeriesPage->CBSeries});
    } else {
        SeriesPage->EditedSeries = LBSeries->CurrentSeries();
    }
    SeriesPage->SelectEditedSeries();
}

// Callers test SeriesPage first. The type pages are freed before the series is set, as they were
// made for the series edited so far.
void TChartEditForm::ResetSeriesPage() {
    ReturnMainTabToPage(TabSeries);
    SeriesPage->FreeTypePages();
    SeriesPage->EditedSeries = LBSeries->CurrentSeries();
}

void TChartEditForm::LBSeriesOtherItemsChange(TObject*) {
    if (SeriesPage == nullptr)
        return;
    if (TabSeries->Parent() == nullptr)
        ReturnMainTabToPage(TabSeries);
    SeriesPage->CBSeries->SetItemIndex(LBSeries->ItemIndex());
}

// ---- Groups ------------------------------------------------------------------------------------------

int TChartEditForm::GroupOffset() const {
    // Row and group number differ by this: with the All row on top, group 0 is row 1.
    return HasEditorOption(Options, ceGroupAll) ? 1 : 0;
}

void TChartEditForm::FillGroups() {
    // The selection stays with its group, else at its place.
    const TPersistentRef<TSeriesGroup> current(CurrentGroup());
    const int remembered = std::max(0, Groups->ItemIndex());
    TStrings* items = Groups->Items();
    // Rows go before links: they hold plain pointers to the link objects.
    items->Clear();
    FGroupLinks.clear();
    if (FTheChart == nullptr) {
        RefreshGroupButtons();
        return;
    }
    TChartSeriesList* list = FTheChart->SeriesList();
    if (GroupOffset() == 1) {
        items->Add(ChartTextAll);
        Groups->SetChecked(0, list->EverySeriesActive());
    }
    TSeriesGroups& groups = list->Groups();
    int currentRow = -1;
    for (int i = 0; i < groups.Count(); ++i) {
        TSeriesGroup* group = groups.GroupAt(i);
        auto link = std::make_unique<TGroupLink>();
        link->Group = group;
        // A group freed by other code leaves its row behind until the posted message refills the
        // list.
        link->Group.OnFreed = [this] { PostPrune(); };
        const int row = items->AddObject(group->Name(), link.get());
        FGroupLinks.push_back(std::move(link));
        const TSeriesGroupActive active = group->GetActive();
        // A group with some series active and some not shows a greyed box.
        Groups->SetState(row, active == gaYes ? cbChecked : active == gaNo ? cbUnchecked : cbGrayed);
        if (current == group)
            currentRow = row;
    }
    // When the selected group went, its place is kept: row 3 remembered with three rows left gives
    // min(3, 2), row 2.
    if (items->Count() > 0)
        Groups->SetItemIndex(currentRow >= 0 ? currentRow : std::min(remembered, items->Count() - 1));
    // Called by hand to pass the group to the series list. It does not come back here, as the
    // links made above are fresh.
    GroupsClick(Groups);
}

TSeriesGroup* TChartEditForm::GroupOfRow(int Row) const {
    // The All row and -1 have no group; neither has a row whose group was freed, where the link
    // answers null.
    if (Row < GroupOffset() || Row >= Groups->Items()->Count())
        return nullptr;
    auto* link = dynamic_cast<TGroupLink*>(Groups->Items()->Objects(Row));
    return link != nullptr ? link->Group.Get() : nullptr;
}

bool TChartEditForm::GroupRowLost() const {
    return std::any_of(FGroupLinks.begin(), FGroupLinks.end(),
                       [](const std::unique_ptr<TGroupLink>& l) { return l->Group.Lost(); });
}

TSeriesGroup* TChartEditForm::CurrentGroup() const {
    return GroupOfRow(Groups->ItemIndex());
}

void TChartEditForm::GroupsClick(TObject*) {
    // The user reached a row whose group went before the list was refilled: it goes now.
    if (GroupRowLost())
        return FillGroups();
    LBSeries->SetSeriesGroup(CurrentGroup());
    RefreshGroupButtons();
}

void TChartEditForm::RefreshGroupButtons() {
    // Row 0 is below the offset 1 when it is the All row, and -1 is below either offset, so both
    // turn the buttons off.
    BDeleteGroup->SetEnabled(Groups->ItemIndex() >= GroupOffset());
    BRenameGroup->SetEnabled(BDeleteGroup->Enabled());
}

void TChartEditForm::GroupsClickCheck(TObject*) {
    const int row = Groups->ItemIndex();
    if (row < 0 || FTheChart == nullptr)
        return;
    // A refill replaces the rows, so a click made while a group was lost is dropped rather than
    // applied to another row.
    if (GroupRowLost())
        return FillGroups();
    TChartSeriesList* list = FTheChart->SeriesList();
    if (row < GroupOffset()) {
        // Switching all series changes the state of the groups too, so their boxes are read again.
        list->SetEverySeriesActive(Groups->Checked(row));
        FillGroups();
    } else if (TSeriesGroup* group = GroupOfRow(row)) {
        const TCheckBoxState state = Groups->State(row);
        group->SetActive(state == cbUnchecked ? gaNo : state == cbChecked ? gaYes : gaSome);
        // The All box follows a single group: it is ticked while no series is left inactive.
        if (GroupOffset() == 1)
            Groups->SetChecked(0, list->EverySeriesActive());
    }
    RefreshGroupButtons();
}

void TChartEditForm::GroupsDragOver(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept) {
    auto* list = dynamic_cast<TChartListBox*>(Source);
    const int row = Groups->ItemAtPos(TPoint(X, Y), true);
    Accept = list != nullptr && row != -1;
    // The All row takes any series; a group takes one it does not hold yet.
    if (Accept && row >= GroupOffset()) {
        TSeriesGroup* group = GroupOfRow(row);
        Accept = group != nullptr && group->Series().IndexOf(list->CurrentSeries()) == -1;
    }
}

void TChartEditForm::GroupsDragDrop(TObject*, TObject* Source, int X, int Y) {
    auto* list = dynamic_cast<TChartListBox*>(Source);
    const int row = Groups->ItemAtPos(TPoint(X, Y), true);
    if (list == nullptr || row == -1)
        return;
    TChartSeries* series = list->CurrentSeries();
    if (series == nullptr)
        return;
    // The target is tested before anything is removed. Otherwise a drop on the group that is shown
    // would add nothing and then take the series out of it.
    if (row >= GroupOffset()) {
        TSeriesGroup* target = GroupOfRow(row);
        if (target == nullptr || target->Series().IndexOf(series) != -1)
            return;
        target->Series().Add(series);
    }
    // A drop moves the series: it leaves the group that is shown. With the All row selected no
    // group is shown and nothing is taken; a drop on the All row just removes.
    if (TSeriesGroup* shown = CurrentGroup())
        shown->Series().Remove(series);
    // FillGroups keeps the old selection, so the target row is selected after it and the click
    // handler run by hand.
    FillGroups();
    Groups->SetItemIndex(row);
    GroupsClick(Groups);
}

void TChartEditForm::BAddGroupClick(TObject*) {
    // The question's loop may see the editor or the chart go.
    TPersistentRef<TChartEditForm> self(this);
    TPersistentRef<TCustomChart> chart(FTheChart);
    std::string name;
    if (!chart ||
        !ModalRun([&] { return InputQuery(ChartTextAddNewGroup, ChartTextGroupName, name); }, self, chart))
        return;
    chart->SeriesList()->AddNamedGroup(name);
    self->FillGroups();
    self->Groups->SetItemIndex(self->Groups->Items()->Count() - 1);
    self->GroupsClick(self->Groups);
}

void TChartEditForm::BRenameGroupClick(TObject*) {
    TPersistentRef<TSeriesGroup> group(CurrentGroup());
    if (!group)
        return;
    TPersistentRef<TChartEditForm> self(this);
    TPersistentRef<TCustomChart> chart(FTheChart);
    std::string name = group->Name();
    if (!ModalRun([&] { return InputQuery(ChartTextChangeGroupName, ChartTextGroupName, name); }, self, chart,
                  group))
        return;
    group->SetName(name);
    self->FillGroups();
}

void TChartEditForm::BDeleteGroupClick(TObject*) {
    TPersistentRef<TSeriesGroup> group(CurrentGroup());
    if (!group)
        return;
    TPersistentRef<TChartEditForm> self(this);
    TPersistentRef<TCustomChart> chart(FTheChart);
    const std::string name = group->Name();
    if (!ModalRun([&] { return ConfirmDeletion(name, this); }, self, chart, group))
        return;
    // Deleting the group may post a prune message through its link. The refill right after makes
    // new links, so that message finds no lost row.
    delete group.Get();
    self->FillGroups();
}

// ---- Data tab ----------------------------------------------------------------------------------------

void TChartEditForm::ShowDataPage() {
    ChartGrid1->SetChart(FTheChart);
    const bool hasSeries = FTheChart != nullptr && FTheChart->SeriesCount() > 0;
    // As for the Z values, the first series decides for the whole grid.
    ChartGrid1->SetShowColors(hasSeries && HasCustomColors(FTheChart->SeriesAt(0)));
    ChartGrid1->Refresh();
    SBGridCol->SetDown(ChartGrid1->ShowColors());
    SBGridText->SetDown(ChartGrid1->ShowLabels());
    SBGrid3D->SetDown(ChartGrid1->Grid3D());
    SBGrid3D->SetEnabled(SeriesCarriesZ(FTheChart));
    SBGridX->SetDown(hasSeries && HasCustomXValues(FTheChart->SeriesAt(0)));
    if (!InTreeMode() && ChartGrid1->CanFocus())
        ChartGrid1->SetFocus();
}

void TChartEditForm::GridMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int, int) {
    // The mouse gesture obeys the same rule as the button: no switch of the 3D grid without Z
    // values.
    if (Button == mbRight && (Shift & ssAlt) && SeriesCarriesZ(FTheChart))
        ChartGrid1->SetGrid3D(!ChartGrid1->Grid3D());
}

void TChartEditForm::SBGridTextClick(TObject*) {
    ChartGrid1->SetShowLabels(SBGridText->Down());
}

void TChartEditForm::SBGridColClick(TObject*) {
    ChartGrid1->SetShowColors(SBGridCol->Down());
}

void TChartEditForm::SBGrid3DClick(TObject*) {
    ChartGrid1->SetGrid3D(SBGrid3D->Down());
}

void TChartEditForm::SBGridXClick(TObject*) {
    ChartGrid1->SetShowXValues(SBGridX->Down() ? cgsYes : cgsNo);
}

void TChartEditForm::PopupDataPopup(TObject*) {
    TColor color = clNone;
    // CurrentColor answers null for a cell with no series. A point with its own colour offers all
    // three commands; one with AutoColor just the editing; a null point, clNone, editing and the
    // default colour.
    const bool hasSeries = ChartGrid1->CurrentColor(color) != nullptr;
    EditColor1->SetVisible(hasSeries);
    N1->SetVisible(hasSeries);
    DefaultColor1->SetVisible(hasSeries && color != AutoColor);
    Makenullpoint1->SetVisible(hasSeries && color != AutoColor && color != clNone);
}

void TChartEditForm::EditColor1Click(TObject*) {
    // Nothing is read after the dialog: the grid finds its cell's point again itself.
    TPersistentRef<TChartEditForm> self(this);
    ModalRun(
        [&] {
            ChartGrid1->EditCurrentColor();
            return true;
        },
        self);
}

void TChartEditForm::DefaultColor1Click(TObject*) {
    ChartGrid1->SetCurrentColor(AutoColor);
}

void TChartEditForm::Makenullpoint1Click(TObject*) {
    ChartGrid1->SetCurrentColor(clNone);
}

void TChartEditForm::Insertrow1Click(TObject*) {
    ChartGrid1->InsertRow();
}

void TChartEditForm::Deleterow1Click(TObject*) {
    ChartGrid1->DeleteRow();
}

void TChartEditForm::extfont1Click(TObject*) {
    // The dialog's loop may free the editor, and the grid with it.
    TPersistentRef<TChartEditForm> self(this);
    if (!ModalRun([&] { return RunFontDialog(this, ChartGrid1->Font()); }, self))
        return;
    // The height is measured on the form's canvas with the grid's new font: a text 16 high gives
    // rows of 18.
    Canvas()->Font()->Assign(ChartGrid1->Font());
    ChartGrid1->SetDefaultRowHeight(Canvas()->TextHeight("W") + 2);
}

// ---- Tree mode ---------------------------------------------------------------------------------------

void TChartEditForm::ReturnTab(TTabSheet* Tab) {
    auto home = std::find_if(FHomes.begin(), FHomes.end(), [Tab](const THome& h) { return h.Tab == Tab; });
    if (home == FHomes.end() || Tab->PageControl() == home->Pages)
        return;
    TPageControl* pages = home->Pages;
    Tab->SetPageControl(pages);
    // Back at its place among the tabs of its control that are there now.
    int index = 0;
    // With tabs A, B, C and B away, A gets 0 and C gets 1; when B returns the count runs 0, 1, 2
    // in the designed order again.
    for (const THome& h : FHomes)
        if (h.Pages == pages && h.Tab->PageControl() == pages)
            h.Tab->SetPageIndex(index++);
}

void TChartEditForm::ReturnMainTabToPage(TTabSheet* Tab) {
    if (Tab->PageControl() != MainPage)
        ReturnTab(Tab);
}

void TChartEditForm::RestorePages(TPageControl* Pages) {
    // Moving tabs may change the active page, so it is noted first and put back once they are
    // home.
    TTabSheet* active = Pages->ActivePage();
    for (const THome& h : FHomes)
        if (h.Pages == Pages)
            ReturnTab(h.Tab);
    if (active != nullptr)
        Pages->SetActivePage(active);
    // The axis, title and tools pages may have lent their inner part to the tree's panel; it goes
    // back to the page that made it.
    RestoreAxisPage();
    RestoreTitlePage();
    RestoreToolsPage();
    if (SubPage->Parent() != TabChart)
        SubPage->SetParent(TabChart);
}

TFormPlotAxis* TChartEditForm::AxisPage() const {
    return TabAxis->ControlCount() > 0 ? dynamic_cast<TFormPlotAxis*>(TabAxis->Controls(0)) : nullptr;
}

TFormPlotTitle* TChartEditForm::TitlePage() const {
    return TabTitle->ControlCount() > 0 ? dynamic_cast<TFormPlotTitle*>(TabTitle->Controls(0)) : nullptr;
}

TFormPlotTools* TChartEditForm::ToolsPage() const {
    return TabTools->ControlCount() > 0 ? dynamic_cast<TFormPlotTools*>(TabTools->Controls(0)) : nullptr;
}

// The part is lent when its parent is not the page; a page not yet made, or one that has its part,
// is left as it is. The axis and title pages work alike.
void TChartEditForm::RestoreToolsPage() {
    if (TFormPlotTools* page = ToolsPage(); page != nullptr && page->PanelToolEditor->Parent() != page)
        page->PanelToolEditor->SetParent(page);
}

void TChartEditForm::RestoreAxisPage() {
    if (TFormPlotAxis* page = AxisPage(); page != nullptr && page->PageAxis->Parent() != page)
        page->PageAxis->SetParent(page);
}

void TChartEditForm::RestoreTitlePage() {
    if (TFormPlotTitle* page = TitlePage(); page != nullptr && page->PageControlTitle->Parent() != page)
        page->PageControlTitle->SetParent(page);
}

void TChartEditForm::ClearTreePanel() {
    if (FTreePagePanel == nullptr)
        return;
    // The loop ends because each branch has to give the first control another parent. A new kind
    // of control shown in the panel needs its own branch here, or it ends up without a parent.
    while (FTreePagePanel->ControlCount() > 0) {
        TControl* control = FTreePagePanel->Controls(0);
        if (auto* tab = dynamic_cast<TTabSheet*>(control))
            ReturnTab(tab);
        else if (control == SubPage)
            SubPage->SetParent(TabChart);
        else if (AxisPage() != nullptr && control == AxisPage()->PageAxis)
            RestoreAxisPage();
        else if (TitlePage() != nullptr && control == TitlePage()->PageControlTitle)
            RestoreTitlePage();
        else if (ToolsPage() != nullptr && control == ToolsPage()->PanelToolEditor)
            RestoreToolsPage();
        else
            control->SetParent(nullptr);
    }
}

void TChartEditForm::ShowInTreePanel(TControl* Control) {
    Control->SetParent(FTreePagePanel);
    Control->SetAlign(alClient);
    Control->SetVisible(true);
}

void TChartEditForm::BuildTree() {
    TreeSplitter->SetVisible(true);
    // Noted before the form is widened: 414 with a tree of 120 and a splitter of 3 becomes 537,
    // and FormResize works out the same 414 from that.
    FWidthWithoutTree = Width();
    SetWidth(Tree->Width() + FWidthWithoutTree + TreeSplitter->Width());
    ButtonHelp->SetLeft(16);
    MainPage->SetVisible(false);
    FTreePagePanel = new TPanel(this);
    FTreePagePanel->SetBevelOuter(bvNone);
    FTreePagePanel->SetParent(this);
    FTreePagePanel->SetAlign(alClient);
    TTreeNodes* nodes = Tree->Items();
    nodes->BeginUpdate();
    // The guard ends the update if filling throws; on the normal way EndUpdate is called below and
    // the guard dismissed, so it runs once.
    ScopeGuard updated([nodes] { nodes->EndUpdate(); });
    // Nodes go before their links, as OnDeletion reads the link through the node's data.
    nodes->Clear();
    FNodeLinks.clear();
    FToolsNode = nullptr;
    // A node for a tab has the sheet itself as its data; a node for a part of the chart has a
    // link. TreeChange and NodeObject tell the two apart by type.
    FSeriesNode = nodes->AddObject(nullptr, TabSeriesList->Caption(), TabSeriesList);
    FillTreeSeries();
    if (FTheChart->SeriesCount() < 11)
        FSeriesNode->Expand(false);
    TTreeNode* chartNode = nodes->AddObject(nullptr, TabChart->Caption(), SubPage);
    const std::vector<TTabSheet*> tabs = ChartTabs(*this);
    // Tab 0, the series list, has its own node above.
    for (size_t i = 1; i < tabs.size(); ++i) {
        if (!tabs[i]->TabVisible())
            continue;
        TTreeNode* node = nodes->AddChildObject(chartNode, tabs[i]->Caption(), tabs[i]);
        if (tabs[i] == TabAxis) {
            // The order has to be that of the axis page's list: TreeChange selects the row by the
            // node's index, so the bottom axis is row 3.
            const std::pair<const std::string*, TChartAxis*> axes[] = {
                {&ChartTextLeftAxis, FTheChart->LeftAxis()},
                {&ChartTextRightAxis, FTheChart->RightAxis()},
                {&ChartTextTopAxis, FTheChart->TopAxis()},
                {&ChartTextBottomAxis, FTheChart->BottomAxis()},
                {&ChartTextDepthRight, FTheChart->DepthAxis()},
                {&ChartTextDepthTop, FTheChart->DepthTopAxis()}};
            for (const auto& [text, axis] : axes)
                AddPartNode(node, *text, axis);
            TChartCustomAxes* custom = FTheChart->CustomAxes();
            // The custom axes follow the six fixed ones, so custom axis 0 is child 6.
            for (int c = 0; custom != nullptr && c < custom->Count(); ++c)
                AddPartNode(node, ChartTextCustom + std::to_string(c), custom->AxisAt(c));
        } else if (tabs[i] == TabTitle) {
            // TreeChange turns the index of these nodes into a name of the combo, so this order
            // and its rows array go together.
            const std::pair<const std::string*, TChartTitle*> titles[] = {
                {&ChartTextTitle, FTheChart->Title()},
                {&ChartTextSubTitle, FTheChart->SubTitle()},
                {&ChartTextFooter, FTheChart->Foot()},
                {&ChartTextSubFoot, FTheChart->SubFoot()}};
            for (const auto& [text, title] : titles)
                AddPartNode(node, *text, title);
        }
    }
    chartNode->Expand(false);
    for (TTabSheet* tab : {TabData, TabTools, TabExport, TabPrint}) {
        if (!tab->TabVisible())
            continue;
        TTreeNode* node = nodes->AddObject(nullptr, tab->Caption(), tab);
        if (tab != TabTools)
            continue;
        FToolsNode = node;
        TChartTools* tools = FTheChart->Tools();
        for (int t = 0; t < tools->Count(); ++t)
            if (tools->Items(t)->ShowInEditor())
                AddPartNode(node, tools->Items(t)->Description(), tools->Items(t));
    }
    nodes->EndUpdate();
    updated.Dismiss();
    // Selecting the node that is selected already fires no change, so the handler is then called
    // directly; otherwise no page would show.
    if (Tree->Selected() == FSeriesNode)
        TreeChange(Tree, FSeriesNode);
    else
        Tree->SetSelected(FSeriesNode);
    if (Tree->CanFocus())
        Tree->SetFocus();
}

void TChartEditForm::FillTreeSeries() {
    if (FSeriesNode == nullptr)
        return;
    // The node folds once its last child goes: a rebuild leaves it as the user had it.
    const bool expanded = FSeriesNode->Expanded();
    FSeriesNode->DeleteChildren();
    FTreeSeriesRows = 0;
    FTreeLastSeries = nullptr;
    AddTreeSeriesFrom(0);
    if (expanded)
        FSeriesNode->Expand(false);
}

void TChartEditForm::AddTreeSeriesFrom(int Row) {
    TStrings* rows = LBSeries->Items();
    for (int i = Row; i < rows->Count(); ++i) {
        TChartSeries* series = LBSeries->SeriesAtIndex(i);
        // Series not shown in the editor get no node, except at design time, so a row number is
        // not a child number.
        if (series != nullptr && ((series->ComponentState() & csDesigning) || series->ShowInEditor()))
            AddPartNode(FSeriesNode, rows->Strings(i), series);
    }
    // These describe list rows, with a node or without, since FollowSeriesRows compares them with
    // the list.
    FTreeSeriesRows = rows->Count();
    FTreeLastSeries = FTreeSeriesRows > 0 ? LBSeries->SeriesAtIndex(FTreeSeriesRows - 1) : nullptr;
}

void TChartEditForm::FollowSeriesRows() {
    // Each row change comes here on its own: rows added at the end leave the nodes made so far as a
    // rebuild would make them, which the row that was last still being where it was shows. Any other
    // change (a row gone, moved or put in between) builds the node list again.
    const int rows = LBSeries->Items()->Count();
    // Five rows after three, with row 2 still the same series, means rows 3 and 4 are new. Two
    // rows after three fails the bound, which is tested before the row is read.
    const bool lastInPlace =
        FTreeSeriesRows == 0 ||
        (FTreeSeriesRows <= rows && LBSeries->SeriesAtIndex(FTreeSeriesRows - 1) == FTreeLastSeries);
    if (rows == FTreeSeriesRows && lastInPlace)
        return;
    if (rows > FTreeSeriesRows && lastInPlace)
        AddTreeSeriesFrom(FTreeSeriesRows);
    else
        FillTreeSeries();
}

TTreeNode* TChartEditForm::AddPartNode(TTreeNode* Parent, const std::string& Text, TPersistent* Part) {
    // FNodeLinks owns the link and the node has a plain pointer to it; moving the unique_ptr into
    // the vector leaves the object where it is.
    auto link = std::make_unique<TNodeLink>();
    link->Part = Part;
    link->Part.OnFreed = [this] { PostPrune(); };
    TTreeNode* node = Tree->Items()->AddChildObject(Parent, Text, link.get());
    FNodeLinks.push_back(std::move(link));
    return node;
}

void TChartEditForm::ForgetNodeLink(TTreeNode* Node) {
    auto* link = dynamic_cast<TNodeLink*>(Node->Data());
    if (link == nullptr)
        return;
    std::erase_if(FNodeLinks, [link](const std::unique_ptr<TNodeLink>& l) { return l.get() == link; });
}

TPersistent* TChartEditForm::NodeObject(const TTreeNode* Node) const {
    auto* link = Node != nullptr ? dynamic_cast<TNodeLink*>(Node->Data()) : nullptr;
    return link != nullptr ? link->Part.Get() : nullptr;
}

bool TChartEditForm::NodeLost(const TTreeNode* Node) const {
    auto* link = dynamic_cast<TNodeLink*>(Node->Data());
    // A part of a chart the editor no longer has is gone for the editor too.
    return link != nullptr && (link->Part == nullptr || FTheChart == nullptr);
}

TTreeNode* TChartEditForm::FirstLostNode() const {
    for (TTreeNode* node = Tree->Items()->GetFirstNode(); node != nullptr; node = node->GetNext())
        if (NodeLost(node))
            return node;
    return nullptr;
}

void TChartEditForm::PruneLostNodes() {
    // Deleting the selected node moves the selection, which calls TreeChange, which may call back
    // here for another lost node; the outer loop is already at it.
    if (FPruning)
        return;
    TemporaryChange pruning(FPruning, true);
    // One at a time from the top: the page the selection moves to may rebuild the series node's children.
    while (TTreeNode* node = FirstLostNode())
        node->Delete();
}

TTreeNode* TChartEditForm::TreeNodeOf(const TObject* Object) const {
    // Null has to be refused: a tab's node also answers null for its object and would match.
    if (Object == nullptr)
        return nullptr;
    for (TTreeNode* node = Tree->Items()->GetFirstNode(); node != nullptr; node = node->GetNext())
        if (node->Data() == Object || NodeObject(node) == Object)
            return node;
    return nullptr;
}

void TChartEditForm::SelectTreeNodeOf(TTabSheet* Tab) {
    // The test for the current selection stops the circle of TreeChange, page change and back.
    if (TTreeNode* node = TreeNodeOf(Tab); node != nullptr && Tree->Selected() != node)
        Tree->SetSelected(node);
}

void TChartEditForm::ShowRefusedFieldInTree() {
    // In tree mode a page shows only while its node is selected: a field refused on another page comes
    // forward through the node of the outermost page that holds it.
    TEdit* edit = RefusedEditWithin(this);
    if (edit == nullptr || edit->Showing())
        return;
    TTreeNode* node = nullptr;
    // The walk goes on to the top and keeps the last match, so that of two nested sheets the outer
    // one wins.
    for (TWinControl* p = edit->Parent(); p != nullptr; p = p->Parent())
        if (auto* sheet = dynamic_cast<TTabSheet*>(p))
            if (TTreeNode* n = TreeNodeOf(sheet))
                node = n;
    if (node == nullptr)
        return;
    // A page shown through its node fills its fields from the chart: the text the user typed stays.
    const std::string typed = edit->Text();
    Tree->SetSelected(node);
    if (edit->Text() != typed)
        edit->SetTextProp(typed);
    if (FocusOnItsPages(edit))
        edit->SelectAll();
}

TTreeNode* TChartEditForm::CurrentSeriesNode() const {
    if (FSeriesNode == nullptr)
        return nullptr;
    TChartSeries* series = LBSeries->CurrentSeries();
    if (series == nullptr)
        return nullptr;
    // Children and rows may differ in number, so the series is looked for by its object.
    for (int i = 0; i < FSeriesNode->Count(); ++i)
        if (NodeObject(FSeriesNode->Item(i)) == series)
            return FSeriesNode->Item(i);
    return nullptr;
}

void TChartEditForm::ActivateMainTab(TTabSheet* Tab, bool RunHandler) {
    if (TTabSheet* active = MainPage->ActivePage(); active != nullptr && active->PageControl() != MainPage)
        ReturnTab(active);
    ReturnTab(Tab);
    MainPage->SetActivePage(Tab);
    if (Tab == TabTools)
        RestoreToolsPage();
    // TreeChange passes false for a tool's node: it picks the tool itself and needs no refresh of
    // the whole page.
    if (RunHandler)
        MainPageChange(MainPage);
}

void TChartEditForm::ActivateChartTab(TTabSheet* Tab, bool FromSubPage) {
    // Things go home from the outside in: SubPage to its own tab, the sheet to SubPage, then the
    // inner part to its page. The change handler comes last, as it may make the page.
    if (SubPage->Parent() != TabChart)
        SubPage->SetParent(TabChart);
    ReturnTab(Tab);
    SubPage->SetActivePage(Tab);
    if (Tab == TabAxis)
        RestoreAxisPage();
    else if (Tab == TabTitle)
        RestoreTitlePage();
    // The form as sender keeps SubPageChange from moving the selection from an axis or title node
    // up to the node of its tab.
    if (FromSubPage)
        SubPageChange(SubPage);
    else
        SubPageChange(this);
}

void TChartEditForm::EditSeriesInTree(TChartSeries* Series) {
    if (SubPage->Parent() != TabChart)
        SubPage->SetParent(TabChart);
    ReturnTab(TabSeriesList);
    TabSeriesList->SetTabVisible(true);
    const TPersistentRef<TChartSeries> series(Series);
    // On a refusal the panel stays empty, as TreeChange cleared it. The series is tested after the
    // question, whose loop may have seen it go.
    if ((SeriesPage != nullptr && !SeriesPageMayChange()) || !series)
        return;
    ShowInTreePanel(TabSeries);
    // The list's row comes first, since ShowSeriesPage edits the list's current series.
    LBSeries->FocusSeries(series);
    ShowSeriesPage();
    TabSeries->SetVisible(true);
    if (SeriesPage != nullptr)
        SeriesPage->PageSeriesChange(SeriesPage->PageSeries);
}

void TChartEditForm::TreeChange(TObject*, TTreeNode* Node) {
    if (Node != nullptr && NodeLost(Node)) {
        // The user reached a node whose part went before the tree was pruned: it goes now, and the node
        // the selection moves to shows its page. Node is freed from here on.
        PruneLostNodes();
        return;
    }
    // The panel shows one control at a time, so what is there goes home before the node's own page
    // is brought.
    ClearTreePanel();
    TObject* object = Node != nullptr ? Node->Data() : nullptr;
    // From here object is the sheet, SubPage or the part itself, and its class picks the branch.
    if (auto* link = dynamic_cast<TNodeLink*>(object))
        object = link->Part.Get();
    if (object == nullptr)
        return;
    if (auto* tab = dynamic_cast<TTabSheet*>(object)) {
        const THome* home = nullptr;
        for (const THome& h : FHomes)
            if (h.Tab == tab)
                home = &h;
        if (home != nullptr && home->Pages == MainPage)
            ActivateMainTab(tab, true);
        else
            ActivateChartTab(tab, true);
        ShowInTreePanel(tab);
        if (Node == FSeriesNode && LBSeries->CanFocus()) {
            LBSeries->SetFocus();
            LBSeries->Invalidate();
        }
    } else if (auto* series = dynamic_cast<TChartSeries*>(object)) {
        EditSeriesInTree(series);
    } else if (object == SubPage) {
        // The chart node shows the chart tabs in their own control, so those lent out go back
        // first. The series list is hidden there, having its own node.
        RestorePages(SubPage);
        ShowInTreePanel(SubPage);
        TabSeriesList->SetTabVisible(false);
        SubPageChange(this);
    } else if (auto* tool = dynamic_cast<TPlotCustomTool*>(object)) {
        ActivateMainTab(TabTools, false);
        if (ToolsPage() == nullptr)
            CreateToolsPage();
        if (TFormPlotTools* shown = ToolsPage()) {
            if (shown->LBTools->Items()->Count() == 0)
                shown->FormShow(shown);
            // The editor the page shows may refuse to close, telling why: that loop may see the editor,
            // the page or the tool go.
            const TPersistentRef<TChartEditForm> self(this);
            const TPersistentRef<TFormPlotTools> page(shown);
            const TPersistentRef<TPlotCustomTool> picked(tool);
            if (ModalRun(
                    [&] {
                        page->SelectTool(picked);
                        return true;
                    },
                    self, page, picked))
                ShowInTreePanel(page->PanelToolEditor);
        }
    } else if (auto* axis = dynamic_cast<TChartAxis*>(object)) {
        ActivateChartTab(TabAxis, false);
        if (auto* page = AxisPage()) {
            page->TheAxis = axis;
            page->LBAxes->SetItemIndex(Node->Index());
            page->PageAxisChange(page);
            ShowInTreePanel(page->PageAxis);
        }
    } else if (auto* title = dynamic_cast<TChartTitle*>(object)) {
        ActivateChartTab(TabTitle, false);
        if (auto* page = TitlePage()) {
            page->SetTheTitle(title);
            // The combo names the foot title "Foot" where the tree says "Footer".
            const char* const rows[] = {"Title", "SubTitle", "Foot", "SubFoot"};
            // Child 2 is the foot title: rows[2] is "Foot", which is then looked up in the combo
            // by its text.
            page->CBTitles->SetItemIndex(page->CBTitles->Items()->IndexOf(rows[Node->Index()]));
            // The inner part is back on its page while the handler runs, and goes over to the
            // panel after it.
            page->PageControlTitle->SetParent(page);
            page->CBTitlesChange(page);
            ShowInTreePanel(page->PageControlTitle);
        }
    }
}

void TChartEditForm::TreeEditing(TObject*, TTreeNode*, bool& AllowEdit) {
    AllowEdit = false;
}

void TChartEditForm::AddToolNode(TPlotCustomTool* Tool) {
    if (FToolsNode != nullptr)
        AddPartNode(FToolsNode, Tool->Description(), Tool);
}

void TChartEditForm::RemoveToolNode(TPlotCustomTool* Tool) {
    if (FToolsNode == nullptr)
        return;
    for (int i = 0; i < FToolsNode->Count(); ++i)
        if (NodeObject(FToolsNode->Item(i)) == Tool) {
            // The children shift once one is deleted, so the loop is left at once.
            FToolsNode->Item(i)->Delete();
            return;
        }
}

PLAT_PROPERTIES(TChartEditForm) {
    using F = TChartEditForm;
    // These strings are the names the form's layout uses; a renamed member has to leave its string
    // as it is, or the control is not bound.
    props.Field("TreeSplitter", &F::TreeSplitter);
    props.Field("Tree", &F::Tree);
    props.Field("MainPage", &F::MainPage);
    props.Field("TabChart", &F::TabChart);
    props.Field("SubPage", &F::SubPage);
    props.Field("TabSeriesList", &F::TabSeriesList);
    props.Field("PanTop", &F::PanTop);
    props.Field("BAddGroup", &F::BAddGroup);
    props.Field("BDeleteGroup", &F::BDeleteGroup);
    props.Field("BRenameGroup", &F::BRenameGroup);
    props.Field("CBNames", &F::CBNames);
    props.Field("PanLeft", &F::PanLeft);
    props.Field("PanBot", &F::PanBot);
    props.Field("PanelGroups", &F::PanelGroups);
    props.Field("Groups", &F::Groups);
    props.Field("Splitter1", &F::Splitter1);
    props.Field("PanRight", &F::PanRight);
    props.Field("BMoveUP", &F::BMoveUP);
    props.Field("BMoveDown", &F::BMoveDown);
    props.Field("BAddSeries", &F::BAddSeries);
    props.Field("BDeleteSeries", &F::BDeleteSeries);
    props.Field("BRenameSeries", &F::BRenameSeries);
    props.Field("BCloneSeries", &F::BCloneSeries);
    props.Field("BChangeTypeSeries", &F::BChangeTypeSeries);
    props.Field("LBSeries", &F::LBSeries);
    props.Field("TabGeneral", &F::TabGeneral);
    props.Field("TabAxis", &F::TabAxis);
    props.Field("TabTitle", &F::TabTitle);
    props.Field("TabLegend", &F::TabLegend);
    props.Field("TabPanel", &F::TabPanel);
    props.Field("TabPaging", &F::TabPaging);
    props.Field("TabWalls", &F::TabWalls);
    props.Field("Tab3D", &F::Tab3D);
    props.Field("TabSeries", &F::TabSeries);
    props.Field("TabData", &F::TabData);
    props.Field("ChartGrid1", &F::ChartGrid1);
    props.Field("Panel1", &F::Panel1);
    props.Field("ChartGridNavigator1", &F::ChartGridNavigator1);
    props.Field("Panel2", &F::Panel2);
    props.Field("SBGridText", &F::SBGridText);
    props.Field("SBGridCol", &F::SBGridCol);
    props.Field("SBGrid3D", &F::SBGrid3D);
    props.Field("SBGridX", &F::SBGridX);
    props.Field("TabTools", &F::TabTools);
    props.Field("TabExport", &F::TabExport);
    props.Field("TabPrint", &F::TabPrint);
    props.Field("PanBottom", &F::PanBottom);
    props.Field("ButtonHelp", &F::ButtonHelp);
    props.Field("PanClose", &F::PanClose);
    props.Field("BClose", &F::BClose);
    props.Field("PopupData", &F::PopupData);
    props.Field("EditColor1", &F::EditColor1);
    props.Field("DefaultColor1", &F::DefaultColor1);
    props.Field("Makenullpoint1", &F::Makenullpoint1);
    props.Field("N1", &F::N1);
    props.Field("Insertrow1", &F::Insertrow1);
    props.Field("Deleterow1", &F::Deleterow1);
    props.Field("N2", &F::N2);
    props.Field("extfont1", &F::extfont1);

    // Handlers are bound by name in the same way, so one that no code here calls, such as
    // TreeEditing, can still be in use.
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("FormResize", &F::FormResize);
    props.Method("FormCloseQuery", &F::FormCloseQuery);
    props.Method("BCloseClick", &F::BCloseClick);
    props.Method("ButtonHelpClick", &F::ButtonHelpClick);
    props.Method("MainPageChange", &F::MainPageChange);
    props.Method("MainPageChanging", &F::MainPageChanging);
    props.Method("SubPageChange", &F::SubPageChange);
    props.Method("SubPageChanging", &F::SubPageChanging);
    props.Method("LBSeriesRefreshButtons", &F::LBSeriesRefreshButtons);
    props.Method("LBSeriesEditSeries", &F::LBSeriesEditSeries);
    props.Method("LBSeriesOtherItemsChange", &F::LBSeriesOtherItemsChange);
    props.Method("BAddSeriesClick", &F::BAddSeriesClick);
    props.Method("BDeleteSeriesClick", &F::BDeleteSeriesClick);
    props.Method("BRenameSeriesClick", &F::BRenameSeriesClick);
    props.Method("BCloneSeriesClick", &F::BCloneSeriesClick);
    props.Method("BChangeTypeSeriesClick", &F::BChangeTypeSeriesClick);
    props.Method("BMoveUPClick", &F::BMoveUPClick);
    props.Method("BMoveDownClick", &F::BMoveDownClick);
    props.Method("CBNamesClick", &F::CBNamesClick);
    props.Method("GroupsClick", &F::GroupsClick);
    props.Method("GroupsClickCheck", &F::GroupsClickCheck);
    props.Method("GroupsDragOver", &F::GroupsDragOver);
    props.Method("GroupsDragDrop", &F::GroupsDragDrop);
    props.Method("BAddGroupClick", &F::BAddGroupClick);
    props.Method("BRenameGroupClick", &F::BRenameGroupClick);
    props.Method("BDeleteGroupClick", &F::BDeleteGroupClick);
    props.Method("SBGridTextClick", &F::SBGridTextClick);
    props.Method("SBGridColClick", &F::SBGridColClick);
    props.Method("SBGrid3DClick", &F::SBGrid3DClick);
    props.Method("SBGridXClick", &F::SBGridXClick);
    props.Method("PopupDataPopup", &F::PopupDataPopup);
    props.Method("EditColor1Click", &F::EditColor1Click);
    props.Method("DefaultColor1Click", &F::DefaultColor1Click);
    props.Method("Makenullpoint1Click", &F::Makenullpoint1Click);
    props.Method("Insertrow1Click", &F::Insertrow1Click);
    props.Method("Deleterow1Click", &F::Deleterow1Click);
    props.Method("extfont1Click", &F::extfont1Click);
    props.Method("TreeChange", &F::TreeChange);
    props.Method("TreeEditing", &F::TreeEditing);
}

} // namespace chart
