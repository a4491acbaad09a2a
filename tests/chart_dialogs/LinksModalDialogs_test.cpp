// Rows of the links table for handlers that run a modal dialog and then go on: the data grid's colour
// cell, the series gallery's type change and its variants pop-up, the colour and pen buttons, the about
// box and a refused field's message. What they work on goes (or moves) from inside the dialog's loop, as a
// timer would; the user then answers the dialog.
#include "tests/chart_dialogs/LinksFixture.h"

#include <string>
#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart/SeriesPoint.h"
#include "chart_dialogs/PlotAbout.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/PlotGally.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"

namespace links_table {
namespace links_modal {

using namespace plat;
using namespace chart;

std::vector<TColor> ColoursOf(TChartSeries* Series) {
    std::vector<TColor> colours;
    for (int i = 0; i < Series->Count(); ++i)
        colours.push_back(Series->ValueColor(i));
    return colours;
}

int SeriesOwnedBy(TComponent* Owner) {
    int count = 0;
    for (int i = 0; i < Owner->ComponentCount(); ++i)
        count += dynamic_cast<TChartSeries*>(Owner->Components(i)) ? 1 : 0;
    return count;
}

// Answers the next colour dialog: Change runs inside its loop, then the user mixes a red and presses OK.
void AnswerColour(LinksTest& T, std::function<void()> Change, int Red) {
    T.Driver.AnswerNextModal([&T, Change, Red](TCustomForm& form) {
        T.Driver.Pump();
        Change();
        T.Driver.Pump();
        for (auto [name, value] :
             {std::pair{"RedEdit", Red}, std::pair{"GreenEdit", 0}, std::pair{"BlueEdit", 0}})
            dynamic_cast<TEdit*>(form.FindComponent(name))->SetTextProp(std::to_string(value));
        T.Driver.ClickButton(&form, "OK");
    });
}

// The grid of the whole chart with its colours column, its current cell on the colour of A's point 2; F2
// opens the colour dialog there, and Change runs while it shows. A second chart takes series that move.
void GridColour(LinksTest& T, std::function<void(LinksTest&, TCustomChartGrid*, TChart*)> Change,
                bool LandsOnA, bool SeriesGoes = false) {
    auto* grid = new TChartGrid(T.Form);
    grid->SetParent(T.Form);
    grid->SetBounds(410, 0, 340, 300);
    grid->SetShowColors(true);
    grid->SetChart(T.Chart);
    auto* other = new TChart(T.Form);
    other->SetParent(T.Form);
    other->SetBounds(0, 305, 400, 110);
    T.Driver.Pump();
    ASSERT_TRUE(grid->IsColorsColumn(1));
    grid->SetCol(1);
    grid->SetRow(grid->HeaderRows() + 2);
    grid->SetFocus();
    T.Driver.Pump();
    TPersistentRef<TCustomChartGrid> held(grid);
    int changes = 0;
    grid->OnChangeColor = [&changes](TObject*) { ++changes; };
    const std::vector<TColor> b = ColoursOf(T.B);
    std::vector<TColor> a = ColoursOf(T.A);
    AnswerColour(
        T, [&] { Change(T, grid, other); }, 200);
    // The user is told of the colour that went with its series, and of nothing else.
    std::string told;
    T.Driver.AnswerNextModal([&](TCustomForm& box) {
        told = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
        T.Driver.ClickButton(&box, "OK");
    });
    T.Driver.PressKey(VK_F2);
    EXPECT_EQ(T.Driver.WithdrawModalAnswers(), SeriesGoes ? 0 : 1);
    if (SeriesGoes) {
        EXPECT_EQ(
            told,
            "Colors, row 2: the series was deleted while it was being edited; the colour was not applied.");
    }
    EXPECT_EQ(ColoursOf(T.B), b) << "the colour landed on the other series";
    if (LandsOnA)
        a[2] = RGB(200, 0, 0);
    if (T.A) {
        EXPECT_EQ(ColoursOf(T.A), a);
    }
    EXPECT_EQ(changes, LandsOnA ? 1 : 0);
    if (held) {
        held->Invalidate();
        T.KeepPicture(T.Form);
    }
    T.UseChart();
}

// A's kind changed while A moves to another chart (or out of any): the replacement goes where A is.
void ChangeWhileMoved(LinksTest& T, bool ToAnotherChart) {
    auto* other = new TChart(T.Form);
    other->SetParent(T.Form);
    other->SetBounds(0, 305, 400, 110);
    other->SetView3D(false);
    T.Driver.Pump();
    TChartSeries* series = T.A;
    AnswerGallery(T, [&] { T.A->SetParentChart(ToAnotherChart ? other : nullptr); });
    EXPECT_EQ(ChangeGallerySeries(T.Form, series), ToAnotherChart);
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    // The chart A left keeps B alone.
    ASSERT_EQ(T.Chart->SeriesCount(), 1);
    EXPECT_EQ(T.Chart->Series(0), T.B);
    EXPECT_EQ(&T.B->ClassType(), &TLineSeries::StaticClass());
    if (ToAnotherChart) {
        ASSERT_EQ(other->SeriesCount(), 1);
        EXPECT_EQ(other->Series(0), series);
        EXPECT_EQ(&series->ClassType(), &TPointSeries::StaticClass());
        EXPECT_EQ(series->Title(), "A");
        EXPECT_EQ(series->Count(), 6);
        EXPECT_EQ(SeriesOwnedBy(T.Form), 2);
    } else {
        EXPECT_EQ(series, T.A);
        EXPECT_EQ(other->SeriesCount(), 0);
        EXPECT_EQ(&T.A->ClassType(), &TLineSeries::StaticClass());
        EXPECT_EQ(SeriesOwnedBy(T.Form), 2);
    }
    other->Invalidate();
    T.Driver.Pump();
    T.Driver.Render(other);
    T.UseChart();
}

// A gallery panel on the standard page with the first cell (the line) selected; Alt+Down opens the
// variants pop-up under it. Change runs while the pop-up shows; the user then double-clicks the second
// variant (the line's stair steps), where the pop-up is still there.
struct TSubGalleryScene {
    TChartGalleryPanel* Panel = nullptr;
    int SubSelected = 0;

