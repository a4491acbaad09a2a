// The live window as the program holds it, for the tests of the live window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/CameraDefs.h"
#include "app/UnitAbout.h"
#include "app/UnitLineSensor.h"
#include "chart/PlotTools.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/StandardClasses.h"
#include "ui/controls/KvxPanel.h"
#include "ui/office/KvxOfficePager.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/ToolbarsClasses.h"

// The lines of a text whose lines end in CR, as the settings box writes them.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1)
        lines.push_back(text.substr(start, cr - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The live window as the program holds it: an MDI child of a main window, after the About box that owns
// the application styler, talking to the simulated camera.
class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A settings file of its own, absent at the start: every window begins from the defaults. Each test
        // has its folder, for tests run side by side.
        const std::string folder = plat::TestOutputDir("app") + "/livewin/" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
        std::filesystem::remove(folder + "/lumcam.Ini");
        plat::SetProgramFolderOverride(folder);
        plat::RegisterStandardClasses();
        ui::RegisterToolbarsClasses();
        chart::RegisterChartToolClasses();
        ASSERT_TRUE(library.LoadFrom(LUMCAM_LIBRARY_DIR)) << library.ErrorMessage();
        TfmLineSensor::SetDefaultCameraLibrary(&library);
        about = plat::NewForm<TfmAbout>(plat::Application);
        main = plat::NewForm<plat::TForm>(plat::Application);
        main->SetFormStyle(plat::fsMDIForm);
        main->SetCaption("Lumetra");
        main->SetBounds(0, 0, 1280, 860);
        plat::Application->SetMainForm(main);
        main->Show();
    }
    void TearDown() override {
        if (fmLineSensor != nullptr) {
            if (library.ls_currentdeviceindex() >= 0)
                library.ls_closedevice();
            fmLineSensor->Free();
        }
        TfmLineSensor::SetDefaultCameraLibrary(nullptr);
        plat::SetProgramFolderOverride("");
    }

    TfmLineSensor* Open() {
        auto* window = plat::NewForm<TfmLineSensor>(main);
        driver.Pump();
        return window;
    }

    // Brings a page of the left pager to the front and opens a collapsed panel, as the user does before
    // reaching its controls.
    void Reach(ui::pager::TKvxOfficePage* page, ui::TKvxPanel* panel = nullptr) {
        fmLineSensor->KvxOfficePager1->SetActivePage(page);
        if (panel != nullptr)
            panel->SetCollaps(false);
        driver.Pump();
    }

    // Enumerates and opens the first camera as the user does.
    TfmLineSensor* OpenWithCamera() {
        TfmLineSensor* w = Open();
        driver.Click(w->btn_enum);
        driver.Pump();
        return w;
    }

    // Lets the acquisition run, with the clock moving, until the shown frame passes the check.
    bool WaitForDisplay(const std::function<bool()>& shown) {
        for (int i = 0; i < 400; ++i) {
            driver.Advance(120, 20);
            if (shown())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    plat::TTestDriver driver;
    TCameraLibrary library;
    TfmAbout* about = nullptr;
    plat::TForm* main = nullptr;
};
