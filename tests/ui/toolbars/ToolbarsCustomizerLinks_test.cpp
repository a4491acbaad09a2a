// The customize dialog and its button dialog are modal: the customizer that owns them, the toolbar it
// edits or one of the toolbar's items may be freed while they show, as a timer would. Each row frees one,
// then works the dialog as the user would and checks what the user then sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/SpeedButton.h"
#include "ui/toolbars/CustomizerBtnU.h"
#include "ui/toolbars/CustomizerU.h"
#include "ui/toolbars/KvxDockPanel.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarCustomizer.h"

namespace customizer_links {

using namespace plat;
using namespace ui;
using Names = std::vector<std::string>;

class CustomizerLinksTest;

struct TRow {
    const char* Name;
    std::function<void(CustomizerLinksTest&)> Run;
};

// A toolbar of two buttons and two separators, its customizer and the customizer's file.
class CustomizerLinksTest : public ::testing::TestWithParam<TRow> {
public:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 600, 300);
        auto* dock = new TKvxDockPanel(Form);
        dock->SetParent(Form);
        Bar = new TKvxToolBar(Form);
        Bar->SetName("Tools");
        Bar->SetParent(dock);
        for (const char* name : {"Open", "Separator1", "Save", "Separator2"}) {
            TKvxCustomToolBarControl* c;
            if (std::string(name).starts_with("Separator"))
                c = new TKvxToolBarSeparator(Form);
            else
                c = new TKvxToolBarButton(Form);
            c->SetName(name);
            if (auto* b = dynamic_cast<TKvxToolBarButton*>(c))
                b->SetCaption(name);
            c->SetKvxToolBar(Bar);
        }
        // One file per row: CTest runs the rows side by side.
        Ini = TestOutputDir("toolbars") + "/customizer-links-" + GetParam().Name + ".ini";
        std::filesystem::remove(Ini);
        Cust = new TKvxToolBarCustomizer(Form);
        Cust->SetName("ChartTools");
        Cust->SetFileName(Ini);
        Cust->SetKvxToolBar(Bar);
        Form->Show();
        Driver.Pump();
        Cust->SaveInitialLayout();
    }
    void TearDown() override {
        delete Form;
        std::filesystem::remove(Ini);
    }

    static Names Texts(const TCustomizerForm& Dialog) {
        Names t;
        for (const auto& e : Dialog.Entries())
            t.push_back(e.Text);
        return t;
    }
    Names Order() const {
        Names names;
        for (int i = 0; i < Bar->ToolBarControlCount(); ++i)
            names.push_back(Bar->ToolBarControl(i)->Name());
        return names;
    }
    // Whether the dialog's OK wrote a customized layout.
    bool Written() const {
        std::ifstream in(Ini);
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find("[ChartTools]") != std::string::npos;
    }
    void FreeCustomizer() {
        Cust->Free();
        Cust = nullptr;
    }
    void FreeBar() {
        Bar->Free();
        Bar = nullptr;
    }
    void FreeItem(const std::string& Name) { Form->FindComponent(Name)->Free(); }

    // Answers the customize dialog with Work, and the button dialog, when Work opens it, with Inner.
    void Customize(std::function<void(TCustomizerForm&)> Work) {
        Driver.AnswerNextModal([this, Work](TCustomForm& form) {
            auto* dialog = dynamic_cast<TCustomizerForm*>(&form);
            ASSERT_NE(dialog, nullptr);
            Driver.Pump();
            Work(*dialog);
        });
        Cust->ShowCustomizeDialog();
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
    TKvxToolBar* Bar = nullptr;
    TKvxToolBarCustomizer* Cust = nullptr;
    std::string Ini;
};

// The user opens the button dialog for a row of the item list: with a double click on the row, or with
// a click on it and one on the edit button.
void EditRow(CustomizerLinksTest& T, TCustomizerForm& Dialog, int Row, bool DoubleClick) {
    TListBox* list = Dialog.LstBxToolBarItems;
    const TRect r = list->ItemRect(Row);
    const TPoint at(r.Left + 30, r.Top + r.Height() / 2);
    if (DoubleClick) {
        T.Driver.DoubleClick(list, at);
        return;
    }
    T.Driver.Click(list, at);
    ASSERT_TRUE(Dialog.BtnEdit->Enabled());
    T.Driver.Click(Dialog.BtnEdit);
}

// Asks for the customize dialog when a handler run before it frees the customizer: nothing shows and
// the toolbar stays as it was.
void ShowNothing(CustomizerLinksTest& T) {
    bool shown = false;
    T.Driver.AnswerNextModal([&shown](TCustomForm& f) {
        shown = true;
        f.SetModalResult(mrCancel);
    });
    T.Cust->ShowCustomizeDialog();
    EXPECT_FALSE(shown);
    EXPECT_EQ(T.Bar->Customizer(), nullptr);
    EXPECT_EQ(T.Order(), (Names{"Open", "Separator1", "Save", "Separator2"}));
    // The answer no dialog took is used up here, so that it answers nothing later.
    TForm* spare = NewForm<TForm>(nullptr);
    spare->ShowModal();
    spare->Free();
    EXPECT_TRUE(shown);
}

