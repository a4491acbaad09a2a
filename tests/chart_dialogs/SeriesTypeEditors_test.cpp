// The shape, Gantt, arrow and bubble series editors, each embedded with its series in Tag as the series
// page embeds them: what they show, what each control writes, and what they pass over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "EditorPagesHost.h"
#include "ExternalTool.h"
#include "TypeEditorHost.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineMarks.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBubble.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesPoint.h"
#include "chart/SeriesShape.h"
#include "chart_dialogs/PlotArrowEdi.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotBubbleEdit.h"
#include "chart_dialogs/PlotEdiFont.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotGanttEdi.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/PlotShapeEdi.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;
using ::testing::HasSubstr;

namespace {

using TypeEditors = TTypeEditorTest;

// The series page finds each editor by the name its series class gives.
TEST_F(TypeEditors, EachSeriesNamesARegisteredEditor) {
    // The table owns its series, which stand in no chart, as the editor's name does not depend on
    // one. The unique_ptr members cannot be copied, so the loop below takes each row by reference.
    const struct {
        std::unique_ptr<TChartSeries> Series;
        const char* Editor;
    } cases[] = {
        {std::make_unique<TPieSeries>(nullptr), "TPieSeriesEditor"},
        {std::make_unique<TChartShape>(nullptr), "TChartShapeEditor"},
        {std::make_unique<TGanttSeries>(nullptr), "TGanttSeriesEditor"},
        {std::make_unique<TArrowSeries>(nullptr), "TArrowSeriesEditor"},
        {std::make_unique<TBubbleSeries>(nullptr), "TBubbleSeriesEditor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Series->EditorClassName(), c.Editor);
        const TClassInfo* found = GetClass(c.Editor);
        // A right name is not enough, since the class must also be registered under it. The
        // assertion stops the test before the null pointer would be read in the next line.
        ASSERT_NE(found, nullptr) << c.Editor;
        EXPECT_STREQ(found->Name, c.Editor);
    }
}

// ---- Shape -------------------------------------------------------------------------------------------

TEST_F(TypeEditors, ShapeShowsCornersOnlyForTwoPoints) {
    // Four different values, one with a fraction and one negative, so that a field showing the
    // wrong corner or losing the sign is noticed.
    auto* shape = AddSeries<TChartShape>();
    shape->SetX0(1);
    shape->SetY0(2);
    shape->SetX1(3.5);
    shape->SetY1(-4);
    auto* editor = Embed<TChartShapeEditor>(shape);
    EXPECT_EQ(editor->SEX0->Text(), "1");
    EXPECT_EQ(editor->SEY0->Text(), "2");
    EXPECT_EQ(editor->SEX1->Text(), "3.5");
    EXPECT_EQ(editor->SEY1->Text(), "-4");
    editor->Free();

    auto* empty = AddSeries<TChartShape>();
    // Without its points the shape has no corners, and the fields have to be blank rather than
    // show 0.
    empty->Clear();
    editor = Embed<TChartShapeEditor>(empty);
    editor->PageControl1->SetActivePage(editor->TabSheet2);
    Driver.Pump();
    for (TEdit* edit : {editor->SEX0, editor->SEY0, editor->SEX1, editor->SEY1})
        EXPECT_EQ(edit->Text(), "") << edit->Name();
    TypeInto(Driver, editor->SEX1, "7.25");
    // Tab leaves the edit, and only that hands the typed number to the shape. 7.25 has an exact
    // binary form, so comparing for equality is sound.
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(empty->X1(), 7.25) << "a corner typed into an empty shape is taken";
}

// The corner a field shows is the shape's once its edit is left or the series page closes: "4,75" under C
// must not give the 4 it passes through, nor "12abc" the 12. Other text is refused with its reason and stays.
TEST_F(TypeEditors, ATypedCornerCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // The German settings come from a locale that may not be available on the machine; the test is
    // then skipped rather than failed.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // 400 nines are well formed as a number but lie beyond the largest double, about 1.8e308, so
    // the text has to be refused and not become infinity.
    const std::string digits400(400, '9');
    using TCorner = double (TChartShape::*)();
    // Pointers to members let a row name its edit and its corner before any editor or shape
    // exists. There are two results because one text reads differently by locale: "1,000.5" is
    // 1000.5 under C and refused under German, "1.000,5" is the reverse, and "-12" is the same in
    // both.
    struct Case {
        TEdit* TChartShapeEditor::*Edit;
        TCorner Corner;
        std::string Typed;
        std::optional<double> TakenC, TakenDe; // none: refused
    } const cases[] = {
        {&TChartShapeEditor::SEX0, &TChartShape::X0, "4.75", 4.75, {}},
        {&TChartShapeEditor::SEX1, &TChartShape::X1, "4,75", {}, 4.75},
        {&TChartShapeEditor::SEY0, &TChartShape::Y0, "1,000.5", 1000.5, {}},
        {&TChartShapeEditor::SEY1, &TChartShape::Y1, "1.000,5", {}, 1000.5},
        {&TChartShapeEditor::SEY1, &TChartShape::Y1, "-12", -12, -12},
        {&TChartShapeEditor::SEY0, &TChartShape::Y0, "-0", 0, 0},
        {&TChartShapeEditor::SEX0, &TChartShape::X0, "12abc", {}, {}},
        {&TChartShapeEditor::SEY0, &TChartShape::Y0, "2x", {}, {}},
        {&TChartShapeEditor::SEX1, &TChartShape::X1, "", {}, {}},
        {&TChartShapeEditor::SEY1, &TChartShape::Y1, "-", {}, {}},
        {&TChartShapeEditor::SEX0, &TChartShape::X0, ".", {}, {}},
        {&TChartShapeEditor::SEX0, &TChartShape::X0, ",", {}, {}},
        {&TChartShapeEditor::SEX0, &TChartShape::X0, digits400, {}, {}},
    };
    // 13 texts, two locales and two ways to finish make 52 runs, each with a shape and an editor
    // of its own.
    for (const Case& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            for (bool close : {false, true}) {
                // The text is cut to 12 characters so that the 400 digits do not fill the trace.
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "', " +
                             (close ? "then the page closed" : "then the field left"));
                // Set before the editor is made, since the corners are both shown and read with
                // these settings, and put back at the end of each run.
                TScopedFormatSettings locale(*fs);
                // The loop hands out the addresses of the two settings, so comparing the address
                // tells which column of the row applies.
                const std::optional<double> taken = fs == &neutral ? c.TakenC : c.TakenDe;
                auto* shape = AddSeries<TChartShape>();
                // The four corners differ, so a number written to the wrong one shows up in the
                // checks below.
                shape->SetX0(10);
                shape->SetY0(20);
                shape->SetX1(30);
                shape->SetY1(40);
                auto* editor = Embed<TChartShapeEditor>(shape);
                editor->PageControl1->SetActivePage(editor->TabSheet2);
                Driver.Pump();
                TEdit* edit = editor->*c.Edit;
                // A refused text has to leave this value in place; it is the fallback in the
                // comparison after the commit.
                const double before = (shape->*c.Corner)();
                const auto unchanged = [&] {
                    EXPECT_EQ(shape->X0(), 10);
                    EXPECT_EQ(shape->Y0(), 20);
                    EXPECT_EQ(shape->X1(), 30);
                    EXPECT_EQ(shape->Y1(), 40);
                };
                std::string message;
                if (close) {
                    // The message box is modal, so its answer has to be queued before the commit
                    // that opens it. It is queued only for texts to be refused, because an answer
                    // nobody used would count as pending below.
                    if (!taken)
                        Driver.AnswerNextModal([&](TCustomForm& box) {
                            message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                            Driver.PressKey(VK_RETURN);
                        });
                    TypeInto(Driver, edit, c.Typed);
                    // An empty row has no character to type, so the Delete key empties the field.
                    if (c.Typed.empty())
                        Driver.PressKey(VK_DELETE);
                    unchanged(); // nothing counts while the edit is typed in
                    // The result tells whether the page may close: true when the number was taken,
                    // false when it was refused.
                    EXPECT_EQ(CommitTypedNumbersWithin(Host->Form), taken.has_value());
                    // None left over means that the refusal really opened its box.
                    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                } else {
                    // Leaving the field gets the same two things as closing: whether a refusal is
                    // expected, and the check that no corner has moved yet.
                    message = TypeAndLeave(Driver, edit, c.Typed, !taken, unchanged);
                }
                // With a taken text the corner has the new number, otherwise the one it had before
                // the typing.
                EXPECT_EQ((shape->*c.Corner)(), taken.value_or(before));
                if (taken) {
                    EXPECT_EQ(message, "");
                } else {
                    // After a refusal none of the corners has moved and the field still holds the
                    // typed text, so the user can correct it.
                    unchanged();
                    EXPECT_EQ(edit->Text(), c.Typed);
                    EXPECT_THAT(message,
                                HasSubstr(c.Typed.empty()
                                              ? "The field is empty: enter a number"
                                              : "'" + c.Typed + "' is not a valid floating point value"));
                }
                // The editor goes first because it holds the series in its Tag, then the series
                // leaves the chart, and only then is it deleted. The next run so starts without
                // this shape.
                editor->Free();
                Chart->RemoveSeries(shape);
                delete shape;
            }
        }
    }
}

