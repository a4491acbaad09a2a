/*
 * Checks the shape editor on a chart's legend, mostly with its pages moved into the page control
 * of a host form. The fixture builds that host and the chart; a test then inserts the pages,
 * brings the one it needs to the front, pumps events and works the controls, comparing the
 * legend's own properties after each step. The brush dialog and the refusal messages are modal, so
 * their answers are queued before the action that opens them. Loading a shape must write nothing
 * to it, and typed numbers count only when their field is left or the host commits them.
 */
#include "chart_dialogs/PlotCustomShapeEditor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/ChartLegend.h"
#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiFont.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/rtl/Locale.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// A host form with a page of its own and a chart whose legend box is the shape edited.
class ShapeEditorTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the host form and destroyed after it.
    TTestDriver Driver;
    TPageHost Page{"Host", 290, 240};
    // This and the next two are shortcuts into Page, which must stay declared above them: members
    // are initialised in order of declaration.
    TForm* Host = Page.Form;
    TPageControl* Pages = Page.Pages;
    TTabSheet* HostPage = Page.Sheet;
    chart::TChart* Chart = nullptr;

    // The standard classes are registered before a test makes an editor. The chart gets the host
    // form as its owner, so the fixture keeps only a plain pointer and does not delete it.
    void SetUp() override {
        RegisterStandardClasses();
        Host->SetCaption("Legend");
        Chart = new chart::TChart(Host);
    }

    // The legend belongs to the chart; tests change it directly and through the editor, and both
    // must see the same object.
    TPlotCustomShape* Shape() { return Chart->Legend(); }

    // The captions in page order, so that one comparison covers which pages there are, how many,
    // and their sequence.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < Pages->PageCount(); ++i)
            captions.push_back(Pages->Pages(i)->Caption());
        return captions;
    }
};

// Walks through the inserted pages in one go; later steps build on the state earlier ones leave.
TEST_F(ShapeEditorTest, PagesMoveToTheHostAndStillEditTheShape) {
    TFormPlotShape* editor = InsertShapeEditorTabs(Pages, Shape());
    Driver.Pump();
    // The editor's four pages come after the host's own, which also stays the active one. The
    // editor form itself remains hidden although its pages are in use.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Host", "Format", "Text", "Gradient", "Shadow"}));
    EXPECT_EQ(Pages->ActivePage(), HostPage);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(editor->Owner(), Host);

    Pages->SetActivePage(editor->TabFormat);
    Driver.Pump();
    Driver.Click(editor->CBRound);
    EXPECT_EQ(Shape()->ShapeStyle(), chart::fosRoundRectangle);
    Driver.Click(editor->CBTransparent);
    EXPECT_TRUE(Shape()->Transparent());
    // This is the transparency of the shape, on the Format page; the shadow has another of its own
    // in the embedded shadow editor.
    TypeAndLeave(Driver, editor->EShadowTransp, "35", false, [] {});
    EXPECT_EQ(Shape()->Transparency(), 35);

    // The pages of the embedded editors edit the shape's gradient, font and shadow.
    EXPECT_EQ(editor->GradientEditor()->Gradient(), Shape()->Gradient());
    // The page is brought to the front and events are pumped before its controls are clicked, as a
    // user would have to do.
    Pages->SetActivePage(editor->TabGradient);
    Driver.Pump();
    Driver.Click(editor->GradientEditor()->CBVisible);
    EXPECT_TRUE(Shape()->Gradient()->Visible());
    EXPECT_EQ(editor->FontEditor()->EditedFont(), Shape()->Font());
    EXPECT_EQ(editor->ShadowEditor()->Shadow(), Shape()->Shadow());
    Pages->SetActivePage(editor->TabShadow);
    Driver.Pump();
    TypeAndLeave(Driver, editor->ShadowEditor()->Edit1, "11", false, [] {});
    EXPECT_EQ(Shape()->Shadow()->HorizSize(), 11);

    // The pattern button edits the shape's brush.
    Pages->SetActivePage(editor->TabFormat);
    // Queued before the click on Button6, because the brush dialog runs modally inside that click.
    Driver.AnswerNextModal([this](TCustomForm& form) {
        auto& brush = dynamic_cast<TBrushDialog&>(form);
        EXPECT_EQ(brush.TheBrush, Shape()->Brush());
        // The style serves directly as the index, so the list has to keep the order of the
        // enumeration. The click handler is then called by hand to apply the choice.
        brush.LStyle->SetItemIndex(bsDiagCross);
        brush.LStyleClick(&brush);
        Driver.ClickButton(&form, "OK");
    });
    Driver.Click(editor->Button6);
    EXPECT_EQ(Shape()->Brush()->Style(), bsDiagCross);
}

