#include "platform/rtl/Component.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "tests/WorkGrowth.h"

using namespace plat;

namespace {

std::vector<std::string> gLog;

// Logs its destruction and every notification it receives; can hold a non-owned reference.
class TProbe : public TComponent {
    PLAT_CLASS(TProbe)
public:
    explicit TProbe(TComponent* owner, std::string name = {}) : TComponent(owner) { SetName(name); }
    ~TProbe() override {
        BeforeDestruction();
        gLog.push_back("free " + Name());
    }
    void SetRef(TComponent* c) {
        if (Ref)
            Ref->RemoveFreeNotification(this);
        Ref = c;
        if (c)
            c->FreeNotification(this);
    }
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == opRemove) {
            gLog.push_back(Name() + " saw " + c->Name() + (c->Is<TProbe>() ? " whole" : " partial"));
            if (c == Ref)
                Ref = nullptr;
        }
    }
    TComponent* Ref = nullptr;
};
PLAT_CLASS_INFO_CREATABLE(TProbe, TComponent)

class TOther : public TPersistent {
    PLAT_CLASS(TOther)
};
PLAT_CLASS_INFO(TOther, TPersistent)

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
};

TEST_F(ComponentTest, OwnerFreesItsComponentsLastFirstTellingTheOthers) {
    auto* owner = new TProbe(nullptr, "owner");
    new TProbe(owner, "a");
    new TProbe(owner, "b");
    auto* c = new TProbe(owner, "c");
    new TProbe(c, "c1");
    ASSERT_EQ(owner->ComponentCount(), 3);
    gLog.clear();
    owner->Free();
    // c goes first, taking c1 with it; every departure is told to all components of the owner that are
    // still alive (the leaving one included), each seeing the leaver with its full class.
    const std::vector<std::string> expected = {"c1 saw c1 whole",
                                               "c saw c1 whole",
                                               "free c1",
                                               "c saw c whole",
                                               "b saw c whole",
                                               "a saw c whole",
                                               "owner saw c whole",
                                               "free c",
                                               "b saw b whole",
                                               "a saw b whole",
                                               "owner saw b whole",
                                               "free b",
                                               "a saw a whole",
                                               "owner saw a whole",
                                               "free a",
                                               "free owner"};
    EXPECT_EQ(gLog, expected);
}

// A probe that can leave the owner's news to its partners.
class TPartnerProbe : public TProbe {
public:
    using TProbe::TProbe;
    void HearOnlyPartners(bool Value) { SetHearsOnlyPartners(Value); }
};

TEST_F(ComponentTest, ComponentsThatHearOnlyPartnersAreToldOnlyOfThem) {
    auto* owner = new TProbe(nullptr, "owner");
    auto* a = new TPartnerProbe(owner, "a");
    new TProbe(owner, "b");
    auto* p = new TPartnerProbe(owner, "p");
    a->HearOnlyPartners(true);
    p->HearOnlyPartners(true);
    auto* x = new TProbe(owner, "x");
    p->SetRef(x);
    new TProbe(owner, "y");
    gLog.clear();
    x->Free();
    // The partner hears first, as partners do; a, which hears only partners, hears nothing.
    EXPECT_EQ(gLog, (std::vector<std::string>{"p saw x whole", "y saw x whole", "x saw x whole",
                                              "b saw x whole", "owner saw x whole", "free x"}));
    EXPECT_EQ(p->Ref, nullptr);

    // Back among those that hear everything, in its place in the owner's order.
    a->HearOnlyPartners(false);
    gLog.clear();
    owner->FindComponent("y")->Free();
    EXPECT_EQ(gLog, (std::vector<std::string>{"y saw y whole", "b saw y whole", "a saw y whole",
                                              "owner saw y whole", "free y"}));
    owner->Free();
}

