// The examples of docs/components.md, built and run: each puts a component on a form of its own, shows it
// and closes it. The document's code blocks are checked to stand word for word in this file, so what a
// programmer copies from it compiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotEditCha.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotGally.h"
#include "chart_dialogs/PlotPrevi.h"
#include "platform/gfx/Bitmap.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/StandardClasses.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarPager.h"

namespace {

// ---- The examples, as the document quotes them ----

// Once, at program start: the classes the dialogs' layouts make by name, the export formats, the series
// kinds the gallery offers.
void RegisterComponentClasses() {
    plat::RegisterStandardClasses();
    chart::RegisterChartDialogClasses();
}

// A chart filling the form, with one line series.
chart::TChart* AddChart(plat::TForm* Form) {
    auto* chart = new chart::TChart(Form);
    chart->SetParent(Form);
    chart->SetAlign(plat::alClient);
    auto* series = new chart::TLineSeries(Form);
    series->SetTitle("Intensity");
    for (int i = 0; i < 20; ++i)
        series->AddXY(i, (i * 7) % 11);
    chart->AddSeries(series);
    return chart;
}

// The chart editor: a component of the form; Execute shows the editor modally on the chart.
void EditChart(plat::TForm* Form, chart::TChart* Chart) {
    auto* editor = new chart::TChartEditor(Form);
    editor->SetChart(Chart);
    editor->SetTitle("Chart settings");
    editor->Execute();
}

// The print previewer: the same pattern, with what the user may change in the preview.
void PreviewChart(plat::TForm* Form, chart::TChart* Chart) {
    auto* previewer = new chart::TChartPreviewer(Form);
    previewer->SetChart(Chart);
    previewer->SetOptions(chart::kDefaultChartPreviewOptions &
                          ~chart::ChartPreviewOption(chart::cpoChangeMargins));
    previewer->Execute();
}

// The series gallery: the user picks a kind; the new series is in the chart, or null when cancelled.
chart::TChartSeries* AddSeriesFromGallery(plat::TForm* Form, chart::TChart* Chart) {
    int variant = 0;
    return chart::CreateGallerySeries(Form, nullptr, Chart, false, false, variant);
}

// The export dialog: a form of its own, told which chart it exports.
void ExportChart(plat::TForm* Form, chart::TChart* Chart) {
    auto* dialog = plat::NewForm<chart::TPlotExportForm>(Form);
    dialog->SetExportPanel(Chart);
    dialog->ShowModal();
    delete dialog;
}

// The data grid beside the chart, with its navigator bar below it: the user edits the points in place.
void AddDataGrid(plat::TForm* Form, chart::TChart* Chart) {
    auto* grid = new chart::TChartGrid(Form);
    grid->SetParent(Form);
    grid->SetAlign(plat::alRight);
    grid->SetWidth(240);
    grid->SetChart(Chart);
    auto* navigator = new chart::TChartGridNavigator(Form);
    navigator->SetParent(Form);
    navigator->SetAlign(plat::alBottom);
    navigator->SetGrid(grid);
}

// A ribbon: a pager with two pages, a group of three large buttons and a quick access toolbar.
ui::TKvxToolBarPager* AddRibbon(plat::TForm* Form, plat::TCustomImageList* Images) {
    auto* pager = new ui::TKvxToolBarPager(Form);
    pager->SetParent(Form);
    pager->Caption()->SetCaption("Line camera");
    for (const char* caption : {"Home", "Camera"}) {
        auto* page = new ui::TKvxPage(Form);
        page->SetCaption(caption);
        page->AssignPager(pager);
    }
    auto* group = new ui::TKvxToolBar(Form);
    group->SetCaption("Acquire");
    group->SetParent(pager->Pages(0));
    int image = 0;
    for (const char* caption : {"Start", "Stop", "Snap"}) {
        auto* button = new ui::TKvxGlowButton(Form);
        button->SetCaption(caption);
        button->SetImages(Images);
        button->SetImageIndex(image++);
        button->SetLayout(ui::blGlyphTop);
        button->SetAutoSize(true);
        button->SetParent(group);
    }
    auto* quickAccess = new ui::TKvxQuickAccessToolBar(Form);
    quickAccess->SetParent(pager);
    auto* save = new ui::TKvxGlowButton(Form);
    save->SetImages(Images);
    save->SetImageIndex(0);
    save->SetShowCaption(false);
    save->SetParent(quickAccess);
    pager->SetActiveIndex(0);
    pager->Loaded();
    return pager;
}

// ---- Running them ----

class ComponentExamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The editor and the gallery keep their settings; a folder of our own keeps the user's apart.
        char folder[] = "/tmp/lumetra-component-examples-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Settings = folder;
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            OldSettings = old;
        setenv("XDG_CONFIG_HOME", Settings.c_str(), 1);
        RegisterComponentClasses();
        Form = plat::NewForm<plat::TForm>(plat::Application);
        Form->SetBounds(40, 40, 720, 420);
        Form->SetCaption("Examples");
    }
    void TearDown() override {
        delete Form;
        Driver.Pump();
        OldSettings.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", OldSettings.c_str(), 1);
        std::filesystem::remove_all(Settings);
    }
    void ShowAndKeep(const std::string& Name, plat::TCustomForm* Shown) {
        Driver.Pump();
        const auto picture = Driver.Render(Shown);
        ASSERT_TRUE(picture);
        plat::TTestDriver::SavePng(*picture, plat::TestOutputDir("components") + "/" + Name + ".png");
    }
    // Answers the next modal form: it must be of class T; its picture is kept, then it is cancelled.
    template <class T> void CloseNextModal(const std::string& Name, bool& Seen) {
        Driver.AnswerNextModal([this, Name, &Seen](plat::TCustomForm& form) {
            Seen = dynamic_cast<T*>(&form) != nullptr;
            EXPECT_TRUE(Seen) << form.ClassName();
            ShowAndKeep(Name, &form);
            form.SetModalResult(plat::mrCancel);
        });
    }

    plat::TTestDriver Driver;
    plat::TForm* Form = nullptr;
    std::string Settings, OldSettings;
};

