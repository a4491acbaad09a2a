// A number in the Tag of a form that shows or edits a subject (the export dialog, the print preview, the
// tools page, every editor): the form keeps the number and never reads it as an address, even one of a
// live object of its kind. Each form is a test of its own, so that one sanitizer report (a
// number read as an object) hides no other form.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chart/PlotTools.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotEditTools.h"
#include "chart_dialogs/PlotExportDlg.h"
#include "chart_dialogs/PlotPrevi.h"
#include "chart_dialogs/PlotPreviewPanel.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StandardClasses.h"
#include "tests/chart_dialogs/LinksFixture.h"
#include "tests/chart_dialogs/TagEditors.h"

namespace {

using namespace chart;
using plat::TComponent;
using plat::TCustomForm;
using plat::TObject;

// An object a form is made for: a component, or a part of one, made in Chart or on Form.
struct TOwn {
    TComponent* Owner;
    TObject* Subject;
};

// A form that shows or edits a subject: how it is made, what it shows or edits once shown, and the
// object it is made for.
struct TTagForm {
    const char* Name;
    std::function<TCustomForm*()> Make;
    std::function<TObject*(TCustomForm&)> Held;
    std::function<TOwn(plat::TForm* Form, TChart* Chart)> Own;
    // For a dialog on a chart: what the user finds working once it shows the chart.
    std::function<void(TCustomForm&, TChart*)> ExpectWorking;
};

TOwn AChart(plat::TForm* Form, TChart* Chart) {
    TComponent* chart = tag_editors::ChartOwner(Form, Chart);
    return {chart, chart};
}

std::vector<TTagForm> TagForms() {
    std::vector<TTagForm> forms = {
        {"ExportDialog", [] { return plat::NewForm<TPlotExportForm>(nullptr); },
         [](TCustomForm& f) -> TObject* { return dynamic_cast<TPlotExportForm&>(f).ExportPanel(); }, AChart,
         [](TCustomForm& f, TChart*) {
             auto& dialog = dynamic_cast<TPlotExportForm&>(f);
             EXPECT_GT(dialog.LBFormat->Items()->Count(), 0);
             EXPECT_TRUE(dialog.BSave->Enabled());
         }},
        {"PrintPreview", [] { return plat::NewForm<TChartPreview>(nullptr); },
         [](TCustomForm& f) -> TObject* {
             return dynamic_cast<TChartPreview&>(f).PlotPreviewPanel1->Panel();
         },
         AChart,
         [](TCustomForm& f, TChart*) { EXPECT_TRUE(dynamic_cast<TChartPreview&>(f).BPrint->Enabled()); }},
        {"ToolsPage", [] { return plat::NewForm<TFormPlotTools>(nullptr); },
         [](TCustomForm& f) -> TObject* { return dynamic_cast<TFormPlotTools&>(f).EditedChart(); }, AChart,
         [](TCustomForm& f, TChart* Chart) {
             EXPECT_EQ(dynamic_cast<TFormPlotTools&>(f).LBTools->Items()->Count(), Chart->Tools()->Count());
         }},
    };
    for (const tag_editors::TTagEditor& editor : tag_editors::kTagEditors)
        forms.push_back({editor.Editor, editor.Make, editor.Held,
                         [&editor](plat::TForm* Form, TChart* Chart) {
                             TComponent* owner = editor.MakeOwner(Form, Chart);
                             return TOwn{owner, editor.Subject(owner)};
                         },
                         nullptr});
    return forms;
}

void PrintTo(const TTagForm& Form, std::ostream* Out) {
    *Out << Form.Name;
}

std::string FormName(const ::testing::TestParamInfo<TTagForm>& Info) {
    return Info.param.Name;
}

class ANumberInTag : public ::testing::TestWithParam<TTagForm> {
public:
    void SetUp() override {
        Settings.Make();
        plat::RegisterStandardClasses();
        RegisterChartDialogClasses();
        Form = plat::NewForm<plat::TForm>(plat::Application);
        Form->SetBounds(10, 10, 760, 460);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 300, 200);
        auto* series = new TLineSeries(Form);
        for (int i = 0; i < 5; ++i)
            series->AddXY(i, i % 3);
        Chart->AddSeries(series);
        (new TAnnotationTool(Form))->SetParentChart(Chart);
        Form->Show();
        Driver.Pump();
    }
    void TearDown() override {
        delete Form;
        Settings.Remove();
    }