TEST_F(ComponentTest, DeletingAnOwnedComponentTakesItOutOfItsOwner) {
    TProbe owner(nullptr, "owner");
    auto* a = new TProbe(&owner, "a");
    auto* b = new TProbe(&owner, "b");
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(b->ComponentIndex(), 0);
    EXPECT_EQ(owner.FindComponent("a"), nullptr);
    EXPECT_THROW(owner.Components(1), EListError);
}

// The owner's list keeps its order and its indexes through components that go from anywhere in it,
// come, move and are looked up in between: checked against a plain list after every step.
TEST_F(ComponentTest, TheOwnersListStaysInOrderAsComponentsComeAndGo) {
    TProbe owner(nullptr, "owner");
    std::vector<TComponent*> model;
    int made = 0;
    auto add = [&] { model.push_back(new TProbe(&owner, "c" + std::to_string(made++))); };
    auto check = [&](const std::string& Step) {
        SCOPED_TRACE(Step);
        ASSERT_EQ(owner.ComponentCount(), static_cast<int>(model.size()));
        for (size_t i = 0; i < model.size(); ++i) {
            EXPECT_EQ(owner.Components(static_cast<int>(i)), model[i]);
            EXPECT_EQ(model[i]->ComponentIndex(), static_cast<int>(i));
        }
    };
    auto free = [&](size_t Index) {
        model[Index]->Free();
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(Index));
    };
    for (int i = 0; i < 12; ++i)
        add();
    free(3);
    free(0);
    free(5);
    check("three gone from the middle and the front");
    free(1);
    add();
    free(model.size() - 2);
    EXPECT_EQ(owner.FindComponent("c11"), nullptr);
    EXPECT_EQ(owner.FindComponent("c12"), model.back());
    check("one came between those that went");
    free(2);
    model.back()->SetComponentIndex(1);
    model.insert(model.begin() + 1, model.back());
    model.pop_back();
    check("moved after one went");
    free(0);
    owner.RemoveComponent(model[2]);
    TComponent* left = model[2];
    model.erase(model.begin() + 2);
    EXPECT_THROW(owner.Components(owner.ComponentCount()), EListError);
    check("one taken out without being freed");
    owner.InsertComponent(left);
    model.push_back(left);
    check("and taken back");
    // Every component of the owner is told of the next one that goes, once, the last first.
    const std::string going = model[1]->Name();
    std::vector<std::string> expected;
    for (auto it = model.rbegin(); it != model.rend(); ++it)
        expected.push_back((*it)->Name() + " saw " + going + " whole");
    expected.insert(expected.end(), {"owner saw " + going + " whole", "free " + going});
    gLog.clear();
    free(1);
    EXPECT_EQ(gLog, expected);
    check("after the last one went");
}

