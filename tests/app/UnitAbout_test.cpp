/*
 * Shows the About box modally, copies its labels and compares them with what the same camera
 * library answers when asked directly, once with a simulated device open and once with a library
 * that failed to load. ShowAbout makes the round trip and returns plain strings, so the checks run
 * after the form is gone. The tests that make a form create a TTestDriver first and register the
 * control classes before NewForm. The others cover closing by keyboard, the static text helpers
 * and the styler the box owns.
 */
#include "app/UnitAbout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CameraDefs.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/OfficeClasses.h"

using namespace plat;

namespace {

// ShowAbout fills this by position from a braced list, so the order of the members must match the
// order of the captions there.
struct TShownTexts {
    std::string Soft, Dll, Custom, Sensor, Pixels, Vdk, Firmware;
};

// Shows the box modally, reads its labels while it is up and closes it with its Close button.
TShownTexts ShowAbout(TTestDriver& driver, TCameraLibrary& lib, const std::string& picture) {
    RegisterStandardClasses();
    ui::RegisterOfficeClasses();
    auto* about = NewForm<TfmAbout>(Application);
    about->SetCameraLibrary(&lib);
    TShownTexts texts;
    // Queued before ShowModal, which does not return until the box is closed; reading and clicking
    // must therefore happen inside the modal loop.
    driver.AnswerNextModal([&](TCustomForm& form) {
        driver.Pump();
        texts = {about->lb_soft_version->Caption(),    about->lb_dll_version->Caption(),
                 about->lb_custom_firmware->Caption(), about->lb_lscb_type->Caption(),
                 about->lb_pixelcount->Caption(),      about->lb_vdk_type->Caption(),
                 about->lb_mcu1_version->Caption()};
        TTestDriver::SavePng(*driver.Render(form.Handle()), TestOutputDir("app") + "/" + picture);
        driver.ClickButton(&form, "Close");
    });
    EXPECT_EQ(about->ShowModal(), mrCancel);
    // The texts are copies, so they outlive the form.
    about->Free();
    return texts;
}

std::string DateOf(const std::string& path) {
    return DateToStr(FileAge(path));
}

} // namespace

TEST(AboutBox, ShowsTheBuildsVersionAndWhatTheSimulatedCameraReports) {
    TTestDriver driver;
    TCameraLibrary lib;
    ASSERT_TRUE(lib.LoadFrom(LUMCAM_LIBRARY_DIR)) << lib.ErrorMessage();
    // The box reports on an open device, hence initialise, enumerate and open in this order.
    // Success is non-zero for the first call but 0 for the opening.
    ASSERT_NE(lib.ls_initialize(0x4000000, 4096, 32, 1, "VX_LUMETRA_DEVICE_"), 0);
    ASSERT_GT(lib.ls_enumdevices(), 0);
    ASSERT_EQ(lib.ls_opendevicebyindex(0), 0);

    const TShownTexts t = ShowAbout(driver, lib, "about.png");

    EXPECT_EQ(t.Soft,
              "V" + TfmAbout::FileVersionText(ApplicationExeName()) + " " + DateOf(ApplicationExeName()));
    const std::string version = LibraryFileVersion(lib.FileName());
    // "-1" is the answer for a file that cannot be read; ruled out here, or the next check could
    // pass with both sides failing.
    EXPECT_NE(version, "-1");
    EXPECT_EQ(t.Dll, "V" + version + " " + DateOf(lib.FileName()));

    uint32_t custom = 0;
    ASSERT_EQ(lib.ls_customfirmware(&custom), 0);
    EXPECT_EQ(t.Custom, std::to_string(custom));
    uint16_t type = 0, pixels = 0, mcu = 0;
    ASSERT_EQ(lib.ls_getsensortype(&type, &pixels), 0);
    EXPECT_EQ(t.Sensor, lib.ls_getsensorname(type));
    // An empty name would match an empty label, so it is checked on its own.
    EXPECT_FALSE(t.Sensor.empty());
    EXPECT_EQ(t.Pixels, std::to_string(pixels));
    ASSERT_EQ(lib.ls_getmcusensortype(&mcu), 0);
    EXPECT_EQ(t.Vdk, std::string("VKD-") + lib.ls_getsensorname(mcu));
    EXPECT_EQ(t.Firmware, TfmAbout::FirmwareText(lib.ls_getfwversion(0)));
    lib.ls_closedevice();
}

