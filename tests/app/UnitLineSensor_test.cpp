/*
 * Works the live camera window through its controls and handlers, and checks what reaches the
 * simulated camera, the status line, the settings box and the chart. The static text and range
 * helpers come first and need no window; the LiveWindow fixture gives the other tests a driver, a
 * library and Open or OpenWithCamera. A test shapes its camera beforehand with environment
 * variables, or by putting lambdas in place of the library's entry points. Frames come from
 * DisplayFrame or direct writes to the series where exact values matter, and from running
 * acquisition in the tests that start the camera.
 */
#include "app/UnitLineSensor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/CameraDefs.h"
#include "app/UnitAbout.h"
#include "chart/Chart.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"
#include "tests/app/LiveWindowFixture.h"
#include "ui/controls/KvxCombo.h"
#include "ui/controls/KvxDirectoryEdit.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxPanel.h"
#include "ui/controls/KvxSpin.h"
#include "ui/controls/KvxTrackBar.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/KvxOfficePager.h"
#include "ui/office/KvxOfficePagerStylers.h"
#include "ui/office/KvxOfficeStatusBar.h"
#include "ui/office/KvxOfficeStatusBarStylers.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStylers.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;

namespace {

// Sets simulator variables for a scope; the library reads them when the window initialises it.
class TScopedEnv {
public:
    // Overwrites a value already set, and the destructor removes the variable instead of bringing
    // the earlier value back, so two scopes for the same name must not be nested.
    TScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (const auto& [name, value] : vars) {
            FNames.push_back(name);
            setenv(name, value, 1);
        }
    }
    ~TScopedEnv() {
        for (const std::string& name : FNames)
            unsetenv(name.c_str());
    }

private:
    // Own copies, so that the destructor does not depend on the caller's pointers.
    std::vector<std::string> FNames;
};

TEST(LiveWindowTexts, FrequencyGainOffsetAndRangesInTheUsersLocale) {
    // The period is in microseconds, so the frequency is 1000000 / period: 500 gives 2000 Hz,
    // shown as 2.00 kHz, and 1053 gives 949.67 Hz. A period of 0 has no frequency and gives an
    // empty text.
    const struct {
        uint32_t Period;
        const char* Text;
    } frequencies[] = {
        {0, ""}, {500, "2.00 kHz"}, {1, "1.00 MHz"}, {2000000, "0.50 Hz"}, {1053, "949.67 Hz"}};
    for (const auto& c : frequencies)
        EXPECT_EQ(TfmLineSensor::FrequencyText(c.Period), c.Text) << c.Period;
    {
        // Puts the format settings back at the end of the block, so the expectations further down
        // see the decimal point again.
        TScopedFormatSettings comma;
        FormatSettings().DecimalSeparator = ',';
        EXPECT_EQ(TfmLineSensor::FrequencyText(500), "2,00 kHz");
        EXPECT_EQ(Format("%.4f", {double(TfmLineSensor::GainOfRegister(21))}), "1,3846");
    }

    // The gains fit 6 / (1 + 5 * (63 - r) / 63): register 21 gives 6 / 4.3333 = 1.3846. Registers
    // outside 0 to 63 count as the nearer end, so -5 acts as 0 and 70 as 63.
    const struct {
        int Register;
        const char* Gain;
    } gains[] = {{0, "1.0000"}, {21, "1.3846"}, {63, "6.0000"}, {-5, "1.0000"}, {70, "6.0000"}};
    for (const auto& c : gains)
        EXPECT_EQ(Format("%.4f", {double(TfmLineSensor::GainOfRegister(c.Register))}), c.Gain) << c.Register;

    // The register holds the size in its low eight bits and the sign as 256: position -250 becomes
    // 256 + 250 = 506. A step is 1.2 mV, so 250 steps are 300 mV, and 255, which would be 306 mV,
    // is held at 300.
    EXPECT_EQ(TfmLineSensor::OffsetRegisterOfPosition(-250), 506);
    EXPECT_EQ(TfmLineSensor::OffsetRegisterOfPosition(250), 250);
    EXPECT_EQ(TfmLineSensor::OffsetRegisterOfPosition(0), 0);
    EXPECT_FLOAT_EQ(TfmLineSensor::OffsetOfRegister(506), -300.0f);
    EXPECT_FLOAT_EQ(TfmLineSensor::OffsetOfRegister(255), 300.0f) << "clamped";
    EXPECT_FLOAT_EQ(TfmLineSensor::OffsetOfRegister(256 + 10), -12.0f);

    // The smallest range that holds the time is chosen, its end included: 2000 still fits the
    // first integration range, but needs the 5000 one for the soft trigger. Where no range is long
    // enough both index and maximum are 0; index 0 is also the first range, so only the maximum
    // tells the two apart.
    const struct {
        int64_t Time;
        int IntIndex;
        int32_t IntMax;
        int SoftIndex;
        int32_t SoftMax;
    } ranges[] = {
        {750, 0, 2000, 1, 1000}, {7000, 2, 10000, 3, 10000}, {25000000, 10, 30000000, 0, 0},
        {40000000, 0, 0, 0, 0},  {2000, 0, 2000, 2, 5000},   {1000000, 6, 1000000, 7, 1000000},
    };
    for (const auto& c : ranges) {
        EXPECT_EQ(TfmLineSensor::IntegrationRangeIndexFor(c.Time), c.IntIndex) << c.Time;
        EXPECT_EQ(TfmLineSensor::IntegrationRangeMaxFor(c.Time), c.IntMax) << c.Time;
        EXPECT_EQ(TfmLineSensor::SoftTriggerRangeIndexFor(c.Time), c.SoftIndex) << c.Time;
        EXPECT_EQ(TfmLineSensor::SoftTriggerRangeMaxFor(c.Time), c.SoftMax) << c.Time;
    }
    // The integration table ends at index 10. An index outside a table gives the range the window
    // opens with: 10 ms here, 1 ms for the soft trigger.
    EXPECT_EQ(TfmLineSensor::IntegrationRangeMax(11), 10000) << "outside the table";
    EXPECT_EQ(TfmLineSensor::SoftTriggerRangeMax(-1), 1000) << "outside the table";

    EXPECT_EQ(TfmLineSensor::PowerOfTen(-9), 1e-9);
    EXPECT_EQ(TfmLineSensor::PowerOfTen(99), 1e30) << "the exponent is limited";
    EXPECT_EQ(TfmLineSensor::PowerOfTen(-99), 1e-30);
}

TEST_F(LiveWindow, OpensWithItsDefaultsAndRegistersAsTheLiveSource) {
    TfmLineSensor* w = Open();
    EXPECT_EQ(fmLineSensor, w);
    // The window announces itself to the rest of the program through this global, and series and
    // chart are reached through it.
    EXPECT_EQ(LiveFrameSource(), w);
    EXPECT_EQ(LiveFrameSource()->LiveSeries(), w->Series1);
    EXPECT_EQ(LiveFrameSource()->LiveChart(), w->Chart1);
    EXPECT_EQ(w->Caption(), "Zevi Zezaru");
    EXPECT_EQ(w->StatusText(0), "APPLICATION INITIALIZED");
    EXPECT_NE(w->LibraryReady, 0);

    // Without a settings file the x axis runs from 0 at pixel 0 to the pixel count at the last pixel.
    ASSERT_EQ(w->Series1->Count(), 2048);
    EXPECT_DOUBLE_EQ(w->XFirst(), 0.0);
    EXPECT_DOUBLE_EQ(w->XLast(), 2048.0);
    // A little above 65535, the largest 16-bit count, so that a saturated frame stays below the
    // upper edge. For 8-bit frames the limit is 270 over 255.
    EXPECT_EQ(w->Chart1->LeftAxis()->Maximum(), 66000.0);
    EXPECT_FALSE(w->Series2->Active());
    EXPECT_EQ(w->Series1->Title(), "Data");
    EXPECT_EQ(w->Series2->Title(), "Dark Frame");
    EXPECT_EQ(w->cb_mode->Text(), "Free Running");
    EXPECT_EQ(w->cb_trange->Text(), "10 ms");
    EXPECT_EQ(w->cb_sfttrigtime_range->Text(), "1 ms");
    EXPECT_EQ(w->cb_168BitMode->ItemIndex(), 1) << "16-bit frames until a camera says otherwise";
    // The cursors start in the middle, less and plus a twentieth of the range; the edits show the pixel
    // each stands on and the x there (2048 / 2047 per pixel).
    EXPECT_DOUBLE_EQ(w->ChartTool4->Value(), 921.6);
    // The cursor at 921.6 lies on pixel 921.6 * 2047 / 2048 = 921.15, rounded to 921, whose x is
    // 921 * 2048 / 2047 = 921.45. The second cursor at 1126.4 gives pixel 1126 and x 1126.55 in
    // the same way.
    EXPECT_EQ(w->ed_1value->Text(), "921.45");
    EXPECT_EQ(w->ed_2value->Text(), "1126.55");
    EXPECT_EQ(w->ed_1pixel->Text(), "921");
    // The two escaped bytes are the micro sign in UTF-8.
    EXPECT_EQ(w->tb_tint->TrackLabel()->Format(), "%d \xC2\xB5s");
    EXPECT_EQ(w->KvxOfficeStatusBar1->Panels()->GetItem(1)->Text(), "FPS:");
    EXPECT_EQ(w->KvxOfficeStatusBar1->Panels()->GetItem(3)->Text(), "MEM:");
    EXPECT_EQ(w->btn_enum->Caption(), "EnumDevices");
    EXPECT_FALSE(w->btn_closedevice->Enabled());

    // Other tests pick lines of this box by position, such as 0 for the mode, 3 for the gain, 6
    // for the resolution and 8 for the scan count, so a new line in between shifts their indexes.
    const std::vector<std::string> box = {"Mode:         Free Running",  "Int. Time:    1053 \xC2\xB5s",
                                          "Trig. Time:   500 \xC2\xB5s", "Gain:          1.0000 V/V",
                                          "Offset:        0.0 mV",       "Full Scale:   4V",
                                          "Resolution:  16Bit",          "Acc Active: NO",
                                          "Accu:          1 Scans",      "Average:     NO"};
    EXPECT_EQ(Lines(w->ChartTool14->Text()), box);
    EXPECT_EQ(w->ChartTool14->Text().find('\n'), std::string::npos) << "lines end with CR alone";

    // Both globals must be cleared with the window, or their readers would be left with a pointer
    // to a freed form.
    w->Free();
    EXPECT_EQ(fmLineSensor, nullptr);
    EXPECT_EQ(LiveFrameSource(), nullptr);
}

