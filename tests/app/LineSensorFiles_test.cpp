// The live window with the simulated camera: acquisition started and stopped with the device, the
// settings file, quick save and the live chart document.
#include "app/UnitLineSensor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "analysis/ChartDocument.h"
#include "app/CameraDefs.h"
#include "app/UnitAbout.h"
#include "chart/Chart.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"
#include "tests/ExternalTool.h"
#include "ui/controls/KvxCombo.h"
#include "ui/controls/KvxDirectoryEdit.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxSpin.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/office/KvxOfficePager.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Drives the live window against the simulated camera and checks what it leaves on disk, in its
// chart and in its status panels. The fixture gives every test a fresh program folder, where
// lumcam.Ini is read and written, and a main form that owns the window. A test either opens the
// window alone or takes it live; from then on a thread reads frames, and they reach Series1 while
// the test advances the driver's clock and pumps the GUI. Environment variables that steer the
// camera are set before the window is opened.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cleared both before and after a test, so that neither the shell's values nor an earlier test's
// fault settings reach the camera. A variable newly set by a test belongs in this list too.
const char* const kVariables[] = {"LUMCAM_PIXELS", "LUMCAM_FAULT_UNPLUG_AFTER",
                                  "LUMCAM_FAULT_COUNT_FROM_START", "LUMCAM_SERIAL"};

class LiveWindowFiles : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        ui::RegisterToolbarsClasses();
        chart::RegisterChartToolClasses();
        for (const char* name : kVariables)
            unsetenv(name);
        // Has to follow the loop above, which clears this variable with the others.
        setenv("LUMCAM_SERIAL", "FILES-TEST", 1);
        ASSERT_TRUE(library.LoadFrom(LUMCAM_LIBRARY_DIR)) << library.ErrorMessage();
        TfmLineSensor::SetDefaultCameraLibrary(&library);
        // mkdtemp replaces the X's in place, so from the next line on the string holds the name of
        // the folder really created.
        folder = (fs::temp_directory_path() / "lumetra-live-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        // Set before a live window exists, because the window reads its settings from this folder
        // when it is created.
        SetProgramFolderOverride(folder);
        about = NewForm<TfmAbout>(Application);
        main = NewForm<TForm>(Application);
        main->SetFormStyle(fsMDIForm);
        main->SetBounds(0, 0, 1280, 860);
        Application->SetMainForm(main);
        main->Show();
    }
    void TearDown() override {
        // A test may leave its window open, even live. It is freed while the library is still set
        // and loaded, as its acquisition thread may be calling into it until then.
        if (fmLineSensor != nullptr)
            fmLineSensor->Free();
        TfmLineSensor::SetDefaultCameraLibrary(nullptr);
        SetProgramFolderOverride("");
        // With an error code remove_all reports a failure instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(folder, ec);
        for (const char* name : kVariables)
            unsetenv(name);
    }

    // The window belongs to the main form. A test may free it itself to open another; one still
    // open at the end is freed in TearDown through fmLineSensor.
    TfmLineSensor* Open() {
        auto* window = NewForm<TfmLineSensor>(main);
        driver.Pump();
        return window;
    }
    // Enumerates (which opens the first camera and starts the acquisition) and waits for a frame.
    void GoLive(TfmLineSensor* w) {
        w->btn_enumClick(w);
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(w->AcquisitionThread != nullptr);
        ASSERT_EQ(library.ls_setstate(1), 0);
        WaitForFrames(w, [&] { return w->Series1->YValues()->MaxValue() > 0; });
    }
    // Waits until the window's acquisition thread has read this many frames more, without serving the GUI:
    // however long the machine takes, within a bound that only ends a failing run.
    bool FramesReadOn(TfmLineSensor* w, uint64_t Count) {
        // The target counts from the frames already read: with 7 read and a Count of 2 it is 9.
        // Frames from before the call therefore prove nothing.
        const uint64_t target = w->AcquisitionThread->FramesRead() + Count;
        const auto since = std::chrono::steady_clock::now();
        while (w->AcquisitionThread->FramesRead() < target &&
               std::chrono::steady_clock::now() - since < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The counter is read once more, so a frame that came just as the time ran out still
        // counts. False means that the bound was reached first.
        return w->AcquisitionThread->FramesRead() >= target;
    }
    // Lets the refresh interval pass until the live series shows what `done` waits for.
    void WaitForFrames(TfmLineSensor* w, const std::function<bool()>& done) {
        bool ok = false;
        // The clock is moved by hand in each round, and the pump's condition is never true, so it
        // runs for its whole time and serves the display steps the thread is waiting for. The 250
        // rounds only bound a failing run.
        for (int i = 0; i < 250 && !ok; ++i) {
            driver.Clock().Advance(150);
            PumpUntil([&] { return false; }, 20);
            // Marks the values as changed before `done` looks at them, so that MaxValue() is
            // worked out from the present points and not taken from an earlier result.
            w->Series1->YValues()->SetModified(true);
            ok = done();
        }
        EXPECT_TRUE(ok) << "the live frame never showed it";
    }
    std::string SettingsText() { return ReadFile(folder + "/lumcam.Ini"); }

    // Members go in reverse order, the library before the driver. TearDown has freed the window by
    // then, so no thread still uses the library.
    TTestDriver driver;
    TCameraLibrary library;
    std::string folder;
    // Both forms are created with Application as their owner, so the fixture holds plain pointers
    // and does not delete them.
    TfmAbout* about = nullptr;
    TForm* main = nullptr;
};

