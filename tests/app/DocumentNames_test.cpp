// A document's name is the user's text: "R&D test.xml" is shown as "R&D test" on its tab and in the
// Window menu, with no accelerator made of the "&".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/ChartDocument.h"
#include "app/LumetraProgram.h"
#include "app/UnitAbout.h"
#include "app/UnitMain.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"
#include "tests/app/ProgramFixture.h"
#include "ui/office/KvxOfficeTabSet.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

using DocumentNames = ProgramWindows;

// The entries of the Window menu whose shown text is that.
int EntriesShowing(TMenuItem* WindowMenu, const std::string& Shown, std::string& Caption) {
    int n = 0;
    for (int i = 0; i < WindowMenu->Count(); ++i)
        if (StripHotkey(WindowMenu->Items(i)->Caption()) == Shown) {
            ++n;
            Caption = WindowMenu->Items(i)->Caption();
        }
    return n;
}

TEST_F(DocumentNames, ALoadedDocumentsTabAndWindowEntriesShowItsNameAsItStands) {
    TChartDocument doc;
    doc.Frames.push_back({"FRAME 1", 0xFF, 3, {0, 1, 2}, {1, 3, 2}, {}, {}});
    const std::string file = Folder + "/R&D test.xml";
    WriteChartDocument(doc, file);
    Driver.AnswerNextModal([file](TCustomForm& form) {
        dynamic_cast<TEdit*>(form.FindComponent("FileNameEdit"))->SetTextProp(file);
        dynamic_cast<TButton*>(form.FindComponent("OKButton"))->Click();
    });
    fmMain->LoadChart1->Click();
    Driver.Pump();
    ASSERT_EQ(fmMain->ActiveMDIChild()->Caption(), "R&D test");

    auto* tabs = fmMain->KvxOfficeMDITabSet1;
    const std::string tab = tabs->GetTab(tabs->GetTabCount() - 1)->Caption();
    EXPECT_EQ(StripHotkey(tab), "R&D test") << tab;
    EXPECT_FALSE(IsAccel('D', tab)) << tab;
    TTestDriver::SavePng(*Driver.Render(fmMain->Handle()), TestOutputDir("app") + "/document-names.png");

    // The list the menu bar adds while the Window menu is dropped.
    std::string entry;
    fmMain->KvxToolBar1->AddWindowListItems(fmMain->Window1);
    EXPECT_EQ(EntriesShowing(fmMain->Window1, "R&D test", entry), 1) << entry;
    EXPECT_FALSE(IsAccel('D', entry)) << entry;
    fmMain->KvxToolBar1->RemoveWindowListItems();
}

} // namespace
