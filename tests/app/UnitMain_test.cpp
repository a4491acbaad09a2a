/*
 * Runs the program's main window through its menus, dialogs, child windows and exception log, and
 * checks the mapping from file extension to export code. The fixture gives a test an empty program
 * folder; Start then makes the forms, shows the main window and pumps messages, so a settings file
 * has to be in place before Start. Dialogs are modal, so their answers are queued on the driver
 * before the click that opens them. Results are read back from the global form pointers, from the
 * files in the folder and from the number of answers left unused.
 */
#include "app/UnitMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ChartDocument.h"
#include "analysis/UnitChart.h"
#include "analysis/UnitLoadSample.h"
#include "app/LumetraProgram.h"
#include "app/UnitAbout.h"
#include "app/UnitLineSensor.h"
#include "chart/PlotLisB.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FreeMemory.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/KvxOfficeTabSet.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CR LF pairs, which the byte-for-byte comparison of the log needs. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program as it starts, in a program folder of the test's own, so that lumcam.Ini and the error
// log land there.
class MainWindow : public ::testing::Test {
protected:
    // The folder carries the test's name and is emptied first, so settings or a log from an
    // earlier run cannot reach this one. The override is set before Start makes a form, because
    // the settings are looked up from then on.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = TestOutputDir("app") + "/main/" + info->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        SetProgramFolderOverride(Folder);
        RegisterLumetraClasses();
    }
    // The override and the form pointers are globals that outlive the fixture; left as they are,
    // the next test would begin with this test's values.
    void TearDown() override {
        SetProgramFolderOverride("");
        fmMain = nullptr;
        fmAbout = nullptr;
    }
    // Kept apart from SetUp so that a test can write its settings file first, or start the program
    // several times as the style test does.
    void Start() {
        CreateLumetraForms();
        fmMain->Show();
        Driver.Pump();
    }
    std::string IniFile() const { return Folder + "/lumcam.Ini"; }
    // Opens the file anew at each call, so the answer is what is on disk. The default of -100 is
    // no style tag, so a missing entry cannot pass for a stored style.
    int StoredStyle() {
        TIniFile ini(IniFile());
        return ini.ReadInteger("Options", "Style", -100);
    }
    // Gives a list rather than one caption, so that no check mark or a second one makes the
    // comparison fail too.
    std::vector<std::string> CheckedStyles() const {
        std::vector<std::string> checked;
        for (int i = 0; i < fmMain->Style1->Count(); ++i)
            if (fmMain->Style1->Items(i)->Checked())
                checked.push_back(fmMain->Style1->Items(i)->Caption());
        return checked;
    }
    // Sorted, so that the expected lists do not depend on the order of the children. Capitals sort
    // before small letters, which puts "spectrum" after "Chart 5".
    std::vector<std::string> ChildCaptions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < fmMain->MDIChildCount(); ++i)
            captions.push_back(fmMain->MDIChildren(i)->Caption());
        std::sort(captions.begin(), captions.end());
        return captions;
    }
    // Answers the next message box and hands back its text.
    void AnswerMessage(std::string& Text) {
        // Text is held by reference until the box appears, so the caller's string must live that
        // long. A form without a "Message" label leaves it unchanged.
        Driver.AnswerNextModal([&Text](TCustomForm& form) {
            if (auto* label = dynamic_cast<TLabel*>(form.FindComponent("Message")))
                Text = label->Caption();
            form.SetModalResult(mrOk);
        });
    }
    // Answers the next file dialog with that name.
    void AnswerFile(const std::string& Name) {
        // Name is captured by value: callers pass temporaries such as Folder + "/saved.xml", which
        // are gone before some later dialog would run the callback.
        Driver.AnswerNextModal([Name](TCustomForm& form) {
            dynamic_cast<TEdit*>(form.FindComponent("FileNameEdit"))->SetTextProp(Name);
            dynamic_cast<TButton*>(form.FindComponent("OKButton"))->Click();
        });
    }

    // As a fixture member it exists before SetUp runs and until after TearDown, so it spans the
    // life of the forms.
    TTestDriver Driver;
    std::string Folder;
};