TEST_F(LiveWindowFiles, WithoutSettingsFileTheDefaultsHold) {
    // The fixture's folder is new and empty, so there is no lumcam.Ini to read.
    TfmLineSensor* w = Open();
    EXPECT_EQ(w->FPixelCount, 2048);
    EXPECT_TRUE(w->Mode16Bit);
    EXPECT_FALSE(w->IMGNUM);
    EXPECT_EQ(w->PacketMultiplier, 1);
    EXPECT_EQ(w->EPTimeOut, 100);
    ASSERT_EQ(w->Series1->Count(), 2048);
    EXPECT_DOUBLE_EQ(w->XFirst(), 0.0);
    EXPECT_DOUBLE_EQ(w->XLast(), 2048.0) << "XMax defaults to the pixel count";
    EXPECT_EQ(w->Chart1->BottomAxis()->Title()->Caption(), "Pixel");
    EXPECT_EQ(w->Chart1->LeftAxis()->Title()->Caption(), "Counts");
    // Counted from 0, index 5 is the .emf format, as the list of extensions in the quick-save test
    // shows.
    EXPECT_EQ(w->rg_saveasformat->ItemIndex(), 5);
    EXPECT_EQ(w->ed_bmpdirectory->Text(), "");
}

TEST_F(LiveWindowFiles, SettingsComeBackAsSavedAndTheSampleFileReadsAsExpected) {
    // The folder has to exist before the window is reopened, since a saved directory that is not
    // there is dropped on reading.
    fs::create_directory(folder + "/exports");
    {
        TfmLineSensor* w = Open();
        w->FSensorType = 1;
        w->Mode16Bit = false;
        w->IMGNUM = true;
        w->PacketMultiplier = 4;
        w->FXMultiplier = -9;
        // Pixels 0 to 2047 are mapped to 400 to 1100 with the exponent -9. The axis thus runs from
        // 400 * 10^-9 = 4E-7 to 1100 * 10^-9 = 1.1E-6, the values expected in the file and after
        // reopening.
        ASSERT_TRUE(w->ApplyXScale(2048, 0, 2047, 400, 1100, -9, false, false));
        w->ed_xtitle->SetTextProp("Wavelength [nm]");
        // The handler is called directly after the text is set, so the test does not depend on
        // whether setting a property from code raises the event.
        w->ed_xtitleChange(w->ed_xtitle);
        w->ed_ytitle->SetTextProp("Intensity");
        // Both title edits share this handler, which goes by its sender: passing ed_ytitle changes
        // the left axis.
        w->ed_xtitleChange(w->ed_ytitle);
        w->cb_xformat->SetTextProp("0.0");
        w->cb_xformatChange(w->cb_xformat);
        w->cb_XAxisInverted->SetChecked(true);
        w->cb_XAxisInvertedClick(w);
        w->cb_YAxisAutoMax->SetChecked(true);
        w->cb_YAxisAutoMaxClick(w);
        w->ed_bmpdirectory->SetTextProp(folder + "/exports");
        w->rg_saveasformat->SetItemIndex(0);
        // Starts as false, so that true afterwards shows the handler set it. The same call writes
        // the settings file, which is why it comes before Free.
        bool canClose = false;
        w->FormCloseQuery(w, canClose);
        EXPECT_TRUE(canClose);
        w->Free();
    }
    const std::string text = SettingsText();
    // The copy stays for people to look at, as the temporary folder is removed after the test.
    std::ofstream(TestOutputDir("app") + "/lumcam.Ini", std::ios::binary) << text;
    // Written with plain line feeds, which the loop below turns into CR LF. Each insertion moves
    // the line feed one place on, so the search resumes at `at + 2`; from `at + 1` it would find
    // the same one again and never end.
    std::string expected = "[Sensor]\nType=1\nPixelCount=2048\nMode16Bit=0\nIMGNUM=1\n\n"
                           "[USB]\nPacketMultiplier=4\nEPTimeOut=100\n\n"
                           "[XAxis]\nXMin=4E-7\nXMax=1.1E-6\nXmultipler=-9\nFormat=0.0\n"
                           "Title=Wavelength [nm]\nInverted=1\n\n"
                           "[YAxis]\nTitle=Intensity\nFormat=0\nAutoMax=1\n\n"
                           "[SaveAs]\nDirectory=" +
                           folder + "/exports\nFormat=0\n";
    // Line ends as the settings file has them everywhere.
    for (size_t at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2))
        expected.insert(at, "\r");
    EXPECT_EQ(text, expected);

    // A second window starts from its own defaults, so what it shows now can only have come from
    // the file.
    TfmLineSensor* w = Open();
    EXPECT_EQ(w->FSensorType, 1);
    EXPECT_FALSE(w->Mode16Bit);
    EXPECT_TRUE(w->IMGNUM);
    EXPECT_EQ(w->PacketMultiplier, 4);
    EXPECT_EQ(w->FXMultiplier, -9);
    EXPECT_DOUBLE_EQ(w->XFirst(), 4e-7);
    EXPECT_DOUBLE_EQ(w->XLast(), 1.1e-6);
    EXPECT_EQ(w->Chart1->BottomAxis()->Title()->Caption(), "Wavelength [nm]");
    EXPECT_EQ(w->ed_xtitle->Text(), "Wavelength [nm]");
    EXPECT_EQ(w->Chart1->LeftAxis()->Title()->Caption(), "Intensity");
    EXPECT_EQ(w->Chart1->BottomAxis()->AxisValuesFormat(), "0.0");
    EXPECT_TRUE(w->Chart1->BottomAxis()->Inverted());
    EXPECT_TRUE(w->cb_XAxisInverted->Checked());
    EXPECT_TRUE(w->Chart1->LeftAxis()->AutomaticMaximum());
    EXPECT_EQ(w->rg_saveasformat->ItemIndex(), 0);
    // The label shows just the last part of the path, in brackets.
    EXPECT_EQ(w->lb_bmpdirectory->Caption(), "[exports]");

    // Reopened without a device in between, the scale stays as it was.
    bool canClose = false;
    w->FormCloseQuery(w, canClose);
    w->Free();
    w = Open();
    EXPECT_DOUBLE_EQ(w->XFirst(), 4e-7);
    EXPECT_DOUBLE_EQ(w->XLast(), 1.1e-6);
}

