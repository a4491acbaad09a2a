// The grid band tool: stripes between the grid lines of one axis, painted with two alternating brushes
// behind the series.
#pragma once

#include <memory>
#include <string>

#include "chart/PlotCanvas.h"
#include "chart/PlotEngineTools.h"

namespace chart {

// The brush of one band: a colour or hatch over a background colour, or a gradient, optionally
// transparent.
class TGridBandBrush : public TChartBrush {
    PLAT_CLASS(TGridBandBrush)
public:
    explicit TGridBandBrush(TNotifyEvent ChangeHandler = nullptr);
    ~TGridBandBrush() override;

    void Assign(plat::TPersistent* Source) override;

    // clNone: the colour of the chart's back wall.
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TPlotGradient* Gradient() const { return FGradient.get(); }
    void SetGradient(TPlotGradient* Value) { FGradient->Assign(Value); }
    TPlotTransparency Transparency() const { return FTransparency; }
    void SetTransparency(TPlotTransparency Value);

private:
    TColor FBackColor = plat::clNone;
    std::unique_ptr<TPlotGradient> FGradient;
    TPlotTransparency FTransparency = 0;
};

// Fills the stripes between consecutive grid lines of its axis with Band1 and Band2 in turn. It paints
// when the axis is about to draw its grid, so the stripes lie under the grid lines and the series.
class TGridBandTool : public TPlotCustomToolAxis {
    PLAT_CLASS(TGridBandTool)
public:
    explicit TGridBandTool(plat::TComponent* AOwner);
    ~TGridBandTool() override;

    std::string Description() const override;
    std::string EditorClassName() const override { return "TGridBandToolEdit"; }
    void SetAxis(TChartAxis* Value) override;
    void SetParentChart(TCustomAxisPanel* Value) override;

    TGridBandBrush* Band1() const { return FBand1.get(); }
    void SetBand1(TGridBandBrush* Value) { FBand1->Assign(Value); }
    TGridBandBrush* Band2() const { return FBand2.get(); }
    void SetBand2(TGridBandBrush* Value) { FBand2->Assign(Value); }

private:
    // Takes the tool's painting off the axis it was put on.
    void Unhook();
    void DrawBands(TChartAxis* Sender);
    void DrawStripe(TChartAxis* Axis, TGridBandBrush* Band, int A, int B);
    std::unique_ptr<TGridBandBrush> FBand1;
    std::unique_ptr<TGridBandBrush> FBand2;
};

} // namespace chart