TEST_F(TypeEditors, ShapeRoundingOnlyForARectangleOnAFlatChart) {
    // One row for each condition: flat with a rectangle allows rounding, while 3D alone or another
    // style alone rules it out.
    const struct {
        bool View3D;
        TChartShapeStyle Style;
        bool Enabled;
    } cases[] = {
        {false, chasRectangle, true},
        {true, chasRectangle, false},
        {false, chasCircle, false},
    };
    for (const auto& c : cases) {
        // The view and the style are set before the editor is embedded, because the state of the
        // check box is settled when the editor shows its series.
        Chart->SetView3D(c.View3D);
        auto* shape = AddSeries<TChartShape>();
        shape->SetStyle(c.Style);
        auto* editor = Embed<TChartShapeEditor>(shape);
        EXPECT_EQ(editor->CBRound->Enabled(), c.Enabled) << c.View3D << " " << int(c.Style);
        editor->Free();
    }
    // Choosing the rectangle offers rounding, also in 3D.
    Chart->SetView3D(true);
    auto* shape = AddSeries<TChartShape>();
    auto* editor = Embed<TChartShapeEditor>(shape);
    // The style's value is also its row in the combo. The index is set from code, and the handler
    // is then called as the user's choice would call it.
    editor->CBStyle->SetItemIndex(chasRectangle);
    editor->CBStyleChange(editor->CBStyle);
    EXPECT_EQ(shape->Style(), chasRectangle);
    EXPECT_TRUE(editor->CBRound->Enabled());
    Driver.Click(editor->CBRound);
    EXPECT_TRUE(shape->RoundRectangle());
}

