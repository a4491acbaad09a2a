// Open menus: the drop-down windows, the loop that tracks them with the keyboard and the mouse, the menu
// bar in the frame of a form, and the hooks that plug menus into forms and controls.
#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FrameControls.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"

namespace plat {

namespace {

// Used only where an item belongs to no menu. A menu brings its own DropDownFrame().Width, which
// is also 3 by default.
constexpr int kFrame = 3;
constexpr int kSeparatorHeight = 8;
// Added to the width of each drop-down item, with or without sub-items, so adding sub-items to an
// item does not change its measured width.
constexpr int kArrowColumn = 16;
constexpr int kBarItemPad = 7;
constexpr uintptr_t kHoverTimer = 1;
const char* const kPopupClass = "LumetraMenuPopup";
const char* const kTrackerClass = "LumetraMenuTracker";

// The hook is a function-local static, so it is constructed on first use and does not depend on
// the initialization order of other files.
TMenuLoopHook& LoopHook() {
    static TMenuLoopHook hook;
    return hook;
}

// An entry of the MDI window list (so a rebuild finds the ones it made).
class TWindowListItem : public TMenuItem {
public:
    explicit TWindowListItem(TComponent* AOwner) : TMenuItem(AOwner) {}
};

// Separators count as children here, because only the Visible flag is read.
bool HasVisibleChildren(const TMenuItem* item) {
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Visible())
            return true;
    return false;
}

// The nearest item that decides for itself wins: maParent passes the question up the tree, and a
// chain that ends undecided reduces.
bool ReducesLines(const TMenuItem* parent) {
    for (const TMenuItem* p = parent; p; p = p->Parent()) {
        if (p->AutoLineReduction() == maAutomatic)
            return true;
        if (p->AutoLineReduction() == maManual)
            return false;
    }
    return true;
}

// The visible children; separators at the ends and in a row are dropped unless the menu says not to.
std::vector<TMenuItem*> VisibleItems(const TMenuItem* parent) {
    // With reduction on, "-", A, "-", "-", B, "-" becomes A, "-", B: the first separator meets an
    // empty list, the third follows another separator, and the last is popped after the loop.
    std::vector<TMenuItem*> v;
    bool reduce = ReducesLines(parent);
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* c = parent->Items(i);
        // Hidden items are dropped before the separator test, so two separators with nothing but
        // hidden items between them merge into one.
        if (!c->Visible())
            continue;
        if (reduce && c->IsLine() && (v.empty() || v.back()->IsLine()))
            continue;
        v.push_back(c);
    }
    // Whether a separator is the last entry is known only once all children have been seen.
    if (reduce)
        while (!v.empty() && v.back()->IsLine())
            v.pop_back();
    return v;
}

// Sets the font and both colours again. Callers repeat it before each item, since a measuring or
// drawing handler may have changed the canvas. Without a Screen or a menu font the canvas keeps
// the font it has.
void PrepareCanvas(TCanvas& c) {
    if (Screen && Screen->MenuFont())
        c.Font()->Assign(Screen->MenuFont());
    c.Font()->SetColor(clMenuText);
    c.Brush()->SetColor(clMenu);
}

int BarHeight() {
    return GetSystemMetrics(SM_CYMENU);
}

TSize ItemSize(TMenuItem* item, TCanvas& c, bool top) {
    // Every item is measured from the menu font: an owner's measuring handler may leave another font in
    // the canvas, which must not size the items after it.
    PrepareCanvas(c);
    // A separator keeps the width 0, so it never widens its column by itself.
    int w = 0, h = 0;
    std::string text = StripHotkey(item->Caption());
    if (top) {
        w = c.TextWidth(text) + 2 * kBarItemPad;
        h = BarHeight();
    } else if (item->IsLine()) {
        h = kSeparatorHeight;
    } else {
        h = std::max(c.TextHeight("Wg") + 6, 19);
        // Room for the check mark or image to the left of the text. Images 16 pixels wide give 16
        // + 6 = 22, the same as no images; 32 pixel images give 38.
        int col = 22;
        if (TCustomImageList* images = item->GetImageList()) {
            h = std::max(h, images->Height() + 4);
            col = std::max(16, images->Width()) + 6;
        }
        if (item->HasBitmap())
            h = std::max(h, item->Bitmap()->Height() + 4);
        int tw = c.TextWidth(text);
        // A default item is measured in bold. The regular font is put back afterwards, because the
        // shortcut text below is measured with it.
        if (item->Default()) {
            TFont keep;
            keep.Assign(c.Font());
            c.Font()->SetStyle(c.Font()->Style() | fsBold);
            tw = c.TextWidth(text);
            c.Font()->Assign(&keep);
        }
        // An item with a 50 pixel caption, no images and a 40 pixel shortcut comes to 22 + 50 + 16
        // = 88, then 88 + 24 + 40 = 152 pixels.
        w = col + tw + kArrowColumn;
        std::string sc = ShortCutToText(item->ShortCut());
        if (!sc.empty())
            w += 24 + c.TextWidth(sc);
    }
    // The size worked out above is only the default; MeasureItem gets both values by reference and
    // has the last word.
    item->MeasureItem(&c, w, h, top);
    return TSize(w, h);
}

// One open drop-down. Items and Rects run in parallel, and Selected indexes both, or is -1 for
// none. Copies share the window handle, which the struct does not destroy: the tracker does that
// for the levels in its list, and a level that is only measured has no window.
struct TLevel {
    TMenuItem* Parent = nullptr;
    std::vector<TMenuItem*> Items;
    std::vector<TRect> Rects;   // window client coordinates
    std::vector<int> BarBreaks; // x of the lines between columns
    TSize Size;
    HWND Wnd = nullptr;
    TRect ScreenRect;
    int Selected = -1;
};

// How far in from the drop-down's edges its items sit.
int FrameWidth(const TMenuItem* parent) {
    // A negative width set on the menu counts as 0.
    TMenu* menu = parent ? parent->GetParentMenu() : nullptr;
    return menu ? std::max(0, menu->DropDownFrame().Width) : kFrame;
}

