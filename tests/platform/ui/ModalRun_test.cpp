// ModalRun answers what the dialog answered while everything the handler holds is there, and cancelled
// once any of it went while the dialog showed; whatever the kind of dialog.
#include "platform/ui/ModalRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDialog.h"

using namespace plat;

namespace {

// A form with an OK button, for the form overload and a plain ShowModal.
class TOkForm : public TForm {
public:
    explicit TOkForm(TComponent* Owner) : TForm(Owner) {
        SetBounds(100, 100, 200, 120);
        auto* ok = new TButton(this);
        ok->SetParent(this);
        ok->SetCaption("OK");
        ok->SetModalResult(mrOk);
        ok->SetBounds(60, 40, 75, 25);
    }
};

// One kind of modal run: Run shows it through ModalRun with the two links, as an int (a bool answer as
// 0 or 1); the user's answer confirms it (Answered), a cancelled run answers Cancelled.
struct TModalKind {
    const char* Name;
    std::function<int(const TPersistentRef<TComponent>& Held, const TPersistentRef<TComponent>& Other)> Run;
    std::function<void(TTestDriver&, TCustomForm&)> Confirm;
    int Answered;
    int Cancelled;
};

const TModalKind kKinds[] = {
    {"MessageDlg",
     [](const TPersistentRef<TComponent>& Held, const TPersistentRef<TComponent>& Other) {
         return ModalRun([] { return MessageDlg("Delete?", mtConfirmation, mbYesNo, 0); }, Held, Other);
     },
     [](TTestDriver& Driver, TCustomForm& Form) { Driver.ClickButton(&Form, "Yes"); }, mrYes, mrCancel},
    {"InputQuery",
     [](const TPersistentRef<TComponent>& Held, const TPersistentRef<TComponent>& Other) {
         std::string name = "Group";
         const bool ok = ModalRun([&name] { return InputQuery("Name", "Group name:", name); }, Held, Other);
         return ok ? 1 : 0;
     },
     [](TTestDriver& Driver, TCustomForm& Form) {
         Driver.Type("Peaks");
         Driver.ClickButton(&Form, "OK");
     },
     1, 0},
    {"ShowModal",
     [](const TPersistentRef<TComponent>& Held, const TPersistentRef<TComponent>& Other) {
         std::unique_ptr<TOkForm> form(NewForm<TOkForm>(nullptr));
         return ModalRun([&form] { return form->ShowModal(); }, Held, Other);
     },
     [](TTestDriver& Driver, TCustomForm& Form) { Driver.ClickButton(&Form, "OK"); }, mrOk, mrCancel},
    {"a routine that runs one",
     [](const TPersistentRef<TComponent>& Held, const TPersistentRef<TComponent>& Other) {
         const auto ask = [] { return MessageDlg("Go on?", mtConfirmation, mbOKCancel, 0) == mrOk; };
         return ModalRun(ask, Held, Other) ? 1 : 0;
     },
     [](TTestDriver& Driver, TCustomForm& Form) { Driver.ClickButton(&Form, "OK"); }, 1, 0},
};

// What becomes of the two links: Held holds a component before the run, Other holds one or is empty.
enum class TSituation {
    AllHold,          // both hold through the run
    HeldFreedInLoop,  // Held's component is freed from inside the loop, before the user answers
    OtherEmptyBefore, // Other's component went before the run; Held holds through it
    OtherNeverSet,    // Other was never set; Held holds through it
};

struct TSituationCase {
    const char* Name;
    TSituation Situation;
    bool Cancelled;
};

const TSituationCase kSituations[] = {
    {"every link holds", TSituation::AllHold, false},
    {"a held object freed inside the loop", TSituation::HeldFreedInLoop, true},
    {"a link emptied before the run", TSituation::OtherEmptyBefore, false},
    {"a link never set", TSituation::OtherNeverSet, false},
};

TEST(ModalRun, AnswersTheDialogsAnswerOrCancelledWhenAHeldObjectWent) {
    TTestDriver driver;
    for (const TModalKind& kind : kKinds) {
        for (const TSituationCase& situation : kSituations) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + situation.Name);
            auto* held = new TComponent(nullptr);
            auto* other = new TComponent(nullptr);
            TPersistentRef<TComponent> heldLink(held);
            TPersistentRef<TComponent> otherLink;
            if (situation.Situation != TSituation::OtherNeverSet)
                otherLink = other;
            if (situation.Situation == TSituation::OtherEmptyBefore) {
                delete other;
                other = nullptr;
                ASSERT_TRUE(otherLink.Lost());
            }
            bool shown = false;
            driver.AnswerNextModal([&](TCustomForm& form) {
                shown = true;
                if (situation.Situation == TSituation::HeldFreedInLoop) {
                    delete held; // as a timer would
                    held = nullptr;
                    driver.Pump();
                }
                kind.Confirm(driver, form);
            });
            const int answer = kind.Run(heldLink, otherLink);
            EXPECT_TRUE(shown);
            EXPECT_EQ(driver.PendingModalAnswers(), 0);
            EXPECT_EQ(answer, situation.Cancelled ? kind.Cancelled : kind.Answered);
            delete held;
            delete other;
        }
    }
}