// The horizontal rows are Left, Center, Right although the enumeration puts Right before Center.
TEST_F(TypeEditors, ShapeAlignmentRows) {
    auto* shape = AddSeries<TChartShape>();
    auto* editor = Embed<TChartShapeEditor>(shape);
    EXPECT_EQ(editor->RGAlign->ItemIndex(), 1) << "a new shape centres its text";
    EXPECT_EQ(editor->RGVertAlign->ItemIndex(), 1);
    // A new shape stands on row 1, so the order 2, 0, 1 makes each click a real change of row.
    const struct {
        int Row;
        TAlignment Horizontal;
        TPlotVertAlign Vertical;
    } cases[] = {{2, taRightJustify, vaBottom}, {0, taLeftJustify, vaTop}, {1, taCenter, vaCenter}};
    for (const auto& c : cases) {
        Driver.Click(editor->RGAlign->Buttons(c.Row));
        Driver.Click(editor->RGVertAlign->Buttons(c.Row));
        // Row 2 has to give taRightJustify and row 1 taCenter, so a plain cast of the row to the
        // enumeration would swap the two. The vertical rows run top, center, bottom.
        EXPECT_EQ(shape->Alignment(), c.Horizontal) << c.Row;
        EXPECT_EQ(shape->VertAlign(), c.Vertical) << c.Row;
    }
}

