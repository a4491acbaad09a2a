// The X11 backend: real top-level windows through Xlib, keyboard text through an input method, the
// CLIPBOARD selection, cursors, pointer grabs, window icons and shapes, moves and sizes handed to the
// window manager, and a pipe that wakes the event wait from other threads.
// LUMETRA_UNITY_ALONE: Xlib's headers define macros (True, False, KeyPress, ...) that would rewrite the
// sources after it in a shared unit.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <utility>

#include "platform/backend/Backend.h"
#include "platform/backend/DisplayError.h"
#include "platform/backend/InputCodes.h"
#include "platform/backend/X11Frame.h"
#include "platform/gfx/PixelDiff.h"
#include "platform/gfx/Surface.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringUtils.h"

namespace plat {

namespace {

constexpr const char* TextMime = "text/plain;charset=utf-8";

// Clipboard contents larger than this go out in pieces (the INCR protocol), so one transfer neither
// exceeds what the server takes in one request nor holds it up for long.
constexpr size_t kIncrThreshold = 256 * 1024;
constexpr size_t kIncrChunk = 64 * 1024;
// While the display waits on the window manager, it looks this often whether one still runs.
constexpr auto kManagerCheck = std::chrono::milliseconds(250);
// How long an activation waits for a window manager that took the screen to frame the window.
constexpr auto kAdoptionWait = std::chrono::seconds(2);
// A piecewise transfer whose requestor stopped taking pieces is given up after this long.
constexpr auto kIncrTimeout = std::chrono::seconds(10);
// The most another program's clipboard contents may take here, in one piece or many: pasting must not
// let it fill our memory.
constexpr size_t kMaxIncomingClipboard = size_t(256) << 20;

[[noreturn]] void RefuseLargeClipboard() {
    throw EOutOfResources("The clipboard contents are larger than " +
                          std::to_string(kMaxIncomingClipboard >> 20) + " MB and cannot be pasted");
}

// Pictures of at least this many bytes go to the server through shared memory.
constexpr size_t kShmThreshold = 256 * 1024;
constexpr int kShmAfterPresents = 2;

constexpr long WindowEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                 ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                                 StructureNotifyMask | FocusChangeMask | PropertyChangeMask;

// Requests on windows that went away meanwhile (a clipboard requestor that quit, a window destroyed by
// the window manager) fail without harm; Xlib's default handler would end the program for them.
int OnXError(Display* dpy, XErrorEvent* e) {
    if (e->error_code == BadWindow)
        return 0;
    char text[128] = {};
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::fprintf(stderr, "lumetra: X error on request %d: %s\n", e->request_code, text);
    return 0;
}

// Set by the handler that stands in while a shared-memory segment is attached: a display on another machine
// (or one that refuses our segment) answers the attach with an error.
bool GShmAttachFailed = false;
int OnShmAttachError(Display*, XErrorEvent*) {
    GShmAttachFailed = true;
    return 0;
}

struct TMotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};

uint16_t VirtualKeyOf(KeySym k) {
    if (k >= XK_a && k <= XK_z)
        return static_cast<uint16_t>('A' + (k - XK_a));
    if (k >= XK_A && k <= XK_Z)
        return static_cast<uint16_t>('A' + (k - XK_A));
    if (k >= XK_0 && k <= XK_9)
        return static_cast<uint16_t>('0' + (k - XK_0));
    if (k >= XK_F1 && k <= XK_F12)
        return static_cast<uint16_t>(VK_F1 + (k - XK_F1));
    if (k >= XK_KP_0 && k <= XK_KP_9)
        return static_cast<uint16_t>(VK_NUMPAD0 + (k - XK_KP_0));
    switch (k) {
    case XK_BackSpace:
        return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return VK_TAB;
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_space:
        return VK_SPACE;
    case XK_Prior:
    case XK_KP_Prior:
        return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next:
        return VK_NEXT;
    case XK_End:
    case XK_KP_End:
        return VK_END;
    case XK_Home:
    case XK_KP_Home:
        return VK_HOME;
    case XK_Left:
    case XK_KP_Left:
        return VK_LEFT;
    case XK_Up:
    case XK_KP_Up:
        return VK_UP;
    case XK_Right:
    case XK_KP_Right:
        return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down:
        return VK_DOWN;
    case XK_Insert:
    case XK_KP_Insert:
        return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete:
        return VK_DELETE;
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift:
        return VK_MENU;
    case XK_Caps_Lock:
        return VK_CAPITAL;
    case XK_Num_Lock:
        return VK_NUMLOCK;
    case XK_Scroll_Lock:
        return VK_SCROLL;
    case XK_Pause:
        return VK_PAUSE;
    case XK_Print:
        return VK_SNAPSHOT;
    case XK_Menu:
        return VK_APPS;
    case XK_Super_L:
        return VK_LWIN;
    case XK_Super_R:
        return VK_RWIN;
    case XK_KP_Multiply:
        return VK_MULTIPLY;
    case XK_KP_Add:
        return VK_ADD;
    case XK_KP_Subtract:
        return VK_SUBTRACT;
    case XK_KP_Decimal:
        return VK_DECIMAL;
    case XK_KP_Divide:
        return VK_DIVIDE;
    case XK_semicolon:
        return VK_OEM_1;
    case XK_equal:
        return VK_OEM_PLUS;
    case XK_comma:
        return VK_OEM_COMMA;
    case XK_minus:
        return VK_OEM_MINUS;
    case XK_period:
        return VK_OEM_PERIOD;
    case XK_slash:
        return VK_OEM_2;
    case XK_grave:
        return VK_OEM_3;
    case XK_bracketleft:
        return VK_OEM_4;
    case XK_backslash:
        return VK_OEM_5;
    case XK_bracketright:
        return VK_OEM_6;
    case XK_apostrophe:
        return VK_OEM_7;
    }
    return 0;
}

unsigned CursorFontShape(TCursorShape s) {
    switch (s) {
    case csrCross:
        return XC_crosshair;
    case csrIBeam:
        return XC_xterm;
    case csrWait:
    case csrAppStarting:
        return XC_watch;
    case csrHandPoint:
        return XC_hand2;
    case csrSizeAll:
        return XC_fleur;
    case csrSizeNS:
    case csrVSplit:
        return XC_sb_v_double_arrow;
    case csrSizeWE:
    case csrHSplit:
        return XC_sb_h_double_arrow;
    case csrSizeNWSE:
        return XC_bottom_right_corner;
    case csrSizeNESW:
        return XC_bottom_left_corner;
    case csrNo:
    case csrNoDrop:
        return XC_X_cursor;
    case csrUpArrow:
        return XC_center_ptr;
    case csrHelp:
        return XC_question_arrow;
    default:
        return XC_left_ptr;
    }
}

class TX11Backend : public TBackend {
public:
    ~TX11Backend() override;
    bool Open(std::string& error);
    // Raises EDisplayError once the connection has broken.
    void CheckConnection() const;

    const char* Name() const override { return "x11"; }
    bool DrawsFrames() const override { return true; }
    TRect ScreenRect() const override {
        return TRect(0, 0, DisplayWidth(FDpy, FScreen), DisplayHeight(FDpy, FScreen));
    }
    TRect WorkArea() const override;
    TRect FrameExtents(TNativeWindow w) override;
    bool MaximizesWindows() override {
        return WindowManagerSupports(NET_STATE_MAXV) && WindowManagerSupports(NET_STATE_MAXH);
    }

    TNativeWindow CreateWindow(const TNativeWindowSpec& spec) override;
    void DestroyWindow(TNativeWindow w) override;
    void ShowWindow(TNativeWindow w, bool show, bool activate) override;
    void MoveWindow(TNativeWindow w, const TRect& bounds) override;
    void SetTitle(TNativeWindow w, const std::string& title) override;
    void SetOwner(TNativeWindow w, TNativeWindow owner) override;
    void SetSizeLimits(TNativeWindow w, TSize minSize, TSize maxSize) override;
    void SetTopMost(TNativeWindow w, bool topMost) override;
    void SetOpacity(TNativeWindow w, uint8_t alpha) override;
    void SetState(TNativeWindow w, int sizeState) override;
    void Raise(TNativeWindow w) override;
    bool Activate(TNativeWindow w) override;
    void PassFocus(TNativeWindow w) override;
    void Present(TNativeWindow w, const TImageSurface& image, const TRect& area,
                 const TChangeMap& changed) override;
    void Flush() override { XFlush(FDpy); }

    void SetCursor(TNativeWindow w, const TCursorImage& cursor) override;
    TPoint PointerPos() const override;
    void WarpPointer(TPoint screenPos) override;
    bool GrabPointer(TNativeWindow w) override;
    void UngrabPointer() override;

    void SetIcon(TNativeWindow w, const std::vector<TIconImage>& images) override;
    void SetShape(TNativeWindow w, const std::vector<TRect>* rects) override;
    bool BeginMoveResize(TNativeWindow w, TMoveResizeEdge edge, TPoint screenPos) override;
    void Bell() override {
        XBell(FDpy, 0);
        XFlush(FDpy);
    }
    std::optional<uint32_t> LockKeys() override;

    void SetClipboard(const TClipboardData& data) override;
    std::vector<std::string> ClipboardTypes() override;
    std::optional<std::vector<uint8_t>> ClipboardGet(const std::string& type) override;

    bool Poll(TBackendEvent& event) override;
    bool Wait(int timeoutMs) override;
    void Wake() override;
    void InjectEvent(const TBackendEvent& event) override { FEvents.push_back(event); }
    void Sync() override { XSync(FDpy, False); }

private:
    // A clipboard transfer in pieces to another program: the next piece goes out each time the requestor
    // deleted the last one from its window.
    struct TIncrTransfer {
        Window Requestor = 0;
        Atom Property = 0;
        Atom Type = 0;
        std::shared_ptr<const std::vector<uint8_t>> Data;
        size_t Offset = 0;
        std::chrono::steady_clock::time_point LastActivity;
    };

    struct TWin {
        XIC Ic = nullptr;
        TRect Bounds;
        bool Popup = false;
        bool Mapped = false;
        // SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED: the state last reported to the program or asked
        // of the window manager.
        int State = SIZE_RESTORED;
        // The window stands in a frame of the window manager's, as the server last told it.
        bool InFrame = false;
        // What the display has asked the window manager to map or withdraw and it has not answered yet.
        // One value: a map and a withdraw never wait at once.
        enum class THandshake {
            Settled,
            // A map it has neither carried out (mapped the window and named it managed in WM_STATE) nor
            // taken in iconic; metacity names it managed well before it maps it. A withdraw sent then
            // would cross the map, and a focus the program sets itself (twm) needs the window shown: a
            // hide, or such an activation, asked meanwhile goes out once it has answered.
            // Until the server has mapped the window, the window manager is still placing it: it may move
            // it into a frame standing anywhere before it moves the frame to its place (openbox puts the
            // frame at the screen's corner first). Where the window stands then is no place of the
            // window's; the place is read once the window is mapped.
            Mapping,
            // The same, the server having mapped the window since.
            MappingSeen,
            // A withdraw it has not taken in yet (its WM_STATE still names the window managed, or the
            // window still stands in its frame). A map sent meanwhile would reach it before the withdraw
            // is done, and it would let go of the window shown again, or take it in with its place in
            // the old frame, counted from the frame: a show asked then waits until WM_STATE says the
            // withdraw is done and the window is on the root.
            Withdrawing,
            // The same, with a show asked meanwhile.
            WithdrawingToShow,
        };
        THandshake Handshake = THandshake::Settled;
        bool MapWaits() const {
            return Handshake == THandshake::Mapping || Handshake == THandshake::MappingSeen;
        }
        bool Withdrawing() const {
            return Handshake == THandshake::Withdrawing || Handshake == THandshake::WithdrawingToShow;
        }
        // An activation asked while the handshake runs, which only a window the window manager has taken
        // in (or, without one that takes the request, a window shown) can have: it goes out once the
        // handshake ends. It ends there, with a hide, with a request to activate another window, and
        // with the window manager.
        bool ActivationWaits = false;
        // A window manager took the screen and has not put the window, shown on the screen already, in a
        // frame of its own yet. It ignores a request for a window it does not manage, and gives the focus
        // where it likes as it takes the windows in: an activation asked meanwhile waits for the frame, or
        // for the time named here, whichever comes first.
        std::optional<std::chrono::steady_clock::time_point> AdoptionWaits;
        // A state request the window manager has not answered: the state the server held before it, which
        // it goes on holding until the answer and is no change to report. It ends with the answer (a
        // change to another state), with a newer request and with the window manager; a request for the
        // state the server holds makes none.
        std::optional<int> StateAsked;
        // The window has the focus because the pointer is in it (NotifyPointer).
        bool PointerFocus = false;
        TNativeWindowSpec Spec;
    };

