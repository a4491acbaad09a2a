// The function data-source page as the series page embeds it: the kind of calculation, the sources and
// the options are collected and reach the series with "&Apply" only; leaving with changes pending asks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "EditorPagesHost.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotFunctions.h"
#include "chart/Series.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotAvgFuncEditor.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotCustomFuncEditor.h"
#include "chart_dialogs/PlotEdiPeri.h"
#include "chart_dialogs/PlotFuncEdit.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotSelectList.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;
using ::testing::HasSubstr;

namespace {

std::string EvidenceDir() {
    return TestOutputDir("chart-editor/pages");
}

// Copied into a plain vector so that one comparison covers count, order and values and prints them
// on failure. An empty series gives an empty vector.
std::vector<double> YValues(TChartSeries* Series) {
    std::vector<double> values;
    for (int i = 0; i < Series->Count(); ++i)
        values.push_back(Series->YValues()->Items(i));
    return values;
}

// Keeps the order of the list, so comparing the result checks the order of the rows too.
std::vector<std::string> Rows(TStrings* Items) {
    std::vector<std::string> rows;
    for (int i = 0; i < Items->Count(); ++i)
        rows.push_back(Items->Strings(i));
    return rows;
}

// A window with a chart of two source series and an empty third one, whose data source the page edits.
class FunctionPage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        // An option editor is looked up by its class name, so the dialog classes are registered
        // before the page has to create one.
        RegisterChartDialogClasses();
        Host = NewForm<TForm>(Application);
        Host->SetBounds(60, 60, 420, 460);
        Chart = new TChart(Host);
        Chart->SetParent(Host);
        Chart->SetAlign(alTop);
        Chart->SetHeight(200);
        // The order of creation is the order in which the page lists the sources, which the tests
        // rely on when they compare rows.
        Red = AddSeries("Red", {1, 2, 3, 4});
        Blue = AddSeries("Blue", {10, 20, 30, 40});
        // Has neither points nor a function, so the page opens it with the copy kind and Apply
        // already enabled.
        Target = AddSeries("Sum", {});
        Pages = new TPageControl(Host);
        Pages->SetParent(Host);
        Pages->SetAlign(alClient);
        Sheet = new TTabSheet(Host);
        Sheet->SetCaption("Data Source");
        Sheet->SetPageControl(Pages);
        Host->Show();
        Page = NewForm<TPlotFuncEditor>(Host);
        // Puts the page into the tab sheet and hands it the series to edit.
        EmbedForm(Page, Sheet, Target);
        Driver.Pump();
        // Collects the exceptions that reach the application, which lets a test tell an error
        // raised while applying from a refusal the page reports in its own message box.
        Application->OnException = [this](TObject*, Exception& E) { Reported.push_back(E.Message()); };
    }
    // The handler captures this fixture, so it has to go before the fixture does.
    void TearDown() override { Application->OnException = nullptr; }

    TLineSeries* AddSeries(const std::string& Title, const std::vector<double>& Values) {
        auto* series = new TLineSeries(Host);
        series->SetTitle(Title);
        for (double v : Values)
            series->Add(v);
        // Joining the chart comes last, so whatever lists the chart's series meets this one with
        // its title and points in place.
        series->SetParentChart(Chart);
        return series;
    }

    // Selects with the keyboard as a user would, so the combo box sends its own change events. The
    // rows passed on the way are selected too. A failed assertion returns from this helper only,
    // and the calling test goes on.
    void Choose(TComboBox* Combo, const std::string& Text) {
        const int index = Combo->Items()->IndexOf(Text);
        ASSERT_GE(index, 0) << Text;
        Combo->SetFocus();
        // Home gives a known start at row 0, from which the wanted index is the number of Down
        // keys: row 2 takes two.
        Driver.PressKey(VK_HOME);
        for (int i = 0; i < index; ++i)
            Driver.PressKey(VK_DOWN);
        Driver.Pump();
        ASSERT_EQ(Combo->ItemIndex(), index);
    }

    // The page's own 1 ms timers run, then the tab is clicked.
    void ShowTab(TTabSheet* Tab) {
        Driver.Advance(2);
        // Clicks the middle of the tab's header, so the tab has to be visible already.
        Driver.Click(Page->PageControl1, Page->PageControl1->TabRect(Tab->TabIndex()).CenterPoint());
        ASSERT_EQ(Page->PageControl1->ActivePage(), Tab);
    }

    // Selecting everything first makes the typed text replace the old one. An empty Text sends no
    // key and leaves the old content, so callers who want an empty field type a character and
    // delete it.
    void TypeInto(TEdit* Edit, const std::string& Text) {
        Edit->SetFocus();
        Edit->SelectAll();
        Driver.Type(Text);
        Driver.Pump();
    }

    // The next message box is answered with Enter; Message holds its text.
    void AnswerMessage(std::string& Message) {
        // Has to be called before the action that shows the box, and Message must stay alive until
        // then because the lambda writes to it by reference.
        Driver.AnswerNextModal([this, &Message](TCustomForm& box) {
            Message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(VK_RETURN);
        });
    }

    void Picture(const std::string& What) {
        TTestDriver::SavePng(*Driver.Render(Host), EvidenceDir() + "/functools-" + What + ".png");
    }

    TTestDriver Driver;
    TForm* Host = nullptr;
    TChart* Chart = nullptr;
    TLineSeries* Red = nullptr;
    TLineSeries* Blue = nullptr;
    TLineSeries* Target = nullptr;
    TPageControl* Pages = nullptr;
    TTabSheet* Sheet = nullptr;
    TPlotFuncEditor* Page = nullptr;
    // Messages of the exceptions caught by the application's handler, in the order they came.
    std::vector<std::string> Reported;
};

