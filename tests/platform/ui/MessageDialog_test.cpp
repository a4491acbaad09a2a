/*
 * Drives modal message boxes and input prompts through a scripted user, and checks what they show
 * and what they return. A modal call does not return until it is answered, so a test queues a
 * callback with the driver before making the call. The callback runs while the dialog is open,
 * typically copies what it shows into the fixture's fields, and then closes it with a key or a
 * click. Once the call returns, the test compares the result and those fields with what it
 * expects.
 */
#include "platform/ui/MessageDialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using namespace plat;

namespace {

class MessageDialogTest : public ::testing::Test {
protected:
    // Answers the next dialog by pressing a key, noting what it showed.
    void AnswerWithKey(uint16_t key) {
        // The callback runs after this method has returned, so it holds the key by value. It notes
        // the form before pressing, because the key may close it.
        Driver.AnswerNextModal([this, key](TCustomForm& form) {
            Note(form);
            Driver.PressKey(key);
        });
    }
    void AnswerWithClick(const std::string& caption) {
        Driver.AnswerNextModal([this, caption](TCustomForm& form) {
            Note(form);
            Driver.ClickButton(&form, caption);
        });
    }
    // Copies the dialog's state into plain fields, so a test can compare it after the modal call
    // has returned without touching the form again.
    void Note(TCustomForm& form) {
        Caption = form.Caption();
        auto* label = dynamic_cast<TLabel*>(form.FindComponent("Message"));
        // A dialog without a "Message" label leaves an empty text, so the comparison in the test
        // fails instead of a null pointer being read.
        Text = label ? label->Caption() : std::string();
        HasIcon = form.FindComponent("Image") != nullptr;
        TControl* focused = TTestDriver::FocusedControl();
        Focused = focused ? focused->Name() : std::string();
        Bounds = form.BoundsRect();
        // Emptied first, or the names of the previous dialog would stay in front. The names are
        // joined in control order, so a box with Yes and No gives "Yes,No".
        ButtonNames.clear();
        for (int i = 0; i < form.ControlCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(form.Controls(i)))
                ButtonNames += (ButtonNames.empty() ? "" : ",") + b->Name();
    }

    TTestDriver Driver;
    std::string Caption, Text, Focused, ButtonNames;
    bool HasIcon = false;
    // Starts false, so a callback that did not run makes the check fail.
    bool Still = false;
    TRect Bounds;
};

// One key press on one button set. Shown is the expected value of ButtonNames and also labels a
// failing row.
struct TKeyCase {
    TMsgDlgButtons Buttons;
    const char* Shown;
    uint16_t Key;
    int Expected;
};

// The last row shows that the default need not be the first button: Enter on Abort, Retry, Ignore
// answers Retry. Escape on that set has no row because nothing there cancels; the next test covers
// it.
TEST_F(MessageDialogTest, EnterPressesTheDefaultAndEscapeTheCancellingButton) {
    const TKeyCase cases[] = {
        {mbOK, "OK", VK_RETURN, mrOk},
        {mbOK, "OK", VK_ESCAPE, mrOk},
        {mbOKCancel, "OK,Cancel", VK_RETURN, mrOk},
        {mbOKCancel, "OK,Cancel", VK_ESCAPE, mrCancel},
        {mbYesNo, "Yes,No", VK_RETURN, mrYes},
        {mbYesNo, "Yes,No", VK_ESCAPE, mrNo},
        {mbYesNoCancel, "Yes,No,Cancel", VK_RETURN, mrYes},
        {mbYesNoCancel, "Yes,No,Cancel", VK_ESCAPE, mrCancel},
        {mbAbortRetryIgnore, "Abort,Retry,Ignore", VK_RETURN, mrRetry},
    };
    for (const auto& c : cases) {
        // Each pass queues one answer for the one dialog that follows. It has to come first, since
        // MessageDlg blocks until that answer closes the box.
        AnswerWithKey(c.Key);
        EXPECT_EQ(MessageDlg("Proceed?", mtConfirmation, c.Buttons, 0), c.Expected)
            << c.Shown << " " << c.Key;
        EXPECT_EQ(ButtonNames, c.Shown);
    }
}

TEST_F(MessageDialogTest, EscapeDoesNothingWithoutACancellingButton) {
    Driver.AnswerNextModal([this](TCustomForm& form) {
        Driver.PressKey(VK_ESCAPE);
        // Read while the dialog is still open: after the click on Ignore the form has a result,
        // and the effect of Escape could no longer be told apart.
        Still = form.Visible() && form.ModalResult() == mrNone;
        Driver.ClickButton(&form, "Ignore");
    });
    EXPECT_EQ(MessageDlg("Disk error", mtError, mbAbortRetryIgnore, 0), mrIgnore);
    EXPECT_TRUE(Still);
}

TEST_F(MessageDialogTest, EveryButtonAnswersItsResult) {
    // A caption is given as the button holds it, so Yes and No carry the & that marks their
    // accelerator letter. That mark on No is what lets the bare 'N' at the end answer mrNo.
    const std::pair<const char*, int> buttons[] = {{"&Yes", mrYes}, {"&No", mrNo}, {"Cancel", mrCancel}};
    for (auto [caption, result] : buttons) {
        AnswerWithClick(caption);
        EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel, 0), result) << caption;
    }
    const std::pair<const char*, int> ari[] = {{"Abort", mrAbort}, {"Retry", mrRetry}, {"Ignore", mrIgnore}};
    for (auto [caption, result] : ari) {
        AnswerWithClick(caption);
        EXPECT_EQ(MessageDlg("Disk error", mtError, mbAbortRetryIgnore, 0), result) << caption;
    }
    // The accelerator letter alone presses a button.
    AnswerWithKey('N');
    EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel, 0), mrNo);
}

