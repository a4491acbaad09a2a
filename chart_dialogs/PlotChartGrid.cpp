#include "chart_dialogs/PlotChartGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/Chart.h"
#include "chart/PlotCanvas.h"
#include "chart/PlotEngineSeries.h"
#include "chart/PlotProcsServices.h"
#include "chart/SeriesUtils.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/backend/InputCodes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/rtl/WorkTally.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ModalRun.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TCustomChartGrid, TCustomGrid)
PLAT_CLASS_INFO_CREATABLE(TChartGrid, TCustomChartGrid)
PLAT_CLASS_INFO_CREATABLE(TChartGridNavigator, TCustomPlotNavigator)

PLAT_PROPERTIES(TCustomChartGrid) {
    using G = TCustomChartGrid;
    props.Component("Chart", &G::Chart, &G::SetChart);
    props.Component("Series", &G::Series, &G::SetSeries);
    props.Boolean("ShowColors", &G::ShowColors, &G::SetShowColors, false);
    props.Boolean("ShowLabels", &G::ShowLabels, &G::SetShowLabels, true);
    props.Enum("ShowXValues", &G::ShowXValues, &G::SetShowXValues, kChartGridShowNames, cgsAuto);
    props.Event("OnChangeColor", &G::OnChangeColor);
    props.Default("DefaultRowHeight", 16);
}
PLAT_PROPERTIES(TChartGrid) {}
PLAT_PROPERTIES(TChartGridNavigator) {
    props.Component("Grid", &TChartGridNavigator::Grid, &TChartGridNavigator::SetGrid);
}