    explicit TSubGalleryScene(LinksTest& T) {
        T.Chart->SetVisible(false);
        Panel = new TChartGalleryPanel(T.Form);
        Panel->SetParent(T.Form);
        Panel->SetBounds(0, 0, 400, 300);
        Panel->OnSubSelected = [this](TObject*) { ++SubSelected; };
        Panel->CreateGalleryPage("Standard");
        T.Driver.Pump();
        Panel->SelectChart(Panel->Charts().Chart(0));
        Panel->SetFocus();
        T.Driver.Pump();
    }

    void Open(LinksTest& T, std::function<void(TCustomForm&)> Change) {
        T.Driver.AnswerNextModal([&T, Change](TCustomForm& form) {
            TPersistentRef<TCustomForm> popup(&form);
            auto* inner = dynamic_cast<TChartGalleryPanel*>(form.Controls(form.ControlCount() - 1));
            ASSERT_NE(inner, nullptr);
            T.Driver.Pump();
            Change(form);
            T.Driver.Pump();
            if (!popup)
                return;
            TGalleryChart* stairs = inner->Charts().Chart(1);
            T.Driver.DoubleClick(stairs, TPoint(stairs->Width() / 2, stairs->Height() / 2));
            if (popup && popup->ModalResult() == mrNone) // the choice did not close it: Escape does
                T.Driver.PressKey(VK_ESCAPE);
        });
        T.Driver.PressKey(VK_DOWN, modAlt);
        EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
        EXPECT_EQ(Panel->SubGalleryForm(), nullptr);
    }

