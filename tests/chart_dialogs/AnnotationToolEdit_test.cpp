/*
 * Drives the annotation tool's editor with simulated keys and clicks and checks the box it edits.
 * The fixture puts a chart with one box on a host form; Open makes a new editor, ties it to the
 * box and shows it. A test then brings up a page, acts on its controls, pumps the messages and
 * compares controls and box. Opening must only read the box, while most controls write to it at
 * once and typed numbers count when their edit is left.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotTools.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotCustomShapeEditor.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "platform/backend/InputCodes.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Locale.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// A chart with one text box, and the box's editor shown beside it as the chart window shows it.
class AnnotationToolEditor : public ::testing::Test {
public:
    void SetUp() override {
        RegisterStandardClasses();
        RegisterChartToolClasses();
        // Host is the owner given to both the chart and the box, so neither is deleted by itself.
        Host = NewForm<TForm>(Application);
        Host->SetBounds(0, 0, 500, 400);
        Chart = new TChart(Host);
        Chart->SetParent(Host);
        Chart->SetAlign(alClient);
        Box = new TAnnotationTool(Host);
        Box->SetParentChart(Chart);
        Box->SetText("first\rsecond");
        // A left and top of its own give the box a custom position, which the tests find checked
        // in the editor without setting it there.
        Box->Shape()->SetLeft(250);
        Box->Shape()->SetTop(40);
        Host->Show();
        Driver.Pump();
    }

    // Frees the chart and the box along with their owner. The editor has no owner and goes later,
    // with the fixture's members.
    void TearDown() override { delete Host; }

    // The editor for the box (or for nothing with a Tag of 0), shown and filled.
    void Open(TAnnotationTool* Tool) {
        // The new editor is made before reset frees the previous one, so for a moment both exist.
        Editor.reset(NewForm<TAnnotationToolEdit>(nullptr));
        // The form is laid out to fill a page of another form; these settings let it stand alone
        // as a dialog.
        Editor->SetBorderStyle(bsDialog);
        Editor->SetAlign(alNone);
        Editor->SetPosition(poScreenCenter);
        // The subject is set before Show, so the editor already knows its box when it appears.
        Editor->SetSubject(Tool);
        Editor->Show();
        Driver.Pump();
    }

    void ShowPage(TTabSheet* Page) {
        // Controls on a page that is not active cannot take the focus, so tests call this before
        // typing or clicking on another page.
        Editor->PageControl1->SetActivePage(Page);
        Driver.Pump();
    }

    // Picks a combo box item as the user does with the keyboard.
    void Choose(TComboBox* Combo, int Index) {
        // Home goes to the first item and each Down moves one further, so Index 2 takes Home,
        // Down, Down. The items on the way are selected in turn. An Index of -1, from a name that
        // is not in the list, ends on item 0 and fails the check below. That check leaves only
        // this helper, and the calling test goes on.
        Combo->SetFocus();
        Driver.PressKey(VK_HOME);
        for (int i = 0; i < Index; ++i)
            Driver.PressKey(VK_DOWN);
        Driver.Pump();
        ASSERT_EQ(Combo->ItemIndex(), Index);
    }

    // Types over an edit's whole text and leaves it: a typed number counts then.
    void TypeInto(TEdit* Edit, const std::string& Text) {
        // The false says that no refusal is expected, and the empty callback that nothing is
        // checked while typing. The returned message is dropped.
        TypeAndLeave(Driver, Edit, Text, false, [] {});
    }

    // Members are destroyed in reverse order, so the editor goes while the driver still exists.
    TTestDriver Driver;
    TForm* Host = nullptr;
    TChart* Chart = nullptr;
    TAnnotationTool* Box = nullptr;
    std::unique_ptr<TAnnotationToolEdit> Editor;
};

// Every value is set before Open and differs from its neighbours, so a control filled from the
// wrong property shows up.
TEST_F(AnnotationToolEditor, ShowsTheBoxWithoutWritingToIt) {
    Box->SetTextAlignment(taCenter);
    Box->SetCursor(crCross);
    Box->SetPositionUnits(muPixels);
    Box->SetWidth(90);
    Box->SetHeight(35);
    Box->Callout()->SetXPosition(5);
    Box->Callout()->SetYPosition(-6);
    Box->Callout()->SetZPosition(7);
    Box->Callout()->SetDistance(3);
    Box->Callout()->SetArrowHead(ahSolid);
    Box->Callout()->SetArrowHeadSize(12);
    Open(Box);

    EXPECT_EQ(Editor->Tool(), Box);
    ASSERT_EQ(Editor->MemoText->Lines()->Count(), 2);
    EXPECT_EQ(Editor->MemoText->Lines()->Strings(1), "second");
    // The list runs left, centre, right: taCenter is item 1, and item 2 is taRightJustify in the
    // next test.
    EXPECT_EQ(Editor->CBTextAlign->ItemIndex(), 1);
    EXPECT_EQ(Editor->CBCursor->Text(), "Cross");
    EXPECT_EQ(Editor->BCalloutPen->Pen(), Box->Callout()->Arrow());
    // Item 0 is percent and item 1 is pixels.
    EXPECT_EQ(Editor->CBUnits->ItemIndex(), 1);
    EXPECT_TRUE(Editor->CBCustPos->Checked());
    EXPECT_TRUE(Editor->ECustLeft->Enabled());
    EXPECT_EQ(Editor->ECustLeft->Text(), "250");
    EXPECT_EQ(Editor->UDTop->Position(), 40);
    EXPECT_FALSE(Editor->CBAutoSize->Checked());
    EXPECT_TRUE(Editor->ECustWidth->Enabled());
    EXPECT_EQ(Editor->ECustWidth->Text(), "90");
    EXPECT_EQ(Editor->UDHeight->Position(), 35);
    EXPECT_EQ(Editor->EX->Text(), "5");
    EXPECT_EQ(Editor->EY->Text(), "-6");
    EXPECT_EQ(Editor->EZ->Text(), "7");
    EXPECT_EQ(Editor->UDArrowDist->Position(), 3);
    // The list follows the order of the enum, so the enum value serves as the item index.
    EXPECT_EQ(Editor->CBHead->ItemIndex(), ahSolid);
    EXPECT_EQ(Editor->UDHeadSize->Position(), 12);
    EXPECT_EQ(Editor->PageControl1->ActivePage(), Editor->TabOptions);

    // Filling the controls wrote nothing back.
    EXPECT_EQ(Box->Text(), "first\rsecond");
    // Putting text or a position into a control can look like an edit by the user; the box is read
    // again to show that no such change came back.
    EXPECT_EQ(Box->Left(), 250);
    EXPECT_EQ(Box->Width(), 90);
    EXPECT_FALSE(Box->AutoSize());
    EXPECT_EQ(Box->Callout()->ArrowHeadSize(), 12);
}

// Runs a table of single edits, each on a newly opened editor: Act works the controls and Check
// reads the box and the controls that depend on it.
TEST_F(AnnotationToolEditor, EachControlChangesTheBoxAtOnce) {
    struct TCase {
        const char* Name;
        // The fixture comes in as a parameter of its own type. Its members must stay public, as a
        // test class cannot reach protected ones through a reference to its base.
        std::function<void(AnnotationToolEditor&)> Act;
        std::function<void(AnnotationToolEditor&)> Check;
    };
    const std::vector<TCase> cases = {
        {"two typed lines are kept apart by a carriage return alone",
         [](auto& t) {
             t.Editor->MemoText->SetFocus();
             t.Editor->MemoText->SelectAll();
             t.Driver.Type("top");
             t.Driver.PressKey(VK_RETURN);
             t.Driver.Type("bottom");
         },
         [](auto& t) { EXPECT_EQ(t.Box->Text(), "top\rbottom"); }},
        {"text alignment", [](auto& t) { t.Choose(t.Editor->CBTextAlign, 2); },
         [](auto& t) { EXPECT_EQ(t.Box->TextAlignment(), taRightJustify); }},
        {"the chart's hand cursor by its name",
         [](auto& t) { t.Choose(t.Editor->CBCursor, t.Editor->CBCursor->Items()->IndexOf("PlotHand")); },
         [](auto& t) { EXPECT_EQ(t.Box->Cursor(), crPlotHand); }},
        {"a cursor of the platform by its name",
         [](auto& t) { t.Choose(t.Editor->CBCursor, t.Editor->CBCursor->Items()->IndexOf("HandPoint")); },
         [](auto& t) { EXPECT_EQ(t.Box->Cursor(), crHandPoint); }},
        {"a corner ends the custom position and disables its edits",
         [](auto& t) {
             t.ShowPage(t.Editor->TabPosition);
             // The corner list follows its enum too, so ppRightTop is also the item index.
             t.Choose(t.Editor->CBPos, ppRightTop);
         },
         [](auto& t) {
             EXPECT_EQ(t.Box->Position(), ppRightTop);
             EXPECT_FALSE(t.Box->Shape()->CustomPosition());
             EXPECT_FALSE(t.Editor->CBCustPos->Checked());
             EXPECT_FALSE(t.Editor->ECustLeft->Enabled());
             EXPECT_FALSE(t.Editor->UDTop->Enabled());
             EXPECT_FALSE(t.Editor->CBUnits->Enabled());
         }},
        {"percent lowers a left beyond 100 and moves the box there",
         [](auto& t) {
             t.ShowPage(t.Editor->TabPosition);
             // The case starts at left 250 and top 40 in pixels. In percent, 250 exceeds the
             // maximum of 100 and is lowered to it, while 40 fits and stays.
             t.Choose(t.Editor->CBUnits, 0);
         },
         [](auto& t) {
             EXPECT_EQ(t.Box->PositionUnits(), muPercent);
             EXPECT_EQ(t.Editor->UDLeft->Position(), 100);
             EXPECT_EQ(t.Box->Left(), 100);
             EXPECT_EQ(t.Box->Top(), 40);
         }},
        {"a typed left and top move the box",
         [](auto& t) {
             t.ShowPage(t.Editor->TabPosition);
             t.TypeInto(t.Editor->ECustLeft, "35");
             t.TypeInto(t.Editor->ECustTop, "-20");
         },
         [](auto& t) {
             EXPECT_EQ(t.Box->Left(), 35);
             EXPECT_EQ(t.Box->Top(), -20);
         }},
        {"unchecking custom keeps the box in its corner and disables the edits",
         [](auto& t) {
             t.ShowPage(t.Editor->TabPosition);
             // Setting left and top before the case made the position custom, so this one click
             // unchecks it.
             t.Driver.Click(t.Editor->CBCustPos);
         },
         [](auto& t) {
             EXPECT_FALSE(t.Box->Shape()->CustomPosition());
             EXPECT_FALSE(t.Editor->ECustTop->Enabled());
         }},
        {"a typed size turns automatic size off",
         [](auto& t) {
             t.ShowPage(t.Editor->TabSize);
             // Each case starts with automatic size on. The click turns it off first, so that the
             // width and height edits can take the text typed next.
             t.Driver.Click(t.Editor->CBAutoSize);
             t.TypeInto(t.Editor->ECustWidth, "120");
             t.TypeInto(t.Editor->ECustHeight, "44");
         },
         [](auto& t) {
             EXPECT_FALSE(t.Box->AutoSize());
             EXPECT_TRUE(t.Editor->ECustWidth->Enabled());
             EXPECT_EQ(t.Box->Width(), 120);
             EXPECT_EQ(t.Box->Height(), 44);
         }},
        {"callout position edits take whole numbers",
         [](auto& t) {
             t.ShowPage(t.Editor->TabCallout);
             t.TypeInto(t.Editor->EX, "42");
             t.TypeInto(t.Editor->EY, "4");
             t.TypeInto(t.Editor->EZ, "-3");
         },
         [](auto& t) {
             EXPECT_EQ(t.Box->Callout()->XPosition(), 42);
             EXPECT_EQ(t.Box->Callout()->YPosition(), 4);
             EXPECT_EQ(t.Box->Callout()->ZPosition(), -3);
         }},
        {"callout distance, head and head size",
         [](auto& t) {
             t.ShowPage(t.Editor->TabCallout);
             t.TypeInto(t.Editor->EArrowDist, "-15");
             t.Choose(t.Editor->CBHead, ahLine);
             // Edit1 is the edit for the arrow head's size; EArrowDist above holds the distance.
             t.TypeInto(t.Editor->Edit1, "20");
         },
         [](auto& t) {
             EXPECT_EQ(t.Box->Callout()->Distance(), -15);
             EXPECT_EQ(t.Box->Callout()->ArrowHead(), ahLine);
             EXPECT_EQ(t.Box->Callout()->ArrowHeadSize(), 20);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The corner comes first because choosing one ends the custom position; left and top then
        // bring it back. Only position, units, automatic size, left and top are reset here: text,
        // cursor, alignment, width, height and callout keep what earlier cases gave them, so a new
        // case must not count on their defaults.
        Box->SetPosition(ppLeftTop);
        Box->SetPositionUnits(muPixels);
        Box->SetAutoSize(true);
        Box->Shape()->SetLeft(250);
        Box->Shape()->SetTop(40);
        Open(Box);
        c.Act(*this);
        Driver.Pump();
        c.Check(*this);
        // The editor is closed before the next round changes the box, so it cannot react to the
        // reset.
        Editor.reset();
    }
}

// What a number field shows is the box's once the edit is left: "1000,5" must not give the 100 it
// passes through, nor "12abc" 12 (or, in the callout's point, the value it had). Other text is refused
// with the reason and stays, the box as it was.
TEST_F(AnnotationToolEditor, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // The German settings write the decimal sign as a comma. They depend on tools of the machine,
    // so without them the test is skipped, not failed.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Builds the reason for text that is no whole number; the out of range and empty reasons are
    // spelled out in the table.
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    // Far too long for an integer type, so it is refused as no valid integer and not as out of
    // range.
    const std::string digits400(400, '9');
    using TRead = int (*)(TAnnotationTool&);
    // Lambdas without captures turn into plain function pointers, so one table column can read any
    // of the three fields.
    const TRead left = [](TAnnotationTool& b) { return b.Shape()->Left(); };
    const TRead x = [](TAnnotationTool& b) { return b.Callout()->XPosition(); };
    const TRead headSize = [](TAnnotationTool& b) { return b.Callout()->ArrowHeadSize(); };
    struct Case {
        // Page and edit are pointers to members because Open makes a new editor for each run;
        // addresses of controls would not outlive the first one.
        TTabSheet* TAnnotationToolEdit::*Page;
        TEdit* TAnnotationToolEdit::*Edit;
        TRead Value;
        std::string Typed;
        std::optional<int> Taken; // none: refused
        // Only the part after the fixed "Incorrect value" wording; empty for input that is taken.
        std::string Reason;
    } const cases[] = {
        {&TAnnotationToolEdit::TabPosition, &TAnnotationToolEdit::ECustLeft, left, "25", 25, ""},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         "1000.5",
         {},
         noInteger("1000.5")},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         "1000,5",
         {},
         noInteger("1000,5")},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         "1,000.5",
         {},
         noInteger("1,000.5")},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         "1.000,5",
         {},
         noInteger("1.000,5")},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         "50,00",
         {},
         noInteger("50,00")},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         "",
         {},
         "The field is empty: enter a whole number from -100 to 1000"},
        {&TAnnotationToolEdit::TabPosition, &TAnnotationToolEdit::ECustLeft, left, "0", 0, ""},
        {&TAnnotationToolEdit::TabPosition, &TAnnotationToolEdit::ECustLeft, left, "-0", 0, ""},
        {&TAnnotationToolEdit::TabPosition, &TAnnotationToolEdit::ECustLeft, left, ".", {}, noInteger(".")},
        {&TAnnotationToolEdit::TabPosition, &TAnnotationToolEdit::ECustLeft, left, ",", {}, noInteger(",")},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         "12abc",
         {},
         noInteger("12abc")},
        {&TAnnotationToolEdit::TabPosition, &TAnnotationToolEdit::ECustLeft, left, "-100", -100, ""},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         "1001",
         {},
         "'1001' is out of range: enter a whole number from -100 to 1000"},
        {&TAnnotationToolEdit::TabPosition,
         &TAnnotationToolEdit::ECustLeft,
         left,
         digits400,
         {},
         noInteger(digits400)},
        {&TAnnotationToolEdit::TabCallout, &TAnnotationToolEdit::EX, x, "-7", -7, ""},
        {&TAnnotationToolEdit::TabCallout, &TAnnotationToolEdit::EX, x, "12abc", {}, noInteger("12abc")},
        {&TAnnotationToolEdit::TabCallout,
         &TAnnotationToolEdit::EX,
         x,
         "",
         {},
         "The field is empty: enter a whole number"},
        {&TAnnotationToolEdit::TabCallout, &TAnnotationToolEdit::EX, x, "1000,5", {}, noInteger("1000,5")},
        {&TAnnotationToolEdit::TabCallout,
         &TAnnotationToolEdit::Edit1,
         headSize,
         "1001",
         {},
         "'1001' is out of range: enter a whole number from -1000 to 1000"},
    };
    // The left edit is disabled while the box sits in a corner, so the position is made custom
    // before anything is typed.
    Box->Shape()->SetCustomPosition(true);
    Open(Box);
    for (const Case& c : cases) {
        // Each input runs under both settings and must give the same result: neither a point nor a
        // comma makes a whole number, whichever is the decimal sign.
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            // Twelve characters are enough to tell the cases apart and keep the 400 digits out of
            // the trace.
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            // Set before Open, so the editor is filled and read under the same settings; the
            // former ones return at the end of each round.
            TScopedFormatSettings locale(*fs);
            // The starting values 250, 3 and 8 differ from every number that is taken, so an
            // accepted entry cannot be mistaken for an untouched one.
            Box->Shape()->SetLeft(250);
            Box->Callout()->SetXPosition(3);
            Box->Callout()->SetArrowHeadSize(8);
            Open(Box);
            ShowPage(Editor.get()->*c.Page);
            TEdit* edit = Editor.get()->*c.Edit;
            const int before = c.Value(*Box);
            // The fourth argument announces a refusal and the callback runs before the edit is
            // left. The result is the message shown, or an empty string.
            const std::string message = TypeAndLeave(Driver, edit, c.Typed, !c.Taken, [&] {
                EXPECT_EQ(c.Value(*Box), before) << "nothing counts while the edit is typed in";
            });
            // With "25" the left becomes 25; with "1000,5" nothing is taken and it stays 250.
            EXPECT_EQ(c.Value(*Box), c.Taken.value_or(before));
            // An accepted number is written back in plain form, so "-0" shows as "0". Refused text
            // stays as typed for the user to correct.
            EXPECT_EQ(edit->Text(), c.Taken ? std::to_string(*c.Taken) : c.Typed);
            // The message starts with the field's name, found here from the edit; Edit1 is the one
            // left over, hence "Size".
            const std::string name = c.Edit == &TAnnotationToolEdit::ECustLeft ? "Left"
                                     : c.Edit == &TAnnotationToolEdit::EX      ? "X"
                                                                               : "Size";
            // For "12abc" in EX the whole message is "X: Incorrect value. Reason: '12abc' is not a
            // valid integer value".
            EXPECT_EQ(message, c.Taken ? "" : name + ": Incorrect value. Reason: " + c.Reason);
        }
    }
    // The last case leaves refused text in its edit, so the editor is closed here, while the box
    // still exists.
    Editor.reset();
}

TEST_F(AnnotationToolEditor, TheShapePagesFollowItsOwnAndEditTheBox) {
    Open(Box);
    std::vector<std::string> captions;
    for (int i = 0; i < Editor->PageControl1->PageCount(); ++i)
        captions.push_back(Editor->PageControl1->Pages(i)->Caption());
    // The first four pages are the editor's own; the last four come from the shape editor and must
    // follow them in this order.
    EXPECT_EQ(captions, (std::vector<std::string>{"Options", "Position", "Size", "Callout", "Format", "Text",
                                                  "Gradient", "Shadow"}));
    EXPECT_EQ(Editor->PageControl1->ActivePage(), Editor->TabOptions);
    TFormPlotShape* shape = Editor->ShapeEditor();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Shape(), Box->Shape());
    EXPECT_FALSE(shape->Visible()) << "only its pages show";

    ShowPage(shape->TabFormat);
    // The click below toggles, so it proves something only if the box starts out opaque.
    ASSERT_FALSE(Box->Shape()->Transparent());
    Driver.Click(shape->CBTransparent);
    EXPECT_TRUE(Box->Shape()->Transparent());
    Driver.Click(shape->CBRound);
    EXPECT_EQ(Box->Shape()->ShapeStyle(), fosRoundRectangle);
}

TEST_F(AnnotationToolEditor, PointerButtonEditsTheCalloutsSymbol) {
    Open(Box);
    ShowPage(Editor->TabCallout);
    ASSERT_FALSE(Box->Callout()->Visible());
    bool shown = false;
    // The answer must be queued before the click: the dialog is modal, and the click's work goes
    // on only once the callback has closed it.
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        Driver.Pump();
        auto* pointer = dynamic_cast<TSeriesPointerEditor*>(&dialog);
        ASSERT_NE(pointer, nullptr);
        // Set only after the dialog proved to be the pointer editor, so the check at the end also
        // fails if no dialog came up.
        shown = true;
        EXPECT_EQ(dialog.Caption(), "Pointer");
        // The dialog gets the object it edits as an address in its Tag, which is turned back into
        // a pointer to compare with the callout.
        EXPECT_EQ(reinterpret_cast<TObject*>(dialog.Tag()), Box->Callout());
        // The symbol starts hidden, so one click on this check box makes the callout visible.
        Driver.Click(pointer->CBDrawPoint);
        dialog.Close();
    });
    Driver.Click(Editor->BCalloutPointer);
    Driver.Pump();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Box->Callout()->Visible());
}

TEST_F(AnnotationToolEditor, WithoutABoxShowsEmptyControlsAndEditsNothing) {
    // With no subject the controls still work and the lists can be chosen from, but nothing may
    // reach the fixture's box.
    Open(nullptr);
    EXPECT_EQ(Editor->Tool(), nullptr);
    EXPECT_EQ(Editor->MemoText->Text(), "");
    EXPECT_EQ(Editor->CBPos->ItemIndex(), -1);
    Editor->MemoText->SetFocus();
    Driver.Type("lost");
    ShowPage(Editor->TabPosition);
    Choose(Editor->CBPos, ppRightBottom);
    Choose(Editor->CBUnits, 0);
    Driver.Click(Editor->CBCustPos);
    ShowPage(Editor->TabSize);
    Driver.Click(Editor->CBAutoSize);
    ShowPage(Editor->TabCallout);
    Driver.AnswerNextModal([](TCustomForm& dialog) { dialog.Close(); });
    Driver.Click(Editor->BCalloutPointer);
    // The answer queued above is still waiting, which shows that the button opened no dialog to
    // use it up.
    EXPECT_EQ(Driver.PendingModalAnswers(), 1) << "no pointer editor without a box";
    ::TypeInto(Driver, Editor->EX, "9");
    // Tab leaves the edit, the moment at which a typed number would count.
    Driver.PressKey(VK_TAB);
    Driver.Pump();
    EXPECT_EQ(Box->Text(), "first\rsecond");
    // The callout was never moved, so it is still at 0 and not at the typed 9.
    EXPECT_EQ(Box->Callout()->XPosition(), 0);
}

TEST_F(AnnotationToolEditor, IsFoundByTheNameTheToolGives) {
    const TClassInfo* cls = GetClass(Box->EditorClassName());
    ASSERT_NE(cls, nullptr);
    // Made without an owner, so the pointer has to free it.
    std::unique_ptr<TComponent> made(CreateComponent(Box->EditorClassName(), nullptr));
    auto* editor = dynamic_cast<TAnnotationToolEdit*>(made.get());
    ASSERT_NE(editor, nullptr);
    // Made by class, the form reads its layout as NewForm has it do.
    editor->AfterConstruction();
    // Made for embedding: it fills the page it is put on.
    EXPECT_EQ(editor->Align(), alClient);
    // This size comes from the layout, so it also shows that AfterConstruction has read it.
    EXPECT_EQ(editor->ClientWidth(), 372);
    EXPECT_EQ(editor->ClientHeight(), 197);
}

TEST_F(AnnotationToolEditor, PicturesOfItsPages) {
    UI_HEADLESS_ONLY(Driver);
    // Long text, a fixed width and a thick blue arrow give the pictures something to show.
    Box->SetText("Peak at 512\rsecond line");
    Box->SetWidth(120);
    Box->Callout()->SetArrowHead(ahSolid);
    Box->Callout()->Arrow()->SetVisible(true);
    Box->Callout()->Arrow()->SetWidth(2);
    Box->Callout()->Arrow()->SetColor(clBlue);
    Open(Box);
    // Every tab can be seen and clicked: none is cut off at the strip's end.
    TPageControl* pages = Editor->PageControl1;
    // Tabs run from left to right, so if the last one ends within the control, the others do too.
    EXPECT_LE(pages->TabRect(pages->PageCount() - 1).Right, pages->ClientWidth());
    const std::string dir = TestOutputDir("chart-dialogs");
    for (int i = 0; i < Editor->PageControl1->PageCount(); ++i) {
        TTabSheet* page = Editor->PageControl1->Pages(i);
        ShowPage(page);
        std::string name = page->Caption();
        // The caption becomes part of the file name: "Options" gives
        // annotation-editor-options.png. The cast to unsigned char is needed because tolower is
        // undefined for negative values.
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        auto picture = Driver.Render(Editor->Handle());
        TTestDriver::SavePng(*picture, dir + "/annotation-editor-" + name + ".png");
        // Every page shows something besides its background: its controls are drawn.
        const TColor background = TTestDriver::PixelOf(*picture, picture->Width() - 4, picture->Height() - 4);
        int other = 0;
        // Samples every third pixel below row 40 and within a 10 pixel border. A picture of 372 by
        // 197 gives 49 rows of 118 samples, 5782 in all, of which more than 50 must differ from
        // the background near the bottom right corner.
        for (int y = 40; y < picture->Height() - 10; y += 3)
            for (int x = 10; x < picture->Width() - 10; x += 3)
                other += TTestDriver::PixelOf(*picture, x, y) != background;
        EXPECT_GT(other, 50) << name;
    }
}

} // namespace