namespace {

constexpr int kIndexColumnWidth = 30;
// Posted to itself: an edit the grid ended, its point gone, is to be told of.
constexpr UINT kEditLostMessage = WM_USER + 0x0C01;
constexpr int kColorsColumnWidth = 40;

// Significant digits of a value the series' format cannot show: as many as the default format shows of a
// value below 10, so that the text fits a column of the default width.
constexpr int kShortValueDigits = 4;

// A value in the series' format, as its cell shows it. Where that text reads as zero for a value that is
// not ("#,##0.###" writes 1E-6 as "0"), or writes more digits than a double holds (1E20 in all its 21),
// the value shows in a short general form instead ("1E-6", "1E20").
std::string ValueCellText(const std::string& Mask, double Value) {
    std::string text = FormatFloat(Mask, Value);
    if (Value == 0 || !std::isfinite(Value))
        return text;
    const bool readsAsZero = text.find_first_of("123456789") == std::string::npos;
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool beyondPrecision = std::fabs(Value) >= 1E15 && digits > 15;
    if (readsAsZero || beyondPrecision)
        text = FloatToStrF(Value, ffGeneral, kShortValueDigits, 0);
    return text;
}

// A title shown on one line of a header cell.
std::string OneLine(std::string Text) {
    std::replace_if(
        Text.begin(), Text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
    return Text;
}

} // namespace

// ---- TCustomChartGrid ----

TCustomChartGrid::TCustomChartGrid(TComponent* AOwner) : TCustomGrid(AOwner) {
    SetGridLineWidth(1);
    SetDefaultRowHeight(16);
    SetOptions(goVertLine | goHorzLine | goRangeSelect | goDrawFocusSelected | goRowSizing | goColSizing |
               goEditing | goTabs | goThumbTracking);
    Layout();
}

TCustomChartGrid::~TCustomChartGrid() {
    FDestroying = true;
    if (FNavigator)
        FNavigator->SetGrid(nullptr);
    SetSeries(nullptr);
    SetChart(nullptr);
    LinkChart(nullptr);
}

TCustomChart* TCustomChartGrid::Chart() const {
    return FChart;
}

TChartSeries* TCustomChartGrid::Series() const {
    return FSeries;
}

void TCustomChartGrid::LinkChart(TCustomAxisPanel* Value) {
    if (Value == FLinkedChart.Get())
        return;
    if (FLinkedChart) {
        FLinkedChart->RemoveFreeNotification(this);
        FLinkedChart->DetachListener(this);
    }
    FLinkedChart = Value;
    if (FLinkedChart) {
        FLinkedChart->FreeNotification(this);
        FLinkedChart->AttachListener(this);
    }
}

void TCustomChartGrid::SetChart(TCustomChart* Value) {
    if (FChart.Get() != Value) {
        ForgetLeaving();
        FChart = Value;
        if (FChart) {
            FSeries = nullptr;
            LinkChart(FChart);
        } else if (!FSeries) {
            LinkChart(nullptr);
        }
    }
    Refresh();
    Invalidate();
}

void TCustomChartGrid::SetSeries(TChartSeries* Value) {
    if (FSeries.Get() != Value) {
        ForgetLeaving();
        if (FSeries)
            FSeries->RemoveFreeNotification(this);
        FSeries = Value;
        FChart = nullptr;
        if (FSeries) {
            FSeries->FreeNotification(this);
            LinkChart(FSeries->ParentChart());
        } else {
            LinkChart(nullptr);
        }
    }
    Refresh();
    Invalidate();
}

void TCustomChartGrid::SetShowColors(bool Value) {
    if (Value == FShowColors)
        return;
    FShowColors = Value;
    Layout();
    Invalidate();
}

void TCustomChartGrid::SetShowLabels(bool Value) {
    if (Value == FShowLabels)
        return;
    FShowLabels = Value;
    Layout();
    Invalidate();
}

void TCustomChartGrid::SetShowXValues(TChartGridShow Value) {
    FShowXValues = Value;
    Layout();
    Invalidate();
}

void TCustomChartGrid::SetGrid3D(bool Value) {
    FGrid3D = Value;
    Refresh();
    Invalidate();
}

std::vector<TChartSeries*> TCustomChartGrid::ShownSeries(const TComponent* Leaving) const {
    std::vector<TChartSeries*> out;
    if (FSeries)
        out.push_back(FSeries);
    else if (FChart)
        for (int i = 0; i < FChart->SeriesCount(); ++i)
            out.push_back(FChart->SeriesAt(i));
    std::erase(out, Leaving);
    return out;
}

bool TCustomChartGrid::ShowsXValues(TChartSeries* Series) const {
    switch (FShowXValues) {
    case cgsYes:
        return true;
    case cgsNo:
        return false;
    case cgsAuto:
        break;
    }
    if (!Series->StoreXValues())
        return false;
    const int count = Series->Count();
    auto found = FXTallies.find(Series);
    if (found == FXTallies.end() || found->second.Points != count) {
        TXTally tally{count, 0};
        const TChartValueList* x = Series->XValues();
        for (int i = 0; i < count; ++i)
            tally.Differing += x->Items(i) != i;
        found = FXTallies.insert_or_assign(Series, tally).first;
    }
    return found->second.Differing > 0;
}

void TCustomChartGrid::AddPointTallied(TChartSeries* Series, const std::function<int()>& Add) {
    const int before = Series->Count();
    const int index = Add();
    auto found = FXTallies.find(Series);
    if (found == FXTallies.end())
        return;
    // A point that went in before others moved their indexes: the tally starts again.
    if (found->second.Points != before || index != before || Series->Count() != before + 1) {
        FXTallies.erase(found);
        return;
    }
    ++found->second.Points;
    found->second.Differing += Series->XValues()->Items(index) != index;
}

void TCustomChartGrid::StoreXTallied(TChartSeries* Series, int Index, double Value) {
    TChartValueList* x = Series->XValues();
    auto found = FXTallies.find(Series);
    if (found != FXTallies.end() && found->second.Points == Series->Count())
        found->second.Differing += (Value != Index) - (x->Value()[Index] != Index);
    else if (found != FXTallies.end())
        FXTallies.erase(found);
    x->Value()[Index] = Value;
}

void TCustomChartGrid::DropXTally(TChartSeries* Series) {
    if (Series)
        FXTallies.erase(Series);
    else
        FXTallies.clear();
}

void TCustomChartGrid::LayoutSoon(const TComponent* Leaving) {
    FLayoutDue = true;
    FLeaving = Leaving;
    Invalidate();
}

void TCustomChartGrid::ForgetLeaving() {
    // The series last heard leaving is gone by now, and a series shown next may have its address.
    FLeaving = nullptr;
}

uint64_t TCustomChartGrid::ShownValueChanges() const {
    if (FSeries)
        return FSeries->ValueChanges();
    return FChart ? FChart->ValueChanges() : 0;
}

void TCustomChartGrid::FollowData() {
    if (FLayingOut || FDestroying)
        return;
    // The points are looked at again only once values changed: a loop that asks the counts at each
    // column walks the columns once, not at each step.
    const uint64_t changes = ShownValueChanges();
    if (!FLayoutDue && changes == FValueChangesSeen)
        return;
    // Points that went in or out before an open edit's point, as many as came and went, move its row.
    const bool editMoved = EditorMode() && !IsEditTarget(Col(), Row());
    const TChartSeries* changed = FChart ? FChart->SeriesChangedAloneSince(FValueChangesSeen) : nullptr;
    if (FLayoutDue || !LayoutFitsPoints(changed) || editMoved)
        Layout();
    FValueChangesSeen = changes;
    // Values written in place show now, not at whatever paint comes next.
    if (!FPainting)
        Invalidate();
}

bool TCustomChartGrid::LayoutFitsPoints(const TChartSeries* Changed) {
    if (FGrid3D)
        return true;
    // The changed series' columns: where it stands among the shown series, which are the chart's.
    const int shownAt = Changed ? FChart->IndexOfSeries(const_cast<TChartSeries*>(Changed)) : -1;
    const int first =
        shownAt >= 0 && shownAt < static_cast<int>(FFirstColumns.size()) ? FFirstColumns[shownAt] : -1;
    if (first >= 0 && first < static_cast<int>(FColumns.size()) && FColumns[first].FirstOfSeries &&
        FColumns[first].Series.Get() == Changed) {
        TallyVisited(1);
        TColumn& column = FColumns[first];
        TChartSeries* s = column.Series;
        const int count = s->Count();
        if (count != column.Points) {
            if (ShowsXValues(s) != FShowsX[shownAt])
                return false;
            const int was = std::exchange(column.Points, count);
            if (!FollowMostPoints(was, count))
                return LayoutFitsPoints();
        }
        return std::max(3, HeaderRows() + FMostPoints) == TCustomGrid::RowCount();
    }
    int rows = 3;
    size_t shown = 0;
    FMostPoints = FSeriesWithMost = 0;
    for (TColumn& column : FColumns) {
        TallyVisited(1);
        if (!column.FirstOfSeries)
            continue;
        TChartSeries* s = column.Series;
        if (!s || shown >= FShowsX.size())
            return false;
        const int count = s->Count();
        if (count != column.Points) {
            if (ShowsXValues(s) != FShowsX[shown])
                return false;
            column.Points = count;
        }
        FollowMostPoints(-1, count);
        rows = std::max(rows, HeaderRows() + count);
        ++shown;
    }
    return rows == TCustomGrid::RowCount();
}

bool TCustomChartGrid::FollowMostPoints(int Was, int Now) {
    if (Was == FMostPoints && Was >= 0)
        --FSeriesWithMost;
    if (Now > FMostPoints) {
        FMostPoints = Now;
        FSeriesWithMost = 1;
    } else if (Now == FMostPoints) {
        ++FSeriesWithMost;
    }
    return FSeriesWithMost > 0;
}

int TCustomChartGrid::ColCount() {
    FollowData();
    return TCustomGrid::ColCount();
}

int TCustomChartGrid::RowCount() {
    FollowData();
    return TCustomGrid::RowCount();
}

void TCustomChartGrid::Paint() {
    TemporaryChange<bool> painting(FPainting, true);
    FollowData();
    TCustomGrid::Paint();
}

void TCustomChartGrid::Layout() {
    TemporaryChange<bool> layingOut(FLayingOut, true);
    FLayoutDue = false;
    FValueChangesSeen = ShownValueChanges();
    // Once laid out without it, the series that was leaving is gone or no longer shown.
    const TComponent* leaving = std::exchange(FLeaving, nullptr);
    if (FGrid3D) {
        // No series kind of this system has Z values: the matrix keeps its counts and shows nothing.
        FShowLabels = FShowColors = false;
        FColumns.assign(ColCount(), TColumn());
        StateChanged();
        return;
    }
    FColumns.clear();
    FShowsX.clear();
    FFirstColumns.clear();
    FMostPoints = FSeriesWithMost = 0;
    int rows = 3;
    if (FChart || FSeries) {
        FColumns.resize(1 + FShowColors + FShowLabels);
        for (TChartSeries* s : ShownSeries(leaving)) {
            TChartValueLists& lists = s->ValuesList();
            FShowsX.push_back(ShowsXValues(s));
            int skipped = -1;
            if (!FShowsX.back())
                skipped = s->YMandatory() ? 0 : lists.Count() - 1;
            FFirstColumns.push_back(-1);
            FollowMostPoints(-1, s->Count());
            bool first = true;
            for (int t = 0; t < lists.Count(); ++t) {
                if (t == skipped)
                    continue;
                if (first)
                    FFirstColumns.back() = static_cast<int>(FColumns.size());
                FColumns.push_back(
                    {TPersistentRef<TChartSeries>(s), lists.ValueListAt(t), first, first ? s->Count() : 0});
                first = false;
            }
            rows = std::max(rows, HeaderRows() + s->Count());
        }
    } else {
        FColumns.resize(1);
    }
    const int cols = static_cast<int>(FColumns.size());
    // The base grid closes an open editor as its counts change, storing its text into whatever cell then
    // has the editor's place: the edit is closed unstored first, and opened again on its own cell.
    const bool editing = EditorMode();
    const int targetCol = editing ? EditTargetColumn() : -1;
    const int targetRow = EditTargetIndex() + HeaderRows();
    const bool stays = targetCol >= 0 && targetRow >= HeaderRows() && targetRow < rows;
    const bool unmoved =
        stays && targetCol == Col() && targetRow == Row() && cols == ColCount() && rows == RowCount();
    std::string typed;
    if (editing && !unmoved) {
        typed = InplaceEditor()->Text();
        const TEditLoss went = EditTargetLoss();
        TemporaryChange<bool> discarding(FDiscardingEdit, true);
        HideEditor();
        if (went != elNothing)
            TellEditLostSoon(FEditTarget.Cell, went, "\"" + typed + "\" was not stored");
    }
    SetColCount(cols);
    SetRowCount(rows);
    SetFixedRows(HeaderRows());
    SetFixedCols(std::min(1, ColCount() - 1));
    SetColWidths(0, kIndexColumnWidth);
    if (FShowColors && ColCount() > 1)
        SetColWidths(1, kColorsColumnWidth);
    if (Col() == 0 && ColCount() > 1)
        SetCol(1);
    if (stays && !unmoved)
        ReopenEditor(targetCol, targetRow, typed);
    StateChanged();
}

void TCustomChartGrid::TakeEditTarget(int ACol, int ARow) {
    FEditTarget = TEditTarget();
    FEditTarget.Index = ARow - HeaderRows();
    FEditTarget.Labels = IsLabelsColumn(ACol);
    TChartSeries* s = EditedSeries(ACol);
    if (!FEditTarget.Labels) {
        ColumnSeries(ACol, &FEditTarget.List);
        FEditTarget.Series = s;
    }
    FEditTarget.ExistingPoint = s && FEditTarget.Index < s->Count();
    if (FEditTarget.ExistingPoint)
        FEditTarget.Point.Hold(s, FEditTarget.Index);
    FEditTarget.Cell =
        FEditTarget.Labels ? "Text, row " + std::to_string(FEditTarget.Index) : CellName(ACol, ARow);
}

int TCustomChartGrid::EditTargetIndex() const {
    return FEditTarget.ExistingPoint ? FEditTarget.Point.Index() : FEditTarget.Index;
}

TCustomChartGrid::TEditLoss TCustomChartGrid::EditTargetLoss() const {
    // A series being freed tells the grid while its points are still there.
    const auto going = [](const TChartSeries* Series) {
        return (Series->ComponentState() & csDestroying) != 0;
    };
    if (FEditTarget.ExistingPoint) {
        const TChartSeries* s = FEditTarget.Point.Series();
        if (!s || going(s))
            return elSeries;
        return FEditTarget.Point.Index() < 0 ? elPoint : elNothing;
    }
    // A new point of the labels column belongs to every series shown, not to one.
    const TChartSeries* s = FEditTarget.Series;
    return FEditTarget.Series.Lost() || (s && going(s)) ? elSeries : elNothing;
}

int TCustomChartGrid::EditTargetColumn() const {
    if (EditTargetLoss() != elNothing)
        return -1;
    if (FEditTarget.Labels) {
        const int labels = FShowColors ? 2 : 1;
        return FShowLabels && !ShownSeries().empty() && labels < static_cast<int>(FColumns.size()) ? labels
                                                                                                   : -1;
    }
    TChartSeries* s = FEditTarget.Series;
    if (!s)
        return -1;
    for (size_t c = 0; c < FColumns.size(); ++c)
        if (FColumns[c].Series.Get() == s && FColumns[c].List == FEditTarget.List)
            return static_cast<int>(c);
    return -1;
}

bool TCustomChartGrid::IsEditTarget(int ACol, int ARow) const {
    return ARow == EditTargetIndex() + HeaderRows() && ACol == EditTargetColumn();
}

void TCustomChartGrid::TellEditLost(const std::string& Cell, TEditLoss Went, const std::string& Lost) {
    static constexpr const char* kWentNames[] = {"nothing", "the point", "the series"};
    static_assert(std::size(kWentNames) == elSeries + 1);
    const TPersistentRef<TCustomChartGrid> self(this);
    const std::string text = AboutNamed(Cell, std::string(kWentNames[Went]) +
                                                  " was deleted while it was being edited; " + Lost + ".");
    ModalRun([&] { return MessageDlg(text, mtWarning, {mbOK}, 0); }, self);
}

void TCustomChartGrid::TellEditLostSoon(const std::string& Cell, TEditLoss Went, const std::string& Lost) {
    // A grid closing with its window has nobody left to tell.
    if (!HandleAllocated() || (ComponentState() & csDestroying))
        return;
    FLostCell = Cell;
    FLostWent = Went;
    FLostText = Lost;
    PostMessage(WindowHandle(), kEditLostMessage, 0, 0);
}

void TCustomChartGrid::Dispatch(TMessage& Message) {
    if (Message.Msg != kEditLostMessage) {
        TCustomGrid::Dispatch(Message);
        return;
    }
    if (FLostText.empty())
        return;
    TellEditLost(std::exchange(FLostCell, {}), std::exchange(FLostWent, elNothing),
                 std::exchange(FLostText, {}));
}

void TCustomChartGrid::ReopenEditor(int ACol, int ARow, const std::string& Typed) {
    // Opening takes the target and the start text afresh: the edit goes on as the one it was.
    const TEditTarget target = FEditTarget;
    const std::string startText = FEditStartText;
    const bool newPoint = FNewPoint;
    FocusCell(ACol, ARow, true);
    if (Col() != ACol || Row() != ARow)
        return;
    ShowEditor();
    if (!EditorMode())
        return;
    FEditTarget = target;
    FEditStartText = startText;
    FNewPoint = newPoint;
    LoadEditorText(Typed);
    InplaceEditor()->SetSelStart(static_cast<int>(Typed.size()));
    InplaceEditor()->SetSelLength(0);
}

void TCustomChartGrid::StateChanged() {
    if (FOnStateChanged)
        FOnStateChanged();
}

void TCustomChartGrid::Refresh() {
    if (FDestroying)
        return;
    FXTallies.clear();
    Layout();
    if (ColCount() > 1 && RowCount() > HeaderRows())
        FocusCell(std::min(ColCount() - 1, 1), HeaderRows(), true);
}

void TCustomChartGrid::Loaded() {
    TCustomGrid::Loaded();
    SetRowHeights(0, 20);
}

void TCustomChartGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomGrid::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FNavigator.Get()) {
        FNavigator = nullptr;
        FOnStateChanged = nullptr;
        FOnCellSelected = nullptr;
    }
    if (AComponent == FSeries.Get()) {
        FSeries = nullptr;
        LinkChart(nullptr);
        Refresh();
        Invalidate();
    }
    if (AComponent == FLinkedChart.Get()) {
        FLinkedChart = nullptr;
        FChart = nullptr;
        FSeries = nullptr;
        Refresh();
        Invalidate();
    }
    // The chart announces its series going; a series freed otherwise unheard is laid out without here.
    if (auto* series = dynamic_cast<TChartSeries*>(AComponent); series && !FDestroying) {
        FXTallies.erase(series);
        LayoutSoon(series);
    }
}