TEST_F(TypeEditors, ShapeStyleTextAndUnits) {
    auto* shape = AddSeries<TChartShape>();
    shape->Text()->SetText("First\nSecond");
    shape->Font()->SetColor(0x0000FF);
    auto* editor = Embed<TChartShapeEditor>(shape);
    EXPECT_EQ(editor->CBStyle->ItemIndex(), chasCircle);
    EXPECT_EQ(editor->MemoText->Lines()->Count(), 2);
    EXPECT_EQ(editor->MemoText->Font()->Color(), TColor(0x0000FF)) << "the memo shows the shape's font";
    EXPECT_EQ(editor->FontEditor()->EditedFont(), shape->Font()) << "the Text tab edits the shape's font";
    // The pen and the gradient are compared as pointers: the buttons work on the shape's own
    // objects, so a change made there needs no copying back.
    EXPECT_EQ(editor->BShapePen->Pen(), shape->Pen());
    EXPECT_EQ(editor->BGradient->AttachedGradient(), shape->Gradient());
    EXPECT_EQ(shape->Text()->Count(), 2) << "showing leaves the text";

    // Changing the memo's lines from code is enough to reach the shape; for the combos below the
    // test calls the change handler itself.
    editor->MemoText->Lines()->SetText("Only line");
    EXPECT_EQ(shape->Text()->Count(), 1);
    EXPECT_EQ(shape->Text()->Strings(0), "Only line");
    editor->CBStyle->SetItemIndex(chasStar);
    editor->CBStyleChange(editor->CBStyle);
    EXPECT_EQ(shape->Style(), chasStar);
    Driver.Click(editor->CBTrans);
    EXPECT_TRUE(shape->Transparent());
    editor->CBUnits->SetItemIndex(xysPixels);
    editor->CBUnitsChange(editor->CBUnits);
    EXPECT_EQ(shape->XYStyle(), xysPixels);
}

TEST_F(TypeEditors, ShapePictures) {
    // View, style, text and corners are fixed here so that the pictures do not depend on sample
    // values. Nothing is compared; the three pictures show one tab each.
    Chart->SetView3D(false);
    auto* shape = AddSeries<TChartShape>();
    shape->SetStyle(chasRectangle);
    shape->Text()->SetText("Shape text");
    shape->SetX0(0);
    shape->SetY0(0);
    shape->SetX1(10);
    shape->SetY1(5);
    auto* editor = Embed<TChartShapeEditor>(shape);
    SavePicture("shape");
    editor->PageControl1->SetActivePage(editor->TabSheet2);
    SavePicture("shape-position");
    editor->PageControl1->SetActivePage(editor->TabFont);
    SavePicture("shape-text");
}

// ---- Gantt -------------------------------------------------------------------------------------------