    Atom A(const char* name) const { return XInternAtom(FDpy, name, False); }
    void OpenInputMethod();
    void EnsureInputContext(Window w, bool forKey);
    void Translate(XEvent& ev);
    void Push(TBackendEvent e) { FEvents.push_back(std::move(e)); }
    uint32_t Modifiers(unsigned state) const;
    TRect RootBounds(Window w) const;
    // A window the program shows, handed back to the root by a window manager, goes back to the place
    // the program has it at, wherever the window manager left it.
    void KeepPlaceOnRoot(Window w, const TWin& win);
    void SendNetState(Window w, bool add, Atom a1, Atom a2 = 0);
    // The items of a property of 32-bit items (at most Length of them); none when the window lacks it or
    // holds it in another type or format.
    std::vector<long> ReadProperty32(Window w, Atom Name, Atom Type, long Length) const;
    // Adds or removes both maximized states in the property of a window that is not shown.
    void SetMaximizedProperty(Window w, bool maximized);
    // The window's state as the server has it: iconic, maximized both ways, or neither.
    int ReadState(Window w) const;
    // What the frame a window manager put the window in adds on each side, as the server has the frame;
    // false while no window manager has framed it.
    bool FrameInTree(Window w, TRect& extents) const;
    // Reports the state when it differs from what the program was last told.
    void ReportState(Window w, TWin& win, int state);
    // The window stands at r on the screen, as the server or the window manager tells: a place other than
    // the one the program has is reported, after the state it comes with.
    void TakePlace(Window w, TWin& win, const TRect& r);
    void ApplySizeHints(Window w, const TWin& win);
    // Maps a top-level window or pop-up the program shows, where and as the tree has it.
    void MapShown(Window w, TWin& win, bool wasMapped, bool activate);
    // Whether a window manager runs: a client redirects the root's map requests to itself.
    bool WindowManagerRuns() const;
    // Whether the display waits for the window manager on a window: a map, a withdraw, or a frame.
    bool WindowManagerAwaited() const;
    // A window manager that goes tells nothing when it framed no window of ours yet (twm): while the
    // display waits on it, it looks now and then whether one still runs. A frame that never comes ends the
    // activation waiting for it.
    void CheckAwaitedWindowManager();
    // The window manager has put a window shown on the screen in a frame of its own: an activation asked
    // since it took the screen goes out now.
    void AdoptionAnswered(Window w, TWin& win);
    // The window lost the focus: while a window manager goes or comes, one left on no window is given
    // back to it, at once, or once it is framed when the one that came is moving it into its frame.
    // Answers whether it was given back at once.
    bool KeepFocus(Window w, TWin& win);
    // Whether the keys reach no window the user sees: the focus is on none, pointer root or the root, or on
    // a window not shown on the screen. A window manager that focuses no window keeps the focus on one of
    // its own off the screen (metacity, openbox, xfwm4), and leaves it there as it goes, until that window
    // goes with it.
    bool FocusOnNoWindowShown() const;
    // Follows the window manager that owns the screen's manager selection, to hear when it goes.
    void WatchWindowManager();
    // The window manager went, or another took the screen: what the one before did not answer never will
    // be. Each window takes its state from the server again, and the program's last wish is carried out;
    // the program hears of it, to end what it waits for itself.
    void WindowManagerChanged();
    // Withdraws a top-level window the program hides from the window manager.
    void Withdraw(Window w, TWin& win);
    // The window manager has let go of a window withdrawn: its WM_STATE says so and it stands on the root
    // again. A show asked meanwhile goes out now.
    void WithdrawAnswered(Window w, TWin& win);
    // Whether the window manager still holds the window: it stands in a frame, or WM_STATE names it
    // managed.
    bool HeldByWindowManager(Window w, const TWin& win) const;
    // The window manager has taken in the map of a window shown (or there is none to ask): a hide asked
    // meanwhile, or an activation, goes out now.
    void MapAnswered(Window w, TWin& win);
    void ServeSelection(const XSelectionRequestEvent& req);
    bool ContinueIncr(Window requestor, Atom property);
    void DropStaleIncr();
    bool WindowManagerSupports(Atom feature) const;
    // Whether the keys go to the window under the pointer, with no window manager that gives the focus
    // itself: the focus is pointer root or the root, as twm leaves it for a window without a title bar.
    bool KeysFollowThePointer() const;
    // The window takes or loses the focus that the pointer gives it (and the input method with it).
    void PointerFocusChanged(TWin& win, TBackendEvent& e, bool in);
    // The pointer left a window of the program's for a place on the screen (not a pop-up of the program's,
    // which hangs on the window that has the focus): a window that had the focus because the pointer was
    // in it loses it unless the pointer is in it still.
    void PointerFocusLeft(TPoint at);
    // Sets the focus on the window if it is shown; false when it is not.
    bool PassFocusTo(Window w);
    // Whether the server has the focus on the window now.
    bool HasInputFocus(Window w) const;
    // The server's time now, from the notice of an empty change to a property of the helper window;
    // CurrentTime if the server does not answer.
    Time ServerTime();
    // Takes the notice of the next change to the window's property (selected by the caller), leaving
    // other events queued; false once the time passed without one.
    bool WaitForPropertyChange(Window w, Atom property, XEvent& notice, int milliseconds);
    // Takes the first event that `match` accepts, leaving the others queued; false once the deadline
    // passed without one.
    bool WaitForEvent(XEvent& ev, Bool (*match)(Display*, XEvent*, XPointer), XPointer arg,
                      std::chrono::steady_clock::time_point deadline);
    // The clipboard's contents as target; false when the owner does not answer. Raises EOutOfResources
    // for contents larger than we take.
    bool WaitSelection(Atom target, Atom& type, std::vector<uint8_t>& data);
    Cursor CursorFor(const TCursorImage& img);
    bool ReserveShm(size_t bytes);
    void ReleaseShm();
    std::vector<Atom> TargetsFor(const std::string& mime) const;

