/*
 * Drives a toolbar customizer through its cycle: record the initial layout in an ini file, write a
 * customized one beside it, load that onto a live toolbar and go back. The customized layout is in
 * the section named after the customizer, Cust, and the initial one in CustOrg, so a test can read
 * either or append a hand-written one. Each test saves the initial layout before it loads a
 * customization, because the reset depends on it. Results are mostly judged by the names of the
 * controls in toolbar order.
 */
#include "ui/toolbars/KvxToolBarCustomizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/FormText.h"
#include "platform/rtl/IniFile.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/ToolbarsClasses.h"

using namespace plat;
using namespace ui;
using namespace ui::toolbar;

namespace {

class CustomizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 600, 300);
        auto* dock = new TKvxDockPanel(Form);
        dock->SetName("Dock");
        dock->SetParent(Form);
        Bar = new TKvxToolBar(Form);
        Bar->SetName("Tools");
        Bar->SetParent(dock);
        // The first letter picks the class, S for a separator and otherwise a button. The start
        // order is therefore B0, S1, B1, B2, with B2 at index 3.
        for (const char* name : {"B0", "S1", "B1", "B2"}) {
            TKvxCustomToolBarControl* c;
            if (name[0] == 'S')
                c = new TKvxToolBarSeparator(Form);
            else
                c = new TKvxToolBarButton(Form);
            c->SetName(name);
            c->SetKvxToolBar(Bar);
        }
        // The file is named after the running test, so tests do not share layouts. One left by an
        // earlier run is deleted, since its sections would mix with the new ones.
        Ini = TestOutputDir("toolbars") + "/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        std::filesystem::remove(Ini);
        Cust = new TKvxToolBarCustomizer(Form);
        // This name becomes the ini section, Cust, and with Org added the one for the initial
        // layout. The tests spell both out, so renaming the customizer breaks them.
        Cust->SetName("Cust");
        Cust->SetFileName(Ini);
        Cust->SetKvxToolBar(Bar);
        Form->Show();
    }
    // Collects the names in toolbar order, so one comparison covers which controls are there and
    // how they are arranged.
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (int i = 0; i < Bar->ToolBarControlCount(); ++i)
            names.push_back(Bar->ToolBarControl(i)->Name());
        return names;
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxToolBar* Bar = nullptr;
    TKvxToolBarCustomizer* Cust = nullptr;
    std::string Ini;
};

using Names = std::vector<std::string>;

