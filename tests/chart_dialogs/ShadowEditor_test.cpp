/*
 * Drives the shadow editor with simulated clicks and key presses and checks what reaches the
 * shadow it edits. In most tests the checks made in the dialog run as a queued answer inside its
 * modal loop, so that answer must be queued before the dialog is shown and has to end by closing
 * it; checks on the final shadow follow once the call returns. The number tests load known values,
 * type a text, leave the field, then compare the shadow, the field's text and the message. The
 * last test has no modal loop: there the editor sits in a page of a host form.
 */
#include "chart_dialogs/PlotShadowEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/PlotCanvas.h"
#include "chart/PlotCanvasButtons.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

class ShadowEditorTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    // Held by value and handed to the editor by address, so a test can read it while the dialog is
    // still open and see each change as it is made.
    TPlotShadow Shadow;

    void SetUp() override { RegisterStandardClasses(); }

    // Runs the given answer inside the modal editor and returns when the dialog has closed. The
    // answer must make the editor close, by OK or Escape for instance.
    void Edit(std::function<void(TPlotShadowEditor&)> answer) {
        // Queued first, because ShowShadowEditor does not return until the dialog is gone. The
        // cast to a reference throws if some other form turns up, so an answer cannot run on the
        // wrong dialog.
        Driver.AnswerNextModal(
            [answer](TCustomForm& form) { answer(dynamic_cast<TPlotShadowEditor&>(form)); });
        ShowShadowEditor(nullptr, &Shadow);
    }
};

