/*
 * Keeps track of what each window still has to paint, hands out device contexts onto the picture
 * its top-level window keeps in memory, and passes changed parts of that picture to the backend.
 * Invalidation gathers regions in Update; the message loop or a direct update then sends WM_PAINT,
 * and BeginPaint takes the region and clips the drawing to it. ReleaseDC and scrolling mark what
 * they touched as dirty, and FlushWindowPaint presents the dirty areas. Messages sent on the way
 * can destroy windows, so code that goes on afterwards looks the window up again by its handle.
 */
#include "platform/ui/Paint.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gfx/FrameControls.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/SystemIcons.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowInternal.h"

namespace plat {
namespace detail {

namespace {

// A one-pixel surface for device contexts whose window is gone, so that a handle still held has
// something to draw on. It is never deleted, so it outlives whatever still draws at program exit.
TImageSurface& Nowhere() {
    static TImageSurface* surface = new TImageSurface(1, 1);
    return *surface;
}

TRect ClientBox(const TWindow* w) {
    return TRect(0, 0, w->Client.Width(), w->Client.Height());
}

// Builds a DC over the top-level window's backing, with its origin at the window's or its client
// area's corner. A window at (100, 50) in its top with Client at (4, 23) gets client origin (104,
// 73). A hidden or minimized window still gets a DC, but with an empty visible region.
HDC MakeDC(TWindow* w, bool window, const TRegion* extraClip) {
    TState& s = S();
    TWindow* top = TopOf(w);
    if (!top)
        return nullptr;
    EnsureBacking(top);
    TPoint o = WindowOriginInTop(w);
    TPoint origin = window ? o : TPoint(o.X + w->Client.Left, o.Y + w->Client.Top);
    TRegion vis;
    if (IsVisibleChain(w) && !(top->Style & WS_MINIMIZE))
        vis = VisibleRegion(w, !window, true);
    if (extraClip) {
        TRegion e = *extraClip;
        // The extra clip comes in the DC's own coordinates, while the visible region is in those
        // of the top-level window.
        e.Offset(origin.X, origin.Y);
        vis.Combine(TRegion(vis), e, RGN_AND);
    }
    // The state's list owns the DC, and the handle is the bare pointer to it, valid until
    // ReleaseDC erases the entry.
    auto dc = std::make_unique<TWindowDC>(w->Handle, top->Backing.get(), origin, std::move(vis));
    HDC handle = dc.get();
    s.DCs.push_back(std::move(dc));
    return handle;
}

bool HasPaintAsked(const TWindow* w) {
    return !w->Update.IsEmpty() || w->InternalPaint || w->FrameDirty;
}

// The longest chain of paints, each asked by the one before while it ran, that a round of paints runs:
// a change one draw makes (another control's title) is drawn within the same round, but two controls
// that change each other at every draw would otherwise paint forever before a timer or a present.
constexpr unsigned kLongestPaintChain = 2;

// InvalidateArea gives a window the running paint's chain plus one. A window invalidated by a
// paint of chain 1 gets 2 and is still drawn in this round; one invalidated by a paint of chain 2
// gets 3 and waits for the next.
bool ChainFitsRound(const TWindow* w) {
    return w->PaintChain <= kLongestPaintChain;
}

// Sends WM_PAINT at once, whatever the chain's length. The handler may destroy the window, so w
// must not be used after this without a new Find.
void PaintNow(TWindow* w) {
    if (NeedsPaint(w))
        SendMessage(w->Handle, WM_PAINT, 0, 0);
}

void UpdateTree(HWND wnd) {
    TWindow* w = Find(wnd);
    if (!w)
        return;
    PaintNow(w);
    if (!(w = Find(wnd)))
        return;
    // Handles are collected before any child paints, since a handler may destroy or reorder
    // children while the recursion runs; a handle that no longer resolves is skipped.
    std::vector<HWND> children;
    for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it)
        children.push_back((*it)->Handle);
    for (HWND c : children)
        UpdateTree(c);
}

// Presents the dirty bounds, cut to the backing because the window may have shrunk since they were
// marked. Dirty is emptied even when nothing could be shown.
void PresentTop(TWindow* top) {
    if (!top->Dirty.IsEmpty() && top->Native && top->Backing && top->Visible()) {
        TRect area = top->Dirty.Bounds();
        IntersectRect(area, area, TRect(0, 0, top->Backing->Width(), top->Backing->Height()));
        if (!area.IsEmpty())
            Backend().Present(top->Native, *top->Backing, area, top->Backing->TakeChanges(area));
    }
    top->Dirty = TRegion();
}

} // namespace

// Makes the backing at first use and fits it to the window's size, at least one pixel each way for
// a window of no size. A resize keeps the same surface object, because open DCs hold a pointer to
// it.
void EnsureBacking(TWindow* top) {
    int w = std::max(1, top->Bounds.Width()), h = std::max(1, top->Bounds.Height());
    if (!top->Backing) {
        top->Backing = std::make_unique<TImageSurface>(w, h);
        top->Backing->SetTrackChanges(true);
    } else if (top->Backing->Width() != w || top->Backing->Height() != h)
        top->Backing->SetSize(w, h);
}

// Collects an area in top-level coordinates and lists the window once for the next
// FlushWindowPaint; nothing reaches the screen here.
void MarkDirty(TWindow* top, const TRegion& windowArea) {
    if (!top || windowArea.IsEmpty())
        return;
    TState& s = S();
    top->Dirty.Combine(TRegion(top->Dirty), windowArea, RGN_OR);
    if (std::find(s.DirtyTops.begin(), s.DirtyTops.end(), top->Handle) == s.DirtyTops.end())
        s.DirtyTops.push_back(top->Handle);
}

// Adds an area, in w's client coordinates, to what w must paint, and with children also to the
// visible children it touches. Windows that are hidden or sit under a hidden ancestor are left
// alone. Once an erase is asked for it stays asked until a paint or a validation clears it.
void InvalidateArea(TWindow* w, const TRegion& area, bool erase, bool children) {
    if (!w || w->IsDesktop || !IsVisibleChain(w))
        return;
    TRegion inside;
    inside.Combine(area, TRegion(ClientBox(w)), RGN_AND);
    if (!inside.IsEmpty()) {
        // A paint already asked for keeps its place in its chain: it would run anyway.
        if (!HasPaintAsked(w))
            w->PaintChain = static_cast<unsigned>(S().DispatchedPaintChain + 1);
        w->Update.Combine(TRegion(w->Update), inside, RGN_OR);
        w->Erase = w->Erase || erase;
    }
    if (!children)
        return;
    for (TWindow* c : w->Children) {
        if (!c->Visible())
            continue;
        TRect cb = c->Bounds;
        if (!area.IntersectsRect(cb))
            continue;
        TRegion childArea = area;
        // Moves the area into the child's client coordinates: for a child at left 20 with a border
        // of 2, x = 30 becomes 8.
        childArea.Offset(-(cb.Left + c->Client.Left), -(cb.Top + c->Client.Top));
        InvalidateArea(c, childArea, erase, true);
        // A client area smaller than the bounds means the child has a frame, which Update does not
        // cover. The mark comes after the call, because a dirty frame counts as a paint already
        // asked for and would keep the call from setting PaintChain.
        if (c->Client != TRect(0, 0, cb.Width(), cb.Height()))
            c->FrameDirty = true;
    }
}

// Repaints what lies at a child's rectangle in its parent, siblings included, as when the child
// leaves that place.
void InvalidateParentArea(TWindow* w, const TRect& boundsInParent) {
    TWindow* p = w->Parent;
    if (!p || p->IsDesktop)
        return;
    TRegion area(boundsInParent);
    InvalidateArea(p, area, true, true);
}

namespace {

// Whether a paint of the window would reach its top-level window's picture, coverage aside.
bool PaintReachesTop(const TWindow* w) {
    if (!IsVisibleChain(w))
        return false;
    const TWindow* top = w;
    // A minimized top-level window keeps its descendants from painting, but not itself.
    while (top && !top->IsTopLevel())
        top = top->Parent;
    return !(top && (top->Style & WS_MINIMIZE) && top != w);
}

// A child window nothing of which shows (its siblings or its ancestors' siblings cover it whole, or it
// lies outside its parent) keeps what it was asked to paint until something of it shows: its drawing
// would reach no pixel, and a covered window may cost as much to draw as the one in front of it (a
// maximized MDI child restored behind the next one). Whatever uncovers it invalidates the area it
// leaves, so that area and the kept update region give the window its paint then. Its children lie
// inside it and are covered with it. A window of no size is not covered: it still gets its paint, in
// which a control may lay itself out for its size.
bool WhollyCovered(const TWindow* w) {
    return w->IsChild() && !w->Bounds.IsEmpty() && VisibleRegion(w, false, false).IsEmpty();
}

} // namespace

// Leaves PaintChain out, so a direct update also paints a window that the round would put off. The
// cheap test comes first and the coverage test last.
bool NeedsPaint(const TWindow* w) {
    return HasPaintAsked(w) && PaintReachesTop(w) && !WhollyCovered(w);
}

// Searches depth first, a window before its children, so that a parent's background is painted
// before what lies on it. A window whose own paint must wait for the next round still has its
// children searched.
static TWindow* FindPaint(TWindow* w, bool chainedToo) {
    if (!w->Visible())
        return nullptr;
    // Coverage is looked at only for a window that waits for a paint: most windows do not, and a covered
    // one takes its children out of the search with it.
    if (HasPaintAsked(w)) {
        if (WhollyCovered(w))
            return nullptr;
        if (PaintReachesTop(w) && (chainedToo || ChainFitsRound(w)))
            return w;
    }
    for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it)
        if (TWindow* p = FindPaint(*it, chainedToo))
            return p;
    return nullptr;
}

