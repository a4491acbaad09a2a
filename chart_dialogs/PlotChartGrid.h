// The chart data grid: the points of one series, or of every series of a chart, as a spreadsheet whose
// cells edit the points in place (values, labels, colours), with rows appended, inserted and deleted. It
// follows the chart's events. TChartGridNavigator is the navigator bar that steps through its rows.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/PlotEngineSeries.h"
#include "chart/PlotProcsPanel.h"
#include "chart_dialogs/PlotNavigator.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Grid.h"

namespace chart {

class TChartSeries;
class TChartValueList;
class TCustomAxisPanel;
class TCustomChart;
class TChartGridNavigator;

enum TChartGridShow : uint8_t { cgsAuto, cgsNo, cgsYes };
inline constexpr const char* kChartGridShowNames[] = {"cgsAuto", "cgsNo", "cgsYes"};
static_assert(std::size(kChartGridShowNames) == cgsYes + 1);

class TCustomChartGrid;
using TEditingCellEvent = plat::TEvent<void(TCustomChartGrid* Sender, int ACol, int ARow, bool& Allow)>;

class TCustomChartGrid : public plat::TCustomGrid, public IChartEventListener {
    PLAT_CLASS(TCustomChartGrid)
public:
    explicit TCustomChartGrid(plat::TComponent* AOwner);
    ~TCustomChartGrid() override;

    TCustomChart* Chart() const;
    void SetChart(TCustomChart* Value);
    TChartSeries* Series() const;
    // Shows this one series; the chart is no longer shown whole.
    void SetSeries(TChartSeries* Value);
    bool ShowColors() const { return FShowColors; }
    void SetShowColors(bool Value);
    bool ShowLabels() const { return FShowLabels; }
    void SetShowLabels(bool Value);
    TChartGridShow ShowXValues() const { return FShowXValues; }
    void SetShowXValues(TChartGridShow Value);
    bool Grid3D() const { return FGrid3D; }
    void SetGrid3D(bool Value);

    plat::TNotifyEvent OnChangeColor;
    TEditingCellEvent OnEditingCell;

    // Row operations of the navigator and the chart editor.
    void AppendRow();
    void InsertRow();
    void DeleteRow();
    void StartEdit();
    void EndEdit(bool Restore);
    // The colour of the point at the current colours cell, with its series; null without one.
    TChartSeries* CurrentColor(plat::TColor& Color);
    void SetCurrentColor(plat::TColor Color);
    void EditCurrentColor();
    bool HasPoints();
    int HeaderRows() const { return 2; }
    // The counts for the series and points as they stand now: the layout that series coming and going
    // called for, or that points come or gone since the last one call for, is done first.
    using TCustomGrid::ColCount;
    using TCustomGrid::RowCount;
    int ColCount();
    int RowCount();
    // Lays the grid out again and puts the current cell on the first data row.
    void Refresh();

    void HandleChartEvent(TPlotEvent& Event) override;

    // The text a cell shows: a value in its series' format, or in a short form where that format would
    // show it as zero. The editor opens on the value in full. The rows are those of the points as they
    // stand.
    std::string CellText(int ACol, int ARow);
    // The series and value list behind a value column, null for other columns.
    TChartSeries* ColumnSeries(int ACol, TChartValueList** List = nullptr) const;
    bool IsColorsColumn(int ACol) const { return FShowColors && ACol == 1; }
    bool IsLabelsColumn(int ACol) const { return FShowLabels && ACol == (FShowColors ? 2 : 1); }

