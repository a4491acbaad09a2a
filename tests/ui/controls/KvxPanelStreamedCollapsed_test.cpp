// A panel that a layout streams collapsed: its children are hidden as a collapse hides them, and an expand
// brings back only those the layout shows.
#include "ui/controls/KvxPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/FormText.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace ui;

namespace {

// Reads the same layout into a new form on both passes and compares two buttons that differ only
// in their Visible line. Shown must come back on the expand. Hidden must not, so the panel has to
// tell a child the layout hides from one the collapse hid.
TEST(KvxPanelStreamedCollapsed, ExpandShowsOnlyTheChildrenTheLayoutShows) {
    RegisterStandardClasses();
    TTestDriver driver;
    // As a form designer streams it: the panel collapsed, its children as the layout wants them.
    const std::string layout = "object Form1: TForm\n"
                               "  object Misc: TKvxPanel\n"
                               "    Width = 200\n"
                               "    Height = 18\n"
                               "    Caption.Visible = True\n"
                               "    CollapsSteps = 0\n"
                               "    Collaps = True\n"
                               "    FullHeight = 120\n"
                               "    object Shown: TButton\n"
                               "      Left = 8\n"
                               "      Top = 30\n"
                               "    end\n"
                               "    object Hidden: TButton\n"
                               "      Left = 8\n"
                               "      Top = 60\n"
                               "      Visible = False\n"
                               "    end\n"
                               "  end\n"
                               "end\n";

    // The second pass adds an expand and a collapse before the checked expand. The list of
    // children to show again is then built by a collapse at run time and not by the loading, and
    // both ways must give the same answer.
    for (bool expandFirst : {false, true}) {
        SCOPED_TRACE(expandFirst ? "collapsed again before the expand" : "expanded as loaded");
        auto* form = NewForm<TForm>(Application);
        ReadComponentFromText(layout, form);
        form->Show();
        driver.Pump();
        auto* misc = dynamic_cast<TKvxPanel*>(form->FindComponent("Misc"));
        auto* shown = dynamic_cast<TControl*>(form->FindComponent("Shown"));
        auto* hidden = dynamic_cast<TControl*>(form->FindComponent("Hidden"));
        ASSERT_TRUE(misc && shown && hidden);
        // The Collaps line stands in the layout before the children, so the state is set before
        // Shown and Hidden are read. The panel must still hide them once they arrive.
        ASSERT_TRUE(misc->Collaps());
        EXPECT_FALSE(shown->Visible()) << "children are hidden while collapsed";
        if (expandFirst) {
            misc->SetCollaps(false);
            misc->SetCollaps(true);
        }
        // With CollapsSteps at 0 the expand is finished when this call returns, so the buttons can
        // be checked at once.
        misc->SetCollaps(false);
        EXPECT_TRUE(shown->Visible());
        EXPECT_FALSE(hidden->Visible()) << "the layout keeps it hidden";
        delete form;
    }
}

} // namespace