// Places the items in columns. Item rectangles start with no width and get it when their column is
// closed, once its widest item is known. With a frame of 3, items of 100x19 and 80x19 get
// (3,3)-(103,22) and (3,22)-(103,41), and the window is 106x44. Selected is left alone, so a
// caller that lays out an open level again must remap it.
void LayoutLevel(TLevel& level) {
    const int frame = FrameWidth(level.Parent);
    level.Items = VisibleItems(level.Parent);
    level.Rects.assign(level.Items.size(), TRect());
    level.BarBreaks.clear();
    // Measuring needs a canvas but no window, so a one-pixel bitmap lends one.
    TBitmap bmp(1, 1);
    TCanvas& c = *bmp.Canvas();
    PrepareCanvas(c);
    int x = frame, y = frame, colWidth = 0, height = 0;
    size_t colStart = 0;
    // Gives the items from colStart up to end the left edge and common width of the current
    // column.
    auto closeColumn = [&](size_t end) {
        for (size_t j = colStart; j < end; ++j) {
            level.Rects[j].Left = x;
            level.Rects[j].Right = x + colWidth;
        }
    };
    for (size_t i = 0; i < level.Items.size(); ++i) {
        TMenuItem* it = level.Items[i];
        TSize s = ItemSize(it, c, false);
        // A break on the first visible item is ignored, as there is no column before it to end.
        if (i > 0 && it->Break() != mbNone) {
            closeColumn(i);
            x += colWidth;
            // The bar takes four pixels: a gap at x, the dark and light lines Paint draws at x + 1
            // and x + 2, and another gap at x + 3.
            if (it->Break() == mbBarBreak) {
                level.BarBreaks.push_back(x + 1);
                x += 4;
            }
            colStart = i;
            colWidth = 0;
            y = frame;
        }
        level.Rects[i] = TRect(x, y, x, y + s.cy);
        colWidth = std::max(colWidth, s.cx);
        y += s.cy;
        // The tallest column decides the window's height, so it is kept apart from y, which goes
        // back to the top at each break.
        height = std::max(height, y);
    }
    // No break follows the last column, so it is closed here.
    closeColumn(level.Items.size());
    level.Size = TSize(x + colWidth + frame, height + frame);
}

TRect WorkArea() {
    return Screen ? Screen->WorkAreaRect() : TRect(0, 0, 1920, 1080);
}

// ---- The menu bar of a form ----

TMainMenu* BarMenuOf(const TCustomForm* form) {
    // A null answer means "no bar" to the frame code: the form has no main menu, is an MDI child,
    // sits inside another control, or its menu has no visible items. In that case no height is
    // reserved and nothing is painted.
    auto* menu = dynamic_cast<TMainMenu*>(form->Menu());
    if (!menu || form->FormStyle() == fsMDIChild || form->Parent())
        return nullptr;
    return VisibleItems(menu->Items()).empty() ? nullptr : menu;
}

// The bar and its items, in window coordinates (the bar sits on top of the client area).
struct TBarLayout {
    TRect Bar;
    std::vector<TMenuItem*> Items;
    std::vector<TRect> Rects;
};

// An empty Items list is the sign for "no bar". The layout is worked out anew at each call and
// nothing is cached, so an index into it holds only as long as the menu's visible items stay the
// same.
TBarLayout LayoutBar(TCustomForm* form) {
    TBarLayout b;
    TMainMenu* menu = form ? BarMenuOf(form) : nullptr;
    if (!menu || !form->HandleAllocated())
        return b;
    // The bar is the strip right above the client area, which WM_NCCALCSIZE has pushed down by the
    // same BarHeight. With a client top of 50 and a bar height of 20 it runs from 30 to 50.
    TRect client = GetClientInWindow(form->WindowHandle());
    b.Bar = TRect(client.Left, client.Top - BarHeight(), client.Right, client.Top);
    TBitmap bmp(1, 1);
    TCanvas& c = *bmp.Canvas();
    PrepareCanvas(c);
    int x = b.Bar.Left;
    for (TMenuItem* it : VisibleItems(menu->Items())) {
        // Separators have no place in a bar. Because they are skipped, bar indices count the
        // entries of this layout and not the children of the menu's root.
        if (it->IsLine())
            continue;
        TSize s = ItemSize(it, c, true);
        b.Items.push_back(it);
        b.Rects.emplace_back(x, b.Bar.Top, x + s.cx, b.Bar.Top + s.cy);
        x += s.cx;
    }
    return b;
}

TOwnerDrawState StateOf(const TMenuItem* item, bool selected) {
    TOwnerDrawState s = 0;
    if (selected)
        s |= odSelected;
    if (!item->Enabled())
        s |= odDisabled | odGrayed;
    if (item->Checked())
        s |= odChecked;
    if (item->Default())
        s |= odDefault;
    return s;
}

class TTracker;
// The one tracker there can be, set from its constructor to its destructor. The window procedures
// have no captures and reach the tracker through it; code that would open a second menu tests it
// first.
TTracker* GTracker = nullptr;

void PaintBar(TCustomForm* form);

// ---- Tracking ----

