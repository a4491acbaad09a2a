// Series drawn inside an ellipse instead of against axes (TCircledSeries) and the pie series: slices in
// proportion to the absolute values, exploded, grouped into an "Other" slice with its own legend,
// shadowed, patterned, several pies in one chart, flat or as 3D slices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartLegend.h"
#include "chart/PlotCanvas.h"
#include "chart/PlotEngineSeries.h"

namespace chart {

// A series inside an ellipse: its circle rectangle comes from the chart rectangle (or fixed radii), it
// can be forced round, and it sets the chart's 3D view while it is in the chart.
class TCircledSeries : public TChartSeries {
    PLAT_CLASS(TCircledSeries)
public:
    explicit TCircledSeries(plat::TComponent* AOwner);
    ~TCircledSeries() override;

    // Circled, RotationAngle, the custom radii, CircleBackColor and Gradient, then the series part.
    void Assign(plat::TPersistent* Source) override;
    // Joining a chart sets its view, leaving gives the view back.
    void Added() override;
    void Removed() override;
    void SetActive(bool Value) override;
    void BeforeDestruction() override;
    bool UsesAxes() override { return false; }
    // The circle is drawn over the chart, not at a depth among its series.
    bool TakesDepthSlot() const override { return false; }

    TColor CircleBackColor() const { return FCircleBackColor; }
    void SetCircleBackColor(TColor Value) { SetColorProperty(FCircleBackColor, Value); }
    // The circle has a back colour of its own (neither automatic nor none).
    bool UsesCircleBackColor() const {
        return FCircleBackColor != AutoColor && FCircleBackColor != plat::clNone;
    }
    bool Circled() const { return FCircled; }
    void SetCircled(bool Value);
    int CustomXRadius() const { return FCustomXRadius; }
    void SetCustomXRadius(int Value);
    int CustomYRadius() const { return FCustomYRadius; }
    void SetCustomYRadius(int Value);
    int RotationAngle() const { return FRotationAngle; }
    // Stored modulo 360.
    void SetRotationAngle(int Value);
    double RotationRadians() const { return FRotationRadians; }
    TPlotGradient* Gradient() const { return FGradient.get(); }
    void SetGradient(TPlotGradient* Value) { FGradient->Assign(Value); }

    int XRadius() const { return FXRadius; }
    int YRadius() const { return FYRadius; }
    int CircleWidth() const { return FCircleWidth; }
    int CircleHeight() const { return FCircleHeight; }
    int CircleXCenter() const { return FCircleXCenter; }
    int CircleYCenter() const { return FCircleYCenter; }
    const TRect& CircleRect() const { return FCircleRect; }
    TView3DOptions* SavedView3D() const { return FSavedView3D.get(); }

    // The pixel of an angle (radians, counter-clockwise from 3 o'clock, plus the rotation) on an
    // ellipse of these radii around the circle's centre.
    TPoint AngleToPos(double Angle, double AXRadius, double AYRadius) const;
    // The circle's background: CircleBackColor, else white when monochrome, else the chart's back colour.
    TColor CalcCircleBackColor();
    // Makes the circle rectangle's sides even (at least 4) and takes its centre and size.
    void AdjustCircleRect();
    // Computes the circle rectangle for the current chart rectangle.
    void CalcCircleRect();

    void DoBeforeDrawValues() override;

protected:
    // The view a circled series of this kind shows its data in.
    virtual void SetOwnView3D(TView3DOptions* View) {}
    // Whether Series is of this series' family (an instance of this series' class).
    bool SameFamily(TChartSeries* Series) const;
    // Runs Action on every other series of the chart in this series' family.
    template <class F> void ForEachOfFamily(F Action);
    // Radii from the custom ones or the circle size; the rectangle from the centre and the radii.
    void CalcRadius();
    void DrawCircleBack();

    void SaveView3D();
    void RestoreView3D();

