// The pen button and the pen editor it opens, driven as a user drives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "ExternalTool.h"

#include "chart/PlotConst.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// What a user sees of a pen, to compare before and after.
struct TPenState {
    TColor Color;
    int Width;
    TPenStyle Style;
    bool Visible;
    bool SmallDots;
    TPenEndStyle EndStyle;
    // Compares member by member, so one EXPECT_EQ covers the whole pen.
    bool operator==(const TPenState&) const = default;
};

// Copies the values out, so a snapshot taken before an edit does not follow the pen's later
// changes.
TPenState StateOf(const TChartPen& Pen) {
    return {Pen.Color(), Pen.Width(), Pen.Style(), Pen.Visible(), Pen.SmallDots(), Pen.EndStyle()};
}

class PenEditorTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    // Deleted in TearDown, which runs before the fixture's members are destroyed, so the button
    // attached to Pen goes before the pen does.
    TForm* Form = nullptr;
    TButtonPen* Button = nullptr;
    std::unique_ptr<TChartPen> Pen;
    // Counts the pen's change notifications. Setting up a pen may raise it too, so tests that
    // check it set it to zero just before the step they measure.
    int Changes = 0;
    // Counts the button's OnClick, which reports an edit accepted with OK or a click without a
    // pen; a cancelled edit leaves it alone.
    int Clicks = 0;

    void SetUp() override {
        RegisterStandardClasses();
        Form = new TForm(Application);
        Form->SetBounds(200, 150, 400, 300);
        Button = new TButtonPen(Form);
        Button->SetParent(Form);
        Button->SetBounds(20, 20, 75, 25);
        Button->SetCaption("&Border...");
        Button->OnClick = [this](TObject*) { ++Clicks; };
        Pen = std::make_unique<TChartPen>([this](TObject*) { ++Changes; });
        Button->AttachPen(Pen.get());
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override { delete Form; }

    // Opens the editor from the button and runs Answer inside it.
    void Edit(std::function<void(TPenDialog&)> Answer) {
        // The answer is queued before the click because the click opens the dialog modally and
        // comes back only when it has closed. Answer therefore has to end the dialog itself, by a
        // button, a key or a modal result.
        Driver.AnswerNextModal([Answer](TCustomForm& form) {
            auto* dialog = dynamic_cast<TPenDialog*>(&form);
            // A message box here would be an error from opening the editor.
            ASSERT_NE(dialog, nullptr) << "the pen editor, not " << form.ClassName() << " " << form.Caption();
            Answer(*dialog);
        });
        Driver.Click(Button);
        // Nothing left in the queue shows that a dialog did open and that Answer was run.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    }
    void ChooseStyle(TPenDialog& D, uint16_t Key) {
        D.CBStyle->SetFocus();
        Driver.PressKey(Key);
    }
    // Selecting all first makes the typed text replace the old width. An empty Text types nothing
    // and leaves the old width selected, so the caller has to press Delete. The pen does not get
    // the width until the edit is left or OK is pressed.
    void TypeWidth(TPenDialog& D, const std::string& Text) {
        D.SEWidth->SetFocus();
        D.SEWidth->SelectAll();
        Driver.Type(Text);
    }
    // The colour button opens a second modal dialog on top of the editor, so its answer is queued
    // before the click. With green and blue at 0 the chosen colour equals the red value, as red is
    // the lowest byte: 200 gives TColor(200).
    void ChooseColor(TPenDialog& D, int Red) {
        Driver.AnswerNextModal([this, Red](TCustomForm& form) {
            dynamic_cast<TEdit*>(form.FindComponent("RedEdit"))->SetTextProp(std::to_string(Red));
            dynamic_cast<TEdit*>(form.FindComponent("GreenEdit"))->SetTextProp("0");
            dynamic_cast<TEdit*>(form.FindComponent("BlueEdit"))->SetTextProp("0");
            Driver.ClickButton(&form, "OK");
        });
        Driver.Click(D.BColor);
    }
};

TEST_F(PenEditorTest, OpensOnThePensSettings) {
    struct TCase {
        // Small dots win over the line style: the second pen is psSolid but shows index 5, the
        // Small Dots entry, and its width controls are disabled. The first has no small dots, so
        // its index is that of psDash, 1, and its width can be edited.
        TPenState Pen;
        int StyleIndex;
        bool WidthEnabled;
    };
    for (const TCase& c : {TCase{{clRed, 3, psDash, false, false, esFlat}, 1, true},
                           TCase{{clBlue, 1, psSolid, true, true, esSquare}, 5, false}}) {
        Pen->SetColor(c.Pen.Color);
        Pen->SetWidth(c.Pen.Width);
        Pen->SetStyle(c.Pen.Style);
        Pen->SetVisible(c.Pen.Visible);
        Pen->SetSmallDots(c.Pen.SmallDots);
        Pen->SetEndStyle(c.Pen.EndStyle);
        Edit([&](TPenDialog& d) {
            // The title comes from the button's caption without the accelerator mark and the dots:
            // "&Border..." gives "Border Editor".
            EXPECT_EQ(d.Caption(), "Border Editor");
            EXPECT_EQ(d.Width(), 277);
            EXPECT_EQ(d.Height(), 131);
            EXPECT_EQ(d.BorderStyle(), bsDialog);
            // The editor works on the attached pen itself, not on a copy, which is why Cancel has
            // to restore it.
            EXPECT_EQ(d.ThePen(), Pen.get());
            EXPECT_TRUE(d.CBVisible->Visible());
            EXPECT_EQ(d.CBVisible->Checked(), c.Pen.Visible);
            // Stops here if the count differs, since the next line reads the sixth entry.
            ASSERT_EQ(d.CBStyle->Items()->Count(), 6);
            EXPECT_EQ(d.CBStyle->Items()->Strings(5), "Small Dots");
            EXPECT_EQ(d.CBStyle->ItemIndex(), c.StyleIndex);
            EXPECT_EQ(d.UDWidth->Position(), c.Pen.Width);
            EXPECT_EQ(d.SEWidth->Enabled(), c.WidthEnabled);
            EXPECT_EQ(d.UDWidth->Enabled(), c.WidthEnabled);
            EXPECT_EQ(d.CBEndStyle->ItemIndex(), c.Pen.EndStyle);
            EXPECT_EQ(d.BColor->SymbolColor(), c.Pen.Color);
            EXPECT_FALSE(d.Modified());
            Driver.ClickButton(&d, "OK");
        });
        EXPECT_EQ(StateOf(*Pen), c.Pen) << "showing changes nothing";
    }
}

TEST_F(PenEditorTest, SmallDotsTakeTheWidthAway) {
    Edit([&](TPenDialog& d) {
        // End picks the last entry, Small Dots. Home and then Down pick the second one, psDash,
        // which must clear the small dots and give the width controls back.
        ChooseStyle(d, VK_END);
        EXPECT_TRUE(Pen->SmallDots());
        EXPECT_FALSE(d.SEWidth->Enabled());
        EXPECT_FALSE(d.UDWidth->Enabled());
        ChooseStyle(d, VK_HOME);
        ChooseStyle(d, VK_DOWN);
        EXPECT_FALSE(Pen->SmallDots());
        EXPECT_EQ(Pen->Style(), psDash);
        EXPECT_TRUE(d.SEWidth->Enabled());
        EXPECT_TRUE(d.UDWidth->Enabled());
        Driver.ClickButton(&d, "OK");
    });
    EXPECT_EQ(Clicks, 1) << "OK reports the change";
}

TEST_F(PenEditorTest, CancelRestoresThePen) {
    Pen->SetColor(clGreen);
    Pen->SetWidth(2);
    Pen->SetEndStyle(esSquare);
    const TPenState before = StateOf(*Pen);
    Edit([&](TPenDialog& d) {
        // Expected results of the steps: Down moves the style to psDash, the width typed as 7
        // becomes 8 with one click on the up arrow, End selects esFlat, the colour becomes 200,
        // and the click on the check box turns the pen invisible.
        ChooseStyle(d, VK_DOWN);
        TypeWidth(d, "7");
        Driver.Click(d.UDWidth, d.UDWidth->ButtonRect(btNext).CenterPoint());
        d.CBEndStyle->SetFocus();
        Driver.PressKey(VK_END);
        ChooseColor(d, 200);
        Driver.Click(d.CBVisible);
        // Every change reaches the pen at once, so the chart shows it behind the dialog.
        EXPECT_EQ(StateOf(*Pen), (TPenState{TColor(200), 8, psDash, false, false, esFlat}));
        EXPECT_TRUE(d.Modified());
        // Keeps a picture of the edited dialog among the test output; no check depends on it.
        const std::string out = TestOutputDir("chart-dialogs");
        TTestDriver::SavePng(*Driver.Render(&d), (std::filesystem::path(out) / "pen-editor.png").string());
        // Zeroed after the edits, so that what is counted next can only come from the restore.
        Changes = 0;
        Driver.ClickButton(&d, "Cancel");
    });
    EXPECT_EQ(StateOf(*Pen), before);
    EXPECT_GT(Changes, 0) << "the pen's owner hears of the restore";
    EXPECT_EQ(Clicks, 0);
}

// The width the field shows is the pen's once the field is left or OK is pressed: "12abc" must not give
// the 12 it passes through. Other text is refused with the reason and stays; OK then keeps the dialog.
TEST_F(PenEditorTest, ATypedWidthCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // The German settings swap the roles of comma and point. They need a compiled locale, so the
    // test is skipped where that cannot be had.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    // Far too long for an integer type, so it must be refused as no integer and not as out of
    // range.
    const std::string digits400(400, '9');
    // Text that does not parse and numbers outside 1 to 100 get different reasons: "12abc" is no
    // integer, while "0" and "101" parse and then fail the range. Separators are refused under
    // both locales, even in "50,00", whose value would be whole.
    struct Case {
        std::string Typed;
        std::optional<int> Taken; // none: refused
        std::string Reason;
    } const cases[] = {
        {"7", 7, ""},
        {"1000.5", {}, noInteger("1000.5")},
        {"1000,5", {}, noInteger("1000,5")},
        {"1,000.5", {}, noInteger("1,000.5")},
        {"1.000,5", {}, noInteger("1.000,5")},
        {"50,00", {}, noInteger("50,00")},
        {"", {}, "The field is empty: enter a whole number from 1 to 100"},
        {"0", {}, "'0' is out of range: enter a whole number from 1 to 100"},
        {"-0", {}, "'-0' is out of range: enter a whole number from 1 to 100"},
        {".", {}, noInteger(".")},
        {",", {}, noInteger(",")},
        {"12abc", {}, noInteger("12abc")},
        {"101", {}, "'101' is out of range: enter a whole number from 1 to 100"},
        {digits400, {}, noInteger(digits400)},
    };
    for (const Case& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            // Each text is tried under both locales and both ways of finishing the entry, as
            // leaving the field and pressing OK must come to the same verdict.
            for (bool ok : {false, true}) {
                // Shortened to 12 characters to keep the 400 digits out of the trace.
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "', " +
                             (ok ? "then OK" : "then the field left"));
                TScopedFormatSettings locale(*fs);
                // No typed text stands for 3, so a width of 3 afterwards means that nothing was
                // taken.
                Pen->SetWidth(3);
                std::string message;
                bool stayed = false;
                Edit([&](TPenDialog& d) {
                    if (ok) {
                        // A message box is expected only for a refusal. An answer queued for a
                        // valid width would stay pending and fail the check at the end of Edit.
                        if (!c.Taken)
                            Driver.AnswerNextModal([&](TCustomForm& box) {
                                message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                                Driver.PressKey(VK_RETURN);
                            });
                        TypeWidth(d, c.Typed);
                        // The empty text typed nothing, so the selected old width is deleted by
                        // key.
                        if (c.Typed.empty())
                            Driver.PressKey(VK_DELETE);
                        EXPECT_EQ(Pen->Width(), 3) << "nothing counts while the edit is typed in";
                        Driver.PressKey(VK_RETURN); // the default button, OK
                        ASSERT_EQ(d.ModalResult(), mrOk);
                        // What the dialog's modal loop asks before it closes.
                        if (!d.CloseQuery())
                            d.SetModalResult(mrNone);
                    } else {
                        message = TypeAndLeave(Driver, d.SEWidth, c.Typed, !c.Taken, [&] {
                            EXPECT_EQ(Pen->Width(), 3) << "nothing counts while the edit is typed in";
                        });
                    }
                    EXPECT_EQ(Pen->Width(), c.Taken.value_or(3));
                    // True after leaving the field, which does not close the dialog, and after an
                    // OK that was refused.
                    stayed = d.ModalResult() == mrNone;
                    if (stayed) {
                        EXPECT_EQ(d.SEWidth->Text(), c.Taken ? std::to_string(*c.Taken) : c.Typed);
                        if (!c.Taken) {
                            // The refused text stays refused: OK tells why again until the field holds a
                            // number.
                            std::string again;
                            Driver.AnswerNextModal([&](TCustomForm& box) {
                                again = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                                Driver.PressKey(VK_RETURN);
                            });
                            // Imitates a second OK: the result is set, the close query refuses
                            // with the same message, and the result is cleared again so that the
                            // dialog stays open.
                            d.SetModalResult(mrOk);
                            EXPECT_FALSE(d.CloseQuery()); // what OK asks before the dialog goes
                            d.SetModalResult(mrNone);
                            EXPECT_EQ(again, message);
                            // A valid width equal to the pen's own lets the final OK close the
                            // dialog and still leaves 3 to be checked.
                            TypeWidth(d, "3");
                        }
                        Driver.ClickButton(&d, "OK");
                    }
                });
                // The dialog closes at once in one situation only: OK with a width that is taken.
                EXPECT_EQ(stayed, !ok || !c.Taken);
                EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                // The reason follows a fixed lead-in naming the field, as in "Width: Incorrect
                // value. Reason: '1000.5' is not a valid integer value".
                EXPECT_EQ(message, c.Taken ? "" : "Width: Incorrect value. Reason: " + c.Reason);
                EXPECT_EQ(Pen->Width(), c.Taken.value_or(3))
                    << "a refusal is told once; OK then keeps the pen";
            }
        }
    }
}

