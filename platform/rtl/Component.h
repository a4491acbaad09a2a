// The component: a named persistent object that owns other components, frees them with itself, tells
// interested components when one goes away, and is built from and written to component streams.
//
// Threads: any thread may make and free components, as a worker reads a document into one of its own.
// A component shares no state with the components of other threads; what it reaches (those it owns, its
// owner, its free-notification partners, links to it) belongs to the thread that uses it, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/ScopeGuard.h"

namespace plat {

class TReader;
class TComponentAtWork;

enum TOperation { opInsert, opRemove };

// ComponentState is a set of these flags: `if (ComponentState() & csLoading)`.
enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,    // built from a stream; cleared by Loaded
    csReading = 1u << 1,    // its own properties are being read
    csWriting = 1u << 2,    // being written to a stream
    csDestroying = 1u << 3, // on its way out; do not start new work
    csDesigning = 1u << 4,  // edited in a designer rather than running
    csAncestor = 1u << 5,   // read from an ancestor's stream
    csUpdating = 1u << 6,   // between Updating and Updated
    csFixups = 1u << 7,     // has component references still to be resolved
};
using TComponentState = uint32_t;

using TGetChildProc = std::function<void(class TComponent* Child)>;

class TComponent : public TPersistent {
    PLAT_CLASS(TComponent)
public:
    // The owner (may be null) takes the new component into its list and frees it with itself.
    explicit TComponent(TComponent* AOwner);
    // Destroying a component frees the components it owns, takes it out of its owner's list and tells
    // its free-notification partners. Prefer Free() (or call BeforeDestruction() first thing in a
    // destructor): then partners and owned components see the component with its full class.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // The same as delete.
    void Free();
    // Every delete of a component (Free, an owner freeing what it owns, a unique_ptr) comes here. The
    // first half of destruction (BeforeDestruction: the free notices, the emptying of every reference,
    // leaving the owner and, for a control, its parent and the screen) runs before the first destructor
    // of the object, so that no destructor's work can be seen through a reference that still reads the
    // object as there. A component at work (see TComponentAtWork), or one that owns or holds a component
    // at work, has that first half done at once; its destructors and its memory wait until the work that
    // involved it on this thread is done. Deleting it again meanwhile changes nothing.
    void operator delete(TComponent* Component, std::destroying_delete_t);
    // A class with a member aligned past what plain new gives is made by the aligned new: these keep
    // the alignment it was made with, so that every delete of it (through any base, by Free or by its
    // owner) hands the memory back the way it came. Placement new stays as it is.
    static void* operator new(std::size_t Size);
    static void* operator new(std::size_t Size, std::align_val_t Alignment);
    static void* operator new(std::size_t Size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t, void* Place) noexcept { return Place; }
    // Only for a constructor that raises: the memory goes back before the object ever was one.
    static void operator delete(void* Memory) noexcept;
    static void operator delete(void* Memory, std::align_val_t Alignment) noexcept;
    static void operator delete(void* Memory, const std::nothrow_t&) noexcept;
    static void operator delete(void* Memory, std::align_val_t Alignment, const std::nothrow_t&) noexcept;
    // Marks the component as destroying, tells its partners, frees its owned components and leaves its
    // owner. Runs once; later calls do nothing.
    // Overrides act while the object is still whole (a form's OnDestroy) and then call the inherited one.
    virtual void BeforeDestruction();

