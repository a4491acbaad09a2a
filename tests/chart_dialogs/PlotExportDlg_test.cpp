/*
 * Exercises the export dialog from its controls through to the files, clipboard text and mails it
 * produces. The fixture shows a chart of two series in one form and the dialog for it in another.
 * A test sets the controls, queues the answer to the save dialog or message, calls the button's
 * handler and reads the result back. The answer has to be queued first, because the handler
 * returns only after the modal dialog is closed. Files go to a scratch folder that is removed
 * after the test, or to an output folder that stays. Where certain outside programs are installed,
 * the files are also opened with them.
 */
#include "chart_dialogs/PlotExportDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/Series.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotBmpOptions.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/ProgramTempFolder.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/testing/WorkingFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/EditorPagesHost.h"

using namespace plat;
using namespace chart;
namespace fs = std::filesystem;

namespace {

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, so a missing
// file makes the comparisons in the tests fail instead of throwing here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a picture file holds, by its first bytes.
std::string PictureKind(const std::string& path) {
    const std::string bytes = ReadFile(path);
    if (bytes.compare(0, 2, "BM") == 0)
        return "bmp";
    // The mark of an enhanced metafile stands 40 bytes into its header. The size is tested first,
    // because compare throws when its start lies beyond the end of the string; the checks at
    // position 0 need no such guard.
    if (bytes.size() > 44 && bytes.compare(40, 4, " EMF") == 0)
        return "emf";
    // A metafile may start in either of two ways. The second mark contains zero bytes, so its
    // length of 4 is given; without it the string would end after the first byte.
    if (bytes.compare(0, 4, "\xD7\xCD\xC6\x9A") == 0 ||
        bytes.compare(0, 4, std::string("\x01\x00\x09\x00", 4)) == 0)
        return "wmf";
    return "?";
}

// Restores an environment variable when the scope ends.
struct TEnvGuard {
    std::string Name;
    // Tells a variable that was not set from one that was set to nothing. Old is empty in both
    // cases, but the first has to be unset again and the second set.
    bool Had;
    std::string Old;
    TEnvGuard(const char* name, const std::string& value) : Name(name) {
        // The former value is copied into Old before setenv runs, because the pointer from getenv
        // need not stay valid after the variable is changed.
        const char* old = std::getenv(name);
        Had = old != nullptr;
        Old = old ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~TEnvGuard() {
        if (Had)
            setenv(Name.c_str(), Old.c_str(), 1);
        else
            unsetenv(Name.c_str());
    }
};

// One chart of two labelled series in a host form, and the export dialog showing it.
class ExportDialogTest : public ::testing::Test {
protected:
    // A save dialog's OK moves the working folder into the scratch folder, which goes at the end.
    TWorkingFolderGuard KeepWorkingFolder;
    TTestDriver Driver;
    std::unique_ptr<TForm> Host;
    TChart* Chart = nullptr;
    std::unique_ptr<TPlotExportForm> Form;
    // Unlike Scratch, this folder is left alone by TearDown, so the files can be looked at after
    // the run.
    std::string Evidence = TestOutputDir("chart-export");
    std::string Scratch;

    void SetUp() override {
        RegisterStandardClasses();
        RegisterChartDialogClasses();
        // The process id keeps test programs running side by side apart. The folder is emptied
        // first, in case an earlier process with the same id left something behind.
        Scratch = (fs::temp_directory_path() / ("lumetra-exportdlg-" + std::to_string(::getpid()))).string();
        fs::remove_all(Scratch);
        fs::create_directories(Scratch);
        Host.reset(NewForm<TForm>(nullptr));
        Host->SetBounds(0, 0, 640, 400);
        Chart = new TChart(Host.get());
        Chart->SetParent(Host.get());
        Chart->SetBounds(0, 0, 600, 300);
        const char* labels[] = {"Mon", "Tue", "Wed", "Thu", "Fri"};
        auto* first = new TLineSeries(Host.get());
        first->SetTitle("Intensity");
        auto* second = new TLineSeries(Host.get());
        second->SetTitle("Dark");
        // The first series gets 10, 17, 13, 20, 16 and the second 0, 3, 1, 4, 2. Monday is thus 10
        // and 0, the pair the tests of exported data look for.
        for (int i = 0; i < 5; ++i) {
            first->AddXY(i, 10 + (i * 7) % 11, labels[i]);
            second->AddXY(i, (i * 3) % 5, labels[i]);
        }
        // The order of these two calls is the order of the series in the dialog's list, where
        // "(all)" comes first: Intensity is item 1, Dark item 2.
        first->SetParentChart(Chart);
        second->SetParentChart(Chart);
        Host->Show();
        Form.reset(NewForm<TPlotExportForm>(nullptr));
        // The chart has to be known before the dialog is shown, because showing it fills the lists
        // and the size fields from the chart.
        Form->SetSubject(Chart);
        Form->Show();
        Driver.Pump();
    }
    // The dialog goes before the form that owns the chart it shows. The scratch folder is deleted
    // last, when no form is left that could use it.
    void TearDown() override {
        Form.reset();
        Host.reset();
        fs::remove_all(Scratch);
    }

