// Shared by the tool tests that drive the mouse through the test driver: a flat chart on a shown form
// with a line series of one curve, for the pictures people look at.
#pragma once

#include <functional>
#include <string>

#include "PlotToolsTestUtil.h"
#include "chart/Series.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace charttest {

// A chart that counts its draws: dragging XOR feedback must not redraw the whole chart.
class TDrawCountingChart : public TChart {
public:
    using TChart::TChart;
    int Draws = 0;
    void DrawChart(const TRect& Rect) override {
        ++Draws;
        TChart::DrawChart(Rect);
    }
};

// Chart at (10, 10) in Width x Height on Form, sized to hold it; no legend, flat unless View3D.
inline void PlaceChart(TForm* Form, TChart* Chart, int Width, int Height, bool View3D = false) {
    Form->SetBounds(0, 0, Width + 40, Height + 60);
    Chart->SetParent(Form);
    Chart->SetBounds(10, 10, Width, Height);
    Chart->SetView3D(View3D);
    Chart->Legend()->SetVisible(false);
}

struct TToolWindow {
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TLineSeries* Line = nullptr;

    // Points x = 0 .. Last with y = Curve(x); the form belongs to the application.
    TToolWindow(const std::string& Title, int Last, const std::function<double(int)>& Curve) {
        Form = NewForm<TForm>(Application);
        Chart = new TChart(Form);
        PlaceChart(Form, Chart, 600, 420);
        Chart->Title()->Text()->Add(Title);
        Line = new TLineSeries(Form);
        for (int i = 0; i <= Last; ++i)
            Line->AddXY(i, Curve(i));
        Line->SetSeriesColor(clNavy);
        Chart->AddSeries(Line);
    }
    TPoint Screen(double X, double Y) const {
        return TTestDriver::ScreenPoint(
            Chart, TPoint(Chart->BottomAxis()->ValueToPixel(X), Chart->LeftAxis()->ValueToPixel(Y)));
    }
    // Into the folder of the chart engine's periphery pictures.
    static void SavePng(const TImageSurface& Image, const std::string& Name) {
        TTestDriver::SavePng(Image, TestOutputDir("chart-periphery") + "/" + Name);
    }
};

} // namespace charttest
