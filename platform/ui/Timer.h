// TTimer: raises OnTimer every Interval milliseconds while Enabled, through a window timer of the GUI
// thread; exceptions from the handler go to the application's handler. Without a handler it does not
// run, so that an idle program sleeps; assigning one starts an enabled timer. A handler taken away
// stops it at its next tick, which calls nothing: so a handler taken and given back in between, as a
// swap does, keeps the timer's beat.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/HookedEvent.h"
#include "platform/ui/Control.h"

namespace plat {

// A hidden window whose messages go to a method (timers, posted notifications of non-visual objects).
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);

class TTimer : public TComponent {
    PLAT_CLASS(TTimer)
private:
    // Ahead of OnTimer, which calls it as its handler comes or goes.
    void UpdateTimer();

public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    void BeforeDestruction() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t Value);
    THookedEvent<TNotifyEvent, TTimer, &TTimer::UpdateTimer> OnTimer{*this};

protected:
    virtual void Timer();
    void Loaded() override;

private:
    void WndProc(TMessage& Message);
    void StopTimer();

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    HWND FWindowHandle = nullptr;
    uint32_t FRunningInterval = 0; // of the window timer that runs; 0 while none does
};

// A timer a component keeps as a member (a unique_ptr) rather than in its list of owned components, so
// that code of the component may use it up to the end of the component's memory. It is a part of that
// component, and at work for it: a handler its tick raises may free the component (or its form), which
// then stays readable until the tick is done. The component's going stops the timer for good, while the
// component may still wait for the code on the stack.
class TPartTimer : public TTimer {
    PLAT_CLASS(TPartTimer)
public:
    explicit TPartTimer(TComponent* Whole);
    TComponent* GetParentComponent() const override { return FWhole; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Goes before the whole does, being its member: never left dangling.
    TComponent* const FWhole;
};

} // namespace plat
