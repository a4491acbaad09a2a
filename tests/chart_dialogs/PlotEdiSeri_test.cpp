// The series page: which type editor it embeds for which series, the tabs type editors add, what the
// General and Marks tabs write, and how it follows the chart while it is open.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "CompiledLocale.h"
#include "ExternalTool.h"
#include "FormatEditorAnswer.h"
#include "SeriesPageFixture.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineMarks.h"
#include "chart/PlotFunctions.h"
#include "chart/Series.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesBubble.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesPoint.h"
#include "chart/SeriesShape.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotFLineEdi.h"
#include "chart_dialogs/PlotFuncEdit.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/PlotStackBarEdit.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace chart_test {

// A series kind whose editor form is not registered.
class TUneditedSeries : public TLineSeries {
    PLAT_CLASS(TUneditedSeries)
public:
    explicit TUneditedSeries(TComponent* AOwner) : TLineSeries(AOwner) {}
    // The page looks its type editor up by this name. No form is registered under it, so the
    // Format tab stays empty and hidden.
    std::string EditorClassName() const override { return "TNoSuchSeriesEditor"; }
};

// A series kind whose editor adds a tab of its own, as the bar and area editors do.
class TTabbedSeries : public TLineSeries {
    PLAT_CLASS(TTabbedSeries)
public:
    explicit TTabbedSeries(TComponent* AOwner) : TLineSeries(AOwner) {}
    std::string EditorClassName() const override { return "TTabbedTypeEditor"; }
};

class TExtraPage : public TForm {
    PLAT_CLASS(TExtraPage)
public:
    explicit TExtraPage(TComponent* AOwner) : TForm(AOwner) {}
};

// Adds its extra tab from OnShow and not from the constructor, because the constructor gets just
// the owner, while the tab needs the parent and the series that are put into Parent and Tag
// afterwards.
class TTabbedTypeEditor : public TForm {
    PLAT_CLASS(TTabbedTypeEditor)
public:
    explicit TTabbedTypeEditor(TComponent* AOwner) : TForm(AOwner) {
        OnShow = [this](TObject*) {
            // A form can be shown more than once; the check keeps a second show from adding a
            // second tab.
            if (!Extra)
                Extra =
                    AddSeriesEditorPage<TExtraPage>(Parent(), reinterpret_cast<TObject*>(Tag()), "Extra", 1);
        };
    }
    TExtraPage* Extra = nullptr;
};

// A data-source component kind with an editor that may refuse to close, as "Apply Changes ?" answered
// Cancel does.
class TTestSource : public TPlotSeriesSource {
    PLAT_CLASS(TTestSource)
public:
    explicit TTestSource(TComponent* AOwner) : TPlotSeriesSource(AOwner) {}
    std::string Description() const override { return "Test source"; }
    std::string EditorClassName() const override { return "TTestSourceEditor"; }
};

// Plays an editor with unapplied changes: the page asks it before letting go of it, and the test
// decides the answer.
class TTestSourceEditor : public TForm {
    PLAT_CLASS(TTestSourceEditor)
public:
    explicit TTestSourceEditor(TComponent* AOwner) : TForm(AOwner) {
        OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = MayClose; };
    }
    // Flipped by the test between attempts to leave, so one editor instance shows both the refusal
    // and the release.
    bool MayClose = true;
};

} // namespace chart_test

using namespace chart_test;

// Gives each class below its type information and direct base. Creatable matters for the editors
// and the source, which the page has to make from a registered class and not from a C++ type.
PLAT_CLASS_INFO_CREATABLE(TUneditedSeries, TLineSeries)
PLAT_PROPERTIES(TUneditedSeries) {}
PLAT_CLASS_INFO_CREATABLE(TTabbedSeries, TLineSeries)
PLAT_PROPERTIES(TTabbedSeries) {}
PLAT_CLASS_INFO_CREATABLE(TTestSource, TPlotSeriesSource)
PLAT_PROPERTIES(TTestSource) {}
PLAT_CLASS_INFO_CREATABLE(TTestSourceEditor, TForm)
PLAT_PROPERTIES(TTestSourceEditor) {}
PLAT_CLASS_INFO_CREATABLE(TExtraPage, TForm)
PLAT_PROPERTIES(TExtraPage) {}
PLAT_CLASS_INFO_CREATABLE(TTabbedTypeEditor, TForm)
PLAT_PROPERTIES(TTabbedTypeEditor) {}

namespace {

// Calls the page's handlers directly where the page control or a combo would, and sends real keys
// where focus and typing matter. The chart, the host and the page come from the base fixture; Open
// puts a series into the page, and Choose moves an open page to another series.
class SeriesPage : public SeriesPageFixture {
protected:
    void SetUp() override {
        SeriesPageFixture::SetUp();
        // Editors are found by class name, so a form must be registered before a page can show it.
        // The test that needs the fast line and bar editors registers the dialogs' classes itself.
        RegisterClasses({&TSeriesPointerEditor::StaticClass(), &TTabbedTypeEditor::StaticClass(),
                         &TExtraPage::StaticClass()});
        Chart->SetView3D(false);
    }

    // The row is set from code, so the change handler is called by hand. The row is found by the
    // series object, which works with equal titles too.
    void Choose(TChartSeries* Series) {
        Page->CBSeries->SetItemIndex(Page->CBSeries->Items()->IndexOfObject(Series));
        Page->CBSeriesChange(Page->CBSeries);
        Driver.Pump();
    }

    // The user clicks a tab: asked, then filled.
    void ShowTab(TTabSheet* Sheet) {
        // The page may veto the change in the first handler and fills the tab in the last one, so
        // the order matters. A refusal leaves just this helper, since ASSERT returns from the
        // function it stands in; the test itself goes on.
        bool allow = true;
        Page->PageSeriesChanging(Page->PageSeries, allow);
        ASSERT_TRUE(allow);
        Page->PageSeries->SetActivePage(Sheet);
        Page->PageSeriesChange(Page->PageSeries);
        Driver.Pump();
    }

    // The selected text is replaced by what is typed. An empty string types nothing and leaves the
    // old text selected, so a caller that wants an empty field presses Delete afterwards. The
    // focus stays in the edit, and a number is not taken until it leaves or the editor closes.
    void TypeInto(TEdit* Edit, const std::string& Text) {
        Edit->SetFocus();
        Edit->SelectAll();
        Driver.Type(Text);
        Driver.Pump();
    }

