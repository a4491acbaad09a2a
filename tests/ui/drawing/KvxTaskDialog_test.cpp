/*
 * Runs the task dialogs modally under a test driver and checks results, layout, events and stored
 * properties. A test sets up a dialog component and calls Run, which registers a callback and then
 * executes the dialog; the callback gets the shown form, presses keys or clicks, reads what it
 * needs and ends the modal state. Values from the form are copied to locals inside the callback,
 * because the component forgets its form once Execute returns. The fixture's dialog serves several
 * runs within a test, so settings of an earlier run stay until they are replaced.
 */
#include "ui/drawing/KvxTaskDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/TaskDialog.h"

using namespace plat;
using namespace ui;

namespace {

// Folds the listed buttons into one bit set; an empty list gives 0, which asks for no common
// button.
constexpr TCommonButtons Buttons(std::initializer_list<TCommonButton> list) {
    TCommonButtons bits = 0;
    for (TCommonButton b : list)
        bits |= CommonButtonBit(b);
    return bits;
}

class TaskDialogTest : public ::testing::Test {
protected:
    TaskDialogTest() { Dialog = std::make_unique<TKvxTaskDialog>(nullptr); }

    // Runs the dialog; `answer` acts on the shown form.
    int Run(TCustomKvxTaskDialog& dialog, std::function<void(TKvxMessageForm&)> answer) {
        // The callback must be registered first, because Execute does not return until the dialog
        // has closed. An answer that leaves the form open would keep the modal loop running.
        Driver.AnswerNextModal([answer](TCustomForm& form) {
            auto* message = dynamic_cast<TKvxMessageForm*>(&form);
            // A failed assertion here leaves just the callback, not the calling test.
            ASSERT_NE(message, nullptr);
            answer(*message);
        });
        return dialog.Execute();
    }
    int Run(std::function<void(TKvxMessageForm&)> answer) { return Run(*Dialog, std::move(answer)); }

    // Names of the buttons that are the default, the cancel button and tab stops.
    static std::string Flags(TKvxMessageForm& form) {
        // Common buttons come first, then custom ones, and each entry ends in a space, as in
        // "OK+default Cancel+cancel ". Custom buttons report no more than a missing tab stop, so a
        // custom default does not show in this text.
        std::string out;
        for (TWinControl* c : form.CommonButtonList()) {
            auto* b = dynamic_cast<TButton*>(c);
            out += b->Name() + (b->Default() ? "+default" : "") + (b->Cancel() ? "+cancel" : "") +
                   (b->TabStop() ? "" : "+notab") + " ";
        }
        for (TWinControl* c : form.CustomButtonList())
            out += c->Name() + (c->TabStop() ? "" : "+notab") + " ";
        return out;
    }

    // A client point on the first link found along the top line of the rectangle; (-1, -1) for none.
    static TPoint LinkPoint(TKvxMessageForm& form, const TRect& r) {
        // Probes one row, 4 pixels below the top, so a link on a later line is not found. The
        // answer lies 3 pixels right of the first hit, to keep a click off the link's very edge.
        for (int x = r.Left; x < r.Right; ++x)
            if (!form.AnchorAt(x, r.Top + 4).empty())
                return TPoint(x + 3, r.Top + 4);
        return TPoint(-1, -1);
    }

    void SavePicture(TKvxMessageForm& form, const std::string& name) {
        auto image = Driver.Render(&form);
        ASSERT_TRUE(image);
        TTestDriver::SavePng(*image, TestOutputDir("dialogs") + "/" + name + ".png");
    }