// With a root, its ancestors must be visible too, which FindPaint does not check; without one, all
// top-level windows are searched. Null means nothing is left to paint under the given limit.
TWindow* NextPaintWindow(TWindow* root, bool chainedToo) {
    if (root)
        return IsVisibleChain(root) ? FindPaint(root, chainedToo) : nullptr;
    TState& s = S();
    for (auto it = s.Desktop.Children.rbegin(); it != s.Desktop.Children.rend(); ++it)
        if (TWindow* p = FindPaint(*it, chainedToo))
            return p;
    return nullptr;
}

// Turns the DCs of a window and its descendants to the spare surface instead of deleting them,
// since their holders will still release them. The descendants are found only while the window
// itself can still be looked up.
void DropWindowDCs(HWND wnd) {
    TState* s = SP();
    if (!s)
        return;
    TWindow* w = Find(wnd);
    for (auto& dc : s->DCs) {
        if (!dc->Wnd())
            continue;
        TWindow* owner = Find(dc->Wnd());
        if (dc->Wnd() == wnd || (w && owner && IsDescendant(w, owner)))
            dc->Orphan(&Nowhere());
    }
}

} // namespace detail

using namespace detail;

// Starts a new round only when some window waits with a chain over the limit, such as 3; otherwise
// it answers false and changes nothing. Setting the chains to 0 lets those windows through the
// search again.
bool BeginNextPaintRound() {
    TState* s = SP();
    if (!s || std::none_of(s->Windows.begin(), s->Windows.end(), [](const auto& w) {
            return !ChainFitsRound(w.second.get()) && HasPaintAsked(w.second.get());
        }))
        return false;
    ++s->PaintRounds;
    // A paint of this round still waiting (one a loop for another window left) joins the new round.
    for (auto& [handle, w] : s->Windows)
        w->PaintChain = 0;
    return true;
}