// The numbers the window starts with are shown in the user's locale.
TEST_F(LiveWindow, OpensWithItsNumbersInTheUsersLocale) {
    TScopedFormatSettings comma;
    // Set before Open, because the labels and edits checked here are written while the window is
    // being made.
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    TfmLineSensor* w = Open();
    EXPECT_EQ(w->tb_offset->TrackLabel()->Format(), "Offset: 0,0 mV");
    EXPECT_EQ(w->tb_gain->TrackLabel()->Format(), "Gain: 1,0000 V/V");
    EXPECT_EQ(w->ed_1value->Text(), "921,45");
    EXPECT_EQ(w->ed_2value->Text(), "1126,55");
    const std::vector<std::string> box = Lines(w->SettingsBoxText());
    EXPECT_EQ(box[3], "Gain:          1,0000 V/V");
    EXPECT_EQ(box[4], "Offset:        0,0 mV");
}

TEST_F(LiveWindow, WithoutTheCameraLibraryOpensAndSaysWhy) {
    TCameraLibrary missing;
    ASSERT_FALSE(missing.LoadFile("/nonexistent/liblumcam32.so"));
    // Set before Open, so that the new window takes this library and not the one that loaded.
    TfmLineSensor::SetDefaultCameraLibrary(&missing);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the window opens.
    std::ofstream(SettingsFilePath("lumcam.Ini")) << "[USB]\nEPTimeOut=250\n";
    TfmLineSensor* w = Open();
    EXPECT_EQ(w->LibraryReady, 0);
    EXPECT_EQ(w->StatusText(0), missing.ErrorMessage());
    EXPECT_FALSE(missing.ErrorMessage().empty());
    driver.Click(w->btn_enum);
    EXPECT_EQ(w->StatusText(0), missing.ErrorMessage());
    EXPECT_EQ(w->cb_devices->Items()->Count(), 0);
    // Starts as false, so that true can only come from the handler.
    bool canClose = false;
    w->FormCloseQuery(w, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(TIniFile(SettingsFilePath("lumcam.Ini")).ReadInteger("USB", "EPTimeOut", 0), 250)
        << "the user's time-out is kept";
    // The library is a local of this test, so the window that uses it is freed here and not left
    // for the fixture.
    w->Free();
}

TEST_F(LiveWindow, WithoutACameraSaysSo) {
    TScopedEnv env{{"LUMCAM_DEVICES", "0"}};
    TfmLineSensor* w = Open();
    driver.Click(w->btn_enum);
    EXPECT_EQ(w->StatusText(0), "NO USB DEVICES ATTACHED!");
    EXPECT_EQ(w->cb_devices->Items()->Count(), 0);
    EXPECT_FALSE(w->btn_closedevice->Enabled());
}

// Two cameras: a 2048-pixel one with every feature and an older 3648-pixel one (firmware 1.19).
TEST_F(LiveWindow, EnumeratesOpensSwitchesAndClosesCameras) {
    // Values separated by commas go to the cameras by index: the first gets sensor 1 and firmware
    // 0x0116, which is 1.22, the second sensor 2 and 0x0113, which is 1.19.
    TScopedEnv env{
        {"LUMCAM_DEVICES", "2"}, {"LUMCAM_SENSOR_TYPE", "1,2"}, {"LUMCAM_FIRMWARE", "0x0116,0x0113"}};
    TfmLineSensor* w = OpenWithCamera();
    ASSERT_EQ(w->cb_devices->Items()->Count(), 2);
    EXPECT_EQ(w->cb_devices->Items()->Strings(0), "LUMCAM-2048 LC000001");
    EXPECT_EQ(w->cb_devices->Items()->Strings(1), "LUMCAM-3648 LC000002");
    EXPECT_EQ(w->cb_devices->ItemIndex(), 0);
    EXPECT_EQ(library.ls_currentdeviceindex(), 0);
    EXPECT_EQ(w->StatusText(0), "USB DEVICE READY");
    EXPECT_EQ(w->Caption(), "Zevi Zezaru (CMOS-2048)");
    EXPECT_TRUE(w->btn_closedevice->Down());
    EXPECT_TRUE(w->btn_closedevice->Enabled());
    EXPECT_EQ(w->btn_closedevice->Caption(), "Close Device");
    EXPECT_EQ(w->FFirmwareVersion, 0x0116);
    EXPECT_TRUE(w->tb_sfttrigtime->Enabled());
    // With a camera open the list holds the names the camera uses, and the fifth entry is there
    // only when its firmware has the soft trigger; the older camera below leaves four.
    ASSERT_EQ(w->cb_mode->Items()->Count(), 5);
    EXPECT_EQ(w->cb_mode->Items()->Strings(4), "SOFT_TRIGGER");
    EXPECT_EQ(w->cb_mode->Text(), "FREE_RUNNING");
    EXPECT_EQ(w->tb_tint->Min(), 10) << "the camera's shortest integration time";
    EXPECT_EQ(w->Series1->Count(), 2048);

    // The older camera answers a mode its firmware does not offer.
    library.ls_getmode = [](uint8_t* mode) {
        *mode = 4;
        return int32_t(0);
    };
    w->cb_devices->SetItemIndex(1);
    // Called directly, so that the test does not depend on an index set by code raising the change
    // event.
    w->cb_devicesChange(w->cb_devices);
    EXPECT_EQ(library.ls_currentdeviceindex(), 1);
    EXPECT_EQ(w->Caption(), "Zevi Zezaru (CCD-3648)");
    EXPECT_EQ(w->FPixelCount, 3648);
    ASSERT_EQ(w->Series1->Count(), 3648) << "a new pixel count resets the chart to pixels";
    // After a reset x is the pixel's own index, so the last of 3648 pixels stands at 3647. The
    // scale the window opens with differs: there the last of 2048 pixels stands at 2048.
    EXPECT_DOUBLE_EQ(w->XLast(), 3647.0);
    EXPECT_FALSE(w->tb_sfttrigtime->Enabled()) << "firmware 1.19 has no soft trigger";
    EXPECT_FALSE(w->cb_sfttrigtime_range->Enabled());
    EXPECT_EQ(w->cb_mode->Items()->Count(), 4);
    // Mode 4 lies past the four entries 0 to 3, so the window falls back to entry 2, free running,
    // in the combo and in the settings box alike.
    EXPECT_EQ(w->cb_mode->ItemIndex(), 2);
    EXPECT_EQ(Lines(w->SettingsBoxText())[0], "Mode:         FREE_RUNNING");
    EXPECT_EQ(w->tb_tint->Min(), 100);
    EXPECT_EQ(Lines(w->SettingsBoxText())[2], "Trig. Time:   ");

    driver.Click(w->btn_closedevice);
    // A negative index means that no device is open.
    EXPECT_LT(library.ls_currentdeviceindex(), 0);
    EXPECT_EQ(w->StatusText(0), "USB DEVICE CLOSED");
    EXPECT_EQ(w->btn_closedevice->Caption(), "Open Device");
    EXPECT_FALSE(w->btn_closedevice->Down());
    EXPECT_EQ(w->Caption(), "Zevi Zezaru");

    driver.Click(w->btn_closedevice);
    EXPECT_EQ(library.ls_currentdeviceindex(), 1) << "opens the device the list shows";
    EXPECT_TRUE(w->btn_closedevice->Down());
}

// An opening that fails at any of its three steps shows the library's text for the first failing code and
// leaves the device closed: nothing read, no acquisition.
TEST_F(LiveWindow, FailedOpeningShowsTheLibrarysTextAndStartsNothing) {
    static decltype(library.ls_opendevicebyindex) realOpen;
    static decltype(library.ls_setpacketlength) realSetPacketLength;
    static int opens, failingOpen;
    static int32_t packetLengthCode;
    realOpen = library.ls_opendevicebyindex;
    realSetPacketLength = library.ls_setpacketlength;
    library.ls_opendevicebyindex = [](int32_t index) {
        return ++opens == failingOpen ? int32_t(2) : realOpen(index);
    };
    library.ls_setpacketlength = [](uint32_t length) {
        return packetLengthCode != 0 ? packetLengthCode : realSetPacketLength(length);
    };
    // A packet length other than the window's makes the opening set it and open the device again.
    library.ls_getpacketlength = [](uint32_t* length) {
        *length = 512;
        return int32_t(0);
    };
    // FailingOpen counts from 1; 0 matches no call, since opens is at least 1 when it is compared.
    // A PacketLengthCode of 0 lets the real call through. Code is the first failure, whose text
    // the status line must show.
    const struct {
        const char* Step;
        int FailingOpen;
        int32_t PacketLengthCode;
        int32_t Code;
    } cases[] = {{"first opening", 1, 0, 2}, {"packet length", 0, 1011, 1011}, {"second opening", 2, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step);
        // The counter is static and would otherwise run on from the case before, so that the wrong
        // opening failed.
        opens = 0;
        failingOpen = c.FailingOpen;
        packetLengthCode = c.PacketLengthCode;
        TfmLineSensor* w = Open();
        uint32_t time = 0;
        ASSERT_EQ(library.ls_getinttime(&time), 6) << "no device is open yet";
        // Enumerating also opens the first camera found, which is where the failures strike.
        driver.Click(w->btn_enum);
        EXPECT_EQ(w->StatusText(0), library.ls_geterrorstring(c.Code));
        EXPECT_NE(w->StatusText(0), "USB DEVICE READY");
        EXPECT_LT(library.ls_currentdeviceindex(), 0);
        EXPECT_FALSE(w->AcquisitionThread);
        EXPECT_FALSE(w->btn_closedevice->Down());
        EXPECT_FALSE(w->btn_closedevice->Enabled());
        EXPECT_EQ(w->btn_closedevice->Caption(), "Open Device");
        EXPECT_EQ(w->Caption(), "Zevi Zezaru") << "the camera's state was not read";
        // The window's own spelling. A camera that had been read would have replaced it with
        // ONE_SHOT.
        EXPECT_EQ(w->cb_mode->Items()->Strings(0), "One Shot");
        w->Free();
    }
}

// The open button says what a click does: after a closing, also one that found no camera, it opens.
TEST_F(LiveWindow, OpenButtonFollowsTheDevice) {
    TfmLineSensor* w = OpenWithCamera();
    ASSERT_TRUE(w->btn_closedevice->Down());
    static int32_t devices;
    // Assigned apart from the declaration, so that a repeated run starts from 0 again.
    devices = 0;
    library.ls_enumdevices = [] { return devices; };
    // The open device is closed before the search, and with no camera found nothing is opened in
    // its place; button, caption and thread must all follow.
    driver.Click(w->btn_enum);
    EXPECT_EQ(w->StatusText(0), "NO USB DEVICES ATTACHED!");
    EXPECT_LT(library.ls_currentdeviceindex(), 0);
    EXPECT_FALSE(w->AcquisitionThread);
    EXPECT_FALSE(w->btn_closedevice->Down());
    EXPECT_EQ(w->btn_closedevice->Caption(), "Open Device");
}

TEST_F(LiveWindow, WarnsOfADifferentSensorBoard) {
    TScopedEnv env{{"LUMCAM_MCU_SENSOR_TYPE", "3"}};
    TfmLineSensor* w = OpenWithCamera();
    EXPECT_EQ(w->StatusText(0), "WARNING: DIFFERENT SENSOR BOARDS");
    // A warning and no refusal: the device stays open.
    EXPECT_TRUE(w->btn_closedevice->Down());
}

// A camera whose pixel count no frame buffer holds is not used.
TEST_F(LiveWindow, RefusesACameraWithMorePixelsThanAFrameHolds) {
    static uint16_t pixels;
    library.ls_getsensortype = [](uint16_t* type, uint16_t* count) {
        *type = 1;
        *count = pixels;
        return 0;
    };
    // No pixels, the first count past the limit of 4096 and the largest a 16-bit count can carry.
    // The limit itself is accepted further down.
    for (uint16_t refused : {uint16_t(0), uint16_t(4097), uint16_t(65535)}) {
        pixels = refused;
        TfmLineSensor* w = OpenWithCamera();
        EXPECT_EQ(w->StatusText(0),
                  "CAMERA REFUSED: " + std::to_string(refused) + " PIXELS (1..4096 SUPPORTED)");
        EXPECT_LT(library.ls_currentdeviceindex(), 0);
        EXPECT_FALSE(w->btn_closedevice->Down());
        // The refusal comes before the camera's count is taken over, so the window keeps the frame
        // it had.
        EXPECT_EQ(w->FPixelCount, 2048);
        EXPECT_EQ(w->Series1->Count(), 2048);
        w->Free();
    }
    pixels = 4096;
    TfmLineSensor* w = OpenWithCamera();
    EXPECT_EQ(w->StatusText(0), "USB DEVICE READY");
    EXPECT_EQ(w->Series1->Count(), 4096);
}

TEST_F(LiveWindow, SettingHandlersTalkToTheCameraAndShowTheResult) {
    // The camera keeps saved settings as long as the library is loaded, as a real one keeps them in its
    // memory: a camera of its own, so that tests run after this one in the same process start from defaults.
    TScopedEnv env{{"LUMCAM_SERIAL", "LC000446"}};
    TfmLineSensor* w = OpenWithCamera();
    ASSERT_TRUE(w->btn_closedevice->Down());

    w->tb_gain->SetPosition(21);
    EXPECT_EQ(w->StatusText(0), "SET GAIN: OK");
    EXPECT_EQ(w->tb_gain->TrackLabel()->Format(), "Gain: 1.3846 V/V");
    // Read back from the camera, since status and label alone would not prove that the value
    // arrived.
    uint16_t gain = 0;
    library.ls_getadcpga1(&gain);
    EXPECT_EQ(gain, 21);
    EXPECT_EQ(Lines(w->SettingsBoxText())[3], "Gain:          1.3846 V/V");

    w->tb_offset->SetPosition(-250);
    EXPECT_EQ(w->StatusText(0), "SET OFFSET: OK");
    EXPECT_EQ(w->tb_offset->TrackLabel()->Format(), "Offset: -300.0 mV");
    uint16_t offset = 0;
    library.ls_getadcoffset1(&offset);
    // 256 for the minus sign plus 250 steps.
    EXPECT_EQ(offset, 506);
    // A marker, so that the check after the refused move can tell that nothing was written to the
    // status line.
    w->ShowStatus("-");
    // 251 steps of 1.2 mV would be 301.2 mV.
    w->tb_offset->SetPosition(251);
    EXPECT_EQ(w->tb_offset->Position(), -250) << "beyond 300 mV the slider returns";
    EXPECT_EQ(w->StatusText(0), "-") << "silently";

    w->tb_fullscale->SetPosition(0);
    EXPECT_EQ(w->StatusText(0), "SET FULL SCALE: OK");
    // Preset with the tested bit set, so that a reading that fails cannot pass for the cleared bit
    // of the 2 V scale.
    uint16_t adc = 0xFFFF;
    library.ls_getadcconfig(&adc);
    EXPECT_EQ(adc & 128, 0);
    EXPECT_EQ(Lines(w->SettingsBoxText())[5], "Full Scale:   2V");

    w->tb_tint->SetPosition(5000);
    EXPECT_EQ(w->StatusText(0), "SET INT TIME: OK");
    uint32_t t = 0;
    library.ls_getinttime(&t);
    EXPECT_EQ(t, 5000u);
    EXPECT_EQ(Lines(w->SettingsBoxText())[1], "Int. Time:    5000 \xC2\xB5s");

    // A range below the position lowers it and sends it; one above only widens the slider.
    w->cb_trange->SetItemIndex(0);
    w->cb_trangeChange(w->cb_trange);
    EXPECT_EQ(w->tb_tint->Max(), 2000);
    EXPECT_EQ(w->tb_tint->Position(), 2000);
    library.ls_getinttime(&t);
    EXPECT_EQ(t, 2000u);
    // The Tag carries the index of the range in force; the soft trigger's combo does the same when
    // a time read from the camera picks its range.
    EXPECT_EQ(w->cb_trange->Tag(), 0);
    w->cb_trange->SetItemIndex(6);
    w->cb_trangeChange(w->cb_trange);
    EXPECT_EQ(w->tb_tint->Max(), 1000000);
    EXPECT_EQ(w->tb_tint->Position(), 2000);

    w->tb_sfttrigtime->SetPosition(250);
    // The label adds the frequency: 1000000 / 250 is 4000 Hz, shown as 4.00 kHz.
    EXPECT_EQ(w->StatusText(0), "SET SOFT TRIG TIME: OK");
    EXPECT_EQ(w->tb_sfttrigtime->TrackLabel()->Format(), "250 \xC2\xB5s - 4.00 kHz");

    driver.Click(w->btn_start);
    uint8_t state = 0;
    library.ls_getstate(&state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(w->btn_start->Caption(), "Stop");
    EXPECT_EQ(w->StatusText(0), "SET STATE: OK");
    // The camera is running at this point, so the change to one shot also has to bring the start
    // button and its caption back.
    w->cb_mode->SetItemIndex(0);
    w->cb_modeChange(w->cb_mode);
    EXPECT_EQ(w->StatusText(0), "SET MODE: OK");
    EXPECT_FALSE(w->btn_start->Down()) << "one shot releases the start button";
    EXPECT_EQ(w->btn_start->Caption(), "Start");
    EXPECT_EQ(Lines(w->SettingsBoxText())[0], "Mode:         ONE_SHOT");

    Reach(w->pg_camera, w->pn_memory);
    driver.Click(w->btn_savecamerasettings);
    EXPECT_EQ(w->StatusText(0), "SAVE SETTINGS: OK");
}

TEST_F(LiveWindow, RefusedSettingsReturnToTheLastAcceptedValue) {
    TScopedEnv env{{"LUMCAM_FAULT_REFUSE", "ls_setinttime,setadcpga1,ls_setmode"}};
    TfmLineSensor* w = OpenWithCamera();
    // The time read when the camera was opened counts as accepted, and the slider has to return to
    // it.
    const int tint = w->tb_tint->Position();
    w->tb_tint->SetPosition(7000);
    EXPECT_EQ(w->tb_tint->Position(), tint);
    EXPECT_EQ(w->StatusText(0), "SET INT TIME: SETTING REFUSED BY DEVICE");
    w->tb_gain->SetPosition(40);
    EXPECT_EQ(w->tb_gain->Position(), 0);
    EXPECT_EQ(w->StatusText(0), "SET GAIN: SETTING REFUSED BY DEVICE");
    w->cb_mode->SetItemIndex(1);
    w->cb_modeChange(w->cb_mode);
    EXPECT_EQ(w->cb_mode->ItemIndex(), 2);
    EXPECT_EQ(w->StatusText(0), "SET MODE: SETTING REFUSED BY DEVICE");

    // A narrower range that the camera refuses leaves slider and combo as they were.
    library.ls_setinttime = [](int32_t) { return int32_t(0); };
    w->tb_tint->SetPosition(7000);
    // From here on times are refused. The first range ends at 2000, so choosing it makes the
    // window send a shorter time; only after an acceptance may slider and combo change, so the old
    // maximum of 10000 and index 2 stay.
    library.ls_setinttime = [](int32_t) { return int32_t(1014); };
    w->cb_trange->SetItemIndex(0);
    w->cb_trangeChange(w->cb_trange);
    EXPECT_EQ(w->tb_tint->Max(), 10000);
    EXPECT_EQ(w->tb_tint->Position(), 7000);
    EXPECT_EQ(w->cb_trange->ItemIndex(), 2);
    EXPECT_EQ(w->StatusText(0), "SET INT TIME: SETTING REFUSED BY DEVICE");
}

TEST_F(LiveWindow, ConfigurationAndTransferSettings) {
    TfmLineSensor* w = OpenWithCamera();
    ASSERT_TRUE(w->Mode16Bit);
    Reach(w->pg_camera, w->pn_cfg1);
    Reach(w->pg_camera, w->pn_usb);
    w->cb_168BitMode->SetItemIndex(0);
    w->cb_imagenum->SetItemIndex(1);
    w->ed_numframes->SetValue(3);
    driver.Click(w->btn_setcfg);
    EXPECT_EQ(w->StatusText(0), "SET CFG1: OK");
    uint8_t cfg = 0;
    library.ls_getcfg1(&cfg);
    // The frame count less one starts at bit 2, the 16-bit flag is bit 1 and the image number bit
    // 0: three 8-bit frames with a number give 8 + 0 + 1 = 9.
    EXPECT_EQ(cfg, 2 * 4 + 0 * 2 + 1);
    EXPECT_FALSE(w->Mode16Bit) << "frames are read in the new format at once";
    EXPECT_TRUE(w->IMGNUM);
    EXPECT_EQ(w->Chart1->LeftAxis()->Maximum(), 270.0);
    EXPECT_EQ(Lines(w->SettingsBoxText())[6], "Resolution:  8Bit");

    // The transfer size is divided by the multiplier when a device opens: 0 must not get there, nor
    // anything else outside its range, and the time-out set beside it waits for a multiplier.
    const struct {
        const char* Typed;
        int Kept;
        int TimeOut;
        const char* Status;
    } multipliers[] = {
        {"0", 1, 100, "PacketMultiplier: '0' is out of range: enter a whole number from 1 to 8"},
        {"12", 1, 100, "PacketMultiplier: '12' is out of range: enter a whole number from 1 to 8"},
        {"3", 3, 250, "OK"}};
    for (const auto& c : multipliers) {
        w->ed_packetmultiplier->SetTextProp(c.Typed);
        w->ed_eptimeout->SetValue(250);
        driver.Click(w->btn_setep);
        driver.Advance(1000);
        EXPECT_EQ(w->PacketMultiplier, c.Kept) << c.Typed;
        EXPECT_EQ(w->ed_packetmultiplier->Text(), c.Typed);
        EXPECT_EQ(library.ls_geteptimeout(), c.TimeOut) << c.Typed;
        EXPECT_EQ(w->StatusText(0), c.Status);
    }
}

// A camera setting or scan count put into its field with a separator that groups no three digits (no key
// of the field makes one, a program may) is no number, not the field's minimum: nothing is sent or taken,
// the status says why, the text stays.
TEST_F(LiveWindow, SpinFieldThatIsNoNumberSendsAndTakesNothing) {
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_camera, w->pn_cfg1);
    Reach(w->pg_camera, w->pn_usb);
    // Valid values are put in force first, chosen so that a misread text would show: "1,0" taken
    // as 1 or 10 would differ from the 3 or 5 that must stay.
    w->ed_numframes->SetValue(3);
    driver.Click(w->btn_setcfg);
    w->ed_eptimeout->SetValue(250);
    w->ed_packetmultiplier->SetValue(3);
    driver.Click(w->btn_setep);
    Reach(w->pg_signal, w->pn_average);
    w->ed_average->SetValue(5);
    // Everything the four fields can change, in one tuple, so that a single comparison also
    // catches a neighbouring setting sent by mistake.
    auto state = [&] {
        uint8_t cfg = 0;
        library.ls_getcfg1(&cfg);
        return std::tuple(cfg, library.ls_geteptimeout(), w->PacketMultiplier, w->SettingsBoxText());
    };
    const auto before = state();
    // Makes sure the count of 5 was taken; otherwise the unchanged state below would say nothing
    // about this field.
    ASSERT_NE(Lines(std::get<3>(before))[8].find(" 5 Scans"), std::string::npos) << std::get<3>(before);
    const struct {
        ui::pager::TKvxOfficePage* Page;
        ui::TKvxPanel* Panel;
        ui::TKvxSpinEdit* Field;
        plat::TControl* Button; // none: the field takes its value as it changes
        const char* Typed;
        const char* Status;
    } cases[] = {
        {w->pg_camera, w->pn_cfg1, w->ed_numframes, w->btn_setcfg, "1,0",
         "SET CFG1: Frames: '1,0' is not a valid integer value"},
        {w->pg_camera, w->pn_usb, w->ed_eptimeout, w->btn_setep, "2,50",
         "EP Timeout [ms]: '2,50' is not a valid integer value"},
        {w->pg_camera, w->pn_usb, w->ed_packetmultiplier, w->btn_setep, "1,0",
         "PacketMultiplier: '1,0' is not a valid integer value"},
        {w->pg_signal, w->pn_average, w->ed_average, nullptr, "1,0",
         "Scans to accumulate: '1,0' is not a valid integer value; the count stays 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Field->Name()) + " '" + c.Typed + "'");
        Reach(c.Page, c.Panel);
        c.Field->SetTextProp(c.Typed);
        // The scan count has no button and acts on the change of text itself.
        if (c.Button)
            driver.Click(c.Button);
        driver.Advance(1000);
        EXPECT_EQ(w->StatusText(0), c.Status);
        EXPECT_EQ(c.Field->Text(), c.Typed);
        EXPECT_EQ(state(), before);
        // For the next case to find only its own field wrong.
        c.Field->SetTextProp(c.Field == w->ed_average ? "5" : c.Field == w->ed_eptimeout ? "250" : "3");
    }
}

TEST_F(LiveWindow, SubmittedScaleCalibratesTheAxisAndTheCursorEdits) {
    TfmLineSensor* w = Open();
    // Cursors after a reset to 2048 pixels: the middle of the range less and plus a twentieth of it.
    w->ResetToPixels(2048, true);
    // The reset runs x from 0 to 2047, so the middle is 1023.5 and a twentieth of the range
    // 102.35: the cursors stand at 921.15 and 1125.85, not where the opening scale puts them.
    EXPECT_DOUBLE_EQ(w->ChartTool4->Value(), 921.15);
    EXPECT_DOUBLE_EQ(w->ChartTool5->Value(), 1125.85);

    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    ASSERT_TRUE(w->btn_submitscale->Enabled());
    // Typing a pixel moves its cursor, and after the reset x equals the pixel.
    w->ed_1pixel->SetTextProp("0");
    w->ed_2pixel->SetTextProp("2047");
    EXPECT_DOUBLE_EQ(w->ChartTool4->Value(), 0.0);
    EXPECT_DOUBLE_EQ(w->ChartTool5->Value(), 2047.0);
    w->ed_1value->SetFloatValue(400);
    w->ed_2value->SetFloatValue(1100);
    w->ed_multiplier->SetTextProp("-9");
    // Taken so that there is a dark frame for the new scale to forget.
    w->CaptureDarkFrame();
    driver.Click(w->btn_submitscale);
    EXPECT_EQ(w->FXMultiplier, -9);
    EXPECT_EQ(w->LiveXMultiplier(), -9);
    // The axis holds the typed value times the power of ten, 400 * 1e-9 = 4e-7, while the edits go
    // on showing 400.00 without the exponent.
    EXPECT_DOUBLE_EQ(w->XFirst(), 4e-7);
    EXPECT_DOUBLE_EQ(w->XLast(), 1.1e-6);
    EXPECT_EQ(w->ed_1value->Text(), "400.00");
    EXPECT_EQ(w->ed_2value->Text(), "1100.00");
    EXPECT_EQ(w->ed_1pixel->Text(), "0");
    EXPECT_EQ(w->ed_2pixel->Text(), "2047");
    EXPECT_FALSE(w->FDarkFrameValid) << "a new scale forgets the dark frame";
    EXPECT_EQ(w->Series2->Count(), 0);

    // A pixel beyond the frame takes the cursor to the frame's end on that side, typed key by key (the
    // field takes no minus sign from the keys) or set; the edit being typed in keeps its text.
    const struct {
        const char* Text;
        bool Typed;
        double Cursor;
    } pixels[] = {{"3000", true, 1.1e-6}, {"0", true, 4e-7},       {"2048", true, 1.1e-6},
                  {"-3", false, 4e-7},    {"5000", false, 1.1e-6}, {"2047", false, 1.1e-6}};
    for (const auto& p : pixels) {
        SCOPED_TRACE(p.Text);
        if (p.Typed) {
            driver.Click(w->ed_1pixel);
            // Selecting the old text makes the keys replace it instead of adding to it.
            w->ed_1pixel->SelectAll();
            driver.Type(p.Text);
            driver.Pump();
        } else {
            w->ed_1pixel->SetTextProp(p.Text);
        }
        EXPECT_DOUBLE_EQ(w->ChartTool4->Value(), p.Cursor);
        EXPECT_EQ(w->ed_1pixel->Text(), p.Text);
    }
}

// Equal pixels or values that overflow give no scale: the window says so and keeps everything.
TEST_F(LiveWindow, SubmitWithoutAUsableScaleChangesNothing) {
    TfmLineSensor* w = Open();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    w->CaptureDarkFrame();
    // Equal pixels leave no distance to divide by, 1e300 * 1e30 is beyond the range of a double,
    // and equal values give an axis without width.
    const struct {
        const char* Pixel1;
        const char* Pixel2;
        double Value1, Value2;
        const char* Exponent;
    } faults[] = {{"100", "100", 1, 2, "0"}, {"0", "2047", 1e300, 2, "30"}, {"0", "2047", 5, 5, "0"}};
    for (const auto& c : faults) {
        w->ed_1pixel->SetTextProp(c.Pixel1);
        w->ed_2pixel->SetTextProp(c.Pixel2);
        // Read after the pixel edits, which move the cursors themselves, so that the comparison
        // covers the submit alone.
        const double before1 = w->ChartTool4->Value(), before2 = w->ChartTool5->Value();
        w->ed_1value->SetFloatValue(c.Value1);
        w->ed_2value->SetFloatValue(c.Value2);
        w->ed_multiplier->SetTextProp(c.Exponent);
        driver.Click(w->btn_submitscale);
        driver.Advance(1000);
        // Compares the start of the message; the reason after it differs from case to case.
        EXPECT_EQ(w->StatusText(0).rfind("X-SCALE NOT CHANGED: ", 0), 0u) << w->StatusText(0);
        EXPECT_DOUBLE_EQ(w->XFirst(), 0.0);
        EXPECT_DOUBLE_EQ(w->XLast(), 2048.0);
        EXPECT_EQ(w->FXMultiplier, 0);
        EXPECT_TRUE(w->FDarkFrameValid);
        EXPECT_EQ(w->ChartTool4->Value(), before1);
        EXPECT_EQ(w->ChartTool5->Value(), before2);
    }

    // An exponent beyond the limit is refused, and the one at the limit taken.
    w->ed_1pixel->SetTextProp("0");
    w->ed_2pixel->SetTextProp("2047");
    w->ed_1value->SetFloatValue(1);
    w->ed_2value->SetFloatValue(2);
    w->ed_multiplier->SetTextProp("99");
    driver.Click(w->btn_submitscale);
    EXPECT_EQ(w->StatusText(0),
              "X-SCALE NOT CHANGED: x1E: '99' is out of range: enter a whole number from -30 to 30");
    EXPECT_EQ(w->FXMultiplier, 0);
    EXPECT_EQ(w->ed_multiplier->Text(), "99");
    driver.Advance(1000);
    // The largest exponent accepted. Pixel 0 with the value 1 then stands at 1 * 1e30.
    w->ed_multiplier->SetTextProp("30");
    driver.Click(w->btn_submitscale);
    EXPECT_EQ(w->FXMultiplier, 30);
    EXPECT_EQ(w->StatusText(0), "DARK FRAME FORGOTTEN: THE X-SCALE CHANGED") << "the refusal is over";
    EXPECT_DOUBLE_EQ(w->XFirst(), 1e30);
}

// A value typed with the other locale's decimal separator is no number, not one ten times too large: the
// window says the scale is not changed and the text stays for a correction.
TEST_F(LiveWindow, ScaleValueThatIsNoNumberChangesNothing) {
    TfmLineSensor* w = Open();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    w->ed_1pixel->SetTextProp("0");
    w->ed_2pixel->SetTextProp("2047");
    w->ed_1value->SetFloatValue(1);
    w->ed_multiplier->SetTextProp("0");
    const double first = w->XFirst(), last = w->XLast();
    // The comma groups thousands in this locale. If it were simply dropped, these would read as
    // 10005, 5 and 125, ten times what was meant.
    for (const char* typed : {"1000,5", "0,5", "12,5"}) {
        SCOPED_TRACE(typed);
        driver.Click(w->ed_2value);
        w->ed_2value->SelectAll();
        driver.Type(typed);
        driver.Click(w->btn_submitscale);
        driver.Advance(1000);
        EXPECT_EQ(w->StatusText(0), "X-SCALE NOT CHANGED: 2. Point Value: '" + std::string(typed) +
                                        "' is not a valid floating point value");
        EXPECT_EQ(w->ed_2value->Text(), typed);
        EXPECT_EQ(w->XFirst(), first);
        EXPECT_EQ(w->XLast(), last);
    }
    driver.Click(w->ed_2value);
    w->ed_2value->SelectAll();
    // Here the comma does group three digits, so the text is a valid 1000.5 and goes to the second
    // point, pixel 2047.
    driver.Type("1,000.5");
    driver.Click(w->btn_submitscale);
    EXPECT_NEAR(w->Series1->XValues()->Items(2047), 1000.5, 1e-9);
}

TEST_F(LiveWindow, CursorPixelsOfAFrameWithoutWidthArePixelZero) {
    TfmLineSensor* w = Open();
    // With one pixel the first and last x are the same, so there is no span to divide by when a
    // value is turned into a pixel. The answer is pixel 0, whatever the value.
    w->ResetToPixels(1, true);
    EXPECT_EQ(w->ed_1pixel->Text(), "0");
    EXPECT_EQ(w->ed_2pixel->Text(), "0");
    EXPECT_EQ(w->PixelOfValue(12345.0), 0);
    w->ResetToPixels(0, true);
    EXPECT_EQ(w->PixelOfValue(1.0), 0);
    w->ed_1pixel->SetTextProp("7");
    EXPECT_EQ(w->ed_1pixel->Text(), "7") << "no frame: nothing to move to";
}

TEST_F(LiveWindow, DraggedCursorStopsAtTheLastPixelAndFillsTheEdits) {
    TfmLineSensor* w = Open();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    driver.Pump();
    chart::TChart* chart = w->Chart1;
    const int x = w->Series1->CalcXPosValue(w->ChartTool4->Value());
    const int y = (chart->ChartRect().Top + chart->ChartRect().Bottom) / 2;
    // Released to the right of the plot, so the cursor has to be held at the last point.
    const int beyond = chart->ChartRect().Right + 40;
    driver.Drag(chart, {x, y}, {beyond, y}, 8);
    driver.Pump();
    // On the opening scale the last pixel, 2047, stands at x 2048, which is why the two edits
    // differ.
    EXPECT_DOUBLE_EQ(w->ChartTool4->Value(), w->XLast());
    EXPECT_EQ(w->ed_1pixel->Text(), "2047");
    EXPECT_EQ(w->ed_1value->Text(), "2048.00");
    EXPECT_FALSE(w->ChartTool3->Active()) << "the value label goes with the drag";
    EXPECT_EQ(w->ChartTool3->Text(), "2048");

    // The start is worked out again, because the first drag moved the cursor away from x.
    driver.Drag(chart, {w->Series1->CalcXPosValue(w->ChartTool4->Value()), y}, {x - 200, y}, 8);
    EXPECT_LT(w->ChartTool4->Value(), w->XLast());
    EXPECT_EQ(w->ed_1pixel->Text(), std::to_string(w->PixelOfValue(w->ChartTool4->Value())));
}

TEST_F(LiveWindow, AxisControlsAndTheFixedYRange) {
    TfmLineSensor* w = Open();
    Reach(w->pg_display);
    w->ed_xtitle->SetTextProp("Wavelength [nm]");
    w->ed_ytitle->SetTextProp("Intensity");
    EXPECT_EQ(w->Chart1->BottomAxis()->Title()->Caption(), "Wavelength [nm]");
    EXPECT_EQ(w->Chart1->LeftAxis()->Title()->Caption(), "Intensity");
    w->cb_xformat->SetItemIndex(1);
    w->cb_xformatChange(w->cb_xformat);
    w->cb_yformat->SetItemIndex(5);
    // One handler serves both format combos, and the sender tells it which axis to change.
    w->cb_xformatChange(w->cb_yformat);
    EXPECT_EQ(w->Chart1->BottomAxis()->AxisValuesFormat(), "0.0");
    EXPECT_EQ(w->Chart1->LeftAxis()->AxisValuesFormat(), "000E-0");
    driver.Click(w->cb_XAxisInverted);
    EXPECT_TRUE(w->Chart1->BottomAxis()->Inverted());

    // Stands for a zoom by the user. Undoing it must lead to the window's fixed range, neither to
    // this one nor to the range of the data.
    w->Chart1->LeftAxis()->SetAxisRange(100, 200);
    w->Chart1->UndoZoom();
    EXPECT_EQ(w->Chart1->LeftAxis()->Minimum(), 0.0);
    EXPECT_EQ(w->Chart1->LeftAxis()->Maximum(), 66000.0);
    driver.Click(w->cb_YAxisAutoMax);
    EXPECT_TRUE(w->Chart1->LeftAxis()->AutomaticMaximum());
    // Set directly, without a camera: the next click turns the automatic maximum off, and the
    // fixed limit must then be chosen by the current frame format.
    w->Mode16Bit = false;
    driver.Click(w->cb_YAxisAutoMax);
    EXPECT_FALSE(w->Chart1->LeftAxis()->AutomaticMaximum());
    EXPECT_EQ(w->Chart1->LeftAxis()->Maximum(), 270.0);
    w->Chart1->LeftAxis()->SetAxisRange(10, 20);
    w->Chart1->UndoZoom();
    EXPECT_EQ(w->Chart1->LeftAxis()->Minimum(), 0.0);
    EXPECT_EQ(w->Chart1->LeftAxis()->Maximum(), 270.0) << "8-bit frames";

    // A reset to pixels brings the pixel titles and formats back.
    w->ResetToPixels(1024, false);
    EXPECT_EQ(w->Chart1->BottomAxis()->Title()->Caption(), "Pixel");
    EXPECT_EQ(w->Chart1->LeftAxis()->AxisValuesFormat(), "0");
    EXPECT_EQ(w->cb_yformat->Text(), "0");
    EXPECT_EQ(w->ed_xtitle->Text(), "Pixel");
}

// The axis arrows scroll the live chart: the frame is cut at the axes, and the points beyond the view do
// not run over the axis labels or the window's margins.
TEST_F(LiveWindow, ScrolledAxesCutTheFrameAtTheAxes) {
    TfmLineSensor* w = Open();
    // A colour of its own, so that a pixel that matches it exactly can be counted as part of the
    // series.
    const TColor colour = 0x2040C0;
    w->Series1->SetSeriesColor(colour);
    std::vector<double>& y = w->Series1->YValues()->Value();
    // A baseline of 1500 to 1549 with spikes of 40000 at index 150, 450 and so on, so that the
    // scrolled view cuts through the line instead of holding it whole.
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = i % 300 == 150 ? 40000 : 1500 + static_cast<double>(i % 50);
    // Writing through Value() goes past the list, which has to be told before it works out its
    // extremes anew.
    w->Series1->YValues()->SetModified(true);
    w->Chart1->LeftAxis()->ScrollBy(20000, false);
    w->Chart1->BottomAxis()->ScrollBy(300, false);
    driver.Pump();
    const auto picture = driver.Render(w->Chart1);
    ASSERT_TRUE(picture);
    const TRect r = w->Chart1->ChartRect();
    int inside = 0, beyond = 0;
    for (int py = 0; py < picture->Height(); ++py)
        for (int px = 0; px < picture->Width(); ++px)
            if (TTestDriver::PixelOf(*picture, px, py) == colour)
                ++(px >= r.Left && px <= r.Right && py >= r.Top && py <= r.Bottom ? inside : beyond);
    // Shows that the series was drawn at all; without it, no pixels beyond the axes would prove
    // nothing.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(beyond, 0);
}

TEST_F(LiveWindow, DarkFrameCaptureShowAndForget) {
    TfmLineSensor* w = Open();
    // A pattern with a known value at the point checked later: 13 % 7 = 6.
    for (int i = 0; i < w->Series1->Count(); ++i)
        w->Series1->YValues()->Value()[i] = i % 7;
    Reach(w->pg_signal);
    // The click also puts the focus into this window, where the shortcut has to arrive.
    driver.Click(w->cb_subtract_df);
    ASSERT_NE(TTestDriver::FocusedControl(), nullptr);
    EXPECT_EQ(GetParentForm(TTestDriver::FocusedControl()), w) << TTestDriver::FocusedControl()->Name();
    driver.PressKey('D', modControl);
    driver.Pump();
    ASSERT_TRUE(w->FDarkFrameValid) << "Ctrl+D takes the dark frame";
    EXPECT_EQ(w->Series2->Count(), 2048);
    EXPECT_EQ(w->Series2->YValues()->Items(13), 6.0);
    EXPECT_EQ(w->lb_df_count->Caption(), "2048");
    EXPECT_EQ(w->lb_df_time->Caption(), FormatDateTime("dd/mm/yy hh:mm:ss", w->FDarkFrameTime));
    driver.Click(w->cb_show_df);
    EXPECT_TRUE(w->Series2->Active());
    // Capturing again replaces the dark frame.
    w->Series1->YValues()->Value()[13] = 40;
    w->btn_df_captureClick(w);
    EXPECT_EQ(w->Series2->Count(), 2048);
    EXPECT_EQ(w->Series2->YValues()->Items(13), 40.0);
    // The reset changes the x scale from an end at 2048 to one at 2047, and with it the dark frame
    // loses its place.
    w->ResetToPixels(2048, true);
    EXPECT_FALSE(w->FDarkFrameValid);
    EXPECT_EQ(w->Series2->Count(), 0);
    EXPECT_EQ(w->lb_df_time->Caption(), "not available") << "the labels tell of a dark frame held";
    EXPECT_EQ(w->lb_df_count->Caption(), "0");
}

// A dark frame that no longer fits the frame goes with a word: the labels say there is none and the status
// line says why. Frames shown after it are not subtracted, a dark frame taken again is, and a quick save
// holds the dark frame a window holds before it ever took one.
TEST_F(LiveWindow, AForgottenDarkFrameIsSaidAndSavedAsNone) {
    TfmLineSensor* w = OpenWithCamera();
    ASSERT_TRUE(w->btn_closedevice->Down()) << w->StatusText(0);
    const std::string saves = ProgramFolder() + "saves";
    std::filesystem::create_directories(saves);
    // A fixed time makes the names of the saved files predictable.
    driver.Clock().SetLocalNow(EncodeDate(2026, 12, 8) + EncodeTime(14, 5, 9, 0));
    w->ed_bmpdirectory->SetTextProp(saves);
    w->rg_saveasformat->SetItemIndex(3);
    int saved = 0;
    // The dark frame's element in a quick save.
    auto savedDarkFrame = [&] {
        driver.PressKey('S', modControl);
        driver.Pump();
        // Both saves fall on the same second. The first has no suffix; at the second, saved is 1
        // when compared and 2 when printed, which gives "_2".
        const std::string name =
            saves + "/261208_140509" + (saved++ == 0 ? "" : "_" + std::to_string(saved)) + ".xml";
        std::ifstream in(name, std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Cuts out the element up to its closing tag, so that two saves can be compared by the
        // dark frame alone. A file without the element gives an empty string.
        const size_t start = xml.find("<Frame Title=\"Dark Frame\"");
        return start == std::string::npos ? std::string()
                                          : xml.substr(start, xml.find("</Frame>", start) - start);
    };
    // The reference for later: a forgotten dark frame must be saved exactly like one that was not
    // taken.
    const std::string noneTaken = savedDarkFrame();
    ASSERT_NE(noneTaken.find("<points Count=\"0\"/>"), std::string::npos) << noneTaken;

    Reach(w->pg_signal);
    driver.Click(w->cb_subtract_df);
    std::vector<double> sums;
    // Sends an even frame through the window's display step and returns one shown point, which
    // stands for the other 2047. With a dark frame of 40 held, a level of 50 comes back as 10.
    auto show = [&](double Level) {
        sums.assign(2048, Level);
        DisplayFrame(sums.data(), 2048, 1.0, w->FLiveDisplay);
        return w->Series1->YValues()->Items(700);
    };
    // The order matters, as the causes act on one window: the first leaves a typed scale, and only
    // because of that does the reopening after it change the scale and forget the dark frame.
    const struct {
        const char* Name;
        std::function<void()> Change;
        const char* Status;
    } causes[] = {
        {"a typed scale",
         [&] {
             Reach(w->pg_display);
             // A click toggles the box, so it is made only when the cursors are off.
             if (!w->cb_vcursor->Checked())
                 driver.Click(w->cb_vcursor);
             driver.Click(w->ed_1value);
             w->ed_1value->SelectAll();
             driver.Type("5");
             driver.Click(w->btn_submitscale);
         },
         "DARK FRAME FORGOTTEN: THE X-SCALE CHANGED"},
        {"an opening that rebuilds the frame in pixels",
         [&] {
             // The first click closes the device and the second opens it again.
             driver.Click(w->btn_closedevice);
             driver.Click(w->btn_closedevice);
         },
         "USB DEVICE READY; DARK FRAME FORGOTTEN: THE X-SCALE CHANGED"},
        {"the other resolution",
         [&] {
             Reach(w->pg_camera, w->pn_cfg1);
             w->cb_168BitMode->SetItemIndex(0);
             driver.Click(w->btn_setcfg);
         },
         "SET CFG1: OK; DARK FRAME FORGOTTEN: THE RESOLUTION CHANGED"},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.Name);
        // With no dark frame held the level is shown as it is, and Ctrl+D then takes this shown
        // frame.
        show(40);
        driver.PressKey('D', modControl);
        ASSERT_TRUE(w->FDarkFrameValid);
        ASSERT_EQ(w->lb_df_count->Caption(), "2048");
        cause.Change();
        EXPECT_EQ(w->StatusText(0), cause.Status);
        EXPECT_FALSE(w->FDarkFrameValid);
        EXPECT_EQ(w->lb_df_time->Caption(), "not available");
        EXPECT_EQ(w->lb_df_count->Caption(), "0");
        // Were the old dark frame still subtracted, this would be 0.
        EXPECT_EQ(show(40), 40.0) << "a dark frame that is gone is subtracted";
        if (&cause == &causes[0]) {
            EXPECT_EQ(savedDarkFrame(), noneTaken);
        }
    }
    // The frame last shown had the level 40, so this takes a dark frame of 40 and leaves 50 - 40 =
    // 10.
    driver.PressKey('D', modControl);
    EXPECT_EQ(show(50), 10.0) << "the dark frame taken again is subtracted";
}

// The display step seeks the maximum in the visible part of the frame only; the label shows it, and
// nothing where no visible value is positive.
TEST_F(LiveWindow, MaximumIsSoughtInTheVisiblePartOnly) {
    TfmLineSensor* w = Open();
    // The window keeps the label hidden; shown here the way its check box would show it.
    w->KvxOfficeCheckBox1->SetChecked(true);
    w->KvxOfficeCheckBox1Click(nullptr);
    w->Chart1->BottomAxis()->SetAxisRange(100, 200);
    // Drawn first, so that the visible indexes checked next belong to the new range.
    driver.Render(w->Chart1);
    // Loose limits: pixel and x differ slightly on the opening scale, and only the neighbourhood
    // of 100 to 200 matters.
    ASSERT_GT(w->Series1->FirstVisibleIndex(), 90);
    ASSERT_LT(w->Series1->LastVisibleIndex(), 210);

    std::vector<double> sums(2048, 0.0);
    sums[1000] = 5000; // beyond the zoomed range
    // Two equal maxima inside the view settle which of them is taken.
    sums[150] = sums[160] = 70;
    DisplayFrame(sums.data(), 2048, 1.0, w->FLiveDisplay);
    EXPECT_EQ(w->FMaxIndex, 150) << "the first of equal maxima";
    EXPECT_EQ(w->FMaxValue, 70.0);
    // The label's text is written while the chart is drawn, so it is read after a rendering.
    driver.Render(w->Chart1);
    EXPECT_EQ(w->ChartTool1->Text(), "Max 70 @ 150");

    sums.assign(2048, 0.0);
    sums[1000] = 5000;
    DisplayFrame(sums.data(), 2048, 1.0, w->FLiveDisplay);
    // -1 stands for no maximum, and the next drawing then empties the label.
    EXPECT_EQ(w->FMaxIndex, -1);
    driver.Render(w->Chart1);
    EXPECT_EQ(w->ChartTool1->Text(), "");
}

// An opening rebuilds the frame in pixel units: a dark frame stays only where it still belongs.
TEST_F(LiveWindow, OpeningKeepsADarkFrameOnlyWhereItStillBelongs) {
    TfmLineSensor* w = OpenWithCamera();
    ASSERT_TRUE(w->btn_closedevice->Down()) << w->StatusText(0);
    // A failed ASSERT leaves this lambda only, not the test that calls it.
    const auto reopen = [&] {
        driver.Click(w->btn_closedevice);
        driver.Click(w->btn_closedevice);
        ASSERT_TRUE(w->btn_closedevice->Down()) << w->StatusText(0);
    };
    w->CaptureDarkFrame();
    reopen();
    EXPECT_TRUE(w->FDarkFrameValid) << "the same camera in the same resolution and pixels";

    // Pixel 0 goes to 400 and pixel 2047 to 1100, both times 1e-9, so the dark frame taken next
    // belongs to a scale that the reopening does away with.
    ASSERT_TRUE(w->ApplyXScale(2048, 0, 2047, 400, 1100, -9, true, false));
    w->CaptureDarkFrame();
    reopen();
    EXPECT_DOUBLE_EQ(w->XLast(), 2047.0);
    EXPECT_FALSE(w->FDarkFrameValid) << "taken on the calibrated scale the opening left";
    EXPECT_EQ(w->Series2->Count(), 0);
    w->CaptureDarkFrame();
    reopen();
    EXPECT_TRUE(w->FDarkFrameValid) << "the exponent stays, but the frame is in pixels again";

    w->CaptureDarkFrame();
    // Sent straight to the camera, past the window, which learns of the 8-bit format when it reads
    // the camera at the next opening.
    ASSERT_EQ(library.ls_setcfg1(0), 0);
    reopen();
    EXPECT_FALSE(w->Mode16Bit);
    EXPECT_FALSE(w->FDarkFrameValid) << "16-bit counts are not subtracted from 8-bit frames";
}

TEST_F(LiveWindow, MaximumLabelFollowsTheFrame) {
    TfmLineSensor* w = Open();
    // The window keeps these labels hidden; shown here the way their check boxes would show them.
    w->KvxOfficeCheckBox1->SetChecked(true);
    w->KvxOfficeCheckBox1Click(nullptr);
    EXPECT_TRUE(w->ChartTool1->Active());
    w->Series1->YValues()->Value()[1000] = 1234.5;
    w->Series1->YValues()->SetModified(true);
    // Set by hand in place of the display step; drawing the chart then turns index and value into
    // the label.
    w->FMaxIndex = 1000;
    w->FMaxValue = 1234.5;
    w->Chart1->Invalidate();
    driver.Pump();
    driver.Render(w->Chart1);
    EXPECT_EQ(w->ChartTool1->Text(), "Max 1234 @ 1000") << "halves round to even";
    // On the opening scale pixel 1000 stands at 1000 * 2048 / 2047, about 1000.49, which the label
    // shows as 1000.
    EXPECT_DOUBLE_EQ(w->FMaxX, 1000.0 * 2048.0 / 2047.0);
    // The label's pointer must end on the point itself, in the chart's own coordinates.
    EXPECT_EQ(w->ChartTool1->Callout()->XPosition(), w->Series1->CalcXPosValue(w->FMaxX));
    EXPECT_EQ(w->ChartTool1->Callout()->YPosition(), w->Series1->CalcYPosValue(1234.5));
    w->FMaxIndex = -1;
    w->Chart1->Invalidate();
    driver.Render(w->Chart1);
    EXPECT_EQ(w->ChartTool1->Text(), "");

    // The nearest point under the mouse gets its value and x.
    w->KvxOfficeCheckBox2->SetChecked(true);
    w->KvxOfficeCheckBox2Click(nullptr);
    ASSERT_TRUE(w->ChartTool2->Active());
    const int y = w->Series1->CalcYPosValue(1234.5);
    // The point's place in the chart is turned into screen coordinates, which is what the mouse
    // works in.
    driver.MoveTo(TTestDriver::ScreenPoint(
        w->Chart1, {w->Series1->CalcXPosValue(w->Series1->XValues()->Items(1000)), y}));
    driver.Render(w->Chart1);
    ASSERT_EQ(w->ChartTool2->Point(), 1000);
    EXPECT_EQ(w->ChartTool13->Text(), "1234 @ 1000");
    EXPECT_TRUE(w->ChartTool13->Active());
}

} // namespace

namespace {

// The live window as a user sees it at work: a running camera, the axis calibrated in nanometres, both
// cursors; the maximum label and the camera settings box are computed but stay hidden.
TEST_F(LiveWindow, InstrumentPicture) {
    TfmLineSensor* w = OpenWithCamera();
    ASSERT_TRUE(w->btn_closedevice->Down()) << w->StatusText(0);
    Reach(w->pg_display, w->pn_misc);
    driver.Click(w->cb_vcursor);
    w->ed_1pixel->SetTextProp("0");
    w->ed_2pixel->SetTextProp("2047");
    w->ed_1value->SetFloatValue(250);
    w->ed_2value->SetFloatValue(950);
    driver.Click(w->btn_submitscale);
    w->ed_xtitle->SetTextProp("Wavelength [nm]");
    w->ed_1value->SetFloatValue(435.8);
    w->ed_2value->SetFloatValue(546.1);
    // On the scale from 250 to 950 the value 435.8 lies at 185.8 / 700 * 2047 = 543.3, so pixel
    // 543, and 546.1 at pixel 866. Setting the pixels moves the cursors there.
    w->ed_1pixel->SetTextProp(std::to_string(w->PixelOfValue(435.8)));
    w->ed_2pixel->SetTextProp(std::to_string(w->PixelOfValue(546.1)));
    driver.Click(w->btn_start);
    ASSERT_EQ(w->StatusText(0), "SET STATE: OK");
    // Frames arrive from the acquisition thread, so the picture has to wait until the display step
    // has found a maximum.
    ASSERT_TRUE(WaitForDisplay([&] { return w->FMaxIndex >= 0; })) << "no frame was shown";
    driver.Pump();
    TTestDriver::SavePng(*driver.Render(w->Handle()), TestOutputDir("app") + "/main-live.png");
    EXPECT_EQ(w->ChartTool1->Text().rfind("Max ", 0), 0u) << w->ChartTool1->Text();
    // The panel after "FPS:", which has a text once frames are shown.
    EXPECT_NE(w->StatusText(2), "");
}

} // namespace

namespace {

// Frames are shown in the resolution the window sets, from the moment it is set.
TEST_F(LiveWindow, ResolutionSwitchedWhileLiveIsShownAtOnce) {
    TfmLineSensor* w = OpenWithCamera();
    Reach(w->pg_camera, w->pn_cfg1);
    // Puts the focus into the window, so that Ctrl+M reaches it.
    driver.Click(w->ed_numframes);
    driver.PressKey('M', modControl);
    ASSERT_EQ(w->StatusText(0), "SET STATE: OK") << "Ctrl+M starts the camera";
    EXPECT_TRUE(w->btn_start->Down());
    auto top = [&] { return w->Series1->YValues()->MaxValue(); };
    // A value above 300 cannot come from an 8-bit frame, whose largest count is 255.
    ASSERT_TRUE(WaitForDisplay([&] { return top() > 300; })) << "16-bit frames reach beyond 8 bits";
    w->CaptureDarkFrame();
    // The window starts in 16 bits, so each round is a real change of resolution and has a dark
    // frame to forget, taken before the loop or at the end of the round before.
    for (bool sixteen : {false, true, false}) {
        w->cb_168BitMode->SetItemIndex(sixteen ? 1 : 0);
        w->cb_imagenum->SetItemIndex(sixteen ? 0 : 1);
        driver.Click(w->btn_setcfg);
        driver.Advance(1000);
        ASSERT_EQ(w->StatusText(0), "SET CFG1: OK; DARK FRAME FORGOTTEN: THE RESOLUTION CHANGED");
        EXPECT_EQ(w->Chart1->LeftAxis()->Maximum(), sixteen ? 66000.0 : 270.0);
        EXPECT_FALSE(w->FDarkFrameValid) << "a dark frame of the other resolution is not subtracted";
        // Two displays later every shown frame is in the new format.
        int frames = 0;
        // Asks for three fitting checks in a row. A single one that does not fit starts the count
        // again, so a late frame in the old format cannot slip through between good ones.
        EXPECT_TRUE(WaitForDisplay([&] {
            // Makes the list work out its maximum from the present values instead of giving the
            // one it found earlier.
            w->Series1->YValues()->SetModified(true);
            if (sixteen ? top() > 300 : top() <= 255)
                ++frames;
            else
                frames = 0;
            return frames >= 3;
        })) << (sixteen ? "16" : "8")
            << " bit";
        // For the next round, whose expected status line names a dark frame that was forgotten.
        w->CaptureDarkFrame();
    }
    driver.PressKey('M', modControl);
    EXPECT_FALSE(w->btn_start->Down());
}

// A new style resets the sliders' look; the window puts its own back.
TEST_F(LiveWindow, SlidersKeepTheirLookThroughAStyleChange) {
    TfmLineSensor* w = Open();
    for (ui::TKVXStyle style : {ui::tsOffice2007Luna, ui::tsWindowsXP}) {
        // The styler belongs to the About box, so a change made there has to find its way to this
        // window.
        about->KvxAppStyler1->SetStyle(style);
        for (ui::TKvxTrackBar* bar :
             {w->tb_tint, w->tb_gain, w->tb_offset, w->tb_refreshinterval, w->tb_sfttrigtime}) {
            EXPECT_EQ(bar->Thumb()->Shape(), ui::trackbar::tsRoundRect) << bar->Name();
            EXPECT_EQ(bar->Slider()->Offset(), 2) << bar->Name();
        }
        // This slider has settings of its own and is therefore checked apart from the others.
        EXPECT_EQ(w->tb_fullscale->Slider()->Offset(), 0);
        EXPECT_EQ(w->tb_fullscale->TickMark()->Position(), tmTopLeft);
    }
    // The style reaches the toolbar, the pager and the status bar.
    EXPECT_EQ(w->KvxDockPanel1->ToolBarStyler(), w->KvxToolBarOfficeStyler1);
    // The loop ended with the Windows XP style, so that is what the three stylers must have taken
    // over.
    EXPECT_EQ(w->KvxToolBarOfficeStyler1->Style(), ui::toolbar::bsWindowsXP);
    EXPECT_EQ(w->KvxOfficePagerOfficeStyler1->Style(), ui::pager::psWindowsXP);
    EXPECT_EQ(w->KvxOfficeStatusBarOfficeStyler1->Style(), ui::statusbar::psWindowsXP);
    TTestDriver::SavePng(*driver.Render(w->Handle()), TestOutputDir("app") + "/live-windowsxp.png");
}

} // namespace

namespace {

// Times read from the camera widen a slider whose range is too short and pick the range that holds them.
TEST_F(LiveWindow, TimesReadFromTheCameraChooseTheirRanges) {
    TfmLineSensor* w = OpenWithCamera();
    // Set straight in the camera, so the window knows nothing of it until ReadCameraState.
    ASSERT_EQ(library.ls_setsofttrigtime(750), 0);
    w->ReadCameraState();
    EXPECT_EQ(w->tb_sfttrigtime->Max(), 1000) << "750 fits the slider as it is";
    EXPECT_EQ(w->tb_sfttrigtime->Position(), 750);
    // 7000 exceeds the slider's maximum of 1000. The first soft trigger range that holds it is
    // number 3, up to 10000, and the label's frequency is 1000000 / 7000 = 142.86 Hz.
    ASSERT_EQ(library.ls_setsofttrigtime(7000), 0);
    // 25 s fits only the last integration range, which ends at 30 s.
    ASSERT_EQ(library.ls_setinttime(25000000), 0);
    w->ReadCameraState();
    EXPECT_EQ(w->tb_sfttrigtime->Max(), 10000);
    EXPECT_EQ(w->cb_sfttrigtime_range->Text(), "10 ms");
    EXPECT_EQ(w->cb_sfttrigtime_range->Tag(), 3);
    EXPECT_EQ(w->tb_sfttrigtime->TrackLabel()->Format(), "7000 \xC2\xB5s - 142.86 Hz");
    EXPECT_EQ(w->tb_tint->Max(), 30000000);
    EXPECT_EQ(w->tb_tint->Position(), 25000000);
    EXPECT_EQ(w->cb_trange->Text(), "30 s");
    const std::vector<std::string> box = Lines(w->SettingsBoxText());
    EXPECT_EQ(box[1], "Int. Time:    25000000 \xC2\xB5s");
    EXPECT_EQ(box[2], "Trig. Time:   7000 \xC2\xB5s");
}

} // namespace

namespace {

// The frame format kept in the settings file is what the window shows before a camera says otherwise.
TEST_F(LiveWindow, FrameFormatFromTheSettingsFileIsShown) {
    {
        // In a block of its own, so that the stream is closed and the file written before the
        // window opens.
        std::ofstream ini(ProgramFolder() + "lumcam.Ini");
        ini << "[Sensor]\nMode16Bit=0\nIMGNUM=1\n";
    }
    TfmLineSensor* w = Open();
    EXPECT_FALSE(w->Mode16Bit);
    EXPECT_EQ(w->cb_168BitMode->Text(), "8 Bit");
    EXPECT_EQ(w->cb_imagenum->Text(), "with image number");
    EXPECT_EQ(Lines(w->SettingsBoxText())[6], "Resolution:  8Bit");
    EXPECT_EQ(w->Chart1->LeftAxis()->Maximum(), 270.0);
}

} // namespace