class TTracker {
public:
    // barForm is null for a popup menu. The tracker's own window is never shown: it exists to hold
    // the mouse capture and to receive the keyboard messages, so the active form keeps its
    // activation.
    TTracker(TMenu* menu, TCustomForm* barForm) : FMenu(menu), FForm(barForm) {
        RegisterClasses();
        FWnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTrackerClass, "", WS_POPUP, 0, 0, 1, 1,
                              nullptr, 0);
        // Set before the capture is taken, so that messages to the tracker window find their
        // tracker from then on.
        GTracker = this;
        // Keyboard messages are turned over to the tracker window as they leave the queue,
        // whichever window has the focus. Only removed messages count, since a message that is
        // merely peeked at will come by again. A message claimed by a message filter becomes
        // WM_NULL so that no window acts on it.
        FHook = SetWindowsHookEx(WH_GETMESSAGE, [this](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            auto* msg = reinterpret_cast<TMsg*>(lParam);
            if (code == HC_ACTION && msg && (wParam & PM_REMOVE) && !FDone) {
                if (CallMsgFilter(*msg, MSGF_MENU))
                    msg->message = WM_NULL;
                else if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
                    msg->hwnd = FWnd;
            }
            return CallNextHookEx(FHook, code, wParam, lParam);
        });
        FLoop.Capture(FWnd);
        // A menu or form freed by a handler while the menu is open ends the loop.
        FLoop.Watch(FMenu);
        FLoop.Watch(FForm);
        // Run tests FLoop.Alive, while MenuAlive and the destructor test the pointers themselves,
        // so both the loop and these fields have to learn that a menu or form is gone.
        FLoop.Track(FMenu);
        FLoop.Track(FForm);
    }

    // The order matters. GTracker is cleared before the tracker window is destroyed, so its last
    // messages go to DefWindowProc, and before the bar is repainted, so PaintBar finds no tracking
    // and draws no item highlighted.
    ~TTracker() {
        for (TLevel& l : FLevels)
            if (l.Wnd)
                DestroyWindow(l.Wnd);
        FLevels.clear();
        if (FHook)
            UnhookWindowsHookEx(FHook);
        FLoop.ReleaseCapture();
        GTracker = nullptr;
        if (FWnd)
            DestroyWindow(FWnd);
        FBarSelected = -1;
        if (FForm)
            PaintBar(FForm);
    }

    TMenu* Menu() const { return FMenu; }
    TCustomForm* Form() const { return FForm; }
    int BarSelected() const { return FBarSelected; }
    bool BarOpen() const { return FForm && !FLevels.empty(); }
    const std::vector<TLevel>& Levels() const { return FLevels; }
    HWND Wnd() const { return FWnd; }

    // Runs until an item is chosen or the menu is closed; answers the chosen item.
    TMenuItem* Run() {
        // Runs after the first drop-down or bar selection is in place, so the hook sees an open
        // menu and can end it before any message is read.
        if (LoopHook())
            LoopHook()(FMenu);
        while (!FDone && FLoop.Alive()) {
            if (Application) {
                Application->HandleMessage();
                if (Application->Terminated())
                    break;
            } else {
                TMsg m;
                // GetMessage answers false for WM_QUIT, which it has then taken from the queue. It
                // is posted again so that the loop outside this one ends too.
                if (!GetMessage(m, nullptr, 0, 0)) {
                    PostQuitMessage(static_cast<int>(m.wParam));
                    break;
                }
                TranslateMessage(m);
                DispatchMessage(m);
            }
        }
        FDone = true;
        // The chosen item may have died with its menu or form, so the pointer must not reach the
        // caller.
        if (!FLoop.Alive())
            FChosen = nullptr;
        return FChosen;
    }

    // Whether the menu still exists after Run (a handler may have freed it).
    bool MenuAlive() const { return FMenu != nullptr; }

    // Ends the loop; the menu disappears at once, before the loop unwinds.
    void Cancel() {
        // Only hides the windows; the destructor destroys them. This can be called from inside a
        // message or handler that still works with the levels, so the list must stay as it is. A
        // choice already made is kept.
        FDone = true;
        for (TLevel& l : FLevels)
            if (l.Wnd)
                ShowWindow(l.Wnd, SW_HIDE);
    }

    // Opens the first level of a popup menu and answers false when there is nothing to show. For a
    // point at x = 500 and a width of 200, the left edge is 500 with paLeft, 300 with paRight and
    // 400 with paCenter.
    bool OpenRoot(TMenuItem* root, TPoint at, TPopupAlignment align) {
        TLevel level;
        level.Parent = root;
        LayoutLevel(level);
        if (level.Items.empty())
            return false;
        TRect work = WorkArea();
        int w = level.Size.cx, h = level.Size.cy;
        int x = align == paRight ? at.X - w : align == paCenter ? at.X - w / 2 : at.X;
        int y = at.Y;
        if (x + w > work.Right)
            x = at.X - w;
        // Flips the menu above the point: at y = 1000 with a height of 200 and a work area ending
        // at 1040, it opens at 800.
        if (y + h > work.Bottom)
            y = at.Y - h;
        // The left and top limits are applied last, so a menu larger than the work area shows its
        // beginning and runs over at the far side.
        x = std::max(work.Left, std::min(x, work.Right - w));
        y = std::max(work.Top, std::min(y, work.Bottom - h));
        Show(level, x, y);
        return true;
    }

    // The bar item i selected; its drop-down opened when asked.
    void SwitchBar(int i, bool open, bool selectFirst) {
        // Levels are closed first, as they belong to the item selected before.
        CloseLevelsFrom(0);
        FBarSelected = i;
        if (open && i >= 0) {
            TBarLayout bar = LayoutBar(FForm);
            if (i < static_cast<int>(bar.Items.size()) && HasVisibleChildren(bar.Items[i]) &&
                bar.Items[i]->Enabled()) {
                TRect r = bar.Rects[i];
                TRect wr;
                GetWindowRect(FForm->WindowHandle(), wr);
                // Bar rectangles are relative to the form's window, while drop-downs are placed on
                // the screen, so the window's origin is added.
                OffsetRect(r, wr.Left, wr.Top);
                OpenLevel(bar.Items[i], r, true, selectFirst);
            }
        }
        // Painted last, because the look of the selected item depends on whether a level was
        // opened above.
        PaintBar(FForm);
    }

    // ---- Input ----

    void OnKey(uint16_t vk) {
        // Once the loop is to end, keys still on their way must not change the selection or the
        // choice.
        if (FDone)
            return;
        // Closes the whole menu at once, whatever its depth, with nothing chosen.
        if (vk == VK_MENU || vk == VK_F10) {
            FDone = true;
            return;
        }
        // With no drop-down open the keys walk the bar; otherwise they act on the innermost level.
        if (FLevels.empty()) {
            BarKey(vk);
            return;
        }
        TLevel& l = FLevels.back();
        int n = static_cast<int>(l.Items.size());
        switch (vk) {
        case VK_DOWN:
        case VK_UP: {
            int step = vk == VK_DOWN ? 1 : -1;
            int i = l.Selected;
            for (int k = 0; k < n; ++k) {
                // With nothing selected, Down starts at the first item and Up at the last. After
                // that the index wraps: with three items, Up from 0 gives (0 - 1 + 3) % 3 = 2.
                // Separators are stepped over, disabled items are not, and the count to n keeps
                // the loop finite.
                i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
                if (!l.Items[i]->IsLine())
                    break;
            }
            Select(static_cast<int>(FLevels.size()) - 1, i);
            break;
        }
        case VK_HOME:
        case VK_END:
            for (int k = 0; k < n; ++k) {
                int i = vk == VK_HOME ? k : n - 1 - k;
                if (!l.Items[i]->IsLine()) {
                    Select(static_cast<int>(FLevels.size()) - 1, i);
                    break;
                }
            }
            break;
        case VK_RIGHT:
            // Right opens the selected item's sub-menu if it can, and otherwise moves on to the
            // next item of the bar. In a popup menu it then does nothing.
            if (l.Selected >= 0 && HasVisibleChildren(l.Items[l.Selected]) && l.Items[l.Selected]->Enabled())
                OpenSub(static_cast<int>(FLevels.size()) - 1, true);
            else if (FForm)
                StepBar(1);
            break;
        case VK_LEFT:
            // Left closes a sub-menu, but not the first level: from there it moves along the bar,
            // or does nothing in a popup menu.
            if (FLevels.size() > 1)
                CloseLevelsFrom(FLevels.size() - 1);
            else if (FForm)
                StepBar(-1);
            break;
        case VK_RETURN:
            if (l.Selected >= 0)
                Activate(static_cast<int>(FLevels.size()) - 1, l.Selected, true);
            break;
        case VK_ESCAPE:
            // Escape goes back one level. When the last one closes, a popup menu is finished,
            // while a bar stays active with its item highlighted until the next Escape arrives in
            // BarKey. From here on l may refer to a destroyed level.
            CloseLevelsFrom(FLevels.size() - 1);
            if (FLevels.empty() && !FForm)
                FDone = true;
            if (FForm)
                PaintBar(FForm);
            break;
        }
    }

    void OnChar(char32_t ch) {
        // Enter, Escape and other control characters also arrive as characters; OnKey has dealt
        // with their key messages.
        if (FDone || ch < ' ')
            return;
        if (FLevels.empty()) {
            TBarLayout bar = LayoutBar(FForm);
            for (size_t i = 0; i < bar.Items.size(); ++i)
                if (IsAccel(ch, bar.Items[i]->Caption())) {
                    BarActivate(static_cast<int>(i));
                    return;
                }
            return;
        }
        int lv = static_cast<int>(FLevels.size()) - 1;
        TLevel& l = FLevels.back();
        std::vector<int> hits;
        for (size_t i = 0; i < l.Items.size(); ++i)
            if (!l.Items[i]->IsLine() && IsAccel(ch, l.Items[i]->Caption()))
                hits.push_back(static_cast<int>(i));
        if (hits.empty())
            return;
        // A letter that only one item has works like Enter on that item.
        if (hits.size() == 1) {
            Select(lv, hits[0]);
            Activate(lv, hits[0], true);
            return;
        }
        // Several items share the letter: each press moves to the next of them.
        auto next = std::upper_bound(hits.begin(), hits.end(), l.Selected);
        // hits is in ascending order, as upper_bound needs. With hits 1, 4, 6 a selection at 4
        // moves to 6, one at 6 finds nothing above it and wraps to 1, and no selection (-1) gives
        // 1.
        Select(lv, next == hits.end() ? hits[0] : *next);
    }

    // Moving over an item highlights it at once, but sub-menus open and close only from the timer,
    // so the pointer can cross other items on its way into an open sub-menu.
    void OnMouseMove(TPoint p) {
        auto [lv, i] = HitItem(p);
        if (lv >= 0) {
            if (i >= 0 && !FLevels[lv].Items[i]->IsLine()) {
                Select(lv, i);
                FHoverLevel = lv;
                // Each move over an item starts the delay again, so it counts from the last
                // movement.
                KillTimer(FWnd, kHoverTimer);
                bool subShown = static_cast<int>(FLevels.size()) > lv + 1 &&
                                FLevels[lv + 1].Parent == FLevels[lv].Items[i];
                // The timer is needed in two cases: another item's sub-menu is open and has to
                // close, or this item has a sub-menu that is not shown yet.
                bool needsChange = !subShown && (static_cast<int>(FLevels.size()) > lv + 1 ||
                                                 HasVisibleChildren(FLevels[lv].Items[i]));
                if (needsChange)
                    SetTimer(FWnd, kHoverTimer, MenuShowDelay);
            }
            // A drop-down may cover part of the bar, so a point inside one never reaches the bar
            // test below.
            return;
        }
        if (FForm) {
            int b = HitBar(p);
            // The bar follows the pointer when a drop-down is open or a bar item was pressed
            // during this tracking. A bar entered with the keyboard and still closed ignores mere
            // movement.
            if (b >= 0 && b != FBarSelected && (!FLevels.empty() || FMouseMode))
                SwitchBar(b, true, false);
        }
    }

    void OnButtonDown(TPoint p) {
        FButtonDown = true;
        auto [lv, i] = HitItem(p);
        // A press inside a drop-down does nothing yet: the release chooses, which also lets the
        // user press on the bar, drag to an item and let go.
        if (lv >= 0)
            return;
        if (FForm) {
            int b = HitBar(p);
            if (b >= 0) {
                if (b == FBarSelected && !FLevels.empty())
                    FDone = true; // a second click on the open item closes the menu
                else {
                    FMouseMode = true;
                    SwitchBar(b, true, false);
                }
                return;
            }
        }
        FDone = true; // outside every menu
    }

    // A release that hits neither a drop-down item nor a bar item without sub-items changes
    // nothing. That is why the menu stays open after the click that opened it.
    void OnButtonUp(TPoint p) {
        auto [lv, i] = HitItem(p);
        if (lv >= 0 && i >= 0) {
            Activate(lv, i, false);
            return;
        }
        if (FForm) {
            int b = HitBar(p);
            TBarLayout bar = LayoutBar(FForm);
            // A bar item without sub-items is chosen here, on release, and only if it is still the
            // selected one. The test of b comes before the indexing, since HitBar answers -1 off
            // the items.
            if (b >= 0 && b == FBarSelected && !HasVisibleChildren(bar.Items[b]) && bar.Items[b]->Enabled()) {
                FChosen = bar.Items[b];
                FDone = true;
            }
        }
    }

    // Brings the sub-menu below the hovered level in line with its selection as it is now, which
    // the keyboard may have moved since the timer was set.
    void OnTimer() {
        // Timers repeat until they are killed, and this one is meant to fire once.
        KillTimer(FWnd, kHoverTimer);
        int lv = FHoverLevel;
        // The level may have been closed while the timer ran.
        if (lv < 0 || lv >= static_cast<int>(FLevels.size()))
            return;
        TLevel& l = FLevels[lv];
        // Closing deeper levels only pops from the end of the vector, so the reference l stays
        // valid for the test that follows.
        if (static_cast<int>(FLevels.size()) > lv + 1 &&
            (l.Selected < 0 || FLevels[lv + 1].Parent != l.Items[l.Selected]))
            CloseLevelsFrom(lv + 1);
        if (static_cast<int>(FLevels.size()) == lv + 1 && l.Selected >= 0 &&
            HasVisibleChildren(l.Items[l.Selected]) && l.Items[l.Selected]->Enabled())
            OpenSub(lv, false);
    }

    void PaintLevel(HWND wnd) {
        for (size_t k = 0; k < FLevels.size(); ++k)
            if (FLevels[k].Wnd == wnd) {
                TPaintStruct ps;
                HDC dc = BeginPaint(wnd, ps);
                Paint(FLevels[k], dc);
                EndPaint(wnd, ps);
                return;
            }
        // No level has this window, which is so while Show creates it. The empty paint marks the
        // window as drawn; otherwise WM_PAINT would keep coming.
        TPaintStruct ps;
        BeginPaint(wnd, ps);
        EndPaint(wnd, ps);
    }

    // Items changed while open: sizes and contents follow.
    void Relayout() {
        for (TLevel& l : FLevels) {
            // The selection is remembered as an item, since its index may shift when items appear
            // or vanish. If the item is no longer listed, nothing is selected.
            TMenuItem* sel = l.Selected >= 0 && l.Selected < static_cast<int>(l.Items.size())
                                 ? l.Items[l.Selected]
                                 : nullptr;
            LayoutLevel(l);
            auto it = std::find(l.Items.begin(), l.Items.end(), sel);
            l.Selected = it == l.Items.end() ? -1 : static_cast<int>(it - l.Items.begin());
            if (l.Wnd) {
                SetWindowPos(l.Wnd, nullptr, 0, 0, l.Size.cx, l.Size.cy,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                // Hit tests use ScreenRect, so it must follow the new size. The window keeps its
                // position.
                GetWindowRect(l.Wnd, l.ScreenRect);
                InvalidateRect(l.Wnd, nullptr, true);
            }
        }
    }

    // An item (or an ancestor of open levels) is going away: close what shows it.
    void ItemGoing(TMenuItem* item) {
        // The search runs from the outermost level and stops at the first match, because
        // everything deeper that hangs on the item is closed with it.
        for (size_t k = 0; k < FLevels.size(); ++k) {
            auto& items = FLevels[k].Items;
            bool shown =
                FLevels[k].Parent == item || std::find(items.begin(), items.end(), item) != items.end();
            if (shown) {
                // If the level shows the item's own children, it goes too. If it merely lists the
                // item, it stays and only the deeper levels close.
                CloseLevelsFrom(FLevels[k].Parent == item ? k : k + 1);
                if (k < FLevels.size()) {
                    FLevels[k].Selected = -1;
                    // Collects the items from the tree again, so the level shows whatever its
                    // parent holds at this moment.
                    Relayout();
                }
                break;
            }
        }
        // Run must not hand out an item that is being destroyed.
        if (FChosen == item)
            FChosen = nullptr;
        if (FLevels.empty() && !FForm)
            FDone = true;
    }

private:
    static void RegisterClasses() {
        TWndClass popup;
        popup.Name = kPopupClass;
        popup.Style = CS_SAVEBITS | CS_DROPSHADOW;
        popup.WndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            switch (m) {
            case WM_PAINT:
                if (GTracker) {
                    GTracker->PaintLevel(w);
                    return 0;
                }
                break;
            // Paint fills the whole surface itself; erasing first would only add flicker.
            case WM_ERASEBKGND:
                return 1;
            // Keeps the form active while the menu is clicked.
            case WM_MOUSEACTIVATE:
                return MA_NOACTIVATE;
            }
            return DefWindowProc(w, m, wp, lp);
        };
        RegisterWindowClass(popup);
        TWndClass tracker;
        tracker.Name = kTrackerClass;
        tracker.WndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            TTracker* t = GTracker;
            // Messages sent while the window is being created arrive before FWnd is assigned, and
            // those sent while it is destroyed arrive after GTracker is cleared; both go to the
            // default procedure.
            if (!t || t->FWnd != w)
                return DefWindowProc(w, m, wp, lp);
            // The capture delivers mouse positions relative to the tracker window, while
            // drop-downs and bar are hit-tested in screen coordinates.
            auto screen = [&] {
                TPoint p = PointFromLParam(lp);
                ClientToScreen(w, p);
                return p;
            };
            switch (m) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                t->OnKey(static_cast<uint16_t>(wp));
                return 0;
            case WM_CHAR:
            case WM_SYSCHAR:
                t->OnChar(static_cast<char32_t>(wp));
                return 0;
            // Swallowed, because the default handling of a released Alt or F10 can ask for the
            // menu bar again.
            case WM_KEYUP:
            case WM_SYSKEYUP:
                return 0;
            case WM_MOUSEMOVE:
                t->OnMouseMove(screen());
                return 0;
            // Both buttons work alike, and the second press of a double click counts as a plain
            // press.
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
                t->OnButtonDown(screen());
                return 0;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
                t->OnButtonUp(screen());
                return 0;
            case WM_TIMER:
                if (wp == kHoverTimer)
                    t->OnTimer();
                return 0;
            // LParam is the window that gains the capture. Without the capture, presses outside
            // the menu would no longer arrive here to close it.
            case WM_CAPTURECHANGED:
                if (reinterpret_cast<HWND>(lp) != w)
                    t->Cancel();
                return 0;
            case WM_CANCELMODE:
                t->Cancel();
                return 0;
            case WM_ACTIVATEAPP:
                // Another program took the activation: the menu must not stay open over it.
                if (!wp)
                    t->Cancel();
                return 0;
            }
            return DefWindowProc(w, m, wp, lp);
        };
        RegisterWindowClass(tracker);
    }

    // Fills in the window and screen rectangle of level and adds a copy of it to the list, as the
    // new innermost level.
    void Show(TLevel& level, int x, int y) {
        HWND owner = FForm ? FForm->WindowHandle() : nullptr;
        level.Wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "",
                                   WS_POPUP, x, y, level.Size.cx, level.Size.cy, owner, 0);
        level.ScreenRect = TRect(x, y, x + level.Size.cx, y + level.Size.cy);
        // May move the whole vector, so a reference to a level taken before this call must not be
        // used after it.
        FLevels.push_back(level);
        ShowWindow(FLevels.back().Wnd, SW_SHOWNOACTIVATE);
    }

    void OpenLevel(TMenuItem* parent, const TRect& anchor, bool fromBar, bool selectFirst) {
        // The frame's window list is brought up to date as its menu opens, unless the MDI client
        // (subclassed by a menu of its own) did it.
        if (FForm && FForm->FormStyle() == fsMDIForm && FForm->WindowMenu() == parent) {
            if (!FForm->ClientHandle() || SendMessage(FForm->ClientHandle(), WM_MDIREFRESHMENU, 0, 0) == 0)
                UpdateWindowList(FForm);
        }
        // Sub-menus are prepared by the parent's OnClick; actions of the items get their update.
        if (parent->Parent() && parent->OnClick)
            parent->OnClick(parent);
        // Actions can change captions, states and visibility, so they too are updated before
        // anything is measured.
        for (int i = 0; i < parent->Count(); ++i)
            parent->Items(i)->InitiateAction();
        TLevel level;
        level.Parent = parent;
        LayoutLevel(level);
        if (level.Items.empty())
            return;
        TRect work = WorkArea();
        const int frame = FrameWidth(parent);
        int w = level.Size.cx, h = level.Size.cy;
        // A sub-menu overlaps its parent's edge by the frame and starts a frame's width higher,
        // which puts its first item level with the item it belongs to: for an item at y = 122 and
        // a frame of 3 the window starts at 119.
        int x = fromBar ? anchor.Left : anchor.Right - frame;
        int y = fromBar ? anchor.Bottom : anchor.Top - frame;
        // On the right edge a bar's drop-down is pushed back until it fits, while a sub-menu
        // changes to the left side of its item.
        if (x + w > work.Right)
            x = fromBar ? work.Right - w : anchor.Left - w + frame;
        // A bar's drop-down goes above the bar only if it fits there in full; otherwise, like a
        // sub-menu, it is moved up to end at the bottom of the work area.
        if (y + h > work.Bottom)
            y = fromBar && anchor.Top - h >= work.Top ? anchor.Top - h : work.Bottom - h;
        x = std::max(work.Left, x);
        y = std::max(work.Top, y);
        Show(level, x, y);
        if (selectFirst)
            for (size_t i = 0; i < FLevels.back().Items.size(); ++i)
                if (!FLevels.back().Items[i]->IsLine()) {
                    Select(static_cast<int>(FLevels.size()) - 1, static_cast<int>(i));
                    break;
                }
    }

    // Needs a valid selection in level lv. Deeper levels are closed first, so that the new one
    // becomes level lv + 1.
    void OpenSub(int lv, bool selectFirst) {
        CloseLevelsFrom(lv + 1);
        TLevel& l = FLevels[lv];
        TRect r = l.Rects[l.Selected];
        OffsetRect(r, l.ScreenRect.Left, l.ScreenRect.Top);
        // The sub-menu opens beside the whole window, even when the item is in a column further
        // left.
        r.Right = l.ScreenRect.Right;
        OpenLevel(l.Items[l.Selected], r, false, selectFirst);
    }

    // Closes level k and everything inside it, innermost first. A k at or beyond the depth closes
    // nothing.
    void CloseLevelsFrom(size_t k) {
        while (FLevels.size() > k) {
            if (FLevels.back().Wnd)
                DestroyWindow(FLevels.back().Wnd);
            FLevels.pop_back();
        }
    }

    // Only moves the highlight, repainting the old and new rectangles. Opening or closing
    // sub-menus is up to the callers.
    void Select(int lv, int i) {
        TLevel& l = FLevels[lv];
        if (l.Selected == i)
            return;
        auto redraw = [&](int k) {
            if (k >= 0 && k < static_cast<int>(l.Rects.size()))
                InvalidateRect(l.Wnd, &l.Rects[k], false);
        };
        redraw(l.Selected);
        l.Selected = i;
        redraw(i);
    }

    // Enter or a click on an item: a sub-menu opens, anything else is chosen.
    void Activate(int lv, int i, bool keyboard) {
        TMenuItem* it = FLevels[lv].Items[i];
        if (it->IsLine())
            return;
        if (HasVisibleChildren(it)) {
            // A click on an item whose sub-menu is already open leaves it as it is instead of
            // opening it again.
            if (it->Enabled() &&
                !(static_cast<int>(FLevels.size()) > lv + 1 && FLevels[lv + 1].Parent == it)) {
                Select(lv, i);
                OpenSub(lv, keyboard);
            }
            return;
        }
        if (!it->Enabled())
            return;
        // The item's Click is not called here: Run returns the item, and Popup or TrackBar calls
        // Click once the tracker is gone.
        FChosen = it;
        FDone = true;
    }

    void BarKey(uint16_t vk) {
        switch (vk) {
        case VK_LEFT:
            StepBar(-1);
            break;
        case VK_RIGHT:
            StepBar(1);
            break;
        case VK_DOWN:
        case VK_UP:
        case VK_RETURN:
            if (FBarSelected >= 0)
                BarActivate(FBarSelected);
            break;
        case VK_ESCAPE:
            FDone = true;
            break;
        }
    }

    void BarActivate(int b) {
        TBarLayout bar = LayoutBar(FForm);
        if (b < 0 || b >= static_cast<int>(bar.Items.size()))
            return;
        // A disabled item with sub-items still gets the highlight, but SwitchBar does not open it.
        if (HasVisibleChildren(bar.Items[b])) {
            SwitchBar(b, true, true);
        } else if (bar.Items[b]->Enabled()) {
            FChosen = bar.Items[b];
            FDone = true;
        }
    }

    void StepBar(int step) {
        TBarLayout bar = LayoutBar(FForm);
        int n = static_cast<int>(bar.Items.size());
        if (n == 0)
            return;
        // Wraps at both ends: with four items, a step of -1 from item 0 gives (0 - 1 + 4) % 4 = 3.
        // With nothing selected it starts at item 0.
        int b = FBarSelected < 0 ? 0 : (FBarSelected + step + n) % n;
        // The open state is read before SwitchBar closes the levels, so an open drop-down is
        // followed by the neighbour's.
        SwitchBar(b, !FLevels.empty(), true);
    }

    // Answers level and item index. (-1, -1) means outside every drop-down, and an item index of
    // -1 means on a frame or column gap. The innermost level is asked first, because it lies on
    // top where windows overlap.
    std::pair<int, int> HitItem(TPoint p) const {
        for (int k = static_cast<int>(FLevels.size()) - 1; k >= 0; --k) {
            const TLevel& l = FLevels[k];
            if (!l.ScreenRect.Contains(p))
                continue;
            TPoint c(p.X - l.ScreenRect.Left, p.Y - l.ScreenRect.Top);
            for (size_t i = 0; i < l.Rects.size(); ++i)
                if (l.Rects[i].Contains(c))
                    return {k, static_cast<int>(i)};
            return {k, -1};
        }
        return {-1, -1};
    }

    // Answers the index in LayoutBar's items, or -1, also for the empty part of the bar behind the
    // last item.
    int HitBar(TPoint p) const {
        if (!FForm || !FForm->HandleAllocated())
            return -1;
        TRect wr;
        GetWindowRect(FForm->WindowHandle(), wr);
        TPoint c(p.X - wr.Left, p.Y - wr.Top);
        TBarLayout bar = LayoutBar(FForm);
        for (size_t i = 0; i < bar.Rects.size(); ++i)
            if (bar.Rects[i].Contains(c))
                return static_cast<int>(i);
        return -1;
    }

    // Works from back to front: background, classic edge, column lines, items, and last the menu's
    // own frame, which may therefore paint over the items' edges.
    void Paint(TLevel& l, HDC dc) {
        TCanvas canvas(dc);
        PrepareCanvas(canvas);
        TRect all(0, 0, l.Size.cx, l.Size.cy);
        TMenu* menu = l.Parent->GetParentMenu();
        const TMenu::TDropDownFrame* frame =
            menu && menu->DropDownFrame().Paint ? &menu->DropDownFrame() : nullptr;
        const int inset = FrameWidth(l.Parent);
        dc->FillSolidRect(all, clMenu);
        if (!frame) {
            TRect edge = all;
            DrawEdge(*dc, edge, EDGE_RAISED, BF_RECT);
        }
        for (int x : l.BarBreaks) {
            dc->FillSolidRect(TRect(x, inset, x + 1, l.Size.cy - inset), clBtnShadow);
            dc->FillSolidRect(TRect(x + 1, inset, x + 2, l.Size.cy - inset), clBtnHighlight);
        }
        for (size_t i = 0; i < l.Items.size(); ++i) {
            PrepareCanvas(canvas);
            l.Items[i]->AdvancedDrawItem(&canvas, l.Rects[i],
                                         StateOf(l.Items[i], static_cast<int>(i) == l.Selected), false);
        }
        if (frame) {
            PrepareCanvas(canvas);
            frame->Paint(l.Parent, &canvas, all);
        }
        // The device context belongs to the caller, so the canvas lets go of it before it is
        // destroyed.
        canvas.SetHandle(nullptr);
    }

    // First, so that it gives the capture and the state back after the rest is gone.
    TModalLoop FLoop;
    TMenu* FMenu;
    TCustomForm* FForm;
    HWND FWnd = nullptr;
    HHOOK FHook = nullptr;
    std::vector<TLevel> FLevels;
    // Index in LayoutBar's items, -1 for none. It stays set while no drop-down is open.
    int FBarSelected = -1;
    // The level over which OnMouseMove last selected an item, read by OnTimer.
    int FHoverLevel = -1;
    bool FDone = false;
    bool FMouseMode = false;
    bool FButtonDown = false;
    // Not owned. ItemGoing and Run clear it when the item may be gone.
    TMenuItem* FChosen = nullptr;
};

