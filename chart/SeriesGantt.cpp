// The Gantt series: task bars drawn as stretched pointer symbols, and their connectors.
#include "chart/SeriesGantt.h"

#include <algorithm>
#include <cmath>

#include "chart/PlotConst.h"
#include "chart/PlotEngineAxisPanel.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

// Keeps each task as a point whose X is the start and whose Y is the row, with two further value
// lists for its end and for the index of the task it leads to. Adding goes through temporary
// values: they are set on those lists first, and the point being added takes them. Rows are kept
// ascending, so a new task may land between others, and the stored indexes are then shifted.
// Drawing, marks, hit testing and the axis maximum all work from the end list.
PLAT_CLASS_INFO_CREATABLE(TGanttSeries, TPointSeries)

namespace {

// Layouts name their series by class.
struct TSeriesGanttRegistrar {
    TSeriesGanttRegistrar() { plat::RegisterClass(TGanttSeries::StaticClass()); }
} seriesGanttRegistrar;

} // namespace

PLAT_PROPERTIES(TGanttSeries) {
    // The default given here matches the value the constructor sets.
    props.Boolean("ColorEachPoint", &TGanttSeries::ColorEachPoint, &TGanttSeries::SetColorEachPoint, true);
    props.Object("ConnectingPen", &TGanttSeries::ConnectingPen, &TGanttSeries::SetConnectingPen);
    props.Object("StartValues", &TGanttSeries::StartValues, &TGanttSeries::SetStartValues);
    props.Object("EndValues", &TGanttSeries::EndValues, &TGanttSeries::SetEndValues);
    props.Object("NextTask", &TGanttSeries::NextTask, &TGanttSeries::SetNextTask);
}

TGanttSeries::TGanttSeries(plat::TComponent* AOwner) : TPointSeries(AOwner) {
    SetHorizontal();
    // Tasks are kept by row, as they are drawn down the chart's y axis.
    XValues()->SetOrder(loNone);
    YValues()->SetOrder(loAscending);
    FClickableLine = false;
    SetCalcVisiblePoints(false);
    XValues()->SetName(ChartTextValuesStart);
    XValues()->SetDefaultDateTime(true);
    SetColorEachPoint(true);
    FEndValues = new TChartValueList(this, ChartTextValuesEnd);
    FEndValues->SetDefaultDateTime(true);
    FNextTask = new TChartValueList(this, ChartTextValuesNextTask);
    // Index 0 is a real task, so "no next task" needs a value of its own before the first point is
    // added.
    FNextTask->SetTempValue(-1);
    FPointer->SetStyle(psRectangle);
}

int TGanttSeries::AddGantt(double Start, double End, double Y, const std::string& Label, TColor Color) {
    // Must come before AddPoint, which stores the point together with this pending end.
    FEndValues->SetTempValue(End);
    return AddPoint(Start, Y, Label, Color);
}

int TGanttSeries::AddPoint(double X, double Y, const std::string& Label, TColor Color) {
    const int index = TPointSeries::AddPoint(X, Y, Label, Color);
    // The next task is taken once: a stored or copied point brings its own, any other add has none.
    FNextTask->SetTempValue(-1);
    // An appended task moves no other, so the links stay valid as they are.
    if (index < 0 || index == Count() - 1)
        return index;
    // The tasks behind the new one moved up by one; the connectors follow them.
    std::vector<double>& next = FNextTask->Value();
    // With a new task at index 2, a link to 2 becomes 3 while links to 1 and the -1 of unlinked
    // tasks stay. The new task's own link is left as it was given.
    for (int i = 0; i < Count(); ++i)
        if (i != index && next[i] >= index)
            next[i] += 1;
    FNextTask->SetModified(true);
    return index;
}

bool TGanttSeries::IsValidSourceOf(TChartSeries* Value) {
    return dynamic_cast<TGanttSeries*>(Value) && TPointSeries::IsValidSourceOf(Value);
}

int TGanttSeries::NextTaskIndex(int ValueIndex) {
    const double next = FNextTask->Items(ValueIndex);
    // The list holds doubles; NaN and infinities are refused here, and the range is tested before
    // the cast because converting an oversized double to int is undefined.
    if (!std::isfinite(next))
        return -1;
    const double n = std::round(next);
    return n >= 0 && n < Count() ? static_cast<int>(n) : -1;
}

