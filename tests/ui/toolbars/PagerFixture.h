// A form with a ribbon pager and a few pages, loaded as if read from a layout, for the pager's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxToolBarPager.h"

namespace pagertest {

class PagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = plat::NewForm<plat::TForm>(plat::Application);
        Form->SetBounds(100, 100, 640, 300);
        Form->SetClientSize(plat::TSize(600, 260));
        Pager = new ui::TKvxToolBarPager(Form);
        Pager->SetParent(Form);
    }
    void TearDown() override { delete Form; }

    // Adds pages with these captions, finishes loading and shows the form.
    void Build(const std::vector<std::string>& Captions) {
        for (const std::string& caption : Captions)
            AddPage(caption);
        Pager->Loaded();
        if (Pager->PageCount() > 0)
            Pager->SelectTab(0);
        Form->Show();
        Driver.Pump();
    }
    ui::TKvxPage* AddPage(const std::string& Caption) {
        auto* page = new ui::TKvxPage(Form);
        page->SetCaption(Caption);
        page->AssignPager(Pager);
        return page;
    }
    ui::TKvxPage* Page(int Index) const { return Pager->Pages(Index); }
    // The pager's client point in screen coordinates.
    plat::TPoint At(int X, int Y) const { return plat::TTestDriver::ScreenPoint(Pager, plat::TPoint(X, Y)); }
    plat::TPoint TabCenter(int Index) const {
        const plat::TRect r = Pager->TabRect(Index);
        return At((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    static std::string OutputPath(const std::string& Name) {
        return plat::TestOutputDir("ribbon") + "/pager-" + Name + ".png";
    }

    plat::TTestDriver Driver;
    plat::TForm* Form = nullptr;
    ui::TKvxToolBarPager* Pager = nullptr;
};

} // namespace pagertest
