// How a series lives in its chart: joining and leaving the series list, the automatic colour, axis
// binding, pixel positions, the visible index range, depth slots, pages, the mouse hover and the legend
// symbol.
#include <algorithm>

#include "chart/ChartLegend.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotEngineSeries.h"

namespace chart {

// --- Element and series base ------------------------------------------------------------------------

void TCustomChartElement::InvalidateParentChart() {
    // An element outside a chart has nothing to repaint, so the request is dropped. One that draws
    // over the chart asks for the tools layer alone instead of a full repaint.
    if (!FParent)
        return;
    if (DrawsOverChart())
        FParent->InvalidateTools();
    else
        FParent->Invalidate();
}

plat::TComponent* TCustomChartElement::GetParentComponent() const {
    return FParent;
}

// A value that is not a chart panel is ignored. The same goes for null, because the cast then
// gives null too, so this call cannot detach an element; SetParentChart(nullptr) does that.
void TCustomChartElement::SetParentComponent(plat::TComponent* Value) {
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(Value))
        SetParentChart(chart);
}

void TCustomChartSeries::NotifySeriesEvent(TPlotSeriesEventStyle Kind) {
    if (FParent)
        FParent->BroadcastSeriesEvent(this, Kind);
}

// --- Joining and leaving a chart --------------------------------------------------------------------

bool TChartSeries::ChartIsDestroying() const {
    return FParent && (FParent->ComponentState() & plat::csDestroying) != 0;
}

void TChartSeries::SetParentChart(TCustomAxisPanel* Value) {
    // Setting the same chart again must stop here, or the series would be removed and added back,
    // losing its place in the list.
    if (FParent == Value)
        return;
    // The old chart lets go first, so the series is never listed in two charts at once.
    if (FParent)
        FParent->RemoveSeries(this);
    // RemoveSeries normally clears the link already (Removed); a chart that did not know the series
    // must not keep it either.
    FParent = Value;
    FMarks->SetParent(Value);
    if (Value)
        Value->InternalAddSeries(this);
    else
        RecalcGetAxis();
}

void TChartSeries::Added() {
    TCustomChartSeries::Added();
    // The picked colour goes to FLastAssignedColor while FColor stays AutoColor, so a series that
    // moves to another chart gets a fresh free colour there. A series with a fixed colour skips
    // this and sends no event.
    if (FParent && FColor == AutoColor) {
        FLastAssignedColor = FParent->GetFreeSeriesColor(true, this);
        FParent->SeriesColorChanged(this);
        NotifySeriesEvent(seChangeColor);
    }
    RecalcGetAxis();
    RefreshFromSource();
}

void TChartSeries::Removed() {
    // This runs first because it needs FParent, which leaving the chart clears. The saved cursor
    // comes back only if the chart is showing this series' cursor now; a cursor set by something
    // else stays.
    if (FParent && FCursor != plat::crDefault && FParent->Cursor() == FCursor)
        FParent->SetCursor(FParent->SavedCursor());
    // The series keeps its data sources when it leaves a chart, so it stays in their dependents: a
    // source freed later must still tell it, or it would keep a freed source.
    TCustomChartSeries::Removed();
    FMarks->SetParent(nullptr);
    RecalcGetAxis();
}

TColor TChartSeries::PaletteColor(int Index) const {
    return FParent ? FParent->ColorOfPalette(Index) : DefaultPaletteColor(Index);
}

void TChartSeries::RefreshFromSource() {
    if (!UpdatesSuspended() && FParent)
        FParent->RefreshSeriesData(this);
}

// --- Axes -------------------------------------------------------------------------------------------

void TChartSeries::RecalcGetAxis() {
    // Binds the axis choices to actual axes of the current chart. It has to run again whenever the
    // chart, a choice or a custom axis changes, since the pixel and range methods read only the
    // bound pointers.
    if (!FParent) {
        FHorizAxisBound = nullptr;
        FVertAxisBound = nullptr;
        return;
    }
    // Every choice not named here ends at the bottom axis. That covers aBothHorizAxis and a custom
    // choice whose axis is not set yet. The vertical side falls back to the left axis in the same
    // way.
    if (FHorizAxis == aTopAxis)
        FHorizAxisBound = FParent->TopAxis();
    else if (FHorizAxis == aCustomHorizAxis && FCustomHorizAxis)
        FHorizAxisBound = FCustomHorizAxis;
    else
        FHorizAxisBound = FParent->BottomAxis();
    if (FVertAxis == aRightAxis)
        FVertAxisBound = FParent->RightAxis();
    else if (FVertAxis == aCustomVertAxis && FCustomVertAxis)
        FVertAxisBound = FCustomVertAxis;
    else
        FVertAxisBound = FParent->LeftAxis();
}

