// What the tests of the chart editor's legend, panel, titles and walls pages share: a chart, a host form
// with one tab to embed a page in as the chart editor does, the user's ways to pick and type, and the
// page's picture for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "chart/Chart.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "platform/backend/InputCodes.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"
#include "tests/chart_dialogs/PageHost.h"

class EditorPageTest : public ::testing::Test {
protected:
    plat::TTestDriver Driver;
    TPageHost Host{"Page", 430, 320};
    chart::TChart* Chart = nullptr;

    void SetUp() override {
        plat::RegisterStandardClasses();
        chart::RegisterChartDialogClasses();
        Chart = new chart::TChart(Host.Form);
        Chart->SetName("Chart1");
    }

    // Borderless and client-aligned in the host's tab, shown: as the chart editor embeds its pages.
    void Embed(plat::TCustomForm* Page) {
        Page->SetParentColor(true);
        Page->SetBorderStyle(plat::bsNone);
        Page->SetAlign(plat::alClient);
        Page->SetParent(Host.Sheet);
        Page->Show();
        Driver.Pump();
    }

    // The page becomes visible again (as when the editor's tree puts it back on screen): its show handler
    // re-reads its object.
    void ShowAgain(plat::TCustomForm* Page) {
        Page->Hide();
        Driver.Pump();
        Page->Show();
        Driver.Pump();
    }

    // Picks a combo box row with the keyboard, as the user does.
    void Choose(plat::TComboBox* Combo, int Row) {
        Combo->SetFocus();
        Driver.PressKey(plat::VK_HOME);
        for (int i = 0; i < Row; ++i)
            Driver.PressKey(plat::VK_DOWN);
        Driver.Pump();
        ASSERT_EQ(Combo->ItemIndex(), Row);
    }

    void Type(plat::TEdit* Edit, const std::string& Text) { TypeInto(Driver, Edit, Text); }

    // The host's picture in build/test-output/chart-editor/pages/pages1-<name>.png.
    void Picture(const std::string& Name) {
        Driver.Pump();
        const std::string dir = plat::TestOutputDir("chart-editor/pages");
        plat::TTestDriver::SavePng(*Driver.Render(Host.Form), dir + "/pages1-" + Name + ".png");
    }
};