    void ShowTab(TTabSheet* tab) {
        Form->PageControl1->SetActivePage(tab);
        // Calls the handler directly, so the buttons are brought up to date even if a page set
        // from code does not announce the change.
        Form->PageControl1Change(Form->PageControl1);
    }
    // Answers the next save dialog: picks the type entry (0 keeps the one shown) and enters the name.
    void AnswerSave(const std::string& name, int typeIndex = 0) {
        // The answer runs later, when the save dialog is up and this helper has returned. Name and
        // index are therefore captured by value, as the caller's string may be gone by then.
        Driver.AnswerNextModal([this, name, typeIndex](TCustomForm& dialog) {
            if (typeIndex > 0) {
                auto* types = dynamic_cast<TComboBox*>(dialog.FindComponent("FileTypeCombo"));
                ASSERT_NE(types, nullptr);
                // Save dialog entries count from 1 and the items of the box from 0, so entry 3 is
                // item 2. The change handler is then called by hand, as it is for the other lists
                // set from code.
                types->SetItemIndex(typeIndex - 1);
                if (types->OnChange)
                    types->OnChange(types);
            }
            auto* edit = dynamic_cast<TEdit*>(dialog.FindComponent("FileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->SetFocus();
            // Selecting the text first lets the typed name replace the one the dialog proposes.
            edit->SelectAll();
            Driver.Type(name);
            Driver.PressKey(VK_RETURN);
        });
    }
    void AnswerButton(const std::string& caption) {
        Driver.AnswerNextModal([this, caption](TCustomForm& box) { Driver.ClickButton(&box, caption); });
    }
    void SelectFormat(int index) {
        Form->LBFormat->SetItemIndex(index);
        Form->RGFormatClick(Form->LBFormat);
    }
    // One digit for each button in the order Copy, Save, Send. "011" means that Save and Send can
    // be used and Copy cannot.
    std::string Buttons() const {
        std::string out;
        for (TButton* b : {Form->BCopy, Form->BSave, Form->BSend})
            out += b->Enabled() ? '1' : '0';
        return out;
    }
};

TEST_F(ExportDialogTest, ShowingFillsTheListsAndRebuildsThePictureFilterEachTime) {
    // The position of an entry, counted from 1, is the index used elsewhere: bitmap 1, enhanced
    // metafile 2, metafile 3. AnswerSave takes the same numbers.
    const std::string filter =
        "Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
    // The second round comes after hiding and showing the form. A dialog that added to its lists
    // instead of rebuilding them would show doubled entries there.
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        EXPECT_EQ(Form->SaveDialogPicture->Filter(), filter);
        ASSERT_EQ(Form->LBFormat->Items()->Count(), 2);
        EXPECT_EQ(Form->LBFormat->Items()->Strings(0), "as Bitmap");
        EXPECT_EQ(Form->LBFormat->Items()->Strings(1), "as Metafile");
        EXPECT_EQ(Form->SelectedFormat()->FilterIndex(), 1);
        // The metafile format covers two entries of the filter and reports the first of them, so
        // two list rows stand for three file types.
        EXPECT_EQ(static_cast<TPlotExportFormat*>(Form->LBFormat->Items()->Objects(1))->FilterIndex(), 2);
        EXPECT_EQ(Form->UDWidth->Position(), 600);
        EXPECT_EQ(Form->UDHeight->Position(), 300) << "no coupling while the form fills itself";
        // The chart is 600 by 300, and 600 / 300 = 2 is the ratio the size fields are coupled by.
        EXPECT_DOUBLE_EQ(Form->AspectRatio(), 2.0);
        ASSERT_EQ(Form->CBSeries->Items()->Count(), 3);
        EXPECT_EQ(Form->CBSeries->Items()->Strings(0), "(all)");
        EXPECT_EQ(Form->CBSeries->Items()->Strings(2), "Dark");
        EXPECT_EQ(Form->CBSeries->DroppedWidth(), 250) << "long series titles fit the list";
        EXPECT_EQ(Form->CBDelim->ItemIndex(), 1);
        EXPECT_TRUE(Form->TabData->TabVisible());
        EXPECT_TRUE(Form->TabOptions->TabVisible()) << "the bitmap format has options";
        Form->Hide();
        Form->Show();
        Driver.Pump();
    }
}

TEST_F(ExportDialogTest, KeepingTheAspectCouplesWidthAndHeight) {
    // With a ratio of 2, a width of 400 gives a height of 200, and a height of 250 gives a width
    // of 500. With the box off, the height stays at the chart's 300.
    struct TCase {
        bool Keep;
        bool TypeWidth;
        const char* Text;
        int Width, Height;
    } const cases[] = {
        {true, true, "400", 400, 200},  {true, false, "250", 500, 250},
        {true, true, "301", 301, 150}, // 150.5 rounds to even
        {true, true, "303", 303, 152}, // 151.5 rounds to even
        {false, true, "400", 400, 300},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Hiding and showing puts both fields back to 600 and 300, so a case does not start from
        // the numbers the one before it left.
        Form->Hide();
        Form->Show();
        Form->CBAspect->SetChecked(c.Keep);
        (c.TypeWidth ? Form->EWidth : Form->EHeight)->SetTextProp(c.Text);
        EXPECT_EQ(Form->UDWidth->Position(), c.Width);
        EXPECT_EQ(Form->UDHeight->Position(), c.Height);
    }
}

TEST_F(ExportDialogTest, ButtonsFollowTheTabAndTheFormat) {
    // With a launcher in place Send is enabled whatever the machine has installed, so the table
    // gives the same result everywhere.
    TMailLauncher previous =
        SetMailLauncher([](const std::string&, const std::vector<std::string>&) { return 0; });
    // Runs at the end of the test even when an assertion has left it early, and also undoes the
    // launcher removed further down.
    ScopeGuard restore([&] { SetMailLauncher(previous); });
    // The rows show three rules. Native format 0 and data format 3 can be saved and sent but not
    // copied. The data tab needs at least one series for any of the buttons, while the native tab
    // works without one.
    struct TCase {
        const char* Tab;
        int NativeFormat, DataFormat;
        bool WithSeries;
        const char* Expected; // Copy, Save, Send
    } const cases[] = {
        {"Picture", 0, 0, true, "111"}, {"Native", 0, 0, true, "011"}, {"Native", 1, 0, true, "111"},
        {"Data", 0, 0, true, "111"},    {"Data", 0, 1, true, "111"},   {"Data", 0, 2, true, "111"},
        {"Data", 0, 3, true, "011"},    {"Data", 0, 0, false, "000"},  {"Data", 0, 3, false, "000"},
        {"Native", 0, 0, false, "011"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Tab) + " " + std::to_string(c.NativeFormat) + " " +
                     std::to_string(c.DataFormat) + (c.WithSeries ? "" : " no series"));
        Form->Hide();
        // Detaching item 0 shortens the list until it is empty. The series do not come back, so
        // the rows without series have to stand at the end of the table.
        if (!c.WithSeries)
            while (Chart->SeriesCount() > 0)
                Chart->Series(0)->SetParentChart(nullptr);
        // Shown after the series are changed, so that the dialog fills its lists from what the
        // chart holds now.
        Form->Show();
        Form->CBNativeFormat->SetItemIndex(c.NativeFormat);
        Form->CBNativeFormatChange(Form->CBNativeFormat);
        Form->RGText->SetItemIndex(c.DataFormat);
        Form->RGTextClick(Form->RGText);
        ShowTab(std::string(c.Tab) == "Picture"  ? Form->TabPicture
                : std::string(c.Tab) == "Native" ? Form->TabNative
                                                 : Form->TabData);
        EXPECT_EQ(Buttons(), c.Expected);
    }
    // Without a launcher "S&end..." follows whether the desktop's mail helper is installed.
    SetMailLauncher(nullptr);
    ShowTab(Form->TabPicture);
    EXPECT_EQ(Form->BSend->Enabled(), ProgramOnPath("xdg-email"));
}

TEST_F(ExportDialogTest, DelimitersAndDataFilterEntries) {
    // A text export has one filter entry for each delimiter, numbered Delim + 1, so a comma (2)
    // gives 3. The other formats follow as Format + 5: XML 6, HTML 7, worksheet 8. A custom
    // delimiter left empty falls back to a space.
    struct TCase {
        int Format, Delim;
        const char* Custom;
        const char* Delimiter;
        int FilterIndex;
        const char* Extension;
    } const cases[] = {
        {0, 0, "", " ", 1, "txt"}, {0, 1, "", "\t", 2, "txt"}, {0, 2, "", ",", 3, "csv"},
        {0, 3, "", ";", 4, "txt"}, {0, 4, "", " ", 5, "txt"},  {0, 4, "|", "|", 5, "txt"},
        {1, 2, "", ",", 6, "xml"}, {2, 2, "", ",", 7, "htm"},  {3, 2, "", ",", 8, "xls"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Format) + "/" + std::to_string(c.Delim));
        Form->RGText->SetItemIndex(c.Format);
        Form->CBDelim->SetItemIndex(c.Delim);
        Form->CBDelimChange(Form->CBDelim);
        Form->RGTextClick(Form->RGText);
        Form->ECustom->SetTextProp(c.Custom);
        EXPECT_EQ(Form->Delimiter(), c.Delimiter);
        EXPECT_EQ(Form->DataFilterIndex(), c.FilterIndex);
        // The delimiter box can be used for the text format alone, and the custom field only when
        // the last delimiter is chosen as well. The other formats still report the delimiter that
        // was set.
        EXPECT_EQ(Form->CBDelim->Enabled(), c.Format == 0);
        EXPECT_EQ(Form->ECustom->Enabled(), c.Format == 0 && c.Delim == 4);
        const std::string entry = Form->DataFilter();
        EXPECT_NE(entry.find(std::string("*.") + c.Extension), std::string::npos);
    }
}

// The chosen entry of the save dialog goes to the formats first, then the name's extension decides.
TEST_F(ExportDialogTest, SavedPicturesHaveTheFormatOfTheirEntryAndExtension) {
    // Entry 3 with the name "c" gives c.wmf although the bitmap format is selected. With "g.emf"
    // typed the extension wins over that same entry, and for "f.BMP" its case makes no difference
    // and is kept.
    struct TCase {
        int Selected;  // list item
        int TypeIndex; // save dialog entry chosen, 0 keeps the selected format's
        const char* Typed;
        const char* Saved;
        const char* Kind;
    } const cases[] = {
        {0, 0, "a", "a.bmp", "bmp"},     {1, 0, "b", "b.emf", "emf"},     {0, 3, "c", "c.wmf", "wmf"},
        {0, 0, "d.wmf", "d.wmf", "wmf"}, {0, 2, "e.wmf", "e.wmf", "wmf"}, {1, 0, "f.BMP", "f.BMP", "bmp"},
        {1, 3, "g.emf", "g.emf", "emf"},
    };
    ShowTab(Form->TabPicture);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        SelectFormat(c.Selected);
        Form->SaveDialogPicture->SetInitialDir(Scratch);
        AnswerSave(c.Typed, c.TypeIndex);
        Form->BSaveClick(Form->BSave);
        EXPECT_EQ(PictureKind(Scratch + "/" + c.Saved), c.Kind);
        // A leftover answer would mean that no save dialog came up for this case.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    }
    // Width and height go with the picture.
    SelectFormat(0);
    // The height is not set here. It follows from the ratio of 2, so the saved bitmap must measure
    // 120 by 60.
    Form->EWidth->SetTextProp("120");
    AnswerSave("small");
    Form->BSaveClick(Form->BSave);
    TBitmap bitmap;
    bitmap.LoadFromFile(Scratch + "/small.bmp");
    EXPECT_EQ(bitmap.Width(), 120);
    EXPECT_EQ(bitmap.Height(), 60);
    // Nothing but the pictures: every save went through a temporary file renamed over the target.
    for (const auto& entry : fs::directory_iterator(Scratch))
        EXPECT_TRUE(entry.path().extension() != "" && entry.path().filename().string()[0] != '.')
            << entry.path();
}

// A typed picture width counts when its edit is left, the height following it, and is what Save writes:
// "1000,5" must not leave the height of the 1000 it passes through. Other text is refused with the reason
// when the field is left, and again by Save, which then asks for no file.
TEST_F(ExportDialogTest, ATypedWidthCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // No row accepts a width of 0, which leaves 0 free to mark the refused ones.
    const struct {
        std::string Typed;
        int Taken; // 0: refused
        std::string Reason;
    } cases[] = {
        {"1000.5", 0, NoInteger("1000.5")},
        {"1000,5", 0, NoInteger("1000,5")},
        {"50,00", 0, NoInteger("50,00")},
        {"", 0, EmptyField(0, 3000)},
        {".", 0, NoInteger(".")},
        {"12abc", 0, NoInteger("12abc")},
        {"3001", 0, OutOfRange("3001", 0, 3000)},
        {"120", 120, ""},
        // Shown grouped ("1,500", "1.500") once taken, and Save reads it back as the same number.
        {"1500", 1500, ""},
    };
    ShowTab(Form->TabPicture);
    SelectFormat(0);
    for (const auto& c : cases) {
        // Both separators are tried for each text, so a comma or a point cannot slip through as
        // the decimal or grouping sign of one of the two locales.
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // Brings the size back to 600 by 300, which the check of the height during typing
            // relies on.
            Form->Hide();
            Form->Show();
            // The width field is on this page of the options, and it has to be showing before it
            // can be typed into.
            Form->PageOptions->SetActivePage(Form->TabSize);
            Driver.Pump();
            const std::string message = TypeAndLeave(Driver, Form->EWidth, c.Typed, c.Taken == 0, [this] {
                EXPECT_EQ(Form->UDHeight->Position(), 300) << "the height follows no key on the way";
            });
            // An accepted width halves into the height, 1500 into 750; a refused one leaves the
            // 300 from the start.
            EXPECT_EQ(Form->UDHeight->Position(), c.Taken ? c.Taken / 2 : 300);
            EXPECT_EQ(message, c.Taken ? "" : "Width: Incorrect value. Reason: " + c.Reason);

            std::string again;
            // The suffix gives the two locales separate files. With a shared name the second save
            // would ask whether to replace the first, and no answer is queued for that.
            const std::string name = c.Typed + (fs == &neutral ? "-c" : "-de");
            Form->SaveDialogPicture->SetInitialDir(Scratch);
            // A recognisable name set beforehand. If it is still there after a refused Save, the
            // save dialog did not get as far as taking a file name.
            Form->SaveDialogPicture->SetFileName("untouched");
            // Save leads to a different modal form in each case: the save dialog for a valid
            // width, the message box for a refused one. The queued answer has to fit the form that
            // comes.
            if (c.Taken) {
                AnswerSave(name);
            } else {
                Driver.AnswerNextModal([&](TCustomForm& box) {
                    again = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                    Driver.PressKey(VK_RETURN);
                });
            }
            Form->BSaveClick(Form->BSave);
            EXPECT_EQ(Driver.PendingModalAnswers(), 0);
            if (c.Taken) {
                TBitmap bitmap;
                bitmap.LoadFromFile(Scratch + "/" + name + ".bmp");
                EXPECT_EQ(bitmap.Width(), c.Taken);
                EXPECT_EQ(bitmap.Height(), c.Taken / 2);
            } else {
                EXPECT_EQ(again, message) << "Save takes no other number for the text shown";
                EXPECT_EQ(Form->SaveDialogPicture->FileName(), "untouched") << "no file asked for";
            }
        }
    }
}

