// The examples of docs/components.md, built and run: each puts a component on a form of its own, shows it
// and closes it. The document's code blocks are checked to stand word for word in this file, so what a
// programmer copies from it compiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/PlotStore.h"
#include "chart/Series.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotBmpOptions.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotEditCha.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotGally.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/backend/InputCodes.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/ComponentStream.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Thread.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/LinksFixture.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxQuickAccessToolBar.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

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

// The chart editor with a tree of its pages instead of tabs.
void EditChartAsTree(plat::TForm* Form, chart::TChart* Chart) {
    auto* editor = new chart::TChartEditor(Form);
    editor->SetChart(Chart);
    editor->SetTreeView(true);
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

// The print preview as a form of one's own, handed the chart it shows.
void PreviewChartInADialogOfOnesOwn(plat::TForm* Form, chart::TChart* Chart) {
    plat::TPersistentRef<chart::TChartPreview> preview(plat::NewForm<chart::TChartPreview>(Form));
    const auto freePreview = plat::FreeOnExit(preview);
    preview->SetSubject(Chart);
    plat::ModalRun(preview);
}

// The series gallery: the user picks a kind; the new series is in the chart, or null when cancelled.
chart::TChartSeries* AddSeriesFromGallery(plat::TForm* Form, chart::TChart* Chart) {
    int variant = 0;
    return chart::CreateGallerySeries(Form, nullptr, Chart, false, false, variant);
}

// The export dialog: a form of its own, told which chart it exports, held by a link since it goes with
// Form, which may be freed while it shows.
void ExportChart(plat::TForm* Form, chart::TChart* Chart) {
    plat::TPersistentRef<chart::TPlotExportForm> dialog(plat::NewForm<chart::TPlotExportForm>(Form));
    const auto freeDialog = plat::FreeOnExit(dialog);
    dialog->SetExportPanel(Chart);
    plat::ModalRun(dialog);
}

// A question before acting on the chart, which may go while the question shows.
void ClearChartWhenAgreed(chart::TChart* Chart) {
    plat::TPersistentRef<chart::TChart> chart(Chart);
    const int answer = plat::ModalRun(
        [] { return plat::MessageDlg("Remove every series?", plat::mtConfirmation, plat::mbYesNo, 0); },
        chart);
    if (answer == plat::mrYes)
        chart->FreeAllSeries();
}

// A picture format of one's own for the export dialog: the bitmap format's picture, saved as PNG.
class TPngExportFormat : public chart::TBMPExportFormat {
public:
    // The registry makes the format through its class record, with no owner.
    static const plat::TClassInfo& StaticClass() {
        static const plat::TClassInfo info{
            "TPngExportFormat", &chart::TBMPExportFormat::StaticClass(),
            [](plat::TComponent*) -> plat::TObject* { return new TPngExportFormat(); }};
        return info;
    }
    const plat::TClassInfo& ClassType() const override { return StaticClass(); }
    std::string Description() override { return "as &PNG"; }
    std::string FileExtension() override { return "png"; }
    std::string FileFilter() override { return "PNG pictures (*.png)|*.png"; }
    std::unique_ptr<plat::TGraphic> NewGraphic() override { return std::make_unique<plat::TPngImage>(); }

protected:
    void DoSaveToStream(plat::TStream& Stream) override {
        plat::TPngImage png;
        png.Assign(Bitmap().get());
        png.SaveToStream(Stream);
    }
};

void RegisterPngExport() {
    chart::RegisterPlotExportFormat(&TPngExportFormat::StaticClass());
}

// The chart as a native chart file, points included, and read back into a chart of one's own.
void SaveChart(chart::TChart* Chart, const std::string& FileName) {
    chart::StoreChartToFile(Chart, FileName, true, false);
}

void LoadChart(chart::TChart* Chart, const std::string& FileName) {
    plat::TFileStream file(FileName, plat::fmOpenRead);
    plat::TMemoryStream text, binary;
    chart::ConvertStoredChartToText(file, text);
    text.SetPosition(0);
    plat::ObjectTextToBinary(text, binary);
    binary.SetPosition(0);
    plat::ReadComponentFromStream(binary, Chart);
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

// A button that adds a point to a series the form does not own: the user may delete the series in the
// chart editor, or the program free it, while the button stays. The button holds it by a reference that
// empties when the series goes, and greys then; a click finds the reference empty and does nothing.
plat::TButton* AddPointButton(plat::TForm* Form, chart::TChartSeries* Series) {
    auto* button = new plat::TButton(Form);
    button->SetParent(Form);
    button->SetAlign(plat::alTop);
    button->SetCaption("Add point");
    auto fed = std::make_shared<plat::TPersistentRef<chart::TChartSeries>>(Series);
    // Runs while the series is taken apart: it may only note the loss, never reach the series.
    fed->OnFreed = [button] { button->SetEnabled(false); };
    button->OnClick = [fed](plat::TObject*) {
        if (chart::TChartSeries* series = *fed)
            series->AddXY(series->Count(), series->Count() % 5);
    };
    return button;
}

// A ribbon: a pager with two pages, a group of three large buttons and a quick access toolbar.
ui::TKvxToolBarPager* AddRibbon(plat::TForm* Form, plat::TCustomImageList* Images,
                                plat::TCustomImageList* SmallImages) {
    auto* pager = new ui::TKvxToolBarPager(Form);
    pager->SetParent(Form);
    pager->SetTabStop(true);
    pager->Caption()->SetCaption("Line camera");
    for (const char* caption : {"Home", "Camera"}) {
        auto* page = new ui::TKvxPage(Form);
        page->SetCaption(caption);
        page->SetShortCutHint(std::string(1, caption[0]));
        page->AssignPager(pager);
    }
    auto* group = new ui::TKvxToolBar(Form);
    group->SetCaption("Acquire");
    group->SetCompactCaption("Acquire");
    group->SetImages(Images);
    group->SetCompactImageIndex(0);
    group->SetParent(pager->Pages(0));
    int image = 0;
    for (const char* caption : {"Start", "Stop", "Snap"}) {
        auto* button = new ui::TKvxGlowButton(Form);
        button->SetCaption(caption);
        button->SetShortCutHint(std::to_string(image + 1));
        button->SetImages(Images);
        button->SetImageIndex(image++);
        button->SetLayout(ui::blGlyphTop);
        button->SetAutoSize(true);
        button->SetParent(group);
    }
    auto* quickAccess = new ui::TKvxQuickAccessToolBar(Form);
    quickAccess->SetParent(pager);
    auto* save = new ui::TKvxGlowButton(Form);
    save->SetImages(SmallImages);
    save->SetImageIndex(0);
    save->SetShowCaption(false);
    save->SetParent(quickAccess);
    pager->SetActiveIndex(0);
    pager->Loaded();
    return pager;
}

// The pictures the ribbon's buttons show: one bitmap file holds them side by side, each Size pixels square,
// and its fuchsia pixels are transparent.
plat::TImageList* LoadImageList(plat::TForm* Form, int Size, const std::string& FileName) {
    auto* list = new plat::TImageList(Form);
    list->SetWidth(Size);
    list->SetHeight(Size);
    plat::TBitmap strip;
    strip.LoadFromFile(FileName);
    list->AddMasked(&strip, plat::clFuchsia);
    return list;
}

// Another colour scheme for the pager and all its groups.
ui::TKvxToolBarOfficeStyler* StyleRibbon(plat::TForm* Form, ui::TKvxToolBarPager* Pager) {
    auto* styler = new ui::TKvxToolBarOfficeStyler(Form);
    styler->SetStyle(ui::toolbar::bsOffice2007Obsidian);
    Pager->SetToolBarStyler(styler);
    return styler;
}

// Colours of one's own: the custom style writes none, so the colours set after it stay.
void ColourRibbonCaption(ui::TKvxToolBarOfficeStyler* Styler) {
    Styler->SetStyle(ui::toolbar::bsCustom);
    Styler->PagerCaption()->SetColor(0x00A0E0C0);
    Styler->PagerCaption()->SetColorTo(0x00A0E0C0);
    Styler->PagerCaption()->SetColorMirror(0x00A0E0C0);
    Styler->PagerCaption()->SetColorMirrorTo(0x00A0E0C0);
}

// A dialog of one's own with a number field: an edit and the up-down bound to it, the number taken when
// the edit is left, the close check that refuses on OK what the field still shows from a refusal, and a
// Cancel that leaves it all behind.
class TMyEditor : public plat::TForm, public chart::TTypedNumberFields {
public:
    explicit TMyEditor(plat::TComponent* AOwner) : TForm(AOwner) {
        SetBounds(60, 60, 220, 90);
        auto* label = new plat::TLabel(this);
        label->SetParent(this);
        label->SetBounds(8, 12, 60, 17);
        label->SetCaption("&Width:");
        Edit = new plat::TEdit(this);
        Edit->SetParent(this);
        Edit->SetBounds(80, 8, 60, 21);
        label->SetFocusControl(Edit);
        Steps = new plat::TUpDown(this);
        Steps->SetParent(this);
        Steps->SetMin(1);
        Steps->SetMax(100);
        Steps->SetAssociate(Edit);
        Edit->OnExit = [this](plat::TObject*) { chart::TakeTypedPosition(Edit); };
        auto* ok = new plat::TButton(this);
        ok->SetParent(this);
        ok->SetBounds(8, 50, 75, 25);
        ok->SetCaption("OK");
        ok->SetModalResult(plat::mrOk);
        auto* cancel = new plat::TButton(this);
        cancel->SetParent(this);
        cancel->SetBounds(90, 50, 75, 25);
        cancel->SetCaption("Cancel");
        cancel->SetModalResult(plat::mrCancel);
        cancel->SetCancel(true);
    }
    bool CommitTypedNumbers() override { return chart::TakeTypedPosition(Edit); }
    bool CloseQuery() override;

    plat::TEdit* Edit = nullptr;
    plat::TUpDown* Steps = nullptr;
};

bool TMyEditor::CloseQuery() {
    // Cancel, Escape and the window's close button read nothing: what was refused is simply left behind.
    if (ModalResult() == plat::mrCancel)
        return TForm::CloseQuery();
    // Walks every form within, however embedded, then refuses any field still showing a refused text.
    return chart::CommitTypedNumbersWithin(this) && TForm::CloseQuery();
}

// A form of one's own that shows a measurement as it comes: a timer writes new values into the points of
// its series in place, and a button starts and stops it. Its controls call its methods, bound to it.
class TMeterForm : public plat::TForm {
public:
    explicit TMeterForm(plat::TComponent* AOwner) : TForm(AOwner) {
        SetBounds(60, 60, 480, 320);
        Chart = new chart::TChart(this);
        Chart->SetParent(this);
        Chart->SetAlign(plat::alClient);
        auto* series = new chart::TFastLineSeries(this);
        for (int i = 0; i < 256; ++i)
            series->AddXY(i, 0);
        Chart->AddSeries(series);
        Series = series;
        Start = new plat::TButton(this);
        Start->SetParent(this);
        Start->SetAlign(plat::alBottom);
        Start->SetCaption("Start / stop");
        Start->OnClick = plat::BindMethod<&TMeterForm::StartClick>(this);
        Ticker = new plat::TTimer(this);
        Ticker->SetEnabled(false);
        Ticker->SetInterval(50);
        Ticker->OnTimer = plat::BindMethod<&TMeterForm::Tick>(this);
    }

    chart::TChart* Chart = nullptr;
    // The chart frees its series when it goes, and the user may delete it in the chart editor.
    plat::TPersistentRef<chart::TChartSeries> Series;
    plat::TButton* Start = nullptr;
    plat::TTimer* Ticker = nullptr;
    int Frames = 0;

private:
    void StartClick() { Ticker->SetEnabled(!Ticker->Enabled()); }
    void Tick() {
        chart::TChartSeries* series = Series;
        if (!series) {
            Ticker->SetEnabled(false);
            return;
        }
        std::vector<double>& y = series->YValues()->Value();
        for (int i = 0; i < series->Count(); ++i)
            y[i] = (i * 7 + Frames) % 11; // stands for a frame of the camera
        ++Frames;
        series->YValues()->SetModified(true);
        series->Repaint();
    }
};

// Adds a step to what a timer already does: the handler it had runs first.
void AlsoOnTick(plat::TTimer* Timer, plat::TNotifyEvent Step) {
    plat::TNotifyEvent before = Timer->OnTimer;
    Timer->OnTimer = [before, Step](plat::TObject* Sender) {
        if (before)
            before(Sender);
        Step(Sender);
    };
}

// Errors that reach the message loop show in a line at the foot of the form instead of a message box,
// for as long as the form is there.
plat::TLabel* ShowErrorsInALine(plat::TForm* Form) {
    auto* line = new plat::TLabel(Form);
    line->SetParent(Form);
    line->SetAlign(plat::alBottom);
    auto* events = new plat::TApplicationEvents(Form);
    events->OnException = [line](plat::TObject*, plat::Exception& E) { line->SetCaption(E.Message()); };
    return line;
}

// Measures on a thread of its own and shows each frame in a series, writing its points in place. The
// series is reached on the main thread only, inside Synchronize.
class TFrameWorker : public plat::TThread {
public:
    explicit TFrameWorker(chart::TChartSeries* Series)
        : plat::TThread(false), FSeries(Series), FPoints(Series->Count()) {}
    ~TFrameWorker() override {
        // Execute uses the members below: the thread ends before they go.
        Terminate();
        WaitFor();
    }

protected:
    void Execute() override {
        std::vector<double> frame(FPoints);
        for (int n = 0; !Terminated(); ++n) {
            for (int i = 0; i < FPoints; ++i)
                frame[i] = (i * 7 + n) % 11; // stands for reading the camera
            // The worker waits while the main thread shows the frame: it goes no faster than that.
            Synchronize([&] { Show(frame); });
        }
    }

private:
    void Show(const std::vector<double>& Frame) {
        chart::TChartSeries* series = FSeries;
        if (!series || series->Count() != FPoints)
            return;
        std::copy(Frame.begin(), Frame.end(), series->YValues()->Value().begin());
        series->YValues()->SetModified(true);
        series->Repaint();
    }

    plat::TPersistentRef<chart::TChartSeries> FSeries;
    const int FPoints;
};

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

    // Three rounded squares of one size side by side on fuchsia, in a bitmap file: the ribbon's large
    // pictures, and its quick access strip's small ones.
    plat::TImageList* MakeGlyphs(int Size) {
        const plat::TColor colours[] = {0x00C06020, 0x0030A040, 0x002070C0};
        plat::TBitmap strip(Size * 3, Size);
        strip.Canvas()->Brush()->SetColor(plat::clFuchsia);
        strip.Canvas()->FillRect(plat::TRect(0, 0, Size * 3, Size));
        for (int i = 0; i < 3; ++i) {
            strip.Canvas()->Brush()->SetColor(colours[i]);
            strip.Canvas()->RoundRect(i * Size + 2, 2, i * Size + Size - 2, Size - 2, Size / 4, Size / 4);
        }
        const std::string file = Settings + "/glyphs-" + std::to_string(Size) + ".bmp";
        strip.SaveToFile(file);
        plat::TImageList* list = LoadImageList(Form, Size, file);
        EXPECT_EQ(list->Count(), 3) << "one picture for every Size pixels of the strip";
        // The corners show what lies below; the middle is the picture.
        const plat::TPixelImage first = list->GetImage(0);
        EXPECT_EQ(first.At(0, 0) >> 24, 0u);
        EXPECT_EQ(first.At(Size / 2, Size / 2) >> 24, 0xFFu);
        return list;
    }
    plat::TCustomImageList* Glyphs() {
        if (!Images)
            Images = MakeGlyphs(32);
        return Images;
    }
    plat::TCustomImageList* SmallGlyphs() {
        if (!SmallImages)
            SmallImages = MakeGlyphs(16);
        return SmallImages;
    }
    static ui::TKvxToolBar* Group(ui::TKvxToolBarPager* Pager) {
        return dynamic_cast<ui::TKvxToolBar*>(Pager->Pages(0)->Controls(0));
    }

    plat::TTestDriver Driver;
    plat::TForm* Form = nullptr;
    plat::TImageList* Images = nullptr;
    plat::TImageList* SmallImages = nullptr;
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

    bool tree = false;
    Driver.AnswerNextModal([this, &tree](plat::TCustomForm& form) {
        auto* editor = dynamic_cast<chart::TChartEditForm*>(&form);
        tree = editor && editor->Tree->Visible();
        ShowAndKeep("chart-editor-tree", &form);
        form.SetModalResult(plat::mrCancel);
    });
    EditChartAsTree(Form, chart);
    EXPECT_TRUE(tree) << "the editor shows the tree of its pages";

    CloseNextModal<chart::TChartPreview>("print-preview", seen);
    PreviewChart(Form, chart);
    EXPECT_TRUE(seen) << "the print preview";

    chart::TCustomPlotPanel* previewed = nullptr;
    Driver.AnswerNextModal([this, &previewed](plat::TCustomForm& form) {
        Driver.Pump();
        if (auto* preview = dynamic_cast<chart::TChartPreview*>(&form))
            previewed = preview->PlotPreviewPanel1->Panel();
        form.SetModalResult(plat::mrCancel);
    });
    PreviewChartInADialogOfOnesOwn(Form, chart);
    EXPECT_EQ(previewed, chart) << "the preview of one's own shows the chart it was handed";

    CloseNextModal<chart::TPlotGallery>("gallery", seen);
    EXPECT_EQ(AddSeriesFromGallery(Form, chart), nullptr) << "cancelled";
    EXPECT_TRUE(seen) << "the gallery";
    EXPECT_EQ(chart->SeriesCount(), 1);

    CloseNextModal<chart::TPlotExportForm>("export", seen);
    ExportChart(Form, chart);
    EXPECT_TRUE(seen) << "the export dialog";
    Driver.Pump();
}

// A format registered after the standard ones stands last in the export dialog's list and saves its file.
TEST_F(ComponentExamplesTest, TheExportDialogOffersAFormatOfOnesOwn) {
    RegisterPngExport();
    plat::ScopeGuard unregister([] { chart::UnRegisterPlotExportFormat(&TPngExportFormat::StaticClass()); });
    chart::TChart* chart = AddChart(Form);
    Form->Show();
    Driver.Pump();
    const std::string file = Settings + "/chart.png";
    std::vector<std::string> offered;
    Driver.AnswerNextModal([&](plat::TCustomForm& form) {
        auto* dialog = dynamic_cast<chart::TPlotExportForm*>(&form);
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->LBFormat->Items()->Count(); ++i)
            offered.push_back(dialog->LBFormat->Items()->Strings(i));
        dialog->LBFormat->SetItemIndex(dialog->LBFormat->Items()->Count() - 1);
        dialog->RGFormatClick(dialog->LBFormat);
        ShowAndKeep("export-png", &form);
        dialog->SavePicture(file);
        form.SetModalResult(plat::mrCancel);
    });
    ExportChart(Form, chart);
    EXPECT_EQ(offered, (std::vector<std::string>{"as Bitmap", "as Metafile", "as PNG"}));
    plat::TPngImage png;
    ASSERT_NO_THROW(png.LoadFromFile(file));
    EXPECT_EQ(png.Width(), chart->Width());
    EXPECT_EQ(png.Height(), chart->Height());
    EXPECT_TRUE(dynamic_cast<plat::TPngImage*>(chart::GraphicForExtension(".PNG").get()))
        << "the chart's markup reads the format's files too";
}