void PaintBar(TCustomForm* form) {
    if (!form || !form->HandleAllocated())
        return;
    TBarLayout bar = LayoutBar(form);
    if (bar.Items.empty())
        return;
    // The bar lies outside the client area, so it needs the device context of the whole window.
    HDC dc = GetWindowDC(form->WindowHandle());
    if (!dc)
        return;
    TCanvas canvas(dc);
    PrepareCanvas(canvas);
    dc->FillSolidRect(bar.Bar, clBtnFace);
    bool tracking = GTracker && GTracker->Form() == form;
    for (size_t i = 0; i < bar.Items.size(); ++i) {
        bool hot = tracking && GTracker->BarSelected() == static_cast<int>(i);
        // The selected item looks pressed while its drop-down is open and merely hot while the bar
        // only has the keyboard.
        TOwnerDrawState s = StateOf(bar.Items[i], hot && GTracker->BarOpen());
        if (hot && !GTracker->BarOpen())
            s |= odHotLight;
        PrepareCanvas(canvas);
        bar.Items[i]->AdvancedDrawItem(&canvas, bar.Rects[i], s, true);
    }
    canvas.SetHandle(nullptr);
    ReleaseDC(form->WindowHandle(), dc);
}

// Tracks the bar of a form from item `index` (keyboard: the first item highlighted, nothing open).
void TrackBar(TCustomForm* form, int index, bool open, bool keyboard) {
    TMainMenu* menu = BarMenuOf(form);
    if (!menu || GTracker)
        return;
    TMenuItem* chosen = nullptr;
    {
        // The inner block ends the tracker before Click runs. By then the drop-downs are gone and
        // GTracker is null, so the handler can open a menu of its own.
        TTracker t(menu, form);
        t.SwitchBar(index, open, keyboard);
        chosen = t.Run();
    }
    if (chosen)
        chosen->Click();
}