TEST_F(ExportDialogTest, NativeSaveYieldsAChartFileAndAsksBeforeAChangedNameReplacesOne) {
    ShowTab(Form->TabNative);
    Form->SaveDialogNative->SetInitialDir(Scratch);
    EXPECT_EQ(Form->NativeFilter(), "Plotwise files (*.plv)|*.plv");
    // Typed without an extension; the dialog is expected to add ".plv".
    AnswerSave("first");
    Form->BSaveClick(Form->BSave);
    ASSERT_TRUE(fs::exists(Scratch + "/first.plv"));
    const std::string before = ReadFile(Scratch + "/first.plv");

    // A typed ".txt" becomes ".plv"; that file exists, so the dialog comes again and asks.
    AnswerSave("first.txt");
    bool asked = false;
    // This answer is for the second appearance of the save dialog. It queues another for the
    // question about replacing, then presses Enter, which brings the question up. Answering "No"
    // leads back to the save dialog, so that has to be cancelled here or it would stay open.
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        auto* edit = dynamic_cast<TEdit*>(dialog.FindComponent("FileNameEdit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Text(), "first.plv");
        Driver.AnswerNextModal([&](TCustomForm& box) {
            asked = true;
            Driver.ClickButton(&box, "No");
        });
        Driver.PressKey(VK_RETURN);
        dialog.SetModalResult(mrCancel);
    });
    // Switches to the text form of the chart file. The first save wrote the other form, so a file
    // that was replaced after all would differ from the bytes read before.
    Form->CBNativeFormat->SetItemIndex(1);
    Form->CBNativeFormatChange(Form->CBNativeFormat);
    Form->BSaveClick(Form->BSave);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(fs::exists(Scratch + "/first.txt"));
    EXPECT_EQ(ReadFile(Scratch + "/first.plv"), before) << "refused, the file stays";
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
}

