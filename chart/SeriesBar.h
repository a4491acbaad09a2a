// Bar series: each point a bar from an origin to its value, upright on the x axis or lying along the
// y axis. The bar series of one chart cooperate: side by side, stacked per stack group, stacked to 100
// percent, or one series stacking its own points. Bars come in 13 shapes, flat or as 3D solids.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "chart/PlotCanvas.h"
#include "chart/PlotEngineSeries.h"

namespace chart {

enum TBarStyle : uint8_t {
    bsRectangle,
    bsPyramid,
    bsInvPyramid,
    bsCilinder,
    bsEllipse,
    bsArrow,
    bsRectGradient,
    bsCone,
    bsBevel,
    bsSlantCube,
    bsDiamond,
    bsInvArrow,
    bsInvCone
};

enum TMultiBar : uint8_t { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };

extern const char* const kBarStyleNames[13];
extern const char* const kMultiBarNames[6];

class TCustomBarSeries;

using TGetBarStyleEvent = plat::TEvent<void(TCustomBarSeries* Sender, int ValueIndex, TBarStyle& Style)>;

// The gradient of bsRectGradient bars; Relative scales each bar's end colour by its value.
class TBarSeriesGradient : public TCustomPlotGradient {
    PLAT_CLASS(TBarSeriesGradient)
public:
    explicit TBarSeriesGradient(TNotifyEvent ChangeHandler = nullptr);

    void Assign(plat::TPersistent* Source) override;

    bool Relative() const { return FRelative; }
    void SetRelative(bool Value);
    // The direction the owning kind starts with: upright bars top to bottom, lying bars left to right.
    // The direction is stored only when it differs.
    void SetDefaultDirection(TGradientDirection Value);
    bool IsDirectionStored() const { return FDirection != FDefaultDirection; }

private:
    bool FRelative = false;
    TGradientDirection FDefaultDirection = gdTopBottom;
};

class TCustomBarSeries : public TChartSeries {
    PLAT_CLASS(TCustomBarSeries)
public:
    explicit TCustomBarSeries(plat::TComponent* AOwner);
    ~TCustomBarSeries() override;

    void Assign(plat::TPersistent* Source) override;
    std::string EditorClassName() const override { return "TBarSeriesEditor"; }
    // Takes MultiBar and SideMargins from the first bar series of the family in the chart.
    void SetParentChart(TCustomAxisPanel* Value) override;

    // --- Settings ---
    bool AutoBarSize() const { return FAutoBarSize; }
    void SetAutoBarSize(bool Value) { SetBooleanProperty(FAutoBarSize, Value); }
    bool AutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { SetBooleanProperty(FAutoMarkPosition, Value); }
    TChartBrush* BarBrush() const { return Brush(); }
    void SetBarBrush(TChartBrush* Value) { SetBrush(Value); }
    TChartPen* BarPen() const { return Pen(); }
    void SetBarPen(TChartPen* Value) { SetPen(Value); }
    TBarStyle BarStyle() const { return FBarStyle; }
    void SetBarStyle(TBarStyle Value);
    int BarWidthPercent() const { return FBarWidthPercent; }
    void SetBarWidthPercent(int Value) { SetIntegerProperty(FBarWidthPercent, Value); }
    int BevelSize() const { return FBevelSize; }
    void SetBevelSize(int Value) { SetIntegerProperty(FBevelSize, Value); }
    int ConePercent() const { return FConePercent; }
    void SetConePercent(int Value) { SetIntegerProperty(FConePercent, Value); }
    int CustomBarWidth() const { return FCustomBarWidth; }
    void SetCustomBarWidth(int Value) { SetIntegerProperty(FCustomBarWidth, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    int DepthPercent() const { return FDepthPercent; }
    void SetDepthPercent(int Value) { SetIntegerProperty(FDepthPercent, Value); }
    TBarSeriesGradient* Gradient() const { return FGradient.get(); }
    void SetGradient(TBarSeriesGradient* Value) { FGradient->Assign(Value); }
    TMultiBar MultiBar() const { return FMultiBar; }
    // Also given to every bar series of the chart of the same class family.
    void SetMultiBar(TMultiBar Value);
    int OffsetPercent() const { return FOffsetPercent; }
    void SetOffsetPercent(int Value) { SetIntegerProperty(FOffsetPercent, Value); }
    bool SideMargins() const { return FSideMargins; }
    // Also given to every bar series of the chart of the same class family.
    void SetSideMargins(bool Value);
    int StackGroup() const { return FStackGroup; }
    void SetStackGroup(int Value) { SetIntegerProperty(FStackGroup, Value); }
    TChartHiddenPen* TickLines() const { return FTickLines.get(); }
    void SetTickLines(TChartHiddenPen* Value) { FTickLines->Assign(Value); }
    // Percent, 0..100.
    int Transparency() const { return FTransparency; }
    void SetTransparency(int Value);
    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value) { SetBooleanProperty(FUseYOrigin, Value); }
    double YOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value) { SetDoubleProperty(FYOrigin, Value); }

