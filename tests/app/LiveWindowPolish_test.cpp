// The live window as a user meets it: typing in the cursor edits, a camera that stops delivering, quick
// saves that cannot write, the controls the window keeps hidden, and its layout at the main window's size.
#include "app/UnitLineSensor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/CameraDefs.h"
#include "app/LumetraProgram.h"
#include "app/UnitAbout.h"
#include "app/UnitMain.h"
#include "chart/Chart.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/Window.h"
#include "tests/app/LiveWindowFixture.h"
#include "tests/app/ProgramFixture.h"
#include "ui/controls/KvxCombo.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxPanel.h"
#include "ui/controls/KvxPanelStyler.h"
#include "ui/drawing/KvxTaskDialog.h"
#include "ui/office/KvxOfficePager.h"
#include "ui/office/KvxOfficeStatusBar.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;

namespace {

using SteadyClock = std::chrono::steady_clock;

double MillisecondsSince(SteadyClock::time_point since) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - since).count();
}

// ---- A camera that stalls and comes back ----

// The simulator's reads, unless a test holds them back: then every read fails as a read that timed out.
constexpr int32_t kTimeoutCode = 121;
decltype(&::ls_getpipe) gSimulatorRead = nullptr;
std::atomic<bool> gStalled{false};
int32_t StallableRead(void* Destination, uint32_t Wanted, uint32_t* Count) {
    if (Destination != nullptr && gStalled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        *Count = 0;
        return kTimeoutCode;
    }
    return gSimulatorRead(Destination, Wanted, Count);
}

class TStallDisplay : public ICCDDisplay {
public:
    chart::TFastLineSeries Series{nullptr};
    std::vector<std::string> Stalls;
    int Resumes = 0;
    int Frames = 0;

    chart::TChartSeries* DisplaySeries() override { return &Series; }
    chart::TChartSeries* SubtractedDarkFrame() override { return nullptr; }
    void ShowAcquisitionStatus(int, const std::string&) override {}
    void ReleaseOneShot() override {}
    void ShowMaximum(int, double) override { ++Frames; }
    void AcquisitionLost(const std::string&) override {}
    void AcquisitionStalled(const std::string& Text) override { Stalls.push_back(Text); }
    void AcquisitionResumed() override { ++Resumes; }
};

// The thread against the simulated camera that stops delivering after a number of frames.
TEST(StalledCamera, ThreadReportsAStallOnceAndKeepsReading) {
    TCameraLibrary lib;
    ASSERT_TRUE(lib.LoadFrom(LUMCAM_LIBRARY_DIR)) << lib.ErrorMessage();
    setenv("LUMCAM_PIXELS", "2048", 1);
    setenv("LUMCAM_FAULT_TIMEOUT_AFTER", "20", 1);
    TFakeClock clock{1000};
    TScopedClock scoped{clock};
    ASSERT_NE(lib.ls_initialize(0x4000000, 0x10000, 32, 1, "VX_LUMETRA_DEVICE_"), 0);
    ASSERT_EQ(lib.ls_seteptimeout(5), 0);
    ASSERT_EQ(lib.ls_opendevicebyindex(0), 0);
    ASSERT_EQ(lib.ls_setstate(1), 0);
    TStallDisplay display;
    for (int i = 0; i < 2048; ++i)
        display.Series.AddXY(i, 0);
    display.Series.CalcVisibleRange();
    TCCDSettings settings;
    settings.EndPointTimeOut = 5;
    auto thread = std::make_unique<TCCDThread>(lib, display, settings);
    // The frames before the stall are displayed; with the clock standing still nothing is called a stall.
    // The clock moves before the thread starts: on a busy machine the thread may read every frame before
    // this thread runs again, and frames read while no time has passed are not displayed.
    clock.Advance(1000);
    thread->Start();

    // The bounds below only end a failing run: a busy machine (the sanitizer build of CI) needs seconds.
    ASSERT_TRUE(PumpUntil([&] { return display.Frames > 0; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return thread->FramesRead() >= 20; }, 30000));
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(display.Stalls.empty()) << "no time has passed since the last display";

    // Longer than the time-out without a display, while the reads fail.
    clock.Advance(6);
    ASSERT_TRUE(PumpUntil([&] { return !display.Stalls.empty(); }, 30000));
    const uint64_t read = thread->FramesRead();
    clock.Advance(1000);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(display.Stalls, std::vector<std::string>{"TIMEOUT: NO DATA"}) << "said once per stall";
    EXPECT_TRUE(thread->IsRunning()) << "the reads are retried";
    EXPECT_EQ(thread->FramesRead(), read);
    EXPECT_EQ(display.Resumes, 0);

    thread->Terminate();
    lib.ls_closedevice();
    thread->WaitFor();
    unsetenv("LUMCAM_FAULT_TIMEOUT_AFTER");
    unsetenv("LUMCAM_PIXELS");
}

