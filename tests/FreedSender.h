// A handler may free the component that raised its event, or that component's form: the component ends
// the work of the message on a whole object, and goes, with the form, once the message is done. Each
// area's table gives a sender on a shown form, the way to hand its event a handler and the user's input
// that raises it; every row runs twice, the handler freeing the sender and then the form, each run a test
// of its own (`FreedSender.<Event>_Sender`, `..._Form`), so that one sanitizer report hides no other. The
// sanitizer build shows any read of what went.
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
    bool FreesForm; // the handler frees the sender's form rather than the sender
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

// Each case twice: the handler frees the sender, then its form. A form's own events run once.
inline std::vector<TFreedRow> Rows(std::initializer_list<TSenderCase> Cases,
                                   bool OwnEventsOfTheForm = false) {
    std::vector<TFreedRow> rows;
    for (const TSenderCase& c : Cases) {
        rows.push_back({c, false});
        if (!OwnEventsOfTheForm)
            rows.push_back({c, true});
    }
    return rows;
}

inline void PrintTo(const TFreedRow& Row, std::ostream* Out) {
    *Out << Row.Case.Event << (Row.FreesForm ? ", freeing the form" : ", freeing the sender");
}

inline std::string RowName(const ::testing::TestParamInfo<TFreedRow>& Info) {
    return std::string(Info.param.Case.Event) + (Info.param.FreesForm ? "_Form" : "_Sender");
}

// The handler deletes what the row frees; then the messages are pumped. The sender is gone (the form
// with it, or still there) and no exception reached the program.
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
    int runs = 0;
    sender.HandOut([&] {
        ++runs;
        plat::TComponent* victim = Row.FreesForm ? formRef.Get() : senderRef.Get();
        delete victim;
    });
    sender.Raise();
    driver.Pump();

    // The sender finishes the work of the message, which may raise the event again (an owner-drawn list
    // draws its other rows).
    EXPECT_GE(runs, 1) << "the handler ran";
    EXPECT_TRUE(senderRef.Lost() && witness.Heard(sender.Component)) << "the sender is still there";
    if (Row.FreesForm)
        EXPECT_TRUE(formRef.Lost() && witness.Heard(form)) << "the form is still there";
    else if (sender.Component != form)
        EXPECT_NE(formRef.Get(), nullptr) << "the form went with the sender";
    EXPECT_TRUE(exceptions.empty()) << exceptions.front();
    delete formRef.Get();
}

} // namespace freedsender