// The question's example acts on the chart only when the user agreed.
TEST_F(ComponentExamplesTest, TheQuestionExampleClearsTheChartOnlyWhenAgreed) {
    chart::TChart* chart = AddChart(Form);
    Form->Show();
    Driver.Pump();
    for (const char* button : {"No", "Yes"}) {
        Driver.AnswerNextModal([this, button](plat::TCustomForm& form) {
            ShowAndKeep(std::string("question-") + button, &form);
            Driver.ClickButton(&form, button);
        });
        ClearChartWhenAgreed(chart);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(chart->SeriesCount(), std::string(button) == "Yes" ? 0 : 1) << button;
    }
}

// What the guide's export example leaves behind: nothing, however the dialog closed.
int ExportDialogsLeft() {
    int count = 0;
    for (int i = 0; i < plat::Screen->CustomFormCount(); ++i)
        count += dynamic_cast<chart::TPlotExportForm*>(plat::Screen->CustomForms(i)) ? 1 : 0;
    return count;
}

// The guide's examples in the links table: what they hold goes while their dialog shows, freed from
// inside its loop as a timer would.
const links_table::TLinkCase kGuideRows[] = {
    {"GuideExportExample", "Owner", links_table::THow::FreedFromTimer,
     [](links_table::LinksTest& T) {
         plat::TForm* owner = plat::NewForm<plat::TForm>(plat::Application);
         bool shown = false;
         T.Driver.AnswerNextModal([&T, &shown, owner](plat::TCustomForm& form) {
             shown = dynamic_cast<chart::TPlotExportForm*>(&form) != nullptr;
             T.Driver.Pump();
             delete owner;
             T.Driver.Pump();
         });
         ExportChart(owner, T.Chart);
         EXPECT_TRUE(shown);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(ExportDialogsLeft(), 0);
         ASSERT_EQ(T.Chart->SeriesCount(), 2);
         EXPECT_EQ(T.Chart->Series(0), T.A);
         T.UseChart();
         // Run again with an owner that stays, it frees its dialog once.
         T.Driver.AnswerNextModal([](plat::TCustomForm& form) { form.SetModalResult(plat::mrCancel); });
         ExportChart(T.Form, T.Chart);
         EXPECT_EQ(ExportDialogsLeft(), 0);
     }},
    {"GuideQuestionExample", "Chart", links_table::THow::FreedFromTimer,
     [](links_table::LinksTest& T) {
         // A chart made at once after the first one went (the allocator tends to put it in the same place)
         // is not the one the question was about.
         chart::TChart* newcomer = nullptr;
         T.Driver.AnswerNextModal([&T, &newcomer](plat::TCustomForm& form) {
             T.FreeChart();
             newcomer = AddChart(T.Form);
             T.Driver.Pump();
             T.Driver.ClickButton(&form, "Yes");
         });
         ClearChartWhenAgreed(T.Chart);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         ASSERT_NE(newcomer, nullptr);
         EXPECT_EQ(newcomer->SeriesCount(), 1) << "the other chart lost its series";
         T.Driver.Pump();
         T.Driver.Render(T.Form);
     }},
};