    const std::string& Name() const { return FName; }
    // Raises EComponentError when the name is not an identifier or when another component of the same
    // owner already has it (names compare without case). An empty name is always allowed.
    virtual void SetName(const std::string& NewName);

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()) - FComponentGaps; }
    // Raises EListError for an index out of range.
    TComponent* Components(int Index) const;
    // Position in the owner's list, -1 without owner.
    int ComponentIndex() const;
    void SetComponentIndex(int Value);
    // Takes the component over from its current owner (if any) and tells every owned component.
    void InsertComponent(TComponent* AComponent);
    // Releases the component without freeing it; it is told before it leaves.
    void RemoveComponent(TComponent* AComponent);
    // The owned component with that name (without case), or null.
    TComponent* FindComponent(const std::string& AName) const;
    // Frees every owned component, last first.
    void DestroyComponents();

    // Both components are told (Notification with opRemove) when the other is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value, bool SetChildren = true);
    // Sets csDestroying on this component and on everything it owns.
    void Destroying();
    void Updating() { FComponentState |= csUpdating; }
    void Updated() { FComponentState &= ~csUpdating; }

    // A number of the program's own, stored and streamed as it is and never read as an address: a form
    // that shows or edits an object is handed it by its own SetSubject, which watches it.
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t Value) { FTag = Value; }

    std::string GetNamePath() const override { return FName; }
    TPersistent* GetOwner() const override { return FOwner; }

    // Called on every component read from a stream, in reading order, after component references are
    // resolved. Overrides apply the streamed values and must call the inherited one (clears csLoading).
    virtual void Loaded();

    // Told about components being inserted into or removed from the owner, and about free-notification
    // partners going away. The inherited one forwards the news to every owned component; overrides
    // clear their pointers to AComponent on opRemove and call it.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

    // Streaming hooks. GetChildren lists the components written nested inside this one; the default
    // lists the components owned by Root whose parent component is this one (and, for the root itself,
    // also those that have no parent). A component that lives inside another (a control in a panel, a
    // series in a chart) answers HasParent, and the reader hands it the enclosing component through
    // SetParentComponent.
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* Value) {}
    // Reads the component's own properties and children; overrides may look at Reader.Parent().
    virtual void ReadState(TReader& Reader);

    // Used by the readers to maintain the loading flags.
    void SetComponentStateFlags(TComponentState Flags, bool On);
    // Whether BeforeDestruction has run for this component itself (not only for its owner).
    bool DestructionStarted() const { return FDestructionStarted; }
    // Whether the owner tells this component of its other components' comings and goings only when
    // they are its free-notification partners.
    bool HearsOnlyPartners() const { return FHearsOnlyPartners; }
    // Deleted while at work: it has left everything, and its memory waits for the work to end.
    bool DeleteWaits() const { return FWaitsFor != nullptr; }
    // Whether it, or a component that owns it, was deleted: the code of a part that goes on after a
    // handler freed its form stops there.
    bool Going() const;

protected:
    // For a component whose Notification reacts to nothing but its free-notification partners, and
    // whose own components do the same: its owner stops telling it of every other component that comes
    // and goes. An owner of many such components (a chart window's frames) then pays for one insertion
    // or removal in proportion to the components that listen, not to all it owns. Only whoever knows
    // the component's whole class may say so: a class derived from it may watch other components.
    // False puts the component back among those that hear everything.
    void SetHearsOnlyPartners(bool Value);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ValidateRename(TComponent* AComponent, const std::string& NewName) const;
    void RebuildHearing();
    // The entry of an owned component in FComponents, or -1.
    int SlotOf(const TComponent* AComponent) const;
    // Closes the gaps that components leaving from the middle of FComponents left there.
    void CloseGaps() const;
    TComponent* FOwner = nullptr;
    std::string FName;
    // The owned components in order. One that leaves from the middle leaves a null entry, a gap, so
    // that many leaving cost no search and no shift each; the next look at the list by position closes
    // every gap at once.
    mutable std::vector<TComponent*> FComponents;
    mutable int FComponentGaps = 0;
    // This component's entry in its owner's FComponents; -1 without owner.
    int FOwnerSlot = -1;
    // The owned components that hear of every insertion and removal. In the order of FComponents, but
    // for components that went back to hearing everything meanwhile: the next notification puts them
    // in their places.
    std::vector<TComponent*> FHearing;
    bool FHearingUnordered = false;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState = 0;
    intptr_t FTag = 0;
    // Deleted while at work: the work whose end its destructors and memory wait for.
    const TComponentAtWork* FWaitsFor = nullptr;
    bool FDestructionStarted = false;
    bool FHearsOnlyPartners = false;
    bool FGoing = false;
    friend class TComponentAtWork;
};