    // Sets the row and runs the page's handler with the combo as its sender. Passing the handler
    // as a member pointer lets one helper serve the axis, sort, style and data source lists.
    void Pick(TComboFlat* Combo, int Row, void (TFormPlotSeries::*Handler)(TObject*)) {
        Combo->SetItemIndex(Row);
        (Page->*Handler)(Combo);
        Driver.Pump();
    }

    // Returns the first direct child of the sheet that is a T, or null. Tests use null as proof
    // that an editor is gone.
    template <class T> T* FormOn(TTabSheet* Sheet) {
        for (int i = 0; i < Sheet->ControlCount(); ++i)
            if (auto* form = dynamic_cast<T*>(Sheet->Controls(i)))
                return form;
        return nullptr;
    }

    void Save(const std::string& Name) { SaveHost("series-", Name); }
};

TEST(SeriesPageEditorNames, EachSeriesKindNamesItsTypeEditor) {
    struct TCase {
        const TClassInfo* SeriesClass;
        const char* Editor;
    };
    const TCase cases[] = {
        {&TLineSeries::StaticClass(), "TCustomSeriesEditor"},
        {&THorizLineSeries::StaticClass(), "TCustomSeriesEditor"},
        {&TPointSeries::StaticClass(), "TSeriesPointerEditor"},
        {&TAreaSeries::StaticClass(), "TAreaSeriesEditor"},
        {&THorizAreaSeries::StaticClass(), "TAreaSeriesEditor"},
        {&TFastLineSeries::StaticClass(), "TFastLineSeriesEditor"},
        {&TBarSeries::StaticClass(), "TBarSeriesEditor"},
        {&THorizBarSeries::StaticClass(), "TBarSeriesEditor"},
        {&TPieSeries::StaticClass(), "TPieSeriesEditor"},
        {&TChartShape::StaticClass(), "TChartShapeEditor"},
        {&TGanttSeries::StaticClass(), "TGanttSeriesEditor"},
        {&TArrowSeries::StaticClass(), "TArrowSeriesEditor"},
        {&TBubbleSeries::StaticClass(), "TBubbleSeriesEditor"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ElementEditorClassName(*c.SeriesClass), c.Editor) << c.SeriesClass->Name;
}

TEST_F(SeriesPage, EmbedsTheRegisteredTypeEditorOnFormatWithTheSeriesInItsTag) {
    auto* points = AddSeries<TPointSeries>("Points");
    Open(points);
    ASSERT_TRUE(Page->PageSeries->Visible());
    EXPECT_TRUE(Page->TheTabSheet->TabVisible());
    EXPECT_EQ(Page->PageSeries->ActivePage(), Page->TheTabSheet);
    auto* editor = FormOn<TSeriesPointerEditor>(Page->TheTabSheet);
    ASSERT_NE(editor, nullptr);
    // The Tag carries the series as a plain pointer; it is how an embedded editor learns what it
    // edits.
    EXPECT_EQ(reinterpret_cast<TObject*>(editor->Tag()), points);
    EXPECT_TRUE(editor->Visible());
    // Owned by the page, so freeing the page frees the editor.
    EXPECT_EQ(editor->Owner(), Page);
    Save("format");
}

TEST_F(SeriesPage, ASeriesWithoutRegisteredEditorGetsNoFormatTabAndOpensOnGeneral) {
    auto* points = AddSeries<TPointSeries>("Points");
    auto* unedited = AddSeries<TUneditedSeries>("Unedited");
    // Opening on the points first puts an editor on Format, so the next choice has to remove it
    // and not merely skip adding one.
    Open(points);
    Choose(unedited);
    EXPECT_FALSE(Page->TheTabSheet->TabVisible());
    EXPECT_EQ(Page->TheTabSheet->ControlCount(), 0);
    EXPECT_EQ(Page->PageSeries->ActivePage(), Page->TabGeneral);
    // The page still edits it.
    Page->CBShowInLegend->SetChecked(false);
    EXPECT_FALSE(unedited->ShowInLegend());
    Choose(points);
    EXPECT_TRUE(Page->TheTabSheet->TabVisible());
}

TEST_F(SeriesPage, TypeEditorTabsComeAfterFormatAndGoWithTheirSeries) {
    auto* tabbed = AddSeries<TTabbedSeries>("Tabbed");
    auto* points = AddSeries<TPointSeries>("Points");
    Open(tabbed);
    auto* editor = FormOn<TTabbedTypeEditor>(Page->TheTabSheet);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Extra, nullptr);
    // Format, General, Marks and the data source tab make four; the editor's own tab is the fifth
    // and comes second.
    ASSERT_EQ(Page->PageSeries->PageCount(), 5);
    TTabSheet* extraTab = Page->PageSeries->Pages(1);
    EXPECT_EQ(extraTab->Caption(), "Extra");
    EXPECT_EQ(editor->Extra->Parent(), extraTab);
    EXPECT_EQ(reinterpret_cast<TObject*>(editor->Extra->Tag()), tabbed);

    // A tab of the same caption is kept when the next series has one; the added tab is gone.
    ShowTab(Page->TabMarks);
    Choose(points);
    EXPECT_EQ(Page->PageSeries->PageCount(), 4);
    // Marks moves up one place when the extra tab goes, so keeping the old index would miss it.
    EXPECT_EQ(Page->PageSeries->ActivePage(), Page->TabMarks);
    EXPECT_EQ(FormOn<TTabbedTypeEditor>(Page->TheTabSheet), nullptr);
}

TEST_F(SeriesPage, EditorPagesOutsideASeriesPageAreHiddenFormsOfTheControl) {
    auto* points = AddSeries<TPointSeries>("Points");
    // The host is not a tab of a series page, so no tab is added; the form is still made, owned by
    // the control it was given and left hidden.
    auto* form = AddSeriesEditorPage<TExtraPage>(Host, points, "Extra", 1);
    EXPECT_EQ(form->Owner(), Host);
    EXPECT_EQ(form->Caption(), "Extra");
    EXPECT_EQ(reinterpret_cast<TObject*>(form->Tag()), points);
    EXPECT_FALSE(form->Visible());
}

TEST_F(SeriesPage, ChoosingTheShownSeriesAgainKeepsItsTypeEditor) {
    auto* points = AddSeries<TPointSeries>("Points");
    Open(points);
    auto* editor = FormOn<TSeriesPointerEditor>(Page->TheTabSheet);
    Choose(points);
    // The same form as before: a rebuild would throw away what its controls hold.
    EXPECT_EQ(FormOn<TSeriesPointerEditor>(Page->TheTabSheet), editor);
}

TEST_F(SeriesPage, GeneralTabWritesTheSeriesAtOnce) {
    auto* line = AddSeries<TLineSeries>("Line");
    Open(line);
    ShowTab(Page->TabGeneral);
    // -1 means the default depth, which the page shows as a ticked box.
    ASSERT_EQ(line->Depth(), -1);
    EXPECT_TRUE(Page->CBDepth->Checked()) << "filling wrote the depth";

    Page->CBShowInLegend->SetChecked(false);
    EXPECT_FALSE(line->ShowInLegend());
    TypeInto(Page->EDepth, "30");
    Driver.PressKey(VK_TAB); // a typed number counts when its edit is left
    EXPECT_EQ(line->Depth(), 30);
    EXPECT_FALSE(Page->CBDepth->Checked());
    Page->CBDepth->SetChecked(true);
    EXPECT_EQ(line->Depth(), -1);

    Pick(Page->CBHorizAxis, 0, &TFormPlotSeries::CBHorizAxisChange);
    EXPECT_EQ(line->HorizAxis(), aTopAxis);
    Pick(Page->CBVertAxis, 2, &TFormPlotSeries::CBVertAxisChange);
    EXPECT_EQ(line->VertAxis(), aBothVertAxis);

    Page->CBXDateTime->SetChecked(true);
    EXPECT_TRUE(line->XValues()->DateTime());

    // Sorting by Y has to clear the order on X, since the points can follow one list at a time.
    Pick(Page->CBSort, 1, &TFormPlotSeries::CBSortChange);
    EXPECT_EQ(line->YValues()->Order(), loDescending);
    EXPECT_EQ(line->XValues()->Order(), loNone);
    // The neighbours are compared as well, because the order flag alone would not show that the
    // points were moved.
    for (int i = 1; i < line->Count(); ++i)
        EXPECT_GE(line->YValues()->Value()[i - 1], line->YValues()->Value()[i]);

    // Formats count as they are typed, without leaving the edit, unlike the depth above.
    TypeInto(Page->EPercentFormat, "0.0 %");
    EXPECT_EQ(line->PercentFormat(), "0.0 %");
    Save("general");
}

TEST_F(SeriesPage, EnteringGeneralAgainKeepsOneRowForTheSeriesFormat) {
    auto* line = AddSeries<TLineSeries>("Line");
    line->SetValueFormat("0.000");
    Open(line);
    for (int i = 0; i < 3; ++i) {
        ShowTab(Page->TabMarks);
        ShowTab(Page->TabGeneral);
    }
    // The tab is filled again on each visit; adding the format without looking for it first would
    // push the count beyond 10 over the three rounds.
    EXPECT_EQ(Page->CBFormat->Items()->Count(), 10);
    EXPECT_EQ(Page->CBFormat->Text(), "0.000");
}

// The value and percent formats show with the locale's separators; the format editor opened beside each
// works on the format the series keeps. OK on the editor as it opened changes nothing, and what is set in
// it shows with the locale's separators.
TEST_F(SeriesPage, FormatEditorKeepsTheSeriesFormatsInEveryLocale) {
    // Empty when the system cannot provide the locale; the test is then skipped, as its German
    // rows would have no settings to run under.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    auto* line = AddSeries<TLineSeries>("Line");
    // Shown is the text in the page, Format what the series keeps. They differ where the locale
    // swaps the separators: "#.##0,00" is shown for a stored "#,##0.00".
    struct Case {
        const char* Name;
        const TFormatSettings* Settings;
        bool Percent;
        bool TwoFixedDecimals;
        const char* Shown;
        const char* Format;
    };
    const Case cases[] = {
        {"c-values-unchanged", &neutral, false, false, "#,##0.###", "#,##0.###"},
        {"c-values-two-fixed-decimals", &neutral, false, true, "#,##0.00", "#,##0.00"},
        {"c-percent-unchanged", &neutral, true, false, "0.0%", "0.0%"},
        {"c-percent-two-fixed-decimals", &neutral, true, true, "0.00%", "0.00%"},
        {"de-values-unchanged", &*german, false, false, "#.##0,###", "#,##0.###"},
        {"de-values-two-fixed-decimals", &*german, false, true, "#.##0,00", "#,##0.00"},
        {"de-percent-unchanged", &*german, true, false, "0,0%", "0.0%"},
        {"de-percent-two-fixed-decimals", &*german, true, true, "0,00%", "0.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // In force before the page is filled and until the end of the row, when the previous
        // settings come back.
        TScopedFormatSettings locale(*c.Settings);
        // Reset for each row, because a row with two fixed decimals changes them.
        line->SetValueFormat("#,##0.###");
        line->SetPercentFormat("0.0%");
        Open(line);
        ShowTab(Page->TabGeneral);
        // Queued ahead of the click, which opens the format editor modally. Button2 belongs to the
        // percent format and Button1 to the value format.
        AnswerFormatEditorWithOk(Driver, c.TwoFixedDecimals);
        Driver.Click(c.Percent ? Page->Button2 : Page->Button1);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(c.Percent ? Page->EPercentFormat->Text() : Page->CBFormat->Text(), c.Shown);
        EXPECT_EQ(c.Percent ? line->PercentFormat() : line->ValueFormat(), c.Format);
        TTestDriver::SavePng(*Driver.Render(Page->GB2),
                             TestOutputDir("chart-dialogs") + "/series-format-" + c.Name + ".png");
    }
}

// The "Values:" list shows the standard format whole, clear of its drop-down button.
TEST_F(SeriesPage, TheValueFormatShowsWhole) {
    auto* line = AddSeries<TLineSeries>("Line");
    Open(line);
    ShowTab(Page->TabGeneral);
    TComboFlat* combo = Page->CBFormat;
    ASSERT_EQ(combo->Text(), "#,##0.###");
    // The bitmap is there for its canvas, which measures the text in the combo's own font; its
    // size has no effect on the result.
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(combo->Font());
    // The shown item starts three pixels into the field and must end before the button.
    EXPECT_LE(3 + measure.Canvas()->TextWidth(combo->Text()), combo->ButtonRect().Left - 1);
    TTestDriver::SavePng(*Driver.Render(Page->GB2), TestOutputDir("chart-editor") + "/series-formats.png");
}

TEST_F(SeriesPage, CustomAxesAreNumberedAmongAllCustomAxes) {
    auto* line = AddSeries<TLineSeries>("Line");
    // The axes get the collection indices 0, 1 and 2 in this order. The number in a caption is
    // that index, not a count per direction, so the horizontal list shows 0 and 2 and the vertical
    // list 1.
    for (bool horizontal : {true, false, true}) {
        auto* axis = new TChartAxis(Chart->CustomAxes());
        axis->SetHorizontal(horizontal);
    }
    Open(line);
    ShowTab(Page->TabGeneral);
    TStrings* horiz = Page->CBHorizAxis->Items();
    TStrings* vert = Page->CBVertAxis->Items();
    // Three standard rows come first, then the custom axes of that direction: 3 + 2 here, 3 + 1
    // for the vertical list.
    ASSERT_EQ(horiz->Count(), 5);
    EXPECT_EQ(horiz->Strings(3), "Custom  0");
    EXPECT_EQ(horiz->Strings(4), "Custom  2");
    ASSERT_EQ(vert->Count(), 4);
    EXPECT_EQ(vert->Strings(3), "Custom  1");

    Pick(Page->CBHorizAxis, 4, &TFormPlotSeries::CBHorizAxisChange);
    EXPECT_EQ(line->HorizAxis(), aCustomHorizAxis);
    EXPECT_EQ(line->CustomHorizAxis(), horiz->Objects(4));
}

TEST_F(SeriesPage, ControlsShowOnlyForSeriesThatHaveThem) {
    struct TCase {
        TChartSeries* Series;
        bool Swatch;
        bool Axes;
        bool SortAndDepth;
    };
    // The initializers also add the four series to the chart, so all of them exist before the page
    // opens.
    const TCase cases[] = {
        {AddSeries<TLineSeries>("Line"), true, true, true},
        {AddSeries<TPieSeries>("Pie"), false, false, true},
        {AddSeries<TGanttSeries>("Gantt"), true, true, false},
        {AddSeries<TBubbleSeries>("Bubble"), true, true, false},
    };
    Open(cases[0].Series);
    ShowTab(Page->TabGeneral);
    for (const TCase& c : cases) {
        Choose(c.Series);
        EXPECT_EQ(Page->PaintBox1->Visible(), c.Swatch) << c.Series->Title();
        EXPECT_EQ(Page->GBHorizAxis->Visible(), c.Axes) << c.Series->Title();
        EXPECT_EQ(Page->GBVertAxis->Visible(), c.Axes) << c.Series->Title();
        EXPECT_EQ(Page->CBSort->Visible(), c.SortAndDepth) << c.Series->Title();
        EXPECT_EQ(Page->EDepth->Visible(), c.SortAndDepth) << c.Series->Title();
    }
}

TEST_F(SeriesPage, MarksTabWritesTheMarksAtOnce) {
    auto* line = AddSeries<TLineSeries>("Line");
    auto* bar = AddSeries<TBarSeries>("Bar");
    line->Marks()->SetVisible(false);
    bar->Marks()->SetVisible(false);
    Open(line);
    ShowTab(Page->TabMarks);

    struct TStyleCase {
        TSeriesMarksStyle Style;
        bool MultiLine;
    };
    // The combo row is the enum value itself. Of these four styles, the two that join parts, label
    // with value and X with Y, can be spread over several lines, so the box is enabled for them.
    for (const TStyleCase c : {TStyleCase{smsValue, false}, TStyleCase{smsLabelValue, true},
                               TStyleCase{smsLegend, false}, TStyleCase{smsXY, true}}) {
        Pick(Page->RGMarkStyle, c.Style, &TFormPlotSeries::RGMarkStyleChange);
        EXPECT_EQ(line->Marks()->Style(), c.Style);
        EXPECT_EQ(Page->CBMultiLine->Enabled(), c.MultiLine) << int(c.Style);
    }

    Page->CBMarksVisible->SetChecked(true);
    EXPECT_TRUE(line->Marks()->Visible());
    // The bar's marks are still off, so the box for all series stays clear; ticking it turns them
    // on too.
    EXPECT_FALSE(Page->CBAllVisible->Checked());
    Page->CBAllVisible->SetChecked(true);
    EXPECT_TRUE(bar->Marks()->Visible());

    TypeInto(Page->EMarksEvery, "3");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(line->Marks()->DrawEvery(), 3);
    TypeInto(Page->SEMarksAngle, "45");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(line->Marks()->Angle(), 45);
    Page->CBMarkClip->SetChecked(true);
    EXPECT_TRUE(line->Marks()->Clip());

    // The callout fields are on the second inner page, which must be in front before they can take
    // the focus.
    Page->PageControlMarks->SetActivePage(Page->TabSheet2);
    TypeInto(Page->SEArrowLength, "12");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(line->Marks()->Callout()->Length(), 12);
    TypeInto(Page->EArrowDist, "5");
    Driver.PressKey(VK_TAB);
    EXPECT_EQ(line->Marks()->Callout()->Distance(), 5);
    Pick(Page->CBHead, ahSolid, &TFormPlotSeries::CBHeadChange);
    EXPECT_EQ(line->Marks()->Callout()->ArrowHead(), ahSolid);
    Page->PageControlMarks->SetActivePage(Page->TabSheet1);
    Save("marks");
}

// What a number field of the page shows is what the series gets, once the edit is left or the editor
// closes (Escape leaves no edit first): "1000,5" must not give the 10 it passes through, nor "12abc" 12,
// nor a sample count that is no number the default count. Other text is refused with the reason and stays.
TEST_F(SeriesPage, ATypedNumberCountsWhenItsEditIsLeftOrTheEditorClosesOrIsRefusedWithAMessage) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const auto noInteger = [](const std::string& Typed) {
        return "'" + Typed + "' is not a valid integer value";
    };
    // Too long for any built-in integer type, and refused as no integer, whereas 2147483647 can be
    // read and is refused by its range.
    const std::string digits400(400, '9');
    auto* line = AddSeries<TLineSeries>("Line");
    using TRead = int (*)(TChartSeries&);
    // Captureless lambdas turn into plain function pointers, so a row can name its reader; each
    // takes the series and returns the value its edit writes.
    const TRead depth = [](TChartSeries& s) { return s.Depth(); };
    const TRead every = [](TChartSeries& s) { return s.Marks()->DrawEvery(); };
    const TRead angle = [](TChartSeries& s) { return s.Marks()->Angle(); };
    const TRead length = [](TChartSeries& s) { return s.Marks()->Callout()->Length(); };
    const TRead distance = [](TChartSeries& s) { return s.Marks()->Callout()->Distance(); };
    const TRead headSize = [](TChartSeries& s) { return s.Marks()->Callout()->ArrowHeadSize(); };
    const TRead samples = [](TChartSeries& s) { return s.SampleCount(); };
    // The edit is held as a pointer to member, because each round frees the page and makes a new
    // one; a plain TEdit pointer would dangle.
    struct Case {
        TEdit* TFormPlotSeries::*Edit;
        TRead Value;
        // "-0" reads as 0: the depth takes it, Draw every refuses it as below its minimum of 1,
        // and a sample count of 0 gives the default 25.
        std::string Typed;
        std::optional<int> Taken; // none: refused
        std::string Reason;
    } const cases[] = {
        {&TFormPlotSeries::EMarksEvery, every, "7", 7, ""},
        {&TFormPlotSeries::EMarksEvery, every, "1000.5", {}, noInteger("1000.5")},
        {&TFormPlotSeries::EMarksEvery, every, "1000,5", {}, noInteger("1000,5")},
        {&TFormPlotSeries::EMarksEvery, every, "1,000.5", {}, noInteger("1,000.5")},
        {&TFormPlotSeries::EMarksEvery, every, "1.000,5", {}, noInteger("1.000,5")},
        {&TFormPlotSeries::EMarksEvery, every, "50,00", {}, noInteger("50,00")},
        {&TFormPlotSeries::EMarksEvery,
         every,
         "",
         {},
         "The field is empty: enter a whole number from 1 to 5000"},
        {&TFormPlotSeries::EMarksEvery,
         every,
         "0",
         {},
         "'0' is out of range: enter a whole number from 1 to 5000"},
        {&TFormPlotSeries::EMarksEvery,
         every,
         "-0",
         {},
         "'-0' is out of range: enter a whole number from 1 to 5000"},
        {&TFormPlotSeries::EMarksEvery, every, ".", {}, noInteger(".")},
        {&TFormPlotSeries::EMarksEvery, every, ",", {}, noInteger(",")},
        {&TFormPlotSeries::EMarksEvery, every, "12abc", {}, noInteger("12abc")},
        {&TFormPlotSeries::EMarksEvery,
         every,
         "5001",
         {},
         "'5001' is out of range: enter a whole number from 1 to 5000"},
        {&TFormPlotSeries::EMarksEvery, every, digits400, {}, noInteger(digits400)},
        {&TFormPlotSeries::EDepth, depth, "-0", 0, ""},
        {&TFormPlotSeries::EDepth,
         depth,
         "1201",
         {},
         "'1201' is out of range: enter a whole number from 0 to 1200"},
        {&TFormPlotSeries::SEMarksAngle,
         angle,
         "361",
         {},
         "'361' is out of range: enter a whole number from 0 to 360"},
        {&TFormPlotSeries::SEArrowLength, length, "-999", -999, ""},
        {&TFormPlotSeries::EArrowDist, distance, "1000,5", {}, noInteger("1000,5")},
        {&TFormPlotSeries::Edit1,
         headSize,
         "-1001",
         {},
         "'-1001' is out of range: enter a whole number from -1000 to 1000"},
        {&TFormPlotSeries::ESamples, samples, "40", 40, ""},
        {&TFormPlotSeries::ESamples, samples, "-0", 25, ""}, // the default count
        {&TFormPlotSeries::ESamples, samples, "12abc", {}, noInteger("12abc")},
        {&TFormPlotSeries::ESamples,
         samples,
         "",
         {},
         "The field is empty: enter a whole number from 0 to 1000000"},
        {&TFormPlotSeries::ESamples,
         samples,
         "-1",
         {},
         "'-1' is out of range: enter a whole number from 0 to 1000000"},
        {&TFormPlotSeries::ESamples,
         samples,
         "1000001",
         {},
         "'1000001' is out of range: enter a whole number from 0 to 1000000"},
        {&TFormPlotSeries::ESamples,
         samples,
         "2147483647",
         {},
         "'2147483647' is out of range: enter a whole number from 0 to 1000000"},
    };
    for (const Case& c : cases) {
        // The outcome is the same with a point and with a comma as decimal separator: these fields
        // hold whole numbers, so "1,000.5" and "1.000,5" are refused in both locales.
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            for (bool close : {false, true}) {
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "', " +
                             (close ? "then the editor closed" : "then the field left"));
                TScopedFormatSettings locale(*fs);
                // The values must be in place before the page is filled, and none equals a number
                // accepted for the same field, so a written value differs from the old one.
                line->SetDepth(10);
                line->Marks()->SetDrawEvery(2);
                line->Marks()->SetAngle(10);
                line->Marks()->Callout()->SetLength(8);
                line->Marks()->Callout()->SetDistance(3);
                line->Marks()->Callout()->SetArrowHeadSize(6);
                line->SetSampleCount(30);
                Page->Free(); // a page of its own, as the editor opens it
                Page = NewForm<TFormPlotSeries>(Host);
                Open(line);
                TEdit* edit = Page->*c.Edit;
                // An edit takes the focus only while its tab is in front, and the tab change also
                // fills it. The inner page of Marks is chosen next for the same reason.
                ShowTab(edit == Page->EDepth     ? Page->TabGeneral
                        : edit == Page->ESamples ? Page->TabDataSource
                                                 : Page->TabMarks);
                Page->PageControlMarks->SetActivePage(edit == Page->EMarksEvery || edit == Page->SEMarksAngle
                                                          ? Page->TabSheet1
                                                          : Page->TabSheet2);
                Driver.Pump();
                const int before = c.Value(*line);
                std::string message;
                if (close) {
                    // An answer is queued just for rows that must be refused; one left over would
                    // show that no message came up.
                    if (!c.Taken)
                        Driver.AnswerNextModal([&](TCustomForm& box) {
                            message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                            Driver.PressKey(VK_RETURN);
                        });
                    TypeInto(edit, c.Typed);
                    // The old text is still selected when nothing was typed, so Delete empties the
                    // field.
                    if (c.Typed.empty())
                        Driver.PressKey(VK_DELETE);
                    EXPECT_EQ(c.Value(*line), before) << "nothing counts while the edit is typed in";
                    // Starts false, so permission to close must come from the handler. The edit
                    // still has the focus here, and the handler has to take the number itself.
                    bool canClose = false;
                    Page->FormCloseQuery(Page, canClose);
                    Driver.Pump();
                    EXPECT_EQ(canClose, c.Taken.has_value());
                    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                } else {
                    // This path ends by leaving the edit. The callback runs after the typing and
                    // before that, to see that the series is still unchanged.
                    message = TypeAndLeave(Driver, edit, c.Typed, !c.Taken, [&] {
                        EXPECT_EQ(c.Value(*line), before) << "nothing counts while the edit is typed in";
                    });
                }
                EXPECT_EQ(c.Value(*line), c.Taken.value_or(before));
                // An accepted number is rewritten in its plain form: "-0" becomes "0" for the
                // depth and "25" for the samples. Refused text stays for the user to correct.
                EXPECT_EQ(edit->Text(), c.Taken ? std::to_string(*c.Taken) : c.Typed);
                const std::string name = edit == Page->EDepth          ? "Depth"
                                         : edit == Page->EMarksEvery   ? "Draw every"
                                         : edit == Page->SEMarksAngle  ? "Angle"
                                         : edit == Page->SEArrowLength ? "Length"
                                         : edit == Page->EArrowDist    ? "Distance"
                                         : edit == Page->Edit1         ? "Size"
                                                                       : "Number of sample values";
                EXPECT_EQ(message, c.Taken ? "" : name + ": Incorrect value. Reason: " + c.Reason);
            }
        }
    }
}

