// The program's windows as it starts (the About box, the main window and the forms made with them), in
// a program folder of the test's own, so that lumcam.Ini and the error log land there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/LumetraProgram.h"
#include "app/UnitAbout.h"
#include "app/UnitMain.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"

class ProgramWindows : public ::testing::Test {
protected:
    ProgramWindows() = default;
    // The program started on a headless screen of that size.
    explicit ProgramWindows(plat::TSize Screen) : Driver(Screen) {}

    void SetUp() override {
        Folder = plat::TestOutputDir("app") + "/main/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        plat::SetProgramFolderOverride(Folder);
        RegisterLumetraClasses();
        CreateLumetraForms();
        fmMain->Show();
        Driver.Pump();
    }
    void TearDown() override {
        plat::SetProgramFolderOverride("");
        fmMain = nullptr;
        fmAbout = nullptr;
    }

    // Where the pictures for people to look at go.
    static std::string PolishPng(const std::string& Name) {
        const std::string folder = plat::TestOutputDir("app") + "/polish";
        std::filesystem::create_directories(folder);
        return folder + "/" + Name;
    }

    plat::TTestDriver Driver;
    std::string Folder;
};