TEST_F(FunctionPage, AddsAFunctionOverTwoSourcesOnApplyOnly) {
    EXPECT_EQ(Page->CBSources->Text(), ChartTextCopy) << "a series without function copies";
    EXPECT_TRUE(Page->SelectList()->Visible());
    EXPECT_TRUE(Page->BApply->Enabled()) << "a new series has something to apply";
    EXPECT_FALSE(Page->TabOptions->TabVisible());
    EXPECT_EQ(Rows(Page->SelectList()->FromList->Items()), (std::vector<std::string>{"Red", "Blue"}))
        << "the series' own chart offers its other series";
    EXPECT_EQ(Rows(Page->CBSingle->Items()), (std::vector<std::string>{"Red", "Blue"}));

    Choose(Page->CBSources, ChartTextFunctionAdd);
    EXPECT_TRUE(Page->TabOptions->TabVisible());
    EXPECT_TRUE(dynamic_cast<TPlotFunctionEditor*>(Page->OptionsEditor())) << "the option editor by its name";
    // Moves both series to the chosen list. The checks that follow show that the choice exists
    // only in the page so far: the target has neither a function nor sources.
    Driver.Click(Page->SelectList()->BRightAll);
    EXPECT_EQ(Rows(Page->SelectList()->ToList->Items()), (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(Target->FunctionType(), nullptr) << "nothing is written before Apply";
    EXPECT_EQ(Target->DataSources().Count(), 0);
    Picture("function");

    Driver.Click(Page->BApply);
    ASSERT_TRUE(dynamic_cast<TAddPlotFunction*>(Target->FunctionType()));
    ASSERT_EQ(Target->DataSources().Count(), 2);
    EXPECT_EQ(Target->DataSources().Items(0), Red);
    EXPECT_EQ(Target->DataSources().Items(1), Blue);
    // The points are added one by one across the sources: 1 + 10 = 11, 2 + 20 = 22 and so on.
    EXPECT_EQ(YValues(Target), (std::vector<double>{11, 22, 33, 44}));
    EXPECT_FALSE(Page->BApply->Enabled());

    // Changing the kind keeps the function until the next Apply.
    Choose(Page->CBSources, ChartTextCopy);
    EXPECT_TRUE(dynamic_cast<TAddPlotFunction*>(Target->FunctionType()));
    // Copying needs no function, so this Apply removes the one written before.
    Driver.Click(Page->BApply);
    EXPECT_EQ(Target->FunctionType(), nullptr);
}

TEST_F(FunctionPage, LeavingWithChangesAsksWhetherToApply) {
    struct Case {
        const char* Answer;
        bool CanClose;
        bool Applied;
    };
    // The order matters: Cancel and No write nothing, so each following case still finds the
    // target without a function. Yes comes last because it writes one.
    for (const Case& c : {Case{"Cancel", false, false}, Case{"No", true, false}, Case{"Yes", true, true}}) {
        SCOPED_TRACE(c.Answer);
        Choose(Page->CBSources, ChartTextFunctionAdd);
        Driver.Click(Page->SelectList()->BRightAll);
        bool asked = false;
        Driver.AnswerNextModal([&](TCustomForm& Box) {
            // Looks for the question's own text, so some other box with the same buttons does not
            // pass for it.
            asked = TTestDriver::FindByCaption(&Box, ChartTextApplyChanges) != nullptr;
            Driver.ClickButton(&Box, c.Answer);
        });
        EXPECT_EQ(Page->CloseQuery(), c.CanClose);
        EXPECT_TRUE(asked);
        EXPECT_EQ(Target->FunctionType() != nullptr, c.Applied);
        // Only Cancel leaves the changes pending. No drops them and Yes writes them, and both turn
        // Apply off.
        EXPECT_EQ(Page->BApply->Enabled(), !c.CanClose);
        // No answer is queued for this second query, since the page must not ask again. The Cancel
        // case skips it because its changes are still waiting.
        EXPECT_TRUE(!c.CanClose || Page->CloseQuery()) << "nothing is pending once answered";
        // Sends the sources back, so that the next turn has rows to move again.
        Driver.Click(Page->SelectList()->BLeftAll);
    }
}

TEST_F(FunctionPage, AFunctionWithoutSourcesTakesItsOptionsOnApply) {
    Choose(Page->CBSources, ChartTextFunctionCustom);
    EXPECT_FALSE(Page->TabSource->TabVisible()) << "the function computes its points itself";
    EXPECT_EQ(Page->PageControl1->ActivePage(), Page->TabOptions);
    auto* options = dynamic_cast<TCustomFunctionEditor*>(Page->OptionsEditor());
    ASSERT_NE(options, nullptr);
    Picture("custom-function");

    // A text that is no number is refused with a message saying why; the field takes the focus.
    for (TEdit* edit : {options->EStart, options->ENum}) {
        // One field is spoiled at a time and corrected at the end of the turn, so the refusal
        // always belongs to the field just typed into.
        TypeInto(edit, "4x");
        std::string message;
        AnswerMessage(message);
        Driver.Click(Page->BApply);
        // The expected text stops before the kind of number is named, which lets it fit a field
        // for a real number as well as one for a count.
        EXPECT_THAT(message, HasSubstr("'4x' is not a valid"));
        EXPECT_EQ(Target->FunctionType(), nullptr) << "nothing was written";
        EXPECT_TRUE(Page->BApply->Enabled());
        EXPECT_TRUE(edit->Focused());
        EXPECT_EQ(edit->Text(), "4x");
        // Leaves a valid number behind. For the start field this is the value the final checks
        // expect.
        TypeInto(edit, "2");
    }

    TypeInto(options->EStep, "0.5");
    TypeInto(options->ENum, "4");
    Driver.Click(Page->BApply);
    auto* function = dynamic_cast<TCustomPlotFunction*>(Target->FunctionType());
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->StartX(), 2);
    // The step typed into the options is stored as the function's period.
    EXPECT_EQ(function->Period(), 0.5);
    EXPECT_EQ(function->NumPoints(), 4);
    EXPECT_FALSE(Page->BApply->Enabled());
    // The refusals above were told by the page itself and did not reach the application as
    // exceptions.
    EXPECT_TRUE(Reported.empty());
}

// The point count applied is the one the field shows, up to a million as the series page's sample count: a
// mistyped digit or two must not fill the memory. Other text is refused with its reason, the text stays
// and the function keeps its count.
TEST_F(FunctionPage, ATypedPointCountIsAppliedAsShownOrRefusedWithTheReason) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Far too long for any integer type, so it is refused as no integer and not as out of range.
    const std::string digits400(400, '9');
    using TCount = std::optional<int>; // none: refused
    // The same text can change its meaning with the locale: "1,000" is a thousand under C but is
    // refused in German, and "1.000" the other way round. 1000000 is the last count accepted and
    // 1000001 the first refused. 2147483647 still fits a 32-bit integer, so it is refused for its
    // range.
    const struct {
        std::string Typed;
        TCount WithPoint; // under C
        TCount WithComma; // under de_DE
        std::string Reason;
    } cases[] = {
        {"7", 7, 7, ""},
        {"0", 0, 0, ""},
        {"1000000", 1000000, 1000000, ""},
        {"1,000", 1000, {}, NoInteger("1,000")},
        {"1.000", {}, 1000, NoInteger("1.000")},
        {"1000001", {}, {}, OutOfRange("1000001", 0, 1000000)},
        {"2147483647", {}, {}, OutOfRange("2147483647", 0, 1000000)},
        {"-1", {}, {}, OutOfRange("-1", 0, 1000000)},
        {"12,5", {}, {}, NoInteger("12,5")},
        {"12.5", {}, {}, NoInteger("12.5")},
        {"12abc", {}, {}, NoInteger("12abc")},
        {"", {}, {}, EmptyField(0, 1000000)},
        {digits400, {}, {}, NoInteger(digits400)},
    };
    Choose(Page->CBSources, ChartTextFunctionCustom);
    auto* options = dynamic_cast<TCustomFunctionEditor*>(Page->OptionsEditor());
    ASSERT_NE(options, nullptr);
    // The first Apply creates the function. The loop keeps reading through this one pointer, so
    // later applies have to change the function and not replace it.
    Driver.Click(Page->BApply);
    auto* function = dynamic_cast<TCustomPlotFunction*>(Target->FunctionType());
    ASSERT_NE(function, nullptr);
    for (const auto& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // No row types 3, so finding 3 afterwards means that nothing was written.
            function->SetNumPoints(3);
            const TCount count = fs == &neutral ? c.WithPoint : c.WithComma;
            std::string message;
            // Queued only when a refusal is expected; otherwise the unused answer would be left
            // for a later box.
            if (!count)
                AnswerMessage(message);
            // Typing an empty text would leave the old count in place, so one character is typed
            // and then deleted.
            TypeInto(options->ENum, c.Typed.empty() ? "x" : c.Typed);
            if (c.Typed.empty())
                Driver.PressKey(VK_BACK);
            Driver.Click(Page->BApply);
            EXPECT_EQ(Driver.PendingModalAnswers(), 0);
            EXPECT_EQ(function->NumPoints(), count.value_or(3));
            // Apply turns off once the count is written and stays on while a refused text waits to
            // be corrected.
            EXPECT_EQ(Page->BApply->Enabled(), !count);
            if (count) {
                EXPECT_EQ(message, "");
            } else {
                EXPECT_THAT(message, HasSubstr(c.Reason));
                EXPECT_EQ(options->ENum->Text(), c.Typed);
            }
        }
    }
    EXPECT_TRUE(Reported.empty());
}