// A form shown through its own link counts as held: one that went with its owner while it showed
// answers Cancel, and one that went before is not shown at all.
TEST(ModalRun, TheFormOverloadAnswersCancelWhenTheFormWentOrWasGone) {
    TTestDriver driver;
    for (bool ownerFreedInLoop : {false, true}) {
        SCOPED_TRACE(ownerFreedInLoop ? "owner freed inside the loop" : "the form stays");
        auto* owner = new TComponent(nullptr);
        TPersistentRef<TOkForm> dialog(NewForm<TOkForm>(owner));
        const auto freeDialog = FreeOnExit(dialog);
        TPersistentRef<TComponent> other(owner);
        driver.AnswerNextModal([&](TCustomForm& form) {
            if (ownerFreedInLoop) {
                delete owner; // the form goes with it
                owner = nullptr;
                driver.Pump();
                return;
            }
            driver.ClickButton(&form, "OK");
        });
        EXPECT_EQ(ModalRun(dialog, other), ownerFreedInLoop ? mrCancel : mrOk);
        EXPECT_EQ(driver.PendingModalAnswers(), 0);
        EXPECT_EQ(dialog.Get() == nullptr, ownerFreedInLoop);
        delete owner;
    }
    // The form stays and is answered, but another held object went while it showed.
    {
        auto* held = new TComponent(nullptr);
        TPersistentRef<TComponent> heldLink(held);
        TPersistentRef<TOkForm> dialog(NewForm<TOkForm>(nullptr));
        const auto freeDialog = FreeOnExit(dialog);
        driver.AnswerNextModal([&](TCustomForm& form) {
            delete held; // as a timer would
            driver.Pump();
            driver.ClickButton(&form, "OK");
        });
        EXPECT_EQ(ModalRun(dialog, heldLink), mrCancel);
        EXPECT_TRUE(dialog);
    }
    // Empty before the run: nothing shows, and the answer waiting for a dialog stays unused.
    TPersistentRef<TOkForm> gone(NewForm<TOkForm>(nullptr));
    delete gone.Get();
    bool shown = false;
    driver.AnswerNextModal([&](TCustomForm& form) {
        shown = true;
        driver.ClickButton(&form, "OK");
    });
    EXPECT_EQ(ModalRun(gone), mrCancel);
    EXPECT_FALSE(shown);
    EXPECT_EQ(driver.PendingModalAnswers(), 1);
    // Used up, so that no later test is answered by it.
    std::unique_ptr<TOkForm> spare(NewForm<TOkForm>(nullptr));
    spare->ShowModal();
    EXPECT_TRUE(shown);
}

} // namespace
