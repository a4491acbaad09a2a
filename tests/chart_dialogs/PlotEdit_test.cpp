// The print previewer: what its options allow in the dialog, proportional printing only ever switched off,
// nothing without a chart; and the page navigator a preview's opener names.
#include "chart_dialogs/PlotEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "ExternalTool.h"

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// Gives the tests one known queue, whatever printers the machine has. A job that did reach the
// spooler would raise an exception instead of printing.
class TOneQueue : public TPrintSpooler {
public:
    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = 0;
        return {"Office"};
    }
    void Submit(const TPrintJob&) override { throw EPrinter("no job leaves a test"); }
};

// A navigator over a chart of two pages that records what the preview asks of it.
class TTwoPages : public TCustomPlotNavigator {
    PLAT_CLASS(TTwoPages)
public:
    using TCustomPlotNavigator::TCustomPlotNavigator;
    int PageCount() override { return 2; }
    // Counts instead of printing, so a test can tell that the dialog's button came here and not to
    // the printer.
    void Print() override { ++Prints; }
    int Prints = 0;
};
// The dialog is given nothing but the class info and has to build the navigator from it, so the
// class must be creatable that way.
PLAT_CLASS_INFO_CREATABLE(TTwoPages, TCustomPlotNavigator)

class PreviewerTest : public ::testing::Test {
protected:
    // The test printer is installed before the form and the previewer exist, so they meet the one
    // known queue from the start. SetPrinter hands back the former printer, which Saved keeps.
    void SetUp() override {
        RegisterStandardClasses();
        Saved = SetPrinter(std::make_unique<TPrinter>(std::make_unique<TOneQueue>()));
        Form = NewForm<TForm>(Application);
        Form->SetBounds(0, 0, 500, 400);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetAlign(alClient);
        Previewer = new TChartPreviewer(Form);
        Previewer->SetChart(Chart);
        Form->Show();
        Driver.Pump();
    }
    // The form goes first, and with it the chart and the previewer it owns, while the test printer
    // is still in place. Then the former printer returns.
    void TearDown() override {
        delete Form;
        SetPrinter(std::move(Saved));
    }
    // Runs the previewer; Look sees the dialog while it shows.
    bool Execute(const std::function<void(TChartPreview&)>& Look) {
        // Stays false when no dialog comes up, so the return value tells a caller whether Look
        // ran. The result is set after Look, because it is what ends the modal dialog.
        bool shown = false;
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            shown = true;
            // The cast is unchecked, so the next modal form has to be the preview dialog itself.
            Look(static_cast<TChartPreview&>(form));
            form.SetModalResult(mrOk);
        });
        Previewer->Execute();
        Driver.Pump();
        return shown;
    }

    TTestDriver Driver;
    std::unique_ptr<TPrinter> Saved;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TChartPreviewer* Previewer = nullptr;
};

TEST_F(PreviewerTest, EachOptionOffLocksItsPartOfTheDialog) {
    // Pairs an option with a function that reads, while the dialog is open, the one state this
    // option governs.
    struct TCase {
        TChartPreviewOption Option;
        std::function<bool(TChartPreview&)> Allowed;
    };
    const TCase cases[] = {
        {cpoChangePrinter, [](TChartPreview& d) { return d.CBPrinters->Enabled(); }},
        {cpoSetupPrinter, [](TChartPreview& d) { return d.BSetupPrinter->Enabled(); }},
        {cpoResizeChart, [](TChartPreview& d) { return d.PlotPreviewPanel1->AllowResize(); }},
        {cpoMoveChart, [](TChartPreview& d) { return d.PlotPreviewPanel1->AllowMove(); }},
        {cpoChangeDetail, [](TChartPreview& d) { return d.ChangeDetailGroup->Enabled(); }},
        {cpoChangePaperOrientation, [](TChartPreview& d) { return d.Orientation->Enabled(); }},
        {cpoChangeMargins, [](TChartPreview& d) { return d.GBMargins->Enabled(); }},
        {cpoDragChart, [](TChartPreview& d) { return d.PlotPreviewPanel1->DragImage(); }},
        {cpoPrintPanel, [](TChartPreview&) { return PlotPaintBackWhenPrinting; }},
        {cpoAsBitmap, [](TChartPreview& d) { return d.PlotPreviewPanel1->AsBitmap(); }},
    };
    // Sets a bit for each option from 0 up to cpoAsBitmap, which therefore has to be the last one.
    // If it had the number 3, this would be (1 << 4) - 1 = 15, bits 0 to 3.
    const TChartPreviewOptions all = (1u << (cpoAsBitmap + 1)) - 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(kChartPreviewOptionNames[c.Option]);
        for (bool on : {true, false}) {
            // With the option off the others stay on, so a locked control can be put down to this
            // option alone.
            Previewer->SetOptions(on ? all : all & ~ChartPreviewOption(c.Option));
            // Starts as the opposite of what is expected, so a run in which Look is not called
            // fails.
            bool allowed = !on;
            EXPECT_TRUE(Execute([&](TChartPreview& d) { allowed = c.Allowed(d); }));
            EXPECT_EQ(allowed, on) << (on ? "with the option" : "without it");
        }
    }
    // The last run above left out cpoAsBitmap but still had cpoPrintPanel, so this global was true
    // while the dialog showed. False here means the previewer put it back on closing.
    EXPECT_FALSE(PlotPaintBackWhenPrinting);
}

