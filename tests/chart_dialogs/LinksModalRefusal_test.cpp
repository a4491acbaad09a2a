// Rows of the links table for the axis dialogs' refusals: the dialog goes (with the form that owns it)
// while the message that refuses what was typed shows; the user then answers the message.
#include "tests/chart_dialogs/LinksFixture.h"

#include "chart_dialogs/PlotAxMaxMin.h"
#include "chart_dialogs/PlotAxisIncr.h"
#include "chart_dialogs/PlotChartGrid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"

namespace links_refusal {

using namespace links_table;

// Shows Dialog (owned by a form of its own, freed from the refusal's loop as a timer would free it),
// types Typed into Field and presses OK; the refusal shows and is answered after the owner went.
template <class TDialog>
void RefuseWhileTheOwnerGoes(LinksTest& T, TDialog* Dialog, plat::TForm* Owner, plat::TEdit* Field,
                             plat::TButton* Ok, const std::string& Typed) {
    Dialog->Show();
    T.Driver.Pump();
    Field->SetTextProp(Typed);
    Field->SetModified(true);
    bool refused = false;
    T.Driver.AnswerNextModal([&T, Owner, &refused](plat::TCustomForm& box) {
        refused = true;
        plat::TPersistentRef<plat::TCustomForm> shown(&box);
        delete Owner;
        T.Driver.Pump();
        if (shown)
            shown->SetModalResult(plat::mrOk);
    });
    T.Driver.Click(Ok);
    T.Driver.Pump();
    EXPECT_TRUE(refused);
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    // The chart's form, which the dialog's owner was not, still takes the focus and paints.
    T.Form->SetFocus();
    T.UseChart();
}

const TLinkCase kRefusalRows[] = {
    {"AxisMaxMinRefusal", "Dialog", THow::FreedFromTimer,
     [](LinksTest& T) {
         auto* owner = plat::NewForm<plat::TForm>(plat::Application);
         auto* dialog = plat::NewForm<chart::TAxisMaxMin>(owner);
         RefuseWhileTheOwnerGoes(T, dialog, owner, dialog->EMaximum, dialog->BitBtn1, "12abc");
     }},
    {"AxisIncrementRefusal", "Dialog", THow::FreedFromTimer,
     [](LinksTest& T) {
         auto* owner = plat::NewForm<plat::TForm>(plat::Application);
         auto* dialog = plat::NewForm<chart::TAxisIncrement>(owner);
         RefuseWhileTheOwnerGoes(T, dialog, owner, dialog->ECustom, dialog->BOk, "12abc");
     }},
    // A value the data grid cannot read is refused as Enter leaves its cell; the grid goes meanwhile.
    {"ChartGridCellRefusal", "Grid", THow::FreedFromTimer,
     [](LinksTest& T) {
         auto* grid = new chart::TChartGrid(T.Form);
         grid->SetParent(T.Form);
         grid->SetBounds(410, 0, 340, 300);
         grid->SetChart(T.Chart);
         T.Driver.Pump();
         int column = -1;
         for (int c = 0; c < grid->ColCount() && column < 0; ++c) {
             chart::TChartValueList* list = nullptr;
             if (grid->ColumnSeries(c, &list) == T.A && list == T.A->YValues())
                 column = c;
         }
         ASSERT_GE(column, 0);
         const double before = T.A->YValues()->Value()[0];
         T.Driver.Click(grid, grid->CellRect(column, grid->HeaderRows()).CenterPoint());
         T.Driver.Type("12abc");
         T.Driver.Pump();
         ASSERT_TRUE(grid->EditorMode());
         bool refused = false;
         T.Driver.AnswerNextModal([&T, grid, &refused](plat::TCustomForm& box) {
             refused = true;
             plat::TPersistentRef<plat::TCustomForm> shown(&box);
             delete grid;
             T.Driver.Pump();
             if (shown)
                 shown->SetModalResult(plat::mrOk);
         });
         T.Driver.PressKey(plat::VK_RETURN);
         T.Driver.Pump();
         EXPECT_TRUE(refused);
         EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
         EXPECT_EQ(T.A->YValues()->Value()[0], before);
         T.Form->SetFocus();
         T.UseChart();
     }},
};

INSTANTIATE_TEST_SUITE_P(Refusal, LinksTest, ::testing::ValuesIn(kRefusalRows), CaseName);

} // namespace links_refusal