TEST(AboutBox, WithoutALibraryShowsTheFailuresAndKeepsThePixelCount) {
    TTestDriver driver;
    TCameraLibrary lib;
    ASSERT_FALSE(lib.LoadFile("/nonexistent/liblumcam32.so"));

    const TShownTexts t = ShowAbout(driver, lib, "about-nolibrary.png");
    // Whether a file of this name is found depends on where the test runs, so the text is checked
    // only when there is none.
    if (!FileExists(CameraLibraryFileName)) {
        EXPECT_EQ(t.Dll, "V-1 ") << "a missing file: version -1, a blank and no date";
    }
    EXPECT_EQ(t.Custom, "?0");
    EXPECT_EQ(t.Sensor, "");
    EXPECT_EQ(t.Pixels, "---") << "keeps its text when the sensor cannot be read";
    EXPECT_EQ(t.Vdk, "");
    EXPECT_EQ(t.Firmware, TfmAbout::FirmwareText(lib.ls_getfwversion(lib.ls_currentdeviceindex())));
}

// The box is left from the keyboard as well: Escape and Return click Close, and so does Space once Tab
// has gone to it.
TEST(AboutBox, TheKeyboardClosesIt) {
    TTestDriver driver;
    RegisterStandardClasses();
    ui::RegisterOfficeClasses();
    TCameraLibrary lib;
    ASSERT_FALSE(lib.LoadFile("/nonexistent/liblumcam32.so"));
    const struct {
        const char* Name;
        std::vector<uint16_t> Keys;
    } cases[] = {
        {"Escape", {VK_ESCAPE}},
        {"Return", {VK_RETURN}},
        {"Tab, then Space", {VK_TAB, VK_SPACE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* about = NewForm<TfmAbout>(Application);
        about->SetCameraLibrary(&lib);
        // What the keys alone achieved. It stays mrNone when they did not close the box.
        TModalResult closedWith = mrNone;
        driver.AnswerNextModal([&](TCustomForm& form) {
            driver.Pump();
            for (uint16_t key : c.Keys)
                driver.PressKey(key);
            closedWith = form.ModalResult();
            // Keys that had no effect must not leave ShowModal waiting for ever: the button closes
            // the box and the check of closedWith fails instead.
            if (closedWith == mrNone)
                driver.ClickButton(&form, "Close");
        });
        EXPECT_EQ(about->ShowModal(), mrCancel);
        EXPECT_EQ(closedWith, mrCancel);
        about->Free();
    }
}

TEST(AboutBox, FirmwareAndFileTexts) {
    // The high byte is the major number and the low byte the minor one, in decimal with at least
    // two digits: 0x0114 is 1 and 20, 0x0205 is 2 and 05.
    const struct {
        uint16_t Version;
        const char* Text;
    } firmware[] = {{0x0114, "V1.20"}, {0x0205, "V2.05"}, {0x0000, "V0.00"}, {0xFFFF, "V255.255"}};
    for (const auto& c : firmware)
        EXPECT_EQ(TfmAbout::FirmwareText(c.Version), c.Text) << c.Version;

    EXPECT_EQ(TfmAbout::FileVersionText("/nonexistent/file"), "-1");
    EXPECT_EQ(TfmAbout::FileDateText("/nonexistent/file"), "");
    const std::string program = TfmAbout::FileVersionText(ApplicationExeName());
    // rfind from position 0 finds the text only at the very start, so this is a prefix check;
    // three dots mean a version of four numbers.
    EXPECT_EQ(program.rfind(LUMETRA_VERSION, 0), 0u) << program;
    EXPECT_EQ(std::count(program.begin(), program.end(), '.'), 3) << program;
    const std::string lib = std::string(LUMCAM_LIBRARY_DIR) + "/" + CameraLibraryFileName;
    EXPECT_EQ(TfmAbout::FileVersionText(lib), LibraryFileVersion(lib));
}

TEST(AboutBox, OwnsTheApplicationStylerInTheWhidbeyStyle) {
    TTestDriver driver;
    RegisterStandardClasses();
    ui::RegisterOfficeClasses();
    auto* about = NewForm<TfmAbout>(Application);
    ASSERT_NE(about->KvxAppStyler1, nullptr);
    EXPECT_EQ(about->KvxAppStyler1->Style(), ui::tsWhidbey);
    EXPECT_EQ(about->KvxFormStyler1->AppStyle(), about->KvxAppStyler1);
    EXPECT_EQ(about->Caption(), "About");
    // The box was not shown and got no library, so the label still has its first text.
    EXPECT_EQ(about->lb_mcu1_version->Caption(), "---");
    about->Free();
}