// Answers true when the message is dealt with; false leaves it to the form.
bool FormMessage(TCustomForm* form, TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCCALCSIZE: {
        if (!BarMenuOf(form))
            return false;
        // The qualified call goes straight to TWinControl's handling, past any override in the
        // form, and the bar is then added to its result.
        form->TWinControl::Dispatch(Message);
        auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam);
        TRect& r = params->rgrc[0];
        // Takes the bar's height off the top of the client area. In a very small window the bottom
        // is the limit: an area from 30 to 35 with a 20 pixel bar becomes empty at 35, not
        // inverted.
        r.Top = std::min(r.Bottom, r.Top + BarHeight());
        return true;
    }
    case WM_NCPAINT:
        if (!BarMenuOf(form))
            return false;
        // The standard frame is painted first, as it would otherwise cover the bar.
        form->TWinControl::Dispatch(Message);
        PaintBar(form);
        return true;
    case WM_NCHITTEST: {
        TBarLayout bar = LayoutBar(form);
        if (bar.Items.empty())
            return false;
        TRect wr;
        GetWindowRect(form->WindowHandle(), wr);
        TPoint p = PointFromLParam(Message.LParam);
        if (bar.Bar.Contains(TPoint(p.X - wr.Left, p.Y - wr.Top))) {
            // Makes a press on the bar arrive as WM_NCLBUTTONDOWN with HTMENU.
            Message.Result = HTMENU;
            return true;
        }
        return false;
    }
    case WM_NCLBUTTONDOWN: {
        if (Message.WParam != HTMENU)
            return false;
        TBarLayout bar = LayoutBar(form);
        TRect wr;
        GetWindowRect(form->WindowHandle(), wr);
        TPoint p = PointFromLParam(Message.LParam);
        TPoint c(p.X - wr.Left, p.Y - wr.Top);
        // A press on the empty part of the bar matches no item but still counts as handled.
        for (size_t i = 0; i < bar.Rects.size(); ++i)
            if (bar.Rects[i].Contains(c)) {
                TrackBar(form, static_cast<int>(i), true, false);
                break;
            }
        Message.Result = 0;
        return true;
    }
    case WM_SYSCOMMAND: {
        // The low four bits of the command are used by the system and have to be masked off.
        // Alt+Space and Alt+minus ask for the window menus, not for this bar.
        if ((Message.WParam & 0xFFF0) != SC_KEYMENU || Message.LParam == ' ' || Message.LParam == '-')
            return false;
        TBarLayout bar = LayoutBar(form);
        if (bar.Items.empty() || GTracker || GetCapture())
            return false;
        // Without a letter, Alt or F10 was pressed alone: the first item is highlighted and
        // nothing opens.
        if (Message.LParam == 0) {
            TrackBar(form, 0, false, true);
            Message.Result = 0;
            return true;
        }
        for (size_t i = 0; i < bar.Items.size(); ++i)
            if (IsAccel(static_cast<char32_t>(Message.LParam), bar.Items[i]->Caption())) {
                if (HasVisibleChildren(bar.Items[i]))
                    TrackBar(form, static_cast<int>(i), true, true);
                else if (bar.Items[i]->Enabled())
                    bar.Items[i]->Click();
                Message.Result = 0;
                return true;
            }
        return false;
    }
    }
    return false;
}

} // namespace

