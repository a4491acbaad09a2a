// A series that draws one figure (rectangle, ellipse, lines, triangles, cube, pyramids ...) between two
// corner points given in axis values or in pixels, with optional text lines inside.
#pragma once

#include <cstdint>
#include <memory>

#include "chart/PlotCanvas.h"
#include "chart/PlotEngineSeries.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/TextAlignment.h"

namespace chart {

enum TChartShapeStyle : uint8_t {
    chasRectangle,
    chasCircle,
    chasVertLine,
    chasHorizLine,
    chasTriangle,
    chasInvertTriangle,
    chasLine,
    chasDiamond,
    chasCube,
    chasCross,
    chasDiagCross,
    chasStar,
    chasPyramid,
    chasInvertPyramid
};

// What the corner values mean: both corners in axis values, both in pixels, or the first in axis values
// and the second a size in pixels from it.
enum TChartShapeXYStyle : uint8_t { xysPixels, xysAxis, xysAxisOrigin };

enum TPlotVertAlign : uint8_t { vaTop, vaCenter, vaBottom };

class TChartShape : public TChartSeries {
    PLAT_CLASS(TChartShape)
public:
    explicit TChartShape(plat::TComponent* AOwner);
    ~TChartShape() override;

    void Assign(plat::TPersistent* Source) override;
    std::string EditorClassName() const override { return "TChartShapeEditor"; }

    plat::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(plat::TAlignment Value);
    TPlotFont* Font() const { return FFont.get(); }
    void SetFont(TPlotFont* Value) { FFont->Assign(Value); }
    TPlotGradient* Gradient() const { return FGradient.get(); }
    void SetGradient(TPlotGradient* Value) { FGradient->Assign(Value); }
    bool RoundRectangle() const { return FRoundRectangle; }
    void SetRoundRectangle(bool Value) { SetBooleanProperty(FRoundRectangle, Value); }
    TChartShapeStyle Style() const { return FStyle; }
    void SetStyle(TChartShapeStyle Value);
    plat::TStrings* Text() const { return FText.get(); }
    virtual void SetText(plat::TStrings* Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { SetBooleanProperty(FTransparent, Value); }
    TPlotVertAlign VertAlign() const { return FVertAlign; }
    void SetVertAlign(TPlotVertAlign Value);
    TChartShapeXYStyle XYStyle() const { return FXYStyle; }
    void SetXYStyle(TChartShapeXYStyle Value);

    // The x and y values of points 0 and 1; a shape with fewer points reads 0.
    double X0() { return CornerValue(XValues(), 0); }
    void SetX0(double Value) { SetCornerValue(XValues(), 0, Value); }
    double Y0() { return CornerValue(YValues(), 0); }
    void SetY0(double Value) { SetCornerValue(YValues(), 0, Value); }
    double X1() { return CornerValue(XValues(), 1); }
    void SetX1(double Value) { SetCornerValue(XValues(), 1, Value); }
    double Y1() { return CornerValue(YValues(), 1); }
    void SetY1(double Value) { SetCornerValue(YValues(), 1, Value); }

    // The shape's rectangle in pixels as the corners give it, not normalised.
    virtual TRect ShapeRect();
    // ShapeRect with left <= right and top <= bottom, a pixel wider or higher when it has no extent.
    TRect DrawingRect();

    void SetSeriesColor(TColor Value) override;
    bool UsesAxes() override { return FXYStyle != xysPixels; }
    bool SharesDepth() override { return false; }
    // A figure placed in pixels is drawn flat in front, outside the chart's depth.
    bool TakesDepthSlot() const override { return FXYStyle != xysPixels; }
    bool IsValidSourceOf(TChartSeries* Value) override;
    void DrawValue(int ValueIndex) override;
    void DrawLegendSymbol(int ValueIndex, const TRect& Rect) override;
    int PointAtPixel(int X, int Y) override;
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool Enabled) override;
    void AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) override;
    void ApplyGallerySubType(int Index) override;

private:
    double CornerValue(TChartValueList* List, int Index);
    void SetCornerValue(TChartValueList* List, int Index, double Value);
    // Pen, brush and background mode for the figure.
    void PrepareCanvas(TCanvas3D& Canvas);
    // The figure in R (Line from point 0 to point 1 of Corners) flat or in depth.
    void DrawShape(TCanvas3D& Canvas, bool Is3D, const TRect& R, const TRect& Corners);
    void DrawText(TCanvas3D& Canvas, const TRect& R);

    plat::TAlignment FAlignment = plat::taCenter;
    std::unique_ptr<TPlotFont> FFont;
    std::unique_ptr<TPlotGradient> FGradient;
    bool FRoundRectangle = false;
    TChartShapeStyle FStyle = chasCircle;
    std::unique_ptr<plat::TStringList> FText;
    bool FTransparent = false;
    TPlotVertAlign FVertAlign = vaCenter;
    TChartShapeXYStyle FXYStyle = xysAxis;
};

} // namespace chart
