// TEvent: the type of every event (a member named On...). It reads, calls and is assigned as a
// std::function of the same signature, and adds what a component's event needs and a bare std::function
// lacks:
// - a handler may replace or clear the event it runs from, or free the object that holds it: the
//   handler, and everything it captured, lives until its call returns;
// - an owner that listens (THookedEvent) hears of every assignment that makes the event assigned or
//   unassigned, whichever way it is made: through the event's own type, a reference to it, or a swap.
// A small handler that is a plain value (a method bound to its object, a closure of pointers) lives in
// the event itself, as a std::function's does, and a call runs a copy of it on the caller's stack; any
// other handler lives on the heap at one address for as long as it is held, and one let go while it runs
// is freed by its outermost running call on that thread. So a call never reads a closure moved,
// overwritten or freed under it, and an event costs what a std::function costs. Like a std::function,
// an event is assigned on the thread that owns its object; calls from several threads at once are as
// safe as the handler itself.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace plat {

// Told by an event that it became assigned or unassigned. Implemented by THookedEvent.
class TEventListener {
public:
    virtual void EventAssignedChanged() = 0;

protected:
    ~TEventListener() = default;
};

namespace event_detail {

// The calls of handlers running on this thread, innermost first. A handler let go while it runs is
// freed by the outermost of its calls, when that returns.
struct TCallFrame {
    const void* Handler;
    TCallFrame* Outer;
    void (*Free)(const void*) noexcept = nullptr;
};

inline thread_local TCallFrame* tInnermostCall = nullptr;

class TRunningCall {
public:
    explicit TRunningCall(const void* Handler) noexcept : FFrame{Handler, tInnermostCall} {
        tInnermostCall = &FFrame;
    }
    ~TRunningCall() {
        tInnermostCall = FFrame.Outer;
        if (FFrame.Free)
            FFrame.Free(FFrame.Handler);
    }
    TRunningCall(const TRunningCall&) = delete;
    TRunningCall& operator=(const TRunningCall&) = delete;

private:
    TCallFrame FFrame;
};

// Frees a handler no event holds any more: at once, or once its outermost running call returns.
inline void LetGo(const void* Handler, void (*Free)(const void*) noexcept) noexcept {
    TCallFrame* outermost = nullptr;
    for (TCallFrame* f = tInnermostCall; f; f = f->Outer)
        if (f->Handler == Handler)
            outermost = f;
    if (outermost)
        outermost->Free = Free;
    else
        Free(Handler);
}

} // namespace event_detail

template <class Sig> class TEvent;

