// The chart window's Print Preview: the dialog its previewer opens with every option on, margins dragged
// on the sheet and typed, landscape at every opening, and the chart printed into a PDF file on a machine
// without print queues.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/backend/InputCodes.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/UpDown.h"
#include "tests/CompiledLocale.h"
#include "tests/ExternalTool.h"
#include "tests/analysis/ChartWindowFixture.h"

using namespace plat;
using namespace chart;
using namespace chart_window_test;

namespace {

// A machine without print queues.
class TPreviewNoQueues : public TPrintSpooler {
public:
    // An empty list goes with the index -1, as there is no printer that could be the default.
    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = -1;
        return {};
    }
    // Throws so that a print sent to a queue instead of the PDF file cannot pass unnoticed.
    void Submit(const TPrintJob&) override { throw EPrinter("no queue here"); }
};

std::string ReadPreviewFile(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts a printer without queues in place for each test and loads two curves into the chart window.
// The tests then work inside InPreview, or queue their own answer to the modal dialog.
class ChartPrintPreview : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        // SetPrinter hands back the printer it replaces. Saved owns that one until TearDown puts
        // it back.
        Saved = SetPrinter(std::make_unique<TPrinter>(std::make_unique<TPreviewNoQueues>()));
        std::vector<double> wave;
        for (int i = 0; i < 200; ++i)
            wave.push_back(100 + 80 * std::sin(i / 12.0));
        ASSERT_NE(LoadLive(wave), nullptr);
        // Mirrors the curve: the first runs between about 20 and 180, the second between about 80
        // and 240, so they cross and remain distinct.
        for (double& y : wave)
            y = 260 - y;
        ASSERT_NE(LoadLive(wave), nullptr);
        Driver.Pump();
    }
    void TearDown() override {
        // The window is torn down while the test's printer is still in place, and only then does
        // the former printer return.
        ChartWindowTest::TearDown();
        SetPrinter(std::move(Saved));
    }

    // Opens the Print Preview from the toolbar; Look runs while the dialog shows, which closes after it.
    void InPreview(const std::function<void(TChartPreview&)>& Look) {
        // Without this flag a preview that never opened would skip all checks in Look and the test
        // would still pass.
        bool shown = false;
        // The answer has to be queued before the toolbar click, because the click opens the dialog
        // and the checks run while it shows.
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            auto* dialog = dynamic_cast<TChartPreview*>(&form);
            ASSERT_NE(dialog, nullptr) << form.Caption();
            shown = true;
            Look(*dialog);
            Driver.ClickButton(dialog, "Close");
        });
        ClickToolButton(Form->btn_printpreview);
        EXPECT_TRUE(shown) << "no Print Preview came up";
        EXPECT_EQ(Form->ChartPreviewer1->PreviewForm(), nullptr);
    }

    static int EditValue(TEdit* Edit) { return StrToInt(Edit->Text()); }

    std::unique_ptr<TPrinter> Saved;
};

TEST_F(ChartPrintPreview, OpensWithEveryOptionOnALandscapeSheetAndThePdfFileToPrintTo) {
    TChart* chart = Form->Chart1;
    InPreview([&](TChartPreview& d) {
        EXPECT_EQ(d.Caption(), "Chart Previewer");
        TPlotPreviewPanel* sheet = d.PlotPreviewPanel1;
        EXPECT_EQ(sheet->Panel(), chart);
        EXPECT_TRUE(sheet->DragImage());
        EXPECT_TRUE(sheet->AsBitmap());
        EXPECT_TRUE(d.CheckBox1->Checked()) << "smooth shows the bitmap mode";
        // A global setting that is on only while the dialog is open; the check after InPreview
        // sees it off again.
        EXPECT_TRUE(PlotPaintBackWhenPrinting) << "the chart's panel is printed too";
        for (TControl* c :
             std::initializer_list<TControl*>{d.CBPrinters, d.BSetupPrinter, d.BPrint, d.Orientation,
                                              d.GBMargins, d.ChangeDetailGroup, d.CBProp})
            EXPECT_TRUE(c->Enabled()) << c->Name();
        // Nothing has been typed yet, so there is nothing to reset.
        EXPECT_FALSE(d.BReset->Enabled());
        // Without queues the PDF file is where the print goes.
        EXPECT_EQ(d.CBPrinters->Text(), PdfFilePrinterName);
        // Index 1 is landscape and 0 portrait, as the test that switches the orientation shows.
        EXPECT_EQ(d.Orientation->ItemIndex(), 1);
        const TRect p = sheet->PaperRect();
        EXPECT_GT(p.Right - p.Left, p.Bottom - p.Top) << "landscape";
        // The edits show the chart's margins, made proportional for the page.
        const TRect m = chart->PrintMargins();
        EXPECT_EQ(EditValue(d.SELeftMa), m.Left);
        EXPECT_EQ(EditValue(d.SETopMa), m.Top);
        EXPECT_EQ(EditValue(d.SERightMa), m.Right);
        EXPECT_EQ(EditValue(d.SEBotMa), m.Bottom);
        // The picture is saved for looking at; nothing compares it.
        TTestDriver::SavePng(*Driver.Render(&d), TestOutputDir("chart-dialogs") + "/preview.png");
    });
    EXPECT_FALSE(PlotPaintBackWhenPrinting) << "back as it was";
}