TEST_F(FunctionPage, ARefusedPeriodStopsTheApply) {
    Choose(Page->CBSources, ChartTextFunctionAverage);
    Driver.Click(Page->SelectList()->BRightAll);
    auto* options = dynamic_cast<TAverageFuncEditor*>(Page->OptionsEditor());
    ASSERT_NE(options, nullptr) << "the average function names its own editor";
    // The average function has sources, so the page stays on the source tab, and the options must
    // be opened before their controls can be clicked.
    ShowTab(Page->TabOptions);
    Driver.Click(options->CBNulls);
    Choose(options->CBStyle, "Every number of points");
    // A negative period is a proper number, so it passes the check of the text and is refused only
    // when it is applied. That is why the error is expected in Reported and not in a message box.
    TypeInto(options->ENum, "-2");
    Picture("average-options");
    Driver.Click(Page->BApply);
    EXPECT_EQ(Reported, (std::vector<std::string>{ChartTextFunctionPeriod}));
    EXPECT_TRUE(Page->BApply->Enabled());

    TypeInto(options->ENum, "2");
    Driver.Click(Page->BApply);
    auto* average = dynamic_cast<TAveragePlotFunction*>(Target->FunctionType());
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->Period(), 2);
    // The click on the nulls box made before the refusal was not lost: it reaches the function
    // with the corrected period.
    EXPECT_FALSE(average->IncludeNulls());
    EXPECT_FALSE(Page->BApply->Enabled());
}

