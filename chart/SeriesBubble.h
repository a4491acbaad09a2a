// The bubble series: a circle per point whose size is a third value, the radius in axis units.
#pragma once

#include "chart/SeriesPoint.h"

namespace chart {

class TBubbleSeries : public TPointSeries {
    PLAT_CLASS(TBubbleSeries)
public:
    explicit TBubbleSeries(plat::TComponent* AOwner);

    void Assign(plat::TPersistent* Source) override;
    std::string EditorClassName() const override { return "TBubbleSeriesEditor"; }

    TChartValueList* RadiusValues() const { return FRadiusValues; }
    void SetRadiusValues(TChartValueList* Value) { FRadiusValues->Assign(Value); }
    // Round bubbles sized by the vertical axis; else ellipses whose width follows the horizontal axis.
    bool Squared() const { return FSquared; }
    void SetSquared(bool Value) { SetBooleanProperty(FSquared, Value); }

    int AddBubble(double X, double Y, double Radius, const std::string& Label = std::string(),
                  TColor Color = AutoColor);

    bool IsValidSourceOf(TChartSeries* Value) override;
    TPlotGradient* GetGradient() override { return FPointer->Gradient(); }
    void PreparePointer(int ValueIndex) override;
    void DrawValue(int ValueIndex) override;
    void DrawLegendSymbol(int ValueIndex, const TRect& Rect) override;
    bool IsPointAt(int ValueIndex, int PX, int PY, int X, int Y) override;
    double MaxY() override;
    double MinY() override;
    double MaxZ() override;
    double MinZ() override;
    int NumSampleValues() override { return 8; }
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool Enabled) override;

private:
    TChartValueList* FRadiusValues;
    bool FSquared = true;
};

} // namespace chart
