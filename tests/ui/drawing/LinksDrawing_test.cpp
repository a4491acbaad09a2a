// The task dialog and the data button's question let go: the dialog component, the button, the owner form
// or the message form freed while the dialog shows (from inside the modal loop as a timer would, or by
// one of the dialog's own handlers). The task dialog ends as if cancelled, its controls do nothing any
// more and the caller's own input control comes back to where it stood; a button that went does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rtl/Persistent.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Screen.h"
#include "ui/drawing/DBKvxGlowButton.h"
#include "ui/drawing/KvxDataSet.h"
#include "ui/drawing/KvxTaskDialog.h"

namespace drawing_links {

using namespace plat;
using namespace ui;

struct TRow;

class DrawingLinksTest : public ::testing::TestWithParam<TRow> {
public:
    DrawingLinksTest() {
        Owner = NewForm<TForm>(Application);
        Owner->SetBounds(60, 60, 640, 480);
        Owner->Show();
        Driver.Pump();
    }
    ~DrawingLinksTest() override {
        if (TForm* owner = Owner)
            owner->Free();
    }

    // A dialog of the owner form with everything a user can work: custom buttons, radio buttons, a
    // verification box, a content link, a progress bar on a timer. Every handler counts its calls.
    TKvxTaskDialog* NewDialog(bool FormOfOwner) {
        auto* d = new TKvxTaskDialog(Owner);
        d->SetApplicationIsParent(!FormOfOwner);
        d->SetTitle("Links");
        d->SetInstruction("Copy the files?");
        d->SetContent("See <a href=\"https://example.org\">the log</a>.");
        d->SetCommonButtons(CommonButtonBit(cbOK) | CommonButtonBit(cbCancel));
        d->CustomButtons()->Add("Copy");
        d->RadioButtons()->Add("Keep both");
        d->RadioButtons()->Add("Replace");
        d->SetVerificationText("Do this for all");
        d->SetOptions(OptionBit(doHyperlinks) | OptionBit(doProgressBar) | OptionBit(doAllowDialogCancel));
        auto count = [this] { ++Calls; };
        d->OnDialogButtonClick = [count](TObject*, int) { count(); };
        d->OnDialogRadioClick = [count](TObject*, int) { count(); };
        d->OnDialogVerifyClick = [count](TObject*, bool) { count(); };
        d->OnDialogHyperlinkClick = [count](TObject*, const std::string&) { count(); };
        d->OnDialogProgress = [count](TObject*, int& pos, TTaskDialogProgressState&) {
            count();
            pos += 10;
        };
        d->OnDialogClose = [count](TObject*, bool&) { count(); };
        Dialog = d;
        return d;
    }

    // Everything of the form a user can reach, worked after the loss: a radio button, the verification
    // box, a custom button, the content's link, the timer, Escape. None of it may reach the dialog.
    void WorkTheForm(TKvxMessageForm& Form) {
        Calls = 0;
        for (const char* caption : {"Replace", "Do this for all", "Copy"})
            if (TControl* c = TTestDriver::FindByCaption(&Form, caption))
                Driver.Click(c);
        const TRect content = Form.ContentRect();
        for (int x = content.Left; x < std::min(content.Right, content.Left + 120); x += 8)
            Driver.Click(&Form, TPoint(x, content.Top + 4));
        Driver.Advance(300, 10);
        Driver.PressKey(VK_ESCAPE);
    }

    // The message forms still on the screen.
    static int MessageForms() {
        int n = 0;
        for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i)
            n += dynamic_cast<TKvxMessageForm*>(Screen->CustomForms(i)) != nullptr;
        return n;
    }

    TTestDriver Driver;
    TPersistentRef<TForm> Owner;
    TPersistentRef<TKvxTaskDialog> Dialog;
    int Calls = 0;
};

enum class THow { FreedFromTimer, FreedByDialogTimer, FreedByButtonHandler };

struct TRow {
    const char* Holder;
    const char* What;
    THow How;
    std::function<void(DrawingLinksTest&)> Run;
};

void PrintTo(const TRow& Row, std::ostream* Out) {
    *Out << Row.Holder << "_" << Row.What;
}

std::string CaseName(const ::testing::TestParamInfo<TRow>& Info) {
    const char* how[] = {"FreedFromTimer", "FreedByDialogTimer", "FreedByButtonHandler"};
    return std::string(Info.param.Holder) + "_" + Info.param.What + "_" +
           how[static_cast<int>(Info.param.How)];
}

// The caller's own edit as the input of an input dialog, on a host form of its own.
TEdit* HostedEdit(TForm* Host) {
    auto* edit = new TEdit(Host);
    edit->SetParent(Host);
    edit->SetBounds(10, 10, 200, 22);
    return edit;
}