TEST_F(MainWindow, StartUpMakesTheFormsInOrderWithTheMainWindowAsMainForm) {
    Start();
    EXPECT_EQ(Application->Title(), "Lumetra");
    EXPECT_EQ(Application->MainForm(), fmMain) << "not the About box, which was made first";
    std::vector<std::string> classes;
    // The application may own components that are not forms; the cast drops them and the order of
    // the rest is kept.
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TCustomForm*>(Application->Components(i)))
            classes.push_back(form->ClassName());
    const std::vector<std::string> expected = {
        "TfmAbout",           "TfmMain",           "Tfmmovingavsettings",
        "TfmPeakSettings",    "TfmSGFilterParams", "TfmNewTitle",
        "TfmIntegralOptions", "TfmMemo",           "TfmImportSample"};
    // Stops the test when fewer than nine forms exist, as the range built next would run past the
    // end. Further forms after the nine are allowed.
    ASSERT_GE(classes.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(classes.begin(), classes.begin() + expected.size()), expected);
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        auto* form = dynamic_cast<TCustomForm*>(Application->Components(i));
        if (form && form != fmMain) {
            EXPECT_FALSE(form->Visible()) << form->ClassName() << " stays hidden";
        }
    }
    EXPECT_EQ(GetWindow(fmMain->Handle(), GW_OWNER), nullptr) << "the main window is nobody's dialog";
    EXPECT_EQ(fmMain->Caption(), "Lumetra");
    EXPECT_EQ(fmMain->FormStyle(), fsMDIForm);
    // The form styler refers to the application styler that sits on the About box. The style test
    // relies on this link when it expects both to show the same style.
    EXPECT_EQ(fmMain->KvxFormStyler1->AppStyle(), fmAbout->KvxAppStyler1);
    EXPECT_EQ(fmMain->KvxToolBar1->Menu(), fmMain->MainMenu1);
    EXPECT_EQ(fmMain->WindowMenu(), fmMain->Window1);
    TTestDriver::SavePng(*Driver.Render(fmMain->Handle()), TestOutputDir("app") + "/main-window.png");
}

// The style index of the settings file, what the menu and the application styler show, and what
// closing writes back.
TEST_F(MainWindow, StyleComesFromTheSettingsFileAndGoesBackOnClose) {
    // Stored is text so that a case can hold something that is no number. Tag is both what the
    // menu carries after the start and what closing writes: "3" stays 3, while "12", "-1" and
    // "blue" all end as 7, Whidbey.
    const struct {
        const char* Stored; // null: no settings file
        int Tag;
        const char* Checked;
        ui::TKVXStyle Style;
    } cases[] = {
        {nullptr, 7, "Whidbey", ui::tsWhidbey},       {"0", 0, "Blue", ui::tsOffice2003Blue},
        {"1", 1, "Classic", ui::tsOffice2003Classic}, {"3", 3, "Silver 1", ui::tsOffice2003Silver},
        {"6", 6, "Silver 2", ui::tsOffice2007Silver}, {"8", 8, "WindowsXP", ui::tsWindowsXP},
        {"12", 7, "Whidbey", ui::tsWhidbey},          {"-1", 7, "Whidbey", ui::tsWhidbey},
        {"blue", 7, "Whidbey", ui::tsWhidbey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored ? c.Stored : "no settings file");
        // Closing the window in the round before wrote this file; it goes, so that a round sees
        // just what its own case stores.
        fs::remove(IniFile());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before Start reads it.
        if (c.Stored)
            std::ofstream(IniFile()) << "[Options]\r\nStyle=" << c.Stored << "\r\n";
        Start();
        EXPECT_EQ(fmMain->Style1->Tag(), c.Tag);
        EXPECT_EQ(CheckedStyles(), std::vector<std::string>{c.Checked});
        EXPECT_EQ(fmAbout->KvxAppStyler1->Style(), c.Style);
        EXPECT_EQ(fmMain->KvxFormStyler1->Style(), c.Style) << "the main window's styler follows";
        fmMain->Close();
        Driver.Pump();
        // Closing writes the tag in use, not the text that was read: a file that held 12 now holds
        // 7.
        EXPECT_EQ(StoredStyle(), c.Tag);
        // The next round calls Start again, so this round's application is closed down first.
        Application->CloseDown();
    }
}