// Escape closes the editor straight from a field of the series type's editor: what was typed there counts
// first, or is refused with a message and keeps the editor open.
TEST_F(SeriesPage, TheCloseCheckTakesANumberTypedIntoTheTypesEditor) {
    // The fixture's own setup names just a few editors; this test needs those for fast lines and
    // bars.
    RegisterChartDialogClasses();
    TScopedFormatSettings locale(FormatSettingsFromLocale("C"));
    auto* fast = AddSeries<TFastLineSeries>("Fast");
    auto* bar = AddSeries<TBarSeries>("Bar");
    bar->SetUseYOrigin(true);
    // The fast line's width is a whole number, the bar's origin a decimal one, so "2.5" is taken
    // there. "1000,5" is refused under these settings, where the decimal separator is a point and
    // the comma does not group three digits.
    struct Case {
        TChartSeries* Series;
        std::string Typed;
        bool Taken;
    } const cases[] = {
        {fast, "5", true},
        {fast, "12abc", false},
        {bar, "2.5", true},
        {bar, "1000,5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Series->Title() + " '" + c.Typed + "'");
        // Reset for each row, as a number taken in the row before would remain; 1 and 7 differ
        // from the accepted 5 and 2.5.
        fast->LinePen()->SetWidth(1);
        bar->SetYOrigin(7);
        Page->Free();
        Page = NewForm<TFormPlotSeries>(Host);
        Open(c.Series);
        TEdit* edit = nullptr;
        // The field may be on Format or on a tab the type editor added, so the sheets are searched
        // in turn until one has it. That sheet is then shown, because typing needs the focus.
        for (int i = 0; i < Page->PageSeries->PageCount() && !edit; ++i) {
            TTabSheet* sheet = Page->PageSeries->Pages(i);
            if (auto* pen = FormOn<TFastLineSeriesEditor>(sheet))
                edit = pen->SEWidth;
            else if (auto* stack = FormOn<TStackBarSeriesEditor>(sheet))
                edit = stack->EYOrigin;
            if (edit)
                ShowTab(sheet);
        }
        ASSERT_NE(edit, nullptr);
        std::string message;
        if (!c.Taken)
            Driver.AnswerNextModal([&](TCustomForm& box) {
                message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                Driver.PressKey(VK_RETURN);
            });
        TypeInto(edit, c.Typed);
        bool canClose = false;
        Page->FormCloseQuery(Page, canClose);
        Driver.Pump();
        EXPECT_EQ(canClose, c.Taken);
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(message.empty(), c.Taken);
        if (c.Series == fast) {
            EXPECT_EQ(fast->LinePen()->Width(), c.Taken ? 5 : 1);
        } else {
            EXPECT_EQ(bar->YOrigin(), c.Taken ? 2.5 : 7);
        }
    }
}

TEST_F(SeriesPage, FillingTheMarksTabWritesNothing) {
    auto* line = AddSeries<TLineSeries>("Line");
    line->Marks()->SetDrawEvery(4);
    line->Marks()->Callout()->SetLength(17);
    Open(line);
    ShowTab(Page->TabMarks);
    EXPECT_EQ(Page->EMarksEvery->Text(), "4");
    EXPECT_EQ(Page->SEArrowLength->Text(), "17");
    EXPECT_EQ(line->Marks()->DrawEvery(), 4);
    EXPECT_EQ(line->Marks()->Callout()->Length(), 17);
}

TEST_F(SeriesPage, RemovingTheEditedSeriesFreesItsPagesAndTakesTheComboRowAgain) {
    auto* points = AddSeries<TPointSeries>("Points");
    auto* line = AddSeries<TLineSeries>("Line");
    Open(points);
    ASSERT_NE(FormOn<TSeriesPointerEditor>(Page->TheTabSheet), nullptr);
    // The series list would drop the row and select another one.
    Page->CBSeries->Items()->Delete(0);
    // The combo has to name the remaining series before the edited one is deleted, because the
    // page takes its next series from the combo row.
    Page->CBSeries->SetItemIndex(Page->CBSeries->Items()->IndexOfObject(line));
    delete points;
    Driver.Pump();
    EXPECT_EQ(Page->EditedSeries, line);
    EXPECT_EQ(FormOn<TSeriesPointerEditor>(Page->TheTabSheet), nullptr);
    EXPECT_TRUE(Page->PageSeries->Visible());

    // The last series goes while its row is still listed: the page hides.
    delete line;
    Driver.Pump();
    // The row still names the deleted series, so the page must not take its object up again.
    EXPECT_EQ(Page->EditedSeries, nullptr);
    EXPECT_FALSE(Page->PageSeries->Visible());
}

TEST_F(SeriesPage, TheLabelShowsTheKindAndTheTitleLiterally) {
    auto* line = AddSeries<TLineSeries>("Profit & Loss");
    Open(line);
    // A single & in a caption marks the next character as a shortcut, so it is doubled to be drawn
    // as itself.
    EXPECT_EQ(Page->LabelSeriesClass->Caption(), "Line: Profit && Loss");
}

TEST_F(SeriesPage, DataSourceTabShowsForSeriesThatMayHaveOne) {
    struct TCase {
        TChartSeriesStyle Style;
        bool Option;
        bool Visible;
    };
    // Styles 1 and 32 hide the tab, 0 and 16 leave it, and with the option off it is hidden for
    // style 0 as well.
    const TCase cases[] = {
        {0, true, true}, {0, false, false}, {1, true, false}, {32, true, false}, {16, true, true}};
    auto* line = AddSeries<TLineSeries>("Line");
    auto* bar = AddSeries<TBarSeries>("Bar");
    Open(line);
    for (const TCase& c : cases) {
        bar->SetStyle(c.Style);
        Page->ShowDataSourceTab = c.Option;
        Choose(bar);
        EXPECT_EQ(Page->TabDataSource->TabVisible(), c.Visible) << int(c.Style) << c.Option;
        // Back to the line, because choosing the series already shown changes nothing: without
        // this step the next row's style would not be looked at.
        Choose(line);
    }
}

TEST_F(SeriesPage, LeavingForASeriesWithoutDataSourceTabShowsFormatInstead) {
    auto* points = AddSeries<TPointSeries>("Points");
    auto* tmpl = AddSeries<TPointSeries>("Template");
    // Style 1 hides the data source tab, which is the active one when this series is chosen.
    tmpl->SetStyle(1);
    Open(points);
    ShowTab(Page->TabDataSource);
    Choose(tmpl);
    EXPECT_EQ(Page->PageSeries->ActivePage(), Page->TheTabSheet);
}

TEST_F(SeriesPage, RandomSeriesShowTheirSampleCount) {
    auto* line = AddSeries<TLineSeries>("Line");
    line->FillSampleValues(10);
    // Makes ten points but leaves SampleCount at 0, so the edit shows the default of 25 and not
    // the 10 points there are.
    ASSERT_EQ(line->SampleCount(), 0);
    Open(line);
    ShowTab(Page->TabDataSource);
    // Row 0 is manual data, 1 random values, 2 a function or copy; registered sources follow from
    // row 3.
    EXPECT_EQ(Page->CBDataSourcestyle->ItemIndex(), 1);
    EXPECT_TRUE(Page->Panel4->Visible());
    EXPECT_FALSE(Page->ChartGrid1->Visible());
    EXPECT_EQ(Page->ESamples->Text(), "25");
    EXPECT_TRUE(Page->CBSamplesDefault->Checked());
    // Disabled while ticked, as there is no other count to go back from; typing one enables it.
    EXPECT_FALSE(Page->CBSamplesDefault->Enabled());
    EXPECT_TRUE(Page->BApplyRandom->Enabled());
    EXPECT_EQ(line->Count(), 10) << "showing the count made points";

    TypeInto(Page->ESamples, "40");
    Driver.PressKey(VK_TAB);
    EXPECT_FALSE(Page->CBSamplesDefault->Checked());
    EXPECT_TRUE(Page->CBSamplesDefault->Enabled());
    EXPECT_EQ(line->Count(), 10) << "the count is written only by Apply";
    Driver.Click(Page->BApplyRandom);
    Driver.Pump();
    EXPECT_EQ(line->Count(), 40);
    EXPECT_FALSE(line->ManualData());
    Save("datasource");

    // Back to the default count.
    Page->CBSamplesDefault->SetChecked(true);
    EXPECT_EQ(Page->ESamples->Text(), "25");
    EXPECT_FALSE(Page->CBSamplesDefault->Enabled());
}

// Apply takes a count still being typed first, and refills nothing when it is refused.
TEST_F(SeriesPage, ApplyRefillsWithATypedCountOrNotAtAll) {
    auto* line = AddSeries<TLineSeries>("Line");
    line->FillSampleValues(10);
    Open(line);
    ShowTab(Page->TabDataSource);
    // A count of 10 marks a refusal: the ten points from before must remain. The accepted 12 comes
    // last, typed over text that was refused.
    for (const auto& [typed, count] : {std::pair<std::string, int>{"-5", 10}, {"x", 10}, {"12", 12}}) {
        SCOPED_TRACE(typed);
        std::string message;
        if (count == 10)
            Driver.AnswerNextModal([&](TCustomForm& box) {
                message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                Driver.PressKey(VK_RETURN);
            });
        TypeInto(Page->ESamples, typed);
        // Called directly and not clicked, so the focus is still in the edit and the handler has
        // to take the typed count on its own.
        Page->BApplyRandomClick(Page->BApplyRandom);
        Driver.Pump();
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(message.empty(), count != 10);
        EXPECT_EQ(line->Count(), count);
    }
}

TEST_F(SeriesPage, ClearEmptiesTheSeriesAndShowsItsGrid) {
    auto* line = AddSeries<TLineSeries>("Line");
    Open(line);
    ShowTab(Page->TabDataSource);
    ASSERT_EQ(Page->CBDataSourcestyle->ItemIndex(), 1);
    Driver.Click(Page->Button3);
    Driver.Pump();
    EXPECT_EQ(line->Count(), 0);
    // The emptied series counts as manual data, so the style moves from random to row 0 and the
    // grid replaces the sample count panel.
    EXPECT_EQ(Page->CBDataSourcestyle->ItemIndex(), 0);
    EXPECT_TRUE(line->ManualData());
    EXPECT_FALSE(Page->Panel4->Visible());
    EXPECT_TRUE(Page->ChartGrid1->Visible());
    EXPECT_TRUE(Page->ChartGridNavigator1->Visible());
    EXPECT_EQ(Page->ChartGrid1->Series(), line);
}

TEST_F(SeriesPage, ManualDataIsShownInTheGridAndEditsAreAnnounced) {
    auto* line = AddSeries<TLineSeries>("Line");
    // AddSeries hands over a series that already has points; they go first, so the grid has just
    // the two added here.
    line->Clear();
    line->AddXY(1, 10);
    line->AddXY(2, 20);
    line->SetManualData(true);
    Open(line);
    ShowTab(Page->TabDataSource);
    EXPECT_EQ(Page->CBDataSourcestyle->ItemIndex(), 0);
    EXPECT_TRUE(Page->ChartGrid1->Visible());
    EXPECT_EQ(Page->ChartGrid1->Series(), line);
    Save("datasource-manual");
}

TEST_F(SeriesPage, ChoosingManualUnbindsACopiedSeriesFromItsSource) {
    auto* source = AddSeries<TLineSeries>("Source");
    auto* copy = AddSeries<TLineSeries>("Copy");
    // Binding copies the source's points at once, which the next line relies on.
    copy->SetDataSource(source);
    ASSERT_EQ(copy->Count(), source->Count());
    Open(copy);
    ShowTab(Page->TabDataSource);
    EXPECT_EQ(Page->CBDataSourcestyle->ItemIndex(), 2);
    Pick(Page->CBDataSourcestyle, 0, &TFormPlotSeries::CBDataSourcestyleChange);
    EXPECT_EQ(copy->DataSource(), nullptr);
    const int kept = copy->Count();
    EXPECT_EQ(kept, 6) << "the copied points stay as the series' own";
    // The source now has nine points. A copy still bound would go to 9 as well; the unbound one
    // keeps its 6.
    source->FillSampleValues(9);
    EXPECT_EQ(copy->Count(), kept) << "a manual series no longer follows its former source";
}

TEST_F(SeriesPage, ADataSourceEditorThatRefusesToCloseKeepsTheTabAndTheDialog) {
    // The source names its editor by class name, so that class must be registered before the page
    // can create it.
    RegisterClasses({&TTestSourceEditor::StaticClass()});
    auto& sources = GetSeriesSourceClasses();
    sources.push_back(&TTestSource::StaticClass());
    // The list of sources outlives the test. pop_back undoes the push_back above, also when an
    // ASSERT ends the test early, and relies on nothing being added after it.
    ScopeGuard unregister([&sources] { sources.pop_back(); });
    auto* line = AddSeries<TLineSeries>("Line");
    Open(line);
    ShowTab(Page->TabDataSource);
    ASSERT_EQ(Page->CBDataSourcestyle->Items()->Count(), 4);
    EXPECT_EQ(Page->CBDataSourcestyle->Items()->Strings(3), "Test source");
    Pick(Page->CBDataSourcestyle, 3, &TFormPlotSeries::CBDataSourcestyleChange);
    auto* editor = dynamic_cast<TTestSourceEditor*>(Page->SourceEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Parent(), Page->Panel2);
    EXPECT_EQ(reinterpret_cast<TObject*>(editor->Tag()), line);
    EXPECT_FALSE(Page->ChartGrid1->Visible());
    EXPECT_FALSE(Page->NewDataButton->Visible()) << "the base class offers no data commands";
    // One tick lays the new editor out again, and the timer stops.
    EXPECT_TRUE(Page->Timer1->Enabled());
    Driver.Advance(2);
    EXPECT_FALSE(Page->Timer1->Enabled());
    EXPECT_EQ(Page->PageSeries->ActivePage(), Page->TabDataSource);

    editor->MayClose = false;
    // Starts true, so a false must be the editor's refusal passed on by the page. Leaving the tab,
    // closing the dialog and picking another style are tried in turn.
    bool allow = true;
    Page->PageSeriesChanging(Page->PageSeries, allow);
    EXPECT_FALSE(allow);
    bool canClose = true;
    Page->FormCloseQuery(Page, canClose);
    EXPECT_FALSE(canClose);
    Pick(Page->CBDataSourcestyle, 0, &TFormPlotSeries::CBDataSourcestyleChange);
    EXPECT_EQ(Page->SourceEditor, editor) << "a refusing editor stays, and nothing else is built";

    // The refused pick left the same editor in place, so picking the row again asks the same
    // instance, which now agrees and is removed.
    editor->MayClose = true;
    Pick(Page->CBDataSourcestyle, 0, &TFormPlotSeries::CBDataSourcestyleChange);
    EXPECT_EQ(Page->SourceEditor, nullptr);
    EXPECT_TRUE(Page->ChartGrid1->Visible());
}

TEST_F(SeriesPage, FunctionStyleEmbedsTheFunctionPageWhichAsksBeforeItIsLeft) {
    auto* source = AddSeries<TLineSeries>("Source");
    auto* line = AddSeries<TLineSeries>("Line");
    Open(line);
    ShowTab(Page->TabDataSource);
    Pick(Page->CBDataSourcestyle, 2, &TFormPlotSeries::CBDataSourcestyleChange);
    auto* functions = dynamic_cast<TPlotFuncEditor*>(Page->SourceEditor);
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->Parent(), Page->Panel2);
    EXPECT_EQ(functions->EditedSeries(), line);
    EXPECT_FALSE(Page->ChartGrid1->Visible());
    EXPECT_FALSE(Page->Panel4->Visible());
    // A series without function or source: "Copy" with its pending Apply.
    ASSERT_TRUE(functions->BApply->Enabled());
    Driver.Advance(2);
    Save("function");

    bool asked = false;
    // Leaving the tab with an Apply still pending brings up the question. Cancel has to veto the
    // change and keep the editor; asked records that the box carried the expected text.
    Driver.AnswerNextModal([&](TCustomForm& Box) {
        asked = TTestDriver::FindByCaption(&Box, ChartTextApplyChanges) != nullptr;
        Driver.ClickButton(&Box, "Cancel");
    });
    bool allow = true;
    Page->PageSeriesChanging(Page->PageSeries, allow);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(allow);
    EXPECT_EQ(Page->SourceEditor, functions);

    // Another style is the user's answer already: no question, and nothing is applied.
    Pick(Page->CBDataSourcestyle, 0, &TFormPlotSeries::CBDataSourcestyleChange);
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(Page->SourceEditor, nullptr);
    EXPECT_EQ(line->DataSource(), nullptr);
    EXPECT_TRUE(Page->ChartGrid1->Visible());
    (void)source;
}

TEST_F(SeriesPage, ASeriesWithAFunctionOpensOnItsFunctionPage) {
    auto* source = AddSeries<TLineSeries>("Source");
    auto* average = AddSeries<TLineSeries>("Average");
    auto* function = new TAveragePlotFunction(Chart.get());
    average->SetFunction(function);
    average->SetDataSource(source);
    Open(average);
    ShowTab(Page->TabDataSource);
    EXPECT_EQ(Page->CBDataSourcestyle->ItemIndex(), 2);
    auto* functions = dynamic_cast<TPlotFuncEditor*>(Page->SourceEditor);
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->SelectedFunctionClass(), &TAveragePlotFunction::StaticClass());
    EXPECT_FALSE(functions->BApply->Enabled());
    // Nothing pending: the tab is left without a question.
    ShowTab(Page->TabGeneral);
    EXPECT_EQ(Page->SourceEditor, functions) << "the editor lives until another style or series";
    Choose(source);
    EXPECT_EQ(Page->SourceEditor, nullptr);
}

} // namespace