// What a size or transparency field shows is what the shadow gets, once the edit is left: "1000,5"
// must not give the 100 it passes through, nor "12abc" 12, nor 1500 the 1000 of a clamp. Other text
// is refused with the reason and stays, the shadow as it was.
TEST_F(ShadowEditorTest, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // Empty when the German locale cannot be had; the test is then skipped, not failed.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // The reason for a text that is no integer at all. An empty field and a number out of range
    // have reasons of their own, spelled out in the table.
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    // Digits only, yet too long for an integer type: the reason expected is "not a valid integer",
    // not the "out of range" that 1001 gets.
    const std::string digits400(400, '9');
    using TRead = int (*)(const TPlotShadow&);
    // These lambdas capture nothing, so they convert to the plain function pointers the table
    // stores.
    const TRead horiz = [](const TPlotShadow& s) { return s.HorizSize(); };
    const TRead vert = [](const TPlotShadow& s) { return s.VertSize(); };
    const TRead transparency = [](const TPlotShadow& s) { return static_cast<int>(s.Transparency()); };
    // One text typed into one field. The field is a pointer to member because the table is built
    // before an editor exists; it is applied to the real one later. An empty Taken means refused,
    // and Reason is then the end of the message.
    struct Case {
        TEdit* TPlotShadowEditor::*Edit;
        TRead Value;
        std::string Typed;
        std::optional<int> Taken; // none: refused
        std::string Reason;
    } const cases[] = {
        {&TPlotShadowEditor::Edit1, horiz, "25", 25, ""},
        {&TPlotShadowEditor::Edit1, horiz, "1000.5", {}, noInteger("1000.5")},
        {&TPlotShadowEditor::Edit1, horiz, "1000,5", {}, noInteger("1000,5")},
        {&TPlotShadowEditor::Edit1, horiz, "1,000.5", {}, noInteger("1,000.5")},
        {&TPlotShadowEditor::Edit1, horiz, "1.000,5", {}, noInteger("1.000,5")},
        {&TPlotShadowEditor::Edit1, horiz, "50,00", {}, noInteger("50,00")},
        {&TPlotShadowEditor::Edit1,
         horiz,
         "",
         {},
         "The field is empty: enter a whole number from -1000 to 1000"},
        {&TPlotShadowEditor::Edit1, horiz, "0", 0, ""},
        {&TPlotShadowEditor::Edit1, horiz, "-0", 0, ""},
        {&TPlotShadowEditor::Edit1, horiz, ".", {}, noInteger(".")},
        {&TPlotShadowEditor::Edit1, horiz, ",", {}, noInteger(",")},
        {&TPlotShadowEditor::Edit1, horiz, "12abc", {}, noInteger("12abc")},
        {&TPlotShadowEditor::Edit1, horiz, "-1000", -1000, ""},
        {&TPlotShadowEditor::Edit1,
         horiz,
         "1001",
         {},
         "'1001' is out of range: enter a whole number from -1000 to 1000"},
        {&TPlotShadowEditor::Edit1, horiz, digits400, {}, noInteger(digits400)},
        {&TPlotShadowEditor::EVertSize, vert, "-7", -7, ""},
        {&TPlotShadowEditor::EVertSize,
         vert,
         "-1001",
         {},
         "'-1001' is out of range: enter a whole number from -1000 to 1000"},
        {&TPlotShadowEditor::EShadowTransp, transparency, "40", 40, ""},
        {&TPlotShadowEditor::EShadowTransp,
         transparency,
         "101",
         {},
         "'101' is out of range: enter a whole number from 0 to 100"},
        {&TPlotShadowEditor::EShadowTransp, transparency, "12abc", {}, noInteger("12abc")},
    };
    // All cases share one open dialog, so each has to reload the shadow before it types.
    Edit([&](TPlotShadowEditor& editor) {
        for (const Case& c : cases) {
            // Each text must fare the same under both settings: "1000,5" is refused even where the
            // comma is the decimal separator.
            for (const TFormatSettings* fs : {&neutral, &*german}) {
                // Cut to 12 characters so that the 400 digits do not flood a failure report.
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
                TScopedFormatSettings locale(*fs);
                // 3, 4 and 5 differ from each other and from every number the table accepts, so a
                // value that was not taken, or went to the wrong property, shows up.
                Shadow.SetHorizSize(3);
                Shadow.SetVertSize(4);
                Shadow.SetTransparency(5);
                editor.SetShadow(&Shadow);
                TEdit* edit = editor.*c.Edit;
                // The value expected while the text is being typed, and also afterwards if it is
                // refused.
                const int before = c.Value(Shadow);
                // The flag says whether a refusal is expected. The callback checks the shadow
                // before the edit is left, and the result is the text of the message, empty if
                // there was none.
                const std::string message = TypeAndLeave(Driver, edit, c.Typed, !c.Taken, [&] {
                    EXPECT_EQ(c.Value(Shadow), before) << "nothing counts while the edit is typed in";
                });
                EXPECT_EQ(c.Value(Shadow), c.Taken.value_or(before));
                // An accepted number is shown again in the grouped format: 25 stays "25", "-0"
                // becomes "0", and -1000 gets the thousands separator of the settings in force. A
                // refused text stays exactly as typed.
                EXPECT_EQ(edit->Text(), c.Taken ? FormatFloat("#,##0", *c.Taken) : c.Typed);
                const std::string name = edit == editor.Edit1       ? "Horiz. Size"
                                         : edit == editor.EVertSize ? "Vert. Size"
                                                                    : "Transparency";
                EXPECT_EQ(message, c.Taken ? "" : name + ": Incorrect value. Reason: " + c.Reason);
            }
        }
        // The transparency field still holds the refused "12abc" of the last case; the other
        // controls must go on working meanwhile. One click turns smoothing off, as nothing before
        // it has touched that property.
        Driver.Click(editor.CBSmooth);
        EXPECT_FALSE(Shadow.Smooth());
        // The last text refused stays refused: OK tells why again and keeps the dialog, however often,
        // until the field holds a number.
        for (int time = 1; time <= 2; ++time) {
            std::string again;
            // Queued before CloseQuery, since the message box opens and closes within that call.
            Driver.AnswerNextModal([&](TCustomForm& box) {
                again = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                Driver.PressKey(VK_RETURN);
            });
            EXPECT_FALSE(editor.CloseQuery()) << time; // what OK asks before the dialog goes
            // Nothing left in the queue proves that the box did appear this time too.
            EXPECT_EQ(Driver.PendingModalAnswers(), 0) << time;
            EXPECT_EQ(again, "Transparency: Incorrect value. Reason: '12abc' is not a valid integer value")
                << time;
        }
        EXPECT_EQ(Shadow.Transparency(), 5);
        // Typed but not left: the click on OK has to bring the 6 into the shadow, which is checked
        // after the dialog has closed.
        TypeInto(Driver, editor.EShadowTransp, "6");
        Driver.Click(editor.BOK);
    });
    EXPECT_EQ(Shadow.Transparency(), 6);
}