// A settings file that cannot be written does not keep the program open; the failure is logged.
TEST_F(MainWindow, ClosingEndsEvenWhenTheStyleCannotBeWritten) {
    Start();
    // Made after Start, so that reading the settings is not disturbed. A folder in the file's
    // place makes the write fail even for a user whom file permissions do not stop.
    fs::create_directories(IniFile()); // a folder where the file should be
    std::string told;
    // Queued before Exit is clicked, because the failure is reported in a modal box while the
    // window closes.
    AnswerMessage(told);
    fmMain->Exit1->Click();
    Driver.Pump();
    EXPECT_TRUE(Application->Terminated()) << "the program ends";
    EXPECT_NE(told, "");
    EXPECT_NE(ReadFile(ErrorLogFilePath()).find("Sender: fmMain"), std::string::npos);
}

TEST_F(MainWindow, AStyleItemIsCheckedAppliedAndKept) {
    Start();
    // The style reaches the components: the tab strip and the menu bar change colour.
    const auto colours = [&] {
        // Takes the colours from what is drawn, at the same point each time, so a style that is
        // set but not painted is noticed.
        return std::pair(Driver.Pixel(fmMain->KvxOfficeMDITabSet1, 300, 10),
                         Driver.Pixel(fmMain->KvxToolBar1, 300, 10));
    };
    // The test's folder holds no settings file, so the program started with the default, Whidbey.
    const auto whidbey = colours();
    TMenuItem* luna = fmMain->Style1->Items(4);
    // The item's index is also its tag, 4. The caption is checked before the click, so a reordered
    // menu stops the test here rather than in a puzzling colour comparison.
    ASSERT_EQ(luna->Caption(), "Luna");
    luna->Click();
    Driver.Pump();
    const auto lunaColours = colours();
    EXPECT_NE(lunaColours.first, whidbey.first);
    EXPECT_NE(lunaColours.second, whidbey.second);
    EXPECT_EQ(CheckedStyles(), std::vector<std::string>{"Luna"});
    EXPECT_EQ(fmMain->Style1->Tag(), 4);
    EXPECT_EQ(fmAbout->KvxAppStyler1->Style(), ui::tsOffice2007Luna);
    TTestDriver::SavePng(*Driver.Render(fmMain->Handle()), TestOutputDir("app") + "/main-window-luna.png");

    // A tag outside the menu's falls back to Whidbey and says so in the menu.
    fmMain->ApplyStyleTag(42);
    EXPECT_EQ(fmAbout->KvxAppStyler1->Style(), ui::tsWhidbey);
    EXPECT_EQ(CheckedStyles(), std::vector<std::string>{"Whidbey"});
    EXPECT_EQ(fmMain->Style1->Tag(), 7);

    // Item 5 differs from the default 7 and from the 4 chosen earlier, so the stored 5 can come
    // from this click alone.
    fmMain->Style1->Items(5)->Click();
    fmMain->Exit1->Click();
    Driver.Pump();
    EXPECT_EQ(StoredStyle(), 5);
}

TEST_F(MainWindow, VersionShowsTheAboutBoxAndSaveChartWantsADocumentWindow) {
    Start();
    std::string caption;
    // The caption is copied while the box is open; it stays empty if no box appears, and the
    // comparison after the click then fails.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        caption = form.Caption();
        Driver.ClickButton(&form, "Close");
    });
    fmMain->Version1->Click();
    EXPECT_EQ(caption, "About");

    // This answer is meant to stay unused. The About box took the one before it, so a count of 1
    // means that Save Chart opened no dialog.
    Driver.AnswerNextModal([](TCustomForm& form) { form.SetModalResult(mrCancel); });
    fmMain->SaveChart1->Click();
    EXPECT_EQ(Driver.PendingModalAnswers(), 1) << "without a document window no dialog is shown";
}