    TColor FCircleBackColor = AutoColor;
    bool FCircled = false;
    int FCustomXRadius = 0;
    int FCustomYRadius = 0;
    int FRotationAngle = 0;
    double FRotationRadians = 0;
    int FXRadius = 0;
    int FYRadius = 0;
    std::unique_ptr<TView3DOptions> FSavedView3D;
    int FCircleWidth = 0;
    int FCircleHeight = 0;
    int FCircleXCenter = 0;
    int FCircleYCenter = 0;
    TRect FCircleRect;
    std::unique_ptr<TPlotGradient> FGradient;
    bool FCircleRectDone = false;
};

class TPieSeries;

// One percent per point, owned by a pie: how far a slice moves out, or how high it stands in 3D.
class TSliceValueList {
public:
    explicit TSliceValueList(TPieSeries* Owner) : FOwner(Owner) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    // 0 beyond the list.
    int Value(int Index) const;
    // Grows the list as needed; repaints the pie when the value changes.
    void SetValue(int Index, int Value);
    void Assign(const TSliceValueList& Source) { FItems = Source.FItems; }
    void Clear() { FItems.clear(); }
    void Delete(int Index);
    // Exchanges two entries, growing the list to Size first.
    void Exchange(int Index1, int Index2, int Size);

private:
    TPieSeries* FOwner;
    std::vector<int> FItems;
};

enum TPieOtherStyle : uint8_t { poNone, poBelowPercent, poBelowValue };
enum TMultiPie : uint8_t { mpAutomatic, mpDisabled };

// The grouping of small slices into one "Other" slice.
class TPieOtherSlice : public plat::TPersistent {
    PLAT_CLASS(TPieOtherSlice)
public:
    explicit TPieOtherSlice(TPieSeries* Owner);
    ~TPieOtherSlice() override;

    void Assign(plat::TPersistent* Source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The legend of the grouped points, created hidden on first read.
    TChartLegend* Legend();
    bool HasLegend() const { return FLegend != nullptr; }
    void SetLegend(TChartLegend* Value);
    TPieOtherStyle Style() const { return FStyle; }
    void SetStyle(TPieOtherStyle Value);
    // "Other" while empty.
    std::string Text() const;
    const std::string& StoredText() const { return FText; }
    void SetText(const std::string& Value);
    bool IsTextStored() const { return !FText.empty(); }
    double Value() const { return FValue; }
    void SetValue(double Value);
    TPieSeries* Owner() const { return FOwner; }

private:
    TPieSeries* FOwner;
    TColor FColor = AutoColor;
    std::unique_ptr<TChartLegend> FLegend;
    TPieOtherStyle FStyle = poNone;
    std::string FText;
    double FValue = 0;
};

// The pie's shadow: grey by default.
class TPieShadow : public TPlotShadow {
    PLAT_CLASS(TPieShadow)
public:
    explicit TPieShadow(TNotifyEvent ChangeHandler = nullptr);
};

// The gradient of pie slices: radial, from white to the slice colour.
class TPieGradient : public TPlotGradient {
    PLAT_CLASS(TPieGradient)
public:
    explicit TPieGradient(TNotifyEvent ChangeHandler = nullptr);
};

// Each point a slice whose angle is proportional to the point's absolute value.
class TPieSeries : public TCircledSeries {
    PLAT_CLASS(TPieSeries)
public:
    // The x value of the point that holds the grouped values.
    static constexpr double OtherSliceX = 2147483647.0;
    static constexpr double GroupedX = -1.0;

    explicit TPieSeries(plat::TComponent* AOwner);
    ~TPieSeries() override;

    void Assign(plat::TPersistent* Source) override;
    std::string EditorClassName() const override { return "TPieSeriesEditor"; }

