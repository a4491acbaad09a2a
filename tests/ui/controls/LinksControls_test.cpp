// The edits that run a dialog or a drag let go of themselves: the edit, or its whole form, freed while the
// file dialog, the folder browser or the drag runs (from inside the loop, as a timer or a handler would);
// once the loop ends the edit takes nothing and reports nothing, and the rest of the form is untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

#include "EditTestUtil.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Timer.h"
#include "ui/controls/KvxDirectoryEdit.h"
#include "ui/controls/KvxEddd.h"
#include "ui/controls/KvxFileNameEdit.h"
#include "ui/controls/KvxPanel.h"

namespace editdialog_links {

using namespace plat;
using namespace ui;
namespace fs = std::filesystem;

enum class TWhat { Itself, Form };
enum class THow { FreedFromTimer, FreedByDrop };
struct TRow;

class EditDialogLinksTest : public edittest::EditFixture, public ::testing::WithParamInterface<TRow> {
public:
    using EditFixture::Driver;
    using EditFixture::Form;
    using EditFixture::Other;

    void SetUp() override {
        EditFixture::SetUp();
        Root = (fs::temp_directory_path() / ("lumetra-editlinks-" + std::to_string(::getpid()))).string();
        fs::remove_all(Root);
        fs::create_directories(Root + "/frames");
        std::ofstream(Root + "/frames.xml") << "<frames/>";
        Other->SetTextProp("untouched");
        FormRef = Form;
    }
    void TearDown() override {
        fs::remove_all(Root);
        if (TForm* f = FormRef)
            f->Free();
    }

    // An edit of the form whose every report (a change of its text, its own dialog events) is counted.
    template <class T> T* NewCounted() {
        auto* e = New<T>(20, 60, 260);
        e->OnChange = [this](TObject*) { ++Reports; };
        Held = e;
        Driver.Pump();
        return e;
    }

    // Frees the edit or its whole form, as the row asks.
    void FreeIt(TWhat What) {
        if (What == TWhat::Itself)
            Held->Free();
        else
            FormRef->Free();
    }