using links_table::LinksTest;
INSTANTIATE_TEST_SUITE_P(GuideExamples, LinksTest, ::testing::ValuesIn(kGuideRows), links_table::CaseName);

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
    // The navigator steps through the rows; inserting and deleting are the grid's.
    auto* navigator = dynamic_cast<chart::TChartGridNavigator*>(
        grid->Parent()->Controls(grid->Parent()->ControlCount() - 1));
    ASSERT_NE(navigator, nullptr);
    for (int b = chart::nbFirst; b <= chart::nbCancel; ++b)
        EXPECT_EQ(navigator->Buttons(chart::TPlotNavigateBtn(b))->Visible(), b <= chart::nbLast) << b;
    grid->SetFocus();
    Driver.PressKey(plat::VK_INSERT);
    EXPECT_EQ(grid->RowCount(), 23) << "Insert adds a row";
    grid->DeleteRow();
    EXPECT_EQ(grid->RowCount(), 22);
    navigator->Buttons(chart::nbLast)->Click();
    EXPECT_EQ(grid->Row(), 21) << "the navigator steps to the last row";
}

TEST_F(ComponentExamplesTest, AButtonOfOnesOwnLetsGoOfTheSeriesItFeeds) {
    chart::TChart* chart = AddChart(Form);
    chart::TChartSeries* series = chart->Series(0);
    plat::TButton* add = AddPointButton(Form, series);
    Form->Show();
    Driver.Pump();
    const int points = series->Count();
    Driver.Click(add);
    EXPECT_EQ(series->Count(), points + 1) << "a click adds a point while the series exists";
    series->Free();
    Driver.Pump();
    EXPECT_FALSE(add->Enabled()) << "the button greys when its series goes";
    add->Click(); // as code would: the reference is empty, nothing is reached
    EXPECT_EQ(chart->SeriesCount(), 0);
    ShowAndKeep("add-point-without-series", Form);
}