TNextRoundPaints::TNextRoundPaints() {
    // Without a window system nothing is painted: the scope has nothing to hold.
    if (TState* s = SP()) {
        FActive = true;
        // With the running chain put at the limit of 2, a window newly invalidated within this
        // scope gets 3 and so waits for the next round. The old value is kept so that scopes can
        // nest.
        FOldChain = std::exchange(s->DispatchedPaintChain, static_cast<int>(kLongestPaintChain));
    }
}

TNextRoundPaints::~TNextRoundPaints() {
    // The state is looked up again, since the window system may have gone while the scope was
    // open.
    if (TState* s = SP(); s && FActive)
        s->DispatchedPaintChain = FOldChain;
}

bool InvalidateRect(HWND wnd, const TRect* rect, bool erase) {
    TWindow* w = Find(wnd);
    if (!w)
        return false;
    // A null rectangle stands for the whole client area. Children are not invalidated;
    // RedrawWindow with RDW_ALLCHILDREN does that.
    InvalidateArea(w, TRegion(rect ? *rect : ClientBox(w)), erase, false);
    return true;
}

bool InvalidateRgn(HWND wnd, const TRegion* region, bool erase) {
    TWindow* w = Find(wnd);
    if (!w)
        return false;
    InvalidateArea(w, region ? *region : TRegion(ClientBox(w)), erase, false);
    return true;
}