TEST_F(ExportDialogTest, DataSaveFollowsTheChosenEntryAndKeepsTheDelimiter) {
    ShowTab(Form->TabData);
    Form->SaveDialogData->SetInitialDir(Scratch);
    // The ".csv" entry is only a name: the chosen delimiter stays.
    Form->CBDelim->SetItemIndex(1);
    // Entry 3 is the ".csv" one, while the tab was chosen as delimiter. The file must therefore be
    // named tabs.csv and contain tabs.
    AnswerSave("tabs", 3);
    Form->BSaveClick(Form->BSave);
    EXPECT_NE(ReadFile(Scratch + "/tabs.csv").find('\t'), std::string::npos);
    EXPECT_EQ(Form->RGText->ItemIndex(), 0);
    // The XML entry turns a text export into XML.
    AnswerSave("points", 6);
    Form->BSaveClick(Form->BSave);
    // Entry 6 is XML, and choosing it moves the dialog's own format from text (0) to XML (1), so
    // the dialog and the saved file agree.
    EXPECT_EQ(Form->RGText->ItemIndex(), 1);
    EXPECT_EQ(ReadFile(Scratch + "/points.xml").compare(0, 5, "<?xml"), 0);
    // One series or all of them.
    Form->RGText->SetItemIndex(0);
    // Item 0 stands for both series and item 2 for Dark, so the title of the first series must not
    // turn up in the file.
    Form->CBSeries->SetItemIndex(2);
    AnswerSave("dark.txt");
    Form->BSaveClick(Form->BSave);
    const std::string dark = ReadFile(Scratch + "/dark.txt");
    EXPECT_EQ(dark.find("Intensity"), std::string::npos);
    EXPECT_NE(dark.find("Dark"), std::string::npos);
}

