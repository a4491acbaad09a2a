// A form with one of each standard control, loaded from a layout; the label, panel, progress bar and
// image behaviour; and the screenshot of the form.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bevel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"

using namespace plat;

namespace {

// The form class that Layout describes. Its control pointers start null and are filled by name
// while the layout loads, through the properties registered below. Controls of the layout without
// a field here are reached with FindComponent.
class TfmStandard : public TForm {
    PLAT_CLASS(TfmStandard)
public:
    explicit TfmStandard(TComponent* AOwner) : TForm(AOwner) {}
    TLabel* lbl_name = nullptr;
    TEdit* ed_name = nullptr;
    TMemo* mm_notes = nullptr;
    TPanel* pnl_left = nullptr;
    TProgressBar* pb_work = nullptr;
    TImage* img_logo = nullptr;
    TPaintBox* pb_draw = nullptr;
    int Paints = 0;
    // Called through the layout's OnPaint entry, not directly by the test. The diagonal runs from
    // the top left to the bottom right corner, so in the 120 by 40 box it passes x = 100 at about
    // y = 33. The test reads its navy pixel at (100, 5), well clear of the line.
    void pb_drawPaint(TObject*) {
        ++Paints;
        TCanvas* c = pb_draw->Canvas();
        c->Brush()->SetColor(clNavy);
        c->FillRect(TRect(0, 0, pb_draw->Width(), pb_draw->Height()));
        c->Pen()->SetColor(clYellow);
        c->MoveTo(0, 0);
        c->LineTo(pb_draw->Width(), pb_draw->Height());
    }
};

PLAT_CLASS_INFO_CREATABLE(TfmStandard, TForm)

PLAT_PROPERTIES(TfmStandard) {
    // The strings are the link to Layout: a field name must equal the object's name there, and a
    // method name the value of the event. Renaming one side alone leaves the pointer null or the
    // event without its handler.
    props.Field("lbl_name", &TfmStandard::lbl_name);
    props.Field("ed_name", &TfmStandard::ed_name);
    props.Field("mm_notes", &TfmStandard::mm_notes);
    props.Field("pnl_left", &TfmStandard::pnl_left);
    props.Field("pb_work", &TfmStandard::pb_work);
    props.Field("img_logo", &TfmStandard::img_logo);
    props.Field("pb_draw", &TfmStandard::pb_draw);
    props.Method("pb_drawPaint", &TfmStandard::pb_drawPaint);
}

// Nested objects become children of the object around them, with positions relative to it. The
// first test relies on several values here: the texts, the checked and selected items, the scroll
// position, the '&Name:' accelerator with its FocusControl, and the sizes of the image, paint box
// and progress bar.
const char* const Layout = R"(object fmStandard: TfmStandard
  Left = 120
  Top = 80
  BorderStyle = bsDialog
  Caption = 'Standard controls'
  ClientHeight = 420
  ClientWidth = 600
  Color = clBtnFace
  object pnl_left: TPanel
    Left = 0
    Top = 0
    Width = 150
    Height = 420
    Align = alLeft
    BevelInner = bvLowered
    BevelWidth = 1
    Caption = 'Panel'
    Alignment = taCenter
    TabOrder = 0
    object sb_bold: TSpeedButton
      Left = 8
      Top = 8
      Width = 40
      Height = 22
      Caption = 'B'
      GroupIndex = 1
      Down = True
    end
    object sb_italic: TSpeedButton
      Left = 50
      Top = 8
      Width = 40
      Height = 22
      Caption = 'I'
      GroupIndex = 1
      Flat = True
    end
    object sh_circle: TShape
      Left = 8
      Top = 40
      Width = 50
      Height = 40
      Shape = stCircle
    end
    object bv_box: TBevel
      Left = 70
      Top = 40
      Width = 60
      Height = 40
      Shape = bsFrame
    end
    object pb_draw: TPaintBox
      Left = 8
      Top = 90
      Width = 120
      Height = 40
      OnPaint = pb_drawPaint
    end
    object img_logo: TImage
      Left = 8
      Top = 140
      Width = 64
      Height = 64
      Center = True
    end
  end
  object sp_main: TSplitter
    Left = 150
    Top = 0
    Width = 4
    Height = 420
  end
  object lbl_name: TLabel
    Left = 170
    Top = 14
    Caption = '&Name:'
    FocusControl = ed_name
  end
  object ed_name: TEdit
    Left = 230
    Top = 10
    Width = 200
    Height = 21
    Text = 'Lumetra'
    TabOrder = 1
  end
  object btn_ok: TButton
    Left = 450
    Top = 8
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 2
  end
  object cb_log: TCheckBox
    Left = 170
    Top = 44
    Width = 120
    Height = 17
    Caption = 'Write a log'
    Checked = True
    TabOrder = 3
  end
  object rb_fast: TRadioButton
    Left = 300
    Top = 44
    Width = 100
    Height = 17
    Caption = 'Fast'
    Checked = True
    TabOrder = 4
  end
  object rb_slow: TRadioButton
    Left = 400
    Top = 44
    Width = 100
    Height = 17
    Caption = 'Slow'
    TabOrder = 5
  end
  object mm_notes: TMemo
    Left = 170
    Top = 70
    Width = 260
    Height = 80
    ScrollBars = ssVertical
    Lines.Strings = (
      'First line of the notes'
      'Second line')
    TabOrder = 6
  end
  object gb_frame: TGroupBox
    Left = 440
    Top = 70
    Width = 150
    Height = 80
    Caption = 'Group'
    TabOrder = 7
  end
  object rg_mode: TRadioGroup
    Left = 170
    Top = 160
    Width = 260
    Height = 70
    Caption = 'Mode'
    Columns = 2
    Items.Strings = (
      'Counts'
      'Dark'
      'Reference')
    ItemIndex = 1
    TabOrder = 8
  end
  object sc_pos: TScrollBar
    Left = 170
    Top = 240
    Width = 260
    Height = 17
    Max = 100
    PageSize = 20
    Position = 30
    TabOrder = 9
  end
  object pb_work: TProgressBar
    Left = 170
    Top = 270
    Width = 260
    Height = 17
    Position = 60
    TabOrder = 10
  end
  object sbx_items: TScrollBox
    Left = 440
    Top = 160
    Width = 150
    Height = 127
    TabOrder = 11
    object lbl_far: TLabel
      Left = 8
      Top = 200
      Caption = 'Far below'
    end
  end
end
)";

class StandardControlsTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so both registrations must stand being repeated in one
    // process. Only the first test loads the layout; the others build their controls in code on a
    // plain TForm.
    void SetUp() override {
        // The loader makes objects from the class names in the text, so every class that Layout
        // mentions has to be in this list. A control added to the layout needs its class added
        // here too.
        RegisterClasses({&TLabel::StaticClass(), &TEdit::StaticClass(), &TMemo::StaticClass(),
                         &TButton::StaticClass(), &TCheckBox::StaticClass(), &TRadioButton::StaticClass(),
                         &TRadioGroup::StaticClass(), &TGroupBox::StaticClass(), &TPanel::StaticClass(),
                         &TBevel::StaticClass(), &TShape::StaticClass(), &TPaintBox::StaticClass(),
                         &TImage::StaticClass(), &TSpeedButton::StaticClass(), &TScrollBar::StaticClass(),
                         &TScrollBox::StaticClass(), &TSplitter::StaticClass(), &TProgressBar::StaticClass(),
                         &TfmStandard::StaticClass()});
        RegisterFormResource("TfmStandard", Layout);
    }
    TTestDriver Driver;
};

TEST_F(StandardControlsTest, FormOfEveryControlLoadsWorksAndIsDrawn) {
    auto* form = NewForm<TfmStandard>(Application);
    // Stops the test here if the layout did not fill the fields, since the lines below dereference
    // them.
    ASSERT_NE(form->ed_name, nullptr);
    EXPECT_EQ(form->ed_name->Text(), "Lumetra");
    EXPECT_EQ(form->mm_notes->Lines()->Count(), 2);
    EXPECT_EQ(form->mm_notes->Lines()->Get(1), "Second line");
    // The radio group has no field in the form class, so it is looked up by name. The cast gives
    // null for a wrong name as well as for a wrong type.
    auto* group = dynamic_cast<TRadioGroup*>(form->FindComponent("rg_mode"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ItemIndex(), 1);
    // Index 1 is the second item, 'Dark'. The index and the group's own radio buttons must agree
    // after loading.
    EXPECT_TRUE(group->Buttons(1)->Checked());
    EXPECT_TRUE(dynamic_cast<TCheckBox*>(form->FindComponent("cb_log"))->Checked());
    EXPECT_EQ(dynamic_cast<TScrollBar*>(form->FindComponent("sc_pos"))->Position(), 30);

    // The label sized itself to its caption and hands the focus on with its accelerator.
    EXPECT_GT(form->lbl_name->Width(), 10);
    // A range and not an exact width, so that the check does not hang on the metrics of one font.
    EXPECT_LT(form->lbl_name->Width(), 60);
    auto* panel = form->pnl_left;
    TRect inner = panel->ClientRect();
    // Shrinks the rectangle in place to what the bevels leave for aligned children.
    panel->AdjustClientRect(inner);
    EXPECT_EQ(inner.Left, 2) << "two bevels of one pixel";

    // A picture for the image: a small checker.
    TBitmap bmp;
    bmp.SetSize(32, 32);
    // Squares of 8 pixels, four to a side: (0, 0) gives 0 and is white, (8, 0) gives 1 and is red,
    // (8, 8) gives 2 and is white again.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            bmp.Canvas()->SetPixels(x, y, ((x / 8 + y / 8) % 2) ? clRed : clWhite);
    form->img_logo->Picture()->SetGraphic(&bmp);
    // The 32 pixel picture in the 64 pixel image leaves (64 - 32) / 2 = 16 on each side, hence 16
    // to 48. Stretched in proportion, a square picture fills the square image from 0 to 64.
    EXPECT_EQ(form->img_logo->DestRect(), TRect(16, 16, 48, 48)) << "centred";
    form->img_logo->SetStretch(true);
    form->img_logo->SetProportional(true);
    EXPECT_EQ(form->img_logo->DestRect(), TRect(0, 0, 64, 64));
    // Back to the centred picture, so that the drawing below shows it at its own size.
    form->img_logo->SetStretch(false);
    form->img_logo->SetProportional(false);

    dynamic_cast<TShape*>(form->FindComponent("sh_circle"))->Brush()->SetColor(clLime);
    form->Show();
    Driver.Pump();
    EXPECT_GT(form->Paints, 0);
    // Alt+N is the accelerator of the label '&Name:'. A label takes no focus itself, so the key
    // must reach the edit named by its FocusControl. The form has to be on the screen by now,
    // since a hidden one cannot hold the focus.
    Driver.PressKey('N', modAlt);
    EXPECT_TRUE(form->ed_name->Focused());

    auto image = Driver.Render(form);
    std::string path = TTestDriver::SavePng(*image, "standard-controls.png");
    EXPECT_FALSE(path.empty());
    // The progress bar fills with the highlight colour; the paint box shows its own drawing.
    TPoint inBar = form->pb_work->ClientToParent(TPoint(4, 8), form);
    EXPECT_EQ(Driver.Pixel(form, inBar.X, inBar.Y), ColorToRGB(clHighlight));
    // Read from the parent panel's picture, since a paint box has no window of its own. That makes
    // the point (8 + 100, 90 + 5) in the panel.
    EXPECT_EQ(Driver.Pixel(form->pb_draw->Parent(), form->pb_draw->Left() + 100, form->pb_draw->Top() + 5),
              ColorToRGB(clNavy));
}

// The test sets no step size, so it relies on the default of 10. StepIt wraps past the end, while
// SetPosition and StepBy stop at the ends of the range.
TEST_F(StandardControlsTest, ProgressBarStepsAndWraps) {
    auto* form = NewForm<TForm>(Application);
    auto* bar = new TProgressBar(form);
    bar->SetParent(form);
    bar->SetMax(25);
    bar->StepIt();
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 20);
    // 20 + 10 = 30 is past 25. The range 0 to 25 has 26 positions, so the bar goes on at 30 - 26 =
    // 4.
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 4) << "past the end it starts again";
    bar->SetPosition(99);
    EXPECT_EQ(bar->Position(), 25);
    // 25 - 30 = -5 is held at 0 and does not wrap to the upper end.
    bar->StepBy(-30);
    EXPECT_EQ(bar->Position(), 0);
}

