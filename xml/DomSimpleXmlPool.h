// The memory a parse puts its nodes, attributes and long texts in: large blocks filled one after the
// other, so a parse makes few allocations and a text costs no more than its bytes and its size. Every
// node and attribute chunk taken from the pool holds a reference to it; the pool is freed with the last
// of them, wherever they went meanwhile (moved into another document, say). Like the rest of the model
// it belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace xml {

class TDomPool {
public:
    // Objects lie in segments of this size, each aligned to it and starting with a word that names
    // its pool, so an object finds its pool from its own address: a document holds a great many
    // elements, and none of them spends a word on it.
    static constexpr size_t kSegment = size_t(64) << 10;
    // The most Room may be asked for: a segment less its word.
    static constexpr size_t kSegmentRoom = kSegment - sizeof(void*);

    TDomPool() = default;
    TDomPool(const TDomPool&) = delete;
    TDomPool& operator=(const TDomPool&) = delete;

    void AddRef() { ++FReferences; }
    void Release(int64_t count = 1) {
        FReferences -= count;
        if (FReferences == 0)
            delete this;
    }

    // The pool of an object Allocate made, for as long as the pool lives.
    static TDomPool* Of(const void* object) {
        return *reinterpret_cast<TDomPool* const*>(reinterpret_cast<uintptr_t>(object) &
                                                   ~uintptr_t(kSegment - 1));
    }

    // Memory for an object: eight-byte aligned; one larger than a segment gets a block of its own.
    void* Allocate(size_t size) {
        size = (size + 7) & ~size_t(7);
        if (FObjects.Free() < size)
            return AllocateBeyond(size);
        void* p = FObjects.Current;
        FObjects.Current += size;
        return p;
    }
    // Memory for text bytes. Texts come from blocks of their own, so a text can be made while objects
    // are being made in the free room of the object blocks (see Room).
    char* AllocateText(size_t size) {
        size = (size + 7) & ~size_t(7);
        if (FTexts.Free() < size)
            NewTextBlock(size);
        char* p = FTexts.Current;
        FTexts.Current += size;
        return p;
    }
    // The free memory at the end of the current segment, at least Size (up to kSegmentRoom) bytes of
    // it, without taking it: a caller that fills it piece by piece, not knowing yet how much it needs,
    // then takes what it used with Take. No other object may be allocated in between.
    char* Room(size_t size) {
        if (FObjects.Free() < size)
            NextSegment();
        return FObjects.Current;
    }
    // The bytes Room may hand out without starting a segment.
    size_t RoomSize() const { return FObjects.Free(); }
    void Take(size_t size) { FObjects.Current += (size + 7) & ~size_t(7); }

private:
    struct TRegion {
        char* Current = nullptr;
        char* End = nullptr;
        size_t Free() const { return static_cast<size_t>(End - Current); }
    };

    ~TDomPool();
    void* AllocateBeyond(size_t size);
    void NextSegment();
    void NewTextBlock(size_t size);
    // Memory of Size bytes, aligned to Alignment, freed with the pool.
    char* NewBlock(size_t size, size_t alignment);
    // The size of the next block; blocks grow, so that a small document takes little and a large one
    // few blocks.
    size_t GrowBlock();

    static constexpr size_t kLargestBlock = size_t(8) << 20;
    std::vector<void*> FBlocks;
    TRegion FObjects;            // ends with the current segment
    char* FObjectsEnd = nullptr; // of the current object block
    TRegion FTexts;
    size_t FNextBlock = kSegment;
    int64_t FReferences = 0;
};

// Holds a reference for as long as it lives.
class TDomPoolRef {
public:
    TDomPoolRef() : FPool(new TDomPool) { FPool->AddRef(); }
    ~TDomPoolRef() { FPool->Release(); }
    TDomPoolRef(const TDomPoolRef&) = delete;
    TDomPoolRef& operator=(const TDomPoolRef&) = delete;
    TDomPool* Get() const { return FPool; }

private:
    TDomPool* FPool;
};

} // namespace xml

#include "xml/DomSimpleXml.h"

