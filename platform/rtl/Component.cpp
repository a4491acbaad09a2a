#include "platform/rtl/Component.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/rtl/WorkTally.h"

namespace plat {

namespace {

// Erases the one entry of a list of distinct pointers; the search runs from the end, where components
// that come and go in numbers (added last, freed last first) are found at once.
void EraseLast(std::vector<TComponent*>& List, const TComponent* Item) {
    auto it = std::find(List.rbegin(), List.rend(), Item);
    TallyVisited(static_cast<size_t>(it - List.rbegin()) + 1);
    if (it != List.rend()) {
        TallyMoved(static_cast<size_t>(it - List.rbegin()));
        List.erase(std::next(it).base());
    }
}

// The alignment of each component the aligned new made, by address. Few classes need one, so a
// component's going costs the others one look at a count that is zero. Components come and go on any
// thread: the table is held by its lock, the count tells without it whether to look. Never freed:
// components of static storage go after every other static.
struct TAlignedComponents {
    std::mutex Lock;
    std::unordered_map<void*, std::size_t> Table;
    std::atomic<std::size_t> Count{0};

    void Note(void* Memory, std::align_val_t Alignment) {
        const std::lock_guard<std::mutex> hold(Lock);
        Table.emplace(Memory, static_cast<std::size_t>(Alignment));
        Count.store(Table.size(), std::memory_order_release);
    }
    // The alignment Memory was made with, forgotten from here; 0 when the aligned new did not make it.
    std::size_t Take(void* Memory) {
        // A component this thread may free was noted before it was handed here, so a zero count is
        // seen only while no such component lives.
        if (Count.load(std::memory_order_acquire) == 0)
            return 0;
        const std::lock_guard<std::mutex> hold(Lock);
        const auto it = Table.find(Memory);
        if (it == Table.end())
            return 0;
        const std::size_t alignment = it->second;
        Table.erase(it);
        Count.store(Table.size(), std::memory_order_release);
        return alignment;
    }
};

TAlignedComponents& AlignedComponents() {
    static auto* table = new TAlignedComponents;
    return *table;
}

using component_detail::tWorks;

// The components deleted while at work on this thread, in the order they were deleted, each with the
// work whose end it waits for and where it was when deleted: it has left its owner and its parent, yet
// they stay involved in the work it was part of, for the code on the stack may still read them.
struct TWaiting {
    TComponent* Component;
    const TComponentAtWork* Work;
    TComponent* FormerOwner;
    TComponent* FormerParent;
};
thread_local std::vector<TWaiting> tWaiting;

// What the end of a work takes apart, in buffers kept from one end to the next (tSpareGoing); an end met
// while another is taking its components apart (a destructor's own work) takes fresh ones.
struct TGoing {
    std::vector<TWaiting> Waiting;
    std::vector<std::pair<const TComponent*, std::size_t>> At; // each one's place in Waiting, by address
    std::vector<std::size_t> PartsLeft;                        // of each, those still to go before it
    std::vector<std::size_t> Ready;                            // a heap, the earliest deleted on top
    void Clear() noexcept {
        Waiting.clear();
        At.clear();
        PartsLeft.clear();
        Ready.clear();
    }
};
thread_local TGoing tSpareGoing;
thread_local bool tGoingInUse = false;

} // namespace

PLAT_CLASS_INFO(TComponent, TPersistent)

PLAT_PROPERTIES(TComponent) {
    // The name travels in the object header, not as a property.
    props.String("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    props.Int64("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
}

const TComponentAtWork* TComponentAtWork::OutermostInvolving(const TComponent* Component) {
    // Up from every component at work, outermost first, through owners and parent components. The two
    // part ways at any level (a form embedded in a panel of another keeps its own controls, which sit in
    // its panels), and the works share their ways up: each component is looked at once. One already seen
    // from an outer work did not lead to Component, so an inner work that reaches it need not go on.
    thread_local std::vector<const TComponentAtWork*> works;
    thread_local std::vector<const TComponent*> ahead, seen;
    works.clear();
    seen.clear();
    for (const TComponentAtWork* work = tWorks.Innermost; work; work = work->FOuter)
        works.push_back(work);
    for (auto work = works.rbegin(); work != works.rend(); ++work) {
        ahead.clear();
        ahead.push_back((*work)->FComponent);
        while (!ahead.empty()) {
            const TComponent* c = ahead.back();
            ahead.pop_back();
            if (!c || std::find(seen.begin(), seen.end(), c) != seen.end())
                continue;
            if (c == Component)
                return *work;
            seen.push_back(c);
            ahead.push_back(c->Owner());
            ahead.push_back(c->GetParentComponent());
            if (c->FWaitsFor)
                for (const TWaiting& waiting : tWaiting)
                    if (waiting.Component == c) {
                        ahead.push_back(waiting.FormerOwner);
                        ahead.push_back(waiting.FormerParent);
                        break;
                    }
        }
    }
    return nullptr;
}

void TComponentAtWork::Wait(TComponent* Component, const TComponentAtWork* Work) {
    Component->FWaitsFor = Work;
    tWaiting.push_back({Component, Work, Component->Owner(), Component->GetParentComponent()});
    tWorks.SomeWait = true;
}

void TComponentAtWork::Leave(TComponent* Component) {
    // It goes on hearing of its partners' going while it waits: its destructor then finds what it holds
    // of them gone rather than freed.
    std::vector<TPersistentRef<TComponent>> partners;
    partners.reserve(Component->FFreeNotifies.size());
    for (TComponent* partner : Component->FFreeNotifies)
        partners.emplace_back(partner);
    Component->BeforeDestruction();
    for (const TPersistentRef<TComponent>& partner : partners)
        if (TComponent* still = partner.Get())
            Component->FreeNotification(still);
}

void TComponentAtWork::DestroyWaiting(const TComponentAtWork* Work) noexcept {
    const auto destroy = [](TComponent* Component) {
        Component->FWaitsFor = nullptr;
        delete Component;
    };
    // Most often a handler freed its sender alone, and nothing else waits.
    if (tWaiting.size() == 1 && tWaiting.front().Work == Work) {
        TComponent* component = tWaiting.front().Component;
        tWaiting.clear();
        tWorks.SomeWait = false;
        destroy(component);
        return;
    }
    // Those that waited for Work come out of the list first: their going runs handlers, which may delete
    // others (to wait for outer works, or to go at once) and end inner works that take their own out,
    // with buffers of their own.
    TGoing fresh;
    TGoing& going = tGoingInUse ? fresh : tSpareGoing;
    const bool spare = !tGoingInUse;
    tGoingInUse = true;
    const ScopeGuard giveBack([&going, spare]() noexcept {
        going.Clear();
        if (spare)
            tGoingInUse = false;
    });
    const auto ofWork = [Work](const TWaiting& w) { return w.Work == Work; };
    std::copy_if(tWaiting.begin(), tWaiting.end(), std::back_inserter(going.Waiting), ofWork);
    tWaiting.erase(std::remove_if(tWaiting.begin(), tWaiting.end(), ofWork), tWaiting.end());
    tWorks.SomeWait = !tWaiting.empty();
    std::vector<TWaiting>& waiting = going.Waiting;
    const std::size_t count = waiting.size();

    // A part goes before the whole it was in, whose destructor it may still reach; otherwise in the order
    // they were deleted.
    auto& at = going.At;
    for (std::size_t i = 0; i < count; ++i)
        at.emplace_back(waiting[i].Component, i);
    const auto byAddress = [](const auto& a, const auto& b) {
        return std::less<const TComponent*>()(a.first, b.first);
    };
    std::sort(at.begin(), at.end(), byAddress);
    const auto find = [&](const TComponent* Component) -> const std::size_t* {
        const auto it =
            std::lower_bound(at.begin(), at.end(), std::pair(Component, std::size_t(0)), byAddress);
        return Component && it != at.end() && it->first == Component ? &it->second : nullptr;
    };
    const auto wholesOf = [&](const TWaiting& w, auto Each) {
        for (const TComponent* whole : {w.FormerOwner, w.FormerParent})
            if (const std::size_t* i = find(whole))
                Each(*i);
    };
    auto& partsLeft = going.PartsLeft;
    partsLeft.assign(count, 0);
    for (const TWaiting& w : waiting)
        wholesOf(w, [&](std::size_t whole) { ++partsLeft[whole]; });
    auto& ready = going.Ready;
    const auto later = std::greater<>();
    for (std::size_t i = 0; i < count; ++i)
        if (partsLeft[i] == 0)
            ready.push_back(i);
    // Waiting components of outer works keep no link to what goes now.
    for (TWaiting& other : tWaiting) {
        if (find(other.FormerOwner))
            other.FormerOwner = nullptr;
        if (find(other.FormerParent))
            other.FormerParent = nullptr;
    }
    // Ready holds indexes in rising order so far, which a heap of the smallest first may start from.
    while (!ready.empty()) {
        std::pop_heap(ready.begin(), ready.end(), later);
        const std::size_t i = ready.back();
        ready.pop_back();
        wholesOf(waiting[i], [&](std::size_t whole) {
            if (--partsLeft[whole] == 0) {
                ready.push_back(whole);
                std::push_heap(ready.begin(), ready.end(), later);
            }
        });
        destroy(std::exchange(waiting[i].Component, nullptr));
    }
    // Links make no ring; were one made, its members still go.
    for (std::size_t i = 0; i < count; ++i)
        if (waiting[i].Component)
            destroy(std::exchange(waiting[i].Component, nullptr));
}

bool IsValidIdent(const std::string& s) {
    if (s.empty())
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(s[0]))
        return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    BeforeDestruction();
    // Owned components that joined during destruction still go with us.
    if (!FComponents.empty())
        DestroyComponents();
}

bool TComponent::Going() const {
    for (const TComponent* c = this; c; c = c->FOwner)
        if (c->FWaitsFor)
            return true;
    return false;
}

void TComponent::Free() {
    delete this;
}

void* TComponent::operator new(std::size_t Size) {
    return ::operator new(Size);
}

void* TComponent::operator new(std::size_t Size, std::align_val_t Alignment) {
    void* memory = ::operator new(Size, Alignment);
    ScopeGuard giveBack([memory, Alignment] { ::operator delete(memory, Alignment); });
    AlignedComponents().Note(memory, Alignment);
    giveBack.Dismiss();
    return memory;
}

void* TComponent::operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    return ::operator new(Size, std::nothrow);
}

