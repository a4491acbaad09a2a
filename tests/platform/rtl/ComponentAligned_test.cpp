// A component of a class with a member aligned past what plain new gives is made by the aligned new and
// must go back through the aligned delete, however it goes. This program counts the blocks the aligned
// new handed out and the aligned delete took back, so a block given back the plain way shows in every
// build (the sanitizer build of another program would report the mismatch itself).
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"
#include "tests/CountedAllocations.h"

namespace {

int gAlignedLive = 0;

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

} // namespace
