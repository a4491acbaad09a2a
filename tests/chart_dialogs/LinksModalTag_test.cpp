// Rows of the links table for the dialogs and editor pages handed their subject by SetSubject: the subject
// goes after it was handed and before the form shows, or while the form shows modally. The form then
// shows nothing, edits nothing (not even what the allocator put where the subject stood), and a modal run
// ends as cancelled.
#include "tests/chart_dialogs/LinksFixture.h"

#include "chart/PlotFunctions.h"
#include "chart/PlotSelectorTool.h"
#include "chart/PlotStore.h"
#include "chart/PlotTools.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesShape.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotAreaEdit.h"
#include "chart_dialogs/PlotArrowEdi.h"
#include "chart_dialogs/PlotBarEdit.h"
#include "chart_dialogs/PlotBaseFuncEdit.h"
#include "chart_dialogs/PlotCircledEdit.h"
#include "chart_dialogs/PlotCustEdit.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotFLineEdi.h"
#include "chart_dialogs/PlotGanttEdi.h"
#include "chart_dialogs/PlotPieEdit.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "chart_dialogs/PlotSelectorToolEditor.h"
#include "chart_dialogs/PlotShapeEdi.h"
#include "chart_dialogs/PlotSourceEdit.h"
#include "chart_dialogs/PlotStackBarEdit.h"
#include "chart_dialogs/PlotSymbolEditor.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Panel.h"
#include "tests/chart_dialogs/TagEditors.h"