TEST_F(ComponentExamplesTest, AChartFileReadsBackIntoAChartOfOnesOwn) {
    chart::TChart* original = AddChart(Form);
    original->Title()->Text()->SetText("Stored");
    const std::string folder = plat::TestOutputDir("components");
    SaveChart(original, folder + "/chart.plv");
    chart::StoreChartToFile(original, folder + "/chart-text.plv", true,
                            true); // the export dialog's text form
    delete original;
    for (const char* name : {"chart.plv", "chart-text.plv"}) {
        SCOPED_TRACE(name);
        auto* chart = new chart::TChart(Form);
        chart->SetParent(Form);
        LoadChart(chart, folder + "/" + name);
        ASSERT_EQ(chart->SeriesCount(), 1);
        EXPECT_EQ(chart->Series(0)->Title(), "Intensity");
        ASSERT_EQ(chart->Series(0)->Count(), 20);
        EXPECT_EQ(chart->Series(0)->GetYValue(3), 10);
        EXPECT_EQ(chart->Title()->Text()->Strings(0), "Stored");
        EXPECT_EQ(chart->Align(), plat::alClient);
        Form->Show();
        ShowAndKeep("chart-file-read", Form);
        delete chart;
    }
    // Anything else is refused, and the chart stays as it was.
    std::ofstream(folder + "/not-a-chart.plv") << "TPF0";
    auto* chart = new chart::TChart(Form);
    EXPECT_THROW(LoadChart(chart, folder + "/not-a-chart.plv"), chart::ChartException);
    EXPECT_EQ(chart->SeriesCount(), 0);
}

