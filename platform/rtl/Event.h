// TEvent: the type of every event (a member named On...). It reads, calls, copies, moves and is assigned
// as a std::function of the same signature: a handler keeps its own state from call to call and a copy of
// the event has a copy of it; a move leaves the source unassigned; a null pointer or an empty function of
// any signature leaves it unassigned; target() sees through a std::function it was given. It adds what a
// component's event needs and a bare std::function lacks:
// - a handler may replace or clear the event it runs from, or free the object that holds it: the
//   handler, and everything it captured, lives until its call returns;
// - an owner that listens (THookedEvent) hears of every assignment that makes the event assigned or
//   unassigned, whichever way it is made: through the event's own type, a reference to it, a move or a
//   swap.
// So a handler lives on the heap, at one address for as long as events hold it, and a call runs it there;
// one let go while it runs is freed by its outermost running call on that thread. Only a handler that has
// nothing a call could change, nor read once the event changed, lives in the event itself and is called
// from a copy, which cannot be told from it: a function or member pointer, a class without members (a
// lambda that captures nothing) and a method bound to its object (BindMethod). Those cost no heap block,
// which is why the handlers that objects made by the thousand give their parts (a pen's OnChange) are
// bound methods. Like a std::function, an event is assigned on the thread that owns its object; calls
// from several threads at once are as safe as the handler itself.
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

template <class Sig> class TEvent;
template <auto Method> class TBoundMethod;

