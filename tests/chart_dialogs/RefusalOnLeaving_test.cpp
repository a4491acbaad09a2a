// A number field refused as the user leaves it, in each kind of dialog that refuses on leaving, and by
// each way of leaving it: the user is back in the refused field with its text selected, and the
// correction typed next lands there, not in the field the focus was going to.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotEdiAxis.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPrevi.h"
#include "platform/backend/InputCodes.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/Locale.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// Replaces the machine's printers with a single one, so the print preview finds a printer wherever
// the test runs, and throws if a job is sent.
class TOfficeQueue : public TPrintSpooler {
public:
    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = 0;
        return {"Office"};
    }
    void Submit(const TPrintJob&) override { throw EPrinter("no job leaves a test"); }
};

// Builds what the four dialogs work on: a chart with a line series and a text box, all owned by
// the form inside Host. Chart and Box are therefore plain pointers, valid until Host is reset.
class RefusalOnLeaving : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        RegisterChartToolClasses();
        // SetPrinter hands back the printer it replaces; Saved keeps it for TearDown, as the
        // setting reaches beyond this fixture.
        Saved = SetPrinter(std::make_unique<TPrinter>(std::make_unique<TOfficeQueue>()));
        Host = std::make_unique<TPageHost>("Axis", 420, 290);
        Chart = new TChart(Host->Form);
        Chart->SetVisible(false);
        Chart->SetParent(Host->Form);
        auto* series = new TLineSeries(Host->Form);
        for (int i = 0; i < 5; ++i)
            series->AddXY(i, 10 + i * i);
        series->SetParentChart(Chart);
        Box = new TAnnotationTool(Host->Form);
        Box->SetParentChart(Chart);
        Box->Shape()->SetCustomPosition(true);
        Driver.Pump();
    }
    void TearDown() override {
        // Frees the form and the chart it owns while the test printer is still in place, and only
        // then puts the earlier printer back.
        Host.reset();
        SetPrinter(std::move(Saved));
    }

    TTestDriver Driver;
    std::unique_ptr<TPrinter> Saved;
    std::unique_ptr<TPageHost> Host;
    TChart* Chart = nullptr;
    TAnnotationTool* Box = nullptr;
};

// Runs Look on a field of a dialog and the field after it while the dialog shows.
using TLook = std::function<void(TEdit* Field, TEdit* Next)>;