    TTestDriver Driver;
    std::unique_ptr<TKvxTaskDialog> Dialog;
};

TEST_F(TaskDialogTest, EachButtonReturnsItsIdentifier) {
    struct TCase {
        TCommonButtons Common;
        std::vector<std::string> Custom;
        // The caption to click, accelerator mark included, as the button carries it.
        const char* Click;
        // Common buttons have fixed small identifiers; custom ones count from 100 in list order,
        // so "Second" at index 1 answers 101.
        int Expected;
    };
    const TCase cases[] = {
        {Buttons({cbOK}), {}, "OK", 1},
        {Buttons({cbOK, cbCancel}), {}, "Cancel", 2},
        {Buttons({cbClose}), {}, "&Abort", 3},
        {Buttons({cbRetry, cbCancel}), {}, "&Retry", 4},
        {Buttons({cbYes, cbNo}), {}, "&Yes", 6},
        {Buttons({cbYes, cbNo}), {}, "&No", 7},
        {Buttons({cbOK}), {"First", "Second"}, "Second", 101},
        {0, {"Only"}, "Only", 100},
    };
    for (const TCase& c : cases) {
        Dialog->SetCommonButtons(c.Common);
        // The dialog is shared by the rows; without the clearing, "First" and "Second" would still
        // be there for the row that expects "Only".
        Dialog->CustomButtons()->Clear();
        for (const std::string& s : c.Custom)
            Dialog->CustomButtons()->Add(s);
        // New for each row, so a click reported in one row cannot satisfy the next.
        std::vector<int> clicked;
        Dialog->OnDialogButtonClick = [&](TObject*, int id) { clicked.push_back(id); };
        EXPECT_EQ(Run([&](TKvxMessageForm& form) { Driver.ClickButton(&form, c.Click); }), c.Expected)
            << c.Click;
        // Only custom buttons report their click; common ones just close.
        EXPECT_EQ(clicked, c.Expected >= 100 ? std::vector<int>{c.Expected} : std::vector<int>{}) << c.Click;
        // The component drops its pointer once the modal run is over; a caller must not expect a
        // form after Execute.
        EXPECT_EQ(Dialog->MessageForm, nullptr);
    }
}

TEST_F(TaskDialogTest, WithoutButtonsOneDefaultOKReturnsOne) {
    std::string shown;
    EXPECT_EQ(Run([&](TKvxMessageForm& form) {
                  shown = Flags(form);
                  Driver.PressKey(VK_RETURN);
              }),
              1);
    // The OK button appears although no button was requested, and it is the default, which is why
    // Enter alone ends the dialog with 1.
    EXPECT_EQ(shown, "OK+default ");
}

TEST_F(TaskDialogTest, DefaultButtonChoosesDefaultAndCancelButtons) {
    struct TCase {
        // 0 leaves the choice to the dialog, which takes the first common button in these rows. -1
        // gives no default and also removes the tab stops. Other values are button identifiers,
        // such as 7 for No or 101 for the second custom button.
        int DefaultButton;
        TCommonButtons Common;
        std::vector<std::string> Custom;
        const char* Expected;
        int Enter; // what Enter answers; 0: not tried
    };
    const TCase cases[] = {
        {0, Buttons({cbYes, cbNo}), {}, "Yes+default No+cancel ", 6},
        {0, Buttons({cbOK, cbCancel}), {}, "OK+default Cancel+cancel ", 1},
        {4, Buttons({cbOK, cbRetry}), {}, "OK+default+cancel Retry ", 1},
        {7, Buttons({cbYes, cbNo}), {}, "Yes No+default ", 7},
        {2, Buttons({cbOK, cbCancel}), {}, "OK+cancel Cancel+default+cancel ", 2},
        {-1, Buttons({cbOK, cbCancel}), {"Custom"}, "OK+cancel+notab Cancel+cancel+notab Button0+notab ", 0},
        {101, Buttons({cbOK}), {"A", "B"}, "OK+default+cancel Button0 Button1 ", 101},
    };
    for (const TCase& c : cases) {
        Dialog->SetDefaultButton(c.DefaultButton);
        Dialog->SetCommonButtons(c.Common);
        // Cancelling is allowed in each row, so an OK button can carry the cancel flag too, as the
        // expected texts show.
        Dialog->SetOptions(OptionBit(doAllowDialogCancel));
        Dialog->CustomButtons()->Clear();
        for (const std::string& s : c.Custom)
            Dialog->CustomButtons()->Add(s);
        std::string shown;
        int result = Run([&](TKvxMessageForm& form) {
            shown = Flags(form);
            // The row with -1 has no default button for Enter to press, so the callback closes the
            // form itself and the result goes unchecked.
            if (c.Enter)
                Driver.PressKey(VK_RETURN);
            else
                form.SetModalResult(mrCancel);
        });
        EXPECT_EQ(shown, c.Expected) << c.DefaultButton;
        if (c.Enter) {
            // In the row with 101 the OK button still has the default flag, yet Enter must answer
            // 101: the flag alone does not tell which button Enter presses.
            EXPECT_EQ(result, c.Enter) << c.DefaultButton;
        }
    }
}

TEST_F(TaskDialogTest, EscapeClosesThroughTheOKButtonOnlyWhenCancelIsAllowed) {
    Dialog->SetCommonButtons(Buttons({cbOK}));
    Dialog->SetOptions(OptionBit(doAllowDialogCancel));
    // The answer is OK's own identifier, not the cancel result, because Escape presses the button.
    EXPECT_EQ(Run([&](TKvxMessageForm&) { Driver.PressKey(VK_ESCAPE); }), 1);

    // Without a cancel button the Escape character closes the form as cancelled.
    Dialog->SetCommonButtons(Buttons({cbYes}));
    EXPECT_EQ(Run([&](TKvxMessageForm&) { Driver.PressKey(VK_ESCAPE); }), 2);

    Dialog->SetCommonButtons(Buttons({cbOK}));
    // With no options set, Escape must do nothing at all, so the callback has to press OK
    // afterwards to end the run.
    Dialog->SetOptions(0);
    bool stillShown = false;
    EXPECT_EQ(Run([&](TKvxMessageForm& form) {
                  Driver.PressKey(VK_ESCAPE);
                  // Read between the two inputs, since after the click on OK the form would no
                  // longer show whether Escape had closed it.
                  stillShown = form.Visible() && form.ModalResult() == mrNone;
                  Driver.ClickButton(&form, "OK");
              }),
              1);
    EXPECT_TRUE(stillShown);
}

TEST_F(TaskDialogTest, CtrlCBeepsAndCopiesTheTexts) {
    UI_HEADLESS_ONLY(Driver);
    Dialog->SetTitle("Lumetra");
    Dialog->SetInstruction("Camera lost");
    Dialog->SetContent("The camera stopped answering.");
    // The counter runs on over the backend's life, so the test compares with its earlier value
    // instead of with 1.
    int bells = Driver.Backend().Bells();
    Run([&](TKvxMessageForm& form) {
        Driver.PressKey('C', modControl);
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(Driver.Backend().Bells(), bells + 1);
    // Title, instruction and content are joined in that order with CR LF between them, and no
    // break follows the last.
    EXPECT_EQ(Clipboard()->AsText(), "Lumetra\r\nCamera lost\r\nThe camera stopped answering.");
}

TEST_F(TaskDialogTest, RadioChoiceIsReportedAndSurvivesATextUpdate) {
    Dialog->RadioButtons()->Add("Keep");
    Dialog->RadioButtons()->Add("Replace");
    Dialog->RadioButtons()->Add("Merge");
    std::vector<int> reported;
    Dialog->OnDialogRadioClick = [&](TObject*, int id) { reported.push_back(id); };
    int during = 0;
    EXPECT_EQ(Run([&](TKvxMessageForm& form) {
                  // The first radio button is chosen from the start and counts as 200, before any
                  // click.
                  EXPECT_EQ(Dialog->RadioButtonResult, 200);
                  // Index 2 is "Merge", which gives 200 + 2 = 202.
                  Driver.Click(form.RadioButtonList()[2]);
                  // Changing a text while the form is up lays it out anew; the result is read
                  // right after that to show that the choice is not reset to 200.
                  Dialog->SetContent("Changed while shown");
                  during = Dialog->RadioButtonResult;
                  Driver.ClickButton(&form, "OK");
              }),
              1);
    ASSERT_FALSE(reported.empty());
    // Looks at the last report alone, so the test does not fix how often the handler is called.
    EXPECT_EQ(reported.back(), 202);
    EXPECT_EQ(during, 202);
    EXPECT_EQ(Dialog->RadioButtonResult, 202);

    // Without a default radio button nothing is chosen at first.
    Dialog->SetOptions(OptionBit(doNoDefaultRadioButton));
    Run([&](TKvxMessageForm& form) {
        for (TWinControl* r : form.RadioButtonList())
            EXPECT_FALSE(dynamic_cast<TRadioButton*>(r)->Checked());
        form.SetModalResult(mrOk);
    });
    // The run before left 202 here, so 0 also proves that a new run clears the old choice.
    EXPECT_EQ(Dialog->RadioButtonResult, 0);
}

TEST_F(TaskDialogTest, VerificationBoxReportsItsState) {
    // The caption holds a backslash and the letter n, two characters, not a line break. Other
    // texts of the dialog turn that pair into a new line.
    Dialog->SetVerificationText("Don't ask again\\n");
    std::vector<bool> reported;
    Dialog->OnDialogVerifyClick = [&](TObject*, bool checked) { reported.push_back(checked); };
    std::string caption;
    Run([&](TKvxMessageForm& form) {
        auto* box = dynamic_cast<TCheckBox*>(form.FindComponent("Verification"));
        ASSERT_NE(box, nullptr);
        caption = box->Caption();
        Driver.Click(box);
        form.SetModalResult(mrOk);
    });
    // One click gives one report, with the state after the click.
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_TRUE(Dialog->VerifyResult);
    EXPECT_EQ(caption, "Don't ask again\\n") << "the verification text keeps its escapes";

    // A box checked from the start reports so without a click.
    Dialog->SetOptions(OptionBit(doVerifyChecked));
    // The earlier run left this true; without the reset the check below would pass whatever the
    // option does.
    Dialog->VerifyResult = false;
    Run([&](TKvxMessageForm& form) { form.SetModalResult(mrOk); });
    EXPECT_TRUE(Dialog->VerifyResult);
}

TEST_F(TaskDialogTest, ProgressTimerRunsOnTheClock) {
    Dialog->SetOptions(OptionBit(doProgressBar));
    Dialog->SetProgressBarMax(50);
    int ticks = 0;
    Dialog->OnDialogTimer = [&](TObject*) { ++ticks; };
    // The position is passed by reference: the handler gets the current value and what it leaves
    // there goes to the bar.
    Dialog->OnDialogProgress = [&](TObject*, int& pos, TTaskDialogProgressState&) { pos += 5; };
    int position = 0, max = 0;
    Run([&](TKvxMessageForm& form) {
        ASSERT_NE(form.Timer(), nullptr);
        EXPECT_EQ(form.Timer()->Interval(), 100u);
        // The clock moves 350 ms in steps of 10. At an interval of 100 the timer fires at 100, 200
        // and 300, so there are 3 ticks and the position goes 0, 5, 10, 15.
        Driver.Advance(350, 10);
        position = form.ProgressBar()->Position();
        max = form.ProgressBar()->Max();
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(position, 15);
    EXPECT_EQ(max, 100) << "without OnDialogCreated the bar keeps its own range";

    // The handler does nothing; that it is assigned is enough for the maximum of 50 to reach the
    // bar.
    Dialog->OnDialogCreated = [](TObject*) {};
    Run([&](TKvxMessageForm& form) {
        max = form.ProgressBar()->Max();
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(max, 50);
}

TEST_F(TaskDialogTest, AVetoKeepsTheDialogAndItsInputControl) {
    auto* host = NewForm<TForm>(nullptr);
    // The host form owns the control and the dialog only borrows it for the time it is shown, so
    // freeing the host at the end frees the control too.
    auto* custom = new TEdit(host);
    custom->SetParent(host);
    TKvxInputTaskDialog dialog(nullptr);
    dialog.SetCommonButtons(Buttons({cbOK, cbCancel}));
    dialog.SetInputType(itCustom);
    dialog.SetInputControl(custom);
    dialog.SetInputText("first");
    bool openAfterVeto = false;
    TWinControl* parentAfterVeto = nullptr;
    std::string textAfterVeto;
    int closes = 0;
    dialog.OnDialogClose = [&](TObject*, bool& canClose) {
        // The second close returns without touching canClose and so goes through; a veto each time
        // would leave the dialog open for good.
        if (++closes > 1)
            return;
        canClose = false;
        // Once the refused close is done, look at the dialog and press OK again.
        QueueInMainThread([&] {
            TKvxMessageForm* form = dialog.MessageForm;
            ASSERT_NE(form, nullptr);
            openAfterVeto = form->Visible() && form->ModalResult() == mrNone;
            parentAfterVeto = custom->Parent();
            textAfterVeto = dialog.InputText();
            Driver.ClickButton(form, "OK");
        });
    };
    int result = Run(dialog, [&](TKvxMessageForm& form) {
        // While the dialog shows, the control has moved from its host to the form, and it starts
        // with the dialog's input text.
        EXPECT_EQ(custom->Parent(), &form);
        EXPECT_EQ(custom->Text(), "first");
        custom->SetTextProp("second");
        Driver.ClickButton(&form, "OK");
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(openAfterVeto);
    EXPECT_NE(parentAfterVeto, host) << "a refused close keeps the control on the dialog";
    EXPECT_EQ(closes, 2);
    // The typed text is already available after the refused close, not just after the final one.
    EXPECT_EQ(textAfterVeto, "second");
    // An accepted close hands the control back to its first parent, hidden, so the host does not
    // suddenly display it.
    EXPECT_EQ(custom->Parent(), host);
    EXPECT_FALSE(custom->Visible());
    EXPECT_EQ(dialog.InputText(), "second");
    host->Free();
    EXPECT_EQ(dialog.InputControl(), nullptr) << "a freed input control is forgotten";
}

TEST_F(TaskDialogTest, InputControlsGiveTheirTextBack) {
    TKvxInputTaskDialog dialog(nullptr);
    dialog.SetCommonButtons(Buttons({cbOK}));
    dialog.SetInputText("old");
    Run(dialog, [&](TKvxMessageForm& form) {
        // The input control is found through the focus, which at the same time proves that the
        // user can type at once.
        auto* edit = dynamic_cast<TEdit*>(TTestDriver::FocusedControl());
        ASSERT_NE(edit, nullptr) << "the edit has the focus";
        EXPECT_EQ(edit->Text(), "old");
        edit->SetTextProp("new title");
        Driver.ClickButton(&form, "OK");
    });
    EXPECT_EQ(dialog.InputText(), "new title");

    dialog.SetInputType(itComboList);
    dialog.InputItems()->Add("alpha");
    dialog.InputItems()->Add("beta");
    dialog.SetInputText("beta");
    Run(dialog, [&](TKvxMessageForm& form) {
        auto* combo = dynamic_cast<TComboBox*>(TTestDriver::FocusedControl());
        ASSERT_NE(combo, nullptr);
        // The input text "beta" selects its item: "alpha" is 0 and "beta" is 1.
        EXPECT_EQ(combo->ItemIndex(), 1);
        // The choice is changed so that the text read back cannot be the one put in.
        combo->SetItemIndex(0);
        Driver.ClickButton(&form, "OK");
    });
    EXPECT_EQ(dialog.InputText(), "alpha");
}

TEST_F(TaskDialogTest, LinksOpenThroughTheLinkServiceOrTheHandler) {
    std::vector<std::string> launched;
    // Stands in for the desktop's handler: it records the last argument, taken as the link, and
    // reports success, so nothing is really opened.
    TLinkLauncher old = SetLinkLauncher([&](const std::string&, const std::vector<std::string>& args) {
        launched.push_back(args.empty() ? std::string() : args.back());
        return true;
    });
    struct TCase {
        const char* Href;
        bool Handler;
        const char* Launched; // what reached the desktop's handler
        const char* Handled;  // what reached OnDialogHyperlinkClick
    };
    const TCase cases[] = {
        {"http://x", false, "http://x", ""},
        {"mailto:y", false, "", ""}, // only targets with "://" are opened
        {"file:///etc/passwd", false, "", ""},
        {"local", false, "", ""},
        {"http://x", true, "", "http://x"},
        {"local", true, "", "local"},
    };
    for (const TCase& c : cases) {
        launched.clear();
        std::string handled;
        // Cleared in each row, since a handler left from an earlier row would take the link before
        // the launcher. With a handler set, the launcher gets nothing.
        Dialog->OnDialogHyperlinkClick = nullptr;
        if (c.Handler)
            Dialog->OnDialogHyperlinkClick = [&](TObject*, const std::string& href) { handled = href; };
        // The options are left alone here: links of the footer work without doHyperlinks, unlike
        // those of the content.
        Dialog->SetFooter(std::string("See <a href=\"") + c.Href + "\">the help page</a>.");
        Run([&](TKvxMessageForm& form) {
            TPoint hit = LinkPoint(form, form.FooterRect());
            ASSERT_GE(hit.X, 0) << c.Href;
            EXPECT_EQ(form.AnchorAt(hit.X, hit.Y), c.Href);
            Driver.Click(&form, hit);
            form.SetModalResult(mrOk);
        });
        EXPECT_EQ(launched.empty() ? std::string() : launched.front(), c.Launched) << c.Href;
        EXPECT_EQ(handled, c.Handled) << c.Href;
    }
    // The replacement refers to a local vector of this test, so the former launcher has to be back
    // before the test ends.
    SetLinkLauncher(old);
}

TEST_F(TaskDialogTest, LayoutFollowsTheMessageFont) {
    Dialog->SetCommonButtons(Buttons({cbOK}));
    Dialog->SetIcon(tiError);
    Dialog->SetInstruction("Short");
    // These take copies of the form's measures, as the form can't be asked once Run has returned.
    TRect bounds;
    int clientWidth = 0, hm = 0, vm = 0, bh = 0;
    TPoint instr;
    Run([&](TKvxMessageForm& form) {
        bounds = form.BoundsRect();
        clientWidth = form.ClientWidth();
        hm = form.HorzMargin();
        vm = form.VertMargin();
        bh = form.ButtonHeight();
        auto* label = dynamic_cast<TLabel*>(form.FindComponent("Instr"));
        instr = TPoint(label->Left(), label->Top());
        form.SetModalResult(mrOk);
    });
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(Screen->MenuFont());
    TSize extent = measure.Canvas()->TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of a character over the 52 letters, the base for the horizontal measures;
    // the text height is the base for the vertical ones.
    int ave = extent.cx / 52;
    // Margins are given in dialog units, a quarter of the average width or an eighth of the
    // height, with half a unit added for rounding. With an average width of 6 the margin is (48 +
    // 2) / 4 = 12; with a height of 15 the button is (210 + 4) / 8 = 26 high.
    EXPECT_EQ(hm, (8 * ave + 2) / 4);
    EXPECT_EQ(vm, (8 * extent.cy + 4) / 8);
    EXPECT_EQ(bh, (14 * extent.cy + 4) / 8);
    EXPECT_EQ(clientWidth, 350) << "a short dialog keeps the minimum width";
    // Margin, spacing of 10 units and the 32-pixel icon add up: at an average width of 6 that is
    // 12 + 15 + 32 = 59.
    EXPECT_EQ(instr, TPoint(hm + (10 * ave + 2) / 4 + 32, vm)) << "the instruction stands beside the icon";
    // Each half is divided by itself, in integers, as the dialog does it; combining them into one
    // division could differ by a pixel for odd sizes.
    EXPECT_EQ(bounds.Left, Screen->Width() / 2 - bounds.Width() / 2);
    EXPECT_EQ(bounds.Top, Screen->Height() / 2 - bounds.Height() / 2);

    // A caption wider than the screen is held to the screen, frame and all.
    Dialog->SetTitle(std::string(600, 'W'));
    int windowWidth = 0;
    Run([&](TKvxMessageForm& form) {
        clientWidth = form.ClientWidth();
        windowWidth = form.Width();
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(windowWidth, Screen->Width());
    EXPECT_LE(clientWidth, Screen->Width() - 2 * GetSystemMetrics(SM_CYEDGE));
    EXPECT_GT(clientWidth, Screen->Width() / 2) << "the text keeps the room the screen has";
}

TEST_F(TaskDialogTest, CommandLinksCloseWithTheirIdentifierAndAccelerator) {
    Dialog->SetOptions(OptionBit(doCommandLinks));
    Dialog->SetIcon(tiQuestion);
    // The part before the escape is the link's caption and the rest its note; the ampersand marks
    // the key that presses it.
    Dialog->CustomButtons()->Add("&Save the frames\\nWrites them to the chosen file");
    Dialog->CustomButtons()->Add("&Discard\\nThe frames are lost");
    std::vector<int> clicked;
    Dialog->OnDialogButtonClick = [&](TObject*, int id) { clicked.push_back(id); };
    // Two different start values, so the comparison fails if the callback never fills them in.
    int left = -1, contentLeft = -2;
    EXPECT_EQ(Run([&](TKvxMessageForm& form) {
                  left = form.CustomButtonList()[0]->Left();
                  contentLeft = form.FindComponent("Instr")
                                    ? static_cast<TControl*>(form.FindComponent("Instr"))->Left()
                                    : -1;
                  Driver.Click(form.CustomButtonList()[1]);
              }),
              101);
    EXPECT_EQ(clicked, std::vector<int>{101});
    EXPECT_EQ(left, contentLeft) << "links start at the content's left edge beside an icon";

    clicked.clear();
    // The plain letter is enough, without Alt, and the result matches a click on the first link,
    // its report to the handler included.
    EXPECT_EQ(Run([&](TKvxMessageForm&) { Driver.PressKey('S'); }), 100);
    EXPECT_EQ(clicked, std::vector<int>{100});
}

TEST(TaskDialogCaption, SplitsAtEscapesAndLineBreaks) {
    struct TCase {
        const char* Text;
        // A doubled backslash in a case is the two-character escape as a user types it; single
        // ones are real line breaks. Spaces around an escape are dropped, and an escape at the end
        // still yields an empty last row.
        std::vector<std::string> Lines;
    };
    const TCase cases[] = {
        {"One line", {"One line"}},
        {"Head\\nnote", {"Head", "note"}},
        {"Head \\n  note  \\nmore", {"Head", "note", "more"}},
        {"Head\r\nnote", {"Head", "note"}},
        {"Head\nnote", {"Head", "note"}},
        {"Head\\n", {"Head", ""}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines;
        SplitCaptionRows(c.Text, lines);
        EXPECT_EQ(lines, c.Lines) << c.Text;
    }
}

TEST(TaskDialogComponent, PublishesItsPropertiesWithTheirDefaults) {
    TKvxTaskDialog dialog(nullptr);
    EXPECT_EQ(GetStrProp(&dialog, "Version"), "1.5.0.6");
    // Writing the version is accepted without an error and has no effect, so a layout with another
    // version string can still be read.
    SetStrProp(&dialog, "Version", "9.9");
    EXPECT_EQ(dialog.Version(), "1.5.0.6");
    EXPECT_EQ(dialog.DefaultRadioButton(), 200);
    EXPECT_EQ(dialog.NonNativeMinFormWidth(), 350);
    EXPECT_TRUE(IsPublishedProp(&dialog, "RadioButtons"));
    TKvxInputTaskDialog input(nullptr);
    EXPECT_EQ(input.InputType(), itEdit);
    EXPECT_EQ(input.Options(), OptionBit(doAllowDialogCancel));
    // The input dialog hides some properties that the plain dialog publishes, so a layout or
    // inspector does not offer them there.
    EXPECT_FALSE(IsPublishedProp(&input, "RadioButtons"));
    EXPECT_FALSE(IsPublishedProp(&input, "OnDialogTimer"));
    EXPECT_TRUE(IsPublishedProp(&input, "OnDialogInputGetText"));
}

} // namespace

namespace {

// Pictures for people: each kind of dialog rendered while it shows, with a few pixels that show it was
// drawn at all (the grey band under the buttons, the blue instruction).
TEST_F(TaskDialogTest, PicturesOfTheDialogs) {
    UI_HEADLESS_ONLY(Driver);
    struct TCase {
        const char* Name;
        // Takes the common base class, so a setup sets just what all kinds of task dialog share.
        std::function<void(TCustomKvxTaskDialog&)> Setup;
        bool Band;
    };
    const TCase cases[] = {
        {"taskdialog-error",
         [](TCustomKvxTaskDialog& d) {
             d.SetTitle("Error");
             d.SetIcon(tiError);
             d.SetCommonButtons(Buttons({cbOK}));
             d.SetInstruction("The frame file could not be read");
             d.SetContent("The file ends in the middle of a frame.\\nOpen another file or record again.");
         },
         true},
        {"taskdialog-question",
         [](TCustomKvxTaskDialog& d) {
             d.SetTitle("Confirm");
             d.SetIcon(tiQuestion);
             d.SetCommonButtons(Buttons({cbYes, cbNo}));
             d.SetInstruction("Delete the selected series?");
             d.SetContent("The series and their marks are removed from the chart.");
         },
         true},
        {"taskdialog-commandlinks",
         [](TCustomKvxTaskDialog& d) {
             d.SetTitle("Unsaved frames");
             d.SetIcon(tiWarning);
             d.SetOptions(OptionBit(doCommandLinks));
             d.SetCommonButtons(Buttons({cbCancel}));
             d.SetInstruction("The recorded frames are not saved");
             d.CustomButtons()->Add("&Save the frames\\nWrites them to the file chosen next");
             d.CustomButtons()->Add("&Discard them\\nThe frames of this run are lost");
         },
         true},
        {"taskdialog-radio-verify-expanded-footer",
         [](TCustomKvxTaskDialog& d) {
             d.SetTitle("Import");
             d.SetIcon(tiInformation);
             d.SetOptions(OptionBit(doExpandedDefault) | OptionBit(doHyperlinks));
             d.SetCommonButtons(Buttons({cbOK, cbCancel}));
             d.SetInstruction("How should the frames be imported?");
             d.SetContent("Frames with the same number <b>already exist</b>.");
             d.RadioButtons()->Add("Keep the existing frames");
             d.RadioButtons()->Add("Replace them");
             d.SetDefaultRadioButton(201);
             d.SetVerificationText("Do this for all conflicts");
             d.SetExpandedText("12 frames of 40 have numbers that are taken.");
             d.SetExpandControlText("Hide details");
             d.SetCollapsControlText("Show details");
             d.SetFooter("See <a href=\"https://example.org/import\">importing frames</a>.");
             d.SetFooterIcon(tfiInformation);
         },
         true},
        {"taskdialog-progress",
         [](TCustomKvxTaskDialog& d) {
             d.SetTitle("Export");
             d.SetIcon(tiInformation);
             d.SetOptions(OptionBit(doProgressBar));
             d.SetCommonButtons(Buttons({cbCancel}));
             d.SetInstruction("Exporting frames");
             d.SetContent("Frame 40 of 100");
             d.OnDialogProgress = [](TObject*, int& pos, TTaskDialogProgressState&) { pos = 40; };
         },
         true},
    };
    for (const TCase& c : cases) {
        // A new dialog for each picture, so no icon, button or option of one case leaks into the
        // next.
        TKvxTaskDialog dialog(nullptr);
        c.Setup(dialog);
        Run(dialog, [&](TKvxMessageForm& form) {
            // One timer interval passes, which gives the progress case its tick: its handler sets
            // the position to 40 before the picture is taken.
            Driver.Advance(100, 10);
            SavePicture(form, c.Name);
            auto image = Driver.Render(&form);
            // The window's corner in client coordinates, so the values are zero or negative. With
            // a frame 3 wide and a caption 25 high it is (-3, -25), and client point (0, 0)
            // becomes image pixel (3, 25).
            TPoint origin = form.ScreenToClient(TPoint(form.Left(), form.Top()));
            // The client area starts inside the frame: find the pixel of a client point in the image.
            auto at = [&](int x, int y) { return TTestDriver::PixelOf(*image, x - origin.X, y - origin.Y); };
            // Taken 3 pixels from the right edge, on the first row of the band, where no button
            // should cover the ground.
            EXPECT_EQ(at(form.ClientWidth() - 3, form.BandTop()), TColor(0xF0F0F0)) << c.Name << " band";
            EXPECT_EQ(at(form.ClientWidth() / 2, 2), clWhite) << c.Name << " face";
            // Searches the instruction's rectangle for one pixel in the pure text colour; the flag
            // in both loop conditions ends the search at the first hit. Smoothed edges don't
            // match, so a single full pixel has to suffice.
            bool blue = false;
            auto* instr = static_cast<TControl*>(form.FindComponent("Instr"));
            for (int x = instr->Left(); x < instr->Left() + instr->Width() && !blue; ++x)
                for (int y = instr->Top(); y < instr->Top() + instr->Height() && !blue; ++y)
                    blue = at(x, y) == TColor(0xC45300);
            EXPECT_TRUE(blue) << c.Name << " instruction";
            form.SetModalResult(mrCancel);
        });
    }

    const TInputType inputs[] = {itEdit, itComboEdit, itDate};
    // Runs parallel to the input types: the same index gives the kind of input and the name of its
    // picture.
    const char* names[] = {"taskdialog-input-edit", "taskdialog-input-combo", "taskdialog-input-date"};
    for (int i = 0; i < 3; ++i) {
        TKvxInputTaskDialog dialog(nullptr);
        dialog.SetTitle("Options");
        dialog.SetIcon(tiQuestion);
        dialog.SetCommonButtons(Buttons({cbOK, cbCancel}));
        dialog.SetInstruction("Sample Title");
        dialog.SetContent("Please input a new Title:");
        dialog.SetVerificationText("Only positive Values");
        dialog.SetInputType(inputs[i]);
        dialog.InputItems()->Add("Intensity");
        dialog.InputItems()->Add("Position");
        dialog.SetInputText("Intensity");
        Run(dialog, [&](TKvxMessageForm& form) {
            SavePicture(form, names[i]);
            form.SetModalResult(mrCancel);
        });
    }
}

} // namespace

namespace {

// The chart window's two dialogs as its layout stores them come back with those values, and a written
// layout reads back to the same text.
TEST(TaskDialogLayout, ChartWindowDialogsRoundTrip) {
    // There is no fixture here, so the test keeps its own driver alive while the forms exist.
    TTestDriver driver;
    const std::string text = "object Form1: TForm\n"
                             "  object KvxTaskDialog1: TKvxTaskDialog\n"
                             "    CommonButtons = [cbOK]\n"
                             "    DefaultButton = 0\n"
                             "    DefaultRadioButton = 200\n"
                             "    Icon = tiError\n"
                             "    Title = 'Error'\n"
                             "    Options = [doAllowDialogCancel]\n"
                             "  end\n"
                             "  object KvxInputTaskDialog1: TKvxInputTaskDialog\n"
                             "    CommonButtons = [cbOK, cbCancel]\n"
                             "    Icon = tiQuestion\n"
                             "    InputType = itEdit\n"
                             "    Title = 'Options'\n"
                             "    Instruction = 'Sample Title'\n"
                             "    Content = 'Please input a new Title:'\n"
                             "    VerificationText = 'Only positive Values'\n"
                             "  end\n"
                             "end\n";
    // The form belongs to the application, but the test deletes it itself, so forms do not pile up
    // until the application ends.
    auto load = [](const std::string& t) {
        auto* form = NewForm<TForm>(Application);
        ReadComponentFromText(t, form);
        return form;
    };
    TForm* first = load(text);
    auto* plain = dynamic_cast<TKvxTaskDialog*>(first->FindComponent("KvxTaskDialog1"));
    auto* input = dynamic_cast<TKvxInputTaskDialog*>(first->FindComponent("KvxInputTaskDialog1"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(plain->CommonButtons(), Buttons({cbOK}));
    EXPECT_EQ(plain->Icon(), tiError);
    EXPECT_EQ(plain->Title(), "Error");
    EXPECT_EQ(plain->Options(), OptionBit(doAllowDialogCancel));
    EXPECT_EQ(input->CommonButtons(), Buttons({cbOK, cbCancel}));
    EXPECT_EQ(input->InputType(), itEdit);
    EXPECT_EQ(input->Instruction(), "Sample Title");
    EXPECT_EQ(input->VerificationText(), "Only positive Values");
    const std::string saved = WriteComponentToText(first);
    // Layouts always carry the two default identifiers, whatever their value.
    EXPECT_NE(saved.find("DefaultButton = 0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DefaultRadioButton = 200"), std::string::npos) << saved;
    delete first;
    TForm* second = load(saved);
    // Compares with the first written text, not with the literal above, so the writer may order or
    // add properties as it likes as long as a second pass changes nothing.
    EXPECT_EQ(WriteComponentToText(second), saved);
    delete second;
}

TEST(TaskDialogOwner, ANonFormOwnerWithoutTheApplicationAsParentIsRefused) {
    TTestDriver driver;
    // A bare component that is no form. It owns the dialog and deletes it when it goes out of
    // scope.
    TComponent owner(nullptr);
    auto* dialog = new TKvxTaskDialog(&owner);
    // Makes Execute look to its owner for the parent form; the owner can't be cast to one, hence
    // the exception.
    dialog->SetApplicationIsParent(false);
    EXPECT_THROW(dialog->Execute(), EInvalidCast);
    // The failure must leave no half-made form behind in the component.
    EXPECT_EQ(dialog->MessageForm, nullptr);
}

} // namespace

namespace {

TEST_F(TaskDialogTest, AltF4DoesNotCloseTheDialog) {
    Dialog->SetCommonButtons(Buttons({cbOK, cbCancel}));
    Dialog->SetOptions(OptionBit(doAllowDialogCancel));
    bool stillShown = false;
    EXPECT_EQ(Run([&](TKvxMessageForm& form) {
                  Driver.PressKey(VK_F4, modAlt);
                  // Both are checked, since a close that has begun may have set the result while
                  // the form is still visible.
                  stillShown = form.Visible() && form.ModalResult() == mrNone;
                  form.SetModalResult(mrOk);
              }),
              1);
    EXPECT_TRUE(stillShown);
}

// Dark pixels of an area: the ink of black text.
int Ink(const std::function<uint32_t(int, int)>& Pixel, const TRect& Area) {
    int ink = 0;
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x) {
            const uint32_t c = Pixel(x, y);
            // The comparison adds 0 or 1. A pixel is dark when its three channels sum to less than
            // 384: a grey of 127 gives 381 and counts, one of 128 gives 384 and does not. The
            // order of the channels plays no part.
            ink += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 128;
        }
    return ink;
}

// A word longer than a line of the content (a refused number of 400 digits) breaks where the line is full:
// the dialog keeps a readable width on the screen and draws every character.
TEST_F(TaskDialogTest, AWordLongerThanALineOfTheContentBreaks) {
    const std::string content = "'" + std::string(400, '8') + "' is not a valid floating point value";
    TRect bounds, text, client;
    // With these start values a callback that never ran fails at the check for more than 1000 dark
    // pixels.
    int drawn = -1, whole = 0;
    // Registered directly instead of through Run, because ExecuteMessage executes the dialog on
    // its own.
    Driver.AnswerNextModal([&](TCustomForm& shown) {
        auto& form = dynamic_cast<TKvxMessageForm&>(shown);
        bounds = form.BoundsRect();
        client = form.ClientRect();
        text = form.ContentRect();
        SavePicture(form, "refused-long-number");
        // The image is of the whole window, frame included.
        auto image = Driver.Render(&form);
        const TPoint origin = TTestDriver::ScreenPoint(&form, TPoint(0, 0));
        // The distance from the window's corner to the client area, added to turn client points
        // into image pixels.
        const int dx = origin.X - bounds.Left, dy = origin.Y - bounds.Top;
        drawn = Ink([&](int x, int y) { return TTestDriver::PixelOf(*image, x + dx, y + dy); }, text);
        // The same text on one line of a bitmap as wide as it needs, in the dialog's font.
        TBitmap line(1, 1);
        line.Canvas()->Font()->Assign(form.Font());
        // The text is measured on a 1 by 1 bitmap first, as the final size of the bitmap depends
        // on the result.
        const TSize size = line.Canvas()->TextExtent(content);
        line.SetSize(size.cx + 8, size.cy);
        line.Canvas()->Brush()->SetColor(clWhite);
        line.Canvas()->FillRect(TRect(0, 0, size.cx + 8, size.cy));
        line.Canvas()->Font()->Assign(form.Font());
        line.Canvas()->TextOut(0, 0, content);
        whole = Ink([&](int x, int y) { return ColorToRGB(line.Canvas()->Pixels(x, y)); },
                    TRect(0, 0, size.cx + 8, size.cy));
        form.SetModalResult(mrOk);
    });
    // Passes title, instruction, buttons, icon and content in one call, on the fixture's dialog.
    ExecuteMessage(*Dialog, "ERROR", "Incorrect value", CommonButtonBit(cbOK), tiError, content);
    EXPECT_LE(bounds.Width(), 600) << "a readable width";
    EXPECT_TRUE(bounds.Left >= 0 && bounds.Right <= Screen->Width()) << "on the screen";
    EXPECT_TRUE(text.Right <= client.Right && text.Bottom <= client.Bottom) << "the text inside the dialog";
    // Guards the comparison below: with hardly any ink in the reference, an empty dialog could
    // come close enough.
    ASSERT_GT(whole, 1000);
    // Allows 2 per cent, so 5000 dark pixels may differ by 100. That leaves room for drawing
    // differences at the breaks but not for a lost line.
    EXPECT_NEAR(drawn, whole, whole / 50) << "every character drawn";
}

TEST_F(TaskDialogTest, TheIconKindDecidesWhereTheTextStarts) {
    struct TCase {
        TTaskDialogIcon Icon;
        // Whether an image component is expected. A blank icon still has one and keeps its room;
        // only tiNotUsed gives the space to the text.
        bool Image;
    };
    const TCase cases[] = {{tiError, true}, {tiBlank, true}, {tiShield, true}, {tiNotUsed, false}};
    for (const TCase& c : cases) {
        Dialog->SetIcon(c.Icon);
        Dialog->SetInstruction("Instruction");
        Dialog->SetContent("Content");
        int instrLeft = 0, contentLeft = 0, hm = 0, hs = 0;
        bool image = false;
        Run([&](TKvxMessageForm& form) {
            image = form.FindComponent("Image") != nullptr;
            instrLeft = static_cast<TControl*>(form.FindComponent("Instr"))->Left();
            contentLeft = form.ContentRect().Left;
            hm = form.HorzMargin();
            hs = form.HorzSpacing();
            form.SetModalResult(mrOk);
        });
        EXPECT_EQ(image, c.Image) << c.Icon;
        // With an image the text starts after margin, spacing and 32 pixels of icon; without one
        // it starts at the margin.
        EXPECT_EQ(instrLeft, c.Image ? hm + hs + 32 : hm) << c.Icon;
        EXPECT_EQ(contentLeft, instrLeft) << c.Icon;
    }
}

TEST_F(TaskDialogTest, CommandLinksStartBesideTheIconOrAtTheEdge) {
    struct TCase {
        TTaskDialogIcon Icon;
        TTaskDialogOptions Options;
        // Whether the link shows a picture. It depends on doCommandLinksNoIcon, not on the
        // dialog's own icon.
        bool Arrow;
    };
    const TCase cases[] = {
        {tiWarning, OptionBit(doCommandLinks), true},
        {tiNotUsed, OptionBit(doCommandLinks), true},
        {tiWarning, OptionBit(doCommandLinks) | OptionBit(doCommandLinksNoIcon), false},
    };
    // Added once, outside the loop: the rows differ in icon and options alone.
    Dialog->CustomButtons()->Add("Save\\nWrites the frames");
    for (const TCase& c : cases) {
        Dialog->SetIcon(c.Icon);
        Dialog->SetOptions(c.Options);
        int left = -1, contentLeft = -1;
        bool arrow = false;
        Run([&](TKvxMessageForm& form) {
            auto* link = dynamic_cast<TTaskDialogButton*>(form.CustomButtonList().at(0));
            ASSERT_NE(link, nullptr);
            left = link->Left();
            contentLeft = form.ContentRect().Left;
            arrow = !link->Picture()->Empty();
            form.SetModalResult(mrOk);
        });
        // Without a dialog icon the links start at the client edge, 0, and not at the margin where
        // the content starts.
        EXPECT_EQ(left, c.Icon == tiNotUsed ? 0 : contentLeft) << c.Icon;
        EXPECT_EQ(arrow, c.Arrow) << c.Options;
    }
}

TEST_F(TaskDialogTest, ExpandedTextFoldsByButtonAndAccelerator) {
    Dialog->SetContent("Content");
    Dialog->SetExpandedText("Details of the run");
    Dialog->SetExpandControlText("&Hide details");
    Dialog->SetCollapsControlText("&Show details");
    std::vector<std::pair<bool, int>> states;
    Run([&](TKvxMessageForm& form) {
        // Records the fold state with the client height. The four calls give the start, then the
        // state after the click, after S and after H.
        auto note = [&] { states.emplace_back(form.Expanded(), form.ClientHeight()); };
        note();
        Driver.Click(static_cast<TControl*>(form.FindComponent("ExpandButton")));
        note();
        Driver.PressKey('S'); // the collapsed caption's accelerator does nothing while expanded
        note();
        // H belongs to "&Hide details", the caption in force while the text is expanded, so this
        // key folds it again.
        Driver.PressKey('H');
        note();
        form.SetModalResult(mrOk);
    });
    ASSERT_EQ(states.size(), 4u);
    EXPECT_FALSE(states[0].first) << "collapsed unless expanded by default";
    EXPECT_TRUE(states[1].first);
    EXPECT_GT(states[1].second, states[0].second) << "the text takes room";
    EXPECT_TRUE(states[2].first);
    EXPECT_FALSE(states[3].first);
    // The height returns to the exact start value, so opening and folding leaves no leftover room.
    EXPECT_EQ(states[3].second, states[0].second);
}

TEST_F(TaskDialogTest, TextsChangedWhileShownRelayTheForm) {
    Dialog->SetInstruction("Short");
    Dialog->SetContent("One line");
    int before = 0, after = 0, widthBefore = 0, widthAfter = 0;
    std::string instr;
    Run([&](TKvxMessageForm& form) {
        before = form.ClientHeight();
        widthBefore = form.ClientWidth();
        Dialog->SetInstruction("A much longer instruction that needs far more room than before");
        Dialog->SetFooter("A footer line");
        // Read straight after the setters, with no message processing between: the new layout has
        // to be complete when a setter returns.
        after = form.ClientHeight();
        widthAfter = form.ClientWidth();
        instr = static_cast<TControl*>(form.FindComponent("Instr"))->Caption();
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(instr, "A much longer instruction that needs far more room than before");
    EXPECT_GT(widthAfter, widthBefore);
    EXPECT_GT(after, before) << "the footer adds a line";
}

} // namespace

namespace {

TEST_F(TaskDialogTest, TheDefaultCommandLinkHasTheFocusAndTakesEnter) {
    Dialog->SetOptions(OptionBit(doCommandLinks));
    Dialog->SetCommonButtons(Buttons({cbCancel}));
    Dialog->CustomButtons()->Add("First");
    Dialog->CustomButtons()->Add("Second");
    // Identifier 101 is the second link, 100 + 1, whose component name counts from 0 and is
    // therefore "Button1".
    Dialog->SetDefaultButton(101);
    std::string focused;
    EXPECT_EQ(Run([&](TKvxMessageForm&) {
                  // The focus is read before Enter is pressed, because that key closes the dialog.
                  TControl* f = TTestDriver::FocusedControl();
                  focused = f ? f->Name() : std::string();
                  Driver.PressKey(VK_RETURN);
              }),
              101);
    EXPECT_EQ(focused, "Button1");
}

TEST_F(TaskDialogTest, OwnerFormCentreIsHonoured) {
    auto* owner = NewForm<TForm>(nullptr);
    owner->SetBounds(100, 80, 900, 700);
    // Owned by the form and freed with it, so the test has no separate call to free the dialog.
    auto* dialog = new TKvxTaskDialog(owner);
    // Needed so that the owner form, and not the application, is the dialog's parent.
    dialog->SetApplicationIsParent(false);
    dialog->SetDialogPosition(dpOwnerFormCenter);
    TRect shown;
    Run(*dialog, [&](TKvxMessageForm& form) {
        shown = form.BoundsRect();
        form.SetModalResult(mrOk);
    });
    // The owner's centre is 100 + 450 = 550 across and 80 + 350 = 430 down. The tolerance of 1
    // covers the halves lost when a size is odd.
    EXPECT_NEAR(shown.Left + shown.Width() / 2, 100 + 900 / 2, 1);
    EXPECT_NEAR(shown.Top + shown.Height() / 2, 80 + 700 / 2, 1);
    owner->Free();
}

} // namespace

namespace {

TEST_F(TaskDialogTest, ContentLinksNeedHyperlinksAndShowTheHandCursor) {
    Dialog->SetContent("Read <a href=\"https://example.org\">the manual</a> first.");
    TPoint plain{0, 0}, linked{0, 0};
    // Each starts with the opposite of the expected cursor, so a move that changes nothing is
    // noticed.
    TCursor over = crDefault, away = crHandPoint;
    Run([&](TKvxMessageForm& form) {
        plain = LinkPoint(form, form.ContentRect());
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(plain, TPoint(-1, -1)) << "without doHyperlinks the content is plain text";

    Dialog->SetOptions(OptionBit(doHyperlinks));
    Run([&](TKvxMessageForm& form) {
        linked = LinkPoint(form, form.ContentRect());
        // The driver moves in screen coordinates, while LinkPoint answers client ones, hence the
        // conversion.
        Driver.MoveTo(TTestDriver::ScreenPoint(&form, linked));
        over = form.Cursor();
        // A point near the client corner, away from the text; the hand cursor has to go again when
        // the mouse leaves the link.
        Driver.MoveTo(TTestDriver::ScreenPoint(&form, TPoint(2, 2)));
        away = form.Cursor();
        form.SetModalResult(mrOk);
    });
    EXPECT_GE(linked.X, 0);
    EXPECT_EQ(over, crHandPoint);
    EXPECT_EQ(away, crDefault);
}

} // namespace