// Cancel, clicked with the mouse as well as pressed by Escape, drops a width typed and not yet taken
// without a word: the field left for Cancel reads nothing.
TEST_F(PenEditorTest, CancelDropsATypedWidthWithoutAWord) {
    for (const bool mouse : {true, false}) {
        // One text would be refused and the other taken if the field were left in the usual way;
        // Cancel must do neither.
        for (const char* typed : {"12abc", "7"}) {
            SCOPED_TRACE(std::string(typed) + (mouse ? ", Cancel clicked" : ", Escape"));
            Pen->SetWidth(3);
            bool closed = false;
            Edit([&](TPenDialog& d) {
                TypeWidth(d, typed);
                if (mouse)
                    Driver.Click(d.BCancel);
                else
                    Driver.PressKey(VK_ESCAPE);
                closed = d.ModalResult() == mrCancel;
                EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "no message";
                // Ends the dialog even when Cancel failed to, so that a failure is reported below
                // and does not leave the modal loop running.
                if (!closed)
                    d.SetModalResult(mrCancel);
            });
            EXPECT_TRUE(closed);
            EXPECT_EQ(Pen->Width(), 3);
        }
    }
}

TEST_F(PenEditorTest, CancelWithoutChangesTouchesNothing) {
    Pen->SetSmallDots(true);
    const TPenState before = StateOf(*Pen);
    // Discards the notifications of the setup, so that 0 below speaks for the editor alone. Unlike
    // a Cancel after edits, this one has nothing to restore and must not notify.
    Changes = 0;
    Edit([&](TPenDialog& d) { Driver.PressKey(VK_ESCAPE); });
    EXPECT_EQ(StateOf(*Pen), before);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Clicks, 0);
}

