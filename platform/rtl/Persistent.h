// Objects that can copy their state from one another and be written to component streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Object.h"

namespace plat {

class TFiler;
class TFreeWatch;

class TPersistent : public TObject {
    PLAT_CLASS(TPersistent)
public:
    TPersistent() = default;
    // The references that watch an object stay with that object: a copy starts unwatched.
    TPersistent(const TPersistent&) : TObject() {}
    TPersistent& operator=(const TPersistent&) { return *this; }
    // Clears every TFreeWatch that refers to the object.
    ~TPersistent() override;

    // Empties every TFreeWatch that refers to the object now, and keeps new ones empty: for an object on
    // its way out that is no longer whole enough to be used (a component once its free notices went
    // out, a collection item before its destructor tells others of the loss). Runs once.
    void ReleaseWatches();
    bool WatchesReleased() const { return (FWatches & kWatchesReleasedBit) != 0; }

    // Copies the state of source into this object. A class that does not know the source hands the
    // work to source->AssignTo(this); when neither side knows the other, EConvertError
    // "Cannot assign a <source class> to a <this class>" is raised (a null source is named "nil").
    virtual void Assign(TPersistent* Source);

    // The dotted path by which the object is known to its owners ("Chart1.Axes[2]").
    virtual std::string GetNamePath() const;

    // Declares values that are streamed besides the published properties (see Filer.h).
    virtual void DefineProperties(TFiler& Filer);

    // The object that owns this one for naming and streaming purposes; null for free-standing objects.
    virtual TPersistent* GetOwner() const { return nullptr; }

protected:
    // Copies this object's state into Dest; the default raises the assignment error.
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);

private:
    friend class TFreeWatch;
    // The first TFreeWatch of the object's list, and in the low bit of its address, which is aligned past
    // it, whether the list was released: a flag beside the pointer would cost every pen, font and value
    // list of every series another word.
    static constexpr uintptr_t kWatchesReleasedBit = 1;
    TFreeWatch* FirstWatch() const { return reinterpret_cast<TFreeWatch*>(FWatches & ~kWatchesReleasedBit); }
    void SetFirstWatch(TFreeWatch* Watch) {
        FWatches = reinterpret_cast<uintptr_t>(Watch) | (FWatches & kWatchesReleasedBit);
    }
    uintptr_t FWatches = 0;
};

// The one way to hold what one does not own: a reference to a persistent object (a component, a
// collection item such as a custom axis, a pen of some chart element) that turns null when the object
// goes, whoever frees it and however its holder would otherwise hear of it. A holder reads it where it
// acts and treats null as "gone": a page shows the next object or nothing, a list row or a tree node
// goes, a dialog's OK applies nothing. OnFreed, when set, runs after the reference was cleared, still
// inside the object's destruction: it may only note the change (invalidate a window, post a refill),
// not reach the freed object. Copies watch the same object, without the copied OnFreed.
// What a reference runs when its object goes. Kept aside, so that the many references without one (a
// chart of 100 000 series holds several per series) stay a few pointers each; a copy starts without.
class TFreedHandler {
public:
    TFreedHandler() = default;
    TFreedHandler(const TFreedHandler&) {}
    TFreedHandler& operator=(const TFreedHandler&) { return *this; }
    TFreedHandler& operator=(std::function<void()> Handler) {
        FHandler = Handler ? std::make_unique<std::function<void()>>(std::move(Handler)) : nullptr;
        return *this;
    }
    explicit operator bool() const { return FHandler != nullptr; }
    void operator()() const { (*FHandler)(); }

private:
    std::unique_ptr<std::function<void()>> FHandler;
};

class TFreeWatch {
public:
    TFreeWatch() = default;
    explicit TFreeWatch(TPersistent* Target) { Watch(Target); }
    TFreeWatch(const TFreeWatch& Other) {
        Watch(Other.FTarget);
        SetLost(Other.Lost());
    }
    TFreeWatch& operator=(const TFreeWatch& Other) {
        // A link copied onto itself keeps its state: after its object went, Watch(null) would forget
        // that it went.
        if (this == &Other)
            return *this;
        Watch(Other.FTarget);
        SetLost(Other.Lost());
        return *this;
    }
    ~TFreeWatch() { Unlink(); }

    TPersistent* Target() const { return FTarget; }
    // A target whose watches were released already (see TPersistent::ReleaseWatches) is not watched:
    // the reference stays empty and Lost.
    void Watch(TPersistent* Target);
    // Whether the reference is empty because the object it watched went (not because it was set so).
    bool Lost() const { return (FPrev & kLostBit) != 0; }

    TFreedHandler OnFreed;

private:
    friend class TPersistent;
    void Unlink();
    // The lost mark rides in the low bit of the previous reference's address, which is aligned past it:
    // a chart holds several references per series.
    static constexpr uintptr_t kLostBit = 1;
    TFreeWatch* Prev() const { return reinterpret_cast<TFreeWatch*>(FPrev & ~kLostBit); }
    void SetPrev(TFreeWatch* Prev) { FPrev = reinterpret_cast<uintptr_t>(Prev) | (FPrev & kLostBit); }
    void SetLost(bool Lost) { FPrev = (FPrev & ~kLostBit) | (Lost ? kLostBit : 0); }
    TPersistent* FTarget = nullptr;
    TFreeWatch* FNext = nullptr;
    uintptr_t FPrev = 0;
};

// The typed form, used where a plain pointer would be: TPersistentRef<TChartSeries> FSeries;
// FSeries = series; ... if (TChartSeries* s = FSeries) s->SetTitle("A"); Where a freed object and the
// one freshly made in its memory must not be told apart by address, compare references, not pointers.
// It keeps the pointer it was given rather than casting the watched object back: a holder told of a
// component's going from a base class destructor (a free notice) may still compare it with what it
// holds, when the object is no longer a T.
template <class T> class TPersistentRef : public TFreeWatch {
public:
    TPersistentRef() = default;
    TPersistentRef(std::nullptr_t) {}
    explicit TPersistentRef(T* Target) { *this = Target; }
    TPersistentRef(const TPersistentRef& Other) : TFreeWatch(Other), FTyped(Other.FTyped) {}
    TPersistentRef& operator=(const TPersistentRef& Other) {
        if (this == &Other)
            return *this;
        TFreeWatch::operator=(Other);
        FTyped = Other.FTyped;
        return *this;
    }
    TPersistentRef& operator=(T* Target) {
        Watch(Target);
        FTyped = this->Target() ? Target : nullptr;
        return *this;
    }
    T* Get() const { return Target() ? FTyped : nullptr; }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }

private:
    // Only through operator=, which keeps the typed pointer in step.
    using TFreeWatch::Watch;
    T* FTyped = nullptr;
};

} // namespace plat