    // The file dialog answered with a name put into its field and its OK button pressed.
    void ChooseFile(TCustomForm& Dialog) {
        auto* name = dynamic_cast<TEdit*>(Dialog.FindComponent("FileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->SetTextProp(Root + "/frames.xml");
        auto* ok = dynamic_cast<TControl*>(Dialog.FindComponent("OKButton"));
        ASSERT_NE(ok, nullptr);
        Driver.Click(ok);
    }

    // What the user then has: nothing reported by the edit that went; a freed form is simply gone, and
    // otherwise the form shows on with its other edit as it was.
    void ExpectLetGo(TWhat What) {
        EXPECT_TRUE(Held.Lost());
        EXPECT_EQ(Reports, 0) << "the freed edit took the choice or told of it";
        if (What == TWhat::Form) {
            EXPECT_TRUE(FormRef.Lost());
            return;
        }
        ASSERT_FALSE(FormRef.Lost());
        EXPECT_EQ(Other->Text(), "untouched");
        EXPECT_EQ(Edit->Parent(), Form);
        EXPECT_TRUE(Driver.Render(Form));
    }

    std::string Root;
    TPersistentRef<TForm> FormRef;
    TPersistentRef<TWinControl> Held;
    int Reports = 0;
};

struct TRow {
    const char* Holder;
    TWhat What;
    THow How;
    std::function<void(EditDialogLinksTest&, TWhat)> Run;
};

void PrintTo(const TRow& Row, std::ostream* Out) {
    *Out << Row.Holder;
}

std::string CaseName(const ::testing::TestParamInfo<TRow>& Info) {
    return std::string(Info.param.Holder) + "_" + (Info.param.What == TWhat::Itself ? "Itself" : "Form") +
           "_" + (Info.param.How == THow::FreedFromTimer ? "FreedFromTimer" : "FreedByDrop");
}

// The file-name edit's dialog, opened by F4 or by its button; the edit or its form freed inside.
void FileNameEdit(EditDialogLinksTest& T, TWhat What, bool ByButton) {
    auto* e = T.NewCounted<TKvxFileNameEdit>();
    e->OnDialogExit = [&T](TObject*, bool) { ++T.Reports; };
    T.Driver.AnswerNextModal([&T, What](TCustomForm& dialog) {
        // The user chooses, and before the dialog has closed a timer frees the edit or its form (whose
        // window takes the dialog's window along: its buttons cannot be pressed after that).
        T.ChooseFile(dialog);
        T.FreeIt(What);
    });
    if (ByButton) {
        T.Driver.Click(e->Button()->Button());
    } else {
        e->SetFocus();
        T.Driver.Pump();
        T.Driver.PressKey(VK_F4);
    }
    T.Driver.Pump();
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    T.ExpectLetGo(What);
}

// The folder browser, opened by the edit's button: a folder chosen with OK, and before the browser has
// closed the edit or its form is freed.
void DirectoryEdit(EditDialogLinksTest& T, TWhat What) {
    auto* e = T.NewCounted<TKvxDirectoryEdit>();
    e->SetTextProp(T.Root);
    T.Reports = 0;
    e->OnDialogClose = [&T](TObject*, const std::string&, bool) { ++T.Reports; };
    T.Driver.AnswerNextModal([&T, What](TCustomForm& dialog) {
        T.Driver.ClickButton(&dialog, "OK");
        T.FreeIt(What);
    });
    T.Driver.Click(e->Button()->Button());
    T.Driver.Pump();
    EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
    T.ExpectLetGo(What);
}

// A panel that collapses in steps, letting the messages run between them; a timer among them frees the
// panel or its form.
void PanelCollapse(EditDialogLinksTest& T, TWhat What) {
    auto* panel = new TKvxPanel(T.Form);
    panel->SetParent(T.Form);
    panel->SetBounds(200, 100, 180, 150);
    panel->SetCollapsSteps(6);
    panel->SetCollapsDelay(40);
    T.Held = panel;
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(100);
    timer->OnTimer = [&T, What, &timer](TObject*) {
        timer->SetEnabled(false);
        T.FreeIt(What);
    };
    T.Driver.Pump();
    panel->SetCollaps(true);
    T.Driver.Pump();
    EXPECT_FALSE(timer->Enabled()) << "the timer ran while the panel collapsed";
    T.ExpectLetGo(What);
}

const TRow kRows[] = {
    {"FileNameEditByKey", TWhat::Itself, THow::FreedFromTimer,
     [](EditDialogLinksTest& t, TWhat w) { FileNameEdit(t, w, false); }},
    {"FileNameEditByKey", TWhat::Form, THow::FreedFromTimer,
     [](EditDialogLinksTest& t, TWhat w) { FileNameEdit(t, w, false); }},
    {"FileNameEditByButton", TWhat::Itself, THow::FreedFromTimer,
     [](EditDialogLinksTest& t, TWhat w) { FileNameEdit(t, w, true); }},
    {"FileNameEditByButton", TWhat::Form, THow::FreedFromTimer,
     [](EditDialogLinksTest& t, TWhat w) { FileNameEdit(t, w, true); }},
    {"DirectoryEdit", TWhat::Itself, THow::FreedFromTimer, DirectoryEdit},
    {"DirectoryEdit", TWhat::Form, THow::FreedFromTimer, DirectoryEdit},
    {"PanelCollapse", TWhat::Itself, THow::FreedFromTimer, PanelCollapse},
    {"PanelCollapse", TWhat::Form, THow::FreedFromTimer, PanelCollapse},
    {"EditDrag", TWhat::Itself, THow::FreedByDrop,
     [](EditDialogLinksTest& t, TWhat w) {
         auto* e = t.NewCounted<TKvxEdit>();
         for (TKvxEdit* x : {static_cast<TKvxEdit*>(e), t.Other}) {
             x->SetOleDropSource(true);
             x->SetOleDropTarget(true);
         }
         e->SetTextProp("alpha");
         t.Reports = 0;
         // The drop lands in the other edit, whose handler frees the edit the text came from.
         t.Other->OnChange = [&t, w](TObject*) {
             t.Other->OnChange = nullptr;
             t.FreeIt(w);
         };
         e->SetFocus();
         t.Driver.Pump();
         e->SetSelStart(0);
         e->SetSelLength(5);
         t.Driver.Drag(TTestDriver::ScreenPoint(e, TPoint(6, 8)),
                       TTestDriver::ScreenPoint(t.Other, TPoint(t.Other->ClientWidth() - 4, 8)));
         t.Driver.Pump();
         EXPECT_TRUE(t.Held.Lost());
         EXPECT_EQ(t.Reports, 0);
         EXPECT_EQ(t.Other->Text(), "untouchedalpha") << "the drop itself stands";
         EXPECT_TRUE(t.Driver.Render(t.Form));
     }},
};

TEST_P(EditDialogLinksTest, TheHolderLetsGoAndActsAsTheUserExpects) {
    GetParam().Run(*this, GetParam().What);
}

INSTANTIATE_TEST_SUITE_P(EditDialogs, EditDialogLinksTest, ::testing::ValuesIn(kRows), CaseName);

} // namespace editdialog_links