// Its changes are live and it has no Cancel: after a refusal, Escape and the window's close button leave
// it without a word, the shadow keeping what the editor last took; OK still refuses, its field forward.
TEST_F(ShadowEditorTest, ARefusedNumberLetsEscapeAndTheCloseButtonLeaveButNotOK) {
    const std::string refusal = "Transparency: Incorrect value. Reason: '12abc' is not a valid integer value";
    const std::pair<const char*, std::function<void(TPlotShadowEditor&)>> ways[] = {
        {"Escape", [this](TPlotShadowEditor&) { Driver.PressKey(VK_ESCAPE); }},
        {"window's close button", [this](TPlotShadowEditor& editor) { Driver.ClickCloseButton(&editor); }},
    };
    // Answers the next message box with Return and stores its text. The string is captured by
    // reference, so it must live until the box has been shown or the answer withdrawn.
    const auto answerMessage = [this](std::string& Message) {
        Driver.AnswerNextModal([this, &Message](TCustomForm& box) {
            Message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
            Driver.PressKey(VK_RETURN);
        });
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        Shadow.SetTransparency(5);
        std::string unexpected;
        // The init capture copies the function, because a structured binding cannot be captured
        // directly in C++17.
        Edit([&, leave = leave](TPlotShadowEditor& editor) {
            // First a number that is accepted, so that what the editor last took, 40, can be told
            // from the 5 it was opened with.
            TypeInto(Driver, editor.EShadowTransp, "40");
            Driver.PressKey(VK_TAB);
            EXPECT_EQ(Shadow.Transparency(), 40);
            EXPECT_EQ(TypeAndLeave(Driver, editor.EShadowTransp, "12abc", true, [] {}), refusal);
            // A message now would be a word the editor should not say.
            answerMessage(unexpected);
            leave(editor);
            EXPECT_EQ(editor.ModalResult(), mrCancel) << "the way out closes the editor";
        });
        // The one answer still queued shows that no message came. Withdrawing it also keeps it
        // from answering the editor itself in the next round.
        EXPECT_EQ(Driver.WithdrawModalAnswers(), 1) << "no message: " << unexpected;
        EXPECT_EQ(Shadow.Transparency(), 40);
    }
    Shadow.SetTransparency(5);
    Edit([&](TPlotShadowEditor& editor) {
        EXPECT_EQ(TypeAndLeave(Driver, editor.EShadowTransp, "12abc", true, [] {}), refusal);
        std::string again;
        answerMessage(again);
        Driver.Click(editor.BOK);
        // The click only sets the result. The dialog is still open here, because this code runs
        // inside its modal loop.
        ASSERT_EQ(editor.ModalResult(), mrOk);
        // What the editor's modal loop asks before it goes.
        EXPECT_FALSE(editor.CloseQuery()) << "OK refuses";
        // Clears the mrOk of the refused click, so that the dialog stays open for the correction
        // below.
        editor.SetModalResult(mrNone);
        EXPECT_EQ(again, refusal);
        EXPECT_EQ(TTestDriver::FocusedControl(), editor.EShadowTransp);
        // The refused text is selected, so the 6 typed next replaces it; otherwise the field would
        // hold both.
        EXPECT_EQ(editor.EShadowTransp->SelText(), "12abc");
        Driver.Type("6");
        Driver.Click(editor.BOK);
    });
    EXPECT_EQ(Shadow.Transparency(), 6);
}

