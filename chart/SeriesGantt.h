// The Gantt series: horizontal task bars from a start to an end date, one row per y value, with elbow
// connectors from the end of a task to the start of the task that follows it.
#pragma once

#include "chart/SeriesPoint.h"

namespace chart {

class TGanttSeries : public TPointSeries {
    PLAT_CLASS(TGanttSeries)
public:
    explicit TGanttSeries(plat::TComponent* AOwner);

    std::string EditorClassName() const override { return "TGanttSeriesEditor"; }

    // The connectors are drawn with the series' line pen.
    TChartPen* ConnectingPen() const { return Pen(); }
    void SetConnectingPen(TChartPen* Value) { SetPen(Value); }
    TChartValueList* StartValues() const { return XValues(); }
    void SetStartValues(TChartValueList* Value) { SetXValues(Value); }
    TChartValueList* EndValues() const { return FEndValues; }
    void SetEndValues(TChartValueList* Value) { FEndValues->Assign(Value); }
    // The index of the task each task leads to; -1 for none.
    TChartValueList* NextTask() const { return FNextTask; }
    void SetNextTask(TChartValueList* Value) { FNextTask->Assign(Value); }

    // A task from Start to End on row Y; it leads to no other task.
    int AddGantt(double Start, double End, double Y, const std::string& Label = std::string(),
                 TColor Color = AutoColor);
    // A new task has no next task unless the stored or copied point brings one. Tasks that lead to a task
    // behind the new one's place still lead to the same task.
    int AddPoint(double X, double Y, const std::string& Label = std::string(),
                 TColor Color = AutoColor) override;

    bool IsValidSourceOf(TChartSeries* Value) override;
    void DrawValue(int ValueIndex) override;
    void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) override;
    bool IsPointAt(int ValueIndex, int PX, int PY, int X, int Y) override;
    double MaxX() override;
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool Enabled) override;

private:
    // The pixel of the task's end on the horizontal axis.
    int EndPixel(int ValueIndex) { return CalcXPosValue(FEndValues->Items(ValueIndex)); }
    // NextTask rounded, or -1 when it names no point.
    int NextTaskIndex(int ValueIndex);

    TChartValueList* FEndValues;
    TChartValueList* FNextTask;
};

} // namespace chart
