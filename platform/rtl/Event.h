// TEvent: the type of every event (a member named On...). It reads, calls and is assigned as a
// std::function of the same signature, and adds what a component's event needs and a bare std::function
// lacks:
// - a handler may replace or clear the event it runs from, or free the object that holds it: the
//   handler, and everything it captured, lives until its call returns;
// - an owner that listens (THookedEvent) hears of every assignment that makes the event assigned or
//   unassigned, whichever way it is made: through the event's own type, a reference to it, or a swap.
// A handler stays at one address for as long as it is held, so that a call never reads a closure
// moved or overwritten under it. Like a std::function, an event is assigned on the thread that owns
// its object; calls from several threads at once are as safe as the handler itself.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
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
    using TFunction = std::function<R(A...)>;

    TEvent() noexcept = default;
    TEvent(std::nullptr_t) noexcept {}
    template <class F>
    requires(!std::is_base_of_v<TEvent, std::remove_cvref_t<F>> && std::is_invocable_r_v<R, F&, A...>)
        TEvent(F&& Handler)
        : FHandler(Make(std::forward<F>(Handler))) {}
    // A copy holds the same handler, not the listener: that belongs to the original's owner.
    TEvent(const TEvent& Other) : FHandler(Other.FHandler ? new TFunction(*Other.FHandler) : nullptr) {}
    TEvent(TEvent&& Other) noexcept : FHandler(Other.Take()) {}
    ~TEvent() {
        if (FHandler)
            event_detail::LetGo(FHandler, &Free);
    }

    TEvent& operator=(const TEvent& Other) {
        if (this != &Other)
            Replace(Other.FHandler ? new TFunction(*Other.FHandler) : nullptr);
        return *this;
    }
    TEvent& operator=(TEvent&& Other) {
        if (this != &Other)
            Replace(Other.Take());
        return *this;
    }
    TEvent& operator=(std::nullptr_t) {
        Replace(nullptr);
        return *this;
    }
    template <class F>
    requires(!std::is_base_of_v<TEvent, std::remove_cvref_t<F>> && std::is_invocable_r_v<R, F&, A...>) TEvent&
    operator=(F&& Handler) {
        Replace(Make(std::forward<F>(Handler)));
        return *this;
    }

    void swap(TEvent& Other) {
        if (this == &Other)
            return;
        TFunction* mine = FHandler;
        FHandler = Other.FHandler;
        Other.FHandler = mine;
        if (!FHandler != !Other.FHandler) {
            Told();
            Other.Told();
        }
    }
    friend void swap(TEvent& A1, TEvent& A2) { A1.swap(A2); }

    explicit operator bool() const noexcept { return FHandler != nullptr; }
    friend bool operator==(const TEvent& E, std::nullptr_t) noexcept { return !E.FHandler; }

    // The handler's callable of type T (a bound method, a helper's closure), or null.
    template <class T> T* target() noexcept { return FHandler ? FHandler->template target<T>() : nullptr; }
    template <class T> const T* target() const noexcept {
        return FHandler ? FHandler->template target<T>() : nullptr;
    }

    // Throws std::bad_function_call when unassigned, as a std::function does.
    R operator()(A... Args) const {
        const TFunction* handler = FHandler;
        if (!handler)
            throw std::bad_function_call();
        // Touches nothing of the event after the call: the handler may have freed it.
        event_detail::TRunningCall running(handler);
        return (*handler)(std::forward<A>(Args)...);
    }

protected:
    void Listen(TEventListener* Listener) noexcept { FListener = Listener; }

private:
    template <class F> static TFunction* Make(F&& Handler) {
        if constexpr (std::is_same_v<std::remove_cvref_t<F>, TFunction>) {
            if (!Handler)
                return nullptr;
        } else if constexpr (std::is_pointer_v<std::remove_cvref_t<F>> ||
                             std::is_member_pointer_v<std::remove_cvref_t<F>>) {
            if (!Handler)
                return nullptr;
        }
        return new TFunction(std::forward<F>(Handler));
    }
    static void Free(const void* Handler) noexcept { delete static_cast<const TFunction*>(Handler); }

    // A move leaves the source unassigned; its listener hears of it (and must not throw then).
    TFunction* Take() noexcept {
        TFunction* handler = std::exchange(FHandler, nullptr);
        if (handler && FListener)
            FListener->EventAssignedChanged();
        return handler;
    }
    void Replace(TFunction* Handler) {
        TFunction* old = std::exchange(FHandler, Handler);
        if (old)
            event_detail::LetGo(old, &Free);
        if (!old != !Handler)
            Told();
    }
    void Told() {
        if (FListener)
            FListener->EventAssignedChanged();
    }

    TFunction* FHandler = nullptr;
    TEventListener* FListener = nullptr;
};

} // namespace plat