// The period applied is the number the field shows, read in the user's locale: other text is refused
// with a message, the text stays, and no function is made or changed.
TEST_F(FunctionPage, APeriodThatIsNoNumberIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    using TPeriod = std::optional<double>; // none: refused
    // Beyond the largest double, which is about 1.8e308, so it has no value that could be stored.
    const std::string digits400(400, '9');
    // Thousands separators count only where they group three digits: "1,000.5" is read under C,
    // but "50,00" is refused there and means 50 in German. A separator alone is no number, while
    // "0" and "-0" are accepted and compare equal.
    const struct {
        std::string Typed;
        TPeriod WithPoint; // under C
        TPeriod WithComma; // under de_DE
    } cases[] = {
        {"1000.5", 1000.5, {}},
        {"1000,5", {}, 1000.5},
        {"1,000.5", 1000.5, {}},
        {"1.000,5", {}, 1000.5},
        {"50,00", {}, 50},
        {"", {}, {}},
        {"0", 0, 0},
        {"-0", 0, 0},
        {".", {}, {}},
        {",", {}, {}},
        {"12abc", {}, {}},
        {digits400, {}, {}},
    };
    Choose(Page->CBSources, ChartTextFunctionAverage);
    Driver.Click(Page->SelectList()->BRightAll);
    auto* options = dynamic_cast<TAverageFuncEditor*>(Page->OptionsEditor());
    ASSERT_NE(options, nullptr);
    ShowTab(Page->TabOptions);
    Choose(options->CBStyle, "Every number of points");
    // Types a text, applies it and returns the message that was shown, or an empty string if there
    // was none. In both cases the field must still show what was typed.
    const auto apply = [&](const std::string& Typed, bool Refused) {
        std::string message;
        if (Refused)
            Driver.AnswerNextModal([&](TCustomForm& box) {
                message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                Driver.PressKey(VK_RETURN);
            });
        TypeInto(options->ENum, Typed.empty() ? "x" : Typed);
        if (Typed.empty())
            Driver.PressKey(VK_BACK);
        Driver.Click(Page->BApply);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(options->ENum->Text(), Typed);
        return message;
    };
    // Done before any function exists, to show that a refused text does not even create one.
    EXPECT_EQ(apply("12abc", true),
              "Number of points: Incorrect value. Reason: '12abc' is not a valid floating point value");
    EXPECT_EQ(Target->FunctionType(), nullptr) << "nothing was made";
    EXPECT_TRUE(Page->BApply->Enabled());
    // A valid period now makes the function whose period the loop below resets and reads.
    apply("3", false);
    auto* average = dynamic_cast<TAveragePlotFunction*>(Target->FunctionType());
    ASSERT_NE(average, nullptr);
    for (const auto& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // No row in the table means 3, so a period that is still 3 shows that the refusal
            // wrote nothing.
            average->SetPeriod(3);
            const TPeriod period = fs == &neutral ? c.WithPoint : c.WithComma;
            const std::string message = apply(c.Typed, !period);
            EXPECT_EQ(average->Period(), period.value_or(3));
            const std::string reason = c.Typed.empty()
                                           ? "The field is empty: enter a number"
                                           : "'" + c.Typed + "' is not a valid floating point value";
            EXPECT_EQ(message, period ? "" : "Number of points: Incorrect value. Reason: " + reason);
            EXPECT_EQ(Page->BApply->Enabled(), !period);
        }
    }
    EXPECT_TRUE(Reported.empty());
}