TEST_F(PenEditorTest, PlainPenHasNoVisibilityNorDots) {
    TPen plain;
    plain.SetStyle(psDot);
    plain.SetWidth(4);
    // Made directly, not through the button, because the pen is a bare TPen. The last argument
    // hides the colour button, and the test keeps ownership, so the dialog is still there after
    // ShowModal returns.
    std::unique_ptr<TPenDialog> d(CreatePenDialog(Button, &plain, true));
    Driver.AnswerNextModal([&](TCustomForm&) {
        EXPECT_FALSE(d->CBVisible->Visible());
        EXPECT_TRUE(d->CBEndStyle->Visible()) << "the platform has extended pens";
        EXPECT_FALSE(d->BColor->Visible()) << "hidden on request";
        EXPECT_EQ(d->CBStyle->Items()->Count(), 5);
        EXPECT_EQ(d->CBStyle->ItemIndex(), psDot);
        EXPECT_EQ(d->UDWidth->Position(), 4);
        ChooseStyle(*d, VK_DOWN);
        TypeWidth(*d, "9");
        // Tab leaves the edit, which is what hands the typed 9 to the pen.
        Driver.PressKey(VK_TAB);
        EXPECT_EQ(plain.Style(), psDashDot);
        EXPECT_EQ(plain.Width(), 9);
        Driver.ClickButton(d.get(), "Cancel");
    });
    EXPECT_EQ(d->ShowModal(), mrCancel);
    EXPECT_EQ(plain.Style(), psDot);
    EXPECT_EQ(plain.Width(), 4);
}