TEST_F(ComponentExamplesTest, TheChartDialogsOpenOnAChartOfOnesOwn) {
    chart::TChart* chart = AddChart(Form);
    Form->Show();
    Driver.Pump();
    bool seen = false;
    CloseNextModal<chart::TChartEditForm>("chart-editor", seen);
    EditChart(Form, chart);
    EXPECT_TRUE(seen) << "the chart editor";

    CloseNextModal<chart::TChartPreview>("print-preview", seen);
    PreviewChart(Form, chart);
    EXPECT_TRUE(seen) << "the print preview";

    CloseNextModal<chart::TPlotGallery>("gallery", seen);
    EXPECT_EQ(AddSeriesFromGallery(Form, chart), nullptr) << "cancelled";
    EXPECT_TRUE(seen) << "the gallery";
    EXPECT_EQ(chart->SeriesCount(), 1);

    CloseNextModal<chart::TPlotExportForm>("export", seen);
    ExportChart(Form, chart);
    EXPECT_TRUE(seen) << "the export dialog";
    Driver.Pump();
}

TEST_F(ComponentExamplesTest, TheDataGridStandsBesideTheChart) {
    chart::TChart* chart = AddChart(Form);
    AddDataGrid(Form, chart);
    Form->Show();
    ShowAndKeep("data-grid", Form);
    chart::TChartGrid* grid = nullptr;
    for (int i = 0; i < Form->ControlCount(); ++i)
        if (auto* g = dynamic_cast<chart::TChartGrid*>(Form->Controls(i)))
            grid = g;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->RowCount(), 22) << "the series title, the column titles and a row a point";
}

TEST_F(ComponentExamplesTest, ARibbonOnAFormOfOnesOwn) {
    auto* images = new plat::TImageList(Form);
    images->SetWidth(32);
    images->SetHeight(32);
    for (plat::TColor colour : {0x00C06020, 0x0030A040, 0x002070C0}) {
        plat::TBitmap glyph(32, 32);
        glyph.Canvas()->Brush()->SetColor(plat::clFuchsia);
        glyph.Canvas()->FillRect(plat::TRect(0, 0, 32, 32));
        glyph.Canvas()->Brush()->SetColor(colour);
        glyph.Canvas()->RoundRect(2, 2, 30, 30, 8, 8);
        images->AddMasked(&glyph, plat::clFuchsia);
    }
    ui::TKvxToolBarPager* pager = AddRibbon(Form, images);
    Form->Show();
    ShowAndKeep("ribbon", Form);
    ASSERT_EQ(pager->PageCount(), 2);
    EXPECT_EQ(pager->ActivePage(), pager->Pages(0));
    EXPECT_TRUE(pager->Pages(0)->Visible());
    ASSERT_NE(pager->QuickAccessToolBar(), nullptr);
    // The buttons stand in the order they were made, none over another.
    auto* group = dynamic_cast<ui::TKvxToolBar*>(pager->Pages(0)->Controls(0));
    ASSERT_NE(group, nullptr);
    std::string order;
    int right = 0;
    for (plat::TControl* c : group->OrderedControls()) {
        order += c->Caption() + " ";
        EXPECT_GE(c->Left(), right) << c->Caption();
        right = c->Left() + c->Width();
    }
    EXPECT_EQ(order, "Start Stop Snap ");
}

// The document's code is this file's code.
TEST(ComponentExamplesDocument, ItsCodeBlocksStandInTheExamples) {
    auto read = [](const std::string& Path) {
        std::ifstream in(Path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string source = read(LUMETRA_TEST_DATA "/../chart_dialogs/ComponentExamples_test.cpp");
    const std::string document = read(LUMETRA_TEST_DATA "/../../docs/components.md");
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(document.empty());
    int blocks = 0;
    for (size_t at = document.find("```cpp\n"); at != std::string::npos; at = document.find("```cpp\n", at)) {
        at += 7;
        const size_t end = document.find("```", at);
        ASSERT_NE(end, std::string::npos);
        const std::string block = document.substr(at, end - at);
        EXPECT_NE(source.find(block), std::string::npos) << "not in the examples:\n" << block;
        ++blocks;
        at = end + 3;
    }
    EXPECT_GE(blocks, 7);
}

} // namespace