// Takes an area off what waits to be painted. Validating everything also drops the erase, while a
// part leaves it for the rest. A dirty frame or an internal paint stays asked for, so WM_PAINT can
// still come.
bool ValidateRect(HWND wnd, const TRect* rect) {
    TWindow* w = Find(wnd);
    if (!w)
        return false;
    ++w->PaintsTaken;
    if (!rect) {
        w->Update = TRegion();
        w->Erase = false;
    } else {
        w->Update.Combine(TRegion(w->Update), TRegion(*rect), RGN_DIFF);
    }
    return true;
}

bool ValidateRgn(HWND wnd, const TRegion* region) {
    TWindow* w = Find(wnd);
    if (!w)
        return false;
    if (!region)
        return ValidateRect(wnd, nullptr);
    ++w->PaintsTaken;
    w->Update.Combine(TRegion(w->Update), *region, RGN_DIFF);
    return true;
}

bool GetUpdateRect(HWND wnd, TRect* rect, bool erase) {
    TWindow* w = Find(wnd);
    if (!w)
        return false;
    if (rect)
        *rect = w->Update.Bounds();
    return !w->Update.IsEmpty();
}

int GetUpdateRgn(HWND wnd, TRegion& region, bool erase) {
    TWindow* w = Find(wnd);
    if (!w)
        return RGN_ERROR;
    region = w->Update;
    return region.Kind();
}

// Paints this window without its children, then presents the result before returning, along with
// whatever else is dirty.
bool UpdateWindow(HWND wnd) {
    TWindow* w = Find(wnd);
    if (!w)
        return false;
    PaintNow(w);
    FlushWindowPaint();
    return true;
}

// The flags work in a fixed order: invalidate, internal paint, validate, then paint now. An area
// both invalidated and validated in one call therefore ends up valid. A region takes precedence
// over a rectangle, and both are in client coordinates.
bool RedrawWindow(HWND wnd, const TRect* rect, const TRegion* region, uint32_t flags) {
    TWindow* w = wnd ? Find(wnd) : nullptr;
    if (!w || w->IsDesktop)
        return false;
    TRegion area = region ? *region : TRegion(rect ? *rect : ClientBox(w));
    bool children = (flags & RDW_ALLCHILDREN) != 0;
    if (flags & RDW_INVALIDATE) {
        InvalidateArea(w, area, (flags & RDW_ERASE) != 0, children);
        if ((flags & RDW_FRAME) && IsVisibleChain(w))
            w->FrameDirty = true;
    }
    if (flags & RDW_INTERNALPAINT)
        w->InternalPaint = true;
    if (flags & RDW_VALIDATE) {
        // Unlike ValidateRect, this keeps the erase, frame and internal paint requests unless
        // their own flags drop them. With children it goes down the tree, moving the area into
        // each child's coordinates.
        std::function<void(TWindow*, const TRegion&)> validate = [&](TWindow* x, const TRegion& a) {
            x->Update.Combine(TRegion(x->Update), a, RGN_DIFF);
            ++x->PaintsTaken;
            if (flags & RDW_NOERASE)
                x->Erase = false;
            if (flags & RDW_NOFRAME)
                x->FrameDirty = false;
            if (flags & RDW_NOINTERNALPAINT)
                x->InternalPaint = false;
            if (!children)
                return;
            for (TWindow* c : x->Children) {
                TRegion ca = a;
                ca.Offset(-(c->Bounds.Left + c->Client.Left), -(c->Bounds.Top + c->Client.Top));
                validate(c, ca);
            }
        };
        validate(w, area);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        // A handler run here may destroy the window, so w is not touched after this point.
        if (children)
            UpdateTree(wnd);
        else
            PaintNow(w);
        FlushWindowPaint();
    }
    return true;
}