TEST_F(PenEditorTest, StyleSamplesStandOutFromTheirBackground) {
    // The closed combo shows its item on the combo's colour, or on the highlight while focused: a pen
    // of that colour is sampled in black (for white) or white.
    struct TCase {
        TColor PenColor;
        bool Focused;
        TColor Sample;
    };
    // White on the unfocused combo turns black, red needs no substitute, and the highlight colour
    // on the focused combo turns white. The highlight is a system colour, so it is resolved to RGB
    // before it becomes the pen's colour.
    for (const TCase& c : {TCase{clWhite, false, clBlack}, TCase{clRed, false, clRed},
                           TCase{ColorToRGB(clHighlight), true, clWhite}}) {
        Pen->SetColor(c.PenColor);
        Edit([&](TPenDialog& d) {
            d.CBStyle->Invalidate();
            // The focus decides the background of the sample, so the unfocused cases move it away
            // to the OK button.
            if (c.Focused)
                d.CBStyle->SetFocus();
            else
                d.BOk->SetFocus();
            // The item's line runs 8 pixels below its top, inside the one-pixel text frame.
            EXPECT_EQ(Driver.Pixel(d.CBStyle, 16, 9), c.Sample) << c.PenColor;
            Driver.ClickButton(&d, "OK");
        });
    }
}