TEST_F(TypeEditors, GanttShowsAndWrites) {
    auto* gantt = AddSeries<TGanttSeries>();
    // The height and the transparency differ from each other, so fields that were mixed up would
    // fail the checks below.
    gantt->Pointer()->SetVertSize(12);
    gantt->SetTransparency(30);
    auto* editor = Embed<TGanttSeriesEditor>(gantt);
    EXPECT_EQ(editor->SEPointVertSize->Text(), "12");
    EXPECT_EQ(editor->Edit1->Text(), "30");
    EXPECT_TRUE(editor->CBColorEach->Checked());
    EXPECT_FALSE(editor->BColor->Enabled()) << "each task has its own colour";
    EXPECT_EQ(editor->BConnLines->Pen(), gantt->ConnectingPen());

    // The false says that no message is expected, and the empty function that nothing is checked
    // while the text is being typed.
    TypeAndLeave(Driver, editor->SEPointVertSize, "20", false, [] {});
    EXPECT_EQ(gantt->Pointer()->VertSize(), 20);
    TypeAndLeave(Driver, editor->Edit1, "55", false, [] {});
    EXPECT_EQ(gantt->Transparency(), 55);
    // Tasks start with a colour each, so this click turns that off and the single colour becomes
    // selectable.
    Driver.Click(editor->CBColorEach);
    EXPECT_FALSE(gantt->ColorEachPoint());
    EXPECT_TRUE(editor->BColor->Enabled());
}

// A height outside 1 to 1000 that a program puts into the field is no height: the bar keeps the one it has.
TEST_F(TypeEditors, GanttBarHeightStaysWithin1And1000) {
    auto* gantt = AddSeries<TGanttSeries>();
    auto* editor = Embed<TGanttSeriesEditor>(gantt);
    const int shown = gantt->Pointer()->VertSize();
    // The rows build on each other: "5000" leaves the 1000 of the row before, and "-3" leaves 7,
    // which shows that a value too low is passed over and not raised to 1.
    const struct {
        const char* Text;
        int Height;
    } cases[] = {{"0", shown}, {"1000", 1000}, {"5000", 1000}, {"7", 7}, {"-3", 7}};
    for (const auto& c : cases) {
        // Text put in by a program counts at once, without the field being left, unlike typed
        // text.
        editor->SEPointVertSize->SetTextProp(c.Text);
        Driver.Pump();
        EXPECT_EQ(gantt->Pointer()->VertSize(), c.Height) << c.Text;
    }
}

// The bars' symbol gets a page of its own, made once, without the size the editor itself sets.
TEST_F(TypeEditors, GanttSymbolPageIsMadeOnceWithoutSizes) {
    auto* gantt = AddSeries<TGanttSeries>();
    auto* editor = Embed<TGanttSeriesEditor>(gantt);
    TSeriesPointerEditor* page = editor->PointerEditor();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption(), "Gantt");
    // The page's Tag holds the gantt's pointer, not the series as the Tag of the gantt editor
    // does.
    EXPECT_EQ(reinterpret_cast<TObject*>(page->Tag()), gantt->Pointer());
    // Showing the editor a second time must find the page already made and not add another.
    editor->Hide();
    editor->Show();
    Driver.Pump();
    EXPECT_EQ(editor->PointerEditor(), page);
    // The size fields are checked only once the page itself has been shown.
    page->Show();
    Driver.Pump();
    EXPECT_FALSE(page->SEPointVertSize->Visible());
    EXPECT_FALSE(page->SEPointHorizSize->Visible());
    EXPECT_TRUE(page->CBStyle->Visible());
    page->Hide();

    // The page goes with the editor, and an editor outliving its page does not free it twice.
    editor->Free();
    Driver.Pump();
    auto* second = Embed<TGanttSeriesEditor>(gantt);
    second->PointerEditor()->Free();
    // The editor has to forget the page as the page is freed, or the Free below would reach a dead
    // form.
    EXPECT_EQ(second->PointerEditor(), nullptr);
    second->Free();
}

TEST_F(TypeEditors, GanttPicture) {
    auto* gantt = AddSeries<TGanttSeries>();
    gantt->FillSampleValues(4);
    Embed<TGanttSeriesEditor>(gantt);
    SavePicture("gantt");
}

// ---- Arrow -------------------------------------------------------------------------------------------

