// Two series tools: a picture stretched behind a series (or over the whole axis range), and a clip that
// keeps a series' drawing inside the rectangle of its two axes.
#pragma once

#include <memory>
#include <string>

#include "chart/PlotEngineTools.h"
#include "platform/gfx/Graphic.h"

namespace chart {

// Draws its picture over the value rectangle its series covers, before the series are drawn.
class TChartImageTool : public TPlotCustomToolSeries {
    PLAT_CLASS(TChartImageTool)
public:
    explicit TChartImageTool(plat::TComponent* AOwner);
    ~TChartImageTool() override;

    std::string Description() const override;
    std::string EditorClassName() const override { return "TChartImageToolEditor"; }
    void ChartEvent(TChartToolEvent Kind) override;
    void SetSeries(TChartSeries* Value) override;

    plat::TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(plat::TPicture* Value) { FPicture->Assign(Value); }

    // Where the picture goes: the series' value range, or the range of the tool's axes without one.
    TRect PictureRect() const;

private:
    void DrawPicture();
    std::unique_ptr<plat::TPicture> FPicture;
};

// Takes over its series' BeforeDrawValues and AfterDrawValues: the series draws clipped to the pixels
// of its horizontal and vertical axes, also when the axes show less than the chart rectangle.
class TClipSeriesTool : public TPlotCustomToolSeries {
    PLAT_CLASS(TClipSeriesTool)
public:
    explicit TClipSeriesTool(plat::TComponent* AOwner);
    ~TClipSeriesTool() override;

    std::string Description() const override;
    void SetSeries(TChartSeries* Value) override;
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    void ReleaseSeries();
    void AddClip();
    void RemoveClip();
    bool FClipped = false;
};

} // namespace chart