namespace event_detail {

// The calls of handlers running on this thread, innermost first. A handler let go while it runs is
// freed by the outermost of its calls, when that returns.
struct TCallFrame {
    const void* Handler;
    TCallFrame* Outer;
    void (*Free)(const void*) noexcept = nullptr;
};

inline thread_local TCallFrame* tInnermostCall = nullptr;

// Puts a call's frame on the thread's list for as long as the call runs. The frame lives apart from the
// guard: only the frame's address is handed out, so the guard's copy of the outer frame stays in a
// register across the call instead of being read back from the frame.
class TRunningCall {
public:
    explicit TRunningCall(TCallFrame& Frame) noexcept : FFrame(Frame), FOuter(Frame.Outer) {
        tInnermostCall = &Frame;
    }
    ~TRunningCall() {
        tInnermostCall = FOuter;
        if (FFrame.Free)
            FFrame.Free(FFrame.Handler);
    }
    TRunningCall(const TRunningCall&) = delete;
    TRunningCall& operator=(const TRunningCall&) = delete;

private:
    TCallFrame& FFrame;
    TCallFrame* FOuter;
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

template <class M> struct TClassOf;
template <class M, class C> struct TClassOf<M C::*> { using type = C; };

// A handler whose copy cannot be told from it: it holds nothing a call could change or read afterwards.
// A closure with captures is not one, even a trivially copyable one: a mutable lambda, or a functor
// with a mutable member, changes itself.
template <class F>
inline constexpr bool kStateless = std::conjunction_v<
    std::is_trivially_copyable<F>, std::is_trivially_destructible<F>,
    std::disjunction<std::conjunction<std::is_pointer<F>, std::is_function<std::remove_pointer_t<F>>>,
                     std::is_member_pointer<F>, std::is_empty<F>>>;
template <auto Method> inline constexpr bool kStateless<TBoundMethod<Method>> = true;

template <class S> std::true_type IsEvent(const TEvent<S>*);
std::false_type IsEvent(const void*);
template <class F> inline constexpr bool kIsFunction = false;
template <class S> inline constexpr bool kIsFunction<std::function<S>> = true;

// A handler that may be empty, as std::function understands it: assigning an empty one leaves the event
// unassigned.
template <class F>
inline constexpr bool kNullable = std::is_pointer_v<F> || std::is_member_pointer_v<F> || kIsFunction<F> ||
                                  decltype(IsEvent(static_cast<const F*>(nullptr)))::value;

} // namespace event_detail

// A method bound to its object, holding the object's address and nothing else: an event keeps it in
// itself, with no heap block. `OnChange = BindMethod<&TChartSeries::Repaint>(this);`. A method that takes
// none of the event's arguments is called without them.
template <auto Method> class TBoundMethod {
public:
    using TClass = typename event_detail::TClassOf<decltype(Method)>::type;
    explicit TBoundMethod(TClass* Object) noexcept : FObject(Object) {}

    template <class... A>
    requires(std::is_invocable_v<decltype(Method), TClass*, A...> ||
             std::is_invocable_v<decltype(Method), TClass*>) decltype(auto)
    operator()(A&&... Args) const {
        if constexpr (std::is_invocable_v<decltype(Method), TClass*, A...>)
            return std::invoke(Method, FObject, std::forward<A>(Args)...);
        else
            return std::invoke(Method, FObject);
    }

private:
    TClass* FObject;
};

template <auto Method>
TBoundMethod<Method> BindMethod(typename TBoundMethod<Method>::TClass* Object) noexcept {
    return TBoundMethod<Method>(Object);
}

template <class R, class... A> class TEvent<R(A...)> {
    template <class F>
    static constexpr bool kHandler = !std::is_base_of_v<TEvent, std::remove_cvref_t<F>> &&
                                     std::is_invocable_r_v<R, std::decay_t<F>&, A...>;

public:
    TEvent() noexcept = default;
    TEvent(std::nullptr_t) noexcept {}
    template <class F>
    requires kHandler<F> TEvent(F&& Handler) { Hold(std::forward<F>(Handler)); }
    // A copy holds a copy of the handler, not the listener: that belongs to the original's owner.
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
    requires kHandler<F> TEvent& operator=(F&& Handler) {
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

    // The handler's callable of type T (a bound method, a helper's closure), or null; through a
    // std::function of this signature, the callable it holds.
    template <class T> T* target() noexcept {
        if (!FOps)
            return nullptr;
        void* callable = Callable(FStorage, FOps);
        if (*FOps->Type == typeid(T))
            return static_cast<T*>(callable);
        if (FOps->IsFunction)
            return static_cast<std::function<R(A...)>*>(callable)->template target<T>();
        return nullptr;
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
        event_detail::TCallFrame frame{handler, event_detail::tInnermostCall};
        event_detail::TRunningCall running(frame);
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
        bool IsFunction; // a std::function<R(A...)>, whose target target() looks into
        R (*Invoke)(void* Callable, A&&... Args);
        void* (*Clone)(const void* Callable); // a heap handler's copy
        void (*Free)(const void* Callable) noexcept;
        const std::type_info* Type;
    };
    template <class F>
    static constexpr bool kInline = event_detail::kStateless<F> && sizeof(F) <= sizeof(TStorage) &&
                                    alignof(F) <= alignof(TStorage);
    template <class F> struct TOpsOf {
        static R Invoke(void* Callable, A&&... Args) {
            if constexpr (std::is_void_v<R>)
                std::invoke(*static_cast<F*>(Callable), std::forward<A>(Args)...);
            else
                return std::invoke(*static_cast<F*>(Callable), std::forward<A>(Args)...);
        }
        static void* Clone(const void* Callable) { return new F(*static_cast<const F*>(Callable)); }
        static void Free(const void* Callable) noexcept { delete static_cast<const F*>(Callable); }
        static inline const TOps kOps{
            kInline<F>, std::is_same_v<F, std::function<R(A...)>>, &Invoke, &Clone, &Free, &typeid(F)};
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
        if constexpr (event_detail::kNullable<T>) {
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
    // The old handler is let go last, when this event is done with, listener told included: it may own
    // the object that holds the event.
    void Replace(TEvent&& Fresh) {
        TEvent old;
        old.FStorage = FStorage;
        old.FOps = std::exchange(FOps, std::exchange(Fresh.FOps, nullptr));
        FStorage = Fresh.FStorage;
        if (!old.FOps != !FOps)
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
