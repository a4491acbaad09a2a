// THookedEvent: an event (a std::function member named On...) whose owner hears when it becomes assigned
// or unassigned, for an object whose work depends on whether anyone listens: a timer runs only while it
// has a handler. It reads, calls and is assigned as any event; a handler replaced by another leaves the
// owner alone.
#pragma once

#include <utility>

namespace plat {

template <class TEvent, class TOwner, void (TOwner::*Changed)()> class THookedEvent : public TEvent {
public:
    explicit THookedEvent(TOwner& Owner) : FOwner(Owner) {}
    // The event belongs to its owner: a copy would tell the wrong one.
    THookedEvent(const THookedEvent&) = delete;
    THookedEvent& operator=(const THookedEvent& Other) { return *this = static_cast<const TEvent&>(Other); }
    THookedEvent& operator=(TEvent Handler) {
        const bool had = static_cast<bool>(*this);
        TEvent::operator=(std::move(Handler));
        if (had != static_cast<bool>(*this))
            (FOwner.*Changed)();
        return *this;
    }

private:
    TOwner& FOwner;
};

} // namespace plat