namespace xml {

// Attributes live in chunks that never move: the parser makes one chunk of exactly the size it needs,
// later additions go into chunks of growing size.
//
// A document has a chunk for nearly every element, so a chunk's header is kept small: an attribute finds
// its list rarely, by walking to the last chunk, which holds the list; and a chunk the parser made in the
// pool of its own element holds no reference to the pool, as the element holds one for as long as the
// chunk can live. A chunk in any other pool keeps its reference in a word behind its items.
struct TDomSimpleXMLProps::TChunk {
    enum TMemory : uint32_t { kHeap, kElementPool, kOwnPool };
    // The next chunk; the last one holds its list instead, with the lowest bit set.
    uintptr_t Link;
    int32_t Count;
    uint32_t Capacity : 30;
    uint32_t Memory : 2; // a TMemory
    TDomSimpleXMLProp* Items() { return reinterpret_cast<TDomSimpleXMLProp*>(this + 1); }
    // The bytes of a chunk of Capacity attributes, in memory of that kind.
    static size_t Bytes(size_t capacity, TMemory memory) {
        return sizeof(TChunk) + capacity * sizeof(TDomSimpleXMLProp) +
               (memory == kOwnPool ? sizeof(void*) : 0);
    }
    TDomPool*& PoolWord() { return *reinterpret_cast<TDomPool**>(Items() + Capacity); }
    // The pool the chunk holds a reference to, if any.
    TDomPool* Pool() { return Memory == kOwnPool ? PoolWord() : nullptr; }
    TChunk* Next() const { return Link & 1 ? nullptr : reinterpret_cast<TChunk*>(Link); }
    static uintptr_t EndOf(const TDomSimpleXMLProps* owner) { return reinterpret_cast<uintptr_t>(owner) | 1; }
    void Append(TChunk* next) {
        TChunk* last = this;
        while (last->Next())
            last = last->Next();
        last->Link = reinterpret_cast<uintptr_t>(next);
    }
};
static_assert(alignof(TDomSimpleXMLProps) > 1, "the lowest bit of a list's address marks the last chunk");

inline void* TDomSimpleXMLElem::operator new(size_t size, TDomPool* pool) {
    void* memory = pool->Allocate(size);
    pool->AddRef();
    tMadeInPool = memory;
    return memory;
}

inline void TDomSimpleXMLElems::Append(TDomSimpleXMLElem* value) {
    FLeafPool = nullptr;
    FCreated = true;
    FList.push_back(value);
    value->SetContainer(this);
}

inline void TDomSimpleXMLElem::MarkChanged() {
    if (TDomSimpleXMLElems* list = Container())
        list->FLeafPool = nullptr;
}

inline void TDomSimpleXMLProps::AdoptChunk(void* memory, int count, TDomPool* pool, bool elementPool) {
    Parent()->MarkChanged();
    FCreated = true;
    auto* chunk = new (memory) TChunk{TChunk::EndOf(this), count, static_cast<uint32_t>(count),
                                      elementPool ? TChunk::kElementPool : TChunk::kOwnPool};
    if (!elementPool) {
        chunk->PoolWord() = pool;
        pool->AddRef();
    }
    if (FFirst)
        FFirst->Append(chunk);
    else
        FFirst = chunk;
    FCount += count;
}

template <class F> TDomSimpleXMLProp* TDomSimpleXMLProps::FirstWhere(F match) const {
    // Match is called in one place only, the attributes behind the element being the first run: the
    // compiler then inlines it, which the writer's loop over every attribute depends on.
    TDomSimpleXMLProp* items = FBehind ? BehindElement() : nullptr;
    int32_t count = FBehind;
    TChunk* next = FFirst;
    for (;;) {
        for (int32_t i = 0; i < count; ++i) {
            if (match(items[i]))
                return items + i;
        }
        if (!next)
            return nullptr;
        items = next->Items();
        count = next->Count;
        next = next->Next();
    }
}

template <class F> void TDomSimpleXMLProps::ForEach(F visit) const {
    FirstWhere([&visit](const TDomSimpleXMLProp& prop) {
        visit(prop);
        return false;
    });
}

} // namespace xml