// Send writes each attachment into a folder of its own inside the program's temporary folder in $TMPDIR,
// and leaves it there for the mail program, which may read it long after it took the request, until the
// program ends; a failed mail keeps it as well.
TEST_F(ExportDialogTest, SendKeepsEachAttachmentInTheProgramsTemporaryFolderUntilTheProgramEnds) {
    // Lies inside the scratch folder, so whatever is left in it goes with the fixture.
    const std::string tmp = Scratch + "/tmp";
    fs::create_directories(tmp);
    TEnvGuard tmpdir("TMPDIR", tmp);
    // Declared after the change of TMPDIR and therefore run before it is undone, so the program's
    // folder is removed while the variable still points to the test's own folder.
    ScopeGuard programEnds([] { RemoveProgramTempFolder(); });
    std::vector<std::string> calls, files;
    // The launcher holds this by reference, so setting it to 3 further down makes the same
    // launcher report a failure.
    int result = 0;
    TMailLauncher previous =
        SetMailLauncher([&](const std::string& program, const std::vector<std::string>& args) {
            // Puts the call into one line with each argument in brackets, as in "xdg-email
            // [--subject] [Plotwise]". An argument split in two, or two run together, would show.
            std::string line = program;
            for (const std::string& a : args)
                line += " [" + a + "]";
            calls.push_back(line);
            // The file to attach is the last argument. It is examined here, inside the launcher,
            // because this is the moment the mail program would be handed it.
            const std::string file = args.back();
            files.push_back(file);
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
            EXPECT_GT(fs::file_size(file), 0u);
            struct stat info {};
            EXPECT_EQ(::stat(fs::path(file).parent_path().c_str(), &info), 0);
            // Masks the rights of the group and of others. A folder with mode 0700 gives 0, while
            // 0755 would give 055 and fail.
            EXPECT_EQ(info.st_mode & 0077, 0u) << "a folder only we can read";
            return result;
        });
    ScopeGuard restore([&] { SetMailLauncher(previous); });

    // The picture is sent twice in a row, so that two mails carry an attachment of the same name
    // and the separate folders are put to the test.
    struct TCase {
        TTabSheet* Tab;
        const char* Name;
    } const cases[] = {{Form->TabPicture, "Plotwise.bmp"},
                       {Form->TabPicture, "Plotwise.bmp"},
                       {Form->TabNative, "Plotwise.plv"},
                       {Form->TabData, "Plotwise.txt"}};
    for (const TCase& c : cases) {
        ShowTab(c.Tab);
        Form->BSendClick(Form->BSend);
        ASSERT_FALSE(calls.empty());
        const std::string& call = calls.back();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the line begins with the given text.
        EXPECT_EQ(call.rfind("xdg-email [--subject] [Plotwise] [--attach] [" + ProgramTempRoot(), 0), 0u)
            << call;
        EXPECT_EQ(ProgramTempRoot().rfind(tmp + "/", 0), 0u) << ProgramTempRoot();
        EXPECT_NE(call.find("/" + std::string(c.Name) + "]"), std::string::npos) << call;
    }
    ASSERT_EQ(files.size(), 4u);
    EXPECT_NE(files[0], files[1]) << "a second mail does not replace the first one's attachment";
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(file)) << "kept for the mail program: " << file;

    result = 3;
    ShowTab(Form->TabPicture);
    // The failure has to arrive as an exception carrying the launcher's code, here 3. Returning
    // normally counts as an error of its own.
    try {
        Form->BSendClick(Form->BSend);
        ADD_FAILURE() << "a failed mail is reported";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Can not email Plotwise. Mapi Error: 3");
    }
    // The launcher was called a fifth time, so the failed mail had its attachment written before
    // the launcher ran.
    ASSERT_EQ(files.size(), 5u);
    EXPECT_TRUE(fs::is_regular_file(files.back())) << "the file of a failed mail stays";

    // The program ends: every attachment goes with its folder, and nothing else of ours is left.
    RemoveProgramTempFolder();
    for (const std::string& file : files)
        EXPECT_FALSE(fs::exists(file)) << file;
    // The root folder itself remains after the removal, and its lock file is the one entry it may
    // still hold.
    for (const auto& entry : fs::directory_iterator(ProgramTempRoot()))
        EXPECT_EQ(entry.path().filename(), ".lock") << entry.path();
}

