// The series page: which type editor it embeds for which series, the tabs type editors add, what the
// General and Marks tabs write, and how it follows the chart while it is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotEngineMarks.h"
#include "chart/Series.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesBubble.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesPoint.h"
#include "chart/SeriesShape.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

namespace chart_test {

// A series kind whose editor form is not registered.
class TUneditedSeries : public TLineSeries {
    PLAT_CLASS(TUneditedSeries)
public:
    explicit TUneditedSeries(TComponent* AOwner) : TLineSeries(AOwner) {}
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

class TTabbedTypeEditor : public TForm {
    PLAT_CLASS(TTabbedTypeEditor)
public:
    explicit TTabbedTypeEditor(TComponent* AOwner) : TForm(AOwner) {
        OnShow = [this](TObject*) {
            if (!Extra)
                Extra =
                    AddSeriesEditorPage<TExtraPage>(Parent(), reinterpret_cast<TObject*>(Tag()), "Extra", 1);
        };
    }
    TExtraPage* Extra = nullptr;
};

} // namespace chart_test

using namespace chart_test;

PLAT_CLASS_INFO_CREATABLE(TUneditedSeries, TLineSeries)
PLAT_PROPERTIES(TUneditedSeries) {}
PLAT_CLASS_INFO_CREATABLE(TTabbedSeries, TLineSeries)
PLAT_PROPERTIES(TTabbedSeries) {}
PLAT_CLASS_INFO_CREATABLE(TExtraPage, TForm)
PLAT_PROPERTIES(TExtraPage) {}
PLAT_CLASS_INFO_CREATABLE(TTabbedTypeEditor, TForm)
PLAT_PROPERTIES(TTabbedTypeEditor) {}

namespace {

class SeriesPage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardClasses();
        RegisterClasses({&TSeriesPointerEditor::StaticClass(), &TTabbedTypeEditor::StaticClass(),
                         &TExtraPage::StaticClass()});
        Chart = std::make_unique<TChart>(nullptr);
        Chart->SetView3D(false);
        Host = NewForm<TForm>(Application);
        Host->SetBounds(60, 60, 420, 300);
        Host->Show();
        Page = NewForm<TFormPlotSeries>(Host);
    }
    void TearDown() override {
        Host->Free();
        Chart.reset();
    }

    template <class T> T* AddSeries(const std::string& Title) {
        auto* series = new T(Chart.get());
        series->SetTitle(Title);
        Chart->AddSeries(series);
        series->FillSampleValues(6);
        return series;
    }

    // The chart editor fills the combo from its series list and embeds the page before it edits one.
    void Open(TChartSeries* Series) {
        if (!Page->Parent()) {
            for (int i = 0; i < Chart->SeriesCount(); ++i)
                Page->CBSeries->Items()->AddObject(Chart->SeriesAt(i)->Title(), Chart->SeriesAt(i));
            Page->SetAlign(alClient);
            EmbedForm(Page, Host, nullptr);
        }
        Page->EditedSeries = Series;
        Page->SelectEditedSeries();
        Driver.Pump();
    }

    void Choose(TChartSeries* Series) {
        Page->CBSeries->SetItemIndex(Page->CBSeries->Items()->IndexOfObject(Series));
        Page->CBSeriesChange(Page->CBSeries);
        Driver.Pump();
    }

    // The user clicks a tab: asked, then filled.
    void ShowTab(TTabSheet* Sheet) {
        bool allow = true;
        Page->PageSeriesChanging(Page->PageSeries, allow);
        ASSERT_TRUE(allow);
        Page->PageSeries->SetActivePage(Sheet);
        Page->PageSeriesChange(Page->PageSeries);
        Driver.Pump();
    }

    void TypeInto(TEdit* Edit, const std::string& Text) {
        Edit->SetFocus();
        Edit->SelectAll();
        Driver.Type(Text);
        Driver.Pump();
    }

    void Pick(TComboFlat* Combo, int Row, void (TFormPlotSeries::*Handler)(TObject*)) {
        Combo->SetItemIndex(Row);
        (Page->*Handler)(Combo);
        Driver.Pump();
    }

    template <class T> T* FormOn(TTabSheet* Sheet) {
        for (int i = 0; i < Sheet->ControlCount(); ++i)
            if (auto* form = dynamic_cast<T*>(Sheet->Controls(i)))
                return form;
        return nullptr;
    }

    void Save(const std::string& Name) {
        Driver.Pump();
        TTestDriver::SavePng(*Driver.Render(Host->Handle()),
                             TestOutputDir("chart-editor/pages") + "/series-" + Name + ".png");
    }

    TTestDriver Driver;
    std::unique_ptr<TChart> Chart;
    TForm* Host = nullptr;
    TFormPlotSeries* Page = nullptr;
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
    EXPECT_EQ(reinterpret_cast<TObject*>(editor->Tag()), points);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Owner(), Page);
    Save("format");
}

