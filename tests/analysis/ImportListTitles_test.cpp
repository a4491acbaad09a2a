// The import dialog lists frames by their titles, which come from a user's file and may hold anything:
// each row must show its title exactly as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/ChartDocument.h"
#include "analysis/UnitLoadSample.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"
#include "ui/controls/ControlsClasses.h"
#include "ui/controls/HTMLChkList.h"
#include "ui/controls/KvxFileNameEdit.h"
#include "ui/markup/MarkupText.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/OfficeClasses.h"

using namespace plat;

namespace {

// What a row of the list shows: the markup's text runs as the prefix processing draws them, and
// whether one of its characters is underlined as an accelerator.
struct TShown {
    std::string Text;
    bool Underlined = false;
};

TShown Shown(const std::string& Markup) {
    TBitmap page(600, 40, pf32bit);
    page.Canvas()->Font()->SetSize(9);
    ui::TMarkupOptions options;
    options.MeasureOnly = true;
    ui::TMarkupResult result;
    ui::DrawMarkupText(*page.Canvas(), Markup, TRect(0, 0, page.Width(), page.Height()), options, result);
    TShown shown;
    int hotKey = -1;
    shown.Text = StripPrefix(result.PlainText, hotKey);
    shown.Underlined = hotKey >= 0;
    return shown;
}

class ImportListTitles : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        ui::RegisterControlsClasses();
        ui::RegisterOfficeClasses();
        about = NewForm<TForm>(Application);
        about->SetName("fmAbout");
        (new ui::TKvxAppStyler(about))->SetName("KvxAppStyler1");
        dialog = NewForm<TfmImportSample>(Application);
    }
    void TearDown() override {
        dialog->Free();
        about->Free();
    }

    TTestDriver driver;
    TForm* about = nullptr;
    TfmImportSample* dialog = nullptr;
};

TEST_F(ImportListTitles, EveryRowShowsItsTitleExactly) {
    const std::vector<std::string> titles = {
        "X & Y",        "X &amp; Y",   "X &lt;tag&gt;",
        "&#38;",        "<b>bold</b>", "<a href=x>link</a>",
        "under_score",  "trailing &",  "Bright <5.7ms> & sat",
        "&AMP;&&quot;", "R&D",         "&lt;&amp;",
    };
    TChartDocument doc;
    for (const std::string& title : titles) {
        TChartDocumentFrame frame;
        frame.Title = title;
        frame.X = {0};
        frame.Y = {1};
        doc.Frames.push_back(frame);
    }
    const std::string dir = TestOutputDir("analysis") + "/import-titles";
    std::filesystem::create_directories(dir);
    WriteChartDocument(doc, dir + "/R&D titles.xml");

    dialog->ed_fname->SetFileName(dir + "/R&D titles.xml");
    // The file's name above the list is shown whole as well: the label is as wide as all of it.
    TBitmap measure(1, 1, pf32bit);
    measure.Canvas()->Font()->Assign(dialog->lb_file->Font());
    EXPECT_EQ(dialog->lb_file->Caption(), "R&D titles");
    EXPECT_EQ(dialog->lb_file->Width(), measure.Canvas()->TextWidth("R&D titles"));
    ui::THTMLCheckList* list = dialog->SampleCheckList;
    ASSERT_EQ(list->Items()->Count(), static_cast<int>(titles.size()));
    for (size_t i = 0; i < titles.size(); ++i) {
        const std::string row = list->Items()->Get(static_cast<int>(i));
        const TShown shown = Shown(row);
        EXPECT_EQ(shown.Text, titles[i] + " ; 1 Pixel") << "listed as " << row;
        EXPECT_FALSE(shown.Underlined) << titles[i] << " listed as " << row;
    }
}

} // namespace