namespace component_detail {
// The works open on this thread. Every message opens and closes one, inline, on a variable that needs
// no initialising call.
struct TWorks {
    TComponentAtWork* Innermost = nullptr; // each outer one through FOuter
    // Whether a deleted component waits for its work to end.
    bool SomeWait = false;
};
inline thread_local TWorks tWorks;
} // namespace component_detail

// A component at work on this thread for the life of the scope: a message it handles, an event raised
// on it by another component, a modal run of a form. A handler may then free the component, its owner
// or the control that holds it (its form, say), also from within a modal loop it runs. The delete takes
// it out of everything at once: its owner's and its parent's lists, the screen, its timers; free notices
// go out and references to it empty. Only its memory stays, readable for the code on the stack, until
// the outermost scope on this thread that involved it at the delete has ended. Works nest on one stack
// across modal loops, so what waits around a loop keeps waiting through it. Costs a delete nothing while
// no component is at work.
class TComponentAtWork {
public:
    explicit TComponentAtWork(TComponent* Component) noexcept
        : FComponent(Component), FOuter(component_detail::tWorks.Innermost) {
        component_detail::tWorks.Innermost = this;
    }
    ~TComponentAtWork() {
        component_detail::TWorks& works = component_detail::tWorks;
        works.Innermost = FOuter;
        if (works.SomeWait)
            DestroyWaiting(this);
    }
    TComponentAtWork(const TComponentAtWork&) = delete;
    TComponentAtWork& operator=(const TComponentAtWork&) = delete;

private:
    friend class TComponent;
    // The outermost work on this thread whose component is Component or lies within it (owned by it, or
    // held by it as its parent component, at any depth; one deleted and waiting counts as where it was
    // when deleted); null when none.
    static const TComponentAtWork* OutermostInvolving(const TComponent* Component);
    // The work a component deleted now waits for; null when it goes at once. What a waiting component
    // owns waits with it, for its code on the stack reaches its parts; else the outermost work that
    // involves it. Nothing to look at while no component is at work.
    static const TComponentAtWork* WorkToWaitFor(const TComponent* Component) {
        if (!component_detail::tWorks.Innermost)
            return nullptr;
        if (const TComponent* owner = Component->FOwner; owner && owner->FWaitsFor)
            return owner->FWaitsFor;
        return OutermostInvolving(Component);
    }
    // Deleted while Work involves it: its destructors and memory wait for Work to end.
    static void Wait(TComponent* Component, const TComponentAtWork* Work);
    // The first half of its destruction, at once.
    static void Leave(TComponent* Component);
    // Destroys the components that waited for Work to end.
    static void DestroyWaiting(const TComponentAtWork* Work) noexcept;

    TComponent* FComponent;
    TComponentAtWork* FOuter;
};

// On every way out of the scope, frees the component Ref still holds: a form made for one modal run,
// which its owner may free first (a timer freeing the page that made it, and the form with it).
template <class T> auto FreeOnExit(TPersistentRef<T>& Ref) {
    return ScopeGuard([&Ref]() noexcept {
        if (T* object = Ref)
            object->Free();
    });
}

// The subject a component is handed (as a dialog is handed the chart or series it edits), watched from
// the moment it is handed: code that holds the object hands it with Hand, and the holder reads it only
// through As. A freed subject leaves nothing, whatever is made at its address afterwards.
class TTagSubject {
public:
    void Hand(TPersistent* Subject) { FSubject = Subject; }
    // The subject as a T; null when none was handed, it is no T or it went.
    template <class T> T* As() const { return dynamic_cast<T*>(FSubject.Get()); }
    // Whether a subject was handed and went since.
    bool Went() const { return FSubject.Lost(); }

private:
    TPersistentRef<TPersistent> FSubject;
};

// True when s is an identifier: a letter or '_' first, then letters, digits and '_'.
bool IsValidIdent(const std::string& s);

} // namespace plat