// Freeing many components from anywhere in their owner's list, as a chart window's frames go, costs in
// proportion to their number: no search of the list and no closing of its gap per component.
TEST_F(ComponentTest, FreeingManyComponentsGrowsWithTheirNumber) {
    struct TCase {
        const char* Name;
        bool (*Goes)(int Index, int Count);
    };
    const TCase cases[] = {
        {"the first half, last first", [](int Index, int Count) { return Index < Count / 2; }},
        {"every other one", [](int Index, int) { return Index % 2 == 0; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint64_t> work;
        for (int count : {300, 3000}) {
            TProbe owner(nullptr, "owner");
            std::vector<TPartnerProbe*> owned;
            for (int i = 0; i < count; ++i) {
                owned.push_back(new TPartnerProbe(&owner));
                owned.back()->HearOnlyPartners(true);
            }
            work.push_back(WorkOf([&] {
                for (int i = count - 1; i >= 0; --i)
                    if (c.Goes(i, count))
                        delete owned[static_cast<size_t>(i)];
            }));
            int index = 0;
            for (int i = 0; i < count; ++i)
                if (!c.Goes(i, count)) {
                    ASSERT_EQ(owner.Components(index), owned[static_cast<size_t>(i)]);
                    ++index;
                }
            ASSERT_EQ(owner.ComponentCount(), index);
        }
        ExpectWorkInProportion(work[0], work[1], c.Name);
    }
}

// Components that go back to hearing everything take their places in the owner's order without the
// owner walking all it owns for each.
TEST_F(ComponentTest, HearingEverythingAgainGrowsWithTheComponents) {
    std::vector<uint64_t> work;
    for (int count : {100, 1000}) {
        TProbe owner(nullptr, "owner");
        std::vector<TPartnerProbe*> owned;
        for (int i = 0; i < count; ++i) {
            owned.push_back(new TPartnerProbe(&owner, "p" + std::to_string(i)));
            owned.back()->HearOnlyPartners(true);
        }
        work.push_back(WorkOf([&] {
            for (int i = count - 1; i >= 0; i -= 2)
                owned[static_cast<size_t>(i)]->HearOnlyPartners(false);
        }));
        // They hear in the owner's order, the last first.
        gLog.clear();
        new TProbe(&owner, "x");
        owner.FindComponent("x")->Free();
        std::vector<std::string> expected{"x saw x whole"};
        for (int i = count - 1; i >= 0; i -= 2)
            expected.push_back("p" + std::to_string(i) + " saw x whole");
        expected.insert(expected.end(), {"owner saw x whole", "free x"});
        EXPECT_EQ(gLog, expected);
    }
    ExpectWorkInProportion(work[0], work[1], "going back to hearing everything");
}

TEST_F(ComponentTest, FreeNotificationClearsReferencesAcrossOwnersBothWays) {
    TProbe form1(nullptr, "form1");
    TProbe form2(nullptr, "form2");
    auto* target = new TProbe(&form1, "target");
    auto* holder = new TProbe(&form2, "holder");
    holder->SetRef(target);
    target->SetRef(holder);
    target->Free();
    EXPECT_EQ(holder->Ref, nullptr);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "holder saw target whole"), gLog.end());

    // After RemoveFreeNotification nothing more is said.
    auto* other = new TProbe(&form1, "other");
    holder->SetRef(other);
    holder->SetRef(nullptr);
    gLog.clear();
    other->Free();
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "holder saw other whole"), 0);

    // The partner that goes first is forgotten by the survivor, which then dies quietly.
    auto* survivor = new TProbe(&form1, "survivor");
    auto* early = new TProbe(&form2, "early");
    survivor->SetRef(early);
    early->Free();
    gLog.clear();
    survivor->Free();
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "early saw survivor whole"), 0);
}

TEST_F(ComponentTest, NamesAreIdentifiersUniqueWithinTheOwner) {
    TProbe owner(nullptr, "owner");
    auto* a = new TProbe(&owner);
    for (const char* good : {"", "a", "_x1", "Btn_Start2"})
        EXPECT_NO_THROW(a->SetName(good)) << good;
    for (const char* bad : {"1a", "a b", "a.b", "b-c", "\xC3\xA4"}) {
        EXPECT_THROW(a->SetName(bad), EComponentError) << bad;
        EXPECT_EQ(a->Name(), "Btn_Start2");
    }
    a->SetName("ok");
    auto* b = new TProbe(&owner, "other");
    try {
        b->SetName("OK");
        FAIL() << "duplicate accepted";
    } catch (const EComponentError& e) {
        EXPECT_STREQ(e.what(), "A component named OK already exists");
    }
    EXPECT_EQ(b->Name(), "other");
    a->SetName("OK"); // renaming itself with other case is fine
    EXPECT_EQ(owner.FindComponent("ok"), a);
    b->SetName("");
    new TProbe(&owner, ""); // unnamed components do not clash
    TProbe elsewhere(nullptr, "OK");
    EXPECT_EQ(elsewhere.Name(), "OK");
}

