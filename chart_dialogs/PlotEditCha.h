// The chart editor: a modal frame of tabs (or a tree of pages) that edits one chart in place. The chart
// tabs hold the series list and the chart's own pages, the main tabs the series page, the data grid,
// the tools, the export dialog and the print preview. Pages are made the first time they show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart_dialogs/PlotEdit.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TCheckListBox;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TSplitter;
class TTabSheet;
class TTreeNode;
class TTreeView;
} // namespace plat

namespace chart {

class TChartAxis;
class TFormPlotAxis;
class TFormPlotSeries;
class TFormPlotTitle;
class TFormPlotTools;
class TChartGrid;
class TChartGridNavigator;
class TChartListBox;
class TChartPreview;
class TChartTitle;
class TChartWall;
class TCustomChart;
class TChartSeries;
class TPlotCustomTool;
class TSeriesGroup;

class TChartEditForm;
// Called with the editor and the tab being shown (none when the editor shows).
using TEditorPageHook = std::function<void(TChartEditForm* Form, plat::TTabSheet* Tab)>;
// Extension point for programs that add their own pages; the system registers none.
std::vector<TEditorPageHook>& EditorPageHooks();
void CallPageHooks(TChartEditForm* Form, plat::TTabSheet* Tab);

// Shows the series list's "View Series Names" box while the program runs (not only while designing).
inline bool ShowSeriesNamesAtRunTime = false;

// The screen size of an editor dimension given as the text of a number at 96 pixels per inch.
int ScaledEditorSize(const std::string& Text);

class TChartEditForm : public plat::TForm {
    PLAT_CLASS(TChartEditForm)
public:
    explicit TChartEditForm(plat::TComponent* AOwner);
    ~TChartEditForm() override;

    // The chart the editor works on (none: the page controls are disabled); restores the remembered
    // position and size.
    void AssignChart(TCustomChart* Chart);
    TCustomChart* TheChart() const;
    // No help files ship with the program: the help button and icon stay off.
    void SetupHelp();
    // The hook the axis page calls after an axis changed between horizontal and vertical.
    void RefreshSeriesAxes();
    // Tree mode hooks of the tools page.
    void AddToolNode(TPlotCustomTool* Tool);
    void RemoveToolNode(TPlotCustomTool* Tool);

    // ---- Fields an opener sets before the editor shows ----
    // Parts of the chart, which may go while the editor shows: each empties with its part.
    plat::TPersistentRef<TChartAxis> StartAxis;
    plat::TPersistentRef<TChartTitle> StartTitle;
    plat::TPersistentRef<TPlotCustomTool> StartTool;
    plat::TPersistentRef<TChartWall> StartWall;
    plat::TPersistentRef<TChartSeries> NewSeries;
    plat::TPersistentRef<TChartSeries> StartSeries;
    // A TChartEditorTab ordinal, or -1 for none.
    int DefaultTab = -1;
    TChartEditorHiddenTabs HideTabs = 0;
    TChartEditorOptions Options = kDefaultChartEditorOptions;
    bool SeriesPersistentOption = false;
    bool HighLightTabs = false;
    bool RememberPosition = false;
    bool RememberSize = false;
    // The embedded print preview, once the Print tab showed.
    TChartPreview* PreviewForm = nullptr;
    // The series page in the Series main tab, once it showed.
    TFormPlotSeries* SeriesPage = nullptr;

    // ---- Controls of the layout ----
    plat::TSplitter* TreeSplitter = nullptr;
    plat::TTreeView* Tree = nullptr;
    plat::TPageControl* MainPage = nullptr;
    plat::TTabSheet* TabChart = nullptr;
    plat::TPageControl* SubPage = nullptr;
    plat::TTabSheet* TabSeriesList = nullptr;
    plat::TPanel* PanTop = nullptr;
    plat::TSpeedButton* BAddGroup = nullptr;
    plat::TSpeedButton* BDeleteGroup = nullptr;
    plat::TSpeedButton* BRenameGroup = nullptr;
    plat::TCheckBox* CBNames = nullptr;
    plat::TPanel* PanLeft = nullptr;
    plat::TPanel* PanBot = nullptr;
    plat::TPanel* PanelGroups = nullptr;
    plat::TCheckListBox* Groups = nullptr;
    plat::TSplitter* Splitter1 = nullptr;
    plat::TPanel* PanRight = nullptr;
    plat::TSpeedButton* BMoveUP = nullptr;
    plat::TSpeedButton* BMoveDown = nullptr;
    plat::TButton* BAddSeries = nullptr;
    plat::TButton* BDeleteSeries = nullptr;
    plat::TButton* BRenameSeries = nullptr;
    plat::TButton* BCloneSeries = nullptr;
    plat::TButton* BChangeTypeSeries = nullptr;
    TChartListBox* LBSeries = nullptr;
    plat::TTabSheet* TabGeneral = nullptr;
    plat::TTabSheet* TabAxis = nullptr;
    plat::TTabSheet* TabTitle = nullptr;
    plat::TTabSheet* TabLegend = nullptr;
    plat::TTabSheet* TabPanel = nullptr;
    plat::TTabSheet* TabPaging = nullptr;
    plat::TTabSheet* TabWalls = nullptr;
    plat::TTabSheet* Tab3D = nullptr;
    plat::TTabSheet* TabSeries = nullptr;
    plat::TTabSheet* TabData = nullptr;
    TChartGrid* ChartGrid1 = nullptr;
    plat::TPanel* Panel1 = nullptr;
    TChartGridNavigator* ChartGridNavigator1 = nullptr;
    plat::TPanel* Panel2 = nullptr;
    plat::TSpeedButton* SBGridText = nullptr;
    plat::TSpeedButton* SBGridCol = nullptr;
    plat::TSpeedButton* SBGrid3D = nullptr;
    plat::TSpeedButton* SBGridX = nullptr;
    plat::TTabSheet* TabTools = nullptr;
    plat::TTabSheet* TabExport = nullptr;
    plat::TTabSheet* TabPrint = nullptr;
    plat::TPanel* PanBottom = nullptr;
    plat::TButton* ButtonHelp = nullptr;
    plat::TPanel* PanClose = nullptr;
    plat::TButton* BClose = nullptr;
    plat::TPopupMenu* PopupData = nullptr;
    plat::TMenuItem* EditColor1 = nullptr;
    plat::TMenuItem* DefaultColor1 = nullptr;
    plat::TMenuItem* Makenullpoint1 = nullptr;
    plat::TMenuItem* N1 = nullptr;
    plat::TMenuItem* Insertrow1 = nullptr;
    plat::TMenuItem* Deleterow1 = nullptr;
    plat::TMenuItem* N2 = nullptr;
    plat::TMenuItem* extfont1 = nullptr;