    TGetBarStyleEvent OnGetBarStyle;

    // --- Working state of a draw ---
    const TRect& BarBounds() const { return FBarBounds; }
    int NumBars() const { return FNumBars; }
    int MaxBarPoints() const { return FMaxBarPoints; }
    int OrderPos() const { return FOrderPos; }
    int PreviousCount() const { return FPreviousCount; }
    int BarSize() const { return FBarSize; }
    TColor CurrentBarColor() const { return FCurrentBarColor; }

    // --- Operations the kinds refine ---
    virtual int BarPixelOffset() { return 0; }
    virtual int BarPixelWidth() { return 0; }
    // The gallery offers the stack sub-types.
    virtual bool GalleryStackTypes() { return true; }
    // The value the bar of point ValueIndex starts from: the stack below it (of every series of the
    // stack with All), the points before it when the series stacks itself, else YOrigin.
    virtual double BarOrigin(int ValueIndex, bool All);
    // One tick line across the current bar at Pixel of the value axis.
    virtual void DrawTickLine(int Pixel, TBarStyle Style);

    // Computes the bar size from the category axis; called before margins and drawing.
    void CalcBarSize();
    // The pixel on the value axis where the bar of ValueIndex ends (its origin side).
    int BarEndPixel(int ValueIndex);
    // The pixel on the value axis of the bar's far end.
    int BarTopPixel(int ValueIndex);
    // The pixel on the category axis where the bar starts (left or top).
    int BarStartPixel(int ValueIndex);
    // Bounds of the bar of a point, as drawn.
    virtual TRect CalcBarBounds(int ValueIndex) = 0;
    // The bar shape of a point for drawing: BarStyle after OnGetBarStyle.
    TBarStyle GetBarStyle(int ValueIndex);
    // The bar of ValueIndex covers the pixel.
    bool BarContains(int ValueIndex, int X, int Y);

    // --- TChartSeries ---
    void PrepareForDraw() override;
    void CalcZOrder() override;
    void CalcDepthPositions() override;
    bool SharesDepth() override;
    bool DrawsMarksLast() override { return FMultiBar == mbStacked || FMultiBar == mbStacked100; }
    void CalcVisibleRange() override;
    void DrawAllValues() override;
    void DrawValue(int ValueIndex) override;
    int PointAtPixel(int X, int Y) override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, plat::TBrushStyle& BrushStyle) override;
    void DrawLegendSymbol(int ValueIndex, const TRect& Rect) override;
    int NumSampleValues() override;
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool FunctionVariant) override;
    void AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) override;
    void ApplyGallerySubType(int Index) override;

