#include "chart_dialogs/PlotEdit.h"

#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TrackBar.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TCustomChartEditor, TComponent)
PLAT_CLASS_INFO_CREATABLE(TChartPreviewer, TCustomChartEditor)

namespace {

bool Has(TChartPreviewOptions Options, TChartPreviewOption Option) {
    return (Options & ChartPreviewOption(Option)) != 0;
}

} // namespace

// ---- TCustomChartEditor ----

TCustomChartEditor::TCustomChartEditor(TComponent* AOwner) : TComponent(AOwner) {}

TCustomChartEditor::~TCustomChartEditor() {
    if (FChart != nullptr)
        FChart->RemoveFreeNotification(this);
}

void TCustomChartEditor::SetChart(TCustomPlotPanel* Value) {
    if (Value == FChart)
        return;
    if (FChart != nullptr)
        FChart->RemoveFreeNotification(this);
    FChart = Value;
    if (FChart != nullptr)
        FChart->FreeNotification(this);
}

void TCustomChartEditor::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FChart)
        SetChart(nullptr);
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
    ShowPreview(chart);
    // The click that opened the dialog goes no further on the chart.
    chart->SetCancelMouse(true);
}

void TChartPreviewer::ShowPreview(TCustomPlotPanel* chart) {
    auto* dialog = NewForm<TChartPreview>(nullptr);
    FPreviewForm = dialog;
    // Whatever happens while it shows, the dialog goes and the chart shows itself again.
    ScopeGuard closed([this, dialog, chart] {
        if (OnClose)
            OnClose(dialog);
        delete dialog;
        FPreviewForm = nullptr;
        chart->Invalidate();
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
    TemporaryChange<bool> printPanel(PlotPaintBackWhenPrinting, Has(o, cpoPrintPanel));
    sheet->SetAsBitmap(Has(o, cpoAsBitmap));

    if (OnShow)
        OnShow(dialog);
    dialog->ShowModal();
}

PLAT_PROPERTIES(TChartPreviewer) {
    using P = TChartPreviewer;
    props.Set("Options", &P::Options, &P::SetOptions, kChartPreviewOptionNames, kDefaultChartPreviewOptions);
    props.Color("PaperColor", &P::PaperColor, &P::SetPaperColor, clWhite);
    props.String("Title", &P::Title, &P::SetTitle);
    props.Enum("WindowState", &P::WindowState, &P::SetWindowState, kWindowStateNames, wsNormal);
    props.Event("OnAfterDraw", &P::OnAfterDraw);
}

} // namespace chart
