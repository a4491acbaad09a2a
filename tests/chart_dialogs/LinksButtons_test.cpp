// The rows of the links table for the buttons of the series' Format tab and the axis page's Change...
// buttons: each runs a modal dialog on something a timer frees while the dialog shows; the user then
// types into the dialog and presses OK.
#include <string>
#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotAxMaxMin.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotCustEdit.h"
#include "chart_dialogs/PlotEdiAxis.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "tests/chart_dialogs/LinksFixture.h"
#include "tests/chart_dialogs/PageHost.h"

namespace links_buttons {

using namespace plat;
using namespace chart;
using links_table::LinksTest;
using links_table::THow;
using links_table::TLinkCase;

void ClickTab(LinksTest& T, TPageControl* Pages, TTabSheet* Tab) {
    T.Driver.Click(Pages, Pages->TabRect(Tab->TabIndex()).CenterPoint());
    T.Driver.Pump();
}

// The chart editor on series A's Format tab, opened as the user does: the series list, a double click on
// A's title, then the tab.
TCustomSeriesEditor* OpenFormatTab(LinksTest& T) {
    TChartEditForm* editor = T.OpenEditor();
    ClickTab(T, editor->MainPage, editor->TabChart);
    ClickTab(T, editor->SubPage, editor->TabSeriesList);
    editor->LBSeries->FocusSeries(T.A);
    const TRect row = editor->LBSeries->ItemRect(editor->LBSeries->ItemIndex());
    T.Driver.DoubleClick(editor->LBSeries,
                         TPoint(editor->LBSeries->SectionLeft(lbsTitle) + 8, row.CenterPoint().Y));
    T.Driver.Pump();
    TFormPlotSeries* page = editor->SeriesPage;
    if (!page || page->EditedSeries != T.A)
        return nullptr;
    ClickTab(T, page->PageSeries, page->TheTabSheet);
    for (int i = 0; i < page->TheTabSheet->ControlCount(); ++i)
        if (auto* format = dynamic_cast<TCustomSeriesEditor*>(page->TheTabSheet->Controls(i)))
            return format;
    return nullptr;
}

// What the Format tab's dialogs could write, of a series the user did not edit.
struct TSeriesLook {
    TColor SeriesColor, LineColor, OutlineColor, BrushColor, ShadowColor;
    int LineWidth, OutlineWidth, ShadowSize;
    TBrushStyle BrushStyle;
    bool operator==(const TSeriesLook&) const = default;
};

TSeriesLook LookOf(TLineSeries* Series) {
    return {Series->SeriesColor(),      Series->LinePen()->Color(),    Series->OutLine()->Color(),
            Series->Brush()->Color(),   Series->Shadow()->Color(),     Series->LinePen()->Width(),
            Series->OutLine()->Width(), Series->Shadow()->HorizSize(), Series->Brush()->Style()};
}

// The button the row works, found (and its tab shown) on the editor at the Format tab.
using TFormatButton = std::function<TButton*(LinksTest&, TCustomSeriesEditor&)>;
template <auto Member> TButton* FormatButton(LinksTest&, TCustomSeriesEditor& Format) {
    return Format.*Member;
}

// The Pattern... button of the line's "Point" tab, beside Format, with the points shown.
TButton* PointPatternButton(LinksTest& T, TCustomSeriesEditor& Format) {
    TSeriesPointerEditor* point = Format.PointForm();
    if (!point)
        return nullptr;
    auto* sheet = dynamic_cast<TTabSheet*>(point->Parent());
    if (!sheet)
        return nullptr;
    ClickTab(T, sheet->PageControl(), sheet);
    // A line shows no points at first; the pattern is offered once they show.
    if (!point->CBDrawPoint->Checked())
        T.Driver.Click(point->CBDrawPoint);
    T.Driver.Pump();
    return point->BPointFillColor;
}

// A button of the series editor: the timer frees A while the button's dialog shows, then Work fills the
// dialog and presses OK. The editor's page on A goes with A; B and the chart keep what they had, and the
// editor works on.
std::function<void(LinksTest&)>
FreedWhileFormatDialogShows(TFormatButton Button, std::function<void(LinksTest&, TCustomForm&)> Work) {
    return [Button, Work](LinksTest& T) {
        TCustomSeriesEditor* format = OpenFormatTab(T);
        ASSERT_NE(format, nullptr);
        const TSeriesLook before = LookOf(T.B);
        bool answered = false;
        T.Driver.AnswerNextModal([&](TCustomForm& Dialog) {
            T.A->Free();
            T.A = nullptr;
            T.Driver.Pump();
            Work(T, Dialog);
            answered = true;
        });
        TButton* button = Button(T, *format);
        ASSERT_NE(button, nullptr);
        T.Driver.Click(button);
        T.Driver.Pump();
        EXPECT_TRUE(answered);
        EXPECT_EQ(T.Driver.WithdrawModalAnswers(), 0) << "no other dialog came";
        ASSERT_EQ(T.Chart->SeriesCount(), 1);
        EXPECT_EQ(T.Chart->SeriesAt(0), T.B);
        EXPECT_TRUE(LookOf(T.B) == before) << "nothing was applied to the series left";
        TChartSeries* shown = T.Editor->SeriesPage->EditedSeries;
        EXPECT_TRUE(!shown || shown == T.B) << "the page shows the series left or none";
        T.KeepPicture(T.Editor.get());
        T.UseChart();
    };
}

void PressOk(LinksTest& T, TCustomForm& Dialog) {
    T.Driver.ClickButton(&Dialog, "OK");
}

void TypeWidthThenOk(LinksTest& T, TCustomForm& Dialog) {
    TypeInto(T.Driver, dynamic_cast<TPenDialog&>(Dialog).SEWidth, "7");
    PressOk(T, Dialog);
}

// Opens the colour mixer as the user does and types a red there.
void TypeRedThenOk(LinksTest& T, TCustomForm& Dialog) {
    T.Driver.ClickButton(&Dialog, "&Define Custom Colors >>");
    TypeInto(T.Driver, dynamic_cast<TEdit*>(Dialog.FindComponent("RedEdit")), "200");
    PressOk(T, Dialog);
}

// Picks the list's diagonal hatch as the user clicks it.
void PickHatchThenOk(LinksTest& T, TCustomForm& Dialog) {
    TListBox* styles = dynamic_cast<TBrushDialog&>(Dialog).LStyle;
    T.Driver.Click(styles, styles->ItemRect(bsFDiagonal).CenterPoint());
    T.Driver.Pump();
    PressOk(T, Dialog);
}

void TypeShadowSizeThenOk(LinksTest& T, TCustomForm& Dialog) {
    TypeInto(T.Driver, dynamic_cast<TPlotShadowEditor&>(Dialog).Edit1, "9");
    PressOk(T, Dialog);
}

// The axis page of the editor, on the left axis as it opens.
TFormPlotAxis* OpenAxisPage(LinksTest& T) {
    TChartEditForm* editor = T.OpenEditor();
    ClickTab(T, editor->MainPage, editor->TabChart);
    ClickTab(T, editor->SubPage, editor->TabAxis);
    if (editor->TabAxis->ControlCount() != 1)
        return nullptr;
    return dynamic_cast<TFormPlotAxis*>(editor->TabAxis->Controls(0));
}

// What an axis dialog could write, of the axes of a chart the user did not edit.
struct TAxisLook {
    double Minimum, Maximum, Increment;
    bool AutomaticMinimum, AutomaticMaximum, ExactDateTime;
    bool operator==(const TAxisLook&) const = default;
};

TAxisLook LookOf(TChartAxis* Axis) {
    return {Axis->Minimum(),          Axis->Maximum(),          Axis->Increment(),
            Axis->AutomaticMinimum(), Axis->AutomaticMaximum(), Axis->ExactDateTime()};
}

// An axis page Change... button: the timer frees the chart while its dialog shows, then the user types a
// value and presses OK. Another chart on the form keeps its axes as they were; the editor works on.
std::function<void(LinksTest&)> ChartFreedWhileAxisDialogShows(TButton* TFormPlotAxis::*Button,
                                                               TTabSheet* TFormPlotAxis::*Inner,
                                                               std::function<TEdit*(TCustomForm&)> Field) {
    return [Button, Inner, Field](LinksTest& T) {
        auto* other = new TChart(T.Form);
        other->SetParent(T.Form);
        other->SetBounds(410, 0, 340, 300);
        auto* series = new TLineSeries(T.Form);
        for (int i = 0; i < 5; ++i)
            series->AddXY(i, 10 + i * i);
        other->AddSeries(series);
        T.Driver.Pump();
        const TAxisLook left = LookOf(other->LeftAxis());
        const TAxisLook bottom = LookOf(other->BottomAxis());

        TFormPlotAxis* page = OpenAxisPage(T);
        ASSERT_NE(page, nullptr);
        if (Inner) {
            TTabSheet* sheet = page->*Inner;
            ClickTab(T, sheet->PageControl(), sheet);
        }
        bool answered = false;
        T.Driver.AnswerNextModal([&](TCustomForm& Dialog) {
            T.FreeChart();
            T.Driver.Pump();
            TypeInto(T.Driver, Field(Dialog), "7");
            PressOk(T, Dialog);
            answered = true;
        });
        T.Driver.Click(page->*Button);
        T.Driver.Pump();
        EXPECT_TRUE(answered);
        EXPECT_EQ(T.Driver.WithdrawModalAnswers(), 0) << "no other dialog came";
        EXPECT_EQ(T.Editor->TheChart(), nullptr);
        EXPECT_TRUE(LookOf(other->LeftAxis()) == left) << "nothing was applied to another chart";
        EXPECT_TRUE(LookOf(other->BottomAxis()) == bottom) << "nothing was applied to another chart";
        T.Driver.Render(T.Editor.get());
        other->Invalidate();
        T.Driver.Pump();
        T.Driver.Render(other);
    };
}

TEdit* EndField(TCustomForm& Dialog) {
    return dynamic_cast<TAxisMaxMin&>(Dialog).EMaximum;
}

TEdit* IncrementField(TCustomForm& Dialog) {
    return dynamic_cast<TAxisIncrement&>(Dialog).ECustom;
}

const std::vector<TLinkCase> kButtonsRows = {
    {"FormatTab Border OK", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::BLineBorder>, PressOk)},
    {"FormatTab Border width typed", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::BLineBorder>, TypeWidthThenOk)},
    {"FormatTab Outline OK", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::BOutline>, PressOk)},
    {"FormatTab Outline width typed", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::BOutline>, TypeWidthThenOk)},
    {"FormatTab Color OK", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::BLineColor>, PressOk)},
    {"FormatTab Color red typed", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::BLineColor>, TypeRedThenOk)},
    {"FormatTab Pattern OK", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::BBrush>, PressOk)},
    {"FormatTab Pattern style picked", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::BBrush>, PickHatchThenOk)},
    {"FormatTab Shadow OK", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::Button1>, PressOk)},
    {"FormatTab Shadow size typed", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(FormatButton<&TCustomSeriesEditor::Button1>, TypeShadowSizeThenOk)},
    {"PointTab Pattern style picked", "Series", THow::FreedFromTimer,
     FreedWhileFormatDialogShows(PointPatternButton, PickHatchThenOk)},
    {"AxisPage Increment", "Chart", THow::FreedFromTimer,
     ChartFreedWhileAxisDialogShows(&TFormPlotAxis::BIncre, nullptr, IncrementField)},
    {"AxisPage Minimum", "Chart", THow::FreedFromTimer,
     ChartFreedWhileAxisDialogShows(&TFormPlotAxis::BAxisMin, &TFormPlotAxis::TabSheet1, EndField)},
    {"AxisPage Maximum", "Chart", THow::FreedFromTimer,
     ChartFreedWhileAxisDialogShows(&TFormPlotAxis::BAxisMax, &TFormPlotAxis::TabSheet2, EndField)},
};

} // namespace links_buttons

namespace links_table {
INSTANTIATE_TEST_SUITE_P(Buttons, LinksTest, ::testing::ValuesIn(links_buttons::kButtonsRows), CaseName);
} // namespace links_table