template <class R, class... A> class TEvent<R(A...)> {
public:
    TEvent() noexcept = default;
    TEvent(std::nullptr_t) noexcept {}
    template <class F>
    requires(!std::is_base_of_v<TEvent, std::remove_cvref_t<F>> && std::is_invocable_r_v<R, F&, A...>)
        TEvent(F&& Handler) {
        Hold(std::forward<F>(Handler));
    }
    // A copy holds the same handler, not the listener: that belongs to the original's owner.
    TEvent(const TEvent& Other) { CopyFrom(Other); }
    TEvent(TEvent&& Other) noexcept { Other.MoveTo(*this); }
    ~TEvent() { Release(FStorage, FOps); }

    TEvent& operator=(const TEvent& Other) {
        if (this != &Other)
            Replace(TEvent(Other));
        return *this;
    }
    TEvent& operator=(TEvent&& Other) {
        if (this != &Other) {
            TEvent taken(std::move(Other));
            Replace(std::move(taken));
        }
        return *this;
    }
    TEvent& operator=(std::nullptr_t) {
        Replace(TEvent());
        return *this;
    }
    template <class F>
    requires(!std::is_base_of_v<TEvent, std::remove_cvref_t<F>> && std::is_invocable_r_v<R, F&, A...>) TEvent&
    operator=(F&& Handler) {
        Replace(TEvent(std::forward<F>(Handler)));
        return *this;
    }

    void swap(TEvent& Other) {
        if (this == &Other)
            return;
        std::swap(FStorage, Other.FStorage);
        std::swap(FOps, Other.FOps);
        if (!FOps != !Other.FOps) {
            Told();
            Other.Told();
        }
    }
    friend void swap(TEvent& A1, TEvent& A2) { A1.swap(A2); }

    explicit operator bool() const noexcept { return FOps != nullptr; }
    friend bool operator==(const TEvent& E, std::nullptr_t) noexcept { return !E.FOps; }

    // The handler's callable of type T (a bound method, a helper's closure), or null.
    template <class T> T* target() noexcept {
        return FOps && *FOps->Type == typeid(T) ? static_cast<T*>(Callable(FStorage, FOps)) : nullptr;
    }
    template <class T> const T* target() const noexcept {
        return const_cast<TEvent*>(this)->template target<T>();
    }

    // Throws std::bad_function_call when unassigned, as a std::function does.
    R operator()(A... Args) const {
        const TOps* ops = FOps;
        if (!ops)
            throw std::bad_function_call();
        // Touches nothing of the event after the call begins: the handler may have replaced or freed it.
        if (ops->Inline) {
            TStorage copy = FStorage;
            return ops->Invoke(&copy, std::forward<A>(Args)...);
        }
        void* handler = FStorage.Heap;
        event_detail::TRunningCall running(handler);
        return ops->Invoke(handler, std::forward<A>(Args)...);
    }

protected:
    void Listen(TEventListener* Listener) noexcept { FListener = Listener; }

private:
    union TStorage {
        void* Heap;
        alignas(void*) unsigned char Bytes[2 * sizeof(void*)];
    };
    // What the event knows of its handler's type.
    struct TOps {
        bool Inline;
        R (*Invoke)(void* Callable, A&&... Args);
        void* (*Clone)(const void* Callable); // a heap handler's copy
        void (*Free)(const void* Callable) noexcept;
        const std::type_info* Type;
    };
    // A handler kept in the event is a plain value that a const call does not change: a copy of it runs
    // the same, and nothing needs freeing.
    template <class F>
    static constexpr bool kInline = sizeof(F) <= sizeof(TStorage) && alignof(F) <= alignof(TStorage) &&
                                    std::is_trivially_copyable_v<F>&& std::is_trivially_destructible_v<
                                        F>&& std::is_invocable_r_v<R, const F&, A...>;
    template <class F> struct TOpsOf {
        static R Invoke(void* Callable, A&&... Args) {
            if constexpr (std::is_void_v<R>)
                std::invoke(*static_cast<F*>(Callable), std::forward<A>(Args)...);
            else
                return std::invoke(*static_cast<F*>(Callable), std::forward<A>(Args)...);
        }
        static void* Clone(const void* Callable) { return new F(*static_cast<const F*>(Callable)); }
        static void Free(const void* Callable) noexcept { delete static_cast<const F*>(Callable); }
        static inline const TOps kOps{kInline<F>, &Invoke, &Clone, &Free, &typeid(F)};
    };

    static void* Callable(TStorage& Storage, const TOps* Ops) noexcept {
        return Ops->Inline ? static_cast<void*>(Storage.Bytes) : Storage.Heap;
    }
    static void Release(TStorage& Storage, const TOps* Ops) noexcept {
        if (Ops && !Ops->Inline)
            event_detail::LetGo(Storage.Heap, Ops->Free);
    }

    template <class F> void Hold(F&& Handler) {
        using T = std::decay_t<F>;
        if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T> ||
                      std::is_same_v<T, std::function<R(A...)>>) {
            if (!Handler)
                return;
        }
        if constexpr (kInline<T>)
            ::new (static_cast<void*>(FStorage.Bytes)) T(std::forward<F>(Handler));
        else
            FStorage.Heap = new T(std::forward<F>(Handler));
        FOps = &TOpsOf<T>::kOps;
    }
    void CopyFrom(const TEvent& Other) {
        if (!Other.FOps)
            return;
        if (Other.FOps->Inline)
            FStorage = Other.FStorage;
        else
            FStorage.Heap = Other.FOps->Clone(Other.FStorage.Heap);
        FOps = Other.FOps;
    }
    // A move leaves the source unassigned; its listener hears of it (and must not throw then).
    void MoveTo(TEvent& To) noexcept {
        To.FStorage = FStorage;
        To.FOps = std::exchange(FOps, nullptr);
        if (To.FOps && FListener)
            FListener->EventAssignedChanged();
    }
    void Replace(TEvent&& Fresh) {
        const TStorage oldStorage = FStorage;
        const TOps* oldOps = FOps;
        FStorage = Fresh.FStorage;
        FOps = std::exchange(Fresh.FOps, nullptr);
        Release(const_cast<TStorage&>(oldStorage), oldOps);
        if (!oldOps != !FOps)
            Told();
    }
    void Told() {
        if (FListener)
            FListener->EventAssignedChanged();
    }

    TStorage FStorage{};
    const TOps* FOps = nullptr;
    TEventListener* FListener = nullptr;
};

} // namespace plat