TEST_F(FunctionPage, ACircularSourceLeavesTheSourcesAsTheyWere) {
    Target->DataSources().AddDataSource(Red);
    // Blue now draws its data from the target, so taking Blue as a source would close a circle:
    // Target from Blue, Blue from Target.
    Blue->SetDataSource(Target);
    // The source was set behind the page's back; hiding and showing it makes it read the series
    // again.
    Page->Hide();
    Page->Show();
    Driver.Pump();
    ASSERT_EQ(Rows(Page->SelectList()->ToList->Items()), (std::vector<std::string>{"Red"}));
    Choose(Page->CBSources, ChartTextFunctionAdd);
    // Moving everything out and back changes the order to Blue, Red. The refused source is then
    // met before the valid one, so an Apply that cleared the old sources and added the new ones
    // until it failed would lose Red.
    Driver.Click(Page->SelectList()->BLeftAll);
    Driver.Click(Page->SelectList()->BRightAll);
    ASSERT_EQ(Rows(Page->SelectList()->ToList->Items()), (std::vector<std::string>{"Blue", "Red"}))
        << "the refused source comes first";
    Driver.Click(Page->BApply);
    EXPECT_EQ(Reported, (std::vector<std::string>{ChartTextCircularDependence}));
    ASSERT_EQ(Target->DataSources().Count(), 1);
    EXPECT_EQ(Target->DataSources().Items(0), Red);
    EXPECT_TRUE(Page->BApply->Enabled());
}

