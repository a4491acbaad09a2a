/*
 * Pulls messages from the queue, offers them to the event components, OnMessage and the focused
 * controls, and dispatches what is left; when the queue is empty it runs the idle step and waits.
 * The idle step tracks the control under the pointer, which also feeds the long hint to OnHint.
 * Mouse moves reported by controls drive a single timer that first shows and later hides the hint
 * window. Exceptions from the loop, the idle handlers and the application's own window meet in one
 * handler. The object is created during static initialization, while its window appears on first
 * use.
 */
#include "platform/ui/Application.h"
#include "platform/rtl/PropertyInfo.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <utility>

#include "platform/rtl/Locale.h"
#include "platform/rtl/MainThread.h"
#include "platform/rtl/StartHeap.h"
#include "platform/ui/Form.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowSystem.h"

namespace plat {

namespace {

// A local static is built on first use, so a handler can be installed from another unit's static
// initializer, whichever runs first.
TShowExceptionHandler& ShowHandler() {
    static TShowExceptionHandler handler;
    return handler;
}

// Showing and hiding share this one timer; FTimerMode tells which of the two an expiry means.
constexpr uintptr_t HintTimerId = 1;

// The user's number and date formats are the program's from its start, so that no program shows the
// defaults to a user whose locale differs. They are read before the program's own code runs, so settings
// a program makes itself (or a test) are never overwritten later.
TApplication* StartApplication() {
    LoadFormatSettingsFromEnvironment();
    return new TApplication(nullptr);
}

} // namespace

TApplication* Application = StartApplication();

// An empty handler brings back the output to standard error, because ShowException tests for one
// before calling it.
void SetShowExceptionHandler(TShowExceptionHandler Handler) {
    ShowHandler() = std::move(Handler);
}

// "Save|Save the file" gives "Save" here and "Save the file" from GetLongHint. Without a bar both
// return the whole text; "|Save the file" gives an empty short hint, so no hint window shows for
// it.
std::string GetShortHint(const std::string& Hint) {
    size_t bar = Hint.find('|');
    return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

std::string GetLongHint(const std::string& Hint) {
    size_t bar = Hint.find('|');
    return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}

PLAT_CLASS_INFO(TApplication, TComponent)

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FIcon(std::make_unique<TIcon>()) {
    FIcon->OnChange = [this](TObject*) { IconChanged(); };
}

void TApplication::IconChanged() {
    // Every form showing the old handle takes the new one before the old one is freed.
    std::unique_ptr<TIconHandle> old = std::move(FIconHandle);
    FIconHandle = CreateIconHandle(*FIcon);
    if (Screen)
        for (int i = 0; i < Screen->CustomFormCount(); ++i)
            Screen->CustomForms(i)->ApplicationIconChanged();
}

TApplication::~TApplication() {
    if (FHandle)
        DeallocateHWnd(FHandle);
}

void TApplication::Initialize() {
    ReserveStartHeap();
    CurrentBackend();
    Handle();
}

// Creates the window on demand. CloseDown sets FHandle back to null, so a later call makes a new
// one.
HWND TApplication::Handle() {
    if (!FHandle)
        FHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
    return FHandle;
}

std::string TApplication::ExeName() const {
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure gives an empty string.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void TApplication::Run() {
    // Restores FRunning on every way out, including the display error that is thrown on from the
    // loop.
    const TemporaryChange running(FRunning, true);
    if (FMainForm) {
        if (FShowMainForm) {
            if (FMainForm->WindowState() == wsMinimized)
                ShowWindow(FMainForm->Handle(), SW_SHOWMINNOACTIVE);
            else
                FMainForm->SetVisible(true);
        }
        do {
            try {
                HandleMessage();
            } catch (const EDisplayError&) {
                // Nothing can be shown any more and every message would raise it again: the program ends.
                throw;
            } catch (...) {
                HandleException(this);
            }
        } while (!FTerminated);
    }
}

// Only posts the request: Terminated() stays false until ProcessMessage takes WM_QUIT from the
// queue, so messages fetched before it are still handled.
void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
    // The caller's work between its calls is where the loop yields: a call runs one turn, and what that
    // brings about waits for the next call, so that nothing that keeps coming keeps the call busy for ever.
    BeginTurn();
    TMsg msg;
    // WM_QUIT taken here sets FTerminated and the loop goes on until the turn has no more
    // messages; Run ends once control is back in it. Exceptions go to the caller, as nothing here
    // catches them.
    while (ProcessMessage(msg)) {
    }
    // A loop that works between its calls does not idle: what the messages drew is shown now.
    FlushWindowPaint();
}

void TApplication::HandleMessage() {
    TMsg msg;
    if (!ProcessMessage(msg)) {
        // An OnIdle handler that leaves Done false keeps the program from sleeping: a new turn
        // begins, and if it brings no message the idle step runs again.
        if (Idle())
            WaitMessage();
        else
            BeginTurn();
    }
}

// Offers a key message to the control before normal dispatch, as the same message number moved up
// by CN_BASE. A non-zero answer means the control took it; ProcessMessage then skips
// TranslateMessage, so a key down taken here produces no character message.
bool TApplication::IsKeyMsg(TMsg& Msg) {
    if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST)
        return false;
    HWND wnd = GetCapture();
    // The window holding the capture gets the key, but only if it belongs to a control; otherwise
    // the key stays with the window it was addressed to.
    if (!wnd || !FindControl(wnd))
        wnd = Msg.hwnd;
    TWinControl* control = FindControl(wnd);
    if (!control)
        return false;
    return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// Answers whether a message was taken from the queue, not whether it was dispatched: one that a
// handler or a control consumed also gives true. False sends HandleMessage into the idle step.
bool TApplication::ProcessMessage(TMsg& Msg) {
    if (!PeekMessageInTurn(Msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (Msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    bool handled = false;
    // Walks a copy, since a handler may register or unregister components and so change FEvents.
    // The first one to set handled keeps the message from the rest and from OnMessage.
    for (TApplicationEvents* e : std::vector<TApplicationEvents*>(FEvents))
        if (e->OnMessage && !handled)
            e->OnMessage(Msg, handled);
    if (!handled && OnMessage)
        OnMessage(Msg, handled);
    if (handled)
        return true;
    if (IsKeyMsg(Msg))
        return true;
    TranslateMessage(Msg);
    DispatchMessage(Msg);
    return true;
}

void TApplication::DoMouseIdle() {
    TPoint p;
    GetCursorPos(p);
    // Over another program's window there is no control, so the last one entered is left like any
    // other.
    TControl* control = CursorOnOtherProgram() ? nullptr : FindDragTarget(p, true);
    TControl* capture = GetCaptureControl();
    TControl* old = FMouseControl;
    // Example: A holds the capture and the pointer moves from A to B. A is told it was left, B is
    // not entered yet and FMouseControl stays null; the first call after the capture ends finds B
    // and enters it.
    if (old == control)
        return;
    // While another control holds the mouse, the one under the pointer keeps it: it is left, and the
    // one now under the pointer entered, once the capture ends. Moving on without telling it would
    // leave it hovered for good.
    if (old && capture && old != capture)
        return;
    // Cleared before the leave message, so that a handler which gets back here does not find the
    // old control and leave it twice.
    FMouseControl = nullptr;
    if (old) {
        old->RemoveFreeNotification(this);
        old->Perform(CM_MOUSELEAVE, 0, 0);
    }
    // A control the capture keeps from being entered is entered once the capture ends.
    if (control && (!capture || control == capture)) {
        FMouseControl = control;
        // Asks to be told when the control is destroyed; Notification then clears FMouseControl.
        // The leave branch above withdraws the request.
        control->FreeNotification(this);
        control->Perform(CM_MOUSEENTER, 0, 0);
    }
}

bool TApplication::Idle() {
    DoMouseIdle();
    if (FShowHint && !FMouseControl)
        CancelHint();
    std::string hint = FMouseControl ? GetLongHint(FMouseControl->Hint()) : std::string();
    // Runs at each idle step, but SetHint returns early on an unchanged text, so OnHint fires only
    // when the text differs.
    SetHint(hint);
    // One flag passes through all the handlers in turn, so a later one can overwrite what an
    // earlier one set. If a handler throws, the flag keeps its last value and the painting below
    // still takes place.
    bool done = true;
    try {
        for (TApplicationEvents* e : std::vector<TApplicationEvents*>(FEvents))
            if (e->OnIdle)
                e->OnIdle(this, done);
        if (OnIdle)
            OnIdle(this, done);
    } catch (...) {
        HandleException(this);
    }
    TControlCanvas::FreeDeviceContexts();
    FlushWindowPaint();
    return done;
}

void TApplication::HandleException(TObject* Sender) {
    // Outside a catch block there is no current exception and the call does nothing.
    std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    // Asks the window holding the mouse to give up its drag or other mode before a handler or a
    // message box takes over.
    if (HWND cap = GetCapture())
        SendMessage(cap, WM_CANCELMODE, 0, 0);
    // Every kind of exception takes the same road: the application-events components, else OnException,
    // else the message.
    const auto deliver = [this, Sender](Exception& e) {
        bool taken = false;
        // Unlike OnMessage, every component with a handler receives the exception; OnException of
        // the application runs only if there was none.
        for (TApplicationEvents* ev : std::vector<TApplicationEvents*>(FEvents))
            if (ev->OnException) {
                ev->OnException(Sender, e);
                taken = true;
            }
        if (taken)
            return;
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    };
    // Rethrowing sorts the exception by type. The clauses are tried in order, so EAbort has to
    // stand before Exception to remain quiet; foreign exceptions are wrapped so that handlers get
    // an Exception in each case.
    try {
        std::rethrow_exception(current);
    } catch (EAbort&) {
        return;
    } catch (Exception& e) {
        deliver(e);
    } catch (std::exception& e) {
        Exception wrapped(e.what());
        deliver(wrapped);
    } catch (...) {
        Exception unknown("Unknown exception");
        deliver(unknown);
    }
}

void TApplication::ShowException(Exception& E) {
    if (ShowHandler()) {
        ShowHandler()(E);
        return;
    }
    std::string msg = E.Message();
    // "Disk full" is written as "Disk full."; an empty message stays empty.
    if (!msg.empty() && msg.back() != '.')
        msg += '.';
    std::fprintf(stderr, "%s: %s\n", E.ClassName(), msg.c_str());
}

bool TApplication::AppKeyDown(WPARAM Key, LPARAM KeyData) {
    // The main form (and an MDI frame's active child) sees shortcuts no focused form took.
    TMessage m;
    m.Msg = CN_KEYDOWN;
    m.WParam = Key;
    m.LParam = KeyData;
    // A main form disabled by DisableTaskWindows, as during a modal form, does not react to
    // shortcuts.
    if (FMainForm && FMainForm->HandleAllocated() && IsWindowEnabled(FMainForm->WindowHandle()))
        return FMainForm->IsShortCut(m);
    return false;
}

// Disables the other visible top-level windows and returns just those it changed. With main form M
// and dialogs A and B, opening A disables M, and opening B disables only A; closing B with its own
// list enables A and leaves M disabled until A closes.
std::vector<HWND> TApplication::DisableTaskWindows(HWND ActiveWindow) {
    std::vector<HWND> list;
    for (HWND h : GetChildWindows(nullptr)) {
        if (h == ActiveWindow || !IsWindowVisible(h) || !IsWindowEnabled(h))
            continue;
        if (h == FHandle)
            continue;
        if (THintWindow* hint = FHintWindow; hint && hint->WindowHandle() == h)
            continue;
        list.push_back(h);
        EnableWindow(h, false);
    }
    return list;
}

void TApplication::EnableTaskWindows(const std::vector<HWND>& List) {
    for (HWND h : List)
        if (IsWindow(h))
            EnableWindow(h, true);
}

void TApplication::ActivateChanged(bool Active) {
    if (FActive == Active)
        return;
    FActive = Active;
    for (TApplicationEvents* e : std::vector<TApplicationEvents*>(FEvents)) {
        // Repeated notices of the same state were dropped above, so each handler runs once per
        // real change, with Active() already giving the new state.
        const TNotifyEvent& ev = Active ? e->OnActivate : e->OnDeactivate;
        if (ev)
            ev(this);
    }
    const TNotifyEvent& ev = Active ? OnActivate : OnDeactivate;
    if (ev)
        ev(this);
    if (!Active)
        CancelHint();
}

void TApplication::WndProc(TMessage& Message) {
    // Exceptions are handled here rather than passing through the window system's dispatch, so
    // code run by a timer or by CheckSynchronize reports its errors like any message handler.
    try {
        switch (Message.Msg) {
        case WM_TIMER:
            if (Message.WParam == HintTimerId)
                HintTimerExpired();
            break;
        case WM_NULL:
            // WM_NULL serves as the wake-up for calls that other threads queued for the main
            // thread; the zero timeout runs what is there without waiting.
            CheckSynchronize(0);
            break;
        default:
            Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
            break;
        }
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::SetHint(const std::string& Value) {
    if (FHint == Value)
        return;
    FHint = Value;
    for (TApplicationEvents* e : std::vector<TApplicationEvents*>(FEvents))
        if (e->OnHint)
            e->OnHint(this);
    if (OnHint)
        OnHint(this);
}

void TApplication::SetShowHint(bool Value) {
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    if (!Value)
        CancelHint();
}

void TApplication::StartHintTimer(int Value, int Mode) {
    // Any running pause is dropped first. The mode is set last because StopHintTimer resets it to
    // 0. A pause of zero or less becomes 1 millisecond.
    StopHintTimer();
    SetTimer(Handle(), HintTimerId, static_cast<uint32_t>(std::max(1, Value)), nullptr);
    FTimerMode = Mode;
}

void TApplication::StopHintTimer() {
    if (FTimerMode != 0 && FHandle) {
        KillTimer(FHandle, HintTimerId);
        FTimerMode = 0;
    }
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
    if (!FShowHint || !Control)
        return;
    TPoint p = PointFromLParam(Message.LParam);
    TPoint screen = Control->ClientToScreen(p);
    TControl* target = FindDragTarget(screen, true);
    // With the mouse captured, a control gets moves although the pointer is over something else;
    // those do not count for hints.
    if (!target || target != Control)
        return;
    if (FHintControl != target) {
        // HideHint clears FHintActive, so it is saved and put back. With the default pauses, going
        // from a control whose hint shows to the next one waits 50 ms instead of 500, and the
        // restored flag carries the short pause past controls that have no hint.
        bool wasActive = FHintActive;
        FHintControl = target;
        HideHint();
        FHintActive = wasActive;
        if (target->ShowHint() && !GetShortHint(target->Hint()).empty())
            StartHintTimer(wasActive ? FHintShortPause : FHintPause, 1);
        else
            StopHintTimer();
        return;
    }
    // Inside one control, leaving the rectangle the hint was shown for hides it and asks again
    // after the short pause, which lets a control give different hints for its parts.
    if (FHintActive && !FHintCursorRect.Contains(p)) {
        HideHint();
        if (target->ShowHint() && !GetShortHint(target->Hint()).empty())
            StartHintTimer(FHintShortPause, 1);
    }
}

void TApplication::HintTimerExpired() {
    // Read before StopHintTimer clears it. Stopping also makes the repeating timer fire once only.
    int mode = FTimerMode;
    StopHintTimer();
    if (mode == 1) {
        TPoint p;
        GetCursorPos(p);
        // The pause ran for one control; the pointer may have left it since.
        if (FHintControl && FindDragTarget(p, true) == FHintControl)
            ActivateHint(p);
    } else if (mode == 2) {
        // Also forgets the control, so the next move over it counts as arriving anew and the hint
        // can return after the full pause.
        CancelHint();
    }
}

void TApplication::ActivateHint(TPoint CursorPos) {
    // Called directly (a chart tool showing a tip at once), the control under the point becomes the one
    // whose hint shows, so that the pointer moving on over it keeps the hint instead of restarting it.
    TControl* control = FindDragTarget(CursorPos, true);
    if (!control || !control->ShowHint())
        return;
    FHintControl = control;
    THintInfo info;
    info.HintControl = control;
    info.HintStr = GetShortHint(control->Hint());
    info.HintColor = FHintColor;
    info.CursorPos = control->ScreenToClient(CursorPos);
    info.CursorRect = control->ClientRect();
    info.HintPos = TPoint(CursorPos.X, CursorPos.Y + 20);
    info.HintMaxWidth = Screen ? Screen->Width() : 1920;
    info.HideTimeout = FHintHidePause;
    // The control sees the prepared values first and may change them; zero allows the hint. The
    // event handlers follow with the same info and canShow, so they have the last word even over a
    // refusal.
    bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    for (TApplicationEvents* e : std::vector<TApplicationEvents*>(FEvents))
        if (e->OnShowHint)
            e->OnShowHint(info.HintStr, canShow, info);
    if (OnShowHint)
        OnShowHint(info.HintStr, canShow, info);
    if (!canShow || info.HintStr.empty())
        return;
    // The window is made for the first hint and reused; hiding releases only its handle.
    if (!FHintWindow) {
        FHintWindow = FHintWindowFactory ? FHintWindowFactory(this) : new THintWindow(this);
        FHintWindow->SetColor(info.HintColor);
    }
    FHintWindow->SetColor(info.HintColor);
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(r, info.HintPos.X, info.HintPos.Y);
    if (Screen) {
        TRect work = Screen->WorkAreaRect();
        if (r.Right > work.Right)
            OffsetRect(r, work.Right - r.Right, 0);
        // At the bottom edge the hint goes above the pointer, so as not to cover it. With the
        // pointer at 1070, a hint ending at 1110 and a work area ending at 1080, the shift is 1070
        // - 4 - 1110 = -44 and the hint ends at 1066.
        if (r.Bottom > work.Bottom)
            OffsetRect(r, 0, CursorPos.Y - 4 - r.Bottom);
        // Comes after the right edge, so a hint wider than the work area keeps its left side,
        // where the text begins, in view.
        if (r.Left < work.Left)
            OffsetRect(r, work.Left - r.Left, 0);
    }
    // Taken after the handlers ran, so it holds the rectangle they chose, in client coordinates as
    // HintMouseMessage compares them.
    FHintCursorRect = info.CursorRect;
    FHintWindow->ActivateHint(r, info.HintStr);
    FHintActive = true;
    // Replaces the show pause with the hide pause on the same timer.
    StartHintTimer(info.HideTimeout > 0 ? info.HideTimeout : FHintHidePause, 2);
}

// Leaves the timer and FHintControl alone; CancelHint is the full reset.
void TApplication::HideHint() {
    FHintActive = false;
    if (FHintWindow)
        FHintWindow->ReleaseHandle();
}

void TApplication::SetHintWindowClass(THintWindowFactory Factory) {
    CancelHint();
    FHintWindowFactory = std::move(Factory);
    // The pointer is cleared before the old window is freed, and the next hint builds one with the
    // new factory.
    if (THintWindow* old = std::exchange(FHintWindow, nullptr))
        old->Free();
}

void TApplication::CancelHint() {
    StopHintTimer();
    HideHint();
    if (FHintControl) {
        FHintControl = nullptr;
    }
}

// A second registration is ignored, so no component hears an event twice. Events reach components
// in the order they registered.
void TApplication::RegisterEvents(TApplicationEvents* Events) {
    if (std::find(FEvents.begin(), FEvents.end(), Events) == FEvents.end())
        FEvents.push_back(Events);
}

void TApplication::UnregisterEvents(TApplicationEvents* Events) {
    FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), Events), FEvents.end());
}

// Drops the pointers to a component that is going away, so that later idle steps, hints and
// shortcuts do not use it.
void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FMouseControl)
        FMouseControl = nullptr;
    if (AComponent == FHintControl)
        FHintControl = nullptr;
    if (AComponent == FMainForm)
        FMainForm = nullptr;
    if (AComponent == FHintWindow)
        FHintWindow = nullptr;
}

// The hint timer is stopped while the window still exists, and the owned components go before that
// window does. Event handlers, pauses and the title keep their values; the cleared FTerminated
// lets Run loop again.
void TApplication::CloseDown() {
    CancelHint();
    FMainForm = nullptr;
    DestroyComponents();
    FHintWindow = nullptr;
    FHintControl = nullptr;
    FMouseControl = nullptr;
    if (FHandle)
        DeallocateHWnd(FHandle);
    FHandle = nullptr;
    FTerminated = false;
    FActive = false;
    FTimerMode = 0;
    FHint.clear();
    FIcon->Clear();
}

// The forms must be gone before the window system closes, as freeing them still works on their
// windows. The Application object itself remains.
void DoneApplication() {
    if (Application)
        Application->CloseDown();
    if (Screen)
        Screen->SetCursor(crDefault);
    ShutdownWindowSystem();
}

// ---- TApplicationEvents -----------------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TApplicationEvents, TComponent)

PLAT_PROPERTIES(TApplicationEvents) {
    props.Event("OnException", &TApplicationEvents::OnException);
    props.Event("OnIdle", &TApplicationEvents::OnIdle);
    props.Event("OnMessage", &TApplicationEvents::OnMessage);
    props.Event("OnActivate", &TApplicationEvents::OnActivate);
    props.Event("OnDeactivate", &TApplicationEvents::OnDeactivate);
    props.Event("OnHint", &TApplicationEvents::OnHint);
    props.Event("OnShowHint", &TApplicationEvents::OnShowHint);
}

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
    if (Application)
        Application->RegisterEvents(this);
}

// FEvents holds plain pointers, so the component has to take itself out before it is gone.
TApplicationEvents::~TApplicationEvents() {
    if (Application)
        Application->UnregisterEvents(this);
}

} // namespace plat