TEST_F(ComponentTest, InsertComponentMovesOwnershipAndChecksTheName) {
    TProbe first(nullptr, "first");
    TProbe second(nullptr, "second");
    auto* c = new TProbe(&first, "c");
    new TProbe(&second, "C");
    EXPECT_THROW(second.InsertComponent(c), EComponentError);
    EXPECT_EQ(c->Owner(), &first);
    c->SetName("d");
    second.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(c->ComponentIndex(), 1);
    c->SetComponentIndex(0);
    EXPECT_EQ(second.Components(0), c);
    EXPECT_THROW(c->InsertComponent(&second), EComponentError); // no ownership cycles
    EXPECT_THROW(c->InsertComponent(c), EComponentError);
    second.RemoveComponent(c);
    EXPECT_EQ(c->Owner(), nullptr);
    delete c;
}

TEST_F(ComponentTest, StateFlags) {
    TProbe owner(nullptr, "owner");
    auto* child = new TProbe(&owner, "child");
    owner.SetDesigning(true);
    EXPECT_TRUE(child->ComponentState() & csDesigning);
    owner.SetDesigning(false, false);
    EXPECT_FALSE(owner.ComponentState() & csDesigning);
    EXPECT_TRUE(child->ComponentState() & csDesigning);
    child->SetComponentStateFlags(csLoading, true);
    child->Loaded();
    EXPECT_FALSE(child->ComponentState() & csLoading);
    owner.Destroying();
    EXPECT_TRUE(child->ComponentState() & csDestroying);
    child->SetTag(reinterpret_cast<intptr_t>(&owner));
    EXPECT_EQ(reinterpret_cast<TProbe*>(child->Tag()), &owner);
}

// A handed subject is held by a link: once it went, nothing is taken for it, not even a component made
// afterwards at the very same address (a release build's allocator hands that address out again at once).
TEST_F(ComponentTest, AHandedSubjectThatWentGivesNothingWhateverIsMadeAtItsAddress) {
    TTagSubject subject;
    EXPECT_EQ(subject.As<TComponent>(), nullptr);
    EXPECT_FALSE(subject.Went());
    auto* first = new TProbe(nullptr, "first");
    const void* firstAt = first;
    subject.Hand(first);
    EXPECT_EQ(subject.As<TProbe>(), first);
    EXPECT_EQ(subject.As<TOther>(), nullptr);
    first->Free();
    auto* second = new TProbe(nullptr, "second");
    SCOPED_TRACE(second == firstAt ? "made at the freed one's address" : "made elsewhere");
    EXPECT_TRUE(subject.Went());
    EXPECT_EQ(subject.As<TComponent>(), nullptr);
    second->SetTag(reinterpret_cast<intptr_t>(firstAt));
    EXPECT_EQ(subject.As<TComponent>(), nullptr);
    second->Free();
}

TEST_F(ComponentTest, AssignWithoutSupportRaisesConvertError) {
    TProbe p(nullptr);
    TOther o;
    try {
        p.Assign(&o);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TOther to a TProbe");
    }
    try {
        o.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a nil to a TOther");
    }
}

TEST_F(ComponentTest, ClassRegistry) {
    EXPECT_EQ(GetClass("TProbe"), nullptr);
    try {
        FindClass("TProbe");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TProbe not found");
    }
    RegisterClasses({&TProbe::StaticClass(), &TOther::StaticClass()});
    RegisterClass(TProbe::StaticClass()); // again: no effect
    EXPECT_EQ(&FindClass("tprobe"), &TProbe::StaticClass());

    TProbe owner(nullptr, "owner");
    TComponent* made = CreateComponent("TPROBE", &owner);
    EXPECT_TRUE(made->Is<TProbe>());
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_THROW(CreateComponent("TOther", &owner), EFilerError); // not a component
    EXPECT_THROW(CreateComponent("TNothing", &owner), EClassNotFound);

    static const TClassInfo impostor{"TProbe", &TComponent::StaticClass(), nullptr, nullptr};
    EXPECT_THROW(RegisterClass(impostor), EFilerError);

    UnRegisterClasses({&TProbe::StaticClass(), &TOther::StaticClass()});
    EXPECT_EQ(GetClass("TProbe"), nullptr);
}

} // namespace