TEST(ExportHelpFile, OnlyARegisteredExistingFileHasAPath) {
    const std::string root =
        (fs::temp_directory_path() / ("lumetra-exporthelp-" + std::to_string(::getpid()))).string();
    fs::remove_all(root);
    fs::create_directories(root + "/help");
    ScopeGuard clean([&] { fs::remove_all(root); });
    // Points the settings into the test's own folder before the registry is used, so the key
    // written below does not end up among the user's own settings.
    TEnvGuard config("XDG_CONFIG_HOME", root + "/config");
    EXPECT_EQ(GetHelpFilePath("Plotwise7.hlp"), "") << "no key";
    {
        // The registry object lives in a block of its own and is gone, with its key closed, before
        // the lookups that follow.
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey("SOFTWARE\\Microsoft\\Windows\\Help", true));
        // The folder is stored with a slash at the end. The path expected below has a single one
        // between folder and file, so the lookup must not add another.
        registry.WriteString("Plotwise7.hlp", root + "/help/");
    }
    EXPECT_EQ(GetHelpFilePath("RerIvur7.uza"), "") << "not registered";
    EXPECT_EQ(GetHelpFilePath("Plotwise7.hlp"), "") << "registered, but missing";
    // The stream is a temporary that is closed at the end of the statement, so the file is
    // complete when the next line looks for it.
    std::ofstream(root + "/help/Plotwise7.hlp") << "help";
    EXPECT_EQ(GetHelpFilePath("Plotwise7.hlp"), root + "/help/Plotwise7.hlp") << "one separator";
}

TEST_F(ExportDialogTest, TheBaseDialogOffersPicturesAndTheComponentStream) {
    // The base form has no owner, so the smart pointer frees it. It knows the chart merely as a
    // panel to export, and so it offers no data tab and no choice of data in native files.
    std::unique_ptr<TPlotExportFormBase> base(NewForm<TPlotExportFormBase>(nullptr));
    base->SetExportPanel(Chart);
    base->Show();
    Driver.Pump();
    EXPECT_FALSE(base->TabData->TabVisible());
    EXPECT_FALSE(base->CBNativeData->Visible());
    EXPECT_EQ(base->LBFormat->Items()->Count(), 2);
    base->PageControl1->SetActivePage(base->TabNative);
    base->PageControl1Change(base->PageControl1);
    // In the base form the native tab offers Save but not Copy, as the full dialog does with its
    // first native format.
    EXPECT_FALSE(base->BCopy->Enabled());
    EXPECT_TRUE(base->BSave->Enabled());
    base->SaveDialogNative->SetInitialDir(Scratch);
    // Hidden before saving, so that an export that turns the chart visible while it writes, and
    // leaves it so, is noticed.
    Chart->SetVisible(false);
    AnswerSave("stream");
    base->BSaveClick(base->BSave);
    // These four characters open a component stream in its binary form.
    EXPECT_EQ(ReadFile(Scratch + "/stream.plv").compare(0, 4, "TPF0"), 0);
    EXPECT_FALSE(Chart->Visible()) << "the visibility is restored";
}