TEST_F(ChartPrintPreview, ADraggedMarginShowsInTheEditsAndTypedOnesAreRefusedPastTheSheet) {
    TChart* chart = Form->Chart1;
    InPreview([&](TChartPreview& d) {
        TPlotPreviewPanel* sheet = d.PlotPreviewPanel1;
        const TRect opened = chart->PrintMargins();
        const TRect c = sheet->PreviewChartRect();
        // Half way down the left edge, so the drag takes that edge alone and not a corner.
        const int midY = (c.Top + c.Bottom) / 2;
        // Moves the left edge 40 pixels to the right, which must enlarge the left margin and
        // switch proportional margins off.
        Driver.Drag(sheet, TPoint(c.Left, midY), TPoint(c.Left + 40, midY), 4);
        const TRect m = chart->PrintMargins();
        EXPECT_GT(m.Left, 15);
        EXPECT_EQ(EditValue(d.SELeftMa), m.Left);
        EXPECT_EQ(EditValue(d.SERightMa), m.Right);
        EXPECT_FALSE(d.CBProp->Checked());
        EXPECT_FALSE(chart->PrintProportional());
        EXPECT_FALSE(d.BReset->Enabled()) << "only typed margins can be reset";
        TTestDriver::SavePng(*Driver.Render(&d), TestOutputDir("chart-dialogs") + "/preview-drag.png");

        // Left 60 leaves 39 for the right: 40 snaps back.
        d.SELeftMa->SetTextProp("60");
        EXPECT_EQ(chart->PrintMargins().Left, 60);
        EXPECT_TRUE(d.BReset->Enabled());
        // Taken before the refused entry, since the chart and the edit must both come back to this
        // value.
        const int right = chart->PrintMargins().Right;
        // 60 + 40 is 100 and would leave no room for the chart. 60 + 39 is 99 and is accepted
        // below.
        d.SERightMa->SetTextProp("40");
        EXPECT_EQ(chart->PrintMargins().Right, right);
        EXPECT_EQ(EditValue(d.SERightMa), right);
        d.SERightMa->SetTextProp("39");
        EXPECT_EQ(chart->PrintMargins().Right, 39);

        // Back to the margins the dialog opened with.
        Driver.ClickButton(&d, "Reset Margins");
        // The reset goes back past the drag as well, to the margins at opening and not to those
        // before the first typed one.
        EXPECT_EQ(chart->PrintMargins(), opened);
        EXPECT_EQ(EditValue(d.SELeftMa), opened.Left);
        EXPECT_FALSE(d.BReset->Enabled());
    });
    EXPECT_FALSE(chart->PrintProportional()) << "the settings stay with the chart";
}

TEST_F(ChartPrintPreview, EveryOpeningTurnsThePrinterToLandscape) {
    InPreview([&](TChartPreview& d) {
        // The first button of the group is portrait. The choice goes to the printer at once,
        // without closing the dialog.
        Driver.Click(d.Orientation->Controls(0));
        EXPECT_EQ(Printer()->Orientation(), poPortrait);
        const TRect p = d.PlotPreviewPanel1->CalcPaperRect();
        EXPECT_LT(p.Right - p.Left, p.Bottom - p.Top);
    });
    // The printer was left in portrait by the first opening, so landscape here can only come from
    // opening the dialog again.
    InPreview([&](TChartPreview& d) {
        EXPECT_EQ(d.Orientation->ItemIndex(), 1);
        EXPECT_EQ(Printer()->Orientation(), poLandscape);
    });
}