void TGanttSeries::DrawValue(int ValueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !PointerShown())
        return;
    TPlotCanvas3D& canvas = *chart->Canvas();
    const TColor color = ValueColor(ValueIndex);
    FPointer->PrepareCanvas(canvas, color);
    const int a = ScreenX(ValueIndex);
    const int b = EndPixel(ValueIndex);
    const int c = ScreenY(ValueIndex);
    // Half the bar's width: from 100 to 160 gives 30, so the symbol is centred on 130.
    const int h = (b - a) / 2;
    FPointer->DrawPointer(canvas, chart->View3D(), a + h, c, h, FPointer->VertSize(), color,
                          GetPointerStyle(ValueIndex));
    const int n = NextTaskIndex(ValueIndex);
    if (!ConnectingPen()->Visible() || n < 0)
        return;
    canvas.UseChartPen(ConnectingPen());
    canvas.Brush()->SetStyle(plat::bsClear);
    const int g = ScreenX(n), k = ScreenY(n);
    // The elbow turns halfway between this end and the next start: 160 and 200 give 180. If the
    // next task starts earlier, at 120, the turn lies at 140, back over the bar.
    const int m = b + (g - b) / 2;
    const int z = MiddleZ();
    canvas.MoveTo3D(b, c, z);
    canvas.LineTo3D(m, c, z);
    canvas.LineTo3D(m, k, z);
    canvas.LineTo3D(g, k, z);
}

void TGanttSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) {
    if (Position) {
        // Centred on the bar: halfway to its end and half the mark's height down.
        const int dx = (EndPixel(ValueIndex) - Position->ArrowFrom.X) / 2;
        Position->LeftTop.X += dx;
        Position->LeftTop.Y += Position->Height / 2;
        Position->ArrowFrom.X += dx;
        Position->ArrowTo.X += dx;
    }
    TPointSeries::DrawMark(ValueIndex, Text, Position);
}

bool TGanttSeries::IsPointAt(int ValueIndex, int PX, int PY, int X, int Y) {
    // PX and PY are the pixel of the task's start. Both ends count as hits, but the vertical limit
    // is exclusive: a size of 3 accepts two pixels above and below the row.
    return X >= PX && X <= EndPixel(ValueIndex) && std::abs(Y - PY) < FPointer->VertSize();
}

double TGanttSeries::MaxX() {
    const double inherited = TPointSeries::MaxX();
    // The last task to start need not be the last to end, so the ends are compared too; an empty
    // series keeps the inherited result.
    return Count() > 0 ? std::max(inherited, FEndValues->MaxValue()) : inherited;
}

void TGanttSeries::AddSampleValues(int NumValues, bool) {
    static const std::string* const kLabels[] = {
        &ChartTextGanttSampleDesign,  &ChartTextGanttSamplePrototyping, &ChartTextGanttSampleDevelopment,
        &ChartTextGanttSampleSales,   &ChartTextGanttSampleMarketing,   &ChartTextGanttSampleTesting,
        &ChartTextGanttSampleManufac, &ChartTextGanttSampleDebugging,   &ChartTextGanttSampleNewVersion,
        &ChartTextGanttSampleBanking};
    // NumValues caps the count, and 0 gives no tasks at all.
    const int tasks = std::min(NumValues - 1, RandomBelow(20) + 10) + 1;
    const double today = plat::Date();
    for (int b = 0; b < tasks; ++b) {
        const double start = today + 3 * b + RandomBelow(5);
        const double end = start + 9 + RandomBelow(16);
        // Rows repeat after ten tasks, so later ones are inserted among the earlier; the returned
        // index, not b, identifies the new task.
        const int t = AddGantt(start, end, b % 10, *kLabels[b % 10]);
        // The first earlier task that ends before this one starts leads to it.
        for (int i = 0; i < Count(); ++i)
            if (i != t && FNextTask->Items(i) == -1 && FEndValues->Items(i) < start) {
                // Only unlinked tasks reach this, so no existing link is overwritten. A later
                // insertion renumbers it in AddPoint.
                FNextTask->SetItems(i, t);
                break;
            }
    }
}

void TGanttSeries::PrepareForGallery(bool Enabled) {
    TPointSeries::PrepareForGallery(Enabled);
    SetColorEachPoint(Enabled);
    FPointer->SetVertSize(3);
    FPointer->Gradient()->SetVisible(true);
}

} // namespace chart