// Handler for a custom axis being freed. It finds out which one went by looking for a custom
// choice whose link is now empty, moves that choice to the default axis and binds again.
void TChartSeries::CustomAxisLost() {
    // While the series is read, the axis choice waits for its custom axes to be bound.
    if (IsLoading())
        return;
    if (FHorizAxis == aCustomHorizAxis && !FCustomHorizAxis)
        FHorizAxis = aBottomAxis;
    if (FVertAxis == aCustomVertAxis && !FCustomVertAxis)
        FVertAxis = aLeftAxis;
    RecalcGetAxis();
    InvalidateParentChart();
}

void TChartSeries::HearCustomAxesGo() {
    // Both custom axis setters call this after assigning their link. Empty links are skipped and a
    // handler already in place is kept, so repeated calls do no harm.
    for (plat::TPersistentRef<TChartAxis>* link : {&FCustomHorizAxis, &FCustomVertAxis})
        if (*link && !link->OnFreed)
            link->OnFreed = [this] { CustomAxisLost(); };
}

void TChartSeries::SetHorizAxis(THorizAxis Value) {
    if (FHorizAxis == Value)
        return;
    FHorizAxis = Value;
    // Leaving the custom choice drops the custom axis. During loading the link is kept, because
    // the choice and the axis may be read in either order.
    if (Value != aCustomHorizAxis && !IsLoading())
        FCustomHorizAxis = nullptr;
    RecalcGetAxis();
    InvalidateParentChart();
}

void TChartSeries::SetVertAxis(TVertAxis Value) {
    if (FVertAxis == Value)
        return;
    FVertAxis = Value;
    if (Value != aCustomVertAxis && !IsLoading())
        FCustomVertAxis = nullptr;
    RecalcGetAxis();
    InvalidateParentChart();
}

void TChartSeries::SetCustomHorizAxis(TChartAxis* Value) {
    FCustomHorizAxis = Value;
    HearCustomAxesGo();
    // The choice follows the link: an axis selects custom and null goes back to the bottom axis,
    // so a caller need not set FHorizAxis as well.
    FHorizAxis = Value ? aCustomHorizAxis : aBottomAxis;
    RecalcGetAxis();
    InvalidateParentChart();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* Value) {
    FCustomVertAxis = Value;
    HearCustomAxesGo();
    FVertAxis = Value ? aCustomVertAxis : aLeftAxis;
    RecalcGetAxis();
    InvalidateParentChart();
}

bool TChartSeries::UsesAxis(TChartAxis* Axis) {
    if (!Axis || !UsesAxes())
        return false;
    // With the "both" choice any horizontal axis counts as used, although only the bottom one is
    // bound and gives the pixel positions.
    if (Axis->Horizontal())
        return FHorizAxis == aBothHorizAxis || Axis == FHorizAxisBound;
    return FVertAxis == aBothVertAxis || Axis == FVertAxisBound;
}

TChartValueList* TChartSeries::AxisValueList(TChartAxis* Axis) {
    if (!UsesAxis(Axis))
        return nullptr;
    return Axis->Horizontal() ? FX : FY;
}

int TChartSeries::ScreenX(int ValueIndex) {
    return CalcXPosValue(FX->Items(ValueIndex));
}

int TChartSeries::ScreenY(int ValueIndex) {
    return CalcYPosValue(FY->Items(ValueIndex));
}

int TChartSeries::CalcXPosValue(double Value) {
    return FHorizAxisBound ? FHorizAxisBound->HorizValueToPixel(Value) : 0;
}

int TChartSeries::CalcYPosValue(double Value) {
    return FVertAxisBound ? FVertAxisBound->VertValueToPixel(Value) : 0;
}