TEST_F(TypeEditors, ArrowShowsAndWrites) {
    auto* arrows = AddSeries<TArrowSeries>();
    arrows->SetArrowWidth(14);
    arrows->SetArrowHeight(9);
    arrows->SetArrowPercent(40);
    auto* editor = Embed<TArrowSeriesEditor>(arrows);
    EXPECT_EQ(editor->SEArrowWidth->Text(), "14");
    EXPECT_EQ(editor->SEArrowHeight->Text(), "9");
    EXPECT_EQ(editor->SBPercent->Position(), 40);
    EXPECT_EQ(editor->LPercent->Caption(), "40%");
    EXPECT_EQ(editor->BPen->Pen(), arrows->Pointer()->Pen());
    // Filling the scroll bar must not alter the series while the editor is merely showing it.
    EXPECT_EQ(arrows->ArrowPercent(), 40);

    TypeAndLeave(Driver, editor->SEArrowWidth, "22", false, [] {});
    EXPECT_EQ(arrows->ArrowWidth(), 22);
    TypeAndLeave(Driver, editor->SEArrowHeight, "17", false, [] {});
    EXPECT_EQ(arrows->ArrowHeight(), 17);
    // Moving the scroll bar takes effect at once, on the series and on the label beside it; the
    // two size fields above are left first.
    editor->SBPercent->SetPosition(75);
    EXPECT_EQ(arrows->ArrowPercent(), 75);
    EXPECT_EQ(editor->LPercent->Caption(), "75%");
}

TEST_F(TypeEditors, ArrowColourEachMakesThePointerColourAutomatic) {
    auto* arrows = AddSeries<TArrowSeries>();
    // Starts with one fixed colour for all arrows, so that the switch to AutoColor below is a
    // visible change.
    arrows->SetColorEachPoint(false);
    arrows->Pointer()->SetColor(0x00FF00);
    auto* editor = Embed<TArrowSeriesEditor>(arrows);
    EXPECT_TRUE(editor->BArrowColor->Enabled());
    Driver.Click(editor->CBColorEach);
    EXPECT_TRUE(arrows->ColorEachPoint());
    EXPECT_EQ(arrows->Pointer()->Color(), AutoColor);
    EXPECT_FALSE(editor->BArrowColor->Enabled());
    Driver.Click(editor->CBColorEach);
    // The second click gives back the choice of a colour. Whether the earlier colour returns is
    // not checked.
    EXPECT_FALSE(arrows->ColorEachPoint());
    EXPECT_TRUE(editor->BArrowColor->Enabled());
}

TEST_F(TypeEditors, ArrowPatternEditsThePointersBrush) {
    auto* arrows = AddSeries<TArrowSeries>();
    auto* editor = Embed<TArrowSeriesEditor>(arrows);
    // The expectation inside the answer runs only if a dialog opens; without this flag a button
    // that does nothing would pass.
    bool answered = false;
    Driver.AnswerNextModal([&](TCustomForm& form) {
        answered = true;
        // Casting to a reference throws if another kind of form came up, where a pointer would be
        // null. The brush is compared by address, as the dialog is to edit the pointer's own
        // brush.
        EXPECT_EQ(dynamic_cast<TBrushDialog&>(form).TheBrush, arrows->Pointer()->Brush());
        // Ends the modal dialog so that the click can return.
        form.SetModalResult(mrCancel);
    });
    Driver.Click(editor->BBrush);
    EXPECT_TRUE(answered);
}

TEST_F(TypeEditors, ArrowPicture) {
    auto* arrows = AddSeries<TArrowSeries>();
    // With one colour for all arrows the colour button is enabled in the picture.
    arrows->SetColorEachPoint(false);
    Embed<TArrowSeriesEditor>(arrows);
    SavePicture("arrow");
}

// ---- Bubble ------------------------------------------------------------------------------------------

