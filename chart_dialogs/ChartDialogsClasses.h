// The classes of the chart dialogs that layouts and the editors' lookups create by name. A program calls
// the routine once before it reads a layout or looks an editor up by a tool's or series' editor name: it
// names every class, so the linker keeps their units whatever else the program uses.
#pragma once

namespace chart {

void RegisterChartDialogClasses();

} // namespace chart
