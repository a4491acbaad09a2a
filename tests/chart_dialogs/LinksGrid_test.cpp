// Rows of the links table for the data grid and its navigator, the export dialog and the print preview.
#include "tests/chart_dialogs/LinksFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/backend/InputCodes.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TrackBar.h"

namespace links_table {
namespace links_grid {

using namespace plat;
using namespace chart;

// Every value of a series (X, Y and labels), as the rows compare them before and after.
struct TSeriesValues {
    std::vector<double> X, Y;
    std::vector<std::string> Labels;
    bool operator==(const TSeriesValues&) const = default;
};

TSeriesValues ValuesOf(TChartSeries* Series) {
    TSeriesValues v;
    for (int i = 0; i < Series->Count(); ++i) {
        v.X.push_back(Series->XValues()->Value()[i]);
        v.Y.push_back(Series->YValues()->Value()[i]);
        v.Labels.push_back(Series->Labels().GetLabel(i));
    }
    return v;
}

// The data grid of the whole chart beside it, with its navigator bar.
struct TGridScene {
    TChartGrid* Grid = nullptr;
    TChartGridNavigator* Bar = nullptr;
    TChart* Other = nullptr; // a second chart for series to move to

    explicit TGridScene(LinksTest& t) {
        Grid = new TChartGrid(t.Form);
        Grid->SetParent(t.Form);
        Grid->SetBounds(410, 0, 340, 300);
        Bar = new TChartGridNavigator(t.Form);
        Bar->SetParent(t.Form);
        Bar->SetBounds(410, 310, 300, 25);
        for (TPlotNavigateBtn b : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel})
            Bar->Buttons(b)->SetVisible(true);
        Bar->SetGrid(Grid);
        Grid->SetChart(t.Chart);
        Other = new TChart(t.Form);
        Other->SetParent(t.Form);
        Other->SetBounds(0, 305, 400, 110);
        Other->SetView3D(false);
        t.Driver.Pump();
    }

    // The Y column of a series: the index and labels columns come first, X values equal to their index
    // show no column.
    int YColumn(TChartSeries* Series) const {
        for (int c = 0; c < Grid->ColCount(); ++c) {
            TChartValueList* list = nullptr;
            if (Grid->ColumnSeries(c, &list) == Series && list == Series->YValues())
                return c;
        }
        return -1;
    }