// The bubble editor is the pointer editor with the series' transparency, without the symbol's visibility
// and size.
TEST_F(TypeEditors, BubbleIsThePointerEditorWithTransparency) {
    auto* bubbles = AddSeries<TBubbleSeries>();
    bubbles->SetTransparency(25);
    auto* editor = Embed<TBubbleSeriesEditor>(bubbles);
    // The editor is given only the series, and finds the symbol to edit through it.
    EXPECT_EQ(editor->Pointer(), bubbles->Pointer());
    EXPECT_EQ(editor->Bubbles(), bubbles);
    EXPECT_EQ(editor->Edit1->Text(), "25");
    // The added transparency field sits inside a group box that the pointer editor already has.
    EXPECT_EQ(editor->Edit1->Parent(), editor->GPPoint);
    EXPECT_FALSE(editor->CBDrawPoint->Visible());
    EXPECT_FALSE(editor->SEPointHorizSize->Visible());
    EXPECT_TRUE(editor->CBColorEach->Visible());
    EXPECT_TRUE(editor->CBColorEach->Checked());

    TypeAndLeave(Driver, editor->Edit1, "60", false, [] {});
    EXPECT_EQ(bubbles->Transparency(), 60);
    // The click goes to the middle of the button for the next value, and 60 becomes 65 in the
    // field and in the series.
    Driver.Click(editor->UDTransp, editor->UDTransp->ButtonRect(btNext).CenterPoint());
    EXPECT_EQ(bubbles->Transparency(), 65) << "the up-down steps by 5";
    editor->CBStyle->SetItemIndex(psTriangle);
    editor->CBStyleChange(editor->CBStyle);
    EXPECT_EQ(bubbles->Pointer()->Style(), psTriangle) << "the pointer editor's controls still work";
}

TEST_F(TypeEditors, BubbleLayoutAddsToThePointerEditors) {
    // Made without a series and without embedding, so the sizes and parents are those of the form
    // as it is loaded.
    auto* editor = NewForm<TBubbleSeriesEditor>(Host->Form);
    EXPECT_EQ(editor->ClientHeight(), 192);
    EXPECT_EQ(editor->Name(), "SeriesPointerEditor") << "one form, not a second one inside";
    EXPECT_EQ(editor->UDTransp->Associate(), editor->Edit1);
    EXPECT_EQ(editor->UDTransp->Increment(), 5);
    EXPECT_EQ(editor->BPoinPenCol->Parent(), editor->GroupBox1);
    editor->Free();
}

TEST_F(TypeEditors, BubblePicture) {
    auto* bubbles = AddSeries<TBubbleSeries>();
    Embed<TBubbleSeriesEditor>(bubbles);
    SavePicture("bubble");
}

// ---- Number fields -----------------------------------------------------------------------------------