TEST_F(MessageDialogTest, TypesGiveCaptionIconAndTheDefaultButtonHasTheFocus) {
    // The title has to be set before the boxes open, because mtCustom has no caption of its own
    // and falls back to it, as ShowMessage does below.
    Application->SetTitle("Lumetra");
    const std::tuple<TMsgDlgType, const char*, bool> types[] = {{mtWarning, "Warning", true},
                                                                {mtError, "Error", true},
                                                                {mtInformation, "Information", true},
                                                                {mtConfirmation, "Confirm", true},
                                                                {mtCustom, "Lumetra", false}};
    for (auto [type, caption, icon] : types) {
        AnswerWithKey(VK_RETURN);
        // The result is ignored here; the fields filled by Note are what this test compares.
        MessageDlg("Delete Series1 ?", type, mbYesNo, 0);
        EXPECT_EQ(Caption, caption);
        EXPECT_EQ(HasIcon, icon) << caption;
        EXPECT_EQ(Text, "Delete Series1 ?");
        EXPECT_EQ(Focused, "Yes");
    }
    AnswerWithKey(VK_RETURN);
    // The ampersand has to come back unchanged in the label's caption, neither dropped as an
    // accelerator mark nor doubled.
    ShowMessage("Done & dusted");
    EXPECT_EQ(Caption, "Lumetra");
    EXPECT_EQ(Text, "Done & dusted");
    EXPECT_EQ(ButtonNames, "OK");
}

TEST_F(MessageDialogTest, LongTextWrapsAndThePositionCanBeGiven) {
    std::string text;
    // Builds "word0 " to "word39 ": ten words of 6 characters and thirty of 7, 270 in all, too
    // many for one line of a box at most 520 pixels wide.
    for (int i = 0; i < 40; ++i)
        text += "word" + std::to_string(i) + " ";
    int lineHeight = 0;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Note(form);
        auto* label = dynamic_cast<TLabel*>(form.FindComponent("Message"));
        // This is the height of the whole label, not of one line; the check below wants more than
        // 36 pixels.
        lineHeight = label->Height();
        Driver.PressKey(VK_RETURN);
    });
    MessageDlg(text, mtInformation, mbOK, 0);
    EXPECT_LE(Bounds.Width(), 520);
    EXPECT_GT(lineHeight, 3 * 12) << "the text wraps onto several lines";

    AnswerWithKey(VK_RETURN);
    MessageDlgPos("Here", mtWarning, mbOK, 0, 120, 90);
    EXPECT_EQ(Bounds.Left, 120);
    EXPECT_EQ(Bounds.Top, 90);
}

// Dark pixels: the ink of black text.
int Ink(const std::function<TColor(int, int)>& Pixel, int Width, int Height) {
    // Counts the pixels whose three channels sum to less than 384, which is an average below 128.
    // Black sums to 0 and counts; a grey of 128, 128, 128 sums to exactly 384 and does not.
    int ink = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const uint32_t c = Pixel(x, y);
            // The additions bind tighter than the comparison, so the whole sum is compared and
            // each pixel adds 0 or 1.
            ink += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 128;
        }
    return ink;
}

