/*
 * Checks toolbar and button properties through their setters, through layout text and, for button
 * pictures, through rendered pixels. Each test works on a shown form that holds a dock panel;
 * toolbars go either into that panel or straight onto the form, because some properties behave
 * differently in the two places. The layout tests read text into a fresh form, find the component
 * by name, compare its getters, and write the form back to text to see which properties are
 * stored. Two tests go the full way round, building the controls in code, writing them out and
 * reading that text into a second form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/FormText.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
using namespace ui;
using namespace ui::toolbar;

namespace {

// Shared set-up for the property tests. The form owns the dock panel and the toolbars and buttons
// made by NewToolBar, whichever parent shows them, so the raw pointers held here are not deleted
// one by one.
class ToolBarPropertiesTest : public ::testing::Test {
protected:
    // The form is shown before a test adds toolbars, so controls made later join a window that is
    // already visible.
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 600, 300);
        Dock = new TKvxDockPanel(Form);
        Dock->SetParent(Form);
        Form->Show();
    }
    // Builds a toolbar owned by Form but shown in the given parent, which decides whether it
    // counts as docked or placed. The parent is set before the buttons are added. Three buttons
    // ask for widths of 20, 24 and 28, and a count of 0 gives an empty toolbar for tests that add
    // their own.
    TKvxToolBar* NewToolBar(TWinControl* parent, int buttons) {
        auto* bar = new TKvxToolBar(Form);
        bar->SetParent(parent);
        for (int i = 0; i < buttons; ++i) {
            auto* b = new TKvxToolBarButton(Form);
            b->SetWidth(20 + 4 * i); // told apart by their widths
            b->SetKvxToolBar(bar);
        }
        return bar;
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxDockPanel* Dock = nullptr;
};

// The same two setters are tried on both kinds of parent. In the dock panel, setting them to false
// leaves both getters at true; on the form the false value is kept.
TEST_F(ToolBarPropertiesTest, SizeAndPositionsAreLeftToTheProgramOnlyOnAnOrdinaryParent) {
    TKvxToolBar* docked = NewToolBar(Dock, 2);
    docked->SetAutoSize(false);
    docked->SetAutoPositionControls(false);
    EXPECT_TRUE(docked->AutoSize()) << "a docked toolbar is sized by its row";
    EXPECT_TRUE(docked->AutoPositionControls());

    TKvxToolBar* placed = NewToolBar(Form, 2);
    ASSERT_EQ(placed->State(), tbsPlaced);
    // Makes sure there is a size limit to lose: without a non-zero minimum here, the zero checks
    // after SetAutoSize(false) would pass even if nothing had been cleared.
    ASSERT_NE(placed->Constraints()->MinWidth(), 0);
    placed->SetAutoSize(false);
    EXPECT_FALSE(placed->AutoSize());
    EXPECT_EQ(placed->Constraints()->MinWidth(), 0);
    EXPECT_EQ(placed->Constraints()->MaxWidth(), 0);
    EXPECT_EQ(placed->Constraints()->MinHeight(), 0);
    EXPECT_EQ(placed->Constraints()->MaxHeight(), 0);
    // With the limits at zero the requested width is taken as it is. A leftover minimum or maximum
    // from automatic sizing could pull it away from 300.
    placed->SetBounds(10, 100, 300, 60);
    EXPECT_EQ(placed->Width(), 300);

    // A second placed toolbar is used because the first already has AutoSize off. Here only
    // AutoPositionControls is switched off, so a false AutoSize can come from nothing else.
    TKvxToolBar* free = NewToolBar(Form, 1);
    free->SetAutoPositionControls(false);
    EXPECT_FALSE(free->AutoPositionControls());
    EXPECT_FALSE(free->AutoSize()) << "positions left to the program take the size with them";
}

TEST_F(ToolBarPropertiesTest, ControlAccessByPosition) {
    TKvxToolBar* bar = NewToolBar(Dock, 3);
    ASSERT_EQ(bar->ToolBarControlCount(), 3);
    TControl* first = bar->ToolBarControl(0);
    TControl* last = bar->ToolBarControl(2);
    // Valid positions run from 0 to count - 1, here 0 to 2. One step outside either end gives
    // null, and looking up a control that is not on the toolbar gives -1.
    EXPECT_EQ(bar->ToolBarControl(-1), nullptr);
    EXPECT_EQ(bar->ToolBarControl(3), nullptr);
    EXPECT_EQ(bar->IndexOfToolBarControl(last), 2);
    EXPECT_EQ(bar->IndexOfToolBarControl(Dock), -1);

    // Three moves that must leave the order alone: a source below the range, a target equal to the
    // count (3), and a move onto the same place. Checking both ends after each one also shows that
    // a bad index drops nothing from the list.
    for (auto [from, to] : {std::pair(-1, 0), std::pair(0, 3), std::pair(1, 1)}) {
        bar->MoveToolBarControl(from, to);
        EXPECT_EQ(bar->ToolBarControl(0), first) << from << "->" << to;
        EXPECT_EQ(bar->ToolBarControl(2), last) << from << "->" << to;
    }
    // Read before the move, since the move shifts this control. Taking the last control to the
    // front turns the order 0, 1, 2 into 2, 0, 1, so the last one takes over this left edge and
    // the former first one follows directly after it, further right by the moved control's width.
    const int firstLeft = first->Left();
    bar->MoveToolBarControl(2, 0);
    EXPECT_EQ(bar->ToolBarControl(0), last);
    EXPECT_EQ(bar->ToolBarControl(1), first);
    EXPECT_EQ(last->Left(), firstLeft) << "the moved control is placed where the order puts it";
    EXPECT_EQ(first->Left(), firstLeft + last->Width());
}

// The settings are given as layout text, with the toolbar nested in a dock panel, so reading has
// to create both controls and set the properties by name.
TEST_F(ToolBarPropertiesTest, FloatingSettingsComeFromTheLayout) {
    const char* text = R"(object F: TForm
  object Dock: TKvxDockPanel
    object Menu: TKvxToolBar
      AllowFloating = False
      Locked = True
      AutoDockOnClose = True
      DockMode = dmParentDockPanelOnly
      Version = '9.9.9.9'
    end
  end
end
)";
    auto* form = NewForm<TForm>(Application);
    ReadComponentFromText(text, form);
    // The toolbar is looked up on the form although the text nests it inside Dock: the form being
    // read owns the nested components too. The cast gives null if the name is missing or belongs
    // to another class, which the assertion below catches before the pointer is used.
    auto* bar = dynamic_cast<TKvxToolBar*>(form->FindComponent("Menu"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->AllowFloating());
    EXPECT_TRUE(bar->Locked());
    EXPECT_TRUE(bar->AutoDockOnClose());
    EXPECT_EQ(bar->DockMode(), dmParentDockPanelOnly);
    EXPECT_EQ(bar->Version(), "3.1.1.0");
    const std::string written = WriteComponentToText(form);
    for (const char* line : {"AllowFloating = False", "Locked = True", "DockMode = dmParentDockPanelOnly"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
}

TEST_F(ToolBarPropertiesTest, CaptionCompactAndHintSettingsSurviveALayoutRoundTrip) {
    const char* text = R"(object F: TForm
  object Dock: TKvxDockPanel
    object Bar: TKvxToolBar
      AntiAlias = aaNone
      CaptionAlignment = taCenter
      HintCloseButton = 'Close it'
      CompactCaption = 'Tools'
      CompactImageIndex = 3
      CompactShortCutHint = 'Alt+T'
      OfficeHint.Title = 'Drawing tools'
      OfficeHint.ShowHelp = True
    end
  end
end
)";
    auto* form = NewForm<TForm>(Application);
    ReadComponentFromText(text, form);
    auto* bar = dynamic_cast<TKvxToolBar*>(form->FindComponent("Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->AntiAlias(), aaNone);
    EXPECT_EQ(bar->CaptionAlignment(), taCenter);
    EXPECT_EQ(bar->HintCloseButton(), "Close it");
    EXPECT_EQ(bar->CompactCaption(), "Tools");
    EXPECT_EQ(bar->CompactImageIndex(), 3);
    EXPECT_EQ(bar->CompactShortCutHint(), "Alt+T");
    EXPECT_EQ(bar->OfficeHint()->Title(), "Drawing tools");
    EXPECT_TRUE(bar->OfficeHint()->ShowHelp());
    // The layout names an image index but no picture, and the index alone must not fill the
    // picture.
    EXPECT_TRUE(bar->CompactPicture()->Empty());

    const std::string written = WriteComponentToText(form);
    for (const char* line :
         {"AntiAlias = aaNone", "CaptionAlignment = taCenter", "HintCloseButton = 'Close it'",
          "CompactCaption = 'Tools'", "CompactImageIndex = 3", "CompactShortCutHint = 'Alt+T'",
          "OfficeHint.Title = 'Drawing tools'"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;

    // A fresh toolbar starts without a compact image, and the hint it owns is a copy, not the caller's.
    TKvxToolBar* fresh = NewToolBar(Dock, 0);
    EXPECT_EQ(fresh->CompactImageIndex(), -1);
    // The hint lives on the stack and is changed after being handed over. If the toolbar kept the
    // pointer, its title would follow to "Changed later", and the pointer would dangle once the
    // test returns.
    TKvxHintInfo hint;
    hint.SetTitle("Copied");
    fresh->SetOfficeHint(&hint);
    hint.SetTitle("Changed later");
    EXPECT_EQ(fresh->OfficeHint()->Title(), "Copied");
}

// Covers both directions of storing: defaults stay out of the text, and changed pictures and font
// come back equal from it.
TEST_F(ToolBarPropertiesTest, OptionPicturesAndCaptionFontSurviveALayoutRoundTrip) {
    TBitmap glyph(8, 8);
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
    auto* form = NewForm<TForm>(Application);
    form->SetName("F");
    auto* bar = new TKvxToolBar(form);
    bar->SetName("Bar");
    bar->SetParent(form);
    EXPECT_TRUE(bar->ParentOptionPicture());
    // Written before anything is changed, to have the default state as text. The search is for
    // bare names, so even an empty picture entry would fail it.
    const std::string plain = WriteComponentToText(form);
    for (const char* name : {"ParentOptionPicture", "OptionPicture", "OptionDisabledPicture"})
        EXPECT_EQ(plain.find(name), std::string::npos) << name << " is not written at its default\n" << plain;

    // One bitmap serves both pictures: it is assigned while red, then repainted grey for the
    // disabled one, which counts on Assign taking the pixels as they are at that moment.
    bar->OptionPicture()->Assign(&glyph);
    glyph.Canvas()->Brush()->SetColor(clGray);
    glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
    bar->OptionDisabledPicture()->Assign(&glyph);
    bar->SetParentOptionPicture(false);
    bar->CaptionFont()->SetName("Courier New");
    bar->CaptionFont()->SetSize(11);
    const std::string written = WriteComponentToText(form);
    EXPECT_NE(written.find("ParentOptionPicture = False"), std::string::npos) << written;

    auto* back = NewForm<TForm>(Application);
    ReadComponentFromText(written, back);
    auto* read = dynamic_cast<TKvxToolBar*>(back->FindComponent("Bar"));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->ParentOptionPicture());
    // Compares the stored picture data with that of the original toolbar, so the first form has to
    // stay alive until these checks are done; both forms are deleted only afterwards.
    EXPECT_EQ(read->OptionPicture()->Data(), bar->OptionPicture()->Data());
    EXPECT_EQ(read->OptionDisabledPicture()->Data(), bar->OptionDisabledPicture()->Data());
    EXPECT_EQ(read->CaptionFont()->Name(), "Courier New");
    EXPECT_EQ(read->CaptionFont()->Size(), 11);
    delete back;
    delete form;
}

TEST_F(ToolBarPropertiesTest, ReadjustButtonsRemeasuresMenuButtonsOrEveryButton) {
    TKvxToolBar* bar = NewToolBar(Form, 0);
    auto* menuButton = new TKvxToolBarMenuButton(Form);
    menuButton->SetCaption("File");
    menuButton->SetShowCaption(true);
    menuButton->SetKvxToolBar(bar);
    auto* plain = new TKvxToolBarButton(Form);
    plain->SetCaption("Open");
    plain->SetShowCaption(true);
    plain->SetKvxToolBar(bar);
    // Taken after both buttons have their captions and their toolbar, so these are the measured
    // widths that a later readjustment should return to.
    const int menuWidth = menuButton->Width(), plainWidth = plain->Width();

    // Widths set from outside stand for sizes measured with an older font.
    menuButton->SetWidth(menuWidth + 30);
    // Both buttons are made 30 pixels too wide. The call without an argument brings back the menu
    // button and leaves the plain one wide; passing false then brings back the plain one as well.
    plain->SetWidth(plainWidth + 30);
    bar->ReadjustButtons();
    EXPECT_EQ(menuButton->Width(), menuWidth);
    EXPECT_EQ(plain->Width(), plainWidth + 30) << "only menu buttons by default";
    bar->ReadjustButtons(false);
    EXPECT_EQ(plain->Width(), plainWidth);
}

TEST_F(ToolBarPropertiesTest, AButtonDrawsItsPictureAtItsExplicitPlace) {
    TKvxToolBar* bar = NewToolBar(Form, 0);
    auto* button = new TKvxToolBarButton(Form);
    button->SetKvxToolBar(bar);
    TBitmap image(20, 20);
    image.Canvas()->Brush()->SetColor(clFuchsia); // the corner colour is see-through
    image.Canvas()->FillRect(TRect(0, 0, 20, 20));
    image.Canvas()->Brush()->SetColor(clRed);
    // The red square covers pixels 4 to 15 of the 20-pixel image, leaving a 4-pixel see-through
    // margin on each side. The probes below are chosen from these numbers.
    image.Canvas()->FillRect(TRect(4, 4, 16, 16));
    TPicture picture;
    picture.SetGraphic(&image);
    button->SetPicture(&picture);
    EXPECT_GE(button->Width(), 20) << "the button grows to its picture";
    EXPECT_GE(button->Height(), 20);
    Driver.Pump();

    // Where the picture's red square is, in the toolbar's picture.
    auto redAt = [&](int x, int y) {
        // Renders the toolbar anew on every call, so a probe made right after a property change
        // sees the new state. The offsets are relative to the button, hence its Left and Top are
        // added.
        const auto shot = Driver.Render(bar);
        return TTestDriver::PixelOf(*shot, button->Left() + x, button->Top() + y) == clRed;
    };
    // Without an explicit place the picture is centred, so half the spare room lies before it.
    // Offset 10 then falls inside the red square, and offset 2 in its see-through margin.
    const int ix = (button->Width() - 20) / 2, iy = (button->Height() - 20) / 2;
    EXPECT_TRUE(redAt(ix + 10, iy + 10));
    EXPECT_FALSE(redAt(ix + 2, iy + 2)) << "the corner colour stays transparent";

    TKvxToolBarButtonDrawPosition place;
    place.SetEnabled(true);
    // Moving the image by -4 puts its red pixels 4 to 15 at button pixels 0 to 11. That is why 11
    // is the last red probe and 12 must already be something else.
    place.SetImageX(-4); // the red square's corner at the button's corner
    place.SetImageY(-4);
    button->SetDrawPosition(&place);
    EXPECT_TRUE(redAt(0, 0));
    EXPECT_TRUE(redAt(11, 11));
    EXPECT_FALSE(redAt(12, 12));
    const auto shot = Driver.Render(bar);
    TTestDriver::SavePng(*shot, TestOutputDir("toolbars") + "/button-picture-placed.png");

    // The place and the hint reach the layout.
    button->SetName("Pic");
    button->OfficeHint()->SetTitle("Red square");
    auto* glyphButton = new TKvxToolBarButton(Form);
    glyphButton->SetName("Gly");
    glyphButton->SetGlyph(&image);
    glyphButton->SetKvxToolBar(bar);
    const std::string written = WriteComponentToText(Form);
    for (const char* line :
         {"DrawPosition.Enabled = True", "DrawPosition.ImageX = -4", "OfficeHint.Title = 'Red square'"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;

    // So does the picture: the button read back draws the red square at the same place.
    auto* again = NewForm<TForm>(Application);
    ReadComponentFromText(written, again);
    auto* read = dynamic_cast<TKvxToolBarButton*>(again->FindComponent("Pic"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->Picture()->Graphic(), nullptr);
    EXPECT_TRUE(read->Picture()->Graphic()->Is<TBitmap>());
    EXPECT_EQ(read->Picture()->Width(), 20);
    auto* readGlyph = dynamic_cast<TKvxToolBarButton*>(again->FindComponent("Gly"));
    ASSERT_NE(readGlyph, nullptr);
    EXPECT_EQ(readGlyph->Glyph()->Width(), 20) << "a glyph comes back too";
    EXPECT_EQ(readGlyph->Width(), glyphButton->Width());
    again->SetBounds(100, 100, 600, 300);
    again->Show();
    Driver.Pump();
    // The picture is rendered from the toolbar that was read back, not the one built above.
    // Probing 11 and 12 again checks the picture and its -4 offset together: a button that had
    // lost its offset would draw the square centred.
    const auto readShot = Driver.Render(read->Parent());
    EXPECT_EQ(TTestDriver::PixelOf(*readShot, read->Left() + 11, read->Top() + 11), clRed);
    EXPECT_NE(TTestDriver::PixelOf(*readShot, read->Left() + 12, read->Top() + 12), clRed);
}

} // namespace
