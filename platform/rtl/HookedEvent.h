// THookedEvent: an event whose owner hears when it becomes assigned or unassigned, for an object whose
// work depends on whether anyone listens: a timer runs only while it has a handler. It reads, calls and
// is assigned as any event, also through a reference to its event type; a handler replaced by another
// leaves the owner alone; a move out of it, into a hooked event too, leaves it unassigned and tells the
// owner. std::swap moves through a temporary, so it tells each owner twice, of the handler going and of
// one coming: an owner that acts on the news keeps its state while a handler is gone for a moment, as a
// timer keeps its beat.
#pragma once

#include "platform/rtl/Event.h"

namespace plat {

template <class TEventType, class TOwner, void (TOwner::*Changed)()>
class THookedEvent : public TEventType, private TEventListener {
public:
    explicit THookedEvent(TOwner& Owner) : FOwner(Owner) { this->Listen(this); }
    // The event belongs to its owner: a copy would tell the wrong one. The handler copies into the event
    // type (`TNotifyEvent saved = timer->OnTimer;`), which tells nobody.
    THookedEvent(const THookedEvent&) = delete;
    THookedEvent& operator=(const THookedEvent& Other) {
        TEventType::operator=(static_cast<const TEventType&>(Other));
        return *this;
    }
    THookedEvent& operator=(THookedEvent&& Other) {
        TEventType::operator=(static_cast<TEventType&&>(Other));
        return *this;
    }
    using TEventType::operator=;

private:
    void EventAssignedChanged() override { (FOwner.*Changed)(); }

    TOwner& FOwner;
};

} // namespace plat
