// The arrow series: one arrow per point, from its (x, y) to its end position.
#pragma once

#include "chart/SeriesPoint.h"

namespace chart {

// Describes a point series in which a point has two positions, a start and an end. The start is
// held in the inherited X and Y lists and the end in two lists of its own, all read with one
// index. StartPixel and EndPixel turn the two positions into screen points.
class TArrowSeries : public TPointSeries {
    PLAT_CLASS(TArrowSeries)
public:
    explicit TArrowSeries(plat::TComponent* AOwner);

    std::string EditorClassName() const override { return "TArrowSeriesEditor"; }
    bool ShowsPointer() const override { return false; }

    // The head's size is the pointer's.
    int ArrowHeight() const { return FPointer->VertSize(); }
    void SetArrowHeight(int Value) { FPointer->SetVertSize(Value); }
    int ArrowWidth() const { return FPointer->HorizSize(); }
    void SetArrowWidth(int Value) { FPointer->SetHorizSize(Value); }
    // The body's width in percent of the head's.
    int ArrowPercent() const { return FArrowPercent; }
    void SetArrowPercent(int Value) { SetIntegerProperty(FArrowPercent, Value); }
    // The start lists are the inherited X and Y lists under another name, so a change made through
    // either name shows in both.
    TChartValueList* StartXValues() const { return XValues(); }
    void SetStartXValues(TChartValueList* Value) { SetXValues(Value); }
    TChartValueList* StartYValues() const { return YValues(); }
    void SetStartYValues(TChartValueList* Value) { SetYValues(Value); }
    TChartValueList* EndXValues() const { return FEndXValues; }
    // The contents go over through Assign while the list pointer stays, so the caller's list is
    // not adopted.
    void SetEndXValues(TChartValueList* Value) { FEndXValues->Assign(Value); }
    TChartValueList* EndYValues() const { return FEndYValues; }
    void SetEndYValues(TChartValueList* Value) { FEndYValues->Assign(Value); }

    int AddArrow(double X0, double Y0, double X1, double Y1, const std::string& Label = std::string(),
                 TColor Color = AutoColor);

    bool IsValidSourceOf(TChartSeries* Value) override;
    void DrawValue(int ValueIndex) override;
    double MaxX() override;
    double MinX() override;
    double MaxY() override;
    double MinY() override;
    int PointAtPixel(int X, int Y) override;
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool Enabled) override;

private:
    TPoint StartPixel(int ValueIndex) { return TPoint(ScreenX(ValueIndex), ScreenY(ValueIndex)); }
    TPoint EndPixel(int ValueIndex) {
        return TPoint(CalcXPosValue(FEndXValues->Items(ValueIndex)),
                      CalcYPosValue(FEndYValues->Items(ValueIndex)));
    }

    // Entry i belongs to the same arrow as entry i of X and Y.
    TChartValueList* FEndXValues;
    TChartValueList* FEndYValues;
    int FArrowPercent = 50;
};

} // namespace chart