TEST_F(FunctionPage, TheSourceListsFollowTheChart) {
    // Joins the chart while the page is open, so the lists have to take it up without being loaded
    // again.
    TLineSeries* green = AddSeries("Green", {5, 6, 7, 8});
    EXPECT_EQ(Rows(Page->SelectList()->FromList->Items()),
              (std::vector<std::string>{"Red", "Blue", "Green"}));
    Driver.Click(Page->SelectList()->BRightAll);
    Driver.Click(Page->BApply);
    ASSERT_EQ(Target->DataSources().Count(), 3);

    // Freeing the series must remove it from the page's lists and from the target's applied
    // sources alike, as each would otherwise hold a pointer to a deleted object.
    green->Free();
    EXPECT_EQ(Rows(Page->SelectList()->ToList->Items()), (std::vector<std::string>{"Red", "Blue"}))
        << "a freed series is no longer offered";
    EXPECT_EQ(Rows(Page->CBSingle->Items()), (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(Target->DataSources().Count(), 2);

    // Makes a change that waits for Apply, so that the button going off below can only come from
    // the removal of the series.
    Driver.Click(Page->SelectList()->BLeftAll);
    ASSERT_TRUE(Page->BApply->Enabled());
    Chart->RemoveSeries(Target);
    EXPECT_FALSE(Page->BApply->Enabled()) << "the edited series left the chart";
}

// The series of every document window of the application, prefixed with the window's caption.
TEST(FunctionPageWindows, OffersTheSeriesOfEveryDocumentWindow) {
    TTestDriver driver;
    RegisterStandardClasses();
    RegisterChartDialogClasses();
    TForm* main = NewForm<TForm>(Application);
    main->SetFormStyle(fsMDIForm);
    main->SetBounds(0, 0, 800, 600);
    Application->SetMainForm(main);
    // Declared after the driver and so run before it is destroyed, also when the test ends early.
    // The application is not left with this window as its main form.
    ScopeGuard noMainForm([] { Application->SetMainForm(nullptr); });
    main->Show();
    std::vector<TLineSeries*> series;
    for (const char* caption : {"Frames 1", "Frames 2"}) {
        TForm* child = NewForm<TForm>(main);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(caption);
        child->Show();
        auto* chart = new TChart(child);
        chart->SetParent(child);
        for (const char* title : {"A", "B"}) {
            auto* s = new TLineSeries(child);
            s->SetTitle(title);
            s->SetParentChart(chart);
            // Filled in the order Frames 1 A, Frames 1 B, Frames 2 A, Frames 2 B, so index 1 is
            // the B of the first window.
            series.push_back(s);
        }
    }
    driver.Pump();
    TForm* dialog = NewForm<TForm>(Application);
    dialog->Show();
    auto* page = NewForm<TPlotFuncEditor>(dialog);
    // The edited series is Frames 1 B, which is why it alone is absent from the offered rows: a
    // series is not offered as its own source.
    EmbedForm(page, dialog, series[1]);
    driver.Pump();
    // In the order the main window lists its children: the one activated last first.
    const std::vector<std::string> offered{"Frames 2 A", "Frames 2 B", "Frames 1 A"};
    EXPECT_EQ(Rows(page->CBSingle->Items()), offered);
    EXPECT_EQ(Rows(page->SelectList()->FromList->Items()), offered);
}

// How the period editor shows a function's period.
TEST(PeriodEditor, ShowsThePeriodByStyle) {
    TTestDriver driver;
    RegisterStandardClasses();
    RegisterChartDialogClasses();
    struct Case {
        bool Moving;
        TFunctionPeriodStyle Style;
        double Period;
        const char* Row;
        const char* Number;
        bool NumberEnabled;
        bool ChangeEnabled;
    };
    // A count of points is shown rounded, with halves going to the even number: 0.4 becomes 0 and
    // reads as all points with an empty field, 2.5 shows 2 and 3.5 shows 4. A range keeps its
    // fraction and may be 0. A moving function is shown by number of points even when its style
    // says range, and then offers no range dialog.
    const Case cases[] = {
        {false, psRange, 2.5, "Every range", "2.5", true, true},
        {true, psRange, 4, "Every number of points", "4", true, false},
        {false, psNumPoints, 0.4, "All points", "", false, false},
        {false, psNumPoints, 2.5, "Every number of points", "2", true, false},
        {false, psNumPoints, 3.5, "Every number of points", "4", true, false},
        {false, psRange, 0, "Every range", "0", true, true},
    };
    TForm* host = NewForm<TForm>(Application);
    host->SetBounds(100, 100, 330, 140);
    host->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Row) + " " + std::to_string(c.Period));
        // The two branches create different classes, so one is cast to give the conditional a
        // common pointer type. The function lives until the end of the loop turn, after the editor
        // that shows it was freed.
        std::unique_ptr<TPlotFunction> function(
            c.Moving ? static_cast<TPlotFunction*>(new TPlotMovingFunction(nullptr))
                     : new TAveragePlotFunction(nullptr));
        function->SetPeriodStyle(c.Style);
        function->SetPeriod(c.Period);
        function->SetPeriodAlign(paLast);
        auto* editor = NewForm<TPlotFunctionEditor>(host);
        EmbedForm(editor, host, function.get());
        driver.Pump();
        EXPECT_EQ(editor->CBStyle->Text(), c.Row);
        EXPECT_EQ(editor->ENum->Text(), c.Number);
        EXPECT_EQ(editor->ENum->Enabled(), c.NumberEnabled);
        EXPECT_EQ(editor->BChange->Enabled(), c.ChangeEnabled);
        EXPECT_EQ(editor->CBAlign->Text(), "Last");
        // The rounding is for display only: a period of 2.5 shown as "2" is still 2.5 in the
        // function.
        EXPECT_EQ(function->Period(), c.Period) << "showing writes nothing";
        // Frees the editor before its function goes and clears the host for the next case.
        editor->Free();
    }
}