// ---- The window ----

using LiveWindowPolish = LiveWindow;

// Typing in an emptied pixel edit: the edit keeps what is typed, the cursor and the rest follow.
TEST_F(LiveWindowPolish, TypedPixelStaysAsTypedAndMovesTheCursor) {
    TfmLineSensor* w = Open();
    Reach(w->pg_display);
    driver.Click(w->cb_vcursor);
    for (ui::TKvxEdit* edit : {w->ed_1pixel, w->ed_2pixel}) {
        SCOPED_TRACE(edit->Name());
        chart::TColorLineTool* cursor = edit == w->ed_1pixel ? w->ChartTool4 : w->ChartTool5;
        ui::TKvxEdit* value = edit == w->ed_1pixel ? w->ed_1value : w->ed_2value;
        driver.Click(edit);
        driver.PressKey(VK_END);
        double held = cursor->Value();
        while (!edit->Text().empty()) {
            const size_t before = edit->Text().size();
            held = cursor->Value();
            driver.PressKey(VK_BACK);
            ASSERT_LT(edit->Text().size(), before);
        }
        EXPECT_EQ(edit->Text(), "") << "an emptied edit stays empty while it is typed in";
        EXPECT_DOUBLE_EQ(cursor->Value(), held) << "an emptied edit names no pixel to move to";
        driver.Type("250");
        EXPECT_EQ(edit->Text(), "250");
        EXPECT_EQ(edit->SelStart(), 3) << "the caret stays after what was typed";
        EXPECT_DOUBLE_EQ(cursor->Value(), w->Series1->XValues()->Items(250));
        EXPECT_EQ(w->PixelOfValue(cursor->Value()), 250);
        EXPECT_NEAR(value->FloatValue(), w->Series1->XValues()->Items(250), 0.005) << value->Text();
        EXPECT_EQ(w->ChartTool3->Text(), FormatFloat("0", w->Series1->XValues()->Items(250)));
    }
    // Beyond the frame: the cursor goes to the frame's last pixel, the typed text stays.
    driver.Type("0");
    EXPECT_EQ(w->ed_2pixel->Text(), "2500");
    EXPECT_DOUBLE_EQ(w->ChartTool5->Value(), w->Series1->XValues()->Items(w->Series1->Count() - 1));
    EXPECT_EQ(w->ed_1pixel->Text(), "250") << "the other pixel edit follows its own cursor";
}

