// Objects that can copy their state from one another and be written to component streams.
#pragma once

#include <functional>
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
    TFreeWatch* FWatches = nullptr;
};

// A reference to a persistent object that does not own it and turns null when the object is freed, for
// holders that cannot know when their object goes (an editor attached to a pen of some chart element).
// OnFreed, when set, runs after the reference was cleared, still inside the object's destruction: it
// may only note the change (invalidate a window), not reach the freed object.
class TFreeWatch {
public:
    TFreeWatch() = default;
    explicit TFreeWatch(TPersistent* Target) { Watch(Target); }
    TFreeWatch(const TFreeWatch& Other) { Watch(Other.FTarget); }
    TFreeWatch& operator=(const TFreeWatch& Other) {
        Watch(Other.FTarget);
        return *this;
    }
    ~TFreeWatch() { Unlink(); }

    TPersistent* Target() const { return FTarget; }
    void Watch(TPersistent* Target);

    std::function<void()> OnFreed;

private:
    friend class TPersistent;
    void Unlink();
    TPersistent* FTarget = nullptr;
    TFreeWatch* FPrev = nullptr;
    TFreeWatch* FNext = nullptr;
};

// The typed form: TPersistentRef<TChartPen> pen; pen = somePen; ... if (pen) pen->SetWidth(2);
template <class T> class TPersistentRef : public TFreeWatch {
public:
    TPersistentRef() = default;
    explicit TPersistentRef(T* Target) : TFreeWatch(Target) {}
    TPersistentRef& operator=(T* Target) {
        Watch(Target);
        return *this;
    }
    T* Get() const { return static_cast<T*>(Target()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Target() != nullptr; }
};

} // namespace plat
