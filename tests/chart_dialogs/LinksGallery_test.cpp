// Rows of the links table for the series gallery: the series or chart it is shown for, or the dialog's
// owner, goes while the gallery is modal; the user then picks a kind and answers.
#include "tests/chart_dialogs/LinksFixture.h"

#include "chart/PlotLisB.h"
#include "chart/SeriesPoint.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/PlotGally.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keys.h"

namespace links_gallery {

using namespace links_table;
using chart::TChartSeries;

// Counts through the owner's component list and not the chart's series list, so a series that was
// made but never added to a chart is still found.
int SeriesOwnedBy(plat::TComponent* Owner) {
    int count = 0;
    for (int i = 0; i < Owner->ComponentCount(); ++i)
        count += dynamic_cast<TChartSeries*>(Owner->Components(i)) ? 1 : 0;
    return count;
}

// B is as the fixture made it, the only series left, and nothing new was made.
void ExpectOnlyBUntouched(LinksTest& T) {
    // Zero means the gallery did open and took the queued answer. Were it still queued, nothing
    // would have gone and the checks below would prove little.
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    // Guards the Series(0) below; a failure leaves only this helper, and its caller carries on.
    ASSERT_EQ(T.Chart->SeriesCount(), 1);
    EXPECT_EQ(T.Chart->Series(0), T.B);
    EXPECT_EQ(&T.B->ClassType(), &chart::TLineSeries::StaticClass());
    EXPECT_EQ(T.B->Title(), "B");
    EXPECT_EQ(T.B->Count(), 6);
    // The form owned A and B, so with A freed a count of 2 would mean a replacement series was
    // made and left behind.
    EXPECT_EQ(SeriesOwnedBy(T.Form), 1);
    T.UseChart();
}

// Changing A's kind while A (or its chart, which frees A with it) goes: the caller hears of it.
void ChangeWhileGone(LinksTest& T, bool FreeChart, bool Ok) {
    TChartSeries* series = T.A;
    // Queued first, because the call below does not return until its modal loop has ended.
    AnswerGallery(
        T,
        [&T, FreeChart] {
            if (FreeChart) {
                T.FreeChart();
            } else {
                T.A->Free();
                T.A = nullptr;
            }
        },
        Ok);
    EXPECT_FALSE(chart::ChangeGallerySeries(T.Form, series));
    EXPECT_EQ(series, nullptr);
    // T.Chart is null here and T.B points at a series freed with the chart, so the checks on B
    // must not run.
    if (FreeChart) {
        EXPECT_EQ(SeriesOwnedBy(T.Form), 0);
        return;
    }
    ExpectOnlyBUntouched(T);
}

// Holder, What and How together form the test name, which must be unique within the suite; hence
// Ok and Cancel are told apart in the holder's name.
const TLinkCase kGalleryRows[] = {
    {"ChangeGallerySeriesOk", "Series", THow::FreedFromTimer,
     [](LinksTest& T) { ChangeWhileGone(T, false, true); }},
    {"ChangeGallerySeriesCancel", "Series", THow::FreedFromTimer,
     [](LinksTest& T) { ChangeWhileGone(T, false, false); }},
    {"ChangeGallerySeriesOk", "Chart", THow::FreedFromTimer,
     [](LinksTest& T) { ChangeWhileGone(T, true, true); }},
    {"CreateGallerySeries", "Chart", THow::FreedFromTimer,
     [](LinksTest& T) {
         AnswerGallery(
             T, [&T] { T.FreeChart(); }, true);
         int sub = -1;
         EXPECT_EQ(chart::CreateGallerySeries(T.Form, nullptr, T.Chart, true, false, sub), nullptr);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(SeriesOwnedBy(T.Form), 0);
     }},
    // The owner of the dialog takes the dialog with it.
    {"CreateGallerySeries", "Owner", THow::FreedFromTimer,
     [](LinksTest& T) {
         plat::TForm* other = plat::NewForm<plat::TForm>(plat::Application);
         // The gallery goes with its owner, so AnswerGallery returns right after this change: no
         // cell is clicked and the OK is never pressed.
         AnswerGallery(
             T, [other] { delete other; }, true);
         int sub = -1;
         EXPECT_EQ(chart::CreateGallerySeries(other, nullptr, T.Chart, true, false, sub), nullptr);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         // Only the dialog's owner went, so the chart must still hold both series, with no third
         // one added.
         ASSERT_EQ(T.Chart->SeriesCount(), 2);
         EXPECT_EQ(T.Chart->Series(0), T.A);
         EXPECT_EQ(T.Chart->Series(1), T.B);
         EXPECT_EQ(SeriesOwnedBy(T.Form), 2);
         T.UseChart();
     }},
    {"ChartEditorChange", "Series", THow::FreedFromTimer,
     [](LinksTest& T) {
         chart::TChartEditForm* editor = T.OpenEditor();
         editor->LBSeries->FocusSeries(T.A);
         // Called directly so that the button's state follows the series focused in code; a click
         // on a disabled button would open no gallery.
         editor->LBSeriesRefreshButtons(editor->LBSeries);
         ASSERT_TRUE(editor->BChangeTypeSeries->Enabled());
         AnswerGallery(
             T,
             [&T] {
                 T.A->Free();
                 T.A = nullptr;
             },
             true);
         T.Driver.Click(editor->BChangeTypeSeries);
         ExpectOnlyBUntouched(T);
         ASSERT_EQ(editor->LBSeries->Items()->Count(), 1);
         EXPECT_EQ(editor->LBSeries->Items()->Strings(0), "B");
         T.Driver.Render(editor);
     }},
    {"SeriesListBoxInsert", "Chart", THow::FreedFromTimer,
     [](LinksTest& T) {
         auto* list = new chart::TChartListBox(T.Form);
         list->SetParent(T.Form);
         list->SetBounds(410, 0, 200, 200);
         list->SetChart(T.Chart);
         T.Driver.Pump();
         AnswerGallery(
             T, [&T] { T.FreeChart(); }, true);
         // The key press goes to the focused control, so the list needs the focus before Insert
         // can open the gallery.
         list->SetFocus();
         T.Driver.PressKey(plat::VK_INSERT);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(SeriesOwnedBy(T.Form), 0);
         EXPECT_EQ(list->Count(), 0);
         T.Driver.Render(list);
     }},
};

INSTANTIATE_TEST_SUITE_P(Gallery, LinksTest, ::testing::ValuesIn(kGalleryRows), CaseName);

} // namespace links_gallery
