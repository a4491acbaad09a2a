// The element tree: attributes, elements, child lists, the prolog and the document object.
#include "xml/DomSimpleXml.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/StringUtils.h"
#include "xml/DomSimpleXmlPool.h"
#include "xml/DomSimpleXmlText.h"

namespace xml {

PLAT_CLASS_INFO(TDomSimpleXMLProp, TObject)
static_assert(sizeof(TDomSimpleXMLProp) == 16, "a large document holds a great many attributes");
static_assert(sizeof(TDomSimpleXMLElemClassic) == 56, "a large document holds a great many elements");
PLAT_CLASS_INFO(TDomSimpleXMLProps, TObject)
PLAT_CLASS_INFO(TDomSimpleXMLElem, TObject)
PLAT_CLASS_INFO(TDomSimpleXMLElemClassic, TDomSimpleXMLElem)
PLAT_CLASS_INFO(TDomSimpleXMLElemText, TDomSimpleXMLElem)
PLAT_CLASS_INFO(TDomSimpleXMLElemComment, TDomSimpleXMLElem)
PLAT_CLASS_INFO(TDomSimpleXMLElemCData, TDomSimpleXMLElem)
PLAT_CLASS_INFO(TDomSimpleXMLElemHeader, TDomSimpleXMLElem)
PLAT_CLASS_INFO(TDomSimpleXMLElemDocType, TDomSimpleXMLElem)
PLAT_CLASS_INFO(TDomSimpleXMLElemSheet, TDomSimpleXMLElem)
PLAT_CLASS_INFO(TDomSimpleXMLElems, TObject)

// The root of a document: the one element that knows the document, for every element below it.
class TDomDocumentRoot final : public TDomSimpleXMLElemClassic {
public:
    explicit TDomDocumentRoot(TDomSimpleXML* document)
        : TDomSimpleXMLElemClassic(nullptr), Document(document) {
        // GetSimpleXML climbs to the topmost element and casts it to this class only when this bit
        // is set; a detached tree has no such top and yields null.
        FValue.SetSpare(FValue.Spare() | kDocumentRoot);
    }
    TDomSimpleXML* const Document;
};
PLAT_CLASS_INFO(TDomSimpleXMLElemsProlog, TObject)
PLAT_CLASS_INFO(TDomSimpleXML, TObject)
PLAT_CLASS_INFO(TDomHackSimpleXML, TDomSimpleXML)

namespace {

[[noreturn]] void IndexError(int index) {
    throw plat::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Text that is no integer reads as -1, so a caller cannot tell it from a stored -1. ReadFloat
// answers 0 in the same case.
int64_t ReadInteger(std::string_view text) {
    int64_t v;
    return TryTextToInt64(text, v) ? v : -1;
}

long double ReadFloat(std::string_view text) {
    long double v;
    return TryTextToExtended(text, v) ? v : 0;
}

} // namespace

// --- TDomPool -------------------------------------------------------------------------------------------

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
} // namespace

// Frees the raw blocks without running a destructor for what lies in them. Elements and attribute
// chunks made in the pool each hold a reference, so that the blocks outlast them.
TDomPool::~TDomPool() {
    for (void* block : FBlocks)
        std::free(block);
}

char* TDomPool::NewBlock(size_t size, size_t alignment) {
    FBlocks.reserve(FBlocks.size() + 1); // so that keeping the block cannot fail
    void* memory = nullptr;
    // posix_memalign refuses an alignment smaller than a pointer, so text blocks, which ask for 1,
    // have to take the malloc path. std::free suits both kinds.
    if (alignment <= alignof(std::max_align_t))
        memory = std::malloc(size);
    else if (::posix_memalign(&memory, alignment, size) != 0)
        memory = nullptr;
    if (!memory)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Large blocks may be backed by large pages: a big document is then first touched in a few
    // hundred steps rather than tens of thousands.
    if (size >= 2 * kHugePage) {
        // Only whole large pages inside the block are advised. A 4 MiB block starting at 1 MiB
        // ends at 5 MiB: "from" rounds up to 2 MiB, "to" rounds down to 4 MiB, and one 2 MiB page
        // remains. The result is ignored, as the call is only a hint.
        const auto start = reinterpret_cast<uintptr_t>(memory);
        const uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t to = (start + size) & ~(kHugePage - 1);
        if (to > from)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
#endif
    FBlocks.push_back(memory);
    return static_cast<char*>(memory);
}

// Hands out the current size and doubles the next one until kLargestBlock is reached. Object and
// text blocks share this counter, so a new block of either kind makes the next one larger for
// both.
size_t TDomPool::GrowBlock() {
    const size_t size = FNextBlock;
    if (FNextBlock < kLargestBlock)
        FNextBlock *= 2;
    return size;
}

// FObjects.End is the end of the current segment and also the start of the next, so a new block is
// made only when it meets FObjectsEnd exactly; block sizes must therefore be whole multiples of
// kSegment. The first word of each segment names the pool, which lets an object's address lead
// back to it.
void TDomPool::NextSegment() {
    if (FObjects.End == FObjectsEnd) {
        const size_t size = GrowBlock();
        FObjects.End = NewBlock(size, kSegment);
        FObjectsEnd = FObjects.End + size;
    }
    char* segment = FObjects.End;
    *reinterpret_cast<TDomPool**>(segment) = this;
    FObjects.Current = segment + sizeof(TDomPool*);
    FObjects.End = segment + kSegment;
}

// A size that fits an empty segment opens the next one and asks Allocate again, giving up whatever
// room the old segment had left.
void* TDomPool::AllocateBeyond(size_t size) {
    if (size <= kSegmentRoom) {
        NextSegment();
        return Allocate(size);
    }
    // A block of its own, led by the word of a segment; the current segment stays open for the
    // small objects that follow.
    char* block = NewBlock(sizeof(TDomPool*) + size, kSegment);
    *reinterpret_cast<TDomPool**>(block) = this;
    // The object begins right behind the pool word, in the first segment of the block, so its
    // start address still leads to the pool even when its later bytes lie beyond kSegment.
    return block + sizeof(TDomPool*);
}

// The unused end of the previous text block is given up. GrowBlock runs even when size exceeds its
// answer, so the doubling goes on. Text blocks carry no pool word: the element or chunk that uses
// a text holds the reference.
void TDomPool::NewTextBlock(size_t size) {
    const size_t blockSize = std::max(size, GrowBlock());
    FTexts.Current = NewBlock(blockSize, 1);
    FTexts.End = FTexts.Current + blockSize;
}

// --- TDomString -----------------------------------------------------------------------------------------

void TDomString::Assign(std::string_view value) {
    // TLong keeps the length in 32 bits; a longer text is refused before the string is touched.
    if (value.size() > UINT32_MAX)
        throw std::length_error("XML text too long");
    if (value.size() <= kInline) {
        // Copied aside first, because value may be a view of this string's own inline bytes.
        char copy[kInline];
        if (!value.empty())
            std::memcpy(copy, value.data(), value.size());
        SetShort(copy, value.size(), false);
        return;
    }
    // The new text is complete before SetLong puts it in place, so value may point into the old
    // one, and a failed allocation leaves the string as it was.
    auto* text = static_cast<TLong*>(::operator new(sizeof(TLong) + value.size()));
    text->Size = static_cast<uint32_t>(value.size());
    std::memcpy(text + 1, value.data(), value.size());
    SetLong(text, true);
}

// Puts a long text into the pool; without a pool, or when the text fits inline, Assign does the
// work. The string itself takes no pool reference, so its element or chunk must hold one.
void TDomString::AssignIn(std::string_view value, TDomPool* pool) {
    if (!pool || value.size() <= kInline) {
        Assign(value);
        return;
    }
    if (value.size() > UINT32_MAX)
        throw std::length_error("XML text too long");
    // Pool texts are eight-byte aligned like heap ones: the tag bits of the address stay clear.
    auto* text = reinterpret_cast<TLong*>(pool->AllocateText(sizeof(TLong) + value.size()));
    text->Size = static_cast<uint32_t>(value.size());
    std::memcpy(text + 1, value.data(), value.size());
    // false marks a text that belongs to the pool, where Assign passes true for one of its own on
    // the heap.
    SetLong(text, false);
}

// --- TDomSimpleXMLProp ---------------------------------------------------------------------------------

int64_t TDomSimpleXMLProp::IntValue() const {
    return ReadInteger(FValue.View());
}
bool TDomSimpleXMLProp::BoolValue() const {
    return TextToBoolean(FValue.View(), false);
}
long double TDomSimpleXMLProp::FloatValue() const {
    return ReadFloat(FValue.View());
}

// An attribute stores no owner, only its index, and finds the owner from its own address, so it
// must never be moved. From kBehindElement up, it sits directly behind its element: the third such
// attribute goes back 2 * 16 bytes to the first and 56 more to the element. Otherwise the chunk
// header lies just before the chunk's first item, and the last chunk's Link holds the owner with
// its lowest bit set.
TDomSimpleXMLProps* TDomSimpleXMLProp::Parent() const {
    const uint32_t index = Index();
    if (index >= kBehindElement) {
        const char* element =
            reinterpret_cast<const char*>(this - (index - kBehindElement)) - sizeof(TDomSimpleXMLElemClassic);
        return &reinterpret_cast<TDomSimpleXMLElem*>(const_cast<char*>(element))->Properties();
    }
    const auto* chunk = reinterpret_cast<const TDomSimpleXMLProps::TChunk*>(this - index) - 1;
    while (const TDomSimpleXMLProps::TChunk* next = chunk->Next())
        chunk = next;
    return reinterpret_cast<TDomSimpleXMLProps*>(chunk->Link & ~uintptr_t(1));
}

void TDomSimpleXMLProp::SetQualifiedName(std::string_view nameSpace, std::string_view name) {
    // A namespace that long is found by its ":" (see NameSpaceSize); one of its own after that point
    // cannot be told from it.
    if (nameSpace.size() >= kLongNameSpace && nameSpace.find(':', kLongNameSpace) != std::string_view::npos)
        throw EDomError("Invalid XML namespace: too long to hold a \":\"");
    // Called after the check, so a refused namespace changes nothing, and before the assignment,
    // so that a heap text made by it is sure to be destroyed in FreeItems.
    Parent()->Changed();
    if (nameSpace.empty()) {
        FName.Assign(name);
    } else {
        // Namespace and name share one string, and only the length of the first part is kept
        // beside it: "xs" and "int" become "xs:int" with size 2.
        FName.Assign(std::string(nameSpace) + ':' + std::string(name));
    }
    SetNameSpaceSize(nameSpace.size());
}

void TDomSimpleXMLProp::SetName(std::string_view value) {
    SetQualifiedName(std::string(NameSpace()), value);
}
void TDomSimpleXMLProp::SetValue(std::string_view value) {
    Parent()->Changed();
    FValue.Assign(value);
}
void TDomSimpleXMLProp::SetNameSpace(std::string_view value) {
    SetQualifiedName(value, std::string(Name()));
}

// --- TDomSimpleXMLProps --------------------------------------------------------------------------------

TDomSimpleXMLProps::~TDomSimpleXMLProps() {
    FreeItems();
}

// Needed before an attribute text is replaced: the new one may lie on the heap, and FreeItems runs
// the attributes' destructors only when FOwnsTexts is set.
void TDomSimpleXMLProps::Changed() {
    FOwnsTexts = true;
    Parent()->MarkChanged();
}

void TDomSimpleXMLProps::Clear() {
    Parent()->MarkChanged();
    FreeItems();
}

// Attributes whose texts own no memory are dropped without destructors, which spares touching each
// of them. FCreated stays as it is, so after a clear Item raises an index error where a list that
// never had an attribute returns null.
void TDomSimpleXMLProps::FreeItems() {
    // The memory behind the element goes with the element.
    if (FOwnsTexts) {
        TDomSimpleXMLProp* items = BehindElement();
        for (int i = 0; i < FBehind; ++i)
            items[i].~TDomSimpleXMLProp();
    }
    FBehind = 0;
    for (TChunk* c = FFirst; c;) {
        // Read before the chunk is given up, since the link lies in the chunk's own memory.
        TChunk* next = c->Next();
        if (FOwnsTexts) {
            TDomSimpleXMLProp* items = c->Items();
            for (int32_t i = 0; i < c->Count; ++i)
                items[i].~TDomSimpleXMLProp();
        }
        // A heap chunk is deleted; a kOwnPool chunk gives back the reference AppendEmpty took for
        // it. Other kinds of chunk hold nothing of their own to return.
        if (c->Memory == TChunk::kHeap)
            ::operator delete(c);
        else if (c->Memory == TChunk::kOwnPool)
            c->PoolWord()->Release();
        c = next;
    }
    FFirst = nullptr;
    FCount = 0;
    FOwnsTexts = false;
}

// Chunks are added and never regrown, so attributes already handed out keep their address. Without
// a pool and with reserve 0 the capacities run 2, 4, 8: the third attribute opens the second chunk
// and the seventh opens the third. The cap keeps each index within what an attribute can store.
TDomSimpleXMLProp* TDomSimpleXMLProps::AppendEmpty(int reserve, TDomPool* pool) {
    Parent()->MarkChanged();
    FCreated = true;
    TChunk* last = FFirst;
    while (last && last->Next())
        last = last->Next();
    if (!last || last->Count == last->Capacity) {
        const int capacity =
            std::min(std::max(reserve, last ? last->Capacity * 2 : 2), int(TDomSimpleXMLProp::kMaxIndex + 1));
        const auto kind = pool ? TChunk::kOwnPool : TChunk::kHeap;
        const size_t bytes = TChunk::Bytes(static_cast<size_t>(capacity), kind);
        static_assert(sizeof(TChunk) % alignof(TDomSimpleXMLProp) == 0);
        void* memory = pool ? pool->Allocate(bytes) : ::operator new(bytes);
        // A new chunk starts as the end of the chain, its Link naming the owner. Linking it below
        // overwrites the owner mark in the former last chunk, so exactly one chunk carries the
        // mark.
        auto* chunk = new (memory) TChunk{TChunk::EndOf(this), 0, static_cast<uint32_t>(capacity), kind};
        if (pool) {
            chunk->PoolWord() = pool;
            pool->AddRef();
        }
        if (last)
            last->Link = reinterpret_cast<uintptr_t>(chunk);
        else
            FFirst = chunk;
        last = chunk;
    }
    // The index counts from the start of this chunk, not of the whole list, because Parent() uses
    // it to step back to the chunk header.
    TDomSimpleXMLProp* prop =
        new (last->Items() + last->Count) TDomSimpleXMLProp(static_cast<uint32_t>(last->Count));
    ++last->Count;
    ++FCount;
    return prop;
}

// Does not look for an attribute of the same name, so a second one can be added; Find then answers
// the first.
TDomSimpleXMLProp* TDomSimpleXMLProps::Add(std::string_view name, std::string_view value) {
    // The chunk holds a reference to the pool, so the texts may live there too.
    TDomSimpleXML* doc = Parent()->GetSimpleXML();
    TDomPool* pool = doc ? doc->BuildPool() : nullptr;
    // A pool never takes back a chunk that grew out of room, so a built element starts with room for
    // the few attributes elements mostly have.
    TDomSimpleXMLProp* prop = AppendEmpty(pool ? 4 : 0, pool);
    // Set before the texts are stored, since without a pool a long one goes to the heap.
    FOwnsTexts = true;
    prop->FName.AssignIn(name, pool);
    prop->FValue.AssignIn(value, pool);
    return prop;
}

TDomSimpleXMLProp* TDomSimpleXMLProps::AddInteger(std::string_view name, int64_t value) {
    return Add(name, plat::IntToStr(value));
}

TDomSimpleXMLProp* TDomSimpleXMLProps::AddBoolean(std::string_view name, bool value) {
    return Add(name, BooleanToText(value));
}

// Attributes behind the element come first, then the chunks in order. With two behind it and
// chunks holding 2 and 4, index 5 becomes 3, then 1 after the first chunk: the second item of the
// second chunk.
TDomSimpleXMLProp* TDomSimpleXMLProps::Item(int index) const {
    if (!FCreated)
        return nullptr;
    if (index < 0 || index >= FCount)
        IndexError(index);
    if (index < FBehind)
        return BehindElement() + index;
    index -= FBehind;
    for (TChunk* c = FFirst; c; c = c->Next()) {
        if (index < c->Count)
            return c->Items() + index;
        index -= c->Count;
    }
    return nullptr;
}

// Compares the name without its namespace, so an attribute with namespace "xlink" and name "href"
// is found as "href".
TDomSimpleXMLProp* TDomSimpleXMLProps::Find(std::string_view name) const {
    return FirstWhere([name](const TDomSimpleXMLProp& prop) { return SameName(prop.Name(), name); });
}

TDomSimpleXMLProp* TDomSimpleXMLProps::ItemByName(std::string_view name) {
    return ItemByNameOrCreate(name, {});
}

// A missing attribute is added only when the element hangs in a document whose options hold
// sxoAutoCreate; otherwise the answer is null and callers must check for it.
TDomSimpleXMLProp* TDomSimpleXMLProps::ItemByNameOrCreate(std::string_view name, std::string_view value) {
    if (TDomSimpleXMLProp* prop = Find(name))
        return prop;
    TDomSimpleXML* doc = Parent()->GetSimpleXML();
    if (doc && (doc->Options() & sxoAutoCreate))
        return Add(name, value);
    return nullptr;
}

// With sxoAutoCreate this read changes the tree: a missing attribute is added with def as its
// value.
std::string TDomSimpleXMLProps::ValueOf(std::string_view name, std::string_view def) {
    TDomSimpleXMLProp* prop = ItemByNameOrCreate(name, def);
    return std::string(prop ? prop->Value() : def);
}

// --- TDomSimpleXMLElem ---------------------------------------------------------------------------------

void* TDomSimpleXMLElem::operator new(size_t size) {
    // A mark left by a pool allocation whose element was never made must not reach this one.
    tMadeInPool = nullptr;
    return ::operator new(size);
}

// A destroying delete receives the element still alive, so it has to run the destructor itself.
// For a pool element it then gives back one reference; the memory goes with the pool.
void TDomSimpleXMLElem::operator delete(TDomSimpleXMLElem* e, std::destroying_delete_t) {
    if (!e)
        return;
    // Where the memory came from is known only while the element lives.
    TDomPool* pool = e->FValue.Spare() & kInPool ? TDomPool::Of(e) : nullptr;
    e->~TDomSimpleXMLElem();
    if (pool)
        pool->Release();
    else
        ::operator delete(e);
}

void TDomSimpleXMLElem::operator delete(void* memory) {
    ::operator delete(memory);
}

// The language calls this form when a constructor throws after a pool allocation; it returns the
// reference that the allocation took.
void TDomSimpleXMLElem::operator delete(void*, TDomPool* pool) {
    pool->Release();
}

// Whoever empties a whole list clears each element's container first, so this notice, with its
// search through the list, is skipped there.
TDomSimpleXMLElem::~TDomSimpleXMLElem() {
    // A freed element must not stay behind in a list as a dangling entry.
    if (TDomSimpleXMLElems* list = Container())
        list->Notify(this, dxoRemove);
    FreeChildren();
}

// Frees the subtree below this element without recursion, so any depth is safe.
void TDomSimpleXMLElem::FreeChildren() {
    if (!FItems || FItems->FList.empty())
        return;
    // Whole child lists are taken over and freed front to back, the elements a few steps ahead (and
    // their attributes a little later) fetched early: a large tree does not fit in the caches.
    if (FItems->FLeafPool) {
        FItems->ReleaseLeaves();
        return;
    }
    std::vector<std::vector<TDomSimpleXMLElem*>> pending;
    pending.push_back(std::move(FItems->FList));
    FItems->FList.clear();
    // Must run while the elements still live, because it resets the mark in every keyed one.
    FItems->ForgetKeys();
    constexpr size_t kAhead = 8;
    while (!pending.empty()) {
        std::vector<TDomSimpleXMLElem*> list = std::move(pending.back());
        pending.pop_back();
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                __builtin_prefetch(list[i + kAhead]);
            if (i + kAhead / 2 < n)
                __builtin_prefetch(list[i + kAhead / 2]->FProps.FFirst);
            // The child's own list is moved to pending before the child is deleted, so its
            // destructor finds no children and does not recurse. A parent thus goes before its
            // children, which is also what lets its key map, dropped with it, still write to them.
            TDomSimpleXMLElem* e = list[i];
            if (e->FItems && e->FItems->FLeafPool) {
                e->FItems->ReleaseLeaves();
            } else if (e->FItems && !e->FItems->FList.empty()) {
                pending.push_back(std::move(e->FItems->FList));
                e->FItems->FList.clear();
            }
            e->SetContainer(nullptr);
            delete e;
        }
    }
}

// The usual container, the parent's child list, costs a single bit, kInParentList, and is reached
// through FParent. Any other list is remembered in FElementContainer of the element's own child
// list.
void TDomSimpleXMLElem::SetContainerElsewhere(TDomSimpleXMLElems* list) {
    // A null list leaves FParent unread, which matters in FreeChildren, where the parent may
    // already be deleted.
    const bool inParentList = list && FParent && FParent->FItems.get() == list;
    // Rare: another list is kept by a child list of the element's own, made now. The list the element
    // sits in until now must then not be freed in one step (see TDomSimpleXMLElems::FLeafPool), which
    // would not free that one.
    const bool elsewhere = list && !inParentList;
    if (elsewhere && !FItems) {
        MarkChanged();
        FItems = std::make_unique<TDomSimpleXMLElems>(this);
    }
    const uint16_t spare = FValue.Spare();
    FValue.SetSpare(static_cast<uint16_t>(inParentList ? spare | kInParentList : spare & ~kInParentList));
    if (FItems)
        FItems->FElementContainer = elsewhere ? list : nullptr;
}

// Changes only the stored text. Telling the list through MarkChanged and keeping the key right are
// left to the callers.
void TDomSimpleXMLElem::SetQualifiedName(std::string_view nameSpace, std::string_view name) {
    // A namespace that long is found by its ":" (see NameSpaceSize); one of its own after that point
    // cannot be told from it.
    if (nameSpace.size() >= kLongNameSpace && nameSpace.find(':', kLongNameSpace) != std::string_view::npos)
        throw EDomError("Invalid XML namespace: too long to hold a \":\"");
    if (nameSpace.empty())
        FName.Assign(name);
    else
        FName.Assign(std::string(nameSpace) + ':' + std::string(name));
    SetNameSpaceSize(nameSpace.size());
}

// An empty name or the present one is ignored, so a name can be replaced but not removed.
void TDomSimpleXMLElem::SetName(std::string_view value) {
    if (value.empty() || value == Name())
        return;
    MarkChanged();
    TDomSimpleXMLElems* list = Container();
    if (!list) {
        SetQualifiedName(std::string(NameSpace()), value);
        return;
    }
    // Only a named element in its parent's list is re-keyed; any other keeps the key it had.
    const bool rename = FParent && !Name().empty() && FParent->FItems.get() == list;
    // Taken before the name changes, since an element without a key of its own uses its name as
    // key. An element "a" in its parent's list renamed to "b" gets key "b"; one added while
    // unnamed keeps the empty key, and SetKey then stores that as differing from the name.
    const std::string key(rename ? value : list->KeyOf(this));
    SetQualifiedName(std::string(NameSpace()), value);
    list->SetKey(this, key);
}

void TDomSimpleXMLElem::SetNameSpace(std::string_view value) {
    MarkChanged();
    SetQualifiedName(value, std::string(Name()));
}

void TDomSimpleXMLElem::SetValue(std::string_view value) {
    MarkChanged();
    FValue.Assign(value);
}

std::string TDomSimpleXMLElem::FullName() const {
    return std::string(FName.View());
}

// The list is made on first use. It is heap memory, so MarkChanged comes first, as in
// SetContainerElsewhere: freeing the surrounding list in one step would miss it.
TDomSimpleXMLElems& TDomSimpleXMLElem::Items() {
    if (!FItems) {
        MarkChanged();
        FItems = std::make_unique<TDomSimpleXMLElems>(this);
    }
    return *FItems;
}

bool TDomSimpleXMLElem::HasItems() const {
    return FItems && !FItems->FList.empty();
}

// Counts the element itself too: a leaf gives 1, an element with two leaves gives 3. The explicit
// stack keeps deep trees from exhausting the call stack.
int TDomSimpleXMLElem::ChildsCount() const {
    int count = 0;
    std::vector<const TDomSimpleXMLElem*> pending{this};
    while (!pending.empty()) {
        const TDomSimpleXMLElem* e = pending.back();
        pending.pop_back();
        ++count;
        if (e->FItems)
            pending.insert(pending.end(), e->FItems->FList.begin(), e->FItems->FList.end());
    }
    return count;
}

// Costs one step per level. The answer is null for an element whose topmost ancestor is not a
// document root.
TDomSimpleXML* TDomSimpleXMLElem::GetSimpleXML() const {
    const TDomSimpleXMLElem* e = this;
    while (e->FParent)
        e = e->FParent;
    return e->FValue.Spare() & kDocumentRoot ? static_cast<const TDomDocumentRoot*>(e)->Document : nullptr;
}

// Drops children and attributes; name and value stay.
void TDomSimpleXMLElem::Clear() {
    MarkChanged();
    FreeChildren();
    FProps.Clear();
}

// Climbs from other towards the top, so the cost is its depth, not the size of this subtree. An
// element lies in its own subtree; null lies in none.
bool TDomSimpleXMLElem::IsInSubtree(const TDomSimpleXMLElem* other) const {
    for (const TDomSimpleXMLElem* e = other; e; e = e->FParent) {
        if (e == this)
            return true;
    }
    return false;
}

int64_t TDomSimpleXMLElem::IntValue() const {
    return ReadInteger(FValue.View());
}
void TDomSimpleXMLElem::SetIntValue(int64_t value) {
    MarkChanged();
    FValue.Assign(plat::IntToStr(value));
}
bool TDomSimpleXMLElem::BoolValue() const {
    return TextToBoolean(FValue.View(), false);
}
void TDomSimpleXMLElem::SetBoolValue(bool value) {
    MarkChanged();
    FValue.Assign(BooleanToText(value));
}
long double TDomSimpleXMLElem::FloatValue() const {
    return ReadFloat(FValue.View());
}
void TDomSimpleXMLElem::SetFloatValue(double value) {
    MarkChanged();
    FValue.Assign(plat::FloatToStr(value));
}

// Adds the source's attributes to those already present, so Assign clears first. An empty source
// name leaves the current one, because SetName ignores it.
void TDomSimpleXMLElem::AssignData(const TDomSimpleXMLElem& source) {
    MarkChanged();
    SetName(source.Name());
    FValue.Assign(source.Value());
    source.FProps.ForEach([this](const TDomSimpleXMLProp& prop) { FProps.Add(prop.Name(), prop.Value()); });
}

void TDomSimpleXMLElem::Assign(const TDomSimpleXMLElem* source) {
    if (source == this)
        return;
    // Clearing first would free a source that lies inside this subtree: copy it out of the way.
    std::unique_ptr<TDomSimpleXMLElem> detached;
    if (source && IsInSubtree(source)) {
        // The detached copy has no parent and does not contain source, so the nested Assign does
        // not come back to this branch.
        detached.reset(source->CreateNew(nullptr));
        detached->Assign(source);
        source = detached.get();
    }
    // A null source therefore just clears the element.
    Clear();
    if (!source)
        return;
    AssignData(*source);
    // Walks the tree with a stack instead of recursion. Each child list is copied front to back in
    // one go, so sibling order is kept although the stack takes the last one first.
    std::vector<std::pair<const TDomSimpleXMLElem*, TDomSimpleXMLElem*>> pending{{source, this}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        if (!from->FItems)
            continue;
        for (const TDomSimpleXMLElem* child : from->FItems->FList) {
            // Named before it is added, so that its name is its key.
            TDomSimpleXMLElem* copy = child->CreateNew(to);
            copy->AssignData(*child);
            to->Items().Append(copy);
            pending.emplace_back(child, copy);
        }
    }
}

// Assign copies children through CreateNew, so each copy keeps its own class: a comment stays a
// comment. The copies are made on the heap, even when the source lies in a pool.
TDomSimpleXMLElem* TDomSimpleXMLElemClassic::CreateNew(TDomSimpleXMLElem* parent) const {
    return new TDomSimpleXMLElemClassic(parent);
}
TDomSimpleXMLElem* TDomSimpleXMLElemText::CreateNew(TDomSimpleXMLElem* parent) const {
    return new TDomSimpleXMLElemText(parent);
}
TDomSimpleXMLElem* TDomSimpleXMLElemComment::CreateNew(TDomSimpleXMLElem* parent) const {
    return new TDomSimpleXMLElemComment(parent);
}
TDomSimpleXMLElem* TDomSimpleXMLElemCData::CreateNew(TDomSimpleXMLElem* parent) const {
    return new TDomSimpleXMLElemCData(parent);
}
TDomSimpleXMLElem* TDomSimpleXMLElemHeader::CreateNew(TDomSimpleXMLElem* parent) const {
    return new TDomSimpleXMLElemHeader(parent);
}
TDomSimpleXMLElem* TDomSimpleXMLElemDocType::CreateNew(TDomSimpleXMLElem* parent) const {
    return new TDomSimpleXMLElemDocType(parent);
}
TDomSimpleXMLElem* TDomSimpleXMLElemSheet::CreateNew(TDomSimpleXMLElem* parent) const {
    return new TDomSimpleXMLElemSheet(parent);
}

void TDomSimpleXMLElemHeader::AssignData(const TDomSimpleXMLElem& source) {
    TDomSimpleXMLElem::AssignData(source);
    // The declaration's own fields exist only in a header; from any other element just the common
    // data is taken.
    if (auto* header = dynamic_cast<const TDomSimpleXMLElemHeader*>(&source)) {
        FStandalone = header->FStandalone;
        FEncoding = header->FEncoding;
        FVersion = header->FVersion;
    }
}

// --- TDomSimpleXMLElems --------------------------------------------------------------------------------

TDomSimpleXMLElems::~TDomSimpleXMLElems() {
    Clear();
}

// Frees a list of pool-built leaves without visiting them: FLeafRefs references are given back in
// one call and no destructor runs. This is correct only while no element of the list owns heap
// memory, which is why changes to an element withdraw FLeafPool.
void TDomSimpleXMLElems::ReleaseLeaves() {
    TDomPool* pool = FLeafPool;
    const int64_t refs = FLeafRefs;
    FLeafPool = nullptr;
    FLeafRefs = 0;
    FList.clear();
    ForgetKeys();
    // Last, because it may free the pool and with it the elements that ForgetKeys still writes to.
    pool->Release(refs);
}

void TDomSimpleXMLElems::ForgetKeys() {
    if (!FKeys)
        return;
    // The marks must go with the map: a marked element is taken to have an entry there.
    for (auto& [element, key] : *FKeys)
        const_cast<TDomSimpleXMLElem*>(element)->SetKeyed(false);
    FKeys.reset();
}

// The map holds only keys that differ from the element's name. An "item" given the key "x" gets an
// entry and the mark; given the key "item" again it loses both.
void TDomSimpleXMLElems::SetKey(TDomSimpleXMLElem* value, std::string_view key) {
    if (key == value->Name()) {
        if (value->Keyed()) {
            FKeys->erase(value);
            value->SetKeyed(false);
        }
        return;
    }
    if (!FKeys)
        FKeys = std::make_unique<std::unordered_map<const TDomSimpleXMLElem*, std::string>>();
    (*FKeys)[value] = key;
    value->SetKeyed(true);
}

// Changes the key the element is found by, not its name, and ignores an element of another list.
void TDomSimpleXMLElems::Rename(TDomSimpleXMLElem* value, std::string_view name) {
    if (value && value->Container() == this)
        SetKey(value, name);
}

void TDomSimpleXMLElems::Clear() {
    if (FLeafPool) {
        ReleaseLeaves();
        return;
    }
    ForgetKeys();
    std::vector<TDomSimpleXMLElem*> items;
    // The list is emptied before the first delete, and each element forgets its container, so no
    // destructor calls back to search or change it.
    items.swap(FList);
    for (TDomSimpleXMLElem* e : items) {
        e->SetContainer(nullptr);
        delete e;
    }
}

// Both paths name the element before Append, so that its name is its key and no map entry is
// needed. The pool is used only if the parent leads to a document that has one.
TDomSimpleXMLElemClassic* TDomSimpleXMLElems::Add(std::string_view name, std::string_view value) {
    TDomSimpleXML* doc = FParent ? FParent->GetSimpleXML() : nullptr;
    if (TDomPool* pool = doc ? doc->BuildPool() : nullptr) {
        // The element holds a reference to the pool, so its texts may live there too.
        auto* e = new (pool) TDomSimpleXMLElemClassic(FParent);
        e->FName.AssignIn(name, pool);
        e->FValue.AssignIn(value, pool);
        Append(e);
        return e;
    }
    auto* e = new TDomSimpleXMLElemClassic(FParent);
    e->SetName(name);
    e->FValue.Assign(value);
    Append(e);
    return e;
}

// Moves the element here and takes ownership; null is passed through. Adding an element to the
// list it is already in moves it to the end. Both checks come before any change, so a refused
// element stays where it was.
TDomSimpleXMLElem* TDomSimpleXMLElems::AddChild(TDomSimpleXMLElem* value) {
    if (!value)
        return nullptr;
    if (value->OwnedByDocument())
        throw EDomError("Invalid XML Element: the root and the prolog items belong to their document");
    // True when value is the parent of this list or one of its ancestors, which would close a
    // ring.
    if (value->IsInSubtree(FParent))
        throw EDomError("Invalid XML Element: an element cannot be added below itself");
    // Leaving the old list has to precede the new FParent, through which an element with
    // kInParentList finds that list.
    if (TDomSimpleXMLElems* list = value->Container())
        list->Notify(value, dxoRemove);
    value->FParent = FParent;
    Append(value);
    return value;
}

// An insert notice only records the container and leaves FList alone. A removal takes the element
// out without deleting it, so ownership passes to the caller.
void TDomSimpleXMLElems::Notify(TDomSimpleXMLElem* value, TDomSimpleXMLOperation operation) {
    if (!value)
        return;
    if (operation == dxoInsert) {
        value->SetContainer(this);
        return;
    }
    if (value->Container() != this)
        return;
    // The reference count kept for one-step freeing no longer fits the list, so its elements are
    // from now on freed one by one.
    FLeafPool = nullptr;
    SetKey(value, value->Name());
    // Removal from the end is the common case (an element just added being moved on).
    auto it = std::find(FList.rbegin(), FList.rend(), value);
    if (it != FList.rend())
        FList.erase(std::next(it).base());
    value->SetContainer(nullptr);
}

// With three children, 0 to 2 are answered, 3 and negative indexes raise an error, and 4 or more
// give null. A list not yet created gives null for every index.
TDomSimpleXMLElem* TDomSimpleXMLElems::Item(int index) const {
    if (!FCreated || index > Count())
        return nullptr;
    if (index < 0 || index == Count())
        IndexError(index);
    return FList[index];
}

// Searches by key rather than name and answers the first match. As with attributes, a missing
// element is added only under sxoAutoCreate.
TDomSimpleXMLElem* TDomSimpleXMLElems::ItemByNameOrCreate(std::string_view name, std::string_view value) {
    for (TDomSimpleXMLElem* e : FList) {
        if (SameName(KeyOf(e), name))
            return e;
    }
    TDomSimpleXML* doc = FParent ? FParent->GetSimpleXML() : nullptr;
    if (doc && (doc->Options() & sxoAutoCreate))
        return Add(name, value);
    return nullptr;
}

// --- TDomSimpleXMLElemsProlog --------------------------------------------------------------------------

TDomSimpleXMLElemsProlog::~TDomSimpleXMLElemsProlog() {
    Clear();
}

void TDomSimpleXMLElemsProlog::Clear() {
    std::vector<TDomSimpleXMLElem*> items;
    items.swap(FList);
    for (TDomSimpleXMLElem* e : items)
        delete e;
}

void TDomSimpleXMLElemsProlog::Append(TDomSimpleXMLElem* value) {
    // Makes AddChild refuse the item, which would otherwise end up with two owners.
    value->SetOwnedByDocument();
    FList.push_back(value);
}

TDomSimpleXMLElem* TDomSimpleXMLElemsProlog::Item(int index) const {
    if (index < 0 || index >= Count())
        IndexError(index);
    return FList[index];
}

TDomSimpleXMLElemHeader* TDomSimpleXMLElemsProlog::Header() const {
    for (TDomSimpleXMLElem* e : FList) {
        if (e->Kind() == TDomSimpleXMLElem::TKind::Header)
            return static_cast<TDomSimpleXMLElemHeader*>(e);
    }
    return nullptr;
}

// Unlike Header, which answers null, this makes a missing declaration, so a mere query should not
// call it: FileIsUtf8 uses Header.
TDomSimpleXMLElemHeader* TDomSimpleXMLElemsProlog::FindHeader() {
    if (TDomSimpleXMLElemHeader* header = Header())
        return header;
    // At the front: a declaration after other items would make the file no XML for other readers.
    auto* header = new TDomSimpleXMLElemHeader(nullptr);
    header->SetName("xml");
    header->SetOwnedByDocument();
    FList.insert(FList.begin(), header);
    return header;
}

// --- TDomSimpleXML -------------------------------------------------------------------------------------

TDomSimpleXML::TDomSimpleXML()
    : FRoot(std::make_unique<TDomDocumentRoot>(this)), FProlog(std::make_unique<TDomSimpleXMLElemsProlog>()) {
    // Like the prolog items, the root must not be moved into another tree, since FRoot deletes it.
    FRoot->SetOwnedByDocument();
}

TDomSimpleXML::~TDomSimpleXML() {
    // Nodes built in the pool may outlive the document elsewhere; each holds its own reference.
    if (FBuildPool)
        FBuildPool->Release();
}

// Calling it again does nothing. Elements made before stay on the heap, so a tree may mix both
// kinds; each element's own mark tells how to free it. The reference taken here is returned by the
// destructor.
void TDomSimpleXML::UseBuildPool() {
    if (FBuildPool)
        return;
    FBuildPool = new TDomPool;
    FBuildPool->AddRef();
}

void TDomSimpleXML::SetFileName(const std::string& value) {
    // Stored before loading, so the new name stays even when LoadFromFile throws.
    FFileName = value;
    LoadFromFile(value);
}

void TDomSimpleXML::SetIndentString(std::string_view value) {
    // An empty string passes this test too and turns the indentation text off.
    if (std::all_of(value.begin(), value.end(), [](char c) { return c == ' ' || c == '\t'; }))
        FIndentString = value;
}

bool TDomSimpleXML::FileIsUtf8() const {
    TDomSimpleXMLElemHeader* header = FProlog->Header();
    return header && IsUtf8EncodingName(header->Encoding());
}

// The handler runs first and the built-in encoding then works on its result. With both options
// set, sxoAutoEncodeValue wins.
void TDomSimpleXML::EncodeValue(std::string& value) {
    if (OnEncodeValue)
        OnEncodeValue(this, value);
    if (FOptions & sxoAutoEncodeValue) {
        // Scanned as unsigned bytes, so that 0x80 and above compare as such where char is signed.
        // A value with nothing to encode is left alone.
        for (unsigned char c : value) {
            if (c >= 0x80 || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>') {
                value = EncodeXmlText(value);
                // Needed as well as quick: the assignment replaced the text this loop was walking
                // through.
                break;
            }
        }
    } else if (FOptions & sxoAutoEncodeEntity) {
        if (value.find_first_of("\"&'<>") != std::string::npos)
            value = EncodeEntities(value);
    }
}

// The mirror of EncodeValue: the built-in decoding comes first, so the handler sees decoded text.
void TDomSimpleXML::DecodeValue(std::string& value) {
    if (FOptions & sxoAutoEncodeValue)
        DecodeXmlText(value);
    else if (FOptions & sxoAutoEncodeEntity)
        DecodeEntities(value);
    if (OnDecodeValue)
        OnDecodeValue(this, value);
}

void TDomSimpleXML::DoLoadProgress(int64_t position, int64_t total) {
    if (OnLoadProgress)
        OnLoadProgress(this, position, total);
}

void TDomSimpleXML::DoSaveProgress() {
    // Counted even without a handler, so one attached during a save still gets the right position.
    ++FSaveCount;
    if (OnSaveProgress)
        OnSaveProgress(this, FSaveCount, FSaveTotal);
}

void TDomSimpleXML::DoTagParsed(const std::string& name) {
    if (OnTagParsed)
        OnTagParsed(this, name);
}

void TDomSimpleXML::DoValueParsed(const std::string& name, const std::string& value) {
    if (OnValueParsed)
        OnValueParsed(this, name, value);
}

} // namespace xml