// A word longer than a line (a refused number of 400 digits) breaks where the line is full: the box keeps
// a readable width on the screen and every character of the text is drawn in it.
TEST_F(MessageDialogTest, AWordLongerThanALineBreaksAndTheWholeTextShows) {
    const std::string text =
        "Incorrect value. Reason: '" + std::string(400, '8') + "' is not a valid integer value";
    // No count can be -1, so drawn shows whether the callback got as far as measuring.
    int drawn = -1, whole = 0, lines = 0;
    TRect textRect, client;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Note(form);
        TTestDriver::SavePng(*Driver.RenderScreen(form.BoundsRect()), "messagebox-long-number.png");
        auto* label = dynamic_cast<TLabel*>(form.FindComponent("Message"));
        textRect = label->BoundsRect();
        client = form.ClientRect();
        // Whole lines that fit the label's height, by integer division with the height of one line
        // in the label's own font.
        lines = label->Height() / label->Canvas()->TextHeight("8");
        auto shot = Driver.Render(label);
        drawn = Ink([&](int x, int y) { return TTestDriver::PixelOf(*shot, x, y); }, shot->Width(),
                    shot->Height());
        // The same text on one line of a bitmap as wide as it needs, in the same font and colours.
        TBitmap line(1, 1);
        // The font has to be in place before TextExtent, since the bitmap is sized from that
        // measure. One pixel is enough to measure on.
        line.Canvas()->Font()->Assign(label->Font());
        const TSize size = line.Canvas()->TextExtent(text);
        line.SetSize(size.cx + 8, size.cy);
        line.Canvas()->Brush()->SetColor(label->Color());
        line.Canvas()->FillRect(TRect(0, 0, size.cx + 8, size.cy));
        // Set again after the resize, so the text is drawn in the label's font whatever SetSize
        // did to the canvas.
        line.Canvas()->Font()->Assign(label->Font());
        line.Canvas()->TextOut(0, 0, text);
        // Both counts use the same threshold, font and background, so they differ just by what the
        // wrapping loses or adds. ColorToRGB makes sure that Ink gets plain channels to split.
        whole =
            Ink([&](int x, int y) { return ColorToRGB(line.Canvas()->Pixels(x, y)); }, size.cx + 8, size.cy);
        // Comes last, because everything above reads the live label.
        Driver.PressKey(VK_RETURN);
    });
    MessageDlg(text, mtError, mbOK, 0);
    EXPECT_EQ(Text, text);
    EXPECT_LE(Bounds.Width(), 520) << "a readable width";
    const TRect screen = Screen->WorkAreaRect();
    EXPECT_TRUE(Bounds.Left >= screen.Left && Bounds.Right <= screen.Right && Bounds.Top >= screen.Top &&
                Bounds.Bottom <= screen.Bottom)
        << "on the screen";
    EXPECT_TRUE(textRect.Left >= 0 && textRect.Right <= client.Right && textRect.Bottom <= client.Bottom)
        << "the text inside the box";
    EXPECT_GE(lines, 5) << "the number runs over several lines";
    // Stops here if the reference has hardly any ink, since two nearly blank pictures would agree
    // and prove nothing.
    ASSERT_GT(whole, 1000);
    // The tolerance is two percent: 5000 dark pixels allow 100 either way. One missing line out of
    // ten would cost about a tenth and fail.
    EXPECT_NEAR(drawn, whole, whole / 50) << "every character drawn";

    // A text too long for the screen at that width takes the screen's width and stays on the screen.
    AnswerWithKey(VK_RETURN);
    MessageDlg(std::string(40000, '8'), mtError, mbOK, 0);
    EXPECT_GT(Bounds.Width(), 520);
    EXPECT_TRUE(Bounds.Left >= screen.Left && Bounds.Right <= screen.Right && Bounds.Top >= screen.Top &&
                Bounds.Bottom <= screen.Bottom)
        << "on the screen";
}

struct TBoxCase {
    uint32_t Flags;
    const char* Shown;
    uint16_t Key;
    int Expected;
};

