// What a chart window needs around it on the headless display, as the program gives it: the classes its
// layout names, the About box's styler the layout refers to, and an MDI frame to be a child of.
#pragma once

#include "chart/PlotTools.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/StandardClasses.h"
#include "ui/controls/ControlsClasses.h"
#include "ui/drawing/DrawingClasses.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/toolbars/ToolbarsClasses.h"

struct TChartWindowHost {
    plat::TTestDriver Driver;
    plat::TForm* About = nullptr;
    plat::TForm* MdiFrame = nullptr;

    TChartWindowHost() {
        plat::RegisterStandardClasses();
        ui::RegisterControlsClasses();
        ui::RegisterDrawingClasses();
        ui::RegisterToolbarsClasses();
        chart::RegisterChartToolClasses();
        chart::RegisterChartDialogClasses();
        About = plat::NewForm<plat::TForm>(plat::Application);
        About->SetName("fmAbout");
        (new ui::TKvxAppStyler(About))->SetName("KvxAppStyler1");
        MdiFrame = plat::NewForm<plat::TForm>(plat::Application);
        MdiFrame->SetFormStyle(plat::fsMDIForm);
        MdiFrame->SetBounds(0, 0, 1280, 800);
        MdiFrame->Show();
        Driver.Pump();
    }
    ~TChartWindowHost() {
        delete MdiFrame;
        delete About;
    }
    TChartWindowHost(const TChartWindowHost&) = delete;
    TChartWindowHost& operator=(const TChartWindowHost&) = delete;
};