    Display* FDpy = nullptr;
    bool FLost = false; // the connection broke; Xlib calls on it do nothing from then on
    int FScreen = 0;
    Window FRoot = 0;
    Window FHelper = 0; // owns the selection
    GC FGc = nullptr;
    XIM FIm = nullptr;
    bool FImTried = false;
    // Pictures go to a display on this machine through shared memory: the server copies them from there
    // instead of reading megabytes through the socket. FShmLastPut: the request that last read from it (0:
    // none); until the server has answered anything sent after it, it may still be reading.
    bool FShmUsable = false;
    XShmSegmentInfo FShm{};
    size_t FShmBytes = 0;
    unsigned long FShmLastPut = 0;
    bool ShmMayBeRead() const {
        return FShmLastPut && static_cast<long>(XLastKnownRequestProcessed(FDpy) - FShmLastPut) < 0;
    }
    int FLargePresents = 0;
    // The segment holds, at the same places as the window's image, the pixels last put on one window;
    // within FMirrorValid they are what the server shows, so a picture put again carries only the blocks
    // that differ. Anything else drawing there (an exposure, a put through the socket) ends that.
    Window FMirrorWindow = 0;
    TSize FMirrorSize;
    TRect FMirrorValid;
    void ForgetMirror(Window w) {
        if (w == FMirrorWindow)
            FMirrorValid = TRect();
    }
    int FPipe[2] = {-1, -1};
    std::map<Window, TWin> FWins;
    // When the display looks again whether the window manager it waits on still runs (unset: it waits on
    // none).
    std::optional<std::chrono::steady_clock::time_point> FNextManagerCheck;
    std::deque<TBackendEvent> FEvents;
    std::map<int, Cursor> FCursors;
    Cursor FCustom = 0;
    std::vector<uint32_t> FCustomPixels;
    Window FGrab = 0;
    // The screen's manager selection (WM_S<n>), the window of the window manager that owns it (0: none, or
    // one that keeps no such selection, as twm), and the atom of the notice a new owner sends.
    Atom FManagerSelection = 0;
    Window FManagerOwner = 0;
    // The window of the one that lost the selection to the owner and may still be letting go of the windows
    // and the focus (0: none): it has once that window is gone.
    Window FManagerLeaving = 0;
    // Whether a window manager ran when the display last looked. One that keeps no manager selection (twm)
    // says nothing as it comes: the focus it moves and the windows it frames then tell of it.
    bool FManagerRuns = false;
    // Until when a focus that leaves a window of the program's for no window is given back to it: a window
    // manager that went leaves the focus on none, and one that comes moves it where it likes as it frames
    // the windows (twm to "pointer root" as its frames pass under a pointer resting on the root), after
    // the program gave it to its active window.
    std::chrono::steady_clock::time_point FFocusKeptUntil;
    // The window of the program's that last lost the focus to no window shown, while no window of the
    // program's took it since (0: none). A window manager that ends or is replaced moves the focus so
    // before it gives up the screen, and the program reads of the loss before it reads that it went: the
    // focus goes back to that window once it has, and as each window manager after comes, until it is
    // there.
    Window FFocusLeft = 0;
    Atom MANAGER_ = 0, NET_SUPPORTING_WM_CHECK_ = 0;
    TClipboardData FClipboard;
    bool FOwnClipboard = false;
    std::vector<TIncrTransfer> FIncr;
    bool FHasShape = false;
    bool FHasXkb = false;
    bool FIndicatorsNamed = false;
    int FCapsIndicator = -1, FNumIndicator = -1, FScrollIndicator = -1;
    Atom WM_PROTOCOLS_, WM_DELETE_WINDOW_, NET_WM_NAME, UTF8_STRING_, NET_WM_STATE, NET_STATE_ABOVE,
        NET_STATE_MAXV, NET_STATE_MAXH, NET_STATE_HIDDEN, WM_STATE_, CLIPBOARD_, TARGETS_, INCR_, SELPROP,
        NET_WM_ICON, NET_WM_MOVERESIZE;
};

TX11Backend::~TX11Backend() {
    if (FDpy) {
        for (auto& [w, win] : FWins) {
            if (win.Ic)
                XDestroyIC(win.Ic);
            XDestroyWindow(FDpy, w);
        }
        if (FIm)
            XCloseIM(FIm);
        ReleaseShm();
        if (FGc)
            XFreeGC(FDpy, FGc);
        XCloseDisplay(FDpy);
    }
    for (int fd : FPipe)
        if (fd >= 0)
            close(fd);
}

bool TX11Backend::Open(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "DISPLAY is not set";
        return false;
    }
    FDpy = XOpenDisplay(nullptr);
    if (!FDpy) {
        error = std::string("cannot connect to the X display ") + name;
        return false;
    }
    // Xlib ends the process when the connection breaks (the server quit or was killed); instead the
    // display is marked lost and the event loop raises.
    XSetIOErrorHandler([](Display*) { return 0; });
    XSetIOErrorExitHandler(
        FDpy, [](Display*, void* self) { static_cast<TX11Backend*>(self)->FLost = true; }, this);
    FScreen = DefaultScreen(FDpy);
    FRoot = RootWindow(FDpy, FScreen);
    if (DefaultDepth(FDpy, FScreen) < 24) {
        error = "the X display needs a colour depth of 24 bits or more";
        return false;
    }
    if (pipe2(FPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("cannot create the wake-up pipe: ") + std::strerror(errno);
        return false;
    }
    // One round trip for all of them instead of one each.
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_STATE_HIDDEN",
                           "WM_STATE",
                           "CLIPBOARD",
                           "TARGETS",
                           "INCR",
                           "LUMETRA_SELECTION",
                           "_NET_WM_ICON",
                           "_NET_WM_MOVERESIZE"};
    // Asked for later by name; Xlib keeps what one request interned, so they cost no round trip of their own.
    const char* later[] = {"_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_DIALOG",
                           "_NET_WM_WINDOW_TYPE_UTILITY",
                           "_MOTIF_WM_HINTS",
                           "_NET_WORKAREA",
                           "Caps Lock",
                           "Num Lock",
                           "Scroll Lock"};
    Atom* targets[] = {
        &WM_PROTOCOLS_,    &WM_DELETE_WINDOW_, &NET_WM_NAME,    &UTF8_STRING_,     &NET_WM_STATE,
        &NET_STATE_ABOVE,  &NET_STATE_MAXV,    &NET_STATE_MAXH, &NET_STATE_HIDDEN, &WM_STATE_,
        &CLIPBOARD_,       &TARGETS_,          &INCR_,          &SELPROP,          &NET_WM_ICON,
        &NET_WM_MOVERESIZE};
    static_assert(std::size(names) == std::size(targets));
    const char* all[std::size(names) + std::size(later)];
    std::copy(std::begin(names), std::end(names), all);
    std::copy(std::begin(later), std::end(later), all + std::size(names));
    Atom atoms[std::size(all)];
    XInternAtoms(FDpy, const_cast<char**>(all), static_cast<int>(std::size(all)), False, atoms);
    for (size_t i = 0; i < std::size(names); ++i)
        *targets[i] = atoms[i];
    XSetErrorHandler(OnXError);
    int shapeEvent = 0, shapeError = 0;
    FHasShape = XShapeQueryExtension(FDpy, &shapeEvent, &shapeError);
    int xkbOpcode = 0, xkbEvent = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    FHasXkb = XkbQueryExtension(FDpy, &xkbOpcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor);
    FHelper = XCreateSimpleWindow(FDpy, FRoot, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(FDpy, FHelper, PropertyChangeMask);
    // A window manager taking the screen says so to the root's structure listeners, and names its check
    // window on the root. openbox tells its notice only to the listeners of the root's children, which
    // would wake the program at every move of every window on the screen: the property tells of it.
    FManagerSelection = A(("WM_S" + std::to_string(FScreen)).c_str());
    MANAGER_ = A("MANAGER");
    NET_SUPPORTING_WM_CHECK_ = A("_NET_SUPPORTING_WM_CHECK");
    XSelectInput(FDpy, FRoot, StructureNotifyMask | PropertyChangeMask);
    WatchWindowManager();
    FManagerRuns = WindowManagerRuns();
    FGc = XCreateGC(FDpy, FRoot, 0, nullptr);
    FShmUsable = XShmQueryExtension(FDpy) && DefaultVisual(FDpy, FScreen)->c_class == TrueColor;

    // Text input goes through an input method when one is available; the locale's character type must
    // support it, so an unset locale takes the UTF-8 one. The method itself opens with the first key.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (!ctype || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    return true;
}

// Opening the input method reads the locale's whole compose table (or talks to an input-method server),
// the largest part of connecting; nothing before the first key needs it.
void TX11Backend::OpenInputMethod() {
    if (FImTried)
        return;
    FImTried = true;
    if (!XSupportsLocale())
        return;
    XSetLocaleModifiers("");
    FIm = XOpenIM(FDpy, nullptr, nullptr, nullptr);
    if (!FIm) {
        XSetLocaleModifiers("@im=none");
        FIm = XOpenIM(FDpy, nullptr, nullptr, nullptr);
    }
}

// The window's input context, made when it first takes a key (which opens the input method) or the
// focus once the method is open; a context made for a key starts focused, as the key says it has the
// focus.
void TX11Backend::EnsureInputContext(Window w, bool forKey) {
    auto it = FWins.find(w);
    if (it == FWins.end() || it->second.Ic)
        return;
    if (forKey)
        OpenInputMethod();
    if (!FIm)
        return;
    TWin& win = it->second;
    win.Ic = XCreateIC(FIm, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w,
                       XNFocusWindow, w, nullptr);
    if (!win.Ic)
        return;
    long mask = 0;
    XGetICValues(win.Ic, XNFilterEvents, &mask, nullptr);
    if (mask)
        XSelectInput(FDpy, w, WindowEventMask | mask);
    if (forKey)
        XSetICFocus(win.Ic);
}

TRect TX11Backend::WorkArea() const {
    const std::vector<long> v = ReadProperty32(FRoot, A("_NET_WORKAREA"), XA_CARDINAL, 4);
    if (v.size() < 4)
        return ScreenRect();
    return Bounds(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                  static_cast<int>(v[3]));
}

TRect TX11Backend::FrameExtents(TNativeWindow native) {
    const Window w = static_cast<Window>(native);
    auto it = FWins.find(w);
    if (it == FWins.end() || it->second.Popup || !it->second.Spec.Decorated)
        return TRect();
    const Atom extents = A("_NET_FRAME_EXTENTS");
    auto read = [&](TRect& out) {
        const std::vector<long> v = ReadProperty32(w, extents, XA_CARDINAL, 4);
        if (v.size() != 4)
            return false;
        // Stored as left, right, top, bottom.
        out = TRect(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
        return true;
    };
    TRect r;
    if (it->second.Mapped && (read(r) || FrameInTree(w, r)))
        return r;
    // A window not shown has no frame (what it says of one is left from before, or nothing): the window
    // manager says what it would give it.
    const Atom request = A("_NET_REQUEST_FRAME_EXTENTS");
    if (!WindowManagerSupports(request))
        return TRect();
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = request;
    ev.xclient.format = 32;
    XSendEvent(FDpy, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(FDpy);
    XEvent answer;
    if (!WaitForPropertyChange(w, extents, answer, 500))
        return TRect();
    return read(r) ? r : TRect();
}

bool TX11Backend::FrameInTree(Window w, TRect& extents) const {
    Window frame = 0;
    TRect outer;
    if (!FrameOnRoot(FDpy, w, frame, outer) || frame == w)
        return false;
    const TRect inner = RootBounds(w);
    if (inner.IsEmpty())
        return false;
    extents = TRect(inner.Left - outer.Left, inner.Top - outer.Top, outer.Right - inner.Right,
                    outer.Bottom - inner.Bottom);
    return true;
}

void TX11Backend::ApplySizeHints(Window w, const TWin& win) {
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | USPosition | PSize | PWinGravity;
    hints->x = win.Bounds.Left;
    hints->y = win.Bounds.Top;
    hints->width = std::max(1, win.Bounds.Width());
    hints->height = std::max(1, win.Bounds.Height());
    hints->win_gravity = StaticGravity;
    if (!win.Spec.Sizeable) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = hints->width;
        hints->min_height = hints->max_height = hints->height;
    } else {
        if (win.Spec.MinSize.cx > 0 || win.Spec.MinSize.cy > 0) {
            hints->flags |= PMinSize;
            hints->min_width = std::max(1, win.Spec.MinSize.cx);
            hints->min_height = std::max(1, win.Spec.MinSize.cy);
        }
        if (win.Spec.MaxSize.cx > 0 && win.Spec.MaxSize.cy > 0) {
            hints->flags |= PMaxSize;
            hints->max_width = win.Spec.MaxSize.cx;
            hints->max_height = win.Spec.MaxSize.cy;
        }
    }
    XSetWMNormalHints(FDpy, w, hints);
    XFree(hints);
}

TNativeWindow TX11Backend::CreateWindow(const TNativeWindowSpec& spec) {
    XSetWindowAttributes attrs;
    attrs.background_pixmap = None;
    attrs.bit_gravity = NorthWestGravity;
    attrs.override_redirect = spec.Popup ? True : False;
    attrs.event_mask = WindowEventMask;
    Window w =
        XCreateWindow(FDpy, FRoot, spec.Bounds.Left, spec.Bounds.Top, std::max(1, spec.Bounds.Width()),
                      std::max(1, spec.Bounds.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask, &attrs);
    TWin& win = FWins[w];
    win.Bounds = spec.Bounds;
    win.Popup = spec.Popup;
    win.Spec = spec;
    XSetWMProtocols(FDpy, w, &WM_DELETE_WINDOW_, 1);
    XClassHint* cls = XAllocClassHint();
    cls->res_name = const_cast<char*>("lumetra");
    cls->res_class = const_cast<char*>("Lumetra");
    XSetClassHint(FDpy, w, cls);
    XFree(cls);
    SetTitle(w, spec.Title);
    if (!spec.Popup) {
        ApplySizeHints(w, win);
        if (spec.Owner)
            XSetTransientForHint(FDpy, w, static_cast<Window>(spec.Owner));
        Atom type = A(spec.ToolWindow ? "_NET_WM_WINDOW_TYPE_UTILITY"
                      : spec.Dialog   ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                      : "_NET_WM_WINDOW_TYPE_NORMAL");
        XChangeProperty(FDpy, w, A("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type), 1);
        if (!spec.Decorated) {
            TMotifHints mh{2, 0, 0, 0, 0};
            Atom motif = A("_MOTIF_WM_HINTS");
            XChangeProperty(FDpy, w, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&mh),
                            5);
        }
        XWMHints* wm = XAllocWMHints();
        wm->flags = InputHint | StateHint;
        wm->input = True;
        wm->initial_state = NormalState;
        XSetWMHints(FDpy, w, wm);
        XFree(wm);
        if (spec.TopMost)
            XChangeProperty(FDpy, w, NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&NET_STATE_ABOVE), 1);
    }
    return static_cast<TNativeWindow>(w);
}

void TX11Backend::DestroyWindow(TNativeWindow native) {
    Window w = static_cast<Window>(native);
    auto it = FWins.find(w);
    if (it == FWins.end())
        return;
    if (it->second.Ic)
        XDestroyIC(it->second.Ic);
    if (FGrab == w)
        UngrabPointer();
    if (FFocusLeft == w)
        FFocusLeft = 0;
    FWins.erase(it);
    ForgetMirror(w);
    XDestroyWindow(FDpy, w);
    XFlush(FDpy);
}

void TX11Backend::ShowWindow(TNativeWindow native, bool show, bool activate) {
    Window w = static_cast<Window>(native);
    auto it = FWins.find(w);
    if (it == FWins.end())
        return;
    TWin& win = it->second;
    if (!show) {
        win.AdoptionWaits.reset();
        win.ActivationWaits = false;
    }
    // What the window manager has not answered yet stays as it is; the program's last wish is carried
    // out once it has. A hide has nothing to send while a withdraw is under way, nor a show while a map.
    if (win.Withdrawing() || win.MapWaits()) {
        if (!show)
            win.ActivationWaits = false;
        if (win.Withdrawing())
            win.Handshake = show ? TWin::THandshake::WithdrawingToShow : TWin::THandshake::Withdrawing;
        else
            win.Mapped = show;
        if (show && activate)
            Activate(native);
        return;
    }
    const bool wasMapped = std::exchange(win.Mapped, show);
    ForgetMirror(w);
    if (show)
        MapShown(w, win, wasMapped, activate);
    else if (win.Popup)
        XUnmapWindow(FDpy, w);
    else
        Withdraw(w, win);
    XFlush(FDpy);
}

void TX11Backend::MapShown(Window w, TWin& win, bool wasMapped, bool activate) {
    // A window shown again is placed by the window manager from where it stands and what its hints say:
    // both must tell the place the tree has now, not the one of its first show. It maps the window in the
    // state its property names; letting the window go, it took the states away.
    if (!win.Popup) {
        ApplySizeHints(w, win);
        if (!wasMapped)
            SetMaximizedProperty(w, win.State == SIZE_MAXIMIZED);
    }
    XMoveWindow(FDpy, w, win.Bounds.Left, win.Bounds.Top);
    win.Handshake = !win.Popup && !wasMapped ? TWin::THandshake::Mapping : TWin::THandshake::Settled;
    XMapRaised(FDpy, w);
    // The window manager may have moved a window it just mapped; put it where the tree has it. Not a
    // maximized one, whose place is the window manager's to give: a move would ask it to leave that.
    if (win.State != SIZE_MAXIMIZED)
        XMoveWindow(FDpy, w, win.Bounds.Left, win.Bounds.Top);
    if (activate && !win.Popup)
        Activate(static_cast<TNativeWindow>(w));
}

void TX11Backend::Withdraw(Window w, TWin& win) {
    // An iconic window is unmapped already, and an unmap would tell its window manager nothing: the
    // notice sent to the root (with the unmap) has it let the window go, so that it does not come back
    // with its owner. One it holds is withdrawn once it has let go of it.
    win.Handshake = HeldByWindowManager(w, win) && WindowManagerRuns() ? TWin::THandshake::Withdrawing
                                                                       : TWin::THandshake::Settled;
    XWithdrawWindow(FDpy, w, FScreen);
}

bool TX11Backend::HeldByWindowManager(Window w, const TWin& win) const {
    if (win.InFrame)
        return true;
    const std::vector<long> state = ReadProperty32(w, WM_STATE_, WM_STATE_, 1);
    return !state.empty() && state[0] != WithdrawnState;
}

void TX11Backend::WithdrawAnswered(Window w, TWin& win) {
    if (HeldByWindowManager(w, win))
        return;
    const bool show = win.Handshake == TWin::THandshake::WithdrawingToShow;
    win.Handshake = TWin::THandshake::Settled;
    if (show) {
        win.Mapped = true;
        ForgetMirror(w);
        MapShown(w, win, false, std::exchange(win.ActivationWaits, false));
    }
}

void TX11Backend::MapAnswered(Window w, TWin& win) {
    if (!win.MapWaits())
        return;
    // A window taken in iconic is not mapped: the place the window manager gave it all the same is read
    // as it answers.
    if (std::exchange(win.Handshake, TWin::THandshake::Settled) == TWin::THandshake::Mapping && win.Mapped)
        TakePlace(w, win, RootBounds(w));
    if (!win.Mapped) {
        ForgetMirror(w);
        Withdraw(w, win);
        XFlush(FDpy);
    } else if (std::exchange(win.ActivationWaits, false)) {
        Activate(static_cast<TNativeWindow>(w));
    }
}

void TX11Backend::WatchWindowManager() {
    // The owner may go between the question and the selection of its events, which then fails: asking
    // once more after it tells whether the window watched is still the owner.
    for (;;) {
        const Window owner = XGetSelectionOwner(FDpy, FManagerSelection);
        if (owner)
            XSelectInput(FDpy, owner, StructureNotifyMask);
        if (XGetSelectionOwner(FDpy, FManagerSelection) == owner) {
            if (FManagerOwner && FManagerOwner != owner)
                FManagerLeaving = FManagerOwner;
            FManagerOwner = owner;
            return;
        }
    }
}

void TX11Backend::WindowManagerChanged() {
    const bool runs = FManagerRuns = WindowManagerRuns();
    const auto adoptionEnd = std::chrono::steady_clock::now() + kAdoptionWait;
    FFocusKeptUntil = adoptionEnd;
    for (auto& [w, win] : FWins) {
        if (win.Popup)
            continue;
        const bool shown =
            win.Withdrawing() ? win.Handshake == TWin::THandshake::WithdrawingToShow : win.Mapped;
        const bool activate = std::exchange(win.ActivationWaits, false) && shown;
        win.Handshake = TWin::THandshake::Settled;
        win.StateAsked.reset();
        win.AdoptionWaits.reset();
        win.Mapped = shown;
        XWindowAttributes wa;
        const bool mapped = XGetWindowAttributes(FDpy, w, &wa) && wa.map_state != IsUnmapped;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(FDpy, w, &root, &parent, &children, &count)) {
            win.InFrame = parent != FRoot;
            if (children)
                XFree(children);
        }
        ForgetMirror(w);
        if (!shown) {
            // A window the program hid that no frame holds is held by no window manager: what the one
            // that went wrote in its WM_STATE would have the next one wait for a withdraw of a window it
            // never knew. A window manager that went maps the windows it held, hidden or not.
            if (!win.InFrame)
                XDeleteProperty(FDpy, w, WM_STATE_);
            if (mapped || win.InFrame)
                Withdraw(w, win);
        } else if (!mapped && win.State != SIZE_MINIMIZED) {
            MapShown(w, win, false, activate);
        } else {
            if (mapped && !runs && !win.InFrame) {
                // What the window manager that went wrote of the window holds no more: a new one would
                // take it for the window's wish, and keep as an icon a window the screen shows.
                XDeleteProperty(FDpy, w, WM_STATE_);
                std::vector<Atom> atoms;
                for (long held : ReadProperty32(w, NET_WM_STATE, XA_ATOM, 32))
                    if (static_cast<Atom>(held) != NET_STATE_HIDDEN)
                        atoms.push_back(static_cast<Atom>(held));
                XChangeProperty(FDpy, w, NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(atoms.data()),
                                static_cast<int>(atoms.size()));
            }
            // A window the program has as an icon that the server shows (the one that went mapped the
            // windows it held, as it ended) is an icon no more; the program takes the state from the server.
            if (mapped && win.State == SIZE_MINIMIZED)
                ReportState(w, win, ReadState(w) == SIZE_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED);
            // A window manager that took the screen takes the windows shown in one by one.
            if (mapped && runs && !win.InFrame)
                win.AdoptionWaits = adoptionEnd;
            if (activate)
                Activate(static_cast<TNativeWindow>(w));
        }
    }
    // The focus the one that went moved off the program's window on its way out: the window takes it
    // back, from the next one once it has framed the window. Asked for as one went, it may have gone to
    // the next one before that took the windows in, which ignores a request for a window it does not
    // manage: it is asked for again at each change until it comes.
    if (const auto left = FWins.find(FFocusLeft);
        left != FWins.end() && left->second.Mapped && !left->second.Withdrawing() && FocusOnNoWindowShown())
        Activate(static_cast<TNativeWindow>(left->first));
    XFlush(FDpy);
    TBackendEvent e;
    e.Kind = beWindowManagerChanged;
    Push(e);
}

bool TX11Backend::WindowManagerRuns() const {
    XWindowAttributes wa;
    return XGetWindowAttributes(FDpy, FRoot, &wa) && (wa.all_event_masks & SubstructureRedirectMask);
}

bool TX11Backend::WindowManagerAwaited() const {
    return std::any_of(FWins.begin(), FWins.end(), [](const auto& entry) {
        const TWin& win = entry.second;
        return !win.Popup && (win.MapWaits() || win.Withdrawing() || win.AdoptionWaits);
    });
}

void TX11Backend::CheckAwaitedWindowManager() {
    if (!WindowManagerAwaited()) {
        FNextManagerCheck.reset();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!FNextManagerCheck) {
        FNextManagerCheck = now + kManagerCheck;
        return;
    }
    if (now < *FNextManagerCheck)
        return;
    FNextManagerCheck = now + kManagerCheck;
    if (!WindowManagerRuns()) {
        WindowManagerChanged();
        return;
    }
    for (auto& [w, win] : FWins)
        if (win.AdoptionWaits && *win.AdoptionWaits <= now)
            AdoptionAnswered(w, win);
}

void TX11Backend::AdoptionAnswered(Window w, TWin& win) {
    win.AdoptionWaits.reset();
    FFocusKeptUntil = std::max(FFocusKeptUntil, std::chrono::steady_clock::now() + kAdoptionWait);
    if (std::exchange(win.ActivationWaits, false))
        Activate(static_cast<TNativeWindow>(w));
}

void TX11Backend::MoveWindow(TNativeWindow native, const TRect& bounds) {
    Window w = static_cast<Window>(native);
    auto it = FWins.find(w);
    // A place the window has already (the window manager's own move passed back by the tree) is not
    // asked for again: under a window manager the request would be taken as the program's wish.
    if (it == FWins.end() || it->second.Bounds == bounds)
        return;
    it->second.Bounds = bounds;
    // A place the server told of the window that the program has not taken in yet was read before this
    // request: taken after it, it would undo the request (the place a window manager gives a window it
    // unmaximizes, read with the state to which the program answers with the place it keeps), and the
    // server's notice of the request, naming the place asked for, would pass for the request's echo.
    std::erase_if(FEvents, [w](const TBackendEvent& e) { return e.Kind == beConfigure && e.Window == w; });
    ForgetMirror(w);
    if (!it->second.Spec.Sizeable && !it->second.Popup)
        ApplySizeHints(w, it->second);
    XMoveResizeWindow(FDpy, w, bounds.Left, bounds.Top, std::max(1, bounds.Width()),
                      std::max(1, bounds.Height()));
}

void TX11Backend::SetTitle(TNativeWindow native, const std::string& title) {
    Window w = static_cast<Window>(native);
    XChangeProperty(FDpy, w, NET_WM_NAME, UTF8_STRING_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XStoreName(FDpy, w, title.c_str());
}

// A window manager reads the hint as it takes the window in: a modal window given its owner as it shows
// has it before it is mapped.
void TX11Backend::SetOwner(TNativeWindow native, TNativeWindow owner) {
    auto it = FWins.find(static_cast<Window>(native));
    if (it == FWins.end() || it->second.Popup)
        return;
    it->second.Spec.Owner = owner;
    if (owner)
        XSetTransientForHint(FDpy, it->first, static_cast<Window>(owner));
    else
        XDeleteProperty(FDpy, it->first, XA_WM_TRANSIENT_FOR);
}

void TX11Backend::SetSizeLimits(TNativeWindow native, TSize minSize, TSize maxSize) {
    auto it = FWins.find(static_cast<Window>(native));
    if (it == FWins.end() || it->second.Popup)
        return;
    it->second.Spec.MinSize = minSize;
    it->second.Spec.MaxSize = maxSize;
    ApplySizeHints(it->first, it->second);
}

void TX11Backend::SendNetState(Window w, bool add, Atom a1, Atom a2) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = NET_WM_STATE;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = add ? 1 : 0;
    ev.xclient.data.l[1] = static_cast<long>(a1);
    ev.xclient.data.l[2] = static_cast<long>(a2);
    ev.xclient.data.l[3] = 1;
    XSendEvent(FDpy, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

void TX11Backend::SetTopMost(TNativeWindow native, bool topMost) {
    SendNetState(static_cast<Window>(native), topMost, NET_STATE_ABOVE);
}

void TX11Backend::SetOpacity(TNativeWindow native, uint8_t alpha) {
    Window w = static_cast<Window>(native);
    Atom opacity = A("_NET_WM_WINDOW_OPACITY");
    if (alpha == 255) {
        XDeleteProperty(FDpy, w, opacity);
        return;
    }
    unsigned long value = static_cast<unsigned long>(alpha) * 0xFFFFFFFFul / 255;
    XChangeProperty(FDpy, w, opacity, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
}

void TX11Backend::SetState(TNativeWindow native, int sizeState) {
    Window w = static_cast<Window>(native);
    auto it = FWins.find(w);
    // What the server said of the window and the program has not taken in yet was read before this
    // request: taken after it, it would undo the request (a minimize handler that minimizes this window
    // while the server's report of another is being taken in).
    std::erase_if(FEvents, [w](const TBackendEvent& e) { return e.Kind == beStateChange && e.Window == w; });
    if (it != FWins.end()) {
        TWin& win = it->second;
        // The window manager answers a request only by changing the state, and a request for the state the
        // server already holds (one a report read before it brought) changes nothing: its record would
        // wait for good, and meanwhile keep the geometry from telling a maximize. What the server holds
        // is read afresh, so a newer request replaces the record of the one before.
        const int held = win.Mapped ? ReadState(w) : sizeState;
        win.StateAsked = held != sizeState ? std::optional(held) : std::nullopt;
        win.State = sizeState;
    }
    if (sizeState == SIZE_MINIMIZED) {
        XIconifyWindow(FDpy, w, FScreen);
    } else if (it != FWins.end() && !it->second.Mapped) {
        // A window manager hears no request for a window it does not manage; it maps the window in the
        // state the window's property names.
        SetMaximizedProperty(w, sizeState == SIZE_MAXIMIZED);
    } else if (sizeState == SIZE_MAXIMIZED) {
        SendNetState(w, true, NET_STATE_MAXV, NET_STATE_MAXH);
    } else {
        SendNetState(w, false, NET_STATE_MAXV, NET_STATE_MAXH);
        if (it != FWins.end() && it->second.Mapped)
            XMapWindow(FDpy, w);
    }
}

std::vector<long> TX11Backend::ReadProperty32(Window w, Atom Name, Atom Type, long Length) const {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(FDpy, w, Name, 0, Length, False, Type, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == Type && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

void TX11Backend::SetMaximizedProperty(Window w, bool maximized) {
    std::vector<Atom> atoms;
    for (long held : ReadProperty32(w, NET_WM_STATE, XA_ATOM, 32))
        if (static_cast<Atom>(held) != NET_STATE_MAXV && static_cast<Atom>(held) != NET_STATE_MAXH)
            atoms.push_back(static_cast<Atom>(held));
    if (maximized) {
        atoms.push_back(NET_STATE_MAXV);
        atoms.push_back(NET_STATE_MAXH);
    }
    XChangeProperty(FDpy, w, NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

int TX11Backend::ReadState(Window w) const {
    const std::vector<long> wmState = ReadProperty32(w, WM_STATE_, WM_STATE_, 2);
    if (!wmState.empty() && wmState[0] == IconicState)
        return SIZE_MINIMIZED;
    bool v = false, h = false;
    for (long atom : ReadProperty32(w, NET_WM_STATE, XA_ATOM, 32)) {
        if (static_cast<Atom>(atom) == NET_STATE_HIDDEN)
            return SIZE_MINIMIZED;
        v = v || static_cast<Atom>(atom) == NET_STATE_MAXV;
        h = h || static_cast<Atom>(atom) == NET_STATE_MAXH;
    }
    return v && h ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void TX11Backend::ReportState(Window w, TWin& win, int state) {
    if (state == win.State)
        return;
    win.State = state;
    TBackendEvent e;
    e.Window = static_cast<TNativeWindow>(w);
    e.Kind = beStateChange;
    e.State = state;
    Push(e);
}

void TX11Backend::TakePlace(Window w, TWin& win, const TRect& r) {
    // The geometry is read after a round trip, so it already includes every move asked for. When it is
    // what was last asked for, this is only the echo of our own request: passing it on could land after
    // a newer move and put the window back where it was a moment ago.
    if (r.IsEmpty() || r == win.Bounds)
        return;
    // A window manager may give the maximized or restored geometry before it changes the state (xfwm4
    // does): the program hears the state first, so that it keeps the place from before the maximize and
    // takes the new geometry as the maximized one.
    // Only between maximized and not: a minimize is told by the properties alone, and the window manager's
    // notices on the way to and from the icon may precede them.
    if (!win.StateAsked && win.State != SIZE_MINIMIZED)
        if (const int state = ReadState(w); state != SIZE_MINIMIZED)
            ReportState(w, win, state);
    win.Bounds = r;
    TBackendEvent e;
    e.Window = static_cast<TNativeWindow>(w);
    e.Kind = beConfigure;
    e.Rect = r;
    Push(e);
}

void TX11Backend::Raise(TNativeWindow native) {
    XRaiseWindow(FDpy, static_cast<Window>(native));
}

bool TX11Backend::Activate(TNativeWindow native) {
    Window w = static_cast<Window>(native);
    auto it = FWins.find(w);
    if (it == FWins.end() || it->second.Popup)
        return false;
    // A newer request replaces one that waits for a window to be taken in.
    for (auto& [other, info] : FWins)
        info.ActivationWaits = false;
    const Atom request = A("_NET_ACTIVE_WINDOW");
    // A window whose show waits for its withdraw is activated once it is mapped: the window manager
    // ignores a request for a window it does not manage. So is one not mapped yet where the program sets
    // the focus itself, which only a window shown can take.
    if (it->second.Handshake == TWin::THandshake::WithdrawingToShow || it->second.AdoptionWaits ||
        (it->second.MapWaits() && !WindowManagerSupports(request))) {
        it->second.ActivationWaits = true;
        return true;
    }
    // A window that has the focus already hears nothing of a request for it.
    const bool answered = !HasInputFocus(w);
    // A window manager that takes the request focuses the window itself, in its turn. Setting the focus
    // beside it would race it: one that is still moving the focus away from a window the program just hid
    // takes it from ours again on its way, and the program, told its window lost the focus, gives up its
    // activation in between (a dialog opened then would have no owner).
    if (WindowManagerSupports(request)) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = request;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1;
        // The server's time, not CurrentTime: a window manager may stamp its focus with the time of the
        // last event it read (xfwm4 does), and the server ignores a focus older than the last one set,
        // maybe since by another client as the program asked: the window would never be focused.
        ev.xclient.data.l[1] = static_cast<long>(ServerTime());
        XSendEvent(FDpy, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(FDpy);
        return answered;
    }
    return PassFocusTo(w) && answered;
}

void TX11Backend::PassFocus(TNativeWindow native) {
    auto it = FWins.find(static_cast<Window>(native));
    if (it != FWins.end() && !it->second.Popup)
        PassFocusTo(it->first);
}

bool TX11Backend::PassFocusTo(Window w) {
    XWindowAttributes wa;
    const bool viewable = XGetWindowAttributes(FDpy, w, &wa) && wa.map_state == IsViewable;
    if (viewable)
        XSetInputFocus(FDpy, w, RevertToParent, CurrentTime);
    XFlush(FDpy);
    return viewable;
}

bool TX11Backend::KeepFocus(Window w, TWin& win) {
    if (win.Popup || !win.Mapped || win.Withdrawing() || !FocusOnNoWindowShown())
        return false;
    if (PassFocusTo(w))
        return true;
    // The server unmaps the window as a window manager taking it in moves it into its frame, which sends
    // the focus to none, and that one may focus no window of its own accord (metacity): the window asks
    // for it once framed, unless the program has asked for another one meanwhile. Until the answer, the
    // focus is lost.
    if (win.AdoptionWaits && std::none_of(FWins.begin(), FWins.end(),
                                          [](const auto& entry) { return entry.second.ActivationWaits; }))
        win.ActivationWaits = true;
    return false;
}

bool TX11Backend::FocusOnNoWindowShown() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(FDpy, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == FRoot)
        return true;
    if (FWins.count(focus))
        return false;
    // One gone meanwhile, or unmapped, shows nothing.
    XWindowAttributes wa;
    if (!XGetWindowAttributes(FDpy, focus, &wa) || wa.map_state != IsViewable)
        return true;
    TRect on;
    return !IntersectRect(on, RootBounds(focus), ScreenRect());
}

bool TX11Backend::KeysFollowThePointer() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(FDpy, &focus, &revert);
    return (focus == PointerRoot || focus == FRoot) && !WindowManagerSupports(A("_NET_ACTIVE_WINDOW"));
}

void TX11Backend::PointerFocusChanged(TWin& win, TBackendEvent& e, bool in) {
    win.PointerFocus = in;
    if (win.Ic) {
        if (in)
            XSetICFocus(win.Ic);
        else
            XUnsetICFocus(win.Ic);
    }
    e.Kind = beActivate;
    e.Active = in;
    Push(e);
}

void TX11Backend::PointerFocusLeft(TPoint at) {
    const bool held =
        std::any_of(FWins.begin(), FWins.end(), [](const auto& w) { return w.second.PointerFocus; });
    if (!held || !KeysFollowThePointer())
        return;
    for (auto& [w, win] : FWins)
        if (win.PointerFocus && !RootBounds(w).Contains(at)) {
            TBackendEvent lost;
            lost.Window = static_cast<TNativeWindow>(w);
            PointerFocusChanged(win, lost, false);
        }
}

bool TX11Backend::HasInputFocus(Window w) const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(FDpy, &focus, &revert);
    return focus == w;
}

bool TX11Backend::ReserveShm(size_t bytes) {
    if (FShmBytes >= bytes)
        return true;
    ReleaseShm();
    // Whole megabytes, so a window growing a little does not make a new segment each time.
    bytes = (bytes + (1u << 20) - 1) & ~size_t((1u << 20) - 1);
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        FShmUsable = false;
        return false;
    }
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        FShmUsable = false;
        return false;
    }
    FShm.shmid = id;
    FShm.shmaddr = static_cast<char*>(at);
    FShm.readOnly = True;
    GShmAttachFailed = false;
    XErrorHandler previous = XSetErrorHandler(OnShmAttachError);
    const bool attached = XShmAttach(FDpy, &FShm);
    XSync(FDpy, False);
    XSetErrorHandler(previous);
    // Marked for removal now: the segment goes away by itself once both sides let go, also if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached || GShmAttachFailed) {
        shmdt(at);
        FShm = {};
        FShmUsable = false;
        return false;
    }
    FShmBytes = bytes;
    return true;
}

void TX11Backend::ReleaseShm() {
    if (!FShmBytes)
        return;
    // The server keeps the segment until it detaches; a put still reading it is not cut short.
    XShmDetach(FDpy, &FShm);
    shmdt(FShm.shmaddr);
    FShm = {};
    FShmBytes = 0;
    FShmLastPut = 0;
    FMirrorWindow = 0;
    FMirrorValid = TRect();
}

void TX11Backend::Present(TNativeWindow native, const TImageSurface& image, const TRect& area,
                          const TChangeMap& changed) {
    Window w = static_cast<Window>(native);
    TRect r;
    if (!FWins.count(w) || !IntersectRect(r, area, Bounds(0, 0, image.Width(), image.Height()))) {
        // The caller counts the changes as shown now; the server's copy stays behind them.
        ForgetMirror(w);
        return;
    }
    const int width = r.Width(), height = r.Height();
    // Small pictures go faster through the socket than through the segment's extra round trip, and making
    // a segment (and touching its memory) pays off only for a stream of pictures, not for the few a program
    // shows while it starts. The segment is made for the whole surface, so one serves every area of it.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    const bool large = bytes >= kShmThreshold && ++FLargePresents > kShmAfterPresents;
    if (FShmUsable && large && ReserveShm(static_cast<size_t>(image.Width()) * image.Height() * 4)) {
        XImage* img = XShmCreateImage(FDpy, DefaultVisual(FDpy, FScreen), 24, ZPixmap, FShm.shmaddr, &FShm,
                                      image.Width(), image.Height());
        if (img && img->bits_per_pixel == 32 && img->bytes_per_line == image.StridePixels() * 4 &&
            static_cast<size_t>(img->bytes_per_line) * image.Height() <= FShmBytes) {
            // A round trip only if nothing answered since the last put: a live window's caller often has
            // waited for the server already.
            if (ShmMayBeRead())
                XSync(FDpy, False);
            uint32_t* mirror = reinterpret_cast<uint32_t*>(FShm.shmaddr);
            const int stride = image.StridePixels();
            const TSize size(image.Width(), image.Height());
            TRect known;
            if (FMirrorWindow == w && FMirrorSize == size && IntersectRect(known, FMirrorValid, r) &&
                known == r) {
                const std::vector<TRect> blocks =
                    CopyChangedBlocks(image.Row(0), stride, mirror, stride, r, &changed);
                for (const TRect& b : blocks)
                    XShmPutImage(FDpy, w, FGc, img, b.Left, b.Top, b.Left, b.Top, b.Width(), b.Height(),
                                 False);
                if (!blocks.empty())
                    FShmLastPut = NextRequest(FDpy) - 1;
            } else {
                for (int y = r.Top; y < r.Bottom; ++y)
                    std::memcpy(mirror + static_cast<size_t>(y) * stride + r.Left, image.Row(y) + r.Left,
                                static_cast<size_t>(width) * 4);
                XShmPutImage(FDpy, w, FGc, img, r.Left, r.Top, r.Left, r.Top, width, height, False);
                FShmLastPut = NextRequest(FDpy) - 1;
                FMirrorWindow = w;
                FMirrorSize = size;
                FMirrorValid = r;
            }
            img->data = nullptr;
            XDestroyImage(img);
            return;
        }
        if (img) {
            img->data = nullptr;
            XDestroyImage(img);
        }
        FShmUsable = false;
    }
    // The surface's own pixels go out as they lie, its rows being whole lines of the image: no copy of a
    // picture that may be the whole screen, and no fresh memory for it on every present.
    XImage* img = XCreateImage(FDpy, DefaultVisual(FDpy, FScreen), 24, ZPixmap, 0,
                               const_cast<char*>(reinterpret_cast<const char*>(image.Row(0))), image.Width(),
                               image.Height(), 32, image.StridePixels() * 4);
    if (!img)
        return;
    ForgetMirror(w);
    XPutImage(FDpy, w, FGc, img, r.Left, r.Top, r.Left, r.Top, width, height);
    img->data = nullptr; // the pixels are the surface's
    XDestroyImage(img);
}

Cursor TX11Backend::CursorFor(const TCursorImage& img) {
    if (img.Shape == csrCustom) {
        if (FCustom && FCustomPixels == img.Pixels)
            return FCustom;
        if (FCustom)
            XFreeCursor(FDpy, FCustom);
        int w = img.Width, h = img.Height, stride = (w + 7) / 8;
        std::vector<char> src(static_cast<size_t>(stride) * h), mask(static_cast<size_t>(stride) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = img.Pixels[static_cast<size_t>(y) * w + x];
                int lum = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
                if ((p >> 24) >= 128) {
                    mask[y * stride + x / 8] |= static_cast<char>(1 << (x % 8));
                    if (lum < 128)
                        src[y * stride + x / 8] |= static_cast<char>(1 << (x % 8));
                }
            }
        Pixmap s = XCreateBitmapFromData(FDpy, FRoot, src.data(), w, h);
        Pixmap m = XCreateBitmapFromData(FDpy, FRoot, mask.data(), w, h);
        XColor black{}, white{};
        white.red = white.green = white.blue = 0xFFFF;
        FCustom = XCreatePixmapCursor(FDpy, s, m, &black, &white, img.HotSpot.X, img.HotSpot.Y);
        XFreePixmap(FDpy, s);
        XFreePixmap(FDpy, m);
        FCustomPixels = img.Pixels;
        return FCustom;
    }
    auto it = FCursors.find(img.Shape);
    if (it != FCursors.end())
        return it->second;
    Cursor c;
    if (img.Shape == csrNone) {
        char empty = 0;
        Pixmap p = XCreateBitmapFromData(FDpy, FRoot, &empty, 1, 1);
        XColor black{};
        c = XCreatePixmapCursor(FDpy, p, p, &black, &black, 0, 0);
        XFreePixmap(FDpy, p);
    } else {
        c = XCreateFontCursor(FDpy, CursorFontShape(img.Shape));
    }
    FCursors[img.Shape] = c;
    return c;
}

void TX11Backend::SetCursor(TNativeWindow native, const TCursorImage& cursor) {
    Window w = static_cast<Window>(native);
    Cursor c = CursorFor(cursor);
    if (w && FWins.count(w)) {
        XDefineCursor(FDpy, w, c);
    } else {
        for (auto& [win, info] : FWins)
            XDefineCursor(FDpy, win, c);
    }
    if (FGrab)
        XChangeActivePointerGrab(FDpy, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, c,
                                 CurrentTime);
}

void TX11Backend::SetIcon(TNativeWindow native, const std::vector<TIconImage>& images) {
    Window w = static_cast<Window>(native);
    if (!FWins.count(w))
        return;
    if (images.empty()) {
        XDeleteProperty(FDpy, w, NET_WM_ICON);
        return;
    }
    // Width, height and the pixels of each size in turn, every value one CARDINAL (a long to Xlib).
    std::vector<long> data;
    for (const TIconImage& img : images) {
        if (img.Width <= 0 || img.Height <= 0 ||
            img.Pixels.size() != static_cast<size_t>(img.Width) * static_cast<size_t>(img.Height))
            continue;
        data.push_back(img.Width);
        data.push_back(img.Height);
        for (uint32_t p : img.Pixels)
            data.push_back(static_cast<long>(p));
    }
    if (data.empty()) {
        XDeleteProperty(FDpy, w, NET_WM_ICON);
        return;
    }
    XChangeProperty(FDpy, w, NET_WM_ICON, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(FDpy);
}

void TX11Backend::SetShape(TNativeWindow native, const std::vector<TRect>* rects) {
    Window w = static_cast<Window>(native);
    if (!FHasShape || !FWins.count(w))
        return;
    if (!rects) {
        XShapeCombineMask(FDpy, w, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        auto clampShort = [](int v) { return static_cast<short>(std::clamp(v, -32768, 32767)); };
        std::vector<XRectangle> xr;
        xr.reserve(rects->size());
        for (const TRect& r : *rects) {
            if (r.IsEmpty())
                continue;
            XRectangle x;
            x.x = clampShort(r.Left);
            x.y = clampShort(r.Top);
            x.width = static_cast<unsigned short>(std::clamp(r.Width(), 0, 65535));
            x.height = static_cast<unsigned short>(std::clamp(r.Height(), 0, 65535));
            xr.push_back(x);
        }
        XShapeCombineRectangles(FDpy, w, ShapeBounding, 0, 0, xr.data(), static_cast<int>(xr.size()),
                                ShapeSet, Unsorted);
    }
    XFlush(FDpy);
}

bool TX11Backend::WindowManagerSupports(Atom feature) const {
    // A window manager that runs keeps a check window whose property names itself; a stale list of
    // features left by one that quit does not count.
    const Atom check = NET_SUPPORTING_WM_CHECK_;
    const std::vector<long> wm = ReadProperty32(FRoot, check, XA_WINDOW, 1);
    if (wm.size() != 1 || ReadProperty32(static_cast<Window>(wm[0]), check, XA_WINDOW, 1) != wm)
        return false;
    const std::vector<long> supported = ReadProperty32(FRoot, A("_NET_SUPPORTED"), XA_ATOM, 4096);
    return std::any_of(supported.begin(), supported.end(),
                       [&](long atom) { return static_cast<Atom>(atom) == feature; });
}

bool TX11Backend::BeginMoveResize(TNativeWindow native, TMoveResizeEdge edge, TPoint screenPos) {
    Window w = static_cast<Window>(native);
    auto it = FWins.find(w);
    if (it == FWins.end() || it->second.Popup || !it->second.Mapped ||
        !WindowManagerSupports(NET_WM_MOVERESIZE))
        return false;
    // The window manager grabs the pointer itself; ours would stand in its way.
    XUngrabPointer(FDpy, CurrentTime);
    FGrab = 0;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = NET_WM_MOVERESIZE;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = screenPos.X;
    ev.xclient.data.l[1] = screenPos.Y;
    ev.xclient.data.l[2] = static_cast<long>(edge); // the protocol numbers edges in this order
    ev.xclient.data.l[3] = Button1;
    ev.xclient.data.l[4] = 1; // a normal application asks
    XSendEvent(FDpy, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(FDpy);
    return true;
}

std::optional<uint32_t> TX11Backend::LockKeys() {
    if (!FHasXkb)
        return std::nullopt;
    if (!FIndicatorsNamed) {
        // Which indicator stands for which lock key is the keymap's choice; it names them. Three round
        // trips that a start does not need, so they wait for the first question.
        FIndicatorsNamed = true;
        auto indicator = [&](const char* name) {
            int index = -1;
            Bool on = False;
            if (!XkbGetNamedIndicator(FDpy, A(name), &index, &on, nullptr, nullptr))
                return -1;
            return index;
        };
        FCapsIndicator = indicator("Caps Lock");
        FNumIndicator = indicator("Num Lock");
        FScrollIndicator = indicator("Scroll Lock");
    }
    unsigned indicators = 0;
    if (XkbGetIndicatorState(FDpy, XkbUseCoreKbd, &indicators) != Success)
        return std::nullopt;
    XkbStateRec state{};
    XkbGetState(FDpy, XkbUseCoreKbd, &state);
    auto lit = [&](int index) { return index >= 0 && (indicators & (1u << index)) != 0; };
    uint32_t out = 0;
    // Keymaps without named indicators still lock the modifiers.
    if (FCapsIndicator >= 0 ? lit(FCapsIndicator) : (state.locked_mods & LockMask) != 0)
        out |= lockCaps;
    if (FNumIndicator >= 0 ? lit(FNumIndicator) : (state.locked_mods & Mod2Mask) != 0)
        out |= lockNum;
    if (lit(FScrollIndicator))
        out |= lockScroll;
    return out;
}

TPoint TX11Backend::PointerPos() const {
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    XQueryPointer(FDpy, FRoot, &root, &child, &rx, &ry, &wx, &wy, &mask);
    return TPoint(rx, ry);
}

void TX11Backend::WarpPointer(TPoint p) {
    XWarpPointer(FDpy, None, FRoot, 0, 0, 0, 0, p.X, p.Y);
    XFlush(FDpy);
}

bool TX11Backend::GrabPointer(TNativeWindow native) {
    Window w = static_cast<Window>(native);
    int r = XGrabPointer(FDpy, w, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess)
        FGrab = w;
    return r == GrabSuccess;
}

void TX11Backend::UngrabPointer() {
    XUngrabPointer(FDpy, CurrentTime);
    FGrab = 0;
    XFlush(FDpy);
}

std::vector<Atom> TX11Backend::TargetsFor(const std::string& mime) const {
    if (mime == TextMime)
        return {UTF8_STRING_, A(TextMime), XA_STRING, A("TEXT"), A("text/plain")};
    return {A(mime.c_str())};
}

void TX11Backend::SetClipboard(const TClipboardData& data) {
    FClipboard = data;
    FOwnClipboard = !data.empty();
    XSetSelectionOwner(FDpy, CLIPBOARD_, FOwnClipboard ? FHelper : None, CurrentTime);
    XFlush(FDpy);
}

void TX11Backend::ServeSelection(const XSelectionRequestEvent& req) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    reply.xselection.property = None;
    Atom property = req.property ? req.property : req.target;
    if (req.selection == CLIPBOARD_ && FOwnClipboard) {
        if (req.target == TARGETS_) {
            std::vector<Atom> targets{TARGETS_};
            for (const auto& [mime, bytes] : FClipboard)
                for (Atom a : TargetsFor(mime))
                    targets.push_back(a);
            XChangeProperty(FDpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(targets.data()),
                            static_cast<int>(targets.size()));
            reply.xselection.property = property;
        } else {
            long limit = XExtendedMaxRequestSize(FDpy) > 0 ? XExtendedMaxRequestSize(FDpy) * 4 - 64
                                                           : XMaxRequestSize(FDpy) * 4 - 64;
            size_t threshold = std::min<size_t>(kIncrThreshold, static_cast<size_t>(std::max(limit, 1024L)));
            for (const auto& [mime, bytes] : FClipboard) {
                auto targets = TargetsFor(mime);
                if (std::find(targets.begin(), targets.end(), req.target) == targets.end())
                    continue;
                if (bytes.size() > threshold) {
                    // Announce the size, then send pieces as the requestor deletes each one.
                    bool ours = req.requestor == FHelper || FWins.count(req.requestor);
                    if (!ours)
                        XSelectInput(FDpy, req.requestor, PropertyChangeMask);
                    long size = static_cast<long>(bytes.size());
                    XChangeProperty(FDpy, req.requestor, property, INCR_, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(&size), 1);
                    TIncrTransfer t;
                    t.Requestor = req.requestor;
                    t.Property = property;
                    t.Type = req.target;
                    t.Data = std::make_shared<const std::vector<uint8_t>>(bytes);
                    t.LastActivity = std::chrono::steady_clock::now();
                    // A new request for the same property replaces an unfinished one.
                    std::erase_if(FIncr, [&](const TIncrTransfer& o) {
                        return o.Requestor == t.Requestor && o.Property == t.Property;
                    });
                    FIncr.push_back(std::move(t));
                } else {
                    XChangeProperty(FDpy, req.requestor, property, req.target, 8, PropModeReplace,
                                    bytes.data(), static_cast<int>(bytes.size()));
                }
                reply.xselection.property = property;
                break;
            }
        }
    }
    XSendEvent(FDpy, req.requestor, False, 0, &reply);
    XFlush(FDpy);
}

bool TX11Backend::ContinueIncr(Window requestor, Atom property) {
    auto it = std::find_if(FIncr.begin(), FIncr.end(), [&](const TIncrTransfer& t) {
        return t.Requestor == requestor && t.Property == property;
    });
    if (it == FIncr.end())
        return false;
    const std::vector<uint8_t>& data = *it->Data;
    size_t n = std::min(kIncrChunk, data.size() - it->Offset);
    // The last piece is empty: it tells the requestor the transfer is complete.
    XChangeProperty(FDpy, requestor, property, it->Type, 8, PropModeReplace, data.data() + it->Offset,
                    static_cast<int>(n));
    it->Offset += n;
    it->LastActivity = std::chrono::steady_clock::now();
    if (n == 0) {
        bool ours = requestor == FHelper || FWins.count(requestor);
        FIncr.erase(it);
        bool more = std::any_of(FIncr.begin(), FIncr.end(),
                                [&](const TIncrTransfer& t) { return t.Requestor == requestor; });
        if (!ours && !more)
            XSelectInput(FDpy, requestor, NoEventMask);
    }
    XFlush(FDpy);
    return true;
}

void TX11Backend::DropStaleIncr() {
    auto now = std::chrono::steady_clock::now();
    std::erase_if(FIncr, [&](const TIncrTransfer& t) { return now - t.LastActivity > kIncrTimeout; });
}

Time TX11Backend::ServerTime() {
    const Atom property = A("_LUMETRA_SERVER_TIME");
    XChangeProperty(FDpy, FHelper, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(FDpy);
    XEvent notice;
    return WaitForPropertyChange(FHelper, property, notice, 1000) ? notice.xproperty.time : CurrentTime;
}

bool TX11Backend::WaitForPropertyChange(Window w, Atom property, XEvent& notice, int milliseconds) {
    struct TMatch {
        Window W;
        Atom Property;
    } match{w, property};
    auto isNotice = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* m = reinterpret_cast<const TMatch*>(arg);
        return e->type == PropertyNotify && e->xproperty.window == m->W && e->xproperty.atom == m->Property;
    };
    return WaitForEvent(notice, isNotice, reinterpret_cast<XPointer>(&match),
                        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

bool TX11Backend::WaitForEvent(XEvent& ev, Bool (*match)(Display*, XEvent*, XPointer), XPointer arg,
                               std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (XCheckIfEvent(FDpy, &ev, match, arg))
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{ConnectionNumber(FDpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
    }
}

bool TX11Backend::WaitSelection(Atom target, Atom& type, std::vector<uint8_t>& data) {
    XDeleteProperty(FDpy, FHelper, SELPROP);
    XConvertSelection(FDpy, CLIPBOARD_, target, SELPROP, FHelper, CurrentTime);
    XFlush(FDpy);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    XEvent ev;
    auto waitFor = [&](auto match) {
        return WaitForEvent(ev, match, reinterpret_cast<XPointer>(this), deadline);
    };
    auto isNotify = [](Display*, XEvent* e, XPointer self) -> Bool {
        auto* b = reinterpret_cast<TX11Backend*>(self);
        return e->type == SelectionNotify && e->xselection.requestor == b->FHelper;
    };
    if (!waitFor(isNotify) || ev.xselection.property == None)
        return false;
    // The owner wrote the property before it answered, so that write's notice is queued already; a
    // piecewise transfer must not take it for the first piece.
    auto isStaleValue = [](Display*, XEvent* e, XPointer self) -> Bool {
        auto* b = reinterpret_cast<TX11Backend*>(self);
        return e->type == PropertyNotify && e->xproperty.window == b->FHelper &&
               e->xproperty.atom == b->SELPROP;
    };
    XEvent stale;
    while (XCheckIfEvent(FDpy, &stale, isStaleValue, reinterpret_cast<XPointer>(this))) {
    }
    auto readProperty = [&](std::vector<uint8_t>& out, Atom& outType) {
        int format;
        unsigned long count, after;
        unsigned char* bytes = nullptr;
        // The length is in 32-bit units; what is left after that much is more than we take.
        if (XGetWindowProperty(FDpy, FHelper, SELPROP, 0, kMaxIncomingClipboard / 4, True, AnyPropertyType,
                               &outType, &format, &count, &after, &bytes) != Success)
            return false;
        size_t unit = format == 32 ? sizeof(long) : format / 8;
        if (bytes)
            out.assign(bytes, bytes + count * unit);
        if (bytes)
            XFree(bytes);
        if (after > 0)
            RefuseLargeClipboard();
        return true;
    };
    if (!readProperty(data, type))
        return false;
    if (type == INCR_) {
        // Large transfers come in pieces, each announced by a new value of the property; the first value
        // is the least the whole will take.
        if (data.size() >= sizeof(long) &&
            static_cast<unsigned long>(*reinterpret_cast<const long*>(data.data())) > kMaxIncomingClipboard)
            RefuseLargeClipboard();
        data.clear();
        auto isNewValue = [](Display*, XEvent* e, XPointer self) -> Bool {
            auto* b = reinterpret_cast<TX11Backend*>(self);
            return e->type == PropertyNotify && e->xproperty.window == b->FHelper &&
                   e->xproperty.atom == b->SELPROP && e->xproperty.state == PropertyNewValue;
        };
        for (;;) {
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
            if (!waitFor(isNewValue))
                return false;
            std::vector<uint8_t> chunk;
            if (!readProperty(chunk, type) || type == None)
                return false;
            if (chunk.empty())
                break;
            if (chunk.size() > kMaxIncomingClipboard - data.size())
                RefuseLargeClipboard();
            data.insert(data.end(), chunk.begin(), chunk.end());
        }
    }
    return true;
}

std::vector<std::string> TX11Backend::ClipboardTypes() {
    std::vector<std::string> out;
    if (FOwnClipboard) {
        for (const auto& [mime, bytes] : FClipboard)
            out.push_back(mime);
        return out;
    }
    if (XGetSelectionOwner(FDpy, CLIPBOARD_) == None)
        return out;
    Atom type;
    std::vector<uint8_t> data;
    try {
        if (!WaitSelection(TARGETS_, type, data) || type != XA_ATOM)
            return out;
    } catch (const EOutOfResources&) {
        return out; // no list of types is that long
    }
    const Atom* atoms = reinterpret_cast<const Atom*>(data.data());
    size_t n = data.size() / sizeof(Atom);
    bool text = false;
    for (size_t i = 0; i < n; ++i) {
        if (atoms[i] == UTF8_STRING_ || atoms[i] == XA_STRING) {
            text = true;
            continue;
        }
        char* name = XGetAtomName(FDpy, atoms[i]);
        if (name) {
            std::string s = name;
            XFree(name);
            if (s == TextMime || s == "text/plain")
                text = true;
            else if (s.find('/') != std::string::npos)
                out.push_back(s);
        }
    }
    if (text)
        out.insert(out.begin(), TextMime);
    return out;
}

std::optional<std::vector<uint8_t>> TX11Backend::ClipboardGet(const std::string& mime) {
    if (FOwnClipboard) {
        auto it = FClipboard.find(mime);
        if (it == FClipboard.end())
            return std::nullopt;
        return it->second;
    }
    if (XGetSelectionOwner(FDpy, CLIPBOARD_) == None)
        return std::nullopt;
    Atom type;
    std::vector<uint8_t> data;
    for (Atom target : TargetsFor(mime))
        if (WaitSelection(target, type, data) && type != None)
            return data;
    return std::nullopt;
}

uint32_t TX11Backend::Modifiers(unsigned state) const {
    return ((state & ShiftMask) ? modShift : 0) | ((state & ControlMask) ? modControl : 0) |
           ((state & Mod1Mask) ? modAlt : 0);
}

TRect TX11Backend::RootBounds(Window w) const {
    XWindowAttributes wa;
    if (!XGetWindowAttributes(FDpy, w, &wa))
        return {};
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(FDpy, w, FRoot, 0, 0, &x, &y, &child);
    return Bounds(x, y, wa.width, wa.height);
}

void TX11Backend::KeepPlaceOnRoot(Window w, const TWin& win) {
    // A window the program hid keeps the place the program gave it (see ConfigureNotify), and is placed
    // there as it is shown again.
    if (!win.Mapped || win.Withdrawing())
        return;
    const TRect r = RootBounds(w);
    if (r.IsEmpty() || r == win.Bounds)
        return;
    // Under the next window manager, if one runs already, the request is its to carry out.
    XMoveResizeWindow(FDpy, w, win.Bounds.Left, win.Bounds.Top, std::max(1, win.Bounds.Width()),
                      std::max(1, win.Bounds.Height()));
}

void TX11Backend::Translate(XEvent& ev) {
    Window w = ev.xany.window;
    if (ev.type == SelectionRequest) {
        ServeSelection(ev.xselectionrequest);
        return;
    }
    if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete &&
        ContinueIncr(ev.xproperty.window, ev.xproperty.atom))
        return;
    if (ev.type == SelectionClear) {
        if (ev.xselectionclear.selection == CLIPBOARD_) {
            FOwnClipboard = false;
            FClipboard.clear();
            TBackendEvent e;
            e.Kind = beClipboardLost;
            Push(e);
        }
        return;
    }
    if (ev.type == DestroyNotify && ev.xdestroywindow.window &&
        (ev.xdestroywindow.window == FManagerOwner || ev.xdestroywindow.window == FManagerLeaving)) {
        // One that took the screen from it may own the selection already. One that lost the selection
        // earlier has let go of all it held only now: the focus it moved off the program's window on its
        // way out, maybe after the next one said it came, goes back.
        FManagerLeaving = 0;
        if (ev.xdestroywindow.window == FManagerOwner) {
            FManagerOwner = 0;
            WatchWindowManager();
        }
        WindowManagerChanged();
        return;
    }
    if (w == FRoot) {
        const bool told = (ev.type == ClientMessage && ev.xclient.message_type == MANAGER_ &&
                           static_cast<Atom>(ev.xclient.data.l[1]) == FManagerSelection) ||
                          (ev.type == PropertyNotify && ev.xproperty.atom == NET_SUPPORTING_WM_CHECK_);
        // One that replaces another claims the selection before the one before has gone, and takes the
        // screen only after it has (openbox): the program may have followed the new owner while no window
        // manager had the screen, and hears that one has as it names itself. Else the first window it
        // frames would tell of it, as of one that just came, and that window would be shown anew.
        if (told && (XGetSelectionOwner(FDpy, FManagerSelection) != FManagerOwner ||
                     FManagerRuns != WindowManagerRuns())) {
            WatchWindowManager();
            WindowManagerChanged();
        }
        return;
    }
    auto it = FWins.find(w);
    if (it == FWins.end())
        return;
    TBackendEvent e;
    e.Window = static_cast<TNativeWindow>(w);
    switch (ev.type) {
    case MotionNotify: {
        XEvent next;
        while (XCheckTypedWindowEvent(FDpy, w, MotionNotify, &next))
            ev = next;
        // The window the server found under the pointer, which the tree prefers to its own idea of what
        // lies there; a grab reports a pointer outside our windows to the grabbing one.
        e.Kind = bePointerMove;
        e.ScreenPos = TPoint(ev.xmotion.x_root, ev.xmotion.y_root);
        e.Modifiers = Modifiers(ev.xmotion.state);
        e.Time = static_cast<uint32_t>(ev.xmotion.time);
        Push(e);
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        unsigned b = ev.xbutton.button;
        e.ScreenPos = TPoint(ev.xbutton.x_root, ev.xbutton.y_root);
        e.Modifiers = Modifiers(ev.xbutton.state);
        e.Time = static_cast<uint32_t>(ev.xbutton.time);
        if (b >= 4 && b <= 7) {
            if (ev.type == ButtonRelease)
                break;
            e.Kind = beWheel;
            e.Horizontal = b >= 6;
            e.WheelDelta = (b == 4 || b == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
            Push(e);
            break;
        }
        e.Kind = ev.type == ButtonPress ? beButtonDown : beButtonUp;
        e.Button = b == 1 ? mbcLeft : b == 3 ? mbcRight : mbcMiddle;
        Push(e);
        break;
    }
    case KeyPress:
    case KeyRelease: {
        KeySym sym = XLookupKeysym(&ev.xkey, 0);
        e.Kind = ev.type == KeyPress ? beKeyDown : beKeyUp;
        e.VirtualKey = VirtualKeyOf(sym);
        e.Modifiers = Modifiers(ev.xkey.state);
        e.Time = static_cast<uint32_t>(ev.xkey.time);
        if (ev.type == KeyRelease) {
            // An auto-repeat sends release and press at the same time; the release is dropped.
            if (XEventsQueued(FDpy, QueuedAfterReading)) {
                XEvent next;
                XPeekEvent(FDpy, &next);
                if (next.type == KeyPress && next.xkey.time == ev.xkey.time &&
                    next.xkey.keycode == ev.xkey.keycode)
                    break;
            }
        } else {
            char buf[64];
            KeySym ks;
            int n = 0;
            if (it->second.Ic) {
                Status st;
                n = Xutf8LookupString(it->second.Ic, &ev.xkey, buf, sizeof buf - 1, &ks, &st);
                if (st != XLookupChars && st != XLookupBoth)
                    n = 0;
            } else {
                n = XLookupString(&ev.xkey, buf, sizeof buf - 1, &ks, nullptr);
                const std::string utf =
                    Latin1ToUtf8(std::string_view(buf, static_cast<size_t>(std::max(n, 0))));
                n = static_cast<int>(std::min(utf.size(), sizeof buf - 1));
                std::memcpy(buf, utf.data(), n);
            }
            if (n > 0)
                e.Text.assign(buf, n);
            if (!e.VirtualKey && e.Text.empty())
                break;
            if (!e.VirtualKey) {
                // A key without a code of its own (a dead key's result, a symbol): its text only.
                e.Kind = beText;
                Push(e);
                break;
            }
        }
        if (e.VirtualKey)
            Push(e);
        break;
    }
    case FocusIn:
    case FocusOut: {
        // A window manager that comes without a word may move the focus before it frames any window (twm
        // gives it to the pointer's window): the program hears of it first, so that it gives the focus to
        // its active window again once the window manager has it framed.
        // One that keeps no manager selection (twm) and went moves the focus off the program's windows as
        // the server hands them back, before it reparents them: the program hears that it went first, and
        // gives the focus to its active window.
        if (FManagerRuns != WindowManagerRuns() && (!FManagerRuns || !FManagerOwner))
            WindowManagerChanged();
        if (ev.xfocus.detail == NotifyInferior)
            break;
        if (ev.type == FocusOut && ev.xfocus.detail != NotifyPointer &&
            std::chrono::steady_clock::now() < FFocusKeptUntil && KeepFocus(w, it->second))
            break;
        if (ev.type == FocusIn)
            FFocusLeft = 0;
        else if (ev.xfocus.detail != NotifyPointer)
            FFocusLeft = FocusOnNoWindowShown() ? w : 0;
        // A focus that follows the pointer (the root's, or "pointer root", as twm leaves it for a window
        // without a title bar) comes and goes with the pointer as NotifyPointer: the keys reach the window
        // under the pointer then, which has the focus as much as one given it. Only where no window
        // manager takes activation requests: one that does gives the focus itself and passes it on through
        // pointer root only for a moment (openbox, as a focused window goes). What is already over by the
        // time it is read is no change, nor is a focus given to the same window.
        TWin& win = it->second;
        if (ev.xfocus.detail == NotifyPointer) {
            // The pointer's entry may have told it already.
            if (ev.type == FocusIn && (win.PointerFocus || !KeysFollowThePointer()))
                break;
            if (ev.type == FocusOut && (!win.PointerFocus || HasInputFocus(w)))
                break;
            PointerFocusChanged(win, e, ev.type == FocusIn);
            break;
        }
        win.PointerFocus = false;
        if (win.Ic) {
            if (ev.type == FocusIn)
                XSetICFocus(win.Ic);
            else
                XUnsetICFocus(win.Ic);
        }
        e.Kind = beActivate;
        e.Active = ev.type == FocusIn;
        Push(e);
        break;
    }
    case UnmapNotify:
        // The server tells a window unmapped (minimized, hidden) nothing more of the focus the pointer gave
        // it: that focus goes with it.
        if (it->second.PointerFocus)
            PointerFocusChanged(it->second, e, false);
        break;
    case EnterNotify:
        // The server tells nothing of the focus when the pointer enters a window while the keys follow
        // the pointer, yet from then on they go to it: the window has the focus as much as one given it.
        // A pop-up takes none of its own.
        if (ev.xcrossing.detail != NotifyInferior && ev.xcrossing.mode == NotifyNormal && it->second.Mapped &&
            !it->second.Popup && !it->second.PointerFocus && KeysFollowThePointer())
            PointerFocusChanged(it->second, e, true);
        break;
    case LeaveNotify:
        if (ev.xcrossing.detail != NotifyInferior && ev.xcrossing.mode == NotifyNormal) {
            Window root = 0, child = 0;
            int rx = ev.xcrossing.x_root, ry = ev.xcrossing.y_root, wx = 0, wy = 0;
            unsigned mask = 0;
            XQueryPointer(FDpy, FRoot, &root, &child, &rx, &ry, &wx, &wy, &mask);
            const auto under = FWins.find(child);
            const bool intoOurs = under != FWins.end() && under->second.Mapped;
            if (!intoOurs || !under->second.Popup)
                PointerFocusLeft(TPoint(rx, ry));
            // Reported with where the pointer went, unless that is another window of ours (its moves
            // follow): a pointer that left faster than the last motion event was sent has that event
            // inside the window it left.
            if (!intoOurs) {
                e.Kind = bePointerLeave;
                e.ScreenPos = TPoint(rx, ry);
                e.Time = static_cast<uint32_t>(ev.xcrossing.time);
                Push(e);
            }
        }
        break;
    case ClientMessage:
        if (ev.xclient.message_type == WM_PROTOCOLS_ &&
            static_cast<Atom>(ev.xclient.data.l[0]) == WM_DELETE_WINDOW_) {
            e.Kind = beCloseRequest;
            Push(e);
        }
        break;
    case ConfigureNotify: {
        XEvent next;
        while (XCheckTypedWindowEvent(FDpy, w, ConfigureNotify, &next))
            ev = next;
        // A window the program has hidden keeps the place the program gave it. A window manager letting
        // it go puts it back on the root where its frame stood (metacity: a title bar's height higher),
        // and taking that as a move would show it there next time, and higher again after every hide.
        // Nor is a window the window manager is still placing anywhere yet: its place is read once the
        // window is mapped. So too the place openbox sends as it answers what frame it would give the
        // window, counted from a frame at the screen's corner: asked before the show, it is read after.
        if (!it->second.Mapped || it->second.Handshake == TWin::THandshake::Mapping)
            break;
        // The window manager's own notice (sent, not made by the server) gives the place it keeps for the
        // window, on the screen. The frame may be elsewhere meanwhile: a minimize or restore animation
        // carries it across the screen, and where it happens to be then is not where the user left it.
        // A notice from the server counts from the frame, so the window's place is read from the server.
        TRect r = ev.xconfigure.send_event && ev.xconfigure.width > 0
                      ? Bounds(ev.xconfigure.x, ev.xconfigure.y, ev.xconfigure.width, ev.xconfigure.height)
                      : RootBounds(w);
        if (r.IsEmpty() && ev.xconfigure.width > 0)
            r = Bounds(ev.xconfigure.x, ev.xconfigure.y, ev.xconfigure.width, ev.xconfigure.height);
        TakePlace(w, it->second, r);
        break;
    }
    case ReparentNotify: {
        // A window manager that keeps no manager selection (twm) goes without a word: the server hands the
        // windows it framed back to the root as it ends. A window the program did not withdraw is let go
        // so only then, though another may run by the time the program reads of it; one it withdraws is
        // let go so as the answer, unless no window manager is left.
        TWin& win = it->second;
        const bool framed = ev.xreparent.parent != FRoot;
        const bool wasFramed = std::exchange(win.InFrame, framed);
        // Handed back to the root, the window stands where the window manager put it as it let go, which
        // may be where its frame stood (metacity ending as asked: a title bar's height higher, and higher
        // again at each end), not where the program has it: it goes back there.
        if (!framed)
            KeepPlaceOnRoot(w, win);
        if (wasFramed && !framed && !FManagerOwner && (!win.Withdrawing() || !WindowManagerRuns())) {
            WindowManagerChanged();
            break;
        }
        // Nor does it say when it comes: it frames the windows shown on the screen already.
        if (framed && !FManagerRuns)
            WindowManagerChanged();
        if (framed && win.AdoptionWaits)
            AdoptionAnswered(w, win);
        if (it->second.Withdrawing() && !it->second.InFrame)
            WithdrawAnswered(w, it->second);
        // Only now does a window manager that names no frame extents (twm) have a frame to tell of; one
        // that lets the window go puts it back on the root.
        if (it->second.Mapped && !it->second.Popup && ev.xreparent.parent != FRoot) {
            e.Kind = beFramed;
            Push(e);
        }
        break;
    }
    case Expose:
        ForgetMirror(w);
        e.Kind = beExpose;
        e.Rect = Bounds(ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height);
        Push(e);
        break;
    case MapNotify:
    case PropertyNotify:
        // The server maps a window the program withdrew only as it hands the window back from a window
        // manager that went (which had it in its save set), though another may run by now.
        if (ev.type == MapNotify && !it->second.Popup &&
            (it->second.Withdrawing() || (!it->second.Mapped && !it->second.MapWaits()))) {
            WindowManagerChanged();
            break;
        }
        if (it->second.MapWaits() && (ev.type == MapNotify || ev.xproperty.atom == WM_STATE_)) {
            TWin& win = it->second;
            if (ev.type == MapNotify &&
                std::exchange(win.Handshake, TWin::THandshake::MappingSeen) == TWin::THandshake::Mapping) {
                // The window manager has placed the window: its place is taken now, past what the
                // window went through on the way.
                if (win.Mapped)
                    TakePlace(w, win, RootBounds(w));
            }
            const std::vector<long> state = ReadProperty32(w, WM_STATE_, WM_STATE_, 1);
            const long held = state.empty() ? WithdrawnState : state[0];
            if ((win.Handshake == TWin::THandshake::MappingSeen &&
                 (held == NormalState || !WindowManagerRuns())) ||
                held == IconicState)
                MapAnswered(w, win);
        }
        if (ev.type == MapNotify)
            break;
        if (it->second.Withdrawing() && ev.xproperty.atom == WM_STATE_) {
            WithdrawAnswered(w, it->second);
            break;
        }
        // A window the program withdrew has no state of the window manager's: letting it go, the window
        // manager marks it withdrawn and takes its states away, which is no restore to report.
        if (!it->second.Mapped)
            break;
        if (ev.xproperty.atom == NET_WM_STATE || ev.xproperty.atom == WM_STATE_) {
            const int state = ReadState(w);
            // Until the window manager carries out the program's request, the server holds the state from
            // before it: another change to these properties meanwhile (metacity marks the focus in
            // _NET_WM_STATE) tells no news of the state, and reporting it would undo the request.
            if (it->second.StateAsked == state)
                break;
            e.Kind = beStateChange;
            e.State = it->second.State = state;
            it->second.StateAsked.reset();
            Push(e);
        }
        break;
    default:
        break;
    }
}

void TX11Backend::CheckConnection() const {
    if (FLost)
        throw EDisplayError("The connection to the X display was lost.");
}

bool TX11Backend::Poll(TBackendEvent& event) {
    CheckConnection();
    if (!FIncr.empty())
        DropStaleIncr();
    if (FEvents.empty()) {
        while (XPending(FDpy)) {
            XEvent ev;
            XNextEvent(FDpy, &ev);
            if (ev.type == KeyPress || ev.type == FocusIn)
                EnsureInputContext(ev.xany.window, ev.type == KeyPress);
            if (XFilterEvent(&ev, None))
                continue;
            Translate(ev);
        }
        CheckConnection();
        CheckAwaitedWindowManager();
    }
    if (FEvents.empty())
        return false;
    event = std::move(FEvents.front());
    FEvents.pop_front();
    return true;
}

bool TX11Backend::Wait(int timeoutMs) {
    CheckConnection();
    XFlush(FDpy);
    if (!FEvents.empty() || XPending(FDpy))
        return true;
    if (FNextManagerCheck) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *FNextManagerCheck - std::chrono::steady_clock::now());
        const int check = static_cast<int>(std::max<long>(left.count(), 0));
        timeoutMs = timeoutMs < 0 ? check : std::min(timeoutMs, check);
    }
    pollfd fds[2] = {{ConnectionNumber(FDpy), POLLIN, 0}, {FPipe[0], POLLIN, 0}};
    int r = poll(fds, 2, timeoutMs);
    if (r > 0 && (fds[1].revents & POLLIN)) {
        char buf[64];
        while (read(FPipe[0], buf, sizeof buf) > 0) {
        }
    }
    return r > 0;
}

void TX11Backend::Wake() {
    char c = 1;
    [[maybe_unused]] ssize_t n = write(FPipe[1], &c, 1);
}

} // namespace

std::unique_ptr<TBackend> CreateX11Backend(std::string& error) {
    auto backend = std::make_unique<TX11Backend>();
    if (!backend->Open(error))
        return nullptr;
    return backend;
}

} // namespace plat
