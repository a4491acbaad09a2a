// The headless backend: a virtual screen without a display server. Native windows are bookkeeping only
// (each top-level window's backing image is its picture), input arrives through Inject, and waits end on
// injected events or wake-ups. Tests and machines without a display use it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/backend/Backend.h"
#include "platform/backend/InputCodes.h"

namespace plat {

class THeadlessBackend : public TBackend {
public:
    THeadlessBackend(int screenWidth, int screenHeight);

    const char* Name() const override { return "headless"; }
    bool DrawsFrames() const override { return false; }
    TRect ScreenRect() const override { return FScreen; }
    // The bottom 30 pixels stand for a task bar, so work area and screen differ as on a desktop.
    TRect WorkArea() const override { return TRect(0, 0, FScreen.Right, FScreen.Bottom - 30); }

    TNativeWindow CreateWindow(const TNativeWindowSpec& spec) override;
    void DestroyWindow(TNativeWindow w) override;
    void ShowWindow(TNativeWindow w, bool show, bool activate) override;
    void MoveWindow(TNativeWindow w, const TRect& bounds) override;
    void SetTitle(TNativeWindow w, const std::string& title) override;
    void SetOwner(TNativeWindow w, TNativeWindow owner) override;
    void SetSizeLimits(TNativeWindow, TSize, TSize) override {}
    void SetTopMost(TNativeWindow, bool) override {}
    void SetOpacity(TNativeWindow, uint8_t) override {}
    void SetState(TNativeWindow w, int sizeState) override;
    void Raise(TNativeWindow w) override;
    bool Activate(TNativeWindow w) override;
    void PassFocus(TNativeWindow w) override;
    void Present(TNativeWindow w, const TImageSurface& image, const TRect& area,
                 const TChangeMap& changed) override;
    void Flush() override {}

    void SetCursor(TNativeWindow w, const TCursorImage& cursor) override { FCursor = cursor; }
    TPoint PointerPos() const override;
    void WarpPointer(TPoint screenPos) override;
    bool GrabPointer(TNativeWindow w) override;
    void UngrabPointer() override { FGrab = 0; }

    void SetIcon(TNativeWindow w, const std::vector<TIconImage>& images) override;
    void SetShape(TNativeWindow w, const std::vector<TRect>* rects) override;
    void Bell() override { ++FBells; }

    void SetClipboard(const TClipboardData& data) override { FClipboard = data; }
    std::vector<std::string> ClipboardTypes() override;
    std::optional<std::vector<uint8_t>> ClipboardGet(const std::string& type) override;

    bool Poll(TBackendEvent& event) override;
    bool Wait(int timeoutMs) override;
    void Wake() override;

    // Queues an input event; pointer events also move the virtual pointer. Callable from any thread.
    void Inject(const TBackendEvent& event);
    void InjectEvent(const TBackendEvent& event) override { Inject(event); }
    // Whether a request to activate a window gives it the display's focus (the default); a window manager
    // may leave the focus where it was instead (xfwm4 does when it is busy).
    void SetGrantsActivation(bool Grants) { FGrantsActivation = Grants; }
    // Whether the display answers a request to activate a window as a window manager does: later, with a
    // report of the focus it gave, which the test injects. Until then the focus stays where it was.
    void SetReportsFocus(bool Reports) { FReportsFocus = Reports; }
    // Waits that see nothing arrive for this long (real milliseconds, 0: no limit) raise
    // std::runtime_error instead of waiting on: a test that waits for input nobody will inject fails
    // instead of hanging.
    void SetStallLimit(int milliseconds) { FStallLimit = milliseconds; }

    // What tests look at.
    const TCursorImage& CurrentCursor() const { return FCursor; }
    TNativeWindow Grab() const { return FGrab; }
    // The window that has the display's focus (never a pop-up).
    TNativeWindow ActiveNative() const { return FActive; }
    int Presents() const { return FPresents; }
    std::string Title(TNativeWindow w) const;
    // The window the window stands on, as the program last told (0: none).
    TNativeWindow Owner(TNativeWindow w) const;
    // The window's picture as the program has shown it since it was last shown (null before its first
    // present then, and while hidden): the parts of each present that its changes marked, as a display
    // that keeps the rest takes them; the first present after a show or a new size takes its whole area.
    const TImageSurface* Shown(TNativeWindow w) const;
    // The icon pictures a window was given (empty: none).
    std::vector<TIconImage> Icon(TNativeWindow w) const;
    // The shape of a window (null: rectangular).
    std::optional<std::vector<TRect>> Shape(TNativeWindow w) const;
    TRect NativeBounds(TNativeWindow w) const;
    // Whether the window is mapped (shown on the screen).
    bool Viewable(TNativeWindow w) const;
    // Whether the window manager keeps the window as an icon, to bring it back with its owner.
    bool Iconic(TNativeWindow w) const;
    // How often the system's beep sounded.
    int Bells() const { return FBells; }
    // How often the program asked for a window to be minimized, maximized or restored.
    int StateRequests() const { return FStateRequests; }
    // The state the program last asked for the window (SIZE_RESTORED when it never asked).
    int RequestedState(TNativeWindow w) const;
    // How often the program asked for the window to be put in front of the others.
    int RaiseRequests(TNativeWindow w) const;
    // How often the program asked for the window to be moved or sized.
    int MoveRequests(TNativeWindow w) const;

private:
    struct TNative {
        TNativeWindowSpec Spec;
        bool Visible = false;
        // The window manager's care for the window, as it follows what it is told: it takes a window in
        // when it is mapped, keeps a minimized one as its icon and lets go of one withdrawn.
        enum TCare { careNone, careShown, careIconic } Care = careNone;
        std::vector<TIconImage> Icon;
        std::optional<std::vector<TRect>> Shape;
        int RequestedState = SIZE_RESTORED;
        int Raises = 0;
        int Moves = 0;
        std::unique_ptr<TImageSurface> Shown;
    };
    // Follows a state the program asked for or the display reported.
    static void TakeState(TNative& native, int sizeState);
    TRect FScreen;
    std::map<TNativeWindow, TNative> FWindows;
    TNativeWindow FNextId = 1;
    TNativeWindow FActive = 0;
    TNativeWindow FGrab = 0;
    TCursorImage FCursor;
    TClipboardData FClipboard;
    int FPresents = 0;
    int FBells = 0;
    int FStateRequests = 0;
    bool FGrantsActivation = true;
    bool FReportsFocus = false;

    mutable std::mutex FLock;
    std::condition_variable FArrived;
    std::deque<TBackendEvent> FEvents;
    bool FWoken = false; // a wake-up that no wait has consumed yet
    int FStallLimit = 0;
    std::chrono::steady_clock::time_point FLastActivity = std::chrono::steady_clock::now();
    TPoint FPointer;
};

} // namespace plat
