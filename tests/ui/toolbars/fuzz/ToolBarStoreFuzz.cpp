// libFuzzer target for the toolbar stores: the dock panel's layout and the customizer's lists are INI
// sections a user may edit or damage. The input is the INI file; its first byte picks the reader: even
// loads a form whose dock panel keeps its layout there, odd loads the customizer's customization and then
// its initial layout. A store is read or refused with EIniFileException; either way the toolbars must end
// in sound rows and the form must free cleanly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormText.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarCustomizer.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;
using namespace ui;

namespace {

[[noreturn]] void Die(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// Every shown toolbar in exactly the row it names, and no row left empty.
void CheckRows(TKvxDockPanel* dock) {
    for (int r = 0; r < dock->RowCount(); ++r) {
        if (dock->Rows()->Rows(r)->Count() == 0)
            Die("a row is empty", std::to_string(r));
        for (int i = 0; i < dock->Rows()->Rows(r)->Count(); ++i)
            if (dock->Rows()->Rows(r)->ToolBars(i)->RowIndex() != r)
                Die("a toolbar is in another row than it says", std::to_string(r));
    }
    for (int i = 0; i < dock->ToolBarCount(); ++i) {
        TKvxCustomToolBar* bar = dock->ToolBars(i);
        if (bar->Visible() && dock->Rows()->FindRowOf(bar) != bar->RowIndex())
            Die("a shown toolbar is outside its row", bar->Name());
    }
}

std::string DockForm(const std::string& ini) {
    std::string s = "object ChartForm: TForm\n"
                    "  ClientWidth = 722\n"
                    "  ClientHeight = 273\n"
                    "  object Dock: TKvxDockPanel\n"
                    "    Width = 722\n"
                    "    Height = 54\n"
                    "    Persistence.Enabled = True\n"
                    "    Persistence.Location = plIniFile\n"
                    "    Persistence.Key = '" +
                    ini + "'\n    Persistence.Section = 'ChartDock'\n";
    for (const char* name : {"Frames", "Toolbox", "Chart"})
        s += std::string("    object ") + name +
             ": TKvxToolBar\n      Width = 112\n      Height = 52\n    end\n";
    return s + "  end\nend\n";
}

void LoadDock(const std::string& ini) {
    auto* form = NewForm<TForm>(Application);
    ReadComponentFromText(DockForm(ini), form);
    CheckRows(dynamic_cast<TKvxDockPanel*>(form->FindComponent("Dock")));
    form->Free();
}

void LoadCustomizer(const std::string& ini) {
    auto* form = NewForm<TForm>(Application);
    auto* dock = new TKvxDockPanel(form);
    dock->SetParent(form);
    auto* bar = new TKvxToolBar(form);
    bar->SetName("Tools");
    bar->SetParent(dock);
    for (const char* name : {"B0", "S1", "B1"}) {
        TKvxCustomToolBarControl* c =
            name[0] == 'S' ? static_cast<TKvxCustomToolBarControl*>(new TKvxToolBarSeparator(form))
                           : new TKvxToolBarButton(form);
        c->SetName(name);
        c->SetKvxToolBar(bar);
    }
    auto* customizer = new TKvxToolBarCustomizer(form);
    customizer->SetName("Cust");
    customizer->SetFileName(ini);
    customizer->SetKvxToolBar(bar);
    customizer->Commands().push_back({});
    customizer->Commands()[0].SetCaption("Zoom");
    for (bool initial : {false, true}) {
        try {
            if (initial)
                customizer->RestoreInitialLayout();
            else
                customizer->LoadCustomization();
        } catch (const EIniFileException&) {
        }
    }
    CheckRows(dock);
    form->Free();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TTestDriver* driver = [] {
        ui::RegisterToolbarsClasses();
        auto* d = new TTestDriver;
        // A refused store is reported through the application; here it only has to arrive.
        Application->OnException = [](TObject*, Exception&) {};
        return d;
    }();
    static const std::string ini = [] {
        const auto folder =
            std::filesystem::temp_directory_path() / ("toolbar-store-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        return (folder / "store.ini").string();
    }();
    if (size == 0)
        return 0;
    std::ofstream(ini, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    if (data[0] % 2 == 0)
        LoadDock(ini);
    else
        LoadCustomizer(ini);
    driver->Pump();
    return 0;
}