TEST_F(ShapeEditorTest, BevelSizeIsEnabledOnlyWithABevel) {
    // Set before the pages are inserted, so the first checks concern the state right after
    // loading, before any change event.
    Shape()->SetBevel(bvNone);
    TFormPlotShape* editor = InsertShapeEditorTabs(Pages, Shape());
    Pages->SetActivePage(editor->TabFormat);
    Driver.Pump();
    EXPECT_FALSE(editor->EBevWidth->Enabled());
    EXPECT_FALSE(editor->UDBevW->Enabled());

    // On, off and on again: the size field has to follow in both directions. The last step leaves
    // a bevel, so the field is enabled for the typing below.
    struct {
        const char* Item;
        TBevelCut Bevel;
        bool SizeEnabled;
    } const steps[] = {{"Raised", bvRaised, true}, {"None", bvNone, false}, {"Lowered", bvLowered, true}};
    for (const auto& step : steps) {
        editor->CBBevel->SetFocus();
        // Looked up by caption, so this test does not depend on the order of the list.
        editor->CBBevel->SetItemIndex(editor->CBBevel->Items()->IndexOf(step.Item));
        // Called directly to stand for the user's choice; the shape's bevel and the enabled state
        // are both expected to be up to date when it returns.
        editor->CBBevelChange(editor->CBBevel);
        EXPECT_EQ(Shape()->Bevel(), step.Bevel) << step.Item;
        EXPECT_EQ(editor->EBevWidth->Enabled(), step.SizeEnabled) << step.Item;
        EXPECT_EQ(editor->UDBevW->Enabled(), step.SizeEnabled) << step.Item;
    }
    TypeAndLeave(Driver, editor->EBevWidth, "6", false, [] {});
    EXPECT_EQ(Shape()->BevelWidth(), 6);
}

// What the bevel size or the transparency shows is the shape's once the edit is left: "1000,5" must
// not give the 100 it passes through, nor "12abc" 12. Other text is refused with the reason and stays,
// the shape as it was; a text left typed in any page's field counts, or is refused, before the host
// closes.
TEST_F(ShapeEditorTest, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Only for texts that do not read as an integer. Here "0" and "-0" do read as one, but fall
    // below the smallest bevel size, 1, and so get the range message instead.
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    const std::string digits400(400, '9');
    using TRead = int (*)(TPlotCustomShape&);
    const TRead bevel = [](TPlotCustomShape& s) { return s.BevelWidth(); };
    const TRead transparency = [](TPlotCustomShape& s) { return int(s.Transparency()); };
    // One text for one field, run under both number settings. The same "0" refused as a bevel size
    // is accepted as a transparency, whose range starts at 0.
    struct Case {
        TEdit* TFormPlotShape::*Edit;
        TRead Value;
        std::string Typed;
        std::optional<int> Taken; // none: refused
        std::string Reason;
    } const cases[] = {
        {&TFormPlotShape::EBevWidth, bevel, "25", 25, ""},
        {&TFormPlotShape::EBevWidth, bevel, "1000.5", {}, noInteger("1000.5")},
        {&TFormPlotShape::EBevWidth, bevel, "1000,5", {}, noInteger("1000,5")},
        {&TFormPlotShape::EBevWidth, bevel, "1,000.5", {}, noInteger("1,000.5")},
        {&TFormPlotShape::EBevWidth, bevel, "1.000,5", {}, noInteger("1.000,5")},
        {&TFormPlotShape::EBevWidth, bevel, "50,00", {}, noInteger("50,00")},
        {&TFormPlotShape::EBevWidth, bevel, "", {}, "The field is empty: enter a whole number from 1 to 100"},
        {&TFormPlotShape::EBevWidth,
         bevel,
         "0",
         {},
         "'0' is out of range: enter a whole number from 1 to 100"},
        {&TFormPlotShape::EBevWidth,
         bevel,
         "-0",
         {},
         "'-0' is out of range: enter a whole number from 1 to 100"},
        {&TFormPlotShape::EBevWidth, bevel, ".", {}, noInteger(".")},
        {&TFormPlotShape::EBevWidth, bevel, ",", {}, noInteger(",")},
        {&TFormPlotShape::EBevWidth, bevel, "12abc", {}, noInteger("12abc")},
        {&TFormPlotShape::EBevWidth,
         bevel,
         "101",
         {},
         "'101' is out of range: enter a whole number from 1 to 100"},
        {&TFormPlotShape::EBevWidth, bevel, digits400, {}, noInteger(digits400)},
        {&TFormPlotShape::EShadowTransp, transparency, "0", 0, ""},
        {&TFormPlotShape::EShadowTransp,
         transparency,
         "101",
         {},
         "'101' is out of range: enter a whole number from 0 to 100"},
        {&TFormPlotShape::EShadowTransp, transparency, "1000,5", {}, noInteger("1000,5")},
    };
    // Without a bevel the size field is disabled and could not be typed into.
    Shape()->SetBevel(bvRaised);
    TFormPlotShape* editor = InsertShapeEditorTabs(Pages, Shape());
    Pages->SetActivePage(editor->TabFormat);
    Driver.Pump();
    for (const Case& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            // Set on the shape first, then loaded by SetShape, so every round starts from 3 and 4
            // and the text refused in the round before is gone. Neither number is one the table
            // accepts.
            Shape()->SetBevelWidth(3);
            Shape()->SetTransparency(4);
            editor->SetShape(Shape());
            TEdit* edit = editor->*c.Edit;
            const int before = c.Value(*Shape());
            // The callback runs between typing and leaving: "1000,5" passes through 1, 10 and 100
            // on its way, and none of them may reach the shape.
            const std::string message = TypeAndLeave(Driver, edit, c.Typed, !c.Taken, [&] {
                EXPECT_EQ(c.Value(*Shape()), before) << "nothing counts while the edit is typed in";
            });
            EXPECT_EQ(c.Value(*Shape()), c.Taken.value_or(before));
            // Shown without grouping, unlike the sizes in the shadow editor; with an upper limit
            // of 100 there is no thousands separator to place.
            EXPECT_EQ(edit->Text(), c.Taken ? std::to_string(*c.Taken) : c.Typed);
            const std::string name = edit == editor->EBevWidth ? "Size" : "Transparency";
            EXPECT_EQ(message, c.Taken ? "" : name + ": Incorrect value. Reason: " + c.Reason);
        }
    }

    // Typed into the shadow page and not left: the host's close takes it, or hears why not.
    Pages->SetActivePage(editor->TabShadow);
    Driver.Pump();
    // Refused first, then accepted: the second round also shows that a reload gets past the
    // earlier refusal.
    for (const auto& [typed, taken] : {std::pair{"12abc", false}, std::pair{"9", true}}) {
        SCOPED_TRACE(typed);
        Shape()->Shadow()->SetHorizSize(3);
        editor->SetShape(Shape());
        TypeInto(Driver, editor->ShadowEditor()->Edit1, typed);
        // Only the refusal opens a message. An answer queued for "9" as well would stay unused and
        // fail the count below.
        if (!taken)
            Driver.AnswerNextModal([&](TCustomForm&) { Driver.PressKey(VK_RETURN); });
        // Stands for the host's close: it covers the fields within the page control and returns
        // false if one is refused, which is the host's sign to stay open. "9" turns the shadow's 3
        // into 9, "12abc" leaves the 3.
        EXPECT_EQ(CommitTypedNumbersWithin(Pages), taken);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(Shape()->Shadow()->HorizSize(), taken ? 9 : 3);
    }
}

