/*
 * These tests check that a dock panel saves the arrangement of its toolbars and brings it back.
 * Each test builds a form from text with ChartDock and Load, lets the dock read its store while
 * the form loads, and then inspects rows, bounds and visibility. Freeing the form is what writes
 * the store, so a test that checks saved values frees the form first, except where it calls
 * SaveDockLayout itself. File clears leftovers beforehand, because a store from an earlier run
 * would change the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/FormText.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsPaths.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStore.h"

using namespace plat;
using namespace ui;
using namespace ui::toolbar;

namespace {

// The chart window's dock with its layout kept in an INI file.
std::string ChartDock(const std::string& iniFile, const std::string& key = "", bool enabled = true) {
    std::ostringstream s;
    s << "object ChartForm: TForm\n"
         "  ClientWidth = 722\n"
         "  ClientHeight = 273\n"
         "  object Dock: TKvxDockPanel\n"
         "    Width = 722\n"
         "    Height = 54\n"
         "    UseRunTimeHeight = True\n"
         "    Persistence.Enabled = "
      << (enabled ? "True" : "False") << "\n    Persistence.Location = plIniFile\n    Persistence.Key = '"
      << (key.empty() ? iniFile : key) << "'\n    Persistence.Section = 'ChartDock'\n";
    // The bars fill one row without overlapping: Frames spans 3 to 115, Chart 117 to 573 and
    // Toolbox 575 to 719, inside the width of 722. Toolbox is streamed before Chart although it
    // lies to its right.
    const struct {
        const char* name;
        int left, width;
    } bars[] = {{"Frames", 3, 112}, {"Toolbox", 575, 144}, {"Chart", 117, 456}};
    for (const auto& b : bars)
        s << "    object " << b.name << ": TKvxToolBar\n      Left = " << b.left
          << "\n      Top = 1\n      Width = " << b.width
          << "\n      Height = 52\n      AutoSize = False\n    end\n";
    s << "  end\nend\n";
    return s.str();
}

class DockLayoutTest : public ::testing::Test {
protected:
    // The caller frees the form. The bounds are set after streaming and are the same for every
    // load, so rectangles taken from one form can be compared with those of the next.
    TForm* Load(const std::string& text) {
        auto* form = NewForm<TForm>(Application);
        ReadComponentFromText(text, form);
        form->SetBounds(0, 0, 730, 300);
        return form;
    }
    // The cast gives null for a component of another class, and callers use the result unchecked,
    // so the form text must contain a dock of this name.
    static TKvxDockPanel* Dock(TForm* form) {
        return dynamic_cast<TKvxDockPanel*>(form->FindComponent("Dock"));
    }
    static TKvxToolBar* Bar(TForm* form, const char* name) {
        return dynamic_cast<TKvxToolBar*>(form->FindComponent(name));
    }
    // Removing a file that does not exist is no error, so this also works on a first run. Tests
    // rely on the path being free, either to prove that nothing was written or to copy a file
    // there.
    std::string File(const std::string& name) {
        const std::string path = TestOutputDir("toolbars") + "/" + name;
        std::filesystem::remove(path);
        return path;
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // form is loaded from it.
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // Every shown toolbar in exactly the row it names, and no row left empty.
    static void ExpectConsistentRows(TKvxDockPanel* dock) {
        for (int r = 0; r < dock->RowCount(); ++r) {
            EXPECT_GT(dock->Rows()->Rows(r)->Count(), 0) << "row " << r << " is empty";
            for (int i = 0; i < dock->Rows()->Rows(r)->Count(); ++i)
                EXPECT_EQ(dock->Rows()->Rows(r)->ToolBars(i)->RowIndex(), r);
        }
        // The loop above goes from rows to toolbars and would miss a shown toolbar that is in no
        // row. This one goes from toolbars to rows and skips hidden ones.
        for (int i = 0; i < dock->ToolBarCount(); ++i) {
            TKvxCustomToolBar* bar = dock->ToolBars(i);
            if (bar->Visible()) {
                EXPECT_EQ(dock->Rows()->FindRowOf(bar), bar->RowIndex()) << bar->Name();
            }
        }
    }

    TTestDriver Driver;
};

TEST_F(DockLayoutTest, ArrangementSurvivesTheFormAndHiddenToolBarsComeBackHidden) {
    const std::string ini = File("dock-layout.ini");
    TForm* form = Load(ChartDock(ini));
    TKvxDockPanel* dock = Dock(form);
    ASSERT_EQ(dock->RowCount(), 1);
    // Toolbox to a second row, Chart hidden.
    dock->Rows()->AddRow();
    dock->Rows()->MoveToRow(Bar(form, "Toolbox"), 1);
    Bar(form, "Chart")->SetVisible(false);
    // Hiding Chart does not drop row 0, because Frames is still in it.
    ASSERT_EQ(dock->RowCount(), 2);
    // The rectangles are copied now because the toolbars are gone once the form is freed.
    const TRect frames = Bar(form, "Frames")->BoundsRect();
    const TRect toolbox = Bar(form, "Toolbox")->BoundsRect();
    form->Free();

    TIniFile store(ini);
    // The default of -1 tells a missing entry from a stored number. The count of 3 includes the
    // hidden Chart.
    EXPECT_EQ(store.ReadInteger("ChartDock", "ToolBarCount", -1), 3);
    EXPECT_EQ(store.ReadInteger("ChartDock", "RowCount", -1), 2);
    EXPECT_EQ(store.ReadString("ChartDock", "Name3", ""), "Chart") << "hidden toolbars come after the rows";
    EXPECT_EQ(store.ReadInteger("ChartDock", "Chart.Visible", -1), 0);

    // The form text still describes one row with all toolbars shown, so the two rows and the
    // hidden Chart can only come from the store.
    form = Load(ChartDock(ini));
    dock = Dock(form);
    EXPECT_EQ(dock->RowCount(), 2);
    EXPECT_EQ(Bar(form, "Frames")->RowIndex(), 0);
    EXPECT_EQ(Bar(form, "Toolbox")->RowIndex(), 1);
    EXPECT_EQ(Bar(form, "Frames")->BoundsRect(), frames);
    EXPECT_EQ(Bar(form, "Toolbox")->BoundsRect(), toolbox);
    EXPECT_FALSE(Bar(form, "Chart")->Visible());
    ASSERT_EQ(dock->HiddenToolBars().size(), 1u);
    ExpectConsistentRows(dock);

    // Shown again, the hidden toolbar finds a row like any other.
    Bar(form, "Chart")->SetVisible(true);
    ExpectConsistentRows(dock);
    // The check above compares two row indexes and would also pass if both were the same negative
    // number, so this one demands a real row.
    EXPECT_GE(Bar(form, "Chart")->RowIndex(), 0);
}

// Stores that are damaged, hand-edited or from an older form still give a sound arrangement.
TEST_F(DockLayoutTest, StoredValuesOutsideThePanelGiveSoundRows) {
    // In the first case three shown toolbars in three rows, none empty, means one toolbar per row,
    // whatever the stored 99, 7 and -3 say.
    const struct {
        const char* what;
        const char* section;
        int rows; // expected
    } cases[] = {
        {"more rows than toolbars, rows outside the panel",
         "ToolBarCount=3\nRowCount=99\nName1=Frames\nFrames.Row=0\nName2=Toolbox\nToolbox.Row=7\n"
         "Name3=Chart\nChart.Row=-3\n",
         3},
        {"negative row count", "ToolBarCount=2\nRowCount=-5\nName1=Frames\nFrames.Row=0\nName2=Chart\n", 2},
        {"names in other case, a repeated and an unknown name; Toolbox not stored",
         "ToolBarCount=4\nRowCount=1\nName1=FRAMES\nFRAMES.Row=0\nName2=frames\nName3=Nobody\n"
         "Name4=chart\nchart.Row=0\nchart.Left=200\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string ini = File("dock-layout-damaged.ini");
        Write(ini, std::string("[ChartDock]\n") + c.section);
        TForm* form = Load(ChartDock(ini));
        TKvxDockPanel* dock = Dock(form);
        EXPECT_EQ(dock->RowCount(), c.rows);
        // The sections hold no Visible entries and two of them leave out Toolbox, yet all three
        // toolbars must be shown and docked.
        for (const char* name : {"Frames", "Toolbox", "Chart"}) {
            EXPECT_TRUE(Bar(form, name)->Visible()) << name;
            EXPECT_EQ(Bar(form, name)->DockPanel(), dock) << name;
        }
        ExpectConsistentRows(dock);
        form->Free();
    }
}

TEST_F(DockLayoutTest, NothingIsReadOrWrittenWithoutASettingOrAStore) {
    const std::string ini = File("dock-layout-unused.ini");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"disabled", ChartDock(ini, "", false)},
        {"no section",
         [&] {
             // The 11 characters replaced are the nine letters of the section name and its two
             // quotes, which leaves an empty section.
             std::string t = ChartDock(ini);
             t.replace(t.find("'ChartDock'"), 11, "''");
             return t;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm* form = Load(c.text);
        EXPECT_EQ(Dock(form)->RowCount(), 1);
        form->Free();
        // Both cases share one path that was cleared before the loop, so a file here means that
        // loading or freeing wrote it.
        EXPECT_FALSE(std::filesystem::exists(ini));
    }
    // A store that says "no toolbars" leaves the streamed arrangement as it is.
    Write(ini, "[ChartDock]\nToolBarCount=0\nRowCount=3\n");
    TForm* form = Load(ChartDock(ini));
    EXPECT_EQ(Dock(form)->RowCount(), 1);
    EXPECT_EQ(Bar(form, "Toolbox")->BoundsRect(), Bounds(575, 1, 144, 52));
    form->Free();
}

TEST_F(DockLayoutTest, RelativeStoreNamesLiveInTheConfigFolder) {
    const std::string home = TestOutputDir("toolbars") + "/config-home";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const std::string folder = ConfigFolder();
    // A leading ".\" is dropped, backslashes become slashes and an absolute path stays as it is.
    // The folder must end in a separator, since names are appended directly.
    EXPECT_EQ(ResolveStoreFileName(".\\untitled.ini"), folder + "untitled.ini");
    EXPECT_EQ(ResolveStoreFileName("untitled.ini"), folder + "untitled.ini");
    EXPECT_EQ(ResolveStoreFileName("layouts\\chart.ini"), folder + "layouts/chart.ini");
    EXPECT_EQ(ResolveStoreFileName("/tmp/x.ini"), "/tmp/x.ini");

    std::filesystem::remove(folder + "untitled.ini");
    TForm* form = Load(ChartDock("", ".\\untitled.ini"));
    form->Free();
    EXPECT_EQ(TIniFile(folder + "untitled.ini").ReadInteger("ChartDock", "ToolBarCount", 0), 3);

    // The settings registry keeps the same values under the key, one subkey per section.
    form = Load(ChartDock(""));
    TPersistence* p = Dock(form)->Persistence();
    // Location and key change only after loading, so the explicit save below writes the streamed
    // arrangement to the registry while the form is still alive.
    p->SetLocation(plRegistry);
    p->SetKey("Software\\Lumetra\\Layouts");
    Dock(form)->SaveDockLayout();
    TRegistryIniFile registry("Software\\Lumetra\\Layouts");
    EXPECT_EQ(registry.ReadInteger("ChartDock", "ToolBarCount", 0), 3);
    EXPECT_EQ(registry.ReadString("ChartDock", "Name1", ""), "Frames");
    form->Free();
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// A store of a few bytes whose counts claim two billion toolbars and rows is refused before it is read:
// the arrangement stays as designed and the application hears why.
TEST_F(DockLayoutTest, CountsBeyondTheStoredEntriesAreRefusedWithTheReason) {
    const std::string ini = File("dock-layout-counts.ini");
    std::filesystem::copy_file(std::string(LUMETRA_TEST_DATA) + "/hostile/dock-layout-counts.ini", ini);
    std::vector<std::string> errors;
    // The handler holds a reference to the local list, so it is cleared right after loading,
    // before the list goes out of scope.
    Application->OnException = [&](TObject*, Exception& e) { errors.push_back(e.Message()); };
    TForm* form = Load(ChartDock(ini));
    Application->OnException = nullptr;
    // Exactly one message is expected, so the load must report the problem once and still return a
    // usable form.
    ASSERT_EQ(errors, (std::vector<std::string>{"The toolbar settings in section [ChartDock] are damaged: "
                                                "ToolBarCount is 2147483647, but the section holds 0 "
                                                "entries"}));
    TKvxDockPanel* dock = Dock(form);
    EXPECT_EQ(dock->RowCount(), 1);
    EXPECT_EQ(Bar(form, "Toolbox")->BoundsRect(), Bounds(575, 1, 144, 52));
    ExpectConsistentRows(dock);
    form->Free();
}

} // namespace