// The reads stop for longer than the time-out while the camera runs: the status bar says so, the rate is 0;
// once frames come again both show as before. A stopped camera is not said to stall.
TEST_F(LiveWindowPolish, StalledCameraShowsTheFailingReadUntilFramesComeAgain) {
    gSimulatorRead = library.ls_getpipe;
    library.ls_getpipe = StallableRead;
    gStalled = false;
    TfmLineSensor* w = Open();
    driver.Click(w->btn_enum);
    driver.Pump();
    ASSERT_TRUE(w->btn_closedevice->Down()) << w->StatusText(0);
    const auto waitFor = [&](const std::function<bool()>& done) {
        const auto since = SteadyClock::now();
        while (!done() && MillisecondsSince(since) < 5000) {
            driver.Advance(120, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };

    if (!w->btn_start->Down())
        driver.Click(w->btn_start);
    driver.Pump();
    ASSERT_EQ(w->StatusText(0), "SET STATE: OK");
    ASSERT_TRUE(waitFor([&] { return w->StatusText(2) != "" && w->StatusText(2) != "0"; }));

    gStalled = true;
    EXPECT_TRUE(waitFor([&] { return w->StatusText(0) == "TIMEOUT: NO DATA"; })) << w->StatusText(0);
    EXPECT_EQ(w->StatusText(2), "0");
    EXPECT_TRUE(w->AcquisitionThread && w->AcquisitionThread->IsRunning()) << "the reads go on";

    gStalled = false;
    EXPECT_TRUE(waitFor([&] { return w->StatusText(0) == "SET STATE: OK"; })) << w->StatusText(0);
    EXPECT_TRUE(waitFor([&] { return w->StatusText(2) != "0"; }));

    // Stopped by the user: no frames are expected, and none missing is reported.
    driver.Click(w->btn_start);
    driver.Pump();
    ASSERT_FALSE(w->btn_start->Down());
    gStalled = true;
    for (int i = 0; i < 20; ++i)
        driver.Advance(120, 20);
    EXPECT_EQ(w->StatusText(0), "SET STATE: OK");

    // Started again on a camera that delivers nothing: that is a stall.
    driver.Click(w->btn_start);
    driver.Pump();
    EXPECT_TRUE(waitFor([&] { return w->StatusText(0) == "TIMEOUT: NO DATA"; })) << w->StatusText(0);
    gStalled = false;
}

// Quick saves that cannot write say so; two in one second keep both files.
TEST_F(LiveWindowPolish, QuickSavesNeverSilentlyWriteNothingOrReplace) {
    const std::string out =
        std::filesystem::path(TfmLineSensor::SettingsFileName()).parent_path().string() + "/saves";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    {
        TIniFile ini(TfmLineSensor::SettingsFileName());
        ini.WriteString("SaveAs", "Directory", out);
        ini.WriteInteger("SaveAs", "Format", -3);
    }
    driver.Clock().SetLocalNow(EncodeDate(2026, 12, 8) + EncodeTime(14, 5, 9, 0));
    TfmLineSensor* w = Open();
    EXPECT_EQ(w->rg_saveasformat->ItemIndex(), 5) << "a format outside the list falls back to the default";

    w->rg_saveasformat->SetItemIndex(0);
    for (int i = 0; i < 3; ++i)
        w->btn_saveasClick(nullptr);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"261208_140509.txt", "261208_140509_2.txt", "261208_140509_3.txt"}));

    // No format chosen: nothing is written, and the user is told.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    w->rg_saveasformat->SetItemIndex(-1);
    int dialogs = 0;
    driver.AnswerNextModal([&](TCustomForm& form) {
        ++dialogs;
        form.SetModalResult(mrOk);
    });
    w->SetFocus();
    driver.Pump();
    driver.PressKey('S', modControl);
    driver.Pump();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(w->KvxTaskDialog1->Instruction(), "Nothing was saved");
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

// The maximum label, the nearest point and the settings box are computed but never shown: their check
// boxes are hidden and off, also with the panel that holds them opened.
TEST_F(LiveWindowPolish, ShowMaxNearestPointAndCameraSettingsStayHiddenAndOff) {
    TfmLineSensor* w = Open();
    Reach(w->pg_display, w->pn_misc);
    for (ui::TKvxOfficeCheckBox* box : {w->cb_camerasettings, w->KvxOfficeCheckBox1, w->KvxOfficeCheckBox2}) {
        EXPECT_FALSE(box->Visible()) << box->Caption();
        EXPECT_FALSE(box->Checked()) << box->Caption();
    }
    w->pn_misc->SetCollaps(true);
    w->pn_misc->SetCollaps(false);
    driver.Pump();
    EXPECT_FALSE(w->KvxOfficeCheckBox1->Visible()) << "opening the panel again shows nothing hidden";
    EXPECT_FALSE(w->ChartTool1->Active());
    EXPECT_FALSE(w->ChartTool2->Active());
    EXPECT_FALSE(w->ChartTool13->Active());
    EXPECT_FALSE(w->ChartTool14->Active());
}

} // namespace

