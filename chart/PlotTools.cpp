// The tool classes join the chart tool registry in the order the tools gallery lists them; the selector
// registers itself after them.
#include "chart/PlotTools.h"

#include "chart/PlotProcs.h"
#include "chart/PlotToolsAxisScroll.h"
#include "chart/PlotToolsCursor.h"
#include "chart/PlotToolsDrawLine.h"
#include "chart/PlotToolsGridBand.h"
#include "chart/PlotToolsImage.h"
#include "chart/PlotToolsMarksTip.h"
#include "chart/PlotToolsRectangle.h"
#include "chart/PlotToolsRotate.h"
#include "chart/PlotToolsSeriesAnimation.h"

namespace chart {

namespace {

// Hands the unit's tool classes, in gallery order, to the registry's add or remove routine.
void WithToolClasses(void (*Apply)(std::initializer_list<const plat::TClassInfo*>)) {
    Apply({
        &TCursorTool::StaticClass(),
        &TDragMarksTool::StaticClass(),
        &TAxisArrowTool::StaticClass(),
        &TDrawLineTool::StaticClass(),
        &TNearestTool::StaticClass(),
        &TColorBandTool::StaticClass(),
        &TColorLineTool::StaticClass(),
        &TRotateTool::StaticClass(),
        &TChartImageTool::StaticClass(),
        &TMarksTipTool::StaticClass(),
        &TAnnotationTool::StaticClass(),
        &TSeriesAnimationTool::StaticClass(),
        &TGridBandTool::StaticClass(),
        &TAxisScrollTool::StaticClass(),
        &TRectangleTool::StaticClass(),
        &TClipSeriesTool::StaticClass(),
    });
}

struct TToolRegistrar {
    TToolRegistrar() { RegisterChartToolClasses(); }
    ~TToolRegistrar() { WithToolClasses(UnRegisterPlotTools); }
} registrar;

} // namespace

void RegisterChartToolClasses() {
    WithToolClasses(RegisterPlotTools);
}

void LinkPlotToolRegistration() {}

} // namespace chart