void TCustomChartGrid::HandleChartEvent(TPlotEvent& Event) {
    if (FDestroying)
        return;
    if (dynamic_cast<TChartValuesChanged*>(&Event)) {
        Invalidate();
        return;
    }
    auto* seriesEvent = dynamic_cast<TPlotSeriesEvent*>(&Event);
    if (!seriesEvent)
        return;
    switch (seriesEvent->Event) {
    case seChangeTitle:
    case seChangeColor:
    case seChangeActive:
        Invalidate();
        break;
    default:
        if (FOwnChanges == 0)
            DropXTally(dynamic_cast<TChartSeries*>(seriesEvent->Series));
        // A series leaving the chart is still in its list while the chart tells of it.
        LayoutSoon(seriesEvent->Event == seRemove ? seriesEvent->Series : nullptr);
        break;
    }
}

TChartSeries* TCustomChartGrid::ColumnSeries(int ACol, TChartValueList** List) const {
    if (ACol < 0 || ACol >= static_cast<int>(FColumns.size()))
        return nullptr;
    if (List)
        *List = FColumns[ACol].List;
    return FColumns[ACol].Series;
}

TChartSeries* TCustomChartGrid::EditedSeries(int ACol) const {
    if (IsLabelsColumn(ACol)) {
        const std::vector<TChartSeries*> shown = ShownSeries();
        return shown.empty() ? nullptr : shown.front();
    }
    return ColumnSeries(ACol);
}