    // Whether a cell shows the stair-step variant of the line.
    bool Stairs(int Index) const {
        TGalleryChart* cell = Panel->Charts().Chart(Index);
        auto* line = dynamic_cast<TLineSeries*>(cell->SeriesAt(0));
        return cell->Tag() == 1 || (line && line->Stairs());
    }
};

// A field on the second page of a page control that shows its first; Refuse refuses it with a message,
// and the field is freed while the message shows. No page is turned to for it. Prepare runs first.
void RefuseWhileFieldGoes(LinksTest& T, std::function<bool(TEdit*)> Refuse,
                          std::function<void(TEdit*)> Prepare = nullptr) {
    T.Chart->SetVisible(false);
    auto* pages = new TPageControl(T.Form);
    pages->SetParent(T.Form);
    pages->SetBounds(0, 0, 300, 200);
    auto* first = new TTabSheet(pages);
    first->SetPageControl(pages);
    first->SetCaption("First");
    auto* second = new TTabSheet(pages);
    second->SetPageControl(pages);
    second->SetCaption("Second");
    auto* field = new TEdit(T.Form);
    field->SetParent(second);
    field->SetBounds(10, 10, 100, 21);
    field->SetTextProp("1e999");
    // A refusal made while preparing takes the user to the field's page.
    if (Prepare)
        Prepare(field);
    pages->SetActivePage(first);
    T.Driver.Pump();
    T.Driver.AnswerNextModal([&](TCustomForm& box) {
        T.Driver.Pump();
        delete field;
        T.Driver.Pump();
        T.Driver.ClickButton(&box, "OK");
    });
    EXPECT_FALSE(Refuse(field));
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(pages->ActivePage(), first) << "a page was turned to for a field that went";
    T.KeepPicture(T.Form);
}

const TLinkCase kModalRows[] = {
    // The first series goes: the colours column then shows B's colours, and the colour chosen for A's point
    // must not land on B's.
    {"ChartGridColour", "FirstSeries", THow::FreedFromTimer,
     [](LinksTest& T) {
         GridColour(
             T,
             [](LinksTest& t, TCustomChartGrid*, TChart*) {
                 t.A->Free();
                 t.A = nullptr;
             },
             false, true);
     }},
    // A moves to another chart: the colour is still for A's point, not for B's that took its column.
    {"ChartGridColour", "FirstSeriesMovedToAnotherChart", THow::FreedFromTimer,
     [](LinksTest& T) {
         GridColour(
             T, [](LinksTest& t, TCustomChartGrid*, TChart* other) { t.A->SetParentChart(other); }, true);
     }},
    // The grid goes with the dialog's answer still to come: nothing is coloured (a release build may read
    // the freed grid unnoticed; the sanitizers do not).
    {"ChartGridColour", "Grid", THow::FreedFromTimer,
     [](LinksTest& T) {
         GridColour(
             T, [](LinksTest&, TCustomChartGrid* grid, TChart*) { grid->Free(); }, false);
     }},
    // The contract empties the caller's variable when the series goes; calling again with it asks nothing.
    {"ChangeGallerySeriesAgain", "Series", THow::FreedFromTimer,
     [](LinksTest& T) {
         TChartSeries* series = T.A;
         AnswerGallery(T, [&T] {
             T.A->Free();
             T.A = nullptr;
         });
         EXPECT_FALSE(ChangeGallerySeries(T.Form, series));
         ASSERT_EQ(series, nullptr);
         T.Driver.AnswerNextModal([](TCustomForm& form) { form.SetModalResult(mrCancel); });
         EXPECT_FALSE(ChangeGallerySeries(T.Form, series));
         EXPECT_EQ(T.Driver.WithdrawModalAnswers(), 1) << "a gallery showed for no series";
         EXPECT_EQ(series, nullptr);
         ASSERT_EQ(T.Chart->SeriesCount(), 1);
         EXPECT_EQ(T.Chart->Series(0), T.B);
         EXPECT_EQ(SeriesOwnedBy(T.Form), 1);
         T.UseChart();
     }},
    {"ChangeGallerySeries", "SeriesMovedToAnotherChart", THow::FreedFromTimer,
     [](LinksTest& T) { ChangeWhileMoved(T, true); }},
    {"ChangeGallerySeries", "SeriesTakenOutOfItsChart", THow::FreedFromTimer,
     [](LinksTest& T) { ChangeWhileMoved(T, false); }},
    // A new page replaces the cells, the one the pop-up opened under too: the variant goes nowhere.
    {"SubGallery", "Cell", THow::FreedFromTimer,
     [](LinksTest& T) {
         TSubGalleryScene scene(T);
         scene.Open(T, [&](TCustomForm&) { scene.Panel->CreateGalleryPage("Standard"); });
         EXPECT_EQ(scene.SubSelected, 0);
         for (int i = 0; i < scene.Panel->Charts().Count(); ++i)
             EXPECT_FALSE(scene.Stairs(i)) << "cell " << i;
         T.KeepPicture(T.Form);
     }},
    // Another cell is selected meanwhile: the variant still goes to the cell the pop-up opened under.
    {"SubGallery", "SelectedCellChanged", THow::FreedFromTimer,
     [](LinksTest& T) {
         TSubGalleryScene scene(T);
         scene.Open(T, [&](TCustomForm&) { scene.Panel->SelectChart(scene.Panel->Charts().Chart(2)); });
         EXPECT_EQ(scene.SubSelected, 1);
         EXPECT_TRUE(scene.Stairs(0));
         EXPECT_EQ(scene.Panel->Charts().Chart(2)->Tag(), 0);
         T.KeepPicture(T.Form);
     }},
    {"SubGallery", "Popup", THow::FreedFromTimer,
     [](LinksTest& T) {
         TSubGalleryScene scene(T);
         scene.Open(T, [](TCustomForm& popup) { delete &popup; });
         EXPECT_EQ(scene.SubSelected, 0);
         EXPECT_FALSE(scene.Stairs(0));
         // The pop-up opens again, and Escape closes it.
         T.Driver.AnswerNextModal([&T](TCustomForm&) { T.Driver.PressKey(VK_ESCAPE); });
         T.Driver.PressKey(VK_DOWN, modAlt);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         T.KeepPicture(T.Form);
     }},
    // The object the colour button showed goes, and the button is given another one while the dialog
    // shows (a page rebuilt for the next object): the colour was not chosen for that one.
    {"ButtonColor", "Instance", THow::FreedFromTimer,
     [](LinksTest& T) {
         auto* shown = new TPanel(T.Form);
         shown->SetParent(T.Form);
         shown->SetBounds(410, 0, 100, 40);
         auto* next = new TPanel(T.Form);
         next->SetParent(T.Form);
         next->SetBounds(410, 50, 100, 40);
         next->SetColor(clWhite);
         auto* button = new TButtonColor(T.Form);
         button->SetParent(T.Form);
         button->SetBounds(410, 100, 100, 25);
         button->AttachTo(shown, "Color");
         int clicks = 0;
         button->OnClick = [&clicks](TObject*) { ++clicks; };
         T.Driver.Pump();
         AnswerColour(
             T,
             [&] {
                 delete shown;
                 button->AttachTo(next, "Color");
             },
             200);
         T.Driver.Click(button);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(next->Color(), clWhite);
         EXPECT_EQ(clicks, 0);
         T.KeepPicture(T.Form);
     }},
    // The pen the button showed goes with its series, and the button is given B's pen meanwhile: OK on the
    // editor of A's pen tells nobody that B's pen changed.
    {"ButtonPen", "Pen", THow::FreedFromTimer,
     [](LinksTest& T) {
         auto* button = new TButtonPen(T.Form);
         button->SetParent(T.Form);
         button->SetBounds(410, 100, 100, 25);
         button->AttachPen(T.A->Pen());
         int clicks = 0;
         button->OnClick = [&clicks](TObject*) { ++clicks; };
         T.Driver.Pump();
         const int width = T.B->Pen()->Width();
         T.Driver.AnswerNextModal([&](TCustomForm& form) {
             T.Driver.Pump();
             T.A->Free();
             T.A = nullptr;
             button->AttachPen(T.B->Pen());
             T.Driver.Pump();
             T.Driver.Click(dynamic_cast<TPenDialog&>(form).BOk);
         });
         T.Driver.Click(button);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(clicks, 0);
         EXPECT_EQ(T.B->Pen()->Width(), width);
         T.KeepPicture(T.Form);
     }},
    // The about box belongs to a form freed while it shows, which takes the box with it.
    {"PlotAbout", "Owner", THow::FreedFromTimer,
     [](LinksTest& T) {
         TForm* owner = NewForm<TForm>(Application);
         TPersistentRef<TForm> held(owner);
         T.Driver.AnswerNextModal([&](TCustomForm&) {
             T.Driver.Pump();
             delete owner;
             T.Driver.Pump();
         });
         ShowPlotAbout(owner);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_FALSE(held);
         T.UseChart();
     }},
    {"RefuseField", "Field", THow::FreedFromTimer,
     [](LinksTest& T) {
         RefuseWhileFieldGoes(T, [](TEdit* field) { return RefuseField(field, "too large"); });
     }},
    {"RefuseTyped", "Field", THow::FreedFromTimer,
     [](LinksTest& T) {
         RefuseWhileFieldGoes(T, [](TEdit* field) { return RefuseTyped(field, "too large"); });
     }},
    // A text refused before stands when the editor's fields are committed: it is refused again.
    {"CommitTypedNumbersWithin", "Field", THow::FreedFromTimer,
     [](LinksTest& T) {
         RefuseWhileFieldGoes(
             T, [&T](TEdit*) { return CommitTypedNumbersWithin(T.Form); },
             [&T](TEdit* field) {
                 T.Driver.AnswerNextModal([&T](TCustomForm& box) { T.Driver.ClickButton(&box, "OK"); });
                 RefuseTyped(field, "too large");
                 ASSERT_EQ(T.Driver.PendingModalAnswers(), 0);
             });
     }},
    {"CommitEachEdit", "Field", THow::FreedFromTimer,
     [](LinksTest& T) {
         RefuseWhileFieldGoes(T, [](TEdit* field) {
             return CommitEachEdit({field}, [](TEdit* edit) { return RefuseTyped(edit, "too large"); });
         });
     }},
};

} // namespace links_modal

INSTANTIATE_TEST_SUITE_P(ModalDialogs, LinksTest, ::testing::ValuesIn(links_modal::kModalRows), CaseName);

} // namespace links_table