HDC BeginPaint(HWND wnd, TPaintStruct& ps) {
    ps = TPaintStruct();
    TWindow* w = Find(wnd);
    if (!w || !TopOf(w))
        return nullptr;
    if (w->FrameDirty) {
        // Cleared before the frame is drawn, so that a frame made dirty while WM_NCPAINT runs is
        // painted next time instead of being lost.
        w->FrameDirty = false;
        SendMessage(wnd, WM_NCPAINT, 1, 0);
        if (!(w = Find(wnd)))
            return nullptr;
    }
    // The requests are taken and cleared before the erase message and the caller's drawing.
    // Whatever those invalidate then counts as a new paint, and this one stays clipped to the
    // region taken here.
    TRegion update = w->Update;
    bool erase = w->Erase;
    ++w->PaintsTaken;
    w->Update = TRegion();
    w->Erase = false;
    w->InternalPaint = false;
    w->PaintChain = 0;
    HDC dc = MakeDC(w, false, &update);
    ps.hdc = dc;
    ps.rcPaint = update.Bounds();
    ps.fErase = false;
    if (erase) {
        // The background is erased through the same clipped DC. A handler that returns 0 has not
        // erased, and fErase tells the painter to do it.
        ps.fErase = SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    }
    return dc;
}

bool EndPaint(HWND wnd, const TPaintStruct& ps) {
    return ps.hdc ? ReleaseDC(wnd, ps.hdc) != 0 : false;
}

// Draws outside the paint cycle: the DC is not clipped to the update region, and what waits there
// keeps waiting. It must be given back through ReleaseDC.
HDC GetDC(HWND wnd) {
    TWindow* w = Find(wnd);
    if (!w || w->IsDesktop)
        return nullptr;
    return MakeDC(w, false, nullptr);
}

HDC GetWindowDC(HWND wnd) {
    TWindow* w = Find(wnd);
    if (!w || w->IsDesktop)
        return nullptr;
    return MakeDC(w, true, nullptr);
}

HDC GetDCEx(HWND wnd, const TRegion* clip, uint32_t flags) {
    TWindow* w = Find(wnd);
    if (!w || w->IsDesktop)
        return nullptr;
    return MakeDC(w, (flags & DCX_WINDOW) != 0, (flags & DCX_INTERSECTRGN) ? clip : nullptr);
}

// Marks the DC's whole visible region dirty, not just the pixels drawn, then frees it. An unknown
// handle gives 0; for a DC whose window is gone there is nothing to mark.
int ReleaseDC(HWND wnd, HDC dc) {
    TState* s = SP();
    if (!s || !dc)
        return 0;
    auto it = std::find_if(s->DCs.begin(), s->DCs.end(), [&](const auto& d) { return d.get() == dc; });
    if (it == s->DCs.end())
        return 0;
    if (TWindow* w = Find((*it)->Wnd()))
        MarkDirty(TopOf(w), (*it)->Visible());
    s->DCs.erase(it);
    return 1;
}