TEST_F(SeriesPage, ASeriesWithoutRegisteredEditorGetsNoFormatTabAndOpensOnGeneral) {
    auto* points = AddSeries<TPointSeries>("Points");
    auto* unedited = AddSeries<TUneditedSeries>("Unedited");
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
    ASSERT_EQ(Page->PageSeries->PageCount(), 4);
    TTabSheet* extraTab = Page->PageSeries->Pages(1);
    EXPECT_EQ(extraTab->Caption(), "Extra");
    EXPECT_EQ(editor->Extra->Parent(), extraTab);
    EXPECT_EQ(reinterpret_cast<TObject*>(editor->Extra->Tag()), tabbed);

    // A tab of the same caption is kept when the next series has one; the added tab is gone.
    ShowTab(Page->TabMarks);
    Choose(points);
    EXPECT_EQ(Page->PageSeries->PageCount(), 3);
    EXPECT_EQ(Page->PageSeries->ActivePage(), Page->TabMarks);
    EXPECT_EQ(FormOn<TTabbedTypeEditor>(Page->TheTabSheet), nullptr);
}

TEST_F(SeriesPage, EditorPagesOutsideASeriesPageAreHiddenFormsOfTheControl) {
    auto* points = AddSeries<TPointSeries>("Points");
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
    EXPECT_EQ(FormOn<TSeriesPointerEditor>(Page->TheTabSheet), editor);
}

TEST_F(SeriesPage, GeneralTabWritesTheSeriesAtOnce) {
    auto* line = AddSeries<TLineSeries>("Line");
    Open(line);
    ShowTab(Page->TabGeneral);
    ASSERT_EQ(line->Depth(), -1);
    EXPECT_TRUE(Page->CBDepth->Checked()) << "filling wrote the depth";

    Page->CBShowInLegend->SetChecked(false);
    EXPECT_FALSE(line->ShowInLegend());
    TypeInto(Page->EDepth, "30");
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

    Pick(Page->CBSort, 1, &TFormPlotSeries::CBSortChange);
    EXPECT_EQ(line->YValues()->Order(), loDescending);
    EXPECT_EQ(line->XValues()->Order(), loNone);
    for (int i = 1; i < line->Count(); ++i)
        EXPECT_GE(line->YValues()->Value()[i - 1], line->YValues()->Value()[i]);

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
    EXPECT_EQ(Page->CBFormat->Items()->Count(), 10);
    EXPECT_EQ(Page->CBFormat->Text(), "0.000");
}

TEST_F(SeriesPage, CustomAxesAreNumberedAmongAllCustomAxes) {
    auto* line = AddSeries<TLineSeries>("Line");
    for (bool horizontal : {true, false, true}) {
        auto* axis = new TChartAxis(Chart->CustomAxes());
        axis->SetHorizontal(horizontal);
    }
    Open(line);
    ShowTab(Page->TabGeneral);
    TStrings* horiz = Page->CBHorizAxis->Items();
    TStrings* vert = Page->CBVertAxis->Items();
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
    for (const TStyleCase c : {TStyleCase{smsValue, false}, TStyleCase{smsLabelValue, true},
                               TStyleCase{smsLegend, false}, TStyleCase{smsXY, true}}) {
        Pick(Page->RGMarkStyle, c.Style, &TFormPlotSeries::RGMarkStyleChange);
        EXPECT_EQ(line->Marks()->Style(), c.Style);
        EXPECT_EQ(Page->CBMultiLine->Enabled(), c.MultiLine) << int(c.Style);
    }

    Page->CBMarksVisible->SetChecked(true);
    EXPECT_TRUE(line->Marks()->Visible());
    EXPECT_FALSE(Page->CBAllVisible->Checked());
    Page->CBAllVisible->SetChecked(true);
    EXPECT_TRUE(bar->Marks()->Visible());

    TypeInto(Page->EMarksEvery, "3");
    EXPECT_EQ(line->Marks()->DrawEvery(), 3);
    TypeInto(Page->SEMarksAngle, "45");
    EXPECT_EQ(line->Marks()->Angle(), 45);
    Page->CBMarkClip->SetChecked(true);
    EXPECT_TRUE(line->Marks()->Clip());

    Page->PageControlMarks->SetActivePage(Page->TabSheet2);
    TypeInto(Page->SEArrowLength, "12");
    EXPECT_EQ(line->Marks()->Callout()->Length(), 12);
    TypeInto(Page->EArrowDist, "5");
    EXPECT_EQ(line->Marks()->Callout()->Distance(), 5);
    Pick(Page->CBHead, ahSolid, &TFormPlotSeries::CBHeadChange);
    EXPECT_EQ(line->Marks()->Callout()->ArrowHead(), ahSolid);
    Page->PageControlMarks->SetActivePage(Page->TabSheet1);
    Save("marks");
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
    Page->CBSeries->SetItemIndex(Page->CBSeries->Items()->IndexOfObject(line));
    delete points;
    Driver.Pump();
    EXPECT_EQ(Page->EditedSeries, line);
    EXPECT_EQ(FormOn<TSeriesPointerEditor>(Page->TheTabSheet), nullptr);
    EXPECT_TRUE(Page->PageSeries->Visible());

    // The last series goes while its row is still listed: the page hides.
    delete line;
    Driver.Pump();
    EXPECT_EQ(Page->EditedSeries, nullptr);
    EXPECT_FALSE(Page->PageSeries->Visible());
}

TEST_F(SeriesPage, TheLabelShowsTheKindAndTheTitleLiterally) {
    auto* line = AddSeries<TLineSeries>("Profit & Loss");
    Open(line);
    EXPECT_EQ(Page->LabelSeriesClass->Caption(), "Line: Profit && Loss");
}

} // namespace
