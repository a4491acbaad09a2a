// The live window's sliders, spin edits and device list as a user sees them, with pictures of each left
// in test-output/app/polish for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/UnitLineSensor.h"
#include "platform/gfx/Surface.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/StandardClasses.h"
#include "tests/app/LiveWindowFixture.h"
#include "ui/controls/KvxCombo.h"
#include "ui/controls/KvxPanel.h"
#include "ui/controls/KvxSpin.h"
#include "ui/controls/KvxTrackBar.h"
#include "ui/office/KvxOfficePager.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;

namespace {

class LiveWindowControls : public LiveWindow {
protected:
    void Save(TControl* control, const std::string& name) {
        TTestDriver::SavePng(*driver.Render(control), TestOutputDir("app/polish") + "/" + name);
    }

    // Pixels of a control's picture that a full repaint of it paints otherwise.
    int StalePixels(TWinControl* control, const TImageSurface& shown) {
        control->Invalidate();
        auto fresh = driver.Render(control);
        int stale = 0;
        for (int y = 0; y < fresh->Height(); ++y)
            for (int x = 0; x < fresh->Width(); ++x)
                stale += TTestDriver::PixelOf(shown, x, y) != TTestDriver::PixelOf(*fresh, x, y);
        return stale;
    }
};

// The camera's shortest time is far below the range's end, so Home shortens "10000 µs" to "10 µs".
TEST_F(LiveWindowControls, IntegrationLabelAfterEndThenHomeShowsOnlyTheNewValue) {
    TfmLineSensor* w = OpenWithCamera();
    ASSERT_TRUE(w->btn_closedevice->Down()) << w->StatusText(0);
    driver.Click(w->tb_tint);
    driver.PressKey(VK_END);
    ASSERT_EQ(w->tb_tint->Position(), 10000);
    driver.Render(w->pn_inttime);
    driver.PressKey(VK_HOME);
    ASSERT_EQ(w->tb_tint->Position(), w->tb_tint->Min());
    Save(w->pn_inttime, "integration-label-end-home.png");
    EXPECT_EQ(StalePixels(w->tb_tint, *driver.Render(w->tb_tint)), 0);
}

// Every slider of the window, with its panel open, holds its groove and its thumb at both ends of its
// range inside itself, and stands inside its panel.
TEST_F(LiveWindowControls, EverySliderShowsItsWholeGrooveAndThumbInItsPanel) {
    TfmLineSensor* w = Open();
    for (ui::TKvxTrackBar* bar :
         {w->tb_tint, w->tb_offset, w->tb_gain, w->tb_fullscale, w->tb_sfttrigtime, w->tb_refreshinterval}) {
        SCOPED_TRACE(bar->Name());
        auto* panel = static_cast<ui::TKvxPanel*>(bar->Parent());
        panel->SetCollaps(false);
        driver.Pump();
        EXPECT_LE(bar->Top() + bar->Height(), panel->ClientHeight());
        const TRect client = bar->ClientRect();
        const TRect groove = bar->SliderRect();
        EXPECT_TRUE(groove.Top >= client.Top && groove.Bottom <= client.Bottom) << "groove at " << groove.Top;
        for (int end : {bar->Min(), bar->Max()}) {
            bar->SetPosition(end);
            const TRect thumb = bar->ThumbRect();
            EXPECT_TRUE(thumb.Top >= client.Top && thumb.Bottom <= client.Bottom &&
                        thumb.Left >= client.Left && thumb.Right <= client.Right)
                << "thumb at " << thumb.Left << "," << thumb.Top << " for " << end;
        }
    }
    w->tb_fullscale->SetPosition(1);
    Save(w->pn_adc, "adc-panel.png");
}

// A camera whose firmware has no soft trigger leaves its slider disabled; the picture shows it in the
// slider's disabled colours. The spin edits keep their text off the border, and the device list, empty
// and focused before any enumeration, is an empty field.
TEST_F(LiveWindowControls, DisabledSliderSpinEditAndEmptyDeviceList) {
    setenv("LUMCAM_FIRMWARE", "0x0113", 1);
    ScopeGuard firmware([] { unsetenv("LUMCAM_FIRMWARE"); });
    TfmLineSensor* w = Open();
    ASSERT_TRUE(w->cb_devices->Focused());
    Save(w->KvxDockPanel1, "empty-device-list.png");
    auto list = driver.Render(w->cb_devices);
    int highlighted = 0;
    for (int y = 0; y < list->Height(); ++y)
        for (int x = 0; x < list->Width(); ++x)
            highlighted += TTestDriver::PixelOf(*list, x, y) == ColorToRGB(clHighlight);
    EXPECT_EQ(highlighted, 0);

    driver.Click(w->btn_enum);
    driver.Pump();
    ASSERT_TRUE(w->btn_closedevice->Down()) << w->StatusText(0);
    EXPECT_FALSE(w->tb_sfttrigtime->Enabled());
    // Closed panels above make room for the soft-trigger panel at the default size.
    for (ui::TKvxPanel* above : {w->pn_mode, w->pn_inttime, w->pn_adc})
        above->SetCollaps(true);
    w->pn_sfttrig->SetCollaps(false);
    driver.Pump();
    Save(w->pn_sfttrig, "disabled-slider.png");

    w->KvxOfficePager1->SetActivePage(w->pg_signal);
    driver.Pump();
    Save(w->pn_average, "spin-edit.png");
}

} // namespace