int TChartSeries::CalcPosValue(double Value) {
    // FYMandatory means the values run along Y and the points are spread along X; otherwise the
    // roles are swapped. CalcVisibleRange and DrawValuesForward depend on the same flag.
    return FYMandatory ? CalcYPosValue(Value) : CalcXPosValue(Value);
}

void TChartSeries::GetCursorValues(double& X, double& Y) {
    X = 0;
    Y = 0;
    if (!FParent)
        return;
    // X and Y are converted separately, so a missing axis leaves just its own result at 0.
    const TPoint p = FParent->CursorClientPos();
    if (FHorizAxisBound)
        X = FHorizAxisBound->PixelToValue(p.X);
    if (FVertAxisBound)
        Y = FVertAxisBound->PixelToValue(p.Y);
}

double TChartSeries::MaxX() {
    return FX->MaxValue();
}

double TChartSeries::MaxY() {
    return FY->MaxValue();
}

double TChartSeries::MinX() {
    return FX->MinValue();
}

double TChartSeries::MinY() {
    return FY->MinValue();
}

double TChartSeries::MaxZ() {
    // The series sits at a single depth order, so the minimum and maximum Z are the same.
    return GetZOrder();
}

double TChartSeries::MinZ() {
    return GetZOrder();
}

// --- Visible range and drawing order ----------------------------------------------------------------

void TChartSeries::CalcVisibleRange() {
    // -1 in both fields means no visible point. It stays so for an empty series and when no value
    // reaches the start of the axis.
    FFirstVisibleIndex = -1;
    FLastVisibleIndex = -1;
    const int count = GetCount();
    if (count < 1)
        return;
    // The range is searched along the axis the points are spread on, not the one that shows their
    // values.
    TChartAxis* axis = FYMandatory ? FHorizAxisBound : FVertAxisBound;
    // An unordered list cannot be cut to one run of indexes, so the whole series counts as
    // visible. The same holds when the cut is switched off or there is no axis or chart to measure
    // against.
    if (!FCalcVisiblePoints || FNotMandatory->Order() == loNone || !axis || !FParent) {
        FFirstVisibleIndex = 0;
        FLastVisibleIndex = count - 1;
        return;
    }
    const TRect& r = FParent->ChartRect();
    int startPixel, endPixel;
    if (FYMandatory) {
        startPixel = axis->Inverted() ? r.Right : r.Left;
        endPixel = axis->Inverted() ? r.Left : r.Right;
    } else {
        // Pixels grow downwards, so a normal vertical axis starts at the bottom edge. An inverted
        // axis swaps the edges, which keeps startValue the lower end.
        startPixel = axis->Inverted() ? r.Top : r.Bottom;
        endPixel = axis->Inverted() ? r.Bottom : r.Top;
    }
    const double startValue = axis->PixelToValue(startPixel);
    const double endValue = axis->PixelToValue(endPixel);
    const std::vector<double>& values = FNotMandatory->Value();

    int first = 0;
    while (first < count && values[first] < startValue)
        ++first;
    if (first >= count)
        return;
    FFirstVisibleIndex = first;
    if (values[count - 1] <= endValue) {
        FLastVisibleIndex = count - 1;
        return;
    }
    // With values 1, 2, 3, 4, 5 and an axis from 1.5 to 3.5, first is index 1 and the loop stops
    // at index 3, the value 4 just past the end.
    int last = first;
    while (last < count - 1 && values[last] < endValue)
        ++last;
    // When lines join the points, the one past the end is kept so that its segment is drawn to the
    // edge. Otherwise it is dropped: index 3 becomes 2 in the example above. If no point lies
    // inside the axis, last ends one below first.
    if (!FDrawBetweenPoints && values[last] > endValue)
        --last;
    FLastVisibleIndex = last;
}

bool TChartSeries::DrawValuesForward() {
    const bool fromRight = FParent && FParent->ViewFromRight();
    if (FYMandatory) {
        const bool inverted = FHorizAxisBound && FHorizAxisBound->Inverted();
        // An inverted axis and a view from the right each reverse the order, so together they
        // cancel out. Points go forward when both or neither apply.
        return inverted == fromRight;
    }
    return !(FVertAxisBound && FVertAxisBound->Inverted());
}

