#include "chart_dialogs/ChartDialogsClasses.h"

#include "chart/PlotFunctions.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotAbout.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotArrowEdi.h"
#include "chart_dialogs/PlotBmpOptions.h"
#include "chart_dialogs/PlotBubbleEdit.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotCircledEdit.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotEmfOptions.h"
#include "chart_dialogs/PlotExport.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotFormatting.h"
#include "chart_dialogs/PlotGalleryAlternate.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/PlotGally.h"
#include "chart_dialogs/PlotGanttEdi.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPieEdit.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "chart_dialogs/PlotSelectList.h"
#include "chart_dialogs/PlotSelectorToolEditor.h"
#include "chart_dialogs/PlotShapeEdi.h"
#include "platform/rtl/ClassRegistry.h"

namespace chart {

void RegisterChartDialogClasses() {
    plat::RegisterClasses({
        &TButtonPen::StaticClass(),          &TPenDialog::StaticClass(),
        &TPreviewGradient::StaticClass(),    &TPlotGradientEditor::StaticClass(),
        &TButtonGradient::StaticClass(),     &TGalleryChart::StaticClass(),
        &TChartGalleryPanel::StaticClass(),  &TChartPreviewer::StaticClass(),
        &TChartPreview::StaticClass(),       &TPlotPreviewPanel::StaticClass(),
        &TFormatEditor::StaticClass(),       &TSeriesPointerEditor::StaticClass(),
        &TAnnotationToolEdit::StaticClass(), &TSelectorToolEditor::StaticClass(),
        &TSelectListForm::StaticClass(),     &TPlotAboutForm::StaticClass(),
        &TChartGrid::StaticClass(),          &TChartGridNavigator::StaticClass(),
        &TBMPOptions::StaticClass(),         &TEMFOptions::StaticClass(),
        &TPlotExportFormBase::StaticClass(), &TPlotExportForm::StaticClass(),
        &TPlotGallery::StaticClass(),        &TPlotGalleryForm::StaticClass(),
        &TPieSeriesEditor::StaticClass(),    &TCircledSeriesEditor::StaticClass(),
        &TChartShapeEditor::StaticClass(),   &TGanttSeriesEditor::StaticClass(),
        &TArrowSeriesEditor::StaticClass(),  &TBubbleSeriesEditor::StaticClass(),
    });
    RegisterPictureExportFormats();
    // The gallery shows the series kinds and functions registered when it opens.
    RegisterStandardSeries();
    RegisterStandardFunctions();
    InstallGalleryHooks();
}

} // namespace chart
