// A handler may free the component that raised its event, or that component's form, also from within a
// dialog it opens: what it frees leaves at once (its owner's and its parent's lists, the screen, its
// timers), and the code that raised the event ends its work reading memory that goes once the message is
// done. Each area's table gives a sender on a shown form, the way to hand its event a handler and the
// user's input that raises it; every row runs four times, the handler freeing the sender or the form,
// itself or from the answer to a message box it shows, each run a test of its own
// (`FreedSender.<Event>_Sender`, `..._Form`, `..._SenderInItsDialog`, `..._FormInItsDialog`), so that
// one sanitizer report hides no other. The sanitizer build shows any read of what went.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"

namespace freedsender {

// Gives an event a handler that runs Body, whatever the event's arguments.
using THandOut = std::function<void(std::function<void()> Body)>;

template <class E> THandOut HandlerOf(E& Event) {
    return [&Event](std::function<void()> Body) { Event = [Body](auto&&...) { Body(); }; };
}

struct TSender {
    plat::TComponent* Component; // on the form, or the form itself
    THandOut HandOut;
    // The user's input that raises the event once.
    std::function<void()> Raise;
};

// The input for a paint: the control is shown again.
inline std::function<void()> Repaint(plat::TTestDriver& Driver, plat::TControl* Control) {
    return [&Driver, Control] {
        Control->Invalidate();
        Driver.Pump();
    };
}

struct TSenderCase {
    const char* Event;
    // Puts the sender on the form, which shows once this returns.
    std::function<TSender(plat::TTestDriver& Driver, plat::TForm* Form)> Build;
    // The input can only be given on the headless display (a window manager's close button).
    bool HeadlessOnly = false;
};

struct TFreedRow {
    TSenderCase Case;
    bool FreesForm;   // the handler frees the sender's form rather than the sender
    bool InItsDialog; // freed while a message box the handler shows is up, by the box's answer
};

// Hears when a component really goes: its free notices go out then, while references to it empty at
// the delete.
class TGoneWitness : public plat::TComponent {
public:
    TGoneWitness() : TComponent(nullptr) {}
    void Watch(plat::TComponent* Component) { FreeNotification(Component); }
    bool Heard(const plat::TComponent* Component) const {
        return std::find(FGone.begin(), FGone.end(), Component) != FGone.end();
    }
    void Notification(plat::TComponent* Component, plat::TOperation Operation) override {
        if (Operation == plat::opRemove)
            FGone.push_back(Component);
        TComponent::Notification(Component, Operation);
    }

private:
    std::vector<const plat::TComponent*> FGone;
};

// Each case as the handler frees the sender, then its form, each in the handler and in its dialog. A
// form's own events free the form alone.
inline std::vector<TFreedRow> Rows(std::initializer_list<TSenderCase> Cases,
                                   bool OwnEventsOfTheForm = false) {
    std::vector<TFreedRow> rows;
    for (const bool inItsDialog : {false, true})
        for (const TSenderCase& c : Cases) {
            rows.push_back({c, false, inItsDialog});
            if (!OwnEventsOfTheForm)
                rows.push_back({c, true, inItsDialog});
        }
    return rows;
}

inline void PrintTo(const TFreedRow& Row, std::ostream* Out) {
    *Out << Row.Case.Event << (Row.FreesForm ? ", freeing the form" : ", freeing the sender")
         << (Row.InItsDialog ? " in its dialog" : "");
}

inline std::string RowName(const ::testing::TestParamInfo<TFreedRow>& Info) {
    return std::string(Info.param.Case.Event) + (Info.param.FreesForm ? "_Form" : "_Sender") +
           (Info.param.InItsDialog ? "InItsDialog" : "");
}

// What of a component is still to be seen right after its delete, read through what stays: the lists of
// its owner and its parent, its window, its timers, the screen's forms.
class TLeftBehind {
public:
    explicit TLeftBehind(plat::TComponent* Component)
        : FComponent(Component), FOwner(Component->Owner()) {
        if (auto* control = dynamic_cast<plat::TControl*>(Component))
            FParent = control->Parent();
        if (auto* control = dynamic_cast<plat::TWinControl*>(Component); control && control->HandleAllocated())
            FWindow = control->Handle();
    }
    // The running timers the caller knows to be the component's own (a timer component's, which ticks on
    // a hidden window); a window's own timers go with it.
    void OwnTimersOf(const std::vector<plat::TTestDriver::TRunningTimer>& Timers) { FOwnTimers = Timers; }
    std::string Now() const {
        std::string left;
        const auto has = [this](auto Count, auto Item) {
            for (int i = 0; i < Count; ++i)
                if (Item(i) == FComponent)
                    return true;
            return false;
        };
        if (FOwner && has(FOwner->ComponentCount(), [this](int i) { return FOwner->Components(i); }))
            left += " in its owner's list;";
        if (FParent && has(FParent->ControlCount(), [this](int i) { return FParent->Controls(i); }))
            left += " in its parent's list;";
        if (FWindow && plat::IsWindow(FWindow))
            left += " its window;";
        if (plat::Screen && has(plat::Screen->CustomFormCount(), [](int i) { return plat::Screen->CustomForms(i); }))
            left += " among the screen's forms;";
        const auto running = plat::TTestDriver::RunningTimers();
        for (const auto& timer : FOwnTimers)
            if (std::find(running.begin(), running.end(), timer) != running.end())
                left += " its timer;";
        return left;
    }

private:
    const plat::TComponent* FComponent;
    plat::TComponent* FOwner;
    plat::TWinControl* FParent = nullptr;
    HWND FWindow = nullptr;
    std::vector<plat::TTestDriver::TRunningTimer> FOwnTimers;
};

// The handler deletes what the row frees, in the handler or in a message box it shows; then the
// messages are pumped. What was freed left everything at the delete, the sender is gone (the form with
// it, or still there) and no exception reached the program.
inline void RunFreedRow(const TFreedRow& Row) {
    plat::TTestDriver driver;
    if (Row.Case.HeadlessOnly)
        UI_HEADLESS_ONLY(driver);
    auto* form = plat::NewForm<plat::TForm>(plat::Application);
    form->SetBounds(100, 100, 480, 360);
    const TSender sender = Row.Case.Build(driver, form);
    ASSERT_NE(sender.Component, nullptr);
    form->Show();
    driver.Pump();

    std::vector<std::string> exceptions;
    const plat::TemporaryChange<plat::TExceptionEvent> heard(
        plat::Application->OnException,
        [&exceptions](plat::TObject*, plat::Exception& E) { exceptions.push_back(E.Message()); });

    plat::TPersistentRef<plat::TComponent> senderRef(sender.Component);
    plat::TPersistentRef<plat::TForm> formRef(form);
    TGoneWitness witness;
    witness.Watch(sender.Component);
    witness.Watch(form);
    plat::TComponent* victim = Row.FreesForm ? static_cast<plat::TComponent*>(form) : sender.Component;
    TLeftBehind leftBehind(victim);
    if (auto* timer = dynamic_cast<plat::TTimer*>(sender.Component)) {
        // A timer component ticks on a hidden window of its own: its timer is the one at its interval.
        std::vector<plat::TTestDriver::TRunningTimer> own;
        for (const auto& t : plat::TTestDriver::RunningTimers())
            if (t.Interval == timer->Interval())
                own.push_back(t);
        leftBehind.OwnTimersOf(own);
    }
    std::string leftAtTheDelete = "not freed";
    const auto freeIt = [&] {
        delete (Row.FreesForm ? static_cast<plat::TComponent*>(formRef.Get()) : senderRef.Get());
        leftAtTheDelete = leftBehind.Now();
    };
    int runs = 0;
    sender.HandOut([&] {
        // The rest of the message may raise the event again (an owner-drawn list draws its other rows):
        // the sender is freed once.
        if (++runs > 1)
            return;
        if (!Row.InItsDialog) {
            freeIt();
            return;
        }
        driver.AnswerNextModal([&](plat::TCustomForm& box) {
            freeIt();
            box.SetModalResult(plat::mrOk);
        });
        plat::MessageDlg("Free it?", plat::mtConfirmation, plat::mbOKCancel, 0);
    });
    sender.Raise();
    driver.Pump();

    // The sender finishes the work of the message, which may raise the event again (an owner-drawn list
    // draws its other rows).
    EXPECT_GE(runs, 1) << "the handler ran";
    EXPECT_EQ(leftAtTheDelete, "") << "what was freed is still there right after the delete";
    EXPECT_TRUE(senderRef.Lost() && witness.Heard(sender.Component)) << "the sender is still there";
    if (Row.FreesForm)
        EXPECT_TRUE(formRef.Lost() && witness.Heard(form)) << "the form is still there";
    else if (sender.Component != form)
        EXPECT_NE(formRef.Get(), nullptr) << "the form went with the sender";
    EXPECT_TRUE(exceptions.empty()) << exceptions.front();
    delete formRef.Get();
}

} // namespace freedsender
