/*
 * Runs TFontDialog with simulated clicks and keys and checks the font it hands back, its warnings
 * and its place on the screen. Execute blocks until the dialog closes, so every answer is queued
 * beforehand: first the one for the dialog, then one for each warning it is expected to raise.
 * Answers run in that order, those for warnings nested inside the key press that caused them. The
 * fixture's helpers find controls by component name, and Messages gathers the warning texts in the
 * order they appeared.
 */
#include "platform/ui/FontDialog.h"

#include <gtest/gtest.h>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Screen.h"

using namespace plat;

namespace {

class FontDialogTest : public ::testing::Test {
protected:
    // The cast gives null both for a name that is not there and for a control of another type; the
    // failure then prints the name.
    template <class T> static T* Find(TCustomForm& form, const char* name) {
        auto* c = dynamic_cast<T*>(form.FindComponent(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Replaces the whole text, since typing goes over the selection. It does not press Enter, so
    // several fields can be set before one check.
    void SetEdit(TCustomForm& form, const char* name, const std::string& text) {
        auto* e = Find<TEdit>(form, name);
        e->SetFocus();
        e->SelectAll();
        Driver.Type(text);
    }
    void ClickItem(TCustomForm& form, const char* list, const std::string& text) {
        auto* l = Find<TListBox>(form, list);
        int i = l->Items()->IndexOf(text);
        // This leaves only the helper when the text is missing; the calling test carries on.
        ASSERT_GE(i, 0) << text;
        // Scrolling must come before ItemRect, or the rectangle of a row further down the list
        // would lie outside the visible part and the click would miss it.
        l->MakeVisible(i);
        TRect r = l->ItemRect(i);
        Driver.Click(l, TPoint(r.Left + 10, (r.Top + r.Bottom) / 2));
    }
    // Queues one answer, which notes the warning's text and closes it with Enter. Call it once per
    // expected warning, after the dialog's own answer has been queued.
    void AnswerMessage() {
        Driver.AnswerNextModal([this](TCustomForm& box) {
            Messages.push_back(dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption());
            Driver.PressKey(VK_RETURN);
        });
    }

    TTestDriver Driver;
    std::vector<std::string> Messages;
};

// A dialog asked for by a form embedded in another (an editor's page) opens centred on that page, where
// it is on the screen, not around the screen's corner.
TEST_F(FontDialogTest, OpensCentredOnAnEmbeddedOwner) {
    auto* host = NewForm<TForm>(nullptr);
    host->SetBounds(300, 200, 500, 400);
    auto* page = NewForm<TForm>(host);
    page->SetBorderStyle(bsNone);
    page->SetParent(host);
    // These bounds are relative to the host, not the screen, which is why the expected centre goes
    // through ClientToScreen below.
    page->SetBounds(10, 10, 300, 200);
    host->Show();
    page->Show();
    Driver.Pump();
    auto* dialog = new TFontDialog(page);
    TPoint centre;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        const TRect r = form.BoundsRect();
        centre = TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Driver.PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(dialog->Execute());
    const TPoint pageCentre = page->ClientToScreen(TPoint(page->ClientWidth() / 2, page->ClientHeight() / 2));
    // The centres come from whole-number halving, which drops a half for odd sums (301 / 2 gives
    // 150), so a small difference is allowed.
    EXPECT_NEAR(centre.X, pageCentre.X, 2);
    EXPECT_NEAR(centre.Y, pageCentre.Y, 2);
    // The page was made with the host as its owner and the dialog with the page, so this one
    // delete is the cleanup for all three.
    delete host;
}

TEST_F(FontDialogTest, ChoosesFamilyStyleSizeAndEffects) {
    ASSERT_GT(Screen->Fonts()->Count(), 1);
    TStrings* fonts = Screen->Fonts();
    // Takes a family that is installed, since the name has to be found in the list to be clicked.
    const std::string family = fonts->IndexOf("DejaVu Sans") >= 0 ? "DejaVu Sans" : fonts->Get(0);
    TFontDialog dialog(nullptr);
    dialog.Font()->SetName("Tahoma");
    dialog.Font()->SetSize(8);
    dialog.Font()->SetStyle(fsBold);
    std::string face, style, size, colour;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        // These four reads come before any change, so they show how the dialog presents the font
        // it was given.
        face = Find<TEdit>(form, "FaceEdit")->Text();
        style = Find<TEdit>(form, "StyleEdit")->Text();
        size = Find<TEdit>(form, "SizeEdit")->Text();
        colour = Find<TComboBox>(form, "ColorCombo")->Text();
        ClickItem(form, "FaceList", family);
        ClickItem(form, "StyleList", "Bold Italic");
        SetEdit(form, "SizeEdit", "14");
        Driver.Click(Find<TControl>(form, "UnderlineCheck"));
        auto* colours = Find<TComboBox>(form, "ColorCombo");
        colours->SetFocus();
        // The count relies on the order of the colour list: nine steps down from the first
        // selection, so a colour inserted before Red would change the result.
        for (int i = 0; i < 9; ++i)
            Driver.PressKey(VK_DOWN); // Black … Red
        TTestDriver::SavePng(*Driver.RenderScreen(form.BoundsRect()), "font-dialog.png");
        Driver.ClickButton(&form, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(face, "Tahoma");
    EXPECT_EQ(style, "Bold");
    EXPECT_EQ(size, "8");
    EXPECT_EQ(colour, "Black") << "the window-text colour";
    EXPECT_EQ(dialog.Font()->Name(), family);
    EXPECT_EQ(dialog.Font()->Size(), 14);
    // Bold and italic come from the style list and underline from the check box; the result joins
    // both sources in one set.
    EXPECT_EQ(dialog.Font()->Style(), fsBold | fsItalic | fsUnderline);
    EXPECT_EQ(dialog.Font()->Color(), clRed);

    // Typing selects the first family with that start; Escape changes nothing. A colour none of the
    // named ones shows as "Custom".
    dialog.Font()->SetColor(RGB(1, 2, 3));
    Driver.AnswerNextModal([&](TCustomForm& form) {
        colour = Find<TComboBox>(form, "ColorCombo")->Text();
        // With "DejaVu Sans" this types "De". Another family may share that start and be listed
        // earlier, so only the first two letters are compared afterwards.
        SetEdit(form, "FaceEdit", family.substr(0, 2));
        auto* list = Find<TListBox>(form, "FaceList");
        face = list->ItemIndex() >= 0 ? list->Items()->Get(list->ItemIndex()) : "";
        Driver.PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(colour, "Custom");
    EXPECT_EQ(face.substr(0, 2), family.substr(0, 2));
    // Still the size from the first run: the same dialog object is used again and Escape left its
    // font alone.
    EXPECT_EQ(dialog.Font()->Size(), 14);
}

TEST_F(FontDialogTest, SizeAndFamilyAreChecked) {
    TFontDialog dialog(nullptr);
    dialog.Font()->SetName(Screen->Fonts()->Get(0));
    dialog.Font()->SetSize(10);
    dialog.SetOptions(fdEffects | fdLimitSize | fdForceFontExist);
    // Both limits are included: the size list runs from 8 to 12, and 12 is accepted below.
    dialog.SetMinFontSize(8);
    dialog.SetMaxFontSize(12);
    std::vector<std::string> sizes;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        auto* list = Find<TListBox>(form, "SizeList");
        for (int i = 0; i < list->Count(); ++i)
            sizes.push_back(list->Items()->Get(i));
        // Each refused Enter leaves the dialog open, so the next value can be tried in the same
        // run.
        SetEdit(form, "SizeEdit", "20");
        Driver.PressKey(VK_RETURN);
        SetEdit(form, "SizeEdit", "big");
        Driver.PressKey(VK_RETURN);
        // The size has to be valid again here, so that the next Enter fails on the family alone.
        SetEdit(form, "SizeEdit", "12");
        SetEdit(form, "FaceEdit", "No Such Family");
        Driver.PressKey(VK_RETURN);
        // Puts an installed family back, after which the last Enter passes every check and closes
        // the dialog.
        ClickItem(form, "FaceList", Find<TListBox>(form, "FaceList")->Items()->Get(0));
        Driver.PressKey(VK_RETURN);
    });
    AnswerMessage();
    AnswerMessage();
    AnswerMessage();
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(sizes, (std::vector<std::string>{"8", "9", "10", "11", "12"}));
    EXPECT_EQ(Messages,
              (std::vector<std::string>{"Size: '20' is out of range: enter a whole number from 8 to 12",
                                        "Size: 'big' is not a valid integer value",
                                        "There is no font with that name.\nChoose a font from the list of "
                                        "fonts."}));
    EXPECT_EQ(dialog.Font()->Size(), 12);
}

TEST_F(FontDialogTest, WithoutEffectsTheyAreKept) {
    TFontDialog dialog(nullptr);
    // With no options set there is no effects group, and a family that is not installed is
    // accepted.
    dialog.SetOptions(0);
    dialog.Font()->SetName("Some Family");
    dialog.Font()->SetStyle(fsUnderline);
    dialog.Font()->SetColor(clBtnText);
    bool hasEffects = true;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        hasEffects = form.FindComponent("EffectsGroup") != nullptr;
        // Typed in lower case on purpose: the style is recognised whatever its case.
        SetEdit(form, "StyleEdit", "italic");
        Driver.PressKey(VK_RETURN);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(hasEffects);
    EXPECT_EQ(dialog.Font()->Name(), "Some Family") << "a typed family is taken without fdForceFontExist";
    // Italic was typed, while underline had no control to show it and must come through from the
    // font as it was.
    EXPECT_EQ(dialog.Font()->Style(), fsItalic | fsUnderline);
    EXPECT_EQ(dialog.Font()->Color(), clBtnText);
}

// The dialog's own form freed while one of its warnings shows (a timer of the program closing every
// window): nothing of it is touched afterwards, it is freed once, and the dialog answers cancelled.
TEST_F(FontDialogTest, TheFormFreedWhileItsWarningShowsIsNotTouched) {
    TFontDialog dialog(nullptr);
    dialog.Font()->SetName(Screen->Fonts()->Get(0));
    dialog.Font()->SetSize(10);
    // Follows the form without owning it, so the second answer can reach it and the test can tell
    // afterwards that it is gone.
    TPersistentRef<TCustomForm> fontForm;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        fontForm = &form;
        SetEdit(form, "SizeEdit", "big");
        // The warning opens inside this call, so the second answer deletes the form while this
        // lambda is still running; nothing here may use the form after it.
        Driver.PressKey(VK_RETURN);
    });
    Driver.AnswerNextModal([&](TCustomForm& box) {
        // Taken before the delete, since the box itself may be freed with the form and a plain
        // reference could not tell.
        TPersistentRef<TCustomForm> shown(&box);
        Messages.push_back(dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption());
        delete fontForm.Get(); // as a timer would
        Driver.Pump();
        if (shown) // the box may have gone with the window it was shown over
            Driver.ClickButton(&box, "OK");
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(Messages, std::vector<std::string>{"Size: 'big' is not a valid integer value"});
    EXPECT_TRUE(fontForm.Lost());
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    // The size from before the run: "big" never reached the font.
    EXPECT_EQ(dialog.Font()->Size(), 10);
}

} // namespace