TEST_F(StandardControlsTest, LabelSizesToItsText) {
    auto* form = NewForm<TForm>(Application);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("Short");
    int shortWidth = label->Width();
    label->SetCaption("A much longer caption");
    EXPECT_GT(label->Width(), shortWidth);
    int oneLine = label->Height();
    // Automatic sizing is off while the width is set, as it would otherwise fit the label to its
    // text again. Once it is back on with word wrap, the width of 40 stays and only the height
    // grows.
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetWidth(40);
    label->SetAutoSize(true);
    EXPECT_EQ(label->Width(), 40);
    EXPECT_GE(label->Height(), 3 * oneLine) << "wrapped to several lines";
    label->SetAutoSize(false);
    label->SetWordWrap(false);
    label->SetAlignment(taRightJustify);
    label->SetAutoSize(true);
    // The right edge is at 200 + 100 = 300. When the text shrinks to 'x', Left has to grow by as
    // much as the width falls.
    label->SetBounds(200, 10, 100, 13);
    label->SetCaption("x");
    EXPECT_EQ(label->Left() + label->Width(), 300) << "a right-aligned label keeps its right edge";
}

// A field is named by the label that focuses it, else by the caption just left of it on its row, else
// by its hint, else by its group box; the name reads as shown, without accelerators and the ':' or '=' that
// leads to the value.
TEST_F(StandardControlsTest, AFieldIsNamedByTheCaptionTheUserSeesForIt) {
    auto* form = NewForm<TForm>(Application);
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(0, 0, 300, 200);
    group->SetCaption("Margins (%)");
    auto* field = new TEdit(form);
    field->SetParent(group);
    field->SetBounds(100, 40, 40, 21);
    // Places a label in the group box at exact bounds. Automatic sizing goes off first, or the
    // caption would change the width and with it the distance to the field.
    const auto label = [&](const std::string& Caption, TRect Bounds) {
        auto* l = new TLabel(form);
        l->SetParent(group);
        l->SetAutoSize(false);
        l->SetBoundsRect(Bounds);
        l->SetCaption(Caption);
        return l;
    };
    // The field covers 100 to 140 across and 40 to 61 down. The left and right rectangles share
    // its rows and lie 10 pixels from it, while the upper one ends at 23, above its top.
    const TRect leftOfIt(10, 44, 90, 57), rightOfIt(150, 44, 170, 57), above(100, 10, 200, 23);
    // Place arranges the group box for one case and Name is the expected result. The functions
    // capture the form, group and field by reference and run later, in the loop below.
    const struct {
        const char* Case;
        std::function<void()> Place;
        std::string Name;
    } cases[] = {
        {"nothing beside it: its group box", [] {}, "Margins (%)"},
        {"a label above or right of it names nothing",
         [&] {
             label("Title:", above);
             label("%", rightOfIt);
         },
         "Margins (%)"},
        {"the label beside it", [&] { label("&Angle:", leftOfIt); }, "Angle"},
        {"the nearer of two captions beside it",
         [&] {
             // This label ends at 8, 92 pixels from the field, while the check box ends at 20 + 70
             // = 90, only 10 away. Captions of controls other than labels count too.
             label("Far", TRect(0, 44, 8, 57));
             auto* check = new TCheckBox(form);
             check->SetParent(group);
             check->SetBounds(20, 42, 70, 17);
             check->SetCaption("Zoom &Text");
         },
         "Zoom Text"},
        {"the label that focuses it, wherever it lies",
         [&] {
             label("Beside:", leftOfIt);
             // The focusing label wins though another stands right beside the field. The
             // accelerator mark and the colon go, but the percent sign is part of the name and
             // stays.
             label("3&D %:", above)->SetFocusControl(field);
         },
         "3D %"},
        {"a caption that shows its '&' keeps it",
         [&] {
             TLabel* l = label("R&D:", leftOfIt);
             // Without accelerators the '&' is shown as text and so belongs to the name. The colon
             // is still dropped.
             l->SetShowAccelChar(false);
         },
         "R&D"},
        {"a '=' that leads to the value goes", [&] { label("m = ", leftOfIt); }, "m"},
        {"no label but its hint: the hint", [&] { field->SetHint("Left margin|The page's left margin"); },
         "Left margin"},
        {"a label beside it that focuses another field names nothing",
         [&] {
             auto* other = new TEdit(form);
             other->SetParent(group);
             other->SetBounds(40, 40, 40, 21);
             // This label is on the field's row and to its left, but it belongs to the other edit.
             // The search must pass over it and fall back to the group box.
             label("&Other:", TRect(0, 44, 38, 57))->SetFocusControl(other);
         },
         "Margins (%)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Clears what the case before left, apart from the field itself. It counts down because
        // deleting a control takes it out of the group's list and moves the later ones up.
        for (int i = group->ControlCount() - 1; i >= 0; --i)
            if (group->Controls(i) != field)
                delete group->Controls(i);
        // The hint outlives the controls deleted above. Left in place, it would name the field in
        // the last case, which expects the group box.
        field->SetHint("");
        c.Place();
        EXPECT_EQ(FieldName(field), c.Name);
        EXPECT_EQ(AboutField(field, "'x' is no number"), c.Name + ": 'x' is no number");
    }
    // Placed directly on the form with no label, hint or group box, so no source of a name is
    // left.
    auto* alone = new TEdit(form);
    alone->SetParent(form);
    EXPECT_EQ(FieldName(alone), "");
    EXPECT_EQ(AboutField(alone, "'x' is no number"), "'x' is no number") << "no name, no lead";
    delete form;
}

// Paints a label, changes it, and then compares the old rectangle with the parent's background
// pixel by pixel, for both parents, opaque and transparent labels and the three changes.
TEST_F(StandardControlsTest, ALabelLeavesNoPixelsWhereItNoLongerIs) {
    // Wherever the label was and is no longer, its parent's background shows again: on a parent that
    // has its background erased (a form) and on one that paints all of itself (a panel).
    struct Change {
        const char* name;
        TAlignment alignment;
        std::function<void(TLabel*)> apply;
    } changes[] = {
        {"shorter caption", taLeftJustify, [](TLabel* l) { l->SetCaption("x"); }},
        {"shorter caption, right-aligned", taRightJustify, [](TLabel* l) { l->SetCaption("x"); }},
        {"moved", taLeftJustify, [](TLabel* l) { l->SetLeft(l->Left() + 30); }},
    };
    auto* form = NewForm<TForm>(Application);
    form->SetClientSize(TSize(400, 200));
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 100, 400, 100);
    // A caption on the panel would itself differ from the background and be counted as stale.
    panel->SetCaption("");
    panel->SetColor(clWhite);
    form->Show();
    for (TWinControl* parent : std::initializer_list<TWinControl*>{form, panel}) {
        for (bool transparent : {false, true}) {
            for (const Change& c : changes) {
                SCOPED_TRACE(testing::Message()
                             << parent->ClassName() << (transparent ? ", transparent, " : ", ") << c.name);
                auto* label = new TLabel(form);
                label->SetColor(clYellow);
                label->SetTransparent(transparent);
                label->SetAlignment(c.alignment);
                label->SetLeft(150);
                label->SetTop(20);
                label->SetCaption("A much longer caption");
                label->SetParent(parent);
                // Brings the label to the screen at its old place. Without this there would be
                // nothing for the change to leave behind.
                Driver.Pump();
                const TRect before = label->BoundsRect();
                TRect inside;
                // The old rectangle must lie wholly inside the client area, so that its pixels can
                // be read and are background once the label has gone.
                ASSERT_TRUE(IntersectRect(inside, before, parent->ClientRect()) && inside == before);
                c.apply(label);
                const TRect after = label->BoundsRect();
                // If the change left the bounds as they were, the loop below would check no pixel
                // and pass without testing anything.
                ASSERT_NE(before, after);

                TRect window;
                GetWindowRect(parent->Handle(), window);
                // The picture starts at the window's outer corner, but the label's bounds count
                // from the client area. With a client area 8 pixels in from that corner, for
                // example, x = 150 is read at 158.
                const TPoint origin = parent->ClientToScreen(TPoint(0, 0));
                auto image = Driver.Render(parent->Handle());
                const TColor background = ColorToRGB(parent->Color());
                int stale = 0;
                // Pixels the new bounds still cover are passed over, as the label may rightly draw
                // there. For the label moved by 30, that leaves the first 30 columns to check.
                for (int y = before.Top; y < before.Bottom; ++y)
                    for (int x = before.Left; x < before.Right; ++x)
                        stale += !PtInRect(after, TPoint(x, y)) &&
                                 TTestDriver::PixelOf(*image, origin.X - window.Left + x,
                                                      origin.Y - window.Top + y) != background;
                EXPECT_EQ(stale, 0) << "pixels of the old place that kept the label's";
                // The next round puts its label at the same place, so this one must be gone before
                // that.
                label->Free();
            }
        }
    }
    form->Free();
}

} // namespace
