// A component of a class with a member aligned past what plain new gives is made by the aligned new and
// must go back through the aligned delete, however it goes. This program counts the blocks the aligned
// new handed out and the aligned delete took back, so a block given back the plain way shows in every
// build (the sanitizer build of another program would report the mismatch itself).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"
#include "tests/CountedAllocations.h"

namespace {

// Threads make and free components too.
std::atomic<int> gAlignedLive{0};

} // namespace

void* operator new(std::size_t Size, std::align_val_t Alignment) {
    const auto alignment = static_cast<std::size_t>(Alignment);
    void* block = std::aligned_alloc(alignment, (Size + alignment - 1) / alignment * alignment);
    if (!block)
        throw std::bad_alloc();
    ++gAlignedLive;
    return block;
}

void operator delete(void* Block, std::align_val_t) noexcept {
    if (!Block)
        return;
    --gAlignedLive;
    std::free(Block);
}

void operator delete(void* Block, std::size_t, std::align_val_t Alignment) noexcept {
    operator delete(Block, Alignment);
}

namespace {

using namespace plat;

// A block of samples for vector code, in a component.
class TSampled : public TComponent {
public:
    TSampled(TComponent* Owner, int& Destructed) : TComponent(Owner), FDestructed(Destructed) {}
    ~TSampled() override { ++FDestructed; }
    alignas(64) double Samples[8] = {};

private:
    int& FDestructed;
};
static_assert(alignof(TSampled) > __STDCPP_DEFAULT_NEW_ALIGNMENT__);

class TSampledThrows : public TSampled {
public:
    TSampledThrows(TComponent* Owner, int& Destructed) : TSampled(Owner, Destructed) {
        throw std::runtime_error("cannot be made");
    }
};

TEST(ComponentAligned, AnOverAlignedComponentGoesBackThroughTheAlignedDelete) {
    const struct {
        const char* Name;
        std::function<void(TSampled*)> Delete;
    } ways[] = {
        {"Free", [](TSampled* c) { c->Free(); }},
        {"delete", [](TSampled* c) { delete c; }},
        {"delete as TComponent", [](TSampled* c) { delete static_cast<TComponent*>(c); }},
        {"delete as TPersistent", [](TSampled* c) { delete static_cast<TPersistent*>(c); }},
        {"unique_ptr", [](TSampled* c) { std::unique_ptr<TSampled> held(c); }},
        {"by its owner", [](TSampled* c) { delete c->Owner(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        int destructed = 0;
        auto* owner = new TComponent(nullptr);
        const int before = gAlignedLive;
        auto* sampled = new TSampled(owner, destructed);
        ASSERT_EQ(gAlignedLive, before + 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(sampled->Samples) % 64, 0u);
        sampled->Samples[7] = 1;
        TPersistentRef<TSampled> link(sampled);
        way.Delete(sampled);
        EXPECT_EQ(destructed, 1);
        EXPECT_TRUE(link.Lost());
        EXPECT_EQ(gAlignedLive, before) << "given back the plain way";
        if (std::string(way.Name) != "by its owner")
            delete owner;
    }
    // One whose constructor throws goes back the same way, and leaves its owner.
    int destructed = 0;
    TComponent owner(nullptr);
    const int before = gAlignedLive;
    EXPECT_THROW(new TSampledThrows(&owner, destructed), std::runtime_error);
    EXPECT_EQ(gAlignedLive, before);
    EXPECT_EQ(owner.ComponentCount(), 0);
    // A component of plain alignment still goes the plain way.
    auto* plain = new TComponent(&owner);
    EXPECT_EQ(gAlignedLive, before);
    plain->Free();
    EXPECT_EQ(gAlignedLive, before);
}

// The nothrow forms: a component made by new (std::nothrow) goes back the way it came.
TEST(ComponentAligned, TheNothrowNewMakesComponentsOfEitherAlignment) {
    int destructed = 0;
    const int before = gAlignedLive;
    auto* sampled = new (std::nothrow) TSampled(nullptr, destructed);
    ASSERT_NE(sampled, nullptr);
    EXPECT_EQ(gAlignedLive, before + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sampled->Samples) % 64, 0u);
    auto* plain = new (std::nothrow) TComponent(sampled);
    ASSERT_NE(plain, nullptr);
    delete sampled;
    EXPECT_EQ(destructed, 1);
    EXPECT_EQ(gAlignedLive, before);
    EXPECT_THROW(new (std::nothrow) TSampledThrows(nullptr, destructed), std::runtime_error);
    EXPECT_EQ(gAlignedLive, before);
}

// Threads that make and free components, owned and without owner, of plain and of over-aligned classes,
// at once: each block goes back the way it came and no component's free reaches another thread's (the
// sanitizer build stops at a freed or foreign one).
TEST(ComponentAligned, ThreadsMakeAndFreeComponentsAtOnce) {
    const int before = gAlignedLive;
    auto work = [](int Seed) {
        int destructed = 0;
        for (int round = 0; round < 4000; ++round) {
            auto* owner = (round + Seed) % 2 ? static_cast<TComponent*>(new TSampled(nullptr, destructed))
                                             : new TComponent(nullptr);
            std::vector<TComponent*> loose;
            for (int i = 0; i < 4; ++i) {
                new TSampled(owner, destructed);
                new TComponent(owner);
                loose.push_back(i % 2 ? static_cast<TComponent*>(new TSampled(nullptr, destructed))
                                      : new TComponent(nullptr));
            }
            // Some leave their owner, some are taken by another; each goes by a way of its own.
            TComponent* left = owner->Components(0);
            owner->RemoveComponent(left);
            loose.push_back(left);
            loose[0]->InsertComponent(owner->Components(0));
            delete owner->Components(owner->ComponentCount() - 1);
            for (TComponent* c : loose)
                c->Free();
            delete owner;
        }
        return destructed;
    };
    int destructed[3] = {};
    {
        std::thread a([&] { destructed[0] = work(0); });
        std::thread b([&] { destructed[1] = work(1); });
        destructed[2] = work(2);
        a.join();
        b.join();
    }
    EXPECT_EQ(gAlignedLive, before) << "blocks given back the plain way, or never";
    for (int d : destructed)
        EXPECT_GT(d, 0);
}

} // namespace