TEST_F(PreviewerTest, ProportionalPrintingIsOnlyEverSwitchedOff) {
    // The first run takes the option away, which unticks the box and clears the chart's own flag.
    // The second run, with the default options, must leave that flag cleared.
    Previewer->SetOptions(kDefaultChartPreviewOptions & ~ChartPreviewOption(cpoProportional));
    Execute([](TChartPreview& d) { EXPECT_FALSE(d.CBProp->Checked()); });
    EXPECT_FALSE(Chart->PrintProportional());
    Previewer->SetOptions(kDefaultChartPreviewOptions);
    Execute([](TChartPreview&) {});
    EXPECT_FALSE(Chart->PrintProportional()) << "the option does not switch it on";
}

TEST_F(PreviewerTest, ShowAndCloseFireAroundTheDialogTitledByThePreviewer) {
    std::vector<std::string> events;
    TObject* shownDialog = nullptr;
    // The sender is the dialog itself. It is remembered so that the close event and PreviewForm
    // can be compared with the same object.
    Previewer->OnShow = [&](TObject* Sender) {
        events.push_back("show");
        shownDialog = Sender;
    };
    Previewer->OnClose = [&](TObject* Sender) {
        events.push_back("close");
        EXPECT_EQ(Sender, shownDialog);
    };
    Previewer->SetTitle("Chart Previewer");
    Execute([&](TChartPreview& d) {
        EXPECT_EQ(&d, shownDialog);
        EXPECT_EQ(Previewer->PreviewForm(), &d);
        EXPECT_EQ(d.Caption(), "Chart Previewer");
    });
    EXPECT_EQ(events, (std::vector<std::string>{"show", "close"}));
    EXPECT_EQ(Previewer->PreviewForm(), nullptr);
    EXPECT_TRUE(Chart->CancelMouse());

    // Once the chart is gone there is nothing to preview and nothing fires.
    delete Chart;
    Chart = nullptr;
    EXPECT_EQ(Previewer->Chart(), nullptr);
    events.clear();
    // The queued answer serves as a probe: if it is still pending after Execute, no dialog came
    // up. Had one come up, the answer would have closed it instead of leaving the test waiting.
    Driver.AnswerNextModal([](TCustomForm& form) { form.SetModalResult(mrOk); });
    Previewer->Execute();
    EXPECT_EQ(Driver.PendingModalAnswers(), 1) << "no dialog came up";
    EXPECT_TRUE(events.empty());
}