std::string TCustomChartGrid::CellText(int ACol, int ARow) {
    FollowData();
    if (ARow == 1) {
        if (ACol == 0)
            return "#";
        if (IsColorsColumn(ACol))
            return "Colors";
        if (IsLabelsColumn(ACol))
            return "Text";
        TChartValueList* list = nullptr;
        return ColumnSeries(ACol, &list) ? list->Name() : std::string();
    }
    if (ARow == 0) {
        TChartSeries* s = ColumnSeries(ACol);
        return s && FColumns[ACol].FirstOfSeries ? OneLine(GetSeriesTitle(s)) : std::string();
    }
    const int index = ARow - HeaderRows();
    // The rows are the points of the series shown. Without any (none given, or they went with their
    // chart) the one row the grid keeps holds nothing, not a point 0.
    if (ACol == 0)
        return FFirstColumns.empty() ? std::string() : std::to_string(index);
    if (IsColorsColumn(ACol))
        return {};
    if (IsLabelsColumn(ACol)) {
        if (FSeries)
            return FSeries->Labels().GetLabel(index);
        for (TChartSeries* s : ShownSeries())
            if (index < s->Labels().Count())
                return s->Labels().GetLabel(index);
        return {};
    }
    TChartSeries* s = nullptr;
    TChartValueList* list = nullptr;
    double v = 0;
    if (!CellValue(ACol, ARow, v, &s, &list))
        return {};
    if (list->DateTime())
        return v >= 1 ? DateTimeToStr(v) : TimeToStr(v);
    return ValueCellText(s->ValueFormat(), v);
}

