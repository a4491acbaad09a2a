/*
 * Stands in for a display server with records in memory: a window is an entry found by its id, and
 * a request on an unknown id changes no entry. Input enters through Inject into a queue, Wait
 * blocks until the queue holds something or Wake was called, and Poll hands out one event at a
 * time. Reports of place, state and focus change the records as Poll takes them, not as they are
 * injected. FLock covers the queue, the wake flag, the pointer and the activity time; the other
 * methods use window records, focus, grab and clipboard without it, so those calls belong on one
 * thread.
 */
#include "platform/backend/Headless.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/gfx/ChangeMap.h"
#include "platform/gfx/Surface.h"

namespace plat {

// The pointer starts at the middle of the screen: 800 by 600 puts it at (400, 300).
THeadlessBackend::THeadlessBackend(int screenWidth, int screenHeight)
    : FScreen(0, 0, screenWidth, screenHeight), FPointer(screenWidth / 2, screenHeight / 2) {}

std::unique_ptr<TBackend> CreateHeadlessBackend(int screenWidth, int screenHeight) {
    return std::make_unique<THeadlessBackend>(screenWidth, screenHeight);
}

// Ids count up from 1 and are not reused, which leaves 0 free to mean no window in FActive, FGrab
// and Owner. The new window stays hidden until ShowWindow.
TNativeWindow THeadlessBackend::CreateWindow(const TNativeWindowSpec& spec) {
    TNativeWindow id = FNextId++;
    FWindows[id].Spec = spec;
    return id;
}

void THeadlessBackend::DestroyWindow(TNativeWindow w) {
    FWindows.erase(w);
    // Focus and grab must not go on naming a window whose record is gone.
    if (FActive == w)
        FActive = 0;
    if (FGrab == w)
        FGrab = 0;
}

void THeadlessBackend::ShowWindow(TNativeWindow w, bool show, bool activate) {
    auto it = FWindows.find(w);
    if (it == FWindows.end())
        return;
    TNative& native = it->second;
    native.Visible = show;
    // A pop-up stays at careNone even while shown, so TakeState passes it over. Showing an iconic
    // window brings it back to careShown.
    native.Care = show && !native.Spec.Popup ? TNative::careShown : TNative::careNone;
    // With FReportsFocus set the focus does not move here; it moves when Poll takes the beActivate
    // report.
    if (show && activate && FGrantsActivation && !FReportsFocus && !native.Spec.Popup)
        FActive = w;
    if (!show) {
        // A display shows nothing of a hidden window; the next show starts from a picture of its own.
        native.Shown.reset();
        if (FActive == w)
            FActive = 0;
    }
}

bool THeadlessBackend::Viewable(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it != FWindows.end() && it->second.Visible;
}

bool THeadlessBackend::Iconic(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it != FWindows.end() && it->second.Care == TNative::careIconic;
}

void THeadlessBackend::MoveWindow(TNativeWindow w, const TRect& bounds) {
    auto it = FWindows.find(w);
    if (it == FWindows.end())
        return;
    // Only requests are counted: a beConfigure taken by Poll changes the same bounds and leaves
    // Moves alone.
    it->second.Spec.Bounds = bounds;
    ++it->second.Moves;
}

int THeadlessBackend::MoveRequests(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? 0 : it->second.Moves;
}

void THeadlessBackend::SetTitle(TNativeWindow w, const std::string& title) {
    auto it = FWindows.find(w);
    if (it != FWindows.end())
        it->second.Spec.Title = title;
}

void THeadlessBackend::SetOwner(TNativeWindow w, TNativeWindow owner) {
    auto it = FWindows.find(w);
    if (it != FWindows.end())
        it->second.Spec.Owner = owner;
}

TNativeWindow THeadlessBackend::Owner(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? 0 : it->second.Spec.Owner;
}

std::string THeadlessBackend::Title(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? std::string() : it->second.Spec.Title;
}

// Copies the changed parts of the image into the window's kept picture, so a change the caller
// failed to mark shows up as stale pixels in Shown. The call is counted even when the window is
// unknown.
void THeadlessBackend::Present(TNativeWindow w, const TImageSurface& image, const TRect& area,
                               const TChangeMap& changed) {
    ++FPresents;
    auto it = FWindows.find(w);
    if (it == FWindows.end())
        return;
    auto& shown = it->second.Shown;
    // Nothing is kept of a picture the display does not have yet, or of one of another size.
    bool kept = true;
    if (!shown) {
        shown = std::make_unique<TImageSurface>(image.Width(), image.Height());
        kept = false;
    } else if (shown->Width() != image.Width() || shown->Height() != image.Height()) {
        shown->SetSize(image.Width(), image.Height());
        kept = false;
    }
    // The change map is used only when the old pixels are still there and the map has the image's
    // size; otherwise the whole area is copied.
    std::vector<TRect> parts;
    if (kept && changed.Width() == image.Width() && changed.Height() == image.Height())
        changed.AppendWithin(area, parts);
    else
        parts.push_back(area);
    for (const TRect& part : parts) {
        TRect r;
        // Clipping keeps the row copies inside both pictures, which have the same size by now. For
        // a 40 by 10 image, a part from (-5, 0) to (50, 20) becomes (0, 0) to (40, 10), right and
        // bottom excluded.
        if (!IntersectRect(r, part, TRect(0, 0, image.Width(), image.Height())))
            continue;
        for (int y = r.Top; y < r.Bottom; ++y)
            std::copy(image.Row(y) + r.Left, image.Row(y) + r.Right, shown->Row(y) + r.Left);
    }
}

// The pointer belongs to the window's record and is dead once the window is hidden or destroyed.
const TImageSurface* THeadlessBackend::Shown(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? nullptr : it->second.Shown.get();
}

void THeadlessBackend::SetIcon(TNativeWindow w, const std::vector<TIconImage>& images) {
    auto it = FWindows.find(w);
    if (it != FWindows.end())
        it->second.Icon = images;
}

std::vector<TIconImage> THeadlessBackend::Icon(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? std::vector<TIconImage>() : it->second.Icon;
}

void THeadlessBackend::SetShape(TNativeWindow w, const std::vector<TRect>* rects) {
    auto it = FWindows.find(w);
    if (it == FWindows.end())
        return;
    // An empty list is kept as a shape without rectangles, which differs from null, the removal of
    // the shape.
    if (rects)
        it->second.Shape = *rects;
    else
        it->second.Shape.reset();
}

std::optional<std::vector<TRect>> THeadlessBackend::Shape(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? std::nullopt : it->second.Shape;
}

TRect THeadlessBackend::NativeBounds(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? TRect() : it->second.Spec.Bounds;
}

void THeadlessBackend::SetState(TNativeWindow w, int sizeState) {
    ++FStateRequests;
    if (auto it = FWindows.find(w); it != FWindows.end()) {
        // The request is remembered even for a hidden window, whose visibility TakeState then
        // leaves as it is.
        it->second.RequestedState = sizeState;
        TakeState(it->second, sizeState);
    }
}

void THeadlessBackend::TakeState(TNative& native, int sizeState) {
    // A window manager hears of no state for a window it does not have.
    if (native.Care == TNative::careNone)
        return;
    native.Care = sizeState == SIZE_MINIMIZED ? TNative::careIconic : TNative::careShown;
    native.Visible = sizeState != SIZE_MINIMIZED;
}

int THeadlessBackend::RequestedState(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? SIZE_RESTORED : it->second.RequestedState;
}

void THeadlessBackend::Raise(TNativeWindow w) {
    if (auto it = FWindows.find(w); it != FWindows.end())
        ++it->second.Raises;
}

int THeadlessBackend::RaiseRequests(TNativeWindow w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? 0 : it->second.Raises;
}

// The result says whether a focus report is still to come. It is true only with FReportsFocus set
// and the focus elsewhere; otherwise the focus has moved at once or stays, and there is nothing to
// wait for.
bool THeadlessBackend::Activate(TNativeWindow w) {
    // As on a desktop, a pop-up leaves the focus with the window that had it.
    auto it = FWindows.find(w);
    if (it == FWindows.end() || it->second.Spec.Popup)
        return false;
    if (FReportsFocus)
        return FActive != w;
    if (FGrantsActivation)
        FActive = w;
    return false;
}

void THeadlessBackend::PassFocus(TNativeWindow w) {
    // The display itself moves it, whatever a window manager would grant.
    auto it = FWindows.find(w);
    if (it != FWindows.end() && it->second.Visible && !it->second.Spec.Popup)
        FActive = w;
}

TPoint THeadlessBackend::PointerPos() const {
    std::lock_guard lock(FLock);
    return FPointer;
}

void THeadlessBackend::WarpPointer(TPoint screenPos) {
    std::lock_guard lock(FLock);
    FPointer = screenPos;
}

bool THeadlessBackend::GrabPointer(TNativeWindow w) {
    FGrab = w;
    return true;
}

std::vector<std::string> THeadlessBackend::ClipboardTypes() {
    std::vector<std::string> types;
    for (const auto& [type, bytes] : FClipboard)
        types.push_back(type);
    return types;
}

std::optional<std::vector<uint8_t>> THeadlessBackend::ClipboardGet(const std::string& type) {
    auto it = FClipboard.find(type);
    if (it == FClipboard.end())
        return std::nullopt;
    return it->second;
}

bool THeadlessBackend::Poll(TBackendEvent& event) {
    std::lock_guard lock(FLock);
    if (FEvents.empty())
        return false;
    event = std::move(FEvents.front());
    FEvents.pop_front();
    // The window is where the display said it put it.
    if (event.Kind == beConfigure)
        if (auto it = FWindows.find(event.Window); it != FWindows.end())
            it->second.Spec.Bounds = event.Rect;
    // The window is in the state the display said it put it in.
    if (event.Kind == beStateChange)
        if (auto it = FWindows.find(event.Window); it != FWindows.end())
            TakeState(it->second, event.State);
    // The display's focus is where the display said it went.
    if (event.Kind == beActivate) {
        // A loss clears the focus only if that window still has it: when B's gain is read before
        // A's loss, B keeps the focus.
        if (event.Active)
            FActive = event.Window;
        else if (FActive == event.Window)
            FActive = 0;
    }
    return true;
}

bool THeadlessBackend::Wait(int timeoutMs) {
    std::unique_lock lock(FLock);
    auto ready = [&] { return !FEvents.empty() || FWoken; };
    int wait = timeoutMs;
    // The stall limit caps the wait: with a limit of 500, a timeout of -1 or 2000 waits 500 and
    // one of 100 stays 100.
    if (FStallLimit > 0)
        wait = wait < 0 ? FStallLimit : std::min(wait, FStallLimit);
    if (wait < 0)
        FArrived.wait(lock, ready);
    else
        FArrived.wait_for(lock, std::chrono::milliseconds(wait), ready);
    bool arrived = ready();
    // One wait consumes the wake-up, however many Wake calls came before it. Queued events stay,
    // so further waits return at once until Poll has emptied the queue.
    FWoken = false;
    auto now = std::chrono::steady_clock::now();
    // Silence is measured from the last activity, not from the start of this wait, so short waits
    // add up: under a limit of 500, repeated waits of 100 throw once more than 500 ms have passed.
    if (arrived) {
        FLastActivity = now;
    } else if (FStallLimit > 0 && now - FLastActivity > std::chrono::milliseconds(FStallLimit)) {
        // Restarted before the throw, so that a caller that catches it and waits again gets the
        // full limit.
        FLastActivity = now;
        throw std::runtime_error("the headless display waited for input that never came");
    }
    return arrived;
}

void THeadlessBackend::Wake() {
    {
        // Setting the flag under the lock keeps a wake-up from falling between a waiter's test of
        // the flag and its sleep, where it would be missed.
        std::lock_guard lock(FLock);
        FWoken = true;
    }
    FArrived.notify_all();
}

void THeadlessBackend::Inject(const TBackendEvent& event) {
    {
        std::lock_guard lock(FLock);
        // The pointer moves now, not when the event is polled, so PointerPos can be ahead of the
        // events the program has read.
        switch (event.Kind) {
        case bePointerMove:
        case beButtonDown:
        case beButtonUp:
        case beWheel:
        case bePointerLeave:
            FPointer = event.ScreenPos;
            break;
        default:
            break;
        }
        FEvents.push_back(event);
        FLastActivity = std::chrono::steady_clock::now();
    }
    FArrived.notify_all();
}

} // namespace plat