// The files a user gets through the dialog, from one chart, checked by the programs people open them with.
TEST_F(ExportDialogTest, EvidenceFilesAndPictures) {
    // Fresh files, so the save dialog has no replacing to ask about.
    for (const char* name :
         {"pic-1bit.bmp",   "pic-4bit.bmp",    "pic-8bit.bmp",   "pic-15bit.bmp", "pic-16bit.bmp",
          "pic-24bit.bmp",  "pic-32bit.bmp",   "pic-mono.bmp",   "pic.emf",       "pic.wmf",
          "native.plv",     "native-text.plv", "data-space.txt", "data-tab.txt",  "data-comma.csv",
          "data-colon.txt", "data-custom.txt", "data.xml",       "data.htm",      "data.xls"})
        fs::remove(Evidence + "/" + name);
    ShowTab(Form->TabPicture);
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(Form.get()), Evidence + "/export-picture.png");
    for (auto* dialog : {Form->SaveDialogPicture, Form->SaveDialogNative, Form->SaveDialogData})
        dialog->SetInitialDir(Evidence);
    SelectFormat(0);
    // The cast is unchecked and relies on the bitmap format having been selected just before.
    auto* options = static_cast<TBMPOptions*>(Form->SelectedFormat()->Options(true));
    // Both arrays follow the items of the colour box. Item 0 is not saved here, so the loops run
    // from 1 to 7.
    const char* names[] = {"",          "pic-1bit",  "pic-4bit",  "pic-8bit",
                           "pic-15bit", "pic-16bit", "pic-24bit", "pic-32bit"};
    const int depths[] = {0, 1, 4, 8, 15, 16, 24, 32};
    for (int i = 1; i < 8; ++i) {
        // Cleared each time so that the chosen colour depth decides; the monochrome bitmap is
        // saved on its own after the loop.
        options->CBMono->SetChecked(false);
        options->CBColors->SetItemIndex(i);
        AnswerSave(names[i]);
        Form->BSaveClick(Form->BSave);
    }
    options->CBMono->SetChecked(true);
    AnswerSave("pic-mono");
    Form->BSaveClick(Form->BSave);
    SelectFormat(1);
    AnswerSave("pic.emf");
    Form->BSaveClick(Form->BSave);
    // The format selected is still the metafile; the typed extension alone makes this file the
    // other kind.
    AnswerSave("pic.wmf");
    Form->BSaveClick(Form->BSave);
    for (int i = 1; i < 8; ++i) {
        const std::string bytes = ReadFile(Evidence + "/" + names[i] + ".bmp");
        ASSERT_GT(bytes.size(), 30u) << names[i];
        // Bytes 28 and 29 of a bitmap file hold the bits per pixel, low byte first, so 24 and 0
        // mean 24. The casts keep a byte above 127 from turning negative. A 15-bit picture is
        // stored in 16 bits and reports 16.
        EXPECT_EQ(uint8_t(bytes[28]) | (uint8_t(bytes[29]) << 8), depths[i] == 15 ? 16 : depths[i])
            << names[i];
    }
    EXPECT_EQ(PictureKind(Evidence + "/pic.emf"), "emf");
    EXPECT_EQ(PictureKind(Evidence + "/pic.wmf"), "wmf");

    ShowTab(Form->TabNative);
    Form->CBFileSize->SetChecked(true);
    Form->CBFileSizeClick(Form->CBFileSize);
    EXPECT_NE(Form->LabelSize->Caption().find(" bytes"), std::string::npos);
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(Form.get()), Evidence + "/export-native.png");
    Form->CBNativeFormat->SetItemIndex(0);
    Form->CBNativeFormatChange(Form->CBNativeFormat);
    AnswerSave("native");
    Form->BSaveClick(Form->BSave);
    Form->CBNativeFormat->SetItemIndex(1);
    Form->CBNativeFormatChange(Form->CBNativeFormat);
    AnswerSave("native-text");
    Form->BSaveClick(Form->BSave);
    // The text form starts with the word "object" at position 0. Copy must put exactly the same
    // text on the clipboard as Save wrote to the file.
    EXPECT_EQ(ReadFile(Evidence + "/native-text.plv").find("object"), 0u);
    Form->BCopyClick(Form->BCopy);
    EXPECT_EQ(Clipboard()->AsText(), ReadFile(Evidence + "/native-text.plv"));

    ShowTab(Form->TabData);
    Driver.Pump();
    TTestDriver::SavePng(*Driver.Render(Form.get()), Evidence + "/export-data.png");
    // Format and Delim index the dialog's two lists. The expected text is mostly the first point,
    // Monday with the value 10, joined by the delimiter of that row.
    struct TData {
        int Format, Delim;
        const char* Name;
        const char* Contains;
    } const data[] = {
        {0, 0, "data-space.txt", "Mon 10"},  {0, 1, "data-tab.txt", "Mon\t10"},
        {0, 2, "data-comma.csv", "Mon,10"},  {0, 3, "data-colon.txt", "Mon;10"},
        {0, 4, "data-custom.txt", "Mon#10"}, {1, 0, "data.xml", "<?xml"},
        {2, 0, "data.htm", "<table"},        {3, 0, "data.xls", ""},
    };
    // Set once for the table; the row with delimiter 4 is the one that uses it.
    Form->ECustom->SetTextProp("#");
    for (const TData& d : data) {
        SCOPED_TRACE(d.Name);
        Form->RGText->SetItemIndex(d.Format);
        Form->CBDelim->SetItemIndex(d.Delim);
        Form->RGTextClick(Form->RGText);
        AnswerSave(d.Name);
        Form->BSaveClick(Form->BSave);
        const std::string content = ReadFile(Evidence + "/" + d.Name);
        EXPECT_FALSE(content.empty());
        EXPECT_NE(content.find(d.Contains), std::string::npos) << content.substr(0, 200);
    }
    Form->RGText->SetItemIndex(0);
    Form->CBDelim->SetItemIndex(3);
    // Copy takes the format and delimiter set just before, not those of the last file, which was a
    // worksheet.
    Form->BCopyClick(Form->BCopy);
    EXPECT_NE(Clipboard()->AsText().find("Mon;10"), std::string::npos);

    // The checks with outside programs run only where these are installed; the test passes without
    // them.
    if (!testtool::FindProgram("xmllint").empty()) {
        const std::string command = "xmllint --noout '" + Evidence + "/data.xml' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << "well-formed XML";
    }
    if (!testtool::FindProgram("identify").empty()) {
        for (const char* name : {"pic-1bit", "pic-4bit", "pic-8bit", "pic-15bit", "pic-16bit", "pic-24bit",
                                 "pic-32bit", "pic-mono"}) {
            // The program's errors go into the same file as its answer, so a failing check can
            // print the reason. The prefix compared below covers width and height; the depth that
            // follows is not checked.
            const std::string out = Scratch + "/identify.txt";
            const std::string command =
                "identify -format '%w %h %z' '" + Evidence + "/" + name + ".bmp' > '" + out + "' 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << name << ": " << ReadFile(out);
            EXPECT_EQ(ReadFile(out).rfind("600 300 ", 0), 0u) << name << ": " << ReadFile(out);
        }
    }
}