// Moves valid pixels within the backing and works out what must be repainted. In a fully visible,
// valid client area 100 high scrolled by dy = -10, rows 10 to 99 move to 0 to 89, and the update
// region is rows 90 to 99.
int ScrollWindowEx(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip, TRegion* updateRgn,
                   TRect* updateRect, uint32_t flags) {
    TWindow* w = Find(wnd);
    if (!w || w->IsDesktop)
        return RGN_ERROR;
    TRect cr = ClientBox(w);
    TRect src = cr, clipR = cr;
    if (scroll)
        IntersectRect(src, *scroll, cr);
    if (clip)
        IntersectRect(clipR, *clip, cr);
    TWindow* top = TopOf(w);
    TPoint o = WindowOriginInTop(w);
    TPoint origin(o.X + w->Client.Left, o.Y + w->Client.Top);

    TRegion vis;
    if (IsVisibleChain(w) && top && !(top->Style & WS_MINIMIZE)) {
        vis = VisibleRegion(w, true, !(flags & SW_SCROLLCHILDREN));
        // Brought into client coordinates, in which the source, the clip and Update are given.
        vis.Offset(-origin.X, -origin.Y);
    }
    // Pixels that are shown and valid move; what they leave and what had no valid source is repainted.
    TRegion movable;
    movable.Combine(TRegion(src), vis, RGN_AND);
    // Pixels waiting for a paint show an outdated picture, and moving them would pass that off as
    // valid at the new place.
    movable.Combine(TRegion(movable), w->Update, RGN_DIFF);
    TRegion dest = movable;
    dest.Offset(dx, dy);
    dest.Combine(TRegion(dest), TRegion(clipR), RGN_AND);
    dest.Combine(TRegion(dest), vis, RGN_AND);

    if (!dest.IsEmpty() && top && top->Backing) {
        TImageSurface& img = *top->Backing;
        TRect sb = dest.Bounds();
        OffsetRect(sb, -dx, -dy);
        int bw = sb.Width(), bh = sb.Height();
        // The source goes through a buffer because it usually overlaps the destination, and
        // copying in place would overwrite pixels still to be read. The buffer covers the bounding
        // box of the source, but only the rectangles of dest are written back.
        std::vector<uint32_t> copy(static_cast<size_t>(bw) * bh);
        for (int y = 0; y < bh; ++y) {
            int sy = sb.Top + y + origin.Y;
            if (sy < 0 || sy >= img.Height())
                continue;
            for (int x = 0; x < bw; ++x) {
                int sx = sb.Left + x + origin.X;
                if (sx >= 0 && sx < img.Width())
                    copy[static_cast<size_t>(y) * bw + x] = img.Row(sy)[sx];
            }
        }
        for (const TRect& r : dest.Rects())
            for (int y = r.Top; y < r.Bottom; ++y) {
                int ty = y + origin.Y;
                if (ty < 0 || ty >= img.Height())
                    continue;
                for (int x = r.Left; x < r.Right; ++x) {
                    int tx = x + origin.X;
                    if (tx >= 0 && tx < img.Width())
                        img.Row(ty)[tx] =
                            copy[static_cast<size_t>(y - dy - sb.Top) * bw + (x - dx - sb.Left)];
                }
            }
        TRegion shown = dest;
        shown.Offset(origin.X, origin.Y);
        // No DC was used for the move, so no ReleaseDC will report these pixels.
        MarkDirty(top, shown);
    }

    // The invalid parts inside the scrolled area move with the pixels.
    TRegion inside;
    // With dy = -10 a waiting strip at rows 50 to 59 moves to 40 to 49, where its unpainted
    // content now belongs. Parts of Update outside the source stay where they are.
    inside.Combine(w->Update, TRegion(src), RGN_AND);
    if (!inside.IsEmpty()) {
        TRegion outside;
        outside.Combine(w->Update, TRegion(src), RGN_DIFF);
        inside.Offset(dx, dy);
        inside.Combine(TRegion(inside), TRegion(clipR), RGN_AND);
        w->Update.Combine(outside, inside, RGN_OR);
    }

    TRegion update;
    TRegion moved(src);
    moved.Offset(dx, dy);
    update.Combine(TRegion(src), moved, RGN_OR);
    update.Combine(TRegion(update), TRegion(clipR), RGN_AND);
    // The old and new places together, less what received valid pixels, also cover spots whose
    // source was hidden or invalid. Without SW_INVALIDATE the caller must repaint this region
    // itself.
    update.Combine(TRegion(update), dest, RGN_DIFF);
    if (flags & SW_INVALIDATE)
        InvalidateArea(w, update, (flags & SW_ERASE) != 0, false);

    if (flags & SW_SCROLLCHILDREN) {
        // Handles again, because moving a window may run handlers that change the child list. With
        // a scroll rectangle, a child that touches it moves as a whole.
        std::vector<HWND> children;
        for (TWindow* c : w->Children) {
            TRect cb = c->Bounds, tmp;
            if (!scroll || IntersectRect(tmp, cb, src))
                children.push_back(c->Handle);
        }
        for (HWND c : children)
            if (TWindow* cw = Find(c))
                SetWindowPos(c, nullptr, cw->Bounds.Left + dx, cw->Bounds.Top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (updateRgn)
        *updateRgn = update;
    if (updateRect)
        *updateRect = update.Bounds();
    return update.Kind();
}

bool ScrollWindow(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip) {
    // Children move along only when the whole client area scrolls.
    return ScrollWindowEx(wnd, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != RGN_ERROR;
}

void FlushWindowPaint() {
    TState* s = SP();
    if (!s || !s->Backend)
        return;
    // DCs still held count as dirty too, so that drawing shows before its DC is released.
    for (auto& dc : s->DCs)
        if (TWindow* w = Find(dc->Wnd()))
            MarkDirty(TopOf(w), dc->Visible());
    std::vector<HWND> tops;
    // The list is emptied first, so that a window marked dirty during presenting goes into a fresh
    // list and not into the one being walked.
    tops.swap(s->DirtyTops);
    for (HWND h : tops)
        if (TWindow* t = Find(h))
            PresentTop(t);
    s->Backend->Flush();
}

// The picture still belongs to the window. It is null until a DC has first been made for the
// window or one inside it.
const TImageSurface* GetWindowImage(HWND topLevel) {
    TWindow* w = Find(topLevel);
    if (!w || !w->IsTopLevel())
        return nullptr;
    return w->Backing.get();
}

// Draws border, caption, buttons, edge and scroll bars in window coordinates with the corner at
// (0, 0), so the DC must be one for the whole window, as GetWindowDC gives.
void DrawWindowFrame(HWND wnd, HDC dc) {
    TWindow* w = Find(wnd);
    if (!w || !dc)
        return;
    TFrameGeometry g = FrameGeometryOf(w);
    int width = w->Bounds.Width(), height = w->Bounds.Height();
    TRect outer(0, 0, width, height);
    if (g.Border > 0) {
        if (g.Border == 1) {
            dc->FrameRect(outer, CreateSolidBrush(ColorToRGB(clWindowFrame)));
        } else {
            TRect r = outer;
            DrawEdge(*dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            HBRUSH face = CreateSolidBrush(ColorToRGB(clBtnFace));
            // The raised edge takes the outer two pixels and BF_ADJUST leaves r inside it, so a
            // border of 4 gets two more rings in the face colour and a border of 2 none.
            for (int i = 2; i < g.Border; ++i) {
                dc->FrameRect(r, face);
                InflateRect(r, -1, -1);
            }
        }
    }
    if (!g.Caption.IsEmpty()) {
        bool active = w->NcActive;
        TColor c1 = ColorToRGB(active ? clActiveCaption : clInactiveCaption);
        TColor c2 = ColorToRGB(active ? clGradientActiveCaption : clGradientInactiveCaption);
        TTriVertex v[2];
        v[0].x = g.Caption.Left;
        v[0].y = g.Caption.Top;
        // Gradient colours have 16 bits a channel, so an 8-bit value goes into the high byte: 255
        // becomes 65280.
        v[0].Red = static_cast<uint16_t>(GetRValue(c1) << 8);
        v[0].Green = static_cast<uint16_t>(GetGValue(c1) << 8);
        v[0].Blue = static_cast<uint16_t>(GetBValue(c1) << 8);
        v[1].x = g.Caption.Right;
        // The caption's last row is left out of the gradient and filled with the face colour
        // below, as a line between caption and client area.
        v[1].y = g.Caption.Bottom - 1;
        v[1].Red = static_cast<uint16_t>(GetRValue(c2) << 8);
        v[1].Green = static_cast<uint16_t>(GetGValue(c2) << 8);
        v[1].Blue = static_cast<uint16_t>(GetBValue(c2) << 8);
        TGradientRect gr;
        dc->GradientFill(v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
        dc->FillSolidRect(TRect(g.Caption.Left, g.Caption.Bottom - 1, g.Caption.Right, g.Caption.Bottom),
                          ColorToRGB(clBtnFace));
        TLogFont lf;
        lf.FaceName = "Tahoma";
        lf.Height = (w->ExStyle & WS_EX_TOOLWINDOW) ? -10 : -11;
        lf.Weight = FW_BOLD;
        HFONT font = CreateFontIndirect(lf);
        // Saved so that the font, background mode and text colour set here do not stay behind in
        // the caller's DC.
        dc->SaveDC();
        dc->SelectFont(font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(ColorToRGB(active ? clCaptionText : clInactiveCaptionText));
        TRect text = g.Caption;
        text.Bottom -= 1;
        text.Left += g.SysMenu.IsEmpty() ? 3 : g.SysMenu.Right + 3;
        int right = g.Caption.Right;
        // The title ends two pixels before the leftmost button there is: with buttons starting at
        // 150, 166 and 184 it ends at 148.
        for (const TRect* b : {&g.MinButton, &g.MaxButton, &g.CloseButton})
            if (!b->IsEmpty())
                right = std::min(right, b->Left);
        text.Right = right - 2;
        if (!g.SysMenu.IsEmpty() && (w->IconSmall || w->IconBig)) {
            // The window's icon stands for the system menu, small and centred in the caption.
            HICON icon = w->IconSmall ? w->IconSmall : w->IconBig;
            int size = GetSystemMetrics(SM_CXSMICON);
            // The caption's bottom line does not count for centring: a height of 26 with a
            // 16-pixel icon gives (26 - 1 - 16) / 2 = 4 pixels above it. A caption lower than the
            // icon starts it at the top.
            int top = g.Caption.Top + std::max(0, (g.Caption.Height() - 1 - size) / 2);
            DrawIconEx(dc, g.SysMenu.Left, top, icon, size, size, DI_NORMAL);
        } else if (!g.SysMenu.IsEmpty()) {
            // A small window symbol stands for the system menu.
            TRect icon = g.SysMenu;
            dc->FillSolidRect(icon, ColorToRGB(clWindow));
            dc->FrameRect(icon, CreateSolidBrush(ColorToRGB(clWindowFrame)));
            dc->FillSolidRect(TRect(icon.Left + 1, icon.Top + 1, icon.Right - 1, icon.Top + 4),
                              ColorToRGB(clActiveCaption));
        }
        DrawText(*dc, ShownTitle(w), text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        dc->RestoreDC(-1);
        auto button = [&](TRect r, uint32_t kind) {
            if (!r.IsEmpty())
                DrawFrameControl(*dc, r, DFC_CAPTION, kind);
        };
        const uint32_t inactive = DFCS_INACTIVE;
        button(g.CloseButton, DFCS_CAPTIONCLOSE | ((w->Style & WS_SYSMENU) ? 0u : inactive));
        // A maximized window shows the restore symbol here, and a minimized one shows it on the
        // minimize button. A button that has a place but whose style bit is missing is drawn
        // inactive.
        button(g.MaxButton,
               ((w->Style & WS_MAXIMIZE) ? uint32_t(DFCS_CAPTIONRESTORE) : uint32_t(DFCS_CAPTIONMAX)) |
                   ((w->Style & WS_MAXIMIZEBOX) ? 0u : inactive));
        button(g.MinButton,
               ((w->Style & WS_MINIMIZE) ? uint32_t(DFCS_CAPTIONRESTORE) : uint32_t(DFCS_CAPTIONMIN)) |
                   ((w->Style & WS_MINIMIZEBOX) ? 0u : inactive));
    }
    if (!g.ClientEdge.IsEmpty()) {
        TRect r = g.ClientEdge;
        if (w->ExStyle & WS_EX_CLIENTEDGE)
            DrawEdge(*dc, r, EDGE_SUNKEN, BF_RECT);
        else
            DrawEdge(*dc, r, BDR_SUNKENOUTER, BF_RECT);
    }
    DrawScrollBar(dc, w, 1);
    DrawScrollBar(dc, w, 0);
    if (!g.SizeBox.IsEmpty())
        dc->FillSolidRect(g.SizeBox, ColorToRGB(clBtnFace));
}

} // namespace plat
