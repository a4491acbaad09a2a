// The area series: the region between the line of the points and an origin filled, alone or stacked,
// upright or lying along the y axis.
#pragma once

#include <iterator>

#include "chart/Series.h"

namespace chart {

// How the area series of a chart pile up: a view of the series' stack mode.
enum TMultiArea : uint8_t { maNone, maStacked, maStacked100 };
inline constexpr const char* kMultiAreaNames[] = {"maNone", "maStacked", "maStacked100"};
static_assert(std::size(kMultiAreaNames) == maStacked100 + 1);

// Filled down to the axis end, to the series stacked below, or to a fixed origin value.
class TAreaSeries : public TCustomSeries {
    PLAT_CLASS(TAreaSeries)
public:
    explicit TAreaSeries(plat::TComponent* AOwner);

    // The TCustomSeries assignment, then area and line both drawn; the origin comes only from an area
    // series, and the pointer of any other kind is not taken.
    void Assign(plat::TPersistent* Source) override;
    std::string EditorClassName() const override { return "TAreaSeriesEditor"; }

    TMultiArea MultiArea() const;
    void SetMultiArea(TMultiArea Value);
    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value) { SetBooleanProperty(FUseYOrigin, Value); }
    double YOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value);

    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, plat::TBrushStyle& BrushStyle) override;
    void DrawLegendSymbol(int ValueIndex, const TRect& Rect) override;
    // Stacked areas are drawn base first, so each one lies over the one it stands on.
    bool DrawSeriesForward() override;
    int OriginPosition(int ValueIndex) override;
    // With the fixed origin the value axis reaches it.
    double MaxX() override;
    double MaxY() override;
    double MinX() override;
    double MinY() override;

    void PrepareForGallery(bool FunctionVariant) override;
    void AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) override;
    void ApplyGallerySubType(int Index) override;

private:
    bool FUseYOrigin = false;
    double FYOrigin = 0;
};

// The gradient of a horizontal area runs across the chart, along the values.
class THorizAreaGradient : public TPlotGradient {
    PLAT_CLASS(THorizAreaGradient)
public:
    explicit THorizAreaGradient(TNotifyEvent ChangeHandler = nullptr);
};

// The area with x and y exchanged: points ordered by y, filled from the left axis.
class THorizAreaSeries : public TAreaSeries {
    PLAT_CLASS(THorizAreaSeries)
public:
    explicit THorizAreaSeries(plat::TComponent* AOwner);

    // Marks sit right of the point, vertically centred.
    void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) override;
    int NumSampleValues() override { return 10; }
};

} // namespace chart