    // ---- Handlers of the layout ----
    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void FormResize(plat::TObject* Sender);
    void FormCloseQuery(plat::TObject* Sender, bool& CanClose);
    void BCloseClick(plat::TObject* Sender);
    void ButtonHelpClick(plat::TObject* Sender);
    void MainPageChange(plat::TObject* Sender);
    void MainPageChanging(plat::TObject* Sender, bool& AllowChange);
    void SubPageChange(plat::TObject* Sender);
    void SubPageChanging(plat::TObject* Sender, bool& AllowChange);
    // Series list.
    void LBSeriesRefreshButtons(plat::TObject* Sender);
    void LBSeriesEditSeries(plat::TObject* Sender, int Index);
    void LBSeriesOtherItemsChange(plat::TObject* Sender);
    void BAddSeriesClick(plat::TObject* Sender);
    void BDeleteSeriesClick(plat::TObject* Sender);
    void BRenameSeriesClick(plat::TObject* Sender);
    void BCloneSeriesClick(plat::TObject* Sender);
    void BChangeTypeSeriesClick(plat::TObject* Sender);
    void BMoveUPClick(plat::TObject* Sender);
    void BMoveDownClick(plat::TObject* Sender);
    void CBNamesClick(plat::TObject* Sender);
    // Groups.
    void GroupsClick(plat::TObject* Sender);
    void GroupsClickCheck(plat::TObject* Sender);
    void GroupsDragOver(plat::TObject* Sender, plat::TObject* Source, int X, int Y, plat::TDragState State,
                        bool& Accept);
    void GroupsDragDrop(plat::TObject* Sender, plat::TObject* Source, int X, int Y);
    void BAddGroupClick(plat::TObject* Sender);
    void BRenameGroupClick(plat::TObject* Sender);
    void BDeleteGroupClick(plat::TObject* Sender);
    // Data tab.
    void SBGridTextClick(plat::TObject* Sender);
    void SBGridColClick(plat::TObject* Sender);
    void SBGrid3DClick(plat::TObject* Sender);
    void SBGridXClick(plat::TObject* Sender);
    void PopupDataPopup(plat::TObject* Sender);
    void EditColor1Click(plat::TObject* Sender);
    void DefaultColor1Click(plat::TObject* Sender);
    void Makenullpoint1Click(plat::TObject* Sender);
    void Insertrow1Click(plat::TObject* Sender);
    void Deleterow1Click(plat::TObject* Sender);
    void extfont1Click(plat::TObject* Sender);
    // Tree.
    void TreeChange(plat::TObject* Sender, plat::TTreeNode* Node);
    void TreeEditing(plat::TObject* Sender, plat::TTreeNode* Node, bool& AllowEdit);

    // ---- Operations the pages and the tree use ----
    void ShowSeriesPage();
    void ResetSeriesPage();
    void ShowDataPage();
    void ShowToolsPage();
    void ShowExportPage();
    void ShowPrintPage();
    // The rows of the chart's groups, each holding its group by a link; a row whose group went is
    // refilled away.
    void FillGroups();
    // The group of the selected row; null for "(all)" and for a row whose group went.
    TSeriesGroup* CurrentGroup() const;
    TSeriesGroup* GroupOfRow(int Row) const;
    void RefreshGroupButtons();
    void SelectFirstSeries();
    void ApplyHiddenTabs();
    void ShowDefaultTab();
    // The rows of the group list before the first group: 1 with "(all)", else 0.
    int GroupOffset() const;

