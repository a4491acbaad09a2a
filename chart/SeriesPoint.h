// The point (scatter) series: a symbol per point, no lines. The Gantt, arrow and bubble series build on
// it.
#pragma once

#include "chart/Series.h"

namespace chart {

// Symbols only: the pointer shown, no line, no area, and the marks sitting on the point.
class TPointSeries : public TCustomSeries {
    PLAT_CLASS(TPointSeries)
public:
    explicit TPointSeries(plat::TComponent* AOwner);

    // The TCustomSeries assignment; a point series stays a point series whatever it copied.
    void Assign(plat::TPersistent* Source) override;
    std::string EditorClassName() const override { return "TSeriesPointerEditor"; }

    // The pointer style sub-types of the gallery apply; kinds whose symbol is not the pointer say no.
    virtual bool ShowsPointer() const { return true; }

    // The transparency of a point series is that of its symbols.
    int GetTransparency() override;
    void SetTransparency(int Value) override;
    // Each symbol takes its point's colour, so the pointer's own colour gives way.
    void SetColorEachPoint(bool Value) override;

    void PrepareForGallery(bool FunctionVariant) override;
    void AddGallerySubTypes(const TChartSubGalleryProc& AddSubChart) override;
    void ApplyGallerySubType(int Index) override;

private:
    void SetPointSettings();
};

} // namespace chart