TEST_F(ChartPrintPreview, PrintsTheChartIntoThePdfFileAskedFor) {
    const std::string file = TestOutputDir("chart-dialogs") + "/preview-print.pdf";
    // Removes the file of an earlier run, which would otherwise satisfy the checks even if nothing
    // were printed.
    std::remove(file.c_str());
    InPreview([&](TChartPreview& d) {
        // Queued while the preview is already showing, so this answer goes to the file dialog that
        // Print opens.
        Driver.AnswerNextModal([&](TCustomForm& save) {
            dynamic_cast<TEdit*>(save.FindComponent("FileNameEdit"))->SetTextProp(file);
            Driver.ClickButton(&save, "Save");
        });
        Driver.ClickButton(&d, "Print");
        EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "the file was not asked for";
    });
    const std::string pdf = ReadPreviewFile(file);
    // Finding the mark at position 0 means that the file starts with it. This is an ASSERT because
    // the later search makes sense only in a PDF.
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("Chart1"), std::string::npos) << "the job is titled after the chart";
    EXPECT_EQ(Printer()->FileName(), file);
}

// A refused margin holds nobody in the dialog: Escape, Close, the window's close button and Alt+F4 each
// leave it without a word, in either locale, and the refused text never reaches the chart.
TEST_F(ChartPrintPreview, ARefusedMarginLetsEveryWayOutLeaveWithoutAWord) {
    // The German settings come from a locale compiled for the test. Where that cannot be done the
    // test is skipped, not failed.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const std::pair<const char*, std::function<void(TChartPreview&)>> ways[] = {
        {"Escape", [this](TChartPreview&) { Driver.PressKey(VK_ESCAPE); }},
        {"Close", [this](TChartPreview& d) { Driver.Click(d.BClose); }},
        {"window's close button", [this](TChartPreview& d) { Driver.ClickCloseButton(&d); }},
        {"Alt+F4", [this](TChartPreview&) { Driver.PressKey(VK_F4, modAlt); }},
    };
    // Queues an answer that notes the message's text and closes it with Return. The string is held
    // by reference, so it must outlive the dialog; both strings used below are declared outside
    // the handler.
    const auto answerMessage = [this](std::string& Message) {
        Driver.AnswerNextModal([this, &Message](TCustomForm& box) {
            Message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(VK_RETURN);
        });
    };
    TChart* chart = Form->Chart1;
    // Two locales, four ways out and two texts make 16 openings. Neither text is an integer in
    // either locale, not even 1000.5 where the point separates thousands.
    for (const TFormatSettings* locale : {&neutral, &*german})
        for (const auto& [way, leave] : ways)
            for (const std::string typed : {"1000.5", "55x"}) {
                SCOPED_TRACE(std::string(way) + ", '" + typed + "' with decimal '" +
                             locale->DecimalSeparator + "'");
                TScopedFormatSettings settings(*locale);
                TRect opened;
                std::string refusal, unexpected;
                bool shown = false;
                // The copy leave = leave is needed because C++17 does not let a lambda capture a
                // structured binding directly.
                Driver.AnswerNextModal([&, leave = leave](TCustomForm& form) {
                    Driver.Pump();
                    auto& d = dynamic_cast<TChartPreview&>(form);
                    shown = true;
                    opened = chart->PrintMargins();
                    // Queued before the Tab key, since leaving the edit is what brings up the
                    // refusal.
                    answerMessage(refusal);
                    d.SETopMa->SetFocus();
                    d.SETopMa->SelectAll();
                    Driver.Type(typed);
                    Driver.PressKey(VK_TAB);
                    Driver.Pump();
                    // A message now would hold the user in the dialog.
                    answerMessage(unexpected);
                    leave(d);
                    Driver.Pump();
                });
                ClickToolButton(Form->btn_printpreview);
                EXPECT_TRUE(shown) << "no Print Preview came up";
                EXPECT_EQ(refusal, "Top margin: Incorrect value. Reason: '" + typed +
                                       "' is not a valid integer value");
                // Exactly one answer must be left over: the one waiting for a message that should
                // not come. Withdrawing it also keeps it from answering the next round's preview.
                EXPECT_EQ(Driver.WithdrawModalAnswers(), 1) << "a message on the way out: " << unexpected;
                EXPECT_EQ(Form->ChartPreviewer1->PreviewForm(), nullptr) << "the dialog is gone";
                EXPECT_EQ(chart->PrintMargins(), opened) << "the refused text counts nowhere";
            }
}

} // namespace