namespace menu_detail {
// Gives code outside this file a way to the tracker, whose type is visible only here.
void ItemDestroying(TMenuItem* item) {
    if (GTracker)
        GTracker->ItemGoing(item);
}
} // namespace menu_detail

void TMenu::UpdateItems() {
    if (GTracker && GTracker->Menu() == this)
        GTracker->Relayout();
}

void TMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
    TMenu::MenuChanged(Sender, Source, Rebuild);
    // While the menu is being loaded or destroyed its item tree is incomplete, so the forms are
    // not touched.
    if (ComponentState() & (csLoading | csDestroying))
        return;
    for (TCustomForm* f : Forms()) {
        if (!f->HandleAllocated())
            continue;
        // SWP_FRAMECHANGED makes the window work out its client area again, so the bar's strip
        // appears with the first visible item and goes with the last.
        if (Rebuild)
            SetWindowPos(f->WindowHandle(), nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PaintBar(f);
    }
}

void TPopupMenu::Popup(int X, int Y) {
    if (GTracker)
        return;
    FPopupPoint = TPoint(X, Y);
    // Runs before the layout, so what it changes in the items shows in the menu.
    DoPopup(this);
    for (int i = 0; i < Items()->Count(); ++i)
        Items()->Items(i)->InitiateAction();
    TMenuItem* chosen = nullptr;
    {
        TTracker t(this, nullptr);
        // With nothing visible the call ends here: OnClose and Click do not run, although DoPopup
        // has.
        if (!t.OpenRoot(Items(), TPoint(X, Y), FAlignment))
            return;
        chosen = t.Run();
        // The menu was freed while it was open, so no member may be touched any more, OnClose
        // included.
        if (!t.MenuAlive())
            return;
    }
    if (OnClose)
        OnClose(this);
    // The click comes after OnClose, with the tracker already destroyed, so the handler may call
    // Popup again.
    if (chosen)
        chosen->Click();
}