// The sizes and transparencies the symbol, Gantt, arrow and bubble editors show are the series' once the
// edit is left or the editor closes: "1000,5" must not leave the 100 it passes through, nor "12abc" 12.
// Other text is refused with the reason and stays.
TEST_F(TypeEditors, ATypedNumberCountsWhenCommittedOrIsRefusedWithAMessage) {
    // These values only tell the fields apart: each row carries one, and the open function below
    // turns it into an editor and an edit.
    enum {
        SymbolWidth,
        SymbolHeight,
        BubbleTransparency,
        GanttHeight,
        GanttTransparency,
        ArrowWidth,
        ArrowHeight
    };
    // Every input for the first field of each editor; the others share its reading, only not its range.
    const struct {
        int Field, Low, High, Good;
        bool Every;
    } fields[] = {{SymbolWidth, 1, 1000, 999, true},       {SymbolHeight, 1, 1000, 1, false},
                  {BubbleTransparency, 0, 100, 100, true}, {GanttHeight, 1, 1000, 40, true},
                  {GanttTransparency, 0, 100, 0, false},   {ArrowWidth, 1, 100, 100, true},
                  {ArrowHeight, 1, 100, 33, false}};
    std::vector<TTypedNumber> rows;
    std::vector<TTypedNumber> closing;
    // Below and above are one step outside the range: for 1 to 1000 they are "0" and "1001", for 0
    // to 100 they are "-1" and "101". Each carries the message it has to bring up.
    for (const auto& f : fields) {
        const TTypedNumber good{f.Field, std::to_string(f.Good), f.Good, ""};
        const TTypedNumber below{
            f.Field, std::to_string(f.Low - 1), {}, OutOfRange(std::to_string(f.Low - 1), f.Low, f.High)};
        const TTypedNumber above{
            f.Field, std::to_string(f.High + 1), {}, OutOfRange(std::to_string(f.High + 1), f.Low, f.High)};
        const TTypedNumber letters{f.Field, "12abc", {}, NoInteger("12abc")};
        // Four fields get the full set of inputs along with good and below; the other three get
        // four rows each.
        if (f.Every) {
            const std::vector<TTypedNumber> every = EveryInput(f.Field, f.Low, f.High);
            rows.insert(rows.end(), every.begin(), every.end());
            rows.insert(rows.end(), {good, below});
        } else {
            rows.insert(rows.end(), {good, below, above, letters});
        }
        // Closing is tried on all seven fields with three rows each, 21 in all.
        closing.insert(closing.end(), {good, above, letters});
    }
    // Makes a new series and editor for each call, so that no row sees what another left behind.
    // It returns the page, the edit to type in, a function that reads the value back from the
    // series, and the field's name. Those functions outlive this call, so they copy the pointer
    // they read through instead of referring to a local.
    const auto open = [this](int Field) -> TNumberField {
        if (Field == SymbolWidth || Field == SymbolHeight) {
            auto* series = AddSeries<TPointSeries>();
            // Width and height start apart from each other and from the Good values 999 and 1, so
            // a number that was not taken, or went to the other size, is noticed. The other
            // editors below are prepared likewise.
            series->Pointer()->SetHorizSize(5);
            series->Pointer()->SetVertSize(6);
            auto* page = Embed<TSeriesPointerEditor>(series);
            TSeriesPointer* pointer = series->Pointer();
            if (Field == SymbolWidth)
                return {page, page->SEPointHorizSize, [pointer] { return pointer->HorizSize(); }, "Width"};
            return {page, page->SEPointVertSize, [pointer] { return pointer->VertSize(); }, "Height"};
        }
        if (Field == BubbleTransparency) {
            auto* series = AddSeries<TBubbleSeries>();
            series->SetTransparency(20);
            auto* page = Embed<TBubbleSeriesEditor>(series);
            return {page, page->Edit1, [series] { return series->Transparency(); }, "Transparency"};
        }
        if (Field == GanttHeight || Field == GanttTransparency) {
            auto* series = AddSeries<TGanttSeries>();
            series->Pointer()->SetVertSize(12);
            series->SetTransparency(30);
            auto* page = Embed<TGanttSeriesEditor>(series);
            if (Field == GanttHeight)
                return {page, page->SEPointVertSize, [series] { return series->Pointer()->VertSize(); },
                        "Height"};
            return {page, page->Edit1, [series] { return series->Transparency(); }, "Transparency"};
        }
        // Only the two arrow fields are left here, so a new entry in the enumeration needs a
        // branch above or it would open an arrow editor.
        auto* series = AddSeries<TArrowSeries>();
        series->SetArrowWidth(14);
        series->SetArrowHeight(9);
        auto* page = Embed<TArrowSeriesEditor>(series);
        if (Field == ArrowWidth)
            return {page, page->SEArrowWidth, [series] { return series->ArrowWidth(); }, "Width"};
        return {page, page->SEArrowHeight, [series] { return series->ArrowHeight(); }, "Height"};
    };
    // The same open function serves both passes: the long list is committed by leaving the edit,
    // the shorter one by closing the page.
    ExpectTypedNumbers(Driver, rows, open);
    ExpectTypedNumbers(Driver, closing, open, TCommitBy::Closing);
}

} // namespace
