/*
 * Runs the print preview and the chart editor modally for a component that holds a chart. Execute
 * makes the form without an owner, copies the component's settings into it, fires OnShow and hands
 * it to ModalRun; a scope guard then fires OnClose and frees the form on any way out. Code run by
 * the modal loop may free the component, the chart or the form, so persistent references are held
 * and tested again afterwards. In the editor component, setting the chart may drop the series, and
 * setting the series may move the chart.
 */
#include "chart_dialogs/PlotEdit.h"

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotLisB.h"
#include "chart/PlotProcsServices.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotEditCha.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/TreeView.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TCustomChartEditor, TComponent)
PLAT_CLASS_INFO_CREATABLE(TChartPreviewer, TCustomChartEditor)
PLAT_CLASS_INFO_CREATABLE(TChartEditor, TCustomChartEditor)

namespace {

// The option is an ordinal, not a mask: cpoChangeMargins is 6, so its bit is 64 and the default
// set 255 has it; cpoDragChart is 8, its bit 256, and 255 & 256 is 0.
bool Has(TChartPreviewOptions Options, TChartPreviewOption Option) {
    return (Options & ChartPreviewOption(Option)) != 0;
}

} // namespace

// ---- TCustomChartEditor ----

TCustomChartEditor::TCustomChartEditor(TComponent* AOwner) : TComponent(AOwner) {}

void TCustomChartEditor::SetChart(TCustomPlotPanel* Value) {
    FChart = Value;
}

PLAT_PROPERTIES(TCustomChartEditor) {
    props.Component("Chart", &TCustomChartEditor::Chart, &TCustomChartEditor::SetChart);
    props.Event("OnClose", &TCustomChartEditor::OnClose);
    props.Event("OnShow", &TCustomChartEditor::OnShow);
}

// ---- TChartPreviewer ----

TChartPreviewer::TChartPreviewer(TComponent* AOwner) : TCustomChartEditor(AOwner) {}

void TChartPreviewer::Execute() {
    TCustomPlotPanel* chart = Chart();
    if (chart == nullptr)
        return;
    // The previewer itself may go while the dialog shows, and so may the chart.
    const TPersistentRef<TChartPreviewer> self(this);
    const TPersistentRef<TCustomPlotPanel> shown(chart);
    ShowPreview(chart);
    // The click that opened the dialog goes no further on the chart, unless the chart went meanwhile.
    if (self && shown && self->Chart() == shown)
        shown->SetCancelMouse(true);
}

void TChartPreviewer::ShowPreview(TCustomPlotPanel* chart) {
    // The previewer, the chart and the dialog itself may go while the dialog shows.
    const TPersistentRef<TChartPreviewer> self(this);
    const TPersistentRef<TCustomPlotPanel> shown(chart);
    // The dialog has no owner, so the guard below is what frees it. FPreviewForm is a plain
    // pointer to it and has to be cleared in the same guard, before anyone reads PreviewForm
    // again.
    TPersistentRef<TChartPreview> dialog(NewForm<TChartPreview>(nullptr));
    FPreviewForm = dialog;
    // Whatever happens while it shows, the dialog goes and the chart shows itself again.
    ScopeGuard closed([&self, &dialog, &shown] {
        // OnClose comes before Free so that its handler can still read the dialog. The handler may
        // itself free the dialog or the previewer, which is why both are tested again in the lines
        // that follow.
        if (self && self->OnClose)
            self->OnClose(dialog);
        if (TChartPreview* d = dialog)
            d->Free();
        if (self)
            self->FPreviewForm = nullptr;
        if (self && shown && self->Chart() == shown)
            shown->Invalidate();
    });
    if (!Title().empty())
        dialog->SetCaption(Title());
    TPlotPreviewPanel* sheet = dialog->PlotPreviewPanel1;
    sheet->SetPanel(chart);
    sheet->OnAfterDraw = OnAfterDraw;
    dialog->SetWindowState(FWindowState);

    const TChartPreviewOptions o = FOptions;
    if (!Has(o, cpoChangePrinter))
        dialog->CBPrinters->SetEnabled(false);
    if (!Has(o, cpoSetupPrinter))
        dialog->BSetupPrinter->SetEnabled(false);
    sheet->SetAllowResize(Has(o, cpoResizeChart));
    sheet->SetAllowMove(Has(o, cpoMoveChart));
    if (!Has(o, cpoChangeDetail))
        dialog->ChangeDetailGroup->SetEnabled(false);
    if (!Has(o, cpoChangePaperOrientation))
        dialog->Orientation->SetEnabled(false);
    if (!Has(o, cpoChangeMargins)) {
        dialog->GBMargins->SetEnabled(false);
        dialog->BReset->SetEnabled(false);
    }
    // The option only ever switches proportional printing off.
    if (chart->PrintProportional())
        chart->SetPrintProportional(Has(o, cpoProportional));
    sheet->SetPaperColor(FPaperColor);
    sheet->SetDragImage(Has(o, cpoDragChart));
    // PlotPaintBackWhenPrinting is a setting outside this dialog, so the value lasts just for this
    // call. Declared after the closing guard, it is put back before OnClose runs.
    TemporaryChange<bool> printPanel(PlotPaintBackWhenPrinting, Has(o, cpoPrintPanel));
    sheet->SetAsBitmap(Has(o, cpoAsBitmap));

    // Last before the modal run, so that a handler finds the options applied and may still change
    // what the dialog shows.
    if (OnShow)
        OnShow(dialog);
    ModalRun(dialog, self, shown);
}

