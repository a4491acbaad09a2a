// The chart document the analysis benchmarks load: frames of a colour each, their y a saw of 50 counts
// above 100, shifted from frame to frame.
#pragma once

#include <string>

#include "analysis/ChartDocument.h"
#include "analysis/UnitChart.h"
#include "bench/analysis/FrameColors.h"

namespace lumetra::bench {

// Frames of Points points; with FallingX their X runs downward, as an x scale of negative slope gives.
inline TChartDocument FrameDocument(int Frames, int Points, bool FallingX = false) {
    TChartDocument doc;
    doc.XAxis = {"Pixel", "0"};
    doc.YAxis = {"Counts", "0"};
    doc.ReferenceMax = TfmChart::NoReferenceMax;
    for (int f = 0; f < Frames; ++f) {
        TChartDocumentFrame& frame = doc.Frames.emplace_back();
        frame.Title = "FRAME " + std::to_string(f + 1);
        frame.Color = DistinctFrameColor(f);
        for (int i = 0; i < Points; ++i) {
            frame.X.push_back(FallingX ? Points - 1 - i : i);
            frame.Y.push_back(100 + (f * 7 + i * 13) % 50);
        }
        frame.MaxYValue = 149;
    }
    return doc;
}

} // namespace lumetra::bench
