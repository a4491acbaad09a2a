/*
 * Checks a registry of picture export formats by driving real exports of a small line chart and
 * inspecting the bytes, clipboard formats and exceptions that come out. The fixture builds a form
 * with a 600 by 300 chart before each test and hands out format objects already bound to that
 * chart. Tests then set options or a size, save into a shared output folder and read the file back
 * to compare header bytes. The registry's order matters throughout, since formats are fetched by
 * position: bitmap at 0, metafile at 1.
 */
#include "chart_dialogs/PlotExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotBmpOptions.h"
#include "chart_dialogs/PlotEmfOptions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Metafile.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// A file that can't be opened yields an empty vector rather than an error, so callers assert on
// the size before they index into the result.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ExportFormatsTest : public ::testing::Test {
protected:
    // Declared before Host so that it is constructed first and destroyed last, outliving the form.
    TTestDriver Driver;
    std::unique_ptr<TForm> Host;
    // Non-owning pointer: the chart is created with Host as its constructor argument and the
    // fixture never deletes it.
    TChart* Chart = nullptr;
    // A folder of its own: the export dialog's tests write the evidence files of the same names beside
    // these at the same time, and a file that appears under them makes their save dialog ask to replace it.
    std::string Folder = TestOutputDir("chart-export") + "/formats";

    void SetUp() override {
        std::filesystem::create_directories(Folder);
        RegisterStandardClasses();
        // Runs again for each test, possibly in the same process, so the two-entry count checked
        // below relies on repeated registration adding no duplicates.
        RegisterPictureExportFormats();
        Host.reset(NewForm<TForm>(nullptr));
        Host->SetBounds(0, 0, 640, 400);
        Chart = new TChart(Host.get());
        Chart->SetParent(Host.get());
        Chart->SetBounds(0, 0, 600, 300);
        auto* series = new TLineSeries(Host.get());
        for (int i = 0; i < 20; ++i)
            series->AddXY(i, (i * 7) % 11);
        series->SetParentChart(Chart);
    }

    // Gives a new object on each call, so options and sizes set on one don't carry over to the
    // next. The index isn't range-checked.
    std::unique_ptr<TPlotExportFormat> Format(int index) {
        auto format = NewExportFormat((*PlotExportFormats())[index]);
        format->SetPanel(Chart);
        return format;
    }
};