// FormatCodeOf is a static function, so no form has to be made and the fixture is not used.
TEST(MainWindowFormatCode, ExtensionsGiveTheirExportCodeAndEverythingElseText) {
    // With IsPath the extension is what follows the last dot of the last path part, in any case:
    // "/data/frames.Bmp" gives 5, but "/data.xml/frames" and "/data/frames.xml.bak" give 1.
    // Without IsPath the whole name must be the extension: ".xml" gives 4, "frames.xml" gives 1.
    const struct {
        const char* Name;
        bool IsPath;
        int Code;
    } cases[] = {
        {"/data/frames.txt", true, 1},
        {"/data/frames.xls", true, 2},
        {"/data/frames.HTML", true, 3},
        {"/data/frames.xml", true, 4},
        {"/data/frames.Bmp", true, 5},
        {"/data/frames.emf", true, 6},
        {"/data/frames.wmf", true, 7},
        {"/data/frames.htm", true, 1},
        {"/data/frames.xlsx", true, 1},
        {"/data/frames", true, 1},
        {"/data.xml/frames", true, 1},
        {"/data/frames.xml.bak", true, 1},
        {".xml", false, 4},
        {".WMF", false, 7},
        {"frames.xml", false, 1},
        {"", false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmMain::FormatCodeOf(c.Name, c.IsPath), c.Code) << c.Name << (c.IsPath ? " (path)" : "");
}

// Each new chart window takes the next number: New Chart, Load Chart (captioned after the file) and
// the copy request alike; each gets a tab and an entry in the window list.
TEST_F(MainWindow, ChartWindowsAreNumberedInTheOrderTheyAreMade) {
    Start();
    fmMain->NewChart1->Click();
    fmMain->NewChart1->Click();
    EXPECT_EQ(ChildCaptions(), (std::vector<std::string>{"Chart 1", "Chart 2"}));

    TChartDocument doc;
    doc.Frames.push_back({"FRAME 1", 0xFF, 3, {0, 1, 2}, {1, 3, 2}, {1}, {}});
    const std::string file = Folder + "/spectrum.xml";
    WriteChartDocument(doc, file);
    AnswerFile(file);
    fmMain->LoadChart1->Click();
    EXPECT_EQ(fmMain->ActiveMDIChild()->Caption(), "spectrum");
    // The two new charts took 1 and 2, and the loaded one took 3 although its caption does not
    // show it. The copy request therefore gets 4 and the next new chart 5, and no "Chart 3"
    // appears.
    EXPECT_EQ(fmMain->NextChartNumber(), 4) << "a loaded chart still takes a number";

    // The loaded window is the active one here, which gives the request a chart window to work
    // from.
    SendMessage(fmMain->Handle(), WM_COPYSERIES, 0, 0);
    EXPECT_EQ(fmMain->ActiveMDIChild()->Caption(), "Chart 4");
    fmMain->NewChart1->Click();
    EXPECT_EQ(ChildCaptions(),
              (std::vector<std::string>{"Chart 1", "Chart 2", "Chart 4", "Chart 5", "spectrum"}));

    auto* tabs = fmMain->KvxOfficeMDITabSet1;
    // An assertion, since the tabs are fetched by index next. They stand in the order of making:
    // index 2 is the loaded file, index 4 the last new chart.
    ASSERT_EQ(tabs->GetTabCount(), 5);
    EXPECT_EQ(tabs->GetTab(4)->OfficeHint()->Title(), "Chart 5");
    EXPECT_EQ(tabs->GetTab(4)->OfficeHint()->Notes()->Text(), "");
    EXPECT_EQ(tabs->GetTab(2)->OfficeHint()->Title(), "spectrum");
    EXPECT_EQ(fmMain->KvxToolBar1->WindowList().size(), 5u);

    // Closing a chart window frees it and takes it out of the window list and the tab set.
    TCustomForm* closing = fmMain->ActiveMDIChild();
    closing->Close();
    Driver.Pump();
    EXPECT_EQ(fmMain->MDIChildCount(), 4);
    EXPECT_EQ(tabs->GetTabCount(), 4);
    EXPECT_EQ(fmMain->KvxToolBar1->WindowList().size(), 4u);
    TTestDriver::SavePng(*Driver.Render(fmMain->Handle()), TestOutputDir("app") + "/main-charts.png");
}

// Save Chart hands the active window's export the code of the file's extension: .HTML is HTML, .htm
// text; with the live window active its own export writes.
TEST_F(MainWindow, SaveChartExportsTheActiveWindowByTheExtension) {
    Start();
    TChartDocument doc;
    doc.Frames.push_back({"FRAME 1", 0xFF, 3, {0, 1, 2}, {1, 3, 2}, {}, {}});
    const std::string file = Folder + "/spectrum.xml";
    WriteChartDocument(doc, file);
    AnswerFile(file);
    fmMain->LoadChart1->Click();
    auto* chart = dynamic_cast<TfmChart*>(fmMain->ActiveMDIChild());
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->FrameCount(), 1);
    chart->ChartListBox1->SetItemIndex(0);
    chart->ChartListBox1->SetSelected(0, true);

    // Holds is a piece of text to expect in that format's output; finding it shows which export
    // ran.
    const struct {
        const char* Name;
        const char* Holds;
    } saves[] = {{"saved.HTML", "<table"}, {"saved.htm", ";"}, {"saved.xml", "<chart"}};
    for (const auto& save : saves) {
        // An answer serves one dialog, so each round queues its own.
        AnswerFile(Folder + "/" + save.Name);
        fmMain->SaveChart1->Click();
        const std::string text = ReadFile(Folder + "/" + save.Name);
        EXPECT_NE(text.find(save.Holds), std::string::npos) << save.Name << ":\n" << text;
    }
    // HTML may contain a semicolon as well, so the check in the loop alone would not tell text
    // from HTML.
    EXPECT_EQ(ReadFile(Folder + "/saved.htm").find("<table"), std::string::npos) << ".htm is no HTML";

    fmMain->LineSensor1->Click();
    ASSERT_EQ(fmMain->ActiveMDIChild(), fmLineSensor);
    AnswerFile(Folder + "/live.xml");
    fmMain->SaveChart1->Click();
    EXPECT_TRUE(IsChartDocument(Folder + "/live.xml")) << "the live window wrote its chart document";
}