// OK is its default button and it has no Cancel: Escape leaves it from whichever control has the focus,
// answering Cancel, whoever made the dialog. Its changes were live and stay.
TEST_F(ShadowEditorTest, EscapeLeavesItFromEveryControlHoweverItWasMade) {
    // Two ways to get the dialog: the library's own function, and a form made and shown by the
    // caller. Escape must not depend on something only the first one sets up.
    const std::pair<const char*, std::function<void()>> makers[] = {
        {"ShowShadowEditor", [this] { ShowShadowEditor(nullptr, &Shadow); }},
        {"a form of a program's own",
         [this] {
             // Made without an owner, so the unique_ptr is what deletes it.
             std::unique_ptr<TPlotShadowEditor> editor(NewForm<TPlotShadowEditor>(nullptr));
             editor->SetShadow(&Shadow);
             EXPECT_EQ(editor->ShowModal(), mrCancel) << "ShowModal's answer";
         }},
    };
    // Functions, not pointers, because each run makes a new editor whose controls do not exist
    // yet.
    const std::pair<const char*, std::function<TWinControl*(TPlotShadowEditor&)>> controls[] = {
        {"colour", [](TPlotShadowEditor& e) -> TWinControl* { return e.BShadowColor; }},
        {"horizontal size", [](TPlotShadowEditor& e) -> TWinControl* { return e.Edit1; }},
        {"vertical size", [](TPlotShadowEditor& e) -> TWinControl* { return e.EVertSize; }},
        {"transparency", [](TPlotShadowEditor& e) -> TWinControl* { return e.EShadowTransp; }},
        {"smooth", [](TPlotShadowEditor& e) -> TWinControl* { return e.CBSmooth; }},
        {"OK", [](TPlotShadowEditor& e) -> TWinControl* { return e.BOK; }},
    };
    // Two makers times six controls: twelve dialogs, each opened and left once.
    for (const auto& [maker, show] : makers) {
        for (const auto& [control, of] : controls) {
            SCOPED_TRACE(std::string(maker) + ", focus on " + control);
            // Back to 3, so that the 7 found at the end was taken in this run and not left over
            // from the one before.
            Shadow.SetHorizSize(3);
            TModalResult left = mrNone;
            Driver.AnswerNextModal([&, of = of](TCustomForm& form) {
                auto& editor = dynamic_cast<TPlotShadowEditor&>(form);
                TypeAndLeave(Driver, editor.Edit1, "7", false, [] {});
                TWinControl* field = of(editor);
                // Leaving Edit1 has moved the focus, so it is set explicitly and checked before
                // Escape is pressed.
                field->SetFocus();
                ASSERT_EQ(TTestDriver::FocusedControl(), field);
                Driver.PressKey(VK_ESCAPE);
                left = editor.ModalResult();
                // A dialog Escape did not leave is left here, so that the test goes on.
                if (left == mrNone)
                    editor.SetModalResult(mrCancel);
            });
            // Blocks until the dialog has closed; the answer queued above runs inside this call.
            show();
            EXPECT_EQ(left, mrCancel) << "Escape left the dialog";
            EXPECT_EQ(Shadow.HorizSize(), 7) << "what the editor took stays";
        }
    }
}

// The values are set before the dialog opens and read back after OK, with no field touched in
// between, so neither loading nor OK may alter them.
TEST_F(ShadowEditorTest, OpeningShowsTheShadowAndChangesNothing) {
    Shadow.SetHorizSize(12);
    Shadow.SetVertSize(-4);
    Shadow.SetTransparency(30);
    Shadow.SetSmooth(false);
    Shadow.SetColor(clRed);
    Edit([this](TPlotShadowEditor& editor) {
        EXPECT_EQ(editor.UDShadowSize->Position(), 12);
        EXPECT_EQ(editor.UDShaVert->Position(), -4);
        EXPECT_EQ(editor.UDShadowTransp->Position(), 30);
        EXPECT_FALSE(editor.CBSmooth->Checked());
        EXPECT_EQ(editor.BShadowColor->SymbolColor(), clRed);
        // Saves a picture for people to look at; it is not compared with anything.
        TTestDriver::SavePng(*Driver.Render(&editor), TestOutputDir("chart-dialogs") + "/shadow-editor.png");
        Driver.Click(editor.BOK);
    });
    EXPECT_EQ(Shadow.HorizSize(), 12);
    EXPECT_EQ(Shadow.VertSize(), -4);
    EXPECT_EQ(Shadow.Transparency(), 30);
    EXPECT_FALSE(Shadow.Smooth());
}

// Embedded as a page, the editor is reloaded for other shadows while it shows: a shadow beyond the
// up-downs' ranges keeps its sizes until the user changes them.
TEST_F(ShadowEditorTest, EmbeddedEditorLoadsWithoutWritingBack) {
    TPageHost host("Shadow");
    // The host form owns the editor, so the test does not delete it. The OK button is hidden, as a
    // page has no dialog to close.
    TPlotShadowEditor* editor = EmbedShadowEditor(host.Sheet);
    EXPECT_EQ(editor->Owner(), host.Form);
    EXPECT_FALSE(editor->BOK->Visible());

    // Both lie beyond the -1000 to 1000 the fields accept; a control that clamped on loading and
    // wrote back would turn them into 1000 and -1000.
    Shadow.SetHorizSize(1500);
    Shadow.SetVertSize(-3000);
    editor->SetShadow(&Shadow);
    // Lets pending events run, so that a write-back which comes late is caught as well.
    Driver.Pump();
    EXPECT_EQ(Shadow.HorizSize(), 1500);
    EXPECT_EQ(Shadow.VertSize(), -3000);

    TypeAndLeave(Driver, editor->EVertSize, "9", false, [] {});
    EXPECT_EQ(Shadow.VertSize(), 9);
}

} // namespace