    // Tree mode.
    void BuildTree();
    void FillTreeSeries();
    // The series node's children from that row of the series list on.
    void AddTreeSeriesFrom(int Row);
    // The series node follows the rows of the series list.
    void FollowSeriesRows();
    void SelectTreeNodeOf(plat::TTabSheet* Tab);
    // The node of a page (its tab sheet or SubPage) or of a chart part.
    plat::TTreeNode* TreeNodeOf(const plat::TObject* Object) const;
    // The chart part (series, axis, title, tool) a node stands for; null for a page's node, and once the
    // part went.
    plat::TPersistent* NodeObject(const plat::TTreeNode* Node) const;
    // Deletes the nodes whose part went; the node that then takes the selection shows its page.
    void PruneLostNodes();
    void ShowRefusedFieldInTree();
    plat::TTreeNode* CurrentSeriesNode() const;
    void RestorePages(plat::TPageControl* Pages);
    plat::TPanel* TreePagePanel() const { return FTreePagePanel; }
    plat::TTreeNode* SeriesNode() const { return FSeriesNode; }
    plat::TTreeNode* ToolsNode() const { return FToolsNode; }
    int WidthWithoutTree() const { return FWidthWithoutTree; }
    // The axis and titles pages once their tab showed.
    TFormPlotAxis* AxisPage() const;
    TFormPlotTitle* TitlePage() const;
    TFormPlotTools* ToolsPage() const;

protected:
    void Dispatch(plat::TMessage& Message) override;

private:
    // What the node of a chart part holds: the node's Data points here, so that a part freed elsewhere
    // leaves an empty link behind rather than a pointer into freed memory.
    class TNodeLink : public plat::TObject {
    public:
        plat::TPersistentRef<plat::TPersistent> Part;
    };
    plat::TTreeNode* AddPartNode(plat::TTreeNode* Parent, const std::string& Text, plat::TPersistent* Part);
    // What a row of the group list holds: its Object points here, so that a group freed elsewhere leaves
    // an empty link behind rather than a pointer into freed memory.
    class TGroupLink : public plat::TObject {
    public:
        plat::TPersistentRef<TSeriesGroup> Group;
    };
    bool GroupRowLost() const;
    bool NodeLost(const plat::TTreeNode* Node) const;
    plat::TTreeNode* FirstLostNode() const;
    // Runs inside the destruction of a part, a group or the chart: only notes that the tree wants
    // pruning and the group list a refill.
    void PostPrune();
    void ForgetNodeLink(plat::TTreeNode* Node);

    bool InTreeMode() const;
    bool HasCurrentSeries() const;
    // The series page's check before it changes: false when it refuses, or the editor or the page went
    // while it told why.
    bool SeriesPageMayChange();
    // The page form of a chart tab (1 to 8) made for the chart, or none when its page is not linked in.
    plat::TCustomForm* CreateChartPage(plat::TTabSheet* Tab, std::vector<plat::TControl*>& Untranslated);
    void CreateToolsPage();
    // Shows a tab as the user would reach it: in its page control, or in tree mode through its node.
    void ShowTab(plat::TTabSheet* Tab);
    void FreePages();
    void GridMouseDown(plat::TObject* Sender, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                       int Y);
    void HighlightActive(plat::TPageControl* Pages, bool Value);
    // Puts a tab back into its page control at its place in the layout order.
    void ReturnTab(plat::TTabSheet* Tab);
    void ReturnMainTabToPage(plat::TTabSheet* Tab);
    void ActivateMainTab(plat::TTabSheet* Tab, bool RunHandler);
    void ActivateChartTab(plat::TTabSheet* Tab, bool FromSubPage);
    void EditSeriesInTree(TChartSeries* Series);
    // The series list's current series on the series page's "General" (else "Marks") tab.
    void EditSeriesOnTab(bool General);
    // The page parts tree mode moves go back into their page.
    void RestoreAxisPage();
    void RestoreTitlePage();
    void RestoreToolsPage();
    void ClearTreePanel();
    void ShowInTreePanel(plat::TControl* Control);

    plat::TPersistentRef<TCustomChart> FTheChart;
    std::string FHelpFile;
    plat::TPanel* FTreePagePanel = nullptr;
    plat::TTreeNode* FSeriesNode = nullptr;
    int FTreeSeriesRows = 0; // the rows of the series list the series node was made from
    plat::TPersistentRef<TChartSeries> FTreeLastSeries; // the series of the last of them
    plat::TTreeNode* FToolsNode = nullptr;
    int FWidthWithoutTree = 0;
    std::vector<std::unique_ptr<TNodeLink>> FNodeLinks;
    std::vector<std::unique_ptr<TGroupLink>> FGroupLinks;
    bool FPrunePosted = false;
    bool FPruning = false;
    // Each tab's page control and place in the layout.
    struct THome {
        plat::TTabSheet* Tab;
        plat::TPageControl* Pages;
        int Index;
    };
    std::vector<THome> FHomes;
};

} // namespace chart