// Load Chart reads the file into a document that the new window takes, and Save Chart writes a copy of
// every frame: each gives that memory back to the system once it is over, as a load from the window's
// own button does.
TEST_F(MainWindow, LoadChartAndSaveChartGiveTheirDocumentsMemoryBackOnce) {
    Start();
    TChartDocument doc;
    for (const char* title : {"FRAME 1", "FRAME 2", "FRAME 3"})
        doc.Frames.push_back({title, 0xFF, 3, {0, 1, 2}, {1, 3, 2}, {}, {}});
    const std::string file = Folder + "/spectrum.xml";
    WriteChartDocument(doc, file);

    // The counter keeps running, so differences are compared. It is read after the test has
    // written its own document, to leave that work out of the count.
    uint64_t before = FreeMemoryReturns();
    AnswerFile(file);
    fmMain->LoadChart1->Click();
    auto* chart = dynamic_cast<TfmChart*>(fmMain->ActiveMDIChild());
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->FrameCount(), 3);
    EXPECT_EQ(FreeMemoryReturns() - before, 1u) << "Load Chart";

    // Selects all three frames for the save. The counter is read again afterwards, so that neither
    // the load nor the selection counts towards Save Chart.
    chart->ChartListBox1->SelectAll();
    before = FreeMemoryReturns();
    AnswerFile(Folder + "/saved.xml");
    fmMain->SaveChart1->Click();
    ASSERT_TRUE(IsChartDocument(Folder + "/saved.xml"));
    EXPECT_EQ(FreeMemoryReturns() - before, 1u) << "Save Chart";
}