TEST(PeriodEditor, ARangeComesFromTheIncrementDialog) {
    TTestDriver driver;
    RegisterStandardClasses();
    RegisterChartDialogClasses();
    TForm* host = NewForm<TForm>(Application);
    host->SetBounds(100, 100, 330, 140);
    host->Show();
    TAveragePlotFunction function(nullptr);
    function.SetPeriodStyle(psRange);
    function.SetPeriod(2.5);
    auto* editor = NewForm<TPlotFunctionEditor>(host);
    EmbedForm(editor, host, &function);
    driver.Pump();
    ASSERT_TRUE(editor->BChange->Enabled());
    std::string caption, shown;
    // Queued before the click, because the button returns only after the increment dialog was
    // closed. The strings are copied out here since the dialog is not available afterwards.
    driver.AnswerNextModal([&](TCustomForm& Form) {
        auto& dialog = dynamic_cast<TAxisIncrement&>(Form);
        caption = dialog.Caption();
        shown = dialog.ECustom->Text();
        dialog.ECustom->SetTextProp("7");
        driver.Click(dialog.BOk);
    });
    // Opens the dialog with the current range, 2.5. The 7 entered there comes back into the number
    // field, while the function keeps its old period.
    driver.Click(editor->BChange);
    EXPECT_EQ(caption, ChartTextPeriodRange);
    EXPECT_EQ(shown, "2.5");
    EXPECT_EQ(editor->ENum->Text(), "7");
    EXPECT_EQ(function.Period(), 2.5) << "written on Apply only";
}

} // namespace