    using TStateChangedEvent = plat::TEvent<void()>;
    using TCellSelectedEvent =
        plat::TEvent<void(TCustomChartGrid* Grid, int ACol, bool& CanSelect, int ARow)>;

protected:
    void Paint() override;
    void DrawCell(int ACol, int ARow, plat::TRect ARect, plat::TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string& Value) override;
    bool CanEditShow() override;
    bool CanEditAccept(int ACol, int ARow, const std::string& Value) override;
    bool CanEditModify() override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseMove(plat::TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, plat::TShiftState Shift) override;
    void DblClick() override;
    void Loaded() override;
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;
    void Dispatch(plat::TMessage& Message) override;

private:
    friend class TChartGridNavigator;
    struct TColumn {
        plat::TPersistentRef<TChartSeries> Series;
        TChartValueList* List = nullptr; // of Series, so gone with it
        bool FirstOfSeries = false;
        int Points = 0; // in the first column of a series: its point count as laid out
    };
    // What an open cell editor edits, taken as it opened: series coming and going move the columns, and
    // the edit has to stay with its own point or be dropped, never land in what took its column.
    // Points going in or out before the edited one move it to another row: the edit follows it there.
    struct TEditTarget {
        plat::TPersistentRef<TChartSeries> Series; // empty for the labels column, which edits every series
        TChartValueList* List = nullptr;
        int Index = -1;   // the row's point index as the edit opened
        TPointMark Point; // an existing point (of the first shown series for labels), moving with it
        bool Labels = false;
        bool ExistingPoint = false; // a point that goes takes its edit with it
        std::string Cell;           // the cell as the user saw it when the edit opened, "Y, row 3"
    };
    // The series shown, but for Leaving.
    std::vector<TChartSeries*> ShownSeries(const plat::TComponent* Leaving = nullptr) const;
    bool ShowsXValues(TChartSeries* Series) const;
    // The series a cell edits: the value column's, or for the labels column the first shown one.
    TChartSeries* EditedSeries(int ACol) const;
    // Lays the columns and rows out for the series shown but FLeaving, which is on its way out. An open
    // editor stays on its own cell, wherever that went, or closes unstored when its point went.
    void Layout();
    // Series came, went or changed: one layout follows at the next paint or look at the counts, however
    // many changes came before it.
    void LayoutSoon(const plat::TComponent* Leaving = nullptr);
    // What is shown is chosen anew: no series is on its way out of it.
    void ForgetLeaving();
    // Lays out when a layout is due, or when points came or went since the last one (points need not
    // be announced) and the rows or the X columns no longer fit them; values changed since show.
    void FollowData();
    // The shown series' count of value changes (ValueChanges): what FollowData compares.
    uint64_t ShownValueChanges() const;
    // Whether the layout still fits the points, looking only at Changed's columns when all changes since
    // the last look were Changed's: a loop that writes a series at each column and asks the counts at
    // each turn costs a look at that series each turn, not at every column.
    bool LayoutFitsPoints(const TChartSeries* Changed = nullptr);
    // A series' point count as laid out moved from Was to Now: the most points of a series follows.
    // False when the series that had the most have fewer now, which a walk over them all must tell.
    bool FollowMostPoints(int Was, int Now);
    void TakeEditTarget(int ACol, int ARow);
    // The column of the open edit's point in the current layout; -1 when its series or point went.
    int EditTargetColumn() const;
    // The point index of the open edit's row as the points stand now; -1 when its point went.
    int EditTargetIndex() const;
    // What of the open edit went (or is going) since it opened: its point, its whole series, or nothing.
    enum TEditLoss { elNothing, elPoint, elSeries };
    TEditLoss EditTargetLoss() const;
    // The edit of Cell ended without its text (or colour) reaching its point, because Went (the point or
    // its series) went meanwhile: the user is told so. Soon: once the editor has closed (which a paint may
    // do), from the message queue.
    void TellEditLost(const std::string& Cell, TEditLoss Went, const std::string& Lost);
    void TellEditLostSoon(const std::string& Cell, TEditLoss Went, const std::string& Lost);
    bool IsEditTarget(int ACol, int ARow) const;
    // Opens the editor again on the moved cell of the edit, with the text typed so far.
    void ReopenEditor(int ACol, int ARow, const std::string& Typed);
    void StateChanged();
    void LinkChart(TCustomAxisPanel* Value);
    bool EditingAllowed() const;
    // The colour of one point, when the series still has it.
    void StorePointColor(TChartSeries* Series, int Index, plat::TColor Color);
    bool IsDataRow(int ARow) const { return ARow >= HeaderRows() && ARow < RowCount(); }
    // The value of a value cell's point, with its series and value list; false for other cells and for
    // cells without a point.
    bool CellValue(int ACol, int ARow, double& Value, TChartSeries** Series, TChartValueList** List) const;
    // Null points are added to the series until the index exists.
    void PadWithNulls(TChartSeries* Series, int Index);
    // The grid's own changes of points keep the tallies of X values; any other change drops them.
    void AddPointTallied(TChartSeries* Series, const std::function<int()>& Add);
    void StoreXTallied(TChartSeries* Series, int Index, double Value);
    void DropXTally(TChartSeries* Series);
    // Stores a committed cell text; false when it was refused (with a message) or had nowhere to go.
    bool StoreText(int ACol, int ARow, const std::string& Value);
    // The number (or date) Text gives a value cell; false, the user told why, when it gives none. True
    // with Value untouched for an empty text and for cells that hold no values.
    bool ReadCellValue(int ACol, int ARow, const std::string& Text, double& Value);
    // A value cell as the user sees it: its column's title (with its series' title when several series
    // show) and its row's number, "Y, row 3".
    std::string CellName(int ACol, int ARow) const;