protected:
    // Bars stand on the x axis (TBarSeries) or lie along the y axis.
    bool Upright() const { return FYMandatory; }
    TChartAxis* CategoryAxis() const { return FYMandatory ? GetHorizAxis() : GetVertAxis(); }
    TChartAxis* ValueAxis() const { return MandatoryAxis(); }
    int CategoryPixel(double Value) { return FYMandatory ? CalcXPosValue(Value) : CalcYPosValue(Value); }
    // The series' place in the chart's series list.
    int SeriesIndex();
    // Adds to Sums[0 .. Last - First] the values of points First .. Last of the series of this stack
    // group before this one (of all with All) that have the sign of this series' own value there.
    void AddStackBelow(int First, int Last, bool All, double* Sums);
    // Sum of the stacked range: the extreme of BarOrigin + value over the points, from Start on.
    double StackedExtreme(double Start, bool Largest);
    double StackedMax();
    double StackedMin();
    // The room the marks need beyond the bar ends on the value axis; 0 without marks.
    virtual int MarksRoom() = 0;
    // Draws the bar of the current bounds; Start and End are the value-axis pixels, smaller first.
    virtual void DrawBar(int ValueIndex, int Start, int End) = 0;
    // The canvas set up in the bar's pen and brush.
    void PrepareBarCanvas();
    // A flat rectangular bar; one too thin to fill shows as a line or an outline in its colour.
    void DrawFlatRectangle(const TRect& R);
    // A flat figure of the bar, or one at the middle depth in 3D with AtMiddle.
    void DrawBarPolygon(std::initializer_list<TPoint> Points, bool AtMiddle);
    // The room beside the outer bars along the category axis, added to both ends.
    void AddCategoryMargins(int& Low, int& High);
    // The room the marks need beyond the bar ends: Low is the margin at the value axis' low end.
    void AddValueMargins(int& Low, int& High);
    // The category axis' extent: the slots of side-all bars, the series' own slot when it stacks on
    // itself, else Plain.
    double CategoryMax(double Plain);
    double CategoryMin(double Plain);
    // The shape of Style in R, standing on R's bottom or lying from R's left.
    void DrawBarShape(TBarStyle Style, const TRect& R, bool Upright);
    // What follows the shape: the gradient or bevel of their styles, then the tick lines.
    void FinishBar(int ValueIndex, const TRect& Rect, TBarStyle Style, int Start, int End);
    // The gradient of the current bar into Rect (2D) or onto the projected front face (3D).
    void FillBarGradient(int ValueIndex, const TRect& Rect);
    void DrawBevel(const TRect& Rect);
    // Every tick of the value axis strictly inside the bar gets a line across it.
    void DrawTickLines(int Start, int End, TBarStyle Style);
    bool Chart3D() const;

    bool FAutoBarSize = false;
    bool FAutoMarkPosition = true;
    TBarStyle FBarStyle = bsRectangle;
    int FBarWidthPercent = 70;
    int FBevelSize = 1;
    int FConePercent = 0;
    bool FDark3D = true;
    int FDepthPercent = 100;
    std::unique_ptr<TBarSeriesGradient> FGradient;
    TMultiBar FMultiBar = mbSide;
    int FOffsetPercent = 0;
    bool FSideMargins = true;
    int FStackGroup = 0;
    std::unique_ptr<TChartHiddenPen> FTickLines;
    int FTransparency = 0;
    bool FUseYOrigin = true;
    double FYOrigin = 0;
    TRect FBarBounds;
    int FNumBars = 0;
    int FMaxBarPoints = 0;
    int FOrderPos = 1;
    int FPreviousCount = 0;
    int FBarSize = 0;
    int FCustomBarWidth = 0;
    TColor FCurrentBarColor = plat::clNone;
    // The stack sums of every point while the series draws all its bars in one pass.
    bool FPassSums = false;
    std::vector<double> FPassBelow;
    std::vector<double> FPassAll;
};

// Upright bars standing on the horizontal axis.
class TBarSeries : public TCustomBarSeries {
    PLAT_CLASS(TBarSeries)
public:
    explicit TBarSeries(plat::TComponent* AOwner);

    // The canvas' text height.
    int MarkDistance();

    TRect CalcBarBounds(int ValueIndex) override;
    void DrawBar(int ValueIndex, int Top, int Bottom) override;
    void DrawTickLine(int Pixel, TBarStyle Style) override;

    void GetHorizMargins(int& LeftMargin, int& RightMargin) override;
    void GetVertMargins(int& TopMargin, int& BottomMargin) override;
    int ScreenX(int ValueIndex) override;
    int ScreenY(int ValueIndex) override;
    double MaxX() override;
    double MinX() override;
    double MaxY() override;
    double MinY() override;
    bool DrawSeriesForwardAt(int ValueIndex) override;
    void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) override;

protected:
    int MarksRoom() override;
};

// Bars lying along the vertical axis, growing to the right from their origin.
class THorizBarSeries : public TCustomBarSeries {
    PLAT_CLASS(THorizBarSeries)
public:
    explicit THorizBarSeries(plat::TComponent* AOwner);

    // The width of that point's mark, of the widest visible mark for -1.
    int MarkDistance(int ValueIndex);

    TRect CalcBarBounds(int ValueIndex) override;
    void DrawBar(int ValueIndex, int Left, int Right) override;
    void DrawTickLine(int Pixel, TBarStyle Style) override;

    void GetHorizMargins(int& LeftMargin, int& RightMargin) override;
    void GetVertMargins(int& TopMargin, int& BottomMargin) override;
    int ScreenX(int ValueIndex) override;
    int ScreenY(int ValueIndex) override;
    double MaxX() override;
    double MinX() override;
    double MaxY() override;
    double MinY() override;
    bool DrawSeriesForwardAt(int ValueIndex) override;
    void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) override;

protected:
    int MarksRoom() override;
};

} // namespace chart