TEST_F(ComponentExamplesTest, ARibbonOnAFormOfOnesOwn) {
    ui::TKvxToolBarPager* pager = AddRibbon(Form, Glyphs(), SmallGlyphs());
    Form->Show();
    ShowAndKeep("ribbon", Form);
    ASSERT_EQ(pager->PageCount(), 2);
    EXPECT_EQ(pager->ActivePage(), pager->Pages(0));
    EXPECT_TRUE(pager->Pages(0)->Visible());
    ASSERT_NE(pager->QuickAccessToolBar(), nullptr);
    // The buttons stand in the order they were made, none over another.
    ui::TKvxToolBar* group = Group(pager);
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

// Alt shows the pages' key tips, a page's letter the tips of its buttons, and a button's digit presses it.
TEST_F(ComponentExamplesTest, TheRibbonsKeyTipsTakeTheUserToAButton) {
    ui::TKvxToolBarPager* pager = AddRibbon(Form, Glyphs(), SmallGlyphs());
    Form->Show();
    Driver.Pump();
    Form->SetFocus();
    Driver.KeyDown(plat::VK_MENU);
    Driver.KeyUp(plat::VK_MENU);
    Driver.Advance(60);
    ASSERT_TRUE(pager->KeyTipMode()) << "Alt shows the key tips";
    for (int i = 0; i < pager->PageCount(); ++i) {
        ui::TShortCutHintWindow* tip = pager->Pages(i)->PageShortCutHintWindow();
        EXPECT_TRUE(tip && tip->Visible()) << pager->Pages(i)->Caption();
    }
    const plat::TRect screen(Form->Left(), Form->Top(), Form->Left() + Form->Width(), Form->Top() + 220);
    plat::TTestDriver::SavePng(*Driver.RenderScreen(screen),
                               plat::TestOutputDir("components") + "/ribbon-key-tips.png");

    Driver.PressKey('H');
    ASSERT_TRUE(pager->Pages(0)->PageKeyTipMode()) << "the Home page shows its buttons' key tips";
    std::vector<ui::TKvxGlowButton*> buttons;
    for (plat::TControl* c : Group(pager)->OrderedControls())
        buttons.push_back(dynamic_cast<ui::TKvxGlowButton*>(c));
    ASSERT_EQ(buttons.size(), 3u);
    for (ui::TKvxGlowButton* b : buttons) {
        ui::TShortCutHintWindow* tip = b->ShortCutHintWindow();
        EXPECT_TRUE(tip && tip->Visible()) << b->Caption();
    }
    plat::TTestDriver::SavePng(*Driver.RenderScreen(screen),
                               plat::TestOutputDir("components") + "/ribbon-button-key-tips.png");
    bool stopped = false;
    buttons[1]->OnClick = [&stopped](plat::TObject*) { stopped = true; };
    Driver.PressKey('2');
    EXPECT_TRUE(stopped) << "the Stop button's key tip";
    EXPECT_FALSE(buttons[0]->ShortCutHintWindow() && buttons[0]->ShortCutHintWindow()->Visible());
}

// On a narrow form the groups stand as one button each, with its caption and picture, which drops the
// group; the example's group shows its own, a group without them a blank button.
TEST_F(ComponentExamplesTest, OnANarrowFormTheGroupShowsAsOneButton) {
    ui::TKvxToolBarPager* pager = AddRibbon(Form, Glyphs(), SmallGlyphs());
    ui::TKvxToolBar* group = Group(pager);
    ASSERT_NE(group, nullptr);
    auto* bare = new ui::TKvxToolBar(Form);
    bare->SetCaption("Files");
    bare->SetImages(Glyphs());
    bare->SetParent(pager->Pages(0));
    for (const char* caption : {"Open", "Save", "Send"}) {
        auto* button = new ui::TKvxGlowButton(Form);
        button->SetCaption(caption);
        button->SetImages(Glyphs());
        button->SetImageIndex(1);
        button->SetLayout(ui::blGlyphTop);
        button->SetAutoSize(true);
        button->SetParent(bare);
    }
    Form->Show();
    for (int width = 400; width >= 60 && !group->IsCompacted(); width -= 10) {
        Form->SetWidth(width);
        Driver.Pump();
    }
    ASSERT_TRUE(group->IsCompacted());
    ShowAndKeep("ribbon-narrow", Form);
    ui::TKvxGlowButton* compact = group->CompactButton();
    ASSERT_NE(compact, nullptr);
    EXPECT_EQ(compact->Caption(), "Acquire");
    EXPECT_TRUE(compact->Images() == Glyphs() && compact->ImageIndex() == 0) << "the group's picture";
    ASSERT_TRUE(bare->IsCompacted());
    EXPECT_EQ(bare->CompactButton()->Caption(), "") << "nothing comes from the group's caption";
    EXPECT_TRUE(bare->CompactButton()->ImageIndex() < 0 && bare->CompactButton()->Picture()->Empty());
}

// Another scheme paints the pager in its colours; the custom one paints it in one's own.
TEST_F(ComponentExamplesTest, TheRibbonTakesAColourSchemeOrColoursOfOnesOwn) {
    ui::TKvxToolBarPager* pager = AddRibbon(Form, Glyphs(), SmallGlyphs());
    Form->Show();
    Driver.Pump();
    const plat::TPoint caption(pager->Width() / 4, pager->CaptionRect().Top + 2);
    const plat::TPoint tabs(pager->Width() - 20, pager->TabRowRect().Top + 4);
    const plat::TColor luna = Driver.Pixel(pager, tabs.X, tabs.Y);

    ui::TKvxToolBarOfficeStyler* styler = StyleRibbon(Form, pager);
    Driver.Pump();
    ShowAndKeep("ribbon-obsidian", Form);
    EXPECT_NE(Driver.Pixel(pager, tabs.X, tabs.Y), luna) << "the tab row in the scheme's colour";

    ColourRibbonCaption(styler);
    Driver.Pump();
    ShowAndKeep("ribbon-custom", Form);
    EXPECT_EQ(Driver.Pixel(pager, caption.X, caption.Y), plat::TColor(0x00A0E0C0));
    EXPECT_EQ(styler->Style(), ui::toolbar::bsCustom);
}

// The document's code is this file's code, and its whole program is the example program, with the lines
// that add it to the build.
// A text the field refused when it was left stays refused at the close check, though the form's own
// check reads only what is being typed: the close tells why again and takes the user back to the field.
TEST_F(ComponentExamplesTest, ANumberFieldOfOnesOwnRefusesAtCloseWhatItRefusedWhenLeft) {
    auto* editor = new TMyEditor(Form);
    editor->Show();
    Driver.Pump();
    std::vector<std::string> messages;
    const auto answer = [&] {
        Driver.AnswerNextModal([&](plat::TCustomForm& box) {
            messages.push_back(dynamic_cast<plat::TLabel*>(box.FindComponent("Message"))->Caption());
            Driver.PressKey(plat::VK_RETURN);
        });
    };
    Driver.Click(editor->Edit);
    editor->Edit->SelectAll();
    Driver.Type("12abc");
    answer();
    Driver.PressKey(plat::VK_TAB);
    answer();
    EXPECT_FALSE(editor->CloseQuery());
    const std::string refusal = "Width: Incorrect value. Reason: '12abc' is not a valid integer value";
    EXPECT_EQ(messages, (std::vector<std::string>{refusal, refusal}));
    EXPECT_EQ(plat::TTestDriver::FocusedControl(), editor->Edit);
    EXPECT_EQ(editor->Edit->SelText(), "12abc");
    Driver.Type("40");
    EXPECT_TRUE(editor->CloseQuery());
    EXPECT_EQ(editor->Steps->Position(), 40);
    delete editor;
}

// After a refusal the dialog can still be cancelled, by each way a user has, without a word; the refused
// text counts nowhere, while OK refuses it again.
TEST_F(ComponentExamplesTest, ANumberFieldOfOnesOwnLetsTheDialogBeCancelledAfterARefusal) {
    const std::pair<const char*, std::function<void(TMyEditor&)>> ways[] = {
        {"Escape", [this](TMyEditor&) { Driver.PressKey(plat::VK_ESCAPE); }},
        {"Cancel", [this](TMyEditor& Editor) { Driver.ClickButton(&Editor, "Cancel"); }},
        {"window's close button", [this](TMyEditor& Editor) { Driver.ClickCloseButton(&Editor); }},
    };
    const auto answer = [this](std::string& Message) {
        Driver.AnswerNextModal([this, &Message](plat::TCustomForm& box) {
            Message = dynamic_cast<plat::TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(plat::VK_RETURN);
        });
    };
    const std::string refusal = "Width: Incorrect value. Reason: '12abc' is not a valid integer value";
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        auto* editor = new TMyEditor(Form);
        plat::ScopeGuard freed([editor] { delete editor; });
        editor->Steps->SetPosition(7);
        std::string refused, again, unexpected;
        Driver.AnswerNextModal([&, leave = leave](plat::TCustomForm&) {
            Driver.Pump();
            editor->Edit->SetFocus();
            editor->Edit->SelectAll();
            Driver.Type("12abc");
            answer(refused);
            Driver.PressKey(plat::VK_TAB);
            answer(again);
            Driver.ClickButton(editor, "OK");
            ASSERT_EQ(editor->ModalResult(), plat::mrOk);
            // What the modal loop asks before the dialog goes.
            EXPECT_FALSE(editor->CloseQuery()) << "OK keeps the dialog";
            editor->SetModalResult(plat::mrNone);
            answer(unexpected);
            leave(*editor);
        });
        EXPECT_EQ(editor->ShowModal(), plat::mrCancel);
        EXPECT_EQ(refused, refusal);
        EXPECT_EQ(again, refusal);
        EXPECT_EQ(Driver.WithdrawModalAnswers(), 1) << "a message on the way out: " << unexpected;
        EXPECT_EQ(editor->Steps->Position(), 7);
    }
}