bool MenuTracking() {
    return GTracker != nullptr;
}

TMenuItem* MenuSelectedItem() {
    if (!GTracker || GTracker->Levels().empty())
        return nullptr;
    const TLevel& l = GTracker->Levels().back();
    return l.Selected >= 0 && l.Selected < static_cast<int>(l.Items.size()) ? l.Items[l.Selected] : nullptr;
}

HWND MenuItemWindow(const TMenuItem* Item) {
    if (GTracker)
        for (const TLevel& l : GTracker->Levels())
            if (std::find(l.Items.begin(), l.Items.end(), Item) != l.Items.end())
                return l.Wnd;
    return nullptr;
}

bool GetMenuItemRect(const TMenuItem* Item, TRect& Rect) {
    if (GTracker)
        for (const TLevel& l : GTracker->Levels())
            for (size_t i = 0; i < l.Items.size(); ++i)
                if (l.Items[i] == Item) {
                    Rect = l.Rects[i];
                    OffsetRect(Rect, l.ScreenRect.Left, l.ScreenRect.Top);
                    return true;
                }
    // Reads Item itself, which therefore must be a live item; the search in the open drop-downs
    // above only compares pointers.
    if (auto* menu = dynamic_cast<TMainMenu*>(Item->GetParentMenu()))
        for (TCustomForm* f : menu->Forms()) {
            TBarLayout bar = LayoutBar(f);
            for (size_t i = 0; i < bar.Items.size(); ++i)
                if (bar.Items[i] == Item) {
                    TRect wr;
                    GetWindowRect(f->WindowHandle(), wr);
                    Rect = bar.Rects[i];
                    OffsetRect(Rect, wr.Left, wr.Top);
                    return true;
                }
        }
    return false;
}

