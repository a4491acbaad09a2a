#include <memory>
#include <vector>

#include <gtest/gtest.h>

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