TEST_F(CustomizerTest, CustomizedLayoutIsAppliedAndResetBringsBackTheInitialOne) {
    int executed = 0;
    Cust->Commands().push_back({});
    Cust->Commands()[0].SetCaption("Zoom In");
    Cust->Commands()[0].OnExecute = [&](TObject*) { ++executed; };
    // The space comes back as an underscore, which makes the caption fit for a component name. The
    // entry below uses it as one, and the button made for it is found as Zoom_In.
    EXPECT_EQ(Cust->Commands()[0].Caption(), "Zoom_In");
    Cust->SaveInitialLayout();

    TKTBItemProp b2;
    // Index 3 is B2. It is the only existing control put in the list, so B0, S1 and B1 have to
    // leave the toolbar.
    b2.Control = Bar->ToolBarControl(3);
    b2.Caption = "Two";
    b2.ShowCaption = true;
    TKTBItemProp added;
    // An entry from a command has no control yet, just an index into Commands(). Loading has to
    // create the button and connect it to that command's OnExecute.
    added.FromCommand = true;
    added.CommandIndex = 0;
    added.Name = Cust->Commands()[0].Caption();
    added.Caption = "Zoom";
    TKTBItemProp sep;
    sep.Separator = true;
    sep.Name = "NewSep";
    // The order of this list is the order expected on the toolbar after the load.
    Cust->SaveCustomization("Edited", gpTop, false, {b2, sep, added});
    Cust->LoadCustomization();

    EXPECT_EQ(Bar->Caption(), "Edited");
    EXPECT_EQ(Order(), (Names{"B2", "NewSep", "Zoom_In"}));
    auto* b = dynamic_cast<TKvxToolBarButton*>(Bar->ToolBarControl(0));
    EXPECT_EQ(b->Caption(), "Two");
    EXPECT_TRUE(b->ShowCaption());
    EXPECT_EQ(b->GlyphPosition(), gpTop);
    auto* made = dynamic_cast<TKvxToolBarButton*>(Bar->ToolBarControl(2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Caption(), "Zoom");
    made->Click();
    EXPECT_EQ(executed, 1) << "the command runs from the button made for it";
    // Controls left out of a customization are kept for the reset, not destroyed: four at the
    // start less B2 makes three.
    EXPECT_EQ(Cust->RemovedControls().size(), 3u);

    Cust->RestoreInitialLayout();
    EXPECT_EQ(Order(), (Names{"B0", "S1", "B1", "B2"}));
    EXPECT_TRUE(Cust->RemovedControls().empty());
    // The reset takes away the two controls made for the customization, but B2 belongs to the
    // form's design and must not be marked for destruction with them.
    EXPECT_EQ(Form->FindComponent("B2")->ComponentState() & csDestroying, 0u);
    EXPECT_FALSE(TIniFile(Ini).SectionExists("Cust")) << "the next start shows the initial layout";
    EXPECT_TRUE(TIniFile(Ini).SectionExists("CustOrg"));
}

TEST_F(CustomizerTest, GlowEntriesAreWrittenAsSuchAndComeBackAsGlowButtons) {
    int executed = 0;
    // The command has no caption here, so the name and caption of the button can come only from
    // the entry.
    Cust->Commands().resize(1);
    Cust->Commands()[0].OnExecute = [&](TObject*) { ++executed; };
    auto* images = new TImageList(Form);
    Bar->SetImages(images);
    Cust->SaveInitialLayout();

    TKTBItemProp glow;
    glow.FromCommand = true;
    glow.CommandIndex = 0;
    // This flag decides the class name written to the file, and on loading the class name decides
    // which kind of button is created.
    glow.GlowButton = true;
    glow.Name = "Shine";
    glow.Caption = "Shine";
    glow.ShowCaption = true;
    glow.ImageIndex = 2;
    glow.Hint = "Make it shine";
    TKTBItemProp b0;
    b0.Control = Bar->ToolBarControl(0);
    // The glyph position is given once for the whole toolbar. A toolbar button takes it as
    // GlyphPosition, a glow button as the matching Layout, here blGlyphRight.
    Cust->SaveCustomization("Tools", gpRight, false, {glow, b0});
    EXPECT_EQ(TIniFile(Ini).ReadString("Cust", "Name0.ClassName", ""), "KVXCUSTOMGLOWBUTTON");
    Cust->LoadCustomization();

    EXPECT_EQ(Order(), (Names{"Shine", "B0"}));
    auto* g = dynamic_cast<TKvxGlowButton*>(Bar->ToolBarControl(0));
    ASSERT_NE(g, nullptr) << "a glow entry makes a glow button, not a toolbar button";
    EXPECT_EQ(g->Parent(), Bar);
    EXPECT_EQ(g->Images(), images);
    EXPECT_EQ(g->ImageIndex(), 2);
    EXPECT_EQ(g->Caption(), "Shine");
    EXPECT_TRUE(g->ShowCaption());
    EXPECT_EQ(g->Hint(), "Make it shine");
    EXPECT_EQ(g->Layout(), blGlyphRight);
    g->Click();
    EXPECT_EQ(executed, 1);

    // Written again, an existing glow button keeps its class; a glow button the program placed keeps
    // its own image whatever the file says.
    TKTBItemProp again;
    // This time the button is passed as an existing control with GlowButton left unset, so the
    // class name written must come from the control itself.
    again.Control = g;
    again.ImageIndex = 2;
    auto* placed = new TKvxGlowButton(Form);
    placed->SetName("Placed");
    placed->SetImageIndex(4);
    placed->SetParent(Bar);
    TKTBItemProp mine;
    // The entry says 7 while the button has 4, so the check after loading shows which one won. The
    // button made from a command does take its index from the entry.
    mine.Control = placed;
    mine.ImageIndex = 7;
    Cust->SaveCustomization("Tools", gpLeft, false, {again, mine});
    EXPECT_EQ(TIniFile(Ini).ReadString("Cust", "Name0.ClassName", ""), "KVXCUSTOMGLOWBUTTON");
    EXPECT_EQ(TIniFile(Ini).ReadString("Cust", "Name1.ClassName", ""), "KVXCUSTOMGLOWBUTTON");
    Cust->LoadCustomization();
    EXPECT_EQ(Order(), (Names{"Shine", "Placed"}));
    EXPECT_EQ(placed->ImageIndex(), 4);
    EXPECT_EQ(g->ImageIndex(), 2);

    // Neither Shine nor Placed is in the initial layout, so both leave the toolbar, although the
    // test itself created Placed.
    Cust->RestoreInitialLayout();
    EXPECT_EQ(Order(), (Names{"B0", "S1", "B1", "B2"}));
}

// The initial layout carries every button's and glow button's properties whatever the dialog edits, so a
// reset takes back what a customization changed on either.
TEST_F(CustomizerTest, TheInitialLayoutKeepsAllButtonPropertiesAndResetRestoresThem) {
    auto* glow = new TKvxGlowButton(Form);
    glow->SetName("Glow");
    glow->SetCaption("Shine");
    glow->SetHint("Glow hint");
    glow->SetParent(Bar);
    auto* b0 = dynamic_cast<TKvxToolBarButton*>(Form->FindComponent("B0"));
    b0->SetCaption("Open");
    b0->SetHint("Open hint");
    // With all flags off while the initial layout is saved, the keys checked below cannot be there
    // because of these settings.
    Cust->ButtonProperties = {false, false, false, false, false};
    Cust->SaveInitialLayout();
    TIniFile ini(Ini);
    // Keys are built from Name and the position on the toolbar, as in Name0.Caption for B0, so the
    // glow button's position has to be looked up.
    const int glowEntry = Bar->IndexOfToolBarControl(glow);
    for (const std::string& key : {std::string("Name0"), "Name" + std::to_string(glowEntry)})
        for (const char* property : {".ImageIndex", ".Visible", ".ShowCaption", ".Caption", ".Hint"})
            EXPECT_TRUE(ini.ValueExists("CustOrg", key + property)) << key << property;
    EXPECT_EQ(ini.ReadString("CustOrg", "Name" + std::to_string(glowEntry) + ".Caption", ""), "Shine");

    // The flags go on before the customization is saved, so that its captions, hints and
    // visibility reach the controls.
    Cust->ButtonProperties = {true, true, true, true, true};
    TKTBItemProp g, b;
    g.Control = glow;
    g.Caption = "Dull";
    g.Hint = "changed";
    g.Visible = false;
    b.Control = b0;
    b.Caption = "Shut";
    b.ShowCaption = true;
    Cust->SaveCustomization("Tools", gpLeft, false, {g, b});
    Cust->LoadCustomization();
    // Shows that the customization really took effect. Without these two checks the ones after the
    // reset could pass although nothing had changed.
    ASSERT_EQ(glow->Caption(), "Dull");
    ASSERT_EQ(b0->Caption(), "Shut");

    Cust->RestoreInitialLayout();
    EXPECT_EQ(glow->Caption(), "Shine");
    EXPECT_EQ(glow->Hint(), "Glow hint");
    EXPECT_TRUE(glow->Visible());
    EXPECT_EQ(b0->Caption(), "Open");
    EXPECT_EQ(b0->Hint(), "Open hint");
    EXPECT_FALSE(b0->ShowCaption());
}

// Layouts from a damaged or hand-edited file.
TEST_F(CustomizerTest, StoredEntriesAreCheckedBeforeTheyChangeTheToolBar) {
    // One command exists, so CommandID 0 is valid and 5 lies outside the list.
    Cust->Commands().resize(1);
    // Each case holds the lines of a [Cust] section and the order expected from them. In the case
    // with bad names, "2 bad" is no identifier and gives way to KvxToolBarButton1, Dock is already
    // the panel's name and becomes Dock1, and b1 finds the existing B1 because names match without
    // regard to case.
    const struct {
        const char* what;
        const char* section;
        Names order;
    } cases[] = {
        {"an empty name without a command is skipped and removes nothing in its place",
         "ToolBarItemCount=4\nName0=B0\nName0.ClassName=KVXTOOLBARBUTTON\nName1=\nName1.ClassName="
         "KVXTOOLBARBUTTON\n"
         "Name2=S1\nName2.ClassName=KVXTOOLBARSEPARATOR\nName3=B1\nName3.ClassName=KVXTOOLBARBUTTON\n",
         {"B0", "S1", "B1"}},
        {"an empty name with a command makes a button with a name of its own",
         "ToolBarItemCount=2\nName0=\nName0.ClassName=KVXTOOLBARBUTTON\nName0.CommandID=0\nName1=B0\n"
         "Name1.ClassName=KVXTOOLBARBUTTON\n",
         {"KvxToolBarButton1", "B0"}},
        {"a command outside the list leaves an unnamed entry out",
         "ToolBarItemCount=2\nName0=\nName0.ClassName=KVXTOOLBARBUTTON\nName0.CommandID=5\nName1=B2\n"
         "Name1.ClassName=KVXTOOLBARBUTTON\n",
         {"B2"}},
        {"names that are no identifiers or already taken are replaced",
         "ToolBarItemCount=3\nName0=2 bad\nName0.ClassName=KVXTOOLBARBUTTON\nName1=Dock\n"
         "Name1.ClassName=KVXTOOLBARSEPARATOR\nName2=b1\nName2.ClassName=KVXTOOLBARBUTTON\n",
         {"KvxToolBarButton1", "Dock1", "B1"}},
        {"unknown classes and entries without class create nothing",
         "ToolBarItemCount=3\nName0=X\nName0.ClassName=TMEMO\nName1=B1\nName2=B2\nName2.ClassName="
         "KVXTOOLBARBUTTON\n",
         {"B2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cust->SaveInitialLayout();
        // Appending keeps the CustOrg section just saved; opening the file without it would wipe
        // the layout the reset needs.
        std::ofstream(Ini, std::ios::app) << "[Cust]\n" << c.section;
        Cust->LoadCustomization();
        EXPECT_EQ(Order(), c.order);
        for (int i = 0; i < Bar->ToolBarControlCount(); ++i)
            EXPECT_TRUE(IsValidIdent(Bar->ToolBarControl(i)->Name()));
        // Every case has to start from the same four controls. The reset also has to free the
        // names of created buttons, since two cases expect KvxToolBarButton1.
        Cust->RestoreInitialLayout();
        EXPECT_EQ(Order(), (Names{"B0", "S1", "B1", "B2"}));
        // Otherwise the next case would append a second [Cust] section to the same file.
        std::filesystem::remove(Ini);
    }
}

TEST_F(CustomizerTest, EmptyLayoutEmptiesTheToolBarAndWithoutPersistenceNothingHappens) {
    Cust->SaveInitialLayout();
    // An empty list is a layout in its own right. Loading it has to clear the toolbar, not be
    // taken for a missing customization.
    Cust->SaveCustomization("", 0, false, {});
    Cust->LoadCustomization();
    EXPECT_EQ(Bar->ToolBarControlCount(), 0);
    Cust->RestoreInitialLayout();
    EXPECT_EQ(Order(), (Names{"B0", "S1", "B1", "B2"}));

    // The file from the first half must go, or its presence would say nothing about whether the
    // calls below write one.
    std::filesystem::remove(Ini);
    Cust->SetEnablePersistence(false);
    Cust->SaveInitialLayout();
    Cust->SaveCustomization("", 0, false, {});
    Cust->LoadCustomization();
    EXPECT_FALSE(std::filesystem::exists(Ini));
    EXPECT_EQ(Bar->ToolBarControlCount(), 4);
}

// A customization whose count claims two billion entries is refused before anything of it is applied;
// the form that loads it opens as designed and the application hears why.
TEST_F(CustomizerTest, CountsBeyondTheStoredEntriesAreRefusedWithTheReason) {
    Cust->SaveInitialLayout();
    // Kept for comparison after the refusal: an unchanged caption shows that the count is checked
    // before the other settings are applied.
    const std::string caption = Bar->Caption();
    std::ifstream hostile(std::string(LUMETRA_TEST_DATA) + "/hostile/customizer-count.ini");
    std::ofstream(Ini, std::ios::app) << hostile.rdbuf();
    try {
        Cust->LoadCustomization();
        // Reached only if the load did not throw; FAIL also leaves the test here.
        FAIL() << "accepted";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "The toolbar settings in section [Cust] are damaged: ToolBarItemCount is "
                               "2147483647, but the section holds 1 entries");
    }
    EXPECT_EQ(Order(), (Names{"B0", "S1", "B1", "B2"}));
    EXPECT_EQ(Bar->Caption(), caption);

    // Loaded with its form, the refusal reaches the application and the toolbar keeps its buttons.
    RegisterToolbarsClasses();
    std::vector<std::string> errors;
    Application->OnException = [&](TObject*, Exception& e) { errors.push_back(e.Message()); };
    TForm* form = NewForm<TForm>(Application);
    // The customizer in this text has the same name and file as the one above, so it meets the
    // same damaged section. Nothing here calls LoadCustomization; reading the form sets it off.
    ReadComponentFromText("object F: TForm\n"
                          "  object D: TKvxDockPanel\n"
                          "    object T: TKvxToolBar\n"
                          "      object B: TKvxToolBarButton\n"
                          "      end\n"
                          "    end\n"
                          "  end\n"
                          "  object Cust: TKvxToolBarCustomizer\n"
                          "    KvxToolBar = T\n"
                          "    FileName = '" +
                              Ini + "'\n  end\nend\n",
                          form);
    // The handler refers to the local errors list, so it must be removed before the test ends.
    Application->OnException = nullptr;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ToolBarItemCount is 2147483647"), std::string::npos) << errors[0];
    auto* bar = dynamic_cast<TKvxToolBar*>(form->FindComponent("T"));
    ASSERT_NE(bar, nullptr);
    // B is the one button in the form text, and it has survived the refused load.
    EXPECT_EQ(bar->ToolBarControlCount(), 1);
    form->Free();
}

} // namespace