TEST_F(ExportFormatsTest, BitmapComesFirstAndTheMetafileOwnsTwoFilterEntries) {
    const std::vector<TPlotExportFormatClass>* formats = PlotExportFormats();
    ASSERT_NE(formats, nullptr);
    // Fatal on purpose: Format(1) below would index past the end of a shorter list.
    ASSERT_EQ(formats->size(), 2u);
    auto bmp = Format(0), emf = Format(1);
    int counter = 0;
    // The counter runs through the formats in registry order. From 0, the bitmap takes entry 1,
    // then the metafile takes 2 and 3 for its two filters, leaving 3. Swapping these calls would
    // change the indexes expected below.
    bmp->CalcFilterIndex(counter);
    emf->CalcFilterIndex(counter);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(bmp->FilterIndex(), 1);
    EXPECT_EQ(bmp->FileFilter(), "Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(bmp->Description(), "as &Bitmap");
    EXPECT_EQ(emf->FilterIndex(), 2);
    EXPECT_EQ(emf->FileExtension(), "emf");
    EXPECT_EQ(emf->FileFilter(), "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
    EXPECT_FALSE(emf->WantsFilterIndex(1));
    // Asking is not a pure query: accepting entry 3 also switches the format to wmf, which is why
    // the extension and filter index differ from those checked above.
    EXPECT_TRUE(emf->WantsFilterIndex(3));
    EXPECT_EQ(emf->FileExtension(), "wmf");
    EXPECT_EQ(emf->FilterIndex(), 3);
    EXPECT_TRUE(emf->WantsFilterIndex(2));
    EXPECT_EQ(emf->FileExtension(), "wmf") << "the first entry leaves the choice as it is";

    // Registering again changes nothing; unregistering what is not there does nothing.
    RegisterPlotExportFormat(&TBMPExportFormat::StaticClass());
    UnRegisterPlotExportFormat(&TPlotExportFormat::StaticClass());
    EXPECT_EQ(PlotExportFormats()->size(), 2u);
}

TEST_F(ExportFormatsTest, ExtensionsGivePicturesOfTheirFormat) {
    // A null Class marks an extension that must give no picture. The rows show that case is
    // ignored but the leading dot is required.
    struct TCase {
        const char* Extension;
        const TClassInfo* Class;
    } const cases[] = {
        {".BMP", &TBitmap::StaticClass()},
        {".bmp", &TBitmap::StaticClass()},
        {".EMF", &TMetafile::StaticClass()},
        {".WMF", &TMetafile::StaticClass()},
        {".PNG", nullptr},
        {"BMP", nullptr},
        {"", nullptr},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<TGraphic> g = GraphicForExtension(c.Extension);
        // Compares class info addresses, so a class derived from the expected one would not pass.
        if (!c.Class)
            EXPECT_EQ(g, nullptr) << c.Extension;
        else
            EXPECT_TRUE(g && &g->ClassType() == c.Class) << c.Extension;
    }
}

TEST_F(ExportFormatsTest, WithoutAPanelNothingIsWritten) {
    auto bmp = NewExportFormat(&TBMPExportFormat::StaticClass());
    const std::string path = Folder + "/never.bmp";
    // Clears a leftover from an earlier run, which would make the final existence check fail.
    std::filesystem::remove(path);
    try {
        bmp->SaveToFile(path);
        FAIL() << "no panel, no picture";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Panel property is not set in Export format");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportFormatsTest, BitmapsTakeTheChosenDepthAndThePanelsSizeWhenNoneIsGiven) {
    // Colors is the item index in the depth list and Bits the depth expected in the file. Rows 4
    // and 5 both expect 16, as a bitmap stores 15-bit colour in 16-bit pixels; the last row picks
    // 24-bit, yet mono wins with 1.
    struct TCase {
        int Colors;
        bool Mono;
        int Bits;
        const char* Name;
    } const cases[] = {
        {1, false, 1, "pic-1bit"},   {2, false, 4, "pic-4bit"},   {3, false, 8, "pic-8bit"},
        {4, false, 16, "pic-15bit"}, {5, false, 16, "pic-16bit"}, {6, false, 24, "pic-24bit"},
        {7, false, 32, "pic-32bit"}, {6, true, 1, "pic-mono"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto bmp = Format(0);
        auto* options = dynamic_cast<TBMPOptions*>(bmp->Options(true));
        ASSERT_NE(options, nullptr);
        options->CBColors->SetItemIndex(c.Colors);
        options->CBMono->SetChecked(c.Mono);
        EXPECT_EQ(options->CBColors->Enabled(), !c.Mono);
        const std::string path = Folder + "/" + c.Name + ".bmp";
        bmp->SaveToFile(path);
        // No size was set on this object, so these values were filled in from the chart during the
        // save.
        EXPECT_EQ(bmp->Width(), 600);
        EXPECT_EQ(bmp->Height(), 300);
        const std::vector<uint8_t> bytes = ReadBytes(path);
        // The file header takes 14 bytes and the info header 40, so this guards the indexes below
        // and demands some data after them.
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        // Low byte first: 600 is 0x0258, read as 0x58 | 0x02 << 8, or 88 + 512. The shift binds
        // tighter than the or.
        EXPECT_EQ(bytes[18] | bytes[19] << 8, 600) << "width";
        EXPECT_EQ(bytes[22] | bytes[23] << 8, 300) << "height";
        EXPECT_EQ(bytes[28], c.Bits);
    }
    // A size given stays, whatever the panel's.
    auto bmp = Format(0);
    bmp->SetWidth(120);
    // Zero counts as not given, and each dimension is settled separately: the width stays 120
    // while the height becomes the chart's 300.
    bmp->SetHeight(0);
    bmp->SaveToFile(Folder + "/pic-small.bmp");
    EXPECT_EQ(bmp->Width(), 120);
    EXPECT_EQ(bmp->Height(), 300);
}

TEST_F(ExportFormatsTest, MetafilesAreWrittenEnhancedOrAsWindowsMetafiles) {
    auto emf = Format(1);
    emf->SaveToFile(Folder + "/pic.emf");
    std::vector<uint8_t> bytes = ReadBytes(Folder + "/pic.emf");
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes[0], 1) << "an enhanced metafile starts with its header record";
    EXPECT_EQ(bytes[40], ' ');
    EXPECT_EQ(bytes[41], 'E');
    EXPECT_EQ(bytes[42], 'M');
    EXPECT_EQ(bytes[43], 'F');
    // Accepting the extension switches this same object to the Windows format, so the next save
    // writes a different kind of file. The extension is passed without a dot here.
    ASSERT_TRUE(emf->WantsExtension("WMF"));
    EXPECT_FALSE(dynamic_cast<TEMFExportFormat&>(*emf).Enhanced());
    emf->SaveToFile(Folder + "/pic.wmf");
    bytes = ReadBytes(Folder + "/pic.wmf");
    ASSERT_GT(bytes.size(), 4u);
    // These four bytes are the placeable metafile key 0x9AC6CDD7, stored low byte first.
    EXPECT_EQ(bytes[0], 0xD7);
    EXPECT_EQ(bytes[1], 0xCD);
    EXPECT_EQ(bytes[2], 0xC6);
    EXPECT_EQ(bytes[3], 0x9A);
}

TEST_F(ExportFormatsTest, CopiesGoToTheClipboardInTheirFormat) {
    Clipboard()->Clear();
    Format(0)->CopyToClipboard();
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    // Without this second clear, content left by the bitmap copy could still be there when the
    // metafile copy is checked.
    Clipboard()->Clear();
    Format(1)->CopyToClipboard();
    EXPECT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
}

TEST_F(ExportFormatsTest, AFailedSaveLeavesTheOldFileAndNoTemporaryOne) {
    // A folder of its own: other tests write beside this one at the same time.
    const std::string folder = Folder + "/failed-save";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/kept.bmp";
    {
        // The inner scope closes the stream, so the three bytes are on disk before the save is
        // tried.
        std::ofstream out(path, std::ios::binary);
        out << "old";
    }
    auto bmp = Format(0);
    bmp->SetWidth(100000); // more pixels than a picture may have: the drawing fails while writing
    bmp->SetHeight(100000);
    EXPECT_ANY_THROW(bmp->SaveToFile(path));
    // A second way to fail: here the target's folder doesn't exist, whereas the call above has a
    // valid path but an oversized picture.
    EXPECT_ANY_THROW(bmp->SaveToFile(folder + "/no-such-folder/x.bmp"));
    // Three bytes is the length of "old", so the failed save neither truncated nor replaced the
    // file.
    EXPECT_EQ(ReadBytes(path).size(), 3u);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

} // namespace