// Records that a data button moves through or deletes, remembering what was asked of them.
class TRecords : public TKvxDataSet {
public:
    TDataSetState State() const override { return dsBrowse; }
    bool Bof() const override { return false; }
    bool Eof() const override { return false; }
    bool CanModify() const override { return true; }
    void First() override { Calls.push_back("First"); }
    void Prior() override { Calls.push_back("Prior"); }
    void Next() override { Calls.push_back("Next"); }
    void Last() override { Calls.push_back("Last"); }
    void Insert() override { Calls.push_back("Insert"); }
    void Append() override { Calls.push_back("Append"); }
    void Delete() override { Calls.push_back("Delete"); }
    void Edit() override { Calls.push_back("Edit"); }
    void Post() override { Calls.push_back("Post"); }
    void Cancel() override { Calls.push_back("Cancel"); }
    void Refresh() override { Calls.push_back("Refresh"); }
    void Open() { NotifyActiveChanged(); }
    std::vector<std::string> Calls;
};

// A delete button of the owner form that asks first; the button or its form freed while the question
// shows, then OK pressed: nothing is deleted and nothing reported.
void ConfirmedDelete(DrawingLinksTest& T, bool FreeTheForm) {
    auto records = std::make_unique<TRecords>();
    TDataSource source(nullptr);
    source.SetDataSet(records.get());
    records->Open();
    TPersistentRef<TDBKvxGlowButton> button(new TDBKvxGlowButton(T.Owner));
    button->SetParent(T.Owner);
    button->SetBounds(20, 20, 120, 41);
    button->SetDBButtonType(dbDelete);
    button->SetDataSource(&source);
    button->SetConfirmAction(true);
    button->OnAfterAction = [&T](TObject*, bool&) { ++T.Calls; };
    button->OnBeforeAction = [&T](TObject*, bool&) { ++T.Calls; };
    T.Driver.Pump();
    bool asked = false;
    T.Driver.AnswerNextModal([&](TCustomForm& question) {
        // The user answers OK, and before the question has closed a timer frees the button or its form
        // (whose window takes the question's window along).
        asked = true;
        T.Driver.ClickButton(&question, "OK");
        if (FreeTheForm)
            T.Owner->Free();
        else
            button->Free();
    });
    // Enter on the focused button: the platform's own mouse release still acts on a control its click
    // freed, so the click comes from the keyboard.
    button->SetDefault(true);
    button->SetFocus();
    T.Driver.Pump();
    T.Driver.PressKey(VK_RETURN);
    T.Driver.Pump();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(button.Lost());
    EXPECT_EQ(records->Calls, std::vector<std::string>{}) << "the freed button deleted a record";
    EXPECT_EQ(T.Calls, 0);
    if (!FreeTheForm) {
        ASSERT_FALSE(T.Owner.Lost());
        EXPECT_EQ(T.Owner->ControlCount(), 0);
        EXPECT_TRUE(T.Driver.Render(T.Owner.Get()));
    }
}

