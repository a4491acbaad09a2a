// A component deleted while it, or a component within it, is at work: it leaves its owner and tells its
// partners at once, its memory stays readable until the work that involved it ends, and then it goes
// once, in full.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"

using namespace plat;

namespace componentatwork {

std::vector<std::string> gLog;

// Logs its going; may sit inside another component as its part.
class TPart : public TComponent {
public:
    explicit TPart(TComponent* Owner, std::string Name, TComponent* Whole = nullptr)
        : TComponent(Owner), FWhole(Whole) {
        SetName(Name);
    }
    ~TPart() override {
        BeforeDestruction();
        gLog.push_back("free " + Name());
    }
    TComponent* GetParentComponent() const override { return FWhole; }

private:
    TComponent* FWhole;
};

// Owns nothing and is owned by nobody: it hears only of its partners' going.
class TListener : public TComponent {
public:
    TListener() : TComponent(nullptr) {}
    void Notification(TComponent* Component, TOperation Operation) override {
        TComponent::Notification(Component, Operation);
        if (Operation == opRemove)
            gLog.push_back("heard " + Component->Name() + " go");
    }
};

class ComponentAtWork : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
};

using TLog = std::vector<std::string>;

} // namespace componentatwork

using namespace componentatwork;

TEST_F(ComponentAtWork, ADeletedComponentLeavesAtOnceAndGoesWhenItsWorkEnds) {
    auto* form = new TPart(nullptr, "form");
    auto* list = new TPart(form, "list");
    TListener listener;
    list->FreeNotification(&listener);
    TPersistentRef<TPart> link(list);
    {
        const TComponentAtWork atWork(list);
        delete list;
        EXPECT_TRUE(link.Lost()) << "a reference still reaches what was deleted";
        EXPECT_TRUE(list->DeleteWaits());
        EXPECT_EQ(list->Name(), "list") << "its memory stays readable until its work is done";
        EXPECT_EQ(list->Owner(), nullptr);
        EXPECT_EQ(form->ComponentCount(), 0) << "it is still in its owner's list";
        EXPECT_EQ(gLog, (TLog{"heard list go"})) << "its partners were not told at the delete";
    }
    EXPECT_EQ(gLog, (TLog{"heard list go", "heard list go", "free list"}))
        << "the listener still linked is told again";
    delete form;
}

// Emptying an owner from the front, from within the work of one of its components: each delete takes
// one out, the one at work too, so the loop ends.
TEST_F(ComponentAtWork, AnOwnerEmptiedFromTheFrontByOneOfItsOwnEmpties) {
    auto* form = new TPart(nullptr, "form");
    auto* first = new TPart(form, "first");
    for (const char* name : {"second", "third"})
        new TPart(form, name);
    int deletes = 0;
    {
        const TComponentAtWork atWork(first);
        while (form->ComponentCount() > 0 && deletes < 100) {
            delete form->Components(0);
            ++deletes;
        }
        EXPECT_EQ(gLog, (TLog{"free second", "free third"}));
    }
    EXPECT_EQ(deletes, 3);
    EXPECT_EQ(gLog, (TLog{"free second", "free third", "free first"}));
    delete form;
}

// The component at work is a part of what is deleted: owned by it, or held by it (as a control by its
// parent, a series by its chart), at any depth.
TEST_F(ComponentAtWork, WhatOwnsOrHoldsAComponentAtWorkWaitsToo) {
    struct TWay {
        const char* Name;
        bool Owned;
    };
    for (const TWay way : {TWay{"owned", true}, TWay{"held", false}}) {
        SCOPED_TRACE(way.Name);
        gLog.clear();
        auto* form = new TPart(nullptr, "form");
        auto* panel = new TPart(form, "panel", form);
        auto* item = way.Owned ? new TPart(panel, "item") : new TPart(nullptr, "item", panel);
        {
            const TComponentAtWork atWork(item);
            delete form;
            EXPECT_TRUE(gLog.empty()) << gLog.front();
        }
        if (!way.Owned) {
            EXPECT_EQ(gLog, (TLog{"free panel", "free form"}));
            delete item;
        } else {
            EXPECT_EQ(gLog, (TLog{"free item", "free panel", "free form"}));
        }
    }
}

TEST_F(ComponentAtWork, WhatHasNoPartAtWorkGoesAtOnce) {
    auto* busy = new TPart(nullptr, "busy");
    auto* other = new TPart(nullptr, "other");
    {
        const TComponentAtWork atWork(busy);
        delete other;
        EXPECT_EQ(gLog, (TLog{"free other"}));
    }
    delete busy;
}

// A waiting component's code on the stack reaches what it owns (a repeat timer it restarts after the
// event it raised): its parts leave with it at once and wait with it, and go before it.
TEST_F(ComponentAtWork, WhatAWaitingComponentOwnsWaitsWithIt) {
    auto* form = new TPart(nullptr, "form");
    auto* list = new TPart(form, "list");
    auto* timer = new TPart(list, "timer");
    auto* spare = new TPart(form, "spare");
    TPersistentRef<TPart> timerLink(timer);
    {
        const TComponentAtWork atWork(list);
        delete form;
        EXPECT_TRUE(timerLink.Lost()) << "the part has not left";
        EXPECT_TRUE(timer->DestructionStarted());
        EXPECT_EQ(timer->Name(), "timer") << "the part is no longer readable";
        EXPECT_EQ(spare->Name(), "spare");
        EXPECT_TRUE(gLog.empty()) << gLog.front();
    }
    EXPECT_EQ(gLog, (TLog{"free spare", "free timer", "free list", "free form"}));
}