bool TChartSeries::DrawSeriesForward() {
    return !(FParent && FParent->ViewFromRight());
}

void TChartSeries::DrawAllValues() {
    // CalcVisibleRange can leave the last index one below the first when the axis shows only a gap
    // between two points.
    if (FLastVisibleIndex < FFirstVisibleIndex)
        return;
    if (DrawValuesForward()) {
        for (int i = FFirstVisibleIndex; i <= FLastVisibleIndex; ++i)
            DrawValue(i);
    } else {
        for (int i = FLastVisibleIndex; i >= FFirstVisibleIndex; --i)
            DrawValue(i);
    }
}

void TChartSeries::DoBeforeDrawValues() {
    if (BeforeDrawValues)
        BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues() {
    if (AfterDrawValues)
        AfterDrawValues(this);
}

void TChartSeries::CalcFirstLastPage(int& First, int& Last) {
    const int count = GetCount();
    if (count == 0) {
        First = -1;
        Last = -1;
        return;
    }
    // Zero or less means no paging, and the single page then spans the whole series.
    const int perPage = FParent ? FParent->Pages()->MaxPointsPerPage() : 0;
    if (perPage <= 0) {
        First = 0;
        Last = count - 1;
        return;
    }
    const int current = FParent->Pages()->Current();
    // Pages count from 1. With 10 points and 4 per page, page 3 starts at index 8.
    First = perPage == 1 ? current - 1 : perPage * (current - 1);
    if (First >= count)
        First = perPage * std::max(0, count / perPage - 1);
    Last = First + perPage - 1;
    // The final page may be partly filled, so the remainder sets its end: 10 % 4 + 8 - 1 = 9.
    if (Last >= count)
        Last = count % perPage + First - 1;
}

// --- Depth ------------------------------------------------------------------------------------------

void TChartSeries::CalcZOrder() {
    if (!FParent)
        return;
    // -1 asks for an automatic slot. In 3D each such series raises the chart's maximum by one and
    // takes it, so slots depend on the calling order: after a maximum of 1 it gets 2. In 2D all of
    // them share slot 0.
    if (FZOrder == -1) {
        if (FParent->View3D()) {
            FParent->SetMaxZOrder(FParent->MaxZOrder() + 1);
            FZOrderSlot = FParent->MaxZOrder();
        } else {
            FZOrderSlot = 0;
        }
    } else {
        // A fixed order only raises the maximum, so later automatic series are placed behind it.
        FParent->SetMaxZOrder(std::max(FParent->MaxZOrder(), FZOrder));
    }
}

void TChartSeries::CalcDepthPositions() {
    const int width = FParent ? FParent->SeriesWidth3D() : 0;
    FStartZ = width * GetZOrder();
    // A depth of -1 fills the whole slot. With width 10 and order 2 the series spans 20 to 30 with
    // its middle at 25; a depth of 4 gives 20 to 24 and 22. The marks are placed at the middle.
    FEndZ = FDepth == -1 ? FStartZ + width : FStartZ + FDepth;
    FMiddleZ = (FStartZ + FEndZ) / 2;
    FMarks->SetZPosition(FMiddleZ);
}

bool TChartSeries::SharesDepth() {
    if (!FParent || !FParent->SeriesDepthFlag())
        return false;
    for (int i = 0; i < FParent->SeriesCount(); ++i) {
        TChartSeries* s = FParent->SeriesAt(i);
        // Series with their own Z values are left out, as is this series, which would otherwise
        // match itself.
        if (s != this && !s->HasZValues() && s->InDepthSlotOf(this))
            return true;
    }
    return false;
}

bool TChartSeries::FirstInZOrder() {
    if (!FActive)
        return false;
    if (!FParent)
        return true;
    for (int i = 0; i < FParent->SeriesCount(); ++i) {
        TChartSeries* s = FParent->SeriesAt(i);
        // Only series listed before this one can come first in the slot, so the search ends on
        // reaching it.
        if (s == this)
            break;
        if (s->InDepthSlotOf(this))
            return false;
    }
    return true;
}

bool TChartSeries::InDepthSlotOf(const TChartSeries* Other) const {
    // Only this series has to be active; the state of Other is not tested, which is why
    // FirstInZOrder checks its own FActive beforehand.
    return FActive && TakesDepthSlot() && Other->TakesDepthSlot() && GetZOrder() == Other->GetZOrder();
}

// --- Mouse ------------------------------------------------------------------------------------------

bool TChartSeries::CheckMouse(int X, int Y) {
    // With no cursor and no handlers the answer would go unused, so the hit test, which may be
    // costly on a long series, is skipped.
    if (FCursor == plat::crDefault && !OnMouseEnter && !OnMouseLeave)
        return false;
    if (PointAtPixel(X, Y) == -1) {
        if (FMouseInside) {
            // The flag changes before the handler runs, so a handler that leads back here does not
            // fire the event twice. Leave and enter are each reported once per crossing.
            FMouseInside = false;
            if (OnMouseLeave)
                OnMouseLeave(this);
        }
        return false;
    }
    // The cursor is set on every move over the series, not just on entry, so it comes back if
    // something else changed it meanwhile.
    if (FCursor != plat::crDefault && FParent)
        FParent->SetCursor(FCursor);
    if (!FMouseInside) {
        FMouseInside = true;
        if (OnMouseEnter)
            OnMouseEnter(this);
    }
    return true;
}

// --- Legend -----------------------------------------------------------------------------------------

void TChartSeries::DrawLegendItem(int ValueIndex, const TRect& Rect) {
    // Index -1 stands for the series as a whole, which has no single colour to show when each
    // point has its own.
    if (!FParent || (ValueIndex == -1 && FColorEachPoint))
        return;
    TCustomAxisPanel* chart = FParent;
    TPlotCanvas3D* canvas = chart->Canvas();
    // The pen and brush changes below must not ask for another paint; the flag comes back also when
    // drawing raises.
    const bool oldRepaint = chart->RepaintEnabled();
    chart->SetRepaintEnabled(false);
    struct TRestore {
        TCustomAxisPanel* Chart;
        bool Value;
        ~TRestore() { Chart->SetRepaintEnabled(Value); }
    } restore{chart, oldRepaint};

    const TColor color = ValueIndex == -1 ? SeriesColor() : LegendItemColor(ValueIndex);
    canvas->Brush()->SetColor(color);
    if (color == plat::clNone)
        return;
    TColor back = chart->LegendColor();
    plat::TBrushStyle style = FBrush->Style();
    canvas->UseChartPen(FPen.get());
    PrepareLegendCanvas(ValueIndex, back, style);
    // The legend's own pen is applied last, so it replaces the series pen and any pen chosen
    // during the preparation.
    if (TChartPen* legendPen = chart->LegendPen())
        canvas->UseChartPen(legendPen);
    // An automatic back colour is resolved in steps: first the legend's colour, then, if that is
    // automatic too, the chart's.
    if (back == AutoColor)
        back = chart->LegendColor();
    if (back == AutoColor)
        back = chart->Color();
    // This has to outlive the SetCanvasBrush call, because BrushInStyle may return its address.
    TChartBrush legendBrush;
    chart->SetCanvasBrush(color, BrushInStyle(style, legendBrush), back);
    DrawLegendSymbol(ValueIndex, Rect);
}

TChartBrush* TChartSeries::BrushInStyle(plat::TBrushStyle Style, TChartBrush& Copy) const {
    // An image fills in place of any style.
    if (Style == FBrush->Style() || (FBrush->HasImage() && FBrush->ImageBitmap()))
        return FBrush.get();
    // The style is changed on the caller's copy, so drawing a legend symbol never alters the brush
    // of the series itself.
    Copy.Assign(FBrush.get());
    Copy.SetStyle(Style);
    return &Copy;
}

void TChartSeries::DrawLegendSymbol(int ValueIndex, const TRect& Rect) {
    if (FParent)
        FParent->DrawLegendSymbolRect(Rect);
}

TCustomChartLegend* TChartSeries::CustomLegend() const {
    return FLegend;
}

void TChartSeries::SetCustomLegend(TCustomChartLegend* Value) {
    FLegend = Value;
}

} // namespace chart