    // --- Settings ---
    int AngleSize() const { return FAngleSize; }
    void SetAngleSize(int Value);
    bool AutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { SetBooleanProperty(FAutoMarkPosition, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    int DarkPen() const { return FDarkPen; }
    void SetDarkPen(int Value) { SetIntegerProperty(FDarkPen, Value); }
    int DonutPercent() const { return FDonutPercent; }
    void SetDonutPercent(int Value) { SetIntegerProperty(FDonutPercent, Value); }
    TSliceValueList& ExplodedSlice() { return FExplodedSlice; }
    int ExplodeBiggest() const { return FExplodeBiggest; }
    void SetExplodeBiggest(int Value);
    TMultiPie MultiPie() const { return FMultiPie; }
    void SetMultiPie(TMultiPie Value);
    TPieOtherSlice* OtherSlice() const { return FOtherSlice.get(); }
    void SetOtherSlice(TPieOtherSlice* Value) { FOtherSlice->Assign(Value); }
    TPieShadow* Shadow() const { return FShadow.get(); }
    void SetShadow(TPieShadow* Value) { FShadow->Assign(Value); }
    TSliceValueList& SliceHeights() { return FSliceHeights; }
    bool UsePatterns() const { return FUsePatterns; }
    void SetUsePatterns(bool Value) { SetBooleanProperty(FUsePatterns, Value); }
    TChartPen* PiePen() const { return Pen(); }
    void SetPiePen(TChartPen* Value) { SetPen(Value); }
    TChartValueList* PieValues() const { return YValues(); }
    void SetPieValues(TChartValueList* Value) { SetYValues(Value); }

    // --- Geometry of the last draw ---
    struct TPieAngle {
        double StartAngle = 0;
        double MidAngle = 0;
        double EndAngle = 0;
    };
    const std::vector<TPieAngle>& Angles() const { return FAngles; }
    // Computes the angles of the visible points (radians, before the rotation).
    void CalcAngles();
    // The explode offset of slice ValueIndex, in pixels (x right, y up).
    void CalcExplodedOffset(int ValueIndex, int& OffsetX, int& OffsetY);
    // The grouped points (not drawn, listed only by the other slice's legend).
    bool IsGrouped(int ValueIndex) { return XValues()->Items(ValueIndex) == GroupedX; }
    int OtherSliceIndex();
    bool AnyExploded() const { return FAnyExploded; }

    // --- TChartSeries ---
    void PrepareForDraw() override;
    void CalcVisibleRange() override;
    void DoBeforeDrawValues() override;
    void DoAfterDrawValues() override;
    void DrawAllValues() override;
    void DrawValue(int ValueIndex) override;
    void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition* Position) override;
    int PointAtPixel(int X, int Y) override;
    int ScreenX(int ValueIndex) override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, plat::TBrushStyle& BrushStyle) override;
    void DrawLegendSymbol(int ValueIndex, const TRect& Rect) override;
    int LegendItemCount(TCustomChartLegend* Legend) override;
    int LegendSourceIndex(TCustomChartLegend* Legend, int Index) override;
    void ClearLists() override;
    void DeletePoint(int ValueIndex) override;
    void SwapValueIndex(int A, int B) override;
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    int NumSampleValues() override { return 8; }
    void PrepareForGallery(bool Enabled) override;
    void AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) override;
    void ApplyGallerySubType(int Index) override;
    void GallerySwitch3D(bool Value) override;

protected:
    void SetOwnView3D(TView3DOptions* View) override;

private:
    // The pattern of a slice: hatches cycling by index.
    static plat::TBrushStyle SlicePattern(int ValueIndex);
    bool UsesPatterns();
    // Gradient: the one the slice is filled through in 3D, or null.
    void DrawSlice(int ValueIndex, TPlotGradient* Gradient);
    void ApplyExplodeBiggest();
    // The slice height of a point in 3D.
    int SliceEndZ(int ValueIndex);
    // Index of this pie among the active pies of the chart, and their count.
    void MultiPieCell(int& Index, int& Count);
    bool IsMultiPieMember(TChartSeries* Series) const;

    int FAngleSize = 360;
    bool FAutoMarkPosition = true;
    bool FDark3D = true;
    int FDarkPen = 0;
    int FDonutPercent = 0;
    TSliceValueList FExplodedSlice;
    int FExplodeBiggest = 0;
    TMultiPie FMultiPie = mpAutomatic;
    std::unique_ptr<TPieOtherSlice> FOtherSlice;
    std::unique_ptr<TPieShadow> FShadow;
    TSliceValueList FSliceHeights;
    bool FUsePatterns = false;
    std::vector<int> FSortedSlices;
    TRect FSavedChartRect;
    bool FChartRectSaved = false;
    std::vector<TPieAngle> FAngles;
    int FSliceStartX = 0;
    int FSliceStartY = 0;
    int FEndX = 0;
    int FEndY = 0;
    bool FAnyExploded = false;
};

} // namespace chart