const TRow kRows[] = {
    {"DBGlowButton", "Button", THow::FreedFromTimer, [](DrawingLinksTest& t) { ConfirmedDelete(t, false); }},
    {"DBGlowButton", "OwnerForm", THow::FreedFromTimer,
     [](DrawingLinksTest& t) { ConfirmedDelete(t, true); }},
    {"MessageForm", "Dialog", THow::FreedFromTimer,
     [](DrawingLinksTest& t) {
         TKvxTaskDialog* dialog = t.NewDialog(false);
         int calls = -1;
         t.Driver.AnswerNextModal([&](TCustomForm& form) {
             dialog->Free();
             t.WorkTheForm(dynamic_cast<TKvxMessageForm&>(form));
             calls = t.Calls;
             t.Driver.ClickButton(&form, "OK");
         });
         EXPECT_EQ(dialog->Execute(), mrCancel) << "the form ends as if cancelled, whatever was pressed";
         EXPECT_EQ(calls, 0) << "no control of the form reaches the freed dialog";
         EXPECT_EQ(DrawingLinksTest::MessageForms(), 0);
     }},
    {"MessageForm", "OwnerForm", THow::FreedFromTimer,
     [](DrawingLinksTest& t) {
         TKvxTaskDialog* dialog = t.NewDialog(true);
         t.Driver.AnswerNextModal([&](TCustomForm&) { t.Owner->Free(); });
         EXPECT_EQ(dialog->Execute(), mrCancel);
         EXPECT_TRUE(t.Owner.Lost());
         EXPECT_EQ(DrawingLinksTest::MessageForms(), 0);
     }},
    {"Dialog", "MessageForm", THow::FreedFromTimer,
     [](DrawingLinksTest& t) {
         TKvxTaskDialog* dialog = t.NewDialog(false);
         t.Driver.AnswerNextModal([&](TCustomForm& form) {
             form.Free();
             // The dialog no longer has a form to show its texts on.
             dialog->SetContent("Changed");
             dialog->SetFooter("Footer");
         });
         EXPECT_EQ(dialog->Execute(), mrCancel);
         EXPECT_EQ(static_cast<TKvxMessageForm*>(dialog->MessageForm), nullptr);
         EXPECT_EQ(DrawingLinksTest::MessageForms(), 0);
         // And it shows again as new, with the texts it was given meanwhile.
         std::string shown;
         t.Driver.AnswerNextModal([&](TCustomForm& form) {
             if (TKvxMessageForm* f = dialog->MessageForm)
                 shown = &form == f ? dialog->Content() : "another form";
             t.Driver.ClickButton(&form, "OK");
         });
         EXPECT_EQ(dialog->Execute(), mrOk);
         EXPECT_EQ(shown, "Changed");
     }},
    {"MessageForm", "Dialog", THow::FreedByDialogTimer,
     [](DrawingLinksTest& t) {
         TKvxTaskDialog* dialog = t.NewDialog(false);
         dialog->OnDialogTimer = [](TObject* sender) { static_cast<TComponent*>(sender)->Free(); };
         int calls = -1;
         t.Driver.AnswerNextModal([&](TCustomForm& form) {
             t.Calls = 0;
             t.Driver.Advance(150, 10);
             EXPECT_TRUE(t.Dialog.Lost());
             int progress = t.Calls;
             t.WorkTheForm(dynamic_cast<TKvxMessageForm&>(form));
             calls = progress + t.Calls;
         });
         EXPECT_EQ(dialog->Execute(), mrCancel);
         EXPECT_EQ(calls, 0) << "the tick that freed the dialog asks it for no progress";
         EXPECT_EQ(DrawingLinksTest::MessageForms(), 0);
     }},
    {"MessageForm", "OwnerForm", THow::FreedByDialogTimer,
     [](DrawingLinksTest& t) {
         TKvxTaskDialog* dialog = t.NewDialog(true);
         dialog->OnDialogTimer = [&t](TObject*) {
             t.Calls = 0;
             t.Owner->Free();
         };
         int calls = -1;
         t.Driver.AnswerNextModal([&](TCustomForm&) {
             t.Driver.Advance(150, 10);
             calls = t.Calls;
         });
         EXPECT_EQ(dialog->Execute(), mrCancel);
         EXPECT_TRUE(t.Owner.Lost());
         EXPECT_EQ(calls, 0);
         EXPECT_EQ(DrawingLinksTest::MessageForms(), 0);
     }},
    {"MessageForm", "Dialog", THow::FreedByButtonHandler,
     [](DrawingLinksTest& t) {
         TKvxTaskDialog* dialog = t.NewDialog(false);
         dialog->OnDialogButtonClick = [](TObject* sender, int) { static_cast<TComponent*>(sender)->Free(); };
         int calls = -1;
         t.Driver.AnswerNextModal([&](TCustomForm& form) {
             t.Driver.ClickButton(&form, "Copy");
             EXPECT_TRUE(t.Dialog.Lost());
             t.WorkTheForm(dynamic_cast<TKvxMessageForm&>(form));
             calls = t.Calls;
         });
         EXPECT_EQ(dialog->Execute(), mrCancel) << "not the identifier of the button that freed it";
         EXPECT_EQ(calls, 0);
     }},
    {"InputControl", "Dialog", THow::FreedFromTimer,
     [](DrawingLinksTest& t) {
         TPersistentRef<TEdit> edit(HostedEdit(t.Owner));
         auto* dialog = new TKvxInputTaskDialog(t.Owner);
         dialog->SetInputType(itCustom);
         dialog->SetInputControl(edit);
         dialog->SetInputText("first");
         t.Driver.AnswerNextModal([&](TCustomForm& form) {
             EXPECT_EQ(edit->Parent(), &form);
             dialog->Free();
             edit->SetFocus();
             t.Driver.Pump();
             t.Driver.Type("typed");
             t.Driver.PressKey(VK_RETURN);
         });
         EXPECT_EQ(dialog->Execute(), mrCancel);
         ASSERT_FALSE(edit.Lost()) << "the caller's control is not taken along by the form";
         EXPECT_EQ(edit->Parent(), t.Owner.Get()) << "it is back where it stood";
         EXPECT_EQ(edit->Text(), "typed") << "what was typed into it stays";
         EXPECT_EQ(DrawingLinksTest::MessageForms(), 0);
     }},
    {"InputControl", "OwnerForm", THow::FreedFromTimer,
     [](DrawingLinksTest& t) {
         TPersistentRef<TForm> host(NewForm<TForm>(Application));
         TPersistentRef<TEdit> edit(HostedEdit(host));
         auto* dialog = new TKvxInputTaskDialog(t.Owner);
         dialog->SetApplicationIsParent(false);
         dialog->SetInputType(itCustom);
         dialog->SetInputControl(edit);
         t.Driver.AnswerNextModal([&](TCustomForm&) { t.Owner->Free(); });
         EXPECT_EQ(dialog->Execute(), mrCancel);
         ASSERT_FALSE(edit.Lost()) << "the caller's control outlives the message form of another owner";
         EXPECT_EQ(edit->Parent(), host.Get());
         EXPECT_EQ(DrawingLinksTest::MessageForms(), 0);
         host->Free();
     }},
};

TEST_P(DrawingLinksTest, TheHolderLetsGoAndActsAsTheUserExpects) {
    GetParam().Run(*this);
}

INSTANTIATE_TEST_SUITE_P(Drawing, DrawingLinksTest, ::testing::ValuesIn(kRows), CaseName);

} // namespace drawing_links