// The meter's timer runs only once started and writes each frame into the points, whose statistics (the
// axes' range) follow; the button stops it. Freed with its chart, the series is gone for the meter too,
// and its timer stops at the next tick.
TEST_F(ComponentExamplesTest, AMeterOfOnesOwnShowsItsFramesUntilItsSeriesGoes) {
    auto* meter = new TMeterForm(Form);
    meter->Show();
    Driver.Pump();
    chart::TChartSeries* series = meter->Series;
    Driver.Advance(200);
    EXPECT_EQ(meter->Frames, 0) << "not started";
    EXPECT_EQ(series->YValues()->MaxValue(), 0);
    Driver.Click(meter->Start);
    Driver.Advance(160, 10);
    EXPECT_EQ(meter->Frames, 3) << "a frame every 50 ms";
    EXPECT_EQ(series->YValues()->MaxValue(), 10) << "the statistics follow the values written in place";
    for (int i = 0; i < series->Count(); ++i)
        ASSERT_EQ(series->YValues()->Value()[i], (i * 7 + 2) % 11) << i;
    ShowAndKeep("meter", meter);
    Driver.Click(meter->Start);
    Driver.Advance(200, 10);
    EXPECT_EQ(meter->Frames, 3) << "stopped";

    Driver.Click(meter->Start);
    const int components = meter->ComponentCount();
    delete meter->Chart;
    EXPECT_EQ(meter->Series.Get(), nullptr) << "the chart freed its series";
    EXPECT_EQ(meter->ComponentCount(), components - 2) << "the chart and the series the form owned";
    Driver.Advance(60, 10);
    EXPECT_FALSE(meter->Ticker->Enabled()) << "an idle program sleeps";
    EXPECT_EQ(meter->Frames, 3);
}

