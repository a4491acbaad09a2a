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

} // namespace plat
