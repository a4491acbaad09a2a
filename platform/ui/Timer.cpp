#include "platform/ui/Timer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"

#include <map>

#include "platform/ui/Application.h"
#include "platform/ui/MessageLoop.h"

namespace plat {

namespace {

const char* const UtilClass = "TPUtilWindow";

// A utility window's method, called in place: a method that deallocates its own window leaves the entry
// to the call that runs it, which erases it once every call of it has returned.
struct TUtilWindow {
    TWndMethod Method;
    int Calls = 0;
    bool Deallocated = false;
};

// The map's entries stay where they are while others come and go.
std::map<HWND, TUtilWindow>& UtilWindows() {
    static std::map<HWND, TUtilWindow> windows;
    return windows;
}

LRESULT UtilWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& windows = UtilWindows();
    const auto it = windows.find(wnd);
    if (it == windows.end() || it->second.Deallocated)
        return DefWindowProc(wnd, msg, wParam, lParam);
    TUtilWindow& window = it->second;
    ++window.Calls;
    const auto leave = ScopeGuard([&]() noexcept {
        if (--window.Calls == 0 && window.Deallocated)
            windows.erase(it);
    });
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    window.Method(m);
    return m.Result;
}

} // namespace

HWND AllocateHWnd(TWndMethod Method) {
    TWndClass cls;
    if (!GetWindowClassInfo(UtilClass, cls)) {
        cls.Name = UtilClass;
        cls.WndProc = UtilWindowProc;
        RegisterWindowClass(cls);
    }
    HWND wnd = CreateWindowEx(0, UtilClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, 0);
    if (wnd)
        UtilWindows()[wnd].Method = std::move(Method);
    return wnd;
}

void DeallocateHWnd(HWND Wnd) {
    auto& windows = UtilWindows();
    if (const auto it = windows.find(Wnd); it != windows.end()) {
        if (it->second.Calls > 0)
            it->second.Deallocated = true;
        else
            windows.erase(it);
    }
    DestroyWindow(Wnd);
}

PLAT_CLASS_INFO_CREATABLE(TTimer, TComponent)

PLAT_PROPERTIES(TTimer) {
    props.Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true);
    props.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000);
    props.Event("OnTimer", &TTimer::OnTimer);
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    FWindowHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
}

TTimer::~TTimer() {
    TTimer::BeforeDestruction();
    DeallocateHWnd(FWindowHandle);
}

void TTimer::BeforeDestruction() {
    // Deleted by its own handler, or with the form it sits on, it ticks no more, also while the
    // handler goes on.
    StopTimer();
    TComponent::BeforeDestruction();
}

void TTimer::UpdateTimer() {
    const bool wanted =
        FInterval != 0 && FEnabled && !(ComponentState() & csLoading) && !DestructionStarted();
    // Running at its interval, it is left alone whether or not it has a handler now: without one, its
    // next tick stops it.
    if (wanted && FRunningInterval == FInterval)
        return;
    StopTimer();
    if (wanted && OnTimer && SetTimer(FWindowHandle, 1, FInterval, nullptr))
        FRunningInterval = FInterval;
}

void TTimer::StopTimer() {
    if (FRunningInterval == 0)
        return;
    KillTimer(FWindowHandle, 1);
    FRunningInterval = 0;
}

void TTimer::SetEnabled(bool Value) {
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value) {
    if (FInterval == Value)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::Loaded() {
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::Timer() {
    if (OnTimer)
        OnTimer(this);
}

void TTimer::WndProc(TMessage& Message) {
    const TComponentAtWork atWork(this);
    if (Message.Msg == WM_TIMER) {
        if (!OnTimer) {
            StopTimer();
            return;
        }
        try {
            Timer();
        } catch (...) {
            if (Application)
                Application->HandleException(this);
        }
        return;
    }
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

PLAT_CLASS_INFO(TPartTimer, TTimer)

TPartTimer::TPartTimer(TComponent* Whole) : TTimer(nullptr), FWhole(Whole) {
    FWhole->FreeNotification(this);
}

void TPartTimer::Notification(TComponent* AComponent, TOperation Operation) {
    TTimer::Notification(AComponent, Operation);
    // The whole has left: code after its handler may still ask to start the timer, which then stays off.
    if (AComponent == FWhole && Operation == opRemove)
        BeforeDestruction();
}

} // namespace plat