// Viewers take the fourth byte of a 32-bit bitmap's pixels as alpha: every pixel says opaque, so
// ImageMagick shows the whole chart, the same as from the 24-bit bitmap.
TEST_F(ExportDialogTest, A32BitBitmapShowsTheWholeChartInImageMagick) {
    const char* const names[] = {"export-24bit", "export-32bit"};
    // Removes the results of an earlier run, because an existing bitmap would make the save dialog
    // ask about replacing it and no answer is queued for that.
    for (const char* name : names)
        for (const char* extension : {".bmp", ".png"})
            fs::remove(Evidence + "/" + name + extension);
    ShowTab(Form->TabPicture);
    Form->SaveDialogPicture->SetInitialDir(Evidence);
    SelectFormat(0);
    auto* options = static_cast<TBMPOptions*>(Form->SelectedFormat()->Options(true));
    for (int i = 0; i < 2; ++i) {
        // Items 6 and 7 of the colour box are 24 and 32 bits, in step with the two names.
        options->CBColors->SetItemIndex(6 + i);
        AnswerSave(names[i]);
        Form->BSaveClick(Form->BSave);
    }
    const std::string bmp = ReadFile(Evidence + "/export-32bit.bmp");
    ASSERT_GT(bmp.size(), 54u);
    // Bytes 10 to 12 give the position of the first pixel, low byte first. The fourth byte of that
    // number is left out, which is enough for a file of this size.
    const uint32_t pixels = uint8_t(bmp[10]) | uint8_t(bmp[11]) << 8 | uint8_t(bmp[12]) << 16;
    // A pixel takes 4 bytes, so the rows need no padding and the pixels come to 600 * 300 * 4 =
    // 720000 bytes. The loop below depends on nothing following them.
    ASSERT_EQ(bmp.size(), pixels + 600u * 300u * 4u);
    size_t transparent = 0;
    // Starts at the fourth byte of the first pixel and moves on by one pixel at a time. The
    // comparison counts as 1 for each byte that is not 255.
    for (size_t at = pixels + 3; at < bmp.size(); at += 4)
        transparent += uint8_t(bmp[at]) != 0xFF;
    EXPECT_EQ(transparent, 0u) << "pixels whose fourth byte is not opaque";

    // Comes after the check of the bytes, so that part has already run when the rest is skipped.
    if (testtool::FindProgram("convert").empty())
        SKIP_WITHOUT_TOOL("ImageMagick is not installed");
    TPixelImage converted[2];
    for (int i = 0; i < 2; ++i) {
        const std::string base = Evidence + "/" + names[i];
        const std::string command = "convert '" + base + ".bmp' '" + base + ".png' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << names[i];
        const std::string png = ReadFile(base + ".png");
        converted[i] = ReadPng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    }
    ASSERT_EQ(converted[1].Width, 600);
    ASSERT_EQ(converted[1].Height, 300);
    // The converted picture has to be opaque throughout, which is what the fourth bytes of the
    // 32-bit file claim.
    EXPECT_FALSE(converted[1].HasAlpha());
    size_t differing = 0;
    // Counts the differences instead of checking pixel by pixel, so a failure reports one number
    // and not up to 180000 messages.
    for (size_t i = 0; i < converted[1].Pixels.size() && i < converted[0].Pixels.size(); ++i)
        differing += converted[0].Pixels[i] != converted[1].Pixels[i];
    EXPECT_EQ(differing, 0u) << "pixels the 32-bit bitmap shows otherwise than the 24-bit one";
}

} // namespace

namespace {

// Pictures and the worksheet open where people use them: LibreOffice converts each to another format.
TEST_F(ExportDialogTest, MetafilesAndTheWorksheetOpenInLibreOffice) {
    const std::string soffice = testtool::FindProgram("soffice");
    if (soffice.empty())
        SKIP_WITHOUT_TOOL("LibreOffice is not installed");
    for (auto* dialog : {Form->SaveDialogPicture, Form->SaveDialogData})
        dialog->SetInitialDir(Scratch);
    SelectFormat(1);
    AnswerSave("pic.emf");
    Form->BSaveClick(Form->BSave);
    AnswerSave("pic.wmf");
    Form->BSaveClick(Form->BSave);
    ShowTab(Form->TabData);
    // Format 3 is the worksheet; its handler is called so that the dialog follows the list set
    // from code.
    Form->RGText->SetItemIndex(3);
    Form->RGTextClick(Form->RGText);
    AnswerSave("data.xls");
    Form->BSaveClick(Form->BSave);
    // A profile inside the scratch folder keeps the conversion away from the user's own
    // LibreOffice settings and from an instance that is already running.
    const std::string profile = " -env:UserInstallation=file://" + Scratch + "/profile --headless ";
    for (const char* command :
         {"--convert-to png pic.emf", "--convert-to svg pic.wmf", "--convert-to csv data.xls"}) {
        // Changes into the scratch folder because the converted files are written to the current
        // one. The exit code is dropped; the files checked below show whether a conversion worked.
        const std::string line = "cd '" + Scratch + "' && soffice" + profile + command + " >/dev/null 2>&1";
        (void)std::system(line.c_str());
    }
    // Asking for the size of a missing file would throw, so a missing file counts as 0 bytes and
    // fails the comparison.
    EXPECT_GT(fs::exists(Scratch + "/pic.png") ? fs::file_size(Scratch + "/pic.png") : 0u, 100u);
    EXPECT_NE(ReadFile(Scratch + "/pic.svg").find("<svg"), std::string::npos);
    const std::string csv = ReadFile(Scratch + "/data.csv");
    // The worksheet holds the series side by side: Monday with 10 from the first, then Monday with
    // 0 from the second.
    EXPECT_NE(csv.find("Mon,10,Mon,0"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Wed"), std::string::npos) << csv;
}

} // namespace

// Embedded in a page of another dialog (the chart editor's Export tab), the dialog comes and goes with
// its page, and the page around it stays in step.
TEST_F(ExportDialogTest, EmbeddedDialogComesAndGoesWithThePageAroundIt) {
    auto* page = new TPanel(Host.get());
    page->SetParent(Host.get());
    page->SetBounds(0, 0, 600, 380);
    // The host owns both the panel and this dialog, so the fixture's TearDown frees them together
    // with the chart.
    auto* embedded = NewForm<TPlotExportForm>(Host.get());
    EmbedForm(embedded, page, Chart);
    Driver.Pump();
    ASSERT_TRUE(page->Showing());
    EXPECT_TRUE(embedded->Showing());
    EXPECT_TRUE(embedded->BSave->Showing());

    // Hiding the embedded dialog must not hide the page it sits in.
    embedded->SetVisible(false);
    EXPECT_FALSE(embedded->Showing());
    EXPECT_TRUE(page->Showing());

    // Showing it again has to bring back its controls too, which the Save button stands for.
    embedded->SetVisible(true);
    EXPECT_TRUE(embedded->Showing());
    EXPECT_TRUE(embedded->BSave->Showing());
    EXPECT_TRUE(page->Showing());
}