namespace {

// The program's own windows at the main window's size as it starts.
class LiveWindowLayout : public ProgramWindows {
protected:
    void SetUp() override {
        ProgramWindows::SetUp();
        fmMain->LineSensor1Click(nullptr);
        Driver.Pump();
        ASSERT_NE(fmLineSensor, nullptr);
    }
};

// Restored, the live window lies inside the main window's client, its status bar within reach.
TEST_F(LiveWindowLayout, RestoredLiveWindowFitsTheMainWindowsClient) {
    TfmLineSensor* w = fmLineSensor;
    w->SetWindowState(wsNormal);
    Driver.Pump();
    TRect client;
    ASSERT_TRUE(GetClientRect(fmMain->ClientHandle(), client));
    EXPECT_GE(w->Left(), 0);
    EXPECT_GE(w->Top(), 0);
    EXPECT_LE(w->Left() + w->Width(), client.Right) << "width " << w->Width();
    EXPECT_LE(w->Top() + w->Height(), client.Bottom) << "height " << w->Height();
    ui::statusbar::TKvxOfficeStatusBar* status = w->KvxOfficeStatusBar1;
    EXPECT_TRUE(status->Visible());
    EXPECT_LE(status->Top() + status->Height(), w->ClientHeight());
    TTestDriver::SavePng(*Driver.Render(fmMain->Handle()), PolishPng("live-window-restored.png"));
}

// With every panel of the camera page opened the page is taller than the pager: the panels scroll, by the
// group's bar and by the wheel, down to "Soft Trigger Time".
TEST_F(LiveWindowLayout, CameraPageScrollsToItsLastPanel) {
    TfmLineSensor* w = fmLineSensor;
    ASSERT_EQ(w->KvxOfficePager1->ActivePage(), w->pg_camera);
    for (ui::TKvxPanel* panel : {w->pn_memory, w->pn_cfg1, w->pn_usb, w->pn_sfttrig})
        panel->SetCollaps(false);
    Driver.Pump();
    ui::TKvxPanelGroup* group = w->gr_camera;
    ASSERT_NE(group, nullptr) << "the page's panels stand in a group";
    ASSERT_EQ(group->Parent(), w->pg_camera);
    const auto bottomOfTrigger = [&] { return w->pn_sfttrig->Top() + w->pn_sfttrig->Height(); };
    ASSERT_GT(bottomOfTrigger(), group->ClientHeight()) << "the opened panels are taller than the page";
    ASSERT_TRUE(group->ScrollBar()->Visible());

    // The wheel over a panel moves the page, as it does over the group's bar.
    const int top = w->pn_mode->Top();
    Driver.Wheel(w->pn_mode, {w->pn_mode->Width() - 30, 30}, -120);
    EXPECT_LT(w->pn_mode->Top(), top) << "the wheel scrolls the page";
    for (int i = 0; i < 200 && bottomOfTrigger() > group->ClientHeight(); ++i)
        Driver.Wheel(group->ScrollBar(), {8, 100}, -120);
    EXPECT_LE(bottomOfTrigger(), group->ClientHeight()) << "the last panel is reached";
    EXPECT_GE(w->cb_sfttrigtime_range->Top() + w->pn_sfttrig->Top(), 0);
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(w->KvxOfficePager1), PolishPng("camera-page-soft-trigger-time.png"));
    // Folding the panels again leaves nothing to scroll, and the page starts at its top again.
    for (ui::TKvxPanel* panel : {w->pn_memory, w->pn_cfg1, w->pn_usb, w->pn_sfttrig})
        panel->SetCollaps(true);
    Driver.Pump();
    EXPECT_FALSE(group->ScrollBar()->Visible());
    EXPECT_EQ(w->pn_mode->Top(), 0);
}

} // namespace
