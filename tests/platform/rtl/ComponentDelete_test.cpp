// A plain delete of a component, however it is reached, takes Free's way: partners hear of it while it
// is whole, every link to it is empty before the first destructor's work, and its memory goes once.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"

using namespace plat;

namespace {

// What the destructor's work and the partners saw of a link to the component going.
struct TSeen {
    TPersistentRef<TComponent> Link;
    std::vector<std::string> Log;
    int Destructed = 0;
};

// A component whose destructor does work of its own without calling BeforeDestruction first, as a tool
// unhooking itself from its axis does; the work reaches a hook of the caller's, as that tool's does.
class TWorker : public TComponent {
public:
    TWorker(TComponent* Owner, TSeen& Seen) : TComponent(Owner), FSeen(Seen) {}
    ~TWorker() override {
        ++FSeen.Destructed;
        if (OnWork)
            OnWork();
    }
    plat::TEvent<void()> OnWork;

private:
    TSeen& FSeen;
};

class TPartner : public TComponent {
public:
    explicit TPartner(TSeen& Seen) : TComponent(nullptr), FSeen(Seen) {}
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (Operation == opRemove && AComponent == FSeen.Link.Target())
            FSeen.Log.push_back(dynamic_cast<TWorker*>(AComponent) ? "partner told, whole"
                                                                   : "partner told, partial");
        TComponent::Notification(AComponent, Operation);
    }

private:
    TSeen& FSeen;
};

// Some other base laid out before the component part, so that a pointer to the component is not the
// address of the whole object.
struct TLeadingBase {
    virtual ~TLeadingBase() = default;
    char Payload[40] = {};
};

// gcc sees the component's delete handed a pointer inside the object and takes it for a stray free; the
// delete frees the whole object, which is what the test below shows under the sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#endif
class TMixed : public TLeadingBase, public TWorker {
public:
    TMixed(TComponent* Owner, TSeen& Seen) : TWorker(Owner, Seen) {}
};

class TThrowsInConstructor : public TWorker {
public:
    TThrowsInConstructor(TComponent* Owner, TSeen& Seen) : TWorker(Owner, Seen) {
        Seen.Link = this;
        throw std::runtime_error("cannot be made");
    }
};

struct TDeleteWay {
    const char* Name;
    std::function<void(TWorker*)> Delete;
};

// Every way a program deletes a component it holds by a plain pointer: partners are told while it is
// whole, then the link empties, then the destructors work and find it empty; it is destroyed once.
TEST(ComponentDelete, EveryWayOfDeletingEmptiesTheLinksBeforeTheDestructorsWork) {
    const TDeleteWay ways[] = {
        {"Free", [](TWorker* w) { w->Free(); }},
        {"delete", [](TWorker* w) { delete w; }},
        {"delete as TComponent", [](TWorker* w) { delete static_cast<TComponent*>(w); }},
        {"delete as TPersistent", [](TWorker* w) { delete static_cast<TPersistent*>(w); }},
        {"unique_ptr", [](TWorker* w) { std::unique_ptr<TWorker> held(w); }},
        {"by its owner", [](TWorker* w) { delete w->Owner(); }},
    };
    for (const TDeleteWay& way : ways) {
        SCOPED_TRACE(way.Name);
        TSeen seen;
        TPartner partner(seen);
        auto* owner = new TComponent(nullptr);
        auto* worker = new TWorker(owner, seen);
        worker->FreeNotification(&partner);
        seen.Link = worker;
        seen.Link.OnFreed = [&seen] { seen.Log.push_back("link emptied"); };
        worker->OnWork = [&seen] { seen.Log.push_back(seen.Link ? "work sees it" : "work sees it gone"); };
        way.Delete(worker);
        EXPECT_EQ(seen.Log,
                  (std::vector<std::string>{"partner told, whole", "link emptied", "work sees it gone"}));
        EXPECT_EQ(seen.Destructed, 1);
        EXPECT_TRUE(seen.Link.Lost());
        if (std::string(way.Name) != "by its owner") {
            EXPECT_EQ(owner->ComponentCount(), 0);
            delete owner;
        }
    }
}

