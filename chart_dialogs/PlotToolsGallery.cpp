/*
 * Lists the tool classes from PlotToolTypes under three tabs and lets the user pick one. FormShow
 * sets up the tabs, and FillToolClasses fills the list for the current tab, creating each tool
 * briefly to learn its kind and description. A row carries the tool's class, which
 * SelectedToolClass returns and LBToolDrawItem uses to draw the row. Each refill disables BOk
 * until a row is selected.
 */
#include "chart_dialogs/PlotToolsGallery.h"

#include <memory>

#include "chart/PlotConst.h"
#include "chart/PlotEngineTools.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotEditTools.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TPlotToolsGallery, TForm)

PLAT_PROPERTIES(TPlotToolsGallery) {
    using F = TPlotToolsGallery;
    props.Field("P1", &F::P1);
    props.Field("Panel1", &F::Panel1);
    props.Field("BOk", &F::BOk);
    props.Field("BCan", &F::BCan);
    props.Field("TabControl1", &F::TabControl1);
    props.Field("LBTool", &F::LBTool);
    props.Method("FormShow", &F::FormShow);
    props.Method("TabControl1Change", &F::TabControl1Change);
    props.Method("LBToolClick", &F::LBToolClick);
    props.Method("LBToolDblClick", &F::LBToolDblClick);
    props.Method("LBToolDrawItem", &F::LBToolDrawItem);
}

namespace {

// The tabs, in their order.
enum TToolTab { ttSeries, ttAxis, ttOther };

// A tool asked without owner or chart, freed at once.
std::unique_ptr<TPlotCustomTool> TemporaryTool(const TClassInfo* ToolClass) {
    // The cast is unchecked, so ToolClass must be TPlotCustomTool or a descendant of it.
    return std::unique_ptr<TPlotCustomTool>(static_cast<TPlotCustomTool*>(ToolClass->Create(nullptr)));
}

// InheritsFrom also accepts descendants, so a class derived from a series or axis tool lands on
// its ancestor's tab. A tool of neither family goes to the last tab.
TToolTab TabOfTool(const TPlotCustomTool& Tool) {
    if (Tool.InheritsFrom(TPlotCustomToolSeries::StaticClass()))
        return ttSeries;
    if (Tool.InheritsFrom(TPlotCustomToolAxis::StaticClass()))
        return ttAxis;
    return ttOther;
}

} // namespace

TPlotToolsGallery::TPlotToolsGallery(TComponent* AOwner) : TForm(AOwner) {}

void TPlotToolsGallery::FormShow(TObject*) {
    TStrings* tabs = TabControl1->Tabs();
    tabs->BeginUpdate();
    {
        // The guard ends the update even if adding a tab throws, so the tab list is not left in
        // its updating state.
        ScopeGuard endUpdate([tabs] { tabs->EndUpdate(); });
        // The tabs must be added in the order of TToolTab, because FillToolClasses compares the
        // tab index with its values: "Axis" comes second and so gets index 1, which is ttAxis.
        tabs->Clear();
        tabs->Add(ChartTextSeries);
        tabs->Add("Axis");
        tabs->Add(ChartTextOther);
    }
    TabControl1->SetTabIndex(ttSeries);
    FillToolClasses();
    CallControlHook(this);
}

void TPlotToolsGallery::FillToolClasses() {
    TStrings* rows = LBTool->Items();
    {
        rows->BeginUpdate();
        ScopeGuard endUpdate([rows] { rows->EndUpdate(); });
        rows->Clear();
        const int tab = TabControl1->TabIndex();
        const TPlotToolTypes& types = PlotToolTypes();
        for (int i = 0; i < types.Count(); ++i) {
            const TClassInfo* toolClass = types.ToolClassAt(i);
            std::unique_ptr<TPlotCustomTool> tool = TemporaryTool(toolClass);
            // The description is read while the temporary tool is alive. The row keeps only the
            // class, since the tool is freed at the end of this pass.
            if (TabOfTool(*tool) == tab)
                rows->AddObject(tool->Description(), ClassItemObject(toolClass));
        }
    }
    // The refilled list has no row chosen yet, so OK waits for LBToolClick.
    BOk->SetEnabled(false);
}

const TClassInfo* TPlotToolsGallery::SelectedToolClass() const {
    const int row = LBTool->ItemIndex();
    // With no row selected the index is -1, which must not reach Objects; the caller gets null
    // instead.
    return row < 0 ? nullptr : ItemObjectClass(LBTool->Items()->Objects(row));
}

void TPlotToolsGallery::TabControl1Change(TObject*) {
    FillToolClasses();
}

void TPlotToolsGallery::LBToolClick(TObject*) {
    BOk->SetEnabled(LBTool->ItemIndex() >= 0);
}

void TPlotToolsGallery::LBToolDblClick(TObject*) {
    SetModalResult(mrOk);
}

void TPlotToolsGallery::LBToolDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    // Each row drawn gets a new tool of its class, which stays alive until DrawToolItem has
    // returned.
    std::unique_ptr<TPlotCustomTool> tool = TemporaryTool(ItemObjectClass(LBTool->Items()->Objects(Index)));
    DrawToolItem(LBTool, Index, Rect, tool.get(), State);
}

} // namespace chart