// Enter follows MB_DEFBUTTON2 or MB_DEFBUTTON3, and without them presses the first button. So
// MB_ABORTRETRYIGNORE answers IDABORT here, where MessageDlg with the same buttons answers Retry.
TEST_F(MessageDialogTest, MessageBoxFlagsChooseButtonsDefaultAndIcon) {
    const TBoxCase cases[] = {
        {MB_OK, "OK", VK_ESCAPE, IDOK},
        {MB_OKCANCEL, "OK,Cancel", VK_ESCAPE, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, "OK,Cancel", VK_RETURN, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, "Yes,No", VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, "Yes,No", VK_RETURN, IDNO},
        {MB_YESNO, "Yes,No", VK_ESCAPE, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, "Yes,No,Cancel", VK_RETURN, IDCANCEL},
        {MB_YESNOCANCEL, "Yes,No,Cancel", VK_ESCAPE, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, "Abort,Retry,Ignore", VK_RETURN, IDABORT},
        {MB_RETRYCANCEL | MB_ICONWARNING, "Retry,Cancel", VK_RETURN, IDRETRY},
    };
    for (const auto& c : cases) {
        AnswerWithKey(c.Key);
        EXPECT_EQ(Application->MessageBox("Text", "Caption", c.Flags), c.Expected) << c.Shown;
        EXPECT_EQ(ButtonNames, c.Shown);
        EXPECT_EQ(Caption, "Caption");
        // The expected icon is worked out from the flags, so the table needs no column for it:
        // MB_YESNO alone gives false, MB_YESNO | MB_ICONQUESTION gives true.
        EXPECT_EQ(HasIcon, (c.Flags & MB_ICONMASK) != 0) << c.Shown;
    }
    AnswerWithKey(VK_RETURN);
    MessageBox(nullptr, "No owner", "", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    // An empty caption is replaced by "Error".
    EXPECT_EQ(Caption, "Error");
}

TEST_F(MessageDialogTest, ExceptionsReachingTheApplicationShowAnErrorBox) {
    Application->SetTitle("Lumetra");
    AnswerWithKey(VK_RETURN);
    EConvertError e("'abc' is not a valid integer value");
    Application->ShowException(e);
    EXPECT_EQ(Caption, "Lumetra");
    // The exception's message has no full stop; ShowException adds one.
    EXPECT_EQ(Text, "'abc' is not a valid integer value.");
    EXPECT_TRUE(HasIcon);
}

TEST_F(MessageDialogTest, InputQueryAnswersTheTextOnlyWhenConfirmed) {
    std::string value = "FRAME 3";
    // Note looks for a label named "Message", but here the label is named "Prompt" and the edit
    // "Value", so the callback reads them itself.
    Driver.AnswerNextModal([this](TCustomForm& form) {
        Caption = form.Caption();
        auto* prompt = dynamic_cast<TLabel*>(form.FindComponent("Prompt"));
        Text = prompt->Caption();
        TControl* focused = TTestDriver::FocusedControl();
        Focused = focused ? focused->Name() : "";
        Driver.Type("Peaks"); // replaces the selected text
        Driver.PressKey(VK_RETURN);
    });
    EXPECT_TRUE(InputQuery("Change group name", "Group name:", value));
    EXPECT_EQ(value, "Peaks");
    EXPECT_EQ(Caption, "Change group name");
    EXPECT_EQ(Text, "Group name:");
    EXPECT_EQ(Focused, "Value");

    // value still holds "Peaks" from the confirmed query, so the check after Escape shows that the
    // typed "Other" was thrown away.
    Driver.AnswerNextModal([this](TCustomForm&) {
        Driver.Type("Other");
        Driver.PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(InputQuery("Change group name", "Group name:", value));
    EXPECT_EQ(value, "Peaks");

    Driver.AnswerNextModal([this](TCustomForm& form) { Driver.ClickButton(&form, "Cancel"); });
    EXPECT_EQ(InputBox("Title", "Name:", "keep"), "keep");
    Driver.AnswerNextModal([this](TCustomForm& form) {
        // End drops the selection and puts the caret after "keep", so typing "er" gives "keeper".
        // Without it the typed letters would replace the selected text.
        Driver.PressKey(VK_END);
        Driver.Type("er");
        Driver.ClickButton(&form, "OK");
    });
    EXPECT_EQ(InputBox("Title", "Name:", "keep"), "keeper");
}

TEST_F(MessageDialogTest, Screenshots) {
    const std::pair<TMsgDlgType, const char*> types[] = {{mtWarning, "messagebox-warning.png"},
                                                         {mtError, "messagebox-error.png"},
                                                         {mtInformation, "messagebox-information.png"},
                                                         {mtConfirmation, "messagebox-confirmation.png"}};
    for (auto [type, file] : types) {
        // A lambda cannot capture a structured binding before C++20, so the callback gets its own
        // copy of this string.
        std::string name = file;
        Driver.AnswerNextModal([&, name](TCustomForm& form) {
            auto image = Driver.RenderScreen(form.BoundsRect());
            TTestDriver::SavePng(*image, name);
            // The icon shows left of the text.
            auto* icon = dynamic_cast<TControl*>(form.FindComponent("Image"));
            ASSERT_NE(icon, nullptr);
            int coloured = 0;
            auto shot = Driver.Render(icon);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    coloured += TTestDriver::PixelOf(*shot, x, y) != ColorToRGB(clBtnFace);
            // The icon area is 32 by 32, or 1024 pixels, so about a fifth of them must differ from
            // the plain button face.
            EXPECT_GT(coloured, 200) << name;
            Driver.PressKey(VK_RETURN);
        });
        MessageDlg("The chart document could not be read.\nDo you want to try again?", type, mbYesNoCancel,
                   0);
    }
}

} // namespace
