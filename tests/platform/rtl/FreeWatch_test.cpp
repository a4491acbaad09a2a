#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"

using namespace plat;

namespace {

class TThing : public TPersistent {
public:
    int Value = 0;
};

TEST(FreeWatch, EveryReferenceToAFreedObjectTurnsNull) {
    auto thing = std::make_unique<TThing>();
    auto other = std::make_unique<TThing>();
    TPersistentRef<TThing> a(thing.get());
    TPersistentRef<TThing> b(thing.get());
    TPersistentRef<TThing> c(other.get());
    auto d = std::make_unique<TPersistentRef<TThing>>(thing.get());
    std::vector<const char*> freed;
    a.OnFreed = [&] { freed.push_back("a"); };
    c.OnFreed = [&] { freed.push_back("c"); };
    d.reset(); // a reference that goes first leaves the others linked
    TPersistentRef<TThing> copy = b;
    thing.reset();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(c.Get(), other.get());
    EXPECT_EQ(freed, std::vector<const char*>{"a"});
}

TEST(FreeWatch, RetargetingLeavesTheOldObject) {
    auto first = std::make_unique<TThing>();
    auto second = std::make_unique<TThing>();
    TPersistentRef<TThing> ref(first.get());
    ref = second.get();
    first.reset();
    EXPECT_EQ(ref.Get(), second.get());
    ref = nullptr;
    second.reset();
    EXPECT_FALSE(ref);
}

TEST(FreeWatch, ACopiedObjectIsNotWatched) {
    auto original = std::make_unique<TThing>();
    original->Value = 7;
    TPersistentRef<TThing> ref(original.get());
    {
        TThing copy = *original;
        EXPECT_EQ(copy.Value, 7);
    }
    EXPECT_EQ(ref.Get(), original.get()) << "freeing the copy leaves the reference to the original";
    TThing assigned;
    assigned = *original;
    original.reset();
    EXPECT_EQ(ref.Get(), nullptr);
}

} // namespace

namespace free_watch_timing {

// A component that records, while its destructor runs and while a partner hears of its going, whether a
// reference to it still reads it.
struct TSeen {
    TPersistentRef<TPersistent> Ref;
    bool SetWhilePartnerTold = false;
    bool SetInDestructor = true;
};

class TWatchedComponent : public TComponent {
public:
    TWatchedComponent(TComponent* Owner, TSeen& Seen) : TComponent(Owner), FSeen(Seen) {}
    // As every component class of ours does, so that a plain delete tells the partners while it is whole.
    ~TWatchedComponent() override {
        BeforeDestruction();
        FSeen.SetInDestructor = FSeen.Ref.Get() != nullptr;
    }

private:
    TSeen& FSeen;
};

class TPartner : public TComponent {
public:
    TPartner(TSeen& Seen) : TComponent(nullptr), FSeen(Seen) {}
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (Operation == opRemove && AComponent == FSeen.Ref)
            FSeen.SetWhilePartnerTold = true;
        TComponent::Notification(AComponent, Operation);
    }

private:
    TSeen& FSeen;
};

class TWatchedItem : public TCollectionItem {
public:
    explicit TWatchedItem(TCollection* Collection) : TCollectionItem(Collection) {}
    ~TWatchedItem() override {
        if (Seen)
            Seen->SetInDestructor = Seen->Ref.Get() != nullptr;
    }
    TSeen* Seen = nullptr;
};

class TWatchedItems : public TCollection {
public:
    TWatchedItems() : TCollection(TCollectionItemClass::Of<TWatchedItem>()) {}
    TSeen* Seen = nullptr;

protected:
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
        if (Action == cnDeleting && Seen && Item == Seen->Ref.Get())
            Seen->SetWhilePartnerTold = true;
    }
};

// Whoever is told of the loss still finds the object by its reference, to compare; the object's own
// destructors, which take it apart, already find it gone, and so does any holder they reach.
TEST(FreeWatch, AReferenceEmptiesOnceTheLossWasToldAndBeforeTheObjectIsTakenApart) {
    for (bool byFree : {true, false}) {
        SCOPED_TRACE(byFree ? "freed" : "deleted");
        TSeen seen;
        TPartner partner(seen);
        auto* component = new TWatchedComponent(nullptr, seen);
        component->FreeNotification(&partner);
        seen.Ref = component;
        byFree ? component->Free() : delete component;
        EXPECT_TRUE(seen.SetWhilePartnerTold);
        EXPECT_FALSE(seen.SetInDestructor);
        EXPECT_EQ(seen.Ref.Get(), nullptr);
        EXPECT_TRUE(seen.Ref.Lost());
    }
    for (bool byCollection : {true, false}) {
        SCOPED_TRACE(byCollection ? "deleted by its collection" : "deleted by itself");
        TSeen seen;
        TWatchedItems items;
        items.Seen = &seen;
        auto* item = static_cast<TWatchedItem*>(items.Add());
        item->Seen = &seen;
        seen.Ref = item;
        byCollection ? items.Delete(0) : delete item;
        EXPECT_EQ(seen.SetWhilePartnerTold, byCollection);
        // An item's own destructor runs before the collection item's: only the collection can empty the
        // reference before it (an item class whose destructor tells others, the custom axis, empties it
        // first thing itself).
        if (byCollection)
            EXPECT_FALSE(seen.SetInDestructor);
        EXPECT_TRUE(seen.Ref.Lost());
        EXPECT_EQ(items.Count(), 0);
    }
}

// A reference told to watch an object on its way out stays empty, and says its object went; one emptied
// by the holder says nothing went.
TEST(FreeWatch, AnObjectOnItsWayOutCannotBeWatchedAgain) {
    TPersistentRef<TComponent> late;
    struct TLate : TComponent {
        TLate(TPersistentRef<TComponent>& Late) : TComponent(nullptr), FLate(Late) {}
        ~TLate() override { FLate = this; }
        TPersistentRef<TComponent>& FLate;
    };
    (new TLate(late))->Free();
    EXPECT_EQ(late.Get(), nullptr);
    EXPECT_TRUE(late.Lost());
    TPersistentRef<TComponent> copy = late;
    EXPECT_TRUE(copy.Lost()) << "a copy of a lost reference is lost too";
    auto kept = std::make_unique<TComponent>(nullptr);
    late = kept.get();
    EXPECT_FALSE(late.Lost());
    late = nullptr;
    EXPECT_FALSE(late.Lost()) << "emptied by its holder, not by a loss";
}

} // namespace free_watch_timing