// Import in the frame import dialog with no file listed reads nothing: no message, no entry in the error
// log, no frame; the dialog is gone as after Cancel.
TEST_F(MainWindow, ImportWithoutAListedFileDoesNothing) {
    Start();
    fmMain->NewChart1->Click();
    auto* chart = dynamic_cast<TfmChart*>(fmMain->ActiveMDIChild());
    ASSERT_NE(chart, nullptr);
    const struct {
        const char* Case;
        std::string Typed; // into the file name edit, which has the focus as the dialog opens
    } cases[] = {{"nothing-chosen", ""}, {"no-such-file", Folder + "/no such file.xml"}};
    // Every form shown modally: the import dialog is answered, anything after it only recorded.
    std::vector<std::string> shown;
    // The callback captures these two by reference, so one lambda serves both cases; they must be
    // set before the click that opens the dialog.
    const char* picture = nullptr;
    const std::string* typed = nullptr;
    const auto answer = [&](TCustomForm& form) {
        auto* label = dynamic_cast<TLabel*>(form.FindComponent("Message"));
        shown.push_back(label ? label->Caption() : form.Caption());
        // An unexpected message box is closed with OK, so the test does not hang, and its text
        // stays in the list, where the comparison finds it.
        if (!dynamic_cast<TfmImportSample*>(&form)) {
            form.SetModalResult(mrOk);
            return;
        }
        // Lets the dialog finish opening, so that the typed text goes to the edit with the focus.
        // The second pump has the text taken in before the picture and the click.
        Driver.Pump();
        Driver.Type(*typed);
        Driver.Pump();
        TTestDriver::SavePng(*Driver.Render(form.Handle()),
                             TestOutputDir("app") + "/import-" + picture + ".png");
        Driver.ClickButton(&form, "Import");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        shown.clear();
        picture = c.Case;
        typed = &c.Typed;
        // One answer is for the import dialog, the other stands by for a message that should not
        // come. A good round uses one, so the next round adds just one.
        while (Driver.PendingModalAnswers() < 2)
            Driver.AnswerNextModal(answer);
        Driver.Click(chart->btn_loadfromfile);
        Driver.Pump();
        EXPECT_EQ(shown, std::vector<std::string>{"Import Frame"});
        // Shows that the typing arrived in the edit, so the second case really tried the name of a
        // file that does not exist.
        EXPECT_EQ(SharedDialog<TfmImportSample>()->FileName(), c.Typed);
        EXPECT_FALSE(SharedDialog<TfmImportSample>()->Showing());
        EXPECT_FALSE(fs::exists(ErrorLogFilePath())) << ReadFile(ErrorLogFilePath());
        EXPECT_EQ(chart->FrameCount(), 0);
    }
}

TEST_F(MainWindow, TheCopyRequestWithoutAnActiveChartWindowOpensNothing) {
    Start();
    // Sent twice: first with no child window at all, then with the live window active. Neither may
    // use up a chart number.
    SendMessage(fmMain->Handle(), WM_COPYSERIES, 0, 0);
    fmMain->LineSensor1->Click();
    SendMessage(fmMain->Handle(), WM_COPYSERIES, 0, 0);
    EXPECT_EQ(fmMain->MDIChildCount(), 1) << "the live window is no chart window";
    EXPECT_EQ(fmMain->NextChartNumber(), 1);
}

// A file that is not a chart document opens no window and the user is told; the number stays.
TEST_F(MainWindow, LoadChartRefusesAFileThatIsNoChartDocument) {
    Start();
    const std::string file = Folder + "/settings.xml";
    // Well-formed XML with the right extension but another root element, so the refusal has to
    // come from the content.
    std::ofstream(file) << "<?xml version=\"1.0\"?>\r\n<settings><a>1</a></settings>\r\n";
    std::string told;
    // The order matters: the file dialog opens first and the message box after it.
    AnswerFile(file);
    AnswerMessage(told);
    fmMain->LoadChart1->Click();
    EXPECT_EQ(fmMain->MDIChildCount(), 0);
    EXPECT_NE(told.find("settings.xml"), std::string::npos) << told;
    EXPECT_NE(told.find("not a chart document"), std::string::npos) << told;
    EXPECT_EQ(fmMain->NextChartNumber(), 1);

    // Cancelled, nothing happens.
    Driver.AnswerNextModal([](TCustomForm& form) { form.SetModalResult(mrCancel); });
    fmMain->LoadChart1->Click();
    EXPECT_EQ(fmMain->MDIChildCount(), 0);
    // Nothing left over means that the second Load Chart did show its dialog and the cancel answer
    // was used.
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
}