    // Types into a cell through its editor, leaving it open.
    void TypeInto(LinksTest& t, TChartSeries* Series, int Index, const std::string& Text) {
        const int col = YColumn(Series);
        ASSERT_GE(col, 0);
        const TRect cell = Grid->CellRect(col, Index + Grid->HeaderRows());
        t.Driver.Click(Grid, cell.CenterPoint());
        t.Driver.Type(Text);
        t.Driver.Pump();
        ASSERT_TRUE(Grid->EditorMode());
        ASSERT_EQ(Grid->InplaceEditor()->Text(), Text);
    }
};

// What goes under an open edit of A's first Y value, and where the typed value then belongs.
struct TUnderEdit {
    const char* What;
    int Index; // the point of A typed into
    std::function<void(LinksTest&, TGridScene&)> Change;
    bool Lands; // the edit stays on A's point and Enter stores it there
    // Whether the editor is still open before Enter: it closes at once when the grid hears of the change,
    // or at its next paint when the point edited went (saying so); Enter then stores nothing.
    bool OpenUntilEnter;
    // What the message says went, "the point" or "the series"; null for no message.
    const char* Told = nullptr;
};

TLinkCase GridRow(TUnderEdit Row) {
    return {"ChartGrid", Row.What, THow::FreedInCode, [Row](LinksTest& t) {
                TGridScene scene(t);
                TChartSeries* a = t.A;
                TChartSeries* b = t.B;
                TSeriesValues beforeA = ValuesOf(a), beforeB = ValuesOf(b);
                scene.TypeInto(t, a, Row.Index, "777");
                std::string told;
                t.Driver.AnswerNextModal([&](TCustomForm& box) {
                    told = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                    t.Driver.ClickButton(&box, "OK");
                });
                Row.Change(t, scene);
                t.Driver.Pump();
                // Whatever is left of A now, but for the value typed.
                if (t.A)
                    beforeA = ValuesOf(t.A);
                EXPECT_EQ(scene.Grid->EditorMode(), Row.OpenUntilEnter);
                t.Driver.PressKey(VK_RETURN);
                t.Driver.Pump();
                EXPECT_EQ(t.Driver.WithdrawModalAnswers(), Row.Told ? 0 : 1);
                if (Row.Told) {
                    EXPECT_EQ(told, "Y of A, row " + std::to_string(Row.Index) + ": " + Row.Told +
                                        " was deleted while it was being edited; \"777\" was not stored.");
                }
                if (Row.Lands)
                    beforeA.Y[Row.Index] = 777;
                if (t.A)
                    EXPECT_EQ(ValuesOf(t.A), beforeA) << "A";
                if (t.B)
                    EXPECT_EQ(ValuesOf(t.B), beforeB) << "B";
                // The Enter that found no edit open opens one on the current cell, which stores nothing.
                t.Driver.PressKey(VK_ESCAPE);
                scene.Grid->Invalidate();
                t.Driver.Pump();
                t.KeepPicture(t.Form);
                t.UseChart();
                scene.Other->Invalidate();
                t.Driver.Pump();
                t.Driver.Render(scene.Other);
                if (t.A)
                    EXPECT_EQ(ValuesOf(t.A), beforeA) << "A after the grid was used again";
                if (t.B)
                    EXPECT_EQ(ValuesOf(t.B), beforeB) << "B after the grid was used again";
            }};
}

// The export dialog showing the chart, modally or not.
void ExportDialogChartGoes(LinksTest& t, bool Modal) {
    std::unique_ptr<TPlotExportForm> dialog(NewForm<TPlotExportForm>(nullptr));
    dialog->SetSubject(t.Chart);
    const auto workIt = [&] {
        t.FreeChart();
        TPlotExportForm& d = *dialog;
        for (TTabSheet* tab : {d.TabPicture, d.TabNative, d.TabData}) {
            d.PageControl1->SetActivePage(tab);
            d.PageControl1Change(d.PageControl1);
            SCOPED_TRACE(tab->Name());
            for (TButton* button : {d.BCopy, d.BSave, d.BSend}) {
                EXPECT_FALSE(button->Enabled()) << button->Name() << " has no chart to export";
                t.Driver.Click(button);
            }
        }
        // Nothing to tell the size of, and no message about it either.
        t.Driver.AnswerNextModal([](TCustomForm& f) { f.SetModalResult(mrCancel); });
        d.PageControl1->SetActivePage(d.TabNative);
        t.Driver.Click(d.CBFileSize);
        EXPECT_EQ(t.Driver.WithdrawModalAnswers(), 1) << "no message came";
        EXPECT_EQ(d.LabelSize->Caption(), "?");
        // The series of the chart that went are no longer offered.
        d.PageControl1->SetActivePage(d.TabData);
        ASSERT_EQ(d.CBSeries->Items()->Count(), 1);
        EXPECT_EQ(d.CBSeries->Items()->Strings(0), "(all)");
        d.Invalidate();
        t.Driver.Pump();
        t.Driver.Render(&d);
    };
    if (Modal) {
        t.Driver.AnswerNextModal([&](TCustomForm&) {
            workIt();
            t.Driver.Click(dialog->BClose);
        });
        dialog->ShowModal();
        EXPECT_EQ(t.Driver.PendingModalAnswers(), 0);
    } else {
        dialog->Show();
        t.Driver.Pump();
        workIt();
        t.Driver.Click(dialog->BClose);
    }
}

// The print preview of the chart; it shows modally or not.
void PrintPreviewChartGoes(LinksTest& t, bool Modal) {
    std::unique_ptr<TChartPreview> preview(NewForm<TChartPreview>(nullptr));
    preview->PlotPreviewPanel1->SetPanel(t.Chart);
    const auto workIt = [&] {
        TChartPreview& p = *preview;
        ASSERT_TRUE(p.CBProp->Enabled());
        t.FreeChart();
        for (TControl* control :
             std::initializer_list<TControl*>{p.CBProp, p.Resolution, p.GBMargins, p.BReset, p.BPrint})
            EXPECT_FALSE(control->Enabled()) << control->Name() << " acts on the chart that went";
        EXPECT_EQ(p.PlotPreviewPanel1->Panel(), nullptr);
        // No print job, no file to choose for one.
        t.Driver.AnswerNextModal([](TCustomForm& f) { f.SetModalResult(mrCancel); });
        for (TControl* control : std::initializer_list<TControl*>{p.BPrint, p.BReset, p.CBProp, p.SETopMa})
            t.Driver.Click(control);
        EXPECT_EQ(t.Driver.WithdrawModalAnswers(), 1) << "nothing asked where to print";
        // A drag on the sheet sets no margins of anything.
        const TRect sheet = p.PlotPreviewPanel1->PaperRect();
        t.Driver.Drag(p.PlotPreviewPanel1, sheet.CenterPoint(),
                      TPoint(sheet.CenterPoint().X + 20, sheet.CenterPoint().Y + 10));
        p.Invalidate();
        t.Driver.Pump();
        t.Driver.Render(&p);
    };
    if (Modal) {
        t.Driver.AnswerNextModal([&](TCustomForm&) {
            workIt();
            t.Driver.Click(preview->BClose);
        });
        preview->ShowModal();
        EXPECT_EQ(t.Driver.PendingModalAnswers(), 0);
    } else {
        preview->Show();
        t.Driver.Pump();
        workIt();
        t.Driver.Click(preview->BClose);
    }
}

const TLinkCase kGridRows[] = {
    GridRow({"OtherSeries", 0,
             [](LinksTest& t, TGridScene&) {
                 t.B->Free();
                 t.B = nullptr;
             },
             true, true}),
    GridRow({"EditedSeries", 0,
             [](LinksTest& t, TGridScene&) {
                 t.A->Free();
                 t.A = nullptr;
             },
             false, false, "the series"}),
    GridRow({"OtherSeriesMovedToAnotherChart", 0,
             [](LinksTest& t, TGridScene& s) { t.B->SetParentChart(s.Other); }, true, true}),
    GridRow({"EditedSeriesMovedToAnotherChart", 0,
             [](LinksTest& t, TGridScene& s) { t.A->SetParentChart(s.Other); }, false, false}),
    GridRow({"EditedSeriesPointsCleared", 0, [](LinksTest& t, TGridScene&) { t.A->Clear(); }, false, false,
             "the point"}),
    GridRow({"EditedPoint", 5, [](LinksTest& t, TGridScene&) { t.A->DeletePoint(5); }, false, false,
             "the point"}),
    {"ChartGridNavigator", "Grid", THow::FreedInCode,
     [](LinksTest& t) {
         TGridScene scene(t);
         scene.Grid->Free();
         t.Driver.Pump();
         EXPECT_EQ(scene.Bar->Grid(), nullptr);
         for (int i = 0; i < kPlotNavigateButtons; ++i) {
             TPlotNavButton* button = scene.Bar->Buttons(static_cast<TPlotNavigateBtn>(i));
             EXPECT_FALSE(button->Enabled()) << "button " << i << " has no grid to act on";
             t.Driver.Click(button);
         }
         t.Driver.Render(scene.Bar);
         t.UseChart();
     }},
    {"ExportDialog", "Chart", THow::FreedInCode, [](LinksTest& t) { ExportDialogChartGoes(t, false); }},
    {"ExportDialog", "Chart", THow::FreedFromTimer, [](LinksTest& t) { ExportDialogChartGoes(t, true); }},
    {"PrintPreview", "Chart", THow::FreedInCode, [](LinksTest& t) { PrintPreviewChartGoes(t, false); }},
    {"PrintPreview", "Chart", THow::FreedFromTimer, [](LinksTest& t) { PrintPreviewChartGoes(t, true); }},
};

} // namespace links_grid

INSTANTIATE_TEST_SUITE_P(Grid, LinksTest, ::testing::ValuesIn(links_grid::kGridRows), CaseName);

} // namespace links_table