bool TCustomChartGrid::CellValue(int ACol, int ARow, double& Value, TChartSeries** Series,
                                 TChartValueList** List) const {
    TChartValueList* list = nullptr;
    TChartSeries* s = ColumnSeries(ACol, &list);
    const int index = ARow - HeaderRows();
    if (!s || !IsDataRow(ARow) || index >= s->Count() || index >= list->Count() || s->PointIsNull(index))
        return false;
    Value = list->Value()[index];
    if (Series)
        *Series = s;
    if (List)
        *List = list;
    return true;
}

void TCustomChartGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
    TCanvas& c = *Canvas();
    if (IsColorsColumn(ACol) && IsDataRow(ARow)) {
        const std::vector<TChartSeries*> shown = ShownSeries();
        const int index = ARow - HeaderRows();
        TColor colour = Color();
        if (!shown.empty() && index < shown.front()->Count() && !shown.front()->PointIsNull(index))
            colour = shown.front()->ValueColor(index);
        c.Brush()->SetColor(colour);
        c.FillRect(ARect);
        return;
    }
    // Nothing a cell draws reaches its neighbours, however narrow its column: a text drawn over another
    // cell's text makes both unreadable.
    TDeviceContext& dc = *c.Handle();
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    ScopeGuard unclip([&c, &dc, saved] {
        dc.RestoreDC(saved);
        // The device's objects went back with its state: the canvas selects its own again.
        c.Refresh();
    });
    c.Brush()->SetStyle(bsClear);
    ScopeGuard solid([&c] { c.Brush()->SetStyle(bsSolid); });
    if (ARow == 0 && ColumnSeries(ACol) && FColumns[ACol].FirstOfSeries) {
        DrawSeriesSymbol(FColumns[ACol].Series, &c,
                         TRect(ARect.Left + 4, ARect.Top + 4, ARect.Left + 16, ARect.Top + 16));
        c.Brush()->SetStyle(bsClear);
        c.TextOut(ARect.Left + 18, ARect.Top + 2, CellText(ACol, ARow));
        return;
    }
    const std::string text = CellText(ACol, ARow);
    if (text.empty())
        return;
    if (IsLabelsColumn(ACol) || (IsColorsColumn(ACol) && ARow == 1)) {
        c.TextOut(ARect.Left + 2, ARect.Top + 2, text);
        return;
    }
    // A number too long for its cell keeps its sign and leading digits and loses its last ones, rather
    // than read as another number.
    c.TextOut(std::max(ARect.Left + 2, ARect.Right - 2 - c.TextWidth(text)), ARect.Top + 2, text);
}

bool TCustomChartGrid::SelectCell(int ACol, int ARow) {
    bool can = TCustomGrid::SelectCell(ACol, ARow) && ACol > 0 && IsDataRow(ARow);
    if (can && FOnCellSelected)
        FOnCellSelected(this, ACol, can, ARow);
    return can;
}

bool TCustomChartGrid::CanEditModify() {
    const bool can = TCustomGrid::CanEditModify();
    if (can && FNavigator)
        FNavigator->EnableButtons();
    return can;
}

bool TCustomChartGrid::EditingAllowed() const {
    return (Options() & goEditing) != 0;
}

std::string TCustomChartGrid::GetEditText(int ACol, int ARow) {
    // The editor opens on the value the point holds, where the cell may show it rounded: a value
    // committed unchanged keeps what it was.
    TChartSeries* s = nullptr;
    TChartValueList* list = nullptr;
    double v = 0;
    if (CellValue(ACol, ARow, v, &s, &list) && !list->DateTime())
        return FormatFloatFaithfully(s->ValueFormat(), v);
    return CellText(ACol, ARow);
}