const TRow kRows[] = {
    // The dialog goes with its customizer: the call returns and the toolbar stays as it was.
    {"CustomizerFreedWhileItsDialogShows",
     [](CustomizerLinksTest& T) {
         T.Customize([&T](TCustomizerForm&) { T.FreeCustomizer(); });
         EXPECT_EQ(T.Bar->Customizer(), nullptr);
         EXPECT_EQ(T.Order(), (Names{"Open", "Separator1", "Save", "Separator2"}));
         T.Driver.Render(T.Form);
     }},
    {"CustomizerFreedWhileTheButtonDialogShows",
     [](CustomizerLinksTest& T) {
         T.Customize([&T](TCustomizerForm& dialog) {
             T.Driver.AnswerNextModal([&T](TCustomForm& inner) {
                 ASSERT_NE(dynamic_cast<TCusBtnForm*>(&inner), nullptr);
                 T.FreeCustomizer();
             });
             EditRow(T, dialog, 0, false);
         });
         EXPECT_EQ(T.Bar->Customizer(), nullptr);
         EXPECT_EQ(T.Order(), (Names{"Open", "Separator1", "Save", "Separator2"}));
         T.Driver.Render(T.Form);
     }},
    // The rows of what went go with it, and OK writes and applies nothing.
    {"ToolBarFreedWhileItsDialogShows",
     [](CustomizerLinksTest& T) {
         T.Customize([&T](TCustomizerForm& dialog) {
             T.Driver.Click(dialog.DownButton);
             T.FreeBar();
             T.Driver.Pump();
             T.Driver.Render(&dialog);
             EXPECT_TRUE(CustomizerLinksTest::Texts(dialog).empty());
             EXPECT_EQ(dialog.LstBxToolBarItems->Count(), 0);
             EXPECT_FALSE(dialog.DeleteButton->Enabled());
             T.Driver.Click(dialog.BtnOk);
         });
         EXPECT_EQ(T.Cust->KvxToolBar(), nullptr);
         EXPECT_FALSE(T.Written());
     }},
    // The rest of the list goes on: the row of the freed button goes, and OK applies the new order.
    {"ToolBarButtonFreedWhileItsDialogShows",
     [](CustomizerLinksTest& T) {
         T.Customize([&T](TCustomizerForm& dialog) {
             T.FreeItem("Save");
             T.Driver.Pump();
             T.Driver.Render(&dialog);
             EXPECT_EQ(CustomizerLinksTest::Texts(dialog), (Names{"Open", "Separator", "Separator"}));
             EXPECT_EQ(dialog.LstBxToolBarItems->Count(), 3);
             T.Driver.Click(dialog.DownButton);
             T.Driver.Click(dialog.BtnOk);
         });
         EXPECT_TRUE(T.Written());
         EXPECT_EQ(T.Order(), (Names{"Separator1", "Open", "Separator2"}));
     }},
    // The edit of a button that went applies to nothing; the rest of the list stays as it was.
    {"EditedButtonFreedWhileTheButtonDialogShows",
     [](CustomizerLinksTest& T) {
         T.Customize([&T](TCustomizerForm& dialog) {
             T.Driver.AnswerNextModal([&T](TCustomForm& inner) {
                 auto* buttonDialog = dynamic_cast<TCusBtnForm*>(&inner);
                 ASSERT_NE(buttonDialog, nullptr);
                 T.FreeItem("Save");
                 T.Driver.Pump();
                 buttonDialog->EdtBtnCaption->SetTextProp("Renamed");
                 T.Driver.Click(buttonDialog->BtnOk);
             });
             EditRow(T, dialog, 2, true);
             T.Driver.Pump();
             T.Driver.Render(&dialog);
             EXPECT_EQ(CustomizerLinksTest::Texts(dialog), (Names{"Open", "Separator", "Separator"}));
             EXPECT_FALSE(dialog.Modified());
             T.Driver.Click(dialog.BtnCancel);
         });
         EXPECT_FALSE(T.Written());
         EXPECT_EQ(T.Order(), (Names{"Open", "Separator1", "Separator2"}));
     }},
    // Clear goes with the dialog while its question shows: the answer clears nothing of what went.
    {"CustomizerFreedWhileTheClearQuestionShows",
     [](CustomizerLinksTest& T) {
         bool asked = false;
         T.Customize([&T, &asked](TCustomizerForm& dialog) {
             T.Driver.AnswerNextModal([&T, &asked](TCustomForm& question) {
                 asked = true;
                 T.FreeCustomizer();
                 T.Driver.Pump();
                 T.Driver.ClickButton(&question, "Yes");
             });
             dialog.ClearClick(); // the dialog went meanwhile
         });
         EXPECT_TRUE(asked);
         EXPECT_EQ(T.Bar->Customizer(), nullptr);
         EXPECT_FALSE(T.Written());
         EXPECT_EQ(T.Order(), (Names{"Open", "Separator1", "Save", "Separator2"}));
         T.Driver.Render(T.Form);
     }},
    // A handler run before the dialog shows frees the customizer, and the dialog with it: nothing shows.
    {"CustomizerFreedByTheBeforeDisplayHandler",
     [](CustomizerLinksTest& T) {
         T.Cust->OnBeforeDisplay = [&T](TObject*) { T.FreeCustomizer(); };
         ShowNothing(T);
     }},
    {"CustomizerFreedByTheCanShowHandler",
     [](CustomizerLinksTest& T) {
         T.Cust->OnCanShow = [&T](TObject*, int&, int&, bool&) { T.FreeCustomizer(); };
         ShowNothing(T);
     }},
};

TEST_P(CustomizerLinksTest, TheDialogLetsGoAndActsAsTheUserExpects) {
    GetParam().Run(*this);
}

INSTANTIATE_TEST_SUITE_P(Customizer, CustomizerLinksTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TRow>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace customizer_links
