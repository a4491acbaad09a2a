// The default handling of window messages: non-client geometry, hit testing and painting, text, closing,
// system commands, the keyboard menu command, cursors, and the modal loop that moves and sizes windows.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/rtl/Clock.h"
#include "platform/ui/Input.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/SystemIcons.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowInternal.h"

namespace plat {
namespace detail {

namespace {

// True only for a top-level window on a backend that draws frames itself. The whole WS_CAPTION
// mask must be present, since a window with just some of its bits has a border but no caption.
bool FramedByDisplayLocal(const TWindow* w) {
    TState* s = SP();
    return w->IsTopLevel() && s && s->Backend && s->Backend->DrawsFrames() &&
           (w->Style & WS_CAPTION) == WS_CAPTION;
}

// Only the sizing edges and corners have cursors of their own. The client area takes the window
// class's cursor, or the arrow if the class has none.
HCURSOR CursorForHit(int hit, const TWindow* w) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return LoadCursor(IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM:
        return LoadCursor(IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return LoadCursor(IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return LoadCursor(IDC_SIZENESW);
    case HTCLIENT:
        return w->Class.Cursor ? w->Class.Cursor : LoadCursor(IDC_ARROW);
    default:
        return LoadCursor(IDC_ARROW);
    }
}

// Numbers the edges 1 to 8, with 0 for a hit that sizes nothing. The number travels in the low
// four bits of a system command and HitOfSizeCode turns it back: HTRIGHT gives 2, SC_SIZE + 2 is
// sent, WM_SYSCOMMAND masks out the 2 and hits[2] is HTRIGHT again. The two tables must therefore
// keep the same order. RunMoveSizeLoop also passes the number on as the wParam of WM_SIZING.
int SizeCodeOfHit(int hit) {
    switch (hit) {
    case HTLEFT:
        return 1;
    case HTRIGHT:
        return 2;
    case HTTOP:
        return 3;
    case HTTOPLEFT:
        return 4;
    case HTTOPRIGHT:
        return 5;
    case HTBOTTOM:
        return 6;
    case HTBOTTOMLEFT:
        return 7;
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
        return 8;
    }
    return 0;
}

// Translates a hit for the window manager's own move or size. An empty result means there is no
// edge to hand over, and RunMoveSizeLoop then follows the pointer itself.
std::optional<TMoveResizeEdge> EdgeOfHit(int hit) {
    switch (hit) {
    case HTCAPTION:
        return mreMove;
    case HTLEFT:
        return mreLeft;
    case HTRIGHT:
        return mreRight;
    case HTTOP:
        return mreTop;
    case HTBOTTOM:
        return mreBottom;
    case HTTOPLEFT:
        return mreTopLeft;
    case HTTOPRIGHT:
        return mreTopRight;
    case HTBOTTOMLEFT:
        return mreBottomLeft;
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
        return mreBottomRight;
    default:
        return std::nullopt;
    }
}

// The inverse of SizeCodeOfHit. Code 0 and the unused codes 9 to 15 give HTCAPTION, so a size
// command that names no edge moves the window instead.
int HitOfSizeCode(int code) {
    static const int hits[] = {HTCAPTION,  HTLEFT,   HTRIGHT,      HTTOP,        HTTOPLEFT,
                               HTTOPRIGHT, HTBOTTOM, HTBOTTOMLEFT, HTBOTTOMRIGHT};
    return code >= 0 && code <= 8 ? hits[code] : HTCAPTION;
}

// Follows a press on a caption button until the release; answers whether it was released on it.
bool TrackCaptionButton(HWND wnd, int hit) {
    TModalLoop loop;
    loop.Capture(wnd);
    bool inside = true;
    for (;;) {
        TMsg msg;
        if (!GetMessage(msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Reading a message can let other code run, so the window may be gone or the capture taken
        // by now. Either way the press counts as abandoned and no command follows.
        if (!loop.Alive() || !loop.HasCapture())
            return false;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            // The window is looked up again by handle because messages dispatched during the loop
            // may have destroyed it. The release counts only if a fresh hit test finds the same
            // button under the pointer.
            TWindow* w = Find(wnd);
            inside = w && DefaultHitTest(w, msg.pt) == hit;
            break;
        }
        // Moves are swallowed so that nothing else reacts to the pointer while the button is held.
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
            continue;
        loop.Dispatch(msg);
    }
    return inside;
}

// Fills in defaults first and sends WM_GETMINMAXINFO last, so a handler sees the defaults and its
// changes stand. A child with no caption or border bits may shrink to nothing, while other windows
// start from the system's minimum.
void MinMaxOf(HWND wnd, TMinMaxInfo& info) {
    TRect work = Backend().WorkArea();
    info.ptMaxSize = TPoint(work.Width(), work.Height());
    info.ptMaxPosition = TPoint(work.Left, work.Top);
    info.ptMinTrackSize = TPoint(GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
    info.ptMaxTrackSize = TPoint(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK));
    TWindow* w = Find(wnd);
    if (w && !w->IsTopLevel() && !(w->Style & WS_CAPTION))
        info.ptMinTrackSize = TPoint(0, 0);
    SendMessage(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
}

} // namespace

// Works out where each non-client part lies, in coordinates from the window's own top left corner.
// Parts the window lacks keep their default value. The scroll bars and the client edge are placed
// around w->Client, so that rectangle must already match the current bounds.
TFrameGeometry FrameGeometryOf(const TWindow* w) {
    TFrameGeometry g;
    int width = w->Bounds.Width();
    // The display draws the frame and caption of such windows; their scroll bars are still ours.
    bool displayFrame = FramedByDisplayLocal(w);
    // The first match wins, so a window with several frame styles gets one border. Only the thick
    // frame sets ThickFrame, which DefaultHitTest needs before it answers with sizing edges.
    if (displayFrame) {
        g.Border = 0;
    } else if (w->Style & WS_THICKFRAME) {
        g.Border = GetSystemMetrics(SM_CXFRAME);
        g.ThickFrame = true;
    } else if ((w->Style & WS_DLGFRAME) || (w->ExStyle & WS_EX_DLGMODALFRAME)) {
        g.Border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (w->Style & WS_BORDER) {
        g.Border = GetSystemMetrics(SM_CXBORDER);
    }
    int b = g.Border;
    if ((w->Style & WS_CAPTION) == WS_CAPTION && !displayFrame) {
        bool tool = (w->ExStyle & WS_EX_TOOLWINDOW) != 0;
        int ch = tool ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
        g.Caption = TRect(b, b, width - b, b + ch);
        if ((w->Style & WS_MINIMIZE) && !w->IsTopLevel()) {
            // A minimised child is its caption bar: the frame narrows to leave the caption room, and the
            // caption takes all the frame leaves.
            const int height = w->Bounds.Height();
            // With a caption height of 18 and a border of 4, a child 24 high gets a border of
            // min(4, 3) = 3 and a caption from 3 to 21. At a height of 16 the difference is
            // negative, so the border becomes 0 and the caption fills the window.
            b = g.Border = std::min(b, std::max(0, (height - ch) / 2));
            g.Caption = TRect(b, b, width - b, height - b);
        }
        // Buttons are laid out from the right end of the caption. For a border of 4, a width of
        // 200 and bw = 16, right is 194: close spans 178 to 194, maximise 160 to 176 and minimise
        // 144 to 160. A gap of 2 sets close apart from the other two.
        int bh = ch - 5;
        int bw = (tool ? GetSystemMetrics(SM_CXSMSIZE) : GetSystemMetrics(SM_CXSIZE)) - 2;
        int top = g.Caption.Top + 2;
        int right = g.Caption.Right - 2;
        if (w->Style & WS_SYSMENU) {
            g.CloseButton = TRect(right - bw, top, right, top + bh);
            // Either box style gives room to both buttons. A press on the one whose own style is
            // missing is turned down later, by the allowed test in WM_NCLBUTTONDOWN.
            if (!tool && (w->Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
                g.MaxButton = TRect(g.CloseButton.Left - 2 - bw, top, g.CloseButton.Left - 2, top + bh);
                g.MinButton = TRect(g.MaxButton.Left - bw, top, g.MaxButton.Left, top + bh);
            }
            if (!tool && !(w->ExStyle & WS_EX_DLGMODALFRAME))
                g.SysMenu = TRect(g.Caption.Left + 2, top, g.Caption.Left + 2 + bh, top + bh);
        }
    }
    const TRect& c = w->Client;
    if (displayFrame) {
        // No client edge either: the display's frame stands for it.
    } else if (w->ExStyle & WS_EX_CLIENTEDGE) {
        // The scroll bars lie outside w->Client, so their sizes are added to make the edge enclose
        // them too. A client ending at 180 with a bar 16 wide has its edge end at 198.
        TRect r = c;
        int sv = (w->Style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        int sh = (w->Style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        g.ClientEdge = TRect(r.Left - 2, r.Top - 2, r.Right + sv + 2, r.Bottom + sh + 2);
    } else if (w->ExStyle & WS_EX_STATICEDGE) {
        g.ClientEdge = TRect(c.Left - 1, c.Top - 1, c.Right + 1, c.Bottom + 1);
    }
    if (w->Style & WS_VSCROLL)
        g.VScroll = TRect(c.Right, c.Top, c.Right + GetSystemMetrics(SM_CXVSCROLL), c.Bottom);
    if (w->Style & WS_HSCROLL)
        g.HScroll = TRect(c.Left, c.Bottom, c.Right, c.Bottom + GetSystemMetrics(SM_CYHSCROLL));
    // The corner below the vertical bar and right of the horizontal one exists only when both are
    // shown.
    if ((w->Style & WS_VSCROLL) && (w->Style & WS_HSCROLL))
        g.SizeBox = TRect(c.Right, c.Bottom, g.VScroll.Right, g.HScroll.Bottom);
    return g;
}

// Tests the parts from the inside out, and the order matters: the caption buttons lie within the
// caption rectangle, so they must be tried before it. The point is first turned from screen into
// window coordinates, which the geometry uses.
int DefaultHitTest(TWindow* w, TPoint screenPos) {
    TPoint o = WindowOriginOnScreen(w);
    TPoint p(screenPos.X - o.X, screenPos.Y - o.Y);
    int width = w->Bounds.Width(), height = w->Bounds.Height();
    if (!TRect(0, 0, width, height).Contains(p))
        return HTNOWHERE;
    if (w->Client.Contains(p))
        return HTCLIENT;
    TFrameGeometry g = FrameGeometryOf(w);
    if (g.CloseButton.Contains(p))
        return HTCLOSE;
    if (g.MaxButton.Contains(p))
        return HTMAXBUTTON;
    if (g.MinButton.Contains(p))
        return HTMINBUTTON;
    if (g.SysMenu.Contains(p))
        return HTSYSMENU;
    if (g.VScroll.Contains(p))
        return HTVSCROLL;
    if (g.HScroll.Contains(p))
        return HTHSCROLL;
    // The corner between the scroll bars sizes the window only if its frame can be sized;
    // otherwise it is plain border.
    if (g.SizeBox.Contains(p))
        return g.ThickFrame ? HTGROWBOX : HTBORDER;
    // Whatever is left of a minimised window acts as caption, so its border cannot start a sizing.
    if (w->Style & WS_MINIMIZE)
        return HTCAPTION;
    int b = g.Border;
    bool inBorder = p.X < b || p.Y < b || p.X >= width - b || p.Y >= height - b;
    if (inBorder) {
        if (!g.ThickFrame || (w->Style & WS_MAXIMIZE))
            return HTBORDER;
        // Corners reach along the edges so that they are easy to grab. With a border of 4 and
        // SM_CXSIZE at 18, corner is 22: in a window 200 wide, a point at (10, 1) is top left,
        // (100, 1) is top and (180, 1) is top right, because 180 >= 178. If the window is so
        // narrow that the zones overlap, left and top win.
        int corner = GetSystemMetrics(SM_CXSIZE) + b;
        bool left = p.X < corner, right = p.X >= width - corner;
        bool top = p.Y < corner, bottom = p.Y >= height - corner;
        if (p.Y < b)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (p.Y >= height - b)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (p.X < b)
            return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    if (g.Caption.Contains(p))
        return HTCAPTION;
    // Points between the frame and the client area, such as those on the client edge, end up here.
    return HTBORDER;
}

// Blocks until the move or sizing is over. Handlers run all the while and may destroy the window,
// so w is used only before the first message goes out; after that the window is known by its
// handle alone.
void RunMoveSizeLoop(HWND wnd, int hit, TPoint startScreen) {
    TWindow* w = Find(wnd);
    if (!w)
        return;
    // A press on a top-level window is better followed by the window manager, which knows the screen's
    // edges and the other windows; only when it cannot is the pointer followed here.
    if (w->IsTopLevel() && w->Native && (GetKeyState(VK_LBUTTON) & 0x8000)) {
        if (std::optional<TMoveResizeEdge> edge = EdgeOfHit(hit);
            edge && Backend().BeginMoveResize(w->Native, *edge, startScreen)) {
            // The window manager follows the pointer from here on, so this window lets go of it.
            // The return comes before WM_ENTERSIZEMOVE, so on this path neither that message nor
            // its WM_EXITSIZEMOVE partner is sent from here.
            if (GetCapture() == wnd)
                ReleaseCapture();
            ForgetButtons();
            return;
        }
    }
    // Each step is worked out from these starting bounds and the whole distance moved, not from
    // the previous step. Clamping therefore leaves no drift, and Escape has bounds to return to.
    TRect start = w->Bounds;
    // WM_MOVING and WM_SIZING carry screen coordinates; a child window's bounds are in its parent's
    // client area.
    HWND boundsParent = w->IsTopLevel() ? nullptr : GetParent(wnd);
    // Sends the proposed rectangle in screen coordinates and takes back whatever the handler made
    // of it. For a top-level window boundsParent is null, so the bounds are screen coordinates
    // already and neither mapping changes them.
    auto notify = [&](UINT msg, WPARAM wParam, TRect& r) {
        TPoint corners[2] = {r.TopLeft(), r.BottomRight()};
        MapWindowPoints(boundsParent, nullptr, corners, 2);
        TRect screen(corners[0], corners[1]);
        SendMessage(wnd, msg, wParam, reinterpret_cast<LPARAM>(&screen));
        corners[0] = screen.TopLeft();
        corners[1] = screen.BottomRight();
        // The handler may have destroyed the parent, so it is checked before it is used for
        // mapping back.
        if (IsWindow(boundsParent))
            MapWindowPoints(nullptr, boundsParent, corners, 2);
        r = TRect(corners[0], corners[1]);
    };
    SendMessage(wnd, WM_ENTERSIZEMOVE, 0, 0);
    // The window hears WM_EXITSIZEMOVE and loses the capture however the loop ends, also when a handler
    // of WM_MOVING, WM_SIZING or a move raises.
    bool cancelled = false;
    TModalLoop loop;
    // The order counts: bounds are restored first, so a WM_EXITSIZEMOVE handler sees the final
    // position and no longer finds the capture held. The step refers to cancelled and start, which
    // must be declared before loop to outlive it.
    loop.OnExit([&] {
        if (cancelled && IsWindow(wnd))
            SetWindowPos(wnd, nullptr, start.Left, start.Top, start.Width(), start.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        loop.ReleaseCapture();
        if (IsWindow(wnd))
            SendMessage(wnd, WM_EXITSIZEMOVE, 0, 0);
    });
    loop.Capture(wnd);
    int sizeCode = SizeCodeOfHit(hit);
    for (;;) {
        TMsg msg;
        // The quit message has been taken off the queue here, so it is posted again for the outer
        // loop to end as well.
        if (!GetMessage(msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Losing the capture ends the loop without cancelling, so the window stays where the last
        // step put it.
        if (!loop.Alive() || !loop.HasCapture())
            break;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            int dx = msg.pt.X - startScreen.X, dy = msg.pt.Y - startScreen.Y;
            TRect r = start;
            if (hit == HTCAPTION) {
                OffsetRect(r, dx, dy);
                notify(WM_MOVING, 0, r);
            } else {
                // The limits are asked for again at each pointer move, so a handler may change
                // them during the drag.
                TMinMaxInfo info;
                MinMaxOf(wnd, info);
                // Each dragged edge stops at the minimum distance from the opposite one, which
                // stays put. With Left 100, Right 300 and a minimum of 120, dragging the left edge
                // by 150 gives min(250, 180) = 180, not 250. A corner hit passes two of these
                // tests and moves both its edges.
                if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
                    r.Left = std::min(r.Left + dx, r.Right - info.ptMinTrackSize.X);
                if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT || hit == HTGROWBOX)
                    r.Right = std::max(r.Right + dx, r.Left + info.ptMinTrackSize.X);
                if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
                    r.Top = std::min(r.Top + dy, r.Bottom - info.ptMinTrackSize.Y);
                if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT || hit == HTGROWBOX)
                    r.Bottom = std::max(r.Bottom + dy, r.Top + info.ptMinTrackSize.Y);
                // The edge that differs from the start is the one being dragged, and it gives way.
                // With Left 100, Right 300 and a maximum of 400, dragging left by 250 gives Left
                // -150 and a width of 450, so Left is pulled back to -100.
                if (r.Width() > info.ptMaxTrackSize.X) {
                    if (r.Left != start.Left)
                        r.Left = r.Right - info.ptMaxTrackSize.X;
                    else
                        r.Right = r.Left + info.ptMaxTrackSize.X;
                }
                if (r.Height() > info.ptMaxTrackSize.Y) {
                    if (r.Top != start.Top)
                        r.Top = r.Bottom - info.ptMaxTrackSize.Y;
                    else
                        r.Bottom = r.Top + info.ptMaxTrackSize.Y;
                }
                // Sent after the limits are applied and not clamped again, so a WM_SIZING handler
                // has the last word on the rectangle.
                notify(WM_SIZING, static_cast<WPARAM>(sizeCode), r);
            }
            // The handler just called may have destroyed the window.
            if (!IsWindow(wnd))
                break;
            SetWindowPos(wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)
            break;
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) {
            cancelled = true;
            break;
        }
        // Other keys are dropped so that typing during a drag does not reach the focused control.
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR)
            continue;
        loop.Dispatch(msg);
    }
}

} // namespace detail

using namespace detail;

// Supplies the behaviour for messages a window does not handle itself. Many cases only translate
// one message into another and send it back to the window, which gives its own procedure a chance
// at each stage. A handle that no longer names a window answers 0.
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWindow* w = Find(wnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE:
        return 1;
    case WM_NCCALCSIZE: {
        auto* params = reinterpret_cast<TNCCalcSizeParams*>(lParam);
        // The rectangle comes in as the window's bounds and goes out as its client area in the
        // same coordinates. DefaultClientRect answers relative to the window's corner, hence the
        // offset: bounds at (100, 50) with a client corner at (4, 22) give (104, 72).
        TRect bounds = params->rgrc[0];
        TRect c = DefaultClientRect(w, bounds);
        OffsetRect(c, bounds.Left, bounds.Top);
        params->rgrc[0] = c;
        return 0;
    }
    case WM_NCHITTEST:
        return DefaultHitTest(w, PointFromLParam(lParam));
    case WM_NCPAINT:
        // A client area that covers the whole window leaves no frame to draw, except that a
        // minimised window is painted regardless.
        if (w->Client != TRect(0, 0, w->Bounds.Width(), w->Bounds.Height()) || (w->Style & WS_MINIMIZE)) {
            HDC dc = GetWindowDC(wnd);
            DrawWindowFrame(wnd, dc);
            ReleaseDC(wnd, dc);
        }
        return 0;
    case WM_NCACTIVATE:
        // The frame is marked for repainting only on a real change, and only if a visible caption
        // can show it. The answer 1 lets the activation change go ahead.
        if (w->NcActive != (wParam != 0)) {
            w->NcActive = wParam != 0;
            if ((w->Style & WS_CAPTION) == WS_CAPTION && IsVisibleChain(w))
                w->FrameDirty = true;
        }
        return 1;
    case WM_PAINT: {
        // Nothing is drawn, but the pair marks the update region as done. Without it the window
        // would keep being asked to paint.
        TPaintStruct ps;
        BeginPaint(wnd, ps);
        EndPaint(wnd, ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // Answering 0 tells the sender that the background was not erased.
        if (w->Class.Background == clNone || !wParam)
            return 0;
        HDC dc = reinterpret_cast<HDC>(wParam);
        TRect box;
        dc->GetClipBox(box);
        dc->FillSolidRect(box, ColorToRGB(w->Class.Background));
        return 1;
    }
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // A null pointer clears the text.
        w->Text = text ? text : "";
        if ((w->Style & WS_CAPTION) == WS_CAPTION && IsVisibleChain(w))
            w->FrameDirty = true;
        if (w->IsTopLevel() && w->Native)
            Backend().SetTitle(w->Native, ShownTitle(w));
        return 1;
    }
    case WM_SETICON: {
        // The previous icon is read before it is replaced, since it is the result. Any wParam
        // other than ICON_BIG sets the small icon.
        const TIconHandle* old = wParam == ICON_BIG ? w->IconBig : w->IconSmall;
        (wParam == ICON_BIG ? w->IconBig : w->IconSmall) = reinterpret_cast<HICON>(lParam);
        if ((w->Style & WS_CAPTION) == WS_CAPTION && IsVisibleChain(w))
            w->FrameDirty = true;
        ApplyNativeIcon(w);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        if (wParam == ICON_BIG)
            return reinterpret_cast<LRESULT>(w->IconBig);
        // Only ICON_SMALL2 falls back to the big icon; a plain request for the small one may
        // answer null.
        if (wParam == ICON_SMALL2 && !w->IconSmall)
            return reinterpret_cast<LRESULT>(w->IconBig);
        return reinterpret_cast<LRESULT>(w->IconSmall);
    case WM_GETTEXT:
        // lParam points to a std::string, not to a character buffer with a size in wParam. Null is
        // allowed and just yields the length.
        if (lParam)
            *reinterpret_cast<std::string*>(lParam) = w->Text;
        return static_cast<LRESULT>(w->Text.size());
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->Text.size());
    case WM_CLOSE:
        DestroyWindow(wnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry a size code or hit, so they are masked off before the command is
        // compared.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // A request read before a modal dialog came up is taken only now: the dialog still wins.
            if (w->IsTopLevel() && !w->Enabled()) {
                BringForwardWhatItWaitsOn(w);
                return 0;
            }
            // Closing goes through WM_CLOSE so that the window can refuse it or ask first.
            SendMessage(wnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(wnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(wnd, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(wnd, SW_RESTORE);
            return 0;
        case SC_MOVE:
        case SC_SIZE: {
            TPoint start = PointFromLParam(lParam);
            // A command without a position, as from a menu or the keyboard, starts at the current
            // pointer position.
            if (lParam == 0)
                GetCursorPos(start);
            int hit =
                (wParam & 0xFFF0) == SC_MOVE ? HTCAPTION : HitOfSizeCode(static_cast<int>(wParam & 0xF));
            RunMoveSizeLoop(wnd, hit, start);
            return 0;
        }
        default:
            return 0;
        }
    case WM_NCLBUTTONDOWN: {
        int hit = static_cast<int>(wParam);
        if (hit == HTVSCROLL || hit == HTHSCROLL) {
            RunScrollTrack(wnd, hit == HTVSCROLL ? 1 : 0, PointFromLParam(lParam));
        } else if (hit == HTCAPTION) {
            if (!(w->Style & WS_MAXIMIZE))
                SendMessage(wnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        } else if (int code = SizeCodeOfHit(hit); code && !(w->Style & WS_MAXIMIZE)) {
            // The default hit test gives edges only to sizeable frames; a window that answers them
            // itself (a form drawing its own frame) is sized as well.
            SendMessage(wnd, WM_SYSCOMMAND, SC_SIZE + code, lParam);
        } else if (hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON) {
            // Tracking runs a message loop in which the window may be destroyed, so w is fetched
            // again before its style is read.
            if (TrackCaptionButton(wnd, hit) && (w = Find(wnd))) {
                // The minimise and maximise buttons act as toggles: each restores the window if it
                // is already in that state.
                WPARAM cmd = hit == HTCLOSE       ? SC_CLOSE
                             : hit == HTMINBUTTON ? ((w->Style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE)
                             : (w->Style & WS_MAXIMIZE) ? SC_RESTORE
                                                        : SC_MAXIMIZE;
                bool allowed = hit == HTCLOSE       ? (w->Style & WS_SYSMENU) != 0
                               : hit == HTMINBUTTON ? (w->Style & WS_MINIMIZEBOX) != 0
                                                    : (w->Style & WS_MAXIMIZEBOX) != 0;
                if (allowed)
                    SendMessage(wnd, WM_SYSCOMMAND, cmd, lParam);
            }
        }
        return 0;
    }
    case WM_NCLBUTTONDBLCLK: {
        // A second quick press on a scroll bar arrives as a double click and must scroll like a
        // first one. On the caption it restores a minimised or maximised window and otherwise
        // maximises it, provided it has a maximise box.
        int hit = static_cast<int>(wParam);
        if (hit == HTVSCROLL || hit == HTHSCROLL)
            RunScrollTrack(wnd, hit == HTVSCROLL ? 1 : 0, PointFromLParam(lParam));
        else if (hit == HTCAPTION && (w->Style & (WS_MAXIMIZEBOX | WS_MINIMIZE)))
            SendMessage(wnd, WM_SYSCOMMAND,
                        (w->Style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (hit == HTSYSMENU)
            SendMessage(wnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    }
    case WM_RBUTTONUP: {
        // WM_CONTEXTMENU carries screen coordinates, whereas this release comes in client ones.
        // The non-client release below is passed on unconverted.
        TPoint p = PointFromLParam(lParam);
        ClientToScreen(wnd, p);
        SendMessage(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), PointToLParam(p));
        return 0;
    }
    case WM_NCRBUTTONUP:
        SendMessage(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), lParam);
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // Unhandled requests climb from child to parent until one handles them or a window that is
        // not a child is reached.
        if (w->IsChild() && w->Parent)
            return SendMessage(w->Parent->Handle, msg, wParam, lParam);
        return 0;
    case WM_SETCURSOR: {
        // The parent is asked first and may settle the cursor for its children. A parent using
        // this default answers 0, because wParam names the child and not the parent, and the child
        // then sets its own.
        if (w->IsChild() && w->Parent && SendMessage(w->Parent->Handle, WM_SETCURSOR, wParam, lParam))
            return 1;
        if (reinterpret_cast<HWND>(wParam) != wnd)
            return 0;
        // The hit code is a signed 16-bit value, and the cast keeps negative codes negative.
        int hit = static_cast<int16_t>(LOWORD(lParam));
        SetCursor(CursorForHit(hit, w));
        return hit == HTCLIENT ? 0 : 1;
    }
    case WM_MOUSEACTIVATE:
        if (w->IsChild() && w->Parent) {
            // A parent's non-zero answer decides for the child as well.
            if (LRESULT r = SendMessage(w->Parent->Handle, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->Style & WS_MINIMIZE)) {
            // Focus already inside the window is left alone, so a control that a handler has just
            // focused keeps it.
            TWindow* f = Find(GetFocus());
            if (!f || !IsDescendant(w, f))
                SetFocus(wnd);
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<TWindowPos*>(lParam);
        // WM_SIZE and WM_MOVE are derived here, so a window that handles WM_WINDOWPOSCHANGED
        // without calling this default does not get them from it. A frame change counts as both,
        // since it can shift the client area while the bounds stay the same.
        if (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
            WPARAM kind = (w->Style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
            SendMessage(wnd, WM_SIZE, kind, MAKELPARAM(w->Client.Width(), w->Client.Height()));
        }
        // The WM_SIZE handler may have destroyed the window, so it is looked up again. WM_MOVE
        // reports the client corner, not the window's: bounds at 100 with a client offset of 4
        // give 104.
        if ((w = Find(wnd)) && (!(pos->flags & SWP_NOMOVE) || (pos->flags & SWP_FRAMECHANGED)))
            SendMessage(wnd, WM_MOVE, 0,
                        MAKELPARAM(w->Bounds.Left + w->Client.Left, w->Bounds.Top + w->Client.Top));
        return 0;
    }
    case WM_GETMINMAXINFO:
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT)) {
            // The close request is posted rather than sent, so the key message is finished before
            // the window starts to close.
            if (TWindow* top = TopOf(w))
                PostMessage(top->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        // Alt pressed and released alone, or F10, asks the top window for its menu with no
        // character.
        if ((wParam == VK_MENU && (lParam & KF_MENUALONE_BIT)) || wParam == VK_F10) {
            if (TWindow* top = TopOf(w))
                SendMessage(top->Handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt with a character goes to the top window as a menu letter; space and minus are left
        // out.
        if (wParam != VK_SPACE && wParam != '-') {
            if (TWindow* top = TopOf(w))
                SendMessage(top->Handle, WM_SYSCOMMAND, SC_KEYMENU, wParam);
        }
        return 0;
    case WM_CANCELMODE:
        // Only this window's own capture is released, never one held by another window.
        if (GetCapture() == wnd)
            ReleaseCapture();
        return 0;
    default:
        return 0;
    }
}

} // namespace plat