void* TComponent::operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept {
    try {
        return operator new(Size, Alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void TComponent::operator delete(void* Memory) noexcept {
    ::operator delete(Memory);
}

void TComponent::operator delete(void* Memory, std::align_val_t Alignment) noexcept {
    AlignedComponents().Take(Memory);
    ::operator delete(Memory, Alignment);
}

void TComponent::operator delete(void* Memory, const std::nothrow_t&) noexcept {
    operator delete(Memory);
}

void TComponent::operator delete(void* Memory, std::align_val_t Alignment, const std::nothrow_t&) noexcept {
    operator delete(Memory, Alignment);
}

void TComponent::operator delete(TComponent* Component, std::destroying_delete_t) {
    // A handler run as the component is taken apart deletes it again, or code on the stack deletes one
    // that waits for its work: it goes once.
    if (Component->FGoing || Component->FWaitsFor)
        return;
    if (const TComponentAtWork* work = TComponentAtWork::WorkToWaitFor(Component)) {
        TComponentAtWork::Wait(Component, work);
        // It leaves everything now; only the code on the stack still reads it.
        TComponentAtWork::Leave(Component);
        return;
    }
    Component->FGoing = true;
    Component->BeforeDestruction();
    // The whole object's address: the class may not be its first base.
    void* whole = dynamic_cast<void*>(Component);
    Component->~TComponent();
    if (const std::size_t alignment = AlignedComponents().Take(whole))
        ::operator delete(whole, static_cast<std::align_val_t>(alignment));
    else
        ::operator delete(whole);
}

void TComponent::BeforeDestruction() {
    const auto tellPartners = [this] {
        while (!FFreeNotifies.empty()) {
            TComponent* partner = FFreeNotifies.back();
            FFreeNotifies.pop_back();
            auto& theirs = partner->FFreeNotifies;
            theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
            partner->Notification(this, opRemove);
        }
    };
    if (FDestructionStarted) {
        // Partners linked while it waited to go (those it went on hearing of, any that took it up since)
        // hear of its going now.
        if (!FFreeNotifies.empty())
            tellPartners();
        return;
    }
    FDestructionStarted = true;
    Destroying();
    tellPartners();
    if (!FComponents.empty())
        DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
    // Every free notice went out while the component was whole; from here its destructors take it
    // apart, so whoever holds it by a reference finds it gone.
    ReleaseWatches();
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        if (!child) {
            FComponents.pop_back();
            --FComponentGaps;
            continue;
        }
        // Whether it waits is told while it still owns what it owns: its first half cuts those links.
        const TComponentAtWork* work = TComponentAtWork::WorkToWaitFor(child);
        // BeforeDestruction takes the child out of our list (telling everyone); make sure of it even if a
        // derived class got in the way, so the loop always ends.
        if (work) {
            TComponentAtWork::Wait(child, work);
            TComponentAtWork::Leave(child);
        } else {
            child->BeforeDestruction();
        }
        if (!FComponents.empty() && FComponents.back() == child)
            Remove(child);
        if (!work)
            delete child;
    }
}

void TComponent::Destroying() {
    if (FComponentState & csDestroying)
        return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents)
        if (c)
            c->Destroying();
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& NewName) const {
    if (NewName.empty())
        return;
    for (TComponent* c : FComponents) {
        if (c && c != AComponent && SameText(c->FName, NewName))
            throw EComponentError("A component named " + NewName + " already exists");
    }
}

void TComponent::SetName(const std::string& NewName) {
    if (FName == NewName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (FOwner)
        FOwner->ValidateRename(this, NewName);
    FName = NewName;
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    CloseGaps();
    return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner)
        return -1;
    FOwner->CloseGaps();
    return FOwner->SlotOf(this);
}

void TComponent::SetComponentIndex(int Value) {
    if (!FOwner)
        return;
    auto& list = FOwner->FComponents;
    int current = ComponentIndex();
    if (current < 0)
        return;
    Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
    if (Value == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + Value, this);
    const auto [from, to] = std::minmax(current, Value);
    TallyMoved(static_cast<size_t>(to - from));
    for (int i = from; i <= to; ++i)
        list[static_cast<size_t>(i)]->FOwnerSlot = i;
    FOwner->RebuildHearing();
}

int TComponent::SlotOf(const TComponent* AComponent) const {
    const int slot = AComponent->FOwnerSlot;
    if (AComponent->FOwner == this && slot >= 0 && slot < static_cast<int>(FComponents.size()) &&
        FComponents[static_cast<size_t>(slot)] == AComponent)
        return slot;
    return -1;
}

void TComponent::CloseGaps() const {
    if (FComponentGaps == 0)
        return;
    size_t kept = 0;
    for (TComponent* c : FComponents) {
        if (!c)
            continue;
        c->FOwnerSlot = static_cast<int>(kept);
        FComponents[kept++] = c;
    }
    TallyMoved(kept);
    FComponents.resize(kept);
    FComponentGaps = 0;
}

void TComponent::RebuildHearing() {
    FHearing.clear();
    FHearingUnordered = false;
    TallyVisited(FComponents.size());
    for (TComponent* c : FComponents)
        if (c && !c->FHearsOnlyPartners)
            FHearing.push_back(c);
}

void TComponent::SetHearsOnlyPartners(bool Value) {
    if (FHearsOnlyPartners == Value)
        return;
    FHearsOnlyPartners = Value;
    if (!FOwner)
        return;
    auto& hearing = FOwner->FHearing;
    if (Value) {
        EraseLast(hearing, this);
        return;
    }
    // Components come back in numbers, mostly the latest first: each takes its place at the next
    // notification rather than have the owner walk all it owns now.
    if (!hearing.empty() && hearing.back()->FOwnerSlot > FOwnerSlot)
        FOwner->FHearingUnordered = true;
    hearing.push_back(this);
}

void TComponent::Insert(TComponent* AComponent) {
    AComponent->FOwnerSlot = static_cast<int>(FComponents.size());
    FComponents.push_back(AComponent);
    if (!AComponent->FHearsOnlyPartners)
        FHearing.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    int slot = SlotOf(AComponent);
    if (slot < 0) {
        // Not where it was put: look for it, the latest first.
        const auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
        TallyVisited(static_cast<size_t>(it - FComponents.rbegin()) + 1);
        slot = it == FComponents.rend() ? -1 : static_cast<int>(FComponents.rend() - it) - 1;
    }
    if (slot >= 0) {
        FComponents[static_cast<size_t>(slot)] = nullptr;
        ++FComponentGaps;
        // Gaps at the end need no closing.
        while (!FComponents.empty() && !FComponents.back()) {
            FComponents.pop_back();
            --FComponentGaps;
        }
    }
    if (!AComponent->FHearsOnlyPartners)
        EraseLast(FHearing, AComponent);
    AComponent->FOwner = nullptr;
    AComponent->FOwnerSlot = -1;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this)
        return;
    for (const TComponent* c = this; c; c = c->FOwner) {
        if (c == AComponent)
            throw EComponentError("A component cannot own itself or one of its owners");
    }
    ValidateRename(AComponent, AComponent->FName);
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this)
        return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
    if (AName.empty())
        return nullptr;
    for (TComponent* c : FComponents) {
        if (c && SameText(c->FName, AName))
            return c;
    }
    return nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent)
        return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                        FFreeNotifies.end());
    auto& theirs = AComponent->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    if (FHearingUnordered) {
        std::sort(FHearing.begin(), FHearing.end(),
                  [](const TComponent* a, const TComponent* b) { return a->FOwnerSlot < b->FOwnerSlot; });
        FHearingUnordered = false;
    }
    // Handlers may free components, so walk by index and re-check the bounds each time.
    TallyVisited(FHearing.size());
    for (size_t i = FHearing.size(); i > 0; --i) {
        if (i - 1 < FHearing.size())
            FHearing[i - 1]->Notification(AComponent, Operation);
    }
    if (!AComponent)
        return;
    // Of the components that hear only their partners, those linked with AComponent.
    std::vector<TComponent*> partners;
    for (TComponent* p : AComponent->FFreeNotifies)
        if (p->FOwner == this && p->FHearsOnlyPartners)
            partners.push_back(p);
    const auto& links = AComponent->FFreeNotifies;
    for (auto it = partners.rbegin(); it != partners.rend(); ++it)
        // A handler before may have let go of the link, or freed the partner with it.
        if (std::find(links.begin(), links.end(), *it) != links.end())
            (*it)->Notification(AComponent, Operation);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    SetComponentStateFlags(csDesigning, Value);
    if (SetChildren) {
        for (TComponent* c : FComponents)
            if (c)
                c->SetDesigning(Value, true);
    }
}

void TComponent::SetComponentStateFlags(TComponentState Flags, bool On) {
    if (On)
        FComponentState |= Flags;
    else
        FComponentState &= ~Flags;
}

void TComponent::Loaded() {
    FComponentState &= ~csLoading;
}

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    if (!Root)
        return;
    // Copy: the callback may add components to the root (a writer never should, but be safe).
    const std::vector<TComponent*> owned = Root->FComponents;
    for (TComponent* c : owned) {
        if (!c || c == this)
            continue;
        if (c->HasParent() ? c->GetParentComponent() == this : this == Root)
            Proc(c);
    }
}

void TComponent::ReadState(TReader& Reader) {
    Reader.ReadData(this);
}

} // namespace plat