TEST_F(LiveWindowFiles, ValuesNoBufferHoldsOrThatDivideByZeroAreReplaced) {
    // The texts as they stand in the file, then the numbers the window must hold after reading
    // them. Pixel counts of 0, -3, 5000 and "x" fall back to 2048, while 1 and 4096 are kept. A
    // multiplier of 0 or an empty one becomes 1, but 9 and -1 both become 8.
    struct Case {
        const char* pixelCount;
        const char* packetMultiplier;
        int pixels;
        int multiplier;
    } cases[] = {{"0", "0", 2048, 1},    {"5000", "9", 2048, 8}, {"-3", "-1", 2048, 8},
                 {"4096", "8", 4096, 8}, {"1", "1", 1, 1},       {"x", "", 2048, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelCount << " " << c.packetMultiplier);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Open() reads it. Each case overwrites the file of the one before.
        std::ofstream(folder + "/lumcam.Ini", std::ios::binary)
            << "[Sensor]\nPixelCount=" << c.pixelCount << "\n[USB]\nPacketMultiplier=" << c.packetMultiplier
            << "\n[SaveAs]\nDirectory=" << folder << "/missing\n";
        TfmLineSensor* w = Open();
        EXPECT_EQ(w->FPixelCount, c.pixels);
        EXPECT_EQ(w->Series1->Count(), c.pixels);
        EXPECT_EQ(w->PacketMultiplier, c.multiplier);
        EXPECT_EQ(w->ed_bmpdirectory->Text(), "") << "a folder that is not there is forgotten";
        EXPECT_EQ(w->lb_bmpdirectory->Caption(), "");
        w->Free();
    }
    // A sensor type of 0 leaves the file's pixel count alone.
    std::ofstream(folder + "/lumcam.Ini", std::ios::binary) << "[Sensor]\nType=0\nPixelCount=1024\n";
    TfmLineSensor* w = Open();
    // Differs from the 1024 in the file, so finding 1024 after the save shows that the window's
    // count was not written.
    w->FPixelCount = 512;
    w->SaveSettings();
    EXPECT_NE(SettingsText().find("PixelCount=1024\r\n"), std::string::npos) << SettingsText();
}

