/*
 * Fills the platform's class registry with the forms, pages and series editors of the chart
 * dialogs, then registers the picture export formats, the standard series and functions, and the
 * gallery hooks. One function without arguments does it all in a fixed order and keeps no state
 * here; the results live in the registries that it calls. The long include list follows from this,
 * since taking a class's static record needs that class's full declaration.
 */
#include "chart_dialogs/ChartDialogsClasses.h"

#include "chart/PlotFunctions.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotAbout.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotAreaEdit.h"
#include "chart_dialogs/PlotArrowEdi.h"
#include "chart_dialogs/PlotAvgFuncEditor.h"
#include "chart_dialogs/PlotAxMaxMin.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotBarEdit.h"
#include "chart_dialogs/PlotBaseFuncEdit.h"
#include "chart_dialogs/PlotBmpOptions.h"
#include "chart_dialogs/PlotBubbleEdit.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotCircledEdit.h"
#include "chart_dialogs/PlotCustEdit.h"
#include "chart_dialogs/PlotCustomFuncEditor.h"
#include "chart_dialogs/PlotEdiAxis.h"
#include "chart_dialogs/PlotEdiGene.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdiLege.h"
#include "chart_dialogs/PlotEdiPane.h"
#include "chart_dialogs/PlotEdiPeri.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotEdiTitl.h"
#include "chart_dialogs/PlotEdiWall.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotEditCha.h"
#include "chart_dialogs/PlotEditTools.h"
#include "chart_dialogs/PlotEmfOptions.h"
#include "chart_dialogs/PlotExport.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotFLineEdi.h"
#include "chart_dialogs/PlotFormatting.h"
#include "chart_dialogs/PlotFuncEdit.h"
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
#include "chart_dialogs/PlotSourceEdit.h"
#include "chart_dialogs/PlotStackBarEdit.h"
#include "chart_dialogs/PlotSymbolEditor.h"
#include "chart_dialogs/PlotToolsGallery.h"
#include "platform/rtl/ClassRegistry.h"

namespace chart {

// Nothing here runs by itself, so the program must call this before it opens a chart dialog that
// finds its classes through the registry. A new series editor needs two matching parts: the name
// returned by the series' EditorClassName and an entry in the list of series editors below. For
// example, TChartShape returns "TChartShapeEditor", and TChartShapeEditor is in that list; without
// the entry, the series page would have a name that leads to no class.
void RegisterChartDialogClasses() {
    // Each entry is the address of a class's static record, so no form or control is created at
    // this point. The lists are split by subject for the reader; the calls follow one another
    // without conditions, and a class is registered whichever list holds it.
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
        &TFormPlotSeries::StaticClass(),     &TChartEditor::StaticClass(),
        &TChartEditForm::StaticClass(),      &TFormPlotAxis::StaticClass(),
        &TAxisMaxMin::StaticClass(),         &TAxisIncrement::StaticClass(),
    });
    // Editors for data sources and for functions. General editors stand beside the more specific
    // ones because each class is registered by its own record, and listing one does not bring in
    // another.
    plat::RegisterClasses({&TBaseSourceEditor::StaticClass(), &TPlotFuncEditor::StaticClass(),
                           &TBaseFunctionEditor::StaticClass(), &TPlotFunctionEditor::StaticClass(),
                           &TAverageFuncEditor::StaticClass(), &TCustomFunctionEditor::StaticClass()});
    // The pages of the chart editor: legend and its symbols, panel, titles, walls.
    plat::RegisterClasses({&TFormPlotLegend::StaticClass(), &TSymbolEditor::StaticClass(),
                           &TFormPlotPanel::StaticClass(), &TFormPlotTitle::StaticClass(),
                           &TFormPlotWall::StaticClass()});
    // The tools page and the gallery its "Add..." opens.
    plat::RegisterClasses({&TFormPlotTools::StaticClass(), &TPlotToolsGallery::StaticClass()});
    // The pages of the chart editor: legend and its symbols, titles.
    plat::RegisterClasses(
        {&TFormPlotLegend::StaticClass(), &TSymbolEditor::StaticClass(), &TFormPlotTitle::StaticClass()});
    // The paging page's layout places a page navigator.
    plat::RegisterClasses({&TChartPageNavigator::StaticClass()});
    // The series page finds the editor of a series by the name its class gives.
    plat::RegisterClasses({
        &TCustomSeriesEditor::StaticClass(),
        &TFastLineSeriesEditor::StaticClass(),
        &TAreaSeriesEditor::StaticClass(),
        &TBarSeriesEditor::StaticClass(),
        &TStackBarSeriesEditor::StaticClass(),
        &TPieSeriesEditor::StaticClass(),
        &TCircledSeriesEditor::StaticClass(),
        &TChartShapeEditor::StaticClass(),
        &TGanttSeriesEditor::StaticClass(),
        &TArrowSeriesEditor::StaticClass(),
        &TBubbleSeriesEditor::StaticClass(),
    });
    // The export forms listed above are only classes in the registry; the picture formats are
    // registered by this separate call.
    RegisterPictureExportFormats();
    // The gallery shows the series kinds and functions registered when it opens.
    RegisterStandardSeries();
    // Like the series kinds, the functions must be in place before a gallery opens, because it
    // shows what is registered at that moment. Something registered while a gallery is open would
    // have to wait for the next opening.
    RegisterStandardFunctions();
    // Installed last, when the gallery's form classes, the series kinds and the functions are all
    // registered, so a gallery reached through the hooks has its classes and contents ready.
    InstallGalleryHooks();
}

} // namespace chart