// Crosses two locales, four dialogs and four ways of leaving. Each Open builds its dialog, passes
// two neighbouring fields to Look while it is on screen and closes it again, so no round inherits
// the dialog of the one before.
TEST_F(RefusalOnLeaving, TakesTheUserBackToTheFieldSelectedHoweverItWasLeft) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");

    const struct {
        const char* Dialog;
        std::function<void(const TLook&)> Open;
        std::string Typed;
        std::string Message;
    } dialogs[] = {
        {"print preview",
         [&](const TLook& Look) {
             auto* previewer = new TChartPreviewer(Host->Form);
             previewer->SetChart(Chart);
             // Queued before Execute, which does not return until the dialog closes: the checks
             // run inside this answer, and mrCancel then ends Execute.
             Driver.AnswerNextModal([&](TCustomForm& form) {
                 Driver.Pump();
                 auto& preview = dynamic_cast<TChartPreview&>(form);
                 Look(preview.SETopMa, preview.SELeftMa);
                 form.SetModalResult(mrCancel);
             });
             previewer->Execute();
             previewer->Free();
         },
         "1000.5", "Top margin: Incorrect value. Reason: '1000.5' is not a valid integer value"},
        {"text-box editor",
         [&](const TLook& Look) {
             // Shown without a modal loop, so Look is called directly and the unique_ptr destroys
             // the editor on return.
             std::unique_ptr<TAnnotationToolEdit> editor(NewForm<TAnnotationToolEdit>(nullptr));
             editor->SetBorderStyle(bsDialog);
             editor->SetAlign(alNone);
             editor->SetSubject(Box);
             editor->Show();
             // The field has to be on the page in view before it can take the focus.
             editor->PageControl1->SetActivePage(editor->TabPosition);
             Driver.Pump();
             Look(editor->ECustLeft, editor->ECustTop);
         },
         "12abc", "Left: Incorrect value. Reason: '12abc' is not a valid integer value"},
        {"chart editor, Axis > Title",
         [&](const TLook& Look) {
             // Host->Form and its sheet last through the whole test, so the page is freed at the
             // end of each round; otherwise eight of them would pile up there.
             TFormPlotAxis* page = TFormPlotAxis::Create(Host->Form, Chart->LeftAxis());
             EmbedFormInSheet(page, Host->Sheet);
             page->SetAlign(alClient);
             page->PageAxis->SetActivePage(page->TabTitle);
             Driver.Pump();
             Look(page->SETitleAngle, page->SETitleSize);
             page->Free();
         },
         "12abc", "Angle: Incorrect value. Reason: '12abc' is not a valid integer value"},
        {"colour dialog",
         [&](const TLook& Look) {
             TColorDialog dialog(nullptr);
             Driver.AnswerNextModal([&](TCustomForm& form) {
                 // Clicked before the colour fields are looked up by name. A missing field, or one
                 // that is not an edit, gives null, which the ASSERT_NE in the callback reports.
                 Driver.ClickButton(&form, "Define Custom Colors >>");
                 Look(dynamic_cast<TEdit*>(form.FindComponent("RedEdit")),
                      dynamic_cast<TEdit*>(form.FindComponent("GreenEdit")));
                 form.SetModalResult(mrCancel);
             });
             dialog.Execute();
         },
         "9x", "Red: Incorrect value. Reason: '9x' is not a valid integer value"},
    };
    // Where the field lies on a page, a click on another page's tab leaves it too.
    const auto sheetOf = [](TControl* Field) -> TTabSheet* {
        // Climbs from the field to the nearest sheet that belongs to a page control; null means
        // the field lies on no page.
        for (TControl* c = Field->Parent(); c != nullptr; c = c->Parent())
            if (auto* sheet = dynamic_cast<TTabSheet*>(c);
                sheet != nullptr && sheet->PageControl() != nullptr)
                return sheet;
        return nullptr;
    };
    const struct {
        const char* Way;
        bool OnAPage;
        std::function<void(TEdit* Field, TEdit* Next)> Leave;
    } ways[] = {
        {"Tab", false, [&](TEdit*, TEdit*) { Driver.PressKey(VK_TAB); }},
        {"Shift+Tab", false, [&](TEdit*, TEdit*) { Driver.PressKey(VK_TAB, modShift); }},
        {"a click on the next field", false, [&](TEdit*, TEdit* Next) { Driver.Click(Next); }},
        {"a click on another page's tab", true,
         [&](TEdit* Field, TEdit*) {
             TTabSheet* sheet = sheetOf(Field);
             TPageControl* pages = sheet->PageControl();
             // Picks a tab other than the field's own: from tab 0 it clicks tab 1, from tab 2 it
             // clicks tab 0.
             Driver.Click(pages, pages->TabRect(sheet->TabIndex() == 0 ? 1 : 0).CenterPoint());
         }},
    };

    for (const TFormatSettings* fs : {&neutral, &*german}) {
        TScopedFormatSettings locale(*fs);
        for (const auto& d : dialogs)
            for (const auto& w : ways) {
                SCOPED_TRACE(std::string(d.Dialog) + ", left by " + w.Way + ", decimal '" +
                             fs->DecimalSeparator + "'");
                // A failed ASSERT_NE in the callback returns from the callback alone, and a dialog
                // that never shows never calls it; this flag catches both. It is set before the
                // page check, so a way of leaving that does not apply still counts as looked at.
                bool looked = false;
                d.Open([&](TEdit* Field, TEdit* Next) {
                    ASSERT_NE(Field, nullptr);
                    ASSERT_NE(Next, nullptr);
                    looked = true;
                    if (w.OnAPage && sheetOf(Field) == nullptr)
                        return;
                    Field->SetFocus();
                    Field->SelectAll();
                    Driver.Type(d.Typed);
                    std::string message;
                    // The refusal opens its box while Leave runs, so the answer must already be
                    // waiting; it notes the text and closes the box with Return.
                    Driver.AnswerNextModal([&](TCustomForm& box) {
                        message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                        Driver.PressKey(VK_RETURN);
                    });
                    w.Leave(Field, Next);
                    Driver.Pump();
                    EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "no refusal";
                    EXPECT_EQ(message, d.Message);
                    EXPECT_EQ(TTestDriver::FocusedControl(), Field) << "the user is not back in the field";
                    EXPECT_EQ(Field->SelText(), d.Typed) << "the refused text is not selected";

                    const std::string next = Next->Text();
                    // With all of the refused text selected, typing 7 turns "1000.5" into "7"; a
                    // mere caret would leave the old characters beside it.
                    Driver.Type("7");
                    Driver.Pump();
                    EXPECT_EQ(Field->Text(), "7") << "the correction went elsewhere";
                    EXPECT_EQ(Next->Text(), next) << "the correction went to the next field";
                    // Takes back an answer that no box asked for, so that a failed round cannot
                    // answer a dialog of the next one.
                    EXPECT_EQ(Driver.WithdrawModalAnswers(), 0);
                });
                EXPECT_TRUE(looked);
            }
    }
}

} // namespace