// The memory of a component goes once and from the address it was allocated at, whichever pointer it is
// deleted through; the sanitizer build reports any other free.
TEST(ComponentDelete, AComponentThatIsNotTheFirstBaseIsFreedOnce) {
    for (bool throughLeadingBase : {false, true}) {
        SCOPED_TRACE(throughLeadingBase ? "through the leading base" : "through TComponent");
        TSeen seen;
        auto* mixed = new TMixed(nullptr, seen);
        ASSERT_NE(static_cast<void*>(static_cast<TComponent*>(mixed)), static_cast<void*>(mixed));
        seen.Link = mixed;
        mixed->OnWork = [&seen] { seen.Log.push_back(seen.Link ? "work sees it" : "work sees it gone"); };
        if (throughLeadingBase)
            delete static_cast<TLeadingBase*>(mixed);
        else
            delete static_cast<TComponent*>(mixed);
        EXPECT_EQ(seen.Destructed, 1);
        EXPECT_EQ(seen.Log, std::vector<std::string>{"work sees it gone"});
    }
}

// A component whose constructor throws leaves its owner's list, empties the links taken meanwhile and
// is freed once by the failed new, not by the destroying delete.
TEST(ComponentDelete, AComponentWhoseConstructorThrowsIsFreedOnce) {
    TSeen seen;
    TComponent owner(nullptr);
    EXPECT_THROW(new TThrowsInConstructor(&owner, seen), std::runtime_error);
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(seen.Destructed, 1);
    EXPECT_EQ(seen.Link.Get(), nullptr);
    EXPECT_TRUE(seen.Link.Lost());
}

// A component held by a unique_ptr goes once, with the components it owns, each once.
TEST(ComponentDelete, AComponentOwnedByAUniquePointerIsFreedOnceWithWhatItOwns) {
    TSeen parentSeen, childSeen;
    auto parent = std::make_unique<TWorker>(nullptr, parentSeen);
    auto* child = new TWorker(parent.get(), childSeen);
    childSeen.Link = child;
    parentSeen.Link = parent.get();
    child->OnWork = [&] { childSeen.Log.push_back(parentSeen.Link ? "parent there" : "parent gone"); };
    std::unique_ptr<TComponent> asBase = std::move(parent);
    asBase.reset();
    EXPECT_EQ(parentSeen.Destructed, 1);
    EXPECT_EQ(childSeen.Destructed, 1);
    EXPECT_TRUE(parentSeen.Link.Lost());
    EXPECT_TRUE(childSeen.Link.Lost());
    // The owned components go first, while their owner is still whole and held.
    EXPECT_EQ(childSeen.Log, std::vector<std::string>{"parent there"});
}

// A link copied onto itself keeps what it holds, and a lost one stays lost; an emptied one says nothing
// went.
TEST(ComponentDelete, ALinkCopiedOntoItselfKeepsItsState) {
    auto component = std::make_unique<TComponent>(nullptr);
    TPersistentRef<TComponent> typed(component.get());
    TFreeWatch plain(component.get());
    TPersistentRef<TComponent>& typedAgain = typed;
    TFreeWatch& plainAgain = plain;
    typed = typedAgain;
    plain = plainAgain;
    EXPECT_EQ(typed.Get(), component.get());
    EXPECT_EQ(plain.Target(), component.get());
    component.reset();
    ASSERT_TRUE(typed.Lost());
    ASSERT_TRUE(plain.Lost());
    typed = typedAgain;
    plain = plainAgain;
    EXPECT_TRUE(typed.Lost());
    EXPECT_TRUE(plain.Lost());
    EXPECT_EQ(typed.Get(), nullptr);
    typed = nullptr;
    typed = typedAgain;
    EXPECT_FALSE(typed.Lost());
}

} // namespace