// The going of one waiting component deletes others: its whole, which waits for the same work and goes
// once, after it; and one deleted in a work of its own, which goes when that work ends.
TEST_F(ComponentAtWork, WaitingComponentsThatDeleteOthersAsTheyGoEachGoOnce) {
    class TDeleter : public TPart {
    public:
        TDeleter(TComponent* Whole, std::function<void()> AsItGoes)
            : TPart(nullptr, "part", Whole), FAsItGoes(std::move(AsItGoes)) {}
        ~TDeleter() override { FAsItGoes(); }

    private:
        std::function<void()> FAsItGoes;
    };
    auto* whole = new TPart(nullptr, "whole");
    auto* inner = new TPart(nullptr, "inner");
    auto* part = new TDeleter(whole, [&] {
        delete whole;
        {
            const TComponentAtWork own(inner);
            delete inner;
            EXPECT_TRUE(gLog.empty()) << gLog.front();
        }
        EXPECT_EQ(gLog, (TLog{"free inner"})) << "what waited for a work of its own stayed after it";
    });
    {
        const TComponentAtWork atWork(part);
        delete part;
        delete whole;
        EXPECT_TRUE(gLog.empty()) << gLog.front();
    }
    EXPECT_EQ(gLog, (TLog{"free inner", "free part", "free whole"}));
}

// Work within work: the inner end leaves what the outer work still involves, the outer end takes it.
TEST_F(ComponentAtWork, WaitsForTheOutermostWorkThatInvolvesIt) {
    auto* form = new TPart(nullptr, "form");
    auto* list = new TPart(form, "list");
    auto* box = new TPart(nullptr, "box");
    {
        const TComponentAtWork outer(list);
        {
            const TComponentAtWork inner(box);
            delete form;
            delete box;
        }
        EXPECT_EQ(gLog, (TLog{"free box"})) << "the inner work's end takes what only it involved";
        {
            const TComponentAtWork again(list);
            delete form;
        }
        EXPECT_EQ(gLog, (TLog{"free box"}));
    }
    EXPECT_EQ(gLog, (TLog{"free box", "free list", "free form"}));
}

// Deleted again before its work ends, and with its owner: each goes once.
TEST_F(ComponentAtWork, DeletedTwiceOverGoesOnce) {
    auto* form = new TPart(nullptr, "form");
    auto* list = new TPart(form, "list");
    {
        const TComponentAtWork atWork(list);
        delete form;
        delete list;
        list->Free();
    }
    EXPECT_EQ(gLog, (TLog{"free list", "free form"}));
}

// A successor made while the deleted one waits takes its name.
TEST_F(ComponentAtWork, AWaitingComponentLeavesItsNameToASuccessor) {
    auto* form = new TPart(nullptr, "form");
    auto* list = new TPart(form, "list");
    {
        const TComponentAtWork atWork(list);
        delete list;
        TPart* successor = nullptr;
        EXPECT_NO_THROW(successor = new TPart(form, "list"));
        EXPECT_EQ(form->FindComponent("list"), successor);
    }
    EXPECT_EQ(gLog, (TLog{"free list"}));
    EXPECT_EQ(form->ComponentCount(), 1);
    delete form;
}

// Owners and parent components part ways at every level and meet again at the next (forms embedded in
// panels of others): the ways up from a component at work double with each level, yet a delete looks
// at each component once.
TEST_F(ComponentAtWork, OwnersAndParentsThatPartWaysAtEveryLevelCostTheirNumber) {
    auto* root = new TPart(nullptr, "root");
    TPart* owner = root;
    TPart* holder = root;
    for (int level = 0; level < 40; ++level) {
        auto* owned = new TPart(owner, "a" + std::to_string(level), holder);
        holder = new TPart(owner, "b" + std::to_string(level), holder);
        owner = owned;
    }
    auto* other = new TPart(nullptr, "other");
    {
        const TComponentAtWork atWork(owner);
        delete other;
        EXPECT_EQ(gLog, (TLog{"free other"}));
        delete root;
        EXPECT_EQ(gLog, (TLog{"free other"})) << "what a waiting component owns waits with it";
    }
    ASSERT_EQ(gLog.size(), 2u + 2 * 40);
    EXPECT_EQ(gLog.back(), "free root") << "the whole went before its parts";
}

// A partner that goes while a deleted component waits is still heard of: the waiting one's destructor
// finds what it holds of the partner gone, not freed. Those still linked when it goes hear of it again
// then, so that none keeps it.
TEST_F(ComponentAtWork, AWaitingComponentHearsOfItsPartnersGoing) {
    auto* waiting = new TListener;
    auto* styler = new TPart(nullptr, "styler");
    auto* watcher = new TListener;
    waiting->SetName("waiting");
    waiting->FreeNotification(styler);
    waiting->FreeNotification(watcher);
    {
        const TComponentAtWork atWork(waiting);
        delete waiting;
        EXPECT_EQ(gLog, (TLog{"heard waiting go"}));
        delete styler;
        EXPECT_EQ(gLog, (TLog{"heard waiting go", "heard styler go", "free styler"}));
    }
    EXPECT_EQ(gLog, (TLog{"heard waiting go", "heard styler go", "free styler", "heard waiting go"}));
    delete watcher;
    EXPECT_EQ(gLog.size(), 4u) << "the waiting one was still told of the watcher";
}