// Returns before the loop has unwound: the windows are hidden at once, but MenuTracking stays true
// until the tracker is destroyed.
void CloseMenus() {
    if (GTracker)
        GTracker->Cancel();
}

void SetMenuLoopHook(TMenuLoopHook Hook) {
    LoopHook() = std::move(Hook);
}

void InstallFormMenuHooks() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    TFormMenuHooks hooks;
    hooks.Message = FormMessage;
    hooks.BarHeight = [](const TCustomForm* form) { return BarMenuOf(form) ? BarHeight() : 0; };
    // Asks the action lists among the form's own components in order; the first that runs an
    // action ends the search.
    hooks.ShortCut = [](TCustomForm* form, TMessage& Message) {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* list = dynamic_cast<TActionList*>(form->Components(i)))
                if (list->IsShortCut(Message))
                    return true;
        return false;
    };
    SetFormMenuHooks(std::move(hooks));
    SetMenuShortCutHandler([](TComponent* menu, TMessage& Message) {
        auto* m = dynamic_cast<TMenu*>(menu);
        // While a menu is open its keys belong to the tracker, so no shortcut runs.
        return m && !GTracker && m->IsShortCut(Message);
    });
    SetPopupMenuHandler([](TControl* control, TComponent* menu, TPoint pos) {
        auto* pm = dynamic_cast<TPopupMenu*>(menu);
        if (!pm || !pm->AutoPopup() || GTracker)
            return false;
        // Set before Popup, so that the OnPopup handler can already ask for the control.
        pm->SetPopupComponent(control);
        pm->Popup(pos.X, pos.Y);
        return true;
    });
}

void UpdateWindowList(TCustomForm* Frame) {
    if (!Frame || Frame->FormStyle() != fsMDIForm)
        return;
    auto* menu = dynamic_cast<TMenuItem*>(Frame->WindowMenu());
    if (!menu)
        return;
    // Runs backwards, because each Delete moves the items behind it forward. Entries are known by
    // their class, so the menu's other items stay.
    for (int i = menu->Count() - 1; i >= 0; --i)
        if (dynamic_cast<TWindowListItem*>(menu->Items(i)))
            menu->Delete(i);
    int n = Frame->MDIChildCount();
    if (n == 0)
        return;
    // Created without an owner; the entry is freed by the Delete above at the next rebuild, or
    // otherwise along with the menu's items.
    auto* line = new TWindowListItem(nullptr);
    line->SetCaption("-");
    menu->Add(line);
    TCustomForm* active = Frame->ActiveMDIChild();
    for (int i = 0; i < n; ++i) {
        TCustomForm* child = Frame->MDIChildren(i);
        auto* item = new TWindowListItem(nullptr);
        item->SetCaption(std::string("&").append(std::to_string(i + 1)).append(" ").append(child->Caption()));
        item->SetRadioItem(true);
        // One group for all entries, so that checking one unchecks the others.
        item->SetGroupIndex(205);
        item->SetChecked(child == active);
        // The entry keeps the child's window handle and not a pointer to the form, so a click can
        // find out with IsWindow that the child has closed since.
        item->SetTag(reinterpret_cast<intptr_t>(child->Handle()));
        HWND client = Frame->ClientHandle();
        item->OnClick = [client](TObject* sender) {
            auto* it = static_cast<TMenuItem*>(sender);
            HWND wnd = reinterpret_cast<HWND>(it->Tag());
            if (!IsWindow(wnd))
                return;
            // Restored first, so that the child does not become active while still an icon.
            if (IsIconic(wnd))
                ShowWindow(wnd, SW_RESTORE);
            SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(wnd), 0);
            it->SetChecked(true);
        };
        menu->Add(item);
    }
}

TSize DropDownSize(TMenuItem* Parent) {
    if (!Parent)
        return TSize(0, 0);
    TLevel level;
    level.Parent = Parent;
    // The layout is the one used for opening, but the parent's OnClick and the action updates that
    // OpenLevel runs first are left out. The answer is for the items as they stand now.
    LayoutLevel(level);
    return level.Size;
}

} // namespace plat