bool TCustomChartGrid::CanEditShow() {
    bool can = TCustomGrid::CanEditShow();
    if (can && OnEditingCell)
        OnEditingCell(this, Col(), Row(), can);
    if (can && IsColorsColumn(Col()))
        can = false;
    // The points of a series computed from others are not typed over.
    if (TChartSeries* s = EditedSeries(Col()); can && s && s->DataSource())
        can = false;
    if (can) {
        FEditStartText = GetEditText(Col(), Row());
        TakeEditTarget(Col(), Row());
    }
    return can;
}

bool TCustomChartGrid::CanEditAccept(int ACol, int ARow, const std::string& Value) {
    const TPersistentRef<TCustomChartGrid> self(this);
    double v = 0;
    if (ReadCellValue(ACol, ARow, Value, v))
        return true;
    // The cell the user was leaving for was announced to the navigator already.
    if (self)
        StateChanged();
    return false;
}

bool TCustomChartGrid::ReadCellValue(int ACol, int ARow, const std::string& Text, double& Value) {
    TChartValueList* list = nullptr;
    const std::string text = Trim(Text);
    if (!ColumnSeries(ACol, &list) || FGrid3D || text.empty())
        return true;
    try {
        Value = list->DateTime() ? StrToDateTime(text) : TypedStrToFloat(text);
        return true;
    } catch (const EConvertError& E) {
        const std::string cell = CellName(ACol, ARow);
        const std::string reason = E.Message();
        ModalRun([&] {
            ShowValueErrorAbout(cell, reason);
            return true;
        });
        return false;
    }
}

std::string TCustomChartGrid::CellName(int ACol, int ARow) const {
    TChartValueList* list = nullptr;
    TChartSeries* s = ColumnSeries(ACol, &list);
    if (!s)
        return {};
    std::string name = list->Name();
    if (ShownSeries().size() > 1)
        name += " of " + OneLine(GetSeriesTitle(s));
    return name + ", row " + std::to_string(ARow - HeaderRows());
}

void TCustomChartGrid::StartEdit() {
    if (!EditingAllowed() || EditorMode() || Col() <= 0)
        return;
    TChartSeries* s = EditedSeries(Col());
    if (!s || s->DataSource())
        return;
    const int index = Row() - HeaderRows();
    FNewPoint = index >= s->Count() || s->PointIsNull(index);
    FEditStartText = FNewPoint ? std::string() : GetEditText(Col(), Row());
    SetEditorMode(true);
    StateChanged();
}

void TCustomChartGrid::EndEdit(bool Restore) {
    if (!EditorMode())
        return;
    if (Restore) {
        // Nothing typed has reached the point yet: a cancelled edit closes without storing, so the point
        // keeps its exact value and a new one stays null.
        TemporaryChange<bool> discarding(FDiscardingEdit, true);
        SetEditorMode(false);
    } else {
        AcceptEditor();
    }
    StateChanged();
}

void TCustomChartGrid::PadWithNulls(TChartSeries* Series, int Index) {
    while (Series->Count() <= Index)
        AddPointTallied(Series, [Series] { return Series->AddNull(); });
}

void TCustomChartGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
    // A cell takes its text once the edit is committed, as the editor closes: the text typed so far
    // ("4." on the way to "4.75") is no value yet.
    if (EditorMode() || FDiscardingEdit)
        return;
    // The text goes to the point the edit opened on, wherever points going in or out before it moved it
    // since the grid last looked, or nowhere once that went.
    if (const TEditLoss went = EditTargetLoss(); went != elNothing) {
        TellEditLostSoon(FEditTarget.Cell, went, "\"" + Value + "\" was not stored");
        return;
    }
    const int col = EditTargetColumn();
    const int row = EditTargetIndex() + HeaderRows();
    if (col < 0 || row < HeaderRows())
        return;
    if (StoreText(col, row, Value))
        TCustomGrid::SetEditText(col, row, Value);
}

bool TCustomChartGrid::StoreText(int ACol, int ARow, const std::string& Value) {
    std::vector<TChartSeries*> shown = ShownSeries();
    if (shown.empty() || !IsDataRow(ARow))
        return false;
    TChartValueList* list = nullptr;
    TChartSeries* s = ColumnSeries(ACol, &list);
    const std::string text = Trim(Value);
    double v = 0;
    // The user's commit refused such a text with the editor still open; an editor closed by a change of
    // the grid refuses it here, the point keeping its value (and nothing taken above is read once the
    // refusal has shown).
    if (!ReadCellValue(ACol, ARow, Value, v))
        return false;
    ++FOwnChanges;
    ScopeGuard owned([this] { --FOwnChanges; });
    for (TChartSeries* shownSeries : shown)
        shownSeries->SetManualData(true);
    const int index = ARow - HeaderRows();
    if (IsLabelsColumn(ACol)) {
        for (TChartSeries* shownSeries : shown) {
            PadWithNulls(shownSeries, index);
            shownSeries->Labels().SetLabel(index, Value);
        }
        return true;
    }
    if (!s || FGrid3D)
        return true;
    if (!text.empty()) {
        PadWithNulls(s, index);
        if (list == s->XValues())
            StoreXTallied(s, index, v);
        else
            list->Value()[index] = v;
        list->SetModified(true);
        list->RecomputeStatistics();
        if (s->PointIsNull(index)) {
            s->SetPointColor(index, AutoColor);
            if (FShowColors)
                Invalidate();
        }
    } else {
        PadWithNulls(s, index);
        s->SetPointColor(index, clNone);
        Invalidate();
    }
    s->NotifyDataChanged();
    if (FSeries)
        FSeries->Repaint();
    else if (FChart)
        FChart->Invalidate();
    return true;
}