    plat::TPersistentRef<TCustomChart> FChart;
    plat::TPersistentRef<TChartSeries> FSeries;
    plat::TPersistentRef<TCustomAxisPanel> FLinkedChart; // the chart listened to
    bool FShowColors = false;
    bool FShowLabels = true;
    TChartGridShow FShowXValues = cgsAuto;
    bool FGrid3D = false;
    std::string FEditStartText;
    bool FNewPoint = false;
    TEditTarget FEditTarget;
    bool FLayoutDue = false;
    bool FLayingOut = false;
    bool FPainting = false;
    // ShownValueChanges as the rows were last found to fit the points.
    uint64_t FValueChangesSeen = 0;
    // The series whose removal the chart announced last, still in its list until the announcement is
    // over; compared, never read.
    const plat::TComponent* FLeaving = nullptr;
    bool FDiscardingEdit = false; // the editor is closing without its text being stored
    // What a posted TellEditLostSoon tells: the cell, what went and what did not reach it.
    std::string FLostCell, FLostText;
    TEditLoss FLostWent = elNothing;
    bool FDestroying = false;
    std::vector<TColumn> FColumns;  // by grid column; empty entries for the fixed, colours and labels columns
    std::vector<bool> FShowsX;      // by shown series, as the last layout found
    std::vector<int> FFirstColumns; // by shown series, its first column (-1 for none), as laid out
    // The most points a shown series has as last looked at, and how many series have that many.
    int FMostPoints = 0;
    int FSeriesWithMost = 0;
    // Of a series, how many of its first Points X values differ from their index: whether it has custom X
    // values, without reading every point again for each row added or cell typed.
    struct TXTally {
        int Points = 0;
        int Differing = 0;
    };
    mutable std::unordered_map<const TChartSeries*, TXTally> FXTallies;
    int FOwnChanges = 0; // above 0 while the grid changes points itself
    plat::TPersistentRef<TChartGridNavigator> FNavigator;
    TStateChangedEvent FOnStateChanged;
    TCellSelectedEvent FOnCellSelected;
};

class TChartGrid : public TCustomChartGrid {
    PLAT_CLASS(TChartGrid)
public:
    using TCustomChartGrid::TCustomChartGrid;
};

// A navigator bar over a chart grid's rows: first, prior, next, last, and the row edits.
class TChartGridNavigator : public TCustomPlotNavigator {
    PLAT_CLASS(TChartGridNavigator)
public:
    explicit TChartGridNavigator(plat::TComponent* AOwner);
    ~TChartGridNavigator() override;

    TCustomChartGrid* Grid() const;
    void SetGrid(TCustomChartGrid* Value);
    void EnableButtons() override;

protected:
    void BtnClick(TPlotNavigateBtn Index) override;
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    void UpdateButtons(int ARow);
    plat::TPersistentRef<TCustomChartGrid> FGrid;
};

} // namespace chart