// A margin typed into the dialog counts once its edit is left, as a whole percent the page has room for;
// other text is refused with a message and stays for the user to correct, and the sheet keeps its margin.
TEST_F(PreviewerTest, ATypedMarginCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // Each case runs with a point and with a comma as decimal separator, to show that neither
    // makes a fraction or a grouped number acceptable. Without the German locale the test is
    // skipped.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    // Far too long for any integer type. It has to be refused as no integer, not cut down to some
    // number inside the range.
    const std::string digits400(400, '9');
    struct Case {
        std::string Typed;
        std::optional<int> Left; // none: refused
        std::string Reason;
    } const cases[] = {
        {"30", 30, ""},
        {"1000.5", {}, noInteger("1000.5")},
        {"1000,5", {}, noInteger("1000,5")},
        {"1,000.5", {}, noInteger("1,000.5")},
        {"1.000,5", {}, noInteger("1.000,5")},
        {"50,00", {}, noInteger("50,00")},
        {"", {}, "The field is empty: enter a whole number from 0 to 100"},
        {"0", 0, ""},
        {"-0", 0, ""},
        {".", {}, noInteger(".")},
        {",", {}, noInteger(",")},
        {"12abc", {}, noInteger("12abc")},
        {"101", {}, "'101' is out of range: enter a whole number from 0 to 100"},
        {"-1", {}, "'-1' is out of range: enter a whole number from 0 to 100"},
        {"85", {}, "85 % with the opposite margin of 15 % leaves no room for the chart"},
        {"84", 84, ""},
        {digits400, {}, noInteger(digits400)},
    };
    // All four margins start at 15. That makes 84 the largest left margin that fits, as 84 + 15 =
    // 99, while 85 + 15 = 100 is refused although 85 itself lies between 0 and 100.
    const TRect start(15, 15, 15, 15);
    Chart->SetPrintProportional(false);
    Chart->SetPrintMargins(start);
    Execute([&](TChartPreview& d) {
        TPlotPreviewPanel* sheet = d.PlotPreviewPanel1;
        for (const Case& c : cases) {
            for (const TFormatSettings* fs : {&neutral, &*german}) {
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
                TScopedFormatSettings locale(*fs);
                // The dialog stays open for the whole table, so the margins go back to 15 and the
                // dialog is reset before each case; otherwise an accepted 30 would be the start of
                // the next one.
                Chart->SetPrintMargins(start);
                d.BResetClick(nullptr);
                Driver.Pump();
                std::string message;
                // A message is expected for refused text alone. For accepted text no answer is
                // queued, and the message stays empty for the comparison below.
                if (!c.Left)
                    Driver.AnswerNextModal([&](TCustomForm& box) {
                        message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                        Driver.PressKey(VK_RETURN);
                    });
                d.SELeftMa->SetFocus();
                d.SELeftMa->SelectAll();
                if (c.Typed.empty())
                    Driver.PressKey(VK_DELETE);
                else
                    Driver.Type(c.Typed);
                EXPECT_EQ(Chart->PrintMargins(), start) << "nothing counts while the edit is typed in";
                Driver.PressKey(VK_TAB);
                Driver.Render(sheet);
                EXPECT_EQ(d.SELeftMa->Focused(), !c.Left) << "the user is back in a refused field only";
                EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "no message";
                TRect expected = start;
                // A refused text leaves 15 on the left, an accepted one replaces it; the other
                // three sides stay at 15 either way.
                expected.Left = c.Left.value_or(start.Left);
                EXPECT_EQ(Chart->PrintMargins(), expected);
                EXPECT_EQ(sheet->PreviewChartRect(), sheet->CalcChartRect(sheet->PaperRect()))
                    << "the sheet shows the chart's margins";
                // An accepted number is shown in its plain form, so "-0" turns into "0". Refused
                // text stays exactly as typed, ready to be corrected.
                EXPECT_EQ(d.SELeftMa->Text(), c.Left ? std::to_string(*c.Left) : c.Typed);
                EXPECT_EQ(message, c.Left ? "" : "Left margin: Incorrect value. Reason: " + c.Reason);
            }
        }
        // Enter closes the dialog from within the edit: what was typed counts first.
        d.SELeftMa->SetFocus();
        d.SELeftMa->SelectAll();
        Driver.Type("40");
        Driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(Chart->PrintMargins(), TRect(40, 15, 15, 15));
}

TEST_F(PreviewerTest, APageNavigatorPrintsChartsOfSeveralPages) {
    // Has no owner, so the test deletes it itself once ShowModal has returned.
    auto* dialog = NewForm<TChartPreview>(nullptr);
    // The class and the chart are both set before the dialog is shown, since the answer below
    // expects the navigator to exist by then.
    dialog->NavigatorClass = &TTwoPages::StaticClass();
    dialog->SetSubject(Chart);
    Driver.AnswerNextModal([&](TCustomForm&) {
        Driver.Pump();
        auto* navigator = dynamic_cast<TTwoPages*>(dialog->PageNavigator());
        ASSERT_NE(navigator, nullptr);
        EXPECT_EQ(navigator->Parent(), dialog->Panel2);
        EXPECT_EQ(navigator->Align(), alBottom);
        EXPECT_EQ(navigator->Panel(), Chart);
        EXPECT_EQ(dialog->PlotPreviewPanel1->Panel(), Chart) << "handed over in the Tag";
        Driver.ClickButton(dialog, "Print");
        // The spooler of these tests throws on any job, so a dialog that printed by itself would
        // not get through this step quietly.
        EXPECT_EQ(navigator->Prints, 1) << "the navigator prints its pages";
        dialog->SetModalResult(mrOk);
    });
    dialog->ShowModal();
    delete dialog;
}

} // namespace
