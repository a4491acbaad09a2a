// What the tests of the chart editor's pages share: a shown form with a chart on its right and, on its
// left, a tab sheet that a page is embedded into as the chart editor embeds it; and pasting into edits
// and picking list entries as the user does.
#pragma once

#include <gtest/gtest.h>

#include "chart/Chart.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/backend/InputCodes.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"

struct TChartPageHost {
    plat::TTestDriver& Driver;
    plat::TForm* Form = nullptr;
    chart::TChart* Chart = nullptr;
    plat::TPageControl* Pages = nullptr;
    plat::TTabSheet* Sheet = nullptr;

    TChartPageHost(plat::TTestDriver& ADriver, const std::string& Caption) : Driver(ADriver) {
        plat::RegisterStandardClasses();
        Form = plat::NewForm<plat::TForm>(plat::Application);
        Form->SetBounds(20, 20, 760, 300);
        Chart = new chart::TChart(Form);
        Chart->SetName("Chart1");
        Chart->SetParent(Form);
        Chart->SetAlign(plat::alRight);
        Chart->SetWidth(320);
        Pages = new plat::TPageControl(Form);
        Pages->SetParent(Form);
        Pages->SetAlign(plat::alClient);
        Sheet = new plat::TTabSheet(Form);
        Sheet->SetCaption(Caption);
        Sheet->SetPageControl(Pages);
        Form->Show();
        Driver.Pump();
    }
    ~TChartPageHost() { Form->Free(); }
    TChartPageHost(const TChartPageHost&) = delete;
    TChartPageHost& operator=(const TChartPageHost&) = delete;

    // The page, made for the chart and owned by the form, borderless in the sheet.
    template <class T> T* Embed(T* Page) {
        chart::EmbedForm(Page, Sheet, Chart);
        Page->SetAlign(plat::alClient);
        Driver.Pump();
        return Page;
    }

    // A whole new text at once, pasted over the edit's text (an empty one deletes it).
    void Paste(plat::TEdit* Edit, const std::string& Text) {
        Edit->SetFocus();
        Edit->SelectAll();
        if (Text.empty()) {
            Driver.PressKey(plat::VK_DELETE);
        } else {
            plat::Clipboard()->SetAsText(Text);
            Driver.PressKey('V', plat::modControl);
        }
        Driver.Pump();
    }

    // Picks a list's entry with the keyboard.
    void Choose(plat::TComboBox* Combo, int Index) {
        Combo->SetFocus();
        Driver.PressKey(plat::VK_HOME);
        for (int i = 0; i < Index; ++i)
            Driver.PressKey(plat::VK_DOWN);
        Driver.Pump();
        ASSERT_EQ(Combo->ItemIndex(), Index);
    }
};
