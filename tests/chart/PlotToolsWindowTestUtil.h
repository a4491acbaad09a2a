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

struct TToolWindow {
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TLineSeries* Line = nullptr;

    // Points x = 0 .. Last with y = Curve(x); the form belongs to the application.
    TToolWindow(const std::string& Title, int Last, const std::function<double(int)>& Curve) {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(0, 0, 640, 480);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(10, 10, 600, 420);
        Chart->SetView3D(false);
        Chart->Legend()->SetVisible(false);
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