    // Makes the form, sets Number as its Tag and shows it as a page of the user's form, as the chart
    // editor shows it; Shown is what it holds then.
    void SetAndShow(intptr_t Number, const std::function<void(TCustomForm&)>& Shown) {
        std::unique_ptr<TCustomForm> form(GetParam().Make());
        SetAndShow(*form, Number, Shown);
    }
    void SetAndShow(TCustomForm& Made, intptr_t Number, const std::function<void(TCustomForm&)>& Shown) {
        Made.SetTag(Number);
        EXPECT_EQ(Made.Tag(), Number);
        auto* page = new plat::TPanel(Form);
        page->SetParent(Form);
        page->SetBounds(0, 0, Form->ClientWidth(), Form->ClientHeight());
        Made.SetBorderStyle(plat::bsNone);
        Made.SetParent(page);
        Made.Show();
        Driver.Pump();
        Driver.Render(page);
        EXPECT_EQ(Made.Tag(), Number) << "the form changed the program's number";
        Shown(Made);
        Made.SetParent(nullptr);
        delete page;
    }

    plat::TTestDriver Driver;
    plat::TForm* Form = nullptr;
    TChart* Chart = nullptr;
    links_table::TSettingsFolder Settings;
};

// Hands Form its subject as a program that made the form hands it.
void SetSubjectOf(TCustomForm& Form, TObject* Subject) {
    auto* taker = dynamic_cast<TSubjectForm*>(&Form);
    ASSERT_NE(taker, nullptr) << "a form of these shows what it is handed";
    taker->SetSubject(dynamic_cast<plat::TPersistent*>(Subject));
}

intptr_t NumberOf(const void* Address) {
    return reinterpret_cast<intptr_t>(Address);
}

TEST_P(ANumberInTag, IsKeptAndNeverReadAsAnAddress) {
    const TTagForm& row = GetParam();
    struct TPlain {
        intptr_t Words[4] = {1, 2, 3, 4};
    } plain;
    const struct {
        const char* What;
        intptr_t Number;
    } numbers[] = {
        {"1", 1},
        {"5", 5},
        {"4096", 4096},
        {"an odd address inside the chart", NumberOf(Chart) + 1},
        {"a plain structure's address", NumberOf(&plain)},
    };
    for (const auto& number : numbers) {
        SCOPED_TRACE(number.What);
        SetAndShow(number.Number, [&row](TCustomForm& form) { EXPECT_EQ(row.Held(form), nullptr); });
    }
    {
        SCOPED_TRACE("the address of an object of its kind that was freed");
        std::unique_ptr<TCustomForm> form(row.Make());
        const TOwn own = row.Own(Form, Chart);
        const intptr_t freed = NumberOf(own.Subject);
        own.Owner->Free();
        SetAndShow(*form, freed, [&row](TCustomForm& shown) { EXPECT_EQ(row.Held(shown), nullptr); });
    }
    {
        SCOPED_TRACE("a live chart");
        SetAndShow(NumberOf(Chart), [&row](TCustomForm& form) { EXPECT_EQ(row.Held(form), nullptr); });
    }
    {
        SCOPED_TRACE("a live object of its kind");
        TObject* own = row.Own(Form, Chart).Subject;
        SetAndShow(NumberOf(own), [&row](TCustomForm& form) { EXPECT_EQ(row.Held(form), nullptr); });
    }
}

// The subject comes by SetSubject alone, which leaves the program's number in Tag as it was; a subject
// that went leaves nothing to show, though another object of its kind be made at its very address.
TEST_P(ANumberInTag, StaysBesideTheSubjectHandedBySetSubject) {
    const TTagForm& row = GetParam();
    {
        SCOPED_TRACE("a live object of its kind, handed");
        std::unique_ptr<TCustomForm> form(row.Make());
        // A dialog on a chart is handed the one the fixture filled, whose working it checks.
        TObject* own = row.ExpectWorking ? Chart : row.Own(Form, Chart).Subject;
        form->SetTag(42);
        SetSubjectOf(*form, own);
        EXPECT_EQ(form->Tag(), 42) << "handing the subject changed the program's number";
        SetAndShow(*form, 7, [this, &row](TCustomForm& shown) {
            // What it holds is the subject or, for the pointer editor handed a series, a part of it.
            EXPECT_NE(row.Held(shown), nullptr);
            if (row.ExpectWorking)
                row.ExpectWorking(shown, Chart);
        });
    }
    {
        SCOPED_TRACE("a handed object that went, and another made after it");
        std::unique_ptr<TCustomForm> form(row.Make());
        const TOwn gone = row.Own(Form, Chart);
        SetSubjectOf(*form, gone.Subject);
        const intptr_t goneAt = NumberOf(gone.Subject);
        gone.Owner->Free();
        const TOwn next = row.Own(Form, Chart);
        SCOPED_TRACE(NumberOf(next.Subject) == goneAt ? "made at the same address" : "made elsewhere");
        SetAndShow(*form, goneAt, [&row](TCustomForm& shown) { EXPECT_EQ(row.Held(shown), nullptr); });
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ANumberInTag, ::testing::ValuesIn(TagForms()), FormName);

} // namespace