namespace links_modal_tag {

using namespace links_table;
using namespace chart;
using namespace tag_editors;
using plat::TCustomForm;
using plat::TObject;

// The chart as its text file, points included: what a form wrote to anything in it shows here.
std::string ChartText(TCustomAxisPanel* Chart) {
    plat::TMemoryStream stream;
    StoreChartToStream(Chart, stream, true, true);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// ---- The export dialog and the print preview, handed the chart by SetSubject ----

// A dialog shown modally whose subject went: the user would press Close at once, were it shown.
void ExpectCancelledUnshown(LinksTest& T, TCustomForm& Dialog) {
    T.Driver.AnswerNextModal([](TCustomForm& form) { form.SetModalResult(plat::mrOk); });
    EXPECT_EQ(Dialog.ShowModal(), plat::mrCancel);
    EXPECT_EQ(T.Driver.WithdrawModalAnswers(), 1) << "it showed for a subject that went";
    EXPECT_FALSE(Dialog.Visible());
}

void ExpectExportsNothing(LinksTest& T, TPlotExportForm& Dialog) {
    EXPECT_EQ(Dialog.ExportPanel(), nullptr);
    EXPECT_EQ(Dialog.LBFormat->Items()->Count(), 0) << "no formats for a chart that went";
    for (plat::TButton* button : {Dialog.BCopy, Dialog.BSave, Dialog.BSend})
        EXPECT_FALSE(button->Enabled()) << button->Name();
    T.KeepPicture(&Dialog);
}

void ExpectPreviewsNothing(LinksTest& T, TChartPreview& Preview) {
    EXPECT_EQ(Preview.PlotPreviewPanel1->Panel(), nullptr);
    for (plat::TControl* control : std::initializer_list<plat::TControl*>{Preview.CBProp, Preview.BPrint})
        EXPECT_FALSE(control->Enabled()) << control->Name() << " acts on a chart that went";
    T.KeepPicture(&Preview);
}

// The dialog is handed the chart by SetSubject, as its callers hand it; Shown is the chart it shows.
template <class TDialog> struct TChartDialog {
    TCustomPlotPanel* (*Shown)(TDialog&);
    void (*ExpectNothing)(LinksTest&, TDialog&);
};

const TChartDialog<TPlotExportForm> kExport = {[](TPlotExportForm& d) { return d.ExportPanel(); },
                                               ExpectExportsNothing};
const TChartDialog<TChartPreview> kPreview = {[](TChartPreview& p) { return p.PlotPreviewPanel1->Panel(); },
                                              ExpectPreviewsNothing};

template <class TDialog> void ChartGoesBeforeShow(LinksTest& T, const TChartDialog<TDialog>& Dialog) {
    std::unique_ptr<TDialog> dialog(plat::NewForm<TDialog>(nullptr));
    dialog->SetSubject(T.Chart);
    T.FreeChart();
    ExpectCancelledUnshown(T, *dialog);
    // Shown as a page, without a modal loop, it shows nothing.
    dialog->Show();
    T.Driver.Pump();
    Dialog.ExpectNothing(T, *dialog);
}

template <class TDialog> void ChartGoesWhileShown(LinksTest& T, const TChartDialog<TDialog>& Dialog) {
    std::unique_ptr<TDialog> dialog(plat::NewForm<TDialog>(nullptr));
    dialog->SetSubject(T.Chart);
    T.Driver.AnswerNextModal([&T, &dialog, &Dialog](TCustomForm&) {
        T.Driver.Pump();
        EXPECT_EQ(Dialog.Shown(*dialog), T.Chart);
        T.FreeChart();
        T.Driver.Pump();
        EXPECT_EQ(Dialog.Shown(*dialog), nullptr);
        T.Driver.Click(dialog->BClose);
    });
    EXPECT_EQ(dialog->ShowModal(), plat::mrCancel) << "Close answers OK, but there was nothing to act on";
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    // Shown again, it has nothing to show.
    ExpectCancelledUnshown(T, *dialog);
    dialog->Show();
    T.Driver.Pump();
    Dialog.ExpectNothing(T, *dialog);
}

// ---- What the dialogs hold across their own modal dialogs ----

// Answers the next file dialog with Name, after Free ran inside its loop as a timer would.
void AnswerFileDialog(LinksTest& T, std::function<void()> Free, const std::string& Name) {
    T.Driver.AnswerNextModal([&T, Free, Name](TCustomForm& dialog) {
        T.Driver.Pump();
        Free();
        T.Driver.Pump();
        auto* edit = dynamic_cast<plat::TEdit*>(dialog.FindComponent("FileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        edit->SelectAll();
        T.Driver.Type(Name);
        T.Driver.PressKey(plat::VK_RETURN);
    });
}

// The export dialog on a form of the program's own; the picture is saved while that form or the chart goes.
void ExportSaveWhileGone(LinksTest& T, bool FreeOwner) {
    plat::TForm* owner = plat::NewForm<plat::TForm>(plat::Application);
    plat::TPersistentRef<TPlotExportForm> dialog(plat::NewForm<TPlotExportForm>(owner));
    dialog->SetSubject(T.Chart);
    dialog->Show();
    T.Driver.Pump();
    ASSERT_TRUE(dialog->BSave->Enabled());
    const std::string file = T.Settings.Dir + "/chart.bmp";
    AnswerFileDialog(
        T,
        [&T, owner, FreeOwner] {
            if (FreeOwner)
                delete owner;
            else
                T.FreeChart();
        },
        file);
    // A message about a chart that went would be the next modal form.
    T.Driver.AnswerNextModal([](TCustomForm& form) { form.SetModalResult(plat::mrOk); });
    T.Driver.Click(dialog->BSave);
    EXPECT_EQ(T.Driver.WithdrawModalAnswers(), 1) << "a message came";
    EXPECT_FALSE(std::filesystem::exists(file)) << "saved what went";
    EXPECT_EQ(dialog.Get() == nullptr, FreeOwner);
    if (!FreeOwner) {
        EXPECT_FALSE(dialog->BSave->Enabled());
        T.KeepPicture(dialog.Get());
        delete owner;
    }
}

// The preview on a form of the program's own, which goes while the printer's setup shows.
void PreviewSetupWhileOwnerGoes(LinksTest& T) {
    plat::TForm* owner = plat::NewForm<plat::TForm>(plat::Application);
    plat::TPersistentRef<TChartPreview> preview(plat::NewForm<TChartPreview>(owner));
    preview->SetSubject(T.Chart);
    preview->Show();
    T.Driver.Pump();
    T.Driver.AnswerNextModal([&T, owner](TCustomForm& setup) {
        T.Driver.Pump();
        delete owner;
        T.Driver.Pump();
        setup.SetModalResult(plat::mrOk);
    });
    T.Driver.Click(preview->BSetupPrinter);
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(preview.Get(), nullptr);
    T.UseChart();
}

// The preview on a form of the program's own prints to a file it asks for; the form goes while it asks.
void PreviewPrintWhileOwnerGoes(LinksTest& T) {
    plat::TForm* owner = plat::NewForm<plat::TForm>(plat::Application);
    plat::TPersistentRef<TChartPreview> preview(plat::NewForm<TChartPreview>(owner));
    preview->SetSubject(T.Chart);
    preview->Show();
    T.Driver.Pump();
    ASSERT_TRUE(preview->BPrint->Enabled());
    const std::string file = T.Settings.Dir + "/chart.pdf";
    AnswerFileDialog(
        T, [owner] { delete owner; }, file);
    T.Driver.Click(preview->BPrint);
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(preview.Get(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file)) << "printed from a preview that went";
    T.UseChart();
}

// The data-source page with changes not applied, asked about when it closes; its form goes meanwhile.
void SourcePageCloseWhileOwnerGoes(LinksTest& T) {
    plat::TForm* owner = plat::NewForm<plat::TForm>(plat::Application);
    plat::TPersistentRef<TBaseSourceEditor> page(plat::NewForm<TBaseSourceEditor>(owner));
    page->SetSubject(T.A);
    // The form is not shown, so the question stands over the program's window and outlives the form.
    page->SetParent(owner);
    T.Driver.Pump();
    int applied = 0;
    page->BApply->OnClick = [&applied](TObject*) { ++applied; };
    page->CBSourcesChange(page->CBSources);
    ASSERT_TRUE(page->BApply->Enabled());
    // Another page made at once, which the allocator tends to put where the first one stood.
    T.Driver.AnswerNextModal([&T, owner, &applied](TCustomForm& question) {
        T.Driver.Pump();
        delete owner;
        auto* other = plat::NewForm<TBaseSourceEditor>(T.Form);
        other->BApply->OnClick = [&applied](TObject*) { ++applied; };
        T.Driver.Pump();
        T.Driver.ClickButton(&question, "Yes");
    });
    page->CloseQuery();
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(applied, 0) << "applied on a page that went, or on another";
    EXPECT_EQ(page.Get(), nullptr);
    EXPECT_EQ(T.A->Count(), 6);
    T.UseChart();
}

// ---- The editors that read their handed subject at show ----

// Every check box of the form that the user can click.
std::vector<plat::TCheckBox*> CheckBoxesOf(plat::TWinControl* Parent) {
    std::vector<plat::TCheckBox*> boxes;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        plat::TControl* control = Parent->Controls(i);
        if (auto* box = dynamic_cast<plat::TCheckBox*>(control); box && box->Visible() && box->Enabled())
            boxes.push_back(box);
        if (auto* inner = dynamic_cast<plat::TWinControl*>(control))
            for (plat::TCheckBox* box : CheckBoxesOf(inner))
                boxes.push_back(box);
    }
    return boxes;
}

// The editor is handed its subject, the subject goes, and one of the same kind is made at once (the
// allocator tends to put it where the first one stood); then the editor shows as a page of the user's
// form and the user clicks every box in it. It holds nothing and writes nothing to the newcomer.
void EditorSubjectGoesBeforeShow(LinksTest& T, const TTagEditor& Row) {
    std::unique_ptr<TCustomForm> editor(Row.Make());
    plat::TComponent* owner = Row.MakeOwner(T.Form, T.Chart);
    HandAsAProgramWould(*editor, Row.Subject(owner));
    owner->Free();
    plat::TComponent* newcomer = Row.MakeOwner(T.Form, T.Chart);
    auto* newChart = dynamic_cast<TCustomAxisPanel*>(newcomer);
    TCustomAxisPanel* watched = newChart ? newChart : T.Chart;
    const std::string before = ChartText(watched);

    auto* page = new plat::TPanel(T.Form);
    page->SetParent(T.Form);
    page->SetBounds(0, 0, T.Form->ClientWidth(), T.Form->ClientHeight());
    editor->SetBorderStyle(plat::bsNone);
    editor->SetParent(page);
    editor->Show();
    T.Driver.Pump();
    EXPECT_EQ(Row.Held(*editor), nullptr) << "it edits what took the place of its subject";
    for (plat::TCheckBox* box : CheckBoxesOf(editor.get()))
        T.Driver.Click(box);
    T.Driver.Pump();
    EXPECT_EQ(Row.Held(*editor), nullptr);
    EXPECT_EQ(ChartText(watched), before) << "it wrote to what took the place of its subject";
    // What the user sees of it: the page it lies on, inside the form.
    T.KeepPicture(page);
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
}

std::vector<TLinkCase> Rows() {
    std::vector<TLinkCase> rows = {
        {"ExportDialogByTag", "ChartBeforeShow", THow::FreedInCode,
         [](LinksTest& T) { ChartGoesBeforeShow(T, kExport); }},
        {"ExportDialogByTag", "Chart", THow::FreedFromTimer,
         [](LinksTest& T) { ChartGoesWhileShown(T, kExport); }},
        {"PrintPreviewByTag", "ChartBeforeShow", THow::FreedInCode,
         [](LinksTest& T) { ChartGoesBeforeShow(T, kPreview); }},
        {"PrintPreviewByTag", "Chart", THow::FreedFromTimer,
         [](LinksTest& T) { ChartGoesWhileShown(T, kPreview); }},
        {"ExportDialogSave", "Owner", THow::FreedFromTimer,
         [](LinksTest& T) { ExportSaveWhileGone(T, true); }},
        {"ExportDialogSave", "Chart", THow::FreedFromTimer,
         [](LinksTest& T) { ExportSaveWhileGone(T, false); }},
        {"PrintPreviewSetup", "Owner", THow::FreedFromTimer, PreviewSetupWhileOwnerGoes},
        {"PrintPreviewPrintToFile", "Owner", THow::FreedFromTimer, PreviewPrintWhileOwnerGoes},
        {"SourcePageApplyQuestion", "Owner", THow::FreedFromTimer, SourcePageCloseWhileOwnerGoes},
    };
    for (const TTagEditor& editor : kTagEditors)
        rows.push_back({editor.Editor, editor.What, THow::FreedInCode,
                        [&editor](LinksTest& T) { EditorSubjectGoesBeforeShow(T, editor); }});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(ModalTag, LinksTest, ::testing::ValuesIn(Rows()), CaseName);

} // namespace links_modal_tag