// File > Zevi Zezaru picked on the menu bar as a user does.
TEST_F(MainWindow, ZeviZezaruTwiceOpensOneWindowAndItsTabSaysSensor) {
    Start();
    ui::TKvxToolBarMenuButton* file = nullptr;
    for (TControl* c : fmMain->KvxToolBar1->OrderedControls())
        if (auto* b = dynamic_cast<ui::TKvxToolBarMenuButton*>(c); b && b->Caption() == "File")
            file = b;
    ASSERT_NE(file, nullptr);
    std::vector<std::string> dropped;
    // Called when a menu drops down. It notes the first entry, then Down and Return pick that
    // entry from the keyboard.
    SetMenuLoopHook([&](TMenu* menu) {
        dropped.push_back(menu->Items()->Count() > 0 ? menu->Items()->Items(0)->Caption() : "?");
        Driver.PressKey(VK_DOWN);
        Driver.PressKey(VK_RETURN);
    });
    // The hook is global and refers to locals of this test, so it has to be removed even when an
    // assertion leaves the test early.
    ScopeGuard noHook([] { SetMenuLoopHook(nullptr); });
    Driver.Click(TTestDriver::CenterOf(file));
    Driver.Pump();
    TfmLineSensor* live = fmLineSensor;
    ASSERT_NE(live, nullptr);
    Driver.Click(TTestDriver::CenterOf(file));
    Driver.Pump();
    // Two entries show that the menu dropped down both times, so the unchanged pointer means reuse
    // and not a missed second click.
    EXPECT_EQ(dropped, (std::vector<std::string>{"Zevi Zezaru", "Zevi Zezaru"}));
    EXPECT_EQ(fmLineSensor, live);
    EXPECT_EQ(fmMain->MDIChildCount(), 1);
    auto* tabs = fmMain->KvxOfficeMDITabSet1;
    ASSERT_EQ(tabs->GetTabCount(), 1);
    EXPECT_EQ(tabs->GetTab(0)->OfficeHint()->Title(), live->Caption());
    // A string list's Text ends a line with CR LF, hence the line break after the single note.
    // Chart windows have no notes.
    EXPECT_EQ(tabs->GetTab(0)->OfficeHint()->Notes()->Text(), "Sensor?\r\n");
    EXPECT_EQ(fmMain->KvxToolBar1->WindowList().size(), 1u);

    // From here on the live pointer must not be used again; the checks go through the global,
    // which closing sets to null.
    live->Close();
    Driver.Pump();
    EXPECT_EQ(fmLineSensor, nullptr) << "closing frees the window";
    EXPECT_EQ(fmMain->MDIChildCount(), 0);
    EXPECT_TRUE(fmMain->KvxToolBar1->WindowList().empty());
    fmMain->LineSensor1->Click();
    EXPECT_NE(fmLineSensor, nullptr) << "and it can be opened again";
}

// The exception log's record, byte for byte, for a component, an object and no sender; the message is
// shown in a box, and the log sample is kept as lumetra.error.log.
TEST_F(MainWindow, ExceptionsAreLoggedAndShown) {
    // Default format settings for the length of the test, so that the machine's locale cannot
    // change the date in the log.
    TScopedFormatSettings fixedFormats{TFormatSettings{}};
    Start();
    Driver.Clock().SetLocalNow(EncodeDate(2026, 12, 8) + EncodeTime(14, 5, 9, 0));
    // Made at its full size at once, since raise hands references to the elements on to a
    // callback.
    std::vector<std::string> shown(3);
    const auto raise = [&](TObject* sender, std::string& told) {
        AnswerMessage(told);
        try {
            throw EConvertError("'12,5x' is not a valid floating point value");
        } catch (...) {
            // HandleException gets just the sender, so it is called inside the handler, where the
            // exception is still the current one.
            Application->HandleException(sender);
        }
    };
    fmMain->NewChart1->SetName("NewChart1");
    raise(fmMain->NewChart1, shown[0]);
    // A string list is an object but no component, so it has no name and the log gives its class
    // instead.
    TStringList notAComponent;
    raise(&notAComponent, shown[1]);
    raise(nullptr, shown[2]);
    for (const std::string& s : shown)
        EXPECT_EQ(s, "'12,5x' is not a valid floating point value");

    const std::string record = "12/8/2026 14:05:09 - Exception: EConvertError\r\n"
                               "Message: '12,5x' is not a valid floating point value\r\n";
    // The three records follow one another in the order raised, and a blank line closes each.
    const std::string expected = record + "Sender: NewChart1\r\n\r\n" + record +
                                 "Sender: TStringList\r\n\r\n" + record + "Sender: (none)\r\n\r\n";
    const std::string log = ErrorLogFilePath();
    EXPECT_EQ(fs::path(log).parent_path(), fs::path(Folder));
    EXPECT_EQ(ReadFile(log), expected);
    // The copy lands outside the folder that SetUp empties, so one from an earlier run may be
    // there; without overwriting, copy_file would throw.
    fs::copy_file(log, TestOutputDir("app") + "/lumetra.error.log", fs::copy_options::overwrite_existing);
}

} // namespace
