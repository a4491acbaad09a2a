// The calculation functions a series can carry: sum, subtract, multiply, divide, high, low, average,
// median, mode and a function computed by an event. The base (TPlotFunction) groups the source points;
// these give the value of a group and of one point index over several sources.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chart/PlotEngineSeries.h"

namespace chart {

// Sum of the values.
class TAddPlotFunction : public TPlotFunction {
    PLAT_CLASS(TAddPlotFunction)
public:
    using TPlotFunction::TPlotFunction;
    double Calculate(TChartSeries* Source, int First, int Last) override;
    double CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) override;
};

// Folds the values of several sources at one index from the first source's on.
class TManySeriesPlotFunction : public TPlotFunction {
    PLAT_CLASS(TManySeriesPlotFunction)
public:
    using TPlotFunction::TPlotFunction;
    double CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) override;
    virtual double CombineValues(double SoFar, double Value) { return 0; }
};

class TSubtractPlotFunction : public TManySeriesPlotFunction {
    PLAT_CLASS(TSubtractPlotFunction)
public:
    using TManySeriesPlotFunction::TManySeriesPlotFunction;
    double CombineValues(double SoFar, double Value) override { return SoFar - Value; }
};

class TMultiplyPlotFunction : public TManySeriesPlotFunction {
    PLAT_CLASS(TMultiplyPlotFunction)
public:
    using TManySeriesPlotFunction::TManySeriesPlotFunction;
    double CombineValues(double SoFar, double Value) override { return SoFar * Value; }
};

// A divisor of 0 is passed over.
class TDividePlotFunction : public TManySeriesPlotFunction {
    PLAT_CLASS(TDividePlotFunction)
public:
    using TManySeriesPlotFunction::TManySeriesPlotFunction;
    double CombineValues(double SoFar, double Value) override { return Value == 0 ? SoFar : SoFar / Value; }
};

class THighPlotFunction : public TPlotFunction {
    PLAT_CLASS(THighPlotFunction)
public:
    using TPlotFunction::TPlotFunction;
    double Calculate(TChartSeries* Source, int First, int Last) override;
    double CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) override;
};

class TLowPlotFunction : public TPlotFunction {
    PLAT_CLASS(TLowPlotFunction)
public:
    using TPlotFunction::TPlotFunction;
    double Calculate(TChartSeries* Source, int First, int Last) override;
    double CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) override;
};

// Mean of the values; null points count only with IncludeNulls.
class TAveragePlotFunction : public TPlotFunction {
    PLAT_CLASS(TAveragePlotFunction)
public:
    using TPlotFunction::TPlotFunction;
    std::string EditorClassName() const override { return "TAverageFuncEditor"; }
    double Calculate(TChartSeries* Source, int First, int Last) override;
    double CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) override;
    bool IncludeNulls() const { return FIncludeNulls; }
    void SetIncludeNulls(bool Value) { SetAndRecalculate(FIncludeNulls, Value); }

private:
    bool FIncludeNulls = true;
};

class TCustomPlotFunction;
// Asked for y at x; Y holds the previous point's y (0 for the first).
using TCalculateEvent = plat::TEvent<void(TCustomPlotFunction* Sender, double X, double& Y)>;

// NumPoints points from StartX on, Period apart, whose y values the application's handler computes;
// it needs no source.
class TCustomPlotFunction : public TPlotFunction {
    PLAT_CLASS(TCustomPlotFunction)
public:
    explicit TCustomPlotFunction(plat::TComponent* AOwner);
    std::string EditorClassName() const override { return "TCustomFunctionEditor"; }
    void AddPoints(TChartSeries* Source) override;
    int NumPoints() const { return FNumPoints; }
    void SetNumPoints(int Value) { SetAndRecalculate(FNumPoints, Value); }
    double StartX() const { return FStartX; }
    void SetStartX(double Value) { SetAndRecalculate(FStartX, Value); }

    TCalculateEvent OnCalculate;

private:
    int FNumPoints = 100;
    double FStartX = 0;
};

// Collects the values in ascending order and takes a result from them.
class TCustomSortedFunction : public TPlotFunction {
    PLAT_CLASS(TCustomSortedFunction)
public:
    using TPlotFunction::TPlotFunction;
    double Calculate(TChartSeries* Source, int First, int Last) override;
    double CalculateManyValue(const std::vector<TChartSeries*>& Sources, int Index) override;
    // The result from values in ascending order (equal values in the order they were collected).
    virtual double SortedValue(std::span<const double> Sorted) { return 0; }
    bool IncludeNulls() const { return FIncludeNulls; }
    void SetIncludeNulls(bool Value) { SetAndRecalculate(FIncludeNulls, Value); }

private:
    double ResultOf(std::vector<double>& Values);
    bool FIncludeNulls = true;
};

// The middle value, or the mean of the two middle values of an even count.
class TMedianPlotFunction : public TCustomSortedFunction {
    PLAT_CLASS(TMedianPlotFunction)
public:
    using TCustomSortedFunction::TCustomSortedFunction;
    double SortedValue(std::span<const double> Sorted) override;
};

// The most frequent value; of equally frequent ones the smallest.
class TModePlotFunction : public TCustomSortedFunction {
    PLAT_CLASS(TModePlotFunction)
public:
    using TCustomSortedFunction::TCustomSortedFunction;
    double SortedValue(std::span<const double> Sorted) override;
};

// Registers the function classes with the streaming and, in gallery order, with the series registry;
// the unit does it at start, and a program calls it to be sure the unit is linked.
void RegisterStandardFunctions();

} // namespace chart