TEST_F(PenEditorTest, WidePensAreSampledSixPixelsWide) {
    Pen->SetColor(clRed);
    Pen->SetEndStyle(esFlat);
    struct TCase {
        int Width;
        int Drawn;
    };
    for (const TCase& c : {TCase{1, 1}, TCase{4, 4}, TCase{10, 6}}) {
        Pen->SetWidth(c.Width);
        Changes = 0;
        Button->Invalidate();
        Driver.Pump();
        int rows = 0;
        // Counts the red pixels in one column near the right edge. The sample is a horizontal
        // line, so the count is its thickness: a width of 10 gives 6 rows.
        for (int y = 0; y < Button->Height(); ++y)
            rows += Driver.Pixel(Button, Button->Width() - 12, y) == clRed;
        EXPECT_EQ(rows, c.Drawn) << c.Width;
        // The limit of six applies to the drawing; the pen keeps its real width.
        EXPECT_EQ(Pen->Width(), c.Width);
        EXPECT_EQ(Changes, 0) << "painting does not disturb the pen's owner";
    }
    Button->SetEnabled(false);
    Driver.Pump();
    for (int y = 0; y < Button->Height(); ++y)
        EXPECT_NE(Driver.Pixel(Button, Button->Width() - 12, y), clRed) << "no sample while disabled";
}

TEST_F(PenEditorTest, AFreedPenIsNeitherDrawnNorEdited) {
    Pen->SetColor(clRed);
    Pen->SetWidth(3);
    Button->Invalidate();
    Driver.Pump();
    // Proves that the sample covers this pixel, without which its absence later would mean
    // nothing.
    ASSERT_EQ(Driver.Pixel(Button, Button->Width() - 12, Button->Height() / 2), clRed);
    // Freed while still attached: the button must let go of the pen by itself.
    Pen.reset();
    EXPECT_EQ(Button->Instance(), nullptr);
    EXPECT_EQ(Button->Pen(), nullptr);
    // No Invalidate comes first, so the button has to ask for its own repaint when the pen goes.
    Driver.Pump();
    EXPECT_NE(Driver.Pixel(Button, Button->Width() - 12, Button->Height() / 2), clRed);
    Driver.Click(Button);
    EXPECT_EQ(Clicks, 1) << "without a pen the click is a plain click";
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
}

} // namespace