void TCustomChartGrid::AppendRow() {
    if (!EditingAllowed() || FGrid3D || !AcceptEditor())
        return;
    TChartSeries* s = ColumnSeries(IsColorsColumn(Col()) ? Col() + 1 : Col());
    if (!s)
        return;
    ++FOwnChanges;
    ScopeGuard owned([this] { --FOwnChanges; });
    int index = -1;
    AddPointTallied(s, [s, &index] { return index = s->AddNull(); });
    // The rows follow the points (the chart's data event may have laid the grid out already).
    Layout();
    FocusCell(Col(), index + HeaderRows(), true);
}

void TCustomChartGrid::InsertRow() {
    if (!EditingAllowed() || !AcceptEditor())
        return;
    ++FOwnChanges;
    ScopeGuard owned([this] { --FOwnChanges; });
    for (TChartSeries* s : ShownSeries())
        AddPointTallied(s, [s] { return s->AddNullXY(s->Count(), 0); });
    Layout();
    FocusCell(Col(), RowCount() - 1, true);
}

void TCustomChartGrid::DeleteRow() {
    if (!EditingAllowed())
        return;
    const int index = Row() - HeaderRows();
    // Whether a series shows its X values is decided by the layout before the deletion: the gap a
    // deletion leaves in 0, 1, 2, ... must not turn the X column on.
    const std::vector<bool> showsX = FShowsX;
    const std::vector<TChartSeries*> shown = ShownSeries();
    for (size_t i = 0; i < shown.size(); ++i) {
        TChartSeries* s = shown[i];
        if (index < 0 || index >= s->Count())
            continue;
        DropXTally(s);
        s->DeletePoint(index);
        if (i < showsX.size() && !showsX[i]) {
            s->XValues()->FillWithIndexes();
            s->XValues()->SetModified(true);
        }
    }
    Layout();
    Invalidate();
}

TChartSeries* TCustomChartGrid::CurrentColor(TColor& Color) {
    if (!IsColorsColumn(Col()) || !IsDataRow(Row()))
        return nullptr;
    const std::vector<TChartSeries*> shown = ShownSeries();
    const int index = Row() - HeaderRows();
    if (shown.empty() || index >= shown.front()->Count())
        return nullptr;
    Color = shown.front()->ValueColor(index);
    return shown.front();
}

void TCustomChartGrid::SetCurrentColor(TColor Color) {
    TColor old = clNone;
    if (TChartSeries* s = CurrentColor(old))
        StorePointColor(s, Row() - HeaderRows(), Color);
}

void TCustomChartGrid::StorePointColor(TChartSeries* Series, int Index, TColor Color) {
    if (Index < 0 || Index >= Series->Count())
        return;
    Series->SetPointColor(Index, Color);
    Series->SetManualData(true);
    Invalidate();
    if (OnChangeColor)
        OnChangeColor(this);
}

void TCustomChartGrid::EditCurrentColor() {
    TColor colour = clNone;
    TChartSeries* s = CurrentColor(colour);
    if (!s)
        return;
    // While the dialog shows the series may go, and with it the column and row the cell was found by:
    // the colour belongs to the point the dialog was opened on, or to nothing.
    const TPersistentRef<TCustomChartGrid> self(this);
    // Points going in or out before it move the point to another index meanwhile.
    const TPersistentRef<TChartSeries> series(s);
    const TPointMark point(s, Row() - HeaderRows());
    const std::string cell = "Colors, row " + std::to_string(point.Index());
    const TColor old = colour;
    if (!ModalRun([&] { return RunColorDialog(this, colour); }, self) || colour == old)
        return;
    if (!series)
        TellEditLost(cell, elSeries, "the colour was not applied");
    else if (point.Index() < 0)
        TellEditLost(cell, elPoint, "the colour was not applied");
    else
        StorePointColor(series, point.Index(), colour);
}

bool TCustomChartGrid::HasPoints() {
    for (TChartSeries* s : ShownSeries())
        if (s->Count() > 0)
            return true;
    return false;
}

void TCustomChartGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A selection or a sizing closes the editor, whose text may be refused with a message, in whose loop
    // the grid may go.
    const TPersistentRef<TCustomChartGrid> self(this);
    FollowData();
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    if (GridState() == gsNormal && row >= 0 && row < HeaderRows() && col >= 2 && RowCount() > HeaderRows()) {
        TGridRect selection;
        selection.Left = selection.Right = col;
        selection.Top = HeaderRows();
        selection.Bottom = RowCount() - 1;
        SetSelection(selection);
    } else {
        TCustomGrid::MouseDown(Button, Shift, X, Y);
    }
    if (self && FNavigator)
        FNavigator->EnableButtons();
}

void TCustomChartGrid::MouseMove(TShiftState Shift, int X, int Y) {
    FollowData();
    TCustomGrid::MouseMove(Shift, X, Y);
    if (!FShowColors || !EditingAllowed())
        return;
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    const std::vector<TChartSeries*> shown = ShownSeries();
    const bool onPoint = IsColorsColumn(col) && IsDataRow(row) && !shown.empty() &&
                         row - HeaderRows() < shown.front()->Count();
    SetCursor(onPoint ? crHandPoint : crDefault);
}

void TCustomChartGrid::DblClick() {
    FollowData();
    if (IsColorsColumn(Col()) && EditingAllowed())
        EditCurrentColor();
    else
        TCustomGrid::DblClick();
}

void TCustomChartGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
    // Input may come before the paint that lays out what changed.
    FollowData();
    if (Shift & ssCtrl) {
        TCustomGrid::KeyDown(Key, Shift);
        return;
    }
    switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
        if (IsColorsColumn(Col())) {
            EditCurrentColor();
            return;
        }
        break;
    case VK_ESCAPE:
        EndEdit(true);
        return;
    case VK_UP:
        // The cell being left takes its text first: an appended row typed into is no longer empty.
        if (!AcceptEditor())
            return;
        if (Row() == RowCount() - 1 && IsDataRow(Row())) {
            const int index = Row() - HeaderRows();
            TChartSeries* s = ColumnSeries(IsColorsColumn(Col()) ? Col() + 1 : Col());
            if (s && index < s->Count() && s->PointIsNull(index) && s->Labels().GetLabel(index).empty()) {
                // An appended row left empty goes again.
                s->DeletePoint(index);
                Layout();
                FocusCell(Col(), RowCount() - 1, true);
                return;
            }
        }
        break;
    case VK_DOWN:
        if (Row() == RowCount() - 1) {
            AppendRow();
            return;
        }
        break;
    case VK_INSERT:
        InsertRow();
        return;
    case VK_DELETE:
        if (!EditorMode())
            SetEditorMode(true);
        break;
    case VK_F2:
        if (IsColorsColumn(Col()))
            EditCurrentColor();
        else
            StartEdit();
        return;
    default:
        break;
    }
    TCustomGrid::KeyDown(Key, Shift);
}

// ---- TChartGridNavigator ----

TChartGridNavigator::TChartGridNavigator(TComponent* AOwner) : TCustomPlotNavigator(AOwner) {}

TChartGridNavigator::~TChartGridNavigator() {
    SetGrid(nullptr);
}

TCustomChartGrid* TChartGridNavigator::Grid() const {
    return FGrid;
}

void TChartGridNavigator::SetGrid(TCustomChartGrid* Value) {
    if (Value == FGrid.Get())
        return;
    if (TCustomChartGrid* old = FGrid) {
        old->RemoveFreeNotification(this);
        // The grid left behind no longer tells this bar of its state.
        if (old->FNavigator.Get() == this) {
            old->FNavigator = nullptr;
            old->FOnStateChanged = nullptr;
            old->FOnCellSelected = nullptr;
            RemoveFreeNotification(old);
        }
    }
    FGrid = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->FOnStateChanged = [this] { EnableButtons(); };
        Value->FOnCellSelected = [this](TCustomChartGrid*, int, bool&, int ARow) { UpdateButtons(ARow); };
        if (TChartGridNavigator* other = Value->FNavigator; other && other != this)
            other->SetGrid(nullptr);
        Value->FNavigator = this;
        FreeNotification(Value);
    }
    EnableButtons();
}

void TChartGridNavigator::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomPlotNavigator::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FGrid.Get()) {
        FGrid = nullptr;
        EnableButtons();
    }
}

void TChartGridNavigator::EnableButtons() {
    if (ComponentState() & csDestroying)
        return;
    if (TCustomChartGrid* grid = FGrid) {
        UpdateButtons(grid->Row());
        return;
    }
    // Without a grid there is nothing to step through or edit.
    for (int i = 0; i < kPlotNavigateButtons; ++i)
        if (TPlotNavButton* button = Buttons(static_cast<TPlotNavigateBtn>(i)))
            button->SetEnabled(false);
}

void TChartGridNavigator::UpdateButtons(int ARow) {
    const int h = FGrid->HeaderRows();
    Buttons(nbFirst)->SetEnabled(ARow > h);
    Buttons(nbPrior)->SetEnabled(ARow > h);
    Buttons(nbNext)->SetEnabled(ARow < FGrid->RowCount() - 1);
    Buttons(nbLast)->SetEnabled(ARow < FGrid->RowCount() - 1);
    const bool insert = (FGrid->EditingAllowed() && !FGrid->EditorMode() && FGrid->Chart() &&
                         FGrid->Chart()->SeriesCount() > 0) ||
                        FGrid->Series() != nullptr;
    Buttons(nbInsert)->SetEnabled(insert);
    Buttons(nbDelete)->SetEnabled(FGrid->RowCount() > 1 && insert && FGrid->HasPoints());
    Buttons(nbEdit)->SetEnabled(insert);
    Buttons(nbPost)->SetEnabled(FGrid->EditorMode());
    Buttons(nbCancel)->SetEnabled(FGrid->EditorMode());
}

void TChartGridNavigator::BtnClick(TPlotNavigateBtn Index) {
    if (FGrid) {
        const int h = FGrid->HeaderRows(), last = FGrid->RowCount() - 1, row = FGrid->Row();
        switch (Index) {
        case nbFirst:
            if (row > h)
                FGrid->SetRow(h);
            break;
        case nbPrior:
            if (row > h)
                FGrid->SetRow(row - 1);
            break;
        case nbNext:
            if (row < last)
                FGrid->SetRow(row + 1);
            break;
        case nbLast:
            if (row < last)
                FGrid->SetRow(last);
            break;
        case nbInsert:
            FGrid->InsertRow();
            break;
        case nbDelete:
            FGrid->DeleteRow();
            break;
        case nbEdit:
            if (FGrid->CanFocus())
                FGrid->SetFocus();
            FGrid->StartEdit();
            break;
        case nbPost:
            FGrid->EndEdit(false);
            break;
        case nbCancel:
            FGrid->EndEdit(true);
            break;
        }
    }
    TCustomPlotNavigator::BtnClick(Index);
}

} // namespace chart