// The external programs people open the quick-save files in: LibreOffice for the data and the
// metafiles, ImageMagick for the bitmap.
void CheckOpensElsewhere(const std::string& dir, const std::string& name, const std::string& firstRow,
                         const std::string& lastRow) {
    std::string magick;
    // The first program found is taken, so the newer `magick` command wins over the older
    // `convert` names.
    for (const char* program : {"magick", "convert-im6.q16", "convert"})
        if (magick.empty())
            magick = testtool::FindProgram(program);
    if (magick.empty())
        SKIP_WITHOUT_TOOL("ImageMagick is not installed");
    const std::string soffice = testtool::FindProgram("soffice");
    if (soffice.empty())
        SKIP_WITHOUT_TOOL("LibreOffice is not installed");
    std::error_code ec;
    // The soffice on the path is often a symbolic link. It is resolved first, because the Calc and
    // Draw libraries lie beside the real program.
    const fs::path office = fs::canonical(soffice, ec).parent_path();
    if (!fs::exists(office / "libsclo.so") || !fs::exists(office / "libsdlo.so"))
        SKIP_WITHOUT_TOOL("LibreOffice Calc or Draw is not installed");

    std::string work = (fs::temp_directory_path() / "lumetra-quicksave-XXXXXX").string();
    ASSERT_NE(::mkdtemp(work.data()), nullptr);
    // Removes the work folder on every way out of the function, the early return of a failed
    // ASSERT included.
    struct TCleanup {
        std::string Dir;
        ~TCleanup() {
            std::error_code e;
            fs::remove_all(Dir, e);
        }
    } cleanup{work};
    // A profile of its own keeps the conversion apart from the user's settings and from an office
    // already running.
    const std::string profile = " -env:UserInstallation=file://" + work + "/profile --headless ";
    const std::string calc = "cd '" + work + "' && soffice" + profile;
    for (const char* ext : {".xls", ".html", ".emf", ".wmf", ".bmp"})
        fs::copy_file(dir + "/" + name + ext, work + "/" + name + ext);
    // 44 and 34 are the character codes of the comma and the double quote, so fields are parted by
    // commas as in firstRow and lastRow. Both this conversion and the HTML one write the same .csv
    // name, so each result is renamed before the next could overwrite it.
    std::system((calc + "--convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 " + name +
                 ".xls >/dev/null 2>&1 && mv " + name + ".csv xls.csv")
                    .c_str());
    std::system(
        (calc +
         "--infilter=\"calc_HTML_WebQuery\" --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 " +
         name + ".html >/dev/null 2>&1 && mv " + name + ".csv html.csv")
            .c_str());
    // Both metafiles would become the same .png name, hence the renaming here too.
    for (const char* ext : {"emf", "wmf"})
        std::system((calc + "--convert-to png " + name + "." + ext + " >/dev/null 2>&1 && mv " + name +
                     ".png " + ext + ".png")
                        .c_str());
    for (const char* csv : {"xls.csv", "html.csv"}) {
        SCOPED_TRACE(csv);
        const std::string rows = ReadFile(work + "/" + csv);
        // The index column, then the counts.
        EXPECT_NE(rows.find(firstRow + "\n"), std::string::npos) << rows.substr(0, 200);
        // The line feed in front ties the match to the start of a line. The first row is looked
        // for without one, as it may open the file.
        EXPECT_NE(rows.find("\n" + lastRow + "\n"), std::string::npos) << rows.substr(rows.size() - 100);
    }
    for (const char* png : {"emf.png", "wmf.png"})
        EXPECT_GT(fs::file_size(work + "/" + png, ec), 1000u) << png << " was not drawn";
    // Flattened onto white as viewers show it, the picture has the colours we drew, pixel for pixel.
    const std::string rgb = work + "/bmp.rgb";
    // The raw output has no header and takes three bytes a pixel, red first. Its size must
    // therefore be exactly width * height * 3, which is checked below before the bytes are
    // indexed.
    EXPECT_EQ(std::system(("'" + magick + "' '" + work + "/" + name + ".bmp' -background white -flatten " +
                           "-depth 8 'rgb:" + rgb + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    TBitmap drawn;
    drawn.LoadFromFile(dir + "/" + name + ".bmp");
    const std::string shown = ReadFile(rgb);
    ASSERT_EQ(shown.size(), size_t(drawn.Width()) * drawn.Height() * 3);
    int wrong = 0, dark = 0;
    for (int y = 0; y < drawn.Height(); ++y)
        for (int x = 0; x < drawn.Width(); ++x) {
            // The mask drops the top byte and leaves 0xRRGGBB. The three bytes read back are put
            // together the same way: 255, 128, 0 gives 0xFF8000.
            const uint32_t ours = drawn.Surface().Row(y)[x] & 0xFFFFFF;
            const auto* p =
                reinterpret_cast<const uint8_t*>(shown.data()) + (size_t(y) * drawn.Width() + x) * 3;
            wrong += ours != (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            // Counts pure black pixels, since two blank pictures would also agree everywhere.
            dark += ours == 0;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(dark, 2000) << "the frame's line is in the picture";
}

TEST_F(LiveWindowFiles, QuickSaveWritesTheLiveFrameInSevenFormatsUnderTheTime) {
    setenv("LUMCAM_PIXELS", "2048", 1);
    TfmLineSensor* w = Open();
    GoLive(w);
    const std::string dir = TestOutputDir("app") + "/quicksave";
    std::error_code ec;
    // Files left by an earlier run would let the checks for existence pass without a save.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    // The clock stands at this time, so every save gets the same stem: year, month and day give
    // 261208, the time gives 140509.
    driver.Clock().SetLocalNow(EncodeDate(2026, 12, 8) + EncodeTime(14, 5, 9, 0));

    // Without a folder nothing is written and nothing said.
    w->ed_bmpdirectory->SetTextProp(folder + "/missing");
    const std::string status = w->StatusText(0);
    w->btn_saveasClick(w);
    EXPECT_FALSE(fs::exists(folder + "/missing"));
    EXPECT_EQ(w->StatusText(0), status);

    // The live frame stands still while it is written in every format.
    w->CloseDevice();
    w->ed_bmpdirectory->SetTextProp(dir);
    // In the order of the format group's items, so that index i must produce the extension at i.
    const char* extensions[] = {".txt", ".xls", ".html", ".xml", ".bmp", ".emf", ".wmf"};
    for (int i = 0; i < 7; ++i) {
        w->rg_saveasformat->SetItemIndex(i);
        w->btn_saveasClick(w);
        EXPECT_TRUE(fs::exists(dir + "/261208_140509" + extensions[i])) << extensions[i];
    }
    // The button and Ctrl+S save the same way.
    w->rg_saveasformat->SetItemIndex(0);
    // The button is clicked with the mouse below, so its page has to be the one showing.
    w->KvxOfficePager1->SetActivePage(w->pg_saveas);
    driver.Pump();
    for (int way = 0; way < 2; ++way) {
        // Each way has to create the file anew, or the second would pass on the file of the first.
        fs::remove(dir + "/261208_140509.txt");
        if (way == 0)
            driver.Click(w->btn_saveas);
        else
            driver.PressKey('S', modControl);
        driver.Pump();
        EXPECT_TRUE(fs::exists(dir + "/261208_140509.txt")) << (way == 0 ? "button" : "Ctrl+S");
    }
    const std::string txt = ReadFile(dir + "/261208_140509.txt");
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix.
    EXPECT_EQ(txt.rfind("0;", 0), 0u) << txt.substr(0, 100);
    const std::string xml = ReadFile(dir + "/261208_140509.xml");
    EXPECT_NE(xml.find("<Frame Title=\"Dark Frame\""), std::string::npos);
    TChartDocument doc;
    ASSERT_TRUE(ReadChartDocument(dir + "/261208_140509.xml", doc));
    ASSERT_EQ(doc.Frames.size(), 1u) << "the empty dark frame is not read back";
    ASSERT_EQ(doc.Frames[0].Y.size(), 2048u);
    EXPECT_EQ(doc.Frames[0].Y[1000], w->Series1->YValues()->Items(1000));
    // Builds the line expected in the converted CSV, the index and then the count: row(2047)
    // starts with "2047,".
    const auto row = [&](int i) {
        return std::to_string(i) + "," + FloatToStr(w->Series1->YValues()->Items(i));
    };
    CheckOpensElsewhere(dir, "261208_140509", row(0), row(2047));
}

TEST_F(LiveWindowFiles, LiveChartDocumentHoldsBothFramesAndTheFixedValues) {
    TfmLineSensor* w = Open();
    const std::string name = folder + "/live.xml";
    // The export has to replace what already stands under that name.
    std::ofstream(name) << "an older file";
    // Format numbers count from 1 here, while the window's format group counts from 0: 4 writes
    // the XML document that index 3 saves.
    EXPECT_TRUE(ExportLineSensorChart(w, name, 4));
    const std::string text = ReadFile(name);
    // The number is the smallest positive double, written with 15 digits.
    EXPECT_NE(text.find("MaxValue=\"4.94065645841247E-324\" Relative=\"0\""), std::string::npos);
    EXPECT_NE(text.find("<Frame Title=\"Dark Frame\""), std::string::npos);
    EXPECT_NE(text.find("<points Count=\"0\"/>"), std::string::npos) << "the dark frame, empty";
    EXPECT_NE(text.find("<points Count=\"2048\">"), std::string::npos);
    EXPECT_NE(text.find("<TextBoxes Count=\"0\"/>"), std::string::npos);

    EXPECT_FALSE(ExportLineSensorChart(w, "", 1));
    EXPECT_FALSE(ExportLineSensorChart(nullptr, folder + "/none.txt", 1)) << "no live window";
    // An unknown format number still returns true, but no file is written.
    EXPECT_TRUE(ExportLineSensorChart(w, folder + "/other.dat", 9));
    EXPECT_FALSE(fs::exists(folder + "/other.dat"));
}

TEST_F(LiveWindowFiles, ConfigurationChangeWhileLiveKeepsThePictureRight) {
    TfmLineSensor* w = Open();
    GoLive(w);
    ASSERT_EQ(library.ls_setadcpga1(63), 0); // lamp lines clip: 65535, or 255 in 8 bits
    // The frames must already be clipping before the first change, because each step below expects
    // the maximum to be exactly the top value.
    WaitForFrames(w, [&] { return w->Series1->YValues()->MaxValue() == 65535; });
    // One setting to apply and the frame it must give. The image number takes four bytes of the
    // frame: four samples in 8 bits, 2048 - 4 = 2044, but two in 16 bits, 2048 - 2 = 2046. From
    // one step to the next a single setting changes.
    struct Step {
        int resolution, imageNumber;
        double top;
        int samples;
    } steps[] = {{0, 0, 255, 2048}, {0, 1, 255, 2044}, {1, 1, 65535, 2046}, {1, 0, 65535, 2048}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "16 bit " << s.resolution << " image number " << s.imageNumber);
        w->cb_168BitMode->SetItemIndex(s.resolution);
        w->cb_imagenum->SetItemIndex(s.imageNumber);
        w->btn_setcfgClick(w);
        EXPECT_EQ(w->StatusText(0), "SET CFG1: OK");
        // Points the frame leaves out are marked, so a frame with image-number bytes taken as samples
        // would show there. The first display steps after the change may still show the frames read
        // before it (one handed over, one read whole), and the first frame of the new format clears the
        // points it no longer reaches; the one after that shows what every later frame shows.
        for (int round = 0; round < 4; ++round) {
            // -2 marks points the frame must overwrite and -1 those it must leave alone. No sample
            // is negative, so neither mark can be taken for data.
            for (int i = 0; i < 2048; ++i)
                w->Series1->YValues()->Value()[i] = i < s.samples ? -2 : -1;
            // Point 0 belongs to every format, so once its mark is gone a frame has been displayed
            // since the marking.
            WaitForFrames(w, [&] { return w->Series1->YValues()->Value()[0] != -2; });
        }
        EXPECT_EQ(w->Series1->YValues()->MaxValue(), s.top);
        const std::vector<double>& y = w->Series1->YValues()->Value();
        for (int i = 0; i < 2048; ++i) {
            if (i >= s.samples) {
                // With 2044 samples, points 2044 to 2047 must still carry their mark.
                ASSERT_EQ(y[i], -1) << i;
            } else {
                ASSERT_GE(y[i], 0) << i;
                ASSERT_LE(y[i], s.top) << i;
            }
        }
    }
}

TEST_F(LiveWindowFiles, UnpluggedCameraStopsWithAStatusAndClosingDoesNotHang) {
    // Fifty frames after the start button's command, the second start, however long going live took.
    setenv("LUMCAM_FAULT_UNPLUG_AFTER", "50", 1);
    setenv("LUMCAM_FAULT_COUNT_FROM_START", "2", 1);
    TfmLineSensor* w = Open();
    GoLive(w);
    w->Acn_startExecute(w); // the start button (Ctrl+M), which the camera already follows
    ASSERT_EQ(w->btn_start->Caption(), "Stop");
    bool lost = false;
    for (int i = 0; i < 500 && !lost; ++i) {
        // Only real time passes here. The camera's loss has to reach the status panel without the
        // refresh clock moving.
        PumpUntil([&] { return false; }, 10);
        lost = w->StatusText(0) == "ACQUISITION STOPPED: DEVICE NOT CONNECTED";
    }
    EXPECT_TRUE(lost) << w->StatusText(0);
    EXPECT_FALSE(w->btn_closedevice->Down());
    // Nothing runs any more: the window does not offer to stop it or show its last rates.
    EXPECT_FALSE(w->btn_start->Down());
    EXPECT_EQ(w->btn_start->Caption(), "Start");
    EXPECT_EQ(w->StatusText(TCCDThread::kFpsPanel), "");
    EXPECT_EQ(w->StatusText(TCCDThread::kMemoryPanel), "");
    bool canClose = false;
    // The thread has already ended by itself, and closing must cope with that as well as with a
    // running one.
    w->FormCloseQuery(w, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_FALSE(w->AcquisitionThread);
}

TEST_F(LiveWindowFiles, ClosingTheWindowWhileLiveStopsTheThreadAndSavesTheSettings) {
    TfmLineSensor* w = Open();
    GoLive(w);
    // The next frame waits in its display step, which nobody serves until the window closes.
    driver.Clock().Advance(500);
    ASSERT_TRUE(FramesReadOn(w, 2)) << "no frame came to hand over";
    bool canClose = false;
    // Called on the GUI thread, which the waiting display step needs. Closing has to release that
    // step while it waits for the thread to end, or both would wait for ever.
    w->FormCloseQuery(w, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_FALSE(w->AcquisitionThread);
    // A negative index means that no device is open.
    EXPECT_LT(library.ls_currentdeviceindex(), 0);
    EXPECT_NE(SettingsText().find("[SaveAs]"), std::string::npos);
}

TEST_F(LiveWindowFiles, FreeingTheWindowWhileLiveWaitsForTheThreadBeforeItsControlsGo) {
    TfmLineSensor* w = Open();
    GoLive(w);
    driver.Clock().Advance(500); // a display step waits for the GUI thread
    ASSERT_TRUE(FramesReadOn(w, 2)) << "no frame came to hand over";
    // Freed without FormCloseQuery, so the destruction itself has to stop the thread and close the
    // device.
    w->Free();
    // The global is cleared with the window, which also keeps TearDown from freeing it a second
    // time.
    EXPECT_EQ(fmLineSensor, nullptr);
    EXPECT_LT(library.ls_currentdeviceindex(), 0);
}

} // namespace