PLAT_PROPERTIES(TChartPreviewer) {
    using P = TChartPreviewer;
    props.Set("Options", &P::Options, &P::SetOptions, kChartPreviewOptionNames, kDefaultChartPreviewOptions);
    props.Color("PaperColor", &P::PaperColor, &P::SetPaperColor, clWhite);
    props.String("Title", &P::Title, &P::SetTitle);
    props.Enum("WindowState", &P::WindowState, &P::SetWindowState, kWindowStateNames, wsNormal);
    props.Event("OnAfterDraw", &P::OnAfterDraw);
}

// ---- TChartEditor ----

TChartEditor::TChartEditor(TComponent* AOwner) : TCustomChartEditor(AOwner) {}

TChartSeries* TChartEditor::Series() const {
    return FSeries;
}

// Moving to another chart drops a series that belongs elsewhere; clearing Chart keeps the series.
void TChartEditor::SetChart(TCustomPlotPanel* Value) {
    TCustomChartEditor::SetChart(Value);
    if (Chart() != nullptr && FSeries != nullptr && FSeries->ParentChart() != Chart())
        SetSeries(nullptr);
}

void TChartEditor::SetSeries(TChartSeries* Value) {
    if (Value == FSeries)
        return;
    FSeries = Value;
    if (FSeries == nullptr)
        return;
    // FSeries is already set here, so the SetChart this leads to finds chart and series in
    // agreement and does not clear the series again. While Chart is null, setting a series leaves
    // it null.
    if (Chart() != nullptr && FSeries->ParentChart() != Chart())
        SetChart(FSeries->ParentChart());
}

void TChartEditor::Execute() {
    auto* chart = dynamic_cast<TCustomChart*>(Chart());
    if (chart == nullptr)
        return;
    // The component itself may go while its editor shows, and so may the chart.
    const TPersistentRef<TChartEditor> self(this);
    const TPersistentRef<TCustomChart> shown(chart);
    {
        TPersistentRef<TChartEditForm> form(NewForm<TChartEditForm>(nullptr));
        // Whatever happens while it shows, the editor goes, unless a program's code freed it first.
        ScopeGuard closed([&self, &form] {
            if (self && self->OnClose)
                self->OnClose(form);
            if (TChartEditForm* f = form)
                f->Free();
        });
        form->Tree->SetVisible(FTreeView);
        // RememberPosition has to be set before AssignChart, which reads the stored position by
        // it, and Options before SetupHelp, which looks for ceHelp in them.
        form->RememberPosition = FRememberPosition;
        // An empty title is filled in by the form when it shows, from the chart's name.
        form->SetCaption(Title());
        form->Options = FOptions;
        form->AssignChart(chart);
        form->HighLightTabs = FHighLightTabs;
        form->StartSeries = FSeries;
        form->SetupHelp();
        // This replaces the form's -1 for no wish: cetMain is 0 and so counts as a tab asked for.
        form->DefaultTab = FDefaultTab;
        form->HideTabs = FHideTabs;
        form->LBSeries->OnChangeOrder = [self](TObject* Sender, TCustomChartSeries* Series1,
                                               TCustomChartSeries* Series2) {
            if (self && self->OnChangeSeriesOrder)
                self->OnChangeSeriesOrder(static_cast<TChartListBox*>(Sender), Series1, Series2);
        };
        if (OnShow)
            OnShow(form);
        const bool repaintWas = chart->RepaintEnabled();
        if (!FAutoRepaint)
            chart->SetRepaintEnabled(false);
        // Declared after the guard that frees the form, so it runs first: the chart's repainting
        // is set back before OnClose is called. The single Invalidate then shows what was changed
        // while painting was off.
        ScopeGuard repainted([self, shown, repaintWas] {
            if (!self || !shown || self->FAutoRepaint || self->Chart() != shown)
                return;
            shown->SetRepaintEnabled(repaintWas);
            shown->Invalidate();
        });
        CallControlHook(form);
        ModalRun(form, self, shown);
    }
    // The click that opened the editor goes no further on the chart, unless the chart went meanwhile.
    if (self && shown && self->Chart() == shown)
        shown->SetCancelMouse(true);
}

PLAT_PROPERTIES(TChartEditor) {
    using P = TChartEditor;
    props.Boolean("AutoRepaint", &P::AutoRepaint, &P::SetAutoRepaint, true);
    props.Enum("DefaultTab", &P::DefaultTab, &P::SetDefaultTab, kChartEditorTabNames, cetMain);
    props.Set("HideTabs", &P::HideTabs, &P::SetHideTabs, kChartEditorTabNames, 0u);
    props.Boolean("HighLightTabs", &P::HighLightTabs, &P::SetHighLightTabs, false);
    props.Set("Options", &P::Options, &P::SetOptions, kChartEditorOptionNames, kDefaultChartEditorOptions);
    props.Boolean("RememberPosition", &P::RememberPosition, &P::SetRememberPosition, false);
    props.Component("Series", &P::Series, &P::SetSeries);
    props.String("Title", &P::Title, &P::SetTitle);
    props.Boolean("TreeView", &P::TreeView, &P::SetTreeView, false);
    props.Event("OnChangeSeriesOrder", &P::OnChangeSeriesOrder);
}

} // namespace chart