// A handler copied out of a timer's hooked event runs before the step added; a timer without one starts
// once it is given the step.
TEST_F(ComponentExamplesTest, AStepAddedToATimerRunsAfterWhatItDid) {
    std::vector<std::string> log;
    auto* timer = new plat::TTimer(Form);
    timer->SetInterval(10);
    AlsoOnTick(timer, [&log](plat::TObject*) { log.push_back("second"); });
    Driver.Advance(10);
    EXPECT_EQ(log, std::vector<std::string>{"second"}) << "a timer without a handler starts with the step";
    log.clear();
    timer->OnTimer = [&log](plat::TObject*) { log.push_back("first"); };
    AlsoOnTick(timer, [&log](plat::TObject*) { log.push_back("second"); });
    Driver.Advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

// An error that leaves a timer's handler shows in the form's line and in no message box; once the form
// went, the line is no longer told.
TEST_F(ComponentExamplesTest, AnErrorOfAHandlerShowsInALineOfTheForm) {
    plat::TLabel* line = ShowErrorsInALine(Form);
    auto* timer = new plat::TTimer(Form);
    timer->SetInterval(10);
    timer->OnTimer = [timer](plat::TObject*) {
        timer->SetEnabled(false);
        throw plat::Exception("The camera did not answer");
    };
    Form->Show();
    Driver.AnswerNextModal([](plat::TCustomForm& Box) { Box.SetModalResult(plat::mrCancel); });
    Driver.Advance(10);
    EXPECT_EQ(Driver.WithdrawModalAnswers(), 1) << "no message box came";
    EXPECT_EQ(line->Caption(), "The camera did not answer");
    ShowAndKeep("error-line", Form);
}

// The worker's frames reach the series while it runs; a series freed meanwhile is left alone, and freeing
// the worker ends its thread, which may be waiting in Synchronize.
TEST_F(ComponentExamplesTest, AWorkerShowsItsFramesInASeriesUntilItGoes) {
    chart::TChart* chart = AddChart(Form);
    chart::TChartSeries* series = chart->Series(0);
    Form->Show();
    Driver.Pump();
    auto worker = std::make_unique<TFrameWorker>(series);
    const uint64_t before = series->ValueChanges();
    ASSERT_TRUE(plat::PumpUntil([&] { return series->ValueChanges() >= before + 3; }, 60000));
    const std::vector<double>& y = series->YValues()->Value();
    const double first = y[0];
    for (int i = 0; i < series->Count(); ++i)
        ASSERT_EQ(y[i], (i * 7 + static_cast<int>(first)) % 11) << "one whole frame, at point " << i;
    series->Free();
    // Frames that find the series gone.
    for (int call = 0; call < 3; ++call)
        ASSERT_TRUE(plat::CheckSynchronize(60000)) << call;
    worker.reset();
    Driver.Pump();
    ShowAndKeep("worker-series-gone", Form);
}

TEST(ComponentExamplesDocument, ItsCodeBlocksStandInTheExamples) {
    auto read = [](const std::string& Path) {
        std::ifstream in(Path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string source = read(LUMETRA_TEST_DATA "/../chart_dialogs/ComponentExamples_test.cpp");
    const std::string program = read(LUMETRA_TEST_DATA "/../../examples/FirstProgram.cpp");
    const std::string build = read(LUMETRA_TEST_DATA "/../../examples/CMakeLists.txt");
    const std::string document = read(LUMETRA_TEST_DATA "/../../docs/components.md");
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(program.empty());
    ASSERT_FALSE(build.empty());
    ASSERT_FALSE(document.empty());
    int blocks = 0;
    for (size_t at = document.find("```cpp\n"); at != std::string::npos; at = document.find("```cpp\n", at)) {
        at += 7;
        const size_t end = document.find("```", at);
        ASSERT_NE(end, std::string::npos);
        const std::string block = document.substr(at, end - at);
        EXPECT_TRUE(source.find(block) != std::string::npos || block == program) << "not in the examples:\n"
                                                                                 << block;
        ++blocks;
        at = end + 3;
    }
    EXPECT_GE(blocks, 12);
    EXPECT_NE(document.find("```cpp\n" + program + "```"), std::string::npos)
        << "the whole program, as it is";
    EXPECT_NE(document.find("```cmake\n" + build + "```"), std::string::npos) << "its build, as it is";
}

} // namespace