TEST_F(ShapeEditorTest, LoadingAShapeWritesNothingBack) {
    // Inserted without a shape, so the editor has to cope with null until SetShape gives it one.
    TFormPlotShape* editor = InsertShapeEditorTabs(Pages, nullptr);
    Driver.Pump();
    // Values the up-downs cannot show: loading must leave them as they are.
    Shape()->SetBevel(bvLowered);
    // 250 is above the 100 the size field accepts and 1800 above the shadow's 1000; a clamped
    // value written back would show as a smaller number.
    Shape()->SetBevelWidth(250);
    Shape()->Shadow()->SetHorizSize(1800);
    Shape()->Font()->SetInterCharSize(-300);
    editor->SetShape(Shape());
    // Change events still waiting are run here, so a delayed write-back would be noticed too.
    Driver.Pump();
    EXPECT_EQ(Shape()->BevelWidth(), 250);
    EXPECT_EQ(Shape()->Shadow()->HorizSize(), 1800);
    EXPECT_EQ(Shape()->Font()->InterCharSize(), -300);
}

TEST_F(ShapeEditorTest, ShownAsItsOwnFormInAParent) {
    Shape()->SetBevel(bvRaised);
    Shape()->SetBevelWidth(3);
    Shape()->SetColor(clYellow);
    HostPage->SetCaption("Shape");
    // Unlike the inserted pages, the editor is shown here as a visible form inside the host's
    // page, with its own page control and the Format page in front.
    TFormPlotShape* editor = CreateShapeEditor(Host, Shape(), HostPage);
    Driver.Pump();
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->PC1->ActivePage(), editor->TabFormat);
    // The bevel's enumeration value is the list index, so the items must stay in that order.
    EXPECT_EQ(editor->CBBevel->ItemIndex(), static_cast<int>(bvRaised));
    EXPECT_EQ(editor->UDBevW->Position(), 3);
    EXPECT_EQ(editor->BBackColor->SymbolColor(), clYellow);

    // A host's own "visible" box and colour button reach the shape through the published handlers.
    auto* visible = new TCheckBox(Host);
    visible->SetChecked(false);
    // The box passed is the host's and not one of the editor's, so the handler has to read the
    // state from its sender.
    editor->CBVisibleChecked(visible);
    EXPECT_FALSE(Shape()->Visible());
    // Choosing a background colour must end transparency, since a transparent shape would not show
    // it; the click is expected to clear the box set here.
    editor->CBTransparent->SetChecked(true);
    editor->BColorClick(editor->BBackColor);
    EXPECT_FALSE(editor->CBTransparent->Checked());
    TTestDriver::SavePng(*Driver.Render(Host), TestOutputDir("chart-dialogs") + "/shape-editor.png");
}

} // namespace
